// Stage 03's scripted talkers: their set-up, frame and footsteps, and each
// one's sequence step by step.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st03_talkers_test {

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kTalker1 = 0x8010AEEC, kTalker2 = 0x8010B370, kTalker3 = 0x8010CC94;
constexpr uint32_t kTalkTarget = 0x800B5334, kRoomStep = 0x800989FC;
constexpr uint32_t kWindowByte = 0x80098A5B, kSubCut = 0x800C4C51;

class St03TalkersTest : public port_test::StageLibraryTest {
 protected:
  St03TalkersTest() : StageLibraryTest({&q5_st03::kModule}) {
    // The talkers take the player's talk target and mark the room
    // routines' step word.
    also_writes(0x800B5334, 4);
    also_writes(port_test::kStageRoomStep, 4);
    load(&q5_st03::kModule);
    for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002C8CC",
                              "func_80051B68", "func_8002FEA4", "Sound_call2", "MojiTaskExec2",
                              "func_8001F158", "func_80031824", "func_80048E6C"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031BEC", [this](const port_test::import_call& c) {
      turned_to = words(c.args[1], 2);
      return turn;
    });
    answer_import("func_80031D5C", [this](const port_test::import_call&) { return turn; });
    spawned();
    poke32(kTalkTarget, 0);
    poke8(kWindowByte, 0);
    set_flag(26, false);
  }
  // The talker over what its slot held (the pattern), as the allocator and
  // its spawn record leave it: alive, step 0, at (-1500, -260, 2300) in
  // both forms, heading 0x300.
  void spawned() {
    fill_pattern(kWork, 960);
    as_allocated(kWork, true);
    poke8(kWork, 1);
    poke8(kWork + 1, 0x20);
    put_svector(kWork + 20, -1500, -260, 2300);
    put_words(kWork + 28, {uint32_t(-1500) << 16, uint32_t(-260) << 16, 2300u << 16});
    put_halves(kWork + 84, {0, 0x300, 0});
  }
  uint32_t step() { return peek8(kWork + 8); }
  std::vector<uint32_t> messages() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("MojiTaskExec2")) out.push_back(c.args[1]);
    return out;
  }
  // One frame of a talker's sequence: the step it starts in and what it
  // finds (window 0 open or closed, the event's sub-cut, the counter +10,
  // the footstep bytes +164 and +166, flag 26, the turn answered), the
  // calls it makes, the step it leaves and the other fields it writes.
  struct frame_case {
    const char* what;
    uint8_t step;
    bool window_open = false;
    uint8_t sub_cut = 0;
    uint8_t count = 9;
    uint32_t turn = 0;
    uint8_t frame_key = 0, footstep = 0;
    bool gone = false;
    std::vector<port_test::expected_call> calls = {};
    uint8_t next = 0;
    std::vector<field_value> writes = {};
  };
  // Runs each frame from the step routine's own entry over a pattern-filled
  // work (heading 4000, turn speed 96) on both patterns.
  void run_frames(uint32_t entry, const std::vector<frame_case>& cases) {
    for (const frame_case& c : cases) {
      SCOPED_TRACE(c.what);
      on_both_patterns([&] {
        fill_pattern(kWork, 960);
        poke8(kWork, 0x41);
        poke8(kWork + 8, c.step);
        poke8(kWork + 10, c.count);
        poke16(kWork + 86, 4000);
        poke16(kWork + 100, 96);
        poke8(kWork + 164, c.frame_key);
        poke8(kWork + 166, c.footstep);
        poke8(kWindowByte, c.window_open ? 0x08 : 0xF7);
        poke8(kSubCut, c.sub_cut);
        poke32(kTalkTarget, 0);
        set_flag(26, c.gone);
        turn = c.turn;
        const std::vector<uint8_t> before = bytes(kWork, 960);
        expect_calls(c.calls);
        call(entry, kWork);
        std::vector<field_value> writes = c.writes;
        writes.push_back({8, 1, c.next});
        EXPECT_TRUE(writes_only(kWork, before, writes));
      });
    }
  }
  // The calls every frame of a talker ends with: its solid body (and for
  // talker 1 the test of flag 26 before it).
  static std::vector<port_test::expected_call> then_body(std::vector<port_test::expected_call> calls,
                                                         bool flag26_test = false) {
    if (flag26_test) calls.push_back({"Sce_flag_test", {26}});
    calls.push_back({"func_80051B68", {kWork, 1, 0xFFFFFFFFu, 0}});
    return calls;
  }
  uint32_t turn = 0;
  std::vector<uint32_t> turned_to;
};

constexpr uint32_t kStep1 = 0x8010AFC0, kStep2 = 0x8010B444, kStep3 = 0x8010CD68;

// Each talker's set-up with its own turn speed and scale: drawn, bound by
// its subtype, grounded at the height under it (here -300), animation 0;
// talker 1 also takes its data word and clears its pause. Nothing else of
// the work changes.
TEST_F(St03TalkersTest, EachTalkerSetUpTakesItsOwnSpeedAndScale) {
  struct init_case {
    uint32_t entry;
    uint16_t speed, scale;
    bool first;
  };
  const init_case cases[] = {{0x8010B2CC, 128, 512, true},
                             {0x8010B63C, 128, 512, false},
                             {0x8010D020, 64, 538, false}};
  answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-300); });
  for (const init_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    for (uint32_t i = 0; i < 960; ++i) poke8(kWork + i, uint8_t(0x25 + 11 * i));
    poke8(kWork, 0x41);
    std::vector<uint8_t> expect = bytes(kWork, 960);
    import_calls.clear();
    expect_calls({{"func_8002F9C4", {kWork, kWork + 3}},
                  {"func_80048E6C", {kWork}},
                  {"func_800322A8", {kWork, 0, 0}}});
    std::vector<field_value> fields = {{0, 1, 0x43},
                                       {9, 1, 0},
                                       {22, 2, uint16_t(-300)},
                                       {32, 4, uint32_t(-300) << 16},
                                       {100, 2, c.speed},
                                       {110, 2, 0},
                                       {120, 4, 0},
                                       {176, 4, 0},
                                       {344, 2, c.scale},
                                       {346, 2, c.scale},
                                       {348, 2, c.scale},
                                       {350, 2, 0x4210}};
    if (c.first) {
      fields.push_back({10, 1, 0});
      fields.push_back({16, 4, 0x801170AC});
    }
    expect_effect(kWork, fields);
    call(c.entry, kWork);
    auto put = [&](uint32_t off, uint32_t v, uint32_t n) {
      for (uint32_t k = 0; k < n; ++k) expect[off + k] = uint8_t(v >> (8 * k));
    };
    put(100, c.speed, 2);
    put(0, 0x43, 1);
    put(120, 0, 4);
    for (uint32_t off : {344u, 346u, 348u}) put(off, c.scale, 2);
    put(350, 0x4210, 2);
    put(176, 0, 4);
    put(110, 0, 2);
    put(22, uint16_t(-300), 2);
    put(32, uint32_t(-300) << 16, 4);
    put(9, 0, 1);
    if (c.first) {
      put(16, 0x801170AC, 4);
      put(10, 0, 1);
    }
    EXPECT_EQ(bytes(kWork, 960), expect);
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kWork + 3);
    ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 0u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 0u);
  }
}

