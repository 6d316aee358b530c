/*
 * Turns the [keyboard], [gamepad] and [pad] settings into two integer tables and one settings
 * struct, and passes a gamepad mapping file to the input library line by line. input_bindings_load
 * clears and refills each row through bind_keyboard and bind_gamepad, which split a value with
 * binding_value_items and look up its items. The table getters hand out the globals themselves, so
 * a caller sees later rebinding without asking again. For mappings, input_load_mapping_text skips
 * lines that are not for this platform; mapping_line_check only decides what is reported, not what
 * reaches the library.
 */
#include "port/frontend/bindings.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "port/core/base/log.h"
#include "port/core/base/settings.h"
#include "port/frontend/sdl_input.h"

// Indexed by input_action, so the order must follow the enum: kActL1 is 8 and entry 8 is "l1". An
// entry inserted in only one of the two shifts every later key onto the wrong action.
const char* const kActionKeys[kActionCount] = {
    "up",           "down",          "left",         "right",        "cross",
    "circle",       "square",        "triangle",     "l1",           "l2",
    "r1",           "r2",            "l3",           "r3",           "start",
    "select",       "lstick_up",     "lstick_down",  "lstick_left",  "lstick_right",
    "rstick_up",    "rstick_down",   "rstick_left",  "rstick_right", "fullscreen",
    "analog_toggle", "vram_view",    "quit",         "mods_menu",
};

namespace {

constexpr const char kKeyboardSection[] = "keyboard";
constexpr const char kGamepadSection[] = "gamepad";
constexpr const char kPadSection[] = "pad";
constexpr long kDefaultDeadzonePercent = 10;
constexpr long kDefaultTriggerPercent = 50;
constexpr long kAxisFull = 32767;
constexpr long kPercent = 100;
constexpr size_t kGuidDigits = 32;

struct gamepad_name {
  const char* name;
  int code;
};
// Codes 16 to 19 and 21 to 25 have no name here, so no setting can bind them.
const gamepad_name kGamepadNames[] = {
    {"south", 0},           {"east", 1},
    {"west", 2},            {"north", 3},
    {"back", 4},            {"guide", 5},
    {"start", 6},           {"leftstick", 7},
    {"rightstick", 8},      {"leftshoulder", 9},
    {"rightshoulder", 10},  {"dpup", 11},
    {"dpdown", 12},         {"dpleft", 13},
    {"dpright", 14},        {"misc1", 15},
    {"touchpad", 20},       {"lefttrigger", 26},
    {"righttrigger", 27},   {"leftstick_left", 28},
    {"leftstick_right", 29}, {"leftstick_up", 30},
    {"leftstick_down", 31}, {"rightstick_left", 32},
    {"rightstick_right", 33}, {"rightstick_up", 34},
    {"rightstick_down", 35},
};

// Static storage starts as zeros, and 0 already means no key, so this table needs no constructor,
// unlike the gamepad one.
int32_t g_keyboard[kActionCount][kBindingSlots];
// Until the bindings are read, no gamepad input is bound to anything.
struct gamepad_table {
  int32_t rows[kGamepadRows][kBindingSlots];
  // Zeroed storage would not do here: code 0 is "south", so every slot would start out bound to
  // that button.
  gamepad_table() {
    for (auto& row : rows)
      for (int32_t& code : row) code = kNoGamepadInput;
  }
};
gamepad_table g_gamepad_table;
int32_t (&g_gamepad)[kGamepadRows][kBindingSlots] = g_gamepad_table.rows;
input_settings g_settings;

bool blank(char c) { return c == ' ' || c == '\t'; }

// A percentage setting on the 0..32767 axis scale (integer division). Values
// so large that the product leaves the 32-bit range saturate.
int32_t axis_scale(long percent) {
  // 10 percent gives 327670 / 100 = 3276 and 50 percent gives 16383, the same as the defaults in
  // input_settings. The builtin catches a product that overflows long; the comparisons below catch
  // one that fits a 64-bit long but not int32_t.
  long product;
  if (__builtin_mul_overflow(percent, kAxisFull, &product))
    return percent < 0 ? INT32_MIN : INT32_MAX;
  long scaled = product / kPercent;
  if (scaled > INT32_MAX) return INT32_MAX;
  if (scaled < INT32_MIN) return INT32_MIN;
  return int32_t(scaled);
}

bool hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool all_digits(const char* s, const char* end) {
  // An empty run is no number, which is what refuses "b" alone or "h.1".
  if (s == end) return false;
  for (; s < end; ++s)
    if (*s < '0' || *s > '9') return false;
  return true;
}

// A mapping value naming an input: [+-] then b<n>, a<n> or h<n>.<n>, then an
// optional ~ (inverted axis).
bool mapping_input_value(const char* v, const char* end) {
  if (v < end && (*v == '+' || *v == '-')) ++v;
  // The `end > v` test comes first so that a value of just a sign does not look back at the sign
  // or beyond. "+a1~" is reduced to "a1" here.
  if (end > v && end[-1] == '~') --end;
  if (v == end) return false;
  char kind = *v++;
  if (kind == 'b' || kind == 'a') return all_digits(v, end);
  if (kind != 'h') return false;
  // The search is bounded by `end` because the line runs on after this item; an unbounded one
  // could find a dot in a later item. "h0.4" splits into "0" and "4", and both must be digits.
  const char* dot = static_cast<const char*>(memchr(v, '.', size_t(end - v)));
  return dot && all_digits(v, dot) && all_digits(dot + 1, end);
}

// Items whose values are not inputs.
bool free_value_item(const char* name, size_t length) {
  // The names are compared by length first because `name` points into the middle of a line and has
  // no NUL at its end.
  static const char* const kNames[] = {"platform", "crc", "hint", "sdk>=", "sdk<="};
  for (const char* n : kNames)
    if (strlen(n) == length && memcmp(n, name, length) == 0) return true;
  return false;
}

void set_reason(char* reason, size_t size, const char* format, const std::string& item = {}) {
  // A zero size leaves the buffer untouched; otherwise the text is cut to fit and terminated.
  // Formats without a %s simply ignore the extra argument.
  if (size) snprintf(reason, size, format, item.c_str());
}

// A [pad] percentage (the store names a value that is no number and gives
// the default); a number outside 0..100 is named too and kept.
long pad_percent(const char* key, long default_percent) {
  // An out-of-range number goes on to axis_scale as it is: 150 percent becomes 49150, beyond the
  // axis range.
  const long value = settings_get_int(kPadSection, key, default_percent);
  if (value < 0 || value > kPercent)
    port_log("config.ini: [pad] %s = %s is outside 0 to 100 percent", key,
             settings_get_string(kPadSection, key));
  return value;
}

}  // namespace

