// q5_st1a's own marksman routines: the top routine's frame, the turn back
// in steps of 32, the pattern pick's three outcomes and its wait for the
// running pattern, and the recovery with and without the wait for the hit's
// animation.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"

namespace st1a_marksman_test {

constexpr uint32_t kTop = 0x8010FFD8, kTurnBack = 0x8011072C, kPick3 = 0x80110C64,
                   kRecover = 0x80110EB8;
// Works lie 960 bytes apart, and this one is at index 4 from the base.
constexpr uint32_t kWork = 0x8009F108 + 960 * 4;
// Table of 32-bit routine addresses indexed by the work's byte at +8, so mode 2 is read from
// kModes + 8.
constexpr uint32_t kModes = 0x80131F14;
constexpr uint32_t kRoutine = 0x801E0200;  // no loaded overlay holds it

class St1aMarksmanTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  St1aMarksmanTest() {
    // The whole work starts at zero, so each test pokes just the fields its routine depends on.
    fill(kWork, 960, 0);
    poke8(kWork, 1);
    // A fixed answer makes the random word at +946 predictable.
    answer_import("rand", [](const port_test::import_call&) { return 0x1234u; });
    record({"func_800322A8"});
  }
  // The animations started.
  std::vector<uint32_t> starts() const { return args_of("func_800322A8", 1); }
};

TEST_F(St1aMarksmanTest, TheTopKeepsTheFrameStartAndRunsTheMode) {
  // The values differ so that a copy landing one word off shows up. Six words go from +20 to +44,
  // and the two at +84 go to +92.
  put_words(kWork + 20, {0x00030002, 0x00000004, 0x11111111, 0x22222222});
  put_words(kWork + 36, {0x33333333, 0x44444444});
  put_words(kWork + 84, {0x05550666, 0x00000777});
  poke8(kWork + 8, 2);
  poke8(kWork + 172, 7);
  poke8(kWork + 173, 3);
  poke16(kWork + 350, 0x7FFF);
  poke32(kWork + 848, 0x10000040);
  poke32(kModes + 8, kRoutine);
  uint32_t hit_seen = 0;
  // The hit word at +848 is zero again once the top returns, so its value during the mode routine
  // can be sampled only from inside that call.
  by_address = [&](const port_test::address_call& c) {
    if (c.address == kRoutine) hit_seen = peek32(kWork + 848);
    return 0u;
  };
  // The mode routine of mode 2 with the work, after the frame's random word.
  expect_calls({{"rand", {}}, {kRoutine, {kWork}}});
  // The expected copies are taken from the work's bytes before the call, because the routine
  // overwrites their destinations.
  std::vector<field_value> writes = start_copies(bytes(kWork, 960));
  writes.insert(writes.end(), {{350, 2, 0x4210}, {946, 2, 0x1234}, {848, 4, 0}});
  expect_effect(kWork, writes);
  call(kTop, kWork);
  EXPECT_EQ(words(kWork + 44, 6), words(kWork + 20, 6));
  EXPECT_EQ(words(kWork + 92, 2), (std::vector<uint32_t>{0x05550666, 0x00000777}));
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(peek16(kWork + 946), 0x1234u);
  EXPECT_EQ(hit_seen, 0x10000040u) << "the mode routine sees the hit";
  EXPECT_EQ(peek32(kWork + 848), 0u);
  EXPECT_EQ(peek8(kWork + 173), 3u) << "the top does not touch the animations";
}

// Target 1000, heading 936: two turns of 32, back to wander on the third
// frame. Turning down wraps below 0.
TEST_F(St1aMarksmanTest, TheTurnBackTurns32AFrameUntilTheTarget) {
  poke8(kWork + 9, 1);
  poke16(kWork + 472, 9);
  poke16(kWork + 940, 1000);
  poke16(kWork + 86, 936);
  expect_effect(kWork, {{86, 2, 968}});
  call(kTurnBack, kWork);
  EXPECT_EQ(peek_s16(kWork + 86), 968);
  expect_effect(kWork, {{86, 2, 1000}});
  call(kTurnBack, kWork);
  EXPECT_EQ(peek_s16(kWork + 86), 1000);
  // Reaching the target does not end the turn in the same frame. The mode byte and the counter at
  // +472 stay until a call finds the heading already equal to the target.
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek_s16(kWork + 472), 9);
  expect_effect(kWork, {{9, 1, 0}, {472, 2, 0}});
  call(kTurnBack, kWork);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek_s16(kWork + 472), 0);

  // The target lies exactly 2048 away, half of the 4096 range, and with byte +12 at 1 the turn
  // goes down: 16 - 32 = -16, which is stored as 4080.
  poke8(kWork + 9, 1);
  poke8(kWork + 12, 1);
  poke16(kWork + 86, 16);
  poke16(kWork + 940, 2064);
  expect_effect(kWork, {{86, 2, 4080}});
  call(kTurnBack, kWork);
  EXPECT_EQ(peek_s16(kWork + 86), 4080);
}

