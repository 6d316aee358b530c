// Downtown's exit to the city streets, as a player meets it: Continue
// loads a save made in stage 08's room 0 in the phase whose step routine
// is the stage's exit watch, with scenario flag 1542 raised. The compiled
// q5_st08 runs the room, its exit watch requests the stage change to stage
// 05, the game fades out, loads the streets' overlay, which runs as the
// compiled q5_st05, and its room 0 with the player at the place the exit
// names; the streets' floor is drawn around the player and field play goes
// on. Stage 08 is not a stage 05, 06 or 15, so its load marks both stages'
// cell funds pending; the load of stage 05 pays the streets' (none are
// due) and clears its mark, and keeps stage 06's.
#include <string>
#include <vector>

#include "port/devices/pads.h"
#include "tests/e2e/hub_player.h"
#include "tests/e2e/overlay_watch.h"
#include "tests/support/synthetic_disc/synthetic_save.h"
#include "tests/support/synthetic_disc/synthetic_stage00.h"
#include "tests/support/synthetic_disc/synthetic_stage05.h"
#include "tests/support/synthetic_disc/synthetic_stage08.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace e2e {
namespace stage_08_test {

namespace {

constexpr uint32_t kPlayer = 0x800B51B0;  // +86 heading
constexpr uint32_t kSceFlags = 0x800BE378;
constexpr uint32_t kFundPending = 0x800C1B74;  // stage 05's, then stage 06's

class Stage08Test : public HubPlayerTest {
 protected:
  static bool flag(uint32_t n) { return (peek8(kSceFlags + n / 8) & (0x80 >> (n % 8))) != 0; }
};

// What the run saw: downtown's first frame of play, then the streets' once
// the arrival's fade-in has ended, and after a walk ahead.
struct exit_run {
  uint32_t downtown_stage = 0xFF, downtown_room = 0xFF;
  uint32_t stage = 0xFF, room = 0xFF, arrived = 0;
  bool flag512 = false;
  uint32_t pending_streets = 0xFF, pending_square = 0xFF, heading = 0xFFFF;
  int at[3] = {}, walked[3] = {};
  // The sky, the far, middle and near floor and the player at the tour's
  // screen points, in that order.
  std::vector<uint16_t> view;
};

// Frames of the streets' play, from the first calm one: 30 to settle, the
// picture, then Up for 40 frames (32 a frame from the second on, 1248).
constexpr uint32_t kSettle = 30, kWalk = 40;

TEST_F(Stage08Test, TheExitWatchSendsThePlayerToTheStreetsWhoseRoomIsDrawnAroundThePlace) {
  synthetic::saved_game game;
  game.stage = synthetic::kStage08;
  game.room = 0;
  game.x = synthetic::kTourX;
  game.y = synthetic::kTourY;
  game.z = synthetic::kTourZ;
  game.heading = synthetic::kTourHeading;
  game.sub_index = synthetic::kStage08ExitPhase;
  game.flags = {1542};

  overlay_watch watch;
  exit_run seen;
  bool downtown = false;
  const int status = continue_game(game, [&](uint32_t) -> uint32_t {
    const bool in_play = sub() == 3 && step() == 2;
    if (!downtown && in_play) {
      downtown = true;
      seen.downtown_stage = peek8(kGameStatus + 0x50);
      seen.downtown_room = peek8(kGameStatus + 0x51);
    }
    if (!seen.arrived && !(in_play && calm() && peek8(kGameStatus + 0x50) == 5)) return 0;
    const uint32_t n = ++seen.arrived;
    if (n == kSettle) {
      seen.stage = peek8(kGameStatus + 0x50);
      seen.room = peek8(kGameStatus + 0x51);
      seen.flag512 = flag(512);
      seen.pending_streets = peek8(kFundPending);
      seen.pending_square = peek8(kFundPending + 1);
      seen.heading = peek16(kPlayer + 86);
      player_at(seen.at);
      for (const auto& at : {points(synthetic::kTourSky), points(synthetic::kTourFar),
                             points(synthetic::kTourMiddle), points(synthetic::kTourNear),
                             points(synthetic::kTourPlayer)})
        seen.view.insert(seen.view.end(), at.begin(), at.end());
    }
    if (n == kSettle + kWalk) {
      player_at(seen.walked);
      close_window();
    }
    return n >= kSettle && n < kSettle + kWalk ? kPadUp : 0;
  });
  ASSERT_EQ(status, 0) << err_;
  ASSERT_EQ(seen.arrived, kSettle + kWalk) << "the streets' play never began\n" << err_;
  const size_t downtown_module = err_.find("game64: running compiled q5_st08 overlay");
  const size_t streets_module = err_.find("game64: running compiled q5_st05 overlay");
  EXPECT_NE(downtown_module, std::string::npos) << err_;
  EXPECT_NE(streets_module, std::string::npos) << err_;
  EXPECT_LT(downtown_module, streets_module) << "downtown, then the streets";
  EXPECT_EQ(overlay_watch::foreign(), "") << "overlay code on the interpreter";
  EXPECT_EQ(seen.downtown_stage, 8u);
  EXPECT_EQ(seen.downtown_room, 0u);
  // The exit: stage 05's room 0 at (1062, -1, 9119) facing 0, flag 512
  // raised on the way.
  EXPECT_EQ(seen.stage, 5u);
  EXPECT_EQ(seen.room, 0u);
  EXPECT_EQ(std::vector<int>(seen.at, seen.at + 3), (std::vector<int>{1062, -1, 9119}));
  EXPECT_EQ(seen.heading, 0u);
  EXPECT_TRUE(seen.flag512);
  EXPECT_EQ(seen.pending_streets, 0u) << "the streets' funds paid on their load";
  EXPECT_EQ(seen.pending_square, 1u) << "the square's funds still pending";
  // Far from the wall and the townsperson, the place shows the streets'
  // floor by depth under the sky, and the player.
  const synthetic::room_colours& c = synthetic::kStage05Colours;
  const uint16_t player = synthetic::kStage00PlayerColour;
  EXPECT_EQ(seen.view, (std::vector<uint16_t>{0, 0, c.far, c.far, c.middle, c.middle, c.near,
                                              c.near, player, player, player}))
      << "the sky, the far, middle and near floor, the player";
  // Up walks ahead 32 a frame from the walk's second frame on.
  EXPECT_EQ(std::vector<int>(seen.walked, seen.walked + 3), (std::vector<int>{1062, -1, 7871}));
}

}  // namespace

}  // namespace stage_08_test
}  // namespace e2e
