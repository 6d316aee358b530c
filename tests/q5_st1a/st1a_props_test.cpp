// Stage 1A's event-moved panels and props: the rising panel moved to y 256
// at set-up and up to 0 in 8 frames on its exact cue, the sinking panel,
// the heading; the lowering prop's descent of 436 with braking, its rise
// with a signed, growing speed on its exact cues; the static prop.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/q5_st1a/st1a_fixture.h"

namespace st1a_props_test {

using namespace st1a_test;

constexpr uint32_t kPanelMain = 0x80126224, kPanelInit = 0x80126288, kPanelRun = 0x801262EC,
                   kRise = 0x80126328, kSink = 0x801263A8;
constexpr uint32_t kPanelStates = 0x801335C0, kPanelSubtypes = 0x801335C8;
constexpr uint32_t kStaticMain = 0x8012814C, kLowerMain = 0x801281F8, kLowerInit = 0x80128310,
                   kLowerRun = 0x8012838C, kDescend = 0x801283CC, kAscend = 0x80128420;
constexpr uint32_t kLowerStates = 0x801336B8, kLowerSubStates = 0x801336C0;
constexpr uint32_t kEventCut = 0x800C4C51, kEventSteps = 0x800C4C58;

class St1aPropsTest : public St1aTest {
 protected:
  St1aPropsTest() {
    put_words(kPanelStates, {kPanelInit, kPanelRun});
    put_words(kPanelSubtypes, {kRise, kSink});
    put_words(kLowerStates, {kLowerInit, kLowerRun});
    put_words(kLowerSubStates, {kDescend, kAscend});
    answer_import("RotMatrixYXZ", [](const port_test::import_call&) { return 0u; });
    work = take(kPool80, 12);
    poke8(work, 1);
    poke8(kEventCut, 0);
    poke32(kEventSteps, 0);
  }
  void event(uint32_t cut, uint32_t steps) {
    poke8(kEventCut, cut);
    poke32(kEventSteps, steps);
  }
  int32_t y() { return peek_s16(work + 58); }
  uint32_t work = 0;

