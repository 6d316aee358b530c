// A new game on the disc whose stage 0 is the compiled stage module: the
// program selects it by the words the stage load put at the overlay's
// place, its opening scene plays in room 0 and hands over to room 1, where
// field play shows the room, its gunner acts and dies to the player's shot,
// its passage leads back to room 0 and its examined exit on to the
// compiled stage 0x11.
//
// Each run plays several behaviours one after another from the same new
// game (stretches of the run), so that the game is entered once for all of
// them; each stretch keeps its own observations and checks. A run fires
// the basic arm once only (the synthetic player has no animations, so the
// arm's shot sequence never ends), so the shot that kills the gunner and
// the shot that flies ahead from the room's start take one run each; the
// kill needs the gunner idle on its place, so its 300 frames of acting
// play in the other run.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "port/core/console/vblank.h"
#include "port/devices/gpu.h"
#include "port/devices/pads.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/weapon_switch.h"
#include "tests/support/synthetic_disc/synthetic_disc.h"
#include "tests/support/synthetic_disc/synthetic_stage00.h"
#include "tests/support/synthetic_disc/synthetic_stage11.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace e2e {
namespace compiled_stage_test {

namespace {

constexpr uint32_t kModeRecord = 0x80098AA8;
constexpr uint32_t kGameStatus = 0x800C1B10;  // sub-mode, step; stage +0x50, room +0x51
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kFadeTile = 0x80098A70;    // the fade's rectangle is drawn while not 0
constexpr uint32_t kFadeLevel = 0x80098A76;   // 0-255: the rectangle's colour on every channel
constexpr uint32_t kPlayerWork = 0x800B51B0;  // player 0: flags +0, position +20
constexpr uint32_t kEventActive = 0x800C4C48;
constexpr uint32_t kScenarioFlags = 0x800BE378;  // flag n: bit 0x80 >> (n & 7) of byte n / 8
constexpr int kWidth = 320, kHeight = 240;

// One behaviour's stretch of a run: called on each of its frames, it
// returns pad 1's buttons and sets `done` once it has seen what it watches
// (its buttons still count for that frame; the next stretch starts on the
// frame after).
using stretch = std::function<uint32_t(bool& done)>;

class CompiledStageTest : public EndToEndTest {
 protected:
  // The behaviours the runs watch, each with its observations and checks.
  struct room1_entry;
  struct sideways_walk;
  struct gunner_drawn;
  struct gunner_kill;
  struct still_scene;
  struct pause_on_black;
  struct stage11_exit;
  struct gunner_acts;
  struct passage;
  struct shot_flight;
  struct room1_fade_in;

  // The stretches one after another; the window closes once the last is
  // done.
  static frame_script in_turn(std::vector<stretch> parts) {
    return [parts = std::move(parts), i = size_t(0)](uint32_t) mutable -> uint32_t {
      if (i >= parts.size()) return 0;
      bool done = false;
      const uint32_t pad = parts[i](done);
      if (done && ++i == parts.size()) close_window();
      return pad;
    };
  }
  // Stretches that watch the same frames: each until it is done, their
  // buttons together; done once all are.
  static stretch together(std::vector<stretch> parts) {
    const size_t count = parts.size();
    return [parts = std::move(parts), finished = std::vector<bool>(count)](bool& done) mutable {
      uint32_t pad = 0;
      done = true;
      for (size_t i = 0; i < parts.size(); ++i) {
        if (!finished[i]) {
          bool part_done = false;
          pad |= parts[i](part_done);
          finished[i] = part_done;
        }
        done = done && finished[i];
      }
      return pad;
    };
  }
  template <typename Watch>
  static stretch of(Watch& watch) {
    return [&watch](bool& done) { return watch.frame(done); };
  }

  // Field play with no fade running and no fade rectangle drawn.
  static bool calm_play() {
    return peek8(kGameStatus) == 3 && peek8(kGameStatus + 1) == 2 && peek16(kFadeWord) == 0 &&
           peek16(kFadeTile) == 0;
  }
  // The first place where two pictures differ, for the failure message.
  static std::string first_difference(const std::vector<uint16_t>& a,
                                      const std::vector<uint16_t>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
      if (a[i] != b[i])
        return "(" + std::to_string(i % kWidth) + ", " + std::to_string(i / kWidth) +
               "): " + std::to_string(a[i]) + " then " + std::to_string(b[i]);
    return "none";
  }
};

std::string place(uint32_t sub, uint32_t step, uint32_t room, uint32_t event) {
  return std::to_string(sub) + "/" + std::to_string(step) + " r" + std::to_string(room) +
         (event ? " e" : "");
}

// The compiled module runs the stage: room 0's start hides the player and
// flags the opening, whose scene runs as an event (the player stays hidden
// through it) and then asks for room 1; room 1's start shows the player at
// the scene's exit place, in normal play. Once field play has run a second
// in room 1 the picture shows the room's level floor down to the bottom
// rows, each square in the colour table its view depth picks (far ones up
// to the grid's edge, nothing above it), and map cell 1 three squares
// ahead: its model's upright quad in the cell's colour (columns 108-212
// from row 21 down to the floor), the far floor beside it. The floor runs
// on below the screen's bottom edge, so drawing without the frame's
// drawing area would have painted over the room's colour tables below the
// display buffer and left every square in the near colour. The player's
// model, a box 32 wide, 48 deep and 16 high standing on its place, is
// posed by its animation's one frame, which turns the body a quarter turn:
// it shows wider than deep, in the player's colour in columns 141-177,
// rows 212-231 (its top face and near side, the camera behind and above
// it), the near floor all around it.
struct CompiledStageTest::room1_entry {
  std::vector<uint16_t> wall, beside, exit_square;
  std::vector<std::string> path;
  uint32_t room0_flags = 0xFF, room1_flags = 0, room1_mode = 0xFF, settled = 0;
  bool scene_flagged = false;
  int player[3] = {1, 1, 1};
  std::vector<uint16_t> sky, far, middle, near, body, around;
  static constexpr int kColumns[] = {8, 60, 260, 312};  // clear of the wall

  uint32_t frame(bool& done) {
    const uint32_t sub = peek8(kGameStatus), step = peek8(kGameStatus + 1);
    const uint32_t room = peek8(kGameStatus + 0x51);
    const std::string at = place(sub, step, room, peek8(kEventActive));
    if (path.empty() || path.back() != at) path.push_back(at);
    if (sub == 3 && room == 0 && peek8(kEventActive)) {
      room0_flags = peek8(kPlayerWork) & 3;
      scene_flagged = (peek8(kScenarioFlags + 1540 / 8) & (0x80 >> (1540 % 8))) != 0;
    }
    if (sub != 3 || step != 2 || room != 1 || peek16(kFadeWord) != 0 || peek16(kFadeTile) != 0 ||
        ++settled < 30)
      return 0;
    room1_flags = peek8(kPlayerWork) & 3;
    room1_mode = peek8(kPlayerWork + 8);
    // The cell's wall: its middle and its corners' insides
    // (pixels where the dither adds nothing), beside it the
    // far floor.
    for (auto [x, y] : {std::pair{161, 60}, std::pair{113, 28}, std::pair{209, 28},
                        std::pair{113, 124}, std::pair{209, 124}})
      wall.push_back(shown(x, y));
    beside = {shown(101, 116), shown(221, 116)};
    exit_square = {shown(8, 131), shown(30, 134), shown(60, 140)};
    for (int i = 0; i < 3; ++i) player[i] = int16_t(peek16(kPlayerWork + 20 + 2 * i));
    for (int x : kColumns) {
      sky.push_back(shown(x, 12));
      far.push_back(shown(x, 115));
      middle.push_back(shown(x, 152));
      for (int y : {190, 215}) near.push_back(shown(x, y));
    }
    for (auto [x, y] : {std::pair{144, 214}, std::pair{174, 214}, std::pair{160, 222},
                        std::pair{143, 229}, std::pair{175, 229}})
      body.push_back(shown(x, y));
    for (auto [x, y] :
         {std::pair{160, 210}, std::pair{160, 233}, std::pair{139, 222}, std::pair{179, 222}})
      around.push_back(shown(x, y));
    done = true;
    return 0;
  }

