#include "port/frontend/audio.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include "port/core/base/log.h"
#include "port/core/base/settings.h"
#include "port/frontend/sdl_audio.h"

namespace {

constexpr uint32_t kRingMask = kAudioRingFrames - 1;
constexpr uint32_t kWavMask = kWavRingFrames - 1;
constexpr int kBytesPerFrame = 4;
constexpr long kDefaultVolume = 100;
constexpr long kMaxVolume = 100;
constexpr uint32_t kVolumeToGain = 1342208;  // volume x 2.56 in 19-bit fixed point
constexpr int kVolumeToGainShift = 19;
constexpr int kGainShift = 8;
// The RIFF size (data bytes + 36) must stay a 32-bit number.
constexpr uint32_t kRiffSizeExtra = 36;
constexpr uint32_t kWavMaxFrames = (0xFFFFFFFFu - kRiffSizeExtra) / kBytesPerFrame;

audio_services g_services;
audio_ring g_ring{{}, kAudioRingFrames, {0}, {0}, 0, {kAudioUnityGain}, {0}};
sdl_audio_stream* g_stream = nullptr;

// The recorder. The ring is filled by the blank delivery and drained by the
// game thread (frame end, clock idle) and the stop; drain and close hold
// the lock, so a stop on the watchdog thread cannot race a drain.
struct wav_recorder {
  uint32_t frames[kWavRingFrames];  // left sample in the low half
  std::atomic<uint32_t> write{0};
  std::atomic<uint32_t> read{0};
  std::atomic<bool> on{false};
  std::mutex lock;
  FILE* file = nullptr;
  std::string path;
  uint32_t total = 0;    // frames the file holds
  uint32_t described = 0;  // frames the header on disk describes
  bool failed = false;   // a write failed: nothing more is written
  bool full = false;     // the sizes reached their limit
};
wav_recorder g_wav;

void put_le16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void put_le32(uint8_t* p, uint32_t v) {
  put_le16(p, v);
  put_le16(p + 2, v >> 16);
}

// The device thread's entry: the stream wants `additional` bytes.
void stream_callback(void*, sdl_audio_stream* stream, int additional, int) {
  audio_serve_request(
      additional, audio_pull,
      [](void* s, const void* data, int bytes) {
        sdl_put_audio_stream_data(static_cast<sdl_audio_stream*>(s), data, bytes);
      },
      stream);
}

// Writes `count` frames to the file, counting what it took. After a failed
// or short write the file is cut back to its last whole frame, the error is
// reported once and nothing more is written.
void wav_write(const uint32_t* frames, uint32_t count) {
  wav_recorder& w = g_wav;
  if (w.failed) return;
  uint32_t allowed = wav_frames_allowed(w.total, count);
  if (allowed < count && !w.full) {
    w.full = true;
    port_log("%s: recording full at %u frames; later sound is not recorded", w.path.c_str(),
             w.total + allowed);
  }
  if (allowed == 0) return;
  size_t bytes = size_t(allowed) * kBytesPerFrame;
  errno = 0;
  size_t written = fwrite(frames, 1, bytes, w.file);
  w.total += uint32_t(written / kBytesPerFrame);
  if (written == bytes) return;
  int error = errno ? errno : EIO;
  w.failed = true;
  fprintf(stderr, "%s: %s\n", w.path.c_str(), strerror(error));
  if (written % kBytesPerFrame != 0) {
    std::error_code ignored;
    std::filesystem::resize_file(w.path, uint64_t(kWavHeaderBytes) + uint64_t(w.total) * kBytesPerFrame,
                                 ignored);
  }
  clearerr(w.file);
  fseek(w.file, 0, SEEK_END);
}

// Writes the header for the frames the file holds over the one on disk,
// leaving the write position at the end.
void wav_patch_header() {
  wav_recorder& w = g_wav;
  uint8_t header[kWavHeaderBytes];
  wav_header(header, w.total);
  fseek(w.file, 0, SEEK_SET);
  fwrite(header, 1, sizeof header, w.file);
  fseek(w.file, 0, SEEK_END);
  w.described = w.total;
}

// Moves every waiting frame of the recorder ring to the file; after every
// second of sound the header describes it, so a run that is killed leaves
// a recording that plays up to its last second. Lock held.
void wav_drain_locked() {
  wav_recorder& w = g_wav;
  if (!w.file) return;
  static uint32_t chunk[kWavDrainChunk];
  uint32_t read = w.read.load(std::memory_order_relaxed);
  for (;;) {
    uint32_t waiting = w.write.load(std::memory_order_acquire) - read;
    if (waiting == 0) break;
    uint32_t count = waiting < kWavDrainChunk ? waiting : kWavDrainChunk;
    for (uint32_t i = 0; i < count; ++i) chunk[i] = w.frames[(read + i) & kWavMask];
    read += count;
    w.read.store(read, std::memory_order_release);
    wav_write(chunk, count);
  }
  if (w.total - w.described >= uint32_t(kAudioRate)) wav_patch_header();
}

}  // namespace

