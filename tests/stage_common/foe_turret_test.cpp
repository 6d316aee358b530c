// Stage 0A's field gun turret: the range of squared distances that starts
// a burst, the 180 remembered frames, the hit that keeps it turning, the
// barrel's elevation steps, the burst's timing and re-arm, death as wreck
// or removal, and the turning sound.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/stage_library_test.h"

namespace foe_turret_test {

constexpr uint32_t kMain = 0x8010AAD8;
constexpr uint32_t kAct = 0x8010ADD8;
constexpr uint32_t kWatch = 0x8010AF04;
constexpr uint32_t kFire = 0x8010B0A8;
constexpr uint32_t kPause = 0x8010B374;
constexpr uint32_t kDie = 0x8010B444;
constexpr uint32_t kAim = 0x8010B548;
constexpr uint32_t kModes = 0x801161BC;
constexpr uint32_t kBehaviours = 0x801161C8;
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kShot = 0x8009CF88;
constexpr uint32_t kEffect = 0x800A3B40;

class FoeTurretTest : public stage_test::StageLibraryTest {
 protected:
  FoeTurretTest() : StageLibraryTest({&q5_st0a::kModule}) {
    load(&q5_st0a::kModule);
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

  uint32_t seen = 0, cone = 2, solution = 0, shot = kShot;
};

// Seen with the player in the cone and re-armed, a burst of three starts
// only for squared distances from 32769 up to below 0xA20000; the turret
// tracks either way.
TEST_F(FoeTurretTest, ABurstStartsOnlyWithinItsRange) {
  const struct {
    uint32_t d2, rearm, behaviour;
  } cases[] = {{32768, 0, 0}, {32769, 0, 1}, {0xA1FFFF, 0, 1}, {0xA20000, 0, 0}, {32769, 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.d2 << " rearm " << c.rearm);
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
TEST_F(FoeTurretTest, MemoryAndHitsKeepTheTurretTurning) {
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
TEST_F(FoeTurretTest, TheBarrelStepsAtMost32) {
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
TEST_F(FoeTurretTest, ABurstIsThreeShotsThenARearm) {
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

// Death: the burst effect at the body; variant 0 becomes a wreck thrown
// from the body point (class 0, routine 1), others go to the release mode.
TEST_F(FoeTurretTest, DeathLeavesAWreckOrRemovesTheTurret) {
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
TEST_F(FoeTurretTest, TheTurningSoundRepeatsEveryElevenFrames) {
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

}  // namespace foe_turret_test