  void check(const std::string& err) {
    std::string seen;
    for (const std::string& s : path) seen += s + ", ";
    EXPECT_NE(err.find("game64: running compiled q5_st00 overlay"), std::string::npos) << err;
    ASSERT_FALSE(near.empty()) << seen << "\n" << err;
    // Set-up, stage and room 0 entered, field play with the scene running
    // as an event, its fade-out and the room change, then room 1's play.
    EXPECT_EQ(seen,
              "0/0 r0, 1/0 r0, 2/1 r0, 3/0 r0, 3/0 r0 e, 3/2 r0 e, 3/3 r0, 3/5 r0, 3/6 r0, "
              "2/0 r0, 2/0 r1, 3/0 r1, 3/1 r1, 3/2 r1, ");
    EXPECT_EQ(room0_flags, 0u);
    EXPECT_TRUE(scene_flagged);
    EXPECT_EQ(room1_flags, 3u);
    EXPECT_EQ(room1_mode, 1u);  // normal play
    EXPECT_EQ(player[0], 2822);
    EXPECT_EQ(player[1], -1);
    EXPECT_EQ(player[2], -4833);
    EXPECT_EQ(sky, std::vector<uint16_t>(4, 0));
    EXPECT_EQ(wall, std::vector<uint16_t>(5, synthetic::kStage00CellColour));
    EXPECT_EQ(beside, std::vector<uint16_t>(2, synthetic::kRoomFarColour));
    // The examined exit's square, left of the wall's foot (nearer than the
    // wall), in its own colour from row 130 down to row 145, narrowing
    // from the picture's left edge.
    EXPECT_EQ(exit_square, std::vector<uint16_t>(3, synthetic::kStage00ExitColour));
    EXPECT_EQ(far, std::vector<uint16_t>(4, synthetic::kRoomFarColour));
    EXPECT_EQ(middle, std::vector<uint16_t>(4, synthetic::kRoomMiddleColour));
    EXPECT_EQ(near, std::vector<uint16_t>(8, synthetic::kRoomNearColour));
    EXPECT_EQ(body, std::vector<uint16_t>(5, synthetic::kStage00PlayerColour));
    EXPECT_EQ(around, std::vector<uint16_t>(4, synthetic::kRoomNearColour));
  }
};

// Room 1's fade-in after the change from room 0 (the opening scene's, or
// the scene that the passage to room 0 plays): a plain darkening fade of
// 16 levels a frame, its full-screen rectangle subtracting level / 8 from
// each 5-bit channel of everything under it, clamped at 0. Each frame
// shows the picture drawn under the level of the frame before. The floor's
// bands are dim (far 4, 10, 24; middle 21, 7, 7; near 6, 20, 9), so each
// stays black until level / 8 falls below its brightest channel: the far
// band from level 191 on, the middle and near ones from 159 on, while the
// cell's wall (31, 0, 31) shows from the first step. Then every band
// brightens each frame until the fade's hold shows the room's own colours.
// Both edges of each band are watched, so a rectangle short of the
// screen's width or height shows too.
struct CompiledStageTest::room1_fade_in {
  struct shot {
    int level;
    uint16_t far[2], middle[2], near[2], wall;
  };
  bool left_room0 = false;
  std::vector<shot> shots;

  uint32_t frame(bool& done) {
    const uint32_t sub = peek8(kGameStatus), room = peek8(kGameStatus + 0x51);
    if (!left_room0) {
      left_room0 = sub == 3 && room == 0;
      return 0;
    }
    if (sub != 3 || room != 1 || (shots.empty() && peek16(kFadeWord) == 0)) return 0;
    shots.push_back({int16_t(peek16(kFadeLevel)),
                     {shown(8, 115), shown(312, 115)},
                     {shown(8, 152), shown(312, 152)},
                     {shown(8, 215), shown(312, 215)},
                     shown(161, 60)});
    done = peek16(kFadeWord) == 0;
    return 0;
  }

  void check(const std::string& err) {
    // Level at the frame's end; far, middle and near band; the wall.
    const uint16_t kExpected[][5] = {
        {239, 0x0000, 0x0000, 0x0000, 0x0000},  // drawn under 255: all black
        {223, 0x0000, 0x0000, 0x0000, 0x0802},
        {207, 0x0000, 0x0000, 0x0000, 0x1004},
        {191, 0x0000, 0x0000, 0x0000, 0x1806},
        {175, 0x0400, 0x0000, 0x0000, 0x2008},  // under 191: far blue 24 - 23
        {159, 0x0C00, 0x0000, 0x0000, 0x280A},  // under 175: red 21 - 21, green 20 - 21
        {143, 0x1400, 0x0002, 0x0020, 0x300C},  // under 159: red 2, green 1
        {127, 0x1C00, 0x0004, 0x0060, 0x380E},
        {111, 0x2400, 0x0006, 0x00A0, 0x4010},
        {95, 0x2C00, 0x0008, 0x00E0, 0x4812},
        {79, 0x3400, 0x000A, 0x0120, 0x5014},
        {63, 0x3C20, 0x000C, 0x0160, 0x5816},
        {47, 0x4460, 0x000E, 0x09A0, 0x6018},
        {31, 0x4CA0, 0x0850, 0x11E1, 0x681A},
        {15, 0x54E1, 0x1092, 0x1A23, 0x701C},
        {0, 0x5D23, 0x18D4, 0x2265, 0x781E},    // under 15: each channel less 1
        {0, 0x6144, 0x1CF5, 0x2686, 0x7C1F},    // the hold: the room's colours
        {0, 0x6144, 0x1CF5, 0x2686, 0x7C1F},
        {0, 0x6144, 0x1CF5, 0x2686, 0x7C1F},    // the fade over
    };
    ASSERT_EQ(shots.size(), std::size(kExpected)) << err;
    for (size_t i = 0; i < shots.size(); ++i) {
      SCOPED_TRACE("fade-in frame " + std::to_string(i + 1));
      const shot& s = shots[i];
      const uint16_t* e = kExpected[i];
      EXPECT_EQ(s.level, e[0]);
      for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(s.far[side], e[1]) << "far band, side " << side;
        EXPECT_EQ(s.middle[side], e[2]) << "middle band, side " << side;
        EXPECT_EQ(s.near[side], e[3]) << "near band, side " << side;
      }
      EXPECT_EQ(s.wall, e[4]);
    }
  }
};

// Walking sideways from room 1's start place (Left, toward higher x) turns
// the player's root a quarter turn back toward the walk, undoing the
// pose's turn, and the camera follows at a greater distance: once it has
// settled the box shows narrow, smaller and higher up, in columns 151-167,
// rows 181-194, and its first place shows the floor.
struct CompiledStageTest::sideways_walk {
  std::vector<uint16_t> walked_body, walked_around;
  uint32_t walked = 0;
  int from[2] = {0, 0}, walked_to[2] = {0, 0};

