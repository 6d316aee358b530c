// The ruin of stage 14's module as the game finds it: the common effect's
// bytes and colour words at the start of its private data, the sixteen
// site records after the texts, and its entries inside its code range.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "port/core/console/gte.h"
#include "src/kapu_vex.exe/imports.h"
#include "tests/q5_st14/st14_fixture.h"

namespace st14_module_test {

using st14_fixture::St14Test;

class St14ModuleTest : public St14Test {
 protected:
  std::string text_at(uint32_t a) {
    std::string s;
    while (uint32_t ch = peek8(a++)) s.push_back(char(ch));
    return s;
  }
};

TEST_F(St14ModuleTest, PrivateDataStartsWithTheEffectSizesAndColourWords) {
  EXPECT_EQ(bytes(0x80920000, 8), (std::vector<uint8_t>{0x20, 0x20, 0x08, 0x08, 0x08, 0x02, 0, 0}));
  EXPECT_EQ(words(0x80920008, 3), (std::vector<uint32_t>{0x2E000080, 0x2E008000, 0x2E008080}));
}

// The records keep their place at 0x8092073C; their texts and keys lie
// between the effect data and the records.
TEST_F(St14ModuleTest, SiteRecordsPointPastTheEffectDataAndNameTheirLines) {
  const std::string point[5] = {"lwc2 $0, 0(%0); lwc2 $1, 4(%0)", "nop; nop; mvmva 1, 0, 0, 0, 0",
                                "swc2 $25, 0(%0); swc2 $26, 4(%0); swc2 $27, 8(%0)",
                                "nop; nop; rtps", "swc2 $14, 0(%0)"};
  for (uint32_t k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    const uint32_t r = 0x8092073C + 16 * k;
    const uint32_t text = peek32(r), key = peek32(r + 4);
    for (uint32_t a : {text, key}) {
      EXPECT_GE(a, 0x80920014u);
      EXPECT_LT(a + text_at(a).size(), 0x8092073Cu);
    }
    if (k > 0) {
      EXPECT_EQ(text_at(text), point[(k - 1) % 5]);
    }
    EXPECT_EQ(text_at(key), "src/stage_common/stcom19:" + std::to_string(45 + k));
    EXPECT_EQ(peek32(r + 8), 0xFFFFFFFFu);
    EXPECT_EQ(peek32(r + 12), 0u);
  }
  EXPECT_EQ(bytes(0x80920000, 3), (std::vector<uint8_t>{0x20, 0x20, 0x08})) << "texts kept off";
}

// Three of the records through the host's runner: the view block loads
// the eight control words, line 46 loads vector 0, line 50 stores SXY2.
TEST_F(St14ModuleTest, SiteRecordsRunOnTheRealRunner) {
  constexpr uint32_t kOperands = 0x80190000, kData = 0x80190100;
  pass_through({"port_asm_run"});
  gte_reset();
  poke32(kOperands, kData);
  put_words(kData, {11, 22, 33, 44, 55, 66, 77, 88});
  kapu::port_asm_run(m(), 0x8092073C, kOperands);
  for (uint32_t n = 0; n < 8; ++n) EXPECT_EQ(gte_read_control(n), 11 * (n + 1)) << n;
  put_words(kData, {0x00020001, 3});
  kapu::port_asm_run(m(), 0x8092074C, kOperands);
  EXPECT_EQ(gte_read_data(0), 0x00020001u);
  EXPECT_EQ(gte_read_data(1), 3u);
  gte_write_data(14, 0x00780050);
  kapu::port_asm_run(m(), 0x8092078C, kOperands);
  EXPECT_EQ(peek32(kData), 0x00780050u);
}

TEST_F(St14ModuleTest, EntriesLieInTheCodeRangeOnceEach) {
  const port::fn_entry* rows = q5_st14::kModule.table.sorted();
  std::set<uint32_t> seen;
  for (size_t i = 0; i < q5_st14::kModule.table.size(); ++i) {
    EXPECT_GE(rows[i].address, 0x801001E8u);
    EXPECT_LT(rows[i].address, 0x8011333Cu);
    EXPECT_TRUE(seen.insert(rows[i].address).second) << std::hex << rows[i].address;
  }
  for (uint32_t a : {0x80100250u, 0x80100580u, 0x80101198u, 0x80104EDCu, 0x8010585Cu, 0x8010E03Cu})
    EXPECT_EQ(seen.count(a), 1u) << std::hex << a;
}

}  // namespace st14_module_test
