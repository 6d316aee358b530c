// The record routines of stage 17's carried-player scene: the actors
// placed, the screen dimmed while the player's face cells play, the hops
// between rooms 1, 3 and 2 at the held player's place, and the record that
// loads file 176 and starts the next stream.
#include "src/q5_st17/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/imports.h"
#include "src/q5_st17/st17_faces.h"
#include "src/q5_st17/st17_scenes.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17 {

using kapu::kPl00Work;

namespace {

constexpr field<uint8_t> kEvStep{5};
// Shared step counter of the multi-step records. It outlives a record, so a record that does not
// reset it on entry, such as St17_seq3_rec_load, needs the one before to have left it at 0.
constexpr field<uint8_t> kEvSub{6};
constexpr field<uint8_t> kEvSkip{10};
// Current dimming level, kept in the event work so that the ramp carries on from one record into
// the next.
constexpr field<uint8_t> kEvDim{11};
constexpr field<int32_t> kEvRecordFrames = kapu::kEvStepCount;
constexpr uint32_t kSkipBlocked = 0x80;
constexpr uint32_t kDimMax = 30;

constexpr uint32_t kSpawnRoom1A = 0x80121A6C, kSpawnRoom1B = 0x80121A80,
                   kSpawnRoom2 = 0x80121A94;
constexpr uint32_t kStage17 = 0x17;
constexpr uint32_t kNoFades = 0xFFFF;
constexpr uint32_t kFile176 = 176;
constexpr uint32_t kStream4 = 0x20010004;
constexpr uint32_t kEventClass = 6;

// The room-hopping scene's spawns, file and stream.
constexpr uint32_t kSeq3SpawnRoom1A = 0x80122010, kSeq3SpawnRoom1B = 0x80122024,
                   kSeq3SpawnFinish = 0x80122038, kSeq3SpawnRoom0 = 0x8012204C;
constexpr uint32_t kFile177 = 177;
constexpr uint32_t kStream7 = 0x20010007;
constexpr uint32_t kFadeLoadOut = 14, kFadeNext = 7, kFadeLockOut = 10;
constexpr uint32_t kFreeAll1444 = 4;
constexpr uint32_t kFlagFree = 128;

constexpr int32_t kHoldY = -1473, kHoldZ = -256, kHoldFacing = 1024;
constexpr uint32_t kActionHeld = 0x10;

// Signed frame count of the current record. Most triggers below compare it for equality, so a
// frame value that is not seen by the routine loses its trigger.
int32_t frame_of(module_instance* m, uint32_t ev) { return guest_rec{m, ev}.get(kEvRecordFrames); }
uint32_t cast(module_instance* m, uint32_t ev, uint32_t k) {
  return load_u32(m, ev + kapu::kEvCast + 4 * k);
}
// Writes to cast slot k's work; an empty slot (0) is skipped.
void cast_set(module_instance* m, uint32_t ev, uint32_t k, field<uint8_t> f, uint32_t v) {
  const uint32_t w = cast(m, ev, k);
  if (w != 0) guest_rec{m, w}.set(f, v);
}
// Changes the drawn bit alone and keeps the other flags. It is also given kPl00Work, so it relies
// on the player's work holding its flags at the same offset as an object work.
void work_shown(module_instance* m, uint32_t w, bool shown) {
  if (w == 0) return;
  guest_rec r{m, w};
  const uint32_t flags = r.get(kapu::kObjFlags);
  r.set(kapu::kObjFlags,
        shown ? (flags | kapu::kObjFlagDrawn) : (flags & ~uint32_t(kapu::kObjFlagDrawn)));
}
// A cast work at (x, y, z) in both forms; its angles are left.
void cast_move(module_instance* m, uint32_t w, int32_t x, int32_t y, int32_t z) {
  if (w == 0) return;
  guest_rec r{m, w};
  r.set(kapu::kObjPosX, uint32_t(x));
  r.set(kapu::kObjPosY, uint32_t(y));
  r.set(kapu::kObjPosZ, uint32_t(z));
  // The 16.16 form is the whole coordinate in the upper half: x = -4096 gives 0xF0000000. The cast
  // to unsigned comes before the shift so that negative coordinates shift as plain bits. Both
  // forms must be written together or they disagree about where the work stands.
  r.set(kapu::kObjPos16X, uint32_t(x) << 16);
  r.set(kapu::kObjPos16Y, uint32_t(y) << 16);
  r.set(kapu::kObjPos16Z, uint32_t(z) << 16);
}
// A cast work at (x, y, z) in both forms with its angles cleared.
void cast_place(module_instance* m, uint32_t w, int32_t x, int32_t y, int32_t z) {
  if (w == 0) return;
  cast_move(m, w, x, y, z);
  // The word store clears the first four bytes of the angles, and the Z angle gets its own write.
  store_u32(m, w + kapu::kObjAngles, 0);
  guest_rec{m, w}.set(kapu::kObjAngleZ, 0);
}
void face_start(module_instance* m, uint32_t a, uint32_t b) {
  Cast_uv_face_start(m, kSt17ActorFaceA, a);
  Cast_uv_face_start(m, kSt17ActorFaceB, b);
}
// Called at the end of a record's frame, after its cues, so a face started on this frame is also
// stepped on this frame.
void dim_and_faces(module_instance* m, uint32_t ev) {
  St17_dim_overlay_draw(m, ev);
  Cast_uv_global_step(m, kSt17FaceBlock2, kPl00Work);
}
void here(module_instance* m, uint32_t room) { St17_seq2_room_change_here(m, 0, room); }
// Advances the state relative to its present value, so callers must gate it to run once; a second
// call would skip a state.
void cast_step(module_instance* m, uint32_t ev, uint32_t k) {
  const uint32_t w = cast(m, ev, k);
  if (w == 0) return;
  guest_rec r{m, w};
  r.set(kapu::kObjState, r.get(kapu::kObjState) + 1);
}
// Frees cast slot k's 1444-byte work (or 960-byte with `small`) and clears
// the slot.
void cast_free_clear(module_instance* m, uint32_t ev, uint32_t k, bool small) {
  // `small` has to match the kind of work in the slot, since it picks the freeing routine.
  // Clearing the slot afterwards makes the other helpers treat it as empty, where a stale address
  // would still be written through.
  const uint32_t w = cast(m, ev, k);
  if (w != 0) {
    if (small) {
      func_80031824(m, w);
    } else {
      func_8003187C(m, w);
    }
  }
  store_u32(m, ev + kapu::kEvCast + 4 * k, 0);
}
// Blocks skipping and starts the closing fade.
void lock_and_fade(module_instance* m, guest_rec& e, uint32_t fade) {
  // Sets bit 7 and keeps the rest of the byte. The block stays on until a later record clears the
  // bit, as St17_seq3_rec_finish does.
  e.set(kEvSkip, e.get(kEvSkip) | kSkipBlocked);
  func_80017C30(m, fade);
}
bool fading(module_instance* m) { return port::load_u16(m, kapu::kFadeRunning) != 0; }

}  // namespace

