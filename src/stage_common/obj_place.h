// Object placement by area: a control object watches player 0; when the
// player walks into another area of the room it ends the live objects of
// the area left and spawns the new area's placement list on the next
// frame. A placed object's scenario flag is set when it disappears, so a
// destroyed enemy stays away. Each copy on its overlay's tables and
// variables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's stage table (per stage, a per-room table of area lists), its
// active list (128 bytes) and its four saved allocation masks (1444-byte,
// 960-byte, 268-byte, 80-byte pool).
struct obj_place_vars {
  uint32_t stage_table;
  uint32_t active_list;
  uint32_t saved_masks;
};

// Obj_area_rec: 12 bytes per area, a list ended by a marker of -1.
constexpr uint32_t kAreaRecBytes = 12;
constexpr field<int16_t> kAreaMarker{0};
constexpr field<int16_t> kAreaId{2};
constexpr field<int8_t> kAreaX0{4};
constexpr field<int8_t> kAreaZ0{5};
constexpr field<uint8_t> kAreaWidth{6};
constexpr field<uint8_t> kAreaDepth{7};
constexpr field<uint32_t> kAreaList{8};

// Obj_area_place_rec: 24 bytes per placed object, a list ended by flags 255.
constexpr uint32_t kAreaPlaceRecBytes = 24;
constexpr field<uint8_t> kAreaPlaceFlags{0};
constexpr field<uint8_t> kAreaPlacePool{1};
constexpr field<uint8_t> kAreaPlaceClass{2};
constexpr field<uint8_t> kAreaPlaceSubtype{3};
constexpr field<uint8_t> kAreaPlaceRoutine{4};
constexpr field<uint8_t> kAreaPlaceRoutineByte{5};  // the byte after the routine index
constexpr field<uint8_t> kAreaPlaceFacing{7};  // 256ths of a turn
constexpr field<uint32_t> kAreaPlaceParam{8};
constexpr uint32_t kAreaPlacePos = 12;         // x, y, z and a fourth halfword
constexpr field<uint32_t> kAreaPlaceFlag{20};

// The control's work.
constexpr field<uint32_t> kPlaceCtrlAreas{20};
constexpr field<uint32_t> kPlaceCtrlEntered{24};
constexpr field<int8_t> kPlaceCtrlCurrent{28};
constexpr field<uint8_t> kPlaceCtrlMarker{29};
constexpr field<uint16_t> kPlaceCtrlCurrentHalf{28};

uint32_t Obj_place_ctrl(module_instance* m, const obj_place_vars& c, uint32_t work);
uint32_t Obj_place_area_check(module_instance* m, const obj_place_vars& c, uint32_t work);
uint32_t Obj_place_list(module_instance* m, const obj_place_vars& c, uint32_t work);
uint32_t Eve_obj80_start(module_instance* m, uint32_t eve);

}  // namespace stage_common
