// Check values of the compiled overlays, read from a synthetic disc of
// combined files over a synthetic main executable's tables.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "port/core/app/overlay_checks.h"
#include "port/devices/cd_image.h"
#include "tests/core/binding/runtime_fixture.h"
#include "tests/support/cd_fixture.h"

namespace overlay_checks_test {

using namespace runtime_test;

namespace {

// Where the main executable keeps the tables.
constexpr uint32_t kTextBase = 0x80082000;
constexpr uint32_t kTextEnd = 0x8008A000;
constexpr uint32_t kFileTable = 0x80082CD0;
constexpr uint32_t kStageLists = 0x800893BC;
constexpr uint32_t kWeaponFiles = 0x80089208;
constexpr uint32_t kListArea = 0x80089800;  // the stages' file lists, 8 bytes each

constexpr uint32_t kStageLoad = 0x80100000;
constexpr uint32_t kWeaponLoad = 0x800D8800;
constexpr uint32_t kMenuLoad = 0x801D8000;
constexpr uint32_t kStageEntry = kStageLoad + 0x20;
constexpr uint32_t kMemoryEnd = 0x80E20000;

// The test's own word-wise FNV-1a.
uint64_t fnv(const std::vector<uint32_t>& words) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint32_t w : words) h = (h ^ w) * 0x100000001b3ull;
  return h;
}

std::vector<uint32_t> code_words(uint32_t seed) {
  std::vector<uint32_t> w(16);
  for (uint32_t i = 0; i < 16; ++i) w[i] = seed * 0x01000193u + i * 0x9E3779B9u;
  return w;
}

// A disc of 2048-byte user sectors holding combined files.
class disc_builder {
 public:
  // Starts a file; its first sector.
  int32_t begin_file() {
    start_ = int32_t(sectors_.size());
    return start_;
  }
  int32_t file_length() const { return (int32_t(sectors_.size()) - start_) * 2048; }
  // A chunk header with words from +0, then `data` over as many sectors as
  // it takes (at least `data_sectors`).
  void chunk(std::vector<int32_t> header, const std::vector<uint8_t>& data = {},
             size_t data_sectors = 0) {
    std::vector<uint8_t> h(2048, 0);
    memcpy(h.data(), header.data(), header.size() * 4);
    sectors_.push_back(h);
    size_t n = std::max(data_sectors, (data.size() + 2047) / 2048);
    for (size_t i = 0; i < n; ++i) {
      std::vector<uint8_t> s(2048, 0xEE);
      size_t at = i * 2048;
      if (at < data.size()) memcpy(s.data(), data.data() + at, std::min<size_t>(2048, data.size() - at));
      sectors_.push_back(s);
    }
  }
  // A raw-data chunk whose payload puts `words` at `load`, `offset` bytes
  // into a payload of `size` bytes, with `count` sectors in all.
  void raw(uint32_t load, const std::vector<uint32_t>& words, int32_t offset, int32_t size,
           int32_t count) {
    std::vector<uint8_t> payload(size_t(std::max(size, offset + 64)), 0x5C);
    memcpy(payload.data() + offset, words.data(), 64);
    payload.resize(size_t(size));
    chunk({0, size, count, int32_t(load - uint32_t(offset))}, payload, size_t(count - 1));
  }
  void end() { chunk({-1}); }
  std::vector<uint8_t> user_bytes() const {
    std::vector<uint8_t> all;
    for (const auto& s : sectors_) all.insert(all.end(), s.begin(), s.end());
    return all;
  }

 private:
  std::vector<std::vector<uint8_t>> sectors_ = std::vector<std::vector<uint8_t>>(16, std::vector<uint8_t>(2048, 0));
  int32_t start_ = 0;
};

uint32_t g_overlay_calls = 0;
uint32_t stage3_fn(module_instance* m) {
  port::fn_frame f(m);
  ++g_overlay_calls;
  return 303;
}
uint32_t stage4_fn(module_instance* m) {
  port::fn_frame f(m);
  ++g_overlay_calls;
  return 404;
}
void register_stage3(port::fn_registry& r) { r.add_file({PORT_FN(kStageEntry, stage3_fn)}, "st03.cpp"); }
void register_stage4(port::fn_registry& r) { r.add_file({PORT_FN(kStageEntry, stage4_fn)}, "st04.cpp"); }

