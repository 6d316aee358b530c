// Stage 0x10 of the synthetic disc: the overlay file whose tables the
// compiled q5_st10 reads (its class tables, the room start's tables and
// flag pairs, the room hook's routine table) and the room file of its tour
// room, room 0 (the one room where the player may draw a weapon).
#include "tests/support/synthetic_stage10.h"

#include "tests/support/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

// The tour room's colours.
constexpr room_colours kColours = {kStage10NearColour, kStage10MiddleColour, kStage10FarColour,
                                   kStage10WallColour};
constexpr uint32_t kStage = kStage10;
constexpr uint32_t kTables = 0x8010F048;  // the class tables begin the stage's tables
constexpr uint32_t kImageEnd = 0x80114C00;

// The module's entries: stage start (the class tables), room start, room
// hook.
constexpr uint32_t kTableSet = 0x801002EC, kRoomInit = 0x80100354, kRoomHook = 0x801006FC;
// The room start's tables, by room: background list, placement list, exit
// list, environment record, light record index and the light records; the
// room-event start's flag pairs (a 0 ends the list: none). With neither
// story flag set room 0 keeps its map.
constexpr uint32_t kBackgrounds = 0x8010F394, kPlacements = 0x8010F58C, kExits = 0x8010F754;
constexpr uint32_t kEnvRecords = 0x8010F76C, kLightIndexes = 0x8010F8F4, kLights = 0x8010F85C;
constexpr uint32_t kFlagPairs = 0x80110094;
// The room's routine while flag 511 is clear: the empty routine.
constexpr uint32_t kRoomRoutines = 0x8010FA44, kEmptyRoutine = 0x80100838;

// The tour room's lists, past the stage's tables.
constexpr uint32_t kOwnRoom = 0x80114B00;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, {kPlacements, kExits, kEnvRecords, kLightIndexes, kLights, kBackgrounds},
                       0, kOwnRoom);
  image.put8(kFlagPairs, 0);
  image.put32(kRoomRoutines, kEmptyRoutine);

  tour_room_file room(kColours);
  room.add_room(0);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) { add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook}); }

stage_tour tour() {
  return {kStage, 0, "q5_st10", stage_entry::continued,
          kColours,
          {}, {}};
}

}  // namespace

extern const stage_builder kStage10Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
