// Stage 0x15 of the synthetic disc: the overlay file whose tables the
// compiled q5_st15 reads (its class tables, the room start's lists and
// records, the room hook's lists, event 74's camera shot, spawn records and
// script, the cast's behaviour tables and cue lists) and the room file of
// its two rooms, with the play-time screen's backdrop layers; the
// executable names the event's routine and the clip it reads.
#include "tests/support/synthetic_disc/synthetic_stage15.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = kStage15;
constexpr uint32_t kTables = 0x80102480;  // the 960-byte class table, the first table
constexpr uint32_t kImageEnd = 0x80108600;

// The module's entries (stage start, the class tables; room start; room
// hook) and the stage's rooms; the rooms' routines: room 0 starts event 74, room 1 does nothing.
constexpr stage_entries kEntries = {kStage, 0x80100034, 0x8010009C, 0x80100210, 2};
constexpr uint32_t kEvent74Start = 0x80100264, kEmptyRoutine = 0x801002B0;
// The room start's tables, by room: background list, placement list, the
// scratchpad's exit word, light record index, the light records (8 bytes)
// and the environment records (40 bytes); the room hook's lists by room
// event (sixteen of them): every room event names the same rooms' routines,
// for the stage is met in whichever room event the game brings from the
// stage before it (stage 0x1E's scene leads here in its own).
constexpr room_tables kRoomStart = {.placements = 0x801026C0, .exits = 0x801026E0, .env_records = 0x801026E8, .light_indexes = 0x80102760, .lights = 0x80102738, .backgrounds = 0x80102654};
constexpr uint32_t kRoomHookLists = 0x80102778, kRoomEvents = 16;

// Event 74: its routine, the camera's command list, the spawn records of
// cast slots 0 to 5 (the seventh lies on the script's first record, whose
// length below 256 gives it pool kind 0: no work) and the script.
constexpr uint32_t kEvent = 74;
constexpr uint32_t kEventRoutine = 0x80100B34;
constexpr uint32_t kCamera = 0x801027B8;
constexpr uint32_t kSpawns = 0x80102A00;
constexpr uint32_t kScript = 0x80102A78;
constexpr uint32_t kEventClip = 0x2001000A;
constexpr uint32_t kScriptRoutines[10] = {0x8010031C, 0x801003A0, 0x801004A0, 0x801004EC,
                                          0x80100534, 0x8010055C, 0x80100610, 0x80100758,
                                          0x801007B8, 0x801007E0};
constexpr uint32_t kTimeShow = 0x801008BC;

// The cast, classes of the 960-byte works (a routine list by class) by
// actor A to F: their class routines, behaviour tables and the cue lists of
// A's and B's channels (each the list's end alone: no cue).
constexpr uint32_t kClassTable960 = 0x80102480;
constexpr uint8_t kActorClasses[6] = {1, 2, 3, 4, 5, 6};
constexpr uint32_t kActorRuns[6] = {0x801011B8, 0x8010198C, 0x80101B20,
                                    0x80101DB4, 0x80101FA4, 0x80101B94};
// The cast slot of each actor (A to F), and where it is spawned.
constexpr uint8_t kActorSlots[6] = {1, 0, 3, 2, 4, 5};
constexpr int16_t kActorPlaces[6][2] = {{-420, -300}, {-200, -100}, {-80, -380},
                                        {-520, -420}, {-140, -460}, {-320, -200}};
constexpr uint32_t kBehavioursA = 0x80102CE8, kBehavioursB = 0x80102E88, kBehavioursC = 0x80102EAC,
                   kBehavioursF = 0x80102EB4, kBehavioursD = 0x80102EBC, kBehavioursE = 0x80102EC0;
constexpr uint32_t kRoutinesA[3] = {0x80101064, 0x801010B0, 0x801010FC};
constexpr uint32_t kRoutinesB[9] = {0x801015A0, 0x801015EC, 0x80101638, 0x801016E4, 0x80101730,
                                    0x8010177C, 0x801017C8, 0x80101814, 0x80101898};
constexpr uint32_t kRoutinesC[2] = {0x80101A20, 0x80101A6C};
constexpr uint32_t kRoutinesF[2] = {0x80101B64, 0x80101B8C};
constexpr uint32_t kRoutineD = 0x80101C90, kRoutineE = 0x80101E80;
constexpr uint32_t kCueLists[3] = {0x80102C54, 0x80102C8C, 0x80102E04};
constexpr uint8_t kCueListEnd = 255;

