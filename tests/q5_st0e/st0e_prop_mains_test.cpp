// Stage 0E's per-frame routines of its 268-byte props, at their own
// addresses: the prop family's frame (subtype table, previous position, hit
// word), the spinner's and the pieces' frames, the slab's frame with its
// model matrix and its mode 1, and the fallen pillar's frame through the
// pillar's dispatcher. Each runs on a work whose every byte differs, and
// the whole work is compared with what the routine writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st0e/st0e_fixture.h"

namespace st0e_prop_mains_test {

constexpr uint32_t kProp = 0x8009CF88 + 268 * 5;  // a 268-byte pool slot
constexpr uint32_t kRoutine = 0x801E0100;          // a routine no module holds
constexpr uint32_t kOther = 0x801E0F00;

struct copy {
  uint32_t from, to, bytes;
};
struct write {
  uint32_t off, bytes, value;
};

struct main_case {
  const char* name;
  uint32_t routine;
  uint32_t table;       // the routine table the frame reads
  uint32_t index_off;   // the byte that indexes it
  uint32_t index;       // its value
  std::vector<copy> copies;
  std::vector<write> writes;
  bool matrix;  // the model matrix is built
};

const std::vector<main_case> kCases = {
    {"prop frame by subtype", 0x80107BB4, 0x801104B0, 3, 2,
     {{20, 44, 8}, {28, 52, 8}, {36, 60, 8}}, {{212, 4, 0}}, false},
    {"spinner frame by mode", 0x801077E8, 0x801104A4, 8, 2,
     {{20, 44, 8}, {28, 52, 8}, {84, 92, 8}, {12, 13, 1}, {36, 60, 8}}, {}, false},
    {"piece frame by mode", 0x80108CB4, 0x8011052C, 8, 2,
     {{20, 44, 8}, {28, 52, 8}, {36, 60, 8}}, {}, false},
    {"slab frame by mode", 0x801082D8, 0x801104EC, 8, 2, {}, {}, true},
    {"slab mode 1 by behaviour", 0x801083EC, 0x801104F8, 9, 2, {{84, 92, 8}}, {}, false},
    {"fallen pillar through the pillar's dispatcher", 0x801085B4, 0x801104D4, 8, 2, {}, {},
     false},
};

class PropMainsTest : public st0e_fixture::St0eTest {
 protected:
  PropMainsTest() {
    // The rotation writes its 3 x 3 part, so a frame in the wrong place shows.
    answer_import("RotMatrixYXZ", [this](const port_test::import_call& c) {
      for (uint32_t i = 0; i < 18; ++i) poke8(c.args[1] + i, uint8_t(0xC0 + i));
      return 0u;
    });
    answer_import("ScaleMatrix", [this](const port_test::import_call& c) {
      scale = words(c.args[1], 3);
      return 0u;
    });
  }
  std::vector<uint32_t> scale;
};

TEST_F(PropMainsTest, EachFrameRunsItsTableRoutineAndSavesWhatItShould) {
  for (const main_case& c : kCases) {
    SCOPED_TRACE(c.name);
    fill_pattern(kProp, 268);
    poke8(kProp + c.index_off, c.index);
    put_words(c.table, {kOther, kOther + 4, kRoutine});
    std::vector<uint8_t> want = bytes(kProp, 268);
    const std::vector<uint8_t> before = want;
    for (const copy& k : c.copies)
      for (uint32_t i = 0; i < k.bytes; ++i) want[k.to + i] = before[k.from + i];
    for (const write& w : c.writes)
      for (uint32_t i = 0; i < w.bytes; ++i) want[w.off + i] = uint8_t(w.value >> (8 * i));
    if (c.matrix)
      for (uint32_t i = 0; i < 18; ++i) want[140 + i] = uint8_t(0xC0 + i);
    import_calls.clear();
    address_calls.clear();
    scale.clear();
    // The whole effect: the saved copies, the written words and the
    // matrix's rotation part, byte by byte as `want` holds them.
    std::vector<field_value> fields;
    for (const copy& k : c.copies)
      for (uint32_t i = 0; i < k.bytes; ++i) fields.push_back({k.to + i, 1, want[k.to + i]});
    for (const write& w : c.writes)
      for (uint32_t i = 0; i < w.bytes; ++i) fields.push_back({w.off + i, 1, want[w.off + i]});
    if (c.matrix)
      for (uint32_t i = 0; i < 18; ++i) fields.push_back({140 + i, 1, want[140 + i]});
    expect_effect(kProp, fields);
    // The table's routine, then for the slab its rotation into the matrix
    // at +140 and the unit scale.
    std::vector<port_test::expected_call> calls{{kRoutine, {kProp}}};
    if (c.matrix)
      calls.insert(calls.end(), {{"RotMatrixYXZ", {kProp + 84, kProp + 140}},
                                 {"ScaleMatrix", {kProp + 140, port_test::any_word}}});
    expect_calls(calls);
    call(c.routine, kProp);

    EXPECT_EQ(bytes(kProp, 268), want);
    ASSERT_EQ(called(), std::vector<uint32_t>{kRoutine});
    EXPECT_EQ(address_calls[0].args[0], kProp);
    if (c.matrix) {
      ASSERT_EQ(calls_of("RotMatrixYXZ").size(), 1u);
      EXPECT_EQ(calls_of("RotMatrixYXZ")[0].args[0], kProp + 84);
      ASSERT_EQ(calls_of("ScaleMatrix").size(), 1u);
      EXPECT_EQ(calls_of("ScaleMatrix")[0].args[0], kProp + 140);
      EXPECT_EQ(scale, (std::vector<uint32_t>{4096, 4096, 4096}));
    } else {
      EXPECT_TRUE(import_calls.empty());
    }
  }
}

}  // namespace st0e_prop_mains_test
