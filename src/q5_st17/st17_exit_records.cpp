// The record routines of stage 17's exit scene: room hops with particle
// bursts under a flickering red tint, the player carried by an actor, and
// the player's face cells.
#include "src/q5_st17/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/imports.h"
#include "src/q5_st17/st17_effects.h"
#include "src/q5_st17/st17_faces.h"
#include "src/q5_st17/st17_scenes.h"
#include "src/stage_common/gate_scene_kit.h"

namespace q5_st17 {

using port::load_u16;
using port::load_u8;
using kapu::kPl00Work;

namespace {

// The step number inside a record for the room 3 and ride routines; both expect to find 0 on their
// first frame.
constexpr field<uint8_t> kEvScratch{6};
constexpr field<uint8_t> kEvCountdown{10};
// Frames spent in the current record; 0 is the frame on which a record does its set-up.
constexpr field<int32_t> kEvRecordFrames = kapu::kEvStepCount;

constexpr uint32_t kSkipLock = 0x80122B98;
// Set by the room 3 record before its fade and cleared by the ride once no fade is running.
constexpr uint32_t kSkipBlocked = 0x80;

// Spawn records and burst positions.
constexpr uint32_t kSpawnRoom0 = 0x801226F0, kSpawnBurst2 = 0x80122704,
                   kSpawnBurst3 = 0x80122718, kSpawnEndA = 0x80122740, kSpawnEndB = 0x80122754;
// One call's arguments for Particle_burst_spawn2: the guest address of the position, then the
// numbers passed on unchanged. The last is signed and is cast to a word on the way.
struct burst {
  uint32_t pos;
  uint32_t size, growth, count;
  int32_t word;
};
constexpr burst kRoom0Bursts[] = {
    {0x80122A04, 4, 1, 20, -3}, {0x80122A0C, 5, 2, 20, -4}, {0x80122A14, 10, 3, 20, -6}};
constexpr burst kBurst2Bursts[] = {{0x80122A1C, 10, 3, 20, -5}, {0x80122A24, 5, 1, 20, -6}};
constexpr burst kBurst3Bursts[] = {{0x80122A2C, 10, 3, 20, -5}};

// Works freed between the hops: every 72-byte work.
constexpr uint32_t kClear72 = 96;
constexpr uint32_t kFlagFree = 128;

constexpr uint32_t kStage17 = 0x17;
constexpr uint32_t kNoFades = 0xFF;
constexpr uint32_t kFadeLockOut = 15, kFadeEnd = 7;
constexpr int32_t kLockFrame = 170;
constexpr uint32_t kEndPause = 30;

// The ride: the player's carried pose.
constexpr int32_t kRideX = 2624, kRideY = -6251, kRideZ = -2876;
constexpr uint32_t kRideAngles = 0x08000000;
constexpr uint32_t kRideMotion = 132, kFaceMotion = 131;
constexpr uint32_t kActionHeld = 0x10;
constexpr uint32_t kRideLeaderClass = 18, kRideFollowerClass = 22, kRideFollowers = 9;
constexpr field<uint8_t> kFollowerIndex{12};

// The tint.
constexpr uint32_t kFrameCounter = 0x1F800002;
// Two blocks of 40 bytes: the tile at the start and the draw mode that goes with it at offset 40.
constexpr uint32_t kTintBytes = 80;
constexpr uint32_t kTintModeOffset = 40;
constexpr uint32_t kTintRed = 100;
constexpr uint32_t kTintGreenBlue = 100;

uint32_t cast(module_instance* m, uint32_t ev, uint32_t k) {
  return load_u32(m, ev + kapu::kEvCast + 4 * k);
}
// Cast slot k's next state; an empty slot (0) is skipped.
void cast_next(module_instance* m, uint32_t ev, uint32_t k) {
  const uint32_t w = cast(m, ev, k);
  if (w == 0) return;
  guest_rec r{m, w};
  r.set(kapu::kObjState, r.get(kapu::kObjState) + 1);
}
void cast_show(module_instance* m, uint32_t ev, uint32_t k, bool shown) {
  const uint32_t w = cast(m, ev, k);
  if (w == 0) return;
  guest_rec r{m, w};
  // Touches just the drawn bit, so the work's other flags survive hiding and showing.
  const uint32_t flags = r.get(kapu::kObjFlags);
  r.set(kapu::kObjFlags, shown ? (flags | kapu::kObjFlagDrawn) : (flags & ~uint32_t(kapu::kObjFlagDrawn)));
}
void cast_free(module_instance* m, uint32_t ev, uint32_t k) {
  const uint32_t w = cast(m, ev, k);
  // The slot keeps its old value afterwards, so a record must not use the slot again until it is
  // refilled.
  if (w != 0) func_8003187C(m, w);
}
void bursts(module_instance* m, const burst* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    Particle_burst_spawn2(m, kSt17Particles, b[i].pos, b[i].size, b[i].growth, b[i].count,
                          uint32_t(b[i].word), 0);
}
// Starts the two face parts separately, since a cue may change one and leave the other, as the
// face cues do at frame 10.
void face_start(module_instance* m, uint32_t a, uint32_t b) {
  Cast_uv_player_start_a(m, kSt17PlayerFaceA, a);
  Cast_uv_player_start_a(m, kSt17PlayerFaceB, b);
}

}  // namespace

// Asks for a change of room within stage 0x17.
uint32_t St17_seq4_room_change(module_instance* m, uint32_t room) {
  fn_frame f(m);
  guest_rec r{m, kapu::kStageChangeReq};
  // Fills in a request record only; the room changes when the request is taken up elsewhere.
  // Target and facing are cleared so that nothing from an earlier request is left in them.
  r.set(kapu::kScrRequest, kapu::kScrRequestRoomChange);
  r.set(kapu::kScrStage, kStage17);
  r.set(kapu::kScrRoom, room);
  store_u32(m, r.addr + kapu::kScrTarget, 0);
  r.set(kapu::kScrTargetZ, 0);
  r.set(kapu::kScrFacingAfter, 0);
  r.set(kapu::kScrKeepPlace, 0);
  // Both bytes of the halfword get 0xFF, one for each fade.
  r.set(kapu::kScrFades, kNoFades << 8 | kNoFades);
  return 0;
}

namespace st17 {

bool subtract_tile(module_instance* m, uint32_t r, uint32_t g, uint32_t b) {
  // MENDED: the console took the 80 bytes without looking at the end of
  // the frame's primitive memory; with no room left nothing is drawn
  // (St17ExitRecordsTest.TintStopsWithoutPrimitiveMemory,
  // St17Seq2Test.DimStopsWithoutPrimitiveMemory).
  if (kapu::prim_room(m) < kTintBytes) return false;
  const uint32_t p = gate_scene::scene_prim_take(m, kTintBytes);
  // Builds the tile by hand: length at byte 3, colour at 4 to 6, command at 7, then the corner at
  // 0, 0 and the size with the height in the upper half, so it covers the screen.
  store_u8(m, p + 3, gate_scene::kGreyTileWords);
  store_u8(m, p + 4, r);
  store_u8(m, p + 5, g);
  store_u8(m, p + 6, b);
  store_u8(m, p + 7, gate_scene::kGreyTileCommand);
  store_u32(m, p + 8, 0);
  store_u32(m, p + 12, uint32_t(kapu::kScreenH) << 16 | uint32_t(kapu::kScreenW));
  SetDrawMode(m, p + kTintModeOffset, 0, 0, gate_scene::kPageSubtract, 0);
  gate_scene::scene_ot_add(m, p);
  // The mode is added after the tile. A PlayStation ordering table normally links new entries in
  // front, so the mode is then drawn first and the tile is blended by subtraction.
  gate_scene::scene_ot_add(m, p + kTintModeOffset);
  return true;
}

}  // namespace st17

// Draws the flickering tint.
uint32_t St17_tint_flicker_draw(module_instance* m) {
  fn_frame f(m);
  const uint32_t frame = load_u16(m, kFrameCounter);
  // Bit 4 of the counter switches the rhythm every 16 frames: red is taken away on every 4th
  // frame, then on every 8th. Counts 0, 4, 8 and 12 give red 100, then just 16 and 24.
  const uint32_t mask = (frame & 0x10) ? 7 : 3;
  const uint32_t red = (frame & mask) == 0 ? kTintRed : 0;
  // Green and blue are always lowered by 100, which leaves the picture reddish; on the frames that
  // lower red too, it darkens evenly instead.
  st17::subtract_tile(m, red, kTintGreenBlue, kTintGreenBlue);
  return 0;
}

// The exit scene's record: room 0.
uint32_t St17_seq4_rec_room0(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t n = guest_rec{m, ev}.get(kEvRecordFrames);
  if (n == 0) {
    St17_seq4_room_change(m, 0);
    cast_show(m, ev, 0, false);
    // The actor in slot 0 is hidden but also moved to its next state; the room 3 record shows it
    // again.
    cast_next(m, ev, 0);
    func_8001EAE8(m, kSpawnRoom0);
    // The smoke particles are 72-byte works too, so the bursts wait for frame 1; particles spawned
    // before this call would be flagged along with the old ones.
    Obj_work_flag_change(m, kClear72, kFlagFree);
  } else if (n == 1) {
    bursts(m, kRoom0Bursts, 3);
  } else if (n == 21 || n == 31) {
    // Slot 1 is moved on twice, at frames 21 and 31, so it gains two states in this record.
    cast_next(m, ev, 1);
  }
  // Drawn on every frame of the record, because a primitive lasts for one frame.
  St17_tint_flicker_draw(m);
  return 0;
}

// The exit scene's record: the second burst.
uint32_t St17_seq4_rec_burst2(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t n = guest_rec{m, ev}.get(kEvRecordFrames);
  if (n == 0) {
    // Slot 1 belonged to the room 0 record and is given up before the next spawn record is run.
    cast_free(m, ev, 1);
    func_8001EAE8(m, kSpawnBurst2);
    Obj_work_flag_change(m, kClear72, kFlagFree);
  } else if (n == 1) {
    bursts(m, kBurst2Bursts, 2);
  }
  St17_tint_flicker_draw(m);
  return 0;
}

// The exit scene's record: the third burst.
uint32_t St17_seq4_rec_burst3(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t n = guest_rec{m, ev}.get(kEvRecordFrames);
  if (n == 0) {
    cast_free(m, ev, 2);
    func_8001EAE8(m, kSpawnBurst3);
    Obj_work_flag_change(m, kClear72, kFlagFree);
  } else if (n == 1) {
    bursts(m, kBurst3Bursts, 1);
  } else if (n == 20) {
    // Lets the smoke of frame 1 spread for a while before the actor in slot 3 moves on.
    cast_next(m, ev, 3);
  }
  St17_tint_flicker_draw(m);
  return 0;
}

// The exit scene's record: room 3.
uint32_t St17_seq4_rec_room3(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  // Steps: enter the room, wait for the lock frame, wait for the fade, then count down and finish.
  // One step runs per frame.
  switch (e.get(kEvScratch)) {
    case 0:
      cast_free(m, ev, 3);
      St17_seq4_room_change(m, 3);
      cast_show(m, ev, 0, true);
      cast_next(m, ev, 0);
      Obj_work_flag_change(m, kClear72, kFlagFree);
      e.set(kEvScratch, 1);
      break;
    case 1:
      // QUIRK: the lock waits for exactly frame 170 of the record.
      if (e.get(kEvRecordFrames) != kLockFrame) break;
      store_u8(m, kSkipLock, load_u8(m, kSkipLock) | kSkipBlocked);
      // Starts the fade that the next step waits on; the lock bit is set first, so it already
      // holds while the fade runs.
      func_80017C30(m, kFadeLockOut);
      e.set(kEvScratch, 2);
      break;
    case 2:
      // Slot 0 is given up once no fade is running any more.
      if (load_u16(m, kapu::kFadeRunning) != 0) break;
      cast_free(m, ev, 0);
      e.set(kEvCountdown, kEndPause);
      e.set(kEvScratch, 3);
      break;
    case 3:
      // The count of 30 is used up over 30 frames, and the frame that finds 0 runs the ending.
      if (e.get(kEvCountdown) != 0) {
        e.set(kEvCountdown, e.get(kEvCountdown) - 1);
        break;
      }
      func_8001EAE8(m, kSpawnEndA);
      func_8001EAE8(m, kSpawnEndB);
      func_80017C30(m, kFadeEnd);
      // Cleared before the last call because the ride record uses the same byte and has to begin
      // at its step 0.
      e.set(kEvScratch, 0);
      func_8001F158(m);
      break;
    default:
      break;
  }
  return 0;
}

// The exit scene's record: the ride.
uint32_t St17_seq4_rec_ride(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvScratch)) {
    case 0: {
      guest_rec p{m, kPl00Work};
      p.set(kapu::kPl00Mode, 3);
      p.set(kapu::kPl00State, 1);
      const uint32_t pos = kPl00Work + kapu::kPl00PlacePos, pos16 = kPl00Work + kapu::kPl00PlacePos16;
      // The place is written in both forms, as 16-bit values and with 16 fraction bits, so that
      // they agree from the first frame.
      const int32_t xyz[3] = {kRideX, kRideY, kRideZ};
      for (uint32_t a = 0; a < 3; ++a) {
        port::store_u16(m, pos + 2 * a, uint32_t(xyz[a]));
        store_u32(m, pos16 + 4 * a, uint32_t(xyz[a]) << 16);
      }
      // One word sets two angles: x becomes 0 and y becomes 0x0800 = 2048, half a turn where 4096
      // is a full one. The third angle is cleared below.
      store_u32(m, kPl00Work + kapu::kPl00PlaceRot, kRideAngles);
      port::store_u16(m, kPl00Work + kapu::kPl00PlaceRot + 4, 0);
      p.set(kapu::kPl00HoldAnim, kRideMotion);
      p.set(kapu::kPl00Riding, 1);
      p.set(kapu::kPl00Airborne, 0);
      p.set(kapu::kPl00Flags, p.get(kapu::kPl00Flags) | 3);
      p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kActionHeld);
      // Cast slot 1 must already hold the carrying actor; its address is copied here once.
      p.set(kapu::kPl00Carrier, cast(m, ev, 1));
      p.set(kapu::kPlWeaponInUse, 0);
      // Both face parts are started here, before the step at the end of the routine first advances
      // them.
      face_start(m, 0, 0);
      const uint32_t leader = func_80031618(m);
      // The allocator gives 0 when there is no work to spare, and the ride then goes on without
      // the leader.
      if (leader != 0) {
        guest_rec r{m, leader};
        r.set(kapu::kObjClass, kRideLeaderClass);
        r.set(kapu::kObjFlags, 1);
      }
      for (uint32_t i = 0; i < kRideFollowers; ++i) {
        const uint32_t w = func_80031618(m);
        if (w == 0) continue;
        guest_rec r{m, w};
        // The index is the loop's own number, 0 to 8, so a follower that could not be made leaves
        // a gap and the others keep their numbers.
        r.set(kFollowerIndex, i);
        r.set(kapu::kObjClass, kRideFollowerClass);
        r.set(kapu::kObjFlags, 1);
      }
      e.set(kEvScratch, 1);
      break;
    }
    case 1:
      // The lock bit set in room 3 stays on until the fade is over, and is then cleared once.
      if (load_u16(m, kapu::kFadeRunning) != 0) break;
      store_u8(m, kSkipLock, load_u8(m, kSkipLock) & ~kSkipBlocked);
      e.set(kEvScratch, 2);
      break;
    default:
      break;
  }
  // Runs whatever the step, so the face goes on animating after the set-up is done.
  Cast_uv_player_step(m, kSt17PlayerFace);
  return 0;
}

