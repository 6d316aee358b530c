// A scripted window system for the input poll: a queue of events, gamepads
// that can be opened (or refuse to), their buttons and axes, and the
// keyboard state.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "port/frontend/input.h"

namespace input_test {

struct fake_pad {
  int32_t id = 0;
  const char* name = "Pad";  // null: no name
  uint16_t vendor = 0x045E;
  bool refuses = false;      // opening fails
  bool open = false;
  int buttons[32] = {};
  int axes[6] = {};
  int raw[32] = {};
};

struct fake_world {
  std::deque<input_event> events;
  std::map<int32_t, fake_pad> pads;
  uint8_t keys[512] = {};
  int opens = 0;
  int closes = 0;

  fake_pad& plug(int32_t id, const char* name = "Pad", uint16_t vendor = 0x045E);
  void add_event(int32_t id);
  void remove_event(int32_t id);
  void key_down(int scancode, bool repeat = false);
  void quit();
};

extern fake_world* g_world;
const input_backend& fake_backend();

}  // namespace input_test
