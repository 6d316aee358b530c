// Stage 0x16 of the synthetic disc: the overlay file whose tables the
// compiled q5_st16 reads (its class tables, the room start's lists and
// records, the room hook's lists, both scenes' spawn records, camera shots
// and scripts, the cast's state and behaviour tables, the talking actors'
// cell scripts, the craft's engine effects' kinds) and the room file of
// its three rooms; the executable names the two events' routines and the
// clips they read.
#include "tests/support/synthetic_disc/synthetic_stage16.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = kStage16;
constexpr uint32_t kTables = 0x801033D0;  // the 960-byte class table, the first table
constexpr uint32_t kImageEnd = 0x8010E100;

// The module's entries (stage start, the class tables; room start; room
// hook) and the stage's rooms; the rooms' routines: room 0 starts event 49 (room event 0) or 50
// (room event 7), the others do nothing.
constexpr stage_entries kEntries = {kStage, 0x8010009C, 0x8010010C, 0x80100280, 3};
constexpr uint32_t kEvent49Start = 0x801002D4, kEvent50Start = 0x80100328,
                   kEmptyRoutine = 0x80100320;
constexpr uint32_t kRoomEventB = 7;
// The room start's tables, by room: background list, placement list, the
// scratchpad's exit word, environment records (40 bytes), light record
// index and the light records (8 bytes); the room hook's lists by room
// event.
constexpr room_tables kRoomStart = {.placements = 0x80103570, .exits = 0x80103594, .env_records = 0x801035A0, .light_indexes = 0x80103698, .lights = 0x80103618, .backgrounds = 0x801034C4};
constexpr uint32_t kRoomHookLists = 0x801036BC;

// The events: their routines, their scenes' spawn records, camera shots
// and scripts, and the clips they read (event A one of three by chance,
// event B one of two).
constexpr uint32_t kEventA = 49, kEventB = 50;
constexpr uint32_t kEventARoutine = 0x801006A8, kEventBRoutine = 0x80100C84;
constexpr uint32_t kSpawnsA[3] = {0x801036FC, 0x80103710, 0x80103724};
constexpr uint32_t kSpawnsB[3] = {0x801038F8, 0x8010390C, 0x80103920};
constexpr uint32_t kCameraA = 0x80103738, kCameraB = 0x80103934;
constexpr uint32_t kScriptA = 0x801038C8, kScriptB = 0x80103AD4;
constexpr uint32_t kScriptARoutines[5] = {0x801003D8, 0x80100424, 0x80100498, 0x801004D0,
                                          0x80100560};
constexpr uint32_t kScriptBRoutines[4] = {0x801009D4, 0x80100A08, 0x80100A7C, 0x80100B24};
constexpr int16_t kSceneAFrames[5] = {60, 20, 20, 20, 20};
constexpr uint32_t kClips[5] = {0x20010010, 0x20010011, 0x20010012, 0x2001001C, 0x2001001D};

// The cast: classes of the 960-byte works (the hovering actor, the figures
// and the craft) and of the 1444-byte works (the talking actors), each a
// routine list by class; the figures' model variants are resource entries
// of subtypes 0 and 1.
constexpr uint32_t kClassTable960 = 0x801033D0, kClassTable1444 = 0x80103470,
                   kClassTable72 = 0x80103490;
constexpr uint8_t kHoverClass = 1, kFigure1Class = 2, kCraftClass = 3, kFigure2Class = 4;
constexpr uint8_t kTalker1Class = 1, kTalker2Class = 2;
constexpr uint32_t kHoverMain = 0x801010D4, kFigure1Main = 0x80101790, kCraftMain = 0x80101B88,
                   kFigure2Main = 0x8010225C, kTalker1Main = 0x801012A0, kTalker2Main = 0x80101D24;
