// The walk-in, flag-tour and four-cast scenes: their paths to the end, the
// skips, the player routines, the visits by flag and the brightness steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace small_scenes_test {

using st06_fixture::kCastSlots;
using st06_fixture::kEventState;

// Entry addresses of the three scenes. Each is called with the event state as its argument and
// does one frame's work for the step held in that state's byte +4, so a test can start at a later
// step by writing the byte first.
constexpr uint32_t kWalkIn = 0x801068BC;
constexpr uint32_t kFourCast = 0x801081B0;
constexpr uint32_t kTour = 0x80107B94;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kFade = 0x80098A72;
// Two hand-made script records of two words each. The second word is the address of a routine
// called with the event state; a first word of 0xFF marks the end of the script, while the record
// starting with 1 keeps the scene in its step.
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
    // By default the player can be taken at once. A test that wants the scene held in its first
    // step replaces this answer with 0.
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    // The member is read at each call, so a test can turn the skip on after construction or
    // between two frames.
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip_ ? 1u : 0u; });
    // The spawn: the work for cast slot n is the n-th one below, made
    // ready as the spawn leaves it (allocated over the pattern, kept
    // across rooms: run flags 0x21).
    answer_import("func_8001EAE8", [this](const port_test::import_call& c) -> uint32_t {
      // A failed spawn returns 0 and leaves the cast slot alone. Any zero found in the slot
      // afterwards was therefore stored by the scene itself.
      if (!spawns_) return 0;
      // The record's first byte is the cast slot number, which is why tests write that byte of
      // each record before running a set-up. Slot 2, for example, gives the work at kWorks +
      // 0x800.
      const uint32_t slot = peek8(c.args[0]);
      const uint32_t w = kWorks + 0x400 * slot;
      poke32(kCastSlots + 4 * slot, w);
      return w;
    });
    for (uint32_t n = 0; n < 10; ++n) {
      const uint32_t w = kWorks + 0x400 * n;
      // The pattern fills 960 bytes of each work's 0x400 (1024), so neighbouring works don't
      // overlap. It must come before as_allocated and the run flags, or it would overwrite them.
      fill_pattern(w, 960);
      as_allocated(w, true);
      poke8(w + 6, 0x21);
    }
    put_words(kScriptRun, {0x00000001, 0x801E0100});
    put_words(kScriptEnd, {0x000000FF, 0x801E0200});
    // No fade is running and no message window is open at the start. A nonzero fade halfword makes
    // the tour refuse a skip, and bit 27 of the word below holds back the routines that wait for a
    // line to be read.
    poke16(kFade, 0);
    poke32(0x80098A58, 0);
  }
  uint32_t step() { return peek8(kEventState + 4); }
  // The walk-in's runner on the player: its routine of the table (entry 0
  // after the set-up), then the scripted place and the place rounded to
  // halfwords.
  static std::vector<port_test::expected_call> walk_in_runner() {
    // Order matters here: the player's routine runs first, so the two conversions that follow work
    // on the place it has just written. The words at +1064 yield the halfwords at +1080, and those
    // at +28 the ones at +20.
    return {{0x801E0300u, {kPlayer}},
            {"func_80030150", {kPlayer + 1064, kPlayer + 1080}},
            {"func_80030150", {kPlayer + 28, kPlayer + 20}}};
  }

  bool skip_ = false;
  bool spawns_ = true;
};

// ---- walk-in ----------------------------------------------------------------

