/*
 * Builds the inputs for the disc tests and records what is logged through SDL while a capture
 * lives. An image begins as 2048-byte sectors, either from an outside tool run over a staging
 * folder or laid out by hand and filled sector by sector, and wrap then turns it into the layout
 * under test. An identity built from the same executables gives their sizes and, on request, their
 * digests. A failing outside tool is a non-fatal test failure, so the caller still gets whatever
 * came out.
 */
#include "tests/frontend/disc/disc_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace disc_test {

namespace {

constexpr size_t kUser = 2048;
constexpr size_t kRaw = 2352;
constexpr size_t kMode2NoSync = 2336;
constexpr int kLeadIn = 150;
// Neither size is a multiple of 2048, so both executables end inside a sector: 5000 is two sectors
// and 904 bytes, 9001 is four and 809.
constexpr size_t kBootBytes = 5000;
constexpr size_t kMainBytes = 9001;

// Holds two decimal digits, so v must lie in 0 to 99: 59 becomes 0x59.
uint8_t bcd(int v) { return uint8_t((v / 10) << 4 | (v % 10)); }

void put_le32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void put_be32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}
// ISO 9660 stores such numbers twice, little-endian first, in eight bytes: 18 becomes 12 00 00 00
// 00 00 00 12.
void put_both32(uint8_t* p, uint32_t v) {
  put_le32(p, v);
  put_be32(p + 4, v);
}

// One directory record's bytes.
std::vector<uint8_t> record_bytes(const record& r) {
  // 33 fixed bytes and the name, rounded up to an even size: the 14 characters of "KAPU_VEX.EXE;1"
  // give 47, so 48.
  size_t needed = 33 + r.name.size();
  needed += needed & 1;
  size_t length = r.record_length >= 0 ? size_t(r.record_length) : needed;
  // Sized for the larger of the two lengths so that the whole name can be copied even when a test
  // asks for a shorter record; the final resize then cuts it. With record_length 34, only the
  // name's first byte is left.
  std::vector<uint8_t> b(std::max(length, needed), 0);
  b[0] = uint8_t(length);
  put_both32(&b[2], r.extent);
  put_both32(&b[10], r.length);
  b[25] = r.directory ? 0x02 : 0x00;
  b[28] = 1;  // volume sequence number
  // An override changes this byte alone; the name's bytes stay as they are, which lets a test make
  // the two disagree.
  b[32] = uint8_t(r.name_length >= 0 ? r.name_length : int(r.name.size()));
  memcpy(&b[33], r.name.data(), r.name.size());
  b.resize(length);
  return b;
}

}  // namespace

// ---- log capture ---------------------------------------------------------------

log_capture::log_capture() {
  // The previous output must be fetched before it is replaced, since the destructor puts it back.
  // Nested captures therefore have to end in reverse order.
  SDL_LogGetOutputFunction(&saved_fn_, &saved_data_);
  SDL_LogSetOutputFunction(output, this);
}

log_capture::~log_capture() { SDL_LogSetOutputFunction(saved_fn_, saved_data_); }

// Static because SDL takes a plain function pointer; the capture comes back through the user data.
// The lock covers lines logged from other threads.
void log_capture::output(void* self, int category, SDL_LogPriority priority, const char* message) {
  auto* c = static_cast<log_capture*>(self);
  std::lock_guard<std::mutex> g(c->lock_);
  c->lines_.push_back(message);
  if (category != SDL_LOG_CATEGORY_APPLICATION || priority != SDL_LOG_PRIORITY_INFO)
    c->all_info_ = false;
}

std::vector<std::string> log_capture::lines() const {
  std::lock_guard<std::mutex> g(lock_);
  return lines_;
}

int log_capture::count(const std::string& line) const {
  std::lock_guard<std::mutex> g(lock_);
  return int(std::count(lines_.begin(), lines_.end(), line));
}

bool log_capture::all_application_info() const {
  std::lock_guard<std::mutex> g(lock_);
  return all_info_;
}

