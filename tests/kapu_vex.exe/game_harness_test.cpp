// The game-code harness itself: its exact stand-ins match the executable's
// routines for the arguments game code passes, unanswered imports and
// missing functions fail the test, and calls by address are recorded.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "src/kapu_vex.exe/imports.h"
#include "tests/support/game_harness.h"

namespace game_harness_test {

namespace {

class GameHarnessTest : public port_test::GameTest {};

TEST_F(GameHarnessTest, SquareRootStandInIsTheIntegerRoot) {
  const struct {
    uint32_t in, root;
  } cases[] = {{0, 0},          {1, 1},          {3, 1},           {4, 2},
               {15, 3},         {16, 4},         {250000, 500},    {249999, 499},
               {0x7FFFFFFF, 46340}, {0xFFFFFFFF, 65535}, {0xFFFE0001, 65535}};
  for (const auto& c : cases) EXPECT_EQ(kapu::SquareRoot0(m(), c.in), c.root) << c.in;
}

TEST_F(GameHarnessTest, BlockCopyAndWordClearStandIns) {
  for (uint32_t i = 0; i < 80; ++i) poke8(0x80120000 + i, i + 1);
  fill(0x80121000, 80, 0xEE);
  kapu::func_800176DC(m(), 0x80120000, 0x80121000, 2);  // two 32-byte blocks
  EXPECT_EQ(bytes(0x80121000, 64), bytes(0x80120000, 64));
  EXPECT_EQ(peek8(0x80121040), 0xEEu);

  kapu::func_80017684(m(), 0x80120000, 0x80122000, 3);  // three words
  EXPECT_EQ(bytes(0x80122000, 12), bytes(0x80120000, 12));
  EXPECT_EQ(peek8(0x8012200C), 0u);

  fill(0x80123000, 16, 0xEE);
  kapu::func_800177CC(m(), 0x80123004, 0x80123008);  // the last word is cleared too
  EXPECT_EQ(peek32(0x80123000), 0xEEEEEEEEu);
  EXPECT_EQ(peek32(0x80123004), 0u);
  EXPECT_EQ(peek32(0x80123008), 0u);
  EXPECT_EQ(peek32(0x8012300C), 0xEEEEEEEEu);

  ASSERT_EQ(import_calls.size(), 3u);
  EXPECT_EQ(import_calls[0].name, "func_800176DC");
  EXPECT_EQ(import_calls[0].address, 0x800176DCu);
  EXPECT_EQ(import_calls[2].args[1], 0x80123008u);
}

TEST_F(GameHarnessTest, ImportsWithoutAnAnswerFailTheTestAndScriptsAnswerThem) {
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW(kapu::rand(m()), port_test::unexpected_import),
                          "unexpected import rand");
  answer_import("rand", [](const port_test::import_call&) { return 1234u; });
  EXPECT_EQ(kapu::rand(m()), 1234u);
  EXPECT_EQ(calls_of("rand").size(), 2u);
}

TEST_F(GameHarnessTest, CallsByAddressOutsideTheModuleAreRecordedAndAnswered) {
  EXPECT_EQ(port::call_address(m(), 0x80105000, 1, 2, 3, 4), 0u);
  by_address = [](const port_test::address_call& c) { return c.args[0] + c.args[3]; };
  EXPECT_EQ(port::call_address(m(), 0x80105010, 10, 0, 0, 5), 15u);
  ASSERT_EQ(address_calls.size(), 2u);
  EXPECT_EQ(address_calls[0].address, 0x80105000u);
  EXPECT_EQ(address_calls[0].args[2], 3u);
  EXPECT_EQ(address_calls[1].address, 0x80105010u);
}

TEST_F(GameHarnessTest, CallingAnAddressWithoutAGameFunctionFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(call(0x80010004), "no game function at 0x80010004");
}

TEST_F(GameHarnessTest, AddPrimStandInLinksAtTheEntrysHead) {
  const uint32_t entry = 0x80120000, a = 0x80120100, b = 0x80120200;
  poke32(entry, 0xAB123456);
  poke32(a, 0x09FFFFFF);
  poke32(b, 0x05000000);
  kapu::AddPrim(m(), entry, a);
  kapu::AddPrim(m(), entry, b);
  EXPECT_EQ(peek32(entry), 0xAB120200u) << "the entry keeps its top byte";
  EXPECT_EQ(peek32(b), 0x05120100u) << "linked last, drawn first";
  EXPECT_EQ(peek32(a), 0x09123456u);
}

// A function that never returns: its loop is left by a scripted answer
// that throws, and the call still checks the stack and the depth.
TEST_F(GameHarnessTest, ACallLeftByAThrowingAnswerStillChecksTheStack) {
  int sleeps = 0;
  answer_import("ChangeTh", [&](const port_test::import_call&) -> uint32_t {
    if (++sleeps == 3) throw port_test::leave_loop{};
    return 1;
  });
  poke32(0x801F8300, 0x801F8100);
  const uint32_t sp = m()->globals[0];
  call_leaving(0x800131FC);  // the first game task's endless step loop
  EXPECT_EQ(sleeps, 3);
  EXPECT_EQ(m()->globals[0], sp);
  EXPECT_EQ(port::this_thread_runtime().depth, 0u);
  EXPECT_NONFATAL_FAILURE(call_leaving(0x80012E98, 1), "returned");  // Task_sleep returns
}

// Every call runs over 4 KB of pattern below the stack pointer it gets:
// no byte 0, neighbours different, laid down again before each call.
TEST_F(GameHarnessTest, EachCallRunsOverAPatternFilledStack) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    uint32_t sp = 0;
    std::vector<uint8_t> below;
    checked_call(0x80012340, {0x11111111, 0x22222222}, [&] {
      sp = m()->globals[0];
      below = bytes(sp - 4096, 4096);
      fill(sp - 4096, 4096, 0);  // what this callee leaves is no next call's
      return 0u;
    });
    EXPECT_EQ(peek32(sp), 0x11111111u) << "the stack words stay at the callee's pointer";
    EXPECT_EQ(below[0], 0x3Bu);
    EXPECT_EQ(below[1], 0x88u);
    EXPECT_EQ(below[2], 0xD5u);
    EXPECT_EQ(below[3], 0x23u);
    for (uint32_t i = 0; i < below.size(); ++i) {
      ASSERT_NE(below[i], 0u) << "byte " << i << " below the frame";
      if (i > 0) { ASSERT_NE(below[i], below[i - 1]) << "byte " << i << " repeats its neighbour"; }
    }
  }
}

