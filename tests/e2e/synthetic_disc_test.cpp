// Pieces of the synthetic disc that the end-to-end runs rest on, each
// where it lives: the executable's drawing-environment packet builder and
// the library's arctangent (run on the interpreter, as the game's calls
// run them), the overlay files' first words, the place of the window font's
// colour table, the stages' placement records, the colours of line 244 and
// the hub's actors in the travel destinations' room files.
#include <algorithm>
#include <cstring>
#include <ios>
#include <string>
#include <utility>
#include <vector>

#include "port/core/console/mips_cpu.h"
#include "port/core/runtime/guest_memory.h"
#include "tests/support/synthetic_disc/synthetic_disc.h"
#include "tests/support/synthetic_disc/synthetic_disc_parts.h"
#include "tests/support/synthetic_disc/synthetic_stage_kit.h"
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

// The geometry library's arctangent of a tangent (4096 = 1.0) as an angle
// (4096 a turn), which the game's headings from one point to another rest
// on: the table's angle up to 1.0, the quarter turn less the inverse's
// angle beyond, negative for a negative tangent; the largest tangent is a
// quarter turn.
TEST_F(SyntheticDiscTest, TheArctangentTurnsATangentIntoAnAngle) {
  constexpr uint32_t kCatan = 0x8007A414;
  struct atan_case {
    uint32_t tangent;
    int32_t angle;
  };
  const atan_case cases[] = {{0, 0},           {2048, 302},         {4096, 512},
                             {0xFFFFF000, -512}, {8192, 722},        {0xFFFFE000, -722},
                             {0x7FFFFFFF, 1024}, {0x80000000, -1024}};
  for (const atan_case& c : cases) {
    const uint32_t args[8] = {c.tangent};
    EXPECT_EQ(int32_t(uint32_t(mips_cpu(kCatan, args))), c.angle) << c.tangent;
  }
}

// Start-up picks the compiled module of an overlay by a check value over
// the first sixteen words the load put at the overlay's place, so each
// overlay file of the disc starts with a raw chunk to its load address
// whose first sixteen words are its own: the stages' overlays, the twelve
// weapons' modules and the menu overlay.
TEST(SyntheticDiscFiles, EachOverlayFileLoadsWordsOfItsOwnAtItsPlace) {
  const std::vector<synthetic::build::game_file> files = synthetic::build::game_files();
  struct overlay {
    uint32_t file, base;
  };
  std::vector<overlay> overlays = {{40, 0x80100000}, {42, 0x80100000}, {206, 0x801D8000}};
  // Weapons 2 to 13: files 71, 70 (the power shot), then 72 to 81.
  for (uint32_t file : {71, 70, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81})
    overlays.push_back({file, 0x800D8800});
  // Every stage built with the stage kit: its overlay at the stages' slot.
  for (const synthetic::build::stage_builder& b : synthetic::build::stage_builders())
    overlays.push_back({synthetic::build::stage_overlay_file(b.stage), 0x80100000});
  auto le = [](const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
  };
  std::vector<std::vector<uint8_t>> heads;
  for (const overlay& o : overlays) {
    SCOPED_TRACE("file " + std::to_string(o.file));
    const synthetic::build::game_file* found = nullptr;
    for (const synthetic::build::game_file& f : files)
      if (f.number == o.file) found = &f;
    ASSERT_NE(found, nullptr);
    ASSERT_GE(found->bytes.size(), 2u * 2048);
    EXPECT_EQ(le(found->bytes, 0), 0u) << "a raw chunk";
    EXPECT_GE(le(found->bytes, 4), 64u) << "its size";
    EXPECT_EQ(le(found->bytes, 12), o.base) << "its destination";
    heads.emplace_back(found->bytes.begin() + 2048, found->bytes.begin() + 2048 + 64);
    EXPECT_NE(heads.back(), std::vector<uint8_t>(64, 0));
  }
  for (size_t i = 0; i < heads.size(); ++i)
    for (size_t k = i + 1; k < heads.size(); ++k)
      EXPECT_NE(heads[i], heads[k]) << "files " << overlays[i].file << " and " << overlays[k].file;
}

