// Stage 10's event talker and emitting model object: the talk check by
// target and stage, the gesture rhythm by the frame's random number, the
// way home after the event; the emitter's effect rhythm, a full pool and
// its hit volume.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <deque>
#include <vector>

#include "tests/q5_st10/st10_fixture.h"

namespace st10_talker_test {

using port_test::any_word;

constexpr uint32_t kWork = 0x8009F108;  // 960-byte pool, slot 0 (slot 1 follows)
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kStageByte = 0x800C1B60;
constexpr uint32_t kEventActive = 0x800C4C48, kEventStep = 0x800C4C4C;
constexpr uint32_t kInit = 0x80104D84, kMain = 0x80104EC4, kTalkEntry = 0x80105360;

class St10TalkerTest : public st10_fixture::St10Test {
 protected:
  St10TalkerTest() {
    poke32(0x80114668, 0x80105088);
    poke32(0x80114668 + 4, 0x801051A0);
    record({"func_800322A8", "func_80032488", "func_8002C8CC", "func_80051B68", "func_8001DDE4",
            "func_8002F9C4", "func_8002FFC4"});
    answer_import("rand", [this](const port_test::import_call&) { return random; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    // A talk the talker takes clears the player's talk target and starts the
    // event at its first step (the event state's step byte +4).
    writes_player_talk_target();
    also_writes(kEventStep, 1);
  }
  // A talker standing in behaviour `behaviour`, sub-state `sub`.
  void place(uint8_t behaviour, uint8_t sub, uint16_t talk_flags) {
    poke8(kWork + 8, 1);
    poke8(kWork + 9, behaviour);
    poke8(kWork + 10, sub);
    poke16(kWork + 840, talk_flags);
  }
  uint32_t random = 0;
  uint32_t turn = 0;
  // A main frame's own fields: the colour, the running animation taken from
  // the request, the copies of the place, 16.16 place and angles, and the
  // frame's random number (before the frame, from the work's bytes).
  std::vector<field_value> frame_fields() {
    std::vector<field_value> out = {{350, 2, 0x4210}, {173, 1, peek8(kWork + 172)},
                                    {842, 2, random & 0xFFFF}};
    for (const auto& [to, from] : {std::pair{44u, 20u}, {52u, 28u}, {60u, 36u}, {92u, 84u}})
      for (uint32_t i = 0; i < 8; i += 4) out.push_back({to + i, 4, peek32(kWork + from + i)});
    return out;
  }
  static std::vector<field_value> with(std::vector<field_value> a, const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // A main frame's calls: the random number, the event (0: none), the
  // behaviour's routine, then the animation: started when the request
  // `request` differs from the running one, else stepped.
  std::vector<port_test::expected_call> frame_calls(uint32_t event, uint32_t behaviour,
                                                    uint32_t request, uint32_t running) {
    std::vector<port_test::expected_call> out = {{"rand"}};
    if (event != 0) out.push_back({"func_8001DDE4", {event}});
    out.push_back({behaviour == 0 ? 0x80105088u : 0x801051A0u, {kWork}});
    if (request == running)
      out.push_back({"func_80032488", {kWork}});
    else
      out.push_back({"func_800322A8", {kWork, request, 0}});
    return out;
  }
};

TEST_F(St10TalkerTest, TalkCheckStartsTheEventOnlyForItsOwnWork) {
  const struct {
    uint32_t target;
    uint8_t stage;
    uint16_t talk_flags;
    bool starts;
    uint32_t event, step;
  } cases[] = {
      {kWork, 0x10, 2, true, 29, 0},
      {kWork, 4, 2, true, 9, 1},
      {kWork + 960, 0x10, 2, false, 0, 0},  // another work's talk
      {kWork, 0x10, 0, false, 0, 0},        // talk disabled
  };
  for (const auto& c : cases) {
    import_calls.clear();
    place(0, 2, c.talk_flags);
    poke32(kTalkTarget, c.target);
    poke8(kStageByte, c.stage);
    poke8(kEventActive, 1);
    poke8(kEventStep, 0x55);
    const uint32_t running = peek8(kWork + 172);
    if (c.starts) {
      // Talk taken: behaviour 1 with talk off, and attend's sub-state 0 in
      // the same frame: animation 0, the step of a turn of 0, the wait 8.
      expect_calls(frame_calls(c.event, 1, 0, running));
      expect_effect(kWork, with(frame_fields(), {{9, 1, 1}, {10, 2, 1}, {100, 2, 0}, {172, 1, 0},
                                                 {840, 2, 0}, {844, 2, 8}}));
      // The talk answered; the event's step byte for this stage.
      expect_effect(kTalkTarget, 4, {{0, 4, 0}});
      expect_effect(kEventStep, 1, {{0, 1, c.step}});
    } else {
      expect_calls(frame_calls(0, 0, running, running));
      expect_effect(kWork, frame_fields());
    }
    call(kMain, kWork);
    EXPECT_EQ(args_of("func_8001DDE4"),
              c.starts ? std::vector<uint32_t>{c.event} : std::vector<uint32_t>{});
    EXPECT_EQ(peek8(kWork + 9), c.starts ? 1u : 0u);
    EXPECT_EQ(peek32(kTalkTarget), c.starts ? 0u : c.target);
    if (c.starts) {
      EXPECT_EQ(peek8(kEventStep), c.step);
      EXPECT_EQ(peek16(kWork + 840) & 2, 0u);
      EXPECT_EQ(peek8(kWork + 10), 1u);  // attend's first step ran in the same frame
    }
  }
  // The talk entry runs the same check and reports 1.
  place(0, 2, 2);
  poke32(kTalkTarget, kWork);
  poke8(kStageByte, 0x10);
  expect_calls({{"func_8001DDE4", {29}}});
  expect_effect(kWork, {{9, 1, 1}, {10, 2, 0}, {840, 2, 0}});
  expect_effect(kTalkTarget, 4, {{0, 4, 0}});
  expect_effect(kEventStep, 1, {{0, 1, 0}});
  EXPECT_EQ(call(kTalkEntry, kWork), 1u);
  EXPECT_EQ(peek8(kWork + 9), 1u);
}

TEST_F(St10TalkerTest, GestureComesAfterTheWaitDrawnFromTheRandomNumber) {
  const struct {
    uint32_t random;
    int frames_to_gesture;  // frames of sub-state 1 until animation 8
  } cases[] = {{0, 9}, {63, 72}, {0x40, 9}, {0x7F, 72}};
  calls_not_stated("the wait's frames: a main frame's calls are stated by "
                   "TalkCheckStartsTheEventOnlyForItsOwnWork");
  effects_not_stated("the wait's frames: a main frame's effect is stated by "
                     "TalkCheckStartsTheEventOnlyForItsOwnWork");
  for (const auto& c : cases) {
    place(1, 0, 0);
    poke8(kEventActive, 1);
    poke32(kTalkTarget, 0);
    random = c.random;
    call(kMain, kWork);  // sub-state 0: the wait is drawn
    EXPECT_EQ(peek16(kWork + 844), (c.random & 63) + 8);
    int frames = 0;
    while (peek8(kWork + 172) != 8 && frames < 100) {
      call(kMain, kWork);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames_to_gesture) << c.random;
    EXPECT_EQ(peek8(kWork + 10), 2u);
    // The gesture's end: back to standing with a new wait.
    random = 5;
    poke8(kWork + 167, 0x80);
    call(kMain, kWork);
    EXPECT_EQ(peek8(kWork + 172), 0u);
    EXPECT_EQ(peek8(kWork + 10), 1u);
    EXPECT_EQ(peek16(kWork + 844), 13u);
    poke8(kWork + 167, 0);
  }
}

TEST_F(St10TalkerTest, EventOverSendsItHomeWhereTalkIsEnabledOnceItFaces) {
  place(1, 1, 0);
  poke16(kWork + 844, 30);
  poke8(kEventActive, 0);
  // Attend's sub-state 1 with no event: the wait counted, the heading kept
  // in 12 bits by a turn of 0; then back to behaviour 0, sub-state 0.
  expect_calls(frame_calls(0, 1, peek8(kWork + 172), peek8(kWork + 172)));
  expect_effect(kWork, with(frame_fields(), {{9, 1, 0}, {10, 2, 0}, {844, 2, 29},
                                             {86, 2, peek16(kWork + 86) & 0xFFF}}));
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek16(kWork + 10), 0u);
  EXPECT_EQ(peek16(kWork + 840), 0u);  // the return bit is cleared again
  // Home: still turning (turn 40 units of step 5), then facing.
  poke16(kWork + 86, 100);
  turn = 40;
  // Home's sub-state 0: animation 0, the step 40 / 8, then the turn of 40.
  expect_calls(frame_calls(0, 0, 0, peek8(kWork + 172)));
  expect_effect(kWork, with(frame_fields(), {{10, 1, 1}, {86, 2, 140}, {100, 2, 5}, {172, 1, 0}}));
  call(kMain, kWork);
  EXPECT_EQ(peek16(kWork + 100), 5u);  // an eighth of the whole angle
  EXPECT_EQ(peek16(kWork + 86), 140u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek16(kWork + 840) & 2, 0u);
  turn = 0;
  // Facing: talk enabled, sub-state 2.
  expect_calls(frame_calls(0, 0, 0, 0));
  expect_effect(kWork, with(frame_fields(), {{10, 1, 2}, {840, 2, 2}}));
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(peek16(kWork + 840), 2u);
}

TEST_F(St10TalkerTest, InitSetsScaleHomePointAndStandsFacingAtOnce) {
  poke8(kWork + 0, 0);
  poke8(kWork + 3, 2);
  poke16(kWork + 20, 11);
  poke16(kWork + 22, 22);
  poke16(kWork + 24, 33);
  poke32(kWork + 28, 0x000B0000);
  poke32(kTalkTarget, 0);
  turn = 0;
  // The set-up's calls (the model by its subtype, the home point 256 ahead,
  // animation 0), then the first frame: home's sub-state 0 facing at once,
  // animation 0 started, the shadow (not drawn: flags bit 0 clear).
  const uint32_t heading = uint32_t(int32_t(int16_t(peek16(kWork + 86))));
  std::vector<port_test::expected_call> calls = {
      {"func_8002F9C4", {kWork, kWork + 3}},
      {"func_8002FFC4", {kWork + 852, port_test::any_word, heading, 256}},
      {"func_800322A8", {kWork, 0, 0}}};
  for (const auto& e : frame_calls(0, 0, 0, peek8(kWork + 172))) calls.push_back(e);
  calls.push_back({"func_8002C8CC", {kWork, 48, 512, 0}});
  expect_calls(calls);
  std::vector<field_value> fields = frame_fields();
  fields.erase(fields.begin() + 1);  // +173 from the request after the set-up
  expect_effect(kWork, with(fields, {{0, 1, 2}, {8, 1, 1}, {9, 1, 0}, {10, 1, 2}, {11, 1, 0},
                                     {16, 4, 0x80114670}, {68, 4, 0}, {72, 2, 0},
                                     {86, 2, peek16(kWork + 86) & 0xFFF}, {100, 2, 0},
                                     {110, 2, 128}, {120, 4, 0}, {172, 1, 0},
                                     {173, 1, peek8(kWork + 172)}, {176, 4, 0x00800080},
                                     {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {840, 2, 2},
                                     {844, 4, 0}, {848, 4, 0}, {852, 2, 11}, {854, 2, 22},
                                     {856, 2, 33}, {858, 2, peek16(kWork + 26)}}));
  call(kInit, kWork);
  EXPECT_EQ(peek8(kWork + 0), 2u);
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{kWork + 3});
  for (uint32_t off : {344u, 346u, 348u}) EXPECT_EQ(peek16(kWork + off), 512u);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(args_of("func_8002FFC4", 0), std::vector<uint32_t>{kWork + 852});
  EXPECT_EQ(args_of("func_8002FFC4", 3), std::vector<uint32_t>{256});
  EXPECT_EQ(peek32(kWork + 16), 0x80114670u);
  EXPECT_EQ(peek32(kWork + 176), 0x00800080u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  // The first frame ran: the step is 0, so it faces home and talk is on.
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(peek16(kWork + 840), 2u);
  EXPECT_EQ(args_of("func_8002C8CC", 1), std::vector<uint32_t>{48});
  EXPECT_TRUE(calls_of("func_80051B68").empty());  // flags bit 0 clear: not drawn
}

// The class routine runs the state's routine from the class's state table
// (+8) with the work; the release row gives the work back to the 960-byte
// pool and touches nothing of it.
TEST_F(St10TalkerTest, TheClassRoutineRunsTheStateAndTheReleaseFreesTheWork) {
  constexpr uint32_t kStates = 0x8011465C, kElsewhere = 0x801E0100;
  fill_pattern(kWork, 960);
  put_words(kStates, {kElsewhere, kElsewhere + 0x40, kElsewhere + 0x80});
  by_address = [](const port_test::address_call&) { return 0x600Du; };
  for (uint32_t state : {0u, 2u}) {
    SCOPED_TRACE(state);
    address_calls.clear();
    poke8(kWork + 8, state);
    const std::vector<uint8_t> before = bytes(kWork, 960);
    expect_calls({{kElsewhere + 0x40 * state, {kWork}}});
    EXPECT_EQ(call(0x80104D48, kWork), 0x600Du);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kElsewhere + 0x40 * state);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(bytes(kWork, 960), before);
  }
  record({"func_80031824"});
  const std::vector<uint8_t> before = bytes(kWork, 960);
  expect_calls({{"func_80031824", {kWork}}});
  call(0x80105068, kWork);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWork});
  EXPECT_EQ(bytes(kWork, 960), before);
}

// The effect work the pool hands out: slot 5 of the 72-byte pool.
constexpr uint32_t kEffect = 0x800A3B40 + 72 * 5;

class St10EmitterTest : public st10_fixture::St10Test {
 protected:
  St10EmitterTest() {
    record({"func_80051B68", "RotMatrixYXZ", "RotMatrix", "ScaleMatrix", "func_8002F9C4"});
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (pool.empty()) return 0u;
      const uint32_t e = pool.front();
      pool.pop_front();
      return e;
    });
    answer_import("func_800341BC", [this](const port_test::import_call& c) {
      volume_y.push_back(int16_t(peek16(c.args[0] + 2)));
      EXPECT_EQ(c.args[1], 128u);
      EXPECT_EQ(c.args[3], 0x8000u);
      EXPECT_EQ(c.args[5], kWork + 188);
      EXPECT_EQ(c.args[6], 0x08880000u);
      return 1u;
    });
  }
  std::deque<uint32_t> pool;
  std::vector<int16_t> volume_y;
};

