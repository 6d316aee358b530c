// Stage 03's asking figure: the camera order and the two answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st03_asker_test {

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kStep = 0x8010E198;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kAnswer = 0x80098A58, kWindowByte = 0x80098A5B;
constexpr uint32_t kRoomStep = 0x800989FC;
constexpr uint32_t kTalkTarget = 0x800B5334;

class St03AskerTest : public port_test::StageLibraryTest {
 protected:
  St03AskerTest() : StageLibraryTest({&q5_st03::kModule}) {
    // The asker holds the player (its talk target too), keeps the talk
    // point's three words in the stage data and marks the room routines'
    // step word.
    also_writes(0x800B51B0, 1524);
    also_writes(0x8011CAE8, 12);
    also_writes(port_test::kStageRoomStep, 4);
    load(&q5_st03::kModule);
    for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_80051B68", "func_80063BC8",
                              "func_80039E18", "func_80031BEC", "func_80031198", "func_80039FAC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-7); });
    answer_import("func_8003A13C", [this](const port_test::import_call&) { return turning; });
    poke32(kTalkTarget, 0);
    // The figure over what its slot held (the pattern), as the allocator and
    // its spawn record leave it: alive, step 0, message 33, at
    // (-1500, -260, 2300) in both forms, heading 0x300.
    as_allocated(kWork, true);
    poke8(kWork, 1);
    poke8(kWork + 12, 33);
    put_svector(kWork + 20, -1500, -260, 2300);
    put_words(kWork + 28, {uint32_t(-1500) << 16, uint32_t(-260) << 16, 2300u << 16});
    put_halves(kWork + 84, {0, 0x300, 0});
    poke8(kWindowByte, 0);
    poke8(kAnswer, 0);
    set_flag(511, true);
  }
  uint32_t step() { return peek8(kWork + 9); }
  // One step of the figure: its own calls, then the solid body's entry.
  void frame(std::vector<port_test::expected_call> calls, std::vector<field_value> fields) {
    calls.push_back({"func_80051B68", {kWork, 1, 0xFFFFFFFFu, 0}});
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kStep, kWork);
  }
  uint32_t turning = 0;
};

// The start-up, the wait for the talk start, the question after the camera
// has turned, the camera back after the window, the answer after that.
TEST_F(St03AskerTest, AsksInCameraOrder) {
  // The init: shown, the model, on the ground (-7), animation 3.
  const std::vector<port_test::expected_call> init = {
      {"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}}, {"func_800322A8", {kWork, 3, 0}}};
  frame(init, {{0, 1, 3},   {9, 1, 1},   {10, 1, 0},    {16, 4, 0x8011716C}, {22, 2, 0xFFF9},
               {32, 4, 0xFFF90000}, {84, 2, 0}, {88, 2, 0}, {100, 2, 128}, {110, 2, 0},
               {120, 4, 0}, {176, 4, 0}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512},
               {350, 2, 0x4210}});
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(int16_t(peek16(kWork + 22)), -7);
  EXPECT_EQ(peek32(kWork + 16), 0x8011716Cu);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 3u);
  frame({}, {});
  EXPECT_EQ(step(), 1u) << "not addressed";
  poke32(kTalkTarget, kWork);
  put_halves(kWork + 384, {100, 50, -200});  // its talk point
  poke8(kPlayer, 0x03);
  // The talk start: the player hidden, its input off and its talk target
  // taken; the talk point 32 above the figure's.
  expect_effect(kPlayer, 1524, {{0, 1, 0x01}, {189, 1, peek8(kPlayer + 189) | 0x40}, {388, 4, 0}});
  expect_effect(0x8011CAE8, 12, {{0, 4, 100}, {4, 4, 18}, {8, 4, uint32_t(-200)}});
  // The talk start: the angle to the player (0 here: turn step 0), the
  // heading from the player, the camera to the talk point at that heading
  // + 2048.
  frame({{"func_80031BEC", {kWork + 20, 0x800B51C4, 0x300, 0x800}},
         {"func_80031198", {0x800B51C4, kWork + 20}},
         {"func_80039FAC", {0x8011CAE8, 256, 0x800, 0}}},
        {{9, 1, 2}, {100, 2, 0}});
  EXPECT_EQ(step(), 2u);
  EXPECT_EQ(peek32(kTalkTarget), 0u) << "the talk start took it";
  turning = 1;
  frame({{"func_8003A13C"}}, {});
  EXPECT_TRUE(calls_of("func_80063BC8").empty()) << "camera still turning";
  turning = 0;
  frame({{"func_8003A13C"}, {"func_80063BC8", {kWork + 20, 5, 0, 33}}}, {{9, 1, 3}});
  ASSERT_EQ(calls_of("func_80063BC8").size(), 1u);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[0], kWork + 20);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[1], 5u);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[3], 33u);
  poke8(kWindowByte, 0x08);
  frame({}, {});
  EXPECT_EQ(step(), 3u);
  poke8(kWindowByte, 0);
  frame({{"func_80039E18"}}, {{9, 1, 4}});
  EXPECT_EQ(step(), 4u);
  EXPECT_EQ(calls_of("func_80039E18").size(), 1u);
  EXPECT_EQ(calls_of("func_80051B68").size(), 7u) << "a solid body every frame";
}

