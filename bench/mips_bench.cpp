// Speed of the interpreter on an integer loop in the code area, with a call
// hook installed so that every step is offered to compiled code.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "port/core/runtime/guest_memory.h"
#include "port/core/console/hwreg.h"
#include "port/core/console/kernel.h"
#include "port/core/console/mips_cpu.h"
#include "port/core/console/vblank.h"
#include "port/core/console/gte.h"


namespace {

constexpr uint32_t kLoop = 0x80050000;    // inside the code area offered to compiled code
constexpr uint32_t kBuffer = 0x80150000;  // the loop's memory traffic
constexpr uint32_t kCompiledEntry = 0x80040000;
constexpr uint32_t kIterations = 250000;
constexpr uint32_t kLoopInstructions = 14;  // per iteration, delay slot included
constexpr uint32_t kOuterInstructions = 6;

enum : uint32_t { zero = 0, v0 = 2, a0 = 4, t0 = 8, t1, t2, t3, t4, t5, t6, t7, s0 = 16, s1, ra = 31 };

constexpr uint32_t r_type(uint32_t fn, uint32_t rs, uint32_t rt, uint32_t rd, uint32_t sa = 0) {
  return rs << 21 | rt << 16 | rd << 11 | sa << 6 | fn;
}
constexpr uint32_t i_type(uint32_t op, uint32_t rs, uint32_t rt, int32_t imm) {
  return op << 26 | rs << 21 | rt << 16 | (uint32_t(imm) & 0xFFFF);
}

// t0 counts up to a0; the body mixes ALU work, shifts, a load and a store.
std::vector<uint32_t> loop_program() {
  return {
      i_type(0x0F, 0, s1, int32_t(kBuffer >> 16)),  // lui s1, buffer
      r_type(0x21, zero, zero, t0),                  // addu t0, zero, zero
      r_type(0x21, zero, zero, t1),                  // addu t1, zero, zero
      // loop:
      i_type(0x09, t0, t0, 1),           // addiu t0, t0, 1
      r_type(0x21, t1, t0, t1),          // addu t1, t1, t0
      r_type(0x26, t2, t1, t2),          // xor t2, t2, t1
      r_type(0x00, 0, t2, t3, 3),        // sll t3, t2, 3
      r_type(0x02, 0, t3, t4, 5),        // srl t4, t3, 5
      r_type(0x25, t4, t0, t5),          // or t5, t4, t0
      i_type(0x0C, t5, t6, 0xFC),        // andi t6, t5, 0xFC
      r_type(0x21, s1, t6, t7),          // addu t7, s1, t6
      i_type(0x2B, t7, t1, 0),           // sw t1, 0(t7)
      i_type(0x23, t7, t5, 0),           // lw t5, 0(t7)
      r_type(0x2A, t0, a0, t6),          // slt t6, t0, a0
      r_type(0x23, t5, t1, t5),          // subu t5, t5, t1
      i_type(0x05, t6, zero, -13),       // bne t6, zero, loop
      i_type(0x09, t2, t2, 7),           // addiu t2, t2, 7 (delay slot)
      r_type(0x21, t1, zero, v0),        // addu v0, t1, zero
      r_type(0x08, ra, 0, 0),            // jr ra
      0,                                 // nop
  };
}

// Declines every address but one, as the real hook does for interpreted code.
int bench_hook(uint32_t address, const uint32_t*, uint64_t* result) {
  if (address != kCompiledEntry) return 0;
  *result = 0;
  return 1;
}

void BM_InterpretedIntegerLoop(benchmark::State& state) {
  wasm_rt_memory_t mem{};
  port::guest_memory_allocate(&mem, port::kMainMemoryPages);
  guest_memory_set(mem.data, mem.size);
  hwreg_reset();
  std::vector<uint32_t> program = loop_program();
  for (size_t i = 0; i < program.size(); ++i) {
    uint8_t* p = guest_ptr(kLoop + 4 * uint32_t(i));
    for (int b = 0; b < 4; ++b) p[b] = uint8_t(program[i] >> (8 * b));
  }
  mips_cpu_set_call_hook(bench_hook);

  const uint32_t args[8] = {kIterations};
  uint64_t instructions = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(mips_cpu(kLoop, args));
    instructions += uint64_t(kIterations) * kLoopInstructions + kOuterInstructions;
  }
  state.counters["instructions/s"] =
      benchmark::Counter(double(instructions), benchmark::Counter::kIsRate);

  mips_cpu_set_call_hook(nullptr);
  guest_memory_set(nullptr, 0);
  port::guest_memory_free(&mem);
}
BENCHMARK(BM_InterpretedIntegerLoop)->Unit(benchmark::kMillisecond);

}  // namespace