TEST_F(St10EmitterTest, EffectEveryNinthFrameAndLateByTheFramesThePoolWasFull) {
  const struct {
    int full_from, full_frames;
    std::vector<int> expected;
  } cases[] = {
      {0, 0, {1, 10, 19}},
      {1, 3, {4, 13}},  // full on frames 1 to 3: the first comes on frame 4
  };
  calls_not_stated("the rhythm's frames: one frame's calls are stated by "
                   "EffectAndVolumeStandAboveTheCurrentPosition");
  effects_not_stated("the rhythm's frames: one frame's effect is stated by "
                     "EffectAndVolumeStandAboveTheCurrentPosition");
  for (const auto& c : cases) {
    poke8(kWork + 12, 0);
    std::vector<int> released;
    for (int frame = 1; frame <= 20; ++frame) {
      const bool full = frame >= c.full_from && frame < c.full_from + c.full_frames;
      pool.clear();
      if (!full) pool.push_back(kEffect);
      call(0x8010AD74, kWork);
      if (!full && pool.empty()) released.push_back(frame);
    }
    EXPECT_EQ(std::vector<int>(released.begin(), released.begin() + std::min(released.size(), c.expected.size())),
              c.expected);
  }
}

TEST_F(St10EmitterTest, EffectAndVolumeStandAboveTheCurrentPosition) {
  poke16(kWork + 20, 100);
  poke16(kWork + 22, -200);
  poke16(kWork + 24, 300);
  poke8(kWork + 1, 7);
  poke8(kWork + 12, 0);
  poke32(kWork + 188, 0x80000005);
  pool.push_back(kEffect);
  // The puff, the matrix from its angles at scale 512, the draw entry, the
  // hit volume 80 above it (a point on the frame) with its slot and hit word.
  expect_calls({{"func_80031618"},
                {"RotMatrixYXZ", {kWork + 84, kWork + 140}},
                {"ScaleMatrix", {kWork + 140, any_word}},
                {"func_80051B68", {kWork, 1, 0xFFFFFFFF, 0}},
                {"func_800341BC", {any_word, 128, 0, 0x8000, 7, kWork + 188, 0x08880000, 0, 128}}});
  // The countdown of 8, the place copied for drawing, the hit word cleared.
  expect_effect(kWork, {{12, 1, 8}, {172, 2, 100}, {174, 2, uint32_t(-200) & 0xFFFF},
                        {176, 2, 300}, {178, 2, peek16(kWork + 26)}, {188, 4, 0}});
  // The puff's class-11 subtype-3 work 80 above and 40 behind the object.
  expect_effect(kEffect, {{0, 1, 1}, {2, 1, 11}, {3, 1, 3}, {9, 1, 4}, {12, 4, 0x08140000},
                          {28, 2, 100}, {30, 2, uint16_t(-280)}, {32, 2, 260}});
  call(0x8010AD74, kWork);
  EXPECT_EQ(peek8(kEffect), 1u);
  EXPECT_EQ(peek8(kEffect + 2), 11u);
  EXPECT_EQ(peek8(kEffect + 3), 3u);
  EXPECT_EQ(peek8(kEffect + 9), 4u);
  EXPECT_EQ(peek32(kEffect + 12), 0x08140000u);
  EXPECT_EQ(int16_t(peek16(kEffect + 28)), 100);
  EXPECT_EQ(int16_t(peek16(kEffect + 30)), -280);
  EXPECT_EQ(int16_t(peek16(kEffect + 32)), 260);
  EXPECT_EQ(peek8(kWork + 12), 8u);
  EXPECT_EQ(volume_y, std::vector<int16_t>{-280});
  EXPECT_EQ(peek32(kWork + 188), 0u);
  EXPECT_EQ(int16_t(peek16(kWork + 22)), -200);  // its own position untouched
}

