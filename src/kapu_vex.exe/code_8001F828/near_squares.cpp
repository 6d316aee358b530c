// Near flat squares: the squares queued during the selection, drawn with
// the near model of their set; the quadrilaterals of listed sets are split
// into four smaller ones and up to four filling triangles so that large
// ground polygons close to the eye keep their shape.
#include "src/kapu_vex.exe/code_8001F828/flat_model.h"
#include "src/kapu_vex.exe/code_8001F828/map_draw.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/kapu_vex.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
using namespace flat;
namespace {

// Inline-assembly site records of this file.
constexpr uint32_t kSiteListLoad = kAsmSitesBase + 16 * 28;
constexpr uint32_t kSiteListWait = kAsmSitesBase + 16 * 29;
constexpr uint32_t kSiteListTransform = kAsmSitesBase + 16 * 30;
constexpr uint32_t kSiteListStore = kAsmSitesBase + 16 * 31;
constexpr uint32_t kSiteListScaled = kAsmSitesBase + 16 * 32;
constexpr uint32_t kSiteListUnscaled = kAsmSitesBase + 16 * 33;
constexpr uint32_t kSiteNearLoad012 = kAsmSitesBase + 16 * 34;
constexpr uint32_t kSiteNearWait012 = kAsmSitesBase + 16 * 35;
constexpr uint32_t kSiteNearProject012 = kAsmSitesBase + 16 * 36;
constexpr uint32_t kSiteNearOrientation = kAsmSitesBase + 16 * 37;
constexpr uint32_t kSiteNearStoreOrientation = kAsmSitesBase + 16 * 38;
constexpr uint32_t kSiteNearPacketXY012 = kAsmSitesBase + 16 * 39;
constexpr uint32_t kSiteNearScreensXY012 = kAsmSitesBase + 16 * 40;
constexpr uint32_t kSiteNearTriangleDepths = kAsmSitesBase + 16 * 41;
constexpr uint32_t kSiteNearLoad3 = kAsmSitesBase + 16 * 42;
constexpr uint32_t kSiteNearProject3 = kAsmSitesBase + 16 * 43;
constexpr uint32_t kSiteNearPacketXY3 = kAsmSitesBase + 16 * 44;
constexpr uint32_t kSiteNearScreensXY3 = kAsmSitesBase + 16 * 45;
constexpr uint32_t kSiteNearQuadDepths = kAsmSitesBase + 16 * 46;
constexpr uint32_t kSiteNearLoadColour = kAsmSitesBase + 16 * 47;
constexpr uint32_t kSiteNearDepthCue = kAsmSitesBase + 16 * 48;
constexpr uint32_t kSiteNearStoreColour = kAsmSitesBase + 16 * 49;
constexpr uint32_t kSiteSplitLoad457 = kAsmSitesBase + 16 * 50;
constexpr uint32_t kSiteSplitWait457 = kAsmSitesBase + 16 * 51;
constexpr uint32_t kSiteSplitProject457 = kAsmSitesBase + 16 * 52;
constexpr uint32_t kSiteSplitStore457 = kAsmSitesBase + 16 * 53;
constexpr uint32_t kSiteSplitLoad687 = kAsmSitesBase + 16 * 54;
constexpr uint32_t kSiteSplitWait687 = kAsmSitesBase + 16 * 55;
constexpr uint32_t kSiteSplitProject687 = kAsmSitesBase + 16 * 56;
constexpr uint32_t kSiteSplitStore6 = kAsmSitesBase + 16 * 57;
constexpr uint32_t kSiteSplitStore8 = kAsmSitesBase + 16 * 58;
constexpr uint32_t kSiteSplitOrientation = kAsmSitesBase + 16 * 59;
constexpr uint32_t kSiteSplitStoreOrientation = kAsmSitesBase + 16 * 60;

constexpr flat_model_sites kNearSites = {
    kSiteNearLoad012,       kSiteNearWait012,    kSiteNearProject012,   kSiteNearOrientation,
    kSiteNearStoreOrientation, kSiteNearPacketXY012, kSiteNearScreensXY012, kSiteNearTriangleDepths,
    kSiteNearLoad3,         kSiteNearProject3,   kSiteNearPacketXY3,    kSiteNearScreensXY3,
    kSiteNearQuadDepths,    kSiteNearLoadColour, kSiteNearDepthCue,     kSiteNearStoreColour};

constexpr uint32_t kEntryLowHalf = 0xFFFF;

// The list drawer's frame: operands, the position, the view-space result.
constexpr uint32_t kListPosition = 16;
constexpr uint32_t kListView = 24;
constexpr uint32_t kListFrameBytes = 36;

// The split's points: indexes 0-3 the vertices, 4-8 the midpoints; their
// screen words at kNearScreens + 4 i and texel halfwords at 0x1F800180 + 2 i.
constexpr uint32_t kPointTexels = 0x1F800180;  // scratchpad, reused by other phases
constexpr uint32_t kQuadCodeBit = 0x08000000;  // FT4 without it is FT3
constexpr uint32_t kSplitTriangles = 0x1F8001E0;  // four triangles of three
constexpr uint32_t kSplitPieces = 4;
constexpr uint32_t kFT3Bytes = 32;
constexpr uint32_t kQuadsBeforeFourth = 3 * kFlatPacketBytes;
constexpr uint32_t kPacketXY0 = 8;
constexpr uint32_t kPacketXY1 = 16;
constexpr uint32_t kPacketXY2 = 24;
constexpr uint32_t kTagTopByte = 0xFF000000;

// The split's frame: operands (three words), three 8-byte points, MAC0.
constexpr uint32_t kSplitPoints = 16;
constexpr uint32_t kSplitOrientation = 40;
constexpr uint32_t kSplitFrameBytes = 44;

uint32_t screen_of(module_instance* m, uint32_t i) { return load_u32(m, kNearScreens + 4 * i); }
uint32_t texel_of(module_instance* m, uint32_t i) { return load_u16(m, kPointTexels + 2 * i); }

// Stores the midpoint of vertices a and b (i16 x, y, z) at `out`.
void midpoint(module_instance* m, uint32_t out, uint32_t a, uint32_t b) {
  guest_rec pa{m, a}, pb{m, b}, po{m, out};
  po.set(kTestX, (pa.get(kTestX) + pb.get(kTestX)) >> 1);
  po.set(kTestY, (pa.get(kTestY) + pb.get(kTestY)) >> 1);
  po.set(kTestZ, (pa.get(kTestZ) + pb.get(kTestZ)) >> 1);
}

uint32_t vertex(uint32_t j) { return kVertices + kVertexBytes * j; }

// Texel halfword of the midpoint of points a and b (bytes u, v).
uint32_t texel_mid(uint32_t a, uint32_t b) {
  uint32_t u = ((a & 0xFF) + (b & 0xFF)) >> 1;
  uint32_t v = ((a >> 8) + (b >> 8)) >> 1;
  return u | v << 8;
}

}  // namespace

