// The model-record drawers of the small pools: a Model_rec (model set,
// rotation, position, part, colour, colour array) is culled by its
// position's depth, its model chosen by distance and its matrix composed
// with the view; one part is then emitted flat-shaded and textured (FT),
// Gouraud-shaded (G), Gouraud-shaded and textured (GT) or textured with
// additive blending (GT add).
#include "src/kapu_vex.exe/code_80027678/gte_blocks.h"
#include "src/kapu_vex.exe/code_80027678/model_data.h"

namespace kapu {
namespace {

// Model_rec (52 bytes).
constexpr port::field<uint32_t> kRecModelSet{0};
// The rotation is nine halfwords, three rows of three, at bytes 4 to 21. The words after it up to
// byte 35 travel with it when func_8002A160 copies 32 bytes, so position starts at 36.
constexpr uint32_t kRecRotation = 4;
constexpr uint32_t kRecCopyBytes = 32;  // rotation and the words after it
constexpr uint32_t kRecPos = 36;
// Three position halfwords at 36, 38 and 40, then the part index at 42. Copying two words
// therefore brings the index along, though the drawers read it from the record itself.
constexpr uint32_t kRecPosBytes = 8;    // position and part index
constexpr port::field<int16_t> kRecPart{42};
constexpr port::field<uint32_t> kRecColour{44};
constexpr port::field<uint32_t> kRecColours{48};
// Keeps the 24 colour bits and bit 25, which is the semi-transparency bit once the word is merged
// with a polygon command. The other command bits are dropped so that a record cannot turn its
// packets into another primitive.
constexpr uint32_t kRecColourBits = 0x02FFFFFF;

// Flags.
constexpr uint32_t kFlagNoCue = 0x08;
// With this flag the record's part index is used, without it part 0 of the chosen model is drawn.
constexpr uint32_t kFlagPart = 0x20;
constexpr uint32_t kFlagDoubleSided = 0x40;
constexpr uint32_t kFlagSplitClut = 0x80;

// Both ends of each range are still drawn: a point at x = 672 passes and one at 673 is culled. The
// ranges reach well past the screen because only the record's origin is tested, and a model
// centred outside can still show.
constexpr int32_t kScreenLeft = -352, kScreenRight = 672;
constexpr int32_t kScreenTop = -136, kScreenBottom = 888;
constexpr int32_t kNearDepth = 48;
// Both limits are compared with "greater than", so depth 700 still takes the near model, 701 to
// 1800 the middle one and 1801 the far one.
constexpr int32_t kMiddleDepth = 700, kFarDepth = 1800;
// Depth is divided by this to index the band table: depth 300 falls in band 2.
constexpr int32_t kBandDepth = 128;

// Packet kinds.
enum emit_kind { kFt, kG, kGt, kGtAdd };

// Site records of one emitter, by role (0: the emitter has no such block;
// a role folded into the next block is 0 as well).
struct emit_sites {
  // Fields follow the order of the blocks in memory, and the tables below fill them by position,
  // so a field added or moved here shifts every later site. A zero is skipped by run().
  uint32_t tri_code, tri_load, tri_wait, tri_project, tri_wait2, tri_nclip, tri_mac0, tri_cue_wait,
      tri_cue, tri_xy0, tri_xy1, tri_xy2, tri_avg_wait, tri_avg, tri_otz, tri_rgb;
  uint32_t quad_code, quad_load, quad_wait, quad_project, quad_wait2, quad_nclip, quad_mac0,
      quad_cue_wait, quad_cue, quad_xy0, quad_xy1, quad_xy2, quad_v3, quad_v3_wait, quad_v3_project,
      quad_xy3, quad_avg_wait, quad_avg, quad_otz, quad_rgb;
};
// Sites lie 16 bytes apart: s(0x8043341C, 2) is 0x8043343C.
constexpr uint32_t s(uint32_t base, uint32_t n) { return base + 16 * n; }

// 16 triangle blocks and 20 quad blocks, 36 in all. They take 0x240 bytes and end exactly where
// kGRecSites begins, which is a handy check when a count changes.
constexpr uint32_t kFtSites = 0x8043341C;
constexpr emit_sites kFtEmit = {
    s(kFtSites, 0), s(kFtSites, 1), s(kFtSites, 2), s(kFtSites, 3), s(kFtSites, 4), s(kFtSites, 5),
    s(kFtSites, 6), s(kFtSites, 7), s(kFtSites, 8), s(kFtSites, 9), s(kFtSites, 10), s(kFtSites, 11),
    s(kFtSites, 12), s(kFtSites, 13), s(kFtSites, 14), s(kFtSites, 15),
    s(kFtSites, 16), s(kFtSites, 17), s(kFtSites, 18), s(kFtSites, 19), s(kFtSites, 20),
    s(kFtSites, 21), s(kFtSites, 22), s(kFtSites, 23), s(kFtSites, 24), s(kFtSites, 25),
    s(kFtSites, 26), s(kFtSites, 27), s(kFtSites, 28), s(kFtSites, 29), s(kFtSites, 30),
    s(kFtSites, 31), s(kFtSites, 32), s(kFtSites, 33), s(kFtSites, 34), s(kFtSites, 35)};
// The colour-array emitters: code, 12 triangle blocks, code, 16 quad blocks.
constexpr emit_sites colour_emit(uint32_t b) {
  // The zeros stand in the cue wait, cue and colour store places: these emitters take their
  // colours from an array and do no depth cueing on the GTE.
  return {s(b, 0), s(b, 1), s(b, 2), s(b, 3), s(b, 4), s(b, 5), s(b, 6), 0, 0, s(b, 7), s(b, 8),
          s(b, 9), s(b, 10), s(b, 11), s(b, 12), 0,
          s(b, 13), s(b, 14), s(b, 15), s(b, 16), s(b, 17), s(b, 18), s(b, 19), 0, 0, s(b, 20),
          s(b, 21), s(b, 22), s(b, 23), s(b, 24), s(b, 25), s(b, 26), s(b, 27), s(b, 28), s(b, 29), 0};
}
constexpr uint32_t kGSites = 0x8043379C;
constexpr uint32_t kGtSites = 0x80433ABC;
constexpr uint32_t kGtAddSites = 0x80433DDC;
constexpr emit_sites kGEmit = colour_emit(kGSites);
constexpr emit_sites kGtEmit = colour_emit(kGtSites);
// The additive emitter folds the quad's waits into their commands and its
// three screen stores into one block.
constexpr emit_sites kGtAddEmit = {
    s(kGtAddSites, 0), s(kGtAddSites, 1), s(kGtAddSites, 2), s(kGtAddSites, 3), s(kGtAddSites, 4),
    s(kGtAddSites, 5), s(kGtAddSites, 6), 0, 0, s(kGtAddSites, 7), s(kGtAddSites, 8),
    s(kGtAddSites, 9), s(kGtAddSites, 10), s(kGtAddSites, 11), s(kGtAddSites, 12), 0,
    s(kGtAddSites, 13), s(kGtAddSites, 14), s(kGtAddSites, 15), s(kGtAddSites, 16), 0,
    s(kGtAddSites, 17), s(kGtAddSites, 18), 0, 0, s(kGtAddSites, 19), 0, 0, s(kGtAddSites, 20), 0,
    s(kGtAddSites, 21), s(kGtAddSites, 22), 0, s(kGtAddSites, 23), s(kGtAddSites, 24), 0};

// Record drawers' sites.
constexpr uint32_t kFtRecSites = 0x804332BC;
// Each colour-array drawer owns 20 blocks, 5 for the depth test and 15 for composing the matrix,
// followed directly by its emitter's blocks: 0x8043365C + 0x140 is kGSites.
constexpr uint32_t kGRecSites = 0x8043365C;
constexpr uint32_t kGtRecSites = 0x8043397C;
constexpr uint32_t kGtAddRecSites = 0x80433C9C;
// Blocks of func_8002A160.
enum ft_rec_block : uint32_t {
  // The order is the block order in memory. The ten blocks from kFrColumns on are one rotation
  // load and three load, rotate, store triples, hence the + 10 for the next name.
  kFrRotation, kFrTranslation, kFrPosLoad, kFrPosWait, kFrPosProject, kFrScreenStore, kFrDepthStore,
  kFrColumns,  // rotation, then three times load, rotate, store
  kFrPosRotation = kFrColumns + 10, kFrPosLoad2, kFrPosRotate, kFrPosStore, kFrMatrixLoad,
};
// Blocks of the colour-array record drawers.
enum colour_rec_block : uint32_t {
  kCrView, kCrPosLoad, kCrPosWait, kCrPosProject, kCrDepthStore,
  kCrColumns,
  kCrPosRotation = kCrColumns + 10, kCrPosLoad2, kCrPosRotate, kCrPosStore, kCrMatrixLoad,
};

// Frames.
constexpr uint32_t kRdScreen = 16;
constexpr uint32_t kRdDepth = 20;
constexpr uint32_t kRdMac = 24;    // three words
// The copy runs from 40 to 79 and so fills the frame to its end. Enlarging it means enlarging
// kRdFrameBytes as well.
constexpr uint32_t kRdCopy = 40;   // 32 bytes of rotation and 8 of position
constexpr uint32_t kRdFrameBytes = 80;
constexpr uint32_t kEmMac0 = 16;
constexpr uint32_t kEmOtz = 20;
constexpr uint32_t kEmColour = 24;
constexpr uint32_t kEmFrameBytes = 32;

// Packet geometry by kind.
struct packet_shape {
  // Sizes are in bytes, lengths in words without the leading tag word: a G triangle of 28 bytes is
  // 7 words, so its length is 6. Both must change together, since one reserves the packet and the
  // other is what gets linked.
  uint32_t tri_size, tri_len, quad_size, quad_len;
  // A point is followed by one word, uv or colour, in FT and G packets, and by a uv and a colour
  // word in GT packets, hence steps of 8 and 12.
  uint32_t xy_step;  // bytes between screen points
};
constexpr packet_shape kShapes[] = {
    {kPolyFt3Size, kPolyFt3Len, kPolyFt4Size, kPolyFt4Len, 8},  // FT
    {28, 6, 36, 8, 8},                                          // G
    {40, 9, 52, 12, 12},                                        // GT
    {40, 9, 52, 12, 12},                                        // GT add
};

constexpr uint32_t kCodeG3 = 0x30000000, kCodeG4 = 0x38000000;
constexpr uint32_t kCodeGt3 = 0x34000000, kCodeGt4 = 0x3C000000;
constexpr uint32_t kCodeGt3Add = 0x36000000, kCodeGt4Add = 0x3E000000;
// Each mask is the complement of the command byte it is used with (0xCB of 0x34, 0xC3 of 0x3C), so
// the record colour's top byte can only add bits, such as 0x02 for semi-transparency, and never
// disturbs the base code.
constexpr uint32_t kGtTriCodeBits = 0xCB000000, kGtQuadCodeBits = 0xC3000000;
// Bits 5 and 6 of a texture page word choose the blend mode. Value 0 averages with the background,
// 0x20 adds to it.
constexpr uint32_t kTpageBlendBits = 0x0060, kTpageAdditive = 0x0020;

void run(module_instance* m, fn_frame& f, uint32_t site, uint32_t a = 0, uint32_t b = 0,
         uint32_t c = 0) {
  // A zero site means the emitter has no such block, which lets one emit path serve all four
  // kinds.
  if (site) gte_run(m, f, site, a, b, c);
}

// Tints a colour word by the record colour (128 = unchanged per channel).
uint32_t tint(uint32_t w, uint32_t c) {
  uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  // Each channel is masked after the shift, so a product above 255 wraps instead of saturating:
  // 200 tinted by 255 gives 398, stored as 142. The blue product still fits in 32 bits at its
  // largest. The top byte of the result is zero, so it can be merged with a command code.
  return ((((w & 0xFF) * r) >> 7) & 0xFF) | ((((w & 0xFF00) * g) >> 7) & 0xFF00) |
         ((((w & 0xFF0000) * b) >> 7) & 0xFF0000);
}

// State shared by the triangle and quad passes over one part. The frame is held by reference
// because its locals pass values between the CPU and the GTE blocks, so an emitter must not
// outlive the frame of emit_part.
struct emitter {
  module_instance* m;
  fn_frame& f;
  emit_kind kind;
  const emit_sites& st;
  uint32_t part, colours, c, flags;
};

// Projects the polygon's first three vertices (copied from the list) and
// tells whether it is drawn: FT tests the facing unless double-sided, G
// always, GT and GT add store the facing and draw every polygon.
bool project(emitter& e, bool quad, uint32_t entry) {
  module_instance* m = e.m;
  uint32_t verts = load_u32(m, e.part + kPartVertices.offset);
  // All four corners of a quad are copied although only three are projected here. The fourth waits
  // in scratch memory until emit_list loads it, after the first three screen points have been
  // stored.
  for (uint32_t k = 0; k < (quad ? 4u : 3u); ++k) {
    uint32_t src = verts + kVertexSize * load_u8(m, entry + kEntryVertex0.offset + k);
    store_u32(m, kSpScreenXy + 8 * k, load_u32(m, src));
    store_u32(m, kSpScreenXy + 8 * k + 4, load_u32(m, src + 4));
  }
  const emit_sites& st = e.st;
  run(m, e.f, quad ? st.quad_load : st.tri_load, kSpScreenXy);
  run(m, e.f, quad ? st.quad_wait : st.tri_wait);
  run(m, e.f, quad ? st.quad_project : st.tri_project);
  // Leaving here skips the facing test altogether, so the MAC0 local keeps whatever an earlier
  // polygon left in it and must not be read on this path.
  if (e.kind == kFt && (e.flags & kFlagDoubleSided)) return true;
  run(m, e.f, quad ? st.quad_wait2 : st.tri_wait2);
  run(m, e.f, quad ? st.quad_nclip : st.tri_nclip);
  run(m, e.f, quad ? st.quad_mac0 : st.tri_mac0, e.f.local(kEmMac0));
  if (e.kind == kGt || e.kind == kGtAdd) return true;
  // Corners that run clockwise on screen give a positive value: (0,0), (10,0), (0,10) yields 100
  // and is drawn. Edge-on polygons give 0 and are dropped like back faces. A quad is judged by its
  // first three corners alone.
  return load_s32(m, e.f.local(kEmMac0)) > 0;
}

// One pass over the part's triangles or quads: set the command word, then for each polygon
// project, cull, take a packet, store the points, link it by average depth and fill in colours and
// texture words. The GTE registers carry the values from step to step, so the order of the blocks
// matters.
void emit_list(emitter& e, bool quad) {
  module_instance* m = e.m;
  fn_frame& f = e.f;
  const emit_sites& st = e.st;
  const packet_shape& sh = kShapes[e.kind];
  guest_rec g{m, e.part};
  // The triangle count is needed in the quad pass too, because quad colours follow all triangle
  // colours in the array and the GT quad code depends on it.
  uint32_t ntri = g.get(kPartTriCount);
  uint32_t n = quad ? g.get(kPartQuadCount) : ntri;
  uint32_t list = quad ? g.get(kPartQuadList) : g.get(kPartTriList);
  uint32_t t = g.get(kPartTexture);
  uint32_t corners = quad ? 4 : 3;
  uint32_t code;
  switch (e.kind) {
    case kFt: code = e.c | (quad ? kCodeFt4 : kCodeFt3); break;
    case kG: code = quad ? kCodeG4 : kCodeG3; break;
    case kGt:
      // Triangles take the extra command bits of the record colour in any case, quads only in a
      // part without triangles.
      code = quad ? kCodeGt4 | (ntri == 0 ? e.c & kGtQuadCodeBits : 0) : kCodeGt3 | (e.c & kGtTriCodeBits);
      break;
    default: code = quad ? kCodeGt4Add : kCodeGt3Add; break;
  }
  store_u32(m, f.local(kEmColour), code);
  // The GTE loads from memory, so the word goes through the frame local. The colour register then
  // holds colour and command for the whole loop.
  run(m, f, quad ? st.quad_code : st.tri_code, f.local(kEmColour));
  if (e.kind == kFt && quad && n == 0) return;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t entry = list + kPolyEntrySize * i;
    guest_rec pe{m, entry};
    // The cull comes before prim_take, so a dropped polygon uses no packet space, but i still
    // advances and keeps the colour array in step.
    if (!project(e, quad, entry)) continue;
    if (e.kind == kFt) {
      // The cue blends the register colour toward the far colour by the depth factor of the last
      // projected vertex. For a quad that is the third corner, because this runs before the fourth
      // is projected. It runs even with flag 0x08, which only prevents the result from being
      // stored.
      run(m, f, quad ? st.quad_cue_wait : st.tri_cue_wait);
      run(m, f, quad ? st.quad_cue : st.tri_cue);
    }
    uint32_t p = prim_take(m, quad ? sh.quad_size : sh.tri_size);
    uint32_t xy = p + kPktXy0;
    if (quad && !st.quad_xy1) {
      run(m, f, st.quad_xy0, p);  // one block stores all three
    } else {
      // The three points must leave the GTE before the fourth corner is projected, since that
      // projection pushes the screen queue and the first point would be lost.
      run(m, f, quad ? st.quad_xy0 : st.tri_xy0, p);
      run(m, f, quad ? st.quad_xy1 : st.tri_xy1, p);
      run(m, f, quad ? st.quad_xy2 : st.tri_xy2, p);
    }
    if (quad) {
      // The single projection leaves the fourth point in the last place of the screen queue and
      // its depth beside the other three, which is what the four-way average below needs. With an
      // 8-byte step the point goes to 24 bytes after the first, with 12 to 36.
      run(m, f, st.quad_v3, kSpScreenXy + 3 * kVertexSize);
      run(m, f, st.quad_v3_wait);
      run(m, f, st.quad_v3_project);
      run(m, f, st.quad_xy3, xy + 3 * sh.xy_step);
    }
    run(m, f, quad ? st.quad_avg_wait : st.tri_avg_wait);
    run(m, f, quad ? st.quad_avg : st.tri_avg);
    run(m, f, quad ? st.quad_otz : st.tri_otz, f.local(kEmOtz));
    // The average depth is halved to get the ordering table index: 301 links the packet at 150.
    object_ot_link(m, load_u32(m, f.local(kEmOtz)) >> 1, p, quad ? sh.quad_len : sh.tri_len);
    // The low half is the first corner's uv, the high half the part's CLUT. The depth band is
    // merged in with OR, so it selects another palette only through bits that are clear in the
    // part's own CLUT word.
    uint32_t uv_clut = pe.get(kEntryUv0) | (t & 0xFFFF0000) | load_u32(m, kSpDepthClut);
    if (e.kind == kFt) {
      // The cued colour overwrites the local but not the GTE colour register, so the next polygon
      // starts again from the full colour and cueing does not build up. With flag 0x08 the local
      // still holds the command word set before the loop.
      if (!(e.flags & kFlagNoCue)) run(m, f, quad ? st.quad_rgb : st.tri_rgb, f.local(kEmColour));
      store_u32(m, p + kPktColour, load_u32(m, f.local(kEmColour)));
      store_u32(m, p + kPktUv0Clut, uv_clut);
      // The low half of the part's texture word is the texture page, which the packet expects
      // above the second corner's uv.
      store_u32(m, p + kPktUv1Tpage, pe.get(kEntryUv1) | (t << 16));
      store_u32(m, p + kPktUv2, pe.get(kEntryUv2));
      if (quad) store_u32(m, p + kPktUv3, pe.get(kEntryUv3));
      continue;
    }
    // Corner colours: per vertex for GT, else per corner in list order
    // (triangles first, culled polygons keeping their place).
    uint32_t k[4];
    // GT looks the colour up by vertex index, so corners sharing a vertex share a colour. The
    // other kinds use 12 bytes per triangle and then 16 per quad: with 5 triangles, corner 1 of
    // quad 2 is at 60 + 32 + 4 = 96.
    for (uint32_t j = 0; j < corners; ++j) {
      uint32_t w = e.kind == kGt
                       ? load_u32(m, e.colours + 4 * load_u8(m, entry + kEntryVertex0.offset + j))
                       : load_u32(m, e.colours + (quad ? 12 * ntri + 16 * i : 12 * i) + 4 * j);
      k[j] = e.kind == kG ? w : tint(w, e.c);
    }
    if (e.kind == kG) {
      // The G colour is merged unmasked, so the top byte of a polygon's first array word ends up
      // in its command byte and has to be compatible with the code. The colours at 4, 12, 20 and
      // 28 alternate with the points stored above.
      store_u32(m, p + 4, code | k[0]);
      for (uint32_t j = 1; j < corners; ++j) store_u32(m, p + 4 + 8 * j, k[j]);
      continue;
    }
    // GT clears the blend mode, so a semi-transparent polygon averages with the background. The
    // additive kind sets bit 5 and keeps the rest, so the mode is additive as long as the part's
    // own page word has bit 6 clear.
    uint32_t tpage = e.kind == kGt ? (t & 0xFFFF & ~kTpageBlendBits) : ((t & 0xFFFF) | kTpageAdditive);
    // Each corner is colour, point, uv, 12 bytes in all: colours at 4, 16, 28 and 40, uv words at
    // 12, 24, 36 and 48. The points between them are already in place.
    store_u32(m, p + 4, code | k[0]);
    store_u32(m, p + 12, uv_clut);
    store_u32(m, p + 16, k[1]);
    store_u32(m, p + 24, pe.get(kEntryUv1) | tpage << 16);
    store_u32(m, p + 28, k[2]);
    store_u32(m, p + 36, pe.get(kEntryUv2));
    if (quad) {
      store_u32(m, p + 40, k[3]);
      store_u32(m, p + 48, pe.get(kEntryUv3));
    }
  }
}

void emit_part(module_instance* m, emit_kind kind, const emit_sites& st, uint32_t part,
               uint32_t colours, uint32_t c, uint32_t flags) {
  // Both passes share this frame. Callers must have loaded the composed matrix into the GTE and
  // set kSpDepthClut, as nothing here does either.
  fn_frame f(m, kEmFrameBytes);
  emitter e{m, f, kind, st, part, colours, c, flags};
  emit_list(e, false);
  emit_list(e, true);
}

// Multiplies the view rotation by the given rotation one column at a time and writes the product
// to kSpPartMatrix. Elements of a column are 6 bytes apart, so j = 1 reads bytes 2, 8 and 14 and
// writes the same offsets. Values have 12 fraction bits: 4096 times 4096 comes back as 4096.
void columns(module_instance* m, fn_frame& f, uint32_t first, uint32_t rotation) {
  gte_run(m, f, first, kViewMatrix);
  for (uint32_t j = 0; j < 3; ++j) {
    gte_run(m, f, first + 16 * (1 + 3 * j), rotation + 2 * j);
    gte_run(m, f, first + 16 * (2 + 3 * j));
    gte_run(m, f, first + 16 * (3 + 3 * j), kSpPartMatrix + 2 * j);
  }
}

// Rotates the position by the view, adds the view translation as 32-bit words and stores the sum
// behind the rotation. Its last block loads the finished kSpPartMatrix into the GTE, so columns()
// has to run first or an old rotation would be loaded.
void translation(module_instance* m, fn_frame& f, uint32_t first, uint32_t pos) {
  gte_run(m, f, first, kViewMatrix);
  gte_run(m, f, first + 16, pos);
  gte_run(m, f, first + 32);
  gte_run(m, f, first + 48, f.local(kRdMac));
  for (uint32_t j = 0; j < 3; ++j)
    store_u32(m, kSpPartMatrix + kMatTx.offset + 4 * j,
              load_u32(m, kViewMatrix + kMatTx.offset + 4 * j) + load_u32(m, f.local(kRdMac + 4 * j)));
  gte_run(m, f, first + 64, kSpPartMatrix);
}

// Besides returning the address of the chosen model's part 0, this publishes it in kSpPartRecords.
uint32_t choose_model(module_instance* m, uint32_t rec, int32_t d) {
  guest_rec set{m, guest_rec{m, rec}.get(kRecModelSet)};
  uint32_t slot = d > kFarDepth ? kModelSlotFar : d > kMiddleDepth ? kModelSlotMiddle : kModelSlotNear;
  uint32_t first = set.get(model_set_slot(slot)) + kModelParts;
  store_u32(m, kSpPartRecords, first);
  return first;
}

uint32_t band_of(module_instance* m, int32_t d) {
  // The mask keeps the index inside the table for any depth, even a negative one, which can get
  // here when func_8002A160 skips its near test.
  return load_u8(m, kDepthClutTable + (uint32_t(div_s(d, kBandDepth)) & (kDepthBands - 1)));
}

// The record drawer of the colour-array emitters: depth only, no level
// scaling, no screen test.
void colour_rec_draw(module_instance* m, uint32_t rec, uint32_t flags, uint32_t sites,
                     emit_kind kind, const emit_sites& st) {
  // Loads the view matrix to measure the depth of the record's position, culls, then composes and
  // loads the matrix for the part before emitting. Of the flags only 0x20 has an effect here,
  // since the others are tested for the FT kind alone.
  fn_frame f(m, kRdFrameBytes);
  guest_rec a{m, rec};
  gte_run(m, f, s(sites, kCrView), kViewMatrix);
  gte_run(m, f, s(sites, kCrPosLoad), rec + kRecPos);
  gte_run(m, f, s(sites, kCrPosWait));
  gte_run(m, f, s(sites, kCrPosProject));
  gte_run(m, f, s(sites, kCrDepthStore), f.local(kRdDepth));
  int32_t d = load_s32(m, f.local(kRdDepth));
  // Depths from 48 up to and including the far distance are drawn. Returning before choose_model
  // leaves the scratch values of the previous record untouched.
  if (d < kNearDepth || d > int32_t(load_u16(m, kFarDistance))) return;
  uint32_t first = choose_model(m, rec, d);
  // Shifted into the upper half, where the packet's CLUT sits, so that emit_list can merge it
  // directly.
  store_u32(m, kSpDepthClut, band_of(m, d) << 16);
  columns(m, f, s(sites, kCrColumns), rec + kRecRotation);
  translation(m, f, s(sites, kCrPosRotation), rec + kRecPos);
  uint32_t part = first + ((flags & kFlagPart) ? kModelPartSize * uint32_t(a.get(kRecPart)) : 0);
  // The colour goes in unmasked, unlike in func_8002A160, because the GT emitter takes extra
  // command bits from its top byte.
  emit_part(m, kind, st, part, a.get(kRecColours), a.get(kRecColour), flags);
}

}  // namespace

