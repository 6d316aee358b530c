// Clips of the XA audio files by packed id, and the unpacker of combined
// files: each chunk starts on a sector with a header and goes to its place
// (raw data to main memory, images to VRAM or the palette working image,
// sound banks to the sound library, music sequences to main memory).
#include "src/kapu_vex.exe/main/cd_files.h"

#include <cstdio>

#include "src/kapu_vex.exe/code_8002E7A8/menu.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/cd_driver.h"
#include "src/kapu_vex.exe/main/cd_queue.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// ---- packed ids and the clip tables ---------------------------------------------------

// Packed id: group in bits 28-29, index in bits 16-27, clip in bits 0-15;
// bit 30 asks for a looping clip.
constexpr uint32_t kIdGroupShift = 28;
constexpr uint32_t kIdGroupMask = 3;
constexpr uint32_t kIdIndexShift = 16;
constexpr uint32_t kIdIndexMask = 0xFFF;
constexpr uint32_t kIdClipMask = 0xFFFF;

// Per group: the address of its file list (file numbers by index) and of its
// clip directory (by index, the address of an array of Cd_xa_rec by clip).
constexpr uint32_t kXaFileLists = 0x80088F9C;
constexpr uint32_t kXaClipDirs = 0x80088EF8;
// Cd_xa_rec: start (sector offset in bits 0-23, channel in bits 24-28) and
// end (sector offset in bits 0-23).
constexpr uint32_t kXaRecBytes = 8;
constexpr port::field<uint32_t> kXaRecStart{0};
constexpr port::field<uint32_t> kXaRecEnd{4};
constexpr uint32_t kXaSectorMask = 0xFFFFFF;

struct clip_ref {
  int32_t file;  // the audio file's number
  guest_rec rec;  // its Cd_xa_rec
};

clip_ref resolve_clip(module_instance* m, uint32_t group, uint32_t id) {
  uint32_t index = (id >> kIdIndexShift) & kIdIndexMask;
  uint32_t clip = id & kIdClipMask;
  int32_t file = load_s32(m, load_u32(m, kXaFileLists + 4 * group) + 4 * index);
  uint32_t recs = load_u32(m, load_u32(m, kXaClipDirs + 4 * group) + 4 * index);
  return {file, guest_rec{m, recs + kXaRecBytes * clip}};
}

// ---- file names --------------------------------------------------------------------

// What the files the main executable loads by number are, for the player.
struct file_name {
  uint32_t file;
  const char* name;
};
constexpr file_name kFileNames[] = {
    {kTitleFile, "the title's pictures"},
    {kInGameFile, "the in-game file"},
    {kMenuFileBack, "the menu's top page"},
    {kFieldFile, "the field file"},
    {kGameOverFile, "the game-over picture"},
    {kStartFile, "the start-up file"},
    {kMojiDataFile, "the text windows' data"},
    {kPageFileEarly, "the world map"},
    {kPageFileLate, "the world map of three pages"},
    {kMenuFileTexts, "the menu's item and equipment pages"},
    {kMenuFileParts, "the menu's parts and weapon pages"},
    {kTravelFile, "the travel module"},
    {kTravelFileAlt, "the second travel module"},
};

// The file's name, or "" where the game gives it none: a world map page
// by the pages' table, else the list above.
const char* file_name_of(module_instance* m, uint32_t file, char* out, size_t size) {
  for (uint32_t k = 0; k < kMapPagesTwo + kMapPagesThree; ++k) {
    if (uint32_t(load_s16(m, kMapPageFiles + 2 * k)) != file) continue;
    bool three = k >= kMapPagesTwo;
    snprintf(out, size, "page %u of the world map of %s pages", three ? k - kMapPagesTwo + 1 : k + 1,
             three ? "three" : "two");
    return out;
  }
  for (const file_name& n : kFileNames)
    if (n.file == file) return n.name;
  return "";
}

