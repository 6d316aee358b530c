// Stage 0D of the synthetic disc, the harbour: the overlay file whose
// tables the compiled q5_st0d reads (its class tables, the room start's
// lists and records, the room routine table, the room-flag list, a spawn
// list) and the room file of its one room, the tour room, where one of
// the harbour's townsfolk stands beside the wall. The player walks the
// room (movement type 0); the boat is not in it.
#include "tests/support/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint8_t kStage = 0x0D;
constexpr uint32_t kTables = 0x8010BB4C;  // the module's end: the stage's tables lie above it
constexpr uint32_t kImageEnd = 0x8010EC00;
constexpr uint32_t kOwn = 0x8010E800;  // the disc's own lists, past the stage's tables

constexpr room_colours kColours = {0x35AD, 0x294A, 0x1CE7, 0x56B5};
constexpr uint16_t kNpcColour = 0x7C10;

// The module's entries: stage start (the class tables), room start, the
// room hook (the room routine by variant and room).
constexpr uint32_t kTableSet = 0x80100184, kRoomInit = 0x801001EC, kRoomHook = 0x801003A4;
constexpr room_tables kRoomStart = {.placements = 0x8010C0D4, .exits = 0x8010C1DC, .env_records = 0x8010C1F4, .light_indexes = 0x8010C2F4, .lights = 0x8010C2E4, .backgrounds = 0x8010BFA4};
// The room routine table; room 0's routine spawns its spawn list (no
// record in it) once a visit. The room event start's flag list is empty
// (a 0 byte ends it).
constexpr uint32_t kRoomRoutineLists = 0x8010C3FC;
constexpr uint32_t kRoomSpawn = 0x80100890;
constexpr uint32_t kRoomSpawnList = 0x8010C7A0;
constexpr uint32_t kRoomFlags = 0x8010C7D8;

// The townsfolk set, kind 1, standing on its place.
constexpr uint32_t kClassTable960 = 0x8010BC98;
constexpr uint8_t kNpcKind = 1;
// Its routine list lies in the disc's own stretch past the room's lists.
constexpr uint32_t kNpcRoutines = kOwn + kOwnRoomBytes + 4;
const standing_npc kNpc = {.class_table = kClassTable960,
                           .cls = kNpcKind,
                           .routines = kNpcRoutines,
                           .state_dispatch = 0x801053CC,
                           .states = 0x8010E1E4,
                           .init = 0x80105408,
                           .main = 0x801055C8,
                           .behaviours = 0x8010E1F0,
                           .idle_dispatch = 0x801057A4,
                           .idle_substates = 0x8010E214,
                           .idle_steps = {0x801057E0, 0x80105850, 0x801058C4, 0x8010592C},
                           .idle_timers = 0x8010E224,
                           .shadow_rows = 0x8010DC88,
                           .idle_rows = 1};

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, kRoomStart, 0, kOwn, {actor960(kNpcKind)});
  put_room_routine(image, kRoomRoutineLists, kOwn + kOwnRoomBytes, kRoomSpawn);
  image.put_words(kRoomSpawnList, {0, 0});
  image.put8(kRoomFlags, 0);
  put_standing_npc(image, kNpc);
  return actor_stage_files(kStage, image, kColours, kNpcKind, kNpcColour);
}

void tables(memory_image& exe) { add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook}); }

stage_tour tour() { return actor_stage_tour(kStage, "q5_st0d", kColours, kNpcColour); }

}  // namespace

extern const stage_builder kStage0DBuilder = {kStage, files, tables, tour};

}  // namespace synthetic::build
