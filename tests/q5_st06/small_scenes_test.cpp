// The walk-in, flag-tour and four-cast scenes: their paths to the end, the
// skips, the player routines, the visits by flag and the brightness steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace small_scenes_test {

using st06_fixture::kCastSlots;
using st06_fixture::kEventState;

constexpr uint32_t kWalkIn = 0x801068BC;
constexpr uint32_t kFourCast = 0x801081B0;
constexpr uint32_t kTour = 0x80107B94;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kScriptRun = 0x80172000, kScriptEnd = 0x80172010;
constexpr uint32_t kWorks = 0x80180000;

class St06SmallScenesTest : public st06_fixture::St06Test {
 protected:
  St06SmallScenesTest() {
    player_written();
    cameras_written();
    cast_works(kWorks, 10);
    also_writes(st06_fixture::kRoomStep, 4);  // the room work's step word
    record({"func_8001E6C0", "func_8001EC0C", "func_8001F070", "func_80053AA4", "func_8001D494",
            "func_80039820", "func_80042314", "func_8003A264", "func_8001E3F0", "func_8001D974",
            "func_8003697C", "func_80031824", "MojiTaskExec2", "func_8001D648", "func_8001F158",
            "func_80017C30", "Obj_work_flag_change", "func_8001F1DC"});
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip_ ? 1u : 0u; });
    answer_import("func_8001EAE8", [this](const port_test::import_call& c) -> uint32_t {
      if (!spawns_) return 0;
      const uint32_t slot = peek8(c.args[0]);
      const uint32_t w = kWorks + 0x400 * slot;
      fill_pattern(w, 960);
      as_allocated(w, true);
      poke32(kCastSlots + 4 * slot, w);
      poke8(w + 6, 0x21);
      return w;
    });
    put_words(kScriptRun, {0x00000001, 0x801E0100});
    put_words(kScriptEnd, {0x000000FF, 0x801E0200});
    poke16(kFade, 0);
    poke32(0x80098A58, 0);
  }
  uint32_t step() { return peek8(kEventState + 4); }

  bool skip_ = false;
  bool spawns_ = true;
};

// ---- walk-in ----------------------------------------------------------------

TEST_F(St06SmallScenesTest, WalkInRunsItsScriptAndEndsWithTheBrightnessStep) {
  poke8(0x80124434, 0);
  poke8(0x80124448, 1);
  call(kWalkIn, kEventState);
  EXPECT_EQ(peek32(kEventState + 164), 0x801245B0u);
  EXPECT_EQ(peek8(kWorks + 6), 0x01u) << "not kept across rooms";
  EXPECT_EQ(peek8(kWorks + 0x400 + 6), 0x01u);
  call(kWalkIn, kEventState);
  call(kWalkIn, kEventState);
  EXPECT_EQ(step(), 3u);
  poke32(kEventState + 164, kScriptRun);
  poke8(kEventState + 8, 1);
  poke32(0x801245AC, 0x801E0300);
  call(kWalkIn, kEventState);
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x801E0100, 0x801E0300}));
  EXPECT_EQ(step(), 3u);
  poke32(kEventState + 164, kScriptEnd);
  poke8(kEventState + 8, 255);
  call(kWalkIn, kEventState);
  EXPECT_EQ(step(), 11u);
  poke8(0x800989FD, 0);
  poke8(kEventState, 1);
  set_flag(1323, false);
  call(kWalkIn, kEventState);
  EXPECT_EQ(peek8(kEventState), 0u);
  EXPECT_EQ(args_of("func_8001E3F0"), std::vector<uint32_t>{22});
  EXPECT_EQ(peek8(0x800989FD), 1u);
  EXPECT_FALSE(flag(1323));
}

