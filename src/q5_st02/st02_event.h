// Stage 02's event and small objects: the event routine from the player's
// hold to the request for stage 03, its set-up of the cast and scene works,
// the tint and the camera shake; the model objects that slide, drift, turn,
// bank, dive, bob or switch variants; the 80-byte work dropped at a turned
// offset; and the puffs the emitters release.
#pragma once

#include "src/q5_st02/prelude.h"

namespace q5_st02 {

// The stage's screen-effect work, and its shake and tint globals.
constexpr uint32_t kSt02ScreenFx = 0x8010A5D4;
constexpr uint32_t kSt02ShakeMode = 0x8010A5E0;
constexpr uint32_t kSt02TintOn = 0x8010A5E4;
constexpr uint32_t kSt02TintRed = 0x8010A5E8;
constexpr uint32_t kSt02TintGreen = 0x8010A5EC;
constexpr uint32_t kSt02TintBlue = 0x8010A5F0;
constexpr uint32_t kSt02TintMode = 0x8010A5F4;

// The sum of a 16.16 word and a step in double precision, truncated toward
// zero; a sum whose size reaches 2^31 gives -2^31.
int32_t add_truncated(int32_t value, double step);

uint32_t St02_event_setup(module_instance* m, uint32_t ev);
uint32_t St02_event_main(module_instance* m, uint32_t ev);
uint32_t St02_model_init(module_instance* m, uint32_t work);
uint32_t St02_model_pose_step(module_instance* m, uint32_t work);
uint32_t St02_slide_turn_init(module_instance* m, uint32_t work);
uint32_t St02_slide_turn_step(module_instance* m, uint32_t work);
uint32_t St02_slide_turn_main(module_instance* m, uint32_t work);
uint32_t St02_substate_advance(module_instance* m, uint32_t work);
uint32_t Obj_z_drift_step(module_instance* m, uint32_t work);
uint32_t St02_z_drift_main(module_instance* m, uint32_t work);
uint32_t St02_forward_turn_init(module_instance* m, uint32_t work);
uint32_t St02_forward_turn_step(module_instance* m, uint32_t work);
uint32_t St02_forward_turn_main(module_instance* m, uint32_t work);
uint32_t St02_bank_turn_init(module_instance* m, uint32_t work);
uint32_t St02_bank_turn_wait(module_instance* m, uint32_t work);
uint32_t St02_bank_turn_step(module_instance* m, uint32_t work);
uint32_t St02_bank_turn_main(module_instance* m, uint32_t work);
uint32_t St02_dive_init(module_instance* m, uint32_t work);
uint32_t St02_dive_drop(module_instance* m, uint32_t work);
uint32_t St02_dive_run(module_instance* m, uint32_t work);
uint32_t St02_dive_main(module_instance* m, uint32_t work);
uint32_t St02_bob_step(module_instance* m, uint32_t work);
uint32_t St02_bob_behaviour_step(module_instance* m, uint32_t work);
uint32_t St02_bob_main(module_instance* m, uint32_t work);
uint32_t St02_variant_model_init(module_instance* m, uint32_t work);
uint32_t St02_variant_model_step(module_instance* m, uint32_t work);
uint32_t St02_variant_model_main(module_instance* m, uint32_t work);
uint32_t St02_obj80_spawn_rotated(module_instance* m, uint32_t work, uint32_t x, uint32_t y,
                                  uint32_t z);
uint32_t Obj_work72_release_state(module_instance* m, uint32_t work);

}  // namespace q5_st02
