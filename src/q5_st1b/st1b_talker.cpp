/*
 * Runs a character that idles with occasional gestures and talks when the player addresses it.
 * St1b_talker_main calls the routine for the current state; once set up, St1b_talker_run checks
 * for a talk, calls the routine for the current mode and then applies the animation that routine
 * asked for. A talk goes through steps 0 to 3: begin, face the player, gesture, turn back. The
 * routines ask for an animation by writing its number, and the two talk flag bits decide whether
 * the talker may be addressed and whether it is talking.
 */
#include "src/q5_st1b/prelude.h"
#include "src/q5_st1b/st1b_talker.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st1b {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;
using kapu::kObjHeading;
using kapu::kObjPos;

// The talker's data block, its tables by state, mode, idle sub-state and
// talk sub-state, and its 16 wait lengths.
constexpr uint32_t kTalkerRecord = 0x8010E8F0;
constexpr uint32_t kTalkerStates = 0x8010E8FC;
constexpr uint32_t kTalkerModes = 0x8010E908;
// The table is 16 bytes long and ends where kTalkerTalkSteps begins, so an index must stay within
// 0 to 15.
constexpr uint32_t kTalkerWaits = 0x8010E91C;
constexpr uint32_t kTalkerTalkSteps = 0x8010E92C;

constexpr field<uint8_t> kMode = kapu::kObjBehaviour;
constexpr field<uint8_t> kIdleSubState = kapu::kObjSubState;
constexpr field<uint8_t> kMessage{12};
constexpr field<uint32_t> kRecord{16};
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr field<int16_t> kSideSpeed = kapu::kObjVelZ;
constexpr field<uint32_t> kMotionWord{176};
constexpr field<uint16_t> kTalkFlags{1248};
constexpr field<uint8_t> kSavedAnim{1250};
constexpr field<uint8_t> kTalkStep{1251};
constexpr field<int16_t> kSavedHeading{1252};
constexpr field<int16_t> kTurnStep{1254};
constexpr field<int16_t> kWait{1256};
constexpr field<int16_t> kStartHeading{1258};

// This and kTalking are bit masks within kTalkFlags, not successive values.
constexpr uint32_t kMayTalk = 2;
constexpr uint32_t kTalking = 4;
constexpr uint32_t kModeTalk = 1;
constexpr uint32_t kIdleAnim = 0;
constexpr uint32_t kGestureAnim = 9;
constexpr uint32_t kTurnBack = 3;
constexpr uint8_t kGestureCue = 0x20;  // raised by the message script
// The same flag number that St1b_room_events_72_73 waits for before it starts event 73.
constexpr uint32_t kFlagNoTurnBack = 78;
// Headings wrap at 4096, so 2048 is the largest turn in either direction; as a limit it leaves the
// angle to the player uncut.
constexpr uint32_t kFullTurn = 2048;
constexpr uint32_t kTurnMask = 0xFFF;
constexpr uint32_t kShadowSize = 50, kShadowShade = 683;
// The face: cell 0 of the 51 x 55 grid, five a row, on both channels.
constexpr uint32_t kFaceCellW = 51, kFaceCellH = 55, kFaceCellsPerRow = 5;
constexpr uint32_t kFacePartsA = 0x00110010, kFacePartsB = 0x00130012;

bool anim_ended(const guest_rec& w) { return (w.get(kapu::kObjAnimControl) & 0x80) != 0; }

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

// The turn toward the player by at most the talk's step.
void face_player(module_instance* m, guest_rec& w) {
  const uint32_t d = func_80031BEC(m, w.addr + kObjPos, kapu::kPl0Pos,
                                   uint32_t(w.get(kObjHeading)), uint32_t(w.get(kTurnStep)));
  // The mask keeps the heading within 0 to 4095 in both directions: 4090 + 20 gives 14, and 10 -
  // 20 gives 4086.
  w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) + d) & kTurnMask);
}

// The talk request over: animation 0, the turn back, not talking.
void end_if_talk_over(module_instance* m, guest_rec& w) {
  if (port::load_u8(m, kapu::kTalkReqActive) != 0) return;
  w.set(kObjAnimNumber, kIdleAnim);
  w.set(kTalkStep, kTurnBack);
  // Only the talking bit is cleared. The talker cannot be addressed again until
  // St1b_talker_turn_back restores kMayTalk.
  w.set(kTalkFlags, w.get(kTalkFlags) & ~kTalking);
}

}  // namespace

