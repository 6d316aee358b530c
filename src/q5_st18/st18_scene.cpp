#include "src/q5_st18/prelude.h"
#include "src/q5_st18/st18_scene.h"

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace q5_st18 {
namespace {

// Sparks and their emitter (72-byte works of class 14).
constexpr uint8_t kSparkClass = 14;
constexpr uint8_t kKeep = 0x20;
constexpr field<uint8_t> kKind{12};  // 0 emitter, 1 spark
constexpr field<uint8_t> kCount{13};
constexpr field<int16_t> kEmX{28}, kEmY{30}, kEmZ{32};
constexpr field<uint16_t> kEmXu{28}, kEmYu{30}, kEmZu{32};
constexpr field<int16_t> kEmRadius{40};
constexpr field<uint16_t> kEmRadiusU{40};
constexpr uint8_t kEmitEvery = 5;
constexpr field<uint8_t> kMotion{9};
constexpr field<uint8_t> kPhase{10};
constexpr field<uint8_t> kFrame{14};
constexpr field<uint8_t> kSpriteAnim{15};
constexpr field<uint32_t> kTexWord{20};
constexpr field<uint32_t> kGpuWord{24};
constexpr field<uint16_t> kDrawX{28}, kDrawY{30}, kDrawZ{32};
constexpr field<int32_t> kSize{36};
constexpr field<int16_t> kTilt{38};
constexpr field<uint32_t> kParent{40};
constexpr field<int32_t> kPosX{44}, kPosY{48}, kPosZ{52};
constexpr field<uint16_t> kPosXHi{46}, kPosYHi{50}, kPosZHi{54};
constexpr field<int16_t> kSpread{60};
constexpr field<int8_t> kSpreadHi{61};
constexpr field<uint16_t> kAngle{62};
constexpr field<int32_t> kRadius16{64};
constexpr uint32_t kSparkTex = 0x3CC00028, kSparkGpu = 0x2C808080;
constexpr int32_t kSparkSize = 32;
constexpr uint8_t kSparkDrawBits = 0x22;
constexpr int16_t kSpreadStep = 128;
constexpr uint8_t kFlyFrames = 16, kRiseFrames = 32;
constexpr int32_t kRise = 0x280000;
constexpr int32_t kFlyWave = 64, kFlyReach = 8000;

// A matrix frame: the matrix, an input and an output vector.
constexpr uint32_t kMatrixBytes = 32;
constexpr int16_t kOne = 0x1000;

void identity(module_instance* m, uint32_t mat) {
  for (uint32_t i = 0; i < kMatrixBytes; i += 4) store_u32(m, mat + i, 0);
  for (uint32_t d = 0; d < 3; ++d) port::store_u16(m, mat + 8 * d, uint16_t(kOne));
}

// The glow actor.
constexpr int16_t kScale = 512;
constexpr uint16_t kGrey = 0x4210;
constexpr uint32_t kGlowColours = 390, kGlowColourCount = 24, kPartBytes = 8;
constexpr field<uint8_t> kGlowLevel{14};
constexpr field<uint8_t> kGlowFalling{15};
constexpr field<uint8_t> kGlowOff{331};
constexpr uint8_t kGlowOffValue = 255;
constexpr uint8_t kGlowTop = 15;
constexpr field<uint16_t> kGlowPart{550};
constexpr uint16_t kGlowStep = 0x0421;
constexpr field<uint8_t> kHold{13};
constexpr field<uint8_t> kAnimNow = kapu::kObjAnimNumber;
constexpr field<uint16_t> kSlot3Word{12};
constexpr uint32_t kSlot3 = kapu::kEventCastSlots + 4 * 3;

// The floating actor.
constexpr int32_t kFloatY = int32_t(0xFE700000);  // -400.0

// The walks: start points and headings, their timer, the turn, the pace.
constexpr field<uint8_t> kWalkTimer{12};
constexpr uint32_t kWalkPace = 80;
constexpr int16_t kTurn = 20;
constexpr uint8_t kStraightFrames = 20, kTurnFrames = 28;

// The rise and the hover.
constexpr uint32_t kRingRadius = 500;
constexpr int32_t kRiseSlow = 0x10000, kRiseFast = 0x20000;
constexpr field<uint8_t> kHoverCount{12};
constexpr int32_t kHoverWave = 64, kHoverHeight = 320;
constexpr int32_t kHoverY = 0x3E80000;  // 1000.0

// The turning model.
constexpr uint8_t kModelDrawn = 4;
constexpr field<int16_t> kTurnAngle{12};
constexpr field<uint8_t> kTurnGrey{14};
constexpr uint32_t kTurnMatrix = 24;
constexpr field<uint32_t> kTurnColour{64};
constexpr uint32_t kGreyBytes = 0x010101;
constexpr int16_t kHalfTurn = 2048;

// The texture patch (an event work of class 11).
constexpr uint8_t kPatchClass = 11;
constexpr field<uint8_t> kPatchFrame{12};
constexpr field<uint8_t> kPatchStep{13};
constexpr field<uint32_t> kPatchSheet{28};
constexpr uint32_t kSheetId = 0xC0000;
constexpr uint8_t kPatchFrames = 4, kPatchSteps = 4;
constexpr uint32_t kPatchEntryFrame = 5, kPatchRecBytes = 16;
constexpr field<uint32_t> kRecEntries{8};
constexpr uint32_t kPatchEntryBytes = 8;

uint8_t sub(guest_rec& w) { return w.get(kapu::kObjSubState); }
void set_sub(guest_rec& w, uint32_t s) { w.set(kapu::kObjSubState, s); }

// The walks' shared start: animation, heading, timer, x and z.
struct walk_start {
  uint32_t anim;
  int16_t heading;
  int32_t x, z;
};
constexpr walk_start kWalkA{16, 1500, int32_t(0xFEB60000), int32_t(0xFE520000)};
constexpr walk_start kWalkB{2, 0, int32_t(0xFE5C0000), int32_t(0xFF3D0000)};

void walk_place(module_instance* m, guest_rec& w, const walk_start& s) {
  func_800322A8(m, w.addr, s.anim, 0);
  w.set(kapu::kObjHeading, s.heading);
  w.set(kWalkTimer, kStraightFrames);
  w.set(kapu::kObjPos16X, s.x);
  w.set(kapu::kObjPos16Z, s.z);
  set_sub(w, 1);
}

}  // namespace

// A spark emitter at the point (three i16) with the ring's radius; 0 when
// the 72-byte pool is full.
uint32_t St18_spark_emitter_spawn(module_instance* m, uint32_t pos, uint32_t radius, uint32_t subtype) {
  fn_frame f(m);
  const uint32_t work = func_80031618(m);
  if (work == 0) return 0;
  guest_rec w{m, work};
  w.set(kapu::kObjClass, kSparkClass);
  w.set(kapu::kObjFlags, 1);
  guest_rec p{m, pos};
  w.set(kEmX, p.get(kapu::kSvX));
  w.set(kEmY, p.get(kapu::kSvY));
  w.set(kKind, 0);
  w.set(kEmZ, p.get(kapu::kSvZ));
  w.set(kapu::kObjSubtype, subtype);
  w.set(kapu::kObjRunFlags, w.get(kapu::kObjRunFlags) | kKeep);
  w.set(kEmRadius, int16_t(radius));
  return work;
}

// Class 14: the emitter's or the spark's state routine.
uint32_t St18_spark_main(module_instance* m, const st18_sparks& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t table = w.get(kKind) != 0 ? c.spark_states : c.emitter_states;
  return call_address(m, load_u32(m, table + 4 * w.get(kapu::kObjState)), work);
}

// Arms the spark emitter for 5 frames.
uint32_t St18_spark_emitter_arm(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kCount, kEmitEvery);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// A spark every fifth call; a full pool skips one, the rhythm goes on.
uint32_t St18_spark_emitter_emit(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec e{m, work};
  e.set(kCount, e.get(kCount) - 1);
  if (e.get(kCount) != 0) return 0;
  const uint32_t spark = func_80031618(m);
  if (spark != 0) {
    guest_rec s{m, spark};
    s.set(kapu::kObjClass, kSparkClass);
    s.set(kapu::kObjFlags, 1);
    s.set(kParent, work);
    s.set(kKind, 1);
    s.set(kapu::kObjSubtype, e.get(kapu::kObjSubtype));
    s.set(kapu::kObjRunFlags, s.get(kapu::kObjRunFlags) | kKeep);
    s.set(kAngle, rand(m) & 0xFFF);
    s.set(kRadius16, int32_t(uint32_t(e.get(kEmRadiusU)) << 16));
    s.set(kPosY, int32_t(uint32_t(e.get(kEmYu)) << 16));
  }
  e.set(kCount, kEmitEvery);
  return 0;
}

// Releases the spark's work.
uint32_t St18_spark_free(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80031988(m, work);
  return 0;
}

// The spark's first state: drawn, its sprite and a random animation, then
// its first running step in the same call.
uint32_t St18_spark_init(module_instance* m, const st18_sparks& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kCount, 0);
  w.set(kFrame, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kSparkDrawBits);
  const uint32_t b = rand(m);
  w.set(kSpread, 0);
  w.set(kSize, kSparkSize);
  w.set(kTexWord, kSparkTex);
  w.set(kGpuWord, kSparkGpu);
  w.set(kSpriteAnim, b & 3);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return St18_spark_step(m, c, work);
}

