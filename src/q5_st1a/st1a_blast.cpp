/*
 * Moves a blast through one of two lives chosen by its subtype. Subtypes 0 and 1 are set up with a
 * model, rise or drop in St1a_blast_move while they grow, spin and register a hit volume, then
 * shrink and darken in St1a_blast_fade. Higher subtypes go straight to St1a_blast_skim, which
 * travels at the velocity found in the work and spawns a cloud on each frame. Position is kept in
 * 16.16 form and copied to the integer position and a second copy at +172.
 */
#include "src/q5_st1a/prelude.h"
#include "src/q5_st1a/st1a_blast.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using kapu::kObjFlags;
using kapu::kObjState;
using kapu::kObjSubtype;

constexpr field<uint8_t> kSpinCount{9};
constexpr field<uint8_t> kFadeTimer{10};
constexpr field<int16_t> kAccel{78};
constexpr field<int16_t> kScale{110};
constexpr field<uint32_t> kCollision = kapu::kObjGroundRec;
constexpr uint32_t kMatrix = 140;
constexpr uint32_t kPosCopy = 172;
constexpr field<int16_t> kYCopy{174};
constexpr field<uint32_t> kColour{180};
constexpr uint32_t kGroup188 = 188, kHitRecord = 196;

constexpr uint32_t kClassBlast = 50, kClassModel = 48;
constexpr uint32_t kShowFlags = 0x06;
constexpr uint32_t kFullColour = 0x02808080, kColourCode = 0x02000000;
constexpr uint32_t kMove = 1, kSkim = 3;
constexpr uint32_t kSubtypeRise = 0, kSubtypeDrop = 1, kSubtypeQuietSkim = 2;

constexpr int32_t kDiagonal = 512;
constexpr uint32_t kSpinUnit = 256, kSpinMask = 15;
constexpr int32_t kFull = 4096, kGrow = 256, kShrink = 512;
constexpr int32_t kRiseTop = -2002;
constexpr uint32_t kFadeFrames = 8;
constexpr uint32_t kLandSound = 505;
constexpr int32_t kFollowUpTo = 2048, kFollowUpToStrong = 2304;
constexpr int32_t kFollowLift = 0x400000;
constexpr int32_t kStrongLevel = 2;
constexpr int32_t kRiseFadeLift = 128;
constexpr int32_t kSkimGround = -18;
constexpr uint32_t kAnyGround = 0xFFFF;

// Effects in 72-byte works.
constexpr uint32_t kShownModel = 5;
constexpr uint32_t kCloudClass = 29, kCloudSubtype = 2;
constexpr uint32_t kSparkClassSubtype = 0x0280;
constexpr field<uint8_t> kFxRow{13}, kFxDamageRow{14};
constexpr field<int16_t> kFxX{56}, kFxY{58}, kFxZ{60};

// The hit volume.
constexpr uint32_t kVolumeSize = 64, kHitKind = 0xA000, kBlastAttack = 0x04000040,
                   kRecordFlags = 128;

// Must run before the position changes, or the previous position would be the new one; during
// set-up it follows place16, so that both start equal.
void save_previous(module_instance* m, uint32_t work) {
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
}

void spin_matrix(module_instance* m, uint32_t work, uint32_t angle, int32_t sx, int32_t sy, int32_t sz) {
  fn_frame f(m, 16);
  const uint32_t mat = work + kMatrix;
  // The matrix is rebuilt from zero on each call, so scale and rotation do not pile up from frame
  // to frame.
  for (uint32_t k = 0; k < 18; k += 2) port::store_u16(m, mat + k, 0);
  // The diagonal of 512 is an eighth of 4096, so even the full scale of 4096 shows the model at
  // 1/8 size, and a scale of 2048 gives 256.
  port::store_u16(m, mat + 0, kDiagonal);
  port::store_u16(m, mat + 8, kDiagonal);
  port::store_u16(m, mat + 16, kDiagonal);
  RotMatrixY(m, angle, mat);
  guest_rec s{m, f.local(0)};
  s.set(kapu::kVecX, uint32_t(sx));
  s.set(kapu::kVecY, uint32_t(sy));
  s.set(kapu::kVecZ, uint32_t(sz));
  ScaleMatrix(m, mat, s.addr);
}

