// Sweeps over whole groups of works: stopping, resuming, hiding, showing or
// releasing the pools a mask chooses; clearing the works of a room that the
// player leaves (keeping and moving the marked ones); and releasing every
// work whose model data lies in the stage's own data area before that area is
// loaded again.
#include "src/kapu_vex.exe/code_8001F828/bg_model.h"
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_setup.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"

namespace kapu {
namespace {

constexpr uint32_t kRunBit = 0x01;
constexpr uint32_t kDrawBit = 0x02;
constexpr uint32_t kSwitches = kRunBit | kDrawBit;
constexpr uint32_t kKeepOnRoomChange = 0x20;  // run flags +6
constexpr uint32_t kCommonClasses = 128;
constexpr uint32_t kPlPresent0 = 0x80000000;
constexpr uint32_t kPlPresent1 = 0x40000000;
constexpr uint32_t kStageDataLast = 0x8018FFFF;  // model data up to here is the stage's own

bool allocated(module_instance* m, const Obj_pool& p, uint32_t n) {
  return load_u32(m, p.alloc_mask + 4 * (n / kSlotsPerMask)) & shr(kSlotBit0, n % kSlotsPerMask);
}

uint32_t record_of(const Obj_pool& p, uint32_t n) { return p.base + n * p.size; }

// The toggles and sets of an operation as masks of the run and draw bits:
// the new byte is (old XOR toggles) OR sets.
uint32_t op_toggles(uint32_t op) {
  return ((op & kOpToggleRun) ? kRunBit : 0) | ((op & kOpToggleDraw) ? kDrawBit : 0);
}
uint32_t op_sets(uint32_t op) {
  return ((op & kOpSetRun) ? kRunBit : 0) | ((op & kOpSetDraw) ? kDrawBit : 0);
}

// Releases a work of one of the large pools (pending bit, byte +0 cleared).
void release_in(module_instance* m, const Obj_pool& p, uint32_t work) {
  if (&p == &kPoolWork960) func_80031824(m, work);
  else if (&p == &kPoolWork1444) func_8003187C(m, work);
  else if (&p == &kPoolWork268b) func_80031930(m, work);
  else if (&p == &kPoolWork268) func_800318D8(m, work);
  else if (&p == &kPoolEveWork) Close_EVE_WORK(m, work);
  else if (&p == &kPoolWork80) func_80031A4C(m, work);
  else func_80031988(m, work);
}

// One pool of the flag sweep: release (after unlinking its riders when
// `unlink`) or apply the operation to every chosen work.
void flag_pool(module_instance* m, const Obj_pool& p, uint32_t op, bool unlink,
               bool or_switched = false) {
  for (uint32_t n = 0; n < p.count; ++n) {
    uint32_t work = record_of(p, n);
    bool chosen = allocated(m, p, n) ||
                  (or_switched && (guest_rec{m, work}.get(kObjFlags) & kSwitches));
    if (!chosen) continue;
    if (op & kOpRelease) {
      if (unlink) func_80052528(m, work);
      release_in(m, p, work);
    } else {
      Obj_work_flag_apply(m, work, op);
    }
  }
}

// The allocated 72-byte works of the common classes or of the stage classes.
template <typename Fn>
void each_work72(module_instance* m, bool common, Fn fn) {
  const Obj_pool& p = kPoolWork72;
  for (uint32_t n = 0; n < p.count; ++n) {
    uint32_t work = record_of(p, n);
    if (!allocated(m, p, n)) continue;
    if ((guest_rec{m, work}.get(kObjClass) >= kCommonClasses) == common) fn(work);
  }
}

void flag_work72(module_instance* m, bool common, uint32_t op) {
  each_work72(m, common, [&](uint32_t work) {
    if (op & kOpRelease) func_80031988(m, work);
    else Obj_work_flag_apply(m, work, op);
  });
}

void flag_player(module_instance* m, uint32_t bit, uint32_t work, uint32_t op) {
  uint32_t present = load_u32(m, kPlPresenceMask);
  if (!(present & bit)) return;
  if (op & kOpRelease) {
    store_u32(m, kPlPresenceMask, present & ~bit);
    guest_rec{m, work}.set(kObjFlags, 0);
  } else {
    Obj_work_flag_apply(m, work, op);
  }
}

// The background records keep both switches in byte +0.
void flag_bg_models(module_instance* m, uint32_t op) {
  for (uint32_t i = 0; i < kBgModelCount; ++i) {
    guest_rec r{m, kBgModelRecs + kBgModelBytes * i};
    uint32_t flags = r.get(kBgSwitches);
    if (!(flags & (kBgAnimate | kBgDraw))) continue;
    if (op & kOpRelease) r.set(kBgSwitches, 0);
    else if (op & (kOpToggleRun | kOpSetRun | kOpToggleDraw | kOpSetDraw))
      r.set(kBgSwitches, (flags ^ op_toggles(op)) | op_sets(op));
  }
}

using shift_fn = uint32_t (*)(module_instance*, uint32_t, uint32_t);

// Room clear of one chosen work: a marked work is moved by the offset (when
// there is one), any other is released.
void clear_work(module_instance* m, const Obj_pool& p, uint32_t work, uint32_t offset,
                shift_fn shift) {
  if (guest_rec{m, work}.get(kObjRunFlags) & kKeepOnRoomChange) {
    if (offset) shift(m, work, offset);
  } else {
    release_in(m, p, work);
  }
}

void clear_pool(module_instance* m, const Obj_pool& p, uint32_t offset, shift_fn shift) {
  for (uint32_t n = 0; n < p.count; ++n)
    if (allocated(m, p, n)) clear_work(m, p, record_of(p, n), offset, shift);
}

// Stage-data release of one pool: works whose resource word is at most the
// stage area's last address (0 included).
void release_stage_bound(module_instance* m, const Obj_pool& p, port::field<uint32_t> resource,
                         bool unlink) {
  for (uint32_t n = 0; n < p.count; ++n) {
    uint32_t work = record_of(p, n);
    if (!allocated(m, p, n) || guest_rec{m, work}.get(resource) > kStageDataLast) continue;
    if (unlink) func_80052528(m, work);
    release_in(m, p, work);
  }
}

}  // namespace

// Applies one operation to a work's run flags: toggles of run and draw
// first, then sets.
uint32_t Obj_work_flag_apply(module_instance* m, uint32_t work, uint32_t op) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjRunFlags, (w.get(kObjRunFlags) ^ op_toggles(op)) | op_sets(op));
  return 0;
}

