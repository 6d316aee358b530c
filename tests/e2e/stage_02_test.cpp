// Stage 02 as a player meets it: a save made in its room 0, the load
// screen and Continue. The stage runs as the compiled q5_st02; its frame
// routine starts the stage's event, which holds and hides the player and
// plays its scene through the rooms (the tint over the floor, the cast
// shown and hidden, the room switches), then fades and changes to stage
// 03, room 1, which the compiled q5_st03 sets up and draws: the floor
// around the place the change names and the player on it.
#include <string>
#include <vector>

#include "tests/e2e/hub_player.h"
#include "tests/e2e/overlay_watch.h"
#include "tests/support/synthetic_disc/synthetic_save.h"
#include "tests/support/synthetic_disc/synthetic_stage00.h"
#include "tests/support/synthetic_disc/synthetic_stage02.h"
#include "tests/support/synthetic_disc/synthetic_stage03.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace e2e {
namespace stage_02_test {

namespace {

constexpr uint32_t kEventState = 0x800C4C48;  // active, number; step +4; t +16; script +164
constexpr uint32_t kScript = 0x8010738C;      // 8-byte records

class Stage02Test : public HubPlayerTest {
 protected:
  static std::vector<uint16_t> colours_at(const std::vector<synthetic::screen_point>& at) {
    std::vector<uint16_t> v;
    for (const synthetic::screen_point& p : at) v.push_back(shown(p.x, p.y));
    return v;
  }
};

// The points looked at: the sky, the far, middle and near floor at the
// picture's left edge, the player's place, the wall; inside casts 0, 1, 2
// and 4 (two points each), as the scene's fixed camera shows them from the
// tour place.
const std::vector<synthetic::screen_point> kFloor = {{8, 12},   {8, 115},   {8, 140},
                                                     {8, 190},  {160, 214}, {120, 40}};
// In stage 03's room 1 besides: the middle floor ahead of the player and
// the sky at the picture's left edge, where the floor of a room around
// another place than the tour place is whole and no wall stands.
const std::vector<synthetic::screen_point> kArrivalMore = {{120, 130}, {4, 85}};
const std::vector<synthetic::screen_point> kCast = {{30, 60},  {30, 130},  {288, 60}, {288, 130},
                                               {159, 60}, {159, 120}, {62, 30},  {62, 150}};

TEST_F(Stage02Test, ContinuePlaysTheScenesRoomsAndItsEndEntersStage03) {
  synthetic::saved_game game;
  game.stage = synthetic::kStage02;
  game.x = synthetic::kTourX;
  game.y = synthetic::kTourY;
  game.z = synthetic::kTourZ;
  overlay_watch watch;

  std::vector<std::string> places, steps;
  // By script record: the room, the floor points and the cast's points on
  // the record's frame kLook.
  constexpr uint32_t kLook = 30;
  std::vector<uint32_t> rooms;
  std::vector<std::vector<uint16_t>> floor, cast;
  uint32_t arrived = 0;
  std::vector<uint16_t> arrival;
  int arrival_place[3] = {};
  const int status = continue_game(game, [&](uint32_t) -> uint32_t {
    const uint32_t stage = peek8(kGameStatus + 0x50), room = peek8(kGameStatus + 0x51);
    const std::string at = std::to_string(stage) + "." + std::to_string(room);
    if (sub() == 3 && (places.empty() || places.back() != at)) places.push_back(at);
    if (peek8(kEventState) && peek8(kEventState + 1) == synthetic::kStage02Event) {
      const uint32_t script = peek32(kEventState + 164);
      std::string s = std::to_string(peek8(kEventState + 4));
      if (script) s += "/" + std::to_string((script - kScript) / 8);
      if (steps.empty() || steps.back() != s) steps.push_back(s);
      if (script && peek32(kEventState + 16) == kLook) {
        rooms.push_back(room);
        floor.push_back(colours_at(kFloor));
        cast.push_back(colours_at(kCast));
      }
    }
    if (stage == synthetic::kStage03 && sub() == 3 && step() == 2 && calm() &&
        ++arrived == kLook) {
      arrival = colours_at(kFloor);
      for (const uint16_t c : colours_at(kArrivalMore)) arrival.push_back(c);
      player_at(arrival_place);
      close_window();
    }
    return 0;
  });
  ASSERT_EQ(status, 0) << err_;
  EXPECT_EQ(watch.foreign(), "") << "overlay code on the interpreter";
  const size_t st02 = err_.find("game64: running compiled q5_st02 overlay");
  const size_t st03 = err_.find("game64: running compiled q5_st03 overlay");
  ASSERT_NE(st02, std::string::npos) << err_;
  ASSERT_NE(st03, std::string::npos) << err_;
  EXPECT_LT(st02, st03);
  // Field play in room 0, the scene's switches to rooms 1 and 3, then stage
  // 03's room 1.
  std::string seen;
  for (const std::string& p : places) seen += p + ", ";
  EXPECT_EQ(seen, "2.0, 2.1, 2.3, 3.1, ");
  // The event's steps: the hold, the sound read, the wait for the drive,
  // the 20 frames before the fade-in, the set-up, then the script's three
  // records and its end record (3), over which the fade-out runs (step 6)
  // before the stage change.
  seen.clear();
  for (const std::string& s : steps) seen += s + ", ";
  EXPECT_EQ(seen, "0, 1, 2, 3, 4, 5/0, 5/1, 5/2, 5/3, 6/3, ");
  ASSERT_EQ(rooms, (std::vector<uint32_t>{1, 1, 3}));
  // Step 13 in room 1: the tint takes 32 from every 8-bit channel (4 in
  // the 5-bit ones, none below 0) of the whole picture: the floor (far
  // 0x3463, middle 0x14E6, near 0x25A9), the wall (0x5294) and cast 2
  // (0x7FE0), the only one shown; the player is hidden.
  EXPECT_EQ(floor[0], (std::vector<uint16_t>{0, 0x2400, 0x0462, 0x1525, 0x1525, 0x4210}));
  // Where the hidden casts would stand: the sky and the tinted middle floor.
  EXPECT_EQ(cast[0], (std::vector<uint16_t>{0, 0x0462, 0, 0x0462, 0x6F60, 0x6F60, 0, 0x0462}));
  // Step 25: the tint off; casts 0, 1 and 4 shown beside cast 2.
  const uint16_t far = synthetic::kStage02FarColour, middle = synthetic::kStage02MiddleColour,
                 near = synthetic::kStage02NearColour, wall = synthetic::kStage02WallColour;
  const auto colour = [](int k) { return synthetic::kStage02Cast[k].colour; };
  EXPECT_EQ(floor[1], (std::vector<uint16_t>{0, far, middle, near, near, wall}));
  EXPECT_EQ(cast[1], (std::vector<uint16_t>{colour(0), colour(0), colour(1), colour(1), colour(2),
                                            colour(2), colour(4), colour(4)}));
  // Step 33 in room 3: cast 1 hidden, the sky and the middle floor where
  // it stood.
  EXPECT_EQ(floor[2], (std::vector<uint16_t>{0, far, middle, near, near, wall}));
  EXPECT_EQ(cast[2], (std::vector<uint16_t>{colour(0), colour(0), 0, middle, colour(2), colour(2),
                                            colour(4), colour(4)}));
  // Stage 03's room 1 around the origin, where the change put the player,
  // in stage 03's floor colours, the player shown again by the room's
  // start; the room has no wall, its floor no hole.
  EXPECT_EQ(std::vector<int>(arrival_place, arrival_place + 3), (std::vector<int>{0, -1, 0}));
  EXPECT_EQ(arrival, (std::vector<uint16_t>{0, synthetic::kStage03FarColour,
                                            synthetic::kStage03MiddleColour,
                                            synthetic::kStage03NearColour,
                                            synthetic::kStage00PlayerColour, 0,
                                            synthetic::kStage03MiddleColour, 0}));
}

}  // namespace

}  // namespace stage_02_test
}  // namespace e2e
