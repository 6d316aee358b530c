// A model part attached to a larger object: stretched along z at first,
// rebuilt at a uniform scale whenever its parent selects it, and released
// once the parent no longer wants it.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st06 {
namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::store_u16;

constexpr uint32_t kMatrix = 140;
constexpr field<uint32_t> kParent{184};
constexpr field<uint32_t> kWanted{728};   // of the parent: bit n for part n
constexpr field<uint32_t> kSelected{732};  // of the parent: (n << 1) | 1
constexpr uint8_t kSetupFlags = 6;
constexpr int16_t kScale = 512, kStretched = 1024;

// The matrix as a diagonal (512, 512, z) turned by the work's angles.
void build(module_instance* m, uint32_t work, int16_t z, uint32_t rotation) {
  for (uint32_t i = 0; i < 9; ++i) store_u16(m, work + kMatrix + 2 * i, 0);
  store_u16(m, work + kMatrix, uint16_t(kScale));
  store_u16(m, work + kMatrix + 8, uint16_t(kScale));
  store_u16(m, work + kMatrix + 16, uint16_t(z));
  RotMatrixYXZ(m, work + kapu::kObjAngles, rotation);
  MulMatrix2(m, rotation, work + kMatrix);
}

}  // namespace

// State 0: drawn, its model bound, stretched along z.
uint32_t St06_attached_part_init(module_instance* m, uint32_t work) {
  fn_frame f(m, 32);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kSetupFlags);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjState, 1);
  build(m, work, kStretched, f.local(0));
  return 0;
}

// State 1: a uniform matrix while the parent selects it; released once
// its bit leaves the parent's mask.
uint32_t St06_attached_part_step(module_instance* m, uint32_t work) {
  fn_frame f(m, 32);
  guest_rec w{m, work}, parent{m, w.get(kParent)};
  const uint32_t n = w.get(kapu::kObjSubtype);
  const uint32_t selected = parent.get(kSelected);
  if ((selected & 1) && (selected >> 1) == n) build(m, work, kScale, f.local(0));
  if (((parent.get(kWanted) >> (n & 31)) & 1) == 0) func_800318D8(m, work);
  return 0;
}

namespace {

using namespace stage_common;

// The part's states: set-up, step.
constexpr state_table kPartStates{0x8012B910};

constexpr auto St06_attached_part_release = Obj_work268_release;

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_attached_part,
    PORT_LIB_FN(0x801208B0, Obj_state_dispatch2, kPartStates),
    PORT_FN(0x801208EC, St06_attached_part_init),
    PORT_FN(0x80120968, St06_attached_part_step),
    PORT_FN(0x80120A0C, St06_attached_part_release))
