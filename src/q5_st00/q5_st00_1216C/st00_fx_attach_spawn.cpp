// q5_st00's spawner of attached sprite effects (the event craft's jets and
// flare), written where its address lies, in the stage's upper code.
#include "src/q5_st00/prelude.h"
#include "src/q5_st00/st00_flyers.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/fx_attach.h"
#include "src/stage_common/imports.h"

namespace q5_st00 {
namespace {

constexpr uint32_t kFxClassAttached = 6;

}  // namespace

// Spawns an effect attached to a parent work.
uint32_t Fx_attach_spawn(module_instance* m, uint32_t parent, uint32_t x, uint32_t y, uint32_t z,
                         uint32_t kind) {
  fn_frame f(m);
  const uint32_t e = func_80031618(m);
  if (e == 0) return 0;
  guest_rec fx{m, e};
  fx.set(kapu::kSvZ.within(kFxOffset), int16_t(z));
  fx.set(kapu::kSvX.within(kFxOffset), int16_t(x));
  fx.set(kFxParent, parent);
  fx.set(kFxDetached, 0);
  fx.set(kapu::kObjSubtype, kind);
  fx.set(kapu::kObjClass, kFxClassAttached);
  fx.set(kapu::kObjFlags, 1);
  fx.set(kapu::kSvY.within(kFxOffset), int16_t(y));
  return e;
}

}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_fx_attach_spawn,
    PORT_FN(0x801185BC, Fx_attach_spawn))
