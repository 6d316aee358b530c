// The stages' flat-square room: the map data their room files load (the
// default flat-square model set with its one model, the room's flat texture
// table and environment record), the texture cell and colour tables they
// send to VRAM.

#include "tests/support/synthetic_disc/synthetic_disc_parts.h"

namespace synthetic::build {
using namespace mips_asm;

namespace {

// The map data block, loaded at the default model set's place.
constexpr uint32_t kSetNearModel = 24, kSetFarModel = 28, kSetFarthestModel = 32;
constexpr uint32_t kModel = kRoomMapData + 0x40;    // Flat_model
constexpr uint32_t kModelUVs = kRoomMapData + 0x60;  // one 8-byte entry
constexpr uint32_t kModelPolys = kRoomMapData + 0x80;  // one Flat_poly
constexpr uint32_t kRamBits = 0xFFFFFF;
constexpr uint32_t kOffsetScale = 2;  // vertex bytes of +-64 reach +-256, half a square
constexpr int8_t kHalf = 64;
// One quadrilateral at the square's height, its texture drawn raw (command
// bit 0: the texels' colours as they are); corners in the GPU's order.
constexpr uint32_t kPolyRawTexture = 1u << 24;
constexpr uint32_t kPolyColour = 0x808080;
constexpr int8_t kCorners[4][2] = {{-kHalf, -kHalf}, {-kHalf, kHalf}, {kHalf, -kHalf}, {kHalf, kHalf}};
// The texture table's entry 0: the colour table, texture cell 0.
constexpr uint32_t kRoomClutId = uint32_t(kRoomClutY) << 6 | uint32_t(kRoomClutX) >> 4;
// Environment record: the depth table takes colour table 0 for view
// depths below 1024 (two bands of 512), table 1 (16 entries on) up to
// 2048 and table 2 from there; map drawing mode 0 (the view's squares).
constexpr uint32_t kEnvFogNear = 36, kEnvMapMode = 38;
constexpr uint16_t kRoomFogNear = 8000;
constexpr uint8_t kMapModeView = 0;
constexpr uint32_t kQuadSplitTable = 0x80097C90;  // 32 bytes

void put32(std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

}  // namespace

std::vector<uint8_t> room_map_data() {
  std::vector<uint8_t> d(kRoomMapBytes, 0);
  auto at = [](uint32_t address) { return address - kRoomMapData; };
  // The set: one model for every level of detail.
  for (uint32_t slot : {kSetNearModel, kSetFarModel, kSetFarthestModel}) put32(d, slot, kModel);
  put32(d, at(kModel) + 8, kOffsetScale << 28 | (kModelUVs & kRamBits));
  put32(d, at(kModel) + 12, 1u << 24 | (kModelPolys & kRamBits));
  // The UV entry: the whole 32 x 32 cell, (0,0) (31,0) (0,31) (31,31).
  put32(d, at(kModelUVs), 0x001F0000);
  put32(d, at(kModelUVs) + 4, 0x1F1F1F00);
  put32(d, at(kModelPolys), kPolyRawTexture | kPolyColour);
  for (uint32_t j = 0; j < 4; ++j) {
    d[at(kModelPolys) + 4 + 3 * j] = uint8_t(kCorners[j][0]);
    d[at(kModelPolys) + 6 + 3 * j] = uint8_t(kCorners[j][1]);
  }
  put32(d, at(kRoomTextures), kRoomClutId << 16);
  for (uint32_t band = 0; band < 32; ++band) d[at(kRoomEnvRecord) + band] = band < 2 ? 0 : band < 4 ? 1 : 2;
  d[at(kRoomEnvRecord) + kEnvFogNear] = uint8_t(kRoomFogNear);
  d[at(kRoomEnvRecord) + kEnvFogNear + 1] = uint8_t(kRoomFogNear >> 8);
  d[at(kRoomEnvRecord) + kEnvMapMode] = kMapModeView;
  return d;
}

// Texture cell 0 of page 29 (4-bit texels at VRAM x 832, y 256): colour 1
// everywhere, 8 halfwords by 32 lines.
std::vector<uint8_t> room_texture() { return std::vector<uint8_t>(kRoomTextureWidth * 2 * 32, 0x11); }

// The three 16-colour tables side by side: near, middle, far.
std::vector<uint8_t> room_cluts() {
  std::vector<uint8_t> c(kRoomClutWidth * 2, 0);
  for (auto [entry, colour] : {std::pair{1u, kRoomNearColour}, std::pair{17u, kRoomMiddleColour},
                               std::pair{33u, kRoomFarColour}}) {
    c[2 * entry] = uint8_t(colour);
    c[2 * entry + 1] = uint8_t(colour >> 8);
  }
  return c;
}

void put_box_quads(memory_image& image, uint32_t at) {
  const uint8_t faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 4, 5},
                               {2, 3, 6, 7}, {0, 2, 4, 6}, {1, 3, 5, 7}};
  for (uint32_t f = 0; f < 6; ++f)
    for (uint32_t turn = 0; turn < 2; ++turn) {
      const uint32_t q = at + 12 * (2 * f + turn);
      // The cell's corners (0,0), (31,0), (0,31), (31,31).
      image.put_words(q, {0x001F0000, 0x1F1F1F00});
      const uint8_t* v = faces[f];
      image.put_bytes(q + 8, turn ? std::vector<uint8_t>{v[1], v[0], v[3], v[2]}
                                  : std::vector<uint8_t>{v[0], v[1], v[2], v[3]});
    }
}