TEST_F(St06SmallScenesTest, WalkInRunsItsScriptAndEndsWithTheBrightnessStep) {
  // The two records are given different slots, so the spawned works are told apart by address:
  // slot 0 is kWorks and slot 1 is kWorks + 0x400.
  poke8(0x80124434, 0);
  poke8(0x80124448, 1);
  poke8(kEventState + 4, 0);
  // Step 0: the player taken, the set-up (the pair spawned into cast slots
  // 0 and 1 by the stand-in), the camera path.
  expect_calls({{"func_80042238", {kPlayer}},
                {"func_8001E6C0", {0, 0, 0}},
                {"func_8001EAE8", {0x80124434}},
                {"func_8001EAE8", {0x80124448}},
                {"func_8001EC0C"}});
  expect_effect(kEventState, {{4, 1, 1}, {36, 4, kWorks}, {40, 4, kWorks + 0x400},
                              {164, 4, 0x801245B0}});
  path_is(0x80124484);
  expect_player({{8, 1, 3}, {9, 1, 1}, {12, 4, 0}});
  // The spawn leaves run flags 0x21; the set-up takes bit 0x20 away and keeps bit 0x01, giving
  // 0x01 in both works.
  expect_effect(kWorks, {{6, 1, 0x01}});
  expect_effect(kWorks + 0x400, {{6, 1, 0x01}});
  call(kWalkIn, kEventState);
  EXPECT_EQ(peek32(kEventState + 164), 0x801245B0u);
  EXPECT_EQ(peek8(kWorks + 6), 0x01u) << "not kept across rooms";
  EXPECT_EQ(peek8(kWorks + 0x400 + 6), 0x01u);
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer + 9), 1u);
  EXPECT_EQ(peek32(kPlayer + 12), 0u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x80124484u);
  // Steps 1 and 2 only pass the time: each uses up one frame, makes no calls and moves the step
  // byte on by one, so the script first runs in step 3.
  for (const uint32_t next : {2u, 3u}) {
    expect_calls({});
    expect_effect(kEventState, {{4, 1, next}});
    call(kWalkIn, kEventState);
  }
  EXPECT_EQ(step(), 3u);
  // From here the test's own record replaces the scene's script, and the first entry of the
  // player's routine table is pointed at a marker address. The calls can then be checked without
  // running the real routines.
  poke32(kEventState + 164, kScriptRun);
  poke8(kEventState + 8, 1);
  poke32(0x801245AC, 0x801E0300);
  // One frame of step 3 in order: the skip is asked about, the script record's routine runs, then
  // the player's runner, the camera and the timers. The player's routine thus sees what the script
  // did in the same frame.
  std::vector<port_test::expected_call> made = {{"func_8001DE84"}, {0x801E0100u, {kEventState}}};
  for (const auto& c : walk_in_runner()) made.push_back(c);
  made.push_back({"func_8001EC0C"});
  made.push_back({"func_8001F070"});
  expect_calls(made);
  expect_effect(kEventState, {});
  call(kWalkIn, kEventState);
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x801E0100, 0x801E0300}));
  EXPECT_EQ(step(), 3u);
  poke32(kEventState + 164, kScriptEnd);
  poke8(kEventState + 8, 255);
  // The end seen: the step call does nothing at cut 255, the frame's work
  // still runs, then the end.
  made = {{"func_8001DE84"}};
  for (const auto& c : walk_in_runner()) made.push_back(c);
  made.push_back({"func_8001EC0C"});
  made.push_back({"func_8001F070"});
  expect_calls(made);
  expect_effect(kEventState, {{4, 1, 11}});
  call(kWalkIn, kEventState);
  EXPECT_EQ(step(), 11u);
  // These three values are the opposite of what the ending should leave or must not touch: the
  // room byte goes from 0 to 1, the event state's byte +0 from 1 to 0, and flag 1323 has to stay
  // clear because the scene wasn't skipped.
  poke8(0x800989FD, 0);
  poke8(kEventState, 1);
  set_flag(1323, false);
  expect_calls({{"func_80042314", {kPlayer}},
                {"func_8003A264"},
                {"func_8001E3F0", {22}},
                {"func_8001D974"}});
  expect_effect(kEventState, {{0, 1, 0}});
  camera_mode_is(1);
  expect_effect(0x800989FC, 4, {{1, 1, 1}});  // the room routine's byte +5
  call(kWalkIn, kEventState);
  EXPECT_EQ(peek8(0x800A395C), 1u);
  EXPECT_EQ(peek8(kEventState), 0u);
  EXPECT_EQ(args_of("func_8001E3F0"), std::vector<uint32_t>{22});
  EXPECT_EQ(peek8(0x800989FD), 1u);
  EXPECT_FALSE(flag(1323));
}

// Skip and script end fall on the same frame, and the skip wins: the step becomes 10 instead of
// 11. Step 10 is the one that sets flag 1323, so the flag is set even though the script had
// already finished.
TEST_F(St06SmallScenesTest, WalkInSkipOnTheEndFrameSetsFlag1323) {
  poke8(kEventState + 4, 3);
  poke32(kEventState + 164, kScriptEnd);
  poke8(kEventState + 8, 255);
  poke32(0x801245AC, 0x801E0300);
  poke32(kPlayer + 12, 0);
  skip_ = true;
  std::vector<port_test::expected_call> made = {{"func_8001DE84"}};
  for (const auto& c : walk_in_runner()) made.push_back(c);
  made.push_back({"func_8001EC0C"});
  made.push_back({"func_8001F070"});
  // The skip doesn't cut the frame short. The player's runner, the camera and the timers still run
  // before the step changes.
  expect_calls(made);
  expect_effect(kEventState, {{4, 1, 10}});
  call(kWalkIn, kEventState);
  EXPECT_EQ(step(), 10u);
  // Both are cleared beforehand so that the writes of step 10 show.
  set_flag(1323, false);
  poke8(0x800A395C, 0);
  expect_calls({{"func_80053AA4", {0}},
                {"func_8001D494", {0, 1, 0}},
                {"func_80039820"},
                {"Sce_flag_on", {1323}}});
  // The skip step leads on to step 11, the same ending that an unskipped scene reaches directly.
  expect_effect(kEventState, {{4, 1, 11}});
  camera_mode_is(1);
  call(kWalkIn, kEventState);
  EXPECT_EQ(peek8(0x800A395C), 1u);
  EXPECT_TRUE(flag(1323));
  EXPECT_EQ(args_of("func_80053AA4"), std::vector<uint32_t>{0});
  EXPECT_EQ(step(), 11u);
}

