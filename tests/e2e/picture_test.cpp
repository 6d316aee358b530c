// What a player sees of field play frame after frame: a still scene shows
// the same picture from both display buffers (no bar of colour tables at
// the bottom of one of them), and after the pause menu the room comes back
// on black, without the menu's grey.
#include <vector>

#include "port/devices/gpu.h"
#include "port/devices/pads.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/support/synthetic_disc.h"

namespace e2e {
namespace picture_test {

namespace {

constexpr uint32_t kModeRecord = 0x80098AA8;
constexpr uint32_t kGameStatus = 0x800C1B10;  // sub-mode, step
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kFadeTile = 0x80098A70;  // the fade's rectangle is drawn while not 0
constexpr int kWidth = 320, kHeight = 240;

class PictureRunTest : public EndToEndTest {
 protected:
  // Field play with no fade running and no fade rectangle drawn.
  static bool calm_play() {
    return peek8(kGameStatus) == 3 && peek8(kGameStatus + 1) == 2 && peek16(kFadeWord) == 0 &&
           peek16(kFadeTile) == 0;
  }
  static std::vector<uint16_t> picture() {
    std::vector<uint16_t> p;
    p.reserve(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) p.push_back(shown(x, y));
    return p;
  }
  // The first place where two pictures differ, for the failure message.
  static std::string first_difference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
      if (a[i] != b[i])
        return "(" + std::to_string(i % kWidth) + ", " + std::to_string(i / kWidth) + "): " +
               std::to_string(a[i]) + " then " + std::to_string(b[i]);
    return "none";
  }
};

// Sixty frames of a still scene (the player stands at the room's start):
// every displayed picture equals the one before, though the display
// alternates between the buffer at VRAM y 0 and the one at y 256; the
// bottom left of the picture, where the colour tables would show through,
// shows the nearest squares in both.
TEST_F(PictureRunTest, AStillSceneShowsTheSamePictureFromBothBuffers) {
  std::vector<std::vector<uint16_t>> pictures;
  std::vector<int> buffers;
  std::vector<uint16_t> bottom_left;
  uint32_t since = 0;
  int status = run({"--vblanks", "4000"}, new_game([&](uint32_t f) -> uint32_t {
                     if (!since) {
                       if (calm_play()) since = f;
                       return 0;
                     }
                     if (f < since + 10) return 0;
                     pictures.push_back(picture());
                     buffers.push_back(gpu_get_display().y);
                     bottom_left.push_back(shown(100, 232));
                     if (pictures.size() == 60) close_window();
                     return 0;
                   }));
  EXPECT_EQ(status, 0) << err_;
  ASSERT_EQ(pictures.size(), 60u) << err_;
  for (size_t i = 1; i < pictures.size(); ++i)
    EXPECT_TRUE(pictures[i] == pictures[i - 1])
        << "frame " << i << " differs first at " << first_difference(pictures[i - 1], pictures[i]);
  EXPECT_NE(buffers[0], buffers[1]);
  EXPECT_EQ(buffers[0], buffers[2]);
  EXPECT_EQ(bottom_left, std::vector<uint16_t>(60, synthetic::kRoomNearColour));
}

// The pause menu paints its grey backdrop over the whole screen, its title
// "MENU" in the top left window (glyph k's block from x 17 + 12k, y 17 to
// 26, each glyph in its own colour of the font); back in field play both
// buffers show the room again with nothing above its horizon: each frame
// starts from the black background the drawing environment asks for.
TEST_F(PictureRunTest, AfterThePauseMenuTheRoomShowsOnBlackAgain) {
  enum { playing, paused, resumed, done } phase = playing;
  uint32_t since = 0, paused_at = 0;
  std::vector<uint16_t> paused_sky, title, sky, near;
  int status = run({"--vblanks", "4000"}, new_game([&](uint32_t f) -> uint32_t {
                     const uint32_t sub = peek8(kGameStatus), step = peek8(kGameStatus + 1);
                     switch (phase) {
                       case playing:
                         if (!calm_play()) return 0;
                         if (!since) since = f;
                         if (f < since + 5) return 0;
                         phase = paused;
                         return kPadStart;
                       case paused:
                         if (sub != 4 || step != 2 || peek16(kFadeWord) != 0) return 0;
                         // Some frames on: the title typed, a glyph a frame.
                         if (!paused_at) paused_at = f;
                         if (f < paused_at + 6) return 0;
                         for (int x : {8, 160, 312}) paused_sky.push_back(shown(x, 60));
                         for (int x : {20, 32, 44, 56}) title.push_back(shown(x, 21));
                         phase = resumed;
                         since = 0;
                         return kPadStart;
                       case resumed:
                         if (!calm_play()) return 0;
                         if (!since) since = f;
                         // Two frames: one from each buffer.
                         if (f >= since + 2) {
                           for (int x : {8, 160, 312}) {
                             sky.push_back(shown(x, 60));
                             near.push_back(shown(x, 190));
                           }
                         }
                         if (f == since + 3) {
                           phase = done;
                           close_window();
                         }
                         return 0;
                       case done:
                         return 0;
                     }
                     return 0;
                   }));
  EXPECT_EQ(status, 0) << err_;
  ASSERT_EQ(phase, done) << err_;
  EXPECT_EQ(paused_sky, std::vector<uint16_t>(3, synthetic::kMenuBackdropColour));
  std::vector<uint16_t> menu;
  for (char ch : std::string("MENU")) menu.push_back(synthetic::font_colour(uint8_t(ch)));
  EXPECT_EQ(title, menu);
  EXPECT_EQ(sky, std::vector<uint16_t>(6, 0));
  EXPECT_EQ(near, std::vector<uint16_t>(6, synthetic::kRoomNearColour));
}

}  // namespace

}  // namespace picture_test
}  // namespace e2e
