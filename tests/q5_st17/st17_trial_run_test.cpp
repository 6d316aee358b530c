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
    fill(kPlayer, 1524, 0);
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
};

// ---- targets ----------------------------------------------------------------

TEST_F(St17TrialRunTest, TargetsArePlacedInAWedge) {
  spawn_targets();
  const struct {
    int32_t x, z;
  } places[] = {{0, 8192}, {-512, 8960}, {512, 8960}, {-1024, 9728}, {1024, 9728}};
  for (uint32_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(testing::Message() << "target " << k);
    const uint32_t t = target(k);
    EXPECT_EQ(peek32(kTargetsG + 4 * k), t);
    EXPECT_EQ(peek8(t), 1u);
    EXPECT_EQ(peek16(t + 2), 50u);
    EXPECT_EQ(peek8(t + 4), 3u);
    EXPECT_EQ(bytes(t + 12, 4), (std::vector<uint8_t>{uint8_t(k), uint8_t(k), 5, 0}));
    EXPECT_EQ(peek_s16(t + 20), places[k].x);
    EXPECT_EQ(peek_s16(t + 22), -2176);
    EXPECT_EQ(peek_s16(t + 24), places[k].z);
    EXPECT_EQ(peek32(t + 28), uint32_t(places[k].x) << 16);
    EXPECT_EQ(peek32(t + 32), 0xF7800000u);
    EXPECT_EQ(peek32(t + 36), uint32_t(places[k].z) << 16);
    EXPECT_EQ(peek32(t + 776), kTrial);
  }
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
    EXPECT_EQ(call(kRegroup, kTrial), c.result);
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
  spawn_targets();
  EXPECT_EQ(words(kTargetsG + 12, 2), (std::vector<uint32_t>{0, 0}));
  poke8(kTrial + 12, 0x03);
  EXPECT_EQ(call(kRegroup, kTrial), 0u);
  EXPECT_EQ(peek8(kCounter + 12), 1u);
  EXPECT_EQ(bytes(target(2) + 13, 3), (std::vector<uint8_t>{0, 1, 1}));
  poke8(kTrial + 12, 0x07);
  EXPECT_EQ(call(kRegroup, kTrial), 1u);
  // Without a counter on screen the count is not shown anywhere.
  poke32(kCounterG, 0);
  poke8(kTrial + 12, 0x03);
  EXPECT_EQ(call(kRegroup, kTrial), 0u);
}

// The target trial's step 2 is its introduction (here its wait for window
// 0, which moves on with the window closed); a step past a run's last does
// nothing and calls nothing, an introduction step past its last only counts
// the frame.
TEST_F(St17TrialRunTest, TheRunsStepsEndAtTheirLast) {
  poke8(kTrial + 9, 2);
  poke8(kTrial + 10, 7);
  call(kRun1, kTrial);
  EXPECT_EQ(peek8(kTrial + 9), 2u);
  EXPECT_EQ(peek8(kTrial + 10), 8u);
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
  for (int frame = 0; frame < 320; ++frame) {
    poke16(kHeld, 0xFFFF);
    call(kIntro, kTrial);
    if (peek16(kHeld) == 0x0150) held_frames.push_back(uint32_t(frame));
    else if (peek16(kHeld) != 0) ADD_FAILURE() << "frame " << frame << " held " << peek16(kHeld);
    if (frame == 179) {
      EXPECT_EQ(bytes(kVehicle + 172, 2), (std::vector<uint8_t>{1, 255}));
    }
  }
  ASSERT_FALSE(held_frames.empty());
  EXPECT_EQ(held_frames.front(), 40u);
  EXPECT_EQ(held_frames.back(), 107u);
  EXPECT_EQ(held_frames.size(), 68u);
  EXPECT_EQ(messages(), std::vector<uint32_t>{1});
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{414, 415}));
  EXPECT_EQ(peek8(kVehicle + 12), 0u);
  EXPECT_EQ(peek8(kTrial + 10), 6u);
  skip = 1;  // past frame 319 the skip is ignored
  window(0, true);
  call(kIntro, kTrial);
  EXPECT_EQ(messages(), (std::vector<uint32_t>{1, 0}));
  EXPECT_EQ(peek8(kTrial + 14), 0u);
  call(kIntro, kTrial);
  EXPECT_EQ(peek8(kTrial + 10), 7u) << "waits while window 0 is open";
  window(0, false);
  call(kIntro, kTrial);
  call(kIntro, kTrial);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{414, 415, 386, 18, 415, 385}));
  EXPECT_EQ(calls_of("func_80042314").size(), 1u);
  EXPECT_EQ(peek8(kTrial + 9), 3u);
  EXPECT_EQ(peek8(kTrial + 10), 0u);
  EXPECT_EQ(peek32(kTrial + 28), 0u);
}

