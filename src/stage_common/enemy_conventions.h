// What every object family of the ruins and field stages shares: the work
// fields they give one meaning, the receiver block and attack word of their
// hit volumes, the sight record, the 80-byte gimmick work, the small routine
// shapes their tables name (step pair selector, release per pool, empty
// routine) and the helpers of their frame (frame-start save, weighted
// choice, blow direction).
//
// A family's chain: its pool's runner calls the class routine the stage's
// class tables name; that is a mode dispatcher (state_dispatch.h's
// Obj_state_dispatch over the family's mode table, +8) or the family's frame
// routine; mode 0 sets the work up and ends by setting mode 1; mode 1 runs
// the behaviour table (+9, Obj_state9_dispatch), whose rows are family
// routines, step pair selectors or sub-state dispatchers (+10,
// Obj_substate_dispatch). Whoever changes the behaviour writes +9 and
// clears +10 and +11; a routine that changes its own byte runs the new
// routine from the next call on.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/prelude.h"

namespace stage_common {

// ---- work fields -------------------------------------------------------------
// (960-, 1444- and 268-byte works up to +128; 960- and 1444-byte works from
// +164 on; the rest of a work is each family's own.)

// State bytes as the families use them, by the work record's names: the
// state (+8), the behaviour within it (+9), the sub-state within that (+10,
// 0 on its first frame) and its sub-step (+11), cleared with it.
using kapu::kObjBehaviour;
using kapu::kObjState;
using kapu::kObjStateBehaviour;  // state 1, behaviour 0 in one store: 0x0001
using kapu::kObjSubState;
using kapu::kObjSubStateStep;  // +10 and +11: 0 clears both
using kapu::kObjSubStep;
// The placement record's parameter byte (+5), copied by the spawners.
constexpr field<uint8_t> kWorkPlaceParam{5};

constexpr field<int16_t> kWorkGravity = kapu::kObjAccelY;  // added to +70 while airborne
// The x and y components of the velocity and of the acceleration, each pair
// as one word (one store clears both).
constexpr field<uint32_t> kWorkVelXY{kapu::kObjVelX.offset};
constexpr field<uint32_t> kWorkAccelXY{kapu::kObjAccelX.offset};
// +100..+103: each family's own (a turn speed, a heading to turn to, a
// shot's heading and pitch, tint bytes); a set-up clears them as one word.
constexpr field<uint32_t> kWorkFamilyWord{100};
constexpr field<int16_t> kWorkFamilyHalfLow{kWorkFamilyWord.offset};
constexpr field<int16_t> kWorkFamilyHalfHigh{kWorkFamilyWord.offset + 2};
constexpr field<int16_t> kWorkHitPoints{110};
constexpr field<uint8_t> kWorkAirborne = kapu::kObjAirborne;  // 0 once on the ground
constexpr field<uint8_t> kWorkPrevAirborne{117};
constexpr field<uint32_t> kWorkCollRecord = kapu::kObjGroundRec;  // 12-byte collision record, or 0
constexpr field<uint32_t> kWorkPlayerDist = kapu::kObjDistPl0;  // squared, horizontal
constexpr field<int16_t> kWorkStartHitPoints{176};
// The start hit points and the halfword after them, cleared as one word.
constexpr field<uint32_t> kWorkStartHitPointsWord{kWorkStartHitPoints.offset};
constexpr field<uint16_t> kWorkColour = kapu::kObjColour;  // 15-bit model colour
constexpr field<uint32_t> kWork268Colour{180};             // 24-bit, 268-byte works

constexpr uint32_t kColourNormal = 0x4210;
constexpr uint32_t kColourHitFlash = 0x7FFF;  // for the frame a blow lands
constexpr uint32_t kColour268Normal = 0x00808080;

// The hit volume of a work's k-th model part: its world position.
inline uint32_t part_point(uint32_t work, uint32_t k) { return work + kapu::kObjPartPos + 8 * k; }

// ---- hit volumes ---------------------------------------------------------------

// Receiver block (16 bytes at an offset each family names), filled by the
// hit processing for a volume registered with its address: the hit word
// (low 24 bits this frame's damage, the sum of the low 16 bits of each
// contact's attack word; top byte the other volumes' kinds, or-ed), the
// mask word written at registration, and the source: the other volume's
// point or a direction vector, bit 0 of +14 telling which (written only for
// a volume registered with kVolumeSource).
constexpr field<uint32_t> kRecvHitWord{0};
constexpr field<uint32_t> kRecvMask{4};
constexpr uint32_t kRecvSource = 8;  // x, y, z i16
constexpr field<uint16_t> kRecvSourceFlag{14};
constexpr uint32_t kRecvSourceIsPoint = 1;
constexpr uint32_t kRecvBytes = 16;

constexpr uint32_t kHitDamageBits = 0x00FFFFFF;  // of the hit word
constexpr uint32_t kAttackDamageBits = 0xFFFF;   // of an attack word

// Attack words (the owner value of a registration): low 16 bits the damage,
// top byte the kind.
constexpr uint32_t kAttackEnemyBody = 0x04000000;
constexpr uint32_t kAttackPlayerBody = 0x02000000;
constexpr uint32_t kAttackWeaponKinds = 0x38000000;  // a blow of the player's weapons
constexpr uint32_t kAttackHeavy = 0x20000000;        // a heavy blow
// Registration extras: the source written to the receiver block.
constexpr uint32_t kVolumeSource = 0x00800000;

// Sounds of the damage step, at the work's position.
constexpr uint32_t kSoundBlowCounts = 160;
constexpr uint32_t kSoundDeath = 161;
constexpr uint32_t kSoundKnockBack = 162;
constexpr uint32_t kSoundBlowIgnored = 163;

// ---- sight record ----------------------------------------------------------------

// 16 bytes at an offset each family names: set up by func_80036478(record,
// kind, height offset), refreshed by func_8003648C(record, work), which
// answers 1 while the player is in sight.
constexpr field<uint8_t> kSightKind{6};
constexpr field<uint8_t> kSightState{7};  // 0 looking, 1 probing, 2 seen
constexpr field<int8_t> kSightHeight{15};  // height offset / 16
constexpr uint32_t kSightBytes = 16;

// ---- the 80-byte gimmick work (Obj_work80) -------------------------------------
// The header bytes +0..+10 as above, then: +11 the family's counter, +12..+15
// the placement parameter word (the placement record's +8..+11), +16 an
// examine record (a target of the player's target search while non-zero),
// +20 the model block, +24 the model matrix (its x translation +44, which the
// drawers do not read, is a family word), +48 the rotation vector (+50 the
// facing), +56 the position, +64 the colour word, +72/+76 the hit and mask
// words of the work's receiver block (or a linked work).

// The byte after the state bytes (the work record's step byte), cleared when
// the work is allocated: each family's counter (a fold or open count, a hold,
// a lift's slot, a sound-played mark).
constexpr field<uint8_t> kW80Counter = kapu::kObjSubStep;
// The parameter word's bytes are the work record's kObjParamByte0..3.
constexpr field<int32_t> kW80Examine = kapu::kObjExamineBox;
constexpr uint32_t kW80Matrix = 24;  // nine i16, 4096 = 1.0
// The model matrix's x translation: the drawers do not read it, so each
// family keeps a word of its own there (a scale, a base height).
constexpr field<int32_t> kW80MatrixTx = kapu::kMatTx.within(kW80Matrix);
constexpr uint32_t kW80Rot = 48;  // x, y (facing), z i16
constexpr field<int16_t> kW80RotX = kapu::kSvX.within(kW80Rot);
constexpr field<int16_t> kW80Facing = kapu::kSvY.within(kW80Rot);
constexpr field<int16_t> kW80RotZ = kapu::kSvZ.within(kW80Rot);
constexpr uint32_t kW80Pos = kapu::kSmallPos2;
constexpr field<int16_t> kW80PosX = kapu::kSvX.within(kW80Pos);
constexpr field<int16_t> kW80PosY = kapu::kSvY.within(kW80Pos);
constexpr field<int16_t> kW80PosZ = kapu::kSvZ.within(kW80Pos);
constexpr field<uint32_t> kW80Colour{64};
// The first two words of a receiver block (a volume registered without
// kVolumeSource writes no more): the hit word and the mask word. Families
// without a volume keep a linked work's address in the hit word.
constexpr uint32_t kW80Receiver = 72;
constexpr field<uint32_t> kW80HitWord = kRecvHitWord.within(kW80Receiver);
constexpr field<uint32_t> kW80HitMask = kRecvMask.within(kW80Receiver);

// What a gimmick's set-up ors into byte +0: drawn, and the position is the
// triple at +56 (the player's target search reads it there).
constexpr uint32_t kW80SetupFlags = kapu::kObjFlagDrawn | kapu::kSmallFlagPos2;
// Colour words of 80-byte works and primitives (24-bit with a code byte).
constexpr uint32_t kW80ColourPlain = 0x2C808080;
constexpr uint32_t kW80ColourBlended = 0x2E808080;

// The gimmicks' set-up of the matrix block: the model matrix at +24 the
// identity, the word +44 and the rotation vector +48..+55 cleared (four
// 8-byte stores, as the set-ups write them).
void work80_matrix_reset(module_instance* m, uint32_t work);
// Ors kW80SetupFlags into byte +0.
void work80_setup_flags(module_instance* m, uint32_t work);
// What most gimmick set-ups begin with: the matrix block reset, the set-up
// flags, and the model bound with the sub-id byte at +`model_id`.
void work80_setup_model(module_instance* m, uint32_t work, uint32_t model_id);
// A copy of the position +56..+63 at `to` (a point in the caller's frame).
void work80_pos_copy(module_instance* m, uint32_t work, uint32_t to);
// The draw-list entry of a drawn gimmick: func_80051B68(work, 5, -1, 0).
void work80_draw(module_instance* m, uint32_t work);
// The class routine of a gimmick that flattens: its mode routine (the
// copy's mode table by +8), then the model matrix turned by (0, turn, 0) and
// scaled by (4096, +44, 4096). The vectors live in the caller's frame of
// kW80ScaledTopFrameBytes bytes at `scratch` (scale VECTOR, then rotation
// SVECTOR), cleared first.
constexpr uint32_t kW80ScaledTopFrameBytes = 24;
void work80_scaled_top(module_instance* m, uint32_t scratch, uint32_t modes, uint32_t work,
                       int32_t turn);

// ---- routine shapes ------------------------------------------------------------

// A step pair: the routine of a behaviour's first frame (sub-state +10 is 0)
// and the routine of its later frames, both of the copy's overlay.
struct step_pair {
  uint32_t entry;
  uint32_t running;
};

// The entry/running selector: calls the pair's entry routine while the
// sub-state +10 is 0, else its running routine, and returns its result; it
// never writes the sub-state itself.
uint32_t Step_pair_select(module_instance* m, const step_pair& c, uint32_t work);

// Release routines, one per pool: the work goes back to its pool through
// the pool's free routine (free after the frame), whose result they return.
template <uint32_t (*Free)(module_instance*, uint32_t)>
uint32_t Obj_release(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return Free(m, work);
}
constexpr auto Obj_work960_release = Obj_release<func_80031824>;
constexpr auto Obj_work1444_release = Obj_release<func_8003187C>;
constexpr auto Obj_work268_release = Obj_release<func_800318D8>;
constexpr auto Obj_work72_release = Obj_release<func_80031988>;
constexpr auto Obj_work80_release = Obj_release<func_80031A4C>;

// The empty routine of idle table rows.
uint32_t Obj_nop(module_instance* m, uint32_t work);

// ---- helpers of a family's frame -----------------------------------------------

// What a family keeps at the start of its frame besides the four 8-byte
// blocks (+20, +28, +36 and the angles +84 into +44, +52, +60, +92): the
// requested animation (+172 into +173) and the airborne byte (+116 into
// +117).
struct frame_start_keep {
  bool anim = true;
  bool airborne = false;
};
void save_frame_start(module_instance* m, uint32_t work, frame_start_keep keep = {});
// A step undone: the position blocks (+20, +28, +36) put back from the
// frame start's copies.
void restore_frame_start(module_instance* m, uint32_t work);

// A choice by weights: r = random & 15; the bytes of the `count`-byte row
// are summed in order and the first running sum above r picks its index;
// when none does, `fallback`.
uint32_t weighted_choice(module_instance* m, uint32_t random, uint32_t row, uint32_t count,
                         uint32_t fallback);

// The heading a blow comes from, from func_80031F84's answer: below 0x10000
// it is that angle, else its low 12 bits reversed.
uint32_t blow_heading(uint32_t direction);
// The same asked of func_80031F84 for the work's position, the receiver
// block's source and the heading.
uint32_t blow_direction(module_instance* m, uint32_t work, uint32_t receiver, uint32_t heading);

}  // namespace stage_common
