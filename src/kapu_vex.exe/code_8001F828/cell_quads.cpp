// Cell quad groups: the textured quadrilaterals of a cell model, rebuilt
// from byte offsets around the model origin, projected, culled (back faces,
// off the screen, too near), fogged and linked into the 3D ordering table,
// or handed to the subdivision when large or distorted. Four drawers share
// one body: the base drawer and its copy, the one with dark distant back
// faces and see-through quads, and the one with depth anchors.
#include "src/kapu_vex.exe/code_8001F828/map_draw.h"

#include <algorithm>

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Turns a packed list of quads into GPU packets one at a time in draw_group, which the public
// drawers call with their own site records and variant. Vertices, screen positions, texels,
// command and fog travel through fixed scratchpad words, and the subdivision takes its whole input
// from them, so the earlier steps must have filled them. Packets are built at kPrimNext and
// claimed by advancing it. A local head remembers where chained quads are linked, so a group has
// to be walked in list order. The coprocessor's projections shift its position and depth queues,
// so results must be stored between them.
uint32_t Cell_quad_subdivide(module_instance* m);

namespace {

// Each drawer's fifteen site records, 16 bytes apart, in the order below.
constexpr uint32_t kSitesGroupDraw = 0x8043206C;
constexpr uint32_t kSitesGroupDraw3 = 0x8043251C;
constexpr uint32_t kSitesGroupDraw2 = 0x8043233C;
constexpr uint32_t kSitesGroupDrawV = 0x8043224C;
// An enumerator times 16 is the record's offset from the drawer's base, so this order has to match
// QUAD_SITES: kStepDepths is 11, which gives base + 176.
enum quad_step : uint32_t {
  kStepLoad012, kStepWait012, kStepProject012, kStepOrientation, kStepStoreOrientation,
  kStepPrimXY012, kStepScreensXY012, kStepLoad3, kStepProject3, kStepPrimXY3, kStepScreenXY3,
  kStepDepths, kStepLoadColour, kStepDepthCue, kStepStoreColour, kQuadSteps
};
constexpr uint32_t kSiteBytes = 16;

// The drawers' differences.
enum class quad_variant { base, back_faces, anchors };

// Cell_quad_group and Cell_quad.
constexpr uint32_t kRamAddressMask = 0xFFFFFF;
constexpr uint32_t kMainRam = 0x80000000;
constexpr uint32_t kTextureIndexShift = 24;
constexpr uint32_t kTextureIndexMask = 15;
constexpr uint32_t kExtraShiftShift = 28;
constexpr uint32_t kQuadCountShift = 24;
constexpr uint32_t kQuadBytes = 16;
constexpr uint32_t kUVBytes = 8;
constexpr uint32_t kQuadVertices = 4;
constexpr uint32_t kQuadVertexBytes = 3;
// Keeps the 24 colour bits and bit 25, which becomes the semi-transparency bit of the GPU command
// (0x2C turns into 0x2E). Bit 24 has to be dropped, because in a GPU command it would switch off
// colour modulation.
constexpr uint32_t kQuadColourAndSemi = 0x02FFFFFF;
// The meaning depends on the drawer: with back_faces it suppresses the silhouette, with anchors it
// marks a depth anchor and stops kQuadSubdivideNear quads from being split. The base drawer
// ignores it.
constexpr uint32_t kQuadVariantBit = 1u << 24;
constexpr uint32_t kQuadDepthRule = 1u << 27;
constexpr uint32_t kQuadChained = 1u << 28;
constexpr uint32_t kQuadSubdivideNear = 1u << 29;
constexpr uint32_t kQuadTwoSided = 1u << 30;
constexpr uint32_t kQuadNoNearCull = 1u << 31;

// Scratchpad inputs and work area.
constexpr uint32_t kQuadVerts = 0x1F800198;  // four 8-byte vertices
constexpr uint32_t kQuadVert3 = 0x1F8001B0;
constexpr uint32_t kVertBytes = 8;
constexpr uint32_t kQuadScreens = 0x1F800160;  // scratchpad, reused by other phases
constexpr uint32_t kQuadScreen3 = 0x1F80016C;
constexpr uint32_t kQuadCommand = 0x1F800154;
constexpr uint32_t kQuadClut = 0x1F800158;
constexpr uint32_t kQuadPage = 0x1F80015C;
constexpr uint32_t kQuadFog = 0x1F800148;
constexpr uint32_t kQuadLinkTarget = 0x1F80013C;
constexpr uint32_t kQuadUV01 = 0x1F800188;  // scratchpad, reused by other phases
constexpr uint32_t kQuadUV23 = 0x1F80018C;

// Limits.
constexpr int32_t kNearDepth = 193;
constexpr int32_t kDepthRuleBack = 16;
constexpr int32_t kPinnedDepth = 16000;
constexpr int32_t kSubdivideNearDepth = 384;
constexpr int32_t kSubdivideArea = 512;
constexpr int32_t kParallelogramArea = 2048;
constexpr int32_t kParallelogramSlack = 3;
constexpr uint32_t kFogBandShift = 9;
constexpr uint32_t kFogMask = 31;
constexpr uint32_t kQuadCode = 0x2C000000;
constexpr uint32_t kSilhouette = 0x2C010101;
constexpr int32_t kWindowXLow = 150, kWindowXHigh = 169, kWindowYLow = 120, kWindowYHigh = 159;
// One tag word plus nine data words, 4 + 9 * 4 = 40. The 9 is the length in the top byte of
// kPacketTag.
constexpr uint32_t kPacketBytes = 40;
constexpr uint32_t kPacketTag = 0x09000000;
// With eight depth units to an entry the last index, 4095, covers depths 32760 to 32767.
constexpr uint32_t kSceneOtEntries = 4096;
constexpr uint32_t kNoHead = 0;    // the last unchained quad was not drawn
constexpr uint32_t kFirstHead = 1;  // no quad yet


// Frame: four operand words, N and the four depths.
constexpr uint32_t kOperands = 0;
constexpr uint32_t kOrientation = 16;
constexpr uint32_t kDepths = 20;
constexpr uint32_t kQuadFrameBytes = 36;

constexpr const char* kOtOverflowKey = "cell-quad-ot-overflow";
constexpr int kLogLimit = 4;

// Writes the operands as consecutive words at the bottom of the frame and runs the step's record
// on them. Four is the limit, since a fifth word would land on the orientation at offset 16.
// Without operands the first word is cleared.
template <typename... W>
void gte(module_instance* m, fn_frame& f, uint32_t sites, quad_step step, W... operands) {
  uint32_t i = 0;
  ((store_u32(m, f.local(kOperands + 4 * i++), uint32_t(operands))), ...);
  if (sizeof...(W) == 0) store_u32(m, f.local(kOperands), 0);
  port_asm_run(m, sites + kSiteBytes * step, f.local(kOperands));
}

// A stored screen position is one word with x in the low half and y in the high half, both signed,
// so points left of or above the screen read as negative.
int32_t sx_of(module_instance* m, uint32_t v) { return load_s16(m, kQuadScreens + 4 * v); }
int32_t sy_of(module_instance* m, uint32_t v) { return load_s16(m, kQuadScreens + 4 * v + 2); }

// Accepts the quad when a corner or the midpoint of either diagonal is on the screen. The corners
// run 0, 1 along one side and 2, 3 along the opposite one, so the diagonals are 0-3 and 1-2.
bool on_screen(module_instance* m) {
  for (uint32_t v = 0; v < kQuadVertices; ++v) {
    int32_t x = sx_of(m, v), y = sy_of(m, v);
    if (x >= 0 && x < kScreenW && y >= 0 && y < kScreenH) return true;
  }
  // Takes the sum of two coordinates, twice the midpoint, and compares it with doubled limits.
  // This way a sum of -1 stays outside, where a truncating division would make it 0.
  auto inside = [](int32_t x2, int32_t y2) {
    return x2 >= 0 && x2 <= 2 * kScreenW - 1 && y2 >= 0 && y2 <= 2 * kScreenH - 1;
  };
  if (inside(sx_of(m, 0) + sx_of(m, 3), sy_of(m, 0) + sy_of(m, 3))) return true;
  return inside(sx_of(m, 1) + sx_of(m, 2), sy_of(m, 1) + sy_of(m, 2));
}

// The quad's screen box overlaps the window around the screen's middle.
bool over_window(module_instance* m) {
  int32_t x_lo = sx_of(m, 0), x_hi = x_lo, y_lo = sy_of(m, 0), y_hi = y_lo;
  for (uint32_t v = 1; v < kQuadVertices; ++v) {
    x_lo = std::min(x_lo, sx_of(m, v));
    x_hi = std::max(x_hi, sx_of(m, v));
    y_lo = std::min(y_lo, sy_of(m, v));
    y_hi = std::max(y_hi, sy_of(m, v));
  }
  // Low limits are exclusive and high limits inclusive: a box ending at x 150 misses and one
  // ending at 151 hits, while one starting at 169 still hits and one starting at 170 misses.
  return x_hi > kWindowXLow && x_lo <= kWindowXHigh && y_hi > kWindowYLow && y_lo <= kWindowYHigh;
}

// In a parallelogram the diagonals share their midpoint, so the gap between the two midpoints
// measures the distortion. The shift rounds down, which makes the limits uneven: a difference of 7
// gives 3 and passes, 8 gives 4 and fails, but -7 already gives -4 and fails.
bool near_parallelogram(module_instance* m) {
  int32_t dx = (sx_of(m, 3) + sx_of(m, 0) - sx_of(m, 1) - sx_of(m, 2)) >> 1;
  int32_t dy = (sy_of(m, 3) + sy_of(m, 0) - sy_of(m, 1) - sy_of(m, 2)) >> 1;
  return dx >= -kParallelogramSlack && dx <= kParallelogramSlack && dy >= -kParallelogramSlack &&
         dy <= kParallelogramSlack;
}

// The subdivision's eleven site records, in the order below.
constexpr uint32_t kSitesSubdivide = 0x8043215C;
constexpr uint32_t kSitesSubdivide2 = 0x8043242C;
enum split_step : uint32_t {
  kSplitLoad457, kSplitWait457, kSplitProject457, kSplitStore457, kSplitLoad68, kSplitWait68,
  kSplitProject68, kSplitStore6, kSplitStore8, kSplitOrientation, kSplitStoreOrientation
};

// The 3 x 3 grid: screen positions at 0x1F800160 + 4 i, texels (u, v
// bytes) at 0x1F800188 + 2 i; the index tables of the split.
constexpr uint32_t kGridScreens = 0x1F800160;  // scratchpad, reused by other phases
// The first four texels are the words at kQuadUV01 and kQuadUV23, so the caller's stores fill them
// directly. Texel 8 lies at 0x1F800198, on top of the first vertex's x.
constexpr uint32_t kGridTexels = 0x1F800188;  // scratchpad, reused by other phases
constexpr uint32_t kSplitTriangleTable = 0x1F800130;
constexpr uint32_t kTriangleCommand = 0x1F800150;  // scratchpad, reused by other phases
constexpr uint32_t kQuadCodeBit = 0x08000000;
constexpr uint32_t kSplitPieces = 4;
// One tag word plus seven data words, 4 + 7 * 4 = 32, with the 7 held in kTriangleTag.
constexpr uint32_t kTriangleBytes = 32;
constexpr uint32_t kTriangleTag = 0x07000000;
constexpr uint32_t kQuadsBeforeFourth = 3 * kPacketBytes;

// Split frame: operand words, three 8-byte points, N.
constexpr uint32_t kSplitPoints = 16;
constexpr uint32_t kSplitN = 40;
constexpr uint32_t kSplitFrameBytes = 44;

template <typename... W>
void split_gte(module_instance* m, fn_frame& f, uint32_t sites, split_step step, W... operands) {
  uint32_t i = 0;
  ((store_u32(m, f.local(kOperands + 4 * i++), uint32_t(operands))), ...);
  if (sizeof...(W) == 0) store_u32(m, f.local(kOperands), 0);
  port_asm_run(m, sites + kSiteBytes * step, f.local(kOperands));
}

// Averages x, y and z as signed values, rounding down: -3 and 0 give -2. The fourth halfword of
// the output is left as it was.
void mid_point(module_instance* m, uint32_t out, uint32_t a, uint32_t b) {
  for (uint32_t c = 0; c < 3; ++c)
    store_u16(m, out + 2 * c, uint32_t((load_s16(m, a + 2 * c) + load_s16(m, b + 2 * c)) >> 1));
}
uint32_t texel(module_instance* m, uint32_t i) { return load_u16(m, kGridTexels + 2 * i); }
// Averages u and v separately so that a carry out of u cannot reach v. For 0x10FF and 0x2001, u is
// (255 + 1) / 2 = 0x80 and v is (0x10 + 0x20) / 2 = 0x18, giving 0x1880.
uint32_t texel_mid(uint32_t a, uint32_t b) {
  return (((a & 0xFF) + (b & 0xFF)) >> 1) | (((a >> 8) + (b >> 8)) >> 1) << 8;
}
uint32_t grid_screen(module_instance* m, uint32_t i) { return load_u32(m, kGridScreens + 4 * i); }

// Splits the work area's quad into four sub-quads and the front-facing of
// four triangles, links them at the link target and returns the fourth
// sub-quad.
uint32_t subdivide(module_instance* m, fn_frame& f, uint32_t sites) {
  // Clearing the quad bit turns command 0x2C into the textured triangle 0x24, and 0x2E into 0x26.
  // Colour and semi-transparency carry over.
  store_u32(m, kTriangleCommand, load_u32(m, kQuadCommand) & ~kQuadCodeBit);
  uint32_t p0 = f.local(kSplitPoints), p1 = p0 + kVertBytes, p2 = p1 + kVertBytes;
  // mid_point writes three halfwords per point, so the padding that is loaded together with z is
  // cleared here.
  for (uint32_t i = 0; i < 3 * kVertBytes; i += 4) store_u32(m, p0 + i, 0);
  auto vert = [](uint32_t j) { return kQuadVerts + kVertBytes * j; };
  // Numbering of the grid, row by row: 0 4 1, then 5 6 7, then 2 8 3. The midpoints are taken in
  // model space and projected, so they follow the perspective instead of halving the screen edges.
  mid_point(m, p0, vert(0), vert(1));  // 4
  mid_point(m, p1, vert(0), vert(2));  // 5
  mid_point(m, p2, vert(1), vert(3));  // 7
  split_gte(m, f, sites, kSplitLoad457, p0);
  split_gte(m, f, sites, kSplitWait457);
  split_gte(m, f, sites, kSplitProject457);
  split_gte(m, f, sites, kSplitStore457, kGridScreens + 4 * 4, kGridScreens + 4 * 5, kGridScreens + 4 * 7);
  // The centre is taken from points 7 and 5, still held in p2 and p1. It may replace point 4 in p0
  // because that one's projection is already stored, and it has to come before point 8 overwrites
  // p1.
  mid_point(m, p0, p2, p1);            // 6, the centre
  mid_point(m, p1, vert(2), vert(3));  // 8
  // The load always fetches three points, so point 7 in p2 is projected again; its result is not
  // stored.
  split_gte(m, f, sites, kSplitLoad68, p0);
  split_gte(m, f, sites, kSplitWait68);
  split_gte(m, f, sites, kSplitProject68);
  split_gte(m, f, sites, kSplitStore6, kGridScreens + 4 * 6);
  split_gte(m, f, sites, kSplitStore8, kGridScreens + 4 * 8);

  // Texels come after all the projections because writing texel 8 destroys the first vertex, which
  // mid_point needs above.
  uint32_t t0 = texel(m, 0), t1 = texel(m, 1), t2 = texel(m, 2), t3 = texel(m, 3);
  // The centre's u pairs the corners 0-1 and 2-3, while v pairs 0-2 and 1-3. As every halving
  // truncates, the pairing can matter: the values 1, 1, 2, 0 give 1 in u's order and 0 in v's.
  uint32_t cu = ((((t0 & 0xFF) + (t1 & 0xFF)) >> 1) + (((t2 & 0xFF) + (t3 & 0xFF)) >> 1)) >> 1;
  uint32_t cv = ((((t0 >> 8) + (t2 >> 8)) >> 1) + (((t1 >> 8) + (t3 >> 8)) >> 1)) >> 1;
  store_u16(m, kGridTexels + 2 * 4, texel_mid(t0, t1));
  store_u16(m, kGridTexels + 2 * 5, texel_mid(t0, t2));
  store_u16(m, kGridTexels + 2 * 6, cu | cv << 8);
  store_u16(m, kGridTexels + 2 * 7, texel_mid(t1, t3));
  store_u16(m, kGridTexels + 2 * 8, texel_mid(t2, t3));

  // The fog byte is ORed into the low byte of the CLUT half, so it shifts the palette by its value
  // only where those bits of the texture's CLUT are clear.
  uint32_t clut_fog = load_u32(m, kQuadClut) | load_u32(m, kQuadFog);
  uint32_t page = load_u32(m, kQuadPage);
  uint32_t last = 0;
  for (uint32_t q = 0; q < kSplitPieces; ++q) {
    uint32_t a = load_u8(m, kCellSplitTable + 4 * q), b = load_u8(m, kCellSplitTable + 4 * q + 1);
    uint32_t c = load_u8(m, kCellSplitTable + 4 * q + 2), d = load_u8(m, kCellSplitTable + 4 * q + 3);
    uint32_t p = load_u32(m, kPrimNext);
    store_u32(m, kPrimNext, p + kPacketBytes);
    // The tag already points to the address where the next packet will start. That holds because
    // the pieces are allocated back to back and a skipped triangle claims no space, so the next
    // one takes its address. The last piece's tag is corrected after the loops.
    store_u32(m, p, ((p + kPacketBytes) & kRamAddressMask) | kPacketTag);
    store_u32(m, p + 8, grid_screen(m, a));
    store_u32(m, p + 16, grid_screen(m, b));
    store_u32(m, p + 24, grid_screen(m, c));
    store_u32(m, p + 32, grid_screen(m, d));
    store_u32(m, p + 4, load_u32(m, kQuadCommand));
    store_u32(m, p + 12, clut_fog | texel(m, a));
    store_u32(m, p + 20, texel(m, b) | page);
    store_u32(m, p + 28, texel(m, c));
    store_u32(m, p + 36, texel(m, d));
    last = p;
  }
  uint32_t fourth = last;
  for (uint32_t t = 0; t < kSplitPieces; ++t) {
    uint32_t a = load_u8(m, kSplitTriangleTable + 3 * t), b = load_u8(m, kSplitTriangleTable + 3 * t + 1);
    uint32_t c = load_u8(m, kSplitTriangleTable + 3 * t + 2);
    split_gte(m, f, sites, kSplitOrientation, grid_screen(m, a), grid_screen(m, b), grid_screen(m, c));
    split_gte(m, f, sites, kSplitStoreOrientation, f.local(kSplitN));
    // A triangle seen from behind or with no area is skipped before anything is allocated, so the
    // chain of tags stays unbroken.
    if (load_s32(m, f.local(kSplitN)) < 1) continue;
    uint32_t p = load_u32(m, kPrimNext);
    store_u32(m, kPrimNext, p + kTriangleBytes);
    store_u32(m, p, ((p + kTriangleBytes) & kRamAddressMask) | kTriangleTag);
    store_u32(m, p + 8, grid_screen(m, a));
    store_u32(m, p + 16, grid_screen(m, b));
    store_u32(m, p + 24, grid_screen(m, c));
    store_u32(m, p + 4, load_u32(m, kTriangleCommand));
    store_u32(m, p + 12, clut_fog | texel(m, a));
    store_u32(m, p + 20, texel(m, b) | page);
    store_u32(m, p + 28, texel(m, c));
    last = p;
  }
  uint32_t target = load_u32(m, kQuadLinkTarget);
  uint32_t link = load_u32(m, target);
  // Splices the whole run in after the target: the last piece takes over the target's old link and
  // the target points to the first sub-quad, 120 bytes before the fourth. With the fourth at
  // 0x80100078 the link becomes 0x100000. The lengths in both tags are kept, so the target may be
  // a table entry or a packet.
  store_u32(m, last, (link & kRamAddressMask) | (load_u32(m, last) & kTagLenMask));
  store_u32(m, target, ((fourth - kQuadsBeforeFourth) & kRamAddressMask) | (link & kTagLenMask));
  return fourth;
}

// Walks the group's quads; those that fail a test leave kPrimNext alone, so the next one builds
// over the same bytes. The clut and page words are set once and serve all the packets, including
// the subdivided ones.
void draw_group(module_instance* m, fn_frame& f, uint32_t group, uint32_t sites, quad_variant variant) {
  uint32_t w0 = load_u32(m, group), w1 = load_u32(m, group + 4);
  // A texture entry holds the CLUT in its high half and the page in its low half. Both are moved
  // to the high half, where the first and second UV words of a packet expect them.
  uint32_t texture = load_u32(m, kCellTextureTable + 4 * ((w0 >> kTextureIndexShift) & kTextureIndexMask));
  store_u32(m, kQuadClut, texture & 0xFFFF0000);
  store_u32(m, kQuadPage, texture << 16);
  uint32_t count = w1 >> kQuadCountShift;
  if (count == 0) return;
  uint32_t level = load_u8(m, kViewLevel);
  int32_t ox = sext16(shl(uint32_t(load_s16(m, kCellOrigin)), level));
  int32_t oy = sext16(shl(uint32_t(load_s16(m, kCellOrigin + 2)), level));
  int32_t oz = sext16(shl(uint32_t(load_s16(m, kCellOrigin + 4)), level));
  // The group's own shift adds to the view level's, while the origin is scaled by the level alone.
  // With an extra shift of 2 at level 1 a vertex byte of -5 becomes -40.
  uint32_t sh = ((w0 >> kExtraShiftShift) + level) & 31;
  uint32_t uvs = kMainRam | (w0 & kRamAddressMask);
  uint32_t quads = kMainRam | (w1 & kRamAddressMask);
  // Besides a real address, head can be kFirstHead before any unchained quad or kNoHead after one
  // that was not drawn; both make chained quads be skipped.
  uint32_t head = kFirstHead;

  for (uint32_t i = 0; i < count; ++i) {
    uint32_t q = quads + kQuadBytes * i;
    uint32_t flags = load_u32(m, q);
    bool chained = (flags & kQuadChained) != 0;
    // MENDED: a chained first quad was linked after the head's start value
    // 1, which is no packet; it is skipped like a follower of a culled quad
    // (the chained-first case of the quad test).
    if (chained && (head == kNoHead || head == kFirstHead)) continue;
    bool drawn = false;
    // The loop body runs once, so a break abandons the quad and goes straight to the head
    // bookkeeping below, with drawn telling how it ended.
    do {
      for (uint32_t j = 0; j < kQuadVertices; ++j) {
        uint32_t vb = q + 4 + kQuadVertexBytes * j;
        guest_rec v{m, kQuadVerts + kVertBytes * j};
        v.set(kTestX, ox + int32_t(shl(uint32_t(load_s8(m, vb)), sh)));
        // Height is an unsigned byte that is subtracted, unlike the signed x and z: a byte of 200
        // with a shift of 2 lies 800 above the origin, as y grows downwards.
        v.set(kTestY, oy - int32_t(shl(load_u8(m, vb + 1), sh)));
        v.set(kTestZ, oz + int32_t(shl(uint32_t(load_s8(m, vb + 2)), sh)));
      }
      gte(m, f, sites, kStepLoad012, kQuadVerts);
      gte(m, f, sites, kStepWait012);
      gte(m, f, sites, kStepProject012);
      // The orientation uses the three newest screen positions, so it has to run before the fourth
      // vertex is projected and pushes the first one out.
      gte(m, f, sites, kStepOrientation);
      gte(m, f, sites, kStepStoreOrientation, f.local(kOrientation));
      int32_t n = load_s32(m, f.local(kOrientation));
      bool back_face = false;
      if (variant == quad_variant::back_faces) {
        // A quad whose first three corners have no area is dropped here even when two-sided; the
        // other variants keep a two-sided one.
        if (n == 0) break;
        if (n < 0) {
          if (flags & kQuadTwoSided) n = -n;
          else back_face = true;
        }
      } else if (n < 1) {
        if (!(flags & kQuadTwoSided)) break;
        // Made positive so that the area limits of the subdivision work for a quad seen from
        // behind.
        n = -n;
      }

      uint32_t p = load_u32(m, kPrimNext);
      // The first three positions go to the packet and the scratchpad before kStepProject3 shifts
      // the queue. The packet is not claimed yet, so a later break needs no cleanup.
      gte(m, f, sites, kStepPrimXY012, p);
      gte(m, f, sites, kStepScreensXY012, kQuadScreens);
      gte(m, f, sites, kStepLoad3, kQuadVert3);
      gte(m, f, sites, kStepProject3);
      store_u32(m, kQuadCommand, (flags & kQuadColourAndSemi) | kQuadCode);
      gte(m, f, sites, kStepPrimXY3, p + 32);
      gte(m, f, sites, kStepScreenXY3, kQuadScreen3);
      uint32_t d = f.local(kDepths);
      // Read after the fourth projection, when the depth queue holds all four corners in vertex
      // order.
      gte(m, f, sites, kStepDepths, d, d + 4, d + 8, d + 12);
      // With anchors an off-screen quad carries on, so that an off-screen anchor can still give
      // its followers a table entry.
      if (variant != quad_variant::anchors && !on_screen(m)) break;

      int32_t z[4], zmax = 0, zmin = 0, zsum = 0;
      for (uint32_t k = 0; k < 4; ++k) {
        z[k] = load_s32(m, d + 4 * k);
        zmax = k == 0 ? z[k] : std::max(zmax, z[k]);
        zmin = k == 0 ? z[k] : std::min(zmin, z[k]);
        zsum += z[k];
      }
      int32_t depth;
      if (!(flags & kQuadNoNearCull)) {
        // The farthest corner decides, so a quad that only partly reaches nearer than 193 is kept.
        // For corner depths 200, 240, 280 and 320 the sorting depth is (320 + 260) / 2 = 290, or
        // 304 with the depth rule.
        if (zmax < kNearDepth) break;
        depth = (flags & kQuadDepthRule) ? zmax - kDepthRuleBack : (zmax + (zsum >> 2)) >> 1;
      } else {
        depth = (flags & kQuadDepthRule) ? z[0] : zmax;
      }

      bool candidate = variant == quad_variant::anchors
                           ? !(flags & kQuadSubdivideNear) || (!(flags & kQuadVariantBit) && zmin <= kSubdivideNearDepth)
                           : !(flags & kQuadSubdivideNear) || zmin <= kSubdivideNearDepth;
      // As a signed value, flags is positive only when bit 31, kQuadNoNearCull, is clear. The quad
      // must also lie wholly nearer than the player. The bits go in before the colour step, which
      // carries the command byte through unchanged.
      if (variant != quad_variant::base && candidate && int32_t(flags) > 0 &&
          zmax < load_s32(m, kCellPlayerDepth) && over_window(m))
        store_u32(m, kQuadCommand, load_u32(m, kQuadCommand) | load_u32(m, kSeeThrough));

      // A chained quad keeps its plain colour and reuses the fog word of the unchained quad it
      // follows. The depth cue takes its strength from the latest projection, that of the fourth
      // corner.
      if (!chained) {
        gte(m, f, sites, kStepLoadColour, kQuadCommand);
        gte(m, f, sites, kStepDepthCue);
        // The level is added to the shift because depths grow with it: depth 5000 falls in band 9
        // at level 0 and in band 4 at level 1.
        uint32_t band = (uint32_t(depth) >> (level + kFogBandShift)) & kFogMask;
        store_u32(m, kQuadFog, uint32_t(load_u8(m, kCellDepthTable + band)) << 16);
        gte(m, f, sites, kStepStoreColour, kQuadCommand);
      }
      // Pinned after the fog lookup, so the fog still follows the first corner's real depth while
      // the quad sorts at entry 16000 / 8 = 2000.
      if ((flags & kQuadNoNearCull) && (flags & kQuadDepthRule)) depth = kPinnedDepth;
      uint32_t uv0 = load_u32(m, uvs + kUVBytes * i), uv1 = load_u32(m, uvs + kUVBytes * i + 4);

      bool subdivide = false;
      if (back_face) {
        // A silhouette needs its nearest corner beyond the player. Its command replaces the fogged
        // colour, and its farthest corner replaces the sorting depth, even a pinned one.
        if ((flags & kQuadVariantBit) || zmin <= load_s32(m, kCellPlayerDepth)) break;
        store_u32(m, kQuadCommand, kSilhouette);
        depth = zmax;
      } else {
        // The orientation value is twice the area of the first three corners, so it is about the
        // area of a parallelogram in pixels. Up to 512 the quad stays whole, from 513 to 2048 it
        // is split only when distorted, and above 2048 it is always split if a candidate.
        subdivide = candidate && n > kSubdivideArea && !(n <= kParallelogramArea && near_parallelogram(m));
      }
      uint32_t entry_index = uint32_t(depth) >> 3;
      uint32_t entry = load_u32(m, kSceneOtCurrent) + 4 * entry_index;
      if (!chained && entry_index >= kSceneOtEntries) {
        // MENDED: an entry past the table's end was written over the memory
        // behind it (the other buffer's table or the shadow list); the quad
        // is left unlinked and counts as not drawn (the deep-quad case of
        // the quad test).
        port_log_limited(kOtOverflowKey, kLogLimit, "cell quad: depth %d is past the ordering table", depth);
        break;
      }
      if (subdivide) {
        // A chained quad is spliced in after head and leaves head as it is; an unchained one goes
        // into its table entry, and its fourth sub-quad becomes the head for followers.
        store_u32(m, kQuadLinkTarget, chained ? head : entry);
        store_u32(m, kQuadUV01, uv0);
        store_u32(m, kQuadUV23, uv1);
        uint32_t last = Cell_quad_subdivide(m);
        if (!chained) head = last;
        drawn = true;
        break;
      }
      // A marked quad that was large enough to be subdivided has already been drawn above.
      // Otherwise nothing of it is drawn and its packet space stays unclaimed.
      if (variant == quad_variant::anchors && !chained && (flags & kQuadVariantBit)) {
        head = entry;  // a depth anchor: its followers go into its entry
        drawn = true;
        break;
      }
      store_u32(m, p + 20, (uv0 >> 16) | load_u32(m, kQuadPage));
      store_u32(m, p + 28, uv1 & 0xFFFF);
      store_u32(m, p + 36, uv1 >> 16);
      store_u32(m, p + 12, (uv0 & 0xFFFF) | load_u32(m, kQuadClut) | load_u32(m, kQuadFog));
      store_u32(m, p + 4, load_u32(m, kQuadCommand));
      if (!chained) {
        store_u32(m, p, load_u32(m, entry) | kPacketTag);
        store_u32(m, entry, p & kRamAddressMask);
        head = p;
      } else if (variant == quad_variant::anchors) {
        // Here head may be a table entry of length 0 instead of a packet, so its length bits are
        // kept. Writing the packet length into an entry would make the GPU transfer read the words
        // after it as commands.
        uint32_t link = load_u32(m, head);
        store_u32(m, p, (link & kRamAddressMask) | kPacketTag);
        store_u32(m, head, (p & kRamAddressMask) | (link & kTagLenMask));
      } else {
        store_u32(m, p, load_u32(m, head) | kPacketTag);
        // Head itself does not advance, so each follower goes in directly behind it: after A with
        // followers B and C the order is A, C, B. Both tags can carry length 9 because head is
        // always a four-corner packet in these variants.
        store_u32(m, head, (p & kRamAddressMask) | kPacketTag);
      }
      store_u32(m, kPrimNext, p + kPacketBytes);
      drawn = true;
    } while (false);
    // A chained quad that was culled leaves head alone, so later followers of the same head are
    // still drawn.
    if (!drawn && !chained) head = kNoHead;
  }
}

}  // namespace

