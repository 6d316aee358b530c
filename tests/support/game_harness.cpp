#include "tests/support/game_harness.h"

#include "src/kapu_vex.exe/kapu_vex.h"

namespace port_test {
namespace {

GameTest* g_current = nullptr;

// The context's fallback while a game test runs: record, then answer.
int harness_fallback(uint32_t address, const port_args* args, uint32_t* result) {
  GameTest* t = g_current;
  if (!t) return 0;
  address_call c{address, {args->w[0], args->w[1], args->w[2], args->w[3]}};
  return t->answer_address_call(c, result);
}

}  // namespace

GameTest::GameTest() : env_(&kapu::kModule) {
  g_current = this;
  ctx()->fallback = harness_fallback;
}

GameTest::~GameTest() { g_current = nullptr; }

int GameTest::answer_address_call(const address_call& c, uint32_t* result) {
  address_calls.push_back(c);
  *result = by_address ? by_address(c) : 0;
  return 1;
}

uint32_t GameTest::call_words(uint32_t address, std::initializer_list<uint32_t> words) {
  port_args args;
  size_t i = 0;
  for (uint32_t w : words) args.w[i++] = w;
  uint32_t sp = m()->globals[0];
  uint32_t result = 0;
  if (!port::module_dispatch(m(), address, &args, &result)) {
    ADD_FAILURE() << "no game function at 0x" << std::hex << address;
    return 0;
  }
  EXPECT_EQ(m()->globals[0], sp) << "guest stack pointer after the call at 0x" << std::hex
                                 << address;
  EXPECT_EQ(port::this_thread_runtime().depth, 0u) << "call depth after the call";
  return result;
}

void GameTest::fill(uint32_t a, uint32_t count, uint8_t value) {
  for (uint32_t i = 0; i < count; ++i) poke8(a + i, value);
}

std::vector<uint8_t> GameTest::bytes(uint32_t a, uint32_t count) {
  std::vector<uint8_t> out(count);
  for (uint32_t i = 0; i < count; ++i) out[i] = uint8_t(peek8(a + i));
  return out;
}

}  // namespace port_test
