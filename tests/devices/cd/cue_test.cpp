// Opening the disc image: cue sheets, folders and the track table, and raw
// sector reads over it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "port/core/base/log.h"
#include "port/devices/cd_image.h"
#include "tests/support/cd_fixture.h"
#include "tests/support/test_kit.h"

namespace cue_test {

namespace {

namespace fs = std::filesystem;

// Runs cue sheets and folders through `cd_image_open` and checks the printed line, the return
// value, the track table and the sector reads that follow. Each test writes its files into a
// temporary folder, opens the sheet or folder while stderr is captured, and compares the whole
// text. The opened image is process-wide state read back through free functions, so it is reset
// around each test and between opens that must not influence each other. Tests that expect failure
// also look at what the open left behind.
class CdImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port::log_reset_for_tests();
    cd_image_reset_for_tests();
  }
  void TearDown() override { cd_image_reset_for_tests(); }

  // A track file of `sectors` raw sectors whose bytes tell sector and
  // offset apart.
  std::string track_file(const std::string& name, int sectors, int extra_bytes = 0) {
    // `sectors` is widened before the multiplication. `extra_bytes` adds a tail that is not a
    // whole sector when it is below 2352.
    std::vector<uint8_t> bytes(size_t(sectors) * 2352 + size_t(extra_bytes));
    // With "data.bin" (8 characters) byte 0 is 8, byte 1 is 15 and byte 2352, the start of sector
    // 1, is 89. Files whose names have the same length get the same pattern.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + i / 2352 + name.size());
    return dir.write(name, bytes);
  }

  // Opens `location` and returns what it printed.
  std::string open_logged(const std::string& location, int* result) {
    // gtest allows one stderr capture at a time, so every capture must be ended before the next
    // begins. Here the open is the only work done in between.
    testing::internal::CaptureStderr();
    *result = cd_image_open(location.c_str());
    return testing::internal::GetCapturedStderr();
  }

  // gtest builds a new fixture for each test, so no files carry over. The folder also outlives
  // `TearDown`, which drops the image while its files still exist.
  port_test::temp_dir dir;
};

struct failing_case {
  const char* name;
  const char* sheet;     // written as game.cue; "" writes an empty file
  // %D stands for the temporary folder, for messages that name a track file.
  const char* expected;  // the line after "port: ", with %C for the cue path
};

TEST_F(CdImageTest, BadSheetsFailWithOneLineSayingWhy) {
  // The number after the cue path is the sheet's line, counted from 1. Minutes of 477219 make
  // 477219 * 60 * 75 = 2147485500 sectors, just over 2147483647, while 477218 would still fit. In
  // the last two rows the TRACK line has no accepted FILE line before it, so it adds nothing and
  // the sheet ends with no tracks.
  const failing_case cases[] = {
      {"missing track file", "FILE \"nothere.bin\" BINARY\nTRACK 01 MODE2/2352\n",
       "CD: cannot open %D/nothere.bin"},
      {"file type other than BINARY", "FILE \"data.bin\" WAVE\nTRACK 01 AUDIO\n",
       "CD: %C:1: unsupported WAVE"},
      {"track mode with 2048-byte sectors",
       "FILE \"data.bin\" BINARY\n  TRACK 01 MODE1/2048\n", "CD: %C:2: unsupported MODE1/2048"},
      {"track mode CDG", "FILE \"data.bin\" BINARY\nTRACK 01 CDG\n", "CD: %C:2: unsupported CDG"},
      {"track without a mode", "FILE \"data.bin\" BINARY\nTRACK 01\n",
       "CD: %C:2: unsupported TRACK"},
      {"seconds of 60", "FILE \"data.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:60:00\n",
       "CD: %C:3: bad INDEX time"},
      {"frames of 75", "FILE \"data.bin\" BINARY\nTRACK 01 AUDIO\n  INDEX 01 00:02:75\n",
       "CD: %C:3: bad INDEX time"},
      {"two fields", "FILE \"data.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 02:00\n",
       "CD: %C:3: bad INDEX time"},
      {"no time", "FILE \"data.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01\n",
       "CD: %C:3: bad INDEX time"},
      {"negative field", "FILE \"data.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:-2:00\n",
       "CD: %C:3: bad INDEX time"},
      {"minutes beyond 32 bits",
       "FILE \"data.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 99999999999999999999:00:00\n",
       "CD: %C:3: bad INDEX time"},
      {"sectors beyond 31 bits", "FILE \"data.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 477219:00:00\n",
       "CD: %C:3: bad INDEX time"},
      {"empty sheet", "", "CD: %C: no tracks"},
      {"file without a track", "FILE \"data.bin\" BINARY\nREM nothing\n", "CD: %C: no tracks"},
      {"track before any file", "TRACK 01 MODE2/2352\nFILE \"data.bin\" BINARY\n",
       "CD: %C: no tracks"},
      {"file name without quotes", "FILE data.bin BINARY\nTRACK 01 MODE2/2352\n",
       "CD: %C: no tracks"},
  };
  // The file must exist, or the rows that name it could fail for a missing file instead of the
  // fault they are about.
  track_file("data.bin", 4);
  for (const failing_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same cue path is rewritten for each row, so the reset keeps one row's outcome out of the
    // next.
    cd_image_reset_for_tests();
    std::string cue = dir.write("game.cue", std::string(c.sheet));
    std::string expected = std::string("port: ") + c.expected + "\n";
    // The placeholder is searched for again from the start after each replacement, so the loop
    // ends only because the path put in does not itself contain it.
    for (size_t at; (at = expected.find("%C")) != std::string::npos;) expected.replace(at, 2, cue);
    for (size_t at; (at = expected.find("%D")) != std::string::npos;)
      expected.replace(at, 2, dir.path().string());
    int result = 0;
    // Comparing the whole text, newline included, also proves that nothing else was printed.
    EXPECT_EQ(open_logged(cue, &result), expected);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(cd_has_disc(), 0);
  }
}

