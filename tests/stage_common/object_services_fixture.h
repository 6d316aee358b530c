// Fixture of the tests of q5_st00's library copies: a 960-byte work in slot 0
// of its pool, its class record, and scripted answers for the object
// services the families call (model and animation, hit list, target check,
// ground and map contact, headings, sounds, random words), so a test sets
// what the services report and reads back what was asked of them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st00_test {

// The work under test: slot 0 of the 960-byte pool (slot id 32).
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kMask960 = 0x800987E8;
constexpr uint32_t kMask72 = 0x80098838;
constexpr uint32_t kMask268 = 0x800987CC;
constexpr uint32_t kWork72 = 0x800A3B40;
constexpr uint32_t kWork268 = 0x8009CF88;
// Class data: the word, a table of records by class, the record (16-byte
// rows by variant).
constexpr uint32_t kClassWord = 0x80098844;
constexpr uint32_t kRecords = 0x80181000;
constexpr uint32_t kRecord = 0x80181100;
constexpr uint32_t kClass = 3;
// Player 0.
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPlayerPos = 0x800B51C4;
constexpr uint32_t kPlayerFacing = 0x800B5206;

// One class row: hit points, stagger limit, contact power, landing power,
// shot cool-down and target kind.
struct class_row {
  uint8_t hit_points, stagger, contact, landing, cooldown;
  int8_t target_kind;
};

class St00Test : public port_test::StageLibraryTest {
 protected:
  // Another stage's module in place of q5_st00, for the families whose
  // copies share these services.
  explicit St00Test(const port::module_def* module = &q5_st00::kModule)
      : St00Test(std::vector<const port::module_def*>{module}, module) {}
  // With other modules installed beside the loaded one (stage 00's unless
  // another is named).
  explicit St00Test(std::vector<const port::module_def*> modules,
                    const port::module_def* loaded = &q5_st00::kModule)
      : StageLibraryTest(std::move(modules)) {
    load(loaded);
    poke32(kClassWord, kRecords);
    poke32(kRecords + 4 * kClass, kRecord);
    poke32(kMask960, 0x80000000);
    poke8(kWork, 1);
    poke8(kWork + 1, 32);
    poke8(kWork + 2, kClass);
    answer_import("rand", [this](const port_test::import_call&) { return random_word; });
    for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002C8CC",
                              "func_800341BC", "func_80036478", "func_80047228", "func_80047148",
                              "Sound_call2", "func_8002FFC4", "func_8002FEA4", "func_80051B68",
                              "func_80051BAC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rsin", [](const port_test::import_call& c) { return trig(c.args[0], false); });
    answer_import("rcos", [](const port_test::import_call& c) { return trig(c.args[0], true); });
    answer_import("func_8003648C", [this](const port_test::import_call&) { return in_range ? 1u : 0u; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return uint32_t(ground); });
    answer_import("func_8004B414", [this](const port_test::import_call&) {
      if (contacts.empty()) return 0u;
      const uint32_t c = contacts.front();
      contacts.pop_front();
      return c;
    });
    answer_import("func_80031198", [this](const port_test::import_call&) { return heading_to; });
    // The turn step toward heading_to: the difference wrapped to
    // -2047..2048, the limit while it is at least twice the limit.
    answer_import("func_80031BEC", [this](const port_test::import_call& c) {
      int32_t d = int32_t((heading_to - c.args[2]) & 0xFFF);
      if (d > 2048) d -= 4096;
      const int32_t limit = int32_t(c.args[3]);
      if (limit == 0) return 0u;
      const int32_t size = d < 0 ? -d : d;
      if (size >= 2 * limit) return uint32_t(d < 0 ? -limit : limit);
      return uint32_t(d);
    });
  }

  // rsin and rcos (4096 = 1.0), exact at quarter turns.
  static uint32_t trig(uint32_t angle, bool cosine) {
    const uint32_t a = (angle + (cosine ? 1024 : 0)) & 0xFFF;
    if ((a & 1023) == 0) {
      const int32_t quarter[] = {0, 4096, 0, -4096};
      return uint32_t(quarter[a >> 10]);
    }
    return uint32_t(int32_t(std::lround(4096.0 * std::sin(a * 6.283185307179586 / 4096.0))));
  }

  void put_row(uint32_t variant, const class_row& r) {
    const uint32_t row = kRecord + 16 * variant;
    poke8(row + 8, r.hit_points);
    poke8(row + 9, r.stagger);
    poke8(row + 10, r.contact);
    poke8(row + 11, r.landing);
    poke8(row + 12, r.cooldown);
    poke8(row + 15, uint8_t(r.target_kind));
  }

  // The ids of the positional sounds requested so far.
  std::vector<uint32_t> sounds() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("Sound_call2")) out.push_back(c.args[0]);
    return out;
  }
  size_t count_of(const char* name) const { return calls_of(name).size(); }

  void set_flag(uint32_t n, bool on) {
    const uint32_t a = kFlagBytes + n / 8, bit = 0x80u >> (n & 7);
    poke8(a, on ? (peek8(a) | bit) : (peek8(a) & ~bit));
  }

  uint32_t random_word = 0;
  bool in_range = false;
  int32_t ground = 0;
  uint32_t heading_to = 0;
  std::deque<uint32_t> contacts;  // func_8004B414's results, then 0
};

}  // namespace st00_test
