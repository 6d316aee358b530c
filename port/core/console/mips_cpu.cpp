// The R3000 interpreter: one guest routine per call, from its entry to the
// return sentinel, on a guest stack of its own nesting level. Three ways lead
// out of interpreted code: the BIOS vectors (a few A0 functions are served
// here), compiled functions offered through the call hook, and the host
// routines of the native call tables.
#include "port/core/console/mips_cpu.h"

#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "port/core/base/log.h"
#include "port/core/runtime/guest_access.h"
#include "port/core/runtime/guest_memory.h"
#include "port/core/console/hwreg.h"
#include "port/core/console/vblank.h"
#include "port/core/console/gte.h"

static_assert(std::endian::native == std::endian::little,
              "guest memory is read in the host's byte order");

namespace {

// ---- registers and encodings ----------------------------------------------------

enum reg_index : uint32_t {
  kRegV0 = 2,
  kRegV1 = 3,
  kRegA0 = 4,
  kRegA1 = 5,
  kRegA2 = 6,
  kRegA3 = 7,
  kRegT1 = 9,
  kRegGp = 28,
  kRegSp = 29,
  kRegFp = 30,
  kRegRa = 31,
};

enum opcode : uint32_t {
  kOpSpecial = 0x00,
  kOpRegimm = 0x01,
  kOpJ = 0x02,
  kOpJal = 0x03,
  kOpBeq = 0x04,
  kOpBne = 0x05,
  kOpBlez = 0x06,
  kOpBgtz = 0x07,
  kOpAddi = 0x08,
  kOpAddiu = 0x09,
  kOpSlti = 0x0A,
  kOpSltiu = 0x0B,
  kOpAndi = 0x0C,
  kOpOri = 0x0D,
  kOpXori = 0x0E,
  kOpLui = 0x0F,
  kOpCop0 = 0x10,
  kOpCop2 = 0x12,
  kOpLb = 0x20,
  kOpLh = 0x21,
  kOpLwl = 0x22,
  kOpLw = 0x23,
  kOpLbu = 0x24,
  kOpLhu = 0x25,
  kOpLwr = 0x26,
  kOpSb = 0x28,
  kOpSh = 0x29,
  kOpSwl = 0x2A,
  kOpSw = 0x2B,
  kOpSwr = 0x2E,
  kOpLwc2 = 0x32,
  kOpSwc2 = 0x3A,
};

enum special_fn : uint32_t {
  kFnSll = 0x00,
  kFnSrl = 0x02,
  kFnSra = 0x03,
  kFnSllv = 0x04,
  kFnSrlv = 0x06,
  kFnSrav = 0x07,
  kFnJr = 0x08,
  kFnJalr = 0x09,
  kFnSyscall = 0x0C,
  kFnBreak = 0x0D,
  kFnMfhi = 0x10,
  kFnMthi = 0x11,
  kFnMflo = 0x12,
  kFnMtlo = 0x13,
  kFnMult = 0x18,
  kFnMultu = 0x19,
  kFnDiv = 0x1A,
  kFnDivu = 0x1B,
  kFnAdd = 0x20,
  kFnAddu = 0x21,
  kFnSub = 0x22,
  kFnSubu = 0x23,
  kFnAnd = 0x24,
  kFnOr = 0x25,
  kFnXor = 0x26,
  kFnNor = 0x27,
  kFnSlt = 0x2A,
  kFnSltu = 0x2B,
};

constexpr uint32_t kRegimmLinkLt = 0x10;  // BLTZAL
constexpr uint32_t kRegimmLinkGe = 0x11;  // BGEZAL
constexpr uint32_t kCop0Mfc0 = 0;
constexpr uint32_t kCop0Mtc0 = 4;
constexpr uint32_t kRfe = 0x42000010;
constexpr uint32_t kCop2Command = 1u << 25;
constexpr uint32_t kCop2CommandMask = 0x01FFFFFF;
constexpr uint32_t kCop2Mfc2 = 0;
constexpr uint32_t kCop2Cfc2 = 2;
constexpr uint32_t kCop2Mtc2 = 4;
constexpr uint32_t kCop2Ctc2 = 6;
constexpr uint32_t kJumpRegionMask = 0xF0000000;
constexpr uint32_t kJumpTargetMask = 0x03FFFFFF;  // J and JAL: word index in the region
constexpr uint32_t kImmediateMask = 0xFFFF;

constexpr uint32_t kSyscallEnterCritical = 1;
constexpr uint32_t kSyscallExitCritical = 2;

// ---- BIOS -------------------------------------------------------------------

constexpr uint32_t kBiosA0 = 0xA0;
constexpr uint32_t kBiosB0 = 0xB0;
constexpr uint32_t kBiosC0 = 0xC0;
constexpr uint32_t kBiosFunctionMask = 0xFF;

enum bios_a0_fn : uint32_t {
  kBiosStrcat = 0x15,
  kBiosStrcmp = 0x17,
  kBiosStrncmp = 0x18,
  kBiosStrcpy = 0x19,
  kBiosStrlen = 0x1B,
  kBiosBzero = 0x28,
  kBiosMemcpy = 0x2A,
  kBiosMemset = 0x2B,
  kBiosRand = 0x2F,
  kBiosSrand = 0x30,
  kBiosPrintf = 0x3F,
};

constexpr uint32_t kRandMultiplier = 1103515245;
constexpr uint32_t kRandIncrement = 12345;
constexpr uint32_t kRandShift = 16;
constexpr uint32_t kRandMask = 0x7FFF;

// ---- runs -------------------------------------------------------------------

constexpr uint32_t kArgAreaOffset = 16;  // arguments 5 and up live at sp + 16
constexpr int kRunArgWords = 8;
constexpr int kHookArgWords = 16;    // a0-a3 and 12 stack words
constexpr int kNativeArgWords = 10;  // a0-a3 and 6 stack words

constexpr uint32_t kCodeAreaBytes = kMipsCodeAreaEnd - kMipsCodeAreaBase;
constexpr uint32_t kCodeAreaWords = kCodeAreaBytes / 4;

// Bit per word of the code area: set once the hook and the native table have
// both declined the address, so later steps there skip straight to the
// instruction. Cleared whenever the hook or the table selection changes.
std::atomic<uint32_t> g_plain[kCodeAreaWords / 32];

mips_call_hook g_hook = nullptr;
uint32_t g_gp = 0;
uint32_t g_cop0[32];
uint32_t g_bios_seed = 0;
thread_local int t_depth = 0;
// The interrupt mask that the innermost run found when it began, and
// whether its code has entered a critical section with SYSCALL since.
thread_local int t_outside_masked = 0;
thread_local bool t_guest_critical = false;

struct cpu {
  uint32_t r[32];
  uint32_t hi, lo;
  uint32_t pc, next;  // the branch delay slot runs between them
  uint32_t cur;       // address of the instruction being executed
  uint32_t word;      // and its word, for fault messages
  uint8_t* base;      // current guest memory, indexed by folded address
  uint32_t fast_span; // a - 0x80000000 below this: a plain KSEG0 access of up to 4 bytes
};

// ---- faults -------------------------------------------------------------------

[[noreturn]] __attribute__((noinline, cold)) void fatal(const cpu& c, const char* reason) {
  fprintf(stderr, "mips_cpu: %s at 0x%08X (instruction 0x%08X)\n", reason, c.cur, c.word);
  port::abnormal_end();
}

[[noreturn]] __attribute__((noinline, cold)) void fold_fail(uint32_t address) {
  fprintf(stderr, "boot64_check: MIPS address 0x%08X outside guest memory\n", address);
  port::abnormal_end();
}

// ---- guest memory ---------------------------------------------------------------

uint8_t* guest_bytes(uint32_t address, uint32_t length) {
  uint8_t* p = guest_range_ptr(address, length);
  if (!p) fold_fail(address);
  return p;
}

inline uint32_t read_le(const uint8_t* p, int size) {
  if (size == 1) return *p;
  if (size == 2) {
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
  }
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}

inline void write_le(uint8_t* p, uint32_t v, int size) {
  if (size == 1) {
    *p = uint8_t(v);
  } else if (size == 2) {
    uint16_t h = uint16_t(v);
    memcpy(p, &h, 2);
  } else {
    memcpy(p, &v, 4);
  }
}

inline bool fast(const cpu& c, uint32_t a) { return a - port::kRamBase < c.fast_span; }

__attribute__((noinline)) uint32_t load_slow(uint32_t a, int size) {
  if (hwreg_is_register(a)) return hwreg_read(a, size);
  return read_le(guest_bytes(a, uint32_t(size)), size);
}

__attribute__((noinline)) void store_slow(uint32_t a, uint32_t v, int size) {
  if (hwreg_is_register(a)) {
    hwreg_write(a, v, size);
    return;
  }
  write_le(guest_bytes(a, uint32_t(size)), v, size);
}

inline uint32_t load(const cpu& c, uint32_t a, int size) {
  if (fast(c, a)) return read_le(c.base + a, size);
  return load_slow(a, size);
}

inline void store(const cpu& c, uint32_t a, uint32_t v, int size) {
  if (fast(c, a)) {
    write_le(c.base + a, v, size);
    return;
  }
  store_slow(a, v, size);
}

// A word of guest memory for the accesses that the register model does not
// serve (unaligned loads and stores, coprocessor 2 transfers).
inline uint8_t* memory_word(const cpu& c, uint32_t a) {
  if (fast(c, a)) return c.base + a;
  if (hwreg_is_register(a)) fatal(c, "hardware register access");
  return guest_bytes(a, 4);
}

__attribute__((noinline)) uint32_t fetch_slow(uint32_t pc) { return read_le(guest_bytes(pc, 4), 4); }

inline uint32_t fetch(const cpu& c, uint32_t pc) {
  if (fast(c, pc)) return read_le(c.base + pc, 4);
  return fetch_slow(pc);
}

// ---- leaving interpreted code -----------------------------------------------------

inline void return_to_ra(cpu& c) {
  c.pc = c.r[kRegRa];
  c.next = c.pc + 4;
}

void mark_plain(uint32_t pc) {
  uint32_t i = (pc - kMipsCodeAreaBase) >> 2;
  g_plain[i >> 5].fetch_or(1u << (i & 31), std::memory_order_relaxed);
}

inline bool known_plain(uint32_t pc) {
  uint32_t i = (pc - kMipsCodeAreaBase) >> 2;
  return (g_plain[i >> 5].load(std::memory_order_relaxed) >> (i & 31)) & 1;
}

// A call out of interpreted code into compiled code or a host routine runs
// with blanks delivered as outside the run (unless the run began masked or
// its code is in a critical section), so that a wait for a blank in it
// (VSync) ends; the run's mask is taken again when the call returns.
// MENDED: with the run's mask held across the call, a VSync made by
// compiled code that interpreted code called waited forever (the menu
// overlay's save screen, run on the interpreter, froze at its first card
// check); InterruptMaskingTest.ACallOutOfARunWaitsForItsBlanks shows it.
class call_out {
 public:
  call_out() : open_(!t_outside_masked && !t_guest_critical) {
    if (open_) masked_ = vblank_open_to_waits();
  }
  ~call_out() {
    if (open_) vblank_close_to_waits(masked_);
  }
  call_out(const call_out&) = delete;
  call_out& operator=(const call_out&) = delete;