// The pattern-work helpers: a work filled, fields put, and a routine's
// writes compared with the fields it should have written.
TEST_F(GameHarnessTest, PatternWorkHelpersNameEveryOtherChange) {
  constexpr uint32_t kWork = 0x80123458;
  fill_pattern(kWork, 40);
  EXPECT_EQ(peek32(kWork), 0x23D5883Bu);
  EXPECT_TRUE(pattern_except(kWork, 40, {}));
  put_fields(kWork, {{10, 2, 0xBEEF}, {36, 4, 0x01020304}, {3, 1, 0x7F}});
  EXPECT_EQ(peek16(kWork + 10), 0xBEEFu);
  EXPECT_EQ(peek32(kWork + 36), 0x01020304u);
  EXPECT_EQ(peek8(kWork + 3), 0x7Fu);
  EXPECT_TRUE(pattern_except(kWork, 40, {{3, 1, 0x7F}, {10, 2, 0xBEEF}, {36, 4, 0x01020304}}));

  const std::vector<uint8_t> before = bytes(kWork, 40);
  poke16(kWork + 20, 0x1234);
  EXPECT_TRUE(writes_only(kWork, before, {{20, 2, 0x1234}}));
  const ::testing::AssertionResult wrong_value = writes_only(kWork, before, {{20, 2, 0x1235}});
  EXPECT_FALSE(wrong_value);
  EXPECT_NE(std::string(wrong_value.message()).find("+20 (field)"), std::string::npos)
      << wrong_value.message();
  poke8(kWork + 39, 0);  // a stray store at the record's last byte
  const ::testing::AssertionResult stray = writes_only(kWork, before, {{20, 2, 0x1234}});
  EXPECT_FALSE(stray);
  EXPECT_NE(std::string(stray.message()).find("+39 (not a field)"), std::string::npos)
      << stray.message();
  EXPECT_EQ(std::string(stray.message()).find("+20"), std::string::npos) << stray.message();
  EXPECT_FALSE(writes_only(kWork, before, {{38, 4, 0}})) << "a field past the record";
}

}  // namespace

}  // namespace game_harness_test
