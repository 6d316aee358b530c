// The talking bystander: the talk form's line, the event form's hand-over
// and its waits on the event's cuts, messages and timer.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"
#include "tests/support/walker_fixture.h"

namespace st06_bystander_test {

using port_test::walker::kPlayer;
using port_test::walker::kTalkTarget;
using port_test::walker::kWork;

constexpr uint32_t kEvent = 0x8010D2E8;
constexpr uint32_t kTalk = 0x8010D680;
constexpr uint32_t kEventActive = 0x800C4C48;
constexpr uint32_t kCut = 0x800C4C51;
constexpr uint32_t kTimer = 0x800C4C64;
constexpr uint32_t kTextFlags = 0x80098A5B;
constexpr uint32_t kPlayerAction = 0x800B526D;

class St06BystanderTest : public st06_fixture::St06Records<port_test::WalkerTest> {
 protected:
  St06BystanderTest() : St06Records({&q5_st06::kModule}) {
    player_written();
    also_writes(0x8012BA20, 12);  // the talk camera point
    also_writes(port_test::kStageEventState + 28, 4);  // the event's cut frame word
    load(&q5_st06::kModule);
    for (const char* quiet : {"MojiTaskExec2", "func_8001F158", "func_80031198"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    as_allocated(kWork, true);
    poke8(kEventActive, 1);
    poke8(kTextFlags, 0);
  }
  using calls = std::vector<port_test::expected_call>;
  // One frame of the talk form: the step's calls, then the draw-list entry.
  void talk(calls made, const std::vector<field_value>& fields) {
    made.push_back({"func_80051B68", {kWork, 1, 0xFFFFFFFF, 0}});
    expect_calls(made);
    expect_effect(kWork, fields);
    call(kTalk, kWork);
  }
  port_test::expected_call turn_call(uint32_t limit) {
    return {"func_80031BEC", {kWork + 20, 0x800B51C4, uint32_t(peek_s16(kWork + 86)), limit}};
  }
  std::vector<uint32_t> messages() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("MojiTaskExec2")) out.push_back(c.args[1]);
    return out;
  }
};

// Already facing the player, the talk skips the turn as soon as the camera
// has settled, says 72, and lets the player go after the camera is back.
TEST_F(St06BystanderTest, TheTalkFormSays72) {
  poke8(kWork, 0xA5);  // drawn by the set-up, the other bits kept
  ground = -36;
  // The set-up: turn speed, tilt and heading, speeds cleared, drawn, the
  // model, no collision record, size and colour, on the ground, the data
  // record, animation 0; step 1.
  talk({{"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}},
        {"func_800322A8", {kWork, 0, 0}}},
       {{100, 2, 128}, {84, 4, 0xFF380000}, {68, 4, 0}, {88, 2, 0}, {72, 2, 0}, {0, 1, 0xA7},
        {120, 4, 0}, {344, 2, 0x200}, {346, 2, 0x200}, {348, 2, 0x200}, {350, 2, 0x4210},
        {176, 4, 0}, {110, 2, 0}, {22, 2, uint16_t(-36)}, {16, 4, 0x8012518C},
        {32, 4, uint32_t(-36) << 16}, {9, 1, 0}, {8, 1, 1}});
  EXPECT_EQ(peek8(kWork), 0xA7u);
  EXPECT_EQ(peek16(kWork + 86), 0xFF38u);
  EXPECT_EQ(peek32(kWork + 16), 0x8012518Cu);
  poke32(kTalkTarget, kWork);
  poke8(kPlayer, 0x03);
  // Addressed: the turn's size (0 here) over 8 as the turn speed, the
  // talk target taken back, the player held, the camera on the talk point
  // (part 0's point raised by 32); step 2.
  expect_player({{388, 4, 0}, player_bits(0, 0, 2), player_bits(189, 0x40)});
  expect_effect(0x8012BA20, 12, {{0, 4, uint32_t(peek_s16(kWork + 384))},
                                 {4, 4, uint32_t(peek_s16(kWork + 386) - 32)},
                                 {8, 4, uint32_t(peek_s16(kWork + 388))}});
  talk({turn_call(2048), {"func_80031198", {0x800B51C4, kWork + 20}},
        {"func_80039FAC", {0x8012BA20, 256, 2048, port_test::any_word}}},
       {{100, 2, 0}, {8, 1, 2}});
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek8(kPlayerAction) & 0x40, 0x40u);
  // Turning toward the player by the step the turn answers, wrapped.
  turn = 300;
  import_calls.clear();
  talk({turn_call(0)}, {{86, 2, (0xFF38u + 300) & 0xFFF}});
  EXPECT_EQ(peek8(kWork + 8), 2u) << "still turning";
  EXPECT_EQ(peek16(kWork + 86), (0xFF38u + 300) & 0xFFF);
  ASSERT_EQ(calls_of("func_80031BEC").size(), 1u);
  const port_test::import_call t = calls_of("func_80031BEC")[0];
  EXPECT_EQ((std::vector<uint32_t>{t.args[0], t.args[1], t.args[2] & 0xFFFF}),
            (std::vector<uint32_t>{kWork + 20, 0x800B51C4, 0xFF38}));  // heading -200
  // Every frame adds the draw-list entry.
  ASSERT_EQ(calls_of("func_80051B68").size(), 1u);
  const port_test::import_call d = calls_of("func_80051B68")[0];
  EXPECT_EQ((std::vector<uint32_t>{d.args[0], d.args[1], d.args[2], d.args[3]}),
            (std::vector<uint32_t>{kWork, 1, 0xFFFFFFFF, 0}));
  turn = 0;
  camera_moving = 1;
  talk({turn_call(0), {"func_8003A13C"}}, {});
  EXPECT_TRUE(messages().empty());
  camera_moving = 0;
  talk({turn_call(0), {"func_8003A13C"}, {"MojiTaskExec2", {0, 72}},
        {"func_800322A8", {kWork, 8, 0}}},
       {{9, 1, 0}, {8, 1, 3}});
  EXPECT_EQ(messages(), std::vector<uint32_t>{72});
  EXPECT_EQ(peek8(kWork + 9), 0u);
  poke8(kTextFlags, 0x08);
  talk({}, {});
  EXPECT_EQ(peek8(kWork + 8), 3u);
  poke8(kTextFlags, 0);
  talk({{"func_80039E18"}}, {{8, 1, 4}});
  expect_player({player_bits(0, 2), player_bits(189, 0, 0x40)});  // free again
  talk({{"func_8003A13C"}}, {{8, 1, 1}});
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kPlayerAction) & 0x40, 0u);
  EXPECT_EQ(peek8(kPlayer), 0x03u);
}

