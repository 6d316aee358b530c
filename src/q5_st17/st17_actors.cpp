/*
 * Runs four model actors, one frame per call, with their state kept in the guest work passed in.
 * The sway and slide actors first save the last frame's position and angles, set themselves up in
 * state 0, then move and either start or tick an animation. The timed actor has a separate set-up
 * routine, which has to come before its step because it binds the model and starts animation 1.
 * The effect owner calls a routine from a guest table, then ticks its animation. Bytes +12 and +13
 * change meaning from actor to actor.
 */
#include "src/q5_st17/prelude.h"
#include "src/q5_st17/st17_actors.h"

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17::st17 {
namespace {

using kapu::kEventStepCount;

// The stage's tables: the sway angles; the effect owner's routines by +9.
constexpr uint32_t kSwayTable = 0x8011AF58;
constexpr uint32_t kFxOwnerRoutines = 0x8011B0A8;

constexpr field<int8_t> kStartFrame{12};
constexpr field<uint8_t> kPosing{13};
constexpr field<uint8_t> kSwayIndex{14};
constexpr field<uint8_t> kLap{15};
// Overlays the four byte fields above in little-endian order, so one store sets them together.
constexpr field<uint32_t> kSwayWord{12};   // start frame, posing, index, lap
// Covers +12 and +13 alone: storing 0 clears the start frame and posing but leaves the sway index
// and lap.
constexpr field<uint16_t> kStartPosing{12};
constexpr field<uint16_t> kAnimPair{172};
constexpr field<uint8_t> kSetUp{10};
constexpr field<uint8_t> kCounter{12};  // the actors' counter byte (or index, below)
constexpr field<int8_t> kIndex{12};
constexpr field<uint8_t> kNumber{13};
// The effect works' owner slot id (their per-class byte 0).
constexpr field<uint8_t> kFxOwnerSlot = kapu::kFxParam0;
constexpr uint8_t kDrawn = kapu::kObjFlagDrawn;

constexpr int32_t kSwayBias = 546;
constexpr uint32_t kSwayStart = 0x00380100;  // frame 0, posing on, index 56, lap 0
// The start index of 56 cuts the first lap to entries 56 to 67, so the whole sway takes 12 + 68 +
// 103 = 183 steps, the first on the set-up frame.
constexpr uint32_t kLapEntries = 68, kLastEntries = 103, kLaps = 2;
constexpr uint8_t kSwapAnim = 8, kSwapMarker = 8;

constexpr uint32_t kFxTimer = 15;
constexpr uint8_t kFxNumbers[6] = {1, 1, 2, 2, 3, 3};

constexpr int16_t kSlideScale = 3072;
constexpr int32_t kSlideFirst = 7680, kSlideSpacing = 944, kSlideIndexes = 5;

// Has to run before the frame's motion, or the previous fields would receive the new values. The
// 16.16 position takes three words, so its Z needs a second copy.
void save_old(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  w.set(kapu::kObjAnimPrev, w.get(kapu::kObjAnimNumber));
  copy8(m, work + kapu::kObjPos16Z.offset, work + kapu::kObjPrevPos16Z.offset);
}

void scale_quad(guest_rec& w, int16_t scale) {
  w.set(kapu::kObjScaleX, scale);
  w.set(kapu::kObjScaleY, scale);
  w.set(kapu::kObjScaleZ, scale);
  w.set(kapu::kObjColour, uint16_t(kColourNormal));
}

// Hands over the address of the subtype field, so callers store the subtype first: 1 at set-up, 0
// at the swap.
void bind_own(module_instance* m, uint32_t work) {
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
}

// Animation starts and ticks, posed while +13 is set.
void start_anim(module_instance* m, uint32_t work, uint32_t n) {
  guest_rec w{m, work};
  const uint32_t frame = uint32_t(int32_t(w.get(kStartFrame)));
  if (w.get(kPosing) == 0) {
    func_800322A8(m, work, n, frame);
  } else {
    func_80032304(m, work, n, frame);
    func_800334C4(m, work);
  }
}
void tick_anim(module_instance* m, uint32_t work) {
  if (guest_rec{m, work}.get(kPosing) == 0) {
    func_80032488(m, work);
  } else {
    func_80032538(m, work);
    func_800334C4(m, work);
  }
}

// Applies entry i, then stores the next index. On laps 0 and 1, i = 67 wraps the index to 0 and
// raises the lap; on lap 2 the index runs on past 68, and i = 102 moves the actor to state 2.
void sway_step(module_instance* m, guest_rec& w, uint32_t i) {
  w.set(kapu::kObjAngleZ, int16_t(port::load_s16(m, kSwayTable + 2 * i) - kSwayBias));
  w.set(kSwayIndex, uint8_t(i + 1));
  if (w.get(kLap) < kLaps) {
    if (i + 1 == kLapEntries) {
      w.set(kSwayIndex, 0);
      w.set(kLap, uint8_t(w.get(kLap) + 1));
    }
  } else if (i + 1 == kLastEntries) {
    w.set(kapu::kObjState, 2);
  }
}

}  // namespace

// Sways by the table for two laps of 68 entries and one of 103, then plays
// animation 8 and swaps to its second model at the frame marked 8.
uint32_t St17_sway_actor_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Read before the switch because state 2 overwrites the number and still needs the old one to
  // choose between a start and a tick.
  const uint8_t a = w.get(kapu::kObjAnimNumber);
  save_old(m, work);
  switch (w.get(kapu::kObjState)) {
    case 0:
      w.set(kapu::kObjSubtype, 1);
      w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | kDrawn));
      bind_own(m, work);
      scale_quad(w, 0x0200);
      w.set(kAnimPair, 0xFF00);
      w.set(kapu::kObjGroundRec, 0);
      w.set(kSwayWord, kSwayStart);
      w.set(kapu::kObjState, 1);
      sway_step(m, w, w.get(kSwayIndex));
      start_anim(m, work, 0);
      break;
    case 1:
      sway_step(m, w, w.get(kSwayIndex));
      tick_anim(m, work);
      break;
    case 2:
      // Clears the start frame and posing together, so animation 8 begins at frame 0 and takes the
      // unposed path from here on.
      w.set(kStartPosing, 0);
      w.set(kapu::kObjAnimNumber, kSwapAnim);
      w.set(kapu::kObjState, 3);
      if (a != kSwapAnim) {
        start_anim(m, work, kSwapAnim);
      } else {
        tick_anim(m, work);
      }
      break;
    case 3:
      // Tested before the tick and by equality, so the swap waits for the exact marker value.
      if (port::load_u8(m, work + kapu::kObjAnimPose.offset) == kSwapMarker) {
        w.set(kapu::kObjSubtype, 0);
        bind_own(m, work);
        w.set(kAnimPair, 0xFF08);
        w.set(kapu::kObjGroundRec, 0);
        scale_quad(w, 0x0200);
        // Starting at frame 8 lets the new model take up animation 8 where the old one left it,
        // not from its beginning.
        w.set(kStartFrame, int8_t(kSwapMarker));
        w.set(kapu::kObjState, 4);
        start_anim(m, work, kSwapAnim);
      } else {
        tick_anim(m, work);
      }
      break;
    default:
      tick_anim(m, work);
      break;
  }
  return 0;
}

