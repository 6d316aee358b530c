// The pop-up item (an 80-byte work) and the puppet walker.
#include "src/q5_st05/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_props.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using kapu::kObjFlags;
using kapu::kObjState;

// ---- the pop-up item ----
constexpr uint32_t kItemData = 0x801378B0;
// kStep and kCounter are neighbouring bytes, and kStepCounter covers both in one little-endian
// store: writing 3 sets the step to 3 and the counter to 0.
constexpr field<uint8_t> kStep{9};
constexpr field<uint8_t> kCounter{10};
constexpr field<uint16_t> kStepCounter{9};
constexpr field<int8_t> kQuarterTurns{15};
constexpr field<uint32_t> kDataWord{16};
// The 32-byte matrix fills +24 to +55, so the place's 16-bit x, y and z follow directly at +56.
constexpr uint32_t kMatrix = 24;
constexpr uint32_t kPlace = 56;
constexpr field<int16_t> kPlaceY{58};
constexpr field<uint32_t> kColour{64};
// The flight's height and the touch volume's hit word share +72, so the height is lost once the
// waiting state clears the word.
constexpr field<int32_t> kHeight16{72};  // the flight's y; later the hit word
constexpr field<uint32_t> kHitWord{72};
constexpr field<int32_t> kRise16{76};

constexpr uint32_t kSetupFlags = 0x06, kDrawn = 0x02;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kItemScale = 512;
// 16.16 values: 64.0 for the first rise and 4.0 taken off each frame.
constexpr int32_t kFirstRise = 0x400000, kRiseLoss = 0x40000;
constexpr int32_t kLandAbove = 20;
constexpr uint32_t kFlat = 1024, kSpinShift = 4, kSpinCount = 13;
constexpr uint32_t kVolumeSize = 40, kVolumeFlags = 0x8000, kTouchKind = 0x4000000,
                   kVolumePriority = 128;
constexpr uint32_t kPickUpMotion = 52;
constexpr uint32_t kHeldMode = 3;
constexpr uint32_t kTakeFrames = 16;
constexpr uint32_t kTalkMode = 2, kTalkWindow = 0, kTakeMessage = 69;
constexpr uint32_t kFlagTaken = 1350;
constexpr uint32_t kMotionEnded = 0x80;
constexpr uint32_t kWindow0Open = 1u << 27;

// ---- the puppet ----
constexpr uint32_t kPuppetStates = 0x80131974;
// Whoever drives the puppet puts the animation in kRequestedAnim and sets kAnimRequest non-zero;
// the walk starts it once and clears the request.
constexpr field<uint8_t> kVariant{9};
constexpr field<uint8_t> kAnimRequest{13};
constexpr field<int8_t> kRequestedAnim{14};
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr field<uint32_t> kSpeedWord{68};
constexpr field<int16_t> kSavedHeading = kapu::kObjPrevHeading;
constexpr uint32_t kPuppetColour = 0x4210, kPuppetScale = 512;
constexpr uint32_t kShadowSize = 48, kShadowScale = 512;

void reset_matrix(module_instance* m, uint32_t work) { kapu::matrix_set_identity(m, work + kMatrix); }

}  // namespace

// Set-up: drawn, its model, facing its quarter turns at scale 512, grey;
// the flight next.
uint32_t St05_popup_item_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kSetupFlags);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  reset_matrix(m, work);
  // One quarter turn is 1024, so the shift by 10 turns 3 into 3072.
  RotMatrixY(m, uint32_t(w.get(kQuarterTurns) << 10), work + kMatrix);
  St05_popup_item_scale(m, work);
  w.set(kHeight16, 0);
  w.set(kRise16, 0);
  w.set(kDataWord, kItemData);
  w.set(kColour, kGrey);
  // Clears step and counter together, so that the flight begins with its own step 0.
  w.set(kStepCounter, 0);
  w.set(kObjState, w.get(kObjState) + 1);
  return 0;
}

