#include "port/frontend/exes.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "port/frontend/disc_file.h"
#include "port/frontend/disc_folder.h"
#include "port/frontend/disc_log.h"
#include "port/frontend/sha1.h"

namespace {

// Sector layouts of a Track 1 image, in the order they are tried.
struct layout {
  int64_t sector_size;
  int64_t offset;
};
constexpr layout kLayouts[] = {
    {2352, 24},  // raw Mode 2 Form 1: sync, header, subheader
    {2352, 16},  // raw Mode 1: sync, header
    {2336, 8},   // Mode 2 without sync and header
    {2048, 0},   // plain ISO image
};

// ISO 9660: the primary volume descriptor and directory records (the
// little-endian halves of the both-endian fields).
constexpr int64_t kPvdSector = 16;
constexpr uint8_t kPvdType = 1;
const char kStandardId[] = "CD001";
constexpr size_t kPvdRoot = 156;
constexpr size_t kRecLength = 0;
constexpr size_t kRecExtent = 2;
constexpr size_t kRecDataLength = 10;
constexpr size_t kRecFlags = 25;
constexpr size_t kRecNameLength = 32;
constexpr size_t kRecName = 33;
constexpr uint8_t kMinRecord = 34;
constexpr uint8_t kFlagDirectory = 0x02;

constexpr size_t kVerifyBlock = 64 * 1024;
// Messages name folders: room for a whole path and the system's error.
constexpr size_t kMessageBytes = 2048;
constexpr size_t kEnsureErrorBytes = 2048;
constexpr size_t kTrackNameBytes = 1024;

// The disc record's text: one "name value" line each.
const char kRecordTrack1[] = "track1_size";
const char kRecordVolume[] = "volume_sha1";
constexpr size_t kRecordMaxBytes = 1024;
const char kRecordTemp[] = ".extract-disc-record.tmp";

// Sectors read between two progress calls (64 KiB, as one block of a
// verification).
constexpr int64_t kProgressEvery = 32;

bool g_size_only_noted = false;
void (*g_progress)() = nullptr;

void progress_now_and_then(int64_t step) {
  if (g_progress && step % kProgressEvery == 0) g_progress();
}
std::string g_copy_error;  // the system's error of the last failed copy

uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The record's name without its version equals `name`, any case.
bool name_matches(const uint8_t* rec_name, size_t length, const char* name) {
  size_t n = 0;
  while (n < length && rec_name[n] != ';') ++n;
  if (strlen(name) != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (lower(char(rec_name[i])) != lower(name[i])) return false;
  return true;
}

bool is_pvd(const uint8_t* s) { return s[0] == kPvdType && memcmp(s + 1, kStandardId, 5) == 0; }

// A name from the identity record becomes part of a path in the game
// folder: it must stay a plain file name there.
bool plain_name(const char* name) {
  return name && *name && !strchr(name, '/') && !strchr(name, '\\') && !strstr(name, "..");
}

// Who is at fault when extraction fails.
constexpr int kDiscFault = -1;        // the disc's files
constexpr int kGameFolderFault = -2;  // the game folder cannot be created or written

// Formats the message, then copies it with the caller's buffer size; the
// fault.
int fail_as(int fault, char* error, size_t error_size, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int fail_as(int fault, char* error, size_t error_size, const char* format, ...) {
  char message[kMessageBytes];
  va_list ap;
  va_start(ap, format);
  vsnprintf(message, sizeof message, format, ap);
  va_end(ap);
  if (error && error_size) snprintf(error, error_size, "%s", message);
  return fault;
}

std::string in_folder(const char* folder, const char* name) {
  return std::string(folder) + "/" + name;
}

enum class copy_outcome { ok, read_error, write_error, mismatch };

// Reads the file's sectors from the image, feeding SHA-1 and, when `out` is
// a descriptor, writing the same bytes to it; the digest and the bytes
// read.
copy_outcome read_out(const iso_image* image, const iso_result& file, int out,
                      uint8_t digest[kSha1DigestBytes], int64_t* read) {
  sha1_ctx sha;
  sha1_init(&sha);
  uint8_t sector[kIsoUserBytes];
  int64_t remaining = file.length;
  *read = 0;
  for (int64_t k = 0; remaining > 0; ++k) {
    progress_now_and_then(k);
    if (!iso_read_user(image, int64_t(file.extent) + k, sector)) return copy_outcome::read_error;
    size_t n = remaining < int64_t(kIsoUserBytes) ? size_t(remaining) : kIsoUserBytes;
    if (out >= 0 && !disc_file_write_all(out, sector, n)) return copy_outcome::write_error;
    sha1_update(&sha, sector, n);
    remaining -= int64_t(n);
    *read += int64_t(n);
  }
  sha1_final(&sha, digest);
  return copy_outcome::ok;
}

// Whether a file of `bytes` bytes with that digest is the entry's.
bool matches_entry(const disc_exe& entry, int64_t bytes, const uint8_t digest[kSha1DigestBytes]) {
  return bytes == entry.size &&
         (!entry.has_digest || memcmp(digest, entry.digest, kSha1DigestBytes) == 0);
}

// Copies the file's sectors to the temporary, feeding SHA-1 the same bytes,
// and compares the result with the entry.
copy_outcome copy_out(const iso_image* image, const iso_result& file, const disc_exe& entry,
                      const std::string& temp, uint8_t digest[kSha1DigestBytes]) {
  int out = disc_file_create_new(temp.c_str());
  if (out < 0) {
    g_copy_error = disc_file_error();
    return copy_outcome::write_error;
  }
  int64_t written = 0;
  copy_outcome failure = read_out(image, file, out, digest, &written);
  if (disc_file_close(out) != 0 && failure == copy_outcome::ok) failure = copy_outcome::write_error;
  if (failure != copy_outcome::ok) {
    // The error text survives the removal of the temporary.
    const std::string why = disc_file_error();
    disc_file_remove(temp.c_str());
    g_copy_error = why;
    return failure;
  }
  if (!matches_entry(entry, written, digest)) {
    disc_file_remove(temp.c_str());
    return copy_outcome::mismatch;
  }
  return copy_outcome::ok;
}

// Looks the executable up from the image's root directory; not found when
// the primary volume descriptor cannot be read whole or has no root record.
iso_result find_on_disc(const iso_image* image, const char* name) {
  iso_result found{};
  uint8_t pvd[kIsoUserBytes];
  if (iso_read_user(image, kPvdSector, pvd) && pvd[kPvdRoot + kRecLength] >= kMinRecord)
    iso_find_file(image, le32(pvd + kPvdRoot + kRecExtent), le32(pvd + kPvdRoot + kRecDataLength),
                  name, &found, 0);
  return found;
}

void hex_of(const uint8_t digest[kSha1DigestBytes], char out[2 * kSha1DigestBytes + 1]) {
  for (size_t i = 0; i < kSha1DigestBytes; ++i) snprintf(out + 2 * i, 3, "%02x", digest[i]);
}

std::string record_text(const disc_record& r) {
  const disc_identity& id = disc_identity_current();
  char hex[2 * kSha1DigestBytes + 1];
  std::string text = std::string(kRecordTrack1) + " " + std::to_string(r.track1_size) + "\n";
  hex_of(r.volume, hex);
  text += std::string(kRecordVolume) + " " + hex + "\n";
  for (int i = 0; i < kDiscExeCount; ++i) {
    hex_of(r.exes[i], hex);
    text += std::string(id.exes[i].name) + " " + hex + "\n";
  }
  return text;
}

// Writes the record through a temporary; 0, or -1 with the system's error
// in `why`.
int record_write(const char* game_folder, const disc_record& r, std::string* why) {
  const std::string temp = in_folder(game_folder, kRecordTemp);
  disc_file_remove(temp.c_str());
  const std::string text = record_text(r);
  int fd = disc_file_create_new(temp.c_str());
  bool ok = fd >= 0 && disc_file_write_all(fd, text.data(), text.size());
  if (fd >= 0 && disc_file_close(fd) != 0) ok = false;
  if (ok && disc_file_rename(temp.c_str(), in_folder(game_folder, kDiscRecordName).c_str()) != 0)
    ok = false;
  if (ok) return 0;
  *why = disc_file_error();
  disc_file_remove(temp.c_str());
  return -1;
}

void note_size_only() {
  const disc_identity& id = disc_identity_current();
  bool size_only = false;
  for (const disc_exe& e : id.exes) size_only |= !e.has_digest;
  if (!size_only || g_size_only_noted) return;
  g_size_only_noted = true;
  disc_log("disc import: this build has no executable digests; checking sizes only");
}

}  // namespace

bool iso_read_user(const iso_image* image, int64_t sector, uint8_t out[kIsoUserBytes]) {
  if (sector < 0) return false;
  int64_t at = sector * image->sector_size + image->offset;
  return disc_file_pread(image->fd, out, kIsoUserBytes, at) == int64_t(kIsoUserBytes);
}

bool iso_detect_layout(int fd, iso_image* out) {
  uint8_t s[kIsoUserBytes];
  for (const layout& l : kLayouts) {
    iso_image candidate{fd, l.sector_size, l.offset};
    if (iso_read_user(&candidate, kPvdSector, s) && is_pvd(s)) {
      *out = candidate;
      return true;
    }
  }
  return false;
}

namespace {

// One search's walk: the directory extents already read, and the directory
// sectors it may still read. A hostile image whose directories point back
// at themselves or at each other, or claim gigabytes of records, ends the
// search as "not found" instead of reading for hours.
struct directory_walk {
  std::vector<uint32_t> visited;
  int64_t sectors_left = kIsoMaxDirectorySectors;
};

void find_in_directory(const iso_image* image, uint32_t extent, uint32_t length,
                       const char* name, iso_result* result, int depth, directory_walk* walk) {
  if (length == 0 || depth > kIsoMaxDepth || result->found) return;
  for (uint32_t seen : walk->visited)
    if (seen == extent) return;
  walk->visited.push_back(extent);
  const int64_t sectors = (int64_t(length) + int64_t(kIsoUserBytes) - 1) / int64_t(kIsoUserBytes);
  uint8_t s[kIsoUserBytes];
  for (int64_t i = 0; i < sectors; ++i) {
    if (walk->sectors_left <= 0) return;
    --walk->sectors_left;
    if (!iso_read_user(image, int64_t(extent) + i, s)) return;
    size_t pos = 0;
    while (pos < kIsoUserBytes) {
      const uint8_t* rec = s + pos;
      size_t len = rec[kRecLength];
      if (len < kMinRecord || pos + len > kIsoUserBytes) break;
      size_t name_length = rec[kRecNameLength];
      // A record counts only when its name lies inside it.
      if (kRecName + name_length <= len) {
        bool self_or_parent = name_length == 1 && (rec[kRecName] == 0 || rec[kRecName] == 1);
        if (!self_or_parent) {
          uint32_t rec_extent = le32(rec + kRecExtent);
          uint32_t rec_length = le32(rec + kRecDataLength);
          if (!(rec[kRecFlags] & kFlagDirectory)) {
            if (name_matches(rec + kRecName, name_length, name)) {
              result->found = 1;
              result->extent = rec_extent;
              result->length = rec_length;
              return;
            }
          } else {
            find_in_directory(image, rec_extent, rec_length, name, result, depth + 1, walk);
            if (result->found || walk->sectors_left <= 0) return;
          }
        }
      }
      pos += len;
    }
  }
}

}  // namespace

void iso_find_file(const iso_image* image, uint32_t extent, uint32_t length, const char* name,
                   iso_result* result, int depth) {
  directory_walk walk;
  find_in_directory(image, extent, length, name, result, depth, &walk);
}

int exe_verify(const char* folder, const disc_exe& entry, uint8_t digest_out[kSha1DigestBytes]) {
  if (!plain_name(entry.name)) return 0;
  std::string path = in_folder(folder, entry.name);
  int fd = disc_file_open_file(path.c_str());
  if (fd < 0) return 0;
  sha1_ctx sha;
  sha1_init(&sha);
  std::vector<uint8_t> block(kVerifyBlock);
  int64_t total = 0;
  bool ok = true;
  for (;;) {
    progress_now_and_then(0);
    int64_t n = disc_file_read(fd, block.data(), block.size());
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    sha1_update(&sha, block.data(), size_t(n));
    total += n;
    if (size_t(n) < block.size()) break;
  }
  disc_file_close(fd);
  if (!ok || total != entry.size) return 0;
  uint8_t digest[kSha1DigestBytes];
  sha1_final(&sha, digest);
  if (entry.has_digest && memcmp(digest, entry.digest, kSha1DigestBytes) != 0) return 0;
  if (digest_out) memcpy(digest_out, digest, kSha1DigestBytes);
  return 1;
}

bool disc_record_of_track(const char* track_path, disc_record* out) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(track_path, ec);
  if (ec) return false;
  int fd = disc_file_open_read(track_path);
  if (fd < 0) return false;
  iso_image image{};
  uint8_t pvd[kIsoUserBytes];
  const bool ok = iso_detect_layout(fd, &image) && iso_read_user(&image, kPvdSector, pvd);
  disc_file_close(fd);
  if (!ok) return false;
  *out = disc_record{};
  out->track1_size = int64_t(size);
  sha1_ctx sha;
  sha1_init(&sha);
  sha1_update(&sha, pvd, sizeof pvd);
  sha1_final(&sha, out->volume);
  return true;
}

bool disc_record_read(const char* game_folder, disc_record* out) {
  const disc_identity& id = disc_identity_current();
  // MENDED: a FIFO under the record's name was opened as the record: the
  // open waited for a writer that never came, and start-up hung until a
  // signal. Anything but a regular file is no record.
  int fd = disc_file_open_file(in_folder(game_folder, kDiscRecordName).c_str());
  if (fd < 0) return false;
  std::string text(kRecordMaxBytes, '\0');
  const int64_t n = disc_file_read(fd, text.data(), text.size());
  disc_file_close(fd);
  if (n < 0 || size_t(n) >= kRecordMaxBytes) return false;
  text.resize(size_t(n));
  disc_record r{};
  bool have_size = false, have_volume = false, have_exe[kDiscExeCount] = {};
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t space = line.find(' ');
    if (space == std::string::npos) return false;
    const std::string name = line.substr(0, space), value = line.substr(space + 1);
    if (name == kRecordTrack1) {
      char* rest = nullptr;
      const long long v = strtoll(value.c_str(), &rest, 10);
      if (value.empty() || *rest || v <= 0) return false;
      r.track1_size = v;
      have_size = true;
      continue;
    }
    uint8_t* digest = nullptr;
    if (name == kRecordVolume) {
      digest = r.volume;
      have_volume = true;
    }
    for (int i = 0; i < kDiscExeCount && !digest; ++i)
      if (name == id.exes[i].name) {
        digest = r.exes[i];
        have_exe[i] = true;
      }
    if (!digest || !disc_digest_from_hex(value.c_str(), digest)) return false;
  }
  for (bool have : have_exe)
    if (!have) return false;
  if (!have_size || !have_volume) return false;
  *out = r;
  return true;
}