 private:
  bool open_;
  int masked_ = 0;
};

// Offers the code-area address in pc to compiled code, then to the native
// table; true when one of them ran the call (execution continues at ra).
__attribute__((noinline)) bool offer(cpu& c) {
  uint32_t pc = c.pc;
  uint32_t* r = c.r;
  if (mips_call_hook hook = g_hook) {
    uint32_t args[kHookArgWords];
    memcpy(args, r + kRegA0, 16);
    memcpy(args + 4, guest_bytes(r[kRegSp] + kArgAreaOffset, 4 * (kHookArgWords - 4)),
           4 * (kHookArgWords - 4));
    uint64_t result = uint64_t(r[kRegV1]) << 32 | r[kRegV0];
    bool ran;
    {
      call_out out;
      ran = hook(pc, args, &result) != 0;
    }
    if (ran) {
      r[kRegV0] = uint32_t(result);
      r[kRegV1] = 0;
      return_to_ra(c);
      return true;
    }
  }
  if (mips_native_fn fn = mips_native_find(pc)) {
    uint32_t args[kNativeArgWords];
    memcpy(args, r + kRegA0, 16);
    memcpy(args + 4, guest_bytes(r[kRegSp] + kArgAreaOffset, 4 * (kNativeArgWords - 4)),
           4 * (kNativeArgWords - 4));
    uint64_t result;
    {
      call_out out;
      result = fn(args);
    }
    r[kRegV0] = uint32_t(result);
    r[kRegV1] = uint32_t(result >> 32);
    return_to_ra(c);
    return true;
  }
  if ((pc & 3) == 0) mark_plain(pc);
  return false;
}

// ---- served BIOS functions ----------------------------------------------------------

[[noreturn]] __attribute__((noinline, cold)) void bios_range_fail(const char* name,
                                                                 uint32_t address,
                                                                 uint32_t length) {
  fprintf(stderr, "mips_cpu: BIOS %s: 0x%X bytes at 0x%08X lie outside guest memory\n", name,
          length, address);
  port::abnormal_end();
}

[[noreturn]] __attribute__((noinline, cold)) void bios_string_fail(const char* name,
                                                                  uint32_t address) {
  fprintf(stderr, "mips_cpu: BIOS %s: string at 0x%08X runs outside guest memory\n", name,
          address);
  port::abnormal_end();
}

// The whole guest range of a BIOS memory function; nothing for 0 bytes.
uint8_t* bios_bytes(const char* name, uint32_t address, uint32_t length) {
  if (length == 0) return nullptr;
  uint8_t* p = guest_range_ptr(address, length);
  if (!p) bios_range_fail(name, address, length);
  return p;
}

// Host pointer to a guest string and the bytes that may be read from there
// before the end of the memory (or of the scratchpad).
const uint8_t* bios_span(const char* name, uint32_t address, uint32_t* avail) {
  uint32_t folded;
  uint8_t* p = guest_ptr(address);
  if (!p || !port::guest_fold_host(address, &folded)) bios_string_fail(name, address);
  bool scratch = folded >= port::kScratchpadBase && folded < port::kScratchpadEnd;
  *avail = (scratch ? port::kScratchpadEnd : guest_memory_size()) - folded;
  return p;
}

uint32_t bios_strlen(const char* name, uint32_t address) {
  uint32_t avail;
  const uint8_t* p = bios_span(name, address, &avail);
  const void* end = memchr(p, 0, avail);
  if (!end) bios_string_fail(name, address);
  return uint32_t(static_cast<const uint8_t*>(end) - p);
}

// Compares at most `limit` characters; the difference of the first unequal
// bytes (as unsigned characters), 0 when equal.
uint32_t bios_compare(const char* name, uint32_t a, uint32_t b, uint32_t limit) {
  uint32_t avail_a, avail_b;
  const uint8_t* pa = bios_span(name, a, &avail_a);
  const uint8_t* pb = bios_span(name, b, &avail_b);
  for (uint32_t i = 0; i < limit; ++i) {
    if (i >= avail_a) bios_string_fail(name, a);
    if (i >= avail_b) bios_string_fail(name, b);
    int x = pa[i], y = pb[i];
    if (x != y) return uint32_t(x - y);
    if (x == 0) break;
  }
  return 0;
}

// Runs a served A0 function; false for the functions that are not served.
bool bios_a0(uint32_t fn, const uint32_t* r, uint32_t* result) {
  uint32_t a0 = r[kRegA0], a1 = r[kRegA1], a2 = r[kRegA2];
  switch (fn) {
    case kBiosStrcat: {
      uint32_t dst_len = bios_strlen("strcat", a0);
      uint32_t src_len = bios_strlen("strcat", a1);
      uint8_t* dst = bios_bytes("strcat", a0, dst_len + src_len + 1);
      memmove(dst + dst_len, guest_ptr(a1), src_len + 1);
      *result = a0;
      return true;
    }
    case kBiosStrcmp:
      *result = bios_compare("strcmp", a0, a1, UINT32_MAX);
      return true;
    case kBiosStrncmp:
      *result = bios_compare("strncmp", a0, a1, a2);
      return true;
    case kBiosStrcpy: {
      uint32_t len = bios_strlen("strcpy", a1);
      uint8_t* dst = bios_bytes("strcpy", a0, len + 1);
      memmove(dst, guest_ptr(a1), len + 1);
      *result = a0;
      return true;
    }
    case kBiosStrlen:
      *result = bios_strlen("strlen", a0);
      return true;
    case kBiosBzero:
      if (uint8_t* p = bios_bytes("bzero", a0, a1)) memset(p, 0, a1);
      *result = a0;
      return true;
    case kBiosMemcpy: {
      uint8_t* dst = bios_bytes("memcpy", a0, a2);
      const uint8_t* src = bios_bytes("memcpy", a1, a2);
      if (a2) memmove(dst, src, a2);
      *result = a0;
      return true;
    }
    case kBiosMemset:
      if (uint8_t* p = bios_bytes("memset", a0, a2)) memset(p, int(a1 & 0xFF), a2);
      *result = a0;
      return true;
    case kBiosRand:
      g_bios_seed = g_bios_seed * kRandMultiplier + kRandIncrement;
      *result = (g_bios_seed >> kRandShift) & kRandMask;
      return true;
    case kBiosSrand:
      g_bios_seed = a0;
      *result = 0;
      return true;
    case kBiosPrintf: {
      bios_strlen("printf", a0);
      fprintf(stderr, "port: (printf) %s", reinterpret_cast<const char*>(guest_ptr(a0)));
      *result = 0;
      return true;
    }
    default:
      return false;
  }
}

__attribute__((noinline)) void bios_call(cpu& c) {
  uint32_t* r = c.r;
  uint32_t vector = c.pc;
  uint32_t fn = r[kRegT1] & kBiosFunctionMask;
  uint32_t result = 0;
  if (vector != kBiosA0 || !bios_a0(fn, r, &result)) {
    fprintf(stderr, "mips_cpu: BIOS call %02X:%02X (ra 0x%08X, a0 0x%08X a1 0x%08X a2 0x%08X)\n",
            vector, fn, r[kRegRa], r[kRegA0], r[kRegA1], r[kRegA2]);
    port::abnormal_end();
  }
  r[kRegV0] = result;
  return_to_ra(c);
}

// ---- instructions ---------------------------------------------------------------------

__attribute__((noinline)) void syscall(cpu& c) {
  uint32_t a0 = c.r[kRegA0];
  if (a0 == kSyscallEnterCritical) {
    c.r[kRegV0] = vblank_mask_interrupts() ? 0 : 1;
    t_guest_critical = true;
  } else if (a0 == kSyscallExitCritical) {
    vblank_restore_interrupts(0);
    t_guest_critical = false;
  } else {
    fatal(c, "syscall");
  }
}

inline void divide(cpu& c, int32_t n, int32_t d) {
  if (d == 0) {
    c.lo = n >= 0 ? 0xFFFFFFFFu : 1u;
    c.hi = uint32_t(n);
  } else if (n == INT32_MIN && d == -1) {
    c.lo = 0x80000000u;
    c.hi = 0;
  } else {
    c.lo = uint32_t(n / d);
    c.hi = uint32_t(n % d);
  }
}

inline void divide_unsigned(cpu& c, uint32_t n, uint32_t d) {
  if (d == 0) {
    c.lo = 0xFFFFFFFFu;
    c.hi = n;
  } else {
    c.lo = n / d;
    c.hi = n % d;
  }
}

inline void special(cpu& c, uint32_t w, uint32_t& next) {
  uint32_t* r = c.r;
  uint32_t rs = (w >> 21) & 31, rt = (w >> 16) & 31, rd = (w >> 11) & 31, sa = (w >> 6) & 31;
  switch (w & 63) {
    case kFnSll: r[rd] = r[rt] << sa; break;
    case kFnSrl: r[rd] = r[rt] >> sa; break;
    case kFnSra: r[rd] = uint32_t(int32_t(r[rt]) >> sa); break;
    case kFnSllv: r[rd] = r[rt] << (r[rs] & 31); break;
    case kFnSrlv: r[rd] = r[rt] >> (r[rs] & 31); break;
    case kFnSrav: r[rd] = uint32_t(int32_t(r[rt]) >> (r[rs] & 31)); break;
    case kFnJr: next = r[rs]; break;
    case kFnJalr: {
      uint32_t target = r[rs];
      r[rd] = c.cur + 8;
      next = target;
      break;
    }
    case kFnSyscall: syscall(c); break;
    case kFnBreak: fatal(c, "break");
    case kFnMfhi: r[rd] = c.hi; break;
    case kFnMthi: c.hi = r[rs]; break;
    case kFnMflo: r[rd] = c.lo; break;
    case kFnMtlo: c.lo = r[rs]; break;
    case kFnMult: {
      uint64_t p = uint64_t(int64_t(int32_t(r[rs])) * int64_t(int32_t(r[rt])));
      c.lo = uint32_t(p);
      c.hi = uint32_t(p >> 32);
      break;
    }
    case kFnMultu: {
      uint64_t p = uint64_t(r[rs]) * uint64_t(r[rt]);
      c.lo = uint32_t(p);
      c.hi = uint32_t(p >> 32);
      break;
    }
    case kFnDiv: divide(c, int32_t(r[rs]), int32_t(r[rt])); break;
    case kFnDivu: divide_unsigned(c, r[rs], r[rt]); break;
    case kFnAdd:
    case kFnAddu: r[rd] = r[rs] + r[rt]; break;
    case kFnSub:
    case kFnSubu: r[rd] = r[rs] - r[rt]; break;
    case kFnAnd: r[rd] = r[rs] & r[rt]; break;
    case kFnOr: r[rd] = r[rs] | r[rt]; break;
    case kFnXor: r[rd] = r[rs] ^ r[rt]; break;
    case kFnNor: r[rd] = ~(r[rs] | r[rt]); break;
    case kFnSlt: r[rd] = int32_t(r[rs]) < int32_t(r[rt]); break;
    case kFnSltu: r[rd] = r[rs] < r[rt]; break;
    default: fatal(c, "unknown SPECIAL instruction");
  }
}

__attribute__((noinline)) void cop0(cpu& c, uint32_t w) {
  if (w == kRfe) return;
  uint32_t rs = (w >> 21) & 31, rt = (w >> 16) & 31, rd = (w >> 11) & 31;
  if (rs == kCop0Mfc0)
    c.r[rt] = g_cop0[rd];
  else if (rs == kCop0Mtc0)
    g_cop0[rd] = c.r[rt];
  else
    fatal(c, "COP0 instruction");
}

// Unaligned word loads and stores on the aligned word that holds the address.
__attribute__((noinline)) void unaligned(cpu& c, uint32_t op, uint32_t rt, uint32_t a) {
  if (hwreg_is_register(a)) fatal(c, "hardware register access");
  uint8_t* p = memory_word(c, a & ~3u);
  uint32_t word = read_le(p, 4);
  uint32_t s = 8 * (a & 3);
  uint32_t& v = c.r[rt];
  switch (op) {
    case kOpLwl: v = (word << (24 - s)) | (v & (0x00FFFFFFu >> s)); break;
    case kOpLwr: v = (word >> s) | (v & ~(0xFFFFFFFFu >> s)); break;
    case kOpSwl: write_le(p, (word & ~(0xFFFFFFFFu >> (24 - s))) | (v >> (24 - s)), 4); break;
    default: write_le(p, (word & ~(0xFFFFFFFFu << s)) | (v << s), 4); break;  // SWR
  }
}

// ---- decoded instructions ----------------------------------------------------------------

// What an instruction does once its fields are known. Writes to r0 are
// decoded away (as no-ops, or as kinds that drop the value), so r0 stays 0
// without being cleared after every step.
enum kind : uint8_t {
  kMiss,  // an empty cache slot
  kNop,
  kSll, kSrl, kSra, kSllv, kSrlv, kSrav,
  kJr, kJalr, kSyscall, kBreak,
  kMfhi, kMthi, kMflo, kMtlo, kMult, kMultu, kDiv, kDivu,
  kAddu, kSubu, kAnd, kOr, kXor, kNor, kSlt, kSltu,
  kBadSpecial,
  kBltz, kBgez, kBltzal, kBgezal,
  kJ, kJal, kBeq, kBne, kBlez, kBgtz,
  kAddiu, kSlti, kSltiu, kAndi, kOri, kXori, kLui,
  kCop0, kGteCommand, kMfc2, kCfc2, kMtc2, kCtc2, kBadCop2,
  kLb, kLh, kLw, kLbu, kLhu, kLoadDiscard,
  kSb, kSh, kSw,
  kUnaligned, kLwc2, kSwc2,
  kBadOp,
  kKindCount
};

// One decoded instruction. `pc` and `word` say where and from what it was
// decoded: it is used only while that address still holds that word, so code
// rewritten by stores, DMA or a newly loaded overlay is decoded again.
struct decoded {
  uint32_t pc;
  uint32_t word;
  uint32_t imm;  // immediate (sign- or zero-extended as used), shift amount, or target
  uint8_t op;    // kind
  uint8_t rs, rt, rd;
};
static_assert(sizeof(decoded) == 16);

constexpr uint32_t kDecodeCacheBits = 14;  // direct-mapped by word address: 64 KiB of code
constexpr uint32_t kDecodeCacheSize = 1u << kDecodeCacheBits;
constexpr uint32_t kDecodeCacheMask = kDecodeCacheSize - 1;

// Bumped whenever offered addresses are forgotten: decoded code-area
// instructions stand for "declined by the hook and the table", so every
// cache drops its entries when it sees a new value.
std::atomic<uint32_t> g_offer_generation{0};

// Each host thread decodes into its own cache (runs of one thread nest and
// interleave through guest threads; the entries are checked against memory
// at every use, so any run may replace any entry).
struct decode_cache {
  decoded slot[kDecodeCacheSize];
  uint32_t generation = 0;
  const uint8_t* base = nullptr;
  uint32_t fast_span = 0;

