// The lake foe's damage intake over its five hit volumes and the handlers
// of a lost part.
#include "src/q5_st0b/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_blast.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/q5_st0b/st0b_lake_foe.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0b {
namespace {

using namespace lake_foe;
using kapu::kObjPos;

constexpr uint32_t kDamageMask = 0x00FFFFFF;
constexpr uint32_t kKindMask = 0x38000000;
constexpr uint32_t kKnockBackMark = 0x20000000;
constexpr uint32_t kSoundHit = 160, kSoundKnockBack = 162, kSoundNoEffect = 163;

// The explosion of a lost part: a 72-byte work of class 0x80, subtype 0x42,
// with its start sound and size column 2.
constexpr uint32_t kBlastClass = 0x4280;
constexpr uint32_t kBlastFlags = 5;
constexpr uint32_t kBlastSoundOn = 1;
constexpr int32_t kBlastSizeColumn = 2;
constexpr uint32_t kBlastPos = 0x38;
constexpr uint32_t kCoreDrawn = 0x02;

uint32_t class_record(module_instance* m, uint32_t work) {
  return load_u32(m, kapu::kClassRecords1444 + 4 * guest_rec{m, work}.get(kapu::kObjClass));
}

// An explosion at the position record `at` when a 72-byte work is free.
void blast(module_instance* m, uint32_t at) {
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return;
  guest_rec e{m, fx};
  e.set(kapu::kObjClassSubtype, kBlastClass);
  e.set(kapu::kBlastSound, kBlastSoundOn);
  e.set(kapu::kBlastColumn, kBlastSizeColumn);
  e.set(kapu::kObjFlags, kBlastFlags);
  copy8(m, at, fx + kBlastPos);
}

// An outer part lost: the explosion at part j, the listed parts hidden, the
// phase count up by one.
uint32_t outer_lost(module_instance* m, uint32_t work, uint32_t j,
                    std::initializer_list<uint32_t> hidden) {
  fn_frame f(m);
  guest_rec w{m, work};
  blast(m, work + part(j));
  for (uint32_t h : hidden) port::store_u8(m, work + kPartDisplay + 4 * h, kapu::kPartDetached);
  w.set(kPhaseCount, uint32_t(w.get(kPhaseCount) + 1));
  return 0;
}

}  // namespace

// For each live volume hit this frame: a kind-less hit only sounds 163;
// else the damage comes off its hit points, a volume at 0 is switched off
// and its part lost (the knock-back then counts the threshold itself), the
// rear object counts the hit, the hit sounds as a hit or a knock-back, and
// the struck part flashes (the core: the body takes its hit points).
uint32_t lake_foe_damage_body(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec cls{m, class_record(m, work)};
  for (uint32_t k = 0; k < 5; ++k) {
    const uint32_t v = work + kVolumes[k];
    const uint32_t hit = load_u32(m, v + kVolHit);
    if (port::load_s16(m, v + kVolHp) <= 0 || (hit & kDamageMask) == 0) continue;
    if ((hit & kKindMask) == 0) {
      Sound_call2(m, kSoundNoEffect, work + kObjPos);
      continue;
    }
    int32_t n = int16_t(hit & 0xFFFF);
    const int32_t hp = port::load_s16(m, v + kVolHp) - n;
    port::store_u16(m, v + kVolHp, uint32_t(hp));
    if (hp <= 0) {
      port::store_u16(m, v + kVolHp, 0);
      n = int32_t(cls.get(kClsKnockBack));
      w.set(kControl, w.get(kControl) & ~(0x2u << k));
      call_address(m, load_u32(m, kPartLostTable + 4 * k), work);
      w.set(kRearHits, cls.get(kClsRearLimit));
    }
    if (w.get(kControl) & kRearOn) {
      w.set(kRearHits, uint32_t(w.get(kRearHits) + 1));
      // A killing hit has set the count to the limit: the rear object goes.
      if (w.get(kRearHits) >= int32_t(cls.get(kClsRearLimit))) {
        w.set(kRearHits, 0);
        func_800318D8(m, w.get(kAttached));
        w.set(kControl, w.get(kControl) & ~kRearOn);
      }
    }
    uint32_t sound = kSoundHit;
    if (w.get(kControl) & kKnockBackOn) {
      const int32_t acc = w.get(kKnockBack) + n;
      w.set(kKnockBack, uint32_t(acc));
      if ((hit & kKnockBackMark) != 0 || int16_t(acc) >= int32_t(cls.get(kClsKnockBack))) {
        sound = kSoundKnockBack;
        w.set(kKnockBack, 0);
      }
    }
    Sound_call2(m, sound, work + kObjPos);
    if (k == 0) {
      guest_rec{m, w.get(kCore)}.set(kBodyColour, kColourFlash);
      w.set(kBodyColour, kColourFlash);
      w.set(kHitPoints, uint32_t(port::load_s16(m, v + kVolHp)));
    } else {
      if ((w.get(kControl) & kOuterVolumes) == 0) w.set(kControl, w.get(kControl) | kAimTest);
      const uint32_t j = port::load_u8(m, kFlashParts + k);
      port::store_u16(m, work + kPartColour + 8 * j, kColourFlash);
      if (k == 1 || k == 2) port::store_u16(m, work + kPartColour + 8 * j - 8, kColourFlash);
    }
  }
  return 0;
}

// The lake foe loses parts 4 and 3.
uint32_t Lake_foe_part_lost_a(module_instance* m, uint32_t work) { return outer_lost(m, work, 4, {4, 3}); }
// The lake foe loses parts 6 and 5.
uint32_t Lake_foe_part_lost_b(module_instance* m, uint32_t work) { return outer_lost(m, work, 6, {6, 5}); }
// The lake foe loses part 8.
uint32_t Lake_foe_part_lost_c(module_instance* m, uint32_t work) { return outer_lost(m, work, 8, {8}); }
// The lake foe loses part 7.
uint32_t Lake_foe_part_lost_d(module_instance* m, uint32_t work) { return outer_lost(m, work, 7, {7}); }

// The core lost: the explosion at the core, which is no longer drawn.
uint32_t Lake_foe_core_lost(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t core = guest_rec{m, work}.get(kCore);
  blast(m, core + kObjPos);
  guest_rec c{m, core};
  c.set(kapu::kObjFlags, c.get(kapu::kObjFlags) & ~kCoreDrawn);
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_lake_foe_damage,
    PORT_FN(0x80106550, Lake_foe_damage),
    PORT_FN(0x80106838, Lake_foe_part_lost_a),
    PORT_FN(0x801068C8, Lake_foe_part_lost_b),
    PORT_FN(0x80106958, Lake_foe_part_lost_c),
    PORT_FN(0x801069E4, Lake_foe_part_lost_d),
    PORT_FN(0x80106A70, Lake_foe_core_lost))
