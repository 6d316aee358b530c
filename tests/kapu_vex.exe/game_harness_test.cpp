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

}  // namespace

}  // namespace game_harness_test
