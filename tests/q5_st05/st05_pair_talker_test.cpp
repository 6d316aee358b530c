// Stage 05's paired townsperson: its set-up and watched work, the idle
// steps and the reaction, the face cells, the two-part conversation, the
// scripted sequence, the walk away and the pose.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_pair_talker_test {

constexpr uint32_t kMain = 0x8011DDF8;
constexpr uint32_t kInit = 0x8011DE74;
constexpr uint32_t kIdle = 0x8011DFD4;
constexpr uint32_t kSequence = 0x8011E334;
constexpr uint32_t kWalkOff = 0x8011E490;
constexpr uint32_t kPose = 0x8011E704;

constexpr uint32_t kStates = 0x80131A5C;
constexpr uint32_t kSteps = 0x80131A70;
constexpr uint32_t kFacePairs = 0x80131B00;
constexpr uint32_t kFace = 0x8013807C;
constexpr uint32_t kTalkerPtr = 0x80138088;
constexpr uint32_t kHopperPtr = 0x8013808C;
constexpr uint32_t kWork = 0x800C3580;  // the 1444-byte pool's first work
constexpr uint32_t kPool960 = 0x8009F108;
constexpr uint32_t kHopper = 0x800C3B24;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kMojiMask = 0x80098A58;
constexpr uint32_t kParts = 0x80124560;  // the record whose model takes the face cells

class PairTalkerTest : public st05_stage::St05Test {
 protected:
  PairTalkerTest() : St05Test() {
    load(&q5_st05::kModule);
    player_written();
    event_start_written();
    // The pair's shared word and the talk scene's two cast words.
    also_writes(0x8013807C, 4);
    also_writes(0x80138088, 8);
    // The talker as its placement leaves it in a 1444-byte slot an earlier
    // work used, off the origin, with the angles and the frame copies an
    // earlier frame left; the 960-byte works it may watch are the pool's
    // free slots but for those a case makes live.
    used_slot(kWork, 1444);
    poke8(kWork, 1);
    put_svector(kWork + 20, 1800, 0, -600);
    put_vector(kWork + 28, 1800 << 16, 0, -600 * 65536);
    poke8(kWork + 12, 0x30);  // the placement's facing, 48 x 16
    put_svector(kWork + 84, 0, 0x300, 0);
    for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 44 + i, peek8(kWork + 20 + i));
    for (uint32_t i = 0; i < 8; ++i) poke8(kWork + 92 + i, peek8(kWork + 84 + i));
    poke32(kWork + 136, kParts);  // as the model binding writes it
    put_words(kStates, {kInit, kIdle, kSequence, kWalkOff, kPose});
    // Steps 0-17: animation 20 + s (step 5 and 12: none), duration 3 + s.
    for (uint32_t s = 0; s < 18; ++s) {
      const bool none = s == 5 || s == 12;
      put_words(kSteps + 8 * s, {none ? 0xFFFFFFFFu : 20 + s, 3 + s});
    }
    put_words(kFacePairs, {0x08070201});  // pair 0: eye 1, mouth 2; pair 1: eye 7, mouth 8
    for (const char* quiet :
         {"func_800322A8", "func_80032488", "func_8002F9C4", "func_8002C8CC", "func_80039FAC",
          "func_80039E18", "MojiTaskExec2", "Sound_call2", "func_8002FEA4", "func_8002D320",
          "rand"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-8); });
    answer_import("func_8002D404",
                  [](const port_test::import_call& c) { return 0x100 + c.args[0]; });
    answer_import("func_8003A13C", [this](const port_test::import_call&) { return camera_moving; });
    answer_import("func_80031618", [](const port_test::import_call&) { return 0u; });
  }
  void watched_candidate(uint32_t slot, uint32_t flags, uint32_t cls, uint32_t state) {
    const uint32_t a = kPool960 + 960 * slot;
    poke8(a, flags);
    poke8(a + 2, cls);
    poke8(a + 8, state);
  }
  std::vector<uint32_t> started() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_800322A8")) out.push_back(c.args[1]);
    return out;
  }
  void step(int32_t s, int32_t t) {
    poke8(kWork + 13, uint32_t(s));
    poke8(kWork + 14, uint32_t(t));
  }
  // The face cells of pair p (pairs past the table's two show cells 0),
  // set on the parts list at `parts` (the work's word at 136).
  std::vector<port_test::expected_call> face_cells(uint32_t p, uint32_t parts = kParts) const {
    const uint32_t eye = p == 0 ? 1 : p == 1 ? 7 : 0, mouth = p == 0 ? 2 : p == 1 ? 8 : 0;
    return {{"func_8002D404", {eye, 0x33u, 0x37u, 5u}},
            {"func_8002D320", {parts, 0x0010000Fu, 0x100u + eye}},
            {"func_8002D404", {mouth, 0x33u, 0x37u, 5u}},
            {"func_8002D320", {parts, 0x00120011u, 0x100u + mouth}}};
  }
  // A frame's calls: those before the face cells, the cells of pair p,
  // then those after.
  using calls_list = std::vector<port_test::expected_call>;
  calls_list around_face(calls_list before, uint32_t p, calls_list after = {},
                         uint32_t parts = kParts) const {
    for (const port_test::expected_call& f : face_cells(p, parts)) before.push_back(f);
    for (const port_test::expected_call& a : after) before.push_back(a);
    return before;
  }
  // An idle frame that ends no step: the animation advances, then the face
  // cells of pair p and the calls after them.
  calls_list idle_frame(uint32_t p, calls_list after = {}, uint32_t parts = kParts) const {
    return around_face({{"func_80032488", {kWork}}}, p, std::move(after), parts);
  }
  // What the set-up writes to the work, with the watched work's address:
  // drawn, the tilt angles and the shadow switch cleared among them.
  std::vector<field_value> set_up_fields(uint32_t watched) {
    return {{0, 1, peek8(kWork) | 2u}, {8, 1, 1},       {14, 1, 3},        {16, 4, 0x80131B04},
            {22, 2, 0xFFF8},    {34, 2, 0xFFF8},   {84, 2, 0},        {88, 2, 0},
            {344, 2, 0x200},    {346, 2, 0x200},   {348, 2, 0x200},   {350, 2, 0x4210},
            {1312, 4, watched}, {1316, 4, 0},
            {86, 2, uint16_t(int8_t(peek8(kWork + 12)) * 16)}};  // the facing of the placement
  }
  // The next call's whole effect on the player's work (offsets in it: the
  // flags +0, the action byte +189, the talk target +388).
  void expect_player(std::vector<field_value> fields) {
    expect_effect(0x800B51B0, 1100, std::move(fields));
  }
  // The set-up's words: the talker's address, and face pair 0.
  void expect_set_up_words() {
    expect_effect(kTalkerPtr, 8, {{0, 4, kWork}});
    expect_effect(kFace, 4, {{0, 2, 0}});
  }
  uint32_t camera_moving = 0;
};

