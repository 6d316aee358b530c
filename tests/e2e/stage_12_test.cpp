// Stage 0x12's scene in the real loop: a save in the main gate's room 0
// with flag 33 set is continued; the room's routine starts the gate's
// scene (event 51) at once: the player is held and hidden, the scene's
// voice is read from the disc, the scene's fixed camera shows the room,
// the script runs its frames and ends, and the fade-out hands the player
// over to stage 0x13's room 2, where field play goes on. The scene keeps
// the player from walking, so the stage has this run of its own instead
// of the tour's standard walk.
#include <algorithm>
#include <string>
#include <vector>

#include "port/devices/pads.h"
#include "tests/e2e/hub_player.h"
#include "tests/e2e/overlay_watch.h"
#include "tests/support/synthetic_disc/synthetic_save.h"
#include "tests/support/synthetic_disc/synthetic_stage00.h"
#include "tests/support/synthetic_disc/synthetic_stage12.h"
#include "tests/support/synthetic_disc/synthetic_stage13.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace e2e {
namespace stage_12_test {

namespace {

constexpr uint32_t kPlayer = 0x800B51B0;  // +0 flags, +8 mode, +9 state, +20 position
constexpr uint32_t kEventState = 0x800C4C48;  // +0 active, +1 event, +4 step
constexpr uint32_t kFlags = 0x800BE378;

class Stage12Test : public HubPlayerTest {
 protected:
  static bool flag(uint32_t n) { return peek8(kFlags + n / 8) & (0x80 >> (n % 8)); }
};

TEST_F(Stage12Test, TheGateSceneHoldsThePlayerPlaysAndHandsOverToStage13) {
  synthetic::saved_game game;
  game.stage = synthetic::kStage12;
  game.room = 0;
  game.x = synthetic::kTourX;
  game.y = synthetic::kTourY;
  game.z = synthetic::kTourZ;
  game.heading = synthetic::kTourHeading;
  game.flags = {synthetic::kStage12SceneFlag};
  home_.write("card1.mcd", synthetic::card_with_saves({game}));
  overlay_watch watch;

  // What the run saw: the scene's frames (the first of the stage's play,
  // and kSceneLook into it), then stage 0x13's field play counted from its
  // first calm frame: the picture and place once settled, and the place
  // after a walk ahead.
  struct points {
    std::vector<uint16_t> wall, sky, far, middle, near, body;
  };
  struct {
    uint32_t stage = 0, room = 0, event = 0, active = 0;
    uint32_t held_state = 0, player_flags = 0xFF;
    points scene, next;
    bool seen_flag = false, trigger_flag = false, ended = false;
    uint32_t next_stage = 0, next_room = 0, next_flags = 0;
    int settled[3] = {}, walked[3] = {};
  } seen;
  auto look = [](points& p) {
    auto at = [](const auto& list) {
      std::vector<uint16_t> v;
      for (const synthetic::screen_point& q : list) v.push_back(shown(q.x, q.y));
      return v;
    };
    p.wall = at(synthetic::kTourWall);
    p.sky = at(synthetic::kTourSky);
    p.far = at(synthetic::kTourFar);
    p.middle = at(synthetic::kTourMiddle);
    p.near = at(synthetic::kTourNear);
    p.body = at(synthetic::kTourPlayer);
  };
  auto place = [](int* p) {
    for (int i = 0; i < 3; ++i) p[i] = int16_t(peek16(kPlayer + 20 + 2 * i));
  };
  constexpr uint32_t kSceneLook = 50, kSettle = 30, kWalk = 40;
  bool loaded = false;
  uint32_t n = 0, m = 0;
  const int status = run(
      {"--vblanks", "8000", "--card1", home_.file("card1.mcd")},
      title_menu(1, [&](uint32_t f) -> uint32_t {
        if (!loaded) {
          if (peek8(kCardWork + 4) == 3) loaded = true;
          return card_screen(f, false);
        }
        const bool in_play = sub() == 3 && step() == 2;
        if (!n && !in_play) return 0;
        ++n;
        if (n == 1) {
          seen.stage = peek8(kGameStatus + 0x50);
          seen.room = peek8(kGameStatus + 0x51);
          seen.active = peek8(kEventState);
          seen.event = peek8(kEventState + 1);
        }
        if (n == kSceneLook) {
          seen.held_state = peek8(kPlayer + 8);
          seen.player_flags = peek8(kPlayer);
          look(seen.scene);
        }
        if (!seen.ended && n > kSceneLook && peek8(kEventState) == 0) {
          seen.ended = true;
          seen.seen_flag = flag(896 + 51);
          seen.trigger_flag = flag(106);
        }
        if (!m && !(peek8(kGameStatus + 0x50) == synthetic::kStage13 && in_play && calm())) return 0;
        ++m;
        if (m == kSettle) {
          seen.next_stage = peek8(kGameStatus + 0x50);
          seen.next_room = peek8(kGameStatus + 0x51);
          seen.next_flags = peek8(kPlayer);
          place(seen.settled);
          look(seen.next);
        }
        if (m == kSettle + kWalk + 1) {
          place(seen.walked);
          close_window();
        }
        return m > kSettle && m <= kSettle + kWalk ? kPadUp : 0;
      }));
  ASSERT_EQ(status, 0) << err_;
  ASSERT_EQ(m, kSettle + kWalk + 1) << "stage 0x13's play never began\n" << err_;
  // Continue enters the gate's room 0, where the scene is already running.
  const size_t gate = err_.find("game64: running compiled q5_st12 overlay");
  ASSERT_NE(gate, std::string::npos) << err_;
  EXPECT_EQ(seen.stage, 0x12u);
  EXPECT_EQ(seen.room, 0u);
  EXPECT_EQ(seen.active, 1u);
  EXPECT_EQ(seen.event, 51u);
  // The scene reads its voice from the disc (the audio file's sectors).
  EXPECT_NE(err_.find("CD: ReadS from sector", gate), std::string::npos) << err_;
  // The player is held and hidden; the camera shows the gate's room from
  // where it stood: the wall, the sky, the floor by depth, and the near
  // floor where the player would stand.
  EXPECT_EQ(seen.held_state, 3u);
  EXPECT_EQ(seen.player_flags & 2u, 0u) << "the player is hidden";
  EXPECT_EQ(seen.scene.wall, std::vector<uint16_t>(5, synthetic::kStage12WallColour));
  EXPECT_EQ(seen.scene.sky, std::vector<uint16_t>(2, 0));
  EXPECT_EQ(seen.scene.far, std::vector<uint16_t>(2, synthetic::kStage12FarColour));
  EXPECT_EQ(seen.scene.middle, std::vector<uint16_t>(2, synthetic::kStage12MiddleColour));
  EXPECT_EQ(seen.scene.near, std::vector<uint16_t>(2, synthetic::kStage12NearColour));
  EXPECT_EQ(seen.scene.body, std::vector<uint16_t>(3, synthetic::kStage12NearColour));
  // The script's end ends the event (its seen flag), the trigger's flag
  // keeps it from starting again.
  EXPECT_TRUE(seen.ended);
  EXPECT_TRUE(seen.seen_flag) << "flag 947";
  EXPECT_TRUE(seen.trigger_flag) << "flag 106";
  // The hand-over: stage 0x13's room 2, the player shown at the place the
  // scene names (landed on the floor), facing back toward higher z, where
  // the floor of stage 0x13 lies before it by depth.
  EXPECT_NE(err_.find("game64: running compiled q5_st13 overlay", gate), std::string::npos) << err_;
  EXPECT_EQ(seen.next_stage, synthetic::kStage13);
  EXPECT_EQ(seen.next_room, synthetic::kStage12NextRoom);
  EXPECT_EQ(seen.next_flags & 3u, 3u) << "the player is alive and shown";
  EXPECT_EQ(std::vector<int>(seen.settled, seen.settled + 3),
            (std::vector<int>{synthetic::kStage12NextX, -1, synthetic::kStage12NextZ}));
  EXPECT_EQ(seen.next.sky, std::vector<uint16_t>(2, 0));
  EXPECT_EQ(seen.next.far, std::vector<uint16_t>(2, synthetic::kStage13FarColour));
  EXPECT_EQ(seen.next.middle, std::vector<uint16_t>(2, synthetic::kStage13MiddleColour));
  EXPECT_EQ(seen.next.near, std::vector<uint16_t>(2, synthetic::kStage13NearColour));
  EXPECT_EQ(seen.next.body, std::vector<uint16_t>(3, synthetic::kStage00PlayerColour));
  // Field play goes on: Up walks ahead, toward higher z, 32 a frame from
  // the walk's second frame.
  EXPECT_EQ(std::vector<int>(seen.walked, seen.walked + 3),
            (std::vector<int>{synthetic::kStage12NextX, -1, synthetic::kStage12NextZ + 1248}));
  EXPECT_EQ(overlay_watch::foreign(), "") << "overlay code on the interpreter";
}

}  // namespace

}  // namespace stage_12_test
}  // namespace e2e
