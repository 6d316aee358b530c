// Stage 0B's scene framework: the room switch and stage reload requests,
// the cast slot operations, the camera, the skip mark and the player's
// hold and release that the three scenes share.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/q5_st0b/st0b_scene.h"
#include "src/stage_common/imports.h"

namespace q5_st0b {

using namespace stage_common;

namespace {

constexpr uint32_t kThisStage = 0x0B;
// The shore where the first scene leaves the player.
constexpr int16_t kShoreX = 2560, kShoreY = -610, kShoreZ = -8192, kShoreFacing = 1536;
// A count, not a flag: cast_hold adds one and cast_release sets it straight to 0, so a single
// release undoes several holds.
constexpr field<uint8_t> kCastHold{13};
constexpr field<uint8_t> kCastBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kCastSubState = kapu::kObjSubState;
// Obj_work_flag_change: every pool, or the stage's own works; bit 7 frees.
constexpr uint32_t kAllPools = 126, kStagePools = 86, kFree = 128;

// Fills the one request record that request_room and request_stage share. The cast sign-extends
// the int16_t values, so -610 goes in as 0xFFFFFD9E and its low half keeps the sign.
void fill_request(module_instance* m, uint32_t request, uint32_t stage, uint32_t room, int16_t x,
                  int16_t y, int16_t z, int16_t facing, uint32_t fade_in, uint32_t fade_out) {
  guest_rec r = kapu::stage_change_req(m);
  r.set(kapu::kReqX, uint32_t(x));
  r.set(kapu::kReqY, uint32_t(y));
  r.set(kapu::kReqZ, uint32_t(z));
  r.set(kapu::kReqFacing, uint32_t(facing));
  r.set(kapu::kReqState, request);
  r.set(kapu::kReqKeep, 0);
  r.set(kapu::kReqStage, stage);
  r.set(kapu::kReqRoom, room);
  r.set(kapu::kReqFadeIn, fade_in);
  r.set(kapu::kReqFadeOut, fade_out);
}

}  // namespace

void request_room(module_instance* m, uint32_t room, bool at_shore) {
  if (at_shore)
    fill_request(m, kapu::kReqRelocate, kThisStage, room, kShoreX, kShoreY, kShoreZ, kShoreFacing,
                 kapu::kFadeNone, kapu::kFadeNone);
  else
    fill_request(m, kapu::kReqRelocate, kThisStage, room, 0, 0, 0, 0, kapu::kFadeNone,
                 kapu::kFadeNone);
}

// Unlike request_room it can name another stage and carries a fade-in. It just writes the record,
// so the scenes' last steps also reset the player's flags and clear kEvActive.
void request_stage(module_instance* m, uint32_t stage, uint32_t room, int16_t x, int16_t y,
                   int16_t z, int16_t facing, uint32_t fade_in) {
  fill_request(m, kapu::kReqRequested, stage, room, x, y, z, facing, fade_in, kapu::kFadeNone);
}

// Slot k is a 4-byte guest address, so slot 6 is read at +24. On zero the helpers below do
// nothing; k itself is not range-checked.
uint32_t cast_slot(module_instance* m, uint32_t k) {
  return load_u32(m, kapu::kEventCastSlots + 4 * k);
}

// Restarts the behaviour by clearing the sub-state with it; cast_state_byte below changes the
// behaviour byte alone and leaves the sub-state as it was.
void cast_behave(module_instance* m, uint32_t k, uint32_t behaviour) {
  if (const uint32_t w = cast_slot(m, k)) {
    guest_rec c{m, w};
    c.set(kCastBehaviour, behaviour);
    c.set(kCastSubState, 0);
  }
}

void cast_state_byte(module_instance* m, uint32_t k, uint32_t state) {
  if (const uint32_t w = cast_slot(m, k)) guest_rec{m, w}.set(kCastBehaviour, state);
}

void cast_release(module_instance* m, uint32_t k) {
  if (const uint32_t w = cast_slot(m, k)) guest_rec{m, w}.set(kCastHold, 0);
}

void cast_hold(module_instance* m, uint32_t k) {
  if (const uint32_t w = cast_slot(m, k)) {
    guest_rec c{m, w};
    c.set(kCastHold, c.get(kCastHold) + 1);
  }
}

// The three free helpers differ in the release routine, and the caller must pick the one that fits
// the work. The slot number does not tell: scene 2 frees slot 0 through this one in its swap step
// and through cast_free960 in its room 1 step.
void cast_free1444(module_instance* m, uint32_t k) {
  if (const uint32_t w = cast_slot(m, k)) func_8003187C(m, w);
}

void cast_free960(module_instance* m, uint32_t k) {
  if (const uint32_t w = cast_slot(m, k)) func_80031824(m, w);
}

void cast_free268(module_instance* m, uint32_t k) {
  if (const uint32_t w = cast_slot(m, k)) func_800318D8(m, w);
}

void camera_origin(module_instance* m) { func_8001E6C0(m, 0, 0, 0); }

void camera_path(module_instance* m, uint32_t path) {
  store_u32(m, kapu::kEventCameraList, path);
}

void play_frame(module_instance* m) {
  func_8001EC0C(m);
  func_8001F070(m);
}

// Adds the skip bit beside kEvLoading, so a skip asked during a load is remembered. When the load
// ends the scene masks the flags with kEvSkip, and scene 2's run then finds them equal to kEvSkip
// and closes.
void mark_skip(module_instance* m, guest_rec& ev) {
  if (func_8001DE84(m) != 0) ev.set(kEvFlags, ev.get(kEvFlags) | kEvSkip);
}

// False means not yet: the set-ups stay in the same step and ask again next frame.
bool hold_player(module_instance* m) { return func_80042238(m, kapu::kPl00Work) != 0; }

void free_player_camera(module_instance* m) {
  port::store_u8(m, kapu::kCameraModeByte, 1);
  func_80039820(m);
  func_80042314(m, kapu::kPl00Work);
}

// In binary 126 has bits 1 to 6 set and 86 has bits 1, 2, 4 and 6.
void free_room(module_instance* m, bool stage_only) {
  Obj_work_flag_change(m, stage_only ? kStagePools : kAllPools, kFree);
}

bool fade_running(module_instance* m) { return port::load_u16(m, kapu::kFadeRunning) != 0; }

// Switches to another room of the stage at once (request 255, no fades),
// at the shore's place when asked, else at the origin.
uint32_t St0b_room_change_at(module_instance* m, uint32_t at_shore, uint32_t room) {
  fn_frame f(m);
  // The guest arguments come as at_shore, then room; request_room takes them the other way round.
  request_room(m, room, at_shore != 0);
  return 0;
}

// The same switch at the origin.
uint32_t Stage_change_to_0B(module_instance* m, uint32_t room) {
  fn_frame f(m);
  request_room(m, room, false);
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_scene_frame,
    PORT_FN(0x80101070, St0b_room_change_at),
    PORT_FN(0x80101E2C, Stage_change_to_0B))
