// The lead runner's stop sequence (brake, bump, skid and crash, the wreck)
// and, beside it, the player's chain (hold, a scripted dodge, the camera on
// the wreck, release).
#include "src/q5_st05/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_runner.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using namespace runner;
using kapu::kObjHeading;

constexpr int32_t kBrakeStep = 32;
constexpr int32_t kBrakeSoundLow = 256, kBrakeSoundHigh = 288;
constexpr uint32_t kSoundBrake = 395, kSoundBump = 394;
constexpr uint32_t kBumpMask = 0x08FFFFFF, kBump = 0x08000000;
constexpr uint32_t kPartnerStopped = 4;
constexpr int32_t kSkidStep = 32, kSkidTurn = 64;
constexpr uint32_t kHeadingMask = 0xFFF;

// The crash's pieces (event spawn records) and the explosion.
constexpr uint32_t kDebris = 0x80132354, kPanel = 0x80132368, kPartnerPiece = 0x8013237C;
constexpr int32_t kDebrisRise = -192;
constexpr uint32_t kDebrisSpread = 0x1FF;
constexpr int32_t kPartnerPieceSide = -3200;
constexpr field<int16_t> kPieceRise = kapu::kObjVelY;
constexpr field<uint8_t> kPanelCorner{15};
constexpr uint32_t kPieceAt = 56;
constexpr field<uint16_t> kFxClassSubtype{2};
constexpr field<int16_t> kFxY{58};
constexpr uint32_t kBlastClass = 0x4180, kBlastFlags = 5;
constexpr int32_t kBlastRise = 100;

constexpr uint32_t kFollowCamera = 1;

// The player: its scripted step and frame count (+12, +13, cleared as a
// word), its state bytes, the scripted buttons.
constexpr field<uint8_t> kPlStep{12};
constexpr field<int8_t> kPlStepFrames{13};
constexpr field<uint32_t> kPlStepWord{12};
constexpr uint32_t kHeldMode = 3;
constexpr uint32_t kScriptedPad = 0x20;
constexpr uint32_t kPlayerVisible = 0x02;
constexpr int32_t kDodgeFrames = 11;
constexpr uint32_t kLeftSide = 0x01;

// The camera on the wreck: 300 above it, 1536 round from its heading, 256
// pitch, 768 away.
constexpr uint32_t kWreckRise = 0x12C0000;
constexpr uint32_t kWreckYawOffset = 0x6000000, kWreckPitch = 0x1000000, kWreckDistance = 0x3000000;
constexpr uint32_t kCrashDone = 4;
constexpr uint32_t kEndState = 3;  // state 3; behaviour, row and stop step 0

void puff(module_instance* m, uint32_t work) { St05_runner_puff(m, work, kPuff); }
void next_stop(const guest_rec& w) { w.set(kStop, w.get(kStop) + 1); }
void next_player_step(const guest_rec& w) { w.set(kCount, w.get(kCount) + 1); }
// A work's position, 16.16 position and angles copied into another.
void copy_place(module_instance* m, uint32_t from, uint32_t to) {
  for (uint32_t at : {kapu::kObjPos, kapu::kObjPos16, kapu::kObjPos16 + 8, kapu::kObjAngles})
    copy8(m, from + at, to + at);
}
// The scripted buttons: both halfwords.
void press(module_instance* m, uint32_t buttons) {
  port::store_u16(m, kapu::kScriptedHeld, buttons);
  port::store_u16(m, kapu::kScriptedHeld + 4, buttons);  // its second word
}
uint32_t buttons(module_instance* m, field<uint16_t> side) {
  const guest_rec pl{m, kapu::kPl00Work};
  return pl.get(side) | pl.get(kapu::kPl00BtnJump);
}

}  // namespace

// The player's chain: the routine of the table by the signed +12.
uint32_t St05_runner_step_dispatch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const int32_t k = guest_rec{m, work}.get(kPlayerStep);
  return call_address(m, load_u32(m, kPlayerSteps + 4 * uint32_t(k)), work);
}