// Follows the player's walk-in routine through its own steps in player byte +13. Byte +14 counts
// the frames walked, and the event state's sub-cut byte +9 releases the two waits: 1 starts the
// walk and 5 allows the last turn.
TEST_F(St06SmallScenesTest, WalkInPlayerWalks60FramesFromSubCut1) {
  fill(kPlayer + 12, 4, 0);  // the scene's set-up clears the player's word +12
  poke32(kPlayer + 1072, 0);
  poke8(kEventState + 9, 0);
  // Each use states the player fields one frame may change and then runs that frame. An empty list
  // means a waiting frame that changes nothing.
  auto steps = [this](std::vector<field_value> fields) {
    expect_player(std::move(fields));
    call(0x80106618, kPlayer);
  };
  steps({{1096, 1, 48}, {13, 1, 1}});
  steps({});
  EXPECT_EQ(peek8(kPlayer + 13), 1u) << "waits for sub-cut 1";
  poke8(kEventState + 9, 1);
  steps({{13, 1, 2}});
  steps({{14, 1, 0}, {1096, 1, 12}, {13, 1, 3}});
  EXPECT_EQ(peek8(kPlayer + 1096), 12u);
  // The limit of 100 only stops the loop if the routine never leaves step 3; the exact count is
  // checked after it.
  int frames = 0;
  while (peek8(kPlayer + 13) == 3 && frames < 100) {
    ++frames;
    // Each frame adds 0x50000, which is 5 units with 16 fraction bits, to the z word +1072. After
    // 60 frames that makes 300 units, and the step moves to 4 on that sixtieth frame, not on the
    // one after.
    steps({{14, 1, uint32_t(frames)}, {1072, 4, uint32_t(frames) * 0x50000},
           {13, 1, frames == 60 ? 4u : 3u}});
  }
  EXPECT_EQ(frames, 60);
  EXPECT_EQ(peek_s32(kPlayer + 1072), 300 * 65536);
  // Step 4 adds 0x64 to the x word, 100/65536 of a unit, so 0x00050000 becomes 0x00050064 while
  // the whole part stays 5. It also sets the angle to 1792, which with 4096 to a full turn is
  // 157.5 degrees.
  poke32(kPlayer + 1064, 0x00050000);
  steps({{1096, 1, 48}, {1090, 2, 1792}, {1064, 4, 0x00050064}, {13, 1, 5}});
  EXPECT_EQ(peek16(kPlayer + 1090), 1792u);
  EXPECT_EQ(peek32(kPlayer + 1064), 0x00050064u) << "a fraction of a unit to +x";
  steps({});
  EXPECT_EQ(peek16(kPlayer + 1090), 1792u);
  // Only sub-cut 5 lets the turn finish: the angle goes from 1792 to 2048, half a turn.
  poke8(kEventState + 9, 5);
  steps({{1090, 2, 2048}, {13, 1, 6}});
  EXPECT_EQ(peek16(kPlayer + 1090), 2048u);

  // With the event state's frame count at 0, this script routine puts the player in a fixed place
  // whatever the walk left behind: x and y 0, z 0xFE3E0000, which is -450 units, and the angle
  // 2048. The values written first differ from these so that every store shows.
  poke32(kEventState + 16, 0);
  put_words(kPlayer + 1064, {0x00050064, 0x00070000});
  poke16(kPlayer + 1090, 1792);
  expect_player({{1064, 4, 0}, {1068, 4, 0}, {1072, 4, 0xFE3E0000}, {1090, 2, 2048}});
  call(0x80106780, kEventState);
  EXPECT_EQ(words(kPlayer + 1064, 3), (std::vector<uint32_t>{0, 0, 0xFE3E0000u}));
  EXPECT_EQ(peek16(kPlayer + 1090), 2048u);
}

