// Stage 0x10 of the synthetic disc: the overlay file whose tables the
// compiled q5_st10 reads (its class tables, the room start's tables and
// flag pairs, the room hook's routine table, event 99's spawn records,
// camera shot, script and player routine table) and the room file of its
// tour room, room 0 (the one room where the player may draw a weapon),
// where a grunt of the field foes waits beside the wall, with the stage's
// message bank; the executable names event 99's routine.
#include "tests/support/synthetic_disc/synthetic_stage10.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"
#include "tests/support/synthetic_disc/synthetic_stage_messages.h"

namespace synthetic::build {
namespace {

// The tour room's colours.
constexpr room_colours kColours = {kStage10NearColour, kStage10MiddleColour, kStage10FarColour,
                                   kStage10WallColour};
constexpr uint32_t kStage = kStage10;
constexpr uint32_t kTables = 0x8010F048;  // the class tables begin the stage's tables
constexpr uint32_t kImageEnd = 0x80114C00;

// The module's entries: stage start (the class tables), room start, room
// hook.
constexpr uint32_t kTableSet = 0x801002EC, kRoomInit = 0x80100354, kRoomHook = 0x801006FC;
// The room start's tables, by room: background list, placement list, exit
// list, environment record, light record index and the light records; the
// room-event start's flag pairs (a 0 ends the list: none). With neither
// story flag set room 0 keeps its map.
constexpr uint32_t kBackgrounds = 0x8010F394, kPlacements = 0x8010F58C, kExits = 0x8010F754;
constexpr uint32_t kEnvRecords = 0x8010F76C, kLightIndexes = 0x8010F8F4, kLights = 0x8010F85C;
constexpr uint32_t kFlagPairs = 0x80110094;
// The room's routine while flag 511 is clear: event 99's trigger, which
// spawns its group (none of its own) and starts the event, or brings the
// stayer in once the event has been seen.
constexpr uint32_t kRoomRoutines = 0x8010FA44, kEvent99Trigger = 0x8010079C;
constexpr uint32_t kTriggerGroup = 0x8011004C, kStayerRecord = 0x801101B4;

// The grunt (the stage's copy of the field foes' grunt), class 1 of the
// 960-byte works: its class routine (the state dispatcher that clears the
// hit word), state table (set-up, frame) and behaviour table (wait, leap,
// hop back, knock-back, approach). Placed as subtype 0 it waits on its
// place until it is hit or alerted.
constexpr uint32_t kClassTable960 = kTables;
constexpr uint8_t kGruntClass = 1;
constexpr uint32_t kGruntTop = 0x80101338;
const routine_table kGruntStates = {0x80113E84, {0x80101384, 0x80101510}};
const routine_table kGruntBehaviours = {
    0x80113E90, {0x801017B4, 0x80101820, 0x801019F0, 0x80101BE8, 0x80101F5C}};
constexpr uint16_t kGruntColour = 0x5FE0;

// Event 99, the scene: its director; the camera's fixed shot from behind
// the posed player; the visitor's record (cast slot 0); the script (a
// record held until the player's part moves it on, then the vanishing's
// record) naming the stage's step that does nothing; the player's routine
// table by its +12. The scene's actors are grunts of other classes (each
// its own model), which stand until woken.
constexpr uint32_t kSceneDirector = 0x801011B8;
constexpr uint32_t kSceneCamera = 0x80110174, kVisitorRecord = 0x801101A0;
constexpr uint32_t kSceneScript = 0x801101C8, kStepNone = 0x80100E60;
constexpr uint32_t kPlayerRoutines = 0x801101E0, kScenePlayer = 0x80100E68;
constexpr uint8_t kVisitorClass = 2, kStayerClass = 3, kVisitorSlot = 0, kStayerSlot = 1;
constexpr uint8_t kSceneMessages[3] = {6, 7, 8};
// The blast's model: class 0x80's model class of the 72-byte pool, model
// type 1 (its place lies more than 30 above the ground).
constexpr uint8_t kBlastClass = 0x80, kBlastModelType = 1;

// The tour room's lists, past the stage's tables, and the grunt's routine
// list.
constexpr uint32_t kOwnRoom = 0x80114B00;
constexpr uint32_t kGruntRoutines = kOwnRoom + 0xF0;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, {kPlacements, kExits, kEnvRecords, kLightIndexes, kLights, kBackgrounds},
                       0, kOwnRoom, {actor960(kGruntClass)});
  image.put8(kFlagPairs, 0);
  image.put32(kRoomRoutines, kEvent99Trigger);
  image.put_words(kTriggerGroup, {0, 0});
  put_family960(image, kClassTable960, kGruntClass, kGruntRoutines, kGruntTop,
                {kGruntStates, kGruntBehaviours});
  for (uint8_t cls : {kVisitorClass, kStayerClass})
    put_class_row(image, kClassTable960, cls, kGruntRoutines, kGruntTop);
  put_spawn_record(image, kVisitorRecord,
                   {.slot = kVisitorSlot, .cls = kVisitorClass, .x = kStage10VisitorPlace[0],
                    .z = kStage10VisitorPlace[1]});
  put_spawn_record(image, kStayerRecord,
                   {.slot = kStayerSlot, .cls = kStayerClass, .x = kStage10StayerPlace[0],
                    .z = kStage10StayerPlace[1]});
  const int16_t x = kStage10ScenePlace[0], z = kStage10ScenePlace[2];
  put_camera_shot(image, kSceneCamera,
                  {{x, -300, int16_t(z + 1200)}, {x, -1100, int16_t(z - 1900)}});
  put_script(image, kSceneScript,
             {{0, 0, -1, kStepNone}, {1, 0, kStage10VanishFrames, kStepNone}}, kStepNone);
  image.put32(kPlayerRoutines, kScenePlayer);

  tour_room_file room(kColours);
  room.add_room_reaching(0, x, z);
  room.add_box_actor(kPool960, kGruntClass, 0, 0, kGruntColour);
  room.add_box_actor(kPool960, kVisitorClass, 0, 1, kStage10VisitorColour);
  room.add_box_actor(kPool960, kStayerClass, 0, 2, kStage10StayerColour);
  room.add_box_actor(kPool72, kBlastClass, kBlastModelType, 3, kStage10BlastColour);
  std::vector<stage_message> messages;
  for (uint32_t i = 0; i < 3; ++i) messages.push_back({kSceneMessages[i], kStage10Messages[i]});
  room.add_data(kStageBank, stage_message_bank(messages));
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) {
  add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook, 1, kStage10SceneEvent,
                          kSceneDirector});
}

// A save whose event 99 has been seen: plain field play with the grunt.
stage_tour tour() {
  return actor_stage_tour(kStage, "q5_st10", kColours, kGruntColour, {kStage10SceneFlag});
}

}  // namespace

extern const stage_builder kStage10Builder = {kStage, files, tables, tour};

}  // namespace synthetic::build
