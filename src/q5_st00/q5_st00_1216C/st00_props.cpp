// Stage 00's props: the 72-byte works that follow the lead actor's joints,
// animate their polygons' texture corners and spawn the stage's particle
// effects.
#include "src/q5_st00/prelude.h"
#include "src/q5_st00/st00_props.h"

#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using kapu::kObjSubState;

// The prop's 72-byte work.
constexpr field<uint8_t> kFlags{0};
constexpr field<uint8_t> kSetUp{8};
constexpr field<uint8_t> kState{9};
constexpr field<uint8_t> kRequest{12};  // request, counter or offset byte
constexpr field<int8_t> kOffset{12};
constexpr field<int32_t> kLiftHeight{12};  // the lift's 16.16 height
constexpr field<uint8_t> kTick{13};
constexpr field<int8_t> kWidth{13};  // the narrowing prop's percent
constexpr field<uint8_t> kTile{14};
constexpr field<uint16_t> kTickAndTile{13};
constexpr field<uint32_t> kModel{20};
constexpr uint32_t kMatrix = 24;
constexpr field<int16_t> kScaleX{24};  // m[0][0]
constexpr field<int16_t> kScaleZ{40};  // m[2][2]
constexpr uint32_t kPos = 56;
constexpr field<int16_t> kX{56}, kY{58}, kZ{60};
constexpr field<uint32_t> kColour{64};
constexpr field<int32_t> kAcc{68};
constexpr field<int16_t> kAccWhole{70};

constexpr int8_t kNarrowest = 10, kFullWidth = 100;
constexpr uint8_t kDrawnKind1 = 0x06, kDrawnKind3 = 0x0E;
constexpr uint8_t kSubtypeRider = 0, kSubtypeRider2 = 10, kSubtypeStatic = 8;
constexpr uint32_t kNeutral = 0x808080, kRiderColour = 0x02808080, kScaleColour = 0x2C808080;

// The lead actor (cast slot 0): its joints (i16 x, y, z, 8 bytes apart),
// its matrix, its animation set.
constexpr uint32_t kLeadSlot = 0, kLiftSlot = 10, kFollowSlot = 7;
constexpr uint32_t kJoint0 = 384, kJoint3 = 408, kJoint4 = 416, kJoint7 = 440;
constexpr uint32_t kLeadMatrix = 672;
constexpr field<int8_t> kLeadAnimSet{14};
constexpr field<uint8_t> kMarker{0};

constexpr int32_t kSpin = 596523;      // a turn in 450 frames
constexpr int32_t kSink = 0x1999A;     // 1.6 a frame
constexpr int32_t kLift = 0x14000;     // 1.25 a frame
constexpr int32_t kLiftTop = -3276800; // -50.0
constexpr int32_t kSlide = 0x28000;    // 2.5 a frame
constexpr int32_t kFall = 0x14E80;     // added to the fall speed each frame
constexpr int32_t kJolt = 0x100000;    // 16.0 onto the event camera's y
constexpr int16_t kShake = 2;
constexpr uint8_t kSettleFrames = 18;
constexpr int16_t kPush = 73, kPushBack = 32;
constexpr uint8_t kPushLast = 6, kPushBackLast = 1, kUvEvery = 2, kUvLastTile = 5;
constexpr int16_t kJointLeft = 20;
constexpr uint32_t kQuarterTurnX = 1024;
constexpr int32_t kScale8 = 0x8000;
constexpr int16_t kOffsetX = 80, kOffsetZ = -320;
constexpr uint32_t kEveryDust = 6, kDebrisMask = 3;
// The y word of the event camera's eye.
constexpr field<int32_t> kCameraEyeY = kapu::kVecY.within(kapu::kEcEye);

