// Stage 10's copy of the talking character reads the stage's own tables:
// the idle time's row by byte +14, the pacing choice's row by byte +13,
// the wander tables' upper half for kind 42; the standing and walking
// animations by kind; the short talk set's step 3 calls the word after its
// three-word table.
#include "tests/support/walker_fixture.h"

namespace st10_npc_test {

using namespace port_test::walker;
using port_test::WalkerTest;

constexpr uint32_t kIdleStart = 0x8010274C;
constexpr uint32_t kPaceChoose = 0x80102948;
constexpr uint32_t kWanderChoose = 0x80103674;
constexpr uint32_t kShortTalk = 0x80103FA8;
constexpr uint32_t kStandAnim = 0x80104C00;
constexpr uint32_t kWalkAnim = 0x80104C10;
constexpr uint32_t kIdleTimes = 0x80114464;
constexpr uint32_t kPaceChoices = 0x801144D0;
constexpr uint32_t kPaceStandTimes = 0x80114520;
constexpr uint32_t kWanderActions = 0x801145B8;
constexpr uint32_t kWanderDurations = 0x801145F8;

class St10NpcTest : public WalkerTest {
 protected:
  St10NpcTest() : WalkerTest({&q5_st10::kModule}) { load(&q5_st10::kModule); }
  // A townsperson of `kind` over what its slot held (the kit's pattern, its
  // slot id kept), alive, subtype 0, placed at (1000, -40, 2000) near the
  // player.
  void figure(uint32_t kind) {
    fill_pattern(kWork, 960);
    poke8(kWork + 1, 32);
    poke8(kWork, 1);
    poke8(kWork + 2, kind);
    poke8(kWork + 3, 0);
    put_svector(kWork + 20, 1000, -40, 2000);
    put_words(kWork + 28, {1000u << 16, uint32_t(-40) << 16, 2000u << 16});
    put_player(5000, 5000);
  }
  // Each table byte its own offset plus a base, so a read shows where.
  void number(uint32_t table, uint32_t bytes, uint32_t base) {
    for (uint32_t i = 0; i < bytes; ++i) poke8(table + i, base + i);
  }
};

TEST_F(St10NpcTest, IdleTimeReadsTheRowOfByte14) {
  number(kIdleTimes, 64, 0);
  for (const uint32_t b14 : {2u, 0xFEu}) {
    SCOPED_TRACE(b14);
    figure(5);
    poke8(kWork + 14, b14);
    rand_values = {0x105};
    // Row +14 & 3, column rand & 15; then sub-state 1 (the wait).
    expect_calls({{"rand"}});
    expect_effect(kWork, {{10, 1, 1}, {172, 1, 0}, {848, 2, 0x25}});  // standing
    call(kIdleStart, kWork);
    EXPECT_EQ(peek16(kWork + 848), 0x25u);
  }
}

TEST_F(St10NpcTest, PacingChoiceReadsTheRowOfByte13) {
  for (uint32_t i = 0; i < 64; ++i) poke8(kPaceChoices + i, i >= 48 ? 1 : 0);
  number(kPaceStandTimes, 16, 0x40);
  for (const uint32_t b13 : {0x30u, 0xFFu}) {
    SCOPED_TRACE(b13);
    figure(5);
    poke8(kWork + 13, b13);
    rand_values = {3, 7};
    // The decision (stand), then its time: sub-state 3 (the wait).
    expect_calls({{"rand"}, {"rand"}});
    expect_effect(kWork, {{10, 1, 3}, {172, 1, 0}, {848, 2, 0x47}});  // standing
    call(kPaceChoose, kWork);
    EXPECT_TRUE(rand_values.empty());
    EXPECT_EQ(peek8(kWork + 10), 3u);
    EXPECT_EQ(peek16(kWork + 848), 0x47u);
  }
}

TEST_F(St10NpcTest, KindFortyTwoReadsTheWanderTablesUpperHalf) {
  for (uint32_t i = 0; i < 32; ++i) poke8(kWanderActions + i, i >= 16 ? 1 : 9);
  number(kWanderDurations, 16, 0x60);
  figure(42);
  rand_values = {4, 9};
  expect_calls({{"rand"}, {"rand"}});
  expect_effect(kWork, {{10, 1, 3}, {172, 1, 0}, {848, 2, 0x69}});  // standing
  call(kWanderChoose, kWork);
  EXPECT_TRUE(rand_values.empty());
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(peek16(kWork + 848), 0x69u);
}

TEST_F(St10NpcTest, StandingAndWalkingAnimationsByKind) {
  const struct {
    uint32_t kind, stand, walk;
  } cases[] = {{17, 1, 1}, {0, 0, 1}, {57, 0, 0}, {76, 0, 0}, {77, 0, 0}, {5, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(call(kStandAnim, c.kind), c.stand);
    EXPECT_EQ(call(kWalkAnim, c.kind), c.walk);
  }
}

// The table holds three words; step 3 reads the word after it (the first
// word of the next table) and calls it, as the console does.
TEST_F(St10NpcTest, ShortTalkSetStepThreeCallsTheWordAfterItsTable) {
  figure(5);
  poke32(0x80114618 + 12, 0x80123450);
  poke8(kWork + 843, 3);
  expect_calls({{0x80123450u, {kWork}}});
  expect_effect(kWork, {});
  call(kShortTalk, kWork);
  EXPECT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls.at(0).address, 0x80123450u);
}

// The start-up: scale by kind, activation range 5000 or 10000 by placement
// bit 4, the first behaviour from the placement, the stage's 12-byte
// record in +16, then the first frame through the stage's behaviour table.
TEST_F(St10NpcTest, StartUpScalesByKindAndSetsTheActivationRange) {
  const struct {
    uint32_t kind;
    uint8_t placement;
    uint32_t sx, sy, sz, half;
  } cases[] = {
      {36, 0x03, 538, 538, 538, 5000}, {66, 0x10, 538, 538, 538, 10000},
      {38, 0x00, 471, 471, 471, 5000}, {94, 0x14, 448, 512, 384, 10000},
      {5, 0x00, 512, 512, 512, 5000},
  };
  effects_not_stated(
      "the start-up's whole effect is the townsfolk family's: NpcRangeTest."
      "TheStartUpWritesItsFieldsAndRunsTheFirstFrame states it on this stage's copy; this case "
      "checks the stage's record, the scale by kind and the range by their fields");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    address_calls.clear();
    figure(c.kind);
    poke8(kWork + 13, c.placement);
    poke8(kWork + 9, c.placement & 7);
    poke32(0x80114430 + 4 * (c.placement & 7u), kRoutine);
    // The set-up: the model and animation 0 bound, the home point kept, the
    // first frame: the behaviour, the ground, the animation's tick, the
    // shadow and the draw entry (1: talk enabled).
    expect_calls({{"func_8002F9C4", {kWork, 0}},
                  {"func_800322A8", {kWork, 0, 0}},
                  {"func_80030058", {port_test::any_word}},
                  {kRoutine, {kWork}},
                  {"func_80048E6C", {kWork}},
                  {"func_80032488", {kWork}},
                  {"func_8002C8CC", {kWork}},
                  {"func_80051B68", {kWork, 1, 0xFFFFFFFF, 0}}});
    // Drawn, state 1, the stage's record, the scale by kind, the model
    // colour 0x4210, talk enabled, the activation range.
    call(0x80102374, kWork);
    EXPECT_EQ(peek8(kWork), 3u) << "drawn";
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek16(kWork + 350), 0x4210u);
    EXPECT_EQ(peek8(kWork + 840), 2u) << "talk enabled";
    EXPECT_EQ(peek16(kWork + 344), c.sx);
    EXPECT_EQ(peek16(kWork + 346), c.sy);
    EXPECT_EQ(peek16(kWork + 348), c.sz);
    EXPECT_EQ(peek16(kWork + 872), c.half);
    EXPECT_EQ(peek8(kWork + 9), c.placement & 7u);
    EXPECT_EQ(peek32(kWork + 16), 0x80114418u);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
  }
}

