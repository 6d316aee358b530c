/*
 * Moves and draws scripted scenery, with one call per prop per frame working on records in guest
 * memory. For the event props, a table indexed by state picks the set-up or the act, and the act
 * picks a behaviour by subtype. The behaviour changes the step byte and the transform record, and
 * the matrix is rebuilt from that record later in the same call. Behaviours wait for exact event
 * moments and then move by fixed amounts, so the step byte and the record together hold their
 * progress. The mounted prop and the model prop bypass these tables and build their own matrices.
 */
#include "src/q5_st1a/prelude.h"
#include "src/q5_st1a/st1a_event_props.h"

#include "src/kapu_vex.exe/code_80027678/prim_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using kapu::kObjFlags;
using kapu::kObjState;
using kapu::kObjSubtype;

// The family's tables (overlay data): states by +8, behaviours and start
// z angles by subtype.
constexpr uint32_t kPropStates = 0x80133234;
// The state table ends where this one starts: its 8 bytes hold two 4-byte entries, so only states
// 0 and 1 may index it. A state of 2 would call the first behaviour in place of a state routine.
constexpr uint32_t kPropBehaviours = 0x8013323C;
constexpr uint32_t kPropStartAngles = 0x80133264;

// The mounted prop reads this same offset as its pose, so the byte has a meaning only together
// with the kind of work.
constexpr field<uint8_t> kPropStep{9};
constexpr uint32_t kShowFlags = 6;
constexpr uint32_t kNeutral = 0x00808080;
constexpr uint32_t kMatrix = 24;
constexpr int32_t kUnit = 4096;
constexpr field<uint32_t> kPropRecordWord{72};
constexpr uint32_t kRecordStart = 0x10000000;  // +72 0, height 4096
constexpr uint32_t kFixedScaleSubtype = 2;
constexpr int32_t kFixedScale = 4512;

// The swings.
constexpr uint32_t kSwingOutStep = 6, kSwingOutFrame = 60, kSwingBackStep = 13, kSwingBackFrame = 20;
constexpr int32_t kSwingSpeed = 10, kSwingEnd = 1270;
// The tip and its glow.
constexpr uint32_t kTipStep = 3;
constexpr int32_t kGlowFirst = 5, kGlowLast = 53, kTipFrame = 63;
constexpr int32_t kTipSpeed = 16, kTipEnd = 1008;
constexpr int32_t kGlowRise = 16, kGlowHoldEnd = 32, kGlowLevelUnit = 8, kGlowFull = 128, kGlowFall = 384;
constexpr int32_t kGlowLeft = 24, kGlowDown = 36, kGlowNear = 16;
constexpr uint32_t kGlowCode = 0x2E000000;
constexpr uint32_t kGlowCorner0 = 0x3D4860A0, kGlowCorner1 = 0x002E60BF, kGlowCorner2 = 0x00007FA0;
constexpr uint32_t kGlowCorner3 = 0x00007FBF;
constexpr uint32_t kGlowHalfSize = 8, kGlowNoCue = 8;
constexpr uint32_t kSpriteCorner1 = 20, kSpriteCorner2 = 28, kSpriteCorner3 = 36;
// The squash.
constexpr int32_t kPressSpeed = 1024, kPressEnd = 3072, kShrinkSpeed = 128, kShrinkEnd = 128;
// The press has to be over before this moment. The latest start in the same event step is frame
// 14; with one call per frame the two press moves fall on frames 15 and 16, well ahead of 30.
constexpr uint32_t kShrinkStep = 6, kShrinkFrame = 30;
constexpr uint32_t kPuffClassWord = 28;  // class 28, subtype 0

// The mounted prop.
constexpr uint32_t kRootMatrix = 488;
constexpr uint32_t kRootPoint = 384;
constexpr int32_t kMountLift = 1500;
// The 32 local bytes hold the rotated result at 0, the input vector at 8 and a four-word scale
// vector at 16, which fills them to the end.
constexpr uint32_t kMountFrame = 32, kLocalResult = 0, kLocalInput = 8, kLocalScale = 16;
constexpr int32_t kTilt = 512, kTiltScale = 512, kHalfScale = 2048;
enum : uint32_t { kMounted = 0, kTiltedA = 1, kTiltedB = 2, kUpright = 3 };

// The static model prop.
constexpr uint32_t kModelPropClass = 53, kModelClass = 49;
constexpr uint32_t kModelPropScale = 0x80133198;
constexpr uint32_t kPosCopy = 172;
constexpr field<uint32_t> kModelColour{180};
constexpr uint32_t kAngles = 84, kDrawMatrix = 140;

