// Stage 0x14 of the synthetic disc, ruins: the overlay file whose tables
// the compiled q5_st14 reads (its class tables, the room start's lists and
// records, the room hook's routine table, the gunner's tables) and the room
// file of its one room, the tour room, where a gunner of the ruins' library
// family stands idle beside the wall.
#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = 0x14;
constexpr uint16_t kNearColour = 0x2A4B, kMiddleColour = 0x1D87, kFarColour = 0x3063,
                   kWallColour = 0x6B5A, kGunnerColour = 0x02DF;
constexpr uint32_t kTables = 0x80113F94;  // the minimap words, the first table
constexpr uint32_t kImageEnd = 0x80117000;

// The module's entries (stage start, the class tables; room start; room
// hook) and the stage's rooms.
constexpr stage_entries kEntries = {kStage, 0x801001E8, 0x80100250, 0x801003F4, 1};
// The room start's tables, by room: minimap word, placement list, exit
// list, environment record (40 bytes), light record index and the light
// records (8 bytes); the room event ids (a 0 ends the list).
constexpr uint32_t kMinimaps = 0x80113F94;
constexpr room_tables kRoomStart = {.placements = 0x80114C64, .exits = 0x80114E70, .env_records = 0x80114E84, .light_indexes = 0x80114F7C, .lights = 0x80114F4C};
constexpr uint32_t kRoomEventIds = 0x80114FFC;
// The room hook's routine tables by room set k; room 0's routine watches
// for an exit being taken and does nothing else.
constexpr uint32_t kRoomRoutineTables = 0x80114FB8;
constexpr uint32_t kExitWatch = 0x801004B4;

// The gunner, class 1 of the 960-byte works (the class data record of the
// executable that stage 0's gunner has): its routine list (the main
// routine), mode table (set-up, act, release), behaviour table and choice
// weights.
constexpr uint32_t kClassTable960 = 0x801144F4;
constexpr uint8_t kGunnerClass = 1;
constexpr uint32_t kGunnerMain = 0x80105E20;
constexpr uint32_t kGunnerModes = 0x80115A80;
constexpr uint32_t kGunnerInit = 0x80105FC4, kGunnerAct = 0x801061B4, kGunnerRelease = 0x80106418;
constexpr uint32_t kGunnerSubStates = 0x80115A8C;
constexpr uint32_t kGunnerSubStateRoutines[11] = {
    0x80106438, 0x80106568, 0x80106694, 0x80106850, 0x80106B74, 0x80106E00,
    0x80107108, 0x80107208, 0x80107440, 0x8010770C, 0x801079B0};
constexpr uint32_t kGunnerWeights = 0x80115AE8;
// Where the gunner stands (stage 0's gunner's place beside the wall) and
// where it shows on entry.
constexpr int16_t kGunnerX = 3334, kGunnerZ = -5857;

// Lists of the disc's own, past the stage's tables.
constexpr uint32_t kRoomLists = 0x80116800;
constexpr uint32_t kRoomPlacement = 0x80116880;
constexpr uint32_t kGunnerRoutines = 0x801168C0;
constexpr uint32_t kRoomRoutines = 0x801168D0;  // room set 0: by room

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  image.put32(kMinimaps, 0);
  put_placements(image, kRoomPlacement, {{kPool960, kGunnerClass, 0, kGunnerX, 0, kGunnerZ}});
  put_room_starts(image, kRoomStart, 1, put_room_lists(image, kRoomLists), {kRoomPlacement});
  image.put32(kRoomRoutineTables, kRoomRoutines);
  image.put32(kRoomRoutines, kExitWatch);
  image.put8(kRoomEventIds, 0);
  image.put32(kClassTable960 + 4 * kGunnerClass, kGunnerRoutines);
  image.put32(kGunnerRoutines, kGunnerMain);
  image.put_words(kGunnerModes, {kGunnerInit, kGunnerAct, kGunnerRelease});
  for (uint32_t i = 0; i < 11; ++i) image.put32(kGunnerSubStates + 4 * i, kGunnerSubStateRoutines[i]);
  image.put_bytes(kGunnerWeights, {1, 1, 1});

  tour_room_file room({kNearColour, kMiddleColour, kFarColour, kWallColour});
  room.add_room(0);
  room.add_box_actor(kPool960, kGunnerClass, 0, 0, kGunnerColour);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) { add_stage_entries(exe, kEntries); }

stage_tour tour() {
  return {kStage, 0, "q5_st14", stage_entry::continued,
          {kNearColour, kMiddleColour, kFarColour, kWallColour},
          {},
          {{{30, 90}, kGunnerColour}, {{30, 134}, kGunnerColour}}};
}

}  // namespace

extern const stage_builder kStage14Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
