/*
 * Turns the text of an input script into a list of command records that other code reads through
 * script_commands. script_load reads the file whole, script_load_text cuts it into lines, and
 * parse_line splits each into tokens for parse_command, which fills one record by the line's first
 * word. Let lines add no record but go into a name table as they are read, so a name must be
 * defined above its use. The first bad line prints a message and ends the load with -1, while the
 * records before it stay. Records and names are shared file state and pile up over several loads
 * until the reset.
 */
#include "port/core/app/script.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kInitialRoom = 64;
constexpr uint32_t kDefaultPressCount = 6;
constexpr uint32_t kDefaultUntilLimit = 3600;
constexpr uint32_t kScriptRamBase = 0x80000000;
constexpr uint32_t kScriptRamEnd = 0x80200000;
constexpr uint32_t kByteMax = 255;
constexpr char kSeparators[] = " \t\r\n";

const char kExpectLet[] = "expected: let NAME ADDR[:TYPE]";
const char kExpectPress[] = "expected: press BUTTONS [N]";
const char kExpectHold[] = "expected: hold/mash BUTTONS N | ... until COND";
const char kBadAddress[] = "bad address";
const char kBadButtons[] = "bad buttons";
const char kBadPoke[] = "bad poke value";
const char kUnknown[] = "unknown command";
const char kBadCondition[] = "bad condition";

struct button_name {
  const char* name;
  uint32_t bit;
};
// Names match in lower case and in full. Each entry gives one bit, so a combination is the OR of
// its entries.
const button_name kButtons[] = {
    {"select", 0x1},  {"l3", 0x2},      {"r3", 0x4},        {"start", 0x8},
    {"up", 0x10},     {"right", 0x20},  {"down", 0x40},     {"left", 0x80},
    {"l2", 0x100},    {"r2", 0x200},    {"l1", 0x400},      {"r1", 0x800},
    {"triangle", 0x1000}, {"circle", 0x2000}, {"cross", 0x4000}, {"square", 0x8000},
    {"mods", kScriptButtonMods},
};

// The index found here is cast straight to script_type, so the order must match that enum.
// kCompares is tied to script_compare in the same way.
const char* const kTypes[] = {"u8", "s8", "u16", "s16", "u32"};
const char* const kCompares[] = {"==", "!=", "<", "<=", ">", ">="};

bool g_active = false;
std::vector<script_command> g_commands;
script_name g_names[kScriptMaxNames];
size_t g_name_count = 0;

// A whole token as a number: decimal, 0x hexadecimal or leading-0 octal,
// no sign, within 32 bits.
bool parse_number(const char* t, uint32_t* out) {
  // Asking for a leading digit refuses the empty token, signs and blanks, which strtoull would let
  // through.
  if (*t < '0' || *t > '9') return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = strtoull(t, &end, 0);
  // The end check refuses half-read tokens: "08" stops at the 8, since a leading 0 means octal,
  // and "12x" stops at the x.
  if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFull) return false;
  *out = uint32_t(v);
  return true;
}

// A condition's value: a number, optionally negative.
bool parse_value(const char* t, int32_t* out) {
  bool negative = *t == '-';
  uint32_t v;
  if (!parse_number(negative ? t + 1 : t, &v)) return false;
  // The lowest value is -0x80000000. Without a minus the full 32 bits are taken, so 0xFFFFFFFF is
  // stored as -1.
  if (negative && v > 0x80000000u) return false;
  *out = int32_t(negative ? 0u - v : v);
  return true;
}

// "up+cross" gives 0x10 | 0x4000 = 0x4010. "none" stands for no buttons but only as the whole
// token, and an empty part, as in "up+", fails.
bool parse_buttons(const char* t, uint32_t* out) {
  if (strcmp(t, "none") == 0) {
    *out = 0;
    return true;
  }
  uint32_t bits = 0;
  const char* p = t;
  for (;;) {
    const char* plus = strchr(p, '+');
    size_t length = plus ? size_t(plus - p) : strlen(p);
    bool found = false;
    for (const button_name& b : kButtons) {
      if (strlen(b.name) == length && memcmp(b.name, p, length) == 0) {
        bits |= b.bit;
        found = true;
        break;
      }
    }
    if (!found) return false;
    if (!plus) break;
    p = plus + 1;
  }
  *out = bits;
  return true;
}

