// The field gun turret on each stage's copy (0A, 0C, 10 and 11, each with
// its own mode and behaviour tables): the range of squared distances that
// starts a burst, the 180 remembered frames, the hit that keeps it turning,
// the barrel's elevation steps, the burst's timing and re-arm, death as
// wreck or removal, the turning sound, the set-up's whole work, the four
// elevation steps by their rules and the release.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace foe_turret_test {

// One stage's copy of the turret: its routines and its tables.
struct turret_copy {
  const char* name;
  const port::module_def* module;
  uint32_t main, init, act, release, watch, fire, pause, die, aim;
  uint32_t step, step2, step_away, step_toward;
  uint32_t modes, behaviours;
};

const turret_copy kCopies[] = {
    {"Stage0A", &q5_st0a::kModule, 0x8010AAD8, 0x8010AC9C, 0x8010ADD8, 0x8010AEE4, 0x8010AF04,
     0x8010B0A8, 0x8010B374, 0x8010B444, 0x8010B548, 0x8010B710, 0x8010B768, 0x8010B7C0,
     0x8010B804, 0x801161BC, 0x801161C8},
    {"Stage0C", &q5_st0c::kModule, 0x80107A58, 0x80107C1C, 0x80107D58, 0x80107E64, 0x80107E84,
     0x80108028, 0x801082F4, 0x801083C4, 0x801084C8, 0x80108690, 0x801086E8, 0x80108740,
     0x80108784, 0x8010D69C, 0x8010D6A8},
    {"Stage10", &q5_st10::kModule, 0x8010777C, 0x80107940, 0x80107A7C, 0x80107B88, 0x80107BA8,
     0x80107D4C, 0x80108018, 0x801080E8, 0x801081EC, 0x801083B4, 0x8010840C, 0x80108464,
     0x801084A8, 0x801146CC, 0x801146D8},
    {"Stage11", &q5_st11::kModule, 0x80106394, 0x80106558, 0x80106694, 0x801067A0, 0x801067C0,
     0x80106964, 0x80106C30, 0x80106D00, 0x80106E04, 0x80106FCC, 0x80107024, 0x8010707C,
     0x801070C0, 0x8010A444, 0x8010A450},
};

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kShot = 0x8009CF88;
constexpr uint32_t kEffect = 0x800A3B40;
constexpr uint32_t kClassTable = 0x80700000;
constexpr uint32_t kClassRecord = 0x80700100;

class FoeTurretTest : public port_test::StageLibraryTest,
                      public testing::WithParamInterface<turret_copy> {
 protected:
  FoeTurretTest()
      : StageLibraryTest({GetParam().module}),
        cp(GetParam()),
        kMain(cp.main),
        kAct(cp.act),
        kWatch(cp.watch),
        kFire(cp.fire),
        kPause(cp.pause),
        kDie(cp.die),
        kAim(cp.aim),
        kModes(cp.modes),
        kBehaviours(cp.behaviours) {
    load(cp.module);
    writes_player_target_point();  // the aim's scratch
    answer_import("func_800364B0", [this](const port_test::import_call&) { return seen; });
    answer_import("func_80030628", [this](const port_test::import_call&) { return cone; });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 5u; });
    answer_import("func_80030D30", [this](const port_test::import_call&) { return solution; });
    answer_import("func_80031518", [this](const port_test::import_call&) { return shot; });
    answer_import("func_80031618", [](const port_test::import_call&) { return kEffect; });
    answer_import("SquareRoot0", [](const port_test::import_call&) { return 100u; });
    answer_import("rsin", [](const port_test::import_call&) { return 0u; });
    answer_import("rcos", [](const port_test::import_call&) { return 4096u; });
    for (const char* quiet : {"func_80017684", "func_8003346C", "func_8002C8CC", "func_800341BC",
                              "Sound_call2", "func_80030968", "func_80047148", "func_8002FEA4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    fill(kWork, 960, 0);
    poke8(kWork + 0, 0x03);
    poke8(kWork + 8, 1);
    poke16(kWork + 110, 100);
    poke8(kWork + 874, 0x08);
    poke32(kWork + 128, 100000);
    poke32(kWork + 840, 100000);
    poke16(kWork + 870, 40);
  }
  size_t turns() const { return calls_of("func_80031BEC").size(); }

  const turret_copy& cp;
  const uint32_t kMain, kAct, kWatch, kFire, kPause, kDie, kAim, kModes, kBehaviours;
  uint32_t seen = 0, cone = 2, solution = 0, shot = kShot;
};