// Emits one part flat-shaded and textured with the matrix already loaded:
// back faces dropped unless flag 0x40, the colour depth-cued unless 0x08.
uint32_t Model_rec_part_ft(module_instance* m, uint32_t part, uint32_t c, uint32_t flags) {
  // No colour array is passed because FT polygons use the single colour c. The band in
  // kSpDepthClut still goes into each packet.
  emit_part(m, kFt, kFtEmit, part, 0, c, flags);
  return 0;
}

// Draws a Model_rec: culled by depth and screen point (flag 0x40 skips the
// near and screen tests below the far distance), scaled by the view
// distance level, one part emitted with its flat colour.
uint32_t func_8002A160(module_instance* m, uint32_t rec, uint32_t flags) {
  fn_frame f(m, kRdFrameBytes);
  guest_rec a{m, rec};
  gte_run(m, f, s(kFtRecSites, kFrRotation), kViewMatrix);
  // The tests use the view rotation with this separate translation, so the depth is that of the
  // record before the level scaling applied further down. The model choice and the palette band
  // use this same depth.
  gte_run(m, f, s(kFtRecSites, kFrTranslation), kUnscaledTranslation);
  gte_run(m, f, s(kFtRecSites, kFrPosLoad), rec + kRecPos);
  gte_run(m, f, s(kFtRecSites, kFrPosWait));
  gte_run(m, f, s(kFtRecSites, kFrPosProject));
  gte_run(m, f, s(kFtRecSites, kFrScreenStore), f.local(kRdScreen));
  gte_run(m, f, s(kFtRecSites, kFrDepthStore), f.local(kRdDepth));
  int32_t d = load_s32(m, f.local(kRdDepth));
  uint32_t screen = load_u32(m, f.local(kRdScreen));
  // The screen word holds x in the low half and y in the high half, both signed, so points left of
  // or above the screen stay negative.
  int32_t sx = sext16(screen), sy = sext16(screen >> 16);
  int32_t far = int32_t(load_u16(m, kFarDistance));
  uint32_t level = load_u8(m, kViewLevel);
  // The exemption needs a depth strictly below the far distance. At exactly that distance a
  // double-sided record still goes through both tests.
  if (!((flags & kFlagDoubleSided) && d < far)) {
    // The near limit shrinks as the level grows, because the drawn copy is scaled up by the same
    // shift: 48 at level 0, 24 at level 1.
    if (d > far || d < sar(kNearDepth, level)) return 0;
    if (sx < kScreenLeft || sx > kScreenRight || sy < kScreenTop || sy > kScreenBottom) return 0;
  }
  // The frame copy is scaled by the level; the record keeps its values.
  uint32_t copy = f.local(kRdCopy);
  for (uint32_t w = 0; w < kRecCopyBytes; w += 4) store_u32(m, copy + w, load_u32(m, rec + kRecRotation + w));
  uint32_t pos = copy + kRecCopyBytes;
  for (uint32_t w = 0; w < kRecPosBytes; w += 4) store_u32(m, pos + w, load_u32(m, rec + kRecPos + w));
  if (level) {
    // Shifting all nine rotation entries enlarges the model by a power of two: at level 1 an entry
    // of 4096 becomes 8192. Results are cut to 16 bits. Only the three position halfwords are
    // shifted after this, not the part index behind them.
    for (uint32_t i = 0; i < 9; ++i) store_u16(m, copy + 2 * i, shl(load_u16(m, copy + 2 * i), level));
    for (uint32_t i = 0; i < 3; ++i) store_u16(m, pos + 2 * i, shl(load_u16(m, pos + 2 * i), level));
  }
  uint32_t first = choose_model(m, rec, d);
  // Stays 0 without cueing, so the part's own palette is used. It must still be stored, or the
  // band of the record drawn before would remain.
  uint32_t clut = 0;
  if (!(flags & kFlagNoCue)) {
    uint32_t t = band_of(m, d);
    // A CLUT word has the column in bits 0 to 5 and the row from bit 6 up. The split form keeps
    // four palettes per row and moves the rest to lower rows: band value 13 becomes column 1, row
    // 3, which is 193.
    clut = ((flags & kFlagSplitClut) ? ((t & 3) | (t >> 2) << 6) : t) << 16;
  }
  store_u32(m, kSpDepthClut, clut);
  columns(m, f, s(kFtRecSites, kFrColumns), copy);
  translation(m, f, s(kFtRecSites, kFrPosRotation), pos);
  uint32_t part = first + ((flags & kFlagPart) ? kModelPartSize * uint32_t(a.get(kRecPart)) : 0);
  Model_rec_part_ft(m, part, a.get(kRecColour) & kRecColourBits, flags);
  return 0;
}

