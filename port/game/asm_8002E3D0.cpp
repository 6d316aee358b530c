// Model_part_emit, the part emitter of the 1376-byte records' drawer: it
// transforms every vertex of a Model_part with the matrix its caller has
// loaded into the geometry engine, then emits a flat-coloured textured
// triangle or quad for each polygon facing the camera, linked into the
// object ordering table by its average depth. It takes the place of the
// game's routine at 0x8002E3D0 and is registered in the main module's
// dispatch like the game's own functions.
#include "port/core/binding/port_asm.h"
#include "port/core/runtime/game.h"

namespace kapu {
namespace {

using port::load_u8;
using port::load_u16;
using port::load_u32;
using port::store_u16;
using port::store_u32;

// Site records: free records of the main module's site segment, after the
// sprite list drawer's.
constexpr uint32_t kSites = 0x80431B9C + 16 * 638;
enum emit_block : uint32_t {
  kVertsLoad, kProject, kXy0Store, kXy1Store, kXy2Store, kSz1Read, kSz2Read, kSz3Read,
  kNext0, kNext1, kNext2, kNext3, kNext4, kNext5,
  kTriScreens, kTriFacing, kTriMac0, kTriXy0, kTriXy1, kTriXy2, kTriDepths, kTriAverage, kTriOtz,
  kQuadScreens, kQuadFacing, kQuadMac0, kQuadXy0, kQuadXy1, kQuadXy2, kQuadDepths, kQuadAverage,
  kQuadOtz,
};
constexpr uint32_t site(uint32_t n) { return kSites + 16 * n; }

// Model_part.
constexpr uint32_t kPartTris = 0, kPartQuads = 1, kPartVerts = 2;
constexpr uint32_t kPartTriList = 4, kPartQuadList = 8, kPartTexture = 12, kPartVertexList = 16;
constexpr uint32_t kEntrySize = 12, kEntryVertices = 8;
constexpr uint32_t kVertexSize = 8;
constexpr uint32_t kMaxVertices = 126;  // the screen and depth areas hold 128

// Scratchpad.
constexpr uint32_t kSpObjectOt = 0x1F80003C;
constexpr uint32_t kSpPrimNext = 0x1F800070;
constexpr uint32_t kSpDepthClut = 0x1F8000E0;
constexpr uint32_t kSpColour = 0x1F8000E4;
constexpr uint32_t kSpScreenXy = 0x1F800100;
constexpr uint32_t kSpScreenZ = 0x1F800300;

constexpr uint32_t kObjectOtEntries = 4096;
constexpr uint32_t kCodeFt3 = 0x24000000, kCodeFt4 = 0x2C000000;
constexpr uint32_t kLenFt3 = 7, kLenFt4 = 9;
constexpr uint32_t kTpageBit5 = 0x00200000;

// Frame: four operand words.
constexpr uint32_t kFrameBytes = 16;

inline constexpr char kOtRangeKey[] = "emitter OT index";
inline constexpr char kTooLargeKey[] = "emitter vertex count";

struct blocks {
  module_instance* m;
  uint32_t ops;
  void run(uint32_t n, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0) {
    store_u32(m, ops, a);
    store_u32(m, ops + 4, b);
    store_u32(m, ops + 8, c);
    store_u32(m, ops + 12, d);
    port_asm_run_site(site(n), ops);
  }
  uint32_t op(uint32_t k) { return load_u32(m, ops + 4 * k); }
};

uint32_t screen_of(module_instance* m, uint32_t v) { return load_u32(m, kSpScreenXy + 4 * v); }
uint32_t depth_of(module_instance* m, uint32_t v) { return load_u16(m, kSpScreenZ + 2 * v); }

// Links the packet at entry OTZ >> 1 of the object table.
// MENDED: an OTZ of 8192 or more would link past the 4096-entry table into
// the other buffer's; such a packet stays filled but is not linked.
void link(module_instance* m, uint32_t otz, uint32_t p, uint32_t len) {
  uint32_t index = otz >> 1;
  if (index >= kObjectOtEntries) {
    port_log_limited(kOtRangeKey, 8, "renderer: packet 0x%08X at object OT index %u left unlinked\n",
                     p, index);
    return;
  }
  uint32_t entry = load_u32(m, kSpObjectOt) + 4 * index;
  store_u32(m, p, load_u32(m, entry) | len << 24);
  store_u32(m, entry, p & 0x00FFFFFF);
}

uint32_t take(module_instance* m, uint32_t bytes) {
  uint32_t p = load_u32(m, kSpPrimNext);
  store_u32(m, kSpPrimNext, p + bytes);
  return p;
}

// Facing test of three stored screen points: NCLIP's MAC0 > 0.
bool front(blocks& b, uint32_t first, uint32_t i0, uint32_t i1, uint32_t i2) {
  b.run(first, screen_of(b.m, i0), screen_of(b.m, i1), screen_of(b.m, i2));
  b.run(first + 1);
  b.run(first + 2);
  return int32_t(b.op(0)) > 0;
}

}  // namespace

// Draws one Model_part with the caller's geometry-engine matrix, colour
// word (0x1F8000E4) and depth palette word (0x1F8000E0): every vertex
// transformed, then each front-facing triangle and quad emitted.
uint32_t Model_part_emit(module_instance* m, uint32_t part) {
  port::fn_frame f(m, kFrameBytes);
  blocks b{m, f.local(0)};
  uint32_t nv = load_u8(m, part + kPartVerts);
  if (nv == 0) return 0;
  if (nv > kMaxVertices) {
    // MENDED: the console transforms them anyway, writing past the screen
    // and depth areas and then past the scratchpad; such a part is skipped.
    port_log_limited(kTooLargeKey, 8, "renderer: part 0x%08X with %u vertices skipped\n", part, nv);
    return 0;
  }
  uint32_t verts = load_u32(m, part + kPartVertexList);
  b.run(kVertsLoad, verts);
  for (uint32_t k = 0; k < nv; k += 3) {
    b.run(kProject);
    // QUIRK: the next group is read even after the last one.
    uint32_t next[6];
    for (uint32_t w = 0; w < 6; ++w) next[w] = load_u32(m, verts + kVertexSize * (k + 3) + 4 * w);
    b.run(kXy0Store, kSpScreenXy + 4 * k);
    b.run(kXy1Store, kSpScreenXy + 4 * k + 4);
    b.run(kXy2Store, kSpScreenXy + 4 * k + 8);
    for (uint32_t j = 0; j < 3; ++j) {
      b.run(kSz1Read + j);
      store_u16(m, kSpScreenZ + 2 * (k + j), b.op(0));
    }
    for (uint32_t w = 0; w < 6; ++w) b.run(kNext0 + w, next[w]);
  }
  uint32_t t = load_u32(m, part + kPartTexture);
  uint32_t clut = t & 0xFFFF0000;
  uint32_t tpage = (t << 16) | kTpageBit5;
  if (uint32_t n = load_u8(m, part + kPartTris)) {
    uint32_t colour = load_u32(m, kSpColour);
    uint32_t list = load_u32(m, part + kPartTriList);
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t e = list + kEntrySize * i;
      uint32_t i0 = load_u8(m, e + kEntryVertices), i1 = load_u8(m, e + kEntryVertices + 1);
      uint32_t i2 = load_u8(m, e + kEntryVertices + 2);
      if (!front(b, kTriScreens, i0, i1, i2)) continue;
      uint32_t p = take(m, 32);
      b.run(kTriXy0, p + 8);
      b.run(kTriXy1, p + 16);
      b.run(kTriXy2, p + 24);
      b.run(kTriDepths, depth_of(m, i0), depth_of(m, i1), depth_of(m, i2));
      b.run(kTriAverage);
      b.run(kTriOtz, f.local(0));
      link(m, load_u32(m, f.local(0)), p, kLenFt3);
      store_u32(m, p + 4, colour | kCodeFt3);
      store_u32(m, p + 12, load_u16(m, e) | clut | load_u32(m, kSpDepthClut));
      store_u32(m, p + 20, tpage + load_u16(m, e + 2));
      store_u32(m, p + 28, load_u16(m, e + 4));
    }
  }
  if (uint32_t n = load_u8(m, part + kPartQuads)) {
    uint32_t colour = load_u32(m, kSpColour);
    uint32_t list = load_u32(m, part + kPartQuadList);
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t e = list + kEntrySize * i;
      uint32_t i0 = load_u8(m, e + kEntryVertices), i1 = load_u8(m, e + kEntryVertices + 1);
      uint32_t i2 = load_u8(m, e + kEntryVertices + 2), i3 = load_u8(m, e + kEntryVertices + 3);
      if (!front(b, kQuadScreens, i0, i1, i2)) continue;
      uint32_t p = take(m, 40);
      b.run(kQuadXy0, p + 8);
      b.run(kQuadXy1, p + 16);
      b.run(kQuadXy2, p + 24);
      store_u32(m, p + 32, screen_of(m, i3));
      b.run(kQuadDepths, depth_of(m, i0), depth_of(m, i1), depth_of(m, i2), depth_of(m, i3));
      b.run(kQuadAverage);
      b.run(kQuadOtz, f.local(0));
      link(m, load_u32(m, f.local(0)), p, kLenFt4);
      store_u32(m, p + 4, colour | kCodeFt4);
      store_u32(m, p + 12, load_u16(m, e) | clut | load_u32(m, kSpDepthClut));
      store_u32(m, p + 20, tpage + load_u16(m, e + 2));
      store_u32(m, p + 28, load_u16(m, e + 4));
      store_u32(m, p + 36, load_u16(m, e + 6));
    }
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

#define KEY(line) "port/game/asm_8002E3D0:" #line
#define SCREENS "mtc2 %0, $12; mtc2 %2, $14; mtc2 %1, $13"

PORT_ASM_SITES(asm_8002E3D0,
    PORT_ASM_SITE(site(kVertsLoad),
                  "lwc2 $0, 0(%0); lwc2 $1, 4(%0); lwc2 $2, 8(%0); lwc2 $3, 12(%0); lwc2 $4, 16(%0); lwc2 $5, 20(%0)",
                  KEY(56)),
    PORT_ASM_SITE(site(kProject), "rtpt", KEY(61)),
    PORT_ASM_SITE(site(kXy0Store), "swc2 $12, 0(%0)", KEY(69)),
    PORT_ASM_SITE(site(kXy1Store), "swc2 $13, 0(%0)", KEY(70)),
    PORT_ASM_SITE(site(kXy2Store), "swc2 $14, 0(%0)", KEY(71)),
    PORT_ASM_SITE(site(kSz1Read), "mfc2 %0, $17", KEY(72)),
    PORT_ASM_SITE(site(kSz2Read), "mfc2 %0, $18", KEY(75)),
    PORT_ASM_SITE(site(kSz3Read), "mfc2 %0, $19", KEY(78)),
    PORT_ASM_SITE(site(kNext0), "mtc2 %0, $0", KEY(79)),
    PORT_ASM_SITE(site(kNext1), "mtc2 %0, $1", KEY(81)),
    PORT_ASM_SITE(site(kNext2), "mtc2 %0, $2", KEY(82)),
    PORT_ASM_SITE(site(kNext3), "mtc2 %0, $3", KEY(83)),
    PORT_ASM_SITE(site(kNext4), "mtc2 %0, $4", KEY(84)),
    PORT_ASM_SITE(site(kNext5), "mtc2 %0, $5", KEY(85)),
    PORT_ASM_SITE(site(kTriScreens), SCREENS, KEY(106)),
    PORT_ASM_SITE(site(kTriFacing), "nop; nop; nclip", KEY(107)),
    PORT_ASM_SITE(site(kTriMac0), "mfc2 %0, $24", KEY(109)),
    PORT_ASM_SITE(site(kTriXy0), "swc2 $12, 0(%0)", KEY(114)),
    PORT_ASM_SITE(site(kTriXy1), "swc2 $13, 0(%0)", KEY(115)),
    PORT_ASM_SITE(site(kTriXy2), "swc2 $14, 0(%0)", KEY(116)),
    PORT_ASM_SITE(site(kTriDepths), "mtc2 %0, $17; mtc2 %1, $18; mtc2 %2, $19", KEY(117)),
    PORT_ASM_SITE(site(kTriAverage), "nop; nop; avsz3", KEY(118)),
    PORT_ASM_SITE(site(kTriOtz), "swc2 $7, 0(%0)", KEY(119)),
    PORT_ASM_SITE(site(kQuadScreens), SCREENS, KEY(149)),
    PORT_ASM_SITE(site(kQuadFacing), "nop; nop; nclip", KEY(150)),
    PORT_ASM_SITE(site(kQuadMac0), "mfc2 %0, $24", KEY(152)),
    PORT_ASM_SITE(site(kQuadXy0), "swc2 $12, 0(%0)", KEY(157)),
    PORT_ASM_SITE(site(kQuadXy1), "swc2 $13, 0(%0)", KEY(158)),
    PORT_ASM_SITE(site(kQuadXy2), "swc2 $14, 0(%0)", KEY(159)),
    PORT_ASM_SITE(site(kQuadDepths), "mtc2 %0, $16; mtc2 %1, $17; mtc2 %2, $18; mtc2 %3, $19", KEY(161)),
    PORT_ASM_SITE(site(kQuadAverage), "nop; nop; avsz4", KEY(162)),
    PORT_ASM_SITE(site(kQuadOtz), "swc2 $7, 0(%0)", KEY(163)))

PORT_GAME_FILE(asm_8002E3D0,
    PORT_FN(0x8002E3D0, Model_part_emit))
