// The compiled game modules of this build. game_modules.cpp is the one place
// that names them all; it is built apart from the host (the library
// port_game_modules), so the host and its tests link without game code, and
// the program and the tests and tools that need the whole set link it.
#pragma once

#include <span>
#include <vector>

#include "port/core/app/boot_runner.h"
#include "port/core/app/startup.h"
#include "port/core/binding/overlays.h"

namespace port {

struct game_module_set {
  const module_def* main;                         // the main executable
  boot_module boot;                               // the boot executable and its start routine
  std::span<const overlay_desc* const> overlays;  // every compiled overlay
};

// This build's modules.
const game_module_set& game_modules();

// Every module's description: the main executable's, the boot
// executable's, then each overlay's.
std::vector<const module_def*> game_module_defs();

// Hands the modules to the run: start-up's main module, the boot runner's
// executable and each overlay's row of the module table. False, after a
// line naming it, when an overlay's name has no row.
bool game_modules_install(startup_services* s);

}  // namespace port
