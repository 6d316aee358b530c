// The lake's boat set in q5_st0b: the key steps (the heading the shorter
// way), a held record, links and the jump list, warps that carry the
// player, the switch to the second route, hull damage from the larger hit
// with its floor, half-gauge smoke and lock, the floater's departure on
// the event's frames, and the bobbing step.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace boat_set_test {

constexpr uint32_t kClassMain = 0x80111934;
constexpr uint32_t kDepart = 0x80111BB4;
constexpr uint32_t kCarrierMove = 0x80112004;
constexpr uint32_t kKeySetup = 0x801123C0;
constexpr uint32_t kTargets = 0x8011250C;
constexpr uint32_t kBobStep = 0x80112C18;
constexpr uint32_t kGaugeLock = 0x80117DFC;
constexpr uint32_t kMains = 0x8011BB84;
constexpr uint32_t kJumps = 0x8011BB48;
constexpr uint32_t kSwitchPoint = 0x8011BBB8;

constexpr uint32_t kWork = 0x801E8000;
constexpr uint32_t kExt = kWork + 204;
constexpr uint32_t kRoute = 0x801E9000;
constexpr uint32_t kRows = 0x801EA000;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kWave = 0x800BBCF8;
constexpr uint32_t kEventFrame = 0x800C4C58;
constexpr uint32_t kHp = 0x800C1B6C, kHpMax = 0x800C1B6E, kLock = 0x800C1C84;

