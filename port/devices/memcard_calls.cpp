// The memory-card library calls over the card slots.
#include "port/devices/memcard_calls.h"

#include <cstring>
#include <string>

#include "port/core/base/log.h"
#include "port/core/console/kernel.h"
#include "port/core/runtime/guest_memory.h"
#include "port/devices/memcard.h"

namespace {

constexpr uint32_t kChannelSlot0 = 0x00;
constexpr uint32_t kChannelSlot1 = 0x10;

// "bu" + slot digit + "0:" begins every path on a card device.
constexpr size_t kDevicePrefixLength = 5;

constexpr uint32_t kOpenRead = 0x0001;
constexpr uint32_t kOpenWrite = 0x0002;
constexpr uint32_t kOpenCreate = 0x0200;
constexpr int kOpenBlocksShift = 16;

constexpr uint32_t kFirstDescriptor = 2;
constexpr int kDescriptors = 4;
constexpr uint32_t kTransferUnit = 128;
constexpr uint32_t kTransferLimit = 0x80000000;

constexpr uint32_t kFailed = 0xFFFFFFFF;  // -1 to the game

// The 40-byte directory entry handed to the game.
constexpr uint32_t kEntrySize = 40;
constexpr uint32_t kEntryName = 0;
constexpr uint32_t kEntryAttribute = 20;
constexpr uint32_t kEntryFileSize = 24;
constexpr uint32_t kEntryNext = 28;
constexpr uint32_t kEntryFirstBlock = 32;
constexpr uint32_t kEntryAttributeFile = 0x51;

// Keys of the rate-limited log lines (compared by identity).
const char kOpenKey[] = "open";
const char kCardWriteKey[] = "card write";
constexpr int kOpenLines = 4;
constexpr int kCardWriteLines = 8;

struct descriptor {
  bool open;
  int slot;
  int first_block;
  uint32_t flags;
  uint32_t position;
  uint32_t size;
};
descriptor g_fds[kDescriptors];

// One directory search at a time.
struct search_state {
  int slot = -1;
  std::string pattern;
  int index = 0;
};
search_state g_search;

int slot_of_channel(uint32_t channel) {
  if (channel == kChannelSlot0) return 0;
  if (channel == kChannelSlot1) return 1;
  return -1;
}

// Slot 0 or 1 of a path that begins with "bu00:" or "bu10:", else -1.
int device_slot(const std::string& path) {
  if (path.size() < kDevicePrefixLength || path.compare(0, 2, "bu") != 0 || path[3] != '0' ||
      path[4] != ':')
    return -1;
  if (path[2] == '0') return 0;
  if (path[2] == '1') return 1;
  return -1;
}

// The guest address of a host pointer handed over by the dispatcher (0 for
// none or one outside guest memory; no guest window starts at 0).
uint32_t guest_address(const void* p) { return p ? guest_addr_of_ptr(p) : 0; }

// The range [p, p + n) must lie wholly in guest memory; else one line names
// the call and the range.
bool guest_range_ok(const char* call, const char* what, const void* p, uint32_t n) {
  uint32_t address = guest_address(p);
  if (address && guest_range_ptr(address, n) == p) return true;
  port_log("%s: %s at 0x%08X (%u bytes) lies outside guest memory", call, what, address, n);
  return false;
}

// The NUL-terminated string at `p`, read no further than the end of the
// guest memory window it starts in; else one line names the call.
bool guest_string(const char* call, const char* what, const char* p, std::string* out) {
  uint32_t address = guest_address(p);
  if (address && guest_ptr(address) == reinterpret_cast<const uint8_t*>(p)) {
    uint32_t end = address >= port::kScratchpadBase && address < port::kScratchpadEnd
                       ? port::kScratchpadEnd
                       : guest_memory_size();
    if (const void* nul = memchr(p, 0, end - address)) {
      out->assign(p, static_cast<const char*>(nul));
      return true;
    }
  }
  port_log("%s: %s at 0x%08X runs outside guest memory", call, what, address);
  return false;
}

void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

descriptor* open_descriptor(uint32_t fd) {
  if (fd < kFirstDescriptor || fd >= kFirstDescriptor + kDescriptors) return nullptr;
  descriptor* d = &g_fds[fd - kFirstDescriptor];
  return d->open ? d : nullptr;
}

// '?' matches any one character, '*' the rest of the name (also nothing);
// the end of the pattern matches only the end of the name.
bool name_matches(const std::string& pattern, const char* name) {
  for (size_t i = 0;; ++i) {
    if (i == pattern.size()) return name[i] == 0;
    if (pattern[i] == '*') return true;
    if (name[i] == 0) return false;
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
}

void fill_entry(uint8_t* entry, const card_dir_info& e) {
  memset(entry, 0, kEntrySize);
  memcpy(entry + kEntryName, e.name, strlen(e.name));
  put32(entry + kEntryAttribute, kEntryAttributeFile);
  put32(entry + kEntryFileSize, e.size);
  put32(entry + kEntryNext, 0);
  put32(entry + kEntryFirstBlock, uint32_t(e.first_block));
}

// The next file of the search that matches its pattern; the search ends
// when the card's files run out.
void* search_step(void* entry) {
  while (g_search.slot >= 0) {
    card_dir_info e;
    if (!card_dir_entry(g_search.slot, g_search.index++, &e)) {
      g_search.slot = -1;
      break;
    }
    if (name_matches(g_search.pattern, e.name)) {
      fill_entry(static_cast<uint8_t*>(entry), e);
      return entry;
    }
  }
  return nullptr;
}

uint32_t transfer(const char* call, uint32_t fd, uint8_t* buffer, uint32_t n, bool write) {
  descriptor* d = open_descriptor(fd);
  if (!d || n % kTransferUnit != 0 || n >= kTransferLimit) return kFailed;
  if (uint64_t(d->position) + n > d->size) return kFailed;
  if (!(d->flags & (write ? kOpenWrite : kOpenRead))) return kFailed;
  if (!guest_range_ok(call, "buffer", buffer, n)) return kFailed;
  if (card_file_io(d->slot, d->first_block, d->position, buffer, n, write) != int32_t(n))
    return kFailed;
  d->position += n;
  if (write)
    port_log_limited(kCardWriteKey, kCardWriteLines, "memory card: wrote 0x%lX bytes to slot %d",
                     static_cast<unsigned long>(n), d->slot + 1);
  return n;
}

}  // namespace

uint32_t card_bu_init() { return 0; }

uint32_t card_info(uint32_t channel) {
  int slot = slot_of_channel(channel);
  int info = slot < 0 ? -1 : card_slot_info(slot);
  uint32_t spec = info < 0 ? kCardEventNoCard : info ? kCardEventNewCard : kCardEventDone;
  kernel_deliver_event(kCardEventClassSoftware, spec);
  return 1;
}

uint32_t card_load(uint32_t channel) {
  int slot = slot_of_channel(channel);
  uint32_t spec = kCardEventNoCard;
  if (slot >= 0 && card_slot_present(slot))
    spec = card_slot_formatted(slot) ? kCardEventDone : kCardEventNewCard;
  kernel_deliver_event(kCardEventClassSoftware, spec);
  return 1;
}

uint32_t card_clear(uint32_t channel) {
  int slot = slot_of_channel(channel);
  uint32_t spec = kCardEventNoCard;
  if (slot >= 0 && card_slot_present(slot)) {
    card_slot_clear_new(slot);
    spec = kCardEventDone;
  }
  kernel_deliver_event(kCardEventClassHardware, spec);
  return 1;
}

uint32_t card_write(uint32_t channel, uint32_t frame, uint8_t* buffer) {
  int slot = slot_of_channel(channel);
  uint32_t spec = kCardEventNoCard;
  if (slot >= 0 && card_slot_present(slot)) {
    spec = kCardEventError;
    if (guest_range_ok("_card_write", "buffer", buffer, kCardFrameSize) &&
        card_slot_write_frame(slot, frame, buffer) == 0)
      spec = kCardEventDone;
  }
  kernel_deliver_event(kCardEventClassHardware, spec);
  return 1;
}

uint32_t card_new_card() { return 1; }
void card_func_8007FC88(uint32_t) {}
void card_func_8007FCE0() {}

uint32_t card_file_open(const char* path, uint32_t flags) {
  std::string p;
  if (!guest_string("open", "path", path, &p)) return kFailed;
  int slot = device_slot(p);
  if (slot < 0) {
    port_log_limited(kOpenKey, kOpenLines, "open(\"%s\", 0x%lX): not a memory card path",
                     p.c_str(), static_cast<unsigned long>(flags));
    return kFailed;
  }
  std::string name = p.substr(kDevicePrefixLength);
  if (!card_slot_formatted(slot) || name.empty() || name.size() > size_t(kCardNameMax))
    return kFailed;

  // A descriptor is taken before anything is created, so that an open that
  // fails leaves no new file behind.
  descriptor* d = nullptr;
  for (descriptor& f : g_fds) {
    if (!f.open) {
      d = &f;
      break;
    }
  }
  if (!d) return kFailed;

  card_dir_info info;
  int first;
  if (flags & kOpenCreate) {
    int blocks = int(flags >> kOpenBlocksShift);
    if (blocks < 1) blocks = 1;
    first = card_create_file(slot, name.c_str(), blocks);
    if (first < 0 || card_find_file(slot, name.c_str(), &info) != first) {
      port_log("memory card: cannot create %s (%d blocks, %d free)", p.c_str(), blocks,
               card_free_blocks(slot));
      return kFailed;
    }
    port_log("memory card: created %s (%u bytes) in slot %d", p.c_str(), info.size, slot + 1);
  } else {
    first = card_find_file(slot, name.c_str(), &info);
    if (first < 0) return kFailed;
  }
  *d = {true, slot, first, flags, 0, info.size};
  return kFirstDescriptor + uint32_t(d - g_fds);
}

uint32_t card_file_read(uint32_t fd, uint8_t* buffer, uint32_t n) {
  return transfer("read", fd, buffer, n, false);
}

uint32_t card_file_write(uint32_t fd, uint8_t* buffer, uint32_t n) {
  return transfer("write", fd, buffer, n, true);
}

uint32_t card_file_close(uint32_t fd) {
  descriptor* d = open_descriptor(fd);
  if (!d) return kFailed;
  d->open = false;
  return fd;
}

uint32_t card_format(const char* path) {
  std::string p;
  if (!guest_string("format", "path", path, &p)) return 0;
  int slot = device_slot(p);
  if (slot < 0 || card_slot_format(slot) != 0) return 0;
  port_log("memory card: formatted slot %d", slot + 1);
  return 1;
}

void* card_firstfile(const char* pattern, void* entry) {
  g_search = search_state{};
  std::string p;
  if (!guest_range_ok("firstfile", "entry", entry, kEntrySize) ||
      !guest_string("firstfile", "pattern", pattern, &p))
    return nullptr;
  int slot = device_slot(p);
  if (slot >= 0) {
    g_search.slot = card_slot_present(slot) ? slot : -1;
    g_search.pattern = p.substr(kDevicePrefixLength, kCardNameMax);
  }
  return search_step(entry);
}

void* card_nextfile(void* entry) {
  if (!guest_range_ok("nextfile", "entry", entry, kEntrySize)) return nullptr;
  return search_step(entry);
}

uint32_t pc_open(const char* name, uint32_t, uint32_t) {
  std::string n;
  if (guest_string("PCopen", "name", name, &n))
    port_log("PCopen(\"%s\"): no development host", n.c_str());
  return kFailed;
}

uint32_t pc_read(uint32_t, uint32_t) { return kFailed; }
uint32_t pc_func_8007699C(uint32_t) { return kFailed; }

void card_calls_reset_for_tests() {
  for (descriptor& d : g_fds) d = descriptor{};
  g_search = search_state{};
}