bool cue(module_instance* m, uint32_t event, uint32_t step, uint32_t frame) {
  guest_rec ev{m, event};
  // Both values must match exactly, so a cue holds for a single frame count and is not caught up
  // if the prop is in another step when it passes.
  return ev.get(kapu::kEvCut1) == step && uint32_t(ev.get(kapu::kEvStepCount)) == frame;
}

// A moving step: the value moves by `speed`; the step ends in the frame
// whose value before the move was `end`.
void move_until(guest_rec w, guest_rec r, field<int16_t> value, int32_t speed, int32_t end) {
  const int32_t old = r.get(value);
  r.set(value, int16_t(old + speed));
  // The test uses the value before the move, and it is an equality, so start, speed and end must
  // lie on one grid. From 0 at speed 10 the 128th call finds 1270, stores 1280 and advances the
  // step.
  if (old == end) w.set(kPropStep, w.get(kPropStep) + 1);
}

void swing(module_instance* m, uint32_t work, uint32_t event, uint32_t record, int32_t dir) {
  guest_rec w{m, work}, r{m, record};
  switch (w.get(kPropStep)) {
    case 0:
      if (cue(m, event, kSwingOutStep, kSwingOutFrame)) w.set(kPropStep, 1);
      break;
    case 1:
      // Multiplying speed and end by dir keeps the equality test valid both ways: dir -1 runs from
      // 0 to -1280. With 4096 to a full turn that is 112.5 degrees.
      move_until(w, r, kRecAngleY, kSwingSpeed * dir, kSwingEnd * dir);
      break;
    case 2:
      if (cue(m, event, kSwingBackStep, kSwingBackFrame)) w.set(kPropStep, 3);
      break;
    case 3:
      // The way back stops one move before zero for the same reason: for dir 1 the old value 10
      // ends the step and 0 is stored. Step 4 then has no case, so the prop rests.
      move_until(w, r, kRecAngleY, -kSwingSpeed * dir, kSwingSpeed * dir);
      break;
    default:
      break;
  }
}

void set_vec(module_instance* m, uint32_t a, int32_t x, int32_t y, int32_t z) {
  guest_rec v{m, a};
  v.set(kapu::kVecX, x);
  v.set(kapu::kVecY, y);
  v.set(kapu::kVecZ, z);
}

void set_svec(module_instance* m, uint32_t a, int32_t x, int32_t y, int32_t z) {
  guest_rec v{m, a};
  v.set(kapu::kSvX, int16_t(x));
  v.set(kapu::kSvY, int16_t(y));
  v.set(kapu::kSvZ, int16_t(z));
}

void show_model(module_instance* m, guest_rec w) {
  // The flags are merged in, so bits already set on the work survive.
  w.set(kObjFlags, w.get(kObjFlags) | kShowFlags);
  func_8002F9C4(m, w.addr, w.addr + kObjSubtype.offset);
}

}  // namespace

// The event prop's frame.
uint32_t St1a_event_prop_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  // The routine's result is dropped and the matrix is built whichever state ran, so the prop
  // already has a valid matrix on its set-up frame.
  call_address(m, load_u32(m, kPropStates + 4 * guest_rec{m, work}.get(kObjState)), work,
               kapu::kEventState, work + kPropRecord);
  St1a_event_prop_matrix(m, work, work + kPropRecord);
  return 0;
}

// The event prop's set-up (state 0).
uint32_t St1a_event_prop_init(module_instance* m, uint32_t work, uint32_t, uint32_t) {
  fn_frame f(m);
  guest_rec w{m, work};
  show_model(m, w);
  w.set(kW80Colour, kNeutral);
  w.set(kPropAngleY, 0);
  // One word write sets two halfwords: 0x1000 in the upper half becomes the height 4096, which is
  // full size, and +72 becomes 0. The angles at +76 and +78 lie outside it and are set separately.
  w.set(kPropRecordWord, kRecordStart);
  w.set(kPropAngleZ, port::load_s16(m, kPropStartAngles + 2 * w.get(kObjSubtype)));
  w.set(kPropStep, 0);
  // The behaviour first runs on the next call, because the dispatch for this frame has already
  // been made.
  w.set(kObjState, 1);
  return 0;
}

// The event prop's act: the routine of its subtype.
uint32_t St1a_event_prop_act(module_instance* m, uint32_t work, uint32_t event, uint32_t record) {
  fn_frame f(m);
  return call_address(m, load_u32(m, kPropBehaviours + 4 * guest_rec{m, work}.get(kObjSubtype)),
                      work, event, record);
}

