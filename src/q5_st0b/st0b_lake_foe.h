// The lake's large foe: a 1444-byte body with a 960-byte core, nine model
// parts, five hit volumes (four outer ones and the core), four weapon
// channels (two turrets, a missile volley, a rear guard), its entrance
// along a waypoint path, its fight frame with text windows, and a scripted
// form of the same model for event scenes.
#pragma once

#include "src/stage_common/field/actor_pieces.h"
#include "src/q5_st0b/prelude.h"
#include "src/stage_common/obj_call_ret1.h"

namespace q5_st0b {

// Lake_foe_work: the body's fields beyond the common object header.
namespace lake_foe {

// The carrier's slot id (a 268-byte work, placed here by the stage's
// spawner), resolved at start-up into kAttached.
constexpr port::field<int8_t> kCarrierSlot{kapu::kObjParam.offset};
constexpr port::field<int8_t> kPhaseCount{0x0D};  // +1 per outer part lost, per rear phase
constexpr port::field<uint8_t> kTextOn{0x0E};      // text windows open only while set
constexpr port::field<int16_t> kSpeed{0x44};
constexpr port::field<int16_t> kPace{0x4C};  // written by the chase and the entrance only
constexpr port::field<int16_t> kHitPoints{0x6E};
constexpr port::field<uint32_t> kRecord78{0x78};
constexpr port::field<uint8_t> kFrameFirst{0xA4};  // the current frame record's first byte
constexpr port::field<uint8_t> kAnimMark{0xA6};    // low nibble sound cue, high nibble part
constexpr port::field<uint8_t> kAnimControl{0xA7};  // bit 7: last frame
constexpr port::field<uint8_t> kAnim{0xAC};
constexpr port::field<uint8_t> kAnimPrev{0xAD};
constexpr port::field<int16_t> kStartHp{0xB0};
constexpr port::field<int16_t> kStartHp2{0xB2};
constexpr uint32_t kPartDisplay = 0xFB;  // part j's byte at +0xFB + 4 j; 255 hides
constexpr uint32_t kScale = 0x158;       // three i16, then the body colour
constexpr port::field<uint16_t> kBodyColour{0x15E};
constexpr uint32_t kParts = 0x180;  // part j's i16 x, y, z, colour at +0x180 + 8 j
constexpr uint32_t kPartColour = 0x186;
constexpr uint32_t kPartCount = 9;
constexpr port::field<uint16_t> kControl{0x380};
constexpr port::field<uint16_t> kRandom{0x382};
constexpr port::field<int16_t> kCounterA{0x384};  // waypoint index / group timer
constexpr port::field<int16_t> kCounterB{0x386};  // splash counter
constexpr port::field<int16_t> kKnockBack{0x38A};
constexpr port::field<int16_t> kTimer{0x38C};
constexpr port::field<uint8_t> kChannelNow{0x38E};
constexpr port::field<uint16_t> kChannelNowHalf{0x38E};
constexpr port::field<uint8_t> kStrikeBit{0x38F};
constexpr uint32_t kHitRecord = 0x3B8;  // the body's hit receiver
constexpr uint32_t kPoint = 0x3C8;      // work point: i16 position, 16.16 at +0x3D0
constexpr uint32_t kPoint16 = 0x3D0;
constexpr port::field<uint32_t> kAttached{0x3E0};  // carrier, later the rear object
constexpr port::field<uint32_t> kFrames{0x3E4};
constexpr port::field<uint32_t> kBobPhase{0x44C};
constexpr port::field<uint32_t> kCore{0x450};
constexpr port::field<uint32_t> kWaypoint{0x454};
constexpr port::field<uint16_t> kTextFlags{0x458};
constexpr port::field<int16_t> kDepth{0x45A};
constexpr port::field<int16_t> kWakeCount{0x45C};
constexpr port::field<int16_t> kRearHits{0x45E};
constexpr port::field<uint32_t> kVolleyRec{0x460};
constexpr port::field<uint32_t> kVolleyRecNext{0x464};  // cleared with it at start-up
constexpr uint32_t kStrikeHit = 0x464;
constexpr port::field<uint32_t> kSetupCleared{0x468};  // cleared at start-up, read by none

// Hit volumes (20 bytes): i16 position and its fourth halfword, the hit
// record (its first word: what was received this frame), hit points and
// their maximum. Volume k's control flag is 0x2 << k.
constexpr uint32_t kVolumes[5] = {0x410, 0x390, 0x3A4, 0x3E8, 0x3FC};
constexpr uint32_t kVolHit = 8;
constexpr uint32_t kVolHp = 0x10;
constexpr uint32_t kVolHpMax = 0x12;

// Channels (8 bytes) at +0x424 + 8 k: state, step, cooldown, wait, i16
// angle or timer, i16 sweep speed.
constexpr uint32_t kChannels = 0x424;
constexpr uint32_t kChannelBytes = 8;
constexpr uint32_t kChState = 0, kChStep = 1, kChCooldown = 2, kChWait = 3, kChAngle = 4,
                   kChSpeed = 6;

// Control flags.
constexpr uint32_t kAskNext = 0x0001;
constexpr uint32_t kCoreOpen = 0x0002;
constexpr uint32_t kVol1 = 0x0004, kVol2 = 0x0008, kVol3 = 0x0010, kVol4 = 0x0020;
constexpr uint32_t kOuterVolumes = 0x003C;
constexpr uint32_t kDamageOn = 0x0040;
constexpr uint32_t kKnockBackOn = 0x0080;
constexpr uint32_t kAnimOn = 0x0200;
constexpr uint32_t kVolleyOn = 0x0400;
constexpr uint32_t kRearOn = 0x0800;
constexpr uint32_t kAimTest = 0x1000;
constexpr uint32_t kFightStarted = 0x2000;
constexpr uint32_t kColourReset = 0x4000;

// Colours.
constexpr uint32_t kColourNormal = 0x4210;
constexpr uint32_t kColourFlash = 0x7FFF;

// The class record (by class byte from the 1444-byte class records): body
// hit points / 32, knock-back threshold, volume hit points / 32, rear hit
// limit and rest, strike damage.
constexpr port::field<uint8_t> kClsHp{8};
constexpr port::field<uint8_t> kClsKnockBack{9};
constexpr port::field<uint8_t> kClsHpInner{0xA};
constexpr port::field<uint8_t> kClsHpTurret{0xB};
constexpr port::field<uint8_t> kClsRearLimit{0xC};
constexpr port::field<uint8_t> kClsRearRest{0xD};
constexpr port::field<uint8_t> kClsStrike{0xE};

// The overlay's tables the foe reads.
constexpr uint32_t kVolleyRecords = 0x8011AAF0;
constexpr uint32_t kStateTable = 0x8011AAF8;
constexpr uint32_t kBehaviourTable = 0x8011AB08;
constexpr uint32_t kPartLostTable = 0x8011AB1C;
constexpr uint32_t kPathTable = 0x8011AB24;
constexpr uint32_t kTurretTable = 0x8011AB30;
constexpr uint32_t kVolleyTable = 0x8011AB38;
constexpr uint32_t kRearTable = 0x8011AB40;
constexpr uint32_t kRecord = 0x8011AB48;
constexpr uint32_t kCoreOffset = 0x8011AB54;
constexpr uint32_t kEntranceStart = 0x8011AB5C;
constexpr uint32_t kGroups = 0x8011ABA4;
constexpr uint32_t kSweepSpeeds = 0x8011ABC4;
constexpr uint32_t kMuzzleOffset = 0x8011ABCC;
constexpr uint32_t kRearOffset = 0x8011ABD4;
constexpr uint32_t kFlashParts = 0x8011ABDC;
constexpr uint32_t kLaunchOffset = 0x8011ABE4;
constexpr uint32_t kSceneTable = 0x8011ABEC;
constexpr uint32_t kSceneRibbonColours = 0x8011ABFC;

// Address of part j's position record.
constexpr uint32_t part(uint32_t j) { return kParts + 8 * j; }

}  // namespace lake_foe

// Start-up, class routine, removal.
uint32_t Lake_foe_class_main(module_instance* m, uint32_t work);
uint32_t Lake_foe_start(module_instance* m, uint32_t work);
uint32_t Lake_foe_remove(module_instance* m, uint32_t work);
constexpr auto Lake_foe_remove2 = Lake_foe_remove;
constexpr auto Obj_anim0_step_start = Actor_behaviour_idle;

// Frame routines and the wake.
uint32_t Lake_foe_fight_main(module_instance* m, uint32_t work);
uint32_t Lake_foe_entry_main(module_instance* m, uint32_t work);
uint32_t Lake_foe_wake_tick(module_instance* m, uint32_t work);

// Damage and part loss. The damage body's entry reports 1.
uint32_t lake_foe_damage_body(module_instance* m, uint32_t work);
constexpr auto Lake_foe_damage = Obj_call_body_ret1<lake_foe_damage_body>;
uint32_t Lake_foe_part_lost_a(module_instance* m, uint32_t work);
uint32_t Lake_foe_part_lost_b(module_instance* m, uint32_t work);
uint32_t Lake_foe_part_lost_c(module_instance* m, uint32_t work);
uint32_t Lake_foe_part_lost_d(module_instance* m, uint32_t work);
uint32_t Lake_foe_core_lost(module_instance* m, uint32_t work);

// Behaviours and splash attacks.
uint32_t Lake_foe_watch(module_instance* m, uint32_t work);
uint32_t Lake_foe_strike(module_instance* m, uint32_t work);
uint32_t Lake_foe_chase(module_instance* m, uint32_t work);
uint32_t Lake_foe_entrance(module_instance* m, uint32_t work);
uint32_t Lake_foe_splash_at_player(module_instance* m, uint32_t work);
uint32_t Lake_foe_splash_ahead(module_instance* m, uint32_t work);

// Weapon channels.
uint32_t Lake_foe_channel_next(module_instance* m, uint32_t work);
uint32_t Lake_foe_turret_step(module_instance* m, uint32_t work);
uint32_t Lake_foe_volley_next(module_instance* m, uint32_t work);
uint32_t Lake_foe_volley_step(module_instance* m, uint32_t work);
uint32_t Lake_foe_phase_next(module_instance* m, uint32_t work);
uint32_t Lake_foe_rear_step(module_instance* m, uint32_t work);
uint32_t Lake_foe_missile_fire(module_instance* m, uint32_t work, uint32_t side);

// The scripted form for event scenes.
uint32_t Lake_foe_scene_main(module_instance* m, uint32_t work);
uint32_t Lake_foe_scene_start(module_instance* m, uint32_t work);
uint32_t Lake_foe_scene_drift(module_instance* m, uint32_t work);
uint32_t Lake_foe_scene_start2(module_instance* m, uint32_t work, uint32_t ribbon_out);

}  // namespace q5_st0b
