// Collision with the map and with solid objects: the polygon groups of the
// cells and collision models, the collision box of an object (Coll_extent),
// the footprint box a group test fills, the collision work area in the
// scratchpad that every collision routine shares, and the per-frame lists
// of solids and movers.
//
// Coordinates are 16-bit world units, y pointing down (a smaller y is
// higher). The routines pass their state through the work area: a caller
// reads the intermediate values right after a call.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/map_cell.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// ---- Map_poly_group: 16 bytes; a list ends at the group without polygons ---------

constexpr port::field<int16_t> kGroupX0{0};  // box bounds relative to the cell origin
constexpr port::field<int16_t> kGroupX1{2};
constexpr port::field<int16_t> kGroupZ0{4};
constexpr port::field<int16_t> kGroupZ1{6};
constexpr port::field<uint32_t> kGroupPolys{8};  // Map_poly array; 0 ends the list
constexpr port::field<uint32_t> kGroupPolyCount{12};
constexpr uint32_t kMapPolyGroupSize = 16;

// ---- Map_poly: 8 bytes ------------------------------------------------------------

constexpr port::field<int16_t> kPolyYa{0};  // surface (upper bound), relative to the origin
constexpr port::field<int16_t> kPolyYb{2};  // lower bound
constexpr port::field<uint16_t> kPolyType{4};
constexpr port::field<uint16_t> kPolyFlags{6};
constexpr uint32_t kMapPolySize = 8;
constexpr uint32_t kPolyShapeMask = 0xFF;     // type bits that select the surface shape
constexpr uint32_t kPolyTypeDisabled = 256;   // a first polygon's type from here: group off
constexpr uint32_t kPolyFootprintShift = 4;   // type bits 4-7: the group's footprint test
constexpr uint32_t kPolyFootprintMask = 15;
constexpr uint32_t kPolyPlayerOnly = 0x8000;  // exists for player works only
constexpr uint32_t kPolySliding = 0x4000;     // a sliding face
constexpr uint32_t kPolyHitBits = 0xF;        // reported by the blocked-position test

// ---- Coll_extent: a collision box relative to a position ---------------------------

constexpr port::field<int16_t> kExtXLo{0};
constexpr port::field<int16_t> kExtXHi{2};
constexpr port::field<int16_t> kExtZLo{4};
constexpr port::field<int16_t> kExtZHi{6};
constexpr port::field<int16_t> kExtYLo{8};  // top offset
constexpr port::field<int16_t> kExtYHi{10};  // bottom offset
constexpr uint32_t kCollExtentSize = 12;

// ---- footprint box: the caller's 12-byte local handed to the group tests ------------

constexpr port::field<int16_t> kBoxX0{0};
constexpr port::field<int16_t> kBoxX1{2};
constexpr port::field<int16_t> kBoxZ0{4};
constexpr port::field<int16_t> kBoxZ1{6};
constexpr port::field<int16_t> kBoxYa{8};   // in: polygon top; out: surface height
constexpr port::field<int16_t> kBoxYb{10};  // in: polygon bottom; out: lower bound
constexpr uint32_t kFootprintBoxSize = 12;
constexpr uint32_t kFootprintBoxFrame = 16;  // the box's share of a frame

// The footprint tests, slot (type >> 4) & 15 of the executable's table.
constexpr uint32_t kFootprintTable = 0x8008AA24;

// ---- the collision work area 0x1F8000C0..0x1F80012F --------------------------------

