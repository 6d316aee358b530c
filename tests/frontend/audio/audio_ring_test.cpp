// The device ring: gain, priming, underruns, the producer's limits, the
// callback's chunks, and both ends on their own threads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "port/core/base/settings.h"
#include "port/frontend/audio.h"
#include "port/frontend/sdl_audio.h"
#include "tests/support/test_kit.h"

namespace audio_ring_test {

namespace {

// Shared setup for the tests of the device ring. Each test starts and ends with the audio state
// and the settings reset, so gain, indices and priming do not leak from one test to the next. The
// helpers stand in for the two ends: queue() writes frames straight into the ring as the mixer
// would, and pull() takes them out as the device would.
class AudioRingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // unless the run chose another
    audio_reset_for_tests();
    port::settings_reset_for_tests();
  }
  void TearDown() override {
    audio_reset_for_tests();
    port::settings_reset_for_tests();
  }
  // Puts `count` frames into the device ring as the producer would: frame i
  // is (1000 + i, -1000 - i).
  static void queue(uint32_t count) {
    audio_ring& r = audio_device_ring();
    uint32_t w = r.write.load();
    for (uint32_t i = 0; i < count; ++i) {
      // The value follows the frame's running index, not its place in this call, so frames from
      // several calls form one sequence. The modulo keeps samples within 16 bits, at most 20999.
      r.frames[(w + i) & 0x3FFF][0] = int16_t(1000 + (w + i) % 20000);
      r.frames[(w + i) & 0x3FFF][1] = int16_t(-1000 - int((w + i) % 20000));
    }
    // Stored last, so that a reader that sees the new index finds the frames already written.
    // Nothing here checks for room: more than 16384 waiting frames would overwrite unread ones.
    r.write.store(w + count);
  }
  static uint32_t waiting() {
    audio_ring& r = audio_device_ring();
    // Both indices run on without being masked; the unsigned difference stays right even when
    // write has wrapped past 32 bits and read has not.
    return r.write.load() - r.read.load();
  }
  // Pulls `frames` and returns them.
  static std::vector<int16_t> pull(int frames) {
    // The filler is not zero, so samples that audio_pull left untouched would fail a silence
    // check.
    std::vector<int16_t> out(size_t(frames) * 2, 0x5555);
    audio_pull(out.data(), frames);
    return out;
  }
  // `from` counts samples, not frames: frame n begins at 2 * n.
  static bool silent(const std::vector<int16_t>& v, size_t from = 0) {
    for (size_t i = from; i < v.size(); ++i)
      if (v[i] != 0) return false;
    return true;
  }
};

TEST_F(AudioRingTest, GainIsVolumeTimesTwoPointFiveSixClampedToHundred) {
  struct {
    long volume;
    // The product is cut, not rounded: 99 x 2.56 = 253.44 gives 253, and 1 gives 2. Negative
    // volumes give 0.
    uint32_t gain;
  } cases[] = {{150, 256}, {100, 256}, {50, 128}, {1, 2}, {0, 0}, {-5, 0}, {99, 253}};
  for (const auto& c : cases) EXPECT_EQ(audio_gain_for_volume(c.volume), c.gain) << c.volume;
}

TEST_F(AudioRingTest, OpenReadsTheVolumeAndStartsTheDevice) {
  struct {
    const char* lines;
    uint32_t gain;
  } cases[] = {{"volume = 50\n", 128}, {"volume = 150\n", 256}, {"volume = -5\n", 0},
               {"", 256}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    port_test::temp_dir dir;
    std::string path = dir.write("config.ini", std::string("[audio]\n") + c.lines);
    // The settings must be loaded before audio_open, which takes the gain from them.
    ASSERT_EQ(settings_load(path.c_str(), 0), 0);
    ASSERT_EQ(audio_open(), 0);
    EXPECT_EQ(audio_device_ring().gain.load(), c.gain);
    EXPECT_EQ(audio_device_ring().output_on.load(), 1);
    audio_close();
    EXPECT_EQ(audio_device_ring().output_on.load(), 0);
    sdl_audio_quit();
    // Without this a volume from one case could reach the last one, which sets none and expects
    // full gain.
    port::settings_reset_for_tests();
  }
}

TEST_F(AudioRingTest, PlaybackStartsOnceMoreThan2204FramesWait) {
  queue(2204);
  EXPECT_TRUE(silent(pull(512)));
  EXPECT_EQ(waiting(), 2204u) << "nothing taken while priming";
  // The 2205th frame crosses the threshold. Playback then begins with the oldest frame, since the
  // silent pull consumed nothing.
  queue(1);
  std::vector<int16_t> out = pull(512);
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[1], -1000);
  EXPECT_EQ(out[2 * 511], 1511);
  EXPECT_EQ(out[2 * 511 + 1], -1511);
  EXPECT_EQ(waiting(), 2205u - 512);
}

