// Sound recording: files read back by sox, the header after a failing
// write, and the device's own output on SDL's disk audio driver.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "port/core/base/compat.h"
#include "port/core/base/settings.h"
#include "port/frontend/audio.h"
#include "port/frontend/sdl_audio.h"
#include "tests/support/test_kit.h"

namespace wav_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Runs a shell command and returns what it printed (both streams).
std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// The number after "<label>:" in sox's stat output.
double stat_value(const std::string& stat, const std::string& label) {
  size_t at = stat.find(label);
  if (at == std::string::npos) return -1;
  at = stat.find(':', at);
  return atof(stat.c_str() + at + 1);
}

uint32_t le32(const std::string& bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
         uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// A tone: 441 Hz at half scale on the left, 882 Hz at a quarter on the
// right, continuing from blank to blank.
uint64_t g_tone_frame = 0;
void tone_mix(int16_t* out, int frames) {
  for (int i = 0; i < frames; ++i, ++g_tone_frame) {
    double t = double(g_tone_frame) / 44100.0;
    out[2 * i] = int16_t(std::lround(16384.0 * std::sin(2 * kPi * 441.0 * t)));
    out[2 * i + 1] = int16_t(std::lround(8192.0 * std::sin(2 * kPi * 882.0 * t)));
  }
}

class WavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio_reset_for_tests();
    port::settings_reset_for_tests();
    g_tone_frame = 0;
    audio_device_services().spu_mix = tone_mix;
  }
  void TearDown() override {
    audio_reset_for_tests();
    port::settings_reset_for_tests();
  }
  port_test::temp_dir dir_;
};

TEST_F(WavTest, OneSecondOfToneReadsBackThroughSox) {
  std::string path = dir_.file("tone.wav");
  ASSERT_EQ(wav_open(path.c_str()), 0);
  for (int blank = 0; blank < 60; ++blank) {
    audio_mix_vblank();
    if (blank % 7 == 0) wav_drain();  // drains between blanks, as frame ends do
  }
  testing::internal::CaptureStderr();
  wav_close();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "port: wrote 44100 frames (1.0 s) of sound\n");

  std::string bytes = port_test::read_file(path);
  ASSERT_EQ(bytes.size(), 44u + 176400u);
  EXPECT_EQ(le32(bytes, 4), 176436u);
  EXPECT_EQ(le32(bytes, 40), 176400u);

  struct {
    const char* option;
    const char* value;
  } info[] = {{"-r", "44100\n"}, {"-c", "2\n"}, {"-b", "16\n"}, {"-s", "44100\n"},
              {"-e", "Signed Integer PCM\n"}};
  for (const auto& i : info) EXPECT_EQ(run(std::string("soxi ") + i.option + " " + path), i.value) << i.option;

  struct {
    int channel;
    double frequency, rms;
  } channels[] = {{1, 441.0, 16384.0 / 32768 / std::sqrt(2.0)},
                  {2, 882.0, 8192.0 / 32768 / std::sqrt(2.0)}};
  for (const auto& c : channels) {
    SCOPED_TRACE(c.channel);
    std::string stat = run("sox " + path + " -n remix " + std::to_string(c.channel) + " stat");
    EXPECT_NEAR(stat_value(stat, "Rough   frequency"), c.frequency, c.frequency * 0.01) << stat;
    EXPECT_NEAR(stat_value(stat, "RMS     amplitude"), c.rms, 0.001) << stat;
  }
}

TEST_F(WavTest, RecordingWithoutFramesIsAValidEmptyFile) {
  std::string path = dir_.file("empty.wav");
  ASSERT_EQ(wav_open(path.c_str()), 0);
  testing::internal::CaptureStderr();
  wav_close();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "port: wrote 0 frames (0.0 s) of sound\n");
  std::string bytes = port_test::read_file(path);
  const uint8_t header[44] = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                              16, 0, 0, 0, 1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0,
                              4, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
  ASSERT_EQ(bytes.size(), 44u);
  EXPECT_EQ(memcmp(bytes.data(), header, 44), 0);
  EXPECT_EQ(run("soxi -s " + path), "0\n");
  // A second close does nothing.
  testing::internal::CaptureStderr();
  wav_close();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(WavTest, OpenTruncatesAnOldFileAndFailsWhereNoFileCanBeMade) {
  std::string old = dir_.write("old.wav", std::string(5000, 'x'));
  ASSERT_EQ(wav_open(old.c_str()), 0);
  testing::internal::CaptureStderr();
  wav_close();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(port_test::read_file(old).size(), 44u);

  std::string bad = dir_.file("missing/folder/x.wav");
  testing::internal::CaptureStderr();
  EXPECT_EQ(wav_open(bad.c_str()), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), bad + ": No such file or directory\n");
  audio_mix_vblank();
  EXPECT_EQ(wav_waiting(), 0u) << "not recording";
}