constexpr uint32_t kCollArea = 0x1F8000C0;  // scratchpad, reused by other phases
constexpr uint32_t kCollPos = 0x00;        // tested position (x, y, z, fourth)
constexpr uint32_t kCollPrev = 0x08;       // previous position
constexpr uint32_t kCollMotion = 0x10;     // position minus previous, per scan
constexpr uint32_t kCollFrameMotion = 0x18;  // position minus previous on entry
constexpr uint32_t kCollRef = 0x20;        // reference point of a solid
constexpr port::field<int16_t> kCollX = kSvX.within(kCollPos);
constexpr port::field<int16_t> kCollY = kSvY.within(kCollPos);
constexpr port::field<int16_t> kCollZ = kSvZ.within(kCollPos);
constexpr port::field<int16_t> kCollPrevX = kSvX.within(kCollPrev);
constexpr port::field<int16_t> kCollPrevY = kSvY.within(kCollPrev);
constexpr port::field<int16_t> kCollPrevZ = kSvZ.within(kCollPrev);
constexpr port::field<int16_t> kCollMotionX = kSvX.within(kCollMotion);
constexpr port::field<int16_t> kCollMotionY = kSvY.within(kCollMotion);
constexpr port::field<int16_t> kCollMotionZ = kSvZ.within(kCollMotion);
constexpr port::field<int16_t> kCollFrameMotionX = kSvX.within(kCollFrameMotion);
constexpr port::field<int16_t> kCollFrameMotionY = kSvY.within(kCollFrameMotion);
constexpr port::field<int16_t> kCollFrameMotionZ = kSvZ.within(kCollFrameMotion);
constexpr port::field<int16_t> kCollRefX = kSvX.within(kCollRef);
constexpr port::field<int16_t> kCollRefY = kSvY.within(kCollRef);
constexpr port::field<int16_t> kCollRefZ = kSvZ.within(kCollRef);
// The matched box of a footprint test and the y bounds of a push.
constexpr port::field<int16_t> kCollBoxXLo{0x30};
constexpr port::field<int16_t> kCollBoxYLo{0x32};
constexpr port::field<int16_t> kCollBoxZLo{0x34};
constexpr port::field<uint8_t> kCollAirborne{0x36};  // 0 on the ground
constexpr port::field<uint8_t> kCollStanding{0x37};  // 1 once standing on a surface
constexpr port::field<uint16_t> kCollGroundBytes{0x36};  // both bytes as one halfword
constexpr port::field<int16_t> kCollBoxXHi{0x38};
constexpr port::field<int16_t> kCollBoxYHi{0x3A};
constexpr port::field<int16_t> kCollBoxZHi{0x3C};
constexpr port::field<uint8_t> kCollFaceCode{0x3E};
constexpr port::field<uint8_t> kCollSideFlags{0x3F};
// Push vectors of the push-out loops: pass push P, carry-over K, pass wall
// push W, previous wall push V (three i16 each, consecutive).
constexpr uint32_t kCollPushP = 0x40;
constexpr uint32_t kCollCarryK = 0x46;
constexpr uint32_t kCollWallW = 0x4C;
constexpr uint32_t kCollWallV = 0x52;
constexpr uint32_t kCollPushBytes = 24;   // all four
constexpr uint32_t kPushVectorBytes = 6;  // one of them
constexpr port::field<int16_t> kCollPX = kSvX.within(kCollPushP);
constexpr port::field<int16_t> kCollPY = kSvY.within(kCollPushP);
constexpr port::field<int16_t> kCollPZ = kSvZ.within(kCollPushP);
constexpr port::field<int16_t> kCollKX = kSvX.within(kCollCarryK);
constexpr port::field<int16_t> kCollKY = kSvY.within(kCollCarryK);
constexpr port::field<int16_t> kCollKZ = kSvZ.within(kCollCarryK);
constexpr port::field<int16_t> kCollWX = kSvX.within(kCollWallW);
constexpr port::field<int16_t> kCollWZ = kSvZ.within(kCollWallW);
constexpr port::field<int16_t> kCollVX = kSvX.within(kCollWallV);
constexpr port::field<int16_t> kCollVZ = kSvZ.within(kCollWallV);
// The gathered square list: up to four grid indexes (i16).
constexpr port::field<int16_t> kCollSquare{0x58};
constexpr uint32_t kCollSquareStride = 2;
// The current Coll_extent.
constexpr uint32_t kCollExtent = 0x64;
constexpr port::field<int16_t> kCollExtXLo = kExtXLo.within(kCollExtent);
constexpr port::field<int16_t> kCollExtXHi = kExtXHi.within(kCollExtent);
constexpr port::field<int16_t> kCollExtZLo = kExtZLo.within(kCollExtent);
constexpr port::field<int16_t> kCollExtZHi = kExtZHi.within(kCollExtent);
constexpr port::field<int16_t> kCollExtYLo = kExtYLo.within(kCollExtent);
constexpr port::field<int16_t> kCollExtYHi = kExtYHi.within(kCollExtent);

