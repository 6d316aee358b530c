// The room's map drawing: the scratchpad values the selection of visible
// squares and the map drawers share, the two visibility sets, the near
// flat-square list, and the entries other files call.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// The near box of the view selection (absolute squares, low inclusive, high
// exclusive) and the wedge's two edge slopes (4096 = 1).
constexpr uint32_t kNearBox = 0x1F800100;
constexpr port::field<int16_t> kNearBoxXLo{0};
constexpr port::field<int16_t> kNearBoxZLo{2};
constexpr port::field<int16_t> kNearBoxXHi{4};
constexpr port::field<int16_t> kNearBoxZHi{6};
constexpr uint32_t kWedgeSlopeA = 0x1F800108;  // i16
constexpr uint32_t kWedgeSlopeB = 0x1F80010A;  // i16

// The cell drawers' scratchpad inputs, which the room drawing prepares each
// frame after the view selection is done with the same area. At 0x1F800140
// the flat drawers read a triangle code and its colour word, while the model
// drawers keep there the origin of the cell being drawn: one area, two uses.
constexpr uint32_t kCellDepthTable = 0x1F800100;    // copy of the depth table
constexpr uint32_t kCellSplitTable = 0x1F800120;    // the split's index tables
constexpr uint32_t kCellTriangleCode = 0x1F800140;  // flat drawers
constexpr uint32_t kCellCodeColour = 0x1F800144;    // flat drawers
constexpr uint32_t kCellOrigin = 0x1F800140;        // model drawers: i16 x, y, z
constexpr uint32_t kCellDetailLimit = 0x1F8001BC;
constexpr uint32_t kCellPlayerDepth = 0x1F8001C0;
constexpr uint32_t kCellTextureTable = 0x1F8001C8;  // Cell_model: texture words, then the 8-byte groups
constexpr uint32_t kCellSplitQuads = 0x1F8001D0;    // four quadrilaterals of four point indexes

// Map_vis_far and Map_vis_near: one bit per cell number, cell n is bit
// (0x80000000 >> (n & 31)) of word n >> 5.
constexpr uint32_t kMapVisFar = 0x8015BC00;
constexpr uint32_t kMapVisNear = 0x8015BD00;
constexpr uint32_t kMapVisBytes = 256;
// The resets clear 1024 bytes from Map_vis_far on; this is their last word.
constexpr uint32_t kMapVisClearLast = 0x8015BFFC;

// Flat_near_list: the flat squares near the camera, drawn after the
// selection; entry = sx << 24 | sz << 16 | square value.
constexpr uint32_t kFlatNearList = 0x800BBE50;
constexpr uint32_t kFlatNearCount = 0x8009886C;
constexpr uint32_t kFlatNearCapacity = 128;

// The test vector of a square: its centre and the side margin.
constexpr port::field<int16_t> kTestX{0};
constexpr port::field<int16_t> kTestY{2};
constexpr port::field<int16_t> kTestZ{4};
constexpr port::field<int16_t> kTestMargin{6};
constexpr uint32_t kTestVectorBytes = 8;

uint32_t Map_cells_mark_all(module_instance* m);
uint32_t Map_cells_mark_view(module_instance* m);
uint32_t Map_cells_mark_columns(module_instance* m, int32_t x_lo, int32_t x_hi, int32_t z_lo,
                                int32_t z_hi);
uint32_t Map_cells_mark_rows(module_instance* m, int32_t x_lo, int32_t x_hi, int32_t z_lo,
                             int32_t z_hi);
uint32_t Room_map_draw(module_instance* m);
uint32_t Cell_list_draw(module_instance* m, uint32_t set, uint32_t mode);
uint32_t Cell_list_draw2(module_instance* m, uint32_t set, uint32_t mode);
uint32_t Cell_model_list_draw_v(module_instance* m, uint32_t model);
uint32_t Cell_quad_group_draw(module_instance* m, uint32_t group);
uint32_t Cell_quad_group_draw2(module_instance* m, uint32_t group);
uint32_t Cell_quad_group_draw3(module_instance* m, uint32_t group);
uint32_t Cell_quad_group_draw_v(module_instance* m, uint32_t group);
uint32_t Screen_lens_draw(module_instance* m, int32_t a, int32_t b, int32_t c, int32_t d);
uint32_t func_80022FD4(module_instance* m, uint32_t list);
uint32_t Bg_model_update(module_instance* m);
uint32_t Bg_model_pan_wrap(module_instance* m, uint32_t record);
uint32_t Map_cells_draw_sets(module_instance* m);
uint32_t func_80023728(module_instance* m, uint32_t target, uint32_t distance, uint32_t yaw,
                       uint32_t pitch);
uint32_t Flat_square_draw(module_instance* m, uint32_t sx, uint32_t sz, uint32_t v);
uint32_t Flat_model_draw(module_instance* m, uint32_t model8, uint32_t pos, uint32_t flags);
uint32_t Map_cell_view_test(module_instance* m, uint32_t sx, uint32_t sz, int32_t value,
                            uint32_t vector);

}  // namespace kapu
