// The object work record (Obj_work), its seven fixed pools and the two
// player works. Stage overlays and game data read and write these records
// and masks directly, so every offset and address here is a fixed format.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// ---- record header shared by every pool and the player works ----------------

constexpr port::field<uint8_t> kObjFlags{0};       // bit 0 run, bit 1 draw; 0 once released
constexpr uint8_t kObjFlagDrawn = 0x02;
constexpr port::field<uint8_t> kObjSlotId{1};      // fixed per record, names its pool
constexpr port::field<uint8_t> kObjClass{2};
constexpr port::field<uint8_t> kObjSubtype{3};
constexpr port::field<uint16_t> kObjClassSubtype{2};  // class and subtype as one halfword
constexpr port::field<uint8_t> kObjRoutine{4};
constexpr port::field<uint8_t> kObjRunFlags{6};    // bit 0 run, bit 1 draw, 0x20 keep, 0x40 scale
constexpr port::field<uint32_t> kObjRoutineWord{4};  // routine index .. byte +7 as one word
constexpr port::field<uint8_t> kObjState{8};
constexpr port::field<uint8_t> kObjBehaviour{9};   // the stage families' behaviour within the state
constexpr port::field<uint16_t> kObjStateBehaviour{8};  // +8 and +9 in one store
constexpr port::field<uint8_t> kObjSubState{10};
constexpr port::field<uint8_t> kObjSubStep{11};
constexpr port::field<uint16_t> kObjSubStateStep{10};  // +10 and +11 in one store
constexpr port::field<uint32_t> kObjStateWord{8};  // state bytes +8..+11 as one word
constexpr port::field<int32_t> kObjParam{12};
// The parameter word's bytes, low first (a placement copies its record's
// +8..+11 there; the families read them one by one).
constexpr port::field<uint8_t> kObjParamByte0{kObjParam.offset};
constexpr port::field<uint8_t> kObjParamByte1{kObjParam.offset + 1};
constexpr port::field<uint8_t> kObjParamByte2{kObjParam.offset + 2};
constexpr port::field<uint8_t> kObjParamByte3{kObjParam.offset + 3};
constexpr port::field<int32_t> kObjExamineBox{16};  // address of the examine box, 0: none
// Airborne (+116), its previous value (+117) and riding (+118, standing on
// the work at +192) as one word.
constexpr port::field<uint32_t> kObjGroundFlags{116};
// The 8 bytes the set-ups clear in one go before binding a model: the word
// +112 (each pool's own; the first player's ram direction is its +113) and
// the ground flags.
constexpr uint32_t kObjGroundBlock = 112;
constexpr uint32_t kObjGroundBlockBytes = 8;
constexpr port::field<uint32_t> kObjGroundRec{120};  // the ground record under the work

// A fresh work runs and draws as soon as its creator sets bits of byte +0:
// routine word 0x00030000 gives routine index 0 and run flags 3.
constexpr uint32_t kObjFreshRoutineWord = 0x00030000;

// Positions and motion.
constexpr uint32_t kObjPos = 20;  // SVECTOR, whole units
constexpr port::field<int16_t> kObjPosX = kSvX.within(kObjPos);
constexpr port::field<int16_t> kObjPosY = kSvY.within(kObjPos);
constexpr port::field<int16_t> kObjPosZ = kSvZ.within(kObjPos);
constexpr uint32_t kObjPos16 = 28;  // 16.16 x, y, z words
constexpr port::field<int32_t> kObjPos16X = kVecX.within(kObjPos16);
constexpr port::field<int32_t> kObjPos16Y = kVecY.within(kObjPos16);
constexpr port::field<int32_t> kObjPos16Z = kVecZ.within(kObjPos16);
constexpr uint32_t kObjVel = 68;  // SVECTOR
constexpr port::field<int16_t> kObjVelX = kSvX.within(kObjVel);
constexpr port::field<int16_t> kObjVelY = kSvY.within(kObjVel);
constexpr port::field<int16_t> kObjVelZ = kSvZ.within(kObjVel);
constexpr port::field<int16_t> kObjFrames{74};
constexpr port::field<int16_t> kObjAccelX{76};
constexpr port::field<int16_t> kObjAccelY{78};
constexpr port::field<int16_t> kObjAccelZ{80};
constexpr port::field<int16_t> kObjHeading{86};  // 12-bit angle, 2048 = +z

