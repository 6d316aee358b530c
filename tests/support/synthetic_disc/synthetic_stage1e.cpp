// Stage 0x1E of the synthetic disc: the overlay file whose tables the
// compiled q5_st1e reads (its class tables, the room start's lists and
// records, the room hook's routine tables, the talking actors' behaviour
// tables and cue lists, event 76's camera list, cast and script) and the
// room file of its rooms; the executable's entries of the event (its
// routine, its sound clip).
#include "tests/support/synthetic_disc/synthetic_stage1e.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = kStage1E;
constexpr uint32_t kTables = 0x80103D40;  // the module's last routine ends here
constexpr uint32_t kImageEnd = 0x80109E00;

// The module's entries: stage start (the class tables), room start, room
// hook.
constexpr uint32_t kTableSet = 0x801000AC, kRoomInit = 0x8010011C, kRoomHook = 0x8010029C;
// The 960-byte works' class table (class, then the routine byte); the
// other five stay 0.
constexpr uint32_t kClassTable960 = 0x80103DC8;
// The room start's tables, by room: background list, placement list, exit
// list, light index, the light records (8 bytes), environment record (40
// bytes).
constexpr room_tables kRoomStart = {.placements = 0x80104238, .exits = 0x8010426C, .env_records = 0x80104288, .light_indexes = 0x801043B8, .lights = 0x801043A0, .backgrounds = 0x80104190};
// The room hook's tables: by variant a table of routines by room. Variant
// 0's tour room clears its step, variant 1's starts event 76.
constexpr uint32_t kRoomRoutineTables = 0x8010440C;
constexpr uint32_t kStepClear = 0x8010028C, kEventStart = 0x801002F0;

// The first talking actor, class 2 of the 960-byte works: its routine list
// (the main routine), behaviour table (behaviour 0: the animation chain
// from animation 19) and the cue lists of its face channels (each only its
// end: the faces stay as they are).
constexpr uint8_t kTalkerClass = 2;
constexpr uint32_t kTalkerMain = 0x80102708;
constexpr uint32_t kTalkerBehaviours = 0x80104E1C;
constexpr uint32_t kTalkerAnimChain = 0x8010258C;
constexpr uint32_t kTalkerCuesA = 0x80104CFC, kTalkerCuesB = 0x80104D8C;
constexpr uint8_t kCueListEnd = 0xFF;
constexpr uint8_t kDrawnAlive = 3;  // the placement's flags: alive and drawn

// The second talking actor, class 3, event 76's cast member in slot 1:
// behaviour 0 the animation chain from animation 1; its cue lists only
// their ends.
constexpr uint8_t kTalker2Class = 3;
constexpr uint32_t kTalker2Main = 0x80102DE0;
constexpr uint32_t kTalker2Behaviours = 0x801052D4;
constexpr uint32_t kTalker2AnimChain = 0x80102AFC;
constexpr uint32_t kTalker2CuesA = 0x80105164, kTalker2CuesB = 0x801051E8;

// Event 76: the event routine; its sound (packed id 0x2000001D: group 2,
// index 0, clip 29), the audio file's clip in group 2's clip directory,
// which stage 0's tables give the disc's clip records; its camera list (its
// end at once), its twelve spawn records (slot 1 the second talker on the
// actor place; the others of no pool, spawning nothing) and its script:
// one cut of kStage1EEventCutFrames frames, the cut that switches to room 1
// and shows slots 1 to 3, then the script's end. The scene-models work
// (class 6 of the event works, whose class table is one level) runs the
// stage's empty routine.
constexpr uint32_t kEvent = 76;
constexpr uint32_t kEventMain = 0x80101158;
constexpr uint32_t kEventClip = 29;
constexpr uint32_t kCameraList = 0x8010444C;
constexpr uint32_t kCameraPathEnd = 0xFF000000;
constexpr uint32_t kCast = 0x8010487C;
constexpr uint32_t kCastRecords = 12;
constexpr uint8_t kTalker2Slot = 1;
constexpr uint32_t kScript = 0x8010496C;
constexpr uint32_t kCutRoom1Show = 0x8010043C;
constexpr uint8_t kScriptEnd = 0xFF;
constexpr uint32_t kEveClassTable = 0x801040C8;
constexpr uint8_t kSceneModelsClass = 6;
constexpr uint32_t kEmptyRoutine = 0x80103D34;
constexpr uint32_t kEventRoom = 1;