// Talker 3's footstep: sound 268 at its position on frames 7 and 23 only.
TEST_F(St03TalkersTest, Talker3StepsOnFrames7And23) {
  for (const auto& [frame, sounds] : {std::pair<uint8_t, bool>{7, true}, {23, true}, {8, false},
                                      {0, false}, {22, false}}) {
    SCOPED_TRACE(int(frame));
    import_calls.clear();
    poke8(kWork + 164, frame);
    expect_calls(sounds ? std::vector<port_test::expected_call>{{"Sound_call2", {268, kWork + 20}}}
                        : std::vector<port_test::expected_call>{});
    expect_effect(kWork, {});
    call(0x8010D0B4, kWork);
    const auto calls = calls_of("Sound_call2");
    ASSERT_EQ(calls.size(), sounds ? 1u : 0u);
    if (sounds) {
      EXPECT_EQ(calls[0].args[0], 268u);
      EXPECT_EQ(calls[0].args[1], kWork + 20);
    }
  }
}

// Talker 1 answers only in step 1, pauses five frames, then turns.
TEST_F(St03TalkersTest, Talker1PausesThenTurns) {
  // A run of frames through the class routine: each step's calls and
  // writes are stated one by one in Talker1SpeaksItsMessagesThenWalksOff, the
  // frame's own in ATalkersFrameKeepsItsPlaceShadowsAndAnimates.
  calls_not_stated(
      "the steps are stated by Talker1SpeaksItsMessagesThenWalksOff, the frame by "
      "ATalkersFrameKeepsItsPlaceShadowsAndAnimates");
  effects_not_stated(
      "the steps are stated by Talker1SpeaksItsMessagesThenWalksOff, the frame by "
      "ATalkersFrameKeepsItsPlaceShadowsAndAnimates");
  // The class routine, and the talker's own step at its entry.
  for (uint32_t entry : {kTalker1, 0x8010AFC0u}) {
    SCOPED_TRACE(entry);
    spawned();
    poke32(kTalkTarget, 0);
    poke8(kRoomStep, 0);
    import_calls.clear();
    call(entry, kWork);
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(peek32(kWork + 16), 0x801170ACu);
    poke32(kTalkTarget, kWork);
    call(entry, kWork);
    EXPECT_EQ(step(), 2u);
    EXPECT_EQ(peek32(kTalkTarget), 0u);
    EXPECT_EQ(peek8(kRoomStep), 4u);
    for (int f = 0; f < 5; ++f) call(entry, kWork);
    EXPECT_TRUE(calls_of("func_80031BEC").empty()) << "the pause";
    turn = 0;
    call(entry, kWork);
    EXPECT_EQ(step(), 3u);
    poke32(kTalkTarget, kWork);
    call(entry, kWork);
    EXPECT_EQ(messages(), std::vector<uint32_t>{13});
    EXPECT_EQ(peek32(kTalkTarget), kWork) << "not answered while speaking";
  }
}

// Talker 2's turns are single full turns summed in 16 bits.
TEST_F(St03TalkersTest, Talker2TurnsWithoutWrap) {
  // A run of frames through the class routine: each step's calls and
  // writes are stated one by one in Talker2FollowsTheSubCuts, the
  // frame's own in ATalkersFrameKeepsItsPlaceShadowsAndAnimates.
  calls_not_stated(
      "the steps are stated by Talker2FollowsTheSubCuts, the frame by "
      "ATalkersFrameKeepsItsPlaceShadowsAndAnimates");
  effects_not_stated(
      "the steps are stated by Talker2FollowsTheSubCuts, the frame by "
      "ATalkersFrameKeepsItsPlaceShadowsAndAnimates");
  // The class routine, and the talker's own step at its entry.
  const uint32_t sub_cut = peek8(kSubCut), event = peek8(0x800C4C48);
  for (uint32_t entry : {kTalker2, 0x8010B444u}) {
    SCOPED_TRACE(entry);
    spawned();
    poke8(kSubCut, sub_cut);
    poke8(0x800C4C48, event);
    import_calls.clear();
    poke32(0x800C4C6C, 0x800A0000);
    poke16(kWork + 86, 4000);
    turn = 200;
    call(entry, kWork);
    EXPECT_EQ(peek16(kWork + 86), 4200u);
    poke8(kSubCut, 3);
    call(entry, kWork);
    EXPECT_EQ(messages(), std::vector<uint32_t>{181});
    call(entry, kWork);
    poke8(kSubCut, 5);
    call(entry, kWork);
    EXPECT_EQ(peek16(kWork + 86), 4400u);
    poke8(0x800C4C48, 0);
    poke8(kWork + 8, 8);
    poke8(kWork + 4, 3);
    call(entry, kWork);
    EXPECT_EQ(peek8(kWork + 12), 92u);
    EXPECT_EQ(peek8(kWork + 4), 0u);
    EXPECT_EQ(step(), 0u);
  }
}

