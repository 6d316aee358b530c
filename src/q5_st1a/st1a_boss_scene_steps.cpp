// The main gate ruins' boss event scene steps: the player and the cast
// placed across rooms 2, 11 and 15, face scripts on cue, particle emitters
// and falling screen pieces, sparks from the cast's points, the two gate
// cells sliding apart and back, and the hand-over to the scene's end.
#include <cstdint>
#include <initializer_list>

#include "src/q5_st1a/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/cast_uv.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/gate_scene_kit.h"
#include "src/q5_st1a/st1a_scenes.h"
#include "src/q5_st1a/st1a_smoke.h"

namespace q5_st1a {
namespace {

using namespace stage_common::gate_scene;

// The first set of the player's face channels.
constexpr cast_uv_face_block kFaces{0x8013971C, 0x80139714};
constexpr cast_uv_channel_start kFaceA{0x8013971C, 0x80139714, 0x8012FF0C, 0};
constexpr cast_uv_channel_start kFaceB{0x80139720, 0x80139717, 0x8012FF50, 0};

// The scene's spawn records, one after another: room 2's, room 11's and
// the one the sliding cells start with.
constexpr uint32_t kRoom2Spawn = 0x8012FF78;
constexpr uint32_t kRoom11Spawn = kRoom2Spawn + kSpawnRecBytes;
constexpr uint32_t kCellsApartSpawn = kRoom11Spawn + kSpawnRecBytes;

void face_a(module_instance* m, uint32_t n) { Cast_uv_channel_start(m, kFaceA, n); }
void face_b(module_instance* m, uint32_t n) { Cast_uv_channel_start(m, kFaceB, n); }
void faces_step(module_instance* m) { Cast_uv_player_step(m, kFaces); }

constexpr uint32_t kVectorFrameBytes = 16;
constexpr int16_t kSceneY = -193;
constexpr uint32_t kPlayerAliveShown = 3;
constexpr uint32_t kPlayerRun = 1;
constexpr uint32_t kFadeSkip = 8;

// Cast fields the steps write.
constexpr field<int16_t> kVSpeed = kapu::kObjVelY;
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr field<uint16_t> kCastCue{12};  // +12 and +13 in one store
constexpr field<uint8_t> kEmitterLife{13};
constexpr uint32_t kCastPoints = 384;  // fourteen 8-byte points
constexpr uint32_t kCastPointCount = 14;

// Sparks.
constexpr int32_t kSparksAfter = 200;
constexpr uint32_t kSparkEvery = 4;
constexpr uint32_t kSparkFlags = 5;
constexpr uint32_t kSparkClassKind = 0x0280;  // common class 0x80, subtype 2
constexpr uint32_t kSparkPos = 56;

// The scene's end.
constexpr uint32_t kFadeOut15 = 15;
constexpr uint32_t kFreeAll72 = 0x60;
constexpr uint32_t kPauseFrames = 60;
constexpr field<uint8_t> kEvCountdown{10};
constexpr uint32_t kBossFile = 191;
constexpr uint32_t kEndStream = 0x20010022;
constexpr uint32_t kFadeIn7 = 7;

// Emitters: cast slots 31, 30 and 29.
constexpr uint32_t kEmitterSlots[] = {31, 30, 29};

// The gate cells.
constexpr int16_t kGateX = 249, kGateY = -1, kGateZ = -18;
constexpr field<int16_t> kCellOffsetX{0};

// The shade.
constexpr uint32_t kTileBytes = 16;
constexpr uint32_t kDrawModeBytes = 12;

int32_t step_timer(const guest_rec& e) { return e.get(kEvStepTimer); }

// P(z, anim): the player on the scene's floor at z, facing 2048.
void place_player(module_instance* m, int16_t z, uint32_t anim) {
  player_state(m, kPlayerScripted, kPlayerPlaced);
  player_place(m, {0, kSceneY, z}, 2048, anim);
  guest_rec p{m, kapu::kPl00Work};
  p.set(kapu::kPl00Riding, 0);
  p.set(kapu::kPl00Airborne, 0);
  player_flags_or(m, kPlayerAliveShown);
  player_take_placement(m);
}

void player_flag(module_instance* m, uint32_t bit, bool on) {
  guest_rec p{m, kapu::kPl00Work};
  const uint32_t f = p.get(kapu::kPl00Flags);
  p.set(kapu::kPl00Flags, on ? (f | bit) : (f & ~bit));
}

void flag_bit(module_instance* m, uint32_t work, uint32_t bit, bool on) {
  guest_rec w{m, work};
  const uint32_t f = w.get(kapu::kObjFlags);
  w.set(kapu::kObjFlags, on ? (f | bit) : (f & ~bit));
}

// A cast's position set in both forms: (x, y) as one word each, then z.
void put_cast(module_instance* m, uint32_t w, int16_t x, int16_t y, int16_t z) {
  guest_rec c{m, w};
  c.set(kapu::kObjPosZ, uint32_t(z));
  c.set(kapu::kObjPosX, uint32_t(x));
  c.set(kapu::kObjPosY, uint32_t(y));
  c.set(kapu::kObjPos16Z, int32_t(uint32_t(uint16_t(z)) << 16));
  c.set(kapu::kObjPos16X, int32_t(uint32_t(uint16_t(x)) << 16));
  c.set(kapu::kObjPos16Y, int32_t(uint32_t(uint16_t(y)) << 16));
}

void spark(module_instance* m, uint32_t ev) {
  const uint32_t t = port::load_u16(m, kapu::kFrameCounter);
  if (t % kSparkEvery != 0) return;
  const uint32_t w = func_80031618(m);
  if (w == 0) return;
  guest_rec s{m, w};
  s.set(kapu::kObjFlags, kSparkFlags);
  s.set(kapu::kObjClassSubtype, kSparkClassKind);
  s.set(kapu::kFxParam0, 0);
  s.set(kapu::kFxParam1, 3);
  s.set(kapu::kFxParam2, 0);
  const uint32_t point = cast(m, ev, 0) + kCastPoints + 8 * ((t / kSparkEvery) % kCastPointCount);
  store_u32(m, w + kSparkPos, load_u32(m, point));
  store_u32(m, w + kSparkPos + 4, load_u32(m, point + 4));
}

// The cell under (x, kGateY, kGateZ) written at `point`: its x offset moved by d.
void slide_cell(module_instance* m, uint32_t point, int16_t x, int32_t d) {
  port::store_u16(m, point, uint32_t(x));
  port::store_u16(m, point + 2, uint32_t(kGateY));
  port::store_u16(m, point + 4, uint32_t(kGateZ));
  guest_rec c{m, kapu::map_cell(func_80048C60(m, point))};
  c.set(kCellOffsetX, uint32_t(c.get(kCellOffsetX) + d));
}

void slide_cells(module_instance* m, uint32_t point, int32_t d) {
  slide_cell(m, point, -kGateX, -d);
  slide_cell(m, point, kGateX, d);
}

void screen_piece(module_instance* m, int32_t x, int32_t y, uint32_t variant, int32_t w40,
                  int32_t w44, int32_t w48) {
  St1a_screen_sprite_spawn(m, uint32_t(x), uint32_t(y), variant, uint32_t(w40), uint32_t(w44),
                           uint32_t(w48));
}


}  // namespace

// MENDED (every step below): the console released and wrote through empty
// cast slots (0 + offset, into low RAM); an empty slot is left alone here
// (St1aBossSceneStepsTest.EmptyCastSlotsAreLeftAlone).

// Darkens the whole screen by the level given.
uint32_t St1a_screen_shade_draw(module_instance* m, uint32_t level) {
  fn_frame f(m);
  scene_grey_tile(m, level, kPageSubtract, kTileBytes, kDrawModeBytes);
  return 0;
}

// The boss scene's sparks, then its fade, load and the next part.
uint32_t St1a_boss_scene_sparks(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvSubStep)) {
    case 0:
      if (step_timer(e) > kSparksAfter) spark(m, ev);
      break;
    case 1:
      func_80017C30(m, kFadeOut15);
      store_u32(m, kBossEventFlags, load_u32(m, kBossEventFlags) | kSkipBlocked);
      e.set(kEvSubStep, 2);
      break;
    case 2:
      if (port::load_u16(m, kapu::kFadeRunning) != 0) {
        if (step_timer(e) > kSparksAfter) spark(m, ev);
        break;
      }
      if (const uint32_t c0 = cast(m, ev, 0)) func_8003187C(m, c0);
      Obj_work_flag_change(m, kFreeAll72, kFreeOp);
      e.set(kEvCountdown, kPauseFrames);
      e.set(kEvSubStep, 3);
      break;
    case 3:
      e.set(kEvCountdown, e.get(kEvCountdown) - 1);
      if (e.get(kEvCountdown) == 0) e.set(kEvSubStep, 4);
      break;
    case 4:
      Cd_read_comb(m, kBossFile);
      e.set(kEvSubPhase, e.get(kEvSubPhase) + 1);
      e.set(kEvSubStep, 5);
      break;
    case 5:
      // QUIRK: the waits for the CD have no time-out.
      if (Cd_read_sync2(m) != 0) break;
      func_8001D58C(m, kEndStream);
      e.set(kEvSubStep, 6);
      break;
    case 6:
      if (func_8001D878(m) == 0) break;
      func_80017C30(m, kFadeIn7);
      func_8001F158(m);
      e.set(kEvSubStep, 0);
      break;
    default:
      break;
  }
  return 0;
}

