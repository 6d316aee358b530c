#include "port/frontend/disc_import.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "port/frontend/disc_file.h"
#include "port/frontend/disc_folder.h"
#include "port/frontend/disc_identity.h"
#include "port/frontend/disc_log.h"
#include "port/frontend/exes.h"
#include "port/frontend/message_box.h"
#include "port/frontend/video.h"

namespace fs = std::filesystem;

namespace {

const char kCueName[] = "Bolto Skyrift (USA).cue";
const char kDefaultTrack1[] = "Bolto Skyrift (USA) (Track 1).bin";
const char kDefaultTrack2[] = "Bolto Skyrift (USA) (Track 2).bin";
const char kImportPrefix[] = ".import-";
constexpr size_t kCopyBlock = 0x100000;
constexpr int64_t kCueMaxBytes = 0x100000 - 1;  // a cue sheet is below 1 MiB
constexpr size_t kCueSniffBytes = 4095;
constexpr size_t kNameSize = 1024;
constexpr int kCueFileLines = 2;

const char kBoxTitle[] = "Bolto Skyrift — disc needed";
const char kTextCancelled[] =
    "No files were picked. The game needs your Bolto Skyrift (USA) disc — pick the .cue file and "
    "both .bin files together.";
const char kTextUnverified[] =
    "That disc could not be verified as Bolto Skyrift (USA). Pick the .cue file AND both .bin "
    "files from the USA disc.";
const char kTextIncomplete[] =
    "That wasn't the full disc. Pick the .cue file AND both .bin files of Bolto Skyrift (USA) "
    "together — the big one (Track 1) and the smaller one (Track 2).";
const char kTextNoPicker[] =
    "The file picker could not be used: %s. Install zenity or kdialog, or start the game with "
    "--disc and the folder or the .cue file of your Bolto Skyrift (USA) disc.";
const char kTextTimedOut[] =
    "The file picker gave no answer for five minutes. Pick the .cue file AND both .bin files of "
    "Bolto Skyrift (USA) together.";
const char kTextFolderNotMade[] = "The disc folder %s cannot be created: %s.";
const char kTextFolderNotWritten[] =
    "The picked files cannot be copied into the disc folder %s: %s.";
const char kTextFolderUnreadable[] =
    "The disc folder %s cannot be read: %s. Give your user access to it, or start the game with "
    "--disc and the folder or the .cue file of your Bolto Skyrift (USA) disc.";
// The same for a folder the player named with --disc.
const char kTextNamedFolderUnreadable[] =
    "The disc folder %s, given with --disc, cannot be read: %s. Check that the path is right, "
    "that it is a folder (or a .cue file in one) and that your user may read it.";
const char kTextNoPickerNamed[] =
    "The file picker could not be used: %s. Install zenity or kdialog, or copy the .cue file and "
    "both .bin files of your Bolto Skyrift (USA) disc into the folder given with --disc.";
const char kTextTrackDamaged[] =
    "%s in the disc folder %s is %lld bytes, but Track 1 of Bolto Skyrift (USA) is %lld bytes and "
    "Track 2 is %lld bytes: the file is damaged or was not copied whole. Pick the .cue file AND "
    "both .bin files of the USA disc together.";
const char kTextPartial[] =
    "The disc folder %s holds %s but not %s. Pick the .cue file AND both .bin files of Bolto "
    "Skyrift (USA) together.";
const char kTextDiscUnusable[] = "The disc in %s cannot be used: %s";
const char kTextGameFolderHelp[] =
    " Move away anything else of that name and make sure your user may write there, then try "
    "again.";
const char kTextWrongSize[] =
    "%s is %lld bytes, but Track 1 of Bolto Skyrift (USA) is %lld bytes and Track 2 is %lld "
    "bytes. Pick the .cue file AND both .bin files of the USA disc together.";

const char kTextCopyStalled[] =
    "Copying %s made no progress for %d seconds, so that pick was given up. Check that the drive "
    "it is on still answers, or copy the files to this computer first, then pick the .cue file "
    "AND both .bin files of Bolto Skyrift (USA) together again.";
const char kTextPickBusy[] =
    "The last pick into the disc folder %s has not ended yet: its file picker, or the drive its "
    "files are on, does not answer. Try again once it has ended, or quit and start the game "
    "again.";
const char kTextNotAFile[] =
    "%s is not a file (it is a folder, a device or a pipe), so it cannot be part of the disc. "
    "Pick the .cue file AND both .bin files of Bolto Skyrift (USA) together.";

const file_dialog_filter kFilters[] = {{"Bolto Skyrift disc", "cue;bin"}};
// The picker's window says what to pick.
const char kPickerTitle[] = "Pick the .cue AND the .bin files of Bolto Skyrift (USA) in one go";

char g_folder[kDiscFolderSize];
bool g_named = false;  // the player named the folder (--disc)

// Whether the player named this folder.
bool named_by_player(const char* folder) { return g_named && strcmp(folder, g_folder) == 0; }

// The start-up menu's disc status, kept while nothing it depends on changed:
// the two executables and the record of the disc they came from.
constexpr size_t kStatusKeyStride = 32;  // per file: size, time, missing
constexpr size_t kStatusKeyFiles = kDiscExeCount + 1;
constexpr size_t kStatusKeyBytes = kStatusKeyStride * kStatusKeyFiles;
struct status_cache {
  bool valid = false;
  std::string folder;
  uint8_t key[kStatusKeyBytes] = {};
  int answer = 0;
};
status_cache g_status;

void real_sleep(uint32_t ms) { SDL_Delay(ms); }
int real_end_dialog() { return file_dialog_end(kDiscPickEndWaitMs); }

// The import's box as the window library's box, through the front end's one
// message-box seam.
int real_box(const disc_box* box, int* button) {
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (int i = 0; i < box->button_count; ++i) {
    uint32_t flags = 0;
    if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (i == box->button_count - 1) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons.push_back({flags, box->buttons[i].id, box->buttons[i].text});
  }
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_INFORMATION;
  data.window = nullptr;
  data.title = box->title;
  data.message = box->message;
  data.numbuttons = box->button_count;
  data.buttons = buttons.data();
  data.colorScheme = nullptr;
  int (*show)(const SDL_MessageBoxData*, int*) = message_box_seam().show;
  if (!show) {
    SDL_SetError("no message box");
    return -1;
  }
  return show(&data, button);
}
// Nothing else reads the window's events while the picker is up. Those
// that say its picture was lost are taken out here (the import draws it
// again); every other event stays queued for the input poll.
int real_pump() {
  SDL_PumpEvents();
  constexpr int kBatch = 16;
  SDL_Event events[kBatch];
  std::vector<SDL_Event> kept;
  bool lost = false;
  int n;
  while ((n = SDL_PeepEvents(events, kBatch, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT)) > 0) {
    for (int i = 0; i < n; ++i) {
      switch (events[i].window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          lost = true;
          break;
        default:
          kept.push_back(events[i]);
          break;
      }
    }
  }
  if (!kept.empty()) SDL_PeepEvents(kept.data(), int(kept.size()), SDL_ADDEVENT, 0, 0);
  return lost ? 1 : 0;
}
// MENDED: an unchanged game picture was not drawn again (the window
// library's present skips a frame that shows what the window showed), so
// the picker's last image stayed in the game window once the picker had
// ended; the start screen alone is drawn every time. The picture is asked
// for again first.
void real_redraw() {
  video_request_redraw();
  video_present();
}

disc_import_services g_seams = disc_import_default_seams();

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool starts_with_ignoring_case(const char* text, size_t size, const char* prefix) {
  size_t n = strlen(prefix);
  if (size < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c != prefix[i]) return false;
  }
  return true;
}

