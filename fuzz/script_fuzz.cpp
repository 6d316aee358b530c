// The input-script reader over arbitrary text: every line form, long lines,
// stray bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "port/core/app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  port::script_reset_for_tests();
  script_load_text("fuzz", reinterpret_cast<const char*>(data), size);
  size_t n = 0;
  const script_command* c = script_commands(&n);
  for (size_t i = 0; i < n; ++i) {
    if (c[i].terms < 0 || c[i].terms > kScriptMaxTerms || c[i].line < 1) __builtin_trap();
  }
  return 0;
}
