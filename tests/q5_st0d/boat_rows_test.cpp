// The harbour's boat rows run on this stage's copies with its own tables:
// the class routine by subtype, the four mains through their state tables,
// the carrier's key set-up, links into this stage's key table, the jump
// that carries the player, the switch point, hull damage on the shared
// boat life, the departing boat on the event timer, the bobbing step, and
// the stage-0D model table of the departing boat's set-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0d/st0d_fixture.h"

namespace boat_rows_test {

constexpr uint32_t kClassMain = 0x80103D74;
constexpr uint32_t kDepartInit = 0x80103EDC;
constexpr uint32_t kDepart = 0x80103FF4;
constexpr uint32_t kCarrierMove = 0x80104444;
constexpr uint32_t kKeySetup = 0x80104800;
constexpr uint32_t kBobStep = 0x80105058;
constexpr uint32_t kMains = 0x8010DBCC;
constexpr uint32_t kKeys = 0x8010DB90;

constexpr uint32_t kWork = 0x801E8000;
constexpr uint32_t kExt = kWork + 204;
constexpr uint32_t kRoute = 0x801E9000;
constexpr uint32_t kRows = 0x801EA000;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kWave = 0x800BBCF8;
constexpr uint32_t kEventFrame = 0x800C4C58;
constexpr uint32_t kLife = 0x800C1B6C, kLifeMax = 0x800C1B6E, kLock = 0x800C1C84;
constexpr uint32_t kStageByte = 0x800C1B60;
constexpr uint32_t kRoutine = 0x801E0400;  // no loaded overlay holds it

class St0dBoatRowsTest : public st0d_fixture::St0dTest {
 protected:
  St0dBoatRowsTest() {
    answer_import("func_80030374", [this](const port_test::import_call&) { return distance; });
    record({"func_8002FEA4", "Swing_Camera2", "func_800341BC", "func_8002F9C4", "func_8002F9EC"});
    // The boat's work lies outside the pools: its 204 bytes, the carrier's
    // block behind them and the model mains' block at +268.
    declare_work(kWork, 332);
    boat();
    fill_pattern(kRows, 16);
  }
  // The boat as its pool hands it out over what the slot held (the
  // pattern), alive, its slot id 0x25, placed at (1200, -300, -800) facing
  // 0 in both forms of its place; still (its set-ups clear the speed
  // +68..+71 and the second component +72), its hit words clear (the
  // carrier's set-up clears +188..+203).
  void boat() {
    fill_pattern(kWork, 332);
    as_allocated(kWork, true);
    poke8(kWork, 1);
    poke8(kWork + 1, 0x25);
    put_svector(kWork + 20, 1200, -300, -800);
    put_words(kWork + 28, {1200u << 16, uint32_t(-300) << 16, uint32_t(-800) << 16});
    poke16(kWork + 86, 0);
    poke32(kWork + 68, 0);
    poke16(kWork + 72, 0);
    fill(kWork + 188, 16, 0);
  }
  void key(uint32_t at, uint32_t kind, uint32_t a, uint32_t b, uint32_t heading, uint32_t frames, int32_t link) {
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
  uint32_t distance = 1000;
};

// The offset in the work of carrier block field `off` (the block lies at
// +204).
constexpr uint32_t blk(uint32_t off) { return 204 + off; }

TEST_F(St0dBoatRowsTest, TheClassRoutineRunsTheMainOfThisStagesSubtypeTable) {
  put_words(kMains, {0x801E0300, 0x801E0310, 0x801E0320, 0x801E0330, kRoutine});
  poke8(kWork + 3, 4);
  expect_calls({{kRoutine, {kWork, kExt}}});
  call(kClassMain, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kRoutine);
  EXPECT_EQ(address_calls[0].args[0], kWork);
  EXPECT_EQ(address_calls[0].args[1], kExt);
}

TEST_F(St0dBoatRowsTest, TheKeySetUpSpreadsEachChangeAndTurnsTheShorterWay) {
  const struct {
    uint32_t heading, target, frames;
    int32_t step;
  } cases[] = {{0, 2048, 1, 2048 << 16}, {0, 2049, 1, -2047 * 65536}, {4000, 100, 4, 196 * 16384}};
  for (const auto& s : cases) {
    SCOPED_TRACE(s.target);
    poke16(kWork + 68, 256);
    poke16(kWork + 72, 0);
    poke16(kWork + 86, s.heading);
    key(kRoute, 0, 300, 0xFFF0, s.target, s.frames, -5);
    poke32(kExt + 44, kRoute);
    // The record's frames, targets and link latched in the block, and the
    // three per-frame steps; nothing called.
    expect_calls({});
    expect_effect(kWork, {{blk(4), 2, s.frames}, {blk(6), 2, 300}, {blk(8), 2, 0xFFF0},
                          {blk(10), 2, s.target}, {blk(12), 2, 0xFFFB},
                          {blk(24), 4, uint32_t(44 * 65536 / int32_t(s.frames))},
                          {blk(28), 4, uint32_t(-16 * 65536 / int32_t(s.frames))},
                          {blk(36), 4, uint32_t(s.step)}});
    call(kKeySetup, kWork, kExt);
    EXPECT_EQ(peek_s32(kExt + 36), s.step);
    EXPECT_EQ(peek_s32(kExt + 24), int32_t(44 * 65536 / s.frames));
    EXPECT_EQ(peek_s32(kExt + 28), int32_t(-16 * 65536 / int32_t(s.frames)));
    EXPECT_EQ(peek16(kExt + 4), s.frames);
    EXPECT_EQ(peek16(kExt + 10), s.target);
    EXPECT_EQ(peek_s16(kExt + 12), -5);
  }
}

TEST_F(St0dBoatRowsTest, LinksFollowTheRouteAndThisStagesKeyTable) {
  key(kRoute, 0, 256, 0, 0, 1, 0);
  key(kRoute + 12, 0, 256, 0, 0, 1, int32_t(int16_t(0x8002)));
  key(kKeys + 24, 0, 500, 0, 0, 5, 0);
  carrier(kRoute);
  // Each frame moves the carrier by its speed and measures its distance to
  // the switch point (1000 here: no switch).
  const auto frame_calls = [](uint32_t speed) {
    return std::vector<port_test::expected_call>{{"func_8002FEA4", {kWork, speed, 0u, 0u}},
                                                 {"func_80030374", {kWork + 20, 0x8010DC00}}};
  };
  // The countdown runs out (0 - 1): the first record is loaded, its one
  // frame; the speed stays 256, the second component goes from 6 to 0 in
  // its one step.
  expect_calls(frame_calls(256));
  expect_effect(kWork, {{68, 2, 256}, {72, 2, 0}, {86, 2, 0}, {blk(4), 2, 1}, {blk(6), 2, 256},
                        {blk(8), 2, 0}, {blk(10), 2, 0}, {blk(12), 2, 0}, {blk(16), 4, 256u << 16},
                        {blk(20), 4, 0}, {blk(24), 4, 0}, {blk(28), 4, uint32_t(-6) << 16}, {blk(32), 4, 0},
                        {blk(36), 4, 0}, {blk(44), 4, kRoute}});
  call(kCarrierMove, kWork, kExt);
  EXPECT_EQ(peek32(kExt + 44), kRoute);
  // Link 0: the next record, whose link 0x8002 is latched; nothing left to
  // change.
  expect_calls(frame_calls(256));
  expect_effect(kWork, {{blk(4), 2, 1}, {blk(12), 2, 0x8002}, {blk(16), 4, 256u << 16},
                        {blk(28), 4, 0}, {blk(44), 4, kRoute + 12}});
  call(kCarrierMove, kWork, kExt);
  EXPECT_EQ(peek32(kExt + 44), kRoute + 12);
  // Link 0x8002: record 2 of the key table, speed 500 over 5 frames; the
  // first step (244 << 16) / 5 = 3198156 is taken at once, speed 304.
  expect_calls(frame_calls(304));
  expect_effect(kWork, {{68, 2, 304}, {blk(4), 2, 5}, {blk(6), 2, 500}, {blk(12), 2, 0},
                        {blk(16), 4, 0x1000000 + 3198156}, {blk(24), 4, 3198156},
                        {blk(44), 4, kKeys + 24}});
  call(kCarrierMove, kWork, kExt);
  EXPECT_EQ(peek32(kExt + 44), kKeys + 24);
  EXPECT_EQ(peek16(kExt + 4), 5u);
}

TEST_F(St0dBoatRowsTest, AJumpCarriesThePlayerAlong) {
  key(kRoute, 1, 1000, uint32_t(uint16_t(-500)), 0, 0, 0);
  key(kRoute + 12, 0, 256, 0, 0, 4, 0);
  carrier(kRoute);
  put_words(kWork + 28, {200u << 16, 7u << 16, 300u << 16});
  put_words(kWork + 52, {190u << 16, 7u << 16, 290u << 16});
  poke16(kWork + 20, 200);
  poke16(kWork + 24, 300);
  // The jump moves the player's position and previous position too.
  also_writes(kPlayer + 28, 36);
  put_words(kPlayer + 28, {5000u << 16, 40u << 16, 7000u << 16});
  put_words(kPlayer + 52, {4990u << 16, 40u << 16, 6990u << 16});
  // The jump: the four 16-bit positions refreshed, then the next record
  // (speed 256, second component 0 over 4 frames: 6 - 1.5 leaves 4) and the
  // frame's move.
  expect_calls({{"func_80030150", {kWork + 28, kWork + 20}},
                {"func_80030150", {kWork + 52, kWork + 44}},
                {"func_80030150", {0x800B51CC, 0x800B51C4}},
                {"func_80030150", {0x800B51E4, 0x800B51DC}},
                {"func_8002FEA4", {kWork, 256u, 0u, 4u}},
                {"func_80030374", {kWork + 20, 0x8010DC00}}});
  // x 200 -> 1000 and z 300 -> -500: both moved by 800 and -800.
  expect_effect(kWork, {{20, 2, 1000}, {22, 2, 7}, {24, 2, uint32_t(-500) & 0xFFFF},
                        {28, 4, 1000u << 16}, {32, 4, 7u << 16}, {36, 4, uint32_t(-500) << 16},
                        {44, 2, 990}, {46, 2, 7}, {48, 2, uint32_t(-510) & 0xFFFF},
                        {52, 4, 990u << 16}, {56, 4, 7u << 16}, {60, 4, uint32_t(-510) << 16},
                        {68, 2, 256}, {72, 2, 4}, {86, 2, 0}, {blk(4), 2, 4}, {blk(6), 2, 256},
                        {blk(8), 2, 0}, {blk(10), 2, 0}, {blk(12), 2, 0}, {blk(16), 4, 256u << 16},
                        {blk(20), 4, 0x48000}, {blk(24), 4, 0}, {blk(28), 4, uint32_t(-0x18000)},
                        {blk(32), 4, 0}, {blk(36), 4, 0}, {blk(44), 4, kRoute + 12}});
  // The player moved by the same 800 and -800: its 16.16 x and z and
  // their previous copies, the previous halfword position refreshed.
  expect_effect(kPlayer + 28, 36, {{0, 4, 5800u << 16}, {4, 4, 40u << 16}, {8, 4, 6200u << 16},
                                   {16, 2, 5790}, {18, 2, 40}, {20, 2, 6190},
                                   {24, 4, 5790u << 16}, {28, 4, 40u << 16}, {32, 4, 6190u << 16}});
  call(kCarrierMove, kWork, kExt);
  EXPECT_EQ(words(kWork + 28, 3), (std::vector<uint32_t>{1000u << 16, 7u << 16, uint32_t(-500) << 16}));
  EXPECT_EQ(words(kPlayer + 28, 3), (std::vector<uint32_t>{5800u << 16, 40u << 16, 6200u << 16}));
  EXPECT_EQ(words(kPlayer + 52, 3), (std::vector<uint32_t>{5790u << 16, 40u << 16, 6190u << 16}));
  EXPECT_EQ(peek32(kExt + 44), kRoute + 12);
}

TEST_F(St0dBoatRowsTest, BelowDistance64OfTheSwitchPointTheRouteContinuesFromTheKeyTableOnce) {
  put_svector(0x8010DC00, 777, -5, -888);
  key(kRoute, 0, 256, 0, 0, 50, -1);
  key(kKeys, 2, 1, 2, 3, 9, 0);
  carrier(kRoute);
  poke16(kWork + 20, 700);
  poke16(kWork + 24, -800);
  distance = 64;
  // Each frame the second component's accumulator falls by its step, 6 to
  // 0 over 50 frames: -7864 (truncated), the component still 5.
  const std::vector<port_test::expected_call> frame = {
      {"func_8002FEA4", {kWork, 256u, 0u, 5u}}, {"func_80030374", {kWork + 20, 0x8010DC00}}};
  // The first record loaded: 50 frames, speed 256, second component and
  // heading 0, link -1.
  expect_calls(frame);
  expect_effect(kWork, {{68, 2, 256}, {72, 2, 5}, {blk(4), 2, 50}, {blk(6), 2, 256}, {blk(8), 2, 0},
                        {blk(10), 2, 0}, {blk(12), 2, 0xFFFF}, {blk(16), 4, 256u << 16},
                        {blk(20), 4, (6u << 16) - 7864}, {blk(24), 4, 0}, {blk(28), 4, uint32_t(-7864)},
                        {blk(36), 4, 0}, {blk(44), 4, kRoute}});
  call(kCarrierMove, kWork, kExt);
  EXPECT_EQ(peek32(kExt + 44), kRoute);
  distance = 63;
  // Below 64: the key table's first record, a jump, takes its 9 frames
  // alone; behaviour 1.
  expect_calls(frame);
  expect_effect(kWork, {{9, 1, 1}, {blk(4), 2, 9}, {blk(20), 4, (6u << 16) - 2 * 7864}, {blk(44), 4, kKeys}});
  call(kCarrierMove, kWork, kExt);
  EXPECT_EQ(peek32(kExt + 44), kKeys);
  EXPECT_EQ(peek16(kExt + 4), 9u);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  // Measured from this stage's switch point.
  const auto d = calls_of("func_80030374");
  ASSERT_FALSE(d.empty());
  EXPECT_TRUE(d[0].args[0] == 0x8010DC00 || d[0].args[1] == 0x8010DC00) << std::hex << d[0].args[0];
  const size_t tests = d.size();
  expect_calls({{"func_8002FEA4", {kWork, 256u, 0u, 5u}}});
  expect_effect(kWork, {{blk(4), 2, 8}, {blk(20), 4, (6u << 16) - 3 * 7864}});
  call(kCarrierMove, kWork, kExt);
  EXPECT_EQ(calls_of("func_80030374").size(), tests) << "only while behaviour 0";
}

TEST_F(St0dBoatRowsTest, HullDamageTakesTheLargerHitOnTheSharedBoatLife) {
  const struct {
    uint32_t large, small, lock;
    int32_t life, after;
    bool swing, smoke;
  } cases[] = {
      {0x04000032, 0x08000046, 0, 100, 30, true, true}, {0x00000099, 0, 0, 100, 100, false, false},
      {0x0400000A, 0, 0, 100, 90, true, false},         {0x08000046, 0, 0, 20, 0, true, true},
      {0x08000046, 0, 0xFFFF, 100, 100, false, false},
  };
  for (const auto& h : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << h.large << " " << h.small << " " << h.life);
    import_calls.clear();
    // A record that holds speed 256 and second component 6, 20 of its
    // frames left: its steps 0.
    key(kRoute, 0, 256, 6, 0, 50, -1);
    carrier(kRoute);
    poke16(kExt + 4, 20);
    put_words(kExt + 24, {0, 0});
    poke32(kExt + 36, 0);
    poke8(kWork + 9, 1);
    poke32(kWork + 188, h.large);
    poke32(kWork + 196, h.small);
    poke16(kLock, h.lock);
    poke16(kLife, uint32_t(h.life));
    poke16(kLifeMax, 100);
    poke32(kExt + 40, kRows);
    poke8(kRows + 12, 0x80);
    // The boats share one life word; a hit also lights the smoke row.
    also_writes(kLife, 2);
    also_writes(kRows + 12, 1);
    // Moved by speed 256; a hit while the lock is 0 swings the camera at
    // the carrier's position; the frames left (block +4) count down.
    std::vector<port_test::expected_call> made = {{"func_8002FEA4", {kWork, 256u, 0u, 6u}}};
    if (h.swing) made.push_back({"Swing_Camera2", {30u, 1024u, 10240u, kWork + 20}});
    expect_calls(made);
    expect_effect(kWork, {{kExt - kWork + 4, 2, 19}});
    // The shared life after the larger hit; the smoke row's enable bit at
    // half the maximum or below.
    expect_effect(kLife, 2, {{0, 2, uint16_t(h.after)}});
    expect_effect(kRows + 12, 1, {{0, 1, h.smoke ? 0x81u : 0x80u}});
    call(kCarrierMove, kWork, kExt);
    EXPECT_EQ(peek_s16(kLife), h.after);
    const auto swings = calls_of("Swing_Camera2");
    ASSERT_EQ(swings.size(), h.swing ? 1u : 0u);
    if (h.swing) {
      EXPECT_EQ((std::vector<uint32_t>{swings[0].args[0], swings[0].args[1], swings[0].args[2], swings[0].args[3]}),
                (std::vector<uint32_t>{30, 1024, 10240, kWork + 20}));
    }
    EXPECT_EQ(peek8(kRows + 12), h.smoke ? 0x81u : 0x80u);
  }
}

TEST_F(St0dBoatRowsTest, TheDepartingBoatBobsThenLeavesOnTheEventTimer) {
  poke16(kWave + 2 * 3, 4096);
  poke16(kExt, 67);
  poke16(kExt + 2, uint32_t(-300));
  // Every frame ends moving by the speed and refreshing the halfwords.
  const auto frame = [](uint32_t speed) {
    return std::vector<port_test::expected_call>{{"func_8002FEA4", {kWork, speed, 0u, 0u}},
                                                 {"func_80030150", {kWork + 28, kWork + 20}}};
  };
  expect_calls(frame(0));
  expect_effect(kWork, {{22, 2, uint32_t(-295) & 0xFFFF}, {32, 4, uint32_t(-295) << 16},
                        {blk(0), 2, 68}});
  call(kDepart, kWork, kExt);
  EXPECT_EQ(peek_s16(kWork + 22), -295) << "base + wave[67 & 63] x 5 >> 12";
  EXPECT_EQ(peek16(kExt), 68u);
  poke8(kWork + 9, 1);
  poke32(kEventFrame, 19);
  // Leaving: byte +12 set, y at the base -300, behaviour 2 at once (speed 8).
  expect_calls(frame(8));
  expect_effect(kWork, {{9, 1, 2}, {12, 1, 1}, {22, 2, uint32_t(-300) & 0xFFFF},
                        {32, 4, uint32_t(-300) << 16}, {68, 2, 8}});
  call(kDepart, kWork, kExt);
  EXPECT_EQ(peek8(kWork + 12), 1u);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(peek16(kWork + 68), 8u);
  const struct {
    uint32_t frame, speed, heading_after, step_after;
  } cases[] = {{20, 396, 8, 2}, {119, 404, 16, 2}, {120, 404, 16, 3}};
  poke16(kWork + 68, 388);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    poke32(kEventFrame, c.frame);
    expect_calls(frame(c.speed));
    expect_effect(kWork, {{9, 1, c.step_after}, {68, 2, c.speed}, {86, 2, c.heading_after}});
    call(kDepart, kWork, kExt);
    EXPECT_EQ(peek16(kWork + 68), c.speed);
    EXPECT_EQ(peek16(kWork + 86), c.heading_after);
    EXPECT_EQ(peek8(kWork + 9), c.step_after);
  }
  poke16(kWork + 68, 760);
  expect_calls(frame(776));
  expect_effect(kWork, {{68, 2, 776}});
  call(kDepart, kWork, kExt);
  EXPECT_EQ(peek16(kWork + 68), 776u);
  EXPECT_EQ(calls_of("func_8002FEA4").back().args[1], 776u);
}

