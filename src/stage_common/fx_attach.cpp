#include "src/stage_common/fx_attach.h"

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

using kapu::kFxSprColour;
using kapu::kFxSprHalfSize;
using kapu::kFxSprTexture;
using kapu::kFxSprTurn;
using kapu::kFxSprU;
using kapu::kFxSprV;
using kapu::kObjFlags;
using kapu::kObjState;

constexpr uint32_t kModeEnded = 2;
constexpr uint8_t kDrawn = kapu::kObjFlagDrawn;

// Texture words: stage 0x16's sheet, everyone else's, the sparks'.
constexpr uint32_t kStageOwnSheet = 0x16;
constexpr uint32_t kTextureStage16 = 0x3CC80027;
constexpr uint32_t kTextureCommon = 0x3C880026;
constexpr uint32_t kTextureSpark = 0x3C48002E;
constexpr uint32_t kCodeGrey = 0x2E808080;  // semi-transparent textured quad, grey 0x80
constexpr uint32_t kCodeSpark = 0x2E202020;

// The glow's growth: about 1.44 a frame up to 145, the spin and inward
// speed its sparks take growing with it.
constexpr int32_t kGlowSizeLimit = 0x8FFFFF;
constexpr int32_t kGlowSizeStep = 94371;
constexpr int32_t kGlowSpinStart = 0x000A0000;
constexpr int32_t kGlowSpinStep = 0x8000;
constexpr int32_t kGlowSpeedStart = -65536;
constexpr int32_t kGlowSpeedStep = 5242;
constexpr uint32_t kFrameMask = 3;
constexpr uint32_t kLastFrame = 3;
constexpr uint32_t kSparkEvery = 3;  // the timer value on which a spark is thrown

// A thrown spark: class 6 kind 0, detached (+12 = 6, +13 = 1), its texture
// cell and size, a radius of 100..131.
constexpr field<uint16_t> kWorkClassKind{2};
constexpr field<uint16_t> kWordClassDetached{12};
constexpr field<uint32_t> kWordClassBytes{12};
constexpr uint32_t kSparkClassKind = 6;
constexpr uint32_t kDetachedClass6 = 262;        // +12 = 6, +13 = 1
constexpr uint32_t kSecondPuffBytes = 0x00010106;  // +12 = 6, +13 = 1, +14 = 1
constexpr uint32_t kSparkU = 0x80, kSparkV = 0xA0;
constexpr int16_t kSparkSize = 18;
constexpr uint32_t kSparkRadiusBits = 31;
constexpr int16_t kSparkRadiusMin = 100;

// The jet's puffs: class 6 kind 2, two sizes, one cell.
constexpr uint32_t kPuffClassKind = 518;
constexpr uint32_t kPuffU = 0xA0, kPuffV = 0x20;
constexpr int16_t kPuffSizeFirst = 144;
constexpr int16_t kPuffSizeSecond = 36;
constexpr uint32_t kPuffLastCount = 7;
constexpr uint32_t kPuffGrowth = 16;
constexpr uint32_t kPuffSizeLimit = 288;

// The frame tables' entries.
constexpr uint32_t kFrameEntryBytes = 4;
constexpr field<uint8_t> kFrameU{0};
constexpr field<uint8_t> kFrameV{1};
constexpr field<int16_t> kFrameSize{2};

// The parent: whole units of its 16.16 position, its heading.
constexpr uint32_t kParentPosHigh = kapu::kObjPos16 + 2;  // +30, +34, +38
constexpr uint32_t kWordStride = 4;

// The attachment's frame, also the spark step's: a matrix and two vectors.
constexpr uint32_t kMat = 0;
constexpr uint32_t kVecIn = kMat + kapu::kMatrixSize;
constexpr uint32_t kVecOut = kVecIn + kapu::kSvectorSize;
constexpr uint32_t kTurnFrameBytes = kVecOut + kapu::kSvectorSize;  // 48

uint32_t sheet_texture(module_instance* m) {
  return port::load_u8(m, kapu::kStageByte) == kStageOwnSheet ? kTextureStage16 : kTextureCommon;
}