// ---- combined files --------------------------------------------------------------------

// Cd_chunk: the header at the start of every chunk's first sector.
constexpr port::field<int32_t> kChunkType{0};
constexpr port::field<int32_t> kChunkSize{4};     // payload bytes (types 0, 7, 8)
constexpr port::field<int32_t> kChunkSectors{8};  // header sector included (types 0, 5)
// The type's own words, word k at +12 + 4 k.
constexpr port::field<int32_t> kChunkTypeWord{12};
constexpr uint32_t kWordBytes = 4;
// Type 0: where the data goes.
constexpr auto kChunkRawDest = kChunkTypeWord.nth(0, kWordBytes);
// Types 1 (its palette), 3 (in tiles: columns and rows), 4, 9 and 10.
constexpr auto kChunkX = kChunkTypeWord.nth(0, kWordBytes);
constexpr auto kChunkY = kChunkTypeWord.nth(1, kWordBytes);
constexpr auto kChunkWidth = kChunkTypeWord.nth(2, kWordBytes);
constexpr auto kChunkHeight = kChunkTypeWord.nth(3, kWordBytes);
// Type 5.
constexpr auto kChunkBankRecord = kChunkTypeWord.nth(0, kWordBytes);
constexpr auto kChunkBankNumber = kChunkTypeWord.nth(1, kWordBytes);
constexpr auto kChunkBankSpuAddr = kChunkTypeWord.nth(2, kWordBytes);
constexpr auto kChunkBankHeaderBytes = kChunkTypeWord.nth(3, kWordBytes);
// Types 7 and 8: the sequence record and number; the data's offset from
// the sequence area (type 7 its third word, type 8 its fourth, after the
// package's count of sequences).
constexpr auto kChunkSeqRecord = kChunkTypeWord.nth(0, kWordBytes);
constexpr auto kChunkSeqNumber = kChunkTypeWord.nth(1, kWordBytes);
constexpr auto kChunkSeqOffset = kChunkTypeWord.nth(2, kWordBytes);
constexpr auto kChunkPackageCount = kChunkTypeWord.nth(2, kWordBytes);
constexpr auto kChunkPackageOffset = kChunkTypeWord.nth(3, kWordBytes);
constexpr uint32_t kChunkPixels = 256;  // pixel data inside the header sector
constexpr uint32_t kChunkImageWords = 8;  // type 1: palette x, y, w, h, image x, y, w, h

constexpr int32_t kChunkEnd = -1;
constexpr int32_t kChunkRaw = 0;
constexpr int32_t kChunkTiledPalette = 1;
constexpr int32_t kChunkTiled = 3;
constexpr int32_t kChunkSmall = 4;
constexpr int32_t kChunkBank = 5;
constexpr int32_t kChunkSeq = 7;
constexpr int32_t kChunkSeqPackage = 8;
constexpr int32_t kChunkSmall2 = 9;
constexpr int32_t kChunkSmall64 = 10;

// Sub-states: 0 expects a header, otherwise the chunk type + 1.
constexpr uint32_t kSubHeader = 0;
constexpr uint32_t kSubRaw = kChunkRaw + 1;
constexpr uint32_t kSubTilesPalette = kChunkTiledPalette + 1;
constexpr uint32_t kSubTiles = kChunkTiled + 1;
constexpr uint32_t kSubBank = kChunkBank + 1;
constexpr uint32_t kSubSeq = kChunkSeq + 1;
constexpr uint32_t kSubSeqPackage = kChunkSeqPackage + 1;