// The talker's frame.
uint32_t St1b_talker_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The state routine comes before the face is set, so the model pointer is read after the set-up
  // has run on the first frame.
  call_address(m, load_u32(m, kTalkerStates + 4 * w.get(kapu::kObjState)), work);
  const uint32_t model = w.get(kapu::kObjModel);
  func_8002D320(m, model, kFacePartsA, func_8002D404(m, 0, kFaceCellW, kFaceCellH, kFaceCellsPerRow));
  return func_8002D320(m, model, kFacePartsB,
                       func_8002D404(m, 0, kFaceCellW, kFaceCellH, kFaceCellsPerRow));
}

// The talker's set-up: it may be addressed, idle.
uint32_t St1b_talker_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, 0);
  w.set(kRecord, kTalkerRecord);
  // A plain assignment, so the talking bit starts clear as well.
  w.set(kTalkFlags, kMayTalk);
  w.set(stage_common::kWorkHitPoints, 0);
  w.set(kSideSpeed, 0);
  w.set(kSpeed, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kMode, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kMotionWord, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  w.set(kStartHeading, uint32_t(w.get(kObjHeading)));
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjScaleX, 512);
  w.set(kapu::kObjScaleY, 512);
  w.set(kapu::kObjScaleZ, 512);
  w.set(kapu::kObjColour, 0x4210);
  func_800322A8(m, work, 0, 0);
  // Moves from set-up to the running state, which the next call of St1b_talker_main looks up.
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// The talker's run (state 1).
uint32_t St1b_talker_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Saved before the talk check and the mode routine, so that the comparison further down sees a
  // change made by either of them in this frame.
  w.set(kObjAnimPrev, w.get(kObjAnimNumber));
  copy8(m, work + kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  // Comes before the mode call, so a talk that starts here already runs its first step in this
  // frame.
  if (w.get(kTalkFlags) & kMayTalk) St1b_talker_talk_check(m, work);
  call_address(m, load_u32(m, kTalkerModes + 4 * w.get(kMode)), work);
  // An unchanged number advances the animation, a new one starts it from the beginning. Writing
  // the number that is already playing therefore does not restart it.
  if (w.get(kObjAnimNumber) == w.get(kObjAnimPrev)) {
    func_80032488(m, work);
  } else {
    func_800322A8(m, work, w.get(kObjAnimNumber), 0);
  }
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn)
    func_8002C8CC(m, work, kShadowSize, kShadowShade, 0);
  // This includes the turn back, since end_if_talk_over has cleared the talking bit by then.
  if ((w.get(kTalkFlags) & kTalking) == 0) func_80051B68(m, work, 1, uint32_t(-1), 0);
  return 0;
}

// The talker waits a random time.
uint32_t St1b_talker_wait_set(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjAnimNumber, kIdleAnim);
  // The mask of 15 matches the 16 entries of the wait table, so the random index cannot leave it.
  w.set(kWait, port::load_u8(m, kTalkerWaits + (rand(m) & 15)));
  w.set(kIdleSubState, w.get(kIdleSubState) + 1);
  return 0;
}

// The talker's wait, then a gesture.
uint32_t St1b_talker_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // QUIRK: a wait of 0 wraps and lasts 65536 frames.
  const int16_t left = w.get(kWait);
  w.set(kWait, uint32_t(left - 1));
  // Tests the value before the decrement, so a wait of 30 asks for the gesture on the 30th call.
  if (left == 1) {
    w.set(kObjAnimNumber, kGestureAnim);
    w.set(kIdleSubState, w.get(kIdleSubState) + 1);
  }
  return 0;
}

// The talker's talk: its sub-state routine.
uint32_t St1b_talker_talk_dispatch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  return call_address(m, load_u32(m, kTalkerTalkSteps + 4 * w.get(kTalkStep)), work);
}

