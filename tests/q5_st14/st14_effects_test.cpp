// The ruin of stage 14's effects on its own rows: the common effect's
// colour from the module's data, the lift device's seven arc sparks (their
// delay, the brightness wrapping below radius 8, 28 lines a frame) and the
// device's set-up and release when spark works run out.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "tests/q5_st14/st14_fixture.h"

namespace st14_effects_test {

using st14_fixture::St14Test;

constexpr uint32_t kFxGrow = 0x8010520C;
constexpr uint32_t kSparkClass = 0x8010585C, kSparkInit = 0x80105898, kSparkRun = 0x801059A8;
constexpr uint32_t kSparkModes = 0x80115A74;
constexpr uint32_t kDeviceInit = 0x80101C64, kDeviceFree = 0x80101E40;
constexpr uint32_t kSparkTable = 0x801162E0;
constexpr uint32_t kWork72 = 0x800A3B40, kWork80 = 0x800BF118;
constexpr uint32_t kAnchor = kWork80 + 80 * 5;
constexpr uint32_t kPrim = 0x80190000;

class St14EffectsTest : public St14Test {
 protected:
  St14EffectsTest() {
    // The spark's primitive (the primitive allocator's answer) and the
    // ornament's seven-word effect table in the stage data.
    declare_work(kPrim, 32);
    also_writes(kSparkTable, 7 * 4);
    answer_import("rand", [](const port_test::import_call&) { return 0u; });
    answer_import("rsin", [](const port_test::import_call&) { return 0u; });
    answer_import("rcos", [](const port_test::import_call& c) { return c.args[0] == 0 ? 4096u : 0u; });
    answer_import("func_80036294", [](const port_test::import_call&) { return kAnchor; });
    answer_import("func_8002D4B8", [](const port_test::import_call&) { return kPrim; });
    record({"func_8002F9C4", "func_80031734", "func_80031A4C", "func_80031988"});
    poke16(0x1F800002, 0);
  }
  static uint32_t spark(uint32_t n) { return kWork72 + 72 * n; }
  // Every slot of spark work n drawn at radius r, length 10, step 0.
  void spark_running(uint32_t n, int16_t r, uint8_t delay) {
    const uint32_t w = spark(n);
    allocated(w, 72);
    poke8(w, 1);
    poke16(w + 2, 24);
    poke8(w + 8, 1);
    for (uint32_t k = 0; k < 4; ++k) {
      put_words(w + 40 + 8 * k, {uint32_t(10) << 24 | uint32_t(delay) << 16 | 4 << 8,
                                 uint32_t(uint16_t(r)) << 16});
    }
  }
  size_t lines() const { return calls_of("func_8002D4B8").size(); }
};

// State 2 of the common effect takes its colour word and step from the
// module's data by +12 on its first frame; an index above 2 keeps both.
TEST_F(St14EffectsTest, CommonEffectColourFromTheModuleData) {
  const struct {
    uint8_t index;
    uint32_t colour;
    uint16_t step;
  } cases[] = {{0, 0x2E000088, 0x0008}, {1, 0x2E008800, 0x0800}, {2, 0x2E008888, 0x0808},
               {3, 0x11111114, 0x0003}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.index));
    allocated(kWork72, 72);
    poke8(kWork72 + 8, 2);
    poke8(kWork72 + 12, c.index);
    poke32(kWork72 + 24, 0x11111111);
    poke16(kWork72 + 36, 1);  // the spawner's size 1
    poke16(kWork72 + 38, 3);
    effects_not_stated("the common effect's other fields are its family's cases', run on this copy too");
    expect_calls({});
    call(kFxGrow, kWork72);
    EXPECT_EQ(peek16(kWork72 + 38), c.step);
    EXPECT_EQ(peek32(kWork72 + 24), c.colour) << "the first frame adds its step";
  }
}