std::string in_folder(const char* folder, const std::string& name) {
  return std::string(folder) + "/" + name;
}

// Reads up to `limit` bytes from the start of a file.
bool read_head(const std::string& path, size_t limit, std::string* out) {
  int fd = disc_file_open_read(path.c_str());
  if (fd < 0) return false;
  out->assign(limit, '\0');
  int64_t n = disc_file_read(fd, out->data(), limit);
  disc_file_close(fd);
  if (n < 0) return false;
  out->resize(size_t(n));
  return true;
}

// Why one picked file was not copied, when the pick itself or the disc
// folder was at fault.
struct pick_refusal {
  bool not_a_file = false;  // a folder, a device, a FIFO
  int64_t too_large = -1;   // its size, when larger than any file of the disc
  bool grew = false;        // it grew past that size while it was copied
  std::string folder_error; // the disc folder did not take the copy
  bool given_up = false;    // the copy made no progress for too long
};

// The largest file a pick may be: the larger track (a cue sheet is smaller
// still, but the tracks of a test disc may be smaller than that).
int64_t largest_pick(const disc_identity& id) {
  return std::max({id.track1_size, id.track2_size, kCueMaxBytes});
}

// What the callback works on now, for the game thread's message.
void working_on(disc_pick_request* r, const char* what) {
  std::lock_guard<std::mutex> hold(r->working_lock);
  snprintf(r->working_on, sizeof r->working_on, "%s", what);
}

// One step further: the game thread sees the pick is not stalled.
void step_on(disc_pick_request* r) { r->progress.fetch_add(1, std::memory_order_relaxed); }

bool given_up(const disc_pick_request* r) {
  return r->phase.load(std::memory_order_acquire) == kDiscPickGivenUp;
}

