#include "src/stage_common/obj_place.h"

#include <initializer_list>

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/enemy_conventions.h"

namespace stage_common {
namespace {

using kapu::fx_copy8;

constexpr uint32_t kCellShift = 9;  // 512-unit map cells

constexpr uint32_t kNoArea = 0xFFFF;  // current id and marker byte both -1
constexpr uint32_t kListEnd = 0xFFFF;  // an active entry with slot id 255
constexpr uint32_t kActiveEntryBytes = 2;
constexpr uint32_t kEndSlot = 255;
constexpr uint32_t kPlaceListEnd = 255;
constexpr uint32_t kModeEnded = 2;
constexpr uint32_t kFacingScale = 16;

// The stage flag the control clears at its start, by stage.
struct stage_flag {
  uint32_t stage;
  uint32_t flag;
};
constexpr stage_flag kStartFlags[] = {
    {0x00, 1584}, {0x09, 1552}, {0x0E, 1552}, {0x13, 1568},
    {0x14, 1545}, {0x1A, 1541}, {0x1D, 1540},
};

// The pools an area places into: the pool byte (the slot id's class), its
// allocation mask, its saved mask (index in the copy's four), its class
// table word and whether the table has two levels (class, then routine).
struct place_pool {
  uint32_t kind;
  uint32_t alloc_mask;
  uint32_t saved_index;
  uint32_t class_table;
  bool two_levels;
};
constexpr place_pool kPools[] = {
    {kapu::kKindWork960, kapu::kPoolWork960.alloc_mask, 1, kapu::kStageClassTable960, true},
    {kapu::kKindWork1444, kapu::kPoolWork1444.alloc_mask, 0, kapu::kStageClassTable1444, true},
    {kapu::kKindWork268, kapu::kPoolWork268.alloc_mask, 2, kapu::kStageClassTable268, false},
    {kapu::kKindWork80, kapu::kPoolWork80.alloc_mask, 3, kapu::kStageClassTable80, false},
};
// The saved masks in the copy's order.
constexpr uint32_t kSavedOrder[] = {kapu::kPoolWork1444.alloc_mask, kapu::kPoolWork960.alloc_mask,
                                    kapu::kPoolWork268.alloc_mask, kapu::kPoolWork80.alloc_mask};

const place_pool* pool_of_kind(uint32_t kind) {
  for (const place_pool& p : kPools)
    if (p.kind == kind) return &p;
  return nullptr;
}

// The work of a placed slot has been freed since the last watch step.
bool slot_freed(module_instance* m, const obj_place_vars& c, const place_pool& p, uint32_t slot) {
  const uint32_t bit = kapu::kSlotBit0 >> (slot & 31);
  const uint32_t saved = load_u32(m, c.saved_masks + 4 * p.saved_index);
  return (saved & bit) && !(load_u32(m, p.alloc_mask) & bit);
}

// The scenario flag of record `index` of a placement list. QUIRK: the index
// is a signed byte; a list of more than 128 records wraps.
uint32_t record_flag(module_instance* m, uint32_t list, int32_t index) {
  return guest_rec{m, list + kAreaPlaceRecBytes * uint32_t(index)}.get(kAreaPlaceFlag);
}

// The class routine the pool runner would call for the work.
uint32_t class_routine(module_instance* m, const place_pool& p, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t table = load_u32(m, p.class_table);
  const uint32_t entry = load_u32(m, table + 4 * w.get(kapu::kObjClass));
  return p.two_levels ? load_u32(m, entry + 4 * w.get(kapu::kObjRoutine)) : entry;
}

// Walks the active list: an entry whose work has been freed gets its
// record's flag (from `list`); when `end_live` is set, a live one is ended
// (mode 2 and one call of its class routine).
void walk_active(module_instance* m, const obj_place_vars& c, uint32_t list, bool end_live) {
  for (uint32_t e = c.active_list;; e += kActiveEntryBytes) {
    const uint32_t slot = port::load_u8(m, e + 1);
    if (slot == kEndSlot) break;
    const place_pool* p = pool_of_kind(func_8002FE74(m, slot));
    if (p == nullptr) continue;
    const int32_t index = load_s8(m, e);
    if (!end_live) {
      if (slot_freed(m, c, *p, slot)) Sce_flag_on(m, record_flag(m, list, index));
      continue;
    }
    const uint32_t work = func_80036294(m, slot);
    if (slot_freed(m, c, *p, slot)) {
      Sce_flag_on(m, record_flag(m, list, index));
    } else {
      guest_rec{m, work}.set(kapu::kObjState, kModeEnded);
      call_address(m, class_routine(m, *p, work), work);
    }
  }
}

bool player_inside(module_instance* m, guest_rec area) {
  const int32_t cx = port::sar(port::load_s16(m, kapu::kPl0Pos), kCellShift) - area.get(kAreaX0);
  const int32_t cz = port::sar(port::load_s16(m, kapu::kPl0PosZ), kCellShift) - area.get(kAreaZ0);
  return uint32_t(cx) < area.get(kAreaWidth) && uint32_t(cz) < area.get(kAreaDepth);
}

// Fills a new work from its placement record.
void fill_work(module_instance* m, uint32_t rec, uint32_t pool, uint32_t work) {
  guest_rec r{m, rec}, w{m, work};
  w.set(kapu::kObjFlags, r.get(kAreaPlaceFlags));
  w.set(kapu::kObjClass, r.get(kAreaPlaceClass));
  w.set(kapu::kObjSubtype, r.get(kAreaPlaceSubtype));
  w.set(kapu::kObjParam, r.get(kAreaPlaceParam));
  guest_rec pos = r.sub(kAreaPlacePos);
  const int32_t x = pos.get(kapu::kSvX), y = pos.get(kapu::kSvY), z = pos.get(kapu::kSvZ);
  if (pool == kapu::kKindWork80) {
    guest_rec at = w.sub(kapu::kSmallPos);
    at.set(kapu::kSvX, uint32_t(x));
    at.set(kapu::kSvY, uint32_t(y));
    at.set(kapu::kSvZ, uint32_t(z));
    fx_copy8(m, rec + kAreaPlacePos, work + kapu::kSmallPos2);
    return;
  }
  w.set(kapu::kObjRoutine, r.get(kAreaPlaceRoutine));
  w.set(kWorkPlaceParam, r.get(kAreaPlaceRoutineByte));
  fx_copy8(m, rec + kAreaPlacePos, work + kapu::kObjPos);
  fx_copy8(m, rec + kAreaPlacePos, work + kapu::kObjPrevPos);
  for (uint32_t base : {kapu::kObjPos16, kapu::kObjPrevPos16}) {
    guest_rec v = w.sub(base);
    v.set(kapu::kVecX, uint32_t(x) << 16);
    v.set(kapu::kVecY, uint32_t(y) << 16);
    v.set(kapu::kVecZ, uint32_t(z) << 16);
  }
  const uint32_t facing = r.get(kAreaPlaceFacing) * kFacingScale;
  for (uint32_t base : {kapu::kObjAngles, kapu::kObjPrevAngles}) {
    guest_rec a = w.sub(base);
    a.set(kapu::kSvX, 0);
    a.set(kapu::kSvY, facing);
    a.set(kapu::kSvZ, 0);
  }
}

uint32_t allocate(module_instance* m, uint32_t pool) {
  switch (pool) {
    case kapu::kKindWork960:
      return func_80031418(m);
    case kapu::kKindWork1444:
      return func_80031498(m);
    case kapu::kKindWork268:
      return func_80031518(m);
    case kapu::kKindWork80:
      return func_80031734(m);
    default:
      return 0;
  }
}

}  // namespace

// Mode 0: takes the room's area list, empties the active list, clears the
// stage's placement flag and makes the first watch step.
uint32_t Obj_place_ctrl(module_instance* m, const obj_place_vars& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, kapu::kFxAlive);
  w.set(kPlaceCtrlCurrentHalf, kNoArea);
  const uint32_t stage = port::load_u8(m, kapu::kStageByte);
  // QUIRK: neither the stage nor the room is checked against its table.
  const uint32_t rooms = load_u32(m, c.stage_table + 4 * stage);
  w.set(kPlaceCtrlAreas, load_u32(m, rooms + 4 * port::load_u8(m, kapu::kRoomByte)));
  w.set(kPlaceCtrlEntered, 0);
  port::store_u16(m, c.active_list, kListEnd);
  for (const stage_flag& s : kStartFlags) {
    if (s.stage == stage) Sce_flag_off(m, s.flag);
  }
  w.set(kapu::kObjState, 1);
  return Obj_place_area_check(m, c, work);
}

