// Stage 14's copy of the drifting model object at its own entries: the
// set-up takes stage 14's collision record, the run and the frame read
// stage 14's behaviour and state tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st14/st14_fixture.h"

namespace st14_drifter_rows_test {

using st14_fixture::St14Test;
using std::vector;

// The work is the slot at index 2 of an array of 268-byte records: 0x8009CF88 + 536 = 0x8009D1A0.
constexpr uint32_t kWork = 0x8009CF88 + 268 * 2;
constexpr uint32_t kRoutine = 0x801E0100;

class St14DrifterRowsTest : public St14Test {
 protected:
  St14DrifterRowsTest() {
    // A fixed random value makes each run of the set-up repeatable.
    answer_import("rand", [](const port_test::import_call&) { return 0x1234u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 1000u; });
    for (const char* quiet : {"func_8002F9C4", "func_80036478", "func_800341BC", "ScaleMatrix", "RotMatrix",
                              "MulMatrix", "func_8002CA10", "func_8001E83C"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // The slot starts with a byte pattern instead of zeros, so a field left unwritten does not
    // pass for a cleared one. The sum wraps at 256: byte 20 is 41 + 220 = 261, stored as 5.
    for (uint32_t i = 0; i < 268; ++i) poke8(kWork + i, uint8_t(0x29 + 11 * i));
  }
};

TEST_F(St14DrifterRowsTest, SetUpTakesStage14sCollisionRecord) {
  // Planted before the call so that the later check shows the set-up leaves this halfword as it
  // was.
  poke16(kWork + 22, 500);
  expect_calls({{"func_8002F9C4", {kWork}},
                {"rand", {}},
                {"func_80036478", {kWork + 204, 1, uint32_t(-96)}},
                {"rand", {}},
                {"func_80048E6C", {kWork}}});
  effects_not_stated("the set-up's fields are the drifter family's cases', run on this copy too");
  call(0x80111330, kWork);
  EXPECT_EQ(peek32(kWork + 120), 0x80115E90u);
  EXPECT_EQ(peek_s16(kWork + 22), 500);
  // ASSERT stops the test here on a wrong count, so the index below cannot run past the end.
  ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
}

TEST_F(St14DrifterRowsTest, RunAndFrameReadStage14sTables) {
  // Bytes 9 and 8 hold the indexes 2 and 1, which match the word offsets 8 and 4 planted below.
  poke8(kWork + 9, 2);
  poke8(kWork + 8, 1);
  put_words(kWork + 232, {0, 0});  // no hit
  // The second table starts 12 bytes after this one, so index 2 is the last word before it.
  poke32(0x80115E9C + 8, kRoutine);
  // A different address from the run's routine, so that a mix-up of the two tables shows.
  poke32(0x80115EA8 + 4, kRoutine + 0x10);
  effects_not_stated("the run's and the frame's fields are the drifter family's cases', run on this copy too");
  expect_calls({{kRoutine, {kWork}}, {"func_800341BC", {kWork + 20, 32, 0, 0x8000}}});
  call(0x801119D0, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kRoutine);
  EXPECT_EQ(address_calls[0].args[0], kWork);
  // Dropping the run's entry lets the count of 1 and index 0 below refer to the frame alone.
  address_calls.clear();
  expect_calls({{kRoutine + 0x10, {kWork}},
                {"ScaleMatrix", {kWork + 140, kWork + 248}},
                {"RotMatrix", {kWork + 84, port_test::any_word}},
                {"MulMatrix", {kWork + 140, port_test::any_word}}});
  call(0x80111B00, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kRoutine + 0x10);
  EXPECT_EQ(address_calls[0].args[0], kWork);
}

}  // namespace st14_drifter_rows_test
