#include "src/stage_common/area_msg.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace stage_common::area_msg {
namespace {

// Stage data, by area n: condition routine, rectangle (i8 first cell x, i8
// first cell z, u8 width, u8 depth), silencing flag, message number.
constexpr uint32_t kConditions = 0x80110C78;
constexpr uint32_t kRects = 0x80110C90;
constexpr uint32_t kSilencers = 0x80110CA8;
constexpr uint32_t kMessages = 0x80110CC0;
constexpr uint32_t kAreas = 6;
constexpr uint32_t kAllShown = 63;
// The shown mask: the first stage-local halfword, cleared at each stage load.
using kapu::kStageVisitFlags;
constexpr uint32_t kRoomState = 3;
constexpr uint32_t kNoArea = 255;

enum state : uint32_t { kEnd = 2 };
enum area_behaviour : uint32_t { kCheck = 0, kShow0 = 1, kShow4 = 2 };
enum step : uint32_t { kWaitFree = 0, kOpen = 1, kWaitClosed = 2 };

constexpr field<uint32_t> kStateWord{8};
constexpr field<uint8_t> kArea{12};
constexpr field<int16_t> kCellX{20};
constexpr field<int16_t> kCellZ{24};
constexpr uint32_t kCellShift = 9;
constexpr uint32_t kPlayerHold = 0x40;
using kapu::kPl0Pos;
constexpr uint32_t kPlayerZ = kPl0Pos + 4;
constexpr uint32_t kPuzzleFlags[] = {1540, 1541, 1542};

bool room_gone(module_instance* m) {
  return port::load_u8(m, kapu::kRoomSubIndex) != kRoomState || port::load_u16(m, kStageVisitFlags) == kAllShown;
}

void refresh_cell(module_instance* m, guest_rec& w) {
  w.set(kCellX, uint32_t(port::load_s16(m, kPl0Pos) >> kCellShift));
  w.set(kCellZ, uint32_t(port::load_s16(m, kPlayerZ) >> kCellShift));
}

bool window_open(module_instance* m, uint32_t window) {
  return (load_u32(m, kapu::kMojiMask) & (kapu::kMaskWindow0Open >> window)) != 0;
}

// A message behaviour: wait for the window, re-test the area, open the
// message and mark it shown, wait for the window to close.
void show(module_instance* m, uint32_t work, uint32_t window, bool hold) {
  guest_rec w{m, work};
  const uint32_t area = w.get(kArea);
  switch (w.get(kObjSubState)) {
    case kWaitFree:
      if (window_open(m, window)) return;
      refresh_cell(m, w);
      if (Area_msg_rect_test(m, work, kRects + 4 * area)) {
        w.set(kObjSubState, kOpen);
      } else {
        w.set(kObjBehaviour, kCheck);
        w.set(kObjSubState, 0);
      }
      return;
    case kOpen:
      MojiTaskExec2(m, window, port::load_u8(m, kMessages + area));
      if (hold) store_u8(m, kapu::kPl0ActionFlags, port::load_u8(m, kapu::kPl0ActionFlags) | kPlayerHold);
      port::store_u16(m, kStageVisitFlags, port::load_u16(m, kStageVisitFlags) | (1u << area));
      w.set(kObjSubState, kWaitClosed);
      return;
    case kWaitClosed:
      if (window_open(m, window)) return;
      if (hold) store_u8(m, kapu::kPl0ActionFlags, port::load_u8(m, kapu::kPl0ActionFlags) & ~kPlayerHold);
      w.set(kObjBehaviour, kCheck);
      w.set(kObjSubState, 0);
      return;
    default:
      return;
  }
}

}  // namespace

// State 0: runs while the room is in state 3 and some message is unshown.
uint32_t Area_msg_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!room_gone(m))
    w.set(kStateWord, 1);
  else
    w.set(kObjState, kEnd);
  return 0;
}

// Behaviour 0: the lowest area holding the player's cell speaks when its
// message is unshown, its condition holds and its flag is clear.
uint32_t Area_msg_check(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (room_gone(m)) {
    w.set(kObjState, kEnd);
    return 0;
  }
  w.set(kArea, kNoArea);
  refresh_cell(m, w);
  uint32_t e = 0;
  while (e < kAreas && !Area_msg_rect_test(m, work, kRects + 4 * e)) ++e;
  if (e == kAreas) return 0;
  w.set(kArea, e);
  if (port::load_u16(m, kStageVisitFlags) & (1u << e)) return 0;
  if (call_address(m, load_u32(m, kConditions + 4 * e), work) == 0) return 0;
  if (Sce_flag_test(m, load_u32(m, kSilencers + 4 * e))) return 0;
  w.set(kObjSubState, 0);
  w.set(kObjBehaviour, e <= 1 ? kShow0 : kShow4);
  return 0;
}

// Behaviour 1: window 0, the player held while it is open.
uint32_t Area_msg_show0(module_instance* m, uint32_t work) {
  fn_frame f(m);
  show(m, work, 0, true);
  return 0;
}

// Behaviour 2: window 4, the player free.
uint32_t Area_msg_show4(module_instance* m, uint32_t work) {
  fn_frame f(m);
  show(m, work, 4, false);
  return 0;
}

// 1 when the cell's low bytes, taken signed, lie in the rectangle: the
// 16-bit differences from its first cell below its width and depth.
uint32_t Area_msg_rect_test(module_instance* m, uint32_t work, uint32_t rect) {
  fn_frame f(m);
  const int32_t cx = int8_t(port::load_u8(m, work + kCellX.offset));
  const int32_t cz = int8_t(port::load_u8(m, work + kCellZ.offset));
  const uint32_t dx = uint16_t(cx - load_s8(m, rect));
  const uint32_t dz = uint16_t(cz - load_s8(m, rect + 1));
  return dx < port::load_u8(m, rect + 2) && dz < port::load_u8(m, rect + 3) ? 1 : 0;
}

// 0 once the three switch flags are all set.
uint32_t Area_msg_cond_flags(module_instance* m, uint32_t work) {
  fn_frame f(m);
  for (uint32_t flag : kPuzzleFlags)
    if (!Sce_flag_test(m, flag)) return 1;
  return 0;
}

// An area message condition that always holds.
uint32_t Area_msg_cond_true(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return 1;
}

}  // namespace stage_common::area_msg
