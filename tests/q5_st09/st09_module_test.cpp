// The stage 09 module as a whole: its private data (the common effect's
// sizes, growth steps and spot colours, then the site texts and keys of
// its 48 inline-assembly records), the effect reading that data with no
// disc data seeded, and the end of its entry range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/core/binding/overlays.h"
#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st09_module_test {

constexpr uint32_t kRegion = 0x807C0000;
constexpr uint32_t kRecords = 0x807C12CC;
constexpr uint32_t kFxInit = 0x80116C14, kFxFadeGrow = 0x80117040;
constexpr uint32_t kWork = 0x800A3B40;  // slot 0 of the 72-byte pool
constexpr uint32_t kMask72 = 0x80098838;

class St09ModuleTest : public port_test::StageLibraryTest {
 protected:
  St09ModuleTest() : StageLibraryTest({&q5_st09::kModule}) { load(&q5_st09::kModule); }

  std::string text_at(uint32_t a) {
    std::string s;
    while (uint32_t ch = peek8(a++)) s.push_back(char(ch));
    return s;
  }
};

TEST_F(St09ModuleTest, ThePrivateDataHoldsTheEffectTablesThenTheSiteTexts) {
  std::vector<uint32_t> bytes;
  for (uint32_t a = kRegion; a < kRegion + 8; ++a) bytes.push_back(peek8(a));
  EXPECT_EQ(bytes, (std::vector<uint32_t>{32, 32, 8, 8, 8, 2, 0, 0}));
  EXPECT_EQ(words(kRegion + 8, 3), (std::vector<uint32_t>{0x2E000080, 0x2E008000, 0x2E008080}));
  // 48 records in order: the turning tile (lines 55..70) and the wall
  // pieces (427..442) of q5_st09_18308, then the map parts (stcom19 45..60);
  // every text and key after the effect's data and before the records.
  const struct {
    std::string key;
    uint32_t first_line;
  } sets[] = {{"src/q5_st09/q5_st09_18308:", 55},
              {"src/q5_st09/q5_st09_18308:", 427},
              {"src/stage_common/stcom19:", 45}};
  for (uint32_t n = 0; n < 48; ++n) {
    SCOPED_TRACE(n);
    const uint32_t r = kRecords + 16 * n;
    const uint32_t text = peek32(r), key = peek32(r + 4);
    EXPECT_GE(text, kRegion + 20);
    EXPECT_GE(key, kRegion + 20);
    EXPECT_LT(text + text_at(text).size(), kRecords);
    EXPECT_LT(key + text_at(key).size(), kRecords);
    EXPECT_EQ(text_at(key), sets[n / 16].key + std::to_string(sets[n / 16].first_line + n % 16));
    EXPECT_EQ(text_at(text), text_at(peek32(kRecords + 16 * (n % 16))));
  }
}

// The fading ring (subtype 3) takes its start size and growth from the
// module's data by variant: 2 starts at 8 and grows by 2, 0 and 1 at 32
// by 8.
TEST_F(St09ModuleTest, TheFadingRingsSizeAndGrowthByVariant) {
  const struct {
    uint32_t variant, size, growth;
  } cases[] = {{0, 32, 8}, {1, 32, 8}, {2, 8, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    poke32(kMask72, 0x80000000);
    poke8(kWork, 1);
    poke8(kWork + 1, 128);
    poke8(kWork + 3, 3);
    put_words(kWork + 8, {0, c.variant});
    // Drawn and bit 5, state 4 with twelve frames, the growth over the
    // variant, the ring's texture and colour words, u, v, size and no step.
    expect_effect(kWork, {{0, 1, 0x23}, {8, 4, 0x0C04}, {12, 1, c.growth}, {20, 4, 0x3D48002E},
                          {24, 4, 0x2E808080}, {34, 1, 0xE0}, {35, 1, 0x60}, {36, 2, c.size},
                          {38, 2, 0}});
    call(kFxInit, kWork);
    EXPECT_EQ(peek16(kWork + 36), c.size);
    EXPECT_EQ(peek8(kWork + 12), c.growth);
    // A frame: one frame fewer, the colour word down by 0x0A0A0A, grown.
    expect_effect(kWork, {{9, 1, 11}, {24, 4, 0x2E767676}, {36, 2, c.size + c.growth}});
    call(kFxFadeGrow, kWork);
    EXPECT_EQ(peek16(kWork + 36), c.size + c.growth);
    expect_effect(kWork, {{9, 1, 10}, {24, 4, 0x2E6C6C6C}, {36, 2, c.size + 2 * c.growth}});
    call(kFxFadeGrow, kWork);
    EXPECT_EQ(peek16(kWork + 36), c.size + 2 * c.growth);
  }
}

// Each +8 dispatcher of the stage runs the routine of its own table.
TEST_F(St09ModuleTest, EachDispatcherReadsItsOwnTable) {
  const struct {
    uint32_t dispatcher, table;
  } cases[] = {{0x80113A00, 0x8011E2BC}, {0x80116BD8, 0x8011E398}, {0x801170B0, 0x8011E3AC},
               {0x8011720C, 0x8011E3BC}, {0x80117488, 0x8011E41C}, {0x80117878, 0x8011E424}};
  constexpr uint32_t kRoutine = 0x801E0100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dispatcher);
    address_calls.clear();
    put_words(c.table, {0, 0, kRoutine});
    poke8(kWork + 8, 2);
    expect_calls({{kRoutine, {kWork}}});
    expect_effect(kWork, {});
    call(c.dispatcher, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ(address_calls[0].args[0], kWork);
  }
}

TEST_F(St09ModuleTest, TheEightyByteObjectsStartClosesTheEntryRange) {
  EXPECT_EQ(overlay_descriptor(overlay_index("q5_st09"))->end_address, 0x8011A444u);
}

}  // namespace st09_module_test
