// Writes the synthetic disc into a folder, for runs of the program by hand:
//
//     synthetic_disc <folder>
//     bolto-skyrift --disc <folder>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/synthetic_disc/synthetic_disc.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: synthetic_disc <folder>\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  std::string error = synthetic::write_disc(argv[1]);
  if (!error.empty()) {
    fprintf(stderr, "synthetic_disc: %s\n", error.c_str());
    return 1;
  }
  printf("synthetic disc written to %s\n", argv[1]);
  return 0;
}