void put_cell_row(memory_image& cells, uint16_t number, int16_t x, int16_t y, int16_t z,
                  uint16_t strength, uint32_t data) {
  constexpr uint32_t kCellBytes = 12;
  const uint32_t cell = kMapCells + kCellBytes * number;
  cells.put16(cell, uint16_t(x));
  cells.put16(cell + 2, uint16_t(y));
  cells.put16(cell + 4, uint16_t(z));
  cells.put16(cell + 6, strength);
  cells.put32(cell + 8, data);
}

std::vector<uint8_t> put_wall_cell(memory_image& maps, memory_image& cells, int16_t x, int16_t z,
                                   uint32_t clut_id, uint16_t colour, uint32_t floor_clut_id) {
  constexpr uint16_t kStrength = 100;
  constexpr uint32_t kDrawEntries = 24;                 // six words
  constexpr uint32_t kModel = kWallCellData + 0x60;     // list form
  constexpr uint32_t kUVs = kWallCellData + 0x80;       // 8 bytes a quad: the wall, the floor
  constexpr uint32_t kQuads = kWallCellData + 0x90;     // 16 bytes a quad: the wall, the floor
  constexpr uint32_t kOffsetShift = 2;                  // offset bytes x 4
  constexpr uint32_t kTwoSided = 1u << 30, kNeutral = 0x808080;
  constexpr uint32_t kPage = 29;
  constexpr uint32_t kWallTexture = 0, kFloorTexture = 1;  // texture word by group
  for (uint32_t e = 0; e < 6; ++e) maps.put32(kWallCellData + kDrawEntries + 4 * e, kModel & 0xFFFFFF);
  maps.put8(kModel, 2);      // two texture words: the wall's, the floor's
  maps.put8(kModel + 1, 2);  // two groups: the wall, the floor under it
  maps.put16(kModel + 2, kStrength);
  maps.put32(kModel + 4, clut_id << 16 | kPage);
  maps.put32(kModel + 8, floor_clut_id << 16 | kPage);
  for (uint32_t g = 0; g < 2; ++g) {
    const uint32_t texture = g ? kFloorTexture : kWallTexture;
    maps.put32(kModel + 12 + 8 * g, kOffsetShift << 28 | texture << 24 | ((kUVs + 8 * g) & 0xFFFFFF));
    maps.put32(kModel + 16 + 8 * g, 1u << 24 | ((kQuads + 16 * g) & 0xFFFFFF));
    maps.put_words(kUVs + 8 * g, {0x001F0000, 0x1F1F1F00});  // the whole 32 x 32 cell
  }
  maps.put32(kQuads, kTwoSided | kNeutral);
  // The wall's corners (x, height above the floor, z) in offset bytes: top
  // left, top right, bottom left, bottom right as seen from the player's
  // place, on the near edge.
  const int wall[4][3] = {{64, 128, 64}, {-64, 128, 64}, {64, 0, 64}, {-64, 0, 64}};
  // The floor of the cell's square, facing up as the room's flat squares
  // do, in the room's texture cell through the floor's colour tables (the
  // depth picks the band's table as it does for the squares around it):
  // the square is the cell's, so without it the floor behind the wall's
  // foot would stay empty.
  const int floor[4][3] = {{-64, 0, -64}, {-64, 0, 64}, {64, 0, -64}, {64, 0, 64}};
  maps.put32(kQuads + 16, kNeutral);
  for (uint32_t k = 0; k < 4; ++k)
    for (uint32_t a = 0; a < 3; ++a) {
      maps.put8(kQuads + 4 + 3 * k + a, uint8_t(wall[k][a]));
      maps.put8(kQuads + 16 + 4 + 3 * k + a, uint8_t(floor[k][a]));
    }
  put_cell_row(cells, kWallCellNumber, x, 0, z, kStrength, kWallCellData);
  std::vector<uint8_t> cluts(kWallCellClutWidth * 2, 0);
  for (uint32_t entry : {1u, 17u, 33u}) {
    cluts[2 * entry] = uint8_t(colour);
    cluts[2 * entry + 1] = uint8_t(colour >> 8);
  }
  return cluts;
}