// A record drawer that draws nothing.
uint32_t Model_rec_draw_none(module_instance* m) {
  fn_frame f(m);
  return 0;
}

// Emits one part as Gouraud-shaded polygons with one array colour per
// corner; back faces are dropped but keep their place in the array.
uint32_t Model_rec_part_g(module_instance* m, uint32_t part, uint32_t colours) {
  // The array must hold three words for each triangle and then four for each quad, counting culled
  // ones. The colour and flags are passed as 0 because this kind does not tint.
  emit_part(m, kG, kGEmit, part, colours, 0, 0);
  return 0;
}

// Emits one part textured and Gouraud-shaded with the array colour of each
// vertex tinted by c; every polygon is drawn.
uint32_t Model_rec_part_gt(module_instance* m, uint32_t part, uint32_t colours, uint32_t c) {
  // Here the array holds one word per vertex of the part, not per corner as in the other two
  // colour-array emitters.
  emit_part(m, kGt, kGtEmit, part, colours, c, 0);
  return 0;
}

// Emits one part textured with additive blending and per-corner array
// colours tinted by c; every polygon is drawn.
uint32_t Model_rec_part_gt_add(module_instance* m, uint32_t part, uint32_t colours, uint32_t c) {
  emit_part(m, kGtAdd, kGtAddEmit, part, colours, c, 0);
  return 0;
}

