// Player tests: the two player works at their real addresses, the player's
// routine tables filled with recorded stand-ins, and a view of player 0.
#pragma once

#include <cstdint>
#include <vector>

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "tests/kapu_vex.exe/code_8002E7A8/room_fixture.h"

namespace port_test {

constexpr uint32_t kPl0 = 0x800B51B0;
constexpr uint32_t kPl1 = 0x800B57A4;
constexpr uint32_t kEventActiveAt = 0x800C4C48;
constexpr uint32_t kWeaponInfoAt = 0x80089A84;

class Pl00Test : public RoomTest {
 protected:
  port::guest_rec pl() { return rec(kPl0); }
  // Addresses of the calls that left the module, in order.
  std::vector<uint32_t> left_to() {
    std::vector<uint32_t> out;
    for (const address_call& c : address_calls) out.push_back(c.address);
    return out;
  }
  // A Weapon_info row: chain frame, may-move, free-moves, free-turn, class.
  void weapon(int id, uint32_t chain, uint32_t may_move, uint32_t free_moves, uint32_t free_turn) {
    uint32_t a = kWeaponInfoAt + 12 * uint32_t(id);
    poke8(a, chain);
    poke8(a + 4, may_move);
    poke8(a + 5, free_moves);
    poke8(a + 6, free_turn);
  }
  void energy(uint32_t w, int id, int32_t e) { poke16(w + 1268 + 8 * uint32_t(id) + 6, uint32_t(e)); }
};

}  // namespace port_test
