// Stage 0x19 of the synthetic disc, the old city factory: the overlay file
// whose tables the compiled q5_st19 reads (its class tables, the room
// start's lists and records, the room event tables, the room-routine
// lists, the NPC set's tables) and the room file of its rooms: room 0, the
// tour room, where a townsperson of the field stages' NPC set stands beside
// the wall, and rooms 1 to 3 (the hub's travel leads to rooms 2 and 3):
// the tour room again, rooms 1 and 2 empty, room 3 with the townsperson.
#include "tests/support/synthetic_disc/synthetic_stage19.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = kStage19;
constexpr room_colours kColours = kStage19Colours;
constexpr uint16_t kNpcColour = kStage19NpcColour;
constexpr uint32_t kTables = 0x80116514;  // the 960-byte class table, the first table
constexpr uint32_t kImageEnd = 0x8011F800;

// The module's entries (stage start, the class tables; room start; room
// hook) and the stage's rooms.
constexpr uint32_t kRooms = 4;
constexpr stage_entries kEntries = {kStage, 0x8010055C, 0x801005CC, 0x801007CC, kRooms};
// The room start's tables, by room: background list, placement list, door
// list, environment record (40 bytes), light record index and the light
// records (8 bytes).
constexpr room_tables kRoomStart = {.placements = 0x80116970, .exits = 0x80116A88, .env_records = 0x80116A98, .light_indexes = 0x80116B90, .lights = 0x80116B38, .backgrounds = 0x80116820};
// The room event tables: the flag-pair numbers (a 0 ends the list), and by
// room event the room-routine list; every room's routine returns at once.
constexpr uint32_t kFlagPairNumbers = 0x801171D0;
constexpr uint32_t kRoomRoutineLists = 0x80116C20;
constexpr uint32_t kEmptyRoutine = 0x8010094C;

// The townsperson: an NPC of class 3 (a kind without particulars) in the
// 960-byte works, standing (behaviour 0): its routine list names the set's
// top routine; the set's state table, behaviour table (the four wandering
// behaviours), the stand behaviour's sub-states and its stand times.
constexpr uint32_t kClassTable960 = 0x80116514;
constexpr uint8_t kNpcClass = 3;
constexpr uint32_t kNpcTop = 0x80100E74;
constexpr uint32_t kNpcStates = 0x80117794;
constexpr uint32_t kNpcInit = 0x80100EB0, kNpcMain = 0x80101070, kNpcRelease = 0x8010122C;
constexpr uint32_t kNpcBehaviours = 0x801177A0;
constexpr uint32_t kNpcStand = 0x8010124C, kNpcPace = 0x801013F0, kNpcLoop = 0x80101ADC,
                   kNpcBox = 0x80102118;
constexpr uint32_t kNpcStandSubStates = 0x801177C4;
constexpr uint32_t kNpcStandInit = 0x80101288, kNpcStandWait = 0x801012F8,
                   kNpcStandGesture = 0x8010136C, kNpcStandGestureEnd = 0x801013D4;
constexpr uint32_t kNpcStandTimes = 0x801177D4;  // 4 rows of 16
constexpr uint8_t kNpcStandFrames = 60;
// Where it stands: beside the wall on the side the walks never go.
constexpr int16_t kNpcX = 2310, kNpcZ = -5857;

// Lists of the disc's own, past the stage's tables.
constexpr uint32_t kRoomLists = 0x8011B000;  // an empty door list among them
constexpr uint32_t kRoomPlacement = 0x8011B080;
constexpr uint32_t kNpcRoutines = 0x8011B0D0;
constexpr uint32_t kRoomRoutines = 0x8011B0E0;  // room event 0: by room (16 bytes)

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_placements(image, kRoomPlacement, {{kPool960, kNpcClass, 0, kNpcX, 0, kNpcZ}});
  const room_lists lists = put_room_lists(image, kRoomLists);
  put_room_starts(image, kRoomStart, kRooms, lists,
                  {kRoomPlacement, lists.placement, lists.placement, kRoomPlacement});
  image.put8(kFlagPairNumbers, 0);
  image.put32(kRoomRoutineLists, kRoomRoutines);
  for (uint32_t r = 0; r < kRooms; ++r) image.put32(kRoomRoutines + 4 * r, kEmptyRoutine);
  image.put32(kClassTable960 + 4 * kNpcClass, kNpcRoutines);
  image.put32(kNpcRoutines, kNpcTop);
  image.put_words(kNpcStates, {kNpcInit, kNpcMain, kNpcRelease});
  image.put_words(kNpcBehaviours, {kNpcStand, kNpcPace, kNpcLoop, kNpcBox});
  image.put_words(kNpcStandSubStates,
                  {kNpcStandInit, kNpcStandWait, kNpcStandGesture, kNpcStandGestureEnd});
  image.put_bytes(kNpcStandTimes, std::vector<uint8_t>(4 * 16, kNpcStandFrames));

  tour_room_file room(kColours);
  for (uint32_t r = 0; r < kRooms; ++r) room.add_room(r);
  room.add_box_actor(kPool960, kNpcClass, 0, 0, kNpcColour);
  room.add_hub_actors();
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) { add_stage_entries(exe, kEntries); }

stage_tour tour() {
  return {kStage, 0, "q5_st19", stage_entry::continued,
          kColours,
          {},
          {{{290, 90}, kNpcColour}, {{290, 134}, kNpcColour}}};
}

}  // namespace

extern const stage_builder kStage19Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
