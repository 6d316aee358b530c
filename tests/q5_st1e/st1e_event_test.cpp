// Stage 1E's event 76: its start from the room routine, the direct room
// switch, the event routine's states from the player's hold to the change
// to stage 0x15, and the closing sequence, on a seeded script and the real
// event state block.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st1e_event_test {

constexpr uint32_t kEventStart = 0x801002F0;
constexpr uint32_t kChangeTo1E = 0x8010033C;
constexpr uint32_t kEnding = 0x80100ED4;
constexpr uint32_t kEventMain = 0x80101158;

constexpr uint32_t kEvent = port_test::kStageEventState;
constexpr uint32_t kRequest = 0x800C3558;
constexpr uint32_t kPlayerFlags = 0x800B51B0;
constexpr uint32_t kBgModel0 = 0x800BBA90;
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kVolumeFade = 0x80098788;
constexpr uint32_t kVolumeStep = 0x80098840;
constexpr uint32_t kCdVolume = 0x800AD146;
constexpr uint32_t kRoomWork = port_test::kStageRoomWork;
constexpr uint32_t kScriptRecord = 0x80120000;  // the current script record
constexpr uint32_t kCutRoutine = 0x801E3000;
constexpr uint32_t kEventWork = 0x800A2D08;
constexpr uint32_t kCrawlWork = 0x800C0000;
constexpr uint32_t kCast0 = 0x80140000;

class St1eEventTest : public port_test::StageLibraryTest {
 protected:
  St1eEventTest() : StageLibraryTest({&q5_st1e::kModule}) {
    load(&q5_st1e::kModule);
    for (const char* name :
         {"func_8001DDE4", "func_8001D58C", "func_8001E6C0", "func_8001F20C", "func_8001EAE8",
          "func_8001EC0C", "func_8001F070", "func_8001D494", "func_80042314", "Cd_read_comb",
          "func_8001D854"})
      answer_import(name, [this, name](const port_test::import_call& c) {
        log.push_back(std::string(name) + " " + std::to_string(c.args[0]));
        return 0u;
      });
    answer_import("func_80017C30", [this](const port_test::import_call& c) {
      log.push_back("fade " + std::to_string(c.args[0]));
      poke16(kFadeWord, 1);  // the fade halfword this stand-in sets (each case states it)
      return 0u;
    });
    answer_import("func_80042238", [this](const port_test::import_call&) { return hold; });
    answer_import("func_8001D878", [this](const port_test::import_call&) { return reading; });
    answer_import("Cd_read_sync2", [this](const port_test::import_call&) { return cd_busy; });
    answer_import("func_800316BC", [](const port_test::import_call&) { return kEventWork; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return free_work72; });
    poke32(kEvent + 164, kScriptRecord);
    put_words(kScriptRecord, {0x00100103, kCutRoutine});
  }
  uint32_t state() { return peek8(kEvent + 4); }
  // The fade halfword the fade's stand-in sets.
  void expect_fade_started() { expect_effect(kFadeWord, 2, {{0, 2, 1}}); }
  // The change to stage 0x15 room 0: request 2 at the origin, facing 0,
  // the placement not kept, no fades; the player runs again.
  void expect_change_to_15() {
    expect_effect(kRequest, 28, {{8, 4, 0}, {12, 2, 0}, {18, 2, 0}, {20, 1, 2}, {21, 1, 0}, {22, 1, 0x15},
                                 {23, 1, 0}, {24, 2, 0xFFFF}});
    expect_effect(kPlayerFlags, 1524, {{0, 1, peek8(kPlayerFlags) | 1u}});
  }
  // The caption crawl as the closing makes it in the work the stand-in
  // hands: alive, class 34 subtype 0, kept through room switches.
  void expect_crawl_made() {
    expect_effect(kCrawlWork, 72, {{0, 1, 1}, {2, 2, 34}, {6, 1, peek8(kCrawlWork + 6) | 0x20u}});
  }
  std::vector<std::string> take_log() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }
  std::vector<std::string> log;
  uint32_t hold = 1, reading = 1, cd_busy = 0, free_work72 = kCrawlWork;
};

