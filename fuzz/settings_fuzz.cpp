// config.ini read and written back: any bytes as the file, then one key
// written with a section, key and value taken from the input's first bytes.
// The written value must read back, in memory and from the file at the
// next start, and every other key must keep its value.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "port/core/base/settings.h"

namespace {

using store = std::map<std::pair<std::string, std::string>, std::string>;

std::string folded(const char* s) {
  std::string out;
  for (; *s; ++s) out += (*s >= 'A' && *s <= 'Z') ? char(*s - 'A' + 'a') : *s;
  return out;
}

store snapshot() {
  store rows;
  port::settings_visit_for_tests(
      [](const char* section, const char* key, const char* value, void* context) {
        (*static_cast<store*>(context))[{folded(section), folded(key)}] = value;
      },
      &rows);
  return rows;
}

// A folder of the target's own, in memory where there is such a place;
// removed with what is in it when the process ends.
const std::string& folder() {
  static const std::string* path = [] {
    char shm[] = "/dev/shm/settings-fuzz-XXXXXX";
    char tmp[] = "/tmp/settings-fuzz-XXXXXX";
    std::string* made = nullptr;
    if (mkdtemp(shm)) made = new std::string(shm);
    else if (mkdtemp(tmp)) made = new std::string(tmp);
    else abort();
    atexit([] {
      for (const char* name : {"/config.ini", "/config.ini.tmp"})
        unlink((*path + name).c_str());
      rmdir(path->c_str());
    });
    return made;
  }();
  return *path;
}

bool space(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }

// A name or value as a file line can carry it: no line break or NUL, no
// white space at its ends, and (for names) none of the characters that would
// make the line a comment, a header or split it.
std::string cleaned(std::string s, const char* banned, size_t max) {
  std::string out;
  for (char c : s) {
    if (c != '\n' && c != '\0' && !strchr(banned, c)) out += c;
  }
  if (out.size() > max) out.resize(max);
  size_t b = 0, e = out.size();
  while (b < e && space(out[b])) ++b;
  while (e > b && space(out[e - 1])) --e;
  return out.substr(b, e - b);
}

// Takes a field up to the next 0x01 byte from the input.
std::string field(const uint8_t*& p, const uint8_t* end) {
  std::string out;
  while (p < end && *p != 0x01) out += char(*p++);
  if (p < end) ++p;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* p = data;
  const uint8_t* end = data + size;
  std::string section = cleaned(field(p, end), "]", 63);
  std::string key = cleaned(field(p, end), "=", 400);
  std::string value = cleaned(field(p, end), "", 500);
  // A key line must not read as a comment or a header: strip such starts
  // (and the white space they may uncover) until none is left.
  while (!key.empty() && (key[0] == '#' || key[0] == ';' || key[0] == '['))
    key = cleaned(key.substr(1), "=", 400);
  const std::string text(reinterpret_cast<const char*>(p), size_t(end - p));

  const std::string path = folder() + "/config.ini";
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) abort();
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);

  // Loading prints a line for every line that is not a key or a header:
  // those go nowhere while the target runs.
  static const int null_fd = open("/dev/null", O_WRONLY);
  fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  dup2(null_fd, STDERR_FILENO);
  port::settings_reset_for_tests();
  settings_load(path.c_str(), 0);
  store before = snapshot();
  int written = settings_write(section.c_str(), key.c_str(), value.c_str());
  store in_memory = snapshot();
  port::settings_reset_for_tests();
  settings_load(path.c_str(), 0);
  store reread = snapshot();
  fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  if (written != 0) __builtin_trap();

  store expected = before;
  expected[{folded(section.c_str()), folded(key.c_str())}] = value;
  if (in_memory != expected) __builtin_trap();
  if (reread != expected) __builtin_trap();
  settings_get_int(section.c_str(), key.c_str(), 0);
  settings_get_bool(section.c_str(), key.c_str(), 0);
  port::settings_reset_for_tests();
  return 0;
}
