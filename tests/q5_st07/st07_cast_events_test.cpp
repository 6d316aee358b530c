// Stage 07's cast events: the handler from the player's hold to the exit,
// the skip only as the game allows it, set A's exit room by stage 06's
// state, and the step routines' cues on the cast.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st07_cast_events_test {

constexpr uint32_t kAEvent = 0x80101430;
constexpr uint32_t kBEvent = 0x80101E20;
constexpr uint32_t kARoom6 = 0x80100F8C;
constexpr uint32_t kACut7 = 0x801012A0;
constexpr uint32_t kBCut6 = 0x80101AFC;

constexpr uint32_t kEv = port_test::kStageEventState;
constexpr uint32_t kStepFrames = 0x800C4C58;
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kRequest = 0x800C3558;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kRecord = 0x80170000;
constexpr uint32_t kCast = 0x80140000;  // cast k at kCast + 0x400 k
constexpr uint32_t kLayers = 0x800BBA90;
constexpr uint32_t cast(uint32_t k) { return kCast + 0x400 * k; }

class St07CastEventTest : public port_test::StageLibraryTest {
 protected:
  St07CastEventTest() : StageLibraryTest({&q5_st07::kModule}) {
    load(&q5_st07::kModule);
    for (const char* name : {"func_8001D58C", "func_8001E6C0", "func_8001EAE8", "func_8001EC0C",
                             "func_8001F070", "func_8001D494", "func_80042314", "Sce_flag_on"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8001D878", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    answer_import("func_8003B2D4", [this](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], 6u);
      EXPECT_EQ(c.args[1], 517u);
      return stage_state;
    });
    answer_import("func_80017C30", [this](const port_test::import_call& c) {
      fades.push_back(c.args[0]);
      return 0u;
    });
    answer_import("func_80031618", [](const port_test::import_call&) { return 0u; });
    // The event state as the event's start leaves it over what it held:
    // running, its private words, counters, cast slots 0 to 15 and script
    // pointer cleared; then the cast of ten in its slots, over what their
    // records held.
    fill_pattern(kEv, 168);
    poke8(kEv, 1);
    fill(kEv + 4, 28, 0);
    fill(kEv + 36, 64, 0);
    poke32(kEv + 164, 0);
    for (uint32_t k = 0; k < 10; ++k) poke32(kEv + 36 + 4 * k, kCast + 0x400 * k);
    fill_pattern(kCast, 0x2800);
    // The cast of ten, seeded outside the pools, which the steps direct
    // through the event's cast table.
    for (uint32_t k = 0; k < 10; ++k) declare_work(kCast + 0x400 * k, 960);
    also_writes_works_listed(kEv + 36, 10);
    // The player's flags, mode and state, and action bytes; the camera
    // path word; the stage change request from x (+8) to the fade-in type
    // (+25); the flags and speeds of the eight background layers.
    const uint32_t records[][2] = {
        {kPlayer, 1}, {kPlayer + 8, 2}, {kPlayer + 189, 1}, {0x800BC7F0, 4}, {kRequest + 8, 18}};
    for (const auto& r : records) also_writes(r[0], r[1]);
    for (uint32_t i = 0; i < 8; ++i) {
      also_writes(0x800BBA90 + 56 * i, 1);
      also_writes(0x800BBA90 + 56 * i + 32, 4);
    }
  }
  // The request a room change within the stage leaves, from x (+8): the
  // place and facing 0, request 255, stage 7 and the room, no fades.
  void expect_room_change(uint32_t room) {
    expect_effect(kRequest + 8, 18, {{0, 4, 0}, {4, 2, 0}, {10, 2, 0}, {12, 1, 255}, {13, 1, 0},
                                     {14, 1, 7}, {15, 1, room}, {16, 2, 0xFFFF}});
  }
  // A cast member shown: its flags byte with bit 1 set.
  field_value shown_flags(uint32_t k) { return {0, 1, peek8(cast(k)) | 0x02u}; }
  // One frame of a set's handler, its calls and its whole effect on the
  // event state stated by its steps: the hold and the CD file; the drive's
  // report and the 25 frames; the fade-in; the script start; the end test
  // while no fade runs, the play, and the exit once the fade is over.
  void handler_frame(uint32_t handler) {
    const bool a = handler == kAEvent;
    using calls = std::vector<port_test::expected_call>;
    calls want;
    std::vector<port_test::GameTest::field_value> effect;
    uint32_t s = peek8(kEv + 4);
    uint32_t record = peek32(kEv + 164);
    if (s == 0) {
      want = {{"func_80042238", {kPlayer}}, {"func_8001D58C", {a ? 0x20000008u : 0x20000011u}}};
      effect = {{4, 1, 1}};
      // The player held: state 3, sub-state 1, action bit 0x10, flags'
      // low two bits cleared.
      expect_effect(kPlayer, 1, {{0, 1, peek8(kPlayer) & 0xFCu}});
      expect_effect(kPlayer + 8, 2, {{0, 1, 3}, {1, 1, 1}});
      expect_effect(kPlayer + 189, 1, {{0, 1, peek8(kPlayer + 189) | 0x10u}});
    } else if (s == 1) {
      want = {{"func_8001D878"}};
      effect = {{4, 1, 2}, {12, 4, 25}};
    } else if (s == 2) {
      const uint32_t t = peek32(kEv + 12);
      effect = {{12, 4, t - 1}};
      if (t == 1) {
        want = {{"func_80017C30", {2}}};
        effect.push_back({4, 1, 3});
      }
    }
    if (s == 3) {
      want = {{"func_8001E6C0", {0, 0, 0}}};
      for (uint32_t i = 0; i < 10; ++i)
        want.push_back({"func_8001EAE8", {(a ? 0x80106164u : 0x80106394u) + 20 * i}});
      record = a ? 0x80106354u : 0x801065E4u;
      effect = {{164, 4, record}};
      expect_effect(0x800BC7F0, 4, {{0, 4, a ? 0x8010622Cu : 0x80106448u}});  // the camera path
      s = 4;
    }
    if (s == 4 || s == 5) {
      const bool fading = peek16(kFadeWord) != 0;
      const uint8_t cut = peek8(record);
      if (s == 4 && !fading) {
        bool ends = cut == 255;
        if (!ends) {
          want.push_back({"func_8001DE84"});
          ends = skip != 0;
        }
        if (ends) {
          want.push_back({"func_80017C30", {10}});
          s = 5;
        }
      }
      // The step call runs the record's routine unless the event's cut byte
      // (+8, not the record's) is 255.
      if (peek8(kEv + 8) != 255) want.push_back({peek32(record + 4), {kEv}});
      want.push_back({"func_8001EC0C"});
      want.push_back({"func_8001F070"});
      if (s != peek8(kEv + 4)) effect.push_back({4, 1, s});
      if (s == 5 && !fading) {
        if (a) want.push_back({"func_8003B2D4", {6, 517}});
        for (const port_test::expected_call& e :
             calls{{"func_8001D494", {0, 1, 0}}, {"func_80042314", {kPlayer}},
                   {"Sce_flag_on", {a ? 25u : 84u}}})
          want.push_back(e);
        effect.push_back({0, 1, 0});
        // The exit: set A to stage 06 room 1 or 4 at (0, 0, -450), set B to
        // stage 0x0D room 0 at (1800, -129, 80), both facing 2048, fade 2
        // out and none in; the player alive again.
        const uint32_t x = a ? 0 : 1800, y = a ? 0 : uint32_t(-129) & 0xFFFF,
                       z = a ? uint32_t(-450) & 0xFFFF : 80;
        const uint32_t stage = a ? 6 : 0x0D, room = a ? (stage_state == 3 ? 1u : 4u) : 0u;
        expect_effect(kRequest + 8, 18, {{0, 2, x}, {2, 2, y}, {4, 2, z}, {10, 2, 2048}, {12, 1, 2},
                                         {13, 1, 0}, {14, 1, stage}, {15, 1, room}, {16, 1, 2},
                                         {17, 1, 0xFF}});
        expect_effect(kPlayer, 1, {{0, 1, peek8(kPlayer) | 0x01u}});
      }
    }
    expect_calls(want);
    expect_effect(kEv, effect);
    call(handler, kEv);
  }
  // Runs the handler until it reaches step 4 with the script on kRecord.
  void to_play(uint32_t handler) {
    for (int i = 0; i < 40 && peek8(kEv + 4) < 4; ++i) handler_frame(handler);
    poke32(kEv + 164, kRecord);
    poke32(kRecord + 4, 0x80160000);
  }
  uint32_t skip = 0, stage_state = 0;
  std::vector<uint32_t> fades;
};

