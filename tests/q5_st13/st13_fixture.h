// What the ruin of stage 13's tests share: the q5_st13 module loaded on a
// synthetic image, with the stage library's flag and call helpers, and a
// check that compares a whole work with what a routine writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st13_fixture {

class St13Test : public port_test::StageLibraryTest {
 protected:
  St13Test() : StageLibraryTest({&q5_st13::kModule}) { load(&q5_st13::kModule); }
};

// One field a routine is expected to write (little-endian).
struct write {
  uint32_t offset, size, value;
};

class St13WorkTest : public St13Test {
 protected:
  std::vector<uint8_t> snapshot(uint32_t work, uint32_t bytes) {
    std::vector<uint8_t> out(bytes);
    for (uint32_t i = 0; i < bytes; ++i) out[i] = uint8_t(peek8(work + i));
    return out;
  }

  // Runs `address` on `work` and compares each of its `bytes` bytes with
  // the state before the call plus `writes`: the call's whole effect on
  // the work, which the kit checks as well.
  void run_and_expect(uint32_t address, uint32_t work, uint32_t bytes,
                      const std::vector<write>& writes) {
    std::vector<uint8_t> want = snapshot(work, bytes);
    std::vector<field_value> fields;
    for (const write& w : writes) {
      for (uint32_t b = 0; b < w.size; ++b) want[w.offset + b] = uint8_t(w.value >> (8 * b));
      fields.push_back({w.offset, w.size, w.value});
    }
    expect_effect(work, bytes, fields);
    call(address, work);
    const std::vector<uint8_t> got = snapshot(work, bytes);
    for (uint32_t i = 0; i < bytes; ++i)
      EXPECT_EQ(int(got[i]), int(want[i])) << "work byte +" << i;
  }
};

}  // namespace st13_fixture
