// The scripted exits between the main gate and the ruins, one frame per
// call: the hold, the file and its wait, the pause, the fade-in, the scene
// with its end or skip, the fade-out and the stage change; the ruins'
// script steps that stow the weapon and restart the face cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace ruin_exit_test {

constexpr uint32_t kSt13Exit = 0x801139E8;
constexpr uint32_t kSt13SceneSet = 0x80113958;
constexpr uint32_t kStowStep = 0x801138C0;
constexpr uint32_t kCellsStep = 0x80113910;
constexpr uint32_t kSt13EmptyStep = 0x801138B8;
constexpr uint32_t kSt12Exit = 0x80100D88;
constexpr uint32_t kSt12StepCall = 0x80100D48;
constexpr uint32_t kSt12SceneScript = 0x80108AF0;

constexpr uint32_t kEvent = port_test::kStageEventState;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kRequest = 0x800C3558;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kScript = 0x80150000;
constexpr uint32_t kStepRoutine = 0x801E0100;

class RuinExitTest : public port_test::StageLibraryTest {
 protected:
  RuinExitTest() : StageLibraryTest({&q5_st12::kModule, &q5_st13::kModule}) {
    // The exits hold, place and pose the player, stow its weapon bytes
    // (+368/+369) into stage 13's two saved bytes, restart stage 13's player
    // face channels (their script words, cells and indexes), start the
    // scene's camera list and fill the stage-change request.
    writes_player_state();
    writes_player_place();
    writes_player_hold();
    also_writes(kPlayer + 368, 2);
    also_writes(0x80118D48, 8);
    also_writes(0x80118D38, 14);
    also_writes(0x800BC7F0, 4);
    writes_stage_change_request();
    also_writes(kFade, 2);  // the fade stand-in's halfword
    answer_import("func_80042238", [this](const port_test::import_call&) { return hold; });
    answer_import("func_8001D878", [this](const port_test::import_call&) { return reading; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    // A fade started runs until the test ends it.
    answer_import("func_80017C30", [this](const port_test::import_call&) {
      poke16(kFade, 1);
      return 0u;
    });
    for (const char* quiet : {"func_8001E6C0", "func_8001D58C", "func_8001EC0C",
                              "func_8001F070", "func_80030150", "func_8001D494", "func_80042314",
                              "func_8001B33C", "func_8001B314", "func_8001EAE8"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    by_address = [](const port_test::address_call&) { return 0u; };
  }
  void start(const port::module_def* module) {
    load(module);
    // The event as its start leaves it over the pattern: active, its step,
    // wait counter and first timer cleared, at the first cut of its script.
    fill_pattern(kEvent, 168);
    poke8(kEvent, 1);
    poke8(kEvent + 4, 0);
    poke8(kEvent + 8, 0);
    poke32(kEvent + 12, 0);
    poke32(kEvent + 16, 0);
    poke32(kEvent + 164, kScript);
    put_words(kScript, {0, kStepRoutine});
    poke16(kFade, 0);
    fill(kRequest, 26, 0xEE);
    set_flag(33, false);
  }
  uint32_t step() { return peek8(kEvent + 4); }
  std::vector<uint32_t> args_of(const char* name) const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of(name)) out.push_back(c.args[0]);
    return out;
  }
  // Runs the handler from its start into the scene (step 5 or 6 reached).
  void into_scene(uint32_t handler) {
    hold = 1;
    reading = 1;
    for (int i = 0; i < 9 && step() < 5; ++i) call(handler, kEvent);
  }
  // One frame of a handler: the calls it makes itself and every byte it
  // changes in the event state.
  void frame(uint32_t handler, std::vector<port_test::expected_call> calls,
             std::vector<field_value> event) {
    expect_calls(std::move(calls));
    expect_effect(kEvent, std::move(event));
    call(handler, kEvent);
  }
  // The held player: state 3, sub-state 1, action byte with bit 0x10.
  void expect_held(uint32_t actions) {
    expect_effect(kPlayer + 8, 3, {{0, 1, 3}, {1, 1, 1}});
    expect_effect(kPlayer + 189, 1, {{0, 1, actions | 0x10}});
  }
  // The fade stand-in's halfword: a fade now runs.
  void expect_fade_started() { expect_effect(kFade, 2, {{0, 2, 1}}); }
  uint32_t hold = 0, reading = 0, skip = 0;
};

// The scene body every frame: the current record's step routine, the camera
// path, the event timers.
const port_test::expected_call kStepCall{kStepRoutine, {kEvent}};
const port_test::expected_call kCameraPath{"func_8001EC0C"};
const port_test::expected_call kTimers{"func_8001F070"};

// The hold is asked for until granted; the file is read, five counts pass,
// and the fade-in starts on the sixth call after the read was seen.
TEST_F(RuinExitTest, TheRuinsExitHoldsReadsAndPausesBeforeTheFadeIn) {
  start(&q5_st13::kModule);
  poke8(kPlayer + 189, 0x01);
  for (int i = 0; i < 3; ++i) frame(kSt13Exit, {{"func_80042238", {kPlayer}}}, {});
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(peek8(kPlayer + 189), 0x01u) << "refused: nothing changes";
  hold = 1;
  // Held at 16.16 (260, -97, 240) facing -2048, its other angles 0.
  expect_held(0x01);
  expect_effect(0x800B55D8, 33, {{0, 4, 0x01040000}, {4, 4, 0xFF9F0000}, {8, 4, 0x00F00000},
                                 {24, 2, 0}, {26, 2, 0xF800}, {28, 2, 0}});
  frame(kSt13Exit, {{"func_80042238", {kPlayer}}, {"func_80030150", {0x800B55D8, 0x800B55E8}}},
        {{4, 1, 1}});
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer + 9), 1u);
  EXPECT_EQ(peek8(kPlayer + 189), 0x11u);
  EXPECT_EQ(words(0x800B55D8, 3), (std::vector<uint32_t>{0x01040000, 0xFF9F0000, 0x00F00000}));
  EXPECT_EQ(peek16(0x800B55F2), 0xF800u);
  frame(kSt13Exit, {{"func_8001D58C", {0x20010020}}}, {{4, 1, 2}});
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x20010020});
  frame(kSt13Exit, {{"func_8001D878"}}, {});
  EXPECT_EQ(step(), 2u) << "the read not seen yet";
  reading = 1;
  frame(kSt13Exit, {{"func_8001D878"}}, {{4, 1, 3}, {12, 4, 5}});
  EXPECT_EQ(step(), 3u);
  for (uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(calls_of("func_80017C30").empty());
    if (i < 4)
      frame(kSt13Exit, {}, {{12, 4, 4 - i}});
    else
      frame(kSt13Exit, {}, {{4, 1, 4}, {12, 4, 0}});
  }
  EXPECT_EQ(step(), 4u);
  put_words(0x801186F4, {0, kStepRoutine});  // the scene's first record
  // The fade starts, the scene is set up (its camera path), and with the
  // fade running the scene body runs in the same frame without the end and
  // skip tests.
  expect_fade_started();
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x8011862C}});
  frame(kSt13Exit,
        {{"func_80017C30", {3}}, {"func_8001E6C0", {0, 0, 0}}, kStepCall, kCameraPath, kTimers},
        {{4, 1, 5}, {164, 4, 0x801186F4}});
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{3});
  EXPECT_EQ(step(), 5u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x8011862Cu);
  EXPECT_EQ(peek32(kEvent + 164), 0x801186F4u);
  EXPECT_EQ(called(), std::vector<uint32_t>{kStepRoutine}) << "the scene's first record runs at once";
}

