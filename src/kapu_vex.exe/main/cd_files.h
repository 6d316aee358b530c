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

// The files the main executable loads by their own number.
constexpr uint32_t kTitleFile = 20;         // the title's pictures and scene
constexpr uint32_t kInGameFile = 21;        // reloaded when the world map closes
constexpr uint32_t kFieldFile = 23;         // reloaded when the travel module ends
constexpr uint32_t kGameOverFile = 25;      // the game-over picture
constexpr uint32_t kStartFile = 29;         // loaded once at start-up
constexpr uint32_t kMojiDataFile = 30;      // the text windows' data
constexpr uint32_t kPageFileEarly = 33;     // the world map's first page below progress 9
constexpr uint32_t kPageFileLate = 35;      // the same from progress 9 on
constexpr uint32_t kTravelFile = 206;       // the travel module
constexpr uint32_t kTravelFileAlt = 207;    // the travel module's other file, in three rooms

// A file whose table entry gives it no sectors is not on the disc image:
// the run stops with a box naming the file (its number, and what it is
// where the game names it) and asking for the disc image to be checked.
void cd_file_require(module_instance* m, uint32_t file);

uint32_t func_8001D58C(module_instance* m, uint32_t id);
uint32_t func_8001D648(module_instance* m, uint32_t id);

// Unpacks the full stream slots from the parse slot on, as far as they go
// (the work of Cd_cmd_read_comb in each step of its transfer).
void cd_unpack_slots(module_instance* m);

// Stage file lists (executable data), per stage.
constexpr uint32_t kStageFileLists = 0x800893BC;  // i16 ids: [0] overlay, [1 + room] room file

}  // namespace kapu