class BoatSetTest : public port_test::StageLibraryTest {
 protected:
  BoatSetTest() : StageLibraryTest({&q5_st0b::kModule}) {
    load(&q5_st0b::kModule);
    // The horizontal distance of two points (the square root of dx² + dz²,
    // rounded down).
    answer_import("func_80030374", [this](const port_test::import_call& c) {
      const int64_t dx = peek_s16(c.args[0]) - peek_s16(c.args[1]);
      const int64_t dz = peek_s16(c.args[0] + 4) - peek_s16(c.args[1] + 4);
      uint32_t r = uint32_t(std::sqrt(double(dx * dx + dz * dz)));
      while (uint64_t(r) * r > uint64_t(dx * dx + dz * dz)) --r;
      while (uint64_t(r + 1) * (r + 1) <= uint64_t(dx * dx + dz * dz)) ++r;
      return r;
    });
    for (const char* quiet : {"func_8002FEA4", "Swing_Camera2", "func_800341BC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // The work as its pool hands it out over what the slot held (the
    // pattern), alive, placed at (1200, -300, -800) facing 0, both forms of
    // its place; still (the floater's set-up clears the speed +68..+71 and
    // the second component +72, the carrier's the second component), its
    // hit words clear (the carrier's set-up clears +188..+203); the smoke's
    // rows work is patterned too.
    fill_pattern(kWork, 268);
    as_allocated(kWork, true);
    poke8(kWork, 1);
    put_svector(kWork + 20, 1200, -300, -800);
    put_words(kWork + 28, {1200u << 16, uint32_t(-300) << 16, uint32_t(-800) << 16});
    poke16(kWork + 86, 0);
    poke32(kWork + 68, 0);
    poke16(kWork + 72, 0);
    fill(kWork + 188, 16, 0);
    fill_pattern(kRows, 16);
    // The second route's switch point far from the carrier.
    put_svector(kSwitchPoint, 3000, 0, -4000);
    declare_work(kWork, 268);  // the carrier, a 268-byte work seeded off the pools
    // The carrier's hull gauge and its lock, the smoke byte of the rows its
    // extension names, and the player it carries on a warp (the 16.16
    // position and the previous one).
    also_writes(kHp, 2);
    also_writes(kLock, 2);
    also_writes(kRows + 12, 1);
    writes_player_place();
    also_writes(kPlayer + 52, 12);
  }
  // A key record at `at`.
  void key(uint32_t at, uint32_t kind, uint32_t a, uint32_t b, uint32_t heading, uint32_t frames,
           int32_t link) {
    put_words(at, {kind | a << 16, b | heading << 16, frames | uint32_t(uint16_t(link)) << 16});
  }
  // The carrier at speed 256 and second component 6 (as a record before
  // left it), heading 0, each with its accumulator, on record `at`, due to
  // load it this frame.
  void carrier(uint32_t at) {
    poke16(kWork + 68, 256);
    poke32(kExt + 16, 256u << 16);
    poke16(kWork + 72, 6);
    poke32(kExt + 20, 6u << 16);
    poke16(kWork + 86, 0);
    poke32(kExt + 32, 0);
    poke32(kExt + 44, at);
    poke16(kExt + 4, 0);
  }
  // Frames of the carrier, each with its move at the speed and second
  // component it reached, the switch test (far away) and its whole effect;
  // the halfword at `offset` after each.
  std::vector<uint32_t> frames(const std::vector<std::vector<field_value>>& effects,
                               uint32_t offset) {
    std::vector<uint32_t> out;
    for (const std::vector<field_value>& effect : effects) {
      uint32_t speed = peek16(kWork + 68), drift = peek16(kWork + 72);
      for (const field_value& f : effect) {
        if (f.offset == 68) speed = f.value;
        if (f.offset == 72) drift = f.value;
      }
      expect_calls({{"func_8002FEA4", {kWork, speed, 0u, drift}},
                    {"func_80030374", {kWork + 20, kSwitchPoint}}});
      expect_effect(kWork, effect);
      call(kCarrierMove, kWork, kExt);
      out.push_back(peek16(kWork + offset));
    }
    return out;
  }
};

// The steps spread each change over the duration; the heading goes the
// shorter way round (a difference of 2049 turns by -2047); the subtraction
// of halfwords is unsigned and the division signed (the second component
// from 4 to 0xFFF0: 0xFFEC shifted up is -20.0).
TEST_F(BoatSetTest, KeyStepsTakeTheShorterTurn) {
  struct step_case {
    uint32_t heading, target, frames;
    int32_t step;
  };
  const step_case cases[] = {
      {0, 2048, 1, 2048 << 16}, {0, 2049, 1, -2047 * 65536}, {4000, 100, 4, 196 * 16384}};
  for (const step_case& s : cases) {
    SCOPED_TRACE(s.target);
    poke16(kWork + 68, 256);
    poke16(kWork + 72, 4);
    poke16(kWork + 86, s.heading);
    key(kRoute, 0, 300, 0xFFF0, s.target, s.frames, -5);
    poke32(kExt + 44, kRoute);
    // The block (the carrier's extension at +204): the record's frames,
    // speeds, heading and link, and the three steps.
    expect_effect(kWork, {{204 + 4, 2, s.frames},
                          {204 + 6, 2, 300},
                          {204 + 8, 2, 0xFFF0},
                          {204 + 10, 2, s.target},
                          {204 + 12, 2, 0xFFFB},
                          {204 + 24, 4, uint32_t(44 * 65536 / s.frames)},
                          {204 + 28, 4, uint32_t(-20 * 65536 / int32_t(s.frames))},
                          {204 + 36, 4, uint32_t(s.step)}});
    call(kKeySetup, kWork, kExt);
    EXPECT_EQ(peek_s32(kExt + 36), s.step);
    EXPECT_EQ(peek_s32(kExt + 24), int32_t(44 * 65536 / s.frames));
    EXPECT_EQ(peek_s32(kExt + 28), int32_t(-20 * 65536 / int32_t(s.frames)));
    EXPECT_EQ(peek16(kExt + 4), s.frames);
    EXPECT_EQ(peek16(kExt + 6), 300u);
    EXPECT_EQ(peek16(kExt + 8), 0xFFF0u);
    EXPECT_EQ(peek16(kExt + 10), s.target);
    EXPECT_EQ(peek_s16(kExt + 12), -5);
  }
}

// A record is reached over its duration; with a link of -1 it is read
// again with the accumulators at the targets, so speed and heading hold.
TEST_F(BoatSetTest, AHeldRecordKeepsSpeedAndHeading) {
  key(kRoute, 0, 300, 0, 100, 2, -1);
  // The record loaded with its steps (44, -6 and 100 over 2 frames), taken
  // at once; reached on the second frame; on the third it is loaded again
  // with steps of 0, and so on.
  const std::vector<std::vector<field_value>> held = {
      {{204 + 4, 2, 2}, {204 + 6, 2, 300}, {204 + 8, 2, 0}, {204 + 10, 2, 100},
       {204 + 12, 2, 0xFFFF}, {204 + 16, 4, 278u << 16}, {204 + 20, 4, 3u << 16},
       {204 + 24, 4, 22u << 16}, {204 + 28, 4, uint32_t(-3 * 65536)}, {204 + 32, 4, 50u << 16},
       {204 + 36, 4, 50u << 16}, {68, 2, 278}, {72, 2, 3}, {86, 2, 50}},
      {{204 + 4, 2, 1}, {204 + 16, 4, 300u << 16}, {204 + 20, 4, 0}, {204 + 32, 4, 100u << 16},
       {68, 2, 300}, {72, 2, 0}, {86, 2, 100}},
      {{204 + 4, 2, 2}, {204 + 24, 4, 0}, {204 + 28, 4, 0}, {204 + 36, 4, 0}},
      {{204 + 4, 2, 1}},
      {{204 + 4, 2, 2}}};
  carrier(kRoute);
  EXPECT_EQ(frames(held, 68), (std::vector<uint32_t>{278, 300, 300, 300, 300}));
  carrier(kRoute);
  poke32(kExt + 32, 0);
  poke16(kWork + 86, 0);
  EXPECT_EQ(frames(held, 86), (std::vector<uint32_t>{50, 100, 100, 100, 100}));
  EXPECT_EQ(peek32(kExt + 44), kRoute);
  const auto moves = calls_of("func_8002FEA4");
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().args[1], 300u);
}

// A link of 0 or more goes to the next record; another negative link to
// record (link & 0x7F) of the jump list.
TEST_F(BoatSetTest, LinksFollowTheRouteAndTheJumpList) {
  key(kRoute, 0, 256, 0, 0, 1, 0);
  key(kRoute + 12, 0, 256, 0, 0, 1, int32_t(int16_t(0x8002)));
  key(kJumps + 24, 0, 500, 0, 0, 5, 0);
  carrier(kRoute);
  // Each frame moves and tests the switch point (far away).
  auto moves = [&](uint32_t speed) {
    expect_calls({{"func_8002FEA4", {kWork, speed, 0u, 0u}}, {"func_80030374", {kWork + 20, kSwitchPoint}}});
  };
  // The first record loaded: 1 frame at 256, the second component's 6 to 0
  // in that frame (the move sees 0).
  moves(256);
  expect_effect(kWork, {{204 + 4, 2, 1},
                        {204 + 6, 2, 256},
                        {204 + 8, 2, 0},
                        {204 + 10, 2, 0},
                        {204 + 12, 2, 0},
                        {204 + 20, 4, 0},
                        {204 + 24, 4, 0},
                        {204 + 28, 4, uint32_t(-6 * 65536)},
                        {204 + 36, 4, 0},
                        {72, 2, 0}});
  call(kCarrierMove, kWork, kExt);
  EXPECT_EQ(peek32(kExt + 44), kRoute);
  // Its end: link 0, the next record (1 frame, link 0x8002), its steps 0.
  moves(256);
  expect_effect(kWork,
                {{204 + 4, 2, 1}, {204 + 12, 2, 0x8002}, {204 + 28, 4, 0}, {204 + 44, 4, kRoute + 12}});
  call(kCarrierMove, kWork, kExt);
  EXPECT_EQ(peek32(kExt + 44), kRoute + 12);
  // Its end: record 2 of the jump list, 5 frames to 500; the speed's step
  // (244 << 16) / 5 taken at once.
  moves(304);
  expect_effect(kWork, {{204 + 4, 2, 5},
                        {204 + 6, 2, 500},
                        {204 + 12, 2, 0},
                        {204 + 16, 4, (256u << 16) + 0x30CCCC},
                        {204 + 24, 4, 0x30CCCC},
                        {204 + 44, 4, kJumps + 24},
                        {68, 2, 304}});
  call(kCarrierMove, kWork, kExt);
  EXPECT_EQ(peek32(kExt + 44), kJumps + 24);
  EXPECT_EQ(peek16(kExt + 4), 5u);
}

// A warp moves the carrier and the player by the same x and z in the same
// frame (16.16 and halfword positions, current and previous); y stays.
TEST_F(BoatSetTest, AWarpCarriesThePlayerAlong) {
  key(kRoute, 1, 1000, uint32_t(uint16_t(-500)), 0, 0, 0);
  key(kRoute + 12, 0, 256, 0, 0, 4, 0);
  carrier(kRoute);
  put_words(kWork + 28, {200u << 16, 7u << 16, 300u << 16});
  put_words(kWork + 52, {190u << 16, 7u << 16, 290u << 16});
  poke16(kWork + 20, 200);
  poke16(kWork + 24, 300);
  put_words(kPlayer + 28, {5000u << 16, 40u << 16, 7000u << 16});
  put_words(kPlayer + 52, {4990u << 16, 40u << 16, 6990u << 16});
  // The warp by (800, -800): the 16.16 places, then the halfword places from
  // them, the carrier's and the player's; the next record loaded (4 frames
  // at 256, the second component from 6 to 0); the move (its first step,
  // 4.5) and the switch test.
  expect_calls({{"func_80030150", {kWork + 28, kWork + 20}},
                {"func_80030150", {kWork + 52, kWork + 44}},
                {"func_80030150", {kPlayer + 28, kPlayer + 20}},
                {"func_80030150", {kPlayer + 52, kPlayer + 44}},
                {"func_8002FEA4", {kWork, 256u, 0u, 4u}},
                {"func_80030374", {kWork + 20, kSwitchPoint}}});
  // The player moved by the same 800 and -800: its 16.16 places and the
  // halfword places from them, y kept.
  expect_effect(kPlayer + 20, 6, {{0, 2, 5800}, {2, 2, 40}, {4, 2, 6200}});
  expect_effect(kPlayer + 28, 12, {{0, 4, 5800u << 16}, {4, 4, 40u << 16}, {8, 4, 6200u << 16}});
  expect_effect(kPlayer + 44, 6, {{0, 2, 5790}, {2, 2, 40}, {4, 2, 6190}});
  expect_effect(kPlayer + 52, 12, {{0, 4, 5790u << 16}, {4, 4, 40u << 16}, {8, 4, 6190u << 16}});
  expect_effect(kWork, {{20, 2, 1000},
                        {22, 2, 7},
                        {24, 2, uint32_t(uint16_t(-500))},
                        {28, 4, 1000u << 16},
                        {36, 4, uint32_t(-500) << 16},
                        {44, 2, 990},
                        {46, 2, 7},
                        {48, 2, uint32_t(uint16_t(-510))},
                        {52, 4, 990u << 16},
                        {60, 4, uint32_t(-510) << 16},
                        {72, 2, 4},
                        {204 + 4, 2, 4},
                        {204 + 6, 2, 256},
                        {204 + 8, 2, 0},
                        {204 + 10, 2, 0},
                        {204 + 12, 2, 0},
                        {204 + 20, 4, uint32_t(6 * 65536 - 6 * 65536 / 4)},
                        {204 + 24, 4, 0},
                        {204 + 28, 4, uint32_t(-6 * 65536 / 4)},
                        {204 + 36, 4, 0},
                        {204 + 44, 4, kRoute + 12}});
  call(kCarrierMove, kWork, kExt);
  EXPECT_EQ(words(kWork + 28, 3), (std::vector<uint32_t>{1000u << 16, 7u << 16, uint32_t(-500) << 16}));
  EXPECT_EQ(words(kWork + 52, 3), (std::vector<uint32_t>{990u << 16, 7u << 16, uint32_t(-510) << 16}));
  EXPECT_EQ(peek_s16(kWork + 20), 1000);
  EXPECT_EQ(peek_s16(kWork + 24), -500);
  EXPECT_EQ(words(kPlayer + 28, 3), (std::vector<uint32_t>{5800u << 16, 40u << 16, 6200u << 16}));
  EXPECT_EQ(words(kPlayer + 52, 3), (std::vector<uint32_t>{5790u << 16, 40u << 16, 6190u << 16}));
  EXPECT_EQ(peek_s16(kPlayer + 20), 5800);
  EXPECT_EQ(peek_s16(kPlayer + 22), 40);
  EXPECT_EQ(peek_s16(kPlayer + 24), 6200);
  EXPECT_EQ(peek32(kExt + 44), kRoute + 12) << "then the record after it";
  EXPECT_EQ(peek16(kExt + 4), 4u);
}

// Within 64 of the switch point the carrier takes the second route, once;
// a warp record there only sets the frames left.
TEST_F(BoatSetTest, TheSecondRouteStartsNearTheSwitchPoint) {
  key(kRoute, 0, 256, 0, 0, 50, -1);
  key(kJumps, 2, 1, 2, 3, 9, 0);
  carrier(kRoute);
  put_svector(kWork + 20, 100, 0, -200);
  put_svector(kSwitchPoint, 100, 0, -136);  // 64 away
  // The record loaded (50 frames, speed 256, link -1; the second component
  // from 6 to 0 by a truncated step), the move at the second component 5,
  // the test.
  const int32_t drift_step = -6 * 65536 / 50;
  const auto drift_after = [&](int32_t frames) { return uint32_t(6 * 65536 + frames * drift_step); };
  expect_calls({{"func_8002FEA4", {kWork, 256u, 0u, 5u}}, {"func_80030374", {kWork + 20, kSwitchPoint}}});
  expect_effect(kWork, {{204 + 4, 2, 50},
                        {204 + 6, 2, 256},
                        {204 + 8, 2, 0},
                        {204 + 10, 2, 0},
                        {204 + 12, 2, 0xFFFF},
                        {204 + 20, 4, drift_after(1)},
                        {204 + 24, 4, 0},
                        {204 + 28, 4, uint32_t(drift_step)},
                        {204 + 36, 4, 0},
                        {72, 2, 5}});
  call(kCarrierMove, kWork, kExt);
  EXPECT_EQ(peek32(kExt + 44), kRoute);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  put_svector(kSwitchPoint, 163, 0, -200);  // 63 away
  // The second route: its first record a warp, only its frames taken;
  // behaviour 1.
  expect_calls({{"func_8002FEA4", {kWork, 256u, 0u, 5u}}, {"func_80030374", {kWork + 20, kSwitchPoint}}});
  expect_effect(kWork, {{204 + 4, 2, 9}, {204 + 20, 4, drift_after(2)}, {204 + 44, 4, kJumps}, {9, 1, 1}});
  call(kCarrierMove, kWork, kExt);
  EXPECT_EQ(peek32(kExt + 44), kJumps);
  EXPECT_EQ(peek16(kExt + 4), 9u);
  EXPECT_EQ(peek16(kExt + 6), 256u) << "the targets stay";
  EXPECT_EQ(peek8(kWork + 9), 1u);
  const size_t tests = calls_of("func_80030374").size();
  expect_calls({{"func_8002FEA4", {kWork, 256u, 0u, 5u}}});
  expect_effect(kWork, {{204 + 4, 2, 8}, {204 + 20, 4, drift_after(3)}});
  call(kCarrierMove, kWork, kExt);
  EXPECT_EQ(calls_of("func_80030374").size(), tests) << "only while behaviour 0";
}

// A second route that starts with a move record is loaded as a record
// is: its frames, targets and link, and the steps from the carrier's
// present speed, drift and heading over its duration; behaviour 1.
TEST_F(BoatSetTest, TheSecondRouteLoadsAFirstMoveRecord) {
  key(kJumps, 0, 400, 0xFFF0, 1024, 8, 3);
  carrier(kRoute);
  poke16(kExt + 4, 20);  // mid-record: nothing loaded before the switch
  put_words(kExt + 6, {0x22221111, 0x00054444});
  // Holding its speed, second component and heading (steps 0).
  put_words(kExt + 24, {0, 0});
  poke32(kExt + 36, 0);
  put_svector(kWork + 20, 100, 0, -200);
  put_svector(kSwitchPoint, 163, 0, -200);  // 63 away
  // The steps from speed 256, second component 6 (0xFFEA shifted up is
  // -22.0) and heading 0.
  expect_calls({{"func_8002FEA4", {kWork, 256u, 0u, 6u}}, {"func_80030374", {kWork + 20, kSwitchPoint}}});
  expect_effect(kWork, {{204 + 4, 2, 8},
                        {204 + 6, 2, 400},
                        {204 + 8, 2, 0xFFF0},
                        {204 + 10, 2, 1024},
                        {204 + 12, 2, 3},
                        {204 + 24, 4, 144 * 65536 / 8},
                        {204 + 28, 4, uint32_t(-22 * 65536 / 8)},
                        {204 + 36, 4, 1024 * 65536 / 8},
                        {204 + 44, 4, kJumps},
                        {9, 1, 1}});
  call(kCarrierMove, kWork, kExt);
  EXPECT_EQ(peek32(kExt + 44), kJumps);
  EXPECT_EQ(peek16(kExt + 4), 8u);
  EXPECT_EQ(peek8(kWork + 9), 1u);
}

// Damage is the larger of the two hits (counted only with a kind bit of
// 0x1C000000); the gauge stops at 0; at half or below the effect's row 0
// is switched on; the lock stops everything.
TEST_F(BoatSetTest, HullDamageTakesTheLargerHit) {
  struct hit_case {
    uint32_t large, small, lock;
    int32_t gauge, after;
    bool swing, smoke;
    uint32_t rows;
  };
  const hit_case cases[] = {
      {0x04000032, 0x08000046, 0, 100, 30, true, true, kRows},
      {0x10000046, 0x00000099, 0, 100, 30, true, true, kRows},
      {0x00000099, 0, 0, 100, 100, false, false, kRows},
      {0x0400000A, 0, 0, 100, 90, true, false, kRows},
      {0x0400000A, 0, 0, 60, 50, true, true, kRows},
      {0x0400000A, 0, 0, 61, 51, true, false, kRows},
      {0x08000046, 0, 0, 20, 0, true, true, kRows},
      {0x08000046, 0, 0xFFFF, 100, 100, false, false, kRows},
      {0x08000046, 0, 0, 100, 30, true, false, 0},
  };
  for (const hit_case& h : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << h.large << " " << h.small << " " << h.gauge);
    import_calls.clear();
    key(kRoute, 0, 256, 6, 0, 50, -1);
    carrier(kRoute);
    poke16(kExt + 4, 20);
    put_words(kExt + 24, {0, 0});  // the record's speed, second component
    poke32(kExt + 36, 0);          // and heading reached: steps 0
    poke8(kWork + 9, 1);
    poke32(kWork + 188, h.large);
    poke32(kWork + 196, h.small);
    poke16(kLock, h.lock);
    poke16(kHp, uint32_t(h.gauge));
    poke16(kHpMax, 100);
    poke32(kExt + 40, h.rows);
    poke8(kRows + 12, 0x80);
    // Mid-record (20 frames left) at speed 256 and second component 6, past
    // the switch (behaviour 1): the countdown and the move, then the hit.
    std::vector<port_test::expected_call> calls = {{"func_8002FEA4", {kWork, 256u, 0u, 6u}}};
    if (h.swing) calls.push_back({"Swing_Camera2", {30u, 1024u, 10240u, kWork + 20}});
    expect_calls(calls);
    expect_effect(kWork, {{204 + 4, 2, 19}});
    // The gauge less the damage, and the smoke switched on at half or below.
    expect_effect(kHp, 2, {{0, 2, uint32_t(h.after)}});
    expect_effect(kRows + 12, 1, {{0, 1, h.smoke ? 0x81u : 0x80u}});
    call(kCarrierMove, kWork, kExt);
    EXPECT_EQ(peek_s16(kHp), h.after);
    const auto swings = calls_of("Swing_Camera2");
    ASSERT_EQ(swings.size(), h.swing ? 1u : 0u);
    if (h.swing) {
      EXPECT_EQ(swings[0].args[0], 30u);
      EXPECT_EQ(swings[0].args[1], 1024u);
      EXPECT_EQ(swings[0].args[2], 10240u);
      EXPECT_EQ(swings[0].args[3], kWork + 20);
    }
    EXPECT_EQ(peek8(kRows + 12), h.smoke ? 0x81u : 0x80u);
  }
}

