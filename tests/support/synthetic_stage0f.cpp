// Stage 0x0F of the synthetic disc: the overlay file whose tables the
// compiled q5_st0f reads (its class tables, the room start's tables and
// room-event ids, the room hook's routine table) and the room file of its
// tour room, room 0.
#include "tests/support/synthetic_stage0f.h"

#include "tests/support/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = kStage0F;
constexpr uint32_t kTables = 0x80104840;  // the class tables begin the stage's tables
constexpr uint32_t kImageEnd = 0x80106300;

// The module's entries: stage start (the class tables), room start, room
// hook.
constexpr uint32_t kTableSet = 0x8010005C, kRoomInit = 0x801000CC, kRoomHook = 0x8010025C;
// The room start's tables, by room: placement list, exit list,
// environment record, light record index and the light records; the room
// events' ids (a 0 ends the list: none).
constexpr uint32_t kPlacements = 0x80104B24, kExits = 0x80104C54, kEnvRecords = 0x80104C64;
constexpr uint32_t kLightIndexes = 0x80104D14, kLights = 0x80104D04;
constexpr uint32_t kRoomEventIds = 0x801058F8;
// The room's routine while flag 511 is clear: one that does nothing, so
// the room stays in its own routine.
constexpr uint32_t kRoomRoutines = 0x80104E24, kRoutineNone = 0x80100354;

// The tour room's lists, past the stage's tables.
constexpr uint32_t kOwnRoom = 0x80106200;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, {kPlacements, kExits, kEnvRecords, kLightIndexes, kLights}, 0, kOwnRoom);
  image.put8(kRoomEventIds, 0);
  image.put32(kRoomRoutines, kRoutineNone);

  tour_room_file room({kStage0FNearColour, kStage0FMiddleColour, kStage0FFarColour, kStage0FWallColour});
  room.add_room(0);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) { add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook}); }

stage_tour tour() {
  return {kStage, 0, "q5_st0f", stage_entry::continued,
          {kStage0FNearColour, kStage0FMiddleColour, kStage0FFarColour, kStage0FWallColour},
          {}, {}};
}

}  // namespace

extern const stage_builder kStage0FBuilder = {kStage, files, tables, tour};

}  // namespace synthetic::build