// The stage kit's placement records are the game's: the routine index at
// +4, the heading at +7 and the parameter word at +8, which the placement
// copies to the work's +12 (a town figure's message and set-up bytes). The
// kit once wrote the routine as a word over the heading and the heading and
// a parameter byte into the word's low bytes.
TEST(SyntheticDiscFiles, TheStageKitsPlacementRecordsHaveTheGamesLayout) {
  constexpr uint32_t kAt = 0x80116040;
  synthetic::memory_image image(0x80116000, 0x100);
  const uint32_t end = synthetic::build::put_placements(
      image, kAt, {{0x20, 0x0B, 0x02, 2310, -7, -5857, 0x40, 0x0A3C1105, 3, 1}});
  EXPECT_EQ(end, kAt + 20);
  const std::vector<uint8_t>& b = image.bytes();
  const std::vector<uint8_t> record(b.begin() + (kAt - 0x80116000), b.begin() + (kAt - 0x80116000) + 21);
  EXPECT_EQ(record, (std::vector<uint8_t>{0x01, 0x20, 0x0B, 0x02, 0x03, 0x00, 0x00, 0x40,  //
                                          0x05, 0x11, 0x3C, 0x0A, 0x06, 0x09, 0xF9, 0xFF,  //
                                          0x1F, 0xE9, 0x00, 0x00, 0xFF}));
}

int32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                 uint32_t(b[at + 3]) << 24);
}
// The chunks of a combined file, walked while their extent is known: each
// chunk's header words 0-6 and where its header sector lies.
struct chunk {
  int32_t words[7];
  size_t at;
};
std::vector<chunk> chunks_of(const std::vector<uint8_t>& b) {
  std::vector<chunk> found;
  for (size_t at = 0; at + 2048 <= b.size();) {
    chunk c{{}, at};
    for (size_t i = 0; i < 7; ++i) c.words[i] = le32(b, at + 4 * i);
    const int32_t type = c.words[0], size = c.words[1], count = c.words[2];
    found.push_back(c);
    const int64_t sectors = type == 0 || type == 1 || type == 5   ? count
                            : type == 4                          ? 1
                            : type == 7 || type == 8             ? 2 + size / 2048
                                                                 : 0;
    if (sectors <= 0) break;
    at += size_t(sectors) * 2048;
  }
  return found;
}

// The window font's colour table (the text file's one-line image) stays in
// VRAM for the whole run, so no file of the disc may put an image over it:
// the map cell's colour tables once lay there, and every glyph drawn after
// the stage's load showed blank.
TEST(SyntheticDiscFiles, NoFilePutsAnImageOverTheFontsColourTable) {
  struct rect {
    int x, y, w, h;
    bool meets(const rect& o) const {
      return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
  };
  // The one-sector images (type 4: x, y, width, height from word 3).
  auto images = [&](const std::vector<uint8_t>& b) {
    std::vector<rect> found;
    for (const chunk& c : chunks_of(b))
      if (c.words[0] == 4) found.push_back({c.words[3], c.words[4], c.words[5], c.words[6]});
    return found;
  };
  const std::vector<synthetic::build::game_file> files = synthetic::build::game_files();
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

// A stage's placement records are laid out as the game's placement walk
// reads them: the routine index at +4, the heading at +7 and the parameter
// word at +8 (the work's word +12); the kit once put the heading at +8 and
// the parameter as one byte at +9, so a placed work's heading and
// parameters were not the record's.
TEST(SyntheticDiscFiles, PlacementRecordsHoldTheGamesLayout) {
  synthetic::memory_image image(0x80120000, 0x40);
  const uint32_t end = synthetic::build::put_placements(
      image, 0x80120004,
      {{.pool = 0x20, .cls = 5, .subtype = 2, .x = -300, .y = -1, .z = 4000, .heading16 = 0x40,
        .parameter = 0x0A0B0C0D, .routine = 0x0301}});
  EXPECT_EQ(end, 0x80120018u);
  const std::vector<uint8_t>& b = image.bytes();
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 4, b.begin() + 25),
            (std::vector<uint8_t>{1, 0x20, 5, 2, 0x01, 0x03, 0, 0x40, 0x0D, 0x0C, 0x0B, 0x0A,
                                  0xD4, 0xFE, 0xFF, 0xFF, 0xA0, 0x0F, 0, 0, 0xFF}));
}

