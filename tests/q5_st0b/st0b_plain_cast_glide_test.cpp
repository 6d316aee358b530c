// Stage 0B's plain cast (members 5 and 6) and the third scene's glide
// steps at their console addresses: cast 5's poses by the cut and its
// following of cast slot 0, cast 6's frozen pose, the glide's speeds and
// modes, the fade and script advance, and an empty slot 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0b_plain_cast_glide_test {

constexpr uint32_t kWork = 0x800C3580;    // the member (slot 0 of the 1444-byte pool)
constexpr uint32_t kActor = 0x800C3B24;   // the actor in cast slot 0 (slot 1)
constexpr uint32_t kEvent = port_test::kStageEventState;
constexpr uint32_t kSlot0 = 0x800C4C6C;
constexpr uint32_t kSpeed = 0x8012034C;
constexpr uint32_t kFadeRunning = 0x80098A72;

class St0bPlainCastTest : public port_test::StageLibraryTest {
 protected:
  St0bPlainCastTest() : StageLibraryTest({&q5_st0b::kModule}) {
    load(&q5_st0b::kModule);
    for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_80032488"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    spawned();
    // The event state as earlier events left it; the cases seed the cut.
    fill_pattern(kEvent, port_test::kStageEventStateBytes);
    put_svector(kActor + 20, 100, -300, 50);
    poke16(kActor + 26, 0x1234);
    put_words(kActor + 28, {0x00640000, 0xFED40000, 0x00320000, 0xABCD});
    poke32(kSlot0, kActor);
  }
  // The member as the scene's spawn leaves it in a 1444-byte slot an
  // earlier work used: the allocator's cleared header (state, sub-state
  // and hold 0) over what the slot held, placed off the origin.
  void spawned() {
    fill_pattern(kWork, 1444);
    poke8(kWork + 1, 64);
    as_allocated(kWork, true);
    put_svector(kWork + 20, -60, 30, 80);
  }
  std::vector<uint32_t> anims() const {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("func_800322A8")) out.push_back(c.args[1]);
    return out;
  }
  // The place 922 below the followed actor, in both forms.
  static std::vector<field_value> follows() {
    return {{20, 2, 100}, {22, 2, uint16_t(-300 + 922)}, {24, 2, 50}, {26, 2, 0x1234},
            {28, 4, 0x00640000}, {32, 4, 0xFED40000 + (922u << 16)}, {36, 4, 0x00320000}, {40, 4, 0xABCD}};
  }
  static std::vector<field_value> with(std::vector<field_value> a, const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The pose of a cut: the scale, grey.
  static std::vector<field_value> look(uint32_t scale) {
    return {{344, 2, scale}, {346, 2, scale}, {348, 2, scale}, {350, 2, 0x4210}};
  }
  void expect_follows() {
    expect_svector(kWork + 20, 100, -300 + 922, 50);
    EXPECT_EQ(peek16(kWork + 26), 0x1234u);
    EXPECT_EQ(words(kWork + 28, 4),
              (std::vector<uint32_t>{0x00640000, 0xFED40000 + (922u << 16), 0x00320000, 0xABCD}));
  }
};

struct cast5_case {
  uint32_t cut;
  uint32_t scale;
  uint32_t anim;
  uint32_t state;
  uint32_t ticks;
  bool follows;
};

TEST_F(St0bPlainCastTest, CastFiveStandsInCutZeroAndFollowsInTwoFourSix) {
  const cast5_case cases[] = {
      {0, 512, 2, 1, 0, false},  {2, 1024, 0, 3, 1, true},
      {4, 1024, 0, 3, 1, true},  {6, 1024, 0, 3, 1, true},
  };
  for (const cast5_case& c : cases) {
    SCOPED_TRACE(c.cut);
    spawned();
    import_calls.clear();
    poke8(kEvent + 8, c.cut);
    std::vector<port_test::expected_call> calls = {{"func_8002F9C4", {kWork, kWork + 3}},
                                                   {"func_800322A8", {kWork, c.anim}}};
    if (c.ticks) calls.push_back({"func_80032488", {kWork}});
    expect_calls(calls);
    std::vector<field_value> fields =
        with(look(c.scale), {{0, 1, peek8(kWork) | 2u}, {9, 1, c.state}, {10, 1, 0}, {13, 1, 1}});
    if (c.follows) fields = with(fields, follows());
    expect_effect(kWork, fields);
    call(0x8010B118, kWork);
    EXPECT_EQ(peek16(kWork + 344), c.scale);
    EXPECT_EQ(peek16(kWork + 348), c.scale);
    EXPECT_EQ(peek16(kWork + 350), 0x4210u);
    EXPECT_EQ(anims(), std::vector<uint32_t>{c.anim});
    EXPECT_EQ(calls_of("func_80032488").size(), c.ticks);
    EXPECT_EQ(peek8(kWork + 9), c.state);
    EXPECT_EQ(peek8(kWork + 13), 1u) << "frozen";
    EXPECT_EQ(peek8(kWork) & 2, 2u);
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kWork + 3);
    if (c.follows) expect_follows();
    else expect_svector(kWork + 20, -60, 30, 80);
  }
}

