#include "port/core/binding/port_asm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "port/core/base/log.h"
#include "port/core/runtime/guest_memory.h"
#include "port/core/runtime/module.h"
#include "port/core/console/gte.h"

namespace {

constexpr int32_t kFirstOpsCapacity = 8;
constexpr uint32_t kGteRegMask = port::kAsmGteRegMask;

constexpr int kSiteBuckets = 256;
asm_site_node* g_buckets[kSiteBuckets];

const char* key_of(const asm_site_node* node) { return node->key ? node->key : "?"; }

void (*g_fault_end)() = port::abnormal_end;

// The end of the process after a fault's line.
[[noreturn]] void fault_end() {
  fflush(stderr);
  g_fault_end();
  abort();  // a replaced end must not return
}

// A guest range for the runner: translated as host services do, or the end
// of the process with the translation's message.
uint8_t* checked_range(uint32_t address, uint32_t length) {
  uint8_t* p = guest_range_ptr(address, length);
  if (!p) {
    fprintf(stderr, "boot64_check: MIPS address 0x%08X outside guest memory\n", address);
    fault_end();
  }
  return p;
}

// ---- parsing ---------------------------------------------------------------------

// The node's list as the text's operations are read: it belongs to the
// node from the start (its count stays -1 until the whole text is parsed),
// so nothing is lost however parsing ends. It starts with room for 8 and
// doubles when full.
struct list_sink {
  asm_site_node* node;
  int32_t count = 0;
  int32_t capacity = kFirstOpsCapacity;

  void add(const asm_op& op) {
    if (count == capacity) {
      capacity *= 2;
      asm_op* ops = static_cast<asm_op*>(realloc(node->ops, sizeof(asm_op) * size_t(capacity)));
      if (!ops) abort();
      node->ops = ops;
    }
    node->ops[count++] = op;
  }
};

void parse(asm_site_node* node) {
  free(node->ops);
  node->count = -1;
  node->ops = static_cast<asm_op*>(malloc(sizeof(asm_op) * size_t(kFirstOpsCapacity)));
  if (!node->ops) abort();
  list_sink sink{node};
  const port::asm_parse_fault fault = port::asm_parse(node->text, sink);
  if (fault.reason) {
    fprintf(stderr, "port_asm: %s at \"%s\" in \"%s\" (%s)\n", fault.reason, fault.at, node->text,
            key_of(node));
    fault_end();
  }
  node->count = sink.count;
}

// ---- execution -------------------------------------------------------------------

class asm_machine {
 public:
  asm_machine(const asm_site_node* node, uint8_t* operands) : node_(node), operands_(operands) {}

  void run() {
    for (int32_t i = 0; i < node_->count; ++i) step(node_->ops[i]);
  }
  const uint32_t* scratch() const { return scratch_; }

 private:
  uint8_t* operand_word(int32_t n) {
    uint8_t* base = guest_memory_base();
    uint8_t* w = operands_ ? operands_ + 4 * n : nullptr;
    if (!w || !base || w < base || w + 4 > base + guest_memory_size()) {
      fprintf(stderr, "port_asm: operand %d outside guest memory (%s)\n", int(n), key_of(node_));
      fault_end();
    }
    return w;
  }

  uint32_t get(int32_t x) {
    if (x < kAsmScratchRegs) return scratch_[x];
    uint32_t v;
    memcpy(&v, operand_word(x - kAsmOperandBase), 4);
    return v;
  }
  void set(int32_t x, uint32_t v) {
    if (x < kAsmScratchRegs)
      scratch_[x] = v;
    else
      memcpy(operand_word(x - kAsmOperandBase), &v, 4);
  }

  uint8_t* at(const asm_op& o, uint32_t width) {
    return checked_range(get(o.base) + uint32_t(o.imm), width);
  }
  uint32_t load(const asm_op& o, uint32_t width) {
    uint32_t v = 0;
    memcpy(&v, at(o, width), width);
    return v;
  }
  void store(const asm_op& o, uint32_t width, uint32_t v) { memcpy(at(o, width), &v, width); }

