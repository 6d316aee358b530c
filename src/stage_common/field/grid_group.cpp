#include "src/stage_common/field/grid_group.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/field_objects.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

constexpr field<uint8_t> kBehaviour = kapu::kObjBehaviour;
constexpr uint32_t kTurning = 2;
constexpr field<uint16_t> kSpeed{68};
constexpr field<int16_t> kRamp{76};
constexpr field<uint32_t> kNodes{204};
constexpr field<uint32_t> kStarts{208};
constexpr field<uint8_t> kDir{216};
constexpr field<uint8_t> kNextDir{217};
constexpr field<uint8_t> kTargetNode{218};
constexpr field<uint8_t> kFlags{219};
constexpr uint32_t kCorner = 0x01, kBlocked = 0x02, kClose = 0x04, kStopRequest = 0x10,
                   kWaiting = 0x20, kTimed = 0x40;
constexpr field<uint16_t> kTargetSpeed{220};
constexpr field<int16_t> kFree{224};
constexpr field<int16_t> kWait{232};

constexpr uint32_t kRecBytes = 8;
constexpr uint32_t kNodeKindByte = 2, kNodeMaskByte = 3, kStartCruiseByte = 2;
constexpr uint32_t kKindMask = 0xE0;
constexpr uint32_t kCellShift = 9;
constexpr int32_t kCellBias = 64;
constexpr int32_t kNearGap = 960;
constexpr uint32_t kCornerSpeed = 320;
constexpr int32_t kFreeFrames = 15;
constexpr uint32_t kPool268 = 0x8009CF88;
constexpr uint32_t kWorkBytes = 268;
constexpr uint32_t kNoSlot = kGridCtrlNoSlot;

int32_t cell(int32_t v) { return v >> kCellShift; }

int32_t group_count(module_instance* m, const grid_group_tables& c, uint32_t group) {
  const uint32_t g = guest_rec{m, group}.get(kGridCtrlGroup);
  return port::load_s16(m, c.groups.group_rows + kGridGroupRowBytes * g + kGridGroupMembers.offset);
}
uint32_t slot_of(module_instance* m, const grid_group_tables& c, int32_t i) {
  return port::load_u8(m, c.slots + uint32_t(i));
}
uint32_t member_of(uint32_t slot) { return kPool268 + kWorkBytes * slot; }
uint32_t node_byte(module_instance* m, uint32_t member, uint32_t byte) {
  guest_rec w{m, member};
  return port::load_u8(m, w.get(kNodes) + kRecBytes * w.get(kTargetNode) + byte);
}

// The crossing windows in test order: mask bit, direction (0 own, 1
// opposite, 2 the side), offset, width.
struct lane {
  uint32_t bit, dir;
  int32_t offset, width;
};
constexpr lane kLanes[] = {{0x01, 0, 1, 16},  {0x10, 1, -1, 16}, {0x02, 0, 2, 16},
                           {0x20, 1, -2, 16}, {0x04, 0, 3, 16},  {0x40, 1, -3, 16},
                           {0x08, 2, -1, 16}, {0x80, 2, 0, 6}};

}  // namespace

// Copies the members' slots from the group work into the slot list.
uint32_t Grid_mover_list_scan(module_instance* m, const grid_group_tables& c, uint32_t group) {
  fn_frame f(m);
  const int32_t n = group_count(m, c, group);
  for (int32_t i = 0; i < n; ++i)
    store_u8(m, c.slots + uint32_t(i), port::load_u8(m, group + kGridCtrlSlot.offset + uint32_t(i)));
  return 0;
}

