// Stage 17's circling flyer (the 1444-byte mover): it circles the room's
// centre dropping objects in threes, leaves now and then for an attack run
// or a swoop and is put back at its home point; eight hit volumes on its
// parts take its hit points, and at none left it sinks trailing smoke. The
// swoop's sub-states and the dying mode are the stage's other routines:
// they find the bytes named here.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st17/prelude.h"

namespace q5_st17 {

// State +8: 0 start, 1 running, 2 after the death. Mode +9: the values
// below; sub-state +10 within modes 1 and 2.
enum st17_mover_mode : uint32_t { kMoverCircle = 0, kMoverRun, kMoverSwoop, kMoverDying };
constexpr uint32_t kMoverDone = 2;  // state after the death sequence
constexpr field<uint8_t> kMoverEnded{12};  // 1 once the dying mode is over

constexpr field<int16_t> kMoverCircleAngle{1248};
constexpr field<int16_t> kMoverTimer{1250};      // the mode's or sub-state's timer
constexpr field<int16_t> kMoverDropTimer{1252};  // drops in mode 0, fire in mode 1
constexpr field<uint32_t> kMoverTimers{1250};    // both in one store
constexpr field<int16_t> kMoverDropCount{1254};
constexpr uint32_t kMoverCentre = 1256;          // 8 bytes, cleared at start
constexpr field<int16_t> kMoverCentreY{1258};
constexpr uint32_t kMoverHome = 1264;            // x, y, z and a spare halfword
constexpr field<int16_t> kMoverHomeX{1264};
constexpr field<int16_t> kMoverHomeY{1266};
constexpr field<int16_t> kMoverHomeZ{1268};
constexpr field<int16_t> kMoverHomeHeading{1272};
constexpr uint32_t kMoverPivot = 1274;           // the attack run's turn pivot
constexpr field<int16_t> kMoverPivotAngle{1282};
constexpr uint32_t kMoverSmoke = 1284;           // four emitter addresses from the death
constexpr uint32_t kMoverSmokeCount = 4;

// The class's private words: eight hit-volume positions and their eight
// hit records {hit word, mark word}.
constexpr uint32_t kMoverVolumePos = 0x80122A88;
constexpr uint32_t kMoverVolumeHits = 0x80122AC8;
constexpr uint32_t kMoverVolumes = 8;

uint32_t St17_mover_init(module_instance* m, uint32_t work);
uint32_t St17_mover_main(module_instance* m, uint32_t work);
uint32_t St17_mover_damage(module_instance* m, uint32_t work);
uint32_t St17_mover_hit_register(module_instance* m, uint32_t work);
uint32_t St17_mover_die(module_instance* m, uint32_t work);
uint32_t St17_mover_circle(module_instance* m, uint32_t work);
uint32_t St17_mover_drop(module_instance* m, uint32_t work);
uint32_t St17_mover_swoop_start(module_instance* m, uint32_t work);
uint32_t St17_mover_run_start(module_instance* m, uint32_t work);
uint32_t St17_mover_home_reset(module_instance* m, uint32_t work);

uint32_t St17_mover_run_out(module_instance* m, uint32_t work);
uint32_t St17_mover_run_turn(module_instance* m, uint32_t work);
uint32_t St17_mover_run_attack(module_instance* m, uint32_t work);
uint32_t St17_mover_run_turn2(module_instance* m, uint32_t work);
uint32_t St17_mover_run_back(module_instance* m, uint32_t work);
uint32_t St17_mover_fire_check(module_instance* m, uint32_t work);
uint32_t St17_mover_shot_spawn(module_instance* m, uint32_t work, uint32_t muzzle, uint32_t level);

}  // namespace q5_st17