// Runs both set-ups with a spawn that returns 0. The scenes must carry on as usual, store the zero
// in the cast slot, and later leave out the release of any slot that is empty.
TEST_F(St06SmallScenesTest, FailedSpawnsLeaveEmptySlotsThatAreNotWrittenThrough) {
  spawns_ = false;
  poke8(0x80124434, 0);
  poke8(0x80124448, 1);
  poke8(0x801248E4, 2);
  poke32(kCastSlots, 0xDEAD);
  poke32(kCastSlots + 4, 0xBEEF);
  poke32(kCastSlots + 8, 0xCAFE);
  fill(0x80000000, 16, 0x11);
  poke8(kEventState + 4, 0);
  expect_calls({{"func_80042238", {kPlayer}},
                {"func_8001E6C0", {0, 0, 0}},
                {"func_8001EAE8", {0x80124434}},
                {"func_8001EAE8", {0x80124448}},
                {"func_8001EC0C"}});
  expect_effect(kEventState, {{4, 1, 1}, {36, 4, 0}, {40, 4, 0}, {164, 4, 0x801245B0}});
  path_is(0x80124484);
  expect_player({{8, 1, 3}, {9, 1, 1}, {12, 4, 0}});
  call(kWalkIn, kEventState);
  EXPECT_EQ(words(kCastSlots, 2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(peek8(0x80000006), 0x11u);
  poke8(kEventState + 4, 0);
  // The four-cast's set-up: its first member's slot (2) emptied, slots 3
  // and 0 (the other records' bytes) emptied too.
  poke8(0x801248F8, 3);
  poke8(0x8012490C, 0);
  poke8(0x80124920, 1);
  expect_calls({{"func_80042238", {kPlayer}},
                {"func_8001E6C0", {0, 0, 0}},
                {"func_8001EAE8", {0x801248E4}},
                {"func_8001EAE8", {0x801248F8}},
                {"func_8001EAE8", {0x8012490C}},
                {"func_8001EAE8", {0x80124920}},
                {"func_8001EC0C"}});
  // Only slots 2 and 3, the words +44 and +48, are listed as changing. Slots 0 and 1 (+36 and +40)
  // were already emptied by the walk-in's set-up above, so storing 0 there again changes nothing.
  expect_effect(kEventState, {{4, 1, 1}, {44, 4, 0}, {48, 4, 0}, {164, 4, 0x80124934}});
  path_is(0x80124824);
  expect_player({{8, 1, 3}, {9, 1, 0}, {12, 4, 0}});
  call(kFourCast, kEventState);
  EXPECT_EQ(peek32(kCastSlots + 8), 0u);
  poke8(kEventState + 4, 11);
  expect_calls({{"func_80042314", {kPlayer}}, {"func_80039820"}});
  expect_effect(kEventState, {{0, 1, 0}});
  camera_mode_is(1);
  expect_effect(0x800989FC, 4, {{0, 1, 0}});  // the room routine starts again
  call(kFourCast, kEventState);
  EXPECT_TRUE(calls_of("func_80031824").empty()) << "empty slots are not released";
}

// ---- four-cast --------------------------------------------------------------

TEST_F(St06SmallScenesTest, FourCastLineMissedWhenTheScriptEndsFirst) {
  // The real player routine goes into the table this time, because the test has to show how far it
  // gets before the script ends.
  poke32(0x80124954, 0x80107F24);
  for (uint32_t i = 0; i < 4; ++i) poke8(0x801248E4 + 20 * i, i);
  fill(kPlayer + 12, 4, 0);  // the scene's set-up clears the player's word +12
  // Until the player can be held the scene waits in its first step.
  answer_import("func_80042238", [](const port_test::import_call&) { return 0u; });
  poke8(kEventState + 4, 0);
  // Asking for the player is the only thing done in a frame where the answer is 0. Nothing is
  // spawned, and the step stays 0 so that the next frame asks again.
  expect_calls({{"func_80042238", {kPlayer}}});
  expect_effect(kEventState, {});
  call(kFourCast, kEventState);
  EXPECT_EQ(step(), 0u);
  EXPECT_TRUE(calls_of("func_8001EAE8").empty());
  EXPECT_EQ(args_of("func_80042238"), std::vector<uint32_t>{kPlayer});
  answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
  expect_calls({{"func_80042238", {kPlayer}},
                {"func_8001E6C0", {0, 0, 0}},
                {"func_8001EAE8", {0x801248E4}},
                {"func_8001EAE8", {0x801248F8}},
                {"func_8001EAE8", {0x8012490C}},
                {"func_8001EAE8", {0x80124920}},
                {"func_8001EC0C"}});
  expect_effect(kEventState, {{4, 1, 1}, {36, 4, kWorks}, {40, 4, kWorks + 0x400},
                              {44, 4, kWorks + 0x800}, {48, 4, kWorks + 0xC00},
                              {164, 4, 0x80124934}});
  path_is(0x80124824);
  expect_player({{8, 1, 3}, {9, 1, 0}, {12, 4, 0}});
  call(kFourCast, kEventState);
  EXPECT_EQ(calls_of("func_8001EAE8").size(), 4u);
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x80124824u);
  // The cut is 1 here, not 255, so the record's routine is still called. The scene ends in the
  // same frame all the same, which shows that the end is told by the record's first word and not
  // by the cut.
  poke32(kEventState + 164, kScriptEnd);
  poke8(kEventState + 8, 1);
  poke8(kEventState + 9, 0);
  // The end seen before sub-cut 1: the record's routine, the player's
  // first step (its place) through the runner, camera and timers, the end.
  expect_calls({{"func_8001DE84"},
                {0x801E0200u, {kEventState}},
                {0x80107F24u, {kPlayer}},
                {"func_80030150", {kPlayer + 1064, kPlayer + 1080}},
                {"func_80030150", {kPlayer + 28, kPlayer + 20}},
                {"func_8001EC0C"},
                {"func_8001F070"}});
  expect_effect(kEventState, {{4, 1, 11}});
  expect_player(joined({{{1096, 1, 48}, {388, 4, 0}, {13, 1, 1}}, player_at(518, -769, 2319),
                        player_angles(0, 0, 0)}));
  call(kFourCast, kEventState);
  EXPECT_EQ(step(), 11u);
  expect_svector(kPlayer + 1080, 518, -769, 2319);
  // Values other than 0, so that the clearing of both bytes by the ending can be seen.
  poke8(kEventState, 1);
  poke8(0x800989FC, 255);
  // The ending releases slots 2 and 3 only. Slots 0 and 1 are released by the skip step, so a
  // scene that ran to its end leaves those two works alive.
  expect_calls({{"func_80031824", {kWorks + 0x800}},
                {"func_80031824", {kWorks + 0xC00}},
                {"func_80042314", {kPlayer}},
                {"func_80039820"}});
  expect_effect(kEventState, {{0, 1, 0}});
  camera_mode_is(1);
  expect_effect(0x800989FC, 4, {{0, 1, 0}});
  call(kFourCast, kEventState);
  // The player's routine had run a single frame, and the message comes in its third step, so the
  // line is never opened.
  EXPECT_TRUE(calls_of("MojiTaskExec2").empty()) << "no line";
  EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{kWorks + 0x800, kWorks + 0xC00}));
  EXPECT_EQ(peek8(kEventState), 0u);
  EXPECT_EQ(peek8(0x800989FC), 0u) << "the room routine starts again";
}