// Splits the quad in the work area once into four sub-quads and up to four
// triangles linked at the link target; returns the fourth sub-quad.
uint32_t Cell_quad_subdivide(module_instance* m) {
  fn_frame f(m, kSplitFrameBytes);
  return subdivide(m, f, kSitesSubdivide);
}

// The subdivision's second copy.
uint32_t Cell_quad_subdivide2(module_instance* m) {
  fn_frame f(m, kSplitFrameBytes);
  return subdivide(m, f, kSitesSubdivide2);
}

// Draws one group of cell quads (the base drawer).
uint32_t Cell_quad_group_draw(module_instance* m, uint32_t group) {
  fn_frame f(m, kQuadFrameBytes);
  draw_group(m, f, group, kSitesGroupDraw, quad_variant::base);
  return 0;
}

// The base drawer's second copy.
uint32_t Cell_quad_group_draw3(module_instance* m, uint32_t group) {
  fn_frame f(m, kQuadFrameBytes);
  draw_group(m, f, group, kSitesGroupDraw3, quad_variant::base);
  return 0;
}

// Draws a group with dark silhouettes for back faces beyond the player and
// see-through quads in front of it near the screen's middle.
uint32_t Cell_quad_group_draw2(module_instance* m, uint32_t group) {
  fn_frame f(m, kQuadFrameBytes);
  draw_group(m, f, group, kSitesGroupDraw2, quad_variant::back_faces);
  return 0;
}

