// Stage 0x1D of the synthetic disc: the overlay file whose tables the
// compiled q5_st1d reads (its class tables, the room start's lists and
// records, the room hook's routine tables, the gunner's mode and behaviour
// tables) and the room file of its tour room; the executable's class
// record of the stage's gunners.
#include "tests/support/synthetic_disc/synthetic_stage1d.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = kStage1D;
constexpr uint32_t kTables = 0x80113CFC;  // the module's last routine ends here
constexpr uint32_t kImageEnd = 0x8011AC00;

// The module's entries: stage start (the class tables), room start, room
// hook.
constexpr uint32_t kTableSet = 0x80100288, kRoomInit = 0x801002F8, kRoomHook = 0x80100470;
// The 960-byte works' class table (class, then the routine byte); the
// other five stay 0.
constexpr uint32_t kClassTable960 = 0x801140A4;
// The room start's tables, by room: background list, placement list, exit
// list, light index, the light records (8 bytes), environment record (40
// bytes).
constexpr room_tables kRoomStart = {.placements = 0x80114798, .exits = 0x80114858, .env_records = 0x80114870, .light_indexes = 0x801149E0, .lights = 0x80114960, .backgrounds = 0x80114474};
// The room hook's tables: by variant a table of routines by room. The
// tour room's routine is room 0's clear watch: with flag 102 clear it
// turns flag pair 0 on and waits for flag 1558.
constexpr uint32_t kRoomRoutineTables = 0x80114A28;
constexpr uint32_t kClearWatch0 = 0x801004C4;

// The gunner (the stage's copy of the ruin gunner), class 3 of the
// 960-byte works, its routine list of the disc's own.
constexpr uint8_t kGunnerClass = 3;
const ruin_gunner_set kGunner{
    kClassTable960, 0x8011A800, 0x80105580,
    {0x80114C08, {0x80105724, 0x80105914, 0x80105B78}},
    {0x80114C14, {0x80105B98, 0x80105CC8, 0x80105DF4, 0x80105FB0, 0x801062D4, 0x80106560,
                 0x80106868, 0x80106968, 0x80106BA0, 0x80106E6C, 0x80107110}},
    0x80114C70};
// The executable's 960-byte class records of the two difficulty sets (a
// record address by class): class 3 has the gunner's record that stage 0's
// gunner (class 1) has.
constexpr uint32_t kClassData960[2] = {0x8008EDC4, 0x8008F060};
constexpr uint8_t kStage00GunnerClass = 1;

// Lists of the disc's own, past the stage's tables.
constexpr uint32_t kRoomRoutines = 0x8011A810;  // variant 0: by room
constexpr uint32_t kRoomLists = 0x8011A820;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, kRoomStart, 0, kRoomLists,
                      {{.pool = kPool960, .cls = kGunnerClass, .x = kTourActorX, .z = kTourActorZ}});
  image.put32(kRoomRoutineTables, kRoomRoutines);
  image.put32(kRoomRoutines, kClearWatch0);
  put_ruin_gunner(image, kGunner, kGunnerClass);

  tour_room_file room({kStage1DNearColour, kStage1DMiddleColour, kStage1DFarColour,
                       kStage1DWallColour});
  room.add_room(0);
  room.add_box_actor(kPool960, kGunnerClass, 0, 0, kStage1DGunnerColour);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) {
  add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook});
  for (uint32_t set : kClassData960)
    exe.put32(set + 4 * kGunnerClass, exe.get32(set + 4 * kStage00GunnerClass));
}

stage_tour tour() {
  return {kStage1D, 0, "q5_st1d", stage_entry::continued,
          {kStage1DNearColour, kStage1DMiddleColour, kStage1DFarColour, kStage1DWallColour},
          {},
          tour_actor_points(kStage1DGunnerColour)};
}

}  // namespace

extern const stage_builder kStage1DBuilder = {kStage, files, tables, tour};

}  // namespace synthetic::build
