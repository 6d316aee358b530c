// Solid objects and movers: objects that others must not pass through
// register as solids every frame, objects that solids push and carry
// register as movers, and once a frame every mover is tested against every
// solid, with the last contact left in the mover's Solid_result. Also the
// clearing of riding links to an object about to disappear.
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kRunOrDraw = 3;  // bits of byte +0: registered only with one set
constexpr uint32_t kLastKind = 7;
constexpr uint32_t kKindProxyFirst = 4;  // kinds 4-7 stand in a Solid_proxy
constexpr uint32_t kKindCarries = 1;     // odd kinds carry their riders
constexpr uint32_t kKindTurnLeftOut = 2;  // kinds 2, 3 (and 4-7) leave the turn out
constexpr int32_t kOwnPosition = -1;
constexpr uint32_t kMoverEntrySize = 4;

// The word of a 72- or 80-byte work that its proxy takes as Coll_extent.
constexpr port::field<uint32_t> kSmallSolidExtent{68};

// Fills the Solid_proxy from a 72- or 80-byte work: its second position
// block as position and previous position, no speed and no turn, its
// extent word and its data pointer as the model.
void proxy_fill(module_instance* m, uint32_t record) {
  guest_rec px{m, kSolidProxy}, r{m, record};
  const int32_t x = r.get(kSvX.within(kSmallPos2));
  const int32_t y = r.get(kSvY.within(kSmallPos2));
  const int32_t z = r.get(kSvZ.within(kSmallPos2));
  px.set(kObjPosX, x);
  px.set(kObjPosY, y);
  px.set(kObjPosZ, z);
  px.set(kObjPrevPosX, x);
  px.set(kObjPrevPosY, y);
  px.set(kObjPrevPosZ, z);
  px.set(kObjPos16X, port::shl(uint32_t(x), port::kFractionBits));
  px.set(kObjPos16Y, port::shl(uint32_t(y), port::kFractionBits));
  px.set(kObjPos16Z, port::shl(uint32_t(z), port::kFractionBits));
  px.set(kObjPrevPos16X, port::shl(uint32_t(x), port::kFractionBits));
  px.set(kObjPrevPos16Y, port::shl(uint32_t(y), port::kFractionBits));
  px.set(kObjPrevPos16Z, port::shl(uint32_t(z), port::kFractionBits));
  px.set(kObjVelX, 0);
  px.set(kObjVelY, 0);
  px.set(kObjVelZ, 0);
  px.set(kObjAngleX, 0);
  px.set(kObjHeading, 0);
  px.set(kObjAngleZ, 0);
  px.set(kObjCollExtent, r.get(kSmallSolidExtent));
  px.set(kObjModel, r.get(kSmallData));
}

// Runs the test of one solid entry against a mover.
uint32_t solid_test(module_instance* m, uint32_t entry, uint32_t mover) {
  guest_rec e{m, entry};
  const uint32_t record = e.get(kSolidRecord);
  const uint32_t kind = e.get(kSolidKind);
  const bool carries = kind & kKindCarries;
  if (kind >= kKindProxyFirst) {
    proxy_fill(m, record);
    if (carries)
      return Solid_carry_test(m, kSolidProxy, mover, record, kOwnPosition, e.get(kSolidFlags), 1);
    return Solid_push_test(m, kSolidProxy, mover, kOwnPosition, 1);
  }
  const uint32_t fixed = (kind & kKindTurnLeftOut) ? 1 : 0;
  const int32_t point = e.get(kSolidPoint);
  if (carries) return Solid_carry_test(m, record, mover, record, point, e.get(kSolidFlags), fixed);
  return Solid_push_test(m, record, mover, point, fixed);
}

// Calls Solid_link_clear for every allocated work of one pool (or the
// player works), slot n by bit 0x80000000 >> n of its mask.
void links_clear_in(module_instance* m, uint32_t record, uint32_t mask_addr, uint32_t base,
                    uint32_t count, uint32_t size) {
  const uint32_t mask = load_u32(m, mask_addr);
  for (uint32_t n = 0; n < count; ++n)
    if (mask & port::shr(kSlotBit0, n)) Solid_link_clear(m, record, base + n * size);
}

const char kSolidListFullKey[] = "solid list full";
const char kMoverListFullKey[] = "mover list full";

}  // namespace

