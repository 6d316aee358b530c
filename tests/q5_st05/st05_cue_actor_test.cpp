// Stage 05's cue-list scene actor: the scene starting on the set-up frame,
// the talking mouth restarting on a talk cue or a new sequence, a scene
// without start values, the i16 scene clock, cue list B's forced redraw and
// change request, and the animate bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_cue_actor_test {

constexpr uint32_t kMain = 0x8011E92C;
constexpr uint32_t kInit = 0x8011EB14;
constexpr uint32_t kRun = 0x8011EBAC;
constexpr uint32_t kRelease = 0x8011EBFC;
constexpr uint32_t kCuesA = 0x8011EC1C;
constexpr uint32_t kCuesB = 0x8011EFF8;
constexpr uint32_t kStates = 0x80131B10;
constexpr uint32_t kBehaviours = 0x80131B1C;
constexpr uint32_t kSeqs = 0x80131B84;
constexpr uint32_t kMouthSeq = 0x80137F84;
constexpr uint32_t kWork = 0x800C3580;
constexpr uint32_t kModel = 0x80090000;
constexpr uint32_t kSeqData = 0x80090100;  // sequence n at + 0x20 n
constexpr uint32_t kRecorder = 0x801E0000;

class St05CueActorTest : public st05_stage::St05Test {
 protected:
  St05CueActorTest() : St05Test() {
    load(&q5_st05::kModule);
    // The mouth family's shared words (0x80137F84 to 0x80137F8F).
    also_writes(0x80137F84, 12);
    placed();
    put_words(kStates, {kInit, kRun, kRelease});
    put_words(kBehaviours, {kCuesA, kCuesB});
    for (uint32_t n = 1; n <= 5; ++n) {
      poke32(kSeqs + 4 * (n - 1), kSeqData + 0x20 * n);
      for (uint32_t i = 0; i < 6; ++i) poke16(kSeqData + 0x20 * n + 2 * i, 10 * n + i);
    }
    for (const char* quiet : {"func_800322A8", "func_80032488", "func_8002F9C4", "rand"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_8002D404",
                  [](const port_test::import_call& c) { return 0x1000 + c.args[0]; });
    answer_import("func_8002D320", [](const port_test::import_call&) { return 0u; });
  }
  // The actor as a placement puts it in a 1444-byte slot an earlier work
  // used: the kit's pattern, the slot id 64, the header the allocator
  // clears, running (+0 = 1) and not yet shown, its model record.
  void placed() {
    fill_pattern(kWork, 1444);
    poke8(kWork + 1, 64);
    as_allocated(kWork, true);
    poke8(kWork, 1);
    poke32(kWork + 136, kModel);
  }
  // What the frame routine writes before the state routine, from the work
  // as it is now: the history copies, the animation, flags, eye and mouth
  // cells of the previous frame, the random word (the stand-in's 0).
  std::vector<field_value> frame_start() {
    const std::vector<uint8_t> b = bytes(kWork, 1444);
    const auto h16 = [&](uint32_t o) { return uint32_t(b[o] | b[o + 1] << 8); };
    std::vector<field_value> out = start_copies(b);
    out.insert(out.end(), {{173, 1, b[172]},
                           {1282, 2, h16(1280)},
                           {1294, 2, h16(1292)},
                           {1298, 2, h16(1296)},
                           {1300, 2, 0}});
    return out;
  }
  // The cells put on the model: {parts, cell}.
  std::vector<std::pair<uint32_t, uint32_t>> cells() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const port_test::import_call& c : calls_of("func_8002D320")) {
      EXPECT_EQ(c.args[0], kModel);
      out.emplace_back(c.args[1], c.args[2] - 0x1000);
    }
    return out;
  }
  // A frame's effect on the family's words: the sequence playing after it,
  // and the frame's start copies of the words 0x80137F80 (into 0x80137F88)
  // and 0x80137F84 (into 0x80137F8C).
  void expect_mouth_words(uint32_t sequence) {
    expect_effect(kMouthSeq, 12, {{0, 4, sequence},
                                  {4, 4, peek32(kMouthSeq - 4)},
                                  {8, 4, peek32(kMouthSeq)}});
  }
  void running(uint32_t behaviour, uint32_t scene, uint32_t clock) {
    poke8(kWork + 8, 1);
    poke8(kWork + 9, behaviour);
    poke8(kWork + 10, scene);
    poke8(kWork + 11, 1);
    poke16(kWork + 1284, clock);
  }
};