  // The model matrix rebuilt from the identity (its whole 32-byte record);
  // the scale and the turn are answered without stores here.
  static std::vector<field_value> identity() {
    std::vector<field_value> out;
    for (uint32_t k = 0; k < 18; k += 2) out.push_back({24 + k, 2, k % 8 == 0 ? 4096u : 0u});
    out.insert(out.end(), {{42, 2, 0}, {44, 4, 0}, {48, 4, 0}, {52, 4, 0}});
    return out;
  }
  // One panel frame as the game plays it: the state routine with
  // the event state and work + 72, then the matrix turned by +12 x 64.
  void expect_panel_frame() {
    const uint32_t state = peek8(work + 8), sub = peek8(work + 9);
    const int32_t at = y();
    const uint32_t cut = peek8(kEventCut), steps = peek32(kEventSteps);
    std::vector<field_value> writes = identity();
    if (state == 0) {
      writes.insert(writes.end(), {{0, 1, peek8(work) | 6u}, {64, 4, 0x00808080}, {9, 1, 0},
                                   {8, 1, state + 1}});
      if (peek8(work + 3) == 0) writes.push_back({58, 2, 256});
    } else if (peek8(work + 3) == 0) {
      if (sub == 0 && cut == 25 && steps == 5) writes.push_back({9, 1, 1});
      if (sub == 1) {
        writes.push_back({58, 2, uint16_t(at - 32)});
        if (at == 32) writes.push_back({9, 1, 2});
      }
    } else {
      if (sub == 0 && cut == 4 && steps == 85) writes.push_back({9, 1, 1});
      if (sub == 1) {
        writes.push_back({58, 2, uint16_t(at + 8)});
        if (at == 248) writes.push_back({9, 1, 2});
      }
    }
    expect_calls({{state == 0 ? kPanelInit : kPanelRun, {work, 0x800C4C48, work + 72}},
                  {"ScaleMatrix", {work + 24, port_test::any_word}},
                  {"RotMatrixY", {peek8(work + 12) * 64, work + 24}}});
    expect_effect(work, writes);
  }
  void panel_frame() {
    expect_panel_frame();
    call(kPanelMain, work);
  }
  // One frame of the lowering prop as the game plays it.
  void lower_frame() {
    const uint32_t state = peek8(work + 8);
    uint32_t b9 = peek8(work + 9), b10 = peek8(work + 10), b12 = peek8(work + 12);
    int32_t speed = int8_t(peek8(work + 13));
    uint32_t b14 = peek8(work + 14), b15 = peek8(work + 15);
    std::vector<field_value> writes = identity();
    if (state == 0) {
      writes.insert(writes.end(), {{0, 1, peek8(work) | 6u}, {64, 4, 0x00808080}, {8, 1, 1}});
      b9 = b10 = b12 = b14 = b15 = 0;
      speed = 4;
    } else if (b9 == 0) {
      const uint32_t c = b15;
      if (c == 102) {
        b12 = 0xFF;
        b14 = 0;
      }
      if (c == 118) {
        b10 = 0;
        b12 = 0;
        speed = 0;
        b9 += 1;
      }
      b15 = c + 1;
    } else {
      const uint32_t cut = peek8(kEventCut), steps = peek32(kEventSteps);
      if (b10 == 0 && cut == 15 && steps == 600) {
        b12 = 0xFF;
        b14 = 0;
        b10 = 1;
        speed = 0;
      } else if (b10 == 1 && steps == 616) {
        b10 = 2;
        b12 = 0;
      }
    }
    if (b12 == 0xFF) {
      if ((b14 & 3) == 0) speed -= 1;
      b14 += 1;
    }
    writes.insert(writes.end(), {{9, 1, b9}, {10, 1, b10}, {12, 1, b12}, {13, 1, uint8_t(speed)},
                                 {14, 1, b14 & 0xFF}, {15, 1, b15 & 0xFF},
                                 {58, 2, uint16_t(y() + speed)}});
    expect_calls({{state == 0 ? kLowerInit : kLowerRun, {work, 0, 0}},
                  {"ScaleMatrix", {work + 24, port_test::any_word}},
                  {"RotMatrixY", {2048, work + 24}}});
    expect_effect(work, writes);
    call(kLowerMain, work);
  }
};

TEST_F(St1aPropsTest, TheRisingPanelWaitsForItsExactCueAndRisesIn8Frames) {
  poke16(work + 58, uint16_t(-40));
  poke8(work + 12, 16);
  panel_frame();
  EXPECT_EQ(y(), 256);
  EXPECT_EQ(peek8(work) & 6, 6u);
  EXPECT_EQ(peek32(work + 64), 0x00808080u);
  EXPECT_EQ(leading_args("RotMatrixY", 2).back(), (std::vector<uint32_t>{1024, work + 24}));
  for (auto [cut, steps] : {std::pair{25u, 4u}, std::pair{24u, 5u}, std::pair{25u, 6u}}) {
    event(cut, steps);
    panel_frame();
  }
  EXPECT_EQ(peek8(work + 9), 0u);
  EXPECT_EQ(y(), 256);
  event(25, 5);
  panel_frame();
  EXPECT_EQ(peek8(work + 9), 1u);
  std::vector<int32_t> ys;
  for (int i = 0; i < 9; ++i) {
    panel_frame();
    ys.push_back(y());
  }
  EXPECT_EQ(ys, (std::vector<int32_t>{224, 192, 160, 128, 96, 64, 32, 0, 0}));
  EXPECT_EQ(peek8(work + 9), 2u);
}

// The panel's matrix at its own row: the identity at +24 with no
// translation, scaled by {4096, 4096, 4096}, turned about y by +12 x 64;
// nothing outside the matrix written.
TEST_F(St1aPropsTest, ThePanelMatrixRowRebuildsTheTurnedIdentity) {
  fill_pattern(work, 80);
  poke8(work + 12, 5);
  const std::vector<uint8_t> before = bytes(work, 80);
  std::vector<uint32_t> scale;
  answer_import("ScaleMatrix", [this, &scale](const port_test::import_call& c) {
    EXPECT_EQ(c.args[0], work + 24);
    scale = words(c.args[1], 3);
    return 0u;
  });
  expect_calls({{"ScaleMatrix", {work + 24, port_test::any_word}}, {"RotMatrixY", {320, work + 24}}});
  expect_effect(work, identity());
  call(0x8012642C, work);
  EXPECT_EQ(scale, (std::vector<uint32_t>{4096, 4096, 4096}));
  EXPECT_EQ(leading_args("RotMatrixY", 2), (std::vector<std::vector<uint32_t>>{{320, work + 24}}));
  const int32_t identity[9] = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096};
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(peek_s16(work + 24 + 2 * i), identity[i]) << i;
  EXPECT_EQ(words(work + 44, 3), (std::vector<uint32_t>{0, 0, 0}));
  const std::vector<uint8_t> after = bytes(work, 80);
  for (uint32_t i = 0; i < 80; ++i)
    if (i < 24 || i >= 56) {
      EXPECT_EQ(after[i], before[i]) << "byte " << i;
    }
}

TEST_F(St1aPropsTest, TheSinkingPanelStopsAfterTheStepFrom248) {
  poke8(work + 3, 1);
  panel_frame();
  EXPECT_EQ(y(), 0);
  event(4, 85);
  panel_frame();
  for (int i = 0; i < 31; ++i) panel_frame();
  EXPECT_EQ(y(), 248);
  EXPECT_EQ(peek8(work + 9), 1u);
  panel_frame();
  EXPECT_EQ(y(), 256);
  EXPECT_EQ(peek8(work + 9), 2u);
  panel_frame();
  EXPECT_EQ(y(), 256);
}

