#include "src/q5_st07/prelude.h"
#include "src/q5_st07/st07_spinner.h"

#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st07 {
namespace {

// The motion routines by +9 (stage data).
constexpr uint32_t kMotions = 0x80106C08;

constexpr field<uint8_t> kSpinnerSetUp{8};
constexpr field<uint8_t> kSpinnerMotion{9};
constexpr field<uint8_t> kSwayPhase{10};
constexpr field<uint8_t> kSwayWait{11};
constexpr field<int16_t> kSpinnerAngleX{12};
constexpr field<int16_t> kSpinnerAngleY{14};
constexpr field<uint32_t> kSpinnerAnglesXY{12};  // x low, y high
constexpr field<uint16_t> kSpinnerCleared{16};
constexpr field<int16_t> kSpinnerAngleZ{68};
constexpr field<uint32_t> kSpinnerAngleZWord{68};
constexpr uint32_t kSpinnerColour = 0x00808080;

// The set-up and the sway's start face the prop at angles (0, 3072).
constexpr uint32_t kFacingStart = 0x0C000000;

constexpr uint8_t kMotionStill = 0, kMotionSpin = 2;
constexpr int32_t kScaleSpin = 256, kScaleNormal = 512;

// The sway: z steps of 64 between 192 and -192, five frames' rest at each
// end, and a drift of (5, 1) a frame until x passes 384.
constexpr int32_t kSwayStep = 64, kSwayLimit = 192;
constexpr uint8_t kSwayRest = 5;
constexpr int32_t kDriftX = 5, kDriftY = 1, kDriftEndX = 384;

// The spin's steps a frame about x and y.
constexpr int32_t kSpinX = 24, kSpinY = 20;

// The main routine's frame: the model's subtype byte, the scale vector,
// the angles and the rotation.
constexpr uint32_t kLocalSubtype = 0;
constexpr uint32_t kLocalScale = 4;
constexpr uint32_t kLocalAngles = 16;
constexpr uint32_t kLocalRotation = 24;
constexpr uint32_t kMainFrameBytes = kLocalRotation + kapu::kMatrixSize;

// One rest frame: the wait counts down and the phase moves on after its last.
void rest(guest_rec& w, uint8_t next) {
  const uint32_t wait = w.get(kSwayWait);
  w.set(kSwayWait, wait - 1);
  if (wait == 1) w.set(kSwayPhase, next);
}

}  // namespace

// Each frame: set up on the first (drawn, bound to the subtype-0 model,
// facing (0, 3072)); later frames run the motion of +9. Then the matrix:
// scale (half while spinning), rotated by the angles. QUIRK: the motion
// byte indexes the table unchecked.
uint32_t St07_spinner_main(module_instance* m, uint32_t work) {
  fn_frame f(m, kMainFrameBytes);
  guest_rec w{m, work};
  if (w.get(kSpinnerSetUp) == 0) {
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kW80SetupFlags);
    store_u8(m, f.local(kLocalSubtype), 0);
    func_8002F9C4(m, work, f.local(kLocalSubtype));
    w.set(kSpinnerCleared, 0);
    w.set(kW80Colour, kSpinnerColour);
    w.set(kSpinnerAngleZWord, 0);
    w.set(kSpinnerAnglesXY, kFacingStart);
    w.set(kSpinnerSetUp, w.get(kSpinnerSetUp) + 1);
  } else {
    run_state(m, kMotions, work, kSpinnerMotion.offset);
  }
  kapu::matrix_set_identity(m, work + kW80Matrix);
  const int32_t s = w.get(kSpinnerMotion) == kMotionSpin ? kScaleSpin : kScaleNormal;
  guest_rec scale{m, f.local(kLocalScale)};
  scale.set(kapu::kVecX, s);
  scale.set(kapu::kVecY, s);
  scale.set(kapu::kVecZ, s);
  ScaleMatrix(m, work + kW80Matrix, f.local(kLocalScale));
  guest_rec angles{m, f.local(kLocalAngles)};
  angles.set(kapu::kSvX, w.get(kSpinnerAngleX));
  angles.set(kapu::kSvY, w.get(kSpinnerAngleY));
  angles.set(kapu::kSvZ, w.get(kSpinnerAngleZ));
  RotMatrix(m, f.local(kLocalAngles), f.local(kLocalRotation));
  MulMatrix(m, work + kW80Matrix, f.local(kLocalRotation));
  return 0;
}

// Rocks about z between 192 and -192 with rests at each end, drifting
// (5, 1) a frame; past x 384 the prop stands still again.
uint32_t St07_spinner_sway(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kSwayPhase)) {
    case 0:
      w.set(kSpinnerAngleZ, kSwayStep);
      w.set(kSwayPhase, 1);
      w.set(kSpinnerAnglesXY, kFacingStart);
      break;
    case 1:
      w.set(kSpinnerAngleZ, w.get(kSpinnerAngleZ) + kSwayStep);
      if (w.get(kSpinnerAngleZ) >= kSwayLimit) {
        w.set(kSwayPhase, 2);
        w.set(kSwayWait, kSwayRest);
      }
      break;
    case 2:
      rest(w, 3);
      break;
    case 3:
      w.set(kSpinnerAngleZ, w.get(kSpinnerAngleZ) - kSwayStep);
      if (w.get(kSpinnerAngleZ) <= -kSwayLimit) {
        w.set(kSwayPhase, 4);
        w.set(kSwayWait, kSwayRest);
      }
      break;
    case 4:
      rest(w, 1);
      break;
    default:
      break;
  }
  w.set(kW80PosX, w.get(kW80PosX) + kDriftX);
  w.set(kW80PosY, w.get(kW80PosY) + kDriftY);
  if (w.get(kW80PosX) > kDriftEndX) w.set(kSpinnerMotion, kMotionStill);
  return 0;
}

// Spins about x and y.
uint32_t St07_spinner_spin(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kSpinnerAngleX, w.get(kSpinnerAngleX) + kSpinX);
  w.set(kSpinnerAngleY, w.get(kSpinnerAngleY) + kSpinY);
  return 0;
}

}  // namespace q5_st07

using namespace q5_st07;

PORT_GAME_FILE(st07_spinner,
    PORT_FN(0x801043F8, St07_spinner_sway),
    PORT_FN(0x80104520, St07_spinner_spin),
    PORT_FN(0x8010453C, St07_spinner_main))