// Unpacker state: the current chunk type and the chunk record, whose words
// each chunk type uses its own way.
constexpr uint32_t kChunkTypeNow = 0x80098A54;
constexpr uint32_t kChunkRec = 0x800C5604;
constexpr port::field<int32_t> kRecBytesLeft{0};
constexpr port::field<int32_t> kRecSectorsLeft{4};
// The chunk type's own words, word k at +8 + 4 k.
constexpr port::field<int32_t> kRecTypeWord{8};
constexpr port::field<int32_t> kRecColumn{48};
constexpr port::field<int32_t> kRecRow{52};
// Type 0.
constexpr auto kRecRawDest = kRecTypeWord.nth(0, kWordBytes);
// Type 1: palette x, y, width, height, image x, y, width, height.
constexpr auto kRecImageX = kRecTypeWord.nth(4, kWordBytes);
constexpr auto kRecImageY = kRecTypeWord.nth(5, kWordBytes);
constexpr auto kRecImageWidth = kRecTypeWord.nth(6, kWordBytes);
constexpr auto kRecImageHeight = kRecTypeWord.nth(7, kWordBytes);
// Type 3: x, y, columns, rows.
constexpr auto kRecTilesX = kRecTypeWord.nth(0, kWordBytes);
constexpr auto kRecTilesY = kRecTypeWord.nth(1, kWordBytes);
constexpr auto kRecColumns = kRecTypeWord.nth(2, kWordBytes);
constexpr auto kRecRows = kRecTypeWord.nth(3, kWordBytes);
// Type 5.
constexpr auto kRecBankRecord = kRecTypeWord.nth(0, kWordBytes);
constexpr auto kRecBankNumber = kRecTypeWord.nth(1, kWordBytes);
constexpr auto kRecBankSpuAddr = kRecTypeWord.nth(2, kWordBytes);
constexpr auto kRecBankHeaderLeft = kRecTypeWord.nth(3, kWordBytes);
constexpr auto kRecBankHeaderBuffer = kRecTypeWord.nth(4, kWordBytes);
constexpr port::field<uint8_t> kRecBankLoad{kRecTypeWord.nth(5, kWordBytes).offset};
// Type 7.
constexpr auto kRecSeqDest = kRecTypeWord.nth(2, kWordBytes);
constexpr port::field<uint8_t> kRecSeqLoad{kRecTypeWord.nth(3, kWordBytes).offset};
// Type 8.
constexpr auto kRecPackageDest = kRecTypeWord.nth(3, kWordBytes);
constexpr port::field<uint8_t> kRecPackageLoad{kRecTypeWord.nth(4, kWordBytes).offset};

// Image transfers.
constexpr uint32_t kImageRect = 0x8009BE48;
constexpr uint32_t kTileSide = 32;
constexpr uint32_t kTileShift = 5;
constexpr uint32_t kWideImageWidth = 64;
constexpr uint32_t kWideImageShift = 6;

// Palette lines left of these VRAM columns go to the palette working image
// instead of VRAM.
constexpr uint32_t kPaletteVramColumns = 320;  // type 1
constexpr uint32_t kSmallVramColumns = 256;    // types 4, 9, 10
// The working image, addressed by rows: VRAM lines 480..511 are rows
// 240..271, which start at the working image itself.
constexpr uint32_t kClutRowBytes = 512;
// One past the colour work's image: the upload area that follows it is
// also used as kClutUpload (fades.h).
constexpr uint32_t kClutWorkImageEnd = 0x800B1168;
constexpr uint32_t kCopyBlockBytes = 16;  // func_800176A4's blocks

// Whole sectors are copied in 32-byte blocks.
constexpr uint32_t kSectorBytes = 2048;
constexpr uint32_t kSectorBlocks = kSectorBytes / 32;

// Console RAM, where chunk data may go.
constexpr uint64_t kRamStart = 0x80000000;
constexpr uint64_t kRamEnd = 0x80200000;