// The handler holds the player, reads the file, fades in after 25 frames,
// starts the script; without the game's leave to skip, START does nothing
// and the script plays to its end record; the exit comes on the first
// frame after fade 10 with no fade running.
TEST_F(St07CastEventTest, TheEventPlaysToItsEndAndLeavesAfterTheFade) {
  to_play(kBEvent);
  EXPECT_EQ(calls_of("func_8001D58C").at(0).args[0], 0x20000011u);
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer + 9), 1u);
  EXPECT_EQ(fades, (std::vector<uint32_t>{2}));
  EXPECT_EQ(calls_of("func_8001EAE8").size(), 10u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x80106448u);
  for (int i = 0; i < 5; ++i) handler_frame(kBEvent);
  EXPECT_EQ(fades, (std::vector<uint32_t>{2})) << "not skippable";
  poke8(kRecord, 255);
  poke16(kFadeWord, 1);
  handler_frame(kBEvent);
  EXPECT_EQ(peek8(kEv + 4), 4u) << "waits while a fade runs";
  poke16(kFadeWord, 0);
  handler_frame(kBEvent);
  EXPECT_EQ(fades, (std::vector<uint32_t>{2, 10}));
  EXPECT_EQ(peek8(kEv + 4), 5u);
  EXPECT_EQ(peek8(kRequest + 20), 2u) << "the fade it started is not seen yet";
  poke8(kRequest + 20, 0);
  poke16(kFadeWord, 1);
  handler_frame(kBEvent);
  EXPECT_EQ(peek8(kRequest + 20), 0u);
  poke16(kFadeWord, 0);
  poke8(kEv + 0, 1);
  handler_frame(kBEvent);
  EXPECT_EQ(bytes(kRequest + 8, 18), (std::vector<uint8_t>{0x08, 0x07, 0x7F, 0xFF, 80, 0, 0, 0, 0, 0, 0x00,
                                                           0x08, 2, 0, 0x0D, 0, 2, 0xFF}));
  EXPECT_EQ(peek8(kEv + 0), 0u);
  EXPECT_EQ(calls_of("Sce_flag_on").at(0).args[0], 84u);
}

