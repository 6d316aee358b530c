// The object map step under a flat square's ceiling: an object that rose
// above it is put back down to the ceiling less the top of its extent, with
// the "y increased" report; its airborne byte is kept.
#include <gtest/gtest.h>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "tests/kapu_vex.exe/code_8002E7A8/room_fixture.h"

namespace map_step_ceiling_test {

namespace {

using namespace port_test;

constexpr uint32_t kObjStepAt = 0x8004B414;
constexpr uint32_t kWork = 0x8009F108;  // slot id 32
constexpr uint32_t kFraction = 0x1234;

class MapStepCeilingTest : public RoomTest {
 protected:
  MapStepCeilingTest() { room(64, 64, 3, 3); }
};

struct ceiling_case {
  const char* what;
  uint32_t square;   // the flat square's value
  int32_t y_lo;      // the top of the extent
  int32_t prev_y, y;
  int32_t y_after;
};

TEST_F(MapStepCeilingTest, RisingIntoTheCeilingPutsTheObjectBackUnderIt) {
  const ceiling_case cases[] = {
      // Level 0, one ceiling step: the ceiling is at 1 - 384 = -383.
      {"level 0", 0xA000, 0, -370, -400, -383},
      {"the top of the extent", 0xA000, -30, -340, -360, -353},
      // Level 2, one ceiling step: 1 - 256 - 384 = -639.
      {"level 2", 0xA200, 0, -630, -650, -639},
      // Two ceiling steps: 1 - 768 = -767.
      {"two steps", 0xC000, 0, -760, -780, -767},
  };
  for (const ceiling_case& c : cases) {
    SCOPED_TRACE(c.what);
    square(1, 1, c.square);
    put_extent(kExtent, -8, 8, -8, 8, c.y_lo, 0);
    port::guest_rec w = rec(kWork);
    w.set(kapu::kObjSlotId, 32);
    put_pos(kWork + 20, 768, c.y, 700);
    put_pos(kWork + 44, 768, c.prev_y, 700);
    put_vector(kWork + 28, (768 << 16) + kFraction, (c.y << 16) + kFraction,
               (700 << 16) + kFraction);
    put_vector(kWork + 52, (768 << 16) + kFraction, (c.prev_y << 16) + kFraction,
               (700 << 16) + kFraction);
    w.set(kapu::kObjAirborne, 1);
    w.set(kapu::kObjCollExtent, kExtent);
    // Carry-over left by an earlier step is cleared by the push.
    put_pos(kCarryK, 9, 9, 9);
    EXPECT_EQ(call(kObjStepAt, kWork), 0x2006u) << "y increased";
    EXPECT_EQ(w.get(kapu::kObjPosY), c.y_after);
    EXPECT_EQ(uint32_t(w.get(kapu::kObjPos16Y)), uint32_t(c.y_after) << 16);
    EXPECT_EQ(w.get(kapu::kObjPosX), 768);
    EXPECT_EQ(w.get(kapu::kObjPosZ), 700);
    EXPECT_EQ(w.get(kapu::kObjPos16X), (768 << 16) + int32_t(kFraction)) << "x not written";
    EXPECT_EQ(w.get(kapu::kObjPos16Z), (700 << 16) + int32_t(kFraction)) << "z not written";
    EXPECT_EQ(w.get(kapu::kObjAirborne), 1) << "a push down is no landing";
    EXPECT_EQ(halfwords(kCarryK, 3), (std::vector<int32_t>{0, 0, 0}));
  }
}

}  // namespace

}  // namespace map_step_ceiling_test
