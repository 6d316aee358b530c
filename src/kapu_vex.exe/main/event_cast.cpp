// The event cast and spawn groups: spawning an actor from a 20-byte spawn
// record into the cast table of the event state, spawning outside the cast,
// and the spawn group that remembers members by cast index so that a stage
// can dismiss them all (or one) later.
#include "src/kapu_vex.exe/main/event_cast.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Run-flag bit of a work that is kept across rooms; set on every event spawn.
constexpr uint32_t kRunKeepBit = 0x20;
constexpr uint32_t kFlagsAlive = 1;

// Spawn_group: the member table and its mask (bit 0x80000000 >> i).
constexpr uint32_t kGroupMembers = 0x800ACD40;
constexpr uint32_t kGroupMembersBytes = 128;
constexpr uint32_t kGroupMask = 0x800988E8;
constexpr uint32_t kGroupSize = 32;

// Class of the 960-byte works that leave at once when dismissed.
constexpr uint32_t kClassReleasedAtOnce = 16;
constexpr uint32_t kStateLeave = 2;
constexpr uint32_t kSlotPoolMask = 0xE0;  // the slot id's pool bits

uint32_t cast_entry(uint32_t n) { return kEventState + kEvCast + 4 * n; }
// QUIRK: indexes above 31 address words past the member table, and their
// mask bit is that of the index modulo 32 (the shift takes five bits).
uint32_t member_entry(uint32_t n) { return kGroupMembers + 4 * n; }
uint32_t member_bit(uint32_t n) { return kSlotBit0 >> (n % kGroupSize); }

// The class routine that a stage gives a work of a one-level table
// (class to routine) or a two-level table (class, then routine index).
uint32_t one_level(module_instance* m, uint32_t table_word, uint32_t w) {
  return load_u32(m, load_u32(m, table_word) + 4 * load_u8(m, w + kObjClass.offset));
}
uint32_t two_level(module_instance* m, uint32_t table_word, uint32_t w) {
  return load_u32(m, one_level(m, table_word, w) + 4 * load_u8(m, w + kObjRoutine.offset));
}

// Tells a group member to leave: a 960-byte work of class 16 is released at
// once; other works of the four stage pools get the leave state and run
// their class routine once. Works of other pools are left alone.
void dismiss(module_instance* m, uint32_t w) {
  guest_rec work{m, w};
  uint32_t kind = work.get(kObjSlotId) & kSlotPoolMask;
  if (kind == kKindWork960 && work.get(kObjClass) == kClassReleasedAtOnce) {
    uint32_t slot = div_u(w - kPoolWork960.base, kPoolWork960.size);
    store_u32(m, kPoolWork960.pending_mask,
              (load_u32(m, kPoolWork960.pending_mask) | shr(kSlotBit0, slot)) &
                  load_u32(m, kPoolWork960.alloc_mask));
    work.set(kObjFlags, 0);
    return;
  }
  uint32_t routine;
  switch (kind) {
    case kKindWork960: routine = two_level(m, kStageClassTable960, w); break;
    case kKindWork1444: routine = two_level(m, kStageClassTable1444, w); break;
    case kKindWork268: routine = one_level(m, kStageClassTable268, w); break;
    case kKindWork80: routine = one_level(m, kStageClassTable80, w); break;
    default: return;
  }
  work.set(kObjState, kStateLeave);
  call_address(m, routine, w);
}

// Takes the keep-across-rooms bit off a spawned work.
void drop_keep(module_instance* m, uint32_t w) {
  guest_rec work{m, w};
  work.set(kObjRunFlags, work.get(kObjRunFlags) & ~kRunKeepBit);
}

// Spawns record `rec` and enters the cast entry it names in the group.
uint32_t group_take(module_instance* m, uint32_t rec, bool clear_keep) {
  uint32_t n = load_u8(m, rec + kSpawnCast.offset);
  func_8001EAE8(m, rec);
  uint32_t w = load_u32(m, cast_entry(n));
  store_u32(m, member_entry(n), w);
  if (w != 0) {
    if (clear_keep) drop_keep(m, w);
    store_u32(m, kGroupMask, load_u32(m, kGroupMask) | member_bit(n));
  }
  return w;
}

}  // namespace

