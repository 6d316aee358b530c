// The calls of the weapon panel's set-up and of its display, stated from
// what a case seeded: the menu's tests that run the panel (its own and the
// equipment screen's and shop's) state them with these.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/support/overlay_harness.h"

namespace menu_panel_calls {

template <class Base>
class PanelCalls : public Base {
 protected:
  using Base::Base;
  static constexpr uint32_t kModelRecords = 0x801EF000;
  static constexpr uint32_t kWheelList = 0x801DC0C8;
  static constexpr uint32_t kWheelSelection = 0x801DC268;
  static constexpr uint32_t kWheelCounter = 0x801DC212;
  static constexpr uint32_t kPanelLeft = 0x801DC26C;
  static constexpr uint32_t kOwnedFlags = 1216;

  uint32_t panel_rec(uint32_t k) { return kModelRecords + 80 * k; }
  uint32_t wheel_weapon(uint32_t entry) { return this->peek16(kWheelList + 2 * entry); }
  bool owns(uint32_t weapon) {
    const uint32_t n = kOwnedFlags + weapon;
    return (this->peek8(0x800BE378 + n / 8) & (0x80u >> (n % 8))) != 0;
  }

  // The set-up: each of the forty records' model bound, the wheel's weapon
  // models (records 13 to 25) after the test of their weapon's flag.
  std::vector<port_test::expected_call> panel_init_calls() {
    std::vector<port_test::expected_call> out;
    for (uint32_t k = 0; k < 40; ++k) {
      if (k >= 13 && k <= 25) out.push_back({"Sce_flag_test", {kOwnedFlags + wheel_weapon(k - 13)}});
      out.push_back({"func_8002FA10", {panel_rec(k), panel_rec(k) + 3}});
    }
    return out;
  }

  // A frame of the display: the counter's step to rest (sound 135 on the
  // frame it gets there), the selected weapon's flag for the gauges and
  // label, the large model (with the panel in place: its flag again, and
  // owned, its turn and scale), the wheel's turns by the new counter, then
  // every record scaled and those with flags bit 1 drawn. `in_place` 1 or 0
  // for a frame whose slide moves the panel before its display, else -1.
  std::vector<port_test::expected_call> panel_draw_calls(int in_place_now = -1) {
    std::vector<port_test::expected_call> out;
    const int32_t c = int16_t(this->peek16(kWheelCounter));
    const int32_t next = c > 0 ? c - 1 : c < 0 ? c + 1 : 0;
    if (c != 0 && next == 0) out.push_back({"Sound_call", {135, port_test::any_word}});
    const uint32_t o = this->peek32(kWheelSelection);
    const uint32_t flag = kOwnedFlags + wheel_weapon(o);
    out.push_back({"Sce_flag_test", {flag}});
    const bool in_place =
        in_place_now >= 0 ? in_place_now != 0 : int16_t(this->peek16(kPanelLeft)) >= 0;
    std::vector<uint32_t> flags(40);
    for (uint32_t k = 0; k < 40; ++k) flags[k] = this->peek8(panel_rec(k));
    for (uint32_t k = 26; k < 39; ++k)
      if (k != 26 + o) flags[k] = 0;
    if (!in_place) {
      flags[26 + o] = 0;
    } else {
      out.push_back({"Sce_flag_test", {flag}});
      if (owns(wheel_weapon(o))) {
        flags[26 + o] = 7;
        out.push_back({"RotMatrix", {0x801DC290, panel_rec(26 + o) + 24}});
        out.push_back({"ScaleMatrix", {panel_rec(26 + o) + 24, 0x801DC280}});
      }
    }
    for (uint32_t k = 0; k < 13; ++k) {
      out.push_back({"RotMatrixY", {uint32_t(next * 256), panel_rec(k) + 24}});
      out.push_back({"RotMatrixY", {uint32_t(next * 256), panel_rec(k + 13) + 24}});
    }
    for (uint32_t k = 0; k < 40; ++k) {
      out.push_back({"ScaleMatrix", {panel_rec(k) + 24, 0x801DC270}});
      if (flags[k] & 2) out.push_back({"func_8002A160", {panel_rec(k) + 20, flags[k]}});
    }
    return out;
  }
};

}  // namespace menu_panel_calls
