// Stage 09's spinning shuttle: the start delay, legs and pauses with the
// speed reversed at each pause's end, the reverse hit that only counts
// during a leg, the spin step, and the frame's clink, touch volume and
// damage by subtype.
#include <gtest/gtest.h>

#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace st09_spinner_test {

using namespace ruin_test;

constexpr uint32_t kTop = 0x80115898, kInit = 0x801158E4, kShuttle = 0x80115BF0;
constexpr uint32_t kModes = 0x8011E304, kBehaviours = 0x8011E310;
// The stage's scale vector, written {512, 512, 512} every frame.
constexpr uint32_t kScale = 0x8011E9B8;
constexpr uint32_t kSoundQueue = 0x800BE4F8, kSoundWrite = 0x80098938;
constexpr uint32_t kHitTop = 191;
constexpr int32_t kStill = 0x7FFFFFFF;  // a frame without a move
constexpr int32_t S = kStill;

class St09SpinnerTest : public RuinTest {
 protected:
  St09SpinnerTest() : RuinTest({&q5_st09::kModule}) {
    load(&q5_st09::kModule);
    s = take(kPool268, 4, 100);
    put_words(kModes, {kInit, 0x80115A0C, 0x80115BD0});
    put_words(kBehaviours, {kShuttle});
    for (const char* quiet : {"rand", "RotMatrix", "func_8002C8CC", "func_8002FEA4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  // The scale vector as the frame leaves it, over a patterned one.
  void expect_scale() {
    fill_pattern(kScale, 12);
    expect_effect(kScale, 12, {{0, 4, 512}, {4, 4, 512}, {8, 4, 512}});
  }
  // The clink the run queues (sound 163 at the position +20) in the
  // emptied sound queue: a positional request, the position's first two
  // words, and the write pointer past it.
  void expect_clink() {
    expect_effect(kSoundQueue, 20, {{0, 1, 1}, {2, 2, 163}, {4, 4, peek32(s + 20)}, {8, 4, peek32(s + 24)}});
    expect_effect(kSoundWrite, 4, {{0, 4, kSoundQueue + 20}});
  }
  // A placed spinner: delay, leg, pause and speed bytes, heading 1000.
  void place(uint32_t subtype, uint8_t delay, uint8_t leg, uint8_t pause, uint8_t speed) {
    poke8(s, 1);
    poke8(s + 3, subtype);
    put_words(s + 8, {0, uint32_t(delay | leg << 8 | pause << 16 | speed << 24)});
    poke16(s + 86, 1000);
    // The top routine reaches the set-up by its mode; the set-up's own calls
    // and its whole effect are TheSetUpFrameStatesItsWholeEffect's.
    expect_calls({{kInit, {s}}});
    expect_scale();
    call(kTop, s);  // the set-up and the first frame
  }
  // The shuttle's moves (speed x 16 per frame; kStill for a frame without
  // one) over `frames` frames, with the reverse bit on the frames listed;
  // each frame's calls are the moves `expected` gives.
  std::vector<int32_t> run(const std::vector<int32_t>& expected, std::vector<int> reverse_on = {}) {
    std::vector<int32_t> out;
    for (size_t f = 0; f < expected.size(); ++f) {
      forget_calls();
      bool reverse = false;
      for (int r : reverse_on) reverse = reverse || r == int(f);
      poke8(s + kHitTop, reverse ? 0x04 : 0);
      if (expected[f] == kStill) expect_calls({});
      else expect_calls({{"func_8002FEA4", {s, uint32_t(expected[f]), 0, 0}}});
      call(kShuttle, s);
      const auto moves = args_of("func_8002FEA4", 2);
      out.push_back(moves.empty() ? kStill : int32_t(moves[0][1]));
      EXPECT_EQ(peek16(s + 86), (peek16(s + 216) - 16 * (peek8(s + 3) & 0x7F)) & 0xFFF) << "spun";
    }
    return out;
  }

  uint32_t s = 0;
};

TEST_F(St09SpinnerTest, LegsAndPausesAlternateWithTheSpeedReversed) {
  const struct {
    const char* what;
    uint8_t delay, leg, pause, speed;
    std::vector<int32_t> moves;
  } cases[] = {
      // The set-up's frame took one frame of the delay.
      {"a delay, legs of 3, pauses of 2 frames", 2, 3, 1, 5,
       {S, 80, 80, 80, S, S, -80, -80, -80, S, S, 80}},
      // Speed 0: legs of moves by 0, and pauses all the same.
      {"speed 0: legs and pauses all the same", 0, 2, 0, 0, {0, S, 0, 0, S, 0, 0, S}},
      {"travel 0: only pauses", 0, 0, 1, 5, {S, S, S, S, S, S}},
  };
  effects_not_stated("the frames' counters are TheSetUpFrameStatesItsWholeEffect's and"
                     " EachShuttleStepStatesItsWholeEffect's; this case follows the moves");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(3, c.delay, c.leg, c.pause, c.speed);
    EXPECT_EQ(run(c.moves), c.moves);
  }
}

// Three frames into a leg of 5 a reverse hit sends it back three frames,
// to the leg's start, then it pauses and turns again; a reverse hit in the
// start delay or in a pause changes nothing.
TEST_F(St09SpinnerTest, AReverseHitCountsOnlyDuringALeg) {
  effects_not_stated("the frames' counters are EachShuttleStepStatesItsWholeEffect's; this"
                     " case follows the moves");
  place(3, 1, 5, 1, 4);
  const std::vector<int32_t> expected{64, 64, 64, -64, -64, -64, S, S, 64};
  const std::vector<int32_t> moves = run(expected, {3});
  EXPECT_EQ(moves, expected);
  int32_t sum = 0;
  for (size_t i = 0; i < 6; ++i) sum += moves[i];
  EXPECT_EQ(sum, 0) << "back at the leg's start";
  place(3, 1, 1, 3, 4);
  const std::vector<int32_t> pause{64, S, S, S, S, -64};
  EXPECT_EQ(run(pause, {2}), pause) << "in a pause";
  place(3, 2, 1, 3, 4);
  const std::vector<int32_t> delay{S, 64};
  EXPECT_EQ(run(delay, {0}), delay) << "in the start delay";
}

// The frame: a clink for hits with hit bits (not for the reverse bit
// alone), hit points never lowered, the touch volume with damage twice the
// subtype's low 7 bits, and the hit word cleared after the frame.
TEST_F(St09SpinnerTest, HitsOnlyClinkAndTheSubtypeSetsTheDamage) {
  const struct {
    uint32_t subtype, hit, attack;
    bool clink;
    uint16_t heading, spin;  // after the frame: the set-up's spin, one step more
  } cases[] = {{0, 0x01000010, 0x29000000, true, 0, 0},
               {0x85, 0x38000040, 0x2900000A, true, 80, 160},
               {5, 0x04000000, 0x2900000A, false, 80, 160}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    // The set-up's frame: the start delay's first frame, the spin's first
    // step (the heading the shuttle found was 1000).
    expect_effect(s, {{0, 1, 7}, {8, 4, 1}, {86, 2, 0}, {94, 2, 1000}, {110, 2, 1024},
                      {180, 4, 0x808080}, {208, 2, 4}, {210, 2, 1}, {212, 2, 1}, {214, 2, 1},
                      {216, 2, c.heading}, {218, 2, 1000}});
    place(c.subtype, 5, 1, 1, 1);
    forget_calls();
    poke32(s + 188, c.hit);
    empty_sound_queue();
    // The run reached by its mode; the frame in the start delay (5, one
    // frame taken by the set-up) spins and clears the hit word.
    expect_calls({{0x80115A0Cu, {s}}});
    expect_scale();
    if (c.clink) expect_clink();
    expect_effect(s, {{86, 2, c.heading}, {94, 2, 0}, {188, 4, 0}, {208, 2, 3}, {216, 2, c.spin}});
    call(kTop, s);
    EXPECT_EQ(peek16(s + 110), 1024u);
    EXPECT_EQ(peek32(s + 188), 0u);
    EXPECT_EQ(sounds(), c.clink ? (std::vector<std::vector<uint32_t>>{{163, s + 20}})
                                : std::vector<std::vector<uint32_t>>{});
    const auto volumes = args_of("func_800341BC", 9);
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0], (std::vector<uint32_t>{s + 20, 80, 0, 0xE000, 100, s + 188, c.attack,
                                                 0, 128}));
  }
}