// The test reports the gauge above 0 and locks it.
TEST_F(BoatSetTest, TheGaugeTestLocksALiveHull) {
  struct lock_case {
    int32_t gauge;
    uint32_t result, lock;
  };
  const lock_case cases[] = {{0, 0, 0}, {-3, 0, 0}, {5, 1, 0xFFFF}};
  for (const lock_case& l : cases) {
    SCOPED_TRACE(l.gauge);
    poke16(kLock, 0);
    poke16(kHp, uint32_t(l.gauge));
    expect_effect(kLock, 2, {{0, 2, l.lock}});
    EXPECT_EQ(call(kGaugeLock), l.result);
    EXPECT_EQ(peek16(kLock), l.lock);
  }
}

// The floater bobs on the wave until signalled; then it settles at its
// base, speeds up by 8 while below 400, turns 8 a frame while the event's frame is
// 20..119 and sails on from frame 120, speeding up by 16 while below 768.
TEST_F(BoatSetTest, TheFloaterDepartsOnTheEventFrames) {
  poke16(kWave + 2 * 3, 4096);
  poke16(kExt, 67);
  poke16(kExt + 2, uint32_t(-300));
  // Every frame ends with the move at the speed and the halfword position
  // taken from the 16.16 one.
  auto sails = [&](uint32_t speed) {
    expect_calls({{"func_8002FEA4", {kWork, speed, 0u, 0u}}, {"func_80030150", {kWork + 28, kWork + 20}}});
  };
  sails(0);
  expect_effect(kWork, {{22, 2, uint32_t(uint16_t(-295))}, {32, 4, uint32_t(-295) << 16}, {204, 2, 68}});
  call(kDepart, kWork, kExt);
  EXPECT_EQ(peek_s16(kWork + 22), -295) << "base + wave[67 & 63] x 5 >> 12";
  EXPECT_EQ(peek32(kWork + 32), uint32_t(-295) << 16);
  EXPECT_EQ(peek16(kExt), 68u);

  poke8(kWork + 9, 1);
  poke32(kEventFrame, 19);
  sails(8);
  expect_effect(kWork, {{12, 1, 1}, {22, 2, uint32_t(uint16_t(-300))}, {32, 4, uint32_t(-300) << 16},
                        {9, 1, 2}, {68, 2, 8}});
  call(kDepart, kWork, kExt);
  EXPECT_EQ(peek8(kWork + 12), 1u);
  EXPECT_EQ(peek_s16(kWork + 22), -300);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(peek16(kWork + 68), 8u) << "behaviour 2 ran in the same frame";
  EXPECT_EQ(peek16(kWork + 86), 0u);

  struct frame_case {
    uint32_t frame, speed, heading_after, step_after;
  };
  const frame_case cases[] = {{20, 396, 8, 2}, {119, 404, 16, 2}, {120, 404, 16, 3}};
  poke16(kWork + 68, 388);
  for (const frame_case& c : cases) {
    SCOPED_TRACE(c.frame);
    poke32(kEventFrame, c.frame);
    sails(c.speed);
    expect_effect(kWork, {{68, 2, c.speed}, {86, 2, c.heading_after}, {9, 1, c.step_after}});
    call(kDepart, kWork, kExt);
    EXPECT_EQ(peek16(kWork + 68), c.speed);
    EXPECT_EQ(peek16(kWork + 86), c.heading_after);
    EXPECT_EQ(peek8(kWork + 9), c.step_after);
  }
  poke16(kWork + 68, 760);
  sails(776);
  expect_effect(kWork, {{68, 2, 776}});
  call(kDepart, kWork, kExt);
  EXPECT_EQ(peek16(kWork + 68), 776u);
  sails(776);
  expect_effect(kWork, {});
  call(kDepart, kWork, kExt);
  EXPECT_EQ(peek16(kWork + 68), 776u);
  EXPECT_EQ(calls_of("func_8002FEA4").back().args[1], 776u);
}