// The room routine starts event 76 once per room start.
TEST_F(St1eEventTest, TheRoomRoutineStartsEventSeventySixOnce) {
  poke32(kRoomWork + 4, 0);
  expect_calls({{"func_8001DDE4", {76}}});
  expect_effect(kRoomWork, {{4, 1, 1}});
  call(kEventStart, kRoomWork);
  expect_calls({});
  expect_effect(kRoomWork, {});
  call(kEventStart, kRoomWork);
  EXPECT_EQ(take_log(), std::vector<std::string>{"func_8001DDE4 76"});
  EXPECT_EQ(peek8(kRoomWork + 4), 1u);
}

// The direct switch: request 255 for stage 0x1E and the room, at the origin
// facing 0, flag 0, both fade bytes 255; nothing else of the block.
TEST_F(St1eEventTest, TheDirectSwitchRequestsTheRoomWithoutFades) {
  fill_pattern(kRequest, 28);
  port_test::guard_bytes g = guard({{kRequest + 8, 4}, {kRequest + 12, 2}, {kRequest + 18, 2},
                                    {kRequest + 20, 4}, {kRequest + 24, 2}},
                                   8, 0x77);
  expect_effect(kRequest, 28, {{8, 4, 0}, {12, 2, 0}, {18, 2, 0}, {20, 1, 255}, {21, 1, 0}, {22, 1, 0x1E},
                               {23, 1, 3}, {24, 2, 0xFFFF}});
  call(kChangeTo1E, 3);
  EXPECT_EQ(words(kRequest + 8, 1), std::vector<uint32_t>{0});
  EXPECT_EQ(peek16(kRequest + 12), 0u);
  EXPECT_EQ(peek16(kRequest + 18), 0u);
  EXPECT_EQ(bytes(kRequest + 20, 4), (std::vector<uint8_t>{255, 0, 0x1E, 3}));
  EXPECT_EQ(peek16(kRequest + 24), 0xFFFFu);
  EXPECT_TRUE(g.intact());
}

// From the hold to the script: the hold retried until it takes, the
// player's run and draw bits cleared, the event's stream, thirty frames once
// it reads, fade 2, the scene set up, and in the same frame the script's
// first frame; while the fade runs state 4 does not look at the script but
// the cut, camera and timers run.
TEST_F(St1eEventTest, TheEventHoldsThePlayerStreamsWaitsAndSetsUpTheScene) {
  poke8(kPlayerFlags, 0xFF);
  hold = 0;
  expect_calls({{"func_80042238", {kPlayerFlags}}});
  expect_effect(kEvent, {});
  call(kEventMain, kEvent);
  EXPECT_EQ(state(), 0u);
  hold = 1;
  expect_calls({{"func_80042238", {kPlayerFlags}}, {"func_8001D58C", {0x2000001Du}}});
  expect_effect(kEvent, {{4, 1, 1}});
  expect_effect(kPlayerFlags, 1524, {{0, 1, 0xFC}});  // neither running nor drawn
  call(kEventMain, kEvent);
  EXPECT_EQ(peek8(kPlayerFlags), 0xFCu);
  EXPECT_EQ(take_log(), std::vector<std::string>{"func_8001D58C " + std::to_string(0x2000001D)});
  reading = 0;
  expect_calls({{"func_8001D878"}});
  expect_effect(kEvent, {});
  call(kEventMain, kEvent);
  EXPECT_EQ(state(), 1u);
  reading = 1;
  expect_calls({{"func_8001D878"}});
  expect_effect(kEvent, {{4, 1, 2}, {12, 2, 30}});
  call(kEventMain, kEvent);
  EXPECT_EQ(state(), 2u);
  for (uint32_t i = 1; i <= 29; ++i) {
    expect_calls({});
    expect_effect(kEvent, {{12, 2, 30 - i}});
    call(kEventMain, kEvent);
  }
  EXPECT_TRUE(take_log().empty());
  expect_calls({{"func_80017C30", {2u}}});
  expect_effect(kEvent, {{4, 1, 3}, {12, 2, 0}});
  expect_fade_started();
  call(kEventMain, kEvent);
  EXPECT_EQ(take_log(), std::vector<std::string>{"fade 2"});
  EXPECT_EQ(state(), 3u);
  // The scene set-up: the camera point, the script with its camera list,
  // the twelve spawn records, the scene-models work; then state 4 in the
  // same call, whose fade still runs: the cut routine, camera, timers.
  std::vector<port_test::expected_call> scene = {{"func_8001E6C0", {0u, 0u, 0u}},
                                                 {"func_8001F20C", {0x8010496Cu, 0x8010444Cu}}};
  for (uint32_t i = 0; i < 12; ++i) scene.push_back({"func_8001EAE8", {0x8010487Cu + 20 * i}});
  scene.push_back({"func_800316BC"});
  scene.push_back({kCutRoutine, {kEvent}});
  scene.push_back({"func_8001EC0C"});
  scene.push_back({"func_8001F070"});
  expect_calls(scene);
  expect_effect(kEvent, {{4, 1, 4}});
  // The scene-models work: alive, class 6, kept through room switches,
  // its model not ready.
  expect_effect(kEventWork, {{0, 1, 1}, {2, 1, 6}, {6, 1, peek8(kEventWork + 6) | 0x20u}, {15, 1, 0}});
  call(kEventMain, kEvent);
  std::vector<std::string> expected = {"func_8001E6C0 0",
                                       "func_8001F20C " + std::to_string(0x8010496C)};
  for (uint32_t i = 0; i < 12; ++i)
    expected.push_back("func_8001EAE8 " + std::to_string(0x8010487C + 20 * i));
  expected.push_back("func_8001EC0C 0");
  expected.push_back("func_8001F070 0");
  EXPECT_EQ(take_log(), expected);
  EXPECT_EQ(state(), 4u) << "the fade still runs";
  EXPECT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kCutRoutine);
  EXPECT_EQ(address_calls[0].args.w[0], kEvent);
  EXPECT_EQ(peek8(kEventWork + 2), 6u);
  EXPECT_EQ(peek8(kEventWork), 1u);
  EXPECT_EQ(peek8(kEventWork + 6) & 0x20, 0x20u);
}

