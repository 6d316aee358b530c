/*
 * Checks a module's table of functions against its naming scheme and returns the mismatches as
 * text lines instead of stopping at the first. The folder names are turned into start addresses
 * and sorted, so that each folder's range ends where the next begins. Every table row is then
 * tested for its name, its load window and its folder's range, and one row can yield several
 * lines. Nothing is kept between calls.
 */
#include "port/core/runtime/function_map.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace port {
namespace {

constexpr size_t kHexDigits = 8;
constexpr char kFuncPrefix[] = "func_";

// 1 to `digits` upper-case hexadecimal digits ending the string.
bool parse_hex(const char* s, size_t digits, uint32_t* out) {
  uint32_t v = 0;
  size_t i = 0;
  for (; s[i] != '\0'; ++i) {
    char c = s[i];
    uint32_t d;
    if (i == digits) return false;
    if (c >= '0' && c <= '9')
      d = uint32_t(c - '0');
    else if (c >= 'A' && c <= 'F')
      d = uint32_t(c - 'A' + 10);
    else
      return false;
    v = v << 4 | d;
  }
  *out = v;
  return i > 0;
}

bool parse_hex8(const char* s, uint32_t* out) {
  return strlen(s) == kHexDigits && parse_hex(s, kHexDigits, out);
}

struct folder_range {
  std::string name;
  uint32_t start;
};

std::string line(const fn_entry& e, const std::string& what) {
  char head[32];
  snprintf(head, sizeof head, "0x%08X ", e.address);
  return head + std::string(e.name) + " (" + (e.file ? e.file : "?") + "): " + what;
}

std::string hex(uint32_t v) {
  char buf[16];
  snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

}  // namespace

bool folder_start(const std::string& folder, const std::string& module, uint32_t load_address,
                  uint32_t* start) {
  if (load_address != 0 && folder == module) {
    *start = load_address;
    return true;
  }
  // A suffix that is not hexadecimal leaves `offset` unused and falls through to the rule for the
  // last '_'.
  uint32_t offset = 0;
  if (load_address != 0 && folder.size() > module.size() + 1 &&
      folder.compare(0, module.size(), module) == 0 && folder[module.size()] == '_' &&
      parse_hex(folder.c_str() + module.size() + 1, kHexDigits, &offset)) {
    *start = load_address + offset;
    return true;
  }
  size_t us = folder.rfind('_');
  if (us == std::string::npos) {
    *start = 0;
    return true;
  }
  return parse_hex8(folder.c_str() + us + 1, start);
}

bool host_piece_of(const char* path, uint32_t address) {
  std::string p = path ? path : "";
  // hex() puts "0x" in front, which substr(2) drops: 0x8001F828 gives
  // "port/game/asm_8001F828.cpp". Only the end of the path is compared, so any leading directories
  // are accepted.
  std::string want = "port/game/asm_" + hex(address).substr(2) + ".cpp";
  return p.size() >= want.size() && p.compare(p.size() - want.size(), want.size(), want) == 0;
}

std::string folder_of(const char* path) {
  std::string p = path ? path : "";
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) return "";
  // For "src/main/foo.cpp" the slashes are at 3 and 8, so the result is the 4 characters from 4,
  // "main".
  size_t before = p.rfind('/', slash - 1);
  size_t from = before == std::string::npos ? 0 : before + 1;
  return slash == 0 ? "" : p.substr(from, slash - from);
}

std::vector<std::string> function_map_faults(const module_def* def) {
  std::vector<std::string> faults;
  std::vector<folder_range> folders;
  for (size_t i = 0; i < def->folder_count; ++i) {
    uint32_t start = 0;
    if (!folder_start(def->folders[i], def->name, def->load_address, &start))
      faults.push_back(std::string("folder ") + def->folders[i] +
                       ": its name ends in no 8-digit address");
    else
      folders.push_back({def->folders[i], start});
  }
  // The range test below reads a folder's end from its successor, so this order must hold.
  std::sort(folders.begin(), folders.end(),
            [](const folder_range& a, const folder_range& b) { return a.start < b.start; });

  const fn_entry* rows = def->table.sorted();
  for (size_t i = 0; i < def->table.size(); ++i) {
    const fn_entry& e = rows[i];
    if (strncmp(e.name, kFuncPrefix, sizeof kFuncPrefix - 1) == 0) {
      uint32_t named = 0;
      if (!parse_hex8(e.name + sizeof kFuncPrefix - 1, &named))
        faults.push_back(line(e, "a func_ name takes 8 upper-case hexadecimal digits"));
      else if (named != e.address)
        faults.push_back(line(e, "named after " + hex(named)));
    }
    if (def->load_address != 0) {
      const uint32_t window_end = overlay_window_end(def->load_address);
      if (e.address < def->load_address || e.address >= window_end)
        faults.push_back(line(e, "outside the module's window [" + hex(def->load_address) + ", " +
                                     hex(window_end) + ")"));
    }
    // Without a usable folder there are no ranges to test against, but the name and window checks
    // above have already run.
    if (folders.empty()) continue;
    // A host-side piece that takes one game function's place lies in
    // port/game/ in a file named after that function's address.
    if (host_piece_of(e.file, e.address)) continue;
    std::string folder = folder_of(e.file);
    auto it = std::find_if(folders.begin(), folders.end(),
                           [&](const folder_range& f) { return f.name == folder; });
    if (it == folders.end()) {
      faults.push_back(line(e, "lies in no folder of the module"));
      continue;
    }
    // The end is exclusive; the last folder has no successor and runs up to 0xFFFFFFFF.
    uint32_t end = it + 1 == folders.end() ? 0xFFFFFFFFu : (it + 1)->start;
    if (e.address < it->start || e.address >= end)
      faults.push_back(line(e, "outside " + folder + " [" + hex(it->start) + ", " + hex(end) + ")"));
  }
  return faults;
}

}  // namespace port
