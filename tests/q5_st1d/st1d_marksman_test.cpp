// Stage 1D's own members of the marksman: the frame routine that keeps
// last frame's place and runs the mode from 0x80114DC0, the turn back by
// 32 a frame to the reverse heading, the recovery after a stagger that
// leads into the attack, and subtype 0's choice of the attack phase by the
// random word. The whole 960-byte work is compared with what each writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1d/st1d_fixture.h"

namespace st1d_marksman_test {

constexpr uint32_t kWork = 0x8009F108 + 8 * 960;
constexpr uint32_t kWorkBytes = 960;
constexpr uint32_t kFrame = 0x8010B8D0, kTurnBack = 0x8010C024, kRecover = 0x8010C7B0,
                   kChooseA = 0x8010C55C;

struct write {
  uint32_t offset, size, value;
};

class St1dMarksmanTest : public st1d_fixture::St1dTest {
 protected:
  St1dMarksmanTest() {
    record({"func_800322A8"});
    answer_import("rand", [](const port_test::import_call&) { return 0x3C5Au; });
    by_address = [](const port_test::address_call&) { return 0u; };
  }
  void fresh() {
    fill_pattern(kWork, kWorkBytes);
    import_calls.clear();
    address_calls.clear();
  }
  std::vector<uint8_t> snapshot() {
    std::vector<uint8_t> out(kWorkBytes);
    for (uint32_t i = 0; i < kWorkBytes; ++i) out[i] = uint8_t(peek8(kWork + i));
    return out;
  }
  // The call with its whole effect on the work and the calls it makes.
  void run_and_expect(uint32_t address, const std::vector<write>& writes,
                      std::vector<port_test::expected_call> calls = {}) {
    std::vector<uint8_t> want = snapshot();
    std::vector<field_value> fields;
    for (const write& w : writes) {
      for (uint32_t b = 0; b < w.size; ++b) want[w.offset + b] = uint8_t(w.value >> (8 * b));
      fields.push_back({w.offset, w.size, w.value});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(address, kWork);
    const std::vector<uint8_t> got = snapshot();
    for (uint32_t i = 0; i < kWorkBytes; ++i)
      EXPECT_EQ(int(got[i]), int(want[i])) << "work byte +" << i;
  }
  std::vector<uint32_t> animations() {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("func_800322A8")) {
      EXPECT_EQ(c.args[0], kWork);
      EXPECT_EQ(c.args[2], 0u);
      out.push_back(c.args[1]);
    }
    return out;
  }
};

TEST_F(St1dMarksmanTest, TheFrameKeepsLastFramesPlaceAndRunsTheMode) {
  put_words(0x80114DC0, {0x801E0700, 0x801E0704, 0x801E0708});
  fresh();
  for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 20 + i, 0x11 + i);
  for (uint32_t i = 0; i < 8; ++i) poke8(kWork + 84 + i, 0x71 + i);
  poke8(kWork + 8, 1);
  poke32(kWork + 848, 0x04000123);
  std::vector<write> w{{350, 2, 0x4210}, {946, 2, 0x3C5A}, {848, 4, 0}};
  for (uint32_t i = 0; i < 24; ++i) w.push_back({44 + i, 1, 0x11 + i});
  for (uint32_t i = 0; i < 8; ++i) w.push_back({92 + i, 1, 0x71 + i});
  run_and_expect(kFrame, w, {{"rand"}, {0x801E0704u, {kWork}}});
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x801E0704u);
  EXPECT_EQ(address_calls[0].args[0], kWork);
}

