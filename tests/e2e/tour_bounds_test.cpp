// A tour room's bounds as a player meets them: Continue into stage 0x0E's
// tour room (its treasure box beside the wall) and four long walks toward
// the room's far edges, each stopped by the ring of the room's bounds with
// the player still on the floor, drawn over it.
#include <stdexcept>
#include <string>
#include <vector>

#include "port/devices/pads.h"
#include "tests/e2e/hub_player.h"
#include "tests/support/synthetic_disc/synthetic_save.h"
#include "tests/support/synthetic_disc/synthetic_stage00.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace e2e {
namespace tour_bounds_test {

namespace {

constexpr uint32_t kFadeTile = 0x80098A70;

class TourBoundsTest : public HubPlayerTest {
 protected:
  static bool calm_play() { return sub() == 3 && step() == 2 && calm() && peek16(kFadeTile) == 0; }
};

const synthetic::stage_tour& tour_of(uint8_t stage) {
  for (const synthetic::stage_tour& t : synthetic::stage_tours())
    if (t.stage == stage) return t;
  throw std::logic_error("no tour row");
}

// From the tour place, after 30 frames of settling, four walks of 330
// frames each (the floor is 8192 units across, 256 frames of walking):
// sideways toward lower x (Right), ahead toward lower z (Up) along that
// edge, sideways toward higher x (Left) along the far edge and back toward
// higher z (Down) along that side. The tour room's floor spans x -1536 to
// 6656 and z -9216 to -1024; each walk ends with the player stopped 64
// units before the edge it walked toward, on the floor (y -1), standing
// still over the leg's last 30 frames, and the floor drawn under it in
// the stage's near colour: just below the box of the player's colour,
// under both its sides and its middle.
TEST_F(TourBoundsTest, WalksTowardEveryFarEdgeStopAtTheRoomsBounds) {
  const synthetic::stage_tour& tour = tour_of(0x0E);
  const synthetic::saved_game game = tour_game(tour);

  constexpr uint32_t kSettle = 30;
  const uint32_t pads[4] = {kPadRight, kPadUp, kPadLeft, kPadDown};
  edge_walks walks(pads);
  uint32_t n = 0, stage = 0xFF;
  bool finished = false;
  const int status = continue_game(game, [&](uint32_t f) -> uint32_t {
    if (!n && !calm_play()) return 0;
    if (++n > 2000 || finished) {
      close_window();
      return 0;
    }
    if (n == 1) stage = peek8(kGameStatus + 0x50);
    if (n <= kSettle) return 0;
    const uint32_t pad = walks.step(f);
    finished = walks.finished();
    return pad;
  });
  EXPECT_EQ(status, 0) << err_;
  ASSERT_TRUE(finished) << err_;
  EXPECT_EQ(stage, 0x0Eu);
  const int expected[4][3] = {{-1536 + 64, -1, -4833},
                              {-1536 + 64, -1, -9216 + 64},
                              {6656 - 64, -1, -9216 + 64},
                              {6656 - 64, -1, -1024 - 64}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("walk " + std::to_string(i));
    EXPECT_EQ(std::vector<int>(walks[i].at, walks[i].at + 3),
              std::vector<int>(expected[i], expected[i] + 3));
    EXPECT_EQ(walks[i].moves, 0u);
    EXPECT_EQ(walks[i].under, std::vector<uint16_t>(3, tour.colours.near));
  }
}

}  // namespace

}  // namespace tour_bounds_test
}  // namespace e2e
