// The in-game screens: the pause menu's start and menu steps, the travel
// sequence's files and results, the card screen, the two map screens, the
// game-over sequence and the change to stage 0x18.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/main/ingame_fixture.h"

namespace ingame_screens_test {

namespace {

using namespace ingame_test;

constexpr uint32_t kPauseAt = 0x80015FE8;
constexpr uint32_t kTravelAt = 0x80016160;
constexpr uint32_t kToStage18At = 0x80016434;
constexpr uint32_t kCardAt = 0x800164B4;
constexpr uint32_t kMapAt = 0x80016528;
constexpr uint32_t kPageAt = 0x8001663C;
constexpr uint32_t kGameOverAt = 0x80016798;
constexpr uint32_t kGameOver2At = 0x800169AC;

constexpr uint32_t kSubmitHold = 0x80098810;
constexpr uint32_t kMenuRec = 0x800A38F0;
constexpr uint32_t kMenuScreens = 0x8008DBB0;
constexpr uint32_t kMode = 0x80098AA8;
constexpr uint32_t kTimer = 0x800C1B18;

class ScreensTest : public InGameTest {
 protected:
  ScreensTest() { poke32(0x80098934, 0x800C0C48); }
  void at(uint32_t sub, uint32_t step) { poke16(kStatus, sub | step << 8); }
  // The CD queue's seek requests (command 7), their sectors in queue order.
  std::vector<uint32_t> queued_seeks() {
    std::vector<uint32_t> out;
    for (uint32_t p = kCdQueue; p < peek32(kCdWrite); p += 16)
      if (peek32(p) == 7) out.push_back(peek32(p + 8));
    return out;
  }
};

TEST_F(ScreensTest, PauseWaitsForBufferOneAndKeepsTheMenuOpenOnZero) {
  at(4, 0);
  poke8(0x1F800000, 0);
  call(kPauseAt, kStatus);
  EXPECT_EQ(peek8(kStep), 0u);
  EXPECT_EQ(peek32(kSubmitHold), 0u);
  poke8(0x1F800000, 1);
  fill(0x800C3528, 48, 0xEE);  // the four logo records
  call(kPauseAt, kStatus);
  EXPECT_EQ(peek8(kStep), 1u);
  EXPECT_EQ(peek32(kSubmitHold), 1u);
  EXPECT_EQ(calls_of("SsUtKeyOffV").size(), 3u);
  EXPECT_EQ(bytes(0x800C3528, 48), std::vector<uint8_t>(48, 0)) << "every logo taken down";

  // Step 1 opens the menu on its top page (state, step and sub-step 0).
  poke32(kMenuRec, 0xEEEEEEEE);
  call(kPauseAt, kStatus);
  EXPECT_EQ(peek8(kStep), 2u);
  EXPECT_EQ(peek32(kMenuRec), 0u);

  at(4, 2);
  poke8(kMenuRec, 3);
  poke32(kMenuScreens + 12, 0x80124000);
  uint32_t result = 0;
  by_address = [&](const port_test::address_call&) { return result; };
  call(kPauseAt, kStatus);
  EXPECT_EQ(peek8(kStep), 2u);
  EXPECT_EQ(address_calls.back().address, 0x80124000u);
  EXPECT_EQ(address_calls.back().args[0], kMenuRec);
  // The menu's background goes behind the page: its draw-mode packet
  // (0xE100000D) first in ordering-table entry 7.
  std::vector<uint32_t> bg = ot_packets(7);
  ASSERT_FALSE(bg.empty());
  EXPECT_EQ(packet_word(bg[0], 1), 0xE100000Du);
  result = 1;
  call(kPauseAt, kStatus);
  EXPECT_EQ(peek8(kStep), 3u);

  // Step 3 queues the player's changed model file (by stagger 0 at
  // 0x80089200).
  poke16(0x80089200, 50);
  call(kPauseAt, kStatus);
  EXPECT_EQ(peek8(kStep), 4u);
  EXPECT_EQ(queued_files(), (std::vector<uint32_t>{50}));

  // Step 4 waits for the player's files, then returns to field play.
  at(4, 4);
  poke32(kCdWrite, kCdQueue + 16);
  call(kPauseAt, kStatus);
  EXPECT_EQ(peek8(kStep), 4u);
  poke32(kCdWrite, kCdQueue);
  poke8(kPlayer + 0xBD, 0x40);
  call(kPauseAt, kStatus);
  EXPECT_EQ(peek16(kStatus), 0x0103u);
  EXPECT_EQ(peek8(kPlayer + 0xBD), 0u);
}

TEST_F(ScreensTest, TravelLoadsItsModuleByStageAndRoom) {
  const uint32_t cases[][2] = {{0x0603, 207}, {0x061B, 207}, {0x0B13, 207}, {0x0503, 206}};
  for (const auto& c : cases) {
    poke32(kCdWrite, kCdQueue);
    files_read.clear();
    poke16(kStage, c[0]);
    at(5, 2);
    poke8(kMusicFade, 0);
    call(kTravelAt, kStatus);
    EXPECT_EQ(queued_files(), (std::vector<uint32_t>{c[1]})) << std::hex << c[0];
    EXPECT_EQ(peek8(kStep), 3u);
  }
}

TEST_F(ScreensTest, TravelResults) {
  struct Case {
    int32_t result;
    uint32_t step, req;
  };
  const Case cases[] = {{0, 5, 0}, {-1, 2, 0}, {1, 6, 0}, {2, 6, 3}};
  for (const Case& c : cases) {
    at(5, 5);
    poke8(kReqState, 0);
    answer_import("func_801D816C", [&](const port_test::import_call&) { return uint32_t(c.result); });
    call(kTravelAt, kStatus);
    EXPECT_EQ(peek8(kStep), c.step) << c.result;
    EXPECT_EQ(peek8(kReqState), c.req) << c.result;
  }
  EXPECT_EQ(peek8(kReqStage), 0x18u);
  // Step 7 with the pending request goes to field play step 6 without a fade.
  at(5, 7);
  poke16(kFadeWord, 0);
  poke32(kCdWrite, kCdQueue);
  poke8(0x800A3958 + 4, 0xEE);  // the camera's mode
  call(kTravelAt, kStatus);
  EXPECT_EQ(peek16(kStatus), 0x0603u);
  EXPECT_EQ(peek16(kFadeWord), 0u);
  EXPECT_EQ(peek8(0x800A3958 + 4), 1u) << "the camera reset to follow the player";
}

TEST_F(ScreensTest, StageChangeTo18OnlyForTwo) {
  fill(kReq, 26, 0xEE);
  fill(0x800C1B89, 2, 0xEE);
  for (uint32_t n : {0u, 1u, 3u}) call(kToStage18At, n);
  EXPECT_EQ(bytes(kReq, 26), std::vector<uint8_t>(26, 0xEE));
  call(kToStage18At, 2);
  EXPECT_EQ(peek8(kReqState), 3u);
  EXPECT_EQ(peek8(kReqStage), 0x18u);
  EXPECT_EQ(peek8(kReqRoom), 0u);
  EXPECT_EQ(peek_s16(kReq + 10), -1);
  EXPECT_EQ(peek16(kReq + 8), 0u);
  EXPECT_EQ(peek16(kReq + 12), 0u);
  EXPECT_EQ(peek16(kReq + 18), 0u);
  EXPECT_EQ(peek8(kReqFadeIn), 0xFFu);
  EXPECT_EQ(peek8(kReqKeep), 0u);
  EXPECT_EQ(peek8(0x800C1B89), 0x1Bu);
  EXPECT_EQ(peek8(0x800C1B8A), 0x01u);
  EXPECT_EQ(peek8(kReqFadeOut), 0xEEu);
}

TEST_F(ScreensTest, CardScreenRunsItsRoutineWithThePad) {
  at(6, 0);
  poke8(0x80098914, 2);
  poke32(0x8008FD10 + 8, 0x80124000);
  poke16(kPad1Pressed, 0x0040);
  poke16(kPad1Held, 0x0041);
  by_address = [](const port_test::address_call& c) { return c.address == 0x80124000 ? 1u : 0u; };
  call(kCardAt, kStatus);
  EXPECT_EQ(peek16(0x80098912), 1u);
  EXPECT_EQ(peek16(0x8009891A), 0x0040u);
  EXPECT_EQ(peek16(0x80098918), 0x0041u);
  EXPECT_EQ(peek8(kStep), 1u);
  call(kCardAt, kStatus);
  EXPECT_EQ(peek16(kStatus), 0x0203u);
}

TEST_F(ScreensTest, MapClosesOnSelectOrTriangleNotStart) {
  // The player stands in state 3, sub-state 4, whose loop sound (140) is
  // started again when play resumes.
  poke8(kPlayer + 9, 3);
  poke8(kPlayer + 10, 4);
  for (uint32_t keys : {0x0008u, 0x0001u, 0x1000u}) {
    at(7, 1);
    empty_sound_queue();
    poke16(kPad1Pressed, keys);
    call(kMapAt, kStatus);
    bool closes = keys != 0x0008;
    EXPECT_EQ(peek16(kStatus), closes ? 0x0103u : 0x0107u) << keys;
    EXPECT_EQ(queued_sound_ids(), closes ? std::vector<uint32_t>{140} : std::vector<uint32_t>{}) << keys;
  }
}

TEST_F(ScreensTest, PageScreenFilesByPhase) {
  for (uint32_t phase : {8u, 9u}) {
    poke32(kCdWrite, kCdQueue);
    files_read.clear();
    poke8(kPhase, phase);
    at(8, 0);
    call(kPageAt, kStatus);
    EXPECT_EQ(queued_files(), (std::vector<uint32_t>{phase < 9 ? 33u : 35u}));
    poke32(kCdWrite, kCdQueue);
    fill(0x800987F0, 8, 0xEE);
    call(kPageAt, kStatus);
    EXPECT_EQ(peek8(0x800987F4), phase < 9 ? 0u : 1u);
    EXPECT_EQ(peek8(kStep), 2u);
  }
}

TEST_F(ScreensTest, GameOverSequence) {
  answer_import("GetClut", [](const port_test::import_call&) { return 0x7C00u; });
  at(9, 0);
  poke8(0x1F800001, 2);
  call(kGameOverAt, kStatus);
  EXPECT_EQ(peek8(0x1F800001), 4u);
  EXPECT_EQ(peek_s16(kTimer), 120);
  EXPECT_EQ(peek8(kStep), 1u);
  // The bars close by 2 a frame; 3 becomes 1, 2 becomes 0.
  const int32_t timers[][2] = {{120, 118}, {3, 1}, {2, 0}};
  poke16(kFadeWord, 1);
  for (const auto& t : timers) {
    poke16(kTimer, uint32_t(t[0]));
    call(kGameOverAt, kStatus);
    EXPECT_EQ(peek_s16(kTimer), t[1]);
    EXPECT_EQ(peek8(kStep), 1u);
  }
  // Step 4: waits for the music unless START is pressed.
  at(9, 4);
  poke16(kFadeWord, 1);
  answer_import("SsIsEos", [](const port_test::import_call&) { return 1u; });
  poke16(kPad1Pressed, 0x0008);
  call(kGameOverAt, kStatus);
  EXPECT_EQ(peek8(kStep), 5u);
  EXPECT_EQ(peek8(kMusicFade), 16u);
  // Step 6 returns to the title.
  at(9, 6);
  set_flag(510);
  call(kGameOverAt, kStatus);
  EXPECT_FALSE(flag(510));
  EXPECT_EQ(peek16(kMode), 1u);
  EXPECT_EQ(peek32(kNextEntry), 0x80013420u);
}

// Both game overs' first step: slow motion, 120 frames of bars, and the
// fade of their own type: 11 darkens (subtracting), 15, the one stage code
// starts, lightens (adding).
TEST_F(ScreensTest, EachGameOverStartsItsOwnFade) {
  constexpr uint32_t kFadeMode = 0x80098A68, kFadeWordAt = 0x80098A72;
  const struct {
    uint32_t at, sub, mode, blend;
  } cases[] = {{kGameOverAt, 9, 0, 2}, {kGameOver2At, 10, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sub);
    import_calls.clear();
    at(c.sub, 0);
    poke8(0x1F800001, 2);
    poke16(kFadeWordAt, 0);
    poke8(kFadeMode, 0xEE);
    call(c.at, kStatus);
    EXPECT_EQ(peek8(0x1F800001), 4u);
    EXPECT_EQ(peek_s16(kTimer), 120);
    EXPECT_EQ(peek8(kStep), 1u);
    EXPECT_EQ(peek8(kFadeMode), c.mode);
    const auto pages = calls_of("GetTPage");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].args[1], c.blend) << "buffer 0's blend";
  }
}

