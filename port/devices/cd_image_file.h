// The platform's side of the disc image: track files opened for positioned
// reads (compat_pread).
#pragma once

#include <cstdint>

// Opens a regular file for reading (no newline translation) and gives its
// size in bytes. The descriptor, or -1 (errno set) when it cannot be opened
// or is not a regular file.
int cd_file_open(const char* path, int64_t* size);
void cd_file_close(int fd);
