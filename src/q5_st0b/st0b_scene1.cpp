// Stage 0B's first scene: the set-up that darkens the picture and loads
// the scene's data and stream, the finish that hands the player back on the
// shore of room 2, and the ten steps of its script.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/q5_st0b/st0b_scene.h"
#include "src/stage_common/flyer_tint_vectors.h"
#include "src/stage_common/imports.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"

namespace q5_st0b {

using namespace stage_common;

namespace {

// The scene's data in the overlay.
constexpr uint32_t kCast0 = 0x801198AC, kCast1 = 0x801198C0, kCast2 = 0x801198D4;
constexpr uint32_t kFive = 0x801198FC;  // five spawn records, 20 bytes apart
constexpr uint32_t kSpawnBytes = 20;
constexpr uint32_t kLoadPath = 0x80119960, kPlayPath = 0x801199B0;
constexpr uint32_t kLoadScript = 0x80119C9C, kPlayScript = 0x80119CAC;
// The darkening tint's grey level; counted down, never raised again.
constexpr uint32_t kTintLevel = 0x80119D04;
constexpr uint32_t kSubtractive = 2;
constexpr uint32_t kDataSet = 125, kDataSetAfter = 126;
constexpr uint32_t kStream = 0x2000000D;
constexpr uint32_t kShoreRoom = 2;

// The player held: mode 3, state 0, bit 0 of +0, bit 0x10 of +0xBD.
constexpr uint32_t kScripted = 3;
constexpr uint32_t kHeldActionBit = 0x10;
constexpr uint32_t kRunDrawn = 3;

// The two effect works: stage class 5 of the 72-byte table at the cliff.
constexpr uint32_t kFxClass = 5;
constexpr field<uint8_t> kFxFlags{0};
constexpr field<uint8_t> kFxClassByte{2};
constexpr field<int16_t> kFxParamHalf{kapu::kFxParam0.offset};  // per-class bytes 0 and 1 in one store
constexpr field<int16_t> kFxX{28}, kFxY{30}, kFxZ{32};
constexpr int16_t kFxAtX = -4200, kFxAtY = -463;
constexpr int16_t kFxAtZ[] = {-5615, -5680};

int32_t frame(guest_rec& ev) { return ev.get(kapu::kEvStepCount); }

void tint(module_instance* m, uint32_t t) { Screen_tint_draw(m, t, t, t, kSubtractive); }

void spawn(module_instance* m, uint32_t record) { func_8001EAE8(m, record); }

}  // namespace

// The scene's loading: the room cleared, the first path and timeline, the
// player held, data set 125 and the stream, the cast; the picture darkened
// by the tint each frame, the skip marked, the path and timers played.
uint32_t St0b_scene1_setup(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  switch (ev.get(kEvStep)) {
    case 0:
      free_room(m, false);
      camera_origin(m);
      ev.set(kEvTimer, 0);
      ev.set(kEvFlags, kEvLoading);
      camera_path(m, kLoadPath);
      ev.set(kapu::kEvScript, kLoadScript);
      spawn(m, kCast0);
      cast_behave(m, 0, 9);
      request_room(m, 0, false);
      ev.set(kEvStep, 1);
      break;
    case 1:
      if (hold_player(m)) {
        guest_rec pl{m, kapu::kPl00Work};
        pl.set(kapu::kPl00Mode, kScripted);
        pl.set(kapu::kPl00State, 0);
        pl.set(kapu::kObjFlags, pl.get(kapu::kObjFlags) | 1);
        pl.set(kapu::kPl00ActionFlags, pl.get(kapu::kPl00ActionFlags) | kHeldActionBit);
        ev.set(kEvStep, 2);
      }
      break;
    case 2:
      func_80017C30(m, kFadeOpen);
      Cd_read_comb(m, kDataSet);
      ev.set(kEvStep, 3);
      break;
    case 3:
      if (!fade_running(m) && Cd_read_sync2(m) == 0) {
        func_8001D58C(m, kStream);
        cast_free1444(m, 0);
        spawn(m, kCast0);
        spawn(m, kCast1);
        spawn(m, kCast2);
        ev.set(kEvStep, 4);
      }
      break;
    case 4:
      if (func_8001D878(m) != 0) {
        func_8001F1DC(m);
        camera_path(m, kPlayPath);
        ev.set(kEvStep, 0);
        ev.set(kapu::kEvScript, kPlayScript);
        ev.set(kEvFlags, ev.get(kEvFlags) & kEvSkip);
        ev.set(kEvState, ev.get(kEvState) + 1);
      }
      break;
    default:
      break;
  }
  tint(m, port::load_u8(m, kTintLevel));
  mark_skip(m, ev);
  play_frame(m);
  return 0;
}

// The scene's end, once no fade runs: data set 126, the view distance, the
// camera and the player handed back, the shore of room 2; the path and
// timers keep playing only after a skip.
uint32_t St0b_scene1_finish(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  if (!fade_running(m)) {
    switch (ev.get(kEvStep)) {
      case 0:
        func_8001D494(m, 0, 1, 0);
        free_room(m, false);
        Cd_read_comb(m, kDataSetAfter);
        ev.set(kEvStep, 1);
        break;
      case 1:
        if (Cd_read_sync2(m) == 0) {
          func_8003697C(m);
          ev.set(kEvStep, 2);
        }
        break;
      case 2: {
        free_player_camera(m);
        guest_rec pl{m, kapu::kPl00Work};
        pl.set(kapu::kObjFlags, pl.get(kapu::kObjFlags) | kRunDrawn);
        pl.set(kapu::kPl00Riding, 0);
        ev.set(kEvStep, 3);
        break;
      }
      case 3:
        request_room(m, kShoreRoom, true);
        ev.set(kapu::kEvActive, 0);
        break;
      default:
        break;
    }
  }
  if (ev.get(kEvFlags) != 0) play_frame(m);
  return 0;
}

// Counts the darkening down a level a frame; frees cast 0's pose at 100.
// QUIRK: the level lives in the overlay's data and is never raised again,
// so a second run of the scene starts undarkened.
uint32_t St0b_scene1_tint_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  const uint32_t t = port::load_u8(m, kTintLevel);
  if (t != 0) {
    tint(m, t);
    port::store_u8(m, kTintLevel, t - 1);
  }
  if (frame(ev) == 100) cast_release(m, 0);
  return 0;
}

