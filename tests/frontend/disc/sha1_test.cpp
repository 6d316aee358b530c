/*
 * Checks the SHA-1 code against known digests of fixed messages and against the system's sha1sum
 * on generated bytes. Both tests share a helper that runs init, updates and final on a fresh
 * context and returns lowercase hex. Feeding one message in different piece sizes must not change
 * the digest.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "port/frontend/sha1.h"
#include "tests/frontend/disc/disc_fixture.h"

namespace sha1_test {

namespace {

std::string hex(const uint8_t* d) {
  std::string s;
  // Two hex digits and the terminating null that snprintf writes.
  char b[3];
  for (size_t i = 0; i < kSha1DigestBytes; ++i) {
    snprintf(b, sizeof b, "%02x", d[i]);
    s += b;
  }
  return s;
}

// Feeds the message in pieces of `piece` bytes (0: all at once).
std::string sha1_hex(const std::string& message, size_t piece) {
  sha1_ctx c;
  sha1_init(&c);
  if (piece == 0) {
    sha1_update(&c, message.data(), message.size());
  } else {
    // The last piece may be short: 65 bytes in pieces of 64 go in as 64, then 1. An empty message
    // gets no update call here, only init and final.
    for (size_t at = 0; at < message.size(); at += piece)
      sha1_update(&c, message.data() + at, std::min(piece, message.size() - at));
  }
  uint8_t d[kSha1DigestBytes];
  sha1_final(&c, d);
  return hex(d);
}

TEST(Sha1, PublishedTestVectors) {
  struct {
    const char* name;
    std::string message;
    const char* digest;
  } cases[] = {
      {"empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"896 bits",
       "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrl"
       "mnopqrsmnopqrstnopqrstu",
       "a49b2446a02c645bf419f995b67091253a04a259"},
      {"a million a", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const auto& c : cases) {
    for (size_t piece : {size_t(0), size_t(1), size_t(63), size_t(64), size_t(65), size_t(1000)}) {
      if (piece == 1 && c.message.size() > 100000) continue;  // a million single calls is slow
      EXPECT_EQ(sha1_hex(c.message, piece), c.digest) << c.name << ", pieces of " << piece;
    }
  }
}

// Lengths around the block and padding boundaries and random contents
// against the system's sha1sum.
TEST(Sha1, RandomFilesMatchSha1sum) {
  // Padding adds at least 9 bytes (0x80 and a 64-bit length), so 55 bytes still fit one 64-byte
  // block while 56 need a second; 119 and 120 do the same one block later.
  const size_t lengths[] = {1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 4095, 65536, 100003};
  uint32_t seed = 7;
  for (size_t n : lengths) {
    std::vector<uint8_t> bytes = disc_test::synthetic_exe(n, seed++);
    std::string message(bytes.begin(), bytes.end());
    EXPECT_EQ(sha1_hex(message, 0), disc_test::sha1sum_of(bytes)) << n << " bytes";
    // 37 does not divide 64, so pieces straddle blocks: the second covers bytes 37 to 73.
    EXPECT_EQ(sha1_hex(message, 37), disc_test::sha1sum_of(bytes)) << n << " bytes in pieces";
  }
}

}  // namespace

}  // namespace sha1_test
