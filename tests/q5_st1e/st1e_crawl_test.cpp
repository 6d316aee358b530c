// Stage 1E's caption crawl: the strips' packets, the rows rising from
// y 258 one line every 18 frames, rows with blank lines after them, the end
// after row 164, and the hand-back to the closing sequence.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st1e_crawl_test {

constexpr uint32_t kMain = 0x80102F68;
constexpr uint32_t kInit = 0x80102FA4;
constexpr uint32_t kStep = 0x80102FD8;
constexpr uint32_t kEnd = 0x801031D8;
constexpr uint32_t kStrip = 0x8010320C;

constexpr uint32_t kStates = 0x801058DC;
constexpr uint32_t kRows = 0x8010563C;
constexpr uint32_t kStrips = 0x80105330;
constexpr uint32_t kWork = 0x800A3B40;  // 72-byte pool, slot 0
constexpr uint32_t kRecord = 0x80120000;
constexpr uint32_t kPrims = 0x80130000;
constexpr uint32_t kEnd24 = 0x00FFFFFF;

struct packet {
  int32_t x0, y0, x1, y1;
  uint32_t u0, v0, u1, v1, clut, page, colour;
  bool operator==(const packet& o) const {
    return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1 && u0 == o.u0 && v0 == o.v0 &&
           u1 == o.u1 && v1 == o.v1 && clut == o.clut && page == o.page && colour == o.colour;
  }
};
void PrintTo(const packet& p, std::ostream* os) {
  *os << "(" << p.x0 << "," << p.y0 << ")-(" << p.x1 << "," << p.y1 << ") uv (" << p.u0 << ","
      << p.v0 << ")-(" << p.u1 << "," << p.v1 << ") clut " << p.clut << " page " << p.page
      << " colour " << std::hex << p.colour;
}