// Side flags of the pushes: the side the last push went to.
constexpr uint32_t kSideXUp = 1;     // toward higher x
constexpr uint32_t kSideXDown = 2;   // toward lower x (or by 0)
constexpr uint32_t kSideZUp = 4;
constexpr uint32_t kSideZDown = 8;
constexpr uint32_t kSideYDown = 16;  // down (y increased)
constexpr uint32_t kSideYUp = 32;    // up (or by 0)

// Contact flags (result words of the push-out loops): the main code in
// bits 0-7 and the axis bits.
constexpr uint32_t kContactXDown = 0x100;
constexpr uint32_t kContactXUp = 0x200;
constexpr uint32_t kContactZDown = 0x400;
constexpr uint32_t kContactZUp = 0x800;
constexpr uint32_t kContactYDown = 0x1000;  // pushed up (y decreased)
constexpr uint32_t kContactYUp = 0x2000;    // pushed down
constexpr uint32_t kContactX = kContactXDown | kContactXUp;
constexpr uint32_t kContactZ = kContactZDown | kContactZUp;
constexpr uint32_t kContactY = kContactYDown | kContactYUp;
constexpr uint32_t kContactGaveUp = 0x80000000;  // nine pushes without a clean pass
constexpr uint32_t kPushLimit = 9;

inline guest_rec coll_area(module_instance* m) { return guest_rec{m, kCollArea}; }

// Polygon filter of a push-out: player works (slot class 0) meet the
// polygons marked for players, every other object skips them.
constexpr uint32_t kFilterPlayer = kPolyPlayerOnly;

// ---- solids and movers --------------------------------------------------------------

// Solid_entry: 12 bytes.
constexpr port::field<uint32_t> kSolidRecord{0};
constexpr port::field<uint16_t> kSolidKind{4};   // 0-7; larger kinds are skipped
constexpr port::field<int16_t> kSolidPoint{6};   // -1 own position, n >= 0 joint n
constexpr port::field<uint32_t> kSolidFlags{8};  // contact flags for the carry test
constexpr uint32_t kSolidEntrySize = 12;

constexpr uint32_t kSolidList = 0x800BC058;
constexpr uint32_t kSolidListEnd = 0x80098894;  // next free entry
constexpr uint32_t kSolidCapacity = 64;
constexpr uint32_t kMoverList = 0x800BC360;     // u32 addresses of movers
constexpr uint32_t kMoverListEnd = 0x80098898;  // next free slot
constexpr uint32_t kMoverCapacity = 242;

// Solid_proxy: a work-shaped record that stands for a 72- or 80-byte work
// registered as a solid of kind 4-7.
constexpr uint32_t kSolidProxy = 0x8009A770;

// Work vector of the top test: the mover in the solid's frame, and on
// success the surface height (16.16) in its y word.
constexpr uint32_t kTopWorkVector = 0x80098AC0;

// ---- helpers shared by the collision routines ---------------------------------------