// A combined file that breaks one of the rules below is damaged: the same
// bytes come again on a retry, so the run stops. The box names the file as
// the missing-file box does, says which rule it breaks and what to do.
[[noreturn]] void damaged(module_instance* m, const char* rule) {
  const uint32_t file = uint32_t(Cd_req_head(m).get(kCdReqA));
  static char reason[256];
  char page[64];
  const char* name = file_name_of(m, file, page, sizeof page);
  if (*name)
    snprintf(reason, sizeof reason, "game file %u (%s) is damaged (%s): check the disc image", file, name,
             rule);
  else
    snprintf(reason, sizeof reason, "game file %u is damaged (%s): check the disc image", file, rule);
  port_log("CD: file %d is damaged: %s", int(file), rule);
  port_stop(1, reason);
}

bool in_ram(uint32_t dest, uint32_t bytes) {
  uint64_t a = port::fold_compiled(dest);
  return a >= kRamStart && a + bytes <= kRamEnd;
}

uint32_t clut_row_of(int32_t y) { return uint32_t((y & ~0x100) + ((y >> 4) & 0x10)); }
uint32_t clut_addr(int32_t x, int32_t y) {
  return kClutRowBase + kClutRowBytes * clut_row_of(y) + 2 * uint32_t(x);
}
uint32_t clut_dirty_bit(int32_t y) { return uint32_t(((y + ((y >> 4) & 0x10)) & 31) ^ 16); }
// 16-byte blocks of a w x h palette area (an even number of them).
uint32_t clut_blocks(int32_t w, int32_t h) { return uint32_t(port::sar(port::imul(w, h), 3)) & ~1u; }

void check_clut_copy(module_instance* m, int32_t x, int32_t y, int32_t w, int32_t h) {
  uint64_t at = clut_addr(x, y);
  if (at < kClutWork || at + uint64_t(clut_blocks(w, h)) * kCopyBlockBytes > kClutWorkImageEnd)
    damaged(m, "a palette reaches outside the palette working image");
}

// Copies palette lines from the header sector to the working image and marks
// line y changed.
void clut_copy(module_instance* m, uint32_t sector, int32_t x, int32_t y, int32_t w, int32_t h) {
  func_800176A4(m, sector + kChunkPixels, clut_addr(x, y), clut_blocks(w, h));
  store_u32(m, kClutDirtyMask, load_u32(m, kClutDirtyMask) | port::shl(1, clut_dirty_bit(y)));
}

void set_rect(module_instance* m, int32_t x, int32_t y, int32_t w, int32_t h) {
  guest_rec r{m, kImageRect};
  r.set(kRectX, uint32_t(x));
  r.set(kRectY, uint32_t(y));
  r.set(kRectW, uint32_t(w));
  r.set(kRectH, uint32_t(h));
}

void set_rect_tile(module_instance* m) {
  guest_rec r{m, kImageRect};
  r.set(kRectW, kTileSide);
  r.set(kRectH, kTileSide);
}

void copy_bytes(module_instance* m, uint32_t from, uint32_t to, int32_t n) {
  for (int32_t i = 0; i < n; ++i) store_u8(m, to + uint32_t(i), load_u8(m, from + uint32_t(i)));
}

// Checks a header before its chunk writes anything.
void check_header(module_instance* m, guest_rec h) {
  int32_t type = h.get(kChunkType);
  uint32_t size = uint32_t(h.get(kChunkSize));
  switch (type) {
    case kChunkRaw:
      if (!in_ram(uint32_t(h.get(kChunkRawDest)), size)) damaged(m, "raw data reaches outside main memory");
      return;
    case kChunkTiledPalette: {
      int32_t x = h.get(kChunkX);
      if (x != -1 && uint32_t(x) < kPaletteVramColumns)
        check_clut_copy(m, x, h.get(kChunkY), h.get(kChunkWidth), h.get(kChunkHeight));
      return;
    }
    case kChunkTiled:
      return;
    case kChunkSmall:
    case kChunkSmall2:
    case kChunkSmall64: {
      int32_t x = h.get(kChunkX);
      if (uint32_t(x) < kSmallVramColumns)
        check_clut_copy(m, x, h.get(kChunkY), h.get(kChunkWidth), h.get(kChunkHeight));
      return;
    }
    case kChunkBank:
      if (uint32_t(h.get(kChunkBankRecord)) >= kSoundBankCount) damaged(m, "a sound bank record past the fifth");
      if (uint32_t(h.get(kChunkBankHeaderBytes)) > kSoundBankHeaderBytes)
        damaged(m, "a sound bank header longer than its buffer");
      return;
    case kChunkSeq:
    case kChunkSeqPackage: {
      if (uint32_t(h.get(kChunkSeqRecord)) >= kSoundSeqCount) damaged(m, "a sequence record past the fourth");
      int32_t offset = type == kChunkSeq ? h.get(kChunkSeqOffset) : h.get(kChunkPackageOffset);
      if (!in_ram(kSoundSeqArea + uint32_t(offset), size)) damaged(m, "sequence data reaches outside main memory");
      return;
    }
    default:
      damaged(m, "a chunk of an unknown type");
  }
}