// The set-up watches the last live class-42 work (the higher slot), or
// none; the first idle frame ends step 0.
TEST_F(PairTalkerTest, TheHigherSlotIsWatched) {
  watched_candidate(2, 1, 42, 0);
  watched_candidate(5, 1, 42, 0);
  watched_candidate(9, 0, 42, 0);   // not alive
  watched_candidate(11, 1, 41, 0);  // another class
  poke8(kWork + 12, uint32_t(-3));
  std::vector<field_value> fields = set_up_fields(kPool960 + 960 * 5);
  fields.push_back({86, 2, 0xFFD0});
  expect_effect(kWork, fields);
  expect_set_up_words();
  expect_calls({{kInit, {kWork}}});
  call(kMain, kWork);
  EXPECT_EQ(peek32(kWork + 1312), kPool960 + 960 * 5);
  EXPECT_EQ(peek32(kTalkerPtr), kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek_s16(kWork + 86), -48);
  EXPECT_EQ(peek8(kWork + 14), 3u);
  EXPECT_EQ(peek32(kWork + 16), 0x80131B04u);
  expect_effect(kWork, {{13, 1, 1}, {14, 1, 0}, {46, 2, 0xFFF8}, {58, 2, 0xFFF8}, {94, 2, 0xFFD0}});
  expect_calls({{kIdle, {kWork}}});
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 13), 1u);
  EXPECT_EQ(started(), (std::vector<uint32_t>{20, 21}));
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 0u);  // the shadow is off
}

