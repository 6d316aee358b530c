// The harbour's objects: the circling model by its placement bytes, the
// talking actor's modes, the pad-moved model, the box content number read
// signed, the floats' signed placement bytes, and cast cues.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0d/st0d_fixture.h"

namespace st0d_objects_test {

using st0d_fixture::kEventState;

constexpr uint32_t kOrbit = 0x801050E8;
constexpr uint32_t kTalkMain = 0x80107DDC;
constexpr uint32_t kPadInit = 0x80109944;
constexpr uint32_t kPadMain = 0x80109A38;
constexpr uint32_t kBoxHasContent = 0x8010A9CC;
constexpr uint32_t kFloatSetup = 0x8010964C;
constexpr uint32_t kCast1Cut0 = 0x80102210;
constexpr uint32_t kWork = 0x80180000;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kTalkTarget = kPlayer + 388;
constexpr uint32_t kStageChangeReq = 0x800C3558;
constexpr uint32_t kMojiMask = 0x80098A58;

class St0dObjectsTest : public st0d_fixture::St0dTest {
 protected:
  St0dObjectsTest() {
    declare_work(kWork, 960);  // the objects' work, a talking actor's talk block included
    record({"func_8002F9C4", "func_8002F9EC", "RotMatrixYXZ", "ScaleMatrix", "func_80051B68",
            "func_8002C8CC", "func_80032488", "func_800322A8", "MojiTaskExec2", "func_80039FAC",
            "func_80039E18", "func_80017C30", "func_80031824", "func_80048E6C", "func_8002FEA4"});
    answer_import("rsin", [](const port_test::import_call& c) { return c.args[0] == 2048 ? 0u : 0u; });
    answer_import("rcos", [](const port_test::import_call& c) {
      return c.args[0] == 2048 ? uint32_t(-4096) : 4096u;
    });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8003A13C", [](const port_test::import_call&) { return 0u; });
  }
  // A work as its pool hands it out over what the slot held (the pattern)
  // and its placement marks it alive; state 0.
  void placed(uint32_t w) {
    fill_pattern(w, 960);
    as_allocated(w, true);
    poke8(w, 1);
  }
};

TEST_F(St0dObjectsTest, TheOrbitModelStartsOnItsCircleAndStepsByItsPlacementBytes) {
  const struct {
    uint8_t radius, step, reverse;
    int16_t z, heading, step_word;
  } cases[] = {{5, 16, 0, 100 - 50, 1024, 16}, {5, 16, 1, 100 - 50, 3072, -16}, {0, 16, 0, 100, 1024, 16}};
  for (const auto& c : cases) {
    placed(kWork);
    poke16(kWork + 20, 10);
    poke16(kWork + 22, 20);
    poke16(kWork + 24, 100);
    poke8(kWork + 13, c.radius);
    poke8(kWork + 14, c.step);
    poke8(kWork + 15, c.reverse);
    // The set-up's point at angle 2048, the model bound without subtype,
    // then the tail's turn and scale (the scale vector is a local).
    expect_calls({{"rsin", {2048u}},
                  {"rcos", {2048u}},
                  {"func_8002F9C4", {kWork, 0u}},
                  {"RotMatrixYXZ", {kWork + 84, kWork + 140}},
                  {"ScaleMatrix", {kWork + 140, port_test::any_word}}});
    // Centre (10, 20, 100) at +204; radius byte x 10; the point radius
    // units along -z (rcos 2048 = -4096); shown, grey, state 1; the copy of
    // +20..+27 at +172 takes what the slot held at +26.
    const uint32_t z = uint32_t(c.z) & 0xFFFF;
    expect_effect(kWork, {{0, 1, 7}, {8, 1, 1}, {20, 2, 10}, {22, 2, 20}, {24, 2, z},
                          {28, 4, 10u << 16}, {32, 4, 20u << 16}, {36, 4, z << 16},
                          {84, 2, 0}, {86, 2, uint32_t(c.heading)}, {88, 2, 0},
                          {172, 2, 10}, {174, 2, 20}, {176, 2, z}, {178, 2, pattern_word_at(26) & 0xFFFF},
                          {180, 4, 0x808080}, {204, 2, 10}, {206, 2, 20}, {208, 2, 100},
                          {210, 2, uint32_t(uint16_t(c.step_word))}, {212, 2, 2048},
                          {216, 4, c.radius * 10u}});
    call(kOrbit, kWork);
    EXPECT_EQ(int16_t(peek16(kWork + 24)), c.z) << int(c.radius);
    EXPECT_EQ(int16_t(peek16(kWork + 86)), c.heading);
    EXPECT_EQ(int16_t(peek16(kWork + 210)), c.step_word);
    EXPECT_EQ(peek16(kWork + 212), 2048u);
    EXPECT_EQ(peek8(kWork) & 6, 6);
    EXPECT_EQ(peek32(kWork + 180), 0x808080u);
    EXPECT_EQ(peek32(kWork + 36), uint32_t(c.z) << 16);
  }
}

class St0dTalkTest : public St0dObjectsTest {
 protected:
  St0dTalkTest() {
    // A talk holds and frees the player (its state and flag bytes), clears
    // the player's talk target and may ask for a stage change.
    also_writes(kPlayer, 1);
    also_writes(kPlayer + 189, 1);
    also_writes(kTalkTarget, 4);
    also_writes(kStageChangeReq, 26);
  }
  // A talking actor past its set-up and a first frame, with its talk block:
  // shown, at (300, -40, 500) in both forms facing 0, sub-state 0,
  // animation 0 started.
  void actor(uint8_t mode, int32_t message, int32_t set_flag, int32_t need_flag, uint32_t exit) {
    placed(kWork);
    poke8(kWork, 3);
    put_svector(kWork + 20, 300, -40, 500);
    put_words(kWork + 28, {300u << 16, uint32_t(-40) << 16, 500u << 16});
    poke16(kWork + 86, 0);
    poke8(kWork + 172, 0);
    poke8(kWork + 173, 0);
    poke8(kWork + 8, 1);
    poke8(kWork + 14, mode);
    put_words(kWork + 840, {uint32_t(message), uint32_t(set_flag), uint32_t(need_flag), 1, exit});
    poke32(kTalkTarget, kWork);
    poke32(kMojiMask, 0);
    poke16(0x80098A72, 0);
    poke32(0x800A396C, 0x1234);  // the talk camera's word
  }
  // One frame of the talk: the behaviour's calls, then the draw-list entry,
  // the shown actor's shadow and the animation's tick (or the start of
  // animation 8); the frame's copies of the place, the angles and the
  // animation byte, and the behaviour's fields.
  void frame(std::vector<port_test::expected_call> calls, bool starts,
             std::vector<field_value> fields) {
    calls.push_back({"func_80051B68", {kWork, 1u, 0xFFFFFFFFu, 0u}});
    calls.push_back({"func_8002C8CC", {kWork, 48u, 512u, 0u}});
    if (starts)
      calls.push_back({"func_800322A8", {kWork, 8u, 0u}});
    else
      calls.push_back({"func_80032488", {kWork}});
    expect_calls(calls);
    expect_effect(kWork, merged({start_copies(bytes(kWork, 960)), {{173, 1, peek8(kWork + 172)}}, fields}));
    call(kTalkMain, kWork);
    ++frames_run;
  }
  int frames_run = 0;
  // Addressed: the talk target answered, the player's drawn bit cleared and
  // its action byte's hold bit set; at the talk's end both given back.
  void expect_player_taken() {
    expect_effect(kTalkTarget, 4, {{0, 4, 0}});
    expect_effect(kPlayer, 1, {{0, 1, peek8(kPlayer) & ~2u}});
    expect_effect(kPlayer + 189, 1, {{0, 1, peek8(kPlayer + 189) | 0x80u}});
  }
  void expect_player_given_back() {
    expect_effect(kPlayer, 1, {{0, 1, peek8(kPlayer) | 2u}});
    expect_effect(kPlayer + 189, 1, {{0, 1, peek8(kPlayer + 189) & ~0x80u}});
  }
  // The talk's first two frames: addressed, it turns to the player under
  // the talk camera; then (no turn left, no camera transition) message 40
  // opens with the talking animation 8.
  void talk_opens() {
    expect_player_taken();
    frame({{"func_80031BEC", {kWork + 20, 0x800B51C4, 0u, 2048u}},
           {"func_80031198", {0x800B51C4, kWork + 20}},
           {"func_80039FAC", {port_test::any_word, 256u, 2048u, 0x1234u}}},
          false, {{9, 1, 1}, {100, 2, 0}});
    frame({{"func_80031BEC", {kWork + 20, 0x800B51C4, 0u, 0u}},
           {"func_8003A13C"},
           {"MojiTaskExec2", {0u, 40u}}},
          true, {{9, 1, 2}, {172, 1, 8}});
  }
};

TEST_F(St0dTalkTest, ModesDecideFadeFlagAndExit) {
  constexpr int32_t kNone = 0x7FFFFFFF;
  const struct {
    uint8_t mode;
    bool need_set;
    size_t fades;
    bool flag_set, released, again;
    int frames;  // up to the talk's end
  } cases[] = {{0, false, 0, true, true, false, 5},
               {1, false, 1, true, true, false, 6},
               {2, true, 1, true, true, false, 6},
               {2, false, 0, false, false, true, 5}};
  for (const auto& c : cases) {
    import_calls.clear();
    set_flag(1500, false);
    set_flag(1501, c.need_set);
    actor(c.mode, 40, 1500, c.mode == 2 ? 1501 : kNone, 0x80181000);
    put_halves(0x80181000, {100, -1, 200, 1024});
    poke8(0x80181008, 2);
    poke8(0x80181009, 0x0B);
    poke8(0x8018100A, 2);
    frames_run = 0;
    talk_opens();
    // Behaviour 2 by the mode: a fade (mode 1, or mode 2 with its flag)
    // waits for its end in behaviour 3 before the camera goes back.
    const bool fades = c.fades != 0;
    std::vector<port_test::expected_call> mode;
    if (c.mode == 2) mode.push_back({"Sce_flag_test", {1501u}});
    if (fades) {
      mode.push_back({"func_80017C30", {10u}});
      frame(mode, false, {{9, 1, 3}, {173, 1, 8}});
      frame({{"func_80039E18"}}, false, {{9, 1, 4}});
    } else {
      mode.push_back({"func_80039E18"});
      std::vector<field_value> f = {{9, 1, 4}, {173, 1, 8}};
      if (c.again) f.push_back({852, 4, 0});  // the exit disarmed
      frame(mode, false, f);
    }
    expect_player_given_back();
    frame({{"func_8003A13C"}}, false, {{9, 1, 5}});
    // Behaviour 5: the flag (mode 2 only with its flag set), then the stage
    // change and the release, or the exit re-armed for the next talk.
    std::vector<port_test::expected_call> last;
    if (c.mode == 2) last.push_back({"Sce_flag_test", {1501u}});
    if (c.flag_set) last.push_back({"Sce_flag_on", {1500u}});
    if (c.released) {
      last.push_back({"func_80031824", {kWork}});
      // The exit record's change: request 2 to stage 0x0B room 2 at (100,
      // -1, 200) facing 1024, fades 2 and 255.
      expect_effect(kStageChangeReq, 26, {{8, 2, 100}, {10, 2, 0xFFFF}, {12, 2, 200}, {18, 2, 1024},
                                          {20, 1, 2}, {21, 1, 0}, {22, 1, 0x0B}, {23, 1, 2},
                                          {24, 1, 2}, {25, 1, 255}});
    }
    frame(last, false, c.again ? std::vector<field_value>{{9, 1, 0}, {852, 4, 1}}
                                : std::vector<field_value>{});
    EXPECT_EQ(frames_run, c.frames) << int(c.mode);
    EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{40}) << int(c.mode);
    EXPECT_EQ(calls_of("func_80017C30").size(), c.fades) << int(c.mode);
    EXPECT_EQ(flag(1500), c.flag_set) << int(c.mode);
    EXPECT_EQ(calls_of("func_80031824").size(), c.released ? 1u : 0u) << int(c.mode);
    if (c.released) {
      EXPECT_EQ(bytes(0x800C356C, 4), (std::vector<uint8_t>{2, 0, 0x0B, 2}));
      EXPECT_EQ(int16_t(peek16(0x800C3564)), 200);
    }
    if (c.again) {
      EXPECT_EQ(peek8(kWork + 9), 0u);
      EXPECT_EQ(peek32(kWork + 852), 1u) << "the exit re-armed";
    }
  }
}

