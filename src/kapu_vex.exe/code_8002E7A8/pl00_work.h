// The player work (Pl00_work): the two 1524-byte records at 0x800B51B0 and
// 0x800B57A4 share the Obj_work header (obj_work.h). First the fields past it
// that the object machinery reads and writes, then the whole record as the
// player's own code uses it, its routine tables, button configuration rows
// and animation banks, and the player's services that other files call.
// Stage overlays address player 0's fields by absolute address, so every
// offset here is a fixed format.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Animation channels: the main channel uses the Obj_work fields
// (kObjAnimFirst .. kObjAnimPrev); the second (upper-body) channel these.
constexpr port::field<uint32_t> kPlAnim2First{248};
constexpr port::field<uint32_t> kPlAnim2Record{252};
constexpr uint32_t kPlAnim2Word = 256;  // copy of the record's first word
constexpr port::field<uint32_t> kPlAnim2Copy{kPlAnim2Word};
constexpr port::field<uint8_t> kPlAnim2Pose{kPlAnim2Word + 0};
constexpr port::field<uint8_t> kPlAnim2Ticks{kPlAnim2Word + 1};
constexpr port::field<uint8_t> kPlAnim2Number{260};
constexpr port::field<uint8_t> kPlAnim2Prev{261};
constexpr port::field<int16_t> kPlUpperSelector{262};  // 1..3 pick the second channel's groups

// Weapons: the ids in weapon slots 1 and 0 (they also pick the animation
// banks of numbers 64..95 and 96..127), the equipped weapon and the
// weapon records.
constexpr port::field<uint8_t> kPlWeaponInUse{368};
constexpr port::field<uint8_t> kPlBankSelect64{368};
constexpr port::field<uint8_t> kPlBankSelect96{369};
constexpr port::field<uint8_t> kPlWeaponEquipped{370};
constexpr uint32_t kPlWeaponRecs = 1268;  // weapon id's 8-byte record at +1268 + 8 id
constexpr uint32_t kWeaponRecSize = 8;
constexpr uint32_t kWeaponCount = 16;
constexpr port::field<int8_t> kWeaponLevel{0};  // stat k's level at +k
constexpr port::field<uint32_t> kWeaponLevels{0};
constexpr port::field<int8_t> kWeaponLimitLevel{3};   // every weapon but 6
constexpr port::field<int8_t> kWeapon6LimitLevel{4};  // weapon 6's
constexpr port::field<int16_t> kWeaponEnergy{6};

// Skeleton: the upper-body turn, the root matrix, the 15 part matrices, the
// joint points and the head point.
constexpr port::field<int16_t> kPlTurnStep{180};
constexpr uint32_t kPlRootMatrix = 424;
constexpr uint32_t kPlPartMatrices = 456;  // part i at +456 + 32 i
constexpr uint32_t kPlJoints = 936;        // part i at +936 + 8 i
constexpr uint32_t kPlHeadPoint = 1056;
constexpr uint32_t kPlPartCount = 15;

// The carried position (16.16 at kPlPos16, whole units at kPlPos) and its
// heading.
constexpr port::field<int16_t> kPlCarryHeading{1090};

// ---- globals of the pair -----------------------------------------------------

constexpr uint32_t kPl00PresentOnly0 = 0x80000000;  // presence mask: player 0 only
constexpr uint32_t kPl00ModeTable = 0x80089F94;     // routine per mode byte +8
constexpr uint32_t kPl00ActionTable = 0x80089FA4;   // routine per state byte +9
constexpr uint32_t kPl00ControlTable = 0x80089FF8;  // routine per state byte +9
constexpr uint32_t kPl00ButtonRows = 0x8008A04C;    // 32-byte button configuration rows
constexpr uint32_t kPl00ButtonRowBytes = 32;
constexpr uint32_t kPl00ArmStepTableA = 0x8008A08C;  // slot-A shot routine per weapon id
constexpr uint32_t kPl00ArmStepTableB = 0x8008A0C4;  // slot-B shot routine per weapon id
constexpr uint32_t kWeaponInfo = 0x80089A84;         // 12-byte Weapon_info rows
constexpr uint32_t kWeaponInfoBytes = 12;

