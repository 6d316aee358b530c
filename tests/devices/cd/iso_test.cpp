// End to end: ISO 9660 images made by genisoimage and by xorriso, wrapped
// into raw Mode 2 sectors, read file by file through SetLoc + ReadN, the
// ready callback and CdGetSector; the CD-DA track played into the ring.
#include <filesystem>
#include <map>
#include <random>

#include "tests/devices/cd/cd_test_util.h"

namespace cd_test {
namespace iso_test {

namespace {

using bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

struct source_file {
  const char* path;  // inside the image's source folder
  size_t size;
};
const source_file kFiles[] = {
    {"one.bin", 1},          {"block.bin", 2048},       {"block1.bin", 2049},
    {"short.txt", 2047},     {"five.dat", 5000},        {"sub/deep.bin", 70001},
    {"sub/twenty.dat", 20000}, {"empty.txt", 0},
};

class CdIsoTest : public DriveTest {
 protected:
  // The source folder, with deterministic contents per file.
  std::string make_source() {
    std::string src = dir.file("src");
    fs::create_directories(src + "/sub");
    std::mt19937 rng(7);
    for (const source_file& f : kFiles) {
      bytes b(f.size);
      for (uint8_t& x : b) x = uint8_t(rng());
      cd_fixture::write_bytes(src + "/" + f.path, b);
      contents[f.path] = b;
    }
    return src;
  }

  // The ISO name isoinfo gives a source file ("SUB/DEEP.BIN;1").
  static std::string iso_name(const std::string& path) {
    std::string n;
    for (char c : path) n += char(toupper(static_cast<unsigned char>(c)));
    return "/" + n + ";1";
  }

  std::map<std::string, bytes> contents;
};

TEST_F(CdIsoTest, FilesOfBothImagesReadBackExactly) {
  std::string src = make_source();
  // Eight seconds of a generated CD-DA track after the data track.
  bytes audio(8 * 2352);
  for (size_t i = 0; i < audio.size(); ++i) audio[i] = uint8_t(i * 29 + (i >> 8));

  const std::vector<std::vector<std::string>> makers = {
      {"genisoimage", "-quiet", "-o"},
      {"xorriso", "-as", "mkisofs", "-quiet", "-o"},
  };
  for (const auto& maker : makers) {
    SCOPED_TRACE(maker[0]);
    cd_image_reset_for_tests();
    std::string iso = dir.file(maker[0] + ".iso");
    std::vector<std::string> argv = maker;
    argv.push_back(iso);
    argv.push_back(src);
    cd_fixture::tool_run made = cd_fixture::run_tool(argv);
    ASSERT_EQ(made.status, 0) << made.err;
    std::vector<cd_fixture::iso_file> listing = cd_fixture::iso_listing(iso);
    ASSERT_EQ(listing.size(), std::size(kFiles));

    bytes raw = cd_fixture::wrap_user_data(cd_fixture::read_bytes(iso));
    int32_t data_sectors = int32_t(raw.size() / 2352);
    open_image("FILE \"game.bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n    INDEX 01 00:00:00\r\n"
               "FILE \"audio.bin\" BINARY\r\n  TRACK 02 AUDIO\r\n    INDEX 01 00:00:00\r\n",
               {{"game.bin", raw}, {"audio.bin", audio}});
    cd_ready_callback(spy_ready);

    struct read_mode {
      uint8_t mode;
      uint32_t words;  // one whole transfer
      size_t data_at;  // where the user data starts in it
    } modes[] = {{0, 512, 0}, {kCdModeWhole, 585, 12}};
    for (uint8_t speed : {uint8_t(0), kCdModeDouble}) {
      for (const read_mode& m : modes) {
        SCOPED_TRACE(int(speed | m.mode));
        set_mode(speed | m.mode);
        g_spy.get_words = m.words;
        for (const cd_fixture::iso_file& f : listing) {
          SCOPED_TRACE(f.name);
          std::string path;
          for (const source_file& s : kFiles)
            if (iso_name(s.path) == f.name) path = s.path;
          ASSERT_FALSE(path.empty());
          ASSERT_EQ(f.size, contents[path].size());
          if (f.size == 0) continue;
          size_t sectors = (f.size + 2047) / 2048;
          g_spy.ready.clear();
          control(kCdlReadN, location(int32_t(f.extent)));
          while (g_spy.ready.size() < sectors) tick();
          control(kCdlPause);
          bytes got;
          for (size_t s = 0; s < sectors; ++s) {
            const bytes& d = g_spy.ready[s].data;
            got.insert(got.end(), d.begin() + long(m.data_at), d.begin() + long(m.data_at) + 2048);
          }
          got.resize(f.size);
          EXPECT_EQ(got, contents[path]);
        }
        // Past the image (and the audio track): zero-filled data sectors.
        g_spy.ready.clear();
        control(kCdlReadN, location(data_sectors + 8 + 3));
        ticks(4);
        ASSERT_GE(g_spy.ready.size(), 5u);
        for (const callback_call& c : g_spy.ready) {
          EXPECT_EQ(c.status, 1);
          EXPECT_EQ(c.data, bytes(size_t(m.words) * 4, 0));
        }
      }
    }

    // Play of track 2 at the reset volumes: exactly its frames, then
    // nothing once the head runs past the image.
    cd_ring_reset();
    control(kCdlPlay, {0x02});
    std::vector<int16_t> heard;
    for (int blank = 0; blank < 12; ++blank) {
      tick();
      drain(&heard);
    }
    std::vector<int16_t> expected(audio.size() / 2);
    for (size_t i = 0; i < expected.size(); ++i)
      expected[i] = int16_t(uint16_t(audio[2 * i] | audio[2 * i + 1] << 8));
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(cd_ring_buffered(), 0u);
    control(kCdlStop);
  }
}

}  // namespace

}  // namespace iso_test
}  // namespace cd_test
