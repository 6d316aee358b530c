// Stage 17's riding trials as they run: the five targets and their
// regrouping, the scripted introduction with its skip and held buttons, the
// gauge warnings, the outcome and the three trials' steps to their flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_trial_run_test {

using st17_fixture::St17Test;
using port_test::expected_call;

constexpr uint32_t kRun1 = 0x8011552C, kRun2 = 0x80115780, kRun3 = 0x80115A24,
                   kWarn = 0x80116510, kCheck = 0x80116900, kSpawn = 0x8011606C,
                   kIntro = 0x801161C8, kRegroup = 0x801166C8;
constexpr uint32_t kTrial = 0x8009F108;
constexpr uint32_t kVehicle = 0x80180000, kCounter = 0x80181000, kAdversary = 0x80182000;
constexpr uint32_t kTargetWork = 0x80184000;  // target k at + 0x400 k
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kGauge = 0x800C1B6C, kGaugeMax = 0x800C1B6E, kWon = 0x800C1C84;
constexpr uint32_t kVehicleG = 0x80122B48, kCounterG = 0x80122B4C, kAdversaryG = 0x80122B50,
                   kTargetsG = 0x80122B54;
constexpr uint32_t kFade = 0x80098A72, kMusicFade = 0x80098788, kMojiMask = 0x80098A58;
constexpr uint32_t kHeld = 0x800C0F96;

