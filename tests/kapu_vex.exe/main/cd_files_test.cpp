// Game files and the combined-file unpacker: clips and seeks resolved from
// packed ids, hand-made combined files streamed through the scripted drive
// with every chunk type, the skip rules of banks and sequences, the end
// chunk, and damaged files.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "port/core/base/log.h"
#include "tests/kapu_vex.exe/main/cd_test_fixture.h"

namespace cd_test {
namespace cd_files_test {

namespace {

using bytes_t = std::vector<uint8_t>;

constexpr uint32_t kRect = 0x8009BE48;
constexpr uint32_t kWorkImage = 0x800AD168;
constexpr uint32_t kDirtyLines = 0x80098868;
constexpr uint32_t kBanks = 0x800C1CC8;
constexpr uint32_t kBankHeaders = 0x8014B000;
constexpr uint32_t kSeqs = 0x80098AD0;
constexpr uint32_t kSoundFlags = 0x80098958;
// Music slot 0 (access i16, state byte), and the library's stop of a
// single sequence that the slots' stop calls for it.
constexpr uint32_t kMusicSlot0 = 0x80098AF8;

uint32_t slot_addr(uint32_t k) { return kSlots + 2048 * k; }
bytes_t first_bytes(const bytes_t& v, size_t n) { return bytes_t(v.begin(), v.begin() + long(n)); }

struct image_load {
  int32_t x, y, w, h;
  uint32_t src;
  bool operator==(const image_load& o) const {
    return x == o.x && y == o.y && w == o.w && h == o.h && src == o.src;
  }
};
std::ostream& operator<<(std::ostream& os, const image_load& l) {
  return os << "(" << l.x << "," << l.y << " " << l.w << "x" << l.h << " from 0x" << std::hex << l.src
            << std::dec << ")";
}

class CdFilesTest : public CdTest {
 protected:
  CdFilesTest() {
    answer_import("LoadImage", [this](const port_test::import_call& c) {
      loads.push_back({peek_s16(c.args[0]), peek_s16(c.args[0] + 2), peek_s16(c.args[0] + 4),
                       peek_s16(c.args[0] + 6), c.args[1]});
      return 0u;
    });
    poke8(kModeByte, 0xA0);  // no speed-change wait
  }
  // Streams a combined file (file 3 at sector 3000) through the driver, a
  // sector a frame; the steps it took, or -1.
  int stream(const bytes_t& comb, int sectors_per_blank = 1) {
    cd.put_data(3000, comb);
    file(3, 3000, int32_t(comb.size()), 0);
    call(kCdReadCombAt, 3);
    return run(sectors_per_blank);
  }
  std::vector<image_load> loads;
};

TEST_F(CdFilesTest, ClipsAndSeeksResolveThroughTheGroupTables) {
  // Group 2: file list at 0x80120000 (index 3: file 40), clip directory at
  // 0x80120100 (index 3: clips at 0x80120200).
  put_words(0x80088F9C + 8, {0x80120000});
  put_words(0x80088EF8 + 8, {0x80120100});
  put_words(0x80120000 + 12, {40});
  put_words(0x80120100 + 12, {0x80120200});
  put_words(0x80120200 + 8 * 5, {0x03000010, 0x00000020});  // clip 5: channel 3, sectors 0x10..0x20
  file(40, 7000, 0, 0);
  struct test_case {
    const char* what;
    uint32_t id;
    std::vector<std::vector<uint32_t>> queue_before;
    std::vector<uint32_t> appended;
    std::vector<uint32_t> kept;  // 0x800989BC, 0x800989C0
  };
  const uint32_t id = 0x20000000 | 3 << 16 | 5;
  const test_case cases[] = {
      {"on an empty queue", id, {}, {4, 40, 0x03000010, 0x00000020}, {0x03000010, 0x00000020}},
      {"looping", id | 0x40000000, {}, {4, 40, 0x03000010, 0x40000020}, {0x03000010, 0x40000020}},
      {"behind another request", id, {{6, 1, 0x11, 0x22}}, {4, 40, 0x03000010, 0x00000020}, {0x11, 0x22}},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    call(kCdInitAt);
    uint32_t at = kQueue;
    for (const std::vector<uint32_t>& r : c.queue_before) {
      put_words(at, {r[0], r[1], r[2], r[3]});
      at += 16;
    }
    poke32(kQueueWritePtr, at);
    call(kCdReqXaIdAt, c.id);
    EXPECT_EQ(words(at, 4), c.appended);
    EXPECT_EQ(peek32(kQueueWritePtr), at + 16);
    EXPECT_EQ(peek32(kXaLastId), c.id);
    EXPECT_EQ(words(kXaLastStart, 2), c.kept);
  }
  // The seek goes to the clip's start sector: the file's first + 0x10.
  call(kCdInitAt);
  call(kCdSeekIdAt, id);
  EXPECT_EQ(command(0)[0], 7u);
  EXPECT_EQ(command(0)[2], 7016u);
}

TEST_F(CdFilesTest, RawDataChunksCopyTheirPayloadAndSkipSurplusSectors) {
  for (int32_t count : {4, 6}) {  // sectors of the first chunk, its header included
    SCOPED_TRACE(count);
    call(kCdInitAt);
    poke8(kModeByte, 0xA0);
    fill(0x80120000, 0x3000, 0);
    fill(0x80130000, 0x100, 0);
    import_calls.clear();
    std::vector<bytes_t> list = {header({0, 5000, count, int32_t(0x80120000)})};
    for (int k = 1; k < count; ++k) list.push_back(pattern(uint8_t(0x10 * k)));
    list.push_back(header({0, 10, 2, int32_t(0x80130000)}));
    list.push_back(pattern(0x99));
    list.push_back(header({-1}));
    port_test::guard_bytes g = guard({{0x80120000, 5000}, {0x80130000, 10}}, 64);
    ASSERT_GT(stream(sectors(list)), 0);
    bytes_t expected;
    for (int k = 1; k <= 3; ++k) {
      bytes_t p = pattern(uint8_t(0x10 * k));
      expected.insert(expected.end(), p.begin(), p.end());
    }
    expected.resize(5000);  // 2048, 2048 and 904 bytes
    EXPECT_EQ(bytes(0x80120000, 5000), expected);
    bytes_t second = pattern(0x99);
    second.resize(10);
    EXPECT_EQ(bytes(0x80130000, 10), second) << "the next header comes after the chunk's sectors";
    EXPECT_TRUE(g.intact());
    std::vector<port_test::import_call> copies = calls_of("func_800176DC");
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].args[0], slot_addr(1));
    EXPECT_EQ(copies[0].args[1], 0x80120000u);
    EXPECT_EQ(copies[0].args[2], 64u);
    EXPECT_EQ(copies[1].args[1], 0x80120800u);
  }
}

TEST_F(CdFilesTest, TiledImagesGoToVramTileByTileWithTheirPalette) {
  struct test_case {
    const char* what;
    int32_t pal_x, pal_y;
    std::vector<image_load> palette_loads;
    uint32_t working_line;  // 0xFF: none
  };
  const test_case cases[] = {
      {"no palette", -1, 0, {}, 0xFF},
      {"palette to the working image", 0, 480, {}, 0},
      {"palette to VRAM", 320, 500, {{320, 500, 16, 1, slot_addr(0) + 256}}, 0xFF},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    call(kCdInitAt);
    poke8(kModeByte, 0xA0);
    loads.clear();
    import_calls.clear();
    fill(kWorkImage, 64, 0);
    poke32(kDirtyLines, 0);
    bytes_t head = header({1, 0, 5, c.pal_x, c.pal_y, 16, 1, 512, 256, 64, 64});
    bytes_t palette = pattern(0x70, 32);
    std::copy(palette.begin(), palette.end(), head.begin() + 256);
    ASSERT_GT(stream(sectors({head, pattern(1), pattern(2), pattern(3), pattern(4), header({-1})})), 0);
    std::vector<image_load> expected = c.palette_loads;
    const int32_t tiles[][2] = {{512, 256}, {544, 256}, {512, 288}, {544, 288}};
    for (uint32_t k = 0; k < 4; ++k) expected.push_back({tiles[k][0], tiles[k][1], 32, 32, slot_addr(k + 1)});
    EXPECT_EQ(loads, expected);
    if (c.working_line != 0xFF) {
      EXPECT_EQ(bytes(kWorkImage, 32), palette);
      EXPECT_EQ(peek32(kDirtyLines), 1u << c.working_line);
      std::vector<port_test::import_call> copies = calls_of("func_800176A4");
      ASSERT_EQ(copies.size(), 1u);
      EXPECT_EQ(copies[0].args[0], slot_addr(0) + 256);
      EXPECT_EQ(copies[0].args[1], kWorkImage);
      EXPECT_EQ(copies[0].args[2], 2u);  // 16 x 1 colours: two 16-byte blocks
    } else {
      EXPECT_EQ(peek32(kDirtyLines), 0u);
      EXPECT_TRUE(calls_of("func_800176A4").empty());
    }
  }
}

TEST_F(CdFilesTest, TiledImagesWithoutPaletteCountTilesInColumnsAndRows) {
  ASSERT_GT(stream(sectors({header({3, 0, 0, 640, 16, 2, 1}), pattern(1), pattern(2),
                            header({0, 4, 2, int32_t(0x80130000)}), pattern(9), header({-1})})),
            0);
  EXPECT_EQ(loads, (std::vector<image_load>{{640, 16, 32, 32, slot_addr(1)}, {672, 16, 32, 32, slot_addr(2)}}));
  EXPECT_EQ(bytes(0x80130000, 4), first_bytes(pattern(9), 4));
}

TEST_F(CdFilesTest, SmallImagesGoToVramOrTheWorkingImage) {
  struct test_case {
    const char* what;
    int32_t type, x, y, w, h;
    std::vector<image_load> vram;
    uint32_t work_addr;  // 0: none
    uint32_t work_bytes;
    uint32_t dirty;
  };
  const test_case cases[] = {
      {"type 4 to VRAM", 4, 640, 10, 20, 8, {{640, 10, 20, 8, slot_addr(0) + 256}}, 0, 0, 0},
      {"type 9 to VRAM", 9, 700, 300, 8, 8, {{700, 300, 8, 8, slot_addr(0) + 256}}, 0, 0, 0},
      {"type 10 is 64 wide", 10, 640, 0, 16, 16, {{640, 0, 64, 4, slot_addr(0) + 256}}, 0, 0, 0},
      {"line 480", 4, 0, 480, 16, 2, {}, 0x800AD168, 64, 1u << 0},
      {"line 511", 4, 0, 511, 16, 2, {}, 0x800B0F68, 64, 1u << 31},
      {"line 495, x 16", 9, 16, 495, 16, 1, {}, 0x800AD168 + 15 * 512 + 32, 32, 1u << 15},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    call(kCdInitAt);
    poke8(kModeByte, 0xA0);
    loads.clear();
    fill(kWorkImage, 0x4000, 0);
    poke32(kDirtyLines, 0);
    bytes_t head = header({c.type, 0, 0, c.x, c.y, c.w, c.h});
    bytes_t pixels = pattern(0x55, 1024);
    std::copy(pixels.begin(), pixels.end(), head.begin() + 256);
    // No data sectors: a raw chunk follows at once.
    ASSERT_GT(stream(sectors({head, header({0, 4, 2, int32_t(0x80130000)}), pattern(9), header({-1})})), 0);
    EXPECT_EQ(loads, c.vram);
    EXPECT_EQ(peek32(kDirtyLines), c.dirty);
    if (c.work_addr) {
      EXPECT_EQ(bytes(c.work_addr, c.work_bytes), bytes_t(pixels.begin(), pixels.begin() + c.work_bytes));
      EXPECT_EQ(peek8(c.work_addr + c.work_bytes), 0u);
    }
    EXPECT_EQ(bytes(0x80130000, 4), first_bytes(pattern(9), 4));
  }
}

TEST_F(CdFilesTest, ABankHeaderOverTwoSectorsThenItsBodyPartByPart) {
  const uint32_t bank1 = kBanks + 8;
  put_words(bank1, {0x00FF0007, 0});  // handle 7, number 255
  answer_import("SsVabClose", [](const port_test::import_call&) { return 0u; });
  answer_import("SsVabOpenHeadSticky", [](const port_test::import_call&) { return 3u; });
  int parts = 0;
  answer_import("SsVabTransBodyPartly", [&](const port_test::import_call&) { return ++parts == 3 ? 3u : 0xFFFFFFFFu; });
  answer_import("SsVabTransCompleted", [](const port_test::import_call&) { return 1u; });
  const uint32_t buffer = kBankHeaders + 6176;
  port_test::guard_bytes g = guard({{buffer, 3000}}, 64);
  bytes_t h1 = pattern(0x21), h2 = pattern(0x42);
  ASSERT_GT(stream(sectors({header({5, 0, 0, 1, 9, 0x1000, 3000}), h1, h2, pattern(0x61), pattern(0x62),
                            pattern(0x63), header({-1})})),
            0);
  bytes_t expected = h1;
  expected.insert(expected.end(), h2.begin(), h2.begin() + 952);
  EXPECT_EQ(bytes(buffer, 3000), expected);
  EXPECT_TRUE(g.intact());
  EXPECT_EQ(calls_of("SsVabClose").at(0).args[0], 7u);
  std::vector<port_test::import_call> words_copy = calls_of("func_80017684");
  ASSERT_EQ(words_copy.size(), 1u);
  EXPECT_EQ(words_copy[0].args[0], slot_addr(2));
  EXPECT_EQ(words_copy[0].args[1], buffer + 2048);
  EXPECT_EQ(words_copy[0].args[2], 238u);
  port_test::import_call open = calls_of("SsVabOpenHeadSticky").at(0);
  EXPECT_EQ(open.args[0], buffer);
  EXPECT_EQ(open.args[1], 1u);
  EXPECT_EQ(open.args[2], 0x1000u);
  EXPECT_EQ(peek16(bank1), 3u);
  EXPECT_EQ(peek8(bank1 + 2), 9u);
  EXPECT_EQ(peek32(bank1 + 4), 0x1000u);
  std::vector<port_test::import_call> body = calls_of("SsVabTransBodyPartly");
  ASSERT_EQ(body.size(), 3u);
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(body[k].args[0], slot_addr(3 + k));
    EXPECT_EQ(body[k].args[1], 2048u);
    EXPECT_EQ(body[k].args[2], 3u);
  }
  EXPECT_EQ(calls_of("SsVabTransCompleted").size(), 3u);
  EXPECT_EQ(calls_of("SsVabTransCompleted")[0].args[0], 1u);
}

