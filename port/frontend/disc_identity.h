// What identifies the one supported release of the disc: the exact sizes of
// its two raw tracks and the names, sizes and SHA-1 digests of the two
// executables on it. The sizes are fixed; the digests are build data (two
// CMake cache variables, empty by default: then only sizes are checked).
// Tests replace the whole record with their fixtures' own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "port/frontend/sha1.h"

constexpr int kDiscExeCount = 2;

struct disc_exe {
  const char* name;  // file name on the disc and in the game folder
  int64_t size;      // bytes
  bool has_digest;   // false: the size alone decides
  uint8_t digest[kSha1DigestBytes];
};

struct disc_identity {
  int64_t track1_size;  // the data track, raw 2352-byte sectors
  int64_t track2_size;  // the audio track
  disc_exe exes[kDiscExeCount];  // the boot executable, then the main executable
};

// The record in force: the build's, unless a test set another.
const disc_identity& disc_identity_current();
// Makes `id` the record in force (copied); null restores the build's.
void disc_identity_set(const disc_identity* id);
// The build's record: the release's sizes and names with the digests the
// build was configured with.
disc_identity disc_identity_build();

// Reads 40 hex digits (either case) into a digest. False for any other
// text, the empty text included.
bool disc_digest_from_hex(const char* hex, uint8_t digest[kSha1DigestBytes]);

// The digests given to the build ("" when none), from the generated source.
extern const char kBuildBootExeSha1[];
extern const char kBuildMainExeSha1[];
