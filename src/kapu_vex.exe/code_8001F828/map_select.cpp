// Selection of the room's visible squares: every square of the grid (map
// drawing mode 1) or the squares around the camera, around a point ahead of
// it and in a wedge between them; each square is transformed into view space
// and kept when it lies within the far limit and the side limits. Cells go
// to the near or the far visibility set, flat squares are drawn at once.
#include "src/kapu_vex.exe/code_8001F828/map_draw.h"
#include "src/kapu_vex.exe/code_8001F828/flat_model.h"

#include <algorithm>

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/map_cell.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/kapu_vex.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Inline-assembly site records of this file.
constexpr uint32_t kSiteLoadTranslationAll = kAsmSitesBase + 16 * 0;
constexpr uint32_t kSiteLoadTranslationView = kAsmSitesBase + 16 * 1;
constexpr uint32_t kSiteLoadXY = kAsmSitesBase + 16 * 2;
constexpr uint32_t kSiteLoadZ = kAsmSitesBase + 16 * 3;
constexpr uint32_t kSiteWait = kAsmSitesBase + 16 * 4;
constexpr uint32_t kSiteTransform = kAsmSitesBase + 16 * 5;
constexpr uint32_t kSiteStoreX = kAsmSitesBase + 16 * 6;
constexpr uint32_t kSiteStoreY = kAsmSitesBase + 16 * 7;
constexpr uint32_t kSiteStoreZ = kAsmSitesBase + 16 * 8;

// A square's centre: x = sx * 512 - 0x7F00 (likewise z).
constexpr int32_t kSquareSize = 512;
constexpr int32_t kSquareCentreOrigin = 0x7F00;
constexpr uint32_t kFlatHeightMask = 0xF80;  // (value >> 1) & this = 128 * bits 8-12

// Side margins of the test vector.
constexpr int32_t kMarginAll = 800;
constexpr int32_t kMarginNearBox = 600;
constexpr int32_t kMarginWedge = 400;

// The side limit grows with depth: ((depth / 4) * 106) >> 6.
constexpr uint32_t kSideSlope = 106;
constexpr uint32_t kSideSlopeShift = 6;

// The far-limit tables (executable data), one word per view level.
constexpr uint32_t kFarLimits = 0x80097C78;
constexpr uint32_t kFarLimitsAlt = 0x80097C84;
constexpr uint32_t kRoomFlagAltFarLimits = 4;
constexpr uint32_t kAltFarLimitLevels = 3;

// Camera_work values the view selection reads.
constexpr uint32_t kCameraTargetX = 0x800A39A0;
constexpr uint32_t kCameraTargetZ = 0x800A39A8;

// Box sizes in squares: the grid's square 0 is 64 squares off the world's
// middle; the near box spans three squares to each side plus the pitch margin.
constexpr int32_t kPitchMarginStep = 352;
constexpr int32_t kWorldHalfSquares = 64;
constexpr int32_t kNearBoxLow = 61;
constexpr int32_t kNearBoxHigh = 67;
constexpr int32_t kFarBoxHalfStep = 256;
constexpr int32_t kSineLimit = 4095;
constexpr int32_t kUnit = 4096;
constexpr uint32_t kWedgeHalfAngle = 256;
constexpr uint32_t kLooksAlongZTest = 0x600;
constexpr uint32_t kLooksAlongZBit = 0x400;
constexpr uint32_t kWedgeSideTest = 0xE00;
constexpr uint32_t kWedgeSideBit = 0x800;
constexpr int32_t kWedgeNearEdge = 61;
constexpr int32_t kWedgeFarEdge = 66;
constexpr int32_t kColumnsStart = 62;
constexpr int32_t kRowsStart = 65;
constexpr int32_t kWedgeSideShift = 3;

