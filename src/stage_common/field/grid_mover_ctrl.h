// Grid_mover_ctrl: the 80-byte group work of the street-grid movers, and
// where its members' 268-byte works are listed.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/prelude.h"

namespace stage_common {

// The group work.
constexpr field<uint8_t> kGridCtrlGroup{3};  // group number, 255: none
constexpr field<uint8_t> kGridCtrlState = kapu::kObjState;
constexpr field<uint8_t> kGridCtrlSlot{20};  // member i's slot in the 268-byte pool at +20 + i
constexpr uint32_t kGridCtrlNoGroup = 255;
constexpr uint32_t kGridCtrlNoSlot = 0xFF;  // a member the pool could not give

// A group row (8 bytes by group number): its signed member count first.
constexpr uint32_t kGridGroupRowBytes = 8;
constexpr field<int16_t> kGridGroupMembers{0};

// A member's work: class 4, flags 5, its group and its number in it.
constexpr field<uint8_t> kGridMemberGroup{12};
constexpr field<uint8_t> kGridMemberNumber{13};

// A copy's group rows and its list of member work addresses (a word per
// member number).
struct grid_mover_tables {
  uint32_t group_rows;
  uint32_t members;
};

}  // namespace stage_common
