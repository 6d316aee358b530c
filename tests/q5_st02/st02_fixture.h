// What stage 02's tests share: the q5_st02 module installed, and the stage
// records its event, steps, cast and effects write beside their works,
// declared by the fixtures whose cases run them.
#pragma once

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st02_fixture {

class St02Test : public port_test::StageLibraryTest {
 protected:
  St02Test() : StageLibraryTest({&q5_st02::kModule}) {}

  // The screen effect's globals: the word of the screen-effect work
  // (0x8010A5D4), the 16.16 accumulator of its y (0x8010A5DC), the shake
  // mode byte (0x8010A5E0), the tint's on byte, colour bytes and blend
  // mode byte (0x8010A5E4 to 0x8010A5F4).
  void screen_globals_written() {
    also_writes(0x8010A5D4, 4);
    also_writes(0x8010A5DC, 4);
    also_writes(0x8010A5E0, 1);
    for (uint32_t a : {0x8010A5E4u, 0x8010A5E8u, 0x8010A5ECu, 0x8010A5F0u, 0x8010A5F4u})
      also_writes(a, 1);
  }
  // The cast's face channels: for each of the two actors and two channels,
  // the record pointer, the i16 frame counter and the cue list pointer
  // (0x8010A5F8 to 0x8010A627).
  void channels_written() { also_writes(0x8010A5F8, 0x30); }
  // The ten 8-byte lens flare element records at 0x8010A628.
  void flare_records_written() { also_writes(0x8010A628, 80); }
  // The fields of the eleven 56-byte background records the steps write:
  // the flags byte +0, the 16.16 positions +4 and +8, the steps +32 and
  // +34, and record 10's byte +48.
  void backgrounds_written() {
    for (uint32_t k = 0; k < 11; ++k) {
      const uint32_t r = 0x800BBA90 + 56 * k;
      also_writes(r, 1);
      also_writes(r + 4, 8);
      also_writes(r + 32, 4);
    }
    also_writes(0x800BBA90 + 56 * 10 + 48, 1);
  }
  // The event state (0x800C4C48) as an event's start leaves it over what
  // it held (the pattern): running, event `number`, its private words,
  // counters, cast slots 0 to 15 and script pointer cleared.
  void event_started(uint8_t number) {
    constexpr uint32_t kEvent = 0x800C4C48;
    fill_pattern(kEvent, 168);
    poke8(kEvent, 1);
    poke8(kEvent + 1, number);
    fill(kEvent + 4, 28, 0);
    fill(kEvent + 36, 64, 0);
    poke32(kEvent + 164, 0);
  }
  // The stage change request from x (+8) to the fade-in type (+25).
  void request_written() { also_writes(0x800C3560, 18); }
  // A frame's primitives: the primitive pointer, the head of the current
  // environment's entry `entry`, and `bytes` of primitives from `prims`.
  void primitives_written(uint32_t env, uint32_t entry, uint32_t prims, uint32_t bytes) {
    also_writes(0x1F800070, 4);
    also_writes(env + entry, 4);
    also_writes(prims, bytes);
  }
};

}  // namespace st02_fixture
