#include "src/stage_common/kind_predicates.h"

#include <cstdint>

namespace stage_common {

// 1 for kind 17, else 0.
uint32_t Is_kind_17(module_instance* m, uint32_t kind) {
  fn_frame f(m);
  return kind == 17 ? 1 : 0;
}

// 0 for kinds 57, 76 and 77, else 1.
uint32_t Is_not_kind_57_76_77(module_instance* m, uint32_t kind) {
  fn_frame f(m);
  return kind == 57 || kind == 76 || kind == 77 ? 0 : 1;
}

}  // namespace stage_common
