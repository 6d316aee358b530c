// Stage 0B's second scene, its script steps: quakes and flashes, the
// cast's starts and states, the cast swaps with rooms switched in place,
// the sparks, and the long step that loads the scene's second part.
#include <cstdint>

#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/q5_st0b/st0b_scene.h"
#include "src/stage_common/flyer_tint_vectors.h"
#include "src/stage_common/imports.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"

namespace q5_st0b {

using namespace stage_common;

namespace {

using port::load_s16;
using port::load_u16;

// The spawn records, 20 bytes apart from 0x80119D14.
constexpr uint32_t kRec0 = 0x80119D14, kRec1 = 0x80119D28, kRec2 = 0x80119D3C,
                   kRec3 = 0x80119D50, kRec4 = 0x80119D64, kRec5 = 0x80119D78,
                   kRec6 = 0x80119D8C, kRec7 = 0x80119DA0, kRec8 = 0x80119DB4,
                   kRec9 = 0x80119DC8;
// The shake tables (u16 by the frame counter's low two bits) and the
// first-kind spark points (8 bytes each, by f / 20, from the second table).
constexpr uint32_t kFlashShakes = 0x8011A2C0;
constexpr uint32_t kQuakeShakes = 0x8011A2C8;
constexpr uint32_t kSparkPoints = 0x8011A2C8;
// The second-kind spark points, eight in the private data.
constexpr uint32_t kPrivatePoints = 0x80800000;
constexpr uint32_t kPointBytes = 8;
// The event camera point's y (32-bit, the value shifted left 16).
constexpr field<uint32_t> kCameraPointY{kapu::kEcOrigin + 4};

void camera_y(module_instance* m, uint32_t v) {
  guest_rec{m, kapu::kEventCamera}.set(kCameraPointY, v);
}

constexpr uint32_t kGrey = 128, kSubtractive = 2;
constexpr uint32_t kDataSet = 128;
constexpr uint32_t kStream = 0x20000010;

// Sparks: 72-byte works of the common effect class 0x80.
constexpr uint32_t kFxCommonClass = 0x80;
constexpr uint32_t kSparkA = 0x41, kSparkB = 0x40;
constexpr field<uint8_t> kFxFlags{0};
constexpr field<uint8_t> kFxClass{2};
constexpr field<uint8_t> kFxType{3};
constexpr field<int16_t> kFxParamHalf{kapu::kFxParam0.offset};  // per-class bytes 0 and 1 in one store
constexpr field<int16_t> kFxX{56}, kFxY{58}, kFxZ{60};
constexpr int16_t kSparkASpin = 768;

int32_t frame(guest_rec& ev) { return ev.get(kapu::kEvStepCount); }

void spawn(module_instance* m, uint32_t record) { func_8001EAE8(m, record); }

void shake(module_instance* m, uint32_t table) {
  const uint32_t v = load_u16(m, table + 2 * (load_u16(m, kapu::kFrameCounter) & 3));
  camera_y(m, v << 16);
}

uint32_t spark_work(module_instance* m, uint32_t type, int32_t spin) {
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  guest_rec e{m, fx};
  e.set(kFxFlags, 5);
  e.set(kFxClass, kFxCommonClass);
  e.set(kFxType, type);
  e.set(kapu::kObjRoutine, 0);
  e.set(kFxParamHalf, uint32_t(spin));
  return fx;
}

void spark_a(module_instance* m, int32_t f) {
  const uint32_t fx = spark_work(m, kSparkA, kSparkASpin);
  if (fx == 0) return;
  guest_rec e{m, fx};
  const uint32_t p = kSparkPoints + kPointBytes * uint32_t(f / 20);
  e.set(kFxX, uint32_t(load_s16(m, p + 0) + int32_t(rand(m) & 31)));
  e.set(kFxY, uint32_t(load_s16(m, p + 2) + int32_t(rand(m) & 31)));
  e.set(kFxZ, uint32_t(load_s16(m, p + 4) - 31));
}

void spark_b(module_instance* m) {
  const uint32_t fx = spark_work(m, kSparkB, 0);
  if (fx == 0) return;
  guest_rec e{m, fx};
  auto point = [m] { return kPrivatePoints + kPointBytes * (rand(m) & 7); };
  e.set(kFxX, uint32_t(load_s16(m, point() + 0)));
  e.set(kFxY, uint32_t(load_s16(m, point() + 2)));
  e.set(kFxZ, uint32_t(load_s16(m, point() + 4)));
}

}  // namespace

// Sparks on their frames: both kinds, or the second kind alone.
uint32_t St0b_scene2_sparks_spawn(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  const int32_t t = frame(ev);
  switch (t) {
    case 20: case 28: case 36: case 40: case 48: case 56: case 60: case 68: case 76:
      spark_a(m, t);
      spark_b(m);
      break;
    case 10: case 30: case 52: case 70: case 80: case 88:
      spark_b(m);
      break;
    default:
      break;
  }
  return 0;
}

// Darkens the picture on its flash frames and shakes the camera from frame
// 30, when casts 0, 1 and 6 are let go.
uint32_t St0b_scene2_quake_flash_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  const int32_t t = frame(ev);
  if (t == 35 || t == 58 || t == 62) ev.set(kEvSignal, ev.get(kEvSignal) + 1);
  if (t == 55 || t == 59 || t == 63) ev.set(kEvSignal, 0);
  if (t == 30) {
    cast_release(m, 0);
    cast_release(m, 1);
    cast_release(m, 6);
    ev.set(kEvMark, ev.get(kEvMark) + 1);
  }
  if (ev.get(kEvMark) != 0) shake(m, kFlashShakes);
  if (ev.get(kEvSignal) != 0) Screen_tint_draw(m, kGrey, kGrey, kGrey, kSubtractive);
  return 0;
}