struct end_case {
  const char* what;
  bool script_end, skip, fade_running;
  bool fade_out;
  std::vector<port_test::expected_call> calls;
};

// The script's end or a skip with no fade running: fade 10, flag 33, and
// the change once the fade is over; a running fade holds the test back.
TEST_F(RuinExitTest, TheRuinsExitEndsOnTheScriptsEndOrASkipAndChangesToStage12) {
  const end_case cases[] = {
      {"script end", true, false, false, true,
       {{"func_80017C30", {10}}, {"Sce_flag_on", {33}}, kStepCall, kCameraPath, kTimers}},
      {"skip", false, true, false, true,
       {{"func_8001DE84"}, {"func_80017C30", {10}}, {"Sce_flag_on", {33}}, kStepCall, kCameraPath,
        kTimers}},
      {"neither", false, false, false, false, {{"func_8001DE84"}, kStepCall, kCameraPath, kTimers}},
      {"fade running", true, true, true, false, {kStepCall, kCameraPath, kTimers}},
  };
  for (const end_case& c : cases) {
    SCOPED_TRACE(c.what);
    start(&q5_st13::kModule);
    poke8(kEvent + 4, 5);
    put_words(kScript, {c.script_end ? 0xFFu : 0u, kStepRoutine});
    skip = c.skip;
    poke16(kFade, c.fade_running ? 1 : 0);
    import_calls.clear();
    address_calls.clear();
    if (c.fade_out) expect_fade_started();
    frame(kSt13Exit, c.calls, c.fade_out ? std::vector<field_value>{{4, 1, 10}} : std::vector<field_value>{});
    EXPECT_EQ(args_of("func_80017C30"), c.fade_out ? std::vector<uint32_t>{10} : std::vector<uint32_t>{});
    EXPECT_EQ(flag(33), c.fade_out);
    EXPECT_EQ(calls_of("func_8001EC0C").size(), 1u) << "the camera path runs every frame";
    EXPECT_EQ(calls_of("func_8001F070").size(), 1u);
    EXPECT_EQ(called(), std::vector<uint32_t>{kStepRoutine});
    EXPECT_EQ(step(), c.fade_out ? 10u : 5u);
    if (!c.fade_out) continue;
    // The fade runs: no change yet.
    poke16(kFade, 1);
    frame(kSt13Exit, {kStepCall, kCameraPath, kTimers}, {});
    EXPECT_EQ(peek8(kEvent), 1u);
    poke8(0x80118D48, 7);
    poke8(0x80118D4C, 9);
    poke16(kFade, 0);
    // The change to stage 0x12, room 0 at (0, 0, 0) facing 0, fades 255;
    // the weapon bytes given back.
    expect_effect(0x800C3560, 18, {{0, 4, 0}, {4, 2, 0}, {10, 2, 0}, {12, 1, 2}, {13, 1, 0},
                                   {14, 1, 0x12}, {15, 1, 0}, {16, 2, 0xFFFF}});
    expect_effect(kPlayer + 368, 2, {{0, 1, 7}, {1, 1, 9}});
    frame(kSt13Exit,
          {kStepCall, kCameraPath, kTimers, {"func_8001D494", {0, 1, 0}},
           {"func_80042314", {kPlayer}}},
          {{0, 1, 0}, {4, 1, 0}});
    EXPECT_EQ(peek8(kEvent), 0u) << "the event ends";
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(peek8(kRequest + 20), 2u);
    EXPECT_EQ(peek8(kRequest + 22), 0x12u);
    EXPECT_EQ(peek8(kRequest + 23), 0u);
    EXPECT_EQ(words(kRequest + 8, 2), (std::vector<uint32_t>{0, 0xEEEE0000}));
    EXPECT_EQ(peek16(kRequest + 18), 0u);
    EXPECT_EQ(peek8(kRequest + 21), 0u);
    EXPECT_EQ(peek16(kRequest + 24), 0xFFFFu);
    EXPECT_EQ(peek8(0x800B5320), 7u);
    EXPECT_EQ(peek8(0x800B5321), 9u);
    EXPECT_EQ(args_of("func_80042314"), std::vector<uint32_t>{kPlayer});
  }
}

