// Motion-command objects: 960-byte works driven by a small script of 16-bit
// commands (place, set velocities, accelerations, turning and scaling
// rates, pick an animation, switch part 6's polygon group, start a repeating
// sound, wait, jump, end) instead of a stage routine. The title sequence
// shows them: Title_obj_cycle spawns a scene's objects, lets them play for
// 300 frames, releases them and moves on to the next scene.
#include "src/kapu_vex.exe/main/motion_obj.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_anim.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_setup.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/sound_state.h"

namespace kapu {
namespace {

// Motion_cmd_state, at +840 of the work.
constexpr uint32_t kMotionState = 840;
constexpr port::field<uint32_t> kMcList{0};
constexpr port::field<uint16_t> kMcPc{4};
constexpr port::field<int16_t> kMcWait{6};
constexpr port::field<int16_t> kMcTurn{8};
constexpr port::field<int16_t> kMcScaleRateX{10};
constexpr port::field<int16_t> kMcScaleRateY{12};
constexpr port::field<int16_t> kMcScaleRateZ{14};
constexpr port::field<uint8_t> kMcMoveMode{18};  // 0 along the heading, 1 world axes
constexpr port::field<uint8_t> kMcGroup{19};     // part 6's polygon group wanted
constexpr port::field<uint8_t> kMcGroupBefore{20};
constexpr uint32_t kMcNoValue = 255;

// Work fields of these objects.
constexpr port::field<int8_t> kMoScene{12};
constexpr port::field<uint8_t> kMoSoundOn{13};
constexpr port::field<uint8_t> kMoSoundKind{14};
constexpr port::field<uint8_t> kMoSoundCountdown{15};
constexpr port::field<uint32_t> kMoSpareWord{16};  // not used; the init clears it
constexpr port::field<uint32_t> kMoInitCleared{100};  // cleared by the init, read by none
constexpr port::field<uint8_t> kMoPart6Group{272};  // byte +0 of part record 6
constexpr uint32_t kMoCollExtent = 0x800979FC;
constexpr int32_t kMoStartScale = 1024;
constexpr uint32_t kMoColourNeutral = 0x4210;
constexpr uint32_t kDrawBit = 0x02;

// States and their routines.
constexpr uint32_t kMoRunning = 1;
constexpr uint32_t kMoEnded = 2;
constexpr uint32_t kMoStateRoutines = 0x80082104;
constexpr uint32_t kMoSceneTables = 0x800820E0;

// Sounds of the emitter kinds.
struct emitter {
  uint32_t sound;
  uint32_t countdown;  // frames between sounds, or 0: once, then off
};
constexpr emitter kEmitters[] = {{214, 18}, {215, 10}, {215, 8}, {218, 0}, {217, 0}};
constexpr uint32_t kEmitterKinds = 5;

// Opcodes.
enum : uint32_t {
  kOpWait = 0, kOpPos = 1, kOpPosX = 2, kOpPosY = 3, kOpPosZ = 4, kOpAnim = 5,
  kOpVelX = 6, kOpAccX = 7, kOpVelY = 8, kOpAccY = 9, kOpVelZ = 10, kOpAccZ = 11,
  kOpHeading = 12, kOpTurn = 13, kOpGroup = 14, kOpModeHeading = 15, kOpModeWorld = 16,
  kOpSoundOn = 17, kOpSoundOff = 18, kOpScale = 19, kOpScaleX = 20, kOpScaleY = 21,
  kOpScaleZ = 22, kOpScaleRateX = 23, kOpScaleRateY = 24, kOpScaleRateZ = 25, kOpJump = 26,
  kOpEnd = 27,
};
// A frame that runs this many commands without a wait or an end is a list
// that loops without waiting.
constexpr uint32_t kMaxCommandsPerFrame = 4096;
const char kBadListKey[] = "motion list stopped";
constexpr int kBadListLogLimit = 4;

// Title cycle record fields and its globals.
constexpr port::field<uint8_t> kTitleMode{0};
constexpr port::field<int16_t> kTitleTimer{6};
constexpr port::field<int16_t> kTitleScene{8};
constexpr port::field<int16_t> kTitleStep{10};
constexpr uint32_t kTitleSubtypes = 16;
constexpr int32_t kTitleSceneFrames = 300;
constexpr int32_t kTitleLastScene = 8;
constexpr uint32_t kTitleModeFirst = 4, kTitleModeLast = 6;

void set_pos_axis(guest_rec w, port::field<int16_t> whole, port::field<int32_t> fixed,
                  uint32_t v) {
  w.set(whole, v);
  w.set(fixed, v << 16);
}

void copy_words(module_instance* m, uint32_t from, uint32_t to, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; i += 4) store_u32(m, to + i, load_u32(m, from + i));
}

void end_object(guest_rec w) { w.set(kObjState, kMoEnded); }

}  // namespace