  void clear() {
    for (decoded& d : slot) d = decoded{};
  }
};

thread_local std::unique_ptr<decode_cache> t_decode_cache;

// The calling thread's cache, emptied when the offered addresses or the
// guest memory changed since it was filled.
decode_cache& thread_decode_cache(const cpu& c) {
  decode_cache* cache = t_decode_cache.get();
  if (!cache) {
    t_decode_cache = std::make_unique<decode_cache>();
    cache = t_decode_cache.get();
    cache->clear();
  }
  uint32_t generation = g_offer_generation.load(std::memory_order_relaxed);
  if (cache->generation != generation || cache->base != c.base ||
      cache->fast_span != c.fast_span) {
    cache->clear();
    cache->generation = generation;
    cache->base = c.base;
    cache->fast_span = c.fast_span;
  }
  return *cache;
}

// After a call out: the hook or the native table may have changed under it.
inline void recheck_offers(decode_cache& cache) {
  if (cache.generation != g_offer_generation.load(std::memory_order_relaxed)) {
    cache.clear();
    cache.generation = g_offer_generation.load(std::memory_order_relaxed);
  }
}

uint8_t decode_special(uint32_t w, uint32_t rd) {
  const bool writes = rd != 0;
  switch (w & 63) {
    case kFnSll: return writes ? kSll : kNop;
    case kFnSrl: return writes ? kSrl : kNop;
    case kFnSra: return writes ? kSra : kNop;
    case kFnSllv: return writes ? kSllv : kNop;
    case kFnSrlv: return writes ? kSrlv : kNop;
    case kFnSrav: return writes ? kSrav : kNop;
    case kFnJr: return kJr;
    case kFnJalr: return writes ? kJalr : kJr;  // the link to r0 is dropped
    case kFnSyscall: return kSyscall;
    case kFnBreak: return kBreak;
    case kFnMfhi: return writes ? kMfhi : kNop;
    case kFnMthi: return kMthi;
    case kFnMflo: return writes ? kMflo : kNop;
    case kFnMtlo: return kMtlo;
    case kFnMult: return kMult;
    case kFnMultu: return kMultu;
    case kFnDiv: return kDiv;
    case kFnDivu: return kDivu;
    case kFnAdd:
    case kFnAddu: return writes ? kAddu : kNop;
    case kFnSub:
    case kFnSubu: return writes ? kSubu : kNop;
    case kFnAnd: return writes ? kAnd : kNop;
    case kFnOr: return writes ? kOr : kNop;
    case kFnXor: return writes ? kXor : kNop;
    case kFnNor: return writes ? kNor : kNop;
    case kFnSlt: return writes ? kSlt : kNop;
    case kFnSltu: return writes ? kSltu : kNop;
    default: return kBadSpecial;
  }
}

uint8_t decode_cop2(uint32_t w, uint32_t rs) {
  if (w & kCop2Command) return kGteCommand;
  switch (rs) {
    case kCop2Mfc2: return kMfc2;
    case kCop2Cfc2: return kCfc2;
    case kCop2Mtc2: return kMtc2;
    case kCop2Ctc2: return kCtc2;
    default: return kBadCop2;
  }
}

// Decodes the word `w` found at `pc` into `d`.
void decode(decoded& d, uint32_t pc, uint32_t w) {
  const uint32_t rs = (w >> 21) & 31, rt = (w >> 16) & 31, rd = (w >> 11) & 31;
  const uint32_t simm = uint32_t(int32_t(int16_t(w)));
  const uint32_t branch = pc + 4 + (simm << 2);
  const bool writes_rt = rt != 0;
  d.pc = pc;
  d.word = w;
  d.rs = uint8_t(rs);
  d.rt = uint8_t(rt);
  d.rd = uint8_t(rd);
  d.imm = simm;
  switch (w >> 26) {
    case kOpSpecial:
      d.op = decode_special(w, rd);
      d.imm = (w >> 6) & 31;
      break;
    case kOpRegimm: {
      const bool link = rt == kRegimmLinkLt || rt == kRegimmLinkGe;
      d.op = (rt & 1) ? (link ? kBgezal : kBgez) : (link ? kBltzal : kBltz);
      d.imm = branch;
      break;
    }
    case kOpJ:
    case kOpJal:
      d.op = (w >> 26) == kOpJ ? kJ : kJal;
      d.imm = (pc & kJumpRegionMask) | ((w & kJumpTargetMask) << 2);
      break;
    case kOpBeq: d.op = kBeq; d.imm = branch; break;
    case kOpBne: d.op = kBne; d.imm = branch; break;
    case kOpBlez: d.op = kBlez; d.imm = branch; break;
    case kOpBgtz: d.op = kBgtz; d.imm = branch; break;
    case kOpAddi:
    case kOpAddiu: d.op = writes_rt ? kAddiu : kNop; break;
    case kOpSlti: d.op = writes_rt ? kSlti : kNop; break;
    case kOpSltiu: d.op = writes_rt ? kSltiu : kNop; break;
    case kOpAndi: d.op = writes_rt ? kAndi : kNop; d.imm = w & kImmediateMask; break;
    case kOpOri: d.op = writes_rt ? kOri : kNop; d.imm = w & kImmediateMask; break;
    case kOpXori: d.op = writes_rt ? kXori : kNop; d.imm = w & kImmediateMask; break;
    case kOpLui: d.op = writes_rt ? kLui : kNop; d.imm = w << 16; break;
    case kOpCop0: d.op = kCop0; break;
    case kOpCop2: d.op = decode_cop2(w, rs); d.imm = w & kCop2CommandMask; break;
    // A load into r0 still reads (a register read may have effects); the
    // access size rides in rd.
    case kOpLb: d.op = writes_rt ? kLb : kLoadDiscard; d.rd = 1; break;
    case kOpLh: d.op = writes_rt ? kLh : kLoadDiscard; d.rd = 2; break;
    case kOpLw: d.op = writes_rt ? kLw : kLoadDiscard; d.rd = 4; break;
    case kOpLbu: d.op = writes_rt ? kLbu : kLoadDiscard; d.rd = 1; break;
    case kOpLhu: d.op = writes_rt ? kLhu : kLoadDiscard; d.rd = 2; break;
    case kOpSb: d.op = kSb; break;
    case kOpSh: d.op = kSh; break;
    case kOpSw: d.op = kSw; break;
    case kOpLwl:
    case kOpLwr:
    case kOpSwl:
    case kOpSwr: d.op = kUnaligned; d.rd = uint8_t(w >> 26); break;
    case kOpLwc2: d.op = kLwc2; break;
    case kOpSwc2: d.op = kSwc2; break;
    default: d.op = kBadOp; break;
  }
}

// Runs from c.pc until the return sentinel. Instructions are decoded once
// into the thread's cache and run by threaded dispatch: every handler ends in
// its own jump to the next one. Only a step that misses the cache makes the
// checks that lead out of interpreted code (the sentinel, the code area
// offered to compiled code and the native table, the BIOS vectors); a
// code-area address is cached only once both have declined it.
void run(cpu& c) {
  static const void* const kHandlers[kKindCount] = {
      &&op_miss, &&op_nop,
      &&op_sll, &&op_srl, &&op_sra, &&op_sllv, &&op_srlv, &&op_srav,
      &&op_jr, &&op_jalr, &&op_syscall, &&op_break,
      &&op_mfhi, &&op_mthi, &&op_mflo, &&op_mtlo, &&op_mult, &&op_multu, &&op_div, &&op_divu,
      &&op_addu, &&op_subu, &&op_and, &&op_or, &&op_xor, &&op_nor, &&op_slt, &&op_sltu,
      &&op_bad_special,
      &&op_bltz, &&op_bgez, &&op_bltzal, &&op_bgezal,
      &&op_j, &&op_jal, &&op_beq, &&op_bne, &&op_blez, &&op_bgtz,
      &&op_addiu, &&op_slti, &&op_sltiu, &&op_andi, &&op_ori, &&op_xori, &&op_lui,
      &&op_cop0, &&op_gte_command, &&op_mfc2, &&op_cfc2, &&op_mtc2, &&op_ctc2, &&op_bad_cop2,
      &&op_lb, &&op_lh, &&op_lw, &&op_lbu, &&op_lhu, &&op_load_discard,
      &&op_sb, &&op_sh, &&op_sw,
      &&op_unaligned, &&op_lwc2, &&op_swc2,
      &&op_bad_op,
  };

  uint32_t* r = c.r;
  decode_cache& cache = thread_decode_cache(c);
  decoded* const slots = cache.slot;
  const uint8_t* const base = c.base;
  const uint32_t fast_span = c.fast_span;
  decoded scratch;  // instructions that are not cached (outside plain KSEG0 RAM)
  const decoded* e;
  // The program counter pair lives in locals while instructions run and in
  // the record whenever a call out may read or change it.
  uint32_t pc = c.pc, next = c.next;

// The next step: a cached instruction whose word is still in memory runs at
// once; anything else takes the slow path.
#define DISPATCH()                                                              \
  do {                                                                          \
    e = &slots[(pc >> 2) & kDecodeCacheMask];                                   \
    uint32_t found_;                                                            \
    if (__builtin_expect(pc - port::kRamBase >= fast_span || e->pc != pc, 0))   \
      goto miss;                                                                \
    memcpy(&found_, base + pc, 4);                                              \
    if (__builtin_expect(found_ != e->word, 0)) goto miss;                      \
    c.cur = pc;                                                                 \
    pc = next;                                                                  \
    next += 4;                                                                  \
    goto* kHandlers[e->op];                                                     \
  } while (0)

  DISPATCH();

miss: {
  if (pc == kMipsReturnSentinel) goto done;
  if (pc - kMipsCodeAreaBase < kCodeAreaBytes) {
    if (!known_plain(pc)) {
      c.pc = pc;
      c.next = next;
      const bool ran = offer(c);
      recheck_offers(cache);
      if (ran) {
        pc = c.pc;
        next = c.next;
        DISPATCH();
      }
    }
  } else if (pc == kBiosA0 || pc == kBiosB0 || pc == kBiosC0) {
    c.pc = pc;
    bios_call(c);
    recheck_offers(cache);
    pc = c.pc;
    next = c.next;
    DISPATCH();
  }
  const uint32_t w = fetch(c, pc);
  decoded* d = &scratch;
  if ((pc & 3) == 0 && pc - port::kRamBase < fast_span) {
    // A code-area address is cached only once it is known to be plain code
    // (an unaligned one never is, and is offered at every step).
    if (pc - kMipsCodeAreaBase >= kCodeAreaBytes || known_plain(pc))
      d = &slots[(pc >> 2) & kDecodeCacheMask];
  }
  decode(*d, pc, w);
  e = d;
  c.cur = pc;
  pc = next;
  next += 4;
  goto* kHandlers[e->op];
}

op_miss:  // an empty slot matched by an address whose word is 0: undo the step
  next = pc;
  pc = c.cur;
  goto miss;

op_nop: DISPATCH();
op_sll: r[e->rd] = r[e->rt] << e->imm; DISPATCH();
op_srl: r[e->rd] = r[e->rt] >> e->imm; DISPATCH();
op_sra: r[e->rd] = uint32_t(int32_t(r[e->rt]) >> e->imm); DISPATCH();
op_sllv: r[e->rd] = r[e->rt] << (r[e->rs] & 31); DISPATCH();
op_srlv: r[e->rd] = r[e->rt] >> (r[e->rs] & 31); DISPATCH();
op_srav: r[e->rd] = uint32_t(int32_t(r[e->rt]) >> (r[e->rs] & 31)); DISPATCH();
op_jr: next = r[e->rs]; DISPATCH();
op_jalr: {
  const uint32_t target = r[e->rs];
  r[e->rd] = e->pc + 8;
  next = target;
  DISPATCH();
}
op_syscall:
  c.word = e->word;
  syscall(c);
  DISPATCH();
op_break:
  c.word = e->word;
  fatal(c, "break");
op_mfhi: r[e->rd] = c.hi; DISPATCH();
op_mthi: c.hi = r[e->rs]; DISPATCH();
op_mflo: r[e->rd] = c.lo; DISPATCH();
op_mtlo: c.lo = r[e->rs]; DISPATCH();
op_mult: {
  const uint64_t p = uint64_t(int64_t(int32_t(r[e->rs])) * int64_t(int32_t(r[e->rt])));
  c.lo = uint32_t(p);
  c.hi = uint32_t(p >> 32);
  DISPATCH();
}
op_multu: {
  const uint64_t p = uint64_t(r[e->rs]) * uint64_t(r[e->rt]);
  c.lo = uint32_t(p);
  c.hi = uint32_t(p >> 32);
  DISPATCH();
}
op_div: divide(c, int32_t(r[e->rs]), int32_t(r[e->rt])); DISPATCH();
op_divu: divide_unsigned(c, r[e->rs], r[e->rt]); DISPATCH();
op_addu: r[e->rd] = r[e->rs] + r[e->rt]; DISPATCH();
op_subu: r[e->rd] = r[e->rs] - r[e->rt]; DISPATCH();
op_and: r[e->rd] = r[e->rs] & r[e->rt]; DISPATCH();
op_or: r[e->rd] = r[e->rs] | r[e->rt]; DISPATCH();
op_xor: r[e->rd] = r[e->rs] ^ r[e->rt]; DISPATCH();
op_nor: r[e->rd] = ~(r[e->rs] | r[e->rt]); DISPATCH();
op_slt: r[e->rd] = int32_t(r[e->rs]) < int32_t(r[e->rt]); DISPATCH();
op_sltu: r[e->rd] = r[e->rs] < r[e->rt]; DISPATCH();
op_bad_special:
  c.word = e->word;
  fatal(c, "unknown SPECIAL instruction");

op_bltz: if (int32_t(r[e->rs]) < 0) next = e->imm; DISPATCH();
op_bgez: if (int32_t(r[e->rs]) >= 0) next = e->imm; DISPATCH();
op_bltzal: {
  const bool taken = int32_t(r[e->rs]) < 0;  // the link comes after the test
  r[kRegRa] = e->pc + 8;
  if (taken) next = e->imm;
  DISPATCH();
}
op_bgezal: {
  const bool taken = int32_t(r[e->rs]) >= 0;
  r[kRegRa] = e->pc + 8;
  if (taken) next = e->imm;
  DISPATCH();
}
op_j: next = e->imm; DISPATCH();
op_jal:
  r[kRegRa] = e->pc + 8;
  next = e->imm;
  DISPATCH();
op_beq: if (r[e->rs] == r[e->rt]) next = e->imm; DISPATCH();
op_bne: if (r[e->rs] != r[e->rt]) next = e->imm; DISPATCH();
op_blez: if (int32_t(r[e->rs]) <= 0) next = e->imm; DISPATCH();
op_bgtz: if (int32_t(r[e->rs]) > 0) next = e->imm; DISPATCH();
op_addiu: r[e->rt] = r[e->rs] + e->imm; DISPATCH();
op_slti: r[e->rt] = int32_t(r[e->rs]) < int32_t(e->imm); DISPATCH();
op_sltiu: r[e->rt] = r[e->rs] < e->imm; DISPATCH();
op_andi: r[e->rt] = r[e->rs] & e->imm; DISPATCH();
op_ori: r[e->rt] = r[e->rs] | e->imm; DISPATCH();
op_xori: r[e->rt] = r[e->rs] ^ e->imm; DISPATCH();
op_lui: r[e->rt] = e->imm; DISPATCH();

op_cop0:
  c.word = e->word;
  cop0(c, e->word);
  r[0] = 0;
  DISPATCH();
op_gte_command: gte_execute(e->imm); DISPATCH();
op_mfc2: {
  const uint32_t rt = e->rt;
  r[rt] = gte_read_data(e->rd);
  r[0] = 0;
  DISPATCH();
}
op_cfc2: {
  const uint32_t rt = e->rt;
  r[rt] = gte_read_control(e->rd);
  r[0] = 0;
  DISPATCH();
}
op_mtc2: gte_write_data(e->rd, r[e->rt]); DISPATCH();
op_ctc2: gte_write_control(e->rd, r[e->rt]); DISPATCH();
op_bad_cop2:
  c.word = e->word;
  fatal(c, "unknown COP2 instruction");

op_lb: {
  const uint32_t rt = e->rt;
  r[rt] = uint32_t(int32_t(int8_t(load(c, r[e->rs] + e->imm, 1))));
  DISPATCH();
}
op_lh: {
  const uint32_t rt = e->rt;
  r[rt] = uint32_t(int32_t(int16_t(load(c, r[e->rs] + e->imm, 2))));
  DISPATCH();
}
op_lw: {
  const uint32_t rt = e->rt;
  r[rt] = load(c, r[e->rs] + e->imm, 4);
  DISPATCH();
}
op_lbu: {
  const uint32_t rt = e->rt;
  r[rt] = load(c, r[e->rs] + e->imm, 1);
  DISPATCH();
}
op_lhu: {
  const uint32_t rt = e->rt;
  r[rt] = load(c, r[e->rs] + e->imm, 2);
  DISPATCH();
}
op_load_discard:
  c.word = e->word;
  (void)load(c, r[e->rs] + e->imm, e->rd);
  DISPATCH();
op_sb: store(c, r[e->rs] + e->imm, r[e->rt], 1); DISPATCH();
op_sh: store(c, r[e->rs] + e->imm, r[e->rt], 2); DISPATCH();
op_sw: store(c, r[e->rs] + e->imm, r[e->rt], 4); DISPATCH();
op_unaligned:
  c.word = e->word;
  unaligned(c, e->rd, e->rt, r[e->rs] + e->imm);
  r[0] = 0;
  DISPATCH();
op_lwc2: {
  c.word = e->word;
  const uint32_t rt = e->rt;
  gte_write_data(rt, read_le(memory_word(c, r[e->rs] + e->imm), 4));
  DISPATCH();
}
op_swc2: {
  c.word = e->word;
  const uint32_t rt = e->rt;
  uint8_t* p = memory_word(c, r[e->rs] + e->imm);
  write_le(p, gte_read_data(rt), 4);
  DISPATCH();
}
op_bad_op:
  c.word = e->word;
  fatal(c, "unknown instruction");

#undef DISPATCH

done:
  c.pc = pc;
  c.next = next;
}

// One nesting level: its depth on this thread and the interrupt mask that the
// run holds; both are given back however the run ends.
class run_level {
 public:
  explicit run_level(int depth)
      : depth_(depth), masked_(vblank_mask_interrupts()), outside_(t_outside_masked),
        critical_(t_guest_critical) {
    t_depth = depth + 1;
    t_outside_masked = masked_;
    t_guest_critical = false;
  }
  ~run_level() {
    vblank_restore_interrupts(masked_);
    t_depth = depth_;
    t_outside_masked = outside_;
    t_guest_critical = critical_;
  }
  run_level(const run_level&) = delete;
  run_level& operator=(const run_level&) = delete;

