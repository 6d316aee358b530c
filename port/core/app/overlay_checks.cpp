#include "port/core/app/overlay_checks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "port/core/base/log.h"
#include "port/core/binding/overlays.h"
#include "port/core/runtime/guest_memory.h"
#include "port/devices/cd_image.h"

namespace {

// Tables of the main executable.
constexpr uint32_t kStageFileLists = 0x800893BC;  // u32 per stage: its i16 file list, [0] the overlay
constexpr uint32_t kWeaponFiles = 0x80089208;     // i16 per weapon id: the module's file
constexpr uint32_t kDiscFileTable = 0x80082CD0;   // 12 bytes per file number
constexpr uint32_t kDiscFileRecord = 12;
constexpr uint32_t kFileFirstSector = 0;
constexpr uint32_t kFileLength = 4;
constexpr uint32_t kFileFirstWord = 8;
constexpr int32_t kMenuOverlayFile = 206;
constexpr int32_t kMenuSecondFile = 207;  // the hub's file in rooms 0x0603, 0x061B, 0x0B13

// Load addresses of the three kinds of overlay.
constexpr uint32_t kWeaponLoad = 0x800D8800;
constexpr uint32_t kStageLoad = 0x80100000;
constexpr uint32_t kMenuLoad = 0x801D8000;

// Combined files: a chunk begins with a header sector.
constexpr int32_t kChunkEnd = -1;
constexpr int32_t kChunkRaw = 0;
constexpr int32_t kChunkTiledPalette = 1;
constexpr int32_t kChunkTiled = 3;
constexpr int32_t kChunkSmallImage = 4;
constexpr int32_t kChunkSoundBank = 5;
constexpr int32_t kChunkSequence = 7;
constexpr int32_t kChunkSequencePackage = 8;
constexpr int32_t kChunkSmallImage2 = 9;
constexpr int32_t kChunkSmallImage64 = 10;
constexpr size_t kChunkType = 0;
constexpr size_t kChunkSize = 4;
constexpr size_t kChunkCount = 8;
constexpr size_t kChunkWord12 = 12;
constexpr size_t kChunkWord20 = 20;
constexpr size_t kChunkWord24 = 24;
constexpr size_t kChunkImageWidth = 36;
constexpr size_t kChunkImageHeight = 40;
constexpr int kTileShift = 5;  // 32 x 32 tiles

constexpr uint32_t kSector = kCdDataSectorBytes;
constexpr uint32_t kCheckBytes = kOverlayCheckWords * 4;

const char kWeaponPrefix[] = "q5_shl";
const char kStagePrefix[] = "q5_st";
const char kMenuName[] = "q5_sup";

int32_t le32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                 uint32_t(p[3]) << 24);
}

// The loaded executable's text: the tables must lie inside it.
struct exe_range {
  uint32_t begin, end;
  bool holds(uint32_t address, uint32_t bytes) const {
    return address >= begin && uint64_t(address) + bytes <= end;
  }
};

bool read_u32(const exe_range& exe, uint32_t address, uint32_t* out) {
  if (!exe.holds(address, 4)) return false;
  const uint8_t* p = guest_range_ptr(address, 4);
  if (!p) return false;
  *out = uint32_t(le32(p));
  return true;
}

bool read_i16(const exe_range& exe, uint32_t address, int32_t* out) {
  if (!exe.holds(address, 2)) return false;
  const uint8_t* p = guest_range_ptr(address, 2);
  if (!p) return false;
  *out = int16_t(uint16_t(p[0] | p[1] << 8));
  return true;
}

// The file number and load address of a row, or false when the row's name
// is none of the three kinds or its table entry lies outside the
// executable.
bool row_file(const exe_range& exe, const char* name, int32_t* file, uint32_t* load) {
  size_t weapon = sizeof kWeaponPrefix - 1, stage = sizeof kStagePrefix - 1;
  if (strcmp(name, kMenuName) == 0) {
    *file = kMenuOverlayFile;
    *load = kMenuLoad;
    return true;
  }
  if (strncmp(name, kWeaponPrefix, weapon) == 0) {
    uint32_t w = uint32_t(strtoul(name + weapon, nullptr, 16));
    *load = kWeaponLoad;
    return read_i16(exe, kWeaponFiles + 2 * w, file);
  }
  if (strncmp(name, kStagePrefix, stage) == 0) {
    uint32_t s = uint32_t(strtoul(name + stage, nullptr, 16));
    uint32_t list = 0;
    *load = kStageLoad;
    return read_u32(exe, kStageFileLists + 4 * s, &list) && read_i16(exe, list, file);
  }
  return false;
}