// Set A leaves for stage 06: room 1 when its state 517 reads 3, else 4.
TEST_F(St07CastEventTest, SetALeavesByStage06sState) {
  for (const auto& [state, room] : {std::pair{3u, 1u}, std::pair{0u, 4u}, std::pair{1u, 4u},
                                    std::pair{2u, 4u}, std::pair{0xFFFFFFFFu, 4u}}) {
    SCOPED_TRACE(state);
    poke8(kEv, 1);  // started again: running, step 0
    poke32(kEv + 4, 0);
    stage_state = state;
    skip = 1;
    to_play(kAEvent);
    poke8(kRecord, 0);
    handler_frame(kAEvent);  // the skip's fade
    handler_frame(kAEvent);  // the exit
    EXPECT_EQ(peek8(kRequest + 22), 6u);
    EXPECT_EQ(peek8(kRequest + 23), room);
    EXPECT_EQ(int16_t(peek16(kRequest + 12)), -450);
    EXPECT_EQ(calls_of("Sce_flag_on").back().args[0], 25u);
  }
}

// Set A's room 6: the prop's byte +9 alone, its position, five wisps;
// state changes of the others write +9 and +10.
TEST_F(St07CastEventTest, SetARoom6WritesOnlyThePropsStateByte) {
  const uint32_t prop = kCast + 0x400 * 9, c5 = kCast + 0x400 * 5;
  poke8(prop + 10, 7);
  poke8(c5 + 10, 7);
  poke32(kStepFrames, 0);
  // Five wisp emitters, each asking the pool for a work.
  expect_calls(std::vector<port_test::expected_call>(5, {"func_80031618"}));
  // Room 6 asked for; cast 1 held in state 1, casts 2 and 3 in state 0,
  // cast 5 in state 2, casts 1 to 8 shown; the prop's byte +9 and place.
  expect_room_change(6);
  expect_effect(cast(1), {shown_flags(1), {9, 2, 1}, {12, 1, 1}});
  expect_effect(cast(2), {shown_flags(2), {9, 2, 0}});
  expect_effect(cast(3), {shown_flags(3), {9, 2, 0}});
  expect_effect(cast(5), {shown_flags(5), {9, 2, 2}});
  for (uint32_t k : {4u, 6u, 7u, 8u}) expect_effect(cast(k), {shown_flags(k)});
  expect_effect(prop, {{9, 1, 2}, {56, 2, 240}, {58, 2, uint32_t(-70) & 0xFFFF}, {60, 2, 124}});
  const uint32_t pad = peek16(prop + 62);  // the place's fourth halfword, kept
  call(kARoom6, kEv);
  EXPECT_EQ(bytes(prop + 9, 2), (std::vector<uint8_t>{2, 7}));
  EXPECT_EQ(bytes(c5 + 9, 2), (std::vector<uint8_t>{2, 0}));
  EXPECT_EQ(words(prop + 56, 2), (std::vector<uint32_t>{0xFFBA00F0, 124u | pad << 16}));
  EXPECT_EQ(peek8(kCast + 0x400 * 1 + 12), 1u);
  EXPECT_EQ(peek8(kCast + 0x400 * 8) & 2u, 2u);
  EXPECT_EQ(calls_of("func_80031618").size(), 5u);
  EXPECT_EQ(peek8(0x800C3558 + 23), 6u);
  poke32(kStepFrames, 30);
  expect_effect(cast(1), {{12, 1, 0}});  // the hold let go at 30
  call(kARoom6, kEv);
  EXPECT_EQ(peek8(kCast + 0x400 * 1 + 12), 0u);
  EXPECT_EQ(calls_of("func_80031618").size(), 5u) << "frame-0 cues run once";
}