// o = the offset (+44) turned by the parent's heading, in `frame`.
void turned_offset(module_instance* m, uint32_t work, uint32_t frame) {
  const uint32_t parent = guest_rec{m, work}.get(kFxParent);
  kapu::matrix_set_identity(m, frame + kMat);
  RotMatrixY(m, uint32_t(int32_t(guest_rec{m, parent}.get(kapu::kObjHeading))), frame + kMat);
  ApplyMatrixSV(m, frame + kMat, work + kFxOffset, frame + kVecOut);
}

// Writes the parent's position plus o into the sprite position at `to`.
void place_at_parent(module_instance* m, uint32_t parent, uint32_t frame, uint32_t to) {
  guest_rec o{m, frame + kVecOut}, p{m, to};
  const field<int16_t> axes[] = {kapu::kSvX, kapu::kSvY, kapu::kSvZ};
  for (uint32_t i = 0; i < 3; ++i)
    p.set(axes[i].within(kapu::kFxSprPos),
          int16_t(port::load_s16(m, parent + kParentPosHigh + kWordStride * i) + o.get(axes[i])));
}

void attach(module_instance* m, uint32_t work, uint32_t frame) {
  turned_offset(m, work, frame);
  place_at_parent(m, guest_rec{m, work}.get(kFxParent), frame, work);
}

void show_frame(module_instance* m, uint32_t table, uint32_t work, bool with_size) {
  guest_rec w{m, work};
  guest_rec e{m, table + kFrameEntryBytes * uint32_t(w.get(kFxSprTurn))};
  w.set(kFxSprU, e.get(kFrameU));
  w.set(kFxSprV, e.get(kFrameV));
  if (with_size) w.set(kFxSprHalfSize, e.get(kFrameSize));
}

void show_once(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  if (w.get(kObjState) != 0) return;
  w.set(kObjState, 1);
  w.set(kObjFlags, w.get(kObjFlags) | kDrawn);
}

// A spark thrown by the glow: it takes the glow's spin and speed.
void throw_spark(module_instance* m, uint32_t glow) {
  const uint32_t s = func_80031618(m);
  if (s == 0) return;
  guest_rec k{m, s}, g{m, glow};
  k.set(kWordClassDetached, kDetachedClass6);
  k.set(kWorkClassKind, kSparkClassKind);
  k.set(kObjFlags, 1);
  const uint32_t h = rand(m), r = rand(m);
  k.set(kFxSprTexture, kTextureSpark);
  k.set(kFxSprColour, kCodeSpark);
  k.set(kSparkPlane, guest_rec{m, g.get(kFxParent)}.get(kapu::kObjHeading));
  k.set(kSparkAngle, int16_t(h & port::kAngleMask));
  k.set(kFxParent, glow);
  k.set(kFxSprU, kSparkU);
  k.set(kFxSprV, kSparkV);
  k.set(kFxSprHalfSize, kSparkSize);
  k.set(kSparkRadius, int16_t((r & kSparkRadiusBits) + uint32_t(kSparkRadiusMin)));
  k.set(kSparkSpin, g.get(kFxGlowSpin));
  k.set(kSparkSpeed, g.get(kFxGlowSpeed));
}

// One detached puff of the jet at the parent's position plus o.
bool drop_puff(module_instance* m, uint32_t parent, uint32_t frame, uint32_t bytes12,
               int16_t size) {
  const uint32_t p = func_80031618(m);
  if (p == 0) return false;
  guest_rec w{m, p};
  w.set(kWorkClassKind, kPuffClassKind);
  w.set(kObjFlags, 1);
  w.set(kFxSprTexture, sheet_texture(m));
  place_at_parent(m, parent, frame, p);
  w.set(kFxSprColour, kCodeGrey);
  w.set(kWordClassBytes, bytes12);
  w.set(kFxSprU, kPuffU);
  w.set(kFxSprV, kPuffV);
  w.set(kFxSprHalfSize, size);
  return true;
}

}  // namespace

// The class routine: an ended effect is freed, any other runs its kind.
uint32_t Fx_attach_top(module_instance* m, const fx_attach_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjState) == kModeEnded) {
    func_80031988(m, work);
    return 0;
  }
  call_address(m, load_u32(m, c.kinds + 4 * w.get(kapu::kObjSubtype)), work);
  return 0;
}