// The play-time screen's backdrop layers (records 1 and 2 of the room's
// list, off until the screen shows them): one tile of 32 x 32 texels of
// the room's texture cell (page 29, every texel colour 1) panning freely
// by nothing, sprites in their texels' colours, in layer entry 4 (over the
// 3D scene, under the text windows' entry 3).
constexpr uint32_t kLayerBytes = 36;  // the layer's 32 bytes, then its one tile
constexpr uint8_t kFreePanning = 1, kLayerEntry = 4, kNeutral = 0x80;
constexpr uint32_t kLayerColourTables[2] = {6, 7};

// Lists of the disc's own, past the stage's tables.
constexpr uint32_t kBackgroundList = 0x80103200;  // 11 words: layers 1 and 2
constexpr uint32_t kLayers = 0x80103240;
constexpr uint32_t kRoomLists = 0x80103300;
constexpr uint32_t kRoomRoutines = 0x801032D0;  // room event 0: by room
constexpr uint32_t kActorRoutines = 0x801032E0;  // a routine list by class

std::vector<game_file> files() {
  tour_room_file room({kStage15NearColour, kStage15MiddleColour, kStage15FarColour,
                       kStage15WallColour});
  room.add_wide_room(0);
  room.add_room(1, 0, 0);
  for (uint32_t a = 0; a < 6; ++a)
    room.add_box_actor(kPool960, kActorClasses[a], 0, a, kStage15ActorColours[a]);

  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  const uint16_t layer_colours[2] = {kStage15Layer1Colour, kStage15Layer2Colour};
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t layer = kLayers + kLayerBytes * i;
    image.put32(kBackgroundList + 4 * (i + 1), layer);
    image.put_bytes(layer, {0, kFreePanning, 1, 0, 1, 0, kTexturePage29, 0});
    image.put_bytes(layer + 16, {kNeutral, kNeutral, kNeutral, kLayerEntry});
    image.put32(layer + 32, room.add_colours(kLayerColourTables[i], layer_colours[i]) << 16);
  }
  room_lists lists = put_room_lists(image, kRoomLists);
  lists.background = kBackgroundList;
  put_room_starts(image, kRoomStart, kEntries.rooms, lists);
  for (uint32_t r = 0; r < kEntries.rooms; ++r)
    image.put32(kRoomRoutines + 4 * r, r == 0 ? kEvent74Start : kEmptyRoutine);
  for (uint32_t v = 0; v < kRoomEvents; ++v) image.put32(kRoomHookLists + 4 * v, kRoomRoutines);
  for (uint32_t a = 0; a < 6; ++a) {
    image.put32(kClassTable960 + 4 * kActorClasses[a], kActorRoutines + 4 * a);
    image.put32(kActorRoutines + 4 * a, kActorRuns[a]);
    put_spawn_record(image, kSpawns + kSpawnRecordBytes * kActorSlots[a], {.slot = kActorSlots[a], .cls = kActorClasses[a], .pool = kPool960, .subtype = 0, .x = kActorPlaces[a][0], .y = 0, .z = kActorPlaces[a][1]});
  }
  for (uint32_t i = 0; i < 3; ++i) image.put32(kBehavioursA + 4 * i, kRoutinesA[i]);
  for (uint32_t i = 0; i < 9; ++i) image.put32(kBehavioursB + 4 * i, kRoutinesB[i]);
  for (uint32_t i = 0; i < 2; ++i) image.put32(kBehavioursC + 4 * i, kRoutinesC[i]);
  for (uint32_t i = 0; i < 2; ++i) image.put32(kBehavioursF + 4 * i, kRoutinesF[i]);
  image.put32(kBehavioursD, kRoutineD);
  image.put32(kBehavioursE, kRoutineE);
  for (uint32_t list : kCueLists) image.put8(list, kCueListEnd);
  put_camera_shot(image, kCamera, {{-300, -200, -300}, {-300, -700, 800}});
  std::vector<script_record> script;
  for (uint8_t i = 0; i < 10; ++i)
    script.push_back({uint8_t(i + 1), 0, kStage15RecordFrames[i], kScriptRoutines[i]});
  script.push_back({11, 0, -1, kTimeShow});
  put_script(image, kScript, script, 0);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) {
  add_stage_entries(exe, kEntries);
  add_event_routine(exe, kEvent, kEventRoutine);
  add_scene_clip(exe, kEventClip);
}

// The script's second record: actors C, B and A over room 0's middle
// floor.
stage_tour tour() {
  return {kStage, 0, "q5_st15", stage_entry::scripted,
          {kStage15NearColour, kStage15MiddleColour, kStage15FarColour, kStage15WallColour},
          {},
          {{{85, 100}, kStage15ActorColours[2]},
           {{115, 150}, kStage15ActorColours[1]},
           {{200, 100}, kStage15ActorColours[0]},
           {{40, 150}, kStage15MiddleColour}},
          30,
          30};
}

}  // namespace

extern const stage_builder kStage15Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
