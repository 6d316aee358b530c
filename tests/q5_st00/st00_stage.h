// What stage 00's tests share: the q5_st00 module installed, and the
// records of the main module and of the stage's variable area (0x80122424
// and up) that its routines write beside their works, declared by the
// fixtures whose cases run them.
#pragma once

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st00_stage {

// Lists of stated calls (expect_calls): one after the other, and one
// repeated n times.
using calls = std::vector<port_test::expected_call>;
inline calls operator+(calls a, const calls& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline calls times(int n, const calls& c) {
  calls out;
  for (int i = 0; i < n; ++i) out = out + c;
  return out;
}

class St00Test : public port_test::StageLibraryTest {
 protected:
  St00Test() : StageLibraryTest({&q5_st00::kModule}) {}

  using field_value = port_test::GameTest::field_value;
  // The header a pool's allocator clears in the work it hands out (and
  // as_allocated writes for a scripted one): class and subtype 0, run flags
  // 3 with bytes +4, +5, +7 clear, the words +8, +12, +16 cleared, and for
  // the 960-, 1444- and 268-byte pools also the words +116 and +120.
  static std::vector<field_value> handed_out(bool large) {
    std::vector<field_value> f = {{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}};
    if (large) {
      f.push_back({116, 4, 0});
      f.push_back({120, 4, 0});
    }
    return f;
  }
  // The scene variables: the camera shake byte, the tint's on, colour and
  // mode bytes (each in a 4-byte slot) and the five burst words
  // (0x80122424 to 0x8012244F).
  void scene_variables_written() { also_writes(0x80122424, 44); }
  // The face channels of the three cast sets: for each, the channel A and
  // B script pointers and frame counters and the two cue pointers
  // (0x80122460, 0x80122478 and 0x80122490, 24 bytes each).
  void cast_channels_written() { also_writes(0x80122460, 72); }
  // Player 0's fields the stage writes: the flags byte +0, the state bytes
  // +8..+11, the position +20..+25, the previous position +44..+49, the
  // action byte +189, the in-use weapon byte +368, the talk target word
  // +388 and the weapon rule byte +1102.
  void player_written() {
    constexpr uint32_t p = 0x800B51B0;
    const uint32_t fields[][2] = {{0, 1},   {8, 4},   {20, 6},  {44, 6},
                                  {189, 1}, {368, 1}, {388, 4}, {1102, 1}};
    for (const auto& f : fields) also_writes(p + f[0], f[1]);
  }
  // The event camera: its path word 0x800BC7F0 and its eye (0x800BC740,
  // three words).
  void event_camera_written() {
    also_writes(0x800BC7F0, 4);
    also_writes(0x800BC740, 12);
  }
  // The stage change request from x (+8) to the fade-in type (+25).
  void request_written() { also_writes(0x800C3560, 18); }
};

}  // namespace st00_stage