// Asks for a change of room within stage 0x17.
uint32_t St17_seq2_room_change_here(module_instance* m, uint32_t, uint32_t n) {
  fn_frame f(m);
  guest_rec r{m, kapu::kStageChangeReq};
  r.set(kapu::kScrRequest, kapu::kScrRequestRoomChange);
  r.set(kapu::kScrKeepPlace, 0);
  r.set(kapu::kScrStage, kStage17);
  r.set(kapu::kScrRoom, n);
  r.set(kapu::kScrFades, kNoFades);
  // The target is the player's own place at the moment of the call, so any move of the player has
  // to be stored first. One word carries X and Y together: the hold place (0, -1473, -256) gives
  // 0xFA3F0000 here, with Z following as 0xFF00.
  store_u32(m, r.addr + kapu::kScrTarget, load_u32(m, kPl00Work + kapu::kPl00PlacePos));
  r.set(kapu::kScrTargetZ, port::load_u16(m, kPl00Work + kapu::kPl00PlacePos + 4));
  // The second halfword of the rotation is the facing, the same one St17_seq2_rec_dim_start sets
  // to 1024.
  r.set(kapu::kScrFacingAfter, port::load_u16(m, kPl00Work + kapu::kPl00PlaceRot + 2));
  return 0;
}

// Draws the dimming overlay.
uint32_t St17_dim_overlay_draw(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  // The level is read before it is raised, so after a reset the first draw subtracts 0, the second
  // 1 and the 31st reaches 30, where it stays. Equal amounts are taken from red, green and blue.
  // The tile's result is ignored: a frame without primitive memory goes undimmed, but the ramp
  // still advances.
  const uint32_t g = e.get(kEvDim);
  const uint32_t level = g < kDimMax ? g : kDimMax;
  if (g < kDimMax) e.set(kEvDim, g + 1);
  st17::subtract_tile(m, level, level, level);
  return 0;
}