// Draws a group without the screen test, with see-through quads and depth
// anchors that place their chained quads.
uint32_t Cell_quad_group_draw_v(module_instance* m, uint32_t group) {
  fn_frame f(m, kQuadFrameBytes);
  draw_group(m, f, group, kSitesGroupDrawV, quad_variant::anchors);
  return 0;
}

}  // namespace kapu

using namespace kapu;

// Fills the three vertex inputs of the coprocessor from three consecutive 8-byte vertices, 24
// bytes in all.
#define SIX_REGISTER_LOAD \
  "lwc2 $0, 0(%0); lwc2 $1, 4(%0); lwc2 $2, 8(%0); lwc2 $3, 12(%0); lwc2 $4, 16(%0); lwc2 $5, 20(%0)"
#define KEY(line) "src/kapu_vex.exe/code_8001F828:" #line
// The offsets are quad_step times 16, and l1 to l15 follow the same order. Registers 12 to 14 are
// the screen position queue, 16 to 19 the depth queue, 24 the orientation result, 6 the colour
// input and 22 the cued colour.
#define QUAD_SITES(base, l1, l2, l3, l4, l5, l6, l7, l8, l9, l10, l11, l12, l13, l14, l15)          \
  PORT_ASM_SITE(base + 0, SIX_REGISTER_LOAD, KEY(l1)),                                              \
      PORT_ASM_SITE(base + 16, "nop; nop", KEY(l2)), PORT_ASM_SITE(base + 32, "rtpt", KEY(l3)),     \
      PORT_ASM_SITE(base + 48, "nop; nop; nclip", KEY(l4)),                                         \
      PORT_ASM_SITE(base + 64, "swc2 $24, 0(%0)", KEY(l5)),                                         \
      PORT_ASM_SITE(base + 80, "swc2 $12, 8(%0); swc2 $13, 16(%0); swc2 $14, 24(%0)", KEY(l6)),     \
      PORT_ASM_SITE(base + 96, "swc2 $12, 0(%0); swc2 $13, 4(%0); swc2 $14, 8(%0)", KEY(l7)),       \
      PORT_ASM_SITE(base + 112, "lwc2 $0, 0(%0); lwc2 $1, 4(%0)", KEY(l8)),                         \
      PORT_ASM_SITE(base + 128, "nop; nop; rtps", KEY(l9)),                                         \
      PORT_ASM_SITE(base + 144, "swc2 $14, 0(%0)", KEY(l10)),                                       \
      PORT_ASM_SITE(base + 160, "swc2 $14, 0(%0)", KEY(l11)),                                       \
      PORT_ASM_SITE(base + 176, "swc2 $16, 0(%0); swc2 $17, 0(%1); swc2 $18, 0(%2); swc2 $19, 0(%3)", \
                    KEY(l12)),                                                                      \
      PORT_ASM_SITE(base + 192, "lwc2 $6, 0(%0)", KEY(l13)),                                        \
      PORT_ASM_SITE(base + 208, "nop; nop; dpcs", KEY(l14)),                                        \
      PORT_ASM_SITE(base + 224, "swc2 $22, 0(%0)", KEY(l15))

