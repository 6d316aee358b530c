// The serpent's base: its placement, the glow works it carries and the
// shots (268-byte works) it fires from the glow's place.
#include "src/stage_common/ruin_enemy.h"
#include "src/stage_common/serpent.h"
#include "src/stage_common/serpent_fields.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/enemy_conventions.h"

#include <initializer_list>

namespace stage_common {
namespace {

using kapu::kObjPos;
using kapu::kObjPos16;

constexpr uint32_t kBaseAliveBit = 0x01;
constexpr field<int8_t> kBasePlace{12};        // the serpent's placement record, signed
constexpr field<uint8_t> kBaseEyeSlotA{13};
constexpr field<uint8_t> kBaseEyeSlotB{14};
constexpr uint32_t kBaseVolumePoint = kapu::kObjPartPos + 8;  // part 1, +392
constexpr field<int16_t> kBaseFlash{818};
constexpr uint32_t kBaseVolume = 820;
constexpr field<uint32_t> kBaseHitWord{828};
constexpr field<uint32_t> kBaseSetupCleared{848};  // cleared at set-up, read by none
constexpr uint32_t kBaseBlock = 860;           // 24 bytes for func_80017684
constexpr field<int16_t> kBaseGlowAngle{878};  // of the glows and shots, from the facing
constexpr uint32_t kBaseGlowWorks = 4;

constexpr uint32_t kBaseStartFlags = 6;
constexpr uint32_t kBaseBreaking = 1;
constexpr uint32_t kBaseLeftAlone = 2;

constexpr uint32_t kScratchpadBlock = 0x1F800120;
constexpr uint32_t kBlockWords = 6;
constexpr uint32_t kShadowSize = 48;
constexpr uint32_t kShadowB = 512;
constexpr uint32_t kVolumeSize = 80;
constexpr uint32_t kVolumeSide = 0x8000;
constexpr uint32_t kVolumeAttack = 0x04880000;
constexpr int32_t kOrbitHeight = -2208;
constexpr uint32_t kDrawKind = 3;
constexpr uint32_t kDrawNoKey = 0xFFFFFFFF;
constexpr uint32_t kScaleBlock = 0x02000200;  // +344, +346 = 512; +348 = 512, +350 = 0
constexpr uint32_t kScaleZ = 0x00000200;
constexpr uint32_t kHitPointUnit = 16;

// The glow works: a 72-byte work of class 15, subtype 1, flags 9, with the
// base subtype's high nibble in byte +12.
constexpr uint32_t kGlowFlags = 9;
constexpr uint32_t kGlowClass = 15;
constexpr uint32_t kGlowSubtype = 1;
constexpr uint32_t kGlowPos16 = 28;  // halfword x, y, z the glow is drawn at

// The serpent's placement record.
constexpr uint32_t kPlaceBytes = 20;
constexpr field<uint8_t> kPlaceHeading{7};  // x 16
constexpr field<uint32_t> kPlaceParams{8};
constexpr uint32_t kPlacePos = 12;
constexpr uint32_t kHeadingUnit = 16;

// The shots: 268-byte works of class 9, subtype 1.
constexpr uint32_t kShotClass = 265;
constexpr field<uint16_t> kShotClassWord{2};
constexpr field<uint16_t> kShotHeading{100};
constexpr uint32_t kShotAhead = 1536;
constexpr uint32_t kShotRise = uint32_t(-1984);
constexpr int32_t kGlowTurn = 64;
constexpr uint32_t kFireMask = 0x3FF;
constexpr int32_t kHoldFrames = 14;
constexpr uint32_t kReverse = 0x800;

void clear8(module_instance* m, uint32_t at) { port::clear_bytes(m, at, 8); }

void stand_on_ground(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t g = func_80048E6C(m, work);
  w.set(kapu::kObjPosY, g);
  w.set(kapu::kObjPos16Y, g << 16);
}

// Moves the base `distance` along its facing turned by the glow angle and
// 2208 up, and puts the glow there; the base goes back where it was.
void place_glow(module_instance* m, const serpent_base_tables& c, uint32_t work, uint32_t glow,
                int32_t distance) {
  guest_rec w{m, work};
  const uint32_t facing = uint32_t(w.get(kapu::kObjHeading));
  copy8(m, work + kObjPos, c.scratch);
  copy8(m, work + kObjPos16, c.scratch + 8);
  copy8(m, work + kObjPos16 + kPosBytes, c.scratch + 16);
  w.set(kapu::kObjHeading, (facing + uint32_t(w.get(kBaseGlowAngle))) & port::kAngleMask);
  func_8002FEA4(m, work, uint32_t(distance), uint32_t(kOrbitHeight), 0);
  for (uint32_t i = 0; i < 3; ++i)
    port::store_u16(m, glow + kGlowPos16 + 2 * i, port::load_u16(m, work + kObjPos + 2 * i));
  copy8(m, c.scratch, work + kObjPos);
  copy8(m, c.scratch + 8, work + kObjPos16);
  copy8(m, c.scratch + 16, work + kObjPos16 + kPosBytes);
  w.set(kapu::kObjHeading, facing);
}

// A base that cannot be built whole goes, with what it took.
void give_up(module_instance* m, uint32_t work, const uint32_t* glows, uint32_t taken) {
  func_80031824(m, work);
  for (uint32_t i = 0; i < taken; ++i) func_80031988(m, glows[i]);
}

void fire_shot(module_instance* m, uint32_t work, uint32_t heading) {
  const uint32_t s = func_80031518(m);
  if (s == 0) return;
  guest_rec shot{m, s};
  shot.set(kapu::kObjFlags, 1);
  shot.set(kShotClassWord, kShotClass);
  copy8(m, work + kObjPos, s + kObjPos);
  copy8(m, work + kObjPos16, s + kObjPos16);
  copy8(m, work + kObjPos16 + kPosBytes, s + kObjPos16 + kPosBytes);
  shot.set(kShotHeading, heading);
  func_8002FFC4(m, s + kObjPos, s + kObjPos16, heading, kShotAhead, kShotRise, 0);
}

}  // namespace

// Once a frame: the frame start, the mode routine, the part matrices, the
// shadow, the attack volume; unless the base has none or it is gone, the
// serpent's frame routine; the glows reset on the serpent's request (not
// once broken) and the two orbiting glows placed; the hit word cleared.
uint32_t Serpent_base_main(module_instance* m, const serpent_base_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAnimPrev, w.get(kapu::kObjAnimNumber));
  save_frame_start(m, work, {.anim = false});
  w.set(kWorkColour, kColourNormal);
  w.set(kSerpentRandom, rand(m));
  run_state(m, c.modes, work, kObjState.offset);
  func_80017684(m, work + kBaseBlock, kScratchpadBlock, kBlockWords);
  func_8003346C(m, work);
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn) func_8002C8CC(m, work, kShadowSize, kShadowB, 0);
  if (w.get(kapu::kObjFlags) & kBaseAliveBit) {
    bool alive = true;
    if (w.get(kBaseFlags) & kBaseVolumeArmed) {
      copy8(m, work + kBaseVolumePoint, work + kBaseVolume);
      func_800341BC(m, work + kBaseVolume, kVolumeSize, 0, kVolumeSide, w.get(kapu::kObjSlotId),
                    work + kBaseHitWord.offset, w.get(kBasePower) + kVolumeAttack, kVolumeSource,
                    0);
      alive = (w.get(kapu::kObjFlags) & kBaseAliveBit) != 0;
    }
    if (alive && (w.get(kBaseLink) & kBaseAlone) == 0) {
      if ((w.get(kBaseLink) & kBaseSerpentGone) == 0) call_address(m, c.serpent_main, w.get(kBaseSerpent));
      const uint32_t link = w.get(kBaseLink);
      if (link & kBaseGlowReset) {
        if ((link & kBaseBroken) == 0) {
          store_u8(m, w.get(kBaseOrbitA) + kGlowBehaviour.offset, 0);
          store_u8(m, w.get(kBaseOrbitB) + kGlowBehaviour.offset, 0);
        }
        w.set(kBaseLink, w.get(kBaseLink) & ~kBaseGlowReset);
      }
      place_glow(m, c, work, w.get(kBaseOrbitA), port::load_s16(m, c.orbits));
      place_glow(m, c, work, w.get(kBaseOrbitB), port::load_s16(m, c.orbits + 2));
    }
  }
  w.set(kBaseHitWord, 0);
  return 0;
}