// Copies a picked file to a new temporary in 1 MiB blocks, at most `limit`
// bytes. The bytes copied, or -1 after its message (the temporary
// removed); `refusal` says why when the pick itself or the disc folder was
// at fault, or that the game thread gave the pick up meanwhile.
// MENDED: a picked FIFO blocked the picker's thread in its open for ever
// (and the program with it once the picker timed out), and a picked
// endless device was copied until the file system was full. A pick is
// opened without waiting and only a regular file is taken; one larger than
// any file of the disc is not copied, and a copy stops once it would grow
// past that.
int64_t copy_picked(disc_pick_request* r, const char* source, const std::string& temp,
                    int64_t limit, std::vector<char>& block, pick_refusal* refusal) {
  int in = disc_file_open_file(source);
  if (in < 0) {
    refusal->not_a_file = disc_file_not_a_file() != 0;
    disc_log("disc import: cannot open picked file %s: %s", source, disc_file_error());
    return -1;
  }
  const int64_t size = disc_file_size(in);
  if (size > limit) {
    refusal->too_large = size;
    disc_file_close(in);
    return -1;
  }
  int out = disc_file_create_new(temp.c_str());
  if (out < 0) {
    refusal->folder_error = disc_file_error();
    disc_log("disc import: cannot create %s: %s", temp.c_str(), refusal->folder_error.c_str());
    disc_file_close(in);
    return -1;
  }
  int64_t total = 0;
  bool ok = true;
  for (;;) {
    // One byte past the limit tells a file that grew from one that ends there.
    const size_t want = size_t(std::min<int64_t>(int64_t(block.size()), limit + 1 - total));
    int64_t n = g_seams.read_picked(in, block.data(), want);
    // A read that came back after the game thread gave up on it is not
    // written: the pick is over.
    if (given_up(r)) {
      refusal->given_up = true;
      ok = false;
      break;
    }
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    if (total + n > limit) {
      refusal->grew = true;
      ok = false;
      break;
    }
    if (!disc_file_write_all(out, block.data(), size_t(n))) {
      refusal->folder_error = disc_file_error();
      ok = false;
      break;
    }
    total += n;
    step_on(r);
    if (size_t(n) < want) break;
  }
  disc_file_close(in);
  if (disc_file_close(out) != 0 && ok) {
    refusal->folder_error = disc_file_error();
    ok = false;
  }
  if (!ok) {
    if (refusal->given_up)
      disc_log("disc import: the copy of %s was given up; its copy is removed", source);
    else if (refusal->grew)
      disc_log("disc import: picked file %s grew past %lld bytes while it was copied; ignoring it",
               source, (long long)limit);
    else
      disc_log("disc import: copy failed for %s", source);
    disc_file_remove(temp.c_str());
    return -1;
  }
  return total;
}

bool named_bin(const char* path) {
  size_t n = strlen(path);
  return n >= 4 && strcasecmp(path + n - 4, ".bin") == 0;
}

const char* base_name(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// A picked file that is neither track nor cue sheet; a ".bin" of the wrong
// size is what the player is told when nothing else came first.
void ignore_pick(const char* path, int64_t size, std::string* bad_pick) {
  disc_log("disc import: ignoring picked file %s (size %lld bytes — not the disc's .cue or either "
           ".bin track)",
           path, (long long)size);
  if (!bad_pick->empty() || !named_bin(path)) return;
  const disc_identity& id = disc_identity_current();
  char text[kDiscReasonSize];
  snprintf(text, sizeof text, kTextWrongSize, base_name(path), (long long)size,
           (long long)id.track1_size, (long long)id.track2_size);
  *bad_pick = text;
}

// A cue sheet: after leading blanks and line breaks its text begins with
// "FILE" (any case) and names a ".bin" somewhere in its first 4095 bytes.
bool looks_like_cue(const std::string& path) {
  std::string head;
  if (!read_head(path, kCueSniffBytes, &head)) return false;
  size_t i = 0;
  while (i < head.size() && is_space(head[i])) ++i;
  return starts_with_ignoring_case(head.data() + i, head.size() - i, "FILE") &&
         head.find(".bin") != std::string::npos;
}

// The names of the cue sheet's first two FILE lines: the text between the
// line's first two double quotes, without any folder part. Lines without
// both quotes name nothing.
int cue_file_names(const std::string& text, std::string names[kCueFileLines]) {
  int found = 0;
  size_t start = 0;
  while (start < text.size() && found < kCueFileLines) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t i = start;
    while (i < end && is_space(text[i])) ++i;
    if (starts_with_ignoring_case(text.data() + i, end - i, "FILE")) {
      size_t open = text.find('"', i);
      size_t close = open < end ? text.find('"', open + 1) : std::string::npos;
      if (open < end && close < end) {
        std::string name = text.substr(open + 1, std::min(close - open - 1, kNameSize - 1));
        size_t cut = name.find_last_of("/\\");
        if (cut != std::string::npos) name = name.substr(cut + 1);
        names[found++] = name;
      }
    }
    start = end + 1;
  }
  return found;
}

// A track name taken from a cue sheet must name a file of its own in the
// disc folder: not the folder itself or its parent, not a temporary of the
// import (those are removed) and not the cue sheet.
bool usable_track_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.rfind(kImportPrefix, 0) != 0 &&
         name != kCueName;
}

// Places the picked cue sheet and takes the track names from it.
void place_cue(const char* folder, const std::string& temp, std::string* track1,
               std::string* track2) {
  std::string text;
  if (!read_head(temp, size_t(kCueMaxBytes), &text) || text.empty()) {
    disc_log("disc import: cannot place the .cue sheet");
    disc_file_remove(temp.c_str());
    return;
  }
  std::string names[kCueFileLines];
  int count = cue_file_names(text, names);
  for (int i = 0; i < count; ++i) {
    if (usable_track_name(names[i])) continue;
    disc_log("disc import: cannot place the .cue sheet");
    disc_file_remove(temp.c_str());
    return;
  }
  if (count > 0) *track1 = names[0];
  if (count > 1) *track2 = names[1];
  if (disc_file_rename(temp.c_str(), in_folder(folder, kCueName).c_str()) != 0) {
    disc_log("disc import: cannot place the .cue sheet");
    disc_file_remove(temp.c_str());
    *track1 = kDefaultTrack1;
    *track2 = kDefaultTrack2;
  }
}

const char* yes_no(int v) { return v ? "yes" : "no"; }