// The script steps act on the step's first frame only; the cells step
// also steps the channels every frame.
TEST_F(RuinExitTest, TheRuinsScriptStepsStowTheWeaponAndRestartTheCells) {
  start(&q5_st13::kModule);
  for (int32_t timer : {2, 1}) {
    SCOPED_TRACE(timer);
    poke32(kEvent + 16, uint32_t(timer));
    poke8(0x800B5320, 4);
    poke8(0x800B5321, 5);
    poke8(0x800B55F8, 0);
    const bool first = timer == 1;
    if (first) {
      // Stowed: the weapon bytes kept and cleared, the pose byte 0x81.
      expect_effect(0x80118D48, 8, {{0, 1, 4}, {4, 1, 5}});
      expect_effect(kPlayer + 368, 2, {{0, 1, 0}, {1, 1, 0}});
      expect_effect(0x800B55F8, 1, {{0, 1, 0x81}});
    } else {
      expect_effect(0x80118D48, 8, {});
    }
    expect_calls({});
    call(kStowStep, kEvent);
    EXPECT_EQ(peek8(0x80118D48), first ? 4u : 0u);
    EXPECT_EQ(peek8(0x80118D4C), first ? 5u : 0u);
    EXPECT_EQ(peek8(0x800B5320), first ? 0u : 4u);
    EXPECT_EQ(peek8(0x800B5321), first ? 0u : 5u);
    EXPECT_EQ(peek8(0x800B55F8), first ? 0x81u : 0u);
  }
  put_words(0x801186E0, {0x80151000});
  put_words(0x801186F0, {0x80151100});
  fill(0x80151000, 8, 0);
  fill(0x80151100, 8, 0);
  put_words(0x80118D38, {0x80152000, 0x80152000});
  fill(0x80118D40, 6, 0x33);
  poke32(kEvent + 16, 1);
  // The face cells the step hands the player (+360, +361), seeded apart.
  also_writes(kPlayer + 360, 2);
  put_fields(kPlayer + 360, {{0, 1, 0x33}, {1, 1, 0x33}});
  // Both channels restarted from their start scripts (all zero entries),
  // then stepped once: index 1, its cell 0 current and shown; the player's
  // cells 0 and 0; the pose byte 0x82.
  expect_effect(0x80118D38, 14, {{0, 4, 0x80151000}, {4, 4, 0x80151100}, {8, 1, 0}, {9, 1, 0},
                                 {10, 1, 1}, {11, 1, 0}, {12, 1, 0}, {13, 1, 1}});
  expect_effect(kPlayer + 360, 2, {{0, 1, 0}, {1, 1, 0}});
  expect_effect(0x800B55F8, 1, {{0, 1, 0x82}});
  expect_calls({});
  call(kCellsStep, kEvent);
  EXPECT_EQ(peek8(0x800B55F8), 0x82u);
  EXPECT_NE(peek32(0x80118D38), 0x80152000u) << "channel 1 restarted from its start script";
  EXPECT_NE(peek32(0x80118D3C), 0x80152000u);
}