// A 72-byte effect at the point, or 0.
uint32_t cloud_at(module_instance* m, guest_rec& w) {
  // The two row bytes are left for the caller to fill in, after checking for the 0 that means no
  // work was free.
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  guest_rec e{m, fx};
  e.set(kObjFlags, kShownModel);
  e.set(kapu::kObjClass, kCloudClass);
  e.set(kObjSubtype, kCloudSubtype);
  e.set(kFxX, uint32_t(w.get(kapu::kObjPosX)));
  e.set(kFxY, uint32_t(w.get(kapu::kObjPosY)));
  e.set(kFxZ, uint32_t(w.get(kapu::kObjPosZ)));
  return fx;
}

void clear8(module_instance* m, uint32_t a) {
  store_u32(m, a, 0);
  store_u32(m, a + 4, 0);
}

void place16(module_instance* m, guest_rec& w) {
  // The integer position is the source here, so the fraction starts at zero; later moves go the
  // other way, from 16.16 to integer.
  w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPosX)) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPosZ)) << 16);
  for (uint32_t k = 0; k < 6; k += 2) port::store_u16(m, w.addr + kPosCopy + k, port::load_u16(m, w.addr + 20 + k));
}

int32_t level(module_instance* m) { return int8_t(guest_rec{m, kapu::kGameStatus}.get(kapu::kStatusDifficulty)); }

}  // namespace

// The blast's set-up (state 0).
uint32_t St1a_blast_init(module_instance* m, const st1a_blast_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub = w.get(kObjSubtype);
  // Skimming blasts get no model, colour or matrix from this branch, and St1a_blast_skim registers
  // no hit volume: their clouds are all they put out.
  if (sub > kSubtypeDrop) {
    const int32_t factor = port::load_s16(m, c.skim_factor);
    w.set(kapu::kObjVelY, 0);
    // The spawner must have set the X and Z velocity already, as they are only multiplied here.
    // The factor counts 1/256: 256 keeps the speed and 384 makes it one and a half times as fast.
    w.set(kapu::kObjVelX, uint32_t((w.get(kapu::kObjVelX) * factor) >> 8));
    w.set(kapu::kObjVelZ, uint32_t((w.get(kapu::kObjVelZ) * factor) >> 8));
    w.set(kCollision, c.collision);
    clear8(m, work + kHitRecord);
    clear8(m, work + kGroup188);
    w.set(kapu::kObjAccelZ, 0);
    w.set(kWorkAccelXY, 0);
    place16(m, w);
    save_previous(m, work);
    w.set(kObjState, kSkim);
    return 0;
  }
  clear8(m, work + kHitRecord);
  clear8(m, work + kGroup188);
  w.set(kCollision, c.collision);
  // The work takes the other class just for the model binding, which goes by class, and must have
  // its own back before this routine returns.
  w.set(kapu::kObjClass, kClassModel);
  w.set(kObjFlags, w.get(kObjFlags) | kShowFlags);
  func_8002F9C4(m, work, c.model_key);
  w.set(kapu::kObjVelX, 0);
  w.set(kapu::kObjClass, kClassBlast);
  w.set(kScale, 0);
  w.set(kWorkAccelXY, 0);
  w.set(kapu::kObjVelZ, 0);
  // Start speed and acceleration come from tables of halfwords, entry 0 for the rise and entry 1
  // for the drop; St1a_blast_move reads its limits the same way.
  w.set(kapu::kObjVelY, uint32_t(port::load_s16(m, c.speeds + 2 * sub)));
  w.set(kAccel, uint32_t(port::load_s16(m, c.accels + 2 * sub)));
  place16(m, w);
  w.set(kapu::kObjAccelZ, 0);
  save_previous(m, work);
  w.set(kColour, kFullColour);
  w.set(kObjState, w.get(kObjState) + 1);
  const uint32_t spin = rand(m) & kSpinMask;
  w.set(kSpinCount, spin);
  // The scale is still 0, so the first matrix is all zero and the blast shows no size until
  // St1a_blast_move grows it.
  const int32_t s = w.get(kScale);
  spin_matrix(m, work, spin * kSpinUnit, s, s, s);
  St1a_blast_hit_volume(m, work);
  return 0;
}