// The music's bank (record 4) is skipped sector by sector when its number
// is loaded already, unless a music change asks for it: then the music
// stops and the bank is loaded again.
TEST_F(CdFilesTest, TheMusicBankIsSkippedWhenLoadedUnlessTheMusicChanges) {
  const uint32_t bank4 = kBanks + 32;
  answer_import("SsVabClose", [](const port_test::import_call&) { return 0u; });
  answer_import("SsVabOpenHeadSticky", [](const port_test::import_call&) { return 6u; });
  answer_import("SsVabTransBodyPartly", [](const port_test::import_call&) { return 6u; });
  answer_import("SsVabTransCompleted", [](const port_test::import_call&) { return 1u; });
  answer_import("func_80070114", [](const port_test::import_call&) { return 0u; });
  struct test_case {
    const char* what;
    uint32_t music_change;
    int32_t number;
    bool loaded, music_stopped;
  };
  const test_case cases[] = {
      {"same bank", 0, 12, false, false},
      {"same bank, music change", 0x800, 12, true, true},
      {"another bank", 0, 13, true, false},
      {"another bank, music change", 0x800, 13, true, true},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    call(kCdInitAt);
    poke8(kModeByte, 0xA0);
    import_calls.clear();
    address_calls.clear();
    fill(0x80130000, 16, 0);
    put_words(bank4, {0x000C0005, 0x2000});  // handle 5, number 12
    poke32(kSoundFlags, c.music_change | 1);
    // A single sequence open in slot 0 under access 3; the other slots never opened.
    put_words(kMusicSlot0, {0x00000003, 0, 0x00FF0000, 0, 0x00FF0000, 0, 0x00FF0000, 0});
    // Header (100 bytes) then body, three sectors in all; a raw chunk after.
    ASSERT_GT(stream(sectors({header({5, 0, 3, 4, c.number, 0x3000, 100}), pattern(0x31), pattern(0x32),
                              header({0, 4, 2, int32_t(0x80130000)}), pattern(9), header({-1})})),
              0);
    EXPECT_EQ(bytes(0x80130000, 4), first_bytes(pattern(9), 4));
    ASSERT_EQ(calls_of("func_80070114").size(), c.music_stopped ? 1u : 0u);
    if (c.music_stopped) { EXPECT_EQ(calls_of("func_80070114")[0].args[0], 3u); }
    EXPECT_EQ(calls_of("SsVabOpenHeadSticky").size(), c.loaded ? 1u : 0u);
    if (c.loaded) {
      EXPECT_EQ(calls_of("SsVabClose").at(0).args[0], 5u);
      EXPECT_EQ(calls_of("func_80017684").at(0).args[2], 25u);
      EXPECT_EQ(words(bank4, 2), (std::vector<uint32_t>{0x00000006u | uint32_t(c.number) << 16, 0x3000}));
    } else {
      EXPECT_TRUE(calls_of("SsVabClose").empty());
      EXPECT_EQ(words(bank4, 2), (std::vector<uint32_t>{0x000C0005, 0x2000}));
    }
  }
}