class St17TrialRunTest : public St17Test {
 protected:
  St17TrialRunTest() {
    // The trial's globals: the durability gauge (current, maximum), the
    // trial-won mark and the scripted pad's held-button word.
    also_writes(0x800C1B6C, 4);
    also_writes(0x800C1C84, 2);
    also_writes(0x800C0F96, 2);
    // The trial directs the works its variables name (vehicle, counter,
    // adversary).
    also_writes(kVehicle, 960);
    also_writes(kCounter, 960);
    also_writes(kAdversary, 1444);
    // and the targets its target table names.
    for (uint32_t k = 0; k < 5; ++k) also_writes(kTargetWork + 0x400 * k, 960);
    for (uint32_t k = 0; k < 5; ++k) declare_work(kTargetWork + 0x400 * k, 960);  // the targets, 960-byte works outside the pools
    // The vehicle, the counter and the adversary, works outside the pools
    // (960, 960 and 1444 bytes).
    declare_work(kVehicle, 960);
    declare_work(kCounter, 960);
    declare_work(kAdversary, 1444);
    declare_scene_records();
    record({"func_80017C30", "Sound_call", "MojiTaskExec2", "func_80053AA4", "func_8001D494",
            "func_8001D854", "func_8005D87C", "func_8005D6E8", "Game_logo_kill", "Sce_flag_on",
            "Sound_key_off_voice", "func_80042314"});
    answer_import("func_80042238", [this](const port_test::import_call&) { return taken; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    answer_import("func_80031418", [this](const port_test::import_call&) {
      return next < free_targets ? kTargetWork + 0x400 * next++ : 0u;
    });
    for (uint32_t a : {kTrial, kVehicle, kCounter, kAdversary}) fill(a, 1024, 0);
    fill(kTargetWork, 0x1400, 0);
    // The player over the pattern, its flags and action byte clear.
    fill_pattern(kPlayer, 1524);
    poke8(kPlayer, 0);
    poke8(kPlayer + 189, 0);
    put_words(kVehicleG, {kVehicle, kCounter, kAdversary});
    poke16(kGaugeMax, 64);
    poke16(kGauge, 64);
    poke16(kFade, 0);
    poke8(kMusicFade, 0);
    poke32(kMojiMask, 0);
  }
  void window(uint32_t n, bool open) {
    const uint32_t bit = 0x08000000u >> n;
    poke32(kMojiMask, open ? (peek32(kMojiMask) | bit) : (peek32(kMojiMask) & ~bit));
  }
  void spawn_targets() {
    call(kSpawn, kTrial);
  }
  uint32_t target(uint32_t k) { return kTargetWork + 0x400 * k; }
  std::vector<uint32_t> sounds() { return args_of("Sound_call"); }
  std::vector<uint32_t> messages() { return args_of("MojiTaskExec2", 1); }
  uint32_t taken = 0, skip = 0, next = 0, free_targets = 5;
  using field_value = port_test::GameTest::field_value;
  // Target k as the spawn places it in the wedge: class 50 in routine 3,
  // alive, its own number, slot k of five, no regroup request, at its start
  // place on y -2176, unturned, linked to the trial.
  static std::vector<field_value> placed_target(uint32_t k) {
    const struct {
      int32_t x, z;
    } places[] = {{0, 8192}, {-512, 8960}, {512, 8960}, {-1024, 9728}, {1024, 9728}};
    return {{0, 1, 1},  {2, 2, 50},  {4, 1, 3},  {12, 1, k}, {13, 1, k}, {14, 1, 5}, {15, 1, 0},
            {20, 2, uint32_t(places[k].x) & 0xFFFF},       {22, 2, uint32_t(-2176) & 0xFFFF},
            {24, 2, uint32_t(places[k].z)},                {28, 4, uint32_t(places[k].x) << 16},
            {32, 4, 0xF7800000u},                          {36, 4, uint32_t(places[k].z) << 16},
            {84, 4, 0}, {88, 2, 0}, {776, 4, kTrial}};
  }
  // The spawn with `given` works free: those targets placed and named in
  // the target table, the rest of the table 0.
  void expect_targets(uint32_t given) {
    std::vector<field_value> table;
    for (uint32_t k = 0; k < 5; ++k) {
      table.push_back({4 * k, 4, k < given ? target(k) : 0u});
      if (k < given) expect_effect(target(k), placed_target(k));
    }
    expect_effect(kTargetsG, 20, table);
  }
  // One call of `routine` on the trial work with its calls and the trial
  // work's whole effect stated.
  uint32_t step(uint32_t routine, std::vector<expected_call> calls, std::vector<field_value> fields) {
    expect_calls(calls);
    expect_effect(kTrial, fields);
    return call(routine, kTrial);
  }
};

// ---- targets ----------------------------------------------------------------

TEST_F(St17TrialRunTest, TargetsArePlacedInAWedge) {
  for (uint32_t k = 0; k < 5; ++k) fill_pattern(target(k), 960);
  expect_targets(5);
  step(kSpawn, {{"func_80031418"}, {"func_80031418"}, {"func_80031418"}, {"func_80031418"}, {"func_80031418"}}, {});
  for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(peek32(kTargetsG + 4 * k), target(k)) << k;
}

// Each row: the hit mask, the targets' regroup bytes before, the result, the
// targets' slot/size/regroup after (0xEE: not written), the
// trial's form byte and the counter's count.
TEST_F(St17TrialRunTest, RegroupingHandsOutSlotsByTargetsLeft) {
  struct slot {
    uint8_t slot, size, regroup;
  };
  const slot kUntouched{0xEE, 0xEE, 0};
  const struct {
    const char* name;
    uint8_t mask;
    std::vector<uint8_t> regroup_before;
    uint32_t result;
    std::vector<slot> after;
    uint8_t form;
    uint8_t left;
  } cases[] = {
      {"one hit", 0x01, {0, 0, 0, 0, 0}, 0,
       {kUntouched, {0, 4, 0}, {1, 4, 0}, {2, 4, 0}, {3, 4, 0}}, 5, 4},
      {"two hits in one frame", 0x0A, {0, 0, 0, 0, 0}, 0,
       {{0, 3, 0}, kUntouched, {1, 3, 0}, kUntouched, {2, 3, 0}}, 5, 3},
      {"two left, one still moving", 0x16, {1, 0, 0, 0, 0}, 0,
       {{0xEE, 0xEE, 1}, kUntouched, kUntouched, {0, 2, 1}, kUntouched}, 2, 2},
      {"two left", 0x15, {0, 0, 0, 0, 0}, 0,
       {kUntouched, {0, 2, 1}, kUntouched, {1, 2, 1}, kUntouched}, 2, 2},
      {"one left", 0x1B, {0, 0, 0, 0, 0}, 0,
       {kUntouched, kUntouched, {0, 1, 1}, kUntouched, kUntouched}, 0, 1},
      {"one left still moving", 0x1B, {0, 0, 1, 0, 0}, 0,
       {kUntouched, kUntouched, {0xEE, 0xEE, 1}, kUntouched, kUntouched}, 0, 1},
      {"none left", 0x1F, {0, 0, 0, 0, 0}, 1,
       {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched}, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    import_calls.clear();
    for (uint32_t k = 0; k < 5; ++k) {
      poke32(kTargetsG + 4 * k, target(k));
      poke16(target(k) + 13, 0xEEEE);
      poke8(target(k) + 15, c.regroup_before[k]);
    }
    poke8(kTrial + 12, c.mask);
    poke8(kTrial + 15, 5);
    // Each target's slot, size and regroup bytes after (those not handed a
    // new place keep theirs), and the count shown on the counter.
    for (uint32_t k = 0; k < 5; ++k) {
      const slot& t = c.after[k];
      const bool moving = c.regroup_before[k] != 0;
      expect_effect(target(k), {{13, 1, t.slot}, {14, 1, t.size}, {15, 1, moving ? 1u : t.regroup}});
    }
    expect_effect(kCounter, {{12, 1, c.left}});
    // The trial keeps its last form but for a two- or one-target regroup.
    EXPECT_EQ(step(kRegroup, c.result ? std::vector<expected_call>{{"Sound_call", {387}}} : std::vector<expected_call>{},
                   c.form == 5 ? std::vector<field_value>{} : std::vector<field_value>{{15, 1, c.form}}),
              c.result);
    for (uint32_t k = 0; k < 5; ++k) {
      SCOPED_TRACE(testing::Message() << "target " << k);
      const slot& s = c.after[k];
      const bool moving = c.regroup_before[k] != 0;
      EXPECT_EQ(peek8(target(k) + 13), s.slot);
      EXPECT_EQ(peek8(target(k) + 14), s.size);
      EXPECT_EQ(peek8(target(k) + 15), moving ? 1u : s.regroup);
    }
    EXPECT_EQ(peek8(kTrial + 15), c.form);
    EXPECT_EQ(peek8(kCounter + 12), c.left);
    EXPECT_EQ(sounds(), c.result ? std::vector<uint32_t>{387} : std::vector<uint32_t>{});
  }
}

TEST_F(St17TrialRunTest, MissingTargetsCountAsHit) {
  // MENDED: only three works free; the two missing targets read 0 and the
  // trial ends once the three placed ones are hit.
  put_words(kTargetsG, {0x80150000, 0x80150000, 0x80150000, 0x80150000, 0x80150000});
  free_targets = 3;
  for (uint32_t k = 0; k < 3; ++k) fill_pattern(target(k), 960);
  expect_targets(3);
  step(kSpawn, {{"func_80031418"}, {"func_80031418"}, {"func_80031418"}, {"func_80031418"}, {"func_80031418"}}, {});
  EXPECT_EQ(words(kTargetsG + 12, 2), (std::vector<uint32_t>{0, 0}));
  poke8(kTrial + 12, 0x03);
  // Target 2 alone is left: slot 0 of one, asked to regroup.
  expect_effect(target(2), {{13, 1, 0}, {14, 1, 1}, {15, 1, 1}});
  expect_effect(kCounter, {{12, 1, 1}});
  EXPECT_EQ(step(kRegroup, {}, {{15, 1, 0}}), 0u);
  EXPECT_EQ(peek8(kCounter + 12), 1u);
  EXPECT_EQ(bytes(target(2) + 13, 3), (std::vector<uint8_t>{0, 1, 1}));
  poke8(kTrial + 12, 0x07);
  expect_effect(kCounter, {{12, 1, 0}});
  EXPECT_EQ(step(kRegroup, {{"Sound_call", {387}}}, {}), 1u);
  // Without a counter on screen the count is not shown anywhere.
  poke32(kCounterG, 0);
  poke8(kTrial + 12, 0x03);
  EXPECT_EQ(step(kRegroup, {}, {{15, 1, 0}}), 0u);
}

// The target trial's step 2 is its introduction (here its wait for window
// 0, which moves on with the window closed); a step past a run's last does
// nothing and calls nothing, an introduction step past its last only counts
// the frame.
TEST_F(St17TrialRunTest, TheRunsStepsEndAtTheirLast) {
  poke8(kTrial + 9, 2);
  poke8(kTrial + 10, 7);
  poke32(kTrial + 28, 40);
  step(kRun1, {}, {{10, 1, 8}, {28, 4, 41}});
  const struct {
    const char* what;
    uint32_t routine;
    uint8_t step, sub_step;
    uint32_t frames_after;
  } rows[] = {{"target trial, step 8", kRun1, 8, 3, 0x175},
              {"second trial, step 7", kRun2, 7, 3, 0x175},
              {"third trial, step 6", kRun3, 6, 3, 0x175},
              {"introduction, step 9", kIntro, 2, 9, 0x176}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    fill_pattern(kTrial, 960);
    put_fields(kTrial, {{9, 1, r.step}, {10, 1, r.sub_step}, {28, 4, 0x175}});
    const std::vector<uint8_t> before = bytes(kTrial, 960);
    expect_calls({});
    call(r.routine, kTrial);
    EXPECT_TRUE(writes_only(kTrial, before, {{28, 4, r.frames_after}}));
  }
}

// ---- the introduction ----------------------------------------------------------

TEST_F(St17TrialRunTest, IntroPlaysItsMessagesSoundsAndHeldButtons) {
  poke16(kPlayer + 294, 0x0010);
  poke16(kPlayer + 318, 0x0040);
  poke16(kPlayer + 320, 0x0100);
  poke8(kTrial + 9, 2);
  std::vector<uint32_t> held_frames;
  uint32_t sub = 0;
  for (uint32_t frame = 0; frame < 320; ++frame) {
    SCOPED_TRACE(frame);
    poke16(kHeld, 0xFFFF);
    // The skip test, then the frame's cues; sub-step 1 at 39, 2 at 107, 6
    // at 319.
    std::vector<expected_call> calls = {{"func_8001DE84"}};
    if (frame == 5) calls.push_back({"MojiTaskExec2", {0, 1}});
    if (frame == 9) calls.push_back({"Sound_call", {414}});
    if (frame == 159) calls.push_back({"Sound_call", {415}});
    if (frame == 39) sub = 1;
    if (frame == 107) sub = 2;
    if (frame == 319) sub = 6;
    // The buttons held through the scripted pad for frames 40 to 107 only;
    // the vehicle's animation asked for at 179.
    expect_effect(kHeld, 2, {{0, 2, frame >= 40 && frame <= 107 ? 0x0150u : 0u}});
    expect_effect(kVehicle, frame == 179 ? std::vector<field_value>{{172, 1, 1}, {173, 1, 255}, {12, 1, 0}}
                                         : std::vector<field_value>{});
    step(kIntro, calls, {{10, 1, sub}, {28, 4, frame + 1}});
    if (peek16(kHeld) == 0x0150) held_frames.push_back(frame);
    else if (peek16(kHeld) != 0) ADD_FAILURE() << "frame " << frame << " held " << peek16(kHeld);
    if (frame == 179) {
      EXPECT_EQ(bytes(kVehicle + 172, 2), (std::vector<uint8_t>{1, 255}));
    }
  }
  ASSERT_FALSE(held_frames.empty());
  EXPECT_EQ(held_frames.front(), 40u);
  EXPECT_EQ(held_frames.back(), 107u);
  EXPECT_EQ(held_frames.size(), 68u);
  EXPECT_EQ(peek8(kVehicle + 12), 0u);
  skip = 1;  // past frame 319 the skip is ignored
  window(0, true);
  step(kIntro,
       {{"func_80053AA4", {0}}, {"func_8001D494", {0, 1, 0}}, {"MojiTaskExec2", {0, 0}}, {"Sound_call", {386}}},
       {{10, 1, 7}, {28, 4, 321}});
  EXPECT_EQ(peek8(kTrial + 14), 0u);
  step(kIntro, {}, {{28, 4, 322}});  // waits while window 0 is open
  window(0, false);
  step(kIntro, {}, {{10, 1, 8}, {28, 4, 323}});
  step(kIntro, {{"func_80042314", {kPlayer}}, {"Sound_call", {18}}, {"Sound_call", {415}}, {"Sound_call", {385}}},
       {{9, 1, 3}, {10, 1, 0}, {28, 4, 0}});
}

TEST_F(St17TrialRunTest, IntroSkipFadesOutAndInToTheLastMessage) {
  poke8(kTrial + 9, 2);
  poke8(kTrial + 10, 1);
  poke32(kTrial + 28, 60);
  poke16(kHeld, 0xFFFF);
  poke8(kVehicle + 12, 9);
  window(0, true);
  skip = 1;
  poke16(kFade, 1);
  expect_effect(kVehicle, {{172, 1, 1}, {173, 1, 255}, {12, 1, 46}});
  expect_effect(kHeld, 2, {});
  // The skip: window 0 closed, the voice stopped, the vehicle's animation
  // asked for, the fade out; sub-step 3 waits for the fade.
  step(kIntro,
       {{"func_8001DE84"}, {"func_80053AA4", {0}}, {"func_8001D494", {0, 1, 0}}, {"Sound_key_off_voice", {17}},
        {"func_80017C30", {9}}},
       {{10, 1, 3}, {14, 1, 1}, {28, 4, 61}});
  EXPECT_EQ(bytes(kVehicle + 172, 2), (std::vector<uint8_t>{1, 255}));
  EXPECT_EQ(peek8(kVehicle + 12), 46u);
  skip = 0;
  window(0, false);
  poke16(kFade, 0);
  expect_effect(kHeld, 2, {{0, 2, 0}});  // no button held once the fade is over
  step(kIntro, {}, {{10, 1, 4}, {14, 1, 2}, {28, 4, 0}});
  // Fourteen frames, then the fade in.
  for (uint32_t n = 0; n < 14; ++n) step(kIntro, {}, {{28, 4, n + 1}});
  step(kIntro, {{"func_80017C30", {1}}}, {{10, 1, 5}, {28, 4, 0}});
  step(kIntro, {}, {{10, 1, 6}, {28, 4, 1}});
  step(kIntro, {{"MojiTaskExec2", {0, 0}}, {"Sound_call", {386}}}, {{10, 1, 7}, {28, 4, 2}});
}

TEST_F(St17TrialRunTest, IntroSkipWithoutAVehicleWritesNothingThroughZero) {
  poke32(kVehicleG, 0);
  poke8(kTrial + 10, 0);
  poke32(kTrial + 28, 7);
  skip = 1;
  fill(0x80000000 + 172, 2, 0);
  // No fade running: sub-step 3 passes in the same frame.
  step(kIntro, {{"func_8001DE84"}, {"Sound_key_off_voice", {17}}, {"func_80017C30", {9}}},
       {{10, 1, 4}, {14, 1, 2}, {28, 4, 0}});
  EXPECT_EQ(bytes(0x80000000 + 172, 2), (std::vector<uint8_t>{0, 0}));
}

// ---- the gauge ---------------------------------------------------------------------

// Maximum 64: thresholds 48, 32 and 16. Each row: the warning step, the
// gauge, the message shown (0: none), the step after.
TEST_F(St17TrialRunTest, GaugeWarningsAtThreeQuartersHalfAndQuarter) {
  const struct {
    uint8_t step;
    int16_t gauge;
    uint32_t message, step_after;
  } cases[] = {
      {0, 64, 0, 1}, {0, 48, 0, 2}, {0, 33, 0, 2}, {0, 32, 0, 3}, {0, 16, 0, 5},
      {1, 49, 0, 1}, {1, 48, 13, 4}, {1, 20, 13, 4}, {2, 33, 0, 2}, {2, 32, 14, 4},
      {3, 17, 0, 3}, {3, 16, 15, 4}, {5, 10, 0, 5}, {6, 1, 0, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << int(c.step) << " gauge " << c.gauge);
    poke8(kTrial + 11, c.step);
    poke16(kGauge, uint16_t(c.gauge));
    step(kWarn, c.message ? std::vector<expected_call>{{"MojiTaskExec2", {4, c.message}}} : std::vector<expected_call>{},
         {{11, 1, c.step_after}});
  }
}

TEST_F(St17TrialRunTest, DoubleDropShowsThreeQuartersThenQuarter) {
  poke8(kTrial + 8, 1);
  step(kWarn, {}, {{11, 1, 1}});  // 64: step 1
  poke16(kGauge, 30);
  step(kWarn, {{"MojiTaskExec2", {4, 13}}}, {{11, 1, 4}});
  window(4, true);
  step(kWarn, {}, {{11, 1, 4}});  // waits for window 4
  window(4, false);
  step(kWarn, {}, {{11, 1, 0}});
  step(kWarn, {}, {{11, 1, 3}});  // 30: past half, the quarter next
  poke16(kGauge, 16);
  step(kWarn, {{"MojiTaskExec2", {4, 15}}}, {{11, 1, 4}});
  poke8(kTrial + 10, 7);
  poke16(kGauge, 0);
  // Window 4 closed: the step re-classifies; the empty gauge loses.
  step(kWarn, {}, {{8, 1, 2}, {9, 1, 0}, {10, 1, 0}, {11, 1, 0}});
}

TEST_F(St17TrialRunTest, GaugeCheckWinsOnlyWithGaugeLeft) {
  const struct {
    int16_t gauge;
    uint32_t result, mark;
  } cases[] = {{1, 1, 0xFFFF}, {0, 0, 0}, {-5, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gauge);
    poke16(kWon, 0);
    poke16(kGauge, uint16_t(c.gauge));
    expect_effect(kWon, 2, {{0, 2, c.mark}});
    EXPECT_EQ(step(kCheck, {}, {}), c.result);
    EXPECT_EQ(peek16(kWon), c.mark);
  }
}

// ---- the trials ---------------------------------------------------------------------

TEST_F(St17TrialRunTest, TargetTrialRunsToFlag1541) {
  for (uint32_t k = 0; k < 5; ++k) fill_pattern(target(k), 960);
  expect_targets(5);
  step(kRun1,
       {{"func_80017C30", {1}}, {"Sound_call", {385}}, {"func_80031418"}, {"func_80031418"}, {"func_80031418"},
        {"func_80031418"}, {"func_80031418"}},
       {{9, 1, 1}, {12, 2, 0}});
  EXPECT_EQ(peek32(kTargetsG), target(0));
  poke16(kFade, 1);
  step(kRun1, {}, {});
  poke16(kFade, 0);
  step(kRun1, {}, {{9, 1, 2}, {10, 1, 0}, {11, 1, 0}, {14, 1, 0}, {15, 1, 5}, {28, 4, 0}});
  poke8(kTrial + 9, 3);
  // A frame without a change of the mask does not regroup.
  poke8(kTrial + 12, 0x1F);
  poke8(kTrial + 13, 0x1F);
  poke8(kTrial + 11, 5);
  step(kRun1, {}, {});
  poke8(kTrial + 13, 0x0F);
  // Every target hit: none left on the counter; won.
  expect_effect(kCounter, {{12, 1, 0}});
  expect_effect(kWon, 2, {{0, 2, 0xFFFF}});
  step(kRun1, {{"Sound_call", {387}}}, {{9, 1, 4}, {13, 1, 0x1F}});
  EXPECT_EQ(peek16(kWon), 0xFFFFu);
  for (uint32_t i = 0; i < 119; ++i) step(kRun1, {}, {{28, 4, i + 1}});
  expect_effect(kPlayer, 1524, {{189, 1, 0x40}});  // pad input ignored
  step(kRun1, {}, {{9, 1, 5}, {28, 4, 120}});
  EXPECT_EQ(peek8(kPlayer + 189) & 0x40, 0x40u);
  step(kRun1, {{"func_8001D854", {16}}, {"func_80017C30", {9}}, {"Sound_call", {386}}, {"Sound_call", {388}}},
       {{9, 1, 6}});
  poke8(kMusicFade, 1);
  taken = 1;
  step(kRun1, {}, {});  // waits for the music fade
  poke8(kMusicFade, 0);
  expect_effect(kPlayer, 1524, {{8, 1, 3}, {9, 1, 0}});  // held
  step(kRun1, {{"func_80042238", {kPlayer}}}, {{9, 1, 7}});
  EXPECT_EQ(bytes(kPlayer + 8, 2), (std::vector<uint8_t>{3, 0}));
  poke8(kPlayer, 3);
  poke8(kPlayer + 118, 1);
  window(4, true);
  expect_effect(kPlayer, 1524, {{118, 1, 0}, {0, 1, 2}});  // off the vehicle, bit 0 clear
  step(kRun1,
       {{"func_80053AA4", {4}}, {"func_8001D494", {0, 1, 0}}, {"func_8005D87C"}, {"Sce_flag_on", {1541}}},
       {{8, 4, 3}});
  EXPECT_EQ(peek8(kPlayer), 2u);
  EXPECT_EQ(peek8(kPlayer + 118), 0u);
}

TEST_F(St17TrialRunTest, AllTargetsHitWithAnEmptyGaugeLosesTheTrial) {
  poke8(kTrial + 9, 3);
  poke8(kTrial + 8, 1);
  put_words(kTargetsG, {target(0), target(1), target(2), target(3), target(4)});
  poke8(kTrial + 12, 0x1F);
  poke16(kGauge, 0xFFF0);  // below 0 without being 0
  poke8(kTrial + 11, 5);
  poke8(kTrial + 10, 4);
  step(kRun1, {{"Sound_call", {387}}}, {{8, 1, 2}, {9, 1, 0}, {10, 1, 0}, {13, 1, 0x1F}});
  EXPECT_EQ(peek16(kWon), 0u);
}

TEST_F(St17TrialRunTest, AdversaryTrialTwoShowsItsWinFor120Frames) {
  poke32(kTrial + 28, 77);
  step(kRun2, {{"Sound_call", {19}}, {"Sound_call", {385}}, {"Sound_call", {387}}, {"func_80017C30", {1}}},
       {{9, 1, 1}, {28, 4, 0}});
  poke8(kPlayer + 189, 0x40);
  poke8(kTrial + 11, 9);
  expect_effect(kPlayer, 1524, {{189, 1, 0}});  // pad input back
  step(kRun2, {{"MojiTaskExec2", {4, 5}}}, {{9, 1, 2}, {11, 1, 0}});
  EXPECT_EQ(peek8(kPlayer + 189), 0u);
  step(kRun2, {}, {{11, 1, 1}});  // waits for the adversary
  poke8(kAdversary + 12, 1);
  expect_effect(kWon, 2, {{0, 2, 0xFFFF}});
  step(kRun2, {}, {{9, 1, 3}});
  step(kRun2, {{"MojiTaskExec2", {0, 3}}, {"func_8001D854", {16}}}, {{28, 4, 1}});
  for (uint32_t i = 1; i < 120; ++i) step(kRun2, {}, {{28, 4, i + 1}});
  expect_effect(kPlayer, 1524, {{189, 1, 0x40}});
  step(kRun2, {}, {{9, 1, 4}, {28, 4, 121}});
  step(kRun2, {{"func_80017C30", {9}}, {"Sound_call", {386}}, {"Sound_call", {388}}}, {{9, 1, 5}});
  taken = 1;
  window(0, true);
  poke8(kPlayer, 3);
  poke8(kPlayer + 118, 1);
  expect_effect(kPlayer, 1524, {{8, 1, 3}, {9, 1, 0}});
  step(kRun2, {{"func_80042238", {kPlayer}}, {"func_80053AA4", {0}}, {"Game_logo_kill", {0xFFFFFFFF}}},
       {{9, 1, 6}});
  expect_effect(kPlayer, 1524, {{118, 1, 0}, {0, 1, 2}});
  step(kRun2, {{"func_8005D87C"}, {"func_8005D6E8", {kAdversary}}, {"Sce_flag_on", {1542}}}, {{8, 4, 3}});
}

TEST_F(St17TrialRunTest, AdversaryTrialThreeRecordsFlag1543) {
  step(kRun3, {{"Sound_call", {20}}, {"Sound_call", {385}}, {"func_80017C30", {1}}}, {{9, 1, 1}});
  poke8(kTrial + 11, 9);
  step(kRun3, {{"MojiTaskExec2", {4, 12}}}, {{9, 1, 2}, {11, 1, 0}});
  poke8(kAdversary + 12, 1);
  // Won: no more damage, pad input ignored.
  expect_effect(kWon, 2, {{0, 2, 0xFFFF}});
  expect_effect(kPlayer, 1524, {{189, 1, 0x40}});
  step(kRun3, {}, {{9, 1, 3}, {11, 1, 1}});
  EXPECT_EQ(peek8(kPlayer + 189) & 0x40, 0x40u);
  step(kRun3, {{"func_80017C30", {9}}, {"Sound_call", {386}}}, {{9, 1, 4}});
  taken = 1;
  poke8(kPlayer, 3);
  poke8(kPlayer + 118, 1);
  expect_effect(kPlayer, 1524, {{8, 1, 3}, {9, 1, 0}});
  step(kRun3, {{"func_80042238", {kPlayer}}}, {{9, 1, 5}});
  expect_effect(kPlayer, 1524, {{118, 1, 0}, {0, 1, 2}});
  step(kRun3, {{"func_8005D87C"}, {"func_8005D6E8", {kAdversary}}, {"Sce_flag_on", {1543}}}, {{8, 4, 3}});
}

TEST_F(St17TrialRunTest, MissingAdversaryCountsAsFinished) {
  // MENDED: no adversary could be allocated (0): the trial does not wait on
  // an earlier trial's work and removes no popup.
  poke32(kAdversaryG, 0);
  poke8(kTrial + 9, 2);
  poke8(kTrial + 11, 5);
  expect_effect(kWon, 2, {{0, 2, 0xFFFF}});
  step(kRun2, {}, {{9, 1, 3}});
  poke8(kTrial + 9, 6);
  poke8(kPlayer, 3);
  poke8(kPlayer + 118, 1);
  expect_effect(kPlayer, 1524, {{118, 1, 0}, {0, 1, 2}});
  step(kRun2, {{"func_8005D87C"}, {"Sce_flag_on", {1542}}}, {{8, 4, 3}});
}

TEST_F(St17TrialRunTest, GaugeRunningOutEndsTheTrialWhileTheAdversaryIsActive) {
  poke8(kTrial + 9, 2);
  poke8(kTrial + 8, 1);
  poke8(kTrial + 11, 5);
  poke16(kGauge, 0);
  step(kRun3, {}, {{8, 1, 2}, {9, 1, 0}, {10, 1, 0}});
}

}  // namespace st17_trial_run_test