// A chunk header in sector s. False for the end chunk.
bool unpack_header(module_instance* m, uint32_t s) {
  guest_rec h{m, s};
  guest_rec rec{m, kChunkRec};
  int32_t type = h.get(kChunkType);
  store_u32(m, kChunkTypeNow, uint32_t(type));
  if (type == kChunkEnd) {
    // The request is popped next step; this slot stays marked full until the
    // next stream start clears the flags.
    store_u32(m, kCdHandlerState, 4);
    return false;
  }
  check_header(m, h);
  rec.set(kRecBytesLeft, uint32_t(h.get(kChunkSize)));
  rec.set(kRecSectorsLeft, uint32_t(h.get(kChunkSectors)));
  uint32_t sub = uint32_t(type) + 1;
  switch (type) {
    case kChunkRaw:
      rec.set(kRecRawDest, uint32_t(h.get(kChunkRawDest)));
      rec.set(kRecSectorsLeft, uint32_t(rec.get(kRecSectorsLeft) - 1));
      break;
    case kChunkTiledPalette: {
      for (uint32_t i = 0; i < kChunkImageWords; ++i)
        rec.set(kRecTypeWord.nth(i, kWordBytes), load_u32(m, h.at(kChunkTypeWord.nth(i, kWordBytes))));
      rec.set(kRecColumn, 0);
      rec.set(kRecRow, 0);
      int32_t x = h.get(kChunkX), y = h.get(kChunkY);
      int32_t w = h.get(kChunkWidth), ht = h.get(kChunkHeight);
      if (x != -1) {
        if (uint32_t(x) < kPaletteVramColumns) {
          clut_copy(m, s, x, y, w, ht);
        } else {
          set_rect(m, x, y, w, ht);
          LoadImage(m, kImageRect, s + kChunkPixels);
        }
      }
      set_rect_tile(m);
      rec.set(kRecSectorsLeft, uint32_t(rec.get(kRecSectorsLeft) - 1));
      break;
    }
    case kChunkTiled:
      rec.set(kRecTilesX, uint32_t(h.get(kChunkX)));
      rec.set(kRecTilesY, uint32_t(h.get(kChunkY)));
      rec.set(kRecColumns, uint32_t(h.get(kChunkWidth)));
      rec.set(kRecRows, uint32_t(h.get(kChunkHeight)));
      rec.set(kRecColumn, 0);
      rec.set(kRecRow, 0);
      set_rect_tile(m);
      break;
    case kChunkSmall:
    case kChunkSmall2:
    case kChunkSmall64: {
      int32_t x = h.get(kChunkX), y = h.get(kChunkY);
      int32_t w = h.get(kChunkWidth), ht = h.get(kChunkHeight);
      if (uint32_t(x) < kSmallVramColumns) {
        clut_copy(m, s, x, y, w, ht);
      } else if (type == kChunkSmall64) {
        set_rect(m, x, y, kWideImageWidth, port::sar(port::imul(w, ht), kWideImageShift));
        LoadImage(m, kImageRect, s + kChunkPixels);
      } else {
        set_rect(m, x, y, w, ht);
        LoadImage(m, kImageRect, s + kChunkPixels);
      }
      sub = kSubHeader;  // no data sectors
      break;
    }
    case kChunkBank: {
      uint32_t b = uint32_t(h.get(kChunkBankRecord));
      uint32_t number = uint32_t(h.get(kChunkBankNumber));
      rec.set(kRecBankRecord, b);
      rec.set(kRecBankNumber, number);
      rec.set(kRecBankSpuAddr, uint32_t(h.get(kChunkBankSpuAddr)));
      rec.set(kRecBankHeaderLeft, uint32_t(h.get(kChunkBankHeaderBytes)));
      rec.set(kRecBankHeaderBuffer, kSoundBankHeaders + kSoundBankHeaderBytes * b);
      uint32_t load = 1;
      // The music's bank is skipped when it is loaded already, unless a
      // music change asks for it again (the music stops first).
      // QUIRK: the skip also holds on a retry after a failure during the
      // bank's data.
      if (b == kSoundMusicBank) {
        if (number == guest_rec{m, sound_bank(kSoundMusicBank)}.get(kSoundBankNumber)) load = 0;
        if (load_u32(m, kSoundFlags) & kSoundFlagMusicChange) {
          func_8001B33C(m);
          load = 1;
        }
      }
      rec.set(kRecBankLoad, load);
      if (load) {
        guest_rec bank{m, sound_bank(b)};
        bank.set(kSoundBankNumber, number);
        bank.set(kSoundBankSpuAddr, uint32_t(h.get(kChunkBankSpuAddr)));
        int32_t handle = bank.get(kSoundBankHandle);
        if (handle != kSoundNoBank) SsVabClose(m, uint32_t(handle));
      }
      rec.set(kRecSectorsLeft, uint32_t(rec.get(kRecSectorsLeft) - 1));
      break;
    }
    case kChunkSeq:
    case kChunkSeqPackage: {
      // QUIRK: a sequence whose number is recorded already is not copied
      // again, also on a retry after a failure during its data; its address
      // is updated all the same.
      guest_rec seq{m, sound_seq(uint32_t(h.get(kChunkSeqRecord)))};
      uint32_t number = uint32_t(h.get(kChunkSeqNumber));
      bool package = type == kChunkSeqPackage;
      uint32_t d = kSoundSeqArea + uint32_t(package ? h.get(kChunkPackageOffset) : h.get(kChunkSeqOffset));
      rec.set(package ? kRecPackageDest : kRecSeqDest, d);
      seq.set(kSoundSeqData, d);
      auto load = package ? kRecPackageLoad : kRecSeqLoad;
      rec.set(load, 0);
      if (seq.get(kSoundSeqNumber) != number) {
        seq.set(kSoundSeqNumber, number);
        if (package) seq.set(kSoundSeqCountInPackage, uint32_t(h.get(kChunkPackageCount)));
        rec.set(load, 1);
      }
      break;
    }
  }
  store_u32(m, kCdSecondState, sub);
  return true;
}