std::string log_capture::text() const {
  std::lock_guard<std::mutex> g(lock_);
  std::string s;
  for (const std::string& l : lines_) s += l + "\n";
  return s;
}

// Drops the lines only: all_info_ still speaks for everything logged since construction.
void log_capture::clear() {
  std::lock_guard<std::mutex> g(lock_);
  lines_.clear();
}

// ---- executables and identity -----------------------------------------------------

std::vector<uint8_t> synthetic_exe(size_t size, uint32_t seed) {
  std::vector<uint8_t> b(size);
  // The added 1 gives seed 0 a nonzero state; from zero the xorshift steps below would yield zeros
  // forever. The same seed and size give the same bytes.
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b[i] = uint8_t(x);
  }
  const char magic[] = "PS-X EXE";
  // Leaves out the literal's terminating null, and copies less when size is under eight.
  memcpy(b.data(), magic, std::min(size, sizeof magic - 1));
  return b;
}

std::string sha1sum_of(const std::vector<uint8_t>& bytes) {
  port_test::temp_dir dir;
  std::string path = dir.write("data", bytes);
  cd_fixture::tool_run r = cd_fixture::run_tool({"sha1sum", path});
  EXPECT_EQ(r.status, 0) << r.err;
  // sha1sum prints 40 hex digits, then the file name, which is dropped here.
  return r.out.substr(0, 40);
}

exe_pair default_exes() { return {synthetic_exe(kBootBytes, 1), synthetic_exe(kMainBytes, 2)}; }

disc_identity identity_for(int64_t track1_size, int64_t track2_size, const exe_pair& exes,
                           bool digests) {
  disc_identity id = disc_identity_build();
  id.track1_size = track1_size;
  id.track2_size = track2_size;
  // The order must match the identity's exes: boot at index 0, main at index 1.
  const std::vector<uint8_t>* bytes[kDiscExeCount] = {&exes.boot, &exes.main};
  for (int i = 0; i < kDiscExeCount; ++i) {
    id.exes[i].size = int64_t(bytes[i]->size());
    id.exes[i].has_digest = digests;
    if (digests) {
      EXPECT_TRUE(disc_digest_from_hex(sha1sum_of(*bytes[i]).c_str(), id.exes[i].digest));
    }
  }
  return id;
}

// ---- images ---------------------------------------------------------------------

std::vector<uint8_t> make_iso(const std::vector<std::string>& tool_args,
                              const std::vector<iso_entry>& files) {
  // The folder belongs to this call, so the image is returned as bytes and not as a path.
  port_test::temp_dir dir;
  fs::path staging = dir.path() / "staging";
  fs::create_directories(staging);
  for (const iso_entry& f : files) {
    fs::path p = staging / f.path;
    fs::create_directories(p.parent_path());
    cd_fixture::write_bytes(p.string(), f.bytes);
  }
  std::string out = dir.file("image.iso");
  std::vector<std::string> args = tool_args;
  args.push_back("-o");
  args.push_back(out);
  args.push_back(staging.string());
  cd_fixture::tool_run r = cd_fixture::run_tool(args);
  EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
  return cd_fixture::read_bytes(out);
}

const char* layout_name(layout l) {
  switch (l) {
    case layout::raw_mode2:
      return "raw Mode 2";
    case layout::raw_mode1:
      return "raw Mode 1";
    case layout::mode2_2336:
      return "Mode 2 without sync";
    case layout::plain_2048:
      return "plain 2048";
  }
  return "?";
}

