// What the ruin of stage 14's tests share: the q5_st14 module loaded on a
// synthetic image, with the stage library's flag and call helpers, and the
// room routines' work and bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st14_fixture {

constexpr uint32_t kRoomWork = 0x800989F8;
constexpr uint32_t kRoomStep = kRoomWork + 4;
constexpr uint32_t kRoomByte = 0x800C1B61;
constexpr uint32_t kRoomPhaseByte = 0x800C1B62;

class St14Test : public port_test::StageLibraryTest {
 protected:
  St14Test() : StageLibraryTest({&q5_st14::kModule}) { load(&q5_st14::kModule); }
  // A work as its allocator hands it out over what its slot held: the
  // kit's pattern, the flags byte 0 of a free slot and its slot id kept,
  // then the allocator's header (class, subtype and the words +8..+19
  // cleared, run flags 3; for the 960-, 1444- and 268-byte pools also
  // +116..+123). Its creator's fields are each case's.
  void allocated(uint32_t w, uint32_t bytes) {
    const uint32_t id = peek8(w + 1);
    fill_pattern(w, bytes);
    poke8(w, 0);
    poke8(w + 1, id);
    as_allocated(w, bytes >= 268);
  }
  // The event state as the game core's start of event `number` leaves it:
  // active, its number, the step word, both cuts, the five counters, cast
  // entries 0..15 and the script pointer cleared; the other bytes what the
  // record held.
  void event_started(uint8_t number) {
    constexpr uint32_t kEvent = port_test::kStageEventState;
    fill_pattern(kEvent, 168);
    poke8(kEvent, 1);
    poke8(kEvent + 1, number);
    fill(kEvent + 4, 28, 0);
    fill(kEvent + 36, 64, 0);
    poke32(kEvent + 164, 0);
  }
};

}  // namespace st14_fixture
