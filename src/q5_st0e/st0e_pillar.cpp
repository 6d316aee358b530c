#include "src/q5_st0e/prelude.h"
#include "src/q5_st0e/st0e_pillar.h"

#include <cstdlib>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0e {
namespace {

// Stage data: the routines by subtype, the pillar's behaviours.
constexpr uint32_t kSubtypeRoutines = 0x801104B0;
constexpr uint32_t kBehaviours = 0x801104E0;

enum pillar_behaviour : uint32_t { kRest = 0, kFall = 1, kRock = 2 };

constexpr field<uint8_t> kCrossingTest{10};
constexpr field<int16_t> kSpin{76};
constexpr uint32_t kVolumePoint = 204;
constexpr uint32_t kHitWord = 212;
constexpr uint32_t kHitter = 220;
constexpr field<int16_t> kCrossSpin{244};
constexpr field<uint8_t> kRockSide{250};
constexpr field<uint8_t> kHasVolumes{251};

constexpr uint32_t kFelling = 0x20000000;
constexpr uint32_t kDirectionAway = 0xFFFF;
constexpr int32_t kRockStart = 5;
constexpr int32_t kFallAccel = 10;
constexpr int32_t kLyingAngle = 3072;
constexpr uint32_t kFallenSubtype = 8;
constexpr uint32_t kSoundFallen = 263;
constexpr int32_t kUnit = 4096;
constexpr int32_t kVolumeLow = 120, kVolumeHigh = 360;
constexpr uint32_t kVolumeSize = 120, kVolumeFlags = 0x8000, kVolumeOwner = 0x4080000,
                   kVolumeExtra = 0x800000, kVolumeMask = 128;
constexpr uint32_t kGrid = 1;

// The pillar's two places: its fixed map point, and the map data of the
// standing and fallen forms.
struct place {
  int32_t x, y, z;
  uint32_t standing, fallen;
};
constexpr place kPlaceA{-2816, -385, -3328, 0x31802, 0x30802};
constexpr place kPlaceB{-6912, -385, -4352, 0x31702, 0x30702};

// Frames: the scale vector or the place's point.
constexpr uint32_t kLocal = 0;
constexpr uint32_t kFrameBytes = 16;

const place& place_of(module_instance* m, uint32_t work) {
  return port::load_s16(m, work + kapu::kObjHeading.offset) == 0 ? kPlaceA : kPlaceB;
}

void set_ground(module_instance* m, uint32_t point, const place& p, uint32_t data) {
  port::store_u16(m, point, uint32_t(p.x));
  port::store_u16(m, point + 2, uint32_t(p.y));
  port::store_u16(m, point + 4, uint32_t(p.z));
  func_8003AC9C(m, func_80048D08(m, kGrid, point), data);
}

bool blow_from_front(module_instance* m, uint32_t work) {
  return func_80031F84(m, work + kapu::kObjPos, work + kHitter,
                       uint32_t(port::load_s16(m, work + kapu::kObjHeading.offset)), 0) <= kDirectionAway;
}

void volume(module_instance* m, guest_rec& w, int32_t rise) {
  const uint32_t p = w.addr + kVolumePoint;
  copy8(m, w.addr + kapu::kObjPos, p);
  port::store_u16(m, p + 2, uint32_t(w.get(kapu::kObjPosY) - rise));
  func_800341BC(m, p, kVolumeSize, 0, kVolumeFlags, w.get(kapu::kObjSlotId), w.addr + kHitWord,
                kVolumeOwner, kVolumeExtra, kVolumeMask);
}

}  // namespace

void prop_setup(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, 0);
  store_u32(m, work + 112, 0);
  store_u32(m, work + kapu::kObjGroundFlags.offset, 0);
  store_u32(m, work + stage_common::kWorkFamilyWord.offset, 0);
  store_u32(m, work + kapu::kObjVelX.offset, 0);  // with the vertical speed
  store_u32(m, work + kapu::kObjVelZ.offset, 0);  // with the frame count
  w.set(kapu::kObjAngleZ, 0);
  copy8(m, work + kapu::kObjPos, work + kObjDrawPos);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kPropFlags);
}

void prop_matrix(module_instance* m, uint32_t work, uint32_t scale) {
  RotMatrixYXZ(m, work + kapu::kObjAngles, work + kPropMatrix);
  store_u32(m, scale, kUnit);
  store_u32(m, scale + 4, kUnit);
  store_u32(m, scale + 8, kUnit);
  ScaleMatrix(m, work + kPropMatrix, scale);
}

// A ruin prop's frame.
uint32_t Ruin_prop_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  run_state(m, kSubtypeRoutines, work, kapu::kObjSubtype.offset);
  store_u32(m, work + kHitWord, 0);
  return 0;
}

// Mode 0: cleared and drawn, its model and matrix, two volumes, one point
// of life; the ground under its place takes the standing form.
uint32_t Ruin_pillar_init(module_instance* m, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  guest_rec w{m, work};
  prop_setup(m, work);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  prop_matrix(m, work, f.local(kLocal));
  w.set(kHasVolumes, 1);
  w.set(kapu::kObjGroundRec, 0);
  w.set(stage_common::kWorkHitPoints, 1);
  w.set(kObjState, 1);
  w.set(kWork268Colour, kColour268Normal);
  const place& p = place_of(m, work);
  set_ground(m, f.local(kLocal), p, p.standing);
  store_u32(m, work + kHitWord, 0);
  return 0;
}

