// Stage 1E's scene actors and props: the posed actor's model variants,
// freeze and two animation ticks, the small motions, the late animation
// start, the plain scene actor's class routine, and the props.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st1e_actors_test {

constexpr uint32_t kZStep = 0x80101BF4;
constexpr uint32_t kSceneRun = 0x80101C74;
constexpr uint32_t kVariantInit = 0x80101CB8;
constexpr uint32_t kLateStart = 0x80101CF8;
constexpr uint32_t kZSpin = 0x80101E28;
constexpr uint32_t kVariantRun = 0x80101E3C;
constexpr uint32_t kPosedMain = 0x80101EC4;
constexpr uint32_t kPropMain = 0x80102ED8;

constexpr uint32_t kPosedStates = 0x80104A4C;
constexpr uint32_t kPosedBehaviours = 0x80104A38;
constexpr uint32_t kSceneBehaviours = 0x80104A24;
constexpr uint32_t kPropPositions = 0x801052EC;
constexpr uint32_t kNop = 0x80101B54;

constexpr uint32_t kWork = 0x80140000;
constexpr uint32_t kProp = 0x800BF118;

class St1eActorsTest : public port_test::StageLibraryTest {
 protected:
  St1eActorsTest() : StageLibraryTest({&q5_st1e::kModule}) {
    declare_work(kWork, 960);  // the figure's 960-byte work
    load(&q5_st1e::kModule);
    for (const char* name : {"func_8002F9C4", "func_800322A8", "func_80032488", "func_80032538",
                             "func_800334C4", "func_80030150", "ScaleMatrix", "func_8002CA10"})
      answer_import(name, [this, name](const port_test::import_call& c) {
        std::string e = name;
        for (int i = 0; i < 4; ++i) e += " " + std::to_string(c.args[i]);
        log.push_back(e);
        return 0u;
      });
    for (uint32_t i = 0; i < 6; ++i) {
      poke32(kPosedBehaviours + 4 * i, kNop);
      poke32(kSceneBehaviours + 4 * i, kNop);
    }
    put_words(kPosedStates, {kVariantInit, kVariantRun});
  }
  size_t count(const std::string& prefix) {
    size_t n = 0;
    for (const std::string& e : log) n += e.rfind(prefix, 0) == 0;
    return n;
  }
  std::vector<std::string> log;
};

// The posed actor rebinds its model only when the wanted variant (+14)
// differs from the bound one (+15): its first frame sets its look and runs
// at once; writing another variant rebinds on the next frame, the same
// value again does not.
TEST_F(St1eActorsTest, ThePosedActorRebindsOnlyOnANewVariant) {
  poke8(kWork + 8, 0);
  poke8(kWork + 14, 2);
  poke8(kWork + 15, 2);
  // The state-0 step sets scale and colour, steps the state and runs the
  // running step itself; then the position and the ordinary tick.
  expect_calls({{kVariantInit, {kWork}},
                {"func_80030150", {kWork + 28, kWork + 20}},
                {"func_80032488", {kWork}}});
  expect_effect(kWork, {{8, 1, 1}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210}});
  call(kPosedMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(count("func_8002F9C4"), 0u);
  poke8(kWork + 14, 3);
  const std::vector<port_test::expected_call> running = {
      {kVariantRun, {kWork}}, {"func_80030150", {kWork + 28, kWork + 20}}, {"func_80032488", {kWork}}};
  expect_calls(running);
  expect_effect(kWork, {{15, 1, 3}});
  call(kPosedMain, kWork);
  EXPECT_EQ(count("func_8002F9C4"), 1u);
  EXPECT_EQ(peek8(kWork + 15), 3u);
  poke8(kWork + 14, 3);
  expect_calls(running);
  expect_effect(kWork, {});
  call(kPosedMain, kWork);
  EXPECT_EQ(count("func_8002F9C4"), 1u);
}

// Frozen, the posed actor keeps its position and frame; in behaviour 4 its
// frame poses it under all three angles, otherwise the ordinary tick.
TEST_F(St1eActorsTest, ThePosedActorsFreezeAndItsTwoTicks) {
  poke8(kWork + 8, 1);
  poke8(kWork + 13, 1);
  expect_calls({{kVariantRun, {kWork}}});
  expect_effect(kWork, {});
  call(kPosedMain, kWork);
  EXPECT_EQ(count("func_80030150") + count("func_80032488") + count("func_80032538"), 0u);
  poke8(kWork + 13, 0);
  poke8(kWork + 9, 4);
  expect_calls({{kVariantRun, {kWork}},
                {"func_80030150", {kWork + 28, kWork + 20}},
                {"func_80032538", {kWork}},
                {"func_800334C4", {kWork}}});
  expect_effect(kWork, {});
  call(kPosedMain, kWork);
  EXPECT_EQ(count("func_80032538"), 1u);
  EXPECT_EQ(count("func_800334C4"), 1u);
  EXPECT_EQ(count("func_80032488"), 0u);
  poke8(kWork + 9, 3);
  expect_calls({{kVariantRun, {kWork}},
                {"func_80030150", {kWork + 28, kWork + 20}},
                {"func_80032488", {kWork}}});
  expect_effect(kWork, {});
  call(kPosedMain, kWork);
  EXPECT_EQ(count("func_80032488"), 1u);
  EXPECT_EQ(count("func_80030150"), 2u);
}

