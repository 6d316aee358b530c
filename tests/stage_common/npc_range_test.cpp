// The talking townsfolk of every stage, one table of cases run on each
// module's copy with its stage's data: the activation range by placement
// bit 4, the talk behaviour by kind, and nothing run outside the box.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/npc_copies.h"
#include "tests/support/overlay_harness.h"

namespace npc_range_test {

constexpr uint32_t kWork = 0x801E8000;
constexpr uint32_t kPlayerPos = 0x800B51C4;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr int kX = 1300, kY = -40, kZ = -2600;

using npc_copies::kNpcCopies;
using npc_copies::npc_copy;

class NpcRangeTest : public port_test::OverlayTest {
 protected:
  NpcRangeTest() : OverlayTest(npc_copies::npc_modules()) {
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
  // A townsperson of `kind` at (kX, kY, kZ) facing 0x321 in a work full of
  // a pattern, set up.
  void person(const npc_copy& c, uint8_t kind, uint8_t placement) {
    for (uint32_t i = 0; i < 960; ++i) poke8(kWork + i, uint8_t(0x35 + 71 * i));
    poke8(kWork + 2, kind);
    put_halves(kWork + 20, {kX, kY, kZ});
    poke16(kWork + 86, 0x321);
    poke8(kWork + 13, placement);
    call(c.at("Npc_init"), kWork);
  }
};

TEST_F(NpcRangeTest, TheActivationRangeFollowsPlacementBit4) {
  const struct {
    uint8_t placement;
    uint16_t range;
  } cases[] = {{0x00, 5000}, {0x10, 10000}, {0x20, 5000}, {0x30, 10000}};
  for (const npc_copy& c : kNpcCopies) {
    load(c.module);
    for (const auto& k : cases) {
      person(c, 1, k.placement);
      EXPECT_EQ(peek16(kWork + 872), k.range) << c.module->name << " " << int(k.placement);
      EXPECT_EQ(peek32(kWork + 16), c.data_word) << c.module->name;
      EXPECT_EQ(peek16(kWork + 840), 2u) << c.module->name;
      // Home is where the figure stood, with the heading it faced.
      EXPECT_EQ(peek16(kWork + 850), 0x321u) << c.module->name;
      EXPECT_EQ(peek16(kWork + 852), uint16_t(kX)) << c.module->name;
      EXPECT_EQ(peek16(kWork + 854), uint16_t(kY)) << c.module->name;
      EXPECT_EQ(peek16(kWork + 856), uint16_t(kZ)) << c.module->name;
    }
  }
}

TEST_F(NpcRangeTest, AddressedTheyTalkByKindAndOutsideTheBoxNothingRuns) {
  const struct {
    uint8_t kind;
    uint32_t behaviour;
  } cases[] = {{73, 8}, {52, 6}, {17, 7}, {1, 4}};
  for (const npc_copy& c : kNpcCopies) {
    load(c.module);
    for (uint32_t i = 0; i < 9; ++i) poke32(c.behaviours + 4 * i, 0x801F0000 + 0x10 * i);
    for (const auto& k : cases) {
      person(c, k.kind, 0);
      put_halves(kPlayerPos, {kX + 4999, kY, kZ - 4999});
      poke32(kTalkTarget, kWork);
      address_calls.clear();
      call(c.at("Npc_main"), kWork);
      ASSERT_EQ(address_calls.size(), 1u) << c.module->name << " " << int(k.kind);
      EXPECT_EQ(address_calls[0].address, 0x801F0000 + 0x10 * k.behaviour)
          << c.module->name << " " << int(k.kind);
    }
    // The box takes offsets in (-5000, 5000]: a player 5000 to the -x side
    // is outside it, and nothing runs.
    person(c, 1, 0);
    put_halves(kPlayerPos, {kX - 5000, kY, kZ});
    address_calls.clear();
    call(c.at("Npc_main"), kWork);
    EXPECT_TRUE(address_calls.empty()) << c.module->name;
  }
}

}  // namespace npc_range_test