// Counts down a chunk's sectors; the chunk ends at 0.
void count_sector(module_instance* m, guest_rec rec) {
  int32_t left = rec.get(kRecSectorsLeft) - 1;
  rec.set(kRecSectorsLeft, uint32_t(left));
  if (left == 0) store_u32(m, kCdSecondState, kSubHeader);
}

// The next tile of a tiled image: column by column, row by row.
void load_tile(module_instance* m, uint32_t s, int32_t x, int32_t y, int32_t columns, int32_t rows) {
  guest_rec rec{m, kChunkRec};
  int32_t column = rec.get(kRecColumn), row = rec.get(kRecRow);
  guest_rec r{m, kImageRect};
  r.set(kRectX, uint32_t(column * int32_t(kTileSide) + x));
  r.set(kRectY, uint32_t(row * int32_t(kTileSide) + y));
  LoadImage(m, kImageRect, s);
  if (++column == columns) {
    column = 0;
    if (++row == rows) store_u32(m, kCdSecondState, kSubHeader);
  }
  rec.set(kRecColumn, uint32_t(column));
  rec.set(kRecRow, uint32_t(row));
}

// A data sector s of the current chunk.
void unpack_data(module_instance* m, uint32_t sub, uint32_t s) {
  guest_rec rec{m, kChunkRec};
  switch (sub) {
    case kSubRaw: {
      int32_t left = rec.get(kRecBytesLeft);
      uint32_t dest = uint32_t(rec.get(kRecRawDest));
      if (left > int32_t(kSectorBytes - 1)) {
        func_800176DC(m, s, dest, kSectorBlocks);
        rec.set(kRecBytesLeft, uint32_t(left - int32_t(kSectorBytes)));
        rec.set(kRecRawDest, dest + kSectorBytes);
      } else {
        // The last part of the payload; surplus sectors copy nothing.
        copy_bytes(m, s, dest, left);
        rec.set(kRecBytesLeft, 0);
      }
      count_sector(m, rec);
      return;
    }
    case kSubTilesPalette:
      load_tile(m, s, rec.get(kRecImageX), rec.get(kRecImageY), port::sar(rec.get(kRecImageWidth), kTileShift),
                port::sar(rec.get(kRecImageHeight), kTileShift));
      return;
    case kSubTiles:
      load_tile(m, s, rec.get(kRecTilesX), rec.get(kRecTilesY), rec.get(kRecColumns), rec.get(kRecRows));
      return;
    case kSubBank: {
      if (rec.get(kRecBankLoad) == 0) {
        count_sector(m, rec);
        return;
      }
      uint32_t b = uint32_t(rec.get(kRecBankRecord));
      guest_rec bank{m, sound_bank(b)};
      int32_t left = rec.get(kRecBankHeaderLeft);
      uint32_t buffer = uint32_t(rec.get(kRecBankHeaderBuffer));
      if (left > int32_t(kSectorBytes - 1)) {
        func_800176DC(m, s, buffer, kSectorBlocks);
        rec.set(kRecBankHeaderLeft, uint32_t(left - int32_t(kSectorBytes)));
        rec.set(kRecBankHeaderBuffer, buffer + kSectorBytes);
      } else if (left > 0) {
        // The header's last part: the bank opens, and the rest of this
        // sector is not used.
        func_80017684(m, s, buffer, uint32_t(left) / 4);
        rec.set(kRecBankHeaderLeft, 0);
        bank.set(kSoundBankHandle, SsVabOpenHeadSticky(m, kSoundBankHeaders + kSoundBankHeaderBytes * b, b,
                                                        uint32_t(rec.get(kRecBankSpuAddr))));
      } else {
        // QUIRK: a header of a whole number of sectors never opens the bank;
        // the body then goes to the record's old handle.
        uint32_t handle = uint32_t(bank.get(kSoundBankHandle));
        uint32_t r = SsVabTransBodyPartly(m, s, kSectorBytes, handle);
        if ((r & 0xFFFF) == (handle & 0xFFFF)) store_u32(m, kCdSecondState, kSubHeader);
        SsVabTransCompleted(m, 1);
      }
      return;
    }
    case kSubSeq:
    case kSubSeqPackage: {
      bool package = sub == kSubSeqPackage;
      auto dest_field = package ? kRecPackageDest : kRecSeqDest;
      uint32_t load = rec.get(package ? kRecPackageLoad : kRecSeqLoad);
      int32_t left = rec.get(kRecBytesLeft);
      uint32_t d = uint32_t(rec.get(dest_field));
      if (left > int32_t(kSectorBytes - 1)) {
        if (load) func_800176DC(m, s, d, kSectorBlocks);
        rec.set(kRecBytesLeft, uint32_t(left - int32_t(kSectorBytes)));
        rec.set(dest_field, d + kSectorBytes);
      } else {
        // QUIRK: a payload of a whole number of sectors ends only with the
        // sector after its last one.
        if (load) copy_bytes(m, s, d, left);
        store_u32(m, kCdSecondState, kSubHeader);
      }
      return;
    }
  }
}

}  // namespace