// Colour line 244 comes from the palette buffer every frame. The weapon
// modules' shots and the hub's weapon panel draw through its tables at
// once (the equip screen loads the equipped weapon's file while the panel
// is up), so every file that brings colours there brings the same ones:
// the power shot's file once filled the panel's tables with its own, and
// the panel and its gauges showed blank after an equip.
TEST(SyntheticDiscFiles, EveryFileBringsTheSameColoursToLine244) {
  constexpr uint32_t kBuffers[2] = {0x800AD168, 0x800B1168};  // the buffer and its upload copy
  constexpr uint32_t kLineBytes = 512, kLine244 = 4 * kLineBytes;
  const std::vector<synthetic::build::game_file> files = synthetic::build::game_files();
  // Per byte of the line (in either copy): the first file that set it and
  // its value.
  std::vector<std::pair<uint32_t, uint8_t>> set(2 * kLineBytes, {0, 0});
  std::vector<uint32_t> bringers;
  for (const synthetic::build::game_file& f : files) {
    if (f.xa) continue;
    bool brings = false;
    for (const chunk& c : chunks_of(f.bytes)) {
      if (c.words[0] != 0) continue;
      const uint32_t to = uint32_t(c.words[3]), size = uint32_t(c.words[1]);
      for (uint32_t k = 0; k < 2; ++k)
        for (uint32_t i = 0; i < size; ++i) {
          const uint32_t a = to + i;
          if (a < kBuffers[k] + kLine244 || a >= kBuffers[k] + kLine244 + kLineBytes) continue;
          brings = true;
          const uint8_t v = f.bytes[c.at + 2048 + i];
          auto& [file, value] = set[k * kLineBytes + (a - kBuffers[k] - kLine244)];
          if (file == 0) {
            file = f.number;
            value = v;
          }
          EXPECT_EQ(v, value) << "files " << file << " and " << f.number << " at byte "
                              << (a - kBuffers[k] - kLine244) << " of copy " << k;
        }
    }
    if (brings) bringers.push_back(f.number);
  }
  // The power shot's module and the hub's file.
  std::sort(bringers.begin(), bringers.end());
  EXPECT_EQ(bringers, (std::vector<uint32_t>{70, 206}));
}

// The hub's travel loads its destination's stage and room and the game
// opens the hub again there, whose two actors (classes 0x11 and 5 of the
// 960-byte works) bind their models from the resource table at 0x8016C000
// that the room's file brings. The disc once had them in stage 0's room
// file alone, and every destination stopped on the model bind's trap; stage
// 0x19 named no file for rooms 2 and 3.
TEST(SyntheticDiscFiles, EveryTravelDestinationsRoomFileBindsTheHubsActors) {
  constexpr uint32_t kStageFileLists = 0x800893BC, kResources = 0x8016C000;
  struct place {
    uint8_t stage, room;
  };
  const place destinations[] = {{0x03, 1}, {0x1B, 1}, {0x05, 0}, {0x06, 0}, {0x08, 0},
                                {0x0C, 0}, {0x19, 3}, {0x19, 2}, {0x12, 0}};
  const synthetic::memory_image exe = synthetic::main_executable_image();
  const std::vector<synthetic::build::game_file> files = synthetic::build::game_files();
  for (const place& d : destinations) {
    SCOPED_TRACE(testing::Message() << "stage 0x" << std::hex << int(d.stage) << " room "
                                    << int(d.room));
    const uint32_t list = exe.get32(kStageFileLists + 4 * d.stage);
    ASSERT_NE(list, 0u);
    const uint32_t pair = exe.get32((list + 2 + 2 * d.room) & ~3u);
    const int16_t room_file = int16_t(((list + 2 + 2 * d.room) & 2) ? pair >> 16 : pair);
    ASSERT_GE(room_file, 0) << "no room file";
    const std::vector<uint8_t>* bytes = nullptr;
    for (const synthetic::build::game_file& f : files)
      if (f.number == uint32_t(room_file) && !f.xa) bytes = &f.bytes;
    ASSERT_NE(bytes, nullptr) << "file " << room_file;
    std::vector<uint8_t> table;
    for (const chunk& c : chunks_of(*bytes))
      if (c.words[0] == 0 && uint32_t(c.words[3]) == kResources)
        table.assign(bytes->begin() + c.at + 2048, bytes->begin() + c.at + 2048 + c.words[1]);
    ASSERT_GE(table.size(), 4u) << "no resource table";
    // The first entry of each actor's kind and class, as the bind takes it.
    uint32_t model[2] = {};
    for (int32_t i = le32(table, 0) - 1; i >= 0; --i) {
      const size_t e = 4 + 16 * size_t(i);
      ASSERT_LE(e + 16, table.size());
      for (uint32_t k = 0; k < 2; ++k)
        if (table[e] == 0x20 && table[e + 1] == (k ? 5 : 0x11)) model[k] = uint32_t(le32(table, e + 4));
    }
    EXPECT_NE(model[0], 0u) << "actor A (class 0x11)";
    EXPECT_NE(model[1], 0u) << "actor B (class 5)";
  }
}

}  // namespace

}  // namespace synthetic_disc_test
