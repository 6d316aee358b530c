// The text screen: what writers store, its log, and how it is drawn over
// the picture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "port/frontend/text_screen.h"
#include "tests/frontend/video/present_fixture.h"

namespace text_screen_test {

namespace {

// Checks the character and colour cells that the print and centre calls store, the row search and
// log that read them back, and the pixels they become. The storage tests build a local screen,
// clear it first because it starts uninitialised, and then read its arrays directly. The drawing
// tests use the shared screen from text_screen_get() over a white picture: they write text, call
// start() and draw(), then sample window pixels. Opening the screen matters there, since text
// printed on an inactive one is stored but not drawn.
std::string row_text(const text_screen& s, int row) {
  return std::string(s.chars[row], s.chars[row] + kTextColumns);
}

// Everything outside the given cells of a row is still zero.
int stray_cells(const text_screen& s, int row, int first, int last) {
  // A cell counts when either its character or its colour is set, so a colour written without text
  // is caught too. With first 0 and last -1 no cell is inside, and the whole screen must be zero.
  int n = 0;
  for (int r = 0; r < kTextRows; ++r)
    for (int c = 0; c < kTextColumns; ++c) {
      bool inside = r == row && c >= first && c <= last;
      if (!inside && (s.chars[r][c] || s.colours[r][c])) ++n;
    }
  return n;
}

TEST(TextScreen, PrintStoresInsideTheScreenAndReturnsTheColumnAfterTheText) {
  struct {
    const char* what;
    int row, column;
    const char* text;
    // The column plus the full text length, whatever was clipped: 38 + 5 = 43, and -3 + 5 = 2.
    int returned;
    int first, last;        // cells written
    const char* stored;     // their characters
  } cases[] = {
      {"plain", 4, 10, "Speed", 15, 10, 14, "Speed"},
      {"column 38, five characters: two stored", 4, 38, "ABCDE", 43, 38, 39, "AB"},
      {"column -3: the cells left of 0 dropped", 4, -3, "ABCDE", 2, 0, 1, "DE"},
      {"row 30 stores nothing", 30, 0, "ABC", 3, 0, -1, ""},
      {"row -1 stores nothing", -1, 0, "ABC", 3, 0, -1, ""},
      {"column 40 stores nothing", 4, 40, "ABC", 43, 0, -1, ""},
      {"empty text", 4, 7, "", 7, 0, -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    text_screen s;
    text_screen_clear(&s);
    EXPECT_EQ(text_screen_print(&s, c.row, c.column, 4, "%s", c.text), c.returned);
    // A row off the screen is replaced by 0 to keep the array index valid. Those cases have an
    // empty cell range, so the stray count still covers the whole screen.
    int row = c.row >= 0 && c.row < kTextRows ? c.row : 0;
    EXPECT_EQ(stray_cells(s, row, c.first, c.last), 0);
    for (int i = c.first; i <= c.last; ++i) {
      EXPECT_EQ(s.chars[row][i], c.stored[i - c.first]) << "column " << i;
      EXPECT_EQ(s.colours[row][i], 4) << "column " << i;
    }
  }
}

TEST(TextScreen, PrintFormatsAtMostEightyCharactersAndCountsThem) {
  text_screen s;
  text_screen_clear(&s);
  EXPECT_EQ(text_screen_print(&s, 0, 0, 1, "%d/%s", 42, "x"), 4);
  // The explicit length 5 keeps the NUL in the expected string; the cell after the text must still
  // be zero.
  EXPECT_EQ(row_text(s, 0).substr(0, 5), std::string("42/x\0", 5));
  std::string long_text(100, 'z');
  // From column 0 the returned column equals the counted characters, so 100 formatted characters
  // are cut to 79.
  EXPECT_EQ(text_screen_print(&s, 1, 0, 1, "%s", long_text.c_str()), 79);
}

TEST(TextScreen, CenterUsesTheBoxOrTheWholeWidth) {
  struct {
    const char* what;
    int box_x, box_w;
    const char* text;
    // Box column plus half the leftover width: 4 + (20 - 6) / 2 = 11. For five characters the
    // leftover 15 halves to 7, again 11. The full width ignores box_x: (40 - 6) / 2 = 17. A
    // leftover of -6 gives 2 - 3 = -1.
    int first;     // column of the first character
    int returned;
  } cases[] = {
      {"box 4..23, text 6", 4, 20, "Hello!", 11, 17},
      {"odd leftover rounds toward the left", 4, 20, "Hello", 11, 16},
      {"box of width 0: the full 40 columns", 4, 0, "Hello!", 17, 23},
      {"negative box width: the full 40 columns", 4, -2, "ab", 19, 21},
      {"text wider than the box starts left of it", 2, 4, "abcdefghij", -1, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    text_screen s;
    text_screen_clear(&s);
    // The box must be set before centring, which takes its position and width from the screen.
    text_screen_open(&s, c.box_x, 3, c.box_w, 5, 0);
    EXPECT_EQ(text_screen_center(&s, 6, 2, "%s", c.text), c.returned);
    int length = int(strlen(c.text));
    for (int i = 0; i < length; ++i) {
      int col = c.first + i;
      if (col < 0 || col >= kTextColumns) continue;
      EXPECT_EQ(s.chars[6][col], c.text[i]) << "column " << col;
    }
    // The cell before the text must be blank, which shows that the text did not start too early.
    // At first column 0 or -1 there is no such cell.
    if (c.first > 0) {
      EXPECT_EQ(s.chars[6][c.first - 1], 0);
    }
  }
}

TEST(TextScreen, OpenSetsTheBoxAndKeepsTheCharacters) {
  text_screen s;
  text_screen_clear(&s);
  text_screen_print(&s, 2, 2, 0, "keep");
  text_screen_open(&s, 1, 2, 30, 20, 140);
  EXPECT_EQ(s.active, 1);
  EXPECT_EQ(s.box_x, 1);
  EXPECT_EQ(s.box_y, 2);
  EXPECT_EQ(s.box_w, 30);
  EXPECT_EQ(s.box_h, 20);
  EXPECT_EQ(s.dim, 140);
  EXPECT_EQ(row_text(s, 2).substr(2, 4), "keep");
  text_screen_clear(&s);
  const text_screen zero{};
  // Comparing the whole struct checks that clearing also resets the box, the dimming and the
  // active flag, not just the cells.
  EXPECT_EQ(memcmp(&s, &zero, sizeof s), 0);
}

TEST(TextScreen, ColourIndicesAboveFiveAreWhite) {
  // Indices 2 and 3 share one gold, so the selection marker's colour cannot be told from index 2
  // on screen.
  struct {
    uint8_t index;
    text_rgb rgb;
  } cases[] = {{0, {255, 255, 255}}, {1, {185, 205, 240}}, {2, {255, 210, 90}},
               {3, {255, 210, 90}},  {4, {140, 240, 150}}, {5, {255, 150, 140}},
               {6, {255, 255, 255}}, {255, {255, 255, 255}}};
  for (const auto& c : cases) {
    text_rgb got = text_screen_colour(c.index);
    EXPECT_EQ(got.r, c.rgb.r) << int(c.index);
    EXPECT_EQ(got.g, c.rgb.g) << int(c.index);
    EXPECT_EQ(got.b, c.rgb.b) << int(c.index);
  }
}

TEST(TextScreen, SelectedRowIsTheFirstWithAColourThreeMarker) {
  text_screen s;
  text_screen_clear(&s);
  text_screen_print(&s, 3, 1, 2, "> gold but not the marker colour");
  EXPECT_EQ(text_screen_selected_row(&s), -1);
  // Row 9 wins over row 12 although its marker stands much further right: the topmost row decides,
  // not the leftmost column.
  text_screen_print(&s, 9, 30, 3, ">");
  text_screen_print(&s, 12, 1, 3, "> later");
  EXPECT_EQ(text_screen_selected_row(&s), 9);
}

TEST(TextScreen, LogPrintsTheTitleAndRowsUpToTheirLastNonBlankCell) {
  text_screen s;
  text_screen_clear(&s);
  testing::internal::CaptureStderr();
  text_screen_log(&s, "empty");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "port: empty\n");

  text_screen_print(&s, 1, 2, 0, "ab");  // cells 0 and 1 stay NUL
  text_screen_print(&s, 1, 6, 0, "c   ");
  text_screen_print(&s, 5, 0, 0, "   ");  // spaces only: not a row to show
  text_screen_print(&s, 29, 39, 0, "z");
  testing::internal::CaptureStderr();
  text_screen_log(&s, "Mods");
  // NUL cells before the last visible character print as spaces, and trailing spaces are cut.
  // Blank rows are left out altogether, so rows 1 and 29 come out next to each other.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: Mods\n"
            "  |   ab  c\n"
            "  | " + std::string(39, ' ') + "z\n");
}

// ---- drawn over a white picture, window 320x240 ---------------------------

using video_test::expect_near;
using video_test::g_display;
using video_test::g_vram;

class TextScreenDrawTest : public video_test::PresentTest {
 protected:
  void SetUp() override {
    PresentTest::SetUp();
    // 0x7FFF has the five bits of red, green and blue set, which converts to opaque white.
    std::fill(g_vram.begin(), g_vram.end(), 0x7FFF);
    g_display = {0, 0, 320, 240, 0};
  }
};

TEST_F(TextScreenDrawTest, DimBoxFramesCornersAndHighlightBar) {
  text_screen* s = text_screen_get();
  // Box of cells (2, 3) to (11, 7): R = (12, 20, 88, 48).
  text_screen_open(s, 2, 3, 10, 5, 128);
  // Row 5 covers pixel rows 40 to 47, and the bar's lines lie just outside it at 39 and 48. The
  // text ends before x = 64, so samples at x = 80 meet no glyph.
  text_screen_print(s, 5, 2, 3, "> item");
  start("scale = 1\ndisplay = fill\n");
  draw();
  struct {
    const char* what;
    int x, y;
    video_test::rgb want;
  } cases[] = {
      {"dimmed picture", 300, 200, {127, 127, 127}},
      {"dimmed picture left of the box", 11, 40, {127, 127, 127}},
      {"white outline", 12, 30, {255, 255, 255}},
      {"white outline, right edge", 99, 30, {255, 255, 255}},
      {"box fill", 13, 30, {48, 80, 185}},
      {"gold inner frame", 15, 30, {212, 169, 60}},
      {"gold inner frame, bottom", 60, 64, {212, 169, 60}},
      {"corner square", 17, 25, {230, 230, 230}},
      {"corner square, bottom right", 93, 61, {230, 230, 230}},
      {"box fill beside a corner square", 20, 25, {48, 80, 185}},
      {"bar top line", 80, 39, {212, 169, 60}},
      {"bar", 80, 44, {32, 60, 150}},
      {"bar bottom line", 80, 48, {212, 169, 60}},
      {"box fill below the bar", 80, 50, {48, 80, 185}},
  };
  // R extends the cells by 4 pixels on each side: 2 * 8 - 4 = 12 and 10 * 8 + 8 = 88, making 99
  // the last column. Dimming by 128 leaves 255 - 128 = 127 of white.
  for (const auto& c : cases) expect_near(pixel(c.x, c.y), c.want, 2, c.what);
  // The marker row's text is gold.
  int gold = 0;
  for (int y = 40; y < 48; ++y)
    for (int x = 16; x < 64; ++x) gold += pixel(x, y) == 0xFFFFD25Au;
  EXPECT_GT(gold, 10);
}

TEST_F(TextScreenDrawTest, NoBarWithoutAColourThreeMarkerNorWithoutABox) {
  struct {
    const char* what;
    int box_w;
    uint8_t marker_colour;
    video_test::rgb at_bar;
  } cases[] = {
      {"marker of colour 2", 10, 2, {54, 87, 191}},  // box fill over undimmed white
      {"no box", 0, 3, {255, 255, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    text_screen* s = text_screen_get();
    // Both rounds share one screen, so the previous marker and box must be removed first.
    text_screen_clear(s);
    text_screen_open(s, 2, 3, c.box_w, 5, 0);
    text_screen_print(s, 5, 2, c.marker_colour, "> ");
    start("scale = 1\ndisplay = fill\n");
    draw();
    expect_near(pixel(80, 44), c.at_bar, 2, "where a bar would be");
    // Video and settings are torn down so that the next round's start() begins afresh.
    video_shutdown();
    port::settings_reset_for_tests();
  }
}

TEST_F(TextScreenDrawTest, InactiveScreenDrawsNothingAndTextTakesItsColours) {
  text_screen* s = text_screen_get();
  text_screen_print(s, 0, 0, 5, "RED");
  start("scale = 1\ndisplay = fill\n");
  draw();
  EXPECT_EQ(pixel(300, 200), 0xFFFFFFFFu);
  int red = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 24; ++x) red += pixel(x, y) == 0xFFFF968Cu;
  EXPECT_EQ(red, 0) << "inactive: no text";

  // A zero-width box and no dimming activate the screen without altering the picture, so the text
  // printed earlier is what changes.
  text_screen_open(s, 0, 0, 0, 0, 0);
  s->chars[0][3] = '\x7f';  // outside 32..126: a space
  // Without a colour of its own, a wrongly drawn glyph would be white on white and go unnoticed.
  s->colours[0][3] = 5;
  draw();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 24; ++x) red += pixel(x, y) == 0xFFFF968Cu;
  EXPECT_GT(red, 10);
  int marks = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 24; x < 32; ++x) marks += pixel(x, y) != 0xFFFFFFFFu;
  EXPECT_EQ(marks, 0) << "character 127 drawn as a space";
}

}  // namespace

}  // namespace text_screen_test