  void step(const asm_op& o) {
    const uint32_t shift = uint32_t(o.imm) & 31;
    switch (o.op) {
      case kAsmNop: break;
      case kAsmLw: set(o.first, load(o, 4)); break;
      case kAsmLh: set(o.first, uint32_t(int32_t(int16_t(load(o, 2))))); break;
      case kAsmLhu: set(o.first, load(o, 2)); break;
      case kAsmLb: set(o.first, uint32_t(int32_t(int8_t(load(o, 1))))); break;
      case kAsmLbu: set(o.first, load(o, 1)); break;
      case kAsmSw: store(o, 4, get(o.first)); break;
      case kAsmSh: store(o, 2, get(o.first)); break;
      case kAsmSb: store(o, 1, get(o.first)); break;
      case kAsmSra: set(o.first, uint32_t(int32_t(get(o.base)) >> shift)); break;
      case kAsmSll: set(o.first, get(o.base) << shift); break;
      case kAsmSrl: set(o.first, get(o.base) >> shift); break;
      case kAsmAddu: set(o.first, get(o.base) + get(o.third)); break;
      case kAsmSubu: set(o.first, get(o.base) - get(o.third)); break;
      case kAsmAddiu: set(o.first, get(o.base) + uint32_t(o.imm)); break;
      case kAsmMove: set(o.first, get(o.base)); break;
      case kAsmMtc2: gte_write_data(uint32_t(o.base) & kGteRegMask, get(o.first)); break;
      case kAsmCtc2: gte_write_control(uint32_t(o.base) & kGteRegMask, get(o.first)); break;
      case kAsmMfc2: set(o.first, gte_read_data(uint32_t(o.base) & kGteRegMask)); break;
      case kAsmCfc2: set(o.first, gte_read_control(uint32_t(o.base) & kGteRegMask)); break;
      case kAsmLwc2: gte_write_data(uint32_t(o.first) & kGteRegMask, load(o, 4)); break;
      case kAsmSwc2: store(o, 4, gte_read_data(uint32_t(o.first) & kGteRegMask)); break;
      case kAsmRtps: gte_rtps(uint32_t(o.p[0]), uint32_t(o.p[4])); break;
      case kAsmRtpt: gte_rtpt(uint32_t(o.p[0]), uint32_t(o.p[4])); break;
      case kAsmDpcs: gte_dpcs(uint32_t(o.p[0]), uint32_t(o.p[4])); break;
      case kAsmNclip: gte_nclip(); break;
      case kAsmAvsz3: gte_avsz3(); break;
      case kAsmAvsz4: gte_avsz4(); break;
      case kAsmMvmva:
        gte_mvmva(uint32_t(o.p[0]), uint32_t(o.p[1]), uint32_t(o.p[2]), uint32_t(o.p[3]),
                  uint32_t(o.p[4]));
        break;
      case kAsmBreak:
        fprintf(stderr, "port_asm: break 0x%X reached (%s)\n", uint32_t(o.imm), key_of(node_));
        fault_end();
    }
  }

  const asm_site_node* node_;
  uint8_t* operands_;
  uint32_t scratch_[kAsmScratchRegs] = {};
};

uint32_t read_word(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}

// A guest string copied into a new host string. It ends at its NUL or at the
// end of the guest window it starts in (the scratchpad ends at its 1 KiB),
// whichever comes first; *terminated tells which.
char* copy_guest_string(uint32_t address, bool* terminated) {
  const uint8_t* s = boot64_check(address);
  uint32_t folded = guest_addr_of_ptr(s);
  uint32_t end = guest_memory_size();
  if (folded >= port::kScratchpadBase && folded < port::kScratchpadEnd) end = port::kScratchpadEnd;
  uint32_t room = end - folded;
  const void* nul = memchr(s, 0, room);
  *terminated = nul != nullptr;
  size_t length = nul ? size_t(static_cast<const uint8_t*>(nul) - s) : room;
  char* copy = static_cast<char*>(malloc(length + 1));
  if (!copy) abort();
  memcpy(copy, s, length);
  copy[length] = '\0';
  return copy;
}

}  // namespace

void port_asm(asm_site_node* node, uint8_t* operands) {
  if (node->count < 0 || !node->ops) parse(node);
  asm_machine(node, operands).run();
}

