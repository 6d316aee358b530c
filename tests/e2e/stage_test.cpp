// A new game from the title menu: the in-game loop sets the game up, loads
// the first stage from the disc, and field play runs; the pause menu, the
// mod panel, and the exit to the second stage.
#include "port/devices/pads.h"
#include "port/frontend/mods_panel.h"
#include "port/frontend/text_screen.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/support/synthetic_disc.h"

namespace e2e {
namespace {

constexpr uint32_t kModeRecord = 0x80098AA8;
constexpr uint32_t kGameStatus = 0x800C1B10;  // sub-mode, step; stage +0x50, room +0x51
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kPlayerWork = 0x800B51B0;  // player 0; +8 mode byte

class StageRunTest : public EndToEndTest {
 protected:
  // Presses start on the press-start screen and cross on the menu's first
  // item; then `then` runs on every frame of play.
  frame_script new_game(frame_script then) {
    return [then, phase = 0, wait = 0u](uint32_t frame) mutable -> uint32_t {
      const bool calm = peek16(kFadeWord) == 0;
      switch (phase) {
        case 0:
          if (peek8(kModeRecord) == 2 && peek8(kModeRecord + 1) == 3 && calm) {
            phase = 1;
            return kPadStart;
          }
          return 0;
        case 1:
          if (peek8(kModeRecord) == 4 && peek8(kModeRecord + 1) == 3 && calm) {
            phase = 2;
            wait = frame;
            return kPadCross;
          }
          return 0;
        default:
          return then(frame - wait);
      }
    };
  }
};

TEST_F(StageRunTest, ANewGameLoadsTheFirstStageAndEntersItsRoom) {
  std::vector<std::string> path;
  uint32_t marks[3] = {}, overlay_stage = 0xFFFFFFFF, stage = 0xFF, room = 0xFF;
  int32_t overlay_file = 0, room_file = 0;
  uint32_t loads = 0;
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
  EXPECT_NE(err_.find("port: CD: ReadN from sector"), std::string::npos);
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
}  // namespace e2e
