// Stage 0B of the synthetic disc, a lake area: the overlay file whose
// tables the compiled q5_st0b reads (its class tables, the room start's
// lists and records, the room handler table) and the room file of its one
// room, the tour room, where a talking character of the stage library
// stands beside the wall.
#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint8_t kStage = 0x0B;
constexpr uint32_t kTables = 0x801190DC;  // the code range ends where the tables begin
constexpr uint32_t kImageEnd = 0x80120800;
constexpr uint32_t kOwn = 0x80120400;  // the disc's own lists, past the stage's tables

constexpr room_colours kColours = {0x3DC5, 0x3144, 0x24C3, 0x5AD6};
constexpr uint16_t kNpcColour = 0x001F;

// The module's entries: stage start (the class tables), room start, the
// room hook (the room handler by progress and room).
constexpr uint32_t kTableSet = 0x8010037C, kRoomInit = 0x801003E4, kRoomHook = 0x80100598;
constexpr room_tables kRoomStart = {.placements = 0x80119554, .exits = 0x801195EC, .env_records = 0x8011960C, .light_indexes = 0x80119774, .lights = 0x8011974C, .backgrounds = 0x80119354};
// The room handler table; room 0's handler waits for flag 27 (or 31 once
// flag 28 is set) to start a scene, and the save holds none of them.
constexpr uint32_t kRoomHandlerLists = 0x80119814;
constexpr uint32_t kSceneWait = 0x801005EC;

// The stage's copy of the talking character, kind 1, standing on its place.
constexpr uint32_t kClassTable960 = 0x801190DC;
constexpr uint8_t kNpcKind = 1;
// Its routine list lies in the disc's own stretch past the room's lists.
constexpr uint32_t kNpcRoutines = kOwn + kOwnRoomBytes + 4;
const standing_npc kNpc = {.class_table = kClassTable960,
                           .cls = kNpcKind,
                           .routines = kNpcRoutines,
                           .state_dispatch = 0x801072A0,
                           .states = 0x8011B170,
                           .init = 0x801072DC,
                           .main = 0x8010749C,
                           .behaviours = 0x8011B17C,
                           .idle_dispatch = 0x80107678,
                           .idle_substates = 0x8011B1A0,
                           .idle_steps = {0x801076B4, 0x80107724, 0x80107798, 0x80107800},
                           .idle_timers = 0x8011B1B0,
                           .shadow_rows = 0x8011AC14,
                           .idle_rows = 1};

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, kRoomStart, 0, kOwn, {actor960(kNpcKind)});
  put_room_routine(image, kRoomHandlerLists, kOwn + kOwnRoomBytes, kSceneWait);
  put_standing_npc(image, kNpc);
  return actor_stage_files(kStage, image, kColours, kNpcKind, kNpcColour);
}

void tables(memory_image& exe) { add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook}); }

stage_tour tour() { return actor_stage_tour(kStage, "q5_st0b", kColours, kNpcColour); }

}  // namespace

extern const stage_builder kStage0BBuilder = {kStage, files, tables, tour};

}  // namespace synthetic::build