// Cast 0 and cast 1 start at frame 1.
uint32_t St17_seq2_rec_cast_start(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 1) return 0;
  // The two casts are driven through different fields: cast 0 by its behaviour, cast 1 by its
  // state.
  cast_set(m, ev, 0, kapu::kObjBehaviour, 1);
  cast_set(m, ev, 1, kapu::kObjState, 2);
  return 0;
}

// The dimming starts.
uint32_t St17_seq2_rec_dim_start(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const int32_t n = frame_of(m, ev);
  if (n == 0) {
    cast_place(m, cast(m, ev, 1), 0, -1024, 0);
    cast_set(m, ev, 1, kapu::kObjState, 3);
    guest_rec p{m, kPl00Work};
    p.set(kapu::kPl00State, 1);
    // The hold place goes into both position forms, for example Y -1473 as 0xFA3F and as
    // 0xFA3F0000. The halfword form is what the later room changes copy as their target.
    const int32_t xyz[3] = {0, kHoldY, kHoldZ};
    for (uint32_t a = 0; a < 3; ++a) {
      port::store_u16(m, kPl00Work + kapu::kPl00PlacePos + 2 * a, uint32_t(xyz[a]));
      store_u32(m, kPl00Work + kapu::kPl00PlacePos16 + 4 * a, uint32_t(xyz[a]) << 16);
    }
    port::store_u16(m, kPl00Work + kapu::kPl00PlaceRot + 2, uint32_t(kHoldFacing));
    p.set(kapu::kPl00Mode, 3);
    port::store_u16(m, kPl00Work + kapu::kPl00PlaceRot, 0);
    port::store_u16(m, kPl00Work + kapu::kPl00PlaceRot + 4, 0);
    p.set(kapu::kPl00HoldAnim, 129);
    // ORed in, so the player's other action flags survive.
    p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kActionHeld);
    face_start(m, 0, 0);
    cast_place(m, cast(m, ev, 0), -4096, -5120, 4096);
    cast_set(m, ev, 0, kapu::kObjBehaviour, 0);
    e.set(kEvSub, 0);
    // Has to precede the overlay draw at the end of this same call, or the ramp would start from
    // an old level.
    e.set(kEvDim, 0);
  } else if (n == 30) {
    face_start(m, 2, 2);
  }
  dim_and_faces(m, ev);
  return 0;
}

// The second sequence's face cues.
uint32_t St17_seq2_rec_face_cues(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  // The cases are not in time order: face B changes at 25, 35, 45 and 65, face A at 35. The
  // dimming level is not reset here and goes on from where the previous record left it.
  switch (frame_of(m, ev)) {
    case 25:
      guest_rec{m, kPl00Work}.set(kapu::kPl00HoldAnim, 130);
      Cast_uv_face_start(m, kSt17ActorFaceB, 3);
      break;
    case 45:
      Cast_uv_face_start(m, kSt17ActorFaceB, 3);
      break;
    case 35:
      Cast_uv_face_start(m, kSt17ActorFaceA, 2);
      Cast_uv_face_start(m, kSt17ActorFaceB, 1);
      break;
    case 65:
      Cast_uv_face_start(m, kSt17ActorFaceB, 1);
      break;
    default:
      break;
  }
  dim_and_faces(m, ev);
  return 0;
}