// The uv animation's two polygons and their (u, v) corners from the tile's.
constexpr uint32_t kPolyA = 0x00010001, kPolyB = 0x00010000;
constexpr uint8_t kCornersA[8] = {1, 47, 1, 16, 31, 62, 31, 1};
constexpr uint8_t kCornersB[8] = {31, 62, 31, 1, 62, 47, 62, 16};

// The spawned effects (72-byte works of the stage's particle classes).
constexpr field<uint16_t> kFxClass{2};  // class, subtype 0
constexpr field<uint8_t> kFxFlags{0};
constexpr field<int16_t> kFxCount{8};
constexpr field<int16_t> kFxKind{12};
constexpr field<uint8_t> kFxVariant{15};
constexpr field<int16_t> kFxX{28}, kFxY{30}, kFxZ{32};
constexpr uint16_t kClassDust = 3, kClassImpact = 4;
constexpr uint32_t kDustSpread = 255, kDustCentre = 127;
constexpr int16_t kDebrisX = 386, kDebrisZ = 64, kDustBX = 128, kDustBY = 32;
constexpr uint32_t kDebrisSpread = 511, kDebrisCentre = 207;

// Frame-local scratch of the riders.
constexpr uint32_t kLocalAngles = 0;
constexpr uint32_t kLocalRot = kLocalAngles + kapu::kSvectorSize;
constexpr uint32_t kLocalProduct = kLocalRot + kapu::kMatrixSize;
constexpr uint32_t kLocalScale = kLocalProduct + kapu::kMatrixSize;
constexpr uint32_t kLocalIn = kLocalScale + kapu::kVectorSize;
constexpr uint32_t kLocalOut = kLocalIn + kapu::kSvectorSize;
constexpr uint32_t kRiderFrameBytes = kLocalOut + kapu::kSvectorSize;

uint32_t cast_slot(module_instance* m, uint32_t n) {
  return load_u32(m, kapu::kEventState + kapu::kEvCast + 4 * n);
}

void step(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kObjSubState, uint8_t(w.get(kObjSubState) + 1));
}

void identity(module_instance* m, uint32_t work) {
  kapu::matrix_set_identity(m, work + kMatrix);
}

bool odd_frame(module_instance* m) { return (port::load_u16(m, kapu::kFrameCounter) & 1) != 0; }

void add_y(module_instance* m, uint32_t work, int32_t d) {
  guest_rec w{m, work};
  w.set(kY, int16_t(w.get(kY) + d));
}

void jolt(module_instance* m, int32_t d) {
  guest_rec cam{m, kapu::kEventCamera};
  cam.set(kCameraEyeY, int32_t(uint32_t(cam.get(kCameraEyeY)) + uint32_t(d)));
}

// A cast slot's work gets a state with its step at 0.
// MENDED: the console wrote through an empty slot's 0; an empty slot is
// skipped (St00PropsTest.LiftRaisesForFortyFramesAndCuesSlot10).
void cue_slot(module_instance* m, uint32_t slot, uint8_t state) {
  const uint32_t w = cast_slot(m, slot);
  if (w == 0) return;
  guest_rec r{m, w};
  r.set(kapu::kObjBehaviour, state);
  r.set(kObjSubState, 0);
}

// The angles (1024, 0, 0): a quarter turn about x, as a rotation matrix.
uint32_t quarter_turn_x(module_instance* m, uint32_t frame) {
  guest_rec a{m, frame + kLocalAngles};
  a.set(kapu::kSvX, int16_t(kQuarterTurnX));
  RotMatrix(m, a.addr, frame + kLocalRot);
  return frame + kLocalRot;
}

void scale_by_8(module_instance* m, uint32_t frame, uint32_t matrix) {
  guest_rec s{m, frame + kLocalScale};
  s.set(kapu::kVecX, kScale8);
  s.set(kapu::kVecY, kScale8);
  s.set(kapu::kVecZ, kScale8);
  ScaleMatrix(m, matrix, s.addr);
}

