// The square's townspeople in their three sets: the set-ups (talk zones,
// scale, home heading), the frame's routine by subtype and draw mode, the
// idle animation restart, and a whole conversation: the player held, the
// turn toward the player at 128 a frame, the line, the turn back and the
// player let go.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"
#include "tests/support/walker_fixture.h"

namespace st06_townspeople_test {

using port_test::walker::kPlayer;
using port_test::walker::kPlayerX;
using port_test::walker::kSubMode;
using port_test::walker::kTalkActive;
using port_test::walker::kTalkTarget;
using port_test::walker::kWork;

constexpr uint32_t kPlayerAction = 0x800B526D;
constexpr uint32_t kRoutineA = 0x801E0100, kRoutineB = 0x801E0200;

// One set's entries and data.
struct set_case {
  uint32_t main, move_dispatch, talk_dispatch, init, wait, move, talk_init, turn_to, talk_wait,
      turn_back;
  uint32_t routines, move_states, talk_states, move_zone, talk_zone, heading;
  uint16_t scale;
  uint32_t talk_flags;
};
const set_case kSets[] = {
    {0x8010D9D4, 0x8010DA68, 0x8010DAA4, 0x8010DAE0, 0x8010DBF4, 0x8010DD0C, 0x8010DD70, 0x8010DE88,
     0x8010DF30, 0x8010DF94, 0x801251B8, 0x80125198, 0x801251A4, 0, 0x801251C0, 0x8012BA30, 512, 3},
    {0x80112B90, 0x80112C24, 0x80112C60, 0x80112C9C, 0x80112DB8, 0x80112ED0, 0x80112F34, 0x8011304C,
     0x801130F4, 0x80113158, 0x801253F0, 0x801253D0, 0x801253DC, 0x801253F8, 0x801253F8, 0x8012BA70,
     512, 3},
    {0x80113678, 0x8011370C, 0x80113748, 0x80113784, 0x801138A0, 0x801139B8, 0x80113A1C, 0x80113B34,
     0x80113BDC, 0x80113C40, 0x80125438, 0x80125418, 0x80125424, 0x80125440, 0x80125440, 0x8012BA88,
     471, 1},
};

class St06TownspeopleTest : public st06_fixture::St06Records<port_test::WalkerTest> {
 protected:
  St06TownspeopleTest() : St06Records({&q5_st06::kModule}) {
    player_written();
    // The three sets' target headings.
    for (uint32_t a : {0x8012BA30u, 0x8012BA70u, 0x8012BA88u}) also_writes(a, 2);
    load(&q5_st06::kModule);
    // Headings: from the player to the figure 0, from the figure to the
    // player a half turn.
    answer_import("func_80031198", [](const port_test::import_call& c) {
      return c.args[0] == kPlayerX ? 0u : 2048u;
    });
  }
  void seed() {
    import_calls.clear();
    address_calls.clear();
    as_allocated(kWork, true);
    put_svector(kWork + 20, 100, -40, 300);
    poke16(kWork + 86, 0);
    poke16(kWork + 94, 0);
    poke16(kWork + 100, 128);
    poke8(kWork + 12, 21);
    poke8(kWork + 14, 5);
    poke8(kWork + 8, 1);
    poke8(kSubMode, 3);
    poke8(kTalkActive, 0);
    poke8(kPlayer, 0x03);
    poke8(kPlayerAction, 0x01);
    poke32(kTalkTarget, 0);
  }
  using calls = std::vector<port_test::expected_call>;
  void run(uint32_t routine, const calls& made, const std::vector<field_value>& fields) {
    expect_calls(made);
    expect_effect(kWork, fields);
    call(routine, kWork);
  }
  static port_test::expected_call anim(uint32_t n) { return {"func_800322A8", {kWork, n, 0}}; }
  static port_test::expected_call tick() { return {"func_80032488", {kWork}}; }
  std::vector<uint32_t> anims() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_800322A8")) out.push_back(c.args[1]);
    return out;
  }
};

