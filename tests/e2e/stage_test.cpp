// A new game from the title menu: the in-game loop sets the game up, loads
// stage 0 from the disc and runs it as the compiled module; its opening
// scene plays the audio file's clip; in room 1 the player walks back off
// a ledge and lands, and the pause menu and the mod panel open over field
// play.
#include "port/core/console/vblank.h"
#include "port/devices/pads.h"
#include "port/frontend/mods_panel.h"
#include "port/frontend/text_screen.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/support/synthetic_disc/synthetic_disc.h"
#include "tests/support/synthetic_disc/synthetic_stage00.h"

namespace e2e {
namespace stage_test {

namespace {

constexpr uint32_t kGameStatus = 0x800C1B10;  // sub-mode, step; stage +0x50, room +0x51
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kEnvHold = 0x80098A8C;     // while not 0 the root loop puts no environments
constexpr uint32_t kAudioStatus = 0x80098B42;  // 0 while a clip plays
constexpr uint32_t kAudioMark = 0x800988D0;    // 2 while a clip is watched
constexpr uint32_t kPlayerWork = 0x800B51B0;   // player 0: +9 state, +10 sub-state, +22 y, +24 z
constexpr uint32_t kStand = 0, kWalk = 2, kFall = 7, kLanding = 8, kLandingSub = 6;

class StageRunTest : public EndToEndTest {};

// One new game, start to pause:
// - the in-game loop's path through the game status: set-up, the stage
//   entered, its room entered, field play; stage 0's overlay (file 40) and
//   its room file (41) came from the disc through the CD queue, one stage
//   load, and the stage's marker work let the root loop put the display
//   and drawing environments of each frame again (system start-up holds
//   them);
// - the opening scene reads its sound, the audio file's clip: the CD
//   queue's audio command reads it as interleaved audio on its channel, it
//   plays in the mix (silence in play before it, the title's sounds having
//   died away; the clip's square wave after), and at its end sector the
//   drive's watch stops it;
// - in room 1, Down held walks the player back (toward higher z) 32 units
//   a frame on the floor (the ground of its flat squares, y -1); past the
//   pit's edge behind it (z -3072) it falls, lands on the pit's floor (y
//   256) in the landing (state 8, sub-state 6) and stands there once Down
//   is let go; the walk and the fall are silent, the landing is heard from
//   the frame it lands (all before the gunner first walks: its footsteps
//   would be heard too); standing there, the camera below the ledge, the
//   picture shows the pit's floor down from row 151 and the drop to the
//   ledge above it up to row 76, each in its colour, the sky beyond;
// - then START opens the pause menu over its moving backdrop (to the
//   screen's corners), and in a modded run the mods key opens the mod
//   panel over it, listing the mods.
TEST_F(StageRunTest, ANewGameLoadsStage0PlaysItsClipWalksOffALedgeAndPausesWithTheModPanel) {
  enum { entering, playing, walking_back, paused, panel, done } phase = entering;
  std::vector<std::string> path;
  uint32_t stage = 0xFF, room = 0xFF, loads = 0, env_hold = 0xFF;
  int32_t overlay_file = 0, room_file = 0;
  uint32_t field_blank = 0, quiet_blank = 0, clip_blank = 0;
  std::vector<uint32_t> marks;  // the audio mark's values from field play on
  uint32_t since = 0;
  struct sample {
    int y;
    uint32_t state, sub, blank;
    int z = 0;
  };
  std::vector<sample> walk;
  std::vector<uint16_t> backdrop, pit;
  bool panel_open = false, panel_lists_mods = false;
  const std::string wav = home_.file("run.wav");
  int status = run({"--vblanks", "6000", "--wav", wav, "--mods", "fast_skates"},
                   new_game([&](uint32_t f) -> uint32_t {
                     const uint32_t sub = peek8(kGameStatus), step = peek8(kGameStatus + 1);
                     if (!clip_blank) {
                       const std::string at = std::to_string(sub) + "/" + std::to_string(step);
                       if (path.empty() || path.back() != at) path.push_back(at);
                     }
                     if (sub == 3 && !field_blank) {
                       field_blank = vblank_count();
                       stage = peek8(kGameStatus + 0x50);
                       room = peek8(kGameStatus + 0x51);
                       overlay_file = int16_t(peek16(kGameStatus + 0x68));
                       room_file = int16_t(peek16(kGameStatus + 0x6A));
                       loads = peek16(kGameStatus + 0x62);
                     }
                     if (field_blank) {
                       if (peek8(kAudioStatus) == 0 && !clip_blank) clip_blank = vblank_count();
                       if (!clip_blank) quiet_blank = vblank_count();
                       const uint32_t mark = peek8(kAudioMark);
                       if (marks.empty() || marks.back() != mark) marks.push_back(mark);
                     }
                     switch (phase) {
                       case entering:
                         if (!synthetic::stage00_room1_in_play(peek8, peek16)) return 0;
                         env_hold = peek8(kEnvHold);
                         phase = playing;
                         since = f;
                         return 0;
                       case playing:
                         if (f < since + 10) return 0;
                         phase = walking_back;
                         since = f;
                         return kPadDown;
                       case walking_back: {
                         const sample now = {int16_t(peek16(kPlayerWork + 22)), peek8(kPlayerWork + 9),
                                             peek8(kPlayerWork + 10), vblank_count(),
                                             int16_t(peek16(kPlayerWork + 24))};
                         walk.push_back(now);
                         if (f > since + 200) close_window();
                         const bool landed = now.y == synthetic::kStage00PitFloor;
                         if (landed && now.state == kStand) {
                           for (auto [x, y] : {std::pair{160, 220}, std::pair{20, 160},
                                               std::pair{300, 200}, std::pair{20, 100},
                                               std::pair{300, 120}, std::pair{160, 148},
                                               std::pair{20, 40}})
                             pit.push_back(shown(x, y));
                           phase = paused;
                           return kPadStart;
                         }
                         return landed ? 0 : kPadDown;
                       }
                       case paused:
                         if (sub != 4 || step != 2 || peek16(kFadeWord) != 0) return 0;
                         for (auto [x, y] : {std::pair{4, 4}, std::pair{315, 4}, std::pair{4, 235},
                                             std::pair{315, 235}})
                           backdrop.push_back(shown(x, y));
                         phase = panel;
                         return kModsKey;
                       case panel: {
                         panel_open = mods_panel_state().open != 0;
                         const text_screen* t = text_screen_get();
                         for (int r = 0; t->active && r < kTextRows; ++r)
                           if (std::string(t->chars[r], kTextColumns).find("Faster skates") !=
                               std::string::npos)
                             panel_lists_mods = true;
                         phase = done;
                         close_window();
                         return 0;
                       }
                       case done:
                         return 0;
                     }
                     return 0;
                   }));
  std::string seen;
  for (const std::string& s : path) seen += s + " ";
  EXPECT_EQ(status, 0) << seen << "\n" << err_;
  ASSERT_EQ(phase, done) << seen << "\n" << err_;
  EXPECT_NE(err_.find("game64: running compiled q5_st00 overlay"), std::string::npos) << err_;
  // Set-up, the stage entered, its room entered, field play's start, then
  // field play running by the time the clip starts.
  EXPECT_EQ(seen, "0/0 1/0 2/1 3/0 3/2 ");
  EXPECT_EQ(stage, 0u);
  EXPECT_EQ(room, 0u);
  EXPECT_EQ(overlay_file, 40);
  EXPECT_EQ(room_file, 41);
  EXPECT_EQ(loads, 1u);
  EXPECT_EQ(env_hold, 0u);
  EXPECT_NE(err_.find("port: CD: ReadN from sector"), std::string::npos);
  // The clip: read as audio, watched while it played and stopped at its
  // end sector; heard from the frame its read was queued.
  EXPECT_NE(err_.find("CD: ReadS from sector"), std::string::npos) << err_;
  EXPECT_NE(err_.find("XA)"), std::string::npos) << err_;
  ASSERT_NE(clip_blank, 0u);
  ASSERT_GE(marks.size(), 3u);
  EXPECT_EQ(std::vector<uint32_t>(marks.begin(), marks.begin() + 3), (std::vector<uint32_t>{0, 2, 0}));
  const std::string recorded = port_test::read_file(wav);
  ASSERT_GT(recorded.size(), 44u + 4u * 735u * (clip_blank + 60));
  EXPECT_EQ(wav_peak(recorded, 735u * field_blank, 735u * quiet_blank), 0);
  EXPECT_GT(wav_peak(recorded, 735u * quiet_blank, 735u * (clip_blank + 60)), 1000);
  // The walk back off the pit's edge.
  ASSERT_FALSE(walk.empty());
  size_t walked = 0, fall = 0, landed = 0;
  for (size_t i = 1; i < walk.size(); ++i) {
    const sample &a = walk[i - 1], &b = walk[i];
    if (!fall && a.state == kWalk && b.state == kWalk) {
      ++walked;
      EXPECT_EQ(b.z - a.z, 32) << "walk frame " << i;
      EXPECT_EQ(b.y, -1) << "walk frame " << i;
    }
    if (!fall && b.state == kFall) fall = i;
    if (!landed && b.state == kLanding) landed = i;
  }
  // From z -4833 to the edge takes 55 frames of walking.
  EXPECT_GE(walked, 50u);
  ASSERT_NE(fall, 0u);
  ASSERT_NE(landed, 0u);
  EXPECT_GT(walk[fall].z, synthetic::kStage00PitZ);
  EXPECT_LE(walk[fall - 1].z, synthetic::kStage00PitZ);
  for (size_t i = fall + 1; i < landed; ++i) EXPECT_GE(walk[i].y, walk[i - 1].y) << "falling, frame " << i;
  EXPECT_EQ(walk[landed].y, synthetic::kStage00PitFloor);
  EXPECT_EQ(walk[landed].sub, kLandingSub);
  EXPECT_EQ(walk.back().state, kStand);
  EXPECT_EQ(walk.back().y, synthetic::kStage00PitFloor);
  const uint16_t floor = synthetic::kStage00PitColour, drop = synthetic::kStage00PitDropColour;
  EXPECT_EQ(pit, (std::vector<uint16_t>{floor, floor, floor, drop, drop, drop, 0})) << "the pit";
  const uint32_t walk_blank = walk.front().blank, pit_blank = walk[landed - 1].blank;
  EXPECT_EQ(wav_peak(recorded, 735u * walk_blank, 735u * pit_blank), 0);
  EXPECT_GT(wav_peak(recorded, 735u * pit_blank, 735u * (pit_blank + 8)), 1000);
  // The pause menu's backdrop covers the screen to its corners; the mod
  // panel over it.
  EXPECT_EQ(backdrop, std::vector<uint16_t>(4, synthetic::kMenuBackdropColour));
  EXPECT_TRUE(panel_open);
  EXPECT_TRUE(panel_lists_mods);
  EXPECT_NE(err_.find("mods: panel opened"), std::string::npos) << err_;
}

}  // namespace

}  // namespace stage_test
}  // namespace e2e
