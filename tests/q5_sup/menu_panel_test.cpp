// The weapon panel's display: the model records' set-up, the wheel and the
// large model, the quads of the panel, gauges, label and the shop's
// highlight, read back from the ordering table's entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_sup/menu_panel_calls.h"
#include "tests/support/overlay_harness.h"

namespace menu_panel_test {

constexpr uint32_t kInit = 0x801D9388;
constexpr uint32_t kDraw = 0x801D9C74;
constexpr uint32_t kGauge = 0x801DA7DC;

constexpr uint32_t kRecords = 0x801EF000;
constexpr uint32_t kPlaceRecords = 0x801DBF48;
constexpr uint32_t kWeaponList = 0x801DC0C8;
constexpr uint32_t kListIndex = 0x801DC0A4;
constexpr uint32_t kCounter = 0x801DC212;
constexpr uint32_t kSelection = 0x801DC268;
constexpr uint32_t kPanelX = 0x801DC26C, kPanelY = 0x801DC26E;
constexpr uint32_t kLargeAngles = 0x801DC290;
constexpr uint32_t kDirection = 0x801DC29A;
constexpr uint32_t kSceFlags = 0x800BE378;
constexpr uint32_t kEquipped = 0x800B5322;
constexpr uint32_t kLabels = 0x801DC158;  // {u, v} per entry

constexpr uint32_t kBufferEnvPtr = 0x80098934;
constexpr uint32_t kRecord = 0x80120000;      // the buffer record: its entry at +120
constexpr uint32_t kSceneOtPtr = 0x1F80003C;
constexpr uint32_t kSceneOt = 0x80124000;     // its entry at +160
constexpr uint32_t kPrimNext = 0x1F800070;
constexpr uint32_t kPrims = 0x80130000;
constexpr uint32_t kEnd = 0x00FFFFFF;

uint32_t model_rec(uint32_t k) { return kRecords + 80 * k; }

struct quad {
  uint32_t code, colour;
  int32_t x0, y0, x1, y1;
  uint32_t u0, v0, u1, v1, clut, page;
  bool operator==(const quad& o) const {
    return code == o.code && colour == o.colour && x0 == o.x0 && y0 == o.y0 && x1 == o.x1 &&
           y1 == o.y1 && u0 == o.u0 && v0 == o.v0 && u1 == o.u1 && v1 == o.v1 && clut == o.clut &&
           page == o.page;
  }
};
void PrintTo(const quad& q, std::ostream* os) {
  *os << std::hex << "{0x" << q.code << " 0x" << q.colour << std::dec << " (" << q.x0 << "," << q.y0
      << ")-(" << q.x1 << "," << q.y1 << ") uv (" << q.u0 << "," << q.v0 << ")-(" << q.u1 << ","
      << q.v1 << ") clut 0x" << std::hex << q.clut << " page 0x" << q.page << "}";
}

class MenuPanelTest
    : public menu_panel_calls::PanelCalls<menu_effects::MenuEffects<port_test::OverlayTest>> {
 protected:
  MenuPanelTest() : PanelCalls({&q5_sup::kModule}) {
    add_record(kPrims, 0x1200);
    also_writes(0x801DC208, 0xA4);  // Menu_work, the overlay's work area
    also_writes(0x801EF000, 0x1000);  // the panel's 80-byte model records and their spare space
    // The panels carve their packets from the frame's primitive memory (the
    // scratchpad's next-free word) and link them at the buffer record's
    // entry +120 and the scene table's entry +160.
    also_writes(0x1F800070, 4);
    also_writes(0x80130000, 0x1200);
    also_writes(0x80120000 + 120, 4);
    also_writes(0x80124000 + 160, 4);
    load(&q5_sup::kModule);
    for (const char* name : {"func_8002FA10", "func_8002A160", "ScaleMatrix", "RotMatrixY"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
    answer_import("RotMatrix", [](const port_test::import_call&) { return 0u; });
    empty_sound_queue();
    poke32(kBufferEnvPtr, kRecord);
    for (uint32_t e = 0; e < 64; ++e) poke32(kRecord + 4 * e, kEnd);
    poke32(kSceneOtPtr, kSceneOt);
    for (uint32_t e = 0; e < 64; ++e) poke32(kSceneOt + 4 * e, kEnd);
    poke32(kPrimNext, kPrims);
    // A store of 0 shows in the packets and the records.
    fill_pattern(kPrims, 0x1200);
    fill_pattern(kRecords, 40 * 80);
    poke16(kPanelX, 10);
    poke16(kPanelY, 8);
    for (uint32_t k = 0; k < 13; ++k) {
      poke16(kWeaponList + 2 * k, k + 1);  // weapon ids 1..13
      // Each entry's name label at its own place in the texture.
      poke8(kLabels + 2 * k, 3 + 5 * k);
      poke8(kLabels + 2 * k + 1, 100 + 9 * k);
    }
  }
  void own(uint32_t weapon) { set_flag(1216 + weapon); }
  void draw(uint32_t entry = kDraw) {
    expect_writes(panel_draw_writes());
    expect_calls(panel_draw_calls());
    call(entry);
  }
  void set_flag(uint32_t n) {
    poke8(kSceFlags + n / 8, peek8(kSceFlags + n / 8) | (0x80u >> (n % 8)));
  }
  // The quads linked at `entry`, in drawing order.
  std::vector<quad> quads(uint32_t entry) {
    std::vector<quad> out;
    for (uint32_t p = peek32(entry) & kEnd; p != kEnd; p = peek32(0x80000000 | p) & kEnd) {
      const uint32_t a = 0x80000000 | p;
      EXPECT_EQ(peek32(a) >> 24, 9u) << "length";
      out.push_back({peek8(a + 7), peek32(a + 4) & 0xFFFFFF, peek_s16(a + 8), peek_s16(a + 10),
                     peek_s16(a + 32), peek_s16(a + 34), peek8(a + 12), peek8(a + 13),
                     peek8(a + 36), peek8(a + 37), peek16(a + 14), peek16(a + 22)});
      // The rectangle's other two corners, on the screen and in the texture.
      EXPECT_EQ(peek_s16(a + 16), out.back().x1);
      EXPECT_EQ(peek_s16(a + 18), out.back().y0);
      EXPECT_EQ(peek8(a + 20), out.back().u1);
      EXPECT_EQ(peek8(a + 21), out.back().v0);
      EXPECT_EQ(peek_s16(a + 24), out.back().x0);
      EXPECT_EQ(peek_s16(a + 26), out.back().y1);
      EXPECT_EQ(peek8(a + 28), out.back().u0);
      EXPECT_EQ(peek8(a + 29), out.back().v1);
    }
    return out;
  }
  std::vector<quad> menu_quads() { return quads(kRecord + 120); }
  std::vector<quad> backing_quads() { return quads(kSceneOt + 160); }
  // A new frame: both tables' entries empty, the primitive memory from its
  // start again, over the pattern.
  void new_frame() {
    for (uint32_t e = 0; e < 64; ++e) poke32(kRecord + 4 * e, kEnd);
    for (uint32_t e = 0; e < 64; ++e) poke32(kSceneOt + 4 * e, kEnd);
    poke32(kPrimNext, kPrims);
    fill_pattern(kPrims, 0x1200);
  }
};

quad grey_quad(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t u0, uint32_t v0,
               uint32_t u1, uint32_t v1) {
  return {0x2C, 0x808080, x0, y0, x1, y1, u0, v0, u1, v1, 0x3D09, 0x0C};
}
// The panel's three pieces with its top left at (x, y), in drawing order
// (the last linked first): the strip below, the wing on the right, the main
// piece; each shows the same rectangle of the texture.
std::vector<quad> panel_pieces(int32_t x, int32_t y) {
  return {grey_quad(x + 8, y + 93, x + 58, y + 156, 8, 93, 58, 156),
          grey_quad(x + 128, y + 24, x + 200, y + 80, 128, 24, 200, 80),
          grey_quad(x, y, x + 128, y + 93, 0, 0, 128, 93)};
}
// The panel's dark backing in the scene's table.
std::vector<quad> backing(int32_t x, int32_t y) {
  return {{0x2C, 0x010101, x + 16, y + 16, x + 112, y + 80, 136, 0, 144, 7, 0x3D09, 0x0C}};
}
// The name label of the texture's (u, v) at the panel's (x, y), grey g.
quad name_label(int32_t x, int32_t y, uint32_t u, uint32_t v, uint32_t g) {
  return {0x2C, g * 0x010101, x + 26, y + 81, x + 98, y + 88, u, v, u + 72, v + 7, 0x3D08, 0x0C};
}

// A gauge row: its value scaled by the wheel's settling, a body and an end
// piece; 255 shows as 88, with the top-level label only at rest and not in a
// preview (whose texture row is 8 lower); 3 and less draw nothing.
TEST_F(MenuPanelTest, AGaugeDrawsItsValueAndTopLevelAsEightyEight) {
  const int32_t x = 10, y = 8 + 24 + 96;  // row offset 24
  const struct {
    const char* what;
    uint32_t value;
    int16_t counter;
    uint32_t preview;
    std::vector<quad> drawn;  // in drawing order
  } cases[] = {
      {"the top level at rest", 255, 0, 0,
       {grey_quad(x + 52 + 88, y, x + 54 + 88, y + 8, 184, 0, 186, 8),
        grey_quad(x + 54, y, x + 52 + 88, y + 8, 136, 0, 184, 8),
        grey_quad(x + 78, y, x + 118, y + 8, 0, 232, 40, 240)}},
      {"the top level as a preview", 255, 0, 1,
       {grey_quad(x + 140, y, x + 142, y + 8, 184, 8, 186, 16),
        grey_quad(x + 54, y, x + 140, y + 8, 136, 8, 184, 16)}},
      {"the top level while the wheel turns", 255, 3, 0,
       {grey_quad(x + 52 + 71, y, x + 54 + 71, y + 8, 184, 0, 186, 8),
        grey_quad(x + 54, y, x + 52 + 71, y + 8, 136, 0, 184, 8)}},
      {"a value growing back", 100, -4, 0,
       {grey_quad(x + 52 + 75, y, x + 54 + 75, y + 8, 184, 0, 186, 8),
        grey_quad(x + 54, y, x + 52 + 75, y + 8, 136, 0, 184, 8)}},
      {"the smallest drawn", 4, 0, 0,
       {grey_quad(x + 56, y, x + 58, y + 8, 184, 0, 186, 8),
        grey_quad(x + 54, y, x + 56, y + 8, 136, 0, 184, 8)}},
      {"three", 3, 0, 0, {}},
      {"zero", 0, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    poke32(kRecord + 120, kEnd);
    poke16(kCounter, uint32_t(c.counter));
    expect_writes(quad_writes(gauge_quads(c.value, 24, c.preview, c.counter)));
    call(kGauge, c.value, 24, c.preview);
    EXPECT_EQ(menu_quads(), c.drawn);
  }
}

// The records: header, type, the position record's subtype and bytes, grey,
// the matrix 512 x identity, the model bound, state 1; the wheel's weapon
// model of a weapon not owned is model 5. The selection is the equipped
// weapon's entry, the wheel at rest.
TEST_F(MenuPanelTest, TheRecordsAreSetUpFromTheirPositionRecords) {
  for (uint32_t k = 0; k < 40; ++k)
    put_words(kPlaceRecords + 8 * k, {0x00200010 + k, 0x00000030 | (k + 40) << 16});
  own(3);
  fill_pattern(kRecords, 40 * 80);  // what the records held
  poke8(kEquipped, 0xFF);  // -1: the index before the table
  poke16(kListIndex - 2, 7);
  poke16(kCounter, 5);
  poke16(kDirection, 1);
  expect_writes(panel_init_writes());
  expect_calls(panel_init_calls());
  call(kInit);
  for (uint32_t k : {0u, 14u, 15u, 39u}) {
    SCOPED_TRACE(k);
    const uint32_t r = model_rec(k);
    EXPECT_EQ(peek16(r), 0xE007u);
    EXPECT_EQ(peek8(r + 2), 0x11u);
    EXPECT_EQ(peek8(r + 3), k == 14 ? 5u : k + 40) << "entry 1 is weapon 2, not owned";
    EXPECT_EQ(peek32(r + 8), 1u);
    EXPECT_EQ(words(r + 56, 2),
              (std::vector<uint32_t>{0x00200010 + k, 0x00000030 | (k + 40) << 16}));
    EXPECT_EQ(peek32(r + 64), 0x808080u);
    const uint32_t pad = uint32_t(pattern_at(80 * k + 42)) | uint32_t(pattern_at(80 * k + 43)) << 8;
    EXPECT_EQ(words(r + 24, 5),
              (std::vector<uint32_t>{0x200, 0, 0x200, 0, 0x0200u | pad << 16}))
        << "m00, m11 and m22 512, the pad after them untouched";
  }
  const std::vector<port_test::import_call> binds = calls_of("func_8002FA10");
  ASSERT_EQ(binds.size(), 40u);
  EXPECT_EQ(binds[5].args[0], model_rec(5));
  EXPECT_EQ(binds[5].args[1], model_rec(5) + 3);
  EXPECT_EQ(peek32(kSelection), 7u);
  EXPECT_EQ(peek16(kCounter), 0u);
  EXPECT_EQ(peek16(kDirection), 0u);
}

// The wheel: the selected entry at y -151, the others 32 apart, six above
// and six below (wrapping round the thirteen), raised by twice the counter
// and turned by 256 a count; only the selected weapon at rest is bright.
// A weapon not owned shows no gauge and no label: the panel's pieces and its
// backing only.
TEST_F(MenuPanelTest, TheWheelPutsTheSelectedEntryAtMinus151) {
  poke32(kSelection, 1);
  draw();
  EXPECT_EQ(menu_quads(), panel_pieces(10, 8));
  EXPECT_EQ(backing_quads(), backing(10, 8));
  const struct {
    uint32_t entry;
    int32_t y;
  } at_rest[] = {{1, -151}, {2, -119}, {7, 41}, {8, -343}, {0, -183}, {12, -215}};
  for (const auto& e : at_rest) {
    EXPECT_EQ(peek_s16(model_rec(e.entry) + 58), e.y) << "entry " << e.entry;
    EXPECT_EQ(peek_s16(model_rec(e.entry + 13) + 58), e.y) << "weapon model " << e.entry;
    EXPECT_EQ(peek32(model_rec(e.entry + 13) + 64), e.entry == 1 ? 0x808080u : 0x4040u);
  }
  poke16(kCounter, 4);
  new_frame();
  draw();
  EXPECT_EQ(menu_quads(), panel_pieces(10, 8));
  EXPECT_EQ(backing_quads(), backing(10, 8));
  EXPECT_EQ(peek_s16(model_rec(1) + 58), -151 + 6) << "the counter stepped to 3";
  EXPECT_EQ(peek32(model_rec(14) + 64), 0x4040u);
  EXPECT_EQ(calls_of("RotMatrixY").back().args[0], 3u * 256);
}

// The counter settles one step a frame; sound 135 plays in the frame it
// comes to rest, once.
// The equipment screen's and the shop's entries draw the same display; the
// empty entry settles nothing, plays nothing and draws nothing.
TEST_F(MenuPanelTest, TheWheelComingToRestPlaysSound135Once) {
  for (const uint32_t entry : {kDraw, 0x801D9504u, 0x801DB1C0u}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    empty_sound_queue();
    poke16(kCounter, 0xFFFE);  // -2
    // Each frame draws the whole panel (its weapon not owned).
    const auto frame = [&] {
      new_frame();
      draw(entry);
      EXPECT_EQ(menu_quads(), panel_pieces(10, 8));
      EXPECT_EQ(backing_quads(), backing(10, 8));
    };
    frame();
    EXPECT_EQ(peek_s16(kCounter), -1);
    EXPECT_TRUE(queued_sound_ids().empty());
    frame();
    EXPECT_EQ(peek_s16(kCounter), 0);
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{135});
    frame();
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{135});
  }

  empty_sound_queue();
  new_frame();
  poke16(kCounter, 0xFFFF);
  import_calls.clear();
  expect_calls({});
  EXPECT_EQ(call(0x801D9524), 0u);
  EXPECT_EQ(peek_s16(kCounter), -1);
  EXPECT_TRUE(queued_sound_ids().empty());
  EXPECT_TRUE(menu_quads().empty());
  EXPECT_TRUE(backing_quads().empty());
  EXPECT_EQ(peek32(kPrimNext), kPrims);
  EXPECT_TRUE(import_calls.empty());
}

// The large model of the selected weapon shows only once the panel is in
// place and the weapon is owned; every other one is hidden. It spins by 48.
// The 2D display follows the panel's place, the owned weapon's name label
// with it (its gauges all of value 0: none drawn).
TEST_F(MenuPanelTest, TheLargeModelIsHiddenWhileThePanelSlidesIn) {
  own(5);  // entry 4
  poke32(kSelection, 4);
  for (uint32_t k = 26; k < 39; ++k) poke8(model_rec(k), 7);
  poke16(kPanelX, 0xFFF0);  // -16
  draw();
  for (uint32_t k = 26; k < 39; ++k) EXPECT_EQ(peek8(model_rec(k)), 0u) << k;
  EXPECT_TRUE(calls_of("RotMatrix").empty());
  std::vector<quad> shown = panel_pieces(-16, 8);
  shown.push_back(name_label(-16, 8, 23, 136, 128));
  EXPECT_EQ(menu_quads(), shown);
  EXPECT_EQ(backing_quads(), backing(-16, 8));
  poke16(kPanelX, 0);
  poke16(kLargeAngles + 2, 100);
  new_frame();
  draw();
  shown = panel_pieces(0, 8);
  shown.push_back(name_label(0, 8, 23, 136, 128));
  EXPECT_EQ(menu_quads(), shown);
  EXPECT_EQ(backing_quads(), backing(0, 8));
  EXPECT_EQ(peek8(model_rec(30)), 7u);
  EXPECT_EQ(peek32(model_rec(30) + 64), 0x808080u);
  EXPECT_EQ(peek16(kLargeAngles + 2), 148u);
  ASSERT_EQ(calls_of("RotMatrix").size(), 1u);
  EXPECT_EQ(calls_of("RotMatrix")[0].args[1], model_rec(30) + 24);
  // Drawn: the shown large model among the records with bit 1.
  bool drawn = false;
  for (const port_test::import_call& c : calls_of("func_8002A160"))
    drawn |= c.args[0] == model_rec(30) + 20 && c.args[1] == 7;
  EXPECT_TRUE(drawn);
  // Not owned: left as it is.
  poke32(kSelection, 5);
  poke8(model_rec(31), 3);
  new_frame();
  draw();
  EXPECT_EQ(peek8(model_rec(31)), 3u);
  EXPECT_EQ(peek8(model_rec(30)), 0u);
  EXPECT_EQ(menu_quads(), panel_pieces(0, 8)) << "no label";
  EXPECT_EQ(backing_quads(), backing(0, 8));
}

// A gauge's two pieces at the panel's left x, in drawing order: its end, its
// body of length l (a preview's texture row 8 lower).
std::vector<quad> gauge(int32_t x, int32_t top, int32_t l, uint32_t pv) {
  return {grey_quad(x + 52 + l, top, x + 54 + l, top + 8, 184, 8 * pv, 186, 8 * pv + 8),
          grey_quad(x + 54, top, x + 52 + l, top + 8, 136, 8 * pv, 184, 8 * pv + 8)};
}
quad top_level_label(int32_t x, int32_t top) {
  return grey_quad(x + 78, top, x + 118, top + 8, 0, 232, 40, 240);
}
// The shop's highlight of a kind's row, semi-transparent, grey g.
quad highlight(int32_t x, int32_t top, uint32_t g) {
  return {0x2E, g * 0x010101, x + 17, top, x + 49, top + 8, 0, 248, 8, 255, 0x3D09, 0x0C};
}
std::vector<quad> operator+(std::vector<quad> a, const std::vector<quad>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The display of an owned weapon at the panel's place (10, 8): its five
// gauges of the stat values at the weapon's levels (rows 12 apart from 96
// down, kind 1's value 3 drawing none, kind 3's 255 as 88 with the top-level
// label at rest), its name label dimmed while the wheel turns, the panel's
// pieces and its backing in the 3D scene. In the shop's kind list and what
// follows it (5 to 9) the cursor's row has the wave's highlight, and in 5
// to 7 the cursor's kind its next level's preview unless that value is 0.
TEST_F(MenuPanelTest, ThePanelItsBackingAndTheNameLabel) {
  own(3);  // entry 2
  poke32(kSelection, 2);
  // Every weapon at level 3 of each kind; weapon 3 at levels 1, 0, 2, 2, 1.
  for (uint32_t w = 1; w <= 13; ++w)
    for (uint32_t kind = 0; kind < 5; ++kind) poke8(0x800B56A4 + 8 * w + kind, 3);
  const uint8_t levels[5] = {1, 0, 2, 2, 1};
  for (uint32_t kind = 0; kind < 5; ++kind) poke8(0x800B56A4 + 8 * 3 + kind, levels[kind]);
  // The stat rows of the other entries all 80 + entry; entry 2's by kind
  // and level.
  for (uint32_t e = 0; e < 13; ++e) fill(0x8008D7E8 + 20 * e, 20, 80 + e);
  const uint8_t row[20] = {40, 60, 255, 77, 3, 0, 99, 98, 30, 50, 200, 250,
                           10, 70, 255, 130, 5, 96, 144, 33};
  for (uint32_t i = 0; i < 20; ++i) poke8(0x8008D7E8 + 40 + i, row[i]);
  // The wave: entry i (every fourth halfword) 16 i + 3 after the shift.
  fill_pattern(0x800BBCF8, 64);
  for (uint32_t i = 0; i < 16; ++i) poke16(0x800BBCF8 + 4 * i, ((16 * i + 3) << 5) | 0x11);

  const std::vector<quad> at_rest = gauge(10, 152, 96, 0) + gauge(10, 140, 88, 0) +
                                    std::vector<quad>{top_level_label(10, 140)} +
                                    gauge(10, 128, 200, 0) + gauge(10, 104, 60, 0);
  // The counter stepped to 2: 14/16 of each value; to -1: 15/16.
  const std::vector<quad> settling_2 = gauge(10, 152, 84, 0) + gauge(10, 140, 77, 0) +
                                       gauge(10, 128, 175, 0) + gauge(10, 104, 52, 0);
  const std::vector<quad> settling_1 = gauge(10, 152, 90, 0) + gauge(10, 140, 82, 0) +
                                       gauge(10, 128, 187, 0) + gauge(10, 104, 56, 0);
  const struct {
    const char* what;
    uint32_t sub_state, step;
    int16_t cursor, counter;
    uint16_t frame;
    std::vector<quad> preview, gauges;
    uint32_t label_grey;
    std::vector<quad> highlight;
  } cases[] = {
      {"the equipment screen, the wheel settling", 2, 5, 3, 3, 0x0125, {}, settling_2, 112, {}},
      {"the shop's kind list at rest: kind 3's highlight and next level", 3, 5, 3, 0, 0x0125,
       gauge(10, 140, 130, 1), at_rest, 128, {highlight(10, 140, 83)}},
      {"the confirmation, settling: kind 0's next level 255 as a preview", 3, 7, 0, -2, 0xFFF7,
       gauge(10, 104, 82, 1), settling_1, 120, {highlight(10, 104, 115)}},
      {"the confirmation's answer on kind 1, its next level 0", 3, 6, 1, 0, 0x000A, {}, at_rest,
       128, {highlight(10, 116, 163)}},
      {"the purchase: the highlight, no preview", 3, 8, 2, 0, 0x0010, {}, at_rest, 128,
       {highlight(10, 128, 3)}},
      {"back to the kind list", 3, 9, 4, 0, 0x001F, {}, at_rest, 128, {highlight(10, 152, 243)}},
      {"the shop's wheel", 3, 4, 3, 0, 0x0125, {}, at_rest, 128, {}},
      {"the shop leaving", 3, 10, 3, 0, 0x0125, {}, at_rest, 128, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    new_frame();
    poke8(0x801DC20A, c.sub_state);
    poke8(0x801DC20B, c.step);
    poke16(0x801DC29E, uint16_t(c.cursor));
    poke16(kCounter, uint16_t(c.counter));
    poke16(0x1F800002, c.frame);
    draw();
    EXPECT_EQ(menu_quads(), panel_pieces(10, 8) + c.preview +
                                std::vector<quad>{name_label(10, 8, 13, 118, c.label_grey)} +
                                c.gauges + c.highlight);
    EXPECT_EQ(backing_quads(), backing(10, 8));
  }
}

}  // namespace menu_panel_test