TEST_F(CdImageTest, FolderLookup) {
  // No cue sheet at all, and a file named only ".cue".
  int result = 0;
  dir.write("notes.txt", std::string("FILE"));
  // This sheet is valid and its track file is there, so only its name can be the reason it is
  // passed over.
  dir.write(".cue", std::string("FILE \"data.bin\" BINARY\nTRACK 01 MODE2/2352\n"));
  track_file("data.bin", 3);
  EXPECT_EQ(open_logged(dir.path().string(), &result),
            "port: CD: no cue sheet in " + dir.path().string() + "\n");
  EXPECT_EQ(result, -1);

  // A suffix in capitals is found; of two sheets the first name in byte
  // order is taken.
  track_file("other.bin", 5);
  // The two sheets name files of 5 and 3 sectors, so the reported count tells which one was
  // opened. 'G' (0x47) comes before 'b' (0x62) in byte order, where an order that ignores case
  // would pick b.cue.
  dir.write("b.cue", std::string("FILE \"other.bin\" BINARY\nTRACK 01 MODE2/2352\n"));
  dir.write("GAME.CUE", std::string("FILE \"data.bin\" BINARY\nTRACK 01 MODE2/2352\n"));
  EXPECT_EQ(open_logged(dir.path().string(), &result),
            "port: CD: " + dir.path().string() + "/GAME.CUE: 1 track(s), 3 sectors\n");
  EXPECT_EQ(result, 0);
  // There was no reset after the failed open above, so a failure must not block the next open.
  EXPECT_EQ(cd_has_disc(), 1);

  // A folder that cannot be listed.
  cd_image_reset_for_tests();
  std::string gone = dir.file("gone");
  EXPECT_EQ(open_logged(gone, &result),
            "port: CD: cannot read " + gone + ": No such file or directory\n");
  EXPECT_EQ(result, -1);
}

TEST_F(CdImageTest, UnreadableSheet) {
  int result = 0;
  std::string missing = dir.file("missing.CUE");
  EXPECT_EQ(open_logged(missing, &result),
            "port: CD: cannot read " + missing + ": No such file or directory\n");
  EXPECT_EQ(result, -1);
  // A path with the sheet suffix is read as a sheet even when it is a folder. The error is
  // therefore the system's text for reading a directory, not the "no cue sheet in" line.
  fs::create_directory(dir.file("folder.cue"));
  EXPECT_EQ(open_logged(dir.file("folder.cue"), &result),
            "port: CD: cannot read " + dir.file("folder.cue") + ": Is a directory\n");
  EXPECT_EQ(result, -1);
}

