// Stage 0C of the synthetic disc, a northern forest: the overlay file
// whose tables the compiled q5_st0c reads (its class tables, the room
// start's lists and records, the room routine table, the room-flag list,
// the route scene's routine table, records, camera shots and scripts, the
// route actor's tables and route) and the room file of its one room, the
// tour room, where a field grunt of the stage library waits beside the
// wall, with the stage's message bank; the executable names event 30's
// routine.
#include "tests/support/synthetic_disc/synthetic_stage0c.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"
#include "tests/support/synthetic_disc/synthetic_stage_messages.h"

namespace synthetic::build {
namespace {

constexpr uint8_t kStage = kStage0C;
constexpr uint32_t kTables = 0x8010BE68;  // the module's end: the stage's tables lie above it
constexpr uint32_t kImageEnd = 0x80112E00;
constexpr uint32_t kOwn = 0x80112A00;  // the disc's own lists, past the stage's tables

constexpr room_colours kColours = kStage0CColours;

// The module's entries: stage start (the class tables), room start, the
// room hook (the room's routine while flag 511 is clear).
constexpr uint32_t kTableSet = 0x80100BB0, kRoomInit = 0x80100C18, kRoomHook = 0x80100E34;
constexpr room_tables kRoomStart = {.placements = 0x8010C468, .exits = 0x8010C4D8, .env_records = 0x8010C4E8, .light_indexes = 0x8010C788, .lights = 0x8010C588, .backgrounds = 0x8010C3A4};
// The routines by room (room 0: event 30's trigger, which starts the
// route scene while flag 48 is clear), and the room event start's flag
// list: none (a 0 byte ends it).
constexpr uint32_t kRoomRoutines = 0x8010C888;
constexpr uint32_t kEvent30Trigger = 0x80101000;
constexpr uint32_t kRoomFlags = 0x8010CB98;

// The field grunt: its class routine, state table (set-up, main, release)
// and behaviour table (wait, leap, hop back, knocked down, walk). Placed
// as subtype 0 it waits until it is struck.
constexpr uint32_t kClassTable960 = 0x8010C0BC;
constexpr uint8_t kGruntClass = 1;
constexpr uint32_t kGruntTop = 0x80101CB8;
const routine_table kGruntStates = {0x8010CE74, {0x80101D04, 0x80101E90, 0x80102114}};
const routine_table kGruntBehaviours = {
    0x8010CE80, {0x80102134, 0x801021A0, 0x80102370, 0x80102568, 0x801028DC}};

// The route scene: the stage's event routine (the state dispatcher of
// table kSceneRoutines: the scene, the return, the skip); its records, in
// address order the four free-standing grunts (the fourth first) and the
// route actor's four linked ones, its blockers (the fourth first); its two
// camera shots and scripts (their records' routines are not called; one
// of the stage's empty functions).
constexpr uint32_t kSceneEventRoutine = 0x8010012C, kSceneRoutines = 0x8010BE80;
constexpr uint32_t kRouteScene = 0x80100168, kRouteReturn = 0x801008FC, kRouteSkip = 0x80100A40;
constexpr uint32_t kSceneRecords = 0x8010BE8C;
constexpr int16_t kLooseGrunts[4][2] = {{-7600, 8200}, {-7600, 7200}, {-5200, 8200}, {-5200, 7200}};
constexpr int16_t kBlockers[4][2] = {{-5400, 5600}, {-6500, 600}, {-3000, -1500}, {-3000, -4500}};
constexpr uint8_t kLinkedFlags = 0x33;  // alive, drawn, and the route's blocker marks
constexpr uint32_t kFirstCamera = 0x8010BF2C, kSecondCamera = 0x8010BF78;
constexpr uint32_t kFirstScript = 0x8010C078, kSecondScript = 0x8010C088;
constexpr uint32_t kEmptyRoutine = 0x80100FA4;

// The route actor, class 17 of the 268-byte works: the class table's row
// (the subtype dispatcher), its subtype table (running, parked), the
// running form's states (set-up, main, the release, the exit) and
// behaviours (aim, drive, turn, run, reverse), the parked form's states
// (set-up, board, the release, talk), the route, the hint messages, its
// collision extent and examine box.
constexpr uint32_t kClassTable268 = 0x8010C200;
constexpr uint8_t kRouteClass = 17;
constexpr uint32_t kRouteDispatch = 0x801091E4;
const routine_table kRouteTables[4] = {
    {0x8010D6FC, {0x80109220, 0x8010A15C}},
    {0x8010D704, {0x80109368, 0x80109480, 0x80109648, 0x80109668}},
    {0x8010D714, {0x8010979C, 0x80109814, 0x80109974, 0x80109B1C, 0x80109F28}},
    {0x8010D728, {0x8010A2A4, 0x8010A35C, 0x8010A570, 0x8010A4B4}}};
constexpr uint32_t kRouteWaypoints = 0x8010D738, kRouteHints = 0x8010D7A8;
constexpr uint32_t kRouteExtent = 0x8010D7AC, kRouteExamineBox = 0x8010D7B8;
constexpr uint8_t kHintMessages[3] = {25, 26, 27};
constexpr int16_t kRouteBox[6] = {-256, 256, -256, 256, -384, 0};
constexpr int16_t kRouteTalkBox[6] = {-512, 512, -512, 512, -512, 512};

// The messages of the stage bank the scene and the route actor open.
constexpr uint8_t kFirstMessage = 6, kAskMessage = 9, kRideMessage = 10, kStopMessage = 23,
                  kGoMessage = 22;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, kRoomStart, 0, kOwn, {actor960(kGruntClass)});
  const uint32_t own = kOwn + kOwnRoomBytes;
  image.put32(kRoomRoutines, kEvent30Trigger);
  image.put8(kRoomFlags, 0);
  put_family960(image, kClassTable960, kGruntClass, own, kGruntTop,
                {kGruntStates, kGruntBehaviours});