// Draws the queued near flat squares in the order they were selected, each
// with the near model of its set; the list stays as it is.
uint32_t Flat_near_list_draw(module_instance* m) {
  fn_frame f(m, kListFrameBytes);
  uint32_t pos = f.local(kListPosition), view = f.local(kListView);
  uint32_t count = load_u32(m, kFlatNearCount);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t e = load_u32(m, kFlatNearList + 4 * i);
    guest_rec p{m, pos};
    p.set(kTestX, int32_t(e >> kFlatNearEntryX) * kSquareSize - kSquareCentreOrigin);
    p.set(kTestY, -int32_t((e >> 1) & kFlatHeightMask));
    // QUIRK: the row is taken with the column above it; only its low 16
    // bits count.
    p.set(kTestZ, sext16((e >> kFlatNearEntryZ) * kSquareSize - kSquareCentreOrigin));
    gte(m, f, kSiteListLoad, pos);
    gte(m, f, kSiteListWait);
    gte(m, f, kSiteListTransform);
    gte(m, f, kSiteListStore, view);
    int32_t zv = load_s32(m, view + 8);
    uint32_t set = kFlatDefaultSet;
    if (e & kFlatListedSet)
      set = guest_rec{m, kFlatSetTable + kFlatSetEntryBytes * ((e >> kFlatIndexShift) & kFlatIndexMask)}
                .get(kFlatSetEntryModels);
    uint32_t model = load_u32(m, set + kFlatSetNear);
    // The band divides toward zero: depths -1..-511 take band 0.
    uint32_t band = uint32_t(div_s(zv, kSquareSize)) & kDepthFogMask;
    store_u32(m, kFogWord, uint32_t(load_u8(m, kDepthClutTable + band)) << 16);
    gte(m, f, kSiteListScaled, kScaledTranslation);
    Flat_model_draw_near(m, model + 8, pos, e);
    gte(m, f, kSiteListUnscaled, kUnscaledTranslation);
  }
  return 0;
}

