// The stage 08 module as the game finds it: its entries inside its code
// range once each, the class tables its entry function publishes and the
// five-word stage-change request.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "port/core/runtime/module.h"
#include "tests/q5_st08/st08_fixture.h"

namespace module_test {

using st08_fixture::St08Test;

TEST_F(St08Test, ModuleEntriesLieInItsCodeRangeOnceEach) {
  const port::fn_entry* rows = q5_st08::kModule.table.sorted();
  std::set<uint32_t> seen;
  for (size_t i = 0; i < q5_st08::kModule.table.size(); ++i) {
    EXPECT_GE(rows[i].address, 0x80100000u);
    EXPECT_LT(rows[i].address, 0x80111E40u);
    EXPECT_TRUE(seen.insert(rows[i].address).second) << std::hex << rows[i].address;
  }
  // The entry, the room start-up, event set-up and hook, the room
  // routines, the triggers and the cell patch.
  for (uint32_t a : {0x8010031Cu, 0x80100384u, 0x80100578u, 0x801005F0u, 0x80100690u, 0x80100708u,
                     0x80100724u, 0x80100788u, 0x801008D8u, 0x80100984u, 0x80100A48u, 0x80100A94u,
                     0x80100B48u, 0x80100B94u, 0x80100C48u, 0x80100C94u, 0x80100D48u, 0x80100D94u,
                     0x80100E48u, 0x80100E94u, 0x80100F48u, 0x80100FFCu, 0x801010B0u, 0x8010116Cu,
                     0x80101228u, 0x80101280u, 0x80101360u, 0x80101404u, 0x80101424u})
    EXPECT_EQ(seen.count(a), 1u) << std::hex << a;
  // The sets' entries: the characters, roamers, scene actors, strollers,
  // route actor, service points and boxes.
  for (uint32_t a : {0x80102B94u, 0x80102BD0u, 0x80102D90u, 0x80106770u, 0x80107470u, 0x801076BCu,
                     0x80108608u, 0x801095A0u, 0x8010A910u, 0x8010B888u, 0x8010BC9Cu, 0x8010D1A0u,
                     0x8010DF3Cu, 0x8010E028u, 0x8010EF00u, 0x8010EF7Cu})
    EXPECT_EQ(seen.count(a), 1u) << std::hex << a;
}

TEST_F(St08Test, EntryFunctionPublishesTheSixClassTablesOnly) {
  fill_pattern(0x1F800058, 24);
  auto g = guard({{0x1F800058, 24}});
  also_writes(0x1F800058, 24);  // the six stage class-table words
  expect_effect(0x1F800058, 24,
                {{0, 4, 0x8011206C}, {4, 4, 0x8011220C}, {8, 4, 0x80112210}, {12, 4, 0x801122D0},
                 {16, 4, 0x80112300}, {20, 4, 0x8011234C}});
  EXPECT_EQ(call(0x8010031C), 0u);
  EXPECT_EQ(words(0x1F800058, 6), (std::vector<uint32_t>{0x8011206C, 0x8011220C, 0x80112210,
                                                         0x801122D0, 0x80112300, 0x8011234C}));
  EXPECT_TRUE(g.intact());
  EXPECT_TRUE(import_calls.empty());
  EXPECT_TRUE(address_calls.empty());
}

// Stage, room, x and y in registers, z as the caller's fifth stack word;
// the request: 2, with the target, facing 0, +21 = 0, fades 2 and 10.
TEST_F(St08Test, StageChangeTakesItsFifthWordFromTheStack) {
  constexpr uint32_t kReq = 0x800C3558;
  fill(kReq, 28, 0xEE);
  also_writes(kReq, 28);  // the stage-change request
  expect_effect(kReq, 28,
                {{8, 2, 1062}, {10, 2, 0xFFFF}, {12, 2, 9119}, {18, 2, 0}, {20, 1, 2}, {21, 1, 0},
                 {22, 1, 5}, {23, 1, 0}, {24, 1, 2}, {25, 1, 10}});
  call5(0x80100724, 5, 0, 1062, 0xFFFFFFFF, 9119);
  EXPECT_EQ(peek8(kReq + 20), 2u);
  EXPECT_EQ(peek8(kReq + 22), 5u);
  EXPECT_EQ(peek8(kReq + 23), 0u);
  EXPECT_EQ(peek16(kReq + 8), 1062u);
  EXPECT_EQ(peek16(kReq + 10), 0xFFFFu);
  EXPECT_EQ(peek16(kReq + 12), 9119u);
  EXPECT_EQ(peek16(kReq + 18), 0u);
  EXPECT_EQ(peek8(kReq + 21), 0u);
  EXPECT_EQ(peek8(kReq + 24), 2u);
  EXPECT_EQ(peek8(kReq + 25), 10u);
  EXPECT_EQ(peek16(kReq + 14), 0xEEEEu) << "the word between z and the facing is left alone";
  EXPECT_EQ(peek16(kReq + 16), 0xEEEEu);
  EXPECT_EQ(peek16(kReq + 26), 0xEEEEu);
}

}  // namespace module_test