// Calls the player's routine directly, one frame per call, with sub-cut 1 already reached. Its
// step byte +13 goes 1, 2, 3 over the first three frames, then waits for the window before
// counting down in +14.
TEST_F(St06SmallScenesTest, FourCastPlayerLineMovesTheScriptOnTenFramesAfterTheWindow) {
  fill(kPlayer + 12, 4, 0);  // the scene's set-up clears the player's word +12
  poke8(kEventState + 9, 1);
  expect_calls({});
  expect_player(joined({{{1096, 1, 48}, {388, 4, 0}, {13, 1, 1}}, player_at(518, -769, 2319),
                        player_angles(0, 0, 0)}));
  call(0x80107F24, kPlayer);
  expect_calls({});
  expect_player({{13, 1, 2}});
  call(0x80107F24, kPlayer);
  expect_calls({{"MojiTaskExec2", {0, 19}}});
  expect_player({{1096, 1, 50}, {13, 1, 3}});
  call(0x80107F24, kPlayer);
  EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{19});
  EXPECT_EQ(peek8(kPlayer + 1096), 50u);
  // Bit 27 set means the window is still open: the routine stays in step 3 and changes nothing.
  poke32(0x80098A58, 0x88000000);
  expect_calls({});
  expect_player({});
  call(0x80107F24, kPlayer);
  EXPECT_TRUE(calls_of("func_8001D648").empty());
  poke32(0x80098A58, 0);
  expect_calls({{"func_8001D648", {0x70003}}});
  expect_player({{14, 1, 10}, {13, 1, 4}});
  call(0x80107F24, kPlayer);
  EXPECT_EQ(args_of("func_8001D648"), std::vector<uint32_t>{0x70003});
  // The counter was set to 10 in the frame that saw the window closed. These nine frames take it
  // from 9 down to 1; the tenth, below, reaches 0 and moves the script on.
  for (uint32_t i = 0; i < 9; ++i) {
    expect_calls({});
    expect_player({{14, 1, 9 - i}});
    call(0x80107F24, kPlayer);
  }
  EXPECT_TRUE(calls_of("func_8001F158").empty());
  expect_calls({{"func_8001F158"}});
  expect_player({{14, 1, 0}, {13, 1, 5}});
  call(0x80107F24, kPlayer);
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);
}

TEST_F(St06SmallScenesTest, FourCastSkipClosesTheWindowAndReleasesAllFour) {
  // The set-up is left out here, so the slots are filled by hand with the works the spawn would
  // have put there.
  for (uint32_t i = 0; i < 4; ++i) poke32(kCastSlots + 4 * i, kWorks + 0x400 * i);
  poke8(kEventState + 4, 1);
  poke32(kEventState + 164, kScriptRun);
  poke8(kEventState + 8, 1);
  poke32(0x80124954, 0x801E0300);
  poke32(kPlayer + 12, 0);
  skip_ = true;
  expect_calls({{"func_8001DE84"},
                {0x801E0100u, {kEventState}},
                {0x801E0300u, {kPlayer}},
                {"func_80030150", {kPlayer + 1064, kPlayer + 1080}},
                {"func_80030150", {kPlayer + 28, kPlayer + 20}},
                {"func_8001EC0C"},
                {"func_8001F070"}});
  // As in the walk-in, the skip takes effect after the whole frame has run: the script, the
  // player, the camera and the timers come first, then the step becomes 10.
  expect_effect(kEventState, {{4, 1, 10}});
  call(kFourCast, kEventState);
  EXPECT_EQ(step(), 10u);
  // The skip step releases only slots 0 and 1. The ending that follows releases 2 and 3, so over
  // the two frames each work is released exactly once.
  expect_calls({{"func_80053AA4", {0}},
                {"func_8001D494", {0, 1, 0}},
                {"func_8003697C"},
                {"func_80031824", {kWorks}},
                {"func_80031824", {kWorks + 0x400}}});
  expect_effect(kEventState, {{4, 1, 11}});
  call(kFourCast, kEventState);
  expect_calls({{"func_80031824", {kWorks + 0x800}},
                {"func_80031824", {kWorks + 0xC00}},
                {"func_80042314", {kPlayer}},
                {"func_80039820"}});
  expect_effect(kEventState, {{0, 1, 0}});
  camera_mode_is(1);
  expect_effect(0x800989FC, 4, {{0, 1, 0}});
  call(kFourCast, kEventState);
  EXPECT_EQ(args_of("func_80053AA4"), std::vector<uint32_t>{0});
  EXPECT_EQ(args_of("func_80031824"),
            (std::vector<uint32_t>{kWorks, kWorks + 0x400, kWorks + 0x800, kWorks + 0xC00}));

  // The cast's own dispatcher: byte +8 of the work picks a word from the table at 0x80124958, so 2
  // picks the entry at +8. The word +860 starts nonzero because the dispatcher also clears it
  // every time it is run here.
  poke8(kWorks + 8, 2);
  poke32(kWorks + 860, 0x1234);
  poke32(0x80124958 + 8, 0x801E0500);
  address_calls.clear();
  expect_calls({{0x801E0500u, {kWorks}}});
  expect_effect(kWorks, {{860, 4, 0}});
  call(0x80108348, kWorks);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0500});
  EXPECT_EQ(peek32(kWorks + 860), 0u);
}

// ---- the flag tour ------------------------------------------------------------

