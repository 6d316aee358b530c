// The title screen's drawing: byte-exact packets and their ordering-table
// places for the backdrop, the prompt and the menu (highlight, difficulty
// label widths, panel), and the scene table spliced per buffer.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/frame_kit.h"

namespace title_draw_test {

namespace {

// Entry addresses of the four routines under test, which the cases run through call(). The menu
// draw takes the cursor as its argument; the other three are called with none.
constexpr uint32_t kSceneDrawAt = 0x800137D4;
constexpr uint32_t kBackdropDrawAt = 0x80013FB8;
constexpr uint32_t kPromptDrawAt = 0x80014394;
constexpr uint32_t kMenuDrawAt = 0x8001456C;

constexpr uint32_t kCompletions = 0x800C1B28;
constexpr uint32_t kDifficulty = 0x800C1B6B;
// Two scene tables lie 0x4000 bytes apart, one for each display buffer. That is 4096 four-byte
// entries each, so buffer 1's table starts at 0x800A8D40 and a table's last entry is at 4 * 4095.
constexpr uint32_t kSceneOt0 = 0x800A4D40;

// Tokens answered for the graphics library's page and colour-table ids.
uint32_t page_token(uint32_t tp, uint32_t abr, uint32_t x, uint32_t y) {
  // Each argument gets its own bits, so a wrong one shows up in the packet. For example (1, 2,
  // 576, 256) gives 0x1000 | 0x200 | 9 << 1 | 1 = 0x1213. Two x values within the same 64-wide
  // column give the same token.
  return tp << 12 | abr << 8 | (x / 64) << 1 | (y >= 256 ? 1 : 0);
}
// Holds 16 bits as long as y is 490 to 521 and x is under 1024. For example (16, 497) gives 0x8000
// | 7 << 10 | 16 = 0x9C10.
uint32_t clut_token(uint32_t x, uint32_t y) { return 0x8000 | (y - 490) << 10 | x; }

// One quad corner: screen position x, y and texture position u, v. The u and v values must fit a
// byte, because ft4 shifts them without masking.
struct corner {
  int32_t x, y;
  uint32_t u, v;
};

// Masking both halves keeps a negative x from spilling into y. For example (56, 176) packs to
// 0x00B00038.
uint32_t xy(int32_t x, int32_t y) { return uint32_t(y & 0xFFFF) << 16 | uint32_t(x & 0xFFFF); }

// Words 1..9 of a textured quad.
std::vector<uint32_t> ft4(uint32_t page, uint32_t clut, const std::vector<corner>& c) {
  // Expects exactly four corners, in the order top left, top right, bottom left, bottom right. The
  // colour table id rides above the first corner's u, v and the page id above the second's; the
  // upper halves for the last two stay zero.
  return {0x2C808080u,
          xy(c[0].x, c[0].y), clut << 16 | c[0].v << 8 | c[0].u,
          xy(c[1].x, c[1].y), page << 16 | c[1].v << 8 | c[1].u,
          xy(c[2].x, c[2].y), c[2].v << 8 | c[2].u,
          xy(c[3].x, c[3].y), c[3].v << 8 | c[3].u};
}

class TitleDrawTest : public port_test::FrameTest {
 protected:
  TitleDrawTest() {
    // The tokens stand in for the library's results, so a packet can be checked for the exact page
    // and table arguments that the drawing code passed.
    answer_import("GetTPage", [](const port_test::import_call& c) {
      return page_token(c.args[0], c.args[1], c.args[2], c.args[3]);
    });
    answer_import("GetClut", [](const port_test::import_call& c) { return clut_token(c.args[0], c.args[1]); });
    answer_import("func_800175D8", [](const port_test::import_call&) { return 0u; });
    answer_import("func_800175FC", [](const port_test::import_call&) { return 0u; });
    answer_import("VSync", [](const port_test::import_call&) { return 0u; });  // the model pass's timing
    // The title camera's view is built by the camera; its geometry is not
    // looked at here.
    for (const char* name : {"ratan2", "rsin", "rcos", "RotMatrixYXZ", "TransposeMatrix", "ApplyMatrixLV"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
  }
  // Starts at word 1 because word 0 is the tag, holding the link and the length, which the tests
  // check separately.
  std::vector<uint32_t> body(uint32_t p, uint32_t n) {
    std::vector<uint32_t> out;
    for (uint32_t i = 1; i <= n; ++i) out.push_back(packet_word(p, i));
    return out;
  }
};

TEST_F(TitleDrawTest, ThePromptsTwoLines) {
  call(kPromptDrawAt);
  // Two packets of ten words each, one tag and nine body words, make 80 bytes.
  EXPECT_EQ(prim_bytes(), 80u);
  std::vector<uint32_t> p = ot_packets(2);
  // A newly added packet goes to the head of its entry, so the second line comes first in the
  // list.
  ASSERT_EQ(p, (std::vector<uint32_t>{kPrimArea + 40, kPrimArea}));
  uint32_t page = page_token(0, 0, 320, 256), clut = clut_token(0, 497);
  EXPECT_EQ(packet_len(kPrimArea), 9u);
  EXPECT_EQ(body(kPrimArea, 9), ft4(page, clut, {{56, 176, 0, 160}, {264, 176, 208, 160}, {56, 192, 0, 176}, {264, 192, 208, 176}}));
  // This line is 256 pixels wide (32 to 288), but u is a byte, so its right edge stops at 255.
  EXPECT_EQ(body(kPrimArea + 40, 9),
            ft4(page, clut, {{32, 208, 0, 176}, {288, 208, 255, 176}, {32, 232, 0, 200}, {288, 232, 255, 200}}));
}

TEST_F(TitleDrawTest, TheMenuHighlightsTheCursorsItemOverItsPanel) {
  // The cluts are the x positions of the three items' colour tables in row 497: 32 marks the item
  // under the cursor and 16 the others. With label false, the label fields are unused.
  struct row {
    const char* name;
    uint32_t cursor;
    int32_t completions;
    uint32_t difficulty;
    uint32_t cluts[3];
    bool label;
    uint32_t label_clut;
    int32_t x0, x1;
    uint32_t u0, u1, v0, v1;
    int32_t bottom;
  };
  // Without a completion, item 3 is hidden and the panel ends at 200, four pixels below the third
  // item. With one, the label ends at 212 and the panel at 216. Label width follows the
  // difficulty: 80 pixels for 1, 56 for 0 and 2.
  const row rows[] = {
      {"cursor 1", 1, 0, 0, {16, 32, 16}, false, 0, 0, 0, 0, 0, 0, 0, 200},
      {"cursor 3 with item 3 hidden", 3, 0, 1, {16, 16, 16}, false, 0, 0, 0, 0, 0, 0, 0, 200},
      {"difficulty 1 highlighted", 3, 1, 1, {16, 16, 16}, true, 80, 120, 200, 136, 216, 216, 232, 216},
      {"difficulty 2", 0, 1, 2, {32, 16, 16}, true, 128, 132, 188, 0, 56, 232, 248, 216},
      {"difficulty 0", 2, 5, 0, {16, 16, 32}, true, 64, 132, 188, 80, 136, 216, 232, 216},
  };
  const std::vector<corner> items[3] = {
      {{104, 148, 0, 200}, {216, 148, 112, 200}, {104, 164, 0, 216}, {216, 164, 112, 216}},
      {{104, 164, 112, 200}, {216, 164, 224, 200}, {104, 180, 112, 216}, {216, 180, 224, 216}},
      {{120, 180, 0, 216}, {200, 180, 80, 216}, {120, 196, 0, 232}, {200, 196, 80, 232}},
  };
  uint32_t page = page_token(0, 0, 320, 256);
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Rewinds packet memory, empties entry 2 by linking it straight to entry 1, and zeroes the old
    // bytes so that a previous row's packets cannot satisfy this one.
    poke32(kPrimNext, kPrimArea);
    poke32(ot_entry(2), ot_entry(1) & 0x00FFFFFF);
    fill(kPrimArea, 240, 0);
    poke16(kCompletions, uint32_t(r.completions));
    poke8(kDifficulty, r.difficulty);
    call(kMenuDrawAt, r.cursor);
    // Every packet takes a 40-byte slot, even the panel, whose tag and five words fill only 24.
    uint32_t slots = r.label ? 5 : 4;
    EXPECT_EQ(prim_bytes(), 40 * slots);
    std::vector<uint32_t> p = ot_packets(2);
    ASSERT_EQ(p.size(), slots);
    // Drawn panel first, then the labels from the last added.
    for (uint32_t i = 0; i < slots; ++i) EXPECT_EQ(p[i], kPrimArea + 40 * (slots - 1 - i));
    for (uint32_t i = 0; i < 3; ++i)
      EXPECT_EQ(body(kPrimArea + 40 * i, 9), ft4(page, clut_token(r.cluts[i], 497), items[i])) << i;
    if (r.label) {
      EXPECT_EQ(body(kPrimArea + 120, 9),
                ft4(page, clut_token(r.label_clut, 497),
                    {{r.x0, 196, r.u0, r.v0}, {r.x1, 196, r.u1, r.v0}, {r.x0, 212, r.u0, r.v1}, {r.x1, 212, r.u1, r.v1}}));
      EXPECT_EQ((r.x0 + r.x1) / 2, 160) << "centred";
    }
    // The panel is built last, so it heads the list and is drawn before the text, which then lands
    // on top of it.
    uint32_t panel = kPrimArea + 40 * (slots - 1);
    EXPECT_EQ(packet_len(panel), 5u);
    EXPECT_EQ(body(panel, 5),
              (std::vector<uint32_t>{0x2A000000u, xy(96, 144), xy(224, 144), xy(96, r.bottom), xy(224, r.bottom)}));
  }
}

TEST_F(TitleDrawTest, TheBackdropAndItsGradients) {
  for (uint32_t b = 0; b < 2; ++b) {
    SCOPED_TRACE(b);
    uint32_t table = kSceneOt0 + 0x4000 * b;
    poke8(kBufferNumber, b);
    poke32(kPrimNext, kPrimArea);
    fill(kPrimArea, 240, 0);
    // Empties the entries the backdrop adds to, so that each list holds only this pass's packets.
    for (uint32_t k = 6; k < 8; ++k) poke32(ot_entry(k), ot_entry(k - 1) & 0x00FFFFFF);
    poke32(ot_entry(4), ot_entry(3) & 0x00FFFFFF);
    poke32(table + 4 * 132, table + 4 * 131);
    poke32(table, 0x00FFFFFF);
    address_calls.clear();
    poke16(0x80098AA8 + 0x0A, 1);  // the title object cycle counting down
    poke16(0x80098AA8 + 0x06, 5);
    call(kBackdropDrawAt);
    EXPECT_EQ(prim_bytes(), 240u);
    const uint32_t logo = kPrimArea, left = kPrimArea + 40, right = kPrimArea + 80, band = kPrimArea + 120,
                   band_mode = kPrimArea + 160, floor = kPrimArea + 200;
    // The logo alone goes into the scene table, at entry 132, so it is drawn among the scene's
    // depths.
    EXPECT_EQ(peek32(table + 4 * 132) & 0x00FFFFFF, logo & 0x00FFFFFF);
    EXPECT_EQ(peek32(logo) & 0x00FFFFFF, (table + 4 * 131) & 0x00FFFFFF);
    EXPECT_EQ(body(logo, 9), ft4(page_token(1, 0, 320, 256), clut_token(0, 496),
                                 {{32, 8, 0, 0}, {287, 8, 255, 0}, {32, 168, 0, 160}, {287, 168, 255, 160}}));
    EXPECT_EQ(ot_packets(7), (std::vector<uint32_t>{floor, right, left}));
    uint32_t page = page_token(1, 2, 576, 256), clut = clut_token(0, 498);
    EXPECT_EQ(body(left, 9), ft4(page, clut, {{0, 0, 0, 0}, {160, 0, 160, 0}, {0, 160, 0, 160}, {160, 160, 160, 160}}));
    // The right half reuses the left half's texture mirrored: u runs from 160 down to 0 as x goes
    // from 160 to 320.
    EXPECT_EQ(body(right, 9), ft4(page, clut, {{160, 0, 160, 0}, {320, 0, 0, 0}, {160, 160, 160, 160}, {320, 160, 0, 160}}));
    // The mode packet is added after the band so that it is reached first and its blending is set
    // when the band is drawn.
    EXPECT_EQ(ot_packets(6), (std::vector<uint32_t>{band_mode, band}));
    EXPECT_EQ(packet_len(band), 8u);
    EXPECT_EQ(body(band, 8), (std::vector<uint32_t>{0x3A000000u, xy(0, 144), 0, xy(320, 144), 0x00FFFFFFu,
                                                   xy(0, 160), 0x00FFFFFFu, xy(320, 160)}));
    EXPECT_EQ(packet_word(band_mode, 1), mode_word(page_token(2, 2, 0, 0)));
    EXPECT_EQ(packet_len(floor), 8u);
    EXPECT_EQ(body(floor, 8), (std::vector<uint32_t>{0x38000000u, xy(0, 162), 0, xy(320, 162), 0x00E0FFC0u,
                                                    xy(0, 240), 0x00E0FFC0u, xy(320, 240)}));
    // The title scene follows, spliced into entry 4.
    EXPECT_EQ(peek16(0x80098AA8 + 0x06), 4u) << "the title object cycle ran on the mode record";
    // The camera looks at the title target: Camera_work's target is its copy.
    EXPECT_EQ(words(0x800A39A0, 4), words(0x800979DC, 4));
    EXPECT_TRUE(address_calls.empty());
    EXPECT_FALSE(calls_of("VSync").empty()) << "the model pass ran, timed";
    EXPECT_EQ(peek32(ot_entry(4)) & 0x00FFFFFF, (table + 4 * 4095) & 0x00FFFFFF);
  }
}

TEST_F(TitleDrawTest, TheSceneTableIsSplicedIntoEntryFourPerBuffer) {
  for (uint32_t b = 0; b < 2; ++b) {
    SCOPED_TRACE(b);
    uint32_t table = kSceneOt0 + 0x4000 * b;
    poke8(kBufferNumber, b);
    // The differing top bytes, 0x5B and 0xA7, show that splicing replaces only the 24-bit links.
    // Afterwards the walk goes from entry 4 to the table's entry 4095, down to its entry 0, then
    // on to entry 3.
    poke32(ot_entry(4), 0x5B000000u | (ot_entry(3) & 0x00FFFFFF));
    poke32(table, 0xA7FFFFFF);
    call(kSceneDrawAt);
    EXPECT_EQ(peek32(table), 0xA7000000u | (ot_entry(3) & 0x00FFFFFF)) << "keeps its own top byte";
    EXPECT_EQ(peek32(ot_entry(4)), 0x5B000000u | ((table + 4 * 4095) & 0x00FFFFFF));
    // VSync is left out because it only times the model pass. Of the remaining imports, the two
    // checked here must come first and last, around all the others.
    std::vector<std::string> names;
    for (const port_test::import_call& c : import_calls)
      if (c.name != "VSync") names.push_back(c.name);
    EXPECT_EQ(names.front(), "func_800175D8");
    EXPECT_EQ(names.back(), "func_800175FC");
    import_calls.clear();
  }
}

}  // namespace

}  // namespace title_draw_test
