#include "src/q5_st0e/prelude.h"
#include "src/q5_st0e/st0e_spinner.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st0e/st0e_pillar.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0e {
namespace {

constexpr uint32_t kModes = 0x801104A4;  // stage data

// A byte the frame start keeps last frame's value of, beside the previous
// position and angles.
constexpr field<uint8_t> kTrackedByte{12};
constexpr field<uint8_t> kTrackedBytePrev{13};
constexpr field<int8_t> kDamage{115};
constexpr uint32_t kVolumePoint = 204;
constexpr field<int16_t> kVolumeZ{208};
constexpr uint32_t kHitWord = 212;

constexpr uint32_t kFlagTurning = 1551;
constexpr int32_t kTurn = 30;
constexpr int32_t kVolumeSpread = 180;
constexpr uint32_t kVolumeSize = 120, kVolumeFlags = 0x8000, kVolumeOwner = 0x5000000,
                   kVolumeMask = 128;

constexpr uint32_t kLocal = 0;
constexpr uint32_t kFrameBytes = 16;

}  // namespace

// The spinner's frame: its previous position and angles kept, then its mode routine.
uint32_t St0e_spinner_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  w.set(kTrackedBytePrev, w.get(kTrackedByte));
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  run_state(m, kModes, work, kObjState.offset);
  return 0;
}

// Mode 0: cleared and drawn, its model and matrix; its damage and the
// class's life byte from its class record.
uint32_t St0e_spinner_init(module_instance* m, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  guest_rec w{m, work};
  prop_setup(m, work);
  func_8002F9C4(m, work, 0);
  prop_matrix(m, work, f.local(kLocal));
  w.set(kWork268Colour, kColour268Normal);
  w.set(kObjState, 1);
  w.set(kapu::kObjGroundRec, 0);
  const uint32_t rec = load_u32(m, load_u32(m, kapu::kClassRecords268) + 4 * w.get(kapu::kObjClass));
  w.set(kDamage, port::load_u8(m, rec + 10));
  w.set(kWorkHitPoints, port::load_u8(m, rec + 8));
  store_u32(m, work + kHitWord, 0);
  return 0;
}

// Mode 1: turns while flag 1551 is set; three volumes at z - 180, z and
// z + 180. QUIRK: the damage byte is sign-extended into the owner word.
uint32_t St0e_spinner_run(module_instance* m, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  guest_rec w{m, work};
  if (Sce_flag_test(m, kFlagTurning))
    w.set(kapu::kObjAngleX, uint32_t(w.get(kapu::kObjAngleX) + kTurn) & 0xFFF);
  prop_matrix(m, work, f.local(kLocal));
  const uint32_t owner = kVolumeOwner | uint32_t(w.get(kDamage));
  const uint32_t p = work + kVolumePoint;
  const int32_t z = w.get(kapu::kObjPosZ);
  for (const int32_t dz : {0, kVolumeSpread, -kVolumeSpread}) {
    copy8(m, work + kapu::kObjPos, p);
    if (dz == 0) copy8(m, work + kapu::kObjPos, work + kObjDrawPos);
    w.set(kVolumeZ, uint32_t(z + dz));
    func_800341BC(m, p, kVolumeSize, 0, kVolumeFlags, w.get(kapu::kObjSlotId), work + kHitWord,
                  owner, 0, kVolumeMask);
  }
  store_u32(m, work + kHitWord, 0);
  return 0;
}

}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(st0e_spinner,
    PORT_FN(0x801077E8, St0e_spinner_main),
    PORT_FN(0x801078A8, St0e_spinner_init),
    PORT_FN(0x801079BC, St0e_spinner_run))