const uint8_t kDataBytes[4] = {1, 2, 3, 4};

// A compiled overlay whose data and globals sit at the start of its region.
struct synthetic_overlay {
  port::data_segment segment;
  port::module_def def;
  overlay_desc desc;
  synthetic_overlay(const char* name, void (*files)(port::fn_registry&), uint64_t check) {
    uint32_t region = overlay_region_base(overlay_index(name));
    segment = {region, kDataBytes, sizeof kDataBytes};
    def.name = name;
    def.register_files = files;
    def.memory_pages = 0;
    for (int i = 0; i < kModuleGlobals - 1; ++i) def.globals[i] = region + 0x100;
    def.globals[kModuleGlobals - 1] = kMemoryEnd;
    def.segments = &segment;
    def.segment_count = 1;
    def.call_by_address = overlay_module_call_by_address;
    desc = {name, kStageLoad, kStageEntry + 4, check, &def};
  }
};

class OverlayChecksTest : public RuntimeTest {
 public:
  void SetUp() override {
    RuntimeTest::SetUp();
    cd_image_reset_for_tests();
    g_overlay_calls = 0;
  }
  void TearDown() override {
    cd_image_reset_for_tests();
    RuntimeTest::TearDown();
  }

  void put_u16(uint32_t address, uint32_t v) { port::store_u16(m(), address, v); }
  void put_word(uint32_t address, uint32_t v) { put_u32(address, v); }
  void file_record(int32_t file, int32_t first, int32_t length, uint32_t first_word) {
    uint32_t at = kFileTable + 12 * uint32_t(file);
    put_u32(at, uint32_t(first));
    put_u32(at + 4, uint32_t(length));
    put_u32(at + 8, first_word);
  }
  void stage_file(int stage, int32_t file) {
    uint32_t list = kListArea + 8 * uint32_t(stage);
    put_u32(kStageLists + 4 * uint32_t(stage), list);
    put_u16(list, uint32_t(file));
  }
  void weapon_file(int weapon, int32_t file) { put_u16(kWeaponFiles + 2 * uint32_t(weapon), uint32_t(file)); }
  // The file just built gets a record with its own first word (or `word`).
  int32_t record_file(int32_t file, int32_t first, disc_builder& d, int64_t word = -1) {
    std::vector<uint8_t> bytes = d.user_bytes();
    uint32_t first_word;
    memcpy(&first_word, bytes.data() + size_t(first) * 2048, 4);
    file_record(file, first, d.file_length(), word < 0 ? first_word : uint32_t(word));
    return file;
  }
  void open_disc(const disc_builder& d) {
    std::string bin = dir_.write("disc.bin", cd_fixture::wrap_user_data(d.user_bytes(), 0));
    std::string cue = dir_.write("disc.cue", std::string("FILE \"disc.bin\" BINARY\n  TRACK 01 MODE2/2352\n"));
    testing::internal::CaptureStderr();
    ASSERT_EQ(cd_image_open(cue.c_str()), 0);
    testing::internal::GetCapturedStderr();
  }
  std::string derive() {
    port::psx_header header{};
    header.text_addr = kTextBase;
    header.text_size = kTextEnd - kTextBase;
    testing::internal::CaptureStderr();
    overlay_checks_from_disc(&header);
    return testing::internal::GetCapturedStderr();
  }
  bool check_of(const char* name, uint64_t* value) {
    return overlay_check_of(overlay_index(name), value);
  }
  void load(uint32_t address, const std::vector<uint32_t>& words) {
    for (size_t i = 0; i < words.size(); ++i) put_u32(address + 4 * uint32_t(i), words[i]);
  }

  port_test::temp_dir dir_;
};

