// Stage 05's gesture actor: its set-up with the variant model, the idle's
// animation replacing the start one, the gestures, the turn to the player
// (body 40 frames, head 20) and the release bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_gesture_test {

constexpr uint32_t kClass = 0x8010FE10;
constexpr uint32_t kInit = 0x8010FE4C;
constexpr uint32_t kMain = 0x8010FF58;
constexpr uint32_t kRelease = 0x801100BC;
constexpr uint32_t kIdle = 0x801100DC;
constexpr uint32_t kAnim19 = 0x801100FC;
constexpr uint32_t kAnim17 = 0x80110154;
constexpr uint32_t kAnim18 = 0x801101C0;
constexpr uint32_t kFace = 0x80110214;
constexpr uint32_t kTalk = 0x80110344;
constexpr uint32_t kStates = 0x80131320;
constexpr uint32_t kBehaviours = 0x8013132C;
constexpr uint32_t kWork = 0x8009F108;

class St05GestureTest : public st05_stage::St05Test {
 protected:
  St05GestureTest() : St05Test() {
    load(&q5_st05::kModule);
    pose_slots_written();
    // The actor as its placement and set-up leave it in a 960-byte slot an
    // earlier work used, off the origin: heading 0x300 and the other angles
    // cleared, the look and the head's point as the set-up writes them.
    used_slot(kWork, 960);
    poke8(kWork, 1);  // running, not yet drawn
    put_svector(kWork + 20, -800, -40, 1900);
    put_svector(kWork + 84, 0, 0x300, 0);
    put_words(kWork + 882, {0xF2040000, 0x01900000});
    put_words(kStates, {kInit, kMain, kRelease});
    put_words(kBehaviours, {kIdle, kAnim19, kAnim17, kAnim18, kFace, kTalk});
    // Starting an animation writes it into +172, as the console's does.
    answer_import("func_800322A8", [this](const port_test::import_call& c) {
      poke8(c.args[0] + 172, c.args[1]);
      return 0u;
    });
    for (const char* quiet : {"func_8002F9C4", "func_80032538", "func_80032304",
                              "func_8003346C", "func_8002C8CC", "func_80051B68", "func_80031824",
                              "rand"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031BEC", [this](const port_test::import_call& c) {
      turns.push_back(c.args[2]);
      return 5u;
    });
  }
  std::vector<uint32_t> turns;
};