// Brakes by 32 a frame, with sound 395 once passing 272.
uint32_t St05_runner_brake(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t s = w.get(kSpeed);
  if (s < kBrakeStep) {
    w.set(kAccel, 0);
    w.set(kSpeed, 0);
    next_stop(w);
  } else {
    w.set(kSpeed, uint32_t(s - kBrakeStep));
    if (s > kBrakeSoundLow && s < kBrakeSoundHigh) Sound_call2(m, kSoundBrake, work + kapu::kObjPos);
  }
  puff(m, work);
  return 0;
}

// Waits for a bump without damage; then the partner stops and this runner
// shoots off at 768.
uint32_t St05_runner_bump_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if ((w.get(kHit) & kBumpMask) != kBump) {
    puff(m, work);
    return 0;
  }
  guest_rec p{m, w.get(kLink)};
  p.set(kSpeed, 0);
  p.set(kAccel, 0);
  p.set(kapu::kObjState, kPartnerStopped);
  w.set(kapu::kObjAccelZ, 0);
  w.set(kSpeed, kMaxSpeed);
  w.set(kAccelWord, 0);
  next_stop(w);
  Sound_call2(m, kSoundBump, work + kapu::kObjPos);
  puff(m, work);
  return 0;
}

// Skids, turning 64 a frame, until slow or against the map; then the
// debris, a piece at the partner and the explosion, which hides the runner.
uint32_t St05_runner_crash(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kSpeed) >= kSkidStep && func_8004B414(m, work) == 0) {
    w.set(kSpeed, uint32_t(w.get(kSpeed) - kSkidStep));
    w.set(kObjHeading, uint32_t(w.get(kObjHeading) + kSkidTurn) & kHeadingMask);
    puff(m, work);
    return 0;
  }
  const uint32_t spread = port::load_u16(m, kapu::kFrameCounter) & kDebrisSpread;
  // MENDED: the console wrote through whatever the spawner returned; a
  // piece it could not make is skipped here and the crash goes on
  // (RunnerStopTest.AFailedSpawnIsSkipped).
  for (int32_t side : {1, -1}) {
    const uint32_t piece = func_8001EB98(m, kDebris);
    if (piece == 0) continue;
    copy_place(m, work, piece);
    guest_rec p{m, piece};
    p.set(kPieceRise, uint32_t(kDebrisRise));
    p.set(kObjHeading, uint32_t(w.get(kObjHeading) + side * int32_t(spread)));
  }
  const uint32_t panel = func_8001EB98(m, kPanel);
  if (panel != 0) {
    copy8(m, work + kapu::kObjPos, panel + kPieceAt);
    guest_rec{m, panel}.set(kPanelCorner, (w.get(kObjHeading) & 0xFF) >> 6);
  }
  const uint32_t partner = w.get(kLink);
  const uint32_t piece = func_8001EB98(m, kPartnerPiece);
  if (piece != 0) {
    copy_place(m, partner, piece);
    func_8002FEA4(m, piece, 0, 0, uint32_t(kPartnerPieceSide));
  }
  const uint32_t blast = func_80031618(m);
  if (blast == 0) {
    puff(m, work);
    return 0;
  }
  guest_rec e{m, blast};
  e.set(kFxClassSubtype, kBlastClass);
  e.set(kapu::kObjFlags, kBlastFlags);
  copy8(m, work + kapu::kObjPos, blast + kPieceAt);
  e.set(kFxY, uint32_t(w.get(kapu::kObjPosY) - kBlastRise));
  w.set(kSpeed, 0);
  w.set(kLink, blast);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) & ~uint32_t(kapu::kObjFlagDrawn));
  next_stop(w);
  puff(m, work);
  return 0;
}

// Once the explosion has ended: the follow camera behind the player.
uint32_t St05_runner_wreck_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (port::load_u8(m, w.get(kLink)) != 0) return 0;
  guest_rec{m, kapu::kCameraWork}.set(kapu::kCamMode, kFollowCamera);
  func_80039820(m);
  next_stop(w);
  return 0;
}

// The player taken into the scripted hold.
uint32_t St05_runner_player_hold(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (func_80042238(m, kapu::kPl00Work) == 0) return 0;
  store_u8(m, kapu::kPl0Mode, kHeldMode);
  store_u8(m, kapu::kPl0State, 0);
  guest_rec{m, kapu::kPl00Work}.set(kPlStepWord, 0);
  next_player_step(guest_rec{m, work});
  return 0;
}