// +12 counts the frames; y shakes by the frame's parity; the count that
// was 1 ends it level.
// QUIRK: a count entered at 0 wraps and ends on the 256th call.
void settle(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint8_t c = w.get(kRequest);
  w.set(kRequest, uint8_t(c - 1));
  w.set(kY, odd_frame(m) ? int16_t(-kShake) : kShake);
  if (c != 1) return;
  w.set(kY, 0);
  step(m, work);
}

uint32_t spawn(module_instance* m, uint16_t cls) {
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  guest_rec e{m, fx};
  e.set(kFxClass, cls);
  e.set(kFxKind, int16_t(cls));
  e.set(kFxFlags, 1);
  e.set(kFxCount, 0);
  return fx;
}

// A fresh draw's parity picks the sign: odd is minus.
int16_t signed_by_rand(module_instance* m, int16_t d) { return (rand(m) & 1) != 0 ? -d : d; }

}  // namespace

// Set-up on the first frame, then the subtype's routine.
uint32_t St00_prop_main(module_instance* m, const st00_prop& c, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kSetUp) == 0) St00_prop_init(m, work);
  else Obj_state3_dispatch(m, state_table{c.subtypes}, work);
  return 0;
}

// Drawn (the riders with drawing kind 3; the static model bound), the
// identity matrix.
uint32_t St00_prop_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kFlags, uint8_t(w.get(kFlags) | kDrawnKind1));
  const uint8_t sub = w.get(kapu::kObjSubtype);
  if (sub == kSubtypeRider || sub == kSubtypeRider2) {
    w.set(kFlags, uint8_t(w.get(kFlags) | kDrawnKind3));
  } else if (sub == kSubtypeStatic) {
    func_8002F9C4(m, work, 0);
  }
  identity(m, work);
  w.set(kSetUp, uint8_t(w.get(kSetUp) + 1));
  return 0;
}

// The spinning prop's frame: its step, then its matrix turned by its angle.
uint32_t St00_prop_spin(module_instance* m, const st00_prop_steps& c, uint32_t work) {
  fn_frame f(m);
  run_state(m, c.steps, work, kObjSubState.offset);
  identity(m, work);
  RotMatrixY(m, uint32_t(int32_t(guest_rec{m, work}.get(kAccWhole))), work + kMatrix);
  return 0;
}

// The spin starts from angle 0.
uint32_t St00_prop_spin_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec{m, work}.set(kAcc, 0);
  step(m, work);
  return 0;
}

// The spin turns one frame's worth.
uint32_t St00_prop_spin_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kAcc, int32_t(uint32_t(w.get(kAcc)) + uint32_t(kSpin)));
  return 0;
}

// Rides on the lead actor's joint 3, turned a quarter about x from the
// actor's matrix and scaled by 8; +12 releases the work, which is still
// placed this frame.
uint32_t St00_prop_follow_offset(module_instance* m, uint32_t work) {
  fn_frame f(m, kRiderFrameBytes);
  const uint32_t frame = f.local(0);
  port::clear_bytes(m, frame, kRiderFrameBytes);
  guest_rec w{m, work};
  if (w.get(kRequest) != 0) func_80031988(m, work);
  const uint32_t lead = cast_slot(m, kLeadSlot);
  const uint32_t product = frame + kLocalProduct;
  MulMatrix0(m, lead + kLeadMatrix, quarter_turn_x(m, frame), product);
  for (uint32_t k = 0; k < kapu::kMatrixSize; k += 4)
    store_u32(m, work + kMatrix + k, load_u32(m, product + k));
  scale_by_8(m, frame, work + kMatrix);
  guest_rec in{m, frame + kLocalIn}, out{m, frame + kLocalOut};
  in.set(kapu::kSvX, kOffsetX);
  in.set(kapu::kSvZ, kOffsetZ);
  ApplyMatrixSV(m, product, in.addr, out.addr);
  guest_rec j{m, lead + kJoint3};
  w.set(kX, int16_t(j.get(kapu::kSvX) + out.get(kapu::kSvX)));
  w.set(kY, int16_t(j.get(kapu::kSvY) + out.get(kapu::kSvY)));
  w.set(kZ, int16_t(j.get(kapu::kSvZ) + out.get(kapu::kSvZ)));
  w.set(kColour, kRiderColour);
  return 0;
}