// Seen with the player in the cone and re-armed, a burst of three starts
// only for squared distances from 32769 up to below 0xA20000; the turret
// tracks either way.
TEST_P(FoeTurretTest, ABurstStartsOnlyWithinItsRange) {
  const struct {
    uint32_t d2, rearm, cone, behaviour;
  } cases[] = {{32768, 0, 2, 0}, {32769, 0, 2, 1}, {0xA1FFFF, 0, 2, 1}, {0xA20000, 0, 2, 0},
               {32769, 2, 2, 0}, {32769, 0, 0xFFFD, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.d2 << " rearm " << c.rearm << " cone " << c.cone);
    cone = c.cone;
    import_calls.clear();
    poke8(kWork + 9, 0);
    poke8(kWork + 874, 0x18);
    poke32(kWork + 128, c.d2);
    poke32(kWork + 840, c.d2);
    poke8(kWork + 876, c.rearm);
    poke8(kWork + 877, 0);
    poke16(kWork + 802, 0);
    call(kWatch, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(peek8(kWork + 877), c.behaviour == 1 ? 3u : 0u);
    EXPECT_EQ(peek8(kWork + 875), 180u);
    EXPECT_EQ(peek16(kWork + 802), 5u);
  }
}

// Lost from sight, the turret keeps tracking for 180 frames; a hit that
// leaves it standing (sound 160, colour 0x7FFF) keeps it tracking without
// sight until the player is seen again; a fatal hit starts behaviour 3.
TEST_P(FoeTurretTest, MemoryAndHitsKeepTheTurretTurning) {
  poke8(kWork + 874, 0x18);
  call(kWatch, kWork);
  for (int frame = 1; frame <= 181; ++frame) {
    import_calls.clear();
    poke8(kWork + 874, peek8(kWork + 874) & 0xEF);
    call(kWatch, kWork);
    EXPECT_EQ(turns(), frame <= 180 ? 1u : 0u) << frame;
  }

  poke32(kBehaviours, 0x801E0000);
  poke32(kWork + 816, 0x01000007);
  seen = 0;
  call(kAct, kWork);
  EXPECT_EQ(peek_s16(kWork + 110), 93);
  EXPECT_EQ(peek_s16(kWork + 178), 100);
  EXPECT_EQ(peek16(kWork + 350), 0x7FFFu);
  EXPECT_EQ(peek8(kWork + 874) & 0x04, 0x04u);
  EXPECT_EQ(calls_of("Sound_call2").back().args[0], 160u);
  import_calls.clear();
  call(kWatch, kWork);
  EXPECT_EQ(turns(), 1u);
  seen = 1;
  poke32(kWork + 816, 0);
  call(kAct, kWork);
  EXPECT_EQ(peek8(kWork + 874) & 0x14, 0x10u);

  poke32(kWork + 816, 93);
  call(kAct, kWork);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(peek8(kWork + 874) & 0x0C, 0x04u);
}

// The barrel steps at most 32 toward its target: with the distance
// unchanged from the last solution by the halves of target and current
// (4095 treated apart); with it changed, toward the new solution.
TEST_P(FoeTurretTest, TheBarrelStepsAtMost32) {
  const struct {
    bool resolve;
    int32_t target, current, solved, after;
  } cases[] = {
      {false, 100, 50, 0, 82},      {false, 100, 90, 0, 100},
      {false, 100, 4095, 0, 4063},  {false, 100, 0xF00, 0, 3872},
      {false, 0xF00, 0xE00, 0, 3616}, {false, 0xF00, 50, 0, 18},
      {false, 4095, 50, 0, 50},     {true, 0, 100, 200, 132},
      {true, 0, 100, 4095, 132},    {true, 0, 100, 0xF00, 68},
      {true, 0, 4095, 200, 200},    {true, 0, 0xF00, 0xE00, 3808},
      {true, 0, 0xF00, 50, 3872},   {true, 0, 100, 120, 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.resolve << " " << c.target << " " << c.current << " "
                                    << c.solved);
    poke16(kWork + 872, uint32_t(c.target));
    poke16(kWork + 808, uint32_t(c.current));
    poke32(kWork + 840, c.resolve ? 5 : 100000);
    solution = uint32_t(c.solved);
    call(kAim, kWork);
    EXPECT_EQ(peek_s16(kWork + 808), c.after);
    EXPECT_EQ(peek32(kWork + 840), 100000u);
    if (c.resolve) {
      EXPECT_EQ(peek_s16(kWork + 872), c.solved);
    }
  }
}

// A burst: three shots with 71 frames between them (sound 328, the muzzle
// flash; a missing shot work still counts), then back to watching with
// the re-arm 60.
TEST_P(FoeTurretTest, ABurstIsThreeShotsThenARearm) {
  poke8(kWork + 9, 1);
  poke8(kWork + 877, 3);
  poke8(kWork + 874, 0x18);
  std::vector<int> shots;
  for (int frame = 0; frame < 250 && peek8(kWork + 9) != 0; ++frame) {
    import_calls.clear();
    shot = frame == 72 ? 0 : kShot;
    const uint32_t b = peek8(kWork + 9);
    call(b == 1 ? kFire : kPause, kWork);
    if (b == 1) shots.push_back(frame);
  }
  EXPECT_EQ(shots, (std::vector<int>{0, 72, 144}));
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 876), 60u);
  EXPECT_EQ(peek8(kWork + 877), 3u);
  EXPECT_EQ(peek16(kEffect + 2), 0x0083u);
}