// Cast B's cut 6 clears cast 1's hold on frame 0 itself when cast 2's
// animation frame record already begins with 9.
TEST_F(St07CastEventTest, CastBCut6LetsGoOnFrame0) {
  const uint32_t c1 = kCast + 0x400, c2 = kCast + 0x800;
  poke32(c2 + 152, 0x80171000);
  for (const auto& [first, hold] : {std::pair{9u, 0u}, std::pair{8u, 1u}}) {
    poke8(0x80171000, first);
    poke32(kStepFrames, 0);
    // Cast 3 hidden, cast 1 held in state 8 (let go at once when cast 2's
    // frame record begins with 9), cast 2 in state 5.
    expect_effect(c1, {{9, 2, 8}, {12, 1, hold}});
    expect_effect(c2, {{9, 2, 5}});
    expect_effect(cast(3), {{0, 1, peek8(cast(3)) & 0xFDu}});
    call(kBCut6, kEv);
    EXPECT_EQ(peek8(c1 + 12), hold);
    EXPECT_EQ(bytes(c1 + 9, 2), (std::vector<uint8_t>{8, 0}));
    EXPECT_EQ(peek8(c2 + 9), 5u);
  }
}

// Set A's cut 7 in frame order: the prop moved and set to state 1 at 30,
// cast 8's hold released with pose 9 at 40.
TEST_F(St07CastEventTest, SetACut7MovesThePropAndReleasesCast8) {
  const uint32_t prop = kCast + 0x400 * 9, c8 = kCast + 0x400 * 8;
  for (int32_t f : {0, 30}) {
    poke32(kStepFrames, uint32_t(f));
    if (f == 0) {
      // Cast 6's pose 10, cast 8 held in state 6, the prop at (384, -200, 0)
      // with its byte +9 0.
      expect_effect(cast(6), {{272, 1, 10}});
      expect_effect(c8, {{9, 2, 6}, {12, 1, 1}});
      expect_effect(prop, {{9, 1, 0}, {56, 2, 384}, {58, 2, uint32_t(-200) & 0xFFFF}, {60, 2, 0}});
    } else {
      expect_effect(prop, {{9, 2, 1}, {56, 2, uint32_t(-128) & 0xFFFF}, {58, 2, uint32_t(-200) & 0xFFFF},
                           {60, 2, 0}});
    }
    call(kACut7, kEv);
  }
  EXPECT_EQ(int16_t(peek16(prop + 56)), -128);
  EXPECT_EQ(int16_t(peek16(prop + 58)), -200);
  EXPECT_EQ(bytes(prop + 9, 2), (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(peek8(c8 + 12), 1u);
  poke32(kStepFrames, 40);
  expect_effect(c8, {{12, 1, 0}, {272, 1, 9}});
  call(kACut7, kEv);
  EXPECT_EQ(peek8(c8 + 12), 0u);
  EXPECT_EQ(peek8(c8 + 272), 9u);
}

// One cue of a step routine: on frame f, cast k's field at `offset`
// (`size` bytes) is set, or-ed or and-ed with `value`.
struct cue {
  int32_t f;
  uint32_t k, offset, size;
  char op;  // '=', '|', '&'
  uint32_t value;
};
// "state n" writes +9 = n and +10 = 0 in one halfword.
cue state(int32_t f, uint32_t k, uint32_t n) { return {f, k, 9, 2, '=', n}; }
cue shown(int32_t f, uint32_t k) { return {f, k, 0, 1, '|', 2}; }
cue byte12(int32_t f, uint32_t k, uint32_t v) { return {f, k, 12, 1, '=', v}; }
cue pose272(int32_t f, uint32_t k, uint32_t v) { return {f, k, 272, 1, '=', v}; }

// The sets' own cut routines, frame by frame from 0 to one past their
// last cue over a pattern-filled cast: after each frame the whole cast
// holds exactly the cues of the frames so far.
TEST_F(St07CastEventTest, TheCutRoutinesWriteTheirCuesOnTheirFramesOnly) {
  const struct {
    const char* what;
    uint32_t routine;
    std::vector<cue> cues;
  } rows[] = {
      {"A cut 4", 0x8010117C, {state(0, 1, 2), state(150, 1, 3)}},
      {"A cut 5", 0x801011C4,
       {state(0, 2, 1), shown(0, 2), {10, 5, 10, 1, '=', 0}, state(60, 7, 4), state(65, 4, 1)}},
      {"A cut 6", 0x80101258, {state(0, 1, 4), state(60, 1, 5)}},
      {"B cut 4", 0x80101A54, {byte12(0, 1, 0), state(80, 1, 7)}},
      {"B cut 5", 0x80101A98, {byte12(0, 2, 0), state(30, 2, 3), state(320, 2, 4)}},
      {"B cut 7", 0x80101BB8, {state(0, 2, 6)}},
      {"B cut 8", 0x80101BE0, {state(0, 1, 9)}},
      {"B cut 9", 0x80101C08, {state(0, 1, 10)}},
      {"B cut 10", 0x80101C30,
       {state(0, 1, 11), shown(0, 3), {0, 5, 86, 2, '=', 2389}, {0, 6, 86, 2, '=', 1365},
        state(0, 2, 7), byte12(0, 2, 1), byte12(120, 2, 0), state(120, 4, 7), pose272(120, 4, 9),
        state(123, 5, 7), pose272(123, 5, 9), state(123, 6, 7), pose272(123, 6, 9),
        state(129, 7, 7), pose272(129, 7, 9), state(131, 8, 7), pose272(131, 8, 9)}},
  };
  constexpr uint32_t kBytes = 0x400 * 10;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    fill_pattern(kCast, kBytes);
    std::vector<uint8_t> want = bytes(kCast, kBytes);
    int32_t last = 0;
    for (const cue& c : r.cues) last = std::max(last, c.f);
    for (int32_t t = 0; t <= last + 1; ++t) {
      std::vector<std::vector<field_value>> stated(10);
      for (const cue& c : r.cues) {
        if (c.f != t) continue;
        for (uint32_t b = 0; b < c.size; ++b) {
          uint8_t& at = want[0x400 * c.k + c.offset + b];
          const uint8_t v = uint8_t(c.value >> (8 * b));
          at = c.op == '=' ? v : c.op == '|' ? uint8_t(at | v) : uint8_t(at & v);
          stated[c.k].push_back({c.offset + b, 1, at});
        }
      }
      // This frame's cues, member by member (a byte written twice keeps
      // its last value).
      for (uint32_t k = 0; k < 10; ++k)
        if (!stated[k].empty()) expect_effect(cast(k), merged({stated[k]}));
      poke32(kStepFrames, uint32_t(t));
      call(r.routine, kEv);
      if (bytes(kCast, kBytes) != want) {
        ADD_FAILURE() << "frame " << t;
        break;
      }
    }
  }
}

// Rooms 7 and 5 of both sets on their first frame: the room asked for,
// cast 0 shown or hidden, the cast's states (set A staggered, set B all
// 1), the layers' speeds and switches; nothing on frame 1.
TEST_F(St07CastEventTest, Rooms7And5SwitchTheCastAndTheLayers) {
  const struct {
    const char* what;
    uint32_t routine, room;
    std::vector<uint32_t> states;  // casts 4 to 8; empty: left alone
  } rows[] = {
      {"A room 7", 0x80100D9C, 7, {1, 2, 3, 4, 8}},
      {"B room 7", 0x801016DC, 7, {1, 1, 1, 1, 1}},
      {"A room 5", 0x80100ED0, 5, {}},
      {"B room 5", 0x80101810, 5, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    fill_pattern(kCast, 0x400 * 10);
    fill(kLayers, 56 * 8, 0xA5);
    poke8(kCast, 0x41);
    const std::vector<uint8_t> cast_before = bytes(kCast, 0x400 * 10);
    fill(kRequest, 28, 0);
    poke32(kStepFrames, 1);
    call(r.routine, kEv);
    EXPECT_EQ(peek8(kRequest + 23), 0u);
    EXPECT_EQ(peek8(kCast), 0x41u);
    poke8(kCast, r.room == 7 ? 0x41 : 0x43);
    poke32(kStepFrames, 0);
    // The room asked for; cast 0 shown in room 7 and hidden in room 5; in
    // room 7 casts 4 to 8 in their states and the switched layers' speeds;
    // the switched layers on (7) or off (5).
    expect_room_change(r.room);
    expect_effect(cast(0), {{0, 1, 0x41u | (r.room == 7 ? 2u : 0u)}});
    for (uint32_t k = 4; k <= 8 && !r.states.empty(); ++k) expect_effect(cast(k), {{9, 2, r.states[k - 4]}});
    for (uint32_t i : {0u, 2u, 4u, 5u, 6u}) {
      expect_effect(kLayers + 56 * i, 1, {{0, 1, r.room == 7 ? 0xA7u : 0xA4u}});
      if (r.room == 7)
        expect_effect(kLayers + 56 * i + 32, 4, {{0, 2, uint32_t(i == 0 ? -128 : -360) & 0xFFFF}});
    }
    call(r.routine, kEv);
    EXPECT_EQ(bytes(kRequest + 20, 4), (std::vector<uint8_t>{255, 0, 7, uint8_t(r.room)}));
    EXPECT_EQ(peek8(kCast), 0x41u | (r.room == 7 ? 2u : 0u));
    for (uint32_t k = 4; k <= 8; ++k) {
      const std::vector<uint8_t> want =
          r.states.empty() ? std::vector<uint8_t>{cast_before[0x400 * k + 9], cast_before[0x400 * k + 10]}
                           : std::vector<uint8_t>{uint8_t(r.states[k - 4]), 0};
      EXPECT_EQ(bytes(kCast + 0x400 * k + 9, 2), want) << k;
    }
    for (uint32_t i = 0; i < 8; ++i) {
      const bool switched = i == 0 || i == 2 || i == 4 || i == 5 || i == 6;
      const uint32_t flags = !switched ? 0xA5u : r.room == 7 ? 0xA7u : 0xA4u;
      EXPECT_EQ(peek8(kLayers + 56 * i), flags) << i;
      const int16_t speed = r.room != 7 || !switched ? int16_t(0xA5A5) : i == 0 ? -128 : -360;
      EXPECT_EQ(peek_s16(kLayers + 56 * i + 32), speed) << i;
    }
  }
}

// Set B's room 6: the room asked for, its three first casts set up and
// casts 3 to 8 shown, five wisp emitters at their points.
TEST_F(St07CastEventTest, SetBRoom6ShowsTheCastAndPlacesFiveWisps) {
  std::vector<uint32_t> free = {0x800A3B40 + 72 * 3, 0x800A3B40 + 72 * 4, 0x800A3B40 + 72 * 7,
                                0x800A3B40 + 72 * 8, 0x800A3B40 + 72 * 9};
  const std::vector<uint32_t> emitters = free;
  answer_import("func_80031618", [this, &free](const port_test::import_call&) {
    if (free.empty()) return 0u;
    const uint32_t w = free.front();
    free.erase(free.begin());
    as_allocated(w, false);  // as the allocator hands it out
    return w;
  });
  fill_pattern(kCast, 0x400 * 10);
  const std::vector<uint8_t> cast_before = bytes(kCast, 0x400 * 10);
  poke32(kStepFrames, 0);
  expect_calls(std::vector<port_test::expected_call>(5, {"func_80031618"}));
  const int16_t points[5][3] = {{184, -110, 300}, {70, -110, 270}, {63, -110, 180}, {63, -110, 40}, {200, -110, 140}};
  // Room 6 asked for; casts 1 and 2 held in states 6 and 2; casts 1 to 8
  // shown; the five wisp emitters, kept across rooms, at their points.
  expect_room_change(6);
  expect_effect(cast(1), {shown_flags(1), {9, 2, 6}, {12, 1, 1}});
  expect_effect(cast(2), {shown_flags(2), {9, 2, 2}, {12, 1, 1}});
  for (uint32_t k = 3; k <= 8; ++k) expect_effect(cast(k), {shown_flags(k)});
  // Each emitter as the allocator hands it out, kept over its run flags 3.
  for (uint32_t i = 0; i < 5; ++i)
    expect_effect(emitters[i], merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}},
                                       {{0, 1, 1}, {2, 1, 13}, {3, 1, 0}, {6, 1, 0x23}, {12, 1, 13},
                                        {28, 2, uint32_t(points[i][0]) & 0xFFFF},
                                        {30, 2, uint32_t(points[i][1]) & 0xFFFF},
                                        {32, 2, uint32_t(points[i][2]) & 0xFFFF}}}));
  call(0x801018CC, kEv);
  EXPECT_EQ(peek8(kRequest + 23), 6u);
  EXPECT_EQ(bytes(kCast + 0x400 + 9, 4), (std::vector<uint8_t>{6, 0, cast_before[0x400 + 11], 1}));
  EXPECT_EQ(bytes(kCast + 0x800 + 9, 4), (std::vector<uint8_t>{2, 0, cast_before[0x800 + 11], 1}));
  for (uint32_t k = 0; k < 10; ++k)
    EXPECT_EQ(peek8(kCast + 0x400 * k),
              k >= 1 && k <= 8 ? cast_before[0x400 * k] | 0x02u : cast_before[0x400 * k]) << k;
  EXPECT_EQ(bytes(kCast + 0x400 * 3 + 9, 2),
            (std::vector<uint8_t>{cast_before[0x400 * 3 + 9], cast_before[0x400 * 3 + 10]}));
  for (uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const uint32_t w = emitters[i];
    EXPECT_EQ(peek8(w), 1u);
    EXPECT_EQ(peek8(w + 2), 13u);
    EXPECT_EQ(peek8(w + 3), 0u);
    EXPECT_EQ(peek8(w + 6), 0x23u);
    EXPECT_EQ(peek8(w + 12), 13u);
    expect_svector(w + 28, points[i][0], points[i][1], points[i][2]);
  }
}