// Frames: the operand word of an inline-assembly block, then the locals.
constexpr uint32_t kOperand = 0;
constexpr uint32_t kViewResult = 4;  // view x, y, depth (3 words)
constexpr uint32_t kViewTestFrameBytes = 16;
constexpr uint32_t kVector = 4;
constexpr uint32_t kScanFrameBytes = 4 + kTestVectorBytes;

// Runs one inline-assembly block whose only operand word is `operand`.
void gte(module_instance* m, fn_frame& f, uint32_t site, uint32_t operand = 0) {
  store_u32(m, f.local(kOperand), operand);
  port_asm_run(m, site, f.local(kOperand));
}

int32_t square_centre(int32_t s) { return s * kSquareSize - kSquareCentreOrigin; }

// The value of the absolute square (sx, sz) of the room grid.
int32_t grid_value(module_instance* m, int32_t sx, int32_t sz) {
  guest_rec grid{m, kGridBlock};
  int32_t col = sx - int32_t(grid.get(kGridOriginX));
  int32_t row = sz - int32_t(grid.get(kGridOriginZ));
  return load_s16(m, grid.get(kGridSquares) + 2 * uint32_t(row * int32_t(grid.get(kGridWidth)) + col));
}

// Tests the square (sx, sz) with the vector's margin when it is not empty.
void test_square(module_instance* m, uint32_t vector, int32_t sx, int32_t sz) {
  int32_t value = grid_value(m, sx, sz);
  if (value == 0) return;
  guest_rec v{m, vector};
  v.set(kTestX, square_centre(sx));
  v.set(kTestZ, square_centre(sz));
  Map_cell_view_test(m, uint32_t(sx), uint32_t(sz), value, vector);
}

// Tests every square of rows z_lo..z_hi-1 and columns x_lo..x_hi-1.
void test_box(module_instance* m, uint32_t vector, int32_t x_lo, int32_t x_hi, int32_t z_lo,
              int32_t z_hi) {
  for (int32_t sz = z_lo; sz < z_hi; ++sz)
    for (int32_t sx = x_lo; sx < x_hi; ++sx) test_square(m, vector, sx, sz);
}

// Hands the two sets over and draws the queued near flat squares.
void selection_end(module_instance* m) {
  func_8001782C(m, kMapVisFar, kMapVisNear);
  Flat_near_list_draw(m);
}

// A square of the world as seen from a coordinate: (c + 256) / 512.
int32_t square_of(int32_t c) { return div_s(c + kFarBoxHalfStep, kSquareSize); }

int32_t clamp_low_high(int32_t v, int32_t lo, int32_t hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

// A sine or cosine of a whole unit used as 4095.
int32_t below_unit(int32_t s) {
  if (s == kUnit) return kSineLimit;
  if (s == -kUnit) return -kSineLimit;
  return s;
}

// The slope of an edge direction (p along, d across): (p * 4096 + 4096) / (-d - 1).
int32_t edge_slope(int32_t p, int32_t d) { return div_s(p * kUnit + kUnit, -d - 1); }

int32_t rsin_of(module_instance* m, uint32_t a) { return int32_t(rsin(m, a)); }
int32_t rcos_of(module_instance* m, uint32_t a) { return int32_t(rcos(m, a)); }

}  // namespace

