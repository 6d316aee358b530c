// The title's demonstration as a player sees it: left alone on the
// press-start screen for the prompt's 900 frames, the game fades out and
// starts its first demonstration, stage 1, chosen by the real overlay
// selection as the compiled q5_st01. The stage fades in, its event holds
// the player, reads its sound, fades in its script, whose drifting model
// drifts and goes while the room's band scrolls its stripe up over the
// floor and the sky, plays the script to its end, fades out and hands the
// game back to the title: the title menu, drawn over the title's pictures,
// whose scene objects then run through the stage's class table. Back on
// the press-start screen (triangle on the menu), its next time-out starts
// the second demonstration, stage 7, the compiled q5_st07: its sequence
// event takes the camera over where the demonstration's start left it,
// shows a puppet, fades in, moves to room 1 with another puppet in its
// place, fades out and hands the game back to the title menu.
#include <string>
#include <vector>

#include "port/devices/pads.h"
#include "tests/e2e/hub_player.h"
#include "tests/e2e/overlay_watch.h"
#include "tests/support/synthetic_disc/synthetic_disc.h"
#include "tests/support/synthetic_disc/synthetic_stage01.h"
#include "tests/support/synthetic_disc/synthetic_stage07.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace e2e {
namespace demo_test {

namespace {

constexpr uint32_t kEventState = 0x800C4C48;  // active, number; step +4, cut +8; cast slot 0 +36
constexpr uint32_t kEventWorks = 0x800A2D08;  // 16 works of 36 bytes
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kHoldByte = 1097, kHeld = 255;  // the player's hold byte while an event holds it
constexpr uint32_t kSecondScript = 0x801060D4;  // stage 7's sequence event, 8-byte records

class DemoTest : public HubPlayerTest {
 protected:
  // On stage 7's views from the demonstration's camera (just behind the
  // origin, low over the floor, looking toward higher z): the sky, the far,
  // middle and near floor, the black below the floor's near edge, then
  // inside puppet A's box and puppet B's.
  static std::vector<uint16_t> stage07_view() {
    const synthetic::screen_point at[] = {{8, 12},  {160, 95}, {160, 100}, {160, 120}, {160, 200},
                                          {68, 50}, {68, 90},  {250, 50},  {250, 90}};
    std::vector<uint16_t> v;
    for (const synthetic::screen_point& p : at) v.push_back(shown(p.x, p.y));
    return v;
  }
};

std::string place(uint32_t a, uint32_t b) { return std::to_string(a) + "." + std::to_string(b); }

// Near floor 0x2A1C with the band's colour 0x3102 added channel by channel
// (the texel's bit 15 set): 0xDB1E.
constexpr uint16_t kNearAndBand = 0xDB1E;

// What the second demonstration showed.
struct second_demo {
  std::vector<std::string> ingame, routines;  // sub-mode.step; routine.sub-step/record
  std::vector<uint32_t> rooms;                // on frame 30 of each record of the second script
  std::vector<std::vector<uint16_t>> views;
  std::vector<uint16_t> menu;
};

TEST_F(DemoTest, PressStartTimeOutsPlayStage1sThenStage7sDemonstrationEachThenTheTitleMenu) {
  std::vector<std::string> modes, ingame;
  std::vector<uint32_t> prompt_from, prompt_to;
  uint32_t band = 0, menu_frames = 0, demo = 1;
  second_demo second;
  overlay_watch watch;
  uint32_t script_start = 0, script_end = 0, held_in_script = 0, event_over = 0;
  std::vector<uint32_t> event_steps;
  std::vector<std::vector<int>> drift_path;  // behaviour, sub-state, x, y, heading, frame
  uint32_t drift_last = 0;
  std::vector<uint16_t> scene, band_view, menu;
  std::vector<uint32_t> band_at_end;
  bool band_seen = false;
  const int status = run({"--vblanks", "24000"}, [&](uint32_t f) -> uint32_t {
    const uint32_t mode = peek8(kModeRecord), mode_step = peek8(kModeRecord + 1);
    const std::string at = place(mode, mode_step);
    if (modes.empty() || modes.back() != at) modes.push_back(at);
    if (mode == 2 && mode_step == 3 && prompt_from.size() < demo) prompt_from.push_back(f);
    if (mode == 2 && mode_step == 4 && prompt_to.size() < demo) prompt_to.push_back(f);
    if (mode == 3 && demo == 2) {
      const std::string g = place(peek8(kGameStatus), peek8(kGameStatus + 1));
      if (second.ingame.empty() || second.ingame.back() != g) second.ingame.push_back(g);
      if (peek8(kEventState) && peek8(kEventState + 1) == synthetic::kStage07Event) {
        const uint32_t routine = peek8(kEventState + 4), script = peek32(kEventState + 164);
        std::string r = place(routine, peek8(kEventState + 5));
        if (routine == 1) r += "/" + std::to_string(int32_t(script - kSecondScript) / 8);
        if (second.routines.empty() || second.routines.back() != r) second.routines.push_back(r);
        if (routine == 1 && peek32(kEventState + 16) == 30) {
          second.rooms.push_back(peek8(kGameStatus + 0x51));
          second.views.push_back(stage07_view());
        }
      }
    }
    if (mode == 3 && demo == 1) {
      const std::string g = place(peek8(kGameStatus), peek8(kGameStatus + 1));
      if (ingame.empty() || ingame.back() != g) ingame.push_back(g);
      if (!band)
        for (uint32_t w = kEventWorks; w < kEventWorks + 16 * 36; w += 36)
          if ((peek8(w) & 1) && peek8(w + 2) == synthetic::kStage01BandClass) band = w;
      const uint32_t active = peek8(kEventState), step = peek8(kEventState + 4);
      if (active && peek8(kEventState + 1) == synthetic::kStage01Event) {
        if (event_steps.empty() || event_steps.back() != step) event_steps.push_back(step);
        if (step == 5 && !script_start) script_start = f;
        // Once the script's fade-in has ended: the event's fixed camera
        // shows the floor in its bands by depth (far, middle, near) across
        // the picture below the sky.
        if (script_start && f == script_start + 60)
          for (auto [x, y] : {std::pair{200, 92}, std::pair{200, 95}, std::pair{200, 100},
                              std::pair{200, 120}, std::pair{300, 180}, std::pair{40, 160}})
            scene.push_back(shown(x, y));
        if (step == 5 && peek8(kPlayer + kHoldByte) == kHeld) ++held_in_script;
        if (peek8(kEventState + 8) == 0xFF && !script_end) script_end = f;
        const uint32_t drift = peek32(kEventState + 36);
        if (script_start && drift && (peek8(drift) & 1)) {
          const std::vector<int> now = {int(peek8(drift + 9)), int(peek8(drift + 10)),
                                        int16_t(peek16(drift + 20)), int16_t(peek16(drift + 22)),
                                        int(peek16(drift + 86))};
          if (drift_path.empty() || drift_path.back()[1] != now[1]) {
            drift_path.push_back(now);
            drift_path.back().push_back(int(f - script_start));
          }
          drift_last = f;
        }
      }
      // The band's stripe (picture rows 0-31) at its top row -150: screen
      // rows 182-213, drawn on a frame whose divider is past the step.
      if (band && !band_seen && int16_t(peek16(band + 26)) == -150 && peek8(band + 11) == 2) {
        band_seen = true;
        for (auto [x, y] : {std::pair{200, 181}, std::pair{200, 182}, std::pair{200, 188},
                            std::pair{200, 189}, std::pair{200, 192}, std::pair{200, 193},
                            std::pair{40, 185}, std::pair{20, 185}, std::pair{286, 185},
                            std::pair{287, 185}})
          band_view.push_back(shown(x, y));
      }
    }
    // The event's end hands the game back to the title in its last frame.
    if (!event_steps.empty() && !peek8(kEventState) && !event_over) {
      event_over = f;
      band_at_end = {peek8(band) & 1, peek8(band + 2)};
    }
    if (mode == 4 && mode_step == 3 && peek16(kFadeWord) == 0 && ++menu_frames == 300) {
      const std::vector<uint16_t> now = {shown(160, 156), shown(160, 172), shown(48, 24),
                                         shown(16, 48)};
      menu_frames = 0;
      if (demo++ == 1) {
        menu = now;
        return kPadTriangle;  // back to the press-start screen
      }
      second.menu = now;
      close_window();
    }
    return 0;
  });
  ASSERT_EQ(status, 0) << err_;
  ASSERT_EQ(menu.size(), 4u) << "the title menu never came back\n" << err_;
  // The press-start screen's prompt for its 900 frames, its fade-out, the
  // demonstration (mode 3), then the title menu from its fade-in; triangle
  // there leads back to the press-start screen, whose second time-out
  // starts the second demonstration, then the title menu again.
  std::string seen;
  for (const std::string& m : modes) seen += m + ", ";
  EXPECT_EQ(seen, "0.0, 2.1, 2.2, 2.3, 2.4, 3.0, 4.0, 4.2, 4.3, "
                  "2.1, 2.2, 2.3, 2.4, 3.0, 4.0, 4.2, 4.3, ");
  ASSERT_EQ(prompt_from.size(), 2u);
  ASSERT_EQ(prompt_to.size(), 2u);
  EXPECT_EQ(prompt_to[0] - prompt_from[0], 900u);
  EXPECT_EQ(prompt_to[1] - prompt_from[1], 900u);
  EXPECT_NE(err_.find("game64: running compiled q5_st01 overlay"), std::string::npos) << err_;
  // In the demonstration: set-up, stage load, room entry, field play.
  seen.clear();
  for (const std::string& g : ingame) seen += g + ", ";
  EXPECT_EQ(seen, "0.0, 1.0, 2.1, 3.0, 3.2, ");
  // The event's steps after its first frame (whose hold succeeds at once):
  // the sound read, the wait for the drive to read and five frames, the
  // fade and the script set-up, the script, the end fade. The script's
  // record of 140 frames plays its first frame in the set-up's call, so its
  // end record is reached 139 frames after; all the while the player is
  // held.
  EXPECT_EQ(event_steps, (std::vector<uint32_t>{1, 2, 3, 4, 5, 10}));
  EXPECT_EQ(script_end - script_start, 139u);
  EXPECT_EQ(held_in_script, 140u);
  // The event's fixed camera looks over the floor: the sky above row 94,
  // the far floor down to row 97, the middle floor to row 103, the near
  // floor below, down to its near edge, which runs from row 166 at column
  // 40 to row 188 in the middle.
  EXPECT_EQ(scene, (std::vector<uint16_t>{0, synthetic::kStage01FarColour,
                                          synthetic::kStage01MiddleColour,
                                          synthetic::kStage01NearColour,
                                          synthetic::kStage01NearColour,
                                          synthetic::kStage01NearColour}));
  // The band's stripe at its top row -150 covers screen rows 182 to 207 in
  // columns 32 to 286, its colour added to what lies beneath: over the near
  // floor down to row 188, over the black below the floor's edge from row
  // 189 (the band's colour alone) and at column 40, left of the edge; at
  // row 193 the fade-out edge's first dimmed line (brightness 120 of 128:
  // 0x2CE1 with bit 15); nothing outside its columns.
  ASSERT_TRUE(band_seen);
  const uint16_t b = synthetic::kStage01BandColour, near = synthetic::kStage01NearColour;
  EXPECT_EQ(band_view, (std::vector<uint16_t>{near, kNearAndBand, kNearAndBand, b, b, 0xACE1, b,
                                              0, kNearAndBand, near}));
  // The drifting model, spawned into cast slot 0 by the script's set-up
  // and sent drifting (behaviour 1) by the backdrop step's first frame:
  // turned to heading 1024, one unit left every 4 frames and one down every
  // 5 from (-270, 200) until y 220 on the script's 100th frame (x -295);
  // already left of x -290, it waits from its next left step (x -296,
  // frame 104) and is released 30 frames later, before the script's end.
  EXPECT_EQ(drift_path, (std::vector<std::vector<int>>{{1, 1, -270, 200, 1024, 0},
                                                       {1, 2, -295, 220, 1024, 100},
                                                       {1, 3, -296, 220, 1024, 104}}));
  EXPECT_EQ(drift_last - script_start, 133u);
  // The event's end frees the stage's works but not the band.
  EXPECT_EQ(band_at_end, (std::vector<uint32_t>{1, synthetic::kStage01BandClass}));
  // Back at the title, 300 frames of the menu later: its first item
  // highlighted, the second in the labels' colour, over the logo and the
  // backdrop.
  EXPECT_EQ(menu, (std::vector<uint16_t>{synthetic::kMenuHighlightColour, synthetic::kMenuColour,
                                         synthetic::logo_colour(16, 16),
                                         synthetic::backdrop_colour(16, 48)}));
  // The second demonstration is stage 7's, the compiled q5_st07: its first
  // frame in mode 3 still shows the first demonstration's last sub-mode
  // (field play), then set-up, stage load, room entry and field play.
  EXPECT_NE(err_.find("game64: running compiled q5_st07 overlay"), std::string::npos) << err_;
  EXPECT_EQ(watch.foreign(), "") << "overlay code on the interpreter";
  seen.clear();
  for (const std::string& g : second.ingame) seen += g + ", ";
  EXPECT_EQ(seen, "3.2, 1.0, 2.1, 3.0, 3.2, ");
  // Room 0's routine starts the sequence event at once: its first routine
  // places puppet A and reads the sound (sub-steps 0 to 2), the second
  // waits for the fade-in (sub-step 0) and plays the second script's two
  // records to its end record (2), the third waits for the fade-out and
  // ends the event.
  seen.clear();
  for (const std::string& r : second.routines) seen += r + ", ";
  EXPECT_EQ(seen, "0.1, 0.2, 1.0/0, 1.1/0, 1.1/1, 1.1/2, 2.0, 2.1, ");
  // On the 30th frame of each record: in room 0 the wide tour room's floor
  // in the stage's bands by depth below the sky, down to its near edge,
  // and puppet A; after the move, room 1, puppet A released and puppet B
  // in its place on the far side.
  ASSERT_EQ(second.rooms, (std::vector<uint32_t>{0, 1}));
  const uint16_t far7 = synthetic::kStage07FarColour, middle7 = synthetic::kStage07MiddleColour,
                 near7 = synthetic::kStage07NearColour, a7 = synthetic::kStage07PuppetAColour,
                 b7 = synthetic::kStage07PuppetBColour;
  EXPECT_EQ(second.views[0], (std::vector<uint16_t>{0, far7, middle7, near7, 0, a7, a7, 0, 0}));
  EXPECT_EQ(second.views[1], (std::vector<uint16_t>{0, far7, middle7, near7, 0, 0, 0, b7, b7}));
  // The title menu again, as after the first.
  EXPECT_EQ(second.menu, menu);
}

}  // namespace

}  // namespace demo_test
}  // namespace e2e
