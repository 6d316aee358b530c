// Money and life pickups: the class routine (one colour update per frame,
// dispatch by state, the glint of shown life pickups), collection on the
// first frame and payments by level, the fall with its floor bounces and
// the budget of wall contacts, resting and blinking with the ground dropping
// away, the spin, the tumble, and the hop and its sounds.
#include <gtest/gtest.h>

#include <vector>

#include "port/core/binding/hooks.h"
#include "tests/kapu_vex.exe/code_8002E7A8/drop_fixture.h"

namespace pickups_test {

namespace {

using namespace port_test;

// Drives money and life pickups through their states, either a whole frame at a time or by calling
// one routine directly. The state in byte 8 selects the routine from a table: 0 starts, 1 falls, 2
// rests, 3 blinks, 4 releases, 5 starts the hop, 6 hops and 7 vanishes. A touch by player 0 pays
// out and moves the pickup to state 5, from any of the states tried here. Byte 11 is shared
// between states, first as the budget of wall contacts and then as the countdown for resting and
// blinking, so each change of state has to load it afresh.
constexpr uint32_t kMainAt = 0x8004602C;
constexpr uint32_t kInitAt = 0x800461A4;
constexpr uint32_t kFallAt = 0x8004622C;
constexpr uint32_t kRestAt = 0x80046438;
constexpr uint32_t kBlinkAt = 0x800465C8;
constexpr uint32_t kReleaseAt = 0x8004674C;
constexpr uint32_t kHopStartAt = 0x8004676C;
constexpr uint32_t kHopAt = 0x8004678C;
constexpr uint32_t kVanishAt = 0x80046848;
constexpr uint32_t kTumbleAt = 0x80046890;
constexpr uint32_t kSpinAt = 0x800469A4;
constexpr uint32_t kTouchAt = 0x80046A0C;
constexpr uint32_t kColourUpdateAt = 0x80046F38;
constexpr uint32_t kMoneyHook = 0x80043294;
constexpr uint32_t kDoNothingAt = 0x80045FE4;  // an empty state routine of the item drops

constexpr uint32_t kStateTable = 0x8008A6A8;
constexpr uint32_t kFrame = 0x1F800002;
constexpr uint32_t kColourFrame = 0x800986D0;
constexpr uint32_t kCycles = 0x8008A378;
constexpr uint32_t kLifeColours = 0x8008A578;
// Four arrays of five words, 20 bytes each, which end exactly where the life array begins.
constexpr uint32_t kMoneyArrays = 0x8009A6C0;
constexpr uint32_t kLifeArray = 0x8009A710;
constexpr uint32_t kTouchRadii = 0x80097EEC;
constexpr uint32_t kStartSizes = 0x80097EE0;
constexpr uint32_t kGlintCells = 0x80097EC0;
constexpr uint32_t kGlintSizes = 0x80097EE8;
constexpr uint32_t kLevel = 0x800C1B6B;
// A level's row is 16 bytes: four halfwords for money, then four for life.
constexpr uint32_t kPays = 0x8008A678;
constexpr uint32_t kMoney = 0x800C1B2C;
constexpr uint32_t kLife0 = 0x800B521E, kMax0 = 0x800B5260;

class PickupTest : public DropTest {
 protected:
  PickupTest() {
    table(kStateTable, {kInitAt, kFallAt, kRestAt, kBlinkAt, kReleaseAt, kHopStartAt, kHopAt,
                        kVanishAt});
    class_routine = kMainAt;
    for (uint32_t v = 0; v < 5; ++v) {
      // The tables get easily told values, so a result points back to its entry: value 3 starts at
      // size 0xB00, and life value 1 has a touch radius of 61.
      poke16(kStartSizes + 2 * v, 0x800 + 0x100 * v);
      poke16(kTouchRadii + 2 * v, 30 + v);       // money
      poke16(kTouchRadii + 8 + 2 * v, 60 + v);   // life (v 0..3)
      poke8(kGlintSizes + v, 8 + v);
    }
    for (uint32_t c = 0; c < 4; ++c)
      for (uint32_t i = 0; i < 4; ++i) poke16(kGlintCells + 8 * c + 2 * i, 0x1000 * (c + 1) + i);
    // Pay rows by level: money 100 * (level + 1) + v, life 10 * (level + 1) + v.
    for (uint32_t level = 0; level < 3; ++level)
      for (uint32_t v = 0; v < 4; ++v) {
        // Level, kind and value can all be read off the amount: money of value 3 at level 2 pays
        // 303, life of value 2 at level 1 pays 22.
        poke16(kPays + 16 * level + 2 * v, 100 * (level + 1) + v);
        poke16(kPays + 16 * level + 8 + 2 * v, 10 * (level + 1) + v);
      }
    poke16(kFrame, 7);
    poke32(kColourFrame, 7);  // the arrays are up to date unless a test says otherwise
  }
  // A pickup (subtype 0 money, 1 life) of value v at (x, y, z) in state s.
  uint32_t pickup(uint32_t subtype, uint32_t v, int32_t x, int32_t y, int32_t z, uint32_t s) {
    // The subtype goes into the high byte of the class halfword. Both flag bytes have the visible
    // bit 0x02 set; tests that need a hidden pickup write 0x15 or 0x19 over them.
    return flying(subtype ? 0x1B : 0x17, 0x0087 | subtype << 8, s, v, x, y, z);
  }
};

TEST_F(PickupTest, TheColourArraysAreRewrittenOncePerFrame) {
  // Each word carries its cycle in the second byte and its index in the lowest, so the expected
  // values below show which entry was copied.
  for (uint32_t a = 0; a < 4; ++a)
    for (uint32_t i = 0; i < 32; ++i) poke32(kCycles + 128 * a + 4 * i, 0xA0000000 | a << 8 | i);
  for (uint32_t i = 0; i < 6; ++i) poke32(kLifeColours + 4 * i, 0xB0000000 | i);
  poke16(kFrame, 25);
  const uint32_t w = pickup(0, 0, 100, -500, 100, 4);  // state 4 releases it
  frame(w);
  EXPECT_EQ(peek32(kColourFrame), 25u);
  // The five words of an array are taken 10 entries apart, wrapping at 32: frame 25 gives 25, 3,
  // 13, 23 and 1.
  for (uint32_t a = 0; a < 4; ++a)
    EXPECT_EQ(words(kMoneyArrays + 20 * a, 5),
              (std::vector<uint32_t>{0xA0000019 | a << 8, 0xA0000003 | a << 8, 0xA000000D | a << 8,
                                     0xA0000017 | a << 8, 0xA0000001 | a << 8}))
        << a;
  std::vector<uint32_t> life;
  // Each of the six life colours is written four times in a row, which makes 24 words.
  for (uint32_t i = 0; i < 6; ++i) life.insert(life.end(), 4, 0xB0000000 | i);
  EXPECT_EQ(words(kLifeArray, 24), life);

  // A second pickup in the same frame shares the update.
  poke32(kCycles + 4 * 25, 0x12345678);
  // Entry 25 has just been changed, but the stored frame number already equals the current one, so
  // the old colour stays in the array.
  frame(pickup(0, 0, 100, -500, 100, 4));
  EXPECT_EQ(peek32(kMoneyArrays), 0xA0000019u);
  // The next frame writes them again.
  poke16(kFrame, 26);
  poke32(kCycles + 4 * 26, 0x12345678);
  frame(pickup(0, 0, 100, -500, 100, 4));
  EXPECT_EQ(peek32(kMoneyArrays), 0x12345678u);
  EXPECT_EQ(peek32(kColourFrame), 26u);
}

TEST_F(PickupTest, APickupSpawnedOnPlayer0IsCollectedInItsFirstFrame) {
  poke32(kMoney, 1000);
  const uint32_t w = pickup(0, 2, 500, -100, 500, 0);
  // Bit 0x02 is off here, so the check for it after the frame shows that the start routine makes
  // the pickup visible.
  poke8(w, 0x15);
  put_player_pos(kPlayer0, 500, -100, 500);
  frame(w);
  EXPECT_EQ(peek8(w + 8), 5u);
  // The touch runs inside the start routine, before the budget is written. State 5 and a byte 11
  // of 255 can therefore stand side by side.
  EXPECT_EQ(peek8(w + 11), 255u) << "the budget is set after the touch";
  EXPECT_EQ(peek8(w) & 2, 2u);
  EXPECT_EQ(peek32(w + 20), 0x80170300u);
  // Value 2 at level 0 pays 102.
  EXPECT_EQ(peek32(kMoney), 1102u);
  // The position is packed into two words: 0xFF9C01F4 is y -100 over x 500, and the low half of
  // 0x100001F4 is z 500.
  EXPECT_EQ(sounds(), (std::vector<queued_sound>{{1, 155, 0xFF9C01F4u, 0x100001F4u}}));
  // Money spins at the start.
  ASSERT_EQ(rot_y_calls.size(), 1u);
  EXPECT_EQ(peek16(w + 12), 256u);

  frame(w);  // the hop starts next frame
  EXPECT_EQ(peek8(w + 8), 6u);
  EXPECT_EQ(peek_s16(w + 46), -40);
}

TEST_F(PickupTest, ALifePickupTumblesFromItsFirstFrameAndShowsItsGlint) {
  const uint32_t w = pickup(1, 1, 100, -500, 100, 0);
  poke8(w, 0x19);
  // A single random number is on offer, and the check after the frame wants it used up.
  rand_values = {0};
  frame(w);
  EXPECT_TRUE(rand_values.empty());
  EXPECT_EQ(rot_calls.size(), 1u);
  EXPECT_TRUE(rot_y_calls.empty());
  EXPECT_EQ(peek32(w + 20), 0x80170400u);
  EXPECT_EQ(peek8(w + 8), 1u);
  EXPECT_EQ(peek8(w + 9), 1u);
  EXPECT_EQ(peek32(kPrimCount), 1u) << "shown by its start, so the glint is listed";
}

struct pay_case {
  const char* what;
  uint32_t subtype, v, level;
  uint32_t money_after;
  int32_t life_after;
};

// Records the arguments of the money routine and passes the call on to the body that was there
// before, so the payment still takes place.
uint32_t g_money_seen[3];
hook_fn g_money_body;
uint32_t seeing_money(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
  g_money_seen[0] = a0, g_money_seen[1] = a1, g_money_seen[2] = a2;
  return g_money_body(a0, a1, a2, a3);
}

TEST_F(PickupTest, PaymentsByLevelMoneyThroughTheHookTableAndLife) {
  const pay_case cases[] = {
      {"money, value 0, level 0", 0, 0, 0, 1100, 20},
      {"money, value 3, level 2", 0, 3, 2, 1303, 20},
      {"life, value 1, level 0", 1, 1, 0, 1000, 31},
      {"life, value 2, level 1", 1, 2, 1, 1000, 40},  // 20 + 22 stops at the maximum
  };
  // Setting the override hands back the former body, which must be kept before the first payment
  // because seeing_money calls it.
  g_money_body = hook_set_override(kMoneyHook, seeing_money);
  for (const pay_case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset for each case, so that a life pickup has to leave it at 0: life is paid without going
    // through the money routine.
    g_money_seen[0] = 0;
    poke32(kMoney, 1000);
    poke16(kLife0, 20);
    poke16(kMax0, 40);
    poke8(kLevel, c.level);
    const uint32_t w = pickup(c.subtype, c.v, 500, -100, 500, 2);
    put_player_pos(kPlayer0, 500, -100, 500);
    // The touch routine is called directly, so neither the resting state nor the fall can alter
    // the pickup before the check.
    call(kTouchAt, w);
    EXPECT_EQ(peek8(w + 8), 5u);
    EXPECT_EQ(peek32(kMoney), c.money_after);
    EXPECT_EQ(peek_s16(kLife0), c.life_after);
    EXPECT_EQ(g_money_seen[0], c.subtype ? 0u : c.money_after - 1000);
  }
  // The override is taken out again, or later calls of the money routine would still go through
  // the recorder.
  hook_clear_override(kMoneyHook);
}

TEST_F(PickupTest, OnlyPlayer0CollectsWithinTheBox) {
  // Life value 1: radius 61, so 111 across, 61 below, 211 above.
  const touch_case cases[] = {
      {"x at +111", 111, 0, 0, true},  {"x at +112", 112, 0, 0, false},
      {"z at -111", 0, 0, -111, true}, {"z at -112", 0, 0, -112, false},
      {"y at -61", 0, -61, 0, true},   {"y at -62", 0, -62, 0, false},
      {"y at +211", 0, 211, 0, true},  {"y at +212", 0, 212, 0, false},
  };
  for (const touch_case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t w = pickup(1, 1, 1000, -200, 3000, 2);
    put_player_pos(kPlayer0, 1000 + c.dx, -200 + c.dy, 3000 + c.dz);
    call(kTouchAt, w);
    EXPECT_EQ(peek8(w + 8), c.touched ? 5u : 2u);
  }
  const uint32_t w = pickup(1, 1, 1000, -200, 3000, 2);
  put_player_pos(kPlayer0, 20000, 0, 20000);
  put_player_pos(kPlayer1, 1000, -200, 3000);
  call(kTouchAt, w);
  EXPECT_EQ(peek8(w + 8), 2u) << "player 1 never collects";
}

// In free flight (no contact with the room) the pickup's touch test runs:
// player 0 at its place collects the money in the air, one far from it
// leaves it flying.
TEST_F(PickupTest, AFlyingPickupIsCollectedInTheAir) {
  for (bool near : {true, false}) {
    SCOPED_TRACE(near);
    const uint32_t w = pickup(0, 1, 768, -2000, 768, 1);
    // A speed of 2 at y -2000 keeps the pickup well clear of any floor, so the far case can be
    // seen to stay in state 1.
    put_svector(w + 44, 0, 2, 0);
    put_player_pos(kPlayer0, near ? 768 : 20000, -2000, 768);
    frame(w);
    EXPECT_EQ(peek8(w + 8), near ? 5u : 1u);
  }
}

TEST_F(PickupTest, AFloorBouncesAtHalfSpeedAbove3AndLandsAt3) {
  square(1, 1, 0x8000);  // a floor at y = -1 over world x, z 512..1023
  // The fall adds 5 to the speed before the floor is tested, so starting speeds of 0, -1 and -2
  // arrive as 5, 4 and 3. Half of 5 or 4, rounded down, gives the bounce of -2; 3 is too slow and
  // ends the flight.
  const landing_case cases[] = {
      {"falling at 5 bounces up at 2", -4, 0, -2, 1},
      {"falling at 4 bounces up at 2", -3, -1, -2, 1},
      {"falling at 3 lands", -3, -2, 0, 2},
  };
  for (const landing_case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t w = pickup(0, 1, 768, c.y, 768, 1);
    put_svector(w + 44, 0, c.vy, 0);
    poke8(w + 11, 255);
    poke16(w + 12, 300);
    rot_y_calls.clear();
    frame(w);
    EXPECT_EQ(peek_s16(w + 58), -1);
    EXPECT_EQ(peek_s16(w + 62), 0x1000) << "the size stays";
    EXPECT_EQ(peek_s16(w + 46), c.vy_after);
    EXPECT_EQ(peek8(w + 8), c.state_after);
    // Landing turns byte 11 from the contact budget into the resting time of 150 frames.
    EXPECT_EQ(peek8(w + 11), c.state_after == 2 ? 150u : 255u);
    // The spin of the flight, and on landing the matrix at the new angle.
    ASSERT_EQ(rot_y_calls.size(), c.state_after == 2 ? 2u : 1u);
    EXPECT_EQ(rot_y_calls[0].y, 300);
    if (c.state_after == 2) {
      // The second matrix uses 300 + 256, the angle that the flight's spin has already stepped on
      // to.
      EXPECT_EQ(rot_y_calls[1].y, 556);
      EXPECT_EQ(rot_y_calls[1].matrix, diag(0x1000, 0x1000, 0x1000));
    }
  }
}

struct wall_case {
  const char* what;
  uint32_t budget;
  int32_t vy;
  uint32_t budget_after, state_after;
  int32_t vy_after;
};

TEST_F(PickupTest, WallContactsUseUpABudgetOf255) {
  wall_block();
  // With 5 added per frame, a start of -5 meets the wall at speed 0 and a start of 0 at speed 5.
  // When the budget runs out, the slow pickup lands, while the fast one has its 5 halved to 2,
  // still downward, and stays in state 1 with nothing left in the budget.
  const wall_case cases[] = {
      {"a wall turns it away", 255, -5, 254, 1, 0},
      {"the last but one contact", 2, -5, 1, 1, 0},
      {"the last contact lands it", 1, -5, 150, 2, 0},
      {"or halves its fall when falling fast", 1, 0, 0, 1, 2},
  };
  for (const wall_case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t w = pickup(0, 0, 590, 0, 768, 1);
    put_svector(w + 44, 20, c.vy, 0);
    poke8(w + 11, c.budget);
    frame(w);
    // The step would take it from 590 to 610; the contact sets it back to 600.
    EXPECT_EQ(peek_s16(w + 56), 600);
    EXPECT_EQ(peek_s16(w + 44), -20) << "turned away from the wall";
    EXPECT_EQ(peek8(w + 11), c.budget_after);
    EXPECT_EQ(peek8(w + 8), c.state_after);
    EXPECT_EQ(peek_s16(w + 46), c.vy_after);
  }
}

TEST_F(PickupTest, RestingCountsDownThenBlinksForARandomTime) {
  square(1, 1, 0x8000);
  const uint32_t w = pickup(0, 0, 768, -1, 768, 2);
  poke8(w + 11, 2);
  frame(w);
  EXPECT_EQ(peek8(w + 11), 1u);
  EXPECT_EQ(peek8(w + 8), 2u);
  EXPECT_EQ(peek_s16(w + 58), -1) << "lying on the ground";
  // The random number is drawn when the countdown runs out. Its low three bits count, so the
  // blinking lasts 30 to 37 frames.
  rand_values = {0x7F};
  frame(w);
  EXPECT_EQ(peek8(w + 8), 3u);
  EXPECT_EQ(peek8(w + 11), 37u);  // 30 + (0x7F & 7)

  // Blinking toggles the visible bit every frame, then the work is released.
  std::vector<uint32_t> shown;
  // The first blink frame hides the pickup, so even entries are hidden and odd ones shown. The
  // last, entry 36, is even, and the release follows whatever the visible bit says.
  for (int n = 0; n < 37; ++n) {
    frame(w);
    shown.push_back(peek8(w) & 2);
  }
  EXPECT_EQ(shown[0], 0u);
  EXPECT_EQ(shown[1], 2u);
  EXPECT_EQ(shown[36], 0u) << "it may end invisible";
  EXPECT_EQ(peek8(w + 8), 4u);
  frame(w);
  EXPECT_EQ(peek8(w), 0u);
  EXPECT_EQ(pending_slots(), (std::vector<uint32_t>{0}));
}

TEST_F(PickupTest, APickupWhoseGroundDropsAwayFallsWithoutLeavingItsState) {
  square(1, 1, 0x8000);
  for (uint32_t state : {2u, 3u}) {
    SCOPED_TRACE(state);
    const uint32_t w = pickup(1, 0, 768, -50, 768, state);
    put_svector(w + 44, 0, 7, 0);
    // A count of 20 keeps both the resting and the blinking timer from running out during the two
    // frames, so a change of state could come from the fall alone.
    poke8(w + 11, 20);
    frame(w);
    // The fall adds 5 to the speed first and then moves by it: 7 becomes 12, and -50 becomes -38.
    EXPECT_EQ(peek_s16(w + 46), 12);
    EXPECT_EQ(peek_s16(w + 58), -38);
    EXPECT_EQ(peek8(w + 8), state);
    // Lying on the ground it stays.
    put_svector(w + 44, 0, 0, 0);
    poke16(w + 58, uint32_t(-1));
    frame(w);
    EXPECT_EQ(peek_s16(w + 46), 0);
    EXPECT_EQ(peek_s16(w + 58), -1);
  }
}

TEST_F(PickupTest, TheGlintOfAShownLifePickupCyclesItsCells) {
  // With an empty routine in state 2 nothing moves or counts down, and what the frame leaves
  // behind comes from the class routine itself.
  poke32(kStateTable + 4 * 2, kDoNothingAt);  // the pickup stays where it is
  const uint32_t w = pickup(1, 2, 0x123, -0x45, 0x678, 2);
  poke8(w + 11, 100);
  poke8(w + 9, 2);
  frame(w);
  // The cell number is stepped before it is drawn, so a pickup that starts at 2 is listed with
  // cell 3 in this frame.
  EXPECT_EQ(peek8(w + 9), 3u);
  ASSERT_EQ(peek32(kPrimCount), 1u);
  EXPECT_EQ(peek32(kPrimList), kPrimArea);
  EXPECT_EQ(peek32(kPrimNext), kPrimArea + 40);
  // Cell 3: uv 0x4000..0x4003; half-size of value 2.
  EXPECT_EQ(words(kPrimArea + 4, 9),
            (std::vector<uint32_t>{0x2C808080, 0xFFBB0123, 0x3D084000, 0x10000678, 0x000E4001,
                                   10, 0x4002, 0, 0x4003}));
  frame(w);
  EXPECT_EQ(peek8(w + 9), 0u) << "after cell 3 comes cell 0";
  // Entries are 40 bytes long; the same word of the second one now carries 0x1000, the first
  // coordinate of cell 0.
  EXPECT_EQ(peek32(kPrimArea + 40 + 12), 0x3D081000u);
}

struct no_glint_case {
  const char* what;
  uint32_t subtype, flags, state, count;
  uint32_t cell_after;
};

TEST_F(PickupTest, NoGlintForMoneyHiddenCollectedOrAFullList) {
  // The cell stands still for money, hidden and collected pickups. With 256 entries in the list it
  // still steps from 1 to 2, although nothing is written: the check for room comes after the step.
  const no_glint_case cases[] = {
      {"money", 0, 0x17, 2, 0, 1},
      {"hidden", 1, 0x19, 2, 0, 1},
      {"collected", 1, 0x1B, 5, 0, 1},
      {"a full list", 1, 0x1B, 2, 256, 2},
  };
  poke32(kStateTable + 4 * 2, kDoNothingAt);
  for (const no_glint_case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t w = pickup(c.subtype, 0, 100, -500, 100, c.state);
    poke8(w, c.flags);
    poke8(w + 9, 1);
    poke8(w + 11, 100);
    poke32(kPrimCount, c.count);
    fill(kPrimArea, 40, 0xAA);
    frame(w);
    EXPECT_EQ(peek8(w + 9), c.cell_after);
    EXPECT_EQ(peek32(kPrimCount), c.count);
    EXPECT_EQ(peek32(kPrimNext), kPrimArea);
    EXPECT_EQ(bytes(kPrimArea, 40), std::vector<uint8_t>(40, 0xAA));
  }
}

TEST_F(PickupTest, MoneySpinsAndLifeTumbles) {
  const uint32_t w = pickup(0, 0, 0, 0, 0, 1);
  poke16(w + 62, 0x900);
  poke16(w + 12, 0x7F80);
  // Fills the nine halfwords of the matrix with rubbish, so the check shows that the spin rebuilds
  // it from the size at +62 before rotating and does not build on the last frame's result.
  fill(w + 24, 18, 0x55);
  call(kSpinAt, w);
  ASSERT_EQ(rot_y_calls.size(), 1u);
  EXPECT_EQ(rot_y_calls[0].y, 0x7F80);
  EXPECT_EQ(rot_y_calls[0].matrix, diag(0x900, 0x900, 0x900));
  // The angle is used first and then raised by 256. It runs on past 0x7FFF, which is why it is
  // read back unsigned.
  EXPECT_EQ(peek16(w + 12), 0x8080u);

  expect_tumble(kTumbleAt, pickup(1, 0, 0, 0, 0, 1));
}

TEST_F(PickupTest, TheHopShrinksToItsTopAndVanishesWithTheKindsSound) {
  for (uint32_t subtype : {0u, 1u}) {
    SCOPED_TRACE(subtype);
    // Both kinds run in one test, so the sounds and the pending bit of the first must be gone
    // before the second is checked.
    empty_sound_queue();
    poke32(kPool72Pending, 0);
    const uint32_t w = pickup(subtype, 3, 100, -500, 100, 5);
    poke16(w + 62, 0x1000);
    frame(w);
    EXPECT_EQ(peek_s16(w + 46), -40);
    EXPECT_EQ(peek_s16(w + 52), 5);
    rot_y_calls.clear();
    for (int n = 1; n <= 8; ++n) {
      frame(w);
      EXPECT_EQ(peek8(w + 8), n < 8 ? 6u : 7u) << n;
      // Value 3 started at 0xB00, so each of the eight frames takes off 0x160, and 0x500 is left
      // at the top.
      EXPECT_EQ(peek_s16(w + 62), 0x1000 - 0x160 * n);  // start size 0xB00 / 8
    }
    // The speed rises by 5 before each move, so the eight steps are -35, -30 and so on down to 0,
    // together -140. Reaching 0 is the top of the hop and brings on state 7.
    EXPECT_EQ(peek_s16(w + 58), -500 - 140);
    EXPECT_EQ(rot_y_calls[0].y, 384);
    EXPECT_EQ(rot_y_calls[0].matrix, diag(0x800, 0x1000, 0x800));
    frame(w);
    EXPECT_EQ(peek8(w), 0u);
    EXPECT_EQ(pending_slots(), (std::vector<uint32_t>{0}));
    EXPECT_EQ(queued_sound_ids(), (std::vector<uint32_t>{subtype ? 158u : 157u}));
  }
}

}  // namespace

}  // namespace pickups_test
