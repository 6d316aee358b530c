#include "src/q5_st02/prelude.h"
#include "src/q5_st02/st02_steps.h"

#include <initializer_list>

#include "src/kapu_vex.exe/code_8001F828/bg_model.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/particles.h"
#include "src/stage_common/scripted_room_stage.h"
#include "src/q5_st02/st02_event.h"
#include "src/stage_common/event_stage_start.h"

namespace q5_st02 {

using port::load_s16;
using port::load_u16;
using port::load_u8;
using port::store_u16;

namespace {

// The puff emitters' particle family on the stage's puff states.
constexpr particle_tables kPuffs{{0x80107AB8}};

// The class-7 effects.
constexpr uint8_t kClass7 = 7;
constexpr uint16_t kAttachedKind = 0x0207;  // class 7, subtype 2
constexpr uint8_t kKeepBit = 0x20;
constexpr field<int16_t> kSprX{28};
constexpr field<int16_t> kSprY{30};
constexpr field<int16_t> kSprZ{32};
constexpr field<uint32_t> kFxTarget{40};
constexpr field<int32_t> kFxOffsetX{44};
constexpr field<int32_t> kFxOffsetY{48};
constexpr field<int32_t> kFxOffsetZ{52};
constexpr uint32_t kJitterMask = 127;
constexpr uint32_t kWholeX = kapu::kObjPos16 + 2, kWholeY = kapu::kObjPos16 + 6,
                   kWholeZ = kapu::kObjPos16 + 10;
constexpr uint32_t kMatrixBytes = 32, kVectorBytes = 8;
constexpr int16_t kOne = 4096;

// The background records are on when animated and drawn.
constexpr uint8_t kBgOn = kapu::kBgAnimate | kapu::kBgDraw;

// The cast work's fields the steps write.
constexpr field<uint16_t> kBehaviourWord{9};  // behaviour, sub-state 0
constexpr field<uint8_t> kCast2Hold{12};  // cast 2 (slot 1) holds its pose and animation
constexpr field<uint8_t> kCast1Hold{13};  // cast 1 (slot 0) holds its pose and animation

// The screen effect's y accumulator.
constexpr uint32_t kScreenFxY = 0x8010A5DC;
constexpr field<uint8_t> kScreenFxOn{13};
constexpr field<int16_t> kScreenFxYWhole{30};

// The release of every 72-byte work of a stage class.
constexpr uint32_t kRelease72Kinds = 0x40, kReleaseFlags = 0x80;

// The trail and attached effect of cast 3, the smoke's emitter count.
constexpr uint32_t kTrailFrames = 7;
constexpr uint32_t kSmokePuffs = 30;

uint32_t cast(module_instance* m, uint32_t ev, uint32_t n) {
  return load_u32(m, ev + kapu::kEvCast + 4 * n);
}

// A cast write goes only to a slot whose work is in use.
// MENDED: the console wrote through an empty slot (word 0 or a released
// work); such a slot is skipped (St02StepsTest.CastWritesSkipEmptySlots).
template <typename F>
void with_cast(module_instance* m, uint32_t ev, uint32_t n, F write) {
  const uint32_t w = cast(m, ev, n);
  if (!cast_work_alive(m, w)) return;
  guest_rec r{m, w};
  write(r);
}

void show(module_instance* m, uint32_t ev, uint32_t n) {
  with_cast(m, ev, n, [](guest_rec& w) {
    w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn));
  });
}
void hide(module_instance* m, uint32_t ev, uint32_t n) {
  with_cast(m, ev, n, [](guest_rec& w) {
    w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) & ~kapu::kObjFlagDrawn));
  });
}
void behaviour(module_instance* m, uint32_t ev, uint32_t n, uint8_t b) {
  with_cast(m, ev, n, [b](guest_rec& w) { w.set(kBehaviourWord, b); });
}
// The 16.16 x and y in one store, then the behaviour, z and heading as
// given (a negative behaviour or heading writes none).
void place(module_instance* m, uint32_t ev, uint32_t n, int32_t x, int32_t y, int32_t z, int32_t b,
           int32_t heading) {
  with_cast(m, ev, n, [&](guest_rec& w) {
    w.set(kapu::kObjPos16X, x << 16);
    w.set(kapu::kObjPos16Y, y << 16);
    if (b >= 0) w.set(kBehaviourWord, uint16_t(b));
    w.set(kapu::kObjPos16Z, z << 16);
    if (heading >= 0) w.set(kapu::kObjHeading, int16_t(heading));
  });
}
constexpr int32_t kNone = -1;

