// The cue-sheet reader over arbitrary text: every line form, long lines,
// stray bytes, numbers past their range. The sheet's folder holds one small
// track file that FILE lines can name ("t.bin").
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "port/devices/cd_image.h"

namespace {

// Made once, removed at exit (the name outlives every static destructor).
const std::string& folder() {
  static const std::string* path = [] {
    auto* p = new std::string((std::filesystem::temp_directory_path() / "cue_fuzz_XXXXXX").string());
    if (!mkdtemp(p->data())) abort();
    FILE* f = fopen((*p + "/t.bin").c_str(), "wb");
    static const uint8_t sector[2352] = {};
    for (int i = 0; i < 3; ++i) fwrite(sector, 1, sizeof sector, f);
    fclose(f);
    atexit([] { std::filesystem::remove_all(folder()); });
    return p;
  }();
  return *path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string cue = folder() + "/s.cue";
  FILE* f = fopen(cue.c_str(), "wb");
  if (!f) abort();
  fwrite(data, 1, size, f);
  fclose(f);
  cd_image_reset_for_tests();
  int result = cd_cue_parse(cue.c_str());
  int count = cd_track_count();
  if (result == 0 ? (count < 1 || count > kCdMaxTracks) : count != 0) __builtin_trap();
  const cd_track* t = cd_tracks();
  int64_t next = 0;
  for (int i = 0; i < count; ++i) {
    // Tracks follow each other; each is as long as its file (3 sectors here).
    if (t[i].start != next || t[i].length != 3 || t[i].index1 < 0) __builtin_trap();
    next += t[i].length;
  }
  cd_image_reset_for_tests();
  return 0;
}
