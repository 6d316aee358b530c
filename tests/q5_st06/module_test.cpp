// The stage 06 module as the game finds it: its entries inside its code
// range, its data segment in its private area, and the class tables its
// entry function publishes.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "port/core/binding/overlays.h"
#include "tests/q5_st06/st06_fixture.h"

namespace module_test {

using st06_fixture::St06Test;

TEST_F(St06Test, ModuleEntriesLieInItsCodeRangeOnceEach) {
  const port::fn_entry* rows = q5_st06::kModule.table.sorted();
  std::set<uint32_t> seen;
  for (size_t i = 0; i < q5_st06::kModule.table.size(); ++i) {
    EXPECT_GE(rows[i].address, 0x80100000u);
    EXPECT_LT(rows[i].address, 0x801216DCu);
    EXPECT_TRUE(seen.insert(rows[i].address).second) << std::hex << rows[i].address;
  }
  // The entry function, the room start-up and hook, the spawners and the
  // room routines.
  for (uint32_t a : {0x801004B4u, 0x8010051Cu, 0x801006B8u, 0x80100764u, 0x80100804u, 0x80100928u,
                     0x801009ACu, 0x80100ADCu, 0x80100B38u, 0x80100BA0u, 0x80100C44u, 0x80100CE8u,
                     0x80100D78u, 0x80100D94u, 0x80100E24u, 0x80100EB4u, 0x80100F44u, 0x80100FD4u,
                     0x80101084u, 0x801010C4u, 0x801010E4u, 0x801011D8u, 0x80101294u, 0x8010214Cu,
                     0x80102238u, 0x80102288u})
    EXPECT_EQ(seen.count(a), 1u) << std::hex << a;
}

TEST_F(St06Test, ModuleDataHoldsTheScaleVectorAndTheShutterTextureTable) {
  EXPECT_EQ(words(0x80760000, 4), (std::vector<uint32_t>{512, 512, 512, 0}));
  // Rows of 16 bytes, one per polygon word; four cells a row, one per subtype.
  EXPECT_EQ(bytes(0x80760010, 16),
            (std::vector<uint8_t>{0xE7, 0xB7, 0xD0, 0xB7, 0xE7, 0xE7, 0xD0, 0xE7, 0xB7, 0xA7, 0xA0,
                                  0xA7, 0xE7, 0x87, 0xD0, 0x87}));
  EXPECT_EQ(bytes(0x80760050, 16),
            (std::vector<uint8_t>{0xE7, 0xCF, 0xD0, 0xCF, 0xE7, 0xFF, 0xD0, 0xFF, 0xB7, 0xBF, 0xA0,
                                  0xBF, 0xE7, 0x9F, 0xD0, 0x9F}));
  EXPECT_EQ(bytes(0x80760080, 16),
            (std::vector<uint8_t>{0xE8, 0xCF, 0xFF, 0xCF, 0xE8, 0xFF, 0xFF, 0xFF, 0xB8, 0xBF, 0xCF,
                                  0xBF, 0xE8, 0x9F, 0xFF, 0x9F}));
  module_instance* inst = overlay(&q5_st06::kModule);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->globals[0], 0x80760090u) << "the globals lie past the data";
}

TEST_F(St06Test, EntryFunctionPublishesTheSixClassTablesOnly) {
  also_writes(0x1F800058, 24);  // the six class table words
  fill_pattern(0x1F800058, 24);  // what the last module left
  auto g = guard({{0x1F800058, 24}});
  expect_effect(0x1F800058, 24, {{0, 4, 0x80121BD8}, {4, 4, 0x80121D14}, {8, 4, 0x80121D4C},
                                 {12, 4, 0x80121E0C}, {16, 4, 0x80121E40}, {20, 4, 0x80121E64}});
  EXPECT_EQ(call(0x801004B4), 0u);
  EXPECT_EQ(words(0x1F800058, 6), (std::vector<uint32_t>{0x80121BD8, 0x80121D14, 0x80121D4C,
                                                         0x80121E0C, 0x80121E40, 0x80121E64}));
  EXPECT_TRUE(g.intact());
  EXPECT_TRUE(import_calls.empty());
  EXPECT_TRUE(address_calls.empty());
}

}  // namespace module_test

namespace module_test {

// With stage 06's tables published, the game's runners take stage classes
// of the 268-byte pool from the stage table and classes from 128 on from
// the game's own; the 72-byte stage runner leaves classes from 128 on
// alone; a work whose run-flag bit 0 is clear is skipped.
TEST_F(St06Test, RunnersTakeStageClassesFromTheStageTablesOnly) {
  // The entry function's six class table words in the scratchpad, and the
  // current-work words of the two runners (the 72-byte pool's 0x800988E4,
  // the 268-byte pools' 0x800988F8).
  also_writes(0x1F800058, 24);
  also_writes(0x800988E4, 4);
  also_writes(0x800988F8, 4);
  expect_effect(0x1F800058, 24, {{0, 4, 0x80121BD8}, {4, 4, 0x80121D14}, {8, 4, 0x80121D4C},
                                 {12, 4, 0x80121E0C}, {16, 4, 0x80121E40}, {20, 4, 0x80121E64}});
  call(0x801004B4);
  constexpr uint32_t kPool268 = 0x8009CF88, kPool72 = 0x800A3B40;
  poke32(0x80121D4C + 4 * 3, 0x801E0300);  // stage class 3 of the 268-byte pool
  poke32(0x80089820 + 4 * 130, 0x801E1300);  // the game's class 130
  poke32(0x80121E0C + 4 * 3, 0x801E0400);  // stage class 3 of the 72-byte pool
  const struct {
    uint32_t work, cls, run_flags;
  } works[] = {
      {kPool268, 3, 1}, {kPool268 + 268, 130, 1}, {kPool268 + 2 * 268, 3, 0x20},
      {kPool72, 130, 1}, {kPool72 + 72, 3, 1},
  };
  for (const auto& w : works) {
    poke8(w.work, 1);
    poke8(w.work + 2, w.cls);
    poke8(w.work + 6, w.run_flags);
  }
  // The 268-byte runner: stage class 3 for the first work, the game's class
  // 130 for the second; the third is not run (run flags 0x20). The 72-byte
  // runner: the game's 130 on the first work is not the stage's, class 3 on
  // the second is.
  // After a pass each runner's current-work word holds its pool's end.
  expect_calls({{0x801E0300u, {kPool268}}, {0x801E1300u, {kPool268 + 268}}});
  expect_effect(0x800988F8, 4, {{0, 4, kPool268 + 32 * 268}});
  call(0x80017210);
  expect_calls({{0x801E0400u, {kPool72 + 72}}});
  expect_effect(0x800988E4, 4, {{0, 4, kPool72 + 64 * 72}});
  call(0x800172F4);
  std::vector<uint32_t> got;
  for (const port_test::address_call& c : address_calls) got.push_back(c.address);
  EXPECT_EQ(got, (std::vector<uint32_t>{0x801E0300, 0x801E1300, 0x801E0400}));
  ASSERT_EQ(address_calls.size(), 3u);
  EXPECT_EQ(address_calls[2].args[0], kPool72 + 72);
}

}  // namespace module_test