namespace {

// Room 1 with the player and casts 0 and 1 hidden and two spawns, then an
// event work of class 6 on the next frame.
uint32_t St17_seq2_rec_room1_spawning(module_instance* m, uint32_t ev, uint32_t spawn_a,
                                      uint32_t spawn_b) {
  // Shared by the carried-player and room-hopping scenes, which differ just in the two spawn
  // records they pass.
  fn_frame f(m);
  const int32_t n = frame_of(m, ev);
  if (n == 0) {
    work_shown(m, kPl00Work, false);
    guest_rec{m, kPl00Work}.set(kapu::kPl00HoldAnim, 0);
    work_shown(m, cast(m, ev, 1), false);
    work_shown(m, cast(m, ev, 0), false);
    func_8001EAE8(m, spawn_a);
    func_8001EAE8(m, spawn_b);
    here(m, 1);
  } else if (n == 1) {
    // A result of 0 means no work was obtained. Because the test is for frame 1 exactly, the
    // request is not repeated on a later frame.
    const uint32_t w = func_800316BC(m);
    if (w == 0) return 0;
    guest_rec r{m, w};
    r.set(kapu::kObjParamByte3, 0);
    r.set(kapu::kObjClass, kEventClass);
    // Plain assignment, so any other flag bits in the new work are cleared.
    r.set(kapu::kObjFlags, 1);
  }
  return 0;
}

}  // namespace

// Room 1.
uint32_t St17_seq2_rec_room1(module_instance* m, uint32_t ev) {
  return St17_seq2_rec_room1_spawning(m, ev, kSpawnRoom1A, kSpawnRoom1B);
}

// The next part of the scene is loaded.
uint32_t St17_seq2_rec_load(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const int32_t n = frame_of(m, ev);
  // Clears a step left by an earlier record, so step 0 runs within this same call. Each call then
  // performs at most one step: show the actors and hop to room 3, start the file read at frame 20,
  // wait for frame 90, wait for the read, then wait for the stream.
  if (n == 0) e.set(kEvSub, 0);
  switch (e.get(kEvSub)) {
    case 0: {
      work_shown(m, kPl00Work, true);
      work_shown(m, cast(m, ev, 1), true);
      cast_set(m, ev, 1, kapu::kObjState, 4);
      work_shown(m, cast(m, ev, 0), true);
      // Slots 2 and 3 hold different kinds of work, hence the two freeing routines. The stores at
      // +8 and +12 then empty those same slots (4 * 2 and 4 * 3).
      if (cast(m, ev, 2) != 0) func_8003187C(m, cast(m, ev, 2));
      if (cast(m, ev, 3) != 0) func_80031824(m, cast(m, ev, 3));
      store_u32(m, ev + kapu::kEvCast + 8, 0);
      store_u32(m, ev + kapu::kEvCast + 12, 0);
      here(m, 3);
      e.set(kEvSkip, e.get(kEvSkip) | kSkipBlocked);
      Sound_call(m, 385, 0, 0);
      Sound_call(m, 387, 0, 0);
      e.set(kEvSub, 1);
      break;
    }
    case 1:
      // Equality works because step 0 ran on frame 0, so this step is already waiting when frame
      // 20 comes. Moving the frame earlier than the step's first call would leave the record
      // waiting here.
      if (n != 20) break;
      Cd_read_comb(m, kFile176);
      e.set(kEvStep, 3);
      e.set(kEvSub, 2);
      break;
    case 2:
      if (n == 90) e.set(kEvSub, 3);
      break;
    case 3:
      // Nonzero keeps the record waiting; the stream is started once this returns 0. The test in
      // the next step runs the other way, with 0 meaning wait.
      if (Cd_read_sync2(m) != 0) break;
      func_8001D58C(m, kStream4);
      e.set(kEvSub, 4);
      break;
    case 4:
      if (func_8001D878(m) == 0) break;
      Sound_call(m, 386, 0, 0);
      Sound_call(m, 388, 0, 0);
      // Left at 0 for whichever record uses the counter next.
      e.set(kEvSub, 0);
      func_8001F158(m);
      break;
    default:
      break;
  }
  return 0;
}

