// Stage 0x12 of the synthetic disc: the overlay file whose tables the
// compiled q5_st12 reads (its class tables, the room start's tables, the
// room hook's routine table, the scene's cast, camera path and script) and
// the room file of its room 0, and the executable's event routine and
// voice clip of the scene.
#include "tests/support/synthetic_disc/synthetic_stage12.h"

#include "tests/support/synthetic_disc/synthetic_disc.h"
#include "tests/support/synthetic_disc/synthetic_disc_parts.h"
#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = kStage12;
constexpr uint32_t kTables = 0x80107E38;  // the class tables begin the stage's tables
constexpr uint32_t kImageEnd = 0x80108D00;

// The module's entries: stage start (the class tables), room start, room
// hook.
constexpr uint32_t kTableSet = 0x801001D4, kRoomInit = 0x8010023C, kRoomHook = 0x801003C8;
// The room start's tables, by room: background list, placement list, exit
// list, environment record, light record index and the light records.
constexpr uint32_t kBackgrounds = 0x801080D4, kPlacements = 0x80108160, kExits = 0x801081D4;
constexpr uint32_t kEnvRecords = 0x801081E8, kLightIndexes = 0x80108330, kLights = 0x801082B0;
// Room 0's routine while flag 511 is clear: the scene's trigger, which
// spawns its group (no record) and, once flag 33 is set and flag 106
// clear, starts event 51.
constexpr uint32_t kRoomRoutines = 0x80108410, kSceneTrigger = 0x80100510;
constexpr uint32_t kTriggerGroup = 0x801087A0;
constexpr uint32_t kSceneEvent = 51;
// The scene: its event routine, the twelve cast records (none makes a
// work: pool kind 0 is no stage pool), the camera path (its end at once)
// and the script (one empty step of kStage12SceneFrames frames, then the
// end record).
constexpr uint32_t kSceneRoutine = 0x80100D88;
constexpr uint32_t kCast = 0x80108804, kCastBytes = 12 * 20;
constexpr uint32_t kCameraPath = 0x801088F4, kCameraPathEnd = 0xFF000000;
constexpr uint32_t kScript = 0x80108AF0, kEmptyStep = 0x80100878;
constexpr uint8_t kScriptEnd = 0xFF;
constexpr int16_t kStepUntilAdvanced = -1;
// The scene's voice (packed id 0x20010015: group 2, index 1, clip 21) is
// the audio file's clip: index 1 of group 2's lists (stage 0 gives group 2
// the disc's lists) names the audio file and a clip table placed so that
// its clip 21 is the free record at kVoiceRecord.
constexpr uint32_t kVoiceIndex = 1, kVoiceClip = 21;
constexpr uint32_t kVoiceRecord = kOwnLists + 0x520;

// The tour room's lists, past the stage's tables.
constexpr uint32_t kOwnRoom = 0x80108C00;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  put_tour_room_tables(image, {kPlacements, kExits, kEnvRecords, kLightIndexes, kLights, kBackgrounds},
                       0, kOwnRoom);
  image.put32(kRoomRoutines, kSceneTrigger);
  image.put_words(kTriggerGroup, {0, 0});
  image.put_bytes(kCast, std::vector<uint8_t>(kCastBytes, 0));
  image.put32(kCameraPath, kCameraPathEnd);
  image.put_bytes(kScript, {0, 0});
  image.put16(kScript + 2, uint16_t(kStage12SceneFrames));
  image.put32(kScript + 4, kEmptyStep);
  image.put_bytes(kScript + 8, {kScriptEnd, 0});
  image.put16(kScript + 10, uint16_t(kStepUntilAdvanced));
  image.put32(kScript + 12, kEmptyStep);

  tour_room_file room({kStage12NearColour, kStage12MiddleColour, kStage12FarColour, kStage12WallColour});
  room.add_room(0);
  room.add_hub_actors();
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) {
  add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kRoomHook});
  add_event_routine(exe, kSceneEvent, kSceneRoutine);
  exe.put32(kClipFiles + 4 * kVoiceIndex, kFileXa);
  exe.put32(kClipDirectory + 4 * kVoiceIndex, kVoiceRecord - 8 * kVoiceClip);
  exe.put_words(kVoiceRecord, {uint32_t(kXaChannel) << 24, kXaClipEnd});
}

}  // namespace

extern const stage_builder kStage12Builder = {kStage, files, tables, nullptr};

}  // namespace synthetic::build
