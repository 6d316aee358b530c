// What the main gate ruins' scene routines share: the event state fields
// they use, the stage's event variables, the casts, the player's scripted
// placement and the stage-change request as the scenes fill it.
#pragma once

#include <initializer_list>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/prelude.h"

namespace stage_common::gate_scene {

// ---- Event_state as the scenes use it ----
constexpr field<uint8_t> kEvPhase{4};
constexpr field<uint8_t> kEvSubPhase{5};
constexpr field<uint8_t> kEvSubStep{6};
using kapu::kEvSignal;
constexpr field<uint16_t> kEvPhaseSub{4};   // phase and sub-phase in one store
constexpr field<uint16_t> kEvSubPhaseStep{5};  // sub-phase and sub-step in one store
constexpr field<uint32_t> kEvPhaseWord{4};  // phase .. +7 in one store
constexpr field<uint8_t> kEvSkip{10};       // event A's and the gate event's skip byte
constexpr field<int32_t> kEvStepTimer = kapu::kEvStepCount;  // 0 on an entry's first frame
constexpr field<uint32_t> kEvCompanion{160};
constexpr uint32_t kCutEnd = 255;           // cut byte A of the script's end entry

// Skip control bits (event A's byte, event B's and the boss event's words).
constexpr uint32_t kSkipRequested = 0x01;
constexpr uint32_t kSkipTaken = 0x02;  // honoured where a file must be loaded again
constexpr uint32_t kSkipBlocked = 0x80;

// ---- the stage's event variables ----
constexpr uint32_t kSavedCell = 0x801396F4;      // halfword: event A's map cell
constexpr uint32_t kSavedCellHalf = 0x801396F8;  // halfword: that cell's saved +2
constexpr uint32_t kEventBSkip = 0x801396FC;     // word
constexpr uint32_t kBossEventFlags = 0x80139710; // word

constexpr uint32_t kStage1A = 0x1A;
constexpr uint32_t kScreenFadeSkip = 8;
constexpr uint32_t kFreeOp = 128;             // Obj_work_flag_change: release
constexpr uint32_t kCdStop = 0;               // func_8001D494(0, 1, 0)
constexpr uint32_t kCdStopDrop = 1;
constexpr uint32_t kSpawnRecBytes = 20;

constexpr uint32_t kMapCellBytes = 12;

// ---- casts ----
inline uint32_t cast(module_instance* m, uint32_t ev, uint32_t k) {
  return port::load_u32(m, ev + kapu::kEvCast + 4 * k);
}
// The work's visible bit cleared or set.
inline void show(module_instance* m, uint32_t work, bool on) {
  guest_rec w{m, work};
  const uint32_t f = w.get(kapu::kObjFlags);
  w.set(kapu::kObjFlags, on ? (f | kapu::kObjFlagDrawn) : (f & ~uint32_t(kapu::kObjFlagDrawn)));
}

// A position (x, y, z) in whole units.
struct point3 {
  int16_t x, y, z;
};

// A work placed at p in both its forms with rotation (0, heading, 0).
inline void place(module_instance* m, uint32_t work, point3 p, int16_t heading) {
  guest_rec w{m, work};
  w.set(kapu::kObjPos16X, int32_t(uint32_t(uint16_t(p.x)) << 16));
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(uint16_t(p.y)) << 16));
  w.set(kapu::kObjPos16Z, int32_t(uint32_t(uint16_t(p.z)) << 16));
  w.set(kapu::kObjPosX, uint32_t(p.x));
  w.set(kapu::kObjPosY, uint32_t(p.y));
  w.set(kapu::kObjPosZ, uint32_t(p.z));
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjHeading, uint32_t(heading));
  w.set(kapu::kObjAngleZ, 0);
}

// ---- the player ----
constexpr uint32_t kPlayerScripted = 3;
constexpr uint32_t kPlayerPlaced = 1;
constexpr uint32_t kTakePlacement = 0x10;  // action byte: take the placement next frame