int32_t (*input_keyboard_table())[kBindingSlots] { return g_keyboard; }
int32_t (*input_gamepad_table())[kBindingSlots] { return g_gamepad; }
input_settings& input_current_settings() { return g_settings; }

int binding_value_items(const char* value, char items[kBindingSlots][kBindingItemMax + 1]) {
  int n = 0;
  const char* p = value;
  // A skipped item takes no slot, so "a,,b" fills slots 0 and 1. Text after the fourth kept item
  // is not looked at.
  while (n < kBindingSlots) {
    const char* comma = strchr(p, ',');
    const char* end = comma ? comma : p + strlen(p);
    const char* b = p;
    const char* e = end;
    while (b < e && blank(*b)) ++b;
    while (e > b && blank(e[-1])) --e;
    size_t length = size_t(e - b);
    // The upper limit leaves room for the NUL in a buffer of kBindingItemMax + 1 bytes.
    if (length > 0 && length <= kBindingItemMax) {
      memcpy(items[n], b, length);
      items[n][length] = '\0';
      ++n;
    }
    if (!comma) break;
    p = comma + 1;
  }
  return n;
}

int gamepad_input_code(const char* name) {
  for (const gamepad_name& g : kGamepadNames)
    if (strcasecmp(g.name, name) == 0) return g.code;
  return kNoGamepadInput;
}