TEST_F(St06SmallScenesTest, WalkInSkipOnTheEndFrameSetsFlag1323) {
  poke8(kEventState + 4, 3);
  poke32(kEventState + 164, kScriptEnd);
  poke8(kEventState + 8, 255);
  skip_ = true;
  call(kWalkIn, kEventState);
  EXPECT_EQ(step(), 10u);
  set_flag(1323, false);
  call(kWalkIn, kEventState);
  EXPECT_TRUE(flag(1323));
  EXPECT_EQ(args_of("func_80053AA4"), std::vector<uint32_t>{0});
  EXPECT_EQ(step(), 11u);
}

TEST_F(St06SmallScenesTest, WalkInPlayerWalks60FramesFromSubCut1) {
  fill(kPlayer + 12, 4, 0);
  poke32(kPlayer + 1072, 0);
  poke8(kEventState + 9, 0);
  call(0x80106618, kPlayer);
  call(0x80106618, kPlayer);
  EXPECT_EQ(peek8(kPlayer + 13), 1u) << "waits for sub-cut 1";
  poke8(kEventState + 9, 1);
  call(0x80106618, kPlayer);
  call(0x80106618, kPlayer);
  EXPECT_EQ(peek8(kPlayer + 1096), 12u);
  int frames = 0;
  while (peek8(kPlayer + 13) == 3) {
    call(0x80106618, kPlayer);
    ++frames;
  }
  EXPECT_EQ(frames, 60);
  EXPECT_EQ(peek_s32(kPlayer + 1072), 300 * 65536);
  poke32(kPlayer + 1064, 0x00050000);
  call(0x80106618, kPlayer);
  EXPECT_EQ(peek16(kPlayer + 1090), 1792u);
  EXPECT_EQ(peek32(kPlayer + 1064), 0x00050064u) << "a fraction of a unit to +x";
  call(0x80106618, kPlayer);
  EXPECT_EQ(peek16(kPlayer + 1090), 1792u);
  poke8(kEventState + 9, 5);
  call(0x80106618, kPlayer);
  EXPECT_EQ(peek16(kPlayer + 1090), 2048u);

  poke32(kEventState + 16, 0);
  put_words(kPlayer + 1064, {0x00050064, 0x00070000});
  poke16(kPlayer + 1090, 1792);
  call(0x80106780, kEventState);
  EXPECT_EQ(words(kPlayer + 1064, 3), (std::vector<uint32_t>{0, 0, 0xFE3E0000u}));
  EXPECT_EQ(peek16(kPlayer + 1090), 2048u);
}

TEST_F(St06SmallScenesTest, FailedSpawnsLeaveEmptySlotsThatAreNotWrittenThrough) {
  spawns_ = false;
  poke8(0x80124434, 0);
  poke8(0x80124448, 1);
  poke8(0x801248E4, 2);
  poke32(kCastSlots, 0xDEAD);
  poke32(kCastSlots + 4, 0xBEEF);
  poke32(kCastSlots + 8, 0xCAFE);
  fill(0x80000000, 16, 0x11);
  call(kWalkIn, kEventState);
  EXPECT_EQ(words(kCastSlots, 2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(peek8(0x80000006), 0x11u);
  poke8(kEventState + 4, 0);
  call(kFourCast, kEventState);
  EXPECT_EQ(peek32(kCastSlots + 8), 0u);
  poke8(kEventState + 4, 11);
  call(kFourCast, kEventState);
  EXPECT_TRUE(calls_of("func_80031824").empty()) << "empty slots are not released";
}

// ---- four-cast --------------------------------------------------------------

TEST_F(St06SmallScenesTest, FourCastLineMissedWhenTheScriptEndsFirst) {
  poke32(0x80124954, 0x80107F24);
  for (uint32_t i = 0; i < 4; ++i) poke8(0x801248E4 + 20 * i, i);
  fill(kPlayer + 12, 4, 0);
  // Until the player can be held the scene waits in its first step.
  answer_import("func_80042238", [](const port_test::import_call&) { return 0u; });
  call(kFourCast, kEventState);
  EXPECT_EQ(step(), 0u);
  EXPECT_TRUE(calls_of("func_8001EAE8").empty());
  EXPECT_EQ(args_of("func_80042238"), std::vector<uint32_t>{kPlayer});
  answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
  call(kFourCast, kEventState);
  EXPECT_EQ(calls_of("func_8001EAE8").size(), 4u);
  EXPECT_EQ(step(), 1u);
  poke32(kEventState + 164, kScriptEnd);
  poke8(kEventState + 9, 0);
  call(kFourCast, kEventState);
  EXPECT_EQ(step(), 11u);
  expect_svector(kPlayer + 1080, 518, -769, 2319);
  poke8(kEventState, 1);
  poke8(0x800989FC, 255);
  call(kFourCast, kEventState);
  EXPECT_TRUE(calls_of("MojiTaskExec2").empty()) << "no line";
  EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{kWorks + 0x800, kWorks + 0xC00}));
  EXPECT_EQ(peek8(kEventState), 0u);
  EXPECT_EQ(peek8(0x800989FC), 0u) << "the room routine starts again";
}

