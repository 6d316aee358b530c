// Stage 19's second scene: the held player moved and given back, the
// plume sources and props (class 27), and the change to room 3 at its end.
#include "src/q5_st19/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/scene_steps.h"
#include "src/q5_st19/st19_scene.h"
#include "src/q5_st19/st19_scene_kit.h"

namespace q5_st19 {
namespace {

using kapu::kPl00Work;
using namespace st19_scene;

// The event routine's step (+4 of the event state).
constexpr field<uint8_t> kRunStep{4};
// Steps 0 to 4 each take a call of their own, while 5 to 7 can pass in one call. The values 8 and
// 9 have no name here, and the run does nothing on them.
enum : uint32_t {
  kHold,
  kLoadFile,
  kQueueWait,
  kReadWait,
  kCountdown,
  kFadeIn,
  kSetUp,
  kPlay,
  kFinish = 10,
};
// Handed over when the drive reads are done and counted out in the kCountdown step.
constexpr int32_t kCountdownFrames = 5;

// The scene's data and files.
constexpr uint32_t kCameraPath = 0x801190D8;
constexpr uint32_t kScript = 0x801197C0;
constexpr uint32_t kSpawnCast[] = {0x8011909C, 0x801190B0, 0x801190C4};
constexpr uint32_t kDataFile = 182;
constexpr uint32_t kStream = 0x20010014;
constexpr uint32_t kFileReleaseFirst = 1;
constexpr uint32_t kFileRecordLoaded = 1;

// Plume sources and props: class 27, subtypes 0 and 1.
constexpr uint32_t kPlumes = 9;
constexpr uint32_t kProps = 12;
constexpr uint32_t kPlumeClass = 27;
// The class is the low byte and the subtype the high byte of one halfword: 0x011B is class 27
// (0x1B), subtype 1, while 27 alone is subtype 0.
constexpr uint32_t kPropClass = 0x011B;
constexpr field<uint8_t> kFxIndex{12};

// The held player: mode 3, state 1, at (560, -1, 380) facing 1024; given
// back at (260, -1, 380).
constexpr uint32_t kHeldMode = 3;
constexpr uint32_t kHeldState = 1;
constexpr int32_t kStartX = 560;
constexpr int32_t kY = -1;
constexpr int32_t kZ = 380;
constexpr int32_t kEndX = 260;
constexpr uint32_t kStartAngles = 0x04000000;  // x 0, heading 1024
// One word over the x and y halves, so kStartAngles sets both in a single store: the low half is
// x, the high half the heading.
constexpr field<uint32_t> kRotXY{0};            // of the rotation halves
constexpr uint32_t kHeldMotion = 48;
constexpr uint32_t kPlacedOnce = 0x10;
constexpr uint32_t kBrightnessStep = 15;
// The two weapon words wait here from hold_player until finish puts them back; nothing else here
// writes them.
constexpr uint32_t kWeaponSaveA = 0x8011F4DC;
constexpr uint32_t kWeaponSaveB = 0x8011F4E0;

// Releases, fades, the stream's end and the change to room 3.
constexpr uint32_t kReleasedPools = 86;
constexpr uint32_t kReleaseOp = 128;
constexpr uint32_t kFadeIn5 = 5;
constexpr uint32_t kFadeOut11 = 11;
constexpr uint32_t kStreamEnd = 0;
constexpr uint32_t kStreamEndValue = 1;
constexpr uint32_t kThisStage = 0x19;
constexpr uint32_t kNextRoom = 3;
constexpr uint32_t kFadesOutIn = 0xFF02;  // fade-out type 2, no fade-in
// One word over the request's X and Y targets, cleared together in finish.
constexpr field<uint32_t> kReqTargetXY{8};

// Brings the halfword place in line with the 16.16 words. It has to follow each change of the
// words, or the two forms of the player's place disagree.
void pose_from_words(module_instance* m) {
  func_80030150(m, kPl00Work + kapu::kPl00PlacePos16, kPl00Work + kapu::kPl00PlacePos);
}
// Writes the words only; the caller runs pose_from_words afterwards. For x = 560 the word is
// 0x02300000, and y = -1 gives 0xFFFF0000. The cast to unsigned comes before the shift so that
// negative values shift cleanly.
void pose_words(module_instance* m, int32_t x) {
  store_u32(m, pose_word(kAxisX), uint32_t(x) << 16);
  store_u32(m, pose_word(kAxisY), uint32_t(kY) << 16);
  store_u32(m, pose_word(kAxisZ), uint32_t(kZ) << 16);
}

// Must run once per event: a second run would save the zeros set below over the weapons that
// finish has to give back.
void hold_player(module_instance* m) {
  guest_rec p{m, kPl00Work};
  p.set(kapu::kPl00Mode, kHeldMode);
  p.set(kapu::kPl00State, kHeldState);
  pose_words(m, kStartX);
  p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kPlacedOnce);
  pose_from_words(m);
  guest_rec rot{m, kPl00Work + kapu::kPl00PlaceRot};
  rot.set(kRotXY, kStartAngles);
  rot.set(kapu::kSvZ, 0);
  p.set(kapu::kPl00HoldAnim, kHeldMotion);
  // Both weapon words are saved before they are cleared; the order cannot be turned round.
  store_u32(m, kWeaponSaveA, p.get(kapu::kPl00WeaponAU));
  store_u32(m, kWeaponSaveB, p.get(kapu::kPl00WeaponBU));
  p.set(kapu::kPl00WeaponAU, 0);
  p.set(kapu::kPl00WeaponBU, 0);
  func_8001E3F0(m, kBrightnessStep);
  func_8001E6C0(m, 0, 0, 0);
  // Clears the pools now, long before St19_event2_scene_setup fills them with the scene's own
  // works.
  Obj_work_flag_change(m, kReleasedPools, kReleaseOp);
  MojiTaskKill(m);
}

// The end: the request for room 3, the event's end, the player given back
// in place with its weapons before its hold is released.
void finish(module_instance* m, guest_rec& e) {
  // The request is filled in before the event is marked as ended and the player let go.
  guest_rec r{m, kapu::kStageChangeReq};
  r.set(kapu::kScrRequest, kapu::kScrRequestWithFades);
  r.set(kapu::kScrStage, kThisStage);
  r.set(kapu::kScrRoom, kNextRoom);
  r.set(kReqTargetXY, 0);
  r.set(kapu::kScrTargetZ, 0);
  r.set(kapu::kScrFacingAfter, 0);
  r.set(kapu::kScrKeepPlace, 0);
  r.set(kapu::kScrFades, kFadesOutIn);
  e.set(kapu::kEvActive, 0);
  // The player is given back at x = 260, the x that the kPlace cue also uses. The words are set
  // first and the halves taken from them below.
  pose_words(m, kEndX);
  guest_rec p{m, kPl00Work};
  p.set(kapu::kPl00WeaponAU, load_u32(m, kWeaponSaveA));
  p.set(kapu::kPl00WeaponBU, load_u32(m, kWeaponSaveB));
  pose_from_words(m);
  guest_rec rot{m, kPl00Work + kapu::kPl00PlaceRot};
  rot.set(kapu::kSvX, 0);
  rot.set(kapu::kSvY, 0);
  rot.set(kapu::kSvZ, 0);
  // The same pools as in hold_player, so the plumes and props of the scene go before the room
  // changes.
  Obj_work_flag_change(m, kReleasedPools, kReleaseOp);
  func_8001D494(m, kStreamEnd, kStreamEndValue, kStreamEnd);
  func_80042314(m, kPl00Work);
}

}  // namespace