// The bobbing step bobs while +12 is 0, else holds the base; the 16.16
// position follows the halfwords. The class routine runs the subtype's main.
TEST_F(BoatSetTest, TheBobStepAndTheClassRoutine) {
  poke16(kWave + 2 * 1, uint32_t(-4096));
  poke16(kWork + 20, 10);
  poke16(kWork + 24, 20);
  poke16(kExt, 1);
  poke16(kExt + 2, 100);
  expect_effect(kWork, {{22, 2, 95}, {28, 4, 10u << 16}, {32, 4, 95u << 16}, {36, 4, 20u << 16},
                        {204, 2, 2}});
  call(kBobStep, kWork, kExt);
  EXPECT_EQ(words(kWork + 28, 3), (std::vector<uint32_t>{10u << 16, 95u << 16, 20u << 16}));
  poke8(kWork + 12, 1);
  expect_effect(kWork, {{22, 2, 100}, {28, 4, 10u << 16}, {32, 4, 100u << 16}, {36, 4, 20u << 16}});
  call(kBobStep, kWork, kExt);
  EXPECT_EQ(peek32(kWork + 32), 100u << 16);
  EXPECT_EQ(peek16(kExt), 2u) << "no phase step while held";

  put_words(kMains, {0x801E0400, 0x801E0410, 0x801E0420});
  poke8(kWork + 3, 2);
  expect_calls({{0x801E0420u, {kWork, kExt}}});
  expect_effect(kWork, {});
  call(kClassMain, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x801E0420u);
  EXPECT_EQ(address_calls[0].args[1], kExt);
}

