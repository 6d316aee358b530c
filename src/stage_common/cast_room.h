// A scripted scene of the second underground ruins: the director (the
// event state, run as an event routine) takes the player out of play,
// sets up the first cut and loads the second under a fade; two cue
// routines move the actor at fixed frames of the cuts. The actor turns its
// face with two texture-cell channels while it stands, walks and poses.
#pragma once

#include "src/stage_common/cast_uv.h"

namespace stage_common {

// A copy's director data: the two spawn records of the scene's objects,
// the two cuts' camera key-frame lists and their handler records, and the
// packed file id loaded for the second cut.
struct cast_room_tables {
  uint32_t spawn_a;
  uint32_t spawn_b;
  uint32_t keys_cut1;
  uint32_t keys_cut2;
  uint32_t cut1;
  uint32_t cut2;
  uint32_t second_cut_file = 0x20000016;
};

// A copy's actor data: its behaviour table, the face script pairs and the
// cell grid of its face texture.
struct face_actor_tables {
  uint32_t behaviours;
  cast_uv_script16_tables pairs;
  cast_uv_grid grid;
};

// The director's fields in the event state.
constexpr field<uint8_t> kDirRoutine{4};
constexpr field<uint8_t> kDirStep{5};
constexpr field<uint8_t> kDirSceneFlags{10};  // bit 0 skip requested, bit 1 the cut's object present
constexpr field<int32_t> kDirFrame{16};       // the running cut's frame
constexpr field<uint32_t> kDirActor{36};      // cast slot 0
constexpr field<uint32_t> kDirCutObject{40};  // cast slot 1
constexpr field<uint32_t> kDirHandler{164};

// The actor's fields.
constexpr field<uint8_t> kActorHold{13};  // animation advances only at 0
constexpr uint32_t kActorFace = 1280;     // the face channel block

uint32_t Cast_room_director(module_instance* m, const cast_room_tables& c, uint32_t work);
uint32_t Cast_room_cut1_cues(module_instance* m, uint32_t work);
uint32_t Cast_room_cut2_cues(module_instance* m, uint32_t work);

uint32_t Cast_face_actor_main(module_instance* m, const face_actor_tables& c, uint32_t work);
uint32_t Cast_face_actor_setup(module_instance* m, const face_actor_tables& c, uint32_t work);
uint32_t Cast_face_actor_walk(module_instance* m, uint32_t work);
uint32_t Cast_face_actor_pose16(module_instance* m, const face_actor_tables& c, uint32_t work);
uint32_t Cast_face_actor_pose17(module_instance* m, const face_actor_tables& c, uint32_t work);
uint32_t Cast_face_actor_pose18(module_instance* m, const face_actor_tables& c, uint32_t work);
uint32_t Cast_face_actor_pose20(module_instance* m, const face_actor_tables& c, uint32_t work);
// The halfword step on 42 x 51 cells in 6 columns.
constexpr auto Cast_uv_script16_step_42x51 = Cast_uv_script16_step;

}  // namespace stage_common