// Rides between the lead actor's joints 4 and 7 (the midpoint rounded
// toward zero), turned and scaled as the offset rider.
uint32_t St00_prop_follow_mid(module_instance* m, uint32_t work) {
  fn_frame f(m, kRiderFrameBytes);
  const uint32_t frame = f.local(0);
  port::clear_bytes(m, frame, kRiderFrameBytes);
  const uint32_t lead = cast_slot(m, kLeadSlot);
  MulMatrix0(m, lead + kLeadMatrix, quarter_turn_x(m, frame), work + kMatrix);
  scale_by_8(m, frame, work + kMatrix);
  guest_rec w{m, work}, a{m, lead + kJoint4}, b{m, lead + kJoint7};
  w.set(kX, int16_t((a.get(kapu::kSvX) + b.get(kapu::kSvX)) / 2));
  w.set(kY, int16_t((a.get(kapu::kSvY) + b.get(kapu::kSvY)) / 2));
  w.set(kZ, int16_t((a.get(kapu::kSvZ) + b.get(kapu::kSvZ)) / 2));
  w.set(kColour, kRiderColour);
  return 0;
}

// On the lead actor's joint 0, 20 units to its left, turned a quarter
// about x.
uint32_t St00_prop_follow_joint(module_instance* m, uint32_t work) {
  fn_frame f(m, kRiderFrameBytes);
  const uint32_t frame = f.local(0);
  port::clear_bytes(m, frame, kRiderFrameBytes);
  identity(m, work);
  guest_rec a{m, frame + kLocalAngles};
  a.set(kapu::kSvX, int16_t(kQuarterTurnX));
  RotMatrix(m, a.addr, work + kMatrix);
  const uint32_t lead = cast_slot(m, kLeadSlot);
  guest_rec w{m, work}, j{m, lead + kJoint0};
  w.set(kX, int16_t(j.get(kapu::kSvX) - kJointLeft));
  w.set(kY, j.get(kapu::kSvY));
  w.set(kZ, j.get(kapu::kSvZ));
  w.set(kColour, kRiderColour);
  return 0;
}

// Up 2 on odd frames, down 2 on even ones.
uint32_t St00_prop_vibrate(module_instance* m, uint32_t work) {
  fn_frame f(m);
  add_y(m, work, odd_frame(m) ? kShake : -kShake);
  return 0;
}

// The step's routine, y from the sinking height, the vibration.
uint32_t St00_prop_sink(module_instance* m, const st00_prop_steps& c, uint32_t work) {
  fn_frame f(m);
  run_state(m, c.steps, work, kObjSubState.offset);
  guest_rec w{m, work};
  w.set(kY, w.get(kAccWhole));
  add_y(m, work, odd_frame(m) ? kShake : -kShake);
  return 0;
}

// The sink starts from the prop's height.
uint32_t St00_prop_sink_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kAcc, int32_t(uint32_t(int32_t(w.get(kY))) << 16));
  step(m, work);
  return 0;
}

// The prop sinks one frame's worth.
uint32_t St00_prop_sink_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kAcc, int32_t(uint32_t(w.get(kAcc)) + uint32_t(kSink)));
  return 0;
}

// The prop's matrix back to no turn.
uint32_t St00_prop_matrix_reset(module_instance* m, uint32_t work) {
  fn_frame f(m);
  identity(m, work);
  return 0;
}

