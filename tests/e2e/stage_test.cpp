// A new game from the title menu: the in-game loop sets the game up and
// loads the first stage from the disc.
#include "port/devices/pads.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/support/synthetic_disc.h"

namespace e2e {
namespace {

constexpr uint32_t kModeRecord = 0x80098AA8;
constexpr uint32_t kGameStatus = 0x800C1B10;  // sub-mode, step; stage +0x50, room +0x51
constexpr uint32_t kFadeWord = 0x80098A72;

class StageRunTest : public EndToEndTest {
 protected:
  // Presses start on the press-start screen and cross on the menu's first
  // item; then `then` runs on every frame of play.
  frame_script new_game(std::function<uint16_t(uint32_t)> then) {
    return [this, then, phase = 0, wait = 0u](uint32_t frame) mutable -> uint16_t {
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

// Field play itself is not reached: the synthetic executable has no player
// tables (modes, states, controls, animations) yet, so the run ends as the
// room is entered.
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
  // Set-up, the stage entered, its room entered, then field play.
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

}  // namespace
}  // namespace e2e