memory_image put_room_rim(memory_image& maps, memory_image& cells, uint32_t grid, uint32_t x0,
                          uint32_t z0, uint32_t width, uint32_t depth, uint16_t number,
                          uint32_t data) {
  constexpr uint16_t kStrength = 100;
  constexpr uint32_t kGroupsAt = 0x30, kPolyAt = 0x90, kModelAt = 0xA0;
  constexpr uint32_t kDrawEntries = 24, kGroupBytes = 16;
  constexpr int16_t kTop = -4096, kBottom = 4096;
  constexpr uint16_t kBlock = 2;  // a block pushed out sideways; footprint: the box
  constexpr uint32_t kPage = 29;
  // A square's world edge: square s spans edge(s) to edge(s + 1).
  auto edge = [](uint32_t s) { return int32_t(s) * 512 - 32768; };
  // The ring in the grid: the first and last row, the first and last column.
  for (uint32_t z = 0; z < depth; ++z)
    for (uint32_t x = 0; x < width; ++x)
      if (x == 0 || z == 0 || x + 1 == width || z + 1 == depth)
        maps.put16(grid + 2 * (x + width * z), number);
  // The cell's origin is the grid's low corner; its groups' bounds are
  // taken from there.
  const int32_t ox = edge(x0), oz = edge(z0);
  const int32_t w = edge(x0 + width) - ox, d = edge(z0 + depth) - oz;
  // Each side's solid reaches kInside units over the enclosed squares.
  constexpr int32_t kInside = 64, kRing = 512 + kInside;
  const int32_t sides[4][4] = {
      {0, kRing, 0, d},       // toward lower x
      {w - kRing, w, 0, d},   // toward higher x
      {0, w, 0, kRing},       // toward lower z
      {0, w, d - kRing, d}};  // toward higher z
  memory_image rim(data, kRoomRimBytes);
  const uint32_t groups = data + kGroupsAt, poly = data + kPolyAt, model = data + kModelAt;
  rim.put32(data + 4, groups);  // intact
  rim.put32(data + 8, groups);  // broken: the same, it never breaks
  for (uint32_t e = 0; e < 6; ++e) rim.put32(data + kDrawEntries + 4 * e, model & 0xFFFFFF);
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t g = groups + kGroupBytes * k;
    for (uint32_t b = 0; b < 4; ++b) rim.put16(g + 2 * b, uint16_t(sides[k][b]));
    rim.put_words(g + 8, {poly, 1});
  }
  rim.put16(poly, uint16_t(kTop));
  rim.put16(poly + 2, uint16_t(kBottom));
  rim.put16(poly + 4, kBlock);
  // The model: one texture word, then one group (its UV list's and quads'
  // words) of no quads.
  rim.put8(model, 1);
  rim.put8(model + 1, 1);
  rim.put16(model + 2, kStrength);
  rim.put32(model + 4, kPage);
  rim.put32(model + 8, model & 0xFFFFFF);
  rim.put32(model + 12, model & 0xFFFFFF);
  put_cell_row(cells, number, int16_t(ox), 0, int16_t(oz), kStrength, data);
  return rim;
}

void add_room_tables(memory_image& image) {
  // The map selection's far limits by view distance level (the levels'
  // own distances), both tables.
  for (uint32_t table : {kFarLimits, kFarLimits + 12})
    image.put_words(table, {3584, 1664, 768});
  // The split of a large quad into a 3 x 3 grid of points (0-3 its
  // corners, 4 and 8 the midpoints of edges 0-1 and 2-3, 5 and 7 of 0-2
  // and 1-3, 6 the centre): four sub-quads in the GPU's vertex order, then
  // the four filling triangles, each an edge of the whole quad and its
  // midpoint, which close the cracks a neighbour drawn unsplit would leave
  // along that edge.
  image.put_bytes(kQuadSplitTable, {0, 4, 5, 6, 4, 1, 6, 7, 5, 6, 2, 8, 6, 7, 8, 3,
                                    0, 1, 4, 1, 3, 7, 3, 2, 8, 2, 0, 5, 0, 0, 0, 0});
}

}  // namespace synthetic::build
