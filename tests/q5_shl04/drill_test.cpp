// The drill (q5_shl04) run at its console addresses on a synthetic image:
// the segment from the bit to the far point of the arm, the energy, fire,
// frame-limit and weapon checks of each frame, the bit's spin and its
// matrix, and the hit record cleared after every registration.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/weapon_fixture.h"

namespace drill_test {

namespace {

using port_test::any_word;

constexpr uint32_t kStart = 0x800D8840;
constexpr uint32_t kStep = 0x800D8894;
constexpr uint32_t kAttack = 0x800D89F8;
constexpr uint32_t kEmpty = 0x800D8ADC;
constexpr uint32_t kSpin = 0x800D8AE4;
constexpr uint32_t kStateTable = 0x800D8C44;

constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kEnergy = kPlayer + 1306;
constexpr uint32_t kFrameLimit = 0x80089AB6;
constexpr uint32_t kSkeletonPointer = 0x800DD600;
constexpr uint32_t kSkeleton = 0x80011000;

class DrillTest : public port_test::WeaponTest {
 protected:
  DrillTest() : WeaponTest(&q5_shl04::kModule, 4) {
    answer_import("ApplyMatrix", [this](const port_test::import_call& c) {
      applied.push_back({c.args[0], c.args[1]});
      put_vector(c.args[2], 100, -50, 7);
      return c.args[2];
    });
    answer_import("RotMatrix", [this](const port_test::import_call& c) {
      spins.push_back(peek_s16(c.args[0] + 2));
      EXPECT_EQ(peek_s16(c.args[0]), 0);
      EXPECT_EQ(peek_s16(c.args[0] + 4), 0);
      return c.args[1];
    });
    answer_import("MulMatrix", [](const port_test::import_call& c) { return c.args[0]; });
    map_check(0);
    stats(6, 0);
    poke32(kSkeletonPointer, kSkeleton);
    poke8(kFrameLimit, 5);
    // The arm point and the bit's point: the far point is (20, 45, 15).
    put_svector(kPlayer + 960, 10, 20, 30);
    put_svector(kPlayer + 968, 12, 25, 27);
    poke8(kPlayer + 368, 4);
    poke8(kPlayer + 372, 0x10);
    poke8(kPlayer + 256, 3);
    poke16(kEnergy, 5);
    // The arm's matrix (+552) and the bit's (+584), patterned, so that the
    // copy and every store of the spin show.
    fill_pattern(kPlayer + 552, 64);
    // The player's bit matrix (+584: rotation and translation) and weapon
    // point (+968), which the spin writes every drilling frame; each
    // drilling case states them (expect_spin).
    also_writes(kPlayer + 584, 32);
    also_writes(kPlayer + 968, 6);
  }
  // What the spin writes in the player work: the bit's matrix (+584), the
  // arm's rotation as it is now (+552..+571, the product's stand-in keeps
  // it) at the weapon point, and the weapon point (+968): the arm point
  // (10, 20, 30) plus the offset the arm turns to (100, -50, 7).
  void expect_spin() {
    std::vector<field_value> m;
    for (uint32_t i = 0; i < 20; ++i) m.push_back({i, 1, peek8(kPlayer + 552 + i)});
    m.push_back({20, 4, 110});
    m.push_back({24, 4, uint32_t(-30)});
    m.push_back({28, 4, 37});
    expect_effect(kPlayer + 584, 32, m);
    expect_effect(kPlayer + 968, 6, {{0, 2, 110}, {2, 2, 0xFFE2}, {4, 2, 37}});
  }
  // A drill in its drilling state, spawned at the weapon point: the hit
  // record as the last frame's attack left it, cleared (a touch is seeded
  // by its case).
  void drilling(uint32_t spin) {
    spawned(kShot, 12, 25, 27, 0);
    poke8(kShot + 8, 1);
    poke8(kShot + 11, spin);
    fill(kShot + 196, 8, 0);
  }
  std::vector<std::array<uint32_t, 2>> applied;
  std::vector<int32_t> spins;
};

// The attack's calls: stat 0 of weapon 4, the owner, then the segment of
// size 20 at the weapon point and 8 at the far point, in group 0x4000.
std::vector<port_test::expected_call> attack_calls() {
  constexpr uint32_t kShot = 0x800BFB20;  // the fixture's shot work
  return {{"func_800375D4", {kPlayer, 4}},
          {"func_80036294", {0}},
          {"func_8003430C", {kPlayer + 968, 20, any_word, 8, 512, 0x4000, 16, kShot + 196,
                             0x88000006, 0, 128}}};
}
// The calls of a step up to its checks: the owner, the hit and map check.
std::vector<port_test::expected_call> step_calls() {
  constexpr uint32_t kShot = 0x800BFB20;
  return {{"func_80036294", {0}}, {"func_80037694", {kShot, 128}}};
}
// A drilling frame's calls after the checks: the spin (the skeleton's part-4
// offset turned by the arm, the spin's matrix and the product), then the attack.
std::vector<port_test::expected_call> drilling_calls() {
  std::vector<port_test::expected_call> out = {
      {"ApplyMatrix", {any_word, kSkeleton + 32, any_word}},
      {"RotMatrix", {any_word, any_word}},
      {"MulMatrix", {any_word, any_word}}};
  for (const auto& a : attack_calls()) out.push_back(a);
  return out;
}
std::vector<port_test::expected_call> joined(std::vector<port_test::expected_call> a,
                                             const std::vector<port_test::expected_call>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(DrillTest, StartRegistersTheSegmentFromTheBitToTheFarPoint) {
  poke32(kLinkMask, 0x900000FF);
  // Spawned at the weapon point; the hit record holds what the slot's last
  // shot left there (the allocation does not clear it): a hit word and the
  // target flags 128 of its registrations, no link bits. The attack clears
  // it.
  spawned(kShot, 12, 25, 27, 0);
  poke32(kShot + 200, 128);
  poke8(kShot + 13, 3);
  poke8(kShot + 11, 9);
  expect_calls(joined({{"func_800354E0", {3}}},
                      joined(attack_calls(), {{"Sound_call2", {291, kShot + 20}}})));
  expect_effect(kShot, {{8, 1, 1}, {11, 1, 0}, {196, 4, 0}, {200, 4, 0}});
  call(kStart, kShot);
  EXPECT_EQ(peek32(kLinkMask), 0x800000FFu);
  EXPECT_EQ(peek8(kShot + 11), 0u);
  EXPECT_EQ(peek8(kShot + 8), 1u);
  EXPECT_EQ(peek8(kShot), 1u) << "no display bits: the bit is the player's model";
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{291});
  ASSERT_EQ(peek32(kHitCount), 2u);
  expect_svector(kHitList, 12, 25, 27);
  EXPECT_EQ(peek16(kHitList + 6), 0x4205u);
  expect_svector(kHitList + 12, 20, 45, 15);
  EXPECT_EQ(peek16(kHitList + 18), 0x4202u);
  EXPECT_EQ(peek32(kHitWords), 0x88000006u);
  EXPECT_EQ(words(kShot + 196, 2), (std::vector<uint32_t>{0, 0}));
}

// One frame of each kind: the energy (0x7FFF never spent), the fire
// request, the frame limit (the arm's byte may equal it) and the weapon in
// use, whose change frees the drill without the stop sound.
TEST_F(DrillTest, EachFrameChecksEnergyFireFrameAndWeapon) {
  struct frame_case {
    const char* what;
    uint32_t energy, fire, in_use, frame;
    bool drills;
    uint32_t energy_after;
    std::vector<uint32_t> sounds;
  };
  const frame_case cases[] = {
      {"drills", 5, 0x10, 4, 3, true, 4, {}},
      {"last unit", 1, 0x10, 4, 3, true, 0, {}},
      {"energy out", 0, 0x10, 4, 3, false, 0, {292}},
      {"unlimited", 0x7FFF, 0x10, 4, 3, true, 0x7FFF, {}},
      {"fire released", 5, 0, 4, 3, false, 4, {292}},
      {"at the frame limit", 5, 0x10, 4, 5, true, 4, {}},
      {"past the frame limit", 5, 0x10, 4, 6, false, 4, {292}},
      {"put away", 5, 0x10, 2, 3, false, 5, {}},
  };
  for (const frame_case& c : cases) {
    SCOPED_TRACE(c.what);
    poke16(kEnergy, c.energy);
    poke8(kPlayer + 372, c.fire);
    poke8(kPlayer + 368, c.in_use);
    poke8(kPlayer + 256, c.frame);
    put_svector(kPlayer + 968, 12, 25, 27);  // a drilling frame moves it
    poke32(kHitCount, 0);
    poke32(kShotPending, 0);
    empty_sound_queue();
    drilling(0);
    expect_effect(kEnergy, 2, {{0, 2, c.energy_after}});
    std::vector<port_test::expected_call> calls = step_calls();
    if (c.drills) {
      calls = joined(calls, drilling_calls());
      expect_spin();
      expect_effect(kShot, {{11, 1, 255}, {20, 2, 20}, {22, 2, 45}, {24, 2, 15}});
    } else {
      if (!c.sounds.empty()) calls.push_back({"Sound_call", {292, any_word}});
      calls.push_back({"func_80031930", {kShot}});
      expect_effect(kShot, {{0, 1, 0}, {20, 2, 20}, {22, 2, 45}, {24, 2, 15}});
    }
    expect_calls(calls);
    call(kStep, kShot);
    EXPECT_EQ(peek8(kShot) == 0, !c.drills);
    EXPECT_EQ(peek32(kShotPending), c.drills ? 0u : kSlot0Bit);
    EXPECT_EQ(peek32(kHitCount), c.drills ? 2u : 0u);
    EXPECT_EQ(queued_sound_ids(), c.sounds);
    expect_svector(kShot + 20, 20, 45, 15);
  }
}

// Energy 1: one drilling frame, then the stop in the next.
TEST_F(DrillTest, EnergyOneDrillsOneFrameThenStops) {
  poke16(kEnergy, 1);
  drilling(0);
  expect_effect(kEnergy, 2, {{0, 2, 0}});
  expect_calls(joined(step_calls(), drilling_calls()));
  expect_effect(kShot, {{11, 1, 255}, {20, 2, 20}, {22, 2, 45}, {24, 2, 15}});
  expect_spin();
  call(kStep, kShot);
  EXPECT_EQ(peek8(kShot), 1u);
  expect_effect(kEnergy, 2, {{0, 2, 0}});
  expect_calls(joined(step_calls(), {{"Sound_call", {292, any_word}}, {"func_80031930", {kShot}}}));
  // The far point of the weapon point the spin moved to (110, -30, 37).
  expect_effect(kShot, {{0, 1, 0}, {20, 2, 510}, {22, 2, 0xFF1A}, {24, 2, 65}});
  call(kStep, kShot);
  EXPECT_EQ(peek8(kShot), 0u);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{292});
}

// From +11 = 0 the bit turns 0, 3584, 3072, ...: the counter wraps to 255.
// From the second frame on the far point is that of the weapon point the
// spin moved to (110, -30, 37).
TEST_F(DrillTest, TheBitTurnsBackAnEighthEachFrame) {
  poke16(kEnergy, 0x7FFF);
  drilling(0);
  for (uint32_t frame = 0; frame < 4; ++frame) {
    expect_calls(joined(step_calls(), drilling_calls()));
    if (frame == 0)
      expect_effect(kShot, {{11, 1, 255}, {20, 2, 20}, {22, 2, 45}, {24, 2, 15}});
    else
      expect_effect(kShot, {{11, 1, 255 - frame}, {20, 2, 510}, {22, 2, 0xFF1A}, {24, 2, 65}});
    expect_spin();
    call(kStep, kShot);
  }
  EXPECT_EQ(spins, (std::vector<int32_t>{0, 3584, 3072, 2560}));
  EXPECT_EQ(peek8(kShot + 11), 252u);
}

// A touch sounds 293 and does not stop the drill; the hit record is
// cleared after each registration, so the next frame hits again.
TEST_F(DrillTest, ATouchSoundsAndTheRecordIsClearedEveryFrame) {
  poke16(kEnergy, 0x7FFF);
  drilling(0);
  for (uint32_t frame = 0; frame < 2; ++frame) {
    put_words(kShot + 196, {0x40000003, 0x80000000});
    map_check(0x7FFF);
    poke32(kHitCount, 0);
    empty_sound_queue();
    expect_calls(joined(joined(step_calls(), {{"Sound_call", {293, any_word}}}), drilling_calls()));
    const uint32_t x = frame == 0 ? 20 : 510, y = frame == 0 ? 45 : 0xFF1A,
                   z = frame == 0 ? 15 : 65;
    expect_effect(kShot, {{11, 1, 255 - frame}, {20, 2, x}, {22, 2, y}, {24, 2, z},
                          {196, 4, 0}, {200, 4, 0}});
    expect_spin();
    call(kStep, kShot);
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{293});
    EXPECT_EQ(peek8(kShot), 1u);
    EXPECT_EQ(peek32(kHitCount), 2u);
    EXPECT_EQ(words(kShot + 196, 2), (std::vector<uint32_t>{0, 0}));
  }
  for (const port_test::import_call& c : calls_of("func_80037694"))
    EXPECT_EQ(c.args[1], 128u) << "breakable cells take 128";
}

