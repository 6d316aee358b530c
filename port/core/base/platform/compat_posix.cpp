// The compat calls on POSIX systems: straight forwards.
#include "port/core/base/compat.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int compat_setenv(const char* name, const char* value, int overwrite) {
  return setenv(name, value, overwrite);
}

int compat_unsetenv(const char* name) { return unsetenv(name); }

int compat_asprintf(char** out, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = vasprintf(out, format, ap);
  va_end(ap);
  // vasprintf leaves *out undefined on failure.
  if (n < 0) *out = nullptr;
  return n;
}

int64_t compat_pread(int fd, void* buffer, size_t size, int64_t offset) {
  return pread(fd, buffer, size, off_t(offset));
}

void compat_ignore_broken_pipes() { signal(SIGPIPE, SIG_IGN); }