// The turn back: 32 a frame up (+12 = 0) or down, masked to 12 bits, and
// back to wandering with its timer cleared once at +940.
TEST_F(St1dMarksmanTest, TheTurnBackTurnsBy32UntilTheReverseHeading) {
  const struct {
    uint32_t side, heading, target;
    std::vector<write> w;
  } cases[] = {
      {0, 0xFF0, 0x7F0, {{86, 2, 0x010}}},
      {1, 0x010, 0x810, {{86, 2, 0xFF0}}},
      {3, 0x7F0, 0x7F0, {{472, 2, 0}, {9, 1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    fresh();
    poke8(kWork + 9, 1);
    poke8(kWork + 12, c.side);
    poke16(kWork + 86, c.heading);
    poke16(kWork + 940, c.target);
    run_and_expect(kTurnBack, c.w);
  }
  // 64 steps of 32 reach the reverse heading exactly.
  fresh();
  poke8(kWork + 9, 1);
  poke8(kWork + 12, 0);
  poke16(kWork + 86, 0x0A40);
  poke16(kWork + 940, 0x0240);
  int frames = 0;
  uint32_t heading = 0x0A40;
  while (peek8(kWork + 9) == 1 && frames < 100) {
    if (heading == 0x0240) {
      run_and_expect(kTurnBack, {{472, 2, 0}, {9, 1, 0}});
    } else {
      heading = (heading + 32) & 0xFFF;
      run_and_expect(kTurnBack, {{86, 2, heading}});
    }
    ++frames;
  }
  EXPECT_EQ(frames, 65);
}

// The recovery waits for animation 9 to end, then (once) stands in
// animation 1 unless already playing it, and attacks with wandering allowed.
TEST_F(St1dMarksmanTest, TheRecoveryLeadsIntoTheAttack) {
  const struct {
    const char* what;
    uint32_t control, step, playing;
    std::vector<write> w;
    std::vector<uint32_t> anims;
  } cases[] = {
      {"running", 0x04, 0, 9, {}, {}},
      {"ended", 0xFF, 0, 9,
       {{10, 1, 1}, {948, 1, 0x78}, {172, 1, 1}, {173, 1, 1}, {472, 2, 0}, {11, 1, 0}, {9, 1, 2}},
       {1}},
      {"already standing", 0xFF, 0, 1,
       {{10, 1, 1}, {948, 1, 0x78}, {472, 2, 0}, {11, 1, 0}, {9, 1, 2}}, {}},
      {"step 1", 0x04, 1, 9,
       {{948, 1, 0x78}, {172, 1, 1}, {173, 1, 1}, {472, 2, 0}, {11, 1, 0}, {9, 1, 2}}, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    poke8(kWork + 9, 4);
    poke8(kWork + 10, c.step);
    poke8(kWork + 167, c.control);
    poke8(kWork + 173, c.playing);
    poke8(kWork + 948, 0x5C);
    std::vector<port_test::expected_call> calls;
    for (uint32_t a : c.anims) calls.push_back({"func_800322A8", {kWork, a, 0}});
    run_and_expect(kRecover, c.w, calls);
    EXPECT_EQ(animations(), c.anims);
  }
}

// Subtype 0's choice by the random word's low 3 bits: 0 single shots
// (animation 2), 1 to 4 bursts (3), 5 to 7 volleys (6); none while a phase
// runs.
TEST_F(St1dMarksmanTest, SubtypeZeroChoosesThePhaseByTheRandomWord) {
  const struct {
    uint32_t random, phase, anim;
  } cases[] = {{0x3C58, 1, 2}, {0x3C59, 2, 3}, {0x3C5C, 2, 3}, {0x3C5D, 3, 6}, {0x3C5F, 3, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.random);
    fresh();
    poke8(kWork + 11, 0);
    poke16(kWork + 946, c.random);
    run_and_expect(kChooseA,
                   {{14, 1, 0}, {476, 1, 0}, {11, 1, c.phase}, {172, 1, c.anim}, {173, 1, c.anim}},
                   {{"func_800322A8", {kWork, c.anim, 0}}});
    EXPECT_EQ(animations(), std::vector<uint32_t>{c.anim});
  }
  fresh();
  poke8(kWork + 11, 2);
  run_and_expect(kChooseA, {});
  EXPECT_TRUE(animations().empty());
}

}  // namespace st1d_marksman_test