TEST_F(St06SmallScenesTest, FourCastPlayerLineMovesTheScriptOnTenFramesAfterTheWindow) {
  fill(kPlayer + 12, 4, 0);
  poke8(kEventState + 9, 1);
  call(0x80107F24, kPlayer);
  call(0x80107F24, kPlayer);
  call(0x80107F24, kPlayer);
  EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{19});
  EXPECT_EQ(peek8(kPlayer + 1096), 50u);
  poke32(0x80098A58, 0x88000000);
  call(0x80107F24, kPlayer);
  EXPECT_TRUE(calls_of("func_8001D648").empty());
  poke32(0x80098A58, 0);
  call(0x80107F24, kPlayer);
  EXPECT_EQ(args_of("func_8001D648"), std::vector<uint32_t>{0x70003});
  for (int i = 0; i < 9; ++i) call(0x80107F24, kPlayer);
  EXPECT_TRUE(calls_of("func_8001F158").empty());
  call(0x80107F24, kPlayer);
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);
}

TEST_F(St06SmallScenesTest, FourCastSkipClosesTheWindowAndReleasesAllFour) {
  for (uint32_t i = 0; i < 4; ++i) poke32(kCastSlots + 4 * i, kWorks + 0x400 * i);
  poke8(kEventState + 4, 1);
  poke32(kEventState + 164, kScriptRun);
  skip_ = true;
  call(kFourCast, kEventState);
  EXPECT_EQ(step(), 10u);
  call(kFourCast, kEventState);
  call(kFourCast, kEventState);
  EXPECT_EQ(args_of("func_80053AA4"), std::vector<uint32_t>{0});
  EXPECT_EQ(args_of("func_80031824"),
            (std::vector<uint32_t>{kWorks, kWorks + 0x400, kWorks + 0x800, kWorks + 0xC00}));

  poke8(kWorks + 8, 2);
  poke32(kWorks + 860, 0x1234);
  poke32(0x80124958 + 8, 0x801E0500);
  address_calls.clear();
  call(0x80108348, kWorks);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0500});
  EXPECT_EQ(peek32(kWorks + 860), 0u);
}

// ---- the flag tour ------------------------------------------------------------

class St06FlagTourTest : public St06SmallScenesTest {
 protected:
  St06FlagTourTest() {
    put_words(0x8012462C, {0x00060005, 0x00000007});  // steps 5, 6, 7
    for (uint32_t i = 0; i < 3; ++i) {
      poke8(0x80124634 + 20 * i, i);
      put_words(0x801245FC + 16 * i, {100 * i, uint32_t(-1), 1000 + i, 2048});
      poke32(0x801247D8 + 4 * i, 0x80176000 + 0x100 * i);
    }
  }
  void tour_flags(bool a, bool b, bool c) {
    set_flag(579, a);
    set_flag(580, b);
    set_flag(581, c);
  }
};

