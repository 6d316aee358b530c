#include "src/stage_common/lake_battle.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using namespace lake_battle;
using kapu::kObjPos;
using kapu::kObjPos16;

constexpr uint32_t kFlagEvent29 = 29, kFlagFirstWon = 27, kFlagSecond = 28;
constexpr uint32_t kBattleRoomEvent = 5;
constexpr uint32_t kRunKeep = 0x20;

// The carrier: class 18 of the 268-byte pool; its class record (entry 18)
// gives the gauge's maximum / 16 (+8) and the HUD's shift (+10).
constexpr uint32_t kCarrierClass = 18;
constexpr port::field<uint8_t> kCarrierGauge16{8};
constexpr port::field<uint8_t> kCarrierGaugeShift{10};
constexpr uint32_t kGaugeUnit = 16;

constexpr uint32_t kSoundBattle = 16, kSoundStart = 256;
constexpr uint32_t kFadeVariant1 = 2;

// Where the first fight and the later ones start, on the water (y = -1
// for the carrier, -610 for the player on it).
struct place {
  int32_t x, z, heading;
};
constexpr place kFirstFight{12800, 1024, 1024};
constexpr place kLaterFights{2560, -8192, 1536};
constexpr int32_t kPlayerY = -610;
constexpr uint32_t kCarrierSubtypeFirst = 1, kCarrierSubtypeLater = 2;

// The player on the carrier.
constexpr uint32_t kVisibleRunning = 3;
constexpr uint32_t kHeld = 0xFF;
constexpr uint32_t kCameraFlagByte = kapu::kCameraModeByte + 2;

// The foe: the entrance start of class 12 at its lake position.
constexpr uint32_t kFoeClass = 12;
// The body's bytes the spawn writes: a mark set to 1 and the carrier's slot id.
constexpr field<uint8_t> kFoeSpawnMark{15};
constexpr field<uint8_t> kFoeCarrierSlot{12};
constexpr int32_t kFoeX = -512, kFoeY = -1, kFoeZ = -5632, kFoeHeading = 3072;

// Mark tables of 6-byte records: kind, test, i16 x, i16 z.
constexpr uint32_t kMarkTables[3] = {0x8011C190, 0x8011C1E4, 0x8011C1F0};
constexpr uint32_t kMarkBytes = 6;
constexpr uint32_t kKindEnd = 255, kKindZOnly = 1, kKindXBelow = 0;
constexpr uint32_t kTestZAbove = 3, kTestZBelow = 5;

// Enemy parameter records: swimmers 8 bytes (subtype, four placement bytes
// at +4), gunships 4 bytes (three placement bytes).
constexpr uint32_t kSwimmerParams = 0x8011C334;
constexpr uint32_t kGunshipParams = 0x8011C314;
constexpr uint32_t kSwimmerRoutine = 0, kGunshipRoutine = 2;
constexpr port::field<uint32_t> kEnemyEvent{776};

// The foe fight's music change.
constexpr uint32_t kMusicWait = 60, kMusicFadeSpeed = 16, kSoundFoeMusic = 42;

void set_pos(module_instance* m, uint32_t work, int32_t x, int32_t y, int32_t z) {
  guest_rec w{m, work};
  w.set(kapu::kObjPosX, uint32_t(x));
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kapu::kObjPosZ, uint32_t(z));
  w.set(kapu::kObjPos16X, uint32_t(x) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(z) << 16);
}

void copy_bytes(module_instance* m, uint32_t from, uint32_t to, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) store_u8(m, to + i, port::load_u8(m, from + i));
}

uint32_t carrier_class_record(module_instance* m) {
  return load_u32(m, load_u32(m, kapu::kClassRecords268) + 4 * kCarrierClass);
}

}  // namespace

