/*
 * Drives port_frame_end and the VRAM picture writer with an in-memory VRAM, a clock the tests
 * advance and a temporary directory. deliver_until moves the blank count, a frame end then decides
 * which pictures are due, and the tests check the log and the files left behind. The device
 * services are function pointers that a test replaces to watch the order of the steps. The base
 * fixture has to be set up first, because the VRAM service and the clock start are put on top of
 * it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "port/core/app/frame_end.h"
#include "port/core/base/log.h"
#include "port/core/base/run_options.h"
#include "port/core/console/vblank.h"
#include "tests/support/test_kit.h"
#include "port/core/app/wiring.h"
#include "tests/support/clock_fixture.h"

namespace frame_end_test {

using namespace clock_test;

namespace {

const char kPpmHeader[] = "P6\n1024 512\n255\n";
// The minus 1 drops the string's terminating zero: 16 header bytes plus 1024 * 512 * 3 = 1572864
// make 1572880.
constexpr size_t kPictureBytes = sizeof kPpmHeader - 1 + 1024 * 512 * 3;

uint16_t g_vram[kVramWidth * kVramHeight];
const uint16_t* synthetic_vram() { return g_vram; }

class FrameEndTest : public ClockTest {
 protected:
  void SetUp() override {
    ClockTest::SetUp();
    // The array is shared by all tests, so pixels set by an earlier one have to go.
    std::fill(std::begin(g_vram), std::end(g_vram), 0);
    frame_end_device_services().gpu_get_vram = synthetic_vram;
    // Blanks are delivered only while the clock runs, and the tests below count on them.
    vblank_clock_start(nullptr);
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      names.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order. Sorting is by text, so "v-120.ppm" comes before
    // "v-60.ppm".
    std::sort(names.begin(), names.end());
    return names;
  }
  // Ends one frame and returns what it logged.
  static std::string frame_end_logged() {
    testing::internal::CaptureStderr();
    port_frame_end();
    return testing::internal::GetCapturedStderr();
  }
  port_test::temp_dir dir_;
};

TEST_F(FrameEndTest, PictureHoldsTheWholeVramAsRedGreenBlue) {
  struct pixel {
    int x, y;
    uint16_t value;
    uint8_t r, g, b;
  };
  // Red is in the low five bits, then green, then blue, each multiplied by 8. 0x5295 splits into
  // 21, 20 and 20, which gives 168, 160 and 160; a full channel of 31 gives 248.
  const pixel pixels[] = {
      {0, 0, 0x0000, 0, 0, 0},          {1, 0, 0x001F, 248, 0, 0},
      {2, 0, 0x03E0, 0, 248, 0},        {3, 0, 0x7C00, 0, 0, 248},
      {4, 0, 0x8000, 0, 0, 0},          // the mask bit is dropped
      {1023, 0, 0xFFFF, 248, 248, 248}, {0, 1, 0x0421, 8, 8, 8},
      {1023, 511, 0x5295, 168, 160, 160},
  };
  for (const pixel& p : pixels) g_vram[p.y * kVramWidth + p.x] = p.value;
  std::string path = dir_.file("v.ppm");
  ASSERT_EQ(vram_write_ppm(path.c_str()), 0);
  std::string bytes = port_test::read_file(path);
  ASSERT_EQ(bytes.size(), kPictureBytes);
  EXPECT_EQ(bytes.substr(0, sizeof kPpmHeader - 1), kPpmHeader);
  for (const pixel& p : pixels) {
    size_t at = sizeof kPpmHeader - 1 + (size_t(p.y) * kVramWidth + p.x) * 3;
    EXPECT_EQ(uint8_t(bytes[at]), p.r) << p.x << "," << p.y;
    EXPECT_EQ(uint8_t(bytes[at + 1]), p.g) << p.x << "," << p.y;
    EXPECT_EQ(uint8_t(bytes[at + 2]), p.b) << p.x << "," << p.y;
  }
  // Every other pixel is black.
  size_t lit = 0;
  for (size_t i = sizeof kPpmHeader - 1; i < bytes.size(); ++i) lit += bytes[i] != 0;
  // Three pixels light one byte each and three light all three: 3 + 9 = 12. The two black ones add
  // none.
  EXPECT_EQ(lit, 12u);
}

TEST_F(FrameEndTest, UnwritablePictureFailsWithTheSystemsError) {
  // The directory "missing" is not created, so opening the file fails.
  std::string path = dir_.file("missing/v.ppm");
  testing::internal::CaptureStderr();
  EXPECT_EQ(vram_write_ppm(path.c_str()), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), path + ": No such file or directory\n");
  frame_end_device_services().gpu_get_vram = nullptr;
  EXPECT_EQ(vram_write_ppm(dir_.file("v.ppm").c_str()), -1);  // no VRAM to take
  EXPECT_TRUE(files().empty());
}

TEST_F(FrameEndTest, DumpAtTakesEachPictureAtTheFirstFrameEndPastItsBlank) {
  std::string dump = dir_.file("v.ppm");
  port::options().dump_path = dump.c_str();
  port::options().dump_at = "60,120";
  // This first frame end comes one blank early and takes nothing, but it counts, which is why the
  // next one logs frame 2.
  deliver_until(59);
  EXPECT_EQ(frame_end_logged(), "");
  deliver_until(60);
  EXPECT_EQ(frame_end_logged(), "port: vblank 60, frame 2: wrote VRAM to " + dir_.file("v-60.ppm") + "\n");
  deliver_until(61);
  EXPECT_EQ(frame_end_logged(), "");
  deliver_until(130);
  // The file is named after the requested blank, 120, while the log gives the current one, 130.
  EXPECT_EQ(frame_end_logged(),
            "port: vblank 130, frame 4: wrote VRAM to " + dir_.file("v-120.ppm") + "\n");
  // Both entries are used up, so no later blank brings another picture.
  deliver_until(500);
  EXPECT_EQ(frame_end_logged(), "");
  EXPECT_EQ(files(), (std::vector<std::string>{"v-120.ppm", "v-60.ppm"}));
  EXPECT_EQ(port_test::read_file(dir_.file("v-60.ppm")).size(), kPictureBytes);
}

TEST_F(FrameEndTest, PassedNumbersTakeOnePicturePerFrameEnd) {
  std::string dump = dir_.file("v.ppm");
  port::options().dump_path = dump.c_str();
  // Both blanks have passed by 30. The list is worked through as written, one entry per frame end,
  // so 16 comes before the smaller 8.
  port::options().dump_at = "0x10,010";  // hexadecimal 16, octal 8
  deliver_until(30);
  testing::internal::CaptureStderr();
  port_frame_end();
  EXPECT_EQ(files(), (std::vector<std::string>{"v-16.ppm"}));
  port_frame_end();
  EXPECT_EQ(files(), (std::vector<std::string>{"v-16.ppm", "v-8.ppm"}));
  port_frame_end();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(files().size(), 2u);
}

TEST_F(FrameEndTest, DumpAtWithoutDumpTakesNoPictures) {
  // Blank 0 is due at once, so only the absent dump path can keep the picture from being taken.
  port::options().dump_at = "0";
  port_frame_end();
  port_frame_end();
  EXPECT_TRUE(files().empty());
}

TEST_F(FrameEndTest, FailedPictureIsSkipped) {
  std::string dump = dir_.file("missing/v.ppm");
  port::options().dump_path = dump.c_str();
  port::options().dump_at = "1,2";
  deliver_until(2);
  EXPECT_EQ(frame_end_logged(), dir_.file("missing/v-1.ppm") + ": No such file or directory\n");
  // The directory now exists, but the failed entry for blank 1 is already used up: the next frame
  // end goes on to blank 2 and does not try again.
  std::filesystem::create_directory(dir_.path() / "missing");
  EXPECT_EQ(frame_end_logged(),
            "port: vblank 2, frame 2: wrote VRAM to " + dir_.file("missing/v-2.ppm") + "\n");
  EXPECT_EQ(frame_end_logged(), "");
}

TEST_F(FrameEndTest, PictureNamesDropOnlyATrailingPpmOfALongerPath) {
  struct row {
    const char* dump;
    unsigned long blank;
    const char* name;
  };
  // The ending is dropped only from a path longer than ".ppm" itself, so that something remains in
  // front of the number.
  const row rows[] = {
      {"shots/v.ppm", 60, "shots/v-60.ppm"},
      {"a.ppm", 7, "a-7.ppm"},             // five characters: loses .ppm
      {".ppm", 7, ".ppm-7.ppm"},           // four characters: keeps it
      {"out", 120, "out-120.ppm"},
      {"v.ppm.bak", 1, "v.ppm.bak-1.ppm"},
  };
  for (const row& r : rows) {
    char name[1024];
    vram_dump_name(name, sizeof name, r.dump, r.blank);
    EXPECT_STREQ(name, r.name) << r.dump;
  }
}

TEST_F(FrameEndTest, StepsRunInOrderOncePerFrame) {
  // Static because the services take plain function pointers: a lambda that captured a local would
  // not convert to one.
  static std::string order;
  order.clear();
  // This entry sits in the clock's service table, not in the frame end's, yet port_frame_end runs
  // it before the others.
  vblank_device_services().wav_drain = [] { order += "wav "; };
  frame_end_services& s = frame_end_device_services();
  s.mods_panel_frame = [] { order += "mods "; };
  s.input_poll_events = [] {
    order += "input ";
    // A non-zero answer lets the frame go on; 0 means the window was closed, as in the next test.
    return 1;
  };
  s.video_present = [] { order += "present "; };
  s.gpu_clear_counters = [] { order += "clear "; };
  port_frame_end();
  EXPECT_EQ(order, "wav mods input present clear ");
  port_frame_end();
  EXPECT_EQ(port_frame_count(), 2u);
}

TEST_F(FrameEndTest, ClosedWindowStopsTheRunWithStatusZero) {
  static std::string order;
  order.clear();
  // Called before the fakes are set, so that nothing it installs can replace them.
  port::wire_clock_and_frame_end();
  frame_end_services& s = frame_end_device_services();
  s.input_poll_events = [] { return 0; };
  s.video_present = [] { order += "present "; };
  s.gpu_clear_counters = [] { order += "clear "; };
  // With no dump_at list this is the picture of the run's end, written under the given name
  // without a blank number.
  std::string dump = dir_.file("end.ppm");
  port::options().dump_path = dump.c_str();
  deliver_until(5);
  testing::internal::CaptureStderr();
  // The stop happens between the input and present steps, so control does not come back from
  // port_frame_end.
  EXPECT_STOP(0, port_frame_end());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("port: stopping (window closed) after 1 frames, 5 vblanks;", 0), 0u) << err;
  EXPECT_NE(err.find("port: wrote VRAM to " + dump + "\n"), std::string::npos) << err;
  EXPECT_EQ(port_test::read_file(dump).size(), kPictureBytes);
  EXPECT_EQ(order, "");  // neither presented nor cleared
  EXPECT_EQ(vblank_deliver(), 0);  // the report stopped the clock
}

}  // namespace

}  // namespace frame_end_test
