// Disc import: makes sure the disc folder holds the whole disc image (the
// cue sheet, Track 1 and Track 2) and that the game folder beside it holds
// both executables, verified. When something is missing the player picks
// the disc's files with the system's file picker; they are copied in, named
// and checked, up to five attempts.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "port/frontend/file_dialog.h"

constexpr int kDiscImportAttempts = 5;
// The picker's dialog is given five minutes of 100 ms polls to answer. The
// copy of what it returned is not timed: only a copy that gets no step
// further (no block copied, no file placed) for kDiscCopyStallSeconds is
// given up.
constexpr int kDiscPickPolls = 3000;
constexpr uint32_t kDiscPickPollMs = 100;
constexpr int kDiscCopyStallSeconds = 120;
constexpr int kDiscCopyStallPolls = kDiscCopyStallSeconds * 1000 / int(kDiscPickPollMs);
// How long an ended picker's callback is awaited (it may be copying).
constexpr uint32_t kDiscPickEndWaitMs = 30000;
constexpr size_t kDiscFolderSize = 1024;
constexpr int kDiscButtonTryAgain = 0;
constexpr int kDiscButtonQuit = 1;

// One attempt's request, shared between the game thread and the dialog
// thread. The callback writes `done` last (release); the game thread reads
// the other plain fields only after it has seen `done` set (acquire), or
// once the callback has returned. `phase`, `progress` and `working_on` are
// shared while the callback works.
constexpr size_t kDiscReasonSize = 2048;

// Where an attempt is. The callback moves `phase` from the dialog to at
// work when it starts; the game thread moves it to given up when the
// dialog gave no answer in time (then the callback, if it still comes,
// takes nothing of its answer) or when the copy stopped making progress
// (then the callback stops at its next block and removes its copies).
constexpr int32_t kDiscPickDialog = 0;
constexpr int32_t kDiscPickAtWork = 1;
constexpr int32_t kDiscPickGivenUp = 2;

struct disc_pick_request {
  std::atomic<int32_t> done{0};
  std::atomic<int32_t> phase{kDiscPickDialog};
  // Moves on at every block copied and every file placed.
  std::atomic<uint32_t> progress{0};
  // What the callback works on (a picked file's path while it is copied),
  // for the game thread's message when that stops making progress.
  std::mutex working_lock;
  char working_on[kDiscFolderSize + 64] = {};
  int32_t result = -1;    // -1 failure, 0 complete and verified, -2 executables did not verify
  int32_t cancelled = 0;  // 1 when the picker returned no files
  int32_t picker_failed = 0;  // 1 when no picker could be shown or it gave no answer
  int32_t attempt = 0;    // 0-4, part of the temporary names
  char folder[kDiscFolderSize] = {};
  // What the player is told when a cause is known (no picker, a folder
  // that cannot be written, a track of the wrong size); empty otherwise.
  char reason[kDiscReasonSize] = {};
};

// A box the import shows: a title, a text and its buttons, the first
// answering Return and the last Escape; an information box with no parent
// window.
struct disc_box_button {
  int id;
  const char* text;
};
struct disc_box {
  const char* title;
  const char* message;
  const disc_box_button* buttons;
  int button_count;
};

// What the import uses of the system; the defaults are the real dialog,
// message box, sleep and event pump. Tests put fakes in.
struct disc_import_services {
  void (*show_open_dialog)(file_dialog_callback callback, void* userdata, void* window,
                           const char* title, const file_dialog_filter* filters, int nfilters,
                           const char* default_location, bool allow_many);
  // Ends a picker that has not answered and returns after its callback,
  // waiting for that a while: 1 when it has returned, 0 when it is still at
  // work (it is left to finish).
  int (*end_dialog)();
  // 0 with the chosen button's id, or -1 (the window library's error says
  // why). The default shows it through `message_box_seam()`.
  int (*show_message_box)(const disc_box* box, int* button);
  void (*sleep_ms)(uint32_t ms);
  // Pumps the window's events while the picker is up; 1 when the window's
  // picture was lost meanwhile (uncovered, resized) and must be drawn again.
  int (*pump_events)();
  // Draws the window's picture again: the start screen, or the game's.
  void (*redraw)();
  // Reads the next block of a picked file while it is copied (dialog
  // thread), as disc_file_read.
  int64_t (*read_picked)(int fd, void* buffer, size_t size);
};
disc_import_services& disc_import_seams();
// The real services.
disc_import_services disc_import_default_seams();

// Stores the disc folder (up to 1023 characters; null stores ""), and
// whether the player named it (--disc): what its boxes advise follows.
void disc_import_set_folder(const char* path, int named = 0);
const char* disc_import_folder();
// 0 when the folder is complete and verified, -1 when the player quit or
// gave up. Temporaries of an earlier run's pick are removed first.
int disc_import_ensure(const char* folder);
// disc_import_ensure on the stored folder; -1 when none is stored.
int disc_import_pick();
// The start screen's "Select disc files": the picker opens whatever the
// stored folder holds. With a ready disc, cancelling it keeps that disc
// (0); otherwise as disc_import_ensure. -1 when no folder is stored.
int disc_import_choose();
// Before the start screen shows the disc's state: a stored folder that holds
// the whole disc, whose executables are not (or no longer) the ones
// extracted from it, has them extracted and bound now. `progress` (may be
// null) is called now and then meanwhile. 1 when it extracted them, 0 when
// there was nothing to do, -1 when extraction failed (the import says why
// when a run starts).
int disc_import_prepare(void (*progress)());
// 1 when the stored folder holds the cue sheet and both tracks and both
// executables verify; 0 otherwise. Reused while the folder and the two
// executables' size, time and presence are unchanged.
int disc_status_ready();

// Puts a track in place: a picked copy (`temp`, may be null or "") is
// renamed to `name` in the folder; without one, an existing ".bin" of
// `size` bytes takes that name.
void disc_place_track(const char* folder, const char* temp, int64_t size, const char* name);
// The open-file dialog's callback (dialog thread); `userdata` is the
// request.
void disc_pick_callback(void* userdata, const char* const* filelist, int filter);

// Test support: forgets the stored folder and the status cache.
void disc_import_reset_for_tests();
