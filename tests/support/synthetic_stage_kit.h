// The kit that builds a stage of the synthetic disc: its overlay file (an
// image of the overlay whose code range is `break` words of the stage's
// own, so that only the compiled module can run it, then the stage's
// tables at the addresses its module reads them), its room file (the
// standard room of synthetic_stages.h, with the stage's colours, and the
// resource table of its actors), the executable's entries into the module
// and the records stages share (placement lists, box models).
//
// A stage's builder (synthetic_stageNN.cpp) makes its two files from
// these pieces and lists itself in synthetic_stages.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/synthetic_disc_parts.h"
#include "tests/support/synthetic_stages.h"

namespace synthetic::build {

// ---- Files ----

// The game files of stage s: its overlay and its room file (every room of
// the stage in one file). Stages 0 and 1 keep files 40-43.
constexpr uint32_t stage_overlay_file(uint32_t stage) {
  return stage < 2 ? kFileStageOverlay + 2 * stage : 100 + 2 * stage;
}
constexpr uint32_t stage_room_file(uint32_t stage) { return stage_overlay_file(stage) + 1; }

// The stages' overlay slot, and the image of stage `stage`'s overlay from
// there to `end`: the code range up to `code_end` is `break` words naming
// the stage and the word (so the first sixteen words, over which start-up
// takes the check value, are this stage's own), the rest zero.
constexpr uint32_t kStageSlot = 0x80100000;
memory_image stage_overlay_image(uint32_t stage, uint32_t code_end, uint32_t end);
// The overlay file: the image as one chunk to its place.
game_file stage_overlay_game_file(uint32_t stage, const memory_image& image);

// ---- The executable's entries ----

// Stage set-up (the class tables), room set-up and the frame routine run
// while no event is active, by their module addresses; every room of
// `rooms` reads the stage's room file. The stage hook stays empty.
struct stage_entries {
  uint32_t stage;
  uint32_t table_set, room_init, frame_routine;
  uint32_t rooms = 1;
};
void add_stage_entries(memory_image& exe, const stage_entries& entries);
// The event table's routine of event `event` (event numbers are the
// game's, one table for all stages).
void add_event_routine(memory_image& exe, uint32_t event, uint32_t routine);

// ---- Placement lists ----

// A placement record (20 bytes): flags (bit 0 active; 0xFF ends a list),
// pool kind, class, subtype, routine, heading / 16, parameter, x, y, z.
constexpr uint8_t kPoolPlayer = 0x00, kPool960 = 0x20, kPool1444 = 0x40, kPool268 = 0x60,
                  kPool72 = 0x80, kPoolEvent = 0xC0;
struct placement {
  uint8_t pool, cls, subtype = 0;
  int16_t x = 0, y = 0, z = 0;
  uint8_t heading16 = 0, parameter = 0;
  uint32_t routine = 0;
  uint8_t flags = 1;
};
constexpr uint32_t kPlacementBytes = 20;
// Writes the records from `at` and the list's end after them; the end.
uint32_t put_placements(memory_image& image, uint32_t at, const std::vector<placement>& list);

// ---- The tour room's start-up records ----

// A stage's per-room tables that its room start reads (0 where the stage
// has none): background list addresses, placement list addresses, exit
// list addresses, light record indexes, the light records (8 bytes), the
// environment records (40 bytes).
struct room_start_tables {
  uint32_t backgrounds, placements, exits, light_indexes, lights, env_records;
};
// Fills room r's entries for the tour room: an empty background list (11
// words 0: the layers left as they are), the placement list `placed`, an
// exit list of its end alone, light record 0 (the floor's texture entry),
// the tour environment record. The lists are the disc's own, from `own`
// on; returns the first address past them.
uint32_t put_tour_room_start(memory_image& image, const room_start_tables& tables, uint32_t room,
                             uint32_t own, const std::vector<placement>& placed);

// ---- Spawn records ----

// A spawn record (20 bytes) of the event spawner and the spawn lists: the
// cast slot (also the spawn-group slot), class, routine byte, pool kind
// (kPool960, kPool1444, kPool268 or kPool80), subtype, the parameter bytes
// (the work's +12 to +15), the place and the heading.
constexpr uint8_t kPool80 = 0xE0;
struct spawn {
  uint8_t slot, cls, routine = 0, pool, subtype = 0;
  std::array<uint8_t, 4> parameter = {};
  int16_t x = 0, y = 0, z = 0, heading = 0;
};
constexpr uint32_t kSpawnBytes = 20;
void put_spawn(memory_image& image, uint32_t at, const spawn& s);

// ---- The town NPC set ----

// The tables of a stage's copy of the town NPC set that a person standing
// idle reads: the 960-byte class table and a routine list of the disc's own
// for the person's kind (its class) naming the state dispatcher, the state
// table (set-up, frame routine, release), the behaviour table (idle,
// patrol, line walk, roam, five talks), the idle steps, the idle waits (64
// bytes) and the shadow records (12 bytes by kind).
struct town_npc_set {
  uint32_t class_table960, routine_list, state_dispatch;
  uint32_t states;
  std::array<uint32_t, 3> state_routines;
  uint32_t behaviours;
  std::array<uint32_t, 9> behaviour_routines;
  uint32_t idle_steps;
  std::array<uint32_t, 4> idle_step_routines;
  uint32_t idle_waits, shadows;
};
// Writes them for a person of kind `kind`: every idle wait 40 frames, the
// kind's shadow 60 across.
void put_town_npc_set(memory_image& image, const town_npc_set& set, uint8_t kind);

// ---- The ruin gunner ----

// The tables of a stage's copy of the ruin gunner: the 960-byte class table
// and a routine list of the disc's own for the gunner's class naming the
// main routine, the mode table (set-up, act, release), the sub-state table
// (idle, turn, walk, charge, shoot, blown, drop, bounce back, bounce,
// chase, press) and the three choice weights.
struct ruin_gunner_set {
  uint32_t class_table960, routine_list, main;
  uint32_t modes;
  std::array<uint32_t, 3> mode_routines;
  uint32_t sub_states;
  std::array<uint32_t, 11> sub_state_routines;
  uint32_t weights;
};
// Writes them for class `cls`, the weights 1 of 16 each (mostly idle).
void put_ruin_gunner(memory_image& image, const ruin_gunner_set& set, uint8_t cls);

// ---- The tour room ----

// The tour room's environment record (40 bytes) and the texture entry
// of its floor (8 bytes: the floor's colour tables, texture cell 0 of page
// 29), as the room set-up routines copy them.
constexpr uint32_t kRoomEnvBytes = 40;
std::vector<uint8_t> tour_env_record();
std::vector<uint8_t> tour_texture_entry();
// Colour tables the tour room sends to VRAM (three tables of 16 each, near,
// middle and far; colour 1 of each the colour): the floor's, the wall's,
// and one for each of up to four actors.
constexpr int32_t kTourClutY = 504;
constexpr int32_t kTourFloorClutX = 256, kTourWallClutX = 304, kTourActorClutX = 352;
constexpr int32_t kTourClutWidth = 48;
constexpr uint32_t clut_id(int32_t x, int32_t y) { return uint32_t(y) << 6 | uint32_t(x) >> 4; }
constexpr uint32_t kTourFloorClut = clut_id(kTourFloorClutX, kTourClutY);
constexpr uint32_t kTourWallClut = clut_id(kTourWallClutX, kTourClutY);
constexpr uint32_t tour_actor_clut(uint32_t k) {
  return clut_id(kTourActorClutX + kTourClutWidth * int32_t(k), kTourClutY);
}
constexpr uint32_t kTexturePage29 = 29;

// The place of a stage's actor in the tour room, clear of the player's
// walks (stage 0's gunner stands there in its room 1: two squares ahead of
// the tour place and one to the side), and the screen points at which a box
// actor of the default size standing there shows on entry, in its colour.
constexpr int16_t kTourActorX = 3334, kTourActorZ = -5857;
std::vector<std::pair<screen_point, uint16_t>> tour_actor_points(uint16_t colour);

// The stage's room file: its resource table (at kStageResources: an i32
// count, then 16-byte entries {pool kind, class, subtype, -, model set,
// pose block, motions}), every room's map record on the one grid of the
// tour room, map cell 1 (the wall, no collision and no event regions), the
// flat-square model set, the texture cell and the colour tables.
class tour_room_file {
 public:
  explicit tour_room_file(const room_colours& colours);
  // Room r's map record (at 0x80164004 + 8r) names the tour grid.
  void add_room(uint32_t room);
  // A box actor's resource entry: a model set of one part (a box of
  // two-sided faces `half_width` x 2 wide and deep and `height` high in
  // model units, standing on its place) in actor colour table k, posed by
  // one held frame on every animation. The room file sends the colour
  // table (colour 1 `colour`).
  void add_box_actor(uint8_t pool, uint8_t cls, uint8_t subtype, uint32_t k, uint16_t colour,
                     int16_t half_width = 256, int16_t height = 3072);
  memory_image& maps() { return maps_; }
  memory_image& resources() { return resources_; }
  game_file finish(uint32_t number);

 private:
  room_colours colours_;
  memory_image maps_, cells_, resources_;
  uint32_t entries_ = 0, next_ = 0;
  std::vector<std::pair<uint32_t, uint16_t>> actor_cluts_;
};

}  // namespace synthetic::build

namespace synthetic::build {

// A stage built with the kit: its files, its entries in the executable and
// what its tour room shows. synthetic_stages.cpp lists them all.
struct stage_builder {
  uint32_t stage;
  std::vector<game_file> (*files)();
  void (*tables)(memory_image& exe);
  stage_tour (*tour)();
};
const std::vector<stage_builder>& stage_builders();

}  // namespace synthetic::build
