// The disc folder: which of the disc's files it holds, and the folders and
// names derived from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Each out is 1 when the folder holds such a file: a name of at least 5
// characters ending in ".cue" (any case) with a size above 0; a ".bin" of
// exactly Track 1's size; one of exactly Track 2's size.
void disc_folder_scan(const char* folder, int* cue, int* track1, int* track2);
// The first ".bin" file (in name order) of exactly `size` bytes, its name
// copied out (truncated to the buffer); 1 when found, else 0.
int disc_find_bin(const char* folder, int64_t size, char* name_out, size_t name_size);
// Removes every file of the folder whose name begins ".import-".
void disc_import_cleanup(const char* folder);

// The game folder beside a disc folder: its parent followed by "/game"
// ("game" for a folder without a "/", "/game" when the only "/" is the
// first character).
std::string disc_game_folder(const char* disc_folder);
// The disc folder that a --disc value names: a cue sheet (a name ending in
// ".cue", any case) stands for its folder; trailing separators are dropped.
std::string disc_location_folder(const char* location);
// Whether a --disc value names a cue sheet (a name ending in ".cue", any
// case) rather than a folder.
bool disc_location_is_sheet(const char* location);

// One regular file of a disc folder.
struct disc_folder_file {
  std::string name;
  uint64_t size;
};
// The regular files of the folder (links followed), in name order. A
// folder that does not exist, or a name that is no folder, lists as empty;
// false, with the system's error in `error`, when the folder is there but
// cannot be listed.
bool disc_folder_files(const char* folder, std::vector<disc_folder_file>* out,
                       std::string* error);
