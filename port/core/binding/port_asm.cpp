#include "port/core/binding/port_asm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "port/core/base/log.h"
#include "port/core/runtime/guest_memory.h"
#include "port/core/console/gte.h"

namespace {

const char* const kMnemonics[kAsmOpCount] = {
    "nop",  "lw",   "lh",   "lhu",  "lb",   "lbu",  "sw",    "sh",    "sb",    "sra",
    "sll",  "srl",  "addu", "subu", "addiu", "move", "mtc2", "mfc2", "ctc2", "cfc2",
    "lwc2", "swc2", "rtps", "rtpt", "nclip", "avsz3", "avsz4", "dpcs", "mvmva", "break",
};

constexpr int kMaxMnemonic = 15;
constexpr int32_t kFirstOpsCapacity = 8;
constexpr uint32_t kGteRegMask = 31;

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

bool is_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

class asm_parser {
 public:
  explicit asm_parser(asm_site_node* node) : node_(node), s_(node->text) {}

  // The list belongs to the node from the start (its count stays -1 until
  // the whole text is parsed), so nothing is lost however parsing ends.
  void parse() {
    int32_t capacity = kFirstOpsCapacity;
    int32_t count = 0;
    free(node_->ops);
    node_->count = -1;
    asm_op* ops = static_cast<asm_op*>(malloc(sizeof(asm_op) * size_t(capacity)));
    if (!ops) abort();
    node_->ops = ops;
    for (;;) {
      skip();
      if (*s_ == 0) break;
      if (*s_ == ';' || *s_ == '\n') {
        ++s_;
        continue;
      }
      if (count == capacity) {
        capacity *= 2;
        ops = static_cast<asm_op*>(realloc(ops, sizeof(asm_op) * size_t(capacity)));
        if (!ops) abort();
        node_->ops = ops;
      }
      ops[count++] = statement();
    }
    node_->ops = ops;
    node_->count = count;
  }

 private:
  [[noreturn]] void fail(const char* reason, const char* at) {
    fprintf(stderr, "port_asm: %s at \"%s\" in \"%s\" (%s)\n", reason, at, node_->text,
            key_of(node_));
    fault_end();
  }

  void skip() {
    while (*s_ == ' ' || *s_ == '\t') ++s_;
  }

  // An unsigned number at the current character: 0x hexadecimal, a leading
  // 0 octal, else decimal. False when no digit is there.
  bool digits(uint32_t* out) {
    uint32_t base = 10;
    if (s_[0] == '0' && (s_[1] == 'x' || s_[1] == 'X') && digit_value(s_[2]) < 16) {
      base = 16;
      s_ += 2;
    } else if (s_[0] == '0') {
      base = 8;
    } else if (!is_digit(*s_)) {
      return false;
    }
    uint32_t v = 0;
    while (digit_value(*s_) < int(base)) v = v * base + uint32_t(digit_value(*s_++));
    *out = v;
    return true;
  }

  // A signed number after optional spaces.
  int32_t number() {
    skip();
    const char* at = s_;
    bool negative = false;
    if (*s_ == '-' || *s_ == '+') negative = *s_++ == '-';
    uint32_t v;
    if (!digits(&v)) fail("number expected", at);
    return int32_t(negative ? 0u - v : v);
  }

  // $n (scratch register) or %n (operand word, kAsmOperandBase + n).
  int32_t reg() {
    skip();
    const char* at = s_;
    int32_t base = 0;
    if (*s_ == '$') {
      base = 0;
    } else if (*s_ == '%') {
      base = kAsmOperandBase;
    } else {
      fail("register expected", at);
    }
    ++s_;
    uint32_t n;
    if (!digits(&n)) fail("number expected", s_);
    if (n >= uint32_t(base ? kAsmMaxOperands : kAsmScratchRegs)) fail("register expected", at);
    return base + int32_t(n);
  }

  void expect(char c, const char* reason) {
    skip();
    if (*s_ != c) fail(reason, s_);
    ++s_;
  }
  void comma() { expect(',', "',' expected"); }

  // %n alone (that operand word as the base, offset 0), or [offset](reg).
  void memory(asm_op* op) {
    skip();
    if (*s_ == '%') {
      op->base = reg();
      op->imm = 0;
      return;
    }
    op->imm = *s_ == '(' ? 0 : number();
    expect('(', "'(' expected");
    op->base = reg();
    expect(')', "')' expected");
  }

  asm_op statement() {
    const char* at = s_;
    int len = 0;
    while (is_alnum(s_[len])) ++len;
    int code = -1;
    if (len > 0 && len <= kMaxMnemonic) {
      for (int i = 0; i < kAsmOpCount && code < 0; ++i)
        if (int(strlen(kMnemonics[i])) == len && memcmp(kMnemonics[i], at, size_t(len)) == 0)
          code = i;
    }
    if (code < 0) fail("unsupported instruction", at);
    s_ += len;

    asm_op op = {};
    op.op = code;
    op.p[0] = 1;
    switch (code) {
      case kAsmNclip:
        op.p[0] = 0;
        break;
      case kAsmNop: case kAsmRtps: case kAsmRtpt: case kAsmAvsz3: case kAsmAvsz4: case kAsmDpcs:
        break;
      case kAsmLw: case kAsmLh: case kAsmLhu: case kAsmLb: case kAsmLbu:
      case kAsmSw: case kAsmSh: case kAsmSb: case kAsmLwc2: case kAsmSwc2:
        op.first = reg();
        comma();
        memory(&op);
        break;
      case kAsmMove: case kAsmMtc2: case kAsmMfc2: case kAsmCtc2: case kAsmCfc2:
        op.first = reg();
        comma();
        op.base = reg();
        break;
      case kAsmAddu: case kAsmSubu:
        op.first = reg();
        comma();
        op.base = reg();
        comma();
        op.third = reg();
        break;
      case kAsmSra: case kAsmSll: case kAsmSrl: case kAsmAddiu:
        op.first = reg();
        comma();
        op.base = reg();
        comma();
        op.imm = number();
        break;
      case kAsmMvmva:
        for (int i = 0; i < 5; ++i) {
          if (i) comma();
          op.p[i] = number();
        }
        break;
      case kAsmBreak:
        op.imm = number();
        break;
    }
    return op;
  }

  asm_site_node* node_;
  const char* s_;
};

// ---- execution -------------------------------------------------------------------

class asm_machine {
 public:
  asm_machine(const asm_site_node* node, uint8_t* operands) : node_(node), operands_(operands) {}

  void run() {
    for (int32_t i = 0; i < node_->count; ++i) step(node_->ops[i]);
  }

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
  if (node->count < 0 || !node->ops) asm_parser(node).parse();
  asm_machine(node, operands).run();
}

void port_asm_run_site(uint32_t site, uint32_t operands) {
  asm_site_node*& bucket = g_buckets[(site >> 4) & (kSiteBuckets - 1)];
  asm_site_node* node = bucket;
  while (node && node->site != site) node = node->next;
  if (!node) {
    const uint8_t* record = checked_range(site, 8);
    uint32_t text = read_word(record + kAsmSiteTextWord);
    uint32_t key = read_word(record + kAsmSiteKeyWord);
    node = static_cast<asm_site_node*>(calloc(1, sizeof(asm_site_node)));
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
    if (!text_whole) {
      fprintf(stderr, "port_asm: text runs past the end of guest memory at \"\" in \"%s\" (%s)\n",
              node->text, key_of(node));
      fault_end();
    }
  }
  port_asm(node, operands ? boot64_check(operands) : nullptr);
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
}
