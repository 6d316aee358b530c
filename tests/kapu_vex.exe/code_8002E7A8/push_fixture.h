// The collision work area as the push-out routines find it: the body's
// position, previous position and motion, the push box, the ground bytes,
// the side flags and the push vectors, seeded by the tests directly.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/room_fixture.h"

namespace port_test {

class PushTest : public RoomTest {
 protected:
  struct body_state {
    int32_t x, y, z;
    int32_t dx = 0, dy = 0, dz = 0;  // motion: the previous position is position - motion
  };

  void body(const body_state& b) {
    poke16(kCollX, b.x);
    poke16(kCollY, b.y);
    poke16(kCollZ, b.z);
    poke16(kCollPrevX, b.x - b.dx);
    poke16(kCollPrevY, b.y - b.dy);
    poke16(kCollPrevZ, b.z - b.dz);
    poke16(kMotionX, b.dx);
    poke16(kMotionY, b.dy);
    poke16(kMotionZ, b.dz);
  }
  void push_box(int32_t xl, int32_t xh, int32_t zl, int32_t zh, int32_t yl = -100, int32_t yh = 100) {
    poke16(kBoxXLo, xl);
    poke16(kBoxXHi, xh);
    poke16(kBoxZLo, zl);
    poke16(kBoxZHi, zh);
    poke16(kBoxYLo, yl);
    poke16(kBoxYHi, yh);
  }
  void ground(uint32_t airborne, uint32_t standing = 0) {
    poke8(kAirborne, airborne);
    poke8(kStanding, standing);
  }
  void side(uint32_t flags) { poke8(kSideFlags, flags); }
  void put3(uint32_t at, int32_t x, int32_t y, int32_t z) {
    poke16(at, x);
    poke16(at + 2, y);
    poke16(at + 4, z);
  }
  std::vector<int32_t> pos() { return halfwords(kCollX, 3); }
  std::vector<int32_t> prev() { return halfwords(kCollPrevX, 3); }
  std::vector<int32_t> vec3(uint32_t at) { return halfwords(at, 3); }
  std::vector<int32_t> bounds() {  // x low, x high, z low, z high
    return {peek_s16(kBoxXLo), peek_s16(kBoxXHi), peek_s16(kBoxZLo), peek_s16(kBoxZHi)};
  }
};

}  // namespace port_test