// The player's mode (+8) and state (+9) in one store.
inline void player_state(module_instance* m, uint32_t mode, uint32_t state) {
  guest_rec{m, kapu::kPl00Work}.set(kapu::kPl00ModeState, (state << 8) | mode);
}
inline void player_flags_or(module_instance* m, uint32_t bits) {
  guest_rec p{m, kapu::kPl00Work};
  p.set(kapu::kPl00Flags, p.get(kapu::kPl00Flags) | bits);
}
inline void player_take_placement(module_instance* m) {
  guest_rec p{m, kapu::kPl00Work};
  p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kTakePlacement);
}
// The scripted placement block: position p (16.16 and whole), rotation
// (0, heading, 0) and the requested scene animation.
inline void player_place(module_instance* m, point3 p, int16_t heading, uint32_t anim) {
  guest_rec w{m, kapu::kPl00Work};
  const int16_t v[3] = {p.x, p.y, p.z};
  for (uint32_t i = 0; i < 3; ++i) {
    w.set(field<int32_t>{kapu::kPl00PlacePos16 + 4 * i}, int32_t(uint32_t(uint16_t(v[i])) << 16));
    w.set(field<int16_t>{kapu::kPl00PlacePos + 2 * i}, uint32_t(v[i]));
  }
  w.set(field<int16_t>{kapu::kPl00PlaceRot}, 0);
  w.set(field<int16_t>{kapu::kPl00PlaceRot + 2}, uint32_t(heading));
  w.set(field<int16_t>{kapu::kPl00PlaceRot + 4}, 0);
  w.set(kapu::kPl00HoldAnim, anim);
}

// ---- the stage-change request ----
struct change_request {
  uint32_t request;
  uint32_t room;
  point3 target;
  int16_t facing;
  uint32_t fade_out;
  uint32_t fade_in;
};
inline void request_change(module_instance* m, const change_request& r) {
  guest_rec q{m, kapu::kStageChangeReq};
  q.set(kapu::kScrRequest, r.request);
  q.set(kapu::kScrStage, kStage1A);
  q.set(kapu::kScrRoom, r.room);
  q.set(kapu::kScrTargetX, uint32_t(r.target.x));
  q.set(kapu::kScrTargetY, uint32_t(r.target.y));
  q.set(kapu::kScrTargetZ, uint32_t(r.target.z));
  q.set(kapu::kScrFacingAfter, uint32_t(r.facing));
  q.set(kapu::kScrKeepPlace, 0);
  q.set(kapu::kScrFades, (r.fade_in << 8) | r.fade_out);
}

}  // namespace stage_common::gate_scene

namespace stage_common::gate_scene {

// The step routine of the current script entry, called with the record.
constexpr field<uint32_t> kScriptStep{4};
inline void run_step(module_instance* m, uint32_t ev) {
  const uint32_t entry = port::load_u32(m, ev + kapu::kEvScript.offset);
  call_address(m, port::load_u32(m, entry + kScriptStep.offset), ev);
}

}  // namespace stage_common::gate_scene

namespace stage_common::gate_scene {

// ---- screen-space primitives ----
// Both effects and the tints add their primitives to the ordering table
// entry at +116 of the current buffer's table.
constexpr uint32_t kSceneOtEntry = 116;
constexpr uint32_t kGreyTileCommand = 0x62;  // flat rectangle, semi-transparent
constexpr uint32_t kGreyTileWords = 3;
constexpr uint32_t kPageAdd = 47;       // blend mode 1: picture plus primitive
constexpr uint32_t kPageSubtract = 79;  // blend mode 2: picture minus primitive

// The primitive linked in front of the entry: its tag takes the entry's
// link and keeps its own length byte; the entry keeps its top byte.
void scene_ot_add(module_instance* m, uint32_t prim);
// `bytes` taken from the frame's primitive memory; their address.
uint32_t scene_prim_take(module_instance* m, uint32_t bytes);
// A full-screen grey tile of the level in `tile_bytes` of primitive memory,
// then a draw mode of the texture page in `mode_bytes`, both linked (the
// draw mode, linked last, is processed first).
void scene_grey_tile(module_instance* m, uint32_t level, uint32_t page, uint32_t tile_bytes,
                     uint32_t mode_bytes);

// The camera path's step, then the event timers'.
void scene_camera_and_timers(module_instance* m);

}  // namespace stage_common::gate_scene
