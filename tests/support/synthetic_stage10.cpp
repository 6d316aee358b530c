// Stage 0x10 of the synthetic disc: the overlay file whose tables the
// compiled q5_st10 reads (its class tables, the room start's tables and
// flag pairs, the room hook's routine table) and the room file of its tour
// room, room 0 (the one room where the player may draw a weapon), where a
// grunt of the field foes waits beside the wall.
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

// The grunt (the stage's copy of the field foes' grunt), class 1 of the
// 960-byte works: its class routine (the state dispatcher that clears the
// hit word), state table (set-up, frame) and behaviour table (wait, leap,
// hop back, knock-back, approach). Placed as subtype 0 it waits on its
// place until it is hit or alerted.
constexpr uint32_t kClassTable960 = kTables;
constexpr uint8_t kGruntClass = 1;
constexpr uint32_t kGruntTop = 0x80101338;
const routine_table kGruntStates = {0x80113E84, {0x80101384, 0x80101510}};
const routine_table kGruntBehaviours = {
    0x80113E90, {0x801017B4, 0x80101820, 0x801019F0, 0x80101BE8, 0x80101F5C}};
constexpr uint16_t kGruntColour = 0x5FE0;

// The tour room's lists, past the stage's tables, and the grunt's routine
// list.
constexpr uint32_t kOwnRoom = 0x80114B00;
constexpr uint32_t kGruntRoutines = kOwnRoom + 0xF0;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, {kPlacements, kExits, kEnvRecords, kLightIndexes, kLights, kBackgrounds},
                       0, kOwnRoom, {actor960(kGruntClass)});
  image.put8(kFlagPairs, 0);
  image.put32(kRoomRoutines, kEmptyRoutine);
  put_family960(image, kClassTable960, kGruntClass, kGruntRoutines, kGruntTop,
                {kGruntStates, kGruntBehaviours});
  return actor_stage_files(kStage, image, kColours, kGruntClass, kGruntColour);
}

void tables(memory_image& exe) { add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook}); }

stage_tour tour() { return actor_stage_tour(kStage, "q5_st10", kColours, kGruntColour); }

}  // namespace

extern const stage_builder kStage10Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