// The boss scene's opening: the player placed, three emitters and the timed screen pieces.
uint32_t St1a_boss_scene_opening(module_instance* m, uint32_t ev) {
  fn_frame f(m, kVectorFrameBytes);
  guest_rec e{m, ev};
  const uint32_t v = f.local(0);
  switch (e.get(kEvSubStep)) {
    case 0: {
      place_player(m, 1500, 128);
      face_b(m, 0);
      face_a(m, 0);
      const struct {
        int16_t x, z;
        uint32_t b, c, last;
      } emitters[] = {{150, 1500, 10, 1, 1}, {0, 2200, 4, 2, 0}, {-150, 2400, 10, 1, 0}};
      for (uint32_t i = 0; i < 3; ++i) {
        port::store_u16(m, v, uint32_t(emitters[i].x));
        port::store_u16(m, v + 2, uint32_t(kSceneY));
        port::store_u16(m, v + 4, uint32_t(emitters[i].z));
        const uint32_t w = St1a_particle_burst_spawn(m, v, emitters[i].b, emitters[i].c, 20,
                                                     uint32_t(-3), 1, emitters[i].last);
        e.set(field<uint32_t>{kapu::kEvCast + 4 * kEmitterSlots[i]}, w);
      }
      e.set(kEvSubStep, 1);
      break;
    }
    case 1:
      player_flag(m, kPlayerRun, false);
      e.set(kEvSubStep, 2);
      break;
    case 2:
      if (port::load_u16(m, kapu::kFadeRunning) != 0) break;
      face_a(m, 4);
      e.set(kEvSubPhase, e.get(kEvSubPhase) + 1);
      store_u32(m, kBossEventFlags, load_u32(m, kBossEventFlags) & ~kSkipBlocked);
      e.set(kEvSubStep, 3);
      break;
    default:
      break;
  }
  faces_step(m);
  const int32_t t = step_timer(e);
  switch (t) {
    case 30:
      screen_piece(m, 0, 80, 0, 15, 128, 3);
      break;
    case 40:
      screen_piece(m, 0, 40, 3, 20, 96, 4);
      break;
    case 45:
      screen_piece(m, 0, 80, 2, 20, 128, 4);
      screen_piece(m, 0, 50, 1, 20, 128, 6);
      break;
    case 65:
      screen_piece(m, 0, 50, 1, 20, 128, 6);
      break;
    default:
      break;
  }
  const uint32_t emitter = cast(m, ev, 31);
  if (emitter != 0) {
    if (t >= 31 && t <= 89) {
      guest_rec x{m, emitter};
      x.set(kEmitterLife, x.get(kEmitterLife) + 1);
    } else if (t == 90) {
      func_80031988(m, emitter);
    }
  }
  return 0;
}

