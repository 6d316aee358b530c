// Stage 05's scene dispatcher: the events whose scene is chosen by the
// room handler, each frame running that scene and the eight script tasks
// it has started (small step machines, one per actor or thread, that hand
// work to one another through scenario flags); the task table's start,
// stop and reset; the notice scene; and the conversation and townsfolk
// scenes with their cue routines.
#pragma once

#include "src/q5_st05/prelude.h"

namespace q5_st05 {

// The eight task records.
constexpr uint32_t kTasks = 0x80137E18;
constexpr uint32_t kTaskBytes = 12;
constexpr uint32_t kTaskCount = 8;
constexpr field<uint8_t> kTaskActive{0};
constexpr field<uint8_t> kTaskNumber{1};
constexpr field<uint8_t> kTaskStep{2};
constexpr field<uint16_t> kTaskStepWord{2};  // the step and the byte after it
constexpr field<uint32_t> kTaskRoutine{4};
constexpr field<int16_t> kTaskTimer{8};

uint32_t St05_scene_dispatch(module_instance* m, uint32_t ev);
uint32_t St05_task_reset_all(module_instance* m);
uint32_t St05_task_start(module_instance* m, uint32_t k, uint32_t routine);
uint32_t St05_task_stop(module_instance* m, uint32_t k);
uint32_t St05_scene_notice(module_instance* m, uint32_t ev);

// The conversation scene, its first half's four cue routines (the player
// and three speakers) and its second half's walk and three arrivals.
uint32_t St05_scene_conversation(module_instance* m, uint32_t ev);
uint32_t St05_cue_player_walk(module_instance* m, uint32_t task);
uint32_t St05_cue_arrival0(module_instance* m, uint32_t task);
uint32_t St05_cue_arrival1(module_instance* m, uint32_t task);
uint32_t St05_cue_arrival2(module_instance* m, uint32_t task);
uint32_t St05_cue_player(module_instance* m, uint32_t task);
uint32_t St05_cue_speaker0(module_instance* m, uint32_t task);
uint32_t St05_cue_speaker1(module_instance* m, uint32_t task);
uint32_t St05_cue_speaker2(module_instance* m, uint32_t task);

// The townsfolk scene and its four cue routines, one per townsperson.
uint32_t St05_scene_townsfolk(module_instance* m, uint32_t ev);
uint32_t St05_cue_walker0(module_instance* m, uint32_t task);
uint32_t St05_cue_walker1(module_instance* m, uint32_t task);
uint32_t St05_cue_walker2(module_instance* m, uint32_t task);
uint32_t St05_cue_walker3(module_instance* m, uint32_t task);

}  // namespace q5_st05
