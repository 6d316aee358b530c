// The player's polygon sets: front faces only, the current buffer's packet
// only, the CLUT's band bits, the index OTZ - bias in the 512-entry table
// (outside it: filled, not linked), and the quad code.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_80027678/draw_fixture.h"

namespace poly_sets_test {

namespace {

constexpr uint32_t kTriDrawAt = 0x80027BE0;
constexpr uint32_t kQuadDrawAt = 0x80027D94;
// Signed bias that the drawers subtract from a polygon's OTZ to get its table index.
constexpr uint32_t kBias = 0x80098550;
constexpr uint32_t kPlayerOt = 0x8009BF88;
constexpr uint32_t kSpBuffer = 0x1F800000;
constexpr uint32_t kSpColour = 0x1F8000E4;

constexpr uint32_t kSet = 0x80110000;
// The gaps limit the record numbers: 768 bytes hold 11 triangle records of 68 bytes, and the 1024
// after kQuads hold 12 quad records of 84.
constexpr uint32_t kTris = 0x80110100;
constexpr uint32_t kQuads = 0x80110400;
constexpr uint32_t kVerts = 0x80110800;

// Vertices at depth 1000, seen through the identity (screen = x, y): a
// triangle 0-1-2 facing the camera (OTZ 249), the same backwards, and a
// quad 0-1-2-3 (OTZ 250).
class PolySetTest : public port_test::DrawTest {
 protected:
  PolySetTest() {
    // Control registers 0, 2 and 4 carry the matrix diagonal in their low halves, and 4096 is 1.0
    // in 4.12 fixed point.
    for (uint32_t r : {0u, 2u, 4u}) gte_write_control(r, 4096);
    put_svector(kVerts + 0, 0, 0, 1000);
    put_svector(kVerts + 8, 100, 0, 1000);
    put_svector(kVerts + 16, 0, 100, 1000);
    put_svector(kVerts + 24, 100, 100, 1000);
    put_words(kSet, {0, kTris, kQuads, kVerts});
    // Each entry ends its own chain instead of linking to the one below, so a changed entry means
    // a packet was linked there.
    for (uint32_t k = 0; k < 512; ++k) poke32(kPlayerOt + 4 * k, kOtEnd);
    poke32(kSpColour, 0x24808080);
    poke32(kSpDepthClut, 0x00410000);
  }
  void counts(uint32_t tris, uint32_t quads) {
    poke8(kSet, tris);
    poke8(kSet + 1, quads);
  }
  // Triangle record k with vertex numbers a, b, c; both packets garbage
  // apart from the data's uv, CLUT and tpage words.
  void tri(uint32_t k, uint32_t a, uint32_t b, uint32_t c) {
    uint32_t r = kTris + 68 * k;
    fill(r, 64, 0xEE);
    for (uint32_t p : {r, r + 32}) put_words(p + 12, {0x7F0F1234});
    // The vertex numbers follow the two 32-byte packets, one per byte. The top byte is filler that
    // must not affect the drawing.
    poke32(r + 64, a | b << 8 | c << 16 | 0xAA000000);
  }
  void quad(uint32_t k, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    uint32_t r = kQuads + 84 * k;
    fill(r, 80, 0xEE);
    for (uint32_t p : {r, r + 40}) put_words(p + 12, {0x7F0F1234});
    poke32(r + 80, a | b << 8 | c << 16 | d << 24);
  }
  std::vector<uint32_t> player_linked(uint32_t k) {
    std::vector<uint32_t> out;
    // Links keep only 24 address bits, so the top bit is put back for reading. The newest packet
    // comes first, and the cap of 100 ends a looping chain.
    for (uint32_t n = peek32(kPlayerOt + 4 * k) & 0xFFFFFF; n != kOtEnd && out.size() < 100;
         n = peek32(n | 0x80000000u) & 0xFFFFFF)
      out.push_back(n | 0x80000000u);
    return out;
  }
  std::vector<uint32_t> player_used() {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < 512; ++k)
      if (peek32(kPlayerOt + 4 * k) != kOtEnd) out.push_back(k);
    return out;
  }
};

TEST_F(PolySetTest, EmptySetsLinkNothing) {
  counts(0, 0);
  // A drawable triangle lies behind the zero count, so a loop that ran once before testing the
  // count would change its bytes.
  tri(0, 0, 1, 2);
  std::vector<uint8_t> before = bytes(kTris, 68);
  call(kTriDrawAt, kSet, kPlayerOt, kSet + 12);
  call(kQuadDrawAt, kSet, kPlayerOt, kSet + 12);
  EXPECT_TRUE(player_used().empty());
  EXPECT_EQ(bytes(kTris, 68), before);
}

TEST_F(PolySetTest, AFrontTriangleFillsTheCurrentBuffersPacket) {
  counts(2, 0);
  tri(0, 0, 1, 2);
  tri(1, 0, 2, 1);  // facing away
  // OTZ 249 less 242 gives entry 7.
  poke32(kBias, 249 - 7);
  std::vector<uint8_t> back = bytes(kTris + 68, 68);
  for (uint32_t buffer : {0u, 1u}) {
    SCOPED_TRACE(buffer);
    poke8(kSpBuffer, buffer);
    uint32_t p = kTris + 32 * buffer, other = kTris + 32 * (1 - buffer);
    std::vector<uint8_t> untouched = bytes(other, 32);
    call(kTriDrawAt, kSet, kPlayerOt, kSet + 12);
    EXPECT_EQ(player_linked(7).front(), p);
    // The table is not cleared between passes, so buffer 1's packet links to buffer 0's. The CLUT
    // 0x7F0F becomes 0x7F49, not 0x7F4F: bits 1 and 2 of the old band are dropped before 0x41 is
    // merged, while bit 3 stays.
    EXPECT_EQ(words(p, 8), (std::vector<uint32_t>{
                               buffer ? (kTris & 0xFFFFFF) | 0x07000000 : 0x07FFFFFF, 0x24808080, xy(0, 0),
                               0x7F491234, xy(100, 0), 0xEEEEEEEE, xy(0, 100), 0xEEEEEEEE}));
    EXPECT_EQ(bytes(other, 32), untouched);
    EXPECT_EQ(bytes(kTris + 68, 68), back) << "a back face keeps its packets";
  }
}

TEST_F(PolySetTest, TheIndexIsOtzLessTheBias) {
  counts(1, 0);
  struct bias_case {
    int32_t bias;
    int32_t index;  // -1: not linked
  };
  // Both edges of the table: 249 - 249 = 0 and 249 + 262 = 511 are linked, while 249 - 250 = -1
  // and 249 + 263 = 512 are not.
  const bias_case cases[] = {{249, 0}, {249 - 511, 511}, {250, -1}, {249 - 512, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bias);
    for (uint32_t k = 0; k < 512; ++k) poke32(kPlayerOt + 4 * k, kOtEnd);
    tri(0, 0, 1, 2);
    poke32(kBias, uint32_t(c.bias));
    // The table is 512 entries of 4 bytes, so a link at index -1 or 512 would land right beside
    // it.
    auto g = guard({{kPlayerOt, 2048}});
    call(kTriDrawAt, kSet, kPlayerOt, kSet + 12);
    EXPECT_TRUE(g.intact());
    EXPECT_EQ(peek32(kTris + 8), xy(0, 0)) << "filled either way";
    if (c.index < 0) {
      EXPECT_TRUE(player_used().empty());
    } else {
      EXPECT_EQ(player_used(), std::vector<uint32_t>{uint32_t(c.index)});
    }
  }
}

TEST_F(PolySetTest, QuadsTakeTheirFourthVertexAndTheQuadCode) {
  counts(0, 1);
  quad(0, 0, 1, 2, 3);
  poke32(kBias, 250);
  struct colour_case {
    uint32_t colour, code;
  };
  // The quad code is the colour word with 0x08 set in its top byte, so 0x24 becomes 0x2C and 0x26
  // becomes 0x2E, keeping the see-through bit.
  for (colour_case c : {colour_case{0x24808080, 0x2C808080}, colour_case{0x26102030, 0x2E102030}}) {
    poke32(kSpColour, c.colour);
    poke32(kSpDepthClut, 0x00050000);
    call(kQuadDrawAt, kSet, kPlayerOt, kSet + 12);
    // The second pass reuses the packet the first one filled, and its CLUT stays 0x7F0D because
    // the same band is merged again.
    EXPECT_EQ(words(kQuads, 10),
              (std::vector<uint32_t>{0x09FFFFFF, c.code, xy(0, 0), 0x7F0D1234, xy(100, 0), 0xEEEEEEEE,
                                     xy(0, 100), 0xEEEEEEEE, xy(100, 100), 0xEEEEEEEE}));
    // Entry 0 (250 - 250) is emptied so that the next pass's tag again ends the chain.
    poke32(kPlayerOt, kOtEnd);
  }
}

}  // namespace

}  // namespace poly_sets_test