TEST_F(St17TrialRunTest, IntroSkipFadesOutAndInToTheLastMessage) {
  poke8(kTrial + 9, 2);
  poke8(kTrial + 10, 1);
  poke32(kTrial + 28, 60);
  window(0, true);
  skip = 1;
  poke16(kFade, 1);
  call(kIntro, kTrial);
  EXPECT_EQ(args_of("func_80053AA4"), std::vector<uint32_t>{0});
  EXPECT_EQ(args_of("Sound_key_off_voice"), std::vector<uint32_t>{17});
  EXPECT_EQ(bytes(kVehicle + 172, 2), (std::vector<uint8_t>{1, 255}));
  EXPECT_EQ(peek8(kVehicle + 12), 46u);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{9});
  EXPECT_EQ(peek8(kTrial + 10), 3u);
  EXPECT_EQ(peek8(kTrial + 14), 1u);
  skip = 0;
  window(0, false);
  poke16(kFade, 0);
  call(kIntro, kTrial);
  EXPECT_EQ(peek8(kTrial + 14), 2u);
  EXPECT_EQ(peek8(kTrial + 10), 4u);
  for (int i = 0; i < 15; ++i) call(kIntro, kTrial);
  EXPECT_EQ(args_of("func_80017C30"), (std::vector<uint32_t>{9, 1}));
  EXPECT_EQ(peek8(kTrial + 10), 5u);
  call(kIntro, kTrial);
  call(kIntro, kTrial);
  EXPECT_EQ(messages(), std::vector<uint32_t>{0});
}

TEST_F(St17TrialRunTest, IntroSkipWithoutAVehicleWritesNothingThroughZero) {
  poke32(kVehicleG, 0);
  poke8(kTrial + 10, 0);
  skip = 1;
  fill(0x80000000 + 172, 2, 0);
  call(kIntro, kTrial);
  EXPECT_EQ(peek8(kTrial + 10), 4u) << "no fade running: sub-step 3 passes in the same frame";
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
    import_calls.clear();
    poke8(kTrial + 11, c.step);
    poke16(kGauge, uint16_t(c.gauge));
    call(kWarn, kTrial);
    EXPECT_EQ(messages(), c.message ? std::vector<uint32_t>{c.message} : std::vector<uint32_t>{});
    if (c.message) {
      EXPECT_EQ(args_of("MojiTaskExec2"), std::vector<uint32_t>{4});
    }
    EXPECT_EQ(peek8(kTrial + 11), c.step_after);
  }
}

TEST_F(St17TrialRunTest, DoubleDropShowsThreeQuartersThenQuarter) {
  poke8(kTrial + 8, 1);
  call(kWarn, kTrial);  // 64: step 1
  poke16(kGauge, 30);
  call(kWarn, kTrial);
  window(4, true);
  call(kWarn, kTrial);
  EXPECT_EQ(peek8(kTrial + 11), 4u) << "waits for window 4";
  window(4, false);
  call(kWarn, kTrial);
  call(kWarn, kTrial);
  EXPECT_EQ(peek8(kTrial + 11), 3u);
  poke16(kGauge, 16);
  call(kWarn, kTrial);
  EXPECT_EQ(messages(), (std::vector<uint32_t>{13, 15}));
  poke8(kTrial + 10, 7);
  poke16(kGauge, 0);
  call(kWarn, kTrial);
  EXPECT_EQ(peek16(kTrial + 8), 2u) << "state 2, step 0: lost";
  EXPECT_EQ(peek8(kTrial + 10), 0u);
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
    EXPECT_EQ(call(kCheck, kTrial), c.result);
    EXPECT_EQ(peek16(kWon), c.mark);
  }
}