TEST_F(AudioRingTest, UnderrunPlaysWhatWaitsThenSilenceAndPrimesAgain) {
  queue(2205);
  // 2205 frames are played and the remaining 795 of the request are filled with zeros.
  std::vector<int16_t> out = pull(3000);
  EXPECT_EQ(out[2 * 2204], 1000 + 2204);
  EXPECT_TRUE(silent(out, 2 * 2205)) << "the rest of the request is silence";
  EXPECT_EQ(waiting(), 0u);
  EXPECT_EQ(audio_device_ring().primed, 0);
  // Playing again needs more than 2204 frames again.
  queue(1000);
  EXPECT_TRUE(silent(pull(10)));
  queue(1204);
  EXPECT_TRUE(silent(pull(10)));
  EXPECT_EQ(waiting(), 2204u);
  queue(1);
  out = pull(10);
  // The first frame queued after the underrun has index 2205; the two silent pulls skipped none.
  EXPECT_EQ(out[0], 1000 + 2205);
  EXPECT_EQ(audio_device_ring().primed, 1);
}

TEST_F(AudioRingTest, GainScalesEveryPlayedSample) {
  audio_device_ring().gain.store(128);
  queue(2205);
  std::vector<int16_t> out = pull(2);
  EXPECT_EQ(out[0], 500);    // 1000 x 128 / 256
  EXPECT_EQ(out[1], -500);
  EXPECT_EQ(out[2], 500);    // 1001 x 128 >> 8: 500.5 down to 500
  EXPECT_EQ(out[3], -501);   // -1001: the shift rounds toward minus infinity
  audio_device_ring().gain.store(0);
  // 2203 frames still wait, so this silence comes from the gain and not from an empty ring.
  out = pull(2);
  EXPECT_TRUE(silent(out));
}

int16_t g_level = 0;
void level_mix(int16_t* out, int frames) {
  for (int i = 0; i < 2 * frames; ++i) out[i] = g_level;
}

TEST_F(AudioRingTest, DeviceKeepsAtMost11024FramesAheadAndTheRecorderStillGetsTheBlank) {
  audio_device_services().spu_mix = level_mix;
  g_level = 7;
  port_test::temp_dir dir;
  ASSERT_EQ(wav_open(dir.file("a.wav").c_str()), 0);
  // Switched on by hand with no device opened, so only the test's own pulls take frames out.
  audio_device_ring().output_on.store(1);
  // A blank goes in while at most 11024 frames wait. After 14 blanks 10290 wait, so the 15th is
  // still taken and brings the count to 11025.
  for (int i = 0; i < 15; ++i) audio_mix_vblank();
  EXPECT_EQ(waiting(), 15u * 735);  // 11025: past the lead
  EXPECT_EQ(wav_waiting(), 15u * 735);
  audio_mix_vblank();
  EXPECT_EQ(waiting(), 15u * 735) << "the device drops this blank";
  EXPECT_EQ(wav_waiting(), 16u * 735) << "the recorder takes it";
  // One frame played: 11024 wait, the next blank goes in.
  audio_device_ring().primed = 1;
  pull(1);
  audio_mix_vblank();
  EXPECT_EQ(waiting(), 11024u + 735);
  testing::internal::CaptureStderr();
  wav_close();
  testing::internal::GetCapturedStderr();
}

TEST_F(AudioRingTest, FullRecorderDropsTheBlankAndTheDeviceStillGetsIt) {
  audio_device_services().spu_mix = level_mix;
  port_test::temp_dir dir;
  ASSERT_EQ(wav_open(dir.file("a.wav").c_str()), 0);
  audio_device_ring().output_on.store(1);
  audio_device_ring().primed = 1;
  // 356 blanks fill the recorder's 262144 frames to 261660: 484 left.
  for (int i = 0; i < 356; ++i) {
    audio_mix_vblank();
    // Takes exactly the blank just mixed, so the device ring is empty again without an underrun,
    // while the undrained recorder fills up.
    pull(735);
  }
  EXPECT_EQ(wav_waiting(), 261660u);
  EXPECT_EQ(waiting(), 0u);
  // 261660 + 735 = 262395, more than the recorder's 262144 frames.
  audio_mix_vblank();
  EXPECT_EQ(wav_waiting(), 261660u) << "no room for 735 frames: the blank is not recorded";
  EXPECT_EQ(waiting(), 735u) << "the device takes it";
  testing::internal::CaptureStderr();
  wav_close();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "port: wrote 261660 frames (5.9 s) of sound\n");
}

TEST_F(AudioRingTest, WithoutOutputOrRecorderTheBlankStillRunsTheMixer) {
  static int mixes = 0;
  // The static keeps its value if the test is repeated in one process.
  mixes = 0;
  audio_device_services().spu_mix = [](int16_t* out, int frames) {
    ++mixes;
    EXPECT_EQ(frames, 735);
    for (int i = 0; i < 2 * frames; ++i) out[i] = 1;
  };
  audio_mix_vblank();
  EXPECT_EQ(mixes, 1);
  EXPECT_EQ(waiting(), 0u);
  EXPECT_EQ(wav_waiting(), 0u);
}

