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

// A two-level class row (the 960-byte works' class tables): entry `cls`
// of the class table names the routine list at `list`, whose routine 0 is
// `routine`.
void put_class_row(memory_image& image, uint32_t class_table, uint8_t cls, uint32_t list,
                   uint32_t routine);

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

// The stage's room file: its resource table (at kStageResources: an i32
// count, then 16-byte entries {pool kind, class, subtype, -, model set,
// pose block, motions}; the special weapons' entries first,
// synthetic_weapons.h), every room's map record on the one grid of the
// tour room, map cell 1 (the wall, no collision and no event regions), the
// flat-square model set, the texture cell and the colour tables.
class tour_room_file {
 public:
  explicit tour_room_file(const room_colours& colours);
  // Room r's map record (at 0x80164004 + 8r) names the tour grid, placed
  // around the tour place or around (x, z) (map cell 1 then stands as far
  // from that place as the wall from the tour place).
  void add_room(uint32_t room, int16_t x = kTourX, int16_t z = kTourZ);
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
