// Stage 0x1B of the synthetic disc: the overlay file whose tables the
// compiled q5_st1b reads (its class tables, the room start's lists and
// records, the flag pairs, the stage routine's entry and per-frame routine
// tables, the single spawn record of the room's entry, the town NPC set's
// state, behaviour and idle tables) and the room file of its tour room.
#include "tests/support/synthetic_stage1b.h"

#include "tests/support/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = kStage1B;
constexpr uint32_t kTables = 0x8010C3F0;  // the module's last routine ends here
constexpr uint32_t kImageEnd = 0x80114400;

// The module's entries: stage start (the class tables), room start, stage
// routine.
constexpr uint32_t kTableSet = 0x801007A8, kRoomInit = 0x80100818, kRoomHook = 0x80100A6C;
// The 960-byte works' class table (class, then the routine byte); the
// other five stay 0.
constexpr uint32_t kClassTable960 = 0x8010C608;
// The room start's tables, by room: background list, placement list, exit
// list, environment index and records (8 bytes), environment record (40
// bytes); the flag-pair list (its first byte 0: no pair).
constexpr uint32_t kBackgrounds = 0x8010C8C4, kPlacements = 0x8010CB18, kExits = 0x8010CD7C;
constexpr uint32_t kLightIndexes = 0x8010D108, kLights = 0x8010CF08, kEnvRecords = 0x8010CDA0;
constexpr uint32_t kFlagPairs = 0x8010DAA0;
// The stage routine's tables: the entry routine by room, and by variant a
// table of per-frame routines by room. The tour room's entry places the
// record kFirstPerson while flag 568 is set and 569 clear (and sets 569);
// its per-frame routine marks itself done.
constexpr uint32_t kEntryRoutines = 0x8010D950, kFrameRoutineTables = 0x8010D204;
constexpr uint32_t kEntryPhaseA = 0x80101400, kTriggerDone = 0x80101104;
constexpr uint32_t kFirstPerson = 0x8010D988;

// The town NPC set: the class routine list (the state dispatcher), the
// state table (set-up, frame routine, release), the behaviour table (idle,
// patrol, line walk, roam, five talks), the idle steps and waits, the
// shadow record by kind.
constexpr uint32_t kStateDispatch = 0x801024E4;
constexpr uint32_t kStates = 0x8010E4B4;
constexpr uint32_t kStateRoutines[3] = {0x80102520, 0x801026E0, 0x8010289C};
constexpr uint32_t kBehaviours = 0x8010E4C0;
constexpr uint32_t kBehaviourRoutines[9] = {0x801028BC, 0x80102A60, 0x8010314C,
                                            0x80103788, 0x80103D6C, 0x80104154,
                                            0x80104414, 0x80104658, 0x80104A60};
constexpr uint32_t kIdleSteps = 0x8010E4E4;
constexpr uint32_t kIdleStepRoutines[4] = {0x801028F8, 0x80102968, 0x801029DC, 0x80102A44};
constexpr uint32_t kIdleWaits = 0x8010E4F4;  // 64 bytes
constexpr uint8_t kIdleWait = 40;
constexpr uint32_t kShadows = 0x8010DF58;  // 12 bytes by kind
constexpr uint32_t kShadowSize = 60, kShadowSpread = 512;
// The townsperson: kind (its class) 20, standing idle (behaviour 0),
// message 1.
constexpr uint8_t kPersonKind = 20, kPersonMessage = 1, kIdle = 0;

// Lists of the disc's own, past the stage's tables.
constexpr uint32_t kNoBackground = 0x80114000;  // 11 words 0: layers left as they are
constexpr uint32_t kPersonRoutines = 0x80114040;
constexpr uint32_t kRoomPlacement = 0x80114080;
constexpr uint32_t kRoomExits = 0x801140C0;  // the list's end alone
constexpr uint32_t kFrameRoutines = 0x801140E0;  // variant 0: by room
constexpr uint16_t kExitListEnd = 0xFFFF;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  image.put32(kBackgrounds, kNoBackground);
  image.put32(kPlacements, kRoomPlacement);
  put_placements(image, kRoomPlacement, {});
  image.put32(kExits, kRoomExits);
  image.put16(kRoomExits, kExitListEnd);
  image.put32(kLightIndexes, 0);
  image.put_bytes(kLights, tour_texture_entry());
  image.put_bytes(kEnvRecords, tour_env_record());
  image.put8(kFlagPairs, 0);
  image.put32(kEntryRoutines, kEntryPhaseA);
  image.put32(kFrameRoutineTables, kFrameRoutines);
  image.put32(kFrameRoutines, kTriggerDone);
  put_spawn(image, kFirstPerson,
            {.slot = 0, .cls = kPersonKind, .pool = kPool960,
             .parameter = {kPersonMessage, kIdle, 0, 0}, .x = kTourActorX, .z = kTourActorZ});

  image.put32(kClassTable960 + 4 * kPersonKind, kPersonRoutines);
  image.put32(kPersonRoutines, kStateDispatch);
  for (uint32_t i = 0; i < 3; ++i) image.put32(kStates + 4 * i, kStateRoutines[i]);
  for (uint32_t i = 0; i < 9; ++i) image.put32(kBehaviours + 4 * i, kBehaviourRoutines[i]);
  for (uint32_t i = 0; i < 4; ++i) image.put32(kIdleSteps + 4 * i, kIdleStepRoutines[i]);
  image.put_bytes(kIdleWaits, std::vector<uint8_t>(64, kIdleWait));
  image.put_words(kShadows + 12 * kPersonKind, {kShadowSize, kShadowSpread, 0});

  tour_room_file room({kStage1BNearColour, kStage1BMiddleColour, kStage1BFarColour,
                       kStage1BWallColour});
  room.add_room(0);
  room.add_box_actor(kPool960, kPersonKind, 0, 0, kStage1BPersonColour);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) { add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook}); }

stage_tour tour() {
  return {kStage1B, 0, "q5_st1b", stage_entry::continued,
          {kStage1BNearColour, kStage1BMiddleColour, kStage1BFarColour, kStage1BWallColour},
          {kStage1BPeopledFlag},
          tour_actor_points(kStage1BPersonColour)};
}

}  // namespace

extern const stage_builder kStage1BBuilder = {kStage, files, tables, tour};

}  // namespace synthetic::build
