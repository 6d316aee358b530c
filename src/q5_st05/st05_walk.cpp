#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_walk.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/imports.h"

namespace q5_st05 {
namespace {

using kapu::kPl00Work;

// The event's fields of Event_state.
constexpr field<uint8_t> kState{4};
constexpr field<uint8_t> kSub{5};
constexpr field<uint8_t> kSkipMark{6};  // 1: asked in part 1, 2: in part 2
constexpr field<uint8_t> kSignal{7};
constexpr field<uint8_t> kPlayerStep{10};
constexpr field<uint8_t> kCastStep{11};
constexpr field<uint32_t> kCast0{kapu::kEvCast};
constexpr field<uint32_t> kCast1{kapu::kEvCast + 4};
constexpr uint32_t kScriptEnded = 255;
constexpr field<uint32_t> kRecordStep{4};  // a script record's step routine
enum : uint32_t { kSetup, kPlay, kEnd };
enum : uint32_t { kSkipNone, kSkipPart1, kSkipPart2 };
enum : uint32_t { kSubTalkStart, kSubPadOn, kSubPart1, kSubLoad, kSubPart2 };

// The event's data: spawn records, camera paths, scripts, the expression
// sequences (three list addresses per channel).
constexpr uint32_t kCastSpawn = 0x8012EF14;
constexpr uint32_t kFxSpawn = 0x8012EF28;
constexpr uint32_t kSignalSpawn = 0x8012EF3C;
constexpr uint32_t kCameraPart1 = 0x8012EF50;
constexpr uint32_t kCameraPart2 = 0x8012F154;
constexpr uint32_t kScriptPart1 = 0x8012F144;
constexpr uint32_t kScriptPart2 = 0x8012F3B8;
constexpr uint32_t kExprLists1 = 0x8012F43C;
constexpr uint32_t kExprLists2 = 0x8012F448;
constexpr uint32_t kPart2File = 0x20000006;

// St05_expr_rec: two channels of current, previous and index halfwords,
// then their list addresses.
constexpr uint32_t kExpr = 0x80137E00;
constexpr uint32_t kExprChannelBytes = 6;
constexpr field<int16_t> kExprCurrent{0};
constexpr field<int16_t> kExprPrevious{2};
constexpr field<int16_t> kExprIndex{4};
constexpr uint32_t kExprLists = 12;
constexpr int32_t kExprHold = 0x3FFF;
constexpr int32_t kExprRestart = 0x7FFF;

// The player's scripted mode, pad and placement.
constexpr uint32_t kScriptedMode = 3;
constexpr uint32_t kPlaceOnce = 0x10;
constexpr uint32_t kScriptedPad = 0x20;
constexpr uint32_t kHeldFlag = 0x40;
constexpr uint8_t kShown = kapu::kObjFlagDrawn;
constexpr uint32_t kCamFollow = 1;
constexpr uint32_t kPoolsSecond268 = 8;
constexpr uint32_t kPoolsPart1Skip = 118;
constexpr uint32_t kPoolsPart2Skip = 86;
constexpr uint32_t kFreeOp = 128;

// Part 1's clock: the player turns at 60 and walks at 130; the cast hops
// from 60 to 92, walks to 112 and moves on at 230 and 260.
constexpr int32_t kTurnAt = 60;
constexpr int32_t kWalkAt = 130;
constexpr uint32_t kFacingQuarterBits = 0xC00;
constexpr uint32_t kHeadingMask = 0xFFF;
constexpr int32_t kWalkEndX = -448;
constexpr int32_t kTurnEnd = 2048;
constexpr uint32_t kPlayerStepsDone = 6;
constexpr uint32_t kCastStepsDone = 5;
constexpr int32_t kHopHeight = -512;

// A placement of the player: position, both forms, angles (0, heading, 0)
// and the copy-in bit.
void place_player(module_instance* m, int32_t x, int32_t y, int32_t z, int32_t heading) {
  guest_rec pos{m, kPl00Work + kapu::kPl00PlacePos};
  pos.set(kapu::kSvX, uint32_t(x));
  pos.set(kapu::kSvY, uint32_t(y));
  pos.set(kapu::kSvZ, uint32_t(z));
  guest_rec pos16{m, kPl00Work + kapu::kPl00PlacePos16};
  pos16.set(kapu::kVecX, uint32_t(x) << 16);
  pos16.set(kapu::kVecY, uint32_t(y) << 16);
  pos16.set(kapu::kVecZ, uint32_t(z) << 16);
  guest_rec rot{m, kPl00Work + kapu::kPl00PlaceRot};
  rot.set(kapu::kSvX, 0);
  rot.set(kapu::kSvY, uint32_t(heading));
  rot.set(kapu::kSvZ, 0);
  guest_rec p{m, kPl00Work};
  p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kPlaceOnce);
}

void scripted_player(module_instance* m, uint32_t state) {
  guest_rec p{m, kPl00Work};
  p.set(kapu::kPl00Mode, kScriptedMode);
  p.set(kapu::kPl00State, state);
}

// The cast actor's position, both forms; with a heading its angles too.
void place_actor(module_instance* m, uint32_t work, int32_t x, int32_t y, int32_t z) {
  guest_rec w{m, work};
  w.set(kapu::kObjPosX, uint32_t(x));
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kapu::kObjPosZ, uint32_t(z));
  w.set(kapu::kObjPos16X, uint32_t(x) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(z) << 16);
}