// The offsets are split_step times 16. Unlike the others, the orientation record takes the screen
// positions themselves as operands, not addresses, because its corners come from the grid and not
// from the latest projection.
#define SPLIT_SITES(base, l1, l2, l3, l4, l5, l6, l7, l8, l9, l10, l11)                                \
  PORT_ASM_SITE(base + 0, SIX_REGISTER_LOAD, KEY(l1)), PORT_ASM_SITE(base + 16, "nop; nop", KEY(l2)), \
      PORT_ASM_SITE(base + 32, "rtpt", KEY(l3)),                                                      \
      PORT_ASM_SITE(base + 48, "swc2 $12, 0(%0); swc2 $13, 0(%1); swc2 $14, 0(%2)", KEY(l4)),        \
      PORT_ASM_SITE(base + 64, SIX_REGISTER_LOAD, KEY(l5)), PORT_ASM_SITE(base + 80, "nop; nop", KEY(l6)), \
      PORT_ASM_SITE(base + 96, "rtpt", KEY(l7)), PORT_ASM_SITE(base + 112, "swc2 $12, 0(%0)", KEY(l8)), \
      PORT_ASM_SITE(base + 128, "swc2 $13, 0(%0)", KEY(l9)),                                          \
      PORT_ASM_SITE(base + 144, "mtc2 %0, $12; mtc2 %2, $14; mtc2 %1, $13; nop; nop; nclip", KEY(l10)), \
      PORT_ASM_SITE(base + 160, "swc2 $24, 0(%0)", KEY(l11))

