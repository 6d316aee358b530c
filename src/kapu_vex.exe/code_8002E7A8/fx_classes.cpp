// The class routines of the common effect classes and the player's shots:
// each runs the routine its work's state byte selects from the class's state
// table (game data naming routines by console address). Also the blast's
// per-frame hit volume, with the ground shock that knocks player 0 down, and
// the shared release and empty state routines.
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_blast.h"
#include "src/kapu_vex.exe/code_8002E7A8/hit_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"

namespace kapu {
namespace {

using port::guest_rec;

// State tables, one routine address per state.
constexpr uint32_t kStrikeStates = 0x8008A0CC;
constexpr uint32_t kShotStates = 0x8008A0D8;
constexpr uint32_t kBlastStates = 0x8008A208;
constexpr uint32_t kBlastBehaviours = 0x8008A214;
constexpr uint32_t kSwellStates = 0x8008A220;
constexpr uint32_t kFlashStates = 0x8008A250;
constexpr uint32_t kPuffStates = 0x8008A258;
constexpr uint32_t kSparkStates = 0x8008A288;
constexpr uint32_t kSpriteStates = 0x8008A290;
constexpr uint32_t kItemDropStates = 0x8008A358;

// The ground-shock subtype.
constexpr uint8_t kBlastSubtypeShock = 6;

// Attack values: 0x10000000 plus the column's byte of 0x80097DDC; the
// shock subtype without a level attacks with a fixed value.
constexpr uint32_t kBlastAttackBytes = 0x80097DDC;
constexpr uint32_t kBlastAttackBase = 0x10000000;
constexpr uint32_t kBlastShockAttack = 0x31000000;

// Sides of the player's attacks: player 0's own and another owner's.
constexpr uint32_t kSidePlayer = 0x4000;
constexpr uint32_t kSideOtherOwner = 0x6000;

// A player shot's segment flags.
constexpr uint32_t kShotSegmentFlags = 512;

// The hit record every blast shares.
constexpr uint32_t kBlastHitRecord = 0x800986C0;

// Ground shock: player 0's position, airborne byte and hit flags word.
constexpr uint32_t kHitKeepBits = 0xEE000000;
constexpr uint32_t kHitDamageMask = 0x00FFFFFF;
constexpr uint32_t kHitShockBits = 0x10000000 | 0x01000000;  // blast hit, knock-down
constexpr uint32_t kShockDamage[4] = {32, 32, 48, 64};

// Hurts player 0 when it stands on the ground inside the blast's sphere
// (radius half the size): adds the level's damage and marks a knock-down.
void blast_ground_shock(module_instance* m, guest_rec w, int32_t radius) {
  guest_rec pl{m, kPl00Work};
  int32_t dx = pl.get(kPl00PosX) - w.get(kFxModelX);
  int32_t dy = pl.get(kPl00PosY) - w.get(kFxModelY);
  int32_t dz = pl.get(kPl00PosZ) - w.get(kFxModelZ);
  // Squares summed without overflow: a player far away on every axis stays
  // outside the sphere.
  int64_t reach = int64_t(radius) * radius;
  int64_t dist = int64_t(dx) * dx + int64_t(dy) * dy + int64_t(dz) * dz;
  if (reach < dist || pl.get(kPl00Airborne) != 0) return;
  uint32_t level = w.get(kBlastShockLevel);
  uint32_t damage = level < 4 ? kShockDamage[level] : kShockDamage[0];
  uint32_t old = pl.get(kPl00HitFlags);
  pl.set(kPl00HitFlags,
         (old & kHitKeepBits) | kHitShockBits | ((old & kHitDamageMask) + damage));
}

// Registers the blast's hit volume for this frame (or its ground shock).
void blast_hit_volume(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  // QUIRK: the size column indexes the attack bytes without a bound.
  uint32_t column = uint32_t(int32_t(w.get(kBlastColumn)));
  uint32_t value = kBlastAttackBase + port::load_u8(m, kBlastAttackBytes + column);
  int32_t size = w.get(kFxModelSize);
  int32_t radius = size / 2;
  uint32_t side;
  uint32_t choice = w.get(kBlastSide);
  if (choice == kBlastSidePlayer) {
    side = kSidePlayer;
  } else if (choice != kBlastSideBySubtype) {
    return;
  } else {
    uint32_t subtype = w.get(kObjSubtype);
    if (subtype & kBlastOtherSide) {
      side = kBlastSideA;
    } else if (subtype == kBlastSubtypeShock) {
      if (w.get(kBlastShockLevel) != 0) {
        blast_ground_shock(m, w, radius);
        return;
      }
      value = kBlastShockAttack;
      side = kBlastSideDefault;
    } else {
      side = kBlastSideDefault;
    }
  }
  func_800341BC(m, work + kFxModelPos, uint32_t(radius), 0, side, w.get(kObjSlotId),
                kBlastHitRecord, value, 0, kNotATarget);
}

}  // namespace

uint32_t fx_sprite_spawn_at(module_instance* m, uint32_t pos) {
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  guest_rec p{m, pos}, e{m, fx};
  e.set(kFxSprX, p.get(kSvX));
  e.set(kFxSprY, p.get(kSvY));
  e.set(kFxSprZ, p.get(kSvZ));
  return fx;
}

void pl_shot_segment_add(module_instance* m, uint32_t work, uint32_t size, uint32_t attack) {
  guest_rec w{m, work};
  const uint32_t side = w.get(kPlShotOwner) != 0 ? kSideOtherOwner : kSidePlayer;
  func_8003430C(m, work + kObjPos, size, work + kObjPrevPos, size, kShotSegmentFlags, side,
                w.get(kObjSlotId), work + kPlShotHitRecord, attack, 0, kNotATarget);
}

uint32_t fx_class_run(module_instance* m, uint32_t work, port::field<uint8_t> state,
                      uint32_t table) {
  uint32_t s = guest_rec{m, work}.get(state);
  return port::call_address(m, port::load_u32(m, table + 4 * s), work);
}

// Class routine of the player's strike.
uint32_t Pl_strike_main(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  return fx_class_run(m, work, kObjState, kStrikeStates);
}

// Class routine of the player's basic shot; the shot then enters the frame's
// list of works tested against object models (its contact shows next frame).
uint32_t Pl_shot_main(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  uint32_t r = fx_class_run(m, work, kObjState, kShotStates);
  func_80051BAC(m, work);
  return r;
}

// Class routine of the model blast (class 0x80).
uint32_t Fx_blast_main(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  return fx_class_run(m, work, kObjState, kBlastStates);
}

// The blast's running state: its behaviour routine (size curve), then its
// hit volume or ground shock for this frame.
uint32_t Fx_blast_run(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  uint32_t r = fx_class_run(m, work, kFxBehaviour, kBlastBehaviours);
  blast_hit_volume(m, work);
  return r;
}

// Class routine of the swelling model effect.
uint32_t Fx_swell_main(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  return fx_class_run(m, work, kObjState, kSwellStates);
}

// Class routine of the flash sprite (class 0x82).
uint32_t Fx_flash_main(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  return fx_class_run(m, work, kObjState, kFlashStates);
}

// Class routine of the smoke puff (class 0x83).
uint32_t Fx_puff_main(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  return fx_class_run(m, work, kObjState, kPuffStates);
}

// Class routine of the spark sprite (class 0x84).
uint32_t Fx_spark_main(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  return fx_class_run(m, work, kObjState, kSparkStates);
}

// Class routine of the table-driven sprite effect.
uint32_t Fx_sprite_main(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  return fx_class_run(m, work, kObjState, kSpriteStates);
}

// Class routine of the bouncing item drop (class 0x86).
uint32_t Item_drop_main(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  return fx_class_run(m, work, kObjState, kItemDropStates);
}

// Ends a blast: its 72-byte work is released.
uint32_t Fx_blast_release(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  func_80031988(m, work);
  return 0;
}

// Ends a swelling model: hidden and stopped at once, then released.
uint32_t Fx_swell_release(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  port::store_u8(m, work + kObjFlags.offset, 0);
  func_80031988(m, work);
  return 0;
}

// Ends a table-driven sprite: its 72-byte work is released.
uint32_t Fx_sprite_release(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  func_80031988(m, work);
  return 0;
}

// Empty state routines: the work keeps running and showing unchanged.
// The shot's unused state.
uint32_t Pl_shot_state_none(module_instance* m, uint32_t) {
  port::fn_frame f(m);
  return 0;
}

// Blast behaviours that keep the size and colour (the hit volume goes on).
uint32_t Fx_blast_sub_none1(module_instance* m, uint32_t) {
  port::fn_frame f(m);
  return 0;
}

// The blast's second empty behaviour.
uint32_t Fx_blast_sub_none2(module_instance* m, uint32_t) {
  port::fn_frame f(m);
  return 0;
}

// Swelling-model states that leave the model as it is.
uint32_t Fx_swell_state_none1(module_instance* m, uint32_t) {
  port::fn_frame f(m);
  return 0;
}

// The swelling model's second empty state.
uint32_t Fx_swell_state_none2(module_instance* m, uint32_t) {
  port::fn_frame f(m);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(fx_classes,
    PORT_FN(0x800433C0, Pl_strike_main),
    PORT_FN(0x800437A8, Pl_shot_main),
    PORT_FN(0x80043DF8, Pl_shot_state_none),
    PORT_FN(0x80043F34, Fx_blast_main),
    PORT_FN(0x800441CC, Fx_blast_run),
    PORT_FN(0x8004492C, Fx_blast_sub_none1),
    PORT_FN(0x80044934, Fx_blast_sub_none2),
    PORT_FN(0x8004493C, Fx_blast_release),
    PORT_FN(0x8004495C, Fx_swell_main),
    PORT_FN(0x80044A80, Fx_swell_release),
    PORT_FN(0x80044AA0, Fx_swell_state_none1),
    PORT_FN(0x80044AA8, Fx_swell_state_none2),
    PORT_FN(0x80044AB0, Fx_flash_main),
    PORT_FN(0x80044C58, Fx_puff_main),
    PORT_FN(0x80045074, Fx_spark_main),
    PORT_FN(0x80045238, Fx_sprite_main),
    PORT_FN(0x8004557C, Fx_sprite_release),
    PORT_FN(0x8004569C, Item_drop_main))