// Stops, resumes, hides, shows or releases every live work of the pools the
// mask chooses, the player works and the background records included.
uint32_t Obj_work_flag_change(module_instance* m, uint32_t mask, uint32_t op) {
  fn_frame f(m);
  if (mask & kSweepPlayers) {
    flag_player(m, kPlPresent0, kPl00Work, op);
    flag_player(m, kPlPresent1, kPl01Work, op);
  }
  if (mask & kSweepWork960) flag_pool(m, kPoolWork960, op, true);
  if (mask & kSweepWork1444) flag_pool(m, kPoolWork1444, op, true);
  if (mask & kSweepWork268b) flag_pool(m, kPoolWork268b, op, true);
  if (mask & kSweepWork268) flag_pool(m, kPoolWork268, op, true, true);
  if (mask & kSweepWork72Common) flag_work72(m, true, op);
  if (mask & kSweepWork72Stage) flag_work72(m, false, op);
  if (mask & kSweepEveWork) flag_pool(m, kPoolEveWork, op, false);
  if (mask & kSweepWork80) flag_pool(m, kPoolWork80, op, true);
  if (mask & kSweepBgModels) flag_bg_models(m, op);
  return 0;
}

// Releases the works of the chosen pools when the player changes room; works
// marked to survive the change stay and move by the room offset (x and z of
// the SVECTOR at `offset`; 0: no offset).
uint32_t Obj_work_room_clear(module_instance* m, uint32_t mask, uint32_t offset) {
  fn_frame f(m);
  if (mask & kSweepWork960) clear_pool(m, kPoolWork960, offset, Obj_work_shift);
  if (mask & kSweepWork1444) clear_pool(m, kPoolWork1444, offset, Obj_work_shift);
  if (mask & kSweepWork268b) clear_pool(m, kPoolWork268b, offset, Obj_work_shift);
  if (mask & kSweepWork268) clear_pool(m, kPoolWork268, offset, Obj_work_shift);
  if (mask & kSweepWork72Common)
    each_work72(m, true, [&](uint32_t w) { clear_work(m, kPoolWork72, w, offset, Obj_small_shift); });
  if (mask & kSweepWork72Stage)
    each_work72(m, false, [&](uint32_t w) { clear_work(m, kPoolWork72, w, offset, Obj_small_shift); });
  if (mask & kSweepEveWork) clear_pool(m, kPoolEveWork, offset, EVE_WORK_shift);
  if (mask & kSweepWork80) clear_pool(m, kPoolWork80, offset, Obj_small_shift);
  return 0;
}

