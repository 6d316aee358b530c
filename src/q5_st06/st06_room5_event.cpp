// The event that leads to room 05: the player is held, the event's actors
// spawned and a CD read started; a 32-frame pause, then the script plays
// with its camera path; at its end (or a skip) the camera comes back
// behind the player and the stage switches at once to room 05.
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/q5_st06/st06_scene.h"
#include "src/stage_common/event_support.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"

namespace q5_st06 {

uint32_t St06_room5_event_setup(module_instance* m, uint32_t e);

namespace {

constexpr field<uint8_t> kSkip{10};  // 1 once the CD read has started
constexpr uint32_t kRecordCast0 = 0x80123908, kRecordCast1 = 0x8012391C, kRecordCast2 = 0x80123930;
constexpr uint32_t kCameraPath = 0x80123944;
constexpr uint32_t kScript = 0x801239C0;
constexpr uint32_t kStream = 0x2000000B, kStream2 = 0x20000013;
constexpr uint32_t kFreeStageWorks = 86;
constexpr uint32_t kRelease = 128;
constexpr uint32_t kPauseFrames = 32;
constexpr uint32_t kFadeSkip = 10;
constexpr uint32_t kFlagSecondScript = 1577;
constexpr uint32_t kBrighten = 18;
constexpr uint8_t kRoom05 = 5;
constexpr uint16_t kFades = 0xFF02;  // arrival fade 2, no departure fade
constexpr uint32_t kSoundCue = 10;
constexpr uint32_t kCdQueueWaitFrames = 100;

bool music_fading(module_instance* m) { return load_u8(m, kapu::kSoundFadeRequest) != 0; }
bool at(module_instance* m, uint32_t t) { return step_frames(m) == t; }
void state(module_instance* m, uint32_t w, uint8_t s) { guest_rec{m, w}.set(kapu::kObjState, s); }

// Places a work at x, y (whole units and 16.16), its facing, then z.
void place_xy_facing_z(module_instance* m, uint32_t w, int32_t x, int32_t y, int16_t facing, int32_t z) {
  guest_rec o{m, w};
  o.set(kapu::kObjPosX, int16_t(x));
  o.set(kapu::kObjPos16X, int32_t(uint32_t(x) << 16));
  o.set(kapu::kObjPosY, int16_t(y));
  o.set(kapu::kObjPos16Y, int32_t(uint32_t(y) << 16));
  o.set(kapu::kObjHeading, facing);
  o.set(kapu::kObjPosZ, int16_t(z));
  o.set(kapu::kObjPos16Z, int32_t(uint32_t(z) << 16));
}

}  // namespace

// Room 5's event: set up, then the player held by the scene with casts 0
// and 2 and the stream started; once it plays, a pause before the player's
// drawing flips and cast 1 appears; the script runs to its end or a skip,
// the camera follows again, and after the window closes the works are freed
// and the immediate change back to room 5 ends the event.
uint32_t St06_room5_event_main(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E{m, e};
  guest_rec p{m, kPl00Work};
  switch (E.get(kEvStep)) {
    case 0:
      St06_room5_event_setup(m, e);
      E.set(kEvStep, 1);
      break;
    case 1:
      if (func_80042238(m, kPl00Work) == 0) break;
      p.set(kapu::kPl00Mode, kPlHeldByScene);
      p.set(kapu::kPl00State, 0);
      p.set(kPlMotion, 0);
      func_8001EAE8(m, kRecordCast0);
      func_8001EAE8(m, kRecordCast2);
      func_8001D58C(m, kStream);
      E.set(kEvStep, 2);
      break;
    case 2:
      if (func_8001D878(m) == 0) break;
      E.set(kSkip, E.get(kSkip) | 1);
      func_8005D7C0(m);
      E.set(kapu::kEvTimer, 0);
      E.set(kEvStep, 3);
      break;
    case 3:
      E.set(kapu::kEvTimer, E.get(kapu::kEvTimer) + 1);
      if (uint32_t(E.get(kapu::kEvTimer)) != kPauseFrames) break;
      E.set(kEvStep, 4);
      p.set(kPlFlags, p.get(kPlFlags) ^ kDrawn);
      func_8001EAE8(m, kRecordCast1);
      break;
    case 4:
      if (E.get(kEvCut) == kCutEnd) {
        E.set(kEvStep, 5);
      } else if (func_8001DE84(m) != 0 && E.get(kSkip) == 1 && !fading(m) && !music_fading(m)) {
        func_80017C30(m, kFadeSkip);
        E.set(kEvStep, 5);
      } else {
        stage_common::Event_step_call(m, e);
        camera_and_timers(m);
      }
      break;
    case 5:
      if (fading(m) || music_fading(m)) break;
      camera_follow(m);
      func_80039820(m);
      E.set(kEvStep, 6);
      if (!Sce_flag_test(m, kFlagSecondScript)) func_8001E3F0(m, kBrighten);
      break;
    case 6: {
      if (window0_open(m)) break;
      func_8001D494(m, 0, 1, 0);
      p.set(kapu::kPl00State, p.get(kapu::kPl00State) + 1);
      func_80039820(m);
      Obj_work_flag_change(m, kFreeStageWorks, kRelease);
      guest_rec r{m, kStageChangeReq};
      r.set(kapu::kScrRequest, kapu::kScrRequestRoomChange);
      r.set(kapu::kScrStage, kStage06);
      r.set(kapu::kScrRoom, kRoom05);
      r.set(kapu::kScrKeepPlace, 0);
      r.set(kapu::kScrFades, kFades);
      clear_bits(p, kPlFlags, 0x01 | kDrawn);
      p.set(kapu::kPl00Riding, 0);
      E.set(kEvActive, 0);
      break;
    }
    default:
      break;
  }
  return 0;
}

// The camera at the origin with the event's path, the script, the skip
// bytes cleared and the stage's works freed.
uint32_t St06_room5_event_setup(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E{m, e};
  begin_script(m, e, kCameraPath, kScript);
  E.set(kSkip, 0);
  E.set(kEvSignal, 0);
  Obj_work_flag_change(m, kFreeStageWorks, kRelease);
  return 0;
}

// Plays sound 10 once the music is quiet, queues the second stream after
// frame 100 once the CD queue is empty, and moves the script on once the
// drive reads.
uint32_t St06_room5_step_cd_read(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E{m, e};
  switch (E.get(kEvIndex)) {
    case 0:
      if (music_fading(m)) break;
      Sound_call(m, kSoundCue, 0, 0);
      E.set(kEvIndex, 1);
      break;
    case 1:
      if (Cd_read_sync2(m) != 0 || int32_t(step_frames(m)) <= int32_t(kCdQueueWaitFrames)) break;
      func_8001D58C(m, kStream2);
      E.set(kEvIndex, 2);
      break;
    case 2:
      if (func_8001D878(m) == 0) break;
      E.set(kEvIndex, 0);
      func_8001F158(m);
      break;
    default:
      break;
  }
  return 0;
}

// Lets the player skip the room-5 scene from its third frame.
uint32_t St06_room5_step_unblock(module_instance* m, uint32_t e) {
  fn_frame f(m);
  if (at(m, 2)) clear_bits(guest_rec{m, e}, kSkip, 0x80);
  return 0;
}

// Places the room-5 figure (cast 0) far off, facing away.
uint32_t St06_room5_step_place_far(module_instance* m, uint32_t) {
  fn_frame f(m);
  if (at(m, 0)) place_xy_facing_z(m, cast(m, 0), -1760, -1600, 3968, 8400);
  return 0;
}

// Shows the player and places the room-5 figure near, facing +z.
uint32_t St06_room5_step_place_near(module_instance* m, uint32_t) {
  fn_frame f(m);
  if (!at(m, 0)) return 0;
  set_bits(guest_rec{m, kPl00Work}, kPlFlags, kDrawn);
  place_xy_facing_z(m, cast(m, 0), 512, -1800, 0, 2048);
  return 0;
}

// The room-5 figure acts (state 2) and settles back at frame 89.
uint32_t St06_room5_step_cast0(module_instance* m, uint32_t) {
  fn_frame f(m);
  if (at(m, 0)) state(m, cast(m, 0), 2);
  if (at(m, 89)) state(m, cast(m, 0), 1);
  return 0;
}

// Casts 1 and 2 act in turn on the scene's timer.
uint32_t St06_room5_step_casts(module_instance* m, uint32_t) {
  fn_frame f(m);
  if (at(m, 15)) state(m, cast(m, 2), 2);
  if (at(m, 30)) state(m, cast(m, 1), 5);
  if (at(m, 55)) state(m, cast(m, 1), 3);
  if (at(m, 59)) {
    state(m, cast(m, 2), 1);
    state(m, cast(m, 1), 4);
  }
  return 0;
}

// The room-5 scene's end: the figures settle and the screen fades out at frame 59.
uint32_t St06_room5_step_fade(module_instance* m, uint32_t) {
  fn_frame f(m);
  if (at(m, 0)) {
    state(m, cast(m, 0), 4);
    state(m, cast(m, 1), 2);
  }
  if (at(m, 59)) func_80017C30(m, kFadeSkip);
  if (at(m, 89)) state(m, cast(m, 0), 1);
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_room5_event,
    PORT_FN(0x8010305C, St06_room5_step_cd_read),
    PORT_FN(0x8010313C, St06_room5_step_unblock),
    PORT_FN(0x80103164, St06_room5_step_place_far),
    PORT_FN(0x801031C4, St06_room5_step_place_near),
    PORT_FN(0x80103240, St06_room5_step_cast0),
    PORT_FN(0x80103280, St06_room5_step_casts),
    PORT_FN(0x80103304, St06_room5_step_fade),
    PORT_FN(0x8010338C, St06_room5_event_setup),
    PORT_FN(0x80103438, St06_room5_event_main))
