// Stage 02's cast sub-state steps and animation starters, every row at the
// stage's address: each on a pattern-filled work at a frame key that ends
// the step and at one that does not, the whole work compared with what the
// step writes and the animations started checked with their arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st02_cast_steps_test {

// Two neighbouring 960-byte works, so what a step writes to its own work and what it writes to the
// partner land in separate ranges and can be checked apart.
constexpr uint32_t kWork = 0x8009F108 + 960 * 3;
constexpr uint32_t kPartner = 0x8009F108 + 960 * 4;
constexpr uint32_t kFrameRecord = 0x801E0600;

// One field of the work: byte offset from kWork, size in bytes, and value. Values are stored low
// byte first, both when poked and when laid over the expected bytes.
struct F {
  uint32_t off, size, v;
};
using Fs = std::vector<F>;

class St02CastStepsTest : public port_test::StageLibraryTest {
 protected:
  // Calls through an address are answered with 0, and the animation start is recorded so that each
  // row can read back its arguments.
  St02CastStepsTest() : StageLibraryTest({&q5_st02::kModule}) {
    load(&q5_st02::kModule);
    by_address = [](const port_test::address_call&) { return 0u; };
    record({"func_800322A8"});
  }
};

TEST_F(St02CastStepsTest, EachStepWritesWhatItsFrameCalls) {
  // A row lists in `after` only the fields that differ once `before` is in place; any other byte
  // that changes fails the row. Sub-state +10 starts at 0x42 unless `before` sets it, so {10, 1,
  // 0x43} means the step ended. For 0x80102E1C on key 27, a count of 3 at +11 becomes 4, ends the
  // step and starts animation 17, while a count of 1 becomes 2 and the step goes on.
  struct Case {
    uint32_t routine;
    uint8_t key;
    Fs before, after;
    std::vector<uint32_t> anims;
  };
  // Words +32 and +36 hold 0x11112222 and 0x33334444 before each step.
  const Case cases[] = {
      {0x80102DDC, 9, {}, {{11, 1, 0}, {10, 1, 0x43}}, {16}},
      {0x80102E1C, 27, {{11, 1, 3}}, {{32, 4, 0x11112222 + 144179}, {11, 1, 4}, {10, 1, 0x43}}, {17}},
      {0x80102E1C, 26, {{11, 1, 3}}, {{32, 4, 0x11112222 + 144179}}, {}},
      {0x80102E1C, 27, {{11, 1, 1}}, {{32, 4, 0x11112222 + 144179}, {11, 1, 2}}, {}},
      {0x80102EA4, 7, {}, {{10, 1, 0x43}}, {}},
      {0x80102EA4, 8, {}, {}, {}},
      {0x80102ED4, 17, {}, {{32, 4, 0x11112222 + 0x30000}, {10, 1, 0x43}}, {}},
      {0x80102ED4, 16, {}, {{32, 4, 0x11112222 + 0x30000}}, {}},
      {0x801031B8, 3, {}, {{12, 1, 0}, {10, 1, 0x43}}, {26}},
      {0x801031F8, 16, {{12, 1, 9}}, {{12, 1, 10}, {10, 1, 0x43}}, {}},
      {0x801031F8, 15, {{12, 1, 9}}, {{12, 1, 10}}, {}},
      {0x80103230, 24, {}, {{36, 4, 0x33334444 + 0x268000}, {10, 1, 0x43}}, {}},
      {0x80103230, 23, {}, {{36, 4, 0x33334444 + 0x268000}}, {}},
      {0x801037D4, 3, {}, {{12, 1, 90}, {10, 1, 0x43}}, {7}},
      {0x80103818, 28, {{12, 1, 9}}, {{12, 1, 8}, {10, 1, 0x43}}, {}},
      {0x80103818, 27, {{12, 1, 9}}, {{12, 1, 8}}, {}},
      {0x801038E0, 0, {}, {{10, 1, 0x43}}, {2}},
      {0x801038E0, 1, {}, {}, {}},
      {0x80103934, 34, {}, {{10, 1, 0x43}}, {4}},
      {0x80103934, 0, {}, {}, {}},
      {0x801039CC, 0, {}, {{10, 1, 0x43}}, {3}},
      {0x80103A20, 0, {}, {{10, 1, 0x43}}, {1}},
      {0x80103A20, 5, {}, {}, {}},
      {0x80103BE8, 5, {}, {{10, 1, 0x43}}, {9}},
      {0x80103C28, 18, {}, {{10, 1, 0x43}}, {}},
      {0x80103C28, 19, {}, {}, {}},
      {0x80103C58, 23, {}, {{36, 4, 0x33334444 + 0x2C0000}, {10, 1, 0x43}}, {}},
      {0x80103C58, 22, {}, {{36, 4, 0x33334444 + 0x2C0000}}, {}},
      // The animation starters: on sub-state 0 only.
      {0x80102F58, 1, {{10, 1, 0}}, {{10, 1, 1}}, {18}},
      {0x80102FA4, 1, {{10, 1, 0}}, {{10, 1, 1}}, {19}},
      {0x80102FF0, 1, {{10, 1, 0}}, {{10, 1, 1}}, {20}},
      {0x8010303C, 1, {{10, 1, 0}}, {{10, 1, 1}}, {21}},
      {0x80103088, 1, {{10, 1, 0}}, {{10, 1, 1}}, {22}},
      {0x801030D4, 1, {{10, 1, 0}}, {{10, 1, 1}}, {23}},
      {0x80103120, 1, {{10, 1, 0}}, {{10, 1, 1}}, {24}},
      {0x8010316C, 1, {{10, 1, 0}}, {{10, 1, 1}}, {25}},
      {0x80103788, 1, {{10, 1, 0}}, {{10, 1, 1}}, {1}},
      {0x80103894, 1, {{10, 1, 0}}, {{10, 1, 1}}, {7}},
      {0x80103AB8, 1, {{10, 1, 0}}, {{10, 1, 1}}, {5}},
      {0x80103B04, 1, {{10, 1, 0}}, {{10, 1, 1}}, {6}},
      {0x80103B50, 1, {{10, 1, 0}}, {{10, 1, 1}}, {7}},
      {0x80103B9C, 1, {{10, 1, 0}}, {{10, 1, 1}}, {8}},
      {0x80103B9C, 1, {{10, 1, 1}}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << std::dec << " key " << int(c.key));
    // Refilled for every row, so nothing a previous routine wrote carries over.
    fill_pattern(kWork, 960);
    poke8(kWork, 3);
    poke8(kWork + 10, 0x42);
    poke32(kWork + 32, 0x11112222);
    poke32(kWork + 36, 0x33334444);
    // The key is read through the pointer at +152. The record lies outside the work, so the key
    // never enters the byte comparison.
    poke32(kWork + 152, kFrameRecord);
    poke8(kFrameRecord, c.key);
    // Applied after the defaults above so that a row can override them, as the animation starters
    // do by setting +10 to 0.
    for (const F& f : c.before)
      for (uint32_t b = 0; b < f.size; ++b) poke8(kWork + f.off + b, f.v >> (8 * b));
    import_calls.clear();
    // Taken after all the pokes and before the call, so the set-up itself doesn't count as a
    // change. The `after` fields are then laid over it: 0x11112222 + 144179 is 0x11135555, stored
    // as bytes 55 55 13 11.
    std::vector<uint8_t> want = bytes(kWork, 960);
    for (const F& f : c.after)
      for (uint32_t b = 0; b < f.size; ++b) want[f.off + b] = uint8_t(f.v >> (8 * b));
    std::vector<field_value> fields;
    for (const F& f : c.after) fields.push_back({f.off, f.size, f.v});
    // The expected effect and calls have to be stated before the routine runs.
    expect_effect(kWork, fields);
    std::vector<port_test::expected_call> calls;
    for (uint32_t a : c.anims) calls.push_back({"func_800322A8", {kWork, a, 0}});
    expect_calls(calls);
    call(c.routine, kWork);
    const std::vector<uint8_t> got = bytes(kWork, 960);
    // Stops at the first wrong byte, so a badly broken step reports one offset instead of
    // hundreds.
    for (uint32_t i = 0; i < 960; ++i)
      if (got[i] != want[i]) {
        ADD_FAILURE() << "work +" << i << ": " << int(got[i]) << ", meant " << int(want[i]);
        break;
      }
    std::vector<uint32_t> anims;
    for (const auto& a : calls_of("func_800322A8")) {
      EXPECT_EQ(a.args[0], kWork);
      EXPECT_EQ(a.args[2], 0u);
      anims.push_back(a.args[1]);
    }
    // Compares order and number too, so an empty list means that no animation may start.
    EXPECT_EQ(anims, c.anims);
  }
}

