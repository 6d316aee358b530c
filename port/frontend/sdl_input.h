// The thin layer between the input code and the windowing library: window
// events, gamepads, the keyboard state, key names and gamepad mappings. It
// is the only input file that sees the library; the input poll reaches it
// through `input_backend`, which tests replace with a fake.
#pragma once

#include <cstdint>

// One window event, as far as input cares.
// window_changed: the window's picture was lost or changed shape (uncovered,
// resized, shown, restored): it must be drawn again.
enum class input_event_kind {
  other,
  quit,
  key_down,
  gamepad_added,
  gamepad_removed,
  window_changed
};

struct input_event {
  input_event_kind kind = input_event_kind::other;
  int scancode = 0;     // key_down
  bool repeat = false;  // key_down: an auto-repeat of a held key
  int32_t device = 0;   // gamepad_added/removed: the device id
};

// An open gamepad (opaque).
struct input_gamepad;

// Gamepad axes by their library numbers.
constexpr int kAxisLeftX = 0;
constexpr int kAxisLeftY = 1;
constexpr int kAxisRightX = 2;
constexpr int kAxisRightY = 3;
constexpr int kAxisLeftTrigger = 4;
constexpr int kAxisRightTrigger = 5;

struct input_backend {
  // Takes the next queued event; 0 when the queue is empty.
  int (*poll_event)(input_event* out) = nullptr;
  // Opens a gamepad by device id; null when it cannot be opened.
  input_gamepad* (*gamepad_open)(int32_t device) = nullptr;
  void (*gamepad_close)(input_gamepad* pad) = nullptr;
  int32_t (*gamepad_id)(input_gamepad* pad) = nullptr;
  const char* (*gamepad_name)(input_gamepad* pad) = nullptr;  // null when it has none
  uint16_t (*gamepad_vendor)(input_gamepad* pad) = nullptr;   // USB vendor id
  int (*gamepad_button)(input_gamepad* pad, int button) = nullptr;  // 1 held
  int (*gamepad_axis)(input_gamepad* pad, int axis) = nullptr;      // -32768..32767
  // A button of the gamepad's underlying joystick, by raw number.
  int (*gamepad_raw_button)(input_gamepad* pad, int button) = nullptr;
  // The keyboard state array by scancode (nonzero held) and its length.
  const uint8_t* (*keyboard_state)(int* count) = nullptr;
};

// The library's implementation of every backend operation.
const input_backend& sdl_input_backend();

// The scancode of a key name as the library spells it; 0 for none.
int sdl_input_scancode_from_name(const char* name);

// Adds one gamepad mapping line; the library's result (1 added, 0 updated,
// negative refused: sdl_input_error then holds the reason).
int sdl_input_add_mapping(const char* line);
const char* sdl_input_error();
// The library's platform name ("Linux", "Windows", ...).
const char* sdl_input_platform();