// ---- every copy's mains, floater set-up and target points ----------------

// The lake's copies and the harbour's (the whole run moved by -0xDBC0):
// the four mains with their state tables, the floater set-up (the harbour
// binds its model by the second call) and the target registration.
struct boat_copy {
  const char* name;
  const port::module_def* module;
  uint32_t model_main, target_main, bob_main, nodraw_main, floater_init, targets;
  uint32_t model_states, target_states, bob_states, nodraw_states;
  uint8_t stage;      // the stage byte while it runs
  const char* bind;   // the model bind the floater uses in that stage
};
void PrintTo(const boat_copy& c, std::ostream* os) { *os << c.name; }
const boat_copy kBoatCopies[] = {
    {"q5_st0b", &q5_st0b::kModule, 0x80111970, 0x80111D44, 0x80112608, 0x80112B00, 0x80111A9C,
     0x8011250C, 0x8011BB98, 0x8011BBA0, 0x8011BBA8, 0x8011BBB0, 0x0B, "func_8002F9C4"},
    {"q5_st0d", &q5_st0d::kModule, 0x80103DB0, 0x80104184, 0x80104A48, 0x80104F40, 0x80103EDC,
     0x8010494C, 0x8010DBE0, 0x8010DBE8, 0x8010DBF0, 0x8010DBF8, 0x0D, "func_8002F9EC"},
};

