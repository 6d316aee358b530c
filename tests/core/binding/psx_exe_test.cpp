/*
 * Checks psx_mem, which loads a PS-X EXE file into guest RAM, through its return value, its stderr
 * text, the guest bytes it changes and the descriptors it leaves open. A test describes an image
 * in a psx_exe_spec, make_psx_exe turns that into file bytes, and the fixture's load writes them
 * to a temporary file and runs psx_mem on it. The missing-file test calls psx_mem directly, since
 * it has no image to write. Guest memory comes from GuestTest, and tests put marker bytes there
 * first so that a stray write shows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "port/core/binding/psx_exe.h"
#include "tests/support/test_kit.h"

namespace psx_exe_test {

using namespace port;
using port_test::GuestTest;
using port_test::make_psx_exe;
using port_test::psx_exe_spec;
using port_test::temp_dir;

namespace {

class PsxMemTest : public GuestTest {
 protected:
  // Loads the image from a file and returns the result and what was printed.
  std::pair<int, std::string> load(const std::vector<uint8_t>& image, psx_header* hdr = nullptr) {
    // The path stays in a member because BoundaryTable needs it after the call, to build the
    // message it expects.
    path_ = dir_.write("GAME.EXE", image);
    // Capture starts after the file is written, so only what psx_mem prints is compared.
    // GoogleTest allows one stderr capture at a time, so each one must be fetched before the next
    // begins.
    testing::internal::CaptureStderr();
    int r = psx_mem(path_.c_str(), hdr);
    return {r, testing::internal::GetCapturedStderr()};
  }
  temp_dir dir_;
  std::string path_;
};

std::vector<uint8_t> bytes(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  // The step 7 is odd, so the pattern repeats only after 256 bytes and text copied to a shifted
  // place would not match. Seed 3 gives 3, 10, 17.
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 7);
  return v;
}

TEST_F(PsxMemTest, LoadsTextClearsBssAndFillsTheHeader) {
  // The marker covers twice the bss size, so the last cleared byte, 0x8009007F, and the first kept
  // one, 0x80090080, can both be checked.
  memset(guest_ptr(0x80090000), 0xAB, 0x100);
  psx_exe_spec s;
  s.pc = 0x80012345;
  s.gp = 0x80097864;
  s.text_addr = 0x80010000;
  s.text = bytes(0x1000, 3);
  s.bss_addr = 0x80090000;
  s.bss_size = 0x80;
  psx_header h{};
  auto [r, err] = load(make_psx_exe(s), &h);
  ASSERT_EQ(r, 0) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(memcmp(guest_ptr(0x80010000), s.text.data(), s.text.size()), 0);
  EXPECT_EQ(*guest_ptr(0x8009007F), 0);
  EXPECT_EQ(*guest_ptr(0x80090080), 0xAB);
  EXPECT_EQ(h.pc, 0x80012345u);
  EXPECT_EQ(h.gp, 0x80097864u);
  EXPECT_EQ(h.text_addr, 0x80010000u);
  EXPECT_EQ(h.text_size, 0x1000u);
  EXPECT_EQ(h.bss_addr, 0x80090000u);
  EXPECT_EQ(h.bss_size, 0x80u);
}

struct boundary_case {
  const char* name;
  uint32_t text_addr;
  uint32_t text_size;
  size_t text_bytes;   // bytes actually present after the header
  const char* magic;
  size_t cut_to;       // 0: whole image; else the file is cut to this size
  const char* message; // nullptr: loads; "%s" stands for the path
  uint32_t bss_addr = 0;
  uint32_t bss_size = 0;
};

// RAM ends at 0x80200000: 0x801FF000 + 0x1000 just fits and one byte more is refused. In the
// wrapping rows a 32-bit sum would look harmless: 0x80010000 + 0xFFFFFFF0 becomes 0x8000FFF0, so
// the range check must not rely on it.
const boundary_case kBoundaries[] = {
    {"ends exactly at the end of RAM", 0x801FF000, 0x1000, 0x1000, "PS-X EXE", 0, nullptr},
    {"one byte more", 0x801FF000, 0x1001, 0x1001, "PS-X EXE", 0,
     "psx_mem: %s loads outside RAM (0x801FF000 + 0x1001)\n"},
    {"size 0 at 0x80010000", 0x80010000, 0, 0, "PS-X EXE", 0, nullptr},
    {"only the header", 0x80010000, 0, 0, "PS-X EXE", 0, nullptr},
    {"below RAM", 0x7FFFF000, 0x10, 0x10, "PS-X EXE", 0,
     "psx_mem: %s loads outside RAM (0x7FFFF000 + 0x10)\n"},
    {"mirror address", 0x00010000, 0x10, 0x10, "PS-X EXE", 0,
     "psx_mem: %s loads outside RAM (0x00010000 + 0x10)\n"},
    {"huge size wraps", 0x80010000, 0xFFFFFFF0, 0x10, "PS-X EXE", 0,
     "psx_mem: %s loads outside RAM (0x80010000 + 0xFFFFFFF0)\n"},
    {"bad magic", 0x80010000, 0x10, 0x10, "PS-X EXF", 0, "psx_mem: %s is not a PS-X EXE\n"},
    {"short header", 0x80010000, 0x10, 0x10, "PS-X EXE", 2047, "psx_mem: %s is not a PS-X EXE\n"},
    {"truncated text", 0x80010000, 0x100, 0xFF, "PS-X EXE", 0, "psx_mem: %s is truncated\n"},
    {"size 0 exactly at the end of RAM", 0x80200000, 0, 0, "PS-X EXE", 0, nullptr},
    // The bss is held to RAM as the text is.
    {"bss ends exactly at the end of RAM", 0x80010000, 0x10, 0x10, "PS-X EXE", 0, nullptr,
     0x801FFF00, 0x100},
    {"bss one byte more", 0x80010000, 0x10, 0x10, "PS-X EXE", 0,
     "psx_mem: %s has its bss outside RAM (0x801FFF00 + 0x101)\n", 0x801FFF00, 0x101},
    {"bss beyond RAM", 0x80010000, 0x10, 0x10, "PS-X EXE", 0,
     "psx_mem: %s has its bss outside RAM (0x80300000 + 0x10)\n", 0x80300000, 0x10},
    {"bss at a mirror address", 0x80010000, 0x10, 0x10, "PS-X EXE", 0,
     "psx_mem: %s has its bss outside RAM (0x00090000 + 0x10)\n", 0x00090000, 0x10},
    {"bss that cannot translate", 0x80010000, 0x10, 0x10, "PS-X EXE", 0,
     "psx_mem: %s has its bss outside RAM (0xFFFFFF00 + 0x10)\n", 0xFFFFFF00, 0x10},
    {"bss size wraps", 0x80010000, 0x10, 0x10, "PS-X EXE", 0,
     "psx_mem: %s has its bss outside RAM (0x80090000 + 0xFFFFFFF0)\n", 0x80090000, 0xFFFFFFF0},
    {"bss of size 0 anywhere", 0x80010000, 0x10, 0x10, "PS-X EXE", 0, nullptr, 0xFFFFFF00, 0},
};

// Open descriptors of this process.
size_t open_files() {
  size_t n = 0;
  // The iterator holds a descriptor of its own, which is counted on every call, so only comparing
  // two results is meaningful.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++n;
  }
  return n;
}

TEST_F(PsxMemTest, BoundaryTable) {
  for (const boundary_case& c : kBoundaries) {
    psx_exe_spec s;
    s.text_addr = c.text_addr;
    s.text_size = c.text_size;
    s.text = bytes(c.text_bytes, 9);
    s.magic = c.magic;
    s.bss_addr = c.bss_addr;
    s.bss_size = c.bss_size;
    std::vector<uint8_t> image = make_psx_exe(s);
    if (c.cut_to) image.resize(c.cut_to);
    // What a refused load must leave alone: the text's place and a word
    // just past RAM.
    if (c.text_addr == 0x80010000) memset(guest_ptr(0x80010000), 0xEE, 0x10);
    memset(guest_ptr(0x80200000), 0xEE, 0x10);
    size_t files = open_files();
    auto [r, err] = load(image);
    EXPECT_EQ(open_files(), files) << c.name << ": the file is closed";
    EXPECT_EQ(*guest_ptr(0x80200000), 0xEE) << c.name;
    if (!c.message) {
      EXPECT_EQ(r, 0) << c.name << ": " << err;
      EXPECT_EQ(err, "") << c.name;
    } else {
      char expect[512];
      snprintf(expect, sizeof expect, c.message, path_.c_str());
      EXPECT_EQ(r, -1) << c.name;
      EXPECT_EQ(err, expect) << c.name;
      // A refused bss must be noticed before the text is copied. The text from bytes(…, 9) starts
      // with 9, so a surviving 0xEE proves that no copy took place.
      if (c.text_addr == 0x80010000 && c.bss_size) {
        EXPECT_EQ(*guest_ptr(0x80010000), 0xEE) << c.name << ": nothing loaded";
      }
    }
  }
}

TEST_F(PsxMemTest, ZeroBssAtAddressZeroTouchesNothing) {
  *guest_ptr(0x80000000) = 0x5A;
  psx_exe_spec s;
  s.bss_addr = 0;
  s.bss_size = 0;
  auto [r, err] = load(make_psx_exe(s));
  EXPECT_EQ(r, 0) << err;
  EXPECT_EQ(*guest_ptr(0x80000000), 0x5A);
}

TEST_F(PsxMemTest, MissingFileReportsTheSystemError) {
  std::string missing = dir_.file("NOPE.EXE");
  size_t files = open_files();
  testing::internal::CaptureStderr();
  EXPECT_EQ(psx_mem(missing.c_str(), nullptr), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "psx_mem: cannot open " + missing + ": No such file or directory\n");
  EXPECT_EQ(open_files(), files);
}

}  // namespace

}  // namespace psx_exe_test
