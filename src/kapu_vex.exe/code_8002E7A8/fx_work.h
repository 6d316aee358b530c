// The common effect classes of the main executable: the 72-byte effect work
// as those classes use it, the two draw records the pool draw passes hand to
// the drawers (the sprite record and the model record), the sprite kind rows
// of the table-driven sprite effect and the drop-burst code. Stage overlays
// spawn these works and game data names their routines by address, so every
// offset and address here is a fixed format.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// ---- class numbers -------------------------------------------------------------

// The class tables that name each class's routine are the pool runners'
// (main/obj_runners.h); the drawer table is the draw passes'.

// Common class numbers (byte +2).
constexpr uint8_t kFxClassBlast = 0x80;
constexpr uint8_t kFxClassFlash = 0x82;
constexpr uint8_t kFxClassPuff = 0x83;
constexpr uint8_t kFxClassSpark = 0x84;
constexpr uint8_t kFxClassItemDrop = 0x86;
constexpr uint8_t kFxClassPickup = 0x87;

// ---- the 72-byte effect work -------------------------------------------------

// Byte +0: bit 0 alive, bit 1 visible, bits 2-4 the drawer kind, bits 5-7
// options handed to the drawer (sprite: 0x20 turned, 0x08 no depth cueing).
constexpr uint8_t kFxAlive = 0x01;
constexpr uint8_t kFxVisible = 0x02;
constexpr uint8_t kFxDrawerKindMask = 0x1C;
constexpr uint8_t kFxSpriteNoCue = 0x08;
constexpr uint8_t kFxSpriteTurned = 0x20;
// Run flags +6: 0x20 keeps the work through a room change.
constexpr uint8_t kFxKeepThroughRooms = 0x20;

// State bytes (+8 is kObjState): the behaviour or running frame counter,
// the animation frame or per-class counter, and the frame timer.
constexpr port::field<uint8_t> kFxBehaviour{9};
constexpr port::field<uint8_t> kFxFrame{10};
constexpr port::field<uint8_t> kFxTimer{11};
// Per-class bytes +12..+19, zero after allocation.
constexpr port::field<uint8_t> kFxParam0{12};
constexpr port::field<uint8_t> kFxParam1{13};
constexpr port::field<uint8_t> kFxParam2{14};
constexpr port::field<uint8_t> kFxParam3{15};

// Where the draw record lies: +20 of a 72-byte work, +136 of a 268-byte work.
constexpr uint32_t kFxRecord72 = 20;
constexpr uint32_t kFxRecord268 = 136;

// ---- sprite draw record (20 bytes) --------------------------------------------

constexpr port::field<uint32_t> kSpriteRecTexture{0};  // tpage low half, CLUT id high half
constexpr port::field<uint32_t> kSpriteRecColour{4};   // RGB (red low), GPU code in the top byte
constexpr uint32_t kSpriteRecPos = 8;                  // i16 x, y, z
constexpr port::field<int16_t> kSpriteRecX = kSvX.within(kSpriteRecPos);
constexpr port::field<int16_t> kSpriteRecY = kSvY.within(kSpriteRecPos);
constexpr port::field<int16_t> kSpriteRecZ = kSvZ.within(kSpriteRecPos);
constexpr port::field<uint8_t> kSpriteRecU{14};
constexpr port::field<uint8_t> kSpriteRecV{15};
constexpr port::field<uint16_t> kSpriteRecUv{14};  // u low byte, v high byte
constexpr port::field<int16_t> kSpriteRecHalfSize{16};
constexpr port::field<int16_t> kSpriteRecTurn{18};  // 64ths of a turn
constexpr uint32_t kSpriteRecSize = 20;
// The texture word of every sprite class unless a table gives another, and
// the semi-transparent grey colour word.
constexpr uint32_t kSpriteTextureDefault = 0x3D48002E;
constexpr uint32_t kSpriteColourGrey = 0x2E808080;

// The sprite record at +20 of a 72-byte work.
constexpr port::field<uint32_t> kFxSprTexture = kSpriteRecTexture.within(kFxRecord72);
constexpr port::field<uint32_t> kFxSprColour = kSpriteRecColour.within(kFxRecord72);
constexpr uint32_t kFxSprPos = kFxRecord72 + kSpriteRecPos;  // 28
constexpr port::field<int16_t> kFxSprX = kSpriteRecX.within(kFxRecord72);
constexpr port::field<int16_t> kFxSprY = kSpriteRecY.within(kFxRecord72);
constexpr port::field<int16_t> kFxSprZ = kSpriteRecZ.within(kFxRecord72);
constexpr port::field<uint8_t> kFxSprU = kSpriteRecU.within(kFxRecord72);
constexpr port::field<uint8_t> kFxSprV = kSpriteRecV.within(kFxRecord72);
constexpr port::field<uint16_t> kFxSprUv = kSpriteRecUv.within(kFxRecord72);
constexpr port::field<int16_t> kFxSprHalfSize = kSpriteRecHalfSize.within(kFxRecord72);
constexpr port::field<int16_t> kFxSprTurn = kSpriteRecTurn.within(kFxRecord72);

// ---- model draw record (Model_rec, 52 bytes) -----------------------------------