bool disc_exe_digests(const char* track_path, uint8_t out[kDiscExeCount][kSha1DigestBytes]) {
  const disc_identity& id = disc_identity_current();
  int fd = disc_file_open_read(track_path);
  if (fd < 0) return false;
  iso_image image{};
  bool ok = iso_detect_layout(fd, &image);
  for (int i = 0; i < kDiscExeCount && ok; ++i) {
    const iso_result found = find_on_disc(&image, id.exes[i].name);
    int64_t read = 0;
    ok = found.found && int64_t(found.length) == id.exes[i].size &&
         read_out(&image, found, -1, out[i], &read) == copy_outcome::ok &&
         matches_entry(id.exes[i], read, out[i]);
  }
  disc_file_close(fd);
  return ok;
}

int exes_bound_to(const char* game_folder, const char* track_path) {
  const disc_identity& id = disc_identity_current();
  disc_record recorded{}, disc{};
  if (!disc_record_read(game_folder, &recorded) || !disc_record_of_track(track_path, &disc))
    return 0;
  if (recorded.track1_size != disc.track1_size ||
      memcmp(recorded.volume, disc.volume, kSha1DigestBytes) != 0)
    return 0;
  for (int i = 0; i < kDiscExeCount; ++i) {
    uint8_t digest[kSha1DigestBytes];
    if (!exe_verify(game_folder, id.exes[i], digest) ||
        memcmp(digest, recorded.exes[i], kSha1DigestBytes) != 0)
      return 0;
  }
  // MENDED: a disc in a sibling folder with the same Track 1 size and
  // volume descriptor but other executables was taken as the one the
  // installed executables came from, and ran them. The executables its
  // own file system holds must be the recorded ones too.
  uint8_t on_disc[kDiscExeCount][kSha1DigestBytes];
  if (!disc_exe_digests(track_path, on_disc)) return 0;
  for (int i = 0; i < kDiscExeCount; ++i)
    if (memcmp(on_disc[i], recorded.exes[i], kSha1DigestBytes) != 0) return 0;
  return 1;
}

