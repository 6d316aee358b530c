// Shared pieces of the memory-card tests: card images built byte by byte
// from the card layout, the check-byte rule, file helpers and a fixture
// that starts every test with empty slots.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "port/core/base/log.h"
#include "port/devices/memcard.h"
#include "port/devices/memcard_calls.h"
#include "tests/support/test_kit.h"

namespace card_test {

using bytes = std::vector<uint8_t>;

inline uint8_t* frame(bytes& image, int f) { return image.data() + f * 128; }
inline const uint8_t* frame(const bytes& image, int f) { return image.data() + f * 128; }
inline uint8_t* block(bytes& image, int b) { return image.data() + b * 8192; }

inline void set32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline uint32_t get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

inline uint8_t xor_of(const uint8_t* f) {
  uint8_t x = 0;
  for (int i = 0; i < 127; ++i) x ^= f[i];
  return x;
}
inline void seal(uint8_t* f) { f[127] = xor_of(f); }

// A formatted card, written field by field: header "MC" with check 0x0E,
// fifteen free directory frames (0xA0, next 0xFFFF, check 0xA0), twenty
// empty broken-frame entries (0xFFFFFFFF, next 0xFFFF, check 0), frames
// 36..62 of 0xFF, frame 63 a copy of the header, data blocks of 0xFF.
inline bytes golden_formatted() {
  bytes img(131072, 0);
  uint8_t* h = frame(img, 0);
  h[0] = 'M';
  h[1] = 'C';
  h[127] = 0x0E;
  for (int f = 1; f <= 15; ++f) {
    uint8_t* d = frame(img, f);
    d[0] = 0xA0;
    d[8] = 0xFF;
    d[9] = 0xFF;
    d[127] = 0xA0;
  }
  for (int f = 16; f <= 35; ++f) {
    uint8_t* d = frame(img, f);
    d[0] = d[1] = d[2] = d[3] = 0xFF;
    d[8] = d[9] = 0xFF;
    d[127] = 0x00;
  }
  for (int f = 36; f <= 62; ++f) memset(frame(img, f), 0xFF, 128);
  uint8_t* copy = frame(img, 63);
  copy[0] = 'M';
  copy[1] = 'C';
  copy[127] = 0x0E;
  memset(img.data() + 8192, 0xFF, 131072 - 8192);
  return img;
}

// Sets directory frame `b` as another tool would: state, size, next, name.
inline void dir_frame(bytes& img, int b, uint32_t state, uint32_t size, uint16_t next,
                      const char* name) {
  uint8_t* d = frame(img, b);
  memset(d, 0, 128);
  set32(d, state);
  set32(d + 4, size);
  d[8] = uint8_t(next);
  d[9] = uint8_t(next >> 8);
  if (name) memcpy(d + 10, name, strnlen(name, 20));
  seal(d);
}

// The pattern each data block of the hand-built card holds.
inline uint8_t data_byte(int b, int i) { return uint8_t(b * 17 + i * 3); }

constexpr char kName20[] = "BESLES-12345GAME0001";  // exactly 20 characters

// A card as another tool leaves it: "BAONE" in block 1 (one block); a
// deleted three-block file "BADEL" in blocks 2..4 (0xA1, 0xA2, 0xA3); the
// two-block file kName20 in blocks 5 and 6; blocks 7..15 free. Data blocks
// hold data_byte.
inline bytes hand_built_card() {
  bytes img = golden_formatted();
  dir_frame(img, 1, 0x51, 8192, 0xFFFF, "BAONE");
  dir_frame(img, 2, 0xA1, 24576, 2, "BADEL");
  dir_frame(img, 3, 0xA2, 0, 3, nullptr);
  dir_frame(img, 4, 0xA3, 0, 0xFFFF, nullptr);
  dir_frame(img, 5, 0x51, 16384, 5, kName20);
  dir_frame(img, 6, 0x53, 0, 0xFFFF, nullptr);
  for (int b = 1; b <= 6; ++b)
    for (int i = 0; i < 8192; ++i) block(img, b)[i] = data_byte(b, i);
  return img;
}

// Every frame of block 0 that carries a check byte (header, directory,
// broken-frame list, header copy) has byte 127 = XOR of bytes 0..126.
inline void expect_checks(const uint8_t* image, const char* after) {
  for (int f = 0; f < 64; ++f) {
    if (f >= 36 && f <= 62) continue;
    const uint8_t* fr = image + f * 128;
    EXPECT_EQ(fr[127], xor_of(fr)) << "frame " << f << " after " << after;
  }
}
inline void expect_checks(int slot, const char* after) {
  expect_checks(card_slot_record(slot)->image, after);
}

inline bytes read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return bytes((std::istreambuf_iterator<char>(in)), {});
}
inline bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}
inline bytes slot_image(int slot) {
  const uint8_t* p = card_slot_record(slot)->image;
  return bytes(p, p + 131072);
}

// Empty slots, closed descriptors, no search and fresh log keys.
inline void reset_cards() {
  card_slots_reset_for_tests();
  card_calls_reset_for_tests();
  port::log_reset_for_tests();
}

// Starts and ends every test with reset_cards.
class CardTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() { reset_cards(); }

  // A card file in the test folder, set as slot `slot`.
  std::string insert(int slot, const bytes& image, const char* name = "card.mcd") {
    std::string path = dir_.write(name, image);
    card_slot_set_path(slot, path.c_str(), 0);
    return path;
  }

  port_test::temp_dir dir_;
};

}  // namespace card_test