// The second event's run: once the music fade is done the player is held,
// the scene's data file read and its stream started; a countdown after
// the drive reads, a fade-in with the player shown and the scene set up;
// the script's steps run until its end or a skip, then a fade-out and,
// once it is done, the event's finish.
uint32_t St19_event2_run(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  // The loading steps return straight from their case, so no script runs before the scene is set
  // up. Only the later steps leave the switch and reach the code below.
  switch (e.get(kRunStep)) {
    case kHold:
      // QUIRK: the waits for the music and the player have no time-out.
      if (port::load_u8(m, kapu::kSoundFadeRequest) != 0) return 0;
      // Asked for only once the music fade request is 0, and hold_player runs only after it
      // answers non-zero, so a wait here changes nothing else.
      if (func_80042238(m, kPl00Work) == 0) return 0;
      hold_player(m);
      e.set(kRunStep, kLoadFile);
      return 0;
    case kLoadFile:
      func_8001F580(m, kDataFile, kFileReleaseFirst, kFileRecordLoaded);
      e.set(kRunStep, kQueueWait);
      return 0;
    case kQueueWait:
      // Non-zero means that the data file is still being read; the stream is started only after
      // that.
      if (Cd_read_sync2(m) != 0) return 0;
      func_8001D58C(m, kStream);
      e.set(kRunStep, kReadWait);
      return 0;
    case kReadWait:
      // Starts the 5-frame count when the helper says so; until then the step is tried again on
      // each call.
      if (cd_reading_starts_count(m, e, kCountdownFrames)) e.set(kRunStep, kCountdown);
      return 0;
    case kCountdown:
      if (countdown_out(e)) e.set(kRunStep, kFadeIn);
      return 0;
    case kFadeIn:
    case kSetUp:
    case kPlay:
    case kFinish:
      break;
    default:
      return 0;
  }
  // These are separate tests and not cases, so one call can go through several: step 5 starts the
  // fade and becomes 6, 6 sets the scene up and becomes 7, and 7 already runs the script below.
  if (e.get(kRunStep) == kFadeIn) {
    func_80017C30(m, kFadeIn5);
    guest_rec p{m, kPl00Work};
    p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
    e.set(kRunStep, kSetUp);
  }
  if (e.get(kRunStep) == kSetUp) {
    // Has to come before Event_step_call, because it is what stores the script and the camera
    // list.
    St19_event2_scene_setup(m, ev);
    e.set(kRunStep, kPlay);
  }
  // Moving to kFinish also keeps this test from passing again, so the fade-out is started once.
  if (e.get(kRunStep) == kPlay && ends_or_skipped(m, e)) {
    func_80017C30(m, kFadeOut11);
    e.set(kRunStep, kFinish);
  }
  // Called during the fade-out as well, so the cast goes on moving until the event is finished.
  Event_step_call(m, ev);
  func_8001EC0C(m);
  func_8001F070(m);
  // This is reached in the very call that started the fade-out, so fade_idle has to answer busy
  // right after the fade is asked for; otherwise finish would run at once.
  if (e.get(kRunStep) == kFinish && fade_idle(m)) finish(m, e);
  return 0;
}