// No class-42 work at the set-up: the watched word is 0 and the idle
// never reacts.
TEST_F(PairTalkerTest, NoWatchedWorkNeverReacts) {
  poke32(kWork + 1312, kPool960 + 960 * 3);  // what the work's memory held
  watched_candidate(3, 1, 7, 2);
  expect_effect(kWork, set_up_fields(0));
  expect_set_up_words();
  expect_calls({{"func_8002F9C4", {kWork, 0u}},
                {"func_80048E6C", {kWork}},
                {"func_800322A8", {kWork, 20u, 0u}}});
  call(kInit, kWork);
  EXPECT_EQ(peek32(kWork + 1312), 0u);
  poke16(kFace, 0);
  step(1, 0);
  expect_effect(kWork, {{14, 1, 1}, {46, 2, 0xFFF8}, {58, 2, 0xFFF8}});
  expect_calls(idle_frame(0));
  call(kIdle, kWork);
  EXPECT_EQ(peek8(kWork + 13), 1u);
  EXPECT_EQ(peek16(kFace), 0u);
}

// The reaction to the watched work in state 2: only while the face pair is
// not 1 and only on frames that end no step.
TEST_F(PairTalkerTest, TheReactionOnlyWithFacePairNotOne) {
  poke32(kWork + 1312, kPool960);
  watched_candidate(0, 1, 42, 2);
  struct {
    uint32_t face;
    int32_t timer;  // step 1 lasts 4
    int32_t step_after;
    uint32_t face_after;
  } cases[] = {{0, 0, 3, 1}, {1, 0, 1, 1}, {0, 4, 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face * 10 + uint32_t(c.timer));
    import_calls.clear();
    poke16(kFace, c.face);
    step(1, c.timer);
    if (c.step_after == 3) {  // the reaction: step 3's animation, face pair 1
      expect_effect(kWork, {{13, 1, 3}});
      expect_calls(around_face({{"func_800322A8", {kWork, 23u, 0u}}}, 1));
    } else if (c.step_after == 2) {  // step 1 ends
      expect_effect(kWork, {{13, 1, 2}, {14, 1, 0}});
      expect_calls(around_face({{"func_800322A8", {kWork, 22u, 0u}}}, 0));
    } else {
      expect_effect(kWork, {{14, 1, 1}});
      expect_calls(idle_frame(1));
    }
    expect_effect(kFace, 4, {{0, 2, c.face_after}});
    call(kIdle, kWork);
    EXPECT_EQ(peek8(kWork + 13), uint32_t(c.step_after));
    EXPECT_EQ(peek16(kFace), c.face_after);
    if (c.step_after == 3) {
      EXPECT_EQ(started(), (std::vector<uint32_t>{23})) << "the reaction starts step 3's animation";
    }
  }
}

