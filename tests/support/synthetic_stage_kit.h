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

// A placement record (20 bytes): flags (+0; bit 0 active, 0xFF ends a
// list), pool kind (+1), class (+2), subtype (+3), routine index (+4),
// heading / 16 (+7), the parameter word (+8, the work's +12..+15), x, y, z
// (+12, +14, +16).
constexpr uint8_t kPoolPlayer = 0x00, kPool960 = 0x20, kPool1444 = 0x40, kPool268 = 0x60,
                  kPool72 = 0x80, kPoolEvent = 0xC0, kPool80 = 0xE0;
struct placement {
  uint8_t pool, cls, subtype = 0;
  int16_t x = 0, y = 0, z = 0;
  uint8_t heading16 = 0;
  uint32_t parameter = 0;
  uint8_t routine = 0;
  uint8_t flags = 1;
};
constexpr uint32_t kPlacementBytes = 20;
// Writes the records from `at` and the list's end after them; the end.
uint32_t put_placements(memory_image& image, uint32_t at, const std::vector<placement>& list);

// ---- The rooms' start ----

// Where a stage's room start reads its per-room tables (room r's word at
// +4r, its environment record at +40r): background lists (0: the stage
// has none), placement lists, exit lists, environment records, light
// record indexes, and the light records.
struct room_start_tables {
  uint32_t backgrounds, placements, exits, env_records, light_indexes, lights;
};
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
void put_room_starts(memory_image& image, const room_start_tables& t, uint32_t rooms,
                     const room_lists& lists, const std::vector<uint32_t>& placements = {});

// ---- Event scenes ----

// An event-script record (8 bytes): cut, sub-cut, length in frames (-1:
// the record never ends by itself), the routine called every frame while
// the record is current.
struct script_record {
  uint8_t cut, sub_cut;
  int16_t length;
  uint32_t routine;
};
// Writes the records from `at` and the script's end record (cut 255) after
// them; the end record's address.
uint32_t put_script(memory_image& image, uint32_t at, const std::vector<script_record>& records);

// A spawn record (20 bytes: the cast slot, class, routine index, pool kind,
// subtype, the parameter word at +8 (the work's +12), then x, y, z and the
// heading).
struct spawn_record {
  uint8_t cast, cls, pool, subtype = 0;
  int16_t x = 0, y = 0, z = 0, heading = 0;
  uint32_t parameter = 0;
  uint8_t routine = 0;
};
constexpr uint32_t kSpawnBytes = 20;
void put_spawn(memory_image& image, uint32_t at, const spawn_record& s);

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
  // Room r's map record names a grid of 16 x 16 flat squares alone (no
  // wall) around (x, z), where a scene plays away from the tour place; one
  // such grid a room file (the rooms that name it give the same place).
  void add_open_room(uint32_t room, int16_t x, int16_t z);
  // A box actor's resource entry: a model set of one part (a box of
  // two-sided faces `half_width` x 2 wide and deep and `height` high in
  // model units, standing on its place) in actor colour table k (up to
  // eight), posed by one held frame on every animation. The room file
  // sends the colour table (colour 1 `colour`).
  void add_box_actor(uint8_t pool, uint8_t cls, uint8_t subtype, uint32_t k, uint16_t colour,
                     int16_t half_width = 256, int16_t height = 3072);
  // Actor colour table k without a model (for a backdrop layer, say): the
  // room file sends it (colour 1 `colour`); its colour table id.
  uint32_t add_colours(uint32_t k, uint16_t colour);
  memory_image& maps() { return maps_; }
  memory_image& resources() { return resources_; }
  game_file finish(uint32_t number);

 private:
  room_colours colours_;
  memory_image maps_, cells_, resources_;
  uint32_t entries_ = 0, next_ = 0;
  uint32_t open_rooms_ = 0;
  int16_t open_x_ = 0, open_z_ = 0;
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
