/*
 * Fills a newly taken work with a fader's class, length and colour and distance values, and leaves
 * the fading itself to that work.
 */
#include "src/q5_st1a/prelude.h"
#include "src/q5_st1a/st1a_fog_fader.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"

namespace q5_st1a {
namespace {

constexpr uint32_t kFaderClass = 51;
constexpr uint32_t kTargetAt = 20, kStartAt = 44;
constexpr field<uint8_t> kFaderStep{10};
constexpr field<uint8_t> kFaderLength{11};

}  // namespace

void st1a_fog_fader(module_instance* m, uint32_t subtype, uint32_t frames,
                    const fog_values& target, const fog_values* start) {
  const uint32_t p = func_80031518(m);
  if (p == 0) return;
  guest_rec f{m, p};
  f.set(kapu::kObjFlags, 1);
  f.set(kapu::kObjClass, kFaderClass);
  f.set(kapu::kObjSubtype, subtype);
  f.set(kFaderStep, 0);
  // The length is kept in one byte, so frames must not exceed 255.
  f.set(kFaderLength, frames);
  for (uint32_t i = 0; i < 4; ++i) {
    port::store_u16(m, p + kTargetAt + 2 * i, uint16_t(target[i]));
    // Without start values, the eight bytes from +44 are left as they were when the work was
    // taken.
    if (start != nullptr) port::store_u16(m, p + kStartAt + 2 * i, uint16_t((*start)[i]));
  }
}

}  // namespace q5_st1a

PORT_GAME_FILE(st1a_fog_fader)
