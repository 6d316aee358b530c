// The water ripples in both their copies (stage 0B's and stage 0D's rows of
// one body): the pair across the heading and the single ripple on it drift
// 30 units a step of age along the heading, sink 4 and shrink 4, with the
// wake texture's fixed words; a full sprite list skips them.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace ripples_test {

constexpr uint32_t kWork = 0x800A4000;
constexpr uint32_t kSprites = 0x800A6000;  // where the sprite list hands out records

struct ripple_copy {
  const port::module_def* module;
  uint32_t pair, single;
};
const ripple_copy kCopies[] = {
    {&q5_st0b::kModule, 0x80115BCC, 0x8011602C},
    {&q5_st0d::kModule, 0x8010B6E8, 0x8010BB48},
};

class RipplesTest : public port_test::StageLibraryTest {
 protected:
  RipplesTest() : StageLibraryTest({&q5_st0b::kModule, &q5_st0d::kModule}) {
    // Quarter turns only: sin and cos of 0, 1024, 2048, 3072.
    answer_import("rsin", [](const port_test::import_call& c) {
      static const std::map<uint32_t, int32_t> s{{0, 0}, {1024, 4096}, {2048, 0}, {3072, -4096}};
      return uint32_t(s.at(c.args[0] & 0xFFF));
    });
    answer_import("rcos", [](const port_test::import_call& c) {
      static const std::map<uint32_t, int32_t> s{{0, 4096}, {1024, 0}, {2048, -4096}, {3072, 0}};
      return uint32_t(s.at(c.args[0] & 0xFFF));
    });
    answer_import("func_8002D464", [this](const port_test::import_call&) {
      if (full) return 0u;
      declare_work(kSprites + 40 * taken, 40);  // the 40-byte primitive it hands out
      return kSprites + 40 * taken++;
    });
  }
  // A copy loaded, its origin at (-700, -50, 2000), the work and each
  // record of the sprite area pattern-filled.
  void start(const ripple_copy& c) {
    load(c.module);
    fill_pattern(kWork, 72);
    for (uint32_t k = 0; k < kRecords; ++k) fill_pattern(kSprites + 40 * k, 40);
    poke16(kWork + 28, uint16_t(-700));
    poke16(kWork + 30, uint16_t(-50));
    poke16(kWork + 32, 2000);
    taken = 0;
  }
  // The calls of a pair at heading h: each side (a quarter turn to either
  // side of the heading) takes the heading's and the side's sine and
  // cosine, then a sprite.
  static std::vector<port_test::expected_call> pair_calls(uint32_t h) {
    std::vector<port_test::expected_call> out;
    for (uint32_t side : {(h + 1024) & 0xFFF, (h - 1024) & 0xFFF}) {
      out.push_back({"rsin", {h}});
      out.push_back({"rcos", {h}});
      out.push_back({"rsin", {side}});
      out.push_back({"rcos", {side}});
      out.push_back({"func_8002D464"});
    }
    return out;
  }
  // A single ripple: the heading's sine and cosine, then a sprite.
  static std::vector<port_test::expected_call> single_calls(uint32_t h) {
    return {{"rsin", {h}}, {"rcos", {h}}, {"func_8002D464"}};
  }
  // A record's ten words after its tag.
  std::vector<uint32_t> sprite_record(uint32_t k) { return words(kSprites + 40 * k + 4, 9); }
  // Record k holds `words` after its tag, which is left as the list handed
  // it over (the pattern): the record's whole effect.
  void expect_record(uint32_t k, const std::vector<uint32_t>& words) {
    std::vector<field_value> fields;
    for (uint32_t i = 0; i < words.size(); ++i) fields.push_back({4 + 4 * i, 4, words[i]});
    EXPECT_TRUE(pattern_except(kSprites + 40 * k, 40, fields));
  }
  static constexpr uint32_t kRecords = 8;
  uint32_t taken = 0;
  bool full = false;
};

uint32_t xy(int32_t x, int32_t y) { return uint32_t(uint16_t(y)) << 16 | uint16_t(x); }
std::vector<uint32_t> sprite(int32_t x, int32_t y, int32_t z, uint32_t size) {
  return {0x2EF0A0A0, xy(x, y), 0x3D484080, uint32_t(uint16_t(z)), 0x000E409F, size,
          0x00005F80, 0, 0x00005F9F};
}

// Heading 1024 runs along +x, so the pair's sides lie along z.
TEST_F(RipplesTest, EachCopysPairSitsAcrossTheHeadingAndAges) {
  const struct {
    uint32_t age;
    int32_t x, y;
    uint32_t size;
  } cases[] = {{0, -700, -50, 128}, {12, -340, -2, 80}, {32, 260, 78, 0}};
  for (const ripple_copy& copy : kCopies) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << copy.module->name << " age " << c.age);
      start(copy);
      expect_calls(pair_calls(1024));
      call(copy.pair, kWork, 1024, c.age);
      ASSERT_EQ(taken, 2u);
      EXPECT_EQ(sprite_record(0), sprite(c.x, c.y, 2000 - 100, c.size));
      EXPECT_EQ(sprite_record(1), sprite(c.x, c.y, 2000 + 100, c.size));
      expect_record(0, sprite(c.x, c.y, 2000 - 100, c.size));
      expect_record(1, sprite(c.x, c.y, 2000 + 100, c.size));
    }
  }
}

TEST_F(RipplesTest, EachCopysSingleRippleDriftsOnItsHeading) {
  const struct {
    uint32_t heading, age;
    int32_t x, y, z;
    uint32_t size;
  } cases[] = {{0, 0, -700, -50, 2000, 64},
               {0, 12, -700, -2, 2360, 16},
               {3072, 10, -1000, -10, 2000, 24}};
  for (const ripple_copy& copy : kCopies) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << copy.module->name << " age " << c.age);
      start(copy);
      expect_calls(single_calls(c.heading));
      call(copy.single, kWork, c.heading, c.age);
      ASSERT_EQ(taken, 1u);
      EXPECT_EQ(sprite_record(0), sprite(c.x, c.y, c.z, c.size));
      expect_record(0, sprite(c.x, c.y, c.z, c.size));
      EXPECT_TRUE(pattern_except(kSprites + 40, 40, {})) << "one record only";
    }
  }
}

TEST_F(RipplesTest, AFullSpriteListSkipsTheSpritesInEachCopy) {
  full = true;
  for (const ripple_copy& copy : kCopies) {
    SCOPED_TRACE(copy.module->name);
    start(copy);
    fill(0, 64, 0x77);
    expect_calls(pair_calls(0));
    call(copy.pair, kWork, 0, 3);
    expect_calls(single_calls(0));
    call(copy.single, kWork, 0, 3);
    EXPECT_EQ(bytes(0, 64), std::vector<uint8_t>(64, 0x77));
    EXPECT_TRUE(pattern_except(kSprites, 40, {}));
  }
}

}  // namespace ripples_test