// Starts level with the lead actor's joint 7.
uint32_t St00_prop_rise_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  identity(m, work);
  const uint32_t lead = cast_slot(m, kLeadSlot);
  guest_rec{m, work}.set(kY, guest_rec{m, lead + kJoint7}.get(kapu::kSvY));
  step(m, work);
  return 0;
}

// Rises to the actor's joint 7 less the height its animation set gives the
// current frame marker; it never goes down. Dust as it moves.
uint32_t St00_prop_rise_follow(module_instance* m, const st00_prop_heights& c, uint32_t work) {
  fn_frame f(m);
  const uint32_t lead = cast_slot(m, kLeadSlot);
  guest_rec s{m, lead};
  const uint32_t heights = load_u32(m, c.table + uint32_t(4 * int32_t(s.get(kLeadAnimSet))));
  const uint32_t marker = guest_rec{m, load_u32(m, lead + kapu::kObjAnimRecord.offset)}.get(kMarker);
  const int32_t h = port::load_u8(m, heights + marker);
  const int32_t target = guest_rec{m, lead + kJoint7}.get(kapu::kSvY) - h;
  guest_rec w{m, work};
  if (target > w.get(kY)) return 0;
  w.set(kY, int16_t(target));
  if (port::rem_u(rand(m), kEveryDust) == 0) St00_prop_dust_spawn(m, work);
  return 0;
}

// The lift starts the work of cast slot 10.
uint32_t St00_prop_lift_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec{m, work}.set(kLiftHeight, 0);
  step(m, work);
  cue_slot(m, kLiftSlot, 1);
  return 0;
}

// Up 1.25 a frame; at -50.0 the step ends and cast slot 10 stops.
uint32_t St00_prop_lift(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t d = int32_t(uint32_t(w.get(kLiftHeight)) - uint32_t(kLift));
  if (d <= kLiftTop) {
    step(m, work);
    cue_slot(m, kLiftSlot, 0);
  }
  w.set(kLiftHeight, d);
  w.set(kY, int16_t(d >> 16));
  return 0;
}

// The prop's lowering starts: 18 frames from its height.
uint32_t St00_prop_lower_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kRequest, kSettleFrames);
  w.set(kAcc, int32_t(uint32_t(int32_t(w.get(kY))) << 16));
  step(m, work);
  return 0;
}

// Down 1.25 a frame, with dust, until y is below ground level (positive).
uint32_t St00_prop_lower(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kAcc, int32_t(uint32_t(w.get(kAcc)) + uint32_t(kLift)));
  w.set(kY, int16_t(w.get(kAcc) >> 16));
  if (port::rem_u(rand(m), kEveryDust) == 0) St00_prop_dust_spawn(m, work);
  if (w.get(kY) > 0) step(m, work);
  return 0;
}

// The prop settles, shaking up and down for its count.
uint32_t St00_prop_settle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  settle(m, work);
  return 0;
}

// The slide starts from the prop's z.
uint32_t St00_prop_slide_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kAcc, int32_t(uint32_t(int32_t(w.get(kZ))) << 16));
  step(m, work);
  return 0;
}

// The prop slides 2.5 units a frame along z, without end.
uint32_t St00_prop_slide(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kAcc, int32_t(uint32_t(w.get(kAcc)) - uint32_t(kSlide)));
  w.set(kZ, int16_t(w.get(kAcc) >> 16));
  return 0;
}

// The drop starts: 18 frames from height 0.
uint32_t St00_prop_drop_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kAcc, 0);
  w.set(kRequest, kSettleFrames);
  step(m, work);
  return 0;
}

// Falls ever faster; below ground level it lands: impact, the view jolted
// for a frame, the step. Debris while it falls.
uint32_t St00_prop_drop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kAcc, int32_t(uint32_t(w.get(kAcc)) + uint32_t(kFall)));
  w.set(kY, int16_t(w.get(kY) + (w.get(kAcc) >> 16)));
  if (w.get(kY) > 0) {
    St00_prop_impact_spawn(m, work);
    jolt(m, kJolt);
    step(m, work);
  } else if ((rand(m) & kDebrisMask) == 0) {
    St00_prop_debris_spawn(m, work);
  }
  return 0;
}