// The player runs again; face cues at frames 0 and 15.
uint32_t St1a_boss_scene_player_runs(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const int32_t t = step_timer(e);
  if (t == 0) {
    e.set(kEvSubStep, 0);
    player_flag(m, kPlayerRun, true);
    face_b(m, 4);
    face_a(m, 1);
  } else if (t == 15) {
    face_b(m, 1);
  }
  faces_step(m);
  return 0;
}

// Room 2 and a spawn; the two emitters die down and are released at frame 64.
uint32_t St1a_boss_scene_emitters_out(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = step_timer(guest_rec{m, ev});
  if (t == 0) {
    St1a_room_switch(m, 2, 0, 0, 0, 0);
    func_8001EAE8(m, kRoom2Spawn);
  } else if (t <= 63) {
    for (uint32_t k : {30u, 29u})
      if (const uint32_t w = cast(m, ev, k)) {
        guest_rec x{m, w};
        x.set(kEmitterLife, x.get(kEmitterLife) + 1);
      }
  } else if (t == 64) {
    for (uint32_t k : {30u, 29u})
      if (const uint32_t w = cast(m, ev, k)) func_80031988(m, w);
  }
  return 0;
}

// Room 11: the player hidden, a spawn, and cast 0 placed rising.
uint32_t St1a_boss_scene_room11(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(guest_rec{m, ev}) != 0) return 0;
  const uint32_t c0 = cast(m, ev, 0);
  St1a_room_switch(m, 11, 0, 0, 0, 0);
  player_flag(m, kapu::kObjFlagDrawn, false);
  func_8001EAE8(m, kRoom11Spawn);
  if (c0 == 0) return 0;
  guest_rec{m, c0}.set(kVSpeed, uint32_t(-24));
  put_cast(m, c0, 0, -100, -200);
  return 0;
}