// Animation banks: word tables of animation addresses, bank + 4 x number.
constexpr uint32_t kAnimBankBase = 0x800D9D00;    // 0..63
constexpr uint32_t kAnimBankHigh = 0x800DB800;    // 128..255
constexpr uint32_t kAnimBankSlotA = 0x800DC780;   // 64..95 while weapon A is set
constexpr uint32_t kAnimBankSlotA0 = 0x800DC300;  // 64..95 while weapon A is 0
constexpr uint32_t kAnimBankSlotB = 0x800DD000;   // 96..127 while weapon B is set
constexpr uint32_t kAnimBankSlotB0 = 0x800DCB80;  // 96..127 while weapon B is 0
constexpr uint32_t kAnimFirstSlotA = 64;
constexpr uint32_t kAnimFirstSlotB = 96;
constexpr uint32_t kAnimFirstHigh = 128;
constexpr uint32_t kAnimFrameBytes = 8;

// ---- the record ------------------------------------------------------------------

constexpr port::field<uint8_t> kPl00Flags{0};       // bit 0 alive, bit 1 visible
constexpr port::field<uint8_t> kPl00SlotId{1};
constexpr port::field<uint8_t> kPl00Index{2};       // 0 first work, 1 second
constexpr port::field<uint8_t> kPl00RunFlags{6};    // bit 0 run, bit 1 visible this frame
constexpr port::field<uint8_t> kPl00Mode{8};
constexpr port::field<uint8_t> kPl00State{9};
constexpr port::field<uint8_t> kPl00SubState{10};
constexpr port::field<uint8_t> kPl00Param{11};
constexpr port::field<uint16_t> kPl00ModeState{8};  // mode and state in one store
constexpr port::field<uint16_t> kPl00StateSub{9};   // state and sub-state in one store
constexpr port::field<uint16_t> kPl00SubParam{10};  // sub-state and parameter in one store
constexpr port::field<uint32_t> kPl00ModeWord{8};   // mode .. parameter as one word
constexpr uint32_t kPl00Pos = 20;                   // i16 x, y, z, pad
constexpr port::field<int16_t> kPl00PosX{20};
constexpr port::field<int16_t> kPl00PosY{22};
constexpr port::field<int16_t> kPl00PosZ{24};
constexpr uint32_t kPl00Pos16 = 28;                 // 16.16 x, y, z
constexpr port::field<int32_t> kPl00Pos16X{28};
constexpr port::field<int32_t> kPl00Pos16Y{32};
constexpr port::field<int32_t> kPl00Pos16Z{36};
constexpr uint32_t kPl00PrevPos = 44;
constexpr port::field<int16_t> kPl00PrevPosX{44};
constexpr port::field<int16_t> kPl00PrevPosY{46};
constexpr port::field<int16_t> kPl00PrevPosZ{48};
constexpr uint32_t kPl00PrevPos16X = 52;
constexpr port::field<int32_t> kPl00PrevPos16XW{52};
constexpr port::field<int32_t> kPl00PrevPos16YW{56};
constexpr uint32_t kPl00PrevPos16Z = 60;
constexpr port::field<int32_t> kPl00PrevPos16ZW{60};
constexpr port::field<int16_t> kPl00Speed{68};      // forward
constexpr port::field<uint32_t> kPl00SpeedWord{68}; // forward and vertical
constexpr port::field<int16_t> kPl00VSpeed{70};
constexpr port::field<int16_t> kPl00SideSpeed{72};
constexpr port::field<int16_t> kPl00MotionY{78};
constexpr uint32_t kPl00Rot = 84;
constexpr port::field<int16_t> kPl00Heading{86};
constexpr uint32_t kPl00PrevRot = 92;
constexpr port::field<int16_t> kPl00ResetTimer{108};
constexpr port::field<int16_t> kPl00Life{110};
constexpr port::field<int8_t> kPl00HitDir{113};
constexpr port::field<uint8_t> kPl00HitDirU{113};
constexpr port::field<uint8_t> kPl00Damage{115};    // accumulated damage
constexpr port::field<int8_t> kPl00DamageS{115};
constexpr port::field<uint8_t> kPl00Airborne{116};
constexpr port::field<uint8_t> kPl00PrevAirborne{117};
constexpr port::field<uint8_t> kPl00Riding{118};
constexpr port::field<uint8_t> kPl00PrevRiding{119};
constexpr port::field<uint32_t> kPl00GroundFlags{116};  // +116 .. +119
constexpr port::field<uint32_t> kPl00GroundRec{120};
constexpr port::field<uint8_t> kPl00ContactHigh{125};   // bit 5: contact bit 13
constexpr port::field<uint32_t> kPl00AnimAddr{148};
constexpr port::field<uint32_t> kPl00AnimEntry{152};
constexpr port::field<uint8_t> kPl00AnimFrame{164};
constexpr port::field<uint8_t> kPl00AnimReq{172};
constexpr port::field<uint8_t> kPl00AnimRun{173};
constexpr port::field<int16_t> kPl00MaxLife{176};
constexpr port::field<int16_t> kPl00PrevLife{178};
constexpr port::field<uint8_t> kPl00ActionFlags{189};
constexpr port::field<uint32_t> kPl00Carrier{192};
constexpr port::field<uint32_t> kPl00Anim2Addr{248};
constexpr port::field<uint32_t> kPl00Anim2Entry{252};
constexpr port::field<uint32_t> kPl00Anim2Word{256};
constexpr port::field<uint8_t> kPl00Anim2Frame{256};
constexpr port::field<uint8_t> kPl00Anim2Req{260};
constexpr port::field<uint8_t> kPl00Anim2Run{261};
constexpr port::field<uint16_t> kPl00Anim2ReqRun{260};
constexpr port::field<uint32_t> kPl00AimWord{264};      // pitch and target heading
constexpr port::field<int16_t> kPl00AimPitch{264};
constexpr port::field<int8_t> kPl00Invuln{272};
constexpr port::field<uint8_t> kPl00InvulnU{272};
constexpr port::field<uint8_t> kPl00Blink{273};
constexpr port::field<uint16_t> kPl00InvulnBlink{272};
constexpr port::field<uint8_t> kPl00Quadrant{274};
constexpr port::field<uint8_t> kPl00ReqQuadrant{275};
constexpr uint32_t kPl00DirBytes = 274;                  // +274 .. +281
constexpr port::field<int16_t> kPl00HeadOffset{278};
constexpr port::field<uint16_t> kPl00Held{284};
constexpr port::field<uint16_t> kPl00Pressed{286};
constexpr port::field<uint16_t> kPl00Released{288};
constexpr port::field<uint16_t> kPl00Pad4{290};
constexpr port::field<uint32_t> kPl00HeldPressed{284};      // held and pressed
constexpr port::field<uint32_t> kPl00ReleasedFourth{288};      // released and fourth
constexpr uint32_t kPl00Buttons = 292;                   // sixteen u16 masks
constexpr port::field<uint16_t> kPl00BtnForward{292};
constexpr port::field<uint16_t> kPl00BtnBack{294};
constexpr port::field<uint16_t> kPl00BtnTurn1{296};
constexpr port::field<uint16_t> kPl00BtnTurn3{298};
constexpr port::field<uint16_t> kPl00BtnSide1{300};
constexpr port::field<uint16_t> kPl00BtnSide3{302};
constexpr port::field<uint16_t> kPl00BtnStepA{304};
constexpr port::field<uint16_t> kPl00BtnStepB{306};
constexpr port::field<uint16_t> kPl00BtnDash{308};
constexpr port::field<uint16_t> kPl00BtnExamine{310};
constexpr port::field<uint16_t> kPl00BtnJump{312};
constexpr port::field<uint16_t> kPl00BtnFireB{314};
constexpr port::field<uint16_t> kPl00BtnFireA{316};
constexpr port::field<uint16_t> kPl00BtnQuickTurn{318};
constexpr port::field<uint16_t> kPl00BtnAim{320};
constexpr uint32_t kPl00ButtonCount = 16;
constexpr uint32_t kPl00DirRecords = 324;                // 4 x 8 bytes, per quadrant
constexpr uint32_t kPl00DirRecordBytes = 8;
constexpr port::field<uint16_t> kPl00QuickTurnDir{356};
constexpr port::field<uint8_t> kPl00FaceCell1{360};
constexpr port::field<uint8_t> kPl00FaceCell2{361};
constexpr port::field<uint16_t> kPl00FaceCells{360};
// Three saved bytes that the game reads two ways each. The player code
// reads the stagger resistance (knock-down limit 16 x (value + 1)), the
// ability bits and the armour (a hit loses damage x armour / 4); the player
// file loader, the equipment menu, the set-up lists and the logos read the
// same bytes as the outfit (the first player file's index, 0 or 1), the
// outfit bits (the second player file's index, bits 0 and 1 switched one by
// one) and the count of the armour flags 1338-1340 that are set.
constexpr port::field<int8_t> kPl00Stagger{362};
constexpr port::field<uint8_t> kPl00StaggerU{362};
constexpr port::field<uint8_t> kPl00Outfit{362};
constexpr port::field<uint16_t> kPl00StaggerAbility{362};
constexpr port::field<int8_t> kPl00Ability{363};
constexpr port::field<uint8_t> kPl00AbilityU{363};
constexpr port::field<uint8_t> kPl00OutfitBits{363};
constexpr port::field<int8_t> kPl00Armour{364};
constexpr port::field<uint8_t> kPl00ArmourU{364};
constexpr port::field<uint8_t> kPl00ArmourFlagCount{364};
constexpr port::field<int8_t> kPl00WeaponA{368};
constexpr port::field<uint8_t> kPl00WeaponAU{368};
constexpr port::field<int8_t> kPl00WeaponB{369};
constexpr port::field<uint8_t> kPl00WeaponBU{369};
constexpr port::field<int8_t> kPl00WeaponEquip{370};
constexpr port::field<uint8_t> kPl00WeaponSaved{371};
constexpr port::field<uint32_t> kPl00WeaponWord{368};    // +368 .. +371
constexpr port::field<uint8_t> kPl00Shot{372};
constexpr port::field<int8_t> kPl00ShotS{372};
constexpr port::field<uint8_t> kPl00ShotEnable{373};
constexpr port::field<uint16_t> kPl00ShotWord{372};      // shot state and enable bits
constexpr port::field<uint8_t> kPl00FireLatch{374};
constexpr port::field<uint8_t> kPl00FollowUp{375};
constexpr port::field<uint32_t> kPl00FireWord{374};      // latch, follow-up, step, +377
constexpr port::field<uint16_t> kPl00ShotStepWord{376};  // sequence step and +377
constexpr port::field<int16_t> kPl00ExamineDist{386};
constexpr port::field<uint32_t> kPl00ExamineTarget{388};
constexpr port::field<uint32_t> kPl00HitFlags{392};
constexpr port::field<uint32_t> kPl00HitMask{396};
constexpr uint32_t kPl00HitSource = 400;
constexpr port::field<int32_t> kPl00HitSourceX{400};
constexpr port::field<int32_t> kPl00HitSourceZ{404};
constexpr port::field<int16_t> kPl00HitSourceIsPoint{406};
constexpr uint32_t kPl00PartPos = 936;                   // part n at +936 + 8 n
constexpr uint32_t kPl00HitCentre = 1000;                // part 8
constexpr uint32_t kPl00PlacePos16 = 1064;
constexpr uint32_t kPl00PlacePos = 1080;
constexpr uint32_t kPl00PlaceRot = 1088;
constexpr port::field<uint8_t> kPl00HoldAnim{1096};
constexpr port::field<uint8_t> kPl00SceneHold{1097};
constexpr port::field<uint8_t> kPl00SkateCount{1098};
constexpr port::field<uint16_t> kPl00SkateWord{1098};    // counter and block byte
constexpr port::field<uint8_t> kPl00SkateBlocked{1099};
constexpr port::field<uint8_t> kPl00SeqFlags{1100};
constexpr port::field<uint8_t> kPl00Moving{1101};
constexpr port::field<uint8_t> kPl00SavedByteA{1102};
constexpr port::field<uint8_t> kPl00SavedByteB{1103};
constexpr port::field<uint32_t> kPl00SavedWord{1104};
constexpr uint32_t kPl00KeyItems = 1108;                  // 32 bytes
constexpr uint32_t kPl00ItemRecs = 1140;                  // 128 bytes
constexpr uint32_t kPl00WeaponRecs = 1268;                // 8 bytes per weapon id
constexpr uint32_t kPl00WeaponRecBytes = 8;
constexpr uint32_t kPl00WeaponEnergy = 6;                 // i16 within a weapon record