  uint32_t frame(bool& done) {
    if (!synthetic::stage00_room1_in_play(peek8, peek16)) return 0;
    if (!walked) {
      from[0] = int16_t(peek16(kPlayerWork + 20));
      from[1] = int16_t(peek16(kPlayerWork + 24));
    }
    // Left walks the player sideways; after 40 frames of the walk the
    // camera has settled behind it.
    if (++walked < 40) return kPadLeft;
    walked_to[0] = int16_t(peek16(kPlayerWork + 20));
    walked_to[1] = int16_t(peek16(kPlayerWork + 24));
    for (auto [x, y] : {std::pair{155, 183}, std::pair{164, 183}, std::pair{160, 188},
                        std::pair{153, 193}, std::pair{165, 193}})
      walked_body.push_back(shown(x, y));
    for (auto [x, y] : {std::pair{160, 179}, std::pair{160, 196}, std::pair{149, 188},
                        std::pair{169, 188}, std::pair{143, 222}})
      walked_around.push_back(shown(x, y));
    done = true;
    return 0;
  }

  void check(const std::string& err) {
    ASSERT_EQ(walked, 40u) << err;
    EXPECT_EQ(from[0], 2822);
    EXPECT_EQ(from[1], -4833);
    EXPECT_GT(walked_to[0], 2822);
    EXPECT_EQ(walked_to[1], -4833);
    EXPECT_EQ(walked_body, std::vector<uint16_t>(5, synthetic::kStage00PlayerColour));
    EXPECT_EQ(walked_around, std::vector<uint16_t>(5, synthetic::kRoomNearColour));
  }
};

// The gunner is drawn with the model its set-up binds: while it stands
// idle on its place the box of its one part shows in the gunner's colour
// from its top (row 39) down to its foot on the floor (row 137) in columns
// 278-298 (right of the cell: the camera looks toward lower z), with
// nothing of it beside it: the sky to either side at its middle, the
// middle floor at its foot.
struct CompiledStageTest::gunner_drawn {
  static constexpr uint32_t kWorks960 = 0x8009F108;
  static constexpr uint32_t kGunnerColour = 0x03E0, kSky = 0;
  uint32_t frames = 0, sub_state = 0xFF;
  int at[2] = {0, 0};
  std::vector<uint16_t> body, aside, foot;

  uint32_t frame(bool& done) {
    if (!synthetic::stage00_room1_in_play(peek8, peek16) || ++frames < 10) return 0;
    for (uint32_t w = kWorks960; w < kWorks960 + 16 * 960; w += 960)
      if ((peek8(w) & 1) && peek8(w + 2) == synthetic::kStage00GunnerClass) {
        sub_state = peek8(w + 9);
        at[0] = int16_t(peek16(w + 20));
        at[1] = int16_t(peek16(w + 24));
      }
    for (auto [x, y] : {std::pair{290, 42}, std::pair{290, 90}, std::pair{290, 134},
                        std::pair{281, 100}, std::pair{296, 100}})
      body.push_back(shown(x, y));
    aside = {shown(272, 90), shown(305, 90), shown(290, 30)};
    foot = {shown(272, 134), shown(305, 134), shown(290, 142)};
    done = true;
    return 0;
  }

  void check(const std::string& err) {
    ASSERT_FALSE(body.empty()) << err;
    EXPECT_EQ(sub_state, 0u);  // still idle: where it was placed
    EXPECT_EQ(at[0], 2310);
    EXPECT_EQ(at[1], -5857);
    EXPECT_EQ(body, std::vector<uint16_t>(5, kGunnerColour));
    EXPECT_EQ(aside, std::vector<uint16_t>(3, kSky));
    EXPECT_EQ(foot, std::vector<uint16_t>(3, synthetic::kRoomMiddleColour));
  }
};

// The player strafes (Left) to the gunner's line, steps forward once and
// fires at it: the gunner, standing idle straight ahead near the screen's
// middle, is the shot's target, so the shot homes on the point its body
// registers and strikes it. The hit takes the shot's attack of 32, all of
// the gunner's 32 hit points; a killing hit always throws it, and coming
// from behind it (it faces away from the player) it tumbles forward away
// from the shot (behaviour 8); the shot ends in an impact flash (class
// 0x82) where it struck. After its death delay the gunner is gone and its
// death blast (class 0x80, subtype 0x41) stands where it fell: a cube in
// the blast's colour that grows over the gunner's place, fills the middle
// of the screen at its largest and shrinks away. The shot's flight is
// silent once its start sound has died away; the hit, death and blast
// requests are heard in the mix from the frame of the hit.
struct CompiledStageTest::gunner_kill {
  static constexpr uint32_t kPlayer = 0x800B51B0;
  static constexpr uint32_t kWorks960 = 0x8009F108;
  static constexpr uint32_t kShots = 0x800BFB20;
  static constexpr uint32_t kEffects72 = 0x800A3B40;
  static constexpr uint32_t kFlashClass = 0x82, kBlastClass = 0x80, kBlastSubtype = 0x41;
  static constexpr uint16_t kBlastColour = 0x7FE0;
  uint32_t frames = 0, shot = 0, after = 0, gunner = 0, flash = 0, blast = 0;
  int shot_last[3] = {0, 0, 0}, flash_at[3] = {0, 0, 0}, fell_at[3] = {0, 0, 0};
  int blast_at[3] = {0, 0, 0};
  uint32_t hit_points = 0xFFFF, sub_state = 0, blast_subtype = 0, largest = 0;
  bool strafed = false, gunner_gone = false, blast_gone = false;
  std::vector<uint16_t> at_largest, after_blast;
  std::vector<uint32_t> blanks;  // by frame of play
  uint32_t shot_frame = 0, hit_frame = 0;
  std::string wav;  // the run's recording

