// Stage 04's event townsman: the event by stage number, talkable only once
// turned home, and the turn step fixed at a turn's start.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st04_event_npc_test {

constexpr uint32_t kMain = 0x801055F0;
constexpr uint32_t kTalkCheck = 0x80105A8C;
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kTalkTarget = 0x800B5334;

class St04EventNpcTest : public port_test::StageLibraryTest {
 protected:
  St04EventNpcTest() : StageLibraryTest({&q5_st04::kModule}) {
    // The talk takes the player's talk target word and starts the stage's
    // event in the event record.
    also_writes(0x800B5334, 4);
    also_writes(port_test::kStageEventState, port_test::kStageEventStateBytes);
    load(&q5_st04::kModule);
    for (const char* quiet : {"func_800322A8", "func_80032488", "func_8002C8CC", "func_80051B68",
                              "rand"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_8001DDE4", [this](const port_test::import_call&) {
      poke8(0x800C4C4C, 0xEE);  // the start clears the event's private word
      return 0u;
    });
    answer_import("func_80031BEC", [this](const port_test::import_call& c) {
      turn_limits.push_back(c.args[3]);
      return c.args[3] == 2048 ? whole : step;
    });
    put_words(0x8010C9B8, {0x801057B4, 0x801058CC});
  }
  uint32_t whole = 0, step = 0;
  std::vector<uint32_t> turn_limits;
};

// The set-up: drawn, bound by its subtype (0 binds with 0), its counters
// and scale, its home point 256 ahead along the heading from its 16.16
// position, state 1 and animation 0, and the main's frame in the same call.
TEST_F(St04EventNpcTest, TheSetUpPlacesItsHomePointAndRunsTheMainAtOnce) {
  constexpr uint32_t kBehaviour = 0x801E0600;
  std::vector<uint32_t> home;
  answer_import("func_8002F9C4", [](const port_test::import_call&) { return 0u; });
  answer_import("func_8002FFC4", [&](const port_test::import_call& c) {
    for (uint32_t k = 0; k < 3; ++k) home.push_back(peek32(c.args[1] + 4 * k));
    return 0u;
  });
  by_address = [](const port_test::address_call&) { return 0u; };
  poke32(0x8010C9B8, kBehaviour);
  for (const uint32_t subtype : {0u, 5u}) {
    SCOPED_TRACE(subtype);
    for (uint32_t i = 0; i < 960; ++i) poke8(kWork + i, uint8_t(0x33 + 7 * i));
    poke8(kWork, 0x01);
    poke8(kWork + 3, subtype);
    poke8(kWork + 9, 0);
    put_words(kWork + 28, {0x01230000, 0xFF9C0000, 0x02340000});
    poke16(kWork + 86, 0x0400);
    poke32(kTalkTarget, 0);
    home.clear();
    import_calls.clear();
    address_calls.clear();
    expect_calls({{"func_8002F9C4", {kWork, subtype ? kWork + 3 : 0u}},
                  {"func_8002FFC4", {kWork + 852, kWork + 28, 0x0400, 256, 0, 0}},
                  {"func_800322A8", {kWork, 0, 0}},
                  {"rand"},
                  {kBehaviour, {kWork}},
                  {"func_80032488", {kWork}},
                  {"func_8002C8CC", {kWork, 48, 512, 0}},
                  {"func_80051B68", {kWork, 1, 0xFFFFFFFFu, 0}}});
    const std::vector<uint8_t> before = bytes(kWork, 960);
    call(0x801054B0, kWork);
    // The set-up's fields, then the main's frame: the colour, the animation
    // of the frame before, the previous positions, the draw (0 here).
    std::vector<field_value> fields = {
        {0, 1, 0x03}, {8, 4, 1}, {16, 4, 0x8010C9C0}, {68, 4, 0}, {72, 2, 0}, {110, 2, 128},
        {120, 4, 0}, {176, 4, 0x00800080}, {344, 2, 0x200}, {346, 2, 0x200}, {348, 2, 0x200},
        {350, 2, 0x4210}, {840, 2, 2}, {842, 2, 0}, {844, 4, 0}, {848, 4, 0},
        {173, 1, before[172]}};
    const struct { uint32_t from, to; } copies[] = {{20, 44}, {28, 52}, {84, 92}, {36, 60}};
    for (const auto& k : copies)
      for (uint32_t i = 0; i < 8; ++i) fields.push_back({k.to + i, 1, before[k.from + i]});
    EXPECT_TRUE(writes_only(kWork, before, fields));
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], subtype ? kWork + 3 : 0u);
    ASSERT_EQ(calls_of("func_8002FFC4").size(), 1u);
    const port_test::call_words h = calls_of("func_8002FFC4")[0].args;
    EXPECT_EQ((std::vector<uint32_t>{h[0], h[2], h[3], h[4], h[5]}),
              (std::vector<uint32_t>{kWork + 852, 0x0400, 256, 0, 0}));
    EXPECT_EQ(home, (std::vector<uint32_t>{0x01230000, 0xFF9C0000, 0x02340000}));
    EXPECT_EQ(peek8(kWork) & 0x03u, 0x03u);
    EXPECT_EQ(bytes(kWork + 844, 8), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(peek16(kWork + 840), 2u);
    EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
    EXPECT_EQ(peek32(kWork + 176), 0x00800080u);
    EXPECT_EQ(peek16(kWork + 110), 128u);
    EXPECT_EQ(peek32(kWork + 120), 0u);
    EXPECT_EQ(peek32(kWork + 16), 0x8010C9C0u);
    EXPECT_EQ(peek16(kWork + 72), 0u);
    EXPECT_EQ(peek32(kWork + 68), 0u);
    EXPECT_EQ(peek32(kWork + 8), 1u);
    ASSERT_FALSE(calls_of("func_800322A8").empty());
    EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 0u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 0u);
    // The main ran: its behaviour 0 and the copied previous position.
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kBehaviour);
    EXPECT_EQ(words(kWork + 52, 2), (std::vector<uint32_t>{0x01230000, 0xFF9C0000}));
  }
}

