// q5_st00's spawner of the closing scene's puff-stream emitters, written
// where its address lies, in the stage's upper code.
#include "src/q5_st00/prelude.h"
#include "src/q5_st00/st00_scenes.h"

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"

namespace q5_st00 {
namespace {

// The puff-stream emitter's work: its class, position and aim.
constexpr field<int32_t> kStreamX{40};
constexpr field<int32_t> kStreamY{44};
constexpr field<int32_t> kStreamZ{48};
constexpr field<int16_t> kStreamPitch{56};
constexpr field<int16_t> kStreamYaw{58};
constexpr uint32_t kStreamClass = 9;
constexpr uint8_t kActive = 1;

}  // namespace

// A puff-stream emitter at the i16 point `v`, aimed by pitch and yaw.
uint32_t St00_fx9_spawn(module_instance* m, uint32_t v, int32_t pitch, int32_t yaw) {
  fn_frame f(m);
  const uint32_t w = func_80031618(m);
  if (w == 0) return 0;
  guest_rec r{m, w}, p{m, v};
  r.set(kapu::kFxParam2, 0);
  r.set(kapu::kFxParam0, kStreamClass);
  r.set(kapu::kFxParam1, 0);
  r.set(kapu::kObjClass, kStreamClass);
  r.set(kapu::kObjFlags, kActive);
  r.set(kStreamX, int32_t(uint32_t(p.get(kapu::kSvX)) << 16));
  r.set(kStreamY, int32_t(uint32_t(p.get(kapu::kSvY)) << 16));
  r.set(kStreamZ, int32_t(uint32_t(p.get(kapu::kSvZ)) << 16));
  r.set(kStreamYaw, yaw);
  r.set(kStreamPitch, pitch);
  return 0;
}

}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_puff_stream,
    PORT_FN(0x8011877C, St00_fx9_spawn))
