// Stage 05's conversation scene: its steps, script step and skip, the
// first half's four cue routines (the player and three speakers), and the
// whole scene run through the dispatcher with the real cue routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st05/st05_conversation_fixture.h"

namespace st05_conversation_test {

using namespace st05_conversation_fixture;

class St05ConversationTest : public ConversationTest {
 protected:
  // The camera's fields that a call sets: the mode byte 0x800A395C, and
  // for the scene's start the path list (the camera point and its mode are
  // func_8001E6C0's, answered here without its stores).
  void expect_camera_mode(uint32_t mode) { expect_effect(0x800A395A, 3, {{2, 1, mode}}); }
  void expect_camera_start() {
    expect_effect(0x800A395A, 3, {});
    expect_effect(0x800BC7D0, 8, {});
    expect_effect(kCameraList, 4, {{0, 4, 0x801302AC}});
  }
  // The task table reset: each record inactive with its number and step 0,
  // and the random byte behind them cleared.
  static std::vector<task_put> reset_tasks() {
    std::vector<task_put> out;
    for (uint32_t k = 0; k < 8; ++k) out.insert(out.end(), {{k, 0, 1, 0}, {k, 1, 1, k}, {k, 2, 2, 0}});
    out.push_back({8, 0, 1, 0});  // 12 x 8: the byte 0x80137E78
    return out;
  }
  // Slot k's speaker bytes +9..+15 after the call.
  void expect_speaker(uint32_t k, const std::vector<uint8_t>& after) {
    std::vector<field_value> fields;
    for (uint32_t i = 0; i < after.size(); ++i) fields.push_back({9 + i, 1, after[i]});
    expect_slot(k, fields);
  }
  // The held player turned: the heading +1090 by `by`, in 12 bits.
  field_value turned(int by) { return {1090, 2, uint32_t(peek16(kPlayer + 1090) + by) & 0xFFF}; }
};

// ---- the scene routine ------------------------------------------------------------------------

// While the player cannot be held nothing happens; then the camera, script,
// group 3 and the first half's four tasks (routines 4 to 7) start, and the
// script step runs already in that call. Flag 1548 waits for the field.
TEST_F(St05ConversationTest, TheSceneStartsTheFirstHalfOnceThePlayerIsHeld) {
  fill_pattern(kTasks, 12 * 8);
  held = 0;
  skip = 1;
  expect_effect(kEvent, 168, {});
  expect_calls({{"func_80042238", {kPlayer}}});
  call(kScene, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 0u);
  EXPECT_EQ(script_steps(), 0u);
  EXPECT_TRUE(calls_of("func_8001DE84").empty());
  held = 1;
  expect_event(merged({event_timers_reset(), {{6, 1, 1}, {164, 4, 0x80130224}}}));
  expect_camera_start();
  {
    std::vector<task_put> tasks = reset_tasks();
    const uint32_t routines[] = {kCuePlayer, kCueSpeaker0, kCueSpeaker1, kCueSpeaker2};
    for (uint32_t k = 0; k < 4; ++k) {
      const std::vector<task_put> s = started(k, routines[k]);
      tasks.insert(tasks.end(), s.begin(), s.end());
    }
    expect_tasks(tasks);
  }
  expect_calls({{"func_80042238", {kPlayer}},
                {"func_8001F1DC"},
                {"func_8001E6C0", {0u, 0u, 0u}},
                {kScriptRoutine, {kEvent}}});
  call(kScene, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 1u);
  EXPECT_EQ(peek32(kCameraList), 0x801302ACu);
  EXPECT_EQ(peek32(kEvent + 164), 0x80130224u);
  const std::vector<uint32_t> routines = {kCuePlayer, kCueSpeaker0, kCueSpeaker1, kCueSpeaker2};
  for (uint32_t k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(bytes(task(k), 4), (std::vector<uint8_t>{uint8_t(k < 4), uint8_t(k), 0, 0}));
    if (k < 4) {
      EXPECT_EQ(peek32(task(k) + 4), routines[k]);
    }
  }
  EXPECT_EQ(script_steps(), 1u) << "step 1 runs the script in the call that reached it";
  EXPECT_TRUE(calls_of("func_8001DE84").empty()) << "no skip before step 2";
  expect_effect(kEvent, 168, {});
  expect_calls({{kScriptRoutine, {kEvent}}});
  call(kScene, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 1u);
  EXPECT_FALSE(flag(1548));
  poke8(kGameStep, 2);
  skip = 0;
  expect_effect(kEvent, 168, {{6, 1, 2}});
  expect_calls({{"Sce_flag_on", {1548u}}, {kScriptRoutine, {kEvent}}, {"func_8001DE84"}});
  call(kScene, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 2u);
  EXPECT_TRUE(flag(1548)) << "speaker 1 speaks first";
  EXPECT_EQ(calls_of("func_8001DE84").size(), 1u);
}

// The script step runs in steps 1 to 4, the skip is asked in steps 2 to 4.
TEST_F(St05ConversationTest, TheScriptStepsInStepsOneToFourTheSkipInTwoToFour) {
  struct {
    uint32_t step;
    size_t script, asked;
  } cases[] = {{1, 1, 0}, {2, 1, 1}, {3, 1, 1}, {4, 1, 1}, {5, 0, 0}, {6, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step);
    address_calls.clear();
    import_calls.clear();
    poke8(kEvent + 6, c.step);
    poke32(kEvent + 12, 50);
    poke32(kEvent + 164, kScript);
    // Steps 2 and 4 look at 1551; 5 counts down, 6 moves on.
    std::vector<port_test::expected_call> calls;
    if (c.step == 2 || c.step == 4) calls.push_back({"Sce_flag_test", {1551u}});
    if (c.script) calls.push_back({kScriptRoutine, {kEvent}});
    if (c.asked) calls.push_back({"func_8001DE84"});
    expect_calls(calls);
    if (c.step == 5) {
      expect_effect(kEvent, 168, {{12, 4, 49}});
    } else if (c.step == 6) {
      expect_effect(kEvent, 168, {{6, 1, 7}});
    } else {
      expect_effect(kEvent, 168, {});
    }
    call(kScene, kEvent);
    EXPECT_EQ(script_steps(), c.script);
    EXPECT_EQ(calls_of("func_8001DE84").size(), c.asked);
  }
}

// Step 3 waits for sub-cut 9 of the current record, then cues figure 0.
TEST_F(St05ConversationTest, SubCutNineCuesTheFirstFigure) {
  poke8(kEvent + 6, 3);
  poke32(kEvent + 164, kScript + 8);
  poke8(kScript + 8 + 1, 8);
  expect_effect(kEvent, 168, {});
  expect_calls({{kScriptRoutine, {kEvent}}, {"func_8001DE84"}});
  call(kScene, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 3u);
  EXPECT_FALSE(flag(1543));
  poke8(kScript + 8 + 1, 9);
  expect_effect(kEvent, 168, {{6, 1, 4}});
  expect_calls({{"Sce_flag_on", {1543u}}, {kScriptRoutine, {kEvent}}, {"func_8001DE84"}});
  call(kScene, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 4u);
  EXPECT_TRUE(flag(1543));
}

// A skip cuts the scene short: 1551 cleared, the windows, talk and voices
// stopped, countdown 1 and step 5. Here the first half ends in the same
// call: the second half starts, then the skip of step 3 takes the scene
// to its end.
TEST_F(St05ConversationTest, ASkipCutsTheSceneShort) {
  poke8(kEvent + 6, 2);
  poke32(kEvent + 164, kScript);
  for (uint32_t k = 0; k < 4; ++k) at_step(k, 3);
  set_flag(1551, true);
  skip = 1;
  expect_event(merged({next_record_fields(), {{6, 1, 5}, {12, 4, 1}, {164, 4, kScript + 8}}}));
  {
    std::vector<task_put> tasks = {{1, 0, 1, 0}, {2, 0, 1, 0}, {3, 0, 1, 0}};
    const std::vector<task_put> walk = started(0, kCueWalk);
    tasks.insert(tasks.end(), walk.begin(), walk.end());
    expect_tasks(tasks);
  }
  expect_calls(then_talk_stopped({{"Sce_flag_test", {1551u}},
                                  {"Sound_call", {3u}},
                                  {"Sce_flag_off", {1551u}},
                                  {"func_8001F158"},
                                  {kScriptRoutine, {kEvent}},
                                  {"func_8001DE84"},
                                  {"Sce_flag_off", {1551u}}}));
  call(kScene, kEvent);
  EXPECT_EQ(calls_of("Sound_call").size(), 1u);
  EXPECT_EQ(peek32(task(0) + 4), kCueWalk);
  EXPECT_EQ(peek8(kEvent + 6), 5u);
  EXPECT_EQ(peek32(kEvent + 12), 1u);
  EXPECT_FALSE(flag(1551));
  for (const char* r : {"MojiTaskKill", "func_80063BA8", "func_8001D494", "func_8001B314"})
    EXPECT_EQ(calls_of(r).size(), 1u) << r;
  EXPECT_EQ(calls_of("func_8001D494")[0].args[1], 1u);
}

// A skip in step 2 stops no task at once and never starts the second half;
// the next call places the player at the end and resets the tasks, the one
// after brings group 5, and the last shows message 4, ends the event and
// sets flag 9.
TEST_F(St05ConversationTest, ASkippedFirstHalfNeverStartsTheSecond) {
  poke8(kEvent + 6, 2);
  poke32(kEvent + 164, kScript);
  for (uint32_t k = 0; k < 4; ++k) at_step(k, 3);
  skip = 1;
  const uint32_t routine0 = peek32(task(0) + 4);
  expect_event({{6, 1, 5}, {12, 4, 1}});
  expect_tasks({});
  expect_calls(then_talk_stopped({{"Sce_flag_test", {1551u}},
                                  {kScriptRoutine, {kEvent}},
                                  {"func_8001DE84"},
                                  {"Sce_flag_off", {1551u}}}));
  call(kScene, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 5u);
  EXPECT_EQ(peek32(kEvent + 12), 1u);
  EXPECT_TRUE(calls_of("Sound_call").empty());
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(peek8(task(k)), 1u) << "tasks run on in the frame";
  EXPECT_EQ(peek32(task(0) + 4), routine0) << "routine 8 not started";
  skip = 0;
  expect_event({{6, 1, 6}, {12, 4, 0}});
  expect_camera_mode(1);
  expect_player(merged({placed(1016, 0xFFFFFFFF, 7587),
                        {{1088, 2, 0}, {1090, 2, 2048}, {1092, 2, 0}, {1096, 1, 0}}}));
  expect_tasks(reset_tasks());
  expect_calls({{"func_80030150", {kPlayer + 1064, kPlayer + 1080}}});
  call(kScene, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 6u);
  EXPECT_EQ(peek8(kCameraMode), 1u);
  EXPECT_EQ(peek32(kPlayer + 1064), 1016u << 16);
  EXPECT_EQ(peek32(kPlayer + 1068), 0xFFFFFFFFu);
  EXPECT_EQ(peek32(kPlayer + 1072), 7587u << 16);
  EXPECT_EQ(std::vector<uint32_t>({peek16(kPlayer + 1080), peek16(kPlayer + 1084)}),
            (std::vector<uint32_t>{1016, 7587}));
  EXPECT_EQ(std::vector<uint32_t>({peek16(kPlayer + 1088), peek16(kPlayer + 1090),
                                   peek16(kPlayer + 1092)}),
            (std::vector<uint32_t>{0, 2048, 0}));
  EXPECT_EQ(peek8(kPlayer + 1096), 0u);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(peek8(task(k)), 0u) << "tasks reset";
  expect_effect(kEvent, 168, {{6, 1, 7}});
  expect_calls({});
  call(kScene, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 7u);
  EXPECT_TRUE(messages.empty());
  expect_effect(kEvent, 168, {{0, 1, 0}});
  expect_window_opened();
  expect_calls({{"MojiTaskExec2", {0u, 4u}}, {"func_80042314", {kPlayer}}, {"Sce_flag_on", {9u}}});
  call(kScene, kEvent);
  EXPECT_EQ(messages, std::vector<uint32_t>{4});
  EXPECT_EQ(peek8(kEvent), 0u);
  EXPECT_TRUE(flag(9));
  EXPECT_EQ(calls_of("func_80042314").size(), 1u);
  EXPECT_EQ(address_calls.size(), 1u) << "no script step after step 4";
}

// ---- the first half's cue routines -------------------------------------------------------------

// The player's steps toward the speakers: 12 moves at speed 80, the last in
// the call whose countdown ends, then motion 48 and message 8.
TEST_F(St05ConversationTest, ThePlayerStepsTwelveTimesThenSpeaks) {
  at_step(0, 0);
  poke8(kPlayer + 189, 0x21);
  expect_player(merged({placed(5634, 0xFFFFFFFF, -1599),
                        {{8, 1, 3},
                         {9, 1, 1},
                         {189, 1, 0x31},
                         {1088, 2, 0},
                         {1090, 2, 2048},
                         {1092, 2, 0},
                         {1096, 1, 48}}}));
  expect_tasks({step_put(0, 2)});
  expect_calls({{"func_80030150", {kPlayer + 1064, kPlayer + 1080}}});
  run_task(kCuePlayer, 0);
  EXPECT_EQ(step_of(0), 2u) << "steps 0 and 1 in one call";
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer + 9), 1u);
  EXPECT_EQ(peek8(kPlayer + 189) & 0x10, 0x10u);
  EXPECT_EQ(peek32(kPlayer + 1064), 5634u << 16);
  EXPECT_EQ(peek32(kPlayer + 1072), uint32_t(-1599) << 16);
  EXPECT_EQ(peek16(kPlayer + 1090), 2048u);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  expect_player({});
  expect_tasks({});
  expect_calls({{"Sce_flag_test", {1546u}}});
  run_task(kCuePlayer, 0);
  EXPECT_EQ(step_of(0), 2u) << "waits for its turn";
  set_flag(1546, true);
  expect_player({{1096, 1, 12}});
  expect_tasks({step_put(0, 3), count_put(0, 12)});
  expect_calls({{"Sce_flag_test", {1546u}}, {"Sce_flag_off", {1546u}}});
  run_task(kCuePlayer, 0);
  EXPECT_FALSE(flag(1546));
  EXPECT_EQ(peek8(kPlayer + 1096), 12u);
  for (int call_n = 0; call_n < 11; ++call_n) {
    expect_player({});
    expect_tasks({tick(0)});
    expect_calls({{"func_8002FF34", {kPlayer, 80u}}});
    run_task(kCuePlayer, 0);
  }
  EXPECT_EQ(step_of(0), 3u);
  EXPECT_TRUE(messages.empty());
  expect_player({{1096, 1, 48}});
  expect_tasks({step_put(0, 4), count_put(0, 0)});
  expect_window_opened();
  expect_calls({{"func_8002FF34", {kPlayer, 80u}}, {"MojiTaskExec2", {0u, 8u}}});
  run_task(kCuePlayer, 0);
  EXPECT_EQ(step_of(0), 4u);
  EXPECT_EQ(moves, std::vector<uint32_t>(12, 80));
  EXPECT_EQ(messages, std::vector<uint32_t>{8});
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
}

