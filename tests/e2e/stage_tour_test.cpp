// The tour of the stages: for every stage a save enters, a card holding a
// save made in the stage's tour room, the title menu's load screen and
// Continue, as a player does. The stage's overlay is chosen by the real
// overlay selection and runs as its compiled module ("running compiled
// q5_stNN overlay"), nothing of the overlay's code runs on the
// interpreter, the stage's start-up puts the tour room on the screen (the
// floor in the stage's colours by depth, map cell 1's wall, the player,
// the stage's own actors) and 300 frames of field play follow: the player
// stands, then walks ahead, back and to either side.
#include <string>
#include <vector>

#include "port/devices/pads.h"
#include "tests/e2e/hub_player.h"
#include "tests/e2e/overlay_watch.h"
#include "tests/support/synthetic_disc/synthetic_save.h"
#include "tests/support/synthetic_disc/synthetic_stage00.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace e2e {
namespace stage_tour_test {

namespace {

constexpr uint32_t kFadeTile = 0x80098A70;

class StageTourTest : public HubPlayerTest,
                      public testing::WithParamInterface<synthetic::stage_tour> {
 protected:
  static bool calm_play() {
    return sub() == 3 && step() == 2 && calm() && peek16(kFadeTile) == 0;
  }
};

// What a stage's run saw.
struct tour_run {
  uint32_t stage = 0xFF, room = 0xFF, play = 0;
  std::vector<uint16_t> wall, beside, sky, far, middle, near, body, own;
  std::vector<uint16_t> ahead_wall, ahead_sky, ahead_body, ahead_near;
  int entered[3] = {}, stood[3] = {}, ahead[3] = {}, back[3] = {}, left[3] = {}, right[3] = {};
};

// A continued stage's frames of field play, counted from the first calm
// one: 30 to settle, the picture, standing until frame 140, then 40 frames
// each of Up, Down, Left and Right (300 in all). A scripted stage's play
// is counted from its first frame in the stage's field play, event or not.
constexpr uint32_t kSettle = 30, kStandEnd = 140, kWalk = 40;

TEST_P(StageTourTest, ContinueEntersTheStageItsRoomIsDrawnAndPlayGoesOn) {
  const synthetic::stage_tour& tour = GetParam();
  const bool field = tour.entry == synthetic::stage_entry::continued;
  const synthetic::saved_game game = tour_game(tour);

  overlay_watch watch;
  tour_run seen;
  const uint32_t end = field ? kStandEnd + 4 * kWalk : tour.play_frames;
  const int status = continue_game(game, [&](uint32_t) -> uint32_t {
    const bool in_play = sub() == 3 && step() == 2;
    if (!seen.play && !(field ? calm_play() : in_play)) return 0;
    const uint32_t n = ++seen.play;
    if (n == 1) {
      seen.stage = peek8(kGameStatus + 0x50);
      seen.room = peek8(kGameStatus + 0x51);
    }
    if (n == tour.own_frame)
      for (const auto& [p, colour] : tour.own_points) seen.own.push_back(shown(p.x, p.y));
    if (n == end) close_window();
    if (!field) return 0;
    if (n == kSettle) {
      player_at(seen.entered);
      seen.wall = points(synthetic::kTourWall);
      seen.beside = points(synthetic::kTourBesideWall);
      seen.sky = points(synthetic::kTourSky);
      seen.far = points(synthetic::kTourFar);
      seen.middle = points(synthetic::kTourMiddle);
      seen.near = points(synthetic::kTourNear);
      seen.body = points(synthetic::kTourPlayer);
    }
    if (n == kStandEnd) player_at(seen.stood);
    if (n == kStandEnd + kWalk) {
      player_at(seen.ahead);
      seen.ahead_wall = points(synthetic::kTourAheadWall);
      seen.ahead_sky = points(synthetic::kTourAheadSky);
      seen.ahead_body = points(synthetic::kTourAheadPlayer);
      seen.ahead_near = points(synthetic::kTourAheadNear);
    }
    if (n == kStandEnd + 2 * kWalk) player_at(seen.back);
    if (n == kStandEnd + 3 * kWalk) player_at(seen.left);
    if (n == end) player_at(seen.right);
    if (n < kStandEnd) return 0;
    const uint32_t walk[4] = {kPadUp, kPadDown, kPadLeft, kPadRight};
    return n < end ? walk[(n - kStandEnd) / kWalk] : 0;
  });
  ASSERT_EQ(status, 0) << err_;
  ASSERT_EQ(seen.play, end) << "the stage's play never began\n" << err_;
  EXPECT_NE(err_.find(std::string("game64: running compiled ") + tour.module + " overlay"),
            std::string::npos)
      << err_;
  EXPECT_EQ(overlay_watch::foreign(), "") << "overlay code on the interpreter";
  EXPECT_EQ(seen.stage, tour.stage);
  EXPECT_EQ(seen.room, tour.room);
  std::vector<uint16_t> own;
  for (const auto& [p, colour] : tour.own_points) own.push_back(colour);
  EXPECT_EQ(seen.own, own) << "the stage's own points";
  if (!field) return;
  EXPECT_EQ(seen.entered[0], synthetic::kTourX);
  EXPECT_EQ(seen.entered[1], synthetic::kTourY);
  EXPECT_EQ(seen.entered[2], synthetic::kTourZ);
  const synthetic::room_colours& c = tour.colours;
  EXPECT_EQ(seen.wall, std::vector<uint16_t>(5, c.wall)) << "the wall";
  EXPECT_EQ(seen.beside, std::vector<uint16_t>(2, c.far)) << "beside the wall";
  EXPECT_EQ(seen.sky, std::vector<uint16_t>(2, 0)) << "the sky";
  EXPECT_EQ(seen.far, std::vector<uint16_t>(2, c.far)) << "the far floor";
  EXPECT_EQ(seen.middle, std::vector<uint16_t>(2, c.middle)) << "the middle floor";
  EXPECT_EQ(seen.near, std::vector<uint16_t>(2, c.near)) << "the near floor";
  EXPECT_EQ(seen.body, std::vector<uint16_t>(3, synthetic::kStage00PlayerColour)) << "the player";
  // Standing, the place is kept. Up walks ahead toward lower z at 32 a
  // frame from the second frame on (1248 in 40 frames): 63 short of the
  // wall's front, which now fills the middle of the picture from its top
  // down to the floor, the player smaller and higher before its foot.
  // Down walks back 1216 (its first frame turns), then Left and Right
  // sideways (the back walk's last step still carries it 32 on).
  for (int i = 0; i < 3; ++i) EXPECT_EQ(seen.stood[i], seen.entered[i]) << i;
  EXPECT_EQ(std::vector<int>(seen.ahead, seen.ahead + 3), (std::vector<int>{2822, -1, -6081}));
  EXPECT_EQ(std::vector<int>(seen.back, seen.back + 3), (std::vector<int>{2822, -1, -4865}));
  EXPECT_EQ(std::vector<int>(seen.left, seen.left + 3), (std::vector<int>{4070, -1, -4833}));
  EXPECT_EQ(std::vector<int>(seen.right, seen.right + 3), (std::vector<int>{2854, -1, -4833}));
  EXPECT_EQ(seen.ahead_wall, std::vector<uint16_t>(4, c.wall)) << "the wall, walked up to";
  EXPECT_EQ(seen.ahead_sky, std::vector<uint16_t>(2, 0)) << "the sky beside it";
  EXPECT_EQ(seen.ahead_body, std::vector<uint16_t>(1, synthetic::kStage00PlayerColour));
  EXPECT_EQ(seen.ahead_near, std::vector<uint16_t>(1, c.near)) << "the near floor";
}

std::string stage_name(const testing::TestParamInfo<synthetic::stage_tour>& info) {
  const char digits[] = "0123456789ABCDEF";
  return std::string("Stage") + digits[info.param.stage >> 4] + digits[info.param.stage & 15];
}

INSTANTIATE_TEST_SUITE_P(Stages, StageTourTest, testing::ValuesIn(synthetic::stage_tours()),
                         stage_name);

}  // namespace

}  // namespace stage_tour_test
}  // namespace e2e