TEST_F(St0dTalkTest, NoMessageOpensNoWindowAndAnotherTargetLeavesItIdle) {
  actor(0, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF);
  poke32(kTalkTarget, kWork + 4);
  for (int i = 0; i < 2; ++i) frame({}, false, {});
  EXPECT_EQ(peek8(kWork + 9), 0u);
  poke32(kTalkTarget, kWork);
  poke32(kMojiMask, 0x08000000);  // a window open elsewhere does not hold it
  expect_player_taken();
  frame({{"func_80031BEC", {kWork + 20, 0x800B51C4, 0u, 2048u}},
         {"func_80031198", {0x800B51C4, kWork + 20}},
         {"func_80039FAC", {port_test::any_word, 256u, 2048u, 0x1234u}}},
        false, {{9, 1, 1}, {100, 2, 0}});
  frame({{"func_80031BEC", {kWork + 20, 0x800B51C4, 0u, 0u}}, {"func_8003A13C"}}, false,
        {{9, 1, 2}});
  frame({{"func_80039E18"}}, false, {{9, 1, 4}});
  EXPECT_TRUE(calls_of("MojiTaskExec2").empty());
  EXPECT_EQ(peek8(kWork + 9), 4u);
}

TEST_F(St0dObjectsTest, ThePadModelMovesByHeldButtonsAndCyclesItsAnimations) {
  placed(kWork);
  // Bound without subtype, set on the ground (0 here), animation 0.
  expect_calls({{"func_8002F9C4", {kWork, 0u}},
                {"func_80048E6C", {kWork}},
                {"func_800322A8", {kWork, 0u, 0u}}});
  // Shown, at (-1200, 0, -237) facing 3072, the 16.16 position and its
  // copy, the scales and colour, state 1.
  expect_effect(kWork, {{0, 1, 3}, {8, 1, 1}, {20, 2, uint32_t(-1200) & 0xFFFF}, {22, 2, 0},
                        {24, 2, uint32_t(-237) & 0xFFFF}, {28, 4, uint32_t(-1200) << 16},
                        {32, 4, 0}, {36, 4, uint32_t(-237) << 16}, {52, 4, uint32_t(-1200) << 16},
                        {56, 4, 0}, {60, 4, uint32_t(-237) << 16}, {68, 4, 0}, {72, 4, 0},
                        {84, 2, 0}, {86, 2, 3072}, {88, 4, 0}, {100, 4, 0}, {112, 4, 0},
                        {116, 4, 0}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512},
                        {350, 2, 0x4210}, {848, 4, 0}, {864, 1, 0}});
  call(kPadInit, kWork);
  EXPECT_EQ(int16_t(peek16(kWork + 20)), -1200);
  EXPECT_EQ(int16_t(peek16(kWork + 24)), -237);
  EXPECT_EQ(int16_t(peek16(kWork + 86)), 3072);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  // Opposite buttons cancel; x and up.
  poke16(0x800C0C2A, 0);
  poke16(0x800C0C26, 0x10 | 0x40 | 0x400);
  expect_calls({{"func_80032488", {kWork}}});
  expect_effect(kWork, {{20, 2, uint32_t(-1200) & 0xFFFF}, {22, 2, uint32_t(-10) & 0xFFFF},
                        {28, 4, uint32_t(-1200) << 16}, {32, 4, uint32_t(-10) << 16},
                        {36, 4, uint32_t(-237) << 16}});
  call(kPadMain, kWork);
  EXPECT_EQ(int16_t(peek16(kWork + 20)), -1200);
  EXPECT_EQ(int16_t(peek16(kWork + 22)), -10);
  EXPECT_EQ(peek32(kWork + 32), uint32_t(-10) << 16);
  // A press of 0x2000 cycles 0, 1, 2, 3, 0 and moves nothing.
  poke16(0x800C0C2A, 0x2000);
  std::vector<uint32_t> seen;
  for (uint32_t i = 0; i < 4; ++i) {
    expect_calls({{"func_800322A8", {kWork, (i + 1) & 3, 0u}}});
    expect_effect(kWork, {{864, 1, (i + 1) & 3}});
    call(kPadMain, kWork);
    seen.push_back(peek8(kWork + 864));
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 3, 0}));
  EXPECT_EQ(int16_t(peek16(kWork + 22)), -10);
}