TEST_F(OverlayChecksTest, ValuesComeFromTheFilesTheExecutableNames) {
  const std::vector<uint32_t> stage3 = code_words(3), weapon5 = code_words(5), menu = code_words(206);
  disc_builder d;
  // Stage 3's file: images and a sequence first, the code's 16 words across
  // the first two sectors of the raw-data chunk.
  int32_t first = d.begin_file();
  d.chunk({4, 0, 0, 640, 0, 16, 16});
  d.chunk({7, 3000, 0, 0, 5, 0}, std::vector<uint8_t>(3000, 0x77), 2);
  d.chunk({3, 0, 0, 0, 0, 2, 1}, {}, 2);
  d.raw(kStageLoad, stage3, 2020, 5000, 4);
  d.end();
  stage_file(3, record_file(40, first, d));
  first = d.begin_file();
  d.raw(kWeaponLoad, weapon5, 0, 2048, 2);
  d.end();
  weapon_file(5, record_file(41, first, d));
  first = d.begin_file();
  d.raw(kMenuLoad, menu, 64, 200, 2);
  record_file(206, first, d);
  open_disc(d);

  std::string err = derive();
  uint64_t v = 0;
  ASSERT_TRUE(check_of("q5_st03", &v));
  EXPECT_EQ(v, fnv(stage3));
  ASSERT_TRUE(check_of("q5_shl05", &v));
  EXPECT_EQ(v, fnv(weapon5));
  ASSERT_TRUE(check_of("q5_sup", &v));
  EXPECT_EQ(v, fnv(menu));
  EXPECT_EQ(err,
            "port: game64: no check value from the disc for q5_shl04, q5_shl02, q5_shl03, "
            "q5_shl06, q5_shl07, q5_shl08, q5_shl09, q5_shl0d, q5_shl0c, q5_shl0b, q5_shl0a, "
            "q5_st00, q5_st01, q5_st02, q5_st04, q5_st05, q5_st06, q5_st07, q5_st08, q5_st09, "
            "q5_st0a, q5_st0b, q5_st0c, q5_st0d, q5_st0e, q5_st0f, q5_st10, q5_st11, q5_st12, "
            "q5_st13, q5_st14, q5_st15, q5_st16, q5_st17, q5_st18, q5_st19, q5_st1a, q5_st1b, "
            "q5_st1c, q5_st1d, q5_st1e; their code runs on the interpreter\n");

  // The compiled stage overlay runs when the game has loaded its code.
  synthetic_overlay compiled("q5_st03", register_stage3, 0);
  overlays_reset_for_tests();
  ASSERT_TRUE(overlay_install(&compiled.desc));
  derive();
  overlays_bind(ctx());
  load(kStageLoad, stage3);
  EXPECT_EQ(port_call_by_address(ctx(), kStageEntry, 0, 0, 0), 303u);
  EXPECT_EQ(g_overlay_calls, 1u);
  EXPECT_TRUE(g_interp_calls.empty());
}

// Files of several overlays that put the same 16 words at one load address
// give their rows one check value; start-up names them in one line, and
// rows of another load address with the same words are not among them.
TEST_F(OverlayChecksTest, OverlaysWhoseFilesBeginAlikeAreNamed) {
  const std::vector<uint32_t> words = code_words(9);
  disc_builder d;
  for (auto [stage, file] : {std::pair{4, 50}, std::pair{7, 51}, std::pair{0x1C, 52}}) {
    int32_t first = d.begin_file();
    d.raw(kStageLoad, words, 0, 2048, 2);
    d.end();
    stage_file(stage, record_file(file, first, d));
  }
  int32_t first = d.begin_file();
  d.raw(kWeaponLoad, words, 0, 2048, 2);
  d.end();
  weapon_file(9, record_file(53, first, d));
  open_disc(d);

  const std::string err = derive();
  for (const char* name : {"q5_st04", "q5_st07", "q5_st1c", "q5_shl09"}) {
    uint64_t v = 0;
    ASSERT_TRUE(check_of(name, &v)) << name;
    EXPECT_EQ(v, fnv(words)) << name;
  }
  const std::string line =
      "port: game64: the disc's files of q5_st04, q5_st07 and q5_st1c begin alike at 0x80100000; "
      "a call there runs the one whose code the game has loaded\n";
  EXPECT_NE(err.find(line), std::string::npos) << err;
  EXPECT_EQ(err.find("q5_shl09 "), std::string::npos) << err;
  EXPECT_EQ(err.find("begin alike at 0x800D8800"), std::string::npos) << err;
}

