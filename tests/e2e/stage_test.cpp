// A new game from the title menu: the in-game loop sets the game up, loads
// stage 0 from the disc and runs it as the compiled module; its opening
// scene plays the audio file's clip; in room 1 the player jumps and lands,
// and the pause menu and the mod panel open over field play.
#include "port/core/console/vblank.h"
#include "port/devices/pads.h"
#include "port/frontend/mods_panel.h"
#include "port/frontend/text_screen.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/synthetic_stage00.h"

namespace e2e {
namespace stage_test {

namespace {

constexpr uint32_t kGameStatus = 0x800C1B10;  // sub-mode, step; stage +0x50, room +0x51
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kEnvHold = 0x80098A8C;     // while not 0 the root loop puts no environments
constexpr uint32_t kAudioStatus = 0x80098B42;  // 0 while a clip plays
constexpr uint32_t kAudioMark = 0x800988D0;    // 2 while a clip is watched
constexpr uint32_t kPlayerWork = 0x800B51B0;   // player 0: +9 state, +10 sub-state, +22 y
constexpr uint32_t kStand = 0, kJump = 7, kLanding = 8, kLandingSub = 6;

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
// - in room 1, Circle jumps: the player leaves the floor (the ground of
//   its flat square, y -1) in the jump state, rises and falls back, lands
//   on the floor in the landing (state 8, sub-state 6) and stands again;
//   the fall is silent once the jump's own sound has died away, and the
//   landing is heard from the frame it lands;
// - then START opens the pause menu over its moving backdrop (to the
//   screen's corners), and in a modded run the mods key opens the mod
//   panel over it, listing the mods.
TEST_F(StageRunTest, ANewGameLoadsStage0PlaysItsOpeningClipThenJumpsAndPausesWithTheModPanel) {
  enum { entering, playing, jumping, paused, panel, done } phase = entering;
  std::vector<std::string> path;
  uint32_t stage = 0xFF, room = 0xFF, loads = 0, env_hold = 0xFF;
  int32_t overlay_file = 0, room_file = 0;
  uint32_t field_blank = 0, quiet_blank = 0, clip_blank = 0;
  std::vector<uint32_t> marks;  // the audio mark's values from field play on
  uint32_t since = 0;
  struct sample {
    int y;
    uint32_t state, sub, blank;
  };
  std::vector<sample> jump;
  std::vector<uint16_t> backdrop;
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
                         phase = jumping;
                         since = f;
                         return kPadCircle;
                       case jumping: {
                         const sample now = {int16_t(peek16(kPlayerWork + 22)), peek8(kPlayerWork + 9),
                                             peek8(kPlayerWork + 10), vblank_count()};
                         jump.push_back(now);
                         if (now.state == kStand && jump.size() > 1 && jump[jump.size() - 2].state != kStand) {
                           phase = paused;
                           return kPadStart;
                         }
                         if (f > since + 120) close_window();
                         return f < since + 4 ? kPadCircle : 0;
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
  // The jump: up from the floor and back onto it, in the landing first.
  size_t rise = 0, apex = 0, landing = 0;
  for (size_t i = 1; i < jump.size(); ++i) {
    if (!rise && jump[i].state == kJump) rise = i;
    if (rise && !landing && jump[i].y < jump[apex].y) apex = i;
    if (!landing && jump[i].state == kLanding) landing = i;
  }
  ASSERT_NE(rise, 0u);
  ASSERT_NE(landing, 0u);
  EXPECT_EQ(jump[rise - 1].y, -1);
  EXPECT_LT(jump[apex].y, -100);
  EXPECT_GT(landing, apex + 1);
  for (size_t i = apex + 1; i < landing; ++i) {
    EXPECT_EQ(jump[i].state, kJump) << "frame " << i;
    EXPECT_GE(jump[i].y, jump[i - 1].y) << "falling, frame " << i;
  }
  EXPECT_EQ(jump[landing].y, -1);
  EXPECT_EQ(jump[landing].sub, kLandingSub);
  EXPECT_EQ(jump.back().state, kStand);
  EXPECT_EQ(jump.back().y, -1);
  // The fall is silent from a few frames past the apex; the landing is
  // heard from the frame it lands (the blanks after the frame before).
  const uint32_t fall_blank = jump[apex + 2].blank, landed_blank = jump[landing - 1].blank;
  ASSERT_LT(fall_blank, landed_blank);
  EXPECT_EQ(wav_peak(recorded, 735u * fall_blank, 735u * landed_blank), 0);
  EXPECT_GT(wav_peak(recorded, 735u * landed_blank, 735u * (landed_blank + 8)), 1000);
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
