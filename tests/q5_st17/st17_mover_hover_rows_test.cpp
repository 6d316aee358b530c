// Stage 17's circling flyer's leap and hover: each step of behaviour 2
// called at its own entry on a work filled with a pattern, the whole work
// compared with what the step writes, its moves and its sounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_mover_hover_rows_test {

using port_test::expected_call;
using std::vector;

constexpr uint32_t kWork = 0x801A4000;
constexpr uint32_t kSize = 1444;

// A value of one, two or four bytes at an offset into the work, stored low byte first by put().
struct poke {
  uint32_t offset, bytes, value;
};

// One call of one step: before is laid over the pattern ahead of the call, and writes lists the
// changes expected afterwards. A case that leaves sounds empty expects silence.
struct hover_case {
  const char* name;
  uint32_t routine;
  vector<poke> before, writes;
  size_t moves;
  vector<uint32_t> sounds = {};
};

constexpr uint32_t kStep0 = 0x8010B130, kStep1 = 0x8010B190, kStep2 = 0x8010B224;
constexpr uint32_t kStep3 = 0x8010B290, kStep5 = 0x8010B3B4, kStep6 = 0x8010B420;

// Byte 10 holds the step and halfword 1250 its countdown. A countdown found at zero moves on to
// the next step without a move. Step 1 takes 32 from halfword 86 while the countdown is above 2,
// so the 34 set by step 0 gives 32 turns, 1024 in all. The angle wraps at 4096: 10 - 32 gives
// 4074.
const hover_case kCases[] = {
    {"step 0 playing", kStep0, {{167, 1, 0}}, {}, 1},
    {"step 0 ended", kStep0, {{167, 1, 1}, {10, 1, 0}}, {{172, 1, 4}, {1250, 2, 34}, {10, 1, 1}}, 1},
    {"step 1 turning", kStep1, {{10, 1, 1}, {1250, 2, 5}, {86, 2, 100}}, {{86, 2, 68}, {1250, 2, 4}}, 1},
    {"step 1 turn wraps", kStep1, {{10, 1, 1}, {1250, 2, 3}, {86, 2, 10}}, {{86, 2, 4074}, {1250, 2, 2}}, 1},
    {"step 1 last two frames", kStep1, {{10, 1, 1}, {1250, 2, 2}, {86, 2, 100}}, {{1250, 2, 1}}, 1},
    {"step 1 over", kStep1, {{10, 1, 1}, {1250, 2, 0}}, {{172, 1, 7}, {10, 1, 2}}, 0},
    {"step 2 waiting", kStep2, {{10, 1, 2}, {167, 1, 0}}, {}, 0},
    {"step 2 ended", kStep2, {{10, 1, 2}, {167, 1, 3}},
     {{72, 2, 0}, {68, 2, 1024}, {70, 2, 2304}, {1250, 2, 32}, {10, 1, 3}}, 0, {423}},
    {"step 3 flying", kStep3, {{10, 1, 3}, {1250, 2, 3}}, {{1250, 2, 2}}, 1},
    {"step 3 over", kStep3, {{10, 1, 3}, {1250, 2, 0}}, {{1252, 2, 0}, {10, 1, 4}, {1250, 2, 90}}, 0},
    {"step 5 flying", kStep5, {{10, 1, 5}, {1250, 2, 3}}, {{1250, 2, 2}}, 1},
    {"step 5 over", kStep5, {{10, 1, 5}, {1250, 2, 0}}, {{172, 1, 8}, {10, 1, 6}}, 0},
    {"step 6 turning", kStep6, {{10, 1, 6}, {167, 1, 0}, {86, 2, 2000}}, {{86, 2, 1968}}, 0},
};

class St17MoverHoverRowsTest : public st17_fixture::St17Test {
 protected:
  St17MoverHoverRowsTest() {
    declare_work(kWork, kSize);  // the mover, a 1444-byte work outside the pools
    record({"func_8002FEA4", "Sound_call"});
  }
  // The factor 31 is odd, so 256 successive bytes all differ and a write at a wrong offset shows
  // up.
  static uint8_t pat(uint32_t i) { return uint8_t(0x93 + 31 * i); }
  static void put(vector<uint8_t>& e, const poke& p) {
    for (uint32_t b = 0; b < p.bytes; ++b) e[p.offset + b] = uint8_t(p.value >> (8 * b));
  }
};

TEST_F(St17MoverHoverRowsTest, EachStepMovesTurnsAndMovesOnAsItsTableSays) {
  for (const hover_case& c : kCases) {
    SCOPED_TRACE(c.name);
    vector<uint8_t> expect(kSize);
    for (uint32_t i = 0; i < kSize; ++i) expect[i] = pat(i);
    expect[9] = 2;
    // The order matters: the image is poked into memory with only the starting values, and the
    // expected writes are laid over it later.
    for (const poke& p : c.before) put(expect, p);
    for (uint32_t i = 0; i < kSize; ++i) poke8(kWork + i, expect[i]);
    // Read before the call, since a step may rewrite these halfwords, as step 2 does when it ends.
    const uint32_t speeds[3] = {peek16(kWork + 68), peek16(kWork + 70), peek16(kWork + 72)};
    for (const poke& p : c.writes) put(expect, p);
    import_calls.clear();
    vector<expected_call> calls;
    for (size_t n = 0; n < c.moves; ++n) calls.push_back({"func_8002FEA4", {kWork}});
    for (uint32_t id : c.sounds) calls.push_back({"Sound_call", {id}});
    expect_calls(calls);
    vector<field_value> fields;
    for (const poke& p : c.writes) fields.push_back({p.offset, p.bytes, p.value});
    expect_effect(kWork, fields);
    call(c.routine, kWork);
    const vector<uint8_t> got = bytes(kWork, kSize);
    for (uint32_t i = 0; i < kSize; ++i) EXPECT_EQ(got[i], expect[i]) << "byte +" << i;
    ASSERT_EQ(calls_of("func_8002FEA4").size(), c.moves);
    for (const auto& mv : calls_of("func_8002FEA4")) {
      // Only the low halves are compared, so sign extension of a speed doesn't matter: the pattern
      // gives 0xEECF at 68, which is negative as a signed halfword.
      EXPECT_EQ((vector<uint32_t>{mv.args[0], mv.args[1] & 0xFFFF, mv.args[2] & 0xFFFF, mv.args[3] & 0xFFFF}),
                (vector<uint32_t>{kWork, speeds[0], speeds[1], speeds[2]}));
    }
    EXPECT_EQ(args_of("Sound_call"), c.sounds);
  }
}

}  // namespace st17_mover_hover_rows_test
