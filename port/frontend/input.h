// The host's once-a-frame look at the window system: window events, the
// host's hot keys, gamepads coming and going, and both pad records rebuilt
// from the keyboard and gamepads through the bindings.
#pragma once

#include "port/devices/pads.h"
#include "port/frontend/sdl_input.h"

// Drains the event queue and rebuilds the two records (pad 1, pad 2); they
// are stored as a whole under the pads' lock. 0 when the player asked to
// quit (window closed or a quit key; later events stay queued), else 1.
int input_poll_events(pad_record* records);

// Closes the gamepads the poll opened (the window's shutdown).
void input_close_gamepads();

// What the hot keys change in the window. Filled by the wiring; an empty
// pair leaves its key without effect.
struct input_window_services {
  int (*video_fullscreen)() = nullptr;
  void (*video_set_fullscreen)(int on) = nullptr;
  int (*video_vram_view)() = nullptr;
  void (*video_set_vram_view)(int on) = nullptr;
  // The window's picture must be drawn again (window events).
  void (*video_request_redraw)() = nullptr;
};
input_window_services& input_window();

// The backend the poll uses; null restores the windowing library's.
void input_set_backend(const input_backend* backend);

// Remapped gamepads report their face buttons by label: the poll exchanges
// south with east and west with north for them.
constexpr uint16_t kRemappedVendor = 0x2020;
constexpr const char kRemappedNamePart[] = "Odin";

namespace port {
// Test support: closes and forgets both gamepad slots, clears the window
// services and restores the library's backend.
void input_reset_for_tests();
}  // namespace port
