// What the main gate ruins' room and foe tests share: the q5_st1a module
// loaded on a synthetic image, on the stage tests' base (scenario flags, the
// calls that leave the module read back by name, the room records), and
// the sentinel's work and class record seeded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st1a_foes_fixture {

constexpr uint32_t kRoomWork = port_test::kStageRoomWork;
constexpr uint32_t kRoomStep = port_test::kStageRoomStep;
constexpr uint32_t kRoomByte = port_test::kStageRoomByte;
constexpr uint32_t kSelectorByte = port_test::kStageRoomEventByte;
constexpr uint32_t kEventActive = port_test::kStageEventState;
constexpr uint32_t kEventNumber = 0x800C4C49;
constexpr uint32_t kClassRecordWord1444 = 0x8009884C;

class St1aFoesTest : public port_test::StageLibraryTest {
 protected:
  St1aFoesTest() : StageLibraryTest({&q5_st1a::kModule}) {
    load(&q5_st1a::kModule);
    empty_sound_queue();
  }

  // A cleared sentinel work (flags 3, class 4) whose class record, found
  // through the 1444-byte class-record word, is cleared but for the
  // given (offset, byte) pairs.
  void seed_sentinel(uint32_t work, uint32_t records, uint32_t record,
                     std::initializer_list<std::pair<uint32_t, uint8_t>> bytes) {
    fill(work, 1444, 0);
    poke8(work, 3);
    poke8(work + 2, 4);
    poke32(kClassRecordWord1444, records);
    poke32(records + 16, record);
    fill(record, 16, 0);
    for (const auto& b : bytes) poke8(record + b.first, b.second);
  }
};

}  // namespace st1a_foes_fixture
