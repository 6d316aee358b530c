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
bool bytes_at_load(int32_t first, int32_t length, uint32_t first_word, uint32_t load,
                   uint8_t* out, uint32_t count) {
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
      if (offset >= 0 && offset + count <= copied) {
        for (uint32_t done = 0; done < count;) {
          int64_t pos = offset + done;
          int64_t sector = at + 1 + pos / kSector;
          if (sector >= file_sectors || cd_read_data(int32_t(first + sector), s) != 0) return false;
          uint32_t within = uint32_t(pos % kSector);
          uint32_t n = std::min(count - done, kSector - within);
          memcpy(out + done, s + within, n);
          done += n;
        }
        return true;
      }
    }
    at += sectors;
  }
  return false;
}

// The bytes file `file` of the disc file table puts from `load` on.
bool file_bytes(const exe_range& exe, int32_t file, uint32_t load, uint8_t* out, uint32_t count) {
  if (file < 0) return false;
  uint32_t record = kDiscFileTable + kDiscFileRecord * uint32_t(file);
  uint32_t first = 0, length = 0, first_word = 0;
  return read_u32(exe, record + kFileFirstSector, &first) &&
         read_u32(exe, record + kFileLength, &length) &&
         read_u32(exe, record + kFileFirstWord, &first_word) &&
         bytes_at_load(int32_t(first), int32_t(length), first_word, load, out, count);
}

uint64_t check_of_bytes(const uint8_t* bytes) {
  uint32_t words[kOverlayCheckWords];
  for (int i = 0; i < kOverlayCheckWords; ++i) words[i] = uint32_t(le32(bytes + 4 * i));
  return overlay_check_value(words);
}

bool derive(const exe_range& exe, const char* name, uint64_t* check, uint32_t* load) {
  int32_t file = -1;
  if (!cd_has_disc() || !row_file(exe, name, &file, load)) return false;
  uint8_t bytes[kCheckBytes];
  if (!file_bytes(exe, file, *load, bytes, kCheckBytes)) return false;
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

// Names the overlays whose files put the same 16 words at one load
// address: a call there runs the first of them, in table order, that
// serves the called address.
void log_shared_checks(const uint32_t load[kOverlayCount]) {
  bool named[kOverlayCount] = {};
  for (int i = 0; i < kOverlayCount; ++i) {
    uint64_t check = 0;
    if (named[i] || !overlay_check_of(i, &check)) continue;
    std::vector<std::string> alike = {overlay_name(i)};
    for (int j = i + 1; j < kOverlayCount; ++j) {
      uint64_t other = 0;
      if (named[j] || load[j] != load[i] || !overlay_check_of(j, &other) || other != check)
        continue;
      named[j] = true;
      alike.push_back(overlay_name(j));
    }
    if (alike.size() < 2) continue;
    std::string names;
    for (size_t k = 0; k < alike.size(); ++k)
      names += (k == 0 ? "" : k + 1 == alike.size() ? " and " : ", ") + alike[k];
    port_log("game64: the disc's files of %s begin alike at 0x%08X; a call there runs the first "
             "of them that has the called routine",
             names.c_str(), load[i]);
  }
}

}  // namespace

void overlay_checks_from_disc(const port::psx_header* header) {
  exe_range exe{header->text_addr,
                uint32_t(std::min<uint64_t>(uint64_t(header->text_addr) + header->text_size,
                                            UINT32_MAX))};
  std::string unset;
  uint32_t load[kOverlayCount] = {};
  for (int i = 0; i < kOverlayCount; ++i) {
    const char* name = overlay_name(i);
    uint64_t check = 0;
    if (derive(exe, name, &check, &load[i])) {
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
  log_shared_checks(load);
}