// Sectors a chunk takes, its header included; 0 when its extent cannot be
// told (an unknown type or counts that make no sense).
int64_t chunk_sectors(const uint8_t* h) {
  int64_t size = le32(h + kChunkSize), count = le32(h + kChunkCount);
  switch (le32(h + kChunkType)) {
    case kChunkRaw:
    case kChunkSoundBank:
      return count >= 1 ? count : 0;
    case kChunkTiledPalette: {
      int64_t tiles = int64_t(le32(h + kChunkImageWidth) >> kTileShift) *
                      int64_t(le32(h + kChunkImageHeight) >> kTileShift);
      return tiles > 0 ? 1 + tiles : 0;
    }
    case kChunkTiled: {
      int64_t tiles = int64_t(le32(h + kChunkWord20)) * int64_t(le32(h + kChunkWord24));
      return tiles > 0 ? 1 + tiles : 0;
    }
    case kChunkSmallImage:
    case kChunkSmallImage2:
    case kChunkSmallImage64:
      return 1;
    case kChunkSequence:
    case kChunkSequencePackage:
      // The unpacker takes sectors while more than 2047 bytes are left, and
      // one more for the rest (none when nothing is left).
      return size >= 0 ? 2 + size / kSector : 0;
    default:
      return 0;
  }
}

// The `count` bytes a file puts from `load` on: false when the file is
// short, its first word is not the table's, or no raw-data chunk covers them.
// With `got`, as many of them as the chunk that covers `load` puts there
// (false when none covers it), their number in *got.
bool bytes_at_load(int32_t first, int32_t length, uint32_t first_word, uint32_t load,
                   uint8_t* out, uint32_t count, uint32_t* got = nullptr) {
  if (first < 0 || length <= 0) return false;
  const int64_t file_sectors = (int64_t(length) + kSector - 1) / kSector;
  uint8_t s[kSector];
  if (cd_read_data(first, s) != 0 || uint32_t(le32(s)) != first_word) return false;
  int64_t at = 0;  // sector of the current chunk header, from the file's start
  while (at < file_sectors) {
    if (cd_read_data(int32_t(first + at), s) != 0) return false;
    int32_t type = le32(s + kChunkType);
    if (type == kChunkEnd) return false;
    int64_t sectors = chunk_sectors(s);
    if (sectors == 0) return false;
    if (type == kChunkRaw) {
      uint32_t dest = uint32_t(le32(s + kChunkWord12));
      int64_t size = le32(s + kChunkSize);
      // What the unpacker copies: `size` bytes, at most the data sectors'.
      int64_t copied = std::min<int64_t>(size, (sectors - 1) * kSector);
      int64_t offset = int64_t(load) - int64_t(dest);
      if (got && offset >= 0 && offset < copied)
        count = uint32_t(std::min<int64_t>(count, copied - offset));
      if (offset >= 0 && offset + count <= copied) {
        for (uint32_t done = 0; done < count;) {
          int64_t pos = offset + done;
          int64_t sector = at + 1 + pos / kSector;
          if (got && sector >= file_sectors) count = done;
          if (done == count) break;
          if (sector >= file_sectors || cd_read_data(int32_t(first + sector), s) != 0) return false;
          uint32_t within = uint32_t(pos % kSector);
          uint32_t n = std::min(count - done, kSector - within);
          memcpy(out + done, s + within, n);
          done += n;
        }
        if (got) *got = count;
        return true;
      }
    }
    at += sectors;
  }
  return false;
}

// The bytes file `file` of the disc file table puts from `load` on (with
// `got`, as many of them as it puts there).
bool file_bytes(const exe_range& exe, int32_t file, uint32_t load, uint8_t* out, uint32_t count,
                uint32_t* got = nullptr) {
  if (file < 0) return false;
  uint32_t record = kDiscFileTable + kDiscFileRecord * uint32_t(file);
  uint32_t first = 0, length = 0, first_word = 0;
  return read_u32(exe, record + kFileFirstSector, &first) &&
         read_u32(exe, record + kFileLength, &length) &&
         read_u32(exe, record + kFileFirstWord, &first_word) &&
         bytes_at_load(int32_t(first), int32_t(length), first_word, load, out, count, got);
}

uint64_t check_of_bytes(const uint8_t* bytes) {
  uint32_t words[kOverlayCheckWords];
  for (int i = 0; i < kOverlayCheckWords; ++i) words[i] = uint32_t(le32(bytes + 4 * i));
  return overlay_check_value(words);
}

bool derive(const exe_range& exe, const char* name, uint64_t* check, uint32_t* load,
            int32_t* file) {
  *file = -1;
  if (!cd_has_disc() || !row_file(exe, name, file, load)) return false;
  uint8_t bytes[kCheckBytes];
  if (!file_bytes(exe, *file, *load, bytes, kCheckBytes)) return false;
  *check = check_of_bytes(bytes);
  return true;
}

