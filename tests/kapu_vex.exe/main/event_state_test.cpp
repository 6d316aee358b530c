// Event state and timeline, event flag patterns, the brightness step, the
// heading between two points, the stage hook and block copy, file loads and
// the player's files, and the stage-change prefetch.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/game_harness.h"

namespace event_state_test {

namespace {

// Entry addresses of the routines under test; the harness's call() takes one of these followed by
// the routine's arguments.
constexpr uint32_t kEventStartAt = 0x8001DDE4;
constexpr uint32_t kSkipTestAt = 0x8001DE84;
constexpr uint32_t kTimerStepAt = 0x8001F070;
constexpr uint32_t kAdvanceAt = 0x8001F158;
constexpr uint32_t kCountersResetAt = 0x8001F1DC;
constexpr uint32_t kScriptStartAt = 0x8001F20C;
constexpr uint32_t kGroupSetAt = 0x8001E390;
constexpr uint32_t kBrightnessStepAt = 0x8001E3F0;
constexpr uint32_t kPairSetAt = 0x8001E460;
constexpr uint32_t kPairTableAt = 0x8001E4C4;
constexpr uint32_t kHeadingAt = 0x8001E83C;
constexpr uint32_t kFileLoadAt = 0x8001F580;
constexpr uint32_t kPlayerFilesAt = 0x8001F5E4;
constexpr uint32_t kPrefetchAt = 0x8001F6C4;
constexpr uint32_t kStageHookCallAt = 0x8001F740;
constexpr uint32_t kBlockCopyAt = 0x8001F798;
constexpr uint32_t kEventEmptyAt = 0x8001DEDC;
constexpr uint32_t kStageEmptyAt = 0x8001F820;

// The event record. The tests below read +1 as the event number, +8 and +9 as the two cut numbers,
// +16 to +28 as the four counters, +36 onward as the cast words and +164, the last word of the 168
// bytes, as the address of the current script step.
constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kEvBytes = 168;
constexpr uint32_t kCameraList = 0x800BC7F0;
constexpr uint32_t kPl0Life = 0x800B521E;
constexpr uint32_t kFlags = 0x800BE378;
constexpr uint32_t kAlwaysSkip = 0x800C1B6A;
constexpr uint32_t kPadPressed = 0x800C0C2A;
constexpr uint32_t kPadHeld = 0x800C0C26;
constexpr uint32_t kScript = 0x80120000;

constexpr uint32_t kCdQueue = 0x800A3A40;
constexpr uint32_t kCdWritePtr = 0x800989A4;

class EventStateTest : public port_test::GameTest {
 protected:
  // Puts the write pointer at the queue's start, so each test begins with no requests and
  // cd_requests() sees just what that test queued.
  EventStateTest() { poke32(kCdWritePtr, kCdQueue); }
  // Flags count from the top bit of each byte: flag 740 lies in byte 92 (740 / 8) under mask 0x08
  // (0x80 >> 4).
  bool flag(int n) { return (peek8(kFlags + n / 8) & (0x80 >> (n % 8))) != 0; }
  // Reads the byte back and ORs the bit in, so the other seven flags of that byte keep their
  // values.
  void set_flag(int n) { poke8(kFlags + n / 8, peek8(kFlags + n / 8) | (0x80 >> (n % 8))); }
  // The CD requests queued so far, as {command, a, b}.
  std::vector<std::vector<uint32_t>> cd_requests() {
    std::vector<std::vector<uint32_t>> out;
    // Entries are 16 bytes apart and the fourth word is left out. Reading empties nothing, so
    // requests pile up over several calls until a test moves the write pointer back.
    for (uint32_t a = kCdQueue; a < peek32(kCdWritePtr); a += 16) out.push_back(words(a, 3));
    return out;
  }
};

TEST_F(EventStateTest, AStartIsRefusedWhileThePlayerIsDead) {
  // 0xFFFF is -1 as a signed halfword. The next test starts an event with life 0, so zero does not
  // count as dead.
  poke16(kPl0Life, 0xFFFF);
  fill(kEv, kEvBytes, 0x77);
  std::vector<uint8_t> before = bytes(kEv, kEvBytes);
  call(kEventStartAt, 7);
  EXPECT_EQ(bytes(kEv, kEvBytes), before);
}

TEST_F(EventStateTest, AStartClearsTheRecordButTheUpperCastAndWord32) {
  poke16(kPl0Life, 0);
  // The 0x77 pattern tells a field that was cleared from one that was never written.
  fill(kEv, kEvBytes, 0x77);
  call(kEventStartAt, 7);
  EXPECT_EQ(peek8(kEv), 1u);
  EXPECT_EQ(peek8(kEv + 1), 7u);
  EXPECT_EQ(peek16(kEv + 2), 0x7777u);  // not touched
  EXPECT_EQ(bytes(kEv + 4, 28), std::vector<uint8_t>(28, 0));
  EXPECT_EQ(peek32(kEv + 32), 0x77777777u);
  // Cast words 0 to 15 (+36 to +99) are cleared. Entry 20 sits at 36 + 4 * 20 = 116, past that
  // range, and so keeps its old value.
  EXPECT_EQ(bytes(kEv + 36, 64), std::vector<uint8_t>(64, 0));
  EXPECT_EQ(peek32(kEv + 116), 0x77777777u);  // cast entry 20 survives
  EXPECT_EQ(peek32(kEv + 164), 0u);
}

TEST_F(EventStateTest, TheTimerStepAdvancesAtTheLengthAndWaitsAtMinusOne) {
  // A step is two words. In the first, the low byte is cut 0, the next byte cut 1 and the upper
  // half the length in frames: 0x00030001 means cuts 1 and 0 for 3 frames, and 0xFFFF0101 means
  // cuts 1 and 1 with length -1.
  put_words(kScript, {0x00030001, 0, 0xFFFF0101, 0});
  call(kScriptStartAt, kScript, 0x80130000);
  EXPECT_EQ(peek32(kCameraList), 0x80130000u);
  EXPECT_EQ(peek8(kEv + 8), 1u);
  EXPECT_EQ(peek8(kEv + 9), 0u);
  // The third call reaches the length of 3 and moves on by 8 bytes. Cut 0 is 1 in both steps, so
  // its counter runs on to 3, while cut 1 goes from 0 to 1 and its counter restarts.
  for (int i = 0; i < 3; ++i) call(kTimerStepAt);
  EXPECT_EQ(peek32(kEv + 164), kScript + 8);
  EXPECT_EQ(peek8(kEv + 8), 1u);
  EXPECT_EQ(peek8(kEv + 9), 1u);
  EXPECT_EQ(peek_s32(kEv + 16), 0);  // step counter
  EXPECT_EQ(peek_s32(kEv + 20), 3);  // event frames
  EXPECT_EQ(peek_s32(kEv + 24), 3);  // cut 0 kept counting
  EXPECT_EQ(peek_s32(kEv + 28), 0);  // cut 1 changed
  for (int i = 0; i < 5; ++i) call(kTimerStepAt);
  EXPECT_EQ(peek32(kEv + 164), kScript + 8);
  // A length of -1 never matches, not even at 65535.
  poke32(kEv + 16, 65534);
  // The counter becomes 65535, which has the same low 16 bits as -1. A comparison of unsigned
  // halfwords would match here and run past the last step.
  call(kTimerStepAt);
  EXPECT_EQ(peek_s32(kEv + 16), 65535);
  EXPECT_EQ(peek32(kEv + 164), kScript + 8);
}

TEST_F(EventStateTest, TheExplicitAdvanceCountsNothingAndTheResetKeepsTheFrameCounter) {
  // Both cuts differ between these steps (1 and 0, then 2 and 2), so the advance must restart both
  // cut counters.
  put_words(kScript, {0x00050001, 0, 0x00050202, 0});
  call(kScriptStartAt, kScript, 0);
  // The step counter stands at 4, one short of the length of 5, so a move to the next step comes
  // from the explicit call and not from the length. The event frame count must stay 9, since 10
  // would mean that the advance had also counted a frame.
  put_words(kEv + 16, {4, 9, 9, 9});
  call(kAdvanceAt);
  EXPECT_EQ(peek32(kEv + 164), kScript + 8);
  EXPECT_EQ(words(kEv + 16, 4), (std::vector<uint32_t>{0, 9, 0, 0}));
  EXPECT_EQ(peek8(kEv + 8), 2u);
  EXPECT_EQ(peek8(kEv + 9), 2u);
  put_words(kEv + 16, {4, 9, 9, 9});
  call(kCountersResetAt);
  EXPECT_EQ(words(kEv + 16, 4), (std::vector<uint32_t>{0, 9, 0, 0}));
  // The reset also zeroes both cut bytes, read here as one halfword, but leaves the script
  // position where it was.
  EXPECT_EQ(peek16(kEv + 8), 0u);
  EXPECT_EQ(peek32(kEv + 164), kScript + 8);
}

TEST_F(EventStateTest, TheSkipTestNeedsAFreshStartAndASeenEventUnlessAllMaySkip) {
  struct test_case {
    uint32_t always;
    bool seen;
    uint32_t pressed;
    uint32_t held;
    uint32_t result;
  };
  // The third row holds the button without a new press and is refused. The last row shows that the
  // override lifts only the seen condition: pressing 0x01 instead of 0x08 still gives 0.
  const test_case cases[] = {
      {0, false, 0x08, 0x08, 0}, {0, true, 0x08, 0x08, 1}, {0, true, 0, 0x08, 0},
      {1, false, 0x08, 0, 1},    {1, false, 0x01, 0, 0},
  };
  for (const test_case& c : cases) {
    // Cleared for each row, since a seen flag left by an earlier row would hide what the override
    // does in the fourth.
    fill(kFlags, 256, 0);
    poke8(kEv + 1, 9);
    // The seen flag of an event is 896 plus its number, so event 9 uses flag 905.
    if (c.seen) set_flag(896 + 9);
    poke8(kAlwaysSkip, c.always);
    poke16(kPadPressed, c.pressed);
    poke16(kPadHeld, c.held);
    EXPECT_EQ(call(kSkipTestAt), c.result) << c.always << c.seen << c.pressed;
  }
}

TEST_F(EventStateTest, TheExclusiveGroupKeepsOnlyTheGivenFlag) {
  fill(kFlags, 256, 0);
  // Flags 735 and 748 border the group 736 to 747. Flag 748 shares its byte with 744 to 747, so
  // clearing whole bytes would lose it.
  set_flag(735);
  set_flag(748);
  for (int n = 736; n <= 747; ++n) set_flag(n);
  call(kGroupSetAt, 740);
  for (int n = 736; n <= 747; ++n) EXPECT_EQ(flag(n), n == 740) << n;
  EXPECT_TRUE(flag(735));
  EXPECT_TRUE(flag(748));
  // With 0 the whole group ends up clear.
  call(kGroupSetAt, 0);
  for (int n = 736; n <= 747; ++n) EXPECT_FALSE(flag(n)) << n;
}

TEST_F(EventStateTest, LockPairsAndThePairTable) {
  fill(kFlags, 256, 0);
  set_flag(1987);
  // Pair n owns flags 2016 + n and 1984 + n, here 2019 and 1987. The second argument sets or
  // clears the first of them.
  call(kPairSetAt, 3, 1, 0);
  EXPECT_TRUE(flag(2019));
  EXPECT_FALSE(flag(1987));
  set_flag(1987);
  // Flag 1987 ends clear even though the third argument is 1, because the second argument is 0.
  call(kPairSetAt, 3, 0, 1);
  EXPECT_FALSE(flag(2019));
  EXPECT_FALSE(flag(1987));

  fill(kFlags, 256, 0);
  set_flag(2022);  // pair 6 locked before; its setting 255 keeps it
  put_words(0x80120000, {0x00090004, 0});  // pairs {4, 0, 9, 0}
  put_words(0x80120010, {0x00000003, 0});
  call(kPairTableAt, 0x80120000, 0x80120010);
  EXPECT_TRUE(flag(2020));
  EXPECT_TRUE(flag(1988));
  EXPECT_FALSE(flag(2025));
  // The flags are not cleared between the two tables, so flag 2022 still holds the value set
  // before the first one.
  put_words(0x80120000, {0x00000906, 0});  // pairs {6, 9}
  put_words(0x80120010, {0x000000FF, 0});  // settings {255, 0}
  call(kPairTableAt, 0x80120000, 0x80120010);
  EXPECT_TRUE(flag(2022));
  EXPECT_FALSE(flag(2025));
}

TEST_F(EventStateTest, TheBrightnessStepClampsAndRebuildsTheColours) {
  struct test_case {
    uint32_t before;
    int32_t step;
    uint32_t after;
  };
  const test_case cases[] = {{250, 20, 255}, {10, -20, 0}, {100, -20, 80}};
  for (const test_case& c : cases) {
    poke16(0x800C1B70, c.before);
    // The step is read as a signed halfword, so -20 is stored as 0xFFEC. The sums 270 and -10 are
    // held to 255 and 0.
    poke16(0x800896B4 + 2 * 3, uint32_t(c.step));
    // A colour of the first brightness strip (row 0, x 0 of the colour
    // tables) and its copy in the upload image.
    poke16(0x8008F168, 0x7FFF);
    poke16(0x8008F168 + 0x4000, 0);
    call(kBrightnessStepAt, 3);
    EXPECT_EQ(peek16(0x800C1B70), c.after) << c.before << " " << c.step;
    EXPECT_NE(peek16(0x8008F168 + 0x4000), 0u) << "the colour tables were rebuilt";
  }
}

TEST_F(EventStateTest, TheHeadingUsesTheQuadrantTable) {
  // Four distinct round values, so a result shows which table entry was used and whether the angle
  // was added or subtracted.
  put_words(0x800891F0, {1000, 2000, 3000, 4000});
  // Stands in for the library's arctangent, whose argument has 4096 as one. For dx 10 and dz 50
  // the ratio is 5 * 4096, so the fake angle is 5.
  answer_import("catan", [](const port_test::import_call& c) { return c.args[0] / 4096; });
  struct test_case {
    int32_t x1, z1, x2, z2;
    uint32_t result;
  };
  // The first two rows have dx = 0, where the ratio dz / dx does not exist. They give the fixed
  // headings 2048 and 0, which use neither the table nor the fake angle.
  const test_case cases[] = {
      {0, 0, 0, 100, 2048},  {0, 0, 0, -100, 0},
      {0, 0, 10, 50, 1000 - 5},   // q 0: dz >= 0, dx >= 0
      {0, 0, 10, -50, 2000 + 5},  // q 1
      {0, 0, -10, 50, 3000 + 5},  // q 2
      {0, 0, -10, -50, 4000 - 5}, // q 3
  };
  for (const test_case& c : cases)
    EXPECT_EQ(call(kHeadingAt, c.x1, c.z1, c.x2, c.z2), c.result) << c.x2 << " " << c.z2;
}

TEST_F(EventStateTest, TheBlockCopyAndTheStageHook) {
  poke8(0x800C1B60, 2);
  // The copy table has 12 bytes per stage, so stage 2 starts at 24: count, source, destination.
  // The count is in halfwords, so 3 copies 6 bytes and the upper half of the second word keeps its
  // 0xEE fill.
  put_words(0x80089248 + 24, {3, 0x80120000, 0x80121000});
  put_words(0x80120000, {0x22221111, 0x44443333, 0x66665555});
  fill(0x80121000, 16, 0xEE);
  // The hook table has one address per stage, so stage 2 is at +8. The hook's return value, 77, is
  // passed on as the result.
  put_words(0x8008980C + 8, {0x80101234});
  by_address = [](const port_test::address_call&) { return 77u; };
  EXPECT_EQ(call(kStageHookCallAt), 77u);
  EXPECT_EQ(words(0x80121000, 4), (std::vector<uint32_t>{0x22221111, 0xEEEE3333, 0xEEEEEEEE, 0xEEEEEEEE}));
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x80101234u);