// The motions and the late start: -825210 on the 16.16 z, 284 on the z
// angle (16-bit), animation 2 at frame 59 once per behaviour.
TEST_F(St1eActorsTest, TheMotionsAndTheLateAnimationStart) {
  poke32(kWork + 36, 0);
  expect_effect(kWork, {{36, 4, 0xFFF36886}});
  call(kZStep, kWork);
  EXPECT_EQ(peek_s32(kWork + 36), -825210);
  poke16(kWork + 88, 32600);
  expect_effect(kWork, {{88, 2, 0x8074}});  // 32884 in 16 bits
  call(kZSpin, kWork);
  EXPECT_EQ(peek_s16(kWork + 88), int16_t(32600 + 284));
  poke8(kWork + 10, 0);
  expect_calls({{"func_800322A8", {kWork, 2, 59}}});
  expect_effect(kWork, {{10, 1, 1}});
  call(kLateStart, kWork);
  expect_calls({});
  expect_effect(kWork, {});
  call(kLateStart, kWork);
  EXPECT_EQ(count("func_800322A8"), 1u);
  EXPECT_EQ(log.back(), "func_800322A8 " + std::to_string(kWork) + " 2 59 0");
}

// The plain scene actor's class routine: its set-up step (no drawn bit)
// while not set up, then its behaviour with position and animation.
TEST_F(St1eActorsTest, ThePlainSceneActorSetsUpThenRuns) {
  poke8(kWork, 1);
  poke8(kWork + 8, 0);
  // The first step (model, scale and colour, animation 0, state 1), then
  // the running routine.
  expect_calls({{0x80101AF0u, {kWork}}, {0x80101C0Cu, {kWork}}});
  expect_effect(kWork, {{8, 1, 1}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210}});
  call(kSceneRun, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork), 1u);
  EXPECT_EQ(count("func_800322A8"), 1u);
  EXPECT_EQ(count("func_80032488"), 1u);
  expect_calls({{0x80101C0Cu, {kWork}}});
  expect_effect(kWork, {});
  call(kSceneRun, kWork);
  EXPECT_EQ(count("func_800322A8"), 1u);
  EXPECT_EQ(count("func_80032488"), 2u);
}

// A prop: set up on its first frame from its subtype's position record,
// then every frame its matrix one eighth of the identity and its shadow at
// its position, which is not read from the table again.
TEST_F(St1eActorsTest, APropTakesItsPlaceOnceAndCastsItsShadowThere) {
  fill_pattern(kProp, 80);
  poke8(kProp, 1);
  poke8(kProp + 3, 4);
  poke8(kProp + 8, 0);
  put_words(kPropPositions + 24, {0x00200010, 0x00000030});  // 16, 32, 48
  // The scale vector lies on the stack: its word is not stated.
  expect_calls({{"func_8002F9C4", {kProp, kProp + 3}},
                {"ScaleMatrix", {kProp + 24, port_test::any_word}},
                {"func_8002CA10", {kProp + 56, 50, 683, 0}}});
  expect_effect(kProp, {{0, 1, 7}, {8, 1, 1},
                        {24, 2, 4096}, {26, 2, 0}, {28, 2, 0}, {30, 2, 0}, {32, 2, 4096},
                        {34, 2, 0}, {36, 2, 0}, {38, 2, 0}, {40, 2, 4096},
                        {44, 4, 0}, {48, 4, 0}, {52, 4, 0},
                        {56, 2, 16}, {58, 2, 32}, {60, 2, 48}, {64, 4, 0x00808080}});
  call(kPropMain, kProp);
  EXPECT_EQ(peek8(kProp), 7u);
  EXPECT_EQ(peek8(kProp + 8), 1u);
  EXPECT_EQ(peek32(kProp + 64), 0x00808080u);
  // +62 and +42 keep what the work held.
  EXPECT_EQ(words(kProp + 56, 2),
            (std::vector<uint32_t>{0x00200010, (pattern_word_at(60) & 0xFFFF0000u) | 0x30u}));
  EXPECT_EQ(words(kProp + 24, 8),
            (std::vector<uint32_t>{4096, 0, 4096, 0, (pattern_word_at(40) & 0xFFFF0000u) | 0x1000u,
                                   0, 0, 0}));
  EXPECT_EQ(log.back(), "func_8002CA10 " + std::to_string(kProp + 56) + " 50 683 0");
  poke16(kProp + 56, 99);
  poke16(kPropPositions + 24, 5);
  expect_calls({{"ScaleMatrix", {kProp + 24, port_test::any_word}},
                {"func_8002CA10", {kProp + 56, 50, 683, 0}}});
  expect_effect(kProp, {});
  call(kPropMain, kProp);
  EXPECT_EQ(peek16(kProp + 56), 99u);
  EXPECT_EQ(count("func_8002F9C4"), 1u);
  EXPECT_EQ(count("ScaleMatrix"), 2u);
}

}  // namespace st1e_actors_test
