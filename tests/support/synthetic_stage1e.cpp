// Stage 0x1E of the synthetic disc: the overlay file whose tables the
// compiled q5_st1e reads (its class tables, the room start's lists and
// records, the room hook's routine tables, the first talking actor's
// behaviour table and cue lists) and the room file of its tour room.
#include "tests/support/synthetic_stage1e.h"

#include "tests/support/synthetic_stage_kit.h"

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
constexpr room_start_tables kRoomStart{0x80104190, 0x80104238, 0x8010426C,
                                       0x801043B8, 0x801043A0, 0x80104288};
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

// Lists of the disc's own, past the stage's tables and variables.
constexpr uint32_t kTalkerRoutines = 0x80109A00;
constexpr uint32_t kRoomRoutines = 0x80109A10;  // by variant: by room
constexpr uint32_t kRoomLists = 0x80109A40;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_start(image, kRoomStart, 0, kRoomLists,
                      {{.pool = kPool960, .cls = kTalkerClass, .x = kTourActorX,
                        .z = kTourActorZ, .flags = kDrawnAlive}});
  image.put_words(kRoomRoutineTables, {kRoomRoutines, kRoomRoutines + 4});
  image.put_words(kRoomRoutines, {kStepClear, kEventStart});

  image.put32(kClassTable960 + 4 * kTalkerClass, kTalkerRoutines);
  image.put32(kTalkerRoutines, kTalkerMain);
  image.put32(kTalkerBehaviours, kTalkerAnimChain);
  image.put8(kTalkerCuesA, kCueListEnd);
  image.put8(kTalkerCuesB, kCueListEnd);

  tour_room_file room({kStage1ENearColour, kStage1EMiddleColour, kStage1EFarColour,
                       kStage1EWallColour});
  room.add_room(0);
  room.add_box_actor(kPool960, kTalkerClass, 0, 0, kStage1ETalkerColour);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) { add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook}); }

stage_tour tour() {
  return {kStage1E, 0, "q5_st1e", stage_entry::continued,
          {kStage1ENearColour, kStage1EMiddleColour, kStage1EFarColour, kStage1EWallColour},
          {},
          tour_actor_points(kStage1ETalkerColour)};
}

}  // namespace

extern const stage_builder kStage1EBuilder = {kStage, files, tables, tour};

}  // namespace synthetic::build