// The idle's step table, the face pair set at steps 4 and 8, a step
// without animation holding, and a duration above 127 never reached.
TEST_F(PairTalkerTest, IdleStepsAndHolds) {
  struct {
    int32_t step, next;
    uint32_t face;
    std::vector<uint32_t> started;
  } cases[] = {{2, 9, 5, {}},      {4, 5, 0, {0xFFFFFFFF}}, {6, 0, 5, {20}}, {8, 3, 1, {23}},
               {9, 0, 5, {20}},    {10, 10, 5, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    poke16(kFace, 5);
    step(c.step, 3 + c.step);
    import_calls.clear();
    std::vector<port_test::expected_call> before;
    if (!c.started.empty()) before.push_back({"func_800322A8", {kWork, c.started[0], 0u}});
    expect_calls(around_face(before, c.face));
    expect_effect(kWork, {{13, 1, uint32_t(c.next)}, {14, 1, 0}});
    expect_effect(kFace, 4, {{0, 2, c.face}});
    call(kIdle, kWork);
    EXPECT_EQ(peek8(kWork + 13), uint32_t(c.next));
    EXPECT_EQ(peek8(kWork + 14), 0u);
    EXPECT_EQ(peek16(kFace), c.face);
    EXPECT_EQ(started(), c.started);
  }
  // Step 5 has no animation: it holds.
  step(5, 0);
  import_calls.clear();
  expect_calls(face_cells(5));
  expect_effect(kWork, {{14, 1, 1}});
  call(kIdle, kWork);
  EXPECT_EQ(calls_of("func_80032488").size(), 0u);
  step(6, 0);
  const std::vector<port_test::expected_call> advance = idle_frame(5);
  expect_calls(advance);
  expect_effect(kWork, {{14, 1, 1}});
  call(kIdle, kWork);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
  // A duration above 127: the signed timer wraps past it.
  put_words(kSteps + 8, {21, 200});
  step(1, 0);
  for (int i = 0; i < 300; ++i) {
    expect_calls(advance);
    expect_effect(kWork, {{14, 1, (peek8(kWork + 14) + 1u) & 0xFF}});
    call(kIdle, kWork);
  }
  EXPECT_EQ(peek8(kWork + 13), 1u);
}

// The face cells every frame: parts 15/16 at the eye cell, 17/18 at the
// mouth cell of the current pair.
TEST_F(PairTalkerTest, FaceCellsEveryFrame) {
  poke32(kWork + 136, 0x80123450);
  poke16(kFace, 1);
  step(1, 0);
  expect_effect(kWork, {{14, 1, 1}});
  expect_calls(idle_frame(1, {}, 0x80123450u));
  call(kIdle, kWork);
  expect_effect(kWork, {{14, 1, 2}});
  expect_calls(idle_frame(1, {}, 0x80123450u));
  call(kIdle, kWork);
  const auto cells = calls_of("func_8002D320");
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0].args[0], 0x80123450u);
  EXPECT_EQ(cells[0].args[1], 0x0010000Fu);
  EXPECT_EQ(cells[0].args[2], 0x107u);
  EXPECT_EQ(cells[1].args[1], 0x00120011u);
  EXPECT_EQ(cells[1].args[2], 0x108u);
  const auto grid = calls_of("func_8002D404");
  EXPECT_EQ(std::vector<uint32_t>(grid[0].args.w, grid[0].args.w + 4),
            (std::vector<uint32_t>{7, 51, 55, 5}));
}

// The conversation: message 1 after the camera, the partner's message 11,
// then the camera back and the player free.
TEST_F(PairTalkerTest, TheConversationWithThePartner) {
  poke32(kHopperPtr, kHopper);
  put_svector(kHopper + 384, 5, -60, 7);
  poke32(kTalkTarget, kWork);
  poke8(0x800B51B0, 3);
  step(1, 0);
  expect_effect(kWork, {{9, 1, 1}, {10, 1, 1}, {14, 1, 1}});
  // Handed over and held: the target cleared, the talk bit, the player
  // hidden, the event's halfword on.
  expect_player({{0, 1, 0x01}, {189, 1, 0x20}, {388, 4, 0}});
  expect_event({{0, 2, 0xFF01}});
  expect_calls(idle_frame(
      0, {{"func_80039FAC", {port_test::any_word, 0x100u, 0xC00u, 0u}}}));
  call(kIdle, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek32(kTalkTarget), 0u);
  EXPECT_EQ(peek8(0x800B526D) & 0x20, 0x20u);
  EXPECT_EQ(peek8(0x800B51B0), 1u);
  EXPECT_EQ(calls_of("func_80039FAC")[0].args[2], 3072u);
  camera_moving = 1;
  expect_effect(kWork, {{14, 1, 2}});
  expect_calls(idle_frame(0, {{"func_8003A13C"}}));
  call(kIdle, kWork);
  EXPECT_EQ(calls_of("MojiTaskExec2").size(), 0u);
  camera_moving = 0;
  expect_effect(kWork, {{10, 1, 2}, {14, 1, 3}});
  expect_calls(idle_frame(0, {{"func_8003A13C"}, {"MojiTaskExec2", {0u, 1u}}}));
  call(kIdle, kWork);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 1u);
  poke32(kMojiMask, 0x08000000);
  expect_effect(kWork, {{14, 1, 4}});
  expect_calls(idle_frame(0));
  call(kIdle, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  poke32(kMojiMask, 0);
  std::vector<uint32_t> point;
  answer_import("func_80039FAC", [this, &point](const port_test::import_call& c) {
    point = {peek32(c.args[0]), peek32(c.args[0] + 4), peek32(c.args[0] + 8), c.args[2], c.args[3]};
    return 0u;
  });
  expect_effect(kWork, {{10, 1, 3}, {13, 1, 2}, {14, 1, 0}});
  expect_calls(around_face({{"func_800322A8", {kWork, 22u, 0u}}}, 0,
                           {{"func_80039FAC", {port_test::any_word, 0x100u, 0x400u, 0x100u}}}));
  call(kIdle, kWork);
  EXPECT_EQ(point, (std::vector<uint32_t>{5, uint32_t(-60), 7, 1024, 256}));
  expect_effect(kWork, {{10, 1, 4}, {14, 1, 1}});
  expect_calls(idle_frame(0, {{"func_8003A13C"}, {"MojiTaskExec2", {0u, 11u}}}));
  call(kIdle, kWork);
  EXPECT_EQ(calls_of("MojiTaskExec2")[1].args[1], 11u);
  expect_effect(kWork, {{10, 1, 5}, {14, 1, 2}});
  expect_calls(idle_frame(0, {{"func_80039E18"}}));
  call(kIdle, kWork);
  expect_effect(kWork, {{9, 1, 0}, {14, 1, 3}});
  expect_player({{0, 1, 0x03}, {189, 1, 0}});
  expect_event({{0, 2, 0}});
  expect_calls(idle_frame(0, {{"func_8003A13C"}}));
  call(kIdle, kWork);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(0x800B51B0), 3u);
  EXPECT_EQ(peek8(0x800B526D) & 0x20, 0u);
}

