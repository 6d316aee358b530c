// A new game from the title menu: the in-game loop sets the game up, loads
// the first stage from the disc, and field play runs; the pause menu, the
// mod panel, and the exit to the second stage.
#include "port/core/console/vblank.h"
#include "port/devices/pads.h"
#include "port/frontend/mods_panel.h"
#include "port/frontend/text_screen.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/support/synthetic_disc.h"

namespace e2e {
namespace stage_test {

namespace {

constexpr uint32_t kModeRecord = 0x80098AA8;
constexpr uint32_t kGameStatus = 0x800C1B10;  // sub-mode, step; stage +0x50, room +0x51
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kPlayerWork = 0x800B51B0;  // player 0; +8 mode byte
constexpr uint32_t kEnvHold = 0x80098A8C;     // while not 0 the root loop puts no environments

class StageRunTest : public EndToEndTest {};

TEST_F(StageRunTest, ANewGameLoadsTheFirstStageAndEntersItsRoom) {
  std::vector<std::string> path;
  uint32_t marks[3] = {}, overlay_stage = 0xFFFFFFFF, stage = 0xFF, room = 0xFF;
  int32_t overlay_file = 0, room_file = 0;
  uint32_t loads = 0, env_hold = 0xFF;
  int status = run({"--vblanks", "3000"}, new_game([&](uint32_t) -> uint16_t {
                     const std::string at = std::to_string(peek8(kGameStatus)) + "/" +
                                            std::to_string(peek8(kGameStatus + 1));
                     if (path.empty() || path.back() != at) path.push_back(at);
                     if (peek8(kGameStatus) == 3) {
                       for (uint32_t i = 0; i < 3; ++i) marks[i] = peek32(synthetic::kOverlayMarks + 4 * i);
                       overlay_stage = peek32(synthetic::kOverlayStageWord);
                       stage = peek8(kGameStatus + 0x50);
                       room = peek8(kGameStatus + 0x51);
                       overlay_file = int16_t(peek16(kGameStatus + 0x68));
                       room_file = int16_t(peek16(kGameStatus + 0x6A));
                       loads = peek16(kGameStatus + 0x62);
                       env_hold = peek8(kEnvHold);
                       close_window();
                     }
                     return 0;
                   }));
  std::string seen;
  for (const std::string& s : path) seen += s + " ";
  EXPECT_EQ(status, 0) << seen << "\n" << err_;
  // Set-up, the stage entered, its room entered, then field play (the run
  // ends at field play's first frame end).
  EXPECT_EQ(seen, "0/0 1/0 2/1 3/0 ");
  EXPECT_EQ(stage, 0u);
  EXPECT_EQ(room, 0u);
  // The stage's overlay (file 40) and room file (41) came from the disc
  // through the CD queue; the overlay's own code ran on the interpreter at
  // its place: its stage set-up once, its room set-up once.
  EXPECT_EQ(overlay_file, 40);
  EXPECT_EQ(room_file, 41);
  EXPECT_EQ(loads, 1u);
  EXPECT_EQ(overlay_stage, 0u);
  EXPECT_EQ(marks[0], 1u);
  EXPECT_EQ(marks[1], 1u);
  // The stage's set-up let the root loop put the display and drawing
  // environments of each frame again (system start-up holds them).
  EXPECT_EQ(env_hold, 0u);
  EXPECT_NE(err_.find("port: CD: ReadN from sector"), std::string::npos);
}


// The room is drawn. Once the stage's fade-in has ended, the displayed
// picture shows the room's flat squares from behind the player at the
// room's start, each square its texture cell's one colour drawn raw
// through the colour table that the room's depth table gives its view
// depth: the nearest squares (drawn after the selection) at the bottom,
// the middle ones above them and the far ones up to the horizon, and
// nothing above it (the room has no walls). Right of the picture lies the
// floor below the ledge, lower than the raised floor's far squares.
TEST_F(StageRunTest, TheRoomsSquaresAreDrawnInFrontOfThePlayer) {
  constexpr uint32_t kFadeTile = 0x80098A70;  // the fade's rectangle is drawn while not 0
  constexpr int kColumns[] = {8, 160, 240};
  constexpr int kSkyRow = 60, kFarRow = 115, kMiddleRow = 140, kNearRow = 190;
  std::vector<uint16_t> sky, far, middle, near;
  uint16_t raised_far = 1, past_ledge = 1;
  int player[3] = {1, 1, 1};
  int status = run({"--vblanks", "3000"}, new_game([&](uint32_t) -> uint32_t {
                     if (peek8(kGameStatus) != 3 || peek8(kGameStatus + 1) != 2 ||
                         peek16(kFadeWord) != 0 || peek16(kFadeTile) != 0 || !far.empty())
                       return 0;
                     for (int x : kColumns) {
                       sky.push_back(shown(x, kSkyRow));
                       far.push_back(shown(x, kFarRow));
                       middle.push_back(shown(x, kMiddleRow));
                       near.push_back(shown(x, kNearRow));
                     }
                     raised_far = shown(160, 110);
                     past_ledge = shown(315, 110);
                     for (int i = 0; i < 3; ++i) player[i] = int16_t(peek16(kPlayerWork + 20 + 2 * i));
                     close_window();
                     return 0;
                   }));
  EXPECT_EQ(status, 0) << err_;
  ASSERT_FALSE(far.empty()) << err_;
  EXPECT_EQ(player[0], 0);
  EXPECT_EQ(player[1], -129);
  EXPECT_EQ(player[2], 0);
  EXPECT_EQ(sky, std::vector<uint16_t>(3, 0));
  EXPECT_EQ(far, std::vector<uint16_t>(3, synthetic::kRoomFarColour));
  EXPECT_EQ(middle, std::vector<uint16_t>(3, synthetic::kRoomMiddleColour));
  EXPECT_EQ(near, std::vector<uint16_t>(3, synthetic::kRoomNearColour));
  EXPECT_EQ(raised_far, synthetic::kRoomFarColour);
  EXPECT_EQ(past_ledge, 0);
}

// Field play runs: the stage's event check every frame (it put the player
// into normal play), START opens the pause menu over its moving backdrop,
// and in a modded run the mods key opens the mod panel over it.
TEST_F(StageRunTest, FieldPlayThenThePauseMenuAndTheModPanel) {
  enum { playing, paused, panel, done } phase = playing;
  uint32_t checks_before = 0, checks_in_play = 0, player_mode = 0, since = 0;
  std::vector<uint16_t> backdrop;
  bool panel_open = false, panel_lists_mods = false;
  int status = run({"--vblanks", "4000", "--mods", "fast_skates"},
                   new_game([&](uint32_t f) -> uint32_t {
                     const uint32_t sub = peek8(kGameStatus), step = peek8(kGameStatus + 1);
                     switch (phase) {
                       case playing:
                         if (sub == 3 && step == 2) {
                           if (!since) {
                             since = f;
                             checks_before = peek32(synthetic::kOverlayMarks + 8);
                           }
                           if (f == since + 60) {
                             checks_in_play = peek32(synthetic::kOverlayMarks + 8) - checks_before;
                             player_mode = peek8(kPlayerWork + 8);
                             phase = paused;
                             return kPadStart;
                           }
                         }
                         return 0;
                       case paused:
                         if (sub == 4 && step == 2 && peek16(kFadeWord) == 0) {
                           for (auto [x, y] : {std::pair{4, 4}, std::pair{315, 4}, std::pair{4, 235},
                                               std::pair{315, 235}})
                             backdrop.push_back(shown(x, y));
                           phase = panel;
                           return kModsKey;
                         }
                         return 0;
                       case panel: {
                         panel_open = mods_panel_state().open != 0;
                         const text_screen* t = text_screen_get();
                         for (int r = 0; t->active && r < kTextRows; ++r)
                           if (std::string(t->chars[r], kTextColumns).find("Faster skates") !=
                               std::string::npos)
                             panel_lists_mods = true;
                         phase = done;
                         close_window();
                         return 0;
                       }
                       case done:
                         return 0;
                     }
                     return 0;
                   }));
  EXPECT_EQ(status, 0) << err_;
  ASSERT_EQ(phase, done) << err_;
  // Sixty frames of play: the stage's event check ran in every one, and
  // the player is in normal play (mode 1).
  EXPECT_EQ(checks_in_play, 60u);
  EXPECT_EQ(player_mode, 1u);
  // The pause menu's backdrop covers the screen to its corners.
  EXPECT_EQ(backdrop, std::vector<uint16_t>(4, synthetic::kMenuBackdropColour));
  EXPECT_TRUE(panel_open);
  EXPECT_TRUE(panel_lists_mods);
  EXPECT_NE(err_.find("mods: panel opened"), std::string::npos) << err_;
}

// Right held in field play: the player walks toward its right (lower x,
// its heading 0 less the body's turn of -1024), 512 sixteenths of a unit a
// frame, on the raised floor (ground -129); past the ledge it falls to the
// floor below (ground -1) and lands, and the landing is heard.
TEST_F(StageRunTest, RightHeldWalksOffTheLedgeAndTheLandingIsHeard) {
  struct sample {
    int x, y, z;
    uint32_t state, sub, blank;
  };
  std::vector<sample> seen;
  uint32_t since = 0, heading = 0xFFFF, turn = 0, quadrant = 0;
  const std::string wav = home_.file("run.wav");
  int status = run({"--vblanks", "4000", "--wav", wav}, new_game([&](uint32_t f) -> uint32_t {
                     if (!since) {
                       if (peek8(kGameStatus) == 3 && peek8(kGameStatus + 1) == 2) since = f;
                       return 0;
                     }
                     seen.push_back({int16_t(peek16(kPlayerWork + 20)),
                                     int16_t(peek16(kPlayerWork + 22)),
                                     int16_t(peek16(kPlayerWork + 24)), peek8(kPlayerWork + 9),
                                     peek8(kPlayerWork + 10), vblank_count()});
                     if (peek8(kPlayerWork + 9) == 2) {
                       heading = peek16(kPlayerWork + 86);
                       turn = peek16(kPlayerWork + 278);
                       quadrant = peek8(kPlayerWork + 274);
                     }
                     if (f >= since + 120) close_window();
                     return kPadRight;
                   }));
  EXPECT_EQ(status, 0) << err_;
  ASSERT_GE(seen.size(), 120u) << err_;

  // The walk: the heading stays 0, the body turned a quarter to the right.
  EXPECT_EQ(heading, 0u);
  EXPECT_EQ(turn, 0xFC00u);
  EXPECT_EQ(quadrant, 3u);
  size_t walked = 0, fall = 0, landing = 0;
  for (size_t i = 1; i < seen.size(); ++i) {
    const sample &a = seen[i - 1], &b = seen[i];
    if (a.state == 2 && b.state == 2) {
      ++walked;
      EXPECT_EQ(b.x - a.x, -32) << "frame " << i;
      EXPECT_EQ(b.y, -129) << "frame " << i;
      EXPECT_EQ(b.z, 0) << "frame " << i;
    }
    if (!fall && b.state == 7) fall = i;
    if (!landing && b.state == 8) landing = i;
  }
  // From x 0 to the ledge (-1024) takes 32 frames of walking.
  EXPECT_GE(walked, 30u);
  ASSERT_NE(fall, 0u);
  ASSERT_NE(landing, 0u);
  EXPECT_LT(seen[fall].x, synthetic::kRoomLedgeX);
  EXPECT_GE(seen[fall - 1].x, synthetic::kRoomLedgeX);
  // Landed on the floor below, in the landing (state 8, sub-state 6).
  EXPECT_EQ(seen[landing].y, -1);
  EXPECT_EQ(seen[landing].sub, 6u);
  EXPECT_EQ(seen.back().y, -1);

  // Silence while walking and falling; the landing's sound in the mix.
  const std::string recorded = port_test::read_file(wav);
  const size_t before = 735u * seen[landing - 1].blank, after = 735u * seen[landing].blank + 735u * 8;
  ASSERT_GT(recorded.size(), 44u + 4u * after);
  EXPECT_EQ(wav_peak(recorded, 735u * seen[0].blank, before), 0);
  EXPECT_GT(wav_peak(recorded, before, after), 1000);
}

// A voice clip: the overlay queues the audio file's clip (both L1 and R1
// held); the CD queue's audio command reads it as interleaved audio on its
// channel, the clip plays in the mix, and at its end the drive's watch
// stops it.
TEST_F(StageRunTest, TheStagesVoiceClipPlaysFromTheAudioFile) {
  constexpr uint32_t kAudioStatus = 0x80098B42;  // 0 while a clip plays
  constexpr uint32_t kAudioMark = 0x800988D0;    // 2 while a clip is watched
  uint32_t mark_seen = 0, last_mark = 0xFF;
  uint32_t since = 0, play_blank = 0, pressed_blank = 0, queued = 0, playing_seen = 0;
  const std::string wav = home_.file("run.wav");
  int status = run({"--vblanks", "4000", "--wav", wav}, new_game([&](uint32_t f) -> uint32_t {
                     if (!since) {
                       if (peek8(kGameStatus) == 3 && peek8(kGameStatus + 1) == 2) {
                         since = f;
                         play_blank = vblank_count();
                       }
                       return 0;
                     }
                     if (f < since + 10) return 0;
                     if (!pressed_blank) pressed_blank = vblank_count();
                     queued = peek32(synthetic::kOverlayMarks + 12);
                     if (peek8(kAudioStatus) == 0) ++playing_seen;
                     last_mark = peek8(kAudioMark);
                     if (last_mark == 2) ++mark_seen;
                     if (f >= since + 90) close_window();
                     return kPadL1 | kPadR1;
                   }));
  EXPECT_EQ(status, 0) << err_;
  ASSERT_NE(pressed_blank, 0u) << err_;
  // Queued once however long the buttons are held, read as audio.
  EXPECT_EQ(queued, 1u);
  EXPECT_GT(playing_seen, 0u);
  // Watched while it played; stopped at its end sector.
  EXPECT_GT(mark_seen, 0u);
  EXPECT_EQ(last_mark, 0u);
  EXPECT_NE(err_.find("CD: ReadS from sector"), std::string::npos) << err_;
  EXPECT_NE(err_.find("XA)"), std::string::npos) << err_;
  // Silence in play before (the title's sounds have died away); the
  // clip's square wave after.
  const std::string recorded = port_test::read_file(wav);
  ASSERT_GT(recorded.size(), 44u + 4u * 735u * (pressed_blank + 60));
  EXPECT_EQ(wav_peak(recorded, 735u * play_blank, 735u * pressed_blank), 0);
  EXPECT_GT(wav_peak(recorded, 735u * pressed_blank, 735u * (pressed_blank + 60)), 1000);
}

// The stage's exit (L2 held, the overlay's event check asks for stage 1):
// field play hands over to the stage entry, which loads stage 1's overlay
// and room from the disc and runs the new overlay's set-up.
TEST_F(StageRunTest, AnExitLoadsTheSecondStagesOverlay) {
  uint32_t stage = 0xFF, overlay_stage = 0xFF, setups = 0;
  int32_t overlay_file = 0, room_file = 0;
  uint32_t loads = 0, since = 0;
  bool left = false;
  int status = run({"--vblanks", "4000"}, new_game([&](uint32_t f) -> uint32_t {
                     const uint32_t sub = peek8(kGameStatus), step = peek8(kGameStatus + 1);
                     if (!left) {
                       if (sub == 3 && step == 2 && !since) since = f;
                       if (since && f >= since + 10) {
                         if (peek8(kGameStatus + 0x50) == 1) left = true;
                         return kPadL2;
                       }
                       return 0;
                     }
                     if (sub == 3 && step == 2) {
                       stage = peek8(kGameStatus + 0x50);
                       overlay_stage = peek32(synthetic::kOverlayStageWord);
                       setups = peek32(synthetic::kOverlayMarks);
                       overlay_file = int16_t(peek16(kGameStatus + 0x68));
                       room_file = int16_t(peek16(kGameStatus + 0x6A));
                       loads = peek16(kGameStatus + 0x62);
                       close_window();
                     }
                     return 0;
                   }));
  EXPECT_EQ(status, 0) << err_;
  EXPECT_TRUE(left) << err_;
  EXPECT_EQ(stage, 1u);
  EXPECT_EQ(overlay_stage, 1u);
  EXPECT_EQ(setups, 1u);  // the new overlay's own count
  EXPECT_EQ(overlay_file, 42);
  EXPECT_EQ(room_file, 43);
  EXPECT_EQ(loads, 2u);
}

}  // namespace

}  // namespace stage_test
}  // namespace e2e
