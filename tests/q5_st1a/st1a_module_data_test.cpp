// Stage 1A's module data: the constants at 0x809E0CF8, the thirty-two site
// records of the doors' and the turning tiles' see-through tests with their
// texts and keys below the constants, and the door records run in order on
// the real runner and geometry engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/core/binding/port_asm.h"
#include "port/core/console/gte.h"
#include "tests/q5_st1a/st1a_fixture.h"

namespace st1a_module_data_test {

using namespace st1a_test;

constexpr uint32_t kRegion = 0x809E0000;
constexpr uint32_t kConstants = 0x809E0CF8;
constexpr uint32_t kDoorSites = 0x809E0D1C;
constexpr uint32_t kTileSites = 0x809E0E1C;
constexpr uint32_t kViewMatrix = 0x1F800008;
constexpr uint32_t kPoint = 0x80190000, kOperand = 0x80190010, kOut = 0x80190020;

class St1aModuleDataTest : public St1aTest {
 protected:
  St1aModuleDataTest() {
    port_asm_reset_for_tests();
    gte_reset();
  }
  ~St1aModuleDataTest() override { port_asm_reset_for_tests(); }
  std::string text_at(uint32_t a) {
    std::string s;
    while (uint32_t ch = peek8(a++)) s.push_back(char(ch));
    return s;
  }
  void run(uint32_t record, uint32_t operand) {
    poke32(kOperand, operand);
    port_asm_run_site(record, kOperand);
  }
};

TEST_F(St1aModuleDataTest, TheConstantsLieAtTheirAddresses) {
  EXPECT_EQ(words(kConstants, 4), (std::vector<uint32_t>{0x2000, 0x2000, 0x2000, 0}));
  EXPECT_EQ(bytes(0x809E0D08, 6), (std::vector<uint8_t>{0x20, 0x20, 0x08, 0x08, 0x08, 0x02}));
  EXPECT_EQ(words(0x809E0D10, 3), (std::vector<uint32_t>{0x2E000080, 0x2E008000, 0x2E008080}));
}

TEST_F(St1aModuleDataTest, TheSiteRecordsNameTheDoorAndTileBlocks) {
  const std::string view =
      "lw $12, 0(%0); lw $13, 4(%0); ctc2 $12, $0; ctc2 $13, $1;lw $12, 8(%0); lw $13, 12(%0); "
      "lw $14, 16(%0);ctc2 $12, $2; ctc2 $13, $3; ctc2 $14, $4;lw $12, 20(%0); lw $13, 24(%0); "
      "ctc2 $12, $5; lw $14, 28(%0);ctc2 $13, $6; ctc2 $14, $7";
  const std::string point[5] = {"lwc2 $0, 0(%0); lwc2 $1, 4(%0)", "nop; nop; mvmva 1, 0, 0, 0, 0",
                                "swc2 $25, 0(%0); swc2 $26, 4(%0); swc2 $27, 8(%0)",
                                "nop; nop; rtps", "swc2 $14, 0(%0)"};
  const struct {
    uint32_t sites;
    const char* key;
    uint32_t first_line;
  } sets[] = {{kDoorSites, "src/q5_st1a/q5_st1a_26224:", 584},
              {kTileSites, "src/stage_common/stcom19:", 45}};
  for (const auto& s : sets) {
    for (uint32_t k = 0; k < 16; ++k) {
      SCOPED_TRACE(s.key + std::to_string(k));
      const uint32_t r = s.sites + 16 * k;
      const uint32_t text = peek32(r), key = peek32(r + 4);
      EXPECT_GE(text, kRegion);
      EXPECT_GE(key, kRegion);
      EXPECT_LT(text + text_at(text).size(), kConstants);
      EXPECT_LT(key + text_at(key).size(), kConstants);
      EXPECT_EQ(peek32(r + 8), 0xFFFFFFFFu);
      EXPECT_EQ(peek32(r + 12), 0u);
      EXPECT_EQ(text_at(text), k == 0 ? view : point[(k - 1) % 5]);
      EXPECT_EQ(text_at(key), s.key + std::to_string(s.first_line + k));
    }
  }
}

// The door blocks in record order take a point through a camera turned a
// quarter about y and moved 1000 along z: view (z, y, -x + 1000) of (x, y,
// z) = (100, 20, 300), projected at distance 1000 around (160, 120). Two
// records swapped (the store before the transform) store the view of the
// point before, the origin here.
TEST_F(St1aModuleDataTest, TheDoorRecordsRunInOrderThroughTheEngine) {
  // Rows (0, 0, 4096), (0, 4096, 0), (-4096, 0, 0); translation (0, 0, 1000).
  put_words(kViewMatrix, {0, 4096, 4096, 0xF000, 0, 0, 0, 1000});
  gte_write_control(24, 160u << 16);
  gte_write_control(25, 120u << 16);
  gte_write_control(26, 1000);
  put_svector(kPoint, 100, 20, 300);
  fill(kOut, 16, 0);
  run(kDoorSites, kViewMatrix);
  for (uint32_t k = 1; k <= 5; ++k) {
    const uint32_t operands[] = {kPoint, 0, kOut, 0, kOut + 12};
    run(kDoorSites + 16 * k, operands[k - 1]);
  }
  EXPECT_EQ(peek_s32(kOut), 300);
  EXPECT_EQ(peek_s32(kOut + 4), 20);
  EXPECT_EQ(peek_s32(kOut + 8), 900);
  EXPECT_EQ(peek_s16(kOut + 12), 160 + 300 * 1000 / 900);
  EXPECT_EQ(peek_s16(kOut + 14), 120 + 20 * 1000 / 900);

  // Out of order: a fresh engine, the store before the transform.
  gte_reset();
  put_words(kViewMatrix, {0, 4096, 4096, 0xF000, 0, 0, 0, 1000});
  fill(kOut, 16, 0);
  run(kDoorSites, kViewMatrix);
  run(kDoorSites + 16, kPoint);
  run(kDoorSites + 48, kOut);
  run(kDoorSites + 32, 0);
  EXPECT_NE(peek_s32(kOut + 8), 900);
}

}  // namespace st1a_module_data_test