class St1eCrawlTest : public port_test::StageLibraryTest {
 protected:
  St1eCrawlTest() : StageLibraryTest({&q5_st1e::kModule}) {
    // Each frame the crawl carves its packets from the primitive buffer (the
    // scratchpad's next-free word; at most 16 rows on screen, three 40-byte
    // quads each) and links them into the ordering-table entry of the
    // current record.
    also_writes(0x1F800070, 4);
    also_writes(kPrims, 16 * 3 * 40);
    also_writes(kRecord + 120, 4);
    load(&q5_st1e::kModule);
    answer_import("func_80031988", [](const port_test::import_call&) { return 0u; });
    poke32(0x80098934, kRecord);
    put_words(kStates, {kInit, kStep, kEnd});
    // Strips 1-3: {left u, top v, right u, page}.
    put_words(kStrips + 4, {0x0C283010, 0x0D50FF00, 0x0E907040});
    // Every row blank (no strips, no blank lines) unless a case seeds it:
    // stage data, not a work.
    fill(kRows, 4 * 166, 0);
    new_frame();
  }
  // The packet of strip `id` in column c at height y: the left column
  // right-aligned at 144 one texel a pixel, the centre one over 32-287,
  // the right one over 176-303; 16 high, texture rows v to v + 15 (in a
  // byte), the caption colour table 0x7C00, the strip's page, grey.
  packet strip_packet(uint32_t c, uint32_t id, int32_t y) {
    const uint32_t s = kStrips + 4 * id;
    const uint32_t lu = peek8(s), tv = peek8(s + 1), ru = peek8(s + 2), page = peek8(s + 3);
    const int32_t left = c == 0 ? 144 - int32_t(ru - lu) : c == 1 ? 32 : 176;
    const int32_t right = c == 0 ? 144 : c == 1 ? 287 : 303;
    return {left, y, right, y + 16, lu, tv, ru, (tv + 15) & 0xFF, 0x7C00, page, 0x808080};
  }
  // The packets a rising frame carves, in carving order, from the crawl's
  // counters and the seeded rows: the bottom row at 258 - (frames mod 18)
  // - 18 x blank lines passed, each row above 18 higher plus 18 for each
  // blank line after it, up to row 0 or the first row whose top has left
  // the screen; each row's left, centre and right strips (id 0: none).
  std::vector<packet> rising_packets() {
    const int32_t d = int32_t(peek32(kWork + 40)), e = peek_s16(kWork + 44), k = peek_s16(kWork + 46);
    std::vector<packet> out;
    if (e < 0) return out;
    int32_t y = int16_t(258 - d % 18 - 18 * k);
    for (int32_t r = e;; --r) {
      for (uint32_t c = 0; c < 3; ++c) {
        const uint32_t id = peek8(kRows + 4 * uint32_t(r) + c);
        if (id != 0) out.push_back(strip_packet(c, id, y));
      }
      if (r == 0 || y - 18 <= -18) break;
      y = int16_t(y - 18 - 18 * int32_t(peek8(kRows + 4 * uint32_t(r - 1) + 3)));
    }
    return out;
  }
  // The whole effect of a frame that carves `carved` from the primitive
  // buffer at its next-free word: each 40-byte packet's tag (length 9,
  // linked to the one carved before it, the first to what entry 30 held)
  // and fields, the next-free word past them, entry 30 linked to the last
  // (its top byte kept).
  void expect_packets(const std::vector<packet>& carved) {
    std::vector<field_value> fields;
    const uint32_t entry = peek32(kRecord + 120), next = peek32(0x1F800070);
    uint32_t link = entry & kEnd24;
    for (uint32_t i = 0; i < carved.size(); ++i) {
      const packet& p = carved[i];
      const uint32_t b = next - kPrims + 40 * i;
      const uint32_t x0 = uint16_t(p.x0), x1 = uint16_t(p.x1), y0 = uint16_t(p.y0), y1 = uint16_t(p.y1);
      fields.insert(fields.end(), {{b + 0, 4, 0x09000000 | link}, {b + 4, 4, 0x2C000000 | p.colour},
                                   {b + 8, 2, x0}, {b + 10, 2, y0}, {b + 12, 1, p.u0}, {b + 13, 1, p.v0},
                                   {b + 14, 2, p.clut}, {b + 16, 2, x1}, {b + 18, 2, y0}, {b + 20, 1, p.u1},
                                   {b + 21, 1, p.v0}, {b + 22, 2, p.page}, {b + 24, 2, x0}, {b + 26, 2, y1},
                                   {b + 28, 1, p.u0}, {b + 29, 1, p.v1}, {b + 32, 2, x1}, {b + 34, 2, y1},
                                   {b + 36, 1, p.u1}, {b + 37, 1, p.v1}});
      link = (kPrims + b) & kEnd24;
    }
    expect_effect(kPrims, 16 * 3 * 40, fields);
    expect_effect(0x1F800070, 4, {{0, 4, next + 40 * uint32_t(carved.size())}});
    expect_effect(kRecord + 120, 4, {{0, 4, (entry & ~kEnd24) | link}});
  }
  void new_frame() {
    poke32(kRecord + 120, kEnd24);
    poke32(0x1F800070, kPrims);
  }
  void row(uint32_t r, uint32_t left, uint32_t centre, uint32_t right, uint32_t blanks) {
    poke32(kRows + 4 * r, left | centre << 8 | right << 16 | blanks << 24);
  }
  // The frame's packets in drawing order (the last linked first).
  std::vector<packet> packets() {
    std::vector<packet> out;
    for (uint32_t p = peek32(kRecord + 120) & kEnd24; p != kEnd24; p = peek32(0x80000000 | p) & kEnd24) {
      const uint32_t a = 0x80000000 | p;
      EXPECT_EQ(peek32(a) >> 24, 9u);
      EXPECT_EQ(peek8(a + 7), 0x2Cu);
      out.push_back({peek_s16(a + 8), peek_s16(a + 10), peek_s16(a + 16), peek_s16(a + 26),
                     peek8(a + 12), peek8(a + 13), peek8(a + 20), peek8(a + 29), peek16(a + 14),
                     peek16(a + 22), peek32(a + 4) & 0xFFFFFF});
    }
    return out;
  }
  // The y of the packets drawn this frame.
  std::vector<int32_t> row_ys() {
    std::vector<int32_t> ys;
    for (const packet& p : packets()) ys.push_back(p.y0);
    return ys;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      new_frame();
      main_frame();
    }
  }
  // The set-up: the counters +40..+47 cleared, state 1 with +9..+15.
  static std::vector<field_value> init_fields() {
    return {{8, 4, 1}, {12, 4, 0}, {40, 4, 0}, {44, 4, 0}};
  }
  // A step: the frame counter on; each 18th frame the bottom row's blank
  // lines counted, then the next row; past row 164 the end (state 2).
  std::vector<field_value> step_fields() {
    const uint32_t d = peek32(kWork + 40), e = peek16(kWork + 44), k = peek16(kWork + 46);
    std::vector<field_value> out = {{40, 4, d + 1}};
    uint32_t bottom = e;
    if ((d + 1) % 18 == 0) {
      const uint32_t b = peek8(kRows + 4 * e + 3);
      if (b != 0 && k != b) {
        out.push_back({46, 2, k + 1});
      } else {
        out.push_back({46, 2, 0});
        out.push_back({44, 2, e + 1});
        bottom = e + 1;
      }
    }
    if (bottom > 164) out.push_back({8, 1, 2});
    return out;
  }
  void step() {
    expect_calls({});
    expect_effect(kWork, step_fields());
    expect_packets(rising_packets());
    call(kStep, kWork);
  }
  void init() {
    expect_calls({});
    expect_effect(kWork, init_fields());
    expect_packets({});
    call(kInit, kWork);
  }
  // The crawl's frame: its state's routine (reached by address) with the
  // work, and that routine's effect.
  void main_frame() {
    const uint32_t state = peek8(kWork + 8);
    expect_calls({{peek32(kStates + 4 * state), {kWork}}});
    expect_effect(kWork, state == 0   ? init_fields()
                         : state == 1 ? step_fields()
                                      : std::vector<field_value>{});
    expect_packets(state == 1 ? rising_packets() : std::vector<packet>{});
    call(kMain, kWork);
  }
};

