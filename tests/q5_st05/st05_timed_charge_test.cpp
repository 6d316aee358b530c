// Stage 05's timed charge: the count, the pick-up, going off by variant,
// the pick-up's steps and the pair check of the two variants' flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_timed_charge_test {

constexpr uint32_t kInit = 0x8012A96C;
constexpr uint32_t kWait = 0x8012AA30;
constexpr uint32_t kEvent = 0x8012AB24;
constexpr uint32_t kPairCheck = 0x8012AFA0;
constexpr uint32_t kTargets = 0x80137820;
constexpr uint32_t kCameraPoints = 0x80137840;
constexpr uint32_t kWork = 0x800BF118;
constexpr uint32_t kFx = 0x800A3B40;
constexpr uint32_t kTalkTarget = 0x800B5334;

class TimedChargeTest : public st05_stage::St05Test {
 protected:
  TimedChargeTest() : St05Test() {
    load(&q5_st05::kModule);
    player_written();
    cameras_written();
    also_writes(0x800C1B88, 1);  // the marker switch of the type-17 placements
    fill(kWork, 80, 0);
    fill(kFx, 72, 0);
    poke8(kWork + 1, 224);
    for (const char* quiet :
         {"func_8002F9C4", "ScaleMatrix", "func_800341BC", "func_8001E6C0", "Sound_call",
          "func_80037738", "func_80063BC8", "func_80039820", "func_80042314", "func_80031A4C",
          "func_8001E3F0", "func_8001E390"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048EA4", [](const port_test::import_call&) { return uint32_t(-100); });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8003A13C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048C60", [](const port_test::import_call& c) { return c.args[0] & 0xFFFF; });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (fx.empty()) return 0u;
      const uint32_t r = fx.front();
      fx.pop_front();
      return r;
    });
    for (uint32_t n : {1397u, 1398u, 1648u, 1649u, 1650u, 517u, 518u}) set_flag(n, false);
  }
  std::deque<uint32_t> fx = {kFx};
};