// The set-up frame starts scene 1 of list A: its start values, its
// animation started at record 0, its mouth cell put on the model.
TEST_F(St05CueActorTest, TheSceneStartsOnTheSetUpFrame) {
  poke8(kWork + 10, 1);
  // The frame's start, then the set-up: the cleared words, angles, clocks
  // and cells, the flags 1 (then bit 0 cleared by the scene), shown, the
  // size and colour 0; then scene 1's start values.
  expect_effect(kWork, merged({frame_start(),
                               {{0, 1, 3},       {8, 1, 1},        {11, 1, 1},
                                {84, 2, 0},      {88, 2, 0},       {100, 4, 0},
                                {172, 1, 1},     {344, 2, 0x200},  {346, 2, 0x200},
                                {348, 2, 0x200}, {350, 2, 0},      {1280, 2, 0},
                                {1282, 2, 1},    {1284, 4, 0},     {1288, 4, 0},
                                {1292, 2, 0},    {1294, 2, 0},     {1296, 2, 3},
                                {1298, 2, 0}}}));
  expect_calls({{"rand"},
                {kInit, {kWork}},
                {"func_800322A8", {kWork, 1u, 0u}},
                {"func_8002D404", {3u, 0x33u, 0x37u, 5u}},
                {"func_8002D320", {kModel, 0x00120011u, 0x1003u}}});
  expect_mouth_words(kSeqData + 0x20);  // scene 1 plays sequence 1
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 11), 1u);
  EXPECT_EQ(peek16(kWork + 1284), 0u);
  EXPECT_EQ(peek8(kWork + 172), 1u);
  EXPECT_EQ(peek16(kWork + 1280), 0u);  // set by the set-up, cleared by the scene
  EXPECT_EQ(peek32(kMouthSeq), kSeqData + 0x20);
  EXPECT_EQ(peek16(kWork + 1296), 3u);
  EXPECT_EQ(peek16(kWork + 350), 0u);  // the set-up's colour
  const auto starts = calls_of("func_800322A8");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1].args[1], 1u);
  EXPECT_EQ(starts[1].args[2], 0u);
  EXPECT_EQ(cells(), (std::vector<std::pair<uint32_t, uint32_t>>{{0x00120011, 3}}));
}

