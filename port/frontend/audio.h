// Sound output and recording: every vertical blank the sound processor's
// 735 stereo frames go into a ring that the audio device's thread drains,
// and, with --wav, into a second ring that the game thread writes to a
// RIFF/WAVE file.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int kAudioRate = 44100;
constexpr int kAudioChannels = 2;
constexpr uint32_t kBlankFrames = 735;             // one blank at 60 Hz
constexpr uint32_t kAudioRingFrames = 0x4000;      // device ring
constexpr uint32_t kAudioPrimeFrames = 2204;       // playback starts above this
constexpr uint32_t kAudioLeadFrames = 11024;       // at most this far ahead of playback
constexpr int kAudioChunkFrames = 1024;            // device buffer and callback chunk
constexpr uint32_t kWavRingFrames = 0x40000;       // recorder ring
constexpr uint32_t kWavDrainChunk = 4096;          // frames written per file write
constexpr uint32_t kWavHeaderBytes = 44;
constexpr uint32_t kAudioUnityGain = 256;          // 8.8 fixed point

// The device ring: stereo frames (left, right) filled by the blank delivery
// and drained by the device thread. Each side writes only its own index and
// reads the other's; the producer stores the frames before publishing
// `write`, the consumer copies them out before publishing `read`.
struct audio_ring {
  int16_t frames[kAudioRingFrames][2];
  uint32_t size;
  std::atomic<uint32_t> write;   // frames written, free-running
  std::atomic<uint32_t> read;    // frames played, free-running
  int primed;                    // device thread only
  std::atomic<uint32_t> gain;    // 8.8, 256 = unity
  std::atomic<int> output_on;
};

// Where the sound comes from: the sound processor's mixer renders `frames`
// stereo frames. Empty: silence.
struct audio_services {
  void (*spu_mix)(int16_t* out, int frames) = nullptr;
};
audio_services& audio_device_services();

// [audio] volume (0..100, clamped) as 8.8 gain: 100 gives 256.
uint32_t audio_gain_for_volume(long volume);

// Opens the default playback device at 44100 Hz, stereo, 16 bits, with the
// gain from [audio] volume, and starts it. 0, or -1 after "SDL audio: %s"
// or "SDL audio device: %s".
int audio_open();
// Stops and releases the device; the ring gets no more sound.
void audio_close();

// The device thread's fill of `bytes` bytes: chunks of at most 1024 frames
// (one frame for a request under 4 bytes) pulled through `pull` and handed
// to `put`, exactly `bytes` bytes in all.
void audio_serve_request(int bytes, void (*pull)(int16_t* buffer, int frames),
                         void (*put)(void* context, const void* data, int bytes), void* context);
// Fills `frames` stereo frames from the device ring: silence until more
// than 2204 frames wait, silence for what an underrun lacks (and priming
// again), the gain applied.
void audio_pull(int16_t* buffer, int frames);

// One blank of sound: the mixer's 735 frames to the recorder and the device
// ring, each side dropping the blank when it has no room (the device ring
// also when it is more than 11024 frames ahead).
void audio_mix_vblank();

// Starts recording into `path` (created or truncated) with a header of open
// sizes. 0, or -1 after the system's error for the path.
int wav_open(const char* path);
// Writes the waiting recorded frames to the file.
void wav_drain();
// Drains, writes the final header, closes and reports "port: wrote %u
// frames (%.1f s) of sound". Nothing when not recording.
void wav_close();

// The 44-byte header for `frames` frames of 16-bit stereo at 44100 Hz.
void wav_header(uint8_t out[kWavHeaderBytes], uint32_t frames);
// How many of `count` more frames a file holding `total` frames may still
// take so that its 32-bit sizes do not wrap.
uint32_t wav_frames_allowed(uint32_t total, uint32_t count);

// Test support.
audio_ring& audio_device_ring();
// Recorder ring fill (frames waiting) and frames written to the file.
uint32_t wav_waiting();
uint32_t wav_total();
// Both rings empty, device closed, not recording, services empty.
void audio_reset_for_tests();
