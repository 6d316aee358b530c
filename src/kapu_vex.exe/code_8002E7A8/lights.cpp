// The three directional lights and the background colour, and the baking
// of their light into the modulation colours of the map's quads after a
// stage load.
#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"
#include "src/kapu_vex.exe/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/map_cell.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/code_8002E7A8/view_env.h"
#include "src/kapu_vex.exe/imports.h"

namespace kapu {
namespace {

// Light records: three colours (4 bytes apart), three directions (8 bytes
// apart) and the background colour.
constexpr uint32_t kLightColours = 0x80098858;
constexpr uint32_t kLightColourStride = 4;
constexpr uint32_t kLightDirs = 0x80098870;
constexpr uint32_t kLightDirStride = 8;
constexpr uint32_t kBackColour = 0x80098900;  // three i32
constexpr uint32_t kLightCount = 3;
constexpr uint8_t kDefaultColours[3][3] = {{160, 160, 160}, {96, 96, 96}, {0, 0, 0}};
constexpr int16_t kDiagonal = 2364;  // 4096 / sqrt(3)
constexpr int16_t kDefaultDirs[3][3] = {
    {kDiagonal, kDiagonal, kDiagonal}, {kDiagonal, kDiagonal, -kDiagonal}, {0, 0, 0}};
constexpr int32_t kDefaultBack = 160;
constexpr uint32_t kColourToFixed = 16;  // 255 -> 4080, just under 1.0

// The loaded-data directory: {id, address} pairs up to the first address 0.
constexpr uint32_t kDataDirAddrs = 0x8013A004;
constexpr uint32_t kDataDirStride = 8;
constexpr uint32_t kDataDirCompared = 512;

// Map_cell_data draw entries and the resident block's.
constexpr uint32_t kDrawEntries = 24;
constexpr uint32_t kDrawEntryCount = 6;
constexpr uint32_t kResidentEntries = 0x801F6048;

// Cell_model, Cell_quad_group and Cell_quad.
constexpr port::field<uint8_t> kModelTexCount{0};
constexpr port::field<uint8_t> kModelGroupByte{1};
constexpr uint32_t kModelGroupMask = 0x3F;
constexpr port::field<uint16_t> kModelAttr{2};
constexpr uint32_t kModelTexWords = 4;
constexpr uint32_t kQuadGroupSize = 8;
constexpr port::field<uint32_t> kGroupQuads{4};
constexpr uint32_t kGroupCountShift = 24;
constexpr uint32_t kQuadSize = 16;
constexpr uint32_t kQuadVerts = 4;  // x (i8), y (u8, up), z (i8) per vertex
constexpr uint32_t kQuadKeepBit = 1u << 26;
constexpr uint32_t kQuadBakeBit = 1u << 24;
constexpr uint32_t kColourMask = 0xFFFFFF;
constexpr uint32_t kNormalLimit = 26754;
constexpr uint32_t kNeutral = 128;

uint32_t ram(uint32_t word) { return kMainRam | (word & kCellDataAddrMask); }

uint32_t data_dir_addr(module_instance* m, uint32_t k) {
  return load_u32(m, kDataDirAddrs + kDataDirStride * k);
}

// Loads the background colour, the light directions and the light colours
// into the geometry coprocessor.
void load_lights(module_instance* m, uint32_t mat) {
  for (uint32_t k = 0; k < kMatrixSize; k += 4) store_u32(m, mat + k, 0);
  guest_rec back{m, kBackColour}, mr{m, mat};
  SetBackColor(m, back.get(kVecX), back.get(kVecY), back.get(kVecZ));
  for (uint32_t j = 0; j < kLightCount; ++j) {
    guest_rec d{m, kLightDirs + kLightDirStride * j};
    mr.set(mat_entry(j, 0), d.get(kSvX));
    mr.set(mat_entry(j, 1), d.get(kSvY));
    mr.set(mat_entry(j, 2), d.get(kSvZ));
  }
  SetLightMatrix(m, mat);
  for (uint32_t j = 0; j < kLightCount; ++j)
    for (uint32_t c = 0; c < 3; ++c)
      mr.set(mat_entry(c, j), load_u8(m, kLightColours + kLightColourStride * j + c) * kColourToFixed);
  SetColorMatrix(m, mat);
}

// Bakes every quad group of the cell models named by six draw entries.
void bake_entries(module_instance* m, uint32_t entries) {
  for (uint32_t e = 0; e < kDrawEntryCount; ++e) {
    guest_rec model{m, ram(load_u32(m, entries + 4 * e))};
    uint32_t groups = model.get(kModelGroupByte) & kModelGroupMask;
    uint32_t first = model.addr + kModelTexWords + 4 * model.get(kModelTexCount);
    for (uint32_t g = 0; g < groups; ++g) Light_poly_group(m, first + kQuadGroupSize * g);
  }
}

constexpr uint32_t kLightFrame = kMatrixSize;

}  // namespace

// After a stage load: refreshes the attribute of every map cell whose data
// is loaded, then sets the default lights and bakes every loaded block.
uint32_t Map_cells_prepare(module_instance* m) {
  fn_frame f(m);
  for (uint32_t i = 0; i < kMapCellCount; ++i) {
    guest_rec cell{m, kMapCells + kMapCellSize * i};
    uint32_t p = cell.get(kCellDataWord);
    if (p == 0) continue;
    for (uint32_t k = 0; k < kDataDirCompared; ++k) {
      uint32_t addr = data_dir_addr(m, k);
      if (addr == 0) break;
      if ((addr & kCellDataAddrMask) != (p & kCellDataAddrMask)) continue;
      guest_rec model{m, ram(load_u32(m, ram(p) + kDrawEntries))};
      cell.set(kCellAttr, model.get(kModelAttr));
      break;
    }
  }
  Light_defaults_set(m);
  Light_bake_all(m);
  return 0;
}

// Writes the default lights: two white lights along space diagonals, a
// third off, and a grey background.
uint32_t Light_defaults_set(module_instance* m) {
  fn_frame f(m);
  for (uint32_t j = 0; j < kLightCount; ++j) {
    for (uint32_t c = 0; c < 3; ++c) {
      store_u8(m, kLightColours + kLightColourStride * j + c, kDefaultColours[j][c]);
      store_u16(m, kLightDirs + kLightDirStride * j + 2 * c, kDefaultDirs[j][c]);
    }
    store_u32(m, kBackColour + 4 * j, kDefaultBack);
  }
  return 0;
}

// Loads the lights and bakes every block of the loaded-data directory.
uint32_t Light_bake_all(module_instance* m) {
  fn_frame f(m, kLightFrame);
  load_lights(m, f.local(0));
  for (uint32_t k = 0;; ++k) {
    uint32_t addr = data_dir_addr(m, k);
    if (addr == 0) break;
    bake_entries(m, ram(addr) + kDrawEntries);
  }
  return 0;
}

// Loads the lights and bakes the resident block.
uint32_t Light_matrix_set(module_instance* m) {
  fn_frame f(m, kLightFrame);
  load_lights(m, f.local(0));
  bake_entries(m, kResidentEntries);
  return 0;
}

// Bakes the lit colour of each quad's face normal into its flag word,
// except quads marked to keep their colour (bit 26 without bit 24).
uint32_t Light_poly_group(module_instance* m, uint32_t group) {
  fn_frame f(m, 3 * kVectorSize + kVectorSize + kSvectorSize + 8);
  uint32_t e1 = f.local(0), e2 = e1 + kVectorSize, n = e2 + kVectorSize;
  uint32_t unit = n + kVectorSize, normal = unit + kVectorSize, colour = normal + kSvectorSize;
  uint32_t result = colour + 4;
  uint32_t w = guest_rec{m, group}.get(kGroupQuads);
  uint32_t count = w >> kGroupCountShift;
  uint32_t quads = ram(w);
  for (uint32_t q = 0; q < count; ++q) {
    uint32_t quad = quads + kQuadSize * q;
    uint32_t flags = load_u32(m, quad);
    if ((flags & kQuadKeepBit) && !(flags & kQuadBakeBit)) continue;
    auto vertex = [&](uint32_t i, int32_t out[3]) {
      uint32_t v = quad + kQuadVerts + 3 * i;
      out[0] = load_s8(m, v);
      out[1] = -int32_t(load_u8(m, v + 1));
      out[2] = load_s8(m, v + 2);
    };
    int32_t v0[3], v1[3], v2[3];
    vertex(0, v0);
    vertex(1, v1);
    vertex(2, v2);
    guest_rec a{m, e1}, b{m, e2}, nr{m, n};
    a.set(kVecX, v1[0] - v0[0]);
    a.set(kVecY, v1[1] - v0[1]);
    a.set(kVecZ, v1[2] - v0[2]);
    b.set(kVecX, v2[0] - v0[0]);
    b.set(kVecY, v2[1] - v0[1]);
    b.set(kVecZ, v2[2] - v0[2]);
    OuterProduct0(m, e1, e2, n);
    int32_t x = nr.get(kVecX), y = nr.get(kVecY), z = nr.get(kVecZ);
    int32_t big = abs32(y) < abs32(x) ? x : y;
    if (!(abs32(z) < abs32(big))) big = z;
    uint32_t mag = abs32(big);
    uint32_t k = 0;
    while (mag > kNormalLimit) mag >>= 1, ++k;
    nr.set(kVecX, x >> k);
    nr.set(kVecY, y >> k);
    nr.set(kVecZ, z >> k);
    VectorNormal(m, n, unit);
    guest_rec u{m, unit}, s{m, normal};
    s.set(kSvX, u.get(kVecX));
    s.set(kSvY, u.get(kVecY));
    s.set(kSvZ, u.get(kVecZ));
    store_u32(m, colour, kNeutral | kNeutral << 8 | kNeutral << 16);
    NormalColorCol(m, normal, colour, result);
    store_u32(m, quad, (flags & ~kColourMask) | (load_u32(m, result) & kColourMask));
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(lights,
    PORT_FN(0x8003A3B4, Map_cells_prepare),
    PORT_FN(0x8003A480, Light_defaults_set),
    PORT_FN(0x8003A538, Light_bake_all),
    PORT_FN(0x8003A744, Light_matrix_set),
    PORT_FN(0x8003A918, Light_poly_group))
