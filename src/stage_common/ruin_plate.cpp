#include "src/stage_common/ruin_plate.h"

#include <iterator>

#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// The flag each placement byte holds; any other byte holds none.
constexpr int32_t kPlateFlags[] = {1541, 1542, 1540};
constexpr int32_t kNoFlag = -1;

constexpr int32_t kPlateTurn = 0;
constexpr int32_t kScaleUp = 4096;
constexpr int32_t kScalePressed = 16;
constexpr uint32_t kHoldFrames = 128;
constexpr uint32_t kSoundPressed = 286;

constexpr uint32_t kBehaviourUp = 0;
constexpr uint32_t kBehaviourPressed = 1;
constexpr uint32_t kBehaviourDown = 2;

// The hit volume: 60 round, 40 above and 128 before the plate's position,
// the body kind without damage.
constexpr uint32_t kVolumeRadius = 60;
constexpr int32_t kVolumeRise = 40;
constexpr int32_t kVolumeBack = 128;
constexpr uint32_t kVolumeFlags1 = 0;
constexpr uint32_t kVolumeFlags2 = 0xC000;
constexpr uint32_t kVolumeAttack = kAttackEnemyBody;
constexpr uint32_t kVolumeExtra = 0;
constexpr uint32_t kVolumeMask = 128;

// Ruin_plate_main's frame: the volume's centre.
constexpr uint32_t kCentre = 0;
constexpr uint32_t kMainFrameBytes = kapu::kSvectorSize;

int32_t plate_flag(module_instance* m, uint32_t work) {
  const uint32_t b = guest_rec{m, work}.get(kWorkPlaceParam);
  return b < std::size(kPlateFlags) ? kPlateFlags[b] : kNoFlag;
}

}  // namespace

// The plate's frame: its mode routine, then its matrix scaled to its
// height.
uint32_t Ruin_plate_top(module_instance* m, const state_table& modes, uint32_t work) {
  fn_frame f(m, kW80ScaledTopFrameBytes);
  work80_scaled_top(m, f.base(), modes.table, work, kPlateTurn);
  return 0;
}

// The plate's set-up: identity matrix, drawn, its model (sub-id +3), up.
uint32_t Ruin_plate_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  work80_setup_model(m, work, kapu::kObjSubtype.offset);
  w.set(kW80Colour, kW80ColourPlain);
  w.set(kObjSubState, 0);
  w.set(kObjStateBehaviour, 1);
  w.set(kPlateScale, kScaleUp);
  return 0;
}

// The plate's frame: a contact reported last frame presses it; its hit
// volume for this frame; its behaviour; the contact word cleared.
uint32_t Ruin_plate_main(module_instance* m, const state_table& behaviours, uint32_t work) {
  fn_frame f(m, kMainFrameBytes);
  guest_rec w{m, work};
  if (load_u32(m, work + kPlateReceiver) != 0) w.set(kObjBehaviour, kBehaviourPressed);
  const uint32_t centre = f.local(kCentre);
  work80_pos_copy(m, work, centre);
  guest_rec c{m, centre};
  c.set(kapu::kSvY, w.get(kW80PosY) - kVolumeRise);
  c.set(kapu::kSvZ, w.get(kW80PosZ) - kVolumeBack);
  func_800341BC(m, centre, kVolumeRadius, kVolumeFlags1, kVolumeFlags2, w.get(kapu::kObjSlotId),
                work + kPlateReceiver, kVolumeAttack, kVolumeExtra, kVolumeMask);
  run_state(m, behaviours.table, work, kObjBehaviour.offset);
  store_u32(m, work + kPlateReceiver, 0);
  return 0;
}

// A press: the plate's flag set (sound 286 when it was clear), the plate
// flat and held down for 128 frames.
uint32_t Ruin_plate_press(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t flag = plate_flag(m, work);
  if (flag != kNoFlag) {
    if (!Sce_flag_test(m, uint32_t(flag))) Sound_call2(m, kSoundPressed, work + kW80Pos);
    Sce_flag_on(m, uint32_t(flag));
  }
  w.set(kPlateHold, kHoldFrames);
  w.set(kObjBehaviour, kBehaviourDown);
  w.set(kPlateScale, kScalePressed);
  return 0;
}

// Down: counts the hold out, then springs up and clears its flag.
// QUIRK: plates with the same placement byte share the flag; the first to
// spring up clears it under the others.
uint32_t Ruin_plate_hold(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (const uint32_t left = w.get(kPlateHold)) {
    w.set(kPlateHold, left - 1);
    return 0;
  }
  w.set(kObjBehaviour, kBehaviourUp);
  w.set(kPlateScale, kScaleUp);
  const int32_t flag = plate_flag(m, work);
  if (flag != kNoFlag) Sce_flag_off(m, uint32_t(flag));
  return 0;
}

}  // namespace stage_common
