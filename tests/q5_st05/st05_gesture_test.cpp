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
    fill(kWork, 960, 0);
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
  for (uint32_t variant : {0u, 3u}) {
    SCOPED_TRACE(variant);
    import_calls.clear();
    fill(kWork, 960, 0);
    poke8(kWork + 3, variant);
    poke8(kWork, variant ? 0xA5 : 0x00);  // drawn by the set-up, the other bits kept
    call(kClass, kWork);
    EXPECT_EQ(peek8(kWork), variant ? 0xA7u : 0x02u);
    const auto quad = [](const port_test::import_call& c) {
      return std::vector<uint32_t>{c.args[0], c.args[1], c.args[2], c.args[3]};
    };
    ASSERT_EQ(calls_of("func_8002C8CC").size(), 1u);
    EXPECT_EQ(quad(calls_of("func_8002C8CC")[0]), (std::vector<uint32_t>{kWork, 48, 512, 0}));
    ASSERT_EQ(calls_of("func_80051B68").size(), 1u);
    EXPECT_EQ(quad(calls_of("func_80051B68")[0]), (std::vector<uint32_t>{kWork, 1, 0xFFFFFFFF, 0}));
    // Not drawn: no shadow, the draw-list entry all the same.
    import_calls.clear();
    poke8(kWork, 0xFD);
    call(kMain, kWork);
    EXPECT_TRUE(calls_of("func_8002C8CC").empty());
    EXPECT_EQ(calls_of("func_80051B68").size(), 1u);
    poke8(kWork, variant ? 0xA7 : 0x02);
    import_calls.clear();
    fill(kWork + 4, 956, 0);
    poke8(kWork + 3, variant);
    call(kClass, kWork);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], variant ? kWork + 3 : 0u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 2u);
    ASSERT_EQ(calls_of("func_80032304").size(), 1u);
    EXPECT_EQ(calls_of("func_80032304")[0].args[1], 0u);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(bytes(kWork + 882, 8), (std::vector<uint8_t>{0, 0, 4, 0xF2, 0, 0, 0x90, 1}));
  }
}

// Gesture 19 goes on to face the player: the body turns on 40 frames, the
// head on 20, then both hold.
TEST_F(St05GestureTest, FacingThePlayerTurnsTheBodyFortyFramesAndTheHeadTwenty) {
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
  EXPECT_EQ(peek16(kWork + 86), (40u * 5) & 0xFFF);
  EXPECT_EQ(peek16(kWork + 882), 20u * 5);
  EXPECT_EQ(peek16(kWork + 100), 32u);
  EXPECT_EQ(turns[40], (40u * 5) & 0xFFF);  // the head turns from the body's heading
  EXPECT_EQ(turns[41], 40u * 5 + 5);         // ... plus the look it has turned so far
  EXPECT_EQ(turns[59], 40u * 5 + 19 * 5);
}

// Gesture 17 ends with signal 1567; the release bit frees the work at the
// end of its behaviour and clears the step, without shadow or drawing once
// the flags are cleared.
TEST_F(St05GestureTest, TheSeventeenthGestureSignalsAndTheReleaseBitFrees) {
  set_flag(1567, false);
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 2);
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 172), 17u);
  poke8(kWork + 167, 0x80);
  call(kMain, kWork);
  EXPECT_TRUE(flag(1567));
  EXPECT_EQ(peek8(kWork + 172), 0u);

  import_calls.clear();
  poke16(kWork + 872, 0x01);
  call(kMain, kWork);
  EXPECT_EQ(calls_of("func_80031824").size(), 1u);
  EXPECT_EQ(peek16(kWork + 10), 0u);
  EXPECT_EQ(peek16(kWork + 872), 0u);
}

// Each sub-state routine by its own entry, over a pattern-filled work: the
// animation it asks for in +172, its step +10, the behaviour +9 it hands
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

}  // namespace st05_gesture_test
