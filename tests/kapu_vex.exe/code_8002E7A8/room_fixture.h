// A small room built in code for the collision tests: the grid block in the
// scratchpad, a grid of square values, Map_cell records with their
// Map_cell_data, polygon group lists and polygons, and the footprint table
// naming the game's footprint tests. Addresses are the game's, written as
// literals; the map data goes to a free area of RAM.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kapu_vex.exe/geom_fixture.h"

namespace port_test {

// The grid block and the Map_cell table.
constexpr uint32_t kGridOriginXAt = 0x1F800040;
constexpr uint32_t kGridOriginZAt = 0x1F800041;
constexpr uint32_t kGridEndXAt = 0x1F800042;
constexpr uint32_t kGridEndZAt = 0x1F800043;
constexpr uint32_t kGridWidthAt = 0x1F800044;
constexpr uint32_t kGridDepthAt = 0x1F800046;
constexpr uint32_t kGridAddrAt = 0x1F800048;
constexpr uint32_t kCellTableWordAt = 0x1F80004C;
constexpr uint32_t kCellTable = 0x8015C000;
constexpr uint32_t kFootprintTable = 0x8008AA24;

// The footprint tests.
constexpr uint32_t kAreaBox = 0x8004E304;
constexpr uint32_t kAreaNone = 0x8004E488;
constexpr uint32_t kAreaTri2 = 0x8004E490;
constexpr uint32_t kAreaTri3 = 0x8004E750;
constexpr uint32_t kAreaTri4 = 0x8004EA10;
constexpr uint32_t kAreaTri5 = 0x8004ECD0;
constexpr uint32_t kAreaDiamond = 0x8004EF90;
constexpr uint32_t kAreaOctagon = 0x8004F150;

// The collision work area.
constexpr uint32_t kCollX = 0x1F8000C0;
constexpr uint32_t kCollY = 0x1F8000C2;
constexpr uint32_t kCollZ = 0x1F8000C4;
constexpr uint32_t kCollPrevX = 0x1F8000C8;
constexpr uint32_t kCollPrevY = 0x1F8000CA;
constexpr uint32_t kCollPrevZ = 0x1F8000CC;
constexpr uint32_t kMotionX = 0x1F8000D0;
constexpr uint32_t kMotionY = 0x1F8000D2;
constexpr uint32_t kMotionZ = 0x1F8000D4;
constexpr uint32_t kFrameMotionX = 0x1F8000D8;
constexpr uint32_t kFrameMotionZ = 0x1F8000DC;
constexpr uint32_t kRefX = 0x1F8000E0;
constexpr uint32_t kBoxXLo = 0x1F8000F0;
constexpr uint32_t kBoxYLo = 0x1F8000F2;
constexpr uint32_t kBoxZLo = 0x1F8000F4;
constexpr uint32_t kAirborne = 0x1F8000F6;
constexpr uint32_t kStanding = 0x1F8000F7;
constexpr uint32_t kBoxXHi = 0x1F8000F8;
constexpr uint32_t kBoxYHi = 0x1F8000FA;
constexpr uint32_t kBoxZHi = 0x1F8000FC;
constexpr uint32_t kFaceCode = 0x1F8000FE;
constexpr uint32_t kSideFlags = 0x1F8000FF;
constexpr uint32_t kPushP = 0x1F800100;
constexpr uint32_t kCarryK = 0x1F800106;
constexpr uint32_t kWallW = 0x1F80010C;
constexpr uint32_t kWallV = 0x1F800112;
constexpr uint32_t kSquareList = 0x1F800118;
constexpr uint32_t kExtentAt = 0x1F800124;
constexpr uint32_t kCollAreaAt = 0x1F8000C0;
constexpr uint32_t kCollAreaBytes = 0x70;

// One polygon and one group of a group list (bounds relative to the cell
// origin or the solid's reference point).
struct poly_spec {
  int16_t ya, yb;
  uint16_t type, flags;
};
struct group_spec {
  int16_t x0, x1, z0, z1;
  std::vector<poly_spec> polys;
};

class RoomTest : public GeomTest {
 protected:
  static constexpr uint32_t kGridAt = 0x80170000;   // the room's square values
  static constexpr uint32_t kDataAt = 0x80171000;   // cell data, groups, polygons
  static constexpr uint32_t kPos = 0x80160800;      // a position record
  static constexpr uint32_t kPrev = 0x80160808;     // a previous position record
  static constexpr uint32_t kExtent = 0x80160810;   // a Coll_extent record
  static constexpr uint32_t kBox = 0x80160820;      // a footprint box record

  RoomTest() {
    // The executable's table of footprint tests is game data; these tests
    // name the box in slots 0, 1 and 8-15, the triangles in their own slots
    // 2-5, the diamond in 6 and the octagon in 7.
    const uint32_t slots[16] = {kAreaBox,     kAreaBox,     kAreaTri2, kAreaTri3,
                                kAreaTri4,    kAreaTri5,    kAreaDiamond, kAreaOctagon,
                                kAreaBox,     kAreaBox,     kAreaBox,  kAreaBox,
                                kAreaBox,     kAreaBox,     kAreaBox,  kAreaBox};
    for (uint32_t i = 0; i < 16; ++i) poke32(kFootprintTable + 4 * i, slots[i]);
    answer_import("RotMatrix", [this](const import_call& c) { return rot_y(c, false); });
    answer_import("RotMatrixYXZ", [this](const import_call& c) { return rot_y(c, true); });
  }

