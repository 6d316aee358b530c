// The system's open-file dialog, shaped after the windowing library's
// asynchronous dialog call: the callback arrives once, on a dialog thread,
// with the picked paths (a null-terminated list), an empty list when the
// player cancelled, or null when no dialog could be shown.
#pragma once

#include <cstdint>

struct file_dialog_filter {
  const char* name;     // shown to the player
  const char* pattern;  // extensions separated by ";" ("cue;bin"), or "*"
};

using file_dialog_callback = void (*)(void* userdata, const char* const* filelist, int filter);

// Opens the dialog and returns at once. `window` is the parent (may be
// null); `title` is the dialog window's title, which says what to pick
// (null: the picker's own); `default_location` may be null. A dialog still
// open from an earlier call is waited for first.
void file_dialog_show_open(file_dialog_callback callback, void* userdata, void* window,
                           const char* title, const file_dialog_filter* filters, int nfilters,
                           const char* default_location, bool allow_many);

// Ends a dialog that is still open (its callback then gets null) and
// returns once its callback has returned, waiting for that at most
// `wait_ms` once the picker is ended. 1 when no dialog runs afterwards
// (also when none was open); 0 when its callback is still running: it is
// left to finish on its own thread.
int file_dialog_end(uint32_t wait_ms);