// The puff on its own: a countdown above 0 only counts down; at 0 it fills
// a free 72-byte work as the class 11, subtype 3 effect 80 above and 40
// behind the object and waits 8 frames; with the pool full nothing changes.
TEST_F(St10EmitterTest, ThePuffCountsDownOrReleasesOneEffectAboveTheObject) {
  constexpr uint32_t kFx = 0x800A3B40 + 72 * 9;
  const struct {
    const char* what;
    uint32_t countdown;
    bool free_work;
    uint32_t countdown_after;
    bool released;
  } cases[] = {
      {"counting", 5, true, 4, false},
      {"last wait", 1, true, 0, false},
      {"released", 0, true, 8, true},
      {"pool full", 0, false, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    fill_pattern(kWork, 200);
    put_svector(kWork + 20, 150, -230, 410);
    poke8(kWork + 12, c.countdown);
    fill_pattern(kFx, 72);
    pool.clear();
    if (c.free_work) pool.push_back(kFx);
    const std::vector<uint8_t> before = bytes(kWork, 200);
    if (c.countdown == 0)
      expect_calls({{"func_80031618"}});
    else
      expect_calls({});
    call(0x8010AE98, kWork);
    EXPECT_TRUE(writes_only(kWork, before, {{12, 1, c.countdown_after}}));
    EXPECT_EQ(calls_of("func_80031618").size(), c.countdown == 0 ? 1u : 0u);
    if (c.released) {
      EXPECT_TRUE(pattern_except(kFx, 72, {{0, 1, 1}, {2, 1, 11}, {3, 1, 3}, {9, 1, 4},
                                           {12, 4, 0x08140000}, {28, 2, 150},
                                           {30, 2, uint32_t(-310) & 0xFFFF}, {32, 2, 370}}));
    } else {
      EXPECT_TRUE(pattern_except(kFx, 72, {}));
    }
  }
}

// The set-up: rotation and speeds cleared, turn limit 64, the place copied
// for drawing, drawn and lit, the matrix from its angles at scale 512, the
// model by its subtype, state 1 with bytes +9 to +11 cleared.
TEST_F(St10EmitterTest, TheSetUpBindsTheModelAndGoesToState1) {
  fill_pattern(kWork, 200);
  poke8(kWork, 0x01);
  poke8(kWork + 12, 0x2C);  // the countdown its placement gave it
  put_svector(kWork + 20, 100, -200, 300);
  poke16(kWork + 86, 777);
  expect_calls({{"RotMatrix", {kWork + 84, kWork + 140}},
                {"ScaleMatrix", {kWork + 140, any_word}},
                {"func_8002F9C4", {kWork, kWork + 3}}});
  expect_effect(kWork, {{0, 1, 0x07}, {8, 4, 1}, {68, 4, 0}, {72, 2, 0}, {84, 2, 0},
                        {88, 2, 0}, {100, 2, 64}, {120, 4, 0}, {172, 2, 100},
                        {174, 2, uint32_t(-200) & 0xFFFF}, {176, 2, 300}, {178, 2, pattern_word_at(26) & 0xFFFF},
                        {180, 4, 0x808080}});
  call(0x8010ACA4, kWork);
  EXPECT_EQ(peek16(kWork + 84), 0u);
  EXPECT_EQ(peek16(kWork + 86), 777u);
  EXPECT_EQ(peek16(kWork + 88), 0u);
  EXPECT_EQ(peek32(kWork + 120), 0u);
  EXPECT_EQ(peek16(kWork + 100), 64u);
  EXPECT_EQ(peek32(kWork + 68), 0u);
  EXPECT_EQ(peek16(kWork + 72), 0u);
  EXPECT_EQ(bytes(kWork + 172, 8), bytes(kWork + 20, 8));
  EXPECT_EQ(peek8(kWork), 0x07u);
  EXPECT_EQ(peek32(kWork + 180), 0x808080u);
  ASSERT_EQ(calls_of("RotMatrix").size(), 1u);
  EXPECT_EQ(calls_of("RotMatrix")[0].args[0], kWork + 84);
  EXPECT_EQ(calls_of("RotMatrix")[0].args[1], kWork + 140);
  ASSERT_EQ(calls_of("ScaleMatrix").size(), 1u);
  EXPECT_EQ(calls_of("ScaleMatrix")[0].args[0], kWork + 140);
  EXPECT_EQ(words(calls_of("ScaleMatrix")[0].args[1], 3), (std::vector<uint32_t>{512, 512, 512}));
  ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kWork + 3);
  EXPECT_EQ(peek32(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 12), 0x2Cu) << "the countdown as placed";
}

}  // namespace st10_talker_test