uint32_t bg(uint32_t k) { return kapu::kBgModelRecs + kapu::kBgModelBytes * k; }
void rec_on(module_instance* m, uint32_t k) { guest_rec{m, bg(k)}.set(kapu::kBgSwitches, kBgOn); }
void rec_off(module_instance* m, uint32_t k) { guest_rec{m, bg(k)}.set(kapu::kBgSwitches, 0); }
void rec_x(module_instance* m, uint32_t k, int32_t x) { store_u32(m, bg(k) + kapu::kBgOffsetX.offset, uint32_t(x << 16)); }
void rec_y(module_instance* m, uint32_t k, int32_t y) { store_u32(m, bg(k) + kapu::kBgOffsetY.offset, uint32_t(y << 16)); }
void rec_pos(module_instance* m, uint32_t k, int32_t x, int32_t y) {
  rec_x(m, k, x);
  rec_y(m, k, y);
}
void rec_step_x(module_instance* m, uint32_t k, int32_t s) { store_u16(m, bg(k) + kapu::kBgSpeedX.offset, uint16_t(s)); }
void rec_step_y(module_instance* m, uint32_t k, int32_t s) { store_u16(m, bg(k) + kapu::kBgSpeedY.offset, uint16_t(s)); }
void rec_step_x_add(module_instance* m, uint32_t k, int32_t d) {
  rec_step_x(m, k, load_s16(m, bg(k) + kapu::kBgSpeedX.offset) + d);
}
void rec_step_y_add(module_instance* m, uint32_t k, int32_t d) {
  rec_step_y(m, k, load_s16(m, bg(k) + kapu::kBgSpeedY.offset) + d);
}

void release(module_instance* m) { Obj_work_flag_change(m, kRelease72Kinds, kReleaseFlags); }

void tint(module_instance* m, uint8_t c, uint8_t mode) {
  store_u8(m, kSt02TintOn, 1);
  store_u8(m, kSt02TintRed, c);
  store_u8(m, kSt02TintGreen, c);
  store_u8(m, kSt02TintBlue, c);
  store_u8(m, kSt02TintMode, mode);
}
void tint_off(module_instance* m) { store_u8(m, kSt02TintOn, 0); }
void shake(module_instance* m, uint8_t s) { store_u8(m, kSt02ShakeMode, s); }

// The screen effect's writes go only to a work still in use.
// MENDED: the console wrote through the stored word even after a release
// had freed the work (or none had been made); such a word is skipped
// (St02StepsTest.TheScreenEffectIsWrittenOnlyWhileAlive).
template <typename F>
void with_screen_fx(module_instance* m, F write) {
  const uint32_t w = load_u32(m, kSt02ScreenFx);
  if (!cast_work_alive(m, w)) return;
  guest_rec r{m, w};
  write(r);
}
void screen_fx_on(module_instance* m, uint8_t on) {
  with_screen_fx(m, [on](guest_rec& w) { w.set(kScreenFxOn, on); });
}

void trail(module_instance* m, uint32_t ev) {
  if ((load_u16(m, kapu::kFrameCounter) & kTrailFrames) == kTrailFrames)
    St02_effect_spawn(m, cast(m, ev, 3), 400, uint32_t(-100), 300, 1);
}
void attach(module_instance* m, uint32_t ev) {
  St02_effect_attach(m, cast(m, ev, 3), 1000, 0, uint32_t(-500));
}

// A smoke emitter at (x, y, z), kept across rooms, with 30 steps at once.
void smoke(module_instance* m, int16_t x, int16_t y, int16_t z, uint32_t size, uint32_t growth,
           int32_t rise) {
  fn_frame f(m, kVectorBytes);
  const uint32_t vec = f.local(0);
  store_u16(m, vec, uint16_t(x));
  store_u16(m, vec + 2, uint16_t(y));
  store_u16(m, vec + 4, uint16_t(z));
  Particle_burst_spawn2(m, kPuffs, vec, size, growth, kSmokePuffs, uint32_t(rise), 1);
}

