// The hub's home and save menus and their branches: the view's turns, the
// questions and what their answers lead to, the card screen, and the step
// words they hand back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_sup/menu_effects.h"
#include "tests/support/overlay_harness.h"

namespace menu_home_test {

constexpr uint32_t kHomeMain = 0x801D8824;
constexpr uint32_t kSaveMain = 0x801DB8F8;

constexpr uint32_t kStepWord = 0x801DC208;
constexpr uint32_t kState = 0x801DC209;
constexpr uint32_t kSubState = 0x801DC20A;
constexpr uint32_t kReturnHalf = 0x801DC210;
constexpr uint32_t kCounter = 0x801DC212;
constexpr uint32_t kView = 0x801DC214;
constexpr uint32_t kAnimRequest = 0x801DC29C;
constexpr uint32_t kActorA = 0x801EE000;
constexpr uint32_t kActorB = 0x801EE800;
constexpr uint32_t kBank = 0x801E4000;
constexpr uint32_t kTextStatus = 0x80098A58;
constexpr uint32_t kStageRoom = 0x800C1B60;
constexpr uint32_t kBufferEnvPtr = 0x80098934;

constexpr uint32_t kTextRunning = 0x88000000;

using menu_effects::writes;

class MenuHomeTest : public menu_effects::MenuEffects<port_test::OverlayTest> {
 protected:
  MenuHomeTest() : MenuEffects({&q5_sup::kModule}) {
    also_writes(0x801DC208, 0xA4);  // Menu_work, the overlay's work area
    also_writes(0x801EE000, 960);  // actor A's work
    also_writes(0x801EE800, 960);  // actor B's work
    also_writes(0x80098A58, 4);  // the text status word, which the window stand-ins set
    // The draw splices the scene's ordering table (the first word of each
    // buffer's) behind the menus at the buffer record's entry +128.
    also_writes(0x800A4D40, 4);
    also_writes(0x800A4D40 + 0x4000, 4);
    also_writes(0x80120000 + 128, 4);
    load(&q5_sup::kModule);
    for (const char* name : {"func_80023728", "func_80028F90", "MojiTaskKill", "func_80017C30",
                             "Sce_flag_on", "Sce_flag_off"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
    answer_import("MojiTaskExec", [this](const port_test::import_call& c) {
      opened.push_back({c.args[0], c.args[2]});
      EXPECT_EQ(c.args[1], kBank);
      poke32(kTextStatus, kTextRunning);
      return 1u;
    });
    answer_import("func_800665FC", [this](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], 1u);
      return card_result;
    });
    poke32(kBufferEnvPtr, 0x80120000);
    put_words(kView, {64, uint32_t(-150), 0, 0, 384, 0, 128});
    poke16(kActorB + 20, 64);
    poke16(kActorB + 22, 0);
    poke16(kActorB + 24, 96);
    poke16(kActorA + 20, -48);
    poke16(kActorA + 22, -72);
    poke16(kActorA + 24, 34);
    poke16(kStageRoom, 0x0206);
    // The actors' state tables: one stand-in routine for each.
    put_words(0x801DC19C, {kActorARoutine, kActorARoutine, kActorARoutine});
    put_words(0x801DC1A8, {kActorBRoutine, kActorBRoutine});
  }
  // A frame of a menu routine whose own writes are `w`: its own calls, then
  // (unless it loaded a new stage) the scene's draw: each actor's state
  // routine, the background by the view (its words are the draw's to state:
  // MenuCoreTest's draw case), both models, and the draw's splice.
  void frame(uint32_t routine, const writes& w, std::vector<port_test::expected_call> own = {},
             bool drawn = true) {
    expect_writes(drawn ? w + splice_writes() : w);
    if (drawn) {
      own.push_back({kActorARoutine, {kActorA}});
      own.push_back({kActorBRoutine, {kActorB}});
      own.push_back({"func_80023728", {kView, port_test::any_word, port_test::any_word,
                                       port_test::any_word}});
      own.push_back({"func_80028F90", {kActorA}});
      own.push_back({"func_80028F90", {kActorB}});
    }
    expect_calls(own);
    call(routine);
  }
  // Frames of a view's turn, which call nothing of their own; the tween's
  // last frame moves the state byte to `next`.
  void tween_frames(uint32_t routine, int n, uint32_t next) {
    for (int i = 0; i < n; ++i) {
      writes w = tween_frame_writes();
      if (last_tween_frame()) w.push_back({kState, 1, next});
      frame(routine, w);
    }
  }
  // A state's question: the text running, the state moved on.
  static writes asked(uint32_t state_or_sub, uint32_t next) {
    return writes{{state_or_sub, 1, next}} + text_running();
  }
  // A question or message in a window of the menu's bank.
  static port_test::expected_call moji(uint32_t window, uint32_t message) {
    return {"MojiTaskExec", {window, kBank, message}};
  }
  static constexpr uint32_t kActorARoutine = 0x801E0100, kActorBRoutine = 0x801E0200;
  void answer(uint32_t a) { poke32(kTextStatus, a); }
  std::vector<int32_t> view() {
    std::vector<int32_t> v;
    for (uint32_t w : words(kView, 7)) v.push_back(int32_t(w));
    v.erase(v.begin() + 3);  // the word the view does not read
    return v;
  }
  size_t draws() { return calls_of("func_80023728").size(); }