// Cast 0 starts on frame 0 with the camera level; it shakes from 180 to 250.
uint32_t St0b_scene2_quake_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  const int32_t t = frame(ev);
  if (t == 250) {
    ev.set(kEvMark, 0);
    camera_y(m, 0);
  } else if (t == 180) {
    ev.set(kEvMark, ev.get(kEvMark) + 1);
  } else if (t == 0) {
    ev.set(kEvMark, 0);
    camera_y(m, 0);
    cast_release(m, 0);
    cast_behave(m, 0, 2);
  }
  if (ev.get(kEvMark) != 0) shake(m, kQuakeShakes);
  return 0;
}

namespace {

uint32_t start_on_first_frame(module_instance* m, uint32_t event, uint32_t k, uint32_t state) {
  guest_rec ev{m, event};
  if (frame(ev) == 0) {
    cast_release(m, k);
    cast_behave(m, k, state);
  }
  return 0;
}

}  // namespace

// Cast 1 starts behaviour 2 with its hold byte cleared.
uint32_t St0b_scene2_cast1_start_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  return start_on_first_frame(m, event, 1, 2);
}

// Cast 6 starts behaviour 2 with its hold byte cleared.
uint32_t St0b_scene2_cast6_start_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  return start_on_first_frame(m, event, 6, 2);
}

// Cast 0 starts behaviour 3 with its hold byte cleared.
uint32_t St0b_scene2_cast0_state3_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  return start_on_first_frame(m, event, 0, 3);
}

// Cast 0 starts behaviour 4 with its hold byte cleared.
uint32_t St0b_scene2_cast0_state4_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  return start_on_first_frame(m, event, 0, 4);
}

// Frame 0 swaps the cast in room 5; frame 70 fades; sparks every frame.
uint32_t St0b_scene2_swap_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  const int32_t t = frame(ev);
  if (t == 0) {
    cast_free1444(m, 0);
    cast_free1444(m, 1);
    cast_free960(m, 6);
    spawn(m, kRec3);
    cast_state_byte(m, 0, 2);
    request_room(m, 5, false);
  }
  if (t == 70) func_80017C30(m, kFadeFlash);
  St0b_scene2_sparks_spawn(m, event);
  return 0;
}

