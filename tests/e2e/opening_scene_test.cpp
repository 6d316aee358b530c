// The stages whose first room plays a scene on its first visit, as a
// player meets them: a save made in the room before its scene was seen,
// the title menu's load screen and Continue. The room's routine starts
// the scene, which holds the player, shows its cast through its camera
// and its messages in text window 0 (each going on at the player's cross),
// and ends where the game's own path goes; field play follows there. Every
// routine of the stage runs compiled; no overlay code of the disc runs on
// the interpreter. The stage tour plays these rooms with the scene seen
// before (its flag in the save).
#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/scene_run.h"
#include "tests/support/synthetic_disc/synthetic_stage00.h"
#include "tests/support/synthetic_disc/synthetic_stage0c.h"
#include "tests/support/synthetic_disc/synthetic_stage0d.h"
#include "tests/support/synthetic_disc/synthetic_stage10.h"
#include "tests/support/synthetic_disc/synthetic_stage_messages.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace e2e {
namespace opening_scene_test {

namespace {

class OpeningSceneTest : public SceneRunTest {
 protected:
  // The colours shown where window 0 has the glyphs of `text` on its line
  // `line` (12 pixels a line).
  static std::vector<uint16_t> message_shown(const std::string& text, int line = 0) {
    std::vector<uint16_t> v;
    for (size_t i = 0; i < text.size(); ++i) {
      const synthetic::screen_point p = synthetic::stage_message_glyph(int(i));
      v.push_back(shown(p.x, p.y + 12 * line));
    }
    return v;
  }
  // The player's answer to a message: cross once it has been up for 40
  // frames (the 20th is when the run looks at it), then nothing until the
  // next opens.
  struct reader {
    uint32_t open = 0, presses = 0;
    uint32_t pads() {
      if (!window_open()) {
        open = 0;
        return 0;
      }
      if (++open != 40) return 0;
      ++presses;
      return kHubCross;
    }
  };
};

// Stage 0x10: room 0's first visit (flag 72 clear) starts event 99: the
// player is posed at the scene's place, hidden, and the fixed camera shows
// the visitor and the stayer over the floor while messages 6, 7 and 8
// follow one another; after the last the visitor vanishes into a model
// blast 100 above its place, the script runs its last record and the
// event ends with flag 72 and its seen flag set, the player released at
// the pose's place, where it lands on the floor and walks.
TEST_F(OpeningSceneTest, Stage10PlaysEvent99AndFieldPlayFollowsWhereItLeavesThePlayer) {
  using namespace synthetic;
  constexpr uint32_t kScript = 0x801101C8;  // the scene's script, 8-byte records
  constexpr synthetic::screen_point kVisitorAt = {98, 130}, kStayerAt = {220, 130},
                                    kFloorAt = {40, 120};
  struct seen_run {
    scene_watch watch;
    std::vector<std::vector<uint16_t>> texts = std::vector<std::vector<uint16_t>>(3);
    std::vector<uint16_t> scene, blast_scene;
    int posed[3] = {};
    uint32_t posed_flags = 0xFF;
    bool vanished = false;
    uint32_t slot0 = 1, blasts = 0;
    int blast_at[3] = {};
    bool scene_flag = false;
    uint32_t shown = 0;
    arrival next;
  } seen;
  reader player;
  const int status = continue_into(save_in(kStage10), [&](uint32_t n) -> uint32_t {
    if (seen.watch.look(n)) {
      seen.scene_flag = flag(kStage10SceneFlag);
      seen.shown = peek8(kPlayer) & 2;
    }
    const uint32_t active = peek8(kEventState);
    if (active && window_open() && player.open == 19) {
      // The player's part of the scene opens message 6, 7 and 8 in its
      // steps 1, 3 and 5 and waits in the step after each.
      const uint32_t m = (peek8(kPlayer + 13) - 2) / 2;
      if (m < 3) seen.texts[m] = message_shown(kStage10Messages[m]);
      if (m == 0) {
        seen.scene = points({kVisitorAt, kStayerAt, kFloorAt});
        player_at(seen.posed);
        seen.posed_flags = peek8(kPlayer);
      }
    }
    if (active && !seen.vanished && record() == kScript + 8) {
      seen.vanished = true;
      seen.slot0 = peek32(kEventCast);
      for (uint32_t w = kPool72; w < kPool72 + 64 * 72; w += 72)
        if ((peek8(w) & 1) && peek8(w + 2) == 0x80 && peek8(w + 3) == 0x41) {
          ++seen.blasts;
          for (int i = 0; i < 3; ++i) seen.blast_at[i] = int16_t(peek16(w + 56 + 2 * i));
        }
    }
    if (active && record() == kScript + 8 && record_frame() == 10)
      seen.blast_scene = points({kVisitorAt, kStayerAt});
    if (!seen.watch.ended) return active ? player.pads() : 0;
    return seen.next.step(kStage10, {{268, 90}, {8, 115}, {8, 140}, {8, 190}, {160, 222}});
  });
  expect_compiled_run(status, "q5_st10");
  expect_scene(seen.watch, kStage10, kStage10SceneEvent);
  for (uint32_t m = 0; m < 3; ++m)
    EXPECT_EQ(seen.texts[m], glyph_colours(kStage10Messages[m])) << "message " << 6 + m;
  EXPECT_EQ(seen.scene,
            (std::vector<uint16_t>{kStage10VisitorColour, kStage10StayerColour, kStage10FarColour}))
      << "the visitor and the stayer over the far floor";
  EXPECT_EQ(
      std::vector<int>(seen.posed, seen.posed + 3),
      (std::vector<int>{kStage10ScenePlace[0], kStage10ScenePlace[1], kStage10ScenePlace[2]}));
  EXPECT_EQ(seen.posed_flags & 2, 0u) << "the player hidden";
  EXPECT_EQ(player.presses, 3u) << "one cross a message";
  ASSERT_TRUE(seen.vanished) << "the script never moved on";
  EXPECT_EQ(seen.slot0, 0u) << "the visitor's cast slot emptied";
  EXPECT_EQ(seen.blasts, 1u);
  EXPECT_EQ(std::vector<int>(seen.blast_at, seen.blast_at + 3),
            (std::vector<int>{kStage10VisitorPlace[0], -100, kStage10VisitorPlace[1]}))
      << "the blast 100 above the visitor's place";
  EXPECT_EQ(seen.blast_scene, (std::vector<uint16_t>{kStage10BlastColour, kStage10StayerColour}))
      << "the blast where the visitor stood, the stayer";
  EXPECT_TRUE(seen.scene_flag) << "flag 72";
  EXPECT_TRUE(seen.watch.seen_flag) << "event 99's seen flag";
  EXPECT_NE(seen.shown, 0u) << "the player shown again";
  // Landed on the floor below the pose, then the walk toward higher z.
  const int x = kStage10ScenePlace[0], z = kStage10ScenePlace[2];
  expect_field_play(seen.next, kStage10, 0, 0, {x, -1, z}, {x, -1, z + 1248});
  EXPECT_EQ(seen.next.picture,
            (std::vector<uint16_t>{kStage10StayerColour, kStage10FarColour, kStage10MiddleColour,
                                   kStage10NearColour, kStage00PlayerColour}))
      << "the stayer, the far, middle and near floor, the player";
}

// Stage 0x0D: room 0's first visit (flag 17 clear) starts event 32, scene
// A: the player held and hidden, the scene's file read, then its play
// script: the cast warped to room 2 and seen through the scene's camera
// (slots 0 and 1), slot 0 placed anew with slot 3 spawned and slot 4 at
// the record's frame 90, slot 4 freed, slot 1 hidden and, at the leaving
// record's frame 60, the change back to room 0 with its fades; the scene
// closes once the game has faded out, releases the player and counts the
// room event on; field play follows in room 0 where the change put the
// player.
TEST_F(OpeningSceneTest, Stage0DPlaysSceneAOnTheFirstVisitAndFieldPlayFollowsInRoom0) {
  using namespace synthetic;
  constexpr uint32_t kScript = 0x8010CEEC;  // the play script, 8-byte records
  auto script_record = [](uint32_t i) { return kScript + 8 * i; };
  // Where the cast stands on the screen (row 150), and the floor between.
  constexpr screen_point kSlot0 = {122, 150}, kSlot0Placed = {135, 150}, kSlot1 = {153, 150},
                         kSlot3 = {260, 150}, kSlot4 = {59, 150}, kFloor = {200, 150};
  struct seen_run {
    scene_watch watch;
    bool flag17 = false, flag746 = false;
    uint32_t warp_room = 0xFF, player_flags = 0xFF;
    int warped[3] = {};
    std::vector<uint16_t> warp, enter, release, leave;
    uint32_t slot1_flags = 0xFF;
    arrival next;
  } seen;
  const int status = continue_into(save_in(kStage0D), [&](uint32_t n) -> uint32_t {
    const bool started = !seen.watch.event;
    seen.watch.look(n);
    const uint32_t active = peek8(kEventState), rec = record(), f = record_frame();
    if (started && seen.watch.event) {
      seen.flag17 = flag(kStage0DVisitFlag);
      seen.flag746 = flag(746);
    }
    if (active && rec == script_record(1) && f == 30) {
      seen.warp_room = peek8(kGameStatus + 0x51);
      player_at(seen.warped);
      seen.player_flags = peek8(kPlayer);
      seen.warp = points({kSlot0, kSlot1, kFloor});
    }
    if (active && rec == script_record(2) && f == 95)
      seen.enter = points({kSlot4, kSlot0Placed, kSlot3});
    if (active && rec == script_record(3) && f == 10) seen.release = points({kSlot4, kSlot3});
    if (active && rec == script_record(4) && f == 30) {
      seen.leave = points({kSlot0Placed, kSlot1});
      seen.slot1_flags = peek8(peek32(kEventCast + 4));
    }
    if (!seen.watch.ended || peek8(kGameStatus + 0x51) != 0) return 0;
    return seen.next.step(kStage0D, {{8, 12}, {8, 115}, {8, 152}, {8, 190}, {160, 222}});
  });
  expect_compiled_run(status, "q5_st0d");
  expect_scene(seen.watch, kStage0D, kStage0DSceneEvent);
  EXPECT_TRUE(seen.flag17) << "the first visit marked";
  EXPECT_TRUE(seen.flag746) << "flag 746 of its group";
  const uint16_t npc = kStage0DNpcColour;
  EXPECT_EQ(seen.warp_room, 2u) << "the warp changes to room 2 at once";
  EXPECT_EQ(
      std::vector<int>(seen.warped, seen.warped + 3),
      (std::vector<int>{kStage0DScenePlace[0], kStage0DScenePlace[1], kStage0DScenePlace[2]}));
  EXPECT_EQ(seen.player_flags & 2, 0u) << "the player hidden";
  EXPECT_EQ(seen.warp, (std::vector<uint16_t>{npc, npc, kStage0DColours.middle}))
      << "slots 0 and 1 in room 2";
  EXPECT_EQ(seen.enter, (std::vector<uint16_t>{npc, npc, npc}))
      << "slot 4, slot 0 placed anew, slot 3";
  EXPECT_EQ(seen.release, (std::vector<uint16_t>{kStage0DColours.middle, npc})) << "slot 4 freed";
  EXPECT_EQ(seen.leave, (std::vector<uint16_t>{npc, kStage0DColours.middle})) << "slot 1 hidden";
  EXPECT_EQ(seen.slot1_flags & 2, 0u);
  EXPECT_EQ(seen.watch.request, (std::vector<uint32_t>{0x0D, 0, 0xFF7F0708, 0xFFD8, 0, 0x0A02}))
      << "stage 0x0D, room 0, at (1800, -129, -40), facing 0, fades 2 and 10";
  EXPECT_TRUE(seen.watch.seen_flag) << "event 32's seen flag";
  // Room 0 in the room event the scene counted on, the player landed on
  // the floor below the change's place, then the walk toward lower z.
  const int x = kStage0DScenePlace[0], z = kStage0DScenePlace[2];
  expect_field_play(seen.next, kStage0D, 0, 1, {x, -1, z}, {x, -1, z - 1248});
  EXPECT_EQ(seen.next.picture,
            (std::vector<uint16_t>{0, kStage0DColours.far, kStage0DColours.middle,
                                   kStage0DColours.near, kStage00PlayerColour}))
      << "the sky, the far, middle and near floor, the player";
}

// Stage 0x0C: a player continuing on the route's start in room 0 before
// the route has begun (flag 48 clear) meets event 30, the route scene:
// the route actor with its linked blockers and four more grunts, the player
// held, message 6, then the question of message 9; its first answer keeps
// the player in the forest: taken over, the player walks ahead by the
// scripted pad until below z 7200, is placed for the ride and shown
// message 10; then the route actor sets off and drives its first leg while
// the scene counts 241 frames, and the event ends with the player
// released. In field play the actor drives on, turns toward waypoint 2 and
// stops there with message 23, its first blocker standing; the player
// walks ahead.
TEST_F(OpeningSceneTest, Stage0CPlaysTheRouteSceneAndTheRouteActorStopsAtItsFirstBlocker) {
  using namespace synthetic;
  constexpr uint32_t kRouteActorWord = 0x801129A0;  // the scene keeps its route actor here
  constexpr uint32_t kAnswer = 0x80098A58;          // its low byte: the answer posted
  // The scene's steps: the question, the ride's message, the countdown.
  constexpr uint32_t kAskStep = 4, kRideStep = 9, kCountStep = 10;
  synthetic::saved_game game = save_in(kStage0C);
  game.x = kStage0CStart[0];
  game.y = kStage0CStart[1];
  game.z = kStage0CStart[2];
  struct seen_run {
    uint32_t stage = 0, room = 0, event = 0;
    std::vector<uint16_t> first_text, first_scene, ask_text, ask_answer, ride_text, ride_scene,
        drive_scene, stop_text, stop_scene;
    scene_watch watch;
    uint32_t actor_class = 0, links = 0, held_route = 0xFF, answer = 0xFF;
    int actor_start[3] = {}, walked_to = 0, placed[3] = {};
    bool route_flag = true;
    uint32_t released = 0xFF, stop_state = 0, stop_waypoint = 0;
    int stopped_at[3] = {};
    bool stop_done = false;
    arrival next;
  } seen;
  reader player;
  const int status = continue_into(game, [&](uint32_t n) -> uint32_t {
    const uint32_t active = peek8(kEventState), routine = peek8(kEventState + 4),
                   step = peek8(kEventState + 5), actor = peek32(kRouteActorWord);
    if (seen.watch.look(n)) {
      seen.route_flag = flag(kStage0CRouteFlag);
      seen.released = peek8(kPlayer + 8);
    }
    if (active && routine == 0 && window_open() && player.open == 19) {
      if (step == 3) {  // message 6, the scene's first
        seen.first_text = message_shown(kStage0CFirstText);
        seen.first_scene = points({{30, 90}, {244, 90}, {150, 90}});
        seen.actor_class = actor ? peek16(actor + 2) : 0;
        for (int i = 0; i < 3 && actor; ++i)
          seen.actor_start[i] = int16_t(peek16(actor + 20 + 2 * i));
        for (int k = 0; k < 4 && actor; ++k)
          seen.links += peek8(peek32(actor + 204 + 4 * k)) == 0x33;
        seen.held_route = actor ? peek8(actor + 12) : 0xFF;
      }
      if (step == kAskStep) {
        seen.ask_text = message_shown(kStage0CAskText);
        // The first answer's line: the cursor in its cell, then its text.
        seen.ask_answer = message_shown(std::string(1, char(96)) + kStage0CAnswers[0], 1);
      }
      if (step == kRideStep) {
        seen.ride_text = message_shown(kStage0CRideText);
        seen.ride_scene = points({{225, 215}});
        player_at(seen.placed);
      }
    }
    if (active && routine == 0 && step == kAskStep + 1) seen.answer = peek8(kAnswer);
    if (active && routine == 0 && step == 7 && !seen.walked_to) seen.walked_to = 1;
    if (active && routine == 0 && step == 8 && seen.walked_to == 1)
      seen.walked_to = int16_t(peek16(kPlayer + 24));
    if (active && step == kCountStep && peek8(kEventState + 6) == 131)
      seen.drive_scene = points({{191, 155}, {100, 155}});
    if (!seen.watch.ended) return active ? player.pads() : 0;
    // Field play: the route actor's first stop, its message answered, then
    // the walk.
    if (!seen.stop_done) {
      if (window_open() && player.open == 19) {
        seen.stop_text = message_shown(kStage0CStopText);
        seen.stop_scene = points({{163, 105}});
        seen.stop_state = peek8(actor + 9);
        seen.stop_waypoint = peek8(actor + 236);
        for (int i = 0; i < 3; ++i) seen.stopped_at[i] = int16_t(peek16(actor + 20 + 2 * i));
      }
      const uint32_t pads = player.pads();
      if (player.presses == 4 && !window_open()) seen.stop_done = true;
      return pads;
    }
    return seen.next.step(kStage0C, {{163, 105}, {8, 200}, {160, 222}});
  });
  expect_compiled_run(status, "q5_st0c");
  expect_scene(seen.watch, kStage0C, kStage0CSceneEvent);
  // The scene's start: the route actor (class 17, subtype 0) held at its
  // start, its four blockers there, the grunts over the far floor.
  EXPECT_EQ(seen.actor_class, 17u);
  EXPECT_EQ(
      std::vector<int>(seen.actor_start, seen.actor_start + 3),
      (std::vector<int>{kStage0CActorStart[0], kStage0CActorStart[1], kStage0CActorStart[2]}));
  EXPECT_EQ(seen.links, 4u) << "the four linked blockers";
  EXPECT_EQ(seen.held_route, 1u) << "the route actor held";
  EXPECT_EQ(seen.first_text, glyph_colours(kStage0CFirstText)) << "message 6";
  EXPECT_EQ(seen.first_scene,
            (std::vector<uint16_t>{kStage0CGruntColour, kStage0CGruntColour, kStage0CColours.far}));
  EXPECT_EQ(seen.ask_text, glyph_colours(kStage0CAskText)) << "message 9";
  EXPECT_EQ(seen.ask_answer, glyph_colours(std::string(1, char(96)) + kStage0CAnswers[0]))
      << "its first answer under the cursor";
  EXPECT_EQ(seen.answer, 0u) << "the first answer taken";
  EXPECT_LT(seen.walked_to, 7200) << "walked ahead below z 7200";
  EXPECT_GT(seen.walked_to, 7100);
  EXPECT_EQ(seen.ride_text, glyph_colours(kStage0CRideText)) << "message 10";
  EXPECT_EQ(std::vector<int>(seen.placed, seen.placed + 3),
            (std::vector<int>{kStage0CRidePlace[0], kStage0CRidePlace[1], kStage0CRidePlace[2]}));
  EXPECT_EQ(seen.ride_scene, (std::vector<uint16_t>{kStage0CRouteColour}))
      << "the route actor shown";
  EXPECT_EQ(seen.drive_scene, (std::vector<uint16_t>{kStage0CRouteColour, kStage0CColours.far}))
      << "the route actor on its first leg";
  EXPECT_TRUE(seen.watch.seen_flag) << "event 30's seen flag";
  EXPECT_FALSE(seen.route_flag) << "flag 48 waits for the route's contact";
  EXPECT_EQ(seen.released, 1u) << "the player back in play";
  // The first stop: at its turn toward waypoint 2, the blocker standing.
  EXPECT_EQ(seen.stop_text, glyph_colours(kStage0CStopText)) << "message 23";
  EXPECT_EQ(seen.stop_state, 3u);
  EXPECT_EQ(seen.stop_waypoint, 2u);
  EXPECT_EQ(seen.stop_scene, (std::vector<uint16_t>{kStage0CRouteColour}));
  EXPECT_LT(seen.stopped_at[2], kStage0CRoute[1][1]) << "past waypoint 1";
  EXPECT_LT(seen.stopped_at[0], kStage0CRoute[2][0]) << "short of waypoint 2";
  const int x = kStage0CRidePlace[0], z = kStage0CRidePlace[2];
  expect_field_play(seen.next, kStage0C, 0, 0, {x, -1, z}, {x, -1, z - 1248});
  EXPECT_EQ(seen.next.picture, (std::vector<uint16_t>{kStage0CRouteColour, kStage0CColours.near,
                                                      kStage00PlayerColour}))
      << "the route actor still at its stop, the near floor, the player";
}

}  // namespace

}  // namespace opening_scene_test
}  // namespace e2e
