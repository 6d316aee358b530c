// The object model drawer of the 960- and 1444-byte pools: the origin is
// transformed and the whole object culled by depth and screen position, a
// model is chosen by distance, and each visible part is drawn with its own
// view matrix as textured, flat-shaded triangles and quads in the object
// ordering table. Stage 0x17 uses a variant pair that cues every part like
// the origin and links only polygons inside the first half of the table.
#include "src/kapu_vex.exe/code_80027678/obj_draw.h"

#include "src/kapu_vex.exe/code_80027678/gte_blocks.h"
#include "src/kapu_vex.exe/code_80027678/model_data.h"

namespace kapu {
namespace {

// Blocks of the object drawers, in line order.
enum obj_block : uint32_t {
  // These values are block indices that site() turns into 16-byte record addresses, so their order
  // is fixed by the record table and a new block cannot be slipped in between. The normal object
  // drawer ends at index 34, the stage-0x17 one at index 35, because its part cue takes two
  // blocks.
  kObRotationLoad, kObTranslationLoad, kObOriginLoad, kObOriginWait, kObOriginProject,
  kObIr0Store, kObScreenStore, kObDepthStore, kObColourCue,
  // compose_rotation and COLUMN_SITES reach these ten blocks by arithmetic from the first: one
  // rotation load, then load, rotate and store for columns 0, 1 and 2. The 960-byte group below
  // must keep the same shape.
  kObColRotation1444, kObCol0Load1444, kObCol0Rotate1444, kObCol0Store1444,
  kObCol1Load1444, kObCol1Rotate1444, kObCol1Store1444,
  kObCol2Load1444, kObCol2Rotate1444, kObCol2Store1444,
  kObColRotation960, kObCol0Load960, kObCol0Rotate960, kObCol0Store960,
  kObCol1Load960, kObCol1Rotate960, kObCol1Store960,
  kObCol2Load960, kObCol2Rotate960, kObCol2Store960,
  kObPosRotation, kObPosLoad, kObPosRotate, kObPosStore, kObPartMatrixLoad,
  kObPartCue,                   // the normal drawer's last block
  kObPartIr0Load = kObPartCue,  // stage 0x17: the origin's factor, then the cue
  kObPartCue17,
};
// Blocks of the part drawers (the stage-0x17 one splits the quad's
// facing wait and its screen stores differently).
enum part_block : uint32_t {
  kPbVertsLoad, kPbVertsWait, kPbVertsProject, kPbScreenStore, kPbDepthsStore,
  kPbTriScreenLoad, kPbTriWait, kPbTriFacing, kPbTriFacingStore,
  kPbTriXy0, kPbTriXy1, kPbTriXy2, kPbTriDepthsLoad, kPbTriWait2, kPbTriAverage, kPbTriOtzStore,
  kPbQuadScreenLoad, kPbQuadWait, kPbQuadFacing, kPbQuadFacingStore, kPbQuadXyStore,
  kPbQuadDepthsLoad, kPbQuadWait2, kPbQuadAverage, kPbQuadOtzStore,
};
enum part_block17 : uint32_t {
  // Here the two wait nops sit inside the facing block, so there is no separate wait index, while
  // the corner stores take three blocks instead of one. That makes ten quad blocks against nine in
  // the normal part drawer.
  kPb17QuadScreenLoad = kPbQuadScreenLoad, kPb17QuadFacing, kPb17QuadFacingStore,
  kPb17QuadXy0, kPb17QuadXy1, kPb17QuadXy2,
  kPb17QuadDepthsLoad, kPb17QuadWait2, kPb17QuadAverage, kPb17QuadOtzStore,
};

// Selects between the two drawer pairs: the bases of their site records and a flag for the places
// where the code itself differs. obj_draw hands the same variant on to part_draw, so both halves
// of a pair stay together.
struct draw_variant {
  uint32_t obj_sites;
  uint32_t part_sites;
  bool st17;
};
// The record runs adjoin: 35 object blocks take 0x230 bytes, and 0x80432D3C + 0x230 = 0x80432F6C,
// where the part blocks start. The stage-0x17 records lie directly before, with 26 part blocks
// (0x1A0 bytes) ending at 0x80432D3C.
constexpr draw_variant kNormal{0x80432D3C, 0x80432F6C, false};
constexpr draw_variant kStage17{0x8043295C, 0x80432B9C, true};

constexpr uint32_t site(uint32_t base, uint32_t n) { return base + 16 * n; }

// Culling and the model choice.
constexpr int32_t kScreenLeft = -352, kScreenRight = 672;
// Both windows span 1024 units, horizontally around 160 and vertically around 376. The limits
// themselves still count as visible, and the test sees the origin alone, so the wide margin leaves
// room for a model that reaches into view from outside.
constexpr int32_t kScreenTop = -136, kScreenBottom = 888;
// Halved once per view level before use: 48 at level 0, 24 at level 1, 12 at level 2.
constexpr int32_t kNearDepth = 48;
constexpr int32_t kMiddleDepth = 700;
constexpr int32_t kFarDepth = 1800;
constexpr uint32_t kRoomFarModels = 0x08;  // room flag: far model from the middle distance
constexpr int32_t kBandDepth = 128;
constexpr uint32_t kSlotKindBits = 0xE0;
// Compared after masking with 0xE0, so the low five bits do not matter: 0x43 gives 0x40 and
// selects the 1444-byte layout, while 0x63 gives 0x60 and falls to the 960-byte one.
constexpr uint32_t kSlotKind1444 = 0x40;
// Stage 0x17 links only OTZ below 4096.
constexpr uint32_t kSt17OtzLimitBits = 0x7FFFF000;

// Object drawer frame.
constexpr uint32_t kObScreen = 16;
constexpr uint32_t kObDepth = 20;
// Takes bytes 24 to 35 of the 40-byte frame; the three stored words must not reach past its end.
constexpr uint32_t kObMac = 24;  // three words
constexpr uint32_t kObFrameBytes = 40;
// Part drawer frame.
constexpr uint32_t kPbDepths = 16;  // three words
constexpr uint32_t kPbMac0 = 28;
constexpr uint32_t kPbOtz = 32;
constexpr uint32_t kPbFrameBytes = 40;

inline constexpr char kPartTooLargeKey[] = "part vertex count";

// Writes the base colour to the scratchpad and lets the GTE block cue it in place, so kSpColour
// afterwards holds the colour part_draw reads. The strength comes from IR0, which must already
// hold the wanted depth factor.
void cue_colour(module_instance* m, fn_frame& f, uint32_t site_at, uint32_t half) {
  store_u32(m, kSpColour, colour_word(half));
  gte_run(m, f, site_at, kSpColour);
}

// Screen point and depth of vertex v.
uint32_t screen_of(module_instance* m, uint32_t v) { return load_u32(m, kSpScreenXy + 4 * v); }
uint32_t depth_of(module_instance* m, uint32_t v) { return load_u16(m, kSpScreenZ + 2 * v); }

// Loads three screen points and tells whether they face the camera.
bool facing(module_instance* m, fn_frame& f, uint32_t sites, uint32_t load, uint32_t wait,
            uint32_t nclip, uint32_t store, uint32_t a, uint32_t b, uint32_t c) {
  // The points go back into the GTE screen registers for nclip and remain there afterwards. The
  // corner stores that follow a successful test take their coordinates from these registers, so
  // nothing may reload them in between.
  gte_run(m, f, site(sites, load), screen_of(m, a), screen_of(m, b), screen_of(m, c));
  // A caller whose facing block contains its own nops passes the same index for wait and nclip,
  // which keeps that block from running twice.
  if (wait != nclip) gte_run(m, f, site(sites, wait));
  gte_run(m, f, site(sites, nclip));
  gte_run(m, f, site(sites, store), f.local(kPbMac0));
  // MAC0 is the signed double area of the triangle. Points (0,0), (10,0), (0,10) give 100 and are
  // kept; the reverse order gives -100. Zero, a triangle seen edge-on, is dropped as well.
  return load_s32(m, f.local(kPbMac0)) > 0;
}

// Links at index OTZ >> 1; the stage-0x17 drawer links and fills only OTZ
// below 4096 and reports whether it did.
bool link_polygon(module_instance* m, const draw_variant& v, uint32_t otz, uint32_t p,
                  uint32_t len) {
  // A nonzero result of the mask means OTZ is 4096 or more: 4095 passes and lands at index 2047,
  // 4096 is refused.
  if (v.st17 && (otz & kSt17OtzLimitBits) != 0) return false;
  object_ot_link(m, otz >> 1, p, len);
  return true;
}

// Transforms the part's vertices into the scratchpad screen and depth arrays, then walks the
// triangle and quad lists, which refer to those arrays by vertex index. Expects the part's view
// matrix to be loaded in the GTE and kSpColour and kSpDepthClut to be set. The indices in the
// lists must name vertices transformed here.
void part_draw(module_instance* m, const draw_variant& v, uint32_t part) {
  fn_frame f(m, kPbFrameBytes);
  guest_rec g{m, part};
  uint32_t nv = g.get(kPartVertexCount);
  if (nv > kPartMaxVertices) {
    // MENDED: the console transforms them anyway, writing past the screen
    // and depth areas into the rest of the scratchpad and then past it; such
    // a part is skipped.
    port_log_limited(kPartTooLargeKey, 8, "renderer: part 0x%08X with %u vertices skipped\n",
                     part, nv);
    return;
  }
  uint32_t t = g.get(kPartTexture);
  uint32_t verts = g.get(kPartVertices);
  uint32_t sites = v.part_sites;
  // rtpt handles three vertices at a time, so the count is in effect rounded up: with nv = 4 the
  // loop runs for k = 0 and 3, reads six vertices and fills six slots. A count of zero transforms
  // nothing.
  for (uint32_t k = 0; k < nv; k += 3) {
    gte_run(m, f, site(sites, kPbVertsLoad), verts + kVertexSize * k);
    gte_run(m, f, site(sites, kPbVertsWait));
    gte_run(m, f, site(sites, kPbVertsProject));
    gte_run(m, f, site(sites, kPbScreenStore), kSpScreenXy + 4 * k);
    gte_run(m, f, site(sites, kPbDepthsStore), f.local(kPbDepths));
    // The GTE stores its depths as words; they are packed to halfwords so that depth_of can index
    // them by vertex. Nothing is lost, since these depth registers are 16 bits wide.
    for (uint32_t j = 0; j < 3; ++j)
      store_u16(m, kSpScreenZ + 2 * (k + j), load_u32(m, f.local(kPbDepths + 4 * j)));
  }
  // The texture word carries the palette in its high half and the texture page in its low half.
  // Both are moved to the high half, where the packet's UV words expect them: 0x7A000015 gives
  // clut 0x7A000000 and tpage 0x00350000.
  uint32_t clut = t & 0xFFFF0000;
  uint32_t tpage = (t << 16) | 0x00200000;  // bit 5 forced on
  uint32_t colour = load_u32(m, kSpColour);
  uint32_t list = g.get(kPartTriList);
  for (uint32_t i = 0, n = g.get(kPartTriCount); i < n; ++i) {
    guest_rec e{m, list + kPolyEntrySize * i};
    uint32_t a = e.get(kEntryVertex0), b = e.get(kEntryVertex1), c = e.get(kEntryVertex2);
    if (!facing(m, f, sites, kPbTriScreenLoad, kPbTriWait, kPbTriFacing, kPbTriFacingStore, a, b, c))
      continue;
    // Packet memory is taken only after the facing test, so back faces cost none. It comes before
    // the link test, though, because the corner stores write straight into the packet.
    uint32_t p = prim_take(m, kPolyFt3Size);
    gte_run(m, f, site(sites, kPbTriXy0), p);
    gte_run(m, f, site(sites, kPbTriXy1), p);
    gte_run(m, f, site(sites, kPbTriXy2), p);
    // The corners may come from different rtpt triples, so their depths are loaded again from the
    // scratchpad before avsz3 averages them.
    gte_run(m, f, site(sites, kPbTriDepthsLoad), depth_of(m, a), depth_of(m, b), depth_of(m, c));
    gte_run(m, f, site(sites, kPbTriWait2));
    gte_run(m, f, site(sites, kPbTriAverage));
    gte_run(m, f, site(sites, kPbTriOtzStore), f.local(kPbOtz));
    if (!link_polygon(m, v, load_u32(m, f.local(kPbOtz)), p, kPolyFt3Len)) continue;
    // The primitive code is combined by OR into the top byte of the colour word, so bits already
    // set there survive into the packet.
    store_u32(m, p + kPktColour, colour | kCodeFt3);
    // The depth palette bits are ORed over the part's own palette, not added, so bits set in both
    // do not carry into the next field.
    store_u32(m, p + kPktUv0Clut, e.get(kEntryUv0) | clut | load_u32(m, kSpDepthClut));
    store_u32(m, p + kPktUv1Tpage, tpage + e.get(kEntryUv1));
    store_u32(m, p + kPktUv2, e.get(kEntryUv2));
  }
  colour = load_u32(m, kSpColour);
  list = g.get(kPartQuadList);
  for (uint32_t i = 0, n = g.get(kPartQuadCount); i < n; ++i) {
    guest_rec e{m, list + kPolyEntrySize * i};
    uint32_t a = e.get(kEntryVertex0), b = e.get(kEntryVertex1), c = e.get(kEntryVertex2);
    uint32_t d = e.get(kEntryVertex3);
    // The facing of a quad is judged from its first three corners alone; the fourth has no
    // influence, so a quad bent along its diagonal is kept or dropped as a whole.
    bool front = v.st17 ? facing(m, f, sites, kPb17QuadScreenLoad, kPb17QuadFacing,
                                 kPb17QuadFacing, kPb17QuadFacingStore, a, b, c)
                        : facing(m, f, sites, kPbQuadScreenLoad, kPbQuadWait, kPbQuadFacing,
                                 kPbQuadFacingStore, a, b, c);
    if (!front) continue;
    uint32_t p = prim_take(m, kPolyFt4Size);
    uint32_t otz_site;
    if (v.st17) {
      gte_run(m, f, site(sites, kPb17QuadXy0), p);
      gte_run(m, f, site(sites, kPb17QuadXy1), p);
      gte_run(m, f, site(sites, kPb17QuadXy2), p);
      // The GTE holds just three screen points, so the fourth corner is copied from the scratchpad
      // array by the CPU.
      store_u32(m, p + kPktXy3, screen_of(m, d));
      gte_run(m, f, site(sites, kPb17QuadDepthsLoad), depth_of(m, a), depth_of(m, b),
              depth_of(m, c), depth_of(m, d));
      gte_run(m, f, site(sites, kPb17QuadWait2));
      gte_run(m, f, site(sites, kPb17QuadAverage));
      otz_site = kPb17QuadOtzStore;
    } else {
      gte_run(m, f, site(sites, kPbQuadXyStore), p);
      store_u32(m, p + kPktXy3, screen_of(m, d));
      // avsz4 averages four depth registers, so the fourth corner counts for the sorting although
      // it did not for the facing test.
      gte_run(m, f, site(sites, kPbQuadDepthsLoad), depth_of(m, a), depth_of(m, b),
              depth_of(m, c), depth_of(m, d));
      gte_run(m, f, site(sites, kPbQuadWait2));
      gte_run(m, f, site(sites, kPbQuadAverage));
      otz_site = kPbQuadOtzStore;
    }
    gte_run(m, f, site(sites, otz_site), f.local(kPbOtz));
    if (!link_polygon(m, v, load_u32(m, f.local(kPbOtz)), p, kPolyFt4Len)) continue;
    store_u32(m, p + kPktColour, colour | kCodeFt4);
    store_u32(m, p + kPktUv0Clut, e.get(kEntryUv0) | clut | load_u32(m, kSpDepthClut));
    store_u32(m, p + kPktUv1Tpage, tpage + e.get(kEntryUv1));
    store_u32(m, p + kPktUv2, e.get(kEntryUv2));
    store_u32(m, p + kPktUv3, e.get(kEntryUv3));
  }
}

// Rotates the three columns of the part matrix P by the view rotation into
// the part's view matrix at 0x1F8000C0.
void compose_rotation(module_instance* m, fn_frame& f, uint32_t sites, uint32_t first,
                      uint32_t matrix) {
  // The view rotation has to be loaded again for each part, because the previous part left its own
  // combined matrix in the GTE.
  gte_run(m, f, site(sites, first), kViewMatrix);
  for (uint32_t j = 0; j < 3; ++j) {
    uint32_t b = first + 1 + 3 * j;
    // Matrix elements are halfwords stored row by row, so column j starts 2 * j bytes in and
    // continues 6 and 12 bytes further. For j = 1 the block reads offsets 2, 8 and 14 and later
    // stores the turned column at the same offsets.
    gte_run(m, f, site(sites, b), matrix + 2 * j);
    gte_run(m, f, site(sites, b + 1));
    gte_run(m, f, site(sites, b + 2), kSpPartMatrix + 2 * j);
  }
}

// Projects the origin, decides on culling, then leaves the depth palette, the part records and the
// colour in the scratchpad for part_draw. For each part that is not hidden it builds the view
// matrix, loads it into the GTE and draws. The scratchpad is shared state, so two objects cannot
// be interleaved.
void obj_draw(module_instance* m, const draw_variant& v, uint32_t work) {
  fn_frame f(m, kObFrameBytes);
  guest_rec w{m, work};
  uint32_t sites = v.obj_sites;
  gte_run(m, f, site(sites, kObRotationLoad), kViewMatrix);
  // The origin is projected with this separate translation, whereas the parts below use the
  // translation stored in the view matrix itself.
  gte_run(m, f, site(sites, kObTranslationLoad), kUnscaledTranslation);
  gte_run(m, f, site(sites, kObOriginLoad), work + kDrawObjPos);
  gte_run(m, f, site(sites, kObOriginWait));
  gte_run(m, f, site(sites, kObOriginProject));
  // Saved because the rtpt calls in part_draw overwrite IR0; the stage-0x17 variant reloads it
  // from here for later parts.
  gte_run(m, f, site(sites, kObIr0Store), kSpOriginIr0);
  gte_run(m, f, site(sites, kObScreenStore), f.local(kObScreen));
  gte_run(m, f, site(sites, kObDepthStore), f.local(kObDepth));
  uint32_t screen = load_u32(m, f.local(kObScreen));
  int32_t sx = sext16(screen), sy = sext16(screen >> 16);
  int32_t depth = load_s32(m, f.local(kObDepth));

  // Cleared before the tests, so the early returns below leave the object marked as not drawn.
  w.set(kDrawObjRunFlags, w.get(kDrawObjRunFlags) & ~kDrawObjDrawn);
  int32_t far = int32_t(load_u16(m, kFarDistance));
  uint32_t level = load_u8(m, kViewLevel);
  // The no-cull flag skips both the near limit and the screen window, but not the far limit: at
  // depth equal to far or beyond, the object takes the ordinary tests.
  if (!((w.get(kDrawObjFlags) & kDrawObjNoCull) && depth < far)) {
    if (depth > far || depth < sar(kNearDepth, level)) return;
    if (sx < kScreenLeft || sx > kScreenRight || sy < kScreenTop || sy > kScreenBottom) return;
  }
  w.set(kDrawObjRunFlags, w.get(kDrawObjRunFlags) | kDrawObjDrawn);
  // The mask wraps the band number around rather than clamping it, which works only while
  // kDepthBands is a power of two. Depth 700 gives 700 / 128 = 5.
  uint32_t band = uint32_t(div_s(depth, kBandDepth)) & (kDepthBands - 1);
  store_u32(m, kSpDepthClut, load_u8(m, kDepthClutTable + band) << 16);

  guest_rec set{m, w.get(kDrawObjModelSet)};
  // The limits belong to the nearer model: depth 700 still uses the near one and 1800 the middle
  // one, or the far one if the room flag asks for it.
  uint32_t slot = kModelSlotNear;
  if (depth > kFarDepth) {
    slot = kModelSlotFar;
  } else if (depth > kMiddleDepth) {
    slot = (load_u8(m, kRoomFlags) & kRoomFarModels) ? kModelSlotFar : kModelSlotMiddle;
  }
  store_u32(m, kSpPartRecords, set.get(model_set_slot(slot)) + kModelParts);

  // The count is signed, so zero or a negative value draws no part, though the object is already
  // marked as drawn.
  int32_t n = w.get(kDrawObjPartCount);
  uint32_t object_colour = w.get(kDrawObjColour);
  // IR0 still holds the origin's factor from rtps at this point. A nonzero object colour is cued
  // once here and serves the whole object; with zero, the loop overwrites the result part by part.
  cue_colour(m, f, site(sites, kObColourCue), object_colour);
  bool large = (w.get(kDrawObjSlot) & kSlotKindBits) == kSlotKind1444;
  for (int32_t i = 0; i < n; ++i) {
    uint32_t ui = uint32_t(i);
    // The part flags and model numbers advance by kDrawObjPartStride, whereas positions and part
    // colours advance by kDrawObjPartPosStride; the two must not be mixed up when indexing.
    if (w.get(kDrawObjPartFlags.nth(ui, kDrawObjPartStride)) & kDrawObjPartHidden) continue;
    if (large) {
      compose_rotation(m, f, sites, kObColRotation1444, work + kDrawObjMatrices1444 + kMatrixSize * ui);
    } else {
      compose_rotation(m, f, sites, kObColRotation960, work + kDrawObjMatrices960 + kMatrixSize * ui);
    }
    // compose_rotation has left this same view rotation in the GTE; the block is a separate record
    // and runs again before the position is turned.
    gte_run(m, f, site(sites, kObPosRotation), kViewMatrix);
    gte_run(m, f, site(sites, kObPosLoad), work + kDrawObjPartPos + kDrawObjPartPosStride * ui);
    gte_run(m, f, site(sites, kObPosRotate));
    gte_run(m, f, site(sites, kObPosStore), f.local(kObMac));
    // mvmva is told to add no translation, so the view translation is added here in 32-bit words,
    // giving view rotation times part position plus view translation.
    for (uint32_t j = 0; j < 3; ++j)
      store_u32(m, kSpPartMatrix + kMatTx.offset + 4 * j,
                load_u32(m, kViewMatrix + kMatTx.offset + 4 * j) + load_u32(m, f.local(kObMac + 4 * j)));
    // Must come after both the rotation columns and the translation are in the scratchpad, since
    // part_draw projects with whatever matrix the GTE holds.
    gte_run(m, f, site(sites, kObPartMatrixLoad), kSpPartMatrix);
    if (object_colour == 0) {
      uint32_t half = w.get(kDrawObjPartColour.nth(ui, kDrawObjPartPosStride));
      if (v.st17) {
        store_u32(m, kSpColour, colour_word(half));
        // Restores the origin's factor. The normal branch below cues with the IR0 currently in the
        // GTE: the origin's for the first part drawn, afterwards the one left by the last vertex
        // the preceding part projected.
        gte_run(m, f, site(sites, kObPartIr0Load), load_u32(m, kSpOriginIr0));
        gte_run(m, f, site(sites, kObPartCue17), kSpColour);
      } else {
        cue_colour(m, f, site(sites, kObPartCue), half);
      }
    }
    // The part's model number picks the record within the model chosen by distance, so parts may
    // share a record or use them in another order.
    part_draw(m, v, load_u32(m, kSpPartRecords) + kModelPartSize *
                                      w.get(kDrawObjPartModel.nth(ui, kDrawObjPartStride)));
  }
}

}  // namespace

// Draws one object of the 960- or 1444-byte pools (or the menu's works):
// culls it by its origin, picks its model by distance and draws each
// visible part; bit 7 of +6 tells whether it was drawn.
uint32_t func_80028F90(module_instance* m, uint32_t work) {
  obj_draw(m, kNormal, work);
  return 0;
}

// Draws one Model_part with the part matrix, colour and depth palette the
// caller has set: front-facing triangles and quads into the object table.
uint32_t Model_part_draw(module_instance* m, uint32_t part) {
  part_draw(m, kNormal, part);
  return 0;
}

// The object drawer of stage 0x17: every part cued like the origin.
uint32_t Obj_model_draw_st17(module_instance* m, uint32_t work) {
  obj_draw(m, kStage17, work);
  return 0;
}

// The part drawer of stage 0x17: polygons beyond OTZ 4095 keep their memory
// but are neither filled nor linked.
uint32_t Model_part_draw_st17(module_instance* m, uint32_t part) {
  part_draw(m, kStage17, part);
  return 0;
}

}  // namespace kapu