// The camera rises back to its place.
uint32_t St00_prop_view_restore(module_instance* m, uint32_t work) {
  fn_frame f(m);
  jolt(m, -kJolt);
  step(m, work);
  return 0;
}

// A request (+12) gives the prop back its neutral look.
uint32_t St00_prop_look_reset(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kRequest) == 0) return 0;
  w.set(kColour, kNeutral);
  w.set(kRequest, 0);
  identity(m, work);
  w.set(kFlags, uint8_t(w.get(kFlags) | kDrawnKind1));
  return 0;
}

// The texture animation starts from its first cell.
uint32_t St00_prop_uv_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec{m, work}.set(kTickAndTile, 0);
  step(m, work);
  return 0;
}

// Every third call the next of six tiles onto the model's two polygons;
// after the sixth the step ends.
uint32_t St00_prop_uv_anim(module_instance* m, const st00_prop_tiles& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint8_t tick = w.get(kTick);
  w.set(kTick, uint8_t(tick + 1));
  if (tick != kUvEvery) return 0;
  w.set(kTick, 0);
  const uint8_t tile = w.get(kTile);
  const uint8_t u = port::load_u8(m, c.table + 2 * tile);
  const uint8_t v = port::load_u8(m, c.table + 2 * tile + 1);
  const uint32_t a = func_8002D22C(m, w.get(kModel), kPolyA);
  const uint32_t b = func_8002D22C(m, w.get(kModel), kPolyB);
  for (uint32_t k = 0; k < 8; k += 2) {
    store_u8(m, a + k, uint8_t(u + kCornersA[k]));
    store_u8(m, a + k + 1, uint8_t(v + kCornersA[k + 1]));
    store_u8(m, b + k, uint8_t(u + kCornersB[k]));
    store_u8(m, b + k + 1, uint8_t(v + kCornersB[k + 1]));
  }
  w.set(kTile, uint8_t(tile + 1));
  if (tile != kUvLastTile) return 0;
  w.set(kTick, 0);
  step(m, work);
  return 0;
}

// Seven moves of 73 back in z (the last with the view's jolt), dust as it
// goes.
uint32_t St00_prop_push(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint8_t c = w.get(kTick);
  w.set(kTick, uint8_t(c + 1));
  if (c == kPushLast) {
    w.set(kTick, 0);
    step(m, work);
    jolt(m, kJolt);
  }
  w.set(kZ, int16_t(w.get(kZ) - kPush));
  if ((rand(m) & kDebrisMask) == 0) St00_prop_dust_spawn_b(m, work);
  return 0;
}

// Two moves of 32 forward.
uint32_t St00_prop_push_back(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint8_t c = w.get(kTick);
  w.set(kTick, uint8_t(c + 1));
  w.set(kZ, int16_t(w.get(kZ) + kPushBack));
  if (c == kPushBackLast) step(m, work);
  return 0;
}

// Where the work of cast slot 7 is, each axis moved by the signed +12.
uint32_t St00_prop_follow_slot(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work}, s{m, cast_slot(m, kFollowSlot)};
  const int16_t d = w.get(kOffset);
  w.set(kX, int16_t(s.get(kX) + d));
  w.set(kY, int16_t(s.get(kY) + d));
  w.set(kZ, int16_t(s.get(kZ) + d));
  return 0;
}

// Dust at the prop, up to 127 units either side in x.
uint32_t St00_prop_dust_spawn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t fx = spawn(m, kClassDust);
  if (fx == 0) return 0;
  guest_rec e{m, fx}, w{m, work};
  e.set(kFxVariant, 1);
  e.set(kFxX, int16_t(w.get(kX) + int32_t(rand(m) & kDustSpread) - int32_t(kDustCentre)));
  e.set(kFxY, w.get(kY));
  e.set(kFxZ, w.get(kZ));
  return 0;
}

