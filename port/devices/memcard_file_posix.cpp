// The memory-card store's file work on POSIX systems: nanosecond file times,
// regular-file checks before a read, and saves that reach the disk before
// the rename that makes them the card.
#include "port/devices/memcard_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

card_file_seen seen_of(const struct stat& st) {
  card_file_seen s;
  s.exists = true;
  s.size = int64_t(st.st_size);
  s.mtime_ns = int64_t(st.st_mtim.tv_sec) * 1000000000 + int64_t(st.st_mtim.tv_nsec);
  s.folder = S_ISDIR(st.st_mode);
  return s;
}

// Nothing at the path (also when a folder on the way is a file).
bool is_missing(int error) { return error == ENOENT || error == ENOTDIR; }

// Creates every folder on the way to `path` (each prefix ending before a
// '/', from the second character on); existing ones are fine, failures show
// when the file itself is made.
void make_folders(const char* path) {
  std::string p(path);
  for (size_t i = 1; i < p.size(); ++i) {
    if (p[i] != '/') continue;
    mkdir(p.substr(0, i).c_str(), 0755);
  }
}

std::string folder_of(const char* path) {
  std::string p(path);
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

// Flushes a folder's entries (the rename) to the disk. The new file is in
// place already, so a failure here is not reported.
void sync_folder(const char* path) {
  int fd = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool write_all(int fd, const uint8_t* data, size_t size, int* error) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = n < 0 ? errno : EIO;
      return false;
    }
    data += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

int card_file_look(const char* path, card_file_seen* out, int* error) {
  struct stat st;
  if (stat(path, &st) != 0) {
    if (is_missing(errno)) {
      *out = card_file_seen{};
      return 0;
    }
    *error = errno;
    return -1;
  }
  *out = seen_of(st);
  return 0;
}

card_load_result card_file_load(const char* path, uint8_t* image, size_t size,
                                card_file_seen* seen, int* error) {
  *seen = card_file_seen{};
  struct stat st;
  if (stat(path, &st) != 0) {
    if (is_missing(errno)) return card_load_result::missing;
    *error = errno;
    return card_load_result::failed;
  }
  *seen = seen_of(st);
  // A folder, FIFO or device is never opened: opening one may block or
  // have effects of its own.
  if (!S_ISREG(st.st_mode) || uint64_t(st.st_size) != size) return card_load_result::wrong_size;

  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    return card_load_result::failed;
  }
  // The path may have been replaced since it was looked at.
  if (fstat(fd, &st) != 0) {
    *error = errno;
    close(fd);
    return card_load_result::failed;
  }
  *seen = seen_of(st);
  if (!S_ISREG(st.st_mode) || uint64_t(st.st_size) != size) {
    close(fd);
    return card_load_result::wrong_size;
  }
  size_t got = 0;
  while (got < size) {
    ssize_t n = read(fd, image + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = errno;
      close(fd);
      return card_load_result::failed;
    }
    if (n == 0) break;  // shrank while being read
    got += size_t(n);
  }
  close(fd);
  return got == size ? card_load_result::ok : card_load_result::wrong_size;
}

card_save_result card_file_save(const char* path, const char* tmp, const uint8_t* data,
                                size_t size, card_file_seen* seen, int* error) {
  make_folders(path);
  // O_NONBLOCK: a FIFO left at the temporary name fails instead of waiting
  // for a reader; it changes nothing for a regular file.
  int fd = open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = errno;
    return card_save_result::cannot_write;
  }
  struct stat st;
  bool written = write_all(fd, data, size, error);
  if (written && fsync(fd) != 0) {
    *error = errno;
    written = false;
  }
  // The time and size this save leaves, so that the slot does not take its
  // own save for a card swap.
  if (written && fstat(fd, &st) != 0) {
    *error = errno;
    written = false;
  }
  if (close(fd) != 0 && written) {
    *error = errno;
    written = false;
  }
  if (!written) {
    unlink(tmp);
    return card_save_result::cannot_write;
  }
  if (rename(tmp, path) != 0) {
    *error = errno;
    unlink(tmp);
    return card_save_result::cannot_replace;
  }
  sync_folder(path);
  *seen = seen_of(st);
  return card_save_result::ok;
}