TEST_F(CdImageTest, TrackTable) {
  track_file("game.bin", 10);
  track_file("audio.bin", 6, 1000);  // a partial last sector is lost
  // The sheet mixes CRLF ends, a doubled carriage return, tabs, a one-digit index number, INDEX 00
  // and PREGAP. None of these may upset the parsing, and the pregap adds no sectors to the table.
  std::string cue = dir.write(
      "game.cue",
      std::string("REM made by hand\r\n"
                  "FILE \"game.bin\" BINARY\r\n"
                  "  TRACK 01 MODE2/2352\r\n"
                  "    INDEX 01 00:00:00\r\n"
                  "  TRACK 02 MODE1/2352\r\n"
                  "    INDEX 00 00:00:00\r\n"
                  "    INDEX 01 00:02:00\r\n"
                  "FILE \"audio.bin\" BINARY\r\n"
                  "\tTRACK 03 AUDIO\r\n"
                  "\tPREGAP 00:02:00\r\n"
                  "\tINDEX 1 01:02:03\r\r\n"));
  int result = 0;
  EXPECT_EQ(open_logged(cue, &result), "port: CD: " + cue + ": 3 track(s), 26 sectors\n");
  ASSERT_EQ(result, 0);
  ASSERT_EQ(cd_track_count(), 3);
  const cd_track* t = cd_tracks();
  // Each track gets the whole length of its file, even when two share it, so the starts run 0, 10,
  // 20 and the total is 10 + 10 + 6 = 26. `index1` is the INDEX 01 time in sectors: 00:02:00 is 2
  // * 75 = 150 and 01:02:03 is 4500 + 150 + 3 = 4653.
  struct row {
    int32_t start, length, audio, index1;
  } expected[] = {{0, 10, 0, 0}, {10, 10, 0, 150}, {20, 6, 1, 4500 + 150 + 3}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t[i].start, expected[i].start);
    EXPECT_EQ(t[i].length, expected[i].length);
    EXPECT_EQ(t[i].audio, expected[i].audio);
    EXPECT_EQ(t[i].index1, expected[i].index1);
  }
  // Tracks under one FILE line share a descriptor, so the number of tracks is not the number of
  // open files.
  EXPECT_EQ(t[0].fd, t[1].fd);
  EXPECT_NE(t[1].fd, t[2].fd);
}

TEST_F(CdImageTest, NinthTrackAndLongLinesAreIgnored) {
  track_file("game.bin", 2);
  std::string sheet = "FILE \"game.bin\" BINARY\n";
  // The table takes eight tracks and the ninth is dropped without an error. Eight tracks of 2
  // sectors give the 16 reported below, and the last starts at 7 * 2 = 14.
  for (int i = 1; i <= 9; ++i) sheet += "TRACK 0" + std::to_string(i) + " AUDIO\n";
  // Over-long remarks whose tails, cut at 1023 or 1024 bytes, would read as
  // a bad TRACK line or a FILE line naming a missing file.
  sheet += "REM " + std::string(1019, 'x') + "TRACK 10 MODE9/1\n";
  // "REM " plus 1020 characters is 1024 bytes, so FILE begins right after that cut. The line above
  // has 1019 and puts TRACK right after byte 1023.
  sheet += "REM " + std::string(1020, 'x') + "FILE \"none.bin\" BINARY\n";
  // This one spans several pieces of 1024 bytes, so dropping only the second piece of a long line
  // would not be enough.
  sheet += "REM " + std::string(5000, 'y') + "\n";
  std::string cue = dir.write("game.cue", sheet);
  int result = 0;
  EXPECT_EQ(open_logged(cue, &result), "port: CD: " + cue + ": 8 track(s), 16 sectors\n");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(cd_track_count(), 8);
  EXPECT_EQ(cd_tracks()[7].start, 14);
}

TEST_F(CdImageTest, AFailedOpenLeavesNoPartTable) {
  track_file("game.bin", 2);
  // The first track is good and the second file is missing, so the open fails with one track
  // already parsed.
  std::string cue = dir.write("game.cue", std::string("FILE \"game.bin\" BINARY\nTRACK 01 AUDIO\n"
                                                      "FILE \"lost.bin\" BINARY\nTRACK 02 AUDIO\n"));
  int result = 0;
  EXPECT_EQ(open_logged(cue, &result), "port: CD: cannot open " + dir.file("lost.bin") + "\n");
  EXPECT_EQ(result, -1);
  EXPECT_EQ(cd_has_disc(), 0);
  EXPECT_EQ(cd_track_count(), 0);
}

