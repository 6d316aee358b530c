#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_face_actor.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using kapu::kObjAnimControl;
using kapu::kObjAnimEvent;
using kapu::kObjAnimPose;
using kapu::kObjHeading;
using kapu::kObjState;

constexpr uint32_t kStates = 0x80131B9C;
constexpr uint32_t kStateAnims = 0x80131BBC;
constexpr uint32_t kEyeSeqs = 0x80131C64;
constexpr uint32_t kMouthSeqs = 0x80131C80;
constexpr uint32_t kLowRingX = 0x80131C9C, kLowRingZ = 0x80131CA4;
constexpr uint32_t kHighRingX = 0x80131CAC, kHighRingY = 0x80131CB4, kHighRingZ = 0x80131CBC;
// The event state's closing step (+5) and signal byte (+7, 3 = go).
constexpr field<uint8_t> kEvClosing{5};
using kapu::kEvSignal;

constexpr uint32_t kBlock = 1248;
constexpr field<uint8_t> kStep{9};
constexpr field<uint8_t> kEntered{10};
constexpr field<uint16_t> kStepEntered{9};
constexpr field<uint32_t> kProbe{120};
constexpr uint32_t kShownBytes = 0;      // cell and previous cell of the eye channel
constexpr uint32_t kIndexBytes = 4;      // B+4 .. B+11
constexpr uint32_t kEyeSeq = 12, kMouthSeq = 16;
constexpr field<uint8_t> kPassed{20};     // B+20
constexpr field<uint8_t> kCount{21};      // B+21
constexpr field<uint8_t> kFaceClock{22};  // B+22
constexpr field<uint16_t> kPassedCount{20};
constexpr field<uint16_t> kCountClock{21};

// A halfword channel of the block: cell, previous cell, index.
constexpr field<int16_t> kCell{0};
constexpr field<int16_t> kPrev{2};
constexpr field<int16_t> kIndex{4};
constexpr uint32_t kEyeChannel = 0, kMouthChannel = 6;
constexpr int32_t kSeqHold = 0x3FFF, kSeqRestart = 0x7FFF;
constexpr uint32_t kEyePair = 0x0010000F, kMouthPair = 0x00120011;
constexpr uint32_t kCellW = 51, kCellH = 55, kCellColumns = 5;

constexpr uint32_t kDrawn = 0x02;
constexpr uint32_t kScale = 0x0200, kColour = 0x4210;
constexpr uint32_t kShadowSize = 48, kShadowScale = 512;
constexpr uint32_t kOpenAnim = 25, kHoldAnim = 26;
constexpr uint32_t kEnd = 0xFF, kJumpOrEnd = 0x80;
constexpr uint32_t kStepSound = 273;
constexpr int32_t kWalkZ16 = 0x43E1D, kWalkZ = 4;
constexpr uint32_t kRiseFrames = 40;
constexpr uint32_t kRiseShadowUntil = 7;
constexpr uint32_t kHoldPose = 14, kHoldLoops = 169;

constexpr uint32_t kFxClass = 11;
constexpr uint32_t kFxFlags = 1;
constexpr field<uint8_t> kFxAlive{0};
constexpr field<uint16_t> kFxClassSubtype{2};
constexpr field<uint8_t> kFxPhase{9};
constexpr field<int16_t> kFxCleared{12};
constexpr field<int16_t> kFxX{28}, kFxY{30}, kFxZ{32};
constexpr int32_t kLowRise = 32, kHighRise = 120, kSingleY = -132;
constexpr int32_t kSingleDx = 8, kSingleDz = 15;

void anim_of_state(module_instance* m, guest_rec& w) {
  func_800322A8(m, w.addr, port::load_u8(m, kStateAnims + w.get(kObjState)), 0);
}
void shadow(module_instance* m, uint32_t work) {
  func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
}
void next_state(guest_rec& w) {
  w.set(kStepEntered, 0);
  w.set(kObjState, w.get(kObjState) + 1);
}
bool at_end(guest_rec& w) { return w.get(kObjAnimControl) == kEnd; }

// One channel: the entry after the index (held at 0x3FFF, back to 0 at
// 0x7FFF), the cell it names, and the model's UVs when the cell changed.
void step_channel(module_instance* m, uint32_t work, uint32_t channel, uint32_t seq,
                  uint32_t pair) {
  guest_rec ch{m, channel};
  const int32_t previous = ch.get(kCell);
  ch.set(kPrev, uint32_t(previous));
  int32_t n = ch.get(kIndex);
  const int32_t s = port::load_s16(m, seq + 2 * uint32_t(n + 1));
  if (s != kSeqHold) {
    n = s == kSeqRestart ? 0 : n + 1;
    ch.set(kIndex, uint32_t(n));
  }
  const int32_t cell = port::load_s16(m, seq + 2 * uint32_t(ch.get(kIndex)));
  ch.set(kCell, uint32_t(cell));
  if (cell != previous) {
    const uint32_t o = func_8002D404(m, uint32_t(cell), kCellW, kCellH, kCellColumns);
    func_8002D320(m, load_u32(m, work + kapu::kObjModel.offset), pair, o);
  }
}