// A sequence whose number is loaded already is not copied, but its record
// takes the new address.
TEST_F(CdFilesTest, SequencesAndPackagesSkipTheCopyWhenTheirNumberIsLoaded) {
  struct test_case {
    const char* what;
    bytes_t head;
    uint32_t record;
    uint32_t number_before;
    bool copied;
    uint32_t dest;
    uint32_t size;
    std::vector<uint8_t> record_after;  // number, count
  };
  const test_case cases[] = {
      {"sequence loaded", header({7, 3000, 0, 2, 5, 0x100}), 2, 5, false, 0x8013B100, 3000, {5, 0xEE}},
      {"sequence new", header({7, 3000, 0, 2, 5, 0x100}), 2, 4, true, 0x8013B100, 3000, {5, 0xEE}},
      {"package new", header({8, 3000, 0, 1, 7, 3, 0x200}), 1, 255, true, 0x8013B200, 3000, {7, 3}},
      {"package loaded", header({8, 3000, 0, 1, 7, 3, 0x200}), 1, 7, false, 0x8013B200, 3000, {7, 0xEE}},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    call(kCdInitAt);
    poke8(kModeByte, 0xA0);
    fill(0x8013B000, 0x1000, 0);
    fill(kSeqs, 32, 0xEE);
    poke8(kSeqs + 8 * c.record, c.number_before);
    port_test::guard_bytes g = guard({{c.dest, c.size}}, 64);
    bytes_t d1 = pattern(0x3A), d2 = pattern(0x3B);
    ASSERT_GT(stream(sectors({c.head, d1, d2, header({-1})})), 0);
    bytes_t expected(c.size, 0);
    if (c.copied) {
      std::copy(d1.begin(), d1.end(), expected.begin());
      std::copy(d2.begin(), d2.begin() + (c.size - 2048), expected.begin() + 2048);
    }
    EXPECT_EQ(bytes(c.dest, c.size), expected);
    EXPECT_TRUE(g.intact());
    EXPECT_EQ(bytes(kSeqs + 8 * c.record, 2), c.record_after);
    EXPECT_EQ(peek32(kSeqs + 8 * c.record + 4), c.dest);
  }
}