// The status key: size, modification time and presence of both executables
// and of their disc record.
void status_key(const std::string& game, uint8_t key[kStatusKeyBytes]) {
  memset(key, 0, kStatusKeyBytes);
  const disc_identity& id = disc_identity_current();
  for (size_t i = 0; i < kStatusKeyFiles; ++i) {
    std::error_code ec;
    fs::path p = fs::path(game) / (i < kDiscExeCount ? id.exes[i].name : kDiscRecordName);
    int64_t size = -1, time = 0;
    int32_t missing = 1;
    fs::file_status st = fs::status(p, ec);
    if (!ec && fs::exists(st)) {
      missing = 0;
      uintmax_t n = fs::file_size(p, ec);
      size = ec ? -1 : int64_t(n);
      auto t = fs::last_write_time(p, ec);
      time = ec ? 0 : int64_t(t.time_since_epoch().count());
    }
    uint8_t* k = key + kStatusKeyStride * size_t(i);
    memcpy(k, &size, sizeof size);
    memcpy(k + sizeof size, &time, sizeof time);
    memcpy(k + sizeof size + sizeof time, &missing, sizeof missing);
  }
}


// The track names a cue sheet in the folder gives (none when it has no
// readable cue sheet).
int folder_cue_names(const char* folder, const std::vector<disc_folder_file>& files,
                     std::string names[kCueFileLines]) {
  for (const disc_folder_file& f : files) {
    if (f.size == 0 || f.name.size() < 5 ||
        strcasecmp(f.name.c_str() + f.name.size() - 4, ".cue") != 0)
      continue;
    std::string text;
    if (!read_head(in_folder(folder, f.name), size_t(kCueMaxBytes), &text)) continue;
    return cue_file_names(text, names);
  }
  return 0;
}

// What keeps a disc folder from being played, in words for the player,
// before any picker opens: "" when the folder simply holds no disc yet (the
// picker then asks for one). `exes` and `exes_why` are the executables'
// outcome when the whole disc is there. `access` is set for causes that
// picking files cannot mend (the folder or the game folder cannot be used).
std::string folder_cause(const char* folder, int exes, const char* exes_why, bool* access) {
  const disc_identity& id = disc_identity_current();
  char text[kDiscReasonSize];
  *access = false;
  std::vector<disc_folder_file> files;
  std::string error;
  if (!disc_folder_files(folder, &files, &error)) {
    *access = true;
    // MENDED: a folder named with --disc that could not be read got the
    // advice to start the game with --disc. It says what to check instead.
    snprintf(text, sizeof text,
             named_by_player(folder) ? kTextNamedFolderUnreadable : kTextFolderUnreadable, folder,
             error.c_str());
    return text;
  }
  int cue = 0, t1 = 0, t2 = 0;
  disc_folder_scan(folder, &cue, &t1, &t2);
  if (cue && t1 && t2) {
    if (exes == 0) return "";
    if (exes == -2) {
      *access = true;
      return std::string(exes_why) + kTextGameFolderHelp;
    }
    snprintf(text, sizeof text, kTextDiscUnusable, folder, exes_why);
    return text;
  }
  // A track that is missing while a .bin of neither size stands in the
  // folder: that file is the damaged one (the one the cue sheet names for
  // it, when it names one).
  std::string names[kCueFileLines];
  const int named = folder_cue_names(folder, files, names);
  const disc_folder_file* damaged = nullptr;
  for (const disc_folder_file& f : files) {
    if (!named_bin(f.name.c_str()) || int64_t(f.size) == id.track1_size ||
        int64_t(f.size) == id.track2_size)
      continue;
    const bool cue_names_it = (named > 0 && f.name == names[0] && !t1) ||
                              (named > 1 && f.name == names[1] && !t2);
    if (!damaged || cue_names_it) damaged = &f;
    if (cue_names_it) break;
  }
  if (damaged && (!t1 || !t2)) {
    snprintf(text, sizeof text, kTextTrackDamaged, damaged->name.c_str(), folder,
             (long long)damaged->size, (long long)id.track1_size, (long long)id.track2_size);
    return text;
  }
  if (!cue && !t1 && !t2) return "";
  // Part of the disc: say what is there and what is not.
  std::vector<std::string> held, missing;
  auto track = [&](int k, int64_t size) {
    char what[kNameSize + 96];
    if (named > k - 1 && !names[k - 1].empty())
      snprintf(what, sizeof what, "Track %d (\"%s\", %lld bytes)", k, names[k - 1].c_str(),
               (long long)size);
    else
      snprintf(what, sizeof what, "Track %d (a .bin file of %lld bytes)", k, (long long)size);
    return std::string(what);
  };
  (cue ? held : missing).push_back(cue ? "the .cue sheet" : "a .cue sheet");
  if (t1) held.push_back("Track 1"); else missing.push_back(track(1, id.track1_size));
  if (t2) held.push_back("Track 2"); else missing.push_back(track(2, id.track2_size));
  auto join = [](const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
      out += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return out;
  };
  snprintf(text, sizeof text, kTextPartial, folder, join(held).c_str(), join(missing).c_str());
  return text;
}

const char* box_text(const disc_pick_request& r) {
  if (r.reason[0]) return r.reason;
  if (r.cancelled) return kTextCancelled;
  if (r.result == -2) return kTextUnverified;
  return kTextIncomplete;
}

