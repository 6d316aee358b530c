// Stage 0x11 of the synthetic disc: the overlay file whose tables the
// compiled q5_st11 reads (its class tables, the room start's lists and
// records, the room hook's routine tables) and the room file of its one
// room, the tour room.
#include "tests/support/synthetic_stage11.h"

#include "tests/support/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = kStage11;
constexpr uint32_t kTables = 0x8010945C;  // the code range ends where the tables begin
constexpr uint32_t kImageEnd = 0x8010E400;

// The module's entries: stage start (the class tables), room start, room
// hook.
constexpr uint32_t kTableSet = 0x801000B4, kRoomInit = 0x8010011C, kRoomHook = 0x801002D0;
// The six class tables (960, 1444, 268, 72, event works, 80 bytes) lie
// from kTables on; the 960-byte works' names by class a routine list by
// routine byte.
constexpr uint32_t kClassTable960 = kTables;
// The ground roamer (the roamers' subtype 0): a 960-byte work of class 1
// whose routine 0 calls its kind's routine by subtype. It walks about in
// legs of random length from the actor's place (the game's random numbers
// start alike in every run) and turns away once the player comes near;
// on entry it shows at kRoamerPoints.
constexpr screen_point kRoamerPoints[] = {{50, 60}, {50, 120}};
constexpr uint8_t kRoamerClass = 1, kGroundSubtype = 0;
constexpr uint32_t kByKind = 0x80104004, kRoamerKinds = 0x8010A3F4, kRoamerMain = 0x801041A4;
// The room start's tables, by room: background list, placement list, exit
// list, environment record (40 bytes), light record index and the light
// records (8 bytes).
constexpr uint32_t kBackgrounds = 0x80109768, kPlacements = 0x801097BC, kExits = 0x80109820;
constexpr uint32_t kEnvRecords = 0x80109824, kLightIndexes = 0x801098E4, kLights = 0x8010984C;
// The room hook's tables: the room's routine while flag 511 is clear, and
// by room-event value a table of routines by room once it is set.
constexpr uint32_t kRoomRoutines = 0x80109944, kEventRoutineTables = 0x80109904;
// The room's routine: the stage's cast set-up (with flags 539 and 572 as
// the save leaves them it places no actor and sets flag 511); then the
// first map-part trigger, whose spawn group holds no record.
constexpr uint32_t kCastSetup = 0x80100578, kPartTrigger = 0x80100370;
constexpr uint32_t kTriggerGroup = 0x80109B8C;
// The room-event start's flag pairs: none (a 0 byte ends the list).
constexpr uint32_t kFlagPairs = 0x80109BB4;

// Lists of the disc's own, past the stage's tables: the tour room's, and
// the routines by room of room-event 0.
constexpr uint32_t kOwnRoom = 0x8010E300;
constexpr uint32_t kEventRoutines = kOwnRoom + 0xE0;
constexpr uint32_t kRoamerRoutines = kOwnRoom + 0xF0;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, {kPlacements, kExits, kEnvRecords, kLightIndexes, kLights, kBackgrounds},
                       0, kOwnRoom,
                       {{kPool960, kRoamerClass, kGroundSubtype, kTourActorX, kTourY, kTourActorZ}});
  image.put32(kClassTable960 + 4 * kRoamerClass, kRoamerRoutines);
  image.put32(kRoamerRoutines, kByKind);
  image.put32(kRoamerKinds + 4 * kGroundSubtype, kRoamerMain);
  image.put32(kRoomRoutines, kCastSetup);
  image.put32(kEventRoutineTables, kEventRoutines);
  image.put32(kEventRoutines, kPartTrigger);
  image.put_words(kTriggerGroup, {0, 0});
  image.put8(kFlagPairs, 0);

  tour_room_file room({kStage11NearColour, kStage11MiddleColour, kStage11FarColour,
                       kStage11WallColour});
  room.add_room(0);
  room.add_box_actor(kPool960, kRoamerClass, kGroundSubtype, 0, kStage11RoamerColour);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) { add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook}); }

stage_tour tour() {
  return {kStage11, 0, "q5_st11", stage_entry::continued,
          {kStage11NearColour, kStage11MiddleColour, kStage11FarColour, kStage11WallColour},
          {},
          {{kRoamerPoints[0], kStage11RoamerColour}, {kRoamerPoints[1], kStage11RoamerColour}}};
}

}  // namespace

extern const stage_builder kStage11Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
