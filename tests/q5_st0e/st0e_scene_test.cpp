// Stage 0E's face-actor scene after its set-up: how the cut ends (script
// end, a skip during the set-up, a skip in the cut), the close's steps one
// a frame after the fade, the actor's cue hold, and slots the full pool
// left empty.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0e/st0e_fixture.h"

namespace st0e_scene_test {

using st0e_fixture::kEventState;

constexpr uint32_t kStateDispatch = 0x80100564;
// The scene's state 1; each call is one frame of the cut, and it sets +4 of the event state to 2
// when the cut ends.
constexpr uint32_t kPlay = 0x801007A8;
// The scene's state 2, which uses +5 of the event state as its step counter: steps 0, 1 and 2 do
// work, and anything later is idle.
constexpr uint32_t kEnd = 0x80100870;
constexpr uint32_t kCueHold = 0x80100AE8;
constexpr uint32_t kScript = 0x80190000;
// The cut calls this through the word at script +4, so the harness sees each script step as a call
// by address.
constexpr uint32_t kStepRoutine = 0x80123450;
constexpr uint32_t kActor = 0x801A0000;
// 4096 bytes above kActor, so the actor's 960-byte work and this one never overlap.
constexpr uint32_t kSlot1Work = 0x801A1000;
// A halfword the close reads each frame: non-zero holds it at step 0.
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kPlayer = 0x800B51B0;

// Starts each test with the event active (+0 is 1), the scene in its play state, a script with one
// step routine, and cast slots 0 and 1 filled, so a test changes only the bytes it is about.
class St0eSceneTest : public st0e_fixture::St0eTest {
 protected:
  St0eSceneTest() {
    record({"func_80017C30", "func_8001EC0C", "func_8001F070", "func_8003187C", "func_8001D494",
            "func_8003697C", "func_80039820", "func_80042314", "Obj_work_flag_change",
            "func_8001E3F0", "func_8001D974", "func_8001D854"});
    skip_answer(0);
    // Indexed by +4 of the event state: value 1 picks the second word, at 0x8010FF48, which is
    // kPlay.
    put_words(0x8010FF44, {0x801005A0, kPlay, kEnd});  // the scene's states
    poke8(kEventState, 1);
    poke8(kEventState + 4, 1);
    poke8(kEventState + 8, 0);
    poke32(kEventState + 164, kScript);
    poke32(kScript + 4, kStepRoutine);
    poke32(kEventState + 36, kActor);
    poke32(kEventState + 40, kSlot1Work);
    poke8(kSlot1Work + 8, 1);
    // The scene's end resets the camera mode and shows the player; the cue
    // holds the actor of cast slot 0 (its 960-byte work).
    also_writes(0x800A395C, 1);
    also_writes(kPlayer, 1524);
    also_writes(kActor, 960);
  }
  // Sets what the skip test returns. The lambda takes v by value because it is called after this
  // function has returned.
  void skip_answer(uint32_t v) {
    answer_import("func_8001DE84", [v](const port_test::import_call&) { return v; });
  }
  // Bit 0 ends the cut without asking the skip test, bit 1 lets a skip send slot 1 off, and any
  // non-zero value keeps the camera path and timers running during the close.
  void scene_flags(uint32_t v) { poke8(kEventState + 10, v); }
};

TEST_F(St0eSceneTest, CutEndsByScriptEndOrSkipWithItsFadeAndSlot1) {
  // The cut byte at +8 is looked at first: 0xFF ends with fade 20, calls no step and leaves slot 1
  // at 1, even with flags 3 and a skip answer of 1. Otherwise the step runs once and a skip gives
  // fade 8; slot 1 goes to 2 with flags 3 or 2, but stays 1 with flags 1.
  const struct {
    const char* name;
    uint8_t cut, flags;
    uint32_t skip;
    uint32_t step_calls, fade, slot1_state;
  } cases[] = {
      {"skip during set-up, slot 1 live", 0, 3, 0, 1, 8, 2},
      {"skip in the cut, slot 1 live", 0, 2, 1, 1, 8, 2},
      {"skip after bit 1 cleared", 0, 1, 1, 1, 8, 1},
      {"script ran out", 0xFF, 3, 1, 0, 20, 1},
  };
  for (const auto& c : cases) {
    import_calls.clear();
    address_calls.clear();
    poke8(kEventState + 4, 1);
    // A stale step past the close's last one. If the play did not clear it, the close would sit
    // idle and the event would never end.
    poke8(kEventState + 5, 7);
    poke8(kEventState + 8, c.cut);
    scene_flags(c.flags);
    // Put back to 1 for each case, since an earlier case may have left it at 2.
    poke8(kSlot1Work + 8, 1);
    skip_answer(c.skip);
    // State 1 through the table; the play ends the cut into the close.
    expect_calls({{kPlay, {kEventState}}});
    expect_effect(kEventState, {{4, 1, 2}, {5, 1, 0}});
    expect_effect(kSlot1Work + 8, 1, {{0, 1, c.slot1_state}});  // slot 1 sent off (2) or left
    call(kStateDispatch, kEventState);
    EXPECT_EQ(called().size(), c.step_calls) << c.name;
    EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{c.fade}) << c.name;
    EXPECT_EQ(peek8(kSlot1Work + 8), c.slot1_state) << c.name;
    EXPECT_EQ(peek8(kEventState + 4), 2u) << c.name << ": on to the close";
    EXPECT_EQ(peek8(kEventState + 5), 0u) << c.name;
    // The camera path and the timers still run on the frame that ends the cut.
    EXPECT_EQ(calls_of("func_8001EC0C").size(), 1u) << c.name;
    EXPECT_EQ(calls_of("func_8001F070").size(), 1u) << c.name;
  }
}