// Both set-ups bind the model, keep the placed heading as home and start
// the idle animation; only the moving one clears the talk flag, and a
// set-1 mover gets no talk zone.
TEST_F(St06TownspeopleTest, TheSetUpsGiveEachSetItsZoneAndScale) {
  for (const set_case& s : kSets) {
    for (bool moving : {true, false}) {
      SCOPED_TRACE(testing::Message() << std::hex << s.main << " moving " << moving);
      seed();
      poke8(kWork + 8, 0);
      poke8(kWork + 9, 1);
      poke8(kWork + 13, 1);
      poke16(kWork + 68, 40);
      poke16(kWork + 84, 9);
      poke16(kWork + 86, 777);
      poke16(kWork + 100, 7);
      std::vector<field_value> f = {
          {0, 1, 0x02},           {120, 4, 0},          {88, 2, 0},
          {84, 2, 0},             {344, 2, s.scale},    {346, 2, s.scale},
          {348, 2, s.scale},      {350, 2, 0x4210},     {16, 4, moving ? s.move_zone : s.talk_zone},
          {68, 4, 0},             {92, 2, 0},           {44, 2, 100},
          {46, 2, uint16_t(-40)}, {48, 2, 300},         {28, 4, 100u << 16},
          {52, 4, 100u << 16},    {32, 4, uint32_t(-40) << 16}, {56, 4, uint32_t(-40) << 16},
          {36, 4, 300u << 16},    {60, 4, 300u << 16},  {96, 2, 0},
          {76, 4, 0},             {100, 2, 128},        {80, 2, 0},
          {72, 2, 0},             {94, 2, 777},         {13, 1, 0},
          {8, 1, 1}};
      if (moving) f.push_back({9, 1, 0});
      run(moving ? s.init : s.talk_init, {{"func_8002F9C4", {kWork, 0}}, anim(5)}, f);
      EXPECT_EQ(peek8(kWork + 0), 0x02u);
      EXPECT_EQ(peek32(kWork + 16), moving ? s.move_zone : s.talk_zone);
      EXPECT_EQ(peek16(kWork + 344), s.scale);
      EXPECT_EQ(peek16(kWork + 348), s.scale);
      EXPECT_EQ(peek16(kWork + 350), 0x4210u);
      EXPECT_EQ(peek32(kWork + 68), 0u);
      EXPECT_EQ(peek16(kWork + 84), 0u);
      EXPECT_EQ(peek16(kWork + 94), 777u);
      EXPECT_EQ(peek16(kWork + 100), 128u);
      EXPECT_EQ(peek_s16(kWork + 46), -40);
      EXPECT_EQ(peek32(kWork + 36), 300u << 16);
      EXPECT_EQ(peek32(kWork + 56), uint32_t(-40) << 16);
      EXPECT_EQ(peek8(kWork + 9), moving ? 0u : 1u);
      EXPECT_EQ(peek8(kWork + 13), 0u);
      EXPECT_EQ(peek8(kWork + 8), 1u);
      EXPECT_EQ(anims(), std::vector<uint32_t>{5});
    }
  }
}

// The frame runs the subtype's kind and draws in mode 3 while talking, 1
// otherwise; each kind's dispatcher runs the state's routine.
TEST_F(St06TownspeopleTest, TheFrameRunsTheKindAndDrawsTalkersInMode3) {
  for (const set_case& s : kSets) {
    for (uint8_t talking : {0, 1}) {
      SCOPED_TRACE(testing::Message() << std::hex << s.main << " talking " << int(talking));
      seed();
      poke8(kWork + 0, 0x03);
      poke8(kWork + 3, 1);
      poke8(kWork + 9, talking);
      poke16(kWork + 350, 0x7FFF);
      poke32(s.routines + 4, kRoutineA);
      run(s.main,
          {{"func_8002C8CC", {kWork, 48, 512, 0}}, {kRoutineA, {kWork}},
           {"func_80051B68", {kWork, talking ? 3u : 1u, 0xFFFFFFFF, 0}}},
          {{350, 2, 0x4210}});
      EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineA});
      EXPECT_EQ(peek16(kWork + 350), 0x4210u);
      EXPECT_EQ(calls_of("func_8002C8CC").size(), 1u);
      ASSERT_EQ(calls_of("func_80051B68").size(), 1u);
      const port_test::call_words a = calls_of("func_80051B68")[0].args;
      EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 4),
                (std::vector<uint32_t>{kWork, talking ? 3u : 1u, 0xFFFFFFFF, 0}));
    }
    address_calls.clear();
    poke8(kWork + 8, 2);
    poke32(s.move_states + 8, kRoutineA);
    poke32(s.talk_states + 8, kRoutineB);
    run(s.move_dispatch, {{kRoutineA, {kWork}}}, {});
    run(s.talk_dispatch, {{kRoutineB, {kWork}}}, {});
    EXPECT_EQ(called(), (std::vector<uint32_t>{kRoutineA, kRoutineB}));
  }
}