using namespace kapu;

#define KEY(line) "src/kapu_vex.exe/code_80027678:" #line
#define COLUMN_LOAD "lhu $12, 0(%0); lhu $13, 6(%0); lhu $14, 12(%0); mtc2 $12, $9; mtc2 $13, $10; mtc2 $14, $11"
// The nops give the moves into the GTE time to arrive before the command. The operands mean: scale
// by 4096, rotation matrix, IR vector, no translation, so a column is both read from and returned
// in IR1 to IR3.
#define COLUMN_ROTATE "nop; nop; mvmva 1, 0, 3, 3, 0"
#define COLUMN_STORE "mfc2 $12, $9; mfc2 $13, $10; mfc2 $14, $11; sh $12, 0(%0); sh $13, 6(%0); sh $14, 12(%0)"
#define OBJ_SITES(base, l0, l1, l2, l3, l4, l5, l6, l7, lcue)                                      \
  PORT_ASM_SITE(site(base, kObRotationLoad), GTE_ROTATION_LOAD, KEY(l0)),                         \
  PORT_ASM_SITE(site(base, kObTranslationLoad), GTE_TRANSLATION_LOAD, KEY(l1)),                   \
  PORT_ASM_SITE(site(base, kObOriginLoad), GTE_LDV0, KEY(l2)),                                    \
  PORT_ASM_SITE(site(base, kObOriginWait), GTE_WAIT, KEY(l3)),                                    \
  PORT_ASM_SITE(site(base, kObOriginProject), "rtps", KEY(l4)),                                   \
  PORT_ASM_SITE(site(base, kObIr0Store), "swc2 $8, 0(%0)", KEY(l5)),                              \
  PORT_ASM_SITE(site(base, kObScreenStore), "swc2 $14, 0(%0)", KEY(l6)),                          \
  PORT_ASM_SITE(site(base, kObDepthStore), GTE_STORE_DEPTH, KEY(l7)),                             \
  PORT_ASM_SITE(site(base, kObColourCue), GTE_CUE_IN_PLACE, KEY(lcue))