// Moves a large work (its position, previous position and both 16.16
// copies) by the room offset's x and z.
uint32_t Obj_work_shift(module_instance* m, uint32_t work, uint32_t offset) {
  fn_frame f(m);
  guest_rec w{m, work}, o{m, offset};
  int32_t dx = o.get(kSvX), dz = o.get(kSvZ);
  uint32_t dx16 = uint32_t(dx) << 16, dz16 = uint32_t(dz) << 16;
  w.set(kObjPosX, w.get(kObjPosX) + dx);
  w.set(kObjPosZ, w.get(kObjPosZ) + dz);
  w.set(kObjPos16X, uint32_t(w.get(kObjPos16X)) + dx16);
  w.set(kObjPos16Z, uint32_t(w.get(kObjPos16Z)) + dz16);
  w.set(kObjPrevPosX, w.get(kObjPrevPosX) + dx);
  w.set(kObjPrevPosZ, w.get(kObjPrevPosZ) + dz);
  w.set(kObjPrevPos16X, uint32_t(w.get(kObjPrevPos16X)) + dx16);
  w.set(kObjPrevPos16Z, uint32_t(w.get(kObjPrevPos16Z)) + dz16);
  return 0;
}

// Moves a 72- or 80-byte work's position block in use (the second one while
// bit 2 of byte +0 is set) by the room offset's x and z.
uint32_t Obj_small_shift(module_instance* m, uint32_t work, uint32_t offset) {
  fn_frame f(m);
  guest_rec w{m, work}, o{m, offset};
  uint32_t block = (w.get(kObjFlags) & kSmallFlagPos2) ? kSmallPos2 : kSmallPos;
  guest_rec pos{m, work + block};
  pos.set(kSvX, pos.get(kSvX) + o.get(kSvX));
  pos.set(kSvZ, pos.get(kSvZ) + o.get(kSvZ));
  return 0;
}

// Moves an event work by the room offset's x and z.
uint32_t EVE_WORK_shift(module_instance* m, uint32_t work, uint32_t offset) {
  fn_frame f(m);
  guest_rec pos{m, work + kEvePos}, o{m, offset};
  pos.set(kSvX, pos.get(kSvX) + o.get(kSvX));
  pos.set(kSvZ, pos.get(kSvZ) + o.get(kSvZ));
  return 0;
}

// Releases every work bound to model data in the stage's own data area,
// before the stage data is loaded again. Player works, event works and the
// background records stay.
uint32_t func_8002FBF4(module_instance* m) {
  fn_frame f(m);
  release_stage_bound(m, kPoolWork960, kObjModel, true);
  release_stage_bound(m, kPoolWork1444, kObjModel, true);
  release_stage_bound(m, kPoolWork268b, kObjModel, true);
  release_stage_bound(m, kPoolWork268, kObjModel, true);
  release_stage_bound(m, kPoolWork72, kSmallData, false);
  release_stage_bound(m, kPoolWork80, kSmallData, true);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(obj_sweeps,
    PORT_FN(0x8002EE90, Obj_work_flag_change),
    PORT_FN(0x8002F3A8, Obj_work_flag_apply),
    PORT_FN(0x8002F420, Obj_work_room_clear),
    PORT_FN(0x8002F884, Obj_work_shift),
    PORT_FN(0x8002F928, Obj_small_shift),
    PORT_FN(0x8002F998, EVE_WORK_shift),
    PORT_FN(0x8002FBF4, func_8002FBF4))
