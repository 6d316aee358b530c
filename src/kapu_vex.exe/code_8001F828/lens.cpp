// The lens effect: a disc of the picture already drawn, redrawn around a
// screen point from the frame buffer itself in rings of sixteen quads, the
// picture pushed outwards between the inner and the outer radius.
#include "src/kapu_vex.exe/code_8001F828/map_draw.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// The sixteen directions around the disc (cosine and sine, 4096 = 1).
constexpr uint32_t kLensCosines = 0x800BAEB8;
constexpr uint32_t kLensSines = 0x800BBD00;
constexpr uint32_t kLensDirectionBytes = 8;
constexpr uint32_t kLensDirections = 16;
constexpr int32_t kUnit = 4096;

// Rings: the angle grows by a step that grows by 16, over a quarter turn.
constexpr int32_t kRingStep = 16;
constexpr int32_t kQuarterTurnEnd = 1023;
constexpr uint32_t kTextureRadiusShift = 10;
constexpr uint32_t kScreenRadiusShift = 12;

// The segment: a flat textured quad of neutral colour.
constexpr uint32_t kSegmentBytes = 40;
constexpr uint32_t kSegmentTag = 0x09000000;
constexpr uint32_t kSegmentCode = 0x2C808080;
constexpr uint32_t kSegmentXY[4] = {8, 16, 24, 32};
constexpr uint32_t kSegmentUV[4] = {12, 20, 28, 36};
constexpr uint32_t kSegmentPage = 22;
constexpr int32_t kPageSplitX = 159;
constexpr int32_t kPageShift = 64;
constexpr uint32_t kPageRight = 1;
constexpr uint32_t kPageBufferShift = 4;
constexpr uint32_t kPageDirectColour = 0x100;
constexpr int32_t kTexelMax = 255;
constexpr uint32_t kLensOtEntry = 2;  // the entry at +120

}  // namespace

// Redraws the picture around (a, b) as a lens of inner radius c and outer
// radius d into the screen record's third ordering entry.
uint32_t Screen_lens_draw(module_instance* m, int32_t a, int32_t b, int32_t c, int32_t d) {
  fn_frame f(m);
  int32_t angle = 0, step = 0, prev_screen = 0, prev_texture = 0;
  int32_t h = kUnit, l = 0;
  uint32_t page_base = kPageDirectColour | uint32_t(load_u8(m, kCurBufferNumber)) << kPageBufferShift;
  for (;;) {
    angle += step;
    int32_t s = int32_t(rsin(m, uint32_t(angle)));
    int32_t t = ((angle * (d - c)) >> kTextureRadiusShift) + c;
    int32_t u = ((s * (d - c)) >> kScreenRadiusShift) + c;
    for (uint32_t k = 0; k < kLensDirections; ++k) {
      int32_t cf = load_s16(m, kLensCosines + kLensDirectionBytes * k);
      int32_t sg = load_s16(m, kLensSines + kLensDirectionBytes * k);
      uint32_t seg = prim_take(m, kSegmentBytes);
      store_u32(m, seg, kSegmentTag);
      store_u32(m, seg + 4, kSegmentCode);
      // The four corners: previous direction at the previous radius, this
      // direction at it, then both at this ring's radius.
      const int32_t dir_x[4] = {h, cf, h, cf}, dir_y[4] = {l, sg, l, sg};
      const int32_t screen_r[4] = {prev_screen, prev_screen, u, u};
      const int32_t texture_r[4] = {prev_texture, prev_texture, t, t};
      for (uint32_t v = 0; v < 4; ++v) {
        store_u16(m, seg + kSegmentXY[v], uint32_t(a + ((screen_r[v] * dir_x[v]) >> 12)));
        store_u16(m, seg + kSegmentXY[v] + 2, uint32_t(b + ((screen_r[v] * dir_y[v]) >> 12)));
      }
      int32_t x0 = load_s16(m, seg + kSegmentXY[0]);
      bool right = x0 > kPageSplitX;
      store_u16(m, seg + kSegmentPage, page_base | (right ? kPageRight : 0));
      int32_t origin_u = right ? a - kPageShift : a;
      bool inside = true;
      for (uint32_t v = 0; v < 4 && inside; ++v) {
        int32_t tu = origin_u + ((texture_r[v] * dir_x[v]) >> 12);
        if (tu < 0 || tu > kTexelMax) {
          inside = false;
          break;
        }
        store_u8(m, seg + kSegmentUV[v], uint32_t(tu));
        int32_t tv = b + ((texture_r[v] * dir_y[v]) >> 12);
        if (tv < 0 || tv > kTexelMax) {
          inside = false;
          break;
        }
        store_u8(m, seg + kSegmentUV[v] + 1, uint32_t(tv));
      }
      // QUIRK: an abandoned segment keeps its bytes and its place in the
      // primitive memory.
      if (inside) {
        uint32_t entry = ot_entry(m, kLensOtEntry);
        uint32_t word = load_u32(m, entry);
        store_u32(m, seg, (word & kTagLinkMask) | kSegmentTag);
        store_u32(m, entry, (seg & kTagLinkMask) | (word & kTagLenMask));
      }
      h = cf;
      l = sg;
    }
    if (angle + kRingStep > kQuarterTurnEnd) break;
    angle += kRingStep;
    step += kRingStep;
    prev_texture = t;
    prev_screen = u;
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(lens,
    PORT_FN(0x800272D0, Screen_lens_draw))