// Talker 3's walk-off lasts 60 frames from the end of message 182, turning
// as it walks.
TEST_F(St03TalkersTest, Talker3WalkOffIncludesTheTurn) {
  // A run of frames through the class routine: each step's calls and
  // writes are stated one by one in Talker3WalksInSpeaksAndLeaves, the
  // frame's own in ATalkersFrameKeepsItsPlaceShadowsAndAnimates.
  calls_not_stated(
      "the steps are stated by Talker3WalksInSpeaksAndLeaves, the frame by "
      "ATalkersFrameKeepsItsPlaceShadowsAndAnimates");
  effects_not_stated(
      "the steps are stated by Talker3WalksInSpeaksAndLeaves, the frame by "
      "ATalkersFrameKeepsItsPlaceShadowsAndAnimates");
  // The class routine, and the talker's own step at its entry.
  for (uint32_t entry : {kTalker3, 0x8010CD68u}) {
    SCOPED_TRACE(entry);
    import_calls.clear();
    poke8(kWork + 10, 0);
    poke8(kWork + 8, 7);
    turn = 0;
    call(entry, kWork);
    EXPECT_EQ(step(), 8u);
    turn = 16;
    int frames = 0;
    while (step() < 10 && frames < 100) {
      if (frames == 5) turn = 0;
      call(entry, kWork);
      ++frames;
    }
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(calls_of("func_8002FEA4").size(), 60u);
    call(entry, kWork);
    EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWork});
  }
}

// Talker 1 from its talk on: the pause, the turn to the player, messages 13
// to 17 with the gesture on 13, 15 and 17 and the script steps after 13, 16
// and 17, the turn toward (5687, -1, 20026), the walk with its footstep; flag
// 26 stops the walk and frees the work in any step.
TEST_F(St03TalkersTest, Talker1SpeaksItsMessagesThenWalksOff) {
  const auto body = [](std::vector<port_test::expected_call> calls) {
    return then_body(std::move(calls), true);
  };
  const port_test::expected_call flag26{"Sce_flag_test", {26}};
  const port_test::expected_call gesture{"func_800322A8", {kWork, 8, 0}};
  const port_test::expected_call script_step{"func_8001F158"};
  const auto says = [](uint32_t n) { return port_test::expected_call{"MojiTaskExec2", {0, n}}; };
  const port_test::expected_call walk{"func_8002FEA4", {kWork, 80, 0, 0}};
  run_frames(kStep1, {
      {.what = "step 1, nobody talks", .step = 1, .calls = body({}), .next = 1},
      {.what = "step 2 pauses", .step = 2, .count = 5, .calls = body({}), .next = 2,
       .writes = {{10, 1, 4}}},
      {.what = "step 2 turns, wrapped", .step = 2, .count = 0, .turn = 200,
       .calls = body({{"func_80031BEC", {kWork + 20, 0x800B51C4, 4000, 96}}}), .next = 2,
       .writes = {{86, 2, 104}}},
      {.what = "step 2 faces the player", .step = 2, .count = 0,
       .calls = body({{"func_80031BEC", {kWork + 20, 0x800B51C4, 4000, 96}}}), .next = 3},
      {.what = "step 3: message 13", .step = 3, .calls = body({gesture, says(13)}), .next = 4,
       .writes = {{9, 1, 0}}},
      {.what = "step 4 waits", .step = 4, .window_open = true, .calls = body({}), .next = 4},
      {.what = "step 4 steps the script", .step = 4, .calls = body({script_step}), .next = 5},
      {.what = "step 5: message 14", .step = 5, .calls = body({says(14)}), .next = 6},
      {.what = "step 6 waits", .step = 6, .window_open = true, .calls = body({}), .next = 6},
      {.what = "step 6", .step = 6, .calls = body({}), .next = 7},
      {.what = "step 7: message 15", .step = 7, .calls = body({gesture, says(15)}), .next = 8,
       .writes = {{9, 1, 0}}},
      {.what = "step 8 waits", .step = 8, .window_open = true, .calls = body({}), .next = 8},
      {.what = "step 8", .step = 8, .calls = body({}), .next = 9},
      {.what = "step 9: message 16", .step = 9, .calls = body({says(16)}), .next = 10},
      {.what = "step 10 waits", .step = 10, .window_open = true, .calls = body({}), .next = 10},
      {.what = "step 10 steps the script", .step = 10, .calls = body({script_step}), .next = 11},
      {.what = "step 11: message 17", .step = 11, .calls = body({gesture, says(17)}), .next = 12,
       .writes = {{9, 1, 0}}},
      {.what = "step 12 waits", .step = 12, .window_open = true, .calls = body({}), .next = 12},
      {.what = "step 12 steps the script", .step = 12, .calls = body({script_step}), .next = 13},
      {.what = "step 13 turns toward the point", .step = 13, .turn = uint32_t(-96),
       .calls = body({{"func_80031BEC", {kWork + 20, port_test::any_word, 4000, 96}}}), .next = 13,
       .writes = {{86, 2, 3904}}},
      {.what = "step 13 faces the point", .step = 13,
       .calls = body({{"func_80031BEC", {kWork + 20, port_test::any_word, 4000, 96}},
                      {"func_800322A8", {kWork, 1, 0}}}),
       .next = 14, .writes = {{9, 1, 0}}},
      {.what = "step 14 walks on a footstep", .step = 14, .footstep = 3,
       .calls = body({flag26, walk, {"Sound_call2", {273, kWork + 20}}}), .next = 14},
      {.what = "step 14 walks between footsteps", .step = 14, .calls = body({flag26, walk}),
       .next = 14},
      {.what = "step 14 with flag 26", .step = 14, .footstep = 3, .gone = true,
       .calls = {flag26, flag26, {"func_80031824", {kWork}},
                 {"func_80051B68", {kWork, 1, 0xFFFFFFFFu, 0}}},
       .next = 14},
      {.what = "step 5 with flag 26", .step = 5, .gone = true,
       .calls = {says(14), flag26, {"func_80031824", {kWork}},
                 {"func_80051B68", {kWork, 1, 0xFFFFFFFFu, 0}}},
       .next = 6},
      {.what = "step 15 does nothing", .step = 15, .calls = body({}), .next = 15},
  });
  // The point of step 13: x 5687, y -1, z 20026.
  EXPECT_EQ(turned_to, (std::vector<uint32_t>{0xFFFF1637u, 0x00004E3Au}));
}