// The player walks forward 10 units a frame with the face cues.
uint32_t St1a_boss_scene_player_walk(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const int32_t t = step_timer(e);
  switch (e.get(kEvSubStep)) {
    case 0: {
      for (uint32_t k : {1u, 0u})
        if (const uint32_t w = cast(m, ev, k)) flag_bit(m, w, kapu::kObjFlagDrawn, false);
      if (const uint32_t c0 = cast(m, ev, 0)) guest_rec{m, c0}.set(kVSpeed, 0);
      St1a_room_switch(m, 2, 0, uint32_t(kSceneY), 1920, 2048);
      place_player(m, 1920, 129);
      face_b(m, 2);
      face_a(m, 2);
      e.set(kEvSubStep, 1);
      break;
    }
    case 1: {
      player_take_placement(m);
      guest_rec p{m, kapu::kPl00Work};
      const field<int16_t> z{kapu::kPl00PlacePos + 4};
      const int16_t nz = int16_t(p.get(z) + 10);
      p.set(z, uint32_t(nz));
      p.set(field<int32_t>{kapu::kPl00PlacePos16 + 8}, int32_t(uint32_t(uint16_t(nz)) << 16));
      if (t == 16) p.set(kapu::kPl00HoldAnim, 130);
      if (t == 28) e.set(kEvSubStep, 2);
      break;
    }
    case 2:
      if (t == 40) face_a(m, 5);
      break;
    default:
      break;
  }
  faces_step(m);
  return 0;
}

// Room 11: cast 0 placed rising; it stops at frame 80 and moves off at 110.
uint32_t St1a_boss_scene_cast0_rise(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const int32_t t = step_timer(e);
  const uint32_t c0 = cast(m, ev, 0);
  if (t == 0) {
    e.set(kEvSubStep, 0);
    St1a_room_switch(m, 11, 0, 0, 0, 0);
    player_flag(m, kapu::kObjFlagDrawn, false);
    if (const uint32_t c1 = cast(m, ev, 1)) flag_bit(m, c1, kapu::kObjFlagDrawn, true);
    if (c0 != 0) {
      put_cast(m, c0, 0, -300, -150);
      guest_rec c{m, c0};
      c.set(kSpeed, 0);
      c.set(kVSpeed, uint32_t(-24));
      flag_bit(m, c0, kapu::kObjFlagDrawn, true);
    }
  } else if (c0 != 0 && t == 80) {
    guest_rec{m, c0}.set(kVSpeed, 0);
  } else if (c0 != 0 && t == 110) {
    guest_rec{m, c0}.set(kSpeed, uint32_t(-24));
  }
  return 0;
}

// Cast 0 placed sinking slowly until frame 30.
uint32_t St1a_boss_scene_cast0_sink(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = step_timer(guest_rec{m, ev});
  const uint32_t c0 = cast(m, ev, 0);
  if (c0 == 0) return 0;
  guest_rec c{m, c0};
  if (t == 0) {
    c.set(kapu::obj_part_draw_flags(0), 255);
    c.set(kSpeed, 0);
    c.set(kVSpeed, 4);
    c.set(kapu::obj_part_draw_flags(3), 255);
    c.set(kapu::obj_part_draw_flags(2), 255);
    put_cast(m, c0, 0, -400, -80);
    flag_bit(m, c0, kapu::kObjFlagDrawn, true);
  } else if (t == 30) {
    c.set(kVSpeed, 0);
  }
  return 0;
}

