// A synthetic room for benchmarks of the main module's room drawing
// (fixed seed): a 12 x 40 grid of 100 cells (15 quads each, a fifth of them
// large uneven quads that the drawer subdivides), 300 flat squares (the
// nearest queued and split), and 100 listed billboards flushed by the
// object passes. frame() draws one frame of it into the 3D ordering table.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "bench/game_scene.h"

namespace bench_room {

using bench_scene::lcg;

// The library routines the frame reaches besides rsin and rcos, which the
// executable's code would run on the interpreter: the hand-over of the
// visibility sets (nothing here), the block copy, the square root and
// ratan2. The blank counter (VSync) is served as in the program.
constexpr uint32_t kVisibilityHandOver = 0x8001782C;
constexpr uint32_t kBlockCopy = 0x800176DC;
constexpr uint32_t kSquareRoot0 = 0x8007A578;
constexpr uint32_t kRatan2 = 0x8007BFA8;

inline uint64_t interpret(uint32_t address, const uint32_t* w) {
  uint64_t r = 0;
  if (bench_scene::trig(address, w, &r)) return r;
  switch (address) {
    case kBlockCopy:  // copies a2 blocks of 32 bytes
      std::memmove(guest_ptr(w[1]), guest_ptr(w[0]), 32 * size_t(w[2]));
      return 0;
    case kSquareRoot0:
      return uint32_t(std::sqrt(double(w[0])));
    case kRatan2: {
      const double a = std::atan2(double(int32_t(w[0])), double(int32_t(w[1])));
      return uint32_t(int32_t(std::lround(a * 2048 / M_PI)));
    }
    default:  // the visibility hand-over
      return 0;
  }
}

struct frame_counts {
  uint32_t quads = 0, triangles = 0, other = 0, prim_bytes = 0;
};

class room_scene : public bench_scene::game_scene {
 public:
  room_scene() : game_scene(interpret) { build(); }

  void reset_frame() {
    w32(kPrimNext, kPrimArea);
    w32(0x1F80003C, kOt);
    uint32_t* ot = reinterpret_cast<uint32_t*>(guest_ptr(kOt));
    ot[0] = 0x00FFFFFF;
    for (uint32_t k = 1; k < 4096; ++k) ot[k] = (kOt + 4 * (k - 1)) & 0xFFFFFF;
  }

  void frame() {
    reset_frame();
    // The projection the frame's root sets before drawing.
    gte_write_control(24, 160u << 16);
    gte_write_control(25, 120u << 16);
    gte_write_control(26, 256);
    call(0x800238B4);  // Room_map_draw
    map_bytes_ = load32(kPrimNext) - kPrimArea;
    call(0x80023144);  // Bg_model_update
    bg_bytes_ = load32(kPrimNext) - kPrimArea - map_bytes_;
    for (uint32_t i = 0; i < 100; ++i) {
      uint32_t p = call(0x8002D464);
      std::memcpy(guest_ptr(p), guest_ptr(kListed + 40 * i), 40);
    }
    call(0x80027678);  // Scene_draw_players
    object_bytes_ = load32(kPrimNext) - kPrimArea - map_bytes_ - bg_bytes_;
  }
  // Packet bytes written by the map, the background layers and the passes.
  uint32_t map_bytes_ = 0, bg_bytes_ = 0, object_bytes_ = 0;

  // After the timed frames: the map again in its two halves, the selection
  // (which draws the flat squares) and the cell drawing, for their shares of
  // the packets; the near squares the selection queued.
  void split_map() {
    reset_frame();
    for (uint32_t k = 0; k < 8; ++k) gte_write_control(k, load32(0x1F800008 + 4 * k));
    call(0x80020A4C);  // Map_cells_mark_all
    flat_bytes_ = load32(kPrimNext) - kPrimArea;
    near_squares_ = load32(0x8009886C);
    for (uint32_t k = 5; k < 8; ++k) gte_write_control(k, load32(0x1F800008 + 4 * k));
    call(0x80023C08);  // Map_cells_draw_sets
    cell_bytes_ = load32(kPrimNext) - kPrimArea - flat_bytes_;
  }
  uint32_t flat_bytes_ = 0, cell_bytes_ = 0, near_squares_ = 0;

  // The ordering table's last entry, where the GPU's walk begins.
  static constexpr uint32_t ordering_table_end() { return kOt + 4 * 4095; }