// A talk-on cue (flags differ from the frame's start) and a new sequence
// both restart the mouth at entry 0 in the same frame.
TEST_F(St05CueActorTest, ATalkCueOrANewSequenceRestartsTheMouth) {
  struct mouth_case {
    const char* what;
    uint32_t clock;     // scene 0 of list A: cue 9 is talk on
    uint32_t flags;     // +1280 before the frame
    uint32_t old_seq;   // the sequence word before the frame (0: sequence 4)
  };
  const mouth_case cases[] = {
      {"talk cue", 9, 0, 0},
      {"new sequence", 50, 4, kSeqData + 0x20},
  };
  for (const mouth_case& c : cases) {
    SCOPED_TRACE(c.what);
    placed();
    running(0, 0, c.clock);
    poke8(kWork + 172, 1);  // scene 0's animation
    poke8(kWork + 164, 2);  // its pose byte
    poke16(kWork + 1280, c.flags);
    poke16(kWork + 1290, 7);
    poke32(kMouthSeq, c.old_seq ? c.old_seq : kSeqData + 0x80);
    if (c.old_seq) {
      // The sequence changes during the frame: a recorder behaviour writes it.
      poke32(kBehaviours, kRecorder);
      by_address = [this](const port_test::address_call&) {
        poke32(kMouthSeq, kSeqData + 0x80);
        return 0u;
      };
    }
    if (c.old_seq) {
      expect_effect(kWork, merged({frame_start(),
                                   {{350, 2, 0x3547}, {1282, 2, 4}, {1290, 2, 1}, {1296, 2, 40}}}));
    } else {
      expect_effect(kWork, merged({frame_start(),
                                   {{350, 2, 0x3547}, {1280, 2, 4}, {1284, 2, c.clock + 1},
                                    {1290, 2, 1}, {1296, 2, 40}}}));
    }
    expect_calls({{"rand"},
                  {kRun, {kWork}},
                  {"func_800322A8", {kWork, 1u, 2u}},
                  {"func_8002D404", {40u, 0x33u, 0x37u, 5u}},
                  {"func_8002D320", {kModel, 0x00120011u, 0x1028u}}});
    expect_mouth_words(kSeqData + 0x80);  // sequence 4 (the recorder's, in the second)
    call(kMain, kWork);
    if (!c.old_seq) {
      EXPECT_EQ(peek16(kWork + 1284), c.clock + 1);
    }
    EXPECT_EQ(peek16(kWork + 1280), 4u);
    EXPECT_EQ(peek16(kWork + 1296), 40u);  // entry 0 of sequence 4
    EXPECT_EQ(peek16(kWork + 1290), 1u);
    poke32(kBehaviours, kCuesA);
    by_address = nullptr;
  }
}

// The mouth shows entries 0-5 on counter values 0, 3, .. 15 and wraps at 16.
TEST_F(St05CueActorTest, TheMouthShowsAnEntryEveryThirdFrame) {
  running(0, 7, 0);  // scene 7: no cues
  poke16(kWork + 1280, 4);
  poke16(kWork + 1282, 4);
  poke32(kMouthSeq, kSeqData + 0x20);
  poke32(kMouthSeq + 8, kSeqData + 0x20);  // the frame's start copy
  // The frame, and the mouth step alone at its own entry.
  for (uint32_t entry : {kRun, 0x8011F5A0u}) {
    SCOPED_TRACE(entry);
    poke16(kWork + 1290, 0);
    poke16(kWork + 1296, 0x5555);
    std::vector<uint32_t> shown;
    for (int i = 0; i < 17; ++i) {
      const uint32_t mouth = 10 + uint32_t(i % 16) / 3;
      if (entry == kRun) {
        expect_effect(kWork, {{1284, 2, uint32_t(i + 1)}, {1290, 2, uint32_t(i + 1) & 15},
                              {1296, 2, mouth}});
        expect_calls({{kCuesA, {kWork}}});
      } else {
        expect_effect(kWork, {{1290, 2, uint32_t(i + 1) & 15}, {1296, 2, mouth}});
        expect_calls({});
      }
      call(entry, kWork);
      shown.push_back(peek16(kWork + 1296));
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>{10, 10, 10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14,
                                            14, 14, 15, 10}));
  }
  // Talking off: the mouth stands still.
  poke16(kWork + 1280, 0);
  poke16(kWork + 1282, 0);
  poke16(kWork + 1290, 5);
  expect_effect(kWork, {});
  expect_calls({});
  call(0x8011F5A0, kWork);
  EXPECT_EQ(peek16(kWork + 1290), 5u);
  EXPECT_EQ(peek16(kWork + 1296), 10u);
}

