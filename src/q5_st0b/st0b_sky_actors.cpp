// Stage 0B's sky actors: scene models hanging above the lake at one of
// five altitudes, bobbing, and drifting while their cue routine has them
// moving during cut 2.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/imports.h"

namespace q5_st0b {

using namespace stage_common;

namespace {

using kapu::kEventState;
using port::load_s16;

// Altitudes by state, five i16 in the module's private data.
constexpr uint32_t kAltitudes = 0x80800040;
constexpr int32_t kStateZeroAltitude = -2197;
// The cue routines by state, in the overlay's data.
constexpr uint32_t kCueTable = 0x8011B4A8;

constexpr field<uint8_t> kReady{9};
constexpr field<uint8_t> kCueSubState = kapu::kObjSubState;
constexpr field<uint16_t> kSubStateAndPhase{kapu::kObjSubState.offset};
constexpr field<uint8_t> kPhase{11};
constexpr field<int8_t> kState{12};
constexpr field<uint8_t> kMoving{13};
constexpr field<int8_t> kSpeedY{14};
constexpr field<int8_t> kSpeedZ{15};
constexpr field<uint16_t> kScaleX{344}, kScaleY{346}, kScaleZ{348}, kColour{350};
constexpr uint32_t kModelScale = 512;
constexpr uint32_t kNeutralColour = 0x4210;
constexpr uint32_t kDrawn = 2;
constexpr uint32_t kPhasePerState = 7;
constexpr uint32_t kWaveMask = 63;
constexpr uint32_t kCutMoves = 2;

int32_t wave(module_instance* m, uint32_t i) {
  return load_s16(m, kapu::kSinTable + 2 * (i & kWaveMask)) >> 8;
}

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

// A cue's frame: animation 0 on its first frame, then in cut 2 the stop
// and start frames of the event timer.
void cue(module_instance* m, uint32_t work, int32_t start, int32_t stop) {
  guest_rec w{m, work};
  if (w.get(kCueSubState) == 0) {
    func_800322A8(m, work, 0, 0);
    w.set(kCueSubState, 1);
  }
  guest_rec ev{m, kEventState};
  if (ev.get(kapu::kEvCut0) != kCutMoves) return;
  const int32_t timer = ev.get(kapu::kEvStepCount);
  if (timer == stop) w.set(kMoving, 0);
  if (timer == start) w.set(kMoving, w.get(kMoving) + 1);
}

constexpr int32_t kNoStart = -1;

}  // namespace

// Sets the actor up: its look, drawn, its model by subtype, animation 0,
// standing, marked ready.
uint32_t Sky_actor_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kScaleX, kModelScale);
  w.set(kScaleY, kModelScale);
  w.set(kScaleZ, kModelScale);
  w.set(kColour, kNeutralColour);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawn);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  func_800322A8(m, work, 0, 0);
  w.set(kSubStateAndPhase, 0);
  w.set(kMoving, 0);
  w.set(kReady, w.get(kReady) + 1);
  return 0;
}

// The actor's frame: set-up once, its state's cue, its height (bobbing at
// its altitude, or state 0 drifting freely while it moves), the previous
// copies, the phase, one animation tick.
// QUIRK: a state outside 0..4 reads past the altitudes and the cue table.
uint32_t Sky_actor_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kReady) == 0) Sky_actor_init(m, work);
  const int32_t state = w.get(kState);
  call_address(m, load_u32(m, kCueTable + 4 * uint32_t(state)), work);
  const uint32_t phase = w.get(kPhase);
  const bool moving = w.get(kMoving) != 0;
  if (state != 0) {
    if (moving) w.set(kapu::kObjPosZ, uint32_t(w.get(kapu::kObjPosZ) - w.get(kSpeedZ)));
    const int32_t altitude = load_s16(m, kAltitudes + 2 * uint32_t(state));
    w.set(kapu::kObjPosY, uint32_t(altitude + wave(m, kPhasePerState * uint32_t(state) + phase)));
  } else if (moving) {
    w.set(kapu::kObjPosY, uint32_t(w.get(kapu::kObjPosY) - w.get(kSpeedY)));
    w.set(kapu::kObjPosZ, uint32_t(w.get(kapu::kObjPosZ) - w.get(kSpeedZ)));
  } else {
    w.set(kapu::kObjPosY, uint32_t(kStateZeroAltitude + wave(m, phase)));
  }
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  w.set(kPhase, phase + 1);
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  func_80032488(m, work);
  return 0;
}

// Moving from the first frame when cut 2 runs then, standing at 222.
// QUIRK: outside cut 2 on its first frame it never starts moving.
uint32_t Sky_actor_cue_222(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kCueSubState) == 0) {
    const bool cut2 = guest_rec{m, kEventState}.get(kapu::kEvCut0) == kCutMoves;
    w.set(kMoving, cut2 ? w.get(kMoving) + 1 : 0);
  }
  cue(m, work, kNoStart, 222);
  return 0;
}

// A sky figure's cue: in cut 2 it starts moving at event frame 100 and stops at 380.
uint32_t Sky_actor_cue_100_380(module_instance* m, uint32_t work) {
  fn_frame f(m);
  cue(m, work, 100, 380);
  return 0;
}

// A sky figure's cue: in cut 2 it starts moving at event frame 100 and stops at 280.
uint32_t Sky_actor_cue_100_280(module_instance* m, uint32_t work) {
  fn_frame f(m);
  cue(m, work, 100, 280);
  return 0;
}

// A sky figure's cue: in cut 2 it starts moving at event frame 30 and stops at 140.
uint32_t Sky_actor_cue_30_140(module_instance* m, uint32_t work) {
  fn_frame f(m);
  cue(m, work, 30, 140);
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_sky_actors,
    PORT_FN(0x8010E36C, Sky_actor_main),
    PORT_FN(0x8010E574, Sky_actor_init),
    PORT_FN(0x8010E5F0, Sky_actor_cue_222),
    PORT_FN(0x8010E698, Sky_actor_cue_100_380),
    PORT_FN(0x8010E72C, Sky_actor_cue_100_280),
    PORT_FN(0x8010E7C0, Sky_actor_cue_30_140))