// Model and parts.
// Squared ground distances to player 0 and player 1 (0xFFFFFFFF: far).
constexpr port::field<uint32_t> kObjDistPl0{128};
constexpr port::field<uint32_t> kObjDistPl1{132};
constexpr port::field<uint32_t> kObjModel{136};  // address of the bound model record
constexpr uint32_t kObjTarget = 196;             // second position / aim point (SVECTOR)
constexpr port::field<int16_t> kObjTargetFrames{202};
constexpr port::field<uint8_t> kObjPartByte{249};  // part p at +249 + 4 p; 255 = detached
constexpr uint32_t kObjPartByteStride = 4;
constexpr uint32_t kObjPartPos = 384;  // part p's SVECTOR at +384 + 8 p
constexpr uint32_t kObjPartMatrix = 576;  // part p's MATRIX at +576 + 32 p
constexpr uint8_t kPartDetached = 255;

// Model record: word +112 addresses its 20-byte part entries (part p's entry
// at +20 + 20 p from there).
constexpr port::field<uint32_t> kModelPartEntries{112};
constexpr uint32_t kPartEntrySize = 20;

// A work that carries one detached model part.
constexpr port::field<uint8_t> kDetPartByte{11};
constexpr uint32_t kDetMatrix = 140;  // the part's MATRIX
constexpr uint32_t kDetPos = 172;  // where the model is drawn: x, y, z and a fourth halfword
constexpr port::field<int16_t> kDetPosX = kSvX.within(kDetPos);
constexpr port::field<int16_t> kDetPosY = kSvY.within(kDetPos);
constexpr port::field<int16_t> kDetPosZ = kSvZ.within(kDetPos);
constexpr port::field<uint32_t> kDetColour{180};
constexpr port::field<uint32_t> kDetParent{184};
constexpr uint32_t kDetNeutralColour = 0x00808080;

// Collision fields: the previous position and angles, the ground bytes of
// kObjGroundFlags, the Coll_extent address (the word kObjGroundRec; 0 for a
// point), the last solid contact and the carrier a rider is linked to.
constexpr uint32_t kObjPrevPos = 44;    // SVECTOR
constexpr uint32_t kObjPrevPos16 = 52;  // 16.16 x, y, z words
constexpr port::field<int16_t> kObjPrevPosX = kSvX.within(kObjPrevPos);
constexpr port::field<int16_t> kObjPrevPosY = kSvY.within(kObjPrevPos);
constexpr port::field<int16_t> kObjPrevPosZ = kSvZ.within(kObjPrevPos);
constexpr port::field<int32_t> kObjPrevPos16X = kVecX.within(kObjPrevPos16);
constexpr port::field<int32_t> kObjPrevPos16Y = kVecY.within(kObjPrevPos16);
constexpr port::field<int32_t> kObjPrevPos16Z = kVecZ.within(kObjPrevPos16);
constexpr uint32_t kObjAngles = 84;      // x, y (the heading), z
constexpr uint32_t kObjPrevAngles = 92;
constexpr port::field<int16_t> kObjAngleX = kSvX.within(kObjAngles);
constexpr port::field<int16_t> kObjAngleZ = kSvZ.within(kObjAngles);
constexpr port::field<int16_t> kObjPrevAngleX = kSvX.within(kObjPrevAngles);
constexpr port::field<int16_t> kObjPrevAngleY = kSvY.within(kObjPrevAngles);
constexpr port::field<int16_t> kObjPrevAngleZ = kSvZ.within(kObjPrevAngles);
constexpr port::field<uint8_t> kObjAirborne{kObjGroundFlags.offset};  // 0 on the ground
constexpr port::field<uint8_t> kObjRiding{kObjGroundFlags.offset + 2};
constexpr port::field<uint32_t> kObjCollExtent = kObjGroundRec;
constexpr port::field<int16_t> kObjSolidResult{124};
constexpr port::field<uint32_t> kObjCarrier{192};  // the solid a rider stands on
// Projectiles keep their received hit record at +196: above 0xFFFFFF (kind
// bits present) once they struck an object.
constexpr port::field<uint32_t> kObjReceivedHit{kObjTarget};