TEST_F(CdFilesTest, AnEndChunkEndsTheRequestWhileTheDriveStillReads) {
  file(4, 100, 4096, 0);
  bytes_t comb = sectors({header({0, 8, 2, int32_t(0x80130000)}), pattern(9), header({-1}), pattern(1),
                          pattern(2), pattern(3)});
  cd.put_data(3000, comb);
  file(3, 3000, int32_t(comb.size()), 0);
  call(kCdReadCombAt, 3);
  call(kCdReqReadAt, 4, 0x80140000);
  step();  // starts the stream
  cd.blank(3);
  step();  // unpacks the raw chunk and meets the end
  EXPECT_EQ(peek32(kHandlerState), 4u);
  EXPECT_TRUE(cd.reading);
  step();  // pops
  EXPECT_EQ(command(0)[0], 1u) << "the read is at the head";
  EXPECT_TRUE(cd.reading);
  cd.forget_commands();
  step();  // the read's state 0 stops the drive
  EXPECT_FALSE(cd.reading);
  EXPECT_EQ(cd.codes().front(), kPause);
  EXPECT_EQ(bytes(0x80130000, 8), first_bytes(pattern(9), 8));
}

// MENDED behaviour: the game's files are trusted by the console code; a
// chunk that would write outside its place, or a file without an end, stops
// the run before anything is written. The box names the file (its number,
// and what it is where the game names it), the rule it breaks, and asks for
// the disc image to be checked; the log keeps the rule too.
TEST_F(CdFilesTest, ADamagedCombinedFileStopsTheRun) {
  struct test_case {
    const char* rule;
    uint32_t file;
    std::vector<bytes_t> sectors;
    int32_t length;  // the file table's length, 0 for the whole file
    const char* box;
  };
  const bytes_t zeroed(2048, 0);
  const test_case cases[] = {
      {"a chunk of an unknown type", 3, {header({6, 0, 2}), pattern(1), header({-1})}, 0,
       "game file 3 is damaged (a chunk of an unknown type): check the disc image"},
      {"raw data reaches outside main memory", 20,
       {header({0, 8192, 5, int32_t(0x801FF000)}), pattern(1), pattern(2), pattern(3), pattern(4), header({-1})}, 0,
       "game file 20 (the title's pictures) is damaged (raw data reaches outside main memory): check the disc "
       "image"},
      {"raw data reaches outside main memory", 3, {header({0, 16, 2, int32_t(0x1F800000)}), pattern(1), header({-1})},
       0, "game file 3 is damaged (raw data reaches outside main memory): check the disc image"},
      {"a palette reaches outside the palette working image", 136,
       {header({1, 0, 2, 0, 0, 16, 1, 512, 0, 32, 32}), pattern(1), header({-1})}, 0,
       "game file 136 (page 2 of the world map of three pages) is damaged (a palette reaches outside the palette "
       "working image): check the disc image"},
      {"a palette reaches outside the palette working image", 3, {header({4, 0, 0, 0, 511, 256, 2}), header({-1})},
       0, "game file 3 is damaged (a palette reaches outside the palette working image): check the disc image"},
      {"a sound bank record past the fifth", 29, {header({5, 0, 2, 5, 1, 0, 100}), pattern(1), header({-1})}, 0,
       "game file 29 (the start-up file) is damaged (a sound bank record past the fifth): check the disc image"},
      {"a sound bank header longer than its buffer", 3,
       {header({5, 0, 5, 0, 1, 0, 6177}), pattern(1), pattern(2), pattern(3), pattern(4), header({-1})}, 0,
       "game file 3 is damaged (a sound bank header longer than its buffer): check the disc image"},
      {"a sequence record past the fourth", 3, {header({7, 100, 0, 4, 1, 0}), pattern(1), header({-1})}, 0,
       "game file 3 is damaged (a sequence record past the fourth): check the disc image"},
      {"sequence data reaches outside main memory", 3,
       {header({8, 4096, 0, 0, 1, 1, 0xC5000}), pattern(1), pattern(2), header({-1})}, 0,
       "game file 3 is damaged (sequence data reaches outside main memory): check the disc image"},
      {"its sectors end without an end chunk", 21,
       {header({0, 4096, 3, int32_t(0x80120000)}), pattern(1), pattern(2)}, 0,
       "game file 21 (the in-game file) is damaged (its sectors end without an end chunk): check the disc image"},
      // The file table's length halved: the end chunk lies past it.
      {"its sectors end without an end chunk", 33,
       {header({0, 4096, 3, int32_t(0x80120000)}), pattern(1), pattern(2), header({-1})}, 2 * 2048,
       "game file 33 (the world map) is damaged (its sectors end without an end chunk): check the disc image"},
      // Every sector zeroed: raw chunks of nothing, and no end.
      {"its sectors end without an end chunk", 33, {zeroed, zeroed, zeroed, zeroed}, 0,
       "game file 33 (the world map) is damaged (its sectors end without an end chunk): check the disc image"},
  };
  // The pages' table: the two-page map's 131, 132, the three-page map's
  // 135, 136, 137.
  put_words(0x8008DB28, {131 | 132 << 16, 135 | 136 << 16, 137});
  // What a damaged chunk could have written: main memory's last page, the
  // scratchpad, the working image, the bank records and headers and the
  // sequence records and area.
  const std::pair<uint32_t, uint32_t> watched[] = {{0x801FF000, 0x1000}, {0x1F800000, 0x400},
                                                   {0x8008F168, 64},      {kWorkImage, 0x4000},
                                                   {kBanks, 40},
                                                   {kBankHeaders, 5 * 6176 + 64},  {kSeqs, 33},
                                                   {0x8013B000, 0x1000}};
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.box);
    port::log_reset_for_tests();
    call(kCdInitAt);
    poke8(kModeByte, 0xA0);
    for (const auto& w : watched) fill(w.first, w.second, 0x5C);
    answer_import("SsVabClose", [](const port_test::import_call&) { return 0u; });
    const bytes_t comb = sectors(c.sectors);
    cd.put_data(3000, comb);
    file(c.file, 3000, c.length ? c.length : int32_t(comb.size()), 0);
    call(kCdReadCombAt, c.file);
    testing::internal::CaptureStderr();
    EXPECT_STOP(1, run(1));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, testing::HasSubstr("port: CD: file " + std::to_string(c.file) + " is damaged: " + c.rule +
                                        "\n"));
    EXPECT_THAT(err, testing::HasSubstr(std::string("stopping (") + c.box + ") after"));
    for (const auto& w : watched) EXPECT_EQ(bytes(w.first, w.second), bytes_t(w.second, 0x5C)) << std::hex << w.first;
    EXPECT_TRUE(loads.empty());
  }
}

