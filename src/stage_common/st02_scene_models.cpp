#include "src/stage_common/st02_scene_models.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// The scene models' data ids: stage 02's list and every other stage's.
constexpr uint32_t kIdsStage02 = 0x80107E24;
constexpr uint32_t kIdsOther = 0x80107E38;
constexpr uint32_t kStage02 = 2;
constexpr uint32_t kModelCount = 5;

// An animator: class 6 with its model's subtype, marked spawned (+15), its
// frame and cell counters (+12, +13) cleared and its data block (+28).
constexpr uint16_t kClass6 = 0x0006;
constexpr field<uint8_t> kSpawned{15};
constexpr field<uint16_t> kCounters{12};
constexpr field<uint32_t> kBlock{28};
constexpr uint8_t kKeepBit = 0x20;

}  // namespace

// One animator per scene model (the data ids by the stage byte), each kept
// across rooms when the spawner is; a full pool leaves a model out. The
// spawner is released; its release's result is returned.
uint32_t St02_scene_models_spawn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t ids = port::load_u8(m, kapu::kStageByte) == kStage02 ? kIdsStage02 : kIdsOther;
  guest_rec spawner{m, work};
  for (uint32_t k = 0; k < kModelCount; ++k) {
    const uint32_t e = func_800316BC(m);
    if (e == 0) continue;
    guest_rec w{m, e};
    w.set(kapu::kObjClassSubtype, uint16_t(kClass6 + 0x100 * k));
    w.set(kapu::kObjFlags, 1);
    w.set(kSpawned, 1);
    w.set(kCounters, 0);
    w.set(kBlock, func_8003AC24(m, load_u32(m, ids + 4 * k)));
    if (spawner.get(kapu::kObjRunFlags) & kKeepBit)
      w.set(kapu::kObjRunFlags, uint8_t(w.get(kapu::kObjRunFlags) | kKeepBit));
  }
  return Close_EVE_WORK(m, work);
}

}  // namespace stage_common