// A let name is kept to its first 31 characters; a use matches the same.
bool name_matches(const script_name& n, const char* t) {
  size_t length = strlen(t);
  if (length > kScriptLetNameMax) length = kScriptLetNameMax;
  return strlen(n.name) == length && memcmp(n.name, t, length) == 0;
}

// ADDR: a let name (the latest definition), or a number in RAM with an
// optional ":TYPE".
bool parse_address(const char* t, uint32_t* address, script_type* type) {
  // Walking backwards makes the latest definition win. The type comes with the name, so "hp:s16"
  // does not find a let named hp and then fails as a number.
  for (size_t i = g_name_count; i-- > 0;) {
    if (name_matches(g_names[i], t)) {
      *address = g_names[i].address;
      *type = g_names[i].type;
      return true;
    }
  }
  std::string number(t);
  script_type ty = script_type::u8;
  size_t colon = number.find(':');
  if (colon != std::string::npos) {
    std::string suffix = number.substr(colon + 1);
    number.resize(colon);
    bool known = false;
    for (int i = 0; i < int(std::size(kTypes)); ++i) {
      if (suffix == kTypes[i]) {
        ty = script_type(i);
        known = true;
      }
    }
    if (!known) return false;
  }
  uint32_t a;
  if (!parse_number(number.c_str(), &a) || a < kScriptRamBase || a >= kScriptRamEnd) return false;
  *address = a;
  *type = ty;
  return true;
}

struct line_parse {
  const char* label;
  int number;
  std::string text;  // the line without its line end
  // These point into parse_line's local copy of the line and are valid only while that call runs.
  char* tokens[kScriptMaxTokens];
  int count;

  // Returns -1 in every case, so a parser can report and leave in one statement.
  int fail(const char* reason, const char* detail = nullptr) const {
    fprintf(stderr, "port: %s:%d: %s%s%s\n", label, number, reason, detail ? ": " : "",
            detail ? detail : "");
    fflush(stderr);
    return -1;
  }
};

// COND from token `i` on: one to four terms "ADDR OP VALUE" joined by "&&",
// then (when allowed) "max N". False on any violation.
bool parse_condition(const line_parse& l, int i, bool allow_max, script_command* c) {
  c->terms = 0;
  for (;;) {
    // Three tokens must be left for a term, which also refuses a trailing "&&". The second test
    // refuses a term beyond the limit before its slot is touched.
    if (i + 3 > l.count || c->terms == kScriptMaxTerms) return false;
    script_term& term = c->term[c->terms];
    if (!parse_address(l.tokens[i], &term.address, &term.type)) return false;
    bool op = false;
    for (int k = 0; k < int(std::size(kCompares)); ++k) {
      if (strcmp(l.tokens[i + 1], kCompares[k]) == 0) {
        term.compare = script_compare(k);
        op = true;
      }
    }
    if (!op || !parse_value(l.tokens[i + 2], &term.value)) return false;
    ++c->terms;
    i += 3;
    if (i == l.count) return true;
    if (strcmp(l.tokens[i], "&&") == 0) {
      ++i;
      continue;
    }
    uint32_t limit;
    // "max N" must be the last two tokens, with N at least 1. It replaces the default limit the
    // caller put in count; expect does not allow it, so there the word fails the condition.
    if (allow_max && strcmp(l.tokens[i], "max") == 0 && i + 2 == l.count &&
        parse_number(l.tokens[i + 1], &limit) && limit >= 1) {
      c->count = limit;
      return true;
    }
    return false;
  }
}

