// The CD-audio ring between the CD engine and the sound processor: stereo
// frames that the drive delivers while it plays or streams, taken one per
// output frame by the sound processor's mix.
#pragma once

#include <stdint.h>

constexpr uint32_t kCdRingFrames = 16384;      // stereo frames the ring holds
constexpr uint32_t kCdRingStartFrames = 3000;  // buffered before play starts

// Appends `count` stereo frames (left, right interleaved) while the ring holds
// fewer than 16,384 frames; the rest of the batch is dropped.
void spu_cd_push(const int16_t* frames, uint32_t count);

// One frame for the mix: a ring that is not playing starts once 3000 frames
// are buffered (silence until then); a playing ring that runs empty stops
// and gives silence. False (and 0, 0) for silence.
bool cd_ring_take(int16_t* left, int16_t* right);

// Frames buffered now.
uint32_t cd_ring_buffered();

// Empties the ring and stops it (part of the sound processor's reset).
void cd_ring_reset();
