/*
 * Moves a bobbing object, gives scene actors a hover and an accelerating climb, and runs a stage
 * exit as event work. The object's frame routine saves the old position, angles and animation
 * number, then calls the routine its state selects from a table. The set-up must come before the
 * bob, because it stores the base height the bob swings about. Bob and hover share a counter field
 * and one sine helper. The exit goes through three states, each waiting on its own condition.
 */
#include "src/q5_st1b/prelude.h"
#include "src/q5_st1b/st1b_floats.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/imports.h"

namespace q5_st1b {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;
using kapu::kObjPos16Y;

constexpr uint32_t kFloatStates = 0x8010E6EC;
constexpr uint32_t kExitFlags = 0x80113E5C;

constexpr uint32_t kFloatBase = 808;  // the base height halfword
// A signed byte that wraps from 127 to -128 without a jump in the bob: 128 and -128 steps of 64
// are both whole turns of 4096.
constexpr field<int8_t> kCounter{12};
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr field<int16_t> kVSpeed = kapu::kObjVelY;
constexpr field<int16_t> kSideSpeed = kapu::kObjVelZ;
constexpr uint8_t kFloatFlags = 0x42;
constexpr uint32_t kNoAnim = 0xFF;
constexpr int32_t kBobAmplitude = 320;  // x rsin: 20 units in 16.16
constexpr uint32_t kBobStep = 64;
constexpr uint32_t kHoverY = 0x03E80000;  // 1000 units
constexpr uint32_t kRiseStartY = 0xFC180000;
constexpr uint32_t kUnit = 0x10000;
// Vertical speeds are in 1/4096 unit a frame, since they are added times 16 to a 16.16 height:
// -8328 is about 2.03 units up, and 136 adds about 0.033 each frame.
constexpr int32_t kRiseSpeed = -8328;
constexpr int32_t kRiseAccel = 136;

constexpr uint32_t kFadeOut = 10;
constexpr uint32_t kMusicFadeSpeed = 16;
constexpr uint32_t kExitStage = 0x16;
constexpr uint32_t kRoomForSubtype0 = 2;
constexpr uint8_t kInConversation = 0x40;

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

// rsin of the counter's step, times 320: the bob's 16.16 offset.
uint32_t bob(module_instance* m, const guest_rec& w) {
  const int32_t s = w.get(kCounter);
  // At count 16 the angle is 1024, a quarter turn, so rsin gives 4096 and 4096 x 320 = 0x140000,
  // or 20 units. Negative offsets still add correctly as wrapped unsigned words.
  return uint32_t(int32_t(rsin(m, uint32_t(s * int32_t(kBobStep)))) * kBobAmplitude);
}

void count(guest_rec& w) { w.set(kCounter, uint32_t(w.get(kCounter) + 1)); }

}  // namespace

// The floating object's frame.
uint32_t St1b_float_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  // Taken before the state routine runs, so that a number changed there differs from the old one
  // in the test below.
  w.set(kObjAnimPrev, w.get(kObjAnimNumber));
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  // The routine gets the address of the base height, not its value, so that the set-up can write
  // it.
  call_address(m, load_u32(m, kFloatStates + 4 * w.get(kapu::kObjState)), work, work + kFloatBase);
  if (w.get(kObjAnimNumber) == w.get(kObjAnimPrev)) {
    func_80032488(m, work);
  } else {
    func_800322A8(m, work, w.get(kObjAnimNumber), 0);
  }
  return func_80051B68(m, work, 1, uint32_t(-1), 0);
}