// Their state and behaviour tables: the hovering actor's (its movement,
// entry 1), the talking actors' (the animation routines), the figures'
// (start-up, variant change, release) and the craft's (animation, take-off,
// return from entry 1).
constexpr uint32_t kHoverSubStates = 0x80103B04;
constexpr uint32_t kHoverIdle = 0x80100F60, kHoverMove = 0x80100F68;
constexpr uint32_t kTalker1SubStates = 0x80103BAC, kTalker2SubStates = 0x80103C5C;
constexpr uint32_t kAnim1Run = 0x80101210, kAnim1Hold = 0x801011B4;
constexpr uint32_t kFigure1States = 0x80103BB8, kFigure2States = 0x80103C64;
constexpr uint32_t kFigure1Routines[3] = {0x8010163C, 0x801016B0, 0x80101770};
constexpr uint32_t kFigure2Routines[3] = {0x8010211C, 0x80102190, 0x8010223C};
constexpr uint32_t kCraftSubStates = 0x80103BC4;
constexpr uint32_t kCraftRoutines[4] = {0x80101CE0, 0x80101C4C, 0x80101804, 0x80101B20};
// The talking actors' cell script tables (scripts 0 to 3 of each): every
// entry names one script that holds the face as the model has it (its
// cell the code of no cell shown, then the hold code).
constexpr uint32_t kCellTables[6] = {0x80103B8C, 0x80103B9C, 0x80103C3C,
                                     0x80103C44, 0x80103C4C, 0x80103C54};
constexpr uint32_t kCellTableEntries[6] = {4, 4, 2, 2, 2, 2};
constexpr uint8_t kNoCellShown = 0xFF, kCellHold = 126;
// The craft's engine effects: class 6 of the 72-byte works, its kinds'
// routines (glow, flame, jet).
constexpr uint8_t kEngineClass = 6;
constexpr uint32_t kFxAttachTop = 0x80102C98;
constexpr uint32_t kEngineKinds = 0x80103CB0;
constexpr uint32_t kEngineKindRoutines[3] = {0x801026CC, 0x801028C8, 0x80102BEC};

