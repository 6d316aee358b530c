// Whole-file replacement on POSIX systems: write, fsync, rename, fsync the
// folder.
#include "port/core/base/platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace port::platform {
namespace {

// Links followed before giving up, as the system does for a path.
constexpr int kMaxLinkHops = 40;

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a path finally names, following symbolic links (also one that
// points at a file not made yet). 0, or an error number.
int resolve_links(const std::string& path, std::string* target) {
  std::string current = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = current;
      return 0;
    }
    char buffer[4096];
    ssize_t n = readlink(current.c_str(), buffer, sizeof buffer);
    if (n < 0) return errno;
    if (size_t(n) == sizeof buffer) return ENAMETOOLONG;
    std::string link(buffer, size_t(n));
    current = link[0] == '/' ? link : folder_of(current) + "/" + link;
  }
  return ELOOP;
}

int write_all(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= size_t(n);
  }
  return 0;
}

// A folder's entries made durable. File systems that cannot sync a folder
// say so with EINVAL; that is not a failure of the write.
int sync_folder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  close(fd);
  return error;
}

}  // namespace

int file_replace(const std::string& path, const std::string& data) {
  std::string target;
  if (int error = resolve_links(path, &target)) return error;

  struct stat st;
  bool exists = stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return errno;
  if (exists) {
    if ((st.st_mode & S_IWUSR) == 0) return EACCES;
    if (access(target.c_str(), W_OK) != 0) return errno;
  }

  // A leftover temporary file from an earlier, interrupted write goes; a
  // folder or anything else in its place is not ours to remove.
  const std::string tmp = target + ".tmp";
  if (unlink(tmp.c_str()) != 0 && errno != ENOENT) return errno;
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno;

  int error = 0;
  if (exists && fchmod(fd, st.st_mode & 07777) != 0) error = errno;
  if (!error) error = write_all(fd, data);
  if (!error && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && !error) error = errno;
  if (!error && rename(tmp.c_str(), target.c_str()) != 0) error = errno;
  if (error) {
    unlink(tmp.c_str());
    return error;
  }
  return sync_folder(folder_of(target));
}

}  // namespace port::platform
