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
  Pl00Test() {
    // out = the 3 x 3 part times the SVECTOR, 4.12.
    answer_import("ApplyMatrixSV", [this](const import_call& c) {
      int32_t mat[3][3];
      for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j) mat[i][j] = rec(c.args[0]).get(kapu::mat_entry(i, j));
      const int32_t v[3] = {peek_s16(c.args[1]), peek_s16(c.args[1] + 2), peek_s16(c.args[1] + 4)};
      for (uint32_t i = 0; i < 3; ++i)
        poke16(c.args[2] + 2 * i, uint32_t((mat[i][0] * v[0] + mat[i][1] * v[1] + mat[i][2] * v[2]) >> 12));
      return c.args[2];
    });
  }
  port::guest_rec pl() { return rec(kPl0); }
  // Lets calls of the hookable player functions, by address and through
  // their import stubs, reach the compiled bodies of the hook table.
  void use_hook_bodies() {
    by_address = [this](const address_call& c) { return run_hook_body(c.address, c.args.w); };
    answer_import("func_8004174C",
                  [this](const import_call& c) { return run_hook_body(c.address, c.args.w); });
  }
  uint32_t run_hook_body(uint32_t address, const uint32_t* words) {
    const port::fn_entry* e = m()->def->table.hook_body(address);
    return e ? e->fn(m(), words) : 0;
  }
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
