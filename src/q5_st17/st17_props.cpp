#include "src/q5_st17/prelude.h"
#include "src/q5_st17/st17_props.h"

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17::st17 {
namespace {

using kapu::kEventCastSlots;
using kapu::kEventSignal;
using kapu::kEventStepCount;
using kapu::kEventTimelineCuts;
using kapu::kFrameCounter;
using kapu::kSinTable;

// The stage's tables: the timeline props' routines by +9, the wobble's
// four angle steps by frame & 3.
constexpr uint32_t kSceneRoutines = 0x8011AEF0;
constexpr uint32_t kWobbleSteps = 0x8011AF0C;

constexpr field<uint8_t> kSetUp{10};
// The props' two counters (the first also the walker's step direction and
// the bobbing props' turn flag), and both in one store.
constexpr field<uint8_t> kCounter{12};
constexpr field<uint8_t> kSecondCounter{13};
constexpr field<uint16_t> kCounters{12};
// The sparks' owner slot id and number (their per-class bytes 0 and 1).
constexpr field<uint8_t> kFxOwnerSlot = kapu::kFxParam0;
constexpr field<uint8_t> kFxNumber = kapu::kFxParam1;
constexpr field<int8_t> kStartFrame{12};
constexpr field<uint16_t> kAnimPair{172};  // wanted and last started in one store
constexpr field<uint32_t> kPosXY{20};      // x and y in one store
constexpr field<uint32_t> kSpeedWord{68};
constexpr uint8_t kDrawn = kapu::kObjFlagDrawn;
constexpr int16_t kNormalScale = 0x0200;

// The carrier takes the event actor of cast slot 2 along.
constexpr uint32_t kCarriedActor = kEventCastSlots + 4 * 2;

void save_old(module_instance* m, uint32_t work) {
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  copy8(m, work + kapu::kObjPos16Z.offset, work + kapu::kObjPrevPos16Z.offset);
}

void scale_quad(guest_rec& w) {
  w.set(kapu::kObjScaleX, kNormalScale);
  w.set(kapu::kObjScaleY, kNormalScale);
  w.set(kapu::kObjScaleZ, kNormalScale);
  w.set(kapu::kObjColour, uint16_t(kColourNormal));
}

// Drawn, the first model of the resource table at 0x80190000, no ground
// record, the normal scale and colour.
void model_set_up(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | kDrawn));
  func_8002F9EC(m, work, 0);
  w.set(kapu::kObjGroundRec, 0);
  scale_quad(w);
}

void add16(guest_rec& w, field<int16_t> f, int32_t v) { w.set(f, int16_t(w.get(f) + v)); }

void tick_posed(module_instance* m, uint32_t work) {
  func_80032538(m, work);
  func_800334C4(m, work);
}

// The wave table's smooth offset for n.
int32_t wave(module_instance* m, uint32_t n) {
  return port::load_s16(m, kSinTable + 2 * (n & 63)) >> 10;
}
uint32_t frame_count(module_instance* m) { return port::load_u16(m, kFrameCounter); }
int32_t step_frames(module_instance* m) { return port::load_s32(m, kEventStepCount); }

constexpr uint32_t kRaisedXY = 0xE0C00000;  // x 0, y -8000
constexpr uint32_t kApproachXY = 0xF8300000;  // x 0, y -2000

}  // namespace

// Steps one way each frame by its direction byte +12 (set by the scene):
// 1 +x, 2 -6 z, 3 +2 z; sets itself up on its first frame.
uint32_t St17_walker_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kSetUp) == 0) {
    scale_quad(w);
    w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | kDrawn));
    func_8002F9C4(m, work, 0);
    func_800322A8(m, work, w.get(kapu::kObjSubtype), 0);
    w.set(kSetUp, uint8_t(w.get(kSetUp) + 1));
  }
  switch (w.get(kCounter)) {
    case 1: add16(w, kapu::kObjPosX, 1); break;
    case 2: add16(w, kapu::kObjPosZ, -6); break;
    case 3: add16(w, kapu::kObjPosZ, 2); break;
    default: break;
  }
  save_old(m, work);
  func_80032488(m, work);
  return 0;
}

