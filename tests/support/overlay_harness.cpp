/*
 * Runs compiled overlay routines in a test and fails the case when a call changes memory that the
 * case did not allow or state. The constructor installs the modules and routes calls leaving
 * compiled code to the current OverlayTest, which runs, scripts and logs them. before_call copies
 * guest memory, pool masks and listed tables, the nested-run functions sort out what other
 * routines wrote meanwhile, and after_call compares the result. Changed bytes still unstated are
 * reported only at the next before_call or at TearDown, so a case may state them after the call.
 */
#include "tests/support/overlay_harness.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "port/core/binding/hooks.h"
#include "port/core/binding/overlays.h"
#include "port/core/runtime/guest_memory.h"

namespace port_test {
namespace {

// The harness functions below are plain functions with no object of their own, so they find the
// fixture here. The constructor sets it and the destructor clears it, which allows one live
// OverlayTest at a time.
OverlayTest* g_current = nullptr;

// Without a live fixture the answer is 0, the same value answer_overlay_import returns for a call
// it does not take.
int harness_fallback(uint32_t address, const port_args* args, uint32_t* result) {
  return g_current ? g_current->serve_fallback(address, args, result) : 0;
}

int harness_answer(uint32_t address, const char* name, const port_args* args, uint32_t* result) {
  return g_current ? g_current->answer_overlay_import(address, name, args, result) : 0;
}

// The coverage report's record of the rows that ran: with PORT_ROW_LOG set
// to a folder, every (overlay, address) a compiled overlay served by its
// address is written, once, to a file of this process in that folder when
// the program ends.
struct row_log {
  const char* folder = std::getenv("PORT_ROW_LOG");
  // The set drops repeated calls of a row and sorts the output by overlay index, then address.
  std::set<std::pair<int, uint32_t>> rows;

