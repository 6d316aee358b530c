#include "src/stage_common/field/field_stage.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// Stage_map_cell_patch: the point whose map cell is relinked, and the id of
// the loaded data it is linked to.
constexpr int16_t kPatchX = -256;
constexpr int16_t kPatchY = 0;
constexpr int16_t kPatchZ = 6912;
constexpr uint32_t kPatchDataId = 0x80100000;

// A grid mover member: class 4, running and drawn with its second position
// block (flags 5).
constexpr uint32_t kGridMemberClass = 4;
constexpr uint32_t kGridMemberFlags = 5;
constexpr uint32_t kNoMember = 0;

// An event director: no current step while its state is 255; word +164 is
// its current step record, whose word +4 is the step routine.
constexpr uint32_t kNoStep = 255;
constexpr field<uint32_t> kDirectorStep{164};
constexpr field<uint32_t> kStepRoutine{4};

// The stages with street-grid movers.
constexpr uint32_t kStage05 = 0x05;
constexpr uint32_t kStage06 = 0x06;
constexpr uint32_t kStage08 = 0x08;
constexpr uint32_t kStage19 = 0x19;

// The mover group of a stage and its signed event number (only room 0 has
// one); 255 for none.
uint32_t grid_group(uint32_t stage, int32_t e) {
  switch (stage) {
    case kStage05:
      if (e == 0) return 0;
      if (e == 1) return 1;
      return e < 8 ? 2 : 3;
    case kStage06:
      if (e == 0) return 4;
      if (e < 6) return 5;
      return e <= 7 ? 6 : 7;
    case kStage08:
      return e < 8 ? 8 : 9;
    case kStage19:
      return 10;
    default:
      return kGridCtrlNoGroup;
  }
}

}  // namespace

// The stage's room set-up on entering a room.
uint32_t Stage_room_init3(module_instance* m, const field_room_start& c) {
  fn_frame f(m);
  room_setup(m, c.room, room_weapons::allowed);
  call_address(m, c.event_setup);
  return 0;
}

// Patches the stage's map cell at its fixed point.
uint32_t Stage_map_cell_patch(module_instance* m) {
  return Stage_map_cell_patch_at(m, {kPatchX, kPatchY, kPatchZ});
}

// Patches the map cell under the point given.
uint32_t Stage_map_cell_patch_at(module_instance* m, const cell_patch_point& c) {
  fn_frame f(m, kapu::kSvectorSize);
  guest_rec point{m, f.local(0)};
  point.set(kapu::kSvX, uint32_t(c.x));
  point.set(kapu::kSvY, uint32_t(c.y));
  point.set(kapu::kSvZ, uint32_t(c.z));
  return func_8003AC9C(m, func_80048C60(m, point.addr), kPatchDataId);
}

// QUIRK: the group row is not checked against the copy's table, and the
// group byte is read afresh for every member, as the console does.
uint32_t Grid_mover_group_spawn(module_instance* m, const grid_mover_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kGridCtrlGroup, grid_group(port::load_u8(m, kapu::kStageByte),
                                    load_s8(m, kapu::kRoomSubIndex)));
  if (w.get(kGridCtrlGroup) == kGridCtrlNoGroup || port::load_u8(m, kapu::kRoomByte) != 0) {
    w.set(kGridCtrlGroup, kGridCtrlNoGroup);
    func_80031A4C(m, work);
    return 0;
  }
  for (uint32_t i = 0;; ++i) {
    guest_rec row{m, c.group_rows + kGridGroupRowBytes * w.get(kGridCtrlGroup)};
    if (int32_t(i) >= row.get(kGridGroupMembers)) break;
    const uint32_t member = func_80031518(m);
    if (member == 0) {
      // MENDED: the console left a member the full pool could not give
      // with whatever slot byte and list word an earlier group left there,
      // so group control and release would drive or free another object's
      // work; it now gets slot 0xFF and list word 0, which group control
      // skips (GridGroupTest.AMemberTheFullPoolCannotGiveIsMarkedMissing).
      w.set(kGridCtrlSlot.nth(i, 1), kGridCtrlNoSlot);
      store_u32(m, c.members + 4 * i, kNoMember);
      continue;
    }
    guest_rec mw{m, member};
    mw.set(kapu::kObjClass, kGridMemberClass);
    mw.set(kapu::kObjFlags, kGridMemberFlags);
    mw.set(kGridMemberNumber, i);
    mw.set(kGridMemberGroup, w.get(kGridCtrlGroup));
    w.set(kGridCtrlSlot.nth(i, 1),
          port::div_u(member - kapu::kPoolWork268.base, kapu::kPoolWork268.size));
    store_u32(m, c.members + 4 * i, member);
  }
  w.set(kGridCtrlState, w.get(kGridCtrlState) + 1);
  return 0;
}

// QUIRK: neither the step record nor its routine word is checked; a word
// that is no routine fails in the call by address.
uint32_t Event_step_fade_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjState) != kNoStep)
    call_address(m, load_u32(m, w.get(kDirectorStep) + kStepRoutine.offset), work);
  if (port::load_u16(m, kapu::kFadeRunning) == 0) {
    w.set(kapu::kObjRoutine, w.get(kapu::kObjRoutine) + 1);
  }
  func_8001EC0C(m);
  func_8001F070(m);
  return 0;
}

}  // namespace stage_common
