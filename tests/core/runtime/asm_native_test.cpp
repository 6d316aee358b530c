// Every inline-assembly site of every module, run by the runner's parsed
// list and by the native code its game file was built with, from the same
// random geometry-engine state, operand words and memory: the two must
// leave the same scratch file, operand words, engine registers and memory.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "port/core/binding/port_asm.h"
#include "port/core/console/gte.h"
#include "port/core/runtime/module.h"
#include "src/boot/boot.h"
#include "src/kapu_vex.exe/kapu_vex.h"
#include "src/overlay_modules.h"
#include "tests/support/test_kit.h"

namespace asm_native_test {

namespace {

// The memory the blocks reach: the operand words (their memory operands'
// bases) point into it, and its own words point into its middle, so a word
// a block loads and then uses as a base stays inside it too.
constexpr uint32_t kArea = 0x80100000;
constexpr uint32_t kAreaBytes = 0x1000;
constexpr uint32_t kReach = 0x100;  // the largest offset a block adds, and more
constexpr uint32_t kOperands = 0x80110000;
constexpr uint32_t kOperandWords = 8;
constexpr int kRounds = 6;

std::vector<const port::module_def*> all_modules() {
  std::vector<const port::module_def*> all = {&kapu::kModule, &boot::kModule};
  all.insert(all.end(), overlay_modules::kAll, overlay_modules::kAll + overlay_modules::kCount);
  return all;
}

bool holds_break(const char* text) { return std::strstr(text, "break") != nullptr; }

struct outcome {
  uint32_t scratch[kAsmScratchRegs] = {};
  gte_register_file gte = {};
  std::vector<uint8_t> area, operands;
};

class AsmNativeTest : public port_test::GuestTest {
 protected:
  uint8_t* at(uint32_t a) { return guest_ptr(a); }

  uint32_t inside() {
    return kArea + kReach + 4 * uint32_t(rng_() % ((kAreaBytes - 2 * kReach) / 4));
  }

  // A random engine state, random words in the area and operand words
  // that point into it.
  void seed() {
    gte_register_file& r = gte_registers();
    for (uint32_t& w : r.data) w = rng_();
    for (uint32_t& w : r.control) w = rng_();
    r.flag = rng_() & kGteFlagWritable;
    for (uint32_t a = 0; a < kAreaBytes; a += 4) {
      // Some words are addresses, some any value.
      const uint32_t w = a % 8 ? rng_() : inside();
      std::memcpy(at(kArea + a), &w, 4);
    }
    for (uint32_t i = 0; i < kOperandWords; ++i) {
      const uint32_t w = inside();
      std::memcpy(at(kOperands + 4 * i), &w, 4);
    }
  }

  void take(outcome* o) {
    o->gte = gte_registers();
    o->area.assign(at(kArea), at(kArea) + kAreaBytes);
    o->operands.assign(at(kOperands), at(kOperands) + 4 * kOperandWords);
  }
  void put(const outcome& o) {
    gte_registers() = o.gte;
    std::memcpy(at(kArea), o.area.data(), kAreaBytes);
    std::memcpy(at(kOperands), o.operands.data(), 4 * kOperandWords);
  }

  std::mt19937 rng_{20240611};
};

void expect_same(const outcome& list, const outcome& native, const std::string& where) {
  for (int i = 0; i < kAsmScratchRegs; ++i)
    EXPECT_EQ(list.scratch[i], native.scratch[i]) << where << ": scratch $" << i;
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(list.gte.data[i], native.gte.data[i]) << where << ": data register " << i;
    EXPECT_EQ(list.gte.control[i], native.gte.control[i]) << where << ": control register " << i;
  }
  EXPECT_EQ(list.gte.flag, native.gte.flag) << where << ": FLAG";
  EXPECT_EQ(list.operands, native.operands) << where << ": operand words";
  EXPECT_EQ(list.area, native.area) << where << ": memory";
}

TEST_F(AsmNativeTest, EverySiteOfEveryModuleRunsNativelyAsTheRunnerRunsIt) {
  size_t sites = 0;
  for (const port::module_def* def : all_modules()) {
    if (!def->register_sites) continue;
    port::asm_site_list list;
    def->register_sites(list);
    for (const port::asm_site_list::entry& e : list.entries()) {
      const std::string where = std::string(def->name) + " " + (e.site.key ? e.site.key : "?") +
                                " \"" + e.site.text + "\"";
      if (holds_break(e.site.text)) {
        // The runner alone reports a break.
        EXPECT_EQ(e.site.native.run, nullptr) << where;
        continue;
      }
      ASSERT_NE(e.site.native.run, nullptr) << where;
      ASSERT_LE(e.site.native.operand_words, int32_t(kOperandWords)) << where;
      ++sites;
      asm_site_node node = {};
      node.text = e.site.text;
      node.key = e.site.key;
      node.count = -1;
      for (int round = 0; round < kRounds; ++round) {
        seed();
        outcome start, by_list, by_native;
        take(&start);
        port_asm_run_list(&node, at(kOperands), by_list.scratch);
        take(&by_list);
        put(start);
        port_asm_run_native(e.site.native, at(kOperands), by_native.scratch);
        take(&by_native);
        expect_same(by_list, by_native, where);
        if (HasFailure()) break;
      }
      free(node.ops);
      if (HasFailure()) return;
    }
  }
  // The main executable alone has hundreds.
  EXPECT_GT(sites, 400u);
}

// The native code of a few texts against what the engine and memory must
// hold after them, so that the two paths cannot agree on a wrong result.
TEST_F(AsmNativeTest, NativeCodeLoadsStoresAndMovesAsTheTextsSay) {
  gte_reset();
  const uint32_t data = kArea + 0x200;
  const uint32_t words[2] = {0x00320064, 0x0000FFF0};
  std::memcpy(at(data), words, sizeof words);
  std::memcpy(at(kOperands), &data, 4);
  uint32_t scratch[kAsmScratchRegs];
  port_asm_run_native(port::asm_native_of<"lwc2 $0, 0(%0); lwc2 $1, 4(%0)">(), at(kOperands),
                      scratch);
  EXPECT_EQ(gte_read_data(0), 0x00320064u);
  EXPECT_EQ(gte_read_data(1), 0xFFFFFFF0u);  // VZ0 reads sign-extended

  gte_write_data(19, 400);  // SZ3
  port_asm_run_native(port::asm_native_of<"mfc2 $12, $19; nop; sra $12, $12, 2; sw $12, 8(%0)">(),
                      at(kOperands), scratch);
  uint32_t stored = 0;
  std::memcpy(&stored, at(data + 8), 4);
  EXPECT_EQ(stored, 100u);
  EXPECT_EQ(scratch[12], 100u);

  const uint32_t value = 0x00000ABC;
  std::memcpy(at(kOperands + 4), &value, 4);
  port_asm_run_native(port::asm_native_of<"mtc2 %1, $8">(), at(kOperands), scratch);
  EXPECT_EQ(gte_read_data(8), 0x00000ABCu);  // IR0 takes the word's value

  // A text that does not parse, and one with a break, have no native code.
  EXPECT_EQ(port::asm_native_of<"lwc2 $0 0(%0)">().run, nullptr);
  EXPECT_EQ(port::asm_native_of<"break 0x400">().run, nullptr);
  EXPECT_EQ(port::asm_native_of<"swc2 $12, 0(%3)">().operand_words, 4);
}

}  // namespace

}  // namespace asm_native_test