void cd_file_require(module_instance* m, uint32_t file) {
  if (cd_file(m, file).get(kCdFileLength) > 0) return;
  static char reason[160];
  char page[64];
  const char* name = file_name_of(m, file, page, sizeof page);
  if (*name)
    snprintf(reason, sizeof reason, "game file %u (%s) is missing: check the disc image", file, name);
  else
    snprintf(reason, sizeof reason, "game file %u is missing: check the disc image", file);
  port_log("CD: file %u has no sectors in the disc's file table", file);
  port_stop(1, reason);
}

// Queues the clip named by a packed id (command 4: its audio file, start and
// end words; bit 30 of the id marks a looping clip) and keeps the id and the
// head's start and end words for the XA watch.
uint32_t func_8001D58C(module_instance* m, uint32_t id) {
  fn_frame f(m);
  store_u32(m, kCdXaLastId, id);
  uint32_t slot = cd_queue_append(m, kCdCmdXaPlay);
  if (!slot) return 0;
  clip_ref clip = resolve_clip(m, (id >> kIdGroupShift) & kIdGroupMask, id);
  guest_rec r{m, slot};
  r.set(kCdReqA, uint32_t(clip.file));
  r.set(kCdReqB, clip.rec.get(kXaRecStart));
  r.set(kCdReqC, (id & kCdXaLoop) | clip.rec.get(kXaRecEnd));
  guest_rec head = Cd_req_head(m);
  store_u32(m, kCdXaLastStart, uint32_t(head.get(kCdReqB)));
  store_u32(m, kCdXaLastEnd, uint32_t(head.get(kCdReqC)));
  return 0;
}

