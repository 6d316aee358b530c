// Stage 0A of the synthetic disc, a field area: the overlay file whose
// tables the compiled q5_st0a reads (its class tables, the room start's
// lists and records, the room routine table, the map-part list) and the
// room file of its one room, the tour room, where a field grunt of the
// stage library waits beside the wall.
#include "tests/support/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = 0x0A;
constexpr uint32_t kTables = 0x801146A8;  // the code range ends where the tables begin
constexpr uint32_t kImageEnd = 0x80116C00;

constexpr uint16_t kNear = 0x1EE3, kMiddle = 0x1663, kFar = 0x0DE2, kWall = 0x5294;
constexpr uint16_t kGruntColour = 0x7E00;

// The module's entries: stage start (the class tables), room start, the
// room hook (the room routine by progress and room).
constexpr uint32_t kTableSet = 0x80100314, kRoomInit = 0x8010037C, kRoomHook = 0x80100530;
// The room start's tables, by room: background list, placement list, exit
// list, light record index, environment record (40 bytes); the light
// records (8 bytes).
constexpr uint32_t kBackgrounds = 0x8011499C, kPlacements = 0x801149C8, kExits = 0x80114A14;
constexpr uint32_t kLightIndexes = 0x80114AD8, kEnvRecords = 0x80114A18, kLights = 0x80114A40;
// The room hook's table (by progress value a list of routines by room);
// room 0's routine is one of the stage's empty ones.
constexpr uint32_t kRoomRoutineLists = 0x80114B08;
constexpr uint32_t kEmptyRoomRoutine = 0x80100584;
// The room event start's map-part list: none (a 0 byte ends it).
constexpr uint32_t kMapParts = 0x80114EE8;

// The 960-byte works' class table, and the field grunt's tables of this
// stage: its state table (set-up, main) and behaviour table (wait, jump,
// leap back, fall, flee). Its variant 0 waits until it is struck.
constexpr uint32_t kClassTable960 = 0x801146A8;
constexpr uint8_t kGruntClass = 1;
constexpr uint32_t kGruntTop = 0x80101DA8;
constexpr uint32_t kGruntStates = 0x801158F4;
constexpr uint32_t kGruntInit = 0x80101DF4, kGruntMain = 0x80101F80;
constexpr uint32_t kGruntBehaviours = 0x80115900;
constexpr uint32_t kGruntBehaviourRoutines[] = {0x80102224, 0x80102290, 0x80102460, 0x80102658,
                                                0x801029CC};
constexpr int16_t kGruntX = 3334, kGruntZ = -5857;

// Lists of the disc's own, past the stage's tables.
constexpr uint32_t kNoBackground = 0x80116800;  // 11 words 0: layers left as they are
constexpr uint32_t kRoomPlacement = 0x80116840;
constexpr uint32_t kRoomExits = 0x80116900;     // the list's end alone
constexpr uint32_t kRoomRoutines = 0x80116920;  // progress 0: by room
constexpr uint32_t kGruntRoutines = 0x80116940;
constexpr uint16_t kExitListEnd = 0xFFFF;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  image.put32(kBackgrounds, kNoBackground);
  image.put32(kPlacements, kRoomPlacement);
  put_placements(image, kRoomPlacement,
                 {{.pool = kPool960, .cls = kGruntClass, .x = kGruntX, .z = kGruntZ}});
  image.put32(kExits, kRoomExits);
  image.put16(kRoomExits, kExitListEnd);
  image.put32(kLightIndexes, 0);
  image.put_bytes(kLights, tour_texture_entry());
  image.put_bytes(kEnvRecords, tour_env_record());
  image.put32(kRoomRoutineLists, kRoomRoutines);
  image.put32(kRoomRoutines, kEmptyRoomRoutine);
  image.put8(kMapParts, 0);
  image.put32(kClassTable960 + 4 * kGruntClass, kGruntRoutines);
  image.put32(kGruntRoutines, kGruntTop);
  image.put_words(kGruntStates, {kGruntInit, kGruntMain});
  for (uint32_t i = 0; i < std::size(kGruntBehaviourRoutines); ++i)
    image.put32(kGruntBehaviours + 4 * i, kGruntBehaviourRoutines[i]);

  tour_room_file room({kNear, kMiddle, kFar, kWall});
  room.add_room(0);
  room.add_box_actor(kPool960, kGruntClass, 0, 0, kGruntColour);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) { add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook}); }

stage_tour tour() {
  return {kStage, 0, "q5_st0a", stage_entry::continued, {kNear, kMiddle, kFar, kWall}, {},
          {{{30, 90}, kGruntColour}, {{30, 134}, kGruntColour}}};
}

}  // namespace

extern const stage_builder kStage0ABuilder = {kStage, files, tables, tour};

}  // namespace synthetic::build
