// Resuming every object at once: the run bit of every present player work,
// of every allocated work of the pools and of the switched-on background
// records.
#include "src/kapu_vex.exe/code_8001F828/bg_model.h"
#include "src/kapu_vex.exe/main/obj_exec.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kRunBit = 0x01;
constexpr uint32_t kPlPresent0 = 0x80000000;
constexpr uint32_t kPlPresent1 = 0x40000000;
constexpr uint32_t kObjSwitches = 0x03;  // byte +0: run and draw
constexpr uint32_t kWork72Classes = 128;  // the 72-byte pool's common classes start here

void run_bit_on(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kObjRunFlags, w.get(kObjRunFlags) | kRunBit);
}

bool allocated(module_instance* m, const Obj_pool& p, uint32_t n) {
  return load_u32(m, p.alloc_mask + 4 * (n / kSlotsPerMask)) & shr(kSlotBit0, n % kSlotsPerMask);
}

// Every allocated work of the pool (`or_switched`: also a free record whose
// byte +0 still has a switch on).
void run_pool(module_instance* m, const Obj_pool& p, bool or_switched = false) {
  for (uint32_t n = 0; n < p.count; ++n) {
    uint32_t work = p.base + n * p.size;
    bool on = allocated(m, p, n) ||
              (or_switched && (guest_rec{m, work}.get(kObjFlags) & kObjSwitches));
    if (on) run_bit_on(m, work);
  }
}

// The allocated 72-byte works of the common classes (128 and up) or of the
// stage classes.
void run_work72(module_instance* m, bool common) {
  const Obj_pool& p = kPoolWork72;
  for (uint32_t n = 0; n < p.count; ++n) {
    uint32_t work = p.base + n * p.size;
    if (!allocated(m, p, n)) continue;
    if ((guest_rec{m, work}.get(kObjClass) >= kWork72Classes) == common) run_bit_on(m, work);
  }
}

}  // namespace

// Sets the run bit of every object: present player works, every allocated
// work of the pools and the background records that are switched on.
uint32_t Obj_work_run_all(module_instance* m) {
  fn_frame f(m);
  uint32_t present = load_u32(m, kPlPresenceMask);
  if (present & kPlPresent0) run_bit_on(m, kPl00Work);
  if (present & kPlPresent1) run_bit_on(m, kPl01Work);
  run_pool(m, kPoolWork960);
  run_pool(m, kPoolWork1444);
  run_pool(m, kPoolWork268b);
  run_pool(m, kPoolWork268, true);
  run_work72(m, true);
  run_work72(m, false);
  run_pool(m, kPoolEveWork);
  run_pool(m, kPoolWork80);
  for (uint32_t i = 0; i < kBgModelCount; ++i) {
    guest_rec r{m, kBgModelRecs + kBgModelBytes * i};
    uint32_t flags = r.get(kBgSwitches);
    if (flags & (kBgAnimate | kBgDraw)) r.set(kBgSwitches, flags | kBgAnimate);
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(obj_exec)