// The running spark: its motion, the drawn position (the fraction
// dropped), the next sprite frame of its animation.
uint32_t St18_spark_step(module_instance* m, const st18_sparks& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  call_address(m, load_u32(m, c.motions + 4 * w.get(kMotion)), work);
  w.set(kTilt, w.get(kSpreadHi));
  w.set(kDrawX, w.get(kPosXHi));
  w.set(kDrawY, w.get(kPosYHi));
  w.set(kDrawZ, w.get(kPosZHi));
  w.set(kFrame, w.get(kFrame) + 1);
  const int32_t k = int8_t(w.get(kSpriteAnim));
  if (int8_t(w.get(kFrame)) >= int32_t(port::load_u8(m, c.frame_counts + k))) w.set(kFrame, 0);
  const uint32_t rec = load_u32(m, c.frame_lists + 4 * k) + 2 * w.get(kFrame);
  w.set(kapu::kFxSprU, port::load_u8(m, rec));
  w.set(kapu::kFxSprV, port::load_u8(m, rec + 1));
  return 0;
}

// Motion 0: 16 frames out from the emitter along the spark's direction
// while rising, then 16 frames of rise alone, then the next state.
uint32_t St18_spark_fly(module_instance* m, uint32_t work) {
  fn_frame f(m, 2 * kMatrixBytes);
  guest_rec w{m, work};
  switch (w.get(kPhase)) {
    case 0: {
      const uint8_t n = uint8_t(w.get(kCount) + 1);
      w.set(kCount, n);
      if (n == kFlyFrames) w.set(kPhase, 1);
      w.set(kSpread, int16_t(w.get(kSpread) + kSpreadStep));
      const uint32_t mat = f.local(0), in = f.local(kMatrixBytes), out = f.local(kMatrixBytes + 16);
      identity(m, mat);
      RotMatrixY(m, w.get(kAngle), mat);
      const int32_t r = w.get(kRadius16) + int32_t(rsin(m, n * kFlyWave)) * kFlyReach;
      store_u32(m, in, 0);
      store_u32(m, in + 4, 0);
      store_u32(m, in + 8, uint32_t(r));
      ApplyMatrixLV(m, mat, in, out);
      guest_rec p{m, w.get(kParent)};
      w.set(kPosX, int32_t((uint32_t(p.get(kEmXu)) << 16) + load_u32(m, out)));
      w.set(kPosZ, int32_t((uint32_t(p.get(kEmZu)) << 16) + load_u32(m, out + 8)));
      w.set(kPosY, w.get(kPosY) - kRise);
      return 0;
    }
    case 1: {
      const uint8_t n = uint8_t(w.get(kCount) + 1);
      w.set(kCount, n);
      if (n == kRiseFrames) w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
      w.set(kPosY, w.get(kPosY) - kRise);
      return 0;
    }
    default:
      return 0;
  }
}