// Mode 1, every frame: sets the flags of the current area's objects that
// have been freed since the last step; when the player stands in another
// area, ends the live objects of the current one and spawns the new one
// next frame; then saves the pools' masks.
uint32_t Obj_place_area_check(module_instance* m, const obj_place_vars& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t current = w.get(kPlaceCtrlCurrent);
  const uint32_t left = w.get(kPlaceCtrlEntered);
  for (uint32_t area = w.get(kPlaceCtrlAreas);; area += kAreaRecBytes) {
    const guest_rec a{m, area};
    if (a.get(kAreaMarker) == -1) break;
    if (a.get(kAreaId) == current) {
      walk_active(m, c, a.get(kAreaList), false);
    } else if (player_inside(m, a)) {
      if (current != -1 && port::load_u8(m, c.active_list + 1) != kEndSlot)
        walk_active(m, c, guest_rec{m, left}.get(kAreaList), true);
      w.set(kapu::kObjState, 2);
      w.set(kPlaceCtrlEntered, area);
    }
  }
  for (uint32_t i = 0; i < 4; ++i) store_u32(m, c.saved_masks + 4 * i, load_u32(m, kSavedOrder[i]));
  return 0;
}

// Mode 2: spawns the entered area's list (records whose flag is set are
// skipped, as are records of another pool or of a full one; every record
// keeps its index), lists what it placed and makes the area current.
uint32_t Obj_place_list(module_instance* m, const obj_place_vars& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const guest_rec area{m, w.get(kPlaceCtrlEntered)};
  const uint32_t list = area.get(kAreaList);
  uint32_t out = c.active_list;
  if (port::load_u8(m, list) != kPlaceListEnd) {
    uint32_t index = 0;
    for (uint32_t rec = list; port::load_u8(m, rec) != kPlaceListEnd;
         rec += kAreaPlaceRecBytes, ++index) {
      if (Sce_flag_test(m, guest_rec{m, rec}.get(kAreaPlaceFlag)) != 0) continue;
      const uint32_t pool = guest_rec{m, rec}.get(kAreaPlacePool);
      const uint32_t placed = allocate(m, pool);
      if (placed == 0) continue;
      fill_work(m, rec, pool, placed);
      // QUIRK: nothing guards the list's 63 entries.
      store_u8(m, out, index);
      store_u8(m, out + 1, guest_rec{m, placed}.get(kapu::kObjSlotId));
      out += kActiveEntryBytes;
    }
  }
  port::store_u16(m, out, kListEnd);
  w.set(kPlaceCtrlCurrent, uint32_t(area.get(kAreaId)));
  w.set(kapu::kObjState, 1);
  w.set(kPlaceCtrlMarker, uint32_t(area.get(kAreaMarker)));
  return 0;
}

// An event work's routine: starts the stage's 80-byte class-0 object in the
// highest free slot of the 80-byte pool, then releases the event work
// (also when every slot is taken).
uint32_t Eve_obj80_start(module_instance* m, uint32_t eve) {
  fn_frame f(m);
  for (int32_t slot = int32_t(kapu::kSlotsPerMask) - 1; slot >= 0; --slot) {
    const uint32_t work = func_800317AC(m, uint32_t(slot));
    if (work == 0) continue;
    guest_rec w{m, work};
    w.set(kapu::kObjClass, 0);
    w.set(kapu::kObjFlags, kapu::kFxAlive);
    break;
  }
  return Close_EVE_WORK(m, eve);
}

}  // namespace stage_common