  // The current room: origin and size in squares, squares at kGridAt, all 0.
  void room(uint32_t origin_x, uint32_t origin_z, uint32_t width, uint32_t depth) {
    poke8(kGridOriginXAt, origin_x);
    poke8(kGridOriginZAt, origin_z);
    poke8(kGridEndXAt, origin_x + width);
    poke8(kGridEndZAt, origin_z + depth);
    poke16(kGridWidthAt, width);
    poke16(kGridDepthAt, depth);
    poke32(kGridAddrAt, kGridAt);
    poke32(kCellTableWordAt, kCellTable);
    width_ = width;
    fill(kGridAt, 2 * width * depth, 0);
  }
  void square(uint32_t sx, uint32_t sz, uint32_t value) {
    poke16(kGridAt + 2 * (sx + width_ * sz), value);
  }

  uint32_t alloc(uint32_t bytes) {
    uint32_t a = next_;
    next_ += (bytes + 15) & ~15u;
    return a;
  }

  // A group list ending in a group without polygons.
  uint32_t groups(const std::vector<group_spec>& list) {
    uint32_t at = alloc(16 * (list.size() + 1));
    for (size_t i = 0; i < list.size(); ++i) {
      const group_spec& g = list[i];
      uint32_t polys = alloc(8 * g.polys.size());
      for (size_t k = 0; k < g.polys.size(); ++k) {
        const poly_spec& p = g.polys[k];
        poke16(polys + 8 * k, uint16_t(p.ya));
        poke16(polys + 8 * k + 2, uint16_t(p.yb));
        poke16(polys + 8 * k + 4, p.type);
        poke16(polys + 8 * k + 6, p.flags);
      }
      uint32_t r = at + 16 * i;
      poke16(r, uint16_t(g.x0));
      poke16(r + 2, uint16_t(g.x1));
      poke16(r + 4, uint16_t(g.z0));
      poke16(r + 6, uint16_t(g.z1));
      poke32(r + 8, polys);
      poke32(r + 12, uint32_t(g.polys.size()));
    }
    fill(at + 16 * list.size(), 16, 0);
    return at;
  }

  // Map_cell n with its Map_cell_data (returned); `intact` and `broken` are
  // group lists (0: an empty list).
  uint32_t cell(uint32_t n, int32_t x, int32_t y, int32_t z, uint32_t attr, uint32_t intact,
                uint32_t broken = 0) {
    uint32_t data = alloc(48);
    fill(data, 48, 0);
    if (intact == 0) intact = groups({});
    if (broken == 0) broken = groups({});
    poke32(data + 4, intact);
    poke32(data + 8, broken);
    uint32_t rec = kCellTable + 12 * n;
    poke16(rec, uint16_t(x));
    poke16(rec + 2, uint16_t(y));
    poke16(rec + 4, uint16_t(z));
    poke16(rec + 6, attr);
    poke32(rec + 8, data & 0xFFFFFF);  // only bits 0-23 are used
    return data;
  }

  void put_pos(uint32_t at, int32_t x, int32_t y, int32_t z) {
    poke16(at, uint16_t(x));
    poke16(at + 2, uint16_t(y));
    poke16(at + 4, uint16_t(z));
    poke16(at + 6, 0x7777);  // the fourth halfword, copied along
  }
  // A Coll_extent record at `at`: x_lo, x_hi, z_lo, z_hi, y_lo, y_hi.
  void put_extent(uint32_t at, int32_t xl, int32_t xh, int32_t zl, int32_t zh, int32_t yl,
                  int32_t yh) {
    const int32_t v[6] = {xl, xh, zl, zh, yl, yh};
    for (int i = 0; i < 6; ++i) poke16(at + 2 * i, uint16_t(v[i]));
  }
  void put_box(uint32_t at, int32_t x0, int32_t x1, int32_t z0, int32_t z1, int32_t ya = 0,
               int32_t yb = 0) {
    const int32_t v[6] = {x0, x1, z0, z1, ya, yb};
    for (int i = 0; i < 6; ++i) poke16(at + 2 * i, uint16_t(v[i]));
  }
  std::vector<int32_t> halfwords(uint32_t at, uint32_t count) {
    std::vector<int32_t> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(peek_s16(at + 2 * i));
    return out;
  }
  // The gathered square list (count entries).
  std::vector<int32_t> gathered(uint32_t count) { return halfwords(kSquareList, count); }

  // The y angles handed to RotMatrix and RotMatrixYXZ, read when called.
  std::vector<int32_t> rot_angles, rot_yxz_angles;

 private:
  // Rotations about y only (the angles the tests give have x = z = 0):
  // [c 0 s; 0 1 0; -s 0 c], translation untouched.
  uint32_t rot_y(const import_call& c, bool yxz) {
    port::guest_rec a = rec(c.args[0]);
    EXPECT_EQ(a.get(kapu::kSvX), 0) << (yxz ? "RotMatrixYXZ" : "RotMatrix") << " about x";
    EXPECT_EQ(a.get(kapu::kSvZ), 0) << (yxz ? "RotMatrixYXZ" : "RotMatrix") << " about z";
    (yxz ? rot_yxz_angles : rot_angles).push_back(a.get(kapu::kSvY));
    int32_t co = fixed_cos(a.get(kapu::kSvY)), si = fixed_sin(a.get(kapu::kSvY));
    const int32_t rows[3][3] = {{co, 0, si}, {0, 4096, 0}, {-si, 0, co}};
    put_matrix(c.args[1], rows);
    return c.args[1];
  }

  uint32_t width_ = 0;
  uint32_t next_ = kDataAt;
};

}  // namespace port_test
