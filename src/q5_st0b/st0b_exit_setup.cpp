// Stage 0B's exit cutscene set-up: the room cleared of its stage objects,
// the cutscene's camera path and steps installed, its ten objects spawned
// and the player put under script control.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace q5_st0b {

using namespace stage_common;

namespace {

// The cutscene's data in the overlay: camera key-frame lists (this stage's
// and the other's), the first step record and the ten spawn records.
constexpr uint32_t kCameraHere = 0x80120214;
constexpr uint32_t kCameraElsewhere = 0x80120114;
constexpr uint32_t kFirstStep = 0x80120324;
constexpr uint32_t kSpawnRecords = 0x801200D8;
constexpr uint32_t kSpawnRecordBytes = 20;
constexpr uint32_t kSpawnCount = 10;
constexpr uint32_t kThisStage = 0x0B;

// The exit object's current step record.
constexpr field<uint32_t> kExitStep{164};
// Camera point (0, 0, 0) in mode 3.
constexpr uint32_t kPoolsOfStageWorks = 0x56;  // 960, 1444, 268 (32 slots), stage 72-byte
constexpr uint32_t kFree = 0x80;
// The player's scripted mode: mode 3, state 1, routine 0.
constexpr field<uint32_t> kPlRoutineWord{12};
constexpr uint32_t kScriptedMode = 3, kScriptedState = 1;

}  // namespace

// Clears the room, installs the camera path and the step list, spawns the
// ten objects (a record the pools refuse is skipped) and hands the player
// to the scripted routines from routine 0.
uint32_t St0b_area_objects_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_8001E6C0(m, 0, 0, 0);
  Obj_work_flag_change(m, kPoolsOfStageWorks, kFree);
  const bool here = port::load_u8(m, kapu::kStageByte) == kThisStage;
  store_u32(m, kapu::kEventCameraList, here ? kCameraHere : kCameraElsewhere);
  guest_rec{m, work}.set(kExitStep, kFirstStep);
  for (uint32_t k = 0; k < kSpawnCount; ++k)
    func_8001EAE8(m, kSpawnRecords + kSpawnRecordBytes * k);
  guest_rec pl{m, kapu::kPl00Work};
  pl.set(kapu::kPl00Mode, kScriptedMode);
  pl.set(kapu::kPl00State, kScriptedState);
  pl.set(kPlRoutineWord, 0);
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_exit_setup,
    PORT_FN(0x80118C34, St0b_area_objects_setup))