class St06FlagTourTest : public St06SmallScenesTest {
 protected:
  // Sets up three places with data that can be told apart. Place i has a cast record for slot i, a
  // position of (100 * i, -1, 1000 + i) with angle 2048, and its own camera path, so place 2 gives
  // (200, -1, 1002) and path 0x80176200.
  St06FlagTourTest() {
    put_words(0x8012462C, {0x00060005, 0x00000007});  // steps 5, 6, 7
    for (uint32_t i = 0; i < 3; ++i) {
      poke8(0x80124634 + 20 * i, i);
      put_words(0x801245FC + 16 * i, {100 * i, uint32_t(-1), 1000 + i, 2048});
      poke32(0x801247D8 + 4 * i, 0x80176000 + 0x100 * i);
    }
  }
  // Flag 579 + n belongs to place n; a set flag means that place is still to be visited.
  void tour_flags(bool a, bool b, bool c) {
    set_flag(579, a);
    set_flag(580, b);
    set_flag(581, c);
  }
  // The set-up frame (step 0) with e+5 clear: the room's objects stopped,
  // the place index from the flags tested up to the first set one, the
  // bits of all three; script, switches and word cleared.
  void set_up(std::vector<uint32_t> index_tests, uint32_t index, uint32_t bits) {
    poke8(kEventState + 4, 0);
    poke8(kEventState + 5, 0);
    // The flags are read twice: once up to the first set one for the place index, then all three
    // for the bits. With 579 and 581 set, the index is 0 after one test and the bits are 1 + 4 =
    // 5.
    std::vector<port_test::expected_call> made = {{"Obj_work_flag_change", {86, 5}}};
    for (const uint32_t n : index_tests) made.push_back({"Sce_flag_test", {n}});
    for (const uint32_t n : {579u, 580u, 581u}) made.push_back({"Sce_flag_test", {n}});
    expect_calls(made);
    expect_effect(kEventState, {{4, 1, 1}, {5, 1, bits}, {6, 1, index}, {7, 1, 0}, {10, 1, 0},
                                {11, 1, 0}, {12, 4, 0}, {164, 4, 0x801247E4}});
    call(kTour, kEventState);
  }
  // The flags the lines and the next visit test, in order.
  static std::vector<port_test::expected_call> flag_tests() {
    return {{"Sce_flag_test", {579}}, {"Sce_flag_test", {580}}, {"Sce_flag_test", {581}}};
  }
};

TEST_F(St06FlagTourTest, VisitsPlaces0Then2AndBrightensForBothFlags) {
  tour_flags(true, false, true);
  set_up({579}, 0, 5);
  EXPECT_EQ(peek8(kEventState + 5), 5u);
  EXPECT_EQ(peek8(kEventState + 6), 0u);
  EXPECT_EQ(args_of("Obj_work_flag_change", 1), std::vector<uint32_t>{5});
  // The player taken where it stands, the fade-in; then its end awaited.
  expect_calls({{"func_80042238", {kPlayer}}, {"func_80017C30", {1}}});
  expect_effect(kEventState, {{4, 1, 2}});
  expect_player({{8, 1, 3}, {9, 1, 0}, {1096, 1, 48}});  // taken where it stands
  call(kTour, kEventState);
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer + 9), 0u);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  expect_calls({});
  expect_effect(kEventState, {{4, 1, 3}});
  call(kTour, kEventState);
  EXPECT_EQ(step(), 3u);
  // The first place: its member into slot 0, the player at its record, the
  // camera on, the path, the fade-in, the script on.
  expect_calls({{"func_8001EAE8", {0x80124634}},
                {"func_8001E6C0", {0, 0, 0}},
                {"func_80017C30", {1}},
                {"func_8001F158"}});
  expect_effect(kEventState, {{7, 1, 1}, {36, 4, kWorks}});
  expect_player(joined({player_at(0, -1, 1000), {{1090, 2, 2048}}}));
  path_is(0x80176000);
  call(0x801075A0, kEventState);
  EXPECT_EQ(peek32(kCastSlots), kWorks);
  expect_svector(kPlayer + 1080, 0, -1, 1000);
  EXPECT_EQ(peek32(0x800BC7F0), 0x80176000u);
  poke32(kEventState + 16, 0);
  expect_calls({{"Sce_flag_off", {579}},
                {"MojiTaskExec2", {0, 73}},
                {"func_80017C30", {9}},
                {"func_8001F158"}});
  expect_effect(kEventState, {{10, 1, 0}});
  call(0x8010752C, kEventState);
  EXPECT_FALSE(flag(579));
  EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{73});
  poke32(kEventState + 16, 1);
  std::vector<port_test::expected_call> made = flag_tests();
  made.push_back({"MojiTaskExec2", {0, 75}});
  expect_calls(made);
  expect_effect(kEventState, {});
  expect_effect(kWorks, {{13, 1, 1}, {14, 1, 8}});  // the member talks
  call(0x80107834, kEventState);
  EXPECT_EQ(args_of("MojiTaskExec2", 1), (std::vector<uint32_t>{73, 75})) << "a flag is left";
  EXPECT_EQ(bytes(kWorks + 13, 2), (std::vector<uint8_t>{1, 8})) << "the member talks";
  // A frame count other than 0, so that its reset for the next visit shows.
  poke32(kEventState + 16, 0x55);
  // The next place (2): the member released, its new one into slot 2,
  // the player placed, the timers and cut reset, the path, the fade-in,
  // the script of the further visits from its first cut, the flag off.
  made = {{"func_80031824", {kWorks}}};
  for (const auto& c : flag_tests()) made.push_back(c);
  for (const auto& c : std::vector<port_test::expected_call>{{"func_8001EAE8", {0x8012465C}},
                                                             {"func_8001F1DC"},
                                                             {"func_8001E6C0", {0, 0, 0}},
                                                             {"func_80017C30", {1}},
                                                             {"Sce_flag_off", {581}}})
    made.push_back(c);
  expect_calls(made);
  expect_effect(kEventState, {{6, 1, 2}, {44, 4, kWorks + 0x800}, {16, 4, 0}, {4, 1, 3},
                              {164, 4, 0x801247F4}, {8, 1, 1}, {9, 1, 0}});
  expect_player(joined({player_at(200, -1, 1002), {{1090, 2, 2048}}}));
  path_is(0x80176200);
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
  // The same routine on the same frame number as before, but the last flag has been cleared by
  // now. No line is shown; the fade starts, the skip is withdrawn and the step goes to 4.
  poke32(kEventState + 16, 1);
  made = flag_tests();
  made.push_back({"func_80017C30", {9}});
  expect_calls(made);
  expect_effect(kEventState, {{4, 1, 4}, {10, 1, 0}});
  call(0x80107834, kEventState);
  EXPECT_EQ(step(), 4u) << "no flag left: the ending";
  // All three flags are clear by this point, yet steps 5 and 7 are still brightened: the ending
  // goes by the bits saved in byte +5 at the set-up (5, places 0 and 2), not by the flags. The
  // member released is the one in the current place's slot, 2.
  expect_calls({{"Sce_flag_off", {579}},
                {"Sce_flag_off", {580}},
                {"Sce_flag_off", {581}},
                {"func_80017C30", {1}},
                {"func_80039820"},
                {"func_80031824", {kWorks + 0x800}},
                {"Obj_work_flag_change", {86, 10}},
                {"func_8001E3F0", {5}},
                {"func_8001E3F0", {7}},
                {"func_80039820"}});
  expect_effect(kEventState, {{4, 1, 5}});
  camera_mode_is(1);
  call(kTour, kEventState);
  EXPECT_EQ(peek8(0x800A395C), 1u);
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

