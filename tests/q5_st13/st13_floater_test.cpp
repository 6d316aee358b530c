// Stage 13's floater, its contact rows at this stage's own addresses: the
// contact test by the collision bits, the wall reaction that puts the
// floater back where it was and aims it about, and the hop that a bounce
// starts. The whole work is compared with what each row writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st13/st13_fixture.h"

namespace st13_floater_test {

using st13_fixture::write;

constexpr uint32_t kWork = 0x8009F108 + 4 * 960;
constexpr uint32_t kWorkBytes = 960;
constexpr uint32_t kContact = 0x80103EFC, kWall = 0x80103F4C;

class St13FloaterTest : public st13_fixture::St13WorkTest {
 protected:
  St13FloaterTest() {
    record({"Sound_call2", "func_8002FEA4"});
    poke32(0x80098928, 0x80181000);  // the 268-byte class table
    poke32(0x80181000 + 4 * 0x5A, 0x80181200);
    fill_pattern(0x80181200, 16);
    poke8(0x80181200 + 10, 0x0C);
  }

  // A floater full of the pattern, of class 0x5A, heading 0x1A37 (high bits
  // set), sideways speed 0x0123, its previous place (+44..+67) a run of
  // distinct bytes.
  void fresh(uint32_t contact) {
    fill_pattern(kWork, kWorkBytes);
    poke8(kWork + 2, 0x5A);
    poke16(kWork + 72, 0x0123);
    poke16(kWork + 86, 0x1A37);
    for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 44 + i, 0x31 + i);
    poke32(kWork + 236, contact);
    import_calls.clear();
  }
  std::vector<write> put_back() {
    std::vector<write> w{{9, 1, 1}, {10, 1, 0}, {214, 2, 0x237}};
    for (uint32_t i = 0; i < 24; ++i) w.push_back({20 + i, 1, 0x31 + i});
    return w;
  }
};

TEST_F(St13FloaterTest, TheWallPutsTheFloaterBackAndAimsItAbout) {
  fresh(0);
  expect_calls({});
  run_and_expect(kWall, kWork, kWorkBytes, put_back());
}

// Bit 0 of +236: the wall, result 1; else bit 2: the hop (+84 3712, speed
// 384, rise -512 moved once and then slowed by the gravity 80, airborne,
// sound 348, the class record's byte 10 as its power, behaviour 5), result
// -1; else 0.
TEST_F(St13FloaterTest, TheContactTestReactsByTheCollisionBits) {
  const struct {
    uint32_t contact;
    int32_t result;
    bool wall, hop;
  } cases[] = {
      {0x00000005, 1, true, false},
      {0x00010004, -1, false, true},
      {0x0001000A, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contact);
    fresh(c.contact);
    std::vector<write> w;
    if (c.wall) w = put_back();
    if (c.hop)
      w = {{84, 2, 3712}, {68, 2, 384}, {70, 2, uint32_t(-432)}, {78, 2, 80},
           {116, 1, 1}, {264, 2, 0x0C}, {9, 1, 5}, {10, 1, 0}};
    std::vector<uint8_t> before = snapshot(kWork, kWorkBytes);
    std::vector<uint8_t> want = before;
    std::vector<field_value> fields;
    for (const write& x : w) {
      for (uint32_t b = 0; b < x.size; ++b) want[x.offset + b] = uint8_t(x.value >> (8 * b));
      fields.push_back({x.offset, x.size, x.value});
    }
    expect_effect(kWork, kWorkBytes, fields);
    if (c.hop)
      expect_calls({{"Sound_call2", {348, kWork + 20}},
                    {"func_8002FEA4", {kWork, 384, uint32_t(-512), port_test::any_word}}});
    else
      expect_calls({});
    EXPECT_EQ(int32_t(call(kContact, kWork)), c.result);
    const std::vector<uint8_t> got = snapshot(kWork, kWorkBytes);
    for (uint32_t i = 0; i < kWorkBytes; ++i)
      EXPECT_EQ(int(got[i]), int(want[i])) << "work byte +" << i;
    EXPECT_EQ(args_of("Sound_call2"), c.hop ? std::vector<uint32_t>{348} : std::vector<uint32_t>{});
    if (c.hop) {
      EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{kWork + 20});
      const auto moves = calls_of("func_8002FEA4");
      ASSERT_EQ(moves.size(), 1u);
      EXPECT_EQ(moves[0].args[0], kWork);
      EXPECT_EQ(int16_t(moves[0].args[1]), 384);
      EXPECT_EQ(int16_t(moves[0].args[2]), -512);
      EXPECT_EQ(moves[0].args[3] & 0xFFFF, 0x0123u) << "the sideways speed kept";
    }
  }
}

}  // namespace st13_floater_test
