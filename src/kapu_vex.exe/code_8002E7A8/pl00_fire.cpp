// Fire requests and shot start of the player's two fire slots, the four
// shot predicates the control routines ask, and the examine search for the
// nearest object in front of the player.
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"

#include "src/kapu_vex.exe/code_8002E7A8/vec_math.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_stats.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Weapon_info bytes.
constexpr port::field<uint8_t> kWiChainFrame{0};
constexpr port::field<uint8_t> kWiMayMove{4};
constexpr port::field<uint8_t> kWiFreeMoves{5};
constexpr port::field<uint8_t> kWiFreeTurn{6};

// Shot kinds: the base kinds of the four requests and the shot state byte
// each kind sets.
constexpr uint32_t kKindFollowUpB = 0;
constexpr uint32_t kKindFollowUpA = 2;
constexpr uint32_t kKindNewB = 4;
constexpr uint32_t kKindNewA = 6;
constexpr uint32_t kShotStates[8] = {134, 130, 69, 65, 134, 130, 69, 65};
constexpr uint32_t kLatchA = 1;
constexpr uint32_t kLatchB = 2;
constexpr uint32_t kFollowUpB = 1;
constexpr uint32_t kFollowUpA = 2;
constexpr uint32_t kFollowUpStarted = 0x00010000;  // +374..+377 = 0, 0, 1, 0

// Examine search.
constexpr uint32_t kExamineSin = 0x1F800100;  // scratchpad, reused by other phases
constexpr uint32_t kExamineCos = 0x1F800102;
constexpr int32_t kExamineNone = 0x7FFF;
constexpr int32_t kExamineReach = 208;
constexpr uint32_t kCommonClassFirst = 128;
constexpr uint32_t kWork1444s[4] = {0x800C3580, 0x800C3B24, 0x800C40C8, 0x800C466C};

// Examine box (i16): x bounds, z bounds, height difference bounds.
constexpr port::field<int16_t> kBoxF{0};
constexpr port::field<int16_t> kBoxG{2};
constexpr port::field<int16_t> kBoxP{4};
constexpr port::field<int16_t> kBoxQ{6};
constexpr port::field<int16_t> kBoxDyLow{8};
constexpr port::field<int16_t> kBoxDyHigh{10};

// The box test's frame: rotation matrix, pivot, rotated point, box centre.
constexpr uint32_t kBtMatrix = 0;
constexpr uint32_t kBtPivot = 32;
constexpr uint32_t kBtPoint = 44;
constexpr uint32_t kBtCentre = 56;
constexpr uint32_t kBtFrameBytes = 64;
constexpr int32_t kProbeDistance[3] = {80, 128, 176};
constexpr int32_t kProbeMargin[3] = {12, 24, 36};

// The search's frame: an 80-byte work's position vector and a zero rotation.
constexpr uint32_t kSeVector = 0;
constexpr uint32_t kSeZeroRot = 8;
constexpr uint32_t kSeFrameBytes = 16;

guest_rec weapon_info(module_instance* m, int32_t id) {
  return guest_rec{m, kWeaponInfo + kWeaponInfoBytes * uint32_t(id)};
}

int32_t energy(module_instance* m, uint32_t w, int32_t id) {
  return load_s16(m, w + kPl00WeaponRecs + kPl00WeaponRecBytes * uint32_t(id) + kPl00WeaponEnergy);
}

// The weapon of the running shot's slot, or -1 when no slot fires.
bool running_weapon(guest_rec pl, int32_t* id) {
  int32_t s = pl.get(kPl00ShotS);
  if (s < -64) *id = pl.get(kPl00WeaponB);
  else if (s >= 64) *id = pl.get(kPl00WeaponA);
  else return false;
  return true;
}

void follow_up_started(guest_rec pl) { pl.set(kPl00FireWord, kFollowUpStarted); }

}  // namespace

