/*
 * Builds raw CD sectors in memory, moves whole files to and from byte vectors, and runs
 * command-line tools with their output captured. The data and audio builders both end in
 * mode2_sector, which lays out the sector's bytes. iso_listing starts its tool through run_tool
 * and parses the captured text. Failures come back as an empty vector or a status of -1, so a
 * caller has to check for them.
 */
#include "tests/support/cd_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace cd_fixture {

namespace {

// Two seconds at 75 frames each: sector 0 has the address 00:02:00.
constexpr int kLeadIn = 150;
constexpr int kHeader = 12;
constexpr int kSubheader = 16;
constexpr int kPayload = 24;
constexpr size_t kMaxPayload = kRaw - kPayload;

// Holds two decimal digits, so v must be 0 to 99: 59 becomes 0x59.
uint8_t bcd(int v) { return uint8_t((v / 10) << 4 | (v % 10)); }

std::string slurp(FILE* f) {
  std::string s;
  // The child wrote through a duplicate of this descriptor, which shares its file offset, so
  // reading has to go back to the start first.
  rewind(f);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  return s;
}

}  // namespace

std::vector<uint8_t> mode2_sector(int32_t lba, const uint8_t* payload, size_t size,
                                  const subheader& sh) {
  std::vector<uint8_t> s(kRaw, 0);
  // Bytes 0 and 11 keep their zero from the fill above, completing the 12-byte sync pattern.
  std::fill(s.begin() + 1, s.begin() + 11, 0xFF);
  // For example lba 16 gives 166, which is minute 0, second 2, frame 16; 4500 is the frames in a
  // minute.
  int32_t at = lba + kLeadIn;
  s[kHeader] = bcd(at / 4500);
  s[kHeader + 1] = bcd(at / 75 % 60);
  s[kHeader + 2] = bcd(at % 75);
  s[kHeader + 3] = 2;
  const uint8_t sub[4] = {sh.file, sh.channel, sh.submode, sh.coding};
  memcpy(&s[kSubheader], sub, 4);
  memcpy(&s[kSubheader + 4], sub, 4);
  memcpy(&s[kPayload], payload, std::min(size, kMaxPayload));
  return s;
}

std::vector<uint8_t> wrap_user_data(const std::vector<uint8_t>& user, int32_t first_lba) {
  std::vector<uint8_t> raw;
  // Rounds up: 2049 bytes take two sectors, the second with one byte of data, and empty input
  // gives none.
  size_t blocks = (user.size() + kUser - 1) / kUser;
  for (size_t b = 0; b < blocks; ++b) {
    uint8_t block[kUser] = {};
    size_t n = std::min<size_t>(kUser, user.size() - b * kUser);
    memcpy(block, user.data() + b * kUser, n);
    std::vector<uint8_t> s = mode2_sector(first_lba + int32_t(b), block, kUser);
    raw.insert(raw.end(), s.begin(), s.end());
  }
  return raw;
}

std::vector<uint8_t> xa_sector(int32_t lba, uint8_t file, uint8_t channel, uint8_t coding,
                               const uint8_t* groups) {
  return mode2_sector(lba, groups, kXaGroupBytes, {file, channel, kSubmodeXaAudio, coding});
}

std::vector<uint8_t> read_bytes(const std::string& path) {
  // One read of the whole file: the synthetic disc's images are megabytes.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // A file that can't be opened looks the same to the caller as an empty one.
  if (!in) return {};
  std::vector<uint8_t> bytes(size_t(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  return bytes;
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Output goes to temporary files, not pipes, so a child that writes a lot to both streams can't
// block while the parent waits. The program is argv's first element, looked up on PATH.
tool_run run_tool(const std::vector<std::string>& argv) {
  tool_run r;
  FILE* out = tmpfile();
  FILE* err = tmpfile();
  if (!out || !err) {
    if (out) fclose(out);
    if (err) fclose(err);
    return r;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fileno(out), 1);
  posix_spawn_file_actions_adddup2(&actions, fileno(err), 2);
  std::vector<char*> args;
  // The pointers borrow argv's strings, which outlive the spawn call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
    int status = 0;
    // A signal can interrupt the wait; only then is it tried again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  r.out = slurp(out);
  r.err = slurp(err);
  fclose(out);
  fclose(err);
  return r;
}

std::vector<iso_file> iso_listing(const std::string& iso_path) {
  std::vector<iso_file> files;
  tool_run r = run_tool({"isoinfo", "-l", "-i", iso_path});
  if (r.status != 0) return files;
  std::istringstream lines(r.out);
  std::string line, folder = "/";
  const std::string listing = "Directory listing of ";
  while (std::getline(lines, line)) {
    // A heading sets the folder for the file lines below it, until the next heading.
    if (line.rfind(listing, 0) == 0) {
      folder = line.substr(listing.size());
      while (!folder.empty() && folder.back() == ' ') folder.pop_back();
      continue;
    }
    if (line.empty() || line[0] != '-') continue;  // folders and blank lines
    // The bracket separates the columns: size is the fifth field before it, the extent the first
    // number inside it, and the name follows it.
    size_t open = line.find('['), close = line.find(']');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream head(line.substr(0, open));
    std::string permissions, links, uid, gid, size;
    head >> permissions >> links >> uid >> gid >> size;
    std::istringstream bracket(line.substr(open + 1, close - open - 1));
    uint32_t extent = 0;
    bracket >> extent;
    std::string name = line.substr(close + 1);
    name.erase(0, name.find_first_not_of(' '));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    files.push_back({folder + name, extent, uint32_t(std::stoul(size))});
  }
  return files;
}

}  // namespace cd_fixture