// The bit's matrix: the arm's turned by the spin, at the arm point plus the
// skeleton's offset turned by the arm; the weapon point follows.
TEST_F(DrillTest, TheSpinPlacesTheBitsMatrixAndTheWeaponPoint) {
  for (uint32_t i = 0; i < 8; ++i) poke32(kPlayer + 552 + 4 * i, 0x01010101 * (i + 1));
  fill_pattern(kPlayer + 584, 32);
  put_svector(0x80012000, 0, 1024, 0);
  expect_calls({{"ApplyMatrix", {any_word, kSkeleton + 32, any_word}},
                {"RotMatrix", {0x80012000, any_word}},
                {"MulMatrix", {any_word, any_word}}});
  expect_spin();
  call(kSpin, kPlayer, 0x80012000);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0][1], kSkeleton + 32) << "part 4's offset";
  EXPECT_EQ(spins, std::vector<int32_t>{1024});
  expect_svector(kPlayer + 968, 110, -30, 37);
  EXPECT_EQ(bytes(kPlayer + 584, 20), bytes(kPlayer + 552, 20)) << "the rotation (MulMatrix kept it)";
  EXPECT_EQ(words(kPlayer + 604, 3), (std::vector<uint32_t>{110, uint32_t(-30), 37}));
  EXPECT_EQ(words(kPlayer + 552, 8)[7], 0x08080808u) << "the arm's matrix is left alone";
}

TEST_F(DrillTest, TheMainEntryRunsTheStatesAndTheEmptyRoutineNothing) {
  poke32(kStateTable, kStart);
  poke32(kStateTable + 4, kStep);
  spawned(kShot, 12, 25, 27, 0);
  effects_not_stated(
      "the hit list and sound queue the states fill, and the spin's stores, are stated by "
      "StartRegistersTheSegmentFromTheBitToTheFarPoint and EachFrameChecksEnergyFireFrameAndWeapon; "
      "this case follows the state table");
  expect_calls({{kStart, {kShot}}});
  expect_effect(kShot, {{8, 1, 1}, {11, 1, 0}, {196, 4, 0}, {200, 4, 0}});
  call(kMainEntry, kShot);
  expect_calls({{kStep, {kShot}}});
  expect_effect(kShot, {{11, 1, 255}, {20, 2, 20}, {22, 2, 45}, {24, 2, 15}});
  call(kMainEntry, kShot);
  EXPECT_EQ(peek8(kShot + 11), 255u);
  EXPECT_TRUE(calls_of("func_80051BAC").empty());
  expect_empty_routine(kEmpty);
}

}  // namespace

}  // namespace drill_test
