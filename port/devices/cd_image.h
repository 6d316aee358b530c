// The disc image: a cue sheet naming raw 2352-byte tracks, opened once at
// start-up, and raw sectors served by absolute sector number.
#pragma once

#include <cstdint>

constexpr int kCdMaxTracks = 8;
constexpr int kCdRawSectorBytes = 2352;
constexpr int kCdDataSectorBytes = 2048;
constexpr int kCdDataOffset = 24;  // user data of a Mode 2 Form 1 sector

// One track: it owns the whole of its data file.
struct cd_track {
  int32_t fd;      // open descriptor of the track's data file
  int32_t start;   // absolute sector of its first sector
  int32_t length;  // sectors: the file's size / 2352
  int32_t audio;   // 1 for an AUDIO track
  int32_t index1;  // INDEX 01 position inside the file, in sectors (0 when absent)
};

// `location` is a cue sheet (a name ending in ".cue", any case) or a folder
// holding one (the first ".cue" entry in name order). 0 when at least one
// track was loaded; -1 with one line saying why otherwise.
int cd_image_open(const char* location);
// Reads a cue sheet into the track table. 0, or -1 with one line saying why
// (the table is then left as it was).
int cd_cue_parse(const char* path);

// The 2352 bytes of an absolute sector: the bytes read (2352 on success;
// fewer at the end of a file or for a sector in no track, where nothing is
// read), or -1 when the file cannot be read there.
int cd_read_raw(int32_t sector, uint8_t* buffer);
// 1 when the table holds a track.
int cd_has_disc();
// The 2048 user-data bytes of a sector (from byte 24 of the raw sector); 0,
// or -1 with the buffer zero-filled when the sector cannot be read whole.
int cd_read_data(int32_t sector, uint8_t* buffer);

// The track table (rows 0 .. count - 1).
int cd_track_count();
const cd_track* cd_tracks();

// Test support: closes the track files and empties the table.
void cd_image_reset_for_tests();