// The variant model is bound through the pointer to +3 (0 without one);
// the idle's animation 0 replaces the start's 2 in the first frame.
TEST_F(St05GestureTest, TheSetUpBindsTheVariantAndStandsInAnimationZero) {
  const uint32_t kDraw = 0xFFFFFFFF;  // the draw list's -1
  for (uint32_t variant : {0u, 3u}) {
    SCOPED_TRACE(variant);
    // The set-up's frame over the work as `seed` leaves it: the init's
    // fields, then the main routine's (the previous place taken after the
    // init cleared the tilt, the idle's animation 0 and step 1).
    const auto set_up_fields = [&](uint8_t flags_after) {
      std::vector<uint8_t> placed = bytes(kWork, 960);
      for (uint32_t i : {84u, 85u, 88u, 89u}) placed[i] = 0;
      std::vector<field_value> writes = start_copies(placed);
      const std::vector<field_value> own = {
          {0, 1, flags_after}, {8, 4, 0x00010001}, {16, 4, 0},     {68, 4, 0},
          {72, 4, 0},          {84, 2, 0},         {88, 2, 0},     {110, 2, 0},
          {120, 4, 0},         {172, 1, 0},        {173, 1, 2},    {176, 4, 0},
          {344, 2, 512},       {346, 2, 512},      {348, 2, 512},  {350, 2, 0x4210},
          {872, 2, 0},         {874, 2, 0},        {876, 4, 0},    {882, 4, 0xF2040000},
          {886, 4, 0x01900000}};
      writes.insert(writes.end(), own.begin(), own.end());
      return writes;
    };
    const auto seed = [&](uint8_t flags) {
      fill_pattern(kWork, 960);
      poke8(kWork + 3, variant);
      poke8(kWork, flags);
      poke8(kWork + 8, 0);
    };
    import_calls.clear();
    seed(variant ? 0xA5 : 0x00);  // drawn by the set-up, the other bits kept
    expect_effect(kWork, set_up_fields(variant ? 0xA7 : 0x02));
    expect_calls({{kInit, {kWork}}});
    call(kClass, kWork);
    EXPECT_EQ(peek8(kWork), variant ? 0xA7u : 0x02u);
    const auto quad = [](const port_test::import_call& c) {
      return std::vector<uint32_t>{c.args[0], c.args[1], c.args[2], c.args[3]};
    };
    ASSERT_EQ(calls_of("func_8002C8CC").size(), 1u);
    EXPECT_EQ(quad(calls_of("func_8002C8CC")[0]), (std::vector<uint32_t>{kWork, 48, 512, 0}));
    ASSERT_EQ(calls_of("func_80051B68").size(), 1u);
    EXPECT_EQ(quad(calls_of("func_80051B68")[0]), (std::vector<uint32_t>{kWork, 1, kDraw, 0}));
    // Not drawn: no shadow, the draw-list entry all the same.
    import_calls.clear();
    poke8(kWork, 0xFD);
    std::vector<field_value> frame = start_copies(bytes(kWork, 960));
    frame.insert(frame.end(), {{173, 1, 0}, {350, 2, 0x4210}, {874, 2, 0}});
    expect_effect(kWork, frame);
    expect_calls({{"rand"},
                  {kIdle, {kWork}},
                  {"func_80032538", {kWork}},
                  {"func_8003346C", {kWork}},
                  {"func_80051B68", {kWork, 1u, kDraw, 0u}}});
    call(kMain, kWork);
    EXPECT_TRUE(calls_of("func_8002C8CC").empty());
    EXPECT_EQ(calls_of("func_80051B68").size(), 1u);
    // The set-up by its own entry: the variant's pointer, animation 2, then
    // the main routine in the same frame.
    import_calls.clear();
    seed(variant ? 0xA7 : 0x02);
    expect_effect(kWork, set_up_fields(variant ? 0xA7 : 0x02));
    expect_calls({{"func_8002F9C4", {kWork, variant ? kWork + 3 : 0u}},
                  {"func_800322A8", {kWork, 2u, 0u}},
                  {"rand"},
                  {kIdle, {kWork}},
                  {"func_80032304", {kWork, 0u, 0u}},
                  {"func_8003346C", {kWork}},
                  {"func_8002C8CC", {kWork, 48u, 512u, 0u}},
                  {"func_80051B68", {kWork, 1u, kDraw, 0u}}});
    call(kInit, kWork);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(bytes(kWork + 882, 8), (std::vector<uint8_t>{0, 0, 4, 0xF2, 0, 0, 0x90, 1}));
  }
}

// Gesture 19 goes on to face the player: the body turns on 40 frames, the
// head on 20, then both hold.
TEST_F(St05GestureTest, FacingThePlayerTurnsTheBodyFortyFramesAndTheHeadTwenty) {
  calls_not_stated("a run of frames: FacingThePlayerStepByStep states each step's calls");
  effects_not_stated("a run of frames: FacingThePlayerStepByStep states each step's effects");
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 1);
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 172), 19u);
  poke8(kWork + 167, 0x80);
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 9), 4u);
  poke8(kWork + 167, 0);
  for (int i = 0; i < 80; ++i) call(kMain, kWork);
  EXPECT_EQ(turns.size(), 60u);
  EXPECT_EQ(peek16(kWork + 86), (0x300u + 40 * 5) & 0xFFF);
  EXPECT_EQ(peek16(kWork + 882), 20u * 5);
  EXPECT_EQ(peek16(kWork + 100), 32u);
  EXPECT_EQ(turns[40], (0x300u + 40 * 5) & 0xFFF);  // the head turns from the body's heading
  EXPECT_EQ(turns[41], 0x300u + 40 * 5 + 5);         // ... plus the look it has turned so far
  EXPECT_EQ(turns[59], 0x300u + 40 * 5 + 19 * 5);
}