// The partner cue counts +12 down and moves the partner of word +68 on to
// its next state each time the count reaches 0.
TEST_F(St02CastStepsTest, ThePartnerCueMovesThePartnerOn) {
  // The count starts at 2 so that the first call stops at 1 and must leave the partner alone.
  fill_pattern(kWork, 960);
  poke32(kWork + 68, kPartner);
  also_writes_work(kPartner);  // the partner it moves on
  poke8(kPartner + 8, 4);
  poke8(kWork + 10, 0x42);
  poke8(kWork + 12, 2);
  expect_effect(kWork, {{12, 1, 1}});
  call(0x80103850, kWork);
  EXPECT_EQ(peek8(kWork + 12), 1u);
  EXPECT_EQ(peek8(kPartner + 8), 4u);
  expect_effect(kWork, {{12, 1, 0}});
  expect_effect(kPartner, {{8, 1, 5}});  // the partner's state moved on
  call(0x80103850, kWork);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(peek8(kPartner + 8), 5u);
  EXPECT_EQ(peek8(kWork + 10), 0x42u) << "its own sub-state stays";
  // The byte wraps from 0 to 255. The partner stays at 5, because it moves on when the count
  // arrives at 0, not when it leaves it.
  expect_effect(kWork, {{12, 1, 255}});
  call(0x80103850, kWork);
  EXPECT_EQ(peek8(kWork + 12), 255u);
  EXPECT_EQ(peek8(kPartner + 8), 5u);
}

}  // namespace st02_cast_steps_test