int exes_bound(const char* disc_folder) {
  char name[kTrackNameBytes];
  if (!disc_find_bin(disc_folder, disc_identity_current().track1_size, name, sizeof name))
    return 0;
  const std::string game = disc_game_folder(disc_folder);
  return exes_bound_to(game.c_str(), in_folder(disc_folder, name).c_str());
}

int exes_verified(const char* game_folder) {
  const disc_identity& id = disc_identity_current();
  for (const disc_exe& e : id.exes)
    if (!exe_verify(game_folder, e)) return 0;
  return 1;
}

int exes_extract(const char* track_path, const char* game_folder, char* error,
                 size_t error_size) {
  if (!track_path || !*track_path || !game_folder || !*game_folder)
    return fail_as(kDiscFault, error, error_size, "No disc file to extract from.");
  const disc_identity& id = disc_identity_current();
  for (const disc_exe& e : id.exes)
    if (!plain_name(e.name))
      return fail_as(kDiscFault, error, error_size, "Could not extract %s from the disc.",
                     e.name ? e.name : "");
  if (disc_file_make_folder(game_folder) != 0)
    return fail_as(kGameFolderFault, error, error_size, "Could not create the game folder %s: %s.",
                   game_folder, disc_file_error());

  int fd = disc_file_open_read(track_path);
  iso_image image{};
  if (fd < 0 || !iso_detect_layout(fd, &image)) {
    if (fd >= 0) disc_file_close(fd);
    return fail_as(kDiscFault, error, error_size,
                   "That Track 1 file is not a readable disc image.");
  }

  // The record binding what is extracted to this disc: the track's size
  // and volume descriptor now, the executables' digests as they are copied.
  disc_record record{};
  if (!disc_record_of_track(track_path, &record)) {
    disc_file_close(fd);
    return fail_as(kDiscFault, error, error_size,
                   "That Track 1 file is not a readable disc image.");
  }
  std::string temps[kDiscExeCount];
  for (int i = 0; i < kDiscExeCount; ++i) {
    const disc_exe& e = id.exes[i];
    temps[i] = std::string(game_folder) + "/.extract-" + e.name + ".tmp";
    int status = 0;
    char message[kMessageBytes];
    const iso_result found = find_on_disc(&image, e.name);
    if (!found.found) {
      status =
          fail_as(kDiscFault, message, sizeof message,
                  "%s was not found on that disc — it needs to be Bolto Skyrift (USA).", e.name);
    } else if (int64_t(found.length) != e.size) {
      // Refused before a byte is written.
      status = fail_as(kDiscFault, message, sizeof message,
                       "%s on that disc does not match the USA release — pick the Bolto Skyrift "
                       "(USA) disc files.",
                       e.name);
    } else {
      // A temporary left by an interrupted run goes first; the new one is
      // then created afresh.
      disc_file_remove(temps[i].c_str());
      g_copy_error.clear();
      switch (copy_out(&image, found, e, temps[i], record.exes[i])) {
        case copy_outcome::ok:
          break;
        case copy_outcome::read_error:
          status = fail_as(kDiscFault, message, sizeof message,
                           "Could not extract %s from the disc.", e.name);
          break;
        case copy_outcome::write_error:
          status = fail_as(kGameFolderFault, message, sizeof message,
                           "Could not write %s into the game folder %s: %s.", e.name, game_folder,
                           g_copy_error.c_str());
          break;
        case copy_outcome::mismatch:
          status = fail_as(kDiscFault, message, sizeof message,
                           "%s on that disc does not match the USA release — pick the Bolto "
                           "Skyrift (USA) disc files.",
                           e.name);
          break;
      }
    }
    if (status != 0) {
      for (int j = 0; j < i; ++j) disc_file_remove(temps[j].c_str());
      disc_file_close(fd);
      if (error && error_size) snprintf(error, error_size, "%s", message);
      return status;
    }
  }
  disc_file_close(fd);

  // The old record goes before the files it names are replaced: a run
  // stopped in between finds executables bound to no disc and extracts
  // again.
  const std::string record_path = in_folder(game_folder, kDiscRecordName);
  std::error_code ec;
  const bool had_record = std::filesystem::exists(std::filesystem::symlink_status(record_path, ec));
  if (had_record && disc_file_remove(record_path.c_str()) != 0) {
    const std::string why = disc_file_error();
    disc_file_remove(temps[0].c_str());
    disc_file_remove(temps[1].c_str());
    return fail_as(kGameFolderFault, error, error_size,
                   "Could not install the extracted game files in %s: %s.", game_folder,
                   why.c_str());
  }
  if (disc_file_rename(temps[0].c_str(), in_folder(game_folder, id.exes[0].name).c_str()) != 0) {
    const std::string why = disc_file_error();
    disc_file_remove(temps[0].c_str());
    disc_file_remove(temps[1].c_str());
    return fail_as(kGameFolderFault, error, error_size,
                   "Could not install the extracted game files in %s: %s.", game_folder,
                   why.c_str());
  }
  if (disc_file_rename(temps[1].c_str(), in_folder(game_folder, id.exes[1].name).c_str()) != 0) {
    const std::string why = disc_file_error();
    disc_file_remove(temps[1].c_str());
    return fail_as(kGameFolderFault, error, error_size,
                   "Could not install the extracted game files in %s: %s.", game_folder,
                   why.c_str());
  }
  std::string why;
  if (record_write(game_folder, record, &why) != 0)
    return fail_as(kGameFolderFault, error, error_size, "Could not write %s into the game folder %s: %s.",
                   kDiscRecordName, game_folder, why.c_str());
  return 0;
}