constexpr uint32_t kFadeMode = 0x80098A68, kFadeSub = 0x80098A69, kFadeSpeeds = 0x80097A44;
constexpr uint32_t kPlayerAction = kPlayer + 0xBD;  // bit 0x40: held by the game

// The travel sequence's first step, by the stage and room: the player
// held, and, once no music fade is asked for, the seek to the start's
// position (the word at 0x80083684 for rooms 0x0603, 0x061B and 0x0B13,
// else at 0x80083678), the freezing fade 23 and the music's fade-out.
TEST_F(ScreensTest, TravelStartSeeksByRoomWhenNoMusicFadeRuns) {
  const struct {
    uint32_t stage_room, music_fade, seek, step;
  } cases[] = {{0x0603, 0, 0x00001111, 1}, {0x061B, 0, 0x00001111, 1}, {0x0B13, 0, 0x00001111, 1},
               {0x0503, 0, 0x00002222, 1}, {0x0603, 5, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage_room);
    poke32(kCdWrite, kCdQueue);
    poke32(0x80083684, 0x00001111);
    poke32(0x80083678, 0x00002222);
    poke16(kStage, c.stage_room);
    poke8(kMusicFade, c.music_fade);
    poke8(kPlayerAction, 0x81);
    poke16(kFadeWord, 0);
    poke8(kFadeMode, 0xEE);
    poke8(kFadeSub, 0xEE);
    at(5, 0);
    call(kTravelAt, kStatus);
    EXPECT_EQ(peek8(kPlayerAction), 0xC1u) << "the player held";
    EXPECT_EQ(peek8(kStep), c.step);
    if (c.step == 0) {
      EXPECT_EQ(queued_seeks(), std::vector<uint32_t>{});
      EXPECT_EQ(peek8(kMusicFade), 5u);
      EXPECT_EQ(peek16(kFadeWord), 0u) << "no fade";
      continue;
    }
    EXPECT_EQ(queued_seeks(), std::vector<uint32_t>{c.seek});
    EXPECT_EQ(peek8(kMusicFade), 16u);
    // Fade 23: the special effect of sub-mode 23 - 18.
    EXPECT_EQ(peek8(kFadeMode), 2u);
    EXPECT_EQ(peek8(kFadeSub), 5u);
    EXPECT_EQ(peek16(kFadeWord), 0xFFFFu);
  }
}

