// Tests of the things thrown out of enemies and boxes (item drops, drop
// bursts, money and life pickups) and the skate sparks: the 72-byte pool
// with its slot ids, `rand` from a script, `rsin`/`rcos` exact at quarter
// turns, the rotation routines recorded, the common resource table with the
// drop and pickup models, a small room, both players far away, an empty
// sound queue read back and the frame's primitive list.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/room_fixture.h"

namespace port_test {

constexpr uint32_t kPool72 = 0x800A3B40;  // 64 works of 72 bytes, slot ids 128..191
constexpr uint32_t kPool72Bytes = 72;
constexpr uint32_t kPool72Alloc = 0x80098838;    // two mask words
constexpr uint32_t kPool72Pending = 0x800988C8;  // two mask words
constexpr uint32_t kSoundQueueAt = 0x800BE4F8;
constexpr uint32_t kSoundWriteAt = 0x80098938;
constexpr uint32_t kResourcesAt = 0x8016C000;
constexpr uint32_t kPlayer0 = 0x800B51B0;
constexpr uint32_t kPlayer1 = 0x800B57A4;
// The frame's primitive memory pointer, the primitive list and its count,
// and the area the tests carve from.
constexpr uint32_t kPrimNext = 0x1F800070, kPrimCount = 0x800988FC, kPrimList = 0x800BE6D8;
constexpr uint32_t kPrimArea = 0x80180000;

// One queued sound request: positional (1) or plain (0), the id and its
// two words (x and z for a positional one).
struct queued_sound {
  uint32_t kind;
  int32_t id;
  uint32_t a, b;
  bool operator==(const queued_sound&) const = default;
};

// One call of RotMatrixY or RotMatrix: the angles and the nine matrix
// entries it was handed.
struct rotation_call {
  int32_t x, y, z;
  std::vector<int32_t> matrix;
};

// A player standing at an offset from a drop, and whether it touches.
struct touch_case {
  const char* what;
  int32_t dx, dy, dz;
  bool touched;
};

// A drop falling at vy from height y onto the floor at y = -1: its vertical
// speed and state after the frame.
struct landing_case {
  const char* what;
  int32_t y, vy;
  int32_t vy_after;
  uint32_t state_after;
};

class DropTest : public RoomTest {
 protected:
  DropTest() {
    for (uint32_t n = 0; n < 64; ++n) poke8(pool_work(n) + 1, 128 + n);
    empty_sound_queue();
    answer_import("rand", [this](const import_call&) {
      if (rand_values.empty()) {
        ADD_FAILURE() << "rand called past its script";
        return 0u;
      }
      uint32_t v = rand_values.front();
      rand_values.pop_front();
      return v;
    });
    answer_import("rsin", [](const import_call& c) { return uint32_t(fixed_sin(int32_t(c.args[0]))); });
    answer_import("rcos", [](const import_call& c) { return uint32_t(fixed_cos(int32_t(c.args[0]))); });
    // RotMatrixY is recorded and leaves its matrix as it was handed over.
    answer_import("RotMatrixY", [this](const import_call& c) {
      rot_y_calls.push_back({0, int32_t(c.args[0]), 0, entries(c.args[1])});
      return c.args[1];
    });
    // RotMatrix is recorded and builds Rx Ry Rz.
    answer_import("RotMatrix", [this](const import_call& c) {
      port::guest_rec a = rec(c.args[0]);
      rot_calls.push_back({a.get(kapu::kSvX), a.get(kapu::kSvY), a.get(kapu::kSvZ), {}});
      mat3 out;
      rotation(a.get(kapu::kSvX), a.get(kapu::kSvY), a.get(kapu::kSvZ), false, out);
      store_matrix(c.args[1], out);
      return c.args[1];
    });
    common_models();
    room(64, 64, 3, 3);
    // Players far away unless a test moves them.
    put_player_pos(kPlayer0, 20000, 0, 20000);
    put_player_pos(kPlayer1, -20000, 0, -20000);
    poke32(kPrimNext, kPrimArea);
  }

  static uint32_t pool_work(uint32_t n) { return kPool72 + kPool72Bytes * n; }

  // Marks every slot of the 72-byte pool as taken, or the first n.
  void pool_taken(uint32_t n) {
    uint64_t bits = n >= 64 ? ~uint64_t(0) : ~(~uint64_t(0) >> n);
    poke32(kPool72Alloc, uint32_t(bits >> 32));
    poke32(kPool72Alloc + 4, uint32_t(bits));
  }
  // Slots released in this frame (pending masks), as slot numbers.
  std::vector<uint32_t> pending_slots() {
    std::vector<uint32_t> out;
    for (uint32_t n = 0; n < 64; ++n)
      if (peek32(kPool72Pending + 4 * (n / 32)) & (0x80000000u >> (n % 32))) out.push_back(n);
    return out;
  }

