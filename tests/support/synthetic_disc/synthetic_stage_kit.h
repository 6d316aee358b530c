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

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/support/synthetic_disc/synthetic_disc_parts.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"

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
// `rooms` reads the stage's room file; with an `event_routine`, the event
// table names it for event `event` (a stage's scene). The stage hook stays
// empty.
struct stage_entries {
  uint32_t stage;
  uint32_t table_set, room_init, frame_routine;
  uint32_t rooms = 1;
  uint32_t event = 0, event_routine = 0;
};
void add_stage_entries(memory_image& exe, const stage_entries& entries);
// The event table's routine of event `event` (event numbers are the
// game's, one table for all stages).
void add_event_routine(memory_image& exe, uint32_t event, uint32_t routine);

// ---- Placement lists ----

// A placement record (20 bytes): flags (bit 0 active; 0xFF ends a list),
// pool kind, class, subtype, routine index (and byte +5), -, heading / 16,
// the parameter word (the work's word +12), x, y, z.
constexpr uint8_t kPoolPlayer = 0x00, kPool960 = 0x20, kPool1444 = 0x40, kPool268 = 0x60,
                  kPool72 = 0x80, kPoolEvent = 0xC0, kPool80 = 0xE0;
struct placement {
  uint8_t pool, cls, subtype = 0;
  int16_t x = 0, y = 0, z = 0;
  uint8_t heading16 = 0;
  uint32_t parameter = 0;
  uint16_t routine = 0;
  uint8_t flags = 1;
};
constexpr uint32_t kPlacementBytes = 20;
// Writes the records from `at` and the list's end after them; the end.
uint32_t put_placements(memory_image& image, uint32_t at, const std::vector<placement>& list);

// A two-level class row (the 960-byte works' class tables): entry `cls`
// of the class table names the routine list at `list`, whose routine 0 is
// `routine`.
void put_class_row(memory_image& image, uint32_t class_table, uint8_t cls, uint32_t list,
                   uint32_t routine);

// ---- The tour room's start ----

// A room routine table by progress value (a list of routines by room): at
// `own` the list of progress 0, naming `routine` for room 0. Returns the
// end of the list.
uint32_t put_room_routine(memory_image& image, uint32_t lists, uint32_t own, uint32_t routine);

// A routine table of the stage's data: its address and its routines in
// order.
struct routine_table {
  uint32_t at;
  std::vector<uint32_t> routines;
};
// A library family's class of the 960-byte works: the class table's entry
// names a routine list (at `own`) whose entry 0 is `top`, and the family's
// routine tables (modes, states, behaviours, ...). Returns the end of the
// list.
uint32_t put_family960(memory_image& image, uint32_t class_table, uint8_t cls, uint32_t own,
                       uint32_t top, const std::vector<routine_table>& tables);

// ---- The ruin gunner ----

// The tables of a stage's copy of the ruin gunner: the 960-byte class table
// and a routine list of the disc's own for the gunner's class naming the
// main routine, the mode table (set-up, act, release), the behaviour table
// (idle, turn, walk, charge, shoot, blown, drop, bounce back, bounce,
// chase, press) and the three choice weights.
struct ruin_gunner_set {
  uint32_t class_table960, routine_list, main;
  routine_table modes, behaviours;
  uint32_t weights;
};
// Writes them for class `cls`, its choice weights `weights` (each of 16).
void put_ruin_gunner(memory_image& image, const ruin_gunner_set& set, uint8_t cls,
                     const std::vector<uint8_t>& weights = {1, 1, 1});

// ---- A stage's actor in the tour room ----

// The screen points of a box actor of the default size at the actors'
// place (kTourActor), in its colour.
std::vector<std::pair<screen_point, uint16_t>> tour_actor_points(uint16_t colour);

