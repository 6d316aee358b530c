// The frame's hit list (volumes registered by objects, paired once per
// frame), the hit records the pairing writes into, the receiver slots that
// follow a record, and the player's target steps built on them. Stage
// overlays register volumes by console address, so every layout here is a
// fixed format shared with stage code.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// ---- the list ---------------------------------------------------------------

constexpr uint32_t kHitList = 0x800A2F48;     // 64 entries of 12 bytes
constexpr uint32_t kHitEntrySize = 12;
constexpr uint32_t kHitEffects = 0x800A32E0;  // one effect word per entry
constexpr uint32_t kHitCount = 0x800988E0;    // entries in use
constexpr uint32_t kHitCapacity = 64;
constexpr uint32_t kHitTypeMatrix = 0x80097D00;  // 8 rows, bit (7 - u) of row t
constexpr uint32_t kHitRowPlayer0 = 2;
constexpr uint32_t kHitRowPlayer1 = 3;

// Entry: position (8 bytes, the fourth halfword replaced by the flags).
constexpr port::field<int16_t> kHitX{0};
constexpr port::field<int16_t> kHitY{2};
constexpr port::field<int16_t> kHitZ{4};
constexpr port::field<uint16_t> kHitFlags{6};
constexpr port::field<uint8_t> kHitFlagsHigh{7};  // segment code in bits 1-2
constexpr port::field<uint32_t> kHitLink{8};
constexpr uint32_t kHitRadiusMask = 0x1FF;  // radius / 4
constexpr uint32_t kHitRadiusShift = 2;
constexpr uint32_t kHitSegShift = 9;
constexpr uint32_t kHitSegMask = 3;
constexpr uint32_t kHitTypeShift = 13;
constexpr uint32_t kHitSegBitsHigh = 0x06;  // the segment code within byte +7
constexpr uint32_t kLinkSlotShift = 24;
constexpr uint32_t kLinkDetails = 0x800000;  // the owner wants contact details
constexpr uint32_t kLinkRecordMask = 0x7FFFFF;
constexpr uint32_t kHitRecordBase = 0x80000000;  // records lie in main RAM

// Effect word.
constexpr uint32_t kEffectPowerMask = 0xFFFF;
constexpr uint32_t kEffectKindMask = 0xFF000000;
constexpr uint32_t kEffectIgnoreTop = 23;  // bit (23 - t) ignores type t's power

// Hit record (16 bytes inside the owner's work).
constexpr port::field<uint32_t> kHitRecReceived{0};
constexpr port::field<uint32_t> kHitRecFollow{4};
constexpr port::field<uint8_t> kHitRecTargetFlags{4};  // low byte of the follow word
constexpr port::field<int16_t> kHitRecDetailX{8};
constexpr port::field<int16_t> kHitRecDetailY{10};
constexpr port::field<int16_t> kHitRecDetailZ{12};
constexpr port::field<int16_t> kHitRecDetailIsPoint{14};
constexpr uint32_t kTargetFlagsMask = 0xFF;
constexpr uint32_t kNotATarget = 0x80;

// Receiver slots: mask bit (31 - n) per slot n; the low byte always set.
constexpr uint32_t kRecvMask = 0x80098798;
constexpr uint32_t kRecvTable = 0x800BE478;  // 24 receiver work addresses
constexpr uint32_t kRecvSlots = 24;
constexpr uint32_t kRecvFreeMask = 0xFF;
constexpr uint32_t kRecvSlotBits = 0xFFFFFF00;
constexpr uint32_t kRecvPoint = 188;  // the receiver's 8-byte target point
constexpr port::field<int16_t> kRecvPointX{kRecvPoint};
constexpr port::field<int16_t> kRecvPointY{kRecvPoint + 2};
constexpr port::field<int16_t> kRecvPointZ{kRecvPoint + 4};
constexpr port::field<int16_t> kRecvPointPad{kRecvPoint + 6};

// Marked-target records and the interaction target's memory.
constexpr uint32_t kMarkedRecs = 0x8009A300;
constexpr uint32_t kMarkedRecSize = 20;
constexpr uint32_t kMarkedRecCount = 4;
constexpr uint32_t kMarkedSlot = 6;  // the marked slot id byte; 0: free
constexpr uint32_t kMarkedCount = 0x80098560;
constexpr uint32_t kRememberedTarget = 0x80098564;
constexpr uint32_t kTargetHold = 0x80098568;
constexpr uint32_t kInteractTarget = 0x80097D08;

// ---- game functions ---------------------------------------------------------

uint32_t Hit_list_reset(module_instance* m);
uint32_t func_800341BC(module_instance* m, uint32_t pos, uint32_t radius, uint32_t flags1,
                       uint32_t flags2, uint32_t slot, uint32_t record, uint32_t effect,
                       uint32_t link_bits, uint32_t target_flags);
uint32_t func_8003430C(module_instance* m, uint32_t pos1, uint32_t radius1, uint32_t pos2,
                       uint32_t radius2, uint32_t flags1, uint32_t flags2, uint32_t slot,
                       uint32_t record, uint32_t effect, uint32_t link_bits,
                       uint32_t target_flags);
uint32_t Hit_receiver_claim(module_instance* m, uint32_t receiver, uint32_t record);
uint32_t func_800354E0(module_instance* m, uint32_t slot);
uint32_t Hit_receiver_points_clear(module_instance* m);
uint32_t Hit_list_process(module_instance* m);
uint32_t Hit_pair_test(module_instance* m, uint32_t i_word, uint32_t j_word);
uint32_t Pl_interact_target_pick(module_instance* m, uint32_t player);
uint32_t Hit_step_nop(module_instance* m);
uint32_t Pl_shot_target_step(module_instance* m);
uint32_t Pl_shot_spawn(module_instance* m, uint32_t player, int32_t e, uint32_t s);
uint32_t Pl_shot_spawn_entry(module_instance* m, uint32_t, uint32_t, uint32_t player, int32_t e,
                             uint32_t s);

}  // namespace kapu