// The first frame sets the crawl up and draws row 0 at y 258: its left
// strip right-aligned at 144, the centre one over 32-287, the right one
// over 176-303, 16 high, texture rows v to v + 15.
TEST_F(St1eCrawlTest, TheFirstFrameDrawsRowZeroAt258) {
  row(0, 1, 2, 3, 0);
  poke8(kWork + 8, 0);
  main_frame();
  EXPECT_EQ(peek8(kWork + 8), 1u);
  main_frame();
  EXPECT_EQ(packets(), (std::vector<packet>{
                           {176, 258, 303, 274, 0x40, 0x70, 0x90, 0x7F, 0x7C00, 0x0E, 0x808080},
                           {32, 258, 287, 274, 0x00, 0xFF, 0x50, 0x0E, 0x7C00, 0x0D, 0x808080},  // v + 15 in a byte
                           {144 - 0x18, 258, 144, 274, 0x10, 0x30, 0x28, 0x3F, 0x7C00, 0x0C, 0x808080},
                       }));
  new_frame();
  expect_calls({});
  expect_effect(kWork, {});
  expect_packets({});
  call(kStrip, kWork, 1, 0, 100);
  EXPECT_TRUE(packets().empty()) << "strip 0 is none";
}

// Row 0's top reaches line 239 on the 20th frame, with or without blank
// lines after it.
TEST_F(St1eCrawlTest, RowZeroReachesLine239OnTheTwentiethFrame) {
  for (uint32_t blanks : {0u, 2u}) {
    SCOPED_TRACE(blanks);
    fill_pattern(kWork, 72);  // the slot handed out afresh
    as_allocated(kWork, false);
    row(0, 0, 2, 0, blanks);
    init();
    frames(19);
    new_frame();
    step();
    EXPECT_EQ(row_ys(), std::vector<int32_t>{239});
  }
}

// A row with two blank lines stays the bottom row for 54 frames, and the
// row after it enters 54 pixels below it.
TEST_F(St1eCrawlTest, ARowWithTwoBlankLinesStaysFiftyFourFrames) {
  row(0, 0, 2, 0, 2);
  row(1, 0, 1, 0, 0);
  init();
  frames(53);
  EXPECT_EQ(peek16(kWork + 44), 0u);
  frames(1);
  EXPECT_EQ(peek16(kWork + 44), 1u);
  new_frame();
  step();
  EXPECT_EQ(row_ys(), (std::vector<int32_t>{258 - 54, 258}));
}

// Rows above stop being drawn once a drawn row's top has left the screen;
// row 0 is the last drawn.
TEST_F(St1eCrawlTest, DrawingStopsAboveTheScreenAndAtRowZero) {
  for (uint32_t r = 0; r < 20; ++r) row(r, 0, 1, 0, 0);
  init();
  poke32(kWork + 40, 18 * 16);
  poke16(kWork + 44, 16);
  new_frame();
  step();
  std::vector<int32_t> expected;
  for (int32_t y = 258; y > -18; y -= 18) expected.insert(expected.begin(), y);
  EXPECT_EQ(row_ys(), expected) << "down to the first row at or above line 0";
  poke32(kWork + 40, 18 * 3);
  poke16(kWork + 44, 3);
  new_frame();
  step();
  EXPECT_EQ(row_ys(), (std::vector<int32_t>{204, 222, 240, 258}));
}

// Without blank lines the crawl is done on its 2970th step (row 165 would
// enter), and its end moves the closing sequence on and frees the work.
TEST_F(St1eCrawlTest, TheCrawlEndsOnStep2970AndHandsBack) {
  init();
  poke32(kWork + 40, 2968);  // 2968 steps taken
  poke16(kWork + 44, 164);
  step();
  EXPECT_EQ(peek8(kWork + 8), 1u);
  step();
  EXPECT_EQ(peek8(kWork + 8), 2u) << "the 2970th step";
  poke8(0x800C4C4D, 4);
  expect_effect(0x800C4C4D, 1, {{0, 1, 5}});  // the closing sequence's next step
  main_frame();
  EXPECT_EQ(peek8(0x800C4C4D), 5u);
  ASSERT_EQ(calls_of("func_80031988").size(), 1u);
  EXPECT_EQ(calls_of("func_80031988")[0].args[0], kWork);
}

}  // namespace st1e_crawl_test
