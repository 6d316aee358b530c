// Stage 0A of the synthetic disc, a field area: the overlay file whose
// tables the compiled q5_st0a reads (its class tables, the room start's
// lists and records, the room routine table, the map-part list) and the
// room file of its one room, the tour room, where a field grunt of the
// stage library waits beside the wall.
#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint8_t kStage = 0x0A;
constexpr uint32_t kTables = 0x801146A8;  // the code range ends where the tables begin
constexpr uint32_t kImageEnd = 0x80116C00;
constexpr uint32_t kOwn = 0x80116800;  // the disc's own lists, past the stage's tables

constexpr room_colours kColours = {0x1EE3, 0x1663, 0x0DE2, 0x5294};
constexpr uint16_t kGruntColour = 0x7E00;

// The module's entries: stage start (the class tables), room start, the
// room hook (the room routine by progress and room).
constexpr uint32_t kTableSet = 0x80100314, kRoomInit = 0x8010037C, kRoomHook = 0x80100530;
constexpr room_tables kRoomStart = {.placements = 0x801149C8, .exits = 0x80114A14, .env_records = 0x80114A18, .light_indexes = 0x80114AD8, .lights = 0x80114A40, .backgrounds = 0x8011499C};
// The room hook's table; room 0's routine is one of the stage's empty
// ones. The room event start's map-part list: none (a 0 byte ends it).
constexpr uint32_t kRoomRoutineLists = 0x80114B08;
constexpr uint32_t kEmptyRoomRoutine = 0x80100584;
constexpr uint32_t kMapParts = 0x80114EE8;

// The field grunt: its class routine, state table (set-up, main) and
// behaviour table (wait, jump, leap back, fall, flee). Placed as subtype 0
// it waits until it is struck.
constexpr uint32_t kClassTable960 = 0x801146A8;
constexpr uint8_t kGruntClass = 1;
constexpr uint32_t kGruntTop = 0x80101DA8;
const routine_table kGruntStates = {0x801158F4, {0x80101DF4, 0x80101F80}};
const routine_table kGruntBehaviours = {
    0x80115900, {0x80102224, 0x80102290, 0x80102460, 0x80102658, 0x801029CC}};

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, kRoomStart, 0, kOwn, {actor960(kGruntClass)});
  uint32_t own = kOwn + kOwnRoomBytes;
  own = put_room_routine(image, kRoomRoutineLists, own, kEmptyRoomRoutine);
  image.put8(kMapParts, 0);
  put_family960(image, kClassTable960, kGruntClass, own, kGruntTop,
                {kGruntStates, kGruntBehaviours});
  return actor_stage_files(kStage, image, kColours, kGruntClass, kGruntColour);
}

void tables(memory_image& exe) { add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook}); }

stage_tour tour() { return actor_stage_tour(kStage, "q5_st0a", kColours, kGruntColour); }

}  // namespace

extern const stage_builder kStage0ABuilder = {kStage, files, tables, tour};

}  // namespace synthetic::build
