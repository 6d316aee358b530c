// Stage 1E's event 76: the room routine that starts it, the direct room
// switch its cuts use, the event routine that holds the player, streams the
// CD audio, sets up the scene and runs the script to the change to stage
// 0x15, and the closing sequence with its data file, second stream and
// caption crawl.
#include <cstdint>

#include "src/kapu_vex.exe/code_8001F828/bg_model.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/imports.h"

namespace q5_st1e {

using namespace stage_common;

uint32_t Stage_change_to_1E(module_instance* m, uint32_t room);
uint32_t St1e_event_scene_setup(module_instance* m);

namespace {

using kapu::kObjFlags;
using kapu::kObjRunFlags;
using port::load_s16;
using port::load_u8;
using port::store_u16;

constexpr uint32_t kEvent = 76;
constexpr field<uint8_t> kEvMainState{4};    // St1e_event_main's state
constexpr field<uint8_t> kEvEndingStep{5};   // St1e_event_ending's step
constexpr uint32_t kNoCut = 255;             // a script record's cut byte: the script's end
constexpr uint32_t kCutSlot0 = kapu::kEvCast;

// The event's data in the stage's image.
constexpr uint32_t kScript = 0x8010496C;
constexpr uint32_t kCameraList = 0x8010444C;
constexpr uint32_t kSpawnRecords = 0x8010487C;
constexpr uint32_t kSpawnRecordBytes = 20;
constexpr uint32_t kSpawnCount = 12;

// The CD streams: the event's music (group 2, index 0, entry 29) and the
// closing's (group 2, index 1, entry 0); the closing's data file.
constexpr uint32_t kEventStream = 0x2000001D;
constexpr uint32_t kClosingStream = 0x20010000;
constexpr uint32_t kClosingFile = 203;
constexpr int32_t kStreamWaitFrames = 30;
// The CD audio's stop (CD request 2 with 0, 1, 0), as after a CD-audio fade-out.
constexpr uint32_t kCdStopMode = 0, kCdStopCommand = 1, kCdStopArg = 0;

// Screen fades: 2 out, 11 in.
constexpr uint32_t kFadeOut = 2, kFadeIn = 11;
// The closing's volumes: a fade of the CD audio down by 1 a frame, then the
// usual step and full volume again.
constexpr uint32_t kCdVolumeDown = 64;
constexpr uint32_t kClosingVolume = 100, kFullVolume = 127;
constexpr uint32_t kSlowFadeStep = 1, kUsualFadeStep = 4;

// The scene-models work (EVE_WORK class 6) and the caption crawl (72-byte
// class 34), kept through room switches.
constexpr uint32_t kSceneModelsClass = 6;
constexpr field<uint8_t> kModelReady{15};  // of the scene-models work
constexpr uint32_t kCrawlClass = 34;
constexpr uint8_t kKeep = kapu::kFxKeepThroughRooms;

// The player's flags: bit 0 runs, bit 1 draws.
constexpr uint32_t kPlayerRuns = 1, kPlayerRunsAndDraws = 3;
constexpr uint32_t kDrawBit = 2;

// The requests: a direct switch within stage 1E, and the change to stage
// 0x15 room 0 with fades.
constexpr uint32_t kStage1E = 0x1E;
constexpr uint32_t kNextStage = 0x15;
constexpr uint32_t kNoFades = 0xFFFF;

bool fade_running(module_instance* m) { return load_s16(m, kapu::kFadeRunning) != 0; }

void request(module_instance* m, uint32_t kind, uint32_t stage, uint32_t room) {
  guest_rec req{m, kapu::kStageChangeReq};
  req.set(kapu::kScrRequest, kind);
  req.set(kapu::kScrStage, stage);
  req.set(kapu::kScrRoom, room);
  req.set(field<uint32_t>{kapu::kScrTarget}, 0);  // x and y
  req.set(kapu::kScrTargetZ, 0);
  req.set(kapu::kScrFacingAfter, 0);
  req.set(kapu::kScrKeepPlace, 0);
  req.set(kapu::kScrFades, kNoFades);
}

void set_player_flags(module_instance* m, uint32_t clear, uint32_t set) {
  guest_rec p{m, kapu::kPl00Work};
  p.set(kObjFlags, (p.get(kObjFlags) & ~clear) | set);
}

// The closing's crawl: a 72-byte work of class 34 kept through room
// switches; false when the pool is full.
bool start_crawl(module_instance* m) {
  const uint32_t w = func_80031618(m);
  if (w == 0) return false;
  guest_rec r{m, w};
  r.set(kapu::kObjClassSubtype, kCrawlClass);
  r.set(kObjFlags, 1);
  r.set(kObjRunFlags, r.get(kObjRunFlags) | kKeep);
  return true;
}

}  // namespace

// Room routine: starts event 76 on the first hook frame after the room's
// start-up.
uint32_t St1e_event_start(module_instance* m, uint32_t block) {
  fn_frame f(m);
  guest_rec b{m, block};
  if (b.get(kapu::kRoomHookStep) == 0) {
    func_8001DDE4(m, kEvent);
    b.set(kapu::kRoomHookStep, b.get(kapu::kRoomHookStep) + 1);
  }
  return 0;
}

// Requests a direct switch to a room of stage 1E, at the origin facing 0,
// without fades.
uint32_t Stage_change_to_1E(module_instance* m, uint32_t room) {
  fn_frame f(m);
  request(m, kapu::kScrRequestRoomChange, kStage1E, room);
  return 0;
}

// The closing sequence, one step a frame at most: fade in, the data file,
// the second stream, the caption crawl with a fade out, the wait for the
// crawl, the CD audio faded down, then a fade in before the event routine
// moves on.
uint32_t St1e_event_ending(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec ev{m, e};
  const uint32_t step = ev.get(kEvEndingStep);
  bool done = true;
  switch (step) {
    case 0:
      func_80017C30(m, kFadeIn);
      break;
    case 1: {
      if (fade_running(m)) return 0;
      // MENDED: the console cleared the bit through an empty cast slot 0
      // too, writing at address 0; an empty slot is skipped here
      // (St1eEventTest.EventEndingSkipsAnEmptyCastSlot).
      if (const uint32_t cast0 = port::load_u32(m, e + kCutSlot0); cast0 != 0) {
        guest_rec c{m, cast0};
        c.set(kObjFlags, c.get(kObjFlags) & ~kDrawBit);
      }
      guest_rec bg{m, kapu::kBgModelRecs};
      bg.set(kapu::kBgSwitches, bg.get(kapu::kBgSwitches) & ~(kapu::kBgAnimate | kapu::kBgDraw));
      Cd_read_comb(m, kClosingFile);
      break;
    }
    case 2:
      if (Cd_read_sync2(m) != 0) return 0;
      func_8001D58C(m, kClosingStream);
      store_u16(m, kapu::kSoundCdVolume, kClosingVolume);
      break;
    case 3:
      if (func_8001D878(m) == 0) return 0;
      // MENDED: the console started fade 2 and moved on to the wait for the
      // crawl even when the 72-byte pool was full, so the wait never ended.
      // Here the step stays and takes a work again on later frames; fade 2
      // starts once the crawl is made
      // (St1eEventTest.EventEndingRetriesTheCrawlUntilAWorkIsFree).
      if (!start_crawl(m)) return 0;
      func_80017C30(m, kFadeOut);
      break;
    case 4:
      done = false;  // the crawl moves the step on when its last row has entered
      break;
    case 5:
      store_u8(m, kapu::kSoundFadeStep, kSlowFadeStep);
      func_8001D854(m, kCdVolumeDown);
      break;
    case 6:
      if (load_u8(m, kapu::kSoundFadeRequest) != 0) return 0;
      store_u8(m, kapu::kSoundFadeStep, kUsualFadeStep);
      store_u16(m, kapu::kSoundCdVolume, kFullVolume);
      func_80017C30(m, kFadeIn);
      break;
    case 7:
      if (fade_running(m)) return 0;
      ev.set(kEvMainState, ev.get(kEvMainState) + 1);
      done = false;
      break;
    default:
      done = false;
      break;
  }
  if (done) ev.set(kEvEndingStep, step + 1);
  return 0;
}

// The event's scene: the camera's reference point and mode, the script and
// its camera commands, the twelve cast members, and the scene-models work
// when an event work is free.
uint32_t St1e_event_scene_setup(module_instance* m) {
  fn_frame f(m);
  func_8001E6C0(m, 0, 0, 0);
  func_8001F20C(m, kScript, kCameraList);
  for (uint32_t i = 0; i < kSpawnCount; ++i) func_8001EAE8(m, kSpawnRecords + kSpawnRecordBytes * i);
  const uint32_t w = func_800316BC(m);
  if (w == 0) return 0;
  guest_rec r{m, w};
  r.set(kModelReady, 0);
  r.set(kapu::kObjClass, kSceneModelsClass);
  r.set(kObjFlags, 1);
  r.set(kObjRunFlags, r.get(kObjRunFlags) | kKeep);
  return 0;
}

// The event routine: holds the player, streams the event's audio, waits
// thirty frames, fades out, sets up the scene, then runs the script a frame
// at a time until its end (or the closing sequence) leads to the change to
// stage 0x15 and the player's release.
uint32_t St1e_event_main(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec ev{m, e};
  switch (ev.get(kEvMainState)) {
    case 0:
      if (func_80042238(m, kapu::kPl00Work) == 0) return 0;
      set_player_flags(m, kPlayerRunsAndDraws, 0);
      func_8001D58C(m, kEventStream);
      ev.set(kEvMainState, 1);
      return 0;
    case 1:
      if (func_8001D878(m) == 0) return 0;
      ev.set(kapu::kEvTimer, kStreamWaitFrames);
      ev.set(kEvMainState, 2);
      return 0;
    case 2:
      ev.set(kapu::kEvTimer, ev.get(kapu::kEvTimer) - 1);
      if (ev.get(kapu::kEvTimer) != 0) return 0;
      func_80017C30(m, kFadeOut);
      ev.set(kEvMainState, 3);
      return 0;
    case 3:
      St1e_event_scene_setup(m);
      ev.set(kEvMainState, 4);
      [[fallthrough]];
    case 4:
      if (!fade_running(m) && load_u8(m, ev.get(kapu::kEvScript)) == kNoCut) {
        func_80017C30(m, kFadeIn);
        ev.set(kEvMainState, 5);
      }
      [[fallthrough]];
    case 5:
      Event_step_call(m, e);
      func_8001EC0C(m);
      func_8001F070(m);
      if (ev.get(kEvMainState) == 5 && !fade_running(m)) {
        request(m, kapu::kScrRequestWithFades, kNextStage, 0);
        ev.set(kapu::kEvActive, 0);
        func_8001D494(m, kCdStopMode, kCdStopCommand, kCdStopArg);
        set_player_flags(m, 0, kPlayerRuns);
        func_80042314(m, kapu::kPl00Work);
      }
      return 0;
  }
  return 0;
}

}  // namespace q5_st1e

using namespace q5_st1e;

PORT_GAME_FILE(st1e_event,
    PORT_FN(0x801002F0, St1e_event_start),
    PORT_FN(0x8010033C, Stage_change_to_1E),
    PORT_FN(0x80100ED4, St1e_event_ending),
    PORT_FN(0x80101078, St1e_event_scene_setup),
    PORT_FN(0x80101118, Event_step_call),
    PORT_FN(0x80101158, St1e_event_main))