// The sequence: steps 9 to 17, the shadow on when 15 ends, a step without
// animation re-set at its pose record.
TEST_F(PairTalkerTest, TheSequenceSwitchesTheShadowOn) {
  poke8(kWork + 8, 2);
  poke8(kWork, 2);
  poke8(kWork + 172, 99);  // re-set while step 12 (no animation) runs
  step(9, 0);
  int frames = 0;
  while (peek8(kWork + 13) != 17 && frames < 200) {
    // Each step lasts its duration + 1 frames; the shadow from the end of 15.
    const uint32_t s = peek8(kWork + 13), t = peek8(kWork + 14);
    const bool ends = t == 3 + s;
    const bool shadow = peek32(kWork + 1316) != 0 || (s == 15 && ends);
    std::vector<port_test::expected_call> calls{{kSequence, {kWork}}};
    if (shadow) calls.push_back({"func_8002C8CC", {kWork, 32u, 512u, 0u}});
    expect_calls(calls);
    if (!ends) {
      expect_effect(kWork, {{14, 1, t + 1}});
    } else if (s == 15) {
      expect_effect(kWork, {{13, 1, s + 1}, {14, 1, 0}, {1316, 4, 1}});
    } else {
      expect_effect(kWork, {{13, 1, s + 1}, {14, 1, 0}});
    }
    call(kMain, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 13 + 14 + 15 + 16 + 17 + 18 + 19 + 20);
  EXPECT_EQ(peek32(kWork + 1316), 1u);
  std::vector<uint32_t> changes;
  for (uint32_t a : started())
    if (a != 99) changes.push_back(a);
  EXPECT_EQ(changes, (std::vector<uint32_t>{30, 31, 0xFFFFFFFF, 34, 36}));
  ASSERT_GE(calls_of("func_8002C8CC").size(), 1u);
  for (const port_test::import_call& c : calls_of("func_8002C8CC"))
    EXPECT_EQ((std::vector<uint32_t>{c.args[0], c.args[1], c.args[2], c.args[3]}),
              (std::vector<uint32_t>{kWork, 32, 512, 0}));
  // Step 12 has no animation: the current one is set at its pose record.
  poke8(kWork + 172, 44);
  poke8(kWork + 164, 6);
  step(12, 0);
  import_calls.clear();
  expect_calls({{"func_800322A8", {kWork, 44u, 6u}}});
  expect_effect(kWork, {{14, 1, 1}});
  call(kSequence, kWork);
  ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 44u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 6u);
}

