/*
 * Describes the expected disc: track sizes plus the name, size and SHA-1 of two executables.
 * disc_identity_current returns the built-in description, made once on first use, unless
 * disc_identity_set has put a copy of another in its place.
 */
#include "port/frontend/disc_identity.h"

#include <cstring>

namespace {

// A raw sector is 2352 bytes, and 207145 * 2352 = 487205040.
constexpr int64_t kTrack1Bytes = 487205040;  // 207,145 raw sectors
constexpr int64_t kTrack2Bytes = 37396800;   // 15,900 raw sectors
constexpr int64_t kBootExeBytes = 305152;
constexpr int64_t kMainExeBytes = 825344;
const char kBootExeName[] = "SLZX_871.42";
const char kMainExeName[] = "KAPU_VEX.EXE";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

disc_exe exe_of(const char* name, int64_t size, const char* hex) {
  disc_exe e{};
  e.name = name;
  e.size = size;
  // Missing or malformed hex leaves has_digest false and the digest zeroed.
  e.has_digest = disc_digest_from_hex(hex, e.digest);
  return e;
}

bool g_replaced = false;
disc_identity g_identity;

}  // namespace

bool disc_digest_from_hex(const char* hex, uint8_t digest[kSha1DigestBytes]) {
  if (!hex || strlen(hex) != 2 * kSha1DigestBytes) return false;
  // Decoded into a local first, so a bad digit leaves the caller's digest untouched. "a7" becomes
  // 10 << 4 | 7 = 167.
  uint8_t out[kSha1DigestBytes];
  for (size_t i = 0; i < kSha1DigestBytes; ++i) {
    int hi = hex_value(hex[2 * i]), lo = hex_value(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = uint8_t(hi << 4 | lo);
  }
  memcpy(digest, out, sizeof out);
  return true;
}

disc_identity disc_identity_build() {
  disc_identity id{};
  id.track1_size = kTrack1Bytes;
  id.track2_size = kTrack2Bytes;
  id.exes[0] = exe_of(kBootExeName, kBootExeBytes, kBuildBootExeSha1);
  id.exes[1] = exe_of(kMainExeName, kMainExeBytes, kBuildMainExeSha1);
  return id;
}

const disc_identity& disc_identity_current() {
  if (!g_replaced) {
    static const disc_identity build = disc_identity_build();
    return build;
  }
  return g_identity;
}

void disc_identity_set(const disc_identity* id) {
  // Null switches back to the built-in description.
  g_replaced = id != nullptr;
  if (id) g_identity = *id;
}