// Takes "BUTTONS [with BUTTONS]" and then either a count or "until COND". Here arg and i leave out
// the command word, so arg[i] is tokens[i + 1].
int parse_hold(const line_parse& l, script_command* c, bool mash) {
  const int a = l.count - 1;
  if (a < 2) return l.fail(kUnknown, l.text.c_str());
  char* const* arg = l.tokens + 1;
  if (!parse_buttons(arg[0], &c->buttons)) return l.fail(kBadButtons, arg[0]);
  int i = 1;
  if (strcmp(arg[i], "with") == 0) {
    if (i + 1 >= a) return l.fail(kExpectHold);
    if (!parse_buttons(arg[i + 1], &c->extra_buttons)) return l.fail(kBadButtons, arg[i + 1]);
    i += 2;
  }
  if (i < a && strcmp(arg[i], "until") == 0) {
    c->kind = mash ? script_kind::mash_until : script_kind::hold_until;
    c->count = kDefaultUntilLimit;
    // i is at "until" in arg, so the condition starts at tokens[i + 2]: in "hold up until hp ==
    // 0", i is 1 and hp is token 3.
    if (!parse_condition(l, i + 2, true, c)) return l.fail(kBadCondition, l.text.c_str());
    return 0;
  }
  if (i + 1 != a || !parse_number(arg[i], &c->count)) return l.fail(kExpectHold);
  c->kind = mash ? script_kind::mash : script_kind::hold;
  return 0;
}

int parse_let(const line_parse& l) {
  // Each let takes a slot, a redefinition too, and a full table fails the line.
  if (l.count - 1 != 2 || g_name_count == kScriptMaxNames) return l.fail(kExpectLet);
  script_name n{};
  // The address may be an earlier let name, whose address and type are then copied. The new name
  // is added afterwards, so it cannot refer to itself.
  if (!parse_address(l.tokens[2], &n.address, &n.type)) return l.fail(kBadAddress, l.tokens[2]);
  snprintf(n.name, sizeof n.name, "%s", l.tokens[1]);
  g_names[g_name_count++] = n;
  return 0;
}

// One line's command into `c`; 1 when the line adds a record, 0 when it
// adds none (let), -1 after the message.
int parse_command(const line_parse& l, script_command* c) {
  const char* cmd = l.tokens[0];
  const int a = l.count - 1;
  char* const* arg = l.tokens + 1;
  const char* text = l.text.c_str();

  if (strcmp(cmd, "let") == 0) return parse_let(l) == 0 ? 0 : -1;
  if (strcmp(cmd, "wait") == 0) {
    if (a != 1 || !parse_number(arg[0], &c->count)) return l.fail(kUnknown, text);
    c->kind = script_kind::wait;
    return 1;
  }
  if (strcmp(cmd, "press") == 0) {
    if (a != 1 && a != 2) return l.fail(kUnknown, text);
    c->kind = script_kind::press;
    c->count = kDefaultPressCount;
    if (!parse_buttons(arg[0], &c->buttons)) return l.fail(kExpectPress);
    if (a == 2 && (!parse_number(arg[1], &c->count) || c->count < 1)) return l.fail(kExpectPress);
    return 1;
  }
  if (strcmp(cmd, "hold") == 0 || strcmp(cmd, "mash") == 0)
    return parse_hold(l, c, cmd[0] == 'm') == 0 ? 1 : -1;
  if (strcmp(cmd, "until") == 0 || strcmp(cmd, "expect") == 0) {
    // The first letter is enough to tell the two words apart here. An expect keeps count at 0, as
    // it has no limit.
    bool until = cmd[0] == 'u';
    c->kind = until ? script_kind::until : script_kind::expect;
    if (until) c->count = kDefaultUntilLimit;
    if (!parse_condition(l, 1, until, c)) return l.fail(kBadCondition, text);
    return 1;
  }
  static const struct {
    const char* word;
    script_kind kind;
  } kNamed[] = {{"mark", script_kind::mark}, {"dump", script_kind::dump}, {"ram", script_kind::ram}};
  for (const auto& n : kNamed) {
    if (strcmp(cmd, n.word) != 0) continue;
    if (a != 1) return l.fail(kUnknown, text);
    c->kind = n.kind;
    snprintf(c->name, sizeof c->name, "%s", arg[0]);
    return 1;
  }
  if (strcmp(cmd, "poke") == 0) {
    // The address must be a plain number, as let names are not looked up for poke.
    if (a != 2 || !parse_number(arg[0], &c->poke_address)) return l.fail(kUnknown, text);
    uint32_t byte;
    if (!parse_number(arg[1], &byte) || byte > kByteMax) return l.fail(kBadPoke, arg[1]);
    c->kind = script_kind::poke;
    c->poke_byte = uint8_t(byte);
    return 1;
  }
  if (strcmp(cmd, "end") == 0 || strcmp(cmd, "serve") == 0) {
    if (a != 0) return l.fail(kUnknown, text);
    c->kind = cmd[0] == 'e' ? script_kind::end : script_kind::serve;
    return 1;
  }
  return l.fail(kUnknown, text);
}

