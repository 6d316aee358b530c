// The townsfolk of the forest and the harbour, one table of cases run on
// both modules with each stage's data: the activation range by placement
// bit 4, the talk behaviour by kind, and nothing run outside the box.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/overlay_harness.h"

namespace npc_range_test {

constexpr uint32_t kWork = 0x801E8000;
constexpr uint32_t kPlayerPos = 0x800B51C4;
constexpr uint32_t kTalkTarget = 0x800B5334;

struct npc_copy {
  const port::module_def* module;
  uint32_t init, main, data_word, behaviours;
};
const npc_copy kCopies[] = {
    {&q5_st0c::kModule, 0x80102CF4, 0x80102EB4, 0x8010D408, 0x8010D420},
    {&q5_st0d::kModule, 0x80105408, 0x801055C8, 0x8010E1D8, 0x8010E1F0},
};

class NpcRangeTest : public port_test::OverlayTest {
 protected:
  NpcRangeTest() : OverlayTest({&q5_st0c::kModule, &q5_st0d::kModule}) {
    for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002C8CC",
                              "func_80051B68", "func_80030058", "func_80048E6C"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  void put_halves(uint32_t a, std::initializer_list<int> halves) {
    for (int h : halves) {
      poke16(a, uint16_t(h));
      a += 2;
    }
  }
  // A townsperson of `kind` at (0, 0, 0) facing 0, set up.
  void person(const npc_copy& c, uint8_t kind, uint8_t placement) {
    fill(kWork, 960, 0);
    poke8(kWork + 2, kind);
    poke8(kWork + 13, placement);
    call(c.init, kWork);
  }
};

TEST_F(NpcRangeTest, TheActivationRangeFollowsPlacementBit4) {
  const struct {
    uint8_t placement;
    uint16_t range;
  } cases[] = {{0x00, 5000}, {0x10, 10000}, {0x20, 5000}, {0x30, 10000}};
  for (const npc_copy& c : kCopies) {
    load(c.module);
    for (const auto& k : cases) {
      person(c, 1, k.placement);
      EXPECT_EQ(peek16(kWork + 872), k.range) << c.module->name << " " << int(k.placement);
      EXPECT_EQ(peek32(kWork + 16), c.data_word) << c.module->name;
      EXPECT_EQ(peek16(kWork + 840), 2u) << c.module->name;
    }
  }
}

TEST_F(NpcRangeTest, AddressedTheyTalkByKindAndOutsideTheBoxNothingRuns) {
  const struct {
    uint8_t kind;
    uint32_t behaviour;
  } cases[] = {{73, 8}, {52, 6}, {17, 7}, {1, 4}};
  for (const npc_copy& c : kCopies) {
    load(c.module);
    for (uint32_t i = 0; i < 9; ++i) poke32(c.behaviours + 4 * i, 0x801F0000 + 0x10 * i);
    for (const auto& k : cases) {
      person(c, k.kind, 0);
      put_halves(kPlayerPos, {4999, 0, 0});
      poke32(kTalkTarget, kWork);
      address_calls.clear();
      call(c.main, kWork);
      ASSERT_EQ(address_calls.size(), 1u) << c.module->name << " " << int(k.kind);
      EXPECT_EQ(address_calls[0].address, 0x801F0000 + 0x10 * k.behaviour)
          << c.module->name << " " << int(k.kind);
    }
    // The box takes offsets in (-5000, 5000]: a player 5000 to the -x side
    // is outside it, and nothing runs.
    person(c, 1, 0);
    put_halves(kPlayerPos, {-5000, 0, 0});
    address_calls.clear();
    call(c.main, kWork);
    EXPECT_TRUE(address_calls.empty()) << c.module->name;
  }
}

}  // namespace npc_range_test