  image.put_words(kSceneRoutines, {kRouteScene, kRouteReturn, kRouteSkip});
  std::vector<placement> records;
  for (int k = 3; k >= 0; --k)
    records.push_back({.pool = kPool960, .cls = kGruntClass, .x = kLooseGrunts[k][0],
                       .z = kLooseGrunts[k][1], .flags = kLinkedFlags});
  for (int k = 3; k >= 0; --k)
    records.push_back({.pool = kPool960, .cls = kGruntClass, .x = kBlockers[k][0],
                       .z = kBlockers[k][1], .flags = kLinkedFlags});
  put_placements(image, kSceneRecords, records);  // its end lies where the first shot begins
  // Both shots look from behind the route's start toward lower z: the
  // first at the route actor and the player, the second along the route's
  // first leg.
  put_camera_shot(image, kFirstCamera, {{-6600, 0, 7600}, {-6300, -1200, 11600}});
  put_camera_shot(image, kSecondCamera, {{-6911, 0, 6000}, {-6300, -1200, 10800}});
  put_script(image, kFirstScript, {{0, 0, -1, kEmptyRoutine}}, kEmptyRoutine);
  put_script(image, kSecondScript, {{0, 0, -1, kEmptyRoutine}, {1, 0, -1, kEmptyRoutine}},
             kEmptyRoutine);

  image.put32(kClassTable268 + 4 * kRouteClass, kRouteDispatch);
  for (const routine_table& t : kRouteTables) image.put_words(t.at, t.routines);
  for (uint32_t n = 0; n < 14; ++n) {
    const int16_t w[4] = {kStage0CRoute[n][0], -1, kStage0CRoute[n][1], 0};
    for (uint32_t i = 0; i < 4; ++i) image.put16(kRouteWaypoints + 8 * n + 2 * i, uint16_t(w[i]));
  }
  image.put_bytes(kRouteHints, {kHintMessages[0], kHintMessages[1], kHintMessages[2]});
  for (uint32_t i = 0; i < 6; ++i) {
    image.put16(kRouteExtent + 2 * i, uint16_t(kRouteBox[i]));
    image.put16(kRouteExamineBox + 2 * i, uint16_t(kRouteTalkBox[i]));
  }

  tour_room_file room(kColours);
  room.add_room_reaching(0, kStage0CRoute[13][0], kStage0CActorStart[2]);
  room.add_box_actor(kPool960, kGruntClass, 0, 0, kStage0CGruntColour);
  room.add_box_actor(kPool268, kRouteClass, 0, 1, kStage0CRouteColour, 512, 2048);
  room.add_hub_actors();
  room.add_data(kStageBank,
                stage_message_bank({{kFirstMessage, kStage0CFirstText},
                                    {kAskMessage,
                                     kStage0CAskText,
                                     {kStage0CAnswers[0], kStage0CAnswers[1]}},
                                    {kRideMessage, kStage0CRideText},
                                    {kGoMessage, "GO"},
                                    {kStopMessage, kStage0CStopText}}));
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) {
  add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook, 1, kStage0CSceneEvent,
                          kSceneEventRoutine});
}

// A save made once the route has begun: plain field play with the grunt.
stage_tour tour() {
  return actor_stage_tour(kStage, "q5_st0c", kColours, kStage0CGruntColour, {kStage0CRouteFlag});
}

}  // namespace

extern const stage_builder kStage0CBuilder = {kStage, files, tables, tour};

}  // namespace synthetic::build
