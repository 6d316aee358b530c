/*
 * Turns keyboard and gamepad input into two console pad records, one set per call of
 * input_poll_events. A poll first drains the backend's events, which attach and detach pads, fire
 * hot keys and collect key taps; then it reads the open pads, lays the keyboard over the first
 * record and, in digital mode, folds the left stick into the direction pad. The slots, the
 * backend, the window services and the queue of waiting taps are file-level state kept between
 * polls without a lock, so calls must not overlap.
 */
#include "port/frontend/input.h"

#include <cstdio>
#include <cstring>

#include "port/core/base/compat.h"
#include "port/frontend/bindings.h"

namespace {

constexpr int kSlots = 2;
constexpr int kSouth = 0, kEast = 1, kWest = 2, kNorth = 3;
constexpr int kRawLeftTrigger = 15;  // raw joystick buttons of remapped pads' triggers
constexpr int kRawRightTrigger = 16;
constexpr int kDigitalLow = 64;      // digital mode: a stick below this presses left/up
constexpr int kDigitalHigh = 192;    // and above this right/down
constexpr uint8_t kStickMin = 0;
constexpr uint8_t kStickMax = 255;

// The console button of each action 0-15.
constexpr uint16_t kButtonMasks[kConsoleButtons] = {
    kPadUp,       kPadDown, kPadLeft, kPadRight, kPadCross, kPadCircle,
    kPadSquare,   kPadTriangle, kPadL1, kPadL2,  kPadR1,    kPadR2,
    kPadL3,       kPadR3,   kPadStart, kPadSelect,
};

// A slot is free while `pad` is null. `id` is compared with the device number in the events, and
// `remapped` is settled once, on attaching.
struct gamepad_slot {
  input_gamepad* pad = nullptr;
  int32_t id = 0;
  bool remapped = false;
};

gamepad_slot g_slots[kSlots];
// Null selects the SDL backend, see backend().
const input_backend* g_backend = nullptr;
input_window_services g_window;

const input_backend& backend() { return g_backend ? *g_backend : sdl_input_backend(); }

// A 0 in the table marks an empty binding, so scancode 0 matches no action.
bool key_bound(int action, int scancode) {
  const int32_t* row = input_keyboard_table()[action];
  for (int i = 0; i < kBindingSlots; ++i)
    if (row[i] != 0 && row[i] == scancode) return true;
  return false;
}


// Opens a newly reported pad in the lowest free slot. A device already held is ignored, so a
// repeated event cannot fill both slots, and with both taken a further pad is left unopened.
void attach(int32_t device) {
  for (const gamepad_slot& s : g_slots)
    if (s.pad && s.id == device) return;
  int slot = -1;
  for (int i = 0; i < kSlots && slot < 0; ++i)
    if (!g_slots[i].pad) slot = i;
  if (slot < 0) return;
  const input_backend& b = backend();
  input_gamepad* pad = b.gamepad_open(device);
  if (!pad) return;
  const char* name = b.gamepad_name(pad);
  gamepad_slot& s = g_slots[slot];
  s.pad = pad;
  s.id = b.gamepad_id(pad);
  // The name may be null, in which case the vendor alone decides.
  s.remapped = b.gamepad_vendor(pad) == kRemappedVendor || (name && strstr(name, kRemappedNamePart));
  printf("pad %d: %s%s\n", slot + 1, name ? name : "?",
         s.remapped ? " (Thor layout: face buttons remapped)" : "");
  fflush(stdout);
}

// Frees the slot without moving the other pad: when pad 1 goes, pad 2 stays player two and the
// next pad attached becomes player one.
void detach(int32_t device) {
  for (int i = 0; i < kSlots; ++i) {
    gamepad_slot& s = g_slots[i];
    if (!s.pad || s.id != device) continue;
    printf("pad %d: disconnected\n", i + 1);
    fflush(stdout);
    backend().gamepad_close(s.pad);
    s = gamepad_slot{};
  }
}

// The tests are independent, so one key bound to several actions triggers them together. Window
// services may be unset; a toggle needs both its getter and its setter.
void toggle_hot_keys(int scancode) {
  if (key_bound(kActVramView, scancode) && g_window.video_vram_view && g_window.video_set_vram_view)
    g_window.video_set_vram_view(!g_window.video_vram_view());
  if (key_bound(kActAnalogToggle, scancode)) {
    input_settings& s = input_current_settings();
    s.analog = !s.analog;
    printf("pad mode: %s\n", s.analog ? "analog" : "digital");
    fflush(stdout);
  }
  if (key_bound(kActFullscreen, scancode) && g_window.video_fullscreen &&
      g_window.video_set_fullscreen)
    g_window.video_set_fullscreen(!g_window.video_fullscreen());
}

// Tells whether one binding code is pressed on this pad. A negative code is an empty binding; the
// rest are triggers, stick directions or plain buttons, tested in that order.
bool code_active(const gamepad_slot& s, int code, const input_settings& set) {
  const input_backend& b = backend();
  if (code < 0) return false;
  if (s.remapped) {
    // Swaps south with east and west with north before the lookup: a binding to code 0 reads
    // button 1 on such a pad.
    if (code == kSouth) code = kEast;
    else if (code == kEast) code = kSouth;
    else if (code == kWest) code = kNorth;
    else if (code == kNorth) code = kWest;
  }
  if (code == kCodeLeftTrigger || code == kCodeRightTrigger) {
    bool left = code == kCodeLeftTrigger;
    if (b.gamepad_axis(s.pad, left ? kAxisLeftTrigger : kAxisRightTrigger) > set.trigger) return true;
    // A remapped pad's trigger may show up as a raw button instead of an axis, so that is tried
    // once the axis has not passed the threshold.
    return s.remapped && b.gamepad_raw_button(s.pad, left ? kRawLeftTrigger : kRawRightTrigger);
  }
  if (code >= kCodeLeftStickLeft && code <= kCodeStickLast) {
    static const int kAxes[] = {kAxisLeftX, kAxisLeftY, kAxisRightX, kAxisRightY};
    // Codes come in pairs per axis, negative direction first: offset 5 gives 5 / 2 = 2, the right
    // stick's X, and 5 % 2 = 1, its positive side.
    int value = b.gamepad_axis(s.pad, kAxes[(code - kCodeLeftStickLeft) / 2]);
    bool positive = (code - kCodeLeftStickLeft) % 2 == 1;  // right, down
    return positive ? value > set.trigger : value < -set.trigger;
  }
  return b.gamepad_button(s.pad, code) != 0;
}

bool row_active(const gamepad_slot& s, const int32_t* row, const input_settings& set) {
  for (int i = 0; i < kBindingSlots; ++i)
    if (code_active(s, row[i], set)) return true;
  return false;
}

uint8_t stick_byte(int value, const input_settings& set) {
  if (value > -set.deadzone && value < set.deadzone) return kPadStickCentre;
  // Maps the signed 16-bit axis to a byte: -32768 gives 0, 0 gives 128 and 32767 gives 255.
  return uint8_t(((value >> 8) + 128) & 0xFF);
}

// Adds to a record the caller has already reset, since buttons are ORed in.
void read_gamepad(const gamepad_slot& s, pad_record* r, const input_settings& set) {
  int32_t (*table)[kBindingSlots] = input_gamepad_table();
  for (int button = 0; button < kConsoleButtons; ++button)
    if (row_active(s, table[button], set)) r->buttons |= kButtonMasks[button];
  if (row_active(s, table[kGamepadModsRow], set)) r->extra |= kPadExtraModsMenu;

  const input_backend& b = backend();
  int lx = kAxisLeftX, ly = kAxisLeftY, rx = kAxisRightX, ry = kAxisRightY;
  // The swap concerns the stick bytes alone; stick directions bound to buttons still read the
  // physical axes in code_active.
  if (set.swap_sticks) {
    lx = kAxisRightX, ly = kAxisRightY, rx = kAxisLeftX, ry = kAxisLeftY;
  }
  r->left_x = stick_byte(b.gamepad_axis(s.pad, lx), set);
  r->left_y = stick_byte(b.gamepad_axis(s.pad, ly), set);
  r->right_x = stick_byte(b.gamepad_axis(s.pad, rx), set);
  r->right_y = stick_byte(b.gamepad_axis(s.pad, ry), set);
}

// Keys pressed since the last poll: a key pressed and released between two
// polls (a quick tap while a frame was slow) still counts as held once.
struct key_taps {
  static constexpr int kKeys = 512;
  bool down[kKeys] = {};
  // Scancode 0 is refused because it stands for an empty binding; the upper bound protects the
  // array.
  void add(int scancode) {
    if (scancode > 0 && scancode < kKeys) down[scancode] = true;
  }
  bool has(int scancode) const { return scancode > 0 && scancode < kKeys && down[scancode]; }
};

// MENDED: every tap a poll found counted at once, so two quick taps that one
// slow pass saw together were acted on as if pressed at the same time, in
// whatever order the reader took their bits (on the start menu, Triangle
// then Down went Down on the mods page first, then back: the Down was
// lost). A poll now takes the first new tap; each later one waits, in the
// order it came, for a poll of its own.
struct pending_taps {
  static constexpr int kMax = 32;
  int scancodes[kMax] = {};
  int count = 0;
  // A tap that arrives with 32 already waiting is dropped.
  void push(int scancode) {
    if (count < kMax) scancodes[count++] = scancode;
  }
  // Takes the oldest tap and closes the gap. The caller must check that `count` is above zero
  // first.
  int pop() {
    const int first = scancodes[0];
    std::memmove(scancodes, scancodes + 1, sizeof(int) * size_t(--count));
    return first;
  }
};
pending_taps g_pending_taps;

// Runs after read_gamepad on the same record: buttons of both add up, while a stick key overrides
// the pad's value for that axis.
void read_keyboard(pad_record* r, const key_taps& taps) {
  int count = 0;
  const uint8_t* keys = backend().keyboard_state(&count);
  // Without a key state, taps alone can still press something.
  if (!keys) count = 0;
  auto held = [&](int action) {
    const int32_t* row = input_keyboard_table()[action];
    for (int i = 0; i < kBindingSlots; ++i)
      if ((row[i] > 0 && row[i] < count && keys[row[i]]) || taps.has(row[i])) return true;
    return false;
  };
  for (int button = 0; button < kConsoleButtons; ++button)
    if (held(button)) r->buttons |= kButtonMasks[button];
  if (held(kActModsMenu)) r->extra |= kPadExtraModsMenu;
  // In this order, so that a later key wins.
  if (held(kActLstickLeft)) r->left_x = kStickMin;
  if (held(kActLstickRight)) r->left_x = kStickMax;
  if (held(kActLstickUp)) r->left_y = kStickMin;
  if (held(kActLstickDown)) r->left_y = kStickMax;
  if (held(kActRstickLeft)) r->right_x = kStickMin;
  if (held(kActRstickRight)) r->right_x = kStickMax;
  if (held(kActRstickUp)) r->right_y = kStickMin;
  if (held(kActRstickDown)) r->right_y = kStickMax;
}

// Digital pads have no sticks: the left stick becomes the direction pad.
void make_digital(pad_record* r) {
  // The comparisons are strict: an axis at -16384 becomes 64 and presses nothing, at -16385 it
  // becomes 63 and presses left. The sticks must be read before they are centred below.
  if (r->left_x < kDigitalLow) r->buttons |= kPadLeft;
  if (r->left_x > kDigitalHigh) r->buttons |= kPadRight;
  if (r->left_y < kDigitalLow) r->buttons |= kPadUp;
  if (r->left_y > kDigitalHigh) r->buttons |= kPadDown;
  r->left_x = r->left_y = r->right_x = r->right_y = kPadStickCentre;
}

}  // namespace