// Rebuilds the event prop's matrix.
uint32_t St1a_event_prop_matrix(module_instance* m, uint32_t work, uint32_t record) {
  fn_frame f(m, 16);
  guest_rec w{m, work}, r{m, record};
  // The later calls change the matrix in place, so without this reset scale and turns would pile
  // up from frame to frame.
  kapu::matrix_set_identity(m, work + kMatrix);
  if (w.get(kObjSubtype) == kFixedScaleSubtype) {
    // This subtype ignores the height in its record and is drawn at 4512 / 4096, about 1.1 times
    // its size, on all three axes.
    set_vec(m, f.local(0), kFixedScale, kFixedScale, kFixedScale);
  } else {
    set_vec(m, f.local(0), kUnit, r.get(kRecHeight), kUnit);
  }
  guest_rec{m, f.local(0)}.set(kapu::kVecPad, 0);
  ScaleMatrix(m, work + kMatrix, f.local(0));
  RotMatrixY(m, uint32_t(r.get(kRecAngleY)), work + kMatrix);
  RotMatrixZ(m, uint32_t(r.get(kRecAngleZ)), work + kMatrix);
  return 0;
}

// The event prop swings forward.
uint32_t St1a_event_prop_swing_pos(module_instance* m, uint32_t work, uint32_t event, uint32_t record) {
  fn_frame f(m);
  swing(m, work, event, record, 1);
  return 0;
}

// The event prop swings back.
uint32_t St1a_event_prop_swing_neg(module_instance* m, uint32_t work, uint32_t event, uint32_t record) {
  fn_frame f(m);
  swing(m, work, event, record, -1);
  return 0;
}

// The event prop glows, then tips over.
uint32_t St1a_event_prop_tip(module_instance* m, uint32_t work, uint32_t event, uint32_t record) {
  fn_frame f(m);
  guest_rec w{m, work}, ev{m, event};
  if (w.get(kPropStep) == 0) {
    // The event step matters only until the tip begins; once the step byte is 1 the turn runs on
    // to its end whatever the event does.
    if (ev.get(kapu::kEvCut1) != kTipStep) return 0;
    const int32_t frame = ev.get(kapu::kEvStepCount);
    if (frame >= kGlowFirst && frame <= kGlowLast) St1a_event_prop_glow(m, work, event);
    // The glow's last frame is 53, so the prop stands unlit for a few frames before it tips. From
    // angle 0 the turn takes 64 moves and ends at 1024, a quarter turn.
    if (frame == kTipFrame) w.set(kPropStep, 1);
  } else if (w.get(kPropStep) == 1) {
    // QUIRK: the angle is a 16-bit value; from an angle that is not a
    // multiple of 16 the prop never stops turning.
    move_until(w, guest_rec{m, record}, kRecAngleZ, kTipSpeed, kTipEnd);
  }
  return 0;
}

// Draws the prop's glow: one camera-facing square this frame.
uint32_t St1a_event_prop_glow(module_instance* m, uint32_t work, uint32_t event) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Frames 5 to 53 become levels 0 to 48. Red climbs by 8 a frame from 0 to 120, holds 128 for
  // levels 16 to 32, then falls from 120 at level 33 back to 0 at level 48, so the glow neither
  // pops in nor cuts out.
  const int32_t level = uint8_t(guest_rec{m, event}.get(kapu::kEvStepCount) - kGlowFirst);
  int32_t red;
  if (level < kGlowRise) {
    red = level * kGlowLevelUnit;
  } else if (level <= kGlowHoldEnd) {
    red = kGlowFull;
  } else {
    red = kGlowFall - level * kGlowLevelUnit;
  }
  const uint32_t p = func_8002D464(m);
  // A full sprite list skips the glow for the frame.
  if (p == 0) return 0;
  // Red fills only the low byte, which leaves green and blue at zero; its peak of 128 cannot spill
  // into them.
  store_u32(m, p + kapu::kSpriteColour.offset, kGlowCode | uint32_t(red));
  // X and y share one word. The 16-bit casts stop a negative x from spreading its sign bits over
  // y: -24 is stored as 0xFFE8.
  store_u32(m, p + kapu::kSpriteX.offset,
            uint32_t(uint16_t(w.get(kW80PosX) - kGlowLeft)) |
                uint32_t(uint16_t(w.get(kW80PosY) + kGlowDown)) << 16);
  store_u32(m, p + kapu::kSpriteUv0Clut.offset, kGlowCorner0);
  store_u32(m, p + kapu::kSpriteZ.offset, uint32_t(w.get(kW80PosZ) - kGlowNear));
  store_u32(m, p + kSpriteCorner1, kGlowCorner1);
  store_u32(m, p + kapu::kSpriteHalfSize.offset, kGlowHalfSize);
  store_u32(m, p + kSpriteCorner2, kGlowCorner2);
  store_u32(m, p + kapu::kSpriteFlags.offset, kGlowNoCue);
  store_u32(m, p + kSpriteCorner3, kGlowCorner3);
  return 0;
}