#define COLUMN_SITES(base, first, l)                                                              \
  PORT_ASM_SITE(site(base, first), GTE_ROTATION_LOAD, KEY(l)),                                    \
  PORT_ASM_SITE(site(base, first + 1), COLUMN_LOAD, KEY(l + 1)),                                  \
  PORT_ASM_SITE(site(base, first + 2), COLUMN_ROTATE, KEY(l + 2)),                                \
  PORT_ASM_SITE(site(base, first + 3), COLUMN_STORE, KEY(l + 3)),                                 \
  PORT_ASM_SITE(site(base, first + 4), COLUMN_LOAD, KEY(l + 4)),                                  \
  PORT_ASM_SITE(site(base, first + 5), COLUMN_ROTATE, KEY(l + 5)),                                \
  PORT_ASM_SITE(site(base, first + 6), COLUMN_STORE, KEY(l + 6)),                                 \
  PORT_ASM_SITE(site(base, first + 7), COLUMN_LOAD, KEY(l + 7)),                                  \
  PORT_ASM_SITE(site(base, first + 8), COLUMN_ROTATE, KEY(l + 8)),                                \
  PORT_ASM_SITE(site(base, first + 9), COLUMN_STORE, KEY(l + 9))
#define POS_SITES(base, l, lmat)                                                                  \
  PORT_ASM_SITE(site(base, kObPosRotation), GTE_ROTATION_LOAD, KEY(l)),                           \
  PORT_ASM_SITE(site(base, kObPosLoad), GTE_LDV0, KEY(l + 1)),                                    \
  PORT_ASM_SITE(site(base, kObPosRotate), "nop; nop; mvmva 1, 0, 0, 3, 0", KEY(l + 2)),           \
  PORT_ASM_SITE(site(base, kObPosStore), GTE_STORE_MAC, KEY(l + 3)),                              \
  PORT_ASM_SITE(site(base, kObPartMatrixLoad), GTE_MATRIX_LOAD, KEY(lmat))