// The floating object's set-up.
uint32_t St1b_float_init(module_instance* m, uint32_t work, uint32_t base) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kFloatFlags);
  func_8002F9C4(m, work, 0);
  w.set(kObjAnimNumber, 0);
  // Differs from animation 0 set above, so the frame routine starts that animation as soon as this
  // returns.
  w.set(kObjAnimPrev, kNoAnim);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjScaleX, 512);
  w.set(kapu::kObjScaleY, 512);
  w.set(kapu::kObjScaleZ, 512);
  w.set(kapu::kObjColour, 0x4210);
  w.set(kSideSpeed, 0);
  w.set(kCounter, 0);
  w.set(kSpeed, 0);
  w.set(kVSpeed, 0);
  port::store_u16(m, base, uint32_t(w.get(kapu::kObjPosY)));
  w.set(kapu::kObjBehaviour, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// The floating object bobs.
uint32_t St1b_float_bob(module_instance* m, uint32_t work, uint32_t base) {
  fn_frame f(m);
  guest_rec w{m, work};
  count(w);
  // Rebuilt from the base on each call instead of added to the last height, so no drift builds up:
  // base 100 at count 16 gives 120.
  w.set(kObjPos16Y, (uint32_t(port::load_u16(m, base)) << 16) + bob(m, w));
  return func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
}

// A hover bob.
uint32_t St1b_hover_bob(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The first call only clears the counter and leaves the height alone; the next one counts to 1
  // before it takes the sine.
  if (w.get(kapu::kObjSubState) == 0) {
    w.set(kapu::kObjSubState, 1);
    w.set(kCounter, 0);
    return 0;
  }
  count(w);
  w.set(kObjPos16Y, bob(m, w) - kHoverY);
  return 0;
}

// A scene actor rises.
uint32_t St1b_rise_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Only the step from 2 to 3 is made here; 0 and 1 repeat until the sub-state is set from
  // outside.
  switch (w.get(kapu::kObjSubState)) {
    case 0:
      w.set(kObjPos16Y, kRiseStartY);
      break;
    case 1:
      w.set(kObjPos16Y, uint32_t(w.get(kObjPos16Y)) - kUnit);
      break;
    case 2:
      w.set(kapu::kObjSubState, 3);
      w.set(kVSpeed, uint32_t(kRiseSpeed));
      // The first fast frame uses the starting speed as it is; acceleration begins on the next
      // call, with -8464.
      w.set(kObjPos16Y, uint32_t(w.get(kObjPos16Y)) + uint32_t(w.get(kVSpeed)) * 16);
      break;
    case 3:
      // QUIRK: the speed is 16 bits: past -32768 (after 180 frames) it
      // wraps to +32728 and the actor sinks.
      w.set(kVSpeed, uint32_t(w.get(kVSpeed) - kRiseAccel));
      w.set(kObjPos16Y, uint32_t(w.get(kObjPos16Y)) + uint32_t(w.get(kVSpeed)) * 16);
      break;
    default:
      break;
  }
  return 0;
}

// Leaves for stage 16.
uint32_t St1b_exit_to_16(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t subtype = w.get(kapu::kObjSubtype);
  switch (w.get(kapu::kObjState)) {
    case 0:
      if (Sce_flag_test(m, load_u32(m, kExitFlags + 4 * subtype)) == 0) return 0;
      store_u8(m, kapu::kPl0ActionFlags, port::load_u8(m, kapu::kPl0ActionFlags) | kInConversation);
      w.set(kapu::kObjState, 1);
      return 0;
    case 1:
      if (load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) return 0;
      func_80017C30(m, kFadeOut);
      func_8001D854(m, kMusicFadeSpeed);
      w.set(kapu::kObjState, 2);
      return 0;
    case 2: {
      if (port::load_u16(m, kapu::kFadeRunning) != 0) return 0;
      // Picture and music must both have finished fading. The request and the closing of the work
      // then share one call, so the request is made once.
      if (port::load_u8(m, kapu::kSoundFadeRequest) != 0) return 0;
      guest_rec req = kapu::stage_change_req(m);
      req.set(kapu::kReqState, kapu::kReqRequested);
      req.set(kapu::kReqStage, kExitStage);
      req.set(kapu::kReqRoom, subtype == 0 ? kRoomForSubtype0 : 0);
      // One word write clears both x and y, which are neighbouring halfwords.
      req.set(field<uint32_t>{kapu::kReqX.offset}, 0);
      req.set(kapu::kReqZ, 0);
      req.set(kapu::kReqFacing, 0);
      req.set(kapu::kReqKeep, 0);
      req.set(kapu::kReqFadeIn, kapu::kFadeNone);
      req.set(kapu::kReqFadeOut, kapu::kFadeNone);
      return Close_EVE_WORK(m, work);
    }
    default:
      return 0;
  }
}

}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(st1b_floats,
    PORT_FN(0x80104EF4, St1b_float_main),
    PORT_FN(0x80104FE4, St1b_float_init),
    PORT_FN(0x80105078, St1b_float_bob),
    PORT_FN(0x80105178, St1b_hover_bob),
    PORT_FN(0x801051F4, St1b_rise_step),
    PORT_FN(0x8010C3EC, St1b_exit_to_16))
