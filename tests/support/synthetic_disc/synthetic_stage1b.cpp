// Stage 0x1B of the synthetic disc: the overlay file whose tables the
// compiled q5_st1b reads (its class tables, the room start's lists and
// records, the flag pairs, the stage routine's entry and per-frame routine
// tables, the single spawn record of the room's entry, the town NPC set's
// state, behaviour and idle tables) and the room file of its tour room, of
// room 1, where the hub's travel to the forest leads once flag 85 is set
// (the tour room again, peopled as room 0 is), and of room 6, where stage
// 0x18's scene sends the player.
#include "tests/support/synthetic_disc/synthetic_stage1b.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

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
// list, light index, the light records (8 bytes), environment record (40
// bytes); the flag-pair list (its first byte 0: no pair).
constexpr room_tables kRoomStart = {.placements = 0x8010CB18, .exits = 0x8010CD7C, .env_records = 0x8010CDA0, .light_indexes = 0x8010D108, .lights = 0x8010CF08, .backgrounds = 0x8010C8C4};
constexpr uint32_t kFlagPairs = 0x8010DAA0;
// The stage routine's tables: the entry routine by room, and by variant a
// table of per-frame routines by room. The tour room's entry places the
// record kFirstPerson while flag 568 is set and 569 clear (and sets 569);
// its per-frame routine marks itself done. Room events 0 and 1 share the
// per-frame routines (stage 0x18's scene leads here in room event 1).
constexpr uint32_t kEntryRoutines = 0x8010D950, kFrameRoutineTables = 0x8010D204;
constexpr uint32_t kEntryPhaseA = 0x80101400, kTriggerDone = 0x80101104;
constexpr uint32_t kRoomEvents = 2;
// Room 6, around the place stage 0x18's scene names: its entry only marks
// itself done, its per-frame routine is one of the stage's empty ones.
constexpr uint32_t kArrivalRoom = 6;
constexpr int16_t kArrivalX = -64, kArrivalZ = 192;
constexpr uint32_t kEntryDone = 0x8010155C, kEmptyRoutine = 0x8010021C;
constexpr uint32_t kFirstPerson = 0x8010D988;

// The townsperson: kind (its class) 20, standing idle (behaviour 0),
// message 1.
constexpr uint8_t kPersonKind = 20, kPersonMessage = 1, kIdle = 0;
// The town NPC set's tables, its routine list of the disc's own.
constexpr standing_npc kTownNpcs = {.class_table = kClassTable960,
                                  .cls = kPersonKind,
                                  .routines = 0x80114010,
                                  .state_dispatch = 0x801024E4,
                                  .states = 0x8010E4B4,
                                  .init = 0x80102520,
                                  .main = 0x801026E0,
                                  .release = 0x8010289C,
                                  .behaviours = 0x8010E4C0,
                                  .idle_dispatch = 0x801028BC,
                                  .idle_substates = 0x8010E4E4,
                                  .idle_steps = {0x801028F8, 0x80102968, 0x801029DC, 0x80102A44},
                                  .idle_timers = 0x8010E4F4,
                                  .shadow_rows = 0x8010DF58};

// Lists of the disc's own, past the stage's tables.
constexpr uint32_t kFrameRoutines = 0x80114000;  // variant 0: by room
constexpr uint32_t kRoomLists = 0x80114080, kArrivalLists = kRoomLists + kOwnRoomBytes;
constexpr uint32_t kTravelRoom = 1, kTravelLists = kArrivalLists + kOwnRoomBytes;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, kRoomStart, 0, kRoomLists, {});
  image.put8(kFlagPairs, 0);
  image.put32(kEntryRoutines, kEntryPhaseA);
  for (uint32_t v = 0; v < kRoomEvents; ++v)
    image.put32(kFrameRoutineTables + 4 * v, kFrameRoutines);
  image.put32(kFrameRoutines, kTriggerDone);
  put_tour_room_tables(image, kRoomStart, kTravelRoom, kTravelLists, {});
  image.put32(kEntryRoutines + 4 * kTravelRoom, kEntryPhaseA);
  image.put32(kFrameRoutines + 4 * kTravelRoom, kTriggerDone);
  put_tour_room_tables(image, kRoomStart, kArrivalRoom, kArrivalLists, {});
  image.put32(kEntryRoutines + 4 * kArrivalRoom, kEntryDone);
  image.put32(kFrameRoutines + 4 * kArrivalRoom, kEmptyRoutine);
  put_spawn_record(image, kFirstPerson,
            {.slot = 0, .cls = kPersonKind, .pool = kPool960,
             .parameter = uint32_t(kPersonMessage) | uint32_t(kIdle) << 8, .x = kTourActorX, .z = kTourActorZ});

  put_standing_npc(image, kTownNpcs);

  tour_room_file room({kStage1BNearColour, kStage1BMiddleColour, kStage1BFarColour,
                       kStage1BWallColour});
  room.add_room(0);
  room.add_room(kTravelRoom);
  room.add_room(kArrivalRoom, kArrivalX, kArrivalZ);
  room.add_box_actor(kPool960, kPersonKind, 0, 0, kStage1BPersonColour);
  room.add_hub_actors();
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) {
  add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook, kArrivalRoom + 1});
}

stage_tour tour() {
  return {kStage1B, 0, "q5_st1b", stage_entry::continued,
          {kStage1BNearColour, kStage1BMiddleColour, kStage1BFarColour, kStage1BWallColour},
          {kStage1BPeopledFlag},
          tour_actor_points(kStage1BPersonColour)};
}

}  // namespace

extern const stage_builder kStage1BBuilder = {kStage, files, tables, tour};

}  // namespace synthetic::build