// The second event's scene set-up.
uint32_t St19_event2_scene_setup(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  store_u32(m, kapu::kEventCameraList, kCameraPath);
  e.set(kapu::kEvScript, kScript);
  // Makes up to 9 + 12 = 21 works. The index starts again at 0 for the second group, so plumes get
  // 0 to 8 and props 0 to 11.
  for (uint32_t n : {kPlumes, kProps}) {
    for (uint32_t v = 0; v < n; ++v) {
      const uint32_t fx = func_80031618(m);
      // A full pool costs only this one work; the index still goes up, so the others keep their
      // own numbers.
      if (fx == 0) continue;
      guest_rec w{m, fx};
      w.set(kFxIndex, v);
      // The group is told by its count, so kPlumes and kProps must stay different numbers.
      w.set(kapu::kObjClassSubtype, n == kPlumes ? kPlumeClass : kPropClass);
      w.set(kapu::kObjFlags, 1);
    }
  }
  for (uint32_t r : kSpawnCast) func_8001EAE8(m, r);
  return 0;
}

// A script step of the second event run from its cue list: each cue on its
// frame sets a cast slot's state, sub-state, behaviour, visibility or a byte,
// starts a motion, moves the player's pose or starts a face channel; the
// list may back the player off for the first 12 frames and step the faces.
uint32_t St19_step2_cues(module_instance* m, const st19_cue_list& c, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  // Goes through the whole list each frame, so cues need not be in frame order, as kAlternate
  // shows. Cues of the same frame run in list order, and a later one can overwrite an earlier one.
  for (uint32_t i = 0; i < c.count; ++i) {
    const st19_cue& q = c.cues[i];
    // Equality only: a cue whose frame is passed over is lost and not caught up.
    if (q.frame != t) continue;
    const uint32_t w = cast_work(m, ev, q.slot);
    // Widened without its sign, so the helpers get 0 to 65535. The pose cue below takes the signed
    // value again because an x may be negative.
    const uint32_t value = uint32_t(uint16_t(q.value));
    switch (q.op) {
      case st19_cue_op::state:
        // Sets behaviour and sub-state together: 0x0208 is behaviour 8 with sub-state 2, and a
        // plain 8 puts the sub-state back to 0.
        cast_to(m, ev, q.slot, value);
        break;
      case st19_cue_op::step:
        // An empty slot is left alone (see cast_to).
        if (w != 0) guest_rec{m, w}.set(kapu::kObjSubState, value);
        break;
      case st19_cue_op::behaviour:
        if (w != 0) guest_rec{m, w}.set(kapu::kObjBehaviour, value);
        break;
      case st19_cue_op::show:
      case st19_cue_op::hide:
        cast_show(m, ev, q.slot, q.op == st19_cue_op::show);
        break;
      case st19_cue_op::byte:
        if (w != 0) store_u8(m, w + uint32_t(q.offset), value);
        break;
      case st19_cue_op::motion:
        motion(m, value);
        break;
      case st19_cue_op::pose_x:
        // Only x changes, and the y and z words stay. A value of 260 gives 0x01040000, from which
        // the halves are then taken.
        store_u32(m, pose_word(kAxisX), uint32_t(int32_t(q.value)) << 16);
        pose_from_words(m);
        break;
      case st19_cue_op::face_a:
        Cast_uv_player_start2(m, kSt19PlayerFaceA, value);
        break;
      case st19_cue_op::face_b:
        Cast_uv_player_start2(m, kSt19PlayerFaceB, value);
        break;
    }
  }
  // Takes 3 units off x on each of the frames 0 to 11, 36 in all. It works on the 16.16 word,
  // hence 3 << 16, and adds to any pose cue of the same frame.
  if (c.back_off && t < 12) {
    store_u32(m, pose_word(kAxisX), load_u32(m, pose_word(kAxisX)) - (3u << 16));
    pose_from_words(m);
  }
  // Comes after the cues, so a channel started on this frame also takes its first step on it.
  if (c.faces) Cast_uv_player_step2(m, kSt19PlayerFaces);
  return 0;
}

