/*
 * Hashes a byte stream with SHA-1, keeping only five words of state, the length and at most one
 * partial block between calls. sha1_init comes first, then sha1_update as often as needed, then
 * sha1_final once; how the input is split between updates does not change the digest.
 */
#include "port/frontend/sha1.h"

#include <cstring>

namespace {

constexpr uint32_t kInit[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
constexpr uint32_t kRound[4] = {0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};
constexpr size_t kBlock = 64;
constexpr size_t kLengthField = 8;

// n must be 1 to 31, since shifting a 32-bit word by 32 is undefined; the callers use 1, 5 and 30.
inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void compress(uint32_t h[5], const uint8_t* p) {
  uint32_t w[80];
  for (int t = 0; t < 16; ++t)
    w[t] = uint32_t(p[4 * t]) << 24 | uint32_t(p[4 * t + 1]) << 16 | uint32_t(p[4 * t + 2]) << 8 |
           uint32_t(p[4 * t + 3]);
  for (int t = 16; t < 80; ++t) w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
  for (int t = 0; t < 80; ++t) {
    uint32_t f;
    if (t < 20)
      f = (b & c) | (~b & d);
    else if (t < 40 || t >= 60)
      f = b ^ c ^ d;
    else
      f = (b & c) | (b & d) | (c & d);
    uint32_t temp = rotl(a, 5) + f + e + kRound[t / 20] + w[t];
    e = d;
    d = c;
    c = rotl(b, 30);
    b = a;
    a = temp;
  }
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
}

}  // namespace

void sha1_init(sha1_ctx* c) {
  memcpy(c->h, kInit, sizeof kInit);
  c->length = 0;
  c->used = 0;
}

void sha1_update(sha1_ctx* c, const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  c->length += size;
  if (c->used) {
    size_t take = kBlock - c->used < size ? kBlock - c->used : size;
    memcpy(c->block + c->used, p, take);
    c->used += take;
    p += take;
    size -= take;
    // Returning here keeps the partial block; the code below would set `used` to 0 and lose it.
    if (c->used < kBlock) return;
    compress(c->h, c->block);
    c->used = 0;
  }
  for (; size >= kBlock; p += kBlock, size -= kBlock) compress(c->h, p);
  memcpy(c->block, p, size);
  c->used = size;
}

void sha1_final(sha1_ctx* c, uint8_t digest[kSha1DigestBytes]) {
  const uint64_t bits = c->length * 8;
  c->block[c->used++] = 0x80;
  // The length needs the last 8 bytes. A 55-byte message has 56 used after the 0x80 and fits in
  // one block; 56 bytes make 57, so this block is zero-filled and the length goes into another.
  if (c->used > kBlock - kLengthField) {
    memset(c->block + c->used, 0, kBlock - c->used);
    compress(c->h, c->block);
    c->used = 0;
  }
  memset(c->block + c->used, 0, kBlock - kLengthField - c->used);
  for (size_t i = 0; i < kLengthField; ++i)
    c->block[kBlock - 1 - i] = uint8_t(bits >> (8 * i));
  compress(c->h, c->block);
  for (int i = 0; i < 5; ++i) {
    digest[4 * i] = uint8_t(c->h[i] >> 24);
    digest[4 * i + 1] = uint8_t(c->h[i] >> 16);
    digest[4 * i + 2] = uint8_t(c->h[i] >> 8);
    digest[4 * i + 3] = uint8_t(c->h[i]);
  }
}