TEST_F(St1aMarksmanTest, ThePickDrawsOneOfThreePatterns) {
  // The cases fit a choice on the low three bits: 0 and 8 both give 0 for step 1, 1 and 4 give
  // step 2, and 5 and 0xFFF7 (low bits 7) give step 3.
  const struct {
    uint32_t random, step, anim;
  } cases[] = {{0, 1, 2}, {8, 1, 2}, {1, 2, 3}, {4, 2, 3}, {5, 3, 6}, {0xFFF7, 3, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.random);
    import_calls.clear();
    // The pick acts only while this byte is 0, and the previous case left its step here.
    poke8(kWork + 11, 0);
    poke8(kWork + 14, 9);
    poke8(kWork + 476, 9);
    poke16(kWork + 946, c.random);
    expect_calls({{"func_800322A8", {kWork, c.anim, 0}}});
    expect_effect(kWork, {{11, 1, c.step}, {172, 1, c.anim}, {173, 1, c.anim}, {14, 1, 0},
                          {476, 1, 0}});
    call(kPick3, kWork);
    EXPECT_EQ(peek8(kWork + 11), c.step);
    EXPECT_EQ(peek8(kWork + 172), c.anim);
    EXPECT_EQ(peek8(kWork + 173), c.anim);
    EXPECT_EQ(starts(), std::vector<uint32_t>{c.anim});
    EXPECT_EQ(peek8(kWork + 14), 0u);
    EXPECT_EQ(peek8(kWork + 476), 0u);
  }
}

TEST_F(St1aMarksmanTest, ThePickWaitsWhileAPatternRuns) {
  poke8(kWork + 11, 2);
  poke8(kWork + 14, 9);
  // A 5 would draw step 3 with animation 6, so a pick that ignored the running pattern would be
  // noticed.
  poke16(kWork + 946, 5);
  expect_effect(kWork, {});
  call(kPick3, kWork);
  EXPECT_EQ(peek8(kWork + 11), 2u);
  EXPECT_EQ(peek8(kWork + 14), 9u);
  EXPECT_TRUE(starts().empty());
}

TEST_F(St1aMarksmanTest, TheRecoveryWaitsForTheHitsAnimationUnlessTheChoiceIs1) {
  // State 3 at +167 holds the recovery back and 255 lets it through, while a choice of 1 at +10
  // passes even in state 3. Animation 1 is started only if it is not already the current one.
  const struct {
    const char* what;
    uint32_t anim_state, choice, prev_anim;
    bool recovers;
    std::vector<uint32_t> starts;
  } cases[] = {
      {"animation running", 3, 0, 5, false, {}},
      {"animation ended", 255, 0, 5, true, {1}},
      {"choice 1 left over", 3, 1, 5, true, {1}},
      {"animation 1 already", 255, 2, 1, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    poke8(kWork + 9, 4);
    // Each recovery leaves 1 here, which would let the next case skip the wait if it were not set
    // again.
    poke8(kWork + 10, c.choice);
    poke8(kWork + 11, 3);
    poke8(kWork + 167, c.anim_state);
    poke8(kWork + 172, c.prev_anim);
    poke8(kWork + 173, c.prev_anim);
    poke16(kWork + 472, 7);
    poke8(kWork + 948, 0x14);
    std::vector<port_test::expected_call> calls;
    for (uint32_t a : c.starts) calls.push_back({"func_800322A8", {kWork, a, 0}});
    expect_calls(calls);
    std::vector<field_value> writes;
    if (c.recovers) {
      writes = {{9, 1, 2}, {10, 1, 1}, {11, 1, 0}, {472, 2, 0}, {948, 1, 0x30}};
      // The animation bytes change only along with a start. In the last case they already hold 1,
      // so the check of +173 below holds either way.
      if (!c.starts.empty()) writes.insert(writes.end(), {{172, 1, 1}, {173, 1, 1}});
    }
    expect_effect(kWork, writes);
    call(kRecover, kWork);
    EXPECT_EQ(starts(), c.starts);
    if (c.recovers) {
      EXPECT_EQ(peek8(kWork + 9), 2u);
      EXPECT_EQ(peek8(kWork + 10), 1u);
      EXPECT_EQ(peek8(kWork + 11), 0u);
      EXPECT_EQ(peek_s16(kWork + 472), 0);
      EXPECT_EQ(peek8(kWork + 948), 0x30u);
      EXPECT_EQ(peek8(kWork + 173), 1u);
    } else {
      EXPECT_EQ(peek8(kWork + 9), 4u);
      EXPECT_EQ(peek8(kWork + 948), 0x14u);
    }
  }
}

}  // namespace st1a_marksman_test