// The impact at the prop's x, z on the ground.
uint32_t St00_prop_impact_spawn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t fx = spawn(m, kClassImpact);
  if (fx == 0) return 0;
  guest_rec e{m, fx}, w{m, work};
  e.set(kFxX, w.get(kX));
  e.set(kFxY, 0);
  e.set(kFxZ, w.get(kZ));
  return 0;
}

// Debris 386 to one side, up to 304 above or 207 below, 64 before or
// behind; the first draw is discarded.
uint32_t St00_prop_debris_spawn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t fx = spawn(m, kClassDust);
  if (fx == 0) return 0;
  guest_rec e{m, fx}, w{m, work};
  e.set(kFxVariant, 0);
  rand(m);
  e.set(kFxX, int16_t(w.get(kX) + signed_by_rand(m, kDebrisX)));
  e.set(kFxY, int16_t(w.get(kY) + int32_t(rand(m) & kDebrisSpread) - int32_t(kDebrisCentre)));
  e.set(kFxZ, int16_t(w.get(kZ) + signed_by_rand(m, kDebrisZ)));
  return 0;
}

// Dust 128 to one side and 32 up; the first draw is discarded.
uint32_t St00_prop_dust_spawn_b(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t fx = spawn(m, kClassDust);
  if (fx == 0) return 0;
  guest_rec e{m, fx}, w{m, work};
  e.set(kFxVariant, 0);
  rand(m);
  e.set(kFxX, int16_t(w.get(kX) + signed_by_rand(m, kDustBX)));
  e.set(kFxY, int16_t(w.get(kY) - kDustBY));
  e.set(kFxZ, w.get(kZ));
  return 0;
}

// The scaling prop's frame: set-up in state 0, then its run.
uint32_t St00_scale_prop_main(module_instance* m, const st00_scale_prop& c, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kSetUp) == 0) St00_scale_prop_init(m, c, work);
  else St00_scale_prop_run(m, c, work);
  return 0;
}

// Drawn, the model of its subtype bound, placed by its subtype, full
// width.
uint32_t St00_scale_prop_init(module_instance* m, const st00_scale_prop& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kFlags, uint8_t(w.get(kFlags) | kDrawnKind1));
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  guest_rec row{m, c.positions + 6 * w.get(kapu::kObjSubtype)};
  w.set(kX, row.get(kapu::kSvX));
  w.set(kY, row.get(kapu::kSvY));
  w.set(kZ, row.get(kapu::kSvZ));
  identity(m, work);
  w.set(kWidth, kFullWidth);
  w.set(kSetUp, uint8_t(w.get(kSetUp) + 1));
  w.set(kColour, kScaleColour);
  return 0;
}

// The state's routine, then width and depth scaled to the percent
// (truncated toward zero).
uint32_t St00_scale_prop_run(module_instance* m, const st00_scale_prop& c, uint32_t work) {
  fn_frame f(m);
  run_state(m, c.states, work, kState.offset);
  guest_rec w{m, work};
  const int16_t s = int16_t(port::div_s(int32_t(w.get(kWidth)) * kapu::kFixedOne, kFullWidth));
  w.set(kScaleX, s);
  w.set(kScaleZ, s);
  return 0;
}

// Takes the request as its state.
uint32_t St00_scale_prop_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kState, w.get(kRequest));
  return 0;
}

// QUIRK: the end clears the request, so one written during the run is lost.
uint32_t St00_scale_prop_shrink(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kWidth) == kNarrowest) {
    w.set(kRequest, 0);
    w.set(kState, 0);
  } else {
    w.set(kWidth, int8_t(w.get(kWidth) - 1));
  }
  return 0;
}