// Starts shot kind 0..7: follow-ups keep the upper body's animation, new
// shots start the slot's arm animation (standing ones on the whole body).
uint32_t Pl00_shot_start(module_instance* m, uint32_t w, uint32_t kind) {
  fn_frame f(m);
  guest_rec pl{m, w};
  if (kind < kKindNewB) {
    pl.set(kPl00Shot, kShotStates[kind]);
    return 0;
  }
  bool restart;
  if (kind < 8) {
    pl.set(kPl00Shot, kShotStates[kind]);
    pl.set(kPl00Anim2Req, kind < kKindNewA ? Pl00_arm_anim_b(m, w) : Pl00_arm_anim_a(m, w));
    restart = (kind & 1) != 0;
  } else {
    restart = !(pl.get(kPl00Shot) & kShotMovingBit);
  }
  pl.set(kPl00ShotStepWord, 0);
  pl.set(kPl00Anim2Run, 0);
  pl.set(kPl00Anim2Frame, 0);
  if (restart && pl.get(kPl00AnimReq) == pl.get(kPl00AnimRun))
    Pl00_anim_req(m, w, pl.get(kPl00Anim2Req), 0, 1);
  return 0;
}

// Serves a request of base kind b: standing shots always start; moving and
// airborne ones only for weapons that may fire on the move (a refused
// moving request stops the walk).
uint32_t Pl00_shot_gate(module_instance* m, uint32_t w, uint32_t b, uint32_t mode, uint32_t may_move) {
  fn_frame f(m);
  guest_rec pl{m, w};
  switch (mode) {
    case 0:
      Pl00_shot_start(m, w, b + 1);
      return 1;
    case 1:
      if (may_move != 0) {
        Pl00_shot_start(m, w, b);
        return 1;
      }
      pl.set(kPl00SubParam, 0);
      pl.set(kPl00State, kStStand);
      return 0;
    case 2:
      if (may_move == 0) return 0;
      Pl00_shot_start(m, w, b);
      return 1;
    default:
      return 1;
  }
}

// Decides whether a follow-up or a new shot of either slot starts (slot B
// first), from the held fire masks or the latched request.
uint32_t Pl00_fire_request(module_instance* m, uint32_t w, uint32_t mode) {
  fn_frame f(m);
  guest_rec pl{m, w};
  const uint32_t shot = pl.get(kPl00Shot);
  const uint32_t follow = pl.get(kPl00FollowUp);
  const uint32_t enable = pl.get(kPl00ShotEnable);
  const uint32_t latch = pl.get(kPl00FireLatch) & 3;
  const int32_t weapon_a = pl.get(kPl00WeaponA), weapon_b = pl.get(kPl00WeaponB);
  const uint32_t move_a = weapon_info(m, weapon_a).get(kWiMayMove);
  const uint32_t move_b = weapon_info(m, weapon_b).get(kWiMayMove);
  const uint32_t held = pl.get(kPl00Held);
  const bool want_b = (held & pl.get(kPl00BtnFireB)) != 0 || latch == kLatchB;
  const bool want_a = (held & pl.get(kPl00BtnFireA)) != 0 || latch == kLatchA;
  const bool allow_b = (enable & (kShotAllowed | kShotAllowedB)) == (kShotAllowed | kShotAllowedB);
  const bool allow_a = (enable & (kShotAllowed | kShotAllowedA)) == (kShotAllowed | kShotAllowedA);

  if (shot >= kShotRunning) {
    pl.set(kPl00FireLatch, 0);
    return 0;
  }
  if (follow == kFollowUpB && want_b && allow_b &&
      Pl00_shot_gate(m, w, kKindFollowUpB, mode, move_b) == 1) {
    follow_up_started(pl);
    return 1;
  }
  if (follow == kFollowUpA && want_a && allow_a &&
      Weapon_shot_available(m) == 1 &&
      Pl00_shot_gate(m, w, kKindFollowUpA, mode, move_a) == 1) {
    follow_up_started(pl);
    return 1;
  }
  if (want_b && energy(m, w, weapon_b) > 0 && allow_b) {
    pl.set(kPl00FireLatch, 0);
    return Pl00_shot_gate(m, w, kKindNewB, mode, move_b);
  }
  if (!want_a) {
    pl.set(kPl00FireLatch, 0);
    return 0;
  }
  if (energy(m, w, weapon_a) > 0 && allow_a && Weapon_shot_available(m) == 1) {
    pl.set(kPl00FireLatch, 0);
    return Pl00_shot_gate(m, w, kKindNewA, mode, move_a);
  }
  pl.set(kPl00FireLatch, 0);
  return 0;
}

// 1 while a shot runs whose weapon keeps the player from firing, jumping,
// walking and dashing.
uint32_t Pl00_shot_blocks_moves(module_instance* m, uint32_t w) {
  fn_frame f(m);
  int32_t id;
  if (!running_weapon(guest_rec{m, w}, &id)) return 0;
  return weapon_info(m, id).get(kWiFreeMoves) == 0 ? 1 : 0;
}

