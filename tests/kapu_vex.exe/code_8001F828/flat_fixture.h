// Fixture for the flat-square drawers: a view in which a flat square faces
// the eye (world x to screen x, world z to screen y, world y to depth, 1024
// ahead, a quarter of the offsets on screen), the 3D ordering table, one
// texture-table entry, and models built from literal polygons.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kapu_vex.exe/code_8001F828/render_fixture.h"

namespace flat_test {

constexpr uint32_t kFlatSquareDraw = 0x8002196C;
constexpr uint32_t kFlatModelDraw = 0x80021B14;
constexpr uint32_t kSetTable = 0x80139F00;
constexpr uint32_t kDefaultSet = 0x80194000;
constexpr uint32_t kTexTable = 0x800BADB0;
constexpr uint32_t kNearList = 0x800BBE50;
constexpr uint32_t kFogWord = 0x1F800138;
constexpr uint32_t kClutWord = 0x1F8001C0;
constexpr uint32_t kPageWord = 0x1F8001C4;
constexpr uint32_t kScaled = 0x1F80001C;
constexpr uint32_t kModel = 0x80140000;
constexpr uint32_t kPolys = 0x80140100;
constexpr uint32_t kUVs = 0x80140400;
constexpr uint32_t kPos = 0x80108000;

// A polygon: header and four (x, z) vertex bytes (y unused).
struct poly {
  uint32_t header;
  int8_t v[4][2];
};
// Quadrilaterals front-facing and back-facing for the fixture's view.
constexpr int8_t kFront[4][2] = {{-8, -8}, {8, -8}, {-8, 8}, {8, 8}};
constexpr int8_t kBack[4][2] = {{8, -8}, {-8, -8}, {8, 8}, {-8, 8}};

class FlatTest : public port_test::RenderTest {
 protected:
  FlatTest() {
    // The view: world x to screen x, world z to screen y, world y to depth,
    // 1024 ahead; screen distance 256 (a quarter of the offsets at 1024).
    rotation_matrix({4096, 0, 0, 0, 0, 4096, 0, 4096, 0});
    projection(256);
    translation(0, 0, 1024);
    put_vector(kScaled, 0, 0, 1024);
    scene_ot();
    put_words(kTexTable + 8, {0x7A400005, 0x0D0C0B0A});  // entry 1: CLUT 0x7A40, cell 5
    poke32(kFogWord, 0x00030000);
  }

  // A model of the given polygons at kModel, offsets scaled by 2^scale.
  void model(const std::vector<poly>& polys, uint32_t scale = 2, uint32_t texture = 0) {
    poke32(kModel + 4, texture);
    poke32(kModel + 8, scale << 28 | (kUVs & 0xFFFFFF));
    poke32(kModel + 12, uint32_t(polys.size()) << 24 | (kPolys & 0xFFFFFF));
    for (size_t k = 0; k < polys.size(); ++k) {
      uint32_t p = kPolys + 16 * uint32_t(k);
      poke32(p, polys[k].header);
      for (uint32_t j = 0; j < 4; ++j) {
        poke8(p + 4 + 3 * j, uint8_t(polys[k].v[j][0]));
        poke8(p + 5 + 3 * j, 0x55);  // y: not used
        poke8(p + 6 + 3 * j, uint8_t(polys[k].v[j][1]));
      }
    }
  }
  // Draws the model at height y with the far drawer (or the one given).
  void draw(uint32_t flags, int32_t y = 0, uint32_t drawer = kFlatModelDraw) {
    put_svector(kPos, 0, y, 0);
    call(drawer, kModel + 8, kPos, flags);
  }
  static uint32_t xy(int32_t x, int32_t y) { return uint32_t(x & 0xFFFF) | uint32_t(y) << 16; }
  std::vector<uint32_t> packet(uint32_t p, uint32_t words) { return this->words(p + 4, words); }
};

}  // namespace flat_test
