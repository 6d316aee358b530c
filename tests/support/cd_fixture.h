// Disc images built at test time: raw 2352-byte sectors (Mode 2 Form 1 data
// and XA audio), ISO 9660 images wrapped into them, and the outside tools
// that make or read images, run as child processes without a shell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cd_fixture {

constexpr int kRaw = 2352;
constexpr int kUser = 2048;
constexpr int kXaGroupBytes = 18 * 128;  // the sound groups of an XA sector

// Subheader submode bytes.
constexpr uint8_t kSubmodeData = 0x08;
constexpr uint8_t kSubmodeXaAudio = 0x64;  // real-time, Form 2, audio

// XA coding bytes.
constexpr uint8_t kXaMono37800 = 0x00;
constexpr uint8_t kXaStereo37800 = 0x01;
constexpr uint8_t kXaMono18900 = 0x04;
constexpr uint8_t kXaStereo18900 = 0x05;
constexpr uint8_t kXaMono8Bit = 0x10;

struct subheader {
  uint8_t file = 0, channel = 0, submode = kSubmodeData, coding = 0;
};

// A raw Mode 2 sector: sync, header with the BCD minute:second:frame of
// lba + 150 and mode 2, the subheader twice, then `payload` from byte 24
// (at most 2328 bytes; the rest zero).
std::vector<uint8_t> mode2_sector(int32_t lba, const uint8_t* payload, size_t size,
                                  const subheader& sh = {});
// Every 2048 bytes of `user` (the last block zero-padded) as one Form 1
// data sector, numbered from `first_lba`.
std::vector<uint8_t> wrap_user_data(const std::vector<uint8_t>& user, int32_t first_lba = 0);
// An XA audio sector with the given 18 sound groups (2304 bytes).
std::vector<uint8_t> xa_sector(int32_t lba, uint8_t file, uint8_t channel, uint8_t coding,
                               const uint8_t* groups);

// Raw bytes of a file, and a file from raw bytes.
std::vector<uint8_t> read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A tool run: exit status (-1 when it could not run or was killed) and its
// standard output and error.
struct tool_run {
  int status = -1;
  std::string out, err;
};
tool_run run_tool(const std::vector<std::string>& argv);

// One file of an ISO 9660 image as `isoinfo -l` lists it: the full name
// with its version, the first sector and the size in bytes.
struct iso_file {
  std::string name;
  uint32_t extent = 0;
  uint32_t size = 0;
};
std::vector<iso_file> iso_listing(const std::string& iso_path);

}  // namespace cd_fixture
