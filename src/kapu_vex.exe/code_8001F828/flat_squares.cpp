// Flat squares: grid squares drawn from a small shared model of their set,
// chosen by view depth, placed at the square's centre and height, turned in
// quarter turns and textured from the room's texture table. The nearest ones
// are queued and drawn after the selection.
#include "src/kapu_vex.exe/code_8001F828/flat_model.h"

#include <algorithm>

#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/kapu_vex.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
using namespace flat;
namespace {

// Inline-assembly site records of this file.
constexpr uint32_t kSiteSquareLoad = kAsmSitesBase + 16 * 9;
constexpr uint32_t kSiteSquareTransform = kAsmSitesBase + 16 * 10;
constexpr uint32_t kSiteSquareStore = kAsmSitesBase + 16 * 11;
constexpr uint32_t kSiteScaledTranslation = kAsmSitesBase + 16 * 12;
constexpr uint32_t kSiteUnscaledTranslation = kAsmSitesBase + 16 * 13;
constexpr uint32_t kSiteLoadThree = kAsmSitesBase + 16 * 14;
constexpr uint32_t kSiteWaitThree = kAsmSitesBase + 16 * 15;
constexpr uint32_t kSiteProjectThree = kAsmSitesBase + 16 * 16;
constexpr uint32_t kSiteOrientation = kAsmSitesBase + 16 * 17;
constexpr uint32_t kSiteStoreOrientation = kAsmSitesBase + 16 * 18;
constexpr uint32_t kSiteStoreThreeXY = kAsmSitesBase + 16 * 19;
constexpr uint32_t kSiteTriangleDepths = kAsmSitesBase + 16 * 20;
constexpr uint32_t kSiteLoadFourth = kAsmSitesBase + 16 * 21;
constexpr uint32_t kSiteProjectFourth = kAsmSitesBase + 16 * 22;
constexpr uint32_t kSiteStoreFourthXY = kAsmSitesBase + 16 * 23;
constexpr uint32_t kSiteQuadDepths = kAsmSitesBase + 16 * 24;
constexpr uint32_t kSiteLoadColour = kAsmSitesBase + 16 * 25;
constexpr uint32_t kSiteDepthCue = kAsmSitesBase + 16 * 26;
constexpr uint32_t kSiteStoreColour = kAsmSitesBase + 16 * 27;

// Frames: operand words first, then the locals.
constexpr uint32_t kPosition = 16;  // i16 x, y, z, pad
constexpr uint32_t kViewPos = 24;   // three words
constexpr uint32_t kSquareFrameBytes = 36;


}  // namespace

// Draws one flat square: the model of its set for its view depth, or queues
// it in the near list when it is within 1024 of the eye.
uint32_t Flat_square_draw(module_instance* m, uint32_t sx, uint32_t sz, uint32_t v) {
  fn_frame f(m, kSquareFrameBytes);
  uint32_t pos = f.local(kPosition);
  guest_rec p{m, pos};
  p.set(kTestX, int32_t(sx & 0xFF) * kSquareSize - kSquareCentreOrigin);
  p.set(kTestY, -int32_t((v >> 1) & kFlatHeightMask));
  p.set(kTestZ, int32_t(sz) * kSquareSize - kSquareCentreOrigin);
  uint32_t view = f.local(kViewPos);
  gte(m, f, kSiteSquareLoad, pos);
  gte(m, f, kSiteSquareTransform);
  gte(m, f, kSiteSquareStore, view);
  int32_t zv = load_s32(m, view + 8);

  uint32_t set = kFlatDefaultSet;
  if (v & kFlatListedSet)
    set = guest_rec{m, kFlatSetTable + kFlatSetEntryBytes * ((v >> kFlatIndexShift) & kFlatIndexMask)}
              .get(kFlatSetEntryModels);
  uint32_t model, flags;
  if (zv > kFlatFarthestDepth) {
    model = load_u32(m, set + kFlatSetFarthest);
    flags = v & kFlatFarFlags;
  } else if (zv > kFlatFarDepth) {
    model = load_u32(m, set + kFlatSetFar);
    flags = v & kFlatFarFlags;
  } else if (zv > kFlatNearDepth) {
    model = load_u32(m, set + kFlatSetNear);
    flags = v;
  } else {
    // QUIRK: a full list drops the square for this frame.
    uint32_t count = load_u32(m, kFlatNearCount);
    if (count < kFlatNearCapacity) {
      store_u32(m, kFlatNearList + 4 * count,
                sx << kFlatNearEntryX | sz << kFlatNearEntryZ | v);
      store_u32(m, kFlatNearCount, count + 1);
    }
    return 0;
  }
  store_u32(m, kFogWord, uint32_t(load_u8(m, kDepthClutTable + ((zv >> kDepthFogShift) & kDepthFogMask))) << 16);
  gte(m, f, kSiteScaledTranslation, kScaledTranslation);
  Flat_model_draw(m, model + 8, pos, flags);
  gte(m, f, kSiteUnscaledTranslation, kUnscaledTranslation);
  return 0;
}

