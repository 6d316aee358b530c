// What downtown's tests share: the stage-test base with the q5_st08
// module loaded on a synthetic image, lists of scenario flags cleared, the
// text window opened or closed, and calls by address with words past the
// fourth.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st08_fixture {

constexpr uint32_t kRoomWork = port_test::kStageRoomWork;
constexpr uint32_t kRoomStep = port_test::kStageRoomStep;
constexpr uint32_t kRoomByte = port_test::kStageRoomByte;
constexpr uint32_t kPhaseByte = port_test::kStageRoomEventByte;
constexpr uint32_t kTextFlags = 0x80098A5B;  // bit 3: text window 0 open
constexpr uint32_t kPlayerWork = 0x800B51B0, kChangeRequest = 0x800C3558;
constexpr uint32_t kCameraMode = 0x800A395C, kCameraPath = 0x800BC7F0;
constexpr uint32_t kCameraEye = 0x800BC740, kCameraAngles = 0x800BC770;

class St08Test : public port_test::StageLibraryTest {
 protected:
  St08Test() : StageLibraryTest({&q5_st08::kModule}) { load(&q5_st08::kModule); }

  // A 960-, 1444- or 268-byte work as its pool's allocator hands it out:
  // class and subtype cleared, run flags 3 (bytes +4, +5 and +7 cleared),
  // the words +8, +12, +16, +116 and +120 cleared; the rest keeps what the
  // slot held.
  static std::vector<field_value> handed_large() {
    return {{2, 2, 0},  {4, 4, 0x00030000}, {8, 4, 0},  {12, 4, 0},
            {16, 4, 0}, {116, 4, 0},        {120, 4, 0}};
  }
  // An 80-byte work as its pool's allocator hands it out: the same header
  // without the large works' +116 and +120.
  static std::vector<field_value> handed_small() {
    return {{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}};
  }

  // What placing the player at (x, y, z) with the facing writes of its
  // work: the placed state 3, 1, the target position and its 16.16 copy,
  // the facing with the two halfwords around it and the byte +1096
  // cleared, and bit 0x10 of +189 set (over what the work holds now).
  std::vector<field_value> player_placed(int32_t x, int32_t y, int32_t z, uint32_t facing) {
    return {{8, 1, 3},
            {9, 1, 1},
            {189, 1, peek8(kPlayerWork + 189) | 0x10},
            {1064, 4, uint32_t(x) << 16},
            {1068, 4, uint32_t(y) << 16},
            {1072, 4, uint32_t(z) << 16},
            {1080, 2, uint32_t(x) & 0xFFFF},
            {1082, 2, uint32_t(y) & 0xFFFF},
            {1084, 2, uint32_t(z) & 0xFFFF},
            {1088, 2, 0},
            {1090, 2, facing},
            {1092, 2, 0},
            {1096, 1, 0}};
  }

  // The flag bytes after the next call sets the flags `on` and clears
  // `off`: each byte that holds one of them, the rest of it as it is now
  // (for a routine reached by address, whose flag stores are the case's to
  // state).
  void expect_flags(std::initializer_list<uint32_t> on, std::initializer_list<uint32_t> off = {}) {
    std::map<uint32_t, uint32_t> now;
    for (uint32_t n : on) {
      const uint32_t a = kFlagBytes + n / 8;
      if (!now.count(a)) now[a] = peek8(a);
      now[a] |= 0x80u >> (n & 7);
    }
    for (uint32_t n : off) {
      const uint32_t a = kFlagBytes + n / 8;
      if (!now.count(a)) now[a] = peek8(a);
      now[a] &= ~(0x80u >> (n & 7));
    }
    for (const auto& [a, v] : now) expect_effect(a, 1, {{0, 1, v & 0xFF}});
  }

  // The event state (0x800C4C48) as an event's start leaves it over what
  // it held (the pattern): running (its number the pattern's), its private
  // words, counters, cast slots 0 to 15 and script pointer cleared.
  void event_started() {
    constexpr uint32_t kEvent = 0x800C4C48;
    fill_pattern(kEvent, 168);
    poke8(kEvent, 1);
    fill(kEvent + 4, 28, 0);
    fill(kEvent + 36, 64, 0);
    poke32(kEvent + 164, 0);
  }
  // The works of `count` pool slots from `first` (of `bytes` each, slot ids
  // from `id`) released over what their last works left: flags 0, the ids.
  void slots_released(uint32_t first, uint32_t bytes, uint32_t count, uint8_t id) {
    for (uint32_t k = 0; k < count; ++k) {
      fill_pattern(first + bytes * k, bytes);
      poke8(first + bytes * k, 0);
      poke8(first + bytes * k + 1, uint8_t(id + k));
    }
  }

  void clear_flags(std::initializer_list<uint32_t> ns) {
    for (uint32_t n : ns) set_flag(n, false);
  }
  void window(bool open) { poke8(kTextFlags, open ? 0x08 : 0); }
  // What the stage's scenes and games write of the main module's records:
  // the player's work (1524 bytes), the stage-change request (28 bytes),
  // the camera mode byte, the event camera's path word and its two vectors
  // (three words each).
  void scene_records_written() {
    also_writes(kPlayerWork, 1524);
    also_writes(kChangeRequest, 28);
    also_writes(kCameraMode, 1);
    also_writes(kCameraPath, 4);
    also_writes(kCameraEye, 12);
    also_writes(kCameraAngles, 12);
  }

  // The main module's call by address with words past the fourth: they go
  // in the call's words and, as the caller stores them, on its stack from
  // the fifth word up; the stack words must be unchanged afterwards.
  uint32_t call5(uint32_t address, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3,
                 uint32_t a4) {
    port_args args{};
    args.w[0] = a0, args.w[1] = a1, args.w[2] = a2, args.w[3] = a3, args.w[4] = a4;
    return checked_call(address, {a0, a1, a2, a3, a4},
                        [&] { return run_by_address(address, &args); });
  }
};

}  // namespace st08_fixture