// The routine the 960-byte runner calls for these objects: the state's own
// routine from the executable's table.
uint32_t Motion_obj_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  uint32_t state = guest_rec{m, work}.get(kObjState);
  call_address(m, load_u32(m, kMoStateRoutines + 4 * state), work, work + kMotionState, 0);
  return 0;
}

// Sets the object up: drawn, bound to its model, at 1/4 scale with a
// neutral colour, at rest; takes its command list from its scene's table by
// subtype and runs the first frame at once. Without a list it ends.
uint32_t Motion_obj_init(module_instance* m, uint32_t work, uint32_t state) {
  fn_frame f(m);
  guest_rec w{m, work}, s{m, state};
  w.set(kObjFlags, w.get(kObjFlags) | kDrawBit);
  Obj_model_bind(m, work, kResTableStage, 0);
  w.set(kObjCollExtent, kMoCollExtent);
  w.set(kObjScaleX, kMoStartScale);
  w.set(kObjScaleY, kMoStartScale);
  w.set(kObjScaleZ, kMoStartScale);
  w.set(kObjColour, kMoColourNeutral);
  w.set(kMoInitCleared, 0);
  clear_bytes(m, work + kObjAngles, 8);
  clear_bytes(m, work + kObjAccelX.offset, 8);
  clear_bytes(m, work + kObjVel, 8);
  w.set(kMoSpareWord, 0);
  uint32_t scene_table = load_u32(m, kMoSceneTables + 4 * uint32_t(w.get(kMoScene)));
  uint32_t list = load_u32(m, scene_table + 4 * w.get(kObjSubtype));
  s.set(kMcList, list);
  if (!list) {
    end_object(w);
    return 0;
  }
  s.set(kMcMoveMode, 0);
  s.set(kMcTurn, 0);
  s.set(kMcPc, 0);
  s.set(kMcWait, 0);
  w.set(kObjAnimNumber, kMcNoValue);
  s.set(kMcScaleRateX, 0);
  s.set(kMcScaleRateY, 0);
  s.set(kMcScaleRateZ, 0);
  s.set(kMcGroup, kMcNoValue);
  w.set(kObjState, kMoRunning);
  Motion_obj_step(m, work, state);
  return 0;
}