// The descent: 4 a frame for 103 frames with the set-up, then 3, 2, 1, 0
// for 4 frames each: 436 in all.
TEST_F(St1aPropsTest, TheLoweringPropDescends436AndWaits) {
  poke8(work + 2, 59);
  put_svector(work + 56, 0, 1000, 0);
  std::vector<uint32_t> bound;
  answer_import("func_8002F9C4", [&](const port_test::import_call& c) {
    bound.push_back(peek8(c.args[0] + 2));
    EXPECT_EQ(c.args[1], c.args[0] + 3);
    return 1u;
  });
  std::vector<int32_t> scale;
  answer_import("ScaleMatrix", [&](const port_test::import_call& c) {
    scale = {peek_s32(c.args[1]), peek_s32(c.args[1] + 4), peek_s32(c.args[1] + 8)};
    return 0u;
  });
  lower_frame();
  EXPECT_EQ(bound, (std::vector<uint32_t>{41}));
  EXPECT_EQ(peek8(work + 2), 59u);
  EXPECT_EQ(y(), 1004);
  EXPECT_EQ(scale, (std::vector<int32_t>{0x2000, 0x2000, 0x2000}));
  EXPECT_EQ(args_of("ScaleMatrix", 0), std::vector<uint32_t>{work + 24});
  EXPECT_EQ(leading_args("RotMatrixY", 2).back(), (std::vector<uint32_t>{2048, work + 24}));
  // A cue during the descent is not seen.
  event(15, 600);
  for (int i = 0; i < 119; ++i) lower_frame();
  EXPECT_EQ(y(), 1436);
  EXPECT_EQ(peek8(work + 9), 1u);
  EXPECT_EQ(peek8(work + 10), 0u);
  event(15, 601);
  for (int i = 0; i < 5; ++i) lower_frame();
  EXPECT_EQ(y(), 1436);
}

// The rise: the speed -1 in the cue's frame and 1 less every 4 frames,
// held from timer 616; y falls every frame.
TEST_F(St1aPropsTest, TheLoweringPropRisesWithASignedGrowingSpeed) {
  put_svector(work + 56, 0, 500, 0);
  poke8(work + 8, 1);
  poke8(work + 9, 1);
  event(14, 600);
  lower_frame();
  EXPECT_EQ(y(), 500);
  event(15, 600);
  lower_frame();
  EXPECT_EQ(peek_s16(work + 12) >> 8, -1);
  EXPECT_EQ(y(), 499);
  std::vector<int32_t> ys;
  for (uint32_t t = 601; t <= 620; ++t) {
    event(15, t);
    lower_frame();
    ys.push_back(y());
  }
  // Speeds: -1 x 3, -2 x 4, -3 x 4, -4 x 4 (616 holds), then -4.
  EXPECT_EQ(ys, (std::vector<int32_t>{498, 497, 496, 494, 492, 490, 488, 485, 482, 479, 476, 472,
                                      468, 464, 460, 456, 452, 448, 444, 440}));
  EXPECT_EQ(peek8(work + 10), 2u);
  EXPECT_EQ(peek8(work + 12), 0u);
}

// Its matrix each frame: the rotation of angles 0 (RotMatrixYXZ into +24),
// then scaled by 4096 on each axis.
TEST_F(St1aPropsTest, TheStaticPropStandsAndStateTwoIsLeftAlone) {
  std::vector<int32_t> angles, scale;
  answer_import("RotMatrixYXZ", [&](const port_test::import_call& c) {
    angles = {peek_s16(c.args[0]), peek_s16(c.args[0] + 2), peek_s16(c.args[0] + 4)};
    return 0u;
  });
  answer_import("ScaleMatrix", [&](const port_test::import_call& c) {
    scale = {peek_s32(c.args[1]), peek_s32(c.args[1] + 4), peek_s32(c.args[1] + 8)};
    return 0u;
  });
  // The rotation from zero angles on the frame; both answered without stores.
  expect_calls({{"func_8002F9C4", {work, work + 3}},
                {"RotMatrixYXZ", {port_test::any_word, work + 24}},
                {"ScaleMatrix", {work + 24, port_test::any_word}}});
  expect_effect(work, {{0, 1, peek8(work) | 6u}, {64, 4, 0x00808080}, {8, 1, 1}});
  call(kStaticMain, work);
  EXPECT_EQ(peek8(work + 8), 1u);
  EXPECT_EQ(peek8(work) & 6, 6u);
  EXPECT_EQ(args_of("RotMatrixYXZ", 1), std::vector<uint32_t>{work + 24});
  EXPECT_EQ(angles, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(import_order({"RotMatrixYXZ", "ScaleMatrix"}),
            (std::vector<std::string>{"RotMatrixYXZ", "ScaleMatrix"}));
  EXPECT_EQ(args_of("ScaleMatrix", 0), std::vector<uint32_t>{work + 24});
  EXPECT_EQ(scale, (std::vector<int32_t>{4096, 4096, 4096}));
  EXPECT_EQ(leading_args("func_8002F9C4", 2)[0], (std::vector<uint32_t>{work, work + 3}));
  poke8(work + 8, 2);
  forget_calls();
  expect_effect(work, {});
  call(kStaticMain, work);
  EXPECT_TRUE(import_calls.empty());
}

}  // namespace st1a_props_test