void clear_request(disc_pick_request* r, int attempt, const char* folder) {
  r->done.store(0, std::memory_order_relaxed);
  r->phase.store(kDiscPickDialog, std::memory_order_relaxed);
  r->progress.store(0, std::memory_order_relaxed);
  r->working_on[0] = 0;
  r->result = -1;
  r->cancelled = 0;
  r->picker_failed = 0;
  r->reason[0] = 0;
  r->attempt = attempt;
  memset(r->folder, 0, sizeof r->folder);
  snprintf(r->folder, sizeof r->folder, "%s", folder);
}

// The picker's attempts on the folder, each followed by a box when it did
// not complete the disc. With `keep_ready`, the player picking nothing at
// the first attempt keeps a disc that was ready.
int pick_attempts(const char* folder, bool keep_ready);

// Whether a pick given up earlier is still at work (its callback has not
// returned); one that has returned is forgotten.
bool abandoned_pick_busy();

// MENDED: a run that ended while it copied a pick (given up, killed, the
// machine turned off) left its temporary of up to a whole track in the
// disc folder, and a later run whose pick was cancelled kept it there. A
// run's import begins by removing them, unless a pick of its own is still
// at work on them.
void remove_leftovers(const char* folder) {
  if (abandoned_pick_busy()) return;
  std::error_code ec;
  std::vector<fs::path> doomed;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().rfind(kImportPrefix, 0) == 0) doomed.push_back(it->path());
  std::sort(doomed.begin(), doomed.end());
  for (const fs::path& p : doomed) {
    if (disc_file_remove(p.c_str()) == 0)
      disc_log("disc import: removed %s, left by an earlier run", p.filename().c_str());
    else
      disc_log("disc import: cannot remove %s, left by an earlier run: %s", p.c_str(),
               disc_file_error());
  }
}

// Whether the folder holds the whole disc, its executables ensured.
bool folder_ready(const char* folder) {
  int cue = 0, t1 = 0, t2 = 0;
  disc_folder_scan(folder, &cue, &t1, &t2);
  return cue && t1 && t2 && exes_ensure(folder, 0) == 0;
}

// How waiting for an attempt's callback ended.
enum class pick_wait { answered, dialog_timed_out, copy_stalled };

// Waits for the attempt's callback, pumping the window's events. The
// picker's dialog has kDiscPickPolls polls to answer; once the callback is
// at work it is waited for as long as it gets a step further within
// kDiscCopyStallPolls polls.
// MENDED: the five minutes counted from the picker's opening, so the
// player's browsing and the whole copy shared them: a correct pick on a
// slow drive was given up halfway through its copy, and its copy went on
// in the background. Only the dialog is timed; the copy is given up only
// when it stops making progress.
pick_wait await_pick(const disc_import_services& s, disc_pick_request& request) {
  int dialog_polls = 0, still_polls = 0;
  uint32_t seen = request.progress.load(std::memory_order_relaxed);
  while (!request.done.load(std::memory_order_acquire)) {
    if (request.phase.load(std::memory_order_acquire) == kDiscPickDialog) {
      if (dialog_polls == kDiscPickPolls) {
        int32_t dialog = kDiscPickDialog;
        if (request.phase.compare_exchange_strong(dialog, kDiscPickGivenUp,
                                                  std::memory_order_acq_rel))
          return pick_wait::dialog_timed_out;
        continue;  // the callback began just now
      }
      ++dialog_polls;
    } else {
      const uint32_t now = request.progress.load(std::memory_order_relaxed);
      if (now != seen) {
        seen = now;
        still_polls = 0;
      } else if (still_polls == kDiscCopyStallPolls) {
        request.phase.store(kDiscPickGivenUp, std::memory_order_release);
        return pick_wait::copy_stalled;
      }
      ++still_polls;
    }
    if (s.pump_events()) s.redraw();
    s.sleep_ms(kDiscPickPollMs);
  }
  return pick_wait::answered;
}

}  // namespace

disc_import_services disc_import_default_seams() {
  return {file_dialog_show_open, real_end_dialog, real_box,       real_sleep,
          real_pump,             real_redraw,     disc_file_read};
}

disc_import_services& disc_import_seams() { return g_seams; }

void disc_import_set_folder(const char* path, int named) {
  snprintf(g_folder, sizeof g_folder, "%s", path ? path : "");
  g_named = named != 0;
}

const char* disc_import_folder() { return g_folder; }

void disc_place_track(const char* folder, const char* temp, int64_t size, const char* name) {
  if (temp && *temp) {
    if (disc_file_rename(temp, in_folder(folder, name).c_str()) != 0) {
      disc_log("disc import: cannot place %s as %s", temp, name);
      disc_file_remove(temp);
    }
    return;
  }
  char existing[kNameSize];
  if (!disc_find_bin(folder, size, existing, sizeof existing)) return;
  if (strcmp(existing, name) == 0) return;
  if (disc_file_rename(in_folder(folder, existing).c_str(), in_folder(folder, name).c_str()) != 0)
    disc_log("disc import: cannot rename %s to %s", existing, name);
}