// QUIRK kept: another cut leaves the set-up in place, raising the hold.
TEST_F(St0bPlainCastTest, CastFiveInAnotherCutStaysInItsSetUp) {
  poke8(kEvent + 8, 3);
  for (uint32_t hold = 1; hold <= 2; ++hold) {
    expect_calls({{"func_8002F9C4", {kWork, kWork + 3}}});
    expect_effect(kWork, {{0, 1, peek8(kWork) | 2u}, {10, 1, 0}, {13, 1, hold}});
    call(0x8010B118, kWork);
  }
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 13), 2u);
  EXPECT_TRUE(anims().empty());
  EXPECT_EQ(calls_of("func_8002F9C4").size(), 2u);
}

// State 3 through the frame: released, at the actor's new place in the
// same frame, and ticked.
TEST_F(St0bPlainCastTest, CastFiveFollowsTheMovedActorInTheSameFrame) {
  poke32(0x8011B3EC + 12, 0x8010B320);
  poke8(kWork + 9, 3);
  poke8(kWork + 13, 1);
  expect_calls({{0x8010B320, {kWork}}, {"func_80032488", {kWork}}});
  expect_effect(kWork, with(follows(), {{13, 1, 0}}));
  call(0x8010B0B8, kWork);
  expect_follows();
  EXPECT_EQ(peek8(kWork + 13), 0u);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
}

TEST_F(St0bPlainCastTest, CastFivesSecondPoseStartsAnimationThreeReleasedOnce) {
  poke8(kWork + 13, 1);
  expect_calls({{"func_800322A8", {kWork, 3}}});
  expect_effect(kWork, {{10, 1, 1}, {13, 1, 0}});
  call(0x8010B2D4, kWork);
  expect_calls({});
  expect_effect(kWork, {});
  call(0x8010B2D4, kWork);
  EXPECT_EQ(anims(), std::vector<uint32_t>{3});
  EXPECT_EQ(peek8(kWork + 13), 0u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
}

// MENDED: with nothing in slot 0 the set-up and the follow state write no
// position.
TEST_F(St0bPlainCastTest, WithSlotZeroEmptyCastFiveWritesNoPosition) {
  poke32(kSlot0, 0);
  fill(0, 64, 0x77);
  poke8(kEvent + 8, 4);
  const std::vector<uint8_t> place = bytes(kWork + 20, 24);
  expect_calls({{"func_8002F9C4", {kWork, kWork + 3}}, {"func_800322A8", {kWork, 0}}, {"func_80032488", {kWork}}});
  expect_effect(kWork, with(look(1024), {{0, 1, peek8(kWork) | 2u}, {9, 1, 3}, {10, 1, 0}, {13, 1, 1}}));
  call(0x8010B118, kWork);
  expect_calls({});
  expect_effect(kWork, {{13, 1, 0}});
  call(0x8010B320, kWork);
  EXPECT_EQ(bytes(kWork + 20, 24), place);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(peek8(kWork + 13), 0u);
}

// Cast 6: frozen in the first tick of animation 1, restarted once by
// state 1, never advanced by itself.
TEST_F(St0bPlainCastTest, CastSixRestartsAnimationOneOnceAndStaysFrozen) {
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 1}}});
  expect_effect(kWork, with(look(512), {{0, 1, peek8(kWork) | 2u}, {9, 1, 1}, {10, 1, 0}, {13, 1, 1}}));
  call(0x8010B3F4, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek8(kWork + 13), 1u);
  EXPECT_EQ(peek16(kWork + 344), 512u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
  poke32(0x8011B3FC + 4, 0x8010B470);
  for (int i = 0; i < 3; ++i) {
    // State 1's entry restarts animation 1 on its step 0 only; the hold
    // byte keeps the tick off.
    expect_calls({{0x8010B470, {kWork}}});
    expect_effect(kWork, i == 0 ? std::vector<field_value>{{10, 1, 1}} : std::vector<field_value>{});
    call(0x8010B394, kWork);
  }
  EXPECT_EQ(anims(), (std::vector<uint32_t>{1, 1}));
  EXPECT_TRUE(calls_of("func_80032488").empty());
}