// Draws a near flat model: as the far drawer, but a quadrilateral seen from
// behind ends the model and the quadrilaterals of listed sets are split.
uint32_t Flat_model_draw_near(module_instance* m, uint32_t model8, uint32_t pos, uint32_t flags) {
  fn_frame f(m, kFlatModelFrameBytes);
  flat_model_polys(m, f, model8, pos, flags & kEntryLowHalf, kNearSites);
  return 0;
}

// Splits the current near quadrilateral (vertices, screen positions, UV
// words, colour and ordering word left in the scratchpad by the near
// drawer) into four quadrilaterals and the front-facing of four filling
// triangles, links them at the ordering word and returns the fourth
// quadrilateral.
uint32_t Flat_quad_split(module_instance* m) {
  fn_frame f(m, kSplitFrameBytes);
  store_u32(m, kCellTriangleCode, load_u32(m, kCellCodeColour) & ~kQuadCodeBit);
  uint32_t p0 = f.local(kSplitPoints), p1 = p0 + kVertexBytes, p2 = p1 + kVertexBytes;
  midpoint(m, p0, vertex(0), vertex(1));  // point 4
  midpoint(m, p1, vertex(0), vertex(2));  // point 5
  midpoint(m, p2, vertex(1), vertex(3));  // point 7
  gte(m, f, kSiteSplitLoad457, p0);
  gte(m, f, kSiteSplitWait457);
  gte(m, f, kSiteSplitProject457);
  gte(m, f, kSiteSplitStore457, kNearScreens + 4 * 4, kNearScreens + 4 * 5, kNearScreens + 4 * 7);
  midpoint(m, p0, p2, p1);                 // point 6, the centre
  midpoint(m, p1, vertex(2), vertex(3));  // point 8
  gte(m, f, kSiteSplitLoad687, p0);
  gte(m, f, kSiteSplitWait687);
  gte(m, f, kSiteSplitProject687);
  gte(m, f, kSiteSplitStore6, kNearScreens + 4 * 6);
  gte(m, f, kSiteSplitStore8, kNearScreens + 4 * 8);

  uint32_t t0 = texel_of(m, 0), t1 = texel_of(m, 1), t2 = texel_of(m, 2), t3 = texel_of(m, 3);
  uint32_t centre_u = ((((t0 & 0xFF) + (t1 & 0xFF)) >> 1) + (((t2 & 0xFF) + (t3 & 0xFF)) >> 1)) >> 1;
  uint32_t centre_v = ((((t0 >> 8) + (t2 >> 8)) >> 1) + (((t1 >> 8) + (t3 >> 8)) >> 1)) >> 1;
  store_u16(m, kPointTexels + 2 * 4, texel_mid(t0, t1));
  store_u16(m, kPointTexels + 2 * 5, texel_mid(t0, t2));
  store_u16(m, kPointTexels + 2 * 6, centre_u | centre_v << 8);
  store_u16(m, kPointTexels + 2 * 7, texel_mid(t1, t3));
  store_u16(m, kPointTexels + 2 * 8, texel_mid(t2, t3));

  uint32_t clut_fog = load_u32(m, kClutWord) | load_u32(m, kFogWord);
  uint32_t page = load_u32(m, kPageWord);
  uint32_t last = 0;
  for (uint32_t q = 0; q < kSplitPieces; ++q) {
    uint32_t a = load_u8(m, kCellSplitQuads + 4 * q), b = load_u8(m, kCellSplitQuads + 4 * q + 1);
    uint32_t c = load_u8(m, kCellSplitQuads + 4 * q + 2), d = load_u8(m, kCellSplitQuads + 4 * q + 3);
    uint32_t pk = load_u32(m, kPrimNext);
    store_u32(m, kPrimNext, pk + kFlatPacketBytes);
    store_u32(m, pk, kLengthFT4 << kTagLengthShift | ((pk + kFlatPacketBytes) & kRamAddressMask));
    store_u32(m, pk + kPacketColour, load_u32(m, kCellCodeColour));
    store_u32(m, pk + kPacketXY0, screen_of(m, a));
    store_u32(m, pk + kPacketXY1, screen_of(m, b));
    store_u32(m, pk + kPacketXY2, screen_of(m, c));
    store_u32(m, pk + kPacketXY3, screen_of(m, d));
    store_u32(m, pk + kPacketUV0, clut_fog | texel_of(m, a));
    store_u32(m, pk + kPacketUV1, texel_of(m, b) | page);
    store_u32(m, pk + kPacketUV2, texel_of(m, c));
    store_u32(m, pk + kPacketUV3, texel_of(m, d));
    last = pk;
  }
  uint32_t fourth = last;
  for (uint32_t t = 0; t < kSplitPieces; ++t) {
    uint32_t a = load_u8(m, kSplitTriangles + 3 * t), b = load_u8(m, kSplitTriangles + 3 * t + 1);
    uint32_t c = load_u8(m, kSplitTriangles + 3 * t + 2);
    gte(m, f, kSiteSplitOrientation, screen_of(m, a), screen_of(m, b), screen_of(m, c));
    gte(m, f, kSiteSplitStoreOrientation, f.local(kSplitOrientation));
    if (load_s32(m, f.local(kSplitOrientation)) < 1) continue;
    uint32_t pk = load_u32(m, kPrimNext);
    store_u32(m, kPrimNext, pk + kFT3Bytes);
    store_u32(m, pk, kLengthFT3 << kTagLengthShift | ((pk + kFT3Bytes) & kRamAddressMask));
    store_u32(m, pk + kPacketColour, load_u32(m, kCellTriangleCode));
    store_u32(m, pk + kPacketXY0, screen_of(m, a));
    store_u32(m, pk + kPacketXY1, screen_of(m, b));
    store_u32(m, pk + kPacketXY2, screen_of(m, c));
    store_u32(m, pk + kPacketUV0, clut_fog | texel_of(m, a));
    store_u32(m, pk + kPacketUV1, texel_of(m, b) | page);
    store_u32(m, pk + kPacketUV2, texel_of(m, c));
    last = pk;
  }
  uint32_t at = load_u32(m, kOtSlot);
  uint32_t link = load_u32(m, at);
  store_u32(m, last, (load_u32(m, last) & kTagTopByte) | (link & kRamAddressMask));
  store_u32(m, at, (link & kTagTopByte) | ((fourth - kQuadsBeforeFourth) & kRamAddressMask));
  return fourth;
}

}  // namespace kapu

