#include "src/stage_common/field_objects.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

constexpr field<uint32_t> kHitWord{860};  // first word of the work's hit result record

// The mover's work.
constexpr field<int16_t> kMoverSpeedChange = kapu::kObjAccelX;  // positive speeding up, negative braking
constexpr field<int16_t> kMoverPitch = kapu::kObjAngleX;
constexpr uint32_t kHeadingAlongX = 0x400;
constexpr uint32_t kHeadingBackward = 0x800;
constexpr int32_t kProbeLift = 128;
constexpr int32_t kSlopeGain = 3;

// The cell record: mover A's cell, then mover B's.
constexpr field<int16_t> kCellAX{0};
constexpr field<int16_t> kCellAZ{2};
constexpr field<int16_t> kCellBX{4};
constexpr field<int16_t> kCellBZ{6};

bool within(int32_t v, int32_t low, int32_t high) { return low <= v && v <= high; }

}  // namespace

// The family's class routine: the state's routine, then the hit word is
// cleared, so a hit is seen for one frame.
uint32_t Obj_state_dispatch_hitclear(module_instance* m, const state_table& c, uint32_t work) {
  fn_frame f(m);
  run_state(m, c.table, work, kapu::kObjState.offset);
  guest_rec{m, work}.set(kHitWord, 0);
  return 0;
}

// Pitches the mover's model by the slope of the ground under its body
// (sampled half a length behind and ahead along its axis) and by its speed
// change: the nose lifts by half of it while speeding up and dips by twice
// it while braking.
uint32_t Grid_mover_tilt(module_instance* m, uint32_t work, int32_t length) {
  fn_frame f(m, kapu::kSvectorSize);
  if (length == 0) return 0;
  guest_rec w{m, work};
  guest_rec probe{m, f.local(0)};
  probe.set(kapu::kSvX, uint32_t(w.get(kapu::kObjPosX)));
  probe.set(kapu::kSvY, uint32_t(w.get(kapu::kObjPosY) - kProbeLift));
  probe.set(kapu::kSvZ, uint32_t(w.get(kapu::kObjPosZ)));
  probe.set(kapu::kSvPad, 0);
  const int32_t half = length >> 1;
  const uint32_t heading = uint16_t(w.get(kapu::kObjHeading));
  const field<int16_t> axis = (heading & kHeadingAlongX) ? kapu::kSvX : kapu::kSvZ;
  const int32_t centre = probe.get(axis);
  probe.set(axis, uint32_t(centre - half));
  const int32_t behind = int32_t(func_8004920C(m, probe.addr));
  probe.set(axis, uint32_t(centre - half + length));
  const int32_t ahead = int32_t(func_8004920C(m, probe.addr));
  const int32_t k = (heading & kHeadingBackward) ? kSlopeGain : -kSlopeGain;
  const int32_t j = w.get(kMoverSpeedChange);
  const int32_t change = j > 0 ? j >> 1 : 2 * j;
  w.set(kMoverPitch, uint32_t(w.get(kMoverPitch) + (ahead - behind) * k - change));
  return 0;
}

// 0 when mover B's cell lies `dist` cells straight ahead of mover A's in
// direction `dir` (0..3), within a window reaching `width` cells to one side
// and one to the other; 1 otherwise and for any other direction.
uint32_t Grid_mover_not_ahead(module_instance* m, uint32_t cells, uint32_t dir, int32_t dist,
                              int32_t width) {
  fn_frame f(m);
  guest_rec p{m, cells};
  const int32_t ax = p.get(kCellAX), az = p.get(kCellAZ), bx = p.get(kCellBX), bz = p.get(kCellBZ);
  const int32_t d = port::sext16(uint32_t(dist)), wd = port::sext16(uint32_t(width));
  bool ahead = false;
  switch (dir) {
    case 0: ahead = bz == az - d && within(bx, ax - wd, ax + 1); break;
    case 1: ahead = bx == ax - d && within(bz, az - 1, az + wd); break;
    case 2: ahead = bz == az + d && within(bx, ax - 1, ax + wd); break;
    case 3: ahead = bx == ax + d && within(bz, az - wd, az + 1); break;
    default: break;
  }
  return ahead ? 0 : 1;
}

}  // namespace stage_common