// Lists of the disc's own, past the stage's tables and variables.
constexpr uint32_t kTalkerRoutines = 0x80109A00;
constexpr uint32_t kTalker2Routines = 0x80109A04;
constexpr uint32_t kRoomRoutines = 0x80109A10;  // by variant: by room
constexpr uint32_t kRoomLists = 0x80109A40;
constexpr uint32_t kEventRoomLists = 0x80109B40;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, kRoomStart, 0, kRoomLists,
                      {{.pool = kPool960, .cls = kTalkerClass, .x = kTourActorX,
                        .z = kTourActorZ, .flags = kDrawnAlive}});
  image.put_words(kRoomRoutineTables, {kRoomRoutines, kRoomRoutines + 4});
  image.put_words(kRoomRoutines, {kStepClear, kEventStart});

  image.put32(kClassTable960 + 4 * kTalkerClass, kTalkerRoutines);
  image.put32(kTalkerRoutines, kTalkerMain);
  image.put32(kTalkerBehaviours, kTalkerAnimChain);
  image.put8(kTalkerCuesA, kCueListEnd);
  image.put8(kTalkerCuesB, kCueListEnd);

  put_tour_room_tables(image, kRoomStart, kEventRoom, kEventRoomLists, {});
  image.put32(kClassTable960 + 4 * kTalker2Class, kTalker2Routines);
  image.put32(kTalker2Routines, kTalker2Main);
  image.put32(kTalker2Behaviours, kTalker2AnimChain);
  image.put8(kTalker2CuesA, kCueListEnd);
  image.put8(kTalker2CuesB, kCueListEnd);
  image.put32(kEveClassTable + 4 * kSceneModelsClass, kEmptyRoutine);
  image.put32(kCameraList, kCameraPathEnd);
  for (uint32_t k = 0; k < kCastRecords; ++k)
    put_spawn_record(image, kCast + kSpawnRecordBytes * k, {.slot = uint8_t(k), .cls = 0, .pool = 0});
  put_spawn_record(image, kCast + kSpawnRecordBytes * kTalker2Slot,
            {.slot = kTalker2Slot, .cls = kTalker2Class, .pool = kPool960, .x = kTourActorX,
             .z = kTourActorZ});
  image.put_bytes(kScript, {0, 0});
  image.put16(kScript + 2, kStage1EEventCutFrames);
  image.put32(kScript + 4, kCutRoom1Show);
  image.put8(kScript + 8, kScriptEnd);

  tour_room_file room({kStage1ENearColour, kStage1EMiddleColour, kStage1EFarColour,
                       kStage1EWallColour});
  room.add_room(0);
  room.add_room(kEventRoom);
  room.add_box_actor(kPool960, kTalkerClass, 0, 0, kStage1ETalkerColour);
  room.add_box_actor(kPool960, kTalker2Class, 0, 1, kStage1ETalker2Colour);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) {
  add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook, kEventRoom + 1});
  add_event_routine(exe, kEvent, kEventMain);
  exe.put_words(kClipRecords + 8 * kEventClip, {uint32_t(kXaChannel) << 24, kXaClipEnd});
}

stage_tour tour() {
  return {kStage1E, 0, "q5_st1e", stage_entry::continued,
          {kStage1ENearColour, kStage1EMiddleColour, kStage1EFarColour, kStage1EWallColour},
          {},
          tour_actor_points(kStage1ETalkerColour)};
}

}  // namespace

extern const stage_builder kStage1EBuilder = {kStage, files, tables, tour};

}  // namespace synthetic::build