int32_t frame_of(module_instance* m, uint32_t ev) {
  return guest_rec{m, ev}.get(kapu::kEvStepCount);
}

}  // namespace

// A class-7 effect of subtype `subtype`: at (x, y, z), or with a work at
// its position plus the offset (x and z jittered) turned by its heading.
uint32_t St02_effect_spawn(module_instance* m, uint32_t work, uint32_t x, uint32_t y, uint32_t z,
                           uint32_t subtype) {
  fn_frame f(m, kMatrixBytes + kVectorBytes + kVectorBytes);
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  guest_rec e{m, fx};
  e.set(kapu::kFxParam0, kClass7);
  e.set(kapu::kFxParam1, 0);
  e.set(kapu::kObjSubtype, uint8_t(subtype));
  e.set(kapu::kObjClass, kClass7);
  e.set(kapu::kObjFlags, 1);
  if (work == 0) {
    e.set(kSprY, int16_t(y));
    e.set(kSprX, int16_t(x));
    e.set(kSprZ, int16_t(z));
    return 0;
  }
  const uint32_t matrix = f.local(0), vec = f.local(kMatrixBytes),
                 out = f.local(kMatrixBytes + kVectorBytes);
  store_u16(m, vec, uint16_t(x + (rand(m) & kJitterMask)));
  store_u16(m, vec + 2, uint16_t(y));
  store_u16(m, vec + 4, uint16_t(z + (rand(m) & kJitterMask)));
  port::clear_bytes(m, matrix, kMatrixBytes);
  for (uint32_t i = 0; i < 3; ++i) store_u16(m, matrix + 8 * i, uint16_t(kOne));
  RotMatrixY(m, uint32_t(load_s16(m, work + kapu::kObjHeading.offset)), matrix);
  ApplyMatrixSV(m, matrix, vec, out);
  e.set(kSprX, int16_t(load_s16(m, out) + load_s16(m, work + kWholeX)));
  e.set(kSprY, int16_t(load_s16(m, out + 2) + load_s16(m, work + kWholeY)));
  e.set(kSprZ, int16_t(load_s16(m, out + 4) + load_s16(m, work + kWholeZ)));
  return 0;
}

// A class-7 follower of `work` at the offset, kept across rooms; 0 when
// the pool is full.
uint32_t St02_effect_attach(module_instance* m, uint32_t work, uint32_t x, uint32_t y, uint32_t z) {
  fn_frame f(m);
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  guest_rec e{m, fx};
  e.set(kapu::kFxParam0, kClass7);
  e.set(kapu::kObjClassSubtype, kAttachedKind);
  e.set(kapu::kObjFlags, 1);
  e.set(kFxTarget, work);
  e.set(kFxOffsetZ, port::sext16(z));
  e.set(kFxOffsetY, port::sext16(y));
  e.set(kFxOffsetX, port::sext16(x));
  e.set(kapu::kObjRunFlags, uint8_t(e.get(kapu::kObjRunFlags) | kKeepBit));
  return fx;
}

// The opening shot: the grey-tinted backdrop; cast 3 appears at frame 191 and the tint lifts at
// 349.
uint32_t St02_step_01(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    rec_on(m, 2);
    store_u8(m, kSt02TintRed, 96);
    store_u8(m, kSt02TintGreen, 96);
    store_u8(m, kSt02TintBlue, 96);
    rec_off(m, 1);
    rec_off(m, 0);
    store_u8(m, kSt02TintOn, 1);
    store_u8(m, kSt02TintMode, 1);
  }
  if (t == 191) {
    place(m, ev, 3, 0, 0, 1616, 2, kNone);
    show(m, ev, 3);
  }
  if (t == 349) {
    screen_fx_on(m, 0);
    tint_off(m);
    with_cast(m, ev, 3, [](guest_rec& w) { w.set(kapu::kObjColour, uint16_t(0x1884)); });
  }
  return 0;
}