  uint32_t frame(bool& done) {
    if (!synthetic::stage00_room1_in_play(peek8, peek16) && !frames) return 0;
    ++frames;
    blanks.push_back(vblank_count());
    for (uint32_t w = kWorks960; w < kWorks960 + 16 * 960 && !gunner; w += 960)
      if ((peek8(w) & 1) && peek8(w + 2) == synthetic::kStage00GunnerClass) gunner = w;
    if (!shot)
      for (uint32_t w = kShots; w < kShots + 16 * 268; w += 268)
        if (peek8(w) & 1) shot = w;
    if (shot && !shot_frame) shot_frame = frames;
    if (shot && (peek8(shot) & 1) && !flash)
      for (int i = 0; i < 3; ++i) shot_last[i] = int16_t(peek16(shot + 20 + 2 * i));
    if (gunner && !(peek8(gunner) & 1)) gunner_gone = true;
    uint32_t seen_flash = 0, seen_blast = 0;
    for (uint32_t w = kEffects72; w < kEffects72 + 64 * 72; w += 72) {
      if (!(peek8(w) & 1)) continue;
      if (peek8(w + 2) == kFlashClass) seen_flash = w;
      if (peek8(w + 2) == kBlastClass) seen_blast = w;
    }
    if (seen_flash && !flash) {
      flash = seen_flash;
      hit_frame = frames;
      for (int i = 0; i < 3; ++i) flash_at[i] = int16_t(peek16(seen_flash + 28 + 2 * i));
      hit_points = peek16(gunner + 110);
      sub_state = peek8(gunner + 9);
    }
    if (seen_blast && !blast) {
      blast = seen_blast;
      blast_subtype = peek8(seen_blast + 3);
      for (int i = 0; i < 3; ++i) {
        blast_at[i] = int16_t(peek16(seen_blast + 56 + 2 * i));
        fell_at[i] = int16_t(peek16(gunner + 20 + 2 * i));  // its last place
      }
    }
    if (seen_blast) {
      const uint32_t size = peek16(seen_blast + 62);
      // The picture shows last frame's size: sample one
      // frame after the largest.
      if (size < largest && at_largest.empty())
        at_largest = {shown(150, 110), shown(150, 140), shown(110, 110), shown(190, 110)};
      largest = std::max(largest, size);
    }
    if (blast && !seen_blast && !blast_gone) {
      blast_gone = true;
      after = 1000;
    }
    if (blast_gone && ++after > 1002) {
      after_blast = {shown(150, 110), shown(150, 140)};
      done = true;
      return 0;
    }
    if (frames > 600) close_window();
    // Strafe until two frames short of the gunner's x (the
    // step lands on it), one forward step ends the walk.
    if (!strafed && int16_t(peek16(kPlayer + 20)) > synthetic::kStage00GunnerX + 64)
      return kPadRight;
    strafed = true;
    if (after < 1000) ++after;
    if (after < 3) return kPadUp;
    return after > 15 && after < 19 ? kPadTriangle : 0;
  }

  void check(const std::string& err) {
    ASSERT_NE(gunner, 0u) << err;
    ASSERT_NE(shot, 0u) << err;
    ASSERT_NE(flash, 0u) << err;
    EXPECT_EQ(hit_points, 0u);
    EXPECT_EQ(sub_state, 8u);
    // The flash stands where the shot was last seen (it moves on one step
    // in the frame it strikes), at the gunner's near side.
    EXPECT_NEAR(flash_at[0], shot_last[0], 24);
    EXPECT_EQ(flash_at[1], shot_last[1]);
    EXPECT_NEAR(flash_at[2], shot_last[2], 24);
    EXPECT_GT(flash_at[2], synthetic::kStage00GunnerZ);
    EXPECT_TRUE(gunner_gone);
    EXPECT_LT(fell_at[2], synthetic::kStage00GunnerZ);  // thrown away from the player
    ASSERT_NE(blast, 0u);
    EXPECT_EQ(blast_subtype, kBlastSubtype);
    EXPECT_EQ(blast_at[0], fell_at[0]);
    EXPECT_EQ(blast_at[1], fell_at[1]);
    EXPECT_EQ(blast_at[2], fell_at[2]);
    EXPECT_GT(largest, 3000u);
    EXPECT_EQ(at_largest, std::vector<uint16_t>(4, kBlastColour));
    EXPECT_TRUE(blast_gone);
    EXPECT_EQ(after_blast.size(), 2u);
    for (uint16_t px : after_blast) EXPECT_NE(px, kBlastColour);
    // 735 samples a blank.
    ASSERT_GT(hit_frame, shot_frame + 20);
    ASSERT_GT(blanks.size(), size_t(hit_frame + 12));
    const std::string recorded = port_test::read_file(wav);
    auto peak = [&](uint32_t from, uint32_t to) {
      return wav_peak(recorded, 735u * blanks[from - 1], 735u * blanks[to - 1]);
    };
    EXPECT_EQ(peak(shot_frame + 8, hit_frame - 4), 0);
    EXPECT_GT(peak(hit_frame - 2, hit_frame + 10), 1000);
  }
};

// Once the gunner's blast has gone the room is still (nothing in it
// moves, the camera has settled behind the standing player): over 60
// frames every displayed picture equals the one before, though the display
// alternates between the buffer at VRAM y 0 and the one at y 256; the
// bottom left of the picture, where the colour tables would show through,
// shows the nearest squares in both.
struct CompiledStageTest::still_scene {
  uint32_t rest = 0;
  std::vector<std::vector<uint16_t>> pictures;
  std::vector<int> buffers;
  std::vector<uint16_t> bottom_left;

  uint32_t frame(bool& done) {
    if (++rest < 30) return 0;
    pictures.push_back(picture());
    buffers.push_back(gpu_get_display().y);
    bottom_left.push_back(shown(100, 232));
    done = pictures.size() == 60;
    return 0;
  }

  void check(const std::string& err) {
    ASSERT_EQ(pictures.size(), 60u) << err;
    for (size_t i = 1; i < pictures.size(); ++i)
      EXPECT_TRUE(pictures[i] == pictures[i - 1]) << "frame " << i << " differs first at "
                                                  << first_difference(pictures[i - 1], pictures[i]);
    EXPECT_NE(buffers[0], buffers[1]);
    EXPECT_EQ(buffers[0], buffers[2]);
    EXPECT_EQ(bottom_left, std::vector<uint16_t>(60, synthetic::kRoomNearColour));
  }
};

// The pause menu paints its grey backdrop over the whole screen, its title
// "MENU" in the top left window (glyph k's block from x 17 + 12k, y 17 to
// 26, each glyph in its own colour of the font); back in field play both
// buffers show the room again with nothing above its horizon right of the
// wall (the player stands where it killed the gunner, so the wall shows
// on the picture's left): each frame starts from the black background the
// drawing environment asks for.
struct CompiledStageTest::pause_on_black {
  enum { playing, paused, resumed, over } phase = playing;
  uint32_t frames = 0, since = 0, paused_at = 0;
  std::vector<uint16_t> paused_sky, title, sky, near;

  uint32_t frame(bool& done) {
    ++frames;
    const uint32_t sub = peek8(kGameStatus), step = peek8(kGameStatus + 1);
    switch (phase) {
      case playing:
        if (!calm_play()) return 0;
        if (!since) since = frames;
        if (frames < since + 5) return 0;
        phase = paused;
        return kPadStart;
      case paused:
        if (sub != 4 || step != 2 || peek16(kFadeWord) != 0) return 0;
        // Some frames on: the title typed, a glyph a frame.
        if (!paused_at) paused_at = frames;
        if (frames < paused_at + 6) return 0;
        for (int x : {8, 160, 312}) paused_sky.push_back(shown(x, 60));
        for (int x : {20, 32, 44, 56}) title.push_back(shown(x, 21));
        phase = resumed;
        since = 0;
        return kPadStart;
      case resumed:
        if (!calm_play()) return 0;
        if (!since) since = frames;
        // Two frames: one from each buffer.
        if (frames >= since + 2) {
          for (int x : {160, 240, 312}) sky.push_back(shown(x, 60));
          for (int x : {8, 100, 312}) near.push_back(shown(x, 190));
        }
        if (frames == since + 3) {
          phase = over;
          done = true;
        }
        return 0;
      case over:
        return 0;
    }
    return 0;
  }