  // Entry 1 has a count of zero: nothing is written and the result is 0x80000000.
  put_words(0x80089248 + 12, {0, 0x80120000, 0x80122000});
  fill(0x80122000, 8, 0xEE);
  EXPECT_EQ(call(kBlockCopyAt, 1), 0x80000000u);
  EXPECT_EQ(words(0x80122000, 2), (std::vector<uint32_t>{0xEEEEEEEE, 0xEEEEEEEE}));
}

TEST_F(EventStateTest, AFileLoadFreesAndRecordsTheRoomWhenAsked) {
  // A 960-byte work bound to stage data (slot 0 of the pool).
  poke32(0x800987E8, 0x80000000);
  // Pool slot 0 corresponds to the top bit, 0x80000000, which is the bit expected in the word at
  // 0x8009880C once the slot is released.
  poke8(0x8009F108, 3);
  poke32(0x8009F108 + 136, 0x80150000);
  call(kFileLoadAt, 40, 0, 0);
  EXPECT_EQ(peek32(0x8009880C), 0u);
  EXPECT_EQ(peek16(0x800C1B7A), 0u);
  // Both options are switched on together. The request itself has the same form with or without
  // them.
  call(kFileLoadAt, 41, 1, 1);
  EXPECT_EQ(peek32(0x8009880C), 0x80000000u) << "the stage-bound work is released";
  EXPECT_EQ(peek16(0x800C1B7A), 41u);
  EXPECT_EQ(cd_requests(), (std::vector<std::vector<uint32_t>>{{6, 40, 0}, {6, 41, 0}}));
}

TEST_F(EventStateTest, ThePlayerFilesAreQueuedOncePerChange) {
  const uint32_t pl = 0x800B51B0;
  // Each word holds two file numbers, low half first: 11, 12 by stagger; 20, 21 by ability; 0x30
  // to 0x33 for weapons. Stagger 1 therefore picks 12 and weapon value 3 picks 0x33.
  put_words(0x80089200, {0x000C000B, 0x00150014, 0x00310030, 0x00330032});  // by stagger; by ability; weapons
  poke8(pl + 362, 1);
  poke8(pl + 363, 1);  // high jump only: the same entry as 0
  poke8(pl + 370, 3);
  call(kPlayerFilesAt);
  EXPECT_EQ(cd_requests(), (std::vector<std::vector<uint32_t>>{{6, 12, 0}, {6, 20, 0}, {6, 0x33, 0}}));
  EXPECT_EQ(peek16(0x800C1B80), 12u);
  EXPECT_EQ(peek16(0x800C1B82), 20u);
  EXPECT_EQ(peek16(0x800C1B84), 0x33u);
  // The three halfwords from 0x800C1B80 now hold the chosen numbers, so an unchanged player adds
  // no request.
  call(kPlayerFilesAt);
  EXPECT_EQ(cd_requests().size(), 3u);
  poke8(pl + 363, 2);  // skating: the next halfword
  poke8(pl + 370, 1);  // no special weapon
  call(kPlayerFilesAt);
  EXPECT_EQ(cd_requests().back(), (std::vector<uint32_t>{6, 21, 0}));
  EXPECT_EQ(cd_requests().size(), 4u);
  // Without a special weapon nothing is queued for it, and the recorded weapon file stays as it
  // was.
  EXPECT_EQ(peek16(0x800C1B84), 0x33u);
}

TEST_F(EventStateTest, ThePrefetchSeeksTheFirstFileNotLoaded) {
  poke8(0x800C3558 + 22, 5);
  poke8(0x800C3558 + 23, 1);
  // The pointer table is indexed by the byte at +22: 5 * 4 = 20. In the list it points to,
  // halfword 0 is the stage file and halfword 1 + room the room's file, so room 1 gives file 10
  // and room 2 gives -1.
  put_words(0x800893BC + 20, {0x80120000});
  put_words(0x80120000, {0x00090008, 0xFFFF000A});  // stage 8; rooms 9, 10, -1
  // File entries are 12 bytes long and their first word is the position that command 7 is given.
  put_words(0x80082CD0 + 12 * 8, {800});
  put_words(0x80082CD0 + 12 * 10, {1000});
  call(kPrefetchAt);
  EXPECT_EQ(cd_requests(), (std::vector<std::vector<uint32_t>>{{7, 0, 800}}));
  // With stage file 8 recorded as loaded, the seek goes on to the room's file 10, at 1000.
  poke16(0x800C1B78, 8);
  // Moves the queue back to empty, so the next check sees only the new request.
  poke32(kCdWritePtr, kCdQueue);
  call(kPrefetchAt);
  EXPECT_EQ(cd_requests(), (std::vector<std::vector<uint32_t>>{{7, 0, 1000}}));
  poke16(0x800C1B7A, 10);  // that room is loaded already
  poke32(kCdWritePtr, kCdQueue);
  call(kPrefetchAt);
  EXPECT_TRUE(cd_requests().empty());
  poke8(0x800C3558 + 23, 2);  // a room without a file
  call(kPrefetchAt);
  EXPECT_TRUE(cd_requests().empty());
}

TEST_F(EventStateTest, TheEmptyRoutinesDoNothing) {
  EXPECT_EQ(call(kEventEmptyAt), 0u);
  EXPECT_EQ(call(kStageEmptyAt), 0u);
}

}  // namespace

}  // namespace event_state_test