// The set-up's frame on a pattern-filled work: the fields cleared, copied
// and set, the previous position saved, the first frame of the start delay
// and the spin, the model matrix scaled to 1/8.
TEST_F(St09SpinnerTest, TheSetUpFrameStatesItsWholeEffect) {
  on_both_patterns([&] {
    fill_pattern(s, 268);
    poke8(s, 1);
    poke8(s + 3, 3);
    put_words(s + 8, {0, 2 | 3 << 8 | 1 << 16 | 5 << 24});
    poke16(s + 86, 1000);
    poke32(s + 188, 0);
    // The model matrix built by the geometry library's rotation (the
    // set-up's heading 1000, then the run's heading 0) and scaled to 1/8.
    geometry.install(this, m());
    const std::vector<uint8_t> was = bytes(s, 268);
    auto at = [&](uint32_t o) { return uint32_t(was[o] | was[o + 1] << 8 | was[o + 2] << 16 | was[o + 3] << 24); };
    forget_calls();
    expect_calls({{kInit, {s}}});
    expect_scale();
    call(kTop, s);
    EXPECT_TRUE(writes_only(
        s, was,
        {{0, 1, 7},
         {8, 4, 1},  // mode 1, still in the start delay
         {44, 4, at(20)}, {48, 4, at(24)}, {52, 4, at(28)}, {56, 4, at(32)},
         {60, 4, at(36)}, {64, 4, at(40)},
         {84, 2, 0}, {86, 2, 0}, {88, 2, 0},
         {92, 2, 0}, {94, 2, 1000}, {96, 2, 0}, {98, 2, at(90) & 0xFFFF},
         {100, 4, 0}, {110, 2, 1024}, {112, 4, 0}, {116, 4, 0}, {120, 4, 0},
         {140, 2, 512}, {142, 2, 0}, {144, 2, 0}, {146, 2, 0}, {148, 2, 512}, {150, 2, 0},
         {152, 2, 0}, {154, 2, 0}, {156, 2, 512},
         {172, 4, at(20)}, {176, 4, at(24)}, {180, 4, 0x808080}, {188, 4, 0},
         {204, 2, 0}, {206, 2, 0}, {208, 2, 1}, {210, 2, 3}, {212, 2, 1}, {214, 2, 5},
         {216, 2, 48}, {218, 2, 1000}}));
  });
}