void camera_and_timers(module_instance* m) {
  func_8001EC0C(m);
  func_8001F070(m);
}

void press(module_instance* m, field<uint16_t> mask) {
  const uint32_t b = guest_rec{m, kPl00Work}.get(mask);
  port::store_u16(m, kapu::kScriptedHeld, port::load_u16(m, kapu::kScriptedHeld) | b);
}

// The actor's behaviour moves on (its step back to 0).
void actor_next(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjSubState, 0);
  w.set(kapu::kObjBehaviour, w.get(kapu::kObjBehaviour) + 1);
}

// Moves the cast actor to (x, z) on the ground, raised by `lift`.
void actor_on_ground(module_instance* m, uint32_t work, int32_t x, int32_t z, int32_t lift) {
  guest_rec w{m, work};
  w.set(kapu::kObjPosX, uint32_t(x));
  w.set(kapu::kObjPosZ, uint32_t(z));
  const int32_t ground = port::sext16(func_80048E6C(m, work));
  place_actor(m, work, x, ground + lift, z);
}

void finish(module_instance* m, uint32_t ev) {
  func_80042314(m, kPl00Work);
  guest_rec{m, kapu::kCameraWork}.set(kapu::kCamMode, kCamFollow);
  func_80039820(m);
  guest_rec{m, ev}.set(kapu::kEvActive, 0);
}

}  // namespace

// State 0: the second 268-byte pool emptied, then (once the player can be
// held) the event camera, the first part's path and script and the player
// placed at (1024, -1, 6400) facing 2048.
uint32_t St05_walk_scene_setup(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (e.get(kSub) == 0) {
    Obj_work_flag_change(m, kPoolsSecond268, kFreeOp);
    e.set(kSub, 1);
  }
  if (e.get(kSub) != 1) return 0;
  if (func_80042238(m, kPl00Work) == 0) return 0;
  func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kapu::kEventCameraList, kCameraPart1);
  e.set(kapu::kEvTimer, 0);
  e.set(kapu::kEvScript, kScriptPart1);
  scripted_player(m, 1);
  place_player(m, 1024, -1, 6400, 2048);
  guest_rec{m, kPl00Work}.set(kapu::kPl00HoldAnim, 0);
  e.set(kSignal, 0);
  e.set(kSub, 0);
  e.set(kState, kPlay);
  camera_and_timers(m);
  return 0;
}

