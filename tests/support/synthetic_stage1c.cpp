// Stage 0x1C of the synthetic disc: the overlay file whose tables the
// compiled q5_st1c reads (its class tables, the room start's lists and
// records, the room hook's routine tables, the spawn lists by donation
// rank, the town NPC set's state, behaviour and idle tables) and the room
// file of its tour room.
#include "tests/support/synthetic_stage1c.h"

#include "tests/support/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = kStage1C;
constexpr uint32_t kTables = 0x801034CC;  // the module's last routine ends here
constexpr uint32_t kImageEnd = 0x80104800;

// The module's entries: stage start (the class tables), room start, room
// hook.
constexpr uint32_t kTableSet = 0x8010001C, kRoomInit = 0x8010008C, kRoomHook = 0x801001E0;
// The 960-byte works' class table (class, then the routine byte); the
// other five stay 0.
constexpr uint32_t kClassTable960 = 0x80103650;
// The room start's tables, by room (no background list): placement list,
// exit list, light index, the light records (8 bytes), environment record
// (40 bytes).
constexpr room_start_tables kRoomStart{0, 0x801038C0, 0x80103940, 0x80103A18, 0x80103998, 0x80103948};
// The room hook's tables: by variant a table of routines by room. The tour
// room's routine spawns the group list of the museum's rank, once.
constexpr uint32_t kRoomRoutineTables = 0x80103C84;
constexpr uint32_t kGroupSpawn = 0x80100234;
// The group spawn lists by rank (count, records); rank 0 spawns one
// person into spawn slot 1 (the routine releases slot 0's work in
// variants 0 to 7).
constexpr uint32_t kGroupLists = 0x80103C3C;
constexpr uint8_t kPersonSlot = 1;

// The town NPC set's tables, its routine list of the disc's own.
constexpr town_npc_set kTownNpcs{
    kClassTable960, 0x80104610, 0x801003E8,
    0x80104228, {0x80100424, 0x801005E4, 0x801007A0},
    0x80104234, {0x801007C0, 0x80100964, 0x80101050, 0x8010168C, 0x80101C70, 0x80102058,
                 0x80102318, 0x8010255C, 0x80102964},
    0x80104258, {0x801007FC, 0x8010086C, 0x801008E0, 0x80100948},
    0x80104268, 0x80103CCC};
// The townsperson: kind (its class) 21, standing idle (behaviour 0),
// message 1.
constexpr uint8_t kPersonKind = 21, kPersonMessage = 1, kIdle = 0;

// Lists of the disc's own, past the stage's tables.
constexpr uint32_t kRoomRoutines = 0x80104600;  // variant 0: by room
constexpr uint32_t kRankList = 0x80104620;      // rank 0's spawn record
constexpr uint32_t kRoomLists = 0x80104640;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_start(image, kRoomStart, 0, kRoomLists, {});
  image.put32(kRoomRoutineTables, kRoomRoutines);
  image.put32(kRoomRoutines, kGroupSpawn);
  image.put_words(kGroupLists, {1, kRankList});
  put_spawn(image, kRankList,
            {.slot = kPersonSlot, .cls = kPersonKind, .pool = kPool960,
             .parameter = {kPersonMessage, kIdle, 0, 0}, .x = kTourActorX, .z = kTourActorZ});
  put_town_npc_set(image, kTownNpcs, kPersonKind);

  tour_room_file room({kStage1CNearColour, kStage1CMiddleColour, kStage1CFarColour,
                       kStage1CWallColour});
  room.add_room(0);
  room.add_box_actor(kPool960, kPersonKind, 0, 0, kStage1CPersonColour);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) { add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook}); }

stage_tour tour() {
  return {kStage1C, 0, "q5_st1c", stage_entry::continued,
          {kStage1CNearColour, kStage1CMiddleColour, kStage1CFarColour, kStage1CWallColour},
          {},
          tour_actor_points(kStage1CPersonColour)};
}

}  // namespace

extern const stage_builder kStage1CBuilder = {kStage, files, tables, tour};

}  // namespace synthetic::build
