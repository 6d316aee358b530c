// The player's pre-built polygon sets: each front-facing polygon's packet
// of the buffer being built gets its screen points, colour and depth
// palette and is linked into the player's ordering table relative to the
// player's depth bias.
#include "src/kapu_vex.exe/code_80027678/poly_sets.h"

#include "src/kapu_vex.exe/code_80027678/gte_blocks.h"
#include "src/kapu_vex.exe/code_80027678/model_data.h"

namespace kapu {
namespace {

// Inline-assembly site records.
constexpr uint32_t kTriSites = 0x8043272C;
constexpr uint32_t kQuadSites = 0x804327FC;
// Both functions start with the same six blocks.
constexpr uint32_t kLoad = 0, kWait1 = 1, kProject = 2, kWait2 = 3, kFacing = 4, kFacingStore = 5;
constexpr uint32_t kTriXyStore = 6, kTriWait = 7, kTriAverage = 8, kTriOtzStore = 9;
constexpr uint32_t kQuadXy0 = 6, kQuadXy1 = 7, kQuadXy2 = 8, kQuadV3Load = 9, kQuadV3Wait = 10,
                   kQuadV3Project = 11, kQuadXy3 = 12, kQuadWait = 13, kQuadAverage = 14,
                   kQuadOtzStore = 15;
constexpr uint32_t site(uint32_t base, uint32_t n) { return base + 16 * n; }

constexpr uint32_t kClutBandBits = 0x70000;  // bits 0-2 of the CLUT halfword
constexpr uint32_t kFt4CodeBit = 0x08000000;  // 0x24 -> 0x2C, 0x26 -> 0x2E

// Frame.
constexpr uint32_t kMac0 = 16;
constexpr uint32_t kOtz = 20;
constexpr uint32_t kFrameBytes = 24;

inline constexpr char kPlayerOtRangeKey[] = "player OT index";

// Links the packet at entry OTZ - bias of the player's table.
// MENDED: the console links any index; one outside 0..511 would write into
// the other buffer's table or the records around the tables, so such a
// packet is left filled but unlinked, with a rate-limited line.
void player_ot_link(module_instance* m, uint32_t ot, uint32_t otz, uint32_t packet, uint32_t len) {
  int32_t index = int32_t(otz) - load_s32(m, kPlayerOtBias);
  if (index < 0 || index >= int32_t(kPlayerOtEntries)) {
    port_log_limited(kPlayerOtRangeKey, 8,
                     "renderer: packet 0x%08X at player OT index %d (of %u) left unlinked\n",
                     packet, index, kPlayerOtEntries);
    return;
  }
  ot_link(m, ot + 4 * uint32_t(index), packet, len);
}

// Transforms three vertices and tells whether they face the camera.
bool front_facing(module_instance* m, fn_frame& f, uint32_t sites, uint32_t verts, uint32_t w) {
  gte_run(m, f, site(sites, kLoad), verts + kVertexSize * (w & 0xFF),
          verts + kVertexSize * ((w >> 8) & 0xFF), verts + kVertexSize * ((w >> 16) & 0xFF));
  gte_run(m, f, site(sites, kWait1));
  gte_run(m, f, site(sites, kProject));
  gte_run(m, f, site(sites, kWait2));
  gte_run(m, f, site(sites, kFacing));
  gte_run(m, f, site(sites, kFacingStore), f.local(kMac0));
  return load_s32(m, f.local(kMac0)) > 0;
}

void clut_band(module_instance* m, uint32_t p) {
  store_u32(m, p + kPktUv0Clut, (load_u32(m, p + kPktUv0Clut) & ~kClutBandBits) | load_u32(m, kSpDepthClut));
}

}  // namespace

// Brings the current buffer's triangle packets of a Poly_set up to date and
// links the front-facing ones into the player's table `ot`.
uint32_t Poly_set_tri_draw(module_instance* m, uint32_t set, uint32_t ot, uint32_t vp) {
  fn_frame f(m, kFrameBytes);
  guest_rec s{m, set};
  uint32_t verts = load_u32(m, vp), list = s.get(kPolySetTris), n = s.get(kPolySetTriCount);
  uint32_t colour = load_u32(m, kSpColour);
  uint32_t buffer = load_u8(m, kCurBufferNumber);
  for (uint32_t k = 0; k < n; ++k) {
    uint32_t r = list + kPolyRec68Size * k;
    if (!front_facing(m, f, kTriSites, verts, load_u32(m, r + kPolyRec68Vertices))) continue;
    uint32_t p = r + kPolyFt3Size * buffer;
    gte_run(m, f, site(kTriSites, kTriXyStore), p);
    gte_run(m, f, site(kTriSites, kTriWait));
    gte_run(m, f, site(kTriSites, kTriAverage));
    gte_run(m, f, site(kTriSites, kTriOtzStore), f.local(kOtz));
    clut_band(m, p);
    player_ot_link(m, ot, load_u32(m, f.local(kOtz)), p, kPolyFt3Len);
    store_u32(m, p + kPktColour, colour);
  }
  return 0;
}

// The same for the quads of a Poly_set.
uint32_t Poly_set_quad_draw(module_instance* m, uint32_t set, uint32_t ot, uint32_t vp) {
  fn_frame f(m, kFrameBytes);
  guest_rec s{m, set};
  uint32_t verts = load_u32(m, vp), list = s.get(kPolySetQuads), n = s.get(kPolySetQuadCount);
  uint32_t colour = load_u32(m, kSpColour);
  uint32_t buffer = load_u8(m, kCurBufferNumber);
  for (uint32_t k = 0; k < n; ++k) {
    uint32_t r = list + kPolyRec84Size * k;
    uint32_t w = load_u32(m, r + kPolyRec84Vertices);
    if (!front_facing(m, f, kQuadSites, verts, w)) continue;
    uint32_t p = r + kPolyFt4Size * buffer;
    gte_run(m, f, site(kQuadSites, kQuadXy0), p);
    gte_run(m, f, site(kQuadSites, kQuadXy1), p);
    gte_run(m, f, site(kQuadSites, kQuadXy2), p);
    gte_run(m, f, site(kQuadSites, kQuadV3Load), verts + kVertexSize * (w >> 24));
    gte_run(m, f, site(kQuadSites, kQuadV3Wait));
    gte_run(m, f, site(kQuadSites, kQuadV3Project));
    gte_run(m, f, site(kQuadSites, kQuadXy3), p);
    gte_run(m, f, site(kQuadSites, kQuadWait));
    gte_run(m, f, site(kQuadSites, kQuadAverage));
    gte_run(m, f, site(kQuadSites, kQuadOtzStore), f.local(kOtz));
    clut_band(m, p);
    player_ot_link(m, ot, load_u32(m, f.local(kOtz)), p, kPolyFt4Len);
    store_u32(m, p + kPktColour, colour | kFt4CodeBit);
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

#define LOAD_THREE_BY_ADDRESS \
  "lwc2 $0, 0(%0); lwc2 $1, 4(%0); lwc2 $2, 0(%1); lwc2 $3, 4(%1);lwc2 $4, 0(%2); lwc2 $5, 4(%2)"
#define KEY(line) "src/kapu_vex.exe/code_80027678:" #line

PORT_ASM_SITES(poly_sets,
    PORT_ASM_SITE(site(kTriSites, kLoad), LOAD_THREE_BY_ADDRESS, KEY(139)),
    PORT_ASM_SITE(site(kTriSites, kWait1), GTE_WAIT, KEY(141)),
    PORT_ASM_SITE(site(kTriSites, kProject), "rtpt", KEY(142)),
    PORT_ASM_SITE(site(kTriSites, kWait2), GTE_WAIT, KEY(143)),
    PORT_ASM_SITE(site(kTriSites, kFacing), "nclip", KEY(144)),
    PORT_ASM_SITE(site(kTriSites, kFacingStore), "swc2 $24, 0(%0)", KEY(148)),
    PORT_ASM_SITE(site(kTriSites, kTriXyStore), "swc2 $12, 8(%0); swc2 $13, 16(%0); swc2 $14, 24(%0)", KEY(151)),
    PORT_ASM_SITE(site(kTriSites, kTriWait), GTE_WAIT, KEY(152)),
    PORT_ASM_SITE(site(kTriSites, kTriAverage), "avsz3", KEY(153)),
    PORT_ASM_SITE(site(kTriSites, kTriOtzStore), "swc2 $7, 0(%0)", KEY(155)),
    PORT_ASM_SITE(site(kQuadSites, kLoad), LOAD_THREE_BY_ADDRESS, KEY(196)),
    PORT_ASM_SITE(site(kQuadSites, kWait1), GTE_WAIT, KEY(198)),
    PORT_ASM_SITE(site(kQuadSites, kProject), "rtpt", KEY(199)),
    PORT_ASM_SITE(site(kQuadSites, kWait2), GTE_WAIT, KEY(200)),
    PORT_ASM_SITE(site(kQuadSites, kFacing), "nclip", KEY(201)),
    PORT_ASM_SITE(site(kQuadSites, kFacingStore), "swc2 $24, 0(%0)", KEY(203)),
    PORT_ASM_SITE(site(kQuadSites, kQuadXy0), "swc2 $12, 8(%0)", KEY(206)),
    PORT_ASM_SITE(site(kQuadSites, kQuadXy1), "swc2 $13, 16(%0)", KEY(207)),
    PORT_ASM_SITE(site(kQuadSites, kQuadXy2), "swc2 $14, 24(%0)", KEY(208)),
    PORT_ASM_SITE(site(kQuadSites, kQuadV3Load), GTE_LDV0, KEY(209)),
    PORT_ASM_SITE(site(kQuadSites, kQuadV3Wait), GTE_WAIT, KEY(210)),
    PORT_ASM_SITE(site(kQuadSites, kQuadV3Project), "rtps", KEY(211)),
    PORT_ASM_SITE(site(kQuadSites, kQuadXy3), "swc2 $14, 32(%0)", KEY(212)),
    PORT_ASM_SITE(site(kQuadSites, kQuadWait), GTE_WAIT, KEY(213)),
    PORT_ASM_SITE(site(kQuadSites, kQuadAverage), "avsz4", KEY(214)),
    PORT_ASM_SITE(site(kQuadSites, kQuadOtzStore), "swc2 $7, 0(%0)", KEY(216)))

PORT_GAME_FILE(poly_sets,
    PORT_FN(0x80027BE0, Poly_set_tri_draw),
    PORT_FN(0x80027D94, Poly_set_quad_draw))
