// The title's load screen as a player sees it, frame by frame: its windows
// keep their texts on every frame shown (both display buffers draw them),
// and when the screen changes state its new windows show their frames
// first and then type their texts a glyph a frame.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/hub_player.h"
#include "tests/support/synthetic_disc/synthetic_disc.h"

namespace e2e {
namespace load_screen_test {

namespace {

constexpr uint32_t kFadeTile = 0x80098A70;
constexpr uint32_t kEnvHold = 0x80098A8C;       // u8: the root loop puts no environments
constexpr uint32_t kCardMode = 0x80098910 + 4;  // 2 while the load screen runs
constexpr uint32_t kLoadScreen = 2;
constexpr uint32_t kAskSlot = 0, kScan = 1;    // the card screen's states


class LoadScreenTest : public HubPlayerTest {
 protected:
  // The title window (window 0 at (16, 16)): glyph k's block covers
  // x 17 + 12k .. 25 + 12k, y 17 .. 26; the card-slot question (window 1
  // at (160, 16)) likewise from x 161. The first four glyphs of the window
  // at x0.
  static std::vector<uint16_t> glyphs_at(int x0) {
    std::vector<uint16_t> g;
    for (int k = 0; k < 4; ++k) g.push_back(shown(x0 + 4 + 12 * k, 21));
    return g;
  }
};

// On the card-slot question, once the fade-in has ended: twelve frames in
// a row show the title "LOAD" and the question "LOAD FROM" (its first
// four glyphs). Cross on CARD1 moves the screen on to reading the card,
// which opens its windows again: the old title stays whole until then;
// the first frame of the new windows shows the title's frame (its white
// top edge) with no glyph in it, since the window's frame style stops the
// text for that frame; then one glyph more on each frame until the title
// reads "LOAD" again.
//
// The windows clip their glyphs to the buffer being drawn, so the texts
// show on both buffers only while the root loop puts each buffer's
// environments (the hold byte clear), as the game has it by the time its
// title runs. With the hold kept set on the title side, both buffers'
// frames are drawn into the one on screen and the texts of every other
// frame are lost.
TEST_F(LoadScreenTest, TheTextsShowOnEveryFrameAndRetypeAGlyphAFrameAfterAStateChange) {
  enum { asking, steady, reading, done } phase = asking;
  std::vector<std::vector<uint16_t>> titles, questions;
  std::vector<int> typed;        // title glyphs shown, by frame, from the state change
  std::vector<uint16_t> edges;   // the title frame's top edge, by frame
  uint32_t hold = 0;
  int status = run({"--vblanks", "3000", "--card1", home_.file("card1.mcd")},
                   title_menu(1, [&](uint32_t) -> uint32_t {
                     const bool asked = peek8(kCardMode) == kLoadScreen && card_state() == kAskSlot &&
                                        card_step() == 1;
                     switch (phase) {
                       case asking:
                         if (asked && calm() && peek16(kFadeTile) == 0 &&
                             glyphs_at(16) == glyph_colours("LOAD")) {
                           hold = peek8(kEnvHold);
                           phase = steady;
                         }
                         return 0;
                       case steady:
                         titles.push_back(glyphs_at(16));
                         questions.push_back(glyphs_at(160));
                         if (titles.size() < 12) return 0;
                         phase = reading;
                         return kHubCross;
                       case reading: {
                         if (card_state() != kScan) return 0;
                         const std::vector<uint16_t> g = glyphs_at(16), load = glyph_colours("LOAD");
                         edges.push_back(shown(50, 11));
                         int n = 0;
                         while (n < 4 && g[size_t(n)] == load[size_t(n)]) ++n;
                         typed.push_back(n);
                         if (typed.size() == 10) {
                           phase = done;
                           close_window();
                         }
                         return 0;
                       }
                       case done:
                         return 0;
                     }
                     return 0;
                   }));
  ASSERT_EQ(status, 0) << err_;
  ASSERT_EQ(phase, done) << err_;
  EXPECT_EQ(hold, 0u) << "the environment hold is still set on the title side";
  EXPECT_EQ(titles, std::vector<std::vector<uint16_t>>(12, glyph_colours("LOAD")));
  EXPECT_EQ(questions, std::vector<std::vector<uint16_t>>(12, glyph_colours("LOAD")));
  // The old title stays whole until the new windows show; from then on
  // the frame is there and the glyphs come one a frame.
  const size_t change = size_t(std::find(typed.begin(), typed.end(), 0) - typed.begin());
  ASSERT_LE(change + 6, typed.size()) << testing::PrintToString(typed);
  EXPECT_EQ(std::vector<int>(typed.begin(), typed.begin() + long(change)), std::vector<int>(change, 4));
  EXPECT_EQ(std::vector<int>(typed.begin() + long(change), typed.begin() + long(change) + 6),
            (std::vector<int>{0, 1, 2, 3, 4, 4}));
  EXPECT_EQ(edges, std::vector<uint16_t>(edges.size(), 0x7FFF)) << "the frame on every frame";
}

}  // namespace

}  // namespace load_screen_test
}  // namespace e2e
