// Travel from the hub to each of its eight destinations (and the first
// one's second visit), as a player goes: a save continued in stage 0's room
// 1, the hub's door, MENU, TRAVEL and the destination. The hub's departure loads the destination's stage and
// room while the menu runs, and the game opens the hub again there, its two
// actors bound to the models of the destination's room file; LEAVE then
// hands the player to the destination's field play. Each run checks the
// compiled module the game chose for the destination, that nothing stopped
// the run and no overlay code ran on the interpreter, the stage and room it
// arrived in, the player's place, the hub's actors drawn there, the first
// picture of play (the destination's floor, wall and actors at known
// screen points) and a short walk ahead.
#include <ostream>
#include <string>
#include <vector>

#include "port/devices/pads.h"
#include "tests/e2e/hub_player.h"
#include "tests/e2e/overlay_watch.h"
#include "tests/support/synthetic_disc/synthetic_menu.h"
#include "tests/support/synthetic_disc/synthetic_save.h"
#include "tests/support/synthetic_disc/synthetic_stage00.h"
#include "tests/support/synthetic_disc/synthetic_stage03.h"
#include "tests/support/synthetic_disc/synthetic_stage05.h"
#include "tests/support/synthetic_disc/synthetic_stage06.h"
#include "tests/support/synthetic_disc/synthetic_stage08.h"
#include "tests/support/synthetic_disc/synthetic_stage0c.h"
#include "tests/support/synthetic_disc/synthetic_stage12.h"
#include "tests/support/synthetic_disc/synthetic_stage19.h"
#include "tests/support/synthetic_disc/synthetic_stage1b.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace e2e {
namespace travel_test {

namespace {

using synthetic::room_colours;
using synthetic::screen_point;

constexpr uint32_t kFadeTile = 0x80098A70;
constexpr uint32_t kHubSub = 0x801DC20A;      // the travel branch's sub-state
constexpr uint32_t kStageLoads = 0x800C1B72;  // +1 per stage load

// Where a box actor of the disc's standard size stands beside the wall on
// either side, seen from the tour place (its middle and its foot).
constexpr screen_point kLeftActor[] = {{30, 90}, {30, 134}};
constexpr screen_point kRightActor[] = {{290, 90}, {290, 134}};

// One destination: the travel question's answer, where it leads, the
// compiled module that runs it, the scenario flags of the save the run
// starts from (a first-visit scene seen, a second visit's flag), and its
// first picture of play: the room's colours, whether its wall stands
// ahead, what shows at either actor's place (an actor's colour, or the sky
// above the middle floor), and the player's place.
struct destination {
  const char* name;
  uint32_t answer;
  uint8_t stage, room;
  const char* module;
  std::vector<uint16_t> flags;
  room_colours colours;
  bool wall;
  uint16_t left, right;
  int x, z;
};

constexpr uint16_t kNobody = 0xFFFF;  // the sky above the middle floor

const std::vector<destination>& destinations() {
  using namespace synthetic;
  const room_colours forest = {kStage03NearColour, kStage03MiddleColour, kStage03FarColour,
                               kStage03WallColour};
  const room_colours gate = {kStage12NearColour, kStage12MiddleColour, kStage12FarColour,
                             kStage12WallColour};
  const room_colours forest_again = {kStage1BNearColour, kStage1BMiddleColour, kStage1BFarColour,
                                     kStage1BWallColour};
  static const std::vector<destination> d = {
      // Stage 03's room 1 lies around the world's origin: its floor alone.
      {"Forest", 0, 0x03, 1, "q5_st03", {}, forest, false, kNobody, kNobody, 0, 0},
      // Once scenario flag 85 is set the forest is stage 0x1B's room 1 (its
      // townsperson placed by flag 568).
      {"ForestSecondVisit", 0, 0x1B, 1, "q5_st1b", {85, kStage1BPeopledFlag}, forest_again, true,
       kStage1BPersonColour, kNobody, 2822, -4833},
      {"City", 1, 0x05, 0, "q5_st05", {}, kStage05Colours, true, kStage05NpcColour, kNobody,
       2822, -4833},
      {"Hall", 2, 0x06, 0, "q5_st06", {}, kStage06Colours, true, kStage06NpcColour, kNobody,
       2822, -4833},
      {"Town", 3, 0x08, 0, "q5_st08", {}, kStage08Colours, true, kStage08NpcColour, kNobody,
       2822, -4833},
      {"North", 4, 0x0C, 0, "q5_st0c", {kStage0CRouteFlag}, kStage0CColours, true,
       kStage0CGruntColour, kNobody, 2822, -4833},
      {"Factory", 5, 0x19, 3, "q5_st19", {}, kStage19Colours, true, kNobody, kStage19NpcColour,
       2822, -4833},
      {"Works", 6, 0x19, 2, "q5_st19", {}, kStage19Colours, true, kNobody, kNobody, 2822, -4833},
      {"Gate", 7, 0x12, 0, "q5_st12", {}, gate, true, kNobody, kNobody, 2822, -4833},
  };
  return d;
}

void PrintTo(const destination& d, std::ostream* os) { *os << d.name; }

class TravelTest : public HubPlayerTest, public testing::WithParamInterface<destination> {
 protected:
  static bool calm_play() {
    return sub() == 3 && step() == 2 && calm() && peek16(kFadeTile) == 0;
  }
  // Window 0's menu answered: the cursor moved to `item`, then cross, on
  // every other frame while it waits.
  static uint32_t pick(uint32_t frame, uint32_t item) {
    if (frame % 2 || !menu_waits()) return 0;
    return answer(0) < item ? kHubDown : answer(0) > item ? kHubUp : kHubCross;
  }
};

// What a run saw.
struct travel_run {
  uint32_t stage = 0xFF, room = 0xFF, play = 0, loads_before = 0, loads_after = 0;
  bool reopened = false;
  std::vector<uint16_t> hub_actors, wall, beside, sky, far, middle, near, body, left, right;
  int entered[3] = {}, walked[3] = {};
};

// Frames of play from the first calm one: the picture once settled, then
// Up for the rest.
constexpr uint32_t kSettle = 30, kWalk = 20;

TEST_P(TravelTest, TheHubTravelsThereAndItsFieldPlayBegins) {
  const destination& d = GetParam();
  synthetic::saved_game game;
  game.stage = 0;
  game.room = 1;
  game.x = synthetic::kHubPlaces[0].x;
  game.y = synthetic::kHubPlaces[0].y;
  game.z = synthetic::kHubPlaces[0].z;
  game.flags = d.flags;

  overlay_watch watch;
  travel_run seen;
  enum { kRoom, kDoor, kAsk, kHome, kTravel, kThere, kLeave, kPlay } phase = kRoom;
  uint32_t wait = 0;
  const uint32_t end = kSettle + kWalk;
  const int status = continue_game(game, [&](uint32_t f) -> uint32_t {
    switch (phase) {
      case kRoom:  // a few frames in room 1, then the hub's door
        if (sub() != 3 || step() != 2 || !calm() || ++wait < 10) return 0;
        phase = kDoor;
        [[fallthrough]];
      case kDoor:
        if (sub() != 5) return synthetic::kHubDoorButtons;
        phase = kAsk;
        return 0;
      case kAsk:  // MENU
        if (hub_step() == 3) phase = kHome;
        return hub_step() == 1 ? pick(f, 2) : 0;
      case kHome:  // TRAVEL
        if (hub_state() == 7) phase = kTravel;
        return hub_state() == 3 ? pick(f, 3) : 0;
      case kTravel:  // the destination, until the game loads the hub again
        if (sub() == 5 && step() == 3) {
          seen.reopened = true;
          seen.loads_after = peek16(kStageLoads);
          phase = kThere;
          wait = 0;
          return 0;
        }
        if (peek8(kHubSub) != 1) return 0;
        seen.loads_before = peek16(kStageLoads);
        return pick(f, d.answer);
      case kThere:  // the hub's first question there: its actors, then LEAVE
        if (hub_step() == 2) phase = kLeave;
        if (hub_step() != 1 || !menu_waits()) return 0;
        if (++wait == 4)
          for (screen_point p : {screen_point{50, 60}, screen_point{160, 200}})
            seen.hub_actors.push_back(shown(p.x, p.y));
        return wait > 4 ? pick(f, 1) : 0;
      case kLeave:
        if (!calm_play()) return 0;
        phase = kPlay;
        [[fallthrough]];
      case kPlay:
        break;
    }
    const uint32_t n = ++seen.play;
    if (n == 1) {
      seen.stage = peek8(kGameStatus + 0x50);
      seen.room = peek8(kGameStatus + 0x51);
    }
    if (n == kSettle) {
      player_at(seen.entered);
      seen.wall = points(synthetic::kTourWall);
      seen.beside = points(synthetic::kTourBesideWall);
      seen.sky = points(synthetic::kTourSky);
      seen.far = points(synthetic::kTourFar);
      seen.middle = points(synthetic::kTourMiddle);
      seen.near = points(synthetic::kTourNear);
      seen.body = points(synthetic::kTourPlayer);
      seen.left = points(kLeftActor);
      seen.right = points(kRightActor);
    }
    if (n == end) {
      player_at(seen.walked);
      close_window();
    }
    return n >= kSettle && n < end ? kPadUp : 0;
  });
  ASSERT_EQ(status, 0) << err_;
  ASSERT_TRUE(seen.reopened) << "the hub never opened again\n" << err_;
  ASSERT_EQ(seen.play, end) << "the destination's play never began\n" << err_;
  EXPECT_NE(err_.find(std::string("game64: running compiled ") + d.module + " overlay"),
            std::string::npos)
      << err_;
  EXPECT_EQ(overlay_watch::foreign(), "") << "overlay code on the interpreter";
  // The departure loaded the stage once, and the hub opened there with
  // both actors bound.
  EXPECT_EQ(seen.loads_after, seen.loads_before + 1);
  EXPECT_EQ(seen.hub_actors, std::vector<uint16_t>(2, synthetic::kHubActorColour)) << "the hub's actors";
  EXPECT_EQ(seen.stage, d.stage);
  EXPECT_EQ(seen.room, d.room);
  EXPECT_EQ(std::vector<int>(seen.entered, seen.entered + 3), (std::vector<int>{d.x, -1, d.z}));

  const room_colours& c = d.colours;
  // With no wall, the sky over the far floor shows where it would stand.
  const std::vector<uint16_t> ahead =
      d.wall ? std::vector<uint16_t>(5, c.wall) : std::vector<uint16_t>{0, 0, 0, c.far, c.far};
  EXPECT_EQ(seen.wall, ahead) << "the wall";
  EXPECT_EQ(seen.beside, std::vector<uint16_t>(2, c.far)) << "beside the wall";
  EXPECT_EQ(seen.sky, std::vector<uint16_t>(2, 0)) << "the sky";
  EXPECT_EQ(seen.far, std::vector<uint16_t>(2, c.far)) << "the far floor";
  EXPECT_EQ(seen.middle, std::vector<uint16_t>(2, c.middle)) << "the middle floor";
  EXPECT_EQ(seen.near, std::vector<uint16_t>(2, c.near)) << "the near floor";
  EXPECT_EQ(seen.body, std::vector<uint16_t>(3, synthetic::kStage00PlayerColour)) << "the player";
  auto actor = [&](uint16_t colour) {
    return colour == kNobody ? std::vector<uint16_t>{0, c.middle} : std::vector<uint16_t>(2, colour);
  };
  EXPECT_EQ(seen.left, actor(d.left)) << "left of the wall";
  EXPECT_EQ(seen.right, actor(d.right)) << "right of the wall";
  // Up walks toward lower z at 32 a frame from its second frame on.
  EXPECT_EQ(std::vector<int>(seen.walked, seen.walked + 3), (std::vector<int>{d.x, -1, d.z - 608}));
}

std::string destination_name(const testing::TestParamInfo<destination>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Destinations, TravelTest, testing::ValuesIn(destinations()),
                         destination_name);

}  // namespace

}  // namespace travel_test
}  // namespace e2e
