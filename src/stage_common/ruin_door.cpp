#include "src/stage_common/ruin_door.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// The two doors: the point of the map cell each blocks (in room 2's grid)
// and its closed and open collision data ids.
struct door_cell {
  int32_t x, y, z;
  uint32_t closed, open;
};
constexpr door_cell kFirstDoor{-2304, -299, -8960, 0x61302, 0x60302};
constexpr door_cell kSecondDoor{-5888, -683, -8960, 0x61402, 0x60402};
constexpr uint32_t kDoorGrid = 2;
constexpr uint32_t kNoCell = 0;

constexpr uint32_t kParamByte1AtSetup = 40;
constexpr uint32_t kParamByte2AtSetup = 120;

// Opening: the player nearer than 900, and the heading from the door to the
// player within 256 of its facing + 1024 (the player's own facing is let
// through whatever it is).
constexpr uint32_t kOpenDistance = 900;
constexpr int32_t kWedgeCentre = 1024;
constexpr uint32_t kWedgeHalf = 256;
constexpr uint32_t kAnyFacing = 2048;
constexpr uint32_t kSoundOpen = 373;

// The swing: 80 a frame back from 0 to a quarter turn short of a full one.
constexpr int32_t kSwingStep = 80;
constexpr int32_t kSwingOpen = 3072;
constexpr uint32_t kBehaviourOpening = 1;
constexpr uint32_t kBehaviourOpen = 2;

constexpr uint32_t kOne = uint32_t(port::kFullTurn);

// Frames: Ruin_door_top's scale vector; the set-up's cell point; the
// wait's 16.16 door position and cell point.
constexpr uint32_t kTopScale = 0;
constexpr uint32_t kTopFrameBytes = kapu::kVectorSize;
constexpr uint32_t kInitPoint = 0;
constexpr uint32_t kInitFrameBytes = kapu::kSvectorSize;
constexpr uint32_t kWaitPos16 = 0;
constexpr uint32_t kWaitPoint = kapu::kVectorSize;
constexpr uint32_t kWaitFrameBytes = kapu::kVectorSize + kapu::kSvectorSize;

const door_cell& door_of(module_instance* m, uint32_t work) {
  return guest_rec{m, work}.get(kDoorWhich) == 0 ? kFirstDoor : kSecondDoor;
}

// Puts collision data `id` into the door's map cell, found from its point
// (written at `point`) in room 2's grid.
void door_cell_data(module_instance* m, const door_cell& d, uint32_t point, uint32_t id) {
  guest_rec p{m, point};
  p.set(kapu::kSvX, uint32_t(d.x));
  p.set(kapu::kSvY, uint32_t(d.y));
  p.set(kapu::kSvZ, uint32_t(d.z));
  const uint32_t cell = func_80048D08(m, kDoorGrid, point);
  // MENDED: outside room 2's grid the lookup answers 0, the "no cell"
  // answer, and the console still stored the data through that null record
  // (into the first bytes of memory); here nothing is swapped
  // (DoorTestCopy.APointOutsideTheGridSwapsNothing).
  if (cell != kNoCell) func_8003AC9C(m, cell, id);
}

}  // namespace

// The door's frame: its mode routine, then its matrix from its rotation at
// full scale.
uint32_t Ruin_door_top(module_instance* m, const state_table& modes, uint32_t work) {
  fn_frame f(m, kTopFrameBytes);
  const uint32_t scale = f.local(kTopScale);
  port::clear_bytes(m, scale, kTopFrameBytes);
  run_state(m, modes.table, work, kObjState.offset);
  RotMatrixYXZ(m, work + kW80Rot, work + kW80Matrix);
  guest_rec s{m, scale};
  s.set(kapu::kVecX, kOne);
  s.set(kapu::kVecY, kOne);
  s.set(kapu::kVecZ, kOne);
  ScaleMatrix(m, work + kW80Matrix, scale);
  return 0;
}

// The door's set-up: closed, drawn, its model (sub-id +3), and its closed
// collision data in its map cell.
uint32_t Ruin_door_init(module_instance* m, uint32_t work) {
  fn_frame f(m, kInitFrameBytes);
  guest_rec w{m, work};
  w.set(kDoorSwing, 0);
  store_u32(m, work + kW80Rot, 0);
  work80_setup_flags(m, work);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  w.set(kW80Colour, kW80ColourPlain);
  w.set(kObjStateBehaviour, 1);
  w.set(kapu::kObjParamByte1, kParamByte1AtSetup);
  w.set(kapu::kObjParamByte2, kParamByte2AtSetup);
  const door_cell& d = door_of(m, work);
  door_cell_data(m, d, f.local(kInitPoint), d.closed);
  return 0;
}

// Closed: opens (open collision data, sound 373) once the player is near
// and inside the door's wedge.
uint32_t Ruin_door_wait(module_instance* m, uint32_t work) {
  fn_frame f(m, kWaitFrameBytes);
  guest_rec w{m, work}, pl{m, kapu::kPl00Work};
  if (func_800302E4(m, kapu::kPl00Work + kapu::kPl00Pos, work + kW80Pos) >= kOpenDistance) return 0;
  guest_rec pos{m, f.local(kWaitPos16)};
  pos.set(kapu::kVecX, port::shl(uint32_t(w.get(kW80PosX)), port::kFractionBits));
  pos.set(kapu::kVecY, port::shl(uint32_t(w.get(kW80PosY)), port::kFractionBits));
  pos.set(kapu::kVecZ, port::shl(uint32_t(w.get(kW80PosZ)), port::kFractionBits));
  if (!func_80031DCC(m, pos.addr, uint32_t(w.get(kW80Facing) + kWedgeCentre), kWedgeHalf,
                     kapu::kPl00Work + kapu::kPl00Pos16, uint32_t(pl.get(kapu::kPl00Heading)),
                     kAnyFacing))
    return 0;
  w.set(kObjBehaviour, kBehaviourOpening);
  const door_cell& d = door_of(m, work);
  door_cell_data(m, d, f.local(kWaitPoint), d.open);
  Sound_call2(m, kSoundOpen, work + kW80Pos);
  return 0;
}

// Opening: swings 80 a frame until it stands open at 3072.
uint32_t Ruin_door_open(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t r = int32_t(uint32_t(w.get(kDoorSwing) - kSwingStep) & port::kAngleMask);
  w.set(kDoorSwing, uint32_t(r));
  if (r <= kSwingOpen) {
    w.set(kObjBehaviour, kBehaviourOpen);
    w.set(kDoorSwing, kSwingOpen);
  }
  return 0;
}

}  // namespace stage_common
