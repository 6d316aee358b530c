// Stage 0x10 of the synthetic disc: the overlay file whose tables the
// compiled q5_st10 reads (its class tables, the room start's tables and
// flag pairs, the room hook's routine table) and the room file of its tour
// room, room 0 (the one room where the player may draw a weapon), where a
// roamer walks about.
#include "tests/support/synthetic_stage10.h"

#include "tests/support/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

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

// The 960-byte works' class table names by class a routine list by
// routine byte. The ground roamer (the roamers' subtype 0, a field family
// of the stage library): class 1, whose routine 0 calls its kind's
// routine by subtype. It walks about in legs of random length from the
// actor's place (the game's random numbers start alike in every run) and
// turns away once the player comes near; on entry it shows at
// kRoamerPoints.
constexpr uint32_t kClassTable960 = kTables;
constexpr uint8_t kRoamerClass = 1, kGroundSubtype = 0;
constexpr uint32_t kByKind = 0x801053EC, kRoamerKinds = 0x8011467C, kRoamerMain = 0x8010558C;
constexpr screen_point kRoamerPoints[] = {{50, 60}, {50, 120}};

// The tour room's lists, past the stage's tables, and the roamer's
// routine list.
constexpr uint32_t kOwnRoom = 0x80114B00;
constexpr uint32_t kRoamerRoutines = kOwnRoom + 0xE0;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, {kPlacements, kExits, kEnvRecords, kLightIndexes, kLights, kBackgrounds},
                       0, kOwnRoom,
                       {{kPool960, kRoamerClass, kGroundSubtype, kTourActorX, kTourY, kTourActorZ}});
  image.put32(kClassTable960 + 4 * kRoamerClass, kRoamerRoutines);
  image.put32(kRoamerRoutines, kByKind);
  image.put32(kRoamerKinds + 4 * kGroundSubtype, kRoamerMain);
  image.put8(kFlagPairs, 0);
  image.put32(kRoomRoutines, kEmptyRoutine);

  tour_room_file room({kStage10NearColour, kStage10MiddleColour, kStage10FarColour, kStage10WallColour});
  room.add_room(0);
  room.add_box_actor(kPool960, kRoamerClass, kGroundSubtype, 0, kStage10RoamerColour);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) { add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook}); }

stage_tour tour() {
  return {kStage, 0, "q5_st10", stage_entry::continued,
          {kStage10NearColour, kStage10MiddleColour, kStage10FarColour, kStage10WallColour},
          {},
          {{kRoamerPoints[0], kStage10RoamerColour}, {kRoamerPoints[1], kStage10RoamerColour}}};
}

}  // namespace

extern const stage_builder kStage10Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
