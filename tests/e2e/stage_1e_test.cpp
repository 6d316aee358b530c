// Stage 0x1E's scene as a player meets it: a save made in the stage's first
// room in the room-event variant whose room routine starts event 76, the
// load screen and Continue. The event holds and hides the player on its
// first frame, reads its sound from the disc (heard), waits, fades in on
// its scene and plays its one cut: the switch to room 1, where the event's
// cast member of slot 1, the stage's second talking actor, shows on the
// place where the room's placed talker stood; then the script ends, the
// screen fades out, the event is over (its seen flag set, the player
// released) and the stage asks for stage 0x15's room 0. The game goes on
// into stage 0x15, run as the compiled q5_st15: its room 0, entered at the
// origin, starts the stage's own scene, event 74, whose first cut shows its
// cast over the room as a continued game shows it. Every routine of both
// stages runs compiled; no overlay code of the disc runs on the
// interpreter.
//
// The stage tour plays the same room in its plain variant (field play with
// the first talker standing); this run is the stage's scene, which keeps the
// player from the first frame and so cannot walk the tour's walks.
#include <string>
#include <vector>

#include "port/core/console/vblank.h"
#include "tests/e2e/hub_player.h"
#include "tests/e2e/overlay_watch.h"
#include "tests/support/synthetic_disc/synthetic_save.h"
#include "tests/support/synthetic_disc/synthetic_stage15.h"
#include "tests/support/synthetic_disc/synthetic_stage1e.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace e2e {
namespace stage_1e_test {
namespace {

constexpr uint32_t kEventState = 0x800C4C48;  // +0 active, +1 number, +4 state, +8 cut
constexpr uint32_t kStageChangeReq = 0x800C3558;  // +20 request, +22 stage, +23 room
constexpr uint32_t kSceFlags = 0x800BE378;
constexpr uint32_t kEvent76SeenFlag = 896 + 76;
constexpr uint32_t kPlayerFlags = 0x800B51B0;
constexpr uint32_t kPlayerAlive = 0x01;
// The event routine's states: 1 waits for its sound's read, 2 counts 30
// frames, 4 and 5 play the script.
constexpr uint32_t kWaitRead = 1, kCountDown = 2, kScript = 4;
constexpr uint32_t kCutEnded = 0xFF;
constexpr uint32_t kStageRequest = 2, kStage15 = 0x15;
// Stage 0x15's scene: event 74, its script's records (8 bytes each).
constexpr uint32_t kEvent74 = 74, kStage15Script = 0x80102A78;
constexpr uint32_t kPlayer = 0x800B51B0;  // +20 i16 x, y, z

class Stage1ETest : public HubPlayerTest {
 protected:
  overlay_watch watch_;
  static uint32_t event(uint32_t offset) { return peek8(kEventState + offset); }
  static bool flag(uint32_t n) { return (peek8(kSceFlags + n / 8) & (0x80 >> (n % 8))) != 0; }
  static std::vector<uint16_t> actor_points() {
    return {shown(30, 90), shown(30, 134)};
  }
};

// What the run saw: the tour room's points while the event holds the
// player before its scene, and again in the scene's cut; the screen and
// the game's state on the frame the stage asks for stage 0x15.
struct shown_points {
  std::vector<uint16_t> wall, far, near, body, actor;
};
struct event_run {
  uint32_t stage = 0xFF, room = 0xFF, event = 0;
  uint32_t read_blank = 0;
  shown_points held, scene;
  uint32_t scene_room = 0xFF;
  bool asked = false;
  std::vector<uint16_t> dark;
  uint32_t active = 0xFF, to_stage = 0xFF, to_room = 0xFF;
  bool seen = false, released = false;
  // Stage 0x15 after the change: its stage and room, the player's place,
  // its event, and the cast over room 0 on the first cut's 30th frame.
  uint32_t next_stage = 0xFF, next_room = 0xFF, next_event = 0;
  int next_at[3] = {1, 1, 1};
  std::vector<uint16_t> next_cast;
};

TEST_F(Stage1ETest, ContinuePlaysEvent76ItsCutShowsTheCastAndStage15PlaysItsSceneAfter) {
  synthetic::saved_game game;
  game.stage = synthetic::kStage1E;
  game.room = 0;
  game.x = synthetic::kTourX;
  game.y = synthetic::kTourY;
  game.z = synthetic::kTourZ;
  game.sub_index = synthetic::kStage1EEventVariant;
  home_.write("card1.mcd", synthetic::card_with_saves({game}));
  const std::string wav = home_.file("run.wav");

  event_run seen;
  bool loaded = false;
  uint32_t in_stage = 0, cut_frames = 0;
  auto look = [](shown_points& p) {
    p.wall = points(synthetic::kTourWall);
    p.far = points(synthetic::kTourFar);
    p.near = points(synthetic::kTourNear);
    p.body = points(synthetic::kTourPlayer);
    p.actor = actor_points();
  };
  const int status = run(
      {"--vblanks", "8000", "--card1", home_.file("card1.mcd"), "--wav", wav},
      title_menu(1, [&](uint32_t f) -> uint32_t {
        if (!loaded) {
          if (peek8(kCardWork + 4) == 3) loaded = true;
          return card_screen(f, false);
        }
        if (sub() != 3) return 0;
        if (++in_stage == 2) {
          seen.stage = peek8(kGameStatus + 0x50);
          seen.room = peek8(kGameStatus + 0x51);
          seen.event = event(0) ? event(1) : 0;
        }
        if (!seen.read_blank && event(4) > kWaitRead) seen.read_blank = vblank_count();
        // The last frame the event counts down before its scene, the room's
        // fade-in long over.
        if (!seen.asked && event(4) == kCountDown && calm()) look(seen.held);
        if (!seen.asked && event(4) >= kScript && event(8) != kCutEnded && calm() &&
            ++cut_frames == 30) {
          look(seen.scene);
          seen.scene_room = peek8(kGameStatus + 0x51);
        }
        if (peek8(kStageChangeReq + 20) == kStageRequest && !seen.asked) {
          seen.asked = true;
          seen.dark = points(synthetic::kTourWall);
          for (uint16_t c : points(synthetic::kTourNear)) seen.dark.push_back(c);
          for (uint16_t c : actor_points()) seen.dark.push_back(c);
          seen.active = event(0);
          seen.to_stage = peek8(kStageChangeReq + 22);
          seen.to_room = peek8(kStageChangeReq + 23);
          seen.seen = flag(kEvent76SeenFlag);
          seen.released = (peek8(kPlayerFlags) & kPlayerAlive) != 0;
        }
        if (seen.asked && peek8(kGameStatus + 0x50) == kStage15 && event(0) &&
            event(1) == kEvent74 && peek32(kEventState + 164) == kStage15Script + 8 &&
            peek32(kEventState + 16) == 30) {
          seen.next_stage = peek8(kGameStatus + 0x50);
          seen.next_room = peek8(kGameStatus + 0x51);
          seen.next_event = event(1);
          for (int i = 0; i < 3; ++i) seen.next_at[i] = int16_t(peek16(kPlayer + 20 + 2 * i));
          seen.next_cast = {shown(85, 100), shown(115, 150), shown(200, 100), shown(40, 150)};
          close_window();
        }
        if (in_stage == 2400) close_window();
        return 0;
      }));
  ASSERT_EQ(status, 0) << err_;
  EXPECT_NE(err_.find("game64: running compiled q5_st1e overlay"), std::string::npos) << err_;
  EXPECT_EQ(overlay_watch::foreign(), "") << "overlay code on the interpreter";
  EXPECT_EQ(seen.stage, synthetic::kStage1E);
  EXPECT_EQ(seen.room, 0u);
  EXPECT_EQ(seen.event, 76u) << "the room routine of the variant starts event 76";

  // Held: the room as the tour shows it, the first talker on its place,
  // the player hidden (the near floor where the player stands).
  const uint16_t near = synthetic::kStage1ENearColour;
  EXPECT_EQ(seen.held.wall, std::vector<uint16_t>(5, synthetic::kStage1EWallColour));
  EXPECT_EQ(seen.held.far, std::vector<uint16_t>(2, synthetic::kStage1EFarColour));
  EXPECT_EQ(seen.held.near, std::vector<uint16_t>(2, near));
  EXPECT_EQ(seen.held.body, std::vector<uint16_t>(3, near)) << "the player hidden";
  EXPECT_EQ(seen.held.actor, std::vector<uint16_t>(2, synthetic::kStage1ETalkerColour));
  // The event's sound: the audio file's clip, heard once its read began.
  ASSERT_NE(seen.read_blank, 0u);
  const std::string recorded = port_test::read_file(wav);
  EXPECT_GT(wav_peak(recorded, 735u * seen.read_blank, 735u * (seen.read_blank + 60)), 1000);

  // The cut: room 1 on the same grid, the placed talker gone with room 0's
  // works and the event's cast member shown in its place.
  EXPECT_EQ(seen.scene_room, 1u);
  EXPECT_EQ(seen.scene.wall, std::vector<uint16_t>(5, synthetic::kStage1EWallColour));
  EXPECT_EQ(seen.scene.far, std::vector<uint16_t>(2, synthetic::kStage1EFarColour));
  EXPECT_EQ(seen.scene.near, std::vector<uint16_t>(2, near));
  EXPECT_EQ(seen.scene.body, std::vector<uint16_t>(3, near)) << "the player still hidden";
  EXPECT_EQ(seen.scene.actor, std::vector<uint16_t>(2, synthetic::kStage1ETalker2Colour));

  // The end: faded out, the event over and seen, the player released, the
  // request for stage 0x15's room 0 with its fades.
  ASSERT_TRUE(seen.asked) << "the stage never asked for its next stage";
  EXPECT_EQ(seen.dark, std::vector<uint16_t>(9, 0)) << "the screen faded out";
  EXPECT_EQ(seen.active, 0u);
  EXPECT_TRUE(seen.seen) << "event 76's seen flag";
  EXPECT_TRUE(seen.released);
  EXPECT_EQ(seen.to_stage, kStage15);
  EXPECT_EQ(seen.to_room, 0u);

  // Stage 0x15: its room 0 entered at the origin starts event 74, whose
  // first cut shows actors C, B and A over the room's middle floor.
  EXPECT_NE(err_.find("game64: running compiled q5_st15 overlay"), std::string::npos) << err_;
  EXPECT_EQ(seen.next_stage, kStage15);
  EXPECT_EQ(seen.next_room, 0u);
  EXPECT_EQ(seen.next_event, kEvent74) << "stage 0x15's room 0 starts its scene";
  EXPECT_EQ(std::vector<int>(seen.next_at, seen.next_at + 3), (std::vector<int>{0, 0, 0}))
      << "the player at the origin the request names";
  EXPECT_EQ(seen.next_cast,
            (std::vector<uint16_t>{synthetic::kStage15ActorColours[2],
                                   synthetic::kStage15ActorColours[1],
                                   synthetic::kStage15ActorColours[0],
                                   synthetic::kStage15MiddleColour}))
      << "actors C, B and A";
}

}  // namespace
}  // namespace stage_1e_test
}  // namespace e2e