// State 1: part 1 (the player driven by scripted buttons, the cast on its
// own clock), the pause for the CD, part 2's script; a skip marks the part
// it was asked in.
uint32_t St05_walk_scene_play(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (func_8001DE84(m) != 0) e.set(kSkipMark, kSkipPart1);
  guest_rec p{m, kPl00Work};
  switch (e.get(kSub)) {
    case kSubTalkStart:
      p.set(kapu::kPl00State, p.get(kapu::kPl00State) + 1);
      e.set(kSub, kSubPadOn);
      break;
    case kSubPadOn:
      func_8005D7C0(m);
      p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kScriptedPad);
      e.set(kPlayerStep, 0);
      e.set(kCastStep, 0);
      // QUIRK: a skip asked until now is dropped.
      e.set(kSkipMark, kSkipNone);
      e.set(kSub, kSubPart1);
      break;
    case kSubPart1:
      St05_walk_scene_player_steps(m, ev);
      St05_walk_scene_cast_steps(m, ev);
      if (e.get(kSkipMark) == kSkipPart1) {
        e.set(kSub, 0);
        e.set(kState, kEnd);
      }
      break;
    case kSubLoad:
      if (func_8001D878(m) != 0) {
        func_8001F1DC(m);
        store_u32(m, kapu::kEventCameraList, kCameraPart2);
        e.set(kapu::kEvScript, kScriptPart2);
        scripted_player(m, 1);
        place_player(m, -512, -1, 6400, 2368);
        p.set(kapu::kPl00HoldAnim, 48);
        p.set(kapu::kPl00Flags, p.get(kapu::kPl00Flags) & ~uint32_t(kShown));
        const uint32_t c = e.get(kCast0);
        place_actor(m, c, -448, -1, 6520);
        guest_rec a{m, c};
        a.set(kapu::kObjAngleX, 0);
        a.set(kapu::kObjHeading, 320);
        a.set(kapu::kObjAngleZ, 0);
        e.set(kSignal, 0);
        e.set(kSub, kSubPart2);
      }
      break;
    case kSubPart2:
      if (e.get(kapu::kEvCut0) == kScriptEnded) {
        e.set(kSub, 0);
        e.set(kState, kEnd);
        break;
      }
      call_address(m, load_u32(m, e.get(kapu::kEvScript) + kRecordStep.offset), ev);
      if (e.get(kSkipMark) == kSkipPart1) {
        e.set(kSub, 0);
        e.set(kSkipMark, kSkipPart2);
        e.set(kState, kEnd);
      }
      break;
    default:
      func_8001F070(m);
      return 0;
  }
  camera_and_timers(m);
  return 0;
}

// State 2: after the scene's end cast 1 is released; after a skip the
// scene's works are freed, the voice stopped and the player placed where
// part 2 begins (part 1) or its face reset (part 2); then control back.
uint32_t St05_walk_scene_end(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kSkipMark)) {
    case kSkipNone:
      func_80031824(m, e.get(kCast1));
      finish(m, ev);
      break;
    case kSkipPart1:
    case kSkipPart2:
      if (e.get(kSub) == 1) {
        finish(m, ev);
        break;
      }
      if (e.get(kSub) != 0) break;
      func_8003697C(m);
      if (e.get(kSkipMark) == kSkipPart1) {
        Obj_work_flag_change(m, kPoolsPart1Skip, kFreeOp);
        func_8001D494(m, 0, 1, 0);
        scripted_player(m, 1);
        place_player(m, -512, -1, 6400, 2368);
        guest_rec{m, kPl00Work}.set(kapu::kPl00HoldAnim, 0);
      } else {
        Obj_work_flag_change(m, kPoolsPart2Skip, kFreeOp);
        func_8001D494(m, 0, 1, 0);
        St05_expr_start(m, 0);
        St05_expr_step(m, kPl00Work);
      }
      e.set(kSub, 1);
      break;
    default:
      break;
  }
  return 0;
}