// Seven sparks through the class routine draw four lines each.
TEST_F(St14EffectsTest, SevenSparksDraw28LinesAFrame) {
  put_words(kSparkModes, {kSparkInit, kSparkRun});
  for (uint32_t n = 0; n < 7; ++n) spark_running(n, 100, 0);
  effects_not_stated("the drawn streaks' lines are the converging effect family's cases', run on this copy too");
  for (uint32_t n = 0; n < 7; ++n) {
    expect_calls({{kSparkRun, {spark(n)}}});
    call(kSparkClass, spark(n));
  }
  EXPECT_EQ(lines(), 28u);
}

// A delay of n hides the spark for n frames; it is drawn in frame n + 1.
TEST_F(St14EffectsTest, ASparksDelayHidesItForThatManyFrames) {
  spark_running(0, 100, 200);
  poke8(spark(0) + 42, 3);
  for (int i = 0; i < 3; ++i) {
    // The anchor looked up by its slot id 0; each streak's wait counts down.
    expect_calls({{"func_80036294", {0}}});
    expect_effect(spark(0), {{42, 1, uint32_t(2 - i)}, {50, 1, uint32_t(199 - i)},
                             {58, 1, uint32_t(199 - i)}, {66, 1, uint32_t(199 - i)}});
    call(kSparkRun, spark(0));
  }
  EXPECT_EQ(lines(), 0u);
  calls_not_stated("the drawn streak's calls are the converging effect family's cases', run on this copy too");
  effects_not_stated("the drawn streak's fields are the converging effect family's cases', run on this copy too");
  call(kSparkRun, spark(0));
  EXPECT_EQ(lines(), 1u);
}

// QUIRK kept: below radius 8 the brightness wraps as a byte (7 - 8 = 255).
TEST_F(St14EffectsTest, BrightnessWrapsBelowRadius8) {
  const struct {
    int16_t r;
    uint32_t colour;
  } cases[] = {{24, 0x52606060}, {8, 0x52000000}, {7, 0x52FAFAFA}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r);
    calls_not_stated("the streak's calls are the converging effect family's cases', run on this copy too");
    effects_not_stated("the streak's fields are the converging effect family's cases', run on this copy too");
    spark_running(0, c.r, 200);
    poke8(spark(0) + 42, 0);
    fill_pattern(kPrim, 32);
    call(kSparkRun, spark(0));
    EXPECT_EQ(peek32(kPrim + 4), c.colour);
  }
}

// A spark work that cannot be had leaves 0 in its table entry, and the
// device's release frees only the works it got.
TEST_F(St14EffectsTest, DeviceReleaseSkipsSparksThatWereNeverAllocated) {
  std::deque<uint32_t> given = {spark(0), spark(1), 0, spark(3), 0, 0, 0};
  answer_import("func_80031618", [&given](const port_test::import_call&) {
    const uint32_t w = given.front();
    given.pop_front();
    return w;
  });
  put_words(kSparkTable, {1, 2, 3, 4, 5, 6, 7});
  const uint32_t device = kWork80 + 80 * 2;
  allocated(device, 80);
  poke8(device, 1);
  poke8(device + 1, 226);
  poke8(device + 2, 30);
  std::vector<port_test::expected_call> calls = {{"func_8002F9C4", {device}}};
  for (int i = 0; i < 7; ++i) calls.push_back({"func_80031618", {}});
  calls.push_back({"func_80031734", {}});
  expect_calls(calls);
  effects_not_stated("the device's own fields are the spinning device family's cases', run on this copy too");
  call(kDeviceInit, device);
  EXPECT_EQ(words(kSparkTable, 7), (std::vector<uint32_t>{spark(0), spark(1), 0, spark(3), 0, 0, 0}));
  EXPECT_EQ(peek8(spark(1) + 12), 226u);
  EXPECT_EQ(peek16(spark(3) + 2), 24u);
  expect_calls({{"func_80031A4C", {device}},
                {"func_80031988", {spark(0)}},
                {"func_80031988", {spark(1)}},
                {"func_80031988", {spark(3)}}});
  call(kDeviceFree, device);
  EXPECT_EQ(args_of("func_80031988"), (std::vector<uint32_t>{spark(0), spark(1), spark(3)}));
}

}  // namespace st14_effects_test
