// The frame's listed primitives: a primitive carved from the frame's
// primitive memory whose address is also put on Prim_list, for the list
// drawers to finish and link later in the frame.
#include "src/kapu_vex.exe/code_80027678/prim_list.h"

namespace kapu {
namespace {

constexpr uint32_t kListedSpriteBytes = 40;
constexpr uint32_t kListedLineBytes = 32;

// Lists and carves one primitive of `bytes` bytes; 0 (nothing changed)
// when the list is full.
uint32_t prim_list_take(module_instance* m, uint32_t bytes) {
  uint32_t n = load_u32(m, kPrimListCount);
  if (n >= kPrimListMax) return 0;
  uint32_t p = load_u32(m, kSpPrimNext);
  store_u32(m, kPrimListCount, n + 1);
  store_u32(m, kPrimList + 4 * n, p);
  store_u32(m, kSpPrimNext, p + bytes);
  return p;
}

}  // namespace

// Takes a listed 40-byte primitive (a sprite for the list drawers), or 0
// when 256 are listed.
uint32_t func_8002D464(module_instance* m) {
  fn_frame f(m);
  return prim_list_take(m, kListedSpriteBytes);
}

// Takes a listed 32-byte primitive, or 0 when 256 are listed.
uint32_t func_8002D4B8(module_instance* m) {
  fn_frame f(m);
  return prim_list_take(m, kListedLineBytes);
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(prim_listing,
    PORT_FN(0x8002D464, func_8002D464),
    PORT_FN(0x8002D4B8, func_8002D4B8))