// The polygon walk of both flat model drawers (the near one has its own
// sites, keeps the near screen positions, ends the model at a back-facing
// quadrilateral and splits the quadrilaterals of listed sets).
void flat_model_polys(module_instance* m, fn_frame& f, uint32_t model8, uint32_t pos,
                      uint32_t flags, const flat_model_sites& s) {
  const bool near = s.near_xy012 != 0;
  uint32_t model = model8 + kFlatModelBase;
  guest_rec md{m, model};
  uint32_t level = load_u8(m, kViewLevel);

  uint32_t clut, page, cell = 0;
  if (flags & kFlatListedSet) {
    uint32_t tex = md.get(kFlatModelTexture);
    clut = tex & kHighHalf;
    page = tex & kLowHalf;
  } else {
    uint32_t entry = kFlatTexTable + kFlatTexEntryBytes * ((flags >> kFlatIndexShift) & kFlatIndexMask);
    store_u32(m, kTexCells, load_u32(m, entry + 4));
    uint32_t first = load_u32(m, entry);
    clut = first & kHighHalf;
    page = kFlatDefaultPage;
    cell = first & kFlatTexCellMask;
  }
  store_u32(m, kClutWord, clut);
  store_u32(m, kPageWord, page << 16);

  uint32_t polys_word = md.get(kFlatModelPolys);
  uint32_t n = polys_word >> kFlatCountShift;
  if (n == 0) return;
  uint32_t uvs_word = md.get(kFlatModelUVs);
  uint32_t sh = (level + (uvs_word >> kFlatScaleShift)) & 31;
  guest_rec p{m, pos};
  int32_t bx = sext16(shl(uint32_t(p.get(kTestX)), level));
  int32_t by = sext16(shl(uint32_t(p.get(kTestY)), level));
  int32_t bz = sext16(shl(uint32_t(p.get(kTestZ)), level));
  bool ground = (load_u8(m, kRoomFlags) & kRoomFlagGroundEntry) && by >= 0;
  uint32_t polys = kMainRam | (polys_word & kRamAddressMask);
  uint32_t uvs = kMainRam | (uvs_word & kRamAddressMask);
  uint32_t anchor = 0;  // the model's last packet linked by depth

  for (uint32_t k = 0; k < n; ++k) {
    uint32_t poly = polys + kFlatPolyBytes * k;
    uint32_t h = load_u32(m, poly);
    uint32_t e = n - 1 - k;
    for (uint32_t j = 0; j < kFlatPolyVertices; ++j) {
      uint32_t vb = poly + 4 + kFlatVertexBytes * j;
      int32_t dx = int32_t(shl(uint32_t(load_s8(m, vb)), sh));
      int32_t dz = int32_t(shl(uint32_t(load_s8(m, vb + kFlatVertexZ)), sh));
      if (flags & kFlatQuarterTurn) {
        int32_t t = dx;
        dx = dz;
        dz = -t;
      }
      if (flags & kFlatHalfTurn) {
        dx = -dx;
        dz = -dz;
      }
      guest_rec vx{m, kVertices + kVertexBytes * j};
      vx.set(kTestX, bx + dx);
      vx.set(kTestY, by);
      vx.set(kTestZ, bz + dz);
    }
    gte(m, f, s.load012, kVertices);
    gte(m, f, s.wait012);
    gte(m, f, s.project012);
    gte(m, f, s.orientation);
    gte(m, f, s.store_orientation, f.local(kOrientation));
    if (load_s32(m, f.local(kOrientation)) <= 0 && !(h & kFlatTwoSided)) {
      if (near && !(h & kFlatTriangle)) return;  // a near quadrilateral from behind ends the model
      if (!(h & kFlatChained)) anchor = 0;
      continue;
    }
    // MENDED: a chained polygon without a packet to follow (the model's
    // first, or its anchor culled) was linked through a missing packet;
    // it is skipped (the chained-after-culled cases of the flat-model test).
    if ((h & kFlatChained) && anchor == 0) continue;

    uint32_t d = load_u32(m, kPrimNext);
    gte(m, f, s.store_xy012, d);
    if (near) gte(m, f, s.near_xy012, kNearScreens);
    uint32_t depths = f.local(kDepths);
    uint32_t length, count;
    if (h & kFlatTriangle) {
      store_u32(m, kCellCodeColour, (h & kFlatColourAndMode) | kPolyCodeFT3);
      gte(m, f, s.triangle_depths, depths, depths + 4, depths + 8);
      length = kLengthFT3;
      count = 3;
    } else {
      gte(m, f, s.load3, kFourthVertex);
      gte(m, f, s.project3);
      store_u32(m, kCellCodeColour, (h & kFlatColourAndMode) | kPolyCodeFT4);
      gte(m, f, s.store_xy3, d + kPacketXY3);
      if (near) gte(m, f, s.near_xy3, kNearScreens + 12);
      gte(m, f, s.quad_depths, depths, depths + 4, depths + 8, depths + 12);
      length = kLengthFT4;
      count = 4;
    }
    uint32_t max_z = 0;
    for (uint32_t i = 0; i < count; ++i) max_z = std::max(max_z, load_u32(m, depths + 4 * i));
    gte(m, f, s.load_colour, kCellCodeColour);
    uint32_t slot = 0;
    if (!(h & kFlatChained)) {
      slot = load_u32(m, kSceneOtCurrent) + (ground ? kGroundEntryOffset : (max_z >> 1) & kSlotMask);
      store_u32(m, kOtSlot, slot);
    }
    gte(m, f, s.depth_cue);
    bool past_end = !(h & kFlatChained) && !ground && (max_z >> 3) >= kSceneOtEntries;

    if (near && (flags & kFlatListedSet)) {
      // Listed near squares: the quadrilateral is split into smaller ones
      // linked at the entry (or after the anchor) instead of one packet.
      if (past_end) {
        port_log_limited(kOtOverflowKey, kLogLimit,
                         "flat model: depth %u is past the ordering table; polygon not drawn", max_z);
        continue;
      }
      if (h & kFlatChained) store_u32(m, kOtSlot, anchor);
      store_u32(m, kSplitUV01, load_u32(m, uvs + kFlatUVBytes * k));
      store_u32(m, kSplitUV23, load_u32(m, uvs + kFlatUVBytes * k + 4));
      uint32_t fourth = Flat_quad_split(m);
      if (!(h & kFlatChained)) anchor = fourth;
      continue;
    }

    uint32_t w0, w1;
    if (flags & kFlatListedSet) {
      w0 = load_u32(m, uvs + kFlatUVBytes * k);
      w1 = load_u32(m, uvs + kFlatUVBytes * k + 4);
    } else {
      if (flags & kFlatOwnUVs) {
        w0 = load_u32(m, uvs + kFlatUVBytes * k);
        w1 = load_u32(m, uvs + kFlatUVBytes * k + 4);
      } else {
        w0 = kWholeCellUV0;
        w1 = kWholeCellUV1;
      }
      // QUIRK: models of more than eight polygons read cells from the
      // scratchpad bytes before the entry's copy.
      uint32_t dcell = e <= kCellsWithDefault ? cell : load_u8(m, kTexCellsEnd - n + k);
      w0 += cell_offset(dcell);
      w1 += cell_offset(dcell);
    }
    store_u32(m, d + kPacketUV0, (w0 & kLowHalf) | load_u32(m, kClutWord) | load_u32(m, kFogWord));
    store_u32(m, d + kPacketUV1, (w0 >> 16) | load_u32(m, kPageWord));
    store_u32(m, d + kPacketUV2, w1 & kLowHalf);
    if (!(h & kFlatTriangle)) store_u32(m, d + kPacketUV3, w1 >> 16);

    if (h & kFlatChained) {
      uint32_t link = load_u32(m, anchor);
      store_u32(m, d, length << kTagLengthShift | (link & kRamAddressMask));
      store_u32(m, anchor, (link & ~kRamAddressMask) | (d & kRamAddressMask));
    } else if (past_end) {
      // MENDED: an entry past the table's end was written over the memory
      // behind it (the other buffer's table or the shadow list); the packet
      // is left unlinked (the deep-polygon case of the flat-model test).
      port_log_limited(kOtOverflowKey, kLogLimit,
                       "flat model: depth %u is past the ordering table; polygon not drawn", max_z);
    } else {
      store_u32(m, d, length << kTagLengthShift | (load_u32(m, slot) & kRamAddressMask));
      store_u32(m, slot, d & kRamAddressMask);
      anchor = d;
    }
    gte(m, f, s.store_colour, d + kPacketColour);
    store_u32(m, kPrimNext, d + kFlatPacketBytes);
  }
}

