// Stage 0x17 of the synthetic disc, the flying boss's stage: the overlay
// file whose tables the compiled q5_st17 reads (its class tables, the room
// start's lists and records, the room hook's routine lists) and the room
// file of its rooms. Room 0 is the tour room; its routine is one of the
// stage's empty routines, so the room starts neither a riding trial nor a
// scene: it is field play, with a model actor of the field stages' library
// (the simple animated model actor) standing beside the wall. Room 3 is
// where stage 0x16's scene B leaves for in room event 7: field play too
// (an empty routine) on a floor of flat squares around the origin, where
// the scene puts the player.
#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = 0x17;
constexpr uint16_t kNearColour = 0x1A8E, kMiddleColour = 0x1569, kFarColour = 0x2CE4,
                   kWallColour = 0x5F3B, kActorColour = 0x7E1F;
constexpr uint32_t kTables = 0x8011A82C;  // the 960-byte class table, the first table
constexpr uint32_t kImageEnd = 0x8011B800;
constexpr uint32_t kArrivalRoom = 3, kArrivalRoomEvent = 7;

// The module's entries (stage start, the class tables; room start; room
// hook) and the stage's rooms (0, the tour room, to 3).
constexpr stage_entries kEntries = {kStage, 0x8010052C, 0x8010059C, 0x8010070C, 4};
// The room start's tables, by room: background list, placement list, exit
// list, environment record (40 bytes), light record index and the light
// records (8 bytes).
constexpr room_tables kRoomStart = {.placements = 0x8011AD1C, .exits = 0x8011AD44, .env_records = 0x8011AD54, .light_indexes = 0x8011AE74, .lights = 0x8011ADF4, .backgrounds = 0x8011ABB8};
// The room hook's routine lists by room set; room 0's routine returns at
// once.
constexpr uint32_t kRoomRoutineLists = 0x8011AEA4;
constexpr uint32_t kEmptyRoutine = 0x80100704;

// The model actor, a class of the 960-byte works: its routine list names
// the library's model actor, which binds its model, starts animation 0 and
// then steps it.
constexpr uint32_t kClassTable960 = 0x8011A82C;
constexpr uint8_t kActorClass = 3;
constexpr uint32_t kModelActor = 0x80100828;
// Where it stands: beside the wall on the side the walks never go.
constexpr int16_t kActorX = 2310, kActorZ = -5857;

// Lists of the disc's own, past the stage's tables.
constexpr uint32_t kRoomLists = 0x8011B000;
constexpr uint32_t kRoomPlacement = 0x8011B080;
constexpr uint32_t kActorRoutines = 0x8011B0D0;
constexpr uint32_t kRoomRoutines = 0x8011B0E0;  // by room, for room events 0 and 7

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_placements(image, kRoomPlacement, {{kPool960, kActorClass, 0, kActorX, 0, kActorZ}});
  put_room_starts(image, kRoomStart, kEntries.rooms, put_room_lists(image, kRoomLists), {kRoomPlacement});
  for (uint32_t r = 0; r < kEntries.rooms; ++r) image.put32(kRoomRoutines + 4 * r, kEmptyRoutine);
  image.put32(kRoomRoutineLists, kRoomRoutines);
  image.put32(kRoomRoutineLists + 4 * kArrivalRoomEvent, kRoomRoutines);
  image.put32(kClassTable960 + 4 * kActorClass, kActorRoutines);
  image.put32(kActorRoutines, kModelActor);

  tour_room_file room({kNearColour, kMiddleColour, kFarColour, kWallColour});
  room.add_room(0);
  room.add_room(kArrivalRoom, 0, 0);
  room.add_box_actor(kPool960, kActorClass, 0, 0, kActorColour);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) {
  add_stage_entries(exe, kEntries);
}

stage_tour tour() {
  return {kStage, 0, "q5_st17", stage_entry::continued,
          {kNearColour, kMiddleColour, kFarColour, kWallColour},
          {},
          {{{290, 90}, kActorColour}, {{290, 134}, kActorColour}}};
}

}  // namespace

extern const stage_builder kStage17Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