// The footprint test of a group whose first polygon has `type`, called by
// console address through the executable's table.
uint32_t footprint_test(module_instance* m, uint32_t box, uint32_t type);
// Fills the footprint box with a group's bounds moved by (ox, oz).
void footprint_box_fill(module_instance* m, uint32_t box, uint32_t group, int32_t ox, int32_t oz);
// The type of a group's first polygon.
uint32_t group_first_type(module_instance* m, uint32_t group);
// Puts a polygon's heights, moved by `oy`, into the footprint box.
void footprint_box_heights(module_instance* m, uint32_t box, uint32_t poly, int32_t oy);
// Copies a position record (x, y, z and the fourth halfword).
void position_copy(module_instance* m, uint32_t from, uint32_t to);
// Polygon i of a group.
inline uint32_t group_poly(module_instance* m, uint32_t group, uint32_t i) {
  return guest_rec{m, group}.get(kGroupPolys) + i * kMapPolySize;
}
inline bool group_list_end(module_instance* m, uint32_t group) {
  return guest_rec{m, group}.get(kGroupPolys) == 0;
}
// Entry i of the gathered square list (a grid index).
inline uint32_t gathered_square(module_instance* m, uint32_t i) {
  return uint32_t(coll_area(m).get(kCollSquare.nth(i, kCollSquareStride)));
}
// Slot class 0 (a player work) for a kind argument.
bool kind_is_player(module_instance* m, uint32_t kind);
// Clears the current extent (a point).
void coll_extent_clear(module_instance* m);
// The step of a push-out loop from one pass to the next: cur += K, then
// K = P, V = W and P = W = 0.
void push_carry_over(module_instance* m);
// The result word of a push-out loop for the correction (dx, dy, dz): 0
// for none, else the main code of the largest axis (x, then z, then y on
// ties) with the axis bit of every corrected axis.
uint32_t push_result(int32_t dx, int32_t dy, int32_t dz);

// ---- game functions ------------------------------------------------------------------

// Grid and squares.
uint32_t Map_grid_index(module_instance* m, uint32_t pos);
uint32_t func_80048C60(module_instance* m, uint32_t pos);
uint32_t Map_grid_entry(module_instance* m, uint32_t index);
uint32_t func_80048D08(module_instance* m, uint32_t room, uint32_t pos);
uint32_t func_80048DAC(module_instance* m, uint32_t pos);
uint32_t func_80048E18(module_instance* m, uint32_t pos);
uint32_t Cell_gather(module_instance* m, uint32_t pos, uint32_t keep_empty);
uint32_t Coll_extent_set(module_instance* m, uint32_t extent);

// Footprint tests.
uint32_t Poly_area_box(module_instance* m, uint32_t box, uint32_t type);
uint32_t Poly_area_none(module_instance* m, uint32_t box, uint32_t type);
uint32_t Poly_area_tri2(module_instance* m, uint32_t box, uint32_t type);
uint32_t Poly_area_tri3(module_instance* m, uint32_t box, uint32_t type);
uint32_t Poly_area_tri4(module_instance* m, uint32_t box, uint32_t type);
uint32_t Poly_area_tri5(module_instance* m, uint32_t box, uint32_t type);
uint32_t Poly_area_diamond(module_instance* m, uint32_t box, uint32_t type);
uint32_t Poly_area_octagon(module_instance* m, uint32_t box, uint32_t type);

// Surface heights.
uint32_t Cell_poly_intersect(module_instance* m, uint32_t box, uint32_t type);

// Queries.
uint32_t func_80048EA4(module_instance* m, uint32_t pos, uint32_t extent, int32_t vmove,
                       uint32_t kind);
uint32_t func_80048E6C(module_instance* m, uint32_t obj);
uint32_t func_8004920C(module_instance* m, uint32_t pos);
uint32_t Map_ceiling_height(module_instance* m, uint32_t pos, uint32_t extent, uint32_t kind);
uint32_t func_80049448(module_instance* m, uint32_t obj);
uint32_t Map_wall_limit(module_instance* m, uint32_t pos, uint32_t extent, uint32_t dir,
                        uint32_t kind);
