// Stage 09's kickable sprite object at rest and vanishing, on the stage's
// own rows and its own frame table: a pattern-filled 268-byte work off the
// origin, the whole work compared with what the routine writes, the
// position conversion and the release checked with their arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st09_kickable_rows_test {

constexpr uint32_t kWork = 0x8009CF88 + 268 * 6;
constexpr uint32_t kFrames = 0x8011E278;  // 4-byte entries: byte 0 u, byte 2 v; 2 sets of 6
constexpr uint32_t kRest = 0x80113490, kVanish = 0x801130F0;

struct F {
  uint32_t off, size, v;
};
using Fs = std::vector<F>;

class St09KickableRowsTest : public port_test::StageLibraryTest {
 protected:
  St09KickableRowsTest() : StageLibraryTest({&q5_st09::kModule}) {
    load(&q5_st09::kModule);
    by_address = [](const port_test::address_call&) { return 0u; };
    record({"func_80030150", "func_800318D8", "func_80031618"});
    for (uint32_t i = 0; i < 48; ++i) poke8(kFrames + i, 0x10 + i);
  }
  void fresh(uint8_t subtype) {
    fill_pattern(kWork, 268);
    poke8(kWork, 0x21);
    poke8(kWork + 3, subtype);
    poke8(kWork + 15, 4);
    put_halves(kWork + 20, {-1234, 56, 789, 0x0A0B});
    poke32(kWork + 28, (uint32_t(-300) << 16) | 0x1111);
    poke32(kWork + 32, (70u << 16) | 0x2222);
    poke32(kWork + 36, (900u << 16) | 0x3333);
    import_calls.clear();
  }
  // The whole effect of the call: `want` over what the work held before.
  void stated(const std::vector<uint8_t>& was, const std::vector<uint8_t>& want) {
    std::vector<field_value> fields;
    for (uint32_t i = 0; i < 268; ++i)
      if (want[i] != was[i]) fields.push_back({i, 1, want[i]});
    EXPECT_TRUE(writes_only(kWork, was, fields));
  }
  void expect_work(const std::vector<uint8_t>& want) {
    const std::vector<uint8_t> got = bytes(kWork, 268);
    for (uint32_t i = 0; i < 268; ++i)
      if (got[i] != want[i]) {
        ADD_FAILURE() << "work +" << i << ": " << int(got[i]) << ", meant " << int(want[i]);
        return;
      }
  }
};

// At rest: the sprite refreshed from its whole position and its frame's
// cell, the previous position block copied, no state change.
TEST_F(St09KickableRowsTest, AtRestTheSpriteIsRefreshed) {
  struct {
    uint8_t subtype;
    uint8_t u, v;  // frame 4 of the set
  } cases[] = {{0x02, 0x10 + 16, 0x10 + 18}, {0x82, 0x10 + 40, 0x10 + 42}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.subtype));
    fresh(c.subtype);
    std::vector<uint8_t> want = bytes(kWork, 268);
    auto put = [&want](uint32_t off, uint32_t size, uint32_t v) {
      for (uint32_t b = 0; b < size; ++b) want[off + b] = uint8_t(v >> (8 * b));
    };
    put(124, 2, 0);
    put(118, 1, 0);
    put(136, 4, 0x3D48000E);
    put(140, 4, 0x2C808080);
    for (uint32_t i = 0; i < 8; ++i) {
      want[52 + i] = want[28 + i];
      want[60 + i] = want[36 + i];
      want[44 + i] = want[20 + i];
    }
    put(144, 2, uint32_t(-1234));
    put(146, 2, 56 - 16);
    put(148, 2, 789);
    put(150, 1, c.u);
    put(151, 1, c.v);
    put(152, 2, 32);
    put(0, 1, 0x23);
    const std::vector<uint8_t> was = bytes(kWork, 268);
    // The whole position converted to the sprite's.
    expect_calls({{"func_80030150", {kWork + 28, kWork + 20}}});
    call(kRest, kWork);
    stated(was, want);
    expect_work(want);
    EXPECT_EQ(args_of("func_80030150", 0), std::vector<uint32_t>{kWork + 28});
    EXPECT_EQ(args_of("func_80030150", 1), std::vector<uint32_t>{kWork + 20});
    EXPECT_TRUE(calls_of("func_800318D8").empty());
  }
}

// Vanishing: the sprite shown at the last whole position, no spark without
// a free work, the work released.
TEST_F(St09KickableRowsTest, VanishingShowsTheLastPositionAndReleases) {
  fresh(0x82);
  std::vector<uint8_t> want = bytes(kWork, 268);
  auto put = [&want](uint32_t off, uint32_t size, uint32_t v) {
    for (uint32_t b = 0; b < size; ++b) want[off + b] = uint8_t(v >> (8 * b));
  };
  put(136, 4, 0x3D48000E);
  put(140, 4, 0x2C808080);
  put(20, 2, uint32_t(-300));
  put(144, 2, uint32_t(-300));
  put(22, 2, 70);
  put(146, 2, 70);
  put(24, 2, 900);
  put(148, 2, 900);
  put(150, 1, 0x10 + 40);
  put(151, 1, 0x10 + 42);
  put(152, 2, 32);
  put(0, 1, 0);
  const std::vector<uint8_t> was = bytes(kWork, 268);
  // The spark's work asked for (none free), then the release.
  expect_calls({{"func_80031618"}, {"func_800318D8", {kWork}}});
  call(kVanish, kWork);
  stated(was, want);
  expect_work(want);
  EXPECT_EQ(calls_of("func_80031618").size(), 1u);
  EXPECT_EQ(args_of("func_800318D8"), std::vector<uint32_t>{kWork});
  EXPECT_EQ(import_order({"func_80031618", "func_800318D8"}),
            (std::vector<std::string>{"func_80031618", "func_800318D8"}));
}

}  // namespace st09_kickable_rows_test
