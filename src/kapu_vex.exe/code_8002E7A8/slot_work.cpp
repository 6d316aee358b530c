// Turns a slot id back into its work's address. The id's top bits name the
// pool and the low bits the record; the pool sizes are not checked, so ids
// past a pool's end give addresses beyond it.
#include "src/kapu_vex.exe/code_8002E7A8/slot_work.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"

namespace kapu {
namespace {

// Ids below 32: bit 4 picks the second 268-byte pool over the player works.
constexpr uint32_t kIdPlayerRangeEnd = 32;
constexpr uint32_t kIdShotPoolBit = 0x10;
constexpr uint32_t kIdPoolBits = 0xE0;
constexpr uint32_t kIdIndex16 = 15;
constexpr uint32_t kIdIndex32 = 31;
constexpr uint32_t kIdIndex64 = 63;
// 0xA0 is the second half of the 72-byte pool's ids.
constexpr uint32_t kIdWork72High = 0xA0;

uint32_t record(const Obj_pool& p, uint32_t index) { return p.base + p.size * index; }

}  // namespace

// The work whose slot id is `id`: player works 0..15, the second 268-byte
// pool 16..31, then 960-, 1444-, 268-, 72-byte works, event works and
// 80-byte works by the id's top three bits.
// QUIRK: the record index is not checked against the pool's size (ids 2..15
// and 48..63 name addresses past their pools).
uint32_t func_80036294(module_instance* m, uint32_t id) {
  port::fn_frame f(m);
  if (id < kIdPlayerRangeEnd && (id & kIdShotPoolBit) != 0)
    return record(kPoolWork268b, id & kIdIndex16);
  switch (id & kIdPoolBits) {
    case kKindWork960: return record(kPoolWork960, id & kIdIndex32);
    case kKindWork1444: return record(kPoolWork1444, id & kIdIndex32);
    case kKindWork268: return record(kPoolWork268, id & kIdIndex32);
    case kKindWork72:
    case kIdWork72High: return record(kPoolWork72, id & kIdIndex64);
    case kKindEveWork: return record(kPoolEveWork, id & kIdIndex32);
    case kKindWork80: return record(kPoolWork80, id & kIdIndex32);
    default: return kPl00Work + kPlWorkSize * (id & kIdIndex16);
  }
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(slot_work,
    PORT_FN(0x80036294, func_80036294))
