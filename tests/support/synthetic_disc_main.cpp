// Writes the synthetic disc into a folder, for runs of the program by hand:
//
//     synthetic_disc [--compiled-stage00] <folder>
//     bolto-skyrift --disc <folder>
//
// With --compiled-stage00 stage 0 is the compiled stage module's (see
// synthetic_stage00.h) instead of the stand-in overlay.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/synthetic_disc.h"

int main(int argc, char** argv) {
  synthetic::disc_options options;
  if (argc == 3 && strcmp(argv[1], "--compiled-stage00") == 0) {
    options.compiled_stage00 = true;
    ++argv;
    --argc;
  }
  if (argc != 2) {
    fprintf(stderr, "usage: synthetic_disc [--compiled-stage00] <folder>\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  std::string error = synthetic::write_disc(argv[1], options);
  if (!error.empty()) {
    fprintf(stderr, "synthetic_disc: %s\n", error.c_str());
    return 1;
  }
  printf("synthetic disc written to %s\n", argv[1]);
  return 0;
}
