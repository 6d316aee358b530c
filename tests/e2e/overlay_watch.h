// The runs that show no overlay code runs on the interpreter: every call
// the router hands to the interpreter inside an overlay window (the
// stages' and the weapons') is kept for the run's checks.
#pragma once

#include <cstdint>
#include <vector>

#include "port/core/binding/interp_hook.h"
#include "port/core/console/mips_cpu.h"
#include "tests/e2e/hub_player.h"

namespace e2e {

class OverlayWatchTest : public HubPlayerTest {
 protected:
  static constexpr uint32_t kStageWindow = 0x80100000, kStageWindowEnd = 0x801F0000;
  static constexpr uint32_t kWeaponWindow = 0x800D8800, kWeaponWindowEnd = 0x800F0000;

  void SetUp() override {
    HubPlayerTest::SetUp();
    interpreted().clear();
    port_interp_set_runner(watching);
  }
  void TearDown() override {
    port_interp_set_runner(nullptr);
    HubPlayerTest::TearDown();
  }
  // The overlay addresses run on the interpreter so far.
  static std::vector<uint32_t>& interpreted() {
    static std::vector<uint32_t> calls;
    return calls;
  }

 private:
  static uint64_t watching(uint32_t address, const uint32_t* args8) {
    if ((address >= kStageWindow && address < kStageWindowEnd) ||
        (address >= kWeaponWindow && address < kWeaponWindowEnd))
      interpreted().push_back(address);
    return mips_cpu(address, args8);
  }
};

}  // namespace e2e