  // The work of slot n, taken with the slots before it: its flags byte,
  // class and subtype halfword and state.
  uint32_t work_in_slot(uint32_t n, uint32_t flags, uint32_t class_subtype, uint32_t state) {
    const uint32_t w = pool_work(n);
    pool_taken(n + 1);
    poke8(w, flags);
    poke16(w + 2, class_subtype);
    poke8(w + 8, state);
    return w;
  }
  // A drop or pickup of slot 0 with kind or value k at (x, y, z), flying at
  // (vx, vy, vz) under the falling start (0, 5, 0), at scale 1.
  uint32_t flying(uint32_t flags, uint32_t class_subtype, uint32_t state, uint32_t k, int32_t x,
                  int32_t y, int32_t z, int32_t vx = 0, int32_t vy = 0, int32_t vz = 0) {
    const uint32_t w = work_in_slot(0, flags, class_subtype, state);
    poke8(w + 10, k);
    put_svector(w + 44, vx, vy, vz);
    put_svector(w + 50, 0, 5, 0);
    put_svector(w + 56, x, y, z);
    poke16(w + 62, 0x1000);
    return w;
  }

  // A table of routine addresses (state tables).
  void table(uint32_t at, std::initializer_list<uint32_t> routines) {
    uint32_t k = 0;
    for (uint32_t r : routines) poke32(at + 4 * k++, r);
  }
  // Runs one frame of a work: the class routine of the test's class, which
  // dispatches by its state.
  void frame(uint32_t w) { call(class_routine, w); }
  uint32_t class_routine = 0;

  // The common resource table: the models of class 0x86 (item drops) and
  // 0x87 (pickups), subtypes 0 and 1, for works of the 72-byte pool, at
  // data addresses 0x80170100 + 0x100 * (2 (class - 0x86) + subtype).
  void common_models() {
    poke32(kResourcesAt, 4);
    for (uint32_t i = 0; i < 4; ++i) {
      uint32_t e = kResourcesAt + 4 + 16 * i;
      poke8(e, 0x80);
      poke8(e + 1, 0x86 + i / 2);
      poke8(e + 2, i % 2);
      poke32(e + 4, 0x80170100 + 0x100 * i);
    }
  }

  // The queued requests in full (the test kit's queued_sound_ids reads the
  // ids alone).
  std::vector<queued_sound> sounds() {
    std::vector<queued_sound> out;
    for (uint32_t at = kSoundQueueAt; at < peek32(kSoundWriteAt); at += 20)
      out.push_back({peek8(at), peek_s16(at + 2), peek32(at + 4), peek32(at + 8)});
    return out;
  }

  // The nine entries of the matrix at `mat`.
  std::vector<int32_t> entries(uint32_t mat) {
    std::vector<int32_t> out;
    for (uint32_t i = 0; i < 9; ++i) out.push_back(peek_s16(mat + 2 * i));
    return out;
  }
  static std::vector<int32_t> diag(int32_t x, int32_t y, int32_t z) {
    return {x, 0, 0, 0, y, 0, 0, 0, z};
  }

  // Runs a tumble routine on the work w: the largest random number turns
  // the angles from 769 and 897 to a quarter turn each; at size one half the
  // matrix becomes Rx(90) Ry(90) with each column halved, and the motion
  // words behind it (velocity, acceleration, position) stay as they were.
  void expect_tumble(uint32_t routine, uint32_t w) {
    put_svector(w + 44, 11, 12, 13);
    poke16(w + 14, 769);  // + 0x7F + 128 = 1024
    poke16(w + 12, 897);  // + 0x3F + 64 = 1024
    poke16(w + 62, 0x800);
    fill(w + 24, 18, 0x55);
    const std::vector<uint8_t> motion = bytes(w + 42, 14);
    rot_calls.clear();
    const size_t scalings = calls_of("ScaleMatrix").size();
    rand_values = {0x7FFF};
    call(routine, w);
    EXPECT_TRUE(rand_values.empty());
    ASSERT_EQ(rot_calls.size(), 1u);
    EXPECT_EQ(rot_calls[0].x, 1024);
    EXPECT_EQ(rot_calls[0].y, 1024);
    EXPECT_EQ(rot_calls[0].z, 0);
    EXPECT_EQ(entries(w + 24), (std::vector<int32_t>{0, 0, 2048, 2048, 0, 0, 0, 2048, 0}));
    EXPECT_EQ(bytes(w + 42, 14), motion) << "velocity, acceleration and position kept";
    EXPECT_EQ(calls_of("ScaleMatrix").size(), scalings + 1);
  }

  void put_player_pos(uint32_t player, int32_t x, int32_t y, int32_t z) {
    poke16(player + 20, uint32_t(x));
    poke16(player + 22, uint32_t(y));
    poke16(player + 24, uint32_t(z));
  }

  // A 3 x 3 room whose middle square (world x, z 512..1023) holds a block
  // from world x 600 to 700, y -100..100, across the square's z.
  void wall_block() {
    room(64, 64, 3, 3);
    cell(1, 512, 0, 512, 1, groups({{88, 188, 0, 512, {{-100, 100, 2, 0}}}}));
    square(1, 1, 1);
  }

  std::deque<uint32_t> rand_values;
  std::vector<rotation_call> rot_y_calls, rot_calls;
};

}  // namespace port_test
