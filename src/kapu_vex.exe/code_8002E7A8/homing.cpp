// Limiting a direction to a cone around another, and the homing attack
// point that some enemies send after player 0.
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/hud.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/targets.h"
#include "src/kapu_vex.exe/code_8002E7A8/vec_math.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/sound_state.h"

namespace kapu {
namespace {

// The cone clamp's fixed work areas (not reentrant).
constexpr uint32_t kConeFrame = 0x8009857C;  // axis in column 2
constexpr uint32_t kConeEdgeA = 0x800985FC;  // short vectors
constexpr uint32_t kConeEdgeB = 0x80098604;
constexpr uint32_t kConeDir = 0x8009860C;    // long vectors
constexpr uint32_t kConeAxis = 0x8009861C;
constexpr uint32_t kConeSide = 0x8009863C;
constexpr uint32_t kConeUp = 0x8009864C;
constexpr uint32_t kConeDotShift = 4;

// Attack attributes: rows of 4 bytes.
constexpr uint32_t kAttackAttr = 0x800899AC;
constexpr port::field<uint8_t> kAttrFlightSteps{0};
constexpr port::field<uint8_t> kAttrHoldFrames{1};
constexpr port::field<uint8_t> kAttrRange{2};
constexpr uint32_t kAttrRangeShift = 20;

constexpr int32_t kFlightReach = 26750;
constexpr int32_t kCatchLow = -100, kCatchHigh = 99;
constexpr int32_t kStepScale = 25;  // of 1024: about 100 units a frame
constexpr uint32_t kStepShift = 10;
constexpr uint32_t kHomingExtent = 0x80097D0C;
constexpr uint32_t kAnyKind = 0xFFFF;
constexpr uint32_t kBehindBit = 0x10;
constexpr uint32_t kHeightUnit = 16;

constexpr uint32_t kHudMode = 0x800BBD84;
constexpr uint32_t kHudModeHeld = 1;
constexpr uint32_t kBgModeCatchSound = 2;
constexpr uint32_t kCatchSound = 156;

// The HUD's second countdown (the player's invulnerable blink).
int32_t Hud_countdown_get(module_instance* m) { return load_s16(m, kHudEffectTime); }

void matrix_set(module_instance* m, uint32_t mat, uint32_t row, uint32_t col, uint32_t v) {
  store_u16(m, mat + 2 * (3 * row + col), v);
}

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

int32_t dot_long(module_instance* m, uint32_t sv, uint32_t lv) {
  guest_rec s{m, sv}, l{m, lv};
  return int32_t(uint32_t(s.get(kSvX) * l.get(kVecX)) + uint32_t(s.get(kSvY) * l.get(kVecY)) +
                 uint32_t(s.get(kSvZ) * l.get(kVecZ)));
}

bool in_range(int32_t v, int32_t lo, int32_t hi) { return lo <= v && v <= hi; }

// The behind test's frame: three shift bytes and the turned vector.
constexpr uint32_t kBehindFrame = 4 + kVectorSize;
constexpr uint32_t kHoldShift = 9;    // the extents the hold compares against
constexpr uint32_t kLaunchShift = 0;

// Whether player 0 stands behind the object facing `heading`.
bool player_behind(module_instance* m, uint32_t frame, uint32_t obj, uint32_t heading,
                   uint32_t shift) {
  uint32_t shifts = frame, out = frame + 4;
  store_u8(m, shifts, shift);
  store_u8(m, shifts + 1, shift);
  store_u8(m, shifts + 2, shift);
  return (func_80030628(m, obj, kPl00Work, shifts, out, heading) & kBehindBit) != 0;
}

}  // namespace

// Limits the unit direction `dir` to the cone of half angle (s, c) around
// the unit direction `axis`; the result (8 bytes) goes to out.
uint32_t func_80033F04(module_instance* m, uint32_t out, uint32_t dir, uint32_t axis,
                       uint32_t s, int32_t c) {
  fn_frame f(m);
  guest_rec d{m, dir}, a{m, axis};
  int32_t k = int32_t(uint32_t(a.get(kSvX) * d.get(kSvX) + a.get(kSvY) * d.get(kSvY) +
                               a.get(kSvZ) * d.get(kSvZ))
                      << kConeDotShift);
  if (k >= c) {
    copy8(m, dir, out);
    return out;
  }
  guest_rec ld{m, kConeDir}, la{m, kConeAxis}, v{m, kConeSide}, w{m, kConeUp};
  matrix_set(m, kConeFrame, 0, 2, a.get(kSvX));
  matrix_set(m, kConeFrame, 1, 2, a.get(kSvY));
  matrix_set(m, kConeFrame, 2, 2, a.get(kSvZ));
  ld.set(kVecX, d.get(kSvX));
  ld.set(kVecY, d.get(kSvY));
  ld.set(kVecZ, d.get(kSvZ));
  la.set(kVecX, a.get(kSvX));
  la.set(kVecY, a.get(kSvY));
  la.set(kVecZ, a.get(kSvZ));
  OuterProduct12(m, kConeDir, kConeAxis, kConeSide);
  OuterProduct12(m, kConeAxis, kConeSide, kConeUp);
  matrix_set(m, kConeFrame, 0, 1, v.get(kVecX));
  matrix_set(m, kConeFrame, 1, 1, v.get(kVecY));
  matrix_set(m, kConeFrame, 2, 1, v.get(kVecZ));
  matrix_set(m, kConeFrame, 0, 0, w.get(kVecX));
  matrix_set(m, kConeFrame, 1, 0, w.get(kVecY));
  matrix_set(m, kConeFrame, 2, 0, w.get(kVecZ));
  guest_rec p{m, kConeEdgeA}, q{m, kConeEdgeB};
  p.set(kSvX, s);
  p.set(kSvY, 0);
  p.set(kSvZ, c >> 16);
  q.set(kSvX, 0u - s);
  q.set(kSvY, 0);
  q.set(kSvZ, c >> 16);
  ApplyMatrix(m, kConeFrame, kConeEdgeA, kConeDir);
  ApplyMatrix(m, kConeFrame, kConeEdgeB, kConeAxis);
  // QUIRK: the frame's side vectors are not unit length, so the chosen edge
  // leans further toward the axis than the cone's edge.
  uint32_t chosen = dot_long(m, dir, kConeDir) > dot_long(m, dir, kConeAxis) ? kConeDir : kConeAxis;
  VectorNormalS(m, chosen, kConeEdgeA);
  copy8(m, kConeEdgeA, out);
  return out;
}

// Sets up a homing attack record: its attribute row, idle, and the launch
// height above the object.
uint32_t func_80036478(module_instance* m, uint32_t rec, uint32_t kind, uint32_t height) {
  fn_frame f(m);
  guest_rec r{m, rec};
  r.set(kAttackKind, kind);
  r.set(kAttackState, kAttackIdle);
  r.set(kAttackHeight, int32_t(height) >> 4);
  return 0;
}

// Sends a homing attack back to idle.
uint32_t func_80036470(module_instance* m, uint32_t rec) {
  fn_frame f(m);
  guest_rec{m, rec}.set(kAttackState, kAttackIdle);
  return 0;
}

// One frame of an object's homing attack on player 0: launch while the
// player is in front, fly toward the player turning at most 5 degrees a
// step, and hold the player once caught. 1 while the attack holds.
uint32_t func_800364B0(module_instance* m, uint32_t rec, uint32_t obj, uint32_t heading) {
  fn_frame f(m, 3 * kSvectorSize + kVectorSize + kBehindFrame);
  uint32_t mid = f.local(0), diff = f.local(kSvectorSize);
  uint32_t unit = diff + kVectorSize, turned = unit + kSvectorSize;
  uint32_t behind = turned + kSvectorSize;
  guest_rec r{m, rec}, b{m, obj}, pl{m, kPl0Pos};
  int32_t px = pl.get(kSvX), py = pl.get(kSvY), pz = pl.get(kSvZ);
  guest_rec row{m, kAttackAttr + 4 * r.get(kAttackKind)};
  if (b.get(kObjDistPl0) >= (row.get(kAttrRange) << kAttrRangeShift)) {
    r.set(kAttackState, kAttackIdle);
    return 0;
  }
  uint32_t state = r.get(kAttackState);
  if (state == kAttackFlying) {
    int32_t dx = px - r.get(kAttackX), dy = py - r.get(kAttackY), dz = pz - r.get(kAttackZ);
    if (!in_range(dx, -kFlightReach, kFlightReach) || !in_range(dy, -kFlightReach, kFlightReach) ||
        !in_range(dz, -kFlightReach, kFlightReach)) {
      r.set(kAttackState, kAttackIdle);
      return 0;
    }
    guest_rec d{m, diff};
    d.set(kVecX, dx);
    d.set(kVecY, dy);
    d.set(kVecZ, dz);
    VectorNormalS(m, diff, unit);
    func_80033F04(m, turned, unit, rec + kAttackDir, kCone5Sin, kCone5Cos);
    guest_rec n{m, turned};
    r.set(kAttackDirX, n.get(kSvX));
    r.set(kAttackDirY, n.get(kSvY));
    r.set(kAttackDirZ, n.get(kSvZ));
    int32_t sx = sext16(uint32_t((r.get(kAttackDirX) * kStepScale) >> kStepShift));
    int32_t sy = sext16(uint32_t((r.get(kAttackDirY) * kStepScale) >> kStepShift));
    int32_t sz = sext16(uint32_t((r.get(kAttackDirZ) * kStepScale) >> kStepShift));
    int32_t ox = r.get(kAttackX), oy = r.get(kAttackY), oz = r.get(kAttackZ);
    r.set(kAttackX, ox + sx);
    r.set(kAttackY, oy + sy);
    r.set(kAttackZ, oz + sz);
    if (func_80049C54(m, rec, rec, kHomingExtent, kAnyKind) != 0) {
      r.set(kAttackState, kAttackIdle);
      return 0;
    }
    guest_rec mp{m, mid};
    mp.set(kSvX, ox + (sx >> 1));
    mp.set(kSvY, oy + (sy >> 1));
    mp.set(kSvZ, oz + (sz >> 1));
    if (func_80049C54(m, mid, mid, kHomingExtent, kAnyKind) != 0) {
      r.set(kAttackState, kAttackIdle);
      return 0;
    }
    uint32_t counter = r.get(kAttackCounter);
    r.set(kAttackCounter, counter - 1);
    if (counter == 1) {
      r.set(kAttackState, kAttackIdle);
      return 0;
    }
    int32_t cx = sext16(uint32_t(r.get(kAttackX) - px));
    int32_t cy = sext16(uint32_t(r.get(kAttackY) - py));
    int32_t cz = sext16(uint32_t(r.get(kAttackZ) - pz));
    if (!in_range(cx, kCatchLow, kCatchHigh) || !in_range(cy, kCatchLow, kCatchHigh) ||
        !in_range(cz, kCatchLow, kCatchHigh))
      return 0;
    if (load_u8(m, kMapDrawMode) == kBgModeCatchSound) Sound_call(m, kCatchSound, 0, 0);
    r.set(kAttackState, kAttackHolding);
    r.set(kAttackCounter, row.get(kAttrHoldFrames));
    return Hud_countdown_get(m) <= 0 ? 1 : 0;
  }
  if (state == kAttackHolding) {
    if (Hud_countdown_get(m) >= 1) {
      r.set(kAttackState, kAttackIdle);
      r.set(kAttackCounter, 0);
      return 0;
    }
    store_u8(m, kHudMode, kHudModeHeld);
    if (player_behind(m, behind, obj, heading, kHoldShift)) {
      uint32_t counter = r.get(kAttackCounter);
      r.set(kAttackCounter, counter - 1);
      if (counter == 1) {
        r.set(kAttackState, kAttackIdle);
        return 0;
      }
      return 1;
    }
    r.set(kAttackCounter, row.get(kAttrHoldFrames));
    return 1;
  }
  if (player_behind(m, behind, obj, heading, kLaunchShift)) return 0;
  r.set(kAttackState, kAttackFlying);
  int32_t lx = b.get(kObjPosX);
  int32_t ly = sext16(uint32_t(b.get(kObjPosY) + int32_t(kHeightUnit) * r.get(kAttackHeight)));
  int32_t lz = b.get(kObjPosZ);
  r.set(kAttackX, lx);
  r.set(kAttackY, ly);
  r.set(kAttackZ, lz);
  r.set(kAttackDirX, px - lx);
  r.set(kAttackDirY, py - ly);
  r.set(kAttackDirZ, pz - lz);
  r.set(kAttackCounter, row.get(kAttrFlightSteps));
  return 0;
}

// One frame of an object's homing attack with the object's own heading.
uint32_t func_8003648C(module_instance* m, uint32_t rec, uint32_t obj) {
  fn_frame f(m);
  return func_800364B0(m, rec, obj, guest_rec{m, obj}.get(kObjHeading));
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(homing,
    PORT_FN(0x80033F04, func_80033F04),
    PORT_FN(0x80036470, func_80036470),
    PORT_FN(0x80036478, func_80036478),
    PORT_FN(0x8003648C, func_8003648C),
    PORT_FN(0x800364B0, func_800364B0))
