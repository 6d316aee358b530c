// The --script file: a line-based list of input commands, read and checked
// at start-up. A file that parses stays in memory as command records; the
// running program does not act on them.
#pragma once

#include <cstddef>
#include <cstdint>

enum class script_kind : int {
  wait = 0,
  press = 1,
  hold = 2,
  hold_until = 3,
  mash_until = 4,
  mash = 5,
  until = 6,
  expect = 7,
  mark = 8,
  dump = 9,
  ram = 10,
  poke = 11,
  end = 12,
  serve = 13,
};

enum class script_type : int { u8 = 0, s8 = 1, u16 = 2, s16 = 3, u32 = 4 };
enum class script_compare : int { eq = 0, ne = 1, lt = 2, le = 3, gt = 4, ge = 5 };

constexpr int kScriptMaxTerms = 4;
constexpr int kScriptMaxNames = 64;
constexpr size_t kScriptNameMax = 47;      // characters of a mark, dump or ram name
constexpr size_t kScriptLetNameMax = 31;   // characters of a let name
constexpr size_t kScriptLineTextMax = 127;
constexpr size_t kScriptLineMax = 511;     // a longer line continues as the next
constexpr int kScriptMaxTokens = 24;
constexpr uint32_t kScriptButtonMods = 0x10000;

struct script_term {
  uint32_t address;
  script_type type;
  script_compare compare;
  int32_t value;
};

struct script_command {
  script_kind kind;
  int line;
  uint32_t buttons;
  uint32_t extra_buttons;  // the "with" set
  uint32_t count;          // blanks, or the limit of an until form
  int terms;
  script_term term[kScriptMaxTerms];
  uint32_t poke_address;
  uint8_t poke_byte;
  char name[kScriptNameMax + 1];
  char text[kScriptLineTextMax + 1];
};

struct script_name {
  char name[kScriptLetNameMax + 1];
  uint32_t address;
  script_type type;
};

// Reads and checks the file and appends its commands. 0 (also for an empty
// file), or -1 after one message: the system's error for a file that cannot
// be opened, else "port: FILE:LINE: REASON".
int script_load(const char* path);
// 1 once a script path was given.
int script_active();

// The same over text already in memory; `label` stands for the path in
// messages.
int script_load_text(const char* label, const char* text, size_t size);

// The commands and named addresses read so far.
const script_command* script_commands(size_t* count);
const script_name* script_names(size_t* count);

namespace port {
// Test support: no script, no commands, no names.
void script_reset_for_tests();
}  // namespace port