// Mode 1: a blow from its front half fells it (bit 0x20000000) or, with
// sound 160, takes its low 16 bits off the life: empty fells, else it
// shudders; the behaviour; matrix, list entry, volumes while standing.
// QUIRK: the 16-bit life is compared signed, as the console does.
uint32_t Ruin_pillar_run(module_instance* m, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  guest_rec w{m, work};
  const uint32_t d = load_u32(m, work + kHitWord);
  if (d & kFelling) {
    if (blow_from_front(m, work)) w.set(kObjBehaviour, kFall);
  } else if (d & kHitDamageBits) {
    Sound_call2(m, kSoundBlowCounts, work + kapu::kObjPos);
    if (blow_from_front(m, work)) {
      const int16_t life = int16_t(uint16_t(w.get(stage_common::kWorkHitPoints)) - uint16_t(d));
      w.set(stage_common::kWorkHitPoints, uint16_t(life));
      if (life > 0) {
        w.set(kCrossSpin, 0);
        w.set(kSpin, kRockStart);
        w.set(kRockSide, 0);
        w.set(kapu::kObjPrevAngleX, 0);
        w.set(kapu::kObjAngleX, 0);
        w.set(kObjSubState, 0);
        w.set(kObjBehaviour, kRock);
      } else {
        w.set(kSpin, 0);
        w.set(kObjBehaviour, kFall);
      }
    }
  }
  run_state(m, kBehaviours, work, kObjBehaviour.offset);
  prop_matrix(m, work, f.local(kLocal));
  copy8(m, work + kapu::kObjPos, work + kObjDrawPos);
  func_80051B68(m, work, 1, uint32_t(-1), 0);
  if (w.get(kHasVolumes)) {
    volume(m, w, kVolumeLow);
    volume(m, w, kVolumeHigh);
  }
  store_u32(m, work + kHitWord, 0);
  return 0;
}

// Behaviour 1: turns faster about x until below 3072; then it lies as
// subtype 8 without volumes (sound 263) and the ground takes the fallen
// form. QUIRK: an angle of exactly 3072 stops the routine for good.
uint32_t Ruin_pillar_fall(module_instance* m, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  guest_rec w{m, work};
  if (w.get(kapu::kObjAngleX) == kLyingAngle) return 0;
  const int32_t spin = w.get(kSpin) - kFallAccel;
  w.set(kSpin, uint32_t(spin));
  const int32_t a = (w.get(kapu::kObjAngleX) + spin) & 0xFFF;
  w.set(kapu::kObjAngleX, uint32_t(a));
  if (a >= kLyingAngle) return 0;
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjSubtype, kFallenSubtype);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  w.set(kHasVolumes, 0);
  w.set(kObjBehaviour, kRest);
  Sound_call2(m, kSoundFallen, work + kapu::kObjPos);
  const place& p = place_of(m, work);
  set_ground(m, f.local(kLocal), p, p.fallen);
  return 0;
}

// Behaviour 2: swings about x, the speed growing toward the side it swings
// to; at each crossing of 0 it turns round, and it rests once two
// crossings' speeds lie less than 3 apart.
uint32_t Ruin_pillar_rock(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t a = w.get(kapu::kObjAngleX), prev = w.get(kapu::kObjPrevAngleX);
  const bool crossing = w.get(kCrossingTest) == 1 ? std::abs(prev - a) > 2048 : a == 0;
  if (crossing) {
    w.set(kRockSide, w.get(kRockSide) ^ 1);
    const int32_t spin = w.get(kSpin);
    if (std::abs(spin - w.get(kCrossSpin)) < 3) {
      w.set(kObjBehaviour, kRest);
      w.set(kapu::kObjAngleX, 0);
      return 0;
    }
    w.set(kCrossSpin, uint32_t(spin));
  }
  w.set(kapu::kObjPrevAngleX, uint32_t(a));
  const int32_t spin = w.get(kSpin) + (w.get(kRockSide) == 0 ? 1 : -1);
  w.set(kSpin, uint32_t(spin));
  w.set(kapu::kObjAngleX, uint32_t(a - spin) & 0xFFF);
  return 0;
}

// The fallen pillar keeps its state machine running and nothing more.
uint32_t Ruin_pillar_fallen_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  Obj_state_dispatch(m, kPillarStates, work);
  return 0;
}

}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(st0e_pillar,
    PORT_FN(0x80107BB4, Ruin_prop_main),
    PORT_FN(0x80107C94, Ruin_pillar_init),
    PORT_FN(0x80107DE0, Ruin_pillar_run),
    PORT_FN(0x801080AC, Ruin_pillar_fall),
    PORT_FN(0x801081AC, Ruin_pillar_rock),
    PORT_FN(0x801085B4, Ruin_pillar_fallen_main))
