#include "port/core/base/settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "port/core/base/log.h"
#include "port/core/base/platform/file_replace.h"

namespace port {
namespace {

const char kDefaultText[] =
    "# Bolto Skyrift settings.\n"
    "#\n"
    "# Lines are `key = value` under a [section]; lines starting with # or ; are\n"
    "# comments. To get one setting's default back, delete its line. To get every\n"
    "# default back, delete this file: it is written again at the next start.\n"
    "\n"
    "[game]\n"
    "# Not read at present.\n"
    "disc =\n"
    "\n"
    "[cards]\n"
    "# Memory-card images (raw 128 KiB files). A plain name lives in the data\n"
    "# folder, ~/name under the home folder, /name is used as it is. An empty\n"
    "# value leaves the slot without a card.\n"
    "slot1 = card1.mcd\n"
    "slot2 = card2.mcd\n"
    "# yes: create the slot 2 card when its file is missing; no: slot 2 holds a\n"
    "# card only when its file exists.\n"
    "slot2_insert = no\n"
    "# The cards a modded run uses in place of slot1 and slot2.\n"
    "slot1_mods = card1-mods.mcd\n"
    "slot2_mods = card2-mods.mcd\n"
    "\n"
    "[video]\n"
    "# Window size: 320x240 times scale.\n"
    "scale = 3\n"
    "fullscreen = no\n"
    "# display: fit, integer or fill. Empty: integer_scale decides (yes: integer,\n"
    "# no: fit).\n"
    "integer_scale = no\n"
    "display =\n"
    "# Frames-per-second counter and smooth (linear) filtering.\n"
    "fps = no\n"
    "smooth = no\n"
    "\n"
    "[audio]\n"
    "# volume 0..100.\n"
    "volume = 100\n"
    "mute = no\n"
    "\n"
    "[pad]\n"
    "# mode: analog or digital. deadzone and trigger in percent of the stick\n"
    "# and trigger travel.\n"
    "mode = analog\n"
    "deadzone = 10\n"
    "trigger = 50\n"
    "\n"
    "[keyboard]\n"
    "# Key names as the windowing library spells them (Up, Return, Right Shift,\n"
    "# A, F11, ...); several keys separated by commas; empty: no key.\n"
    "up = Up\n"
    "down = Down\n"
    "left = Left\n"
    "right = Right\n"
    "cross = X\n"
    "circle = C\n"
    "square = Z\n"
    "triangle = S\n"
    "l1 = W\n"
    "l2 = Q\n"
    "r1 = E\n"
    "r2 = R\n"
    "l3 =\n"
    "r3 =\n"
    "start = Return\n"
    "select = Right Shift\n"
    "lstick_up = I\n"
    "lstick_down = K\n"
    "lstick_left = J\n"
    "lstick_right = L\n"
    "rstick_up =\n"
    "rstick_down =\n"
    "rstick_left =\n"
    "rstick_right =\n"
    "# Host keys.\n"
    "fullscreen = F11\n"
    "analog_toggle = F3\n"
    "vram_view = Tab\n"
    "quit = Escape\n"
    "mods_menu = M\n"
    "\n"
    "[gamepad]\n"
    "# Buttons by position: south, east, west, north, leftshoulder,\n"
    "# rightshoulder, lefttrigger, righttrigger, leftstick, rightstick, back,\n"
    "# start, guide, dpup, dpdown, dpleft, dpright, misc1, touchpad; stick\n"
    "# directions: leftstick_left, leftstick_right, leftstick_up,\n"
    "# leftstick_down and the same for rightstick. Several separated by commas.\n"
    "cross = south\n"
    "circle = east\n"
    "square = west\n"
    "triangle = north\n"
    "l1 = leftshoulder\n"
    "r1 = rightshoulder\n"
    "l2 = lefttrigger\n"
    "r2 = righttrigger\n"
    "l3 = leftstick\n"
    "r3 = rightstick\n"
    "select = back\n"
    "start = start\n"
    "up = dpup\n"
    "down = dpdown\n"
    "left = dpleft\n"
    "right = dpright\n"
    "swap_sticks = no\n"
    "# A gamepad mapping database file (found as the cards are).\n"
    "mappings =\n"
    "mods_menu = rightstick\n"
    "\n"
    "[mods]\n"
    "# startup: ask, vanilla or mods. enabled: mod ids separated by commas,\n"
    "# all, or empty.\n"
    "startup = ask\n"
    "enabled = fast_skates\n"
    "fast_skates.speed = 2x\n";

struct settings_row {
  char* section;  // names and the first value are copies in the arena
  char* key;
  char* value;
  uint64_t hash;        // of the folded section and key
  bool value_owned;     // a later value: its own allocation
  bool reported;        // the value was found unusable and said so
};

// The rows' copies of names and first values, in chunks, so that a load of
// many keys does not allocate for every string. Chunks are released only
// when the store is emptied.
struct arena_chunk {
  arena_chunk* next;
  size_t used, size;
};
constexpr size_t kArenaChunkBytes = 64 * 1024;
arena_chunk* g_arena = nullptr;

char* arena_bytes(size_t n) {
  if (!g_arena || g_arena->size - g_arena->used < n) {
    size_t size = n > kArenaChunkBytes / 4 ? n : kArenaChunkBytes;
    arena_chunk* c = static_cast<arena_chunk*>(malloc(sizeof(arena_chunk) + size));
    if (!c) abort();
    c->used = 0;
    c->size = size;
    if (g_arena && size != kArenaChunkBytes) {
      // A long string gets a chunk of its own; the current one stays open.
      c->next = g_arena->next;
      g_arena->next = c;
      c->used = n;
      return reinterpret_cast<char*>(c + 1);
    }
    c->next = g_arena;
    g_arena = c;
  }
  char* p = reinterpret_cast<char*>(g_arena + 1) + g_arena->used;
  g_arena->used += n;
  return p;
}

// A string's copy with its NUL, in the arena or (owned) on its own.
char* copy_into(char* p, std::string_view s) {
  if (!s.empty()) memcpy(p, s.data(), s.size());
  p[s.size()] = '\0';
  return p;
}

settings_row* g_rows = nullptr;
size_t g_row_count = 0;
size_t g_row_capacity = 0;
// Open-addressed index of the rows by folded section and key, so that
// loading many keys takes linear time. Its size is a power of two, at most
// half full. A slot holds the row + 1 (0: free) and the hash's top half, so
// a probe rarely has to look at a row.
struct index_slot {
  uint32_t row;
  uint32_t hash_top;
};
index_slot* g_slots = nullptr;
size_t g_slot_count = 0;
std::string g_path;
bool g_have_path = false;
std::string g_base;
bool g_have_base = false;
card_slot_set_path_fn g_card_slot = nullptr;

char* copy_string(const char* s) {
  char* p = strdup(s);
  if (!p) abort();
  return p;
}

char* copy_view(std::string_view s) {
  char* p = static_cast<char*>(malloc(s.size() + 1));
  if (!p) abort();
  return copy_into(p, s);
}

// White space as the C locale has it, whatever locale the process runs in.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Trims white space at both ends.
std::string_view trimmed(std::string_view s) {
  size_t begin = 0, end = s.size();
  while (begin < end && is_space(s[begin])) ++begin;
  while (end > begin && is_space(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

// The part of a line that counts: its first 1023 characters, trimmed.
std::string_view line_text(const char* begin, const char* end) {
  if (size_t(end - begin) > kSettingsLineMax) end = begin + kSettingsLineMax;
  return trimmed(std::string_view(begin, size_t(end - begin)));
}

bool is_comment(std::string_view line) {
  return line.empty() || line[0] == '#' || line[0] == ';';
}

// Section name of a header line ("[name]..."), or false when the line is
// not one.
bool section_of(std::string_view line, std::string_view* section) {
  if (line[0] != '[') return false;
  size_t close = line.find(']');
  if (close == std::string_view::npos) return false;
  *section = trimmed(line.substr(1, close - 1)).substr(0, kSettingsSectionMax);
  return true;
}

// A name as the store keeps it: a C string, so a NUL ends it.
std::string_view as_name(std::string_view s) {
  return s.empty() ? s : s.substr(0, strnlen(s.data(), s.size()));
}

// Names compare without regard to ASCII case (whatever the locale).
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// A hash of the section and the key, eight bytes at a time, each byte
// without its 0x20 bit: names that differ only in ASCII case hash alike.
uint64_t mix_name(uint64_t h, std::string_view s) {
  constexpr uint64_t kFold = 0xDFDFDFDFDFDFDFDFull;
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    memcpy(&w, s.data() + i, 8);
    h = (h ^ (w & kFold)) * kMul;
    h ^= h >> 29;
  }
  uint64_t tail = 0;
  for (size_t k = 0; i + k < s.size(); ++k) tail |= uint64_t(uint8_t(s[i + k]) & 0xDF) << (8 * k);
  h = (h ^ tail ^ (uint64_t(s.size()) << 56)) * kMul;
  return h ^ (h >> 31);
}

uint64_t name_hash(std::string_view section, std::string_view key) {
  return mix_name(mix_name(0xCBF29CE484222325ull, section), key);
}

// The slot that holds the row of a section and key, or the free slot where
// it would go. The index must have room.
index_slot* find_slot(std::string_view section, std::string_view key, uint64_t hash) {
  size_t mask = g_slot_count - 1;
  uint32_t top = uint32_t(hash >> 32);
  for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
    index_slot& slot = g_slots[i];
    if (slot.row == 0) return &slot;
    if (slot.hash_top != top) continue;
    const settings_row& row = g_rows[slot.row - 1];
    if (row.hash == hash && same_name(row.section, section) && same_name(row.key, key))
      return &slot;
  }
}

// Makes the index big enough for `rows` rows (at most half full) and files
// every row again.
void grow_index(size_t rows) {
  size_t count = g_slot_count ? g_slot_count : 2 * kSettingsInitialRows;
  while (count < 2 * rows) count *= 2;
  if (count == g_slot_count) return;
  free(g_slots);
  g_slots = static_cast<index_slot*>(calloc(count, sizeof(index_slot)));
  if (!g_slots) abort();
  g_slot_count = count;
  size_t mask = g_slot_count - 1;
  for (size_t r = 0; r < g_row_count; ++r) {
    uint64_t hash = g_rows[r].hash;
    size_t i = size_t(hash) & mask;
    while (g_slots[i].row != 0) i = (i + 1) & mask;
    g_slots[i] = {uint32_t(r + 1), uint32_t(hash >> 32)};
  }
}

settings_row* find_row(std::string_view section, std::string_view key) {
  if (g_slot_count == 0) return nullptr;
  uint32_t row = find_slot(section, key, name_hash(section, key))->row;
  return row ? &g_rows[row - 1] : nullptr;
}

// Sets a value, replacing the row of the same section and key or adding a
// row.
void set_row(std::string_view section, std::string_view key, std::string_view value) {
  if (2 * (g_row_count + 1) > g_slot_count) grow_index(g_row_count + 1);
  uint64_t hash = name_hash(section, key);
  index_slot* slot = find_slot(section, key, hash);
  if (slot->row != 0) {
    settings_row& row = g_rows[slot->row - 1];
    // Copy first: the value may be the row's own current value.
    char* copy = copy_view(value);
    if (row.value_owned) free(row.value);
    row.value = copy;
    row.value_owned = true;
    row.reported = false;
    return;
  }
  if (g_row_count == g_row_capacity) {
    size_t capacity = g_row_capacity ? g_row_capacity * 2 : kSettingsInitialRows;
    void* rows = realloc(g_rows, capacity * sizeof(settings_row));
    if (!rows) abort();
    g_rows = static_cast<settings_row*>(rows);
    g_row_capacity = capacity;
  }
  char* p = arena_bytes(section.size() + key.size() + value.size() + 3);
  char* section_copy = copy_into(p, section);
  char* key_copy = copy_into(section_copy + section.size() + 1, key);
  char* value_copy = copy_into(key_copy + key.size() + 1, value);
  g_rows[g_row_count] = {section_copy, key_copy, value_copy, hash, false, false};
  *slot = {uint32_t(++g_row_count), uint32_t(hash >> 32)};
}

// Room for `more` further rows in the row array and the index at once, so
// that a large file does not grow them step by step.
void reserve_rows(size_t more) {
  size_t rows = g_row_count + more;
  if (rows > g_row_capacity) {
    void* grown = realloc(g_rows, rows * sizeof(settings_row));
    if (!grown) abort();
    g_rows = static_cast<settings_row*>(grown);
    g_row_capacity = rows;
  }
  grow_index(rows);
}

void parse_text(const char* text, size_t size, const char* label) {
  // At most one row per line; a file of many empty lines must not reserve
  // much, so the room set aside at once is capped (rows still grow beyond).
  constexpr size_t kMaxReservedRows = 1 << 18;
  size_t lines = 1;
  for (const char* p = text; lines < kMaxReservedRows &&
                             (p = static_cast<const char*>(memchr(p, '\n', size_t(text + size - p))));
       ++p)
    ++lines;
  reserve_rows(lines);
  std::string_view section;
  const char* end = text + size;
  int number = 0;
  for (const char* p = text; p < end;) {
    const char* nl = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
    const char* line_end = nl ? nl : end;
    ++number;
    std::string_view line = line_text(p, line_end);
    p = nl ? nl + 1 : end;
    if (is_comment(line)) continue;
    // Names are C strings: a NUL inside a line ends the name or value it
    // falls in (rare, so it is looked for once per line).
    const bool has_nul = memchr(line.data(), 0, line.size()) != nullptr;
    auto cut = [has_nul](std::string_view v) { return has_nul ? as_name(v) : v; };
    std::string_view name;
    if (section_of(line, &name)) {
      section = cut(name);
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      port_log("%s:%d: not `key = value`: %s", label, number, std::string(line).c_str());
      continue;
    }
    set_row(section, cut(trimmed(line.substr(0, eq))), cut(trimmed(line.substr(eq + 1))));
  }
}

// "%s/%s" of an absolute base and the program's folder; otherwise
// "%s/%s/%s" of HOME (or "."), the fallback folder and the program's folder.
std::string folder_rule(const char* base, const char* fallback) {
  std::string out;
  if (base && base[0] == '/') {
    out = base;
  } else {
    const char* home = getenv("HOME");
    out = home ? home : ".";
    out += '/';
    out += fallback;
  }
  // The base folder ends with a separator already.
  if (out.empty() || out.back() != '/') out += '/';
  out += kSettingsFolderName;
  return out;
}

std::string config_folder() {
  return folder_rule(g_have_base ? g_base.c_str() : getenv("XDG_CONFIG_HOME"), ".config");
}

std::string data_folder() {
  return folder_rule(g_have_base ? g_base.c_str() : getenv("XDG_DATA_HOME"), ".local/share");
}

enum class read_status { ok, missing, failed };

// Reads a whole file. `missing` only when it does not exist; `failed` with
// the system's error number for every other failure, a read error included.
read_status read_whole(const char* path, std::string* out, int* error) {
  out->clear();
  FILE* f = fopen(path, "rb");
  if (!f) {
    *error = errno;
    return errno == ENOENT ? read_status::missing : read_status::failed;
  }
  struct stat st;
  if (fstat(fileno(f), &st) == 0 && st.st_size > 0) out->reserve(size_t(st.st_size));
  char chunk[16384];
  for (;;) {
    size_t n = fread(chunk, 1, sizeof chunk, f);
    out->append(chunk, n);
    if (n < sizeof chunk) break;
  }
  bool bad = ferror(f) != 0;
  int saved = errno;
  fclose(f);
  if (bad) {
    *error = saved ? saved : EIO;
    return read_status::failed;
  }
  return read_status::ok;
}

// Creates the folders of a file path one by one; existing folders are fine.
void make_folders_of(const std::string& file) {
  size_t last = file.rfind('/');
  if (last == std::string::npos || last == 0) return;
  std::string folder = file.substr(0, last);
  std::error_code ec;
  for (size_t i = 1; i < folder.size(); ++i) {
    if (folder[i] == '/') std::filesystem::create_directory(folder.substr(0, i), ec);
  }
  std::filesystem::create_directory(folder, ec);
}

// Writes the built-in text into a new file, never over an existing one.
void write_defaults(const std::string& path) {
  make_folders_of(path);
  FILE* f = fopen(path.c_str(), "wbx");
  if (!f) return;
  size_t size = strlen(kDefaultText);
  bool ok = fwrite(kDefaultText, 1, size, f) == size;
  ok = fclose(f) == 0 && ok;
  if (!ok) {
    // A cut-off default file would be read as the player's own next time.
    remove(path.c_str());
    return;
  }
  port_log("wrote the default settings to %s", path.c_str());
}

int write_failed(int error) {
  port_log("cannot write %s: %s", g_path.c_str(), strerror(error));
  return -1;
}

// The text with `key = value` in place of the key's line, after the last key
// line of its section, or in a new section at the end. A key that the file
// holds more than once (also in repeated headers of its section) has its
// last line changed: that is the one loading keeps.
std::string compose(const std::string& text, const char* want_section, const char* want_key,
                    const char* value) {
  const std::string entry = std::string(want_key) + " = " + value + "\n";
  std::string_view want = std::string_view(want_section).substr(0, kSettingsSectionMax);
  bool in_section = false;
  size_t insert_at = std::string::npos;
  size_t found_at = std::string::npos, found_end = std::string::npos;
  const char* base = text.c_str();
  const char* end = base + text.size();
  for (const char* p = base; p < end;) {
    const char* nl = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
    const char* next = nl ? nl + 1 : end;
    std::string_view line = line_text(p, nl ? nl : end);
    const char* start = p;
    p = next;
    if (is_comment(line)) continue;
    std::string_view name;
    if (section_of(line, &name)) {
      in_section = same_name(as_name(name), want);
      if (in_section) insert_at = size_t(next - base);
      continue;
    }
    if (!in_section) continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (same_name(as_name(trimmed(line.substr(0, eq))), want_key)) {
      found_at = size_t(start - base);
      found_end = size_t(next - base);
    }
    insert_at = size_t(next - base);
  }
  if (found_at != std::string::npos)
    return text.substr(0, found_at) + entry + text.substr(found_end);
  if (insert_at != std::string::npos) {
    std::string out = text.substr(0, insert_at);
    if (insert_at > 0 && text[insert_at - 1] != '\n') out += '\n';
    return out + entry + text.substr(insert_at);
  }
  std::string out = text;
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out + "\n[" + want_section + "]\n" + entry;
}

}  // namespace

const char* settings_default_text() { return kDefaultText; }

void settings_set_base_folder(const char* base) {
  g_have_base = base != nullptr;
  g_base = base ? base : "";
}

void settings_set_card_slot_function(card_slot_set_path_fn fn) { g_card_slot = fn; }

void settings_reset_for_tests() {
  for (size_t i = 0; i < g_row_count; ++i) {
    if (g_rows[i].value_owned) free(g_rows[i].value);
  }
  while (g_arena) {
    arena_chunk* next = g_arena->next;
    free(g_arena);
    g_arena = next;
  }
  free(g_rows);
  g_rows = nullptr;
  g_row_count = g_row_capacity = 0;
  free(g_slots);
  g_slots = nullptr;
  g_slot_count = 0;
  g_path.clear();
  g_have_path = false;
  g_base.clear();
  g_have_base = false;
  g_card_slot = nullptr;
}

void settings_visit_for_tests(void (*visit)(const char* section, const char* key,
                                            const char* value, void* context),
                              void* context) {
  for (size_t i = 0; i < g_row_count; ++i)
    visit(g_rows[i].section, g_rows[i].key, g_rows[i].value, context);
}

}  // namespace port

using namespace port;

int settings_load(const char* path, int create) {
  parse_text(kDefaultText, strlen(kDefaultText), "defaults");
  g_path = path ? std::string(path) : config_folder() + "/config.ini";
  g_have_path = true;
  std::string text;
  int error = 0;
  switch (read_whole(g_path.c_str(), &text, &error)) {
    case read_status::ok:
      parse_text(text.data(), text.size(), g_path.c_str());
      return 0;
    case read_status::missing:
      if (create) write_defaults(g_path);
      return 0;
    case read_status::failed:
      break;
  }
  port_log("cannot read %s: %s", g_path.c_str(), strerror(error));
  return -1;
}

const char* settings_path() { return g_have_path ? g_path.c_str() : nullptr; }

const char* settings_get_string(const char* section, const char* key) {
  settings_row* row = find_row(section, key);
  return row ? row->value : nullptr;
}

namespace port {
namespace {

// A value that a reader cannot use is said once (until the value changes):
// the key, the value and what is used instead.
void report_unusable(settings_row* row, const char* section, const char* key, const char* what,
                     const char* instead) {
  if (row->reported) return;
  row->reported = true;
  port_log("config.ini: [%s] %s = %s is not %s; using %s", section, key, row->value, what,
           instead);
}

}  // namespace
}  // namespace port

long settings_get_int(const char* section, const char* key, long default_value) {
  settings_row* row = port::find_row(section, key);
  const char* v = row ? row->value : nullptr;
  if (!v || !*v) return default_value;
  char* end = nullptr;
  long n = strtol(v, &end, 0);
  if (!*end) return n;
  port::report_unusable(row, section, key, "a number", std::to_string(default_value).c_str());
  return default_value;
}

int settings_get_bool(const char* section, const char* key, int default_value) {
  settings_row* row = port::find_row(section, key);
  const char* v = row ? row->value : nullptr;
  if (!v) return default_value;
  static const char* const kTrue[] = {"1", "yes", "true", "on"};
  static const char* const kFalse[] = {"0", "no", "false", "off"};
  for (const char* w : kTrue) {
    if (port::same_name(v, w)) return 1;
  }
  for (const char* w : kFalse) {
    if (port::same_name(v, w)) return 0;
  }
  if (*v) port::report_unusable(row, section, key, "yes or no", default_value ? "yes" : "no");
  return default_value;
}

void settings_set(const char* section, const char* key, const char* value) {
  set_row(section, key, value ? value : "");
}

int settings_write(const char* section, const char* key, const char* value) {
  settings_set(section, key, value);
  if (!g_have_path) return -1;
  // The file's own text, or the built-in text when there is no file yet. A
  // file that exists but cannot be read is left alone: writing the defaults
  // over it would lose the player's settings.
  std::string text;
  int error = 0;
  switch (read_whole(g_path.c_str(), &text, &error)) {
    case read_status::ok:
      break;
    case read_status::missing:
      text = kDefaultText;
      break;
    case read_status::failed:
      return write_failed(error);
  }
  std::string out = compose(text, section, key, value ? value : "");

  make_folders_of(g_path);
  if (int failure = platform::file_replace(g_path, out)) return write_failed(failure);
  return 0;
}

char* settings_data_path(const char* name) {
  std::string out;
  const char* home = getenv("HOME");
  if (name[0] == '~' && name[1] == '/' && home) {
    out = std::string(home) + (name + 1);
  } else if (name[0] == '/') {
    out = name;
  } else {
    out = data_folder() + "/" + name;
  }
  return copy_string(out.c_str());
}

// MENDED: a card path in a folder that does not exist (a mistyped folder, a
// drive not mounted) gave the slot a blank card, or none, without a word:
// it is named when the cards are configured, once a path. The data folder
// itself is made by the first save and is not named.
void settings_name_missing_card_folder(const char* given, const char* path, int create) {
  static std::vector<std::string> named;
  const std::string p = path;
  const size_t slash = p.rfind('/');
  if (slash == std::string::npos || slash == 0) return;
  const std::string folder = p.substr(0, slash);
  if (folder == port::data_folder()) return;
  struct stat st;
  if (stat(folder.c_str(), &st) == 0) return;
  for (const std::string& n : named)
    if (n == p) return;
  named.push_back(p);
  port_log("%s is in a folder that does not exist (%s); %s", given, folder.c_str(),
           create ? "the slot starts with a new card" : "slot left empty");
}

namespace {

// The line's start for a [cards] key.
std::string card_key_given(const char* key, const char* value) {
  return std::string("config.ini: [cards] ") + key + " = " + value;
}

}  // namespace

void settings_load_cards() {
  if (!g_card_slot) return;
  const char* slot1 = settings_get_string("cards", "slot1");
  if (slot1 && *slot1) {
    char* path = settings_data_path(slot1);
    settings_name_missing_card_folder(card_key_given("slot1", slot1).c_str(), path, 1);
    g_card_slot(0, path, 1);
    free(path);
  } else {
    g_card_slot(0, nullptr, 0);
  }
  const char* slot2 = settings_get_string("cards", "slot2");
  if (slot2 && *slot2) {
    char* path = settings_data_path(slot2);
    const int insert = settings_get_bool("cards", "slot2_insert", 0);
    settings_name_missing_card_folder(card_key_given("slot2", slot2).c_str(), path, insert);
    g_card_slot(1, path, insert);
    free(path);
  } else {
    g_card_slot(1, nullptr, 0);
  }
}