// Room 2, and skipping is possible again.
uint32_t St17_seq2_rec_room2(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 1) return 0;
  guest_rec e{m, ev};
  e.set(kEvStep, 4);
  // Lifts the block that St17_seq2_rec_load set, leaving the other bits of the byte alone.
  e.set(kEvSkip, e.get(kEvSkip) & ~kSkipBlocked);
  work_shown(m, kPl00Work, false);
  work_shown(m, cast(m, ev, 1), false);
  if (cast(m, ev, 0) != 0) func_8003187C(m, cast(m, ev, 0));
  func_8001EAE8(m, kSpawnRoom2);
  here(m, 2);
  return 0;
}

// ---- the room-hopping scene's records ---------------------------------------------

// The third sequence's record: room 1.
uint32_t St17_seq3_rec_room1(module_instance* m, uint32_t ev) {
  return St17_seq2_rec_room1_spawning(m, ev, kSeq3SpawnRoom1A, kSeq3SpawnRoom1B);
}

// The third sequence's record: room 3.
uint32_t St17_seq3_rec_room3(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  work_shown(m, kPl00Work, true);
  work_shown(m, cast(m, ev, 0), true);
  // Cast 0 moves on one state as it reappears; the surrounding frame 0 test keeps this to a single
  // step.
  cast_step(m, ev, 0);
  work_shown(m, cast(m, ev, 1), true);
  // Same layout as in St17_seq2_rec_load: slot 2 takes the 1444-byte routine, slot 3 the 960-byte
  // one.
  cast_free_clear(m, ev, 2, false);
  cast_free_clear(m, ev, 3, true);
  here(m, 3);
  return 0;
}

// Cast 0 moves to its next behaviour.
uint32_t St17_rec_cast0_next(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) == 0) cast_step(m, ev, 0);
  return 0;
}

// The third sequence's record: the load of the next part.
uint32_t St17_seq3_rec_load(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const int32_t n = frame_of(m, ev);
  // No reset on entry and no frame test on step 0, so the counter must already be 0 when this
  // record begins. The sequence is hide, fade out at frame 80, drop the works, wait for frame 180,
  // read the file, start the stream, fade again.
  switch (e.get(kEvSub)) {
    case 0:
      work_shown(m, kPl00Work, false);
      work_shown(m, cast(m, ev, 0), false);
      cast_step(m, ev, 0);
      cast_move(m, cast(m, ev, 1), -4096, -10240, 1024);  // it keeps its turn
      e.set(kEvSub, 1);
      break;
    case 1:
      if (n != 80) break;
      lock_and_fade(m, e, kFadeLoadOut);
      e.set(kEvStep, 2);
      e.set(kEvSub, 2);
      break;
    case 2:
      // The works are dropped once the fade has run out, not while it is still in progress.
      if (fading(m)) break;
      Obj_work_flag_change(m, kFreeAll1444, kFlagFree);
      // Emptied along with the flag change, so later writes to cast 1 are skipped unless the slot
      // is filled again.
      store_u32(m, ev + kapu::kEvCast + 4, 0);
      e.set(kEvSub, 3);
      break;
    case 3:
      // At least, not equal, because the wait for the fade has no fixed length. If it ended on
      // frame 190, this step would first run on 191 and pass straight on, where a test for exactly
      // 180 would hang.
      if (n >= 180) e.set(kEvSub, 4);
      break;
    case 4:
      Cd_read_comb(m, kFile177);
      e.set(kEvSub, 5);
      break;
    case 5:
      if (Cd_read_sync2(m) != 0) break;
      func_8001D58C(m, kStream7);
      e.set(kEvSub, 6);
      break;
    case 6:
      if (func_8001D878(m) == 0) break;
      // St17_seq3_rec_finish starts from step 0 without resetting the counter, so it depends on
      // this.
      e.set(kEvSub, 0);
      func_80017C30(m, kFadeNext);
      func_8001F158(m);
      break;
    default:
      break;
  }
  return 0;
}