// The blast rises or drops (state 1).
uint32_t St1a_blast_move(module_instance* m, const st1a_blast_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub = w.get(kObjSubtype);
  // Y grows downwards here: a drop ends once it reaches 0 and a rise once it is at -2002 or above.
  // The state change counts from the next frame, so the rest of this routine still moves and grows
  // the blast and registers its volume once more.
  if (sub != kSubtypeRise && w.get(kapu::kObjPosY) >= 0) {
    Sound_call2(m, kLandSound, work + kapu::kObjPos);
    w.set(kFadeTimer, kFadeFrames);
    w.set(kObjState, w.get(kObjState) + 1);
    if (const uint32_t fx = cloud_at(m, w)) {
      guest_rec e{m, fx};
      e.set(kFxRow, 1);
      e.set(kFxDamageRow, 1);
    }
  } else if (sub == kSubtypeRise && w.get(kapu::kObjPosY) <= kRiseTop) {
    w.set(kFadeTimer, kFadeFrames);
    w.set(kObjState, w.get(kObjState) + 1);
  }
  save_previous(m, work);
  // The sum is cut to 16 bits before the limit is applied. A rise speeds up towards a lower bound
  // and a drop towards an upper one, hence the opposite comparisons.
  int32_t v = int16_t(w.get(kapu::kObjVelY) + w.get(kAccel));
  if (sub == kSubtypeRise) {
    const int32_t limit = port::load_s16(m, c.limits);
    if (v < limit) v = limit;
  } else {
    const int32_t limit = port::load_s16(m, c.limits + 2 * sub);
    if (v > limit) v = limit;
  }
  w.set(kapu::kObjVelY, uint32_t(v));
  // X and Z are taken before the follow code below changes their 16.16 values, so a new target
  // position shows one frame later.
  const int32_t x = w.get(kapu::kObjPos16X) >> 16, z = w.get(kapu::kObjPos16Z) >> 16;
  w.set(kapu::kObjPosX, uint32_t(x));
  port::store_u16(m, work + kPosCopy, uint32_t(x));
  w.set(kapu::kObjPosZ, uint32_t(z));
  port::store_u16(m, work + kPosCopy + 4, uint32_t(z));
  // Velocity counts 1/64 units per frame here: 640 moves the blast 10 units. St1a_blast_skim reads
  // the same field in 1/16 units.
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPos16Y)) + uint32_t(v) * 1024u);
  w.set(kapu::kObjPosY, uint32_t(w.get(kapu::kObjPos16Y) >> 16));
  w.set(kYCopy, uint32_t(w.get(kapu::kObjPos16Y) >> 16));
  const int32_t g = int16_t(w.get(kScale) + kGrow);
  w.set(kScale, uint32_t(g > 0 ? g : 0));
  // The scale doubles as a clock. It gains 256 a frame, so a drop follows the player's X and Z for
  // eight frames, up to 2048, or for nine, up to 2304, from level 2 on. In that time Y also gains
  // 64 units a frame in the falling direction, on top of the velocity.
  if (sub != kSubtypeRise && g <= (level(m) >= kStrongLevel ? kFollowUpToStrong : kFollowUpTo)) {
    w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPos16Y)) + uint32_t(kFollowLift));
    w.set(kapu::kObjPos16X, port::load_u16(m, kapu::kPl0Pos) << 16);
    w.set(kapu::kObjPos16Z, port::load_u16(m, kapu::kPl0Pos + 4) << 16);
  }
  const uint32_t spin = w.get(kSpinCount);
  w.set(kSpinCount, spin + 1);
  // Full size is reached on the 16th frame, and the next sum of 4352 is cut back to 4096.
  if (g > kFull) w.set(kScale, uint32_t(kFull));
  const int32_t s = w.get(kScale);
  // Sixteen counts make one turn of 4096. At count 255 the masked angle is 0, which agrees with
  // the byte counter wrapping to 0.
  spin_matrix(m, work, (spin * kSpinUnit + kSpinUnit) & 0xFFFF, s, s, s);
  St1a_blast_hit_volume(m, work);
  return 0;
}

// The blast fades (state 2).
uint32_t St1a_blast_fade(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t t = w.get(kFadeTimer);
  w.set(kFadeTimer, t - 1);
  // With the timer set to 8 this happens on the eighth call, the same one on which a scale of
  // 4096, losing 512 a call, reaches 0.
  if (t == 1) func_800318D8(m, work);
  int32_t s = w.get(kScale) - kShrink;
  const uint32_t spin = w.get(kSpinCount);
  w.set(kSpinCount, spin + 1);
  s = s < 0 ? 0 : s > kFull ? kFull : s;
  w.set(kScale, uint32_t(s));
  // Only the height shrinks; the width stays at full size, whatever scale the blast had when the
  // fade began. No hit volume is registered any more.
  spin_matrix(m, work, (spin * kSpinUnit + kSpinUnit) & 0xFFFF, kFull, s, kFull);
  // Only the copy at +172 is raised, by 128 units a call, while the position itself stays where
  // the rise ended.
  if (w.get(kObjSubtype) == kSubtypeRise) w.set(kYCopy, uint32_t(w.get(kYCopy) - kRiseFadeLift));
  // A scale of 4096 gives 128, the 0x80 of the full colour, so the darkening follows the height:
  // the first call from full size gives 3584 / 32 = 112 for each of the three channels.
  const uint32_t level_w = uint32_t(s) >> 5;
  w.set(kColour, kColourCode | level_w << 16 | level_w << 8 | level_w);
  return 0;
}