// The exit scene's record: the face cues.
uint32_t St17_seq4_rec_face_cues(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t n = guest_rec{m, ev}.get(kEvRecordFrames);
  // Cues are matched to exact frame counts. Slot 2 is moved on at frames 0 and 30, slot 1 at frame
  // 0 alone.
  switch (n) {
    case 0:
      cast_next(m, ev, 1);
      cast_next(m, ev, 2);
      break;
    case 10:
      // Changes the first face part alone; the second keeps what it was showing until frame 160.
      Cast_uv_player_start_a(m, kSt17PlayerFaceA, 3);
      break;
    case 30:
      cast_next(m, ev, 2);
      break;
    case 160:
      // The held motion changes on the same frame as the face, so body and expression switch
      // together.
      guest_rec{m, kPl00Work}.set(kapu::kPl00HoldAnim, kFaceMotion);
      face_start(m, 1, 1);
      break;
    case 210:
      face_start(m, 2, 2);
      break;
    default:
      break;
  }
  Cast_uv_player_step(m, kSt17PlayerFace);
  return 0;
}

}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_exit_records,
    PORT_FN(0x80119A14, St17_seq4_room_change),
    PORT_FN(0x80119A78, St17_tint_flicker_draw),
    PORT_FN(0x80119BDC, St17_seq4_rec_room0),
    PORT_FN(0x80119D28, St17_seq4_rec_burst2),
    PORT_FN(0x80119DE8, St17_seq4_rec_burst3),
    PORT_FN(0x80119EB8, St17_seq4_rec_room3),
    PORT_FN(0x8011A030, St17_seq4_rec_ride),
    PORT_FN(0x8011A210, St17_seq4_rec_face_cues))