// The set-up, then the count: b frames, then 61 per period; a count of 0
// goes off on the first frame; flag 1648 holds the count.
TEST_F(TimedChargeTest, TheCountRunsOutAfterBPlusSixtyOneA) {
  call(kInit, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek_s16(kWork + 58), -110);
  EXPECT_EQ(peek32(kWork + 64), 0x808080u);
  EXPECT_EQ(peek8(kWork) & 6, 6u);
  struct {
    uint32_t a, b;
    int frames;
  } cases[] = {{0, 0, 1}, {0, 5, 6}, {2, 3, 3 + 122 + 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a * 100 + c.b);
    set_flag(1648, false);
    poke8(kWork + 8, 1);
    poke8(kWork + 12, c.a);
    poke8(kWork + 13, c.b);
    int frames = 0;
    while (peek8(kWork + 8) == 1 && frames < 300) {
      call(kWait, kWork);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(peek8(kWork + 8), 2u);  // on to the next state
    EXPECT_EQ(peek8(kWork + 9), 0u);
    EXPECT_TRUE(flag(1648));
  }
  poke8(kWork + 8, 1);
  poke8(kWork + 13, 4);
  call(kWait, kWork);
  EXPECT_EQ(peek8(kWork + 13), 4u);  // held by flag 1648
  // Addressed: the pick-up, even while another event runs.
  poke32(kTalkTarget, kWork);
  call(kWait, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek8(kWork + 9), 10u);
}

// Going off by variant: the cell under it or variant 2's target, the
// variant's flag, the message 62 or 65; a full pool waits in step 4.
TEST_F(TimedChargeTest, GoingOffByVariant) {
  // The cell query answers with its point's address: the point is told by it.
  struct {
    uint32_t variant;
    std::vector<uint32_t> cells;
    bool one, two;
    uint32_t message;
  } cases[] = {{0, {0xF0000 | ((kWork + 56) & 0xFFFF)}, false, false, 62},
               {1, {0xF0000 | ((kWork + 56) & 0xFFFF)}, true, false, 65},
               {2, {0xF0000 | ((kTargets + 8) & 0xFFFF)}, false, true, 65},
               {3, {}, false, false, 65}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    set_flag(1649, false);
    set_flag(1650, false);
    poke8(kWork + 3, c.variant);
    poke8(kWork + 14, 1);
    poke8(kWork + 9, 4);
    poke8(kWork, 7);
    put_svector(kWork + 56, 10, -20, 30);
    fx.clear();
    import_calls.clear();
    call(kEvent, kWork);
    EXPECT_EQ(peek8(kWork + 9), 4u);  // no effect work: it waits
    EXPECT_TRUE(calls_of("Sound_call").empty());
    fx = {kFx};
    call(kEvent, kWork);
    EXPECT_EQ(peek8(kWork + 9), 5u);
    EXPECT_EQ(peek16(kFx + 2), 0x4180u);
    EXPECT_EQ(peek_s16(kFx + 58), -70);
    EXPECT_EQ(peek32(kWork + 68), kFx);
    EXPECT_EQ(peek8(kWork) & 2, 0u);
    EXPECT_EQ(args_of("Sound_call", 0), std::vector<uint32_t>{164});
    EXPECT_EQ(args_of("func_80037738", 0), c.cells);
    EXPECT_EQ(flag(1649), c.one);
    EXPECT_EQ(flag(1650), c.two);
    poke8(kFx, 1);
    call(kEvent, kWork);
    EXPECT_EQ(peek8(kWork + 9), 5u);
    poke8(kFx, 0);
    call(kEvent, kWork);
    EXPECT_EQ(args_of("func_80063BC8", 3), std::vector<uint32_t>{c.message});
  }
}

// The camera: the object's point and the variant's camera point, << 16.
// After the going-off message the camera follows the player again once the
// talk request is over; steps 8 and 9 and those past 15 do nothing.
TEST_F(TimedChargeTest, TheCameraComesBackAfterTheMessage) {
  poke8(kWork + 8, 2);
  poke8(kWork + 9, 6);
  poke8(0x800987B0, 1);
  poke8(0x800A395C, 7);
  expect_calls({});
  call(kEvent, kWork);
  EXPECT_EQ(peek8(kWork + 9), 6u);
  EXPECT_EQ(peek8(0x800A395C), 7u);
  poke8(0x800987B0, 0);
  expect_calls({{"func_80039820"}});
  call(kEvent, kWork);
  EXPECT_EQ(peek8(kWork + 9), 7u);
  EXPECT_EQ(peek8(0x800A395C), 1u);
  for (uint32_t step : {8u, 9u, 16u}) {
    poke8(kWork + 9, step);
    expect_calls({});
    call(kEvent, kWork);
    EXPECT_EQ(peek8(kWork + 9), step);
  }
}

TEST_F(TimedChargeTest, TheCameraPoints) {
  poke8(kWork + 3, 1);
  poke8(kWork + 14, 2);
  put_svector(kWork + 56, 10, -20, 30);
  put_svector(kCameraPoints + 32 + 16, 100, -200, 300);
  poke8(kWork + 9, 0);
  call(kEvent, kWork);
  call(kEvent, kWork);
  EXPECT_EQ(peek32(0x800BC740), 10u << 16);
  EXPECT_EQ(peek32(0x800BC744), uint32_t(-20) << 16);
  EXPECT_EQ(peek32(0x800BC770), 100u << 16);
  EXPECT_EQ(peek32(0x800BC778), 300u << 16);
  call(kEvent, kWork);
  EXPECT_EQ(peek8(kWork + 12), 30u);
  for (int i = 0; i < 29; ++i) call(kEvent, kWork);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  call(kEvent, kWork);
  EXPECT_EQ(peek8(kWork + 9), 4u);
}

// The pick-up: the player's lift and carry motions, the object vanishing
// after 16 frames, message 63 or 64, the variant's flag after the window.
TEST_F(TimedChargeTest, ThePickUp) {
  poke8(kWork + 3, 2);
  poke8(kWork + 9, 10);
  poke8(kWork, 7);
  set_flag(1649, true);
  call(kEvent, kWork);
  EXPECT_EQ(peek8(0x800B55F8), 48u);
  call(kEvent, kWork);
  EXPECT_EQ(peek8(0x800B55F8), 52u);
  for (int i = 0; i < 15; ++i) call(kEvent, kWork);
  EXPECT_EQ(peek8(kWork) & 2, 2u);
  call(kEvent, kWork);
  EXPECT_EQ(peek8(kWork) & 2, 0u);
  EXPECT_EQ(peek8(kWork + 9), 12u);
  poke8(0x800B5257, 0x80);
  call(kEvent, kWork);
  call(kEvent, kWork);
  EXPECT_EQ(args_of("func_80063BC8", 3), std::vector<uint32_t>{64});
  poke32(0x80098A58, 0x08000000);
  call(kEvent, kWork);
  EXPECT_FALSE(flag(1650));
  poke32(0x80098A58, 0);
  call(kEvent, kWork);
  EXPECT_TRUE(flag(1650));
  EXPECT_TRUE(flag(518));  // the pair completed
  call(kEvent, kWork);
  EXPECT_EQ(args_of("func_80031A4C", 0), std::vector<uint32_t>{kWork});
  EXPECT_FALSE(flag(1648));
}

// Once the pick-up's message has closed, only the variant's own flag is
// raised: 1649 for variant 1, 1650 for variant 2, neither for another.
TEST_F(TimedChargeTest, ThePickUpRaisesOnlyItsVariantsFlag) {
  for (uint32_t variant : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(variant);
    poke8(kWork + 3, variant);
    poke8(kWork + 8, 2);
    poke8(kWork + 9, 14);
    poke32(0x80098A58, 0);
    set_flag(1649, false);
    set_flag(1650, false);
    call(kEvent, kWork);
    EXPECT_EQ(flag(1649), variant == 1);
    EXPECT_EQ(flag(1650), variant == 2);
  }
}

// The pair check acts whenever both flags are set, again and again; its
// brightness by flags 1397 and 1398.
TEST_F(TimedChargeTest, ThePairCheckRepeats) {
  EXPECT_EQ(call(kPairCheck), 0u);
  set_flag(1649, true);
  EXPECT_EQ(call(kPairCheck), 0u);
  set_flag(1650, true);
  struct {
    bool a, b;
    uint32_t brightness, group;
    bool else_flag;
  } cases[] = {{true, true, 8, 741, false}, {true, false, 4, 742, true}, {false, false, 5, 742, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.brightness);
    set_flag(1397, c.a);
    set_flag(1398, c.b);
    set_flag(517, false);
    import_calls.clear();
    EXPECT_EQ(call(kPairCheck), 1u);
    EXPECT_EQ(args_of("func_8001E3F0", 0), std::vector<uint32_t>{c.brightness});
    EXPECT_EQ(args_of("func_8001E390", 0), std::vector<uint32_t>{c.group});
    EXPECT_EQ(flag(517), c.else_flag);
    EXPECT_TRUE(flag(518));
    EXPECT_EQ(peek8(0x800C1B88), 1u);
  }
}

}  // namespace st05_timed_charge_test