// Writes registers 12 to 14 directly rather than pushing through register 15, so the order of the
// three moves has no effect.
#define SCREEN3_LOAD "mtc2 %0, $12; mtc2 %2, $14; mtc2 %1, $13"
#define DEPTH3_LOAD "mtc2 %0, $17; mtc2 %1, $18; mtc2 %2, $19"
// Starts at register 16, because avsz4 reads 16 to 19 while avsz3 above needs just 17 to 19.
#define DEPTH4_LOAD "mtc2 %0, $16; mtc2 %1, $17; mtc2 %2, $18; mtc2 %3, $19"
// The triangle blocks have the same instructions in both variants and can share one macro; the
// quad blocks differ and are listed separately below.
#define PART_TRI_SITES(base, l)                                                                   \
  PORT_ASM_SITE(site(base, kPbVertsLoad), GTE_LDV3_CONSECUTIVE, KEY(l)),                          \
  PORT_ASM_SITE(site(base, kPbVertsWait), GTE_WAIT, KEY(l + 1)),                                  \
  PORT_ASM_SITE(site(base, kPbVertsProject), "rtpt", KEY(l + 2)),                                 \
  PORT_ASM_SITE(site(base, kPbScreenStore), GTE_STORE_SXY3, KEY(l + 3)),                          \
  PORT_ASM_SITE(site(base, kPbDepthsStore), "swc2 $17, 0(%0); swc2 $18, 4(%0); swc2 $19, 8(%0)",  \
                KEY(l + 4)),                                                                      \
  PORT_ASM_SITE(site(base, kPbTriScreenLoad), SCREEN3_LOAD, KEY(l + 17)),                         \
  PORT_ASM_SITE(site(base, kPbTriWait), GTE_WAIT, KEY(l + 18)),                                   \
  PORT_ASM_SITE(site(base, kPbTriFacing), "nclip", KEY(l + 19)),                                  \
  PORT_ASM_SITE(site(base, kPbTriFacingStore), "swc2 $24, 0(%0)", KEY(l + 21)),                   \
  PORT_ASM_SITE(site(base, kPbTriXy0), "swc2 $12, 8(%0)", KEY(l + 26)),                           \
  PORT_ASM_SITE(site(base, kPbTriXy1), "swc2 $13, 16(%0)", KEY(l + 27)),                          \
  PORT_ASM_SITE(site(base, kPbTriXy2), "swc2 $14, 24(%0)", KEY(l + 28)),                          \
  PORT_ASM_SITE(site(base, kPbTriDepthsLoad), DEPTH3_LOAD, KEY(l + 29)),                          \
  PORT_ASM_SITE(site(base, kPbTriWait2), GTE_WAIT, KEY(l + 30)),                                  \
  PORT_ASM_SITE(site(base, kPbTriAverage), "avsz3", KEY(l + 31)),                                 \
  PORT_ASM_SITE(site(base, kPbTriOtzStore), "swc2 $7, 0(%0)", KEY(l + 32))

