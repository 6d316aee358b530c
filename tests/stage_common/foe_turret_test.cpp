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

// The turret's work: slot 3 of the 960-byte pool (slot id 3).
constexpr uint32_t kWork = 0x8009F108 + 3 * 960;
constexpr uint32_t kSlotId = 3;
constexpr uint32_t kShot = 0x8009CF88;
constexpr uint32_t kEffect = 0x800A3B40;
constexpr uint32_t kClassTable = 0x80700000;
constexpr uint32_t kClassRecord = 0x80700100;
constexpr uint32_t kPlayerPos = 0x800B51C4, kPlayerAim = 0x800B5274;

// Where the turret stands and how its last frames left it: the facing,
// the turret's turn and the barrel's elevation (its target 16 above it),
// the body point and the muzzle as the posing placed them, the player
// away from the turret on every axis.
constexpr int32_t kX = 500, kY = -30, kZ = 700;
constexpr uint32_t kFacing = 0xE80, kTurn = 0x300;
constexpr uint32_t kLine = kFacing + kTurn;  // 0x1180: the turret's line, unmasked
constexpr uint32_t kElevation = 0x140, kTargetElevation = 0x150;
constexpr int32_t kBodyX = -110, kBodyY = 220, kBodyZ = -330, kBodyW = 0x4444;
constexpr int32_t kMuzzleX = 510, kMuzzleY = -45, kMuzzleZ = 690;
constexpr int32_t kPlX = 900, kPlY = -60, kPlZ = 1300, kPlW = 0x0055;