TEST_F(St06FlagTourTest, VisitsPlaces0Then2AndBrightensForBothFlags) {
  tour_flags(true, false, true);
  call(kTour, kEventState);
  EXPECT_EQ(peek8(kEventState + 5), 5u);
  EXPECT_EQ(peek8(kEventState + 6), 0u);
  EXPECT_EQ(args_of("Obj_work_flag_change", 1), std::vector<uint32_t>{5});
  call(kTour, kEventState);
  call(kTour, kEventState);
  EXPECT_EQ(step(), 3u);
  call(0x801075A0, kEventState);
  EXPECT_EQ(peek32(kCastSlots), kWorks);
  expect_svector(kPlayer + 1080, 0, -1, 1000);
  EXPECT_EQ(peek32(0x800BC7F0), 0x80176000u);
  poke32(kEventState + 16, 0);
  call(0x8010752C, kEventState);
  EXPECT_FALSE(flag(579));
  EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{73});
  poke32(kEventState + 16, 1);
  call(0x80107834, kEventState);
  EXPECT_EQ(args_of("MojiTaskExec2", 1), (std::vector<uint32_t>{73, 75})) << "a flag is left";
  poke32(kEventState + 16, 0x55);
  call(0x80107908, kEventState);
  EXPECT_EQ(peek8(kEventState + 6), 2u);
  EXPECT_EQ(peek32(kEventState + 16), 0u) << "the new visit's frames count from 0";
  const auto timers = calls_of("func_8001E6C0");
  ASSERT_FALSE(timers.empty());
  const port_test::call_words& a = timers.back().args;
  EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 3), (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_FALSE(flag(581));
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWorks});
  EXPECT_EQ(peek32(kEventState + 164), 0x801247F4u);
  EXPECT_EQ(bytes(kEventState + 8, 2), (std::vector<uint8_t>{1, 0}));
  expect_svector(kPlayer + 1080, 200, -1, 1002);
  poke32(kEventState + 16, 1);
  call(0x80107834, kEventState);
  EXPECT_EQ(step(), 4u) << "no flag left: the ending";
  call(kTour, kEventState);
  EXPECT_EQ(args_of("func_8001E3F0"), (std::vector<uint32_t>{5, 7}));
  EXPECT_EQ(args_of("Obj_work_flag_change", 1), (std::vector<uint32_t>{5, 10}));
  EXPECT_EQ(step(), 5u);
}

// Message 75's later frames: while window 0 is open nothing happens; once
// it has closed, fade 9, skipping closed and the script moved on.
TEST_F(St06FlagTourTest, Message75FadesOutOnceItIsRead) {
  constexpr uint32_t kSay75 = 0x80107834;
  tour_flags(true, false, false);
  poke32(kEventState + 16, 40);
  poke8(kEventState + 10, 1);
  poke32(0x80098A58, 0x08000000);
  expect_calls({});
  expect_effect(kEventState, {});
  call(kSay75, kEventState);
  EXPECT_EQ(peek8(kEventState + 10), 1u);
  poke32(0x80098A58, 0);
  // Read: the fade-out, the skip withdrawn, the script on.
  expect_calls({{"func_80017C30", {9u}}, {"func_8001F158"}});
  expect_effect(kEventState, {{10, 1, 0}});
  call(kSay75, kEventState);
  EXPECT_EQ(peek8(kEventState + 10), 0u);
}

TEST_F(St06FlagTourTest, SkipInTheFirstVisitClearsEveryFlagAndBrightensForAll) {
  tour_flags(true, true, true);
  call(kTour, kEventState);
  poke8(kEventState + 4, 3);
  poke32(kEventState + 164, kScriptRun);
  poke8(kEventState + 8, 1);
  skip_ = true;
  poke8(kEventState + 10, 0);
  call(kTour, kEventState);
  EXPECT_EQ(step(), 3u) << "ignored while +10 is 0";
  poke8(kEventState + 10, 1);
  poke16(kFade, 1);
  call(kTour, kEventState);
  EXPECT_EQ(step(), 3u) << "ignored during a fade";
  poke16(kFade, 0);
  address_calls.clear();
  call(kTour, kEventState);
  EXPECT_EQ(step(), 4u);
  EXPECT_TRUE(address_calls.empty()) << "nothing more that frame";
  EXPECT_EQ(args_of("func_80017C30").back(), 9u);
  call(kTour, kEventState);
  EXPECT_FALSE(flag(579) || flag(580) || flag(581));
  EXPECT_EQ(args_of("func_8001E3F0"), (std::vector<uint32_t>{5, 6, 7}));
}

