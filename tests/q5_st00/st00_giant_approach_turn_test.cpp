// The giant's approach when its 80 frames run out with the player outside
// its narrow cone: it turns first and rushes after the turn, the rush's
// time set to 60, and still takes this frame's step.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/q5_st00/st00_stage.h"

namespace st00_giant_approach_turn_test {

constexpr uint32_t kApproach = 0x80107FAC;
constexpr uint32_t kGiant = 0x800C3580 + 1444;  // slot 1 of the 1444-byte pool
constexpr uint32_t k1444Mask = 0x80098B20;
constexpr uint32_t kPlayerPos = 0x800B51C4, kPlayerPos16 = 0x800B51CC;

class St00GiantApproachTurnTest : public st00_stage::St00Test {
 protected:
  St00GiantApproachTurnTest() : St00Test() {
    load(&q5_st00::kModule);
    poke32(k1444Mask, 0x40000000);
    answer_import("func_80031DCC", [](const port_test::import_call&) { return 0u; });  // not ahead
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8004B414", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-40); });
    answer_import("Sound_call2", [](const port_test::import_call&) { return 0u; });
    // The forward move goes along +z: 16 units a world unit.
    answer_import("func_8002FEA4", [this](const port_test::import_call& c) {
      const int32_t z16 = peek_s32(c.args[0] + 36) + int32_t(c.args[1]) * 4096;
      poke32(c.args[0] + 36, uint32_t(z16));
      poke16(c.args[0] + 24, uint32_t(z16 >> 16));
      return 0u;
    });
  }
};

TEST_F(St00GiantApproachTurnTest, TimeOutWithThePlayerOutsideTheConeTurnsThenRushes) {
  // The giant in its slot over what the slot held (the pool's pattern), as
  // the allocator hands it out: in use, class 7.
  as_allocated(kGiant, true);
  poke8(kGiant, 1);
  poke8(kGiant + 2, 7);
  put_svector(kGiant + 20, 100, -40, 300);
  put_vector(kGiant + 28, 100 * 65536, -40 * 65536, 300 * 65536);
  for (uint32_t k = 0; k < 24; k += 4) poke32(kGiant + 44 + k, peek32(kGiant + 20 + k));
  poke8(kGiant + 9, 1);   // walking toward the player
  poke8(kGiant + 10, 1);  // past its first frame
  poke16(kGiant + 86, 0x123);
  poke32(kGiant + 128, 819200);  // not near
  poke16(kGiant + 1252, 0);      // the last frame of the walk's time
  expect_effect(kGiant, {{9, 1, 3},          // the turn ..
                         {10, 1, 0},
                         {13, 1, 2},         // .. then the rush
                         {1252, 2, 0xFFFF},
                         {1254, 2, 60},
                         {24, 2, 316},       // the step of 256 along +z
                         {36, 4, uint32_t((300 << 16) + 0x100000)}});
  expect_calls({{"func_80031DCC", {kGiant + 28, 0x123, 128, kPlayerPos16}},
                {"func_80031BEC", {kGiant + 20, kPlayerPos, 0x123, 32}},
                {"func_8002FEA4", {kGiant, 256, 0, 0}},
                {"func_8004B414", {kGiant}},
                {"Sound_call2", {200, kGiant + 20}},
                {"func_80048E6C", {kGiant}}});
  call(kApproach, kGiant);
}

}  // namespace st00_giant_approach_turn_test