// Rises at 64 losing 4 a frame, spinning, and lands lying flat once it
// comes down through the line 20 above the surface.
uint32_t St05_popup_item_fly(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The rotations and the scaling work on the matrix in place, so each frame starts again from
  // identity; otherwise the 1/8 scale would be applied on top of the last one and the item would
  // shrink away.
  reset_matrix(m, work);
  switch (w.get(kStep)) {
    case 0:
      // Step 0 only loads the starting values and then goes on into the motion below, so the item
      // already moves in this frame.
      w.set(kRise16, uint32_t(kFirstRise));
      w.set(kStep, 1);
      w.set(kHeight16, uint32_t(w.get(kPlaceY)) << 16);
      break;
    case 1:
      break;
    default:
      return St05_popup_item_scale(m, work);
  }
  // The surface is looked up at the place as the last frame left it, before the new height is
  // stored.
  const int32_t g = int32_t(func_8004920C(m, work + kPlace));
  // Smaller y is higher, so the rise is subtracted. It adds up to 64 + 60 + ... + 4 = 544 in 16
  // frames, then turns negative and brings the item down.
  const int32_t y = w.get(kHeight16) - w.get(kRise16);
  w.set(kHeight16, uint32_t(y));
  w.set(kRise16, uint32_t(w.get(kRise16) - kRiseLoss));
  w.set(kPlaceY, uint32_t(y >> 16));
  // The comparison is strict, so an item exactly on the line flies on. Starting level with an even
  // surface, it is still 64 above it after frame 32 and back at it on frame 33, where it lands and
  // is set 20 above.
  if (port::sext16(uint32_t(g - kLandAbove)) < (y >> 16)) {
    RotMatrixX(m, kFlat, work + kMatrix);
    w.set(kCounter, 0);
    w.set(kPlaceY, uint32_t(g - kLandAbove));
    w.set(kObjState, w.get(kObjState) + 1);
  } else {
    // Each frame adds 13 << 4 = 208 units. A full byte, 256 << 4, is 4096 or one whole turn, so
    // the wrap of the counter causes no jump in the rotation.
    const uint32_t spin = w.get(kCounter) << kSpinShift;
    RotMatrixX(m, spin, work + kMatrix);
    RotMatrixY(m, spin, work + kMatrix);
    // QUIRK: the counter is a byte; the spin wraps with it.
    w.set(kCounter, w.get(kCounter) + kSpinCount);
  }
  return St05_popup_item_scale(m, work);
}

// Waits for the player to address it, its touch volume registered every
// frame.
uint32_t St05_popup_item_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (load_u32(m, kapu::kPl0ExamineTarget) == work) {
    // The pick-up counts its steps from 0, and the flight has left 1 here.
    w.set(kStep, 0);
    w.set(kObjState, w.get(kObjState) + 1);
  }
  func_800341BC(m, work + kPlace, kVolumeSize, 0, kVolumeFlags, w.get(kapu::kObjSlotId),
                work + kHitWord.offset, kTouchKind, 0, kVolumePriority);
  // Cleared after each registration, so neither an old hit nor the flight's last height is carried
  // into the next frame.
  w.set(kHitWord, 0);
  return 0;
}

// The pick-up: the player held and given the pick-up motion, the item
// gone after 17 frames, message 69 and flag 1350, then the player freed
// and the work released.
uint32_t St05_popup_item_take(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kStep)) {
    case 0:
      // Until this call returns non-zero the step stays 0 and the request is repeated each frame;
      // the player's mode is not touched before that.
      if (func_80042238(m, kapu::kPl00Work) == 0) return 0;
      store_u8(m, kapu::kPl0Mode, kHeldMode);
      store_u8(m, kapu::kPl0State, 0);
      store_u32(m, kapu::kPl0ParamWord, 0);
      w.set(kCounter, 0);
      break;
    case 1:
      store_u8(m, kapu::kPl0HoldAnim, kPickUpMotion);
      w.set(kCounter, 0);
      break;
    case 2:
      // The counter goes from 0 to 17 in 17 frames, and the next one hides the item. The combined
      // store sets step 3 itself, and the return skips the increment at the end.
      if (w.get(kCounter) > kTakeFrames) {
        w.set(kStepCounter, 3);
        w.set(kObjFlags, w.get(kObjFlags) & ~kDrawn);
      } else {
        w.set(kCounter, w.get(kCounter) + 1);
      }
      return 0;
    case 3:
      // The message waits for the end of the player's motion. The flag is set as the message
      // opens, not when it is closed.
      if ((port::load_u8(m, kapu::kPl0AnimControl) & kMotionEnded) == 0) return 0;
      func_80063BC8(m, work + kPlace, kTalkMode, kTalkWindow, kTakeMessage);
      Sce_flag_on(m, kFlagTaken);
      break;
    case 4:
      // The player is released and the work given back only after the message window has closed.
      if (load_u32(m, kapu::kMojiMask) & kWindow0Open) return 0;
      func_80042314(m, kapu::kPl00Work);
      func_80031A4C(m, work);
      break;
    default:
      return 0;
  }
  w.set(kStep, w.get(kStep) + 1);
  return 0;
}