// Gesture 17 ends with signal 1567; the release bit frees the work at the
// end of its behaviour and clears the step, without shadow or drawing once
// the flags are cleared.
TEST_F(St05GestureTest, TheSeventeenthGestureSignalsAndTheReleaseBitFrees) {
  set_flag(1567, false);
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 2);
  // The frames take their place copies; the shadow is not added (flags
  // bit 1 clear).
  const uint32_t kDraw = 0xFFFFFFFF;
  const auto main_calls = [&](port_test::expected_call anim) {
    return std::vector<port_test::expected_call>{{"rand"},
                                                 {kAnim17, {kWork}},
                                                 anim,
                                                 {"func_8003346C", {kWork}},
                                                 {"func_80051B68", {kWork, 1u, kDraw, 0u}}};
  };
  poke8(kWork + 172, 0);  // the idle's animation
  expect_effect(kWork, merged({start_copies(bytes(kWork, 960)),
                               {{10, 1, 1}, {172, 1, 17}, {173, 1, 0}, {350, 2, 0x4210}, {874, 2, 0}}}));
  expect_calls(main_calls({"func_80032304", {kWork, 17u, 0u}}));
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 172), 17u);
  poke8(kWork + 167, 0x80);
  expect_effect(kWork, merged({start_copies(bytes(kWork, 960)),
                               {{10, 1, 2}, {172, 1, 0}, {173, 1, 17}, {350, 2, 0x4210}, {874, 2, 0}}}));
  // The gesture's end raises flag 1567: bit 0x01 of flag byte 195.
  expect_effect(kFlagBytes + 195, 1, {{0, 1, peek8(kFlagBytes + 195) | 0x01u}});
  expect_calls(main_calls({"func_80032304", {kWork, 0u, 0u}}));
  call(kMain, kWork);
  EXPECT_TRUE(flag(1567));
  EXPECT_EQ(peek8(kWork + 172), 0u);

  import_calls.clear();
  poke16(kWork + 872, 0x01);
  expect_effect(kWork, merged({start_copies(bytes(kWork, 960)),
                               {{10, 2, 0}, {172, 1, 0}, {173, 1, 0}, {350, 2, 0x4210}, {872, 2, 0},
                                {874, 2, 0}}}));
  std::vector<port_test::expected_call> released = main_calls({"func_80032538", {kWork}});
  released.insert(released.begin() + 2, port_test::expected_call{"func_80031824", {kWork}});
  expect_calls(released);
  call(kMain, kWork);
  EXPECT_EQ(calls_of("func_80031824").size(), 1u);
  EXPECT_EQ(peek16(kWork + 10), 0u);
  EXPECT_EQ(peek16(kWork + 872), 0u);
}