std::vector<uint8_t> wrap(const std::vector<uint8_t>& iso, layout l) {
  if (l == layout::plain_2048) return iso;
  if (l == layout::raw_mode2) return cd_fixture::wrap_user_data(iso, 0);
  std::vector<uint8_t> out;
  // Rounds up, so a partial last block gets a sector of its own with zeros after the data: 5000
  // bytes make three sectors, the last holding 904.
  size_t blocks = (iso.size() + kUser - 1) / kUser;
  for (size_t b = 0; b < blocks; ++b) {
    size_t n = std::min(kUser, iso.size() - b * kUser);
    if (l == layout::raw_mode1) {
      std::vector<uint8_t> s(kRaw, 0);
      // The twelve sync bytes: 00, ten times FF, 00.
      std::fill(s.begin() + 1, s.begin() + 11, 0xFF);
      // Header times count 75 sectors to the second and start 150 sectors, or two seconds, in.
      // Block 16 is at 166, stored as 00 02 16.
      int at = int(b) + kLeadIn;
      s[12] = bcd(at / 4500);
      s[13] = bcd(at / 75 % 60);
      s[14] = bcd(at % 75);
      s[15] = 1;
      // User data follows the 16 bytes of sync and header; the remaining 288 bytes of the sector
      // stay zero.
      memcpy(&s[16], iso.data() + b * kUser, n);
      out.insert(out.end(), s.begin(), s.end());
    } else {
      std::vector<uint8_t> s(kMode2NoSync, 0);
      // The four subheader bytes are stored twice, so user data starts at 8 and 280 zero bytes
      // follow it.
      const uint8_t sub[4] = {0, 0, cd_fixture::kSubmodeData, 0};
      memcpy(&s[0], sub, 4);
      memcpy(&s[4], sub, 4);
      memcpy(&s[8], iso.data() + b * kUser, n);
      out.insert(out.end(), s.begin(), s.end());
    }
  }
  return out;
}

std::vector<uint8_t> tiny_iso(const std::vector<record>& root, uint32_t sectors) {
  // At least 19 sectors, so that the root directory's sector exists even when `sectors` is 0.
  std::vector<uint8_t> image(size_t(std::max<uint32_t>(sectors, kTinyRootSector + 1)) * kUser, 0);
  uint8_t* pvd = &image[16 * kUser];
  pvd[0] = 1;
  memcpy(pvd + 1, "CD001", 5);
  pvd[6] = 1;
  // The name "." is stored as a single zero byte, hence the counted constructor: a "\0" literal
  // would give an empty string. The same 34 bytes serve as the descriptor's root record at offset
  // 156.
  std::vector<uint8_t> self = record_bytes({std::string(1, '\0'), kTinyRootSector, kUser, true});
  memcpy(pvd + 156, self.data(), self.size());
  uint8_t* end = &image[17 * kUser];
  end[0] = 255;
  memcpy(end + 1, "CD001", 5);
  end[6] = 1;

  std::vector<uint8_t> dir;
  // ".." is stored as a single byte 1, and the root is its own parent.
  std::vector<uint8_t> parent = record_bytes({std::string(1, '\1'), kTinyRootSector, kUser, true});
  dir.insert(dir.end(), self.begin(), self.end());
  dir.insert(dir.end(), parent.begin(), parent.end());
  for (const record& r : root) {
    std::vector<uint8_t> b = record_bytes(r);
    dir.insert(dir.end(), b.begin(), b.end());
  }
  // Together the two resizes make exactly one sector: short directories are padded with zeros, and
  // records past 2048 bytes are cut off without notice.
  dir.resize(std::max(dir.size(), kUser), 0);
  dir.resize(kUser);
  memcpy(&image[kTinyRootSector * kUser], dir.data(), kUser);
  return image;
}

void put_sector_bytes(std::vector<uint8_t>* image, uint32_t sector,
                      const std::vector<uint8_t>& bytes) {
  size_t at = size_t(sector) * kUser;
  // Grows only to the end of the bytes, so the image may end inside a sector.
  if (image->size() < at + bytes.size()) image->resize(at + bytes.size(), 0);
  memcpy(image->data() + at, bytes.data(), bytes.size());
}

// Both indexes are zero because each track has its own file and times count from that file's
// start.
std::string cue_text(const std::string& track1, const std::string& track2) {
  return "FILE \"" + track1 + "\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n" +
         "FILE \"" + track2 + "\" BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n";
}

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code forms do not throw, so a missing folder yields an empty list. Directory order
  // is unspecified, hence the sort.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace disc_test
