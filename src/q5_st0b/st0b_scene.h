// What stage 0B's three scenes share: the event record's fields as they
// use them, the cast slots, the player's scripted hold, the room and stage
// requests, the camera and the skip mark.
#pragma once

#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st0b/prelude.h"

namespace q5_st0b {

// The event record as the scenes use it.
constexpr port::field<uint8_t> kEvState{4};
constexpr port::field<uint8_t> kEvStep{5};
constexpr port::field<uint8_t> kEvMark{6};  // a scene's own mark: its cast spawned, the shaking on
using kapu::kEvSignal;
constexpr port::field<uint8_t> kEvFlags{10};  // bit 7 loading, bit 0 skip asked
using kapu::kEvTimer;
constexpr uint32_t kEvLoading = 0x80;
constexpr uint32_t kEvSkip = 1;
constexpr uint32_t kScriptEnd = 0xFF;

// Screen fades the scenes start.
constexpr uint32_t kFadeOpen = 2, kFadeMid = 7, kFadeSkipped = 8, kFadeEnd = 10,
                   kFadeFlash = 14, kFadeScriptEnd = 20;

// The room switch inside the stage (request 255), with or without the
// lake shore's position; the reload of a stage and room with fades
// (request 2).
void request_room(module_instance* m, uint32_t room, bool at_shore);
void request_stage(module_instance* m, uint32_t stage, uint32_t room, int16_t x, int16_t y,
                   int16_t z, int16_t facing, uint32_t fade_in);

// The work in cast slot k (0: empty).
uint32_t cast_slot(module_instance* m, uint32_t k);
// Writes to a cast work through its slot; an empty slot is passed over.
void cast_behave(module_instance* m, uint32_t k, uint32_t state);  // +9 = state, +10 = 0
void cast_state_byte(module_instance* m, uint32_t k, uint32_t state);  // +9 only
void cast_release(module_instance* m, uint32_t k);                 // +13 = 0
void cast_hold(module_instance* m, uint32_t k);                    // +13 += 1
void cast_free1444(module_instance* m, uint32_t k);
void cast_free960(module_instance* m, uint32_t k);
void cast_free268(module_instance* m, uint32_t k);

// The event camera on the point (0, 0, 0) with a key-frame path.
void camera_origin(module_instance* m);
void camera_path(module_instance* m, uint32_t path);
// The camera path and the event's timers, one frame.
void play_frame(module_instance* m);
// Bit 0 of +0x0A when the player skips.
void mark_skip(module_instance* m, port::guest_rec& ev);
// True once the player is held for the scene (scripted state 3).
bool hold_player(module_instance* m);
// The player handed back: camera behind it, released.
void free_player_camera(module_instance* m);
// Frees the room's works of every pool (the stage's works only with
// `stage_only`).
void free_room(module_instance* m, bool stage_only);
bool fade_running(module_instance* m);

}  // namespace q5_st0b
