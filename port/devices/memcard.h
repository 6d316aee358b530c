// The two memory-card slots: raw 128 KiB card images kept in files on the
// host (the layout real cards have, so images are interchangeable with other
// tools' raw card files), the card's small file system of directory frames
// and block chains, and saving through a temporary file.
#pragma once

#include <cstdint>
#include <string>

// Image layout: 16 blocks of 8192 bytes, each 64 frames of 128 bytes. Block 0
// holds the header frame, one directory frame per data block, the
// broken-frame list and a copy of the header; blocks 1..15 hold file data.
constexpr uint32_t kCardImageSize = 131072;
constexpr uint32_t kCardBlockSize = 8192;
constexpr uint32_t kCardFrameSize = 128;
constexpr uint32_t kCardFrames = kCardImageSize / kCardFrameSize;
constexpr int kCardDataBlocks = 15;  // blocks 1..15
constexpr int kCardNameMax = 20;

// Directory frame states (u32 at byte 0).
constexpr uint32_t kCardStateFree = 0xA0;
constexpr uint32_t kCardStateFirst = 0x51;
constexpr uint32_t kCardStateMiddle = 0x52;
constexpr uint32_t kCardStateLast = 0x53;
constexpr uint32_t kCardStateDeletedFirst = 0xA1;
constexpr uint32_t kCardStateDeletedLast = 0xA3;
constexpr uint16_t kCardNoNext = 0xFFFF;

// One slot. A slot loads its image at the first access after its path was
// set, and again when the file on disk changed (a card swap).
struct card_slot {
  bool has_path = false;
  std::string path;            // the image file when has_path
  int32_t create_if_missing = 0;  // a missing file is a fresh formatted card
  int32_t loaded = 0;          // a load was attempted since the path was set
  int32_t present = 0;         // the slot holds a usable image
  int32_t exists = 0;          // the file existed at the last load or save
  int32_t new_card = 0;        // set by every load, cleared by the game
  int64_t file_time = 0;       // modification time (ns) at the last load or save
  int64_t file_size = 0;       // size at the last load or save
  uint8_t image[kCardImageSize] = {};
};

// A file of the card as the directory lists it.
struct card_dir_info {
  char name[kCardNameMax + 1];  // NUL-terminated
  uint32_t size;                // from the first block's frame
  int32_t first_block;          // 1..15
};

// Slot 0 or 1 (others are ignored): the image path (null or "" for no card)
// and whether a missing file counts as a fresh card. The next access loads.
void card_slot_set_path(int slot, const char* path, int create_if_missing);
// The slot's path, or null.
const char* card_slot_path(int slot);
// The record of slot 0 or 1, or null.
card_slot* card_slot_record(int slot);

// (Re)loads the slot from its file; a bad or unreadable image leaves the
// slot empty after a message.
void card_slot_load(card_slot* s);
// Loads every slot that has a path (start-up: a card the slots cannot use
// is reported then, not first when the game looks at it).
void card_slots_load();
// Writes the slot's image through "%s.tmp" and a rename. 0, or -1 after a
// message (the file on disk unchanged).
int card_slot_save(card_slot* s);

// The new-card flag (0/1) of a present card, -1 for no card; reloads first
// when the file changed on disk.
int card_slot_info(int slot);
int card_slot_present(int slot);
// 1 when present and the image begins with "MC".
int card_slot_formatted(int slot);
void card_slot_clear_new(int slot);

// Each change below is made on a copy of the image that becomes the slot's
// image only once it is saved; a card whose file changed on disk is reloaded
// instead and the change fails.

// Stores one 128-byte frame (0..1023) and saves. 0, or -1.
int card_slot_write_frame(int slot, uint32_t frame, const uint8_t* data);
// Formats a present card and saves. 0, or -1.
int card_slot_format(int slot);

// The n-th file (counting first blocks from block 1 up): 1 and *out, or 0.
int card_dir_entry(int slot, int n, card_dir_info* out);
// First block (1..15) of the file named by the first 20 characters of
// `name`, and *out when given; -1 when none or no card.
int card_find_file(int slot, const char* name, card_dir_info* out);
// Directory frames that are free or deleted.
int card_free_blocks(int slot);
// Makes a file of `blocks` (1..15) blocks from the lowest free or deleted
// frames. Its first block, or -1.
int card_create_file(int slot, const char* name, int blocks);
// Copies `size` bytes between `buffer` and the file starting at `first_block`,
// at `offset`, following its block chain; a write saves the card. `size`, or
// -1 (a read may have filled part of the buffer).
int32_t card_file_io(int slot, int first_block, uint32_t offset, uint8_t* buffer, uint32_t size,
                     int write);

// Writes the layout of a freshly formatted card.
void card_image_format(uint8_t* image);

// Test support: both slots without a path.
void card_slots_reset_for_tests();