void disc_pick_callback(void* userdata, const char* const* filelist, int /*filter*/) {
  auto* r = static_cast<disc_pick_request*>(userdata);
  const disc_identity& id = disc_identity_current();
  int32_t result = -1;
  int32_t dialog = kDiscPickDialog;
  if (!r->phase.compare_exchange_strong(dialog, kDiscPickAtWork, std::memory_order_acq_rel)) {
    // The game thread timed the picker out before it answered, and the
    // player was told so: an answer now is too late to be taken.
    if (filelist)
      disc_log("disc import: the file picker answered after it had timed out; its answer is not "
               "taken");
    else
      disc_log("disc import: the file picker ended after it had timed out");
  } else if (!filelist) {
    // No picker could be shown, or it ended without an answer: the dialog
    // said why (on this thread).
    const char* why = SDL_GetError();
    r->picker_failed = 1;
    snprintf(r->reason, sizeof r->reason,
             named_by_player(r->folder) ? kTextNoPickerNamed : kTextNoPicker,
             why && *why ? why : "no reason given");
    disc_log("disc import: the file picker could not be used: %s", why);
  } else if (!filelist[0]) {
    r->cancelled = 1;
    disc_log("disc import: pick cancelled");
  } else {
    const char* folder = r->folder;
    int count = 0;
    while (filelist[count]) ++count;
    disc_log("disc import: picker returned %d file(s)", count);
    char into_folder[sizeof r->working_on];
    snprintf(into_folder, sizeof into_folder, "the picked files into %s", folder);
    working_on(r, into_folder);
    std::string track1 = kDefaultTrack1, track2 = kDefaultTrack2;
    disc_import_cleanup(folder);

    std::string cue_temp, track1_temp, track2_temp;
    // What the player is told if the pick fails: the disc folder's error,
    // else the first picked file that cannot be part of the disc.
    std::string folder_error, bad_pick;
    std::vector<char> block(kCopyBlock);
    const int64_t limit = largest_pick(id);
    bool stopped = false;
    for (int j = 0; j < count && !stopped; ++j) {
      disc_log("disc import: picked %s", filelist[j]);
      char temp[kDiscFolderSize + 64];
      snprintf(temp, sizeof temp, "%s/.import-%d-%d.tmp", folder, r->attempt, j);
      pick_refusal refusal;
      working_on(r, filelist[j]);
      int64_t size = copy_picked(r, filelist[j], temp, limit, block, &refusal);
      step_on(r);
      stopped = refusal.given_up || given_up(r);
      if (!refusal.folder_error.empty()) folder_error = refusal.folder_error;
      if (refusal.not_a_file && bad_pick.empty()) {
        char text[kDiscReasonSize];
        snprintf(text, sizeof text, kTextNotAFile, filelist[j]);
        bad_pick = text;
      }
      if (refusal.too_large >= 0) ignore_pick(filelist[j], refusal.too_large, &bad_pick);
      if (size < 0) continue;
      if (size == id.track2_size) {
        disc_log("disc import: picked file is Track 2 (%lld bytes)", (long long)size);
        track2_temp = temp;
      } else if (size == id.track1_size) {
        disc_log("disc import: picked file is Track 1 (%lld bytes)", (long long)size);
        track1_temp = temp;
      } else if (size >= 1 && size <= kCueMaxBytes && looks_like_cue(temp)) {
        disc_log("disc import: picked file is the .cue sheet (%lld bytes)", (long long)size);
        cue_temp = temp;
      } else {
        ignore_pick(filelist[j], size, &bad_pick);
        disc_file_remove(temp);
      }
    }

    if (stopped) {
      // MENDED: a copy that had been given up went on in the background:
      // it placed its files behind the player's back, or its temporary
      // stayed in the disc folder when the run ended meanwhile. It stops at
      // its next block, places nothing and removes what it copied.
      for (const std::string* temp : {&cue_temp, &track1_temp, &track2_temp})
        if (!temp->empty()) disc_file_remove(temp->c_str());
      disc_log("disc import: the pick was given up; nothing of it is placed");
    } else {
      working_on(r, into_folder);
      if (!cue_temp.empty()) place_cue(folder, cue_temp, &track1, &track2);
      step_on(r);
      disc_place_track(folder, track1_temp.c_str(), id.track1_size, track1.c_str());
      step_on(r);
      disc_place_track(folder, track2_temp.c_str(), id.track2_size, track2.c_str());
      step_on(r);
      disc_import_cleanup(folder);
      step_on(r);

      int cue = 0, t1 = 0, t2 = 0;
      disc_folder_scan(folder, &cue, &t1, &t2);
      if (cue && t1 && t2) {
        char why[kDiscReasonSize];
        const int ensured = exes_ensure(folder, 1, why, sizeof why);
        result = ensured == 0 ? 0 : -2;
        // A game folder that cannot be written is said as it is.
        if (ensured == -2) snprintf(r->reason, sizeof r->reason, "%s",
                   (std::string(why) + kTextGameFolderHelp).c_str());
      }
      disc_folder_scan(folder, &cue, &t1, &t2);
      disc_log("disc import: after pick: cue=%s track1=%s track2=%s -> %s", yes_no(cue),
               yes_no(t1), yes_no(t2), result == 0 ? "complete" : "incomplete/unverified");
      if (result != 0) {
        disc_log("disc import: picked files are not the complete disc (need the .cue + both .bin "
                 "tracks, %lld + %lld bytes)",
                 (long long)id.track1_size, (long long)id.track2_size);
        if (r->reason[0] == 0 && !folder_error.empty())
          snprintf(r->reason, sizeof r->reason, kTextFolderNotWritten, folder,
                   folder_error.c_str());
        else if (r->reason[0] == 0 && result == -1 && !bad_pick.empty())
          snprintf(r->reason, sizeof r->reason, "%s", bad_pick.c_str());
      }
    }
  }
  r->result = result;
  disc_log("disc import: pick finished, result=%d", result);
  // Written last: the game thread may reuse the request once it sees it.
  r->done.store(1, std::memory_order_release);
}

