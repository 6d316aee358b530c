// Stage 06's path models: the set-up (its quarter heading, the model, the
// matrix, the stage's animation table), the frame (previous place kept, a
// draw of rand, the state, the matrix, the draw entry), the run step (shown
// while scenario flag 4 is set, the behaviour, the drawn place, the pause's
// end) and the pause (29 frames, then its bit).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace path_model_test {

constexpr uint32_t kWork = 0x8009D094;  // slot 1 of the 268-byte pool

// The imports answer with fixed values, and the state and behaviour routines are reached through
// tables in memory that a test points at addresses of its choice. Each routine is thus run alone,
// with its calls listed by expect_calls and its stores listed by offset from kWork.
class St06PathModelStepsTest : public port_test::StageLibraryTest {
 protected:
  St06PathModelStepsTest() : StageLibraryTest({&q5_st06::kModule}) {
    load(&q5_st06::kModule);
    for (const char* quiet : {"func_8002F9C4", "RotMatrixYXZ", "ScaleMatrix", "func_80051B68"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [](const port_test::import_call&) { return 0x1234u; });
    answer_import("Sce_flag_test", [this](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], 4u);
      return flag4;
    });
    // A model the placement made, over what the slot held.
    fill_pattern(kWork, 268);
    // The pattern covers all 268 bytes, so it has to go in before the pokes below, which it would
    // otherwise overwrite.
    as_allocated(kWork, true);
    // 0x41 leaves bits 1 and 2 clear. The set-up adds bit 2 (0x45) and the run step adds bit 1
    // (0x43), so either store can be seen.
    poke8(kWork, 0x41);
    poke8(kWork + 1, 0x61);
    put_svector(kWork + 20, 640, -32, -900);
  }
  std::vector<uint32_t> args(const port_test::import_call& c, size_t n) const {
    return std::vector<uint32_t>(c.args.w, c.args.w + n);
  }
  uint32_t flag4 = 0;
  using field = field_value;
  // The model matrix from the angles, scaled by a vector on the routine's
  // stack (the stand-ins leave the matrix as it was).
  static std::vector<port_test::expected_call> matrix_calls() {
    return {{"RotMatrixYXZ", {kWork + 84, kWork + 140}},
            {"ScaleMatrix", {kWork + 140, port_test::any_word}}};
  }
};