// The first player's ram marks and turn offset (+278 is the heading offset).
constexpr port::field<uint8_t> kPlRamDirection{113};  // 0x81 + quadrant
constexpr uint32_t kPlTurnOffset = 276;               // three i16 angles
constexpr port::field<int16_t> kPlHeadingOffset = kSvY.within(kPlTurnOffset);
constexpr port::field<uint32_t> kPlRamWord{392};

// 72- and 80-byte works: data pointer, position and the second position
// block (selected by bit 2 of byte +0).
constexpr port::field<uint32_t> kSmallData{20};
constexpr uint32_t kSmallPos = 28;
constexpr uint32_t kSmallPos2 = 56;
constexpr uint8_t kSmallFlagPos2 = 4;

// Player-sized works also keep a 16.16 position and its whole-unit copy.
constexpr uint32_t kPlPos16 = 1064;  // VECTOR
constexpr uint32_t kPlPos = 1080;    // SVECTOR

// ---- pools ------------------------------------------------------------------

// One pool: records of `size` bytes from `base`; slot n is bit
// (0x80000000 >> n) of the allocation and pending-release masks (the
// 64-record pool keeps two of each, the second four bytes after the first).
struct Obj_pool {
  uint32_t base;
  uint32_t count;
  uint32_t size;
  uint32_t alloc_mask;
  uint32_t pending_mask;
  uint32_t first_id;  // slot id of record 0
};

constexpr Obj_pool kPoolWork960{0x8009F108, 16, 960, 0x800987E8, 0x8009880C, 32};
constexpr Obj_pool kPoolWork1444{0x800C3580, 4, 1444, 0x80098B20, 0x80098B64, 64};
constexpr Obj_pool kPoolWork268{0x8009CF88, 32, 268, 0x800987CC, 0x80098808, 96};
constexpr Obj_pool kPoolWork268b{0x800BFB20, 16, 268, 0x800989F0, 0x80098A60, 16};
constexpr Obj_pool kPoolWork72{0x800A3B40, 64, 72, 0x80098838, 0x800988C8, 128};
constexpr Obj_pool kPoolEveWork{0x800A2D08, 16, 36, 0x800987EC, 0x80098818, 192};
constexpr Obj_pool kPoolWork80{0x800BF118, 32, 80, 0x800989CC, 0x80098A4C, 224};

// Class-record words: each holds the address of an array of class-record
// addresses by class byte, chosen by the difficulty.
constexpr uint32_t kClassRecords960 = 0x80098844;
constexpr uint32_t kClassRecords1444 = 0x8009884C;
constexpr uint32_t kClassRecords268 = 0x80098928;
constexpr uint32_t kClassRecords80 = 0x8009892C;

constexpr uint32_t kSlotsPerMask = 32;
constexpr uint32_t kSlotBit0 = 0x80000000;  // slot 0's bit; slot n is this >> n
constexpr uint32_t kWork72BankBytes = kSlotsPerMask * 72;  // 2304

// Current-work words written by the per-pool runners.
constexpr uint32_t kCurWork960 = 0x80098820;
constexpr uint32_t kCurWork1444 = 0x800989D0;
constexpr uint32_t kCurWork268 = 0x800988F8;  // shared by both 268-byte pools
constexpr uint32_t kCurWork72 = 0x800988E4;
constexpr uint32_t kCurEveWork = 0x800988F0;
constexpr uint32_t kCurWork80 = 0x80098924;