// Registers a solid for this frame's collision (when it runs or draws):
// its record, kind, reference point (-1 its position, n joint n) and the
// contact flags handed to a carry test.
uint32_t func_80051B68(module_instance* m, uint32_t record, uint32_t kind, uint32_t point,
                       uint32_t flags) {
  port::fn_frame f(m);
  if (!(guest_rec{m, record}.get(kObjFlags) & kRunOrDraw)) return 0;
  const uint32_t end = load_u32(m, kSolidListEnd);
  // MENDED: the console appends without a bound; a 65th solid of a frame
  // would overwrite the mover list after the entries. It is dropped with
  // one line instead (SolidListDropsThe65thSolid).
  if (end - kSolidList >= kSolidCapacity * kSolidEntrySize) {
    port_log_limited(kSolidListFullKey, 1, "solid list full (%u entries): solid 0x%08X dropped",
                     kSolidCapacity, record);
    return 0;
  }
  guest_rec e{m, end};
  e.set(kSolidRecord, record);
  e.set(kSolidKind, kind);
  e.set(kSolidPoint, point);
  e.set(kSolidFlags, flags);
  store_u32(m, kSolidListEnd, end + kSolidEntrySize);
  return 0;
}

// Registers a mover for this frame's collision (when it runs or draws) and
// clears its last contact in any case.
uint32_t func_80051BAC(module_instance* m, uint32_t record) {
  port::fn_frame f(m);
  guest_rec w{m, record};
  if (w.get(kObjFlags) & kRunOrDraw) {
    const uint32_t end = load_u32(m, kMoverListEnd);
    // MENDED: the console appends without a bound; a 243rd mover of a frame
    // would overwrite the event camera state after the list. It is dropped
    // with one line instead (MoverListDropsThe243rdMover).
    if (end - kMoverList >= kMoverCapacity * kMoverEntrySize) {
      port_log_limited(kMoverListFullKey, 1, "mover list full (%u entries): mover 0x%08X dropped",
                       kMoverCapacity, record);
    } else {
      store_u32(m, end, record);
      store_u32(m, kMoverListEnd, end + kMoverEntrySize);
    }
  }
  w.set(kObjSolidResult, 0);
  return 0;
}

// Empties the solid and mover lists.
uint32_t Solid_lists_reset(module_instance* m) {
  port::fn_frame f(m);
  store_u32(m, kSolidListEnd, kSolidList);
  store_u32(m, kMoverListEnd, kMoverList);
  return 0;
}

// Tests every mover against every solid of this frame (a mover never
// against its own entry), restarting the solids after each contact, at
// most nine contacts a mover; the last contact stays in the mover's +124.
// Then empties both lists.
uint32_t Solid_collide_all(module_instance* m) {
  port::fn_frame f(m);
  for (uint32_t slot = kMoverList; slot < load_u32(m, kMoverListEnd); slot += kMoverEntrySize) {
    const uint32_t mover = load_u32(m, slot);
    uint32_t contacts = 0;
    uint32_t entry = kSolidList;
    while (entry < load_u32(m, kSolidListEnd)) {
      guest_rec e{m, entry};
      uint32_t r = 0;
      if (e.get(kSolidRecord) != mover && e.get(kSolidKind) <= kLastKind)
        r = solid_test(m, entry, mover);
      if (r == 0) {
        entry += kSolidEntrySize;
        continue;
      }
      guest_rec{m, mover}.set(kObjSolidResult, r);
      if (++contacts == kPushLimit) break;
      entry = kSolidList;
    }
  }
  Solid_lists_reset(m);
  return 0;
}

// Unlinks every rider of the player works and the 960-, 1444- and 268-byte
// pools from `record` (called before an object others may ride on goes).
uint32_t func_80052528(module_instance* m, uint32_t record) {
  port::fn_frame f(m);
  links_clear_in(m, record, kPlPresenceMask, kPl00Work, 2, kPlWorkSize);
  links_clear_in(m, record, kPoolWork960.alloc_mask, kPoolWork960.base, kPoolWork960.count,
                 kPoolWork960.size);
  links_clear_in(m, record, kPoolWork1444.alloc_mask, kPoolWork1444.base, kPoolWork1444.count,
                 kPoolWork1444.size);
  links_clear_in(m, record, kPoolWork268.alloc_mask, kPoolWork268.base, kPoolWork268.count,
                 kPoolWork268.size);
  return 0;
}

// Unlinks a work that rides on `record`.
uint32_t Solid_link_clear(module_instance* m, uint32_t record, uint32_t work) {
  port::fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjRiding) != 0 && w.get(kObjCarrier) == record) {
    w.set(kObjCarrier, 0);
    w.set(kObjRiding, 0);
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(solids,
    PORT_FN(0x80051B40, Solid_lists_reset),
    PORT_FN(0x80051B68, func_80051B68),
    PORT_FN(0x80051BAC, func_80051BAC),
    PORT_FN(0x80051BE4, Solid_collide_all),
    PORT_FN(0x80052528, func_80052528),
    PORT_FN(0x80052644, Solid_link_clear))