// A scene without start values: only +11 and the clock; no cue afterwards.
TEST_F(St05CueActorTest, ASceneWithoutARowOnlyStartsItsClock) {
  running(0, 7, 99);
  poke8(kWork + 11, 0);
  poke8(kWork + 172, 5);
  poke16(kWork + 1280, 1);  // animating, as the set-up left it
  poke16(kWork + 1292, 2);
  expect_effect(kWork, {{11, 1, 1}, {1284, 2, 0}});
  expect_calls({});
  call(kCuesA, kWork);
  EXPECT_EQ(peek8(kWork + 11), 1u);
  EXPECT_EQ(peek16(kWork + 1284), 0u);
  EXPECT_EQ(peek8(kWork + 172), 5u);
  EXPECT_EQ(peek16(kWork + 1292), 2u);
  for (int i = 0; i < 300; i += 37) {
    poke16(kWork + 1284, i);
    expect_effect(kWork, {{1284, 2, uint32_t(i + 1)}});
    expect_calls({});
    call(kCuesA, kWork);
  }
  EXPECT_EQ(peek8(kWork + 172), 5u);
  EXPECT_EQ(peek16(kWork + 1292), 2u);
  EXPECT_EQ(peek16(kWork + 1280), 1u);
}

// Scene 4's last cue is at 381: the clock passes 255 without wrapping, and
// 381's low byte (125) is no cue.
TEST_F(St05CueActorTest, TheSceneClockIsSixteenBits) {
  running(0, 4, 125);
  poke16(kWork + 1280, 4);
  poke16(kWork + 1296, 40);
  expect_effect(kWork, {{1284, 2, 126}});
  expect_calls({});
  call(kCuesA, kWork);
  EXPECT_EQ(peek16(kWork + 1280), 4u);
  EXPECT_EQ(peek16(kWork + 1296), 40u);
  poke16(kWork + 1284, 381);
  expect_effect(kWork, {{1280, 2, 0}, {1284, 2, 382}, {1296, 2, 12}});
  expect_calls({});
  call(kCuesA, kWork);
  EXPECT_EQ(peek16(kWork + 1280), 0u);
  EXPECT_EQ(peek16(kWork + 1296), 12u);
  EXPECT_EQ(peek16(kWork + 1284), 382u);
}

// List B's scene 0 marks both shown cells 255, so both go on the model even
// when they equal the cells already shown; a change request starts the
// requested scene although one is running; its new sequence restarts the
// mouth counter.
TEST_F(St05CueActorTest, ListBsRequestRedrawsBothCells) {
  running(1, 3, 40);
  poke8(kWork + 13, 1);
  poke8(kWork + 14, 0);
  poke16(kWork + 1280, 1);  // animating; scene 3's talk is off at 40
  poke16(kWork + 1292, 7);
  poke16(kWork + 1296, 12);
  expect_effect(kWork, merged({frame_start(),
                               {{10, 1, 0}, {13, 1, 0}, {172, 1, 4}, {350, 2, 0x4210},
                                {1280, 2, 0}, {1284, 2, 0}, {1290, 2, 0}, {1294, 2, 255},
                                {1298, 2, 255}}}));
  expect_calls({{"rand"},
                {kRun, {kWork}},
                {"func_800322A8", {kWork, 4u, 0u}},
                {"func_8002D404", {7u, 0x33u, 0x37u, 5u}},
                {"func_8002D320", {kModel, 0x0010000Fu, 0x1007u}},
                {"func_8002D404", {12u, 0x33u, 0x37u, 5u}},
                {"func_8002D320", {kModel, 0x00120011u, 0x100Cu}}});
  expect_mouth_words(kSeqData + 0x80);  // scene 0 plays sequence 4
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 13), 0u);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(peek16(kWork + 1284), 0u);
  EXPECT_EQ(peek8(kWork + 172), 4u);
  EXPECT_EQ(peek16(kWork + 1294), 255u);
  EXPECT_EQ(peek16(kWork + 1298), 255u);
  EXPECT_EQ(cells(),
            (std::vector<std::pair<uint32_t, uint32_t>>{{0x0010000F, 7}, {0x00120011, 12}}));
  // Cue 15 of scene 0: behaviour 1 (lit) and animating.
  poke16(kWork + 1284, 15);
  expect_effect(kWork, {{1280, 2, 1}, {1284, 2, 16}});
  expect_calls({});
  call(kCuesB, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek16(kWork + 1280) & 1, 1u);
}