// Talker 2 on the event's sub-cuts: message 181 at sub-cut 3, the turn to
// the player at 5 (a 16-bit sum), 183, 185 at sub-cut 7, each window closed
// by a script step; when the event is over it re-arms as routine 0.
TEST_F(St03TalkersTest, Talker2FollowsTheSubCuts) {
  const port_test::expected_call gesture{"func_800322A8", {kWork, 8, 0}};
  const port_test::expected_call script_step{"func_8001F158"};
  const auto says = [](uint32_t n) { return port_test::expected_call{"MojiTaskExec2", {0, n}}; };
  run_frames(kStep2, {
      {.what = "step 1 before sub-cut 3", .step = 1, .sub_cut = 2, .calls = then_body({}),
       .next = 1},
      {.what = "step 1 at sub-cut 3", .step = 1, .sub_cut = 3,
       .calls = then_body({gesture, says(181)}), .next = 2, .writes = {{9, 1, 0}}},
      {.what = "step 2 waits", .step = 2, .window_open = true, .calls = then_body({}), .next = 2},
      {.what = "step 2", .step = 2, .calls = then_body({script_step}), .next = 3},
      {.what = "step 3 before sub-cut 5", .step = 3, .sub_cut = 4, .calls = then_body({}),
       .next = 3},
      {.what = "step 3 faces the player", .step = 3, .sub_cut = 5, .turn = 200,
       .calls = then_body({{"func_80031BEC", {kWork + 20, 0x800B51C4, 4000, 2048}}}), .next = 4,
       .writes = {{86, 2, 4200}}},
      {.what = "step 4: message 183", .step = 4, .calls = then_body({gesture, says(183)}),
       .next = 5, .writes = {{9, 1, 0}}},
      {.what = "step 5 waits", .step = 5, .window_open = true, .calls = then_body({}), .next = 5},
      {.what = "step 5", .step = 5, .calls = then_body({script_step}), .next = 6},
      {.what = "step 6 before sub-cut 7", .step = 6, .sub_cut = 6, .calls = then_body({}),
       .next = 6},
      {.what = "step 6 at sub-cut 7", .step = 6, .sub_cut = 7,
       .calls = then_body({gesture, says(185)}), .next = 7, .writes = {{9, 1, 0}}},
      {.what = "step 7 waits", .step = 7, .window_open = true, .calls = then_body({}), .next = 7},
      {.what = "step 7", .step = 7, .calls = then_body({script_step}), .next = 8},
      {.what = "step 9 does nothing", .step = 9, .calls = then_body({}), .next = 9},
  });
}

// Talker 2's re-arming waits for the event's end.
TEST_F(St03TalkersTest, Talker2RearmsWhenTheEventEnds) {
  for (const bool running : {true, false}) {
    SCOPED_TRACE(running);
    on_both_patterns([&] {
      fill_pattern(kWork, 960);
      poke8(kWork + 8, 8);
      poke8(0x800C4C48, running ? 1 : 0);
      const std::vector<uint8_t> before = bytes(kWork, 960);
      expect_calls(then_body({}));
      call(kStep2, kWork);
      if (running) {
        EXPECT_TRUE(writes_only(kWork, before, {}));
      }
      else
        EXPECT_TRUE(writes_only(kWork, before, {{4, 1, 0}, {8, 1, 0}, {9, 1, 0}, {10, 1, 0},
                                                {11, 1, 0}, {12, 1, 92}, {13, 1, 0}, {14, 1, 0},
                                                {15, 1, 0}}));
    });
  }
}

