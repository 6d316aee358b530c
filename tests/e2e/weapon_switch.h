// The weapon-switch mod's page as a player uses it, for the runs that
// equip special weapons: over the pause menu's top screen the mods key
// opens the mod panel, whose presses (one every other frame) go down its
// list to the weapon switch (its fifth row), open its page, step into its
// list (the refill row, weapon 0, then the owned weapons 2 to 13 in order,
// so weapon w is entry w when all are owned) and press Cross on the weapon;
// Start then closes the panel and Start again unpauses, and the unpaused
// game loads the weapon's file.
#pragma once

#include <cstdint>
#include <vector>

#include "port/devices/pads.h"

namespace e2e {

class weapon_switch_visit {
 public:
  // A visit that equips weapon w (every weapon owned); the page's list
  // stands at entry `*selection` from the last visit (0 at a run's start)
  // and is left at w.
  weapon_switch_visit(uint32_t w, uint32_t* selection)
      : presses_{kPadDown, kPadDown, kPadDown, kPadDown, kPadCross, kPadDown} {
    for (; *selection < w; ++*selection) presses_.push_back(kPadDown);
    for (; *selection > w; --*selection) presses_.push_back(kPadUp);
    presses_.push_back(kPadCross);
  }
  // Pad 1's buttons for the next frame once the panel is open; `done` once
  // the game is back in play (`in_play`) after unpausing.
  uint32_t frame(bool in_play, bool* done) {
    *done = false;
    if (press_ < presses_.size()) {
      if (++at_ % 2) return 0;
      return presses_[press_++];
    }
    ++closing_;
    if (closing_ == kClose || closing_ == kUnpause) return kPadStart;
    *done = closing_ > kUnpause && in_play;
    return 0;
  }

 private:
  static constexpr uint32_t kClose = 2, kUnpause = 20;
  std::vector<uint32_t> presses_;
  uint32_t at_ = 0, press_ = 0, closing_ = 0;
};

}  // namespace e2e