// The second part's loading, in its own steps (+0x05): data set 128 and
// its stream, the second cast once the drive has read for 20 frames, and
// on frame 500 the next record, the cast freed and room 1.
uint32_t St0b_scene2_part2_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  switch (ev.get(kEvStep)) {
    case 0:
      if (!fade_running(m)) {
        func_8001D494(m, 0, 1, 0);
        cast_free1444(m, 0);
        free_room(m, false);
        ev.set(kEvFlags, kEvLoading);
        func_80017C30(m, kFadeMid);
        Cd_read_comb(m, kDataSet);
        ev.set(kEvStep, 1);
      }
      break;
    case 1:
      if (Cd_read_sync2(m) == 0 && !fade_running(m)) {
        func_8001D58C(m, kStream);
        ev.set(kapu::kEvStepCount, 0);
        ev.set(kEvStep, 2);
      }
      break;
    case 2:
      if (func_8001D878(m) == 0) {
        ev.set(kapu::kEvStepCount, 0);
      } else if (frame(ev) == 20) {
        for (const uint32_t r : {kRec4, kRec5, kRec6, kRec7, kRec2, kRec9}) spawn(m, r);
        ev.set(kEvFlags, ev.get(kEvFlags) & kEvSkip);
        ev.set(kEvStep, 3);
      }
      break;
    case 3:
      if (frame(ev) == 500) {
        ev.set(kEvStep, 0);
        func_8001F158(m);
        for (const uint32_t k : {0u, 1u, 2u, 3u, 6u}) cast_free960(m, k);
        cast_free268(m, 5);
        spawn(m, kRec0);
        request_room(m, 1, false);
      }
      break;
    default:
      break;
  }
  mark_skip(m, ev);
  return 0;
}

// Cast 0's hold byte is cleared.
uint32_t St0b_scene2_spawn_release_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  if (frame(ev) == 150) cast_release(m, 0);
  if (frame(ev) == 180) spawn(m, kRec1);
  return 0;
}

// Cast 0's hold byte counts up once more.
uint32_t St0b_scene2_hold_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  if (frame(ev) == 0) cast_hold(m, 0);
  return 0;
}

// Casts 0 and 1 leave, three new ones are spawned and the stage changes to room 5.
uint32_t St0b_scene2_room5_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  if (frame(ev) == 0) {
    cast_free1444(m, 0);
    cast_free1444(m, 1);
    for (const uint32_t r : {kRec4, kRec2, kRec9}) spawn(m, r);
    request_room(m, 5, false);
  }
  return 0;
}

// Casts 6, 5 and 0 leave, two new ones are spawned and the stage changes to room 1.
uint32_t St0b_scene2_room1_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  if (frame(ev) == 0) {
    cast_free960(m, 6);
    cast_free268(m, 5);
    cast_free960(m, 0);
    spawn(m, kRec0);
    spawn(m, kRec1);
    request_room(m, 1, false);
  }
  return 0;
}

// Cast 0 takes behaviour 7 and its hold byte counts up.
uint32_t St0b_scene2_cast_states_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  if (frame(ev) == 0) {
    cast_state_byte(m, 0, 7);
    cast_hold(m, 0);
  }
  if (frame(ev) == 30) cast_release(m, 1);
  return 0;
}

// Casts 0 and 1 leave, the seven figures of room 5 are spawned and the stage changes to room 5.
uint32_t St0b_scene2_room5_group_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  if (frame(ev) == 0) {
    cast_free1444(m, 0);
    cast_free1444(m, 1);
    for (const uint32_t r : {kRec2, kRec9, kRec4, kRec5, kRec6, kRec7, kRec8}) spawn(m, r);
    request_room(m, 5, false);
  }
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_scene2_steps,
    PORT_FN(0x801016A4, St0b_scene2_quake_flash_step),
    PORT_FN(0x8010179C, St0b_scene2_quake_step),
    PORT_FN(0x80101864, St0b_scene2_cast1_start_step),
    PORT_FN(0x80101890, St0b_scene2_cast6_start_step),
    PORT_FN(0x801018BC, St0b_scene2_cast0_state3_step),
    PORT_FN(0x801018E8, St0b_scene2_cast0_state4_step),
    PORT_FN(0x80101914, St0b_scene2_swap_step),
    PORT_FN(0x801019B0, St0b_scene2_part2_step),
    PORT_FN(0x80101BD0, St0b_scene2_spawn_release_step),
    PORT_FN(0x80101C24, St0b_scene2_hold_step),
    PORT_FN(0x80101C54, St0b_scene2_room5_step),
    PORT_FN(0x80101CC8, St0b_scene2_room1_step),
    PORT_FN(0x80101D40, St0b_scene2_cast_states_step),
    PORT_FN(0x80101D98, St0b_scene2_room5_group_step),
    PORT_FN(0x80101FB4, St0b_scene2_sparks_spawn))
