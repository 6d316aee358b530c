// Slot ids back to work addresses: one row per range edge, ids that reach
// past a pool's end, and values of 256 and more.
#include <gtest/gtest.h>

#include "tests/support/game_harness.h"

namespace slot_work_test {

namespace {

constexpr uint32_t kSlotWorkAt = 0x80036294;

class SlotWorkTest : public port_test::GameTest {};

TEST_F(SlotWorkTest, EachRangeNamesItsPool) {
  struct row { uint32_t id; uint32_t work; };
  const row rows[] = {
      {0, 0x800B51B0},                // player 0
      {1, 0x800B51B0 + 1524},         // player 1
      {15, 0x800B51B0 + 1524 * 15},   // unchecked: far past the two player works
      {16, 0x800BFB20},               // the second 268-byte pool, not a player
      {31, 0x800BFB20 + 268 * 15},
      {32, 0x8009F108},
      {47, 0x8009F108 + 960 * 15},    // the last 960-byte work
      {63, 0x8009F108 + 960 * 31},    // beyond that pool
      {64, 0x800C3580},
      {95, 0x800C3580 + 1444 * 31},
      {96, 0x8009CF88},
      {127, 0x8009CF88 + 268 * 31},
      {128, 0x800A3B40},              // first 72-byte work
      {160, 0x800A3B40 + 72 * 32},    // the 33rd
      {191, 0x800A3B40 + 72 * 63},    // the 64th
      {192, 0x800A2D08},
      {223, 0x800A2D08 + 36 * 31},
      {224, 0x800BF118},
      {255, 0x800BF118 + 80 * 31},
      {256, 0x800B51B0},              // the masks see a player id
      {256 + 16, 0x800B51B0},         // bit 4 only counts below 32
      {256 + 5, 0x800B51B0 + 1524 * 5},
      {256 + 0xA1, 0x800A3B40 + 72 * 33},
  };
  for (const row& r : rows) EXPECT_EQ(call(kSlotWorkAt, r.id), r.work) << r.id;
}

}  // namespace

}  // namespace slot_work_test
