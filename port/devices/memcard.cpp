// The memory-card slots: loading, swap detection, the directory and block
// chains of the card's file system, and saving every change whole.
#include "port/devices/memcard.h"

#include <cstring>
#include <memory>

#include "port/core/base/log.h"
#include "port/devices/memcard_file.h"

namespace {

constexpr int kSlots = 2;
card_slot g_slots[kSlots];

// Frames of block 0.
constexpr uint32_t kHeaderFrame = 0;
constexpr uint32_t kFirstBrokenFrame = 16;
constexpr uint32_t kBrokenFrames = 20;
constexpr uint32_t kFirstReservedFrame = 36;
constexpr uint32_t kHeaderCopyFrame = 63;
constexpr uint32_t kCheckByte = 127;

// Fields of a directory frame.
constexpr uint32_t kDirState = 0;
constexpr uint32_t kDirSize = 4;
constexpr uint32_t kDirNext = 8;
constexpr uint32_t kDirName = 10;

constexpr uint32_t kNoBrokenFrame = 0xFFFFFFFF;

uint8_t* frame_at(uint8_t* image, uint32_t frame) { return image + frame * kCardFrameSize; }
const uint8_t* frame_at(const uint8_t* image, uint32_t frame) {
  return image + frame * kCardFrameSize;
}

uint32_t get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// Byte 127 of a frame of block 0: the XOR of bytes 0..126.
void set_check(uint8_t* frame) {
  uint8_t x = 0;
  for (uint32_t i = 0; i < kCheckByte; ++i) x ^= frame[i];
  frame[kCheckByte] = x;
}

uint32_t dir_state(const uint8_t* image, int block) { return get32(frame_at(image, block) + kDirState); }
bool dir_is_free(uint32_t state) {
  return state == kCardStateFree || (state >= kCardStateDeletedFirst && state <= kCardStateDeletedLast);
}

// The 20-character name field as a string (it has no NUL when it is full).
size_t name_field_length(const uint8_t* frame) {
  const void* nul = memchr(frame + kDirName, 0, kCardNameMax);
  return nul ? size_t(static_cast<const uint8_t*>(nul) - (frame + kDirName)) : kCardNameMax;
}

card_slot* slot_of(int slot) { return slot >= 0 && slot < kSlots ? &g_slots[slot] : nullptr; }

// The slot, loaded when it was not yet.
card_slot* loaded_slot(int slot) {
  card_slot* s = slot_of(slot);
  if (s && !s->loaded) card_slot_load(s);
  return s;
}

// Whether the file differs from what the slot saw at its last load or save:
// it appeared, vanished, or has another time or size. A path that cannot be
// looked at counts as unchanged.
bool changed_on_disk(const card_slot& s) {
  if (!s.has_path) return false;
  card_file_seen now;
  int error = 0;
  if (card_file_look(s.path.c_str(), &now, &error) != 0) return false;
  if (now.exists != (s.exists != 0)) return true;
  return now.exists && (now.mtime_ns != s.file_time || now.size != s.file_size);
}

// Before a change: a card changed from outside is reloaded (the game then
// sees a new card) and the change is refused, so that the stale image never
// overwrites it.
bool swapped_before_change(card_slot* s) {
  if (!changed_on_disk(*s)) return false;
  card_slot_load(s);
  return true;
}

// Saves `image` as the slot's file; it becomes the slot's image only when
// the save succeeded.
int save_image(card_slot* s, const uint8_t* image) {
  if (!s->has_path) return -1;
  std::string tmp = s->path + ".tmp";
  card_file_seen seen;
  int error = 0;
  switch (card_file_save(s->path.c_str(), tmp.c_str(), image, kCardImageSize, &seen, &error)) {
    case card_save_result::ok:
      break;
    case card_save_result::cannot_write:
      port_log("memory card: cannot write %s: %s", tmp.c_str(), strerror(error));
      return -1;
    case card_save_result::cannot_replace:
      port_log("memory card: cannot replace %s: %s", s->path.c_str(), strerror(error));
      return -1;
  }
  if (image != s->image) memcpy(s->image, image, kCardImageSize);
  s->exists = 1;
  s->file_time = seen.mtime_ns;
  s->file_size = seen.size;
  return 0;
}

// A working copy of the slot's image for one change.
std::unique_ptr<uint8_t[]> copy_of(const card_slot& s) {
  std::unique_ptr<uint8_t[]> copy(new uint8_t[kCardImageSize]);
  memcpy(copy.get(), s.image, kCardImageSize);
  return copy;
}

// The next block of a chain from `block`'s directory frame: 1..15, 0 at the
// end of the chain, -1 for a next field that points outside the card.
int next_block(const uint8_t* image, int block) {
  uint16_t next = get16(frame_at(image, block) + kDirNext);
  if (next == kCardNoNext) return 0;
  int n = int(next) + 1;
  return n >= 1 && n <= kCardDataBlocks ? n : -1;
}

}  // namespace