 private:
  int depth_;
  int masked_;
  int outside_;
  bool critical_;
};

// While guest code runs here, a trap names the interpreted instruction
// instead of the compiled function that started the interpreter.
class interpreting {
 public:
  explicit interpreting(const uint32_t* pc)
      : rt_(port::this_thread_runtime()), function_(rt_.function), pc_(rt_.interp_pc) {
    rt_.function = port::kInterpretedCode;
    rt_.interp_pc = pc;
  }
  ~interpreting() {
    rt_.function = function_;
    rt_.interp_pc = pc_;
  }
  interpreting(const interpreting&) = delete;
  interpreting& operator=(const interpreting&) = delete;

 private:
  port::thread_runtime& rt_;
  const char* function_;
  const uint32_t* pc_;
};

}  // namespace

uint64_t mips_cpu(uint32_t address, const uint32_t* args8) {
  static const uint32_t kNoArgs[kRunArgWords] = {};
  if (!args8) args8 = kNoArgs;

  if (mips_native_fn fn = mips_native_find(address)) {
    uint32_t args[kNativeArgWords] = {};
    memcpy(args, args8, 4 * kRunArgWords);
    return fn(args);
  }

  int n = t_depth;
  if (n >= kMipsMaxDepth) {
    fputs("mips_cpu: out of guest stack space\n", stderr);
    port::abnormal_end();
  }
  run_level level(n);

  cpu c;
  memset(&c, 0, sizeof c);
  c.base = guest_memory_base();
  uint32_t size = guest_memory_size();
  c.fast_span = size > port::kRamBase + 3 ? size - port::kRamBase - 3 : 0;

  uint32_t sp = kMipsStackTop - uint32_t(n) * kMipsStackStride;
  for (int i = 0; i < 4; ++i) c.r[kRegA0 + i] = args8[i];
  for (int i = 4; i < kRunArgWords; ++i)
    store(c, sp + kArgAreaOffset + 4 * uint32_t(i - 4), args8[i], 4);
  c.r[kRegSp] = c.r[kRegFp] = sp;
  c.r[kRegGp] = g_gp;
  c.r[kRegRa] = kMipsReturnSentinel;
  c.pc = address;
  c.next = address + 4;
  c.cur = address;

  interpreting mark(&c.cur);
  run(c);
  hwreg_run_dma_callbacks();
  return uint64_t(c.r[kRegV1]) << 32 | c.r[kRegV0];
}

int mips_cpu_depth() { return t_depth; }

void mips_cpu_set_call_hook(mips_call_hook hook) {
  g_hook = hook;
  mips_cpu_forget_offers();
}

void mips_cpu_set_gp(uint32_t gp) { g_gp = gp; }

void mips_cpu_forget_offers() {
  for (std::atomic<uint32_t>& w : g_plain) w.store(0, std::memory_order_relaxed);
  g_offer_generation.fetch_add(1, std::memory_order_relaxed);
}