constexpr port::field<uint32_t> kModelRecSet{0};  // Model_set address
constexpr uint32_t kModelRecMatrix = 4;           // MATRIX: rotation and scale
constexpr uint32_t kModelRecPos = 36;             // i16 x, y, z
constexpr port::field<int16_t> kModelRecX = kSvX.within(kModelRecPos);
constexpr port::field<int16_t> kModelRecY = kSvY.within(kModelRecPos);
constexpr port::field<int16_t> kModelRecZ = kSvZ.within(kModelRecPos);
constexpr port::field<int16_t> kModelRecSize{42};      // per class: size or scale
constexpr port::field<uint32_t> kModelRecColour{44};   // RGB, GPU code bits on top
constexpr port::field<uint32_t> kModelRecColours{48};  // colour array address
constexpr uint32_t kModelRecBytes = 52;
constexpr uint32_t kModelColourSemi = 0x02000000;  // semi-transparent code bit

// The model record at +20 of a 72-byte work.
constexpr port::field<uint32_t> kFxModelSet = kModelRecSet.within(kFxRecord72);
constexpr uint32_t kFxMatrix = kFxRecord72 + kModelRecMatrix;  // 24
constexpr uint32_t kFxModelPos = kFxRecord72 + kModelRecPos;   // 56
constexpr port::field<int16_t> kFxModelX = kModelRecX.within(kFxRecord72);
constexpr port::field<int16_t> kFxModelY = kModelRecY.within(kFxRecord72);
constexpr port::field<int16_t> kFxModelZ = kModelRecZ.within(kFxRecord72);
constexpr port::field<int16_t> kFxModelSize = kModelRecSize.within(kFxRecord72);
constexpr port::field<uint32_t> kFxModelColour = kModelRecColour.within(kFxRecord72);
constexpr port::field<uint32_t> kFxModelColours = kModelRecColours.within(kFxRecord72);
// Classes that keep two i16 at +68 instead of a colour array address.
constexpr port::field<int16_t> kFxModelExtra0{68};
constexpr port::field<int16_t> kFxModelExtra1{70};

// ---- Fx_sprite_kind: the table-driven sprite's 12-byte kind rows ------------------

constexpr uint32_t kFxSpriteKinds = 0x80097DF0;
constexpr uint32_t kFxSpriteKindSize = 12;
constexpr port::field<uint32_t> kFxKindTexture{0};
constexpr port::field<uint32_t> kFxKindColour{4};
constexpr port::field<uint8_t> kFxKindU{8};
constexpr port::field<uint8_t> kFxKindV{9};
constexpr port::field<uint8_t> kFxKindHalfSize{10};  // kinds 0..15 only
constexpr port::field<uint8_t> kFxKindFirstState{11};

inline uint32_t fx_sprite_kind_row(uint32_t kind) {
  return kFxSpriteKinds + kFxSpriteKindSize * kind;
}

// ---- drop-burst code ---------------------------------------------------------------

// One word: money pickups in bits 0-7 with their value row in bits 8-15,
// life pickups in bits 16-23 with their value row in bits 24-31. Counts above
// 16 count as 16.
constexpr uint32_t kBurstMaxCount = 16;
inline uint32_t burst_money_count(uint32_t code) { return code & 0xFF; }
inline uint32_t burst_money_row(uint32_t code) { return (code >> 8) & 0xFF; }
inline uint32_t burst_life_count(uint32_t code) { return (code >> 16) & 0xFF; }
inline uint32_t burst_life_row(uint32_t code) { return (code >> 24) & 0xFF; }
inline uint32_t burst_code(uint32_t money, uint32_t money_row, uint32_t life, uint32_t life_row) {
  return (money & 0xFF) | (money_row & 0xFF) << 8 | (life & 0xFF) << 16 | (life_row & 0xFF) << 24;
}

// ---- the player's shot works (second 268-byte pool) ------------------------

// Fields the spawner writes and both player shot classes read: the lock-on
// claim (bit 7 of +3 while a lock-on slot is held, the slot number at +13)
// and the owner's slot id (0 = player 0).
constexpr port::field<uint8_t> kPlShotLock = kObjSubtype;
constexpr uint8_t kPlShotLockHeld = 0x80;
constexpr port::field<int8_t> kPlShotLockSlot{kFxParam1.offset};
constexpr port::field<uint8_t> kPlShotOwner = kFxParam0;
// The spawner's fire slot flag (1 first fire button, 0 second), in the
// fourth halfword of the position.
constexpr port::field<int16_t> kPlShotSlotFlag = kSvPad.within(kObjPos);
// The shot's hit record, where the hit list leaves what its attack struck.
constexpr uint32_t kPlShotHitRecord = kObjTarget;
constexpr uint32_t kPlShotHitBytes = 8;

// Registers a player shot's attack segment for this frame, from its point
// +20 to its previous point +44, both of hit size `size`: player 0's own
// attack side, or another owner's.
void pl_shot_segment_add(module_instance* m, uint32_t work, uint32_t size, uint32_t attack);

// Takes a 72-byte work for a sprite effect at the position `pos` (three
// i16) into its sprite record; 0, and nothing written, when the pool is full.
uint32_t fx_sprite_spawn_at(module_instance* m, uint32_t pos);

// Copies 8 bytes (a position with its fourth halfword) as two words.
inline void fx_copy8(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

// ---- the class routine family -----------------------------------------------------

// Runs the routine that the work's state byte selects from a state table
// (by console address, the work as its only argument) and returns its
// result. Shared by every class routine of the common classes.
uint32_t fx_class_run(module_instance* m, uint32_t work, port::field<uint8_t> state,
                      uint32_t table);

}  // namespace kapu
