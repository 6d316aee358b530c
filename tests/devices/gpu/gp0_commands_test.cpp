// The command table: every command byte takes its number of words and
// raises its own counter; a command with a word missing draws nothing and
// adds only to the command count. Each packet goes through DrawOTag, and the
// counters are read where the frame end presents, before it clears them.
#include <string>
#include <vector>

#include "tests/devices/gpu/gpu_fixture.h"

namespace gp0_commands_test {

using namespace gpu_test;

namespace {

enum family { kNone, kFills, kUnserved, kPolygons, kLines, kRects };

struct command_row {
  uint32_t first, last;  // command bytes
  uint32_t words;        // with the parameters below
  family counter;
};

// Polylines end with their third vertex; the VRAM copy-in carries a 2 x 1
// rectangle (one data word).
const command_row kCommandTable[] = {
    {0x00, 0x01, 1, kNone},      {0x02, 0x02, 3, kFills},     {0x03, 0x1F, 1, kUnserved},
    {0x20, 0x23, 4, kPolygons},  {0x24, 0x27, 7, kPolygons},  {0x28, 0x2B, 5, kPolygons},
    {0x2C, 0x2F, 9, kPolygons},  {0x30, 0x33, 6, kPolygons},  {0x34, 0x37, 9, kPolygons},
    {0x38, 0x3B, 8, kPolygons},  {0x3C, 0x3F, 12, kPolygons}, {0x40, 0x47, 3, kLines},
    {0x48, 0x4F, 5, kLines},     {0x50, 0x57, 4, kLines},     {0x58, 0x5F, 7, kLines},
    {0x60, 0x63, 3, kRects},     {0x64, 0x67, 4, kRects},     {0x68, 0x6B, 2, kRects},
    {0x6C, 0x6F, 3, kRects},     {0x70, 0x73, 2, kRects},     {0x74, 0x77, 3, kRects},
    {0x78, 0x7B, 2, kRects},     {0x7C, 0x7F, 3, kRects},     {0x80, 0x9F, 4, kNone},
    {0xA0, 0xBF, 4, kNone},      {0xC0, 0xDF, 3, kNone},      {0xE0, 0xFF, 1, kNone},
};

constexpr uint32_t kPacket = 0x80010000;
constexpr uint32_t kSentinelRow = 500;
// A parameter word that is a vertex at (10, 10), a colour, a texture word or
// a size; as a command it would be a no-op of its own.
constexpr uint32_t kParam = 0x000A000A;
constexpr uint32_t kPolylineEnd = 0x55555555;

// The command and `words - 1` parameter words.
std::vector<uint32_t> command_words(uint32_t command, uint32_t words) {
  std::vector<uint32_t> out{cmd(command, 128, 128, 128)};
  while (out.size() < words) out.push_back(kParam);
  if (command >= 0x48 && command <= 0x5F && (command & 0x08)) out.back() = kPolylineEnd;
  if (command >= 0xA0 && command <= 0xBF) out[2] = 0x00010002;  // 2 x 1 pixels
  return out;
}

// A fill of row 500, columns 0-15.
const std::vector<uint32_t> kSentinel = {cmd(0x02, 8), kSentinelRow << 16, 0x00010001};

gpu_counters g_presented;
int g_frames;
void present() {
  g_presented = gpu_get_counters();
  ++g_frames;
}

class Gp0Commands : public GpuTest {
 protected:
  Gp0Commands() {
    gpu_device_services().frame_end = port_frame_end;
    frame_end_device_services().video_present = present;
    frame_end_device_services().gpu_clear_counters = gpu_clear_counters;
    g_presented = {};
    g_frames = 0;
  }
  // One packet of `length` words at kPacket whose memory holds `words`.
  void draw(const std::vector<uint32_t>& words, uint32_t length) {
    poke_words(kPacket + 4, words);
    poke32(kPacket, length << 24 | 0xFFFFFF);
    gpu_draw_otag(guest_ptr(kPacket));
  }
  static uint32_t family_count(const gpu_counters& c, family f) {
    switch (f) {
      case kFills: return c.fills;
      case kUnserved: return c.unserved;
      case kPolygons: return c.polygons;
      case kLines: return c.lines;
      case kRects: return c.rects;
      default: return 0;
    }
  }
  static bool sentinel_drawn() {
    for (uint32_t x = 0; x < 16; ++x)
      if (pixel(x, kSentinelRow) != 0x0001) return false;
    return pixel(16, kSentinelRow) == 0;
  }
  static bool vram_clear() {
    for (int i = 0; i < kGpuVramWidth * kGpuVramHeight; ++i)
      if (gpu_get_vram()[i]) return false;
    return true;
  }
};

TEST_F(Gp0Commands, EveryCommandTakesItsWordsAndRaisesItsCounter) {
  for (const command_row& row : kCommandTable) {
    for (uint32_t command = row.first; command <= row.last; ++command) {
      gpu_reset();
      std::vector<uint32_t> words = command_words(command, row.words);
      words.insert(words.end(), kSentinel.begin(), kSentinel.end());
      draw(words, uint32_t(words.size()));
      const gpu_counters& c = g_presented;
      SCOPED_TRACE(testing::Message() << "command 0x" << std::hex << command);
      EXPECT_TRUE(sentinel_drawn());
      EXPECT_EQ(c.commands, 2u);
      EXPECT_EQ(c.packets, 1u);
      EXPECT_EQ(c.fills, (row.counter == kFills ? 1u : 0u) + 1u);
      for (family f : {kUnserved, kPolygons, kLines, kRects})
        EXPECT_EQ(family_count(c, f), row.counter == f ? 1u : 0u) << "family " << f;
      EXPECT_EQ(gpu_get_counters().commands, 0u) << "the frame end clears the counters";
    }
  }
  EXPECT_EQ(g_frames, 256);
}

TEST_F(Gp0Commands, ACommandWithAWordMissingDrawsNothing) {
  for (const command_row& row : kCommandTable) {
    if (row.words < 2) continue;
    for (uint32_t command = row.first; command <= row.last; ++command) {
      gpu_reset();
      // The whole command and the sentinel lie in memory; the packet ends
      // one word before the command does.
      std::vector<uint32_t> words = command_words(command, row.words);
      words.insert(words.end(), kSentinel.begin(), kSentinel.end());
      draw(words, row.words - 1);
      const gpu_counters& c = g_presented;
      SCOPED_TRACE(testing::Message() << "command 0x" << std::hex << command);
      EXPECT_EQ(c.commands, 1u);
      EXPECT_EQ(c.packets, 1u);
      for (family f : {kFills, kUnserved, kPolygons, kLines, kRects})
        EXPECT_EQ(family_count(c, f), 0u) << "family " << f;
      EXPECT_TRUE(vram_clear());
    }
  }
}

TEST_F(Gp0Commands, CopyIntoVramTakesHalfAWordPerPixelRoundedUp) {
  struct row {
    uint32_t size;   // height << 16 | width, each signed 16-bit
    uint32_t words;  // total, command included
  };
  const row rows[] = {
      {0x00010003, 5},  // 3 pixels: 2 words
      {0x00020002, 5},  // 4 pixels: 2 words
      {0x0001FFFD, 3},  // width -3: no data
      {0xFFFF0001, 3},  // height -1: no data
      {0x00000005, 3},  // height 0
  };
  for (const row& r : rows) {
    gpu_reset();
    std::vector<uint32_t> words = {cmd(0xA0), 0x00000000, r.size};
    while (words.size() < r.words) words.push_back(0x7FFF7FFF);
    words.insert(words.end(), kSentinel.begin(), kSentinel.end());
    run(words);
    SCOPED_TRACE(testing::Message() << "size 0x" << std::hex << r.size);
    EXPECT_EQ(gpu_get_counters().commands, 2u);
    EXPECT_TRUE(sentinel_drawn());
  }
}

TEST_F(Gp0Commands, APolylineWithoutItsEndWordIsSkipped) {
  run({cmd(0x48, 255, 255, 255), vtx(0, 0), vtx(5, 0), vtx(5, 5)});
  EXPECT_EQ(gpu_get_counters().commands, 1u);
  EXPECT_EQ(gpu_get_counters().lines, 0u);
  EXPECT_EQ(pixel(0, 0), 0u);
}

TEST_F(Gp0Commands, APacketOfSixWordsHoldingANineWordQuadDrawsNothing) {
  std::vector<uint32_t> quad = {cmd(0x2C, 128, 128, 128), vtx(0, 0), tex(0, 0), vtx(8, 0),
                                tex(0, 0), vtx(0, 8), tex(0, 0), vtx(8, 8), tex(0, 0)};
  set_pixel(0, 0, 0x0001);  // every texel is drawn if the quad is
  draw(quad, 6);
  EXPECT_EQ(g_presented.commands, 1u);
  EXPECT_EQ(g_presented.polygons, 0u);
  EXPECT_EQ(pixel(4, 4), 0u);
}

}  // namespace

}  // namespace gp0_commands_test
