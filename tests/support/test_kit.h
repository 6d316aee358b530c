// Test kit: a fresh guest memory per test, observable traps and stops, a
// module of fake compiled functions, PS-X EXE files and temporary folders.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "port/core/runtime/guest_memory.h"
#include "port/core/runtime/module.h"

namespace port_test {

// Thrown by the test trap handler instead of ending the process.
struct trap_error {
  int code;
};
// Thrown by the test exit function when port_stop ends a run.
struct stop_error {
  int status;
};

// Installs the throwing trap handler and exit function for the test
// program; called once from the test main.
void install_test_handlers();

// A module made of fake compiled functions, for dispatch and call tests.
class test_module {
 public:
  explicit test_module(std::vector<port::fn_entry> entries, const char* name = "test",
                       uint32_t memory_pages = port::kMainMemoryPages,
                       const uint32_t* excluded = nullptr, size_t excluded_count = 0);
  // The table's rows go with the module.
  ~test_module() { def_.table.clear(); }
  test_module(const test_module&) = delete;
  test_module& operator=(const test_module&) = delete;
  const port::module_def* def() const { return &def_; }

 private:
  std::vector<port::fn_entry> entries_;
  port::module_def def_{};
};

// A module instance with its own fresh (zeroed) guest memory, made the
// current memory for the host; the context's main is this instance.
class guest_env {
 public:
  explicit guest_env(const port::module_def* def);
  ~guest_env();
  guest_env(const guest_env&) = delete;
  guest_env& operator=(const guest_env&) = delete;

  module_instance* m() { return &inst_; }
  port_context* ctx() { return &ctx_; }
  uint8_t* host(uint32_t address) { return guest_ptr(address); }

 private:
  module_instance inst_{};
  port_context ctx_{};
};

// Fixture: a fresh guest memory with an empty test module, per test.
class GuestTest : public ::testing::Test {
 protected:
  GuestTest();
  module_instance* m() { return env_.m(); }
  port_context* ctx() { return env_.ctx(); }

 private:
  test_module module_;
  guest_env env_;
};

// Guard bytes around the areas a call may write: the `margin` bytes before
// and after each area that lie in no area are seeded with `pattern` when the
// guard is made (after the test's own seeding, before the call) and checked
// by intact() after it, so that a store one byte or word outside a record,
// table or cleared area shows.
//
//     port_test::guard_bytes g(m(), {{kList, 32}});
//     call(...);
//     EXPECT_TRUE(g.intact());
class guard_bytes {
 public:
  struct area {
    uint32_t address;
    uint32_t bytes;
  };
  static constexpr uint32_t kDefaultMargin = 16;
  static constexpr uint8_t kPattern = 0xA5;

  guard_bytes(module_instance* m, std::vector<area> areas, uint32_t margin = kDefaultMargin,
              uint8_t pattern = kPattern);
  // Success, or the guard bytes that changed (address, seeded and found).
  ::testing::AssertionResult intact() const;

 private:
  module_instance* m_;
  std::vector<uint32_t> guards_;
  uint8_t pattern_;
};

// The kit's fill pattern: byte `offset` of an area filled with it. No byte
// is 0 and every byte differs from its neighbours (the pattern repeats
// every 255 bytes), so a field nothing wrote reads as a value no routine
// writes by chance, and a read shifted by a byte or two, or a halfword read
// for its neighbour, reads another value.
constexpr uint8_t pattern_byte(uint32_t offset) {
  return uint8_t(1 + (offset * 0x4Du + 0x3Au) % 255u);
}
// The pattern's little-endian word at `offset` (a multiple of 4 or not).
constexpr uint32_t pattern_word(uint32_t offset) {
  return uint32_t(pattern_byte(offset)) | uint32_t(pattern_byte(offset + 1)) << 8 |
         uint32_t(pattern_byte(offset + 2)) << 16 | uint32_t(pattern_byte(offset + 3)) << 24;
}

// A PS-X EXE image with the given header fields and text bytes.
struct psx_exe_spec {
  uint32_t pc = 0x80010000, gp = 0, text_addr = 0x80010000;
  uint32_t text_size = 0xFFFFFFFF;  // default: the size of `text`
  uint32_t bss_addr = 0, bss_size = 0;
  std::vector<uint8_t> text;
  const char* magic = "PS-X EXE";
};
std::vector<uint8_t> make_psx_exe(const psx_exe_spec& spec);

// The folder holding this test program's temporary folders; removed with
// everything in it when the program exits (children made by death tests
// and forks use their parent's).
const char* temp_root();

// A temporary folder removed with everything in it at the end of the test.
class temp_dir {
 public:
  temp_dir();
  ~temp_dir();
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::string write(const std::string& name, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

std::string read_file(const std::string& path);

}  // namespace port_test

// Expects the statement to end with the given trap code.
#define EXPECT_TRAP(expected_code_, statement)                                       \
  do {                                                                     \
    int trap_code_seen_ = -1;                                              \
    try {                                                                  \
      statement;                                                           \
    } catch (const ::port_test::trap_error& e) {                           \
      trap_code_seen_ = e.code;                                            \
    }                                                                      \
    EXPECT_EQ(trap_code_seen_, (expected_code_)) << "for: " #statement;               \
  } while (0)

// Expects the statement to end the run through port_stop with the status.
#define EXPECT_STOP(status_, statement)                                    \
  do {                                                                     \
    int stop_status_seen_ = -1;                                            \
    try {                                                                  \
      statement;                                                           \
    } catch (const ::port_test::stop_error& e) {                           \
      stop_status_seen_ = e.status;                                        \
    }                                                                      \
    EXPECT_EQ(stop_status_seen_, (status_)) << "for: " #statement;          \
  } while (0)
