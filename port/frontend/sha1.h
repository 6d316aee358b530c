// SHA-1 (FIPS 180-4), fed incrementally: the digest that identifies the
// game's executables.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kSha1DigestBytes = 20;

struct sha1_ctx {
  uint32_t h[5];
  uint64_t length;     // bytes fed so far
  uint8_t block[64];   // the block being filled
  size_t used;         // bytes in `block`
};

void sha1_init(sha1_ctx* c);
void sha1_update(sha1_ctx* c, const void* data, size_t size);
// Pads the message and writes the 20-byte digest; the context is spent.
void sha1_final(sha1_ctx* c, uint8_t digest[kSha1DigestBytes]);