uint32_t half(int32_t v) { return uint32_t(v) & 0xFFFF; }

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
    // The player's place, and a target point its last frame left elsewhere.
    put_svector(kPlayerPos, kPlX, kPlY, kPlZ);
    poke16(kPlayerPos + 6, kPlW);
    put_svector(kPlayerAim, 11, -22, 33);
    poke16(kPlayerAim + 6, 0x0066);
    placed();
  }
  // The turret as the pool hands its slot out (over what the slot held:
  // the current pattern), placed by its spawner, set up (active and drawn,
  // behaviour 0 of mode 1, 100 of its 112 hit points left, power 9, shot
  // speed 40, the last solution at the present squared distance 100000) and
  // turned and posed by its earlier frames. The answers back to their
  // defaults.
  void placed() {
    seen = 0, cone = 2, solution = 0, shot = kShot;
    fill_pattern(kWork, 960);
    poke8(kWork + 1, kSlotId);
    as_allocated(kWork, true);
    poke8(kWork + 2, 7);
    poke8(kWork + 3, 0);
    put_svector(kWork + 20, kX, kY, kZ);
    put_words(kWork + 28, {uint32_t(kX) << 16, uint32_t(kY) << 16, uint32_t(kZ) << 16});
    put_svector(kWork + 84, 0, int32_t(kFacing), 0);
    put_fields(kWork, {{0, 1, 0x03}, {8, 2, 0x0001}, {10, 1, 0}, {110, 2, 100}, {120, 4, 0},
                       {128, 4, 100000}, {176, 2, 112}, {178, 2, 112}, {344, 4, 0x02000200},
                       {348, 4, 0x42100200}});
    fill(kWork + 784, 40, 0);
    put_fields(kWork, {{802, 2, kTurn}, {808, 2, kElevation}, {840, 4, 100000},
                       {844, 4, 0x00090002}, {848, 2, 4}, {868, 2, 9}, {870, 2, 40},
                       {872, 2, kTargetElevation}, {874, 1, 0x08}, {875, 2, 0}, {880, 1, 0}});
    put_svector(kWork + 384, -120, 40, 260);
    put_svector(kWork + 400, kBodyX, kBodyY, kBodyZ);
    poke16(kWork + 406, kBodyW);
    put_svector(kWork + 408, kMuzzleX, kMuzzleY, kMuzzleZ);
  }
  size_t turns() const { return calls_of("func_80031BEC").size(); }

  using calls = std::vector<port_test::expected_call>;
  using fields = std::vector<field_value>;
  // The turret's turn toward the player from its line (facing + turn).
  calls turn_call(uint32_t line) const {
    return {{"func_80031BEC", {kWork + 20, kPlayerPos, line & 0xFFF, 16}}};
  }
  // The cone test along the line.
  calls cone_call(uint32_t line) const {
    return {{"func_80030628", {kWork, 0x800B51B0, kWork + 844, kWork + 852, line}}};
  }
  // What the cone test leaves: the turret's target point +196 at its body,
  // and (stated on the player's target point) the player's place there.
  static fields body_at_target() {
    return {{196, 2, half(kBodyX)}, {198, 2, half(kBodyY)}, {200, 2, half(kBodyZ)},
            {202, 2, kBodyW}};
  }
  void expect_player_aim(int32_t drop = 0) {
    expect_effect(kPlayerAim, 8, {{0, 2, half(kPlX)}, {2, 2, half(kPlY - drop)},
                                  {4, 2, half(kPlZ)}, {6, 2, kPlW}});
  }
  static fields merge(fields a, const fields& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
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
// only for squared distances from 32769 up to below 0xA20000 (the cone
// test along the turret's line, its target point at the body); the turret
// tracks either way, and the barrel steps to its target.
TEST_P(FoeTurretTest, ABurstStartsOnlyWithinItsRange) {
  const struct {
    uint32_t d2, rearm, cone, behaviour;
  } cases[] = {{32768, 0, 2, 0}, {32769, 0, 2, 1}, {0xA1FFFF, 0, 2, 1}, {0xA20000, 0, 2, 0},
               {32769, 2, 2, 0}, {32769, 0, 0xFFFD, 0}};
  on_both_patterns([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.d2 << " rearm " << c.rearm << " cone " << c.cone);
      placed();
      cone = c.cone;
      import_calls.clear();
      poke8(kWork + 874, 0x18);
      poke32(kWork + 128, c.d2);
      poke32(kWork + 840, c.d2);
      poke8(kWork + 876, c.rearm);
      const bool in_range = c.d2 >= 32769 && c.d2 < 0xA20000;
      calls expected = in_range ? cone_call(kLine) : calls{};
      for (const auto& t : turn_call(kLine)) expected.push_back(t);
      expect_calls(expected);
      // Remembered 180 frames; a frame less of the re-arm; the burst of
      // three (pause 0); the turn by the step's 5; the barrel the 16 to its
      // target.
      fields f = {{875, 1, 180}, {802, 2, kTurn + 5}, {808, 2, kTargetElevation}};
      if (c.rearm) f.push_back({876, 1, c.rearm - 1});
      if (c.behaviour == 1) {
        f.push_back({9, 1, 1});
        f.push_back({877, 2, 3});
      }
      if (in_range) {
        f = merge(f, body_at_target());
        expect_player_aim();
      }
      expect_effect(kWork, f);
      call(kWatch, kWork);
    }
  });
}