// Draws a Model_rec with per-corner colours from its colour array.
uint32_t Model_rec_draw_g(module_instance* m, uint32_t rec, uint32_t flags) {
  colour_rec_draw(m, rec, flags, kGRecSites, kG, kGEmit);
  return 0;
}

// Draws a Model_rec textured, with per-vertex colours tinted by its colour.
uint32_t Model_rec_draw_gt(module_instance* m, uint32_t rec, uint32_t flags) {
  colour_rec_draw(m, rec, flags, kGtRecSites, kGt, kGtEmit);
  return 0;
}

// Draws a Model_rec textured and blended additively, per-corner colours
// tinted by its colour.
uint32_t Model_rec_draw_gt_add(module_instance* m, uint32_t rec, uint32_t flags) {
  colour_rec_draw(m, rec, flags, kGtAddRecSites, kGtAdd, kGtAddEmit);
  return 0;
}

// A second record drawer that draws nothing.
uint32_t Model_rec_draw_none2(module_instance* m) {
  fn_frame f(m);
  return 0;
}

}  // namespace kapu

using namespace kapu;

#define KEY(line) "src/kapu_vex.exe/code_80027678:" #line
// Loads one matrix column into IR1 to IR3. The halfwords are read unsigned, which is harmless
// since those registers keep 16 bits and treat them as signed.
#define COLUMN_LOAD "lhu $12, 0(%0); lhu $13, 6(%0); lhu $14, 12(%0); mtc2 $12, $9; mtc2 $13, $10; mtc2 $14, $11"
// The two nops let the register writes arrive before the command starts. The operands select a
// 12-bit shift, the rotation matrix, the IR vector, no translation and no clamping at zero, so
// negative elements survive.
#define COLUMN_ROTATE "nop; nop; mvmva 1, 0, 3, 3, 0"
#define COLUMN_STORE "mfc2 $12, $9; mfc2 $13, $10; mfc2 $14, $11; sh $12, 0(%0); sh $13, 6(%0); sh $14, 12(%0)"
// The 15 blocks in the order columns() and translation() step through them: 0 to 9 for the
// rotation, 10 to 14 for the position and the final matrix load. Changing the order here means
// changing both functions and the block enums.
#define COMPOSE_SITES(b, l, lpos, lmat)                                                  \
  PORT_ASM_SITE(s(b, 0), GTE_ROTATION_LOAD, KEY(l)),                                     \
  PORT_ASM_SITE(s(b, 1), COLUMN_LOAD, KEY(l + 1)),                                       \
  PORT_ASM_SITE(s(b, 2), COLUMN_ROTATE, KEY(l + 2)),                                     \
  PORT_ASM_SITE(s(b, 3), COLUMN_STORE, KEY(l + 3)),                                      \
  PORT_ASM_SITE(s(b, 4), COLUMN_LOAD, KEY(l + 4)),                                       \
  PORT_ASM_SITE(s(b, 5), COLUMN_ROTATE, KEY(l + 5)),                                     \
  PORT_ASM_SITE(s(b, 6), COLUMN_STORE, KEY(l + 6)),                                      \
  PORT_ASM_SITE(s(b, 7), COLUMN_LOAD, KEY(l + 7)),                                       \
  PORT_ASM_SITE(s(b, 8), COLUMN_ROTATE, KEY(l + 8)),                                     \
  PORT_ASM_SITE(s(b, 9), COLUMN_STORE, KEY(l + 9)),                                      \
  PORT_ASM_SITE(s(b, 10), GTE_ROTATION_LOAD, KEY(lpos)),                                 \
  PORT_ASM_SITE(s(b, 11), GTE_LDV0, KEY(lpos + 1)),                                      \
  PORT_ASM_SITE(s(b, 12), "nop; nop; mvmva 1, 0, 0, 3, 0", KEY(lpos + 2)),               \
  PORT_ASM_SITE(s(b, 13), GTE_STORE_MAC, KEY(lpos + 3)),                                 \
  PORT_ASM_SITE(s(b, 14), GTE_MATRIX_LOAD, KEY(lmat))