TEST_F(St0dBoatRowsTest, TheBobStepBobsWhileByte12IsClearAndHoldsTheBaseOtherwise) {
  poke16(kWave + 2 * 1, uint32_t(-4096));
  poke16(kWork + 20, 10);
  poke16(kWork + 24, 20);
  poke16(kExt, 1);
  poke16(kExt + 2, 100);
  // y = 100 + (-4096 * 5 >> 12); the phase steps on. The extension lies at
  // +204 of the work.
  expect_calls({});
  expect_effect(kWork, {{22, 2, 95}, {28, 4, 10u << 16}, {32, 4, 95u << 16}, {36, 4, 20u << 16},
                        {kExt - kWork, 2, 2}});
  call(kBobStep, kWork, kExt);
  EXPECT_EQ(words(kWork + 28, 3), (std::vector<uint32_t>{10u << 16, 95u << 16, 20u << 16}));
  poke8(kWork + 12, 1);
  expect_calls({});
  expect_effect(kWork, {{22, 2, 100}, {32, 4, 100u << 16}});
  call(kBobStep, kWork, kExt);
  EXPECT_EQ(peek32(kWork + 32), 100u << 16);
  EXPECT_EQ(peek16(kExt), 2u) << "no phase step while held";
}

TEST_F(St0dBoatRowsTest, TheDepartingBoatsSetUpBindsFromTheHarboursModelTableInStage0D) {
  const struct {
    uint32_t stage;
    const char* binder;
  } cases[] = {{0x0D, "func_8002F9EC"}, {0x0B, "func_8002F9C4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    // The boat as the placement leaves it: its speed and second component
    // what the slot held (the set-up clears them).
    boat();
    fill_pattern(kWork + 68, 6);
    poke8(kStageByte, c.stage);
    import_calls.clear();
    // The wake and ripple works (class 21 subtypes 0 and 1) the pool hands
    // out, slots 0 and 1, then 2 and 3: in use, run flags 3 with bit 0x20,
    // the boat's slot id (0x25) in +12, +13 0.
    const uint32_t first = 0x800A3B40 + 72 * 2 * uint32_t(&c - cases);
    for (uint32_t k = 0; k < 2; ++k)
      expect_effect(first + 72 * k, {{0, 1, 1}, {2, 2, k ? 277u : 21u}, {4, 4, 0x00230000}, {8, 4, 0},
                                     {12, 4, 0x25}, {16, 4, 0}});
    expect_calls({{c.binder, {kWork, 0u}}, {"func_80031618"}, {"func_80031618"}});
    // Shown (bits 1 and 2 over the alive bit), state 1, +16 and the speed
    // words cleared, grey; the block's phase 0 and base the placed height.
    expect_effect(kWork, {{0, 1, 7}, {8, 1, 1}, {16, 4, 0}, {68, 4, 0}, {72, 2, 0}, {180, 4, 0x808080},
                          {kExt - kWork, 2, 0}, {kExt - kWork + 2, 2, uint32_t(-300) & 0xFFFF}});
    call(kDepartInit, kWork, kExt);
    EXPECT_EQ(calls_of(c.binder).size(), 1u);
    EXPECT_EQ(calls_of(c.stage == 0x0D ? "func_8002F9C4" : "func_8002F9EC").size(), 0u);
  }
}

}  // namespace boat_rows_test

