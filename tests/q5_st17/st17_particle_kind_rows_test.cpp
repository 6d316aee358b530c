// Stage 17's particle rows: the motion kinds b, c and d called at their own
// entries on one 16-byte particle, live, dying and idle, with one random
// value q = 0x5A5B (q & 7 = 3, q >> 2 & 7 = 6, q >> 4 & 7 = 5,
// q >> 4 & 15 = 5, q >> 6 & 15 = 9, q >> 6 & 31 = 9, q >> 8 & 31 = 26,
// q >> 2 & 31 = 22).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_particle_kind_rows_test {

using std::vector;

constexpr uint32_t kBlock = 0x801A5000;
constexpr uint32_t kParticle = kBlock + 24 + 128 * 2 + 16 * 3;
constexpr uint32_t kOrigin = 0x801A5800;

struct kind_case {
  const char* name;
  uint32_t routine;
  vector<int> before;  // state, age, life, size, x, y, z
  vector<int> after;
};

constexpr uint32_t kB = 0x801062CC, kC = 0x801063D8, kD = 0x801064E4;

const kind_case kCases[] = {
    {"b live", kB, {1, 7, 30, 100, 1000, -2000, 3000}, {1, 8, 29, 103, 985, -2018, 3021}},
    {"b dies", kB, {1, 7, 1, 100, 1000, -2000, 3000}, {0, 8, 0, 103, 985, -2018, 3021}},
    {"b restarts", kB, {0, 9, 0, 100, 1000, -2000, 3000}, {1, 0, 61, 250, -300, 400, -500}},
    {"c live", kC, {1, 7, 30, 100, 1000, -2000, 3000}, {1, 8, 29, 103, 1015, -2018, 3021}},
    {"c restarts", kC, {0, 9, 0, 100, 1000, -2000, 3000}, {1, 0, 61, 250, -300, 400, -500}},
    {"d live", kD, {1, 7, 30, 100, 1000, -2000, 3000}, {1, 8, 29, 103, 1016, -2015, 3051}},
    {"d dies", kD, {1, 200, 1, 100, 1000, -2000, 3000}, {0, 201, 0, 103, 1016, -2015, 3051}},
    {"d restarts", kD, {0, 9, 0, 100, 1000, -2000, 3000}, {1, 0, 61, 278, -295, 391, -474}},
};

class St17ParticleKindRowsTest : public st17_fixture::St17Test {
 protected:
  St17ParticleKindRowsTest() {
    // The particle block: a 24-byte header and nine rows of eight 16-byte
    // particles, outside the pools.
    declare_work(kBlock, 24 + 128 * 9);
    answer_import("rand", [](const port_test::import_call&) { return 0x5A5Bu; });
    put_words(kOrigin, {0x0190FED4, 0x7777FE0C});  // -300, 400, -500
  }
};

TEST_F(St17ParticleKindRowsTest, EachKindMovesGrowsAgesAndRestartsAtTheOrigin) {
  for (const kind_case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (uint32_t i = 0; i < 24 + 128 * 9; ++i) poke8(kBlock + i, uint8_t(0xC9 + 17 * i));
    poke32(kParticle, kOrigin);
    poke8(kParticle + 4, uint8_t(c.before[0]));
    poke8(kParticle + 5, uint8_t(c.before[1]));
    for (uint32_t k = 0; k < 5; ++k) poke16(kParticle + 6 + 2 * k, uint16_t(c.before[2 + k]));
    const vector<uint8_t> block_before = bytes(kBlock, 24 + 128 * 9);
    import_calls.clear();
    expect_calls({{"rand"}});
    const uint32_t at = kParticle - kBlock;
    vector<field_value> fields = {{at + 4, 1, uint32_t(c.after[0])}, {at + 5, 1, uint32_t(c.after[1])}};
    for (uint32_t k = 0; k < 5; ++k) fields.push_back({at + 6 + 2 * k, 2, uint32_t(c.after[2 + k]) & 0xFFFF});
    expect_effect(kBlock, fields);
    call(c.routine, kBlock, kParticle);
    EXPECT_EQ(calls_of("rand").size(), 1u);
    const vector<int> got = {int(peek8(kParticle + 4)), int(peek8(kParticle + 5)), peek_s16(kParticle + 6),
                             peek_s16(kParticle + 8),   peek_s16(kParticle + 10),  peek_s16(kParticle + 12),
                             peek_s16(kParticle + 14)};
    EXPECT_EQ(got, c.after);
    EXPECT_EQ(peek32(kParticle), kOrigin);
    // Nothing else of the block changes.
    vector<uint8_t> after = bytes(kBlock, 24 + 128 * 9);
    for (uint32_t i = 0; i < 16; ++i) after[kParticle - kBlock + i] = block_before[kParticle - kBlock + i];
    EXPECT_EQ(after, block_before);
  }
}

}  // namespace st17_particle_kind_rows_test