// A new effect work of class 11 and the subtype, alive, or 0 when the
// 72-byte pool is full.
uint32_t new_effect(module_instance* m, uint32_t subtype) {
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  guest_rec e{m, fx};
  e.set(kFxCleared, 0);
  e.set(kFxClassSubtype, kFxClass | subtype << 8);
  e.set(kFxAlive, kFxFlags);
  return fx;
}

// A ring's offset tables: x, y (0: a random height of 0..63) and z.
struct ring_tables {
  uint32_t x, y, z;
};

// Eight effects of subtype 1 at the ring's offsets around the actor,
// raised by `rise`, each with a random start phase; a full pool skips one.
void effect_ring(module_instance* m, uint32_t work, const ring_tables& r, int32_t rise) {
  guest_rec w{m, work};
  for (uint32_t k = 0; k < 8; ++k) {
    const uint32_t fx = new_effect(m, 1);
    if (fx == 0) continue;
    guest_rec e{m, fx};
    e.set(kFxX, uint32_t(load_s8(m, r.x + k) + w.get(kapu::kObjPosX)));
    const int32_t dy = r.y != 0 ? load_s8(m, r.y + k) : int32_t(rand(m) & 63);
    e.set(kFxY, uint32_t(dy + w.get(kapu::kObjPosY) - rise));
    e.set(kFxZ, uint32_t(load_s8(m, r.z + k) + w.get(kapu::kObjPosZ)));
    e.set(kFxPhase, rand(m) & 15);
  }
}

}  // namespace

// The frame: previous copies, the state's routine with the face block,
// then both face channels.
uint32_t St05_face_actor_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  save_previous_position(m, work);
  call_address(m, load_u32(m, kStates + 4 * guest_rec{m, work}.get(kObjState)), work,
               work + kBlock, 0);
  return Cast_uv_script16_step_51x55b(m, work, work + kBlock);
}

// Steps the eye channel (parts 15/16) and the mouth channel (17/18) on the
// 51 x 55 grid; a changed cell moves the displayed part's UVs.
uint32_t Cast_uv_script16_step_51x55b(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  step_channel(m, work, block + kEyeChannel, load_u32(m, block + kEyeSeq), kEyePair);
  step_channel(m, work, block + kMouthChannel, load_u32(m, block + kMouthSeq), kMouthPair);
  return 0;
}

// Face pair k from entry 0 with both cells 0.
uint32_t Cast_uv_script16_start3(module_instance* m, uint32_t block, uint32_t pair) {
  fn_frame f(m);
  port::clear_bytes(m, block + kIndexBytes, 8);
  store_u32(m, block + kShownBytes, 0);
  store_u32(m, block + kEyeSeq, load_u32(m, kEyeSeqs + 4 * pair));
  store_u32(m, block + kMouthSeq, load_u32(m, kMouthSeqs + 4 * pair));
  return 0;
}

// The opening: set-up on the ground with a low ring, the rings while the
// steps other code chooses play, and on the event's cue the next state.
uint32_t St05_face_actor_open(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  guest_rec w{m, work}, b{m, block};
  const bool first = w.get(kEntered) == 0;
  switch (w.get(kStep)) {
    case 0:
      if (first) {
        w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawn);
        func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
        w.set(kProbe, 0);
        w.set(kapu::kObjScaleX, kScale);
        w.set(kapu::kObjScaleY, kScale);
        w.set(kapu::kObjScaleZ, kScale);
        w.set(kapu::kObjColour, kColour);
        const int32_t y = w.get(kapu::kObjPosY) + int32_t(func_80048E6C(m, work));
        w.set(kapu::kObjPosY, uint32_t(y));
        w.set(kapu::kObjPos16Y, uint32_t(port::sext16(uint32_t(y))) << 16);
        b.set(kCount, 0);
        Cast_uv_script16_start3(m, block, 0);
        anim_of_state(m, w);
        St05_face_fx_low(m, work);
        w.set(kEntered, w.get(kEntered) + 1);
        break;
      }
      [[fallthrough]];
    case 1:
      if (first) {
        func_800322A8(m, work, kOpenAnim, 0);
        St05_face_fx_low(m, work);
        w.set(kEntered, w.get(kEntered) + 1);
      } else {
        if ((w.get(kObjAnimPose) & 1) == 0) St05_face_fx_low(m, work);
        func_80032488(m, work);
      }
      break;
    case 2: {
      const uint32_t c = b.get(kCount);
      if (c & 1) St05_face_fx_low(m, work);
      b.set(kCount, c + 1);
      func_800322A8(m, work, kHoldAnim, 0);
      break;
    }
    case 3:
      if (first) {
        func_800322A8(m, work, kHoldAnim, 0);
        w.set(kEntered, w.get(kEntered) + 1);
        break;
      }
      if (w.get(kObjAnimPose) == 9) St05_face_fx_high(m, work);
      func_80032488(m, work);
      if (guest_rec{m, kapu::kEventState}.get(kEvClosing) == 4 && port::load_u8(m, kapu::kEventCut1Byte) == 0 &&
          load_u32(m, kapu::kEventStepCount) == 1)
        next_state(w);
      break;
    default:
      break;
  }
  shadow(m, work);
  return 0;
}

