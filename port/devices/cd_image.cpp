// The disc image: the cue sheet's track table and raw sector reads.
#include "port/devices/cd_image.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "port/core/base/log.h"
#include "port/devices/cd_image_file.h"

namespace {

// Turns a cue sheet into a table of tracks on one sector line and serves raw or data sectors from
// the track files. Opening a folder picks a cue sheet and passes it to the parser, which builds a
// local table and replaces the global one only when the whole sheet was accepted. A read looks up
// the track holding the sector and turns the distance from its start into a file offset. The
// global table owns its file descriptors, which are closed when it is replaced or emptied.
constexpr int32_t kSectorsPerMinute = 4500;
constexpr int32_t kSectorsPerSecond = 75;
constexpr int32_t kSecondsPerMinute = 60;
// Track starts and lengths are 32-bit, so sums are made in 64 bits and checked against this before
// they are narrowed.
constexpr int64_t kMaxSectors = INT32_MAX;
const char kCueSuffix[] = ".cue";
constexpr size_t kCueSuffixLength = 4;

cd_track g_tracks[kCdMaxTracks];
int g_track_count = 0;

bool ends_with_cue(const std::string& name) {
  if (name.size() < kCueSuffixLength) return false;
  for (size_t i = 0; i < kCueSuffixLength; ++i) {
    char c = name[name.size() - kCueSuffixLength + i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != kCueSuffix[i]) return false;
  }
  return true;
}

bool equals_ignoring_case(const std::string& a, const char* b) {
  size_t n = strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = a[i];
    // Only the first string is folded, so the second must be given in upper case.
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c != b[i]) return false;
  }
  return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Whitespace-separated words of a line, from `from` on.
std::vector<std::string> words_of(const std::string& line, size_t from) {
  std::vector<std::string> words;
  size_t i = from;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    // Trailing blanks leave an empty run here, which is not added as a word.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A decimal number of digits only; false when empty, not digits, or above
// `max`.
bool read_number(const std::string& text, int64_t max, int64_t* out) {
  if (text.empty()) return false;
  int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
    // Testing after each digit keeps the value near the limit, so a very long digit string fails
    // before it can overflow.
    if (n > max) return false;
  }
  *out = n;
  return true;
}

// "mm:ss:ff" with seconds below 60 and frames below 75, as a sector count
// that fits a track's field.
bool read_msf(const std::string& text, int32_t* sectors) {
  size_t first = text.find(':');
  if (first == std::string::npos) return false;
  size_t second = text.find(':', first + 1);
  if (second == std::string::npos) return false;
  // A further colon ends up in the frames text and fails there as a non-digit.
  int64_t minutes, seconds, frames;
  if (!read_number(text.substr(0, first), kMaxSectors / kSectorsPerMinute, &minutes) ||
      !read_number(text.substr(first + 1, second - first - 1), kSecondsPerMinute - 1, &seconds) ||
      !read_number(text.substr(second + 1), kSectorsPerSecond - 1, &frames))
    return false;
  // For example, 00:02:00 gives 150. The total needs its own check: the largest accepted minute
  // count, 477218, gives 2147481000, and 59 seconds with 74 frames would carry it past the limit.
  int64_t total = minutes * kSectorsPerMinute + seconds * kSectorsPerSecond + frames;
  if (total > kMaxSectors) return false;
  *sectors = int32_t(total);
  return true;
}