// A 960-byte work of class `cls` placed at the actors' place
// (kTourActorX, kTourActorZ).
placement actor960(uint8_t cls);
// The files of a stage whose tour room shows one actor: the overlay
// (`image`) and the tour room with the actor's box (class `cls` of the
// 960-byte works, colour `colour`).
// The tour room's grid is `rows` deep (synthetic_stage_kit's tour_room_file);
// a travel destination's room file binds the hub's actors too.
enum class hub_opens { no, after_travel };
std::vector<game_file> actor_stage_files(uint32_t stage, const memory_image& image,
                                         const room_colours& colours, uint8_t cls,
                                         uint16_t colour, uint32_t rows = 16,
                                         hub_opens hub = hub_opens::no);
// Its tour: continued in room 0 with the save's scenario flags `flags`,
// the actor's colour at kTourActor.
stage_tour actor_stage_tour(uint8_t stage, const char* module, const room_colours& colours,
                            uint16_t colour, std::vector<uint16_t> flags = {});

// ---- Spawn groups ----

// A spawn record (20 bytes) as the event spawner reads it: cast slot,
// class, routine, pool kind, subtype, the parameter word (the work's +12 to
// +15), position and heading.
struct spawn_record {
  uint8_t slot, cls, routine = 0, pool = kPool960, subtype = 0;
  uint32_t parameter = 0;
  int16_t x = 0, y = 0, z = 0, heading = 0;
};
constexpr uint32_t kSpawnRecordBytes = 20;
// One spawn record at `at`.
void put_spawn_record(memory_image& image, uint32_t at, const spawn_record& record);
// Spawn records one after another from `at` (an event's cast, say); the
// records' end.
uint32_t put_spawn_records(memory_image& image, uint32_t at,
                           const std::vector<spawn_record>& records);
// A spawn group: its 8-byte record at `group` (the count, then the
// address of the first record) and its records from `at`; the records' end.
uint32_t put_spawn_group(memory_image& image, uint32_t group, uint32_t at,
                         const std::vector<spawn_record>& records);

// ---- Event scripts ----

// An event script record (8 bytes): cut, sub-cut, length in frames (-1:
// until the script is moved on), step routine called each frame.
struct script_record {
  uint8_t cut, sub_cut;
  int16_t frames;
  uint32_t step;
};
// Writes the records from `at`, then the end record (cut 0xFF, held, naming
// `end_step`); the address after it.
uint32_t put_script(memory_image& image, uint32_t at, const std::vector<script_record>& records,
                    uint32_t end_step);
// An event camera path that ends at once: the camera stays where the event
// took it over.
constexpr uint32_t kCameraPathEnd = 0xFF000000;
// An event camera's command list that aims the camera (world units, from
// an origin of (0, 0, 0)) and ends: aiming takes the record's first point
// (the one that may follow a cast member) as the point looked at and its
// second point as the place the camera stands; the end word's address.
struct camera_shot {
  int16_t at[3], from[3];
};
uint32_t put_camera_shot(memory_image& image, uint32_t at, const camera_shot& shot);
// The executable's clip tables name the audio file's clip as the packed
// clip id `id` (group, index up to 3, clip up to 31), as an event's sound
// or the file its scene waits for.
void add_scene_clip(memory_image& exe, uint32_t id);
// Clip `clip` of sound group 2, index 0 (packed id 0x2000xxxx).
void add_group2_clip(memory_image& exe, uint32_t clip);

// ---- The stage library's common talking character ----