// A skip is taken only when byte +10 is nonzero and no fade is running. Each condition is broken
// in turn before the skip is let through.
TEST_F(St06FlagTourTest, SkipInTheFirstVisitClearsEveryFlagAndBrightensForAll) {
  tour_flags(true, true, true);
  set_up({579}, 0, 7);
  poke8(kEventState + 4, 3);
  poke32(kEventState + 164, kScriptRun);
  poke8(kEventState + 8, 1);
  skip_ = true;
  poke8(kEventState + 10, 0);
  // Refused skips: the script's frame (no camera path before a place).
  const std::vector<port_test::expected_call> frame = {
      {"func_8001DE84"}, {0x801E0100u, {kEventState}}, {"func_8001F070"}};
  expect_calls(frame);
  expect_effect(kEventState, {});
  call(kTour, kEventState);
  EXPECT_EQ(step(), 3u) << "ignored while +10 is 0";
  poke8(kEventState + 10, 1);
  poke16(kFade, 1);
  expect_calls(frame);
  expect_effect(kEventState, {});
  call(kTour, kEventState);
  EXPECT_EQ(step(), 3u) << "ignored during a fade";
  poke16(kFade, 0);
  address_calls.clear();
  // Unlike the other two scenes, the tour drops the rest of the frame when it accepts a skip:
  // neither the script's routine nor the timers run after it.
  expect_calls({{"func_8001DE84"}, {"func_80053AA4", {0}}, {"func_80017C30", {9}}});
  expect_effect(kEventState, {{4, 1, 4}});
  call(kTour, kEventState);
  EXPECT_EQ(step(), 4u);
  EXPECT_TRUE(address_calls.empty()) << "nothing more that frame";
  EXPECT_EQ(args_of("func_80017C30").back(), 9u);
  // No member was spawned: slot 0 is empty and nothing is released.
  poke32(kCastSlots, 0);
  // Every flag is cleared, visited or not, and all three steps are brightened because the bits
  // saved at the set-up were 7.
  expect_calls({{"Sce_flag_off", {579}},
                {"Sce_flag_off", {580}},
                {"Sce_flag_off", {581}},
                {"func_80017C30", {1}},
                {"func_80039820"},
                {"Obj_work_flag_change", {86, 10}},
                {"func_8001E3F0", {5}},
                {"func_8001E3F0", {6}},
                {"func_8001E3F0", {7}},
                {"func_80039820"}});
  expect_effect(kEventState, {{4, 1, 5}});
  camera_mode_is(1);
  call(kTour, kEventState);
  EXPECT_FALSE(flag(579) || flag(580) || flag(581));
  EXPECT_EQ(args_of("func_8001E3F0"), (std::vector<uint32_t>{5, 6, 7}));
}

