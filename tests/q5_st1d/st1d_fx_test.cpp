// Stage 1D's copy of the common sprite effect at its own addresses, on the
// sizes, growths and colour words of the module's own data: the set-up by
// subtype, the flash, the growth, the shrink and the fading growth, each
// compared over the whole 72-byte work.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1d/st1d_fixture.h"

namespace st1d_fx_test {

constexpr uint32_t kWork = 0x800A3B40 + 11 * 72;
constexpr uint32_t kWorkBytes = 72;
constexpr uint32_t kInit = 0x80112294, kFlash = 0x80112524, kGrow = 0x80112588,
                   kShrink = 0x8011266C, kFadeGrow = 0x801126C0;
// The sprite record at +20: texture word +20, colour word +24, u +34,
// v +35, size +36, extra +38.
constexpr uint32_t kTexture = 20, kColour = 24, kU = 34, kV = 35, kSize = 36, kExtra = 38;

struct write {
  uint32_t offset, size, value;
};

class St1dFxTest : public st1d_fixture::St1dTest {
 protected:
  St1dFxTest() { record({"func_80031988"}); }
  void fresh(uint32_t subtype, uint32_t variant) {
    fill_pattern(kWork, kWorkBytes);
    poke8(kWork + 0, 0x41);
    poke8(kWork + 3, subtype);
    poke8(kWork + 12, variant);
    import_calls.clear();
  }
  std::vector<uint8_t> snapshot() {
    std::vector<uint8_t> out(kWorkBytes);
    for (uint32_t i = 0; i < kWorkBytes; ++i) out[i] = uint8_t(peek8(kWork + i));
    return out;
  }
  // The call with its whole effect on the work and the calls it makes.
  void run_and_expect(uint32_t address, const std::vector<write>& writes,
                      std::vector<port_test::expected_call> calls = {}) {
    std::vector<uint8_t> want = snapshot();
    std::vector<field_value> fields;
    for (const write& w : writes) {
      for (uint32_t b = 0; b < w.size; ++b) want[w.offset + b] = uint8_t(w.value >> (8 * b));
      fields.push_back({w.offset, w.size, w.value});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(address, kWork);
    const std::vector<uint8_t> got = snapshot();
    for (uint32_t i = 0; i < kWorkBytes; ++i)
      EXPECT_EQ(int(got[i]), int(want[i])) << "work byte +" << i;
  }
  std::vector<uint32_t> released() { return args_of("func_80031988"); }
};

TEST_F(St1dFxTest, TheSetUpDressesEachSubtype) {
  const struct {
    uint32_t subtype, variant;
    std::vector<write> w;
  } cases[] = {
      {0, 1, {{0, 1, 0x43}, {kTexture, 4, 0x3D48000E}, {kColour, 4, 0x2E808080}, {kU, 1, 0x40},
              {kV, 1, 0x20}, {kSize, 2, 48}, {8, 1, 1}, {11, 1, 3}}},
      {1, 1, {{0, 1, 0x43}, {kTexture, 4, 0x3D48000E}, {kColour, 4, 0x2E008000}, {kU, 1, 0x40},
              {kV, 1, 0x20}, {kSize, 2, 1}, {kExtra, 2, 0x0800}, {8, 1, 2}, {9, 1, 1},
              {10, 1, 0}, {11, 1, 0}}},
      {1, 3, {{0, 1, 0x43}, {kTexture, 4, 0x3D48000E}, {kU, 1, 0x40}, {kV, 1, 0x20},
              {kSize, 2, 1}, {8, 1, 2}, {9, 1, 1}, {10, 1, 0}, {11, 1, 0}}},
      {2, 0, {{0, 1, 0x43}, {kTexture, 4, 0x3D48000E}, {kColour, 4, 0x2E000080}, {kU, 1, 0x40},
              {kV, 1, 0x20}, {kSize, 2, 40}, {kExtra, 2, 16}, {8, 1, 3}, {9, 1, 2},
              {10, 1, 0}, {11, 1, 0}}},
      {3, 2, {{0, 1, 0x63}, {kTexture, 4, 0x3D48002E}, {kColour, 4, 0x2E808080}, {kU, 1, 0xE0},
              {kV, 1, 0x60}, {kSize, 2, 8}, {kExtra, 2, 0}, {8, 1, 4}, {9, 1, 12},
              {10, 1, 0}, {11, 1, 0}, {12, 1, 2}}},
      {3, 0, {{0, 1, 0x63}, {kTexture, 4, 0x3D48002E}, {kColour, 4, 0x2E808080}, {kU, 1, 0xE0},
              {kV, 1, 0x60}, {kSize, 2, 32}, {kExtra, 2, 0}, {8, 1, 4}, {9, 1, 12},
              {10, 1, 0}, {11, 1, 0}, {12, 1, 8}}},
      {4, 0, {{0, 1, 0x63}, {kTexture, 4, 0x3D08000E}, {kColour, 4, 0x2E000080}, {kU, 1, 0xE0},
              {kV, 1, 0x20}, {kSize, 2, 40}, {kExtra, 2, 0}, {8, 1, 3}, {9, 1, 0},
              {10, 1, 0}, {11, 1, 0}}},
      {5, 0, {{0, 1, 0x43}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "subtype " << c.subtype << " variant " << c.variant);
    fresh(c.subtype, c.variant);
    run_and_expect(kInit, c.w);
  }
}

TEST_F(St1dFxTest, TheFlashShrinkAndFadingGrowthRunOutAndRelease) {
  // The flash: each channel down 0x20 and 8 larger; released when its
  // counter was 1.
  fresh(0, 0);
  poke8(kWork + 11, 3);
  poke32(kWork + kColour, 0x2E808080);
  poke16(kWork + kSize, 48);
  run_and_expect(kFlash, {{11, 1, 2}, {kColour, 4, 0x2E606060}, {kSize, 2, 56}});
  EXPECT_TRUE(released().empty());
  poke8(kWork + 11, 1);
  run_and_expect(kFlash, {{11, 1, 0}}, {{"func_80031988", {kWork}}});
  EXPECT_EQ(released(), std::vector<uint32_t>{kWork});

  // The shrink: 8 smaller and the extra off the colour; released at 0.
  fresh(2, 0);
  poke32(kWork + kColour, 0x2E000080);
  poke16(kWork + kSize, 40);
  poke16(kWork + kExtra, 16);
  run_and_expect(kShrink, {{kSize, 2, 32}, {kColour, 4, 0x2E000070}});
  EXPECT_TRUE(released().empty());
  poke16(kWork + kSize, 0);
  run_and_expect(kShrink, {}, {{"func_80031988", {kWork}}});
  EXPECT_EQ(released(), std::vector<uint32_t>{kWork});

  // The fading growth: by the signed byte +12, 0x0A0A0A darker; released
  // when its counter is 0.
  fresh(3, 0xFE);
  poke8(kWork + 9, 12);
  poke32(kWork + kColour, 0x2E808080);
  poke16(kWork + kSize, 32);
  run_and_expect(kFadeGrow, {{9, 1, 11}, {kColour, 4, 0x2E767676}, {kSize, 2, 30}});
  EXPECT_TRUE(released().empty());
  poke8(kWork + 9, 0);
  run_and_expect(kFadeGrow, {}, {{"func_80031988", {kWork}}});
  EXPECT_EQ(released(), std::vector<uint32_t>{kWork});
}

// The growth: its first call takes the colour and step of variant +12
// (yellow, 0x0808), then every call grows by 6 and brightens by the step
// until the size reaches 32, which sets size 0 and behaviour 2.
TEST_F(St1dFxTest, TheGrowthBrightensBySixUntil32) {
  fresh(1, 2);
  poke8(kWork + 9, 0);
  poke16(kWork + kSize, 1);
  run_and_expect(kGrow, {{9, 1, 1}, {kColour, 4, 0x2E008888}, {kExtra, 2, 0x0808},
                         {kSize, 2, 7}});
  poke16(kWork + kSize, 31);
  run_and_expect(kGrow, {{kSize, 2, 37}, {kColour, 4, 0x2E009090}});
  run_and_expect(kGrow, {{kSize, 2, 0}, {9, 1, 2}});
  run_and_expect(kGrow, {});
}

}  // namespace st1d_fx_test