// The timed event actor's set-up: its model and animation 1.
uint32_t St17_cut_actor_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  scale_quad(w, 512);
  w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | kDrawn));
  func_8002F9C4(m, work, 0);
  func_800322A8(m, work, 1, 0);
  w.set(kapu::kObjBehaviour, uint8_t(w.get(kapu::kObjBehaviour) + 1));
  return 0;
}

// Animation 2 at event frames 20 and 80, 3 at 100; ticks every frame.
uint32_t St17_cut_actor_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const int32_t t = port::load_s32(m, kEventStepCount);
  // Frame 80 restarts animation 2 from frame 0. The tick below also runs on the frames that start
  // an animation.
  if (t == 20 || t == 80) {
    func_800322A8(m, work, 2, 0);
  } else if (t == 100) {
    func_800322A8(m, work, 3, 0);
  }
  func_80032488(m, work);
  return 0;
}

// The effect owner's routine by +9, then its animation once started.
uint32_t St17_fx6_owner_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The routine runs before the counter test, so an animation it releases gets its first tick in
  // the same frame. Byte +9 is not range-checked and must select a valid table entry.
  call_address(m, load_u32(m, kFxOwnerRoutines + 4 * w.get(kapu::kObjBehaviour)), work, 0u);
  if (w.get(kCounter) != 0) func_80032488(m, work);
  return 0;
}

