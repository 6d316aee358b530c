// Carrying an object with a moving parent: a rider follows its parent's
// motion of the last frame (its translation, its rotation about its previous
// position, and its turn about the vertical axis).
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/vec_math.h"
#include "src/kapu_vex.exe/imports.h"

namespace kapu {
namespace {

constexpr uint32_t kSmallWorkIds = 0x80;  // slot ids from 128: works that carry nothing
constexpr uint32_t kTurnedAngles = 0x0FFF0FFF;  // angle x and y as one word

// Frame of the carry.
constexpr uint32_t kCarryPoint = 0;                           // VECTOR P
constexpr uint32_t kCarryPivot = kCarryPoint + kVectorSize;   // VECTOR Q
constexpr uint32_t kCarryAngles = kCarryPivot + kVectorSize;  // SVECTOR
constexpr uint32_t kCarryMatrix = kCarryAngles + kSvectorSize;
constexpr uint32_t kCarryFrameBytes = kCarryMatrix + kMatrixSize;

const port::field<int32_t> kVecAxes[3] = {kVecX, kVecY, kVecZ};

void carry(module_instance* m, fn_frame& f, uint32_t pos16, uint32_t pos,
           port::field<int16_t> heading, uint32_t child, uint32_t parent) {
  guest_rec p{m, parent}, c{m, child};
  if (p.get(kObjSlotId) & kSmallWorkIds) return;
  uint32_t point = f.local(kCarryPoint), pivot = f.local(kCarryPivot);
  guest_rec pt{m, point}, pv{m, pivot}, own{m, child + pos16};
  for (const auto& a : kVecAxes) {
    pt.set(a, own.get(a));
    pv.set(a, p.get(a.within(kObjPrevPos16)));
  }
  if (load_u32(m, parent + kObjAngles) & kTurnedAngles) {
    uint32_t mat = f.local(kCarryMatrix);
    guest_rec ang{m, f.local(kCarryAngles)};
    ang.set(kSvX, uint32_t(-p.get(kObjPrevAngleX)));
    ang.set(kSvY, uint32_t(-p.get(kObjPrevAngleY)));
    ang.set(kSvZ, uint32_t(-p.get(kObjPrevAngleZ)));
    RotMatrix(m, ang.addr, mat);
    Vector_rotate_about(m, mat, point, pivot);
    RotMatrixYXZ(m, parent + kObjAngles, mat);
    Vector_rotate_about(m, mat, point, pivot);
  }
  for (const auto& a : kVecAxes)
    own.set(a, uint32_t(p.get(a.within(kObjPos16))) + uint32_t(pt.get(a)) - uint32_t(pv.get(a)));
  func_80030150(m, child + pos16, child + pos);
  c.set(heading, c.get(heading) + p.get(kObjHeading) - p.get(kObjPrevHeading));
}

}  // namespace

// Carries a work with its parent's last motion (not for parents of the
// 72-byte, event or 80-byte pools).
uint32_t func_80053158(module_instance* m, uint32_t child, uint32_t parent) {
  fn_frame f(m, kCarryFrameBytes);
  carry(m, f, kObjPos16, kObjPos, kObjHeading, child, parent);
  return 0;
}

// Carries the player's second position with its parent's last motion.
uint32_t Obj_place_on_pl(module_instance* m, uint32_t player, uint32_t parent) {
  fn_frame f(m, kCarryFrameBytes);
  carry(m, f, kPlPos16, kPlPos, kPlCarryHeading, player, parent);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(obj_carry,
    PORT_FN(0x80053158, func_80053158),
    PORT_FN(0x8005331C, Obj_place_on_pl))