// Glow: attached, it grows and throws sparks; detached, it is a spark.
uint32_t Fx_attach_glow_run(module_instance* m, const fx_attach_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kFxDetached) != 0) return Fx_show_then_step(m, work);
  if (w.get(kObjState) == 0) Fx_attach_glow_init(m, work);
  Fx_attach_glow_step(m, c, work);
  return 0;
}

// Flame: attached, it flickers; detached, nothing at all.
uint32_t Fx_attach_flame_run(module_instance* m, const fx_attach_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kFxDetached) != 0) return 0;
  if (w.get(kObjState) == 0) Fx_attach_flame_init(m, work);
  Fx_attach_flame_step(m, c, work);
  return 0;
}

// Jet: attached, it drops two puffs a frame; detached, it is a puff.
uint32_t Fx_attach_jet_run(module_instance* m, const fx_attach_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kFxDetached) != 0) return Fx_show_then_puff(m, c, work);
  if (w.get(kObjState) == 0) w.set(kObjState, 1);
  Fx_attach_jet_step(m, work);
  return 0;
}

// Puff: detached it fades and grows; attached it does nothing.
uint32_t Fx_attach_puff_run(module_instance* m, const fx_attach_tables& c, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kFxDetached) != 0) return Fx_show_then_puff(m, c, work);
  return 0;
}

// The attached glow's set-up: a translucent sprite lifted above its owner, textured for the stage.
uint32_t Fx_attach_glow_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kFxSparkTimer, 0);
  w.set(kObjFlags, w.get(kObjFlags) | kDrawn);
  w.set(kFxSprColour, kCodeGrey);
  w.set(kFxGlowSpeed, kGlowSpeedStart);
  w.set(kFxGlowSize, 0);
  w.set(kFxGlowSpin, kGlowSpinStart);
  w.set(kFxSprTurn, 0);
  w.set(kObjState, w.get(kObjState) + 1);
  w.set(kFxSprTexture, sheet_texture(m));
  return 0;
}

// The glow's frame: placed on its parent, grown (up to 145), the next of
// its four cells, and a spark every fourth frame.
uint32_t Fx_attach_glow_step(module_instance* m, const fx_attach_tables& c, uint32_t work) {
  fn_frame f(m, kTurnFrameBytes);
  guest_rec w{m, work};
  attach(m, work, f.base());
  if (w.get(kFxGlowSize) <= kGlowSizeLimit) {
    w.set(kFxGlowSize, w.get(kFxGlowSize) + kGlowSizeStep);
    w.set(kFxGlowSpin, w.get(kFxGlowSpin) + kGlowSpinStep);
    w.set(kFxGlowSpeed, w.get(kFxGlowSpeed) - kGlowSpeedStep);
  }
  w.set(kFxSprHalfSize, int16_t(w.get(kFxGlowSize) >> 16));
  w.set(kFxSprTurn, int16_t((uint32_t(w.get(kFxSprTurn)) + 1) & kFrameMask));
  show_frame(m, c.glow_frames, work, false);
  const uint32_t t = w.get(kFxSparkTimer);
  w.set(kFxSparkTimer, t + 1);
  if (t != kSparkEvery) return 0;
  throw_spark(m, work);
  w.set(kFxSparkTimer, 0);
  return 0;
}

// The attached flame's set-up: a translucent sprite on its owner, textured for the stage.
uint32_t Fx_attach_flame_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kDrawn);
  w.set(kFxSprTurn, 0);
  w.set(kFxSprColour, kCodeGrey);
  w.set(kObjState, w.get(kObjState) + 1);
  w.set(kFxSprTexture, sheet_texture(m));
  return 0;
}

// The flame's frame: placed on its parent, the next of its four cells
// with its size.
uint32_t Fx_attach_flame_step(module_instance* m, const fx_attach_tables& c, uint32_t work) {
  fn_frame f(m, kTurnFrameBytes);
  guest_rec w{m, work};
  attach(m, work, f.base());
  const uint32_t frame = uint32_t(w.get(kFxSprTurn));
  w.set(kFxSprTurn, int16_t(frame == kLastFrame ? 0 : frame + 1));
  show_frame(m, c.flame_frames, work, true);
  return 0;
}