// Lost from sight, the turret keeps tracking for 180 frames; a hit that
// leaves it standing (sound 160, colour 0x7FFF) keeps it tracking without
// sight until the player is seen again; a fatal hit starts behaviour 3.
TEST_P(FoeTurretTest, MemoryAndHitsKeepTheTurretTurning) {
  on_both_patterns([&] {
    placed();
    poke8(kWork + 874, 0x18);
    poke8(kWork + 9, 2);  // a pause: the watch's own burst start shows
    calls first = cone_call(kLine);
    for (const auto& t : turn_call(kLine)) first.push_back(t);
    expect_calls(first);
    expect_effect(kWork, merge({{875, 1, 180}, {9, 1, 1}, {877, 2, 3}, {802, 2, kTurn + 5},
                                {808, 2, kTargetElevation}},
                               body_at_target()));
    expect_player_aim();
    call(kWatch, kWork);
    for (uint32_t frame = 1; frame <= 181; ++frame) {
      SCOPED_TRACE(frame);
      poke8(kWork + 874, peek8(kWork + 874) & 0xEF);
      if (frame <= 180) {
        // Still remembered: seen again for the frame, a frame less,
        // turning; the barrel at its target.
        expect_calls(turn_call(kLine + 5 * frame));
        expect_effect(kWork, {{874, 1, 0x18}, {875, 1, 180 - frame},
                              {802, 2, kTurn + 5 * (frame + 1)}});
      } else {
        expect_calls({});
        expect_effect(kWork, {});
      }
      call(kWatch, kWork);
    }
    const uint32_t line = kLine + 5 * 181;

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
    expect_effect(kWork, {{802, 2, (line + 5 - kFacing) & 0xFFF}});
    call(kWatch, kWork);
    // Seen again: the hit flag cleared.
    seen = 1;
    poke32(kWork + 816, 0);
    expect_calls(
        {{"func_800364B0", {kWork + 824, kWork, line + 5}}, {kBehaviourRows + 16, {kWork}}});
    expect_effect(kWork, {{874, 1, 0x18}});
    call(kAct, kWork);

    // A fatal hit: behaviour 3 from sub-state 0, inactive, hit.
    poke32(kWork + 816, 93);
    expect_calls(
        {{"func_800364B0", {kWork + 824, kWork, line + 5}}, {kBehaviourRows + 48, {kWork}}});
    expect_effect(kWork, {{350, 2, 0x7FFF}, {178, 2, 93}, {110, 2, 0}, {9, 1, 3}, {10, 1, 0},
                          {874, 1, 0x14}});
    call(kAct, kWork);
  });
}

// The barrel steps at most 32 toward its target: with the distance
// unchanged from the last solution by the halves of target and current
// (4095 treated apart, the current read in 12 bits); with it changed,
// toward the new solution from the old current, the player's target point
// at the player's place.
TEST_P(FoeTurretTest, TheBarrelStepsAtMost32) {
  const struct {
    bool resolve;
    int32_t target, current, solved, after;
  } cases[] = {
      {false, 100, 50, 0, 82},        {false, 100, 90, 0, 100},
      {false, 100, 4095, 0, 4063},    {false, 100, 0xF00, 0, 3872},
      {false, 0xF00, 0xE00, 0, 3616}, {false, 0xF00, 50, 0, 18},
      {false, 4095, 50, 0, 50},       {false, 0x7F0, 0x810, 0, 0x7F0},
      {false, 0x7EF, 0x810, 0, 0x830}, {false, 0x810, 0x7F0, 0, 0x810},
      {false, 0x811, 0x7F0, 0, 0x7D0}, {false, 100, -22, 0, 4106},
      {true, 0, 100, 200, 132},       {true, 0, 100, 4095, 132},
      {true, 0, 100, 0xF00, 68},      {true, 0, 4095, 200, 200},
      {true, 0, 0xF00, 0xE00, 3808},  {true, 0, 0xF00, 50, 3872},
      {true, 0, 100, 120, 120},       {true, 0, 100, 133, 132},
      {true, 0, 100, 67, 68},         {true, 0, 0x7F0, 0x810, 0x810},
      {true, 0, 0x7EF, 0x810, 0x7CF}, {true, 0, 0x810, 0x7F0, 0x7F0},
      {true, 0, 0x811, 0x7F0, 0x831}, {true, 0, -22, 4000, 4042},
  };
  on_both_patterns([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.resolve << " " << c.target << " " << c.current << " "
                                      << c.solved);
      placed();
      poke16(kWork + 872, uint32_t(c.target));
      poke16(kWork + 808, uint32_t(c.current));
      poke32(kWork + 840, c.resolve ? 5 : 100000);
      solution = uint32_t(c.solved);
      expect_calls(c.resolve ? calls{{"func_80030D30", {kWork + 408, kPlayerAim, 40, 0, 172}}}
                             : calls{});
      fields f = {{808, 2, uint32_t(c.after) & 0xFFFF}};
      if (c.resolve) {
        // The new solution kept as the target, at the present distance.
        f.push_back({872, 2, uint32_t(c.solved)});
        f.push_back({840, 4, 100000});
        expect_player_aim();
      }
      expect_effect(kWork, f);
      call(kAim, kWork);
    }
  });
}