// 1 while a shot runs whose weapon keeps the player from turning.
uint32_t Pl00_shot_blocks_turn(module_instance* m, uint32_t w) {
  fn_frame f(m);
  int32_t id;
  if (!running_weapon(guest_rec{m, w}, &id)) return 0;
  return weapon_info(m, id).get(kWiFreeTurn) == 0 ? 1 : 0;
}

// 1 while a fire mask is held whose weapon cannot fire on the move.
uint32_t Pl00_fire_hold_blocks_walk(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  uint32_t held = pl.get(kPl00Held);
  if ((held & pl.get(kPl00BtnFireA)) && weapon_info(m, pl.get(kPl00WeaponA)).get(kWiMayMove) == 0)
    return 1;
  if ((held & pl.get(kPl00BtnFireB)) && weapon_info(m, pl.get(kPl00WeaponB)).get(kWiMayMove) == 0)
    return 1;
  return 0;
}

// 1 when no shot runs or the running shot's upper body has passed its
// weapon's chain frame.
uint32_t Pl00_shot_chain_ready(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  switch (pl.get(kPl00Shot) >> 6) {
    case 0:
      return 1;
    case 1:
      return weapon_info(m, pl.get(kPl00WeaponA)).get(kWiChainFrame) < pl.get(kPl00Anim2Frame) ? 1 : 0;
    case 2:
      return weapon_info(m, pl.get(kPl00WeaponB)).get(kWiChainFrame) < pl.get(kPl00Anim2Frame) ? 1 : 0;
    default:
      return 0;
  }
}

// The horizontal distance to an object's examine box centre when a point
// 80, 128 or 176 units ahead of the player lies in the box, else 0.
uint32_t Pl00_examine_box_test(module_instance* m, uint32_t w, uint32_t pos, uint32_t rot,
                               uint32_t box) {
  fn_frame f(m, kBtFrameBytes);
  guest_rec pl{m, w}, p{m, pos}, b{m, box};
  const uint32_t mat = f.local(kBtMatrix);
  RotMatrixYXZ(m, rot, mat);
  guest_rec mr{m, mat};
  mr.set(kMatTx, 0);
  mr.set(kMatTy, 0);
  mr.set(kMatTz, 0);
  const int32_t fx = b.get(kBoxF), gx = b.get(kBoxG), pz = b.get(kBoxP), qz = b.get(kBoxQ);
  const uint32_t px16 = uint32_t(p.get(kSvX)) << 16, py16 = uint32_t(p.get(kSvY)) << 16,
                 pz16 = uint32_t(p.get(kSvZ)) << 16;
  guest_rec pivot{m, f.local(kBtPivot)}, point{m, f.local(kBtPoint)};
  pivot.set(kVecX, px16);
  pivot.set(kVecY, py16);
  pivot.set(kVecZ, pz16);
  point.set(kVecX, px16 + uint32_t((fx + gx) * 32768));
  point.set(kVecY, py16);
  point.set(kVecZ, pz16 + uint32_t((pz + qz) * 32768));
  Vector_rotate_about(m, mat, point.addr, pivot.addr);
  guest_rec centre{m, f.local(kBtCentre)};
  const int32_t cx = sext16(uint32_t(point.get(kVecX)) >> 16);
  const int32_t cy = sext16(uint32_t(point.get(kVecY)) >> 16);
  const int32_t cz = sext16(uint32_t(point.get(kVecZ)) >> 16);
  centre.set(kSvX, uint32_t(cx));
  centre.set(kSvY, uint32_t(cy));
  centre.set(kSvZ, uint32_t(cz));
  centre.set(kSvPad, 0);

  const int32_t an = (fx + gx) / 2 - gx, aq = (fx + gx) / 2 - fx;
  const int32_t ar = (pz + qz) / 2 - qz, as = (pz + qz) / 2 - pz;
  const int32_t dy = pl.get(kPl00PosY) - cy;
  const int32_t sn = load_s16(m, kExamineSin), cs = load_s16(m, kExamineCos);
  for (int i = 0; i < 3; ++i) {
    const int32_t k = kProbeDistance[i], mg = kProbeMargin[i];
    const int32_t x = sext16(uint32_t(int32_t(pl.get(kPl00PosX) & 0xFFFF) - div_s(sn * k, 4096)));
    const int32_t z = sext16(uint32_t(int32_t(pl.get(kPl00PosZ)) - div_s(cs * k, 4096)));
    if (cx >= an + x - mg && aq + x + mg >= cx && cz >= ar + z - mg && as + z + mg >= cz &&
        b.get(kBoxDyHigh) >= dy && dy >= b.get(kBoxDyLow))
      return func_80030374(m, w + kPl00Pos, centre.addr);
  }
  return 0;
}