// The script starts: camera at the origin, the set's path and first
// record, the ten spawn records in address order.
TEST_F(St07CastEventTest, TheScriptStartsSpawnTheirTenInOrder) {
  const struct {
    uint32_t routine, path, first, spawns;
  } rows[] = {{0x8010136C, 0x8010622C, 0x80106354, 0x80106164}, {0x80101D5C, 0x80106448, 0x801065E4, 0x80106394}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.routine);
    import_calls.clear();
    poke32(0x800BC7F0, 0x5A5A5A5A);
    poke32(kEv + 164, 0x5A5A5A5A);
    std::vector<port_test::expected_call> want_calls{{"func_8001E6C0", {0, 0, 0}}};
    for (uint32_t i = 0; i < 10; ++i) want_calls.push_back({"func_8001EAE8", {r.spawns + 20 * i}});
    expect_calls(want_calls);
    expect_effect(kEv, {{164, 4, r.first}});
    expect_effect(0x800BC7F0, 4, {{0, 4, r.path}});
    call(r.routine, kEv);
    EXPECT_EQ(peek32(0x800BC7F0), r.path);
    EXPECT_EQ(peek32(kEv + 164), r.first);
    ASSERT_EQ(calls_of("func_8001E6C0").size(), 1u);
    const port_test::call_words cam = calls_of("func_8001E6C0")[0].args;
    EXPECT_EQ(std::vector<uint32_t>(cam.w, cam.w + 3), (std::vector<uint32_t>{0, 0, 0}));
    std::vector<uint32_t> spawned, want;
    for (const auto& c : calls_of("func_8001EAE8")) spawned.push_back(c.args[0]);
    for (uint32_t i = 0; i < 10; ++i) want.push_back(r.spawns + 20 * i);
    EXPECT_EQ(spawned, want);
  }
}

