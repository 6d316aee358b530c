#include "src/q5_st0e/prelude.h"
#include "src/q5_st0e/st0e_slab.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st0e/st0e_pillar.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0e {
namespace {

// Stage data: modes and behaviours.
constexpr uint32_t kModes = 0x801104EC;
constexpr uint32_t kBehaviours = 0x801104F8;

constexpr field<uint8_t> kPlace{12};
constexpr field<int16_t> kTilt = kapu::kObjAngleZ;
// The placement bytes +13 and +14 the set-up gives their start values; the
// slab's own steps never read them.
constexpr uint32_t kSetupParam1 = 40, kSetupParam2 = 120;

constexpr uint32_t kNear = 900;
constexpr int32_t kSideTurn = 1024;
constexpr uint32_t kSideCone = 256, kAnyFacing = 2048;
constexpr int32_t kTipStep = 80, kTipped = 3072;
constexpr uint32_t kGrid = 2;
using kapu::kPl0Facing;
using kapu::kPl0Pos16;

struct place {
  int32_t x, y, z;
  uint32_t tipped;
};
constexpr place kPlaceA{-2304, -299, -8960, 0x60302};
constexpr place kPlaceB{-5888, -683, -8960, 0x60402};

constexpr uint32_t kLocal = 0;
constexpr uint32_t kFrameBytes = 16;

}  // namespace

// The mode routine, then the model matrix.
uint32_t Ruin_slab_main(module_instance* m, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  run_state(m, kModes, work, kObjState.offset);
  prop_matrix(m, work, f.local(kLocal));
  return 0;
}

// Mode 0: cleared and drawn with its model; waits from the next frame.
uint32_t Ruin_slab_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  prop_setup(m, work);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  w.set(kObjStateBehaviour, 1);
  w.set(kWork268Colour, kW80ColourPlain);
  w.set(kapu::kObjParamByte1, kSetupParam1);
  w.set(kapu::kObjParamByte2, kSetupParam2);
  return 0;
}

// A ruin slab's frame: its previous angles kept, then its behaviour routine.
uint32_t Ruin_slab_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  run_state(m, kBehaviours, work, kObjBehaviour.offset);
  return 0;
}

// Behaviour 0: a player nearer than 900 at its side (the facing + 1024,
// within 256) starts the tip, and the ground of its place (+12) changes.
uint32_t Ruin_slab_wait(module_instance* m, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  guest_rec w{m, work};
  if (func_80030254(m, kapu::kPl00Work, work) >= kNear) return 0;
  if (func_80031DCC(m, work + kapu::kObjPos16, uint32_t(w.get(kapu::kObjHeading) + kSideTurn),
                    kSideCone, kPl0Pos16, uint32_t(port::load_s16(m, kPl0Facing)),
                    kAnyFacing) == 0)
    return 0;
  w.set(kObjBehaviour, 1);
  const place& p = w.get(kPlace) == 0 ? kPlaceA : kPlaceB;
  const uint32_t point = f.local(kLocal);
  port::store_u16(m, point, uint32_t(p.x));
  port::store_u16(m, point + 2, uint32_t(p.y));
  port::store_u16(m, point + 4, uint32_t(p.z));
  func_8003AC9C(m, func_80048D08(m, kGrid, point), p.tipped);
  return 0;
}

// Behaviour 1: 80 a frame about z until it lies at 3072.
uint32_t Ruin_slab_tip(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t a = (w.get(kTilt) - kTipStep) & 0xFFF;
  w.set(kTilt, uint32_t(a));
  if (a <= kTipped) {
    w.set(kTilt, kTipped);
    w.set(kObjBehaviour, 2);
  }
  return 0;
}

}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(st0e_slab,
    PORT_FN(0x801082D8, Ruin_slab_main),
    PORT_FN(0x8010834C, Ruin_slab_init),
    PORT_FN(0x801083EC, Ruin_slab_run),
    PORT_FN(0x80108448, Ruin_slab_wait),
    PORT_FN(0x80108540, Ruin_slab_tip))