namespace {

// The runner's table of sites: a record's handle word is its node's place
// here, with the native code of the node's text (none when the text has
// none or the site has not been parsed yet).
struct site_slot {
  asm_site_node* node;
  port::asm_native_code native;
};
site_slot* g_slots = nullptr;
uint32_t g_slot_count = 0, g_slot_capacity = 0;

asm_site_node* create_node(uint32_t site) {
  const uint8_t* record = checked_range(site, 8);
  uint32_t text = read_word(record + kAsmSiteTextWord);
  uint32_t key = read_word(record + kAsmSiteKeyWord);
  asm_site_node*& bucket = g_buckets[(site >> 4) & (kSiteBuckets - 1)];
  asm_site_node* node = static_cast<asm_site_node*>(calloc(1, sizeof(asm_site_node)));
  if (!node) abort();
  node->site = site;
  // The node keeps copies: the parser and every later message read only
  // what lay in guest memory when the site was first run.
  bool text_whole = false, key_whole = false;
  node->text = copy_guest_string(text, &text_whole);
  node->key = key ? copy_guest_string(key, &key_whole) : nullptr;
  node->count = -1;
  node->ops = nullptr;
  node->next = bucket;
  bucket = node;
  if (g_slot_count == g_slot_capacity) {
    g_slot_capacity = g_slot_capacity ? 2 * g_slot_capacity : 256;
    g_slots = static_cast<site_slot*>(realloc(g_slots, sizeof(site_slot) * g_slot_capacity));
    if (!g_slots) abort();
  }
  node->handle = g_slot_count;
  g_slots[g_slot_count++] = {node, {}};
  if (!text_whole) {
    fprintf(stderr, "port_asm: text runs past the end of guest memory at \"\" in \"%s\" (%s)\n",
            node->text, key_of(node));
    fault_end();
  }
  return node;
}

// The site's slot: by the record's handle word when it names this site's
// node, else by the site cache (made on the first run), the handle word
// then set.
site_slot& slot_of(uint32_t site) {
  uint8_t* record = guest_range_ptr(site, kAsmSiteHandleWord + 4);
  if (record) {
    const uint32_t handle = read_word(record + kAsmSiteHandleWord);
    if (handle < g_slot_count && g_slots[handle].node->site == site) return g_slots[handle];
  }
  asm_site_node* node = g_buckets[(site >> 4) & (kSiteBuckets - 1)];
  while (node && node->site != site) node = node->next;
  if (!node) node = create_node(site);
  if (record) memcpy(record + kAsmSiteHandleWord, &node->handle, 4);
  return g_slots[node->handle];
}

bool operands_inside(const uint8_t* operands, int32_t words) {
  if (words == 0) return true;
  const uint8_t* base = guest_memory_base();
  return operands && base && operands >= base &&
         operands + 4 * size_t(words) <= base + guest_memory_size();
}

// The scratch file of a block's native code: one per thread that runs
// blocks (the runner's own lives on its stack).
thread_local uint32_t t_scratch[kAsmScratchRegs];

void run_native(const port::asm_native_code& code, uint8_t* operands, uint32_t* scratch_out) {
  uint32_t scratch[kAsmScratchRegs] = {};
  uint8_t* memory = guest_memory_base();
  code.run(scratch, operands, memory, memory ? guest_memory_size() : 0);
  if (scratch_out) memcpy(scratch_out, scratch, sizeof scratch);
}

// Any call: the site's slot by its handle or the cache (made on its first
// run, when its text is parsed and its native code taken), then the native
// code or the list.
[[gnu::noinline]] void run_site(uint32_t site, uint32_t operands) {
  site_slot& slot = slot_of(site);
  uint8_t* words = operands ? boot64_check(operands) : nullptr;
  if (slot.native.run && operands_inside(words, slot.native.operand_words)) {
    run_native(slot.native, words, nullptr);
    return;
  }
  asm_site_node* node = slot.node;
  if (node->count < 0 || !node->ops) {
    // The first run parses the text (and reports its faults); from then on
    // a text with native code runs that.
    parse(node);
    if (const port::asm_native_code* code = port::asm_native_for_text(node->text)) {
      g_slots[node->handle].native = *code;
      if (operands_inside(words, code->operand_words)) {
        run_native(*code, words, nullptr);
        return;
      }
    }
  }
  asm_machine(node, words).run();
}

}  // namespace

void port_asm_run_site(uint32_t site, uint32_t operands) {
  // The usual call, straight through: the record and the operand words in
  // RAM or above it, the record's handle naming its parsed node, the text's
  // native code. It does what the way below does for such a call.
  uint8_t* const memory = guest_memory_base();
  const uint64_t size = memory ? guest_memory_size() : 0;
  if (site >= port::kRamBase && uint64_t(site) + kAsmSiteHandleWord + 4 <= size &&
      operands >= port::kRamBase && operands < size) {
    uint32_t handle;
    memcpy(&handle, memory + site + kAsmSiteHandleWord, 4);
    if (handle < g_slot_count) {
      const site_slot& s = g_slots[handle];
      if (s.node->site == site && s.native.run &&
          uint64_t(operands) + 4 * uint64_t(s.native.operand_words) <= size) {
        s.native.run(t_scratch, memory + operands, memory, size);
        return;
      }
    }
  }
  run_site(site, operands);
}

uint8_t* port::asm_native_guest(uint32_t address, uint32_t width) {
  return checked_range(address, width);
}

void port_asm_run_list(asm_site_node* node, uint8_t* operands, uint32_t scratch[kAsmScratchRegs]) {
  if (node->count < 0 || !node->ops) parse(node);
  asm_machine machine(node, operands);
  machine.run();
  memcpy(scratch, machine.scratch(), sizeof(uint32_t) * kAsmScratchRegs);
}

void port_asm_run_native(const port::asm_native_code& code, uint8_t* operands,
                         uint32_t scratch[kAsmScratchRegs]) {
  run_native(code, operands, scratch);
}

void port_asm_set_fault_end_for_tests(void (*end)()) {
  g_fault_end = end ? end : port::abnormal_end;
}

void port_asm_reset_for_tests() {
  for (asm_site_node*& head : g_buckets) {
    while (head) {
      asm_site_node* next = head->next;
      free(head->ops);
      free(const_cast<char*>(head->text));
      free(const_cast<char*>(head->key));
      free(head);
      head = next;
    }
  }
  free(g_slots);
  g_slots = nullptr;
  g_slot_count = g_slot_capacity = 0;
}
