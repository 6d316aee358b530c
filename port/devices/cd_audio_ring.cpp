#include "port/devices/cd_audio_ring.h"

#include <algorithm>
#include <cstring>

namespace {

// Write and read counts run free; the difference is the buffered count.
// The CD engine pushes inside a blank delivery and the mix takes inside one
// too, so both run under the clock's delivery lock.
int16_t g_frames[kCdRingFrames][2];
uint32_t g_written = 0;
uint32_t g_read = 0;
bool g_playing = false;

}  // namespace

void spu_cd_push(const int16_t* frames, uint32_t count) {
  uint32_t room = kCdRingFrames - (g_written - g_read);
  if (count > room) count = room;
  // At most two runs: up to the end of the storage, then from its start.
  while (count > 0) {
    uint32_t at = g_written % kCdRingFrames;
    uint32_t run = std::min(count, kCdRingFrames - at);
    std::memcpy(g_frames[at], frames, run * sizeof g_frames[0]);
    frames += 2 * run;
    g_written += run;
    count -= run;
  }
}

bool cd_ring_take(int16_t* left, int16_t* right) {
  *left = *right = 0;
  uint32_t buffered = g_written - g_read;
  if (!g_playing) {
    if (buffered < kCdRingStartFrames) return false;
    g_playing = true;
  }
  if (buffered == 0) {
    g_playing = false;
    return false;
  }
  const int16_t* slot = g_frames[g_read % kCdRingFrames];
  *left = slot[0];
  *right = slot[1];
  ++g_read;
  return true;
}

uint32_t cd_ring_buffered() { return g_written - g_read; }

void cd_ring_reset() {
  g_written = g_read = 0;
  g_playing = false;
}