// The same animation again: advanced with bit 0 of +1280, else restarted
// at the record the pose byte names.
TEST_F(St05CueActorTest, TheAnimateBitAdvancesOrRestartsAtThePose) {
  for (uint32_t animate : {0u, 1u}) {
    SCOPED_TRACE(animate);
    import_calls.clear();
    running(0, 7, 1);
    poke32(kStates + 4, kRecorder);
    poke8(kWork + 172, 6);
    poke8(kWork + 164, 9);
    poke16(kWork + 1280, animate);
    if (animate) {
      expect_effect(kWork, merged({frame_start(), {{173, 1, 6}, {350, 2, 0x3547}, {1282, 2, 1}}}));
      expect_calls({{"rand"}, {kRecorder, {kWork}}, {"func_80032488", {kWork}}});
    } else {
      expect_effect(kWork, merged({frame_start(), {{173, 1, 6}, {350, 2, 0x3547}, {1282, 2, 0}}}));
      expect_calls({{"rand"}, {kRecorder, {kWork}}, {"func_800322A8", {kWork, 6u, 9u}}});
    }
    call(kMain, kWork);
    EXPECT_EQ(calls_of("func_80032488").size(), animate);
    const auto starts = calls_of("func_800322A8");
    ASSERT_EQ(starts.size(), 1 - animate);
    if (!animate) {
      EXPECT_EQ(starts[0].args[1], 6u);
      EXPECT_EQ(starts[0].args[2], 9u);
    }
    EXPECT_EQ(peek16(kWork + 350), 0x3547u);
  }
}

// Scene 8 of list B on the frames around two of its cues: the mouth shows
// cell 12 (talking off) on clock 64, not 63; on clock 89 the animation is
// started again, on 88 it only advances.
TEST_F(St05CueActorTest, SceneEightsCuesFallOnTheirClockValues) {
  struct cue_case {
    uint32_t scene, clock, mouth;
    bool restarts;
  };
  const cue_case cases[] = {
      {8, 63, 5, false}, {8, 64, 12, false}, {8, 88, 5, false}, {8, 89, 5, true}, {0, 89, 5, false},
  };
  for (const cue_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scene << " @ " << c.clock);
    import_calls.clear();
    running(1, c.scene, c.clock);
    poke8(kWork + 172, 9);
    poke16(kWork + 1280, 1);  // animating, not talking
    poke16(kWork + 1296, 5);
    std::vector<field_value> writes{{173, 1, c.restarts ? 0u : 9u}, {350, 2, 0x4210},
                                    {1282, 2, 1}, {1284, 2, c.clock + 1}, {1296, 2, c.mouth},
                                    {1298, 2, 5}};
    std::vector<port_test::expected_call> calls{{"rand"}, {kRun, {kWork}}};
    if (c.restarts) {
      calls.push_back({"func_800322A8", {kWork, 9u, 0u}});
    } else {
      calls.push_back({"func_80032488", {kWork}});
    }
    if (c.mouth != 5) {  // a new mouth cell goes on the model
      calls.push_back({"func_8002D404", {c.mouth, 0x33u, 0x37u, 5u}});
      calls.push_back({"func_8002D320", {kModel, 0x00120011u, 0x1000u + c.mouth}});
    }
    expect_effect(kWork, merged({frame_start(), writes}));
    expect_calls(calls);
    call(kMain, kWork);
    EXPECT_EQ(peek16(kWork + 1296), c.mouth);
    EXPECT_EQ(calls_of("func_800322A8").size(), c.restarts ? 1u : 0u);
    EXPECT_EQ(calls_of("func_80032488").size(), c.restarts ? 0u : 1u);
  }
}

}  // namespace st05_cue_actor_test
