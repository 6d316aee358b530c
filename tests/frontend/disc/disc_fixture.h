// Fixtures of the disc import's tests: captured log lines, synthetic
// executables, ISO 9660 images made by the outside tools or by hand, the
// four sector layouts, and a disc identity that fits the fixtures.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "port/frontend/disc_identity.h"
#include "tests/support/cd_fixture.h"
#include "tests/support/test_kit.h"

namespace disc_test {

// Lines logged through SDL's log while the capture lives, with their
// category and priority.
class log_capture {
 public:
  log_capture();
  ~log_capture();
  std::vector<std::string> lines() const;
  // How many lines equal `line`.
  int count(const std::string& line) const;
  bool has(const std::string& line) const { return count(line) > 0; }
  // True when every line came in the application category at information
  // priority.
  bool all_application_info() const;
  std::string text() const;  // every line, each followed by a newline
  void clear();

 private:
  static void output(void* self, int category, SDL_LogPriority priority, const char* message);
  mutable std::mutex lock_;
  std::vector<std::string> lines_;
  bool all_info_ = true;
  SDL_LogOutputFunction saved_fn_ = nullptr;
  void* saved_data_ = nullptr;
};

// A PS-X EXE of exactly `size` bytes: its header, then bytes from `seed`.
std::vector<uint8_t> synthetic_exe(size_t size, uint32_t seed);
// SHA-1 as sha1sum prints it for the bytes.
std::string sha1sum_of(const std::vector<uint8_t>& bytes);

// The executables every disc fixture carries unless a test says otherwise.
struct exe_pair {
  std::vector<uint8_t> boot, main;
};
exe_pair default_exes();

// An identity with the fixture's sizes and names; digests from sha1sum when
// `digests`.
disc_identity identity_for(int64_t track1_size, int64_t track2_size, const exe_pair& exes,
                           bool digests);

// One file of an ISO image: its path in the image and its bytes.
struct iso_entry {
  std::string path;
  std::vector<uint8_t> bytes;
};
// An ISO image made by `tool_args` (for example {"genisoimage", "-quiet"}),
// given the output path and the staging folder after them.
std::vector<uint8_t> make_iso(const std::vector<std::string>& tool_args,
                              const std::vector<iso_entry>& files);

// Sector layouts a Track 1 image may come in.
enum class layout { raw_mode2, raw_mode1, mode2_2336, plain_2048 };
const char* layout_name(layout l);
std::vector<uint8_t> wrap(const std::vector<uint8_t>& iso, layout l);

// A hand-made ISO 9660 image of 2048-byte sectors: the primary volume
// descriptor at sector 16 and a root directory of one sector at sector 18
// holding ".", ".." and the given records; `sectors` long.
struct record {
  std::string name;  // as stored, version included ("KAPU_VEX.EXE;1")
  uint32_t extent = 0;
  uint32_t length = 0;
  bool directory = false;
  int name_length = -1;    // the stored name-length byte; -1: the name's length
  int record_length = -1;  // the stored record-length byte; -1: what the name needs
};
constexpr uint32_t kTinyRootSector = 18;
std::vector<uint8_t> tiny_iso(const std::vector<record>& root, uint32_t sectors);
// Puts bytes at a sector of a 2048-byte image (growing it as needed).
void put_sector_bytes(std::vector<uint8_t>* image, uint32_t sector, const std::vector<uint8_t>& bytes);

// A cue sheet naming two track files.
std::string cue_text(const std::string& track1, const std::string& track2);

// Every name in a folder, sorted ("" when it does not exist).
std::vector<std::string> names_in(const std::string& folder);

}  // namespace disc_test