TEST_F(WavTest, SizesStopShortOfWrappingThirtyTwoBits) {
  // (2^32 - 1 - 36) / 4 = 1073741814 frames fit.
  struct {
    uint32_t total, count, allowed;
  } cases[] = {
      {0, 735, 735},
      {1073741814u - 735, 735, 735},
      {1073741814u - 10, 735, 10},
      {1073741814u, 735, 0},
      {0xFFFFFFFFu, 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wav_frames_allowed(c.total, c.count), c.allowed) << c.total << " + " << c.count;
  uint8_t header[44];
  wav_header(header, 1073741814u);
  std::string h(reinterpret_cast<char*>(header), 44);
  EXPECT_EQ(le32(h, 4), 0xFFFFFFFCu);
  EXPECT_EQ(le32(h, 40), 0xFFFFFFD8u);
}

// In a child process whose files may grow to 10002 bytes: the header and
// 2489 frames fit, the next write stops half a frame in. The signal that the
// limit sends is ignored as the program ignores it at start-up.
void record_past_the_size_limit(const char* path) {
  rlimit limit{10002, 10002};
  setrlimit(RLIMIT_FSIZE, &limit);
  signal(SIGXFSZ, SIG_DFL);
  compat_ignore_write_signals();
  g_tone_frame = 0;
  audio_device_services().spu_mix = tone_mix;
  if (wav_open(path) != 0) exit(2);
  for (int blank = 0; blank < 10; ++blank) {
    audio_mix_vblank();
    wav_drain();
  }
  wav_close();
  exit(0);
}

TEST_F(WavTest, FailingWriteLeavesAHeaderThatDescribesTheFile) {
  // The child runs this test again from its start: it takes the parent's
  // path from the environment.
  const char* parents = getenv("PORT_TEST_WAV_LIMITED");
  std::string path = parents ? parents : dir_.file("limited.wav");
  setenv("PORT_TEST_WAV_LIMITED", path.c_str(), 1);
  const std::string error = path + ": File too large\n";
  auto once = [error](const std::string& err) {
    size_t first = err.find(error);
    return first != std::string::npos && err.find(error, first + 1) == std::string::npos;
  };
  EXPECT_EXIT(record_past_the_size_limit(path.c_str()), testing::ExitedWithCode(0),
              testing::AllOf(testing::Truly(once),
                             testing::EndsWith("port: wrote 2489 frames (0.1 s) of sound\n")));
  unsetenv("PORT_TEST_WAV_LIMITED");
  std::string bytes = port_test::read_file(path);
  ASSERT_EQ(bytes.size(), 44u + 2489u * 4);
  EXPECT_EQ(le32(bytes, 4), 36u + 2489u * 4);
  EXPECT_EQ(le32(bytes, 40), 2489u * 4);
  EXPECT_EQ(run("soxi -s " + path), "2489\n");
}

// A recording killed before its close: the header on disk describes every
// whole second drained so far, so the file plays that far, and the frames
// after it are in the file too.
TEST_F(WavTest, AKilledRecordingPlaysUpToItsLastSecond) {
  struct {
    int blanks;       // drained one by one, as frame ends do
    uint32_t frames;  // that the header describes
  } cases[] = {
      {59, 0},       // not yet one second: the header from the open
      {60, 44100},   // exactly one second
      {150, 88200},  // two and a half seconds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blanks);
    std::string path = dir_.file("killed.wav");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (wav_open(path.c_str()) != 0) _exit(2);
      for (int blank = 0; blank < c.blanks; ++blank) {
        audio_mix_vblank();
        wav_drain();
      }
      kill(getpid(), SIGKILL);
      _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    std::string bytes = port_test::read_file(path);
    ASSERT_EQ(bytes.size(), 44u + uint32_t(c.blanks) * 735u * 4u);
    EXPECT_EQ(le32(bytes, 4), 36u + c.frames * 4);
    EXPECT_EQ(le32(bytes, 40), c.frames * 4);
    EXPECT_EQ(run("soxi -s " + path), std::to_string(c.frames) + "\n");
  }
}

TEST_F(WavTest, DeviceOutputIsTheRecordingAfterThePrimingSilenceWithTheGain) {
  std::string raw = dir_.file("device.raw");
  std::string wav = dir_.file("recorded.wav");
  std::string config = dir_.write("config.ini", "[audio]\nvolume = 50\n");
  ASSERT_EQ(settings_load(config.c_str(), 0), 0);
  // Frames that are never silent, so that the priming silence shows.
  audio_device_services().spu_mix = [](int16_t* out, int frames) {
    static int n = 0;
    for (int i = 0; i < frames; ++i, ++n) {
      out[2 * i] = int16_t(1000 + n % 4000);
      out[2 * i + 1] = int16_t(-1000 - n % 3000);
    }
  };
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  ASSERT_EQ(wav_open(wav.c_str()), 0);
  ASSERT_EQ(audio_open(), 0);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Eight blanks, all taken by the device ring; it plays them in 1024-frame
  // buffers and then runs dry.
  for (int blank = 0; blank < 8; ++blank) audio_mix_vblank();
  audio_ring& ring = audio_device_ring();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ring.read.load() != ring.write.load() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(ring.read.load(), 8u * 735);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  audio_close();
  sdl_audio_quit();
  testing::internal::CaptureStderr();
  wav_close();
  testing::internal::GetCapturedStderr();

  std::string recorded = port_test::read_file(wav).substr(44);
  ASSERT_EQ(recorded.size(), 8u * 735 * 4);
  std::string played = port_test::read_file(raw);
  ASSERT_EQ(played.size() % 4, 0u);
  // Leading silence while priming, then the recording at half gain, then
  // silence again.
  std::vector<int16_t> out(played.size() / 2), in(recorded.size() / 2);
  memcpy(out.data(), played.data(), played.size());
  memcpy(in.data(), recorded.data(), recorded.size());
  size_t start = 0;
  while (start < out.size() && out[start] == 0 && out[start + 1] == 0) start += 2;
  ASSERT_GE(out.size() - start, in.size());
  size_t wrong = 0;
  for (size_t i = 0; i < in.size(); ++i) wrong += out[start + i] != int16_t((128 * in[i]) >> 8);
  EXPECT_EQ(wrong, 0u);
  size_t after = 0;
  for (size_t i = start + in.size(); i < out.size(); ++i) after += out[i] != 0;
  EXPECT_EQ(after, 0u);
}

}  // namespace

}  // namespace wav_test