  struct opening {
    uint32_t window, message;
    bool operator==(const opening& o) const { return window == o.window && message == o.message; }
  };
  std::vector<opening> opened;
  uint32_t card_result = 0;
};

// The home menu's whole round with the leave answer (4): the turn to actor
// B, message 5 with actor B's request, state 8, the turn home and step 1,
// the scene drawn in every frame.
TEST_F(MenuHomeTest, TheLeaveAnswerTurnsTheViewHomeAndLeavesForStepOne) {
  poke32(kStepWord, 0x0003);
  frame(kHomeMain, tween_start_writes({64, -118, 96, 256, 0, 128}) + writes{{kState, 1, 1}});
  tween_frames(kHomeMain, 15, 2);
  EXPECT_EQ(peek8(kState), 1u);
  tween_frames(kHomeMain, 1, 2);
  EXPECT_EQ(peek8(kState), 2u);
  EXPECT_EQ(view(), (std::vector<int32_t>{64, -118, 96, 256, 0, 128}));
  frame(kHomeMain, asked(kState, 3) + writes{{kAnimRequest, 2, 8}}, {moji(0, 5)});
  EXPECT_EQ(opened, (std::vector<opening>{{0, 5}}));
  EXPECT_EQ(peek16(kAnimRequest), 8u);
  frame(kHomeMain, {});
  EXPECT_EQ(peek8(kState), 3u) << "the text still runs";
  answer(4);
  frame(kHomeMain, {{kState, 1, 8}});
  EXPECT_EQ(peek8(kState), 8u);
  frame(kHomeMain, {{kState, 1, 9}});
  EXPECT_EQ(peek8(kState), 9u);
  frame(kHomeMain, tween_start_writes({64, -150, 0, 384, 0, 128}) + writes{{kState, 1, 10}});
  tween_frames(kHomeMain, 16, 11);
  EXPECT_EQ(peek8(kState), 11u);
  EXPECT_EQ(view(), (std::vector<int32_t>{64, -150, 0, 384, 0, 128}));
  frame(kHomeMain, {{kStepWord, 4, 1}});
  EXPECT_EQ(peek32(kStepWord), 1u);
  EXPECT_EQ(draws(), 39u);
}

// Each answer of the home menu: its branch's state, or the question again
// for answers past the five.
TEST_F(MenuHomeTest, EachHomeAnswerEntersItsBranchAndOthersAskAgain) {
  const struct {
    uint32_t answer, state;
  } cases[] = {{0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 8}, {5, 2}, {9, 2}, {255, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    poke32(kStepWord, 0x0303);
    answer(c.answer);
    frame(kHomeMain, {{kState, 1, c.state}});
    EXPECT_EQ(peek8(kState), c.state);
  }
}

// Travel: in room 0x0B13 the answer leaves as the last one does; elsewhere
// the travel branch asks its question. A frame that ends with a negative
// return halfword (a new stage loaded) draws no scene.
TEST_F(MenuHomeTest, TravelRunsExceptInRoom0B13AndANewStageSkipsTheDraw) {
  poke16(kStageRoom, 0x0B13);
  poke32(kStepWord, 0x0703);
  frame(kHomeMain, {{kState, 1, 9}});
  EXPECT_EQ(peek8(kState), 9u);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(draws(), 1u);

  poke16(kStageRoom, 0x0206);
  poke32(kStepWord, 0x0703);
  // The travel question hides the current place's entry (flags 792 to 794
  // on, the current one's off) and asks.
  frame(kHomeMain, asked(kSubState, 1) + writes{{kAnimRequest, 2, 8}},
        {{"Sce_flag_on", {792}}, {"Sce_flag_on", {793}}, {"Sce_flag_on", {794}},
         {"Sce_flag_off", {792}}, moji(0, 25)});
  EXPECT_EQ(opened, (std::vector<opening>{{0, 25}}));
  EXPECT_EQ(draws(), 2u);
  poke16(kReturnHalf, 0xFFFF);
  frame(kHomeMain, {}, {}, false);
  EXPECT_EQ(draws(), 2u) << "no draw after the stage was loaded";
}

// The talk branch: message 10 with actor B's request, then the home
// question again.
TEST_F(MenuHomeTest, TalkingSaysItsMessageAndAsksAgain) {
  poke32(kStepWord, 0x0403);
  frame(kHomeMain, asked(kSubState, 1) + writes{{kAnimRequest, 2, 8}}, {moji(0, 10)});
  EXPECT_EQ(opened, (std::vector<opening>{{0, 10}}));
  EXPECT_EQ(peek16(kAnimRequest), 8u);
  frame(kHomeMain, {});
  EXPECT_EQ(peek8(kSubState), 1u);
  answer(0);
  frame(kHomeMain, {{kSubState, 1, 2}});
  frame(kHomeMain, {{kSubState, 1, 3}});
  EXPECT_EQ(peek8(kSubState), 3u);
  frame(kHomeMain, {{kStepWord, 4, 0x0203}});
  EXPECT_EQ(peek32(kStepWord), 0x0203u);
}

// The weapon and rest branches: their question (the weapons' with its list
// in window 1), each listed answer's sub-state, and any other answer asks
// again.
TEST_F(MenuHomeTest, TheWeaponAndRestBranchesFollowTheirAnswers) {
  enum class then { equip, shop, rest, hand_back, ask_again };
  const struct {
    uint32_t state;
    std::vector<opening> question;
    uint32_t answer;
    then next;
  } cases[] = {
      {5, {{0, 15}, {1, 16}}, 0, then::equip},     {5, {{0, 15}, {1, 16}}, 1, then::shop},
      {5, {{0, 15}, {1, 16}}, 2, then::hand_back}, {5, {{0, 15}, {1, 16}}, 3, then::ask_again},
      {6, {{0, 20}}, 0, then::rest},               {6, {{0, 20}}, 1, then::hand_back},
      {6, {{0, 20}}, 2, then::ask_again},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << ", answer " << c.answer);
    opened.clear();
    import_calls.clear();
    poke32(kStepWord, 0x0003 | c.state << 8);
    std::vector<port_test::expected_call> question;
    for (const opening& o : c.question) question.push_back(moji(o.window, o.message));
    frame(kHomeMain, asked(kSubState, 1) + writes{{kAnimRequest, 2, 8}}, question);
    EXPECT_EQ(opened, c.question);
    EXPECT_EQ(peek16(kAnimRequest), 8u);
    answer(c.answer);
    // The answer's sub-state: 2 + the answer, or 0 to ask again.
    frame(kHomeMain, {{kSubState, 1, c.next == then::ask_again ? 0 : 2 + c.answer}});
    // The answer's branch: the equip screen's or the shop's tween to the
    // panel, the rest's fade (9), the hand-back, or the question again.
    if (c.next == then::rest)
      frame(kHomeMain, {{kSubState + 1, 1, 1}}, {{"func_80017C30", {9}}});
    else if (c.next == then::ask_again)
      frame(kHomeMain, asked(kSubState, 1) + writes{{kAnimRequest, 2, 8}}, question);
    else if (c.next == then::hand_back)
      frame(kHomeMain, {{kStepWord, 4, 0x0203}});
    else
      frame(kHomeMain, tween_start_writes(panel_view()) + writes{{kSubState + 1, 1, 1}});
    switch (c.next) {
      case then::equip:
      case then::shop:
        // The screen's first frame: the tween to the panel started.
        EXPECT_EQ(peek8(kSubState), c.next == then::equip ? 2u : 3u);
        EXPECT_EQ(peek8(kSubState + 1), 1u);
        EXPECT_EQ(peek16(kCounter), 16u);
        break;
      case then::rest:
        EXPECT_EQ(calls_of("func_80017C30").size(), 1u) << "the rest's fade";
        break;
      case then::hand_back:
        EXPECT_EQ(peek32(kStepWord), 0x0203u);
        break;
      case then::ask_again:
        EXPECT_EQ(opened.size(), 2 * c.question.size());
        break;
    }
  }
}

// The steps that wait or do nothing: a question whose text still runs
// keeps its step; the weapon branch's sub-states from 5, the rest branch's
// from 4, the save menu's states 5 to 8 and the card screen's sub-states
// from 2 only draw the scene.
TEST_F(MenuHomeTest, WaitingAndIdleStepsKeepTheStepWord) {
  const struct {
    const char* what;
    uint32_t routine, step_word, status;
  } cases[] = {
      {"weapon question, text running", kHomeMain, 0x010503, kTextRunning},
      {"weapon sub-state 5", kHomeMain, 0x050503, 0},
      {"weapon sub-state 9", kHomeMain, 0x090503, 0},
      {"rest question, text running", kHomeMain, 0x010603, kTextRunning},
      {"rest sub-state 4", kHomeMain, 0x040603, 0},
      {"rest sub-state 7", kHomeMain, 0x070603, 0},
      {"save question, text running", kSaveMain, 0x000304, kTextRunning},
      {"save state 5", kSaveMain, 0x000504, 0},
      {"save state 8", kSaveMain, 0x000804, 0},
      {"card screen sub-state 2", kSaveMain, 0x020404, 0},
      {"card screen sub-state 200", kSaveMain, 0xC80404, 0},
  };
  card_result = 1;  // a finished screen, were it run
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    poke32(kStepWord, c.step_word);
    poke32(kTextStatus, c.status);
    opened.clear();
    frame(c.routine, {});
    EXPECT_EQ(peek32(kStepWord), c.step_word);
    EXPECT_EQ(peek32(kTextStatus), c.status);
    EXPECT_TRUE(opened.empty());
  }
}