// The two player works (1524 bytes each) and their presence mask.
constexpr uint32_t kPl00Work = 0x800B51B0;
constexpr uint32_t kPl0Flags = kPl00Work + kObjFlags.offset;  // player 0's flags open its work
constexpr uint32_t kPl01Work = 0x800B57A4;
constexpr uint32_t kPlWorkSize = 1524;
constexpr uint32_t kPlWorksBytes = 3048;
constexpr uint32_t kPlPresenceMask = 0x8009888C;

// Areas cleared with the pools: the eleven 56-byte background model records
// and the 1024-byte block from Map_vis_far on.
constexpr uint32_t kBgModelRecs = 0x800BBA90;
constexpr uint32_t kBgModelRecsBytes = 616;
constexpr uint32_t kObjClearBlockBytes = 1024;

// Routine tables of the stage classes, written by each stage overlay.
constexpr uint32_t kStageClassTable960 = 0x1F800058;
constexpr uint32_t kStageClassTable1444 = 0x1F80005C;
constexpr uint32_t kStageClassTable268 = 0x1F800060;
constexpr uint32_t kStageClassTable72 = 0x1F800064;
constexpr uint32_t kStageClassTableEve = 0x1F800068;
constexpr uint32_t kStageClassTable80 = 0x1F80006C;

// ---- placement records, model binding, animation (spawning and set-up) -----

// Obj_place_rec: one 20-byte record of a room's placement list; a list ends
// at a record whose flags byte is 0xFF.
constexpr uint32_t kPlaceRecSize = 20;
constexpr uint8_t kPlaceListEnd = 0xFF;
constexpr port::field<uint8_t> kPlaceFlags{0};
constexpr port::field<uint8_t> kPlacePoolKind{1};
constexpr port::field<uint16_t> kPlaceClassSubtype{2};
constexpr port::field<uint8_t> kPlaceClass{2};
constexpr port::field<uint8_t> kPlaceSubtype{3};  // also the player index
constexpr port::field<uint16_t> kPlaceRoutine{4};
constexpr port::field<uint8_t> kPlaceHeading16{7};  // heading / 16
constexpr port::field<int32_t> kPlaceParam{8};
constexpr uint32_t kPlacePos = 12;  // x, y, z and a fourth halfword
constexpr port::field<int16_t> kPlacePosX = kSvX.within(kPlacePos);
constexpr port::field<int16_t> kPlacePosY = kSvY.within(kPlacePos);
constexpr port::field<int16_t> kPlacePosZ = kSvZ.within(kPlacePos);

// Pool kinds, as the slot id names them and placement records and resource
// entries store them.
constexpr uint32_t kKindPlayer = 0x00;
constexpr uint32_t kKindWork268b = 0x10;
constexpr uint32_t kKindWork960 = 0x20;
constexpr uint32_t kKindWork1444 = 0x40;
constexpr uint32_t kKindWork268 = 0x60;
constexpr uint32_t kKindWork72 = 0x80;
constexpr uint32_t kKindEveWork = 0xC0;
constexpr uint32_t kKindWork80 = 0xE0;

constexpr port::field<uint16_t> kObjRoutineHalf{4};  // routine index and byte +5
constexpr port::field<int16_t> kObjAngleY = kSvY.within(kObjAngles);
constexpr port::field<int16_t> kObjPrevHeading = kObjPrevAngleY;
constexpr uint32_t kEvePos = 20;  // EVE_WORK: x, y, z and a fourth halfword