audio_services& audio_device_services() { return g_services; }
audio_ring& audio_device_ring() { return g_ring; }

uint32_t audio_gain_for_volume(long volume) {
  if (volume < 0) volume = 0;
  if (volume > kMaxVolume) volume = kMaxVolume;
  return uint32_t(volume) * kVolumeToGain >> kVolumeToGainShift;
}

int audio_open() {
  g_ring.gain.store(audio_gain_for_volume(settings_get_int("audio", "volume", kDefaultVolume)));
  if (sdl_audio_init() != 0) {
    fprintf(stderr, "SDL audio: %s\n", sdl_audio_error());
    return -1;
  }
  g_stream = sdl_open_audio_device_stream(kAudioRate, kAudioChannels, kAudioChunkFrames,
                                          stream_callback, nullptr);
  if (!g_stream) {
    fprintf(stderr, "SDL audio device: %s\n", sdl_audio_error());
    return -1;
  }
  sdl_resume_audio_stream_device(g_stream);
  g_ring.output_on.store(1);
  return 0;
}

void audio_close() {
  if (!g_stream) return;
  g_ring.output_on.store(0);
  sdl_destroy_audio_stream(g_stream);
  g_stream = nullptr;
}

void audio_serve_request(int bytes, void (*pull)(int16_t* buffer, int frames),
                         void (*put)(void* context, const void* data, int bytes), void* context) {
  int16_t buffer[kAudioChunkFrames * kAudioChannels];
  int n = bytes;
  while (n > 0) {
    int frames = n < kBytesPerFrame ? 1 : n / kBytesPerFrame;
    if (frames > kAudioChunkFrames) frames = kAudioChunkFrames;
    pull(buffer, frames);
    int chunk = frames * kBytesPerFrame;
    // The device takes exactly what it asked for: a request that is not a
    // whole number of frames gets the first bytes of the last frame.
    put(context, buffer, chunk < n ? chunk : n);
    n -= chunk;
  }
}

void audio_pull(int16_t* buffer, int frames) {
  audio_ring& r = g_ring;
  uint32_t read = r.read.load(std::memory_order_relaxed);
  uint32_t waiting = r.write.load(std::memory_order_acquire) - read;
  uint32_t request = uint32_t(frames);
  if (!r.primed && waiting <= kAudioPrimeFrames) {
    memset(buffer, 0, size_t(request) * kBytesPerFrame);
    return;
  }
  r.primed = 1;
  uint32_t n = waiting < request ? waiting : request;
  for (uint32_t i = 0; i < n; ++i) {
    const int16_t* f = r.frames[(read + i) & kRingMask];
    buffer[2 * i] = f[0];
    buffer[2 * i + 1] = f[1];
  }
  r.read.store(read + n, std::memory_order_release);
  if (waiting < request) {
    // Underrun: silence for the rest, and wait for the ring to fill again.
    r.primed = 0;
    memset(buffer + 2 * n, 0, size_t(request - n) * kBytesPerFrame);
  }
  uint32_t gain = r.gain.load(std::memory_order_relaxed);
  if (gain != kAudioUnityGain) {
    for (uint32_t i = 0; i < 2 * n; ++i)
      buffer[i] = int16_t((int32_t(gain) * buffer[i]) >> kGainShift);
  }
}