void bind_keyboard(int action, const char* key) {
  int32_t* row = g_keyboard[action];
  // Cleared before the setting is read, so a missing key unbinds the action and a shorter list
  // leaves no old codes in the remaining slots.
  for (int i = 0; i < kBindingSlots; ++i) row[i] = 0;
  const char* value = settings_get_string(kKeyboardSection, key);
  if (!value) return;
  char items[kBindingSlots][kBindingItemMax + 1];
  int n = binding_value_items(value, items);
  for (int i = 0; i < n; ++i) {
    row[i] = sdl_input_scancode_from_name(items[i]);
    // An unknown name keeps its slot, holding 0, and the items after it stay in their own slots.
    if (row[i] == 0) port_log("settings: unknown key \"%s\" for keyboard.%s", items[i], key);
  }
}

void bind_gamepad(int row_index, const char* key) {
  int32_t* row = g_gamepad[row_index];
  // The empty value is -1 here rather than 0, since 0 is a real button code.
  for (int i = 0; i < kBindingSlots; ++i) row[i] = kNoGamepadInput;
  const char* value = settings_get_string(kGamepadSection, key);
  if (!value) return;
  char items[kBindingSlots][kBindingItemMax + 1];
  int n = binding_value_items(value, items);
  for (int i = 0; i < n; ++i) {
    row[i] = gamepad_input_code(items[i]);
    if (row[i] == kNoGamepadInput)
      port_log("settings: unknown gamepad input \"%s\" for gamepad.%s", items[i], key);
  }
}

void input_bindings_load() {
  for (int a = 0; a < kActionCount; ++a) bind_keyboard(a, kActionKeys[a]);
  for (int a = 0; a < kConsoleButtons; ++a) bind_gamepad(a, kActionKeys[a]);
  // The mods menu is action 28 but gamepad row 16, so it cannot share the loop above, where row
  // and action index are equal.
  bind_gamepad(kGamepadModsRow, kActionKeys[kActModsMenu]);

  // Built in a local and assigned whole, so a reload also replaces an analog value that was
  // flipped while running.
  input_settings s;
  const char* mode = settings_get_string(kPadSection, "mode");
  s.analog = (mode && strcasecmp(mode, "digital") == 0) ? 0 : 1;
  // MENDED: a [pad] value the pads cannot use was taken silently (a mode
  // that is neither word played analog; a dead zone past 100 percent keeps
  // the sticks centred for ever): each is named at start-up, as the other
  // settings are.
  if (mode && strcasecmp(mode, "digital") != 0 && strcasecmp(mode, "analog") != 0)
    port_log("config.ini: [pad] mode = %s is not analog or digital; using analog", mode);
  s.deadzone = axis_scale(pad_percent("deadzone", kDefaultDeadzonePercent));
  s.trigger = axis_scale(pad_percent("trigger", kDefaultTriggerPercent));
  s.swap_sticks = settings_get_bool(kGamepadSection, "swap_sticks", 0);
  g_settings = s;

  const char* mappings = settings_get_string(kGamepadSection, "mappings");
  if (mappings && *mappings) {
    // The returned path is owned here and freed below; free accepts null, so only the load needs
    // the test. A failed load has already been logged, so its result is not used.
    char* path = settings_data_path(mappings);
    if (path) input_load_mappings(path);
    free(path);
  }
}

int mapping_line_platform(const char* line, const char* platform) {
  // The library's file call: the text after "platform:" up to the next
  // comma, compared with its own platform name without regard to case;
  // names of 62 characters or more never match.
  static const char kField[] = "platform:";
  const char* field = strstr(line, kField);
  if (!field) return -1;
  // sizeof counts the terminating NUL, hence the minus one to land just after the colon.
  field += sizeof kField - 1;
  const char* comma = strchr(field, ',');
  // A platform field that ends the line without a comma counts as no field at all.
  if (!comma) return -1;
  size_t length = size_t(comma - field);
  constexpr size_t kPlatformRoom = 64;
  // A length of 61 is the longest that can still match: 62 + 2 reaches 64.
  if (length + 2 >= kPlatformRoom) return 0;
  return strlen(platform) == length && strncasecmp(field, platform, length) == 0 ? 1 : 0;
}

