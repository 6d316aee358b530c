// Stage 0x13 of the synthetic disc: the overlay file whose tables the
// compiled q5_st13 reads (its class tables, the room start's tables and
// room-event list, the room hook's routine table) and the room file of its
// tour room, room 0.
#include "tests/support/synthetic_stage13.h"

#include "tests/support/synthetic_stage12.h"
#include "tests/support/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = kStage13;
constexpr uint32_t kTables = 0x80115C64;  // the minimap words, the first table
constexpr uint32_t kImageEnd = 0x80118700;

// The module's entries: stage start (the class tables), room start, room
// hook.
constexpr uint32_t kTableSet = 0x801002E8, kRoomInit = 0x80100350, kRoomHook = 0x8010051C;
// The room start's tables, by room: minimap value, placement list, exit
// list, environment record, light record index and the light records; the
// room-event numbers (a 0 ends the list: none).
constexpr uint32_t kMinimaps = 0x80115C64, kPlacements = 0x80116AF0, kExits = 0x80116F78;
constexpr uint32_t kEnvRecords = 0x80116FB0, kLightIndexes = 0x80117220, kLights = 0x801171E0;
constexpr uint32_t kRoomEvents = 0x80117490;
// The rooms' own routine while flag 511 is clear: the one that does
// nothing. Room 2 is where stage 0x12's scene leaves the player: the tour
// room around that place.
constexpr uint32_t kRoomRoutines = 0x80117354, kStageNop = 0x80100800;

// The tour room's lists, past the stage's tables.
constexpr uint32_t kOwnRoom = 0x80118600;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  for (uint32_t r : {0u, uint32_t(kStage12NextRoom)}) {
    put_tour_room_tables(image, {kPlacements, kExits, kEnvRecords, kLightIndexes, kLights, 0, kMinimaps},
                         r, kOwnRoom);
    image.put32(kRoomRoutines + 4 * r, kStageNop);
  }
  image.put8(kRoomEvents, 0);

  tour_room_file room({kStage13NearColour, kStage13MiddleColour, kStage13FarColour, kStage13WallColour});
  room.add_room(0);
  room.add_room(kStage12NextRoom, kStage12NextX, kStage12NextZ);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) { add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook, kStage12NextRoom + 1}); }

stage_tour tour() {
  return {kStage, 0, "q5_st13", stage_entry::continued,
          {kStage13NearColour, kStage13MiddleColour, kStage13FarColour, kStage13WallColour},
          {}, {}};
}

}  // namespace

extern const stage_builder kStage13Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
