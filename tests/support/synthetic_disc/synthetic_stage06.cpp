// Stage 06 of the synthetic disc: the overlay file whose tables the
// compiled q5_st06 reads (its class tables, the room start's lists and
// records, the room hook's routine tables, the spawn groups and the
// townsperson's tables) and the room file of its one room, the tour room.
#include "tests/support/synthetic_disc/synthetic_stage06.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = kStage06;
constexpr uint32_t kTables = 0x801216DC;  // the code range ends where the tables begin
constexpr uint32_t kImageEnd = 0x8012C200;

// The module's entries: stage start (the class tables), room start, room
// hook.
constexpr uint32_t kTableSet = 0x801004B4, kRoomInit = 0x8010051C, kRoomHook = 0x80100764;
// The 960-byte works' class table (a routine list by class).
constexpr uint32_t kClassTable960 = 0x80121BD8;
// The room start's tables, by room (synthetic_stage_kit.h); the gate list
// (a 0 byte ends it).
constexpr room_tables kRoomStart = {.placements = 0x801220A0, .exits = 0x80122208, .env_records = 0x80122220, .light_indexes = 0x801224F0, .lights = 0x80122310, .backgrounds = 0x80121EE4};
constexpr uint32_t kGateList = 0x801226A4;
// The room hook's tables: the room routine by room (while flag 511 is
// clear), and by room variant a table of routines by room.
constexpr uint32_t kRoomRoutines = 0x80122650, kVariantRoutines = 0x80122610;
// Room 0's routine spawns group 2, then calls group slot 3 when the map
// cell under test point P1 has attribute 75, else slot 2: the tour grid's
// square under P1 (the townsperson's) has none, and slot 2 holds no work.
// The variant's routine only marks itself done.
constexpr uint32_t kGroup2Routine = 0x80100B38, kDoneRoutine = 0x80100D78;
constexpr uint32_t kTestPointP1 = 0x80122668;
// The spawn groups (8 bytes a group: count, first spawn record).
constexpr uint32_t kGroups = 0x80123194, kNpcGroup = 2;

// Lists of the disc's own, past the stage's tables: the room start's, the
// routines of variant 0 by room, the townsperson's routine list and spawn
// record.
constexpr uint32_t kOwnLists = 0x8012C000;
constexpr uint32_t kVariant0Routines = 0x8012C100;
constexpr uint32_t kNpcRoutines = 0x8012C110;
constexpr uint32_t kNpcSpawns = 0x8012C120;

// The square's NPC: its state dispatcher and state table (set-up, frame,
// release), the behaviour table, the standing behaviour's dispatcher,
// sub-state table and steps, its timers; the shadow rows by class and the
// talk zone.
constexpr standing_npc kNpc = {.class_table = kClassTable960,
                               .cls = kStage06NpcClass,
                               .routines = kNpcRoutines,
                               .state_dispatch = 0x80109348,
                               .states = 0x80124EF8,
                               .init = 0x80109384,
                               .main = 0x80109544,
                               .release = 0x80109700,
                               .behaviours = 0x80124F04,
                               .idle_dispatch = 0x80109720,
                               .idle_substates = 0x80124F28,
                               .idle_steps = {0x8010975C, 0x801097CC, 0x80109840, 0x801098A8},
                               .idle_timers = 0x80124F38,
                               .shadow_rows = 0x8012499C,
                               .talk_zone = 0x80124EEC};

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, kRoomStart, 0, kOwnLists);
  image.put8(kGateList, 0);
  image.put32(kRoomRoutines, kGroup2Routine);
  image.put32(kVariantRoutines, kVariant0Routines);
  image.put32(kVariant0Routines, kDoneRoutine);
  image.put16(kTestPointP1, uint16_t(kTourActorX));
  image.put16(kTestPointP1 + 4, uint16_t(kTourActorZ));
  put_standing_npc(image, kNpc);
  put_spawn_group(image, kGroups + 8 * kNpcGroup, kNpcSpawns,
                  {{.slot = 0, .cls = kStage06NpcClass, .x = kTourActorX, .z = kTourActorZ}});
  return actor_stage_files(kStage, image, kStage06Colours, kStage06NpcClass, kStage06NpcColour,
                           tour_room_file::kTourGridSize, hub_opens::after_travel);
}

void tables(memory_image& exe) {
  add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook});
}

stage_tour tour() { return actor_stage_tour(kStage, "q5_st06", kStage06Colours, kStage06NpcColour); }

}  // namespace

extern const stage_builder kStage06Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