TEST_F(St06FlagTourTest, WithNoFlagSetTheTourGoesStraightToItsEnding) {
  tour_flags(false, false, false);
  // Cleared first so that the set-up's store of its script address shows.
  poke32(kEventState + 164, 0);
  // With no flag set all three are tested, and the index -1 is kept as the byte 255.
  set_up({579, 580, 581}, 255, 0);
  EXPECT_EQ(peek8(kEventState + 6), 255u);
  expect_calls({{"func_80042238", {kPlayer}}, {"func_80017C30", {1}}});
  expect_effect(kEventState, {{4, 1, 2}});
  expect_player({{8, 1, 3}, {9, 1, 0}, {1096, 1, 48}});  // taken where it stands
  call(kTour, kEventState);
  expect_calls({});
  expect_effect(kEventState, {{4, 1, 3}});
  call(kTour, kEventState);
  // A script that could run is in place, but index 255 sends step 3 straight to the ending without
  // asking for a skip or calling the script's routine.
  poke32(kEventState + 164, kScriptRun);
  poke8(kEventState + 8, 1);
  expect_calls({});
  expect_effect(kEventState, {{4, 1, 4}});
  call(kTour, kEventState);
  EXPECT_EQ(step(), 4u);
  EXPECT_TRUE(address_calls.empty()) << "no visit";
  poke32(kCastSlots, 0);
  // The flags are turned off even though none was set. With bits 0 there is no brightness step,
  // and with slot 0 empty there is no release.
  expect_calls({{"Sce_flag_off", {579}},
                {"Sce_flag_off", {580}},
                {"Sce_flag_off", {581}},
                {"func_80017C30", {1}},
                {"func_80039820"},
                {"Obj_work_flag_change", {86, 10}},
                {"func_80039820"}});
  expect_effect(kEventState, {{4, 1, 5}});
  camera_mode_is(1);
  call(kTour, kEventState);
  EXPECT_TRUE(calls_of("func_8001E3F0").empty());
  EXPECT_TRUE(calls_of("func_80031824").empty());
  poke8(kEventState, 1);
  expect_calls({{"func_80042314", {kPlayer}}});
  expect_effect(kEventState, {{0, 1, 0}});
  call(kTour, kEventState);
  EXPECT_EQ(peek8(kEventState), 0u);
}

// Line 73 clears the flag of the place being visited, no other.
TEST_F(St06FlagTourTest, Say73ClearsOnlyTheVisitedPlacesFlag) {
  for (uint32_t place : {1u, 2u}) {
    SCOPED_TRACE(place);
    tour_flags(true, true, true);
    // The two flags just below the tour's own are set as well, so a wrong base or place offset
    // would be caught. Place 1 must clear 580 and leave 577, 578, 579 and 581 set.
    set_flag(577, true);
    set_flag(578, true);
    poke8(kEventState + 6, place);
    poke32(kEventState + 16, 0);
    expect_calls({{"Sce_flag_off", {579 + place}},
                  {"MojiTaskExec2", {0, 73}},
                  {"func_80017C30", {9}},
                  {"func_8001F158"}});
    expect_effect(kEventState, {{10, 1, 0}});
    call(0x8010752C, kEventState);
    for (uint32_t n = 577; n <= 581; ++n) EXPECT_EQ(flag(n), n != 579 + place) << n;
  }
}

TEST_F(St06FlagTourTest, Say74MovesOnSixtyFramesAfterItsLine) {
  poke8(kEventState + 6, 1);
  poke32(kCastSlots + 4, kWorks + 0x400);
  // Frame 1 shows the line and makes the member talk, frame 60 still does nothing, and frame 61
  // moves the script on.
  for (int32_t t : {1, 60, 61}) {
    poke32(kEventState + 16, uint32_t(t));
    if (t == 1) {
      expect_calls({{"MojiTaskExec2", {0, 74}}});
      expect_effect(kWorks + 0x400, {{13, 1, 1}, {14, 1, 8}});  // the member talks
    } else {
      expect_calls(t == 61 ? std::vector<port_test::expected_call>{{"func_8001F158"}}
                           : std::vector<port_test::expected_call>{});
    }
    expect_effect(kEventState, {});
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
  expect_calls({});
  expect_effect(kEventState, {});
  call(0x8010772C, kEventState);
  EXPECT_EQ(peek8(kEventState + 10), 0u);
  EXPECT_TRUE(calls_of("func_8001F158").empty());
  poke16(kFade, 0);
  expect_calls({{"func_8001F158"}});
  expect_effect(kEventState, {{10, 1, 1}});
  call(0x8010772C, kEventState);
  EXPECT_EQ(peek8(kEventState + 10), 1u);
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);

  const struct {
    uint32_t t;
    // The first two cases each fail one condition: frame 181 is still too early, and at 182 the
    // window is open. Frame 400 shows that any later frame will do, not just 182.
    bool open, advances;
  } cases[] = {{181, false, false}, {182, true, false}, {182, false, true}, {400, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t << " open " << c.open);
    // Earlier cases' calls are dropped so that the count at the end of the loop belongs to this
    // case alone.
    import_calls.clear();
    poke32(kEventState + 16, c.t);
    poke32(0x80098A58, c.open ? 0x88000000 : 0x80000000);
    expect_calls(c.advances ? std::vector<port_test::expected_call>{{"func_8001F158"}}
                            : std::vector<port_test::expected_call>{});
    expect_effect(kEventState, {});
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
    // The flags are tested up to the first one set.
    std::vector<port_test::expected_call> made;
    // For index 1 the bound is 580, so two tests are expected. For -1, the mask gives 3 and a
    // bound of 582, and the limit of 581 then leaves all three.
    for (uint32_t n = 579; n <= 581 && n <= 579 + (c.index & 3); ++n)
      made.push_back({"Sce_flag_test", {n}});
    expect_calls(made);
    // The routine returns the full word 0xFFFFFFFF when no flag is set; it becomes 255 only when
    // the set-up stores it in a byte.
    EXPECT_EQ(call(0x80107DB0), c.index);
  }
}

}  // namespace small_scenes_test
