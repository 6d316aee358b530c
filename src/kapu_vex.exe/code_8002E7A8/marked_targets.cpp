// Target markers: a marker point flies from the player to an object within
// reach and, on arrival, makes it an interaction target of player 0.
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"
#include "src/kapu_vex.exe/code_8002E7A8/hit_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/slot_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/targets.h"
#include "src/kapu_vex.exe/code_8002E7A8/vec_math.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/imports.h"

namespace kapu {
namespace {

// Marked_target_rec (20 bytes).
constexpr port::field<int16_t> kMarkX{0};
constexpr port::field<int16_t> kMarkY{2};
constexpr port::field<int16_t> kMarkZ{4};
constexpr port::field<uint8_t> kMarkSlot{kMarkedSlot};  // 0: free
constexpr port::field<uint8_t> kMarkState{7};
constexpr port::field<int16_t> kMarkDirX{8};
constexpr port::field<int16_t> kMarkDirY{10};
constexpr port::field<int16_t> kMarkDirZ{12};
// Byte offset of the x, y, z direction triple, for calls that take the address of the whole vector
// instead of single fields.
constexpr uint32_t kMarkDir = 8;
constexpr port::field<uint8_t> kMarkSteps{14};
constexpr port::field<uint8_t> kMarkStraight{15};  // launch style, flipped per registration
constexpr port::field<uint32_t> kMarkRecord{16};
[[maybe_unused]] constexpr uint32_t kMarkWaiting = 0, kMarkFlying = 1;

constexpr uint32_t kMarkMaxBusy = 3;  // a fourth busy record fills the set
constexpr uint32_t kMarkFarDistance = 0x2EFFFFF;
constexpr uint32_t kFlatShift = 9;
constexpr uint32_t kFlatAhead = 2;
constexpr uint32_t kFirstRoamingSlot = 96;  // 268-byte works launch at once
constexpr uint32_t kRunFlagMarkable = 0x80;
constexpr int32_t kLaunchRise = 100;
constexpr uint32_t kStraightSteps = 50, kUpSteps = 15;
constexpr int32_t kUp = -4096;
constexpr int32_t kFlightReach = 26750;
constexpr int32_t kArriveLow = -100, kArriveHigh = 99;
// The step per frame is direction * 25 >> 10, so a component of 4096 moves the marker 4096 * 25 /
// 1024 = 100 units.
constexpr int32_t kStepScale = 25;
constexpr uint32_t kStepShift = 10;
constexpr uint32_t kMarkExtent = 0x80097D18;
constexpr uint32_t kAnyKind = 0xFFFF;

uint32_t mark_rec(uint32_t k) { return kMarkedRecs + kMarkedRecSize * k; }

// Call this once per busy record: the count drops without a check. The record address and the
// launch style stay, since arrival still reads the first and the next registration flips the
// second.
void mark_free(module_instance* m, guest_rec r) {
  r.set(kMarkState, 0);
  r.set(kMarkSlot, 0);
  store_u32(m, kMarkedCount, load_u32(m, kMarkedCount) - 1);
}

bool in_range(int32_t v, int32_t lo, int32_t hi) { return lo <= v && v <= hi; }

}  // namespace

// Hands an object to a free marker, unless one already follows it or all
// four are busy; each registration into a record flips its launch style.
uint32_t Marked_target_add(module_instance* m, uint32_t slot, uint32_t record) {
  fn_frame f(m);
  // All records are searched before a free one is taken, because the object's marker may sit
  // behind a hole. The slot field is one byte, hence the mask; a slot whose low byte is 0 matches
  // a free record and is not registered.
  for (uint32_t k = 0; k < kMarkedRecCount; ++k)
    if (guest_rec{m, mark_rec(k)}.get(kMarkSlot) == (slot & 0xFF)) return 0;
  if (load_u32(m, kMarkedCount) > kMarkMaxBusy) return 0;
  for (uint32_t k = 0; k < kMarkedRecCount; ++k) {
    guest_rec r{m, mark_rec(k)};
    if (r.get(kMarkSlot) != 0) continue;
    // The state is not written here; the marker starts out waiting because mark_free left it at 0.
    r.set(kMarkSlot, slot);
    r.set(kMarkRecord, record);
    r.set(kMarkStraight, r.get(kMarkStraight) == 0 ? 1 : 0);
    store_u32(m, kMarkedCount, load_u32(m, kMarkedCount) + 1);
    return 0;
  }
  return 0;
}

// One frame of one marker: wait until its object is seen ahead, then fly to
// it; on arrival the object becomes an interaction target of player 0.
// 1 in the frame of arrival.
uint32_t Marked_target_step(module_instance* m, uint32_t rec) {
  fn_frame f(m, 4 * kSvectorSize + kVectorSize);
  uint32_t eye = f.local(0), shifts = eye + kSvectorSize, mid = shifts + kSvectorSize;
  uint32_t turned = mid + kSvectorSize, diff = turned + kSvectorSize;
  guest_rec r{m, rec};
  uint32_t slot = r.get(kMarkSlot);
  if (slot == 0) return 0;
  uint32_t obj = func_80036294(m, slot);
  guest_rec o{m, obj};
  // Checked in both states, so a waiting marker is also dropped when its object goes away or gets
  // too far off.
  if (o.get(kObjFlags) == 0 || o.get(kObjDistPl0) > kMarkFarDistance) {
    mark_free(m, r);
    return 0;
  }
  guest_rec pl{m, kPl00Work};
  if (r.get(kMarkState) != kMarkFlying) {
    guest_rec e{m, eye}, cam{m, kCameraEye};
    e.set(kSvX, cam.get(kVecX));
    e.set(kSvY, cam.get(kVecY));
    e.set(kSvZ, cam.get(kVecZ));
    store_u8(m, shifts, kFlatShift);
    if (!(Sector_test_flat(m, eye, obj + kObjPos, shifts, load_u16(m, kPl0Facing)) & kFlatAhead))
      return 0;
    // Either condition is enough to launch: the run flag, or a slot id of 96 and up. Otherwise the
    // marker keeps its record and tries again next frame.
    if (!(o.get(kObjRunFlags) & kRunFlagMarkable) && o.get(kObjSlotId) < kFirstRoamingSlot)
      return 0;
    r.set(kMarkState, kMarkFlying);
    r.set(kMarkX, pl.get(kObjPosX));
    // Negative y is up, so the flight starts 100 units above the player's position.
    r.set(kMarkY, pl.get(kObjPosY) - kLaunchRise);
    r.set(kMarkZ, pl.get(kObjPosZ));
    if (r.get(kMarkStraight) != 0) {
      // This raw difference is not normalised; it only serves as the previous direction in the
      // first flying frame.
      r.set(kMarkDirX, o.get(kObjPosX) - r.get(kMarkX));
      r.set(kMarkDirY, o.get(kObjPosY) - r.get(kMarkY));
      r.set(kMarkDirZ, o.get(kObjPosZ) - r.get(kMarkZ));
      r.set(kMarkSteps, kStraightSteps);
    } else {
      r.set(kMarkSteps, kUpSteps);
      r.set(kMarkDirX, 0);
      r.set(kMarkDirY, kUp);
      r.set(kMarkDirZ, 0);
    }
    return 0;
  }
  int32_t ox = o.get(kObjPosX), oy = o.get(kObjPosY), oz = o.get(kObjPosZ);
  int32_t dx = ox - r.get(kMarkX), dy = oy - r.get(kMarkY), dz = oz - r.get(kMarkZ);
  // The limit keeps the squared length within a signed 32-bit word for VectorNormalS: 3 * 26750 *
  // 26750 = 2146687500, just under 2147483648.
  if (!in_range(dx, -kFlightReach, kFlightReach) || !in_range(dy, -kFlightReach, kFlightReach) ||
      !in_range(dz, -kFlightReach, kFlightReach)) {
    mark_free(m, r);
    return 0;
  }
  guest_rec d{m, diff};
  d.set(kVecX, dx);
  d.set(kVecY, dy);
  d.set(kVecZ, dz);
  VectorNormalS(m, diff, eye);
  // Takes the normalised aim, left in the eye scratch vector, together with the previous
  // direction. The result replaces that direction, so each frame's heading builds on the last.
  func_80033F04(m, turned, eye, rec + kMarkDir, kCone15Sin, kCone15Cos);
  guest_rec n{m, turned};
  r.set(kMarkDirX, n.get(kSvX));
  r.set(kMarkDirY, n.get(kSvY));
  r.set(kMarkDirZ, n.get(kSvZ));
  int32_t sx = sext16(uint32_t((r.get(kMarkDirX) * kStepScale) >> kStepShift));
  int32_t sy = sext16(uint32_t((r.get(kMarkDirY) * kStepScale) >> kStepShift));
  int32_t sz = sext16(uint32_t((r.get(kMarkDirZ) * kStepScale) >> kStepShift));
  // The old position is kept because the midpoint test below needs it after the record has moved.
  int32_t px = r.get(kMarkX), py = r.get(kMarkY), pz = r.get(kMarkZ);
  r.set(kMarkX, px + sx);
  r.set(kMarkY, py + sy);
  r.set(kMarkZ, pz + sz);
  if (func_80049C54(m, rec, rec, kMarkExtent, kAnyKind) != 0) {
    mark_free(m, r);
    return 0;
  }
  guest_rec mp{m, mid};
  // Tests halfway along the step too, so a 100-unit move is probed every 50 units and is less
  // likely to skip something thin.
  mp.set(kSvX, px + (sx >> 1));
  mp.set(kSvY, py + (sy >> 1));
  mp.set(kSvZ, pz + (sz >> 1));
  if (func_80049C54(m, mid, mid, kMarkExtent, kAnyKind) != 0) {
    mark_free(m, r);
    return 0;
  }
  uint32_t steps = r.get(kMarkSteps);
  r.set(kMarkSteps, steps - 1);
  // The last step frees the marker before the arrival test, so a count of 50 gives 49 frames in
  // which it can arrive, and 15 gives 14.
  if (steps == 1) {
    mark_free(m, r);
    return 0;
  }
  int32_t ax = sext16(uint32_t(r.get(kMarkX) - ox));
  int32_t ay = sext16(uint32_t(r.get(kMarkY) - oy));
  int32_t az = sext16(uint32_t(r.get(kMarkZ) - oz));
  // Arrival needs all three axes within -100 to 99 of the object's position as read at the start
  // of this frame.
  if (!in_range(ax, kArriveLow, kArriveHigh) || !in_range(ay, kArriveLow, kArriveHigh) ||
      !in_range(az, kArriveLow, kArriveHigh))
    return 0;
  mark_free(m, r);
  // Reading the record address after mark_free works because that leaves the field alone. Only bit
  // 0 of the follow word is set; its other bits are kept.
  uint32_t follow = r.get(kMarkRecord) + kHitRecFollow.offset;
  store_u32(m, follow, load_u32(m, follow) | 1);
  return 1;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(marked_targets,
    PORT_FN(0x80036C50, Marked_target_add),
    PORT_FN(0x80036D40, Marked_target_step))
