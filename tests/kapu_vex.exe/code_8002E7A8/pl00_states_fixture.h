// Player state tests: player 0 with one pad bit per button mask and the
// direction records those masks make, an empty sound queue, and the moves,
// animation requests and effect works the states and their control
// routines leave read back.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/pl00_fixture.h"

namespace port_test {

// One pad bit per mask, in the order +292 .. +320.
constexpr uint32_t kBtnFwd = 0x0001, kBtnBack = 0x0002, kBtnTurn1 = 0x0004, kBtnTurn3 = 0x0008;
constexpr uint32_t kBtnSide1 = 0x0010, kBtnSide3 = 0x0020, kBtnStepA = 0x0040, kBtnStepB = 0x0080;
constexpr uint32_t kBtnDash = 0x0100, kBtnExamine = 0x0200, kBtnJump = 0x0400, kBtnFireB = 0x0800;
constexpr uint32_t kBtnFireA = 0x1000;

class Pl00StatesTest : public Pl00Test {
 protected:
  Pl00StatesTest() {
    for (uint32_t k = 0; k < 15; ++k) poke16(kPl0 + 292 + 2 * k, 1u << k);
    // Direction records built from forward 1, back 2, side 1 0x10, side 3 0x20.
    const uint32_t records[4][4] = {{0x03, 0x01, 0x30, 0x20},
                                    {0x30, 0x10, 0x03, 0x01},
                                    {0x03, 0x02, 0x30, 0x10},
                                    {0x30, 0x20, 0x03, 0x02}};
    for (uint32_t q = 0; q < 4; ++q)
      for (uint32_t i = 0; i < 4; ++i) poke16(kPl0 + 324 + 8 * q + 2 * i, records[q][i]);
    empty_sound_queue();
    poke8(kPl0 + 173, 200);  // no animation a state asks for is running
    answer_import("func_8002FEA4", [this](const import_call& c) {
      moves.push_back({int16_t(c.args[1]), int16_t(c.args[2]), int16_t(c.args[3]),
                       peek_s16(kPl0 + 86)});
      if (on_move) on_move();
      return 0u;
    });
  }

  static constexpr uint32_t kWork72 = 0x800A3B40;      // 64 works of 72 bytes
  static constexpr uint32_t kWork72Mask = 0x80098838;  // two allocation words

  // One call of the object move: speeds and the heading it moved along.
  struct move {
    int32_t forward, vertical, side, heading;
  };
  using speeds = std::array<int32_t, 3>;  // forward, vertical, side

  void pad(uint32_t held, uint32_t pressed = 0) {
    poke16(kPl0 + 284, held);
    poke16(kPl0 + 286, pressed);
  }
  void state(uint32_t st, uint32_t sub_state, uint32_t par = 0) {
    poke8(kPl0 + 9, st);
    poke8(kPl0 + 10, sub_state);
    poke8(kPl0 + 11, par);
  }
  uint32_t state() { return peek8(kPl0 + 9); }
  uint32_t sub() { return peek8(kPl0 + 10); }
  uint32_t param() { return peek8(kPl0 + 11); }
  // A new frame: no moves, imports or sounds recorded yet.
  void fresh_frame() {
    moves.clear();
    import_calls.clear();
    empty_sound_queue();
  }
  uint32_t anim() { return peek8(kPl0 + 172); }
  uint32_t anim_frame() { return peek8(kPl0 + 164); }
  // The animation requested last: number, start frame and whether it was
  // forced (the running one marked invalid).
  void expect_anim(uint32_t n, uint32_t frame, bool forced) {
    EXPECT_EQ(anim(), n);
    EXPECT_EQ(anim_frame(), frame);
    if (forced) {
      EXPECT_EQ(peek8(kPl0 + 173), 255u);
    } else {
      EXPECT_NE(peek8(kPl0 + 173), 255u);
    }
  }
  // The speeds of each move so far, in order.
  std::vector<speeds> move_speeds() {
    std::vector<speeds> out;
    for (const move& v : moves) out.push_back({v.forward, v.vertical, v.side});
    return out;
  }
  // The class and subtype halfword of each 72-byte work taken, in slot order.
  std::vector<uint32_t> effects() {
    std::vector<uint32_t> out;
    for (uint32_t n = 0; n < 64; ++n)
      if (peek32(kWork72Mask + 4 * (n / 32)) & (0x80000000u >> (n % 32)))
        out.push_back(peek16(kWork72 + 72 * n + 2));
    return out;
  }
  // Weapon 2 in slot B, one that may fire while moving and in the air, with
  // energy and shots allowed: a fire request of slot B starts a shot.
  static constexpr int kWeaponOfB = 2;
  void slot_b_ready() {
    pl().set(kapu::kPl00WeaponB, kWeaponOfB);
    weapon(kWeaponOfB, 0, 1, 1, 1);
    energy(kPl0, kWeaponOfB, 10);
    poke8(kPl0 + 373, 5);
  }
  void fill_effect_pool() {
    poke32(kWork72Mask, 0xFFFFFFFF);
    poke32(kWork72Mask + 4, 0xFFFFFFFF);
  }

  std::vector<move> moves;
  std::function<void()> on_move;
};

}  // namespace port_test