// Face pair 1 and one effect on the event timer's frames 14, 24 and 40.
uint32_t St05_face_actor_cued(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  guest_rec w{m, work}, b{m, block};
  if (w.get(kStep) == 0) {
    b.set(kPassedCount, 0);
    Cast_uv_script16_start3(m, block, 0);
    St05_face_fx_high(m, work);
    anim_of_state(m, w);
    w.set(kStep, w.get(kStep) + 1);
  } else {
    func_80032488(m, work);
  }
  const uint32_t t = load_u32(m, kapu::kEventStepCount);
  if (port::load_u8(m, kapu::kEventCut1Byte) == 0 && (t == 14 || t == 24 || t == 40)) {
    Cast_uv_script16_start3(m, block, 1);
    St05_face_fx_single(m, work);
  }
  shadow(m, work);
  return 0;
}

// Face pairs 2 and 5 on the frames of its own byte clock.
uint32_t St05_face_actor_face_clock(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  guest_rec w{m, work}, b{m, block};
  if (w.get(kStep) == 0) {
    Cast_uv_script16_start3(m, block, 5);
    anim_of_state(m, w);
    b.set(kFaceClock, 0);
    w.set(kStep, w.get(kStep) + 1);
  } else {
    const uint32_t t = b.get(kFaceClock);
    if (t == 5 || t == 20 || t == 80) Cast_uv_script16_start3(m, block, 2);
    if (t == 10 || t == 70 || t == 135) Cast_uv_script16_start3(m, block, 5);
    func_80032488(m, work);
    b.set(kFaceClock, t + 1);
  }
  shadow(m, work);
  return 0;
}

// Holds the first record until the event signal turns 3 (consumed to 4),
// plays to the end, then turns 128 and hands on.
uint32_t St05_face_actor_wait_signal(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec event{m, kapu::kEventState};
  if (event.get(kEvSignal) == 3) {
    w.set(kStep, w.get(kStep) + 1);
    event.set(kEvSignal, 4);
  }
  if (w.get(kStep) == 0) {
    Cast_uv_script16_start3(m, block, 3);
    anim_of_state(m, w);
  } else {
    if (at_end(w)) {
      w.set(kStep, 0);
      w.set(kObjState, w.get(kObjState) + 1);
      w.set(kObjHeading, uint32_t(w.get(kObjHeading) + 128));
    }
    func_80032488(m, work);
  }
  shadow(m, work);
  return 0;
}

// Walks along +z with step sounds until the second frame with a jump or
// end record.
uint32_t St05_face_actor_walk(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  guest_rec w{m, work}, b{m, block};
  if (w.get(kStep) == 0) {
    w.set(kObjHeading, 2048);
    anim_of_state(m, w);
    b.set(kPassed, 0);
    w.set(kStep, w.get(kStep) + 1);
  } else {
    bool move = true;
    if (w.get(kObjAnimControl) & kJumpOrEnd) {
      if (b.get(kPassed) != 0) {
        w.set(kStep, 0);
        w.set(kObjState, w.get(kObjState) + 1);
        move = false;
      } else {
        b.set(kPassed, 1);
      }
    }
    if (move) {
      w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPos16Z) + kWalkZ16));
      w.set(kapu::kObjPosZ, uint32_t(w.get(kapu::kObjPosZ) + kWalkZ));
    }
    func_80032488(m, work);
  }
  if (w.get(kObjAnimEvent) != 0) Sound_call(m, kStepSound, 0, 0);
  shadow(m, work);
  return 0;
}