// Outside the turret's cone a shot aims at the point on the turret's line
// (facing + turret turn, reversed) at the player's distance, 80 above the
// player's feet, and the distance takes the squared distance's place.
TEST_P(FoeTurretTest, AShotOutsideTheConeAimsAlongTheTurretsLine) {
  constexpr uint32_t kAim = 0x800B5274;
  cone = 0;
  answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
  answer_import("SquareRoot0", [](const port_test::import_call& c) {
    return uint32_t(std::lround(std::sqrt(double(c.args[0]))));
  });
  answer_import("rsin", [](const port_test::import_call& c) {
    const int32_t q[] = {0, 4096, 0, -4096};
    return uint32_t(q[(c.args[0] >> 10) & 3]);
  });
  answer_import("rcos", [](const port_test::import_call& c) {
    const int32_t q[] = {4096, 0, -4096, 0};
    return uint32_t(q[(c.args[0] >> 10) & 3]);
  });
  // The aim point as the launch sees it (the barrel's aim takes the
  // player's target point again afterwards).
  std::vector<int32_t> aimed;
  answer_import("func_80030968", [&](const port_test::import_call&) {
    aimed = {peek_s16(kAim), peek_s16(kAim + 2), peek_s16(kAim + 4)};
    return 0u;
  });
  poke8(kWork + 9, 1);
  poke8(kWork + 877, 2);
  poke16(kWork + 86, 0x100);
  poke16(kWork + 802, 0x300);
  put_svector(kWork + 20, 500, -30, 700);
  poke32(kWork + 128, 10000);
  put_svector(0x800B51C4, 900, -60, 1300);
  call(kFire, kWork);
  EXPECT_EQ(peek32(kWork + 128), 100u) << "the distance in place of its square";
  EXPECT_EQ(aimed, (std::vector<int32_t>{500 - 100, -60 - 80, 700}));
  const auto rsin = calls_of("rsin");
  ASSERT_EQ(rsin.size(), 1u);
  EXPECT_EQ(rsin[0].args[0], 0x100u + 0x300 + 2048);
  const auto launch = calls_of("func_80030968");
  ASSERT_EQ(launch.size(), 1u);
  EXPECT_EQ(std::vector<uint32_t>({launch[0].args[0], launch[0].args[1], launch[0].args[2],
                                   launch[0].args[3], launch[0].args[4]}),
            (std::vector<uint32_t>{kShot, 0x800B51B0, 40, 0, 172}));
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(peek8(kWork + 878), 70u);
  EXPECT_EQ(peek8(kWork + 877), 1u);
}

