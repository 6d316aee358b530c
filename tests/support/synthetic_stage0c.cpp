// Stage 0C of the synthetic disc, a northern forest: the overlay file
// whose tables the compiled q5_st0c reads (its class tables, the room
// start's lists and records, the room routine table, the room-flag list)
// and the room file of its one room, the tour room, where a field grunt of
// the stage library waits beside the wall.
#include "tests/support/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint8_t kStage = 0x0C;
constexpr uint32_t kTables = 0x8010BE68;  // the module's end: the stage's tables lie above it
constexpr uint32_t kImageEnd = 0x80112E00;
constexpr uint32_t kOwn = 0x80112A00;  // the disc's own lists, past the stage's tables

constexpr room_colours kColours = {0x0F04, 0x0AC3, 0x0682, 0x6318};
constexpr uint16_t kGruntColour = 0x7FE0;

// The module's entries: stage start (the class tables), room start, the
// room hook (the room's routine while flag 511 is clear).
constexpr uint32_t kTableSet = 0x80100BB0, kRoomInit = 0x80100C18, kRoomHook = 0x80100E34;
constexpr room_tables kRoomStart = {.placements = 0x8010C468, .exits = 0x8010C4D8, .env_records = 0x8010C4E8, .light_indexes = 0x8010C788, .lights = 0x8010C588, .backgrounds = 0x8010C3A4};
// The routines by room (room 0: one of the stage's empty functions, so no
// scene starts), and the room event start's flag list: none (a 0 byte
// ends it).
constexpr uint32_t kRoomRoutines = 0x8010C888;
constexpr uint32_t kEmptyRoomRoutine = 0x80100FA4;
constexpr uint32_t kRoomFlags = 0x8010CB98;

// The field grunt: its class routine, state table (set-up, main, release)
// and behaviour table (wait, leap, hop back, knocked down, walk). Placed
// as subtype 0 it waits until it is struck.
constexpr uint32_t kClassTable960 = 0x8010C0BC;
constexpr uint8_t kGruntClass = 1;
constexpr uint32_t kGruntTop = 0x80101CB8;
const routine_table kGruntStates = {0x8010CE74, {0x80101D04, 0x80101E90, 0x80102114}};
const routine_table kGruntBehaviours = {
    0x8010CE80, {0x80102134, 0x801021A0, 0x80102370, 0x80102568, 0x801028DC}};

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, kRoomStart, 0, kOwn, {actor960(kGruntClass)});
  const uint32_t own = kOwn + kOwnRoomBytes;
  image.put32(kRoomRoutines, kEmptyRoomRoutine);
  image.put8(kRoomFlags, 0);
  put_family960(image, kClassTable960, kGruntClass, own, kGruntTop,
                {kGruntStates, kGruntBehaviours});
  return actor_stage_files(kStage, image, kColours, kGruntClass, kGruntColour);
}

void tables(memory_image& exe) { add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook}); }

stage_tour tour() { return actor_stage_tour(kStage, "q5_st0c", kColours, kGruntColour); }

}  // namespace

extern const stage_builder kStage0CBuilder = {kStage, files, tables, tour};

}  // namespace synthetic::build
