// Stage 09 of the synthetic disc, the underground ruins: the overlay file
// whose tables the compiled q5_st09 reads (its class tables, the room
// start's lists and records, the room routine table) and the room file of
// its one room, the tour room, where a ruin gunner of the stage library
// stands beside the wall.
#include "tests/support/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = 0x09;
constexpr uint32_t kTables = 0x8011BBB4;  // the code range ends where the tables begin
constexpr uint32_t kImageEnd = 0x8011F400;

constexpr uint16_t kNear = 0x1D4B, kMiddle = 0x14E7, kFar = 0x0C84, kWall = 0x4A52;
constexpr uint16_t kGunnerColour = 0x7C1F;

// The module's entries: stage start (the class tables), room start, the
// room hook (the room routine by progress and room).
constexpr uint32_t kTableSet = 0x80100330, kRoomInit = 0x80100398, kRoomHook = 0x8010061C;
// The room start's tables, by room: minimap word, placement list, exit
// list (the second map word), light record index, environment record (40
// bytes); the light records (8 bytes).
constexpr uint32_t kMinimaps = 0x8011BBB4, kPlacements = 0x8011D488, kExits = 0x8011DAAC;
constexpr uint32_t kLightIndexes = 0x8011DC90, kEnvRecords = 0x8011DAD0, kLights = 0x8011DC38;
// The room hook's table: by progress value a list of routines by room.
// Room 0's is the turning-tile rooms' hook, which waits for flag 1968.
constexpr uint32_t kRoomRoutineLists = 0x8011DD20;
constexpr uint32_t kTileRoomHook = 0x8010071C;

// The 960-byte works' class table, and the ruin gunner's tables of this
// stage: its mode table (set-up, act), sub-state table (by +9, in the
// family's order) and choice weights.
constexpr uint32_t kClassTable960 = 0x8011CCBC;
constexpr uint8_t kGunnerClass = 1;  // the executable's class data names the gunner's record
constexpr uint32_t kGunnerMain = 0x80103450;
constexpr uint32_t kGunnerModes = 0x8011DE3C;
constexpr uint32_t kGunnerInit = 0x801035F4, kGunnerAct = 0x801037E4;
constexpr uint32_t kGunnerSubStates = 0x8011DE48;
constexpr uint32_t kGunnerSubStateRoutines[] = {
    0x80103A68, 0x80103B98, 0x80103CC4, 0x80103E80, 0x801041A4, 0x80104430,
    0x80104738, 0x80104838, 0x80104A70, 0x80104D3C, 0x80104FE0};
constexpr uint32_t kGunnerWeights = 0x8011DEA4;
// Two squares ahead of the tour place and one to the side, facing the
// player: clear of the walks, in the picture's left edge on entry.
constexpr int16_t kGunnerX = 3334, kGunnerZ = -5857;

// Lists of the disc's own, past the stage's tables.
constexpr uint32_t kRoomPlacement = 0x8011F000;
constexpr uint32_t kRoomExits = 0x8011F100;     // the list's end alone
constexpr uint32_t kRoomRoutines = 0x8011F120;  // progress 0: by room
constexpr uint32_t kGunnerRoutines = 0x8011F140;
constexpr uint16_t kExitListEnd = 0xFFFF;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  image.put32(kMinimaps, 0);
  image.put32(kPlacements, kRoomPlacement);
  put_placements(image, kRoomPlacement,
                 {{.pool = kPool960, .cls = kGunnerClass, .x = kGunnerX, .z = kGunnerZ}});
  image.put32(kExits, kRoomExits);
  image.put16(kRoomExits, kExitListEnd);
  image.put32(kLightIndexes, 0);
  image.put_bytes(kLights, tour_texture_entry());
  image.put_bytes(kEnvRecords, tour_env_record());
  image.put32(kRoomRoutineLists, kRoomRoutines);
  image.put32(kRoomRoutines, kTileRoomHook);
  image.put32(kClassTable960 + 4 * kGunnerClass, kGunnerRoutines);
  image.put32(kGunnerRoutines, kGunnerMain);
  image.put_words(kGunnerModes, {kGunnerInit, kGunnerAct});
  for (uint32_t i = 0; i < std::size(kGunnerSubStateRoutines); ++i)
    image.put32(kGunnerSubStates + 4 * i, kGunnerSubStateRoutines[i]);
  image.put_bytes(kGunnerWeights, {1, 1, 1});

  tour_room_file room({kNear, kMiddle, kFar, kWall});
  room.add_room(0);
  room.add_box_actor(kPool960, kGunnerClass, 0, 0, kGunnerColour);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) { add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook}); }

stage_tour tour() {
  return {kStage, 0, "q5_st09", stage_entry::continued, {kNear, kMiddle, kFar, kWall}, {},
          {{{30, 90}, kGunnerColour}, {{30, 134}, kGunnerColour}}};
}

}  // namespace

extern const stage_builder kStage09Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
