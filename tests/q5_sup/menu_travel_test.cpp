// Travel from the hub: the place flags around the question, the destination
// of each answer, and the departure that loads the new stage and room and
// hands back -1.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_sup/menu_effects.h"
#include "tests/support/overlay_harness.h"

namespace menu_travel_test {

constexpr uint32_t kTravel = 0x801DB5B8;
constexpr uint32_t kStepWord = 0x801DC208;
constexpr uint32_t kSubState = 0x801DC20A;
constexpr uint32_t kSubSubState = 0x801DC20B;
constexpr uint32_t kReturnHalf = 0x801DC210;
constexpr uint32_t kSelection = 0x801DC268;
constexpr uint32_t kAnimRequest = 0x801DC29C;
constexpr uint32_t kStageIndex = 0x801DC138;
constexpr uint32_t kPlaceTable = 0x801DC0E8;
constexpr uint32_t kSceFlags = 0x800BE378;
constexpr uint32_t kTextStatus = 0x80098A58;
constexpr uint32_t kStageByte = 0x800C1B60, kRoomByte = 0x800C1B61;
constexpr uint32_t kWarpStage = 0x800C1B89, kWarpRoom = 0x800C1B8A;
constexpr uint32_t kRequestStage = 0x800C356E, kRequestRoom = 0x800C356F;
constexpr uint32_t kSoundFlagsByte = 0x80098959;
constexpr uint32_t kPlayer = 0x800B51B0;

using menu_effects::writes;

class MenuTravelTest : public menu_effects::MenuEffects<port_test::OverlayTest> {
 protected:
  MenuTravelTest() : MenuEffects({&q5_sup::kModule}) {
    also_writes(0x801DC208, 0xA4);  // Menu_work, the overlay's work area
    also_writes(0x80098A58, 4);  // the text status word, which the window stand-ins set
    also_writes(0x800B51B0, 1524);  // the player, whom the menu places and equips
    // The travel writes the stage and room bytes, the return point, the
    // stage-change request's stage and room and bit 3 of the sound byte.
    also_writes(0x800C1B60, 2);
    also_writes(0x800C1B89, 2);
    also_writes(0x800C356E, 2);
    also_writes(0x80098959, 1);
    load(&q5_sup::kModule);
    for (const char* name : {"func_8003B140", "func_80017C30", "func_8001D854", "func_80016D64",
                             "func_8001B33C", "func_8001B314", "func_80019C20", "func_8001F23C",
                             "func_8001F3C8"})
      answer_import(name, [this, name](const port_test::import_call& c) {
        order.push_back(std::string(name) + "(" + std::to_string(c.args[0]) + ")");
        if (std::string(name) == "func_8001F23C") loaded = {peek8(kStageByte), peek8(kRoomByte)};
        return 0u;
      });
    answer_import("MojiTaskExec", [this](const port_test::import_call& c) {
      order.push_back("message " + std::to_string(c.args[2]));
      poke32(kTextStatus, 0x88000000);
      return 1u;
    });
    poke8(kStageByte, 0x04);
    poke8(kRoomByte, 2);
    poke8(kStageIndex + 0x04, 1);
  }
  void set_flag(uint32_t n, bool on) {
    const uint32_t byte = kSceFlags + n / 8, bit = 0x80u >> (n % 8);
    poke8(byte, on ? (peek8(byte) | bit) : (peek8(byte) & ~bit));
  }
  bool flag(uint32_t n) { return (peek8(kSceFlags + n / 8) & (0x80u >> (n % 8))) != 0; }
  std::vector<bool> place_flags() { return {flag(792), flag(793), flag(794)}; }
  // The question and its answer: the two frames of sub-states 0 and 1.
  void ask(uint32_t answer) {
    poke32(kStepWord, 0x0703);
    expect_writes(asking());
    expect_calls(question());
    call(kTravel);
    poke32(kTextStatus, answer);
    expect_writes({{kSelection, 4, answer}, {kSubState, 1, answer == 8 ? 3u : 2u}});
    expect_calls(answered(answer));
    call(kTravel);
  }
  // The question's frame: message 25 running, actor B's request, sub-state 1.
  static writes asking() { return writes{{kAnimRequest, 2, 8}, {kSubState, 1, 1}} + text_running(); }
  // The destination written into the stage and room bytes and the return
  // point.
  static writes destination(uint32_t stage, uint32_t room) {
    return {{kStageByte, 1, stage}, {kRoomByte, 1, room}, {kWarpStage, 1, stage}, {kWarpRoom, 1, room}};
  }
  // The question (the current place, index 1, hidden) in window 0.
  static std::vector<port_test::expected_call> question() {
    return {{"Sce_flag_on", {792}},
            {"Sce_flag_on", {793}},
            {"Sce_flag_on", {794}},
            {"Sce_flag_off", {793}},
            {"MojiTaskExec", {0, 0x801E4000, 25}}};
  }
  // The answer's frame: every place shown again; an answer that goes stores
  // the stage's record states.
  static std::vector<port_test::expected_call> answered(uint32_t answer) {
    if (answer == 8) return {{"Sce_flag_on", {793}}};
    return {{"Sce_flag_on", {793}}, {"func_8003B140", {0}}};
  }
  // The departure's first frame: flag 85 read for answer 0, the screen fade
  // 23 and the music turned down.
  static std::vector<port_test::expected_call> departing(uint32_t answer) {
    std::vector<port_test::expected_call> out;
    if (answer == 0) out.push_back({"Sce_flag_test", {85}});
    out.push_back({"func_80017C30", {23}});
    out.push_back({"func_8001D854", {16}});
    return out;
  }
  std::vector<std::string> order;
  std::vector<uint32_t> loaded;
};

// The question is asked with the current place's flag (792 + its index)
// clear and the other two set; all three are set once it is answered, the
// answer kept and the stage's record states stored.
TEST_F(MenuTravelTest, TheQuestionHidesTheCurrentPlaceUntilItIsAnswered) {
  poke32(kStepWord, 0x0703);
  expect_writes(asking());
  expect_calls(question());
  call(kTravel);
  EXPECT_EQ(place_flags(), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(order, std::vector<std::string>{"message 25"});
  EXPECT_EQ(peek16(kAnimRequest), 8u);
  expect_calls({});
  call(kTravel);
  EXPECT_EQ(peek8(kSubState), 1u) << "the text still runs";
  poke32(kTextStatus, 5);
  expect_writes({{kSelection, 4, 5}, {kSubState, 1, 2}});
  expect_calls(answered(5));
  call(kTravel);
  EXPECT_EQ(place_flags(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(peek32(kSelection), 5u);
  EXPECT_EQ(order, (std::vector<std::string>{"message 25", "func_8003B140(0)"}));
  EXPECT_EQ(peek8(kSubState), 2u);
}

// Answer 8 stays: nothing stored, back to the home question.
TEST_F(MenuTravelTest, AnswerEightGoesBackToTheHomeQuestion) {
  ask(8);
  EXPECT_EQ(peek8(kSubState), 3u);
  expect_writes({{kStepWord, 4, 0x0203}});
  expect_calls({});
  call(kTravel);
  EXPECT_EQ(peek32(kStepWord), 0x0203u);
  EXPECT_EQ(peek8(kStageByte), 0x04u);
  EXPECT_EQ(order, std::vector<std::string>{"message 25"});
}

// Each answer's destination in the stage and room bytes and the return
// point, with the screen fade 23 and the music turned down: answer 0 goes
// to stage 0x1B once flag 85 is set; answers past 8 keep the current place.
TEST_F(MenuTravelTest, EachAnswerWritesItsDestination) {
  const struct {
    uint32_t answer;
    bool flag85;
    uint32_t stage, room;
  } cases[] = {
      {0, false, 0x03, 1}, {0, true, 0x1B, 1}, {1, false, 0x05, 0}, {2, false, 0x06, 0},
      {3, false, 0x08, 0}, {4, false, 0x0C, 0}, {5, false, 0x19, 3}, {6, false, 0x19, 2},
      {7, false, 0x12, 0}, {9, false, 0x04, 2}, {255, false, 0x04, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "answer " << c.answer << (c.flag85 ? ", flag 85" : ""));
    poke8(kStageByte, 0x04);
    poke8(kRoomByte, 2);
    poke32(kSubSubState - 3, 0);
    set_flag(85, c.flag85);
    order.clear();
    ask(c.answer);
    expect_writes(destination(c.stage, c.room) + writes{{kSubSubState, 1, 1}});
    expect_calls(departing(c.answer));
    call(kTravel);
    EXPECT_EQ(peek8(kStageByte), c.stage);
    EXPECT_EQ(peek8(kRoomByte), c.room);
    EXPECT_EQ(peek8(kWarpStage), c.stage);
    EXPECT_EQ(peek8(kWarpRoom), c.room);
    EXPECT_EQ(order, (std::vector<std::string>{"message 25", "func_8003B140(0)",
                                               "func_80017C30(23)", "func_8001D854(16)"}));
    EXPECT_EQ(peek8(kSubSubState), 1u);
  }
}

// The departure's second frame: the music's end awaited, voices off, the
// music-change bit, the stage-change request of the new place, its scene
// hook and music, the stage and its room loaded, the player at the new
// stage's record, and -1 handed back.
TEST_F(MenuTravelTest, TheDepartureLoadsTheNewPlaceAndHandsBackMinusOne) {
  poke8(kStageIndex + 0x06, 2);
  put_words(kPlaceTable + 16, {0x00140010, 0x01000018});  // record 2: 16, 20, 24, facing 256
  poke8(kSoundFlagsByte, 0x41);
  fill_pattern(kPlayer, 1524);  // a store of 0 shows
  ask(2);
  expect_writes(destination(0x06, 0) + writes{{kSubSubState, 1, 1}});
  expect_calls(departing(2));
  call(kTravel);
  order.clear();
  // The music-change bit, the request, the player at record 2, -1.
  expect_writes(destination(0x06, 0) + place_writes(16, 20, 24, 256) +
                writes{{kSoundFlagsByte, 1, 0x49}, {kRequestStage, 1, 0x06}, {kRequestRoom, 1, 0},
                       {kReturnHalf, 2, 0xFFFF}});
  expect_calls({{"func_80016D64", {0}}, {"func_8001B33C", {0}}, {"func_8001B314", {0}},
                {"func_80019C20", {0}}, {"func_8001F23C", {0}}, {"func_8001F3C8", {0}}});
  call(kTravel);
  EXPECT_EQ(order, (std::vector<std::string>{"func_80016D64(0)", "func_8001B33C(0)",
                                             "func_8001B314(0)", "func_80019C20(0)",
                                             "func_8001F23C(0)", "func_8001F3C8(0)"}));
  EXPECT_EQ(peek8(kSoundFlagsByte), 0x49u);
  EXPECT_EQ(peek8(kRequestStage), 0x06u);
  EXPECT_EQ(peek8(kRequestRoom), 0u);
  EXPECT_EQ(loaded, (std::vector<uint32_t>{0x06, 0}));
  EXPECT_EQ(peek_s16(kPlayer + 20), 16);
  EXPECT_EQ(peek_s16(kPlayer + 24), 24);
  EXPECT_EQ(peek_s16(kPlayer + 86), 256);
  EXPECT_EQ(peek_s16(kReturnHalf), -1);
  EXPECT_EQ(peek8(kSubSubState), 1u);
}

// Departure steps from 2 on do nothing: the destination is still written,
// but no fade, no load and nothing handed back.
TEST_F(MenuTravelTest, DepartureStepsFromTwoOnDoNothing) {
  for (const uint32_t step : {2u, 3u, 255u}) {
    SCOPED_TRACE(step);
    poke8(kStageByte, 0x04);
    poke8(kRoomByte, 2);
    poke32(kStepWord, 0x00020703 | step << 24);
    poke32(kSelection, 3);
    poke16(kReturnHalf, 0);
    order.clear();
    expect_writes(destination(0x08, 0));
    expect_calls({});
    call(kTravel);
    EXPECT_EQ(peek8(kStageByte), 0x08u);
    EXPECT_EQ(peek8(kRoomByte), 0u);
    EXPECT_EQ(peek8(kWarpStage), 0x08u);
    EXPECT_EQ(peek8(kWarpRoom), 0u);
    EXPECT_EQ(peek32(kStepWord), 0x00020703 | step << 24);
    EXPECT_EQ(peek16(kReturnHalf), 0u);
    EXPECT_TRUE(order.empty());
  }
}

}  // namespace menu_travel_test
