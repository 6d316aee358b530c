// The per-pool runners. A work runs when bit 0 of its flags byte +0 and bit 0
// of its run flags +6 are both set; its routine comes from the class tables
// (the stage overlay's for stage classes, the executable's for common ones)
// and is called by console address with the work as its one argument.
//
// After each call the runner goes on from the pool's current-work word, so a
// routine that stores another record's address there makes the walk continue
// after that record.
#include "src/kapu_vex.exe/main/obj_runners.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"

namespace kapu {
namespace {

constexpr uint32_t kRunBit = 0x01;
constexpr uint32_t kCommonClasses = 128;  // classes from here on are the executable's

// Which 72-byte works a runner takes: all, stage classes or common classes.
enum class class_range { all, stage, common };

using routine_lookup = uint32_t (*)(module_instance* m, guest_rec w);

// Word `index` of the table whose address is the word at `table_word`.
uint32_t table_entry(module_instance* m, uint32_t table_word, uint32_t index) {
  return load_u32(m, load_u32(m, table_word) + 4 * index);
}

// Two levels: the class's entry addresses its own table of routines.
uint32_t two_level(module_instance* m, uint32_t table_word, guest_rec w) {
  uint32_t class_table = table_entry(m, table_word, w.get(kObjClass));
  return load_u32(m, class_table + 4 * w.get(kObjRoutine));
}

uint32_t lookup_960(module_instance* m, guest_rec w) { return two_level(m, kStageClassTable960, w); }
uint32_t lookup_1444(module_instance* m, guest_rec w) {
  return two_level(m, kStageClassTable1444, w);
}
uint32_t lookup_268b(module_instance* m, guest_rec w) {
  return load_u32(m, kMainClassTable268 + 4 * w.get(kObjClass));
}
uint32_t lookup_268(module_instance* m, guest_rec w) {
  uint32_t cls = w.get(kObjClass);
  if (cls < kCommonClasses) return table_entry(m, kStageClassTable268, cls);
  return load_u32(m, kMainClassTable268 + 4 * cls);
}
uint32_t lookup_72(module_instance* m, guest_rec w) {
  return table_entry(m, kStageClassTable72, w.get(kObjClass));
}
uint32_t lookup_72_common(module_instance* m, guest_rec w) {
  return load_u32(m, kMainClassTable72 + 4 * w.get(kObjClass));
}
uint32_t lookup_eve(module_instance* m, guest_rec w) {
  return table_entry(m, kStageClassTableEve, w.get(kObjClass));
}
uint32_t lookup_80(module_instance* m, guest_rec w) {
  return table_entry(m, kStageClassTable80, w.get(kObjClass));
}

bool in_range(class_range r, uint32_t cls) {
  switch (r) {
    case class_range::stage: return cls < kCommonClasses;
    case class_range::common: return cls >= kCommonClasses;
    default: return true;
  }
}

void run_pool(module_instance* m, const Obj_pool& p, uint32_t current_word, routine_lookup lookup,
              class_range range = class_range::all) {
  const uint32_t end = p.base + p.count * p.size;
  uint32_t work = p.base;
  store_u32(m, current_word, work);
  while (work < end) {
    guest_rec w{m, work};
    bool runs = (w.get(kObjFlags) & kRunBit) && (w.get(kObjRunFlags) & kRunBit);
    if (!runs || !in_range(range, w.get(kObjClass))) {
      work += p.size;
      store_u32(m, current_word, work);
      continue;
    }
    call_address(m, lookup(m, w), work);
    work = load_u32(m, current_word) + p.size;
    store_u32(m, current_word, work);
  }
}

}  // namespace

// Runs the live works of the 960-byte pool (two-level stage tables).
uint32_t Obj_work960_exec(module_instance* m) {
  fn_frame f(m);
  run_pool(m, kPoolWork960, kCurWork960, lookup_960);
  return 0;
}

// Runs the live works of the 1444-byte pool (two-level stage tables).
uint32_t Obj_work1444_exec(module_instance* m) {
  fn_frame f(m);
  run_pool(m, kPoolWork1444, kCurWork1444, lookup_1444);
  return 0;
}

// Runs the live works of the second 268-byte pool (the shots and other
// common works), every class from the executable's table.
uint32_t Obj_work268b_exec(module_instance* m) {
  fn_frame f(m);
  run_pool(m, kPoolWork268b, kCurWork268, lookup_268b);
  return 0;
}

// Runs the live works of the 268-byte pool: stage classes from the stage's
// table, common classes from the executable's.
uint32_t Obj_work268_exec(module_instance* m) {
  fn_frame f(m);
  run_pool(m, kPoolWork268, kCurWork268, lookup_268);
  return 0;
}

// Runs the live 72-byte works of the stage classes.
uint32_t Obj_work72_exec(module_instance* m) {
  fn_frame f(m);
  run_pool(m, kPoolWork72, kCurWork72, lookup_72, class_range::stage);
  return 0;
}

// Runs the live 72-byte works of the common classes.
uint32_t Obj_work72_common_exec(module_instance* m) {
  fn_frame f(m);
  run_pool(m, kPoolWork72, kCurWork72, lookup_72_common, class_range::common);
  return 0;
}

// Runs the live event works.
uint32_t EVE_WORK_exec(module_instance* m) {
  fn_frame f(m);
  run_pool(m, kPoolEveWork, kCurEveWork, lookup_eve);
  return 0;
}

// Runs the live works of the 80-byte pool.
uint32_t Obj_work80_exec(module_instance* m) {
  fn_frame f(m);
  run_pool(m, kPoolWork80, kCurWork80, lookup_80);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(obj_runners,
    PORT_FN(0x80016FD4, Obj_work960_exec),
    PORT_FN(0x80017094, Obj_work1444_exec),
    PORT_FN(0x80017154, Obj_work268b_exec),
    PORT_FN(0x80017210, Obj_work268_exec),
    PORT_FN(0x800172F4, Obj_work72_exec),
    PORT_FN(0x800173B4, Obj_work72_common_exec),
    PORT_FN(0x80017478, EVE_WORK_exec),
    PORT_FN(0x80017528, Obj_work80_exec))
