// Stage 0x18 of the synthetic disc: the overlay file whose tables the
// compiled q5_st18 reads (its class tables, the room start's lists and
// records, the room hook's lists, the scene actors' behaviour tables, cue
// lists and sparks' tables), the room file of its three rooms, and in the
// executable the data of its event 48, the executable's own scene: the
// cast's spawn records, the camera's command list and the script naming
// the scene's step routines.
#include "tests/support/synthetic_disc/synthetic_stage18.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = kStage18;
constexpr uint32_t kTables = 0x80101DF0;  // the 960-byte class table, the first table
constexpr uint32_t kImageEnd = 0x80107A00;

// The module's entries (stage start, the class tables; room start; room
// hook) and the stage's rooms; the rooms' routines: room 0 starts event 48, the others do
// nothing.
constexpr stage_entries kEntries = {kStage, 0x80100004, 0x80100074, 0x801001E8, 3};
constexpr uint32_t kRoomEvent48 = 0x8010023C, kIdle = 0x80100288;
// The room start's tables, by room: background list, placement list, exit
// list, environment record (40 bytes), light record index and the light
// records (8 bytes); the room hook's lists by room event.
constexpr room_tables kRoomStart = {.placements = 0x80101F9C, .exits = 0x80101FC0, .env_records = 0x80101FCC, .light_indexes = 0x801020C4, .lights = 0x80102044, .backgrounds = 0x80101F18};
constexpr uint32_t kRoomHookLists = 0x801020E8;

// The class tables: the 960-byte works' (a routine list by class), the
// 72-byte works' (class 14, the sparks), the event works' (class 11, the
// texture patch) and the 80-byte works' (a routine by class: the pool
// runners of these three take one level).
constexpr uint32_t kClassTable960 = 0x80101DF0, kClassTable72 = 0x80101E3C,
                   kClassTableEvent = 0x80101E78, kClassTable80 = 0x80101EA8;
constexpr uint8_t kFloatClass = 1, kGlowClass = 2, kSecondClass = 3, kTurnClass = 1,
                  kSparkClass = 14, kPatchClass = 11;
constexpr uint32_t kFloatRun = 0x80101BC4, kGlowRun = 0x801012D8, kSecondRun = 0x80101988;
constexpr uint32_t kModelTurn = 0x80101C08, kSparkMain = 0x801006C0, kPatchStep = 0x80101CE8;
// The actors' behaviour tables and their channels' cue lists (each the
// list's end alone: no cue).
constexpr uint32_t kGlowBehaviours = 0x801024A8;
constexpr uint32_t kGlowBehaviourRoutines[13] = {
    0x80100B74, 0x80100BC0, 0x80100C0C, 0x80100C58, 0x80100CA4, 0x80100CF0, 0x80100D70,
    0x80100DCC, 0x80100E18, 0x80100E64, 0x80100EB0, 0x80100EFC, 0x80101014};
constexpr uint32_t kSecondBehaviours = 0x801027C8;
constexpr uint32_t kSecondBehaviourRoutines[8] = {0x801016B8, 0x80101704, 0x80101750, 0x8010179C,
                                                  0x801017E8, 0x80101834, 0x80101880, 0x801018CC};
constexpr uint32_t kFloatBehaviours = 0x801027E8;
constexpr uint32_t kFloatBehaviourRoutines[3] = {0x80101A38, 0x80101A40, 0x80101AE4};
constexpr uint32_t kCueLists[4] = {0x801023C8, 0x80102418, 0x80102688, 0x801026DC};
constexpr uint8_t kCueListEnd = 255;
// The sparks: the emitter's and the spark's states, the spark's motion,
// one frame in each of its four sprite animations.
constexpr uint32_t kSparkMotions = 0x80102128, kSparkFrameLists = 0x80102164,
                   kSparkFrameCounts = 0x80102174, kEmitterStates = 0x80102178,
                   kSparkStates = 0x80102184;
constexpr uint32_t kEmitterArm = 0x801005D0, kEmitterEmit = 0x801005E8, kEmitterFree = 0x801006A0;
constexpr uint32_t kSparkInit = 0x80100298, kSparkStep = 0x801004C8, kSparkFree = 0x801005B0;
constexpr uint32_t kSparkFly = 0x80100318;

// Lists of the disc's own, past the stage's tables.
constexpr uint32_t kRoomLists = 0x80103000;
constexpr uint32_t kRoomRoutines = 0x80103070;  // room event 0: by room
constexpr uint32_t kActorRoutines = 0x80103080;  // a routine list by class
constexpr uint32_t kSparkFrames = 0x801030A0;

