// What stage 17's tests share: the q5_st17 module loaded on a synthetic
// image, scenario flags where the game keeps them, and the calls that leave
// the module read back by address or name.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st17_fixture {

constexpr uint32_t kRoomWork = 0x800989F8;
constexpr uint32_t kRoomStep = kRoomWork + 4;
constexpr uint32_t kRoomByte = 0x800C1B61;
constexpr uint32_t kRoomEventByte = 0x800C1B62;

class St17Test : public port_test::StageLibraryTest {
 protected:
  St17Test() : StageLibraryTest({&q5_st17::kModule}) { load(&q5_st17::kModule); }

  // The overlay's own working storage: the mover's eight hit-volume
  // positions and eight hit records (0x80122A88..0x80122B07), then the
  // stage's variables (ribbon points, trial work addresses and target
  // table, face-cell channels, skip lock, saved weapon) up to 0x80122B9C.
  void declare_stage_storage() {
    also_writes(0x80122A88, 128);
    also_writes(0x80122B08, 0x80122B9D - 0x80122B08);
  }
  // The frame's primitive memory: the next-primitive word, the packets
  // written from `packets` and the ordering-table entry of the buffer's
  // environment record `env` that links them.
  void declare_primitive_memory(uint32_t packets, uint32_t env) {
    also_writes(0x1F800070, 4);
    also_writes(packets, 0x400);
    also_writes(env + 116, 4);
  }
  // The records the scripted scenes, their records and the trial write,
  // each by its name.
  void declare_scene_records() {
    declare_stage_storage();
    also_writes(0x800B51B0, 1);   // the player work's flags byte
    also_writes(0x800B51B8, 2);   // its mode and state bytes
    also_writes(0x800B51C4, 40);  // its position (i16 and 16.16) and the previous copies (+20..+59)
    also_writes(0x800B5224, 3);   // its bytes +116 and +118 (link flag)
    also_writes(0x800B526D, 1);   // its action byte
    also_writes(0x800B5270, 4);   // its ride word +192 (the work that carries it)
    also_writes(0x800B5318, 2);   // its face cells A and B
    also_writes(0x800B5320, 1);   // its in-use special weapon
    also_writes(0x800B55D8, 34);  // its hold block (+1064..+1097): pose, angles, motion request, hold
    also_writes(0x800B55FE, 1);   // its weapon-allow byte
    also_writes(0x800BBA90, 112);  // background model records 0 and 1
    also_writes(0x800BC7D0, 12);  // the event camera point
    also_writes(0x800BC7F0, 4);   // the event camera key-frame list
    also_writes(0x800A395C, 1);   // the camera mode byte
    also_writes(0x800C3560, 18);  // the stage-change request: target, facing, request, flag, stage, room, fades
    also_writes(port_test::kStageEventState, port_test::kStageEventStateBytes);  // the event state
  }
};

}  // namespace st17_fixture
