// Stage 05 of the synthetic disc: the overlay file whose tables the
// compiled q5_st05 reads (its class tables, the room start's lists and
// records, the room hook's handler tables, the object groups and the
// townsperson's tables) and the room file of its one room, the tour room.
#include "tests/support/synthetic_disc/synthetic_stage05.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = kStage05;
constexpr uint32_t kTables = 0x8012D814;  // the code range ends where the tables begin
constexpr uint32_t kImageEnd = 0x80138400;

// The module's entries: stage start (the class tables), room start, room
// hook.
constexpr uint32_t kTableSet = 0x8010088C, kRoomInit = 0x801008F4, kRoomHook = 0x80106C08;
// The 960-byte works' class table (a routine list by class).
constexpr uint32_t kClassTable960 = 0x8012D9C4;
// The room start's tables, by room (synthetic_stage_kit.h); the event
// actors' id list (a 0 byte ends it).
constexpr room_tables kRoomStart = {.placements = 0x8012DFB8, .exits = 0x8012E1F4, .env_records = 0x8012E208, .light_indexes = 0x8012E438, .lights = 0x8012E2D0, .backgrounds = 0x8012DCFC};
constexpr uint32_t kEventActorIds = 0x801309B4;
// The room hook's tables: the room-entry handler by room (while flag 511
// is clear), and by room event index a list of handlers by room.
constexpr uint32_t kEntryHandlers = 0x80130970, kEventIndexHandlers = 0x80130930;
// Room 0's entry handler: the one-shot trigger of object group 7; the
// event-index handler an empty routine.
constexpr uint32_t kGroup7Trigger = 0x80107010, kRoutineNop = 0x8010729C;
// The object groups (8 bytes a group: count, first spawn record).
constexpr uint32_t kGroups = 0x80130668, kNpcGroup = 7;

// Lists of the disc's own, past the stage's tables: the room start's, the
// handlers of room event index 0 by room, the townsperson's routine list
// and spawn record.
constexpr uint32_t kOwnLists = 0x80138200;
constexpr uint32_t kRoomHandlers = 0x80138300;
constexpr uint32_t kNpcRoutines = 0x80138310;
constexpr uint32_t kNpcSpawns = 0x80138320;

// The common talking character of the streets: the state dispatcher that
// heads it and its state table, start-up and frame; the behaviour table,
// the standing behaviour's dispatcher, sub-state table and steps, its
// timers; the shadow rows by class and the talk zone.
constexpr standing_npc kNpc = {.class_table = kClassTable960,
                               .cls = kStage05NpcClass,
                               .routines = kNpcRoutines,
                               .state_dispatch = 0x8010D400,
                               .states = 0x801310E8,
                               .init = 0x8010D43C,
                               .main = 0x8010D5FC,
                               .behaviours = 0x801310F4,
                               .idle_dispatch = 0x8010D7D8,
                               .idle_substates = 0x80131118,
                               .idle_steps = {0x8010D814, 0x8010D884, 0x8010D8F8, 0x8010D960},
                               .idle_timers = 0x80131128,
                               .shadow_rows = 0x80130B8C,
                               .talk_zone = 0x801310DC};

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, kRoomStart, 0, kOwnLists);
  image.put8(kEventActorIds, 0);
  image.put32(kEntryHandlers, kGroup7Trigger);
  image.put32(kEventIndexHandlers, kRoomHandlers);
  image.put32(kRoomHandlers, kRoutineNop);
  put_standing_npc(image, kNpc);
  put_spawn_group(image, kGroups + 8 * kNpcGroup, kNpcSpawns,
                  {{.slot = 0, .cls = kStage05NpcClass, .x = kTourActorX, .z = kTourActorZ}});
  return actor_stage_files(kStage, image, kStage05Colours, kStage05NpcClass, kStage05NpcColour,
                               tour_room_file::kTourGridRows,  // back to stage 08's exit's place
                           hub_opens::after_travel);
}

void tables(memory_image& exe) {
  add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook});
}

stage_tour tour() { return actor_stage_tour(kStage, "q5_st05", kStage05Colours, kStage05NpcColour); }

}  // namespace

extern const stage_builder kStage05Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