// Runs commands until a wait or the end.
// MENDED: an opcode above 27, or a frame of 4096 commands without a wait or
// an end, ends the object as the end command does (one log line), where the
// console would index past its command table or loop forever.
uint32_t Motion_cmd_run(module_instance* m, uint32_t work, uint32_t state) {
  fn_frame f(m);
  guest_rec w{m, work}, s{m, state};
  for (uint32_t count = 0;; ++count) {
    uint32_t pc = s.get(kMcPc);
    uint32_t at = s.get(kMcList) + 2 * pc;
    uint32_t op = load_u16(m, at);
    auto arg = [&](uint32_t i) { return uint32_t(load_s16(m, at + 2 * i)); };
    if (op > kOpEnd || count >= kMaxCommandsPerFrame) {
      port_log_limited(kBadListKey, kBadListLogLimit,
                       "motion object 0x%08X: list 0x%08X stopped at command %u (opcode %u)", work,
                       s.get(kMcList), pc, op);
      end_object(w);
      return 0;
    }
    uint32_t next = pc + 2;
    switch (op) {
      case kOpWait:
        s.set(kMcWait, arg(1) - 1);
        s.set(kMcPc, next);
        return 0;
      case kOpPos:
        set_pos_axis(w, kObjPosX, kObjPos16X, arg(1));
        set_pos_axis(w, kObjPosY, kObjPos16Y, arg(2));
        set_pos_axis(w, kObjPosZ, kObjPos16Z, arg(3));
        next = pc + 4;
        break;
      case kOpPosX: set_pos_axis(w, kObjPosX, kObjPos16X, arg(1)); break;
      case kOpPosY: set_pos_axis(w, kObjPosY, kObjPos16Y, arg(1)); break;
      case kOpPosZ: set_pos_axis(w, kObjPosZ, kObjPos16Z, arg(1)); break;
      case kOpAnim: w.set(kObjAnimNumber, arg(1) & 0xFF); break;
      case kOpVelX: w.set(kObjVelX, arg(1)); break;
      case kOpAccX: w.set(kObjAccelX, arg(1)); break;
      case kOpVelY: w.set(kObjVelY, arg(1)); break;
      case kOpAccY: w.set(kObjAccelY, arg(1)); break;
      case kOpVelZ: w.set(kObjVelZ, arg(1)); break;
      case kOpAccZ: w.set(kObjAccelZ, arg(1)); break;
      case kOpHeading: w.set(kObjHeading, arg(1)); break;
      case kOpTurn: s.set(kMcTurn, arg(1)); break;
      case kOpGroup: s.set(kMcGroup, arg(1) & 0xFF); break;
      case kOpModeHeading: s.set(kMcMoveMode, 0); next = pc + 1; break;
      case kOpModeWorld: s.set(kMcMoveMode, 1); next = pc + 1; break;
      case kOpSoundOn:
        w.set(kMoSoundOn, 1);
        w.set(kMoSoundKind, arg(1) & 0xFF);
        w.set(kMoSoundCountdown, 0);
        break;
      case kOpSoundOff: w.set(kMoSoundOn, 0); next = pc + 1; break;
      case kOpScale:
        w.set(kObjScaleX, arg(1));
        w.set(kObjScaleY, arg(2));
        w.set(kObjScaleZ, arg(3));
        next = pc + 4;
        break;
      case kOpScaleX: w.set(kObjScaleX, arg(1)); break;
      case kOpScaleY: w.set(kObjScaleY, arg(1)); break;
      case kOpScaleZ: w.set(kObjScaleZ, arg(1)); break;
      case kOpScaleRateX: s.set(kMcScaleRateX, arg(1)); break;
      case kOpScaleRateY: s.set(kMcScaleRateY, arg(1)); break;
      case kOpScaleRateZ: s.set(kMcScaleRateZ, arg(1)); break;
      case kOpJump: next = load_u16(m, at + 2); break;
      case kOpEnd:
        end_object(w);
        return 0;
    }
    s.set(kMcPc, next);
  }
}

