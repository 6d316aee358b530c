// The count lamps, knock-off props and the player double.
#include "src/q5_st05/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_props.h"
#include "src/q5_st05/st05_runner.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st05 {
namespace {

using kapu::kObjFlags;
using kapu::kObjPos;
using kapu::kObjPos16;
using kapu::kObjState;

// Table of 32-bit routine addresses; step 2 reads the entry at 0x801322CC.
constexpr uint32_t kDoubleSteps = 0x801322C4;

constexpr field<uint8_t> kFlightStep{9};
constexpr field<int8_t> kDoubleStep{12};
constexpr field<uint8_t> kCounterSlot{14};
constexpr field<int8_t> kLampIndex{15};
constexpr field<int16_t> kVelY{70}, kVelZ{72};
constexpr field<uint32_t> kAccelWord{76};  // +76 and the gravity +78
constexpr field<int16_t> kTumble = kapu::kObjAngleX;
constexpr field<uint32_t> kAngleZWord{88};
constexpr uint32_t kSpeeds = 68;
constexpr uint32_t kDrawPos = 172;
constexpr field<uint32_t> kModelColour{180};
constexpr field<uint32_t> kHitWord{188};
// The last byte of the word at +188, so clearing kHitWord clears the hit kinds too.
constexpr field<uint8_t> kHitKinds{191};

// The counting work's count and cooldown.
constexpr field<int8_t> kCount{12};
constexpr field<uint8_t> kCooldown{13};

constexpr uint32_t kSetupFlags = 0x06;
constexpr uint32_t kPropScale = 512, kDoubleScale = 256;
// Multiplying a level by kGreyStep copies it into three bytes: 0x80 * 0x10101 gives 0x808080, the
// value of kGrey.
constexpr uint32_t kGrey = 0x808080, kDark = 0x404040, kGreyStep = 0x10101;
constexpr uint32_t kFirstProp = 4;
constexpr uint32_t kBlinkPhase = 0x10, kBlinkTop = 240, kBlinkMask = 0x78;
constexpr uint32_t kKnockKinds = 0x22, kFarKind = 0x20;
constexpr uint32_t kKnockSound = 360;
constexpr uint32_t kKnockCooldown = 30;
constexpr int32_t kVolumeLift = 50;
constexpr uint32_t kVolumeSize = 50, kVolumeFlags = 0x8000, kPropAttack = 0x08800000,
                   kVolumePriority = 128;
// Speeds are in sixteenths of a unit a frame, so 1536 moves 96 units and 1600 moves 100. Negative
// Y is up.
constexpr int32_t kThrow = -1536, kRise = -1600;
constexpr uint32_t kFlightGravity = 128;
constexpr int32_t kFastPlayer = 601;
// A full turn is 4096, so the tumble repeats every 8 frames and the spin every 16.
constexpr int32_t kTumbleStep = 512, kSpinStep = 256;

constexpr uint32_t kDoubleModelClass = 4, kDoubleClass = 31;
constexpr uint32_t kPlayerDrawn = 0x02;
constexpr uint32_t kPl0Angles = kapu::kPl00Work + kapu::kObjAngles;
constexpr uint32_t kShadowSize = 48, kShadowScale = 512;

// The street runner's matrix routine.
void matrix_set(module_instance* m, uint32_t work, uint32_t scale) { St05_matrix_set(m, work, scale); }

// +28/+52, +32/+56 and +36/+60 from the i16 position.
void fixed_from_position(module_instance* m, guest_rec& w) {
  // The 16-bit value becomes the upper half, with a zero fraction. The unsigned load still keeps
  // the sign: -1 is read as 0xFFFF and stored as 0xFFFF0000. Current and previous get the same
  // value, which leaves no movement between them.
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t v = port::load_u16(m, w.addr + kObjPos + 2 * i) << 16;
    store_u32(m, w.addr + kObjPos16 + 4 * i, v);
    store_u32(m, w.addr + kapu::kObjPrevPos16 + 4 * i, v);
  }
}

void clear_motion(module_instance* m, guest_rec& w) {
  // A 32-bit store, so the halfword after the Z angle is cleared with it. The heading is not reset
  // here.
  w.set(kAngleZWord, 0);
  w.set(kTumble, 0);
  port::clear_bytes(m, w.addr + kapu::kObjGroundBlock, 8);
  w.set(kWorkFamilyWord, 0);
  port::clear_bytes(m, w.addr + kSpeeds, 8);
  w.set(kHitWord, 0);
}

}  // namespace

