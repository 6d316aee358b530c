// The end-to-end runs' watch on the interpreter: every call the router
// hands to it inside an overlay window (the stages' slot and the weapon
// slot), so that a run can show no overlay code of the disc ran there but
// the disc's own routines (synthetic::kDiscOwnOverlayRoutines); and the
// fixture of the runs that enter a stage with the watch on.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "port/core/binding/interp_hook.h"
#include "port/core/console/mips_cpu.h"
#include "tests/e2e/hub_player.h"
#include "tests/support/synthetic_stages.h"

namespace e2e {

class overlay_watch {
 public:
  // Puts the watch in front of the interpreter, and takes it away.
  static void start() {
    calls().clear();
    port_interp_set_runner(watching);
  }
  static void stop() { port_interp_set_runner(nullptr); }
  // The watched addresses that are not the disc's own routines, in order
  // (empty when no other overlay code ran on the interpreter).
  static std::string foreign() {
    std::string text;
    for (uint32_t a : calls())
      if (std::find(synthetic::kDiscOwnOverlayRoutines.begin(),
                    synthetic::kDiscOwnOverlayRoutines.end(),
                    a) == synthetic::kDiscOwnOverlayRoutines.end())
        text += " " + std::to_string(a);
    return text;
  }

 private:
  static constexpr uint32_t kStageWindow = 0x80100000, kStageWindowEnd = 0x801F0000;
  static constexpr uint32_t kWeaponWindow = 0x800D8800, kWeaponWindowEnd = 0x800F0000;
  static std::vector<uint32_t>& calls() {
    static std::vector<uint32_t> seen;
    return seen;
  }
  static uint64_t watching(uint32_t address, const uint32_t* args8) {
    if ((address >= kStageWindow && address < kStageWindowEnd) ||
        (address >= kWeaponWindow && address < kWeaponWindowEnd))
      calls().push_back(address);
    return mips_cpu(address, args8);
  }
};

// A run that answers the title menu and the card screen as a player does,
// with the watch on for the whole test.
class WatchedStageTest : public HubPlayerTest {
 protected:
  void SetUp() override {
    HubPlayerTest::SetUp();
    overlay_watch::start();
  }
  void TearDown() override {
    overlay_watch::stop();
    HubPlayerTest::TearDown();
  }
};

}  // namespace e2e