// Talker 3: its walk-in of 70 frames with its footsteps, messages 177 and
// 178, 180 at sub-cut 2 and 182 at sub-cut 4 with script steps between, the
// walk-off turning toward heading 2100 as it walks, the last script step
// and its release.
TEST_F(St03TalkersTest, Talker3WalksInSpeaksAndLeaves) {
  const port_test::expected_call gesture{"func_800322A8", {kWork, 8, 0}};
  const port_test::expected_call script_step{"func_8001F158"};
  const port_test::expected_call walk{"func_8002FEA4", {kWork, 80, 0, 0}};
  const port_test::expected_call footstep{"Sound_call2", {268, kWork + 20}};
  const port_test::expected_call turn_to{"func_80031D5C", {2100, 4000, 96}};
  const auto says = [](uint32_t n) { return port_test::expected_call{"MojiTaskExec2", {0, n}}; };
  run_frames(kStep3, {
      {.what = "step 1 walks on frame 7", .step = 1, .count = 5, .frame_key = 7,
       .calls = then_body({walk, footstep}), .next = 1, .writes = {{10, 1, 4}}},
      {.what = "step 1 walks on frame 23", .step = 1, .count = 2, .frame_key = 23,
       .calls = then_body({walk, footstep}), .next = 1, .writes = {{10, 1, 1}}},
      {.what = "step 1 walks on frame 8", .step = 1, .count = 2, .frame_key = 8,
       .calls = then_body({walk}), .next = 1, .writes = {{10, 1, 1}}},
      {.what = "step 1 with the counter at 0 wraps", .step = 1, .count = 0,
       .calls = then_body({walk}), .next = 1, .writes = {{10, 1, 255}}},
      {.what = "step 1 ends the walk-in: message 177", .step = 1, .count = 1,
       .calls = then_body({walk, gesture, says(177)}), .next = 2,
       .writes = {{10, 1, 0}, {9, 1, 0}}},
      {.what = "step 2 waits", .step = 2, .window_open = true, .calls = then_body({}), .next = 2},
      {.what = "step 2: message 178", .step = 2, .calls = then_body({gesture, says(178)}),
       .next = 3, .writes = {{9, 1, 0}}},
      {.what = "step 3 waits", .step = 3, .window_open = true, .calls = then_body({}), .next = 3},
      {.what = "step 3", .step = 3, .calls = then_body({script_step}), .next = 4},
      {.what = "step 4 before sub-cut 2", .step = 4, .sub_cut = 1, .calls = then_body({}),
       .next = 4},
      {.what = "step 4 at sub-cut 2", .step = 4, .sub_cut = 2,
       .calls = then_body({gesture, says(180)}), .next = 5, .writes = {{9, 1, 0}}},
      {.what = "step 5 waits", .step = 5, .window_open = true, .calls = then_body({}), .next = 5},
      {.what = "step 5", .step = 5, .calls = then_body({script_step}), .next = 6},
      {.what = "step 6 before sub-cut 4", .step = 6, .sub_cut = 5, .calls = then_body({}),
       .next = 6},
      {.what = "step 6 at sub-cut 4", .step = 6, .sub_cut = 4,
       .calls = then_body({gesture, says(182)}), .next = 7, .writes = {{9, 1, 0}}},
      {.what = "step 7 waits", .step = 7, .window_open = true, .calls = then_body({}), .next = 7},
      {.what = "step 7 starts the walk-off", .step = 7,
       .calls = then_body({{"func_800322A8", {kWork, 1, 0}}}), .next = 8,
       .writes = {{9, 1, 0}, {10, 1, 60}}},
      {.what = "step 8 turns as it walks, wrapped", .step = 8, .count = 30, .turn = 200,
       .calls = then_body({turn_to, walk}), .next = 8, .writes = {{86, 2, 104}, {10, 1, 29}}},
      {.what = "step 8 faces 2100", .step = 8, .count = 30, .frame_key = 23,
       .calls = then_body({turn_to, walk, footstep}), .next = 9, .writes = {{10, 1, 29}}},
      {.what = "step 8 at the walk's end", .step = 8, .count = 1, .turn = uint32_t(-96),
       .calls = then_body({turn_to, walk, script_step}), .next = 10,
       .writes = {{86, 2, 3904}, {10, 1, 0}}},
      {.what = "step 9 walks", .step = 9, .count = 2, .calls = then_body({walk}), .next = 9,
       .writes = {{10, 1, 1}}},
      {.what = "step 9 at the walk's end", .step = 9, .count = 1,
       .calls = then_body({walk, script_step}), .next = 10, .writes = {{10, 1, 0}}},
      {.what = "step 10 frees the talker", .step = 10,
       .calls = then_body({{"func_80031824", {kWork}}}), .next = 10},
      {.what = "step 11 does nothing", .step = 11, .calls = then_body({}), .next = 11},
  });
}

// Talker 3's start: its set-up, the walk animation and the 70-frame walk-in.
TEST_F(St03TalkersTest, Talker3StartsItsWalkIn) {
  answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-300); });
  run_frames(kStep3, {
      {.what = "step 0", .step = 0,
       .calls = then_body({{"func_8002F9C4", {kWork, kWork + 3}},
                           {"func_80048E6C", {kWork}},
                           {"func_800322A8", {kWork, 0, 0}},
                           {"func_800322A8", {kWork, 1, 0}}}),
       .next = 1,
       .writes = {{0, 1, 0x43}, {9, 1, 0}, {10, 1, 70}, {22, 2, uint16_t(-300)},
                  {32, 4, uint32_t(-300) << 16}, {100, 2, 64}, {110, 2, 0}, {120, 4, 0},
                  {176, 4, 0}, {344, 2, 538}, {346, 2, 538}, {348, 2, 538}, {350, 2, 0x4210}}},
  });
}

// The talkers' frame: the old position and angles kept, the sequence, the
// shadow while the talker is shown, then the animation advanced, or only
// marked to advance from the next frame when it was started this frame.
TEST_F(St03TalkersTest, TheFrameKeepsTheOldValuesShadowsAndAdvances) {
  struct main_case {
    uint32_t entry;
    uint8_t idle_step;  // past the talker's last step
    bool flag26_test;
  };
  const main_case copies[] = {{kTalker1, 15, true}, {kTalker2, 9, false}, {kTalker3, 11, false}};
  for (const main_case& c : copies) {
    for (const uint8_t flags : {0x42, 0x41}) {
      for (const uint8_t advance : {0, 3}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.entry << " flags " << int(flags)
                                        << " advance " << int(advance));
        on_both_patterns([&] {
          fill_pattern(kWork, 960);
          poke8(kWork, flags);
          poke8(kWork + 8, c.idle_step);
          poke8(kWork + 9, advance);
          set_flag(26, false);
          const std::vector<uint8_t> before = bytes(kWork, 960);
          std::vector<port_test::expected_call> calls = then_body({}, c.flag26_test);
          if (flags & 2) calls.push_back({"func_8002C8CC", {kWork, 48, 512, 0}});
          if (advance) calls.push_back({"func_80032488", {kWork}});
          expect_calls(calls);
          call(c.entry, kWork);
          std::vector<field_value> writes;
          for (const auto& [from, to] : {std::pair<uint32_t, uint32_t>{20, 44}, {28, 52},
                                         {36, 60}, {84, 92}})
            for (uint32_t k = 0; k < 8; k += 4)
              writes.push_back({to + k, 4, uint32_t(before[from + k]) | uint32_t(before[from + k + 1]) << 8 |
                                                 uint32_t(before[from + k + 2]) << 16 |
                                                 uint32_t(before[from + k + 3]) << 24});
          if (!advance) writes.push_back({9, 1, 1});
          EXPECT_TRUE(writes_only(kWork, before, writes));
        });
      }
    }
  }
}

