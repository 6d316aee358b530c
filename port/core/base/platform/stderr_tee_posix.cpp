// The stderr tee on the GNU C library: a cookie stream in stderr's place.
#include "port/core/base/platform/stderr_tee.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace port::platform {
namespace {

void (*g_watch)(const char*, size_t) = nullptr;
FILE* g_tee = nullptr;

ssize_t tee_write(void*, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(STDERR_FILENO, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // A closed or full standard error loses the bytes, as it does without
    // the tee; the watcher still sees them.
    if (n <= 0) break;
    done += size_t(n);
  }
  if (g_watch) g_watch(data, size);
  return ssize_t(size);
}

}  // namespace

int stderr_tee_install(void (*watch)(const char* data, size_t size)) {
  g_watch = watch;
  if (g_tee) return 0;
  cookie_io_functions_t io{};
  io.write = tee_write;
  FILE* tee = fopencookie(nullptr, "w", io);
  if (!tee) return -1;
  setvbuf(tee, nullptr, _IONBF, 0);
  fflush(stderr);
  g_tee = tee;
  stderr = tee;
  return 0;
}

}  // namespace port::platform
