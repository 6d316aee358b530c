// The square's homing projectile: launched along its matrix's forward
// axis, it turns toward its target a limited step a frame, speeds up to its
// kind's ceiling, leaves four glowing sprites behind and ends on the map,
// on a matching hit or when its lifetime runs out. Its kind record gives
// model, speeds, turn, hit volume, lifetime and three kind routines
// (launch, frame, end); the small kind routines and the end effect live
// here too.
#include <algorithm>
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/flyer_tint_vectors.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st06 {

uint32_t St06_projectile_hit_register(module_instance* m, uint32_t work);
uint32_t St06_projectile_glow_draw(module_instance* m, uint32_t work);
uint32_t St06_fx_spawn_80_42(module_instance* m, uint32_t work);

namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_s16;
using port::load_s32;
using port::load_u16;
using port::load_u32;
using port::load_u8;
using port::store_u16;
using port::store_u32;

// The kind records, 44 bytes by subtype (+3).
constexpr uint32_t kKinds = 0x8012B0D8;
constexpr uint32_t kKindBytes = 44;
constexpr field<uint8_t> kKindModelType{0};
constexpr uint32_t kKindModelSubtype = 1;
constexpr field<int16_t> kKindSpeed{2};
constexpr field<int16_t> kKindAccel{4};
constexpr field<uint16_t> kKindCeiling{6};
constexpr field<int32_t> kKindTurnStep{8};
constexpr field<int32_t> kKindTurnLimit{12};
constexpr uint32_t kKindTail = 16;
constexpr field<uint8_t> kKindRoutines{28};
constexpr field<uint8_t> kKindHitSize{31};
constexpr field<uint8_t> kKindLife{32};
constexpr field<uint8_t> kKindHitValue{33};
constexpr field<uint8_t> kKindCellDamage{34};
constexpr field<uint32_t> kKindEndMask{36};

// The kind routines by routine set.
constexpr uint32_t kLaunchRoutines = 0x8012B20C;
constexpr uint32_t kFrameRoutines = 0x8012B214;
constexpr uint32_t kEndRoutines = 0x8012B21C;
// The glow cells' top-left texels by trail slot.
constexpr uint32_t kGlowTexels = 0x8012B224;

// The work.
constexpr field<uint8_t> kLife = kapu::kObjSubStep;  // +11
constexpr field<uint8_t> kTimer{12};
constexpr field<int16_t> kSpeed{110};
constexpr field<uint32_t> kKindTailPtr{120};
constexpr uint32_t kMatrix = 140;
constexpr uint32_t kDrawPos = 172;
constexpr field<uint32_t> kColour{180};
constexpr field<uint32_t> kTarget{184};
constexpr field<uint32_t> kHitWord{196};
constexpr uint32_t kDirection = 204;  // SVECTOR
constexpr uint32_t kTrail = 212;      // four positions, newest first
constexpr uint32_t kTrailSlots = 4;

constexpr uint8_t kLaunchFlags = 6;
constexpr uint32_t kColourNormal = 0x00808080;
constexpr int32_t kForward = -4096;
constexpr int32_t kFarAxis = 26750;
constexpr uint32_t kStruckNothing = 0, kHitRecorded = 0x7FFF;
constexpr uint32_t kHitMask = 0x8000, kHitKindBase = 0x040A0000, kHitSource = 128;

// Glow sprites: semi-transparent textured, palette and page, 32 x 32 cells
// drawn at size 20.
constexpr uint32_t kGlowCode = 0x2E808080;
constexpr uint32_t kGlowPalette = 0x3D48, kGlowPage = 0x002E;
constexpr uint32_t kGlowCell = 31, kGlowSize = 20;

constexpr uint32_t kSoundLaunch = 321, kSoundTimer = 322, kSoundPlain = 324;
constexpr uint8_t kTimerFrames = 10;
constexpr uint16_t kFxClassType = 0x4280;
constexpr uint8_t kFxFlags = 5;

uint32_t kind_of(module_instance* m, uint32_t work) {
  return kKinds + kKindBytes * guest_rec{m, work}.get(kapu::kObjSubtype);
}

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

void run_kind_routine(module_instance* m, uint32_t table, uint32_t kind, uint32_t work) {
  const uint32_t i = guest_rec{m, kind}.get(kKindRoutines);
  port::call_address(m, load_u32(m, table + 4 * i), work);
}

// The end routine, then the work back to its pool.
void end(module_instance* m, uint32_t kind, uint32_t work) {
  run_kind_routine(m, kEndRoutines, kind, work);
  func_800318D8(m, work);
}

void set_velocity(module_instance* m, const guest_rec& w, int32_t speed) {
  for (uint32_t k = 0; k < 3; ++k)
    store_u16(m, w.addr + kapu::kObjVel + 2 * k,
              uint32_t((load_s16(m, w.addr + kDirection + 2 * k) * speed) >> 4));
}

}  // namespace