// Cast 0 starts behaviour 2 and its hold byte is cleared.
uint32_t St0b_scene1_release_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  switch (frame(ev)) {
    case 0:
      cast_behave(m, 0, 2);
      cast_release(m, 0);
      break;
    case 40:
      cast_release(m, 1);
      break;
    case 50:
      cast_release(m, 2);
      break;
    default:
      break;
  }
  return 0;
}

// Casts 0, 1 and 2 leave the scene and the room changes.
uint32_t St0b_scene1_cast_free_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  if (frame(ev) == 0) {
    cast_free1444(m, 0);
    cast_free1444(m, 1);
    cast_free960(m, 2);
    request_room(m, 2, false);
  }
  return 0;
}

// Two effects of stage class 5 at the cliff on frame 30; a work the pool
// refuses is left out.
uint32_t St0b_scene1_effects_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  if (frame(ev) != 30) return 0;
  for (const int16_t z : kFxAtZ) {
    const uint32_t fx = func_80031618(m);
    if (fx == 0) continue;
    guest_rec e{m, fx};
    e.set(kFxFlags, 1);
    e.set(kFxClassByte, kFxClass);
    e.set(kFxParamHalf, 5);
    e.set(kapu::kFxParam2, 2);
    e.set(kFxX, uint32_t(kFxAtX));
    e.set(kFxY, uint32_t(kFxAtY));
    e.set(kFxZ, uint32_t(z));
  }
  return 0;
}

// Spawns the five figures of the next shot.
uint32_t St0b_scene1_spawn5_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  if (frame(ev) == 0)
    for (uint32_t i = 0; i < 5; ++i) spawn(m, kFive + kSpawnBytes * i);
  return 0;
}

// On frame 0 the room's cast is freed and room 0 switched to; the cast is
// spawned anew then, and again on any later frame that finds +0x06 at 0.
uint32_t St0b_scene1_cast_reset_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  if (frame(ev) == 0) {
    cast_free1444(m, 1);
    for (uint32_t k = 2; k <= 5; ++k) cast_free960(m, k);
    request_room(m, 0, false);
    ev.set(kEvMark, 0);
  }
  if (ev.get(kEvMark) == 0) {
    spawn(m, kCast0);
    cast_behave(m, 0, 3);
    spawn(m, kCast1);
    cast_behave(m, 1, 2);
    spawn(m, kCast2);
    cast_behave(m, 2, 0);
    ev.set(kEvMark, ev.get(kEvMark) + 1);
  }
  return 0;
}

// Cast 1's hold byte is cleared.
uint32_t St0b_scene1_release1_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  if (frame(ev) == 10) cast_release(m, 1);
  return 0;
}

// Casts 0 and 1 start their next behaviours (5 and 4).
uint32_t St0b_scene1_states_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  if (frame(ev) == 0) {
    cast_behave(m, 0, 5);
    cast_state_byte(m, 1, 4);
  }
  return 0;
}

// Cast 0 takes behaviours 6, 7 and 8 at frames 0, 80 and 260.
uint32_t St0b_scene1_cast0_state_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  const int32_t t = frame(ev);
  if (t == 0) cast_behave(m, 0, 6);
  else if (t == 80) cast_behave(m, 0, 7);
  else if (t == 260) cast_behave(m, 0, 8);
  return 0;
}

// Cast 1 starts behaviour 5.
uint32_t St0b_scene1_cast1_state_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  if (frame(ev) == 0) cast_behave(m, 1, 5);
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_scene1,
    PORT_FN(0x80100844, St0b_scene1_setup),
    PORT_FN(0x80100AF8, St0b_scene1_finish),
    PORT_FN(0x80100C34, St0b_scene1_tint_step),
    PORT_FN(0x80100CAC, St0b_scene1_release_step),
    PORT_FN(0x80100D10, St0b_scene1_cast_free_step),
    PORT_FN(0x80100D74, St0b_scene1_effects_step),
    PORT_FN(0x80100E2C, St0b_scene1_spawn5_step),
    PORT_FN(0x80100E8C, St0b_scene1_cast_reset_step),
    PORT_FN(0x80100F84, St0b_scene1_release1_step),
    PORT_FN(0x80100FA8, St0b_scene1_states_step),
    PORT_FN(0x80100FDC, St0b_scene1_cast0_state_step),
    PORT_FN(0x80101048, St0b_scene1_cast1_state_step))
