/*
 * Builds saved-game blocks and memory-card images in memory and verifies a block's seal.
 * save_block writes the fields at fixed offsets, then seals them in layers: region_checks sums
 * each region's words with its seed, and cross_words mixes the stored seeds and checks into three
 * cross words and a final word. Each layer reads the one before it back from the block, so fields,
 * seeds, checks and cross words must be written in that order. seal_holds recomputes the same
 * layers, and card_with_saves wraps each block in a card file.
 */
#include "tests/support/synthetic_disc/synthetic_save.h"

#include <cstring>
#include <stdexcept>

#include "port/devices/memcard.h"
#include "tests/support/synthetic_disc/synthetic_disc.h"

namespace synthetic {
namespace {

// Block offsets of the fields a continued game reads back.
constexpr uint32_t kHeaderMagic = 0x01114353;  // "SC", one icon frame, one block
constexpr uint32_t kTitle = 0x04, kTitleBytes = 64;
constexpr uint32_t kListStage = 0x100, kListTime = 0x101;
constexpr uint32_t kPlayFrames = 0x180, kMoney = 0x184;
constexpr uint32_t kStage = 0x194, kRoom = 0x195, kSubIndex = 0x196, kNextSubIndex = 0x197;
constexpr uint32_t kMovement = 0x198;
constexpr uint32_t kPlace = 0x1C0, kHeading = 0x1C8, kLifeNow = 0x1CC, kMaxLife = 0x1CE;
constexpr uint32_t kBrightness = 0x1D0;
constexpr uint32_t kWeapons = 0x1D8;
constexpr uint32_t kTravel = 0x204;
constexpr uint32_t kFlags = 0x380;
constexpr uint16_t kFullBrightness = 128;
constexpr uint32_t kBasicArmEquipped = 0x01000000;  // +371: the basic arm
constexpr uint32_t kNoTravel = 0x00FFFF00;

// The seal's regions: first and last word, the seed's offset (its three
// checks follow it).
struct region {
  // first and last are word indexes, both inclusive; seed is a byte offset.
  uint32_t first, last, seed;
};
// Each region stops just short of its own seed, so storing the seed and checks never changes a
// sum. Region 0 covers words 0 to 91, bytes 0 to 0x16F; its seed is at 0x170 and its checks at
// 0x174 to 0x17F.
constexpr region kRegions[6] = {{0, 91, 0x170},    {96, 107, 0x1B0},   {112, 123, 0x1F0},
                                {128, 219, 0x370}, {224, 1867, 0x1D30}, {1872, 1975, 0x1EE0}};
// Outside every region; the three cross words end at 0x1F00, the block's 7936 bytes.
constexpr uint32_t kFinal = 0x1EF0, kCross = 0x1EF4;

// Assembled bytewise, so neither alignment nor the host's byte order matters.
uint32_t word_at(const uint8_t* b, uint32_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}
void put32(uint8_t* b, uint32_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
void put16(uint8_t* b, uint32_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

// The three checks of region r over the block's words with its seed.
void region_checks(const uint8_t* b, uint32_t r, uint32_t out[3]) {
  const uint32_t seed = word_at(b, kRegions[r].seed);
  uint32_t sums[3] = {};
  for (uint32_t i = kRegions[r].first; i <= kRegions[r].last; ++i) {
    const uint32_t w = word_at(b, 4 * i);
    sums[0] += w << 16 | w >> 16;
    // Odd words go to the second check, even ones to the third. i counts from the block's start,
    // not the region's, so moving a word changes the sum.
    sums[(i & 1) ? 1 : 2] += (seed + i) ^ w;
  }
  // Three constants a region: region 1 takes 3 to 5, and region 5 ends at 17, leaving 18 and 19
  // for the final word.
  for (uint32_t c = 0; c < 3; ++c) out[c] = sums[c] + (seed ^ kSealConstants[3 * r + c]);
}

// The cross words and the final word from the stored seeds and checks.
void cross_words(const uint8_t* b, uint32_t x[3], uint32_t* final_word) {
  // Regions and checks count from 1 here: c(3, 1) is the word right after the seed of kRegions[2].
  auto s = [&](int n) { return word_at(b, kRegions[n - 1].seed); };
  auto c = [&](int n, int i) { return word_at(b, kRegions[n - 1].seed + 4 * uint32_t(i)); };
  x[0] = (s(3) ^ (c(3, 1) + c(4, 1))) + (s(1) ^ (c(1, 1) + c(2, 1))) + (s(5) ^ (c(5, 1) + c(6, 1)));
  x[1] = (s(4) ^ (c(3, 2) + c(4, 2))) + (s(2) ^ (c(1, 2) + c(2, 2))) + (s(6) ^ (c(5, 2) + c(6, 2)));
  x[2] = (s(2) ^ (c(3, 3) + c(4, 3))) + (s(1) ^ (c(1, 3) + c(2, 3))) + (s(3) ^ (c(5, 3) + c(6, 3)));
  *final_word = (x[1] ^ kSealConstants[18]) + ~x[0] + (x[2] ^ kSealConstants[19]);
}

}  // namespace

std::vector<uint8_t> save_block(const saved_game& game) {
  std::vector<uint8_t> block(kSaveBlockBytes, 0);
  uint8_t* b = block.data();
  put32(b, 0, kHeaderMagic);
  for (uint32_t c = 0; c < kTitleBytes / 2; ++c) put16(b, kTitle + 2 * c, 0x8140);  // two-byte space
  b[kListStage] = game.stage;
  // At 30 frames a second the default 18000 frames give 600 seconds, listed as 00:10:00; hours
  // wrap at 100.
  const uint32_t seconds = game.play_frames / 30;
  const uint32_t h = seconds / 3600 % 100, m = seconds / 60 % 60, s = seconds % 60;
  const char time[9] = {char('0' + h / 10), char('0' + h % 10), ':', char('0' + m / 10),
                        char('0' + m % 10), ':', char('0' + s / 10), char('0' + s % 10), 0};
  memcpy(b + kListTime, time, 8);
  put32(b, kPlayFrames, game.play_frames);
  put32(b, kMoney, game.money);
  b[kStage] = game.stage;
  b[kRoom] = game.room;
  b[kSubIndex] = game.sub_index;
  b[kNextSubIndex] = game.sub_index;  // what a room entry takes into +0x52
  b[kMovement] = game.movement;
  put16(b, kPlace, uint16_t(game.x));
  put16(b, kPlace + 2, uint16_t(game.y));
  put16(b, kPlace + 4, uint16_t(game.z));
  put16(b, kHeading, uint16_t(game.heading));
  put16(b, kLifeNow, game.life);
  put16(b, kMaxLife, game.life);
  put16(b, kBrightness, kFullBrightness);
  put32(b, kWeapons, kBasicArmEquipped);
  put32(b, kTravel, kNoTravel);
  // Flags run from each byte's top bit down: flag 10 sets 0x20 in the second byte.
  for (uint16_t flag : game.flags) b[kFlags + flag / 8] |= uint8_t(0x80 >> (flag % 8));
  // The seal: fixed seeds (the game draws them), the checks region by
  // region, then the cross words and the final word.
  for (uint32_t r = 0; r < 6; ++r) {
    // Stored before region_checks, which reads the seed from the block. Fixed seeds make equal
    // games give identical blocks.
    put32(b, kRegions[r].seed, 0x13572468u * (r + 1) + game.stage);
    uint32_t checks[3];
    region_checks(b, r, checks);
    for (uint32_t c = 0; c < 3; ++c) put32(b, kRegions[r].seed + 4 + 4 * c, checks[c]);
  }
  uint32_t x[3], final_word;
  cross_words(b, x, &final_word);
  for (uint32_t i = 0; i < 3; ++i) put32(b, kCross + 4 * i, x[i]);
  put32(b, kFinal, final_word);
  return block;
}

bool seal_holds(const std::string& block) {
  // Bytes past the save block are ignored, so a longer string can pass.
  if (block.size() < kSaveBlockBytes) return false;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(block.data());
  for (uint32_t r = 0; r < 6; ++r) {
    uint32_t checks[3];
    region_checks(b, r, checks);
    for (uint32_t c = 0; c < 3; ++c)
      if (word_at(b, kRegions[r].seed + 4 + 4 * c) != checks[c]) return false;
  }
  uint32_t x[3], final_word;
  cross_words(b, x, &final_word);
  for (uint32_t i = 0; i < 3; ++i)
    if (word_at(b, kCross + 4 * i) != x[i]) return false;
  return word_at(b, kFinal) == final_word;
}

std::string card_with_saves(const std::vector<saved_game>& games) {
  if (games.size() > 5) throw std::invalid_argument("a card holds five saves of the game");
  std::string image(kCardImageSize, '\0');
  uint8_t* p = reinterpret_cast<uint8_t*>(image.data());
  card_image_format(p);
  for (size_t i = 0; i < games.size(); ++i) {
    // Card block 0 holds the directory, so save i takes directory frame and data block i + 1.
    const uint32_t block = uint32_t(i) + 1;
    uint8_t* frame = p + kCardFrameSize * block;
    memset(frame, 0, kCardFrameSize);
    put32(frame, 0, kCardStateFirst);
    put32(frame, 4, kCardBlockSize);
    put16(frame, 8, kCardNoNext);
    const std::string name = kCardSaveName + std::to_string(i + 1);
    // Copied without a terminator; the cleared frame supplies the zero.
    memcpy(frame + 10, name.data(), name.size());
    uint8_t check = 0;
    // The last byte is the XOR of the others, so it must follow every other write to the frame.
    for (uint32_t k = 0; k < kCardFrameSize - 1; ++k) check ^= frame[k];
    frame[kCardFrameSize - 1] = check;
    const std::vector<uint8_t> save = save_block(games[i]);
    uint8_t* data = p + kCardBlockSize * block;
    memset(data, 0, kCardBlockSize);
    memcpy(data, save.data(), save.size());
  }
  return image;
}

}  // namespace synthetic
