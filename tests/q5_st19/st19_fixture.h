// What the old city factory's tests share: the q5_st19 module loaded on a
// synthetic image, scenario flags read and written where the game keeps
// them, and the calls that leave the module read back by address or name.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st19_fixture {

constexpr uint32_t kFlags = 0x800BE378;  // flag n: bit 0x80 >> (n & 7) of byte n / 8
constexpr uint32_t kRoomWork = 0x800989F8;
constexpr uint32_t kRoomStep = kRoomWork + 4;
constexpr uint32_t kRoomByte = 0x800C1B61;
constexpr uint32_t kRoomEventByte = 0x800C1B62;
constexpr uint32_t kEventState = 0x800C4C48;
constexpr uint32_t kCastSlots = kEventState + 36;

class St19Test : public port_test::StageLibraryTest {
 protected:
  St19Test() : StageLibraryTest({&q5_st19::kModule}) { load(&q5_st19::kModule); }

  // The cast works the scenes' tests seed outside the pools (960 bytes each,
  // 0x800 apart), reached through the event's cast slots.
  void declare_cast_works() {
    for (uint32_t w : {0x80160000u, 0x80160800u, 0x80161000u}) declare_work(w, 960);
    also_writes_works_listed(kCastSlots, 4);
  }
  // The records the event scenes, their steps and the room routines write,
  // each by its name (address, bytes).
  static std::vector<std::pair<uint32_t, uint32_t>> scene_records() {
    return {
        {0x800B51B0, 1},   // the player work's flags byte
        {0x800B51B8, 2},   // its mode and action state bytes
        {0x800B5226, 1},   // its ride byte
        {0x800B526D, 1},   // its action byte (the conversation bit)
        {0x800B5318, 2},   // its face cells A and B
        {0x800B5320, 2},   // its in-use special weapon bytes
        {0x800B5334, 4},   // its talk target word
        {0x800B55D8, 34},  // its hold block (+1064..+1097): pose, facing, pose number, hold
        {0x800B55FE, 1},   // its weapon-allow byte
        {0x800BC7D0, 12},  // the event camera point
        {0x800BC7F0, 4},   // the event camera key-frame list
        {0x800A395C, 1},   // the camera mode byte
        {0x800C3560, 18},  // the stage-change request: target, facing, request, flag, stage, room, fades
        {0x8011F494, 1},   // the stage's blocking-box byte
        {0x8011F4A8, 60},  // the stage's work memory: pair slots, face channels, weapon saves
    };
  }
  void declare_scene_records() {
    for (const auto& [a, n] : scene_records()) also_writes(a, n);
  }
  // States what a scene model of a frame stores (its `changed_in`) over the
  // scene records, the event state, the three cast works and the works the
  // model took from the pools.
  template <class Model>
  void expect_scene(const Model& md) {
    std::vector<std::pair<uint32_t, uint32_t>> areas = scene_records();
    areas.insert(areas.end(), {{kEventState, 168}, {0x80160000, 960}, {0x80160800, 960}, {0x80161000, 960}});
    areas.insert(areas.end(), md.taken.begin(), md.taken.end());
    for (const auto& [a, n] : areas) expect_effect(a, n, md.template changed_in<field_value>(a, n));
  }

 public:
  // Memory as the scene models read it.
  uint32_t read8(uint32_t a) { return peek8(a); }
};

}  // namespace st19_fixture