// The rise: both front records and the screen effect move 1.3333 a frame
// for 180 frames while the tint brightens from 0 to 95.
uint32_t St02_step_02(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  constexpr int32_t kRise = 87381;
  constexpr int32_t kFrames = 180, kGreyTop = 96;
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    rec_on(m, 0);
    rec_on(m, 1);
    rec_off(m, 2);
    rec_y(m, 0, 240);
    rec_y(m, 1, 240);
    store_u32(m, kScreenFxY, uint32_t(-250 << 16));
    place(m, ev, 3, 0, 0, 0, 6, kNone);
    with_cast(m, ev, 3, [](guest_rec& w) { w.set(kapu::kObjColour, uint16_t(0x4210)); });
    screen_fx_on(m, 1);
    store_u8(m, kSt02TintOn, 1);
  }
  if (t < kFrames) {
    for (uint32_t k : {0u, 1u}) store_u32(m, bg(k) + kapu::kBgOffsetY.offset, load_u32(m, bg(k) + kapu::kBgOffsetY.offset) - kRise);
    const int32_t y = port::load_s32(m, kScreenFxY) + kRise;
    store_u32(m, kScreenFxY, uint32_t(y));
    with_screen_fx(m, [y](guest_rec& w) { w.set(kScreenFxYWhole, int16_t(y >> 16)); });
    tint(m, uint8_t(t * kGreyTop / kFrames), 1);
  }
  return 0;
}

// The descent: the tint off, the falling backdrops on and cast 3's attached effect.
uint32_t St02_step_03(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  tint_off(m);
  screen_fx_on(m, 0);
  rec_step_y(m, 7, 128);
  rec_off(m, 1);
  rec_off(m, 0);
  rec_on(m, 7);
  rec_step_y(m, 10, 256);
  rec_on(m, 10);
  store_u8(m, bg(10) + kapu::kBgSemiTransparent.offset, 1);
  attach(m, ev);
  return 0;
}

// Room 1: the stage's effects released, casts 0, 1, 2 and 4 shown, the scrolling backdrop on.
uint32_t St02_step_04(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  Event_stage_room_switch(m, 1);
  release(m);
  for (uint32_t n : {0u, 1u, 2u}) show(m, ev, n);
  hide(m, ev, 3);
  show(m, ev, 4);
  rec_on(m, 0);
  rec_y(m, 1, 0);
  rec_y(m, 0, 0);
  rec_step_x(m, 0, -80);
  rec_on(m, 1);
  rec_off(m, 7);
  rec_off(m, 10);
  return 0;
}

// Cast 0 takes behaviour 0 at its place.
uint32_t St02_step_05(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  behaviour(m, ev, 0, 0);
  with_cast(m, ev, 0, [](guest_rec& w) {
    w.set(kapu::kObjPos16Y, -371 << 16);
    w.set(kapu::kObjPos16Z, -88 << 16);
  });
  return 0;
}

// Cast 0 placed facing 0 with behaviour 1, cast 1 behaviour 3; cast 0 behaviour 2 at frame 108.
uint32_t St02_step_06(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    place(m, ev, 0, -2367, -97, -352, 1, 0);
    behaviour(m, ev, 1, 3);
  }
  if (t == 108) behaviour(m, ev, 0, 2);
  return 0;
}

// Cast 1 behaviour 0; cast 0 behaviour 3 at frame 50.
uint32_t St02_step_07(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) behaviour(m, ev, 1, 0);
  if (t == 50) behaviour(m, ev, 0, 3);
  return 0;
}

// Cast 1 behaviours 3 and 4 at frames 30 and 180.
uint32_t St02_step_08(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 30) behaviour(m, ev, 1, 3);
  if (t == 180) behaviour(m, ev, 1, 4);
  return 0;
}

// Cast 0 held with behaviour 5, cast 1 behaviour 3, the backdrop stopped; cast 0 let go at frame
// 79.
uint32_t St02_step_09(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    with_cast(m, ev, 0, [](guest_rec& w) { w.set(kCast1Hold, 1); });
    behaviour(m, ev, 0, 5);
    behaviour(m, ev, 1, 3);
    rec_step_x(m, 0, 0);
  }
  if (t == 79) with_cast(m, ev, 0, [](guest_rec& w) { w.set(kCast1Hold, 0); });
  return 0;
}

// The backdrop scrolls left.
uint32_t St02_step_10(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 0) rec_step_x(m, 0, -80);
  return 0;
}