// The scene's set-up by its own entry: the camera point at the origin, the
// scene's camera path and its script.
TEST_F(RuinExitTest, TheRuinsSceneSetUpNamesItsPathAndScript) {
  start(&q5_st13::kModule);
  poke32(0x800BC7F0, 0x12345678);
  poke32(kEvent + 164, 0x87654321);
  import_calls.clear();
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x8011862C}});  // the scene's camera path
  frame(kSt13SceneSet, {{"func_8001E6C0", {0, 0, 0}}}, {{164, 4, 0x801186F4}});
  EXPECT_EQ(peek32(0x800BC7F0), 0x8011862Cu);
  EXPECT_EQ(peek32(kEvent + 164), 0x801186F4u);
  const auto cams = calls_of("func_8001E6C0");
  ASSERT_EQ(cams.size(), 1u);
  EXPECT_EQ(cams[0].args[0], 0u);
  EXPECT_EQ(cams[0].args[1], 0u);
  EXPECT_EQ(cams[0].args[2], 0u);
}

// The script's empty step changes nothing and asks nothing.
TEST_F(RuinExitTest, TheRuinsEmptyScriptStepDoesNothing) {
  start(&q5_st13::kModule);
  fill_pattern(kEvent, 168);
  const std::vector<uint8_t> before = bytes(kEvent, 168);
  import_calls.clear();
  address_calls.clear();
  call(kSt13EmptyStep, kEvent);
  EXPECT_EQ(bytes(kEvent, 168), before);
  EXPECT_TRUE(import_calls.empty());
  EXPECT_TRUE(address_calls.empty());
}