// QUIRK: a member that has shrunk to nothing keeps its work and model.
uint32_t St1a_event_prop_squash(module_instance* m, const st1a_squash_start& c, uint32_t work,
                                uint32_t event, uint32_t record) {
  fn_frame f(m);
  guest_rec w{m, work}, r{m, record};
  switch (w.get(kPropStep)) {
    case 0:
      if (cue(m, event, c.step, c.frame)) {
        // The puff is spawned on the cue frame only, because the step leaves 0 right after it. If
        // no work is free the press still goes ahead.
        St1a_event_prop_squash_fx(m, work);
        w.set(kPropStep, 1);
      }
      break;
    case 1:
      // Two moves halve the height: 4096 to 3072, then the old value 3072 ends the step as 2048 is
      // stored.
      move_until(w, r, kRecHeight, -kPressSpeed, kPressEnd);
      break;
    case 2:
      if (cue(m, event, kShrinkStep, kShrinkFrame)) w.set(kPropStep, 3);
      break;
    case 3:
      // Sixteen moves of 128 take 2048 down to 0, at which the matrix flattens the model
      // completely along y.
      move_until(w, r, kRecHeight, -kShrinkSpeed, kShrinkEnd);
      break;
    default:
      break;
  }
  return 0;
}

// Spawns the squash effect.
uint32_t St1a_event_prop_squash_fx(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t puff = func_80031618(m);
  if (puff == 0) return 0;
  guest_rec p{m, puff}, w{m, work};
  // The halfword write covers the class byte and the subtype byte after it, so the subtype needs
  // no write of its own.
  port::store_u16(m, puff + kapu::kObjClass.offset, kPuffClassWord);
  p.set(kObjFlags, 1);
  p.set(kapu::kFxParam0, w.get(kapu::kObjSlotId));
  p.set(kapu::kFxParam1, w.get(kObjSubtype));
  return 0;
}

// The mounted prop's frame: shown on its first, then its behaviour.
uint32_t St1a_mount_prop_main(module_instance* m, uint32_t work) {
  fn_frame f(m, kMountFrame);
  guest_rec w{m, work};
  const uint32_t state = w.get(kObjState);
  // State 0 falls through to the pose code, so the prop is placed on its first frame too. States
  // above 1 do nothing.
  if (state == 0) {
    show_model(m, w);
    w.set(kW80Colour, kNeutral);
    w.set(kObjState, 1);
  } else if (state != 1) {
    return 0;
  }
  // The vector helpers write three components and leave the fourth alone, so the clearing also
  // gives those spare parts a known value.
  for (uint32_t i = 0; i < kMountFrame; i += 4) store_u32(m, f.local(i), 0);
  const uint32_t input = f.local(kLocalInput), result = f.local(kLocalResult);
  const int32_t h = w.get(kMountDistance);
  guest_rec out{m, result};
  switch (w.get(kMountPose)) {
    case kMounted: {
      const uint32_t parent = func_80036294(m, w.get(kMountParent));
      // The 32 bytes are a whole matrix, rotation and translation, so the prop turns exactly as
      // the parent's root part does.
      for (uint32_t i = 0; i < 32; i += 4)
        store_u32(m, work + kMatrix + i, load_u32(m, parent + kRootMatrix + i));
      // The offset lies along the parent's own y axis and is rotated before it is added to the
      // root point. A distance of 100 gives an offset of 1600, which leans with the parent.
      set_svec(m, input, 0, h + kMountLift, 0);
      ApplyMatrixSV(m, parent + kRootMatrix, input, result);
      w.set(kW80PosX, int16_t(port::load_s16(m, parent + kRootPoint) + out.get(kapu::kSvX)));
      w.set(kW80PosY, int16_t(port::load_s16(m, parent + kRootPoint + 2) + out.get(kapu::kSvY)));
      w.set(kW80PosZ, int16_t(port::load_s16(m, parent + kRootPoint + 4) + out.get(kapu::kSvZ)));
      break;
    }
    case kTiltedA:
    case kTiltedB:
      // An angle of 512 is 45 degrees about z. Both tilted poses share this code.
      set_svec(m, input, 0, 0, kTilt);
      RotMatrixYXZ(m, input, work + kMatrix);
      set_vec(m, f.local(kLocalScale), kTiltScale, kTiltScale, kTiltScale);
      // Scaling before the offset is rotated shrinks the distance as well: at 512 / 4096, a
      // distance of 800 puts the prop 100 units out.
      ScaleMatrix(m, work + kMatrix, f.local(kLocalScale));
      set_svec(m, input, 0, h, 0);
      ApplyMatrixSV(m, work + kMatrix, input, result);
      w.set(kW80PosX, out.get(kapu::kSvX));
      // One word carries y and z together. The result becomes the position itself and is not added
      // to an earlier one.
      store_u32(m, work + kW80Pos + 2, load_u32(m, result + 2));
      break;
    case kUpright:
      // No turn and half size; the position is left as it was.
      set_svec(m, input, 0, 0, 0);
      RotMatrixYXZ(m, input, work + kMatrix);
      set_vec(m, f.local(kLocalScale), kHalfScale, kHalfScale, kHalfScale);
      ScaleMatrix(m, work + kMatrix, f.local(kLocalScale));
      break;
    default:
      break;
  }
  return 0;
}

