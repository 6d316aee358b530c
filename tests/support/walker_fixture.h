// Fixture of the walking figures' tests (the talking character, the
// walkers, the Ambler), on the stage tests' base: a 960-byte work and
// player 0, the main routines they call answered by small models (a step
// records its speeds, the ground is a level height, map collision reports a
// chosen contact, a turn toward a point answers a chosen step), and rand
// from a list.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace port_test {

// The walking figures' records, and the state routine the tables name.
namespace walker {

constexpr uint32_t kWork = 0x8009F108;     // slot 0 of the 960-byte pool
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPlayerX = 0x800B51C4;
constexpr uint32_t kPlayerZ = 0x800B51C8;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kSubMode = 0x800C1B10;
constexpr uint32_t kTalkActive = 0x800987B0;  // the talk request's active byte
// State routines of tables: stage-window addresses no loaded overlay holds.
constexpr uint32_t kRoutine = 0x801E0100;

}  // namespace walker

class WalkerTest : public StageLibraryTest {
 protected:
  explicit WalkerTest(std::vector<const port::module_def*> modules)
      : StageLibraryTest(std::move(modules)) {
    // Displacement along the heading, 16.16: heading 0 is toward -z, 2048
    // toward +z (exact at those two).
    answer_import("func_80030058", [this](const port_test::import_call& c) {
      const double turn = 2 * M_PI * double(c.args[1] & 0xFFF) / 4096;
      const double speed = double(int32_t(c.args[2])) * 4096;
      put_vector(c.args[0], int32_t(std::lround(-speed * std::sin(turn))),
                 int32_t(c.args[3]) * 4096, int32_t(std::lround(-speed * std::cos(turn))));
      return 0u;
    });
    answer_import("rand", [this](const port_test::import_call&) {
      if (rand_values.empty()) {
        ADD_FAILURE() << "rand called once too often";
        return 0u;
      }
      const uint32_t v = rand_values.front();
      rand_values.pop_front();
      return v;
    });
    for (const char* quiet : {"func_8002FEA4", "func_80032488", "func_800322A8", "func_80051B68",
                              "func_8002C8CC", "func_8002F9C4", "func_80039FAC",
                              "func_80039E18", "func_80032538", "func_800334C4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return uint32_t(ground); });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return contact; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return uint32_t(turn); });
    answer_import("func_8003A13C", [this](const port_test::import_call&) { return camera_moving; });
  }

  // Whether the named import was called; called() without a name is the
  // base's list of the calls by address.
  using StageLibraryTest::called;
  bool called(const std::string& name) const { return !calls_of(name).empty(); }
  void put_player(int32_t x, int32_t z) {
    poke16(walker::kPlayerX, uint32_t(x));
    poke16(walker::kPlayerZ, uint32_t(z));
  }

  std::deque<uint32_t> rand_values;
  int32_t ground = 0;
  uint32_t contact = 0;
  int32_t turn = 0;
  uint32_t camera_moving = 0;
};

}  // namespace port_test