// Each base here has to be the constant the matching function passes as sites, or its steps would
// run records that do not exist.
PORT_ASM_SITES(cell_quads,
    SPLIT_SITES(kSitesSubdivide, 2786, 2787, 2788, 2795, 2796, 2797, 2798, 2809, 2810, 2840, 2841),
    SPLIT_SITES(kSitesSubdivide2, 3820, 3821, 3822, 3829, 3830, 3831, 3832, 3843, 3844, 3874, 3875),
    QUAD_SITES(kSitesGroupDraw, 2534, 2535, 2536, 2540, 2542, 2552, 2553, 2554, 2555, 2557, 2558, 2559, 2640, 2641, 2643),
    QUAD_SITES(kSitesGroupDraw3, 4113, 4114, 4115, 4119, 4121, 4131, 4132, 4133, 4134, 4136, 4137, 4138, 4219, 4220, 4222),
    QUAD_SITES(kSitesGroupDraw2, 3483, 3484, 3485, 3489, 3491, 3501, 3502, 3503, 3504, 3506, 3507, 3508, 3589, 3590, 3592),
    QUAD_SITES(kSitesGroupDrawV, 3093, 3094, 3095, 3099, 3101, 3111, 3112, 3113, 3114, 3116, 3117, 3118, 3171, 3172, 3174))

PORT_GAME_FILE(cell_quads,
    PORT_FN(0x80023EA8, Cell_quad_group_draw),
    PORT_FN(0x8002466C, Cell_quad_subdivide),
    PORT_FN(0x80024F30, Cell_quad_group_draw_v),
    PORT_FN(0x80025900, Cell_quad_group_draw2),
    PORT_FN(0x8002626C, Cell_quad_subdivide2),
    PORT_FN(0x80026B04, Cell_quad_group_draw3))