namespace boat_rows_test {

// The four mains on this stage's state tables and scale vector: history,
// the state routine with (work, block), the model matrix, the draw entry
// (not for the second model main), the carrier's targets and hit words.
TEST_F(St0dBoatRowsTest, TheMainsRunTheirOwnStateTablesAndScaleTheModelByThisStagesVector) {
  std::vector<uint32_t> scaled;
  answer_import("ScaleMatrix", [this, &scaled](const port_test::import_call& c) {
    scaled = words(c.args[1], 3);
    EXPECT_EQ(c.args[0], kWork + 140);
    return 0u;
  });
  record({"RotMatrixYXZ", "func_80051B68"});
  put_words(0x801000F0, {0x1100, 0x1200, 0x1300, 0});
  const struct {
    uint32_t entry, table, block;
    bool draws, targets;
  } mains[] = {{0x80103DB0, 0x8010DBE0, kExt + 64, true, false},
               {0x80104184, 0x8010DBE8, kExt, true, true},
               {0x80104A48, 0x8010DBF0, kExt + 64, true, false},
               {0x80104F40, 0x8010DBF8, kExt + 64, false, false}};
  for (const auto& mn : mains) {
    SCOPED_TRACE(testing::Message() << std::hex << mn.entry);
    // Placed at (-400, 30, 900) in both forms, turned (16, 1024, -32), its
    // slot id 0x3B.
    boat();
    poke8(kWork + 1, 0x3B);
    poke8(kWork + 8, 1);
    put_halves(kWork + 20, {-400, 30, 900, 0x7777});
    put_words(kWork + 28, {uint32_t(-400) << 16, 30u << 16, 900u << 16});
    put_halves(kWork + 84, {16, 1024, -32, 0x5555});
    put_words(mn.table, {0x801E0000, kRoutine});
    poke32(kWork + 188, 0x12345678);
    poke32(kWork + 196, 0x9ABCDEF0);
    // The bobbing main's phase 2 and base 100 (block at +268): wave[2] =
    // 2048 lifts it by 2048 * 5 >> 12 = 2.
    put_halves(kExt + 64, {2, 100});
    poke16(kWave + 4, 2048);
    const bool bobs = mn.entry == 0x80104A48;
    const uint32_t y = bobs ? 102 : 30;
    const std::vector<uint8_t> pos = bytes(kWork + 20, 24);
    std::vector<port_test::expected_call> made = {
        {kRoutine, {kWork, mn.block}},
        {"RotMatrixYXZ", {kWork + 84, kWork + 140}},
        {"ScaleMatrix", {kWork + 140, port_test::any_word}}};
    if (mn.draws) made.push_back({"func_80051B68", {kWork, 1u, 0xFFFFFFFFu, 0u}});
    // The two hit volumes: the position, radius 256, and 640 above it,
    // radius 96, slot id 0x3B, hit records +188 and +196.
    if (mn.targets) {
      made.push_back({"func_800341BC", {kExt + 48, 256u, 0u, 0u, 0x3Bu, kWork + 188, 0x2000000u, 0u, 0u}});
      made.push_back({"func_800341BC", {kExt + 56, 96u, 0u, 0u, 0x3Bu, kWork + 196, 0x2000000u, 0u, 0u}});
    }
    expect_calls(made);
    // The previous position (+20.. to +44.., the 16.16 words and what the
    // slot held at +40 to +52..), the previous angles (+84.. to +92..) and
    // the 8 bytes of the position at +172.
    std::vector<field_value> fx = {{44, 2, uint32_t(-400) & 0xFFFF}, {46, 2, 30}, {48, 2, 900},
                                   {50, 2, 0x7777}, {52, 4, uint32_t(-400) << 16}, {56, 4, 30u << 16},
                                   {60, 4, 900u << 16}, {64, 4, pattern_word_at(40)},
                                   {92, 2, 16}, {94, 2, 1024}, {96, 2, uint32_t(-32) & 0xFFFF},
                                   {98, 2, 0x5555}, {172, 2, uint32_t(-400) & 0xFFFF},
                                   {174, 2, y}, {176, 2, 900}, {178, 2, 0x7777}};
    if (bobs) {
      for (const field_value& v : std::vector<field_value>{{22, 2, 102}, {28, 4, uint32_t(-400) << 16},
                                                           {32, 4, 102u << 16}, {36, 4, 900u << 16},
                                                           {blk(64), 2, 3}})
        fx.push_back(v);
    }
    if (mn.targets) {
      for (const field_value& v : std::vector<field_value>{
               {188, 4, 0}, {196, 4, 0}, {blk(48), 2, uint32_t(-400) & 0xFFFF}, {blk(50), 2, 30},
               {blk(52), 2, 900}, {blk(54), 2, 0x7777}, {blk(56), 2, uint32_t(-400) & 0xFFFF},
               {blk(58), 2, uint32_t(30 - 640) & 0xFFFF}, {blk(60), 2, 900}, {blk(62), 2, 0x7777}})
        fx.push_back(v);
    }
    expect_effect(kWork, fx);
    address_calls.clear();
    import_calls.clear();
    scaled.clear();
    call(mn.entry, kWork, kExt + 64);
    ASSERT_FALSE(address_calls.empty());
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(address_calls[0].args[1], mn.block);
    EXPECT_EQ(bytes(kWork + 44, 24), pos) << "the previous position";
    EXPECT_EQ(scaled, (std::vector<uint32_t>{0x1100, 0x1200, 0x1300}));
    EXPECT_EQ(calls_of("RotMatrixYXZ").size(), 1u);
    EXPECT_EQ(calls_of("func_80051B68").size(), mn.draws ? 1u : 0u);
    if (mn.targets) {
      EXPECT_EQ(peek32(kWork + 188), 0u);
      EXPECT_EQ(peek32(kWork + 196), 0u);
    }
  }
}

}  // namespace boat_rows_test

