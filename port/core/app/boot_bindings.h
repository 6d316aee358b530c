// The boot executable's bindings: its console-library calls bound to host
// services, or to the executable's own library routines on the
// interpreter. Each binding takes the boot instance and its words and
// returns one word (0 where the routine has no result):
//   uint32_t boot_import_CdSync(module_instance* m, uint32_t a0, uint32_t a1);
// Guest pointers are translated with boot64_check (0 stays null); device
// entries that are still empty name the routine and stop the run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "port/core/runtime/module.h"

#define PORT_BOOT_HOST(name, words) PORT_IMPORT_DECLARE(name, 0, words)
#define PORT_BOOT_MIPS(name, address, words) PORT_IMPORT_DECLARE(name, address, words)
#include "port/core/app/boot_bindings.inc"
#undef PORT_BOOT_HOST
#undef PORT_BOOT_MIPS

namespace port {

// One row of the binding list: name, console address of the interpreted
// routine (0 for a host binding), word count, and the binding taking its
// words from a record.
struct boot_binding_info {
  const char* name;
  uint32_t address;
  uint32_t words;
  game_entry fn;
};

constexpr size_t kBootBindingCount = 0
#define PORT_BOOT_HOST(name, words) PORT_IMPORT_COUNT_ROW
#define PORT_BOOT_MIPS(name, address, words) PORT_IMPORT_COUNT_ROW
#include "port/core/app/boot_bindings.inc"
#undef PORT_BOOT_HOST
#undef PORT_BOOT_MIPS
    ;
extern const boot_binding_info kBootBindings[kBootBindingCount];

// The guest routines the three callback registrations accept, one each.
constexpr uint32_t kBootVsyncCallback = 0x80010C18;
constexpr uint32_t kBootCdSyncCallback = 0x800118CC;
constexpr uint32_t kBootCdReadyCallback = 0x80011A64;
// Where the CD adapters leave the 8 result bytes for the boot callbacks.
constexpr uint32_t kBootCdSyncResult = 0x80218000;
constexpr uint32_t kBootCdReadyResult = 0x80218008;
// The only executable the boot stage may hand over to.
constexpr char kBootExecTarget[] = "cdrom:\\KAPU_VEX.EXE;1";

// Forgets which boot callbacks are registered (a new boot stage starts
// with none).
void boot_bindings_reset();

}  // namespace port
