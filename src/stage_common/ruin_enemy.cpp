#include "src/stage_common/ruin_enemy.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

using kapu::fx_copy8;

// Class data of the 960-byte pool: a record holds a 16-byte row per variant.
constexpr uint32_t kClassRowBytes = 16;

// The shadow every ruin enemy drops: size 48, a plain shadow.
constexpr uint32_t kShadowSize = 48;
constexpr uint32_t kShadowB = 512;
constexpr uint32_t kShadowC = 0;

// The body volume: the side bit of the enemies' volumes, and the hit word it
// deals (contact power added) with the extra bits of its result record.
constexpr uint32_t kVolumeSide = 0x8000;
constexpr uint32_t kVolumeHitWord = 0x04880000;
constexpr uint32_t kVolumeExtra = 0x800000;

// The death blast: an alive, positioned common blast.
constexpr uint32_t kBlastFlags = 5;
constexpr uint32_t kBlastSubtype = 0x41;

}  // namespace

uint32_t ruin_class_row(module_instance* m, uint32_t work, uint32_t variant) {
  // QUIRK: neither the class byte nor the variant is checked against the
  // tables' lengths.
  const uint32_t records = load_u32(m, kapu::kClassRecords960);
  const uint32_t record = load_u32(m, records + 4 * guest_rec{m, work}.get(kapu::kObjClass));
  return record + kClassRowBytes * variant;
}

uint32_t ruin_enemy_frame(module_instance* m, const ruin_enemy_layout& l, uint32_t modes,
                          uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjColour, kRuinColourNormal);
  w.set(kapu::kObjAnimPrev, w.get(kapu::kObjAnimNumber));
  fx_copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  fx_copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  fx_copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  fx_copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  w.set(l.random, rand(m));
  call_address(m, load_u32(m, modes + 4 * w.get(kapu::kObjState)), work);
  const uint32_t anim = w.get(kapu::kObjAnimNumber);
  if (anim == w.get(kapu::kObjAnimPrev)) {
    func_80032488(m, work);
  } else {
    func_800322A8(m, work, anim, 0);
  }
  const uint32_t flags = w.get(kapu::kObjFlags);
  if (flags & kapu::kObjFlagDrawn) func_8002C8CC(m, work, kShadowSize, kShadowB, kShadowC);
  if ((flags & kapu::kFxAlive) && (ruin_flags(m, l, work) & kRuinVolume)) {
    fx_copy8(m, work + kRuinModelCentre, work + l.volume);
    func_800341BC(m, work + l.volume, l.volume_size, 0, kVolumeSide, w.get(kapu::kObjSlotId),
                  work + l.result, kVolumeHitWord + w.get(l.power), kVolumeExtra, 0);
  }
  store_u32(m, work + l.result, 0);
  return 0;
}

uint32_t ruin_death_blast(module_instance* m, uint32_t work) {
  return ruin_blast_at(m, kBlastSubtype, work + kapu::kObjPos);
}

uint32_t ruin_blast_at(module_instance* m, uint32_t subtype, uint32_t point) {
  const uint32_t blast = func_80031618(m);
  if (blast != 0) {
    guest_rec b{m, blast};
    b.set(kapu::kObjFlags, kBlastFlags);
    b.set(kapu::kObjClass, kapu::kFxClassBlast);
    b.set(kapu::kObjSubtype, subtype);
    fx_copy8(m, point, blast + kapu::kFxModelPos);
  }
  return blast;
}

}  // namespace stage_common