// The walk away: 60 frames straight, 60 curving by -16, then it stands.
TEST_F(PairTalkerTest, TheWalkAwayCurves) {
  poke8(kWork + 8, 3);
  poke16(kWork + 86, 100);
  for (int i = 0; i < 1 + 60 + 60 + 5; ++i) {
    // 0: the walk's animation and the first step; 1: straight; 2: curving
    // by -16; each 59 counts long, its last frame without a move; 4: stands.
    const uint32_t s = peek8(kWork + 13), n = peek8(kWork + 15);
    const std::vector<port_test::expected_call> move{
        {"func_8002FEA4", {kWork, 358u, 0u, 0u}}, {"func_80031618"}};
    std::vector<port_test::expected_call> calls;
    if (s == 0) {
      calls = {{"func_800322A8", {kWork, 6u, 4u}}};
      calls.insert(calls.end(), move.begin(), move.end());
      expect_effect(kWork, {{13, 1, 1}, {15, 1, 1}});
    } else if (s == 1 || s == 2) {
      calls = {{"func_80032488", {kWork}}};
      if (n == 59) {
        expect_effect(kWork, {{13, 1, s == 1 ? 2u : 4u}, {15, 1, 0}});
      } else {
        calls.insert(calls.end(), move.begin(), move.end());
        if (s == 1) {
          expect_effect(kWork, {{15, 1, n + 1}});
        } else {
          expect_effect(kWork, {{15, 1, n + 1}, {86, 2, (peek16(kWork + 86) - 16u) & 0xFFF}});
        }
      }
    } else {
      expect_effect(kWork, {});
    }
    expect_calls(calls);
    call(kWalkOff, kWork);
  }
  EXPECT_EQ(peek8(kWork + 13), 4u);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 1u + 58 + 59);
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 358u);
  EXPECT_EQ(peek16(kWork + 86), uint32_t((100 - 16 * 59) & 0xFFF));
  poke8(kWork + 164, 10);
  expect_calls({{"Sound_call2", {274u, kWork + 20}}});
  expect_effect(kWork, {});
  call(kWalkOff, kWork);
  EXPECT_EQ(calls_of("Sound_call2").size(), 1u);
  // The pose: animation 2 once.
  expect_calls({{"func_800322A8", {kWork, 2u, 0u}}});
  expect_effect(kWork, {{15, 1, 1}});
  call(kPose, kWork);
  expect_calls({});
  expect_effect(kWork, {});
  call(kPose, kWork);
  EXPECT_EQ(started().back(), 2u);
  EXPECT_EQ(calls_of("func_800322A8").size(), 2u);
}

// The walk's dust: a 72-byte work of common class 131 subtype 0 scattered
// about the talker by three random draws (x, y, z in this order).
TEST_F(PairTalkerTest, TheWalkRaisesDust) {
  constexpr uint32_t kFx = 0x800A3B40 + 72 * 3;
  answer_import("func_80031618", [](const port_test::import_call&) { return kFx; });
  std::vector<uint32_t> randoms = {0x7FC0, 0x0011, 0x003F};
  answer_import("rand", [&randoms](const port_test::import_call&) {
    const uint32_t r = randoms.front();
    randoms.erase(randoms.begin());
    return r;
  });
  fill_pattern(kFx, 72);
  const std::vector<uint8_t> before = bytes(kFx, 72);
  poke8(kWork + 8, 3);
  poke8(kWork + 13, 0);
  poke8(kWork + 15, 0);
  put_halves(kWork + 20, {1000, -200, -3000});
  expect_effect(kWork, {{13, 1, 1}, {15, 1, 1}});
  expect_calls({{"func_800322A8", {kWork, 6u, 4u}},
                {"func_8002FEA4", {kWork, 0x166u, 0u, 0u}},
                {"func_80031618"},
                {"rand"},
                {"rand"},
                {"rand"}});
  call(kWalkOff, kWork);
  EXPECT_TRUE(writes_only(kFx, before,
                          {{2, 2, 0x0083}, {0, 1, 1}, {28, 2, uint32_t(1000 + 0 - 31)},
                           {30, 2, uint32_t(-200 + 17 - 15) & 0xFFFF},
                           {32, 2, uint32_t(-3000 + 63 - 31) & 0xFFFF}}));
  EXPECT_TRUE(randoms.empty());
  EXPECT_EQ(peek8(kWork + 13), 1u);
}