// Steps 4, 7, 9 and 11 mouth along (motion 50) while a speaker's talk cue
// is up; the others do not, nor do they without the cue.
TEST_F(St05ConversationTest, ThePlayerMouthsOnTheTalkCueInItsListeningSteps) {
  for (bool cue : {true, false}) {
    for (uint32_t s : {2u, 3u, 4u, 6u, 7u, 8u, 9u, 10u, 11u, 12u}) {
      SCOPED_TRACE(testing::Message()
                   << "step " << s << (cue ? " with" : " without") << " the cue");
      at_step(0, s);
      poke16(task(0) + 8, 5);
      poke8(kPlayer + 1096, 255);
      poke32(kWindowMask, kWindow0Busy | (cue ? kTalkCue : 0));
      if (s == 3) {  // a step of the walk toward the speakers
        expect_calls({{"func_8002FF34", {kPlayer, 80u}}});
      } else if (s == 2 || s == 6 || s == 8 || s == 10 || s == 12) {  // waiting for 1546
        expect_calls({{"Sce_flag_test", {1546u}}});
      } else {
        expect_calls({});
      }
      const bool listening = cue && (s == 4 || s == 7 || s == 9 || s == 11);
      expect_tasks(s == 3 ? std::vector<task_put>{tick(0)} : std::vector<task_put>{});
      expect_player(listening ? std::vector<field_value>{{1096, 1, 50}}
                              : std::vector<field_value>{});
      run_task(kCuePlayer, 0);
      EXPECT_EQ(peek8(kPlayer + 1096), listening ? 50u : 255u);
      EXPECT_EQ(step_of(0), s) << "window 0 still open";
    }
  }
}

