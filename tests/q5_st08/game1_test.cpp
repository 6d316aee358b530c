// Downtown's first score game: the attempt's 900 frames and late targets,
// the lane's pad masks, the record table, the prize parameter, the rating
// by level and the play-again answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st08/st08_fixture.h"

namespace game1_test {

// Event work the run steps through: byte +4 is its state, byte +10 the score and word +12 the
// attempt's frame count.
constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kRecords = 0x800C1C24;
// The same word as kRecords + 12, the last of the first record's four, so an insert that moved
// whole entries would overwrite the level.
constexpr uint32_t kLevel = 0x800C1C30;
constexpr uint32_t kPrizes = 0x80113208;
constexpr uint32_t kRank = 0x80118510;
constexpr uint32_t kRun = 0x801018CC;
constexpr uint32_t kAttempt = 0x80101604;
// Slot 3 of the 960-byte pool (slot id 35), as its allocator hands it out.
constexpr uint32_t kTarget = 0x8009F108 + 3 * 960;

class St08Game1Test : public st08_fixture::St08Test {
 protected:
  St08Game1Test() {
    record({"func_8001D854", "func_800425FC", "func_8001E6C0", "Sound_call", "Sound_call2",
            "func_8001D58C", "func_80042314", "MojiTaskExec2", "func_80053AA4", "func_8001E3F0",
            "func_8005C218", "func_8005C224", "func_8005C24C", "func_8005C230", "func_8005C23C",
            "func_80017C30", "func_80039820", "func_80031518", "func_80031734"});
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8001A0A8", [](const port_test::import_call&) { return 1u; });
    // Answers target_, which is 0 (no work handed out) unless a test sets it. A nonzero target is
    // put back in its just-allocated state at the call, so a second spawn starts from the same
    // bytes as the first.
    answer_import("func_80031418", [this](const port_test::import_call&) {
      if (target_ != 0) as_allocated(target_, true);
      return target_;
    });
    fill(kEv, 0xA8, 0);
    poke8(kEv, 1);
    window(false);
    poke16(0x80098A72, 0);
    poke8(0x80098788, 0);
    // Level needs 5, 6, 8, 10; prize words 100, 200, 300, 1000.
    put_words(kPrizes, {100, 5, 200, 6, 300, 8, 1000, 10});
  }
  std::vector<uint32_t> messages() const { return args_of("MojiTaskExec2", 1); }
  uint32_t target_ = 0;
};

TEST_F(St08Game1Test, AttemptLasts900FramesWithLateTargetsAt300And600) {
  target_ = kTarget;
  as_allocated(kTarget, true);
  const std::vector<uint8_t> fresh = bytes(kTarget, 960);
  poke8(kEv + 4, 5);
  std::vector<uint32_t> at;
  for (uint32_t i = 1; i <= 900; ++i) {
    const size_t before = calls_of("func_80031418").size();
    call(kAttempt, kEv);
    if (calls_of("func_80031418").size() != before) at.push_back(i);
    // State 5 has to hold through frame 899; the 900th call moves it to 6.
    if (i < 900) { ASSERT_EQ(peek8(kEv + 4), 5u) << i; }
  }
  EXPECT_EQ(at, (std::vector<uint32_t>{300, 600}));
  EXPECT_EQ(peek8(kEv + 4), 6u);
  EXPECT_EQ(peek32(kEv + 12), 900u);
  // Flags +0 = 1, class +2 = 8, state +8 = 2; the slot id and the rest stay.
  EXPECT_TRUE(writes_only(kTarget, fresh, {{0, 1, 1}, {2, 1, 8}, {8, 1, 2}}));
  EXPECT_EQ(peek8(kTarget + 1), 35u);
}

// Buttons: left 0x0010, right 0x0020, dash 0x0100, fire 0x0400 / 0x0800;
// pressed keeps left, right, both fires, SELECT and START; held also dash.
TEST_F(St08Game1Test, LaneMasksThePadAndItsSides) {
  put_words(kPlayer + 300, {0x00200010});
  poke16(kPlayer + 308, 0x0100);
  poke16(kPlayer + 314, 0x0400);
  poke16(kPlayer + 316, 0x0800);
  // 0x0C39 is both fires 0x0C00, left and right 0x0030, and SELECT and START 0x0009; held adds
  // dash 0x0100. Beyond -200 left drops out, giving 0x0C29, and beyond 200 right does, giving
  // 0x0C19. The limits themselves still allow both.
  const struct {
    int16_t x;
    uint32_t pressed, held;
  } cases[] = {
      {-201, 0x0C29, 0x0D29}, {-200, 0x0C39, 0x0D39}, {200, 0x0C39, 0x0D39}, {201, 0x0C19, 0x0D19},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    poke32(kEv + 12, 0);
    poke16(kPlayer + 20, uint16_t(c.x));
    // With all bits set beforehand, what remains after the call is the mask itself.
    poke16(0x800C0C2A, 0xFFFF);
    poke16(0x800C0C26, 0xFFFF);
    call(kAttempt, kEv);
    EXPECT_EQ(peek16(0x800C0C2A), c.pressed);
    EXPECT_EQ(peek16(0x800C0C26), c.held);
  }
}

TEST_F(St08Game1Test, RecordInsertRanksTiesAboveAndCarriesTheBytes) {
  // A score goes above the first entry it equals or beats: 20 takes rank 1, pushes the old 20 to
  // third place and drops the 10. Rank 3 means off the table, as for 9, and leaves the scores
  // alone.
  const struct {
    uint32_t score, rank;
    std::vector<uint32_t> scores;
  } cases[] = {
      {30, 0, {30, 30, 20}}, {25, 1, {30, 25, 20}}, {20, 1, {30, 20, 20}},
      {10, 2, {30, 20, 10}}, {9, 3, {30, 20, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    put_words(kRecords, {30, 0xA1, 0xA2, 3, 20, 0xB1, 0xB2, 0xBB, 10, 0xC1, 0xC2, 0xCC});
    EXPECT_EQ(call(0x80101508, kRecords, c.score), c.rank);
    EXPECT_EQ((std::vector<uint32_t>{peek32(kRecords), peek32(kRecords + 16), peek32(kRecords + 32)}),
              c.scores);
    EXPECT_EQ((std::vector<uint32_t>{peek32(kRecords + 12), peek32(kRecords + 28), peek32(kRecords + 44)}),
              (std::vector<uint32_t>{3, 0xBB, 0xCC}))
        << "the last words stay";
  }
  put_words(kRecords, {30, 0xA1, 0xA2, 3, 20, 0xB1, 0xB2, 0xBB, 10, 0xC1, 0xC2, 0xCC});
  // Rank 0 copies the two words after the score down one entry, and the first entry keeps its old
  // pair as well, so A1 and A2 appear twice and C1 and C2 are lost.
  call(0x80101508, kRecords, 30);
  EXPECT_EQ(words(kRecords + 4, 2), (std::vector<uint32_t>{0xA1, 0xA2})) << "the new entry's bytes stay";
  EXPECT_EQ(words(kRecords + 20, 2), (std::vector<uint32_t>{0xA1, 0xA2}));
  EXPECT_EQ(words(kRecords + 36, 2), (std::vector<uint32_t>{0xB1, 0xB2}));
}

TEST_F(St08Game1Test, PrizeParameterByLevelAndTheTopLevelsSquare) {
  // The level picks the prize word. At level 3 twice the square of the distance from the need of
  // 10 is added: 13 gives 1000 + 2 * 9 = 1018, and 8, below the need, gives 1000 + 2 * 4 = 1008.
  const struct {
    uint32_t level, score, prize;
  } cases[] = {{0, 7, 100}, {2, 7, 300}, {3, 13, 1018}, {3, 10, 1000}, {3, 8, 1008}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    import_calls.clear();
    poke32(kLevel, c.level);
    poke8(kEv + 10, c.score);
    call(0x80101858);
    EXPECT_EQ(args_of("func_8005C224"), std::vector<uint32_t>{c.prize});
  }
}

TEST_F(St08Game1Test, RatingKeepsTheLevelOnAFailAndRaisesItToThreeAtMost) {
  // Level 1 needs 6, so 5 keeps the level and leaves rank 255, while 6 raises it to 2. At level 3
  // the first pass sets flag 788 and shows message 7; once the flag is set, a pass shows 6.
  const struct {
    const char* what;
    uint32_t level, score;
    bool f788;
    uint32_t rank, level_after;
    std::vector<uint32_t> msgs;
    bool f788_after;
  } cases[] = {
      {"missed", 1, 5, false, 255, 1, {3}, false},
      {"passed with a record", 1, 6, false, 0, 2, {6}, false},
      {"top level first pass", 3, 10, false, 0, 3, {7}, true},
      {"top level again", 3, 10, true, 0, 3, {6}, true},
  };
  // The run itself and the event handler that the main module calls.
  for (const auto& c : cases) for (uint32_t entry : {kRun, 0x80101F84u}) {
    SCOPED_TRACE(testing::Message() << c.what << std::hex << " by " << entry);
    import_calls.clear();
    // The fourth word seeds kLevel, and the zero scores let a pass take rank 0.
    put_words(kRecords, {0, 0, 0, c.level, 0, 0, 0, 0, 0, 0, 0, 0});
    set_flag(788, c.f788);
    poke8(kEv + 4, 7);
    poke8(kEv + 10, c.score);
    call(entry, kEv);
    EXPECT_EQ(peek8(kRank), c.rank);
    EXPECT_EQ(peek32(kLevel), c.level_after);
    EXPECT_EQ(messages(), c.msgs);
    EXPECT_EQ(flag(788), c.f788_after);
    EXPECT_EQ(peek8(kEv + 4), 8u);
  }
}

// Answer 0: fade out, set up again (fresh targets, the player placed),
// fade in, and the attempt's intro with message level + 9.
TEST_F(St08Game1Test, AnswerZeroRestartsAtTheIntroAfterTheFades) {
  poke32(kLevel, 2);
  poke8(kEv + 4, 9);
  poke8(0x80098A58, 0);
  call(kRun, kEv);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{9});
  EXPECT_EQ(peek8(kEv + 4), 10u);
  call(kRun, kEv);
  EXPECT_EQ(peek8(kEv + 4), 11u);
  call(kRun, kEv);
  EXPECT_EQ(args_of("func_80017C30"), (std::vector<uint32_t>{9, 1}));
  // The allocator answers 0 in this test, so the set-up must go on to ask for its second target
  // after getting no work for the first.
  EXPECT_EQ(calls_of("func_80031418").size(), 2u);
  EXPECT_EQ(bytes(kPlayer + 8, 2), (std::vector<uint8_t>{3, 1}));
  EXPECT_EQ(peek16(0x800B55EC), uint32_t(uint16_t(-224)));
  EXPECT_EQ(peek16(0x800B55F2), 2048u);
  call(kRun, kEv);
  EXPECT_EQ(peek8(kEv + 4), 3u);
  call(kRun, kEv);
  EXPECT_EQ(messages(), std::vector<uint32_t>{11});

  // Any other answer: message 8 and the held exit to room 02.
  import_calls.clear();
  poke8(kEv + 4, 9);
  poke8(0x80098A58, 1);
  call(kRun, kEv);
  EXPECT_EQ(messages(), std::vector<uint32_t>{8});
  call(kRun, kEv);
  // From +20 on: request 1, then 0, stage 8, room 2 and the fades 2 and 10.
  EXPECT_EQ(bytes(0x800C3558 + 20, 6), (std::vector<uint8_t>{1, 0, 8, 2, 2, 10}));
  EXPECT_EQ(peek16(0x800C3558 + 18), 2048u);
  // Byte +20 of that request, moved to 2 by the test itself; the run's next call must take it to 3
  // and clear the event's byte +0.
  poke8(0x800C356C, 2);
  call(kRun, kEv);
  EXPECT_EQ(peek8(0x800C356C), 3u);
  EXPECT_EQ(peek16(0x800AD146), 127u);
  EXPECT_EQ(peek8(kEv), 0u);
}

}  // namespace game1_test
