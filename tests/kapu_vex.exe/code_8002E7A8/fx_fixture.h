// Tests of the common classes (player shots, effects, drops): a flat open
// room for the map queries, an empty sound queue read back after the call,
// the frame's hit list read back entry by entry, and state tables seeded
// with real routine addresses so that dispatch by console address reaches
// the compiled routines. Addresses are the game's, written as literals.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/room_fixture.h"

namespace port_test {

class FxTest : public RoomTest {
 protected:
  static constexpr uint32_t kSoundQueue = 0x800BE4F8;
  static constexpr uint32_t kSoundWritePtr = 0x80098938;
  static constexpr uint32_t kHitListAt = 0x800A2F48;
  static constexpr uint32_t kHitEffectsAt = 0x800A32E0;
  static constexpr uint32_t kHitCountAt = 0x800988E0;
  static constexpr uint32_t kAlloc72At = 0x80031618;

  static constexpr uint32_t kContactList = 0x800BC360;
  static constexpr uint32_t kContactListEnd = 0x80098898;

  // Empty sound queue and model contact list.
  FxTest() {
    poke32(kSoundWritePtr, kSoundQueue);
    poke32(kContactListEnd, kContactList);
  }

  // A room of 128 x 128 squares of 512 units, ground everywhere (world
  // coordinate 0 lies at square 64).
  void open_room() {
    room(0, 0, 128, 128);
    for (uint32_t sx = 0; sx < 128; ++sx)
      for (uint32_t sz = 0; sz < 128; ++sz) square(sx, sz, 0x8000);
  }
  // A wall square (the square holding world point (x, z)).
  void wall_at(int32_t x, int32_t z) {
    square(uint32_t(64 + (x >> 9)), uint32_t(64 + (z >> 9)), 0x9F00);
  }

  // A table of routine addresses (state tables, class tables).
  void table(uint32_t at, std::initializer_list<uint32_t> routines) {
    uint32_t k = 0;
    for (uint32_t r : routines) poke32(at + 4 * k++, r);
  }

  // The queued sound requests: id, and the position's x and z (positional).
  struct sound_req {
    uint32_t id;
    int32_t x, z;
    bool operator==(const sound_req& o) const { return id == o.id && x == o.x && z == o.z; }
  };
  std::vector<sound_req> sounds() {
    std::vector<sound_req> out;
    for (uint32_t at = kSoundQueue; at < peek32(kSoundWritePtr); at += 20)
      out.push_back({peek16(at + 2), int16_t(peek16(at + 4)), int16_t(peek16(at + 8))});
    return out;
  }
  std::vector<uint32_t> sound_ids() {
    std::vector<uint32_t> out;
    for (const sound_req& s : sounds()) out.push_back(s.id);
    return out;
  }

  // One entry of the frame's hit list.
  struct hit_entry {
    int32_t x, y, z;
    uint32_t flags, link, effect;
  };
  uint32_t hit_count() { return peek32(kHitCountAt); }
  hit_entry hit(uint32_t k) {
    uint32_t e = kHitListAt + 12 * k;
    return {int16_t(peek16(e)), int16_t(peek16(e + 2)), int16_t(peek16(e + 4)), peek16(e + 6),
            peek32(e + 8), peek32(kHitEffectsAt + 4 * k)};
  }

  uint32_t alloc72() { return call(kAlloc72At); }
};

}  // namespace port_test
