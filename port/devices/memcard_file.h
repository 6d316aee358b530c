// What the memory-card store needs of the host's file system: looking at an
// image file, reading it whole, and replacing it atomically. One small file
// per platform implements these.
#pragma once

#include <cstddef>
#include <cstdint>

// What a path holds now.
struct card_file_seen {
  bool exists = false;
  int64_t size = 0;
  int64_t mtime_ns = 0;  // modification time in nanoseconds
  bool folder = false;   // the path is a folder
};

// Follows links. 0 with *out filled (exists false when nothing is there), or
// -1 with the system error in *error when the path cannot be looked at.
int card_file_look(const char* path, card_file_seen* out, int* error);

enum class card_load_result {
  ok,          // `size` bytes read; *seen describes the file read
  missing,     // nothing at the path
  wrong_size,  // not a regular file of `size` bytes (never opened when not regular)
  failed,      // cannot look at, open or read it; *error holds the reason
};
// Reads the whole image at `path` into `image`.
card_load_result card_file_load(const char* path, uint8_t* image, size_t size,
                                card_file_seen* seen, int* error);

enum class card_save_result {
  ok,              // the file now holds the data; *seen describes it
  cannot_write,    // the temporary file could not be made or written
  cannot_replace,  // the rename over the path failed
};
// Makes the folders of `path`, writes the data to `tmp` (rw-r--r--), flushes
// it to the disk, renames it over `path` and flushes the folder. On failure
// *error holds the reason and no temporary file made here is left.
card_save_result card_file_save(const char* path, const char* tmp, const uint8_t* data,
                                size_t size, card_file_seen* seen, int* error);
