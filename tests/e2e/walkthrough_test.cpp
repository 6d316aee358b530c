// Stage 0's room 1 as a newcomer plays it: the examined exit taken with a
// single Cross anywhere on its square, and walks toward every far edge of
// the room, each stopped by the room's bounds with the player still on the
// floor.
#include <cstdio>

#include <string>
#include <vector>

#include "port/devices/pads.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/support/synthetic_disc/synthetic_disc.h"
#include "tests/support/synthetic_disc/synthetic_stage00.h"
#include "tests/support/synthetic_disc/synthetic_stage11.h"

namespace e2e {
namespace walkthrough_test {

namespace {

constexpr uint32_t kGameStatus = 0x800C1B10;  // sub-mode, step; stage +0x50
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kPlayerWork = 0x800B51B0;  // +9 state, +20 x, +22 y, +24 z
constexpr uint32_t kStand = 0;
constexpr uint32_t kChangeRequest = 0x800C356C, kTargetStage = 0x800C356E;
constexpr uint32_t kChangeWithFades = 2;

class WalkthroughTest : public EndToEndTest {
 protected:
  static uint32_t player_state() { return peek8(kPlayerWork + 9); }
  static bool calm_play() {
    return peek8(kGameStatus) == 3 && peek8(kGameStatus + 1) == 2 && peek16(kFadeWord) == 0;
  }
};

// Left from the start place into the exit square's column, Up only just
// onto the square, in its half away from the wall, then, once the player
// stands, one Cross: the exit asks for stage 0x11 with fades at the first
// press, the compiled q5_st11 runs, and the player arrives at the exit's
// target in field play there.
TEST_F(WalkthroughTest, OneCrossOnTheExitSquareLeavesForStage11) {
  enum { left, up, settle, crossed, arriving, done } phase = left;
  int at_cross[3] = {0, 0, 0}, arrived[3] = {0, 0, 0};
  uint32_t crosses = 0, request = 0, target = 0xFF, stage = 0xFF;
  uint32_t since = 0, n = 0;
  const int status = run({"--vblanks", "9000"}, new_game([&](uint32_t f) -> uint32_t {
    if (!n && !synthetic::stage00_room1_in_play(peek8, peek16)) return 0;
    if (++n > 2400) close_window();
    int p[3];
    player_at(p);
    switch (phase) {
      case left:
        // Past the square's near edge by one step of the walk.
        if (p[0] < synthetic::kStage00ExitSquareX0 + 64) return kPadLeft;
        phase = up;
        return 0;
      case up:
        if (p[2] >= synthetic::kStage00ExitSquareZ1 - 32) return kPadUp;
        phase = settle;
        since = f;
        return 0;
      case settle:
        if (player_state() != kStand || f < since + 10) return 0;
        player_at(at_cross);
        ++crosses;
        phase = crossed;
        since = f;
        return kPadCross;
      case crossed:
        if (f < since + 3) return kPadCross;
        if (!request && peek8(kChangeRequest)) {
          request = peek8(kChangeRequest);
          target = peek8(kTargetStage);
        }
        if (f > since + 60) close_window();  // no change asked for
        if (peek8(kGameStatus + 0x50) == synthetic::kStage11) phase = arriving;
        return 0;
      case arriving:
        if (!calm_play()) return 0;
        stage = peek8(kGameStatus + 0x50);
        player_at(arrived);
        phase = done;
        close_window();
        return 0;
      case done:
        return 0;
    }
    return 0;
  }));
  EXPECT_EQ(status, 0) << err_;
  ASSERT_EQ(phase, done) << err_;
  EXPECT_EQ(crosses, 1u);
  // On the square, in the half of it away from the wall (z above -5888).
  EXPECT_GE(at_cross[0], 3072);
  EXPECT_LT(at_cross[0], 3584);
  EXPECT_GT(at_cross[2], -5888);
  EXPECT_LT(at_cross[2], -5632);
  EXPECT_EQ(request, kChangeWithFades);
  EXPECT_EQ(target, 0x11u);
  EXPECT_NE(err_.find("game64: running compiled q5_st11 overlay"), std::string::npos) << err_;
  EXPECT_EQ(stage, 0x11u);
  // The exit's target: the tour place.
  EXPECT_EQ(arrived[0], 2822);
  EXPECT_EQ(arrived[1], -1);
  EXPECT_EQ(arrived[2], -4833);
}

// From the start place, four long walks, each held for 330 frames (the
// room is 8192 units across, 256 frames of walking): sideways toward lower
// x (Right), ahead toward lower z (Up) along that edge, sideways toward
// higher x (Left) along the far edge, and back toward higher z (Down) along
// that side, off the ledge into the pit and on to the pit's far edge. The
// floor spans x -1536 to 6656 and z -9216 to -1024; each walk ends with the
// player stopped 64 units before the edge it walked toward, on its ground
// (y -1 on the floor, 256 in the pit), and the floor drawn under it: just
// below the box of its colour, under both its sides and its middle.
TEST_F(WalkthroughTest, WalksTowardEveryFarEdgeStopOnTheFloor) {
  const uint32_t pads[4] = {kPadRight, kPadUp, kPadLeft, kPadDown};
  edge_walks walks(pads);
  uint32_t n = 0;
  bool finished = false;
  const int status = run({"--vblanks", "12000"}, new_game([&](uint32_t f) -> uint32_t {
    if (!n && !synthetic::stage00_room1_in_play(peek8, peek16)) return 0;
    if (++n > 3000 || finished) {
      close_window();
      return 0;
    }
    const uint32_t pad = walks.step(f);
    finished = walks.finished();
    return pad;
  }));
  EXPECT_EQ(status, 0) << err_;
  ASSERT_TRUE(finished) << err_;
  const int expected[4][3] = {
      {-1536 + 64, -1, -4833}, {-1536 + 64, -1, -9216 + 64}, {6656 - 64, -1, -9216 + 64},
      {6656 - 64, synthetic::kStage00PitFloor, -1024 - 64}};
  const uint16_t floors[4] = {synthetic::kRoomNearColour, synthetic::kRoomNearColour,
                              synthetic::kRoomNearColour, synthetic::kStage00PitColour};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("walk " + std::to_string(i));
    EXPECT_EQ(std::vector<int>(walks[i].at, walks[i].at + 3),
              std::vector<int>(expected[i], expected[i] + 3));
    EXPECT_EQ(walks[i].moves, 0u);
    EXPECT_EQ(walks[i].under, std::vector<uint16_t>(3, floors[i]));
  }
}

}  // namespace

}  // namespace walkthrough_test
}  // namespace e2e
