// Stage 09 of the synthetic disc, the underground ruins: the overlay file
// whose tables the compiled q5_st09 reads (its class tables, the room
// start's lists and records, the room routine table) and the room file of
// its one room, the tour room, where a ruin gunner of the stage library
// stands beside the wall.
#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint8_t kStage = 0x09;
constexpr uint32_t kTables = 0x8011BBB4;  // the code range ends where the tables begin
constexpr uint32_t kImageEnd = 0x8011F400;
constexpr uint32_t kOwn = 0x8011F000;  // the disc's own lists, past the stage's tables

constexpr room_colours kColours = {0x1D4B, 0x14E7, 0x0C84, 0x4A52};
constexpr uint16_t kGunnerColour = 0x7C1F;

// The module's entries: stage start (the class tables), room start, the
// room hook (the room routine by progress and room).
constexpr uint32_t kTableSet = 0x80100330, kRoomInit = 0x80100398, kRoomHook = 0x8010061C;
constexpr room_tables kRoomStart = {.placements = 0x8011D488, .exits = 0x8011DAAC, .env_records = 0x8011DAD0, .light_indexes = 0x8011DC90, .lights = 0x8011DC38};
constexpr uint32_t kMinimaps = 0x8011BBB4;
// The room hook's table: by progress value a list of routines by room.
// Room 0's is the turning-tile rooms' hook, which waits for flag 1968.
constexpr uint32_t kRoomRoutineLists = 0x8011DD20;
constexpr uint32_t kTileRoomHook = 0x8010071C;

// The ruin gunner, class 1 of the 960-byte works (the executable's class
// data names the gunner's record for it): its main routine, mode table
// (set-up, act), behaviour table (by +9, in the family's order: idle,
// face, walk, charge, shoot, jump, stagger, the two knock-backs, chase,
// approach) and choice weights: all 0, so that every choice is to stand
// (the gunner stays beside the wall, clear of the player's walks).
constexpr uint32_t kClassTable960 = 0x8011CCBC;
constexpr uint8_t kGunnerClass = 1;
constexpr uint32_t kGunnerMain = 0x80103450;
const routine_table kGunnerModes = {0x8011DE3C, {0x801035F4, 0x801037E4}};
const routine_table kGunnerSubStates = {
    0x8011DE48, {0x80103A68, 0x80103B98, 0x80103CC4, 0x80103E80, 0x801041A4, 0x80104430,
                 0x80104738, 0x80104838, 0x80104A70, 0x80104D3C, 0x80104FE0}};
constexpr uint32_t kGunnerWeights = 0x8011DEA4;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  image.put32(kMinimaps, 0);
  put_tour_room_tables(image, kRoomStart, 0, kOwn, {actor960(kGunnerClass)});
  uint32_t own = kOwn + kOwnRoomBytes;
  own = put_room_routine(image, kRoomRoutineLists, own, kTileRoomHook);
  put_ruin_gunner(image, {kClassTable960, own, kGunnerMain, kGunnerModes, kGunnerSubStates, kGunnerWeights},
                  kGunnerClass, {0, 0, 0});
  return actor_stage_files(kStage, image, kColours, kGunnerClass, kGunnerColour);
}

void tables(memory_image& exe) { add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook}); }

stage_tour tour() { return actor_stage_tour(kStage, "q5_st09", kColours, kGunnerColour); }

}  // namespace

extern const stage_builder kStage09Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
