// Pieces of the synthetic disc that the end-to-end pictures rest on, each
// where it lives: the executable's drawing-environment packet builder (run
// on the interpreter, as PutDrawEnv runs it), the stages' room files and
// the place of the window font's colour table.
#include <cstring>
#include <vector>

#include "port/core/console/mips_cpu.h"
#include "port/core/runtime/guest_memory.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/synthetic_disc_parts.h"
#include "tests/support/test_kit.h"

namespace synthetic_disc_test {

namespace {

constexpr uint32_t kBuilder = 0x8007E1A8;  // (packet area, drawing environment)
constexpr uint32_t kEnv = 0x80120000;      // a drawing environment of 92 bytes
constexpr uint32_t kPacket = kEnv + 28;    // its packet area

class SyntheticDiscTest : public port_test::GuestTest {
 protected:
  SyntheticDiscTest() {
    mips_cpu_set_call_hook(nullptr);
    mips_native_reset_for_tests();
    const synthetic::memory_image image = synthetic::main_executable_image();
    memcpy(guest_ptr(image.base()), image.bytes().data(), image.bytes().size());
  }
  ~SyntheticDiscTest() override {
    mips_cpu_set_call_hook(nullptr);
    mips_native_reset_for_tests();
  }
  static void put16(uint32_t a, uint32_t v) {
    guest_ptr(a)[0] = uint8_t(v);
    guest_ptr(a)[1] = uint8_t(v >> 8);
  }
  static uint32_t word(uint32_t a) {
    const uint8_t* p = guest_ptr(a);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
};

// The builder writes the drawing area, offset, texture window, mode and
// window commands; when the environment's clear-background byte is set it
// adds the fill of the clip rectangle (VRAM coordinates, off the origin
// here) in the background colour, and the packet's length counts it.
TEST_F(SyntheticDiscTest, TheDrawEnvironmentBuilderFillsTheClipRectangleWhenAsked) {
  struct fill_case {
    uint8_t clear;
    uint32_t header, fill[3];
  };
  const fill_case cases[] = {
      {1, 0x08000000, {0x02483018, 0x01000010, 0x00F00140}},
      {0, 0x05000000, {0xA5A5A5A5, 0xA5A5A5A5, 0xA5A5A5A5}},
  };
  for (const fill_case& c : cases) {
    memset(guest_ptr(kEnv), 0, 92);
    memset(guest_ptr(kPacket), 0xA5, 64);
    put16(kEnv + 0, 16);    // clip x, y, width, height
    put16(kEnv + 2, 256);
    put16(kEnv + 4, 320);
    put16(kEnv + 6, 240);
    put16(kEnv + 8, 16);    // drawing offset
    put16(kEnv + 10, 256);
    guest_ptr(kEnv + 24)[0] = c.clear;
    guest_ptr(kEnv + 25)[0] = 0x18;  // background red, green, blue
    guest_ptr(kEnv + 26)[0] = 0x30;
    guest_ptr(kEnv + 27)[0] = 0x48;
    const uint32_t args[8] = {kPacket, kEnv};
    mips_cpu(kBuilder, args);
    SCOPED_TRACE(int(c.clear));
    EXPECT_EQ(word(kPacket), c.header);
    // Drawing area from (16, 256) to (335, 495), offset (16, 256).
    EXPECT_EQ(word(kPacket + 4), 0xE3040010u);
    EXPECT_EQ(word(kPacket + 8), 0xE407BD4Fu);
    EXPECT_EQ(word(kPacket + 12), 0xE5080010u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(word(kPacket + 24 + 4 * i), c.fill[i]) << i;
    EXPECT_EQ(word(kPacket + 36), 0xA5A5A5A5u) << "nothing past the fill";
  }
}

// Both stages have a first room with its map data, texture cell and colour
// tables: stage 1's room file is not empty, so a game continued in stage 1
// has a room to draw.
TEST(SyntheticDiscFiles, EachStagesFirstRoomFileHoldsTheRoom) {
  const std::vector<synthetic::build::game_file> files = synthetic::build::game_files();
  auto file = [&](uint32_t number) -> const std::vector<uint8_t>* {
    for (const synthetic::build::game_file& f : files)
      if (f.number == number) return &f.bytes;
    return nullptr;
  };
  const std::vector<uint8_t>* first = file(41);
  const std::vector<uint8_t>* second = file(43);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // A raw chunk (type 0) to the room's map data at 0x80194000, then more.
  const uint8_t raw_to_map[] = {0, 0, 0, 0};
  EXPECT_EQ(memcmp(second->data(), raw_to_map, 4), 0);
  EXPECT_EQ(uint32_t((*second)[12]) | uint32_t((*second)[13]) << 8 | uint32_t((*second)[14]) << 16 |
                uint32_t((*second)[15]) << 24,
            0x80194000u);
  EXPECT_GT(second->size(), 2048u * 3);
  EXPECT_EQ(*second, *first);
}

// The window font's colour table (the text file's one-line image) stays in
// VRAM for the whole run, so no file of either disc may put an image over
// it: on the compiled-stage disc the map cell's colour tables once lay
// there, and every glyph drawn after the stage's load showed blank.
TEST(SyntheticDiscFiles, NoFilePutsAnImageOverTheFontsColourTable) {
  struct rect {
    int x, y, w, h;
    bool meets(const rect& o) const {
      return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
  };
  auto le = [](const std::vector<uint8_t>& b, size_t at) {
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                   uint32_t(b[at + 3]) << 24);
  };
  // The one-sector images (type 4: x, y, width, height from word 3) of a
  // combined file, walking its chunks while their extent is known.
  auto images = [&](const std::vector<uint8_t>& b) {
    std::vector<rect> found;
    for (size_t at = 0; at + 2048 <= b.size();) {
      const int32_t type = le(b, at), size = le(b, at + 4), count = le(b, at + 8);
      if (type == 4) found.push_back({le(b, at + 12), le(b, at + 16), le(b, at + 20), le(b, at + 24)});
      const int64_t sectors = type == 0 || type == 1 || type == 5   ? count
                              : type == 4                          ? 1
                              : type == 7 || type == 8             ? 2 + size / 2048
                                                                   : 0;
      if (sectors <= 0) break;
      at += size_t(sectors) * 2048;
    }
    return found;
  };
  for (bool compiled : {false, true}) {
    SCOPED_TRACE(compiled ? "compiled stage 0" : "stand-in stage 0");
    const std::vector<synthetic::build::game_file> files =
        synthetic::build::game_files({.compiled_stage00 = compiled});
    std::vector<rect> font;
    for (const synthetic::build::game_file& f : files)
      if (f.number == synthetic::kFileText && !f.xa) font = images(f.bytes);
    ASSERT_EQ(font.size(), 1u);
    EXPECT_EQ(font[0].h, 1);
    for (const synthetic::build::game_file& f : files) {
      if (f.number == synthetic::kFileText || f.xa) continue;
      for (const rect& r : images(f.bytes))
        EXPECT_FALSE(r.meets(font[0])) << "file " << f.number << " at (" << r.x << ", " << r.y
                                       << ") " << r.w << " x " << r.h;
    }
  }
}

}  // namespace

}  // namespace synthetic_disc_test