// Steps 1 to 4 and 6: the wait for the frozen picture, the module's file
// once the music is down, its start once read, the fade in, and the field
// file after the sequence.
TEST_F(ScreensTest, TravelWaitsForThePictureTheFilesAndTheFade) {
  poke16(kStage, 0x0503);
  // Step 1: the world runs on until the fade's transition holds the
  // submission.
  at(5, 1);
  poke32(kSubmitHold, 0);
  call(kTravelAt, kStatus);
  EXPECT_EQ(peek8(kStep), 1u);
  poke32(kSubmitHold, 1);
  call(kTravelAt, kStatus);
  EXPECT_EQ(peek8(kStep), 2u);
  // Step 2 waits for the music's fade.
  poke8(kMusicFade, 16);
  call(kTravelAt, kStatus);
  EXPECT_EQ(peek8(kStep), 2u);
  EXPECT_EQ(queued_files(), std::vector<uint32_t>{});
  // Step 3 waits for the queue, then starts the module.
  answer_import("func_801D8130", [](const port_test::import_call&) { return 0u; });
  at(5, 3);
  poke32(kCdWrite, kCdQueue + 16);
  call(kTravelAt, kStatus);
  EXPECT_EQ(peek8(kStep), 3u);
  EXPECT_TRUE(calls_of("func_801D8130").empty());
  poke32(kCdWrite, kCdQueue);
  call(kTravelAt, kStatus);
  EXPECT_EQ(peek8(kStep), 4u);
  EXPECT_EQ(calls_of("func_801D8130").size(), 1u);
  EXPECT_FALSE(calls_of("SetLightMatrix").empty()) << "the light matrices loaded";
  // Step 4 waits for the fade word, then fades in (type 1: darkening, the
  // first speed) and runs step 5 at once.
  poke16(kFadeWord, 3);
  call(kTravelAt, kStatus);
  EXPECT_EQ(peek8(kStep), 4u);
  EXPECT_TRUE(calls_of("func_801D816C").empty());
  poke16(kFadeWord, 0);
  poke16(kFadeSpeeds, 0x0123);
  poke8(kFadeMode, 0xEE);
  answer_import("func_801D816C", [](const port_test::import_call&) { return 0u; });
  call(kTravelAt, kStatus);
  EXPECT_EQ(peek8(kStep), 5u);
  EXPECT_EQ(calls_of("func_801D816C").size(), 1u);
  EXPECT_EQ(peek16(kFadeWord), 0x0123u);
  EXPECT_EQ(peek8(kFadeMode), 0u);
  // Step 6: after the music's fade, the field file (23).
  at(5, 6);
  poke8(kMusicFade, 1);
  call(kTravelAt, kStatus);
  EXPECT_EQ(peek8(kStep), 6u);
  poke8(kMusicFade, 0);
  files_read.clear();
  call(kTravelAt, kStatus);
  EXPECT_EQ(peek8(kStep), 7u);
  EXPECT_EQ(queued_files(), std::vector<uint32_t>{23});
}