TEST_F(St06PathModelStepsTest, TheSetUpFacesItsQuarterAndBindsTheModel) {
  // 11 has bit 3 set above the quarter: the bits below it give 3, and 3 * 512 = 0x600, while the
  // whole byte would give 0x1600.
  poke8(kWork + 12, 0x0B);  // quarter 3
  std::vector<port_test::expected_call> calls = {{"func_8002F9C4", {kWork, 0}}};
  for (const auto& c : matrix_calls()) calls.push_back(c);
  expect_calls(calls);
  // Rows are offset, size in bytes and value. The four-byte store of 1 at +8 also clears bytes 9
  // to 11, so the work enters state 1 with behaviour and sub-state 0. The values for +172 and +176
  // are read from the place at +20 before the call.
  expect_effect(kWork, {{0, 1, 0x45},       {8, 4, 1},           {16, 4, 0},
                        {68, 4, 0},         {72, 4, 0},          {84, 2, 0},
                        {86, 2, 0x600},     {88, 4, 0},          {100, 4, 0},
                        {110, 2, 1024},     {112, 4, 0},         {116, 4, 0},
                        {120, 4, 0x8012B6E8}, {172, 4, peek32(kWork + 20)},
                        {176, 4, peek32(kWork + 24)}, {180, 4, 0x00808080},
                        {188, 2, 0},        {192, 4, 0}});
  call(0x8011E128, kWork);
  EXPECT_EQ(peek16(kWork + 84), 0u);
  EXPECT_EQ(peek16(kWork + 86), 3u << 9);
  EXPECT_EQ(words(kWork + 88, 1), std::vector<uint32_t>{0});
  EXPECT_EQ(words(kWork + 112, 2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(peek32(kWork + 100), 0u);
  EXPECT_EQ(words(kWork + 68, 2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(bytes(kWork + 172, 8), bytes(kWork + 20, 8));
  EXPECT_EQ(peek8(kWork), 0x45u);
  ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(args(calls_of("func_8002F9C4")[0], 2), (std::vector<uint32_t>{kWork, 0}));
  EXPECT_EQ(peek32(kWork + 192), 0u);
  EXPECT_EQ(peek16(kWork + 188), 0u);
  ASSERT_EQ(calls_of("RotMatrixYXZ").size(), 1u);
  EXPECT_EQ(args(calls_of("RotMatrixYXZ")[0], 2), (std::vector<uint32_t>{kWork + 84, kWork + 140}));
  EXPECT_EQ(peek32(kWork + 120), 0x8012B6E8u);
  EXPECT_EQ(peek16(kWork + 110), 1024u);
  EXPECT_EQ(peek32(kWork + 16), 0u);
  EXPECT_EQ(peek32(kWork + 180) & 0xFFFFFFu, 0x808080u);
  EXPECT_EQ(peek32(kWork + 8), 1u);
}

TEST_F(St06PathModelStepsTest, TheFrameKeepsThePreviousPlaceRunsTheStateAndDraws) {
  // These four words follow the place at +20 and complete the 24 bytes that the frame copies to
  // +44. They all differ, so a word copied to the wrong offset shows.
  put_words(kWork + 28, {0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10});
  put_words(kWork + 84, {0x00400020, 0x00000080});
  poke8(kWork + 8, 2);
  // State 2 picks the third four-byte entry, 0x8012B6D4 + 2 * 4. The address put there stands in
  // for the state's routine.
  poke32(0x8012B6D4 + 8, 0x801E0A00);
  std::vector<port_test::expected_call> calls = {{"rand"}, {0x801E0A00u, {kWork}}};
  for (const auto& c : matrix_calls()) calls.push_back(c);
  calls.push_back({"func_80051B68", {kWork, 1, uint32_t(-1), 0x1000008}});
  expect_calls(calls);
  std::vector<field> f = {{190, 2, 0x1234}};
  for (uint32_t i = 0; i < 24; i += 4) f.push_back({44 + i, 4, peek32(kWork + 20 + i)});
  for (uint32_t i = 0; i < 8; i += 4) f.push_back({92 + i, 4, peek32(kWork + 84 + i)});
  expect_effect(kWork, f);
  call(0x8011E030, kWork);
  EXPECT_EQ(bytes(kWork + 44, 8), bytes(kWork + 20, 8));
  EXPECT_EQ(bytes(kWork + 52, 8), bytes(kWork + 28, 8));
  EXPECT_EQ(bytes(kWork + 60, 8), bytes(kWork + 36, 8));
  EXPECT_EQ(bytes(kWork + 92, 8), bytes(kWork + 84, 8));
  EXPECT_EQ(peek16(kWork + 190), 0x1234u);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x801E0A00u);
  EXPECT_EQ(address_calls[0].args[0], kWork);
  ASSERT_EQ(calls_of("RotMatrixYXZ").size(), 1u);
  EXPECT_EQ(args(calls_of("RotMatrixYXZ")[0], 2), (std::vector<uint32_t>{kWork + 84, kWork + 140}));
  ASSERT_EQ(calls_of("func_80051B68").size(), 1u);
  EXPECT_EQ(args(calls_of("func_80051B68")[0], 4), (std::vector<uint32_t>{kWork, 1, 0xFFFFFFFF, 0x1000008}));
}

// The run step: shown only while flag 4 is set, the behaviour's routine, the
// drawn place; the pause's bit ends the behaviour.
TEST_F(St06PathModelStepsTest, TheRunStepShowsByFlag4AndEndsThePauseOnItsBit) {
  const struct {
    uint32_t flag;
    uint16_t bit;
  } rows[] = {{0, 0}, {1, 0}, {1, 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "flag " << r.flag << " bit " << r.bit);
    // Emptied for each row, since the row checks that exactly one call by address was made.
    address_calls.clear();
    flag4 = r.flag;
    poke8(kWork, 0x41);
    // Behaviour 1 picks the second entry, at 0x8012B6E0 + 4. Bytes 10 and 11 get nonzero marks so
    // that their clearing can be told from no store at all.
    poke8(kWork + 9, 1);
    poke8(kWork + 10, 7);
    poke8(kWork + 11, 0x5A);
    // 0x5A5A already has bit 0 clear, so a row starts from 0x5A5A or 0x5A5B and must finish at
    // 0x5A5A: the end bit goes and the other bits stay.
    poke16(kWork + 188, uint16_t(0x5A5A & ~1) | r.bit);
    poke32(0x8012B6E0 + 4, 0x801E0B00);
    expect_calls({{"Sce_flag_test", {4}}, {0x801E0B00u, {kWork}}});
    std::vector<field> f = {{0, 1, r.flag ? 0x43u : 0x41u},
                            {172, 4, peek32(kWork + 20)},
                            {176, 4, peek32(kWork + 24)}};
    if (r.bit) {
      // The two-byte store at +10 clears the sub-state and byte 11 together, so behaviour 0 starts
      // from its first sub-state. The old behaviour's routine is still called on this frame.
      for (const field& e : std::vector<field>{{9, 1, 0}, {10, 2, 0}, {188, 2, 0x5A5A}})
        f.push_back(e);
    }
    expect_effect(kWork, f);
    call(0x8011E228, kWork);
    EXPECT_EQ(peek8(kWork), r.flag ? 0x43u : 0x41u);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, 0x801E0B00u);
    EXPECT_EQ(bytes(kWork + 172, 8), bytes(kWork + 20, 8));
    EXPECT_EQ(peek16(kWork + 188), 0x5A5Au & ~1u);
    EXPECT_EQ(peek8(kWork + 9), r.bit ? 0u : 1u);
    EXPECT_EQ(peek8(kWork + 10), r.bit ? 0u : 7u);
    EXPECT_EQ(peek8(kWork + 11), r.bit ? 0u : 0x5Au);
  }
}

// The pause stops the model and counts 29 down; the bit comes on the frame
// the count goes below 0.
TEST_F(St06PathModelStepsTest, ThePauseStopsFor30FramesThenSetsItsBit) {
  poke8(kWork + 10, 0);
  poke16(kWork + 188, 0x5A58);
  expect_calls({});
  // Sub-state 0 stops the motion, leaves 29 in the count and moves to sub-state 1 in one call. At
  // +72 just two bytes are cleared, so bytes 74 and 75 keep what they held.
  expect_effect(kWork, {{10, 1, 1}, {68, 4, 0}, {72, 2, 0}, {192, 2, 29}});
  call(0x8011E2F8, kWork);
  EXPECT_EQ(peek32(kWork + 68), 0u);
  EXPECT_EQ(peek16(kWork + 72), 0u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek_s16(kWork + 192), 29);
  // These 29 calls take the count from 29 to 0, and at 0 the bit must still be clear.
  for (uint32_t i = 0; i < 29; ++i) {
    expect_calls({});
    expect_effect(kWork, {{192, 2, 28 - i}});
    call(0x8011E2F8, kWork);
  }
  EXPECT_EQ(peek_s16(kWork + 192), 0);
  EXPECT_EQ(peek16(kWork + 188), 0x5A58u);
  expect_calls({});
  // One more call takes 0 to -1, stored as 0xFFFF, and sets bit 0, so 0x5A58 becomes 0x5A59.
  expect_effect(kWork, {{188, 2, 0x5A59}, {192, 2, 0xFFFF}});
  call(0x8011E2F8, kWork);
  EXPECT_EQ(peek16(kWork + 188), 0x5A59u);
  // If sub-state 2 still counted, the 5 would come back as 4.
  poke8(kWork + 10, 2);
  poke16(kWork + 192, 5);
  expect_calls({});
  expect_effect(kWork, {});
  call(0x8011E2F8, kWork);
  EXPECT_EQ(peek16(kWork + 192), 5u) << "other sub-states do nothing";
}

}  // namespace path_model_test
