// The player's strike: the foot chosen by the fire slot, the lock-on slot
// given back only when held, eleven segments from foot to body, expiry before
// contact, the spark and the owner's strike result between contact and end.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/fx_fixture.h"

namespace pl_strike_test {

namespace {

constexpr uint32_t kMainAt = 0x800433C0;
constexpr uint32_t kInitAt = 0x800433FC;
constexpr uint32_t kRunAt = 0x800434F0;
constexpr uint32_t kEndAt = 0x800435BC;
// Holds the three state routines in the order start, run, end. The strike's byte +8 counts along
// with them: 1 after the start, 2 after a contact.
constexpr uint32_t kStates = 0x8008A0CC;

// Slot masks count from the top bit, so slot 5 is 0x80000000 >> 5 = 0x04000000, the bit seen below
// in both the allocated and the pending mask.
constexpr uint32_t kStrike = 0x800BFB20 + 268 * 5;  // slot index 5, slot id 21
constexpr uint32_t kPl0 = 0x800B51B0;
constexpr uint32_t kPl1 = 0x800B57A4;

class StrikeTest : public port_test::FxTest {
 protected:
  void SetUp() override {
    open_room();
    table(kStates, {kInitAt, kRunAt, kEndAt});
    for (uint32_t pl : {kPl0, kPl1}) {
      put_svector(pl + 20, 0, -500, 0);
      // The two feet differ in each coordinate and in the pad halfword, so a comparison of all 8
      // bytes shows which foot was copied and that the pad went with it.
      put_words(pl + 1024, {0xFDF8000A, 0x0007FFE2});  // (10, -520, -30), pad 7
      put_words(pl + 1048, {0xFDE4FFF6, 0x0009FFD8});  // (-10, -540, -40), pad 9
      // A value that is neither 0 nor 1, so both a cleared result and an untouched one can be
      // recognised.
      poke32(pl + 408, 0xDEAD);
    }
  }
  // The strike as the spawner leaves it.
  void spawn(uint32_t owner_id, uint32_t slot_flag) {
    fill(kStrike, 268, 0);
    poke32(kAllocMask268b, 0x04000000);
    poke8(kStrike, 1);
    poke8(kStrike + 1, 21);
    poke8(kStrike + 6, 3);
    poke8(kStrike + 12, owner_id);
    poke16(kStrike + 26, slot_flag);
    // Left nonzero because the start has to clear this word. The state byte +8 stays 0 from the
    // fill, so the first step runs the start routine.
    poke32(kStrike + 120, 0xFFFF);
  }
  uint32_t step() { return call(kMainAt, kStrike); }
};

TEST_F(StrikeTest, StartFollowsTheFootOfTheFireSlot) {
  struct row { const char* name; uint32_t owner_id, slot_flag, owner, foot, side; };
  const row rows[] = {
      {"slot flag 1", 0, 1, kPl0, 1024, 0x4000},
      {"slot flag 0", 0, 0, kPl0, 1048, 0x4000},
      {"only the low byte counts", 0, 0x0100, kPl0, 1048, 0x4000},
      {"player 1's strike", 1, 1, kPl1, 1024, 0x6000},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // The rows share one hit list and one sound queue, so both are emptied to keep the counts
    // below per row.
    poke32(kHitCountAt, 0);
    empty_sound_queue();
    spawn(r.owner_id, r.slot_flag);
    poke32(kStrike + 196, 0x12345678);
    call(kInitAt, kStrike);
    // Slot flag 0x0100 has a low byte of 0, so 0 is kept here and the foot at +1048 is used.
    EXPECT_EQ(peek8(kStrike + 14), r.slot_flag & 0xFF);
    EXPECT_EQ(peek32(r.owner + 408), 0u);
    EXPECT_EQ(peek32(kStrike + 196), 0u);
    EXPECT_EQ(peek8(kStrike + 11), 11u);
    EXPECT_EQ(peek32(kStrike + 120), 0u);
    EXPECT_EQ(peek8(kStrike + 8), 1u);
    EXPECT_EQ(bytes(kStrike + 20, 8), bytes(r.owner + r.foot, 8));
    EXPECT_EQ(bytes(kStrike + 44, 8), bytes(r.owner + r.foot, 8));
    ASSERT_EQ(hit_count(), 2u);
    int32_t fx = int16_t(peek16(r.owner + r.foot)), fz = int16_t(peek16(r.owner + r.foot + 4));
    // At the start the previous position equals the current one, so both ends of the first segment
    // lie on the foot.
    for (uint32_t k = 0; k < 2; ++k) {
      EXPECT_EQ(hit(k).x, fx);
      EXPECT_EQ(hit(k).z, fz);
      EXPECT_EQ(hit(k).flags, 512u | r.side | 8u);
      // The slot id goes in the top byte and the low 23 bits of the address of the strike's word
      // +196 below it: here 0x150C0120.
      EXPECT_EQ(hit(k).link, 21u << 24 | ((kStrike + 196) & 0x7FFFFF));
      EXPECT_EQ(hit(k).effect, 0x28000008u);
    }
    EXPECT_EQ(sounds(), (std::vector<sound_req>{{150, fx, fz}}));
  }
}

TEST_F(StrikeTest, OnlyAHeldLockIsGivenBack) {
  for (uint32_t held : {0u, 0x80u}) {
    spawn(0, 1);
    poke8(kStrike + 3, held);
    poke8(kStrike + 13, 3);
    // Slot 3 is 0x10000000 and slot 7 is 0x01000000. Only slot 3, named by byte +13, may be
    // cleared, while slot 7 and the low byte stay.
    poke32(kLockMask, 0x110000FF);  // slots 3 and 7
    call(kInitAt, kStrike);
    EXPECT_EQ(peek32(kLockMask), held ? 0x010000FFu : 0x110000FFu);
  }
}

TEST_F(StrikeTest, ElevenSegmentsFromFootToBodyThenItEnds) {
  spawn(0, 1);
  // Moves the body away from the foot in x and z, so the two ends of a segment cannot be mistaken
  // for each other.
  put_svector(kPl0 + 20, 4, -500, 6);
  uint32_t segments = 0;
  for (int frame = 0; frame < 11; ++frame) {
    poke32(kHitCountAt, 0);
    step();
    ASSERT_EQ(peek8(kStrike), 1u) << frame;
    ASSERT_EQ(hit_count(), 2u) << frame;
    ++segments;
    // Frame 0 is the start, whose two ends are both the foot, so the body end is checked from
    // frame 1 on.
    if (frame > 0) {
      // Foot first, then the owner's body.
      EXPECT_EQ(hit(0).x, 10);
      EXPECT_EQ(hit(1).x, 4);
      EXPECT_EQ(hit(1).z, 6);
    }
    EXPECT_EQ(bytes(kStrike + 44, 8), bytes(kPl0 + 1024, 8)) << "the foot is the next end";
  }
  EXPECT_EQ(segments, 11u);
  poke32(kHitCountAt, 0);
  // The start registers one segment and sets the count at +11 to 11. Ten running frames bring it
  // down to 1, and this twelfth step takes it to 0, which ends the strike without a segment.
  step();
  EXPECT_EQ(peek8(kStrike), 0u);
  EXPECT_EQ(peek32(kPendingMask268b), 0x04000000u);
  EXPECT_EQ(hit_count(), 0u);
}

TEST_F(StrikeTest, ExpiryWinsOverContact) {
  spawn(0, 1);
  step();
  // With 1 left, this step's countdown reaches 0 in the same frame as the contact, so the order of
  // the two checks decides the outcome.
  poke8(kStrike + 11, 1);
  poke32(kStrike + 196, 0x01000000);  // connected
  step();
  EXPECT_EQ(peek8(kStrike), 0u);
  EXPECT_EQ(peek32(kPendingMask268b), 0x04000000u);
  EXPECT_EQ(words(kAllocMask72, 2), (std::vector<uint32_t>{0, 0})) << "no spark";
  // Still the 0 written by the start: an expired strike reports no hit to its owner.
  EXPECT_EQ(peek32(kPl0 + 408), 0u);
}

TEST_F(StrikeTest, AContactSparksAndMarksTheOwnerForOneFrame) {
  spawn(0, 0);
  step();
  step();
  poke32(kStrike + 196, 0x01000000);
  // Fills the effect slot with a pattern, so the fields read below must have been written by the
  // spark.
  fill(kPool72, 72, 0xEE);
  poke32(kHitCountAt, 0);
  step();
  EXPECT_EQ(hit_count(), 0u) << "no segment in the contact frame";
  EXPECT_EQ(peek8(kStrike + 8), 2u);
  EXPECT_EQ(peek32(kPl0 + 408), 1u);
  EXPECT_EQ(peek32(kAllocMask72), 0x80000000u);
  EXPECT_EQ(peek16(kPool72 + 2), 0x0084u);
  EXPECT_EQ(peek8(kPool72), 1u);
  // The spark appears at the foot at +1048, chosen by slot flag 0, and not at the owner's body.
  expect_svector(kPool72 + 28, -10, -540, -40);
  // Next frame: the end clears the result and releases the strike.
  step();
  EXPECT_EQ(peek32(kPl0 + 408), 0u);
  EXPECT_EQ(peek8(kStrike), 0u);
  EXPECT_EQ(peek32(kPendingMask268b), 0x04000000u);
}

TEST_F(StrikeTest, NoFreeEffectWorkStillEndsTheStrike) {
  spawn(1, 1);
  step();
  // With both mask words full no spark can be made, but the state change and the owner's result
  // must not depend on it.
  put_words(kAllocMask72, {0xFFFFFFFF, 0xFFFFFFFF});
  poke32(kStrike + 196, 0x01000000);
  step();
  EXPECT_EQ(peek8(kStrike + 8), 2u);
  EXPECT_EQ(peek32(kPl1 + 408), 1u);
  EXPECT_EQ(peek32(kPl0 + 408), 0xDEADu) << "player 0 is not the owner";
  // Runs the end routine directly, without going through the state table. It must clear the result
  // of the owner, player 1, and free the strike.
  call(kEndAt, kStrike);
  EXPECT_EQ(peek32(kPl1 + 408), 0u);
  EXPECT_EQ(peek8(kStrike), 0u);
}

}  // namespace

}  // namespace pl_strike_test