// Set-up: on the ground, motion cleared, the matrix at scale 512, the
// subtype's model in grey; the next state.
uint32_t St05_count_prop_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kSetupFlags);
  fixed_from_position(m, w);
  const uint32_t h = func_80048E6C(m, work);
  // Only the integer Y changes here. The fixed-point pair filled above still holds the old Y until
  // the two h << 16 stores below.
  w.set(kapu::kObjPosY, h);
  clear_motion(m, w);
  w.set(kapu::kObjPos16Y, h << 16);
  w.set(kapu::kObjPrevPos16Y, h << 16);
  // These copies must follow the new Y, or the draw and previous positions would keep the old
  // height.
  copy8(m, work + kObjPos, work + kDrawPos);
  copy8(m, work + kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  matrix_set(m, work, kPropScale);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  w.set(kModelColour, kGrey);
  w.set(kObjState, w.get(kObjState) + 1);
  return 0;
}

// A lamp shows the count against its index (dark above, blinking at,
// grey below); a prop waits for a knock-away hit.
uint32_t St05_count_prop_idle(module_instance* m, uint32_t work) {
  fn_frame f(m, 8);
  guest_rec w{m, work};
  // QUIRK: the slot id is trusted; whatever its work holds is the counter.
  guest_rec counter{m, func_80036294(m, w.get(kCounterSlot))};
  // Subtypes 0 to 3 are lamps. They return before the hit test, so they never touch the counter's
  // cooldown.
  if (w.get(kapu::kObjSubtype) < kFirstProp) {
    const int32_t n = counter.get(kCount), i = w.get(kLampIndex);
    uint32_t colour = kGrey;
    // With a count of 2, lamp 3 is dark, lamp 2 blinks and lamp 1 is grey.
    if (n < i) {
      colour = kDark;
    } else if (n == i) {
      const uint32_t t = port::load_u16(m, kapu::kFrameCounter);
      // A 32-frame cycle: for t from 0 to 15 the level falls from 240 to 120, and from 16 to 31 it
      // climbs from 128 to 248. The 0xFF mask below drops the higher bits, so t = 48 gives 384 and
      // then 128 again.
      const uint32_t v = (t & kBlinkPhase) ? t * 8 : kBlinkTop - ((t * 8) & kBlinkMask);
      colour = (v & 0xFF) * kGreyStep;
    }
    w.set(kModelColour, colour);
    func_80051B68(m, work, 1, uint32_t(-1), 0);
    return 0;
  }
  // Either bit, 0x02 or 0x20, is enough. Set-up and each idle frame without a knock clear the
  // word, so a bit found here was set since then.
  if (w.get(kHitKinds) & kKnockKinds) {
    Sound_call2(m, kKnockSound, kapu::kPl0Pos);
    counter.set(kCooldown, kKnockCooldown);
    // The flight begins at step 0, and the launch raises it to 1. The hit word is left alone on
    // this path because the launch still tests it for kFarKind.
    w.set(kFlightStep, 0);
    w.set(kObjState, w.get(kObjState) + 1);
    return 0;
  }
  // The lift is applied to a local copy, so the prop's own position stays where it is.
  const uint32_t at = f.local(0);
  copy8(m, work + kObjPos, at);
  guest_rec v{m, at};
  v.set(kapu::kSvY, uint32_t(v.get(kapu::kSvY) - kVolumeLift));
  func_800341BC(m, at, kVolumeSize, 0, kVolumeFlags, w.get(kapu::kObjSlotId), work + kHitWord.offset,
                kPropAttack, 0, kVolumePriority);
  // A hit with neither knock bit is dropped here instead of being carried into the next frame.
  w.set(kHitWord, 0);
  return 0;
}

// The flight's start: 96 a frame along the player's facing (twice that
// for a knock-away hit or a fast player), rising at 100.
uint32_t St05_count_prop_launch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t facing = uint32_t(port::load_s16(m, kapu::kPl0Facing));
  // The cosine uses 4096 for 1, and the shift takes that factor out: -1536 * 4096 >> 12 is -1536.
  // The shift works on the signed product, before the cast, so the direction survives.
  w.set(kVelZ, uint32_t(kThrow * int32_t(rcos(m, facing)) >> 12));
  w.set(stage_common::kWorkGravity, kFlightGravity);
  w.set(kVelY, uint32_t(kRise));
  w.set(kapu::kObjVelX, uint32_t(kThrow * int32_t(rsin(m, facing)) >> 12));
  // Both conditions together still double only once: 1536 becomes 3072, or 192 units a frame. The
  // rise is not doubled.
  if ((w.get(kHitKinds) & kFarKind) ||
      port::load_s16(m, kapu::kPl00Work + kapu::kPl00Speed.offset) >= kFastPlayer) {
    w.set(kapu::kObjVelX, uint32_t(w.get(kapu::kObjVelX) * 2));
    w.set(kVelZ, uint32_t(w.get(kVelZ) * 2));
  }
  w.set(kFlightStep, w.get(kFlightStep) + 1);
  return 0;
}