// A positive result seeks to the end's position (the word at 0x80082DE4),
// fades the music out and starts fade 21.
TEST_F(ScreensTest, TravelEndSeeksAndFades) {
  at(5, 5);
  poke32(0x80082DE4, 0x00003333);
  poke8(kMusicFade, 0);
  poke16(kFadeWord, 0);
  answer_import("func_801D816C", [](const port_test::import_call&) { return 1u; });
  call(kTravelAt, kStatus);
  EXPECT_EQ(peek8(kStep), 6u);
  EXPECT_EQ(queued_seeks(), std::vector<uint32_t>{0x00003333});
  EXPECT_EQ(peek8(kMusicFade), 16u);
  EXPECT_EQ(peek8(kFadeMode), 2u);
  EXPECT_EQ(peek8(kFadeSub), 3u);
}

// Step 7 waits for the fade and the queue; with no request pending it
// gives the player back, fades in and plays the room's music.
TEST_F(ScreensTest, TravelReturnsToFieldPlayWithTheRoomsMusic) {
  const struct {
    uint32_t fade, write;
  } waits[] = {{1, kCdQueue}, {0, kCdQueue + 16}};
  for (const auto& w : waits) {
    at(5, 7);
    poke16(kFadeWord, w.fade);
    poke32(kCdWrite, w.write);
    call(kTravelAt, kStatus);
    EXPECT_EQ(peek16(kStatus), 0x0705u) << w.fade;
  }
  at(5, 7);
  poke16(kFadeWord, 0);
  poke32(kCdWrite, kCdQueue);
  poke8(kReqState, 0);
  poke8(kPlayerAction, 0xC1);
  poke16(kFadeSpeeds, 0x0045);
  poke32(kSoundFlags, 0x00000800);  // the music's change pending
  call(kTravelAt, kStatus);
  EXPECT_EQ(peek16(kStatus), 0x0103u);
  EXPECT_EQ(peek8(kPlayerAction), 0x81u);
  EXPECT_EQ(peek16(kFadeWord), 0x0045u) << "fade type 1";
  EXPECT_EQ(peek32(kSoundFlags), 0u) << "the room's music played";
}

