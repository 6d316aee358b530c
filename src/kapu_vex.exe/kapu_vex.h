// The main executable KAPU_VEX.EXE as a compiled module.
#pragma once

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Layout of the main module's memory.
constexpr uint32_t kDataBase = 0x80420000;      // first data segment
constexpr uint32_t kAsmTextsBase = kDataBase;   // inline-assembly texts and keys, from here up
constexpr uint32_t kAsmSitesBase = 0x80431B9C;  // second data segment: inline-assembly sites
constexpr uint32_t kDataEnd = 0x8043482C;
constexpr uint32_t kStackLow = 0x80434830;
constexpr uint32_t kStackTop = 0x80444830;      // the main thread's initial sp

extern const port::module_def kModule;

// The module's own data, copied into memory at instantiation (module.cpp
// lists them as its data segments): the exception names and the debugger
// break's inline-assembly site.
constexpr uint32_t kExceptionNames = 0x80431B18;
extern const uint8_t kExceptionNameBytes[64];
constexpr uint32_t kDebugBreakSite = 0x8043461C;
extern const uint8_t kDebugBreakBytes[45];
// The player's upper-body shot animations per direction quadrant: slot B's
// four words, then slot A's (code_8002E7A8/pl00_moves.cpp).
constexpr uint32_t kArmChoices = 0x80431B58;
extern const uint8_t kArmChoiceBytes[32];

}  // namespace kapu

// ---- item drops (code_8002E7A8/item_drops.cpp) ----
namespace kapu {
// The four colour words an item drop picks from at random.
constexpr uint32_t kDropColours = 0x804319CC;
extern const uint8_t kDropColourBytes[16];
}  // namespace kapu
// ---- end item drops ----