#define COLOUR_REC_SITES(b, l, lcol, lpos, lmat)                                         \
  PORT_ASM_SITE(s(b, kCrView), GTE_MATRIX_LOAD, KEY(l)),                                 \
  PORT_ASM_SITE(s(b, kCrPosLoad), GTE_LDV0, KEY(l + 1)),                                 \
  PORT_ASM_SITE(s(b, kCrPosWait), GTE_WAIT, KEY(l + 2)),                                 \
  PORT_ASM_SITE(s(b, kCrPosProject), "rtps", KEY(l + 3)),                                \
  PORT_ASM_SITE(s(b, kCrDepthStore), GTE_STORE_DEPTH, KEY(l + 4)),                       \
  COMPOSE_SITES(s(b, kCrColumns), lcol, lpos, lmat)
#define LOAD_THREE GTE_LDV3_CONSECUTIVE
// Data register 6 holds the colour and command word that "dpcs" reads.
#define CODE_LOAD "lwc2 $6, 0(%0)"
// The colour-array emitters: triangle lines t.., quad lines q..
#define COLOUR_EMIT_SITES(b, lc, t0, t1, t2, t3, t4, t5, tx, ta, lq, q0, q1, q2, q3, q4, q5, qx, qv, qa, xs) \
  PORT_ASM_SITE(s(b, 0), CODE_LOAD, KEY(lc)),                                            \
  PORT_ASM_SITE(s(b, 1), LOAD_THREE, KEY(t0)),                                           \
  PORT_ASM_SITE(s(b, 2), GTE_WAIT, KEY(t1)),                                             \
  PORT_ASM_SITE(s(b, 3), "rtpt", KEY(t2)),                                               \
  PORT_ASM_SITE(s(b, 4), GTE_WAIT, KEY(t3)),                                             \
  PORT_ASM_SITE(s(b, 5), "nclip", KEY(t4)),                                              \
  PORT_ASM_SITE(s(b, 6), "swc2 $24, 0(%0)", KEY(t5)),                                    \
  PORT_ASM_SITE(s(b, 7), "swc2 $12, 8(%0)", KEY(tx)),                                    \
  PORT_ASM_SITE(s(b, 8), "swc2 $13, " #xs "(%0)", KEY(tx + 1)),                          \
  PORT_ASM_SITE(s(b, 9), "swc2 $14, " xs2_##xs "(%0)", KEY(tx + 2)),                     \
  PORT_ASM_SITE(s(b, 10), GTE_WAIT, KEY(ta)),                                            \
  PORT_ASM_SITE(s(b, 11), "avsz3", KEY(ta + 1)),                                         \
  PORT_ASM_SITE(s(b, 12), "swc2 $7, 0(%0)", KEY(ta + 2)),                                \
  PORT_ASM_SITE(s(b, 13), CODE_LOAD, KEY(lq)),                                           \
  PORT_ASM_SITE(s(b, 14), LOAD_THREE, KEY(q0)),                                          \
  PORT_ASM_SITE(s(b, 15), GTE_WAIT, KEY(q1)),                                            \
  PORT_ASM_SITE(s(b, 16), "rtpt", KEY(q2)),                                              \
  PORT_ASM_SITE(s(b, 17), GTE_WAIT, KEY(q3)),                                            \
  PORT_ASM_SITE(s(b, 18), "nclip", KEY(q4)),                                             \
  PORT_ASM_SITE(s(b, 19), "swc2 $24, 0(%0)", KEY(q5)),                                   \
  PORT_ASM_SITE(s(b, 20), "swc2 $12, 8(%0)", KEY(qx)),                                   \
  PORT_ASM_SITE(s(b, 21), "swc2 $13, " #xs "(%0)", KEY(qx + 1)),                         \
  PORT_ASM_SITE(s(b, 22), "swc2 $14, " xs2_##xs "(%0)", KEY(qx + 2)),                    \
  PORT_ASM_SITE(s(b, 23), GTE_LDV0, KEY(qv)),                                            \
  PORT_ASM_SITE(s(b, 24), GTE_WAIT, KEY(qv + 1)),                                        \
  PORT_ASM_SITE(s(b, 25), "rtps", KEY(qv + 2)),                                          \
  PORT_ASM_SITE(s(b, 26), "swc2 $14, 0(%0)", KEY(qv + 3)),                               \
  PORT_ASM_SITE(s(b, 27), GTE_WAIT, KEY(qa)),                                            \
  PORT_ASM_SITE(s(b, 28), "avsz4", KEY(qa + 1)),                                         \
  PORT_ASM_SITE(s(b, 29), "swc2 $7, 0(%0)", KEY(qa + 2))
// The third point's offset, 8 plus twice the step between points. It is picked by token pasting,
// so the last argument of COLOUR_EMIT_SITES must be a literal 16 or 20.
#define xs2_16 "24"
#define xs2_20 "32"

// Ties each site address used above to its GTE instructions. Register 12 to 14 stores write the
// screen points, 24 the facing value, 7 the average depth and 22 the cued colour. The additive
// emitter is listed by hand because its quad blocks are merged and do not fit COLOUR_EMIT_SITES.
PORT_ASM_SITES(model_recs,
    PORT_ASM_SITE(s(kFtRecSites, kFrRotation), GTE_ROTATION_LOAD, KEY(1010)),
    PORT_ASM_SITE(s(kFtRecSites, kFrTranslation), GTE_TRANSLATION_LOAD, KEY(1011)),
    PORT_ASM_SITE(s(kFtRecSites, kFrPosLoad), GTE_LDV0, KEY(1012)),
    PORT_ASM_SITE(s(kFtRecSites, kFrPosWait), GTE_WAIT, KEY(1013)),
    PORT_ASM_SITE(s(kFtRecSites, kFrPosProject), "rtps", KEY(1014)),
    PORT_ASM_SITE(s(kFtRecSites, kFrScreenStore), "swc2 $14, 0(%0)", KEY(1015)),
    PORT_ASM_SITE(s(kFtRecSites, kFrDepthStore), GTE_STORE_DEPTH, KEY(1016)),
    COMPOSE_SITES(s(kFtRecSites, kFrColumns), 1071, 1081, 1088),
    PORT_ASM_SITE(kFtEmit.tri_code, CODE_LOAD, KEY(1122)),
    PORT_ASM_SITE(kFtEmit.tri_load, LOAD_THREE, KEY(1128)),
    PORT_ASM_SITE(kFtEmit.tri_wait, GTE_WAIT, KEY(1129)),
    PORT_ASM_SITE(kFtEmit.tri_project, "rtpt", KEY(1130)),
    PORT_ASM_SITE(kFtEmit.tri_wait2, GTE_WAIT, KEY(1132)),
    PORT_ASM_SITE(kFtEmit.tri_nclip, "nclip", KEY(1133)),
    PORT_ASM_SITE(kFtEmit.tri_mac0, "swc2 $24, 0(%0)", KEY(1134)),
    PORT_ASM_SITE(kFtEmit.tri_cue_wait, GTE_WAIT, KEY(1138)),
    PORT_ASM_SITE(kFtEmit.tri_cue, "dpcs", KEY(1139)),
    PORT_ASM_SITE(kFtEmit.tri_xy0, "swc2 $12, 8(%0)", KEY(1143)),
    PORT_ASM_SITE(kFtEmit.tri_xy1, "swc2 $13, 16(%0)", KEY(1144)),
    PORT_ASM_SITE(kFtEmit.tri_xy2, "swc2 $14, 24(%0)", KEY(1145)),
    PORT_ASM_SITE(kFtEmit.tri_avg_wait, GTE_WAIT, KEY(1146)),
    PORT_ASM_SITE(kFtEmit.tri_avg, "avsz3", KEY(1147)),
    PORT_ASM_SITE(kFtEmit.tri_otz, "swc2 $7, 0(%0)", KEY(1148)),
    PORT_ASM_SITE(kFtEmit.tri_rgb, "swc2 $22, 0(%0)", KEY(1157)),
    PORT_ASM_SITE(kFtEmit.quad_code, CODE_LOAD, KEY(1168)),
    PORT_ASM_SITE(kFtEmit.quad_load, LOAD_THREE, KEY(1175)),
    PORT_ASM_SITE(kFtEmit.quad_wait, GTE_WAIT, KEY(1176)),
    PORT_ASM_SITE(kFtEmit.quad_project, "rtpt", KEY(1177)),
    PORT_ASM_SITE(kFtEmit.quad_wait2, GTE_WAIT, KEY(1179)),
    PORT_ASM_SITE(kFtEmit.quad_nclip, "nclip", KEY(1180)),
    PORT_ASM_SITE(kFtEmit.quad_mac0, "swc2 $24, 0(%0)", KEY(1181)),
    PORT_ASM_SITE(kFtEmit.quad_cue_wait, GTE_WAIT, KEY(1185)),
    PORT_ASM_SITE(kFtEmit.quad_cue, "dpcs", KEY(1186)),
    PORT_ASM_SITE(kFtEmit.quad_xy0, "swc2 $12, 8(%0)", KEY(1190)),
    PORT_ASM_SITE(kFtEmit.quad_xy1, "swc2 $13, 16(%0)", KEY(1191)),
    PORT_ASM_SITE(kFtEmit.quad_xy2, "swc2 $14, 24(%0)", KEY(1192)),
    PORT_ASM_SITE(kFtEmit.quad_v3, GTE_LDV0, KEY(1193)),
    PORT_ASM_SITE(kFtEmit.quad_v3_wait, GTE_WAIT, KEY(1194)),
    PORT_ASM_SITE(kFtEmit.quad_v3_project, "rtps", KEY(1195)),
    PORT_ASM_SITE(kFtEmit.quad_xy3, "swc2 $14, 0(%0)", KEY(1196)),
    PORT_ASM_SITE(kFtEmit.quad_avg_wait, GTE_WAIT, KEY(1197)),
    PORT_ASM_SITE(kFtEmit.quad_avg, "avsz4", KEY(1198)),
    PORT_ASM_SITE(kFtEmit.quad_otz, "swc2 $7, 0(%0)", KEY(1199)),
    PORT_ASM_SITE(kFtEmit.quad_rgb, "swc2 $22, 0(%0)", KEY(1208)),
    COLOUR_REC_SITES(kGRecSites, 1227, 1249, 1259, 1266),
    COLOUR_REC_SITES(kGtRecSites, 1377, 1399, 1409, 1416),
    COLOUR_REC_SITES(kGtAddRecSites, 1573, 1595, 1605, 1612),
    COLOUR_EMIT_SITES(kGSites, 1298, 1304, 1305, 1306, 1307, 1308, 1310, 1315, 1318, 1333, 1340, 1341,
                      1342, 1343, 1344, 1346, 1351, 1354, 1358, 16),
    COLOUR_EMIT_SITES(kGtSites, 1465, 1474, 1475, 1476, 1477, 1478, 1480, 1483, 1486, 1512, 1523, 1524,
                      1525, 1526, 1527, 1529, 1532, 1535, 1539, 20),
    PORT_ASM_SITE(s(kGtAddSites, 0), CODE_LOAD, KEY(1660)),
    PORT_ASM_SITE(s(kGtAddSites, 1), LOAD_THREE, KEY(1669)),
    PORT_ASM_SITE(s(kGtAddSites, 2), GTE_WAIT, KEY(1670)),
    PORT_ASM_SITE(s(kGtAddSites, 3), "rtpt", KEY(1671)),
    PORT_ASM_SITE(s(kGtAddSites, 4), GTE_WAIT, KEY(1672)),
    PORT_ASM_SITE(s(kGtAddSites, 5), "nclip", KEY(1673)),
    PORT_ASM_SITE(s(kGtAddSites, 6), "swc2 $24, 0(%0)", KEY(1675)),
    PORT_ASM_SITE(s(kGtAddSites, 7), "swc2 $12, 8(%0)", KEY(1678)),
    PORT_ASM_SITE(s(kGtAddSites, 8), "swc2 $13, 20(%0)", KEY(1679)),
    PORT_ASM_SITE(s(kGtAddSites, 9), "swc2 $14, 32(%0)", KEY(1680)),
    PORT_ASM_SITE(s(kGtAddSites, 10), GTE_WAIT, KEY(1681)),
    PORT_ASM_SITE(s(kGtAddSites, 11), "avsz3", KEY(1682)),
    PORT_ASM_SITE(s(kGtAddSites, 12), "swc2 $7, 0(%0)", KEY(1683)),
    PORT_ASM_SITE(s(kGtAddSites, 13), CODE_LOAD, KEY(1707)),
    PORT_ASM_SITE(s(kGtAddSites, 14), LOAD_THREE, KEY(1718)),
    PORT_ASM_SITE(s(kGtAddSites, 15), GTE_WAIT, KEY(1719)),
    PORT_ASM_SITE(s(kGtAddSites, 16), "rtpt", KEY(1720)),
    PORT_ASM_SITE(s(kGtAddSites, 17), "nop; nop; nclip", KEY(1721)),
    PORT_ASM_SITE(s(kGtAddSites, 18), "swc2 $24, 0(%0)", KEY(1723)),
    PORT_ASM_SITE(s(kGtAddSites, 19), "swc2 $12, 8(%0); swc2 $13, 20(%0); swc2 $14, 32(%0)", KEY(1726)),
    PORT_ASM_SITE(s(kGtAddSites, 20), GTE_LDV0, KEY(1727)),
    PORT_ASM_SITE(s(kGtAddSites, 21), "nop; nop; rtps", KEY(1728)),
    PORT_ASM_SITE(s(kGtAddSites, 22), "swc2 $14, 0(%0)", KEY(1729)),
    PORT_ASM_SITE(s(kGtAddSites, 23), "nop; nop; avsz4", KEY(1730)),
    PORT_ASM_SITE(s(kGtAddSites, 24), "swc2 $7, 0(%0)", KEY(1731)))

PORT_GAME_FILE(model_recs,
    PORT_FN(0x8002A158, Model_rec_draw_none),
    PORT_FN(0x8002A160, func_8002A160),
    PORT_FN(0x8002A6E8, Model_rec_part_ft),
    PORT_FN(0x8002AB68, Model_rec_draw_none2),
    PORT_FN(0x8002AB70, Model_rec_draw_g),
    PORT_FN(0x8002AEE4, Model_rec_part_g),
    PORT_FN(0x8002B2C8, Model_rec_draw_gt),
    PORT_FN(0x8002B644, Model_rec_part_gt),
    PORT_FN(0x8002BD48, Model_rec_draw_gt_add),
    PORT_FN(0x8002C0C4, Model_rec_part_gt_add))
