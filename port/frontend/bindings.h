// Keyboard and gamepad bindings: the [keyboard], [gamepad] and [pad]
// settings turned into the tables the input poll consults, and the gamepad
// mapping file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Actions, in table order; the settings key of each is in kActionKeys.
enum input_action : int {
  kActUp, kActDown, kActLeft, kActRight,
  kActCross, kActCircle, kActSquare, kActTriangle,
  kActL1, kActL2, kActR1, kActR2, kActL3, kActR3, kActStart, kActSelect,
  kActLstickUp, kActLstickDown, kActLstickLeft, kActLstickRight,
  kActRstickUp, kActRstickDown, kActRstickLeft, kActRstickRight,
  kActFullscreen, kActAnalogToggle, kActVramView, kActQuit, kActModsMenu,
  kActionCount
};
extern const char* const kActionKeys[kActionCount];

constexpr int kConsoleButtons = 16;   // actions 0-15 are the console's buttons
constexpr int kBindingSlots = 4;      // keys or gamepad inputs per action
constexpr int kGamepadRows = 17;      // the console buttons, then the mods menu
constexpr int kGamepadModsRow = 16;
constexpr int kNoGamepadInput = -1;
constexpr size_t kBindingItemMax = 47;  // longer items are skipped

// Gamepad input codes: below 26 a gamepad button by position; then the
// trigger and stick half-axes the input poll interprets.
constexpr int kCodeLeftTrigger = 26;
constexpr int kCodeRightTrigger = 27;
constexpr int kCodeLeftStickLeft = 28;   // 28-35: left x -/+, left y -/+, right x, right y
constexpr int kCodeStickLast = 35;

struct input_settings {
  int32_t analog = 1;         // 1 unless [pad] mode is "digital"; the analog_toggle key flips it
  int32_t deadzone = 3276;    // 0..32767
  int32_t trigger = 16383;    // 0..32767
  int32_t swap_sticks = 0;
};

// The tables: 0 is no key, kNoGamepadInput no gamepad input.
int32_t (*input_keyboard_table())[kBindingSlots];  // kActionCount rows
int32_t (*input_gamepad_table())[kBindingSlots];   // kGamepadRows rows
input_settings& input_current_settings();

// Fills one keyboard row (action index) from [keyboard] `key`.
void bind_keyboard(int action, const char* key);
// Fills one gamepad row from [gamepad] `key`.
void bind_gamepad(int row, const char* key);

// The code of a gamepad input name (any case), or kNoGamepadInput.
int gamepad_input_code(const char* name);

// Every binding and input setting, then the [gamepad] mappings file. Called
// by the window's start after the windowing library is up.
void input_bindings_load();

// Splits a binding value into its items: at commas, each trimmed of spaces
// and tabs, empty ones and those longer than kBindingItemMax skipped, at
// most kBindingSlots kept. Returns how many; items[i] holds NUL-terminated
// text.
int binding_value_items(const char* value, char items[kBindingSlots][kBindingItemMax + 1]);

// Checks one line of a gamepad mapping file that names this platform
// against the database form (32 hex digits, a name, then name:value items
// with button, axis or hat values). 1 when it conforms; else 0 with the
// reason in `reason`.
int mapping_line_check(const char* line, char* reason, size_t reason_size);

// What the library's mapping-file call does with a line: 1 when it names
// this platform (its "platform:NAME," field), 0 for another platform, -1
// when it has no such field.
int mapping_line_platform(const char* line, const char* platform);

// Loads a mapping file line by line; every line the library's file call
// would take goes to the library. Lines of this platform that are off the
// database form or refused, and lines without a platform field, are
// reported with their line number. -1 when the file cannot be read.
int input_load_mappings(const char* path);
// The same over the file's text; `path` names it in messages.
int input_load_mapping_text(const char* path, const std::string& text);
