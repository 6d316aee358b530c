// Stage 0x13 of the synthetic disc: the overlay file whose tables the
// compiled q5_st13 reads (its class tables, the room start's tables and
// room-event list, the room hook's routine table) and the room file of its
// tour room, room 0, with a treasure box, of room 2 and of room 11.
#include "tests/support/synthetic_disc/synthetic_stage13.h"

#include "tests/support/synthetic_disc/synthetic_stage12.h"
#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

// The tour room's colours.
constexpr room_colours kColours = {kStage13NearColour, kStage13MiddleColour, kStage13FarColour,
                                   kStage13WallColour};
constexpr uint32_t kStage = kStage13;
constexpr uint32_t kTables = 0x80115C64;  // the minimap words, the first table
constexpr uint32_t kImageEnd = 0x80118900;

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
// nothing. Room 2 is where stage 0x12's scene leaves the player, room 11
// where stage 0x16's first scene does: the tour room around each place.
constexpr uint32_t kRoomRoutines = 0x80117354, kStageNop = 0x80100800;
constexpr uint8_t kSceneARoom = 11;
constexpr int16_t kSceneAX = -64, kSceneAZ = 192;

// The 960-byte works' class table names by class a routine list by
// routine byte. Room 0's treasure box (the ruin boxes of the stage
// library): class 1, whose routine 0 sets the box up and waits, closed,
// for the player to examine it (it holds a stage message: the placement's
// parameter bytes are 0).
constexpr uint32_t kClassTable960 = 0x8011607C;
constexpr uint8_t kBoxClass = 1;
constexpr uint32_t kChestMain = 0x8010BB8C;

// The tour room's lists, past the stage's tables (rooms 2 and 11 without
// the box), and the box's routine list.
constexpr uint32_t kOwnRoom = 0x80118600, kOwnRoom2 = kOwnRoom + kOwnRoomBytes,
                   kOwnRoom11 = kOwnRoom2 + kOwnRoomBytes;
constexpr uint32_t kBoxRoutines = kOwnRoom + 0xE0;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  const room_tables t{kPlacements, kExits, kEnvRecords, kLightIndexes, kLights, 0, kMinimaps};
  put_tour_room_tables(image, t, 0, kOwnRoom, {{kPool960, kBoxClass, 0, kTourActorX, kTourY, kTourActorZ}});
  put_tour_room_tables(image, t, kStage12NextRoom, kOwnRoom2);
  put_tour_room_tables(image, t, kSceneARoom, kOwnRoom11);
  for (uint32_t r : {0u, uint32_t(kStage12NextRoom), uint32_t(kSceneARoom)})
    image.put32(kRoomRoutines + 4 * r, kStageNop);
  put_class_row(image, kClassTable960, kBoxClass, kBoxRoutines, kChestMain);
  image.put8(kRoomEvents, 0);

  tour_room_file room(kColours);
  room.add_room(0);
  room.add_room(kStage12NextRoom, kStage12NextX, kStage12NextZ);
  room.add_room(kSceneARoom, kSceneAX, kSceneAZ);
  room.add_box_actor(kPool960, kBoxClass, 0, 0, kStage13BoxColour);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) {
  add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook, kSceneARoom + 1});
}

stage_tour tour() {
  return {kStage, 0, "q5_st13", stage_entry::continued,
          kColours,
          {},
          {{kTourActor[0], kStage13BoxColour}, {kTourActor[1], kStage13BoxColour}}};
}

}  // namespace

extern const stage_builder kStage13Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