// Waits, slides along x by 12 a frame (state 2) or spins away,
// accelerating to -810 on both axes (state 4); states are set by the scene.
uint32_t St17_drift_prop_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  save_old(m, work);
  switch (w.get(kapu::kObjState)) {
    case 0:
      model_set_up(m, work);
      w.set(kapu::kObjVelZ, int16_t(-270));
      w.set(kapu::kObjVelX, int16_t(-270));
      w.set(kAnimPair, 0xFF01);
      w.set(kCounters, 0);
      w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1));
      break;
    case 2: {
      const int16_t x = int16_t(w.get(kapu::kObjPrevPosX) + 12);
      w.set(kapu::kObjPosX, x);
      w.set(kapu::kObjPos16X, int32_t(uint32_t(uint16_t(x)) << 16));
      break;
    }
    case 4:
      if (w.get(kCounter) < 64) {
        w.set(kCounter, uint8_t(w.get(kCounter) + 1));
        w.set(kapu::kObjAngleZ, int16_t(w.get(kapu::kObjPrevAngleZ) - 3));
      }
      if (w.get(kSecondCounter) < 60) {
        add16(w, kapu::kObjVelX, -9);
        add16(w, kapu::kObjVelZ, -9);
        w.set(kSecondCounter, uint8_t(w.get(kSecondCounter) + 1));
      }
      func_8002FEA4(m, work, uint32_t(int32_t(w.get(kapu::kObjVelX))), 0,
                    uint32_t(int32_t(w.get(kapu::kObjVelZ))));
      break;
    default:
      break;
  }
  if (w.get(kapu::kObjAnimNumber) == w.get(kapu::kObjAnimPrev)) {
    if (w.get(kapu::kObjState) == 4) {
      tick_posed(m, work);
    } else {
      func_80032488(m, work);
    }
  } else {
    func_800322A8(m, work, 1, 46);
    w.set(kapu::kObjAnimPrev, w.get(kapu::kObjAnimNumber));
  }
  func_80051B68(m, work, 1, 0xFFFFFFFFu, 0);
  return 0;
}

// Animates in place, moves sideways (state 2) or turns away accelerating
// (state 3); states are set by the scene.
uint32_t St17_drift_prop2_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  save_old(m, work);
  w.set(kapu::kObjAnimPrev, w.get(kapu::kObjAnimNumber));
  const auto move = [&] {
    func_8002FEA4(m, work, uint32_t(int32_t(w.get(kapu::kObjVelX))), 0,
                  uint32_t(int32_t(w.get(kapu::kObjVelZ))));
  };
  switch (w.get(kapu::kObjState)) {
    case 0:
      model_set_up(m, work);
      w.set(kapu::kObjVelZ, int16_t(192));
      w.set(kapu::kObjVelX, int16_t(0));
      func_800322A8(m, work, 1, 46);
      w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1));
      break;
    case 1:
      func_80032488(m, work);
      break;
    case 2:
      move();
      func_80032488(m, work);
      break;
    case 3:
      if (w.get(kCounter) < 64) {
        w.set(kCounter, uint8_t(w.get(kCounter) + 1));
        w.set(kapu::kObjAngleZ, int16_t(w.get(kapu::kObjPrevAngleZ) + 3));
      }
      if (w.get(kSecondCounter) < 60) {
        add16(w, kapu::kObjVelX, -8);
        add16(w, kapu::kObjVelZ, 16);
        w.set(kSecondCounter, uint8_t(w.get(kSecondCounter) + 1));
      }
      move();
      tick_posed(m, work);
      break;
    case 4:
      tick_posed(m, work);
      break;
    default:
      break;
  }
  func_80051B68(m, work, 1, 0xFFFFFFFFu, 0);
  return 0;
}

// Moves along -x by 5 a frame and takes the event actor of cast slot 2
// with it (state 1), or only animates (state 2).
uint32_t St17_carrier_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int16_t x = w.get(kapu::kObjPosX), y = w.get(kapu::kObjPosY), z = w.get(kapu::kObjPosZ);
  save_old(m, work);
  switch (w.get(kapu::kObjState)) {
    case 0:
      model_set_up(m, work);
      w.set(kapu::kObjVelZ, int16_t(0));
      w.set(kSpeedWord, 0);
      w.set(kCounters, 0);
      func_800322A8(m, work, 0, 0);
      w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1));
      break;
    case 1: {
      const int16_t nx = int16_t(x - 5);
      w.set(kapu::kObjPos16Y, int32_t(uint32_t(uint16_t(y)) << 16));
      w.set(kapu::kObjPosX, nx);
      w.set(kapu::kObjPos16Z, int32_t(uint32_t(uint16_t(z)) << 16));
      w.set(kapu::kObjPos16X, int32_t(uint32_t(uint16_t(nx)) << 16));
      // MENDED: the console placed whatever cast slot 2 held, writing
      // through address 0 when the slot was empty; an empty slot is skipped
      // (St17PropsTest.TheCarrierSkipsAnEmptyCastSlot).
      if (const uint32_t actor = load_u32(m, kCarriedActor); actor != 0)
        func_80053158(m, actor, work);
      func_80032488(m, work);
      break;
    }
    case 2:
      func_80032488(m, work);
      break;
    default:
      break;
  }
  return 0;
}