// State 0: with the room's battle event and flag 29 clear, once no event
// scene runs, fills the gauge (not in variant 1), picks the variant by
// flags 27 and 28, shows the gauge, spawns the carrier (and the foe after
// the first fight) and puts the player on the carrier.
uint32_t Lake_battle_start(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec e{m, event};
  if (Sce_flag_test(m, kFlagEvent29) != 0 ||
      port::load_u8(m, kapu::kRoomSubIndex) != kBattleRoomEvent) {
    e.set(kapu::kObjState, kStateFinished);
    return 0;
  }
  if (port::load_u8(m, kapu::kEventActive) != 0) return 0;
  port::store_u16(m, kapu::kStageVisitFlags, 0);
  guest_rec cls{m, carrier_class_record(m)};
  const uint32_t max = kGaugeUnit * cls.get(kCarrierGauge16);
  port::store_u16(m, kapu::kRideMaxLife, max);
  e.set(kapu::kObjRunFlags, e.get(kapu::kObjRunFlags) | kRunKeep);
  uint32_t variant = 0;
  if (Sce_flag_test(m, kFlagFirstWon) == 0) {
    port::store_u16(m, kapu::kRideLife, max);
  } else if (Sce_flag_test(m, kFlagSecond) != 0) {
    variant = 2;
    port::store_u16(m, kapu::kRideLife, max);
    Sound_call(m, kSoundBattle, 0, 0);
  } else {
    variant = 1;
    Sce_flag_on(m, kFlagSecond);
    func_80017C30(m, kFadeVariant1);
    Sound_call(m, kSoundBattle, 0, 0);
  }
  e.set(kVariant, variant);
  Sound_call(m, kSoundStart, 0, 0);
  func_8005D844(m, 0, 0, cls.get(kCarrierGaugeShift));
  Lake_carrier_spawn(m, event);
  if (variant != 0) Lake_foe_spawn(m);

  const place& p = variant == 0 ? kFirstFight : kLaterFights;
  const uint32_t pl = kapu::kPl00Work;
  guest_rec w{m, pl};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kVisibleRunning);
  w.set(kapu::kPl00SceneHold, kHeld);
  set_pos(m, pl, p.x, kPlayerY, p.z);
  w.set(kapu::kObjHeading, uint32_t(p.heading));
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  copy_bytes(m, pl + kObjPos, pl + kapu::kObjPrevPos, 16);
  copy_bytes(m, pl + kObjPos16 + 8, pl + kapu::kObjPrevPos16 + 8, 8);
  copy_bytes(m, pl + kapu::kObjAngles, pl + kapu::kObjPrevAngles, 8);
  w.set(kapu::kPl00Riding, 1);
  w.set(kapu::kPl00Airborne, 0);
  w.set(kapu::kObjCarrier, load_u32(m, kCarrierWord));

  e.set(kTimer, 0);
  store_u8(m, kCameraFlagByte, 1);
  store_u8(m, kapu::kPlAimMode, 1);
  e.set(kMark, 0);
  e.set(kapu::kObjState, kStateRunning);
  e.set(kapu::kObjBehaviour, 2 * variant);
  e.set(kapu::kObjSubStateStep, 0);
  return 0;
}

// Releases the event work.
uint32_t Eve_work_release(module_instance* m, uint32_t event) {
  fn_frame f(m);
  return Close_EVE_WORK(m, event);
}

// The carrier: at the first fight's start (subtype 1) or the later one
// (subtype 2, kept across room changes).
uint32_t Lake_carrier_spawn(module_instance* m, uint32_t event) {
  fn_frame f(m);
  const uint32_t work = func_80031518(m);
  if (work == 0) return 0;
  guest_rec w{m, work};
  w.set(kapu::kObjClass, kCarrierClass);
  w.set(kapu::kObjFlags, 1);
  const bool first = guest_rec{m, event}.get(kVariant) == 0;
  if (!first) w.set(kapu::kObjRunFlags, w.get(kapu::kObjRunFlags) | kRunKeep);
  const place& p = first ? kFirstFight : kLaterFights;
  set_pos(m, work, p.x, -1, p.z);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjHeading, uint32_t(p.heading));
  w.set(kapu::kObjSubtype, first ? kCarrierSubtypeFirst : kCarrierSubtypeLater);
  port::store_u16(m, work + kapu::kObjVelZ.offset, 0);
  store_u32(m, work + kapu::kObjVelX.offset, 0);  // with the vertical speed
  copy_bytes(m, work + kObjPos, work + kapu::kObjPrevPos, 8);
  copy_bytes(m, work + kObjPos16, work + kapu::kObjPrevPos16, 8);
  copy_bytes(m, work + kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8, 8);
  copy_bytes(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles, 8);
  store_u32(m, kCarrierWord, work);
  return 0;
}

