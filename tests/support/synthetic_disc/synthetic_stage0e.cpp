// Stage 0x0E of the synthetic disc: the overlay file whose tables the
// compiled q5_st0e reads (its class tables, the room start's tables, the
// room hook's routine table) and the room file of its tour room, room 0.
#include "tests/support/synthetic_disc/synthetic_stage0e.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

// The tour room's colours.
constexpr room_colours kColours = {kStage0ENearColour, kStage0EMiddleColour, kStage0EFarColour,
                                   kStage0EWallColour};
constexpr uint32_t kStage = kStage0E;
constexpr uint32_t kTables = 0x8010F294;  // the minimap words, the first table
constexpr uint32_t kImageEnd = 0x80111100;

// The module's entries: stage start (the class tables), room start, room
// hook (by the room event byte).
constexpr uint32_t kTableSet = 0x8010010C, kRoomInit = 0x80100174, kRoomHook = 0x8010031C;
// The room start's tables, by room: minimap value, placement list, exit
// list, environment record, light record index and the light records.
constexpr uint32_t kMinimaps = 0x8010F294, kPlacements = 0x8010FC8C, kExits = 0x8010FE18;
constexpr uint32_t kEnvRecords = 0x8010FE24, kLightIndexes = 0x8010FED4, kLights = 0x8010FE9C;
// The room hook's table by room event byte of routine lists by room: room
// event 0's routine of room 0 watches the exits alone (no exit is taken,
// so it does nothing).
constexpr uint32_t kPhaseTable = 0x8010FF04, kExitWatch = 0x80100474;

// The 960-byte works' class table names by class a routine list by
// routine byte. The treasure box (the ruin boxes of the stage library):
// class 1, whose routine 0 sets the box up and waits, closed, for the
// player to examine it (it holds a stage message: the placement's
// parameter bytes are 0).
constexpr uint32_t kClassTable960 = 0x8010F508;
constexpr uint8_t kBoxClass = 1;
constexpr uint32_t kChestMain = 0x8010148C;

// The tour room's lists, past the stage's tables, room event 0's routines
// by room and the box's routine list.
constexpr uint32_t kOwnRoom = 0x80111000;
constexpr uint32_t kPhase0Routines = kOwnRoom + 0xE0, kBoxRoutines = kOwnRoom + 0xF0;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, {kPlacements, kExits, kEnvRecords, kLightIndexes, kLights, 0, kMinimaps},
                       0, kOwnRoom, {{kPool960, kBoxClass, 0, kTourActorX, kTourY, kTourActorZ}});
  put_class_row(image, kClassTable960, kBoxClass, kBoxRoutines, kChestMain);
  image.put32(kPhaseTable, kPhase0Routines);
  image.put32(kPhase0Routines, kExitWatch);

  tour_room_file room(kColours);
  room.add_room(0);
  room.add_box_actor(kPool960, kBoxClass, 0, 0, kStage0EBoxColour);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) { add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook}); }

stage_tour tour() {
  return {kStage, 0, "q5_st0e", stage_entry::continued,
          kColours,
          {},
          {{kTourActor[0], kStage0EBoxColour}, {kTourActor[1], kStage0EBoxColour}}};
}

}  // namespace

extern const stage_builder kStage0EBuilder = {kStage, files, tables, tour};

}  // namespace synthetic::build