// The save menu: the turn to actor A, message 143, answer 1 opens the card
// screen until it has finished (then all windows close and it asks again),
// answers other than 1 and 3 ask again at once, and 3 turns home and leaves.
TEST_F(MenuHomeTest, TheSaveMenuOpensTheCardScreenAsksAgainOrLeaves) {
  poke32(kStepWord, 0x0004);
  frame(kSaveMain, tween_start_writes({-48, -150, 34, 256, -336, -32}) + writes{{kState, 1, 1}});
  tween_frames(kSaveMain, 16, 2);
  EXPECT_EQ(peek8(kState), 2u);
  EXPECT_EQ(view(), (std::vector<int32_t>{-48, -150, 34, 256, -336, -32}));
  frame(kSaveMain, asked(kState, 3), {moji(0, 143)});
  EXPECT_EQ(opened, (std::vector<opening>{{0, 143}}));
  for (uint32_t other : {0u, 2u, 4u}) {
    answer(other);
    frame(kSaveMain, {{kState, 1, 2}});
    EXPECT_EQ(peek8(kState), 2u) << "answer " << other;
    frame(kSaveMain, asked(kState, 3), {moji(0, 143)});
  }
  EXPECT_EQ(opened.size(), 4u);
  EXPECT_EQ(view(), (std::vector<int32_t>{-48, -150, 34, 256, -336, -32})) << "no tween";

  answer(1);
  frame(kSaveMain, {{kState, 1, 4}});
  EXPECT_EQ(peek8(kState), 4u);
  for (int i = 0; i < 3; ++i) frame(kSaveMain, {}, {{"func_800665FC", {1}}});
  EXPECT_EQ(calls_of("func_800665FC").size(), 3u);
  EXPECT_TRUE(calls_of("MojiTaskKill").empty());
  card_result = 1;
  frame(kSaveMain, {{kSubState, 1, 1}}, {{"func_800665FC", {1}}});
  EXPECT_EQ(peek8(kSubState), 1u);
  frame(kSaveMain, {{kState, 1, 2}, {kSubState, 1, 0}}, {{"MojiTaskKill"}});
  EXPECT_EQ(calls_of("MojiTaskKill").size(), 1u);
  EXPECT_EQ(peek8(kState), 2u);
  EXPECT_EQ(peek8(kSubState), 0u);
  frame(kSaveMain, asked(kState, 3), {moji(0, 143)});
  EXPECT_EQ(opened.size(), 5u);

  answer(3);
  frame(kSaveMain, {{kState, 1, 9}});
  EXPECT_EQ(peek8(kState), 9u);
  frame(kSaveMain, tween_start_writes({64, -150, 0, 384, 0, 128}) + writes{{kState, 1, 10}});
  tween_frames(kSaveMain, 16, 11);
  EXPECT_EQ(view(), (std::vector<int32_t>{64, -150, 0, 384, 0, 128}));
  frame(kSaveMain, {{kStepWord, 4, 1}});
  EXPECT_EQ(peek32(kStepWord), 1u);
}

}  // namespace menu_home_test