  // Walks the ordering table from its last entry and counts the packets by
  // their GPU command.
  frame_counts count() {
    frame_counts c;
    c.prim_bytes = load32(kPrimNext) - kPrimArea;
    uint32_t link = load32(kOt + 4 * 4095) & 0xFFFFFF;
    uint32_t guard = 0;
    while (link != 0xFFFFFF && ++guard < 1000000) {
      uint32_t a = 0x80000000u | link;
      bool entry = a >= kOt && a < kOt + 4 * 4096;
      if (!entry) {
        uint32_t code = load32(a + 4) >> 24;
        if ((code & 0xE8) == 0x28) ++c.quads;         // POLY_F4/FT4/G4/GT4
        else if ((code & 0xE8) == 0x20) ++c.triangles;  // POLY_F3/FT3/G3/GT3
        else ++c.other;
      }
      link = load32(a) & 0xFFFFFF;
    }
    return c;
  }

 private:
  static constexpr uint32_t kPrimNext = 0x1F800070, kPrimArea = 0x80180000;
  static constexpr uint32_t kOt = 0x80120000;
  static constexpr uint32_t kSquares = 0x80110000, kCells = 0x8015C000, kCellData = 0x80111000;
  static constexpr uint32_t kCellModel = 0x80112000, kCellUVs = 0x80113000, kCellQuads = 0x80113400;
  static constexpr uint32_t kFlatSet = 0x80194000, kFlatModel = 0x80114000;
  static constexpr uint32_t kFlatPolys = 0x80114100, kFlatUVs = 0x80114200;
  static constexpr uint32_t kListed = 0x80130000;
  static constexpr uint32_t kGridX = 56, kGridZ = 64, kWidth = 12, kDepth = 40;

  static int32_t centre(uint32_t s) { return int32_t(s) * 512 - 0x7F00; }