// Returns 0 when the program should quit, leaving `records` untouched, and 1 once both records are
// stored.
int input_poll_events(pad_record* records) {
  if (compat_stop_signal_look()) return 0;
  const input_backend& b = backend();
  input_event e;
  key_taps taps;
  // A tap left from an earlier poll takes this poll's turn, so new taps of other keys queue behind
  // it.
  bool tapped = g_pending_taps.count > 0;
  if (tapped) taps.add(g_pending_taps.pop());
  while (b.poll_event(&e)) {
    switch (e.kind) {
      case input_event_kind::quit:
        return 0;
      case input_event_kind::key_down:
        // Auto-repeat is skipped, or a held key would keep flipping its hot key and adding taps.
        if (e.repeat) break;
        if (key_bound(kActQuit, e.scancode)) return 0;
        // With Triangle and then Down in one pass, Triangle is taken now and Down waits for the
        // next poll. Another tap of the key already taken merges with it.
        if (tapped && !taps.has(e.scancode)) {
          g_pending_taps.push(e.scancode);
        } else {
          taps.add(e.scancode);
          tapped = true;
        }
        // Hot keys act at once, even when the tap itself has been queued.
        toggle_hot_keys(e.scancode);
        break;
      case input_event_kind::gamepad_added:
        attach(e.device);
        break;
      case input_event_kind::gamepad_removed:
        detach(e.device);
        break;
      case input_event_kind::window_changed:
        if (g_window.video_request_redraw) g_window.video_request_redraw();
        break;
      case input_event_kind::other:
        break;
    }
  }

  // Read after the events, so an analog toggle made above already applies to this poll.
  const input_settings& set = input_current_settings();
  pad_record next[kSlots];
  for (int p = 0; p < kSlots; ++p) {
    pad_record& r = next[p];
    pad_record_reset(&r);
    r.analog = set.analog;
    // The first pad counts as connected without a gamepad because the keyboard feeds it.
    r.connected = p == 0 ? 1 : (g_slots[p].pad ? 1 : 0);
    if (g_slots[p].pad) read_gamepad(g_slots[p], &r, set);
  }
  read_keyboard(&next[0], taps);
  // Must follow read_keyboard, so that keys bound to the left stick also become directions.
  if (!set.analog)
    for (pad_record& r : next) make_digital(&r);
  pad_store_records(records, next);
  return 1;
}

void input_close_gamepads() {
  for (gamepad_slot& s : g_slots) {
    if (s.pad) backend().gamepad_close(s.pad);
    s = gamepad_slot{};
  }
}

input_window_services& input_window() { return g_window; }

// Open slots are not closed here, and their later calls go to the new backend, so set it before
// pads are attached.
void input_set_backend(const input_backend* b) { g_backend = b; }

namespace port {

void input_reset_for_tests() {
  // Pads are closed first, while the backend that is to close them is still set.
  input_close_gamepads();
  g_pending_taps = pending_taps{};
  g_window = input_window_services{};
  g_backend = nullptr;
}

}  // namespace port