namespace boat_rows_test {

// The carrier's set-up: subtype 1 takes the first route, any other the
// second; speed 256, the first record's move prepared at once, its two-row
// smoke work kept in the block.
TEST_F(St0dBoatRowsTest, TheCarrierSetUpTakesItsRouteBySubtypeAndKeepsItsSmokeWork) {
  constexpr uint32_t kRowsWork = 0x8009F108 + 960 * 9;
  answer_import("func_80031418", [](const port_test::import_call&) { return kRowsWork; });
  answer_import("func_80031618", [](const port_test::import_call&) { return 0u; });
  key(0x8010D7D0, 0, 300, 0, 0, 11, 0);
  key(0x8010DA34, 0, 300, 0, 0, 22, 0);
  const struct {
    uint8_t subtype;
    uint32_t route;
    uint32_t frames;
  } cases[] = {{1, 0x8010D7D0, 11}, {0, 0x8010DA34, 22}, {3, 0x8010DA34, 22}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.subtype));
    // The carrier as the placement leaves it, over what the slot held: its
    // speed, second component and hit words too (the set-up writes them).
    boat();
    fill_pattern(kWork + 68, 6);
    fill_pattern(kWork + 188, 16);
    poke8(kWork + 3, c.subtype);
    poke8(kWork + 8, 0);
    poke16(kWork + 86, 1000);
    import_calls.clear();
    // The smoke work as the two-row spawn fills it: in use, class 18 kind
    // 2, kept across rooms, +12..+19 cleared; its record: particle routine
    // 3, all rows drawn, the boat's slot id 0x25, two rows at counter 7, draw
    // routine 0, frame 0, grey; each row's particles on the anchor at the
    // boat's position +20 (row 1 eight bytes on), cleared.
    std::vector<field_value> smoke = {{0, 1, 1}, {2, 1, 18}, {3, 1, 2}, {4, 1, 0},
                                      {6, 1, peek8(kRowsWork + 6) | 0x20u}, {12, 4, 0}, {16, 4, 0},
                                      {136, 1, 3}, {137, 1, 63}, {138, 1, 0x25}, {139, 1, 2},
                                      {140, 1, 7}, {141, 1, 7}, {147, 1, 0}, {148, 4, 0},
                                      {152, 4, 0x2E808080}};
    for (uint32_t n = 0; n < 2; ++n)
      for (uint32_t m = 0; m < 8; ++m) {
        smoke.push_back({156 + 128 * n + 16 * m, 4, kWork + 20 + 8 * n});
        smoke.push_back({160 + 128 * n + 16 * m, 4, 0});
      }
    expect_effect(kRowsWork, smoke);
    // Bound without subtype, two effect works asked for (none free), the
    // two-row smoke work spawned.
    expect_calls({{"func_8002F9C4", {kWork, 0u}}, {"func_80031618"}, {"func_80031618"},
                  {"func_80031418"}});
    // Shown (+0 |= 6), state 1, speed 256 (16.16 0x1000000), grey, heading
    // 1000 << 16; the record's 300 reached over its frames, the heading
    // turned -1000 the shorter way.
    const int32_t frames = int32_t(c.frames);
    expect_effect(kWork, {{0, 1, 7}, {8, 1, 1}, {9, 1, 0}, {16, 4, 0}, {68, 2, 256}, {70, 2, 0}, {72, 2, 0},
                          {180, 4, 0x808080}, {188, 4, 0}, {192, 4, 0}, {196, 4, 0}, {200, 4, 0},
                          {blk(4), 2, c.frames}, {blk(6), 2, 300}, {blk(8), 2, 0}, {blk(10), 2, 0},
                          {blk(12), 2, 0}, {blk(16), 4, 0x1000000}, {blk(20), 4, 0},
                          {blk(24), 4, uint32_t(44 * 65536 / frames)}, {blk(28), 4, 0},
                          {blk(32), 4, 1000u << 16}, {blk(36), 4, uint32_t(-1000 * 65536 / frames)},
                          {blk(40), 4, kRowsWork}, {blk(44), 4, c.route}});
    call(0x801042D0, kWork, kExt);
    EXPECT_EQ(peek32(kExt + 44), c.route);
    EXPECT_EQ(peek16(kExt + 4), c.frames);
    EXPECT_EQ(peek16(kWork + 68), 256u);
    EXPECT_EQ(peek32(kExt + 16), 0x1000000u);
    EXPECT_EQ(peek32(kExt + 40), kRowsWork);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
  }
}

}  // namespace boat_rows_test