// Shot state byte +372.
constexpr uint32_t kShotRunning = 64;      // 64 and above: a shot runs
constexpr uint32_t kShotSlotB = 128;       // 128..191: slot B
constexpr uint32_t kShotNoSlot = 192;
constexpr uint32_t kShotMovingBit = 4;
constexpr uint32_t kShotSlotBits = 3;
// Shot enable bits +373.
constexpr uint32_t kShotAllowed = 1;
constexpr uint32_t kShotAllowedA = 2;
constexpr uint32_t kShotAllowedB = 4;
// Action flags +189.
constexpr uint32_t kActFrozen = 0x80;
constexpr uint32_t kActInputCut = 0x40;
constexpr uint32_t kActScripted = 0x20;
constexpr uint32_t kActRestore = 0x10;
constexpr uint32_t kActFrameBit = 0x08;

// States (byte +9).
constexpr uint32_t kStStand = 0;
constexpr uint32_t kStDash = 1;
constexpr uint32_t kStWalk = 2;
constexpr uint32_t kStSkate = 3;
constexpr uint32_t kStTurn = 4;
constexpr uint32_t kStQuickTurn = 5;
constexpr uint32_t kStSideStep = 6;
constexpr uint32_t kStJump = 7;
constexpr uint32_t kStMoveJump = 8;
constexpr uint32_t kStSideJump = 9;
constexpr uint32_t kStEdgePush = 10;
constexpr uint32_t kStFlinch = 11;
constexpr uint32_t kStKnockdown = 12;
constexpr uint32_t kStAim = 14;

