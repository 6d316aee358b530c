// Track files of the disc image on POSIX systems: open descriptors for
// positioned reads.
#include "port/devices/cd_image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "port/core/base/compat.h"

int cd_file_open(const char* path, int64_t* size) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  int error = 0;
  // Opening a directory read-only succeeds, so the type is checked here, on the descriptor itself
  // rather than by a second path lookup.
  if (fstat(fd, &st) != 0)
    error = errno;
  else if (!S_ISREG(st.st_mode))
    error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  if (error) {
    // close may overwrite errno, so the saved cause is put back afterwards.
    close(fd);
    errno = error;
    return -1;
  }
  *size = int64_t(st.st_size);
  return fd;
}

void cd_file_close(int fd) {
  // A -1 from a failed cd_file_open is accepted and ignored.
  if (fd >= 0) close(fd);
}

int64_t cd_file_read_at(int fd, void* buffer, size_t size, int64_t offset) {
  return compat_pread(fd, buffer, size, offset);
}