TEST_F(St0dObjectsTest, ABoxContentNumberIsReadSigned) {
  // A closed box's work as its placement leaves it over the pattern:
  // content id -112, content kind 0 and item 5, no gating flag.
  fill_pattern(kWork, 80);
  poke8(kWork + 12, 0x90);
  poke8(kWork + 13, 0);
  poke8(kWork + 14, 5);
  poke32(kWork + 68, 0);
  set_flag(912, false);
  expect_calls({{"Sce_flag_test", {912u}}});
  EXPECT_EQ(call(kBoxHasContent, kWork), 1u);
  set_flag(912);
  expect_calls({{"Sce_flag_test", {912u}}});
  EXPECT_EQ(call(kBoxHasContent, kWork), 0u) << "flag 1024 - 112";
}

TEST_F(St0dObjectsTest, FloatsReadTheirPlacementBytesSigned) {
  placed(kWork);
  put_words(kWork + 12, {0xF005FAF6});  // +12 -10, +13 -6, +14 5, +15 -16
  poke16(kWork + 22, uint16_t(-50));
  // The block lies at +840 of the work: speed, amplitude, period, turn,
  // phase and base height.
  expect_calls({{"func_8002F9EC", {kWork, 0u}}});
  expect_effect(kWork, {{0, 1, 3}, {120, 4, 0}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210},
                        {840, 2, uint32_t(-100)}, {842, 2, uint32_t(-60)}, {844, 2, 50},
                        {846, 2, uint32_t(-16)}, {848, 2, 0}, {850, 2, uint32_t(-50)}});
  call(kFloatSetup, kWork, kWork + 840);
  std::vector<int16_t> block;
  for (uint32_t i = 0; i < 6; ++i) block.push_back(int16_t(peek16(kWork + 840 + 2 * i)));
  EXPECT_EQ(block, (std::vector<int16_t>{-100, -60, 50, -16, 0, -50}));
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
}

