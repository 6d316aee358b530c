#include "src/q5_st14/prelude.h"
#include "src/q5_st14/st14_hints.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace q5_st14 {
namespace {

using kapu::kEventState;
using kapu::kMojiMask;
using kapu::kPl0ActionFlags;
using kapu::kPl0PosZ;
using kapu::kPl00Work;
using kapu::kRoomByte;
using kapu::kStageVisitFlags;

// The stage's tables: the tests by hint index, the places (5 bytes each)
// and the message numbers.
constexpr uint32_t kTests = 0x80116208;
constexpr uint32_t kPlaces = 0x80116224, kPlaceBytes = 5;
constexpr uint32_t kMessages = 0x80116248;

// The hint mask is the game status halfword kStageVisitFlags: bit i = hint i
// done.
constexpr uint32_t kAllDone = 0x6F;
constexpr uint32_t kHintCount = 7;
constexpr uint32_t kHeldHints = 0x48;  // hints 3 and 6 hold the player

constexpr uint32_t kFlagEnd = 94;
constexpr uint32_t kFlagsDone01[] = {1329, 1330, 1331};
constexpr uint32_t kFlag93 = 93;      // set by its area test; counts hints 3 and 4 as done
constexpr uint32_t kFlag110 = 110;    // set by its area test; counts hint 2 as done
constexpr uint32_t kFlag65 = 65;      // set by the room's progress (event 40); counts hint 6 as done
constexpr uint32_t kFlag1313 = 1313;  // its area test answers only while it is clear
constexpr uint32_t kFlag1321 = 1321;  // its test answers only while it is set
constexpr uint32_t kDone01 = 0x03, kDone34 = 0x18, kDone2 = 0x04, kDone6 = 0x40;

constexpr uint32_t kWindow0Open = 1u << 27, kWindow4Open = 1u << 23;
constexpr uint32_t kHintWindow = 4;
constexpr uint8_t kHeld = 0x40;  // of the player's +189
constexpr uint32_t kCellShift = 9;
constexpr uint8_t kAnyRoom = 255;

constexpr field<uint16_t> kShowBehaviour{kapu::kObjBehaviour.offset};  // with sub-state 0 in one store
constexpr field<int8_t> kIndex{12};
constexpr field<uint8_t> kShowAnywhere{13};
constexpr field<int16_t> kCellX{20};
constexpr field<int16_t> kCellZ{24};

constexpr field<int8_t> kPlaceX{0};
constexpr field<int8_t> kPlaceZ{1};
constexpr field<uint8_t> kPlaceWidth{2};
constexpr field<uint8_t> kPlaceDepth{3};
constexpr field<uint8_t> kPlaceRoom{4};

enum : uint8_t { kInit, kActive, kRelease };
enum : uint8_t { kScan, kShow };
enum : uint8_t { kWaitWindow, kOpen, kWaitClose };

uint32_t mask(module_instance* m) { return port::load_u16(m, kStageVisitFlags); }
void set_mask(module_instance* m, uint32_t v) { port::store_u16(m, kStageVisitFlags, uint16_t(v)); }

bool any_flag(module_instance* m, const uint32_t (&flags)[3]) {
  for (uint32_t n : flags)
    if (Sce_flag_test(m, n) != 0) return true;
  return false;
}

void take_cell(module_instance* m, guest_rec& w) {
  w.set(kCellX, int16_t(port::load_s16(m, kPl00Work + kapu::kObjPosX.offset) >> kCellShift));
  w.set(kCellZ, int16_t(port::load_s16(m, kPl0PosZ) >> kCellShift));
}

uint32_t in_own_place(module_instance* m, uint32_t work) {
  const int32_t i = guest_rec{m, work}.get(kIndex);
  return St14_hint_area_test(m, work, kPlaces + kPlaceBytes * uint32_t(i));
}

void set_player_held(module_instance* m, bool held) {
  const uint8_t b = uint8_t(port::load_u8(m, kPl0ActionFlags));
  store_u8(m, kPl0ActionFlags, held ? (b | kHeld) : (b & ~kHeld));
}

}  // namespace

// State 0: flag 94 ends the hints at once; otherwise the story flags mark
// their places done, and the work runs unless that completes the mask.
uint32_t St14_hint_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (Sce_flag_test(m, kFlagEnd) != 0) {
    set_mask(m, kAllDone);
    w.set(kapu::kObjState, kRelease);
    return 0;
  }
  if (any_flag(m, kFlagsDone01)) set_mask(m, mask(m) | kDone01);
  if (Sce_flag_test(m, kFlag93) != 0) set_mask(m, mask(m) | kDone34);
  if (Sce_flag_test(m, kFlag110) != 0) set_mask(m, mask(m) | kDone2);
  if (Sce_flag_test(m, kFlag65) != 0) set_mask(m, mask(m) | kDone6);
  if (mask(m) == kAllDone) {
    w.set(kapu::kObjState, kRelease);
  } else {
    w.set(kapu::kObjStateWord, kActive);
    w.set(kShowAnywhere, 0);
  }
  return 0;
}

