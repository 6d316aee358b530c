#include "src/q5_st0a/prelude.h"
#include "src/q5_st0a/st0a_boss.h"

#include <initializer_list>

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0a {
namespace {

// The set-up: flags ORed into +0, the scale, circling at 12 units a frame
// with the upper body turned 1024 from the radius, the heading and body
// turn, the flags, the receiver record's class and reach, main mode.
constexpr uint32_t kSetupFlags = 0x42;
constexpr int16_t kBossScale = 640;
constexpr uint32_t kCircleSetup = 0x0400000C;
constexpr uint32_t kStartHeading = 3072;
constexpr uint32_t kStartTurn = 3072;
constexpr uint32_t kStartFlags = kBfWeakHits | kBfSegments | kBfKnockSum | kBfBodyHits;
constexpr uint32_t kReceiverClass = 0;
constexpr int32_t kReceiverReach = -800;
constexpr uint32_t kHpUnit = 32;
constexpr uint32_t kMainMode = 1;  // mode 1, behaviour 0, step 0, wave 0 in one word
constexpr uint32_t kHitRecordBytes = 16;
constexpr uint32_t kClearedRecordBytes = 8;

// The emitters' state that ends them (and their particles).
constexpr uint32_t kEmitterEnded = 2;

// The held work's point: 2000 units along the part's own y axis.
constexpr int16_t kHeldReach = 2000;
// The held work: class 2, subtype 0, running.
constexpr uint32_t kHeldClass = 2;
constexpr uint32_t kHeldRun = 1;
constexpr field<uint8_t> kHeldReady{12};

void clear_bytes(module_instance* m, uint32_t a, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) store_u8(m, a + i, 0);
}

}  // namespace

uint32_t boss_class_record(module_instance* m, uint32_t work) {
  const uint32_t table = load_u32(m, kapu::kClassRecords1444);
  return load_u32(m, table + 4 * guest_rec{m, work}.get(kapu::kObjClass));
}

bool boss_targeted(module_instance* m, uint32_t work) {
  return port::load_u8(m, kPl0Riding) != 0 && load_u32(m, kPl0Carrier) == work;
}

void boss_colour_parts(module_instance* m, uint32_t work, uint32_t colour) {
  for (uint32_t n = kBossParts; n-- > 0;) port::store_u16(m, work + boss_part_colour(n), colour);
}

// The class routine: the mode's routine, then the frame's hit words
// cleared, so each hit the hit pass writes is seen once.
uint32_t Foe_boss_run(module_instance* m, const foe_boss_tables& c, uint32_t work) {
  fn_frame f(m);
  run_state(m, c.modes, work, kBossMode.offset);
  for (uint32_t k = kBossSegments; k-- > 0;) store_u32(m, work + boss_segment_record(k), 0);
  store_u32(m, work + kBossPart8Record, 0);
  store_u32(m, work + kBossPart3Record, 0);
  store_u32(m, work + kBossBodyRecord, 0);
  return 0;
}

// Mode 0: model, colours, scale, circling, heading, flags, receiver, both
// HPs from the class record; then the first frame of the main mode.
uint32_t Foe_boss_init(module_instance* m, const foe_boss_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kSetupFlags);
  func_8002F9C4(m, work, 0);
  boss_colour_parts(m, work, kBossColourNormal);
  w.set(kapu::kObjScaleX, kBossScale);
  w.set(kapu::kObjScaleY, kBossScale);
  w.set(kapu::kObjScaleZ, kBossScale);
  w.set(kapu::kObjColour, 0);
  w.set(kBossCircleWord, kCircleSetup);
  w.set(kapu::kObjHeading, kStartHeading);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  clear_bytes(m, work + kapu::kObjVel, 8);
  w.set(kBossNotes, 0);
  w.set(kBossFlags, kStartFlags);
  clear_bytes(m, work + kBossTimer.offset, 8);
  clear_bytes(m, work + kBossBodyRecord, kClearedRecordBytes);
  clear_bytes(m, work + kBossPart3Record, kClearedRecordBytes);
  clear_bytes(m, work + kBossPart8Record, kClearedRecordBytes);
  clear_bytes(m, work + kBossHeld, 8);
  w.set(kBossFlashCount, 0);
  w.set(kBossCooldown, 0);
  clear_bytes(m, work + kBossEmitters, 8);
  for (uint32_t k = 0; k < kBossSegments; ++k)
    clear_bytes(m, work + boss_segment_record(k), kClearedRecordBytes);
  func_80036478(m, work + kBossReceiver, kReceiverClass, uint32_t(kReceiverReach));
  w.set(kBossTurn, kStartTurn);
  w.set(kBossAim, (uint32_t(w.get(kapu::kObjHeading)) + kStartTurn) & 0xFFF);
  guest_rec rec{m, boss_class_record(m, work)};
  w.set(kBossEngineCount, 0);
  const uint32_t weak = rec.get(kBossClassWeakHp) * kHpUnit;
  w.set(kBossFullWeakHp, weak);
  w.set(kBossWeakHp, weak);
  const uint32_t hp = rec.get(kBossClassHp) * kHpUnit;
  w.set(kBossHp, hp);
  w.set(kBossFullHp, hp);
  w.set(kBossHpBefore, hp);
  w.set(kBossShownHp, hp);
  w.set(kapu::kObjStateWord, kMainMode);
  w.set(kapu::kObjExamineBox, 0);
  w.set(kapu::kObjGroundRec, 0);
  func_800322A8(m, work, 0, 0);
  Foe_boss_main(m, c, work);
  return 0;
}