void audio_mix_vblank() {
  int16_t mix[kBlankFrames * kAudioChannels];
  if (g_services.spu_mix)
    g_services.spu_mix(mix, int(kBlankFrames));
  else
    memset(mix, 0, sizeof mix);

  wav_recorder& w = g_wav;
  if (w.on.load(std::memory_order_acquire)) {
    uint32_t write = w.write.load(std::memory_order_relaxed);
    uint32_t used = write - w.read.load(std::memory_order_acquire);
    if (kWavRingFrames - used > kBlankFrames - 1) {
      for (uint32_t i = 0; i < kBlankFrames; ++i)
        w.frames[(write + i) & kWavMask] =
            uint32_t(uint16_t(mix[2 * i])) | uint32_t(uint16_t(mix[2 * i + 1])) << 16;
      w.write.store(write + kBlankFrames, std::memory_order_release);
    }
  }

  audio_ring& r = g_ring;
  if (r.output_on.load(std::memory_order_acquire)) {
    uint32_t write = r.write.load(std::memory_order_relaxed);
    uint32_t waiting = write - r.read.load(std::memory_order_acquire);
    if (waiting <= kAudioLeadFrames && r.size - waiting >= kBlankFrames) {
      for (uint32_t i = 0; i < kBlankFrames; ++i) {
        r.frames[(write + i) & kRingMask][0] = mix[2 * i];
        r.frames[(write + i) & kRingMask][1] = mix[2 * i + 1];
      }
      r.write.store(write + kBlankFrames, std::memory_order_release);
    }
  }
}

void wav_header(uint8_t out[kWavHeaderBytes], uint32_t frames) {
  uint32_t data = frames * kBytesPerFrame;
  memcpy(out, "RIFF", 4);
  put_le32(out + 4, kRiffSizeExtra + data);
  memcpy(out + 8, "WAVE", 4);
  memcpy(out + 12, "fmt ", 4);
  put_le32(out + 16, 16);                                  // format record size
  put_le16(out + 20, 1);                                   // PCM
  put_le16(out + 22, kAudioChannels);
  put_le32(out + 24, kAudioRate);
  put_le32(out + 28, kAudioRate * kBytesPerFrame);         // bytes per second
  put_le16(out + 32, kBytesPerFrame);                      // block align
  put_le16(out + 34, 16);                                  // bits per sample
  memcpy(out + 36, "data", 4);
  put_le32(out + 40, data);
}

uint32_t wav_frames_allowed(uint32_t total, uint32_t count) {
  uint32_t room = total < kWavMaxFrames ? kWavMaxFrames - total : 0;
  return count < room ? count : room;
}

int wav_open(const char* path) {
  std::lock_guard<std::mutex> hold(g_wav.lock);
  wav_recorder& w = g_wav;
  FILE* f = fopen(path, "wb");
  if (!f) {
    perror(path);
    return -1;
  }
  // Unbuffered: every write reaches the file at once, so the count of
  // frames written is what the file holds.
  setvbuf(f, nullptr, _IONBF, 0);
  uint8_t header[kWavHeaderBytes];
  wav_header(header, 0);
  if (fwrite(header, 1, sizeof header, f) != sizeof header) {
    perror(path);
    fclose(f);
    return -1;
  }
  fseek(f, 0, SEEK_END);
  w.file = f;
  w.path = path;
  w.total = 0;
  w.described = 0;
  w.failed = false;
  w.full = false;
  w.read.store(w.write.load());
  w.on.store(true, std::memory_order_release);
  return 0;
}

void wav_drain() {
  std::lock_guard<std::mutex> hold(g_wav.lock);
  wav_drain_locked();
}

void wav_close() {
  std::lock_guard<std::mutex> hold(g_wav.lock);
  wav_recorder& w = g_wav;
  if (!w.file) return;
  wav_drain_locked();
  w.on.store(false, std::memory_order_release);
  wav_patch_header();
  fclose(w.file);
  w.file = nullptr;
  fprintf(stderr, "port: wrote %u frames (%.1f s) of sound\n", w.total, w.total / double(kAudioRate));
}

uint32_t wav_waiting() { return g_wav.write.load() - g_wav.read.load(); }
uint32_t wav_total() { return g_wav.total; }

void audio_reset_for_tests() {
  audio_close();
  {
    std::lock_guard<std::mutex> hold(g_wav.lock);
    if (g_wav.file) fclose(g_wav.file);
    g_wav.file = nullptr;
    g_wav.on.store(false);
    g_wav.write.store(0);
    g_wav.read.store(0);
    g_wav.total = 0;
    g_wav.described = 0;
    g_wav.failed = false;
    g_wav.full = false;
  }
  g_ring.write.store(0);
  g_ring.read.store(0);
  g_ring.primed = 0;
  g_ring.gain.store(kAudioUnityGain);
  g_ring.output_on.store(0);
  g_services = {};
}
