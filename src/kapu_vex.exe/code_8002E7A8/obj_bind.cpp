// Model binding: a work finds its model, animation and pose data in a
// resource table by (pool kind, class, subtype) and keeps their addresses.
#include "src/kapu_vex.exe/code_8002E7A8/obj_setup.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/imports.h"

namespace kapu {
namespace {

// Resource table: an i32 entry count, then 16-byte entries.
constexpr port::field<int32_t> kResCount{0};
constexpr uint32_t kResEntries = 4;
constexpr uint32_t kResEntrySize = 16;
constexpr port::field<uint8_t> kResKind{0};
constexpr port::field<uint8_t> kResClass{1};
constexpr port::field<uint8_t> kResSubtype{2};
constexpr port::field<uint32_t> kResData{4};
constexpr port::field<uint32_t> kResPoseBlock{8};
constexpr port::field<uint32_t> kResMotion{12};

constexpr uint32_t kModelPartRecs = 16;  // the part records within the model data
constexpr uint32_t kPoseBlockTable = 4;  // the pose table follows the offset table's address
constexpr uint32_t kCommonClasses = 128;
constexpr uint32_t kPlayerIds = 32;      // ids below this: player works and the 268b pool
constexpr uint32_t kWork72HighIds = 160; // ids 160..191: the second half of the 72-byte pool
constexpr uint32_t kWork72IdsEnd = 192;

// The game stops on a binding without an entry by storing to this address,
// which lies outside guest memory.
constexpr uint32_t kNoEntryTrapAddress = 0x87654321;

// The pool kind that the slot id names.
uint32_t pool_kind(uint32_t id) {
  if (id < kPlayerIds) return id & kKindWork268b;
  if (id >= kWork72HighIds && id < kWork72IdsEnd) return kKindWork72;
  return id & kKindWork80;
}

}  // namespace

// Binds a work to its entry of a resource table: the first entry with the
// work's pool kind and class (and, when `sub` is not 0, the subtype in the
// byte at `sub`). Common-class works of the 268-byte pool use the entries of
// the second 268-byte pool. An object without an entry is a fault of the
// game's data: the run stops there.
uint32_t Obj_model_bind(module_instance* m, uint32_t work, uint32_t table, uint32_t sub) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t kind = pool_kind(w.get(kObjSlotId));
  uint32_t cls = w.get(kObjClass);
  if (kind == kKindWork268 && cls >= kCommonClasses) kind = kKindWork268b;
  int32_t count = guest_rec{m, table}.get(kResCount);
  uint32_t found = 0;
  for (int32_t i = 0; i < count && !found; ++i) {
    uint32_t entry = table + kResEntries + kResEntrySize * uint32_t(i);
    guest_rec e{m, entry};
    if (e.get(kResKind) != kind || e.get(kResClass) != cls) continue;
    if (sub && e.get(kResSubtype) != load_u8(m, sub)) continue;
    found = entry;
  }
  if (!found) {
    if (sub)
      port_log("model bind: no entry for kind 0x%02X class 0x%02X subtype %u in table 0x%08X",
               kind, cls, load_u8(m, sub), table);
    else
      port_log("model bind: no entry for kind 0x%02X class 0x%02X subtype any in table 0x%08X",
               kind, cls, table);
    store_u32(m, kNoEntryTrapAddress, 0);
    return 0;
  }
  guest_rec e{m, found};
  uint32_t data = e.get(kResData);
  switch (kind) {
    case kKindWork960:
    case kKindWork1444: {
      func_80017684(m, data + kModelPartRecs, work + kObjPartRecs, kObjPartRecWords);
      uint32_t pose_block = e.get(kResPoseBlock);
      w.set(kObjPartOffsets, load_u32(m, pose_block));
      w.set(kObjPoseTable, pose_block + kPoseBlockTable);
      w.set(kObjModel, data);
      w.set(kObjMotionTable, e.get(kResMotion));
      break;
    }
    case kKindWork268b:
    case kKindWork268:
      w.set(kObjModel, data);
      break;
    case kKindWork72:
    case kKindWork80:
      w.set(kSmallData, data);
      break;
    default:  // player and event works keep their fields
      break;
  }
  return 1;
}

// Binds against the stage's resource table.
uint32_t func_8002F9C4(module_instance* m, uint32_t work, uint32_t sub) {
  fn_frame f(m);
  return Obj_model_bind(m, work, kResTableStage, sub);
}

// Binds against the common resource table.
uint32_t func_8002F9EC(module_instance* m, uint32_t work, uint32_t sub) {
  fn_frame f(m);
  return Obj_model_bind(m, work, kResTableCommon, sub);
}

// Binds against the third resource table.
uint32_t func_8002FA10(module_instance* m, uint32_t work, uint32_t sub) {
  fn_frame f(m);
  return Obj_model_bind(m, work, kResTableExtra, sub);
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(obj_bind,
    PORT_FN(0x8002F9C4, func_8002F9C4),
    PORT_FN(0x8002F9EC, func_8002F9EC),
    PORT_FN(0x8002FA10, func_8002FA10),
    PORT_FN(0x8002FA38, Obj_model_bind))