// Queues a seek to the start sector of the clip named by a packed id.
// QUIRK: the group is taken from bits 28-31, so an id with bit 30 or 31 set
// reads past the four groups' tables.
uint32_t func_8001D648(module_instance* m, uint32_t id) {
  fn_frame f(m);
  clip_ref clip = resolve_clip(m, id >> kIdGroupShift, id);
  uint32_t sector = (clip.rec.get(kXaRecStart) & kXaSectorMask) +
                    uint32_t(cd_file(m, uint32_t(clip.file)).get(kCdFileSector));
  Cd_request_cmd7(m, sector);
  return 0;
}

void cd_unpack_slots(module_instance* m) {
  for (;;) {
    uint32_t ps = load_u32(m, kCdStreamParseSlot);
    if (load_u8(m, kCdStreamFull + ps) != 1) break;
    uint32_t s = cd_stream_slot(ps);
    uint32_t sub = load_u32(m, kCdSecondState);
    if (sub == kSubHeader) {
      if (!unpack_header(m, s)) return;
    } else {
      unpack_data(m, sub, s);
    }
    store_u8(m, kCdStreamFull + ps, 0);
    store_u32(m, kCdStreamParseSlot, cd_stream_next(ps));
  }
  // MENDED: the console code waited for an end chunk that a truncated file
  // never brings (until the time-out, then read the file again, for ever);
  // a file all of whose sectors are unpacked without one is damaged
  // (ADamagedCombinedFileStopsTheRun).
  if (load_s32(m, kCdBytesLeft) <= 0) damaged(m, "its sectors end without an end chunk");
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(cd_files,
    PORT_FN(0x8001D58C, func_8001D58C),
    PORT_FN(0x8001D648, func_8001D648))
