// Stage 02's event script steps: on given frames of their record they
// switch rooms, turn the background records on and off and move them, place,
// show and hide the cast and give it behaviours, drive the tint, the shake
// and the screen effect, release the stage's effects and make smoke; and
// the class-7 effect spawners the steps and the model objects use.
#pragma once

#include "src/q5_st02/prelude.h"

namespace q5_st02 {

uint32_t St02_effect_spawn(module_instance* m, uint32_t work, uint32_t x, uint32_t y, uint32_t z,
                           uint32_t subtype);
uint32_t St02_effect_attach(module_instance* m, uint32_t work, uint32_t x, uint32_t y, uint32_t z);

uint32_t St02_step_01(module_instance* m, uint32_t ev);
uint32_t St02_step_02(module_instance* m, uint32_t ev);
uint32_t St02_step_03(module_instance* m, uint32_t ev);
uint32_t St02_step_04(module_instance* m, uint32_t ev);
uint32_t St02_step_05(module_instance* m, uint32_t ev);
uint32_t St02_step_06(module_instance* m, uint32_t ev);
uint32_t St02_step_07(module_instance* m, uint32_t ev);
uint32_t St02_step_08(module_instance* m, uint32_t ev);
uint32_t St02_step_09(module_instance* m, uint32_t ev);
uint32_t St02_step_10(module_instance* m, uint32_t ev);
uint32_t St02_step_11(module_instance* m, uint32_t ev);
uint32_t St02_step_12(module_instance* m, uint32_t ev);
uint32_t St02_step_13(module_instance* m, uint32_t ev);
uint32_t St02_step_14(module_instance* m, uint32_t ev);
uint32_t St02_step_15(module_instance* m, uint32_t ev);
uint32_t St02_step_16(module_instance* m, uint32_t ev);
uint32_t St02_step_17(module_instance* m, uint32_t ev);
uint32_t St02_step_18(module_instance* m, uint32_t ev);
uint32_t St02_step_19(module_instance* m, uint32_t ev);
uint32_t St02_step_20(module_instance* m, uint32_t ev);
uint32_t St02_step_21(module_instance* m, uint32_t ev);
uint32_t St02_step_22(module_instance* m, uint32_t ev);
uint32_t St02_step_23(module_instance* m, uint32_t ev);
uint32_t St02_step_24(module_instance* m, uint32_t ev);
uint32_t St02_step_25(module_instance* m, uint32_t ev);
uint32_t St02_step_26(module_instance* m, uint32_t ev);
uint32_t St02_step_27(module_instance* m, uint32_t ev);
uint32_t St02_step_28(module_instance* m, uint32_t ev);
uint32_t St02_step_29(module_instance* m, uint32_t ev);
uint32_t St02_step_30(module_instance* m, uint32_t ev);
uint32_t St02_step_31(module_instance* m, uint32_t ev);
uint32_t St02_step_32(module_instance* m, uint32_t ev);
uint32_t St02_step_33(module_instance* m, uint32_t ev);
uint32_t St02_step_34(module_instance* m, uint32_t ev);

}  // namespace q5_st02