// Stage 4: event 9 and variant 1; any other stage: event 29 and variant 0.
TEST_F(St04EventNpcTest, TalkingStartsTheEventOfTheStage) {
  const struct {
    uint8_t stage;
    uint32_t event, variant;
  } cases[] = {{4, 9, 1}, {6, 29, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.stage));
    import_calls.clear();
    poke8(0x800C1B60, c.stage);
    poke8(kWork + 9, 0);
    poke16(kWork + 840, 2);
    poke32(kTalkTarget, kWork);
    expect_calls({{"func_8001DDE4", {c.event}}});
    // Facing the player from sub-state 0, no longer talkable.
    expect_effect(kWork, {{9, 1, 1}, {10, 2, 0}, {840, 2, 0}});
    // The talk target taken; the event's variant byte.
    expect_effect(kTalkTarget, 4, {{0, 4, 0}});
    expect_effect(port_test::kStageEventState, port_test::kStageEventStateBytes, {{4, 1, c.variant}});
    EXPECT_EQ(call(kTalkCheck, kWork), 1u);
    ASSERT_EQ(calls_of("func_8001DDE4").size(), 1u);
    EXPECT_EQ(calls_of("func_8001DDE4")[0].args[0], c.event);
    EXPECT_EQ(peek8(0x800C4C4C), c.variant);
    EXPECT_EQ(peek8(kWork + 9), 1u);
    EXPECT_EQ(peek16(kWork + 840), 0u);
    EXPECT_EQ(peek32(kTalkTarget), 0u);
  }
  import_calls.clear();
  expect_calls({});
  expect_effect(kWork, {});
  EXPECT_EQ(call(kTalkCheck, kWork), 1u);
  EXPECT_TRUE(calls_of("func_8001DDE4").empty()) << "not addressed";
}