// One shuttle frame by step on a pattern-filled work: the counters, the
// step, the speed and its move, and the spin (the heading is the spin angle
// the frame found, the angle wraps at 4096).
TEST_F(St09SpinnerTest, EachShuttleStepStatesItsWholeEffect) {
  const struct {
    const char* what;
    uint8_t step, hit_top;
    int16_t delay, leg, pause, speed;
    std::vector<port_test::expected_call> calls;
    std::vector<port_test::GameTest::field_value> fields;
  } cases[] = {
      {"a delay frame", 0, 0, 2, 3, 1, 5, {}, {{208, 2, 1}}},
      {"the delay's end starts the leg", 0, 0, 0, 3, 1, 5,
       {{"func_8002FEA4", {0, 80, 0, 0}}}, {{10, 1, 1}, {208, 2, 0xFFFF}, {210, 2, 2}}},
      {"a leg's end pauses, a pause of 0 turns at once", 1, 0, 7, 0, 0, 5, {},
       {{10, 1, 1}, {210, 2, 3}, {212, 2, 1}, {214, 2, 0xFFFB}}},
      {"a reverse hit after one frame of three", 1, 0x04, 7, 2, 1, 5,
       {{"func_8002FEA4", {0, uint32_t(-80), 0, 0}}}, {{210, 2, 0}, {214, 2, 0xFFFB}}},
      {"a pause frame", 2, 0x04, 7, 3, 2, -5, {}, {{212, 2, 1}}},
      {"another step only spins", 3, 0, 7, 3, 2, 5, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    on_both_patterns([&] {
      fill_pattern(s, 268);
      poke8(s + 3, 3);
      poke8(s + 10, c.step);
      put_words(s + 12, {3 | 3 << 8 | 1 << 16 | 5 << 24});
      poke8(s + kHitTop, c.hit_top);
      put_halves(s + 208, {c.delay, c.leg, c.pause, c.speed, 4090, 1234});
      std::vector<port_test::expected_call> calls = c.calls;
      for (auto& e : calls) e.args[0] = s;
      std::vector<port_test::GameTest::field_value> fields = c.fields;
      fields.push_back({86, 2, 4090});
      fields.push_back({216, 2, 42});
      forget_calls();
      expect_calls(calls);
      expect_effect(s, fields);
      call(kShuttle, s);
    });
  }
}

}  // namespace st09_spinner_test