// ---- globals read by the player ---------------------------------------------------

constexpr uint32_t kPlAimMode = 0x800C1B93;      // 0 normal, 1 always aim, 2 by button
constexpr uint32_t kPlButtonRowSel = 0x800C1B64; // configuration row of the game option
constexpr uint32_t kPlInitKeep = 0x800C1B92;     // bit 7: set-up keeps mode and state

// ---- services ----------------------------------------------------------------------

uint32_t Pl00_anim_req(module_instance* m, uint32_t w, uint32_t n, uint32_t frame, uint32_t force);
uint32_t Pl00_anim2_set(module_instance* m, uint32_t w, uint32_t n, uint32_t frame);
uint32_t Pl00_state_reset(module_instance* m, uint32_t w);
uint32_t Pl00_init(module_instance* m, uint32_t w, uint32_t cont);
uint32_t Pl00_mode_run(module_instance* m, uint32_t w);
uint32_t Pl00_post_step(module_instance* m, uint32_t w);
// The players' two passes of each frame: every player's control routine,
// then, after the objects moved, every player's action routine.
uint32_t Pl_control_all(module_instance* m);
uint32_t Pl_action_all(module_instance* m);
uint32_t Pl00_hit_react_select(module_instance* m, uint32_t w, uint32_t f);