// The talker's talk begins.
uint32_t St1b_talker_talk_begin(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // A talk can interrupt a gesture; the number saved here is what St1b_talker_turn_back puts back
  // at the end.
  w.set(kSavedAnim, w.get(kObjAnimNumber));
  w.set(kObjAnimNumber, kIdleAnim);
  // Must be read before the first turn toward the player, as it is the heading to return to.
  w.set(kSavedHeading, uint32_t(w.get(kObjHeading)));
  w.set(kTalkStep, w.get(kTalkStep) + 1);
  const int32_t d = int32_t(
      func_80031BEC(m, work + kObjPos, kapu::kPl0Pos, uint32_t(w.get(kObjHeading)), kFullTurn));
  // An eighth of the angle to the player, so the turn takes about eight frames whatever its size:
  // 800 units away gives 100 a frame, and the maximum of 2048 gives 256. A difference below 8
  // gives a step of 0.
  w.set(kTurnStep, uint32_t((d < 0 ? -d : d) >> 3));
  return func_80063BC8(m, work + kObjPos, 0, 0, w.get(kMessage));
}

// The talker faces the player.
uint32_t St1b_talker_talk_face(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  face_player(m, w);
  if (port::load_u8(m, kapu::kMojiCueByte) & kGestureCue) {
    w.set(kObjAnimNumber, kGestureAnim);
    w.set(kTalkStep, w.get(kTalkStep) + 1);
  }
  // Called last so that the end of the talk wins: if the cue arrives on the same frame, animation
  // 0 and the turn back replace the gesture just chosen.
  end_if_talk_over(m, w);
  return 0;
}

// The talker gestures.
uint32_t St1b_talker_talk_gesture(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  face_player(m, w);
  // St1b_talker_run started the gesture at the end of the frame that chose it, so the end bit read
  // here belongs to the gesture.
  if (anim_ended(w)) {
    w.set(kObjAnimNumber, kIdleAnim);
    // Back from step 2 to step 1, where another cue can start a new gesture during the same talk.
    w.set(kTalkStep, w.get(kTalkStep) - 1);
  }
  end_if_talk_over(m, w);
  return 0;
}

// The talker turns back.
uint32_t St1b_talker_turn_back(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t d = func_80031D5C(m, uint32_t(w.get(kSavedHeading)), uint32_t(w.get(kObjHeading)),
                                   uint32_t(w.get(kTurnStep)));
  // Flag 78 ends the turn at once and leaves the heading where it is; otherwise the turn goes on,
  // one step a frame, until no difference is left.
  if (d != 0 && Sce_flag_test(m, kFlagNoTurnBack) == 0) {
    w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) + d) & kTurnMask);
    return 0;
  }
  w.set(kMode, kModeTalk);
  w.set(kObjAnimNumber, w.get(kSavedAnim));
  // Makes the talker addressable again, and only after the turn, so a new talk cannot save a
  // half-turned heading as the one to return to, unless flag 78 cut the turn short.
  w.set(kTalkFlags, w.get(kTalkFlags) | kMayTalk);
  return 0;
}

// The talker starts talking when the player addresses it.
uint32_t St1b_talker_talk_check(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The player's examine target holds the work address of the object addressed, so another
  // object's address leaves this talker alone.
  if (load_u32(m, kapu::kPl0ExamineTarget) != work) return 0;
  w.set(kMode, kModeTalk);
  w.set(kTalkStep, 0);
  // Clearing kMayTalk stops St1b_talker_run from calling this check during the talk, which would
  // otherwise set the step back to 0 while the target still matches.
  w.set(kTalkFlags, (w.get(kTalkFlags) & ~kMayTalk) | kTalking);
  return 0;
}

}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(st1b_talker,
    PORT_FN(0x80108D94, St1b_talker_main),
    PORT_FN(0x80108E2C, St1b_talker_init),
    PORT_FN(0x80108EDC, St1b_talker_run),
    PORT_FN(0x80109084, St1b_talker_wait_set),
    PORT_FN(0x801090D0, St1b_talker_wait),
    PORT_FN(0x80109120, St1b_talker_talk_dispatch),
    PORT_FN(0x8010915C, St1b_talker_talk_begin),
    PORT_FN(0x80109228, St1b_talker_talk_face),
    PORT_FN(0x801092C8, St1b_talker_talk_gesture),
    PORT_FN(0x80109358, St1b_talker_turn_back),
    PORT_FN(0x801093EC, St1b_talker_talk_check))