// Each behaviour routine by its own entry, over a pattern-filled work: the
// animation it asks for in +172, its sub-state +10, the behaviour +9 it hands
// on to and flag 1567; an animation has ended with bit 7 of +167, the
// message cue is bit 0x20 of 0x80098A5A. Nothing else of the work changes.
TEST_F(St05GestureTest, EachSubStateRoutineByItsOwnEntry) {
  struct sub_case {
    const char* what;
    uint32_t entry;
    uint8_t step;
    bool ended, cue;
    uint8_t anim_after, step_after, behaviour_after;
    bool flag_after;
  };
  const sub_case cases[] = {
      {"idle: stands", kIdle, 0, false, false, 0, 1, 3, false},
      {"idle: later nothing", kIdle, 1, true, true, 0x5C, 1, 3, false},
      {"19: starts", kAnim19, 0, true, false, 19, 1, 3, false},
      {"19: playing", kAnim19, 1, false, false, 0x5C, 1, 3, false},
      {"19: ended, on to facing", kAnim19, 1, true, false, 0x5C, 0, 4, false},
      {"17: starts", kAnim17, 0, true, false, 17, 1, 3, false},
      {"17: ended, flag", kAnim17, 1, true, false, 0, 2, 3, true},
      {"17: done", kAnim17, 2, true, false, 0x5C, 2, 3, false},
      {"18: starts", kAnim18, 0, true, false, 18, 1, 3, false},
      {"18: playing", kAnim18, 1, false, false, 0x5C, 1, 3, false},
      {"18: ended, no flag", kAnim18, 1, true, false, 0, 2, 3, false},
      {"18: done", kAnim18, 2, true, true, 0x5C, 2, 3, false},
      {"talk: stands, then the cue at once", kTalk, 0, false, true, 8, 2, 3, false},
      {"talk: stands, no cue", kTalk, 0, false, false, 0, 1, 3, false},
      {"talk: gesture playing", kTalk, 2, false, true, 0x5C, 2, 3, false},
      {"talk: gesture played", kTalk, 2, true, false, 0, 1, 3, false},
      {"talk: 3 nothing", kTalk, 3, true, true, 0x5C, 3, 3, false},
  };
  for (const sub_case& c : cases) {
    SCOPED_TRACE(c.what);
    set_flag(1567, false);
    fill_pattern(kWork, 960);
    put_fields(kWork, {{9, 1, 3}, {10, 1, c.step}, {11, 1, 0x21}, {172, 1, 0x5C},
                       {167, 1, c.ended ? 0x80u : 0x00u}});
    poke8(0x80098A5A, c.cue ? 0x20 : 0xDF);
    const std::vector<uint8_t> before = bytes(kWork, 960);
    import_calls.clear();
    if (c.flag_after)
      expect_calls({{"Sce_flag_on", {1567u}}});
    else
      expect_calls({});
    call(c.entry, kWork);
    std::vector<field_value> writes = {{9, 1, c.behaviour_after}, {10, 1, c.step_after},
                                       {172, 1, c.anim_after}};
    if (c.entry == kAnim19 && c.step_after == 0) writes.push_back({11, 1, 0});
    EXPECT_TRUE(writes_only(kWork, before, writes));
    EXPECT_EQ(flag(1567), c.flag_after);
    std::vector<uint32_t> flags_on;
    for (const port_test::import_call& f : import_calls) {
      EXPECT_EQ(f.name, "Sce_flag_on");
      flags_on.push_back(f.args[0]);
    }
    EXPECT_EQ(flags_on, c.flag_after ? std::vector<uint32_t>{1567} : std::vector<uint32_t>{});
  }
}

// Facing the player step by step over a pattern-filled work: the turn
// T(place, player, heading, limit) asked of func_80031BEC with its words,
// the countdown +876, the step +10, the heading +86 and the look +882.
TEST_F(St05GestureTest, FacingThePlayerStepByStep) {
  constexpr uint32_t kPlayer = 0x800B51C4;
  const auto turn = [](uint32_t from) {
    return port_test::expected_call{"func_80031BEC", {kWork + 20, kPlayer, from, 32u}};
  };
  const struct {
    const char* what;
    uint8_t step;
    uint16_t countdown, heading, look;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
  } cases[] = {
      {"step 0: the limit, animation 1, countdown 40 and the first turn", 0, 7, 0x100, 0x10,
       {turn(0x100)}, {{10, 1, 1}, {86, 2, 0x105}, {100, 2, 32}, {172, 1, 1}, {876, 2, 39}}},
      {"step 1 turns the body", 1, 7, 0xFFE, 0x10, {turn(0xFFE)}, {{86, 2, 0x003}, {876, 2, 6}}},
      {"step 1, last turn", 1, 1, 0x100, 0x10, {turn(0x100)},
       {{10, 1, 2}, {86, 2, 0x105}, {876, 2, 0}}},
      {"step 2: the head's countdown, no turn", 2, 0, 0x100, 0x10, {},
       {{10, 1, 3}, {172, 1, 0}, {876, 2, 20}}},
      {"step 3 turns the head from the body's heading", 3, 20, 0xFF8, 0x10, {turn(0x008)},
       {{876, 2, 19}, {882, 2, 0x15}}},
      {"step 3, last turn", 3, 1, 0x100, 0xFFE, {turn(0x0FE)},
       {{10, 1, 4}, {876, 2, 0}, {882, 2, 0x003}}},
      {"step 4 holds", 4, 9, 0x100, 0x10, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    on_both_patterns([&] {
      fill_pattern(kWork, 960);
      put_fields(kWork, {{9, 1, 4}, {10, 1, c.step}, {86, 2, c.heading}, {100, 2, 32},
                         {876, 2, c.countdown}, {882, 2, c.look}});
      expect_effect(kWork, c.writes);
      expect_calls(c.calls);
      call(kFace, kWork);
    });
  }
}

}  // namespace st05_gesture_test