uint32_t func_800425FC(module_instance* m, uint32_t w, uint32_t row);
uint32_t Pl00_move(module_instance* m, uint32_t w, uint32_t f, uint32_t v, uint32_t s);
uint32_t Pl00_arm_step_a(module_instance* m, uint32_t w);
uint32_t Pl00_arm_step_b(module_instance* m, uint32_t w);
uint32_t Pl00_arm_anim_a(module_instance* m, uint32_t w);
uint32_t Pl00_arm_anim_b(module_instance* m, uint32_t w);
uint32_t func_8004324C(module_instance* m, uint32_t w);
uint32_t Pl00_shot_enable_off(module_instance* m, uint32_t w);

uint32_t Pl00_fire_request(module_instance* m, uint32_t w, uint32_t mode);
uint32_t Pl00_shot_gate(module_instance* m, uint32_t w, uint32_t b, uint32_t mode, uint32_t may_move);
uint32_t Pl00_shot_start(module_instance* m, uint32_t w, uint32_t kind);
uint32_t Pl00_shot_blocks_moves(module_instance* m, uint32_t w);
uint32_t Pl00_shot_blocks_turn(module_instance* m, uint32_t w);
uint32_t Pl00_fire_hold_blocks_walk(module_instance* m, uint32_t w);
uint32_t Pl00_shot_chain_ready(module_instance* m, uint32_t w);
uint32_t Pl00_examine_search(module_instance* m, uint32_t w);

