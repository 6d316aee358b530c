// Stage 03 of the synthetic disc: the overlay file whose tables the
// compiled q5_st03 reads (its class tables, the room start's lists and
// records by room, the room hook's routine table, the object groups and
// the talking character's tables) and the room file of its two rooms.
#include "tests/support/synthetic_disc/synthetic_stage03.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = kStage03;
constexpr uint32_t kTables = 0x80114350;  // the code range ends where the tables begin
constexpr uint32_t kImageEnd = 0x8011D000;
constexpr uint32_t kOwn = 0x8011CC00;  // the disc's own lists, past the stage's tables
constexpr uint32_t kRooms = 2;

constexpr room_colours kColours = {kStage03NearColour, kStage03MiddleColour, kStage03FarColour,
                                   kStage03WallColour};

// The module's entries: stage start (the class tables), room start, room
// hook.
constexpr uint32_t kTableSet = 0x801004BC, kRoomInit = 0x80100524, kRoomHook = 0x8010089C;
constexpr room_tables kRoomStart = {.placements = 0x80114918, .exits = 0x80114B7C,
                                    .env_records = 0x80114BA0, .light_indexes = 0x80114F08,
                                    .lights = 0x80114D08, .backgrounds = 0x801146C4};
// The room hook's table of the rooms' routines while flag 511 is clear:
// room 0's brings in object group 22 once a visit, room 1 has the module's
// empty routine.
constexpr uint32_t kRoomRoutines = 0x80115124;
constexpr uint32_t kGroupTrigger22 = 0x80100ECC, kNopRoutine = 0x80101158;
// The object groups (8-byte records by group); group 22 holds the talking
// character's spawn record, cast slot 0, at the actors' place.
constexpr uint32_t kGroups = 0x80116578;
constexpr uint32_t kTalkerGroup = 22;

// The stage's copy of the common talking character, kind 4, standing on
// its place.
constexpr uint32_t kClassTable960 = 0x80114350;
constexpr uint8_t kNpcKind = 4;
constexpr uint32_t kNpcRoutines = kOwn + kOwnRoomBytes;
constexpr uint32_t kTalkerSpawn = kNpcRoutines + 0x10;
const standing_npc kNpc = {.class_table = kClassTable960,
                           .cls = kNpcKind,
                           .routines = kNpcRoutines,
                           .state_dispatch = 0x80107B84,
                           .states = 0x80116E28,
                           .init = 0x80107BC0,
                           .main = 0x80107D80,
                           .behaviours = 0x80116E34,
                           .idle_dispatch = 0x80107F5C,
                           .idle_substates = 0x80116E58,
                           .idle_steps = {0x80107F98, 0x80108008, 0x8010807C, 0x801080E4},
                           .idle_timers = 0x80116E68,
                           .shadow_rows = 0x801168CC,
                           .talk_zone = 0x80116E1C};

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  for (uint32_t r = 0; r < kRooms; ++r) put_tour_room_tables(image, kRoomStart, r, kOwn);
  image.put_words(kRoomRoutines, {kGroupTrigger22, kNopRoutine});
  put_standing_npc(image, kNpc);
  put_spawn_group(image, kGroups + 8 * kTalkerGroup, kTalkerSpawn,
                  {{.slot = 0, .cls = kNpcKind, .x = kTourActorX, .z = kTourActorZ}});

  tour_room_file room(kColours);
  room.add_room(0);
  room.add_room(kStage03ArrivalRoom, 0, 0);
  room.add_box_actor(kPool960, kNpcKind, 0, 0, kStage03TalkerColour);
  room.add_hub_actors();
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) {
  add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook, kRooms});
}

stage_tour tour() { return actor_stage_tour(kStage, "q5_st03", kColours, kStage03TalkerColour); }

}  // namespace

extern const stage_builder kStage03Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