// The script's end: fade 11 once no fade runs, then the change to stage
// 0x15 room 0 with fades when it is over, the event ended, the CD request
// and the player released with only bit 0 set again.
TEST_F(St1eEventTest, TheScriptsEndFadesInThenChangesToStage15) {
  poke8(kEvent, 1);
  poke8(kEvent + 4, 4);
  put_words(kScriptRecord, {0x000000FF, 0});
  poke8(kEvent + 8, 255);  // the end record's cut: no cut routine runs
  poke8(kPlayerFlags, 0);
  poke16(kFadeWord, 0);
  // Fade 11 and state 5, and in the same call the cut step, the camera
  // commands and the timers; the fade now runs, so no change yet.
  expect_calls({{"func_80017C30", {11u}}, {"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(kEvent, {{4, 1, 5}});
  expect_fade_started();
  call(kEventMain, kEvent);
  EXPECT_EQ(state(), 5u);
  EXPECT_EQ(peek8(kEvent), 1u) << "the fade runs";
  poke16(kFadeWord, 0);
  // The end stops the CD audio with CD request 2 as (0, 1, 0).
  expect_calls({{"func_8001EC0C"},
                {"func_8001F070"},
                {"func_8001D494", {0u, 1u, 0u}},
                {"func_80042314", {kPlayerFlags}}});
  expect_effect(kEvent, {{0, 1, 0}});
  expect_change_to_15();
  call(kEventMain, kEvent);
  EXPECT_EQ(peek8(kEvent), 0u);
  EXPECT_EQ(bytes(kRequest + 20, 4), (std::vector<uint8_t>{2, 0, 0x15, 0}));
  EXPECT_EQ(peek16(kRequest + 24), 0xFFFFu);
  EXPECT_EQ(peek8(kPlayerFlags), 1u);
}

// The closing's last step moves the event routine from 4 to 5 once the fade
// is over, and the change happens in that same frame.
TEST_F(St1eEventTest, TheEndingsLastStepLeadsToTheChangeInTheSameFrame) {
  poke8(kEvent, 1);
  poke8(kEvent + 4, 4);
  poke8(kEvent + 5, 7);
  put_words(kScriptRecord, {0x00100103, kEnding});
  poke16(kFadeWord, 1);
  // The fade runs: the script is not tested and the closing waits, but the
  // cut step, the camera commands and the timers run.
  expect_calls({{kEnding, {kEvent}}, {"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(kEvent, {});
  call(kEventMain, kEvent);
  EXPECT_EQ(state(), 4u);
  poke16(kFadeWord, 0);
  expect_calls({{kEnding, {kEvent}},
                {"func_8001EC0C"},
                {"func_8001F070"},
                {"func_8001D494", {0u, 1u, 0u}},
                {"func_80042314", {kPlayerFlags}}});
  expect_effect(kEvent, {{0, 1, 0}, {4, 1, 5}});
  expect_change_to_15();
  call(kEventMain, kEvent);
  EXPECT_EQ(state(), 5u);
  EXPECT_EQ(peek8(kEvent + 5), 7u);
  EXPECT_EQ(peek8(kEvent), 0u);
  EXPECT_EQ(peek8(kRequest + 22), 0x15u);
}

// The closing's steps: fade in; once over the cast's first member hidden,
// the background model stopped and file 203 queued; the second stream once
// the CD queue is empty; the crawl and fade 2 once it reads; the wait for
// the crawl; the CD audio faded down; full volume and fade in.
TEST_F(St1eEventTest, TheClosingRunsItsStepsInOrder) {
  poke32(kEvent + 36, kCast0);
  poke8(kCast0, 0x07);
  poke8(kBgModel0, 0x07);
  expect_calls({{"func_80017C30", {11u}}});
  expect_effect(kEvent, {{5, 1, 1}});
  expect_fade_started();
  call(kEnding, kEvent);
  EXPECT_EQ(take_log(), std::vector<std::string>{"fade 11"});
  expect_calls({});
  expect_effect(kEvent, {});
  call(kEnding, kEvent);
  EXPECT_EQ(peek8(kEvent + 5), 1u) << "waits for the fade";
  poke16(kFadeWord, 0);
  expect_calls({{"Cd_read_comb", {203u}}});
  expect_effect(kEvent, {{5, 1, 2}});
  // The cast's first member hidden, the first background record neither
  // animated nor drawn.
  expect_effect(kCast0, 960, {{0, 1, 0x05}});
  expect_effect(kBgModel0, 56, {{0, 1, 0x04}});
  call(kEnding, kEvent);
  EXPECT_EQ(peek8(kCast0), 0x05u);
  EXPECT_EQ(peek8(kBgModel0), 0x04u);
  EXPECT_EQ(take_log(), std::vector<std::string>{"Cd_read_comb 203"});
  cd_busy = 1;
  expect_calls({{"Cd_read_sync2"}});
  expect_effect(kEvent, {});
  call(kEnding, kEvent);
  EXPECT_EQ(peek8(kEvent + 5), 2u);
  cd_busy = 0;
  expect_calls({{"Cd_read_sync2"}, {"func_8001D58C", {0x20010000u}}});
  expect_effect(kEvent, {{5, 1, 3}});
  expect_effect(kCdVolume, 2, {{0, 2, 100}});  // the CD audio's volume
  call(kEnding, kEvent);
  EXPECT_EQ(peek16(kCdVolume), 100u);
  EXPECT_EQ(take_log(), std::vector<std::string>{"func_8001D58C " + std::to_string(0x20010000)});
  expect_calls({{"func_8001D878"}, {"func_80031618"}, {"func_80017C30", {2u}}});
  expect_effect(kEvent, {{5, 1, 4}});
  expect_crawl_made();
  expect_fade_started();
  call(kEnding, kEvent);
  EXPECT_EQ(peek16(kCrawlWork + 2), 34u);
  EXPECT_EQ(peek8(kCrawlWork), 1u);
  EXPECT_EQ(peek8(kCrawlWork + 6) & 0x20, 0x20u);
  EXPECT_EQ(take_log(), std::vector<std::string>{"fade 2"});
  for (int i = 0; i < 3; ++i) {
    expect_calls({});
    expect_effect(kEvent, {});
    call(kEnding, kEvent);
  }
  EXPECT_EQ(peek8(kEvent + 5), 4u) << "until the crawl moves it on";
  poke8(kEvent + 5, 5);
  expect_calls({{"func_8001D854", {64u}}});
  expect_effect(kEvent, {{5, 1, 6}});
  expect_effect(kVolumeStep, 1, {{0, 1, 1}});  // the slow volume-fade step
  call(kEnding, kEvent);
  EXPECT_EQ(peek8(kVolumeStep), 1u);
  EXPECT_EQ(take_log(), std::vector<std::string>{"func_8001D854 64"});
  poke8(kVolumeFade, 1);
  expect_calls({});
  expect_effect(kEvent, {});
  call(kEnding, kEvent);
  EXPECT_EQ(peek8(kEvent + 5), 6u);
  poke8(kVolumeFade, 0);
  poke16(kFadeWord, 0);
  expect_calls({{"func_80017C30", {11u}}});
  expect_effect(kEvent, {{5, 1, 7}});
  // The usual volume-fade step and full volume again.
  expect_effect(kVolumeStep, 1, {{0, 1, 4}});
  expect_effect(kCdVolume, 2, {{0, 2, 127}});
  expect_fade_started();
  call(kEnding, kEvent);
  EXPECT_EQ(peek8(kVolumeStep), 4u);
  EXPECT_EQ(peek16(kCdVolume), 127u);
  EXPECT_EQ(take_log(), std::vector<std::string>{"fade 11"});
  EXPECT_EQ(peek8(kEvent + 5), 7u);
}

// States of the event routine past 5 and steps of the closing past 7 act on
// nothing and make no call.
TEST_F(St1eEventTest, StatesAndStepsPastTheLastDoNothing) {
  for (const auto& [routine, field, value] :
       {std::tuple{kEventMain, 4u, 6u}, std::tuple{kEventMain, 4u, 255u},
        std::tuple{kEnding, 5u, 8u}, std::tuple{kEnding, 5u, 200u}}) {
    SCOPED_TRACE(value);
    expect_unchanged(
        kEvent, 168,
        [&] {
          poke8(kEvent + field, value);
          poke8(kEvent + 4, routine == kEnding ? 4 : value);
        },
        {}, [&] { call(routine, kEvent); });
  }
}

// MENDED: with the 72-byte pool full the closing keeps taking a work on
// later frames, and starts fade 2 only once the crawl is made.
TEST_F(St1eEventTest, EventEndingRetriesTheCrawlUntilAWorkIsFree) {
  poke8(kEvent + 5, 3);
  free_work72 = 0;
  for (int i = 0; i < 2; ++i) {
    expect_calls({{"func_8001D878"}, {"func_80031618"}});
    expect_effect(kEvent, 168, {});
    call(kEnding, kEvent);
  }
  EXPECT_EQ(peek8(kEvent + 5), 3u);
  EXPECT_TRUE(take_log().empty());
  free_work72 = kCrawlWork;
  // The crawl's work taken, fade 2, the next closing step.
  expect_calls({{"func_8001D878"}, {"func_80031618"}, {"func_80017C30", {2}}});
  expect_effect(kEvent, 168, {{5, 1, 4}});
  expect_crawl_made();
  expect_fade_started();
  call(kEnding, kEvent);
  EXPECT_EQ(peek16(kCrawlWork + 2), 34u);
  EXPECT_EQ(take_log(), std::vector<std::string>{"fade 2"});
  EXPECT_EQ(peek8(kEvent + 5), 4u);
}

// MENDED: an empty first cast slot is skipped (the harness fails a store
// near address 0); the rest of the step happens.
TEST_F(St1eEventTest, EventEndingSkipsAnEmptyCastSlot) {
  poke8(kEvent + 5, 1);
  poke32(kEvent + 36, 0);
  poke8(kBgModel0, 0x03);
  expect_calls({{"Cd_read_comb", {203}}});
  expect_effect(kEvent, 168, {{5, 1, 2}});
  expect_effect(kBgModel0, 56, {{0, 1, 0}});
  call(kEnding, kEvent);
  EXPECT_EQ(peek8(kBgModel0), 0u);
  EXPECT_EQ(take_log(), std::vector<std::string>{"Cd_read_comb 203"});
  EXPECT_EQ(peek8(kEvent + 5), 2u);
}

}  // namespace st1e_event_test