namespace {
using op = st19_cue_op;

// Cast slot k into state s (behaviour low byte, step high byte), step s
// only, shown, hidden, byte +offset = v; the player's motion, x and faces.
constexpr st19_cue state(int16_t t, uint8_t k, int16_t s) { return {t, k, op::state, 0, s}; }
// Leaves the behaviour as it is, where state would set both bytes.
constexpr st19_cue step(int16_t t, uint8_t k, int16_t s) { return {t, k, op::step, 0, s}; }
constexpr st19_cue behaviour(int16_t t, uint8_t k, int16_t b) { return {t, k, op::behaviour, 0, b}; }
constexpr st19_cue show(int16_t t, uint8_t k) { return {t, k, op::show, 0, 0}; }
constexpr st19_cue hide(int16_t t, uint8_t k) { return {t, k, op::hide, 0, 0}; }
// The offset counts from the start of the slot's work, and only one byte is written.
constexpr st19_cue byte(int16_t t, uint8_t k, int16_t offset, int16_t v) {
  return {t, k, op::byte, offset, v};
}
// The player's cues give slot 0 as a filler; their cases do not use the slot.
constexpr st19_cue motion(int16_t t, int16_t n) { return {t, 0, op::motion, 0, n}; }
constexpr st19_cue pose_x(int16_t t, int16_t x) { return {t, 0, op::pose_x, 0, x}; }
constexpr st19_cue face_a(int16_t t, int16_t n) { return {t, 0, op::face_a, 0, n}; }
constexpr st19_cue face_b(int16_t t, int16_t n) { return {t, 0, op::face_b, 0, n}; }

// Cast slot 1's polygon groups of model parts 8 and 5 (bytes +280, +268).
constexpr int16_t kPart8Group = int16_t(kapu::obj_part_group(8).offset);
constexpr int16_t kPart5Group = int16_t(kapu::obj_part_group(5).offset);

// Slots 2 and 1 take turns: slot 2 restarts state 1 every 20 frames from 40 to 240, slot 1 every
// 20 from 50 to 250 but not at 170 and 190. Frame 0 first puts all three slots at behaviour 0 and
// shows them.
constexpr st19_cue kAlternate[] = {
    behaviour(0, 1, 0), show(0, 1), behaviour(0, 2, 0), show(0, 2), behaviour(0, 3, 0),
    show(0, 3),
    state(40, 2, 1), state(60, 2, 1), state(80, 2, 1), state(100, 2, 1), state(120, 2, 1),
    state(140, 2, 1), state(160, 2, 1), state(180, 2, 1), state(200, 2, 1), state(220, 2, 1),
    state(240, 2, 1),
    state(50, 1, 1), state(70, 1, 1), state(90, 1, 1), state(110, 1, 1), state(130, 1, 1),
    state(150, 1, 1), state(210, 1, 1), state(230, 1, 1), state(250, 1, 1)};
// Leaves slot 1 alone on the scene and puts the player at the x where finish also leaves him.
constexpr st19_cue kPlace[] = {state(0, 1, 1), hide(0, 2), hide(0, 3), pose_x(0, 260),
                               state(10, 1, 1), state(30, 1, 2)};
constexpr st19_cue kFaces0[] = {face_a(0, 0), face_b(0, 0), face_a(30, 0), face_b(30, 0)};
// The cues at frame 12 fall on the first frame after the backing off, so the motion changes just
// as the player stops sliding.
constexpr st19_cue kBackOff[] = {state(0, 1, 3), motion(0, 129), face_a(12, 1), motion(12, 130)};
constexpr st19_cue kCast1B4[] = {state(0, 1, 4)};
constexpr st19_cue kFaces2[] = {face_a(10, 2), face_b(25, 2), motion(25, 131)};
// Slot 1 keeps behaviour 8 from frame 25 on while its sub-state goes 0, 2, 3, 4. The groups of
// parts 8 and 5 change at 182 and go back at 220, so the two pairs of byte cues belong together.
constexpr st19_cue kCast1B8[] = {
    face_a(10, 1), face_b(10, 0), state(25, 1, 8), state(170, 1, 0x0208),
    byte(182, 1, kPart8Group, 21), byte(182, 1, kPart5Group, 20),
    byte(220, 1, kPart8Group, 8), byte(220, 1, kPart5Group, 5),
    state(350, 1, 0x0308), state(440, 1, 0x0408)};
// The state cues set sub-state 0 on frame 0, and the step cues move both slots on to 2 at frame 5
// without touching the behaviour.
constexpr st19_cue kCastB10_2[] = {state(0, 2, 2), show(0, 2), state(0, 1, 10), step(5, 1, 2),
                                   step(5, 2, 2)};
constexpr st19_cue kCast1B11[] = {state(0, 1, 11), step(10, 1, 2)};
// Changes the same two part groups as kCast1B8, here from frame 8 to 88. A change to one pair
// needs the same change in the other.
constexpr st19_cue kCastB12_14[] = {
    state(0, 1, 12), state(0, 2, 3), state(0, 3, 1), show(0, 3),
    byte(8, 1, kPart8Group, 21), byte(8, 1, kPart5Group, 20),
    state(80, 1, 13), state(85, 2, 4), step(85, 3, 2),
    byte(88, 1, kPart8Group, 8), byte(88, 1, kPart5Group, 5),
    state(98, 2, 5), state(109, 1, 14), state(130, 2, 6), state(152, 3, 2)};
// Frame 400 puts the three slots into the states that kCastB15_7_3 gives them on its frame 0.
constexpr st19_cue kFaces3_4[] = {motion(0, 128), face_a(1, 3), face_b(1, 0), face_a(10, 4),
                                  face_b(40, 4), motion(40, 132), state(400, 1, 15),
                                  state(400, 2, 7), state(400, 3, 3)};
constexpr st19_cue kCastB15_7_3[] = {state(0, 1, 15), state(0, 2, 7), state(0, 3, 3)};
constexpr st19_cue kCast2B8[] = {state(0, 2, 8)};
constexpr st19_cue kCast1B16[] = {state(0, 1, 16)};
constexpr st19_cue kCast2B9[] = {state(0, 2, 9)};
constexpr st19_cue kCastB17_4[] = {state(0, 1, 17), state(0, 3, 4), step(110, 3, 2)};
constexpr st19_cue kCast2B10[] = {state(0, 2, 10)};
// The last cue repeats slot 3's first one, which takes it from sub-state 2 back to behaviour 5,
// sub-state 0.
constexpr st19_cue kCastB18_11_5[] = {
    state(0, 1, 18), state(0, 2, 11), state(0, 3, 5), step(160, 1, 1), step(160, 2, 3),
    step(185, 1, 2), step(185, 2, 1), step(200, 3, 2), state(230, 3, 5)};

// The count comes from the array's type, so adding a cue needs no other change. The list keeps
// only a pointer, so the array must outlive it, as the constants above do.
template <size_t N>
constexpr st19_cue_list cues(const st19_cue (&list)[N], bool faces = false, bool back_off = false) {
  return {list, uint32_t(N), faces, back_off};
}

// A list that starts a face channel passes true for faces, or its channels would start without
// being stepped here. Only kBackOff also moves the player.
constexpr st19_cue_list kAlternateCues = cues(kAlternate);
constexpr st19_cue_list kPlaceCues = cues(kPlace);
constexpr st19_cue_list kFaces0Cues = cues(kFaces0, true);
constexpr st19_cue_list kBackOffCues = cues(kBackOff, true, true);
constexpr st19_cue_list kCast1B4Cues = cues(kCast1B4);
constexpr st19_cue_list kFaces2Cues = cues(kFaces2, true);
constexpr st19_cue_list kCast1B8Cues = cues(kCast1B8, true);
constexpr st19_cue_list kCastB10_2Cues = cues(kCastB10_2);
constexpr st19_cue_list kCast1B11Cues = cues(kCast1B11);
constexpr st19_cue_list kCastB12_14Cues = cues(kCastB12_14);
constexpr st19_cue_list kFaces3_4Cues = cues(kFaces3_4, true);
constexpr st19_cue_list kCastB15_7_3Cues = cues(kCastB15_7_3);
constexpr st19_cue_list kCast2B8Cues = cues(kCast2B8);
constexpr st19_cue_list kCast1B16Cues = cues(kCast1B16);
constexpr st19_cue_list kCast2B9Cues = cues(kCast2B9);
constexpr st19_cue_list kCastB17_4Cues = cues(kCastB17_4);
constexpr st19_cue_list kCast2B10Cues = cues(kCast2B10);
constexpr st19_cue_list kCastB18_11_5Cues = cues(kCastB18_11_5);

// All these names are the one cue routine; what sets the steps apart is the list bound to each
// name in the table below.
constexpr auto St19_step2_cast_alternate = St19_step2_cues;
constexpr auto St19_step2_place = St19_step2_cues;
constexpr auto St19_step2_faces_0 = St19_step2_cues;
constexpr auto St19_step2_back_off = St19_step2_cues;
constexpr auto St19_step2_cast1_b4 = St19_step2_cues;
constexpr auto St19_step2_faces_2 = St19_step2_cues;
constexpr auto St19_step2_cast1_b8 = St19_step2_cues;
constexpr auto St19_step2_cast_b10_2 = St19_step2_cues;
constexpr auto St19_step2_cast1_b11 = St19_step2_cues;
constexpr auto St19_step2_cast_b12_14 = St19_step2_cues;
constexpr auto St19_step2_faces_3_4 = St19_step2_cues;
constexpr auto St19_step2_cast_b15_7_3 = St19_step2_cues;
constexpr auto St19_step2_cast2_b8 = St19_step2_cues;
constexpr auto St19_step2_cast1_b16 = St19_step2_cues;
constexpr auto St19_step2_cast2_b9 = St19_step2_cues;
constexpr auto St19_step2_cast_b17_4 = St19_step2_cues;
constexpr auto St19_step2_cast2_b10 = St19_step2_cues;
constexpr auto St19_step2_cast_b18_11_5 = St19_step2_cues;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

// Each cue row ties an address to a list, which becomes the routine's second argument. Pairing a
// name with another step's list would still compile, so keep name, list and address together.
PORT_GAME_FILE(st19_event2,
    PORT_LIB_FN(0x80112048, St19_step2_cast_alternate, kAlternateCues),
    PORT_LIB_FN(0x80112328, St19_step2_place, kPlaceCues),
    PORT_LIB_FN(0x801123F8, St19_step2_faces_0, kFaces0Cues),
    PORT_LIB_FN(0x80112464, St19_step2_back_off, kBackOffCues),
    PORT_LIB_FN(0x8011251C, St19_step2_cast1_b4, kCast1B4Cues),
    PORT_LIB_FN(0x80112544, St19_step2_faces_2, kFaces2Cues),
    PORT_LIB_FN(0x801125AC, St19_step2_cast1_b8, kCast1B8Cues),
    PORT_LIB_FN(0x801126CC, St19_step2_cast_b10_2, kCastB10_2Cues),
    PORT_LIB_FN(0x80112738, St19_step2_cast1_b11, kCast1B11Cues),
    PORT_LIB_FN(0x8011277C, St19_step2_cast_b12_14, kCastB12_14Cues),
    PORT_LIB_FN(0x801128E8, St19_step2_faces_3_4, kFaces3_4Cues),
    PORT_LIB_FN(0x801129C8, St19_step2_cast_b15_7_3, kCastB15_7_3Cues),
    PORT_LIB_FN(0x80112A10, St19_step2_cast2_b8, kCast2B8Cues),
    PORT_LIB_FN(0x80112A38, St19_step2_cast1_b16, kCast1B16Cues),
    PORT_LIB_FN(0x80112A60, St19_step2_cast2_b9, kCast2B9Cues),
    PORT_LIB_FN(0x80112A88, St19_step2_cast_b17_4, kCastB17_4Cues),
    PORT_LIB_FN(0x80112ADC, St19_step2_cast2_b10, kCast2B10Cues),
    PORT_LIB_FN(0x80112B04, St19_step2_cast_b18_11_5, kCastB18_11_5Cues),
    PORT_FN(0x80112BD8, St19_event2_scene_setup),
    PORT_FN(0x80112D00, St19_event2_run))
