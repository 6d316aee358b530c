// Stage 04 of the synthetic disc: the overlay file whose tables the
// compiled q5_st04 reads (its class tables, the room start's lists and
// records, the room hook's routine table, the object groups and the
// townspeople's tables) and the room file of its one room, the tour room.
#include "tests/support/synthetic_disc/synthetic_stage04.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = kStage04;
constexpr uint32_t kTables = 0x8010A570;  // the code range ends where the tables begin
constexpr uint32_t kImageEnd = 0x80112400;
constexpr uint32_t kOwn = 0x80112000;  // the disc's own lists, past the stage's tables

constexpr room_colours kColours = {kStage04NearColour, kStage04MiddleColour, kStage04FarColour,
                                   kStage04WallColour};

// The module's entries: stage start (the class tables), room start, room
// hook.
constexpr uint32_t kTableSet = 0x80100200, kRoomInit = 0x80100268, kRoomHook = 0x801004F4;
constexpr room_tables kRoomStart = {.placements = 0x8010AA84, .exits = 0x8010AC4C,
                                    .env_records = 0x8010AC64, .light_indexes = 0x8010AD9C,
                                    .lights = 0x8010AD54, .backgrounds = 0x8010A8C8};
// The room hook's table of the rooms' routines while flag 511 is clear:
// room 0's picks the room's object group by the scenario flags, group 5
// when none of them is set, as in the save.
constexpr uint32_t kRoomRoutines = 0x8010AF2C, kRoomGroupsPick = 0x80100890;
// The object groups (8-byte records by group); group 5 holds the
// townsman's spawn record, cast slot 0, at the actors' place.
constexpr uint32_t kGroups = 0x8010C010;
constexpr uint32_t kTownsmanGroup = 5;

// The stage's copy of the town NPC set, kind 3, standing on its place.
constexpr uint32_t kClassTable960 = 0x8010A570;
constexpr uint8_t kNpcKind = 3;
constexpr uint32_t kNpcRoutines = kOwn + kOwnRoomBytes;
constexpr uint32_t kTownsmanSpawn = kNpcRoutines + 0x10;
const standing_npc kNpc = {.class_table = kClassTable960,
                           .cls = kNpcKind,
                           .routines = kNpcRoutines,
                           .state_dispatch = 0x8010215C,
                           .states = 0x8010C73C,
                           .init = 0x80102198,
                           .main = 0x80102358,
                           .behaviours = 0x8010C748,
                           .idle_dispatch = 0x80102534,
                           .idle_substates = 0x8010C76C,
                           .idle_steps = {0x80102570, 0x801025E0, 0x80102654, 0x801026BC},
                           .idle_timers = 0x8010C77C,
                           .shadow_rows = 0x8010C1E0,
                           .talk_zone = 0x8010C730};

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, kRoomStart, 0, kOwn);
  image.put32(kRoomRoutines, kRoomGroupsPick);
  put_standing_npc(image, kNpc);
  put_spawn_group(image, kGroups + 8 * kTownsmanGroup, kTownsmanSpawn,
                  {{.slot = 0, .cls = kNpcKind, .x = kTourActorX, .z = kTourActorZ}});
  return actor_stage_files(kStage, image, kColours, kNpcKind, kStage04TownsmanColour);
}

void tables(memory_image& exe) {
  add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook});
}

stage_tour tour() { return actor_stage_tour(kStage, "q5_st04", kColours, kStage04TownsmanColour); }

}  // namespace

extern const stage_builder kStage04Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
