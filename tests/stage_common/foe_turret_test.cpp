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
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (shot) as_allocated(shot, true);
      return shot;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      as_allocated(kEffect, false);
      return kEffect;
    });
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

  using calls = std::vector<port_test::expected_call>;
  using fields = std::vector<field_value>;
  // The turret's turn toward the player from its line (facing + turn).
  calls turn_call(uint32_t line) const {
    return {{"func_80031BEC", {kWork + 20, 0x800B51C4, line & 0xFFF, 16}}};
  }
  // The cone test along the line.
  calls cone_call(uint32_t line) const {
    return {{"func_80030628", {kWork, 0x800B51B0, kWork + 844, kWork + 852, line}}};
  }
  // Behaviour routines of the table: stand-in addresses, so that each
  // behaviour's call shows.
  static constexpr uint32_t kBehaviourRows = 0x801E0000;
  void seed_behaviours() {
    for (uint32_t i = 0; i < 4; ++i) poke32(kBehaviours + 4 * i, kBehaviourRows + 16 * i);
  }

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
    const bool in_range = c.d2 >= 32769 && c.d2 < 0xA20000;
    calls expected = in_range ? cone_call(0) : calls{};
    for (const auto& t : turn_call(0)) expected.push_back(t);
    expect_calls(expected);
    // Remembered 180 frames; a frame less of the re-arm; the burst of three
    // (pause 0); the turn by the step's 5.
    fields f = {{875, 1, 180}, {802, 2, 5}};
    if (c.rearm) f.push_back({876, 1, c.rearm - 1});
    if (c.behaviour == 1) {
      f.push_back({9, 1, 1});
      f.push_back({877, 2, 3});
    }
    expect_effect(kWork, f);
    call(kWatch, kWork);
  }
}