int mapping_line_check(const char* line, char* reason, size_t reason_size) {
  // A line without any comma is measured whole as the GUID; if that passes, it fails below as
  // having no name.
  const char* guid_end = strchr(line, ',');
  size_t guid_length = guid_end ? size_t(guid_end - line) : strlen(line);
  bool guid_ok = guid_length == kGuidDigits;
  for (size_t i = 0; guid_ok && i < guid_length; ++i) guid_ok = hex_digit(line[i]);
  if (!guid_ok) {
    set_reason(reason, reason_size, "GUID is not 32 hex digits");
    return 0;
  }
  const char* name = guid_end ? guid_end + 1 : nullptr;
  const char* name_end = name ? strchr(name, ',') : nullptr;
  // The name must be non-empty and closed by a comma, even when no items follow.
  if (!name_end || name_end == name) {
    set_reason(reason, reason_size, "no name");
    return 0;
  }
  const char* p = name_end + 1;
  while (*p) {
    const char* comma = strchr(p, ',');
    const char* end = comma ? comma : p + strlen(p);
    // Empty items are passed over, so a trailing comma or a doubled one is accepted.
    if (end > p) {
      const char* colon = static_cast<const char*>(memchr(p, ':', size_t(end - p)));
      const char* n = p;
      if (*n == '+' || *n == '-') ++n;
      // Needs a name between the optional sign and the colon, and at least one character after it.
      // "+leftx:a0" passes with name "leftx" and value "a0"; "+:a0" and "leftx:" do not.
      bool ok = colon && colon > n && colon + 1 < end;
      if (ok && !free_value_item(n, size_t(colon - n))) ok = mapping_input_value(colon + 1, end);
      if (!ok) {
        set_reason(reason, reason_size, "bad item \"%s\"", std::string(p, end));
        return 0;
      }
    }
    if (!comma) break;
    p = comma + 1;
  }
  return 1;
}

int input_load_mappings(const char* path) {
  FILE* f = fopen(path, "rb");
  if (!f) {
    port_log("gamepad mappings %s: %s", path, strerror(errno));
    return -1;
  }
  std::string text;
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, got);
  bool failed = ferror(f) != 0;
  // Kept before fclose, which may change errno.
  int saved = errno;
  fclose(f);
  if (failed) {
    port_log("gamepad mappings %s: %s", path, strerror(saved));
    return -1;
  }

  return input_load_mapping_text(path, text);
}

int input_load_mapping_text(const char* path, const std::string& text) {
  const char* platform = sdl_input_platform();
  // The library looks for the end of a line as in a C string: a NUL byte
  // ends that line and the rest of the file with it.
  const size_t nul = text.find('\0');
  size_t start = 0;
  int number = 0;
  while (start < text.size()) {
    size_t newline = text.find('\n', start);
    size_t end = newline == std::string::npos ? text.size() : newline;
    // Counts skipped lines as well, so reported numbers match the file as an editor shows it.
    ++number;
    // Without a NUL, `nul` is npos, the largest size_t, and this stays false. With one, the line
    // stops at it and `start` jumps to the end of the text, which ends the loop.
    bool cut = nul < end;
    if (cut) end = nul;
    std::string line = text.substr(start, end - start);
    start = cut ? text.size() : end + 1;

    // Only the check sees the text without its carriage return, which would otherwise spoil the
    // last item's value; the library gets the line unaltered.
    std::string bare = line;
    if (!bare.empty() && bare.back() == '\r') bare.pop_back();
    size_t first = bare.find_first_not_of(" \t");
    bool comment = first != std::string::npos && bare[first] == '#';
    bool empty = first == std::string::npos;

    int platform_match = mapping_line_platform(line.c_str(), platform);
    if (platform_match == 0) continue;
    if (platform_match < 0) {
      if (!comment && !empty) port_log("gamepad mappings %s:%d: no platform field", path, number);
      continue;
    }
    // Written only when the check returns 0, and read only in that case.
    char reason[256];
    int conforms = mapping_line_check(bare.c_str(), reason, sizeof reason);
    // Called even when the line does not conform or is a comment, since the library has its own
    // rules for what it takes. Comments are then left out of the reports, and a form error is
    // reported in preference to a refusal.
    int added = sdl_input_add_mapping(line.c_str());
    if (comment) continue;
    if (!conforms)
      port_log("gamepad mappings %s:%d: %s", path, number, reason);
    else if (added < 0)
      port_log("gamepad mappings %s:%d: %s", path, number, sdl_input_error());
  }
  return 0;
}
