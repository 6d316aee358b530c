#include "port/frontend/disc_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

thread_local int t_error = 0;
// t_error of a name that is something other than a file.
constexpr int kNotAFile = -1;

int failed() {
  t_error = errno;
  return -1;
}

}  // namespace

int disc_file_open_read(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  return fd < 0 ? failed() : fd;
}

int disc_file_open_file(const char* path) {
  // The open itself must not wait: a FIFO's waits for a writer.
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return failed();
  struct stat st;
  if (fstat(fd, &st) != 0) {
    failed();
    close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    t_error = kNotAFile;
    return -1;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

int disc_file_not_a_file() { return t_error == kNotAFile ? 1 : 0; }

int64_t disc_file_size(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return failed();
  return int64_t(st.st_size);
}

int disc_file_create_new(const char* path) {
  // O_EXCL refuses any existing name, a link included, so the bytes can
  // only land in a file this call made.
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  return fd < 0 ? failed() : fd;
}

int64_t disc_file_pread(int fd, void* buffer, size_t size, int64_t offset) {
  if (offset < 0) {
    errno = EINVAL;
    return failed();
  }
  size_t done = 0;
  while (done < size) {
    ssize_t n = pread(fd, static_cast<char*>(buffer) + done, size - done, off_t(offset + int64_t(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed();
    }
    if (n == 0) break;
    done += size_t(n);
  }
  return int64_t(done);
}

int64_t disc_file_read(int fd, void* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, static_cast<char*>(buffer) + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed();
    }
    if (n == 0) break;
    done += size_t(n);
  }
  return int64_t(done);
}

bool disc_file_write_all(int fd, const void* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, static_cast<const char*>(buffer) + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      failed();
      return false;
    }
    if (n == 0) {
      errno = EIO;
      failed();
      return false;
    }
    done += size_t(n);
  }
  return true;
}

int disc_file_close(int fd) {
  // A file that is renamed into place must be whole on the device first.
  int synced = fsync(fd);
  int sync_errno = errno;
  int closed = close(fd);
  if (synced != 0 && sync_errno != EINVAL) {
    errno = sync_errno;
    return failed();
  }
  return closed != 0 ? failed() : 0;
}

int disc_file_rename(const char* from, const char* to) {
  if (rename(from, to) != 0) return failed();
  // The new name made durable too: the file's bytes were synced when it
  // was closed, its folder's entry is synced now. The rename has happened
  // either way, so a folder that cannot be synced does not undo it.
  std::string folder = to;
  size_t slash = folder.rfind('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
  return 0;
}

int disc_file_remove(const char* path) { return unlink(path) != 0 ? failed() : 0; }

int disc_file_make_folder(const char* path) {
  std::string p = path;
  if (p.empty()) {
    errno = ENOENT;
    return failed();
  }
  // Each missing component in turn, so that every parent exists.
  for (size_t i = 1; i <= p.size(); ++i) {
    if (i < p.size() && p[i] != '/') continue;
    std::string part = p.substr(0, i);
    if (part.empty() || part.back() == '/') continue;
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return failed();
  }
  struct stat st;
  if (stat(path, &st) != 0) return failed();
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return failed();
  }
  return 0;
}

const char* disc_file_error() { return t_error == kNotAFile ? "not a file" : strerror(t_error); }