// Step 4 goes on only once window 0 has closed and the player's animation
// holds; step 5 moves the placement and cues speakers 0 and 2.
TEST_F(St05ConversationTest, ThePlayerWaitsForTheWindowAndItsPoseBeforeTheNextRecord) {
  at_step(0, 4);
  poke32(kEvent + 164, kScript);
  expect_tasks({});
  expect_player({});
  expect_calls({});
  run_task(kCuePlayer, 0);
  EXPECT_EQ(step_of(0), 4u);
  poke8(kPlayer + 167, 0x80);
  poke32(kWindowMask, kWindow0Busy);
  expect_tasks({});
  expect_player({});
  expect_calls({});
  run_task(kCuePlayer, 0);
  EXPECT_EQ(step_of(0), 4u);
  close_windows();
  expect_tasks({step_put(0, 5)});
  expect_player({});
  expect_calls({{"func_8001F158"}});
  run_task(kCuePlayer, 0);
  EXPECT_EQ(step_of(0), 5u);
  EXPECT_EQ(peek32(kEvent + 164), kScript + 8);
  expect_tasks({step_put(0, 6)});
  expect_player(merged({placed(5634, 0xFFFFFFFF, -1439), {{1090, 2, 1744}}}));
  expect_calls({{"func_80030150", {kPlayer + 1064, kPlayer + 1080}},
                {"Sce_flag_on", {1547u}},
                {"Sce_flag_on", {1549u}}});
  run_task(kCuePlayer, 0);
  EXPECT_EQ(peek32(kPlayer + 1072), uint32_t(-1439) << 16);
  EXPECT_EQ(peek16(kPlayer + 1090), 1744u);
  EXPECT_TRUE(flag(1547));
  EXPECT_TRUE(flag(1549));
  EXPECT_FALSE(flag(1548));
}