uint32_t Obj_wall_limit_ahead(module_instance* m, uint32_t obj);
uint32_t Pl00_slide_face(module_instance* m, uint32_t pos);
uint32_t func_80049C54(module_instance* m, uint32_t pos, uint32_t prev, uint32_t extent,
                       uint32_t kind);
uint32_t func_80049C24(module_instance* m, uint32_t obj);

// Object map step and contact responses.
uint32_t Map_step_resolve(module_instance* m, uint32_t pos, uint32_t prev, uint32_t airborne,
                          uint32_t filter);
uint32_t func_8004B414(module_instance* m, uint32_t obj);
uint32_t func_8004B5CC(module_instance* m, uint32_t pos, uint32_t prev, uint32_t airborne,
                       uint32_t extent);
uint32_t func_8004AC8C(module_instance* m, uint32_t vel, uint32_t flags);
uint32_t func_8004AE88(module_instance* m, uint32_t heading, uint32_t flags);

// Polygon push-out, its resolvers and axis tests.
uint32_t Poly_push_test(module_instance* m, uint32_t box, uint32_t type);
uint32_t Push_axis_select(module_instance* m, uint32_t pos, uint32_t prev, uint32_t mode);
uint32_t Push_nearest_face(module_instance* m, uint32_t pos, uint32_t prev, uint32_t mode);
uint32_t Push_z_face(module_instance* m, uint32_t pos, uint32_t prev, uint32_t face);
uint32_t Push_x_face(module_instance* m, uint32_t pos, uint32_t prev, uint32_t face);
uint32_t Push_corner(module_instance* m, uint32_t pos, uint32_t index);
uint32_t Push_corner_slope(module_instance* m, uint32_t pos, uint32_t index);
uint32_t Push_x_open(module_instance* m, uint32_t v);
uint32_t Push_x_crossed(module_instance* m, uint32_t v);
uint32_t Push_z_open(module_instance* m, uint32_t v);
uint32_t Push_z_crossed(module_instance* m, uint32_t v);
uint32_t Push_y_open(module_instance* m, uint32_t v);
uint32_t Push_y_crossed(module_instance* m, uint32_t v);
uint32_t Push_y_nonzero(module_instance* m, uint32_t v);
uint32_t Push_x_side(module_instance* m, uint32_t v);
uint32_t Push_z_side(module_instance* m, uint32_t v);
uint32_t Push_y_side(module_instance* m, uint32_t v);

// Solid lists and the per-frame solid collision.
uint32_t func_80051B68(module_instance* m, uint32_t record, uint32_t kind, uint32_t point,
                       uint32_t flags);
uint32_t func_80051BAC(module_instance* m, uint32_t record);
uint32_t Solid_lists_reset(module_instance* m);
uint32_t Solid_collide_all(module_instance* m);
uint32_t func_80052528(module_instance* m, uint32_t record);
uint32_t Solid_link_clear(module_instance* m, uint32_t record, uint32_t work);

// Solid tests.
uint32_t Solid_ref_points(module_instance* m, uint32_t solid, uint32_t cur_out, uint32_t prev_out,
                          int32_t point);
uint32_t Solid_carry_prev(module_instance* m, uint32_t solid, uint32_t ref_cur, uint32_t ref_prev,
                          uint32_t mover_cur, uint32_t mover_prev);
uint32_t Solid_top_test(module_instance* m, uint32_t mover, uint32_t solid, uint32_t ref_cur,
                        uint32_t fixed);
uint32_t Solid_push_test(module_instance* m, uint32_t solid, uint32_t mover, int32_t point,
                         uint32_t fixed);
uint32_t Solid_carry_test(module_instance* m, uint32_t solid, uint32_t mover, uint32_t link,
                          int32_t point, uint32_t contact_flags, uint32_t fixed);
uint32_t Solid_model_push(module_instance* m, uint32_t solid, uint32_t ref, uint32_t cur,
                          uint32_t prev, uint32_t fixed, uint32_t filter);

}  // namespace kapu