  void check(const std::string& err) {
    ASSERT_EQ(phase, over) << err;
    EXPECT_EQ(paused_sky, std::vector<uint16_t>(3, synthetic::kMenuBackdropColour));
    std::vector<uint16_t> menu;
    for (char ch : std::string("MENU")) menu.push_back(synthetic::font_colour(uint8_t(ch)));
    EXPECT_EQ(title, menu);
    EXPECT_EQ(sky, std::vector<uint16_t>(6, 0));
    EXPECT_EQ(near, std::vector<uint16_t>(6, synthetic::kRoomNearColour));
  }
};

// Beside the passage, the next square before the wall is an examined exit
// (code 8) to stage 0x11: the player strafes (Left) and walks up into it,
// then Cross (its examine button) asks for the stage change with fades.
// The stage entry loads stage 0x11's overlay (file 134) and its room (file
// 135), and the program runs it as the compiled q5_st11, whose room start
// and room hook leave the player in field play at the exit's target, the
// tour place, facing toward lower z: the tour room, in stage 0x11's
// colours (synthetic_stages.h), with the player before map cell 1's wall.
struct CompiledStageTest::stage11_exit {
  static constexpr uint32_t kPlayer = 0x800B51B0;
  // Stage +0x50, room +0x51, files +0x68, +0x6A.
  static constexpr uint32_t kGameStatus = 0x800C1B10;
  static constexpr uint32_t kChangeRequest = 0x800C356C, kTargetStage = 0x800C356E;
  uint32_t n = 0, after = 0, requested = 0, target = 0xFF;
  uint32_t stage = 0xFF, room = 0xFF, in_stage = 0;
  int32_t overlay_file = 0, room_file = 0;
  int at_exit[3] = {0, 0, 0}, entered[3] = {0, 0, 0};
  bool strafed = false;
  std::vector<uint16_t> wall, beside, sky, far, middle, near, body;
  // The floor of map cell 1's square where it shows beside the wall's foot.
  std::vector<uint16_t> cell_floor_at_exit;

  uint32_t frame(bool& done) {
    if (!n && !synthetic::stage00_room1_in_play(peek8, peek16)) return 0;
    ++n;
    if (n > 1800) close_window();
    if (!requested && peek8(kChangeRequest)) {
      requested = peek8(kChangeRequest);
      target = peek8(kTargetStage);
      player_at(at_exit);
    }
    if (requested && calm_play() && peek8(kGameStatus + 0x50) == synthetic::kStage11 &&
        ++in_stage == 30) {
      stage = peek8(kGameStatus + 0x50);
      room = peek8(kGameStatus + 0x51);
      overlay_file = int16_t(peek16(kGameStatus + 0x68));
      room_file = int16_t(peek16(kGameStatus + 0x6A));
      player_at(entered);
      wall = points(synthetic::kTourWall);
      beside = points(synthetic::kTourBesideWall);
      sky = points(synthetic::kTourSky);
      far = points(synthetic::kTourFar);
      middle = points(synthetic::kTourMiddle);
      near = points(synthetic::kTourNear);
      body = points(synthetic::kTourPlayer);
      done = true;
    }
    if (requested) return 0;
    // Left into the exit square's column (past its middle less two
    // steps), then up into its half before the wall.
    if (!strafed &&
        int16_t(peek16(kPlayer + 20)) <
            (synthetic::kStage00ExitSquareX0 + synthetic::kStage00ExitSquareX1) / 2 - 64)
      return kPadLeft;
    strafed = true;
    ++after;
    if (int16_t(peek16(kPlayer + 24)) > -5950 && after < 100) return kPadUp;
    if (after == 105) cell_floor_at_exit = {shown(249, 160), shown(254, 168)};
    return after > 110 && after < 114 ? kPadCross : 0;
  }

  void check(const std::string& err) {
    EXPECT_NE(err.find("game64: running compiled q5_st11 overlay"), std::string::npos) << err;
    EXPECT_EQ(requested, 2u);  // the change with fades
    EXPECT_EQ(target, 0x11u);
    EXPECT_GE(at_exit[0], 3072);  // inside the exit's square
    EXPECT_LT(at_exit[0], 3584);
    EXPECT_GT(at_exit[2], -6144);
    EXPECT_LE(at_exit[2], -5888);
    EXPECT_EQ(stage, 0x11u);
    EXPECT_EQ(room, 0u);
    EXPECT_EQ(overlay_file, 134);
    EXPECT_EQ(room_file, 135);
    EXPECT_EQ(entered[0], 2822);
    EXPECT_EQ(entered[1], -1);
    EXPECT_EQ(entered[2], -4833);
    EXPECT_EQ(wall, std::vector<uint16_t>(5, synthetic::kStage11WallColour));
    EXPECT_EQ(beside, std::vector<uint16_t>(2, synthetic::kStage11FarColour));
    EXPECT_EQ(sky, std::vector<uint16_t>(2, 0));
    EXPECT_EQ(far, std::vector<uint16_t>(2, synthetic::kStage11FarColour));
    EXPECT_EQ(middle, std::vector<uint16_t>(2, synthetic::kStage11MiddleColour));
    EXPECT_EQ(near, std::vector<uint16_t>(2, synthetic::kStage11NearColour));
    EXPECT_EQ(body, std::vector<uint16_t>(3, synthetic::kStage00PlayerColour));
    // Map cell 1's model draws the floor of its square under the wall, in
    // the room's colour tables by depth: beside the wall's foot, where the
    // square reaches out past the wall's edge toward the middle of the
    // picture, the floor shows and no black wedge. Standing in the examined
    // exit before the wall, the square's left part in the middle colour.
    EXPECT_EQ(cell_floor_at_exit, std::vector<uint16_t>(2, synthetic::kRoomMiddleColour));
  }
};

// Room 1's gunner, a ruin enemy of the stage library, runs as the compiled
// module's: placed from the room's list, its set-up binds its model and
// puts it into its act mode, and over 300 frames of play it goes through
// its behaviours and moves from where it was placed. Its walk's footsteps
// (every frame of its held step frame) are sound requests that the frame's
// sound step plays: silence while it stands, the bank's waveform in the
// recorded mix once it walks.
struct CompiledStageTest::gunner_acts {
  static constexpr uint32_t kWorks960 = 0x8009F108;  // 16 works of 960 bytes
  static constexpr uint32_t kWalk = 2;
  uint32_t gunner = 0, frames = 0, start = 0, found_blank = 0, walk_blank = 0;
  std::vector<uint32_t> behaviours;
  int placed[2] = {0, 0}, last[2] = {0, 0};
  uint32_t mode = 0xFF, max_hit_points = 0;
  std::string wav;  // the run's recording

