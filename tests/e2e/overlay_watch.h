// What a run hands of the overlays' code to the interpreter: while a watch
// lives, every call the router gives the MIPS interpreter inside the
// stage or weapon overlay window is recorded, so that a test can say that
// only the disc's own overlay routines (synthetic::kDiscOwnOverlayRoutines)
// ran there and the compiled modules served the rest.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "port/core/binding/interp_hook.h"
#include "port/core/console/mips_cpu.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace e2e {

class overlay_watch {
 public:
  overlay_watch() {
    calls().clear();
    port_interp_set_runner(watching);
  }
  ~overlay_watch() { port_interp_set_runner(nullptr); }
  overlay_watch(const overlay_watch&) = delete;
  overlay_watch& operator=(const overlay_watch&) = delete;

  // The addresses (in decimal, each after a space) of the calls into an
  // overlay window other than the disc's own routines; "" when none.
  static std::string foreign() {
    std::string s;
    for (uint32_t a : calls())
      if (std::find(synthetic::kDiscOwnOverlayRoutines.begin(),
                    synthetic::kDiscOwnOverlayRoutines.end(),
                    a) == synthetic::kDiscOwnOverlayRoutines.end())
        s += " " + std::to_string(a);
    return s;
  }

 private:
  static constexpr uint32_t kStageWindow = 0x80100000, kStageWindowEnd = 0x801F0000;
  static constexpr uint32_t kWeaponWindow = 0x800D8800, kWeaponWindowEnd = 0x800F0000;
  static std::vector<uint32_t>& calls() {
    static std::vector<uint32_t> c;
    return c;
  }
  static uint64_t watching(uint32_t address, const uint32_t* args8) {
    if ((address >= kStageWindow && address < kStageWindowEnd) ||
        (address >= kWeaponWindow && address < kWeaponWindowEnd))
      calls().push_back(address);
    return mips_cpu(address, args8);
  }
};

}  // namespace e2e