// The player dodges: scripted input on, the side button away from the
// runner with the jump button for two frames, then ten frames without.
uint32_t St05_runner_player_dodge(module_instance* m, uint32_t work) {
  fn_frame f(m, 32);
  guest_rec w{m, work};
  guest_rec pl{m, kapu::kPl00Work};
  const uint32_t sizes = f.local(0), out = f.local(8);
  port::clear_bytes(m, f.local(0), 24);
  press(m, 0);
  bool count = false;
  switch (pl.get(kPlStep)) {
    case 0:
      store_u8(m, kapu::kPl0State, port::load_u8(m, kapu::kPl0State) + 1);
      pl.set(kPlStep, 1);
      break;
    case 1:
      store_u8(m, kapu::kPl0ActionFlags, port::load_u8(m, kapu::kPl0ActionFlags) | kScriptedPad);
      pl.set(kPlStep, 2);
      break;
    case 2: {
      store_u8(m, sizes, 2);
      store_u8(m, sizes + 2, 9);
      store_u8(m, sizes + 4, 2);
      const uint32_t r = func_80030604(m, work, kapu::kPl00Work, sizes, out);
      const bool left = (r & kLeftSide) != 0;
      pl.set(kPlStep, left ? 10 : 20);
      press(m, buttons(m, left ? kapu::kPl00BtnTurn1 : kapu::kPl00BtnTurn3));
      break;
    }
    case 10:
    case 20: {
      const bool left = pl.get(kPlStep) == 10;
      press(m, buttons(m, left ? kapu::kPl00BtnTurn1 : kapu::kPl00BtnTurn3));
      pl.set(kPlStep, left ? 11 : 21);
      count = true;
      break;
    }
    case 11:
    case 21:
      count = true;
      break;
    default:
      break;
  }
  if (count) pl.set(kPlStepFrames, uint32_t(pl.get(kPlStepFrames) + 1));
  if (pl.get(kPlStepFrames) < kDodgeFrames) return 0;
  pl.set(kPlStepWord, 0);
  next_player_step(w);
  return 0;
}

// Once the crash has happened: the event camera on the wreck.
uint32_t St05_runner_camera_set(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kStop) < kCrashDone) return 0;
  func_8001E6C0(m, 0, 0, 0);
  guest_rec cam{m, kapu::kEventCamera};
  store_u32(m, kapu::kEventCameraEye, uint32_t(w.get(kapu::kObjPosX)) << 16);
  store_u32(m, kapu::kEventCameraEye + 4, (uint32_t(w.get(kapu::kObjPosY)) << 16) - kWreckRise);
  store_u32(m, kapu::kEventCameraEye + 8, uint32_t(w.get(kapu::kObjPosZ)) << 16);
  cam.set(kapu::kEcYaw, (uint32_t(w.get(kObjHeading)) << 16) + kWreckYawOffset);
  cam.set(kapu::kEcPitch, kWreckPitch);
  cam.set(kapu::kEcDistance, kWreckDistance);
  next_player_step(w);
  return 0;
}

// Once the camera has arrived: the player free and shown, the runner done.
uint32_t St05_runner_player_release(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (func_8003A13C(m) != 0) return 0;
  func_80042314(m, kapu::kPl00Work);
  store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) | kPlayerVisible);
  guest_rec{m, work}.set(kapu::kObjStateWord, kEndState);
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_runner_stop,
    PORT_FN(0x80125FF8, St05_runner_step_dispatch),
    PORT_FN(0x8012603C, St05_runner_brake),
    PORT_FN(0x801260D0, St05_runner_bump_wait),
    PORT_FN(0x80126160, St05_runner_crash),
    PORT_FN(0x80126440, St05_runner_wreck_wait),
    PORT_FN(0x8012649C, St05_runner_player_release),
    PORT_FN(0x80126508, St05_runner_player_hold),
    PORT_FN(0x8012656C, St05_runner_player_dodge),
    PORT_FN(0x801266F0, St05_runner_camera_set))
