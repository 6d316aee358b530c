// The sequence stages as a player meets them: a card with a save made in
// the stage's first room, the title menu's load screen and Continue. The
// stage's overlay runs as its compiled module ("running compiled q5_stNN
// overlay"), nothing of the overlay's code on the interpreter; its room
// starts the stage's scene, which holds the player and plays through its
// script, its cast drawn as the script shows and moves it from room to
// room, and the scene's end leads where the game's own path goes.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/scene_run.h"
#include "tests/support/synthetic_disc/synthetic_stage00.h"
#include "tests/support/synthetic_disc/synthetic_stage13.h"
#include "tests/support/synthetic_disc/synthetic_stage15.h"
#include "tests/support/synthetic_disc/synthetic_stage16.h"
#include "tests/support/synthetic_disc/synthetic_stage18.h"
#include "tests/support/synthetic_disc/synthetic_stage1b.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace e2e {
namespace sequence_stage_test {

namespace {

class SequenceStageTest : public SceneRunTest {};

// Stage 0x18: room 0's routine starts event 48, the executable's own scene
// of the stage, which reads its clip, fades in and plays its script of the
// scene's 21 step routines through rooms 0, 1 and 2: the floating actor
// over room 0 (the tour grid's floor far off, black nearer), the glow and
// second actors with the turning model (its grey 0: black) over room 1's
// floor, the full-screen tint darkening everything step by step until the
// picture is black, the tint gone and the turning model's grey set, the
// floating actor rising from its ring of sparks in room 0; at the script's
// end the scene fades out and sends the player to stage 0x1B, room 6, in
// the room event it counted on: the compiled q5_st1b runs it as field play,
// the room's floor in stage 0x1B's colours around the player, who faces
// toward higher z and walks ahead.
TEST_F(SequenceStageTest, Stage18PlaysTheExecutablesSceneAndSendsThePlayerToStage1B) {
  using namespace synthetic;
  constexpr uint32_t kScript = 0x8009039C;  // the executable's script, 8-byte records
  auto step_record = [](uint32_t n) { return kScript + 8 * (n - 1); };
  const saved_game game = save_in(kStage18);
  struct seen_run {
    scene_watch scene;
    uint32_t rooms[3] = {}, step1 = 0;
    std::vector<uint16_t> room0, room1, tint_half, tint_full, tint_off;
    int float_y[2] = {};
    uint32_t emitters = 0, sparks = 0, player_held = 0, frames = 0;
    bool end_flag = false;
    uint32_t phase = 0xFF, player = 0xFF;
    arrival next;
  } seen;
  const int status = continue_into(game, [&](uint32_t n) -> uint32_t {
    const bool ended = seen.scene.look(n);
    const uint32_t active = peek8(kEventState), rec = record(), f = record_frame();
    if (active && peek8(kEventState + 4) >= 4) {
      ++seen.frames;
      if ((peek8(kPlayer) & 3) == 0) ++seen.player_held;
    }
    // The room a step asks for on its first frame is entered on the next:
    // the rooms on the first frames after steps 2, 5 and 6.
    const uint32_t after[3] = {3, 6, 7};
    for (uint32_t i = 0; i < 3; ++i)
      if (rec == step_record(after[i]) && f == 0) seen.rooms[i] = peek8(kGameStatus + 0x51);
    if (rec == step_record(1) && f == 30) {
      seen.step1 = n;
      seen.room0 = points({{138, 20}, {60, 60}, {160, 200}});
    }
    if (rec == step_record(2) && f == 30)
      seen.room1 = points({{178, 100}, {205, 100}, {120, 60}, {40, 200}});
    if (rec == step_record(6) && f == 100) seen.tint_half = points({{205, 100}, {40, 200}});
    if (rec == step_record(6) && f == 124) seen.tint_full = points({{178, 100}, {205, 100}, {40, 200}});
    if (rec == step_record(7) && f == 10) seen.tint_off = points({{178, 100}, {205, 100}, {120, 60}});
    const uint32_t floater = peek32(kEventCast);
    if (rec == step_record(14) && (f == 1 || f == 29) && floater)
      seen.float_y[f == 1 ? 0 : 1] = int16_t(peek16(floater + 22));
    if (rec == step_record(14) && f == 29)
      for (uint32_t w = kPool72; w < kPool72 + 64 * 72; w += 72)
        if ((peek8(w) & 1) && peek8(w + 2) == 14) ++(peek8(w + 12) ? seen.sparks : seen.emitters);
    // The end: the event over, the stage change asked for; then stage
    // 0x1B's field play.
    if (ended) {
      seen.end_flag = flag(85);
      seen.phase = peek8(kGameStatus + 0x53);
      seen.player = peek8(kPlayer) & 3;
    }
    if (!seen.scene.ended) return 0;
    return seen.next.step(0x1B, {{8, 12}, {160, 60}, {8, 115}, {8, 140}, {8, 190}, {160, 222}});
  });
  expect_compiled_run(status, "q5_st18");
  expect_scene(seen.scene, 0x18, 48);
  EXPECT_EQ(seen.player_held, seen.frames) << "the player hidden all through the scene";
  EXPECT_EQ(std::vector<uint32_t>(seen.rooms, seen.rooms + 3), (std::vector<uint32_t>{1, 2, 1}))
      << "the rooms after steps 2, 5 and 6";
  ASSERT_NE(seen.step1, 0u) << "the script's first record never played";
  EXPECT_EQ(seen.room0, (std::vector<uint16_t>{kStage18FloatColour, kStage18FarColour, 0}))
      << "room 0: the floating actor, the far floor, black nearer";
  EXPECT_EQ(seen.room1, (std::vector<uint16_t>{kStage18SecondColour, kStage18GlowColour, 0,
                                               kStage18MiddleColour}))
      << "room 1: the second and glow actors, the turning model at grey 0, the floor";
  // The tint subtracts its colour from the picture, 9 more a channel each
  // frame from the record's frame 90. The picture shown when the record's
  // counter reads 100 is the one drawn two frames before, with frame 98's
  // tint, 9 x 9 = 81 (10 in five bits): the glow's (31, 31, 10) becomes
  // (21, 21, 0), the middle floor's (12, 13, 7) becomes (2, 3, 0); at the
  // tint's end (255) nothing is left.
  EXPECT_EQ(seen.tint_half, (std::vector<uint16_t>{0x02B5, 0x0062})) << "the tint under way";
  EXPECT_EQ(seen.tint_full, (std::vector<uint16_t>{0, 0, 0})) << "the tint at its end";
  EXPECT_EQ(seen.tint_off, (std::vector<uint16_t>{kStage18SecondColour, kStage18GlowColour,
                                                  kStage18WallColour}))
      << "the tint off, the turning model at grey 128";
  EXPECT_EQ(seen.float_y[0] - seen.float_y[1], 28) << "the floating actor rises a unit a frame";
  EXPECT_EQ(seen.emitters, 1u) << "the spark emitter under it";
  EXPECT_EQ(seen.sparks, 5u) << "a spark every fifth frame: five by the record's frame 29";
  EXPECT_EQ(seen.scene.request, (std::vector<uint32_t>{0x1B, 6, 0xFFFFFFC0, 192, 2048, 0xFF02}))
      << "stage 0x1B, room 6, at x -64, y -1, z 192, facing 2048";
  EXPECT_TRUE(seen.scene.seen_flag) << "event 48's seen flag";
  EXPECT_TRUE(seen.end_flag) << "flag 85";
  EXPECT_EQ(seen.phase, 1u) << "the phase byte counted on";
  EXPECT_EQ(seen.player, 3u) << "the player released: in play and shown";
  EXPECT_NE(err_.find("game64: running compiled q5_st1b overlay"), std::string::npos) << err_;
  expect_field_play(seen.next, 0x1B, 6, 1, {-64, -1, 192}, {-64, -1, 1440});
  EXPECT_EQ(seen.next.picture, (std::vector<uint16_t>{0, 0, kStage1BFarColour, kStage1BMiddleColour,
                                                      kStage1BNearColour, kStage00PlayerColour}))
      << "the sky (no wall in room 6), stage 0x1B's far, middle and near floor, the player";
}

// Stage 0x15: room 0's routine starts event 74, which holds the player,
// reads its clip, fades in and plays its script with the stage's six cast
// actors: C, B and A over room 0, then E and D over room 1's floor with the
// others hidden, A held for ten frames, D and E drifting away; then the
// play-time screen: backdrop layer 1 over everything with the cast gone,
// then layer 2 with the play-time message "TIME" in text window 0, which
// START ends: the event is over, the game mode cleared, and the game's top
// loop shows the title's press-start screen again. Stage 0x15's load
// leaves the status bytes +0x64 and +0x65 as they were.
TEST_F(SequenceStageTest, Stage15PlaysItsEventAndThePlayTimeScreenThenTheTitle) {
  using namespace synthetic;
  constexpr uint32_t kScript = 0x80102A78;  // the overlay's script, 8-byte records
  constexpr uint32_t kPool960Mask = 0x800987E8;
  constexpr uint32_t kGameModeRecord = 0x80098AA8;
  auto script_record = [](uint32_t i) { return kScript + 8 * i; };
  const saved_game game = save_in(kStage15);
  struct seen_run {
    uint32_t stage = 0, room = 0, status_bytes = 0xFFFF, event = 0;
    std::vector<uint16_t> room0, room1, layer1, layer2, time_text, frame, title;
    uint32_t hold_on = 0xFF, hold_off = 0xFF, cast_left = 0xFFFFFFFF;
    int drift[2][2] = {};
    uint32_t drift_steps[2] = {};
    bool start_pressed = false, ended = false, seen_flag = false;
    uint32_t title_frames = 0;
    uint32_t mode_at_end = 0xFF;
  } seen;
  const int status = continue_into(game, [&](uint32_t n) -> uint32_t {
    if (n == 1) {
      seen.stage = peek8(kGameStatus + 0x50);
      seen.room = peek8(kGameStatus + 0x51);
      seen.status_bytes = peek16(kGameStatus + 0x64);
    }
    const uint32_t active = peek8(kEventState), rec = record(), f = record_frame();
    if (active && !seen.event) seen.event = peek8(kEventState + 1);
    const uint32_t a = peek32(kEventCast + 4), d = peek32(kEventCast + 8), e = peek32(kEventCast + 16);
    if (rec == script_record(1) && f == 30) seen.room0 = points({{85, 100}, {115, 150}, {200, 100}, {40, 150}});
    if (rec == script_record(5) && f == 20)
      seen.room1 = points({{110, 100}, {230, 100}, {40, 200}, {115, 200}});
    if (rec == script_record(7) && f == 5 && a) seen.hold_on = peek8(a + 13);
    if (rec == script_record(8) && f == 0 && a) seen.hold_off = peek8(a + 13);
    if (rec == script_record(9) && (f == 1 || f == 29) && d && e) {
      seen.drift[0][f == 1 ? 0 : 1] = int16_t(peek16(d + 24));
      seen.drift[1][f == 1 ? 0 : 1] = int16_t(peek16(e + 24));
      seen.drift_steps[0] = peek8(d + 10);
      seen.drift_steps[1] = peek8(e + 10);
    }
    // The play-time screen, by its sub-state and timer.
    const uint32_t screen = peek8(kEventState + 5), t = peek32(kEventState + 12);
    if (active && rec == script_record(10) && screen == 1 && t == 150) {
      seen.layer1 = points({{10, 10}, {300, 230}, {160, 120}});
      seen.cast_left = peek32(kPool960Mask);
    }
    if (active && rec == script_record(10) && screen == 3 && t == 150) {
      seen.layer2 = points({{10, 200}, {300, 230}});
      seen.time_text = points({{21, 21}, {33, 21}, {45, 21}, {57, 21}});
      seen.frame = points({{80, 12}, {11, 21}});
    }
    if (active && rec == script_record(10) && screen == 4 && !seen.start_pressed) {
      seen.start_pressed = true;
      return kHubStart;
    }
    if (!active && seen.event && !seen.ended) {
      seen.ended = true;
      seen.mode_at_end = peek16(kGameModeRecord);
      seen.seen_flag = flag(896 + 74);
    }
    // The press-start screen once its fade-in has ended; two frames on,
    // the picture of that step is on screen.
    if (seen.ended && peek8(kGameModeRecord) == 2 && peek8(kGameModeRecord + 1) == 3 && calm() &&
        ++seen.title_frames == 3) {
      seen.title = points({{48, 24}, {16, 16}, {160, 184}});
      close_window();
    }
    return 0;
  });
  expect_compiled_run(status, "q5_st15");
  EXPECT_EQ(seen.stage, 0x15u);
  EXPECT_EQ(seen.room, 0u);
  EXPECT_EQ(seen.status_bytes, 0u) << "stage 0x15's load keeps +0x64 and +0x65";
  EXPECT_EQ(seen.event, 74u) << "room 0's routine starts event 74";
  EXPECT_EQ(seen.room0, (std::vector<uint16_t>{kStage15ActorColours[2], kStage15ActorColours[1],
                                               kStage15ActorColours[0], kStage15MiddleColour}))
      << "room 0: actors C, B and A over the floor";
  EXPECT_EQ(seen.room1, (std::vector<uint16_t>{kStage15ActorColours[4], kStage15ActorColours[3],
                                               kStage15MiddleColour, kStage15MiddleColour}))
      << "room 1: actors E and D over the floor, B hidden";
  EXPECT_EQ(seen.hold_on, 1u) << "actor A held";
  EXPECT_EQ(seen.hold_off, 0u) << "and let go on the record's frame 10";
  EXPECT_EQ(std::vector<uint32_t>(seen.drift_steps, seen.drift_steps + 2), (std::vector<uint32_t>{2, 2}));
  EXPECT_EQ(seen.drift[0][0] - seen.drift[0][1], 28) << "actor D drifts a unit a frame";
  EXPECT_EQ(seen.drift[1][0] - seen.drift[1][1], 28) << "actor E drifts a unit a frame";
  EXPECT_EQ(seen.layer1, std::vector<uint16_t>(3, kStage15Layer1Colour)) << "layer 1";
  EXPECT_EQ(seen.cast_left, 0u) << "the cast released";
  EXPECT_EQ(seen.layer2, std::vector<uint16_t>(2, kStage15Layer2Colour)) << "layer 2";
  EXPECT_EQ(seen.time_text, glyph_colours(kStage15TimeText)) << "the play-time message";
  // The window's frame: its fill (0, 128, 248) laid half over layer 2's
  // (11, 11, 11) is (5, 13, 21); its edge grey 248.
  EXPECT_EQ(seen.frame, (std::vector<uint16_t>{0x55A5, 0x7FFF}));
  ASSERT_TRUE(seen.start_pressed) << "the screen never waited for START";
  ASSERT_TRUE(seen.ended) << "the event never ended";
  EXPECT_EQ(seen.mode_at_end, 0u) << "the game mode cleared";
  // The event's routine restarts the game task at the game loop's entry,
  // so the event runner never comes back to set event 74's seen flag.
  EXPECT_FALSE(seen.seen_flag) << "event 74's seen flag";
  ASSERT_EQ(seen.title_frames, 3u) << "the title never came back";
  EXPECT_EQ(seen.title, (std::vector<uint16_t>{logo_colour(16, 16), backdrop_colour(16, 16),
                                               kPromptColour}))
      << "the press-start screen";
}

// Stage 0x16 in room event 0: room 0's routine starts event 49, scene A,
// which holds the player, reads one of its clips (by chance), fades in and
// plays its script of the stage's five scene-A routines: the hovering
// actor and figure 1 over room 0, talking actor 1 over room 1's floor, back
// to room 0 and on to room 2; at the script's end the scene fades out,
// sets flag 37 and sends the player to stage 0x13, room 11: the compiled
// q5_st13 runs it as field play, the floor in stage 0x13's colours around
// the player, who faces toward higher z and walks ahead.
TEST_F(SequenceStageTest, Stage16SceneALeavesForStage13Room11) {
  using namespace synthetic;
  constexpr uint32_t kScript = 0x801038C8;  // scene A's script, 8-byte records
  auto script_record = [](uint32_t i) { return kScript + 8 * i; };
  const saved_game game = save_in(kStage16);
  struct seen_run {
    scene_watch scene;
    std::vector<uint32_t> rooms = std::vector<uint32_t>(3, 0xFF);
    bool flag37 = false;
    arrival next;
  } seen;
  const int status = continue_into(game, [&](uint32_t n) -> uint32_t {
    if (seen.scene.look(n)) seen.flag37 = flag(37);
    const uint32_t active = peek8(kEventState), rec = record(), f = record_frame();
    // The rooms ten frames into the records after the three room changes.
    const uint32_t after[3] = {1, 3, 4};
    for (uint32_t i = 0; i < 3; ++i)
      if (active && rec == script_record(after[i]) && f == 10)
        seen.rooms[i] = peek8(kGameStatus + 0x51);
    if (!seen.scene.ended) return 0;
    return seen.next.step(0x13, {{8, 12}, {160, 60}, {8, 115}, {8, 140}, {8, 190}, {160, 222}});
  });
  expect_compiled_run(status, "q5_st16");
  EXPECT_NE(err_.find("game64: running compiled q5_st13 overlay"), std::string::npos) << err_;
  expect_scene(seen.scene, 0x16, 49);
  EXPECT_EQ(seen.rooms, (std::vector<uint32_t>{1, 0, 2})) << "the rooms the script changes to";
  EXPECT_EQ(seen.scene.request, (std::vector<uint32_t>{0x13, 11, 0xFFFFFFC0, 192, 2048, 0xFF02}))
      << "stage 0x13, room 11, at x -64, y -1, z 192, facing 2048";
  EXPECT_TRUE(seen.flag37) << "scene A sets flag 37";
  EXPECT_TRUE(seen.scene.seen_flag) << "event 49's seen flag";
  expect_field_play(seen.next, 0x13, 11, 0, {-64, -1, 192}, {-64, -1, 1440});
  EXPECT_EQ(seen.next.picture, (std::vector<uint16_t>{0, 0, kStage13FarColour, kStage13MiddleColour,
                                                      kStage13NearColour, kStage00PlayerColour}))
      << "the sky (no wall in room 11), stage 0x13's far, middle and near floor, the player";
}

// Stage 0x16 in room event 7 with scenario flag 33 set: room 0's routine
// starts event 50, scene B, which holds the player, reads one of its
// clips, fades in and plays its script: the craft beside figure 2 (variant
// 0) over room 0, then talking actor 2 and figure 2 changed to variant 1 in
// cut 1, sub-cut 1 over room 1's floor, then the craft alone over room 2,
// turning, tilting and lighting its pair of engine glows; the script's
// last routine then ends the script at once (the selector and the flag),
// the scene fades out and leaves for stage 0x17, room 3, at the origin:
// the compiled q5_st17 runs it as field play, the floor in stage 0x17's
// colours around the player, who walks ahead.
TEST_F(SequenceStageTest, Stage16SceneBLeavesForStage17Room3) {
  using namespace synthetic;
  constexpr uint32_t kScript = 0x80103AD4;  // scene B's script, 8-byte records
  auto script_record = [](uint32_t i) { return kScript + 8 * i; };
  saved_game game = save_in(kStage16);
  game.sub_index = 7;
  game.flags = {33};
  struct seen_run {
    scene_watch scene;
    uint32_t room_event = 0;
    std::vector<uint16_t> room0, room1;
    uint32_t craft_angles = 0, sparks = 0, engine_kinds = 0, engines_on_craft = 0;
    bool flag37 = false;
    uint32_t last_cut = 0;
    arrival next;
  } seen;
  const int status = continue_into(game, [&](uint32_t n) -> uint32_t {
    if (n == 1) seen.room_event = peek8(kGameStatus + 0x52);
    if (seen.scene.look(n)) {
      seen.last_cut = peek8(script_record(3));
      seen.flag37 = flag(37);
    }
    const uint32_t active = peek8(kEventState), rec = record(), f = record_frame();
    if (active && rec == script_record(0) && f == 20) seen.room0 = points({{85, 100}, {160, 100}, {40, 150}});
    if (active && rec == script_record(1) && f == 20)
      seen.room1 = points({{108, 100}, {213, 100}, {160, 100}, {40, 150}});
    const uint32_t craft = peek32(kEventCast);
    if (active && rec == script_record(2) && f == 378 && craft) {
      seen.craft_angles = peek32(craft + 84);
      // The engine effects (class 6): attached ones follow their parent,
      // detached ones (the glows' sparks) fly from the glow that threw
      // them.
      std::vector<uint32_t> glows;
      for (uint32_t w = kPool72; w < kPool72 + 64 * 72; w += 72)
        if ((peek8(w) & 1) && peek8(w + 2) == 6 && peek8(w + 13) == 0) {
          seen.engine_kinds |= 1u << peek8(w + 3);
          if (peek32(w + 40) == craft) glows.push_back(w);
        }
      seen.engines_on_craft = uint32_t(glows.size());
      for (uint32_t w = kPool72; w < kPool72 + 64 * 72; w += 72)
        if ((peek8(w) & 1) && peek8(w + 2) == 6 && peek8(w + 13) != 0 &&
            std::find(glows.begin(), glows.end(), peek32(w + 40)) != glows.end())
          ++seen.sparks;
    }
    // Stage 0x17's field play, once its fade-in has ended: 30 frames to
    // settle, then 40 frames of Up.
    if (!seen.scene.ended) return 0;
    return seen.next.step(0x17, {{8, 12}, {161, 60}, {8, 115}, {8, 140}, {8, 190}, {160, 222}});
  });
  expect_compiled_run(status, "q5_st16");
  EXPECT_NE(err_.find("game64: running compiled q5_st17 overlay"), std::string::npos) << err_;
  expect_scene(seen.scene, 0x16, 50);
  EXPECT_EQ(seen.room_event, 7u) << "the save's phase byte taken as the room event";
  EXPECT_EQ(seen.room0, (std::vector<uint16_t>{kStage16Figure2Colours[0], kStage16CraftColour, 0}))
      << "room 0: figure 2 in variant 0 and the craft";
  EXPECT_EQ(seen.room1, (std::vector<uint16_t>{kStage16Figure2Colours[1], kStage16Talker2Colour,
                                               kStage16FarColour, kStage16MiddleColour}))
      << "room 1: figure 2 in variant 1, talking actor 2, the craft gone";
  // The take-off turns the craft from heading 2048 by 4 a frame to 3140,
  // then tilts it to -30 while turning on to 3260; 70 frames later the
  // pair of glows (kind 0) lights on either side of it, and on its fourth
  // frame each glow throws a spark.
  EXPECT_EQ(seen.craft_angles, 0x0CBCFFE2u) << "heading 3260, tilt -30";
  EXPECT_EQ(seen.engines_on_craft, 2u) << "the pair of glows";
  EXPECT_EQ(seen.engine_kinds, 1u) << "glows, kind 0";
  EXPECT_EQ(seen.sparks, 2u) << "a spark from each glow";
  EXPECT_EQ(seen.last_cut, 0xFFu) << "the last routine ended the script";
  EXPECT_EQ(seen.scene.request, (std::vector<uint32_t>{0x17, 3, 0, 0, 0, 0xFF02}))
      << "stage 0x17, room 3, at the origin, facing 0";
  EXPECT_FALSE(seen.flag37) << "scene B sets no flag";
  EXPECT_TRUE(seen.scene.seen_flag) << "event 50's seen flag";
  expect_field_play(seen.next, 0x17, 3, 7, {0, -1, 0}, {0, -1, -1248});
  EXPECT_EQ(seen.next.picture,
            (std::vector<uint16_t>{0, 0, 0x2CE4, 0x1569, 0x1A8E, kStage00PlayerColour}))
      << "the sky (no wall in room 3), stage 0x17's far, middle and near floor, the player";
}

}  // namespace

}  // namespace sequence_stage_test
}  // namespace e2e
