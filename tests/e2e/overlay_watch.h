// Which overlay code a run hands to the interpreter: while a watch is on,
// every call the router sends to the interpreter inside the stages' or the
// weapons' overlay window is recorded, so that a run can tell whether an
// overlay's code ran anywhere but in its compiled module (the disc's own
// overlay routines aside, synthetic::kDiscOwnOverlayRoutines).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "port/core/binding/interp_hook.h"
#include "port/core/console/mips_cpu.h"
#include "tests/support/synthetic_stages.h"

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

  // The overlay addresses the interpreter ran that are not the disc's own,
  // each after a space; empty when every overlay routine ran compiled.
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