// No event on its first frame: handed to class 20 before its set-up; the
// same at step 27.
TEST_F(St06BystanderTest, TheEventFormHandsOverWithoutAnEvent) {
  for (uint8_t step : {0, 27}) {
    SCOPED_TRACE(int(step));
    import_calls.clear();
    as_allocated(kWork, true);
    poke8(kEventActive, step == 0 ? 0 : 1);
    put_words(kWork + 8, {0x01020300u | step, 0x05060708});
    // Handed to class 20 (subtype 0x80), its routine 2,
    // the 8 bytes at +8 cleared; nothing called.
    expect_calls({});
    expect_effect(kWork, {{2, 2, 0x8014}, {4, 1, 2}, {8, 4, 0}, {12, 4, 0}});
    call(kEvent, kWork);
    EXPECT_EQ(peek16(kWork + 2), 0x8014u);
    EXPECT_EQ(peek8(kWork + 4), 2u);
    EXPECT_EQ(words(kWork + 8, 2), (std::vector<uint32_t>{0, 0}));
    EXPECT_FALSE(called("func_8002F9C4"));
  }
}

// Step 11 after its message: 259 or more goes on with the script; 257 and
// 258 wait unchanged; below 256 the timer is raised to 256.
TEST_F(St06BystanderTest, Step11WaitsForTheEventTimer) {
  struct {
    uint32_t timer, after;
    uint8_t step;
  } cases[] = {{259, 259, 12}, {300, 300, 12}, {258, 258, 11}, {257, 257, 11}, {256, 256, 11}, {255, 256, 11}, {0, 256, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timer);
    import_calls.clear();
    poke8(kWork + 8, 11);
    poke32(kTimer, c.timer);
    poke8(kPlayer, 0x01);
    expect_calls(c.step == 12 ? std::vector<port_test::expected_call>{{"func_8001F158"}}
                              : std::vector<port_test::expected_call>{});
    // Past 259 the player is drawn again; below 256 the timer is raised.
    expect_player(c.step == 12 ? std::vector<field_value>{{0, 1, 0x03}}
                               : std::vector<field_value>{});
    expect_effect(kTimer, 4, {{0, 4, c.after}});
    expect_effect(kWork, c.step == 12 ? std::vector<field_value>{{8, 1, 12}}
                                      : std::vector<field_value>{});
    call(kEvent, kWork);
    EXPECT_EQ(peek32(kTimer), c.after);
    EXPECT_EQ(peek8(kWork + 8), c.step);
    EXPECT_EQ(called("func_8001F158"), c.step == 12);
    EXPECT_EQ(peek8(kPlayer), c.step == 12 ? 0x03u : 0x01u);
  }
  // While the message still shows, nothing.
  poke8(kWork + 8, 11);
  poke32(kTimer, 400);
  poke8(kTextFlags, 0x08);
  expect_calls({});
  expect_effect(kWork, {});
  call(kEvent, kWork);
  EXPECT_EQ(peek8(kWork + 8), 11u);
}

