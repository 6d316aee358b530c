// Stage 0x1A of the synthetic disc: the overlay file whose tables the
// compiled q5_st1a reads (its class tables, the room start's lists and
// records, the room hook's routine tables, the gunner's mode and behaviour
// tables) and the room file of its tour room.
#include "tests/support/synthetic_disc/synthetic_stage1a.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = kStage1A;
constexpr uint32_t kTables = 0x8012CF28;  // the code range ends where the tables begin
constexpr uint32_t kImageEnd = 0x8013A400;

// The module's entries: stage start (the class tables), room start, room
// hook.
constexpr uint32_t kTableSet = 0x801006F8, kRoomInit = 0x80100768, kRoomHook = 0x8010098C;
// The 960-byte works' class table (class, then the routine byte); the
// other five stay 0, for the room has no other work of the stage.
constexpr uint32_t kClassTable960 = 0x8012D648;
// The room start's tables, by room: background list, placement list, exit
// list, light record index, the light records (8 bytes), environment
// record (40 bytes); the minimap value.
constexpr room_tables kRoomStart = {.placements = 0x8012E0E0, .exits = 0x8012E4CC, .env_records = 0x8012E510, .light_indexes = 0x8012E810, .lights = 0x8012E7B8, .backgrounds = 0x8012DAFC};
constexpr uint32_t kMinimaps = 0x8012CF28;
// The room hook's tables: by room-event value, a table of routines by room.
constexpr uint32_t kRoomRoutineTables = 0x8012E8DC;
// The tour room's routine: with the room-event value 0 it finishes at once
// (flag 1968 clear: no event 0).
constexpr uint32_t kCounterWait = 0x801009E0;

// The gunner (the stage's copy of the ruin gunner), class 1 of the
// 960-byte works, its routine list of the disc's own.
constexpr uint8_t kGunnerClass = 1;
const ruin_gunner_set kGunner{
    kClassTable960, 0x8013A000, 0x80107338,
    {0x801315C0, {0x801074DC, 0x801076CC, 0x80107930}},
    {0x801315CC, {0x80107950, 0x80107A80, 0x80107BAC, 0x80107D68, 0x8010808C, 0x80108318,
                 0x80108620, 0x80108720, 0x80108958, 0x80108C24, 0x80108EC8}},
    0x80131628};

// Lists of the disc's own, past the stage's tables and variables.
constexpr uint32_t kRoomRoutines = 0x8013A010;  // room-event 0: by room
constexpr uint32_t kRoomLists = 0x8013A020;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, kRoomStart, 0, kRoomLists,
                      {{.pool = kPool960, .cls = kGunnerClass, .x = kTourActorX, .z = kTourActorZ}});
  image.put32(kMinimaps, 0);
  image.put32(kRoomRoutineTables, kRoomRoutines);
  image.put32(kRoomRoutines, kCounterWait);

  put_ruin_gunner(image, kGunner, kGunnerClass);

  tour_room_file room({kStage1ANearColour, kStage1AMiddleColour, kStage1AFarColour,
                       kStage1AWallColour});
  room.add_room(0);
  room.add_box_actor(kPool960, kGunnerClass, 0, 0, kStage1AGunnerColour);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) { add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook}); }

stage_tour tour() {
  return {kStage1A, 0, "q5_st1a", stage_entry::continued,
          {kStage1ANearColour, kStage1AMiddleColour, kStage1AFarColour, kStage1AWallColour},
          {},
          tour_actor_points(kStage1AGunnerColour)};
}

}  // namespace

extern const stage_builder kStage1ABuilder = {kStage, files, tables, tour};

}  // namespace synthetic::build
