// Stand-in for the MIPS interpreter, written elsewhere, so this test program
// links before that work is merged. These tests run thread entries only as
// compiled functions; reaching the interpreter is a failure.
#include <cstdio>
#include <cstdlib>

#include "port/core/mips_cpu.h"

uint64_t mips_cpu(uint32_t address, const uint32_t*) {
  fprintf(stderr, "interim mips_cpu(0x%08X) called: not linked yet\n", address);
  abort();
}