// MENDED: the console wrote the end value into the emitters' byte +10,
// which their routine never reads, so the weak spot's two emitters went on
// making particles after the foe was gone; the end value goes into their
// state byte, which ends them and their particles
// (St0aBossTest.TheTeardownEndsTheEmittersAndReleasesTheHeldWorks).
uint32_t Foe_boss_free(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  for (const field<uint32_t> e : {kBossEmitterA, kBossEmitterB}) {
    const uint32_t emitter = w.get(e);
    if (emitter != 0) store_u8(m, emitter + kapu::kObjState.offset, kEmitterEnded);
  }
  for (const field<uint32_t> h : {kBossHeld3, kBossHeld8}) {
    const uint32_t held = w.get(h);
    if (held != 0) func_800318D8(m, held);
  }
  func_8003187C(m, work);
  return 0;
}

// Places the work a holding part holds 2000 units along the part's own y
// axis from the part's position.
uint32_t Foe_boss_held_follow(module_instance* m, uint32_t work, uint32_t part) {
  fn_frame f(m);
  const uint32_t held = load_u32(m, work + boss_held(part));
  guest_rec h{m, held};
  h.set(kapu::kObjPosX, 0);
  h.set(kapu::kObjPosY, uint32_t(kHeldReach));
  h.set(kapu::kObjPosZ, 0);
  ApplyMatrix(m, work + kapu::kObjPartMatrix + kapu::kMatrixSize * part, held + kapu::kObjPos,
              held + kapu::kObjPos16);
  guest_rec p{m, work + boss_part(part)};
  const int16_t x = int16_t(p.get(kapu::kSvX) + h.get(kapu::kObjPos16X));
  const int16_t y = int16_t(p.get(kapu::kSvY) + h.get(kapu::kObjPos16Y));
  const int16_t z = int16_t(p.get(kapu::kSvZ) + h.get(kapu::kObjPos16Z));
  h.set(kapu::kObjPosX, uint32_t(x));
  h.set(kapu::kObjPosY, uint32_t(y));
  h.set(kapu::kObjPosZ, uint32_t(z));
  h.set(kapu::kObjPos16X, int32_t(uint32_t(x) << 16));
  h.set(kapu::kObjPos16Y, int32_t(uint32_t(y) << 16));
  h.set(kapu::kObjPos16Z, int32_t(uint32_t(z) << 16));
  return 0;
}

// A 268-byte work of class 2 at the part's position, held by the part; 0
// (and no work held) when the pool is full.
uint32_t Foe_boss_held_spawn(module_instance* m, uint32_t work, uint32_t part) {
  fn_frame f(m);
  const uint32_t held = func_80031518(m);
  store_u32(m, work + boss_held(part), held);
  if (held == 0) return 0;
  guest_rec h{m, held};
  h.set(kapu::kObjRoutine, 0);
  h.set(kapu::kObjFlags, kHeldRun);
  h.set(kapu::kObjParamByte1, 0);
  h.set(kapu::kObjClassSubtype, kHeldClass);
  kapu::fx_copy8(m, work + boss_part(part), held + kapu::kObjPos);
  guest_rec p{m, work + boss_part(part)};
  h.set(kapu::kObjPos16Y, int32_t(uint32_t(p.get(kapu::kSvY)) << 16));
  h.set(kapu::kObjPos16X, int32_t(uint32_t(p.get(kapu::kSvX)) << 16));
  h.set(kapu::kObjPos16Z, int32_t(uint32_t(p.get(kapu::kSvZ)) << 16));
  return 1;
}

}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(st0a_boss,
    PORT_LIB_FN(0x8010BE60, Foe_boss_run, kBoss),
    PORT_LIB_FN(0x8010BECC, Foe_boss_init, kBoss),
    PORT_FN(0x8010CB1C, Foe_boss_free),
    PORT_FN(0x8010ED90, Foe_boss_held_follow),
    PORT_FN(0x8010EE60, Foe_boss_held_spawn),
    PORT_FN(0x8010F0D4, Foe_boss_free))