// Tests one grid square against the view: within the far limit and the side
// limits (widened by the vector's margin), a flat square is drawn and a cell
// is marked in the near or the far visibility set.
uint32_t Map_cell_view_test(module_instance* m, uint32_t sx, uint32_t sz, int32_t value,
                            uint32_t vector) {
  fn_frame f(m, kViewTestFrameBytes);
  guest_rec v{m, vector};
  int32_t y;
  if (value > 0) {
    uint32_t table = load_u32(m, kGridBlock + kGridCellTable.offset);
    y = guest_rec{m, table + kMapCellSize * uint32_t(value)}.get(kCellY);
  } else {
    y = -int32_t((uint32_t(value) >> 1) & kFlatHeightMask);
  }
  v.set(kTestY, y);
  uint32_t result = f.local(kViewResult);
  gte(m, f, kSiteLoadXY, vector);
  gte(m, f, kSiteLoadZ, vector);
  gte(m, f, kSiteWait);
  gte(m, f, kSiteTransform);
  gte(m, f, kSiteStoreX, result);
  gte(m, f, kSiteStoreY, result);
  gte(m, f, kSiteStoreZ, result);
  int32_t xv = load_s32(m, result);
  int32_t zv = load_s32(m, result + 8);
  if ((zv >> 2) >= int32_t(load_u16(m, kFarLimit))) return 0;
  uint32_t quarter = zv >> 2 > 0 ? uint32_t(zv >> 2) : 0;
  int32_t w = int32_t((quarter * kSideSlope) >> kSideSlopeShift) + v.get(kTestMargin);
  if (xv < -w || xv > w) return 0;
  if (value < 0) {
    Flat_square_draw(m, sx, sz, uint32_t(value) & 0xFFFF);
    return 0;
  }
  uint32_t set = zv < int32_t(load_u16(m, kSplitDistance)) ? kMapVisNear : kMapVisFar;
  uint32_t word = set + 4 * (uint32_t(value) >> 5);
  store_u32(m, word, load_u32(m, word) | (0x80000000u >> (uint32_t(value) & 31)));
  return 0;
}

// Selection for map drawing mode 1: every square of the room grid.
uint32_t Map_cells_mark_all(module_instance* m) {
  fn_frame f(m, kScanFrameBytes);
  store_u32(m, kFlatNearCount, 0);
  gte(m, f, kSiteLoadTranslationAll, kUnscaledTranslation);
  uint32_t vector = f.local(kVector);
  guest_rec v{m, vector};
  v.set(kTestY, 0);
  v.set(kTestMargin, kMarginAll);
  guest_rec grid{m, kGridBlock};
  int32_t x0 = int32_t(grid.get(kGridOriginX)), z0 = int32_t(grid.get(kGridOriginZ));
  test_box(m, vector, x0, int32_t(grid.get(kGridEndX)), z0, int32_t(grid.get(kGridEndZ)));
  selection_end(m);
  return 0;
}