// A stage's copy of the common talking character (or of the town stages'
// NPC, whose tables have the same shape) as its tables lead to it,
// standing (behaviour 0): the class's routine list (at `routines`, the
// disc's own) names the state dispatcher, whose state table names the
// start-up, the frame and, where the family has one, the release; the
// behaviour table's behaviour 0 is the standing behaviour's sub-state
// dispatcher, its sub-state table the four standing steps. The idle timers
// (four rows of 16) all wait kNpcIdleFrames, the class's shadow row is a
// size-48 shadow at scale 512, and the talk zone a square of 128 about the
// figure.
// A copy whose tables keep fewer idle rows, or no talk zone, says so
// (`idle_rows`, `talk_zone` 0).
struct standing_npc {
  uint32_t class_table;
  uint8_t cls;
  uint32_t routines;
  uint32_t state_dispatch, states, init, main, release = 0;
  uint32_t behaviours, idle_dispatch, idle_substates;
  uint32_t idle_steps[4];
  uint32_t idle_timers, shadow_rows, talk_zone = 0;
  uint32_t idle_rows = 4;
};
constexpr uint8_t kNpcIdleFrames = 60;
void put_standing_npc(memory_image& image, const standing_npc& npc);

// ---- The tour room ----

// The tour room's environment record (40 bytes) and the texture entry
// of its floor (8 bytes: the floor's colour tables, texture cell 0 of page
// 29), as the room set-up routines copy them.
constexpr uint32_t kRoomEnvBytes = 40;
std::vector<uint8_t> tour_env_record();
std::vector<uint8_t> tour_texture_entry();
// Colour tables the tour room sends to VRAM (three tables of 16 each, near,
// middle and far; colour 1 of each the colour): the floor's, the wall's,
// and one for each of up to eight actors.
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

// A stage's per-room tables that its room start reads (u32 per room but
// the environment records, 40 bytes per room; the light records are 8
// bytes, picked by a u32 index per room); a table the stage has not is 0.
struct room_tables {
  uint32_t placements, exits, env_records, light_indexes, lights;
  uint32_t backgrounds = 0, minimaps = 0;
};
// Room r's entries for the tour room: in the stretch `own` (0x100 bytes of
// the disc's own past the stage's tables) a background list of 11 words 0
// (own), the placement list of `cast` (own + 0x40, at most five records)
// and an exit list of its end alone (own + 0xC0); the environment record,
// light record 0 (the floor's texture entry) and minimap 0.
constexpr uint32_t kOwnRoomBytes = 0x100, kOwnRoomPlacements = 0x40, kOwnRoomExits = 0xC0;
void put_tour_room_tables(memory_image& image, const room_tables& tables, uint32_t room,
                          uint32_t own, const std::vector<placement>& cast = {});

// The wide tour room: the tour room's floor and wall on a floor of flat
// squares wide enough to hold the world's origin too, where a room switch
// within a stage puts the player and where a demonstration's camera starts
// (just behind the origin, low over the floor, looking toward higher z: it
// sees the floor). Seen from the tour place it shows as the tour room does.
constexpr int16_t kWideFloorX = 1411, kWideFloorZ = -2416;
constexpr uint32_t kWideFloorSquares = 24;

// Lists that rooms share: eleven words 0 (no backdrop layer set up), an
// empty placement list, an empty exit list.
struct room_lists {
  uint32_t background, placement, exits;
};
constexpr uint32_t kRoomListsBytes = 0x60;
// Writes the shared lists from `at`.
room_lists put_room_lists(memory_image& image, uint32_t at);
// Rooms 0 to rooms - 1 start as the tour room does: the background list
// and exit list of `lists`, placement list placements[r] (the empty one of
// `lists` past the given), the tour's environment record and light record
// 0, the tour's texture entry.
void put_room_starts(memory_image& image, const room_tables& t, uint32_t rooms,
                     const room_lists& lists, const std::vector<uint32_t>& placements = {});

