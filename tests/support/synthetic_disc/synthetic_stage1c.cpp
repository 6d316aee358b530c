// Stage 0x1C of the synthetic disc: the overlay file whose tables the
// compiled q5_st1c reads (its class tables, the room start's lists and
// records, the room hook's routine tables, the spawn lists by donation
// rank, the town NPC set's state, behaviour and idle tables) and the room
// file of its tour room.
#include "tests/support/synthetic_disc/synthetic_stage1c.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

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
constexpr room_tables kRoomStart = {.placements = 0x801038C0, .exits = 0x80103940, .env_records = 0x80103948, .light_indexes = 0x80103A18, .lights = 0x80103998};
// The room hook's tables: by variant a table of routines by room. The tour
// room's routine spawns, once, the exhibits' list of the museum's rank and
// one exhibit for every item handed over.
constexpr uint32_t kRoomRoutineTables = 0x80103C84;
constexpr uint32_t kExhibitsSpawn = 0x801002B0;
// The exhibits' spawn lists by rank (count, records): rank 0 (item 0 is
// worth 0) spawns one person. The items' worth bytes.
constexpr uint32_t kExhibitLists = 0x80103C5C;
constexpr uint32_t kWorths = 0x80103CC4;
constexpr uint8_t kPersonSlot = 0;
// The exhibit of item 0 (handed over: flag 56), class 34 of the 80-byte
// works (a one-level class table): its place and turn, its model selector.
constexpr uint32_t kClassTable80 = 0x801037E4;
constexpr uint8_t kExhibitClass = 34;
constexpr uint32_t kExhibitMain = 0x801034C8;
constexpr uint32_t kExhibitPlaces = 0x80104484, kExhibitModels = 0x801044C4;  // 8 bytes, 1 by item
constexpr uint16_t kItem0HandedOver = 56;
constexpr uint8_t kExhibitModel = 0;

// The townsperson: kind (its class) 21, standing idle (behaviour 0),
// message 1.
constexpr uint8_t kPersonKind = 21, kPersonMessage = 1, kIdle = 0;
// The town NPC set's tables, its routine list of the disc's own.
constexpr standing_npc kTownNpcs = {.class_table = kClassTable960,
                                  .cls = kPersonKind,
                                  .routines = 0x80104610,
                                  .state_dispatch = 0x801003E8,
                                  .states = 0x80104228,
                                  .init = 0x80100424,
                                  .main = 0x801005E4,
                                  .release = 0x801007A0,
                                  .behaviours = 0x80104234,
                                  .idle_dispatch = 0x801007C0,
                                  .idle_substates = 0x80104258,
                                  .idle_steps = {0x801007FC, 0x8010086C, 0x801008E0, 0x80100948},
                                  .idle_timers = 0x80104268,
                                  .shadow_rows = 0x80103CCC};

// Lists of the disc's own, past the stage's tables.
constexpr uint32_t kRoomRoutines = 0x80104600;  // variant 0: by room
constexpr uint32_t kRankList = 0x80104620;      // rank 0's spawn record
constexpr uint32_t kRoomLists = 0x80104640;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, kRoomStart, 0, kRoomLists, {});
  image.put32(kRoomRoutineTables, kRoomRoutines);
  image.put32(kRoomRoutines, kExhibitsSpawn);
  image.put_words(kExhibitLists, {1, kRankList});
  image.put8(kWorths, 0);
  image.put32(kClassTable80 + 4 * kExhibitClass, kExhibitMain);
  image.put16(kExhibitPlaces, uint16_t(kStage1CExhibitX));
  image.put16(kExhibitPlaces + 4, uint16_t(kTourActorZ));
  image.put8(kExhibitModels, kExhibitModel);
  put_spawn_record(image, kRankList,
            {.slot = kPersonSlot, .cls = kPersonKind, .pool = kPool960,
             .parameter = uint32_t(kPersonMessage) | uint32_t(kIdle) << 8, .x = kTourActorX, .z = kTourActorZ});
  put_standing_npc(image, kTownNpcs);

  tour_room_file room({kStage1CNearColour, kStage1CMiddleColour, kStage1CFarColour,
                       kStage1CWallColour});
  room.add_room(0);
  room.add_box_actor(kPool960, kPersonKind, 0, 0, kStage1CPersonColour);
  room.add_box_actor(kPool80, kExhibitClass, kExhibitModel, 1, kStage1CExhibitColour);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) { add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook}); }

stage_tour tour() {
  // The exhibit, as far to the other side, shows where the person shows
  // mirrored about the picture's middle.
  std::vector<std::pair<screen_point, uint16_t>> own = tour_actor_points(kStage1CPersonColour);
  own.push_back({{289, 90}, kStage1CExhibitColour});
  own.push_back({{289, 134}, kStage1CExhibitColour});
  return {kStage1C, 0, "q5_st1c", stage_entry::continued,
          {kStage1CNearColour, kStage1CMiddleColour, kStage1CFarColour, kStage1CWallColour},
          {kItem0HandedOver}, own};
}

}  // namespace

extern const stage_builder kStage1CBuilder = {kStage, files, tables, tour};

}  // namespace synthetic::build