// Selection for every other mode: the near box around the camera target,
// the far box around a point ahead of the eye and the wedge between them.
uint32_t Map_cells_mark_view(module_instance* m) {
  fn_frame f(m, kScanFrameBytes);
  store_u32(m, kFlatNearCount, 0);
  gte(m, f, kSiteLoadTranslationView, kUnscaledTranslation);

  uint32_t level = load_u8(m, kViewLevel);
  uint32_t table = (load_u8(m, kRoomFlags) & kRoomFlagAltFarLimits) && level < kAltFarLimitLevels
                       ? kFarLimitsAlt
                       : kFarLimits;
  store_u16(m, kFarLimit, load_u16(m, table + 4 * level));

  int32_t pitch = load_s16(m, kCameraPitch);
  uint32_t yaw = load_u16(m, kCameraYaw);
  int32_t t = div_s(abs32(rsin_of(m, uint32_t(pitch))), kPitchMarginStep);

  guest_rec grid{m, kGridBlock};
  int32_t x0 = int32_t(grid.get(kGridOriginX)), z0 = int32_t(grid.get(kGridOriginZ));
  int32_t xe = x0 + int32_t(grid.get(kGridWidth)), ze = z0 + int32_t(grid.get(kGridDepth));
  int32_t cx = square_of(load_s32(m, kCameraTargetX));
  int32_t cz = square_of(load_s32(m, kCameraTargetZ));
  guest_rec near{m, kNearBox};
  near.set(kNearBoxXLo, std::max(cx - t + kNearBoxLow, x0));
  near.set(kNearBoxXHi, std::min(cx + t + kNearBoxHigh, xe));
  near.set(kNearBoxZLo, std::max(cz - t + kNearBoxLow, z0));
  near.set(kNearBoxZHi, std::min(cz + t + kNearBoxHigh, ze));

  int32_t fwd = abs32(rcos_of(m, uint32_t(pitch)));
  int32_t a = below_unit(rsin_of(m, yaw));
  int32_t b = below_unit(rcos_of(m, yaw));
  int32_t ex = div_s(load_s16(m, kEyeX) + div_s(a * 2 * fwd, kUnit), kSquareSize) + kWorldHalfSquares;
  int32_t ez = div_s(load_s16(m, kEyeZ) + div_s(b * 2 * fwd, kUnit), kSquareSize) + kWorldHalfSquares;
  int32_t h = div_s(fwd, kFarBoxHalfStep);
  int32_t fx_lo = std::max(ex - h, x0), fx_hi = std::min(ex + h, xe);
  int32_t fz_lo = std::max(ez - h, z0), fz_hi = std::min(ez + h, ze);

  uint32_t left = (yaw - kWedgeHalfAngle) & kAngleMask, right = (yaw + kWedgeHalfAngle) & kAngleMask;
  int32_t r = rsin_of(m, left), vv = rcos_of(m, left);
  int32_t u = rsin_of(m, right), w = rcos_of(m, right);
  if ((yaw + kLooksAlongZTest) & kLooksAlongZBit) {
    store_u16(m, kWedgeSlopeA, uint32_t(edge_slope(r, vv)));
    store_u16(m, kWedgeSlopeB, uint32_t(edge_slope(u, w)));
    Map_cells_mark_rows(m, fx_lo, fx_hi, fz_lo, fz_hi);
  } else {
    store_u16(m, kWedgeSlopeA, uint32_t(edge_slope(vv, r)));
    store_u16(m, kWedgeSlopeB, uint32_t(edge_slope(w, u)));
    Map_cells_mark_columns(m, fx_lo, fx_hi, fz_lo, fz_hi);
  }

  uint32_t vector = f.local(kVector);
  guest_rec{m, vector}.set(kTestY, 0);
  guest_rec{m, vector}.set(kTestMargin, kMarginNearBox);
  test_box(m, vector, near.get(kNearBoxXLo), near.get(kNearBoxXHi), near.get(kNearBoxZLo),
           near.get(kNearBoxZHi));
  selection_end(m);
  return 0;
}

// The wedge of the far box scanned column by column (the camera looks
// mostly along x); squares of the near box are left to it.
uint32_t Map_cells_mark_columns(module_instance* m, int32_t x_lo, int32_t x_hi, int32_t z_lo,
                                int32_t z_hi) {
  fn_frame f(m, kScanFrameBytes);
  uint32_t yaw = load_u16(m, kCameraYaw);
  bool other_side = ((yaw + kWedgeSideTest) & kWedgeSideBit) != 0;
  int32_t slope_a = load_s16(m, other_side ? kWedgeSlopeB : kWedgeSlopeA);
  int32_t slope_b = load_s16(m, other_side ? kWedgeSlopeA : kWedgeSlopeB);
  uint32_t vector = f.local(kVector);
  guest_rec{m, vector}.set(kTestMargin, kMarginWedge);
  int32_t k = (other_side ? kWedgeSideShift : 0) + square_of(load_s16(m, kEyeX)) + kColumnsStart - x_lo;
  int32_t c = square_of(load_s16(m, kEyeZ));
  guest_rec near{m, kNearBox};
  for (int32_t a = x_lo; a < x_hi; ++a, --k) {
    int32_t z_end = clamp_low_high(c + kWedgeFarEdge + div_s(slope_a * k, kUnit), z_lo, z_hi);
    int32_t z_start = clamp_low_high(c + kWedgeNearEdge + div_s(slope_b * k, kUnit), z_lo, z_hi);
    bool inside = a >= near.get(kNearBoxXLo) && a < near.get(kNearBoxXHi);
    for (int32_t i = z_start; i < z_end; ++i) {
      if (inside && i >= near.get(kNearBoxZLo) && i < near.get(kNearBoxZHi)) continue;
      test_square(m, vector, a, i);
    }
  }
  return 0;
}