// Stage 12's exit: the player hidden at the hold, the music stopped and the
// voice file read; the fade-in frame sets the scene up and plays; the
// hand-over targets stage 0x13 room 2 and shows the player again.
TEST_F(RuinExitTest, TheGateExitHandsThePlayerOverToTheRuins) {
  start(&q5_st12::kModule);
  poke8(kPlayer, 0x03);
  frame(kSt12Exit, {{"func_80042238", {kPlayer}}}, {});
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(peek8(kPlayer), 0x03u);
  hold = 1;
  poke8(kPlayer + 189, 0x01);
  // Held and hidden.
  expect_held(0x01);
  expect_effect(kPlayer, 1, {{0, 1, 0x01}});
  frame(kSt12Exit, {{"func_80042238", {kPlayer}}, {"func_8001E6C0", {0, 0, 0}}}, {{4, 1, 1}});
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(peek8(kPlayer), 0x01u) << "hidden";
  frame(kSt12Exit, {{"func_8001B33C"}, {"func_8001B314"}, {"func_8001D58C", {0x20010015}}},
        {{4, 1, 2}});
  EXPECT_EQ(calls_of("func_8001B33C").size(), 1u);
  EXPECT_EQ(calls_of("func_8001B314").size(), 1u);
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x20010015});
  reading = 1;
  frame(kSt12Exit, {{"func_8001D878"}}, {{4, 1, 3}, {12, 4, 5}});
  for (uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    if (i < 4)
      frame(kSt12Exit, {}, {{12, 4, 4 - i}});
    else
      frame(kSt12Exit, {}, {{4, 1, 4}, {12, 4, 0}});
  }
  EXPECT_EQ(step(), 4u);
  address_calls.clear();
  import_calls.clear();
  put_words(kSt12SceneScript, {0, kStepRoutine});
  poke16(kFade, 1);
  std::vector<port_test::expected_call> fade_in{{"func_80017C30", {3}}, {"func_8001E6C0", {0, 0, 0}}};
  for (uint32_t i = 0; i < 12; ++i) fade_in.push_back({"func_8001EAE8", {0x80108804 + 20 * i}});
  for (const port_test::expected_call& c : {kStepCall, kCameraPath, kTimers}) fade_in.push_back(c);
  expect_fade_started();
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x801088F4}});  // the scene's camera path
  frame(kSt12Exit, fade_in, {{4, 1, 6}, {164, 4, kSt12SceneScript}});
  EXPECT_EQ(step(), 6u);
  // The scene's set-up gives the event its own script and makes its
  // twelve cast members; the script's first step runs in the same frame.
  EXPECT_EQ(peek32(kEvent + 164), kSt12SceneScript);
  EXPECT_EQ(calls_of("func_8001EAE8").size(), 12u);
  EXPECT_EQ(called(), (std::vector<uint32_t>{kStepRoutine}));
  // Cut 255: no record runs, the camera path and timers still do.
  poke8(kEvent + 8, 255);
  poke16(kFade, 0);
  skip = 1;
  address_calls.clear();
  import_calls.clear();
  expect_fade_started();
  frame(kSt12Exit, {{"func_8001DE84"}, {"func_80017C30", {10}}, kCameraPath, kTimers},
        {{4, 1, 10}});
  EXPECT_TRUE(called().empty());
  EXPECT_EQ(calls_of("func_8001EC0C").size(), 1u);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{10});
  EXPECT_EQ(step(), 10u);
  EXPECT_EQ(peek8(kEvent), 1u) << "the fade-out runs";
  poke16(kFade, 0);
  // The hand-over: stage 0x13, room 2 at (256, -97, 128) facing 2048,
  // fades 2 and 255; the player visible at 16.16 (254, -97, 191) turned
  // (0, 2052, 0).
  expect_effect(0x800C3560, 18, {{0, 2, 256}, {2, 2, 0xFF9F}, {4, 2, 128}, {10, 2, 2048},
                                 {12, 1, 2}, {13, 1, 0}, {14, 1, 0x13}, {15, 1, 2}, {16, 1, 2},
                                 {17, 1, 255}});
  expect_effect(kPlayer, 1, {{0, 1, 0x03}});
  expect_effect(0x800B55D8, 33, {{0, 4, 0x00FE0000}, {4, 4, 0xFF9F0000}, {8, 4, 0x00BF0000},
                                 {24, 2, 0}, {26, 2, 2052}, {28, 2, 0}});
  frame(kSt12Exit,
        {kCameraPath, kTimers, {"func_80030150", {0x800B55D8, 0x800B55E8}},
         {"func_8001D494", {0, 1, 0}}, {"func_80042314", {kPlayer}}},
        {{0, 1, 0}});
  EXPECT_EQ(peek8(kEvent), 0u) << "the hand-over once the fade is over";
  EXPECT_EQ(peek8(kRequest + 20), 2u);
  EXPECT_EQ(peek8(kRequest + 22), 0x13u);
  EXPECT_EQ(peek8(kRequest + 23), 2u);
  EXPECT_EQ(peek16(kRequest + 8), 256u);
  EXPECT_EQ(peek16(kRequest + 10), 0xFF9Fu);
  EXPECT_EQ(peek16(kRequest + 12), 128u);
  EXPECT_EQ(peek16(kRequest + 18), 2048u);
  EXPECT_EQ(peek8(kRequest + 24), 2u);
  EXPECT_EQ(peek8(kRequest + 25), 255u);
  EXPECT_EQ(peek8(kPlayer), 0x03u);
  EXPECT_EQ(words(0x800B55D8, 3), (std::vector<uint32_t>{0x00FE0000, 0xFF9F0000, 0x00BF0000}));
  EXPECT_EQ(peek16(0x800B55F2), 2052u);
  EXPECT_EQ(step(), 10u) << "the step stays";
  expect_calls({});
  expect_effect(kEvent, {});
  EXPECT_EQ(call(kSt12StepCall, kEvent), 0x80000000u) << "cut 255: no record runs";
}

}  // namespace ruin_exit_test