// The glow actor's set-up: model, normal size with colour 0, its cue
// lists, its 24 glowing parts grey, no glow yet.
uint32_t St18_glow_actor_setup(module_instance* m, const st18_glow_actor& c, uint32_t work) {
  fn_frame f(m);
  func_8002F9C4(m, work, 0);
  guest_rec w{m, work};
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, 0);
  store_u32(m, c.cue_a, c.cues_a);
  store_u32(m, c.cue_b, c.cues_b);
  for (uint32_t i = kGlowColourCount; i-- > 0;) w.set(field<uint16_t>{kGlowColours + kPartBytes * i}, kGrey);
  w.set(kGlowLevel, 0);
  w.set(kGlowFalling, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// Behaviour, position and animation unless held, channels, the cast-slot-3
// cue of behaviours 1, 2 and 5 on their marker frames, and the glow.
uint32_t St18_glow_actor_main(module_instance* m, const st18_glow_actor& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t behaviour = w.get(kapu::kObjBehaviour);
  call_address(m, load_u32(m, c.behaviours + 4 * behaviour), work);
  if (w.get(kHold) == 0) {
    func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
    func_80032488(m, work);
  }
  call_address(m, c.sync, work);
  const uint32_t slot3 = load_u32(m, kSlot3);
  const uint32_t l = port::load_u8(m, w.get(kapu::kObjAnimRecord));
  uint32_t marks = 0;
  if (w.get(kapu::kObjBehaviour) == 5 && w.get(kAnimNow) == 21 && l >= 27) marks = c.marks5;
  else if (w.get(kapu::kObjBehaviour) == 2 && l < 5) marks = c.marks2;
  else if (w.get(kapu::kObjBehaviour) == 1 && l > 33) marks = c.marks1;
  // MENDED: the console wrote the cue through an empty slot 3 into the
  // bottom of memory; an empty slot is skipped (St18SceneTest.GlowCuesSlot3OnItsMarkers).
  if (marks != 0 && slot3 != 0) guest_rec{m, slot3}.set(kSlot3Word, port::load_u16(m, marks + 2 * l));
  if (w.get(kGlowOff) == kGlowOffValue) return 0;
  uint8_t level = w.get(kGlowLevel);
  if (w.get(kGlowFalling) != 0) {
    level = uint8_t(level - 1);
    if (level == 0) w.set(kGlowFalling, 0);
  } else {
    level = uint8_t(level + 1);
    if (level == kGlowTop) w.set(kGlowFalling, 1);
  }
  w.set(kGlowLevel, level);
  w.set(kGlowPart, uint16_t(kGrey + kGlowStep * level));
  return 0;
}

// The floating actor's set-up: model, 400 units up, normal size,
// animation 0.
uint32_t St18_float_actor_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_8002F9C4(m, work, 0);
  guest_rec w{m, work};
  w.set(kapu::kObjPos16Y, kFloatY);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kGrey);
  func_800322A8(m, work, 0, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// Behaviour, then always position, posed animation and rotation.
uint32_t St18_float_actor_main(module_instance* m, const state_table& c, uint32_t work) {
  fn_frame f(m);
  call_address(m, load_u32(m, c.table + 4 * guest_rec{m, work}.get(kapu::kObjBehaviour)), work);
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
  func_80032538(m, work);
  return func_800334C4(m, work);
}

// Animation 22 from the actor's own position, for an actor held in place.
uint32_t St18_cast_anim22_place(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (sub(w) != 0) return 0;
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
  func_800322A8(m, work, 22, 0);
  set_sub(w, sub(w) + 1);
  return 0;
}

// From (-330, -430): straight for 20 calls, 28 calls turning +20, then
// straight on; moving forward in every call, the first included.
uint32_t St18_walk_turn_a(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (sub(w)) {
    case 0:
      walk_place(m, w, kWalkA);
      break;
    case 1:
      w.set(kWalkTimer, w.get(kWalkTimer) - 1);
      if (w.get(kWalkTimer) == 0) {
        set_sub(w, 2);
        w.set(kWalkTimer, kTurnFrames);
      }
      break;
    case 2:
      w.set(kWalkTimer, w.get(kWalkTimer) - 1);
      if (w.get(kWalkTimer) == 0) set_sub(w, 3);
      w.set(kapu::kObjHeading, int16_t(w.get(kapu::kObjHeading) + kTurn));
      break;
    default:
      break;
  }
  func_8002FEA4(m, work, kWalkPace, 0, 0);
  return 0;
}

// From (-420, -195): straight for 20 calls, then turning -20 a call
// without end; moving forward in every call.
uint32_t St18_walk_turn_b(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (sub(w)) {
    case 0:
      walk_place(m, w, kWalkB);
      break;
    case 1:
      w.set(kWalkTimer, w.get(kWalkTimer) - 1);
      if (w.get(kWalkTimer) == 0) {
        set_sub(w, 2);
        w.set(kWalkTimer, kTurnFrames);
      }
      break;
    case 2:
      w.set(kapu::kObjHeading, int16_t(w.get(kapu::kObjHeading) - kTurn));
      break;
    default:
      break;
  }
  func_8002FEA4(m, work, kWalkPace, 0, 0);
  return 0;
}

// A ring of sparks at the actor's foot (at height 0), then the rise.
uint32_t St18_rise_sparks(module_instance* m, uint32_t work) {
  fn_frame f(m, 8);
  guest_rec w{m, work};
  switch (sub(w)) {
    case 0: {
      set_sub(w, 1);
      const uint32_t pos = f.local(0);
      port::store_u16(m, pos, port::load_u16(m, work + 30));
      port::store_u16(m, pos + 2, 0);
      port::store_u16(m, pos + 4, port::load_u16(m, work + 38));
      St18_spark_emitter_spawn(m, pos, kRingRadius, 0);
      return 0;
    }
    case 1:
      w.set(kapu::kObjPos16Y, w.get(kapu::kObjPos16Y) - kRiseSlow);
      return 0;
    case 2:
      w.set(kapu::kObjPos16Y, w.get(kapu::kObjPos16Y) - kRiseFast);
      return 0;
    default:
      return 0;
  }
}

// Hovers 20 units about y = -1000, a swing every 64 calls.
uint32_t St18_hover_bob(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (sub(w) == 0) {
    set_sub(w, 1);
    w.set(kHoverCount, 0);
    return 0;
  }
  const uint8_t n = uint8_t(w.get(kHoverCount) + 1);
  w.set(kHoverCount, n);
  w.set(kapu::kObjPos16Y, int32_t(rsin(m, uint32_t(n) * kHoverWave)) * kHoverHeight - kHoverY);
  return 0;
}

// The turning model: drawn and bound on its first call; its colour from
// the grey level and its matrix the rotation (0, half a turn, angle).
uint32_t St18_model_turn(module_instance* m, uint32_t work) {
  fn_frame f(m, 8 + kMatrixBytes);
  guest_rec w{m, work};
  if (w.get(kapu::kObjState) == 0) {
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kModelDrawn);
    func_8002F9C4(m, work, 0);
    w.set(kTurnAngle, 0);
    w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  }
  identity(m, work + kTurnMatrix);
  w.set(kTurnColour, w.get(kTurnGrey) * kGreyBytes);
  const uint32_t angles = f.local(0), mat = f.local(8);
  port::store_u16(m, angles, 0);
  port::store_u16(m, angles + 2, uint16_t(kHalfTurn));
  port::store_u16(m, angles + 4, uint16_t(w.get(kTurnAngle)));
  identity(m, mat);
  RotMatrix(m, angles, mat);
  MulMatrix(m, work + kTurnMatrix, mat);
  return 0;
}