// Lists of the disc's own, past the stage's tables.
constexpr uint32_t kRoomLists = 0x80104000;
constexpr uint32_t kRoomRoutinesA = 0x80104070, kRoomRoutinesB = 0x80104080;  // by room
constexpr uint32_t kCastRoutines = 0x801040A0;  // a routine list by cast member
constexpr uint32_t kHeldFace = 0x801040C0;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_room_starts(image, kRoomStart, kEntries.rooms, put_room_lists(image, kRoomLists));
  for (uint32_t r = 0; r < kEntries.rooms; ++r) {
    image.put32(kRoomRoutinesA + 4 * r, r == 0 ? kEvent49Start : kEmptyRoutine);
    image.put32(kRoomRoutinesB + 4 * r, r == 0 ? kEvent50Start : kEmptyRoutine);
  }
  image.put32(kRoomHookLists, kRoomRoutinesA);
  image.put32(kRoomHookLists + 4 * kRoomEventB, kRoomRoutinesB);
  struct member {
    uint32_t table;
    uint8_t cls;
    uint32_t main;
  };
  const member cast[6] = {{kClassTable960, kHoverClass, kHoverMain},
                          {kClassTable1444, kTalker1Class, kTalker1Main},
                          {kClassTable960, kFigure1Class, kFigure1Main},
                          {kClassTable960, kCraftClass, kCraftMain},
                          {kClassTable1444, kTalker2Class, kTalker2Main},
                          {kClassTable960, kFigure2Class, kFigure2Main}};
  for (uint32_t i = 0; i < 6; ++i) {
    image.put32(cast[i].table + 4 * cast[i].cls, kCastRoutines + 4 * i);
    image.put32(kCastRoutines + 4 * i, cast[i].main);
  }
  image.put_words(kHoverSubStates, {kHoverIdle, kHoverMove});
  image.put_words(kTalker1SubStates, {kAnim1Run, kAnim1Hold, kAnim1Run});
  image.put_words(kTalker2SubStates, {kAnim1Run, kAnim1Hold});
  for (uint32_t i = 0; i < 3; ++i) {
    image.put32(kFigure1States + 4 * i, kFigure1Routines[i]);
    image.put32(kFigure2States + 4 * i, kFigure2Routines[i]);
  }
  for (uint32_t i = 0; i < 4; ++i) image.put32(kCraftSubStates + 4 * i, kCraftRoutines[i]);
  image.put_bytes(kHeldFace, {kNoCellShown, kCellHold});
  for (uint32_t t = 0; t < 6; ++t)
    for (uint32_t e = 0; e < kCellTableEntries[t]; ++e) image.put32(kCellTables[t] + 4 * e, kHeldFace);
  image.put32(kClassTable72 + 4 * kEngineClass, kFxAttachTop);
  for (uint32_t k = 0; k < 3; ++k) image.put32(kEngineKinds + 4 * k, kEngineKindRoutines[k]);
  // Scene A: the hovering actor, talking actor 1 and figure 1; scene B:
  // the craft, talking actor 2 and figure 2, each in its cast slot.
  put_spawn_record(image, kSpawnsA[0], {.slot = 0, .cls = kHoverClass, .pool = kPool960, .subtype = 0, .x = -300, .y = 0, .z = -400});
  put_spawn_record(image, kSpawnsA[1], {.slot = 1, .cls = kTalker1Class, .pool = kPool1444, .subtype = 0, .x = -450, .y = 0, .z = -300});
  put_spawn_record(image, kSpawnsA[2], {.slot = 2, .cls = kFigure1Class, .pool = kPool960, .subtype = 0, .x = -150, .y = 0, .z = -350});
  put_spawn_record(image, kSpawnsB[0], {.slot = 0, .cls = kCraftClass, .pool = kPool960, .subtype = 0, .x = -300, .y = 0, .z = -400});
  put_spawn_record(image, kSpawnsB[1], {.slot = 1, .cls = kTalker2Class, .pool = kPool1444, .subtype = 0, .x = -450, .y = 0, .z = -300});
  put_spawn_record(image, kSpawnsB[2], {.slot = 2, .cls = kFigure2Class, .pool = kPool960, .subtype = 0, .x = -150, .y = 0, .z = -350});
  const camera_shot shot = {{-300, -200, -350}, {-300, -700, 800}};
  put_camera_shot(image, kCameraA, shot);
  put_camera_shot(image, kCameraB, shot);
  std::vector<script_record> a, b;
  for (uint8_t i = 0; i < 5; ++i) a.push_back({i, 0, kSceneAFrames[i], kScriptARoutines[i]});
  for (uint8_t i = 0; i < 4; ++i)
    b.push_back({i, uint8_t(i == 1), kStage16SceneBFrames[i], kScriptBRoutines[i]});
  put_script(image, kScriptA, a, 0);
  put_script(image, kScriptB, b, 0);

  tour_room_file room({kStage16NearColour, kStage16MiddleColour, kStage16FarColour,
                       kStage16WallColour});
  room.add_room(0);
  room.add_room(1, 0, 0);
  room.add_room(2, 0, 0);
  room.add_box_actor(kPool960, kHoverClass, 0, 0, kStage16HoverColour);
  room.add_box_actor(kPool1444, kTalker1Class, 0, 1, kStage16Talker1Colour);
  room.add_box_actor(kPool960, kFigure1Class, 0, 2, kStage16Figure1Colours[0]);
  room.add_box_actor(kPool960, kFigure1Class, 1, 3, kStage16Figure1Colours[1]);
  room.add_box_actor(kPool960, kCraftClass, 0, 4, kStage16CraftColour);
  room.add_box_actor(kPool1444, kTalker2Class, 0, 5, kStage16Talker2Colour);
  room.add_box_actor(kPool960, kFigure2Class, 0, 6, kStage16Figure2Colours[0]);
  room.add_box_actor(kPool960, kFigure2Class, 1, 7, kStage16Figure2Colours[1]);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) {
  add_stage_entries(exe, kEntries);
  add_event_routine(exe, kEventA, kEventARoutine);
  add_event_routine(exe, kEventB, kEventBRoutine);
  for (uint32_t clip : kClips) add_scene_clip(exe, clip);
}

// Scene A's first record: figure 1 in variant 0 and the hovering actor
// over room 0, black nearer than the tour grid's far edge.
stage_tour tour() {
  return {kStage, 0, "q5_st16", stage_entry::scripted,
          {kStage16NearColour, kStage16MiddleColour, kStage16FarColour, kStage16WallColour},
          {},
          {{{85, 100}, kStage16Figure1Colours[0]}, {{160, 100}, kStage16HoverColour}, {{40, 150}, 0}},
          30,
          30};
}

}  // namespace

extern const stage_builder kStage16Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