// Death: the burst effect at the body; variant 0 becomes a wreck thrown
// from the body point (class 0, routine 1), others go to the release mode.
TEST_P(FoeTurretTest, DeathLeavesAWreckOrRemovesTheTurret) {
  for (uint32_t variant : {0u, 2u}) {
    SCOPED_TRACE(variant);
    import_calls.clear();
    poke8(kWork + 0, 0x03);
    poke16(kWork + 2, 0x0007 | (variant << 8));
    poke8(kWork + 8, 1);
    poke8(kWork + 9, 3);
    poke16(kWork + 400, 11);
    poke16(kWork + 402, 22);
    poke16(kWork + 404, 33);
    call(kDie, kWork);
    EXPECT_EQ(peek16(kEffect + 2), 0x4080u);
    EXPECT_EQ(peek16(kEffect + 58), 22u);
    EXPECT_EQ(calls_of("func_80047148").size(), 1u);
    if (variant != 0) {
      EXPECT_EQ(peek8(kWork + 8), 2u);
      EXPECT_TRUE(calls_of("func_8002FEA4").empty());
      continue;
    }
    EXPECT_EQ(peek32(kWork + 8), 0u);
    EXPECT_EQ(peek8(kWork + 4), 1u);
    EXPECT_EQ(peek16(kWork + 2), 0x0100u);
    EXPECT_EQ(peek8(kWork + 0), 1u);
    EXPECT_EQ(peek_s16(kWork + 22), 22);
    EXPECT_EQ(peek32(kWork + 36), 33u << 16);
    const auto thrown = calls_of("func_8002FEA4");
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_EQ(thrown[0].args[1], uint32_t(-768));
    EXPECT_EQ(thrown[0].args[2], uint32_t(-1024));
  }
}

// While the turret turns, sound 327 plays at once and then every 11th
// frame; a frame without a turn resets it.
TEST_P(FoeTurretTest, TheTurningSoundRepeatsEveryElevenFrames) {
  poke32(kModes + 4, 0x801E0100);
  bool turning = true;
  by_address = [this, &turning](const port_test::address_call&) {
    if (turning) poke16(kWork + 802, (peek16(kWork + 802) + 1) & 0xFFF);
    return 0u;
  };
  std::vector<int> sounds;
  for (int frame = 0; frame < 30; ++frame) {
    import_calls.clear();
    turning = frame != 23;
    call(kMain, kWork);
    if (!calls_of("Sound_call2").empty()) sounds.push_back(frame);
  }
  EXPECT_EQ(sounds, (std::vector<int>{0, 11, 22, 24}));
  EXPECT_EQ(peek32(kWork + 816), 0u);
}