// The blast skims along (state 3).
uint32_t St1a_blast_skim(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The ground is tested at the present position before the move, so a blast that ends here
  // neither moves nor leaves another cloud.
  if (int32_t(func_80048EA4(m, work + kapu::kObjPos, 0, 0, kAnyGround)) <= kSkimGround) {
    func_800318D8(m, work);
    return 0;
  }
  save_previous(m, work);
  // Velocity counts 1/16 units per frame here, so 160 moves the blast 10 units.
  w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPos16X)) + (uint32_t(w.get(kapu::kObjVelX)) << 12));
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPos16Y)) + (uint32_t(w.get(kapu::kObjVelY)) << 12));
  w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPos16Z)) + (uint32_t(w.get(kapu::kObjVelZ)) << 12));
  const field<int32_t> p16[3] = {kapu::kObjPos16X, kapu::kObjPos16Y, kapu::kObjPos16Z};
  for (uint32_t a = 0; a < 3; ++a) {
    const uint32_t v = uint32_t(w.get(p16[a]) >> 16);
    port::store_u16(m, work + kapu::kObjPos + 2 * a, v);
    port::store_u16(m, work + kPosCopy + 2 * a, v);
  }
  // The cloud is spawned after the move and so stands at the new position. Subtype 2 gives it
  // damage row 0 and the other skimming subtypes give it row 1; with no free work the frame simply
  // has no cloud.
  if (const uint32_t fx = cloud_at(m, w)) {
    guest_rec e{m, fx};
    e.set(kFxRow, 0);
    e.set(kFxDamageRow, w.get(kObjSubtype) != kSubtypeQuietSkim);
  }
  return 0;
}

// Registers the blast's hit volume (radius 64) for one frame.
uint32_t St1a_blast_hit_volume(module_instance* m, uint32_t work) {
  fn_frame f(m);
  // The volume lasts one frame, so St1a_blast_move has to register it again on each call, once the
  // integer position is up to date.
  func_800341BC(m, work + kapu::kObjPos, kVolumeSize, 0, kHitKind, guest_rec{m, work}.get(kapu::kObjSlotId),
                work + kHitRecord, kBlastAttack, 0, kRecordFlags);
  store_u32(m, work + kHitRecord, 0);
  return 0;
}

// Spawns a spark.
uint32_t St1a_blast_spark_spawn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t fx = func_80031618(m);
  // With no free work the spark is dropped, and the caller gets 0 in both cases and cannot tell.
  if (fx == 0) return 0;
  guest_rec w{m, work}, e{m, fx};
  e.set(kapu::kObjClassSubtype, kSparkClassSubtype);
  e.set(kObjFlags, kShownModel);
  e.set(kFxX, uint32_t(w.get(kapu::kObjPosX)));
  e.set(kFxY, uint32_t(w.get(kapu::kObjPosY)));
  e.set(kFxZ, uint32_t(w.get(kapu::kObjPosZ)));
  return 0;
}

namespace {

constexpr st1a_blast_tables kBlast{0x801330E4, 0x801330F0, 0x801330F4,
                                   0x801330F8, 0x80133100, 0x80133108};

// A second name for the same routine, so that it can be registered at a second address below.
constexpr auto St1a_spark_spawn = St1a_blast_spark_spawn;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_blast,
    PORT_LIB_FN(0x80121968, St1a_blast_init, kBlast),
    PORT_LIB_FN(0x80121C14, St1a_blast_move, kBlast),
    PORT_FN(0x80121ED4, St1a_blast_fade),
    PORT_FN(0x80122000, St1a_blast_hit_volume),
    PORT_FN(0x80122064, St1a_blast_spark_spawn),
    PORT_FN(0x801220D0, St1a_blast_skim),
    PORT_FN(0x80122C5C, St1a_spark_spawn))