// First call: its model, animation 0 and six effects numbered 1, 1, 2,
// 2, 3, 3; every call counts the frames the event timer shows 15.
uint32_t St17_fx6_owner_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kSetUp) == 0) {
    w.set(kCounter, 0);
    scale_quad(w, 512);
    w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | kDrawn));
    func_8002F9C4(m, work, 0);
    func_800322A8(m, work, 0, 0);
    w.set(kSetUp, uint8_t(w.get(kSetUp) + 1));
    for (uint8_t number : kFxNumbers) {
      const uint32_t fx = func_80031618(m);
      // A failed allocation drops just this number and the loop goes on, so the owner may end up
      // with fewer than six effects.
      if (fx == 0) continue;
      guest_rec e{m, fx};
      e.set(kapu::kObjClassSubtype, uint16_t(26));
      e.set(kapu::kObjFlags, 1);
      e.set(kNumber, number);
      e.set(kFxOwnerSlot, w.get(kapu::kObjSlotId));
    }
  }
  if (load_u32(m, kEventStepCount) == kFxTimer) w.set(kCounter, uint8_t(w.get(kCounter) + 1));
  return 0;
}

// Slides back along -z at the speed of its index until it passes its
// point (7680 + 944 per index), then slows by 8 a frame to a stop.
uint32_t St17_slide_back_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  save_old(m, work);
  // Taken before the set-up raises the state, since the end of the routine needs it to start the
  // animation instead of ticking it.
  const bool first = w.get(kapu::kObjState) == 0;
  if (first) {
    w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | 0x42));
    func_8002F9C4(m, work, 0);
    w.set(kAnimPair, 0xFF00);
    w.set(kapu::kObjGroundRec, 0);
    scale_quad(w, kSlideScale);
    w.set(kapu::kObjVelZ, int16_t(0));
    w.set(kapu::kObjBehaviour, 0);
    w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1));
  }
  const int32_t d = w.get(kIndex);
  const int16_t v = w.get(kapu::kObjVelZ);
  // Indexes 0 to 4 give speeds of -20 to -4. An index of 5 or more leaves the velocity at its
  // set-up value of 0, so that actor stays in place.
  if (d < kSlideIndexes) {
    if (w.get(kapu::kObjPosZ) > kSlideFirst + kSlideSpacing * d) {
      w.set(kapu::kObjVelZ, int16_t(4 * d - 20));
    } else if (v < 0) {
      // For index 2 the speed is -12 until z is 9568 or less, then -4, then 0; the clamp keeps the
      // last step from turning the motion forwards.
      w.set(kapu::kObjVelZ, int16_t(v > -8 ? 0 : v + 8));
    }
  }
  const int16_t z = int16_t(w.get(kapu::kObjPosZ) + w.get(kapu::kObjVelZ));
  w.set(kapu::kObjPosZ, z);
  // The 16.16 copy is rebuilt from the short position with a zero fraction, so both forms agree; z
  // = -1 gives 0xFFFF0000.
  w.set(kapu::kObjPos16Z, int32_t(uint32_t(uint16_t(z)) << 16));
  if (first) {
    func_800322A8(m, work, 0, 0);
  } else {
    func_80032488(m, work);
  }
  return 0;
}

}  // namespace q5_st17::st17

using namespace q5_st17;
using namespace q5_st17::st17;

PORT_GAME_FILE(st17_actors,
    PORT_FN(0x80102D3C, St17_sway_actor_main),
    PORT_FN(0x80103014, St17_cut_actor_init),
    PORT_FN(0x80103084, St17_cut_actor_step),
    PORT_FN(0x80104F38, St17_fx6_owner_main),
    PORT_FN(0x80104F98, St17_fx6_owner_start),
    PORT_FN(0x801050C8, St17_slide_back_main))