// One texture patch work on the sheet with id 0xC0000.
uint32_t St18_tex_patch_spawn(module_instance* m) {
  fn_frame f(m);
  const uint32_t work = func_800316BC(m);
  if (work == 0) return 0;
  guest_rec w{m, work};
  w.set(kapu::kObjClass, kPatchClass);
  w.set(kapu::kObjFlags, 1);
  w.set(kPatchFrame, 0);
  w.set(kPatchStep, 0);
  w.set(kPatchSheet, func_8003AC24(m, kSheetId));
  return 0;
}

// Four steps of four frames each, each copying its patch entry into the
// sheet's first entry of frame 5; the sixteenth call releases the work.
uint32_t St18_tex_patch_step(module_instance* m, const st18_patch& c, uint32_t work) {
  fn_frame f(m, kPatchRecBytes);
  guest_rec w{m, work};
  w.set(kPatchFrame, w.get(kPatchFrame) + 1);
  if (w.get(kPatchFrame) == kPatchFrames) {
    w.set(kPatchFrame, 0);
    w.set(kPatchStep, w.get(kPatchStep) + 1);
    if (w.get(kPatchStep) == kPatchSteps) {
      Close_EVE_WORK(m, work);
      return 0;
    }
  }
  // MENDED: with the sheet not loaded (lookup 0) the console patched
  // through a record read from the bottom of memory; nothing changes here
  // (St18SceneTest.ATexturePatchWithoutASheetChangesNothing).
  if (w.get(kPatchSheet) == 0) return 0;
  const uint32_t rec = f.local(0);
  func_8002DC84(m, rec, w.get(kPatchSheet), 0, kPatchEntryFrame);
  func_8002DE04(m, load_u32(m, rec + kRecEntries.offset), 0, c.entries + kPatchEntryBytes * w.get(kPatchStep));
  return 0;
}