// Up and to the side for 40 frames, then held until the animation ends.
uint32_t St05_face_actor_rise(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  guest_rec w{m, work}, b{m, block};
  if (w.get(kStep) == 0) {
    anim_of_state(m, w);
    b.set(kCount, 0);
    w.set(kStep, w.get(kStep) + 1);
  } else {
    if (at_end(w)) {
      w.set(kStep, 0);
      w.set(kObjState, w.get(kObjState) + 1);
    } else {
      const uint32_t c = b.get(kCount);
      if (c < kRiseFrames) {
        const bool odd = (c & 1) != 0;
        w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPos16X) + 0x30000));
        w.set(kapu::kObjPosX, uint32_t(w.get(kapu::kObjPosX) + 3));
        w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPos16Y) + (odd ? -0x68000 : -0x40000)));
        w.set(kapu::kObjPosY, uint32_t(w.get(kapu::kObjPosY) + (odd ? -3 : -4)));
      }
      // QUIRK: the count is a byte; past 255 it wraps and the rise starts over.
      b.set(kCount, c + 1);
    }
    func_80032488(m, work);
  }
  if (b.get(kCount) <= kRiseShadowUntil) shadow(m, work);
  return 0;
}

// Turns a quarter left, holds pose 14 up to 170 times and swaps face pairs
// 4 and 6 on its clock.
uint32_t St05_face_actor_hold(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  guest_rec w{m, work}, b{m, block};
  if (w.get(kStep) == 0) {
    w.set(kObjHeading, uint32_t(w.get(kObjHeading) + 512));
    Cast_uv_script16_start3(m, block, 6);
    anim_of_state(m, w);
    b.set(kCountClock, 0);
    w.set(kStep, w.get(kStep) + 1);
    return 0;
  }
  if (at_end(w)) {
    w.set(kStep, 0);
    w.set(kObjState, w.get(kObjState) + 1);
  }
  const uint32_t t = b.get(kFaceClock);
  if (t == 0 || t == 65 || t == 170) Cast_uv_script16_start3(m, block, 4);
  if (t == 60 || t == 165 || t == 255) Cast_uv_script16_start3(m, block, 6);
  b.set(kFaceClock, t + 1);
  if (b.get(kCount) <= kHoldLoops && w.get(kObjAnimPose) == kHoldPose) {
    func_800322A8(m, work, port::load_u8(m, kStateAnims + w.get(kObjState)), kHoldPose);
    b.set(kCount, b.get(kCount) + 1);
  } else {
    func_80032488(m, work);
  }
  return 0;
}

// Plays to the end and releases the work.
uint32_t St05_face_actor_exit(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kStep) == 0) {
    Cast_uv_script16_start3(m, block, 3);
    anim_of_state(m, w);
    w.set(kStep, w.get(kStep) + 1);
    return 0;
  }
  if (at_end(w)) func_8003187C(m, work);
  // QUIRK: the animation of the work just released still advances; nothing
  // can take the work in between.
  func_80032488(m, work);
  return 0;
}

// Eight effects around the feet.
uint32_t St05_face_fx_low(module_instance* m, uint32_t work) {
  fn_frame f(m);
  effect_ring(m, work, {kLowRingX, 0, kLowRingZ}, kLowRise);
  return 0;
}

// Eight effects higher up.
uint32_t St05_face_fx_high(module_instance* m, uint32_t work) {
  fn_frame f(m);
  effect_ring(m, work, {kHighRingX, kHighRingY, kHighRingZ}, kHighRise);
  return 0;
}

// One effect at height -132 beside the actor.
uint32_t St05_face_fx_single(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t fx = new_effect(m, 0);
  if (fx == 0) return 0;
  guest_rec e{m, fx};
  // QUIRK: the height is absolute, not the actor's.
  e.set(kFxY, uint32_t(kSingleY));
  e.set(kFxX, uint32_t(w.get(kapu::kObjPosX) + int32_t(rand(m) & 1) - kSingleDx));
  e.set(kFxPhase, 0);
  e.set(kFxZ, uint32_t(w.get(kapu::kObjPosZ) + int32_t(rand(m) & 1) - kSingleDz));
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_face_actor,
    PORT_FN(0x8011F660, St05_face_actor_main),
    PORT_FN(0x8011F720, St05_face_actor_open),
    PORT_FN(0x8011F988, St05_face_actor_cued),
    PORT_FN(0x8011FA7C, St05_face_actor_face_clock),
    PORT_FN(0x8011FBA4, St05_face_actor_wait_signal),
    PORT_FN(0x8011FC88, St05_face_actor_walk),
    PORT_FN(0x8011FD90, St05_face_actor_rise),
    PORT_FN(0x8011FEC8, St05_face_actor_hold),
    PORT_FN(0x80120050, St05_face_actor_exit),
    PORT_FN(0x801200DC, Cast_uv_script16_start3),
    PORT_FN(0x80120120, Cast_uv_script16_step_51x55b),
    PORT_FN(0x80120268, St05_face_fx_low),
    PORT_FN(0x80120348, St05_face_fx_high),
    PORT_FN(0x80120434, St05_face_fx_single))