// ---- the trials ---------------------------------------------------------------------

TEST_F(St17TrialRunTest, TargetTrialRunsToFlag1541) {
  call(kRun1, kTrial);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{1});
  EXPECT_EQ(sounds(), std::vector<uint32_t>{385});
  EXPECT_EQ(peek32(kTargetsG), target(0));
  poke16(kFade, 1);
  call(kRun1, kTrial);
  EXPECT_EQ(peek8(kTrial + 9), 1u);
  poke16(kFade, 0);
  call(kRun1, kTrial);
  EXPECT_EQ(bytes(kTrial + 9, 3), (std::vector<uint8_t>{2, 0, 0}));
  EXPECT_EQ(bytes(kTrial + 14, 2), (std::vector<uint8_t>{0, 5}));
  poke8(kTrial + 9, 3);
  // A frame without a change of the mask does not regroup.
  poke8(kTrial + 12, 0x1F);
  poke8(kTrial + 13, 0x1F);
  call(kRun1, kTrial);
  EXPECT_EQ(peek8(kTrial + 9), 3u);
  poke8(kTrial + 13, 0x0F);
  call(kRun1, kTrial);
  EXPECT_EQ(peek8(kTrial + 9), 4u);
  EXPECT_EQ(peek16(kWon), 0xFFFFu);
  EXPECT_EQ(peek8(kTrial + 13), 0x1Fu);
  for (int i = 0; i < 119; ++i) call(kRun1, kTrial);
  EXPECT_EQ(peek8(kTrial + 9), 4u);
  call(kRun1, kTrial);
  EXPECT_EQ(peek8(kTrial + 9), 5u);
  EXPECT_EQ(peek8(kPlayer + 189) & 0x40, 0x40u);
  import_calls.clear();
  call(kRun1, kTrial);
  EXPECT_EQ(args_of("func_8001D854"), std::vector<uint32_t>{16});
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{9});
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{386, 388}));
  poke8(kMusicFade, 1);
  taken = 1;
  call(kRun1, kTrial);
  EXPECT_EQ(peek8(kTrial + 9), 6u) << "waits for the music fade";
  poke8(kMusicFade, 0);
  call(kRun1, kTrial);
  EXPECT_EQ(bytes(kPlayer + 8, 2), (std::vector<uint8_t>{3, 0}));
  poke8(kPlayer, 3);
  poke8(kPlayer + 118, 1);
  window(4, true);
  call(kRun1, kTrial);
  EXPECT_EQ(args_of("func_80053AA4"), std::vector<uint32_t>{4});
  EXPECT_EQ(calls_of("func_8005D87C").size(), 1u);
  EXPECT_TRUE(calls_of("func_8005D6E8").empty());
  EXPECT_EQ(peek8(kPlayer), 2u);
  EXPECT_EQ(peek8(kPlayer + 118), 0u);
  EXPECT_EQ(args_of("Sce_flag_on"), std::vector<uint32_t>{1541});
  EXPECT_EQ(peek32(kTrial + 8), 3u);
}

TEST_F(St17TrialRunTest, AllTargetsHitWithAnEmptyGaugeLosesTheTrial) {
  poke8(kTrial + 9, 3);
  poke8(kTrial + 8, 1);
  put_words(kTargetsG, {target(0), target(1), target(2), target(3), target(4)});
  poke8(kTrial + 12, 0x1F);
  poke16(kGauge, 0xFFF0);  // below 0 without being 0
  call(kRun1, kTrial);
  EXPECT_EQ(peek16(kTrial + 8), 2u);
  EXPECT_EQ(peek16(kWon), 0u);
}