namespace {

// Emitter states, spark states, motions, sprite frame lists and counts.
constexpr st18_sparks kSparks{0x80102178, 0x80102184, 0x80102128, 0x80102164, 0x80102174};

// The glow actor: behaviours, channel sync, cue pointers and lists, and
// the slot-3 marker tables of behaviours 1, 2 and 5.
constexpr st18_glow_actor kGlow{0x801024A8, 0x801009A0, 0x801078C4, 0x801078C8, 0x801023C8,
                                0x80102418, 0x8010214C, 0x801021C8, 0x8010219E};

// The floating actor's behaviours.
constexpr state_table kFloatBehaviours{0x801027E8};

constexpr st18_patch kPatch{0x801027F4};

}  // namespace
}  // namespace q5_st18

using namespace q5_st18;

PORT_GAME_FILE(st18_scene,
    PORT_LIB_FN(0x80100298, St18_spark_init, kSparks),
    PORT_FN(0x80100318, St18_spark_fly),
    PORT_LIB_FN(0x801004C8, St18_spark_step, kSparks),
    PORT_FN(0x801005B0, St18_spark_free),
    PORT_FN(0x801005D0, St18_spark_emitter_arm),
    PORT_FN(0x801005E8, St18_spark_emitter_emit),
    PORT_FN(0x801006A0, St18_spark_emitter_free),
    PORT_LIB_FN(0x801006C0, St18_spark_main, kSparks),
    PORT_FN(0x8010072C, St18_spark_emitter_spawn),
    PORT_LIB_FN(0x80100AE8, St18_glow_actor_setup, kGlow),
    PORT_FN(0x80100D70, St18_cast_anim22_place),
    PORT_FN(0x80100EFC, St18_walk_turn_a),
    PORT_FN(0x80101014, St18_walk_turn_b),
    PORT_LIB_FN(0x801010FC, St18_glow_actor_main, kGlow),
    PORT_FN(0x801019CC, St18_float_actor_setup),
    PORT_FN(0x80101A40, St18_rise_sparks),
    PORT_FN(0x80101AE4, St18_hover_bob),
    PORT_LIB_FN(0x80101B60, St18_float_actor_main, kFloatBehaviours),
    PORT_FN(0x80101C08, St18_model_turn),
    PORT_LIB_FN(0x80101CE8, St18_tex_patch_step, kPatch),
    PORT_FN(0x80101D94, St18_tex_patch_spawn))