// Spins and falls until the map stops it.
uint32_t St05_count_prop_fly(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  save_previous_position(m, work);
  w.set(kTumble, uint32_t(w.get(kTumble) + kTumbleStep));
  w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + kSpinStep));
  matrix_set(m, work, kPropScale);
  // Gravity is added before the move, so the first frame rises (1600 - 128) / 16 = 92 units. The
  // speed turns downward on the 13th frame: -1600 + 13 * 128 = 64.
  w.set(kVelY, uint32_t(w.get(kVelY) + w.get(stage_common::kWorkGravity)));
  // The factor 4096 brings a speed to 16.16: 1536 * 4096 equals 96 << 16.
  w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPos16X) + w.get(kapu::kObjVelX) * 4096));
  w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPos16Z) + w.get(kVelZ) * 4096));
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPos16Y) + w.get(kVelY) * 4096));
  // The integer position has to be refreshed before the draw copy and the map test use it.
  func_80030150(m, work + kObjPos16, work + kObjPos);
  copy8(m, work + kObjPos, work + kDrawPos);
  // kAccelWord also covers the gravity, so nothing is left to pull the prop on. The angles keep
  // their last values, and the next state ends the flight.
  if (func_8004B414(m, work) != 0) {
    w.set(kAccelWord, 0);
    w.set(kVelZ, 0);
    w.set(stage_common::kWorkVelXY, 0);
    w.set(kapu::kObjAccelZ, 0);
    w.set(kObjState, w.get(kObjState) + 1);
  }
  return 0;
}

// Hides the player and takes its place with the model of class 4 and the
// double's subtype.
uint32_t St05_player_double_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) & ~kPlayerDrawn);
  copy8(m, kapu::kPl0Pos, work + kObjPos);
  copy8(m, kapu::kPl0Pos, work + kDrawPos);
  clear_motion(m, w);
  w.set(kObjFlags, w.get(kObjFlags) | kSetupFlags);
  // Reads the integer position, so it must come after the copy from the player.
  fixed_from_position(m, w);
  matrix_set(m, work, kDoubleScale);
  // Class 4 is in place only for the model call; the double's own class 31 is stored right after
  // it.
  w.set(kapu::kObjClass, kDoubleModelClass);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  w.set(kModelColour, kGrey);
  w.set(kapu::kObjClass, kDoubleClass);
  w.set(kObjState, w.get(kObjState) + 1);
  return 0;
}

// On the player's position and rotation every frame, with a shadow.
uint32_t St05_player_double_follow(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  copy8(m, kPl0Angles, work + kapu::kObjAngles);
  copy8(m, kapu::kPl0Pos, work + kObjPos);
  matrix_set(m, work, kDoubleScale);
  copy8(m, work + kObjPos, work + kDrawPos);
  // Previous is set equal to current again, so the fixed-point pair shows no movement even while
  // the player walks.
  fixed_from_position(m, w);
  return func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
}

// The step routine of the signed step byte +12.
uint32_t St05_player_double_step_dispatch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  // The step is not range-checked, so whoever writes +12 must keep it within the table.
  const int32_t step = guest_rec{m, work}.get(kDoubleStep);
  return call_address(m, load_u32(m, kDoubleSteps + 4 * uint32_t(step)), work);
}

}  // namespace q5_st05

using namespace q5_st05;

// None of these routines calls another by name; the state and step values they store decide what
// runs next.
PORT_GAME_FILE(st05_count_prop,
    PORT_FN(0x80124E88, St05_count_prop_init),
    PORT_FN(0x80124F9C, St05_count_prop_idle),
    PORT_FN(0x80125124, St05_count_prop_launch),
    PORT_FN(0x801251FC, St05_count_prop_fly),
    PORT_FN(0x80125400, St05_player_double_init),
    PORT_FN(0x8012551C, St05_player_double_follow),
    PORT_FN(0x8012563C, St05_player_double_step_dispatch))