void card_image_format(uint8_t* image) {
  memset(image, 0, kCardBlockSize);
  uint8_t* header = frame_at(image, kHeaderFrame);
  header[0] = 'M';
  header[1] = 'C';
  set_check(header);
  for (int block = 1; block <= kCardDataBlocks; ++block) {
    uint8_t* f = frame_at(image, block);
    put32(f + kDirState, kCardStateFree);
    put16(f + kDirNext, kCardNoNext);
    set_check(f);
  }
  for (uint32_t i = 0; i < kBrokenFrames; ++i) {
    uint8_t* f = frame_at(image, kFirstBrokenFrame + i);
    put32(f + kDirState, kNoBrokenFrame);
    put16(f + kDirNext, kCardNoNext);
    set_check(f);
  }
  memset(frame_at(image, kFirstReservedFrame), 0xFF,
         (kHeaderCopyFrame - kFirstReservedFrame) * kCardFrameSize);
  memcpy(frame_at(image, kHeaderCopyFrame), header, kCardFrameSize);
  memset(image + kCardBlockSize, 0xFF, kCardImageSize - kCardBlockSize);
}

void card_slot_set_path(int slot, const char* path, int create_if_missing) {
  card_slot* s = slot_of(slot);
  if (!s) return;
  s->has_path = path && *path;
  s->path = s->has_path ? path : "";
  s->create_if_missing = create_if_missing;
  s->loaded = 0;
  s->present = 0;
}

void card_slots_load() {
  for (card_slot& s : g_slots)
    if (s.has_path) card_slot_load(&s);
}

const char* card_slot_path(int slot) {
  card_slot* s = slot_of(slot);
  return s && s->has_path ? s->path.c_str() : nullptr;
}

card_slot* card_slot_record(int slot) { return slot_of(slot); }

void card_slot_load(card_slot* s) {
  s->loaded = 1;
  s->present = 0;
  s->exists = 0;
  s->new_card = 1;
  if (!s->has_path) return;
  const char* path = s->path.c_str();
  card_file_seen seen;
  int error = 0;
  // Read into a scratch image: a bad file leaves the old contents alone.
  std::unique_ptr<uint8_t[]> image(new uint8_t[kCardImageSize]);
  card_load_result r = card_file_load(path, image.get(), kCardImageSize, &seen, &error);
  if (seen.exists) {
    s->exists = 1;
    s->file_time = seen.mtime_ns;
    s->file_size = seen.size;
  }
  switch (r) {
    case card_load_result::missing:
      if (s->create_if_missing) {
        card_image_format(s->image);
        s->present = 1;
      }
      return;
    case card_load_result::wrong_size:
      if (seen.folder)
        port_log("memory card: %s is a folder, not a 128 KB raw card image%s", path,
                 ": slot left empty");
      else
        port_log("memory card: %s is not a 128 KB raw card image%s", path, ": slot left empty");
      return;
    case card_load_result::failed:
      port_log("memory card: cannot read %s: %s", path, strerror(error));
      return;
    case card_load_result::ok:
      memcpy(s->image, image.get(), kCardImageSize);
      s->present = 1;
      return;
  }
}

int card_slot_save(card_slot* s) { return save_image(s, s->image); }

int card_slot_info(int slot) {
  card_slot* s = slot_of(slot);
  if (!s) return -1;
  if (!s->loaded || changed_on_disk(*s)) card_slot_load(s);
  return s->present ? s->new_card : -1;
}

int card_slot_present(int slot) {
  card_slot* s = loaded_slot(slot);
  return s && s->present ? 1 : 0;
}

int card_slot_formatted(int slot) {
  card_slot* s = loaded_slot(slot);
  return s && s->present && s->image[0] == 'M' && s->image[1] == 'C' ? 1 : 0;
}

void card_slot_clear_new(int slot) {
  if (card_slot* s = loaded_slot(slot)) s->new_card = 0;
}

int card_slot_write_frame(int slot, uint32_t frame, const uint8_t* data) {
  card_slot* s = loaded_slot(slot);
  if (!s || !s->present || frame >= kCardFrames || !data) return -1;
  if (swapped_before_change(s)) return -1;
  std::unique_ptr<uint8_t[]> image = copy_of(*s);
  memcpy(frame_at(image.get(), frame), data, kCardFrameSize);
  if (save_image(s, image.get()) != 0) return -1;
  s->new_card = 0;
  return 0;
}

