// Stage 1A's scripted props (80-byte works) that follow the running event
// scene: a pair that swings about y by a fixed angle and back, one that
// shows a red glow and then tips a quarter turn about z, and six that are
// pressed to half their height, leaving a squash puff, and later shrink to
// nothing; each starts on exact values of the event's step byte and step
// frame count. Their frame calls the state routine of the family's table
// with (work, event state, work + 72), then rebuilds the matrix from the
// transform record at +72 (height scale +74, y angle +76, z angle +78).
//
// Also the mounted prop (80-byte works), which rides on a parent's root
// part or takes a fixed tilted or half-size pose, and the static model prop
// (268-byte works, class 53) drawn with a model of class 49.
#pragma once

#include "src/q5_st1a/prelude.h"

namespace q5_st1a {

// The transform record at +72, as the routines that take its address read
// it, and as fields of the work.
constexpr uint32_t kPropRecord = 72;
constexpr field<int16_t> kRecHeight{2};
constexpr field<int16_t> kRecAngleY{4};
constexpr field<int16_t> kRecAngleZ{6};
constexpr field<int16_t> kPropHeight = kRecHeight.within(kPropRecord);
constexpr field<int16_t> kPropAngleY = kRecAngleY.within(kPropRecord);
constexpr field<int16_t> kPropAngleZ = kRecAngleZ.within(kPropRecord);

uint32_t St1a_event_prop_main(module_instance* m, uint32_t work);
uint32_t St1a_event_prop_init(module_instance* m, uint32_t work, uint32_t event, uint32_t record);
uint32_t St1a_event_prop_act(module_instance* m, uint32_t work, uint32_t event, uint32_t record);
uint32_t St1a_event_prop_matrix(module_instance* m, uint32_t work, uint32_t record);
uint32_t St1a_event_prop_swing_pos(module_instance* m, uint32_t work, uint32_t event, uint32_t record);
uint32_t St1a_event_prop_swing_neg(module_instance* m, uint32_t work, uint32_t event, uint32_t record);
uint32_t St1a_event_prop_tip(module_instance* m, uint32_t work, uint32_t event, uint32_t record);
uint32_t St1a_event_prop_glow(module_instance* m, uint32_t work, uint32_t event);
uint32_t St1a_event_prop_squash_fx(module_instance* m, uint32_t work);

// The six squash members: the event step and frame that start them.
struct st1a_squash_start {
  uint32_t step;
  uint32_t frame;
};
uint32_t St1a_event_prop_squash(module_instance* m, const st1a_squash_start& c, uint32_t work,
                                uint32_t event, uint32_t record);

// The mounted prop's frame.
constexpr field<uint8_t> kMountPose{9};
constexpr field<uint8_t> kMountParent{12};
constexpr field<int16_t> kMountDistance{72};
uint32_t St1a_mount_prop_main(module_instance* m, uint32_t work);

// The static model prop's frame.
uint32_t St1a_model_prop(module_instance* m, uint32_t work);

}  // namespace q5_st1a
