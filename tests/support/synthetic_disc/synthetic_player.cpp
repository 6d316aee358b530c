// The synthetic disc's player model: the executable's drawing scale and
// part tables, and the first player file with the animation banks, the
// pose, the part offsets and the body's polygon set.
#include "tests/support/synthetic_disc/synthetic_player.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/support/synthetic_disc/synthetic_stage00.h"

namespace synthetic::build {

namespace {

// The executable: the drawing scale (4.12) and the part tables: by variant
// e and group g the first polygon set (word 20 e + 4 g) and the count of
// parts (byte 5 e + g), then the part numbers of the drawn parts in order.
constexpr uint32_t kDrawScale = 0x80097CFC;
constexpr uint32_t kScaleEighth = 512;
constexpr uint32_t kPartSets = 0x800898EC;
constexpr uint32_t kPartCounts = 0x80089928;
constexpr uint32_t kPartNumbers = 0x80089938;
constexpr uint32_t kVariants = 3, kGroups = 5;
constexpr uint8_t kBodyPart = 0;

// The player's data area: the animation banks' list entries (frame
// records by animation number) and pose entries (pose lists), the pointer
// to the part offset table, then this disc's records.
constexpr uint32_t kAreaFirst = 0x800D9D00;
constexpr uint32_t kAreaEnd = 0x800DE000;
struct bank {
  uint32_t lists;  // entry of animation n at lists + 4 n
  uint32_t poses;  // entry of animation n at poses + 4 (n - first)
  uint32_t first, count;
};
constexpr bank kBanks[] = {{0x800D9D00, 0x800DD604, 0, 64},    {0x800DC300, 0x800ED600, 64, 32},
                           {0x800DC780, 0x800EF600, 64, 32},   {0x800DCB80, 0x800F1600, 96, 32},
                           {0x800DD000, 0x800F3600, 96, 32},   {0x800DB800, 0x800E9600, 128, 128}};
constexpr uint32_t kOffsetTableWord = 0x800DD600;
constexpr uint32_t kFrame = 0x800DD800;      // one held frame record, the last of every animation
constexpr uint32_t kPoseList = 0x800DD810;   // one pose
constexpr uint32_t kPose = 0x800DD820;       // 72 bytes
constexpr uint32_t kOffsets = 0x800DD8A0;    // 15 x 8 bytes
// Part 4's offset (model units): its joint, the hand where the special
// weapons start, lies kHandHeight world units above the feet.
constexpr uint32_t kHandPart = 4;
constexpr uint32_t kBodySet = 0x800DD920;    // 16 bytes
constexpr uint32_t kVertices = 0x800DD940;   // 8 x 8 bytes
constexpr uint32_t kTriangles = 0x800DD980;  // 68-byte records
constexpr uint32_t kQuads = 0x800DDBA0;      // 84-byte records
// Frame record: pose, ticks, event, control. Every animation is this one
// frame, so it is also the animation's last and carries the end event: the
// states that wait for an animation to end (the walk's stops, the landing
// from a side jump, the flinch, the ledge climb) go on instead of waiting
// for ever.
constexpr uint8_t kHeldTicks = 8, kFrameEventEnd = 1, kFrameHold = 0xFF;
// The knock-down's rise (animation 34) is started a second time from its
// frame 6: its list holds seven such records.
constexpr uint32_t kKnockdownAnimation = 34;
constexpr uint32_t kKnockdownFrames = 0x800DD7C0, kKnockdownFrameCount = 7;
constexpr uint32_t kPoseBytes = 72;
constexpr uint32_t kParts = 15;

// Packets: POLY_FT3 32 bytes and POLY_FT4 40 bytes, one per display
// buffer, then the vertex-number word.
constexpr uint32_t kTriBytes = 68, kTriPacket = 32, kTriVertexWord = 64;
constexpr uint32_t kQuadBytes = 84, kQuadPacket = 40, kQuadVertexWord = 80;
// The room's texture cell (page 29, 4-bit) and the player's colour tables
// (three of 16 at VRAM x 512, line 500, clear of the font's at 480).
constexpr uint32_t kTexturePage29 = 29;
constexpr int32_t kClutX = 512, kClutY = 500, kClutWidth = 48;
constexpr uint32_t kClutId = uint32_t(kClutY) << 6 | uint32_t(kClutX) >> 4;
constexpr uint32_t kUvTopLeft = 0x0000, kUvTopRight = 0x001F, kUvBottomLeft = 0x1F00,
                   kUvBottomRight = 0x1F1F;

constexpr int32_t kChunkEnd = -1;
constexpr int32_t kChunkRaw = 0;
constexpr int32_t kChunkSmallImage = 4;

void header(std::vector<uint8_t>& out, const std::vector<int32_t>& words,
            const std::vector<uint8_t>& extra = {}) {
  size_t at = out.size();
  out.resize(at + kSector, 0);
  for (size_t i = 0; i < words.size(); ++i)
    for (int b = 0; b < 4; ++b) out[at + 4 * i + b] = uint8_t(uint32_t(words[i]) >> (8 * b));
  if (!extra.empty()) memcpy(out.data() + at + 256, extra.data(), extra.size());
}

void raw(std::vector<uint8_t>& out, const memory_image& data) {
  const std::vector<uint8_t>& bytes = data.bytes();
  const int sectors = int((bytes.size() + kSector - 1) / kSector);
  header(out, {kChunkRaw, int32_t(bytes.size()), 1 + sectors, int32_t(data.base())});
  for (int i = 0; i < sectors; ++i) {
    size_t at = out.size();
    out.resize(at + kSector, 0);
    size_t n = std::min<size_t>(kSector, bytes.size() - size_t(i) * kSector);
    memcpy(out.data() + at, bytes.data() + size_t(i) * kSector, n);
  }
}

// The box's corner v: x from bit 0, y from bit 1 (clear: the top; set: the
// feet, at the root), z from bit 2.
void put_vertices(memory_image& area) {
  for (uint32_t v = 0; v < 8; ++v) {
    const int16_t x = (v & 1) ? kPlayerHalfWidth : int16_t(-kPlayerHalfWidth);
    const int16_t y = (v & 2) ? int16_t(0) : int16_t(-kPlayerHeight);
    const int16_t z = (v & 4) ? kPlayerHalfDepth : int16_t(-kPlayerHalfDepth);
    area.put16(kVertices + 8 * v, uint16_t(x));
    area.put16(kVertices + 8 * v + 2, uint16_t(y));
    area.put16(kVertices + 8 * v + 4, uint16_t(z));
    area.put16(kVertices + 8 * v + 6, 0);
  }
}

uint32_t vertex_word(const std::vector<uint8_t>& v) {
  uint32_t w = 0;
  for (size_t i = 0; i < v.size(); ++i) w |= uint32_t(v[i]) << (8 * i);
  return w;
}

}  // namespace

void add_player_tables(memory_image& image) {
  image.put32(kDrawScale, kScaleEighth);
  for (uint32_t e = 0; e < kVariants; ++e) {
    for (uint32_t g = 0; g < kGroups; ++g) {
      image.put32(kPartSets + 20 * e + 4 * g, kBodySet);
      image.put8(kPartCounts + 5 * e + g, g == 0 ? 1 : 0);
    }
  }
  image.put8(kPartNumbers, kBodyPart);
}

game_file player_file() {
  memory_image area(kAreaFirst, kAreaEnd - kAreaFirst);
  // The pose entries of the banks past the area go into chunks of their own.
  std::vector<memory_image> far_poses;
  for (const bank& b : kBanks) {
    memory_image* poses = &area;
    if (b.poses >= kAreaEnd) poses = &far_poses.emplace_back(b.poses, 4 * b.count);
    for (uint32_t n = b.first; n < b.first + b.count; ++n) {
      area.put32(b.lists + 4 * n, kFrame);
      poses->put32(b.poses + 4 * (n - b.first), kPoseList);
    }
  }
  area.put_bytes(kFrame, {0, kHeldTicks, kFrameEventEnd, kFrameHold});
  area.put32(kBanks[0].lists + 4 * kKnockdownAnimation, kKnockdownFrames);
  for (uint32_t k = 0; k < kKnockdownFrameCount; ++k)
    area.put_bytes(kKnockdownFrames + 8 * k, {0, kHeldTicks, kFrameEventEnd, kFrameHold});
  area.put32(kPoseList, kPose);
  // The pose: the root on the player's place (the joints, where the basic
  // shot starts, stay at the feet but the hand's); value 4 (entry 1's y,
  // bits 48-59) turns the body, every other angle 0.
  area.put_bytes(kPose, std::vector<uint8_t>(kPoseBytes, 0));
  area.put8(kPose + 6, kPlayerBodyTurn & 0xFF);
  area.put8(kPose + 7, kPlayerBodyTurn >> 8 & 0xF);
  area.put32(kOffsetTableWord, kOffsets);
  area.put_bytes(kOffsets, std::vector<uint8_t>(8 * kParts, 0));
  area.put16(kOffsets + 8 * kHandPart + 2, uint16_t(-8 * kHandHeight));
  put_vertices(area);

  // Sides: quadrilaterals in the GPU's order (0, 1 along one edge, 2, 3
  // along the other); top and bottom: two triangles each.
  const std::vector<std::vector<uint8_t>> sides = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 4, 2, 6}, {1, 5, 3, 7}};
  const std::vector<std::vector<uint8_t>> caps = {{0, 1, 4}, {1, 5, 4}, {2, 3, 6}, {3, 7, 6}};
  uint32_t quads = 0, tris = 0;
  for (const auto& face : sides)
    for (uint32_t turn = 0; turn < 2; ++turn, ++quads) {
      const uint32_t r = kQuads + kQuadBytes * quads;
      for (uint32_t buffer = 0; buffer < 2; ++buffer)
        area.put_words(r + kQuadPacket * buffer,
                       {0, 0, 0, kClutId << 16 | kUvTopLeft, 0, kTexturePage29 << 16 | kUvTopRight, 0,
                        kUvBottomLeft, 0, kUvBottomRight});
      area.put32(r + kQuadVertexWord,
                 vertex_word(turn ? std::vector<uint8_t>{face[1], face[0], face[3], face[2]} : face));
    }
  for (const auto& face : caps)
    for (uint32_t turn = 0; turn < 2; ++turn, ++tris) {
      const uint32_t r = kTriangles + kTriBytes * tris;
      for (uint32_t buffer = 0; buffer < 2; ++buffer)
        area.put_words(r + kTriPacket * buffer,
                       {0, 0, 0, kClutId << 16 | kUvTopLeft, 0, kTexturePage29 << 16 | kUvTopRight, 0,
                        kUvBottomLeft});
      area.put32(r + kTriVertexWord,
                 vertex_word(turn ? std::vector<uint8_t>{face[1], face[0], face[2]} : face));
    }
  area.put8(kBodySet, uint8_t(tris));
  area.put8(kBodySet + 1, uint8_t(quads));
  area.put32(kBodySet + 4, kTriangles);
  area.put32(kBodySet + 8, kQuads);
  area.put32(kBodySet + 12, kVertices);

  std::vector<uint8_t> out;
  raw(out, area);
  for (const memory_image& part : far_poses) raw(out, part);
  std::vector<uint8_t> cluts(kClutWidth * 2, 0);
  for (uint32_t entry : {1u, 17u, 33u}) {
    cluts[2 * entry] = uint8_t(kStage00PlayerColour);
    cluts[2 * entry + 1] = uint8_t(kStage00PlayerColour >> 8);
  }
  header(out, {kChunkSmallImage, 0, 0, kClutX, kClutY, kClutWidth, 1}, cluts);
  header(out, {kChunkEnd});
  return {kFilePlayer, out};
}

}  // namespace synthetic::build
