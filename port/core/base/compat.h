// The few POSIX calls the host relies on, under names of its own so that
// each platform forwards them to its own functions.
#pragma once

#include <cstddef>
#include <cstdint>

// Sets an environment variable; an existing one is kept (result 0) when
// `overwrite` is 0. 0, or -1 on failure.
int compat_setenv(const char* name, const char* value, int overwrite);

// Removes an environment variable (on Windows: sets it to the empty string,
// which removes it there). 0, or -1 on failure.
int compat_unsetenv(const char* name);

// Formats into a newly allocated string (release it with free()). The
// length, or -1 with *out set to null when formatting or allocation fails.
int compat_asprintf(char** out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Reads up to `size` bytes at `offset` without moving the file position.
// Bytes read, or -1 (for example when the file cannot seek).
int64_t compat_pread(int fd, void* buffer, size_t size, int64_t offset);

// A write to a pipe whose reader has gone (a launcher that closed its end
// of standard error), or past the file-size limit (ulimit -f), fails with
// an error instead of ending the process.
void compat_ignore_write_signals();

// SIGINT and SIGTERM. While the program's event loop looks at its events
// (it looked within the last second), such a signal asks that loop to end
// the run in order; the process still ends 3 s later if the loop has not
// ended it by then. Otherwise (start-up, the disc import, a loop that
// stopped looking), and at a second signal, the process ends at once with
// the signal's default action.
void compat_stop_signals_install();
// The event loop's look: true once a stop signal asked for the run's end.
bool compat_stop_signal_look();
// True once a stop signal asked for the run's end (no look is counted).
bool compat_stop_signal_asked();

// Child process groups that must not outlive the program (the desktop's
// file picker runs in a group of its own): a stop signal that ends the
// process at once, and every end through the stop report or a fault, send
// SIGTERM to each group still listed. Up to 4 groups; a fifth is not kept.
void compat_child_group_add(int group);
void compat_child_group_remove(int group);
// Whether a group is listed (the picker lists its group right after it
// starts, so a caller that must know it is covered asks here).
bool compat_child_group_listed(int group);
// SIGTERM to every listed group (safe inside a signal handler).
void compat_child_groups_end();