// MENDED behaviour: a file the disc image lacks, whose table entry gives it
// no sectors, is missing, not damaged: the run stops before the drive reads
// anything, with a box naming the file (its number, and what it is where
// the game names it: a file it loads by number, or a world map page by the
// pages' table) and asking for the disc image to be checked.
TEST_F(CdFilesTest, AFileWithNoSectorsIsMissing) {
  struct test_case {
    const char* what;
    bool whole;  // a whole-file read, else a combined file
    uint32_t file;
    int32_t length;
    const char* box;
  };
  const test_case cases[] = {
      {"the world map's first file", false, 33, 0,
       "game file 33 (the world map) is missing: check the disc image"},
      {"a page of the three-page map, by the pages' table", false, 136, 0,
       "game file 136 (page 2 of the world map of three pages) is missing: check the disc image"},
      {"a page of the two-page map", false, 131, 0,
       "game file 131 (page 1 of the world map of two pages) is missing: check the disc image"},
      {"a file the game gives no name, of a negative length", false, 3, -2048,
       "game file 3 is missing: check the disc image"},
      {"the in-game file, read whole", true, 21, 0,
       "game file 21 (the in-game file) is missing: check the disc image"},
  };
  // The pages' table: the two-page map's 131, 132, the three-page map's
  // 135, 136, 137.
  put_words(0x8008DB28, {131 | 132 << 16, 135 | 136 << 16, 137});
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    port::log_reset_for_tests();
    call(kCdInitAt);
    poke8(kModeByte, 0xA0);
    cd.forget_commands();
    fill(0x80120000, 64, 0x5C);
    // The sector the entry names holds a whole combined file.
    cd.put_data(3000, sectors({header({0, 16, 2, int32_t(0x80120000)}), pattern(1), header({-1})}));
    file(c.file, 3000, c.length, 0);
    if (c.whole)
      call(kCdReqReadAt, c.file, 0x80120000);
    else
      call(kCdReadCombAt, c.file);
    testing::internal::CaptureStderr();
    EXPECT_STOP(1, run(1));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, testing::HasSubstr("port: CD: file " + std::to_string(c.file) +
                                        " has no sectors in the disc's file table\n"));
    EXPECT_THAT(err, testing::HasSubstr(std::string("stopping (") + c.box + ")"));
    EXPECT_THAT(err, testing::Not(testing::HasSubstr("damaged")));
    const std::vector<uint32_t> codes = cd.codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kReadN), 0) << "nothing read";
    EXPECT_EQ(bytes(0x80120000, 64), bytes_t(64, 0x5C));
  }
  // A file of one byte has its one sector: it is read.
  call(kCdInitAt);
  poke8(kModeByte, 0xA0);
  cd.put_data(3000, sectors({header({-1})}));
  file(3, 3000, 1, 0);
  call(kCdReadCombAt, 3);
  EXPECT_GT(run(1), 0);
}

}  // namespace

}  // namespace cd_files_test
}  // namespace cd_test