// State 0: direction from the matrix, speeds, model, position copies and
// the trail at the launch point; the hit volume and the launch routine.
uint32_t St06_projectile_launch(module_instance* m, uint32_t work) {
  fn_frame f(m, 24);
  guest_rec w{m, work};
  const uint32_t kind = kind_of(m, work);
  guest_rec k{m, kind};
  for (uint32_t off = 188; off <= 200; off += 4) store_u32(m, work + off, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kLaunchFlags);
  w.set(kKindTailPtr, kind + kKindTail);

  const uint32_t forward = f.local(0), applied = f.local(8);
  guest_rec fwd{m, forward};
  fwd.set(kapu::kSvX, 0);
  fwd.set(kapu::kSvY, 0);
  fwd.set(kapu::kSvZ, uint32_t(kForward));
  fwd.set(kapu::kSvPad, 0);
  ApplyMatrix(m, work + kMatrix, forward, applied);
  VectorNormal(m, applied, applied);
  for (uint32_t c = 0; c < 3; ++c)
    store_u16(m, work + kDirection + 2 * c, load_u32(m, applied + 4 * c));
  store_u16(m, work + kDirection + 6, 0);

  w.set(kSpeed, uint32_t(k.get(kKindSpeed)));
  set_velocity(m, w, w.get(kSpeed));
  for (uint32_t c = 0; c < 3; ++c)
    store_u16(m, work + kapu::kObjAccelX.offset + 2 * c,
              uint32_t((load_s16(m, work + kDirection + 2 * c) * k.get(kKindAccel)) >> 4));

  w.set(kapu::kObjClass, k.get(kKindModelType));
  func_8002F9C4(m, work, kind + kKindModelSubtype);
  w.set(kapu::kObjClass, 0);

  for (uint32_t c = 0; c < 3; ++c) {
    const uint32_t v = load_u16(m, work + kapu::kObjPos + 2 * c);
    store_u32(m, work + kapu::kObjPos16 + 4 * c, v << 16);
    store_u16(m, work + kDrawPos + 2 * c, v);
  }
  for (uint32_t s = 0; s < kTrailSlots; ++s) copy8(m, work + kapu::kObjPos, work + kTrail + 8 * s);
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);

  w.set(kColour, kColourNormal);
  w.set(kapu::kObjState, 1);
  w.set(kLife, k.get(kKindLife));
  St06_projectile_hit_register(m, work);
  run_kind_routine(m, kLaunchRoutines, kind, work);
  return 0;
}