// The third sequence's record: the finish.
uint32_t St17_seq3_rec_finish(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  // Runs on the step counter alone, whatever the frame: spawn on the first call, then wait for the
  // fade to end. The counter stays at 1 afterwards, so further calls repeat the same two writes,
  // which changes nothing more.
  if (e.get(kEvSub) == 0) {
    func_8001EAE8(m, kSeq3SpawnFinish);
    e.set(kEvSub, 1);
  } else if (e.get(kEvSub) == 1 && !fading(m)) {
    e.set(kEvStep, 3);
    e.set(kEvSkip, e.get(kEvSkip) & ~kSkipBlocked);
  }
  return 0;
}

// The third sequence's record: room 0.
uint32_t St17_seq3_rec_room0(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (frame_of(m, ev) != 0) return 0;
  work_shown(m, cast(m, ev, 1), false);
  func_8001EAE8(m, kSeq3SpawnRoom0);
  here(m, 0);
  return 0;
}

// The third sequence's record: room 3 again.
uint32_t St17_seq3_rec_room3b(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const int32_t n = frame_of(m, ev);
  if (n == 0) {
    // Here slots 2 to 4 all take the 1444-byte routine, unlike St17_seq3_rec_room3, where slot 3
    // is a 960-byte work.
    for (uint32_t k = 2; k <= 4; ++k) cast_free_clear(m, ev, k, false);
    cast_move(m, cast(m, ev, 1), 0, -256, 0);  // it keeps its turn
    work_shown(m, cast(m, ev, 1), true);
    here(m, 3);
  } else if (n == 200) {
    // Skipping is blocked from the moment the fade starts, and this record does not lift the block
    // again.
    lock_and_fade(m, e, kFadeLockOut);
  }
  return 0;
}

// Frees cast 5.
uint32_t St17_seq2_rec_free_cast5(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  // The slot keeps its value after the free, so the frame 0 test is what stops the same work being
  // freed again on the next frame.
  if (frame_of(m, ev) == 0 && cast(m, ev, 5) != 0) func_8003187C(m, cast(m, ev, 5));
  return 0;
}

// A fade at frame 340.
uint32_t St17_seq2_rec_fade_at_340(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (frame_of(m, ev) == 340) lock_and_fade(m, e, kFadeLockOut);
  return 0;
}

namespace {

// The room-hopping scene's room change is the carried scene's.
constexpr auto St17_seq3_room_change_here = St17_seq2_room_change_here;

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

// The last entry binds a second address to the carried scene's room change through an alias, so an
// edit to St17_seq2_room_change_here affects both scenes.
PORT_GAME_FILE(st17_seq2_records,
    PORT_FN(0x80118310, St17_seq2_rec_cast_start),
    PORT_FN(0x80118340, St17_seq2_rec_dim_start),
    PORT_FN(0x801184CC, St17_seq2_rec_face_cues),
    PORT_FN(0x80118578, St17_seq2_rec_room1),
    PORT_FN(0x8011865C, St17_seq2_rec_load),
    PORT_FN(0x80118818, St17_seq2_rec_room2),
    PORT_FN(0x801188F8, St17_seq2_rec_free_cast5),
    PORT_FN(0x8011892C, St17_seq2_rec_fade_at_340),
    PORT_FN(0x8011896C, St17_seq2_room_change_here),
    PORT_FN(0x801189F0, St17_dim_overlay_draw),
    PORT_FN(0x801192C4, St17_seq3_rec_room1),
    PORT_FN(0x80119398, St17_seq3_rec_room3),
    PORT_FN(0x80119444, St17_rec_cast0_next),
    PORT_FN(0x80119474, St17_seq3_rec_load),
    PORT_FN(0x8011961C, St17_seq3_rec_finish),
    PORT_FN(0x801196A8, St17_seq3_rec_room0),
    PORT_FN(0x80119778, St17_seq3_rec_room3b),
    PORT_FN(0x80119838, St17_seq3_room_change_here))
