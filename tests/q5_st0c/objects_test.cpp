// The forest's objects on this module's data: the common effect's kind-3
// sizes from the module's data segment, the model movers' 100-frame steps,
// and the route actor's rows on the stage's records (its parked form's
// draw entry marked 0x20000008).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st0c/st0c_fixture.h"

namespace objects_test {

using port_test::any_word;

constexpr uint32_t kFxInit = 0x8010B064;
constexpr uint32_t kMoverRise = 0x8010B508;
constexpr uint32_t kMoverReturn = 0x8010B554;
constexpr uint32_t kMoverSink = 0x8010B5C4;
constexpr uint32_t kRouteInit = 0x80109368;
constexpr uint32_t kParkedFrame = 0x8010A15C;
constexpr uint32_t kWork = 0x80180000;

class St0cObjectsTest : public st0c_fixture::St0cTest {
 protected:
  St0cObjectsTest() {
    record({"func_8002F9C4", "RotMatrixYXZ", "ScaleMatrix", "func_80051B68", "func_8002C8CC",
            "func_80032488", "func_800322A8", "Sound_call2", "MojiTaskExec2"});
  }
};

TEST_F(St0cObjectsTest, KindThreeEffectsTakeTheirSizeAndNextValueFromTheModuleData) {
  const struct {
    uint8_t n;
    uint16_t size;
    uint8_t next;
  } cases[] = {{0, 32, 8}, {1, 32, 8}, {2, 8, 2}, {3, 8, 0}, {4, 8, 0}};
  declare_work(kWork, 72);  // a 72-byte effect work
  for (const auto& c : cases) {
    // The effect as its spawner leaves it over what the slot held: the
    // allocator's header, alive, the common class 0x80 subtype 3 and the
    // variant +12.
    fill_pattern(kWork, 72);
    as_allocated(kWork, false);
    poke8(kWork, 1);
    poke8(kWork + 2, 0x80);
    poke8(kWork + 3, 3);
    poke8(kWork + 12, c.n);
    // Subtype 3: drawn and bit 5, its texture and colour words, u 0xE0 and
    // v 0x60, the size from the table and no extra, state 4 with twelve
    // fade frames, and +12 the growth table's next value.
    expect_effect(kWork, {{0, 1, 0x23}, {20, 4, 0x3D48002E}, {24, 4, 0x2E808080}, {34, 1, 0xE0}, {35, 1, 0x60},
                          {36, 2, c.size}, {38, 2, 0}, {8, 1, 4}, {9, 1, 12}, {10, 1, 0}, {11, 1, 0},
                          {12, 1, c.next}});
    call(kFxInit, kWork);
    EXPECT_EQ(peek16(kWork + 36), c.size) << int(c.n);
    EXPECT_EQ(peek8(kWork + 12), c.next) << int(c.n);
  }
}

TEST_F(St0cObjectsTest, MoversStepTheirOffsetForAHundredFrames) {
  const struct {
    uint32_t routine;
    int16_t counter_before_last;
    int16_t offset_step;
    uint8_t step_after;
  } cases[] = {{kMoverRise, -99, 2, 4}, {kMoverReturn, -1, -2, 0}, {kMoverSink, 99, -2, 4}};
  declare_work(kWork, 268);  // a model mover's 268-byte work
  for (const auto& c : cases) {
    fill_pattern(kWork, 268);
    poke16(kWork + 56, 0);
    poke8(kWork + 9, 3);
    const int32_t c0 = c.counter_before_last - (c.offset_step > 0 ? -1 : 1), d = c.offset_step > 0 ? -1 : 1;
    poke16(kWork + 58, uint16_t(c0));
    expect_calls({});
    expect_effect(kWork, {{56, 2, uint32_t(c.offset_step) & 0xFFFF}, {58, 2, uint32_t(c0 + d) & 0xFFFF}});
    call(c.routine, kWork);
    EXPECT_EQ(peek8(kWork + 9), 3u) << "one frame early: the step stays";
    expect_calls({});
    expect_effect(kWork, {{56, 2, uint32_t(2 * c.offset_step) & 0xFFFF},
                          {58, 2, uint32_t(c0 + 2 * d) & 0xFFFF},
                          {9, 1, c.step_after}});
    call(c.routine, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.step_after);
    EXPECT_EQ(int16_t(peek16(kWork + 56)), 2 * c.offset_step);
  }
}

TEST_F(St0cObjectsTest, TheRouteActorTakesTheStagesRecordsAndItsParkedFormItsDrawWord) {
  put_words(0x8010D704, {0x80190000, 0x80190000, 0x80190000, 0x80190000});
  put_words(0x8010D714, {0x80190000, 0x80190000, 0x80190000, 0x80190000, 0x80190000});
  poke16(kWork + 2, 17);
  declare_work(kWork, 268);  // the route actor's 268-byte work
  // Mode 0: the model bound, the matrix built, then the run's first frame
  // (its behaviour routine) at once.
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"RotMatrixYXZ", {kWork + 84, kWork + 140}},
                {"ScaleMatrix", {kWork + 140, any_word}}, {0x80190000u, {kWork}}});
  // At rest at the route's start: angles, +100/+102 and +112..+119 cleared,
  // acceleration 2, the draw position, no speed, limit 320, waypoint 1, the
  // stage's records, +110 = 1024, the hint and link bytes (the links the run
  // looks at are gone: none kept), grey, mode 1 behaviour 0.
  expect_effect(kWork, {{84, 2, 0}, {86, 2, 0}, {88, 2, 0}, {100, 2, 0}, {102, 2, 0}, {112, 4, 0}, {116, 4, 0},
                        {76, 2, 2}, {172, 4, 0}, {176, 4, 0}, {68, 2, 0}, {70, 2, 0}, {72, 2, 0}, {74, 2, 0},
                        {234, 2, 320}, {236, 1, 1}, {120, 4, 0x8010D7AC}, {110, 2, 1024}, {16, 4, 0x8010D7B8},
                        {242, 1, 0}, {238, 1, 0}, {239, 1, 0}, {240, 1, 0}, {241, 1, 0}, {180, 4, 0x808080},
                        {8, 1, 1}, {9, 1, 0}});
  call(kRouteInit, kWork);
  EXPECT_EQ(peek32(kWork + 120), 0x8010D7ACu);
  EXPECT_EQ(peek32(kWork + 16), 0x8010D7B8u);
  EXPECT_EQ(peek16(kWork + 234), 320u);
  EXPECT_EQ(peek8(kWork + 236), 1u);

  put_words(0x8010D728, {0x80190000, 0x80190000, 0x80190000, 0x80190000});
  poke8(kWork, 1);
  poke8(kWork + 8, 1);
  // The parked form's state routine, its matrix, and its draw entry.
  expect_calls({{0x80190000u, {kWork}}, {"RotMatrixYXZ", {kWork + 84, kWork + 140}},
                {"ScaleMatrix", {kWork + 140, any_word}}, {"func_80051B68", {kWork, 1, 0xFFFFFFFF, 0x20000008}}});
  call(kParkedFrame, kWork);
  EXPECT_EQ(args_of("func_80051B68", 3), std::vector<uint32_t>{0x20000008});
}

}  // namespace objects_test