// Mode 0: four glow works and the serpent from its placement record
// (unless the base is placed alone), then the base itself: drawn, hit
// points from the class, on the ground, mode 1. A full pool releases the
// base and whatever it took.
uint32_t Serpent_base_init(module_instance* m, const serpent_base_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if ((w.get(kBaseLink) & kBaseAlone) == 0) {
    const field<uint32_t> slots[kBaseGlowWorks] = {kBaseOrbitA, kBaseOrbitB, kBaseEyeA, kBaseEyeB};
    uint32_t glows[kBaseGlowWorks] = {};
    for (uint32_t i = 0; i < kBaseGlowWorks; ++i) {
      glows[i] = func_80031618(m);
      w.set(slots[i], glows[i]);
      if (glows[i] == 0) {
        give_up(m, work, glows, i);
        return 0;
      }
      guest_rec g{m, glows[i]};
      g.set(kapu::kObjFlags, kGlowFlags);
      g.set(kapu::kObjClass, kGlowClass);
      g.set(kapu::kObjSubtype, kGlowSubtype);
      g.set(kapu::kObjParamByte0, w.get(kapu::kObjSubtype) >> 4);
    }
    w.set(kBaseEyeSlotA, port::load_u8(m, glows[2] + kapu::kObjSlotId.offset));
    w.set(kBaseEyeSlotB, port::load_u8(m, glows[3] + kapu::kObjSlotId.offset));
    const uint32_t s = func_80031418(m);
    w.set(kBaseSerpent, s);
    if (s == 0) {
      give_up(m, work, glows, kBaseGlowWorks);
      return 0;
    }
    // QUIRK: the placement index is a signed byte, not checked.
    const uint32_t r = c.places + kPlaceBytes * uint32_t(int32_t(w.get(kBasePlace)));
    guest_rec sw{m, s}, place{m, r};
    for (uint32_t b : {0u, 2u, 3u, 4u, 5u}) store_u8(m, s + b, port::load_u8(m, r + b));
    sw.set(kapu::kObjParam, place.get(kPlaceParams));
    copy8(m, r + kPlacePos, s + kObjPos);
    copy8(m, r + kPlacePos, s + kapu::kObjPrevPos);
    const uint32_t xyz[3] = {uint32_t(sw.get(kapu::kObjPosX)), uint32_t(sw.get(kapu::kObjPosY)),
                             uint32_t(sw.get(kapu::kObjPosZ))};
    for (uint32_t i = 0; i < 3; ++i) {
      store_u32(m, s + kObjPos16 + 4 * i, xyz[i] << 16);
      store_u32(m, s + kapu::kObjPrevPos16 + 4 * i, xyz[i] << 16);
    }
    const uint32_t heading = place.get(kPlaceHeading) * kHeadingUnit;
    sw.set(kapu::kObjAngleX, 0);
    sw.set(kapu::kObjPrevAngleX, 0);
    sw.set(kapu::kObjHeading, heading);
    sw.set(kapu::kObjPrevHeading, heading);
    sw.set(kapu::kObjAngleZ, 0);
    sw.set(kapu::kObjPrevAngleZ, 0);
    sw.set(kSerpentBaseSlot, w.get(kapu::kObjSlotId));
  }
  w.set(kapu::kObjAngleX, 0);
  w.set(stage_common::kWorkFamilyWord, 0);
  clear8(m, work + kapu::kObjVel);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  // The block, in three 8-byte clears from its end.
  clear8(m, work + kBaseBlock + 16);
  clear8(m, work + kBaseBlock + 8);
  clear8(m, work + kBaseBlock);
  store_u32(m, work + kapu::kObjScale, kScaleBlock);
  store_u32(m, work + kapu::kObjScale + 4, kScaleZ);
  w.set(kBaseSetupCleared, 0);
  clear8(m, work + kBaseHitWord.offset);
  clear8(m, work + kBaseTimer.offset);
  w.set(kBaseFlags, kBaseStartFlags);
  w.set(kWorkCollRecord, c.collision);
  const uint32_t hp = guest_rec{m, ruin_class_row(m, work, 0)}.get(kRowHitPoints) * kHitPointUnit;
  w.set(kWorkHitPoints, hp);
  w.set(kWorkStartHitPoints, hp);
  w.set(kRuinPrevHitPoints, hp);
  stand_on_ground(m, work);
  w.set(kObjState, 1);
  w.set(kWorkColour, kColourNormal);
  w.set(kObjSubStateStep, 0);
  w.set(kObjBehaviour, (w.get(kBaseLink) & kBaseAlone) ? kBaseLeftAlone : 0);
  return 0;
}