TEST_F(St06FlagTourTest, WithNoFlagSetTheTourGoesStraightToItsEnding) {
  tour_flags(false, false, false);
  poke32(kEventState + 164, 0);
  call(kTour, kEventState);
  EXPECT_EQ(peek8(kEventState + 6), 255u);
  call(kTour, kEventState);
  call(kTour, kEventState);
  poke32(kEventState + 164, kScriptRun);
  poke8(kEventState + 8, 1);
  call(kTour, kEventState);
  EXPECT_EQ(step(), 4u);
  EXPECT_TRUE(address_calls.empty()) << "no visit";
  call(kTour, kEventState);
  EXPECT_TRUE(calls_of("func_8001E3F0").empty());
  EXPECT_TRUE(calls_of("func_80031824").empty());
  poke8(kEventState, 1);
  call(kTour, kEventState);
  EXPECT_EQ(peek8(kEventState), 0u);
}

// Line 73 clears the flag of the place being visited, no other.
TEST_F(St06FlagTourTest, Say73ClearsOnlyTheVisitedPlacesFlag) {
  for (uint32_t place : {1u, 2u}) {
    SCOPED_TRACE(place);
    tour_flags(true, true, true);
    set_flag(577, true);
    set_flag(578, true);
    poke8(kEventState + 6, place);
    poke32(kEventState + 16, 0);
    call(0x8010752C, kEventState);
    for (uint32_t n = 577; n <= 581; ++n) EXPECT_EQ(flag(n), n != 579 + place) << n;
  }
}

TEST_F(St06FlagTourTest, Say74MovesOnSixtyFramesAfterItsLine) {
  poke8(kEventState + 6, 1);
  poke32(kCastSlots + 4, kWorks + 0x400);
  for (int32_t t : {1, 60, 61}) {
    poke32(kEventState + 16, uint32_t(t));
    call(0x8010775C, kEventState);
  }
  EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{74});
  EXPECT_EQ(bytes(kWorks + 0x400 + 13, 2), (std::vector<uint8_t>{1, 8}));
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);
}

// The waits between the lines: after a fade-in the skip is allowed again
// and the script moves on; after line 74 it moves on once the window has
// closed and frame 181 is past.
TEST_F(St06FlagTourTest, TheWaitsMoveOnAfterTheFadeAndAfterTheText) {
  poke8(kEventState + 10, 0);
  poke16(kFade, 1);
  call(0x8010772C, kEventState);
  EXPECT_EQ(peek8(kEventState + 10), 0u);
  EXPECT_TRUE(calls_of("func_8001F158").empty());
  poke16(kFade, 0);
  call(0x8010772C, kEventState);
  EXPECT_EQ(peek8(kEventState + 10), 1u);
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);

  const struct {
    uint32_t t;
    bool open, advances;
  } cases[] = {{181, false, false}, {182, true, false}, {182, false, true}, {400, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t << " open " << c.open);
    import_calls.clear();
    poke32(kEventState + 16, c.t);
    poke32(0x80098A58, c.open ? 0x88000000 : 0x80000000);
    call(0x801077EC, kEventState);
    EXPECT_EQ(calls_of("func_8001F158").size(), c.advances ? 1u : 0u);
  }
}

TEST_F(St06FlagTourTest, IndexIsTheFirstSetFlagsPlace) {
  const struct {
    bool a, b, c;
    uint32_t index;
  } cases[] = {{true, true, true, 0}, {false, true, true, 1}, {false, false, true, 2},
               {false, false, false, 0xFFFFFFFF}};
  for (const auto& c : cases) {
    tour_flags(c.a, c.b, c.c);
    EXPECT_EQ(call(0x80107DB0), c.index);
  }
}

}  // namespace small_scenes_test