// State 1: ends on the map, on a matching hit or at the end of its life;
// else keeps the trail, turns toward the target, speeds up, moves and
// draws.
uint32_t St06_projectile_fly(module_instance* m, uint32_t work) {
  fn_frame f(m, 24);
  guest_rec w{m, work};
  const uint32_t kind = kind_of(m, work);
  guest_rec k{m, kind};
  const uint32_t v = func_80037694(m, work, k.get(kKindCellDamage));
  if (v != kStruckNothing && v != kHitRecorded) {
    end(m, kind, work);
    return 0;
  }
  if (v == kHitRecorded && (w.get(kHitWord) & k.get(kKindEndMask)) != 0) {
    end(m, kind, work);
    return 0;
  }

  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  for (uint32_t s = kTrailSlots - 1; s > 0; --s)
    copy8(m, work + kTrail + 8 * (s - 1), work + kTrail + 8 * s);
  copy8(m, work + kapu::kObjPrevPos, work + kTrail);

  const uint32_t life = w.get(kLife);
  w.set(kLife, life - 1);
  if (life == 0) {
    end(m, kind, work);
    return 0;
  }

  const uint32_t target = w.get(kTarget);
  // MENDED: a projectile without a target aimed at the three halfwords at
  // address 0; it now keeps its direction
  // (St06ProjectileTest.WithoutATargetTheDirectionIsKept).
  if (target != 0) {
    const uint32_t d = f.local(0), unit = f.local(16);
    int32_t diff[3];
    bool far = false;
    for (uint32_t c = 0; c < 3; ++c) {
      diff[c] = load_s16(m, target + 2 * c) - load_s16(m, work + kapu::kObjPrevPos + 2 * c);
      far = far || diff[c] < -kFarAxis || diff[c] > kFarAxis;
    }
    for (uint32_t c = 0; c < 3; ++c) store_u32(m, d + 4 * c, uint32_t(far ? diff[c] >> 2 : diff[c]));
    VectorNormalS(m, d, unit);
    const uint32_t turned = f.local(8);
    func_80033F04(m, turned, unit, work + kDirection, uint32_t(k.get(kKindTurnStep)),
                  uint32_t(k.get(kKindTurnLimit)));
    copy8(m, turned, work + kDirection);
  }

  set_velocity(m, w, w.get(kSpeed));
  const int32_t faster = w.get(kSpeed) + k.get(kKindAccel);
  w.set(kSpeed, uint32_t(std::min<int32_t>(faster, int32_t(k.get(kKindCeiling)))));
  stage_common::Obj_face_velocity(m, work);

  for (uint32_t c = 0; c < 3; ++c) {
    const uint32_t p = work + kapu::kObjPos16 + 4 * c;
    store_u32(m, p, load_u32(m, p) + (uint32_t(load_s16(m, work + kapu::kObjVel + 2 * c)) << 8));
    const uint32_t whole = uint32_t(load_s32(m, p) >> 16);
    store_u16(m, work + kapu::kObjPos + 2 * c, whole);
    store_u16(m, work + kDrawPos + 2 * c, whole);
  }
  St06_projectile_hit_register(m, work);
  St06_projectile_glow_draw(m, work);
  run_kind_routine(m, kFrameRoutines, kind, work);
  return 0;
}

// The frame's hit volume at the position; the received-hit word is
// cleared after registering.
uint32_t St06_projectile_hit_register(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work}, k{m, kind_of(m, work)};
  func_800341BC(m, work + kapu::kObjPos, k.get(kKindHitSize), 0, kHitMask,
                w.get(kapu::kObjSlotId), work + kHitWord.offset,
                kHitKindBase + k.get(kKindHitValue), 0, kHitSource);
  w.set(kHitWord, 0);
  return 0;
}