// Part 1's player: scripted buttons turn it, walk it to x -448 and turn
// it round, each step ending on a fixed placement; then, once the cast is
// done too, the read of part 2's data.
uint32_t St05_walk_scene_player_steps(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  guest_rec p{m, kPl00Work};
  port::store_u16(m, kapu::kScriptedHeld, 0);
  const int32_t q = e.get(kapu::kEvStepCount);
  const uint32_t heading = port::load_u16(m, kapu::kPl0Facing);
  switch (e.get(kPlayerStep)) {
    case 0:
      if (q == kTurnAt) e.set(kPlayerStep, 1);
      break;
    case 1:
      if ((heading & kFacingQuarterBits) != 0) {
        press(m, kapu::kPl00BtnTurn1);
        break;
      }
      place_player(m, 1024, -1, 6400, 1024);
      e.set(kPlayerStep, 2);
      break;
    case 2:
      if (q == kWalkAt) e.set(kPlayerStep, 3);
      break;
    case 3:
      if (port::load_s16(m, kapu::kPl0Pos) >= kWalkEndX) {
        press(m, kapu::kPl00BtnForward);
        break;
      }
      place_player(m, kWalkEndX, -1, 6400, 1024);
      e.set(kPlayerStep, 4);
      break;
    case 4:
      if (int32_t(heading & kHeadingMask) <= kTurnEnd) {
        press(m, kapu::kPl00BtnTurn3);
        break;
      }
      place_player(m, kWalkEndX, -1, 6400, kTurnEnd);
      e.set(kPlayerStep, 5);
      break;
    case 5:
      p.set(kapu::kPl00State, p.get(kapu::kPl00State) + 1);
      e.set(kPlayerStep, kPlayerStepsDone);
      break;
    case kPlayerStepsDone:
      if (p.get(kapu::kPl00State) == 0 && e.get(kCastStep) == kCastStepsDone) {
        p.set(kapu::kPl00ActionFlags, (p.get(kapu::kPl00ActionFlags) & ~kScriptedPad) | kHeldFlag);
        func_8001D58C(m, kPart2File);
        e.set(kSub, kSubLoad);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Part 1's cast: spawned at 60, it hops a half sine of height 512 from
// (1024, 8448) to (140, 7291) until 92, walks to (-448, 6520) until 112,
// and moves on at 230; done at 260.
uint32_t St05_walk_scene_cast_steps(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const int32_t q = e.get(kapu::kEvStepCount);
  const uint32_t c = e.get(kCast0);
  switch (e.get(kCastStep)) {
    case 0:
      if (q == 60) {
        func_8001EAE8(m, kCastSpawn);
        e.set(kCastStep, 1);
      }
      break;
    case 1: {
      const int32_t x = port::div_s(85808 - 884 * q, 32);
      const int32_t z = port::div_s(339756 - 1157 * q, 32);
      // QUIRK: the sine table is indexed by Q - 60 unchecked.
      const int32_t s = port::load_s16(m, kapu::kSinTable + 2 * uint32_t(q - 60));
      actor_on_ground(m, c, x, z, (kHopHeight * s) >> 12);
      if (q == 92) {
        actor_next(m, c);
        e.set(kCastStep, 2);
      }
      break;
    }
    case 2: {
      const int32_t x = port::div_s(56896 - 588 * q, 20);
      const int32_t z = port::div_s(216752 - 771 * q, 20);
      actor_on_ground(m, c, x, z, 0);
      if (q == 112) {
        actor_next(m, c);
        e.set(kCastStep, 3);
      }
      break;
    }
    case 3:
      if (q == 230) {
        actor_next(m, c);
        e.set(kCastStep, 4);
      }
      break;
    case 4:
      if (q == 260) e.set(kCastStep, kCastStepsDone);
      break;
    default:
      break;
  }
  return 0;
}

// Both expression channels back to the start of sequence k.
uint32_t St05_expr_start(module_instance* m, uint32_t k) {
  fn_frame f(m);
  for (uint32_t i = 0; i < 2 * kExprChannelBytes; i += 2) port::store_u16(m, kExpr + i, 0);
  store_u32(m, kExpr + kExprLists, load_u32(m, kExprLists1 + 4 * k));
  store_u32(m, kExpr + kExprLists + 4, load_u32(m, kExprLists2 + 4 * k));
  return 0;
}

// Each channel one entry on (0x3FFF holds it, 0x7FFF starts the list
// over), written into the work's two expression bytes.
uint32_t St05_expr_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  for (uint32_t ch = 0; ch < 2; ++ch) {
    guest_rec c{m, kExpr + kExprChannelBytes * ch};
    const uint32_t list = load_u32(m, kExpr + kExprLists + 4 * ch);
    c.set(kExprPrevious, uint32_t(c.get(kExprCurrent)));
    int32_t index = c.get(kExprIndex);
    const int32_t next = port::load_s16(m, list + 2 * uint32_t(index + 1));
    if (next == kExprRestart)
      index = 0;
    else if (next != kExprHold)
      index += 1;
    c.set(kExprIndex, uint32_t(index));
    c.set(kExprCurrent, uint32_t(port::load_s16(m, list + 2 * uint32_t(index))));
  }
  guest_rec w{m, work};
  w.set(kapu::kPl00FaceCell1, uint32_t(port::load_s16(m, kExpr)));
  w.set(kapu::kPl00FaceCell2, uint32_t(port::load_s16(m, kExpr + kExprChannelBytes)));
  return 0;
}

// Part 2's talk: the player's face runs sequences 1 and 2 in turn.
uint32_t St05_step_talk(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t q = guest_rec{m, ev}.get(kapu::kEvStepCount);
  if (q == 0) {
    guest_rec p{m, kPl00Work};
    p.set(kapu::kPl00HoldAnim, 136);
    p.set(kapu::kPl00Flags, p.get(kapu::kPl00Flags) | kShown);
    St05_expr_start(m, 1);
  }
  if (q == 20 || q == 50 || q == 80) St05_expr_start(m, 2);
  if (q == 40 || q == 70 || q == 100) St05_expr_start(m, 1);
  St05_expr_step(m, kPl00Work);
  return 0;
}

// Ends the talk: the player let go and cast 0 moves on.
uint32_t St05_step_talk_end(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (guest_rec{m, ev}.get(kapu::kEvStepCount) != 0) return 0;
  guest_rec p{m, kPl00Work};
  p.set(kapu::kPl00FaceCells, 0);
  p.set(kapu::kPl00Flags, p.get(kapu::kPl00Flags) & ~uint32_t(kShown));
  St05_cast0_advance(m, ev);
  return 0;
}

// Every small effect released, then the record's effect spawned.
uint32_t St05_step_fx_clear(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (guest_rec{m, ev}.get(kapu::kEvStepCount) != 0) return 0;
  for (uint32_t i = 0; i < kapu::kPoolWork72.count; ++i)
    func_80031988(m, kapu::kPoolWork72.base + kapu::kPoolWork72.size * i);
  func_8001EAE8(m, kFxSpawn);
  return 0;
}

// Cast 0 moves on; while the signal byte is 1 its answer is spawned.
uint32_t St05_step_cast_signal(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (e.get(kapu::kEvStepCount) == 0) St05_cast0_advance(m, ev);
  if (e.get(kSignal) == 1) {
    func_8001EAE8(m, kSignalSpawn);
    e.set(kSignal, 2);
  }
  return 0;
}

// Cast 0's next state from its start.
uint32_t St05_cast0_advance(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec c{m, guest_rec{m, ev}.get(kCast0)};
  c.set(kapu::kObjState, c.get(kapu::kObjState) + 1);
  c.set(kapu::kObjBehaviour, 0);
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_walk,
    PORT_FN(0x80102AA8, St05_walk_scene_setup),
    PORT_FN(0x80102BDC, St05_walk_scene_play),
    PORT_FN(0x80102E3C, St05_walk_scene_end),
    PORT_FN(0x8010301C, St05_walk_scene_player_steps),
    PORT_FN(0x801032A0, St05_walk_scene_cast_steps),
    PORT_FN(0x80103560, St05_step_talk),
    PORT_FN(0x80103610, St05_step_talk_end),
    PORT_FN(0x80103660, St05_step_fx_clear),
    PORT_FN(0x801036C8, St05_step_cast_signal),
    PORT_FN(0x80103744, St05_cast0_advance),
    PORT_FN(0x80103768, St05_expr_start),
    PORT_FN(0x801037CC, St05_expr_step))