// Cast 1 behaviour 5 and the backdrop scrolls right.
uint32_t St02_step_11(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  behaviour(m, ev, 1, 5);
  rec_step_x(m, 0, 80);
  return 0;
}

// Room 0: the falling backdrop with cast 3 alone and its trail of effects.
uint32_t St02_step_12(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 0) {
    Event_stage_room_switch(m, 0);
    rec_on(m, 7);
    rec_on(m, 10);
    rec_off(m, 1);
    rec_off(m, 0);
    rec_pos(m, 10, 0, 0);
    rec_step_x(m, 10, 0);
    rec_step_y(m, 10, 256);
    for (uint32_t n : {0u, 1u, 2u}) hide(m, ev, n);
    show(m, ev, 3);
    hide(m, ev, 4);
    release(m);
    attach(m, ev);
  }
  trail(m, ev);
  return 0;
}

// Room 1 under a dark tint: cast 2 shown, cast 3 hidden, two smoke bursts.
uint32_t St02_step_13(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  Event_stage_room_switch(m, 1);
  rec_off(m, 10);
  show(m, ev, 2);
  hide(m, ev, 3);
  tint(m, 32, 2);
  release(m);
  smoke(m, -2010, -23, 2090, 24, 0, -3);
  smoke(m, -1980, -100, 2190, 24, 0, -3);
  return 0;
}

// Room 0 again: the tint off, cast 3 with its attached effect and trail.
uint32_t St02_step_14(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 0) {
    Event_stage_room_switch(m, 0);
    tint_off(m);
    hide(m, ev, 2);
    show(m, ev, 3);
    release(m);
    rec_on(m, 10);
    rec_pos(m, 10, 0, 0);
    rec_step_x(m, 10, 0);
    rec_step_y(m, 10, 256);
    attach(m, ev);
  }
  trail(m, ev);
  return 0;
}

// Room 1: casts 0, 1 and 4 shown, cast 1 in behaviour 6 with its flag byte set until frame 200.
uint32_t St02_step_15(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    Event_stage_room_switch(m, 1);
    rec_on(m, 1);
    rec_on(m, 0);
    rec_off(m, 10);
    rec_off(m, 7);
    place(m, ev, 0, -2480, -97, -144, kNone, kNone);
    show(m, ev, 0);
    with_cast(m, ev, 1, [](guest_rec& w) { w.set(kCast2Hold, 1); });
    behaviour(m, ev, 1, 6);
    show(m, ev, 1);
    hide(m, ev, 3);
    show(m, ev, 4);
    release(m);
  }
  if (t == 200) with_cast(m, ev, 1, [](guest_rec& w) { w.set(kCast2Hold, 0); });
  return 0;
}

// Cast 0 behaviour 6, turned a quarter.
uint32_t St02_step_16(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  behaviour(m, ev, 0, 6);
  with_cast(m, ev, 0, [](guest_rec& w) { w.set(kapu::kObjHeading, int16_t(1024)); });
  return 0;
}

// Backdrops 0, 1, 2 and 7 off, backdrop 3 on.
uint32_t St02_step_17(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  for (uint32_t k : {7u, 2u, 1u, 0u}) rec_off(m, k);
  rec_on(m, 3);
  return 0;
}

// Cast 0 hidden, cast 1 behaviour 2, the plain backdrops back; cast 3's trail.
uint32_t St02_step_18(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 0) {
    hide(m, ev, 0);
    behaviour(m, ev, 1, 2);
    rec_off(m, 3);
    rec_on(m, 1);
    rec_on(m, 0);
  }
  trail(m, ev);
  return 0;
}

// Room 0: cast 3 alone before a backdrop that rises ever faster, with its trail.
uint32_t St02_step_19(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 0) {
    Event_stage_room_switch(m, 0);
    place(m, ev, 3, 0, 0, 0, 1, kNone);
    rec_on(m, 6);
    rec_off(m, 1);
    rec_off(m, 0);
    rec_pos(m, 6, 0, 0);
    rec_step_y(m, 6, -512);
    for (uint32_t n : {0u, 1u, 2u, 4u}) hide(m, ev, n);
    show(m, ev, 3);
  }
  rec_step_y_add(m, 6, -6);
  trail(m, ev);
  return 0;
}

