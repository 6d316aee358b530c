// The game's mode paths as a player meets them, each run to the next
// playable picture: in field play, SELECT and START held together restart
// the game at the title (the soft reset); the title menu's load screen
// then continues the saved game again.
#include <string>
#include <vector>

#include "port/devices/pads.h"
#include "tests/e2e/hub_player.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/synthetic_save.h"
#include "tests/support/synthetic_stage00.h"
#include "tests/support/synthetic_stage11.h"
#include "tests/support/synthetic_stages.h"

namespace e2e {
namespace mode_paths_test {

namespace {

constexpr uint32_t kFadeTile = 0x80098A70;

class ModePathsTest : public HubPlayerTest {
 protected:
  static bool calm_play() { return sub() == 3 && step() == 2 && calm() && peek16(kFadeTile) == 0; }
  // The tour room's wall and near floor, and the player.
  static std::vector<uint16_t> room() {
    return {shown(synthetic::kTourWall[0].x, synthetic::kTourWall[0].y),
            shown(synthetic::kTourNear[0].x, synthetic::kTourNear[0].y),
            shown(synthetic::kTourPlayer[2].x, synthetic::kTourPlayer[2].y)};
  }
};

// Continued into stage 0x11's tour room, the player holds SELECT and START:
// for 61 frames nothing happens, in the 62nd the game task leaves the
// in-game loop for the game loop at mode 1 (the scene's preparation), then
// the press-start screen fades in with the title's pictures. START and the
// menu's second item open the load screen again, which continues the same
// save: the tour room as at the first entry.
TEST_F(ModePathsTest, SelectAndStartHeldRestartAtTheTitleAndContinueEntersTheSaveAgain) {
  synthetic::saved_game game;
  game.stage = synthetic::kStage11;
  game.x = synthetic::kTourX;
  game.y = synthetic::kTourY;
  game.z = synthetic::kTourZ;
  home_.write("card1.mcd", synthetic::card_with_saves({game}));
  enum { loading, playing, resetting, title, menu, loading_again, again, finished } phase = loading;
  uint32_t settled = 0, held = 0, left_at = 0, title_frames = 0;
  std::vector<uint16_t> first, second, prompt;
  std::vector<std::string> modes;
  const int status = run(
      {"--vblanks", "12000", "--card1", home_.file("card1.mcd")},
      title_menu(1, [&](uint32_t f) -> uint32_t {
        const uint32_t mode = peek8(kModeRecord), mode_step = peek8(kModeRecord + 1);
        switch (phase) {
          case loading:
          case loading_again:
            if (peek8(kCardWork + 4) == 3) {
              phase = phase == loading ? playing : again;
              settled = 0;
            }
            return card_screen(f, false);
          case playing:
            if (!calm_play() || ++settled < 30) return 0;
            first = room();
            phase = resetting;
            return kPadSelect | kPadStart;
          case resetting: {
            // Counted from the first frame the game saw both held.
            ++held;
            const std::string at = std::to_string(mode) + "." + std::to_string(mode_step);
            if (mode != 5 && !left_at) left_at = held;
            if (left_at && (modes.empty() || modes.back() != at)) modes.push_back(at);
            if (mode == 2 && mode_step == 3 && calm()) {
              phase = title;
              return 0;
            }
            return left_at ? 0 : kPadSelect | kPadStart;
          }
          case title:
            // The prompt's picture a frame after the fade-in has ended.
            if (++title_frames == 2) {
              prompt = {shown(160, 184), shown(48, 24), shown(16, 48)};
              phase = menu;
              return kHubStart;
            }
            return 0;
          case menu:
            if (mode != 4 || mode_step != 3 || !calm() || f % 2) return 0;
            if (peek8(kModeRecord + 12) < 1) return kHubDown;
            phase = loading_again;
            return kHubCross;
          case again:
            if (!calm_play() || ++settled < 30) return 0;
            second = room();
            phase = finished;
            close_window();
            return 0;
          case finished:
            return 0;
        }
        return 0;
      }));
  ASSERT_EQ(status, 0) << err_;
  ASSERT_EQ(phase, finished) << err_;
  const std::vector<uint16_t> tour = {synthetic::kStage11WallColour, synthetic::kStage11NearColour,
                                      synthetic::kStage00PlayerColour};
  EXPECT_EQ(first, tour) << "the tour room continued";
  // The game task left the in-game loop on the 62nd frame held, for the
  // scene's preparation (mode 1), then the press-start screen's steps.
  EXPECT_EQ(left_at, 62u);
  std::string seen;
  for (const std::string& m : modes) seen += m + ", ";
  EXPECT_EQ(seen, "1.0, 2.1, 2.2, 2.3, ");
  EXPECT_EQ(prompt, (std::vector<uint16_t>{synthetic::kPromptColour, synthetic::logo_colour(16, 16),
                                           synthetic::backdrop_colour(16, 48)}))
      << "the press-start screen";
  EXPECT_EQ(second, tour) << "the tour room continued again";
}

}  // namespace

}  // namespace mode_paths_test
}  // namespace e2e