// One frame of a running object: remember the previous position, angles,
// animation and group; run the commands unless waiting; accelerate, move,
// turn and scale; sound the emitter; switch part 6's group; animate.
uint32_t Motion_obj_step(module_instance* m, uint32_t work, uint32_t state) {
  fn_frame f(m);
  guest_rec w{m, work}, s{m, state};
  w.set(kObjAnimPrev, w.get(kObjAnimNumber));
  s.set(kMcGroupBefore, s.get(kMcGroup));
  copy_words(m, work + kObjPos, work + kObjPrevPos, 8);
  copy_words(m, work + kObjPos16, work + kObjPrevPos16, 16);
  copy_words(m, work + kObjAngles, work + kObjPrevAngles, 8);

  int32_t wait = s.get(kMcWait);
  if (wait) s.set(kMcWait, uint32_t(wait - 1));
  else Motion_cmd_run(m, work, state);

  w.set(kObjVelX, w.get(kObjVelX) + w.get(kObjAccelX));
  w.set(kObjVelY, w.get(kObjVelY) + w.get(kObjAccelY));
  w.set(kObjVelZ, w.get(kObjVelZ) + w.get(kObjAccelZ));

  if (s.get(kMcMoveMode) == 1) {
    w.set(kObjPos16X, uint32_t(w.get(kObjPos16X)) + (uint32_t(w.get(kObjVelX)) << 12));
    w.set(kObjPos16Y, uint32_t(w.get(kObjPos16Y)) + (uint32_t(w.get(kObjVelY)) << 12));
    w.set(kObjPos16Z, uint32_t(w.get(kObjPos16Z)) + (uint32_t(w.get(kObjVelZ)) << 12));
    w.set(kObjPosX, uint32_t(w.get(kObjPos16X)) >> 16);
    w.set(kObjPosY, uint32_t(w.get(kObjPos16Y)) >> 16);
    w.set(kObjPosZ, uint32_t(w.get(kObjPos16Z)) >> 16);
  } else {
    func_8002FEA4(m, work, uint32_t(w.get(kObjVelX)), uint32_t(w.get(kObjVelY)),
                  uint32_t(w.get(kObjVelZ)));
  }

  w.set(kObjHeading, w.get(kObjHeading) + s.get(kMcTurn));
  w.set(kObjScaleX, w.get(kObjScaleX) + s.get(kMcScaleRateX));
  w.set(kObjScaleY, w.get(kObjScaleY) + s.get(kMcScaleRateY));
  w.set(kObjScaleZ, w.get(kObjScaleZ) + s.get(kMcScaleRateZ));

  uint32_t kind = w.get(kMoSoundKind);
  if (w.get(kMoSoundOn) && kind < kEmitterKinds) {
    const emitter& e = kEmitters[kind];
    uint32_t left = w.get(kMoSoundCountdown);
    if (!e.countdown) {
      Sound_call(m, e.sound, 0, 0);
      w.set(kMoSoundOn, 0);
    } else if (left == 0) {
      Sound_call(m, e.sound, 0, 0);
      w.set(kMoSoundCountdown, e.countdown);
    } else {
      w.set(kMoSoundCountdown, left - 1);
    }
  }

  if (s.get(kMcGroup) != s.get(kMcGroupBefore)) w.set(kMoPart6Group, s.get(kMcGroup));

  if (w.get(kObjAnimNumber) == w.get(kObjAnimPrev)) func_80032488(m, work);
  else func_800322A8(m, work, w.get(kObjAnimNumber), 0);
  return 0;
}

// The ended state: releases the work.
uint32_t Motion_obj_release(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80031824(m, work);
  return 0;
}

// One frame of the title's scene cycle: spawn a scene's 16 objects (once no
// fade runs), let them play 300 frames, release them and go on to the next
// scene (after scene 8 the first), then wait for the title's mode.
uint32_t Title_obj_cycle(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec r{m, record};
  bool fading = load_u16(m, kFadeRunning) != 0;
  switch (r.get(kTitleStep)) {
    case 0:
      if (fading) break;
      for (uint32_t i = 0; i < kTitleSubtypes; ++i) {
        uint32_t work = func_80031418(m);
        if (!work) continue;
        guest_rec w{m, work};
        w.set(kObjSubtype, i);
        w.set(kObjFlags, 1);
        w.set(kObjParam, 0);
        w.set(kObjRoutineHalf, 0);
        w.set(kObjClass, 0);
        w.set(kMoScene, uint32_t(r.get(kTitleScene)));
      }
      r.set(kTitleTimer, kTitleSceneFrames);
      r.set(kTitleStep, 1);
      break;
    case 1: {
      int32_t timer = r.get(kTitleTimer);
      if (timer) {
        r.set(kTitleTimer, uint32_t(timer - 1));
        break;
      }
      Obj_work_flag_change(m, kSweepWork960, kOpRelease);
      r.set(kTitleStep, 2);
      int32_t scene = r.get(kTitleScene) + 1;
      r.set(kTitleScene, scene > kTitleLastScene ? 0 : scene);
      break;
    }
    case 2: {
      uint32_t mode = r.get(kTitleMode);
      if (!fading && mode >= kTitleModeFirst && mode <= kTitleModeLast) r.set(kTitleStep, 0);
      break;
    }
    default:
      break;
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(motion_obj,
    PORT_FN(0x80014AC0, Motion_obj_init),
    PORT_FN(0x80014BCC, Motion_cmd_run),
    PORT_FN(0x800150E0, Motion_obj_step),
    PORT_FN(0x800153CC, Motion_obj_release),
    PORT_FN(0x800153EC, Motion_obj_main),
    PORT_FN(0x80015428, Title_obj_cycle))