// Ties the index of a block to the instructions that gte_run executes there. An index added to the
// enums needs a record here under the same base.
PORT_ASM_SITES(obj_draw,
    OBJ_SITES(kNormal.obj_sites, 602, 603, 604, 605, 606, 607, 608, 609, 647),
    COLUMN_SITES(kNormal.obj_sites, kObColRotation1444, 656),
    COLUMN_SITES(kNormal.obj_sites, kObColRotation960, 669),
    POS_SITES(kNormal.obj_sites, 680, 687),
    PORT_ASM_SITE(site(kNormal.obj_sites, kObPartCue), GTE_CUE_IN_PLACE, KEY(693)),
    OBJ_SITES(kStage17.obj_sites, 312, 313, 314, 315, 316, 317, 318, 319, 357),
    COLUMN_SITES(kStage17.obj_sites, kObColRotation1444, 366),
    COLUMN_SITES(kStage17.obj_sites, kObColRotation960, 379),
    POS_SITES(kStage17.obj_sites, 390, 397),
    PORT_ASM_SITE(site(kStage17.obj_sites, kObPartIr0Load), "mtc2 %0, $8", KEY(403)),
    PORT_ASM_SITE(site(kStage17.obj_sites, kObPartCue17), GTE_CUE_IN_PLACE, KEY(404)),
    PART_TRI_SITES(kNormal.part_sites, 735),
    PORT_ASM_SITE(site(kNormal.part_sites, kPbQuadScreenLoad), SCREEN3_LOAD, KEY(786)),
    PORT_ASM_SITE(site(kNormal.part_sites, kPbQuadWait), GTE_WAIT, KEY(787)),
    PORT_ASM_SITE(site(kNormal.part_sites, kPbQuadFacing), "nclip", KEY(788)),
    PORT_ASM_SITE(site(kNormal.part_sites, kPbQuadFacingStore), "swc2 $24, 0(%0)", KEY(790)),
    PORT_ASM_SITE(site(kNormal.part_sites, kPbQuadXyStore),
                  "swc2 $12, 8(%0); swc2 $13, 16(%0); swc2 $14, 24(%0)", KEY(795)),
    PORT_ASM_SITE(site(kNormal.part_sites, kPbQuadDepthsLoad), DEPTH4_LOAD, KEY(797)),
    PORT_ASM_SITE(site(kNormal.part_sites, kPbQuadWait2), GTE_WAIT, KEY(798)),
    PORT_ASM_SITE(site(kNormal.part_sites, kPbQuadAverage), "avsz4", KEY(799)),
    PORT_ASM_SITE(site(kNormal.part_sites, kPbQuadOtzStore), "swc2 $7, 0(%0)", KEY(800)),
    PART_TRI_SITES(kStage17.part_sites, 447),
    PORT_ASM_SITE(site(kStage17.part_sites, kPb17QuadScreenLoad), SCREEN3_LOAD, KEY(502)),
    PORT_ASM_SITE(site(kStage17.part_sites, kPb17QuadFacing), "nop; nop; nclip", KEY(503)),
    PORT_ASM_SITE(site(kStage17.part_sites, kPb17QuadFacingStore), "swc2 $24, 0(%0)", KEY(505)),
    PORT_ASM_SITE(site(kStage17.part_sites, kPb17QuadXy0), "swc2 $12, 8(%0)", KEY(510)),
    PORT_ASM_SITE(site(kStage17.part_sites, kPb17QuadXy1), "swc2 $13, 16(%0)", KEY(511)),
    PORT_ASM_SITE(site(kStage17.part_sites, kPb17QuadXy2), "swc2 $14, 24(%0)", KEY(512)),
    PORT_ASM_SITE(site(kStage17.part_sites, kPb17QuadDepthsLoad), DEPTH4_LOAD, KEY(514)),
    PORT_ASM_SITE(site(kStage17.part_sites, kPb17QuadWait2), GTE_WAIT, KEY(515)),
    PORT_ASM_SITE(site(kStage17.part_sites, kPb17QuadAverage), "avsz4", KEY(516)),
    PORT_ASM_SITE(site(kStage17.part_sites, kPb17QuadOtzStore), "swc2 $7, 0(%0)", KEY(517)))

PORT_GAME_FILE(obj_draw,
    PORT_FN(0x8002831C, Obj_model_draw_st17),
    PORT_FN(0x800289A0, Model_part_draw_st17),
    PORT_FN(0x80028F90, func_80028F90),
    PORT_FN(0x80029608, Model_part_draw))