// Turns by the scene's signal: each state holds or turns its angle and
// goes on when the signal byte names the next state; state 5 swaps to
// the second model.
uint32_t St17_spinner_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  save_old(m, work);
  w.set(kapu::kObjAnimPrev, w.get(kapu::kObjAnimNumber));
  const int16_t a = w.get(kapu::kObjAngleZ);
  const uint32_t signal = port::load_u8(m, kEventSignal);
  const uint8_t state = w.get(kapu::kObjState);
  const auto rebind = [&](uint8_t subtype) {
    w.set(kapu::kObjSubtype, subtype);
    func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
    w.set(kAnimPair, 0xFF00);
  };
  const auto go_on_at = [&](uint32_t s) {
    // QUIRK: the state follows the signal byte alone; a signal that skips
    // a state leaves the spinner where it is.
    if (signal == s) w.set(kapu::kObjState, uint8_t(s + 1));
  };
  switch (state) {
    case 0:
      w.set(kapu::kObjAngleZ, int16_t(-319));
      rebind(1);
      w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | kDrawn));
      w.set(kapu::kObjGroundRec, 0);
      scale_quad(w);
      func_80032304(m, work, 0, 0);
      w.set(kapu::kObjState, 1);
      break;
    case 1:
      go_on_at(1);
      func_80032538(m, work);
      break;
    case 2:
      w.set(kapu::kObjAngleZ, int16_t(a + 63));
      go_on_at(2);
      func_80032538(m, work);
      break;
    case 3:
      w.set(kapu::kObjAngleZ, int16_t(500));
      go_on_at(3);
      func_80032538(m, work);
      break;
    case 4:
      w.set(kapu::kObjAngleZ, int16_t(a - 171));
      go_on_at(4);
      func_80032538(m, work);
      break;
    case 5:
      w.set(kapu::kObjAngleZ, int16_t(a - 171));
      rebind(0);
      w.set(kapu::kObjGroundRec, 0);
      scale_quad(w);
      func_80032304(m, work, 0, 0);
      w.set(kapu::kObjState, 6);
      break;
    case 6:
      w.set(kapu::kObjAngleZ, int16_t(a - 171));
      func_80032538(m, work);
      break;
    default:
      func_80032538(m, work);
      break;
  }
  func_800334C4(m, work);
  return 0;
}

// The timeline prop's frame: its routine by +9, then the old place kept
// and the model posed.
uint32_t St17_scene_prop_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  call_address(m, load_u32(m, kSceneRoutines + 4 * guest_rec{m, work}.get(kapu::kObjBehaviour)),
               work);
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjPos16Z.offset, work + kapu::kObjPrevPos16Z.offset);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  tick_posed(m, work);
  return 0;
}

// Set-up by the current cut: its angle, its sparks and its routine, high
// above the scene's centre, with its subtype's model.
uint32_t St17_scene_prop_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | kDrawn));
  uint8_t next = 1;
  switch (port::load_u8(m, kEventTimelineCuts)) {
    case 0:
      w.set(kapu::kObjAngleZ, int16_t(32));
      break;
    case 5:
      St17_sparks_spawn(m, work);
      next = 2;
      break;
    case 7:
      St17_sparks_spawn(m, work);
      next = 3;
      break;
    case 10:
      w.set(kapu::kObjAngleZ, int16_t(64));
      next = 4;
      break;
    default:
      break;
  }
  w.set(kPosXY, kRaisedXY);
  w.set(kapu::kObjBehaviour, next);
  w.set(kapu::kObjPosZ, int16_t(0));
  func_8002F9EC(m, work, work + kapu::kObjSubtype.offset);
  scale_quad(w);
  func_800322A8(m, work, 0, 0);
  return 0;
}

// 24 sparks (72-byte works of class 26, subtype 1) numbered 0 to 23 for
// the owner; a full pool skips a number.
uint32_t St17_sparks_spawn(module_instance* m, uint32_t owner) {
  fn_frame f(m);
  const uint8_t slot = guest_rec{m, owner}.get(kapu::kObjSlotId);
  for (uint32_t i = 0; i < 24; ++i) {
    const uint32_t spark = func_80031618(m);
    if (spark == 0) continue;
    guest_rec s{m, spark};
    s.set(kapu::kObjClassSubtype, uint16_t(0x011A));
    s.set(kapu::kObjFlags, 1);
    s.set(kFxNumber, uint8_t(i));
    s.set(kFxOwnerSlot, slot);
  }
  return 0;
}

