// The title side as a player sees it: the press-start screen with the
// title pictures from the disc, start pressed (and heard), the title menu.
#include <string>

#include "port/core/console/vblank.h"
#include "port/devices/pads.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/support/synthetic_disc/synthetic_disc.h"

namespace e2e {
namespace title_test {

namespace {

constexpr uint32_t kModeRecord = 0x80098AA8;  // mode byte, step byte
constexpr uint32_t kFadeWord = 0x80098A72;

class TitleRunTest : public EndToEndTest {
 protected:
  static uint32_t mode() { return peek8(kModeRecord); }
  static uint32_t step() { return peek8(kModeRecord + 1); }
};

// Where a player sees a texel block's middle: the logo is drawn from (32, 8)
// with its texels 1:1; the backdrop's left strip from (0, 0).
struct sample {
  int x, y;
  uint16_t colour;
};
std::vector<sample> title_samples() {
  std::vector<sample> out;
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 8; ++i) {
      int u = 16 + 32 * i, v = 16 + 32 * j;
      out.push_back({32 + u, 8 + v, synthetic::logo_colour(u, v)});
    }
  for (int j = 0; j < 4; ++j) {
    int v = 16 + 32 * j;
    out.push_back({16, v, synthetic::backdrop_colour(16, v)});   // left half
    out.push_back({304, v, synthetic::backdrop_colour(16, v)});  // mirrored right half
  }
  return out;
}

TEST_F(TitleRunTest, PressStartScreenThenStartOpensTheTitleMenu) {
  enum { waiting, press_start_shown, start_held, menu_shown } phase = waiting;
  uint32_t press_start_frame = 0, menu_frame = 0;
  std::vector<uint16_t> title_seen, menu_seen;
  const std::vector<sample> samples = title_samples();
  uint16_t prompt = 0, item0 = 0, item1 = 0;
  uint32_t start_blank = 0;
  const std::string wav = home_.file("run.wav");

  int status = run({"--vblanks", "3000", "--wav", wav}, [&](uint32_t frame) -> uint32_t {
    switch (phase) {
      case waiting:
        // The prompt shows once the fade-in has ended (mode 2, step 3);
        // a frame later the picture of that step is on screen.
        if (mode() == 2 && step() == 3 && peek16(kFadeWord) == 0) {
          if (!press_start_frame) press_start_frame = frame;
          if (frame >= press_start_frame + 2) {
            for (const sample& s : samples) title_seen.push_back(shown(s.x, s.y));
            prompt = shown(160, 184);
            phase = press_start_shown;
          }
        }
        return 0;
      case press_start_shown:
        phase = start_held;
        start_blank = vblank_count();
        return kPadStart;
      case start_held:
        if (mode() == 4 && step() == 3 && peek16(kFadeWord) == 0) {
          if (!menu_frame) menu_frame = frame;
          if (frame >= menu_frame + 2) {
            for (const sample& s : samples) menu_seen.push_back(shown(s.x, s.y));
            item0 = shown(160, 156);
            item1 = shown(160, 172);
            phase = menu_shown;
            close_window();
          }
        }
        return 0;
      case menu_shown:
        return 0;
    }
    return 0;
  });
  EXPECT_EQ(status, 0) << err_;
  ASSERT_EQ(phase, menu_shown) << "mode " << mode() << " step " << step() << "\n" << err_;

  ASSERT_EQ(title_seen.size(), samples.size());
  for (size_t i = 0; i < samples.size(); ++i)
    EXPECT_EQ(title_seen[i], samples[i].colour) << "at (" << samples[i].x << ", " << samples[i].y << ")";
  EXPECT_EQ(prompt, synthetic::kPromptColour);
  // The menu over the same backdrop: the first item highlighted, the
  // second in the labels' colour.
  EXPECT_EQ(item0, synthetic::kMenuHighlightColour);
  EXPECT_EQ(item1, synthetic::kMenuColour);

  // Start's confirmation sound: silence until start is pressed, then the
  // bank's waveform in the recorded mix (735 frames a blank).
  const std::string recorded = port_test::read_file(wav);
  ASSERT_GT(recorded.size(), 44u + 4u * 735u * start_blank);
  EXPECT_EQ(wav_peak(recorded, 0, 735u * start_blank), 0);
  EXPECT_GT(wav_peak(recorded, 735u * start_blank, recorded.size()), 1000);
}

}  // namespace

}  // namespace title_test
}  // namespace e2e
