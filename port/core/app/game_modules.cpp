// The list of every compiled game module. Adding a module adds its row here
// (and its library to port_game_modules, which src/CMakeLists.txt does by
// itself for every port_add_game_module).
#include "port/core/app/game_modules.h"

#include <array>
#include <cstdio>

#include "src/boot/boot.h"
#include "src/kapu_vex.exe/kapu_vex.h"

namespace port {
namespace {

// The compiled overlays, each its module's overlay_desc (none is built yet).
constexpr std::array<const overlay_desc*, 0> kOverlays = {};

}  // namespace

const game_module_set& game_modules() {
  static const game_module_set set = {
      .main = &kapu::kModule,
      .boot = {&boot::kModule, boot::Boot_main},
      .overlays = kOverlays,
  };
  return set;
}

std::vector<const module_def*> game_module_defs() {
  const game_module_set& set = game_modules();
  std::vector<const module_def*> defs = {set.main, set.boot.def};
  for (const overlay_desc* o : set.overlays) defs.push_back(o->module);
  return defs;
}

bool game_modules_install(startup_services* s) {
  const game_module_set& set = game_modules();
  s->main_module = set.main;
  boot_set_module(set.boot);
  for (const overlay_desc* o : set.overlays) {
    if (!overlay_install(o)) {
      fprintf(stderr, "port: no overlay row is named %s\n", o->name);
      return false;
    }
  }
  return true;
}

}  // namespace port
