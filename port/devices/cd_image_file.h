// The platform's side of the disc image: track files opened for positioned
// reads.
#pragma once

#include <cstddef>
#include <cstdint>

// Opens a regular file for reading (no newline translation) and gives its
// size in bytes. The descriptor, or -1 (errno set) when it cannot be opened
// or is not a regular file.
int cd_file_open(const char* path, int64_t* size);
void cd_file_close(int fd);
// Reads up to `size` bytes at `offset` without moving the file position:
// the bytes read (fewer at the end of the file), or -1 with errno set.
int64_t cd_file_read_at(int fd, void* buffer, size_t size, int64_t offset);
