// Stage 0x11 of the synthetic disc: the overlay file whose tables the
// compiled q5_st11 reads (its class tables, the room start's lists and
// records, the room hook's routine tables) and the room file of its one
// room, the tour room, where a grunt of the field foes waits beside the
// wall.
#include "tests/support/synthetic_disc/synthetic_stage11.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

// The tour room's colours.
constexpr room_colours kColours = {kStage11NearColour, kStage11MiddleColour, kStage11FarColour,
                                   kStage11WallColour};
constexpr uint32_t kStage = kStage11;
constexpr uint32_t kTables = 0x8010945C;  // the code range ends where the tables begin
constexpr uint32_t kImageEnd = 0x8010E400;

// The module's entries: stage start (the class tables), room start, room
// hook.
constexpr uint32_t kTableSet = 0x801000B4, kRoomInit = 0x8010011C, kRoomHook = 0x801002D0;
// The six class tables (960, 1444, 268, 72, event works, 80 bytes) lie
// from kTables on, the 960-byte works' first.
constexpr uint32_t kClassTable960 = kTables;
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

// The grunt (the stage's copy of the field foes' grunt), class 1 of the
// 960-byte works: its class routine (the state dispatcher that clears the
// hit word), state table (set-up, frame, release) and behaviour table
// (wait, leap forward, leap back, death, walk away). Placed as subtype 0
// it waits on its place until it is hit or alerted.
constexpr uint8_t kGruntClass = 1;
constexpr uint32_t kGruntTop = 0x801005F4;
const routine_table kGruntStates = {0x80109C1C, {0x80100640, 0x801007CC, 0x80100A50}};
const routine_table kGruntBehaviours = {
    0x80109C28, {0x80100A70, 0x80100ADC, 0x80100CAC, 0x80100EA4, 0x80101218}};
constexpr uint16_t kGruntColour = 0x02DF;

// Lists of the disc's own, past the stage's tables: the tour room's, the
// routines by room of room-event 0 and the grunt's routine list.
constexpr uint32_t kOwnRoom = 0x8010E300;
constexpr uint32_t kEventRoutines = kOwnRoom + 0xE0;
constexpr uint32_t kGruntRoutines = kOwnRoom + 0xF0;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, {kPlacements, kExits, kEnvRecords, kLightIndexes, kLights, kBackgrounds},
                       0, kOwnRoom, {actor960(kGruntClass)});
  image.put32(kRoomRoutines, kCastSetup);
  image.put32(kEventRoutineTables, kEventRoutines);
  image.put32(kEventRoutines, kPartTrigger);
  image.put_words(kTriggerGroup, {0, 0});
  image.put8(kFlagPairs, 0);
  put_family960(image, kClassTable960, kGruntClass, kGruntRoutines, kGruntTop,
                {kGruntStates, kGruntBehaviours});
  return actor_stage_files(kStage, image, kColours, kGruntClass, kGruntColour);
}

void tables(memory_image& exe) { add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook}); }

stage_tour tour() { return actor_stage_tour(kStage, "q5_st11", kColours, kGruntColour); }

}  // namespace

extern const stage_builder kStage11Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