// The stage's room file: its resource table (at kStageResources: an i32
// count, then 16-byte entries {pool kind, class, subtype, -, model set,
// pose block, motions}; the special weapons' entries first,
// synthetic_weapons.h), every room's map record on a grid of the tour
// room's kinds, map cell 1 (the wall, no collision and no event regions),
// the flat-square model set, the texture cell and the colour tables. Every
// grid has the room's bounds around its flat squares (put_room_rim: a ring
// of squares of a map cell of its own, from cell 2 on), so that the map's
// grid is two squares wider and deeper than the floor and a player walking
// toward any far edge stops 64 units before it, on the floor.
class tour_room_file {
 public:
  explicit tour_room_file(const room_colours& colours);
  // Room r's map record (at 0x80164004 + 8r) names the tour grid: its 16
  // x 16 squares around the tour place, or its flat squares alone around
  // (x, z) (map cell 1's model stands where the cell table puts it, at the
  // tour place's wall: a grid that held the cell elsewhere showed a hole in
  // the floor there and the wall at the tour place), or, with `rows` up to
  // kTourGridRows, the grid reaching that many rows of 512 from its far
  // edge, those past the sixteenth behind the place (toward higher z).
  static constexpr uint32_t kTourGridSize = 16, kTourGridRows = 40;
  void add_room(uint32_t room, int16_t x = kTourX, int16_t z = kTourZ,
                uint32_t rows = kTourGridSize);
  // Room r's map record names the wide tour room's grid (kWideFloor*).
  void add_wide_room(uint32_t room);
  // Room r's map record names the tour grid widened (and deepened) with
  // flat squares to hold (x, z) too, four squares about it: seen from the
  // tour place it shows as the tour room does (one such room a file).
  void add_room_reaching(uint32_t room, int16_t x, int16_t z);
  // A box actor's resource entry: a model set of one part (a box of
  // two-sided faces `half_width` x 2 wide and deep and `height` high in
  // model units, standing on its place) in actor colour table k, posed by
  // one held frame on every animation. The room file sends the colour
  // table (colour 1 `colour`).
  void add_box_actor(uint8_t pool, uint8_t cls, uint8_t subtype, uint32_t k, uint16_t colour,
                     int16_t half_width = 256, int16_t height = 3072);
  // The hub's two actors (synthetic_menu.h), for a room that the hub opens
  // in after travelling there: one box actor's model for both classes, in
  // the last actor colour table (kHubActorColour).
  void add_hub_actors();
  // Actor colour table k without a model (for a backdrop layer, say): the
  // room file sends it (colour 1 `colour`); its colour table id.
  uint32_t add_colours(uint32_t k, uint16_t colour);
  // More of the stage's loaded data that the room file brings: `bytes`
  // to `address` (the stage's message bank, say).
  void add_data(uint32_t address, std::vector<uint8_t> bytes) {
    data_.push_back({address, std::move(bytes)});
  }
  memory_image& maps() { return maps_; }
  memory_image& resources() { return resources_; }
  game_file finish(uint32_t number);

 private:
  room_colours colours_;
  memory_image maps_, cells_, resources_;
  // Room r's map record names a grid of width x depth flat squares from
  // square (x0, z0) (with `wall`, map cell 1 at the tour place's wall) and
  // the ring of its bounds around them; rooms on the same squares share
  // one grid.
  void put_grid(uint32_t room, uint32_t x0, uint32_t z0, uint32_t width, uint32_t depth,
                bool wall);
  struct laid_grid {
    uint32_t x0, z0, width, depth;
    bool wall;
    uint32_t at;
  };
  std::vector<laid_grid> grids_;
  uint32_t next_grid_ = 0;
  uint32_t entries_ = 0, next_ = 0;
  bool reaching_ = false;
  std::vector<std::pair<uint32_t, uint16_t>> actor_cluts_;
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> data_;
};

// ---- A continued stage with one actor ----


}  // namespace synthetic::build

namespace synthetic::build {

// A stage built with the kit: its files, its entries in the executable and
// what its tour room shows (none for a stage whose start-up plays a scene
// that leads on to another stage: it has a run of its own).
// synthetic_stages.cpp lists them all.
struct stage_builder {
  uint32_t stage;
  std::vector<game_file> (*files)();
  void (*tables)(memory_image& exe);
  stage_tour (*tour)();
};
const std::vector<stage_builder>& stage_builders();

}  // namespace synthetic::build