TEST_F(St0dObjectsTest, Actor1WaitsForDirectorAToPlayThenFollowsItsCues) {
  fill_pattern(kWork, 1444);
  as_allocated(kWork, true);
  poke8(kWork, 1);
  poke8(kWork + 8, 1);
  poke16(kEventState + 4, 0x0001);  // state 1, step 0: director B's play
  // The channel block, whose +2 the next animation's start takes.
  also_writes(kWork + 1248, 18);
  expect_calls({});
  expect_effect(kWork, {{173, 1, 255}});  // animation 16 held at record 0
  call(kCast1Cut0, kWork, kEventState, kWork + 1248);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 173), 255u);
  poke16(kEventState + 4, 257);
  expect_calls({});
  expect_effect(kWork, {{9, 1, 1}, {173, 1, 255}});
  call(kCast1Cut0, kWork, kEventState, kWork + 1248);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  poke8(kEventState + 9, 1);
  poke32(kEventState + 16, 1);
  // Up by 36; at sub-cut 1, clock 1 animation 17.
  expect_calls({{"func_8002FEA4", {kWork, 0u, uint32_t(-36), 0u}}});
  expect_effect(kWork, {{9, 1, 2}, {172, 1, 17}});
  expect_effect(kWork + 1248, 18, {{2, 2, 0}});  // animation 17 from record 0
  call(kCast1Cut0, kWork, kEventState, kWork + 1248);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(peek8(kWork + 172), 17u);
  EXPECT_EQ(args_of("func_8002FEA4", 2), (std::vector<uint32_t>{uint32_t(-36)}));
}

}  // namespace st0d_objects_test
