// Stage 0x0F of the synthetic disc: the overlay file whose tables the
// compiled q5_st0f reads (its class tables, the room start's tables and
// room-event ids, the room hook's routine table) and the room file of its
// tour room, room 0, where a townsperson stands.
#include "tests/support/synthetic_disc/synthetic_stage0f.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

// The tour room's colours.
constexpr room_colours kColours = {kStage0FNearColour, kStage0FMiddleColour, kStage0FFarColour,
                                   kStage0FWallColour};
constexpr uint32_t kStage = kStage0F;
constexpr uint32_t kTables = 0x80104840;  // the class tables begin the stage's tables
constexpr uint32_t kImageEnd = 0x80106300;

// The module's entries: stage start (the class tables), room start, room
// hook.
constexpr uint32_t kTableSet = 0x8010005C, kRoomInit = 0x801000CC, kRoomHook = 0x8010025C;
// The room start's tables, by room: placement list, exit list,
// environment record, light record index and the light records; the room
// events' ids (a 0 ends the list: none).
constexpr uint32_t kPlacements = 0x80104B24, kExits = 0x80104C54, kEnvRecords = 0x80104C64;
constexpr uint32_t kLightIndexes = 0x80104D14, kLights = 0x80104D04;
constexpr uint32_t kRoomEventIds = 0x801058F8;
// The room's routine while flag 511 is clear: one that does nothing, so
// the room stays in its own routine.
constexpr uint32_t kRoomRoutines = 0x80104E24, kRoutineNone = 0x80100354;

// The 960-byte works' class table names by class (the townsperson's
// kind) a routine list by routine byte. The townsperson (the stage
// library's town NPC set): kind 1, whose routine 0 runs its state by +8
// (set-up, then its frame), the frame its behaviour by +9; the placement's
// parameter bytes are 0: behaviour 0, standing, its idle by sub-state
// (start, wait, end, the idle animation's end), each wait 30 frames. Its
// drop shadow record by kind: size 12, as the stages' objects draw it.
constexpr uint32_t kClassTable960 = kTables;
constexpr uint8_t kNpcKind = 1;
constexpr uint32_t kNpcEntry = 0x80100F74;
constexpr uint32_t kNpcStates = 0x80105EBC, kNpcInit = 0x80100FB0, kNpcMain = 0x80101170;
constexpr uint32_t kNpcBehaviours = 0x80105EC8, kIdleDispatch = 0x8010134C;
constexpr uint32_t kIdleSubStates = 0x80105EEC;
constexpr uint32_t kIdleRoutines[] = {0x80101388, 0x801013F8, 0x8010146C, 0x801014D4};
constexpr uint32_t kWaitTimes = 0x80105EFC, kWaitTimeBytes = 64;
constexpr uint8_t kWaitFrames = 30;
constexpr uint32_t kShadows = 0x80105960, kShadowBytes = 12;
constexpr uint32_t kShadowSize = 12, kShadowB = 512;

// The tour room's lists, past the stage's tables, and the townsperson's
// routine list.
constexpr uint32_t kOwnRoom = 0x80106200;
constexpr uint32_t kNpcRoutines = kOwnRoom + 0xE0;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, {kPlacements, kExits, kEnvRecords, kLightIndexes, kLights}, 0, kOwnRoom,
                       {{kPool960, kNpcKind, 0, kTourActorX, kTourY, kTourActorZ}});
  put_class_row(image, kClassTable960, kNpcKind, kNpcRoutines, kNpcEntry);
  image.put_words(kNpcStates, {kNpcInit, kNpcMain});
  image.put32(kNpcBehaviours, kIdleDispatch);
  for (uint32_t i = 0; i < 4; ++i) image.put32(kIdleSubStates + 4 * i, kIdleRoutines[i]);
  image.put_bytes(kWaitTimes, std::vector<uint8_t>(kWaitTimeBytes, kWaitFrames));
  image.put_words(kShadows + kShadowBytes * kNpcKind, {kShadowSize, kShadowB, 0});
  image.put8(kRoomEventIds, 0);
  image.put32(kRoomRoutines, kRoutineNone);

  tour_room_file room(kColours);
  room.add_room(0);
  room.add_box_actor(kPool960, kNpcKind, 0, 0, kStage0FNpcColour);
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) { add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook}); }

stage_tour tour() {
  return {kStage, 0, "q5_st0f", stage_entry::continued,
          kColours,
          {},
          {{kTourActor[0], kStage0FNpcColour}, {kTourActor[1], kStage0FNpcColour}}};
}

}  // namespace

extern const stage_builder kStage0FBuilder = {kStage, files, tables, tour};

}  // namespace synthetic::build