class St0bGlideTest : public St0bPlainCastTest {
 protected:
  St0bGlideTest() {
    // The glide moves the actor of cast slot 0 (a 1444-byte work) and keeps
    // its speed in the stage data.
    also_writes(kActor, 1444);
    also_writes(kSpeed, 2);
    // The actor over a pattern (a stray store shows), at (100, -300, 50)
    // facing 0.
    fill_pattern(kActor, 1444);
    put_svector(kActor + 20, 100, -300, 50);
    poke16(kActor + 26, 0x1234);
    put_words(kActor + 28, {0x00640000, 0xFED40000, 0x00320000, 0xABCD});
    poke16(kActor + 86, 0);
    // The displacement: speed / 16 units along +x, twice that along -z.
    answer_import("func_80030058", [this](const port_test::import_call& c) {
      poke32(c.args[0], c.args[2] << 12);
      poke32(c.args[0] + 4, 0);
      poke32(c.args[0] + 8, uint32_t(-int32_t(c.args[2] << 13)));
      return 0u;
    });
    // To the nearest whole units: (v + 0x8000) >> 16.
    answer_import("func_80030150", [this](const port_test::import_call& c) {
      for (uint32_t k = 0; k < 3; ++k)
        poke16(c.args[1] + 2 * k, whole(peek32(c.args[0] + 4 * k)));
      return 0u;
    });
    for (const char* quiet : {"func_80017C30", "func_8001F158"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    poke16(kSpeed, 400);
    poke16(kFadeRunning, 0);
    poke8(kEvent + 6, 0);  // the scene's set-up clears the step mode
  }
  static uint32_t whole(uint32_t v) { return uint32_t((int64_t(int32_t(v)) + 0x8000) >> 16); }
  int32_t speed() { return int16_t(peek16(kSpeed)); }
  // The next call's whole effect on the actor and the speed word: the
  // speed s, and the actor's x and z on by the displacement at s that the
  // stand-ins give (s / 16 along +x, s / 8 along -z, to the nearest unit).
  void expect_glide(int32_t s) {
    const uint32_t dx = whole(uint32_t(s) << 12), dz = whole(uint32_t(-(s << 13)));
    expect_effect(kActor, 1444,
                  {{20, 2, peek16(kActor + 20) + dx}, {24, 2, peek16(kActor + 24) + dz}});
    expect_effect(kSpeed, 2, {{0, 2, uint32_t(s)}});
  }
  uint32_t mode() { return peek8(kEvent + 6); }
  // The glide move's calls at a speed, for slot 0's actor facing 0.
  static std::vector<port_test::expected_call> move(uint32_t speed, uint32_t facing = 0,
                                                    std::vector<port_test::expected_call> first = {}) {
    first.push_back({"func_80030058", {port_test::any_word, facing, speed}});
    first.push_back({"func_80030150", {port_test::any_word, port_test::any_word}});
    return first;
  }
  // A glide step from the speed and mode it finds at record frame `frame`:
  // the mode's change of speed, its calls and its effect on the mode.
  void glide(int32_t frame) {
    int32_t s = speed();
    uint32_t m = mode();
    if (m == 1) {
      if (s < 960) s += 16;
    } else if (m == 0) {
      if (s > 200)
        s -= 8;
      else if (frame >= 116)
        m = 1;
    }
    poke32(kEvent + 16, uint32_t(frame));
    expect_calls(move(uint32_t(s)));
    expect_effect(kEvent, {{6, 1, m}});
    expect_glide(s);
    call(0x80102704, kEvent);
  }
};

struct glide_case {
  uint32_t mode;
  int32_t speed;
  int32_t frame;
  int32_t speed_after;
  uint32_t mode_after;
};

TEST_F(St0bGlideTest, EachFrameChangesTheSpeedByItsMode) {
  const glide_case cases[] = {
      {0, 400, 0, 392, 0},  {0, 208, 0, 200, 0},   {0, 200, 115, 200, 0},
      {0, 200, 116, 200, 1}, {0, 200, 500, 200, 1}, {1, 200, 0, 216, 1},
      {1, 959, 0, 975, 1},  {1, 968, 0, 968, 1},   {2, 500, 0, 500, 2},
  };
  for (const glide_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.speed << " " << c.frame);
    poke8(kEvent + 6, c.mode);
    poke16(kSpeed, uint32_t(c.speed));
    glide(c.frame);
    EXPECT_EQ(speed(), c.speed_after);
    EXPECT_EQ(mode(), c.mode_after);
  }
}

// From 400: 200 after 25 frames, the wait to record frame 116, then 968
// after 48 frames of speeding up, and no more.
TEST_F(St0bGlideTest, AFullGlideSlowsWaitsAndSpeedsAway) {
  int32_t frame = 0;
  auto step = [&] { glide(frame++); };
  for (int i = 0; i < 25; ++i) step();
  EXPECT_EQ(speed(), 200);
  while (frame <= 116) step();
  EXPECT_EQ(mode(), 1u);
  EXPECT_EQ(speed(), 200);
  for (int i = 0; i < 48; ++i) step();
  EXPECT_EQ(speed(), 968);
  for (int i = 0; i < 5; ++i) step();
  EXPECT_EQ(speed(), 968);
}

// The move uses the speed after the frame's change, on x and z only.
TEST_F(St0bGlideTest, TheMoveCarriesSlotZerosActorAlongItsFacing) {
  poke16(kActor + 86, 0x400);
  poke16(kSpeed, 408);
  expect_calls(move(400, 0x400));
  expect_effect(kEvent, {});
  expect_glide(400);  // 25 along x, 50 back along z
  call(0x80102704, kEvent);
  expect_svector(kActor + 20, 100 + 25, -300, 50 - 50);
  ASSERT_EQ(calls_of("func_80030058").size(), 1u);
  EXPECT_EQ(calls_of("func_80030058")[0].args[1], 0x400u);
  EXPECT_EQ(calls_of("func_80030058")[0].args[2], 400u);
  EXPECT_EQ(words(kActor + 28, 2), (std::vector<uint32_t>{0x00640000, 0xFED40000}));
}

// Entered in mode 0 the fade starts on the third frame, in mode 1 on the
// second; each later frame without a fade running moves the script on.
TEST_F(St0bGlideTest, TheFadeStepWaitsFadesThenAdvancesTheScript) {
  for (const uint32_t start : {0u, 1u}) {
    SCOPED_TRACE(start);
    import_calls.clear();
    poke8(kEvent + 6, start);
    const uint32_t fade_frame = start == 0 ? 3 : 2;
    for (uint32_t frame = 1; frame <= fade_frame; ++frame) {
      const uint32_t m = mode();
      expect_calls(m == 2 ? move(400, 0, {{"func_80017C30", {10}}}) : move(400));
      expect_effect(kEvent, {{6, 1, m + 1}});
      expect_glide(400);
      call(0x801027F4, kEvent);
      EXPECT_EQ(calls_of("func_80017C30").size(), frame == fade_frame ? 1u : 0u) << frame;
    }
    EXPECT_EQ(calls_of("func_80017C30")[0].args[0], 10u);
    poke16(kFadeRunning, 1);
    expect_calls(move(400));
    expect_effect(kEvent, {});
    expect_glide(400);
    call(0x801027F4, kEvent);
    EXPECT_TRUE(calls_of("func_8001F158").empty());
    poke16(kFadeRunning, 0);
    for (int i = 0; i < 2; ++i) {
      expect_calls(move(400, 0, {{"func_8001F158"}}));
      expect_effect(kEvent, {});
      expect_glide(400);
      call(0x801027F4, kEvent);
    }
    EXPECT_EQ(calls_of("func_8001F158").size(), 2u);
    EXPECT_EQ(calls_of("func_80017C30").size(), 1u);
    EXPECT_EQ(speed(), 400) << "the fade keeps the speed";
    const auto moves = calls_of("func_80030058");
    EXPECT_EQ(moves.size(), fade_frame + 3u) << "the actor glides on every frame";
    for (const auto& mv : moves) EXPECT_EQ(mv.args[2], 400u);
  }
}

// MENDED: with nothing in slot 0 neither glide step writes a position.
TEST_F(St0bGlideTest, WithSlotZeroEmptyTheGlidesWriteNothing) {
  poke32(kSlot0, 0);
  fill(0, 64, 0x77);
  expect_calls({});
  expect_effect(kEvent, {});
  expect_effect(kSpeed, 2, {{0, 2, 392}});
  expect_effect(kActor, 1444, {});
  call(0x80102704, kEvent);
  expect_calls({});
  expect_effect(kEvent, {{6, 1, 1}});
  expect_effect(kSpeed, 2, {});
  expect_effect(kActor, 1444, {});
  call(0x801027F4, kEvent);
  EXPECT_EQ(bytes(0, 64), std::vector<uint8_t>(64, 0x77));
  EXPECT_TRUE(calls_of("func_80030058").empty());
  EXPECT_EQ(speed(), 392) << "the speed still changes";
}

}  // namespace st0b_plain_cast_glide_test