// The executable's event table names the scene's routine for event 48;
// the scene's data in the executable: the four spawn records, the camera's
// command list and the script; the clip its opening waits for.
constexpr uint32_t kEvent = 48;
constexpr uint32_t kSceneMain = 0x80068DAC;
constexpr uint32_t kSceneSpawns[4] = {0x8008FF88, 0x8008FF9C, 0x8008FFB0, 0x8008FFC4};
constexpr uint32_t kSceneCamera = 0x8008FFD8;
constexpr uint32_t kSceneScript = 0x8009039C;
constexpr uint32_t kSceneClip = 0x2001000B;
// The scene's step routines, by number (1 to 21).
constexpr uint32_t kSteps[22] = {0,          0x80068244, 0x80068290, 0x80068344, 0x80068388,
                                 0x8006849C, 0x8006854C, 0x80068728, 0x80068760, 0x800687D8,
                                 0x8006885C, 0x8006888C, 0x800688BC, 0x800688E4, 0x8006890C,
                                 0x80068998, 0x80068A24, 0x80068AB0, 0x80068B3C, 0x80068BC0,
                                 0x80068BE4, 0x80068CB8};

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_room_starts(image, kRoomStart, kEntries.rooms, put_room_lists(image, kRoomLists));
  for (uint32_t r = 0; r < kEntries.rooms; ++r) image.put32(kRoomRoutines + 4 * r, r == 0 ? kRoomEvent48 : kIdle);
  image.put32(kRoomHookLists, kRoomRoutines);
  const std::pair<uint8_t, uint32_t> actors[] = {
      {kFloatClass, kFloatRun}, {kGlowClass, kGlowRun}, {kSecondClass, kSecondRun}};
  for (auto [cls, run] : actors) {
    image.put32(kClassTable960 + 4 * cls, kActorRoutines + 4 * cls);
    image.put32(kActorRoutines + 4 * cls, run);
  }
  image.put32(kClassTable80 + 4 * kTurnClass, kModelTurn);
  image.put32(kClassTableEvent + 4 * kPatchClass, kPatchStep);
  image.put32(kClassTable72 + 4 * kSparkClass, kSparkMain);
  for (uint32_t i = 0; i < 13; ++i) image.put32(kGlowBehaviours + 4 * i, kGlowBehaviourRoutines[i]);
  for (uint32_t i = 0; i < 8; ++i) image.put32(kSecondBehaviours + 4 * i, kSecondBehaviourRoutines[i]);
  for (uint32_t i = 0; i < 3; ++i) image.put32(kFloatBehaviours + 4 * i, kFloatBehaviourRoutines[i]);
  for (uint32_t list : kCueLists) image.put8(list, kCueListEnd);
  image.put_words(kEmitterStates, {kEmitterArm, kEmitterEmit, kEmitterFree});
  image.put_words(kSparkStates, {kSparkInit, kSparkStep, kSparkFree});
  image.put32(kSparkMotions, kSparkFly);
  for (uint32_t k = 0; k < 4; ++k) {
    image.put32(kSparkFrameLists + 4 * k, kSparkFrames);
    image.put8(kSparkFrameCounts + k, 1);
  }

  tour_room_file room({kStage18NearColour, kStage18MiddleColour, kStage18FarColour,
                       kStage18WallColour});
  room.add_room(0);
  room.add_room(1, 0, 0);
  room.add_room(2, 0, 0);
  room.add_box_actor(kPool960, kFloatClass, 0, 0, kStage18FloatColour);
  room.add_box_actor(kPool960, kGlowClass, 0, 1, kStage18GlowColour);
  room.add_box_actor(kPool960, kSecondClass, 0, 2, kStage18SecondColour);
  room.add_box_actor(kPool80, kTurnClass, 0, 3, kStage18WallColour);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) {
  add_stage_entries(exe, kEntries);
  add_event_routine(exe, kEvent, kSceneMain);
  add_scene_clip(exe, kSceneClip);
  put_spawn_record(exe, kSceneSpawns[0], {.slot = 0, .cls = kFloatClass, .pool = kPool960, .subtype = 0, .x = -250, .y = 0, .z = -350});
  put_spawn_record(exe, kSceneSpawns[1], {.slot = 1, .cls = kGlowClass, .pool = kPool960, .subtype = 0, .x = -440, .y = 0, .z = -400});
  put_spawn_record(exe, kSceneSpawns[2], {.slot = 2, .cls = kSecondClass, .pool = kPool960, .subtype = 0, .x = -350, .y = 0, .z = -380});
  put_spawn_record(exe, kSceneSpawns[3], {.slot = 3, .cls = kTurnClass, .pool = kPool80, .subtype = 0, .x = -300, .y = -300, .z = -600});
  put_camera_shot(exe, kSceneCamera, {{-300, -200, -400}, {-300, -700, 700}});
  std::vector<script_record> script;
  for (uint8_t step = 1; step <= 21; ++step)
    script.push_back({step, 0, kStage18StepFrames[step], kSteps[step]});
  put_script(exe, kSceneScript, script, 0);
}

// The scene's first record: the floating actor over room 0.
stage_tour tour() {
  return {kStage, 0, "q5_st18", stage_entry::scripted,
          {kStage18NearColour, kStage18MiddleColour, kStage18FarColour, kStage18WallColour},
          {},
          {{{138, 20}, kStage18FloatColour}, {{60, 60}, kStage18FarColour}, {{160, 200}, 0}},
          50,
          50};
}

}  // namespace

extern const stage_builder kStage18Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
