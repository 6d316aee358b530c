// Solids and movers for the solid collision tests: works of the 960-byte
// pool and the player work, with 16.16 positions, angles, speeds and a
// collision model (a resource whose first word names a group list).
#pragma once

#include <cstdint>
#include <vector>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "tests/kapu_vex.exe/code_8002E7A8/room_fixture.h"

namespace port_test {

class SolidTest : public RoomTest {
 protected:
  static constexpr uint32_t kSolid = 0x8009F108;  // 960-byte work 0, slot id 32
  static constexpr uint32_t kMover = 0x8009F4C8;  // 960-byte work 1, slot id 33
  static constexpr uint32_t kPlayer = 0x800B51B0;  // player 0, slot id 0
  static constexpr uint32_t kTopWork = 0x80098AC0;

  // A solid at (x, y, z) (whole units; 16.16 positions), not moving or
  // turning, with a model of the given groups.
  void make_solid(uint32_t work, int32_t x, int32_t y, int32_t z,
                  const std::vector<group_spec>& model) {
    port::guest_rec w = rec(work);
    w.set(kapu::kObjFlags, 3);
    w.set(kapu::kObjSlotId, 32);
    put_pos(work + 20, x, y, z);
    put_vector(work + 28, x << 16, y << 16, z << 16);
    put_vector(work + 52, x << 16, y << 16, z << 16);
    uint32_t resource = alloc(4);
    poke32(resource, groups(model));
    w.set(kapu::kObjModel, resource);
  }
  // A mover at rest at (x, y, z): on the ground, not riding, a point.
  void make_mover(uint32_t work, uint32_t id, int32_t x, int32_t y, int32_t z) {
    port::guest_rec w = rec(work);
    w.set(kapu::kObjFlags, 3);
    w.set(kapu::kObjSlotId, id);
    put_pos(work + 20, x, y, z);
    put_pos(work + 44, x, y, z);
    put_vector(work + 28, x << 16, y << 16, z << 16);
    put_vector(work + 52, x << 16, y << 16, z << 16);
    w.set(kapu::kObjCollExtent, 0);
    w.set(kapu::kObjAirborne, 0);
    w.set(kapu::kObjRiding, 0);
    w.set(kapu::kObjCarrier, 0);
  }
  void angles(uint32_t work, int32_t x, int32_t y, int32_t z) { put_svector(work + 84, x, y, z); }
  void prev_angles(uint32_t work, int32_t x, int32_t y, int32_t z) {
    put_svector(work + 92, x, y, z);
  }
  void speeds(uint32_t work, int32_t forward, int32_t vertical, int32_t side) {
    put_svector(work + 68, forward, vertical, side);
  }
};

}  // namespace port_test