// Lost from sight, the turret keeps tracking for 180 frames; a hit that
// leaves it standing (sound 160, colour 0x7FFF) keeps it tracking without
// sight until the player is seen again; a fatal hit starts behaviour 3.
TEST_P(FoeTurretTest, MemoryAndHitsKeepTheTurretTurning) {
  poke8(kWork + 874, 0x18);
  poke8(kWork + 9, 2);  // a pause: the watch's own burst start shows
  calls first = cone_call(0);
  for (const auto& t : turn_call(0)) first.push_back(t);
  expect_calls(first);
  expect_effect(kWork, {{875, 1, 180}, {9, 1, 1}, {877, 2, 3}, {802, 2, 5}});
  call(kWatch, kWork);
  for (uint32_t frame = 1; frame <= 181; ++frame) {
    SCOPED_TRACE(frame);
    poke8(kWork + 874, peek8(kWork + 874) & 0xEF);
    if (frame <= 180) {
      // Still remembered: seen again for the frame, a frame less, turning.
      expect_calls(turn_call(5 * frame));
      expect_effect(kWork, {{874, 1, 0x18}, {875, 1, 180 - frame}, {802, 2, 5 * (frame + 1)}});
    } else {
      expect_calls({});
      expect_effect(kWork, {});
    }
    call(kWatch, kWork);
  }
  const uint32_t line = 5 * 181;

  // A hit that leaves it standing: the colour, the hit points before it,
  // the hit flag, sound 160; unseen.
  seed_behaviours();
  poke32(kWork + 816, 0x01000007);
  seen = 0;
  expect_calls({{"func_800364B0", {kWork + 824, kWork, line}},
                {"Sound_call2", {160, kWork + 20}},
                {kBehaviourRows + 16, {kWork}}});
  expect_effect(kWork, {{350, 2, 0x7FFF}, {178, 2, 100}, {874, 1, 0x0C}, {110, 2, 93}});
  call(kAct, kWork);
  // The hit keeps it turning without sight.
  expect_calls(turn_call(line));
  expect_effect(kWork, {{802, 2, line + 5}});
  call(kWatch, kWork);
  // Seen again: the hit flag cleared.
  seen = 1;
  poke32(kWork + 816, 0);
  expect_calls({{"func_800364B0", {kWork + 824, kWork, line + 5}}, {kBehaviourRows + 16, {kWork}}});
  expect_effect(kWork, {{874, 1, 0x18}});
  call(kAct, kWork);

  // A fatal hit: behaviour 3 from sub-state 0, inactive, hit.
  poke32(kWork + 816, 93);
  expect_calls({{"func_800364B0", {kWork + 824, kWork, line + 5}}, {kBehaviourRows + 48, {kWork}}});
  expect_effect(kWork, {{350, 2, 0x7FFF}, {178, 2, 93}, {110, 2, 0}, {9, 1, 3}, {10, 1, 0},
                        {874, 1, 0x14}});
  call(kAct, kWork);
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
    expect_calls(c.resolve ? calls{{"func_80030D30", {kWork + 408, 0x800B5274, 40, 0, 172}}}
                           : calls{});
    fields f = {{808, 2, uint32_t(c.after) & 0xFFFF}};
    if (c.resolve) {
      // The new solution kept as the target, at the present distance.
      f.push_back({872, 2, uint32_t(c.solved)});
      f.push_back({840, 4, 100000});
    }
    expect_effect(kWork, f);
    call(kAim, kWork);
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
  uint32_t line = 0, left = 3, pause = 0;
  for (int frame = 0; frame < 250 && peek8(kWork + 9) != 0; ++frame) {
    SCOPED_TRACE(frame);
    import_calls.clear();
    shot = frame == 72 ? 0 : kShot;
    const uint32_t b = peek8(kWork + 9);
    if (b == 1) {
      // A shot: the turn, the shot's work, its sound, the cone test, the
      // launch at speed 40 with the fall term 172, the muzzle flash; a
      // missing shot work goes to the pause at once.
      calls expected = turn_call(line);
      expected.push_back({"func_80031518", {}});
      if (shot != 0) {
        expected.push_back({"Sound_call2", {328, kWork + 20}});
        for (const auto& c : cone_call(line + 5)) expected.push_back(c);
        expected.push_back({"func_80030968", {kShot, 0x800B51B0, 40, 0, 172}});
        expected.push_back({"func_80031618", {}});
      }
      expect_calls(expected);
      if (shot != 0) {
        // The shot (class 1, flags 3, +15 = 3) and the muzzle flash (class
        // 131) at the muzzle at the origin; the aim point the player's place
        // (the origin) 80 up, as the player is in the cone.
        expect_effect(kShot, handed(true, {{0, 1, 3}, {2, 1, 1}, {4, 1, 0}, {15, 1, 3}, {20, 2, 0},
                                           {22, 2, 0}, {24, 2, 0}, {28, 4, 0}, {32, 4, 0}, {36, 4, 0}}));
        expect_effect(kEffect, handed(false, {{0, 1, 3}, {2, 2, 0x0083}, {28, 2, 0}, {30, 2, 0},
                                              {32, 2, 0}}));
        expect_effect(0x800B5274, 8, {{0, 2, 0}, {2, 2, uint32_t(-80) & 0xFFFF}, {4, 2, 0}, {6, 2, 0}});
      }
      line += 5;
      --left;
      pause = 70;
      expect_effect(kWork, {{802, 2, line}, {9, 1, 2}, {878, 1, 70}, {877, 1, left}});
    } else {
      // The pause: turning again from 59 frames left.
      calls expected;
      fields f;
      if (pause <= 59) {
        expected = turn_call(line);
        line += 5;
        f.push_back({802, 2, line});
      }
      if (pause != 0) {
        f.push_back({878, 1, --pause});
      } else if (left != 0) {
        f.push_back({9, 1, 1});
      } else {
        f.push_back({9, 1, 0});
        f.push_back({876, 2, 0x033C});  // re-arm 60, three shots
      }
      expect_calls(expected);
      expect_effect(kWork, f);
    }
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
  put_svector(kWork + 408, 510, -45, 690);  // the muzzle
  fill_pattern(kShot, 268);
  fill_pattern(kEffect, 72);
  calls expected = turn_call(0x400);
  expected.push_back({"func_80031518", {}});
  expected.push_back({"Sound_call2", {328, kWork + 20}});
  for (const auto& c : cone_call(0x400)) expected.push_back(c);
  for (const port_test::expected_call& c :
       calls{{"SquareRoot0", {10000}},
             {"rsin", {0x100 + 0x300 + 2048}},
             {"rcos", {0x100 + 0x300 + 2048}},
             {"func_80030968", {kShot, 0x800B51B0, 40, 0, 172}},
             // The distance changed: a new solution for the barrel.
             {"func_80030D30", {kWork + 408, 0x800B5274, 40, 0, 172}},
             {"func_80031618", {}}})
    expected.push_back(c);
  expect_calls(expected);
  // The distance in place of its square (and kept as the solution's), the
  // pause, a shot less.
  expect_effect(kWork, {{128, 4, 100}, {840, 4, 100}, {9, 1, 2}, {878, 1, 70}, {877, 1, 1}});
  // The shot at the muzzle: class 1, flags 3, +15 = 3, +4 = 0.
  expect_effect(kShot, 268, handed(true, {{0, 1, 3}, {2, 1, 1}, {4, 1, 0}, {15, 1, 3},
                                          {20, 2, 510}, {22, 2, uint32_t(-45) & 0xFFFF}, {24, 2, 690},
                                          {28, 4, 510u << 16}, {32, 4, uint32_t(-45) << 16},
                                          {36, 4, 690u << 16}}));
  // The muzzle flash: class 131, flags 3, at the muzzle.
  expect_effect(kEffect, 72, handed(false, {{0, 1, 3}, {2, 2, 0x0083}, {28, 2, 510},
                                            {30, 2, uint32_t(-45) & 0xFFFF}, {32, 2, 690}}));
  // The barrel's new solution took the player's target point back to the
  // player's place (its halfword after it 0).
  expect_effect(kAim, 8, {{0, 2, 900}, {2, 2, uint32_t(-60) & 0xFFFF}, {4, 2, 1300}, {6, 2, 0}});
  call(kFire, kWork);
  EXPECT_EQ(aimed, (std::vector<int32_t>{500 - 100, -60 - 80, 700}));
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
    poke16(kWork + 406, 0x4444);
    poke8(kWork + 12, 0x55);
    fill_pattern(kEffect, 72);
    calls expected = {{"func_80031618", {}}, {"func_80047148", {kWork, kWork + 384}}};
    if (variant == 0) expected.push_back({"func_8002FEA4", {kWork, uint32_t(-768), uint32_t(-1024), 0}});
    expect_calls(expected);
    // The burst effect (class 128, subtype 64, flags 5) at the body point.
    expect_effect(kEffect, 72, handed(false, {{0, 1, 5}, {2, 2, 0x4080}, {56, 2, 11}, {58, 2, 22},
                                              {60, 2, 33}, {62, 2, 0x4444}}));
    if (variant != 0) {
      expect_effect(kWork, {{8, 1, 2}});  // removed next frame
    } else {
      // The wreck: class 0, routine 1, thrown from the body point.
      expect_effect(kWork, {{8, 4, 0},
                            {12, 4, 0},
                            {4, 1, 1},
                            {2, 2, 0x0100},
                            {0, 1, 1},
                            {20, 2, 11},
                            {22, 2, 22},
                            {24, 2, 33},
                            {26, 2, 0x4444},
                            {28, 4, 11u << 16},
                            {32, 4, 22u << 16},
                            {36, 4, 33u << 16}});
    }
    call(kDie, kWork);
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
  uint32_t turn = 0, counter = 0;
  poke32(kWork + 816, 0x00010005);
  for (int frame = 0; frame < 30; ++frame) {
    SCOPED_TRACE(frame);
    import_calls.clear();
    turning = frame != 23;
    // The colour, the turret angles before the frame, the mode routine
    // (which turns the turret here), the joint block and part matrices,
    // the shadow, the turning sound on the frames its counter allows, the
    // attack volume at the body point, the hit word cleared.
    calls expected = {{0x801E0100u, {kWork}},
                      {"func_80017684", {kWork + 784, 0x1F800120, 8}},
                      {"func_8003346C", {kWork}},
                      {"func_8002C8CC", {kWork, 80, 512, 0}}};
    fields f = {{350, 2, 0x4210}, {94, 2, turn}, {816, 4, 0}};
    if (turning) {
      f.push_back({802, 2, ++turn});
      if (counter == 0) {
        expected.push_back({"Sound_call2", {327, kWork + 20}});
        counter = 10;
      } else {
        --counter;
      }
    } else {
      counter = 0;
    }
    f.push_back({880, 1, counter});
    expected.push_back(
        {"func_800341BC", {kWork + 776, 160, 0, 0x8000, 0, kWork + 816, 0x4080000, 0, 0}});
    expect_calls(expected);
    expect_effect(kWork, f);
    call(kMain, kWork);
    if (!calls_of("Sound_call2").empty()) sounds.push_back(frame);
  }
  EXPECT_EQ(sounds, (std::vector<int>{0, 11, 22, 24}));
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
  fields f = {{0, 1, 0x03},      {8, 2, 0x0001},     {10, 1, 0},         {84, 2, 0},
              {88, 2, 0},        {110, 2, 80},       {120, 4, 0},        {176, 2, 80},
              {178, 2, 80},      {344, 4, 0x02000200}, {348, 4, 0x00000200}, {350, 2, 0x4210}};
  for (uint32_t at : {816u, 808u, 800u, 792u, 784u}) {
    f.push_back({at, 4, 0});
    f.push_back({at + 4, 4, 0});
  }
  for (field_value v : fields{{840, 4, 0x00123456}, {844, 4, 0x00090002}, {848, 2, 4}, {868, 2, 9},
                              {870, 4, 40}, {874, 1, 0x08}, {875, 2, 0}, {880, 1, 0}})
    f.push_back(v);
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_80036478", {kWork + 824, 12, uint32_t(-96)}}});
  expect_effect(kWork, f);
  call(cp.init, kWork);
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
    expect_calls({});
    expect_effect(kWork, c.after >= 0 || c.which < 2 ? fields{{808, 2, uint32_t(c.after) & 0xFFFF}}
                                                    : fields{});
    call(steps[c.which], kWork, uint32_t(c.b), uint32_t(c.c));
  }
}

// The mode table's release hands the work back to its pool.
TEST_P(FoeTurretTest, TheReleaseHandsTheWorkBack) {
  answer_import("func_80031824", [](const port_test::import_call&) { return 0u; });
  expect_calls({{"func_80031824", {kWork}}});
  expect_effect(kWork, {});
  call(cp.release, kWork);
}

INSTANTIATE_TEST_SUITE_P(EachStage, FoeTurretTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<turret_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace foe_turret_test
