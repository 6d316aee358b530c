// Downtown's standing mover model: a still object that borrows the grid
// movers' class for its model, faces one of eight headings and is drawn at
// one eighth scale every frame.
#include <cstdint>

#include "src/q5_st08/st08_st08.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st08 {

namespace {

constexpr uint32_t kStates = 0x80113FE0;
constexpr uint32_t kCollisionRecord = 0x80113FEC;
constexpr uint32_t kMoverClass = 4, kPropClass = 47;
constexpr field<uint8_t> kHeadingIndex{12};
constexpr uint32_t kModelMatrix = kapu::kDetMatrix;
constexpr uint32_t kDrawPos = kapu::kDetPos;
constexpr field<uint32_t> kColour{180};
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kShown = 0x06;
constexpr uint32_t kHeadings = 7, kHeadingShift = 9;
constexpr int32_t kScale = 512;
constexpr uint32_t kPropHitPoints = 1024;  // the hit-point halfword +110, never lowered here
constexpr uint32_t kDrawKind = 1, kDrawFlags = 0x1000008;

void pose(module_instance* m, uint32_t work) {
  fn_frame f(m, kapu::kVectorSize);
  RotMatrixYXZ(m, work + kapu::kObjAngles, work + kModelMatrix);
  guest_rec s{m, f.local(0)};
  s.set(kapu::kVecX, uint32_t(kScale));
  s.set(kapu::kVecY, uint32_t(kScale));
  s.set(kapu::kVecZ, uint32_t(kScale));
  ScaleMatrix(m, work + kModelMatrix, s.addr);
}

}  // namespace

// The model's class routine: its state, its matrix and a draw-list entry.
uint32_t St08_mover_prop_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  stage_common::save_previous_position(m, work);
  stage_common::run_state(m, kStates, work, kapu::kObjState.offset);
  pose(m, work);
  func_80051B68(m, work, kDrawKind, uint32_t(-1), kDrawFlags);
  return 0;
}

// Set-up: the grid movers' model of its subtype (bound under class 4),
// then class 47, heading (+12 & 7) x 512, its collision record.
uint32_t St08_mover_prop_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  port::clear_bytes(m, work + kapu::kObjAngles, 8);
  w.set(kapu::kObjClass, kMoverClass);
  port::clear_bytes(m, work + 112, 8);
  port::clear_bytes(m, work + 100, 4);
  stage_common::copy8(m, work + kapu::kObjPos, work + kDrawPos);
  port::clear_bytes(m, work + kapu::kObjVel, 8);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kShown);
  // QUIRK: only the low three bits of the index count.
  w.set(kapu::kObjHeading, (w.get(kHeadingIndex) & kHeadings) << kHeadingShift);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  w.set(kapu::kObjClass, kPropClass);
  pose(m, work);
  w.set(kapu::kObjGroundRec, kCollisionRecord);
  w.set(stage_common::kWorkHitPoints, kPropHitPoints);
  w.set(kColour, kGrey);
  w.set(kapu::kObjExamineBox, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(st08_mover_prop,
    PORT_FN(0x8010A6F0, St08_mover_prop_main),
    PORT_FN(0x8010A7E4, St08_mover_prop_init))