// The four glow sprites on the trail positions.
uint32_t St06_projectile_glow_draw(module_instance* m, uint32_t work) {
  fn_frame f(m);
  for (uint32_t s = 0; s < kTrailSlots; ++s) {
    const uint32_t u = load_u8(m, kGlowTexels + 2 * s), v = load_u8(m, kGlowTexels + 2 * s + 1);
    const uint32_t prim = func_8002D464(m);
    // MENDED: a full primitive list gave 0 and the sprite was written at
    // low memory; the sprite is skipped
    // (St06ProjectileTest.GlowSpritesStandOnTheTrailAndSkipAFullList).
    if (prim == 0) continue;
    const uint32_t slot = work + kTrail + 8 * s;
    store_u32(m, prim + 4, kGlowCode);
    store_u32(m, prim + 8, load_u32(m, slot));
    store_u32(m, prim + 12, kGlowPalette << 16 | v << 8 | u);
    store_u32(m, prim + 16, load_u32(m, slot + 4));
    store_u32(m, prim + 20, kGlowPage << 16 | v << 8 | (u + kGlowCell));
    store_u32(m, prim + 24, kGlowSize);
    store_u32(m, prim + 28, (v + kGlowCell) << 8 | u);
    store_u32(m, prim + 36, (v + kGlowCell) << 8 | (u + kGlowCell));
  }
  return 0;
}

// The shot's flight sound (324) at its position.
uint32_t Projectile_sound_324(module_instance* m, uint32_t work) {
  fn_frame f(m);
  Sound_call2(m, kSoundPlain, work + kapu::kObjPos);
  return 0;
}

// Starts the ten-frame timer with the launch sound.
uint32_t St06_projectile_timer_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec{m, work}.set(kTimer, kTimerFrames);
  Sound_call2(m, kSoundLaunch, work + kapu::kObjPos);
  return 0;
}

// Counts the timer down; its last count plays the second sound.
uint32_t St06_projectile_timer_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t c = w.get(kTimer);
  if (c == 0) return 0;
  if (c == 1) {
    Sound_call2(m, kSoundTimer, work + kapu::kObjPos);
    w.set(kTimer, 0);
    return 0;
  }
  w.set(kTimer, c - 1);
  return 0;
}

// The shot's end: a burst effect where it stands.
uint32_t St06_projectile_end_fx(module_instance* m, uint32_t work) {
  fn_frame f(m);
  St06_fx_spawn_80_42(m, work);
  return 0;
}

// An effect work of class 0x80, type 0x42 at the work's position.
uint32_t St06_fx_spawn_80_42(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  guest_rec e{m, fx};
  e.set(kapu::kObjClassSubtype, kFxClassType);
  e.set(kapu::kObjFlags, kFxFlags);
  for (uint32_t c = 0; c < 3; ++c)
    store_u16(m, fx + kapu::kSmallPos2 + 2 * c, load_u16(m, work + kapu::kObjPos + 2 * c));
  return 0;
}

namespace {

using namespace stage_common;

// The projectile's states (launch, flight) and the run's last state table.
constexpr state_table kProjectileStates{0x8012B22C};
constexpr state_table kLastStates{0x8012B674};

constexpr auto St06_projectile_end_fx2 = St06_projectile_end_fx;

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_projectile,
    PORT_LIB_FN(0x8011B5B4, Obj_state_dispatch2, kProjectileStates),
    PORT_FN(0x8011B5F0, St06_projectile_launch),
    PORT_FN(0x8011B998, St06_projectile_fly),
    PORT_FN(0x8011BE10, Obj_nop),
    PORT_FN(0x8011BE18, Projectile_sound_324),
    PORT_FN(0x8011BE3C, St06_projectile_timer_start),
    PORT_FN(0x8011BE6C, Obj_nop),
    PORT_FN(0x8011BE74, St06_projectile_timer_step),
    PORT_FN(0x8011BEC8, St06_projectile_end_fx),
    PORT_FN(0x8011BEE8, St06_projectile_end_fx2),
    PORT_FN(0x8011BF08, St06_projectile_hit_register),
    PORT_FN(0x8011C060, St06_fx_spawn_80_42),
    PORT_FN(0x8011C0CC, St06_projectile_glow_draw),
    PORT_LIB_FN(0x8011C1AC, Obj_state_dispatch2, kLastStates))
