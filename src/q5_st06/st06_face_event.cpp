// The face-actor event: loading behind a screen fade (a data file, then a
// CD read), a script whose steps choose the face-animated actor's
// sequences and move background layers, a switch to room 03 on the way,
// and at its end a stage change to room 02. A skip may be recorded while
// loading; the playing state then skips on its first call.
#include "src/q5_st06/st06_scene.h"

#include "src/kapu_vex.exe/code_8001F828/bg_model.h"

namespace q5_st06 {

uint32_t St06_stage_change_to(module_instance* m, uint32_t room);

namespace {

constexpr field<uint8_t> kSkip{10};  // 128 while loading; bit 0 a skip seen then
constexpr uint8_t kLoading = 128, kSkipSeen = 1;

constexpr uint32_t kLoadPath = 0x80123A30, kPlayPath = 0x80123A80;
constexpr uint32_t kLoadScript = 0x80123E70, kPlayScript = 0x80123E80;
constexpr uint32_t kRecordCast0 = 0x801239F4, kRecordCast0Again = 0x80123A08, kRecordCast2 = 0x80123A1C;
// Background values: flags byte, then the two motion halfwords.
constexpr uint32_t kBg0Values = 0x80123EF0, kBgLayerValues = 0x80123EF6;
constexpr field<uint8_t> kValueFlags{0};
constexpr field<int16_t> kValueMotionX{2};
constexpr field<int16_t> kValueMotionY{4};

constexpr uint32_t kFadeLoad = 3, kFadeEnd = 20, kFadeSkip = 8;
constexpr uint32_t kDataFile = 98;
constexpr uint32_t kStream = 0x20000007;
constexpr uint32_t kFreeAllButPlayer = 126;
constexpr uint32_t kRelease = 128;
constexpr uint8_t kRoom02 = 2, kRoom03 = 3;

// The face actor (cast 1): its sequence (the behaviour +9, with the
// sub-state cleared to start it) and its body-animation hold (+13).
constexpr field<uint8_t> kSequence = kapu::kObjBehaviour;
constexpr field<uint8_t> kSequenceSubState = kapu::kObjSubState;
constexpr field<uint8_t> kBodyHold{13};

uint32_t bg(uint32_t n) { return kapu::kBgModelRecs + kapu::kBgModelBytes * n; }
void bg_set(module_instance* m, uint32_t n, uint32_t values) {
  guest_rec b{m, bg(n)}, v{m, values};
  b.set(kapu::kBgSwitches, v.get(kValueFlags));
  b.set(kapu::kBgSpeedX, v.get(kValueMotionX));
  b.set(kapu::kBgSpeedY, v.get(kValueMotionY));
}

bool skip_test(module_instance* m) { return func_8001DE84(m) != 0; }

guest_rec face(module_instance* m) { return guest_rec{m, cast(m, 1)}; }
void sequence(module_instance* m, uint8_t n) {
  face(m).set(kSequence, n);
  face(m).set(kSequenceSubState, 0);
}
void release(module_instance* m) { face(m).set(kBodyHold, 0); }
bool at(module_instance* m, uint32_t t) { return step_frames(m) == t; }
// At frame t: the body released, then sequence n started.
void release_then(module_instance* m, uint32_t t, uint8_t n) {
  if (!at(m, t)) return;
  release(m);
  sequence(m, n);
}

}  // namespace

// Loads the event: the loading camera and script, cast 0, background 0,
// the fade, data file 98 and the CD stream; records a skip held meanwhile.
uint32_t St06_face_event_load(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E{m, e};
  switch (E.get(kEvStep2)) {
    case 0:
      begin_script(m, e, kLoadPath, kLoadScript);
      E.set(kSkip, kLoading);
      func_8001EAE8(m, kRecordCast0);
      bg_set(m, 0, kBg0Values);
      E.set(kEvStep2, 1);
      break;
    case 1:
      func_80017C30(m, kFadeLoad);
      Cd_read_comb(m, kDataFile);
      E.set(kEvStep2, 2);
      break;
    case 2:
      if (fading(m) || Cd_read_sync2(m) != 0) break;
      func_8001D58C(m, kStream);
      E.set(kEvStep2, 3);
      break;
    case 3:
      if (func_8001D878(m) == 0) break;
      func_8001F1DC(m);
      store_u32(m, kapu::kEventCameraList, kPlayPath);
      E.set(kEvStep2, 0);
      E.set(kEvScript, kPlayScript);
      E.set(kSkip, E.get(kSkip) & kSkipSeen);
      E.set(kEvStep, 1);
      break;
    default:
      break;
  }
  if (skip_test(m)) E.set(kSkip, E.get(kSkip) | kSkipSeen);
  camera_and_timers(m);
  return 0;
}

// Plays the script until it runs out or is skipped, then fades out.
uint32_t St06_face_event_play(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E{m, e};
  const bool ran_out = E.get(kEvCut) == kCutEnd;
  if (!ran_out) {
    port::call_address(m, load_u32(m, E.get(kEvScript) + 4), e);
    if (!skip_test(m) && E.get(kSkip) != kSkipSeen) {
      camera_and_timers(m);
      return 0;
    }
  }
  func_80017C30(m, ran_out ? kFadeEnd : kFadeSkip);
  E.set(kEvStep2, 0);
  E.set(kEvStep, 2);
  camera_and_timers(m);
  return 0;
}

// After the fade: frees the stage's works, gives the camera back and
// changes to room 02 through the full stage change; then ends.
uint32_t St06_face_event_end(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E{m, e};
  if (!fading(m)) {
    if (E.get(kEvStep2) == 0) {
      func_8001D494(m, 0, 1, 0);
      Obj_work_flag_change(m, kFreeAllButPlayer, kRelease);
      func_8003697C(m);
      camera_follow(m);
      func_80039820(m);
      St06_stage_change_to(m, kRoom02);
      set_request(m, kReqFadedOut);
      E.set(kEvStep2, 1);
    } else if (E.get(kEvStep2) == 1) {
      guest_rec b{m, bg(0)};
      b.set(kapu::kBgSwitches, b.get(kapu::kBgSwitches) | kapu::kBgAnimate | kapu::kBgDraw);
      E.set(kEvActive, 0);
    }
  }
  if (E.get(kSkip) != 0) camera_and_timers(m);
  return 0;
}

// The face scene's first cut: the backdrop off, cast 0 freed and respawned, room 3 entered; cast 1
// takes sequence 1 next frame.
uint32_t St06_face_event_step_room03(module_instance* m, uint32_t) {
  fn_frame f(m);
  if (at(m, 0)) {
    guest_rec{m, bg(0)}.set(kapu::kBgSwitches, 0);
    func_80031824(m, cast(m, 0));
    func_8001EAE8(m, kRecordCast0Again);
    St06_stage_change_to(m, kRoom03);
  }
  if (at(m, 1)) sequence(m, 1);
  return 0;
}

// Cast 1 takes sequence 2, then 3 and 4, on the scene's timer.
uint32_t St06_face_event_step_seq02(module_instance* m, uint32_t e) {
  fn_frame f(m);
  if (at(m, 0)) {
    guest_rec{m, e}.set(kEvStep2, 0);
    sequence(m, 2);
  }
  if (at(m, 50)) release(m);
  release_then(m, 120, 3);
  release_then(m, 450, 4);
  return 0;
}

// Cast 1 takes sequence 5; its hold is let go at frame 30.
uint32_t St06_face_event_step_seq05(module_instance* m, uint32_t) {
  fn_frame f(m);
  if (at(m, 0)) sequence(m, 5);
  if (at(m, 30)) release(m);
  return 0;
}

// Cast 1 takes sequences 6 and 7, 30 frames apart.
uint32_t St06_face_event_step_seq06(module_instance* m, uint32_t) {
  fn_frame f(m);
  release_then(m, 0, 6);
  release_then(m, 30, 7);
  return 0;
}

// A new cast member and the four moving backdrops; cast 1 takes sequence 8.
uint32_t St06_face_event_step_seq08(module_instance* m, uint32_t) {
  fn_frame f(m);
  if (!at(m, 0)) return 0;
  func_8001EAE8(m, kRecordCast2);
  sequence(m, 8);
  for (uint32_t n = 1; n <= 4; ++n) bg_set(m, n, kBgLayerValues);
  return 0;
}

// Cast 2 freed and the backdrops off; cast 1 held, then sequences 9, 10 and 11 on the timer.
uint32_t St06_face_event_step_seq09(module_instance* m, uint32_t) {
  fn_frame f(m);
  if (at(m, 0)) {
    func_80031824(m, cast(m, 2));
    for (uint32_t n = 1; n <= 4; ++n) guest_rec{m, bg(n)}.set(kapu::kBgSwitches, 0);
    sequence(m, 9);
    face(m).set(kBodyHold, face(m).get(kBodyHold) + 1);
  }
  if (at(m, 110)) release(m);
  release_then(m, 190, 10);
  release_then(m, 250, 11);
  return 0;
}

// Cast 1 takes sequence 12.
uint32_t St06_face_event_step_seq12(module_instance* m, uint32_t) {
  fn_frame f(m);
  release_then(m, 0, 12);
  return 0;
}

// Cast 1 takes sequence 13.
uint32_t St06_face_event_step_seq13(module_instance* m, uint32_t) {
  fn_frame f(m);
  release_then(m, 0, 13);
  return 0;
}

// Cast 1 takes sequences 14 to 17 at frames 0, 360, 400 and 480.
uint32_t St06_face_event_step_seq14(module_instance* m, uint32_t) {
  fn_frame f(m);
  release_then(m, 0, 14);
  release_then(m, 360, 15);
  release_then(m, 400, 16);
  release_then(m, 480, 17);
  return 0;
}

// Cast 1 takes sequence 18 at frame 80.
uint32_t St06_face_event_step_seq18(module_instance* m, uint32_t) {
  fn_frame f(m);
  release_then(m, 80, 18);
  return 0;
}

// Requests the switch to `room` of stage 06 at once, at the origin facing
// 0, without fades.
uint32_t St06_stage_change_to(module_instance* m, uint32_t room) {
  fn_frame f(m);
  guest_rec r{m, kStageChangeReq};
  r.set(kapu::kScrRequest, kapu::kScrRequestRoomChange);
  r.set(kapu::kScrStage, kStage06);
  r.set(kapu::kScrRoom, room);
  r.set(field<uint32_t>{kapu::kScrTarget}, 0);
  r.set(kapu::kScrTargetZ, int16_t(0));
  r.set(kapu::kScrFacingAfter, int16_t(0));
  r.set(kapu::kScrKeepPlace, 0);
  r.set(kapu::kScrFades, uint16_t(0xFFFF));
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_face_event,
    PORT_FN(0x8010374C, St06_face_event_load),
    PORT_FN(0x80103904, St06_face_event_play),
    PORT_FN(0x80103998, St06_face_event_end),
    PORT_FN(0x80103A8C, St06_face_event_step_room03),
    PORT_FN(0x80103B0C, St06_face_event_step_seq02),
    PORT_FN(0x80103B98, St06_face_event_step_seq05),
    PORT_FN(0x80103BE4, St06_face_event_step_seq06),
    PORT_FN(0x80103C34, St06_face_event_step_seq08),
    PORT_FN(0x80103CD8, St06_face_event_step_seq09),
    PORT_FN(0x80103DC8, St06_face_event_step_seq12),
    PORT_FN(0x80103DF4, St06_face_event_step_seq13),
    PORT_FN(0x80103E20, St06_face_event_step_seq14),
    PORT_FN(0x80103EA4, St06_face_event_step_seq18),
    PORT_FN(0x80103ED0, St06_stage_change_to))
