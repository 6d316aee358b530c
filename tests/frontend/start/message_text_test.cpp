// The layout of a message box's text for the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/frontend/message_text.h"

namespace message_text_test {

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

int characters(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(MessageTextTest, ABoxTakesHalfTheScreenWithinItsBounds) {
  const struct {
    int screen;
    int columns;
  } cases[] = {{1280, 80}, {1024, 64}, {800, 50}, {640, 40}, {320, 32}, {3840, 80}, {0, 80}};
  for (const auto& c : cases) EXPECT_EQ(message_box_columns(c.screen), c.columns) << c.screen;
}

// The box that named no picker ran off a 1280-pixel screen: on one it is
// broken at spaces into lines of at most 80 characters, losing no word.
TEST(MessageTextTest, ALongTextIsBrokenAtSpacesToTheWidth) {
  const std::string text =
      "The file picker could not be used: neither zenity nor kdialog is installed. Install "
      "zenity or kdialog, or start the game with --disc and the folder or the .cue file of your "
      "Bolto Skyrift (USA) disc.";
  const std::string laid = message_box_text(text.c_str(), "Bolto Skyrift — disc needed", 80);
  EXPECT_EQ(laid,
            "The file picker could not be used: neither zenity nor kdialog is installed.\n"
            "Install zenity or kdialog, or start the game with --disc and the folder or the\n"
            ".cue file of your Bolto Skyrift (USA) disc.");
  for (const std::string& line : lines_of(laid)) EXPECT_LE(characters(line), 80) << line;
}

TEST(MessageTextTest, LinesWordsAndCharacters) {
  const struct {
    const char* name;
    std::string text;
    int columns;
    std::string laid;
  } cases[] = {
      // Characters, not bytes: the dash is one.
      {"a dash counts once", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa — bbbbbb", 33,
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa —\nbbbbbb"},
      {"a word wider than a line is cut",
       "at /a/very/long/folder/name/of/the/disc/folder/beyond/the/width end", 20,
       "at\n/a/very/long/folder/\nname/of/the/disc/fol\nder/beyond/the/width\nend"},
      {"breaks and empty lines are kept, runs of spaces close up",
       "first line of the box text\n\nsecond   line", 40,
       "first line of the box text\n\nsecond line"},
      {"a line exactly the width stays whole", std::string(40, 'x') + " y", 40,
       std::string(40, 'x') + "\ny"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(message_box_text(c.text.c_str(), "", c.columns), c.laid);
  }
}

// A short text made a box so narrow that its title was cut: the first line
// is padded to the title's length and twenty more characters.
TEST(MessageTextTest, AShortTextIsPaddedToTheTitle) {
  EXPECT_EQ(message_box_text("OK then.", "Bolto Skyrift — stopped", 80),
            "OK then." + std::string(35, ' '));
  EXPECT_EQ(message_box_text("short\nlines", "Bolto Skyrift — stopped", 80),
            "short" + std::string(38, ' ') + "\nlines");
  // Wide enough already: nothing added.
  const std::string wide = "a line of forty-three characters, just so!!";
  ASSERT_EQ(wide.size(), 43u);
  EXPECT_EQ(message_box_text(wide.c_str(), "Bolto Skyrift — stopped", 80), wide);
  EXPECT_EQ(message_box_text(nullptr, "Bolto Skyrift — stopped", 80), std::string(43, ' '));
}

}  // namespace

}  // namespace message_text_test
