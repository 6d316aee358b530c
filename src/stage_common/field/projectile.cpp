#include "src/stage_common/field/projectile.h"

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/flyer_tint_vectors.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/weapon_shot.h"

namespace stage_common {
namespace {

using kapu::kObjPos;
using kapu::kObjPos16;

constexpr field<uint8_t> kKind = kapu::kObjSubtype;
constexpr field<uint8_t> kLife{11};
constexpr field<uint8_t> kCountdown{12};
constexpr uint32_t kAccel = 76;  // direction x acceleration >> 4
constexpr field<int16_t> kSpeed{110};
constexpr field<uint32_t> kMapRecord = kapu::kObjGroundRec;
constexpr uint32_t kMatrix = 140;
constexpr uint32_t kMirror = 172;
constexpr field<uint32_t> kColour{180};
constexpr field<uint32_t> kTargetPoint{184};
constexpr uint32_t kCleared = 188;  // +188..+203: the spare words and the hit record
constexpr uint32_t kClearedBytes = 16;
constexpr uint32_t kHitResult = 196;
constexpr field<uint32_t> kHit{kHitResult};
constexpr uint32_t kDirection = 204;  // unit x, y, z and a spare halfword
constexpr uint32_t kTrail = 212;      // four points of 8 bytes, newest first
constexpr uint32_t kTrailPoints = 4;
constexpr uint32_t kPointBytes = 8;

// The kind record.
constexpr field<uint8_t> kRecModelClass{0};
constexpr uint32_t kRecModelSubtype = 1;
constexpr field<int16_t> kRecSpeed{2};
constexpr field<int16_t> kRecAccel{4};
constexpr field<int16_t> kRecTopSpeed{6};
constexpr field<uint32_t> kRecTurn{8};
constexpr field<uint32_t> kRecThreshold{12};
constexpr uint32_t kRecMapRecord = 16;
constexpr field<uint8_t> kRecRoutine{28};
constexpr field<uint8_t> kRecRadius{31};
constexpr field<uint8_t> kRecLife{32};
constexpr field<uint8_t> kRecHitKind{33};
constexpr field<uint8_t> kRecMapDamage{34};
constexpr field<uint32_t> kRecEndingHits{36};
constexpr uint32_t kRecBytes = 44;

constexpr uint8_t kProjectileFlags = 6;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kFlying = 1;
constexpr uint32_t kStruck = 0x7FFF;  // the hit test: the work was hit
constexpr int32_t kFarLimit = 26750;
constexpr uint32_t kFarShift = 2;
constexpr uint32_t kTargetBase = 0x040A0000;
constexpr uint32_t kTargetFlags = 0x8000;
constexpr uint32_t kTargetMark = 128;
constexpr uint32_t kLaunchCount = 10;
constexpr uint32_t kSoundLaunch = 321;
constexpr uint32_t kSoundCountdown = 322;

// The glow sprite (40 bytes of the frame's sprite list).
constexpr field<uint32_t> kSprCode{4};
constexpr field<uint32_t> kSprXY{8};
constexpr field<uint32_t> kSprUV0{12};
constexpr field<uint32_t> kSprZ{16};
constexpr field<uint32_t> kSprUV1{20};
constexpr field<uint32_t> kSprSize{24};
constexpr field<uint32_t> kSprUV2{28};
constexpr field<uint32_t> kSprUV3{36};
constexpr uint32_t kGlowCode = 0x2E808080;
constexpr uint32_t kGlowClut = 0x3D480000;
constexpr uint32_t kGlowPage = 0x002E0000;
constexpr uint32_t kGlowSize = 20;
constexpr uint32_t kCellEdge = 31;

// The blast effect.
constexpr uint32_t kBlastClassSubtype = 0x4280;
constexpr uint32_t kBlastFlags = 5;

// Frame locals.
constexpr uint32_t kForward = 0;   // SVECTOR (0, 0, -4096)
constexpr uint32_t kRaw = 8;       // VECTOR
constexpr uint32_t kUnit = 24;     // VECTOR, then SVECTOR
constexpr uint32_t kTurned = 40;   // SVECTOR
constexpr uint32_t kFrameBytes = 48;

const field<int16_t> kSv[3] = {kapu::kSvX, kapu::kSvY, kapu::kSvZ};
const field<int32_t> kVec[3] = {kapu::kVecX, kapu::kVecY, kapu::kVecZ};
const field<int16_t> kVel[3] = {kapu::kObjVelX, kapu::kObjVelY, kapu::kObjVelZ};

uint32_t record_of(module_instance* m, const projectile_tables& c, uint32_t work) {
  return c.kinds + kRecBytes * guest_rec{m, work}.get(kKind);
}

// Runs the kind's routine from one of the three tables.
void run_kind(module_instance* m, uint32_t table, uint32_t rec, uint32_t work) {
  call_address(m, load_u32(m, table + 4 * guest_rec{m, rec}.get(kRecRoutine)), work);
}

void end(module_instance* m, const projectile_tables& c, uint32_t rec, uint32_t work) {
  run_kind(m, c.ends, rec, work);
  func_800318D8(m, work);
}

// Velocity = speed x direction >> 4.
void set_velocity(module_instance* m, uint32_t work) {
  guest_rec w{m, work}, d{m, work + kDirection};
  const int32_t speed = w.get(kSpeed);
  for (int i = 0; i < 3; ++i) w.set(kVel[i], uint32_t((speed * d.get(kSv[i])) >> 4));
}

}  // namespace

// State 0: the direction from the launcher's matrix, the speeds, the model,
// the trail at the start point, the lifetime, the first target point and
// the kind's start routine.
uint32_t Projectile_init(module_instance* m, const projectile_tables& c, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  const uint32_t rec = record_of(m, c, work);
  guest_rec w{m, work}, r{m, rec};
  for (uint32_t i = 0; i < kClearedBytes; ++i) store_u8(m, work + kCleared + i, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kProjectileFlags);
  w.set(kMapRecord, rec + kRecMapRecord);
  guest_rec fwd{m, f.local(kForward)};
  fwd.set(kapu::kSvX, 0);
  fwd.set(kapu::kSvY, 0);
  fwd.set(kapu::kSvZ, uint32_t(-kapu::kFixedOne));
  ApplyMatrix(m, work + kMatrix, f.local(kForward), f.local(kRaw));
  VectorNormal(m, f.local(kRaw), f.local(kUnit));
  guest_rec unit{m, f.local(kUnit)}, d{m, work + kDirection};
  for (int i = 0; i < 3; ++i) d.set(kSv[i], uint32_t(unit.get(kVec[i])));
  d.set(kapu::kSvPad, 0);
  w.set(kSpeed, uint32_t(r.get(kRecSpeed)));
  set_velocity(m, work);
  const int32_t accel = r.get(kRecAccel);
  for (int i = 0; i < 3; ++i)
    store_u16(m, work + kAccel + 2 * i, uint32_t((d.get(kSv[i]) * accel) >> 4));
  w.set(kapu::kObjClass, r.get(kRecModelClass));
  func_8002F9C4(m, work, rec + kRecModelSubtype);
  w.set(kapu::kObjClass, 0);
  w.set(kapu::kObjPos16X, w.get(kapu::kObjPosX) << 16);
  w.set(kapu::kObjPos16Y, w.get(kapu::kObjPosY) << 16);
  w.set(kapu::kObjPos16Z, w.get(kapu::kObjPosZ) << 16);
  copy_xyz(m, work + kObjPos, work + kMirror);
  for (uint32_t i = 0; i < kTrailPoints; ++i) copy8(m, work + kObjPos, work + kTrail + kPointBytes * i);
  shot_keep_previous(m, work);
  w.set(kColour, kGrey);
  w.set(kapu::kObjState, kFlying);
  w.set(kLife, r.get(kRecLife));
  Projectile_target_register(m, c, work);
  run_kind(m, c.starts, rec, work);
  return 0;
}

// State 1: the end tests (a listed hit ends the projectile after this
// frame's flight; the map or the end of its lifetime ends it at once), the
// trail, the homing turn, the velocity at the speed before this frame's
// acceleration, the move, the target point, the glow and the kind's
// routine.
// QUIRK: when a listed hit and the last frame of the lifetime coincide the
// end routine runs twice, as the game's own does.
uint32_t Projectile_step(module_instance* m, const projectile_tables& c, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  guest_rec w{m, work};
  const uint32_t rec = record_of(m, c, work);
  guest_rec r{m, rec};
  const uint32_t touched = func_80037694(m, work, r.get(kRecMapDamage));
  if (touched == kStruck) {
    if ((r.get(kRecEndingHits) & w.get(kHit)) != 0) end(m, c, rec, work);
  } else if (touched != 0) {
    end(m, c, rec, work);
    return 0;
  }
  shot_keep_previous(m, work);
  for (uint32_t i = kTrailPoints - 1; i > 0; --i)
    copy8(m, work + kTrail + kPointBytes * (i - 1), work + kTrail + kPointBytes * i);
  copy8(m, work + kObjPos, work + kTrail);
  const uint32_t life = w.get(kLife);
  w.set(kLife, life - 1);
  if (life == 0) {
    end(m, c, rec, work);
    return 0;
  }
  // The turn toward the target point, differences scaled down to keep the
  // squares in range.
  guest_rec v{m, f.local(kRaw)}, target{m, w.get(kTargetPoint)};
  bool far = false;
  int32_t diff[3];
  for (int i = 0; i < 3; ++i) {
    diff[i] = target.get(kSv[i]) - w.get(kSv[i].within(kObjPos));
    far = far || diff[i] < -kFarLimit || diff[i] > kFarLimit;
  }
  for (int i = 0; i < 3; ++i) v.set(kVec[i], far ? diff[i] >> kFarShift : diff[i]);
  VectorNormalS(m, f.local(kRaw), f.local(kUnit));
  func_80033F04(m, f.local(kTurned), f.local(kUnit), work + kDirection, r.get(kRecTurn),
                r.get(kRecThreshold));
  copy_xyz(m, f.local(kTurned), work + kDirection);
  set_velocity(m, work);
  const int32_t faster = w.get(kSpeed) + r.get(kRecAccel), top = r.get(kRecTopSpeed);
  w.set(kSpeed, uint32_t(faster < top ? faster : top));
  Obj_face_velocity(m, work);
  shot_move(m, work);
  shot_place(m, work, kMirror);
  Projectile_target_register(m, c, work);
  Projectile_glow_draw(m, c, work);
  run_kind(m, c.frames, rec, work);
  return 0;
}

// Offers the projectile's point as a target of the record's radius and
// strength for this frame, its hit result cleared for the frame's hits.
uint32_t Projectile_target_register(module_instance* m, const projectile_tables& c,
                                    uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work}, r{m, record_of(m, c, work)};
  func_800341BC(m, work + kObjPos, r.get(kRecRadius), 0, kTargetFlags, w.get(kapu::kObjSlotId),
                work + kHitResult, kTargetBase + r.get(kRecHitKind), 0, kTargetMark);
  w.set(kHit, 0);
  return 0;
}