// Reads one line whole, however long, without its newline and trailing
// carriage returns. False at the end of the file or on a read error.
bool read_line(FILE* f, std::string* line) {
  line->clear();
  int c;
  // Tells an empty line from the end of the file; a last line without a newline is still returned.
  bool any = false;
  while ((c = getc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    line->push_back(char(c));
  }
  while (!line->empty() && line->back() == '\r') line->pop_back();
  return any;
}

// The files a parse opened; those no track keeps are closed at its end.
struct open_files {
  std::vector<int> fds;
  ~open_files() {
    for (int fd : fds) cd_file_close(fd);
  }
  // Takes the descriptors used by the given tracks off the list, leaving the unused ones for the
  // destructor. It must run before those tracks become the global table, or both would own the
  // same files.
  void keep(const cd_track* tracks, int count) {
    std::vector<int> rest;
    for (int fd : fds) {
      bool used = false;
      for (int i = 0; i < count; ++i) used |= tracks[i].fd == fd;
      if (!used) rest.push_back(fd);
    }
    fds = rest;
  }
};

const cd_track* track_of(int32_t sector) {
  for (int i = 0; i < g_track_count; ++i) {
    const cd_track& t = g_tracks[i];
    // The end is exclusive: a track with start 1000 and length 500 holds 1000 to 1499. The sum is
    // made in 64 bits because it can pass the 32-bit range, and an empty track matches nothing.
    if (sector >= t.start && int64_t(sector) < int64_t(t.start) + t.length) return &t;
  }
  return nullptr;
}

// Closes the files of the current table (each once: tracks may share one)
// and empties it.
void close_track_files() {
  for (int i = 0; i < g_track_count; ++i) {
    bool closed = false;
    // A descriptor number can be reused once closed, so a second close could hit an unrelated
    // file.
    for (int j = 0; j < i; ++j) closed |= g_tracks[j].fd == g_tracks[i].fd;
    if (!closed) cd_file_close(g_tracks[i].fd);
  }
  g_track_count = 0;
}

}  // namespace

// Returns 0 with the new table in place, or -1 with the previous disc still loaded. Lines are
// handled in order: a FILE line sets the current file, a TRACK line uses it, and an INDEX line
// applies to the latest track.
int cd_cue_parse(const char* path) {
  FILE* f = fopen(path, "rb");
  if (!f) {
    port_log("CD: cannot read %s: %s", path, strerror(errno));
    return -1;
  }
  std::string cue = path;
  size_t slash = cue.rfind('/');
  // Track files are looked up beside the sheet: discs/a.cue gives discs, and a bare a.cue gives
  // the current folder.
  std::string folder = slash == std::string::npos ? "." : cue.substr(0, slash);

  cd_track tracks[kCdMaxTracks];
  int count = 0;
  int64_t total = 0;
  int current_fd = -1;
  int64_t current_size = 0;
  open_files files;
  std::string line;
  int line_number = 0;
  int result = 0;

  // Only logs and records the failure; the caller must still break out of the loop.
  auto fail_at = [&](const char* what) {
    port_log("CD: %s:%d: %s", path, line_number, what);
    result = -1;
  };

  while (result == 0 && read_line(f, &line)) {
    ++line_number;
    size_t at = 0;
    while (at < line.size() && is_blank(line[at])) ++at;
    const char* text = line.c_str() + at;

    if (strncmp(text, "FILE ", 5) == 0) {
      size_t open_quote = line.find('"', at);
      size_t close_quote =
          open_quote == std::string::npos ? std::string::npos : line.find('"', open_quote + 1);
      if (close_quote == std::string::npos) continue;
      std::vector<std::string> type = words_of(line, close_quote + 1);
      // A missing type is accepted; any type other than BINARY ends the parse.
      if (!type.empty() && !equals_ignoring_case(type[0], "BINARY")) {
        fail_at(("unsupported " + type[0]).c_str());
        break;
      }
      std::string name = line.substr(open_quote + 1, close_quote - open_quote - 1);
      std::string resolved = folder + "/" + name;
      int64_t size = 0;
      int fd = cd_file_open(resolved.c_str(), &size);
      if (fd < 0) {
        port_log("CD: cannot open %s", resolved.c_str());
        result = -1;
        break;
      }
      // Registered at once, so a failure on a later line still closes it.
      files.fds.push_back(fd);
      current_fd = fd;
      current_size = size;
    } else if (strncmp(text, "TRACK ", 6) == 0) {
      std::vector<std::string> words = words_of(line, at);
      // With fewer than three words the mode becomes TRACK, which the check below rejects and
      // names in the log.
      std::string mode = words.size() > 2 ? words[2] : "TRACK";
      bool audio = mode == "AUDIO";
      if (!audio && mode != "MODE1/2352" && mode != "MODE2/2352") {
        fail_at(("unsupported " + mode).c_str());
        break;
      }
      if (count >= kCdMaxTracks || current_fd < 0) continue;
      // A partial sector at the end is not counted: 5000 bytes give 2 sectors.
      int64_t length = current_size / kCdRawSectorBytes;
      if (total + length > kMaxSectors) {
        fail_at("track file too large");
        break;
      }
      // The start is the sum of the lengths so far, so tracks follow one another without gaps. The
      // last field, index1, stays 0 unless an INDEX 01 line sets it.
      tracks[count] = {current_fd, int32_t(total), int32_t(length), audio ? 1 : 0, 0};
      ++count;
      total += length;
    } else if (count > 0) {
      std::vector<std::string> words = words_of(line, at);
      int64_t index = 0;
      // INDEX 00 and unrelated lines are passed over; INDEX 01 00:02:00 stores 150, counted from
      // the track's start.
      if (words.size() < 2 || words[0] != "INDEX" || !read_number(words[1], 99, &index) ||
          index != 1)
        continue;
      int32_t sectors = 0;
      if (words.size() < 3 || !read_msf(words[2], &sectors)) {
        fail_at("bad INDEX time");
        break;
      }
      tracks[count - 1].index1 = sectors;
    }
  }
  // The line loop ends the same way on a read error as at the end of the file; without this test a
  // sheet cut short would be accepted.
  if (result == 0 && ferror(f)) {
    port_log("CD: cannot read %s: %s", path, strerror(errno));
    result = -1;
  }
  fclose(f);
  if (result != 0) return -1;
  if (count == 0) {
    port_log("CD: %s: no tracks", path);
    return -1;
  }

  // The new table replaces the old one; files no track uses are closed.
  files.keep(tracks, count);
  // This reads the old table to find what to close, so it must come before the copy.
  close_track_files();
  std::copy(tracks, tracks + count, g_tracks);
  g_track_count = count;
  port_log("CD: %s: %d track(s), %d sectors", path, count, int(total));
  return 0;
}

