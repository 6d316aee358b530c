#include "src/stage_common/weapon_pieces.h"

#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// The puff: common effect class 0x83, subtype 1, at the work's position.
constexpr uint16_t kFxPuff = 0x0183;
constexpr uint8_t kFxPuffFlags = 1;

}  // namespace

// Leaves a puff effect (class 0x83, subtype 1) at the work's position; none
// when the 72-byte pool is full.
uint32_t Fx_spawn_83_01(module_instance* m, uint32_t work) {
  fn_frame f(m);
  uint32_t e = func_80031618(m);
  if (e == 0) return 0;
  guest_rec fx{m, e}, w{m, work};
  fx.set(kapu::kObjClassSubtype, kFxPuff);
  fx.set(kapu::kObjFlags, kFxPuffFlags);
  fx.set(field<int16_t>{kapu::kSmallPos}, w.get(kapu::kObjPosX));
  fx.set(field<int16_t>{kapu::kSmallPos + 2}, w.get(kapu::kObjPosY));
  fx.set(field<int16_t>{kapu::kSmallPos + 4}, w.get(kapu::kObjPosZ));
  return 0;
}

// 0 while player 0 holds the special-weapon button and its arm fires, else
// 1; the arm is asked only while the button is held.
uint32_t Weapon_button_idle(module_instance* m) {
  fn_frame f(m);
  if ((port::load_u16(m, kapu::kPl0Held) & port::load_u16(m, kapu::kPl0WeaponButton)) != 0 &&
      func_8004324C(m, kapu::kPl00Work) != 0)
    return 0;
  return 1;
}

}  // namespace stage_common