// The large foe's body, to make its entrance; it knows the carrier.
uint32_t Lake_foe_spawn(module_instance* m) {
  fn_frame f(m);
  const uint32_t work = func_80031498(m);
  if (work == 0) return 0;
  guest_rec w{m, work};
  w.set(kapu::kObjRoutine, 1);
  w.set(kapu::kObjFlags, 1);
  w.set(kapu::kObjClass, kFoeClass);
  w.set(kapu::kObjSubtype, 0);
  set_pos(m, work, kFoeX, kFoeY, kFoeZ);
  w.set(kapu::kObjHeading, uint32_t(kFoeHeading));
  w.set(kFoeSpawnMark, 1);
  w.set(kFoeCarrierSlot, port::load_u8(m, load_u32(m, kCarrierWord) + kapu::kObjSlotId.offset));
  store_u32(m, kFoeWord, work);
  return 0;
}

// Whether the player has passed the current mark of the table: strictly
// beyond its x (kind 0: above, others: below) and then its z as the test
// byte says, or only its z (kind 1). QUIRK: the signed mark counter indexes
// backwards above 127; a kind-255 mark is never passed.
uint32_t Lake_battle_mark_passed(module_instance* m, uint32_t event, uint32_t table) {
  fn_frame f(m);
  const uint32_t base = kMarkTables[table < 2 ? table : 2];
  const uint32_t rec = base + kMarkBytes * uint32_t(guest_rec{m, event}.get(kMark));
  const uint32_t kind = port::load_u8(m, rec), test = port::load_u8(m, rec + 1);
  const int32_t mx = port::load_s16(m, rec + 2), mz = port::load_s16(m, rec + 4);
  const int32_t px = port::load_s16(m, kapu::kPl0Pos), pz = port::load_s16(m, kapu::kPl0PosZ);
  if (kind == kKindEnd) return 0;
  if (kind == kKindZOnly) return test == kTestZAbove ? pz > mz : pz < mz;
  if (kind == kKindXBelow ? px <= mx : px >= mx) return 0;
  if (test == kTestZBelow) return pz < mz;
  if (test == kTestZAbove) return pz > mz;
  return 1;
}

// One enemy from a spawn record: a swimmer (class 44) or a gunship, with
// its parameters by index, recorded by index and told the event.
uint32_t Lake_battle_enemy_spawn(module_instance* m, uint32_t event, uint32_t cls, uint32_t index,
                                 uint32_t record) {
  fn_frame f(m);
  const uint32_t work = func_80031418(m);
  if (work == 0) return 0;
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, 1);
  set_pos(m, work, port::load_s16(m, record), port::load_s16(m, record + 2),
          port::load_s16(m, record + 4));
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjHeading, uint32_t(port::load_s16(m, record + 6)));
  if (cls == kClassSwimmer) {
    store_u32(m, kSwimmerWords + 4 * index, work);
    const uint32_t p = kSwimmerParams + 8 * index;
    w.set(kapu::kObjRoutine, kSwimmerRoutine);
    w.set(kapu::kObjClass, kClassSwimmer);
    w.set(kapu::kObjSubtype, port::load_u8(m, p));
    copy_bytes(m, p + 4, work + 12, 4);
  } else {
    store_u32(m, kGunshipWords + 4 * index, work);
    const uint32_t p = kGunshipParams + 4 * index;
    w.set(kapu::kObjRoutine, kGunshipRoutine);
    w.set(kapu::kObjClass, kClassGunship);
    w.set(kapu::kObjSubtype, 0);
    copy_bytes(m, p, work + 12, 3);
  }
  w.set(kEnemyEvent, event);
  return 0;
}

// When the lake battle's gauge is empty, the battle moves to its end (behaviour 5).
uint32_t Lake_battle_gauge_check(module_instance* m, uint32_t event) {
  fn_frame f(m);
  if (port::load_s16(m, kapu::kRideLife) != 0) return 0;
  guest_rec e{m, event};
  e.set(kapu::kObjBehaviour, kLost);
  e.set(kSubState, 0);
  return 0;
}

// A second after the foe fight starts, the music fades out; once it has,
// the fight's music starts.
uint32_t Lake_battle_music_switch(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec e{m, event};
  switch (e.get(kSubStep)) {
    case 0:
      if (e.get(kTimer) < kMusicWait) {
        e.set(kTimer, e.get(kTimer) + 1);
        break;
      }
      func_8001D854(m, kMusicFadeSpeed);
      e.set(kTimer, 0);
      e.set(kSubStep, 1);
      break;
    case 1:
      if (port::load_u8(m, kapu::kSoundFadeRequest) != 0) break;
      Sound_call(m, kSoundFoeMusic, 0, 0);
      e.set(kSubStep, 2);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace stage_common