// The talkers' sequences step by step, each step's calls stated with their
// arguments: what it waits for, what it says and with which gesture, where
// it turns and walks; every frame ends with the solid-body entry (and
// talker 1's test of flag 26).
class St03TalkerScriptTest : public St03TalkersTest {
 protected:
  struct row {
    const char* what;
    uint32_t step;
    bool window_open = false;
    uint32_t sub_cut = 0, count = 0, heading = 0;
    int32_t turn = 0;
    std::vector<port_test::expected_call> calls;
    uint32_t step_after;
    uint32_t count_after = 0, heading_after = 0;
    int32_t advance_after = -1;  // +9 afterwards, when the step writes it
  };
  void run_rows(uint32_t entry, const std::vector<row>& rows, bool flag26_test) {
    for (const row& r : rows) {
      SCOPED_TRACE(r.what);
      spawned();
      import_calls.clear();
      poke8(kWork + 8, r.step);
      poke8(kWork + 9, 7);
      poke8(kWork + 10, r.count);
      poke16(kWork + 86, r.heading);
      poke16(kWork + 100, entry == 0x8010CD68 ? 64 : 128);
      poke8(kWork + 164, 7);
      poke8(kWork + 166, 1);
      poke8(kWindowByte, r.window_open ? 0x08 : 0xF7);
      poke8(kSubCut, r.sub_cut);
      turn = uint32_t(r.turn);
      std::vector<port_test::expected_call> calls = r.calls;
      if (flag26_test) calls.push_back({"Sce_flag_test", {26}});
      calls.push_back({"func_80051B68", {kWork, 1, 0xFFFFFFFF, 0}});
      expect_calls(calls);
      std::vector<field_value> fields = {
          {8, 1, r.step_after}, {10, 1, r.count_after}, {86, 2, r.heading_after}};
      if (r.advance_after >= 0) fields.push_back({9, 1, uint32_t(r.advance_after)});
      expect_effect(kWork, fields);
      call(entry, kWork);
      EXPECT_EQ(step(), r.step_after);
      EXPECT_EQ(peek8(kWork + 10), r.count_after);
      EXPECT_EQ(peek16(kWork + 86), r.heading_after);
      EXPECT_EQ(peek8(kWork + 9), r.advance_after < 0 ? 7u : uint32_t(r.advance_after));
    }
  }
  static port_test::expected_call says(uint32_t n) { return {"MojiTaskExec2", {0, n}}; }
  static port_test::expected_call gesture() { return {"func_800322A8", {kWork, 8, 0}}; }
  static port_test::expected_call next_record() { return {"func_8001F158"}; }
};

TEST_F(St03TalkerScriptTest, Talker1SaysItsFiveMessagesAndWalksOff) {
  constexpr uint32_t kPlayerPos = 0x800B51C4;
  run_rows(0x8010AFC0,
           {
               {"paused", 2, false, 0, 3, 4000, 0, {}, 2, 2, 4000},
               {"turning, wrapped to 12 bits", 2, false, 0, 0, 4000, 200,
                {{"func_80031BEC", {kWork + 20, kPlayerPos, 4000, 128}}}, 2, 0, 104},
               {"facing", 2, false, 0, 0, 300, 0,
                {{"func_80031BEC", {kWork + 20, kPlayerPos, 300, 128}}}, 3, 0, 300},
               {"message 13", 3, false, 0, 0, 0, 0, {gesture(), says(13)}, 4, 0, 0, 0},
               {"message 13 read", 4, false, 0, 0, 0, 0, {next_record()}, 5},
               {"message 13 open", 4, true, 0, 0, 0, 0, {}, 4},
               {"message 14", 5, false, 0, 0, 0, 0, {says(14)}, 6},
               {"message 14 open", 6, true, 0, 0, 0, 0, {}, 6},
               {"message 14 read", 6, false, 0, 0, 0, 0, {}, 7},
               {"message 15", 7, false, 0, 0, 0, 0, {gesture(), says(15)}, 8, 0, 0, 0},
               {"message 15 open", 8, true, 0, 0, 0, 0, {}, 8},
               {"message 15 read", 8, false, 0, 0, 0, 0, {}, 9},
               {"message 16", 9, false, 0, 0, 0, 0, {says(16)}, 10},
               {"message 16 open", 10, true, 0, 0, 0, 0, {}, 10},
               {"message 16 read", 10, false, 0, 0, 0, 0, {next_record()}, 11},
               {"message 17", 11, false, 0, 0, 0, 0, {gesture(), says(17)}, 12, 0, 0, 0},
               {"message 17 open", 12, true, 0, 0, 0, 0, {}, 12},
               {"message 17 read", 12, false, 0, 0, 0, 0, {next_record()}, 13},
               {"walking on", 14, false, 0, 0, 0, 0,
                {{"Sce_flag_test", {26}}, {"func_8002FEA4", {kWork, 80, 0, 0}},
                 {"Sound_call2", {273, kWork + 20}}},
                14},
               {"past its last step", 15, false, 0, 0, 0, 0, {}, 15},
           },
           true);
}