TEST_F(St0eSceneTest, CutWithoutSkipRunsTheStepAndStays) {
  // Bit 0 is clear, so the skip test is asked, and the constructor's answer of 0 keeps the cut
  // going.
  scene_flags(2);
  // The step, the skip test, then the camera path and the timers.
  expect_calls({{kStepRoutine, {kEventState}}, {"func_8001DE84"}, {"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(kEventState, {});
  call(kPlay, kEventState);
  EXPECT_EQ(called(), std::vector<uint32_t>{kStepRoutine});
  EXPECT_EQ(address_calls[0].args[0], kEventState);
  EXPECT_TRUE(calls_of("func_80017C30").empty());
  EXPECT_EQ(peek8(kEventState + 4), 1u);
  EXPECT_EQ(calls_of("func_8001EC0C").size(), 1u);
}

TEST_F(St0eSceneTest, SkipWithAnEmptySlotWritesNothing) {
  poke32(kEventState + 40, 0);
  // With slot 1's pointer 0, an unguarded write to its +8 would land at address 8, inside these 16
  // marked bytes.
  fill(0, 16, 0x5A);
  scene_flags(3);
  // The skip of the set-up: fade type 8 without asking, on to the close.
  expect_calls({{kStepRoutine, {kEventState}}, {"func_80017C30", {8}}, {"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(kEventState, {{4, 1, 2}, {5, 1, 0}});
  call(kPlay, kEventState);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{8});
  EXPECT_EQ(bytes(0, 16), std::vector<uint8_t>(16, 0x5A));
}

TEST_F(St0eSceneTest, CloseWaitsForTheFadeThenTakesOneStepAFrame) {
  poke8(kEventState + 4, 2);
  poke8(kEventState + 5, 0);
  scene_flags(2);
  // Bit 1 starts clear, so making the player visible shows as 0x01 becoming 0x03.
  poke8(kPlayer, 0x01);
  poke16(kFade, 1);
  expect_calls({{"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(kEventState, {});
  call(kEnd, kEventState);
  EXPECT_EQ(peek8(kEventState + 5), 0u) << "waits while the fade runs";
  EXPECT_EQ(calls_of("func_8001EC0C").size(), 1u) << "the camera runs while +10 is set";
  poke16(kFade, 0);
  // The calls of all three steps in one list: import_calls is not cleared between the frames, so
  // the order is checked across them at the end.
  const std::vector<std::string> order = {
      "func_8003187C", "func_8001D494", "func_8003697C", "func_80039820", "func_80042314",
      "Obj_work_flag_change", "func_8001E3F0", "func_8001D974", "func_8001D854", "func_80017C30"};
  // Step 0 releases only the actor; the player and the camera mode wait for step 1.
  expect_calls({{"func_8003187C", {kActor}}, {"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(kEventState, {{5, 1, 1}});
  call(kEnd, kEventState);
  EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{kActor});
  EXPECT_TRUE(calls_of("func_80042314").empty()) << "the actor goes a frame before the player";
  EXPECT_EQ(peek8(kEventState + 5), 1u);
  expect_calls({{"func_8001D494", {0, 1, 0}},
                {"func_8003697C"},
                {"func_80039820"},
                {"func_80042314", {kPlayer}},
                {"func_8001EC0C"},
                {"func_8001F070"}});
  expect_effect(kEventState, {{5, 1, 2}});
  expect_effect(0x800A395C, 1, {{0, 1, 1}});     // the camera mode
  expect_effect(kPlayer, 1524, {{0, 1, 0x03}});  // the player visible
  call(kEnd, kEventState);
  EXPECT_EQ(args_of("func_80042314"), std::vector<uint32_t>{kPlayer});
  EXPECT_EQ(peek8(kPlayer), 0x03u);
  EXPECT_EQ(peek8(0x800A395C), 1u);
  EXPECT_EQ(peek8(kEventState), 1u) << "the event ends a frame later";
  EXPECT_EQ(peek8(kEventState + 5), 2u);
  expect_calls({{"Obj_work_flag_change", {0x56, 10}},
                {"Sce_flag_on", {1320}},
                {"func_8001E3F0", {13}},
                {"func_8001D974"},
                {"func_8001D854", {32}},
                {"func_80017C30", {2}},
                {"func_8001EC0C"},
                {"func_8001F070"}});
  // The last step clears the event's active byte and leaves +5 at 2.
  expect_effect(kEventState, {{0, 1, 0}});
  call(kEnd, kEventState);
  EXPECT_EQ(import_order(order), order);
  EXPECT_EQ(args_of("Obj_work_flag_change", 0), std::vector<uint32_t>{0x56});
  EXPECT_EQ(args_of("Obj_work_flag_change", 1), std::vector<uint32_t>{10});
  EXPECT_TRUE(flag(1320));
  EXPECT_EQ(args_of("func_8001E3F0"), std::vector<uint32_t>{13});
  EXPECT_EQ(args_of("func_8001D854"), std::vector<uint32_t>{32});
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{2});
  EXPECT_EQ(peek8(kEventState), 0u);
}

// The close past its last step does nothing but, with +10 non-zero, the
// camera path and the timers.
TEST_F(St0eSceneTest, CloseAfterItsLastStepOnlyRunsTheCamera) {
  // With no fade running, an idle close can only be due to the step number, not to the wait.
  poke16(0x80098A72, 0);
  for (const uint8_t skip : {0, 1}) {
    SCOPED_TRACE(int(skip));
    std::vector<port_test::expected_call> calls;
    if (skip != 0) calls = {{"func_8001EC0C"}, {"func_8001F070"}};
    // The 168 bytes reach from +0 to the end of the script pointer at +164.
    expect_unchanged(
        kEventState, 168,
        [&] {
          poke8(kEventState + 4, 2);
          poke8(kEventState + 5, 7);
          poke8(kEventState + 10, skip);
        },
        calls, [&] { call(kEnd, kEventState); });
  }
}

// An empty slot skips the release but still moves on to step 1, so the close cannot stall on it.
TEST_F(St0eSceneTest, CloseWithAnEmptyActorSlotReleasesNothing) {
  poke32(kEventState + 36, 0);
  poke8(kEventState + 5, 0);
  scene_flags(0);
  expect_calls({});
  expect_effect(kEventState, {{5, 1, 1}});
  call(kEnd, kEventState);
  EXPECT_TRUE(calls_of("func_8003187C").empty());
  EXPECT_EQ(peek8(kEventState + 5), 1u);
  EXPECT_TRUE(calls_of("func_8001EC0C").empty()) << "no camera once +10 is 0";
}

TEST_F(St0eSceneTest, CueHoldsTheActorFromItsFirstFrameToFrame50) {
  // The timer must match exactly: 0 adds one to the hold (0 to 1, 2 to 3) and 50 turns it off,
  // while 1, 49 and 51 change nothing. The field sub_state_after is compared with the actor's +9,
  // the behaviour byte.
  const struct {
    int32_t timer;
    uint8_t hold_before, hold_after, sub_state_after;
  } cases[] = {
      {0, 0, 1, 5}, {0, 2, 3, 5}, {1, 1, 1, 9}, {49, 1, 1, 9}, {50, 1, 0, 9}, {51, 1, 1, 9},
  };
  for (const auto& c : cases) {
    // Values other than the 5 and 0 that the first frame writes, so both writes show and later
    // frames can be seen to leave +9 at 9.
    poke8(kActor + 9, 9);
    poke8(kActor + 10, 4);
    poke8(kActor + 13, c.hold_before);
    poke32(kEventState + 16, uint32_t(c.timer));
    // The first frame: behaviour 5 at sub-state 0, the hold counted up; frame
    // 50: the hold off.
    std::vector<field_value> f;
    if (c.timer == 0) f = {{9, 1, 5}, {10, 1, 0}};
    if (c.timer == 0 || c.timer == 50) f.push_back({13, 1, c.hold_after});
    expect_effect(kActor, 960, f);
    call(kCueHold, kEventState);
    EXPECT_EQ(peek8(kActor + 13), c.hold_after) << c.timer;
    EXPECT_EQ(peek8(kActor + 9), c.sub_state_after) << c.timer;
    if (c.timer == 0) {
      EXPECT_EQ(peek8(kActor + 10), 0u);
    }
  }
}

}  // namespace st0e_scene_test
