// The fixture of stage 1A's own objects: q5_st1a installed and loaded, the
// game status, flags, pools and player at their real addresses, and the
// main executable's routines the objects call answered and recorded where
// they would reach data no test seeds (model binding, hit list, sounds,
// text windows, map queries, the geometry library).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st1a_test {

constexpr uint32_t kMojiMask = 0x80098A58;
constexpr uint32_t kWindow0Open = 0x08000000;
constexpr uint32_t kLevelByte = 0x800C1B6B;
constexpr uint32_t kFrameCounter = 0x1F800002;

constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPlX = kPlayer + 20, kPlY = kPlayer + 22, kPlZ = kPlayer + 24;
constexpr uint32_t kPlActionFlags = kPlayer + 189;

struct pool {
  uint32_t base, size, mask, pending;
  uint32_t work(uint32_t n) const { return base + size * n; }
};
constexpr pool kPool268{0x8009CF88, 268, 0x800987CC, 0x80098808};
constexpr pool kPool72{0x800A3B40, 72, 0x80098838, 0x800988C8};
constexpr pool kPool80{0x800BF118, 80, 0x800989CC, 0x80098A4C};
constexpr uint32_t slot_bit(uint32_t n) { return 0x80000000u >> n; }

// A routine address no loaded module holds: its calls are recorded.
constexpr uint32_t kRoutineA = 0x801E0100;

class St1aTest : public port_test::StageLibraryTest {
 protected:
  St1aTest() : StageLibraryTest({&q5_st1a::kModule}) {
    load(&q5_st1a::kModule);
    empty_sound_queue();
    for (const char* name : {"RotMatrixY", "ScaleMatrix", "func_8002F9C4", "func_800341BC",
                             "func_8003430C", "Sound_call", "Sound_call2", "MojiTaskExec2",
                             "func_8003AC9C", "func_80048C60"})
      answer_import(name, [](const port_test::import_call&) { return 1u; });
  }

  // Slot n of a pool taken, its work cleared but for its slot id.
  uint32_t take(const pool& p, uint32_t n, uint32_t slot_id = 0) {
    const uint32_t mask = p.mask + 4 * (n / 32);
    poke32(mask, peek32(mask) | slot_bit(n % 32));
    fill(p.work(n), p.size, 0);
    poke8(p.work(n) + 1, slot_id);
    return p.work(n);
  }
  bool released(const pool& p, uint32_t n) {
    return (peek32(p.pending + 4 * (n / 32)) & slot_bit(n % 32)) != 0 && peek8(p.work(n)) == 0;
  }

  // The first `words` arguments of each recorded call of an import.
  std::vector<std::vector<uint32_t>> leading_args(const std::string& name, uint32_t words) const {
    std::vector<std::vector<uint32_t>> out;
    for (const port_test::import_call& c : calls_of(name)) {
      std::vector<uint32_t> a;
      for (uint32_t i = 0; i < words; ++i) a.push_back(c.args[i]);
      out.push_back(a);
    }
    return out;
  }
  void forget_calls() {
    import_calls.clear();
    address_calls.clear();
  }
};

}  // namespace st1a_test
