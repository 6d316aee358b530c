#include "src/stage_common/obj_hit_check.h"

#include <cstdint>

#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

constexpr uint32_t kHitRecord = 204;

}  // namespace

// True when the work's hit test (its record at +204) reports a hit.
uint32_t Obj_hit_check(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return func_8003648C(m, work + kHitRecord, work) != 0 ? 1 : 0;
}

// True when the work's hit test reports no hit.
uint32_t Obj_hit_check_not(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return func_8003648C(m, work + kHitRecord, work) == 0 ? 1 : 0;
}

}  // namespace stage_common