// Cast 3 behaviour 3 and the backdrop slowed, with its trail.
uint32_t St02_step_20(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 0) {
    place(m, ev, 3, 0, 0, 0, 3, kNone);
    rec_step_y(m, 6, -128);
  }
  trail(m, ev);
  return 0;
}

// Cast 3 behaviour 0 and the backdrop swung aside from frame 115, with its trail.
uint32_t St02_step_21(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    rec_pos(m, 6, 0, 0);
    store_u32(m, bg(6) + kapu::kBgSpeedX.offset, 0x0000FC00);  // x step -1024, y step 0
    place(m, ev, 3, 0, 0, 0, 0, 0);
    release(m);
  }
  if (t >= 115) {
    rec_step_x_add(m, 6, 11);
    rec_step_y_add(m, 6, 33);
  }
  trail(m, ev);
  return 0;
}

// The backdrop keeps swinging aside, with cast 3's trail.
uint32_t St02_step_22(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  rec_step_x_add(m, 6, 22);
  trail(m, ev);
  return 0;
}

// Cast 3's trail.
uint32_t St02_step_23(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  trail(m, ev);
  return 0;
}

// Room 1: cast 2 shown, three smoke bursts, under a dark tint each frame.
uint32_t St02_step_24(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 0) {
    Event_stage_room_switch(m, 1);
    show(m, ev, 2);
    release(m);
    smoke(m, -2010, -23, 2090, 24, 0, -3);
    smoke(m, -1980, -100, 2190, 24, 0, -3);
    smoke(m, -1940, -20, 2100, 24, 0, -3);
  }
  tint(m, 32, 2);
  return 0;
}

// Casts 0, 1 and 4 shown, the backdrop scrolls left, the tint off each frame.
uint32_t St02_step_25(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 0) {
    for (uint32_t n : {0u, 1u, 4u}) show(m, ev, n);
    behaviour(m, ev, 1, 0);
    rec_step_x(m, 6, -80);
    rec_step_y(m, 6, 0);
    release(m);
  }
  tint_off(m);
  return 0;
}

// Cast 0 placed facing 0 with behaviour 7.
uint32_t St02_step_26(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 0) place(m, ev, 0, -2368, -97, -414, 7, 0);
  return 0;
}

// Two backdrop layers rise in; the screen shakes from frame 40.
uint32_t St02_step_27(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    rec_off(m, 6);
    rec_on(m, 8);
    rec_pos(m, 8, 0, 174);
    rec_step_y(m, 8, 24);
    rec_on(m, 9);
    rec_pos(m, 9, 0, 174);
    rec_step_y(m, 9, 16);
  }
  if (t == 40) shake(m, 2);
  return 0;
}

// The two rising layers are taken off.
uint32_t St02_step_28(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (guest_rec{m, ev}.get(kapu::kEvTimer) != 0) return 0;
  rec_off(m, 9);
  rec_off(m, 8);
  return 0;
}

// The two side records slide in and out: y steps rising 254 a frame for
// 22 frames, x steps turned at 22, both stopped at 44.
uint32_t St02_step_29(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  constexpr int32_t kSlide = 3723;
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    Event_stage_room_switch(m, 0);
    rec_on(m, 4);
    rec_x(m, 4, 320);
    rec_x(m, 5, 320);
    rec_y(m, 4, 0);
    rec_on(m, 5);
    rec_y(m, 5, 0);
    for (uint32_t k : {5u, 4u}) rec_step_x(m, k, -kSlide);
    for (uint32_t k : {5u, 4u}) rec_step_y(m, k, 0);
    place(m, ev, 3, 0, 0, 0, 4, kNone);
    show(m, ev, 3);
    for (uint32_t n : {0u, 1u, 2u, 4u}) hide(m, ev, n);
    shake(m, 0);
  }
  if (t < 22)
    for (uint32_t k : {4u, 5u}) rec_step_y_add(m, k, 254);
  if (t == 22)
    for (uint32_t k : {5u, 4u}) rec_step_x(m, k, kSlide);
  if (t == 44) {
    for (uint32_t k : {5u, 4u}) rec_step_x(m, k, 0);
    for (uint32_t k : {5u, 4u}) rec_step_y(m, k, 0);
  }
  return 0;
}

