// Flag sweeps, room clearing and the stage-data release.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/game_harness.h"

namespace obj_sweeps_test {

namespace {

// Runs the sweep routines at fixed addresses over object pools that each test builds by hand in
// game memory, then reads the outcome back. take() marks a slot as allocated and fills its record;
// the routine called next changes run flags, releases slots or moves what stays, and most of them
// pick their pools by a bit mask. Releasing a pool slot shows in two places, a cleared byte 0 in
// the record and a bit in the pool's pending word, while players lose their presence bits
// directly. Slots have to be taken before the call, because clearing and releasing go by the
// allocation bits.
constexpr uint32_t kFlagChange = 0x8002EE90, kFlagApply = 0x8002F3A8;
constexpr uint32_t kRoomClear = 0x8002F420, kStageRelease = 0x8002FBF4;

// Record n starts at base + n * size. alloc and pending are addresses of bit words with one bit
// per slot, highest bit first, so a pool of 64 runs on into a second word: slot 33 is 0x40000000
// of the word at +4.
struct pool_layout {
  uint32_t base, size, count, alloc, pending;
};
constexpr pool_layout kWork960{0x8009F108, 960, 16, 0x800987E8, 0x8009880C};
constexpr pool_layout kWork1444{0x800C3580, 1444, 4, 0x80098B20, 0x80098B64};
constexpr pool_layout kWork268b{0x800BFB20, 268, 16, 0x800989F0, 0x80098A60};
constexpr pool_layout kWork268{0x8009CF88, 268, 32, 0x800987CC, 0x80098808};
constexpr pool_layout kWork72{0x800A3B40, 72, 64, 0x80098838, 0x800988C8};
constexpr pool_layout kEveWork{0x800A2D08, 36, 16, 0x800987EC, 0x80098818};
constexpr pool_layout kWork80{0x800BF118, 80, 32, 0x800989CC, 0x80098A4C};
constexpr uint32_t kPresence = 0x8009888C;
constexpr uint32_t kPlayer0 = 0x800B51B0, kPlayer1 = 0x800B57A4;
constexpr uint32_t kBgModels = 0x800BBA90;
constexpr uint32_t kOffset = 0x80150000;

class ObjSweepsTest : public port_test::GameTest {
 protected:
  static uint32_t rec_of(const pool_layout& p, uint32_t n) { return p.base + p.size * n; }
  // Allocates slot n and gives it a class and run flags.
  uint32_t take(const pool_layout& p, uint32_t n, uint32_t cls = 0, uint32_t run = 3,
                uint32_t flags = 1) {
    uint32_t word = p.alloc + 4 * (n / 32);
    // The word is read back and or-ed, so several takes in one test add up instead of replacing
    // one another.
    poke32(word, peek32(word) | (0x80000000u >> (n % 32)));
    uint32_t w = rec_of(p, n);
    poke8(w, flags);
    poke8(w + 2, cls);
    poke8(w + 6, run);
    return w;
  }
};

TEST_F(ObjSweepsTest, OperationsToggleFirstThenSet) {
  struct row {
    uint32_t before, op, after;
  };
  // Op bits 0x01 and 0x04 flip run bits 0 and 1; 0x02 and 0x08 set them. The first row pins the
  // order: 1 flipped gives 0, then set gives 1, whereas setting first would end at 0. Op bits 0x70
  // change nothing.
  const row rows[] = {{1, 0x03, 1}, {0, 0x08, 2}, {0, 0x0A, 3}, {3, 0x05, 0},
                      {0x23, 0x01, 0x22}, {2, 0x70, 2}};
  for (const row& r : rows) {
    poke8(kPlayer0 + 6, r.before);
    call(kFlagApply, kPlayer0, r.op);
    EXPECT_EQ(peek8(kPlayer0 + 6), r.after) << "op " << r.op << " on " << r.before;
  }
}

TEST_F(ObjSweepsTest, Mask56Op5TogglesTheChosenPoolsAndTwiceRestores) {
  uint32_t chosen[] = {take(kWork960, 3, 0, 0x21), take(kWork1444, 1, 0, 2),
                       take(kWork268, 31, 0x80, 1), take(kWork72, 40, 5, 3)};
  // Mask bit 0x40 reaches the 72-byte pool, yet class 0x85 stays out where class 5 is swept. In
  // the 268-byte pool class 0x80 makes no such difference.
  uint32_t others[] = {take(kWork268b, 0), take(kWork72, 2, 0x85), take(kEveWork, 1),
                       take(kWork80, 4)};
  poke32(kPresence, 0x80000000);
  poke8(kPlayer0 + 6, 3);
  std::vector<uint32_t> before;
  for (uint32_t w : chosen) before.push_back(peek8(w + 6));
  call(kFlagChange, 0x56, 5);
  // Op 5 flips both run bits, so 0x21 becomes 0x22 and the second call brings 0x21 back, with bit
  // 0x20 kept throughout.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(peek8(chosen[i] + 6), before[i] ^ 3u) << i;
  for (uint32_t w : others) EXPECT_EQ(peek8(w + 6), 3u);
  EXPECT_EQ(peek8(kPlayer0 + 6), 3u);
  call(kFlagChange, 0x56, 5);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(peek8(chosen[i] + 6), before[i]) << i;
}

TEST_F(ObjSweepsTest, ReleasingPlayersTakesEffectAtOnce) {
  // The top two bits belong to the two players. The lowest bit is set as well, to show that the
  // release leaves the rest of the word alone.
  poke32(kPresence, 0xC0000001);
  poke8(kPlayer0, 3);
  poke8(kPlayer1, 1);
  call(kFlagChange, 0x001, 0x80);
  EXPECT_EQ(peek32(kPresence), 0x00000001u);
  EXPECT_EQ(peek8(kPlayer0), 0u);
  EXPECT_EQ(peek8(kPlayer1), 0u);
}

TEST_F(ObjSweepsTest, BackgroundRecordsSwitchInByteZero) {
  // A record takes part when bit 0 or 1 of its byte 0 is set. Op 0x01 flips bit 0 in those, so 1
  // becomes 0, 2 becomes 3 and 0x41 becomes 0x40. Records 1 and 5 thereby drop out of the release
  // that follows, which clears the byte of the ones still switched on.
  const uint8_t flags[] = {0, 1, 2, 3, 0x80, 0x41, 0, 0, 0, 0, 2};
  for (uint32_t i = 0; i < 11; ++i) poke8(kBgModels + 56 * i, flags[i]);
  call(kFlagChange, 0x200, 0);
  for (uint32_t i = 0; i < 11; ++i) EXPECT_EQ(peek8(kBgModels + 56 * i), flags[i]) << i;
  call(kFlagChange, 0x200, 0x01);
  EXPECT_EQ(peek8(kBgModels + 56 * 1), 0u);
  EXPECT_EQ(peek8(kBgModels + 56 * 2), 3u);
  EXPECT_EQ(peek8(kBgModels + 56 * 4), 0x80u) << "no switch on: untouched";
  call(kFlagChange, 0x200, 0x80);
  const uint8_t after[] = {0, 0, 0, 0, 0x80, 0x40, 0, 0, 0, 0, 0};  // 0x41 lost its run bit first
  for (uint32_t i = 0; i < 11; ++i) EXPECT_EQ(peek8(kBgModels + 56 * i), after[i]) << i;
}

TEST_F(ObjSweepsTest, ReleaseSweepUnlinksRidersAndMarksPendingSlots) {
  uint32_t carrier = take(kWork960, 2);
  uint32_t rider = take(kWork268, 0);
  poke8(rider + 118, 1);
  // The rider's own pool is not in mask 0x042, so the link has to be cleared by the carrier's
  // release; otherwise +192 would go on pointing at a released record.
  poke32(rider + 192, carrier);
  uint32_t small = take(kWork72, 33, 3);
  take(kWork72, 34, 0x90);
  call(kFlagChange, 0x042, 0x80);
  EXPECT_EQ(peek32(rider + 192), 0u) << "the rider of a released 960-byte work is unlinked";
  EXPECT_EQ(peek8(rider + 118), 0u);
  EXPECT_EQ(peek32(kWork960.pending), 0x20000000u);
  EXPECT_EQ(peek8(carrier), 0u);
  EXPECT_EQ(peek32(kWork72.pending + 4), 0x40000000u) << "only the stage class";
  EXPECT_EQ(peek8(small), 0u);
}

TEST_F(ObjSweepsTest, AFreeSwitchedOn268WorkIsSweptButNotClearedOrReleased) {
  uint32_t w = rec_of(kWork268, 7);
  // Byte 0 is set but the allocation bit is not. The flag sweep goes by byte 0 and still switches
  // the record on, while room clear and stage release go by the allocation bits and pass it by.
  poke8(w, 1);
  poke8(w + 6, 0);
  call(kFlagChange, 0x010, 0x02);
  EXPECT_EQ(peek8(w + 6), 1u);
  call(kRoomClear, 0x010, 0);
  call(kStageRelease);
  EXPECT_EQ(peek8(w), 1u);
  EXPECT_EQ(peek32(kWork268.pending), 0u);
}

TEST_F(ObjSweepsTest, RoomClearKeepsMarkedWorksAndMovesThem) {
  // The y of 999 must not turn up in any result, since works move in x and z alone. The
  // fixed-point copies keep their fraction: 10.5 (0x000A8000) plus 100 gives 110.5 (0x006E8000).
  put_svector(kOffset, 100, 999, -50);
  // Bit 0x20 of the run byte is what keeps a work through a room change; the neighbour with 0x03
  // lacks it and is released.
  uint32_t kept = take(kWork960, 0, 0, 0x23);
  put_svector(kept + 20, 10, 20, 30);
  put_svector(kept + 44, 11, 21, 31);
  put_vector(kept + 28, 0x000A8000, 0x00140000, 0x001E0000);
  put_vector(kept + 52, 0, 0, 0);
  uint32_t gone = take(kWork960, 1, 0, 0x03);
  // Byte 0 decides which vector of a small work moves: with 5 it is the one at +56, with 1 the one
  // at +28.
  uint32_t small5 = take(kWork72, 3, 9, 0x20, 5);
  uint32_t small1 = take(kWork72, 4, 9, 0x20, 1);
  put_svector(small5 + 28, 1, 2, 3);
  put_svector(small5 + 56, 1, 2, 3);
  put_svector(small1 + 28, 1, 2, 3);
  put_svector(small1 + 56, 1, 2, 3);
  uint32_t eve = take(kEveWork, 0, 0, 0x20);
  put_svector(eve + 20, 5, 5, 5);

  call(kRoomClear, 0x0C2, kOffset);
  expect_svector(kept + 20, 110, 20, -20);
  expect_svector(kept + 44, 111, 21, -19);
  expect_vector(kept + 28, 0x006E8000, 0x00140000, -0x00140000);
  expect_vector(kept + 52, 100 << 16, 0, -50 * 65536);
  EXPECT_EQ(peek8(gone), 0u);
  EXPECT_EQ(peek32(kWork960.pending), 0x40000000u);
  expect_svector(small5 + 56, 101, 2, -47);
  expect_svector(small5 + 28, 1, 2, 3);
  expect_svector(small1 + 28, 101, 2, -47);
  expect_svector(small1 + 56, 1, 2, 3);
  expect_svector(eve + 20, 105, 5, -45);
}

TEST_F(ObjSweepsTest, RoomClearWithoutOffsetOnlyReleases) {
  uint32_t kept = take(kWork268b, 0, 0, 0x20);
  put_svector(kept + 20, 1, 2, 3);
  take(kWork268b, 1);
  uint32_t rider = take(kWork268, 2);
  poke8(rider + 118, 1);
  poke32(rider + 192, rec_of(kWork268b, 1));
  call(kRoomClear, 0x008, 0);
  expect_svector(kept + 20, 1, 2, 3);
  EXPECT_EQ(peek32(kWork268b.pending), 0x40000000u);
  EXPECT_EQ(peek32(rider + 192), rec_of(kWork268b, 1)) << "no unlinking on a room change";
}

TEST_F(ObjSweepsTest, StageDataReleaseGoesByTheResourceWord) {
  struct row {
    const pool_layout* p;
    uint32_t slot, word_offset, resource;
    bool released;
  };
  // The limit is 0x80190000: a word of 0x8018FFFF still releases the work, 0x80190000 no longer
  // does, and 0 counts as below it. The 36-byte pool is not part of this release, so its 0 has no
  // effect.
  const row rows[] = {
      {&kWork960, 0, 136, 0x8016C010, true},  {&kWork960, 1, 136, 0, true},
      {&kWork960, 2, 136, 0x80190010, false}, {&kWork1444, 3, 136, 0x8018FFFF, true},
      {&kWork268, 4, 136, 0x80190000, false}, {&kWork72, 40, 20, 0x80100000, true},
      {&kWork80, 5, 20, 0x801F2000, false},   {&kEveWork, 0, 20, 0, false},
  };
  for (const row& r : rows) poke32(take(*r.p, r.slot) + r.word_offset, r.resource);
  poke32(kPresence, 0x80000000);
  poke8(kPlayer0, 3);
  call(kStageRelease);
  for (const row& r : rows) {
    uint32_t bit = 0x80000000u >> (r.slot % 32);
    EXPECT_EQ((peek32(r.p->pending + 4 * (r.slot / 32)) & bit) != 0, r.released)
        << std::hex << r.p->base << " slot " << std::dec << r.slot;
    EXPECT_EQ(peek8(rec_of(*r.p, r.slot)), r.released ? 0u : 1u);
  }
  EXPECT_EQ(peek8(kPlayer0), 3u);
}

}  // namespace

}  // namespace obj_sweeps_test