// The scaling prop grows until it reaches 100, then stops.
uint32_t St00_scale_prop_grow(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kWidth) == kFullWidth) {
    w.set(kRequest, 0);
    w.set(kState, 0);
  } else {
    w.set(kWidth, int8_t(w.get(kWidth) + 1));
  }
  return 0;
}

namespace {

constexpr st00_prop kProps{0x8011CAC0};
constexpr st00_scale_prop kScaleProp{0x8011C940, 0x8011C94C};
// Steps of the spinner and the sinker.
constexpr st00_prop_steps kSpinSteps{0x8011CA08}, kSinkSteps{0x8011CA20};
constexpr st00_prop_heights kRiseHeights{0x8011C9FC};
constexpr st00_prop_tiles kUvTiles{0x8011CA94};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_props,
    PORT_LIB_FN(0x80112994, St00_scale_prop_main, kScaleProp),
    PORT_LIB_FN(0x801129D4, St00_scale_prop_init, kScaleProp),
    PORT_FN(0x80112AB4, St00_scale_prop_idle),
    PORT_FN(0x80112AC0, St00_scale_prop_shrink),
    PORT_FN(0x80112AF4, St00_scale_prop_grow),
    PORT_LIB_FN(0x80112B28, St00_scale_prop_run, kScaleProp),
    PORT_LIB_FN(0x80112B9C, St00_prop_main, kProps),
    PORT_FN(0x80112BDC, St00_prop_init),
    PORT_FN(0x80112C70, St00_prop_spin_start),
    PORT_FN(0x80112C84, St00_prop_spin_step),
    PORT_LIB_FN(0x80112C9C, St00_prop_spin, kSpinSteps),
    PORT_FN(0x80112D14, St00_prop_follow_offset),
    PORT_FN(0x80112E80, St00_prop_follow_mid),
    PORT_FN(0x80112F70, St00_prop_follow_joint),
    PORT_FN(0x80113054, St00_prop_vibrate),
    PORT_FN(0x8011308C, St00_prop_sink_start),
    PORT_FN(0x801130A8, St00_prop_sink_step),
    PORT_LIB_FN(0x801130C0, St00_prop_sink, kSinkSteps),
    PORT_FN(0x8011316C, St00_prop_matrix_reset),
    PORT_FN(0x80113194, St00_prop_rise_start),
    PORT_LIB_FN(0x801131D8, St00_prop_rise_follow, kRiseHeights),
    PORT_FN(0x801132BC, St00_prop_lift_start),
    PORT_FN(0x801132EC, St00_prop_lift),
    PORT_FN(0x80113390, St00_prop_lower_start),
    PORT_FN(0x801133B4, St00_prop_lower),
    PORT_FN(0x8011344C, St00_prop_settle),
    PORT_FN(0x80113528, St00_prop_slide_start),
    PORT_FN(0x80113544, St00_prop_slide),
    PORT_FN(0x801135E4, St00_prop_drop_start),
    PORT_FN(0x80113600, St00_prop_drop),
    PORT_FN(0x801136A4, St00_prop_view_restore),
    PORT_FN(0x801136D0, St00_prop_settle_b),
    PORT_FN(0x801137A4, St00_prop_look_reset),
    PORT_FN(0x80113804, St00_prop_uv_start),
    PORT_LIB_FN(0x8011381C, St00_prop_uv_anim, kUvTiles),
    PORT_FN(0x80113A6C, St00_prop_push),
    PORT_FN(0x80113B00, St00_prop_view_restore_b),
    PORT_FN(0x80113B2C, St00_prop_push_back),
    PORT_FN(0x80113BF0, St00_prop_follow_slot),
    PORT_FN(0x80113C30, St00_prop_impact_spawn),
    PORT_FN(0x80113C98, St00_prop_debris_spawn),
    PORT_FN(0x80113D64, St00_prop_dust_spawn_b),
    PORT_FN(0x80113E10, St00_prop_dust_spawn))