// The conversation at its own entry, step by step: the event on and the
// player held, the camera to its own part 16 lower with the camera's pitch,
// message 1, the camera to the partner's part, message 11, the camera back,
// then the player let go and the event off.
TEST_F(PairTalkerTest, TheConversationStepsAtTheirOwnEntry) {
  constexpr uint32_t kTalk = 0x8011E750;
  fill_pattern(kWork, 1444);
  poke8(kWork + 9, 1);
  poke8(kWork + 10, 0);
  put_svector(kWork + 384, -300, -70, 450);
  poke32(kHopperPtr, kHopper);
  put_svector(kHopper + 384, 12, -34, 56);
  poke32(0x800A396C, 0x1C0);
  poke16(0x800C4C48, 0);
  poke8(0x800B51B0, 0x03);
  poke8(0x800B526D, 0x21);
  std::vector<std::vector<uint32_t>> aims;
  answer_import("func_80039FAC", [&](const port_test::import_call& c) {
    aims.push_back({peek32(c.args[0]), peek32(c.args[0] + 4), peek32(c.args[0] + 8),
                    peek32(c.args[0] + 12), c.args[1], c.args[2], c.args[3]});
    return 0u;
  });
  expect_effect(kWork, {{10, 1, 1}, {15, 1, 0}});
  expect_player({{0, 1, 0x01}});
  expect_event({{0, 2, 0xFF01}});
  expect_calls({{"func_80039FAC", {port_test::any_word, 0x100u, 0xC00u, 0x1C0u}}});
  call(kTalk, kWork);
  EXPECT_EQ(peek16(0x800C4C48), 0xFF01u);
  EXPECT_EQ(peek8(0x800B51B0), 0x01u);
  EXPECT_EQ(peek8(kWork + 15), 0u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  camera_moving = 1;
  expect_effect(kWork, {});
  expect_calls({{"func_8003A13C"}});
  call(kTalk, kWork);
  EXPECT_TRUE(calls_of("MojiTaskExec2").empty());
  camera_moving = 0;
  expect_effect(kWork, {{10, 1, 2}});
  expect_calls({{"func_8003A13C"}, {"MojiTaskExec2", {0u, 1u}}});
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  poke32(kMojiMask, 0x08000000);
  expect_effect(kWork, {});
  expect_calls({});
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u) << "window 0 open";
  poke32(kMojiMask, 0);
  poke8(kWork + 15, 7);
  expect_effect(kWork, {{10, 1, 3}, {15, 1, 0}});
  expect_calls({{"func_80039FAC", {port_test::any_word, 0x100u, 0x400u, 0x100u}}});
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(peek8(kWork + 15), 0u);
  expect_effect(kWork, {{10, 1, 4}});
  expect_calls({{"func_8003A13C"}, {"MojiTaskExec2", {0u, 11u}}});
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 4u);
  expect_effect(kWork, {{10, 1, 5}});
  expect_calls({{"func_80039E18"}});
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 5u);
  EXPECT_EQ(calls_of("func_80039E18").size(), 1u);
  camera_moving = 1;
  expect_effect(kWork, {});
  expect_calls({{"func_8003A13C"}});
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u) << "the camera still moving";
  camera_moving = 0;
  expect_effect(kWork, {{9, 1, 0}});
  expect_player({{0, 1, 0x03}, {189, 1, 0x01}});
  expect_event({{0, 2, 0}});
  expect_calls({{"func_8003A13C"}});
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek16(0x800C4C48), 0u);
  EXPECT_EQ(peek8(0x800B51B0), 0x03u);
  EXPECT_EQ(peek8(0x800B526D), 0x01u);
  std::vector<std::vector<uint32_t>> messages;
  for (const auto& c : calls_of("MojiTaskExec2")) messages.push_back({c.args[0], c.args[1]});
  EXPECT_EQ(messages, (std::vector<std::vector<uint32_t>>{{0, 1}, {0, 11}}));
  EXPECT_EQ(aims, (std::vector<std::vector<uint32_t>>{
                      {uint32_t(-300), uint32_t(-54), 450, 0, 256, 3072, 0x1C0},
                      {12, uint32_t(-34), 56, 0, 256, 1024, 256}}));
}

}  // namespace st05_pair_talker_test
