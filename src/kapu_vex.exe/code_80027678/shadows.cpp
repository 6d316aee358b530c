// Drop shadows: the adders that put a request on Shadow_list during the
// update phase, and the drawer of one entry, a subtractive textured quad
// lying on the ground that fades with the object's height.
#include "src/kapu_vex.exe/code_80027678/shadows.h"

#include "src/kapu_vex.exe/code_80027678/gte_blocks.h"
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"

namespace kapu {
namespace {

// Inline-assembly site records of Shadow_quad_draw.
constexpr uint32_t kSites = 0x80433F6C;
constexpr uint32_t kSiteRotationLoad = kSites + 16 * 0;
constexpr uint32_t kSiteTranslationLoad = kSites + 16 * 1;
constexpr uint32_t kSiteCentreLoad = kSites + 16 * 2;
constexpr uint32_t kSiteCentreWait = kSites + 16 * 3;
constexpr uint32_t kSiteCentreProject = kSites + 16 * 4;
constexpr uint32_t kSiteDepthStore = kSites + 16 * 5;
constexpr uint32_t kSiteViewTranslationLoad = kSites + 16 * 6;
constexpr uint32_t kSiteCornersLoad = kSites + 16 * 7;
constexpr uint32_t kSiteCornersWait = kSites + 16 * 8;
constexpr uint32_t kSiteCornersProject = kSites + 16 * 9;
constexpr uint32_t kSiteXy0Store = kSites + 16 * 10;
constexpr uint32_t kSiteXy1Store = kSites + 16 * 11;
constexpr uint32_t kSiteXy2Store = kSites + 16 * 12;
constexpr uint32_t kSiteCorner3Load = kSites + 16 * 13;
constexpr uint32_t kSiteCorner3Wait = kSites + 16 * 14;
constexpr uint32_t kSiteCorner3Project = kSites + 16 * 15;
constexpr uint32_t kSiteXy3Store = kSites + 16 * 16;
constexpr uint32_t kSiteAverageWait = kSites + 16 * 17;
constexpr uint32_t kSiteAverage = kSites + 16 * 18;
constexpr uint32_t kSiteOtzStore = kSites + 16 * 19;

// Object fields the adders read.
constexpr port::field<uint8_t> kObjOnCarrier{118};  // stands on another work
constexpr port::field<int16_t> kObjShadowTurn{278};

// Entry packing.
constexpr uint32_t kHeadingBits = 0xFFF;
constexpr uint32_t kCornerAngleShift = 6;  // (angle << 6) & 0xF000
constexpr uint32_t kCornerAngleBits = 0xF000;
constexpr uint32_t kModeShift = 14;
constexpr uint32_t kModeBits = 3;

// The ground query of a bare position: any extent, no move, every kind.
constexpr uint32_t kAnyKind = 0xFFFF;

// The drawer.
constexpr int32_t kNearDepth = 48;
constexpr int32_t kFadeTop = 576;       // higher: nothing drawn
constexpr int32_t kFadeStart = 64;      // lower: full grey
constexpr uint32_t kShadowFull = 0x2E808080;
constexpr uint32_t kShadowCode = 0x2E000000;
constexpr uint32_t kGreyEach = 0x010101;
constexpr uint32_t kShadowTpage = 0x45;    // x 320, 4-bit texels, background minus texture
constexpr uint32_t kShadowClut = 0x3EF4;   // x 832, y 251
constexpr uint32_t kCellV0 = 224, kCellV1 = 255;
constexpr uint32_t kCellU0Mode0 = 224, kCellU1Mode0 = 255;
constexpr uint32_t kCellU0 = 192, kCellU1 = 223;

// Frame.
constexpr uint32_t kDepth = 16;
constexpr uint32_t kCorners = 24;  // four SVECTORs
constexpr uint32_t kOtz = 56;
constexpr uint32_t kFrameBytes = 64;

// The next free entry, or 0 when the list is full.
uint32_t shadow_slot(module_instance* m) {
  uint32_t n = load_u32(m, kShadowCount);
  if (n >= kShadowMax) return 0;
  return kShadowList + kShadowEntrySize * n;
}

// Fills the entry and counts it (the height goes in after the count, as
// the game does).
void shadow_fill(module_instance* m, uint32_t e, int32_t x, uint32_t ground, int32_t z,
                 uint32_t angle, uint32_t heading, uint32_t size, uint32_t mode, int32_t own_y) {
  guest_rec s{m, e};
  s.set(kShadowX, uint32_t(x));
  s.set(kShadowGroundY, ground);
  s.set(kShadowZ, uint32_t(z));
  s.set(kShadowTurn, ((angle << kCornerAngleShift) & kCornerAngleBits) | (heading & kHeadingBits));
  // QUIRK: the size is not masked; 16384 and above spill into the mode bits.
  s.set(kShadowSizeMode, size | mode << kModeShift);
  store_u32(m, kShadowCount, load_u32(m, kShadowCount) + 1);
  s.set(kShadowHeight, uint32_t(int32_t(sext16(ground)) - own_y));
}

void put_sv(module_instance* m, uint32_t at, int32_t x, int32_t y, int32_t z) {
  guest_rec v{m, at};
  v.set(kSvX, uint32_t(x));
  v.set(kSvY, uint32_t(y));
  v.set(kSvZ, uint32_t(z));
}

}  // namespace

// Requests a shadow under a work, turned by the work's facing less its
// shadow turn (+278); the ground is the query's result as it is.
uint32_t Pl_shadow_add(module_instance* m, uint32_t work, uint32_t size, uint32_t angle,
                       uint32_t mode) {
  fn_frame f(m);
  uint32_t e = shadow_slot(m);
  if (!e) return 0;
  guest_rec w{m, work};
  uint32_t ground = w.get(kObjOnCarrier) ? uint32_t(w.get(kObjPosY)) : func_80048E6C(m, work);
  shadow_fill(m, e, w.get(kObjPosX), ground, w.get(kObjPosZ), angle,
              uint32_t(w.get(kObjHeading)) - uint32_t(w.get(kObjShadowTurn)), size,
              mode & kModeBits, w.get(kObjPosY));
  return 0;
}

// Requests a shadow under a work, turned by its facing; the shadow is never
// placed above the work.
uint32_t func_8002C8CC(module_instance* m, uint32_t work, uint32_t size, uint32_t angle,
                       uint32_t mode) {
  fn_frame f(m);
  uint32_t e = shadow_slot(m);
  if (!e) return 0;
  guest_rec w{m, work};
  int32_t own = w.get(kObjPosY);
  int32_t ground = own;
  if (!w.get(kObjOnCarrier)) {
    int32_t g = int32_t(func_80048E6C(m, work));
    if (g > ground) ground = g;
  }
  shadow_fill(m, e, w.get(kObjPosX), uint32_t(ground), w.get(kObjPosZ), angle,
              uint32_t(w.get(kObjHeading)), size, mode & kModeBits, own);
  return 0;
}

// Requests a shadow under a bare position {x, y, z, mode} with the given
// heading.
uint32_t func_8002CA10(module_instance* m, uint32_t pos, uint32_t size, uint32_t angle,
                       uint32_t heading) {
  fn_frame f(m);
  uint32_t e = shadow_slot(m);
  if (!e) return 0;
  guest_rec p{m, pos};
  uint32_t ground = func_80048EA4(m, pos, 0, 0, kAnyKind);
  shadow_fill(m, e, p.get(kSvX), ground, p.get(kSvZ), angle, heading, size,
              uint32_t(p.get(kSvPad)), p.get(kSvY));
  return 0;
}

// Draws one shadow entry {x, ground y, z, mode} as a flat quad of corner
// distance `size` whose diagonals point along heading -/+ the corner angle;
// grey falls from 128 at height 64 to 0 at 576, and nothing is drawn above.
uint32_t Shadow_quad_draw(module_instance* m, uint32_t entry, uint32_t size, uint32_t angle,
                          uint32_t heading, int32_t height) {
  fn_frame f(m, kFrameBytes);
  gte_run(m, f, kSiteRotationLoad, kViewMatrix);
  gte_run(m, f, kSiteTranslationLoad, kUnscaledTranslation);
  gte_run(m, f, kSiteCentreLoad, entry);
  gte_run(m, f, kSiteCentreWait);
  gte_run(m, f, kSiteCentreProject);
  gte_run(m, f, kSiteDepthStore, f.local(kDepth));
  int32_t depth = load_s32(m, f.local(kDepth));
  if (depth < kNearDepth || uint32_t(depth) > load_u16(m, kFarDistance)) return 0;

  uint32_t p = prim_take(m, kPolyFt4Size);
  // QUIRK: a shadow too high keeps the memory it took.
  if (height > kFadeTop) return 0;
  store_u32(m, p + kPktColour,
            height < kFadeStart ? kShadowFull
                                : kShadowCode | uint32_t((kFadeTop - height) >> 2) * kGreyEach);

  guest_rec e{m, entry};
  uint32_t s = load_u8(m, kViewLevel);
  int32_t cx = sext16(shl(uint32_t(e.get(kSvX)), s));
  int32_t cy = sext16(shl(uint32_t(e.get(kSvY)), s));
  int32_t cz = sext16(shl(uint32_t(e.get(kSvZ)), s));
  uint32_t a = heading - angle, b = heading + angle;
  int32_t ax = sar(int32_t(size * rsin(m, a)), 12 - s);
  int32_t az = sar(int32_t(size * rcos(m, a)), 12 - s);
  int32_t bx = sar(int32_t(size * rsin(m, b)), 12 - s);
  int32_t bz = sar(int32_t(size * rcos(m, b)), 12 - s);
  uint32_t c = f.local(kCorners);
  guest_rec c0{m, c}, c1{m, c + 8};
  put_sv(m, c, cx + ax, cy, cz + az);
  put_sv(m, c + 8, cx + bx, cy, cz + bz);
  put_sv(m, c + 16, 2 * cx - c1.get(kSvX), cy, 2 * cz - c1.get(kSvZ));
  put_sv(m, c + 24, 2 * cx - c0.get(kSvX), cy, 2 * cz - c0.get(kSvZ));

  gte_run(m, f, kSiteViewTranslationLoad, kViewMatrix);
  gte_run(m, f, kSiteCornersLoad, c);
  gte_run(m, f, kSiteCornersWait);
  gte_run(m, f, kSiteCornersProject);

  store_u16(m, p + kPktUv1Tpage + 2, kShadowTpage);
  store_u16(m, p + kPktUv0Clut + 2, kShadowClut);
  bool mode0 = e.get(kSvPad) == 0;
  const uint32_t uvs[4] = {kPktUv0Clut, kPktUv1Tpage, kPktUv2, kPktUv3};
  for (uint32_t k = 0; k < 4; ++k) {
    bool right = k & 1;
    store_u8(m, p + uvs[k] + 1, k < 2 ? kCellV0 : kCellV1);
    store_u8(m, p + uvs[k],
             mode0 ? (right ? kCellU1Mode0 : kCellU0Mode0) : (right ? kCellU1 : kCellU0));
  }
  gte_run(m, f, kSiteXy0Store, p);
  gte_run(m, f, kSiteXy1Store, p);
  gte_run(m, f, kSiteXy2Store, p);
  gte_run(m, f, kSiteCorner3Load, c + 24);
  gte_run(m, f, kSiteCorner3Wait);
  gte_run(m, f, kSiteCorner3Project);
  gte_run(m, f, kSiteXy3Store, p + kPktXy3);
  gte_run(m, f, kSiteAverageWait);
  gte_run(m, f, kSiteAverage);
  gte_run(m, f, kSiteOtzStore, f.local(kOtz));
  object_ot_link(m, load_u32(m, f.local(kOtz)) >> 1, p, kPolyFt4Len);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_ASM_SITES(shadows,
    PORT_ASM_SITE(kSiteRotationLoad, GTE_ROTATION_LOAD, "src/kapu_vex.exe/code_80027678:1869"),
    PORT_ASM_SITE(kSiteTranslationLoad, GTE_TRANSLATION_LOAD, "src/kapu_vex.exe/code_80027678:1870"),
    PORT_ASM_SITE(kSiteCentreLoad, GTE_LDV0, "src/kapu_vex.exe/code_80027678:1871"),
    PORT_ASM_SITE(kSiteCentreWait, GTE_WAIT, "src/kapu_vex.exe/code_80027678:1872"),
    PORT_ASM_SITE(kSiteCentreProject, "rtps", "src/kapu_vex.exe/code_80027678:1873"),
    PORT_ASM_SITE(kSiteDepthStore, GTE_STORE_DEPTH, "src/kapu_vex.exe/code_80027678:1874"),
    PORT_ASM_SITE(kSiteViewTranslationLoad, GTE_MATRIX_TRANSLATION_LOAD, "src/kapu_vex.exe/code_80027678:1910"),
    PORT_ASM_SITE(kSiteCornersLoad, GTE_LDV3_CONSECUTIVE, "src/kapu_vex.exe/code_80027678:1911"),
    PORT_ASM_SITE(kSiteCornersWait, GTE_WAIT, "src/kapu_vex.exe/code_80027678:1912"),
    PORT_ASM_SITE(kSiteCornersProject, "rtpt", "src/kapu_vex.exe/code_80027678:1913"),
    PORT_ASM_SITE(kSiteXy0Store, "swc2 $12, 8(%0)", "src/kapu_vex.exe/code_80027678:1938"),
    PORT_ASM_SITE(kSiteXy1Store, "swc2 $13, 16(%0)", "src/kapu_vex.exe/code_80027678:1939"),
    PORT_ASM_SITE(kSiteXy2Store, "swc2 $14, 24(%0)", "src/kapu_vex.exe/code_80027678:1940"),
    PORT_ASM_SITE(kSiteCorner3Load, GTE_LDV0, "src/kapu_vex.exe/code_80027678:1941"),
    PORT_ASM_SITE(kSiteCorner3Wait, GTE_WAIT, "src/kapu_vex.exe/code_80027678:1942"),
    PORT_ASM_SITE(kSiteCorner3Project, "rtps", "src/kapu_vex.exe/code_80027678:1943"),
    PORT_ASM_SITE(kSiteXy3Store, "swc2 $14, 0(%0)", "src/kapu_vex.exe/code_80027678:1944"),
    PORT_ASM_SITE(kSiteAverageWait, GTE_WAIT, "src/kapu_vex.exe/code_80027678:1945"),
    PORT_ASM_SITE(kSiteAverage, "avsz4", "src/kapu_vex.exe/code_80027678:1946"),
    PORT_ASM_SITE(kSiteOtzStore, "swc2 $7, 0(%0)", "src/kapu_vex.exe/code_80027678:1947"))

PORT_GAME_FILE(shadows,
    PORT_FN(0x8002C794, Pl_shadow_add),
    PORT_FN(0x8002C8CC, func_8002C8CC),
    PORT_FN(0x8002CA10, func_8002CA10),
    PORT_FN(0x8002CBDC, Shadow_quad_draw))