// Behaviour 0: takes the player's cell and asks the tests in index order;
// the first that answers for a hint not yet done goes to its showing.
uint32_t St14_hint_scan(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (mask(m) == kAllDone) {
    w.set(kapu::kObjState, kRelease);
    return 0;
  }
  take_cell(m, w);
  for (uint32_t i = 0; i < kHintCount; ++i) {
    w.set(kIndex, int8_t(i));
    const uint32_t test = load_u32(m, kTests + 4 * i);
    if (call_address(m, test, work) != 0 && (mask(m) & (1u << i)) == 0) {
      w.set(kShowBehaviour, kShow);
      return 0;
    }
  }
  return 0;
}

// Behaviour 1: waits for window 0 to close, checks the player is still in
// the place, opens the hint's message in window 4 (holding the player for
// hints 3 and 6), marks it done and waits for the window to close.
uint32_t St14_hint_show(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const auto back_to_scan = [&] {
    w.set(kapu::kObjBehaviour, kScan);
    w.set(kapu::kObjSubState, kWaitWindow);
  };
  const int32_t i = w.get(kIndex);
  switch (w.get(kapu::kObjSubState)) {
    case kWaitWindow:
      if (load_u32(m, kMojiMask) & kWindow0Open) break;
      take_cell(m, w);
      if (w.get(kShowAnywhere) == 1) {
        w.set(kShowAnywhere, 0);
        w.set(kapu::kObjSubState, kOpen);
      } else if (in_own_place(m, work) == 1) {
        w.set(kapu::kObjSubState, kOpen);
      } else {
        back_to_scan();
      }
      break;
    case kOpen:
      MojiTaskExec2(m, kHintWindow, port::load_u8(m, kMessages + uint32_t(i)));
      // QUIRK: the index is taken unmasked for the held hints' test.
      if ((kHeldHints >> (uint32_t(i) & 31)) & 1) set_player_held(m, true);
      set_mask(m, mask(m) | (1u << (uint32_t(i) & 31)));
      w.set(kapu::kObjSubState, kWaitClose);
      break;
    case kWaitClose:
      if (load_u32(m, kMojiMask) & kWindow4Open) break;
      if ((kHeldHints >> (uint32_t(i) & 31)) & 1) set_player_held(m, false);
      back_to_scan();
      break;
    default:
      break;
  }
  return 0;
}

// 1 when the work's cell (low bytes, signed) lies in the place's cells
// x0 <= x < x0 + width, z0 <= z < z0 + depth, and in its room unless the
// place is for any room.
uint32_t St14_hint_area_test(module_instance* m, uint32_t work, uint32_t place) {
  fn_frame f(m);
  guest_rec w{m, work}, p{m, place};
  const uint16_t dx = uint16_t(int8_t(w.get(kCellX)) - p.get(kPlaceX));
  const uint16_t dz = uint16_t(int8_t(w.get(kCellZ)) - p.get(kPlaceZ));
  if (dx >= p.get(kPlaceWidth) || dz >= p.get(kPlaceDepth)) return 0;
  const uint8_t room = p.get(kPlaceRoom);
  if (room == kAnyRoom) return 1;
  return room == port::load_u8(m, kRoomByte) ? 1 : 0;
}

// A hint's test: the player in its area.
uint32_t St14_hint_test_area(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return in_own_place(m, work);
}

// QUIRK: the tests with a side effect set their flag on every yes, every
// frame the player stands in the place, also once the hint was shown.
uint32_t St14_hint_test_area_set94(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (in_own_place(m, work) == 0 || Sce_flag_test(m, kFlag65) == 0) return 0;
  Sce_flag_on(m, kFlagEnd);
  return 1;
}

// A hint's test: in its area and flag 93 set.
uint32_t St14_hint_test_area_set93(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (in_own_place(m, work) == 0) return 0;
  Sce_flag_on(m, kFlag93);
  return 1;
}

// A hint's test: in its area and flag 110 set.
uint32_t St14_hint_test_area_set110(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (in_own_place(m, work) == 0) return 0;
  Sce_flag_on(m, kFlag110);
  return 1;
}

// A hint's test: in its area and flag 1313 clear.
uint32_t St14_hint_test_area_no1313(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (in_own_place(m, work) == 0) return 0;
  return Sce_flag_test(m, kFlag1313) == 0 ? 1 : 0;
}

// A hint's test by flag 1329.
uint32_t St14_hint_test_flags1329(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (!any_flag(m, kFlagsDone01)) return 0;
  guest_rec{m, work}.set(kShowAnywhere, 1);
  return 1;
}

// A hint's test by flag 1321.
uint32_t St14_hint_test_flag1321(module_instance* m, uint32_t work) {
  fn_frame f(m);
  (void)work;
  if (Sce_flag_test(m, kFlag1321) == 0) return 0;
  return port::load_u8(m, kEventState) == 0 ? 1 : 0;
}

}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(st14_hints,
    PORT_FN(0x80112C3C, St14_hint_init),
    PORT_FN(0x80112DCC, St14_hint_scan),
    PORT_FN(0x80112ECC, St14_hint_show),
    PORT_FN(0x80113084, St14_hint_area_test),
    PORT_FN(0x80113110, St14_hint_test_area),
    PORT_FN(0x80113148, St14_hint_test_area_set94),
    PORT_FN(0x801131A4, St14_hint_test_area_set93),
    PORT_FN(0x801131F0, St14_hint_test_area_set110),
    PORT_FN(0x8011323C, St14_hint_test_area_no1313),
    PORT_FN(0x80113290, St14_hint_test_flags1329),
    PORT_FN(0x801132F4, St14_hint_test_flag1321))