int disc_import_ensure(const char* folder) {
  const disc_import_services& s = g_seams;
  remove_leftovers(folder);
  int cue = 0, t1 = 0, t2 = 0;
  disc_folder_scan(folder, &cue, &t1, &t2);
  bool present = cue && t1 && t2;
  char why[kDiscReasonSize] = "";
  int exes = present ? exes_ensure(folder, 0, why, sizeof why) : -1;
  if (present && exes == 0) {
    disc_log("disc import: disc already present in %s", folder);
    return 0;
  }
  // MENDED: a folder holding a damaged or partial disc (a track cut short,
  // one missing, executables that do not match), one that cannot be read
  // and a game folder that cannot be made all went straight to the picker,
  // and the player read only "No files were picked"; some causes were not
  // even logged. Each is logged and shown with what to do before any
  // picker opens. Trying again looks at the folder afresh: a cause that
  // picking files can mend opens the picker; one that it cannot (the
  // folders themselves) is shown again only when it changed.
  for (std::string last;;) {
    bool access = false;
    const std::string cause = folder_cause(folder, exes, why, &access);
    if (cause.empty()) break;
    if (access && cause == last) {
      disc_log("disc import: nothing changed since the last attempt; giving up");
      return -1;
    }
    disc_log("disc import: %s", cause.c_str());
    const disc_box_button buttons[] = {{kDiscButtonTryAgain, "Try again"},
                                       {kDiscButtonQuit, "Quit"}};
    const disc_box box{kBoxTitle, cause.c_str(), buttons, 2};
    int button = -1;
    if (s.show_message_box(&box, &button) < 0) {
      disc_log("disc import: message box failed (%s); opening the picker", SDL_GetError());
      break;
    }
    if (button != kDiscButtonTryAgain) {
      disc_log("disc import: user chose to quit");
      return -1;
    }
    disc_folder_scan(folder, &cue, &t1, &t2);
    present = cue && t1 && t2;
    why[0] = 0;
    exes = present ? exes_ensure(folder, 0, why, sizeof why) : -1;
    if (present && exes == 0) {
      disc_log("disc import: disc already present in %s", folder);
      return 0;
    }
    if (!access) break;
    last = cause;
  }
  if (present)
    disc_log("disc import: disc present but executables missing or unverified and extraction "
             "failed; opening the picker");
  return pick_attempts(folder, false);
}

int disc_import_pick() {
  if (!g_folder[0]) return -1;
  return disc_import_ensure(g_folder);
}

int disc_import_choose() {
  if (!g_folder[0]) return -1;
  // MENDED: with a ready disc the button did nothing a player could see
  // (the import found the disc complete and returned). It opens the picker:
  // the files picked replace the disc's, and cancelling keeps it.
  if (disc_status_ready() != 1) return disc_import_ensure(g_folder);
  return pick_attempts(g_folder, true);
}

int disc_import_prepare(void (*progress)()) {
  if (!g_folder[0]) return 0;
  int cue = 0, t1 = 0, t2 = 0;
  disc_folder_scan(g_folder, &cue, &t1, &t2);
  if (!(cue && t1 && t2) || exes_bound(g_folder)) return 0;
  disc_log("disc import: preparing the disc in %s", g_folder);
  exes_set_progress(progress);
  const int ensured = exes_ensure(g_folder, 0);
  exes_set_progress(nullptr);
  return ensured == 0 ? 1 : -1;
}