// The control step's transition tests (pl00_control.cpp).
uint32_t Pl00_try_jump(module_instance* m, uint32_t w);
uint32_t Pl00_try_walk_jump(module_instance* m, uint32_t w);
uint32_t Pl00_try_walk_forward(module_instance* m, uint32_t w);
uint32_t Pl00_try_walk_side1(module_instance* m, uint32_t w, uint32_t p);
uint32_t Pl00_try_walk_side3(module_instance* m, uint32_t w, uint32_t p);
uint32_t Pl00_try_walk_back(module_instance* m, uint32_t w, uint32_t p);
uint32_t Pl00_try_dash_forward(module_instance* m, uint32_t w);
uint32_t Pl00_try_dash_back(module_instance* m, uint32_t w, uint32_t p);
uint32_t Pl00_try_side_step(module_instance* m, uint32_t w, uint32_t p);
uint32_t Pl00_try_air_side_jump(module_instance* m, uint32_t w);
uint32_t Pl00_try_side_jump(module_instance* m, uint32_t w);
uint32_t Pl00_fall_start(module_instance* m, uint32_t w);

// Scripted holds of the player (pl00_holds.cpp).
uint32_t func_80042238(module_instance* m, uint32_t w);
uint32_t func_80042314(module_instance* m, uint32_t w);

uint32_t func_80050C2C(module_instance* m, uint32_t w);

// Placement of a work on the work that carries it (obj_carry.cpp).
uint32_t func_80053158(module_instance* m, uint32_t child, uint32_t parent);
uint32_t Obj_place_on_pl(module_instance* m, uint32_t player, uint32_t parent);

// Scripted held-buttons word that player 0 reads while its +189 bit 5 is set.
constexpr uint32_t kScriptedHeld = 0x800C0F96;

// Pl_setup, the players' set-up record.
constexpr uint32_t kPlSetup = 0x800C4C10;

// The player's two face sets.
constexpr uint32_t kFaceSet1 = 0x800F7820;
constexpr uint32_t kFaceSet2 = 0x800F7830;