// Bobs on the wave; turns with the step's frames while +12 is set.
uint32_t St17_scene_bob_turn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  add16(w, kapu::kObjPosY, wave(m, frame_count(m)));
  if (w.get(kCounter) != 0) add16(w, kapu::kObjAngleZ, -wave(m, uint32_t(step_frames(m))));
  return 0;
}

// Bobs on the wave; wobbles between the step's frames 10-25, 40-60 and
// 70-90.
uint32_t St17_scene_bob_wobble(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t t = step_frames(m);
  if (t == 10 || t == 40 || t == 70) w.set(kCounter, uint8_t(w.get(kCounter) + 1));
  if (t == 25 || t == 60 || t == 90) w.set(kCounter, 0);
  const uint32_t n = frame_count(m);
  add16(w, kapu::kObjPosY, wave(m, n));
  if (w.get(kCounter) != 0) add16(w, kapu::kObjAngleZ, port::load_s16(m, kWobbleSteps + 2 * (n & 3)));
  return 0;
}

// Turns back, then turns and moves along +x, then speeds up.
uint32_t St17_scene_move_a(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t t = step_frames(m);
  if (t < 24) {
    add16(w, kapu::kObjAngleZ, -4);
  } else if (t <= 55) {
    add16(w, kapu::kObjAngleZ, 6);
    add16(w, kapu::kObjPosX, 10);
  } else {
    add16(w, kapu::kObjPosX, 20);
  }
  return 0;
}

// Moves along +x, slows while turning, then leaves along -z.
uint32_t St17_scene_move_b(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t t = step_frames(m);
  if (t < 100) {
    add16(w, kapu::kObjPosX, 16);
  } else if (t <= 123) {
    add16(w, kapu::kObjAngleZ, -4);
    add16(w, kapu::kObjPosX, 8);
  } else {
    add16(w, kapu::kObjPosZ, -48);
  }
  return 0;
}

// Placed on its first call; then comes nearer by 32 a frame.
uint32_t St17_scene_approach(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kSetUp) == 0) {
    w.set(kapu::kObjAngleX, int16_t(0));
    w.set(kapu::kObjAngleY, int16_t(0));
    w.set(kPosXY, kApproachXY);
    w.set(kSetUp, 1);
    w.set(kapu::kObjAngleZ, int16_t(0));
    w.set(kapu::kObjPosZ, int16_t(-1232));
    return 0;
  }
  add16(w, kapu::kObjPosZ, -32);
  return 0;
}

// Placed on its first call; bobs, turns, then turns back moving along
// -x, then leaves along -x.
uint32_t St17_scene_move_c(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kSetUp) == 0) {
    w.set(kPosXY, kRaisedXY);
    w.set(kSetUp, 1);
    w.set(kapu::kObjPosZ, int16_t(-7000));
  }
  const int32_t t = step_frames(m);
  if (t < 110) {
    add16(w, kapu::kObjPosY, wave(m, frame_count(m)));
  } else if (t <= 133) {
    add16(w, kapu::kObjAngleZ, 3);
  } else if (t <= 165) {
    add16(w, kapu::kObjAngleZ, -6);
    add16(w, kapu::kObjPosX, -10);
  } else {
    add16(w, kapu::kObjPosX, -25);
  }
  return 0;
}

}  // namespace q5_st17::st17

using namespace q5_st17;
using namespace q5_st17::st17;

PORT_GAME_FILE(st17_props,
    PORT_FN(0x80100978, St17_walker_step),
    PORT_FN(0x80100F10, St17_drift_prop_main),
    PORT_FN(0x80101130, St17_drift_prop2_main),
    PORT_FN(0x8010130C, St17_carrier_main),
    PORT_FN(0x8010147C, St17_scene_prop_main),
    PORT_FN(0x80101534, St17_scene_prop_init),
    PORT_FN(0x80101630, St17_scene_bob_turn),
    PORT_FN(0x801016B4, St17_scene_bob_wobble),
    PORT_FN(0x801017A0, St17_scene_move_a),
    PORT_FN(0x80101808, St17_scene_move_b),
    PORT_FN(0x80101870, St17_scene_approach),
    PORT_FN(0x801018BC, St17_scene_move_c),
    PORT_FN(0x80101990, St17_sparks_spawn),
    PORT_FN(0x80102B28, St17_spinner_main))