using namespace kapu;

#define TRANSLATION_LOAD "lw $12, 0(%0); lw $13, 4(%0); lw $14, 8(%0); ctc2 $12, $5; ctc2 $13, $6; ctc2 $14, $7"
#define SIX_REGISTER_LOAD \
  "lwc2 $0, 0(%0); lwc2 $1, 4(%0); lwc2 $2, 8(%0); lwc2 $3, 12(%0); lwc2 $4, 16(%0); lwc2 $5, 20(%0)"
#define KEY(line) "src/kapu_vex.exe/code_8001F828:" #line

PORT_ASM_SITES(near_squares,
    PORT_ASM_SITE(kSiteListLoad, "lwc2 $0, 0(%0); lwc2 $1, 4(%0)", KEY(1597)),
    PORT_ASM_SITE(kSiteListWait, "nop; nop", KEY(1598)),
    PORT_ASM_SITE(kSiteListTransform, "mvmva 1, 0, 0, 0, 0", KEY(1599)),
    PORT_ASM_SITE(kSiteListStore, "swc2 $25, 0(%0); swc2 $26, 4(%0); swc2 $27, 8(%0)", KEY(1610)),
    PORT_ASM_SITE(kSiteListScaled, TRANSLATION_LOAD, KEY(1612)),
    PORT_ASM_SITE(kSiteListUnscaled, TRANSLATION_LOAD, KEY(1614)),
    PORT_ASM_SITE(kSiteNearLoad012, SIX_REGISTER_LOAD, KEY(1722)),
    PORT_ASM_SITE(kSiteNearWait012, "nop; nop", KEY(1724)),
    PORT_ASM_SITE(kSiteNearProject012, "rtpt", KEY(1725)),
    PORT_ASM_SITE(kSiteNearOrientation, "nop; nop; nclip", KEY(1736)),
    PORT_ASM_SITE(kSiteNearStoreOrientation, "swc2 $24, 0(%0)", KEY(1738)),
    PORT_ASM_SITE(kSiteNearPacketXY012, "swc2 $12, 8(%0); swc2 $13, 16(%0); swc2 $14, 24(%0)", KEY(1752)),
    PORT_ASM_SITE(kSiteNearScreensXY012, "swc2 $12, 0(%0); swc2 $13, 4(%0); swc2 $14, 8(%0)", KEY(1753)),
    PORT_ASM_SITE(kSiteNearTriangleDepths, "swc2 $17, 0(%0); swc2 $18, 0(%1); swc2 $19, 0(%2)", KEY(1757)),
    PORT_ASM_SITE(kSiteNearLoad3, "lwc2 $0, 0(%0); lwc2 $1, 4(%0)", KEY(1762)),
    PORT_ASM_SITE(kSiteNearProject3, "nop; nop; rtps", KEY(1763)),
    PORT_ASM_SITE(kSiteNearPacketXY3, "swc2 $14, 0(%0)", KEY(1765)),
    PORT_ASM_SITE(kSiteNearScreensXY3, "swc2 $14, 0(%0)", KEY(1766)),
    PORT_ASM_SITE(kSiteNearQuadDepths, "swc2 $16, 0(%0); swc2 $17, 0(%1); swc2 $18, 0(%2); swc2 $19, 0(%3)",
                  KEY(1767)),
    PORT_ASM_SITE(kSiteNearLoadColour, "lwc2 $6, 0(%0)", KEY(1769)),
    PORT_ASM_SITE(kSiteNearDepthCue, "dpcs", KEY(1805)),
    PORT_ASM_SITE(kSiteNearStoreColour, "swc2 $22, 0(%0)", KEY(1872)),
    PORT_ASM_SITE(kSiteSplitLoad457, SIX_REGISTER_LOAD, KEY(1948)),
    PORT_ASM_SITE(kSiteSplitWait457, "nop; nop", KEY(1949)),
    PORT_ASM_SITE(kSiteSplitProject457, "rtpt", KEY(1950)),
    PORT_ASM_SITE(kSiteSplitStore457, "swc2 $12, 0(%0); swc2 $13, 0(%1); swc2 $14, 0(%2)", KEY(1957)),
    PORT_ASM_SITE(kSiteSplitLoad687, SIX_REGISTER_LOAD, KEY(1958)),
    PORT_ASM_SITE(kSiteSplitWait687, "nop; nop", KEY(1959)),
    PORT_ASM_SITE(kSiteSplitProject687, "rtpt", KEY(1960)),
    PORT_ASM_SITE(kSiteSplitStore6, "swc2 $12, 0(%0)", KEY(1971)),
    PORT_ASM_SITE(kSiteSplitStore8, "swc2 $13, 0(%0)", KEY(1972)),
    PORT_ASM_SITE(kSiteSplitOrientation, "mtc2 %0, $12; mtc2 %2, $14; mtc2 %1, $13; nop; nop; nclip", KEY(2002)),
    PORT_ASM_SITE(kSiteSplitStoreOrientation, "swc2 $24, 0(%0)", KEY(2003)))

PORT_GAME_FILE(near_squares,
    PORT_FN(0x800221E0, Flat_near_list_draw),
    PORT_FN(0x8002235C, Flat_model_draw_near),
    PORT_FN(0x80022A94, Flat_quad_split))