// A burst: three shots with 71 frames between them (sound 328, the muzzle
// flash; a missing shot work still counts), then back to watching with
// the re-arm 60.
TEST_P(FoeTurretTest, ABurstIsThreeShotsThenARearm) {
  on_both_patterns([&] {
    placed();
    poke8(kWork + 9, 1);
    poke8(kWork + 877, 3);
    poke8(kWork + 874, 0x18);
    std::vector<int> shots;
    uint32_t turn = kTurn, left = 3, pause = 0;
    for (int frame = 0; frame < 250 && peek8(kWork + 9) != 0; ++frame) {
      SCOPED_TRACE(frame);
      import_calls.clear();
      shot = frame == 72 ? 0 : kShot;
      const uint32_t b = peek8(kWork + 9);
      if (b == 1) {
        // A shot: the turn, the shot's work, its sound, the cone test, the
        // launch at speed 40 with the fall term 172, the muzzle flash; a
        // missing shot work goes to the pause at once.
        calls expected = turn_call(kFacing + turn);
        expected.push_back({"func_80031518", {}});
        fields f = {{802, 2, turn + 5}, {9, 1, 2}, {878, 1, 70}, {877, 1, left - 1}};
        if (shot != 0) {
          expected.push_back({"Sound_call2", {328, kWork + 20}});
          for (const auto& c : cone_call(kFacing + turn + 5)) expected.push_back(c);
          expected.push_back({"func_80030968", {kShot, 0x800B51B0, 40, 0, 172}});
          expected.push_back({"func_80031618", {}});
          // The shot (class 1, flags 3, +15 = 3) and the muzzle flash
          // (class 131) at the muzzle; the aim point the player's place 80
          // up, as the player is in the cone; the barrel at its target.
          expect_effect(kShot, handed(true, {{0, 1, 3}, {2, 1, 1}, {4, 1, 0}, {15, 1, 3},
                                             {20, 2, half(kMuzzleX)}, {22, 2, half(kMuzzleY)},
                                             {24, 2, half(kMuzzleZ)},
                                             {28, 4, uint32_t(kMuzzleX) << 16},
                                             {32, 4, uint32_t(kMuzzleY) << 16},
                                             {36, 4, uint32_t(kMuzzleZ) << 16}}));
          expect_effect(kEffect, handed(false, {{0, 1, 3}, {2, 2, 0x0083},
                                                {28, 2, half(kMuzzleX)},
                                                {30, 2, half(kMuzzleY)},
                                                {32, 2, half(kMuzzleZ)}}));
          expect_player_aim(80);
          f = merge(f, body_at_target());
          f.push_back({808, 2, kTargetElevation});
        }
        expect_calls(expected);
        turn += 5;
        --left;
        pause = 70;
        expect_effect(kWork, f);
      } else {
        // The pause: turning again from 59 frames left.
        calls expected;
        fields f;
        if (pause <= 59) {
          expected = turn_call(kFacing + turn);
          turn += 5;
          f.push_back({802, 2, turn});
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
  });
}

// Outside the turret's cone a shot aims at the point on the turret's line
// (facing + turret turn, reversed) at the player's distance, 80 above the
// player's feet, and the distance takes the squared distance's place; the
// changed distance gives the barrel a new solution, 32 at most away.
TEST_P(FoeTurretTest, AShotOutsideTheConeAimsAlongTheTurretsLine) {
  answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
  answer_import("SquareRoot0", [](const port_test::import_call& c) {
    return uint32_t(std::lround(std::sqrt(double(c.args[0]))));
  });
  // The turret's line reversed (0x1980) in 12 bits is 0x980: its sine and
  // cosine, negative both.
  answer_import("rsin", [](const port_test::import_call&) { return uint32_t(-2276); });
  answer_import("rcos", [](const port_test::import_call&) { return uint32_t(-3406); });
  // The aim point as the launch sees it (the barrel's aim takes the
  // player's target point again afterwards).
  std::vector<int32_t> aimed;
  answer_import("func_80030968", [&](const port_test::import_call&) {
    aimed = {peek_s16(kPlayerAim), peek_s16(kPlayerAim + 2), peek_s16(kPlayerAim + 4),
             peek_s16(kPlayerAim + 6)};
    return 0u;
  });
  on_both_patterns([&] {
    placed();
    cone = 0;
    solution = 0x150;
    poke8(kWork + 9, 1);
    poke8(kWork + 877, 2);
    poke8(kWork + 874, 0x18);
    poke32(kWork + 128, 10000);
    poke16(kWork + 808, 0x100);
    calls expected = turn_call(kLine);
    expected.push_back({"func_80031518", {}});
    expected.push_back({"Sound_call2", {328, kWork + 20}});
    for (const auto& c : cone_call(kLine)) expected.push_back(c);
    for (const port_test::expected_call& c :
         calls{{"SquareRoot0", {10000}},
               {"rsin", {kLine + 2048}},
               {"rcos", {kLine + 2048}},
               {"func_80030968", {kShot, 0x800B51B0, 40, 0, 172}},
               // The distance changed: a new solution for the barrel.
               {"func_80030D30", {kWork + 408, kPlayerAim, 40, 0, 172}},
               {"func_80031618", {}}})
      expected.push_back(c);
    expect_calls(expected);
    // The distance in place of its square (and kept as the solution's),
    // the barrel 32 toward the new solution 0x150 kept as its target, the
    // pause, a shot less; the target point at the body.
    expect_effect(kWork, merge({{128, 4, 100}, {840, 4, 100}, {808, 2, 0x120}, {872, 2, 0x150},
                                {9, 1, 2}, {878, 1, 70}, {877, 1, 1}},
                               body_at_target()));
    // The shot at the muzzle: class 1, flags 3, +15 = 3, +4 = 0.
    expect_effect(kShot, 268, handed(true, {{0, 1, 3}, {2, 1, 1}, {4, 1, 0}, {15, 1, 3},
                                            {20, 2, half(kMuzzleX)}, {22, 2, half(kMuzzleY)},
                                            {24, 2, half(kMuzzleZ)},
                                            {28, 4, uint32_t(kMuzzleX) << 16},
                                            {32, 4, uint32_t(kMuzzleY) << 16},
                                            {36, 4, uint32_t(kMuzzleZ) << 16}}));
    // The muzzle flash: class 131, flags 3, at the muzzle.
    expect_effect(kEffect, 72, handed(false, {{0, 1, 3}, {2, 2, 0x0083},
                                              {28, 2, half(kMuzzleX)},
                                              {30, 2, half(kMuzzleY)},
                                              {32, 2, half(kMuzzleZ)}}));
    // The barrel's new solution took the player's target point back to the
    // player's place.
    expect_player_aim();
    call(kFire, kWork);
    // 100 along the reversed line from the turret: x 500 - 56, z 700 - 84
    // (the products shifted down, rounding toward minus infinity).
    EXPECT_EQ(aimed, (std::vector<int32_t>{444, kPlY - 80, 616, kPlW}));
  });
}

// Death: the burst effect at the body; variant 0 becomes a wreck thrown
// from the body point (class 0, routine 1), others go to the release mode.
TEST_P(FoeTurretTest, DeathLeavesAWreckOrRemovesTheTurret) {
  on_both_patterns([&] {
    for (uint32_t variant : {0u, 2u}) {
      SCOPED_TRACE(variant);
      placed();
      import_calls.clear();
      poke8(kWork + 3, variant);
      poke8(kWork + 9, 3);
      poke8(kWork + 12, 0x55);
      poke8(kWork + 874, 0x14);
      calls expected = {{"func_80031618", {}}, {"func_80047148", {kWork, kWork + 384}}};
      if (variant == 0)
        expected.push_back({"func_8002FEA4", {kWork, uint32_t(-768), uint32_t(-1024), 0}});
      expect_calls(expected);
      // The burst effect (class 128, subtype 64, flags 5) at the body point.
      expect_effect(kEffect, 72, handed(false, {{0, 1, 5}, {2, 2, 0x4080},
                                                {56, 2, half(kBodyX)}, {58, 2, half(kBodyY)},
                                                {60, 2, half(kBodyZ)}, {62, 2, kBodyW}}));
      if (variant != 0) {
        expect_effect(kWork, {{8, 1, 2}});  // removed next frame
      } else {
        // The wreck: class 0, routine 1, thrown from the body point.
        expect_effect(kWork, {{8, 4, 0},
                              {12, 4, 0},
                              {4, 1, 1},
                              {2, 2, 0x0100},
                              {0, 1, 1},
                              {20, 2, half(kBodyX)},
                              {22, 2, half(kBodyY)},
                              {24, 2, half(kBodyZ)},
                              {26, 2, kBodyW},
                              {28, 4, uint32_t(kBodyX) << 16},
                              {32, 4, uint32_t(kBodyY) << 16},
                              {36, 4, uint32_t(kBodyZ) << 16}});
      }
      call(kDie, kWork);
    }
  });
}

// While the turret turns, sound 327 plays at once and then every 11th
// frame; a frame without a turn resets it. Each frame keeps its start
// (the place, the 16.16 place and the turret angles) and puts the attack
// volume at the body point.
TEST_P(FoeTurretTest, TheTurningSoundRepeatsEveryElevenFrames) {
  poke32(kModes + 4, 0x801E0100);
  bool turning = true;
  by_address = [this, &turning](const port_test::address_call&) {
    if (turning) poke16(kWork + 802, (peek16(kWork + 802) + 1) & 0xFFF);
    return 0u;
  };
  on_both_patterns([&] {
    placed();
    std::vector<int> sounds;
    uint32_t turn = kTurn, counter = 0;
    poke32(kWork + 816, 0x00010005);
    for (int frame = 0; frame < 30; ++frame) {
      SCOPED_TRACE(frame);
      import_calls.clear();
      turning = frame != 23;
      // The colour, the frame's start copies, the mode routine (which turns
      // the turret here), the joint block and part matrices, the shadow,
      // the turning sound on the frames its counter allows, the attack
      // volume at the body point, the hit word cleared.
      calls expected = {{0x801E0100u, {kWork}},
                        {"func_80017684", {kWork + 784, 0x1F800120, 8}},
                        {"func_8003346C", {kWork}},
                        {"func_8002C8CC", {kWork, 80, 512, 0}}};
      fields f = {{350, 2, 0x4210},
                  {44, 2, half(kX)}, {46, 2, half(kY)}, {48, 2, half(kZ)},
                  {50, 2, peek16(kWork + 26)},
                  {52, 4, uint32_t(kX) << 16}, {56, 4, uint32_t(kY) << 16},
                  {60, 4, uint32_t(kZ) << 16}, {64, 4, peek32(kWork + 40)},
                  {92, 2, 0}, {94, 2, turn}, {96, 4, 0},
                  {776, 2, half(kBodyX)}, {778, 2, half(kBodyY)}, {780, 2, half(kBodyZ)},
                  {782, 2, kBodyW}, {816, 4, 0}};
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
      expected.push_back({"func_800341BC", {kWork + 776, 160, 0, 0x8000, kSlotId, kWork + 816,
                                            0x4080009, 0, 0}});
      expect_calls(expected);
      expect_effect(kWork, f);
      call(kMain, kWork);
      if (!calls_of("Sound_call2").empty()) sounds.push_back(frame);
    }
    EXPECT_EQ(sounds, (std::vector<int>{0, 11, 22, 24}));
  });
}

// The set-up writes only what it should: the whole work, as the pool hands
// it out over its pattern, compared with the pattern plus its fields (hit
// points 16 times the class record's byte +8, power its byte +10, the last
// solution at the present distance); the model, the sight record (12, -96)
// and nothing else called.
TEST_P(FoeTurretTest, TheSetUpWritesItsFieldsAndNothingElse) {
  for (const char* quiet : {"func_8002F9C4", "func_80036478"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  poke32(0x80098844, kClassTable);
  poke32(kClassTable + 4 * 7, kClassRecord);
  fill(kClassRecord, 16, 0x3C);
  poke8(kClassRecord + 8, 5);
  poke8(kClassRecord + 10, 9);
  on_both_patterns([&] {
    fill_pattern(kWork, 960);
    poke8(kWork + 1, kSlotId);
    as_allocated(kWork, true);
    poke8(kWork + 0, 0x01);
    poke8(kWork + 2, 7);
    poke32(kWork + 128, 0x00123456);
    fields f = {{0, 1, 0x03},      {8, 2, 0x0001},     {10, 1, 0},         {84, 2, 0},
                {88, 2, 0},        {110, 2, 80},       {120, 4, 0},        {176, 2, 80},
                {178, 2, 80},      {344, 4, 0x02000200}, {348, 4, 0x00000200}, {350, 2, 0x4210}};
    for (uint32_t at : {816u, 808u, 800u, 792u, 784u}) {
      f.push_back({at, 4, 0});
      f.push_back({at + 4, 4, 0});
    }
    for (field_value v : fields{{840, 4, 0x00123456}, {844, 4, 0x00090002}, {848, 2, 4},
                                {868, 2, 9}, {870, 4, 40}, {874, 1, 0x08}, {875, 2, 0},
                                {880, 1, 0}})
      f.push_back(v);
    expect_calls(
        {{"func_8002F9C4", {kWork, 0}}, {"func_80036478", {kWork + 824, 12, uint32_t(-96)}}});
    expect_effect(kWork, f);
    call(cp.init, kWork);
  });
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
      {0, 100, 132, 100},   {0, 100, 133, 165},   {0, 100, 68, 100},    {0, 100, 67, 35},
      {1, 100, 132, 100},   {1, 100, 200, 168},   {1, 300, 100, 132},   {1, 68, 100, 68},
      {1, 100, 133, 101},   {1, 100, 67, 99},
      {2, 100, 120, -1},    {2, 300, 100, 332},   {2, 100, 300, 68},    {2, 0xFFF0, 100, 0xFFD0},
      {2, 100, 132, -1},    {2, 100, 133, 68},    {2, 133, 100, 165},
      {3, 100, 120, -1},    {3, 300, 100, 268},   {3, 100, 300, 132},   {3, 0xFFF0, 100, 0x0010},
      {3, 100, 132, -1},    {3, 100, 133, 132},   {3, 133, 100, 101},
  };
  const uint32_t steps[] = {cp.step, cp.step2, cp.step_away, cp.step_toward};
  on_both_patterns([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.which << " " << c.b << " " << c.c);
      placed();
      poke16(kWork + 808, 0x0ABC);
      expect_calls({});
      expect_effect(kWork, c.after >= 0 || c.which < 2
                               ? fields{{808, 2, uint32_t(c.after) & 0xFFFF}}
                               : fields{});
      call(steps[c.which], kWork, uint32_t(c.b), uint32_t(c.c));
    }
  });
}

// The mode table's release hands the work back to its pool.
TEST_P(FoeTurretTest, TheReleaseHandsTheWorkBack) {
  answer_import("func_80031824", [](const port_test::import_call&) { return 0u; });
  on_both_patterns([&] {
    placed();
    expect_calls({{"func_80031824", {kWork}}});
    expect_effect(kWork, {});
    call(cp.release, kWork);
  });
}

INSTANTIATE_TEST_SUITE_P(EachStage, FoeTurretTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<turret_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace foe_turret_test