// A plain model prop's frame.
uint32_t St1a_model_prop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjState) == 0) {
    // The model is bound while the class reads 49, and the class goes back to 53 afterwards.
    // Swapping these steps would bind with the wrong class.
    w.set(kapu::kObjClass, kModelClass);
    copy8(m, work + kapu::kObjPos, work + kPosCopy);
    show_model(m, w);
    w.set(kModelColour, kNeutral);
    w.set(kapu::kObjClass, kModelPropClass);
    w.set(kapu::kObjGroundRec, 0);
    w.set(kObjState, w.get(kObjState) + 1);
  }
  // The 16.16 position is derived from the halfwords on each call, so changes must be made to the
  // halfwords; -3 becomes 0xFFFD0000.
  for (uint32_t i = 0; i < 3; ++i)
    store_u32(m, work + kapu::kObjPos16 + 4 * i,
              uint32_t(port::load_s16(m, work + kapu::kObjPos + 2 * i)) << 16);
  RotMatrixYXZ(m, work + kAngles, work + kDrawMatrix);
  // The rotation call has just rewritten the matrix, so the scale is applied once per frame and
  // does not build up.
  ScaleMatrix(m, work + kDrawMatrix, kModelPropScale);
  copy8(m, work + kapu::kObjPos, work + kPosCopy);
  return 0;
}

namespace {

// The squash members' starting moments (event step, step frame).
constexpr st1a_squash_start kSquashA{6, 14};
constexpr st1a_squash_start kSquashB{6, 10};
constexpr st1a_squash_start kSquashC{5, 8};
constexpr st1a_squash_start kSquashD{6, 12};
constexpr st1a_squash_start kSquashE{6, 8};
constexpr st1a_squash_start kSquashF{4, 8};

constexpr auto St1a_event_prop_squash_a = St1a_event_prop_squash;
constexpr auto St1a_event_prop_squash_b = St1a_event_prop_squash;
constexpr auto St1a_event_prop_squash_c = St1a_event_prop_squash;
constexpr auto St1a_event_prop_squash_d = St1a_event_prop_squash;
constexpr auto St1a_event_prop_squash_e = St1a_event_prop_squash;
constexpr auto St1a_event_prop_squash_f = St1a_event_prop_squash;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_event_props,
    PORT_FN(0x80123F24, St1a_model_prop),
    PORT_FN(0x80124AB4, St1a_event_prop_main),
    PORT_FN(0x80124B18, St1a_event_prop_init),
    PORT_FN(0x80124BA8, St1a_event_prop_act),
    PORT_FN(0x80124BE4, St1a_event_prop_swing_pos),
    PORT_FN(0x80124CBC, St1a_event_prop_swing_neg),
    PORT_FN(0x80124D94, St1a_event_prop_tip),
    PORT_LIB_FN(0x80124E50, St1a_event_prop_squash_a, kSquashA),
    PORT_LIB_FN(0x80124F4C, St1a_event_prop_squash_b, kSquashB),
    PORT_LIB_FN(0x80125048, St1a_event_prop_squash_c, kSquashC),
    PORT_LIB_FN(0x80125144, St1a_event_prop_squash_d, kSquashD),
    PORT_LIB_FN(0x80125240, St1a_event_prop_squash_e, kSquashE),
    PORT_LIB_FN(0x8012533C, St1a_event_prop_squash_f, kSquashF),
    PORT_FN(0x80125438, St1a_event_prop_matrix),
    PORT_FN(0x801254E8, St1a_event_prop_glow),
    PORT_FN(0x801255CC, St1a_event_prop_squash_fx),
    PORT_FN(0x80125628, St1a_mount_prop_main))