// Mode 1: a pending hit, the behaviour, the flash timer, the draw entry.
uint32_t Serpent_base_sub_main(module_instance* m, const serpent_base_tables& c,
                                    uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kBaseFlags) & kBaseHitPending) Serpent_base_sub_damage(m, work);
  run_state(m, c.behaviours, work, kObjBehaviour.offset);
  if (w.get(kBaseFlash) != 0) w.set(kBaseFlash, uint32_t(w.get(kBaseFlash) - 1));
  if ((w.get(kBaseFlags) & kBaseNoDraw) == 0) func_80051B68(m, work, kDrawKind, kDrawNoKey, 0);
  return 0;
}

// A blow of a weapon kind costs hit points; at none left the base breaks
// (behaviour 1). No knock-back.
uint32_t Serpent_base_sub_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t d = w.get(kBaseHitWord);
  if ((d & kHitDamageBits) == 0) return 0;
  if ((d & kAttackWeaponKinds) == 0) {
    Sound_call2(m, kSoundBlowIgnored, work + kObjPos);
    return 0;
  }
  const int32_t hp = w.get(kWorkHitPoints);
  w.set(kRuinPrevHitPoints, uint32_t(hp));
  const int16_t left = int16_t(hp - int32_t(d));
  w.set(kWorkHitPoints, uint32_t(left));
  if (left <= 0) {
    w.set(kObjSubStateStep, 0);
    w.set(kObjBehaviour, kBaseBreaking);
    w.set(kBaseFlags, w.get(kBaseFlags) & ~kBaseHitPending);
    Sound_call2(m, kSoundKnockBack, work + kObjPos);
  } else {
    Sound_call2(m, kSoundBlowCounts, work + kObjPos);
  }
  w.set(kWorkColour, kColourHitFlash);
  return 0;
}