// Allocates a cast member of class `cls` from the pool `kind` names, places
// it at the position record `pos` and enters it as cast entry n; 0 when the
// kind is not a stage pool or the pool is full.
uint32_t Event_cast_alloc(module_instance* m, uint32_t n, uint32_t cls, uint32_t kind,
                          uint32_t pos) {
  fn_frame f(m);
  uint32_t w;
  switch (kind) {
    case kKindWork960: w = func_80031418(m); break;
    case kKindWork1444: w = func_80031498(m); break;
    case kKindWork268: w = func_80031518(m); break;
    case kKindWork80: w = func_80031734(m); break;
    default: return 0;
  }
  if (w == 0) return 0;
  guest_rec work{m, w}, p{m, pos};
  work.set(kObjClass, cls);
  work.set(kObjFlags, kFlagsAlive);
  work.set(kObjRunFlags, work.get(kObjRunFlags) | kRunKeepBit);
  if (kind == kKindWork80) {
    store_u32(m, w + kSmallPos2, load_u32(m, pos));
    store_u32(m, w + kSmallPos2 + 4, load_u32(m, pos + 4));
  } else {
    store_u32(m, w + kObjPos, load_u32(m, pos));  // x and y as one word
    work.set(kObjPosZ, p.get(kSvZ));
    work.set(kObjAngleX, 0);
    work.set(kObjAngleZ, 0);
    work.set(kObjHeading, p.get(kSvPad));
    work.set(kObjPos16X, shl(uint32_t(p.get(kSvX)), 16));
    work.set(kObjPos16Y, shl(uint32_t(p.get(kSvY)), 16));
    work.set(kObjPos16Z, shl(uint32_t(p.get(kSvZ)), 16));
  }
  // QUIRK: the index is not checked; one above 31 writes past the cast table.
  store_u32(m, cast_entry(n), w);
  return w;
}

// Spawns one cast member from a spawn record; the work, or 0.
uint32_t func_8001EAE8(module_instance* m, uint32_t rec) {
  fn_frame f(m);
  guest_rec r{m, rec};
  uint32_t w = Event_cast_alloc(m, r.get(kSpawnCast), r.get(kSpawnClass), r.get(kSpawnPoolKind),
                                rec + kSpawnPos);
  if (w == 0) return 0;
  guest_rec work{m, w};
  work.set(kObjSubtype, r.get(kSpawnSubtype));
  work.set(kObjRoutine, r.get(kSpawnRoutine));
  work.set(kObjParam, r.get(kSpawnParam));
  return w;
}

// Spawns from a spawn record without taking a cast entry and without the
// keep-across-rooms bit; the work, or 0.
uint32_t func_8001EB98(module_instance* m, uint32_t rec) {
  fn_frame f(m);
  uint32_t entry = cast_entry(load_u8(m, rec + kSpawnCast.offset));
  uint32_t kept = load_u32(m, entry);
  uint32_t w = func_8001EAE8(m, rec);
  if (w != 0) drop_keep(m, w);
  store_u32(m, entry, kept);
  return w;
}

// Empties the spawn group.
uint32_t func_8001DEE4(module_instance* m) {
  fn_frame f(m);
  store_u32(m, kGroupMask, 0);
  clear_bytes(m, kGroupMembers, kGroupMembersBytes);
  return 0;
}

// Spawns every record of a spawn list as a group member (not kept across
// rooms).
uint32_t func_8001DF10(module_instance* m, uint32_t list) {
  fn_frame f(m);
  guest_rec l{m, list};
  uint32_t count = l.get(kSpawnListCount);
  if (count == 0) return 0;
  // QUIRK: the counter is 16 bits wide; a count above 65535 never ends.
  for (uint16_t i = 0; i < count; ++i) {
    group_take(m, l.get(kSpawnListRecords) + kSpawnRecBytes * i, true);
  }
  return 0;
}

// Spawns record i of a spawn list as a group member (kept across rooms).
uint32_t Spawn_group_add_one(module_instance* m, uint32_t list, uint32_t i) {
  fn_frame f(m);
  group_take(m, load_u32(m, list + kSpawnListRecords.offset) + kSpawnRecBytes * i, false);
  return 0;
}

// Dismisses every member of the group; a member's routine may change the
// bits of later members, which this pass then sees.
uint32_t func_8001E068(module_instance* m) {
  fn_frame f(m);
  uint32_t mask = load_u32(m, kGroupMask);
  for (uint32_t i = 0; i < kGroupSize && mask != 0; ++i) {
    uint32_t bit = member_bit(i);
    if ((mask & bit) == 0) continue;
    dismiss(m, load_u32(m, member_entry(i)));
    mask = load_u32(m, kGroupMask) & ~bit;
    store_u32(m, kGroupMask, mask);
  }
  return 0;
}

// Dismisses group member i when it is in the group.
uint32_t func_8001E20C(module_instance* m, uint32_t i) {
  fn_frame f(m);
  uint32_t bit = member_bit(i);
  if ((load_u32(m, kGroupMask) & bit) == 0) return 0;
  dismiss(m, load_u32(m, member_entry(i)));
  store_u32(m, kGroupMask, load_u32(m, kGroupMask) & ~bit);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(event_cast,
    PORT_FN(0x8001DEE4, func_8001DEE4),
    PORT_FN(0x8001DF10, func_8001DF10),
    PORT_FN(0x8001DFEC, Spawn_group_add_one),
    PORT_FN(0x8001E068, func_8001E068),
    PORT_FN(0x8001E20C, func_8001E20C),
    PORT_FN(0x8001E968, Event_cast_alloc),
    PORT_FN(0x8001EAE8, func_8001EAE8),
    PORT_FN(0x8001EB98, func_8001EB98))