// Four glowing 32 x 32 cells along the trail, newest first; a full sprite
// list leaves that one out.
uint32_t Projectile_glow_draw(module_instance* m, const projectile_tables& c, uint32_t work) {
  fn_frame f(m);
  for (uint32_t i = 0; i < kTrailPoints; ++i) {
    const uint32_t point = work + kTrail + kPointBytes * i;
    const uint32_t u = port::load_u8(m, c.glow_cells + 2 * i);
    const uint32_t v = port::load_u8(m, c.glow_cells + 2 * i + 1);
    const uint32_t s = func_8002D464(m);
    if (s == 0) continue;
    guest_rec p{m, s};
    p.set(kSprCode, kGlowCode);
    p.set(kSprXY, load_u32(m, point));
    p.set(kSprUV0, (v << 8) + u + kGlowClut);
    p.set(kSprZ, load_u32(m, point + 4));
    p.set(kSprUV1, (v << 8) | (u + kCellEdge) | kGlowPage);
    p.set(kSprSize, kGlowSize);
    p.set(kSprUV2, ((v + kCellEdge) << 8) | u);
    p.set(kSprUV3, ((v + kCellEdge) << 8) | (u + kCellEdge));
  }
  return 0;
}

// A kind's start: the launch sound and a 10-frame countdown.
uint32_t Projectile_launch_sound(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec{m, work}.set(kCountdown, kLaunchCount);
  Sound_call2(m, kSoundLaunch, work + kObjPos);
  return 0;
}

// A kind's frame: counts the countdown down, with sound 322 on its last
// count.
uint32_t Projectile_sound_countdown(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t n = w.get(kCountdown);
  if (n == 0) return 0;
  if (n == 1) Sound_call2(m, kSoundCountdown, work + kObjPos);
  w.set(kCountdown, n - 1);
  return 0;
}

// Starts the common blast (class 0x80, subtype 0x42) at the work's
// position; nothing with the effect pool full.
uint32_t Fx_spawn_80_42(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t e = func_80031618(m);
  if (e == 0) return 0;
  guest_rec fx{m, e};
  fx.set(kapu::kObjClassSubtype, kBlastClassSubtype);
  fx.set(kapu::kObjFlags, kBlastFlags);
  copy_xyz(m, work + kObjPos, e + kapu::kFxModelPos);
  return 0;
}

}  // namespace stage_common
