// The boot executable's imports: one function per console-library call,
// named by its binding and taking its words, e.g.
//   uint32_t boot_import_CdSync(module_instance* m, uint32_t a0, uint32_t a1);
// The host binds each one (the boot bindings); a name or word count that
// does not match its binding fails at link time.
#pragma once

#include <stddef.h>

#include "src/boot/prelude.h"

#define BOOT_IMPORT(name, words) PORT_IMPORT_DECLARE(name, 0, words)
#include "src/boot/imports.inc"
#undef BOOT_IMPORT

namespace boot {

// The names of the imports in list order, with their word counts.
struct import_row {
  const char* name;
  uint32_t words;
};
constexpr import_row kImports[] = {
#define BOOT_IMPORT(name, words) {#name, (words)},
#include "src/boot/imports.inc"
#undef BOOT_IMPORT
};

}  // namespace boot