// A wisp emitter needs a free 72-byte work; a full pool places nothing
// and answers 0.
TEST_F(St07CastEventTest, AWispEmitterNeedsAFreeWork) {
  const uint32_t w = 0x800A3B40 + 72 * 5, v = 0x80172000;
  put_svector(v, -77, -110, 95);
  answer_import("func_80031618", [this, w](const port_test::import_call&) {
    as_allocated(w, false);  // as the allocator hands it out
    return w;
  });
  expect_calls({{"func_80031618"}});
  // A wisp emitter over what its slot held, as the allocator hands it out:
  // flags 1, class 13 subtype 0, kept across rooms (over its run flags 3),
  // at v.
  expect_effect(w, merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}},
                           {{0, 1, 1}, {2, 1, 13}, {3, 1, 0}, {6, 1, 0x23}, {12, 1, 13},
                            {28, 2, uint32_t(-77) & 0xFFFF}, {30, 2, uint32_t(-110) & 0xFFFF},
                            {32, 2, 95}}}));
  EXPECT_EQ(call(0x80104E7C, v), w);
  EXPECT_EQ(bytes(w, 4), (std::vector<uint8_t>{1, 0x85, 13, 0}));
  EXPECT_EQ(peek8(w + 6), 0x23u);
  EXPECT_EQ(peek8(w + 12), 13u);
  expect_svector(w + 28, -77, -110, 95);
  answer_import("func_80031618", [](const port_test::import_call&) { return 0u; });
  fill_pattern(w, 72);
  const std::vector<uint8_t> held = bytes(w, 72);
  expect_calls({{"func_80031618"}});
  EXPECT_EQ(call(0x80104E7C, v), 0u);
  EXPECT_EQ(bytes(w, 72), held);
}

}  // namespace st07_cast_events_test