// The turn away: 11 turns of 48 while the 12-frame countdown runs, then
// the cues and 108 frames at speed 512 (the first in the same call), then
// 89 frames curving by 10 a frame: 108 + 88 moves, and the heading ends at
// 1744 - 11 x 48 + 89 x 10.
TEST_F(St05ConversationTest, ThePlayerTurnsAwayAndWalksOffCurving) {
  at_step(0, 12);
  poke16(kPlayer + 1090, 1744);
  set_flag(1546, true);
  expect_player({{1096, 1, 13}});
  expect_tasks({step_put(0, 13), count_put(0, 12)});
  expect_calls({{"Sce_flag_test", {1546u}}, {"Sce_flag_off", {1546u}}});
  run_task(kCuePlayer, 0);
  EXPECT_EQ(peek8(kPlayer + 1096), 13u);
  for (int n = 0; n < 11; ++n) {
    expect_player({turned(-48)});
    expect_tasks({tick(0)});
    expect_calls({});
    run_task(kCuePlayer, 0);
  }
  EXPECT_EQ(peek16(kPlayer + 1090), 1744u - 11 * 48);
  EXPECT_TRUE(moves.empty());
  expect_player({{1096, 1, 1}});
  expect_tasks({step_put(0, 14), count_put(0, 107)});
  expect_calls({{"Sce_flag_on", {1547u}},
                {"Sce_flag_on", {1548u}},
                {"Sce_flag_on", {1549u}},
                {"func_8002FF34", {kPlayer, 512u}}});
  run_task(kCuePlayer, 0);
  EXPECT_EQ(step_of(0), 14u);
  EXPECT_EQ(peek16(kPlayer + 1090), 1744u - 11 * 48) << "no turn in the last call";
  EXPECT_EQ(peek8(kPlayer + 1096), 1u);
  for (uint32_t n : {1547u, 1548u, 1549u}) EXPECT_TRUE(flag(n)) << n;
  EXPECT_EQ(moves.size(), 1u) << "step 14 at once";
  while (step_of(0) == 14) {
    if (countdown(0) == 1) {  // the end: 89 frames, the first turn and move at once
      expect_player({turned(10)});
      expect_tasks({step_put(0, 15), count_put(0, 89)});
    } else {
      expect_player({});
      expect_tasks({tick(0)});
    }
    expect_calls({{"func_8002FF34", {kPlayer, 512u}}});
    run_task(kCuePlayer, 0);
  }
  EXPECT_EQ(moves.size(), 108u);
  int curving = 0;
  while (step_of(0) == 15) {
    // 88 moves; the 89th frame ends the step without one.
    if (++curving < 89) {
      expect_player({turned(10)});
      expect_tasks({tick(0)});
      expect_calls({{"func_8002FF34", {kPlayer, 512u}}});
    } else {
      expect_player({});
      expect_tasks({step_put(0, 16), count_put(0, 0)});
      expect_calls({});
    }
    run_task(kCuePlayer, 0);
  }
  EXPECT_EQ(step_of(0), 16u);
  EXPECT_EQ(moves, std::vector<uint32_t>(108 + 88, 512));
  EXPECT_EQ(peek16(kPlayer + 1090), 1744u - 11 * 48 + 89 * 10);
  expect_player({});
  expect_tasks({});
  expect_calls({});
  run_task(kCuePlayer, 0);
  EXPECT_EQ(moves.size(), 108u + 88);
}