// ---- the device callback's chunks ------------------------------------------

std::vector<int> g_pulls;
std::vector<int> g_puts;
void record_pull(int16_t* buffer, int frames) {
  g_pulls.push_back(frames);
  for (int i = 0; i < 2 * frames; ++i) buffer[i] = int16_t(i);
}
void record_put(void*, const void*, int bytes) { g_puts.push_back(bytes); }

// Requests come in bytes, while the ring gives whole frames of 4 bytes. A trailing part of a frame
// still pulls one full frame but puts only the bytes asked for: 4095 bytes are 1023 frames (4092
// bytes), then one frame of which 3 bytes go out.
TEST(AudioCallback, RequestsAreServedInChunksOfAtMost1024Frames) {
  struct {
    int bytes;
    std::vector<int> pulls;
    std::vector<int> puts;
  } cases[] = {
      {3, {1}, {3}},
      {4, {1}, {4}},
      {100, {25}, {100}},
      {4095, {1023, 1}, {4092, 3}},
      {4096, {1024}, {4096}},
      {8192, {1024, 1024}, {4096, 4096}},
      {4100, {1024, 1}, {4096, 4}},
      {0, {}, {}},
  };
  for (const auto& c : cases) {
    g_pulls.clear();
    g_puts.clear();
    audio_serve_request(c.bytes, record_pull, record_put, nullptr);
    EXPECT_EQ(g_pulls, c.pulls) << c.bytes << " bytes";
    EXPECT_EQ(g_puts, c.puts) << c.bytes << " bytes";
  }
}

// ---- both ends on their own threads -----------------------------------------

// The mixer's frames carry a running count: left its low half, right its
// high half, from 1 on, so that silence (0, 0) is never a frame.
std::atomic<uint32_t> g_sequence{1};
void counting_mix(int16_t* out, int frames) {
  for (int i = 0; i < frames; ++i) {
    uint32_t s = g_sequence++;
    out[2 * i] = int16_t(s & 0xFFFF);
    out[2 * i + 1] = int16_t(s >> 16);
  }
}

TEST_F(AudioRingTest, ProducerAndConsumerThreadsPassEveryAcceptedBlankInOrder) {
  g_sequence = 1;
  audio_device_services().spu_mix = counting_mix;
  audio_device_ring().output_on.store(1);
  constexpr int kBlanks = 4000;
  std::vector<uint32_t> accepted;  // first count of each blank the ring took
  std::atomic<bool> done{false};

  std::thread producer([&] {
    audio_ring& r = audio_device_ring();
    for (int b = 0; b < kBlanks; ++b) {
      // Noted before mixing, because the mixer advances the count even for a blank that the ring
      // then drops.
      uint32_t first = g_sequence.load();
      uint32_t before = r.write.load();
      audio_mix_vblank();
      // Only this thread moves the write index, so a change means that the blank was taken.
      if (r.write.load() != before) accepted.push_back(first);
      if (b % 64 == 0) std::this_thread::yield();
    }
    done = true;
  });

  std::vector<uint32_t> received;
  std::vector<int16_t> buffer(2 * 1024);
  uint32_t sizes = 12345;
  int idle_after_done = 0;
  while (idle_after_done < 3) {
    sizes = sizes * 1103515245 + 12345;
    // Request sizes vary from 1 to 1024 frames, the most the buffer holds, in the same sequence on
    // each run.
    int frames = 1 + int(sizes >> 16) % 1024;
    audio_pull(buffer.data(), frames);
    bool any = false;
    for (int i = 0; i < frames; ++i) {
      // The casts to uint16_t prevent sign extension: a left sample of 0x8000 would otherwise set
      // all the upper bits.
      uint32_t s = uint32_t(uint16_t(buffer[2 * i])) | uint32_t(uint16_t(buffer[2 * i + 1])) << 16;
      if (s != 0) {
        received.push_back(s);
        any = true;
      }
    }
    // One silent pull is not enough: it may have run just before the producer added its last
    // blanks and set done. Later pulls play those if they exceed the priming threshold.
    if (done && !any) ++idle_after_done;
  }
  // `accepted` is a plain vector filled by the producer, so it may be read only after the join.
  producer.join();

  // What was played is the accepted blanks, in order, frame by frame; what
  // was not is still waiting (less than a priming's worth).
  std::vector<uint32_t> expected;
  for (uint32_t first : accepted)
    for (uint32_t i = 0; i < 735; ++i) expected.push_back(first + i);
  ASSERT_LE(received.size(), expected.size());
  EXPECT_EQ(expected.size() - received.size(), waiting());
  EXPECT_LE(waiting(), 2204u);
  size_t mismatches = 0;
  for (size_t i = 0; i < received.size(); ++i) mismatches += received[i] != expected[i];
  EXPECT_EQ(mismatches, 0u);
  // With nobody pulling, the ring takes just 15 blanks; more than that shows that both ends ran
  // together.
  EXPECT_GT(accepted.size(), 15u);
}

}  // namespace

}  // namespace audio_ring_test