// Addressed, the townsperson switches to its kind's talk set with step 0
// and keeps the paused behaviour's sub-state for when the talk ends.
TEST_F(St10NpcTest, TalkCheckPausesTheSubStateUnderTheKindsTalkSet) {
  const struct {
    uint32_t kind, behaviour;
  } cases[] = {{73, 8}, {52, 6}, {17, 7}, {5, 4}, {42, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    figure(c.kind);
    poke8(kWork + 9, 2);
    poke8(kWork + 10, 6);
    poke8(kWork + 843, 3);
    poke16(kWork + 840, 0x0102);
    poke32(0x800B5334, kWork);
    expect_calls({});
    expect_effect(kWork, {{9, 1, c.behaviour}, {840, 2, 0x0104}, {843, 1, 0}});
    call(0x80104AF8, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(peek8(kWork + 843), 0u);
    EXPECT_EQ(peek16(kWork + 840), 0x0104u);
    EXPECT_EQ(peek8(kWork + 10), 6u);
  }
  // Another work addressed: nothing changes.
  figure(5);
  poke8(kWork + 9, 2);
  poke16(kWork + 840, 2);
  poke32(0x800B5334, kWork + 960);
  expect_calls({});
  expect_effect(kWork, {});
  call(0x80104AF8, kWork);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(peek16(kWork + 840), 2u);
}

}  // namespace st10_npc_test