  ~row_log() {
    if (!folder || rows.empty()) return;
    // The process id keeps test programs that share the folder from overwriting each other:
    // process 41 writes rows-41.txt.
    const std::string path =
        std::string(folder) + "/rows-" + std::to_string(long(getpid())) + ".txt";
    // If the file cannot be opened, the record is lost but the test run goes on.
    if (FILE* f = std::fopen(path.c_str(), "w")) {
      for (const auto& [index, address] : rows)
        std::fprintf(f, "%s 0x%08X\n", overlay_name(index), unsigned(address));
      std::fclose(f);
    }
  }
};

// The static is built on first use and destroyed at normal program exit, which is when the file is
// written.
row_log& the_row_log() {
  static row_log log;
  return log;
}

void log_row(int index, uint32_t address) { the_row_log().rows.emplace(index, address); }

}  // namespace

// Puts the fixture in charge of the guest context. g_current is set before the fallback that
// forwards through it, and the earlier context is read before it is replaced, because the
// destructor must put it back.
OverlayTest::OverlayTest(std::vector<const port::module_def*> overlays,
                         const port::module_def* main)
    : GameTest(main), modules_(std::move(overlays)) {
  g_current = this;
  ctx()->fallback = harness_fallback;
  previous_context_ = port_context_get();
  port_set_context(ctx());
  rebind();
  fill_pools_with_pattern();
  geometry.install(this, m());
  set_strict_calls(true);
}

namespace {

// The seven object pools: records, allocation and release masks (the
// 64-record pool keeps a second word of each four bytes on), first slot id.
struct pool {
  const char* name;
  // alloc and pending are the addresses of the first mask word. In both masks slot n is bit
  // 0x80000000 >> (n % 32) of word n / 32, so slot 0 is the top bit and slot 33 is 0x40000000 of
  // the second word.
  uint32_t base, records, size, alloc, pending, first_id;
  uint32_t bytes() const { return records * size; }
  // Rounds up, so 16 records take one word and 64 take two.
  uint32_t mask_words() const { return (records + 31) / 32; }
};
constexpr pool kPools[] = {
    {"960-byte", 0x8009F108, 16, 960, 0x800987E8, 0x8009880C, 32},
    {"1444-byte", 0x800C3580, 4, 1444, 0x80098B20, 0x80098B64, 64},
    {"268-byte", 0x8009CF88, 32, 268, 0x800987CC, 0x80098808, 96},
    {"second 268-byte", 0x800BFB20, 16, 268, 0x800989F0, 0x80098A60, 16},
    {"72-byte", 0x800A3B40, 64, 72, 0x80098838, 0x800988C8, 128},
    {"36-byte event", 0x800A2D08, 16, 36, 0x800987EC, 0x80098818, 192},
    {"80-byte", 0x800BF118, 32, 80, 0x800989CC, 0x80098A4C, 224},
};

// The pool and slot that hold `address`, or false.
bool slot_of(uint32_t address, size_t* pool_index, uint32_t* slot) {
  for (size_t i = 0; i < std::size(kPools); ++i) {
    const pool& p = kPools[i];
    // The subtraction is unsigned, so an address below the base wraps to a huge value and one
    // comparison covers both ends. 0x8009F4C8 in the first pool gives 0x3C0 = 960, hence slot 1.
    // When no pool matches, the outputs are left untouched.
    if (address - p.base < p.bytes()) {
      *pool_index = i;
      *slot = (address - p.base) / p.size;
      return true;
    }
  }
  return false;
}

}  // namespace

// Fills each pool, then gives each record a zero first byte and its slot id as the second. The
// pattern must come first or it would overwrite them. Slot 3 of the 268-byte pool gets 96 + 3 =
// 99; the highest id, 224 + 31 = 255, still fits a byte.
void OverlayTest::fill_pools_with_pattern() {
  for (const pool& p : kPools) {
    fill_pattern(p.base, p.bytes());
    for (uint32_t n = 0; n < p.records; ++n) {
      poke8(p.base + p.size * n, 0);
      poke8(p.base + p.size * n + 1, uint8_t(p.first_id + n));
    }
  }
}

namespace {

std::string hex_text(uint32_t v) {
  std::ostringstream o;
  o << "0x" << std::hex << v;
  return o.str();
}

}  // namespace

// The empty reason marks the area as checked: the call may write there, but after_call still wants
// the changed bytes stated. The last field is the wording for the failure message.
void OverlayTest::also_writes(uint32_t address, uint32_t bytes) {
  also_writes_.push_back(
      {address, bytes, "", "also_writes(" + hex_text(address) + ", " + std::to_string(bytes) + ")"});
}

// With a reason, changed bytes in the area need no statement. A missing reason fails the case, and
// "?" is stored so that the area is not then treated as the checked kind.
void OverlayTest::also_writes(uint32_t address, uint32_t bytes, const unstated& why) {
  if (why.reason.empty()) ADD_FAILURE() << "also_writes(" << hex_text(address) << ") unstated needs its reason";
  also_writes_.push_back({address, bytes, why.reason.empty() ? "?" : why.reason, ""});
}

void OverlayTest::also_writes_work(uint32_t address) {
  size_t i;
  uint32_t slot;
  if (!slot_of(address, &i, &slot)) {
    ADD_FAILURE() << "also_writes_work(0x" << std::hex << address << "): no pool slot holds it";
    return;
  }
  // Any address inside a record will do, as it is rounded down to the record's start. 0x8009D0A0
  // lies 280 bytes into the 268-byte pool, so it means slot 1 at 0x8009D094.
  const uint32_t work = kPools[i].base + slot * kPools[i].size;
  also_writes_.push_back({work, kPools[i].size, "",
                          "also_writes_work(" + hex_text(address) + "), the " + kPools[i].name +
                              " pool slot " + std::to_string(slot)});
}

void OverlayTest::also_writes_work(uint32_t address, const unstated& why) {
  size_t i;
  uint32_t slot;
  if (!slot_of(address, &i, &slot)) {
    ADD_FAILURE() << "also_writes_work(0x" << std::hex << address << "): no pool slot holds it";
    return;
  }
  also_writes(kPools[i].base + slot * kPools[i].size, kPools[i].size, why);
}

// The table holds record addresses, one per word. count goes into the field called bytes, so for
// these entries that field counts words. The table is read both before and after the call.
void OverlayTest::also_writes_works_listed(uint32_t table, uint32_t count) {
  also_lists_.push_back({table, count, "", ""});
}

void OverlayTest::also_writes_works_listed(uint32_t table, uint32_t count, const unstated& why) {
  if (why.reason.empty())
    ADD_FAILURE() << "also_writes_works_listed(" << hex_text(table) << ") unstated needs its reason";
  also_lists_.push_back({table, count, why.reason.empty() ? "?" : why.reason, ""});
}

// Drops only the areas and tables; declared works and stated effects stay.
void OverlayTest::forget_also_writes() {
  also_writes_.clear();
  also_lists_.clear();
}

void OverlayTest::declare_work(uint32_t address, uint32_t bytes) {
  size_t i;
  uint32_t slot;
  // Tests the first and last byte, since a work inside a pool is already found through slot_of.
  // The failure does not stop the work from being stored below.
  if (slot_of(address, &i, &slot) || slot_of(address + bytes - 1, &i, &slot))
    ADD_FAILURE() << "declare_work(0x" << std::hex << address << "): a pool work is declared by"
                  << " its pool";
  declared_works_.push_back({address, bytes});
}

bool OverlayTest::in_declared_work(uint32_t word, area* work) const {
  // Uses the same wrapping comparison as slot_of. Where declared works overlap, the one declared
  // first wins.
  for (const area& w : declared_works_)
    if (word - w.address < w.bytes) {
      *work = w;
      return true;
    }
  return false;
}

// Builds the expected bytes for a record whose bytes 20 to 43 are copied to 44 to 67, and 84 to 91
// to 92 to 99. before must hold at least 92 bytes from the start of the record.
std::vector<OverlayTest::field_value> OverlayTest::start_copies(const std::vector<uint8_t>& before) {
  std::vector<field_value> out;
  for (uint32_t i = 0; i < 8; ++i) {
    out.push_back({44 + i, 1, before[20 + i]});
    out.push_back({52 + i, 1, before[28 + i]});
    out.push_back({60 + i, 1, before[36 + i]});
    out.push_back({92 + i, 1, before[84 + i]});
  }
  return out;
}

std::vector<OverlayTest::field_value> OverlayTest::merged(
    std::initializer_list<std::vector<field_value>> lists) {
  std::map<uint32_t, uint32_t> at;
  // Splits each field into single bytes, lowest first, so a later list overrides an earlier one
  // byte by byte. {4, 4, 0x00030000} followed by {6, 1, 5} changes only byte 6, from 3 to 5.
  // Widths must be 1 to 4, the bytes a value holds.
  for (const std::vector<field_value>& l : lists)
    for (const field_value& f : l)
      for (uint32_t i = 0; i < f.width; ++i) at[f.offset + i] = (f.value >> (8 * i)) & 0xFF;
  std::vector<field_value> out;
  for (const auto& [offset, value] : at) out.push_back({offset, 1, value});
  return out;
}

// Widens the address to the whole record that holds it, so the statement covers the record's
// unlisted bytes too. Pools are tried before declared works.
void OverlayTest::expect_effect(uint32_t work, std::vector<field_value> fields) {
  size_t i;
  uint32_t slot;
  area w;
  if (slot_of(work, &i, &slot))
    expect_effect(kPools[i].base + slot * kPools[i].size, kPools[i].size, std::move(fields));
  else if (in_declared_work(work, &w))
    expect_effect(w.address, w.bytes, std::move(fields));
  else
    ADD_FAILURE() << "expect_effect(0x" << std::hex << work << "): no pool slot or declared work"
                  << " holds it; name the record's bytes";
}

// The copy of the old bytes stays empty here; before_call fills it when the call starts, so
// seeding done between the two is not counted as an effect.
void OverlayTest::expect_effect(uint32_t area, uint32_t bytes, std::vector<field_value> fields) {
  effects_.push_back({area, bytes, std::move(fields), {}});
}

// Silences only check_stated. Writes outside the call's outputs still fail in after_call and
// check_memory.
void OverlayTest::effects_not_stated(const std::string& reason) {
  if (reason.empty()) ADD_FAILURE() << "effects_not_stated needs its reason";
  effects_reason_ = reason.empty() ? "?" : reason;
}

namespace {

// The guard of all memory's copy: console RAM, then the scratchpad.
constexpr uint32_t kScratchBytes = port::kScratchpadEnd - port::kScratchpadBase;
constexpr uint32_t kGuardedBytes = port::kRamSize + kScratchBytes;
// Turns an index into the copy back into a guest address. The two parts touch in the copy: index
// kRamSize is the first scratchpad byte.
uint32_t guarded_address(uint32_t i) {
  return i < port::kRamSize ? port::kRamBase + i : port::kScratchpadBase + (i - port::kRamSize);
}
// Whether [a, a + n) lies wholly in the guard's copy of memory.
bool in_guarded(uint32_t a, uint32_t n) {
  // The sum is 64-bit so that a range near the top of the address space cannot wrap: 0xFFFFFFF0 +
  // 0x20 gives 0x100000010, not 0x10.
  const uint64_t end = uint64_t(a) + n;
  return (a >= port::kRamBase && end <= uint64_t(port::kRamBase) + port::kRamSize) ||
         (a >= port::kScratchpadBase && end <= port::kScratchpadEnd);
}
// The stack below the callee's stack pointer that its frames may use.
constexpr uint32_t kStackOutputBytes = 0x10000;
// The null-pointer guard's bytes (GameTest checks them itself).
constexpr uint32_t kNullGuardBytes = 0x100;

// The copy and the comparison run on every call, over 2 MB: plain word
// loops, optimised and outside the address sanitizer's checks (the
// sanitizer's memcpy and memcmp check the whole range's shadow first, which
// doubles their cost; the guest memory is one mapping, wholly addressable).
#pragma GCC push_options
#pragma GCC optimize("O2", "no-tree-loop-distribute-patterns")
__attribute__((no_sanitize("address"))) void copy_words(uint8_t* to, const uint8_t* from,
                                                       uint32_t bytes) {
  // Works in eight-byte words, so bytes must be a multiple of eight; a remainder would not be
  // copied.
  auto* t = reinterpret_cast<uint64_t*>(to);
  const auto* f = reinterpret_cast<const uint64_t*>(from);
  for (uint32_t i = 0; i < bytes / 8; ++i) t[i] = f[i];
}
__attribute__((no_sanitize("address"))) bool same_words(const uint8_t* a, const uint8_t* b,
                                                       uint32_t bytes) {
  const auto* x = reinterpret_cast<const uint64_t*>(a);
  const auto* y = reinterpret_cast<const uint64_t*>(b);
  // Gathers the differences without a branch per word; one differing bit anywhere leaves diff
  // nonzero.
  uint64_t diff = 0;
  for (uint32_t i = 0; i < bytes / 8; ++i) diff |= x[i] ^ y[i];
  return diff == 0;
}

// The layout, RAM and then scratchpad, must match guarded_address, which turns the indexes back
// into addresses.
void copy_guarded(module_instance* m, std::vector<uint8_t>* to) {
  to->resize(kGuardedBytes);
  copy_words(to->data(), port::mem_at(m, port::kRamBase, port::kRamSize), port::kRamSize);
  copy_words(to->data() + port::kRamSize, port::mem_at(m, port::kScratchpadBase, kScratchBytes),
             kScratchBytes);
}

// Calls `changed(first, end)` for each run of guarded bytes (indexes into
// the copy) that differ between `before` and the memory now.
template <typename F>
void each_changed_run(module_instance* m, const std::vector<uint8_t>& before, F changed) {
  const uint8_t* parts[2] = {port::mem_at(m, port::kRamBase, port::kRamSize),
                             port::mem_at(m, port::kScratchpadBase, kScratchBytes)};
  // The parts are scanned separately because they are neighbours only in the copy; a run therefore
  // never spans from RAM into the scratchpad.
  const uint32_t starts[2] = {0, port::kRamSize}, sizes[2] = {port::kRamSize, kScratchBytes};
  constexpr uint32_t kBlock = 256;
  for (int p = 0; p < 2; ++p) {
    const uint8_t* now = parts[p];
    const uint8_t* was = before.data() + starts[p];
    uint32_t i = 0;
    while (i < sizes[p]) {
      const uint32_t block = sizes[p] - i < kBlock ? sizes[p] - i : kBlock;
      // Equal full blocks are skipped with the word comparison. A shorter last block goes through
      // the byte loop.
      if (block == kBlock && same_words(now + i, was + i, block)) {
        i += block;
        continue;
      }
      const uint32_t end_block = i + block;
      for (; i < end_block; ++i) {
        if (now[i] == was[i]) continue;
        // The run is followed past the block's end, so a change across the border is reported
        // once. If bytes 250 to 260 changed, the first block reports (250, 261) and the next block
        // starts at 261.
        uint32_t end = i + 1;
        while (end < sizes[p] && now[end] != was[end]) ++end;
        changed(starts[p] + i, starts[p] + end);
        // The loop's increment then moves to end, which is either an equal byte or the end of the
        // part.
        i = end - 1;
      }
      if (i < end_block) i = end_block;
    }
  }
}
#pragma GCC pop_options

}  // namespace

// Copies memory as a nested run starts, for nested_ends to compare with. There is one buffer, so a
// second begin before the end would replace the first copy.
void OverlayTest::nested_begins() {
  if (guarding_) copy_guarded(m(), &nested_before_);
}

// Files the writes of a nested run. They all join callee_wrote_, which check_memory accepts as
// outputs. For a routine reached by address they also join by_address_wrote_, which the case must
// state, except for its stack frames and what main functions wrote.
void OverlayTest::nested_ends() {
  if (!guarding_) return;
  // Zero means the run was not started by a call by address, so nothing needs stating.
  const bool by_address = by_address_run_ != 0;
  each_changed_run(m(), nested_before_, [&](uint32_t first, uint32_t end) {
    const uint32_t a = guarded_address(first);
    callee_wrote_.push_back({a, end - first});
    // What a routine reached by address wrote beyond its frames is the
    // case's to state, as the routine's own stores are; what the main
    // functions it called wrote is theirs.
    if (!by_address || (a >= callee_sp_ - kStackOutputBytes && a < callee_sp_)) return;
    // Cuts the bytes written by main functions out of the run. With a run of 0x80100000 to
    // 0x8010000F and a main write of four bytes at 0x80100004, the pieces kept are four bytes at
    // 0x80100000 and eight at 0x80100008. stop is exclusive.
    uint32_t at = a;
    const uint32_t stop = a + (end - first);
    while (at < stop) {
      // Jumps to the furthest end of the main areas that hold this byte; the outer loop tries
      // again from there, as another area may begin at that point.
      uint32_t skip_to = at;
      for (const area& w : main_wrote_)
        if (at - w.address < w.bytes) skip_to = std::max(skip_to, w.address + w.bytes);
      if (skip_to > at) {
        at = std::min(skip_to, stop);
        continue;
      }
      uint32_t run_end = at + 1;
      while (run_end < stop) {
        bool in_main = false;
        for (const area& w : main_wrote_)
          if (run_end - w.address < w.bytes) in_main = true;
        if (in_main) break;
        ++run_end;
      }
      by_address_wrote_.push_back({at, run_end - at, by_address_run_});
      at = run_end;
    }
  });
  // Emptied so that the next routine reached by address is not credited with these writes.
  main_wrote_.clear();
}

// Takes [a, a + bytes) out of the runs still waiting for a statement. Runs that do not touch it
// are kept whole.
void OverlayTest::note_stated(uint32_t a, uint32_t bytes) {
  std::vector<unstated_run> left;
  for (const unstated_run& u : unstated_) {
    const uint32_t end = u.address + u.bytes;
    if (u.address >= a + bytes || end <= a) {
      left.push_back(u);
      continue;
    }
    // A statement in the middle leaves a piece on each side: stating 4 bytes at 0x104 in a 16-byte
    // run at 0x100 leaves 4 bytes at 0x100 and 8 at 0x108. Both keep the run's description.
    if (u.address < a) left.push_back({u.address, a - u.address, u.what});
    if (end > a + bytes) left.push_back({a + bytes, end - (a + bytes), u.what});
  }
  unstated_ = std::move(left);
}

// The name the modules give the routine at `address` (the main module's,
// else each installed overlay's that has it), for the messages.
std::string OverlayTest::routine_name(uint32_t address) const {
  std::string names;
  auto add = [&](const port::module_def* def) {
    const port::fn_entry* e = def ? def->table.find(address) : nullptr;
    if (!e || !e->name) return;
    const std::string name = e->name;
    // A name already contained in the collected text is not added again, so modules that agree on
    // a name show it once.
    if (names.find(name) != std::string::npos) return;
    names += names.empty() ? name : "/" + name;
  };
  add(const_cast<OverlayTest*>(this)->m()->def);
  for (const port::module_def* def : modules_) add(def);
  return names.empty() ? hex_text(address) : names + " (" + hex_text(address) + ")";
}

// Reports what the last call changed and nobody stated. It runs late on purpose: the case has
// until its next call, or its end, to make the statement.
void OverlayTest::check_stated() {
  if (unstated_.empty()) return;
  std::ostringstream out;
  int shown = 0;
  for (const unstated_run& u : unstated_) {
    // Eight runs are listed, and a ninth is replaced by dots.
    if (shown++ == 8) {
      out << "\n  ...";
      break;
    }
    out << "\n  0x" << std::hex << u.address;
    if (u.bytes > 1) out << "..0x" << u.address + u.bytes - 1;
    out << " in " << u.what;
  }
  // Cleared before the reason is looked at, so the runs are neither reported twice nor carried
  // over to a later call.
  unstated_.clear();
  if (!effects_reason_.empty()) return;
  ADD_FAILURE() << "the call of " << routine_name(unstated_call_)
                << " changed bytes that the case does not state (expect_effect before the call, or"
                << " writes_only/pattern_except of the record after it; or unstated{reason} where"
                << " the region is declared, or effects_not_stated(reason)):" << out.str();
}

// The last call of a case has no following before_call, so its unstated bytes are reported here.
void OverlayTest::TearDown() { check_stated(); }

// Checks on both fill patterns that run leaves the record alone, so a write that happens to match
// one pattern can still show against the other. The expected calls are handed over again on each
// pass.
void OverlayTest::expect_unchanged(uint32_t record, uint32_t count,
                                   const std::function<void()>& seed,
                                   std::vector<expected_call> calls,
                                   const std::function<void()>& run) {
  on_both_patterns([&] {
    fill_pattern(record, count);
    if (seed) seed();
    // Taken after the seed, or the seed's own writes would count as changes made by the run.
    const std::vector<uint8_t> before = bytes(record, count);
    expect_calls(calls);
    run();
    EXPECT_TRUE(writes_only(record, before, {})) << "a frame that should change nothing";
  });
}

void OverlayTest::before_call(uint32_t address, const std::vector<uint32_t>& words) {
  GameTest::before_call(address, words);
  // Must come before the new call fills unstated_ again, or the previous call's runs would be lost
  // unreported.
  check_stated();
  call_words_ = words;
  // A statement whose call ended early (a trap, an unanswered import) holds
  // for that call only.
  effects_.erase(std::remove_if(effects_.begin(), effects_.end(),
                                [](const stated_effect& e) { return e.taken; }),
                 effects_.end());
  // The old bytes have to be copied now, as check_effects compares against them afterwards. taken
  // ties the statement to this call; if after_call is not reached, the next before_call drops it.
  for (stated_effect& e : effects_) {
    e.before = bytes(e.area, e.bytes);
    e.taken = true;
  }
  // The checked records that the guard's copy of memory does not hold are
  // copied here (a declared work or an area past console RAM).
  outside_before_.clear();
  // An area only partly inside the guarded memory is copied here whole, because bytes_before uses
  // the guard's copy only for ranges it holds completely.
  auto keep_outside = [&](uint32_t a, uint32_t n) {
    if (!in_guarded(a, n)) outside_before_.emplace_back(a, bytes(a, n));
  };
  for (const area& w : declared_works_) keep_outside(w.address, w.bytes);
  // Areas with a reason are left out because their bytes are not compared for a statement.
  for (const declared_area& d : also_writes_)
    if (d.reason.empty()) keep_outside(d.address, d.bytes);
  copy_guarded(m(), &memory_before_);
  // The stack pointer on entry marks the top of the stack area that the call may write below.
  callee_sp_ = m()->globals[0];
  callee_wrote_.clear();
  by_address_wrote_.clear();
  main_wrote_.clear();
  by_address_run_ = 0;
  // Switched on only once the copy exists; nested_begins, nested_ends and answer_overlay_import do
  // their bookkeeping while it is set.
  guarding_ = true;
  listed_before_.clear();
  // Keeps the table words in one flat list, since the call may change the tables. after_call walks
  // them in the same order.
  for (const declared_area& t : also_lists_)
    for (uint32_t k = 0; k < t.bytes; ++k) listed_before_.push_back(peek32(t.address + 4 * k));
  // The pools are stored end to end in kPools order; after_call relies on that to compare them
  // with one running pointer.
  uint32_t total = 0;
  for (const pool& p : kPools) total += p.bytes();
  pools_before_.resize(total);
  masks_before_.clear();
  uint8_t* at = pools_before_.data();
  for (const pool& p : kPools) {
    const uint8_t* from = port::mem_at(m(), p.base, p.bytes());
    std::copy(from, from + p.bytes(), at);
    at += p.bytes();
    // For each mask word the allocation value is stored first and then the release value.
    // after_call reads them back by position, so the order must stay the same in both places.
    for (uint32_t k = 0; k < p.mask_words(); ++k) {
      masks_before_.push_back(peek32(p.alloc + 4 * k));
      masks_before_.push_back(peek32(p.pending + 4 * k));
    }
  }
}

// The calls made during the call and their answers, for the guard's
// message (a work the routine was handed shows there).
std::string OverlayTest::calls_made_text() {
  std::ostringstream o;
  if (!calls_made().empty()) o << "\n  the calls it made (and their answers):";
  for (const routine_call& c : calls_made()) {
    // Calls that are not the routine's own are indented further, which shows them beneath the call
    // that led to them.
    o << "\n    " << (c.own ? "" : "  ");
    if (c.name.empty()) o << "by address 0x" << std::hex << c.address;
    else o << c.name;
    o << " -> 0x" << std::hex << c.result;
  }
  return o.str();
}

// Works from two lists. whole and parts say where the call may write; checked names the records
// whose changed bytes need a statement as well. A write can be allowed and still be reported as
// unstated.
void OverlayTest::after_call(uint32_t address) {
  GameTest::after_call(address);
  // Switched off first, so that runs after this point are no longer counted as part of the call.
  guarding_ = false;
  // The outputs: whole slots, and single areas.
  std::set<std::pair<size_t, uint32_t>> whole;
  std::vector<area> parts;
  for (const declared_area& d : also_writes_) parts.push_back({d.address, d.bytes});
  for (const stated_effect& e : effects_) parts.push_back({e.area, e.bytes});
  // The records whose changed bytes the case must state, and the regions
  // it declared unstated.
  std::vector<checked_record> checked;
  std::vector<area> left_unstated;
  for (const declared_area& d : also_writes_) {
    if (d.reason.empty()) checked.push_back({d.address, d.bytes, d.from});
    else left_unstated.push_back({d.address, d.bytes});
  }
  // The pool slot or declared work holding `word`, as a checked record.
  auto work_of = [&](uint32_t word, const std::string& why, std::vector<area>* into) {
    size_t i;
    uint32_t slot;
    area w;
    // A null into asks for a statement of the record's changes; otherwise the record goes to the
    // list whose changes are excused.
    if (slot_of(word, &i, &slot)) {
      const uint32_t at = kPools[i].base + slot * kPools[i].size;
      if (into) into->push_back({at, kPools[i].size});
      else
        checked.push_back({at, kPools[i].size,
                           std::string("the ") + kPools[i].name + " pool slot " +
                               std::to_string(slot) + " (" + hex_text(at) + ")" + why});
    } else if (in_declared_work(word, &w)) {
      if (into) into->push_back(w);
      else checked.push_back({w.address, w.bytes, "the declared work " + hex_text(w.address) + why});
    }
  };
  // Allows writes to the entire pool slot that a word points into. Words that point into no slot
  // are ignored.
  auto take = [&](uint32_t word) {
    size_t i;
    uint32_t slot;
    if (slot_of(word, &i, &slot)) whole.emplace(i, slot);
  };
  // An argument counts as a record whenever its value falls inside one, even when it points past
  // the record's start.
  for (uint32_t w : call_words_) {
    take(w);
    work_of(w, " that holds its word " + hex_text(w), nullptr);
  }
  size_t listed_at = 0;
  for (const declared_area& t : also_lists_)
    for (uint32_t k = 0; k < t.bytes; ++k) {
      const std::string why = ", word " + std::to_string(k) + " of the table " + hex_text(t.address) +
                              " that also_writes_works_listed names";
      // A table declared too late to be read by before_call has no old word here; zero takes its
      // place, which lies in no pool slot.
      const uint32_t was = listed_at < listed_before_.size() ? listed_before_[listed_at] : 0;
      ++listed_at;
      // Both the old and the new word count, because the call may have added a record to the table
      // or removed one.
      for (uint32_t w : {was, peek32(t.address + 4 * k)}) {
        take(w);
        work_of(w, why, t.reason.empty() ? nullptr : &left_unstated);
      }
    }
  // A record returned by a call made on the way may be written by the routine, so it is treated
  // like an argument.
  for (const routine_call& c : calls_made()) {
    take(c.result);
    work_of(c.result,
            " that " + (c.name.empty() ? "the call by address " + hex_text(c.address) : c.name) +
                " answered",
            nullptr);
  }
  for (const reached_write& w : by_address_wrote_)
    checked.push_back({w.address, w.bytes,
                       "what " + routine_name(w.routine) + ", reached by address, wrote"});
  size_t mask_at = 0;
  for (size_t i = 0; i < std::size(kPools); ++i) {
    const pool& p = kPools[i];
    for (uint32_t k = 0; k < p.mask_words(); ++k) {
      // Only bits that went from 0 to 1 count. If the allocation word went from 0x80000000 to
      // 0xC0000000, the difference is 0x40000000, so slot 1 was taken. The two increments must
      // follow the order in which before_call stored the words.
      const uint32_t taken = peek32(p.alloc + 4 * k) & ~masks_before_[mask_at++];
      const uint32_t released = peek32(p.pending + 4 * k) & ~masks_before_[mask_at++];
      // The limit on records matters for the smaller pools: one with 16 records uses only the top
      // 16 bits.
      for (uint32_t b = 0; b < 32 && 32 * k + b < p.records; ++b) {
        const uint32_t slot = 32 * k + b;
        if (taken & (0x80000000u >> b)) {
          whole.emplace(i, slot);
          checked.push_back({p.base + slot * p.size, p.size,
                             std::string("the ") + p.name + " pool slot " + std::to_string(slot) +
                                 " (" + hex_text(p.base + slot * p.size) + ") that it took"});
        }
        // Releasing a slot allows a write to its first byte only; any other change there needs its
        // own permission.
        if (released & (0x80000000u >> b)) parts.push_back({p.base + slot * p.size, 1});
      }
    }
  }
  auto declared = [&](uint32_t a) {
    for (const area& r : parts)
      if (a - r.address < r.bytes) return true;
    return false;
  };
  std::ostringstream out;
  int shown = 0, changed = 0;
  const uint8_t* before = pools_before_.data();
  for (size_t i = 0; i < std::size(kPools); ++i) {
    const pool& p = kPools[i];
    const uint8_t* now = port::mem_at(m(), p.base, p.bytes());
    // Both pointers advance in the loop header, so that skipping a slot with continue keeps them
    // in step with it.
    for (uint32_t slot = 0; slot < p.records; ++slot, before += p.size, now += p.size) {
      if (whole.count({i, slot}) || std::equal(before, before + p.size, now)) continue;
      const uint32_t work = p.base + slot * p.size;
      for (uint32_t b = 0; b < p.size; ++b) {
        if (before[b] == now[b] || declared(work + b)) continue;
        // One line per run of changed bytes.
        uint32_t end = b;
        while (end + 1 < p.size && before[end + 1] != now[end + 1] && !declared(work + end + 1))
          ++end;
        ++changed;
        // At most eight runs are printed, with at most eight bytes each, while changed counts on.
        if (shown++ < 8) {
          out << "\n  " << p.name << " pool slot " << std::dec << slot << " (0x" << std::hex
              << work << ") +" << std::dec << b;
          if (end > b) out << "..+" << end;
          out << ":" << std::hex;
          for (uint32_t k = b; k <= end && k < b + 8; ++k)
            out << " 0x" << uint32_t(before[k]) << "->0x" << uint32_t(now[k]);
          if (end >= b + 8) out << " ...";
        }
        b = end;
      }
    }
  }
  if (changed)
    ADD_FAILURE() << "the call at 0x" << std::hex << address
                  << " wrote outside its outputs (its argument works, the works it took or was"
                  << " handed, the byte +0 of those it released, and what the case declared with"
                  << " also_writes):" << out.str() << (shown > 8 ? "\n  ..." : "") << calls_made_text();
  // The bytes the call changed in the records it must state.
  unstated_call_ = address;
  // The list is built first because the steps after it take bytes away: areas with a reason here,
  // then the statements in check_effects.
  find_unstated(checked);
  for (const area& a : left_unstated) note_stated(a.address, a.bytes);
  check_memory(address, parts);
  check_effects(address);
}

std::vector<uint8_t> OverlayTest::bytes_before(uint32_t address, uint32_t count) const {
  if (in_guarded(address, count)) {
    // Reverses guarded_address: scratchpad bytes lie after the kRamSize bytes of RAM in the copy.
    const uint32_t at = address >= port::kScratchpadBase && address < port::kScratchpadEnd
                            ? port::kRamSize + (address - port::kScratchpadBase)
                            : address - port::kRamBase;
    return {memory_before_.begin() + at, memory_before_.begin() + at + count};
  }
  // A copy is used only if it holds the whole range; the wrapping subtraction rejects addresses
  // below its start.
  for (const auto& [a, b] : outside_before_)
    if (address - a < b.size() && address - a + count <= b.size())
      return {b.begin() + (address - a), b.begin() + (address - a) + count};
  // A record the guard could not copy (past console RAM, known only after
  // the call): nothing to compare.
  return const_cast<OverlayTest*>(this)->bytes(address, count);
}

// The runs of bytes of the records that the call changed, each named by the
// first record that holds it; a statement takes them away (note_stated).
void OverlayTest::find_unstated(const std::vector<checked_record>& records) {
  unstated_.clear();
  std::map<uint32_t, unstated_run> runs;  // by address, overlapping ones joined
  for (const checked_record& r : records) {
    const std::vector<uint8_t> before = bytes_before(r.address, r.bytes);
    const std::vector<uint8_t> now = bytes(r.address, r.bytes);
    for (uint32_t b = 0; b < r.bytes; ++b) {
      if (before[b] == now[b]) continue;
      uint32_t end = b + 1;
      while (end < r.bytes && before[end] != now[end]) ++end;
      const uint32_t a = r.address + b;
      // Two records can report a run from the same address. The first keeps its description, and
      // the longer length is used.
      auto it = runs.find(a);
      if (it == runs.end()) runs.emplace(a, unstated_run{a, end - b, r.what});
      else if (it->second.bytes < end - b) it->second.bytes = end - b;
      // The loop's increment then steps over the byte at end, which is equal or lies past the
      // record.
      b = end;
    }
  }
  for (const auto& [a, run] : runs) {
    if (!unstated_.empty()) {
      unstated_run& last = unstated_.back();
      // The map is sorted by address, so comparing with the last run is enough. Eight bytes at
      // 0x100 and eight at 0x104 become twelve bytes at 0x100 under the first name. Runs that only
      // touch stay separate.
      if (a < last.address + last.bytes) {
        const uint32_t end = std::max(last.address + last.bytes, a + run.bytes);
        last.bytes = end - last.address;
        continue;
      }
    }
    unstated_.push_back(run);
  }
}

void OverlayTest::check_effects(uint32_t address) {
  // The statements are moved out and the member cleared, so each one serves a single call.
  std::vector<stated_effect> effects = std::move(effects_);
  effects_.clear();
  for (const stated_effect& e : effects)
    EXPECT_TRUE(writes_only(e.area, e.before, e.fields))
        << "the whole effect of the call at 0x" << std::hex << address << " on 0x" << e.area;
}

// Every changed byte of RAM and the scratchpad outside the pools must be an
// output of the call (see the strict defaults in overlay_harness.h).
void OverlayTest::check_memory(uint32_t address, const std::vector<area>& parts) {
  // Collects everything the call may have written, then tests each changed byte against the list.
  std::vector<area> outputs = parts;
  outputs.insert(outputs.end(), callee_wrote_.begin(), callee_wrote_.end());
  outputs.push_back({callee_sp_ - kStackOutputBytes, kStackOutputBytes});
  outputs.push_back({port::kRamBase, kNullGuardBytes});
  // The pools are excused as a whole here because after_call has already compared them slot by
  // slot.
  for (const pool& p : kPools) outputs.push_back({p.base, p.bytes()});
  auto take = [&](uint32_t word) {
    area w;
    if (in_declared_work(word, &w)) outputs.push_back(w);
  };
  // Declared works become outputs in the same ways as pool slots: through an argument, a listed
  // table word before or after the call, or the result of a call made.
  for (uint32_t w : call_words_) take(w);
  for (uint32_t w : listed_before_) take(w);
  for (const declared_area& t : also_lists_)
    for (uint32_t k = 0; k < t.bytes; ++k) take(peek32(t.address + 4 * k));
  for (const routine_call& c : calls_made()) take(c.result);
  auto output = [&](uint32_t a) {
    for (const area& r : outputs)
      if (a - r.address < r.bytes) return true;
    return false;
  };
  std::ostringstream out;
  int shown = 0;
  each_changed_run(m(), memory_before_, [&](uint32_t first, uint32_t end) {
    for (uint32_t i = first; i < end; ++i) {
      if (output(guarded_address(i))) continue;
      // A changed run may be partly allowed, so the report covers only neighbouring bytes that are
      // not outputs. A run with an output in its middle gives two lines.
      uint32_t last = i;
      while (last + 1 < end && !output(guarded_address(last + 1))) ++last;
      if (shown++ < 8) {
        const uint32_t a = guarded_address(i);
        out << "\n  0x" << std::hex << a;
        if (last > i) out << "..0x" << guarded_address(last);
        out << ":";
        // now starts at the run's first byte, while memory_before_ is indexed from the start of
        // the copy; hence k - i beside k.
        const uint8_t* now = port::mem_at(m(), a, last - i + 1);
        for (uint32_t k = i; k <= last && k < i + 8; ++k)
          out << " 0x" << uint32_t(memory_before_[k]) << "->0x" << uint32_t(now[k - i]);
        if (last >= i + 8) out << " ...";
        // Where it lies from the call's words (a store before or past a
        // work shows as an offset from it).
        for (uint32_t w : call_words_) {
          // Signed 64-bit arithmetic allows a negative distance. A write at 0x800FFFFC with the
          // argument 0x80100000 prints "-4 from its word".
          const int64_t off = int64_t(a) - int64_t(w);
          if (w != 0 && off > -0x1000 && off < 0x1000)
            out << " (" << (off < 0 ? "-" : "+") << std::dec << (off < 0 ? -off : off)
                << " from its word 0x" << std::hex << w << ")";
        }
      }
      i = last;
    }
  });
  if (shown)
    ADD_FAILURE() << "the call at 0x" << std::hex << address
                  << " wrote memory outside its outputs (declare_work, also_writes or"
                  << " expect_effect state what a case's call may write):" << out.str()
                  << (shown > 8 ? "\n  ..." : "") << calls_made_text();
}

// Sets the fields that handed() lists as expected values, so the two must be changed together.
// large also clears the words at 116 and 120, which needs a record of at least 124 bytes. The
// first two bytes are left alone.
void OverlayTest::as_allocated(uint32_t work, bool large) {
  poke16(work + 2, 0);
  poke32(work + 4, 0x00030000);
  for (uint32_t at : {8u, 12u, 16u}) poke32(work + at, 0);
  if (large) {
    poke32(work + 116, 0);
    poke32(work + 120, 0);
  }
}

std::vector<OverlayTest::field_value> OverlayTest::handed(bool large,
                                                      std::vector<field_value> more) {
  std::vector<field_value> f = {{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}};
  if (large) {
    f.push_back({116, 4, 0});
    f.push_back({120, 4, 0});
  }
  // The extra fields are appended, not combined; merged() is the one that lets later values
  // override earlier ones byte by byte.
  f.insert(f.end(), more.begin(), more.end());
  return f;
}

// Resets the overlays, restores the context that was current before the constructor, and last
// clears g_current, after which the harness functions answer 0.
OverlayTest::~OverlayTest() {
  overlays_reset_for_tests();
  port_set_context(previous_context_);
  g_current = nullptr;
}

// Installs the modules afresh. The reset comes first, the binding follows once the modules are
// installed, and the test answer is set again after the reset.
void OverlayTest::rebind() {
  overlays_reset_for_tests();
  for (const port::module_def* def : modules_)
    EXPECT_TRUE(overlay_install_module(def)) << def->name << " has no row";
  overlays_bind(ctx());
  overlay_set_test_answer(harness_answer);
  // The observer is installed only when PORT_ROW_LOG is set, so other runs record no rows.
  if (the_row_log().folder) overlay_set_call_observer(log_row);
}

int OverlayTest::serve_fallback(uint32_t address, const port_args* args, uint32_t* result) {
  // The test's own call reaches its routine here: that routine is the one
  // under test.
  if (entering_) {
    // Cleared before the routine starts, so the calls it makes itself take the logged path below
    // and not this one.
    entering_ = false;
    if (hook_table_call(address, args, result)) {
      *result = 0;
      return 1;
    }
    if (port::in_overlay_window(address) && overlay_call(address, args, result)) return 1;
    // Neither a hook nor an overlay took the address, so the case's scripted answer for it is
    // used.
    address_call c{address, {}};
    std::copy(args->w, args->w + kArgWords, c.args.w);
    return answer_address_call(c, result);
  }
  // A hook body or a compiled overlay routine that serves the call runs on
  // the routine's behalf: the call is the routine's, its own calls are not.
  const size_t logged = calls_made().size();
  // Logged before the run with a result of 0, so the entry stands ahead of the calls made inside
  // it. set_made_result fills in the real result later.
  log_call("", address, args->w, 0);
  bool ran;
  {
    // Only the outermost run sets the address, so writes made deeper down are credited to the
    // routine that was reached first. It must be set before the nested run starts, and the inner
    // block ends that run before the address is cleared.
    if (!nested()) by_address_run_ = address;
    nested_run inside(this);
    ran = hook_table_call(address, args, result);
    if (ran) *result = 0;
    else ran = port::in_overlay_window(address) && overlay_call(address, args, result);
  }
  by_address_run_ = nested() ? by_address_run_ : 0;
  if (ran) {
    set_made_result(logged, *result);
    return 1;
  }
  // Nothing ran, so the early log entry is withdrawn before answer_address_call takes the call.
  drop_made_after(logged);
  address_call c{address, {}};
  std::copy(args->w, args->w + kArgWords, c.args.w);
  return answer_address_call(c, result);
}

// Only calls of compiled main functions are the overlay answer's: it records
// them and answers the scripted ones; every other import goes on to the
// import dispatcher, whose test responder (GameTest's) records and answers it.
int OverlayTest::answer_overlay_import(uint32_t address, const char* name, const port_args* args,
                                       uint32_t* result) {
  if (!m()->def->table.find(address)) return 0;
  import_call c{address, name, {}};
  std::copy(args->w, args->w + kArgWords, c.args.w);
  import_calls.push_back(c);
  const size_t logged = calls_made().size();
  log_call(c.name, address, args->w, 0);
  // A scripted answer replaces the compiled function entirely: its body does not run and its
  // memory effects do not happen.
  const import_answer* answer = scripted_answer(c.name);
  uint32_t answered = 0;
  if (answer) {
    answered = (*answer)(c);
  } else {
    // The compiled main function runs here, so that its own calls are
    // told from the routine's. What it writes for a routine reached by
    // address is its own, as for the routine under test.
    const bool for_reached = guarding_ && by_address_run_ != 0;
    std::vector<uint8_t> before;
    // Uses a local copy because nested_before_ belongs to the run of the routine reached by
    // address, which is still open. The differences go to main_wrote_, where nested_ends subtracts
    // them.
    if (for_reached) copy_guarded(m(), &before);
    {
      nested_run inside(this);
      if (!port::module_dispatch(m(), address, args, &answered)) return 0;
    }
    if (for_reached)
      each_changed_run(m(), before, [&](uint32_t first, uint32_t end) {
        main_wrote_.push_back({guarded_address(first), end - first});
      });
  }
  *result = answered;
  set_made_result(logged, answered);
  return 1;
}

uint32_t OverlayTest::call_by_address(uint32_t address, std::initializer_list<uint32_t> words) {
  port_args args;
  size_t i = 0;
  for (uint32_t w : words) args.w[i++] = w;
  return checked_call(address, {}, [&] { return run_by_address(address, &args); }, words);
}

uint32_t OverlayTest::run_by_address(uint32_t address, const port_args* args) {
  // Marks the next fallback as the test's own entry. The destructor clears the mark even if the
  // call ends early or never reaches serve_fallback, so a later call cannot be mistaken for the
  // entry.
  struct entering {
    bool& on;
    explicit entering(bool& b) : on(b) { on = true; }
    ~entering() { on = false; }
  } inside(entering_);
  return port::main_call_by_address(m(), address, args);
}

void OverlayTest::load_image(const port::module_def* module,
                             const std::array<uint32_t, 16>& words) {
  // A module the fixture did not install has no rows: the calls would run
  // without its code.
  EXPECT_TRUE(std::find(modules_.begin(), modules_.end(), module) != modules_.end())
      << module->name << " is loaded but not among the fixture's modules";
  // Writes the image's first sixteen words to guest memory. The check value below is computed from
  // the same words, so the two agree.
  for (uint32_t i = 0; i < words.size(); ++i) poke32(module->load_address + 4 * i, words[i]);
  overlay_set_check(overlay_index(module->name), overlay_check_value(words.data()));
}

void OverlayTest::load(const port::module_def* module) {
  // The seed is the overlay's index plus one, so each module gets its own image and index 0 does
  // not give a zero seed.
  load_image(module, image_words(uint32_t(overlay_index(module->name)) + 1));
}

std::array<uint32_t, 16> OverlayTest::image_words(uint32_t seed) {
  std::array<uint32_t, 16> words;
  // The arithmetic is unsigned and may wrap. Seed 1 gives 0x01000193 for the first word and
  // 0x01010194 for the second.
  for (uint32_t i = 0; i < words.size(); ++i) words[i] = seed * 0x01000193u + i * 0x00010001u;
  return words;
}

module_instance* OverlayTest::overlay(const port::module_def* module) {
  return overlay_instance(overlay_index(module->name));
}

}  // namespace port_test
