/*
 * Checks the translation between guest addresses and host pointers, in both directions and at its
 * edges. The tests build a test_module and a guest_env, which keeps that module's memory current
 * while it is in scope. The translation calls take no memory argument and work on whatever is
 * current. A successful lookup is compared with the memory's data pointer plus the full folded
 * guest address, a failed one with null, zero or an abort.
 */
#include <gtest/gtest.h>

#include "port/core/runtime/guest_memory.h"
#include "port/core/runtime/module.h"
#include "tests/support/test_kit.h"

namespace guest_memory_test {

using namespace port;
using port_test::guest_env;
using port_test::test_module;

namespace {

struct fold_case {
  uint32_t address;
  bool main_ok;  // translatable with the main memory current
  bool boot_ok;  // with the boot memory current
  uint32_t folded;
};

// Low and 0xA0000000 addresses fold to 0x80000000 and up, and the result must still lie below the
// end of memory. 0x00FFFFFF becomes 0x80FFFFFF, past the main end at 0x80E20000, so it fails. The
// boot memory already ends at 0x80420000. Scratchpad addresses keep their value.
const fold_case kHostFolds[] = {
    {0x00001000, true, true, 0x80001000},
    {0x80001000, true, true, 0x80001000},
    {0xA0001000, true, true, 0x80001000},
    {0x00FFFFFF, false, false, 0},
    {0xA0FFFFFF, false, false, 0},
    {0x00E1FFFF, true, false, 0x80E1FFFF},
    {0xA041FFFF, true, true, 0x8041FFFF},
    {0x1F800000, true, true, 0x1F800000},
    {0x1F8003FF, true, true, 0x1F8003FF},
    {0x1F800400, false, false, 0},
    {0x01000000, false, false, 0},
    {0x7FFFFFFF, false, false, 0},
    {0x80E1FFFF, true, false, 0x80E1FFFF},
    {0x80E20000, false, false, 0},
    {0x8041FFFF, true, true, 0x8041FFFF},
    {0x80420000, true, false, 0x80420000},
    {0x81000000, false, false, 0},
    {0xA1000000, false, false, 0},
    {0xFFFFFFFF, false, false, 0},
};

TEST(GuestMemory, HostFoldingWithMainBootAndNoMemory) {
  for (uint32_t pages : {kMainMemoryPages, kBootMemoryPages}) {
    test_module mod({}, "fold", pages);
    guest_env env(mod.def());
    uint8_t* base = env.m()->memory->data;
    for (const fold_case& c : kHostFolds) {
      bool ok = pages == kMainMemoryPages ? c.main_ok : c.boot_ok;
      uint8_t* p = guest_ptr(c.address);
      if (ok) {
        EXPECT_EQ(p, base + c.folded) << std::hex << c.address;
        EXPECT_EQ(guest_addr_of_ptr(p), c.folded);
        EXPECT_EQ(boot64_check(c.address), p);
      } else {
        EXPECT_EQ(p, nullptr) << std::hex << c.address;
      }
    }
  }
  // No memory current: nothing translates.
  for (const fold_case& c : kHostFolds) EXPECT_EQ(guest_ptr(c.address), nullptr);
  EXPECT_EQ(guest_range_ptr(0x80001000, 4), nullptr);
}

TEST(GuestMemory, RangeMustEndInsideMemoryAndScratchpad) {
  test_module mod({}, "range");
  guest_env env(mod.def());
  EXPECT_NE(guest_range_ptr(0x1F8003F0, 16), nullptr);
  EXPECT_EQ(guest_range_ptr(0x1F8003F0, 17), nullptr);
  EXPECT_NE(guest_range_ptr(0x80E1FFF0, 16), nullptr);
  EXPECT_EQ(guest_range_ptr(0x80E1FFF0, 17), nullptr);
  // Start plus length wraps to 0x7FFFFFFF in 32 bits, which would look like an end inside memory,
  // so the check must survive that overflow.
  EXPECT_EQ(guest_range_ptr(0x80000000, 0xFFFFFFFF), nullptr);
  EXPECT_NE(guest_range_ptr(0x00000000, 0x200000), nullptr);
}

TEST(GuestMemory, AddrOfPtrRejectsForeignPointers) {
  test_module mod({}, "addr");
  guest_env env(mod.def());
  int local = 0;
  EXPECT_EQ(guest_addr_of_ptr(&local), 0u);
  EXPECT_EQ(guest_addr_of_ptr(env.m()->memory->data), 0u);
  // The first byte past the end already counts as foreign.
  EXPECT_EQ(guest_addr_of_ptr(env.m()->memory->data + kMainMemorySize), 0u);
  EXPECT_EQ(guest_addr_of_ptr(env.m()->memory->data + 0x80012344), 0x80012344u);
}

TEST(GuestMemoryDeathTest, Boot64CheckAbortsWithItsMessage) {
  EXPECT_DEATH(
      {
        test_module mod({}, "check");
        guest_env env(mod.def());
        boot64_check(0x1F800400);
      },
      "boot64_check: MIPS address 0x1F800400 outside guest memory");
  // No guest_env is open here, so even an address valid in both memories aborts.
  EXPECT_DEATH(boot64_check(0x80001000), "boot64_check: MIPS address 0x80001000 outside guest memory");
}

}  // namespace

}  // namespace guest_memory_test
