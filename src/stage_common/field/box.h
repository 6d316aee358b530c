// Boxes of the field stages: Box, a lidded box that hands over its content
// when talked to, turns a quarter turn or throws its lid when struck, and
// Box2, a plain one; both vanish in an effect under the other kind of hit.
// Box_work is the 80-byte work of standing objects that can be talked to
// (the service points share it). Each copy runs on its overlay's tables.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/prelude.h"

namespace stage_common {

// ---- Box_work ------------------------------------------------------------

constexpr field<uint8_t> kBoxFlags = kapu::kObjFlags;  // kBoxFlag... below
constexpr field<uint8_t> kBoxSlotId = kapu::kObjSlotId;
constexpr field<uint8_t> kBoxClass = kapu::kObjClass;
constexpr field<uint8_t> kBoxType{3};        // Box: 0 closed, 1 open, 2 lid; also the model type
constexpr field<uint8_t> kBoxState = kapu::kObjState;
// Closed Box: 0 wait, 1 talk, 2 spin, with its sub-state; Box2 and the lid
// count their steps in +9.
constexpr field<uint8_t> kBoxBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kBoxSubState = kapu::kObjSubState;
constexpr field<uint8_t> kBoxTurn{11};       // Box: turn in 64ths of a full turn
constexpr field<int8_t> kBoxNumber{12};      // content flag 1024 + this (signed)
constexpr field<uint8_t> kBoxKind{13};       // content kind
constexpr field<uint8_t> kBoxItem{14};       // content item, 255: nothing
constexpr field<uint8_t> kBoxTargetTurn{15};  // Box: in 64ths; Box2: facing in quarter turns
constexpr field<uint32_t> kBoxTalkBlock{16};  // non-zero: the player can address the work
constexpr uint32_t kBoxMatrix = 24;          // rotation (MATRIX)
constexpr uint32_t kBoxPos = 56;             // x, y, z halfwords and the placement halfword
constexpr field<int16_t> kBoxPosX{56};
constexpr field<int16_t> kBoxPosY{58};
constexpr field<int16_t> kBoxPosZ{60};
constexpr field<int16_t> kBoxPlacement{62};  // the gate flag until set-up moves it to +68
constexpr field<uint32_t> kBoxColour{64};
constexpr field<uint32_t> kBoxGate{68};      // gate flag number, 0: none
constexpr field<uint32_t> kBoxHit{72};       // hit word of the touch volume
constexpr field<uint32_t> kBoxHitMark{76};
constexpr uint32_t kBoxHitBytes = 8;         // the hit and mark words

// The lid: its box, its 16.16 height and vertical speed (positive up).
constexpr field<uint32_t> kLidBox = kBoxGate;
constexpr field<int32_t> kLidHeight{72};
constexpr field<int32_t> kLidRise{76};

// Flags +0: bits 0 and 1 make the work visible, bit 2 has the player's
// talk search take its position from +56.
constexpr uint32_t kBoxFlagsAtInit = 0x06;

// Box types (+3).
constexpr uint32_t kBoxClosed = 0;
constexpr uint32_t kBoxOpen = 1;
constexpr uint32_t kBoxLid = 2;

// ---- the copies' tables -----------------------------------------------------

// A copy's box data: Box's state table, its type table and the closed box's
// behaviour table, Box's talk data block, the eight wobble angles, Box2's
// state table and talk data block.
struct box_tables {
  uint32_t states;
  uint32_t types;
  uint32_t closed_steps;
  uint32_t talk_block;
  uint32_t wobble;
  uint32_t box2_states;
  uint32_t box2_talk_block;
};

// The state table of the 80-byte objects whose class routine clears their
// hit word (+72) after the state routine.
struct hitclear_table {
  uint32_t table;
};

// Box state 0: flags, the gate flag, the model, the facing, the talk block.
uint32_t Box_init(module_instance* m, const box_tables& c, uint32_t box);
// Box state 1: the routine of the type; a closed or open box is drawn and
// keeps its touch volume.
uint32_t Box_main(module_instance* m, const box_tables& c, uint32_t box);
// Box state 2 (and Box2 state 3): the burst effect, then the box is
// released; with the effect pool full it tries again next frame.
uint32_t Box_burst(module_instance* m, uint32_t box);
// The closed box waiting: talk opens it, a forced knock-back spins it (or
// throws the lid of an empty box), a negative hit bursts it.
uint32_t Box_wait(module_instance* m, uint32_t box);
// 1 while the box has something to give.
uint32_t Box_has_content(module_instance* m, uint32_t box);
// Makes the lid work and turns the box into an open box.
uint32_t Box_init_with_lid(module_instance* m, uint32_t box);
// The closed box handing over its content through the text system.
uint32_t Box_open_talk(module_instance* m, uint32_t box);
// The closed box turning a quarter turn; content kind 1 shows its message.
uint32_t Box_spin(module_instance* m, const box_tables& c, uint32_t box);
// The open box wobbling while its lid is up.
uint32_t Box_open_pose(module_instance* m, const box_tables& c, uint32_t box);
// The lid's flight; the box closes when it falls back.
uint32_t Box_lid_fly(module_instance* m, const box_tables& c, uint32_t lid);
// The three class-16 works of a kind 1 item 16 box.
uint32_t Box_init_parts(module_instance* m, uint32_t box);

// Box2: the class routine, its set-up, waiting, hand-over and content test.
uint32_t Box2_main(module_instance* m, const box_tables& c, uint32_t box);
uint32_t Box2_init(module_instance* m, const box_tables& c, uint32_t box);
uint32_t Box2_idle(module_instance* m, uint32_t box);
uint32_t Box2_open_talk(module_instance* m, uint32_t box);
uint32_t Box2_has_content(module_instance* m, uint32_t box);

// The class routine of other 80-byte stage objects: the state routine,
// then the hit word (+72) cleared.
uint32_t Obj_state_dispatch_hitclear(module_instance* m, const hitclear_table& c, uint32_t work);

}  // namespace stage_common