int card_slot_format(int slot) {
  card_slot* s = loaded_slot(slot);
  if (!s || !s->present) return -1;
  if (swapped_before_change(s)) return -1;
  std::unique_ptr<uint8_t[]> image(new uint8_t[kCardImageSize]);
  card_image_format(image.get());
  return save_image(s, image.get());
}

int card_dir_entry(int slot, int n, card_dir_info* out) {
  card_slot* s = loaded_slot(slot);
  if (!s || !s->present || n < 0) return 0;
  for (int block = 1; block <= kCardDataBlocks; ++block) {
    if (dir_state(s->image, block) != kCardStateFirst) continue;
    if (n-- > 0) continue;
    const uint8_t* f = frame_at(s->image, block);
    size_t len = name_field_length(f);
    memcpy(out->name, f + kDirName, len);
    memset(out->name + len, 0, sizeof out->name - len);
    out->size = get32(f + kDirSize);
    out->first_block = block;
    return 1;
  }
  return 0;
}

int card_find_file(int slot, const char* name, card_dir_info* out) {
  if (!name) return -1;
  size_t want = strnlen(name, kCardNameMax);
  card_dir_info e;
  for (int n = 0; card_dir_entry(slot, n, &e); ++n) {
    if (strlen(e.name) != want || memcmp(e.name, name, want) != 0) continue;
    if (out) *out = e;
    return e.first_block;
  }
  return -1;
}

int card_free_blocks(int slot) {
  card_slot* s = loaded_slot(slot);
  if (!s || !s->present) return 0;
  int free = 0;
  for (int block = 1; block <= kCardDataBlocks; ++block) free += dir_is_free(dir_state(s->image, block));
  return free;
}

int card_create_file(int slot, const char* name, int blocks) {
  card_slot* s = loaded_slot(slot);
  if (!s || !s->present || !name || blocks < 1 || blocks > kCardDataBlocks) return -1;
  if (swapped_before_change(s)) return -1;
  if (card_find_file(slot, name, nullptr) >= 0) return -1;

  int chain[kCardDataBlocks];
  int taken = 0;
  for (int block = 1; block <= kCardDataBlocks && taken < blocks; ++block)
    if (dir_is_free(dir_state(s->image, block))) chain[taken++] = block;
  if (taken < blocks) return -1;

  std::unique_ptr<uint8_t[]> image = copy_of(*s);
  for (int i = 0; i < blocks; ++i) {
    uint8_t* f = frame_at(image.get(), chain[i]);
    memset(f + kDirSize, 0, kCheckByte - kDirSize);
    bool first = i == 0, last = i == blocks - 1;
    put32(f + kDirState, first ? kCardStateFirst : last ? kCardStateLast : kCardStateMiddle);
    if (first) {
      put32(f + kDirSize, uint32_t(blocks) * kCardBlockSize);
      memcpy(f + kDirName, name, strnlen(name, kCardNameMax));
    }
    put16(f + kDirNext, last ? kCardNoNext : uint16_t(chain[i + 1] - 1));
    set_check(f);
  }
  if (save_image(s, image.get()) != 0) return -1;
  return chain[0];
}

int32_t card_file_io(int slot, int first_block, uint32_t offset, uint8_t* buffer, uint32_t size,
                     int write) {
  card_slot* s = loaded_slot(slot);
  if (!s || !s->present || first_block < 1 || first_block > kCardDataBlocks) return -1;
  if (size > 0 && !buffer) return -1;
  if (write && swapped_before_change(s)) return -1;

  // Writes go to a copy that replaces the image only once it is saved;
  // reads come straight from the image.
  std::unique_ptr<uint8_t[]> copy = write ? copy_of(*s) : nullptr;
  uint8_t* image = write ? copy.get() : s->image;

  // Only next fields that name a block of the card are followed, and a chain
  // has at most 15 blocks, so a corrupt directory can neither leave the
  // image nor loop.
  int block = first_block;
  int blocks_seen = 1;
  while (offset >= kCardBlockSize) {
    block = next_block(image, block);
    if (block <= 0 || ++blocks_seen > kCardDataBlocks) return -1;
    offset -= kCardBlockSize;
  }
  uint32_t done = 0;
  while (true) {
    uint32_t n = size - done < kCardBlockSize - offset ? size - done : kCardBlockSize - offset;
    uint8_t* data = image + uint32_t(block) * kCardBlockSize + offset;
    if (write) memcpy(data, buffer + done, n);
    else memcpy(buffer + done, data, n);
    done += n;
    if (done == size) break;
    block = next_block(image, block);
    if (block <= 0 || ++blocks_seen > kCardDataBlocks) return -1;
    offset = 0;
  }
  if (write && save_image(s, image) != 0) return -1;
  return int32_t(size);
}

void card_slots_reset_for_tests() {
  for (card_slot& s : g_slots) card_slot_set_path(int(&s - g_slots), nullptr, 0);
}