TEST_F(CdImageTest, TrackSectorsBeyond31BitsFail) {
  // One file of 2^31 - 1 sectors is the most a table holds; a second track
  // on it would start beyond.
  std::string big = dir.file("big.bin");
  std::error_code error;
  { cd_fixture::write_bytes(big, {}); }
  // This makes a file of about 5 TB that takes almost no disk space where sparse files are
  // supported. Elsewhere the resize fails and the test is skipped.
  fs::resize_file(big, uint64_t(2147483647) * 2352, error);
  if (error) GTEST_SKIP() << "no sparse file here: " << error.message();
  std::string cue =
      dir.write("game.cue", std::string("FILE \"big.bin\" BINARY\nTRACK 01 MODE2/2352\n"));
  int result = 0;
  EXPECT_EQ(open_logged(cue, &result), "port: CD: " + cue + ": 1 track(s), 2147483647 sectors\n");
  EXPECT_EQ(result, 0);
  cd_image_reset_for_tests();
  cue = dir.write("game.cue",
                  std::string("FILE \"big.bin\" BINARY\nTRACK 01 MODE2/2352\nTRACK 02 AUDIO\n"));
  EXPECT_EQ(open_logged(cue, &result), "port: CD: " + cue + ":3: track file too large\n");
  EXPECT_EQ(result, -1);
}

TEST_F(CdImageTest, RawAndDataReads) {
  std::vector<uint8_t> first(3 * 2352), second(2 * 2352 + 100);
  // Neither 251 nor 241 divides 2352, so neighbouring sectors begin with different bytes (0, then
  // 93 in a.bin) and a read from the wrong sector shows.
  for (size_t i = 0; i < first.size(); ++i) first[i] = uint8_t(i % 251);
  for (size_t i = 0; i < second.size(); ++i) second[i] = uint8_t(i % 241 + 3);
  dir.write("a.bin", first);
  dir.write("b.bin", second);
  std::string cue = dir.write("game.cue", std::string("FILE \"a.bin\" BINARY\nTRACK 01 MODE2/2352\n"
                                                      "FILE \"b.bin\" BINARY\nTRACK 02 AUDIO\n"));
  testing::internal::CaptureStderr();
  ASSERT_EQ(cd_image_open(cue.c_str()), 0);
  testing::internal::GetCapturedStderr();

  uint8_t raw[2352];
  // Disc sectors 0 to 2 lie in a.bin and 3 to 4 in b.bin. Sector 5 is outside, although b.bin has
  // 100 bytes left over. The 32-bit limits check that the lookup copes with extreme numbers.
  struct read_case {
    int32_t sector;
    const std::vector<uint8_t>* file;  // null: in no track
    size_t offset;
  } cases[] = {{0, &first, 0},       {2, &first, 2 * 2352}, {3, &second, 0},
               {4, &second, 2352},   {5, nullptr, 0},       {-1, nullptr, 0},
               {INT32_MAX, nullptr, 0}, {INT32_MIN, nullptr, 0}};
  for (const read_case& c : cases) {
    SCOPED_TRACE(c.sector);
    memset(raw, 0xAA, sizeof raw);
    if (!c.file) {
      // Outside every track: nothing read, the buffer untouched.
      EXPECT_EQ(cd_read_raw(c.sector, raw), 0);
      EXPECT_EQ(raw[0], 0xAA);
      EXPECT_EQ(raw[2351], 0xAA);
      uint8_t data[2048];
      memset(data, 0xAA, sizeof data);
      // Unlike the raw read, a failed data read clears the whole buffer, so the caller is not left
      // with old bytes.
      EXPECT_EQ(cd_read_data(c.sector, data), -1);
      EXPECT_EQ(std::vector<uint8_t>(data, data + 2048), std::vector<uint8_t>(2048, 0));
      continue;
    }
    ASSERT_EQ(cd_read_raw(c.sector, raw), 2352);
    EXPECT_EQ(0, memcmp(raw, c.file->data() + c.offset, 2352));
    uint8_t data[2048];
    EXPECT_EQ(cd_read_data(c.sector, data), 0);
    // User data starts 24 bytes into the raw sector, after 12 sync, 4 header and 8 subheader
    // bytes. The same cut is made in the AUDIO track.
    EXPECT_EQ(0, memcmp(data, c.file->data() + c.offset + 24, 2048));
  }

  // A file cut short after the open gives a short read.
  fs::resize_file(dir.file("b.bin"), 2352 + 1000);
  // Sector 4 starts at byte 2352 of b.bin, which now ends 1000 bytes later.
  EXPECT_EQ(cd_read_raw(4, raw), 1000);
  uint8_t data[2048];
  memset(data, 0xAA, sizeof data);
  // A data read needs the raw sector up to byte 24 + 2048 = 2072. With 1000 there it fails, and
  // the 976 user bytes that remain are not handed out either.
  EXPECT_EQ(cd_read_data(4, data), -1);
  EXPECT_EQ(std::vector<uint8_t>(data, data + 2048), std::vector<uint8_t>(2048, 0));
}

}  // namespace

}  // namespace cue_test