// The frame's pair tests of every member against every other, and for each
// member waiting at a stop its timed wait and its crossing test: 16 free
// frames in a row let it go (one after a timed wait).
// MENDED: a member the pool could not give (slot 0xFF) was driven as the
// work after the pool's end; it is passed over
// (GridGroupControlTest.AMemberThePoolCouldNotGiveIsPassedOver).
// QUIRK: the free flag starts false once per frame, so a group of one
// member never leaves its first stop.
uint32_t Grid_mover_pairs_update(module_instance* m, const grid_group_tables& c, uint32_t group) {
  fn_frame f(m);
  const int32_t n = group_count(m, c, group);
  bool clear = false;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t si = slot_of(m, c, i);
    if (si == kNoSlot) continue;
    const uint32_t a = member_of(si);
    guest_rec w{m, a};
    w.set(kFlags, w.get(kFlags) & ~(kBlocked | kClose));
    for (int32_t j = 0; j < n; ++j) {
      const uint32_t sj = slot_of(m, c, j);
      if (j != i && sj != kNoSlot) Grid_mover_pair_block(m, a, member_of(sj));
    }
    if (!(w.get(kFlags) & kWaiting)) continue;
    if ((w.get(kFlags) & (kTimed | kStopRequest)) == (kTimed | kStopRequest)) {
      if (w.get(kWait) > 0) {
        w.set(kWait, uint32_t(w.get(kWait) - 1));
        continue;
      }
      w.set(kWait, kFreeFrames);
      w.set(kFlags, w.get(kFlags) & ~kStopRequest);
    }
    for (int32_t j = 0; j < n; ++j) {
      const uint32_t sj = slot_of(m, c, j);
      if (j == i || sj == kNoSlot) continue;
      clear = Grid_mover_ahead_check(m, a, member_of(sj)) != 0;
      if (!clear) break;
    }
    if (clear) {
      w.set(kWait, uint32_t(w.get(kWait) + 1));
      if (w.get(kWait) > kFreeFrames) {
        w.set(kWait, 0);
        const uint32_t flags = w.get(kFlags);
        w.set(kFlags, (flags & ~(kStopRequest | kWaiting)) | ((flags & kTimed) ? 0 : kCorner));
      }
    } else {
      w.set(kWait, 0);
    }
  }
  return 0;
}

// Member b blocks member a when it runs ahead of a on a's line within the
// braking distance (1024, or 1536 for a stopped or fast a, plus a term of
// the speed difference) and nearer than a's known obstacle: a takes b's
// target speed (0 within 960) and the gap.
uint32_t Grid_mover_pair_block(module_instance* m, uint32_t a, uint32_t b) {
  fn_frame f(m);
  guest_rec wa{m, a}, wb{m, b};
  const uint32_t l = wa.get(kNextDir);
  const bool a_turn = wa.get(kBehaviour) == kTurning, b_turn = wb.get(kBehaviour) == kTurning;
  const uint32_t w = (wb.get(kDir) << 6) | (wb.get(kNextDir) << 4) | (wa.get(kDir) << 2) | l;
  int32_t g;
  if (l & 1) {
    const int32_t fa = cell(wa.get(kapu::kObjPosZ)) + kCellBias + (wa.get(kDir) == 2 && a_turn ? 1 : 0);
    const int32_t e = cell(wb.get(kapu::kObjPosZ));
    const bool shifted = b_turn && (wb.get(kNextDir) == 0 || (w & 0xF3) == 0xB3 || (w & 0xF3) == 0x91);
    if (fa != e + kCellBias + (shifted ? 1 : 0)) return 0;
    g = (wb.get(kapu::kObjPosX) - wa.get(kapu::kObjPosX)) * (l == 1 ? -1 : 1);
  } else {
    const int32_t da = cell(wa.get(kapu::kObjPosX)) + kCellBias + (wa.get(kDir) == 3 && a_turn ? 1 : 0);
    const int32_t k = cell(wb.get(kapu::kObjPosX));
    const bool shifted = b_turn && (wb.get(kNextDir) == 1 || (w & 0xF2) == 0xE2 || (w & 0xF2) == 0xC0);
    if (da != k + kCellBias + (shifted ? 1 : 0)) return 0;
    g = (wb.get(kapu::kObjPosZ) - wa.get(kapu::kObjPosZ)) * (l == 2 ? 1 : -1);
  }
  g = port::sext16(uint32_t(g));
  if (g < 0) return 0;
  const int32_t v = wa.get(kSpeed), d = v - int32_t(wb.get(kSpeed));
  const int32_t base = (v > 0 && v <= 256) ? 1024 : 1536;
  if (g >= base + ((d * ((d >> 4) + 6)) >> 4)) return 0;
  if (g >= wa.get(kFree)) return 0;
  if (wb.get(kTargetSpeed) < uint32_t(v)) wa.set(kTargetSpeed, wb.get(kTargetSpeed));
  wa.set(kFlags, wa.get(kFlags) | kBlocked);
  if (g < kNearGap) {
    wa.set(kTargetSpeed, 0);
    wa.set(kFlags, wa.get(kFlags) | kBlocked | kClose);
  }
  wa.set(kFree, uint32_t(g));
  return 0;
}