// The model matrix scaled by 512/4096 on every axis.
uint32_t St05_popup_item_scale(module_instance* m, uint32_t work) {
  fn_frame f(m, kapu::kVectorSize);
  // The scale vector sits in the guest stack frame because ScaleMatrix takes it by guest address;
  // 512 of 4096 is one eighth.
  guest_rec v{m, f.local(0)};
  v.set(kapu::kVecX, kItemScale);
  v.set(kapu::kVecY, kItemScale);
  v.set(kapu::kVecZ, kItemScale);
  return ScaleMatrix(m, work + kMatrix, v.addr);
}

// The frame: colour, shadow while drawn, the state's routine, the draw
// list in the variant's mode.
uint32_t St05_puppet_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjColour, kPuppetColour);
  // Tested before the state routine, so a puppet that set-up is only now marking as drawn gets its
  // shadow from the next frame on.
  if (w.get(kObjFlags) & kDrawn) func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
  run_state(m, kPuppetStates, work, kObjState.offset);
  func_80051B68(m, work, w.get(kVariant) != 0 ? 3 : 1, uint32_t(-1), 0);
  return 0;
}

// Set-up: drawn, its model, size and colour, motion cleared, the saved
// position and heading, the requested animation started.
uint32_t St05_puppet_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjScaleX, kPuppetScale);
  w.set(kapu::kObjScaleY, kPuppetScale);
  w.set(kapu::kObjScaleZ, kPuppetScale);
  w.set(kapu::kObjColour, kPuppetColour);
  w.set(kSpeedWord, 0);
  w.set(kapu::kObjExamineBox, 0);
  w.set(kapu::kObjPrevAngleX, 0);
  w.set(kapu::kObjPrevPosZ, uint32_t(w.get(kapu::kObjPosZ)));
  w.set(kapu::kObjPrevPosY, uint32_t(w.get(kapu::kObjPosY)));
  w.set(kapu::kObjPrevPosX, uint32_t(w.get(kapu::kObjPosX)));
  for (uint32_t i = 0; i < 3; ++i) {
    // Turns the 16-bit coordinate into 16.16 with its sign kept: -2 is 0xFFFE and becomes
    // 0xFFFE0000. Current and previous position get the same value, so no movement shows between
    // them at the start.
    const uint32_t v = port::load_u16(m, work + kapu::kObjPos + 2 * i) << 16;
    store_u32(m, work + kapu::kObjPos16 + 4 * i, v);
    store_u32(m, work + kapu::kObjPrevPos16 + 4 * i, v);
  }
  w.set(kapu::kObjPrevAngleZ, 0);
  w.set(kWorkAccelXY, 0);
  w.set(kapu::kObjAccelZ, 0);
  w.set(kapu::kObjVelZ, 0);
  w.set(kVariant, 0);
  w.set(kSavedHeading, uint32_t(w.get(kapu::kObjHeading)));
  func_800322A8(m, work, uint32_t(w.get(kRequestedAnim)), 0);
  // The animation has just been started, so the request is dropped; left set, it would make the
  // walk start it again.
  w.set(kAnimRequest, 0);
  w.set(kObjState, w.get(kObjState) + 1);
  return 0;
}

// Walks ahead at its speed; starts a requested animation, else plays on.
uint32_t St05_puppet_walk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The speed is only read here, so it has to be set from outside the walk. The puppet moves
  // before its animation is handled, also in a frame that starts a new one.
  func_8002FEA4(m, work, uint32_t(w.get(kSpeed)), 0, 0);
  if (w.get(kAnimRequest) != 0) {
    func_800322A8(m, work, uint32_t(w.get(kRequestedAnim)), 0);
    w.set(kAnimRequest, 0);
  } else {
    func_80032488(m, work);
  }
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_popup_item,
    PORT_FN(0x8011A7E8, St05_puppet_main),
    PORT_FN(0x8011A87C, St05_puppet_init),
    PORT_FN(0x8011A988, St05_puppet_walk),
    PORT_FN(0x8012B0B4, St05_popup_item_init),
    PORT_FN(0x8012B15C, St05_popup_item_fly),
    PORT_FN(0x8012B298, St05_popup_item_wait),
    PORT_FN(0x8012B314, St05_popup_item_take),
    PORT_FN(0x8012B44C, St05_popup_item_scale))