// The glows turn by 64 a frame; the base keeps to the ground.
uint32_t Serpent_base_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kBasePower, 0);
  w.set(kBaseGlowAngle, uint32_t(w.get(kBaseGlowAngle) + kGlowTurn) & port::kAngleMask);
  stand_on_ground(m, work);
  return 0;
}

// The glows turn until they line up with a quarter of the facing, hold for
// 15 frames, and a pair of shots leaves along their line.
uint32_t Serpent_base_fire(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kBasePower, 0);
  const uint32_t facing = uint32_t(w.get(kapu::kObjHeading));
  if (w.get(kObjSubState) == 0) {
    const uint32_t angle = uint32_t(w.get(kBaseGlowAngle) + kGlowTurn) & port::kAngleMask;
    w.set(kBaseGlowAngle, angle);
    // QUIRK: a facing that is no multiple of 64 never lines up: that base
    // never fires.
    if (((angle + facing) & kFireMask) == 0) {
      w.set(kObjSubState, 1);
      w.set(kBaseTimer, uint32_t(kHoldFrames));
    }
  } else {
    const int32_t t = w.get(kBaseTimer) - 1;
    w.set(kBaseTimer, uint32_t(t));
    if (int16_t(t) < 0) {
      const uint32_t angle = uint32_t(w.get(kBaseGlowAngle));
      fire_shot(m, work, (facing + angle) & port::kAngleMask);
      fire_shot(m, work, ((facing ^ kReverse) + angle) & port::kAngleMask);
      w.set(kObjSubState, 0);
    }
  }
  stand_on_ground(m, work);
  return 0;
}

}  // namespace stage_common