// Model binding results: the motion table, the part offset table, the pose
// table and the 24 part records.
constexpr port::field<uint32_t> kObjMotionTable{144};
constexpr port::field<uint32_t> kObjAnimFirst{148};   // first frame record of the animation
constexpr port::field<uint32_t> kObjAnimRecord{152};  // current frame record
constexpr port::field<uint32_t> kObjPartOffsets{156};
constexpr port::field<uint32_t> kObjPoseTable{160};
constexpr uint32_t kObjAnimWord = 164;  // copy of the current record's first word
constexpr port::field<uint32_t> kObjAnimCopy{kObjAnimWord};
constexpr port::field<uint8_t> kObjAnimPose{kObjAnimWord + 0};
constexpr port::field<uint8_t> kObjAnimTicks{kObjAnimWord + 1};
constexpr port::field<uint8_t> kObjAnimEvent{kObjAnimWord + 2};
constexpr port::field<uint8_t> kObjAnimControl{kObjAnimWord + 3};
constexpr port::field<uint8_t> kObjAnimNumber{172};
constexpr port::field<uint8_t> kObjAnimPrev{173};
constexpr uint32_t kObjPartRecs = 248;  // Model_part_rec i at +248 + 4 i
constexpr uint32_t kObjPartRecWords = 24;
// Part i's polygon group, byte +0 of its record (+248 + 4 i): the group the
// drawer draws for the part (a face or a texture cell swapped by setting it).
constexpr port::field<uint8_t> kObjPartGroup{kObjPartRecs};
// Part i's drawing flags, byte +3 of its record (+251 + 4 i): bit 7 set, the
// drawer skips the part.
constexpr port::field<uint8_t> kObjPartDrawFlags{kObjPartRecs + 3};
constexpr uint32_t kObjPartNotDrawn = 0x80;
constexpr port::field<uint8_t> obj_part_group(uint32_t part) {
  return kObjPartGroup.nth(part, kObjPartByteStride);
}
constexpr port::field<uint8_t> obj_part_draw_flags(uint32_t part) {
  return kObjPartDrawFlags.nth(part, kObjPartByteStride);
}
// Part i's colour, the fourth halfword of its joint (+390 + 8 i), drawn
// while the work's colour +350 is 0.
constexpr port::field<uint16_t> kObjPartColour{kObjPartPos + kSvPad.offset};

// Part building: scale, root matrix, joints and the two layouts.
constexpr uint32_t kObjScale = 344;  // i16 x, y, z; 4096 = 1.0
constexpr port::field<int16_t> kObjScaleX = kSvX.within(kObjScale);
constexpr port::field<int16_t> kObjScaleY = kSvY.within(kObjScale);
constexpr port::field<int16_t> kObjScaleZ = kSvZ.within(kObjScale);
constexpr port::field<uint16_t> kObjColour{350};
constexpr uint32_t kObjRootMatrix = 352;
constexpr uint32_t kObjJoints = kObjPartPos;  // joint i at +384 + 8 i
constexpr uint32_t kObjPartMatrixSmall = 488;  // the 960-byte layout's matrices
constexpr uint32_t kObjScaleRecsSmall = 904;
constexpr uint32_t kObjScaleRecsLarge = 1344;

// ---- game functions ---------------------------------------------------------

uint32_t Obj_work_init_all(module_instance* m, uint32_t with_players);
uint32_t func_80031418(module_instance* m);
uint32_t func_80031498(module_instance* m);
uint32_t func_80031518(module_instance* m);
uint32_t func_80031598(module_instance* m);
uint32_t func_80031618(module_instance* m);
uint32_t func_800316BC(module_instance* m);
uint32_t func_80031734(module_instance* m);
uint32_t func_800317AC(module_instance* m, uint32_t slot);
uint32_t func_80031824(module_instance* m, uint32_t work);
uint32_t func_8003187C(module_instance* m, uint32_t work);
uint32_t func_800318D8(module_instance* m, uint32_t work);
uint32_t func_80031930(module_instance* m, uint32_t work);
uint32_t func_80031988(module_instance* m, uint32_t work);
uint32_t Close_EVE_WORK(module_instance* m, uint32_t work);
uint32_t func_80031A4C(module_instance* m, uint32_t work);
uint32_t Obj_release_commit(module_instance* m);

}  // namespace kapu