  uint32_t frame(bool& done) {
    if (!gunner && !synthetic::stage00_room1_in_play(peek8, peek16)) return 0;
    if (!gunner) {
      for (uint32_t w = kWorks960; w < kWorks960 + 16 * 960; w += 960)
        if ((peek8(w) & 1) && peek8(w + 2) == synthetic::kStage00GunnerClass) gunner = w;
      if (!gunner) return 0;
      start = frames;
      found_blank = vblank_count();
    }
    if (frames == start) {
      placed[0] = int16_t(peek16(gunner + 20));
      placed[1] = int16_t(peek16(gunner + 24));
    }
    const uint32_t sub = peek8(gunner + 9);
    if (behaviours.empty() || behaviours.back() != sub) behaviours.push_back(sub);
    if (sub == kWalk && !walk_blank) walk_blank = vblank_count();
    mode = peek8(gunner + 8);
    max_hit_points = peek16(gunner + 176);
    last[0] = int16_t(peek16(gunner + 20));
    last[1] = int16_t(peek16(gunner + 24));
    if (++frames >= start + 300) done = true;
    return 0;
  }

  void check(const std::string& err) {
    ASSERT_NE(gunner, 0u) << err;
    EXPECT_EQ(placed[0], synthetic::kStage00GunnerX);
    EXPECT_EQ(placed[1], synthetic::kStage00GunnerZ);
    EXPECT_EQ(mode, 1u);
    // Hit points: the class record's unit 2 x (level 0 + 1) x 16.
    EXPECT_EQ(max_hit_points, 32u);
    // It starts idle (behaviour 0) and its choice sends it walking.
    ASSERT_FALSE(behaviours.empty());
    EXPECT_EQ(behaviours.front(), 0u);
    ASSERT_NE(walk_blank, 0u);
    EXPECT_TRUE(last[0] != placed[0] || last[1] != placed[1])
        << "still at " << last[0] << ", " << last[1];
    const std::string recorded = port_test::read_file(wav);
    ASSERT_GT(recorded.size(), 44u + 4u * 735u * (walk_blank + 60));
    EXPECT_EQ(wav_peak(recorded, 735u * found_blank, 735u * walk_blank), 0);
    EXPECT_GT(wav_peak(recorded, 735u * walk_blank, 735u * (walk_blank + 60)), 1000);
  }
};

// Room 1's passage: the square before the cell's wall is an event region
// of code 1 (a walk-through passage inside the stage) whose exit record
// leads to room 0 with the player kept where it stands. Walking up to the
// wall, the player enters the region (z -6144 to -5888) and the room
// changes to room 0 at once, without fades and without leaving field play;
// room 0's start hides the player and flags the opening scene, which plays
// again and changes back to room 1 with its fade-out, the player at the
// scene's exit place once more. In room 0, close before the wall, the
// wall's quad fills the middle of the picture; back in room 1 it shows as
// at the first entry.
struct CompiledStageTest::passage {
  static constexpr uint32_t kPlayer = 0x800B51B0;
  static constexpr uint32_t kGameStatus = 0x800C1B10;
  static constexpr uint32_t kRoomByte = 0x800C1B61;
  static constexpr uint32_t kChangeRequest = 0x800C356C;
  static constexpr uint32_t kEventActive = 0x800C4C48;
  uint32_t n = 0, room0_frames = 0, back_frames = 0;
  std::vector<std::string> path;
  int entered[3] = {0, 0, 0}, in_room0[3] = {0, 0, 0}, back[3] = {0, 0, 0};
  uint32_t requested = 0, hidden = 0xFF, shown_back = 0;
  std::vector<uint16_t> room0_px, back_px;

  uint32_t frame(bool& done) {
    if (!n && !synthetic::stage00_room1_in_play(peek8, peek16)) return 0;
    ++n;
    const uint32_t sub = peek8(kGameStatus), step = peek8(kGameStatus + 1);
    const uint32_t room = peek8(kRoomByte);
    const std::string at = place(sub, step, room, peek8(kEventActive));
    if (path.empty() || path.back() != at) path.push_back(at);
    if (!requested && peek8(kChangeRequest)) {
      requested = peek8(kChangeRequest);
      for (int i = 0; i < 3; ++i) entered[i] = int16_t(peek16(kPlayer + 20 + 2 * i));
    }
    if (room == 0 && ++room0_frames == 10) {
      for (int i = 0; i < 3; ++i) in_room0[i] = int16_t(peek16(kPlayer + 20 + 2 * i));
      hidden = peek8(kPlayer) & 3;
      room0_px = {shown(160, 60), shown(100, 120), shown(220, 120)};
    }
    if (room0_frames && room == 1 && synthetic::stage00_room1_in_play(peek8, peek16) &&
        ++back_frames == 30) {
      for (int i = 0; i < 3; ++i) back[i] = int16_t(peek16(kPlayer + 20 + 2 * i));
      shown_back = peek8(kPlayer) & 3;
      back_px = {shown(161, 60), shown(113, 28), shown(209, 124)};
      done = true;
    }
    if (n > 600) close_window();
    return requested ? 0 : kPadUp;
  }

  void check(const std::string& err) {
    std::string seen;
    for (const std::string& s : path) seen += s + ", ";
    EXPECT_EQ(requested, 255u);
    EXPECT_EQ(entered[0], 2822);
    EXPECT_GT(entered[2], -6144);
    EXPECT_LE(entered[2], -5888);
    // Field play throughout the change to room 0; the scene's fade-out and
    // room change bring it back.
    EXPECT_EQ(seen,
              "3/2 r1, 3/2 r0, 3/2 r0 e, 3/3 r0, 3/5 r0, 3/6 r0, 2/0 r0, 3/0 r1, 3/1 r1, "
              "3/2 r1, ");
    EXPECT_EQ(in_room0[0], entered[0]);
    EXPECT_EQ(in_room0[1], entered[1]);
    EXPECT_EQ(in_room0[2], entered[2]);
    EXPECT_EQ(hidden, 0u);
    EXPECT_EQ(room0_px, std::vector<uint16_t>(3, synthetic::kStage00CellColour));
    EXPECT_EQ(back[0], 2822);
    EXPECT_EQ(back[1], -1);
    EXPECT_EQ(back[2], -4833);
    EXPECT_EQ(shown_back, 3u);
    EXPECT_EQ(back_px, std::vector<uint16_t>(3, synthetic::kStage00CellColour));
  }
};

// Triangle fires the basic arm (weapon 1, unlimited energy): its shot
// starts at the player's place and flies straight ahead (toward lower z,
// the player's heading 0) 24 units a frame, drawn as a sprite in the
// shot's colour centred on the screen's middle column, rising up the
// screen as it goes away; on the frame its age reaches its lifetime of 60
// it is gone, without an impact flash.
struct CompiledStageTest::shot_flight {
  static constexpr uint32_t kShots = 0x800BFB20;      // 16 works of 268 bytes
  static constexpr uint32_t kEffects72 = 0x800A3B40;  // 64 works of 72 bytes
  static constexpr uint32_t kFlashClass = 0x82;
  static constexpr uint32_t kShotColour = 0x001F;
  uint32_t frames = 0, shot = 0, last_age = 0, flashes = 0;
  bool gone = false;
  int near_at[3] = {0, 0, 0}, far_at[3] = {0, 0, 0};
  std::vector<uint16_t> near_px, far_px;