// Its turn toward the exit point (5687, -1, 20026), kept on its frame; when
// facing it starts walking. Flag 26 stops the walk and frees it, whatever
// its step; the footstep only on marked frames.
TEST_F(St03TalkerScriptTest, Talker1TurnsToItsExitAndGoesWithFlag26) {
  std::vector<int32_t> point;
  answer_import("func_80031BEC", [&](const port_test::import_call& c) {
    point = {peek_s16(c.args[1]), peek_s16(c.args[1] + 2), peek_s16(c.args[1] + 4)};
    return turn;
  });
  for (const int32_t t : {-64, 0}) {
    SCOPED_TRACE(t);
    spawned();
    import_calls.clear();
    poke8(kWork + 8, 13);
    poke8(kWork + 9, 7);
    poke16(kWork + 86, 1000);
    poke16(kWork + 100, 128);
    turn = uint32_t(t);
    // The turn toward the exit point on the stack; facing it, the walk
    // animation.
    std::vector<port_test::expected_call> calls = {
        {"func_80031BEC", {kWork + 20, port_test::any_word, 1000, 128}}};
    if (t == 0) calls.push_back({"func_800322A8", {kWork, 1, 0}});
    expect_calls(then_body(calls, true));
    std::vector<field_value> fields = {{86, 2, uint32_t(1000 + t)}};
    if (t == 0) {
      fields.push_back({8, 1, 14});
      fields.push_back({9, 1, 0});
    }
    expect_effect(kWork, fields);
    call(0x8010AFC0, kWork);
    EXPECT_EQ(point, (std::vector<int32_t>{5687, -1, 20026}));
    EXPECT_EQ(args_of("func_80031BEC", 0), std::vector<uint32_t>{kWork + 20});
    EXPECT_EQ(args_of("func_80031BEC", 3), std::vector<uint32_t>{128});
    EXPECT_EQ(step(), t == 0 ? 14u : 13u);
    EXPECT_EQ(peek16(kWork + 86), uint32_t(1000 + t));
    EXPECT_EQ(args_of("func_800322A8", 1),
              t == 0 ? std::vector<uint32_t>{1} : std::vector<uint32_t>{});
    EXPECT_EQ(peek8(kWork + 9), t == 0 ? 0u : 7u);
  }
  for (const bool marked : {false, true}) {
    for (const bool gone : {false, true}) {
      SCOPED_TRACE(testing::Message() << marked << gone);
      import_calls.clear();
      poke8(kWork + 8, 14);
      poke8(kWork + 166, marked ? 1 : 0);
      set_flag(26, gone);
      // Walking: the flag, the move at 80, the footstep on a marked frame;
      // gone: the release.
      std::vector<port_test::expected_call> calls = {{"Sce_flag_test", {26}}};
      if (gone) {
        calls.push_back({"Sce_flag_test", {26}});
        calls.push_back({"func_80031824", {kWork}});
        calls.push_back({"func_80051B68", {kWork, 1, 0xFFFFFFFF, 0}});
      } else {
        calls.push_back({"func_8002FEA4", {kWork, 80, 0, 0}});
        if (marked) calls.push_back({"Sound_call2", {273, kWork + 20}});
        calls = then_body(calls, true);
      }
      expect_calls(calls);
      expect_effect(kWork, {});
      call(0x8010AFC0, kWork);
      EXPECT_EQ(calls_of("func_8002FEA4").size(), gone ? 0u : 1u);
      EXPECT_EQ(calls_of("Sound_call2").size(), !gone && marked ? 1u : 0u);
      EXPECT_EQ(args_of("func_80031824"),
                gone ? std::vector<uint32_t>{kWork} : std::vector<uint32_t>{});
    }
  }
  set_flag(26, true);
  poke8(kWork + 8, 5);
  import_calls.clear();
  expect_calls({{"MojiTaskExec2", {0, 14}},
                {"Sce_flag_test", {26}},
                {"func_80031824", {kWork}},
                {"func_80051B68", {kWork, 1, 0xFFFFFFFF, 0}}});
  expect_effect(kWork, {{8, 1, 6}});
  call(0x8010AFC0, kWork);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWork}) << "in any step";
}

TEST_F(St03TalkerScriptTest, Talker2SpeaksOnItsSubCutsAndFacesThePlayer) {
  poke8(0x800C4C48, 1);
  run_rows(0x8010B444,
           {
               {"waits for sub-cut 3", 1, false, 2, 0, 0, 0, {}, 1},
               {"message 181", 1, false, 3, 0, 0, 0, {gesture(), says(181)}, 2, 0, 0, 0},
               {"message 181 open", 2, true, 3, 0, 0, 0, {}, 2},
               {"message 181 read", 2, false, 3, 0, 0, 0, {next_record()}, 3},
               {"waits for sub-cut 5", 3, false, 4, 0, 4000, 0, {}, 3, 0, 4000},
               {"faces the player at once", 3, false, 5, 0, 4000, 200,
                {{"func_80031BEC", {kWork + 20, 0x800B51C4, 4000, 2048}}}, 4, 0, 4200},
               {"message 183", 4, false, 5, 0, 0, 0, {gesture(), says(183)}, 5, 0, 0, 0},
               {"message 183 read", 5, false, 5, 0, 0, 0, {next_record()}, 6},
               {"waits for sub-cut 7", 6, false, 6, 0, 0, 0, {}, 6},
               {"message 185", 6, false, 7, 0, 0, 0, {gesture(), says(185)}, 7, 0, 0, 0},
               {"message 185 open", 7, true, 7, 0, 0, 0, {}, 7},
               {"message 185 read", 7, false, 7, 0, 0, 0, {next_record()}, 8},
               {"the event still runs", 8, false, 7, 0, 0, 0, {}, 8},
           },
           false);
}

// Its set-up frame faces the figure in cast slot 0 at once (from that
// figure's position); an empty slot leaves the heading.
TEST_F(St03TalkerScriptTest, Talker2FacesCastSlot0AtItsStart) {
  for (const uint32_t slot : {0x800A0000u, 0u}) {
    SCOPED_TRACE(slot);
    spawned();
    import_calls.clear();
    poke32(0x800C4C6C, slot);
    poke16(kWork + 86, 100);
    turn = 300;
    // The set-up (drawn, the model of its subtype, on the ground, the turn
    // speed, scale and colour, animation 0), the turn to slot 0's figure
    // at once, the solid body.
    std::vector<port_test::expected_call> calls = {{"func_8002F9C4", {kWork, kWork + 3}},
                                                   {"func_80048E6C", {kWork}},
                                                   {"func_800322A8", {kWork, 0, 0}}};
    if (slot) calls.push_back({"func_80031BEC", {kWork + 20, slot + 20, 100, 2048}});
    expect_calls(then_body(calls));
    expect_effect(kWork, {{0, 1, 3}, {8, 1, 1}, {9, 1, 0}, {22, 2, 0}, {32, 4, 0},
                          {86, 2, slot ? 400u : 100u}, {100, 2, 128}, {110, 2, 0}, {120, 4, 0},
                          {176, 4, 0}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512},
                          {350, 2, 0x4210}});
    call(0x8010B444, kWork);
    EXPECT_EQ(args_of("func_80031BEC", 1),
              slot ? std::vector<uint32_t>{slot + 20} : std::vector<uint32_t>{});
    EXPECT_EQ(peek16(kWork + 86), slot ? 400u : 100u);
  }
}