// Draws a flat model's polygons at a position: each front-facing (or
// two-sided) polygon becomes a textured, depth-cued packet linked into the
// 3D ordering table by its depth, or right after the model's previous one.
uint32_t Flat_model_draw(module_instance* m, uint32_t model8, uint32_t pos, uint32_t flags) {
  fn_frame f(m, kFlatModelFrameBytes);
  static constexpr flat_model_sites kSites = {
      kSiteLoadThree, kSiteWaitThree, kSiteProjectThree, kSiteOrientation, kSiteStoreOrientation,
      kSiteStoreThreeXY, 0, kSiteTriangleDepths, kSiteLoadFourth, kSiteProjectFourth,
      kSiteStoreFourthXY, 0, kSiteQuadDepths, kSiteLoadColour, kSiteDepthCue, kSiteStoreColour};
  flat_model_polys(m, f, model8, pos, flags, kSites);
  return 0;
}

}  // namespace kapu

using namespace kapu;

#define TRANSLATION_LOAD "lw $12, 0(%0); lw $13, 4(%0); lw $14, 8(%0); ctc2 $12, $5; ctc2 $13, $6; ctc2 $14, $7"
#define KEY(line) "src/kapu_vex.exe/code_8001F828:" #line

PORT_ASM_SITES(flat_squares,
    PORT_ASM_SITE(kSiteSquareLoad, "lwc2 $0, 0(%0); lwc2 $1, 4(%0)", KEY(1273)),
    PORT_ASM_SITE(kSiteSquareTransform, "mvmva 1, 0, 0, 0, 0", KEY(1275)),
    PORT_ASM_SITE(kSiteSquareStore, "swc2 $25, 0(%0); swc2 $26, 4(%0); swc2 $27, 8(%0)", KEY(1284)),
    PORT_ASM_SITE(kSiteScaledTranslation, TRANSLATION_LOAD, KEY(1310)),
    PORT_ASM_SITE(kSiteUnscaledTranslation, TRANSLATION_LOAD, KEY(1312)),
    PORT_ASM_SITE(kSiteLoadThree,
                  "lwc2 $0, 0(%0); lwc2 $1, 4(%0); lwc2 $2, 8(%0); lwc2 $3, 12(%0); lwc2 $4, 16(%0); lwc2 $5, 20(%0)",
                  KEY(1421)),
    PORT_ASM_SITE(kSiteWaitThree, "nop; nop", KEY(1423)),
    PORT_ASM_SITE(kSiteProjectThree, "rtpt", KEY(1424)),
    PORT_ASM_SITE(kSiteOrientation, "nop; nop; nclip", KEY(1435)),
    PORT_ASM_SITE(kSiteStoreOrientation, "swc2 $24, 0(%0)", KEY(1437)),
    PORT_ASM_SITE(kSiteStoreThreeXY, "swc2 $12, 8(%0); swc2 $13, 16(%0); swc2 $14, 24(%0)", KEY(1447)),
    PORT_ASM_SITE(kSiteTriangleDepths, "swc2 $17, 0(%0); swc2 $18, 0(%1); swc2 $19, 0(%2)", KEY(1451)),
    PORT_ASM_SITE(kSiteLoadFourth, "lwc2 $0, 0(%0); lwc2 $1, 4(%0)", KEY(1456)),
    PORT_ASM_SITE(kSiteProjectFourth, "nop; nop; rtps", KEY(1457)),
    PORT_ASM_SITE(kSiteStoreFourthXY, "swc2 $14, 0(%0)", KEY(1459)),
    PORT_ASM_SITE(kSiteQuadDepths, "swc2 $16, 0(%0); swc2 $17, 0(%1); swc2 $18, 0(%2); swc2 $19, 0(%3)",
                  KEY(1460)),
    PORT_ASM_SITE(kSiteLoadColour, "lwc2 $6, 0(%0)", KEY(1462)),
    PORT_ASM_SITE(kSiteDepthCue, "dpcs", KEY(1498)),
    PORT_ASM_SITE(kSiteStoreColour, "swc2 $22, 0(%0)", KEY(1557)))

PORT_GAME_FILE(flat_squares,
    PORT_FN(0x8002196C, Flat_square_draw),
    PORT_FN(0x80021B14, Flat_model_draw))
