// Stage 19's prop set-up, the drift works' state runner and the turret's and
// walker's releases, called at their own entries on works filled with a
// pattern.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"

namespace st19_prop_rows_test {

using std::vector;

// Checks the prop set-up, the state runners and the release entries against a 72-byte work
// prefilled with a byte pattern, so a stray store stands out. The fixture's constructor answers
// the imports and keeps what they were given in rotated, scaled and bound. Each test pokes the
// work and the stage tables it needs, states the expected calls and effects, makes the call and
// compares. In the runners, byte +8 of the work is the state that picks the table entry.
constexpr uint32_t kFx = 0x800A3B40 + 72 * 3;
constexpr uint32_t kPropRecords = 0x801183C0;

class St19PropRowsTest : public st19_fixture::St19Test {
 protected:
  St19PropRowsTest() {
    record({"func_8002F9C4", "func_80031824", "func_80031988"});
    answer_import("RotMatrixYXZ", [this](const port_test::import_call& c) {
      rotated = {peek16(c.args[0]), peek16(c.args[0] + 2), peek16(c.args[0] + 4), c.args[1]};
      return 0u;
    });
    // The vector's address is left open in the expected call, so its three words are copied while
    // the call runs, when they are sure to be in place.
    answer_import("ScaleMatrix", [this](const port_test::import_call& c) {
      scaled = {c.args[0], peek32(c.args[1]), peek32(c.args[1] + 4), peek32(c.args[1] + 8)};
      return 0u;
    });
    // Byte +2 of the work is sampled during the call because it changes afterwards: 22 here, 27
    // once the set-up has returned.
    answer_import("func_8002F9C4", [this](const port_test::import_call& c) {
      bound = {c.args[0], c.args[1], peek8(c.args[0] + 2)};
      return 0u;
    });
    for (uint32_t i = 0; i < 72; ++i) poke8(kFx + i, pat(i));
  }
  // The step 19 is odd, so no value repeats within the 72 bytes: pat(0) is 0x74, pat(3) is 0xAD.
  static uint8_t pat(uint32_t i) { return uint8_t(0x74 + 19 * i); }
  vector<uint32_t> rotated, scaled, bound;
};

TEST_F(St19PropRowsTest, PropSetUpPlacesTurnsScalesAndBindsFromItsVariantsRecord) {
  constexpr uint32_t kVariant = 3;
  // Records are 16 bytes apart, so variant 3 starts at 0x801183F0.
  const uint32_t r = kPropRecords + 16 * kVariant;
  for (uint32_t i = 0; i < 16; ++i) poke8(kPropRecords + 16 * 2 + i, 0xEE);  // the record before
  // The low halfword of each word comes first: +0 to +4 are the position, +6 the scale, +8 to +12
  // the angles 0x0200, 0x0400 and 0x0C00. The address of +14 goes to func_8002F9C4.
  put_words(r, {0x0190FED4, 0xF000FE0C, 0x04000200, 0x09000C00});  // -300 400 -500, scale -4096, angles
  poke8(kFx + 12, kVariant);
  expect_calls({{"RotMatrixYXZ", {r + 8, kFx + 24}},
                {"ScaleMatrix", {kFx + 24, port_test::any_word}},
                {"func_8002F9C4", {kFx, r + 14}}});
  // The matrix +24 is the stand-ins' to fill; the rest of the work is its own.
  expect_effect(kFx, {{2, 1, 27}, {8, 4, 1}, {13, 1, 0}, {14, 1, 0}, {15, 1, 0},
                      {56, 2, 0xFED4}, {58, 2, 0x0190}, {60, 2, 0xFE0C}, {64, 4, 0x808080}});
  call(0x8010FEC4, kFx);
  EXPECT_EQ(peek8(kFx + 15), 0u);
  EXPECT_EQ(peek8(kFx + 13), 0u);
  EXPECT_EQ(peek8(kFx + 14), 0u);
  EXPECT_EQ(peek32(kFx + 8), 1u);
  EXPECT_EQ(rotated, (vector<uint32_t>{0x0200, 0x0400, 0x0C00, kFx + 24}));
  // The single scale halfword 0xF000 is sign-extended to 0xFFFFF000 and used for all three axes.
  EXPECT_EQ(scaled, (vector<uint32_t>{kFx + 24, 0xFFFFF000, 0xFFFFF000, 0xFFFFF000}));
  EXPECT_EQ(peek_s16(kFx + 56), -300);
  EXPECT_EQ(peek_s16(kFx + 58), 400);
  EXPECT_EQ(peek_s16(kFx + 60), -500);
  EXPECT_EQ(peek32(kFx + 64), 0x808080u);
  EXPECT_EQ(bound, (vector<uint32_t>{kFx, r + 14, 22}));
  EXPECT_EQ(peek8(kFx + 2), 27u);
  EXPECT_EQ(peek8(kFx + 3), pat(3));
}

TEST_F(St19PropRowsTest, DriftRunnerPicksTheEmitterOrParticleTableByRole) {
  for (const auto& [role, table] : {std::pair{0u, 0x801184A0u}, std::pair{1u, 0x801184A8u}}) {
    SCOPED_TRACE(role);
    // Only byte +8 becomes 1; +9 to +11 keep the pattern, so the runner must index by the byte
    // alone.
    poke8(kFx + 8, 1);
    poke8(kFx + 13, uint8_t(role));
    // The two tables lie side by side, two words each. Four different addresses tell a wrong role
    // from a wrong state.
    put_words(0x801184A0, {0x801E0000, 0x801E0010});
    put_words(0x801184A8, {0x801E0020, 0x801E0030});
    address_calls.clear();
    // The routine's result must come back as the runner's own.
    by_address = [](const port_test::address_call&) { return 0x4321u; };
    expect_calls({{role ? 0x801E0030u : 0x801E0010u, {kFx, 0, 0}}});
    EXPECT_EQ(call(0x80110040, kFx), 0x4321u);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, peek32(table + 4));
    EXPECT_EQ((vector<uint32_t>{address_calls[0].args[0], address_calls[0].args[1], address_calls[0].args[2]}),
              (vector<uint32_t>{kFx, 0, 0}));
  }
}

TEST_F(St19PropRowsTest, TurretAndWalkerReleaseTheirWork) {
  for (uint32_t entry : {0x80104104u, 0x80105E10u}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    import_calls.clear();
    expect_calls({{"func_80031824", {0x8009F108u}}});
    call(entry, 0x8009F108u);
    ASSERT_EQ(calls_of("func_80031824").size(), 1u);
    EXPECT_EQ(calls_of("func_80031824")[0].args[0], 0x8009F108u);
  }
}

TEST_F(St19PropRowsTest, EffectWorksRunTheirStateAndReleaseThemselves) {
  for (uint32_t entry : {0x80110200u, 0x80110380u}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    import_calls.clear();
    expect_calls({{"func_80031988", {kFx}}});
    call(entry, kFx);
    ASSERT_EQ(calls_of("func_80031988").size(), 1u);
    EXPECT_EQ(calls_of("func_80031988")[0].args[0], kFx);
  }
  poke8(kFx + 8, 2);
  // These three words end where the emitter table at 0x801184A0 begins; state 2 picks the last of
  // them.
  put_words(0x80118494, {0x801E0000, 0x801E0010, 0x801E0020});
  expect_calls({{0x801E0020u, {kFx}}});
  call(0x8010FE88, kFx);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x801E0020u);
  EXPECT_EQ(address_calls[0].args[0], kFx);
}

}  // namespace st19_prop_rows_test