// The event's lines in order, with its cue waits (cuts 2 and 6) and the
// script stepped three times.
TEST_F(St06BystanderTest, TheEventFormSaysItsLinesInOrder) {
  poke32(kTimer, 300);
  turn = 0;
  int guard = 0;
  while (peek8(kWork + 8) != 27 && guard++ < 100) {
    const uint8_t step = peek8(kWork + 8);
    if (step == 1) poke8(kCut, 2);
    if (step == 14) poke8(kCut, 6);
    // Each step as its row has it (windows closed, the turn done at once,
    // the timer past 259).
    calls made;
    std::vector<field_value> f = {{8, 1, step + 1u}};
    const auto say = [&](uint32_t n) {
      made.push_back({"MojiTaskExec2", {0, n}});
      made.push_back({"func_800322A8", {kWork, 8, 0}});
      f.push_back({9, 1, 0});
    };
    const auto face = [&] {
      made.push_back(turn_call(peek16(kWork + 100)));
      made.push_back({"func_8003A13C"});
      f.push_back({86, 2, peek16(kWork + 86) & 0xFFFu});
    };
    const std::map<int, uint32_t> says = {{4, 43}, {6, 44}, {10, 46}, {19, 51},
                                          {21, 52}, {23, 53}, {25, 54}};
    if (step == 0) {
      made = {{"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}},
              {"func_800322A8", {kWork, 0, 0}}};
      f = {{100, 2, 128}, {84, 4, 0xFF380000}, {68, 4, 0}, {88, 2, 0}, {72, 2, 0},
           {0, 1, peek8(kWork) | 2u}, {120, 4, 0}, {344, 2, 0x200}, {346, 2, 0x200},
           {348, 2, 0x200}, {350, 2, 0x4210}, {176, 4, 0}, {110, 2, 0}, {22, 2, 0},
           {16, 4, 0x8012518C}, {32, 4, 0}, {9, 1, 0}, {8, 1, 1}};
    } else if (step == 2 || step == 8 || step == 12) {
      face();
      say(step == 2 ? 42 : step == 8 ? 45 : 47);
    } else if (step == 15) {
      face();
      say(50);
    } else if (step == 17) {
      made.push_back({"MojiTaskExec2", {0, 89}});
    } else if (says.count(step)) {
      say(says.at(step));
    } else if (step == 7 || step == 11 || step == 13 || step == 26) {
      made.push_back({"func_8001F158"});
    }
    // The player hidden while the bystander speaks to it, drawn again as
    // the script moves on.
    if (step == 1 || step == 12 || step == 15) {
      expect_player({player_bits(0, 0, 2)});
    } else if (step == 7 || step == 11 || step == 13 || step == 26) {
      expect_player({player_bits(0, 2)});
    } else {
      expect_player({});
    }
    expect_calls(made);
    expect_effect(kWork, f);
    call(kEvent, kWork);
  }
  EXPECT_EQ(messages(), (std::vector<uint32_t>{42, 43, 44, 45, 46, 47, 50, 89, 51, 52, 53, 54}));
  EXPECT_EQ(calls_of("func_8001F158").size(), 4u);
  expect_calls({});
  expect_effect(kWork, {{2, 2, 0x8014}, {4, 1, 2}, {8, 4, 0}, {12, 4, 0}});
  call(kEvent, kWork);
  EXPECT_EQ(peek16(kWork + 2), 0x8014u);
}

}  // namespace st06_bystander_test