TEST_F(St17TrialRunTest, AdversaryTrialTwoShowsItsWinFor120Frames) {
  call(kRun2, kTrial);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{19, 385, 387}));
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{1});
  poke8(kPlayer + 189, 0x40);
  call(kRun2, kTrial);
  EXPECT_EQ(peek8(kPlayer + 189), 0u);
  EXPECT_EQ(messages(), std::vector<uint32_t>{5});
  EXPECT_EQ(peek8(kTrial + 9), 2u);
  call(kRun2, kTrial);
  EXPECT_EQ(peek8(kTrial + 9), 2u) << "waits for the adversary";
  poke8(kAdversary + 12, 1);
  call(kRun2, kTrial);
  EXPECT_EQ(peek8(kTrial + 9), 3u);
  call(kRun2, kTrial);
  EXPECT_EQ(messages(), (std::vector<uint32_t>{5, 3}));
  EXPECT_EQ(args_of("func_8001D854"), std::vector<uint32_t>{16});
  for (int i = 0; i < 119; ++i) call(kRun2, kTrial);
  EXPECT_EQ(peek8(kTrial + 9), 3u);
  call(kRun2, kTrial);
  EXPECT_EQ(peek8(kTrial + 9), 4u);
  call(kRun2, kTrial);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{19, 385, 387, 386, 388}));
  taken = 1;
  window(0, true);
  call(kRun2, kTrial);
  EXPECT_EQ(args_of("func_80053AA4"), std::vector<uint32_t>{0});
  EXPECT_EQ(args_of("Game_logo_kill"), std::vector<uint32_t>{0xFFFFFFFF});
  call(kRun2, kTrial);
  EXPECT_EQ(args_of("func_8005D6E8"), std::vector<uint32_t>{kAdversary});
  EXPECT_EQ(args_of("Sce_flag_on"), std::vector<uint32_t>{1542});
  EXPECT_EQ(peek32(kTrial + 8), 3u);
}

TEST_F(St17TrialRunTest, AdversaryTrialThreeRecordsFlag1543) {
  call(kRun3, kTrial);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{20, 385}));
  call(kRun3, kTrial);
  EXPECT_EQ(messages(), std::vector<uint32_t>{12});
  poke8(kAdversary + 12, 1);
  call(kRun3, kTrial);
  EXPECT_EQ(peek8(kTrial + 9), 3u);
  EXPECT_EQ(peek8(kPlayer + 189) & 0x40, 0x40u);
  call(kRun3, kTrial);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{20, 385, 386}));
  taken = 1;
  call(kRun3, kTrial);
  call(kRun3, kTrial);
  EXPECT_EQ(args_of("Sce_flag_on"), std::vector<uint32_t>{1543});
  EXPECT_EQ(peek32(kTrial + 8), 3u);
}

TEST_F(St17TrialRunTest, MissingAdversaryCountsAsFinished) {
  // MENDED: no adversary could be allocated (0): the trial does not wait on
  // an earlier trial's work and removes no popup.
  poke32(kAdversaryG, 0);
  poke8(kTrial + 9, 2);
  call(kRun2, kTrial);
  EXPECT_EQ(peek8(kTrial + 9), 3u);
  poke8(kTrial + 9, 6);
  call(kRun2, kTrial);
  EXPECT_TRUE(calls_of("func_8005D6E8").empty());
  EXPECT_EQ(peek32(kTrial + 8), 3u);
}

TEST_F(St17TrialRunTest, GaugeRunningOutEndsTheTrialWhileTheAdversaryIsActive) {
  poke8(kTrial + 9, 2);
  poke8(kTrial + 8, 1);
  poke16(kGauge, 0);
  call(kRun3, kTrial);
  EXPECT_EQ(peek16(kTrial + 8), 2u);
}

}  // namespace st17_trial_run_test
