// The platform's side of the disc import: files of the disc and game
// folders. Temporary files are created exclusively and never through an
// existing link; final names are reached only by renaming a temporary, so
// nothing is written outside the folders even when a name holds a planted
// link.
#pragma once

#include <cstddef>
#include <cstdint>

// Opens a file for reading: the descriptor, or -1.
int disc_file_open_read(const char* path);
// The same for a file the program wrote itself: anything but a regular file
// under its name (a folder, a FIFO, a device) is refused without waiting
// (the error text says it is not a file).
int disc_file_open_file(const char* path);
// 1 when the last failure of this thread was a name that is not a regular
// file (disc_file_open_file), else 0.
int disc_file_not_a_file();
// The size in bytes of an open file, or -1.
int64_t disc_file_size(int fd);
// Creates a new file for writing; fails when anything (a file, a folder, a
// link, even a dangling one) already bears the name. The descriptor, or -1.
int disc_file_create_new(const char* path);
// Reads up to `size` bytes at the 64-bit offset (the whole count unless the
// file ends first): the bytes read, or -1.
int64_t disc_file_pread(int fd, void* buffer, size_t size, int64_t offset);
// Reads up to `size` bytes from the current position (the whole count
// unless the file ends first): the bytes read, or -1.
int64_t disc_file_read(int fd, void* buffer, size_t size);
// Writes all `size` bytes; false on any error or short write.
bool disc_file_write_all(int fd, const void* buffer, size_t size);
// Flushes what was written to the device and closes; 0, or -1 when either
// failed.
int disc_file_close(int fd);
// Renames within one file system, replacing a file (or a link, never its
// target) of the new name, then syncs the new name's folder. 0, or -1.
int disc_file_rename(const char* from, const char* to);
// Removes a file or a link (never its target). 0, or -1.
int disc_file_remove(const char* path);
// Makes the folder and any missing parents: 0 when the folder exists
// afterwards, -1 when it cannot be made or the name is not a folder.
int disc_file_make_folder(const char* path);
// The text of the last failure of one of the calls above on this thread.
const char* disc_file_error();