// Two stage files that begin alike, whose compiled modules both have
// routines at 0x8010037C and 0x8010137C: start-up reads each file up to its
// module's end, and a call there runs the module of the file the game has
// loaded.
constexpr uint32_t kNearEntry = kStageLoad + 0x37C, kFarEntry = kStageLoad + 0x137C;
// A routine that answers `value`.
template <uint32_t value>
uint32_t answers(module_instance* m) {
  port::fn_frame f(m);
  return value;
}
void register_alike4(port::fn_registry& r) {
  r.add_file({PORT_FN(kNearEntry, answers<414>), PORT_FN(kFarEntry, answers<404>)}, "st04.cpp");
}
void register_alike7(port::fn_registry& r) {
  r.add_file({PORT_FN(kNearEntry, answers<717>), PORT_FN(kFarEntry, answers<707>)}, "st07.cpp");
}

TEST_F(OverlayChecksTest, FilesThatBeginAlikeAreToldApartByTheirCode) {
  // An image of `bytes` bytes: the shared 16 words, then words of its own.
  auto image = [](uint32_t own, uint32_t bytes) {
    std::vector<uint32_t> w = code_words(9);
    for (uint32_t i = 16; i < bytes / 4; ++i) w.push_back(own + i * 0x00010003u);
    return w;
  };
  constexpr uint32_t kLong = 0x1380;  // to the far routine's end, three sectors
  constexpr uint32_t kInterpreted = 0;
  struct alike_case {
    const char* name;
    uint32_t end4;         // stage 4's module end
    uint32_t file4_bytes;  // what stage 4's file holds from the load address
    bool told_apart;       // both rows kept
    // What the near and the far call run with stage 7's code in, then with
    // stage 4's (written over it).
    uint32_t with7[2], with4[2];
  };
  const alike_case cases[] = {
      {"both files hold their code", kStageLoad + kLong, kLong, true, {717, 707}, {414, 404}},
      {"stage 4's file ends one word short", kStageLoad + kLong, kLong - 4, false, {717, 707},
       {kInterpreted, kInterpreted}},
      // Past stage 4's 0x380 bytes stage 7's code stays: no module's.
      {"stage 4's module and file end sooner", kNearEntry + 4, 0x380, true, {717, 707},
       {414, kInterpreted}},
  };
  for (const alike_case& c : cases) {
    SCOPED_TRACE(c.name);
    cd_image_reset_for_tests();
    const std::vector<uint32_t> code4 = image(0x44000000, c.file4_bytes), code7 = image(0x77000000, kLong);
    disc_builder d;
    for (auto [stage, file, code] : {std::tuple{4, 50, &code4}, std::tuple{7, 51, &code7}}) {
      std::vector<uint8_t> bytes(code->size() * 4);
      memcpy(bytes.data(), code->data(), bytes.size());
      const int32_t sectors = int32_t((bytes.size() + 2047) / 2048);
      int32_t first = d.begin_file();
      d.chunk({0, int32_t(bytes.size()), sectors + 1, int32_t(kStageLoad)}, bytes);
      d.end();
      stage_file(stage, record_file(file, first, d));
    }
    open_disc(d);
    synthetic_overlay st04("q5_st04", register_alike4, 0), st07("q5_st07", register_alike7, 0);
    st04.desc.end_address = c.end4;
    st07.desc.end_address = kStageLoad + kLong;
    overlays_reset_for_tests();
    ASSERT_TRUE(overlay_install(&st04.desc));
    ASSERT_TRUE(overlay_install(&st07.desc));
    const std::string err = derive();
    overlays_bind(ctx());
    const std::string alike =
        "port: game64: the disc's files of q5_st04 and q5_st07 begin alike at 0x80100000; a call "
        "there runs the one whose code the game has loaded\n";
    const std::string short_file =
        "port: game64: the disc's file of q5_st04 does not hold its code up to 0x80101380, so it "
        "cannot be told from the files that begin as it does; its code runs on the interpreter\n";
    EXPECT_EQ(err.find(alike) != std::string::npos, c.told_apart) << err;
    EXPECT_EQ(err.find(short_file) != std::string::npos, !c.told_apart) << err;

    auto call = [&](uint32_t address) {
      g_interp_calls.clear();
      const uint32_t r = port_call_by_address(ctx(), address, 0, 0, 0);
      if (g_interp_calls.empty()) return r;
      EXPECT_EQ(r, address & 0xFFFF);
      return kInterpreted;
    };
    // Stage 7 comes after stage 4 in the table.
    load(kStageLoad, code7);
    EXPECT_EQ(call(kNearEntry), c.with7[0]);
    EXPECT_EQ(call(kFarEntry), c.with7[1]);
    load(kStageLoad, code4);
    EXPECT_EQ(call(kNearEntry), c.with4[0]);
    EXPECT_EQ(call(kFarEntry), c.with4[1]);
  }
}

