// The stage 19 module as the game finds it: its data segment in its private
// area, its entries inside the runs of its code, its end, and a call to an
// address no entry binds going on to the interpreter.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "port/core/binding/overlays.h"
#include "tests/q5_st19/st19_fixture.h"

namespace module_test {

using st19_fixture::St19Test;

TEST_F(St19Test, DataSegmentHoldsTheEffectTablesPlacesAnimationsAndPanelCorners) {
  // The common effect's sizes and growths, two zero bytes, its colours.
  EXPECT_EQ(bytes(0x809C0000, 8), (std::vector<uint8_t>{32, 32, 8, 8, 8, 2, 0, 0}));
  EXPECT_EQ(words(0x809C0008, 3), (std::vector<uint32_t>{0x2E000080, 0x2E008000, 0x2E008080}));
  // The room switch's places {x, 0, z, facing}.
  std::vector<int16_t> places;
  for (uint32_t i = 0; i < 12; ++i) places.push_back(int16_t(peek16(0x809C0014 + 2 * i)));
  EXPECT_EQ(places, (std::vector<int16_t>{0, 0, 0, 0, -340, 0, 200, 2048, -3200, 0, -2200, 2048}));
  // Cast E's animations.
  EXPECT_EQ(words(0x809C002C, 7), (std::vector<uint32_t>{5, 5, 6, 7, 8, 9, 10}));
  // The cell panels' corners: table j at +16 j, one word a subtype.
  EXPECT_EQ(words(0x809C0048, 32),
            (std::vector<uint32_t>{
                0xB7D0B7E7, 0xE7D0E7E7, 0xA7A0A7B7, 0x87D087E7, 0xA0D0A0E7, 0xD0D0D0E7, 0x90A090B7,
                0x70D070E7, 0xA0FFA0E8, 0xD0FFD0E8, 0x90CF90B8, 0x70FF70E8, 0xB7FFB7E8, 0xE7FFE7E8,
                0xA7CFA7B8, 0x87FF87E8, 0xCFD0CFE7, 0xFFD0FFE7, 0xBFA0BFB7, 0x9FD09FE7, 0xB8D0B8E7,
                0xE8D0E8E7, 0xA8A0A8B7, 0x88D088E7, 0xB8FFB8E8, 0xE8FFE8E8, 0xA8CFA8B8, 0x88FF88E8,
                0xCFFFCFE8, 0xFFFFFFE8, 0xBFCFBFB8, 0x9FFF9FE8}));
  module_instance* inst = overlay(&q5_st19::kModule);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->globals[0], 0x809C00C8u) << "the globals lie past the 200 bytes";
}

// Every entry lies in one of the runs of the stage's routines (this share's
// and the other share's), once; the module ends past cast E's face step.
TEST_F(St19Test, EntriesLieInTheStagesRunsAndTheModuleEndsPastTheLast) {
  const struct {
    uint32_t first, last;
  } runs[] = {
      {0x8010055C, 0x801009EC}, {0x80100A38, 0x80100E28}, {0x80100E74, 0x801021B0},
      {0x801023D8, 0x80103594}, {0x80103634, 0x801037DC}, {0x80103884, 0x80108018},
      {0x80108038, 0x80108750}, {0x8010896C, 0x8010896C}, {0x80108CAC, 0x80108CAC},
      {0x80108D18, 0x80108D18}, {0x80108DB4, 0x80108DB4}, {0x80108F20, 0x80109A38},
      {0x80109B18, 0x8010A08C}, {0x8010A0BC, 0x8010ABC0}, {0x8010AEBC, 0x8010C248},
      {0x8010C268, 0x8010C888}, {0x8010C890, 0x8010D6D8}, {0x8010D718, 0x8010E66C},
      {0x8010E6D8, 0x8010ED08}, {0x8010ED28, 0x8010F530}, {0x8010F5EC, 0x8010FB00},
      {0x8010FB3C, 0x80110380}, {0x801103A0, 0x801106C4}, {0x801108C8, 0x80111634},
      {0x801117A8, 0x801117A8}, {0x801119DC, 0x80111C6C}, {0x80111D50, 0x80111D50},
      {0x80111DE4, 0x80111DE4}, {0x80111E84, 0x80112D00}, {0x80113048, 0x80113048},
      {0x80113134, 0x801139E4}, {0x80113A2C, 0x80113A2C}, {0x80113B78, 0x801146B8},
      {0x80114800, 0x80114BDC}, {0x80114CC0, 0x80115008}, {0x80115154, 0x80116088},
  };
  const port::fn_entry* rows = q5_st19::kModule.table.sorted();
  std::set<uint32_t> seen;
  for (size_t i = 0; i < q5_st19::kModule.table.size(); ++i) {
    const uint32_t a = rows[i].address;
    bool inside = false;
    for (const auto& r : runs) inside = inside || (a >= r.first && a <= r.last);
    EXPECT_TRUE(inside) << std::hex << a;
    EXPECT_TRUE(seen.insert(a).second) << std::hex << a;
  }
  // The start-up, the room set-up and its routines, cast E's face step.
  for (uint32_t a : {0x8010055Cu, 0x801005CCu, 0x80100780u, 0x801007CCu, 0x80100820u, 0x801008F0u,
                     0x8010094Cu, 0x80100954u, 0x801009A0u, 0x801009ECu, 0x8010FB3Cu, 0x80110040u, 0x80113048u, 0x80113A2Cu, 0x801141F4u, 0x80114BDCu, 0x80114CC0u, 0x801158C4u, 0x80116088u})
    EXPECT_EQ(seen.count(a), 1u) << std::hex << a;
  EXPECT_EQ(overlay_descriptor(overlay_index("q5_st19"))->end_address, 0x8011608Cu);
}

TEST_F(St19Test, AnAddressNoEntryBindsGoesOnToTheInterpreter) {
  for (uint32_t a : {0x80100000u, 0x80100560u, 0x8011608Cu}) {
    address_calls.clear();
    expect_calls({{a, {}}});  // the interpreter's stand-in, at the address itself
    call(a);
    EXPECT_EQ(called(), std::vector<uint32_t>{a}) << std::hex << a;
  }
}

}  // namespace module_test