// The speakers' gesture 17 forms: the word over +10..+13 and bit 0x02 of
// +15, the other bits of +15 kept.
TEST_F(St05ConversationTest, TheSpeakersGestureFormsWriteTheirStepBytesAndBit) {
  struct {
    uint32_t routine, task, slot, step, flag;
    uint8_t before15;
    std::vector<uint8_t> bytes;  // +9 .. +15
    bool message;
    std::vector<port_test::expected_call> calls;
  } cases[] = {
      {kCueSpeaker1, 2, 1, 3, 1548, 0x83, {2, 0, 0, 32, 0, 0xEE, 0x81}, false,
       {{"Sce_flag_test", {1548u}}, {"Sce_flag_off", {1548u}}}},
      {kCueSpeaker1, 2, 1, 4, 1548, 0x81, {2, 0, 0, 0, 8, 0xEE, 0x83}, true,
       {{"Sce_flag_test", {1548u}}, {"Sce_flag_off", {1548u}}, {"MojiTaskExec2", {0u, 12u}}}},
      {kCueSpeaker1, 2, 1, 6, 1548, 0x81, {2, 0, 0, 32, 0, 0xEE, 0x83}, true,
       {{"Sce_flag_test", {1548u}}, {"Sce_flag_off", {1548u}}, {"MojiTaskExec2", {0u, 14u}}}},
      {kCueSpeaker2, 3, 2, 0, 1549, 0x81, {2, 0, 0, 32, 0, 0xEE, 0x83}, false,
       {{"Sce_flag_test", {1549u}}, {"Sce_flag_off", {1549u}}, {"Sce_flag_off", {1561u}}}},
      {kCueSpeaker2, 3, 2, 3, 1549, 0x81, {2, 0, 0, 0, 8, 0xEE, 0x83}, true,
       {{"Sce_flag_test", {1549u}}, {"Sce_flag_off", {1549u}}, {"MojiTaskExec2", {0u, 10u}}}},
      {kCueSpeaker2, 3, 2, 5, 1549, 0x83, {2, 0, 0, 32, 0, 0xEE, 0x81}, false,
       {{"Sce_flag_test", {1549u}}, {"Sce_flag_off", {1549u}}}},
      // +12 and +13 keep what the work held.
      {kCueSpeaker0, 1, 0, 5, 1547, 0x81,
       {2, 0, 0, port_test::pattern_byte(3), port_test::pattern_byte(4), 0xEE, 0x81}, true,
       {{"Sce_flag_test", {1547u}},
        {"Sce_flag_off", {1547u}},
        {"Sce_flag_off", {1561u}},
        {"Sce_flag_off", {1567u}},
        {"MojiTaskExec2", {0u, 24u}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "task " << c.task << " step " << c.step);
    messages.clear();
    fill_pattern(slot(c.slot) + 9, 7);
    poke8(slot(c.slot) + 14, 0xEE);
    poke8(slot(c.slot) + 15, c.before15);
    at_step(c.task, c.step);
    set_flag(c.flag, true);
    expect_speaker(c.slot, c.bytes);
    expect_tasks({step_put(c.task, c.step + 1)});
    if (c.message) expect_window_opened();
    expect_calls(c.calls);
    run_task(c.routine, c.task);
    EXPECT_EQ(bytes(slot(c.slot) + 9, 7), c.bytes);
    EXPECT_FALSE(flag(c.flag));
    EXPECT_EQ(step_of(c.task), c.step + 1);
    EXPECT_EQ(messages.size(), c.message ? 1u : 0u);
  }
}

// Speaker 2 opens message 9 and waits in the same call for it to end; its
// last step raises 1551 in every call until it is stopped. Speaker 0 waits
// for window 0 and the actor's flag 1567, and its last step leaves 1547 set.
TEST_F(St05ConversationTest, SpeakersWaitForTheirOwnMessagesAndLeaveTheLastCueSet) {
  at_step(3, 1);
  expect_tasks({step_put(3, 2)});
  expect_window_opened();
  expect_calls({{"MojiTaskExec2", {0u, 9u}}});
  run_task(kCueSpeaker2, 3);
  EXPECT_EQ(messages, std::vector<uint32_t>{9});
  EXPECT_EQ(step_of(3), 2u);
  EXPECT_FALSE(flag(1546)) << "window 0 busy at once";
  close_windows();
  expect_slot(2, {{9, 1, 0}, {10, 2, 0}});
  expect_tasks({step_put(3, 3)});
  expect_calls({{"Sce_flag_on", {1546u}}});
  run_task(kCueSpeaker2, 3);
  EXPECT_EQ(step_of(3), 3u);
  EXPECT_TRUE(flag(1546));

  at_step(3, 7);
  for (int n = 0; n < 3; ++n) {
    set_flag(1551, false);
    expect_slot(2, {{9, 1, 0}, {10, 2, 0}});
    expect_tasks({});
    expect_calls({{"Sce_flag_on", {1551u}}});
    run_task(kCueSpeaker2, 3);
    EXPECT_TRUE(flag(1551));
    EXPECT_EQ(step_of(3), 7u);
  }

  at_step(1, 6);
  expect_tasks({});
  expect_slot(0, {});
  expect_calls({{"Sce_flag_test", {1567u}}});
  run_task(kCueSpeaker0, 1);
  EXPECT_EQ(step_of(1), 6u) << "no gesture flag yet";
  set_flag(1567, true);
  poke32(kWindowMask, kWindow0Busy);
  expect_tasks({});
  expect_slot(0, {});
  expect_calls({});  // window 0 first
  run_task(kCueSpeaker0, 1);
  EXPECT_EQ(step_of(1), 6u) << "window 0 open";
  EXPECT_TRUE(flag(1567));
  close_windows();
  messages.clear();
  expect_slot(0, {{9, 1, 3}, {10, 2, 0}});
  expect_tasks({step_put(1, 7)});
  expect_window_opened();
  expect_calls(
      {{"Sce_flag_test", {1567u}}, {"Sce_flag_off", {1567u}}, {"MojiTaskExec2", {0u, 25u}}});
  run_task(kCueSpeaker0, 1);
  EXPECT_EQ(step_of(1), 7u);
  EXPECT_FALSE(flag(1567));
  EXPECT_EQ(peek8(slot(0) + 9), 3u);
  EXPECT_EQ(messages, std::vector<uint32_t>{25});

  at_step(1, 8);
  set_flag(1547, true);
  expect_slot(0, {{9, 1, 5}, {10, 2, 0}});
  expect_tasks({step_put(1, 9)});
  expect_calls({{"Sce_flag_test", {1547u}}});
  run_task(kCueSpeaker0, 1);
  EXPECT_EQ(peek8(slot(0) + 9), 5u);
  EXPECT_TRUE(flag(1547));
  EXPECT_EQ(step_of(1), 9u);
}

// ---- the whole scene -----------------------------------------------------------------------

// Through the dispatcher, windows closing a frame after they open, the
// gesture actor raising 1567 when speaker 0 plays gesture 17 and the
// script reaching sub-cut 9 at its sixth record: the turns follow the cue
// flags, nothing is said before the field runs, the walk and the three
// arrivals follow, and the scene ends with message 4 and flag 9.
TEST_F(St05ConversationTest, TheWholeSceneRunsItsTurnsInOrder) {
  effects_not_stated(
      "a run of the whole scene: TheSceneStartsTheFirstHalfOnceThePlayerIsHeld, the cue routines'"
      " cases above and st05_arrivals_test state its single frames; the event state is stated"
      " here for the first frames");
  poke8(kPlayer + 167, 0x80);
  poke8(kScript + 8 * 5 + 1, 9);
  for (int frame = 0; frame < 5; ++frame) {
    if (frame == 0) {  // the set-up: camera and script
      expect_event(merged({event_timers_reset(), {{6, 1, 1}, {164, 4, 0x80130224}}}));
    } else {
      expect_effect(kEvent, 168, {});
    }
    expect_calls({{kScene, {kEvent}},
                  {kCuePlayer, {task(0)}},
                  {kCueSpeaker0, {task(1)}},
                  {kCueSpeaker1, {task(2)}},
                  {kCueSpeaker2, {task(3)}},
                  {"Sce_flag_off", {1561u}},
                  {"Sce_flag_off", {1562u}},
                  {"Sce_flag_off", {1563u}},
                  {"Sce_flag_off", {1564u}}});
    call(kDispatch, kEvent);
  }
  EXPECT_TRUE(messages.empty()) << "the field is not running yet";
  poke8(kGameStep, 2);
  calls_not_stated(
      "a run of the whole scene: the cases above and st05_arrivals_test state its single frames");
  int frames = 0;
  for (; frames < 2000 && peek8(kEvent); ++frames) {
    close_windows();
    call(kDispatch, kEvent);
    if (peek8(slot(0) + 9) == 2 && peek8(slot(0) + 10) == 0) set_flag(1567, true);
  }
  EXPECT_EQ(peek8(kEvent), 0u);
  EXPECT_EQ(messages, (std::vector<uint32_t>{7, 6, 9, 8, 10, 11, 12, 13, 22, 23, 24, 25, 14, 15, 0,
                                             1, 2, 3, 4}));
  EXPECT_TRUE(flag(9));
  for (uint32_t n : {1543u, 1544u, 1545u}) EXPECT_TRUE(flag(n)) << n << " left set";
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(peek8(slot(k) + 10), 4u) << "figure " << k << " left";
  EXPECT_EQ(calls_of("Sound_call").size(), 1u);
  EXPECT_EQ(calls_of("Sound_call")[0].args[0], 3u);
}

}  // namespace st05_conversation_test