struct answer_case {
  uint8_t answer;
  uint32_t step_after;
  bool flag511, input_off;
};

// Answer 0 hands the room back (step byte 0, flag 511 off); another answer
// resets the figure; both show the player again.
TEST_F(St03AskerTest, TheAnswerDecides) {
  const answer_case cases[] = {{0, 5, false, true}, {2, 0, true, false}};
  for (const answer_case& c : cases) {
    SCOPED_TRACE(int(c.answer));
    set_flag(511, true);
    poke8(kRoomStep, 9);
    poke8(kPlayer, 0);
    poke8(kPlayer + 189, 0x40);
    poke8(kWork + 9, 4);
    poke8(kAnswer, c.answer);
    turning = 1;
    frame({{"func_8003A13C"}}, {});
    EXPECT_EQ(step(), 4u) << "camera coming back";
    turning = 0;
    std::vector<port_test::expected_call> calls = {{"func_8003A13C"}};
    if (c.answer == 0) calls.push_back({"Sce_flag_off", {511}});
    // The player shown again; answer 0 hands the room back at its step 0,
    // another gives the player its input back.
    expect_effect(kPlayer, 1524, c.input_off ? std::vector<field_value>{{0, 1, 0x02}}
                                             : std::vector<field_value>{{0, 1, 0x02}, {189, 1, 0}});
    expect_effect(kRoomStep, 4, c.flag511 ? std::vector<field_value>{}
                                          : std::vector<field_value>{{0, 1, 0}});
    frame(calls, {{9, 1, c.step_after}});
    EXPECT_EQ(step(), c.step_after);
    EXPECT_EQ(flag(511), c.flag511);
    EXPECT_EQ(peek8(kRoomStep), c.flag511 ? 9u : 0u);
    EXPECT_EQ(peek8(kPlayer + 189) & 0x40u, c.input_off ? 0x40u : 0u);
    EXPECT_EQ(peek8(kPlayer) & 2u, 2u);
  }
}

// The figure's set-up at its own entry over what the last work left, at a
// place off the origin: turn step, rotation, drawn bit, model, scale and
// colour, set on the ground (-7) with its ground-query record, animation 3
// from frame 0 and sub-step 0; nothing else of the work changes.
TEST_F(St03AskerTest, TheSetUpByItsOwnEntry) {
  fill_pattern(kWork, 960);
  put_fields(kWork, {{0, 1, 0x41}, {20, 2, 900}, {22, 2, 77}, {24, 2, uint16_t(-1300)}});
  const std::vector<uint8_t> before = bytes(kWork, 960);
  import_calls.clear();
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}},
                {"func_800322A8", {kWork, 3, 0}}});
  call(0x8010E300, kWork);
  EXPECT_TRUE(writes_only(kWork, before,
                          {{0, 1, 0x43}, {10, 1, 0}, {16, 4, 0x8011716C}, {22, 2, uint16_t(-7)},
                           {32, 4, uint32_t(-7) << 16}, {84, 2, 0}, {88, 2, 0}, {100, 2, 128},
                           {110, 2, 0}, {120, 4, 0}, {176, 4, 0}, {344, 2, 512}, {346, 2, 512},
                           {348, 2, 512}, {350, 2, 0x4210}}));
  std::vector<std::string> names;
  for (const port_test::import_call& c : import_calls) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"func_8002F9C4", "func_80048E6C", "func_800322A8"}));
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
  EXPECT_EQ(calls_of("func_80048E6C")[0].args[0], kWork);
  const port_test::import_call anim = calls_of("func_800322A8")[0];
  EXPECT_EQ((std::vector<uint32_t>{anim.args[0], anim.args[1], anim.args[2]}),
            (std::vector<uint32_t>{kWork, 3, 0}));
}

// A step past the asker's last only keeps its solid body.
TEST_F(St03AskerTest, LaterStepsOnlyKeepTheBody) {
  expect_unchanged(kWork, 960, [&] { poke8(kWork + 9, 5); },
                   {{"func_80051B68", {kWork, 1, 0xFFFFFFFFu, 0}}}, [&] { call(kStep, kWork); });
}

}  // namespace st03_asker_test
