// Object work pools: allocation, release, the end-of-frame commit of
// releases, and the reset of every pool.
//
// A released work keeps its allocation bit until Obj_release_commit runs at
// the end of the frame, so it cannot be handed out again in the frame that
// released it; its byte +0 is cleared at once, which stops the runners and
// draw passes from touching it.
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"

#include "src/kapu_vex.exe/code_8001F828/map_draw.h"
#include "src/kapu_vex.exe/imports.h"

namespace kapu {
namespace {

using port::guest_rec;

// Puts a newly taken record into its starting state: class and subtype 0,
// run flags 3 (run and draw), state bytes, the parameter word and the
// examine box 0; the large works also lose their ground flags and ground
// record. Byte +0 and the slot id stay.
void obj_work_fresh(module_instance* m, uint32_t work, bool large) {
  guest_rec w{m, work};
  w.set(kObjClassSubtype, 0);
  w.set(kObjRoutineWord, kObjFreshRoutineWord);
  w.set(kObjStateWord, 0);
  w.set(kObjParam, 0);
  w.set(kObjExamineBox, 0);
  if (large) {
    w.set(kObjGroundFlags, 0);
    w.set(kObjGroundRec, 0);
  }
}

// Takes the lowest free slot among `slots` slots of one mask word; the
// record of slot n is at `first_record` + n * size. 0 when all are taken.
uint32_t pool_take(module_instance* m, uint32_t mask_addr, uint32_t slots, uint32_t first_record,
                   uint32_t size, bool large) {
  uint32_t mask = port::load_u32(m, mask_addr);
  for (uint32_t n = 0; n < slots; ++n) {
    uint32_t bit = port::shr(kSlotBit0, n);
    if (mask & bit) continue;
    port::store_u32(m, mask_addr, mask | bit);
    uint32_t work = first_record + n * size;
    obj_work_fresh(m, work, large);
    return work;
  }
  return 0;
}

uint32_t pool_alloc(module_instance* m, const Obj_pool& p, bool large) {
  return pool_take(m, p.alloc_mask, p.count, p.base, p.size, large);
}

// Marks the work's slot for release at the commit (only when the slot is
// allocated) and stops the work at once.
void pool_release(module_instance* m, uint32_t alloc_mask_addr, uint32_t pending_mask_addr,
                  uint32_t slot, uint32_t work) {
  uint32_t pending = port::load_u32(m, pending_mask_addr);
  uint32_t alloc = port::load_u32(m, alloc_mask_addr);
  port::store_u32(m, pending_mask_addr, (pending | port::shr(kSlotBit0, slot)) & alloc);
  guest_rec{m, work}.set(kObjFlags, 0);
}

void pool_release_work(module_instance* m, const Obj_pool& p, uint32_t work) {
  uint32_t slot = port::div_u(work - p.base, p.size);
  pool_release(m, p.alloc_mask, p.pending_mask, slot, work);
}

void pool_commit(module_instance* m, uint32_t alloc_mask_addr, uint32_t pending_mask_addr) {
  uint32_t alloc = port::load_u32(m, alloc_mask_addr);
  uint32_t pending = port::load_u32(m, pending_mask_addr);
  port::store_u32(m, alloc_mask_addr, alloc & ~pending);
  port::store_u32(m, pending_mask_addr, 0);
}

// Clears `bytes` bytes from `first` with the executable's word-clearing
// routine, which takes the address of the last word.
void clear_words(module_instance* m, uint32_t first, uint32_t bytes) {
  func_800177CC(m, first, first + bytes - 4);
}

// Returns one pool to all-free: zeroed records, zeroed masks, and each
// record's fixed slot id.
void pool_reset(module_instance* m, const Obj_pool& p) {
  clear_words(m, p.base, p.count * p.size);
  uint32_t mask_words = (p.count + kSlotsPerMask - 1) / kSlotsPerMask;
  for (uint32_t i = 0; i < mask_words; ++i) {
    port::store_u32(m, p.alloc_mask + 4 * i, 0);
    port::store_u32(m, p.pending_mask + 4 * i, 0);
  }
  for (uint32_t n = 0; n < p.count; ++n)
    guest_rec{m, p.base + n * p.size}.set(kObjSlotId, p.first_id + n);
}

}  // namespace

// ---- allocation ---------------------------------------------------------------

// Takes a work from the 960-byte pool (the large actors), or 0 when it is full.
uint32_t func_80031418(module_instance* m) {
  port::fn_frame f(m);
  return pool_alloc(m, kPoolWork960, true);
}

// Takes a work from the 1444-byte pool, or 0 when it is full.
uint32_t func_80031498(module_instance* m) {
  port::fn_frame f(m);
  return pool_alloc(m, kPoolWork1444, true);
}

// Takes a work from the 268-byte pool (model-record works), or 0 when it is full.
uint32_t func_80031518(module_instance* m) {
  port::fn_frame f(m);
  return pool_alloc(m, kPoolWork268, true);
}

// Takes a work from the second 268-byte pool, or 0 when it is full.
uint32_t func_80031598(module_instance* m) {
  port::fn_frame f(m);
  return pool_alloc(m, kPoolWork268b, true);
}

// The 64-record pool fills its first 32 slots before it uses the second mask.
uint32_t func_80031618(module_instance* m) {
  port::fn_frame f(m);
  const Obj_pool& p = kPoolWork72;
  uint32_t work = pool_take(m, p.alloc_mask, kSlotsPerMask, p.base, p.size, false);
  if (work) return work;
  return pool_take(m, p.alloc_mask + 4, kSlotsPerMask, p.base + kWork72BankBytes, p.size, false);
}

// Takes an event work (EVE_WORK) from its pool, or 0 when it is full.
uint32_t func_800316BC(module_instance* m) {
  port::fn_frame f(m);
  return pool_alloc(m, kPoolEveWork, false);
}

// Takes a work from the 80-byte pool, or 0 when it is full.
uint32_t func_80031734(module_instance* m) {
  port::fn_frame f(m);
  return pool_alloc(m, kPoolWork80, false);
}

// Takes the given slot of the 80-byte pool, when it is free.
// QUIRK: the slot number is compared as a signed value, so a negative one
// passes the check; callers pass 0..31.
uint32_t func_800317AC(module_instance* m, uint32_t slot) {
  port::fn_frame f(m);
  const Obj_pool& p = kPoolWork80;
  if (int32_t(slot) >= int32_t(kSlotsPerMask)) return 0;
  uint32_t mask = port::load_u32(m, p.alloc_mask);
  uint32_t bit = port::shr(kSlotBit0, slot);
  if (mask & bit) return 0;
  port::store_u32(m, p.alloc_mask, mask | bit);
  uint32_t work = p.base + slot * p.size;
  obj_work_fresh(m, work, false);
  return work;
}

// ---- release ------------------------------------------------------------------

// Releases a work of the 960-byte pool at the end of the frame.
uint32_t func_80031824(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  pool_release_work(m, kPoolWork960, work);
  return 0;
}

// Releases a work of the 1444-byte pool at the end of the frame.
uint32_t func_8003187C(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  pool_release_work(m, kPoolWork1444, work);
  return 0;
}

// Releases a work of the 268-byte pool at the end of the frame.
uint32_t func_800318D8(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  pool_release_work(m, kPoolWork268, work);
  return 0;
}

// Releases a work of the second 268-byte pool at the end of the frame.
uint32_t func_80031930(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  pool_release_work(m, kPoolWork268b, work);
  return 0;
}

// The mask pair of the 72-byte pool is picked by the bank of 32 records the
// work lies in.
uint32_t func_80031988(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  const Obj_pool& p = kPoolWork72;
  uint32_t bank = port::div_u(work - p.base, kWork72BankBytes);
  uint32_t slot = port::rem_u(port::div_u(work - p.base, p.size), kSlotsPerMask);
  pool_release(m, p.alloc_mask + 4 * bank, p.pending_mask + 4 * bank, slot, work);
  return 0;
}

// Releases an event work at the end of the frame.
uint32_t Close_EVE_WORK(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  pool_release_work(m, kPoolEveWork, work);
  return 0;
}

// Releases a work of the 80-byte pool at the end of the frame.
uint32_t func_80031A4C(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  pool_release_work(m, kPoolWork80, work);
  return 0;
}

// Frees every slot released during the frame. The player presence mask is
// not a pool mask and stays as it is.
uint32_t Obj_release_commit(module_instance* m) {
  port::fn_frame f(m);
  pool_commit(m, kPoolWork960.alloc_mask, kPoolWork960.pending_mask);
  pool_commit(m, kPoolWork1444.alloc_mask, kPoolWork1444.pending_mask);
  pool_commit(m, kPoolWork268.alloc_mask, kPoolWork268.pending_mask);
  pool_commit(m, kPoolWork268b.alloc_mask, kPoolWork268b.pending_mask);
  pool_commit(m, kPoolWork72.alloc_mask, kPoolWork72.pending_mask);
  pool_commit(m, kPoolWork72.alloc_mask + 4, kPoolWork72.pending_mask + 4);
  pool_commit(m, kPoolEveWork.alloc_mask, kPoolEveWork.pending_mask);
  pool_commit(m, kPoolWork80.alloc_mask, kPoolWork80.pending_mask);
  return 0;
}

// ---- reset ----------------------------------------------------------------------

// Returns every pool to all-free with zeroed records (at a new game or a
// title sequence); with players, the two player works are zeroed too, but
// their presence mask is kept.
uint32_t Obj_work_init_all(module_instance* m, uint32_t with_players) {
  port::fn_frame f(m);
  if (with_players) {
    clear_words(m, kPl00Work, kPlWorksBytes);
    guest_rec{m, kPl00Work}.set(kObjSlotId, 0);
    guest_rec{m, kPl01Work}.set(kObjSlotId, 1);
  }
  pool_reset(m, kPoolWork268b);
  pool_reset(m, kPoolWork960);
  pool_reset(m, kPoolWork1444);
  pool_reset(m, kPoolWork268);
  pool_reset(m, kPoolWork72);
  pool_reset(m, kPoolEveWork);
  pool_reset(m, kPoolWork80);
  clear_words(m, kBgModelRecs, kBgModelRecsBytes);
  clear_words(m, kMapVisFar, kObjClearBlockBytes);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(obj_pools,
    PORT_FN(0x8002E7A8, Obj_work_init_all),
    PORT_FN(0x80031418, func_80031418),
    PORT_FN(0x80031498, func_80031498),
    PORT_FN(0x80031518, func_80031518),
    PORT_FN(0x80031598, func_80031598),
    PORT_FN(0x80031618, func_80031618),
    PORT_FN(0x800316BC, func_800316BC),
    PORT_FN(0x80031734, func_80031734),
    PORT_FN(0x800317AC, func_800317AC),
    PORT_FN(0x80031824, func_80031824),
    PORT_FN(0x8003187C, func_8003187C),
    PORT_FN(0x800318D8, func_800318D8),
    PORT_FN(0x80031930, func_80031930),
    PORT_FN(0x80031988, func_80031988),
    PORT_FN(0x800319F4, Close_EVE_WORK),
    PORT_FN(0x80031A4C, func_80031A4C),
    PORT_FN(0x80031AA4, Obj_release_commit))