// Player 0's fields that the menus, the HUD, the texts, the set-up, the
// stage library and the weapon overlays read by address.
constexpr uint32_t kPl0Mode = kPl00Work + kPl00Mode.offset;
constexpr uint32_t kPl0State = kPl00Work + kPl00State.offset;
constexpr uint32_t kPl0SubState = kPl00Work + kPl00SubState.offset;
constexpr uint32_t kPl0ParamWord = kPl00Work + kObjParam.offset;
constexpr uint32_t kPl0Pos = kPl00Work + kObjPos;  // x and y as one word
constexpr uint32_t kPl0PosY = kPl00Work + kObjPosY.offset;
constexpr uint32_t kPl0PosZ = kPl00Work + kObjPosZ.offset;
constexpr uint32_t kPl0Pos16 = kPl00Work + kObjPos16;
constexpr uint32_t kPl0Pos16Y = kPl00Work + kPl00Pos16Y.offset;
constexpr uint32_t kPl0PrevPos = kPl00Work + kObjPrevPos;  // x and y as one word, then z
constexpr uint32_t kPl0Facing = kPl00Work + kObjHeading.offset;
constexpr uint32_t kPl0Life = kPl00Work + kPl00Life.offset;
constexpr uint32_t kPl0MaxLife = kPl00Work + kPl00MaxLife.offset;
constexpr uint32_t kPl0AnimControl = kPl00Work + kObjAnimControl.offset;
constexpr uint32_t kPl0ActionFlags = kPl00Work + kPl00ActionFlags.offset;
constexpr uint32_t kPl0HitDirU = kPl00Work + kPl00HitDirU.offset;
constexpr uint32_t kPl0Target = kPl00Work + kObjTarget;  // the point others aim at
constexpr uint32_t kPl0HitCentreY = kPl00Work + kPl00HitCentre + 2;
constexpr uint32_t kPl0ExamineTarget = kPl00Work + kPl00ExamineTarget.offset;  // talk target
constexpr uint32_t kPl0HoldAnim = kPl00Work + kPl00HoldAnim.offset;
// The work the player is attached to (it rides it, or has it in its sights:
// the stage bosses and the field shooter read the pair so): the riding byte
// and the carrier's work.
constexpr uint32_t kPl0Riding = kPl00Work + kPl00Riding.offset;
constexpr uint32_t kPl0Carrier = kPl00Work + kPl00Carrier.offset;
constexpr uint32_t kPl0BtnFireA = kPl00Work + kPl00BtnFireA.offset;  // the second fire button
// The event block's scripted place: 16.16 and whole position, angles (the
// facing in the second halfword).
constexpr uint32_t kPl0PlacePos16 = kPl00Work + kPl00PlacePos16;
constexpr uint32_t kPl0PlacePos = kPl00Work + kPl00PlacePos;
constexpr uint32_t kPl0PlaceRot = kPl00Work + kPl00PlaceRot;
constexpr uint32_t kPl0PlaceFacing = kPl0PlaceRot + 2;  // the scripted place's facing
constexpr uint32_t kPl0WeaponInUse = kPl00Work + kPlWeaponInUse.offset;
constexpr uint32_t kPl0HeldWeapon = kPl00Work + kPl00WeaponBU.offset;
constexpr uint32_t kPl0WeaponSaved = kPl00Work + kPl00WeaponSaved.offset;
constexpr uint32_t kPl0ShotEnable = kPl00Work + kPl00ShotEnable.offset;
constexpr uint32_t kPl0Outfit = kPl00Work + kPl00Outfit.offset;
constexpr uint32_t kPl0OutfitBits = kPl00Work + kPl00OutfitBits.offset;
constexpr uint32_t kPl0ArmourFlagCount = kPl00Work + kPl00ArmourFlagCount.offset;
constexpr uint32_t kPl0WeaponEquipped = kPl00Work + kPlWeaponEquipped.offset;
constexpr uint32_t kPl0WeaponPermission = kPl00Work + kPl00SavedByteA.offset;  // i8: > 0 special weapons usable
constexpr uint32_t kPl0WeaponOut = kPl00Work + kPl00SavedByteB.offset;
constexpr uint32_t kPl0PartSlots = kPl00Work + kPl00SavedWord.offset;  // the three equipment bytes
constexpr uint32_t kPl0PartList = kPl00Work + 1108;    // held items in order of gaining, 0 = free
constexpr uint32_t kPl0WeaponRecs = kPl00Work + 1268;  // 8 bytes per weapon id: level +1, energy +6

}  // namespace kapu
