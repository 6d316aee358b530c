/*
 * Turns one spawner work into up to five model works, each with its own subtype and sheet, then
 * closes the spawner.
 */
#include "src/stage_common/town/scene_models_spawn.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

constexpr uint32_t kStage02 = 2;
constexpr uint32_t kModels = 5;
constexpr uint32_t kModelClass = 6;
constexpr uint8_t kKeep = 0x20;
constexpr field<uint8_t> kModelReady{15};
constexpr field<uint16_t> kModelFrame{12};
constexpr field<uint32_t> kModelSheet{28};

}  // namespace

// Spawns the stage's five scene models (stage 02 has its own set) and marks the group spawned.
uint32_t Scene_models_spawn(module_instance* m, const scene_model_ids& c, uint32_t work) {
  fn_frame f(m);
  const uint32_t ids = port::load_u8(m, kapu::kStageByte) == kStage02 ? c.stage02_ids : c.other_ids;
  const bool keep = (guest_rec{m, work}.get(kapu::kObjRunFlags) & kKeep) != 0;
  for (uint32_t i = 0; i < kModels; ++i) {
    const uint32_t w = func_800316BC(m);
    // With no work to be had, only this model is skipped; later ones keep their own subtype and
    // id.
    if (w == 0) continue;
    guest_rec r{m, w};
    // Class in the low byte, subtype above it: i = 3 stores 0x306.
    r.set(kapu::kObjClassSubtype, kModelClass + (i << 8));
    r.set(kapu::kObjFlags, 1);
    // Scene_models_main calls the spawn routine while this byte is 0, the subtype's routine
    // otherwise.
    r.set(kModelReady, 1);
    // Clears bytes 12 and 13 together, the sprite sequencers' counter and index.
    r.set(kModelFrame, 0);
    r.set(kModelSheet, func_8003AC24(m, load_u32(m, ids + 4 * i)));
    if (keep) r.set(kapu::kObjRunFlags, r.get(kapu::kObjRunFlags) | kKeep);
  }
  return Close_EVE_WORK(m, work);
}

}  // namespace stage_common
