// Stage 19's third cast actor: the set-up once before its state, and its
// states' placements (x and y in one word, y kept where none is written),
// walks and poses by step.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"

namespace st19_cast_c_test {

constexpr uint32_t kWork = 0x800A6000;
constexpr uint32_t kMain = 0x80114BDC, kAnim2 = 0x80114864, kAnim3Walk = 0x80114920;
constexpr uint32_t kWalkOn = 0x801149BC, kAnim4 = 0x80114A38, kAnim5 = 0x80114AEC;

class St19CastCTest : public st19_fixture::St19Test {
 protected:
  St19CastCTest() {
    declare_work(kWork, 1444);  // a 1444-byte work, outside the pools
    // The actor as the event's cast spawn makes it of the work the pool
    // hands out, over what its record held (the pattern): class 3, off the
    // origin.
    fill_pattern(kWork, 1444);
    as_cast_spawned(kWork, 3, 0, 340, -25, -610, 600);
    record({"func_800322A8", "func_8002F9C4", "func_80032488", "func_80033A28", "func_8003346C"});
  }
  std::vector<int> place() {
    return {int16_t(peek16(kWork + 20)), int16_t(peek16(kWork + 22)), int16_t(peek16(kWork + 24)),
            int16_t(peek16(kWork + 86))};
  }
};

TEST_F(St19CastCTest, MainSetsUpOnceBeforeItsState) {
  poke8(kWork + 9, 5);
  poke32(0x80119D50 + 20, 0x801E0000);
  poke8(kWork + 172, 7);
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {0x801E0000u, {kWork}}});
  // The kept values (+44, +52, +92, +60: the start copies of the spawned
  // work) and the set-up: animation 0 over previous 255, the table
  // pointer, scale and colour.
  expect_effect(kWork, merged({start_copies(bytes(kWork, 1444)),
                               {{8, 1, 1},      {120, 4, 0},    {172, 2, 0xFF00}, {344, 2, 512},
                                {346, 2, 512},  {348, 2, 512},  {350, 2, 0x4210}}}));
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek16(kWork + 172), 0xFF00u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  expect_calls({{0x801E0000u, {kWork}}});
  expect_effect(kWork, {{8, 1, 1}, {172, 1, 0}, {173, 1, 0}});
  call(kMain, kWork);
  EXPECT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(peek8(kWork + 173), 0u) << "the animation number kept as the previous one";
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x801E0000, 0x801E0000}));
}

TEST_F(St19CastCTest, PlacementsKeepWhatTheyDoNotWrite) {
  const struct {
    const char* what;
    uint32_t entry;
    std::vector<int> place;
    uint32_t anim;
    std::vector<field_value> effect;  // the step, then the placement's stores
  } cases[] = {
      {"anim 2", kAnim2, {-80, -1, 600, -768}, 2,
       {{10, 1, 1}, {20, 2, 0xFFB0}, {22, 2, 0xFFFF}, {24, 2, 600}, {86, 2, 0xFD00}}},
      {"anim 4 keeps the heading", kAnim4, {-1650, -10, 650, 33}, 4,
       {{10, 1, 1}, {20, 2, 0xF98E}, {22, 2, 0xFFF6}, {24, 2, 650}}},
      {"anim 5 keeps y", kAnim5, {-2550, 44, 390, 512}, 5,
       {{10, 1, 1}, {20, 2, 0xF60A}, {24, 2, 390}, {86, 2, 512}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    put_halves(kWork + 20, {11, 44, 22});
    put_halves(kWork + 86, {33});
    poke8(kWork + 10, 0);
    expect_calls({{"func_800322A8", {kWork, c.anim, 0}}, {"func_80033A28", {kWork}}, {"func_8003346C", {kWork}}});
    expect_effect(kWork, c.effect);
    call(c.entry, kWork);
    EXPECT_EQ(place(), c.place);
    EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{c.anim});
    EXPECT_EQ(calls_of("func_80033A28").size(), 1u) << "held at step 1";
  }
}

TEST_F(St19CastCTest, WalksMoveXOnlyInSteps0And1) {
  expect_calls({{"func_80032488", {kWork}}, {"func_80032488", {kWork}}});
  expect_effect(kWork, {{10, 1, 1}, {20, 2, 0xFAEB}});
  call(kWalkOn, kWork);
  EXPECT_EQ(int16_t(peek16(kWork + 20)), -1301);
  EXPECT_EQ(calls_of("func_80032488").size(), 2u);
  import_calls.clear();
  poke8(kWork + 10, 0);
  expect_calls({{"func_800322A8", {kWork, 3, 0}}, {"func_80032488", {kWork}}});
  expect_effect(kWork, {{10, 1, 1}, {20, 2, 0xFFAE}, {22, 2, 0xFFFF}, {24, 2, 600}, {86, 2, 1152}});
  call(kAnim3Walk, kWork);
  EXPECT_EQ(place(), (std::vector<int>{-82, -1, 600, 1152}));
  poke8(kWork + 10, 2);
  expect_calls({});
  expect_effect(kWork, {});
  call(kAnim3Walk, kWork);
  EXPECT_EQ(int16_t(peek16(kWork + 20)), -82);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u) << "no branch at step 2";
}

}  // namespace st19_cast_c_test