// After the event the turn home takes 1/8 of the whole angle as its step
// and keeps it; he is talkable only in the frame the turn ends.
TEST_F(St04EventNpcTest, HeIsTalkableOnlyAfterTurningHome) {
  poke8(kWork + 9, 1);
  poke8(kWork + 10, 1);
  poke16(kWork + 844, 50);
  poke8(0x800C4C48, 0);  // the event has ended
  poke16(kWork + 840, 0);
  // One frame of the main: the calls around the behaviour (the animation
  // ticked or restarted, the shadow and the body by the flags byte) and
  // the frame's own fields (the colour, the animation of the frame before,
  // the previous positions, the draw, 0 here) with the behaviour's.
  std::vector<uint8_t> before;
  const auto frame = [&](uint32_t behaviour, std::vector<port_test::expected_call> first,
                         bool restarts, std::vector<field_value> fields) {
    before = bytes(kWork, 960);
    std::vector<port_test::expected_call> calls = {{"rand"}};
    calls.insert(calls.end(), first.begin(), first.end());
    calls.push_back({behaviour, {kWork}});
    if (restarts) calls.push_back({"func_800322A8", {kWork, 0, 0}});
    else calls.push_back({"func_80032488", {kWork}});
    if (before[0] & 2) calls.push_back({"func_8002C8CC", {kWork, 48, 512, 0}});
    if (before[0] & 1) calls.push_back({"func_80051B68", {kWork, 1, 0xFFFFFFFFu, 0}});
    expect_calls(calls);
    call(kMain, kWork);
    fields.insert(fields.end(), {{350, 2, 0x4210}, {173, 1, before[172]}, {842, 2, 0}});
    const struct { uint32_t from, to; } copies[] = {{20, 44}, {28, 52}, {84, 92}, {36, 60}};
    for (const auto& k : copies)
      for (uint32_t i = 0; i < 8; ++i) fields.push_back({k.to + i, 1, before[k.from + i]});
    EXPECT_TRUE(writes_only(kWork, before, fields));
  };
  // Facing the player, the event over: the end noted, back to behaviour 0;
  // the turn (0 here) keeps the heading to twelve bits.
  const uint32_t h0 = peek16(kWork + 86);
  frame(0x801058CC, {}, false,
        {{9, 1, 0}, {10, 2, 0}, {844, 2, 49}, {840, 2, 0}, {86, 2, h0 & 0xFFF}});
  EXPECT_EQ(peek8(kWork + 9), 0u) << "back to behaviour 0";
  EXPECT_EQ(peek8(kWork + 10), 0u);
  whole = uint32_t(-800);
  step = 100;
  turn_limits.clear();
  poke32(kTalkTarget, kWork);
  const uint32_t h1 = peek16(kWork + 86);
  frame(0x801057B4, {}, peek8(kWork + 172) != 0,
        {{172, 1, 0}, {10, 1, 1}, {844, 2, 30}, {100, 2, 100}, {86, 2, (h1 + 100) & 0xFFF}});
  EXPECT_EQ(turn_limits, (std::vector<uint32_t>{2048, 100}));
  EXPECT_EQ(peek16(kWork + 100), 100u);
  EXPECT_EQ(peek16(kWork + 844), 30u);
  EXPECT_EQ(peek16(kWork + 840) & 2, 0u) << "still turning";
  whole = 8;  // the angle shrinks, the step stays
  frame(0x801057B4, {}, false, {{86, 2, (h1 + 200) & 0xFFF}});
  EXPECT_TRUE(calls_of("func_8001DDE4").empty()) << "not talkable while turning";
  EXPECT_EQ(peek16(kWork + 100), 100u);
  step = 0;
  frame(0x801057B4, {}, false, {{840, 2, 2}, {10, 1, 2}});
  EXPECT_EQ(peek16(kWork + 840) & 2, 2u);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_TRUE(calls_of("func_8001DDE4").empty());
  // Talked to: the event by the stage, facing the player from its start
  // (the step 1/8 of the angle 8, the first wait 8).
  const uint32_t event = peek8(0x800C1B60) == 4 ? 9 : 29;
  expect_effect(kTalkTarget, 4, {{0, 4, 0}});
  expect_effect(port_test::kStageEventState, port_test::kStageEventStateBytes,
                {{4, 1, event == 9 ? 1u : 0u}});
  frame(0x801058CC, {{"func_8001DDE4", {event}}}, false,
        {{9, 1, 1}, {10, 1, 1}, {11, 1, 0}, {840, 2, 0}, {100, 2, 1}, {844, 2, 8}, {172, 1, 0}});
  EXPECT_EQ(calls_of("func_8001DDE4").size(), 1u) << "talkable from the next frame";
}