// Whatever does not lead to 16 words at the load address leaves the row
// unset: its compiled overlay is never chosen, even when the words in RAM
// match the value it was built with.
TEST_F(OverlayChecksTest, RowsThatCannotBeReadStayUnset) {
  const std::vector<uint32_t> words = code_words(4);
  struct {
    const char* name;
    void (*build)(OverlayChecksTest* t, disc_builder& d, const std::vector<uint32_t>& words);
  } cases[] = {
      {"first word other than the table's",
       [](OverlayChecksTest* t, disc_builder& d, const std::vector<uint32_t>& w) {
         int32_t first = d.begin_file();
         d.raw(kStageLoad, w, 0, 2048, 2);
         d.end();
         t->stage_file(4, t->record_file(50, first, d, 0x12345678));
       }},
      {"chunk starting past the load address",
       [](OverlayChecksTest* t, disc_builder& d, const std::vector<uint32_t>& w) {
         int32_t first = d.begin_file();
         d.chunk({0, 2048, 2, int32_t(kStageLoad + 4)}, std::vector<uint8_t>(2048, 1), 1);
         d.end();
         t->stage_file(4, t->record_file(50, first, d));
       }},
      {"chunk ending inside the 16 words",
       [](OverlayChecksTest* t, disc_builder& d, const std::vector<uint32_t>& w) {
         int32_t first = d.begin_file();
         d.raw(kStageLoad, w, 100, 160, 2);
         d.end();
         t->stage_file(4, t->record_file(50, first, d));
       }},
      {"count too small for the size",
       [](OverlayChecksTest* t, disc_builder& d, const std::vector<uint32_t>& w) {
         int32_t first = d.begin_file();
         d.raw(kStageLoad, w, 2040, 5000, 2);  // one data sector: the words need two
         d.end();
         t->stage_file(4, t->record_file(50, first, d));
       }},
      {"file shorter than its chunks",
       [](OverlayChecksTest* t, disc_builder& d, const std::vector<uint32_t>& w) {
         int32_t first = d.begin_file();
         d.chunk({4, 0, 0, 640, 0, 16, 16});
         d.raw(kStageLoad, w, 0, 2048, 2);
         t->stage_file(4, 50);
         t->file_record(50, first, 2048, 4);  // one sector
       }},
      {"an unknown chunk before the code",
       [](OverlayChecksTest* t, disc_builder& d, const std::vector<uint32_t>& w) {
         int32_t first = d.begin_file();
         d.chunk({2, 0, 1});
         d.raw(kStageLoad, w, 0, 2048, 2);
         t->stage_file(4, t->record_file(50, first, d));
       }},
      {"end chunk first",
       [](OverlayChecksTest* t, disc_builder& d, const std::vector<uint32_t>& w) {
         int32_t first = d.begin_file();
         d.end();
         d.raw(kStageLoad, w, 0, 2048, 2);
         t->stage_file(4, t->record_file(50, first, d));
       }},
      {"negative file number",
       [](OverlayChecksTest* t, disc_builder& d, const std::vector<uint32_t>& w) {
         t->stage_file(4, -1);
       }},
      {"file record past the executable",
       [](OverlayChecksTest* t, disc_builder& d, const std::vector<uint32_t>& w) {
         d.begin_file();
         d.raw(kStageLoad, w, 0, 2048, 2);
         t->stage_file(4, 5000);
       }},
      {"file list outside the executable",
       [](OverlayChecksTest* t, disc_builder& d, const std::vector<uint32_t>& w) {
         t->put_word(kStageLists + 16, 0x80100000);
       }},
      {"sectors past the disc's end",
       [](OverlayChecksTest* t, disc_builder& d, const std::vector<uint32_t>& w) {
         t->stage_file(4, 50);
         t->file_record(50, 100000, 4096, 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    disc_builder d;
    c.build(this, d, words);
    open_disc(d);
    synthetic_overlay compiled("q5_st04", register_stage4, fnv(words));
    overlays_reset_for_tests();
    ASSERT_TRUE(overlay_install(&compiled.desc));
    uint64_t v = 0;
    EXPECT_TRUE(check_of("q5_st04", &v)) << "the descriptor's value stands until the disc is read";
    std::string err = derive();
    EXPECT_FALSE(check_of("q5_st04", &v));
    EXPECT_NE(err.find(" q5_st04, "), std::string::npos);
    overlays_bind(ctx());
    load(kStageLoad, words);
    EXPECT_EQ(port_call_by_address(ctx(), kStageEntry, 0, 0, 0), kStageEntry & 0xFFFF);
    EXPECT_EQ(g_overlay_calls, 0u);
    EXPECT_EQ(g_interp_calls.size(), 1u);
  }
}

// The hub's second menu file (207): an image of its own leaves the menu
// row as file 206 sets it; one that begins as 206 does but holds other code
// before the compiled module's end unsets the row, with a line that says so.
TEST_F(OverlayChecksTest, TheSecondMenuFileUnsetsTheRowOnlyWhenItBeginsAlikeWithOtherCode) {
  constexpr uint32_t kCodeBytes = 0x1000;  // the compiled module's end: load + 0x1000
  const std::vector<uint32_t> head = code_words(206);
  // The menu image: its 16 words, then a counting pattern through the code
  // range and beyond.
  auto image = [&](size_t bytes) {
    std::vector<uint8_t> b(bytes);
    for (size_t i = 0; i < bytes; ++i) b[i] = uint8_t(i * 7 + 1);
    memcpy(b.data(), head.data(), 64);
    return b;
  };
  const std::string kLine =
      "port: game64: files 206 and 207 of the disc begin alike but hold other code at "
      "0x801D8000-0x801D9000; the q5_sup overlay runs on the interpreter\n";
  struct second_file {
    const char* name;
    bool present;
    std::vector<uint8_t> bytes;
    bool row_set;
  };
  std::vector<uint8_t> other_head = image(kCodeBytes + 16);
  other_head[0] ^= 1;
  std::vector<uint8_t> same_code = image(kCodeBytes + 16);
  same_code[kCodeBytes] ^= 0xFF;  // past the compiled range only
  std::vector<uint8_t> last_byte = image(kCodeBytes + 16);
  last_byte[kCodeBytes - 1] ^= 0xFF;
  const second_file cases[] = {
      {"no file 207", false, {}, true},
      {"an image of its own", true, other_head, true},
      {"the same code, other bytes after it", true, same_code, true},
      {"the last byte of the code differs", true, last_byte, false},
      {"too short to hold the code", true, image(kCodeBytes - 4), false},
  };
  for (const second_file& c : cases) {
    SCOPED_TRACE(c.name);
    cd_image_reset_for_tests();
    disc_builder d;
    const std::vector<uint8_t> menu = image(kCodeBytes + 16);
    int32_t first = d.begin_file();
    d.chunk({0, int32_t(menu.size()), 4, int32_t(kMenuLoad)}, menu, 3);
    d.end();
    record_file(206, first, d);
    if (c.present) {
      first = d.begin_file();
      d.chunk({0, int32_t(c.bytes.size()), 4, int32_t(kMenuLoad)}, c.bytes, 3);
      d.end();
      record_file(207, first, d);
    } else {
      file_record(207, 0, 0, 0);
    }
    open_disc(d);
    synthetic_overlay compiled("q5_sup", register_stage3, 0);
    compiled.desc.load_address = kMenuLoad;
    compiled.desc.end_address = kMenuLoad + kCodeBytes;
    overlays_reset_for_tests();
    ASSERT_TRUE(overlay_install(&compiled.desc));
    std::string err = derive();
    uint64_t v = 0;
    EXPECT_EQ(check_of("q5_sup", &v), c.row_set);
    if (c.row_set) { EXPECT_EQ(v, fnv(head)); }
    EXPECT_EQ(err.find(kLine) != std::string::npos, !c.row_set) << err;
  }
}

TEST_F(OverlayChecksTest, WithoutADiscEveryRowIsUnset) {
  std::string err = derive();
  for (int i = 0; i < kOverlayCount; ++i) {
    uint64_t v;
    EXPECT_FALSE(overlay_check_of(i, &v)) << overlay_name(i);
  }
  EXPECT_EQ(err.rfind("port: game64: no check value from the disc for q5_shl04, q5_shl02, ", 0), 0u);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

}  // namespace

}  // namespace overlay_checks_test