// The casts released, then the two map cells slide apart.
uint32_t St1a_boss_scene_cells_apart(module_instance* m, uint32_t ev) {
  fn_frame f(m, kVectorFrameBytes);
  guest_rec e{m, ev};
  switch (e.get(kEvSubStep)) {
    case 0:
      if (const uint32_t c1 = cast(m, ev, 1)) func_80031A4C(m, c1);
      if (const uint32_t c0 = cast(m, ev, 0)) func_80031824(m, c0);
      func_8001EAE8(m, kCellsApartSpawn);
      e.set(kEvSubStep, 1);
      break;
    case 1:
      if (step_timer(e) < 150)
        slide_cells(m, f.local(0), 2);
      else
        e.set(kEvSubStep, 2);
      break;
    default:
      break;
  }
  return 0;
}

// Cast 0 moves off at frame 150.
uint32_t St1a_boss_scene_cast0_off(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const int32_t t = step_timer(e);
  if (t == 0) e.set(kEvSubStep, 0);
  if (t == 150)
    if (const uint32_t c0 = cast(m, ev, 0)) {
      guest_rec c{m, c0};
      c.set(kCastCue, 0x1501);
      c.set(kSpeed, 80);
    }
  return 0;
}

// Room 2: cast 0 hidden, the player placed with face cues, the screen shaded.
uint32_t St1a_boss_scene_shaded(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = step_timer(guest_rec{m, ev});
  if (t == 0) {
    if (const uint32_t c0 = cast(m, ev, 0)) flag_bit(m, c0, kapu::kObjFlagDrawn, false);
    St1a_room_switch(m, 2, 0, uint32_t(kSceneY), 2200, 2048);
    place_player(m, 2200, 131);
    face_b(m, 3);
    face_a(m, 3);
  } else if (t == 60) {
    face_a(m, 6);
  }
  faces_step(m);
  St1a_screen_shade_draw(m, 80);
  return 0;
}

// Room 11 with cast 0 placed; the two map cells slide together.
uint32_t St1a_boss_scene_cells_together(module_instance* m, uint32_t ev) {
  fn_frame f(m, kVectorFrameBytes);
  if (step_timer(guest_rec{m, ev}) == 0) {
    const uint32_t c0 = cast(m, ev, 0);
    St1a_room_switch(m, 11, 0, 0, 0, 0);
    if (c0 != 0) {
      put_cast(m, c0, 0, -1, -350);
      guest_rec c{m, c0};
      c.set(kSpeed, 0);
      c.set(kCastCue, 0x1401);
      flag_bit(m, c0, kapu::kObjFlagDrawn, true);
    }
  }
  slide_cells(m, f.local(0), -3);
  return 0;
}

}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_boss_scene_steps,
    PORT_FN(0x80103B9C, St1a_screen_shade_draw),
    PORT_ROW(0x80103CB8, St1a_event_step_80103CB8, St1a_boss_scene_sparks),
    PORT_ROW(0x80103ECC, St1a_event_step_80103ECC, St1a_boss_scene_opening),
    PORT_ROW(0x80104238, St1a_event_step_80104238, St1a_boss_scene_player_runs),
    PORT_ROW(0x801042B0, St1a_event_step_801042B0, St1a_boss_scene_emitters_out),
    PORT_ROW(0x80104378, St1a_event_step_80104378, St1a_boss_scene_room11),
    PORT_ROW(0x8010441C, St1a_event_step_8010441C, St1a_boss_scene_player_walk),
    PORT_ROW(0x80104630, St1a_event_step_80104630, St1a_boss_scene_cast0_rise),
    PORT_ROW(0x80104740, St1a_event_step_80104740, St1a_boss_scene_cast0_sink),
    PORT_ROW(0x801047D0, St1a_event_step_801047D0, St1a_boss_scene_cells_apart),
    PORT_ROW(0x801048F8, St1a_event_step_801048F8, St1a_boss_scene_cast0_off),
    PORT_ROW(0x8010493C, St1a_event_step_8010493C, St1a_boss_scene_shaded),
    PORT_ROW(0x80104A80, St1a_event_step_80104A80, St1a_boss_scene_cells_together))
