// The sprite list drawer: every primitive on Prim_list is a listed sprite
// whose world centre is moved into view space, dropped when too near or
// beyond the far distance, and otherwise projected as a screen-aligned
// square of its half size, depth-cued and linked by its view depth.
#include "src/kapu_vex.exe/code_80027678/gte_blocks.h"
#include "src/kapu_vex.exe/code_80027678/prim_list.h"

namespace kapu {
namespace {

// Inline-assembly site records of this file.
constexpr uint32_t kSiteViewLoad = kAsmSitesBase + 16 * 621;
constexpr uint32_t kSiteCentreLoad = kAsmSitesBase + 16 * 622;
constexpr uint32_t kSiteCentreWait = kAsmSitesBase + 16 * 623;
constexpr uint32_t kSiteCentreTransform = kAsmSitesBase + 16 * 624;
constexpr uint32_t kSiteCentreStore = kAsmSitesBase + 16 * 625;
constexpr uint32_t kSiteProjectionLoad = kAsmSitesBase + 16 * 626;
constexpr uint32_t kSiteCornersLoad = kAsmSitesBase + 16 * 627;
constexpr uint32_t kSiteCornersWait = kAsmSitesBase + 16 * 628;
constexpr uint32_t kSiteCornersProject = kAsmSitesBase + 16 * 629;
constexpr uint32_t kSiteColourLoad = kAsmSitesBase + 16 * 630;
constexpr uint32_t kSiteColourWait = kAsmSitesBase + 16 * 631;
constexpr uint32_t kSiteColourCue = kAsmSitesBase + 16 * 632;
constexpr uint32_t kSiteColourStore = kAsmSitesBase + 16 * 633;
constexpr uint32_t kSiteXy0Store = kAsmSitesBase + 16 * 634;
constexpr uint32_t kSiteAStore = kAsmSitesBase + 16 * 635;
constexpr uint32_t kSiteXy3Store = kAsmSitesBase + 16 * 636;
constexpr uint32_t kSiteBStore = kAsmSitesBase + 16 * 637;

// The projection used for view-space points (executable data).
constexpr uint32_t kProjectionMatrix = 0x80097CD4;

constexpr int32_t kNearDepth = 192;
constexpr uint32_t kFarScale = 4;       // far distance (SZ / 4 units) to view depth
constexpr uint32_t kOtDepthShift = 3;   // OT index = view depth / 8
constexpr uint32_t kBandShift = 9;      // depth band = view depth / 512

// Frame: the operand words, then the locals.
constexpr uint32_t kCentre = kGteOperandBytes;   // SVECTOR
constexpr uint32_t kView = 24;     // MAC1..MAC3
constexpr uint32_t kCornerA = 40;  // SVECTOR
constexpr uint32_t kCornerB = 48;
constexpr uint32_t kCornerM = 56;
constexpr uint32_t kRgb = 64;
constexpr uint32_t kScreenA = 68;
constexpr uint32_t kScreenB = 72;
constexpr uint32_t kFrameBytes = 80;

void put_sv(module_instance* m, uint32_t at, int32_t x, int32_t y, int32_t z) {
  guest_rec v{m, at};
  v.set(kSvX, uint32_t(x));
  v.set(kSvY, uint32_t(y));
  v.set(kSvZ, uint32_t(z));
}

// Finishes one listed sprite.
void sprite_draw_listed(module_instance* m, fn_frame& f, uint32_t p) {
  guest_rec s{m, p};
  gte_run(m, f, kSiteViewLoad, kViewMatrix);
  guest_rec c{m, f.local(kCentre)};
  c.set(kSvX, uint32_t(s.get(kSpriteX)));
  c.set(kSvY, uint32_t(s.get(kSpriteY)));
  c.set(kSvZ, uint32_t(s.get(kSpriteZ)));
  c.set(kSvPad, uint32_t(s.get(kSpriteZPad)));
  gte_run(m, f, kSiteCentreLoad, f.local(kCentre));
  gte_run(m, f, kSiteCentreWait);
  gte_run(m, f, kSiteCentreTransform);
  gte_run(m, f, kSiteCentreStore, f.local(kView));
  guest_rec v{m, f.local(kView)};
  int32_t vx = v.get(kVecX), vy = v.get(kVecY), vz = v.get(kVecZ);
  if (vz < kNearDepth || kFarScale * load_u16(m, kFarDistance) < uint32_t(vz)) return;

  gte_run(m, f, kSiteProjectionLoad, kProjectionMatrix);
  // QUIRK: the corners are cut to 16 bits, so large sizes wrap.
  int32_t half = s.get(kSpriteHalfSize);
  put_sv(m, f.local(kCornerA), vx - half, vy - half, vz);
  put_sv(m, f.local(kCornerB), vx + half, vy + half, vz);
  put_sv(m, f.local(kCornerM), vx, vy, vz);
  gte_run(m, f, kSiteCornersLoad, f.local(kCornerA), f.local(kCornerB), f.local(kCornerM));
  gte_run(m, f, kSiteCornersWait);
  gte_run(m, f, kSiteCornersProject);

  uint32_t index = uint32_t(vz) >> kOtDepthShift;
  if (s.get(kSpriteFlags) & kSpriteKeepColour) {
    object_ot_link(m, index, p, kPolyFt4Len);
  } else {
    uint32_t band = (uint32_t(vz) >> kBandShift) & (kDepthBands - 1);
    store_u32(m, kSpDepthClut, load_u8(m, kDepthClutTable + band) << 16);
    gte_run(m, f, kSiteColourLoad, p + kPktColour);
    gte_run(m, f, kSiteColourWait);
    gte_run(m, f, kSiteColourCue);
    object_ot_link(m, index, p, kPolyFt4Len);
    gte_run(m, f, kSiteColourStore, f.local(kRgb));
    store_u32(m, p + kPktColour, load_u32(m, f.local(kRgb)));
    store_u32(m, p + kPktUv0Clut, load_u32(m, p + kPktUv0Clut) | load_u32(m, kSpDepthClut));
  }
  gte_run(m, f, kSiteXy0Store, p + kPktXy0);
  gte_run(m, f, kSiteAStore, f.local(kScreenA));
  gte_run(m, f, kSiteXy3Store, p + kPktXy3);
  gte_run(m, f, kSiteBStore, f.local(kScreenB));
  uint32_t a = load_u32(m, f.local(kScreenA)), b = load_u32(m, f.local(kScreenB));
  store_u32(m, p + kPktXy1, (a & 0xFFFF0000) | (b & 0xFFFF));
  store_u32(m, p + kPktXy2, (b & 0xFFFF0000) | (a & 0xFFFF));
}

}  // namespace

// Drains Prim_list: every listed sprite in front of the camera and within
// four times the far distance becomes a screen-aligned, depth-cued textured
// square in the object ordering table; the list is empty afterwards.
uint32_t Sprite_list_draw(module_instance* m) {
  fn_frame f(m, kFrameBytes);
  uint32_t n = load_u32(m, kPrimListCount);
  store_u32(m, kPrimListCount, 0);
  for (uint32_t i = 0; i < n; ++i) sprite_draw_listed(m, f, load_u32(m, kPrimList + 4 * i));
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_ASM_SITES(sprite_list,
    PORT_ASM_SITE(kSiteViewLoad, GTE_MATRIX_LOAD, "src/kapu_vex.exe/code_8002D9A0:30"),
    PORT_ASM_SITE(kSiteCentreLoad, "lwc2 $0, 0(%0); lwc2 $1, 4(%0)", "src/kapu_vex.exe/code_8002D9A0:34"),
    PORT_ASM_SITE(kSiteCentreWait, "nop; nop", "src/kapu_vex.exe/code_8002D9A0:35"),
    PORT_ASM_SITE(kSiteCentreTransform, "mvmva 1, 0, 0, 0, 0", "src/kapu_vex.exe/code_8002D9A0:36"),
    PORT_ASM_SITE(kSiteCentreStore, "swc2 $25, 0(%0); swc2 $26, 4(%0); swc2 $27, 8(%0)",
                  "src/kapu_vex.exe/code_8002D9A0:37"),
    PORT_ASM_SITE(kSiteProjectionLoad, GTE_MATRIX_LOAD, "src/kapu_vex.exe/code_8002D9A0:42"),
    PORT_ASM_SITE(kSiteCornersLoad,
                  "lwc2 $0, 0(%0); lwc2 $1, 4(%0); lwc2 $2, 0(%1); lwc2 $3, 4(%1); "
                  "lwc2 $4, 0(%2); lwc2 $5, 4(%2)",
                  "src/kapu_vex.exe/code_8002D9A0:52"),
    PORT_ASM_SITE(kSiteCornersWait, "nop; nop", "src/kapu_vex.exe/code_8002D9A0:53"),
    PORT_ASM_SITE(kSiteCornersProject, "rtpt", "src/kapu_vex.exe/code_8002D9A0:54"),
    PORT_ASM_SITE(kSiteColourLoad, "lwc2 $6, 0(%0)", "src/kapu_vex.exe/code_8002D9A0:64"),
    PORT_ASM_SITE(kSiteColourWait, "nop; nop", "src/kapu_vex.exe/code_8002D9A0:65"),
    PORT_ASM_SITE(kSiteColourCue, "dpcs", "src/kapu_vex.exe/code_8002D9A0:66"),
    PORT_ASM_SITE(kSiteColourStore, "swc2 $22, 0(%0)", "src/kapu_vex.exe/code_8002D9A0:69"),
    PORT_ASM_SITE(kSiteXy0Store, "swc2 $12, 0(%0)", "src/kapu_vex.exe/code_8002D9A0:73"),
    PORT_ASM_SITE(kSiteAStore, "swc2 $12, 0(%0)", "src/kapu_vex.exe/code_8002D9A0:74"),
    PORT_ASM_SITE(kSiteXy3Store, "swc2 $13, 0(%0)", "src/kapu_vex.exe/code_8002D9A0:75"),
    PORT_ASM_SITE(kSiteBStore, "swc2 $13, 0(%0)", "src/kapu_vex.exe/code_8002D9A0:76"))

PORT_GAME_FILE(sprite_list,
    PORT_FN(0x8002D9A0, Sprite_list_draw))
