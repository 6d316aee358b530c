// The stage library's tests on OverlayTest: scenario flags as the flag
// bytes hold them, and the console addresses called by address.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/overlay_harness.h"

namespace stage_test {

class StageLibraryTest : public port_test::OverlayTest {
 protected:
  explicit StageLibraryTest(std::vector<const port::module_def*> overlays,
                            const port::module_def* main = &kapu::kModule)
      : OverlayTest(std::move(overlays), main) {
    fill_pools_with_pattern();
  }

  // The object pools as a stage finds them after its works were used and
  // released: every slot free (masks 0, flags byte +0 = 0, the slot id in
  // +1), every other byte what the last work left, here the kit's pattern.
  // The allocators clear only the header words they set, so a set-up
  // routine that leaves a field unwritten shows the pattern in it.
  void fill_pools_with_pattern() {
    struct pool {
      uint32_t base, records, size, first_id;
    };
    static constexpr pool kPools[] = {
        {0x8009F108, 16, 960, 32},  {0x800C3580, 4, 1444, 64},  {0x8009CF88, 32, 268, 96},
        {0x800BFB20, 16, 268, 16},  {0x800A3B40, 64, 72, 128},  {0x800A2D08, 16, 36, 192},
        {0x800BF118, 32, 80, 224},
    };
    for (const pool& p : kPools) {
      fill_pattern(p.base, p.records * p.size);
      for (uint32_t n = 0; n < p.records; ++n) {
        poke8(p.base + p.size * n, 0);
        poke8(p.base + p.size * n + 1, p.first_id + n);
      }
    }
  }

  // A pool work as its allocator hands it out: class and subtype 0, run
  // flags 3, bytes +4, +5, +7 and the words +8, +12, +16 cleared, and for
  // the 960-, 1444- and 268-byte pools also the words +116 and +120; the
  // rest keeps what the slot held. For tests that seed a work in a pool
  // slot without allocating it.
  void as_allocated(uint32_t work, bool large) {
    poke16(work + 2, 0);
    poke32(work + 4, 0x00030000);
    for (uint32_t at : {8u, 12u, 16u}) poke32(work + at, 0);
    if (large) {
      poke32(work + 116, 0);
      poke32(work + 120, 0);
    }
  }

  // Flag n is bit 0x80 >> (n & 7) of byte n / 8 of the flag bytes.
  static constexpr uint32_t kFlags = 0x800BE378;

  void set_flag(uint32_t n, bool on = true) {
    const uint32_t a = kFlags + n / 8, bit = 0x80u >> (n & 7);
    poke8(a, on ? (peek8(a) | bit) : (peek8(a) & ~bit));
  }
  bool flag(uint32_t n) { return (peek8(kFlags + n / 8) & (0x80u >> (n & 7))) != 0; }

  // Halfwords from `a` on.
  void put_halves(uint32_t a, std::initializer_list<int> halves) {
    for (int h : halves) {
      poke16(a, uint16_t(h));
      a += 2;
    }
  }

  std::vector<uint32_t> called() const {
    std::vector<uint32_t> out;
    for (const port_test::address_call& c : address_calls) out.push_back(c.address);
    return out;
  }
  // Word `i` of each recorded call of the named import, in order.
  std::vector<uint32_t> args_of(const std::string& name, size_t i = 0) const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of(name)) out.push_back(c.args[i]);
    return out;
  }
  // The names of the recorded imports among `names`, in call order.
  std::vector<std::string> import_order(const std::vector<std::string>& names) const {
    std::vector<std::string> out;
    for (const port_test::import_call& c : import_calls)
      for (const std::string& n : names)
        if (c.name == n) out.push_back(n);
    return out;
  }
  // Records the named imports and answers them with `value`.
  void record(std::initializer_list<const char*> names, uint32_t value = 0) {
    for (const char* n : names)
      answer_import(n, [value](const port_test::import_call&) { return value; });
  }
};

}  // namespace stage_test