// The set-up writes only what it should: the whole work, filled with a
// pattern, compared with the pattern plus its fields (hit points 16 times
// the class record's byte +8, power its byte +10, the last solution at the
// present distance); the model, the sight record (12, -96) and nothing else
// called.
TEST_P(FoeTurretTest, TheSetUpWritesItsFieldsAndNothingElse) {
  for (const char* quiet : {"func_8002F9C4", "func_80036478"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  poke32(0x80098844, kClassTable);
  poke32(kClassTable + 4 * 7, kClassRecord);
  poke8(kClassRecord + 8, 5);
  poke8(kClassRecord + 10, 9);
  fill_pattern(kWork, 960);
  poke8(kWork + 0, 0x01);
  poke8(kWork + 2, 7);
  poke8(kWork + 8, 0);
  poke32(kWork + 128, 0x00123456);
  std::vector<uint8_t> expected = bytes(kWork, 960);
  auto put = [&](uint32_t at, uint32_t n, uint32_t v) {
    for (uint32_t k = 0; k < n; ++k) expected[at + k] = uint8_t(v >> (8 * k));
  };
  put(0, 1, 0x03);
  put(8, 2, 0x0001);
  put(10, 1, 0);
  put(84, 2, 0);
  put(88, 2, 0);
  put(110, 2, 80);
  put(120, 4, 0);
  put(176, 2, 80);
  put(178, 2, 80);
  put(344, 4, 0x02000200);
  put(348, 4, 0x00000200);
  put(350, 2, 0x4210);
  for (uint32_t at : {816u, 808u, 800u, 792u, 784u}) {
    put(at, 4, 0);
    put(at + 4, 4, 0);
  }
  put(840, 4, 0x00123456);
  put(844, 4, 0x00090002);
  put(848, 2, 4);
  put(868, 2, 9);
  put(870, 4, 40);
  put(874, 1, 0x08);
  put(875, 2, 0);
  put(880, 1, 0);
  call(cp.init, kWork);
  const std::vector<uint8_t> after = bytes(kWork, 960);
  for (uint32_t i = 0; i < 960; ++i)
    if (after[i] != expected[i])
      ADD_FAILURE() << "byte +" << i << ": " << int(after[i]) << ", expected " << int(expected[i]);
  const port_test::call_words model = calls_of("func_8002F9C4").at(0).args;
  EXPECT_EQ(std::vector<uint32_t>(model.w, model.w + 2), (std::vector<uint32_t>{kWork, 0}));
  const port_test::call_words sight = calls_of("func_80036478").at(0).args;
  EXPECT_EQ(std::vector<uint32_t>(sight.w, sight.w + 3),
            (std::vector<uint32_t>{kWork + 824, 12, uint32_t(-96)}));
}

// The four elevation steps on (b, c), each writing +808 only: within 32 the
// first two take b; past it the first steps from c the short way across the
// half-turn (c - 32 below b, c + 32 above, not masked), the second the other
// way; the last two compare signed halfwords and change it only past 32,
// away from c or toward it from b.
TEST_P(FoeTurretTest, TheElevationStepsByTheirRules) {
  const struct {
    int which;
    int32_t b, c, after;  // after -1: +808 unchanged
  } cases[] = {
      {0, 100, 120, 100},   {0, 100, 200, 232},   {0, 300, 100, 68},    {0, 4090, 10, -22},
      {1, 100, 132, 100},   {1, 100, 200, 168},   {1, 300, 100, 132},   {1, 68, 100, 68},
      {2, 100, 120, -1},    {2, 300, 100, 332},   {2, 100, 300, 68},    {2, 0xFFF0, 100, 0xFFD0},
      {3, 100, 120, -1},    {3, 300, 100, 268},   {3, 100, 300, 132},   {3, 0xFFF0, 100, 0x0010},
  };
  const uint32_t steps[] = {cp.step, cp.step2, cp.step_away, cp.step_toward};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.which << " " << c.b << " " << c.c);
    fill_pattern(kWork, 960);
    poke16(kWork + 808, 0x0ABC);
    std::vector<uint8_t> expected = bytes(kWork, 960);
    if (c.after >= 0 || c.which < 2) {
      expected[808] = uint8_t(c.after);
      expected[809] = uint8_t(uint32_t(c.after) >> 8);
    }
    call(steps[c.which], kWork, uint32_t(c.b), uint32_t(c.c));
    EXPECT_EQ(bytes(kWork, 960), expected);
  }
}

// The mode table's release hands the work back to its pool.
TEST_P(FoeTurretTest, TheReleaseHandsTheWorkBack) {
  answer_import("func_80031824", [](const port_test::import_call&) { return 0u; });
  call(cp.release, kWork);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWork});
}

INSTANTIATE_TEST_SUITE_P(EachStage, FoeTurretTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<turret_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace foe_turret_test
