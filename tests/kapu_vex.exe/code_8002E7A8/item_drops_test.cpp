// Item drops: the burst (colour sets by thresholds, at most 16, a full pool
// shortening it, kind rows above 5), the start (half of them invisible), the
// flight with its bounces, halvings and settling, the tumble, the touch box
// of both players, the resting timers, and the touched hop with its sound.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/drop_fixture.h"

namespace item_drops_test {

namespace {

using namespace port_test;

constexpr uint32_t kClassAt = 0x8004569C;
constexpr uint32_t kBurstAt = 0x80045CE8;
constexpr uint32_t kInitAt = 0x800456D8;
constexpr uint32_t kBounceAt = 0x80045750;
constexpr uint32_t kWaitSkipAt = 0x80045918;
constexpr uint32_t kWaitNextAt = 0x8004594C;
constexpr uint32_t kReleaseAt = 0x80045980;
constexpr uint32_t kHopStartAt = 0x800459A0;
constexpr uint32_t kHopAt = 0x800459C0;
constexpr uint32_t kVanishAt = 0x80045A7C;
constexpr uint32_t kSpinAt = 0x80045AB4;
constexpr uint32_t kTouchAt = 0x80045BC8;
constexpr uint32_t kNone1At = 0x80045FE4;
constexpr uint32_t kNone2At = 0x80046008;

constexpr uint32_t kStateTable = 0x8008A358;
constexpr uint32_t kKindRows = 0x8008A2B0;
constexpr uint32_t kScales = 0x80097E64;
constexpr uint32_t kHalfWidths = 0x80097E70;
constexpr uint32_t kAngleSteps = 0x80097E7A;
constexpr uint32_t kHSpeeds = 0x80097E9C;
constexpr uint32_t kVSpeeds = 0x80097EA8;
constexpr uint32_t kPoint = 0x80160900;

class ItemDropTest : public DropTest {
 protected:
  ItemDropTest() {
    for (uint32_t k = 0; k < 6; ++k) {
      poke16(kScales + 2 * k, 0x800 + 0x100 * k);
      poke16(kHalfWidths + 2 * k, 20 + 10 * k);
      poke16(kHSpeeds + 2 * k, 10 + k);
      poke16(kVSpeeds + 2 * k, uint32_t(-30 - int32_t(k)));
    }
    for (uint32_t n = 1; n <= 16; ++n) poke16(kAngleSteps + 2 * n, 0x100 * n);
    poke16(kAngleSteps + 2 * 4, 1024);
    // Kind row r gives kind (pick + r) % 6. The six rows end where the
    // collision records begin (zero: points).
    for (uint32_t r = 0; r < 6; ++r)
      for (uint32_t i = 0; i < 16; ++i) poke8(kKindRows + 16 * r + i, (i + r) % 6);
    put_pos(kPoint, 768, -500, 768);
    poke16(kPoint + 6, 0x4444);
    // The routines of the drop's states, as the executable's table holds them.
    table(kStateTable, {kInitAt, kBounceAt, kWaitNextAt, kWaitSkipAt, kReleaseAt, kHopStartAt,
                        kHopAt, kVanishAt});
    class_routine = kClassAt;
  }
  // A drop of kind k at (x, y, z) with velocity (vx, vy, vz) in state s.
  uint32_t drop(uint32_t k, int32_t x, int32_t y, int32_t z, int32_t vx, int32_t vy, int32_t vz,
                uint32_t s = 1) {
    return flying(7, 0x0086, s, k, x, y, z, vx, vy, vz);
  }
};

struct colour_set_case {
  uint32_t thresholds, pick, set, subtype;
};

TEST_F(ItemDropTest, ThresholdsPickTheColourSet) {
  const colour_set_case cases[] = {
      {0x40404040, 0x00, 0, 0}, {0x40404040, 0x3F, 0, 0}, {0x40404040, 0x40, 1, 0},
      {0x40404040, 0x7F, 1, 0}, {0x40404040, 0x80, 2, 0}, {0x40404040, 0xC0, 3, 0},
      {0x40404040, 0x1FF, 3, 0},  // only the low byte of the number counts
      {0x40404000, 0xC0, 4, 1}, {0x00000010, 0x0F, 3, 0}, {0x00000010, 0x10, 4, 1},
      {0x10000000, 0x0F, 0, 0}, {0x10000000, 0x10, 4, 1},
  };
  for (const colour_set_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.thresholds << " " << c.pick);
    pool_taken(0);
    rand_values = {0, c.pick, 0, 0};
    call(kBurstAt, kPoint, 1, c.thresholds, 0);
    const uint32_t w = pool_work(0);
    EXPECT_EQ(peek8(w + 9), c.set);
    EXPECT_EQ(peek8(w + 3), c.subtype);
    EXPECT_EQ(peek32(w + 68), 0x8009A5A0u + 48 * c.set);
  }
}

TEST_F(ItemDropTest, ABurstThrowsDropsEvenlyFromARandomAngle) {
  // g = 0x5000 & 0xFFF = 0, step for four a quarter turn. Each drop: the
  // colour-set pick, its own number u, the colour word's pick.
  rand_values = {0x5000, 0x00, 0x0123, 0, 0x40, 0x4567, 1, 0x80, 0x0002, 2, 0xC0, 0x0003, 7};
  call(kBurstAt, kPoint, 4, 0x40404040, 2);
  EXPECT_TRUE(rand_values.empty());
  std::vector<int32_t> cos_angles;
  for (const import_call& c : calls_of("rcos")) cos_angles.push_back(int32_t(c.args[0]));
  EXPECT_EQ(cos_angles, (std::vector<int32_t>{0, 1024, 2048, 3072}));

  // u = 0x0123: kind (3 + 2) % 6 = 5, jitter 3; angle 0.
  const uint32_t w = pool_work(0);
  EXPECT_EQ(peek8(w), 5u);
  EXPECT_EQ(peek16(w + 2), 0x0086u);
  EXPECT_EQ(peek8(w + 10), 5u);
  EXPECT_EQ(peek_s16(w + 62), 0xD00);
  EXPECT_EQ(peek16(w + 14), 0x012u);
  EXPECT_EQ(peek16(w + 12), 0x123u);
  EXPECT_EQ(halfwords(w + 44, 3), (std::vector<int32_t>{18, -32, 0}));  // 10 + 5 + 3
  EXPECT_EQ(halfwords(w + 50, 3), (std::vector<int32_t>{0, 5, 0}));
  EXPECT_EQ(halfwords(w + 56, 3), (std::vector<int32_t>{768, -500, 768}));
  // The colour words are the module's own data.
  const uint32_t colours[] = {0x00606060, 0x00008080, 0x00000020, 0x00200000};
  for (uint32_t n = 0; n < 4; ++n) EXPECT_EQ(peek32(pool_work(n) + 64), colours[n]) << n;
  // u = 0x4567, angle 1024: kind (7 + 2) % 6 = 3, speed 13 + 3 on z.
  EXPECT_EQ(halfwords(pool_work(1) + 44, 3), (std::vector<int32_t>{0, -30, 16}));
  EXPECT_EQ(peek16(pool_work(1) + 12), 0x567u);
  EXPECT_EQ(peek16(pool_work(1) + 14), 0x456u);
  // Angle 2048 points back along x.
  EXPECT_EQ(peek_s16(pool_work(2) + 44), -(10 + 4 + 2));
}

TEST_F(ItemDropTest, ABurstIsAtMost16AndAFullPoolShortensIt) {
  rand_values.assign(1 + 3 * 16, 0);
  call(kBurstAt, kPoint, 40, 0x40404040, 0);
  EXPECT_TRUE(rand_values.empty());
  const std::vector<import_call> cos = calls_of("rcos");
  ASSERT_EQ(cos.size(), 16u);
  EXPECT_EQ(cos[15].args[0], 15u * 0x1000) << "the step for 16";

  // Two free slots: two drops, the angle spread still the step for four.
  pool_taken(62);
  import_calls.clear();
  rand_values.assign(1 + 3 * 2, 0);
  call(kBurstAt, kPoint, 4, 0x40404040, 0);
  EXPECT_TRUE(rand_values.empty());
  ASSERT_EQ(calls_of("rcos").size(), 2u);
  EXPECT_EQ(calls_of("rcos")[1].args[0], 1024u);
  EXPECT_EQ(peek8(pool_work(62)), 5u);
  EXPECT_EQ(peek8(pool_work(63)), 5u);
}

TEST_F(ItemDropTest, KindRowsAbove5UseRow5) {
  fill(kKindRows + 16 * 9, 16, 0xEE);  // what row 9 would read
  for (uint32_t row : {5u, 9u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(row);
    pool_taken(0);
    rand_values = {0, 0, 4, 0};
    call(kBurstAt, kPoint, 1, 0x40404040, row);
    EXPECT_EQ(peek8(pool_work(0) + 10), 3u);  // (4 + 5) % 6
  }
}

TEST_F(ItemDropTest, TheStartShowsHalfOfTheDropsAndBindsTheModel) {
  for (uint32_t coin : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(coin);
    const uint32_t w = drop(0, 100, -50, 100, 0, 0, 0, 0);
    poke8(w, 5);
    empty_sound_queue();
    rand_values = {coin, 0};
    call(kInitAt, w);
    EXPECT_TRUE(rand_values.empty()) << "the coin and the tumble";
    EXPECT_EQ(peek8(w), coin & 1 ? 7u : 5u);
    EXPECT_EQ(peek32(w + 20), 0x80170100u);
    EXPECT_EQ(peek8(w + 8), 1u);
    EXPECT_EQ(sounds(), (std::vector<queued_sound>{{1, 155, 0xFFCE0064u, 0x10000064u}}));
  }
  // Subtype 1 (colour set 4) binds its own model.
  const uint32_t w = drop(0, 100, -50, 100, 0, 0, 0, 0);
  poke8(w + 3, 1);
  rand_values = {0, 0};
  call(kInitAt, w);
  EXPECT_EQ(peek32(w + 20), 0x80170200u);
}

TEST_F(ItemDropTest, TheTumbleTurnsAndScalesTheMatrixOnly) {
  expect_tumble(kSpinAt, drop(0, 0, 0, 0, 11, 12, 13));
}

TEST_F(ItemDropTest, AFreeFlightMovesByTheAcceleratedVelocity) {
  const uint32_t w = drop(2, 100, -500, 200, 3, -7, -4);
  rand_values = {0};
  frame(w);
  EXPECT_EQ(halfwords(w + 44, 3), (std::vector<int32_t>{3, -2, -4}));
  EXPECT_EQ(halfwords(w + 56, 4), (std::vector<int32_t>{103, -502, 196, 0x1000}));
  EXPECT_EQ(peek8(w + 8), 1u);
}

TEST_F(ItemDropTest, FloorContactsHalveTheSizeAndBounceOrSettle) {
  square(1, 1, 0x8000);  // a floor at y = -1 over world x, z 512..1023
  const landing_case cases[] = {
      {"falling at 5 bounces up at 2", -4, 0, -2, 1},
      {"falling at 4 bounces up at 2", -3, -1, -2, 1},
      {"falling at 3 settles", -3, -2, 0, 2},
      {"falling at 1 settles", -1, -4, 0, 2},
  };
  for (const landing_case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t w = drop(1, 768, c.y, 768, 0, c.vy, 0);
    poke16(w + 12, 300);
    fill(w + 24, 18, 0x55);
    rot_y_calls.clear();
    rand_values = {0};
    frame(w);
    EXPECT_EQ(peek_s16(w + 58), -1) << "put back on the floor";
    EXPECT_EQ(peek_s16(w + 62), 0x800);
    EXPECT_EQ(peek_s16(w + 46), c.vy_after);
    EXPECT_EQ(peek8(w + 8), c.state_after);
    if (c.state_after == 2) {
      EXPECT_EQ(peek8(w + 11), 1u);
      ASSERT_EQ(rot_y_calls.size(), 1u);
      EXPECT_EQ(rot_y_calls[0].y, 364) << "the spin angle after this frame's tumble";
      EXPECT_EQ(rot_y_calls[0].matrix, diag(0x800, 0x800, 0x800));
    } else {
      EXPECT_TRUE(rot_y_calls.empty());
    }
  }
}

TEST_F(ItemDropTest, AWallTurnsTheDropAwayWithoutHalving) {
  wall_block();
  const uint32_t w = drop(1, 590, 0, 768, 20, -5, 0);
  rand_values = {0};
  frame(w);
  EXPECT_EQ(peek_s16(w + 56), 600);
  EXPECT_EQ(peek_s16(w + 44), -20);
  EXPECT_EQ(peek_s16(w + 62), 0x1000);
  EXPECT_EQ(peek8(w + 8), 1u);
}

TEST_F(ItemDropTest, EitherPlayerTouchesWithinTheBox) {
  // Kind 2: half-width 40, so 90 across, 40 below, 190 above.
  const touch_case cases[] = {
      {"on the spot", 0, 0, 0, true},
      {"x at +90", 90, 0, 0, true},   {"x at +91", 91, 0, 0, false},
      {"x at -90", -90, 0, 0, true},  {"x at -91", -91, 0, 0, false},
      {"z at +90", 0, 0, 90, true},   {"z at -91", 0, 0, -91, false},
      {"y at -40", 0, -40, 0, true},  {"y at -41", 0, -41, 0, false},
      {"y at +190", 0, 190, 0, true}, {"y at +191", 0, 191, 0, false},
  };
  poke32(0x8009888C, 0);  // no player present: both are still tested
  for (uint32_t player : {kPlayer0, kPlayer1}) {
    for (const touch_case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (player == kPlayer0 ? " player 0" : " player 1"));
      const uint32_t w = drop(2, 1000, -200, 3000, 0, 0, 0);
      put_player_pos(kPlayer0, 20000, 0, 20000);
      put_player_pos(kPlayer1, -20000, 0, -20000);
      put_player_pos(player, 1000 + c.dx, -200 + c.dy, 3000 + c.dz);
      call(kTouchAt, w);
      EXPECT_EQ(peek8(w + 8), c.touched ? 5u : 1u);
    }
  }
}

struct wait_case {
  uint32_t at, timer, timer_after, state_after;
};

TEST_F(ItemDropTest, RestingTimersMoveOnOneOrTwoStates) {
  const wait_case cases[] = {
      {kWaitNextAt, 3, 2, 2}, {kWaitNextAt, 1, 0, 3}, {kWaitNextAt, 0, 255, 2},
      {kWaitSkipAt, 3, 2, 2}, {kWaitSkipAt, 1, 0, 4}, {kWaitSkipAt, 0, 255, 2},
  };
  for (const wait_case& c : cases) {
    const uint32_t w = drop(0, 0, 0, 0, 0, 0, 0, 2);
    poke8(w + 11, c.timer);
    call(c.at, w);
    EXPECT_EQ(peek8(w + 11), c.timer_after);
    EXPECT_EQ(peek8(w + 8), c.state_after);
  }
  // The empty routines leave the work as it is.
  const uint32_t w = drop(0, 0, 0, 0, 0, 0, 0, 3);
  const std::vector<uint8_t> before = bytes(w, 72);
  call(kNone1At, w);
  call(kNone2At, w);
  EXPECT_EQ(bytes(w, 72), before);
  call(kReleaseAt, w);
  EXPECT_EQ(peek8(w), 0u);
  EXPECT_EQ(pending_slots(), (std::vector<uint32_t>{0}));
}

TEST_F(ItemDropTest, ATouchedDropHopsShrinksAndVanishesWithSound207) {
  for (uint32_t start_state : {0u, 1u}) {
    SCOPED_TRACE(start_state);
    empty_sound_queue();
    poke32(kPool72Pending, 0);
    const uint32_t w = drop(3, 700, -300, 700, 0, 0, 0, start_state);
    put_player_pos(kPlayer0, 700, -300, 700);
    rand_values = {0, 0};
    frame(w);
    EXPECT_EQ(peek8(w + 8), 5u);
    frame(w);  // the hop starts
    EXPECT_EQ(peek_s16(w + 46), -40);
    EXPECT_EQ(peek8(w + 8), 6u);
    // Eight rising frames: 35, 30, .. 0 up; each shrinks by 0xB00 / 8.
    rot_y_calls.clear();
    const int32_t y0 = peek_s16(w + 58);
    const int32_t s0 = peek_s16(w + 62);
    for (int n = 1; n <= 8; ++n) {
      frame(w);
      EXPECT_EQ(peek8(w + 8), n < 8 ? 6u : 7u) << n;
      EXPECT_EQ(peek_s16(w + 62), s0 - 0x160 * n);
    }
    EXPECT_EQ(peek_s16(w + 58), y0 - (35 + 30 + 25 + 20 + 15 + 10 + 5 + 0));
    ASSERT_EQ(rot_y_calls.size(), 8u);
    EXPECT_EQ(rot_y_calls[0].y, 384);
    EXPECT_EQ(rot_y_calls[0].matrix, diag(s0 >> 1, s0, s0 >> 1));
    frame(w);
    EXPECT_EQ(peek8(w), 0u);
    EXPECT_EQ(pending_slots(), (std::vector<uint32_t>{0}));
    const std::vector<queued_sound> q = sounds();
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q.back().id, 207);
    EXPECT_EQ(q.back().a, peek32(w + 56));
  }
}

}  // namespace

}  // namespace item_drops_test