// Idling, +13 restarts the idle animation +14 once; the mover goes on
// along its heading at +68.
TEST_F(St06TownspeopleTest, ARestartRequestRestartsTheIdleAnimationOnce) {
  for (const set_case& s : kSets) {
    SCOPED_TRACE(testing::Message() << std::hex << s.main);
    seed();
    poke16(kWork + 68, 24);
    poke8(kWork + 13, 1);
    run(s.move, {{"func_8002FEA4", {kWork, 24, 0, 0}}, anim(5)}, {{13, 1, 0}});
    run(s.move, {{"func_8002FEA4", {kWork, 24, 0, 0}}, tick()}, {});
    EXPECT_EQ(anims(), std::vector<uint32_t>{5});
    EXPECT_EQ(calls_of("func_80032488").size(), 1u);
    ASSERT_EQ(calls_of("func_8002FEA4").size(), 2u);
    EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 24u);
    EXPECT_EQ(peek8(kWork + 13), 0u);
    import_calls.clear();
    poke8(kWork + 13, 1);
    run(s.wait, {anim(5)}, {{13, 1, 0}});
    EXPECT_EQ(anims(), std::vector<uint32_t>{5});
    EXPECT_EQ(peek8(kWork + 8), 1u);
  }
}

// A whole conversation: held player and talk camera, a half turn in 16
// frames of 128, the line with the set's flags, the camera back, the turn
// home, then the player free and the figure resting in animation 0.
TEST_F(St06TownspeopleTest, AConversationTurnsTalksAndTurnsBack) {
  for (const set_case& s : kSets) {
    SCOPED_TRACE(testing::Message() << std::hex << s.main);
    seed();
    put_svector(kWork + 384, 110, -90, 310);
    poke32(kTalkTarget, kWork);
    // The talk target taken back, the player hidden and held, the heading
    // to the player kept in the set's word.
    expect_player({{388, 4, 0}, player_bits(0, 0, 2), player_bits(189, 0x80)});
    expect_effect(s.heading, 2, {{0, 2, 2048}});
    run(s.wait,
        {{"func_80031198", {kPlayerX, kWork + 20}},
         {"func_80039FAC", {port_test::any_word, 256, 2048, port_test::any_word}}, anim(1),
         {"func_80031198", {kWork + 20, kPlayerX}}},
        {{8, 1, 2}});
    EXPECT_EQ(peek8(kWork + 8), 2u);
    EXPECT_EQ(peek32(kTalkTarget), 0u);
    EXPECT_EQ(peek8(kPlayer), 0x01u);
    EXPECT_EQ(peek8(kPlayerAction), 0x81u);
    EXPECT_EQ(peek16(s.heading), 2048u);
    ASSERT_EQ(calls_of("func_80039FAC").size(), 1u);
    const port_test::call_words cam = calls_of("func_80039FAC")[0].args;
    EXPECT_EQ(cam.w[0] % 4, 0u) << "the point's words are word-aligned";
    EXPECT_EQ(words(cam.w[0], 3), (std::vector<uint32_t>{110, uint32_t(-122), 310}));
    EXPECT_EQ(cam.w[1], 256u);
    EXPECT_EQ(cam.w[2], 2048u);
    EXPECT_EQ(anims(), std::vector<uint32_t>{1});

    // Toward the player's heading 2048 by the clamped step: the half turn's
    // difference wraps to -2048, so -128 a frame.
    for (uint32_t i = 0; i < 16; ++i) {
      const uint32_t h = peek16(kWork + 86);
      run(s.turn_to, {{"func_80031D5C", {2048, h, 128}}, tick()}, {{86, 2, (h - 128) & 0xFFF}});
    }
    EXPECT_EQ(peek16(kWork + 86), 2048u);
    EXPECT_EQ(peek8(kWork + 8), 2u);
    camera_moving = 1;
    run(s.turn_to, {{"func_80031D5C", {2048, 2048, 128}}, {"func_8003A13C"}, tick()},
        {{86, 2, 2048}});
    EXPECT_EQ(peek8(kWork + 8), 2u) << "waits for the camera";
    camera_moving = 0;
    import_calls.clear();
    run(s.turn_to,
        {{"func_80031D5C", {2048, 2048, 128}}, {"func_8003A13C"},
         {"func_80063BC8", {kWork + 20, s.talk_flags, 0, 21}}, anim(8)},
        {{86, 2, 2048}, {9, 1, 1}, {8, 1, 3}});
    EXPECT_EQ(peek8(kWork + 8), 3u);
    EXPECT_EQ(peek8(kWork + 9), 1u);
    ASSERT_EQ(calls_of("func_80063BC8").size(), 1u);
    const port_test::call_words req = calls_of("func_80063BC8")[0].args;
    EXPECT_EQ(std::vector<uint32_t>(req.w, req.w + 4), (std::vector<uint32_t>{kWork + 20, s.talk_flags, 0, 21}));
    EXPECT_EQ(anims(), std::vector<uint32_t>{8});
    EXPECT_EQ(peek8(kTalkActive), 1u);

    run(s.talk_wait, {tick()}, {});
    EXPECT_EQ(peek8(kWork + 8), 3u);
    poke8(kTalkActive, 0);
    import_calls.clear();
    run(s.talk_wait, {{"func_80039E18"}, anim(1)}, {{8, 1, 4}});
    EXPECT_EQ(peek8(kWork + 8), 4u);
    EXPECT_TRUE(called("func_80039E18"));
    EXPECT_EQ(anims(), std::vector<uint32_t>{1});

    import_calls.clear();
    // Home (0) from 2048: again -128 a frame.
    for (uint32_t i = 0; i < 16; ++i) {
      const uint32_t h = peek16(kWork + 86);
      run(s.turn_back, {{"func_80031D5C", {0, h, 128}}, tick()}, {{86, 2, (h - 128) & 0xFFF}});
    }
    EXPECT_EQ(peek16(kWork + 86), 0u);
    EXPECT_EQ(peek8(kWork + 8), 4u);
    EXPECT_EQ(peek8(kPlayerAction), 0x81u);
    expect_player({player_bits(0, 2), player_bits(189, 0, 0x80)});  // shown and free
    run(s.turn_back, {{"func_80031D5C", {0, 0, 128}}, {"func_8003A13C"}, anim(0)},
        {{86, 2, 0}, {9, 1, 0}, {8, 1, 1}});
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek8(kWork + 9), 0u);
    EXPECT_EQ(peek8(kPlayer), 0x03u);
    EXPECT_EQ(peek8(kPlayerAction), 0x01u);
    EXPECT_EQ(anims(), std::vector<uint32_t>{0});
  }
}

// Outside field play the line is never queued, so the talk wait ends the
// conversation on its first frame.
TEST_F(St06TownspeopleTest, OutsideFieldPlayTheTalkEndsAtOnce) {
  const set_case& s = kSets[0];
  seed();
  poke8(kSubMode, 6);
  poke8(kWork + 8, 2);
  poke16(s.heading, 0);
  run(s.turn_to,
      {{"func_80031D5C", {0, 0, 128}}, {"func_8003A13C"},
       {"func_80063BC8", {kWork + 20, s.talk_flags, 0, 21}}, anim(8)},
      {{86, 2, 0}, {9, 1, 1}, {8, 1, 3}});
  EXPECT_EQ(peek8(kWork + 8), 3u);
  EXPECT_EQ(peek8(kTalkActive), 0u);
  run(s.talk_wait, {{"func_80039E18"}, anim(1)}, {{8, 1, 4}});
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_TRUE(called("func_80039E18"));
}

}  // namespace st06_townspeople_test