namespace {

// The request of a pick whose callback had not returned when its picker was
// ended. The callback still writes it, so it stays alive, and no picker
// opens on the folder before it is done.
disc_pick_request* g_abandoned = nullptr;

// Whether an abandoned pick is still at work; one that has finished is
// forgotten.
bool abandoned_pick_busy() {
  if (!g_abandoned) return false;
  if (!g_abandoned->done.load(std::memory_order_acquire)) return true;
  delete g_abandoned;
  g_abandoned = nullptr;
  return false;
}

int pick_attempts(const char* folder, bool keep_ready) {
  const disc_import_services& s = g_seams;
  std::unique_ptr<disc_pick_request> owned = std::make_unique<disc_pick_request>();
  std::string last_text;  // the box of the previous attempt
  for (int attempt = 0; attempt < kDiscImportAttempts; ++attempt) {
    disc_pick_request& request = *owned;
    clear_request(&request, attempt, folder);
    // Whether this attempt's box says what it says without the player
    // having been shown a picker.
    bool no_picker;
    bool judged = false;
    if (abandoned_pick_busy()) {
      disc_log("disc import: the last pick has not ended yet; no picker opens");
      snprintf(request.reason, sizeof request.reason, kTextPickBusy, folder);
      no_picker = true;
    } else if (disc_file_make_folder(folder) != 0) {
      const std::string why = disc_file_error();
      disc_log("disc import: cannot create the disc folder %s: %s", folder, why.c_str());
      snprintf(request.reason, sizeof request.reason, kTextFolderNotMade, folder, why.c_str());
      no_picker = true;
    } else {
      disc_log("disc import: opening the file picker — pick the .cue AND the .bin files of "
               "Bolto Skyrift (USA) in one go");
      s.show_open_dialog(disc_pick_callback, &request, nullptr, kPickerTitle, kFilters, 1, nullptr,
                         true);
      const pick_wait waited = await_pick(s, request);
      const bool timed_out = waited == pick_wait::dialog_timed_out;
      const bool stalled = waited == pick_wait::copy_stalled;
      if (timed_out) disc_log("disc import: picker timed out");
      char stall_text[kDiscReasonSize] = "";
      if (stalled) {
        std::string what;
        {
          std::lock_guard<std::mutex> hold(request.working_lock);
          what = request.working_on;
        }
        disc_log("disc import: the copy of %s made no progress for %d s; giving up on this pick",
                 what.c_str(), kDiscCopyStallSeconds);
        snprintf(stall_text, sizeof stall_text, kTextCopyStalled, what.c_str(),
                 kDiscCopyStallSeconds);
      }
      // The picker is over before anything else happens: one that has not
      // answered is ended and its callback awaited, so no two attempts ever
      // work on the folder at once.
      // MENDED: a callback that never returned held the program here for
      // ever. It is awaited for a while; one that is still at work then (a
      // read on a hung drive) is left to end on its own thread (its
      // request with it: nothing it writes reaches a later attempt), and
      // no picker opens on the folder until it has.
      const bool ended = s.end_dialog() != 0;
      // MENDED: the picker's last image stayed in the game window until
      // something else drew it: its window was over ours until now.
      s.redraw();
      const bool done = request.done.load(std::memory_order_acquire);
      if (!ended) {
        disc_log("disc import: the file picker's thread has not ended; its pick is left to "
                 "end on its own");
        g_abandoned = owned.release();
        owned = std::make_unique<disc_pick_request>();
        clear_request(owned.get(), attempt, folder);
        if (stalled)
          snprintf(owned->reason, sizeof owned->reason, "%s", stall_text);
        else
          snprintf(owned->reason, sizeof owned->reason, kTextPickBusy, folder);
      } else if (done && request.result == 0) {
        disc_log("disc import: disc ready in %s", folder);
        return 0;
      } else if (keep_ready && attempt == 0 && done && request.cancelled &&
                 disc_status_ready() == 1) {
        // The disc that was ready stays when the player picked nothing.
        disc_log("disc import: the disc in %s stays", folder);
        return 0;
      } else if (timed_out) {
        snprintf(request.reason, sizeof request.reason, "%s", kTextTimedOut);
      } else if (stalled) {
        snprintf(request.reason, sizeof request.reason, "%s", stall_text);
      }
      no_picker = ended && !timed_out && request.picker_failed;
      // A pick the callback judged was judged by what the folder holds.
      judged = ended && done && !timed_out && !stalled && !request.cancelled &&
               !request.picker_failed;
    }
    // MENDED: a folder that held the whole disc by now (a copy that ended
    // after its attempt, files the player put there meanwhile) was not
    // looked at: the next cancel told the player that no files were
    // picked. A folder that is complete ends the import.
    if (!judged && !abandoned_pick_busy() && folder_ready(folder)) {
      disc_log("disc import: disc ready in %s", folder);
      return 0;
    }
    // The same box again, with no picker shown in between, would tell the
    // player nothing new: the import ends instead.
    const std::string text = box_text(*owned);
    if (no_picker && text == last_text) {
      disc_log("disc import: nothing changed since the last attempt; giving up");
      return -1;
    }
    last_text = text;

    const disc_box_button buttons[] = {{kDiscButtonTryAgain, "Try again"},
                                       {kDiscButtonQuit, "Quit"}};
    const disc_box box{kBoxTitle, text.c_str(), buttons, 2};
    int button = -1;
    if (s.show_message_box(&box, &button) < 0) {
      disc_log("disc import: message box failed (%s); retrying the picker", SDL_GetError());
      continue;
    }
    if (button != kDiscButtonTryAgain) {
      disc_log("disc import: user chose to quit");
      return -1;
    }
  }
  disc_log("disc import: gave up after %d picker attempts", kDiscImportAttempts);
  return -1;
}

}  // namespace

int disc_status_ready() {
  if (!g_folder[0]) return 0;
  std::string game = disc_game_folder(g_folder);
  uint8_t key[kStatusKeyBytes];
  status_key(game, key);
  if (g_status.valid && g_status.folder == g_folder && memcmp(g_status.key, key, sizeof key) == 0)
    return g_status.answer;
  int cue = 0, t1 = 0, t2 = 0;
  disc_folder_scan(g_folder, &cue, &t1, &t2);
  // MENDED: executables that verified counted whatever disc they came from,
  // so a complete disc showed as ready beside another disc's executables
  // before its own were ever extracted. Ready means this disc's own.
  int answer = cue && t1 && t2 && exes_bound(g_folder) ? 1 : 0;
  g_status.valid = true;
  g_status.folder = g_folder;
  memcpy(g_status.key, key, sizeof key);
  g_status.answer = answer;
  return answer;
}

void disc_import_reset_for_tests() {
  // A pick still at work keeps its request (it is never freed).
  abandoned_pick_busy();
  g_abandoned = nullptr;
  g_folder[0] = 0;
  g_named = false;
  g_status = status_cache{};
  g_seams = disc_import_default_seams();
}