// 1 when member b lies in none of the lanes the crossing mask of a's
// target node names, else 0.
uint32_t Grid_mover_ahead_check(module_instance* m, uint32_t a, uint32_t b) {
  fn_frame f(m, 8);
  guest_rec wa{m, a}, wb{m, b}, cells{m, f.local(0)};
  const uint32_t l = wa.get(kNextDir);
  const uint32_t dirs[3] = {l, l ^ 2, (l - 1) & 3};
  cells.set(kapu::kSvX, uint32_t(cell(wa.get(kapu::kObjPosX)) + kCellBias + (l == 3 ? 1 : 0)));
  cells.set(kapu::kSvY, uint32_t(cell(wa.get(kapu::kObjPosZ)) + kCellBias + (l == 2 ? 1 : 0)));
  cells.set(kapu::kSvZ, uint32_t(cell(wb.get(kapu::kObjPosX)) + kCellBias));
  cells.set(kapu::kSvPad, uint32_t(cell(wb.get(kapu::kObjPosZ)) + kCellBias));
  const uint32_t mask = node_byte(m, a, kNodeMaskByte);
  for (const lane& ln : kLanes) {
    if (!(mask & ln.bit)) continue;
    if (Grid_mover_not_ahead(m, f.local(0), dirs[ln.dir], ln.offset, ln.width) == 0) return 0;
  }
  return 1;
}

// A member's target speed: none while waiting; 0 on a stop request, and
// once at rest the wait by the node's kind (timed stops 15, 30 or 240
// frames); kept while blocked; else 320 before a corner or its cruise
// speed.
uint32_t Grid_mover_speed_set(module_instance* m, uint32_t member) {
  fn_frame f(m);
  guest_rec w{m, member};
  const uint32_t flags = w.get(kFlags);
  if (flags & kWaiting) return 0;
  if (flags & kStopRequest) {
    w.set(kTargetSpeed, 0);
    if (w.get(kSpeed) != 0) return 0;
    const uint32_t kind = node_byte(m, member, kNodeKindByte) & kKindMask;
    if (kind >= 0x80) {
      w.set(kFlags, flags | kWaiting | kTimed);
      w.set(kWait, kind == 0xA0 ? 30 : kind == 0x80 ? 15 : 240);
    } else if (kind >= 0x20) {
      w.set(kFlags, flags | kWaiting);
    }
    w.set(kRamp, 0);
    return 0;
  }
  if (flags & kBlocked) return 0;
  const uint32_t start = w.get(kStarts) + kRecBytes * w.get(kGridMemberNumber);
  w.set(kTargetSpeed, (flags & kCorner) ? kCornerSpeed
                                        : port::load_u8(m, start + kStartCruiseByte) * 16);
  return 0;
}

// Releases every member and then the group work.
// MENDED: a member the pool could not give (list word 0) was released at
// address 0; it is passed over
// (GridGroupControlTest.AMemberThePoolCouldNotGiveIsPassedOver).
uint32_t Grid_mover_group_release(module_instance* m, const grid_group_tables& c, uint32_t group) {
  fn_frame f(m);
  const int32_t n = group_count(m, c, group);
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t member = load_u32(m, c.groups.members + 4 * uint32_t(i));
    if (member != 0) func_800318D8(m, member);
  }
  func_80031A4C(m, group);
  return 0;
}

}  // namespace stage_common
