// Stage 0D of the synthetic disc, the harbour: the overlay file whose
// tables the compiled q5_st0d reads (its class tables, the room start's
// lists and records, the room routine table, the room-flag list, scene
// A's state table, spawn records, camera shots and scripts) and the room
// file of its rooms 0, the tour room, where one of the harbour's townsfolk
// stands beside the wall, and 2, scene A's set. The player walks the room
// (movement type 0); the boat is not in it. The executable names scene
// A's event and the file it reads.
#include "tests/support/synthetic_disc/synthetic_stage0d.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint8_t kStage = kStage0D;
constexpr uint32_t kTables = 0x8010BB4C;  // the module's end: the stage's tables lie above it
constexpr uint32_t kImageEnd = 0x8010EC00;
constexpr uint32_t kOwn = 0x8010E800;  // the disc's own lists, past the stage's tables

constexpr room_colours kColours = kStage0DColours;

// The module's entries: stage start (the class tables), room start, the
// room hook (the room routine by variant and room).
constexpr uint32_t kTableSet = 0x80100184, kRoomInit = 0x801001EC, kRoomHook = 0x801003A4;
constexpr room_tables kRoomStart = {.placements = 0x8010C0D4, .exits = 0x8010C1DC, .env_records = 0x8010C1F4, .light_indexes = 0x8010C2F4, .lights = 0x8010C2E4, .backgrounds = 0x8010BFA4};
// The room routine table by variant, a list by room: room 0 plays its
// first visit's scene (event 32, while flag 17 is clear), room 2 spawns its
// spawn list (no record in it) once a visit. Variants 0 and 1 share the
// list (scene A counts the room event on). The room event start's flag
// list is empty (a 0 byte ends it).
constexpr uint32_t kRoomRoutineLists = 0x8010C3FC, kVariants = 2;
constexpr uint32_t kFirstVisit = 0x801006EC, kRoomSpawn = 0x80100890;
constexpr uint32_t kRoomSpawnList = 0x8010C7A0;
constexpr uint32_t kRoomFlags = 0x8010C7D8;
constexpr uint32_t kSceneRoom = 2;

// The townsfolk set, kind 1, standing on its place.
constexpr uint32_t kClassTable960 = 0x8010BC98;
constexpr uint8_t kNpcKind = 1;
// The room routines by room (variant 0) and the townsfolk's routine list
// lie in the disc's own stretch past the room's lists; room 2's lists
// after them.
constexpr uint32_t kRoomRoutines = kOwn + kOwnRoomBytes, kNpcRoutines = kRoomRoutines + 0x10;
constexpr uint32_t kSceneRoomLists = kOwn + 2 * kOwnRoomBytes;
const standing_npc kNpc = {.class_table = kClassTable960,
                           .cls = kNpcKind,
                           .routines = kNpcRoutines,
                           .state_dispatch = 0x801053CC,
                           .states = 0x8010E1E4,
                           .init = 0x80105408,
                           .main = 0x801055C8,
                           .behaviours = 0x8010E1F0,
                           .idle_dispatch = 0x801057A4,
                           .idle_substates = 0x8010E214,
                           .idle_steps = {0x801057E0, 0x80105850, 0x801058C4, 0x8010592C},
                           .idle_timers = 0x8010E224,
                           .shadow_rows = 0x8010DC88,
                           .idle_rows = 1};

// Scene A: its event routine (the state dispatcher of table kSceneStates:
// start, play, close); its spawn records (cast slots 0 and 1 at the start,
// 2 for the fade-in's cue, 3 and 4 for the cast's entry), all townsfolk;
// the camera shots and scripts of its start and play states; the play
// script's cut routines (the cast's warp to room 2, its entry, the release
// of slot 4, the leaving), and the routine that does nothing, which the
// start script names. The file it reads (packed id: group 2, index 0,
// clip 18).
constexpr uint32_t kSceneEventRoutine = 0x80100DB4, kSceneStates = 0x8010C840;
constexpr uint32_t kSceneStart = 0x80100DF0, kScenePlay = 0x80100F00, kSceneClose = 0x80101034;
constexpr uint32_t kCastRecords[5] = {0x8010C84C, 0x8010C860, 0x8010C888, 0x8010C874, 0x8010C89C};
constexpr int16_t kCastPlaces[5][2] = {
    {-200, -300}, {300, -300}, {0, -500}, {-300, -300}, {400, -300}};
constexpr uint32_t kStartCamera = 0x8010C8B0, kStartScript = 0x8010C8FC;
constexpr uint32_t kPlayCamera = 0x8010C90C, kPlayScript = 0x8010CEEC;
constexpr uint32_t kCutCastWarp = 0x80101118, kCutCastEnter = 0x801011CC,
                   kCutRelease = 0x80101268, kCutLeave = 0x801014F0, kCutNone = 0x80101110;
constexpr uint32_t kSceneFile = 0x20000012;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, kRoomStart, 0, kOwn, {actor960(kNpcKind)});
  put_tour_room_tables(image, kRoomStart, kSceneRoom, kSceneRoomLists);
  for (uint32_t v = 0; v < kVariants; ++v) image.put32(kRoomRoutineLists + 4 * v, kRoomRoutines);
  image.put32(kRoomRoutines, kFirstVisit);
  image.put32(kRoomRoutines + 4 * kSceneRoom, kRoomSpawn);
  image.put_words(kRoomSpawnList, {0, 0});
  image.put8(kRoomFlags, 0);
  put_standing_npc(image, kNpc);

  image.put_words(kSceneStates, {kSceneStart, kScenePlay, kSceneClose});
  for (uint8_t slot = 0; slot < 5; ++slot)
    put_spawn_record(image, kCastRecords[slot],
                     {.slot = slot, .cls = kNpcKind, .x = kCastPlaces[slot][0],
                      .z = kCastPlaces[slot][1]});
  const camera_shot shot = {{50, -300, -300}, {50, -800, 1000}};
  put_camera_shot(image, kStartCamera, shot);
  put_camera_shot(image, kPlayCamera, shot);
  put_script(image, kStartScript, {{0, 0, -1, kCutNone}}, kCutNone);
  // The play state steps the script once before it calls the first
  // record's routine: the script begins with a record of one frame that
  // does nothing, so that the warp sees its frame 0.
  const uint32_t cuts[4] = {kCutCastWarp, kCutCastEnter, kCutRelease, kCutLeave};
  std::vector<script_record> play = {{0, 0, 1, kCutNone}};
  for (uint8_t i = 0; i < 4; ++i)
    play.push_back({uint8_t(i + 1), 0, kStage0DPlayFrames[i], cuts[i]});
  put_script(image, kPlayScript, play, kCutNone);

  tour_room_file room(kColours);
  room.add_room_reaching(0, kStage0DScenePlace[0], kStage0DScenePlace[2]);
  room.add_room(kSceneRoom, kStage0DScenePlace[0], kStage0DScenePlace[2]);
  room.add_box_actor(kPool960, kNpcKind, 0, 0, kStage0DNpcColour);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) {
  add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook, kSceneRoom + 1,
                          kStage0DSceneEvent, kSceneEventRoutine});
  add_scene_clip(exe, kSceneFile);
}

// A save made after the first visit: plain field play with the
// townsperson.
stage_tour tour() {
  return actor_stage_tour(kStage, "q5_st0d", kColours, kStage0DNpcColour, {kStage0DVisitFlag});
}

}  // namespace

extern const stage_builder kStage0DBuilder = {kStage, files, tables, tour};

}  // namespace synthetic::build
