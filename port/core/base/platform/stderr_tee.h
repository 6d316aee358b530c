// Standard error through a tee: every byte written to the C library's
// stderr stream still goes to file descriptor 2 at once, and is also handed
// to a watcher (the log keeps the last line, to show the player why a run
// ended). One small file per platform implements it.
#pragma once

#include <cstddef>

namespace port::platform {

// Replaces the stderr stream by an unbuffered one that writes to
// descriptor 2 and then calls `watch` with the same bytes (under the
// stream's own lock). Installing it again only changes the watcher.
// 0, or -1 when the stream cannot be made (stderr is then left alone).
int stderr_tee_install(void (*watch)(const char* data, size_t size));

}  // namespace port::platform