// Room starts at 64 records and doubles when full. Growing moves the records, so pointers handed
// out earlier no longer hold.
void append(const script_command& c) {
  if (g_commands.size() == g_commands.capacity())
    g_commands.reserve(g_commands.empty() ? kInitialRoom : 2 * g_commands.capacity());
  g_commands.push_back(c);
}

// One line as read (without its NUL-terminated tail): 0 or -1.
int parse_line(const char* label, int number, const char* raw) {
  line_parse l;
  l.label = label;
  l.number = number;
  l.text = raw;
  while (!l.text.empty() && (l.text.back() == '\n' || l.text.back() == '\r')) l.text.pop_back();

  // A second copy, cut at '#' and split in place by writing NULs over separators, while l.text
  // keeps the whole line for messages and the record.
  std::string body = raw;
  size_t hash = body.find('#');
  if (hash != std::string::npos) body.resize(hash);
  l.count = 0;
  char* p = body.data();
  while (l.count < kScriptMaxTokens) {
    while (*p && strchr(kSeparators, *p)) ++p;
    if (!*p) break;
    l.tokens[l.count++] = p;
    while (*p && !strchr(kSeparators, *p)) ++p;
    if (*p) *p++ = '\0';
  }
  if (l.count == 0) return 0;

  // Starts zeroed, so fields a command does not set, such as extra_buttons without "with", read as
  // 0.
  script_command c{};
  c.line = number;
  snprintf(c.text, sizeof c.text, "%s", l.text.c_str());
  int r = parse_command(l, &c);
  if (r < 0) return -1;
  if (r > 0) append(c);
  return 0;
}

}  // namespace

int script_load_text(const char* label, const char* text, size_t size) {
  size_t pos = 0;
  int number = 0;
  std::string line;
  while (pos < size) {
    // As a line reader with room for 511 characters: up to and including a
    // line feed, or 511 characters, whichever comes first.
    size_t end = pos;
    while (end < size && end - pos < kScriptLineMax) {
      if (text[end++] == '\n') break;
    }
    line.assign(text + pos, end - pos);
    pos = end;
    // Counts pieces, not line feeds: a line of 600 characters is parsed as two lines and takes two
    // numbers.
    ++number;
    if (parse_line(label, number, line.c_str()) != 0) return -1;
  }
  return 0;
}

int script_load(const char* path) {
  // Set before the file is opened, so the script counts as active even when the load fails.
  g_active = true;
  FILE* f = fopen(path, "rb");
  if (!f) {
    perror(path);
    return -1;
  }
  std::string text;
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, got);
  // fread returns 0 both at the end and on an error; this tells them apart, so a partly read
  // script is not parsed.
  if (ferror(f)) {
    perror(path);
    fclose(f);
    return -1;
  }
  fclose(f);
  return script_load_text(path, text.data(), text.size());
}

int script_active() { return g_active ? 1 : 0; }

// The pointer holds until the next load adds a record or the reset runs.
const script_command* script_commands(size_t* count) {
  *count = g_commands.size();
  return g_commands.data();
}

const script_name* script_names(size_t* count) {
  *count = g_name_count;
  return g_names;
}

namespace port {

void script_reset_for_tests() {
  g_active = false;
  // A new vector also drops the old room, which clear() would keep.
  g_commands = std::vector<script_command>();
  g_name_count = 0;
}

}  // namespace port