// Talker 3's first frame: its set-up, then the walk animation started, the
// walk-in counter 70 and step 1.
TEST_F(St03TalkerScriptTest, Talker3StartsItsWalkIn) {
  poke8(kWork + 8, 0);
  poke8(kWork + 9, 7);
  calls_not_stated("the set-up's calls are stated by St03TalkersTest.Talker3StartsItsWalkIn");
  effects_not_stated("the set-up's writes are stated by St03TalkersTest.Talker3StartsItsWalkIn");
  call(0x8010CD68, kWork);
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(peek8(kWork + 10), 70u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(args_of("func_800322A8", 1), (std::vector<uint32_t>{0, 1}))
      << "the set-up's, then the walk";
  EXPECT_EQ(peek16(kWork + 100), 64u);
}

TEST_F(St03TalkerScriptTest, Talker3WalksInSpeaksOnItsSubCutsAndWalksOff) {
  const port_test::expected_call walk{"func_8002FEA4", {kWork, 80, 0, 0}};
  const port_test::expected_call footstep{"Sound_call2", {268, kWork + 20}};
  run_rows(0x8010CD68,
           {
               {"walking in", 1, false, 0, 5, 0, 0, {walk, footstep}, 1, 4},
               {"walked in: message 177", 1, false, 0, 1, 0, 0,
                {walk, footstep, gesture(), says(177)}, 2, 0, 0, 0},
               {"message 177 open", 2, true, 0, 0, 0, 0, {}, 2},
               {"message 178", 2, false, 0, 0, 0, 0, {gesture(), says(178)}, 3, 0, 0, 0},
               {"message 178 open", 3, true, 0, 0, 0, 0, {}, 3},
               {"message 178 read", 3, false, 0, 0, 0, 0, {next_record()}, 4},
               {"waits for sub-cut 2", 4, false, 1, 0, 0, 0, {}, 4},
               {"message 180", 4, false, 2, 0, 0, 0, {gesture(), says(180)}, 5, 0, 0, 0},
               {"message 180 read", 5, false, 2, 0, 0, 0, {next_record()}, 6},
               {"waits for sub-cut 4", 6, false, 3, 0, 0, 0, {}, 6},
               {"message 182", 6, false, 4, 0, 0, 0, {gesture(), says(182)}, 7, 0, 0, 0},
               {"message 182 open", 7, true, 4, 0, 0, 0, {}, 7},
               {"message 182 read: the walk-off", 7, false, 4, 0, 0, 0,
                {{"func_800322A8", {kWork, 1, 0}}}, 8, 60, 0, 0},
               {"turning as it walks, wrapped", 8, false, 4, 60, 4000, 200,
                {{"func_80031D5C", {2100, 4000, 64}}, walk, footstep}, 8, 59, 104},
               {"facing 2100", 8, false, 4, 60, 2100, 0,
                {{"func_80031D5C", {2100, 2100, 64}}, walk, footstep}, 9, 59, 2100},
               {"walked off", 9, false, 4, 1, 0, 0, {walk, footstep, next_record()}, 10},
               {"gone", 10, false, 4, 0, 0, 0, {{"func_80031824", {kWork}}}, 10},
           },
           false);
}

// The frame of each talker: the old values kept, its step, the shadow of 48
// at 512 while shown, the animation advanced unless one was started (then
// the flag is set instead).
TEST_F(St03TalkersTest, ATalkersFrameKeepsItsPlaceShadowsAndAnimates) {
  const struct {
    uint32_t flags, advance;
    bool shadow, advanced;
  } cases[] = {{0x02, 1, true, true}, {0x00, 1, false, true}, {0x02, 0, true, false},
               {0x43, 5, true, true}};
  for (const uint32_t entry : {kTalker1, kTalker2, kTalker3}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << entry << " " << c.flags << " " << c.advance);
      fill_pattern(kWork, 960);
      put_fields(kWork, {{0, 1, c.flags}, {8, 1, 20}, {9, 1, c.advance}});
      set_flag(26, false);
      import_calls.clear();
      const std::vector<uint8_t> before = bytes(kWork, 960);
      // The step past the last (its solid body, and talker 1's flag 26
      // test), the shadow while shown, the tick unless one was started.
      std::vector<port_test::expected_call> calls = then_body({}, entry == kTalker1);
      if (c.shadow) calls.push_back({"func_8002C8CC", {kWork, 48, 512, 0}});
      if (c.advanced) calls.push_back({"func_80032488", {kWork}});
      expect_calls(calls);
      call(entry, kWork);
      EXPECT_EQ(args_of("func_8002C8CC", 0),
                c.shadow ? std::vector<uint32_t>{kWork} : std::vector<uint32_t>{});
      if (c.shadow) {
        EXPECT_EQ(args_of("func_8002C8CC", 1), std::vector<uint32_t>{48});
        EXPECT_EQ(args_of("func_8002C8CC", 2), std::vector<uint32_t>{512});
      }
      EXPECT_EQ(args_of("func_80032488"),
                c.advanced ? std::vector<uint32_t>{kWork} : std::vector<uint32_t>{});
      std::vector<field_value> fields;
      for (const auto& [from, to] : std::vector<std::pair<uint32_t, uint32_t>>{
               {20, 44}, {24, 48}, {28, 52}, {32, 56}, {36, 60}, {40, 64}, {84, 92}, {88, 96}})
        fields.push_back({to, 4, uint32_t(before[from]) | uint32_t(before[from + 1]) << 8 |
                                     uint32_t(before[from + 2]) << 16 |
                                     uint32_t(before[from + 3]) << 24});
      if (!c.advanced) fields.push_back({9, 1, 1});
      EXPECT_TRUE(writes_only(kWork, before, fields));
    }
  }
}

}  // namespace st03_talkers_test