int cd_image_open(const char* location) {
  std::string path = location;
  if (ends_with_cue(path)) return cd_cue_parse(location);

  std::error_code error;
  std::vector<std::string> names;
  for (std::filesystem::directory_iterator it(path, error), end; !error && it != end;
       it.increment(error)) {
    std::string name = it->path().filename().string();
    // The strict comparison leaves out a file named just .cue.
    if (name.size() > kCueSuffixLength && ends_with_cue(name)) names.push_back(name);
  }
  // A failed listing also ends the loop, so the error is tested before the names are used; a
  // partial list could pick the wrong sheet.
  if (error) {
    port_log("CD: cannot read %s: %s", location, error.message().c_str());
    return -1;
  }
  if (names.empty()) {
    port_log("CD: no cue sheet in %s", location);
    return -1;
  }
  // Directory order is arbitrary: the first name in byte order is taken.
  std::sort(names.begin(), names.end());
  std::string cue = path + "/" + names.front();
  return cd_cue_parse(cue.c_str());
}

// Returns the bytes read: a full sector, fewer when the file ends early, 0 outside the tracks or
// -1 on a read error. Callers compare with the full size, since anything less leaves part of the
// buffer unwritten.
int cd_read_raw(int32_t sector, uint8_t* buffer) {
  const cd_track* t = track_of(sector);
  if (!t) return 0;
  // Sector 1010 of a track that starts at 1000 lies at 10 x 2352 = 23520 bytes. The product is
  // 64-bit because large images pass the 32-bit range.
  int64_t offset = int64_t(sector - t->start) * kCdRawSectorBytes;
  int got = 0;
  while (got < kCdRawSectorBytes) {
    int64_t n = cd_file_read_at(t->fd, buffer + got, size_t(kCdRawSectorBytes - got), offset + got);
    if (n < 0) {
      // A read interrupted by a signal is repeated from the same offset, as nothing was added to
      // the count.
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    got += int(n);
  }
  return got;
}

int cd_has_disc() { return g_track_count > 0 ? 1 : 0; }

int cd_read_data(int32_t sector, uint8_t* buffer) {
  uint8_t raw[kCdRawSectorBytes];
  if (cd_read_raw(sector, raw) != kCdRawSectorBytes) {
    // The buffer is cleared on failure, so a caller that ignores the result sees zeros rather than
    // old data.
    memset(buffer, 0, kCdDataSectorBytes);
    return -1;
  }
  memcpy(buffer, raw + kCdDataOffset, kCdDataSectorBytes);
  return 0;
}

int cd_track_count() { return g_track_count; }
const cd_track* cd_tracks() { return g_tracks; }

void cd_image_reset_for_tests() { close_track_files(); }
