// Stage 08 of the synthetic disc: the overlay file whose tables the
// compiled q5_st08 reads (its class tables, the room start's lists and
// records, the room hook's routine tables, a spawn group and the
// townsperson's tables) and the room file of its one room, the tour room.
#include "tests/support/synthetic_disc/synthetic_stage08.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = kStage08;
constexpr uint32_t kTables = 0x80111E40;  // the code range ends where the tables begin
constexpr uint32_t kImageEnd = 0x80118C00;

// The module's entries: stage start (the class tables), room start, room
// hook.
constexpr uint32_t kTableSet = 0x8010031C, kRoomInit = 0x80100384, kRoomHook = 0x801005F0;
// The 960-byte works' class table (a routine list by class).
constexpr uint32_t kClassTable960 = 0x8011206C;
// The room start's tables, by room (synthetic_stage_kit.h); the event
// records' id list (a 0 byte ends it).
constexpr room_tables kRoomStart = {.placements = 0x8011262C, .exits = 0x801127DC, .env_records = 0x801127F4, .light_indexes = 0x8011295C, .lights = 0x801128E4, .backgrounds = 0x80112434};
constexpr uint32_t kEventIds = 0x80113128;
// The room hook's tables: the entry routine by room (run until it sets
// flag 511), and by phase a table of step routines by room.
constexpr uint32_t kEntryRoutines = 0x80113110, kPhaseRoutines = 0x801130D0;
// Room 0's entry routine only sets flag 511; its step routine in phase 0
// is the one-shot trigger that spawns the group of record 0x80112F90.
constexpr uint32_t kEnterPlain = 0x80101404, kGroupTrigger = 0x80100A48;
constexpr uint32_t kNpcGroup = 0x80112F90;
// Phase 1's step routine for room 0: the exit watch, and its spawn group.
constexpr uint32_t kExitWatch = 0x80100788, kExitWatchGroup = 0x80112F78;

// Lists of the disc's own, past the stage's tables: the room start's, the
// step routines of phases 0 and 1 by room, the townsperson's routine list and
// spawn record.
constexpr uint32_t kOwnLists = 0x80118800;
constexpr uint32_t kPhase0Routines = 0x80118900, kPhase1Routines = 0x80118904;
constexpr uint32_t kNpcRoutines = 0x80118910;
constexpr uint32_t kNpcSpawns = 0x80118920;

// Downtown's common talking character: its state dispatcher and state
// table (set-up, frame), the behaviour table, the standing behaviour's
// dispatcher, sub-state table and steps, its timers; the shadow rows by
// class and the talk zone.
constexpr standing_npc kNpc = {.class_table = kClassTable960,
                               .cls = kStage08NpcClass,
                               .routines = kNpcRoutines,
                               .state_dispatch = 0x80102B94,
                               .states = 0x80113874,
                               .init = 0x80102BD0,
                               .main = 0x80102D90,
                               .behaviours = 0x80113880,
                               .idle_dispatch = 0x80102F6C,
                               .idle_substates = 0x801138A4,
                               .idle_steps = {0x80102FA8, 0x80103018, 0x8010308C, 0x801030F4},
                               .idle_timers = 0x801138B4,
                               .shadow_rows = 0x80113318,
                               .talk_zone = 0x80113868};

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, kRoomStart, 0, kOwnLists);
  image.put8(kEventIds, 0);
  image.put32(kEntryRoutines, kEnterPlain);
  image.put32(kPhaseRoutines, kPhase0Routines);
  image.put32(kPhase0Routines, kGroupTrigger);
  image.put32(kPhaseRoutines + 4 * kStage08ExitPhase, kPhase1Routines);
  image.put32(kPhase1Routines, kExitWatch);
  put_spawn_group(image, kExitWatchGroup, 0, {});
  put_standing_npc(image, kNpc);
  put_spawn_group(image, kNpcGroup, kNpcSpawns,
                  {{.slot = 0, .cls = kStage08NpcClass, .x = kTourActorX, .z = kTourActorZ}});
  return actor_stage_files(kStage, image, kStage08Colours, kStage08NpcClass, kStage08NpcColour,
                           tour_room_file::kTourGridSize, hub_opens::after_travel);
}

void tables(memory_image& exe) {
  add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook});
}

stage_tour tour() { return actor_stage_tour(kStage, "q5_st08", kStage08Colours, kStage08NpcColour); }

}  // namespace

extern const stage_builder kStage08Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