// Room 2: cast 3 placed far off with behaviour 5, the effects released.
uint32_t St02_step_30(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  Event_stage_room_switch(m, 2);
  rec_on(m, 6);
  rec_off(m, 4);
  rec_off(m, 5);
  rec_step_y(m, 6, 0);
  place(m, ev, 3, 2000, -1400, -6000, 5, kNone);
  release(m);
  return 0;
}

// Room 1: casts 0 and 1 take behaviour 8 and are shown, the screen shakes.
uint32_t St02_step_31(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  Event_stage_room_switch(m, 1);
  behaviour(m, ev, 0, 8);
  show(m, ev, 0);
  behaviour(m, ev, 1, 8);
  show(m, ev, 1);
  show(m, ev, 4);
  shake(m, 1);
  return 0;
}

// Casts 0 and 1 take behaviour 9 and the shaking stops.
uint32_t St02_step_32(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  behaviour(m, ev, 0, 9);
  behaviour(m, ev, 1, 9);
  shake(m, 0);
  return 0;
}

// Cast 1 hidden, two large smoke bursts and room 3; the effects released at frame 59.
uint32_t St02_step_33(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = frame_of(m, ev);
  if (t == 0) {
    hide(m, ev, 1);
    smoke(m, 300, -500, 6400, 48, 1, -3);
    smoke(m, -300, -400, 6400, 48, 1, -2);
    Event_stage_room_switch(m, 3);
  }
  if (t == 59) release(m);
  return 0;
}

// Room 1: cast 2 placed and shown with three small smoke bursts, under a dark tint each frame.
uint32_t St02_step_34(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 0) {
    Event_stage_room_switch(m, 1);
    behaviour(m, ev, 2, 2);
    place(m, ev, 2, -1944, 0, 2048, kNone, 304);
    show(m, ev, 2);
    smoke(m, -2030, -23, 2050, 16, 0, -2);
    smoke(m, -1900, -10, 2030, 16, 0, -2);
    smoke(m, -1990, 0, 2150, 16, 0, -2);
  }
  tint(m, 32, 2);
  return 0;
}

}  // namespace q5_st02

using namespace q5_st02;

PORT_GAME_FILE(st02_steps,
    PORT_FN(0x80100450, St02_step_01),
    PORT_FN(0x80100524, St02_step_02),
    PORT_FN(0x80100694, St02_step_03),
    PORT_FN(0x80100728, St02_step_04),
    PORT_FN(0x80100830, St02_step_05),
    PORT_FN(0x80100874, St02_step_06),
    PORT_FN(0x801008D8, St02_step_07),
    PORT_FN(0x80100914, St02_step_08),
    PORT_FN(0x80100970, St02_step_09),
    PORT_FN(0x801009D4, St02_step_10),
    PORT_FN(0x801009F4, St02_step_11),
    PORT_FN(0x80100A28, St02_step_12),
    PORT_FN(0x80100B6C, St02_step_13),
    PORT_FN(0x80100C90, St02_step_14),
    PORT_FN(0x80100D78, St02_step_15),
    PORT_FN(0x80100E74, St02_step_16),
    PORT_FN(0x80100EA4, St02_step_17),
    PORT_FN(0x80100EE4, St02_step_18),
    PORT_FN(0x80100F88, St02_step_19),
    PORT_FN(0x801010D4, St02_step_20),
    PORT_FN(0x80101154, St02_step_21),
    PORT_FN(0x80101240, St02_step_22),
    PORT_FN(0x801012A0, St02_step_23),
    PORT_FN(0x801012E8, St02_step_24),
    PORT_FN(0x80101420, St02_step_25),
    PORT_FN(0x801014BC, St02_step_26),
    PORT_FN(0x80101500, St02_step_27),
    PORT_FN(0x80101588, St02_step_28),
    PORT_FN(0x801015B0, St02_step_29),
    PORT_FN(0x8010176C, St02_step_30),
    PORT_FN(0x80101800, St02_step_31),
    PORT_FN(0x8010189C, St02_step_32),
    PORT_FN(0x801018DC, St02_step_33),
    PORT_FN(0x801019DC, St02_step_34),
    PORT_FN(0x80105724, St02_effect_spawn),
    PORT_FN(0x80105884, St02_effect_attach))