// Looks for the nearest object in front of the player with an examine box
// while the examine mask is held; stores it in +388 and its distance in +386.
uint32_t Pl00_examine_search(module_instance* m, uint32_t w) {
  fn_frame f(m, kSeFrameBytes);
  guest_rec pl{m, w};
  if (sext8(load_u8(m, kCameraTransition)) >= 0 || pl.get(kPl00Shot) >= kShotRunning ||
      pl.get(kPl00FollowUp) != 0)
    return 0;
  store_u16(m, kExamineSin, rsin(m, uint32_t(pl.get(kPl00Heading))));
  store_u16(m, kExamineCos, rcos(m, uint32_t(pl.get(kPl00Heading))));
  if (!(pl.get(kPl00Held) & pl.get(kPl00BtnExamine)) || pl.get(kPl00Airborne) != 0) {
    pl.set(kPl00ExamineTarget, 0);
    return 0;
  }
  int32_t best = kExamineNone;
  uint32_t target = 0;
  auto consider = [&](uint32_t work, uint32_t pos, uint32_t rot) {
    int32_t d = int32_t(Pl00_examine_box_test(m, w, pos, rot, guest_rec{m, work}.get(kObjExamineBox)));
    if (d != 0 && d < best) {
      best = d;
      target = work;
    }
  };
  auto candidate = [&](uint32_t work) {
    guest_rec o{m, work};
    return (o.get(kObjFlags) & 3) == 3 && o.get(kObjExamineBox) != 0;
  };
  for (uint32_t i = 0; i < kPoolWork960.count; ++i) {
    uint32_t work = kPoolWork960.base + kPoolWork960.size * i;
    if (candidate(work)) consider(work, work + kObjPos, work + kObjAngles);
  }
  for (uint32_t work : kWork1444s)
    if (candidate(work)) consider(work, work + kObjPos, work + kObjAngles);
  for (uint32_t i = 0; i < kPoolWork268.count; ++i) {
    uint32_t work = kPoolWork268.base + kPoolWork268.size * i;
    if (candidate(work) && guest_rec{m, work}.get(kObjClass) < kCommonClassFirst)
      consider(work, work + kObjPos, work + kObjAngles);
  }
  const uint32_t vec = f.local(kSeVector), zero = f.local(kSeZeroRot);
  for (uint32_t i = 0; i < kPoolWork80.count; ++i) {
    uint32_t work = kPoolWork80.base + kPoolWork80.size * i;
    if (!candidate(work)) continue;
    uint32_t src = (guest_rec{m, work}.get(kObjFlags) & kSmallFlagPos2) ? work + kSmallPos2 : work + kSmallPos;
    store_u32(m, vec, load_u32(m, src));
    store_u16(m, vec + 4, load_u16(m, src + 4));
    store_u16(m, vec + 6, 0);
    store_u32(m, zero, 0);
    store_u32(m, zero + 4, 0);
    consider(work, vec, zero);
  }
  if (best >= kExamineReach) {
    pl.set(kPl00ExamineTarget, 0);
    return 0;
  }
  pl.set(kPl00ExamineDist, uint32_t(best));
  pl.set(kPl00ExamineTarget, target);
  return 1;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pl00_fire,
    PORT_FN(0x80040B68, Pl00_fire_request),
    PORT_FN(0x80040E00, Pl00_shot_gate),
    PORT_FN(0x80040E9C, Pl00_shot_start),
    PORT_FN(0x80040FA8, Pl00_shot_chain_ready),
    PORT_FN(0x80041044, Pl00_fire_hold_blocks_walk),
    PORT_FN(0x800410D4, Pl00_shot_blocks_moves),
    PORT_FN(0x80041158, Pl00_shot_blocks_turn),
    PORT_FN(0x800411DC, Pl00_examine_search),
    PORT_FN(0x800414F0, Pl00_examine_box_test))