// The map screen's first step: the shift cleared, the player held, the
// fade to black and the stage voices silenced.
TEST_F(ScreensTest, MapScreenOpensWithItsShiftCleared) {
  at(7, 0);
  poke16(0x800986F8, 0x1234);
  poke16(0x800986FC, 0x5678);
  poke8(kPlayerAction, 0x01);
  poke16(kFadeWord, 0);
  poke16(kFadeSpeeds, 0x0077);
  call(kMapAt, kStatus);
  EXPECT_EQ(peek8(kStep), 1u);
  EXPECT_EQ(peek16(0x800986F8), 0u);
  EXPECT_EQ(peek16(0x800986FC), 0u);
  EXPECT_EQ(peek8(kPlayerAction), 0x41u);
  EXPECT_EQ(peek16(kFadeWord), 0x0077u) << "fade type 0";
  std::vector<uint32_t> voices;
  for (const auto& c : calls_of("SsUtKeyOffV")) voices.push_back(c.args[0]);
  EXPECT_EQ(voices, (std::vector<uint32_t>{16, 22, 23}));
}

// The paged screen's step 2 shows the pages until SELECT, START or
// triangle; then the player is released (no sound refresh) and step 3.
TEST_F(ScreensTest, PageScreenShowsThePagesUntilLeft) {
  answer_import("GetClut", [](const port_test::import_call&) { return 0x7C00u; });
  const struct {
    uint32_t pressed, step;
  } rows[] = {{0x0000, 2}, {0x0001, 3}, {0x0008, 3}, {0x1000, 3}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.pressed);
    at(8, 2);
    fill(0x800987F0, 8, 0);  // the pages shown, page 0
    poke8(kPlayerAction, 0x41);
    poke8(kPlayer + 9, 3);  // state 3, sub-state 4: a loop sound (140) to refresh
    poke8(kPlayer + 10, 4);
    poke16(kPad1Pressed, r.pressed);
    empty_sound_queue();
    call(kPageAt, kStatus);
    EXPECT_EQ(peek8(kStep), r.step);
    EXPECT_EQ(peek8(kPlayerAction), r.step == 3 ? 0x01u : 0x41u);
    // Leaving plays the cancel sound (131); the player's loop sound (140)
    // is not started again in this step.
    EXPECT_EQ(queued_sound_ids(), r.step == 3 ? std::vector<uint32_t>{131} : std::vector<uint32_t>{});
  }
}

