// The game's mode paths as a player meets them, each run to the next
// playable picture: in field play, SELECT and START held together restart
// the game at the title (the soft reset), and the title menu's load screen
// then continues the saved game again; the player's defeat plays the
// game-over sequence into the press-start screen, and a new game from
// there plays.
#include <string>
#include <vector>

#include "port/devices/pads.h"
#include "tests/e2e/hub_player.h"
#include "tests/support/synthetic_disc/synthetic_disc.h"
#include "tests/support/synthetic_disc/synthetic_save.h"
#include "tests/support/synthetic_disc/synthetic_stage00.h"
#include "tests/support/synthetic_disc/synthetic_stage11.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace e2e {
namespace mode_paths_test {

namespace {

constexpr uint32_t kFadeTile = 0x80098A70;

class ModePathsTest : public HubPlayerTest {
 protected:
  static bool calm_play() { return sub() == 3 && step() == 2 && calm() && peek16(kFadeTile) == 0; }
  // From the calm press-start screen: its picture a frame later (the
  // prompt, the logo and the backdrop), START, then on the title menu the
  // cursor moved to `item` and cross, on every other frame; `picked` once
  // the cross is given.
  struct title_walk {
    uint32_t frames = 0;
    bool started = false, picked = false;
    std::vector<uint16_t> prompt;
  };
  static uint32_t walk_title(uint32_t f, uint32_t item, title_walk& w) {
    if (!w.started) {
      if (++w.frames < 2) return 0;
      w.prompt = {shown(160, 184), shown(48, 24), shown(16, 48)};
      w.started = true;
      return kHubStart;
    }
    const uint32_t mode = peek8(kModeRecord), mode_step = peek8(kModeRecord + 1);
    if (mode != 4 || mode_step != 3 || !calm() || f % 2) return 0;
    const uint32_t cursor = peek8(kModeRecord + 12);
    if (cursor != item) return cursor < item ? kHubDown : kHubUp;
    w.picked = true;
    return kHubCross;
  }
  static std::vector<uint16_t> prompt_expected() {
    return {synthetic::kPromptColour, synthetic::logo_colour(16, 16),
            synthetic::backdrop_colour(16, 48)};
  }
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
  enum { loading, playing, resetting, title, loading_again, again, finished } phase = loading;
  uint32_t settled = 0, held = 0, left_at = 0;
  title_walk walk;
  std::vector<uint16_t> first, second;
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
          case title: {
            const uint32_t buttons = walk_title(f, 1, walk);
            if (walk.picked) phase = loading_again;
            return buttons;
          }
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
  EXPECT_EQ(walk.prompt, prompt_expected()) << "the press-start screen";
  EXPECT_EQ(second, tour) << "the tour room continued again";
}


// The player's defeat: a save continued in stage 0's room 2 with 8 life;
// both dormant gunners there wake and charge. The first contact only
// flinches the player (the life gauge lights up first); the second takes
// its 16 (life 0, the down flag) and knocks the player down, whose hard
// landing costs 8 more: with life below 0 the player gets up dead (mode
// 2), which hands the game to the game-over sequence (in-game sub-mode 9):
// slow motion while the bars close over the darkening picture, the
// game-over picture of file 25 faded in, its music's wait (the disc has no
// music), the fade out, then the game loop's mode 1 and the press-start
// screen. A new game from there plays into room 1.
TEST_F(ModePathsTest, TheDefeatPlaysTheGameOverIntoThePressStartScreenAndANewGame) {
  synthetic::saved_game game;
  game.stage = 0;
  game.room = synthetic::kStage00AmbushRoom;
  game.x = synthetic::kStage00ExitX;
  game.y = synthetic::kStage00ExitY;
  game.z = synthetic::kStage00ExitZ;
  game.life = 8;
  home_.write("card1.mcd", synthetic::card_with_saves({game}));
  constexpr uint32_t kPlayer = 0x800B51B0;  // +8 mode, +9 state, +110 life, +392 hit word
  constexpr uint32_t kPacing = 0x1F800001;  // blanks a frame
  constexpr uint32_t kBarsHalf = 0x800C1B18;
  constexpr uint32_t kDownFlag = 0x800BBD87;
  constexpr uint32_t kInGame = 5, kGameOver = 9;  // the game loop's mode, the in-game sub-mode
  enum { loading, playing, game_over, title, new_game_play, finished } phase = loading;
  struct hit {
    uint32_t word, state_after;
    int life_after;
  };
  std::vector<hit> hits;
  uint32_t pending = 0, settled = 0;
  int life_at_death = 0, down_at_death = 0;
  uint32_t mode_at_death = 0xFF;
  // The blanks a frame at the last frame of field play and of game-over
  // steps 1-3.
  uint32_t pacing[4] = {0, 0, 0, 0};
  std::vector<std::string> modes;
  struct bars_seen {
    int half = -1;
    std::vector<uint16_t> bars, window;
  } bars;
  title_walk walk;
  std::vector<uint16_t> black_screen, picture, room;
  const auto steps_seen = [&](uint32_t s) {
    const std::string at = std::to_string(s);
    if (modes.empty() || modes.back() != at) modes.push_back(at);
  };
  const int status = run(
      {"--vblanks", "12000", "--card1", home_.file("card1.mcd")},
      title_menu(1, [&](uint32_t f) -> uint32_t {
        const uint32_t mode = peek8(kModeRecord), mode_step = peek8(kModeRecord + 1);
        switch (phase) {
          case loading:
            if (peek8(kCardWork + 4) == 3) phase = playing;
            return card_screen(f, false);
          case playing: {
            // Each hit the player takes: its hit word, and the state and
            // life the next frame's damage step leaves.
            if (pending) {
              hits.push_back({pending, peek8(kPlayer + 9), int16_t(peek16(kPlayer + 110))});
              pending = 0;
            }
            const uint32_t word = peek32(kPlayer + 392);
            if (word & 0x1FFFFFF) pending = word;
            if (sub() != kGameOver) pacing[0] = peek8(kPacing);
            if (sub() == kGameOver) {
              mode_at_death = peek8(kPlayer + 8);
              life_at_death = int16_t(peek16(kPlayer + 110));
              down_at_death = peek8(kDownFlag);
              phase = game_over;
            }
            return 0;
          }
          case game_over:
            if (mode == kInGame && sub() == kGameOver) {
              if (step() >= 1 && step() <= 3) pacing[step()] = peek8(kPacing);
              steps_seen(step());
              // The bars a few frames into their closing: black above and
              // below the window, the picture between them.
              const int half = int16_t(peek16(kBarsHalf));
              if (step() == 1 && bars.half < 0 && half <= 110) {
                bars.half = half;
                for (int x : {0, 160, 319})
                  bars.bars.insert(bars.bars.end(), {shown(x, 4), shown(x, 235)});
                bars.window = {shown(synthetic::kTourMiddle[0].x, synthetic::kTourMiddle[0].y),
                               shown(synthetic::kTourMiddle[1].x, synthetic::kTourMiddle[1].y)};
              }
              if (step() == 3 && black_screen.empty())
                black_screen = {shown(160, 120), shown(8, 8), shown(312, 232)};
              // The game-over picture once faded in: (32, 56) shows its texel
              // (0, 0), one pixel a texel.
              if (step() == 4)
                picture = {shown(40, 64), shown(100, 130), shown(260, 170), shown(286, 183),
                           shown(16, 40), shown(300, 200)};
              return 0;
            }
            if (mode == 2 && mode_step == 3 && calm()) {
              phase = title;
              settled = 0;
            } else {
              steps_seen(100 + 10 * mode + mode_step);
            }
            return 0;
          case title: {
            // A new game: the title menu's first item.
            const uint32_t buttons = walk_title(f, 0, walk);
            if (walk.picked) {
              phase = new_game_play;
              settled = 0;
            }
            return buttons;
          }
          case new_game_play:
            if (!synthetic::stage00_room1_in_play(peek8, peek16) || ++settled < 10) return 0;
            room = room1_picture();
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
  // Two charges, each a contact of the gunner's body (its kind bits 0x04)
  // with the ambushers' power: the first flinches the player (state 11)
  // and costs nothing, the second empties the life and knocks it down
  // (state 12).
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].word, 0x04000000u | synthetic::kStage00AmbushPower);
  EXPECT_EQ(hits[0].state_after, 11u);
  EXPECT_EQ(hits[0].life_after, 8);
  EXPECT_EQ(hits[1].word, 0x04000000u | synthetic::kStage00AmbushPower);
  EXPECT_EQ(hits[1].state_after, 12u);
  EXPECT_EQ(hits[1].life_after, 0);
  // The hard landing took 8 more: the dead player (mode 2), the down flag.
  EXPECT_EQ(mode_at_death, 2u);
  EXPECT_EQ(life_at_death, -8);
  EXPECT_EQ(down_at_death, 1);
  // Game-over steps 1-6 (step 0 moves on within its frame), then the game
  // loop's mode 1 (the scene's preparation) and the press-start screen's
  // steps. Slow motion (4 blanks a frame) from step 0 to the end of step 1,
  // normal pace (2) again from step 2.
  std::string seen;
  for (const std::string& m : modes) seen += m + ", ";
  EXPECT_EQ(seen, "1, 2, 3, 4, 5, 6, 110, 121, 122, ");
  EXPECT_EQ(std::vector<uint32_t>(pacing, pacing + 4), (std::vector<uint32_t>{2, 4, 2, 2}));
  EXPECT_EQ(bars.bars, std::vector<uint16_t>(6, 0)) << "the bars at half height " << bars.half;
  EXPECT_NE(bars.window[0], 0u);
  EXPECT_NE(bars.window[1], 0u);
  EXPECT_EQ(black_screen, std::vector<uint16_t>(3, 0)) << "the picture faded out";
  EXPECT_EQ(picture, (std::vector<uint16_t>{synthetic::game_over_colour(8, 8),
                                            synthetic::game_over_colour(68, 74),
                                            synthetic::game_over_colour(228, 114),
                                            synthetic::game_over_colour(254, 127), 0, 0}))
      << "the game-over picture";
  EXPECT_EQ(walk.prompt, prompt_expected()) << "the press-start screen";
  EXPECT_EQ(room, room1_expected()) << "room 1 of the new game";
}

}  // namespace

}  // namespace mode_paths_test
}  // namespace e2e

