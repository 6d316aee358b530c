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
constexpr uint32_t kModes = 0x8011E304, kSubStates = 0x8011E310;
constexpr uint32_t kHitTop = 191;

class St09SpinnerTest : public RuinTest {
 protected:
  St09SpinnerTest() : RuinTest({&q5_st09::kModule}) {
    load(&q5_st09::kModule);
    s = take(kPool268, 4, 100);
    put_words(kModes, {kInit, 0x80115A0C, 0x80115BD0});
    put_words(kSubStates, {kShuttle});
    for (const char* quiet : {"rand", "RotMatrix", "func_8002C8CC", "func_8002FEA4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  // A placed spinner: delay, leg, pause and speed bytes, heading 1000.
  void place(uint32_t subtype, uint8_t delay, uint8_t leg, uint8_t pause, uint8_t speed) {
    poke8(s, 1);
    poke8(s + 3, subtype);
    put_words(s + 8, {0, uint32_t(delay | leg << 8 | pause << 16 | speed << 24)});
    poke16(s + 86, 1000);
    call(kTop, s);  // the set-up and the first frame
  }
  // The shuttle's moves (speed x 16 per frame; 0 for a frame without one)
  // over `frames` frames, with the reverse bit on the frames listed.
  std::vector<int32_t> run(int frames, std::vector<int> reverse_on = {}) {
    std::vector<int32_t> out;
    for (int f = 0; f < frames; ++f) {
      forget_calls();
      bool reverse = false;
      for (int r : reverse_on) reverse = reverse || r == f;
      poke8(s + kHitTop, reverse ? 0x04 : 0);
      call(kShuttle, s);
      const auto moves = args_of("func_8002FEA4", 2);
      out.push_back(moves.empty() ? 0 : int32_t(moves[0][1]));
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
       {0, 80, 80, 80, 0, 0, -80, -80, -80, 0, 0, 80}},
      {"speed 0: legs and pauses all the same", 0, 2, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"travel 0: only pauses", 0, 0, 1, 5, {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(3, c.delay, c.leg, c.pause, c.speed);
    EXPECT_EQ(run(int(c.moves.size())), c.moves);
  }
}

// Three frames into a leg of 5 a reverse hit sends it back three frames,
// to the leg's start, then it pauses and turns again; a reverse hit in the
// start delay or in a pause changes nothing.
TEST_F(St09SpinnerTest, AReverseHitCountsOnlyDuringALeg) {
  place(3, 1, 5, 1, 4);
  const std::vector<int32_t> moves = run(9, {3});
  EXPECT_EQ(moves, (std::vector<int32_t>{64, 64, 64, -64, -64, -64, 0, 0, 64}));
  int32_t sum = 0;
  for (size_t i = 0; i < 6; ++i) sum += moves[i];
  EXPECT_EQ(sum, 0) << "back at the leg's start";
  place(3, 1, 1, 3, 4);
  EXPECT_EQ(run(6, {2}), (std::vector<int32_t>{64, 0, 0, 0, 0, -64})) << "in a pause";
  place(3, 2, 1, 3, 4);
  EXPECT_EQ(run(2, {0}), (std::vector<int32_t>{0, 64})) << "in the start delay";
}

// The frame: a clink for hits with hit bits (not for the reverse bit
// alone), hit points never lowered, the touch volume with damage twice the
// subtype's low 7 bits, and the hit word cleared after the frame.
TEST_F(St09SpinnerTest, HitsOnlyClinkAndTheSubtypeSetsTheDamage) {
  const struct {
    uint32_t subtype, hit, attack;
    bool clink;
  } cases[] = {{0, 0x01000010, 0x29000000, true},
               {0x85, 0x38000040, 0x2900000A, true},
               {5, 0x04000000, 0x2900000A, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    place(c.subtype, 5, 1, 1, 1);
    forget_calls();
    poke32(s + 188, c.hit);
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

}  // namespace st09_spinner_test
