// Stage 0E's rows of the small shared routines: the state and behaviour
// dispatchers on their own tables, the hit record tests at +204, the
// visibility bit, the empty routine and the texture-band object's start,
// each at its address on a work whose every byte differs.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st0e/st0e_fixture.h"

namespace st0e_small_rows_test {

constexpr uint32_t kWork = 0x8009F108 + 960 * 10;  // a 960-byte pool slot
constexpr uint32_t kRoutine = 0x801E0104;           // a routine no module holds

class SmallRowsTest : public st0e_fixture::St0eTest {
 protected:
  void ramp() {
    for (uint32_t i = 0; i < 256; ++i) poke8(kWork + i, uint8_t(i * 3 + 7));
  }
};

// Each dispatcher calls the routine its own table names by its byte.
TEST_F(SmallRowsTest, DispatchersReadTheirOwnTables) {
  struct dispatch_case {
    uint32_t routine, table, byte;
  };
  const dispatch_case cases[] = {
      {0x80104DBC, 0x80110398, 8},  // the swooping creature's states
      {0x8010E3CC, 0x80110C58, 8},  // the texture-band object's states
      {0x8010E7BC, 0x80110C60, 8},  // the area-message object's states
      {0x8010E844, 0x80110C6C, 9},  // the area-message object's behaviours
  };
  for (const dispatch_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    ramp();
    poke8(kWork + c.byte, 1);
    put_words(c.table, {0x801E0F00, kRoutine});
    const std::vector<uint8_t> before = bytes(kWork, 256);
    address_calls.clear();
    expect_calls({{kRoutine, {kWork}}});
    expect_effect(kWork, {});
    call(c.routine, kWork);
    ASSERT_EQ(called(), std::vector<uint32_t>{kRoutine});
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(bytes(kWork, 256), before);
  }
}

// The hit record tests ask the object system about the record at +204.
TEST_F(SmallRowsTest, HitRecordTests) {
  struct hit_case {
    uint32_t routine, answer, result;
  };
  const hit_case cases[] = {
      {0x80106E54, 0x40, 1}, {0x80106E54, 0, 0}, {0x80106E78, 0x40, 0}, {0x80106E78, 0, 1},
  };
  for (const hit_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << c.answer);
    ramp();
    answer_import("func_8003648C", [a = c.answer](const port_test::import_call&) { return a; });
    import_calls.clear();
    expect_calls({{"func_8003648C", {kWork + 204, kWork}}});
    expect_effect(kWork, {});
    EXPECT_EQ(call(c.routine, kWork), c.result);
    ASSERT_EQ(calls_of("func_8003648C").size(), 1u);
    EXPECT_EQ(calls_of("func_8003648C")[0].args[0], kWork + 204);
    EXPECT_EQ(calls_of("func_8003648C")[0].args[1], kWork);
  }
}

// Bit 1 of +0 off and on; the empty routine touches nothing; the band
// object's start clears +9..+11 and moves to the next state.
TEST_F(SmallRowsTest, VisibilityEmptyRoutineAndBandStart) {
  struct small_case {
    uint32_t routine;
    std::vector<std::pair<uint32_t, uint8_t>> writes;
  };
  const small_case cases[] = {
      {0x80105D6C, {{0, 0x05}}},  // 0x07 without bit 1
      {0x80105D80, {{0, 0x07}}},
      {0x80100AB8, {}},
      {0x8010E408, {{8, 0x0B}, {9, 0}, {10, 0}, {11, 0}}},
  };
  for (const small_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    ramp();
    if (c.routine == 0x80105D80) poke8(kWork, 0x05);
    poke8(kWork + 8, 0x0A);
    std::vector<uint8_t> want = bytes(kWork, 256);
    for (const auto& [off, value] : c.writes) want[off] = value;
    import_calls.clear();
    address_calls.clear();
    std::vector<field_value> fields;
    for (const auto& [off, value] : c.writes) fields.push_back({off, 1, value});
    expect_effect(kWork, fields);
    expect_calls({});
    call(c.routine, kWork);
    EXPECT_EQ(bytes(kWork, 256), want);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
}

}  // namespace st0e_small_rows_test
