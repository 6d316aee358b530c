// The game's two executables: found in the ISO 9660 file system inside the
// disc's Track 1 image (whatever its sector layout), copied into the game
// folder, and accepted only when size and digest match the release.
#pragma once

#include <cstddef>
#include <cstdint>

#include "port/frontend/disc_identity.h"

constexpr size_t kIsoUserBytes = 2048;
constexpr int kIsoMaxDepth = 4;  // directories searched below the root
// Directory sectors one search reads at most (8 MiB of records; a disc's
// whole tree is a few dozen sectors).
constexpr int64_t kIsoMaxDirectorySectors = 4096;

// An open Track 1 image and the layout its sectors were found in.
struct iso_image {
  int fd;
  int64_t sector_size;  // 2352, 2336 or 2048
  int64_t offset;       // of the 2048 user bytes within a sector
};

// The 2048 user bytes of logical sector `n`; false when they cannot be read
// whole.
bool iso_read_user(const iso_image* image, int64_t sector, uint8_t out[kIsoUserBytes]);
// Tries the four layouts in turn (raw Mode 2 Form 1, raw Mode 1, Mode 2
// without sync and header, plain 2048-byte sectors) and takes the first
// whose sector 16 holds a primary volume descriptor. False when none does.
bool iso_detect_layout(int fd, iso_image* out);

struct iso_result {
  int found;
  uint32_t extent;  // first sector of the file
  uint32_t length;  // bytes
};
// Searches the directory at `extent` (`length` bytes) and the directories
// below it, up to kIsoMaxDepth levels below the root (depth 0), for a file
// named `name` (any case; a ";" and the version after it are ignored).
// Each directory extent is read once, and the search reads at most
// kIsoMaxDirectorySectors directory sectors: past that it ends not found.
void iso_find_file(const iso_image* image, uint32_t extent, uint32_t length, const char* name,
                   iso_result* result, int depth);

// 1 when the entry's file in the folder has the entry's size and, when the
// entry has one, its digest; 0 otherwise (missing, unreadable, different).
// The file's SHA-1 goes to `digest` when one is given.
int exe_verify(const char* folder, const disc_exe& entry,
               uint8_t digest[kSha1DigestBytes] = nullptr);
// 1 when both executables in the game folder verify (the second is tested
// only when the first passes).
int exes_verified(const char* game_folder);
// The executables in a game folder belong to the disc they were extracted
// from: a record beside them (kDiscRecordName) holds that disc's Track 1
// size, the SHA-1 of its primary volume descriptor and the executables'
// SHA-1s as the disc's own file system holds them, taken at extraction.
// Discs in sibling folders share one game folder, so executables count as
// installed only for a disc that matches their record in all of these,
// its executables included, and only while the installed files still have
// the recorded digests.
constexpr const char kDiscRecordName[] = "disc-record.txt";
struct disc_record {
  int64_t track1_size;
  uint8_t volume[kSha1DigestBytes];
  uint8_t exes[kDiscExeCount][kSha1DigestBytes];
};
// The Track 1 image's size and volume-descriptor digest; false when it is
// not a readable disc image.
bool disc_record_of_track(const char* track_path, disc_record* out);
// Both executables as the Track 1 image's own file system holds them: their
// SHA-1s; false when the image cannot be read or either is missing or
// does not verify.
bool disc_exe_digests(const char* track_path, uint8_t out[kDiscExeCount][kSha1DigestBytes]);
// The record in the game folder; false when there is none, it is not a
// regular file or it does not read as one.
bool disc_record_read(const char* game_folder, disc_record* out);
// 1 when both executables in the game folder verify and are the ones
// extracted from the Track 1 image at `track_path` (its record matches the
// image, the executables on it and the files); 0 otherwise.
int exes_bound_to(const char* game_folder, const char* track_path);
// exes_bound_to for the disc folder's Track 1 and the game folder beside it;
// 0 when the folder has no Track 1.
int exes_bound(const char* disc_folder);

// Extracts both executables from the Track 1 image into the game folder,
// with the record that binds them to that image.
// 0, or with a message for the player in `error` (when given): -1 when the
// disc is at fault, -2 when the game folder cannot be created or written
// (the message names the folder and the system's error).
int exes_extract(const char* track_path, const char* game_folder, char* error, size_t error_size);
// Makes sure the game folder beside the disc folder holds both executables,
// verified and extracted from this disc: unless `force`, executables that
// already verify and are bound to the folder's Track 1 are kept;
// otherwise they are extracted from the folder's Track 1. 0, or -1 (no
// Track 1, or the disc at fault), or -2 (the game folder cannot be created
// or written); an extraction's message for the player goes to `error`.
int exes_ensure(const char* disc_folder, int force, char* error = nullptr, size_t error_size = 0);

// Called now and then while the executables are read, hashed or copied,
// so that a caller can keep its window alive meanwhile (null: none).
void exes_set_progress(void (*progress)());

// Test support: the size-only notice may be logged again; no progress call.
void exes_reset_for_tests();
