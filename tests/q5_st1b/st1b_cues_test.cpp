// Stage 1B's cut routines: a 100-frame record of the third reaches only the
// cues of frames 0 and 25; the eleventh moves cast 2 at frame 0 and changes
// its routine only at 5; the thirteenth fades at 175 and touches no actor;
// the fourteenth fades and releases before it sets routines; an empty slot
// is left alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st1b/st1b_fixture.h"

namespace st1b_cues_test {

using st1b_fixture::kEventState;
using st1b_fixture::St1bTest;

constexpr uint32_t kCast = kEventState + 36;
constexpr uint32_t kWorks = 0x801C0000;  // cast k's work at kWorks + 0x400 k

class St1bCuesTest : public St1bTest {
 protected:
  St1bCuesTest() {
    record({"func_80017C30", "func_8003187C", "func_80031824"});
    fill(kWorks, 0x1800, 0);
    for (uint32_t k = 0; k < 6; ++k) poke32(kCast + 4 * k, work(k));
  }
  static uint32_t work(uint32_t k) { return kWorks + 0x400 * k; }
  void at(uint32_t t) { poke32(kEventState + 16, t); }
};

TEST_F(St1bCuesTest, AHundredFrameRecordReachesFrames0And25Only) {
  poke8(work(3) + 13, 1);
  for (uint32_t t = 0; t < 100; ++t) {
    at(t);
    call(0x801017E8, kEventState);
  }
  EXPECT_EQ(peek32(work(2) + 28), 0xF0920000u);  // x -3950
  EXPECT_EQ(peek32(work(2) + 36), 0xFD120000u);  // z -750
  EXPECT_EQ(peek16(work(2) + 9), 2u);
  EXPECT_EQ(peek8(work(3) + 12), 1u) << "frame 25's cycle on";
  EXPECT_EQ(peek8(work(3) + 13), 1u) << "frame 100's release of the freeze is not reached";
}

TEST_F(St1bCuesTest, Cue11MovesCast2BeforeItChangesItsRoutine) {
  poke16(work(2) + 9, 0x0109);
  at(0);
  call(0x80101B30, kEventState);
  EXPECT_EQ(peek32(work(2) + 28), 0xF0C40000u);  // x -3900
  EXPECT_EQ(peek16(work(2) + 86), 600u);
  EXPECT_EQ(peek32(work(2) + 36), 0xFD440000u);  // z -700
  EXPECT_EQ(peek16(work(2) + 9), 0x0109u);
  EXPECT_EQ(peek16(work(1) + 9), 2u);
  EXPECT_EQ(peek16(work(1) + 86), 1300u);
  EXPECT_EQ(peek8(work(4) + 13), 1u);
  at(5);
  call(0x80101B30, kEventState);
  EXPECT_EQ(peek16(work(2) + 9), 4u);
}

TEST_F(St1bCuesTest, Cue13FadesAtFrame175AndTouchesNoActor) {
  at(175);
  const std::vector<uint8_t> before = bytes(kWorks, 0x1800);
  call(0x80101FBC, kEventState);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{10});
  EXPECT_EQ(bytes(kWorks, 0x1800), before);
}

TEST_F(St1bCuesTest, Cue14FadesAndReleasesBeforeItSetsRoutines) {
  at(0);
  call(0x8010208C, kEventState);
  EXPECT_EQ(import_order({"func_80017C30", "func_8003187C", "func_80031824"}),
            (std::vector<std::string>{"func_80017C30", "func_8003187C", "func_8003187C",
                                      "func_80031824", "func_80031824"}));
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{2});
  EXPECT_EQ(args_of("func_8003187C"), (std::vector<uint32_t>{work(1), work(2)}));
  EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{work(4), work(5)}));
  EXPECT_EQ(peek16(work(3) + 9), 7u);
  EXPECT_EQ(peek16(work(3) + 86), 1630u);
  EXPECT_EQ(peek16(work(0) + 9), 1u);
  EXPECT_EQ(peek32(kCast + 4), work(1)) << "the released slots stay as the script left them";
  at(75);
  call(0x8010208C, kEventState);
  EXPECT_EQ(peek8(work(0) + 10), 1u);
}

// MENDED: a cue whose slot holds 0 writes nothing (the console wrote at
// 0 + the field's offset).
TEST_F(St1bCuesTest, AnEmptySlotIsLeftAlone) {
  poke32(kCast + 4 * 2, 0);
  const std::vector<uint8_t> low = bytes(0x80000000, 0x200);
  at(0);
  call(0x801017B0, kEventState);
  EXPECT_EQ(bytes(0x80000000, 0x200), low);
  poke32(kCast + 4 * 5, 0);
  call(0x8010208C, kEventState);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{work(4)});
}

}  // namespace st1b_cues_test
