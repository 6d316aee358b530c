/*
 * Lists a folder's regular files, recognises disc files among them by name ending and exact size,
 * and derives related folder paths by string work alone. disc_folder_files does the listing; the
 * scan and the search reach it through files_of, which drops the error, so a folder that cannot be
 * listed looks empty to them. The track sizes to look for come from disc_identity_current on each
 * scan.
 */
#include "port/frontend/disc_folder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "port/frontend/disc_file.h"
#include "port/frontend/disc_identity.h"

namespace fs = std::filesystem;

namespace {

const char kImportPrefix[] = ".import-";
// One character more than ".cue", so a file called just ".cue" is not counted.
constexpr size_t kMinCueName = 5;

bool ends_with_ignoring_case(const std::string& name, const char* suffix) {
  size_t n = strlen(suffix);
  if (name.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = name[name.size() - n + i];
    // Only the name is folded, so `suffix` must be given in lower case.
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

using entry = disc_folder_file;

// The regular files of the folder (links followed), in name order.
std::vector<entry> files_of(const char* folder) {
  std::vector<entry> out;
  std::string error;
  disc_folder_files(folder, &out, &error);
  return out;
}

bool is_bin(const entry& e, int64_t size) {
  // The sign is tested before the cast, which would turn a negative size into a huge unsigned one.
  return size >= 0 && e.size == uint64_t(size) && ends_with_ignoring_case(e.name, ".bin");
}

}  // namespace

bool disc_folder_files(const char* folder, std::vector<disc_folder_file>* out,
                       std::string* error) {
  out->clear();
  std::error_code ec;
  const fs::file_status st = fs::status(folder, ec);
  if (ec) {
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return true;
    *error = ec.message();
    return false;
  }
  if (!fs::is_directory(st)) return true;
  fs::directory_iterator it(folder, ec), end;
  if (ec) {
    *error = ec.message();
    return false;
  }
  for (; it != end; it.increment(ec)) {
    // Separate from `ec`, so a file that cannot be examined is skipped without ending the listing
    // or failing it.
    std::error_code fec;
    if (!it->is_regular_file(fec)) continue;
    uint64_t size = it->file_size(fec);
    if (fec) continue;
    out->push_back({it->path().filename().string(), size});
  }
  // A failed increment also ends the loop, so only `ec` tells a broken listing from a complete
  // one; the partial list is discarded.
  if (ec) {
    *error = ec.message();
    out->clear();
    return false;
  }
  // Directory order is unspecified; sorting makes the first match in disc_find_bin repeatable.
  std::sort(out->begin(), out->end(),
            [](const entry& a, const entry& b) { return a.name < b.name; });
  return true;
}

void disc_folder_scan(const char* folder, int* cue, int* track1, int* track2) {
  const disc_identity& id = disc_identity_current();
  int c = 0, t1 = 0, t2 = 0;
  for (const entry& e : files_of(folder)) {
    if (e.name.size() >= kMinCueName && ends_with_ignoring_case(e.name, ".cue") && e.size > 0) c = 1;
    if (is_bin(e, id.track1_size)) t1 = 1;
    if (is_bin(e, id.track2_size)) t2 = 1;
  }
  if (cue) *cue = c;
  if (track1) *track1 = t1;
  if (track2) *track2 = t2;
}

int disc_find_bin(const char* folder, int64_t size, char* name_out, size_t name_size) {
  for (const entry& e : files_of(folder)) {
    if (!is_bin(e, size)) continue;
    if (name_out && name_size) {
      // Keeps one byte for the NUL: "track.bin" in a 6-byte buffer becomes "track".
      size_t n = std::min(e.name.size(), name_size - 1);
      memcpy(name_out, e.name.data(), n);
      name_out[n] = 0;
    }
    return 1;
  }
  return 0;
}

void disc_import_cleanup(const char* folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  // Paths are gathered first, so nothing is removed while the directory is still being iterated.
  std::vector<std::string> doomed;
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.rfind(kImportPrefix, 0) == 0) doomed.push_back(it->path().string());
  }
  for (const std::string& p : doomed) disc_file_remove(p.c_str());
}

std::string disc_game_folder(const char* disc_folder) {
  std::string folder = disc_folder ? disc_folder : "";
  size_t slash = folder.rfind('/');
  // "/data/disc" gives "/data/game".
  if (slash == std::string::npos) return "game";
  return folder.substr(0, slash) + "/game";
}

bool disc_location_is_sheet(const char* location) {
  return location && ends_with_ignoring_case(location, ".cue");
}

std::string disc_location_folder(const char* location) {
  std::string path = location ? location : "";
  if (disc_location_is_sheet(location)) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
      path = ".";
    else
      path = slash == 0 ? "/" : path.substr(0, slash);
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}