// The wedge of the far box scanned row by row (the camera looks mostly
// along z); squares of the near box are left to it.
uint32_t Map_cells_mark_rows(module_instance* m, int32_t x_lo, int32_t x_hi, int32_t z_lo,
                             int32_t z_hi) {
  fn_frame f(m, kScanFrameBytes);
  uint32_t yaw = load_u16(m, kCameraYaw);
  bool other_side = ((yaw + kWedgeSideTest) & kWedgeSideBit) != 0;
  int32_t slope_a = load_s16(m, other_side ? kWedgeSlopeA : kWedgeSlopeB);
  int32_t slope_b = load_s16(m, other_side ? kWedgeSlopeB : kWedgeSlopeA);
  uint32_t vector = f.local(kVector);
  guest_rec{m, vector}.set(kTestMargin, kMarginWedge);
  int32_t k = square_of(load_s16(m, kEyeZ)) - (other_side ? kWedgeSideShift : 0) + kRowsStart - z_lo;
  int32_t c = square_of(load_s16(m, kEyeX));
  guest_rec near{m, kNearBox};
  for (int32_t b = z_lo; b < z_hi; ++b, --k) {
    int32_t x_end = clamp_low_high(c + kWedgeFarEdge + div_s(slope_b * k, kUnit), x_lo, x_hi);
    int32_t x_start = clamp_low_high(c + kWedgeNearEdge + div_s(slope_a * k, kUnit), x_lo, x_hi);
    bool inside = b >= near.get(kNearBoxZLo) && b < near.get(kNearBoxZHi);
    for (int32_t i = x_start; i < x_end; ++i) {
      if (inside && i >= near.get(kNearBoxXLo) && i < near.get(kNearBoxXHi)) continue;
      test_square(m, vector, i, b);
    }
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

#define TRANSLATION_LOAD "lw $12, 0(%0); lw $13, 4(%0); lw $14, 8(%0); ctc2 $12, $5; ctc2 $13, $6; ctc2 $14, $7"

PORT_ASM_SITES(map_select,
    PORT_ASM_SITE(kSiteLoadTranslationAll, TRANSLATION_LOAD, "src/kapu_vex.exe/code_8001F828:883"),
    PORT_ASM_SITE(kSiteLoadTranslationView, TRANSLATION_LOAD, "src/kapu_vex.exe/code_8001F828:932"),
    PORT_ASM_SITE(kSiteLoadXY, "lwc2 $0, 0(%0)", "src/kapu_vex.exe/code_8001F828:1224"),
    PORT_ASM_SITE(kSiteLoadZ, "lwc2 $1, 4(%0)", "src/kapu_vex.exe/code_8001F828:1225"),
    PORT_ASM_SITE(kSiteWait, "nop; nop", "src/kapu_vex.exe/code_8001F828:1226"),
    PORT_ASM_SITE(kSiteTransform, "mvmva 1, 0, 0, 0, 0", "src/kapu_vex.exe/code_8001F828:1227"),
    PORT_ASM_SITE(kSiteStoreX, "swc2 $25, 0(%0)", "src/kapu_vex.exe/code_8001F828:1228"),
    PORT_ASM_SITE(kSiteStoreY, "swc2 $26, 4(%0)", "src/kapu_vex.exe/code_8001F828:1229"),
    PORT_ASM_SITE(kSiteStoreZ, "swc2 $27, 8(%0)", "src/kapu_vex.exe/code_8001F828:1230"))

PORT_GAME_FILE(map_select,
    PORT_FN(0x80020A4C, Map_cells_mark_all),
    PORT_FN(0x80020BB4, Map_cells_mark_view),
    PORT_FN(0x80021258, Map_cells_mark_columns),
    PORT_FN(0x80021548, Map_cells_mark_rows),
    PORT_FN(0x80021834, Map_cell_view_test))
