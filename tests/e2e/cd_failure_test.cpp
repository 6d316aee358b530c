// A disc whose file table sends the first stage's overlay past the data
// track: a new game's load fails the same way every time. The run stops
// with a box that names the file after the driver's restarts, and a player
// closing the window meanwhile still ends the run at once.
#include <string>

#include "port/core/runtime/guest_memory.h"
#include "port/devices/pads.h"
#include "port/frontend/message_box.h"
#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace cd_failure_test {

namespace {

constexpr uint32_t kModeRecord = 0x80098AA8;
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kFileTable = 0x80082CD0;  // 12 bytes a file: sector, length, first word
constexpr uint32_t kStageOverlayFile = 40;
constexpr uint32_t kPastTheDisc = 300000;    // the disc holds 223,045 sectors
constexpr uint32_t kCdQueue = 0x800A3A40;    // head request: command, a (file), ...

std::string g_box;
int record_box(const SDL_MessageBoxData* data, int* button) {
  g_box = data->message;
  *button = 0;
  return 0;
}

class CdFailureTest : public EndToEndTest {
 protected:
  void SetUp() override {
    EndToEndTest::SetUp();
    saved_box_ = message_box_seam();
    message_box_seam().show = record_box;
    g_box.clear();
  }
  void TearDown() override {
    message_box_seam() = saved_box_;
    EndToEndTest::TearDown();
  }

  // The table entry is damaged on the first frame; start, then cross on
  // the title menu start a new game; `loading` runs on every frame of the
  // stage overlay's load (its request at the queue's head).
  frame_script new_game(std::function<void(uint32_t)> loading) {
    return [loading, phase = 0](uint32_t frame) mutable -> uint32_t {
      if (frame == 1) {
        uint8_t* entry = guest_ptr(kFileTable + 12 * kStageOverlayFile);
        for (int i = 0; i < 4; ++i) entry[i] = uint8_t(kPastTheDisc >> (8 * i));
      }
      const bool calm = peek16(kFadeWord) == 0;
      if (phase == 0 && peek8(kModeRecord) == 2 && peek8(kModeRecord + 1) == 3 && calm) {
        phase = 1;
        return kPadStart;
      }
      if (phase == 1 && peek8(kModeRecord) == 4 && peek8(kModeRecord + 1) == 3 && calm) {
        phase = 2;
        return kPadCross;
      }
      if (phase == 2 && peek32(kCdQueue + 4) == kStageOverlayFile) loading(frame);
      return 0;
    };
  }

  message_box_services saved_box_;
};

int restarts_in(const std::string& err) {
  int n = 0;
  for (size_t at = 0; (at = err.find("starting it again\n", at)) != std::string::npos; ++at) ++n;
  return n;
}

TEST_F(CdFailureTest, AFileEntryPastTheDiscStopsTheRunWithABoxNamingTheFile) {
  uint32_t loading_frames = 0;
  const int status = run({"--vblanks", "6000"}, new_game([&](uint32_t) { ++loading_frames; }));
  EXPECT_EQ(status, 1) << err_;
  EXPECT_GT(loading_frames, 0u);
  EXPECT_EQ(restarts_in(err_), 8) << err_;
  EXPECT_NE(err_.find("port: stopping (file 40 cannot be read: damaged or unreadable disc) after"),
            std::string::npos)
      << err_;
  EXPECT_EQ(err_.find("vblank limit reached"), std::string::npos) << err_;
  EXPECT_EQ(g_box, "file 40 cannot be read: damaged or unreadable disc");
}

TEST_F(CdFailureTest, ClosingTheWindowWhileTheLoadFailsEndsTheRun) {
  uint32_t first = 0;
  const int status = run({"--vblanks", "6000"}, new_game([&](uint32_t frame) {
                           if (first == 0) first = frame;
                           if (frame == first + 6) close_window();
                         }));
  EXPECT_EQ(status, 0) << err_;
  EXPECT_NE(err_.find("port: stopping (window closed)"), std::string::npos) << err_;
  // Closed between two restarts.
  EXPECT_GE(restarts_in(err_), 1) << err_;
  EXPECT_LT(restarts_in(err_), 8) << err_;
  EXPECT_EQ(g_box, "");
}

}  // namespace

}  // namespace cd_failure_test
}  // namespace e2e