  uint32_t frame(bool& done) {
    if (!synthetic::stage00_room1_in_play(peek8, peek16)) return 0;
    ++frames;
    for (uint32_t w = kEffects72; w < kEffects72 + 64 * 72; w += 72)
      if ((peek8(w) & 1) && peek8(w + 2) == kFlashClass) ++flashes;
    if (shot && !(peek8(shot) & 1)) {
      gone = true;
      done = true;
      return 0;
    }
    if (!shot)
      for (uint32_t w = kShots; w < kShots + 16 * 268; w += 268)
        if (peek8(w) & 1) shot = w;
    if (shot) {
      last_age = peek8(shot + 11);
      auto at = [&](int* p) {
        for (int i = 0; i < 3; ++i) p[i] = int16_t(peek16(shot + 20 + 2 * i));
      };
      if (last_age == 5 && near_px.empty()) {
        at(near_at);
        near_px = {shown(160, 207), shown(156, 207), shown(164, 207)};
      }
      if (last_age == 25 && far_px.empty()) {
        at(far_at);
        far_px = {shown(160, 156), shown(160, 207)};
      }
    }
    if (frames > 400) close_window();
    return frames >= 20 && frames < 23 ? kPadTriangle : 0;
  }

  void check(const std::string& err) {
    ASSERT_NE(shot, 0u) << err;
    EXPECT_EQ(near_at[0], 2822);
    EXPECT_EQ(near_at[1], -1);
    EXPECT_EQ(near_at[2], -4833 - 5 * 24);
    EXPECT_EQ(far_at[0], 2822);
    EXPECT_EQ(far_at[2], -4833 - 25 * 24);
    EXPECT_EQ(near_px, std::vector<uint16_t>(3, kShotColour));
    EXPECT_EQ(far_px, (std::vector<uint16_t>{kShotColour, synthetic::kRoomNearColour}));
    EXPECT_TRUE(gone);
    EXPECT_EQ(last_age, 60u);
    EXPECT_EQ(flashes, 0u);
  }
};

// A new game into room 1 (the room, the player and the gunner drawn), the
// basic shot's kill of the gunner, the still room after
// its blast, the pause menu and back, and the examined exit into stage 0x11
// and its tour room: one run.
TEST_F(CompiledStageTest, ANewGamePlaysRoom1WhereTheShotKillsTheGunnerAndTheExitLeadsToStage11) {
  room1_entry entry;
  gunner_drawn drawn;
  gunner_kill kill;
  still_scene still;
  pause_on_black pause;
  stage11_exit exit;
  room1_fade_in fade_in;
  kill.wav = home_.file("run.wav");
  int status = run({"--vblanks", "16000", "--wav", kill.wav},
                   new_game(in_turn({together({of(entry), of(fade_in), of(drawn)}), of(kill), of(still),
                                     of(pause), of(exit)})));
  EXPECT_EQ(status, 0) << err_;
  {
    SCOPED_TRACE("room 1 entered through the compiled stage 0 and drawn");
    entry.check(err_);
  }
  {
    SCOPED_TRACE("room 1's fade-in brings every floor band up from black");
    fade_in.check(err_);
  }
  {
    SCOPED_TRACE("the gunner drawn idle on its place");
    drawn.check(err_);
  }
  {
    SCOPED_TRACE("the basic shot kills the gunner, its blast drawn");
    kill.check(err_);
  }
  {
    SCOPED_TRACE("a still scene shows the same picture from both buffers");
    still.check(err_);
  }
  {
    SCOPED_TRACE("after the pause menu the room shows on black again");
    pause.check(err_);
  }
  {
    SCOPED_TRACE("the examined exit leads to the compiled stage 0x11");
    exit.check(err_);
  }
}

// Room 1's gunner acting over 300 frames, then the passage to room 0 and
// back, then from the room's start place the basic shot's flight and a
// walk sideways: one run.
TEST_F(CompiledStageTest, Room1sGunnerActsThenThePassageLeadsBackAndTheShotFliesAhead) {
  gunner_acts acts;
  passage way;
  room1_fade_in fade_back;
  shot_flight flight;
  sideways_walk walk;
  acts.wav = home_.file("run.wav");
  int status = run({"--vblanks", "12000", "--wav", acts.wav},
                   new_game(in_turn({of(acts), together({of(way), of(fade_back)}), of(flight), of(walk)})));
  EXPECT_EQ(status, 0) << err_;
  {
    SCOPED_TRACE("the gunner acts, walks and is heard");
    acts.check(err_);
  }
  {
    SCOPED_TRACE("the passage changes to room 0 and the scene brings the player back");
    way.check(err_);
  }
  {
    SCOPED_TRACE("the fade-in back in room 1 brings every floor band up from black");
    fade_back.check(err_);
  }
  {
    SCOPED_TRACE("Triangle fires the basic shot, which flies ahead drawn");
    flight.check(err_);
  }
  {
    SCOPED_TRACE("walking sideways turns the player and the camera follows");
    walk.check(err_);
  }
}

// Walking back (Down) ends in the back walk's stop animation, and the
// player stands again only once that animation ends: letting Down go must
// bring the player back to standing, where Triangle fires; a Triangle
// press during the back walk is held over and fired as soon as the player
// stands, with no further press. (A back walk that never ended left the
// player walking on the spot, firing nothing, for the rest of the game.)
TEST_F(CompiledStageTest, ABackWalkEndsInStandingAndTriangleFiresAfterIt) {
  constexpr uint32_t kShots = 0x800BFB20;  // 16 works of 268 bytes
  constexpr uint32_t kStateByte = kPlayerWork + 9;
  constexpr uint32_t kStand = 0, kWalk = 2;
  struct walk_case {
    const char* name;
    uint32_t triangle_from;  // frame of play the Triangle press starts
  };
  // Down is held over frames 10..39 of play.
  const walk_case cases[] = {{"Triangle after the walk", 70}, {"Triangle during the walk", 25}};
  for (const walk_case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != &cases[0]) {
      TearDown();
      SetUp();
    }
    uint32_t frames = 0, shot_frame = 0, walking = 0, state_at_shot = 0xFF, state_before = 0xFF;
    uint32_t last_state = 0xFF;
    int start_z = 0, shot_z = 0;
    int status = run({"--vblanks", "6000"}, new_game([&](uint32_t) -> uint32_t {
                       if (!synthetic::stage00_room1_in_play(peek8, peek16)) return 0;
                       ++frames;
                       if (frames == 1) start_z = int16_t(peek16(kPlayerWork + 24));
                       last_state = peek8(kStateByte);
                       if (last_state == kWalk) ++walking;
                       if (frames == c.triangle_from) state_before = peek8(kStateByte);
                       for (uint32_t w = kShots; !shot_frame && w < kShots + 16 * 268; w += 268)
                         if (peek8(w) & 1) {
                           shot_frame = frames;
                           state_at_shot = peek8(kStateByte);
                           shot_z = int16_t(peek16(kPlayerWork + 24));
                         }
                       if (frames > 160 || (shot_frame && frames > shot_frame + 5)) close_window();
                       uint32_t pad = 0;
                       if (frames >= 10 && frames < 40) pad |= kPadDown;
                       if (frames >= c.triangle_from && frames < c.triangle_from + 3)
                         pad |= kPadTriangle;
                       return pad;
                     }));
    EXPECT_EQ(status, 0) << err_;
    EXPECT_GT(walking, 0u);
    ASSERT_NE(shot_frame, 0u) << "no shot; player state " << last_state;
    EXPECT_NE(state_at_shot, kWalk);
    EXPECT_GT(shot_z, start_z);  // the back walk took the player away from the wall
    if (c.triangle_from > 40) {
      EXPECT_EQ(state_before, kStand);
      EXPECT_GE(shot_frame, c.triangle_from);
    } else {
      EXPECT_EQ(state_before, kWalk);
      EXPECT_GT(shot_frame, c.triangle_from);  // held over until the walk's stop ended
    }
  }
}