  void build() {
    lcg r{1999};
    // The view: pitched 20 degrees down (y grows downwards), the eye 500
    // above the floor and 150 before the grid's first row centres; screen
    // distance 256.
    const int32_t c = 3849, s = 1401;  // cos and sin of 20 degrees in 4.12
    const int32_t eye_y = -500, eye_z = centre(kGridZ) - 150;
    const int32_t ty = -(c * eye_y - s * eye_z) / 4096, tz = -(s * eye_y + c * eye_z) / 4096;
    // Rows (1 0 0), (0 c -s), (0 s c): halfword pairs, then the translation.
    const uint32_t view[8] = {4096, 0, uint32_t(c) | uint32_t(-s) << 16, uint32_t(s) << 16, uint32_t(c),
                              0, uint32_t(ty), uint32_t(tz)};
    for (uint32_t i = 0; i < 8; ++i) w32(0x1F800008 + 4 * i, view[i]);
    for (uint32_t i = 0; i < 3; ++i) w32(0x1F800030 + 4 * i, view[5 + i]);
    w16(0x1F800028, 0);
    w16(0x1F80002C, uint32_t(eye_z));
    w8(0x1F800074, 0);       // view level
    w16(0x1F800076, 8000);   // far limit (depth / 4)
    w8(0x800C0DE6, 1);       // map drawing mode: every square of the grid
    for (uint32_t b = 0; b < 32; ++b) w8(0x800C0DC0 + b, b);  // depth fog table
    // The split table of the near squares and of the cell subdivision.
    const uint8_t split[28] = {0, 4, 5, 6, 4, 1, 6, 7, 5, 6, 2, 8, 6, 7, 8, 3,
                               0, 4, 5, 0, 5, 4, 4, 1, 7, 0, 0, 0};
    for (uint32_t i = 0; i < 28; ++i) w8(0x80097C90 + i, split[i]);
    // Player 0 somewhere mid-room (the cell drawers' detail limit).
    w16(0x800B51C4, 0);
    w16(0x800B51C6, 0);
    w16(0x800B51C8, 3000);

    // The grid: 100 cells, 300 flat squares, the rest empty, shuffled.
    w8(0x1F800040, kGridX);
    w8(0x1F800041, kGridZ);
    w8(0x1F800042, kGridX + kWidth);
    w8(0x1F800043, kGridZ + kDepth);
    w16(0x1F800044, kWidth);
    w16(0x1F800046, kDepth);
    w32(0x1F800048, kSquares);
    w32(0x1F80004C, kCells);
    int16_t values[kWidth * kDepth];
    for (uint32_t i = 0; i < kWidth * kDepth; ++i)
      values[i] = i < 100 ? int16_t(i + 1) : i < 400 ? int16_t(0x8000 | 0x80 | 1 << 2) : 0;
    for (uint32_t i = kWidth * kDepth - 1; i > 0; --i) std::swap(values[i], values[uint32_t(r.next() >> 8) % (i + 1)]);
    for (uint32_t i = 0; i < kWidth * kDepth; ++i) {
      w16(kSquares + 2 * i, uint16_t(values[i]));
      if (values[i] <= 0) continue;
      uint32_t cell = kCells + 12 * uint32_t(values[i]);
      w16(cell, uint32_t(centre(kGridX + i % kWidth)));
      w16(cell + 2, 0);
      w16(cell + 4, uint32_t(centre(kGridZ + i / kWidth)));
      w16(cell + 6, 0x100);  // attribute (strength)
      w32(cell + 8, kCellData);
    }

    // Every cell shares one data record and model: three groups of five
    // wall quads facing the eye; the first of each five is large and uneven
    // and may be subdivided, the others only when very near.
    for (uint32_t e = 0; e < 3; ++e) w32(kCellData + 24 + 4 * e, kCellModel & 0xFFFFFF);
    w32(0x80089890 + 16, 0x80023E1C);  // mode 1, first drawer: Cell_model_list_draw
    w8(kCellModel, 3);
    w8(kCellModel + 1, 3);
    for (uint32_t t = 0; t < 3; ++t) w32(kCellModel + 4 + 4 * t, 0x7A40001D);
    for (uint32_t g = 0; g < 3; ++g) {
      uint32_t group = kCellModel + 16 + 8 * g;
      w32(group, 4u << 28 | 1u << 24 | ((kCellUVs + 40 * g) & 0xFFFFFF));
      w32(group + 4, 5u << 24 | ((kCellQuads + 80 * g) & 0xFFFFFF));
    }
    for (uint32_t k = 0; k < 15; ++k) {
      uint32_t q = kCellQuads + 16 * k;
      uint32_t row = k / 5, col = k % 5;
      int32_t x0, x1, top0, top1, bottom;
      if (col == 0) {  // a trapezoid over the whole wall row
        w32(q, 0x00808080);
        x0 = -15, x1 = 15, top0 = -12, top1 = 12, bottom = 0;
      } else {
        w32(q, 0x20808080);
        x0 = -15 + 6 * int32_t(col), x1 = x0 + 6, top0 = x0, top1 = x1, bottom = 0;
      }
      const int32_t base_y = int32_t(row) * 6, height = col == 0 ? 6 : 5;
      const int32_t v[4][3] = {{top0, base_y + height + bottom, -8}, {top1, base_y + height, -8},
                               {x0, base_y, -8}, {x1, base_y, -8}};
      for (uint32_t j = 0; j < 4; ++j)
        for (uint32_t a = 0; a < 3; ++a) w8(q + 4 + 3 * j + a, uint32_t(v[j][a]));
      w32(kCellUVs + 8 * k, 0x0100 | k);
      w32(kCellUVs + 8 * k + 4, 0x3F003F00);
    }

    // Flat squares: one textured quadrilateral covering the square, the same
    // model at every distance, from listed set 1 (so the near ones are split).
    for (uint32_t e = 0; e < 3; ++e) w32(kFlatSet + 24 + 4 * e, kFlatModel);
    w32(0x800BADB0 + 8, 0x7A400005);
    w32(0x800BADB0 + 12, 0x0D0C0B0A);
    w32(0x80139F00 + 8 + 4, kFlatSet);  // listed set 1: the same models
    w32(kFlatModel + 4, 0x7A400056);
    w32(kFlatModel + 8, 3u << 28 | (kFlatUVs & 0xFFFFFF));
    w32(kFlatModel + 12, 1u << 24 | (kFlatPolys & 0xFFFFFF));
    w32(kFlatPolys, 0x00808080);
    const int8_t corners[4][2] = {{-32, 32}, {32, 32}, {-32, -32}, {32, -32}};
    for (uint32_t j = 0; j < 4; ++j) {
      w8(kFlatPolys + 4 + 3 * j, uint8_t(corners[j][0]));
      w8(kFlatPolys + 6 + 3 * j, uint8_t(corners[j][1]));
    }
    w32(kFlatUVs, 0x00400000);
    w32(kFlatUVs + 4, 0x40404000);

    // Billboards: listed sprites over the room.
    for (uint32_t i = 0; i < 100; ++i) {
      uint32_t p = kListed + 40 * i;
      w32(p + 4, 0x2C808080);
      w16(p + 8, uint32_t(r.range(-3000, 3000)));
      w16(p + 16, uint32_t(r.range(1000, 12000)));
      w32(p + 24, 30);
      w32(p + 32, i & 8);
    }
  }

};

}  // namespace bench_room
