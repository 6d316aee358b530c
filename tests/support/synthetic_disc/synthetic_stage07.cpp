// Stage 07 of the synthetic disc: the overlay file whose tables the
// compiled q5_st07 reads (its class tables, the room start's lists and
// records by room, the room routines by phase, the sequence event's
// routines, spawn records, camera paths, scripts and layer table, the
// puppets' kind table) and the room file of its two rooms.
#include "tests/support/synthetic_disc/synthetic_stage07.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = kStage07;
constexpr uint32_t kTables = 0x801054D4;  // the code range ends where the tables begin
constexpr uint32_t kImageEnd = 0x80108F00;
constexpr uint32_t kRooms = 2;

// The module's entries: stage start (the class tables), room start, the
// stage hook, and the sequence event's routine (a dispatcher over the
// event's three routines).
constexpr uint32_t kTableSet = 0x80100048, kRoomInit = 0x801000B0, kRoomHook = 0x8010021C;
constexpr uint32_t kSequenceEvent = 0x80100330;
constexpr uint32_t kSequenceRoutines = 0x80105B80;
constexpr uint32_t kSequenceBegin = 0x8010036C, kSequencePlay = 0x80100598,
                   kSequenceEnd = 0x801006D8;
// The room start's tables, by room.
constexpr room_tables kRoomStart = {.placements = 0x80105728, .exits = 0x80105760,
                                    .env_records = 0x80105780, .light_indexes = 0x80105B00,
                                    .lights = 0x801058C0, .backgrounds = 0x80105658};
// The stage hook's table by phase: each a table of routines by room. In
// phase 0 room 0 starts event 10 while the game plays a demonstration;
// room 1 has the module's empty routine.
constexpr uint32_t kPhaseRoutines = 0x80105B40;
constexpr uint32_t kEvent10Start = 0x80100270, kNopRoutine = 0x80100CCC;
// The 960-byte works' class table (a routine list by class): class 0 names
// the title's routines, whose scene objects run through it once the
// demonstration has handed the game back to the title.
constexpr uint32_t kClassTable960 = 0x801054D4;
// The sequence event: the puppet its first routine places, the two
// scripts and their camera paths, the layer table (every layer off), the
// three records the move to room 1 places (puppet B, then two of no pool,
// which place nothing).
constexpr uint32_t kBeginSpawn = 0x80105B8C;
constexpr uint32_t kFirstCameraPath = 0x80105DD0, kFirstScript = 0x80105E1C;
constexpr uint32_t kSecondCameraPath = 0x80105E2C, kSecondScript = 0x801060D4;
constexpr uint32_t kLayerTimer = 0x801007E0, kToRoom1 = 0x80100944;
constexpr uint32_t kToRoom1Spawns = 0x80105BA0;
constexpr uint8_t kNoPool = 0;
// The event's sound read: clip 5 of group 2.
constexpr uint32_t kEventClip = 5;
// The puppets: kind puppets of classes kPuppetAClass and kPuppetBClass
// (each binds its class's model), whose class routine is the puppets'
// frame routine; kind 0 of the kind table stands still.
constexpr uint8_t kPuppetAClass = 3, kPuppetBClass = 4;
constexpr uint32_t kKindPuppetMain = 0x8010205C;
constexpr uint32_t kKinds = 0x8010663C, kKindStill = 0x801021DC;
constexpr uint8_t kPuppetACast = 0, kPuppetBCast = 1;

// The disc's own lists, past the stage's tables and the layer timer's
// counter (0x80108C0C): the rooms' lists, phase 0's room routines, the
// puppets' routine list.
constexpr uint32_t kOwn = 0x80108D00;
constexpr uint32_t kPhase0Rooms = kOwn + kOwnRoomBytes;
constexpr uint32_t kPuppetRoutines = kPhase0Rooms + 8;

const room_colours kColours = {kStage07NearColour, kStage07MiddleColour, kStage07FarColour,
                               kStage07WallColour};

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  for (uint32_t r = 0; r < kRooms; ++r) put_tour_room_tables(image, kRoomStart, r, kOwn);
  image.put32(kPhaseRoutines, kPhase0Rooms);
  image.put_words(kPhase0Rooms, {kEvent10Start, kNopRoutine});
  image.put_words(kSequenceRoutines, {kSequenceBegin, kSequencePlay, kSequenceEnd});
  image.put32(kClassTable960, kTitleClassRoutines);
  put_class_row(image, kClassTable960, kPuppetAClass, kPuppetRoutines, kKindPuppetMain);
  image.put32(kClassTable960 + 4 * kPuppetBClass, kPuppetRoutines);
  image.put32(kKinds, kKindStill);
  put_spawn_records(image, kBeginSpawn,
                    {{.slot = kPuppetACast, .cls = kPuppetAClass, .x = kStage07PuppetAX,
                      .z = kStage07PuppetAZ}});
  put_spawn_records(image, kToRoom1Spawns,
                    {{.slot = kPuppetBCast, .cls = kPuppetBClass, .x = kStage07PuppetBX,
                      .z = kStage07PuppetBZ},
                     {.slot = 2, .cls = kPuppetBClass, .pool = kNoPool},
                     {.slot = 3, .cls = kPuppetBClass, .pool = kNoPool}});
  image.put32(kFirstCameraPath, kCameraPathEnd);
  image.put32(kSecondCameraPath, kCameraPathEnd);
  put_script(image, kFirstScript, {}, kLayerTimer);
  put_script(image, kSecondScript,
             {{1, 0, kStage07ViewFrames, kLayerTimer}, {2, 0, kStage07MoveFrames, kToRoom1}},
             kLayerTimer);

  tour_room_file room(kColours);
  for (uint32_t r = 0; r < kRooms; ++r) room.add_wide_room(r);
  room.add_box_actor(kPool960, kPuppetAClass, 0, 0, kStage07PuppetAColour);
  room.add_box_actor(kPool960, kPuppetBClass, 0, 1, kStage07PuppetBColour);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) {
  add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook, kRooms});
  add_event_routine(exe, kStage07Event, kSequenceEvent);
  add_group2_clip(exe, kEventClip);
}

stage_tour tour() {
  return {kStage07, 0, "q5_st07", stage_entry::continued, kColours, {}, {}};
}

}  // namespace

extern const stage_builder kStage07Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