// The paged screen's later steps: the player given back once the pages
// end, the in-game file (21) queued, and field play once it is read.
TEST_F(ScreensTest, PageScreenEndsThroughTheInGameFile) {
  at(8, 3);
  call(kPageAt, kStatus);
  EXPECT_EQ(peek8(kStep), 4u);
  EXPECT_EQ(queued_files(), std::vector<uint32_t>{21});
  call(kPageAt, kStatus);
  EXPECT_EQ(peek8(kStep), 4u) << "the file still queued";
  poke32(kCdWrite, kCdQueue);
  empty_sound_queue();
  poke8(kPlayer + 9, 3);
  poke8(kPlayer + 10, 4);
  call(kPageAt, kStatus);
  EXPECT_EQ(peek16(kStatus), 0x0103u);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{140}) << "the player's sound refreshed";
}

// Game over's step 2: normal pacing, the fade level cleared, the talk
// requests cleared, the game-over file (25) read, the picture's timer 150,
// its music (65) and fade 2.
TEST_F(ScreensTest, GameOverLoadsItsPictureAndMusic) {
  answer_import("GetClut", [](const port_test::import_call&) { return 0x7C00u; });
  at(9, 2);
  poke8(0x1F800001, 4);
  poke16(0x80098A70, 0x40);
  fill(0x800987B0, 12, 0xEE);
  poke16(kFadeWord, 0);
  poke16(kFadeSpeeds, 0x0099);
  empty_sound_queue();
  files_read.clear();
  call(kGameOverAt, kStatus);
  EXPECT_EQ(peek8(0x1F800001), 2u);
  EXPECT_EQ(peek16(0x80098A70), 0u);
  EXPECT_EQ(bytes(0x800987B0, 12), std::vector<uint8_t>(12, 0));
  EXPECT_EQ(files_read, std::vector<uint32_t>{25});
  EXPECT_EQ(peek_s16(0x800C1B16), 150);
  EXPECT_EQ(peek8(kStep), 3u);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{65});
  EXPECT_EQ(peek16(kFadeWord), 0x0099u) << "fade type 2";
  const auto keys = calls_of("SpuSetKey");
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back().args[0], 0u);
  EXPECT_EQ(keys.back().args[1], 0xFF8000u);
  // Step 3 moves on once no fade runs; step 5 waits for the fade and the
  // music.
  poke16(kFadeWord, 0);
  call(kGameOverAt, kStatus);
  EXPECT_EQ(peek8(kStep), 4u);
  at(9, 5);
  const struct {
    uint32_t fade, music, step;
  } cases[] = {{1, 0, 5}, {0, 1, 5}, {0, 0, 6}};
  for (const auto& c : cases) {
    at(9, 5);
    poke16(kFadeWord, c.fade);
    poke8(kMusicFade, c.music);
    call(kGameOverAt, kStatus);
    EXPECT_EQ(peek8(kStep), c.step) << c.fade << c.music;
  }
}

}  // namespace

}  // namespace ingame_screens_test
