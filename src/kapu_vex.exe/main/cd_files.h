// Game files by number, clips of the XA audio files by packed id, and the
// unpacker of combined files, which sends each chunk to its place while the
// file streams in.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Cd_file: the disc file table (executable data), one record per file.
constexpr uint32_t kCdFiles = 0x80082CD0;
constexpr uint32_t kCdFileBytes = 12;
constexpr port::field<int32_t> kCdFileSector{0};     // first sector (absolute)
constexpr port::field<int32_t> kCdFileLength{4};     // bytes
constexpr port::field<uint32_t> kCdFileFirstWord{8};  // expected first word

inline guest_rec cd_file(module_instance* m, uint32_t file) {
  return guest_rec{m, kCdFiles + kCdFileBytes * file};
}

uint32_t func_8001D58C(module_instance* m, uint32_t id);
uint32_t func_8001D648(module_instance* m, uint32_t id);

// Unpacks the full stream slots from the parse slot on, as far as they go
// (the work of Cd_cmd_read_comb in each step of its transfer).
void cd_unpack_slots(module_instance* m);

// Stage file lists (executable data), per stage.
constexpr uint32_t kStageFileLists = 0x800893BC;  // i16 ids: [0] overlay, [1 + room] room file

}  // namespace kapu
