// CD audio: CD-DA sectors and XA-ADPCM sectors decoded, resampled to
// 44,100 Hz, mixed with the four CdMix volumes and appended to the
// CD-audio ring.
#pragma once

#include <cstdint>

constexpr uint32_t kCddaFramesPerSector = 588;
// Decoded samples per channel of one XA sector, at most (4-bit mono).
constexpr uint32_t kXaMaxSamples = 4032;
// Resampled frames of one XA sector, at most: an 18,900 Hz mono sector
// gives 9409 frames for about a quarter of the carried phases.
constexpr uint32_t kXaMaxOutputFrames = 9409;
constexpr uint32_t kXaStep18900 = 28086;  // 18,900 / 44,100 x 65536, truncated
constexpr uint32_t kXaStep37800 = 56173;  // 37,800 / 44,100 x 65536, truncated

// The CdMix volumes: left to left, left to right, right to right, right to
// left (0x80 = unity).
void cd_audio_set_volumes(const uint8_t volumes[4]);
// Back to 0x80, 0, 0x80, 0: every frame passes unchanged.
void cd_audio_reset_volumes();

// The volume mix in place over interleaved stereo frames: L' = (VLL L +
// VRL R) >> 7, R' = (VRR R + VLR L) >> 7, each clamped to 16 bits. The
// vector form and the scalar formula give the same frames.
void cd_volume_mix(int16_t* frames, uint32_t count);
void cd_volume_mix_scalar(int16_t* frames, uint32_t count);

// A raw CD-DA sector (588 stereo frames, 16-bit little-endian, left first)
// to the ring.
void cd_mix_cdda(const uint8_t* sector);
// One raw XA audio sector to the ring.
void xa_decode_sector(const uint8_t* sector);
// Clears the ADPCM histories, the resampler phase and its previous frame.
void xa_reset();

// The steps of xa_decode_sector, for tests and benchmarks.
// Decodes the sector's sound groups with the carried histories into
// per-channel samples (mono: `right` gets the same samples as `left`);
// returns the samples per channel (at most 4032). Sets *rate_step to the
// resampler step of the sector's rate.
uint32_t xa_decode_samples(const uint8_t* sector, int16_t* left, int16_t* right,
                           uint32_t* rate_step);
// Resamples `count` input frames with the carried phase and previous frame
// into interleaved stereo output frames; returns how many were written.
// `left` and `right` may be the same array (a mono sector).
uint32_t xa_resample(const int16_t* left, const int16_t* right, uint32_t count, uint32_t step,
                     int16_t* out);
// The carried resampler phase (1/65536 of an input sample).
uint32_t xa_phase();
void xa_set_phase(uint32_t phase);
