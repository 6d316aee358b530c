// The frame the ruin enemies share (the gunner, the leaper and the families
// built on their shape): the fields every one of them keeps in its 960-byte
// work, where each family keeps its own block of state words, the per-frame
// main routine, the class-data rows and the death that leaves a burst.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/hit_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/prelude.h"
#include "src/stage_common/enemy_conventions.h"

namespace stage_common {

// Header fields the ruin families use beyond the object system's.
constexpr field<int16_t> kRuinTurnLimit{100};  // written as a 32-bit zero at set-up
constexpr field<uint32_t> kRuinTurnWord{100};
constexpr field<int16_t> kRuinTurnStep{102};
constexpr field<int16_t> kRuinHitPoints = stage_common::kWorkHitPoints;
constexpr field<int16_t> kRuinMaxHitPoints = stage_common::kWorkStartHitPoints;
constexpr field<int16_t> kRuinPrevHitPoints{178};
constexpr field<int16_t> kRuinFlagParam{26};   // placement: scenario flag number
constexpr uint32_t kRuinModelCentre = kapu::kObjPartPos;  // part 0's point, +384

// Model colours: the normal tint every frame starts with, and the flash of
// a frame with a damaging hit.
constexpr uint32_t kRuinColourNormal = 0x4210;
constexpr uint32_t kRuinColourFlash = 0x7FFF;
constexpr uint32_t kRuinScaleNormal = 512;

// The state-flag bits the frames share.
constexpr uint32_t kRuinFinished = 0x01;
constexpr uint32_t kRuinDamageable = 0x02;
constexpr uint32_t kRuinVolume = 0x04;
constexpr uint32_t kRuinReactive = 0x08;
constexpr uint32_t kRuinInRange = 0x10;

// Hit word bits (the hit result record's first word).
constexpr uint32_t kHitDamageMask = 0x00FFFFFF;
constexpr uint32_t kHitDamageLow = 0xFFFF;
constexpr uint32_t kHitKindMask = 0x38000000;
constexpr uint32_t kHitHeavy = 0x20000000;
constexpr uint32_t kHitReachedPlayer = 0x02000000;
constexpr uint32_t kHitPointIsAttacker = 0x0001;

// Where a family keeps its block of state words, and its body volume's size.
struct ruin_enemy_layout {
  field<int16_t> flags;
  field<uint16_t> random;
  field<uint16_t> power;        // contact power the body volume carries
  field<int16_t> accumulator;   // damage accumulator
  uint32_t volume;              // 8 bytes: the volume's position
  uint32_t result;              // 16-byte hit result record
  uint32_t target;              // 16-byte target record
  uint32_t volume_size;
};

// The per-frame main routine of a ruin enemy: keeps the frame's start,
// draws a random word, runs the mode routine of `modes` by the mode byte,
// applies the animation the mode asked for, drops the shadow and registers
// the body volume, then clears the hit word for the next frame's outcome.
uint32_t ruin_enemy_frame(module_instance* m, const ruin_enemy_layout& l, uint32_t modes,
                          uint32_t work);

// Class data of the 1444-byte pool: kapu::kClassRecords1444 holds the
// address of a table of record addresses by class, each record 16-byte rows.

// The 16-byte class-data row of a 960-byte work's class for `variant`.
uint32_t ruin_class_row(module_instance* m, uint32_t work, uint32_t variant);
constexpr field<uint32_t> kRowBurst{0};
constexpr field<uint8_t> kRowHitPoints{8};
constexpr field<uint8_t> kRowStaggerLimit{9};
constexpr field<uint8_t> kRowContactPower{10};
constexpr field<uint8_t> kRowLandingPower{11};
constexpr field<uint8_t> kRowShotCooldown{12};
constexpr field<int8_t> kRowTargetKind{15};

// The common blast effect a dying enemy leaves at its position: a 72-byte
// work of class 0x80, subtype 0x41; its address, 0 when the pool is full.
uint32_t ruin_death_blast(module_instance* m, uint32_t work);
// The same effect work with another subtype, placed at the 8 bytes at
// `point`.
uint32_t ruin_blast_at(module_instance* m, uint32_t subtype, uint32_t point);

// The flag word of a family's layout, read and written as 16 bits.
inline uint32_t ruin_flags(module_instance* m, const ruin_enemy_layout& l, uint32_t work) {
  return guest_rec{m, work}.get(l.flags);
}
inline void ruin_set_flags(module_instance* m, const ruin_enemy_layout& l, uint32_t work,
                           uint32_t flags) {
  guest_rec{m, work}.set(l.flags, flags);
}

// The four state bytes +8..+11 in one store.
inline void ruin_set_states(guest_rec w, uint32_t mode, uint32_t behaviour, uint32_t sub_state) {
  w.set(kapu::kObjStateWord, mode | behaviour << 8 | sub_state << 16);
}

// Enters behaviour `behaviour` at its sub-state 0 (the halfword +10 cleared
// first).
inline void ruin_enter(guest_rec w, uint32_t behaviour) {
  w.set(kapu::kObjSubStateStep, 0);
  w.set(kapu::kObjBehaviour, behaviour);
}

}  // namespace stage_common