// The jet's frame: two detached puffs at its place on the parent (the
// second tried even when the first found no work); its own sprite stays.
uint32_t Fx_attach_jet_step(module_instance* m, uint32_t work) {
  fn_frame f(m, kTurnFrameBytes);
  turned_offset(m, work, f.base());
  const uint32_t parent = guest_rec{m, work}.get(kFxParent);
  drop_puff(m, parent, f.base(), kDetachedClass6, kPuffSizeFirst);
  drop_puff(m, parent, f.base(), kSecondPuffBytes, kPuffSizeSecond);
  return 0;
}

// A detached glow: shown from its first call, then the spark step.
uint32_t Fx_show_then_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  show_once(m, work);
  Fx_spark_spiral(m, work);
  return 0;
}

// A detached jet or puff: shown from its first call, then the puff step.
uint32_t Fx_show_then_puff(module_instance* m, const fx_attach_tables& c, uint32_t work) {
  fn_frame f(m);
  show_once(m, work);
  Fx_attach_puff_step(m, c, work);
  return 0;
}

// The puff's frame: colours 1..7 of its table, growing by 16 up to 288;
// freed on its eighth call.
uint32_t Fx_attach_puff_step(module_instance* m, const fx_attach_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t count = w.get(kFxPuffCount);
  w.set(kFxPuffCount, count + 1);
  if (count == kPuffLastCount) {
    func_80031988(m, work);
    return 0;
  }
  w.set(kFxSprColour, load_u32(m, c.puff_colours + 4 * (count + 1)));
  const uint32_t size = uint16_t(uint32_t(w.get(kFxSprHalfSize)) + kPuffGrowth);
  w.set(kFxSprHalfSize, int16_t(size < kPuffSizeLimit ? size : kPuffSizeLimit));
  return 0;
}

// The spark's frame: spin and inward speed grow, the radius and angle move
// by their high halfwords; below radius 0 the spark is freed, else it sits
// on its circle in the plane turned by +48 about its parent.
uint32_t Fx_spark_spiral(module_instance* m, uint32_t work) {
  fn_frame f(m, kTurnFrameBytes);
  guest_rec w{m, work};
  w.set(kSparkSpin, int32_t(uint32_t(w.get(kSparkSpin)) + kGlowSpinStep));
  w.set(kSparkSpeed, int32_t(uint32_t(w.get(kSparkSpeed)) - kGlowSpeedStep));
  const int16_t radius = int16_t(w.get(kSparkRadius) + (w.get(kSparkSpeed) >> 16));
  w.set(kSparkRadius, radius);
  const uint32_t angle = (uint32_t(w.get(kSparkAngle)) + uint32_t(w.get(kSparkSpin) >> 16)) &
                         port::kAngleMask;
  w.set(kSparkAngle, int16_t(angle));
  if (radius < 0) {
    func_80031988(m, work);
    return 0;
  }
  guest_rec v{m, f.local(kVecIn)};
  v.set(kapu::kSvX, int16_t((int32_t(rcos(m, angle)) * radius) >> 12));
  v.set(kapu::kSvY, int16_t((int32_t(rsin(m, angle)) * radius) >> 12));
  v.set(kapu::kSvZ, 0);
  kapu::matrix_set_identity(m, f.local(kMat));
  RotMatrixY(m, uint32_t(int32_t(w.get(kSparkPlane))), f.local(kMat));
  ApplyMatrixSV(m, f.local(kMat), v.addr, f.local(kVecOut));
  guest_rec o{m, f.local(kVecOut)};
  const uint32_t parent = w.get(kFxParent);
  const field<int16_t> axes[] = {kapu::kSvX, kapu::kSvY, kapu::kSvZ};
  for (uint32_t i = 0; i < 3; ++i) {
    const field<int16_t> at = axes[i].within(kapu::kFxSprPos);
    w.set(at, int16_t(guest_rec{m, parent}.get(at) + o.get(axes[i])));
  }
  return 0;
}

}  // namespace stage_common