// The hub loads the menu overlay from file 207 in three rooms and from file
// 206 elsewhere. An image of 207 with a check value of its own runs on the
// interpreter as any unknown image does; one with 206's check value but other
// code in the compiled range would be taken for 206's, so the row is unset.
void check_second_menu_file(const exe_range& exe) {
  const int row = overlay_index(kMenuName);
  const overlay_desc* desc = overlay_descriptor(row);
  uint64_t check = 0;
  if (!desc || !cd_has_disc() || !overlay_check_of(row, &check)) return;
  uint8_t head[kCheckBytes];
  if (!file_bytes(exe, kMenuSecondFile, kMenuLoad, head, kCheckBytes) ||
      check_of_bytes(head) != check)
    return;
  const uint32_t count = desc->end_address - kMenuLoad;
  std::vector<uint8_t> first(count), second(count);
  if (file_bytes(exe, kMenuOverlayFile, kMenuLoad, first.data(), count) &&
      file_bytes(exe, kMenuSecondFile, kMenuLoad, second.data(), count) && first == second)
    return;
  overlay_unset_check(row);
  port_log("game64: files %d and %d of the disc begin alike but hold other code at "
           "0x%08X-0x%08X; the %s overlay runs on the interpreter",
           kMenuOverlayFile, kMenuSecondFile, kMenuLoad, desc->end_address, kMenuName);
}

// The rows of the groups whose files put the same 16 words at one load
// address (one check value), each group in table order.
std::vector<std::vector<int>> alike_groups(const uint32_t load[kOverlayCount]) {
  std::vector<std::vector<int>> groups;
  bool grouped[kOverlayCount] = {};
  for (int i = 0; i < kOverlayCount; ++i) {
    uint64_t check = 0;
    if (grouped[i] || !overlay_check_of(i, &check)) continue;
    std::vector<int> rows = {i};
    for (int j = i + 1; j < kOverlayCount; ++j) {
      uint64_t other = 0;
      if (grouped[j] || load[j] != load[i] || !overlay_check_of(j, &other) || other != check)
        continue;
      grouped[j] = true;
      rows.push_back(j);
    }
    if (rows.size() > 1) groups.push_back(rows);
  }
  return groups;
}

std::string name_list(const std::vector<int>& rows) {
  std::string names;
  for (size_t k = 0; k < rows.size(); ++k)
    names += (k == 0 ? "" : k + 1 == rows.size() ? " and " : ", ") +
             std::string(overlay_name(rows[k]));
  return names;
}

// The overlays whose files begin alike are told apart by the code up to
// their modules' ends: each compiled row's file is read as far as the
// longest module of its group reaches (or as far as it puts code) and handed
// over. A row whose file does not hold its code up to its own module's end
// is unset, with a line: it never runs, and what its file holds still
// tells the others from it. Each group left is named in a line.
void tell_apart_alike(const exe_range& exe, const uint32_t load[kOverlayCount],
                      const int32_t file[kOverlayCount]) {
  std::vector<overlay_image> images;
  std::vector<int> short_rows;
  for (const std::vector<int>& rows : alike_groups(load)) {
    uint32_t group_end = 0;
    for (int i : rows)
      if (const overlay_desc* d = overlay_descriptor(i))
        group_end = std::max(group_end, d->end_address);
    for (int i : rows) {
      const overlay_desc* d = overlay_descriptor(i);
      if (!d) continue;
      std::vector<uint8_t> bytes(group_end - load[i]);
      uint32_t got = 0;
      if (!file_bytes(exe, file[i], load[i], bytes.data(), uint32_t(bytes.size()), &got)) got = 0;
      overlay_image image{i, std::vector<uint32_t>(got / 4)};
      for (size_t k = 0; k < image.words.size(); ++k)
        image.words[k] = uint32_t(le32(&bytes[4 * k]));
      if (got < d->end_address - load[i]) short_rows.push_back(i);
      images.push_back(std::move(image));
    }
  }
  overlay_tell_apart(images);
  for (int i : short_rows) {
    overlay_unset_check(i);
    port_log("game64: the disc's file of %s does not hold its code up to 0x%08X, so it cannot "
             "be told from the files that begin as it does; its code runs on the interpreter",
             overlay_name(i), overlay_descriptor(i)->end_address);
  }
  for (const std::vector<int>& rows : alike_groups(load))
    port_log("game64: the disc's files of %s begin alike at 0x%08X; a call there runs the one "
             "whose code the game has loaded",
             name_list(rows).c_str(), load[rows[0]]);
}

}  // namespace

void overlay_checks_from_disc(const port::psx_header* header) {
  exe_range exe{header->text_addr,
                uint32_t(std::min<uint64_t>(uint64_t(header->text_addr) + header->text_size,
                                            UINT32_MAX))};
  std::string unset;
  uint32_t load[kOverlayCount] = {};
  int32_t file[kOverlayCount] = {};
  for (int i = 0; i < kOverlayCount; ++i) {
    const char* name = overlay_name(i);
    uint64_t check = 0;
    if (derive(exe, name, &check, &load[i], &file[i])) {
      overlay_set_check(i, check);
    } else {
      overlay_unset_check(i);
      unset += (unset.empty() ? "" : ", ") + std::string(name);
    }
  }
  if (!unset.empty())
    port_log("game64: no check value from the disc for %s; their code runs on the interpreter",
             unset.c_str());
  check_second_menu_file(exe);
  tell_apart_alike(exe, load, file);
}