int exes_ensure(const char* disc_folder, int force, char* error, size_t error_size) {
  note_size_only();
  const std::string game = disc_game_folder(disc_folder);
  // MENDED: executables that verified were kept whatever disc they came
  // from. Discs in sibling folders share one game folder, and a build
  // without the release's digests checks sizes only, so a second disc ran
  // the first one's executables. They are kept only when their record
  // binds them to this folder's Track 1; otherwise they are extracted from
  // it.
  if (!force && exes_bound(disc_folder)) {
    disc_log("disc import: executables already installed and verified");
    return 0;
  }
  char name[kTrackNameBytes];
  if (!disc_find_bin(disc_folder, disc_identity_current().track1_size, name, sizeof name)) {
    disc_log("disc import: no Track 1 image to extract executables from");
    return -1;
  }
  std::string track = in_folder(disc_folder, name);
  char why[kEnsureErrorBytes];
  const int status = exes_extract(track.c_str(), game.c_str(), why, sizeof why);
  if (status != 0) {
    disc_log("disc import: executable extraction failed: %s", why);
    if (error && error_size) snprintf(error, error_size, "%s", why);
    return status;
  }
  disc_log("disc import: extracted and verified executables from the disc");
  return 0;
}

void exes_set_progress(void (*progress)()) { g_progress = progress; }

void exes_reset_for_tests() {
  g_size_only_noted = false;
  g_progress = nullptr;
}