// The power shot (special weapon 3), given as a player gets it in a
// modded run: the unlock mod makes every special weapon owned, and the
// weapon-switch page of the mod panel, opened over the pause menu's top
// screen, equips it; unpausing loads its module file (file 70) into the
// weapon slot, where the program runs it as the compiled module. R2 (slot
// A's fire button) fires it: one shot work of class 131 (128 + the
// weapon's id) that spends one of its 10 energy, starts at rest at the
// player's hand (24 units above the feet) and speeds up
// straight ahead (toward lower z) by 8 units a frame each frame (8, 16,
// 24 ... units), and is gone on the frame its age passes its life of 12,
// short of the wall, without a burst. Its sprite is drawn in the ball's
// colour, centred on the screen's middle column: large over the near
// floor early in its flight, smaller and higher over the middle floor
// later, the floor showing again where it was.
TEST_F(CompiledStageTest, ThePowerShotGivenByTheModPanelIsFiredAsItsCompiledModule) {
  constexpr uint32_t kPlayer = 0x800B51B0;
  constexpr uint32_t kMenuScreen = 0x800A38F0;
  constexpr uint32_t kLoadedWeaponFile = 0x800C1B84;
  constexpr uint32_t kPowerShotEnergy = 0x800B56A4 + 8 * 3 + 6;
  constexpr uint32_t kShots = 0x800BFB20;      // 16 works of 268 bytes
  constexpr uint32_t kEffects72 = 0x800A3B40;  // 64 works of 72 bytes
  constexpr uint32_t kBurstClass = 0x80;
  constexpr uint16_t kBallColour = 0x7C00;
  enum { playing, pausing, equipping, firing, done } phase = playing;
  uint32_t at = 0, shot = 0, menu_screen = 0xFF, in_use = 0, loaded = 0;
  uint32_t shot_class = 0, last_age = 0, bursts = 0;
  int energy_before = 0, energy_after = 0;
  bool gone = false;
  std::vector<std::vector<int>> flight;  // x, y, z by age 1..12
  std::vector<uint16_t> early, early_around, late, late_around;
  uint32_t selection = 0;
  weapon_switch_visit visit(3, &selection);
  int status = run(
      {"--vblanks", "9000", "--mods", "weapon_switch,unlock_all"},
      new_game([&](uint32_t) -> uint32_t {
        switch (phase) {
          case playing:
            // A second and a half of play: the unlock mod's pass has run.
            if (!synthetic::stage00_room1_in_play(peek8, peek16) || ++at < 45) return 0;
            phase = pausing;
            return kPadStart;
          case pausing:
            if (peek8(kGameStatus) != 4 || peek8(kGameStatus + 1) != 2 || peek16(kFadeWord) != 0)
              return 0;
            menu_screen = peek8(kMenuScreen);
            phase = equipping;
            return kModsKey;
          case equipping: {
            bool back = false;
            const uint32_t pad = visit.frame(synthetic::stage00_room1_in_play(peek8, peek16), &back);
            if (!back) return pad;
            in_use = peek8(kPlayer + 368);
            loaded = peek16(kLoadedWeaponFile);
            energy_before = int16_t(peek16(kPowerShotEnergy));
            phase = firing;
            at = 0;
            return 0;
          }
          case firing: {
            ++at;
            for (uint32_t w = kEffects72; w < kEffects72 + 64 * 72; w += 72)
              if ((peek8(w) & 1) && peek8(w + 2) == kBurstClass) ++bursts;
            if (!shot)
              for (uint32_t w = kShots; w < kShots + 16 * 268; w += 268)
                if (peek8(w) & 1) {
                  shot = w;
                  shot_class = peek8(w + 2);
                  energy_after = int16_t(peek16(kPowerShotEnergy));
                }
            if (shot && !(peek8(shot) & 1)) {
              gone = true;
              last_age = peek8(shot + 11);
              phase = done;
              close_window();
              return 0;
            }
            if (shot && peek8(shot + 8) == 1) {
              const uint32_t age = peek8(shot + 11);
              if (age >= 1 && age <= 12 && flight.size() < age)
                flight.push_back({int16_t(peek16(shot + 20)), int16_t(peek16(shot + 22)),
                                  int16_t(peek16(shot + 24))});
              if (age == 5 && early.empty()) {
                early = {shown(160, 194), shown(136, 215), shown(184, 180)};
                early_around = {shown(122, 194), shown(197, 194), shown(160, 158)};
              }
              if (age == 11 && late.empty()) {
                late = {shown(160, 155), shown(148, 148), shown(172, 165)};
                late_around = {shown(135, 155), shown(184, 155), shown(160, 132), shown(160, 182)};
              }
            }
            if (at > 120) close_window();
            return at > 20 && at < 24 ? kPadR2 : 0;
          }
          case done:
            return 0;
        }
        return 0;
      }));
  EXPECT_EQ(status, 0) << err_;
  EXPECT_EQ(menu_screen, 1u);
  EXPECT_NE(err_.find("weapon_switch: equipped 3"), std::string::npos) << err_;
  EXPECT_EQ(in_use, 3u);
  EXPECT_EQ(loaded, 70u);
  EXPECT_NE(err_.find("game64: running compiled q5_shl03 overlay"), std::string::npos) << err_;
  ASSERT_NE(shot, 0u) << err_;
  EXPECT_EQ(shot_class, 131u);
  EXPECT_EQ(energy_before, 10);
  EXPECT_EQ(energy_after, 9);
  ASSERT_EQ(flight.size(), 12u);
  int z = -4833;
  for (size_t age = 1; age <= 12; ++age) {
    z -= 8 * int(age);
    EXPECT_EQ(flight[age - 1], (std::vector<int>{2822, -25, z})) << "age " << age;
  }
  EXPECT_EQ(z, -5457);  // short of the wall at -6144
  EXPECT_TRUE(gone);
  EXPECT_EQ(last_age, 13u);
  EXPECT_EQ(bursts, 0u);
  EXPECT_EQ(early, std::vector<uint16_t>(3, kBallColour));
  EXPECT_EQ(early_around,
            (std::vector<uint16_t>{synthetic::kRoomNearColour, synthetic::kRoomNearColour,
                                   synthetic::kRoomMiddleColour}));
  EXPECT_EQ(late, std::vector<uint16_t>(3, kBallColour));
  EXPECT_EQ(late_around,
            (std::vector<uint16_t>{synthetic::kRoomMiddleColour, synthetic::kRoomMiddleColour,
                                   synthetic::kRoomMiddleColour, synthetic::kRoomNearColour}));
}

}  // namespace

}  // namespace compiled_stage_test
}  // namespace e2e