class BoatCopiesTest : public testing::WithParamInterface<boat_copy>,
                       public port_test::StageLibraryTest {
 protected:
  BoatCopiesTest() : StageLibraryTest({GetParam().module}) {
    load(GetParam().module);
    for (const char* quiet : {"RotMatrixYXZ", "ScaleMatrix", "func_80051B68", "func_800341BC",
                              "func_8002F9C4", "func_8002F9EC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    fill(kWork, 268, 0x5A);
    declare_work(kWork, 268);  // the carrier, a 268-byte work seeded off the pools
    poke8(kWork, 0x01);
    poke8(kWork + 1, 17);
    poke8(kWork + 8, 1);
    put_svector(kWork + 20, 300, -60, -500);
    put_words(kWork + 28, {0x01234567, 0x089ABCDE, 0x0F102030, 0x40506070});
    put_words(kWork + 84, {0x03000100, 0x00000500});
    poke8(0x800C1B60, GetParam().stage);
  }
  std::vector<uint32_t> args(const port_test::import_call& c, size_t n) const {
    return std::vector<uint32_t>(c.args.w, c.args.w + n);
  }
  // A pool work as its allocator hands it out (as_allocated): class and
  // subtype 0, run flags 3, +4, +5, +7 and the words +8, +12, +16 cleared,
  // and in the large pools the words +116 and +120.
  static std::vector<field_value> as_handed(bool large) {
    std::vector<field_value> out = {{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}};
    if (large) out.insert(out.end(), {{116, 4, 0}, {120, 4, 0}});
    return out;
  }
  // A 72-byte wake work of the set-ups as handed out, then set up: flags 1,
  // its class halfword (21 subtype 0, or 277: 21 subtype 1), the parent's
  // slot id in +12 and the run flag 0x20 (kept over room changes).
  static std::vector<field_value> wake_set_up(uint32_t cls, uint32_t parent_slot) {
    return merged({as_handed(false), {{0, 1, 1}, {2, 2, cls}, {6, 1, 0x23}, {12, 1, parent_slot}}});
  }
  // The carrier's smoke: a 960-byte work as handed out, then set up as a
  // two-row particle-rows effect of kind 2 (flags 1, class 18, run flag
  // 0x20, the enable bytes cleared; its record at +136 with particle
  // routine 3, all six rows drawn, the parent's slot id, two rows, draw
  // routine 0, frame counter 0, the colour 0x2E808080, each row's counter 7
  // and each of its eight particles on its anchor, the carrier's place +20
  // and the 8 bytes after it, free).
  static std::vector<field_value> smoke_set_up(uint32_t parent_slot, uint32_t anchors) {
    std::vector<field_value> out = {{0, 1, 1},         {2, 2, 0x0212},    {4, 1, 0},
                                    {6, 1, 0x23},      {12, 4, 0},        {16, 4, 0},
                                    {136, 2, 0x3F03},  {138, 1, parent_slot}, {139, 1, 2},
                                    {140, 1, 7},       {141, 1, 7},       {147, 1, 0},
                                    {148, 4, 0},       {152, 4, 0x2E808080}};
    for (uint32_t row = 0; row < 2; ++row)
      for (uint32_t m = 0; m < 8; ++m) {
        out.push_back({156 + 128 * row + 16 * m, 4, anchors + 8 * row});
        out.push_back({160 + 128 * row + 16 * m, 4, 0});
      }
    return merged({as_handed(true), out});
  }
};

// Every main keeps the previous place, rotation and 16.16 place, runs its
// state with the extension, builds the matrix and the drawn place; the
// drawn ones go on the draw list, the target registers its two points and
// clears their hit words, the bobbing one rides the wave.
TEST_P(BoatCopiesTest, TheMainsRunTheirStateAndDrawAsTheirKind) {
  const boat_copy& c = GetParam();
  const struct {
    const char* what;
    uint32_t main, states;
    bool drawn, targets, bobs;
  } mains[] = {{"model", c.model_main, c.model_states, true, false, false},
               {"target", c.target_main, c.target_states, true, true, false},
               {"bob", c.bob_main, c.bob_states, true, false, true},
               {"no draw", c.nodraw_main, c.nodraw_states, false, false, false}};
  for (const auto& m : mains) {
    SCOPED_TRACE(m.what);
    import_calls.clear();
    address_calls.clear();
    put_svector(kWork + 20, 300, -60, -500);
    put_words(kWork + 28, {0x01234567, 0x089ABCDE, 0x0F102030, 0x40506070});
    poke32(m.states + 4, 0x801E0500);
    const std::vector<uint8_t> place = bytes(kWork + 20, 8), place16 = bytes(kWork + 28, 16),
                               angles = bytes(kWork + 84, 8);
    poke16(kWave + 2 * 5, 4096);
    poke16(kExt, 69);
    poke16(kExt + 2, uint32_t(-300));
    poke32(kWork + 188, 0x1C000005);
    poke32(kWork + 196, 0x1C000006);
    // The scale vector is copied into the main's own frame first.
    std::vector<port_test::expected_call> made = {{0x801E0500u, {kWork, kExt}},
                                                  {"RotMatrixYXZ", {kWork + 84, kWork + 140}},
                                                  {"ScaleMatrix", {kWork + 140, port_test::any_word}}};
    if (m.drawn) made.push_back({"func_80051B68", {kWork, 1, 0xFFFFFFFF, 0}});
    if (m.targets) {
      made.push_back({"func_800341BC", {kExt + 48, 256, 0, 0, 17, kWork + 188, 0x2000000}});
      made.push_back({"func_800341BC", {kExt + 56, 96, 0, 0, 17, kWork + 196, 0x2000000}});
    }
    expect_calls(made);
    const std::vector<uint8_t> before = bytes(kWork, 268);
    const uint32_t y = m.bobs ? uint32_t(-295) & 0xFFFF : uint32_t(-60) & 0xFFFF;
    std::vector<field_value> fields = start_copies(before);
    // The drawn place: the place after the state and the wave.
    for (const field_value& f : std::vector<field_value>{
             {172, 2, 300}, {174, 2, y}, {176, 2, uint32_t(-500) & 0xFFFF}, {178, 2, peek16(kWork + 26)}})
      fields.push_back(f);
    if (m.targets) {
      for (const field_value& f : std::vector<field_value>{{188, 4, 0},
                                                           {196, 4, 0},
                                                           {204 + 48, 2, 300},
                                                           {204 + 50, 2, uint32_t(-60) & 0xFFFF},
                                                           {204 + 52, 2, uint32_t(-500) & 0xFFFF},
                                                           {204 + 54, 2, peek16(kWork + 26)},
                                                           {204 + 56, 2, 300},
                                                           {204 + 58, 2, uint32_t(-700) & 0xFFFF},
                                                           {204 + 60, 2, uint32_t(-500) & 0xFFFF},
                                                           {204 + 62, 2, peek16(kWork + 26)}})
        fields.push_back(f);
    }
    if (m.bobs) {
      for (const field_value& f : std::vector<field_value>{{22, 2, y},
                                                           {28, 4, 300u << 16},
                                                           {32, 4, uint32_t(-295) << 16},
                                                           {36, 4, uint32_t(-500) << 16},
                                                           {204, 2, 70}})
        fields.push_back(f);
    }
    call(m.main, kWork, kExt);
    EXPECT_TRUE(writes_only(kWork, before, fields));
    EXPECT_EQ(bytes(kWork + 44, 8), place);
    EXPECT_EQ(bytes(kWork + 52, 16), place16);
    EXPECT_EQ(bytes(kWork + 92, 8), angles);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, 0x801E0500u);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(address_calls[0].args[1], kExt);
    ASSERT_EQ(calls_of("RotMatrixYXZ").size(), 1u);
    EXPECT_EQ(args(calls_of("RotMatrixYXZ")[0], 2), (std::vector<uint32_t>{kWork + 84, kWork + 140}));
    ASSERT_EQ(calls_of("ScaleMatrix").size(), 1u);
    EXPECT_EQ(calls_of("ScaleMatrix")[0].args[0], kWork + 140);
    EXPECT_EQ(bytes(kWork + 172, 8), bytes(kWork + 20, 8));
    const auto draws = calls_of("func_80051B68");
    ASSERT_EQ(draws.size(), m.drawn ? 1u : 0u);
    if (m.drawn) {
      EXPECT_EQ(args(draws[0], 4), (std::vector<uint32_t>{kWork, 1, 0xFFFFFFFF, 0}));
    }
    EXPECT_EQ(calls_of("func_800341BC").size(), m.targets ? 2u : 0u);
    EXPECT_EQ(peek32(kWork + 188), m.targets ? 0u : 0x1C000005u);
    EXPECT_EQ(peek32(kWork + 196), m.targets ? 0u : 0x1C000006u);
    if (m.bobs) {
      EXPECT_EQ(peek_s16(kWork + 22), -295);
      EXPECT_EQ(peek16(kExt), 70u);
      EXPECT_EQ(words(kWork + 28, 3),
                (std::vector<uint32_t>{300u << 16, uint32_t(-295) << 16, uint32_t(-500) << 16}));
    } else {
      EXPECT_EQ(peek_s16(kWork + 22), -60);
      EXPECT_EQ(peek16(kExt), 69u);
    }
  }
}

// The two target points: the large one at the work's place with radius
// 256, the small one 640 higher with radius 96; nothing from a dead work.
TEST_P(BoatCopiesTest, TheTwoTargetPointsStandAtThePlaceAndAbove) {
  const boat_copy& c = GetParam();
  fill(kExt + 48, 16, 0xA5);
  expect_calls({{"func_800341BC", {kExt + 48, 256, 0, 0, 17, kWork + 188, 0x2000000}},
                {"func_800341BC", {kExt + 56, 96, 0, 0, 17, kWork + 196, 0x2000000}}});
  // Each point takes the work's whole 8-byte place, its fourth halfword too.
  const uint32_t pad = peek16(kWork + 26);
  expect_effect(kWork, {{204 + 48, 2, 300},
                        {204 + 50, 2, uint32_t(-60) & 0xFFFF},
                        {204 + 52, 2, uint32_t(-500) & 0xFFFF},
                        {204 + 54, 2, pad},
                        {204 + 56, 2, 300},
                        {204 + 58, 2, uint32_t(-700) & 0xFFFF},
                        {204 + 60, 2, uint32_t(-500) & 0xFFFF},
                        {204 + 62, 2, pad}});
  call(c.targets, kWork, kExt);
  const auto vols = calls_of("func_800341BC");
  ASSERT_EQ(vols.size(), 2u);
  EXPECT_EQ(args(vols[0], 7), (std::vector<uint32_t>{kExt + 48, 256, 0, 0, 17, kWork + 188, 0x2000000}));
  EXPECT_EQ(args(vols[1], 7), (std::vector<uint32_t>{kExt + 56, 96, 0, 0, 17, kWork + 196, 0x2000000}));
  expect_svector(kExt + 48, 300, -60, -500);
  expect_svector(kExt + 56, 300, -700, -500);
  import_calls.clear();
  poke8(kWork, 0x06);
  expect_calls({});
  expect_effect(kWork, {});
  call(c.targets, kWork, kExt);
  EXPECT_TRUE(calls_of("func_800341BC").empty());
}

// The floater's set-up: drawn and lit, its model bound (by the copy's
// call), the wave phase 0 on the height it was placed at, still, two
// class-21 wake works that stay over room changes, the next state.
TEST_P(BoatCopiesTest, TheFloaterSetsUpItsWaveAndItsWakes) {
  const boat_copy& c = GetParam();
  const uint32_t wake = 0x800A3B40 + 72 * 4;
  std::vector<uint32_t> free = {wake, wake + 72};
  answer_import("func_80031618", [this, &free](const port_test::import_call&) {
    if (free.empty()) return 0u;
    const uint32_t w = free.front();
    free.erase(free.begin());
    as_allocated(w, false);
    return w;
  });
  expect_calls({{c.bind, {kWork, 0}}, {"func_80031618"}, {"func_80031618"}});
  // The two wakes, subtype 0 and 1 of class 21, under the floater's slot 17.
  expect_effect(wake, wake_set_up(21, 17));
  expect_effect(wake + 72, wake_set_up(277, 17));
  expect_effect(kWork, {{0, 1, 0x07},
                        {8, 1, 2},
                        {16, 4, 0},
                        {68, 4, 0},
                        {72, 2, 0},
                        {180, 4, 0x808080},
                        {204, 2, 0},
                        {206, 2, uint32_t(-60) & 0xFFFF}});
  call(c.floater_init, kWork, kExt);
  EXPECT_EQ(peek8(kWork), 0x07u);
  ASSERT_EQ(calls_of(c.bind).size(), 1u);
  EXPECT_EQ(calls_of(c.bind)[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_8002F9C4").size() + calls_of("func_8002F9EC").size(), 1u);
  EXPECT_EQ(peek32(kWork + 180) & 0xFFFFFFu, 0x808080u);
  EXPECT_EQ(peek16(kExt), 0u);
  EXPECT_EQ(peek_s16(kExt + 2), -60);
  EXPECT_EQ(peek32(kWork + 68), 0u);
  EXPECT_EQ(peek16(kWork + 72), 0u);
  EXPECT_EQ(peek16(wake + 2), 21u);
  EXPECT_EQ(peek8(wake + 13), 0u);
  EXPECT_EQ(peek16(wake + 72 + 2), 277u);
  for (uint32_t w : {wake, wake + 72}) {
    EXPECT_EQ(peek8(w), 1u);
    EXPECT_EQ(peek8(w + 12), 17u);
    EXPECT_EQ(peek8(w + 6), 0x23u);
  }
  EXPECT_EQ(peek8(kWork + 8), 2u);
}

// The carrier's set-up: subtype 1 takes the copy's first route, any other
// its second; speed 256, the accumulators from the speed, side and
// heading, the first record's move prepared at once (its frames in +4),
// its two-row smoke work kept in the block, the state moved on.
TEST_P(BoatCopiesTest, TheCarrierSetUpTakesItsRouteBySubtypeAndKeepsItsSmokeWork) {
  const struct {
    const char* name;
    uint32_t init, first_route, second_route;
  } carriers[] = {{"q5_st0b", 0x80111E90, 0x8011B788, 0x8011B9EC},
                  {"q5_st0d", 0x801042D0, 0x8010D7D0, 0x8010DA34}};
  uint32_t init = 0, first = 0, second = 0;
  for (const auto& k : carriers)
    if (std::string(k.name) == GetParam().name) init = k.init, first = k.first_route, second = k.second_route;
  ASSERT_NE(init, 0u);
  constexpr uint32_t kRowsWork = 0x8009F108 + 960 * 9;
  answer_import("func_80031418", [this](const port_test::import_call&) {
    as_allocated(kRowsWork, true);
    return kRowsWork;
  });
  answer_import("func_80031618", [](const port_test::import_call&) { return 0u; });
  // Each route's first record: move kind 0 to (300, 0), heading 0, its frames.
  put_words(first, {300u << 16, 0, 11});
  put_words(second, {300u << 16, 0, 22});
  // The key move toward speed 300, side 0, heading 0 from speed 256,
  // side 0 and heading 1000, spread over the record's frames.
  const struct {
    uint8_t subtype;
    uint32_t route, frames;
    int32_t speed_step, heading_step;
  } cases[] = {{1, first, 11, 0x40000, -5957818}, {0, second, 22, 0x20000, -2978909},
               {3, second, 22, 0x20000, -2978909}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.subtype));
    import_calls.clear();
    fill(kExt, 64, 0x5E);
    poke8(kWork, 1);
    poke8(kWork + 3, c.subtype);
    poke8(kWork + 8, 0);
    poke16(kWork + 86, 1000);
    // Both wake works are refused here (none free); the ribbon takes the
    // rows work.
    expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_80031618"}, {"func_80031618"}, {"func_80031418"}});
    expect_effect(kRowsWork, smoke_set_up(17, kWork + 20));
    expect_effect(kWork, {{0, 1, 0x07},
                          {8, 1, 1},
                          {9, 1, 0},
                          {16, 4, 0},
                          {68, 4, 256},
                          {72, 2, 0},
                          {180, 4, 0x808080},
                          {188, 4, 0},
                          {192, 4, 0},
                          {196, 4, 0},
                          {200, 4, 0},
                          {204 + 4, 2, c.frames},
                          {204 + 6, 2, 300},
                          {204 + 8, 2, 0},
                          {204 + 10, 2, 0},
                          {204 + 12, 2, 0},
                          {204 + 16, 4, 0x1000000},
                          {204 + 20, 4, 0},
                          {204 + 24, 4, uint32_t(c.speed_step)},
                          {204 + 28, 4, 0},
                          {204 + 32, 4, 1000u << 16},
                          {204 + 36, 4, uint32_t(c.heading_step)},
                          {204 + 40, 4, kRowsWork},
                          {204 + 44, 4, c.route}});
    call(init, kWork, kExt);
    EXPECT_EQ(peek8(kWork) & 6, 6u);
    EXPECT_EQ(peek32(kExt + 44), c.route);
    EXPECT_EQ(peek16(kExt + 4), c.frames);
    EXPECT_EQ(peek16(kWork + 68), 256u);
    EXPECT_EQ(peek32(kExt + 16), 0x1000000u);
    EXPECT_EQ(peek32(kExt + 40), kRowsWork);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek8(kWork + 9), 0u);
    EXPECT_EQ(words(kWork + 188, 2), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(words(kWork + 196, 2), (std::vector<uint32_t>{0, 0}));
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(args(calls_of("func_8002F9C4")[0], 2), (std::vector<uint32_t>{kWork, 0}));
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, BoatCopiesTest, testing::ValuesIn(kBoatCopies),
                         [](const testing::TestParamInfo<boat_copy>& i) { return std::string(i.param.name); });

}  // namespace boat_set_test