// Behaviour 1, facing the player while the event runs: the turn step taken
// at the start with the first gesture wait (8 to 71 by the random word),
// the turns by that step, the gesture when the wait runs out, the next wait
// when it has played; each frame after the start notes the event's end.
TEST_F(St04EventNpcTest, HeFacesThePlayerWithGesturesUntilTheEventEnds) {
  constexpr uint32_t kFacePlayer = 0x801058CC;
  constexpr uint32_t kPlayerPos = 0x800B51C4;
  struct face_case {
    const char* what;
    uint8_t sub;
    int16_t wait;
    bool gesture_over, event_runs;
    uint32_t turn;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
  };
  const port_test::expected_call turn{"func_80031BEC", {kWork + 20, kPlayerPos, 4000, 96}};
  const face_case cases[] = {
      {"the start", 0, 5, false, false, uint32_t(-400),
       {{"func_80031BEC", {kWork + 20, kPlayerPos, 4000, 2048}}},
       {{172, 1, 0}, {10, 1, 1}, {100, 2, 50}, {844, 2, 60}}},
      {"waiting, wrapped", 1, 5, false, true, 200, {turn}, {{86, 2, 104}, {844, 2, 4}}},
      {"the wait at 0", 1, 0, false, true, 0, {turn}, {{844, 2, 0xFFFF}, {172, 1, 8}, {10, 1, 2}}},
      {"waiting, the event over", 1, 3, false, false, 0, {turn}, {{844, 2, 2}, {840, 2, 0x5A53}}},
      {"gesturing", 2, 5, false, true, uint32_t(-96), {turn}, {{86, 2, 3904}}},
      {"the gesture played", 2, 5, true, true, 0, {turn}, {{172, 1, 0}, {10, 1, 1}, {844, 2, 60}}},
      {"the gesture played, the event over", 2, 5, true, false, 0, {turn},
       {{172, 1, 0}, {10, 1, 1}, {844, 2, 60}, {840, 2, 0x5A53}}},
      {"sub-state 3", 3, 5, true, false, 0, {}, {}},
  };
  uint32_t answer = 0;
  answer_import("func_80031BEC", [&](const port_test::import_call&) { return answer; });
  for (const face_case& c : cases) {
    SCOPED_TRACE(c.what);
    on_both_patterns([&] {
      fill_pattern(kWork, 960);
      poke8(kWork + 10, c.sub);
      poke16(kWork + 86, 4000);
      poke16(kWork + 100, 96);
      poke16(kWork + 840, 0x5A52);
      poke16(kWork + 842, 0x1234);
      poke16(kWork + 844, uint16_t(c.wait));
      poke8(kWork + 167, c.gesture_over ? 0x80 : 0x7F);
      poke8(0x800C4C48, c.event_runs ? 1 : 0);
      answer = c.turn;
      const std::vector<uint8_t> before = bytes(kWork, 960);
      expect_calls(c.calls);
      call(kFacePlayer, kWork);
      EXPECT_TRUE(writes_only(kWork, before, c.writes));
    });
  }
}

}  // namespace st04_event_npc_test
