// Stage 0A's large foe (Foe_boss): a 1444-byte work with fifteen model
// parts, two holding parts (3 and 8) that carry hit volumes and can each
// hold a 268-byte work, a weak spot (part 11) hit through six segment
// volumes, and a launch bay on its back. It circles a fixed point of the
// arena, watches the player, throws, swings and launches, and has two
// health values: the weak spot's, worn down first, and the body's, which
// ends the fight. The work view below is shared by all its routines.
#pragma once

#include "src/q5_st0a/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/particles.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st0a {

// The foe's overlay tables: modes by +8, behaviours by +9, the circle
// centre (SVECTOR, then the 16.16 point), the six segment offsets
// {forward, vertical, side, pad}, and the two particle-burst records
// {u8 size, u8 growth, i16 count, u32 word} of the weak spot's fall, and
// the stage's particles, whose emitters those bursts start; the defeat's
// four explosion rows {i16 speed, i16 vertical, pad} by wave.
struct foe_boss_tables {
  uint32_t modes;
  uint32_t behaviours;
  uint32_t circle;
  uint32_t segments;
  uint32_t burst_a;
  uint32_t burst_b;
  particle_tables particles;
  uint32_t explosions;
};

// The modes, the behaviours, the circle centre, the six segment offsets,
// the weak spot's two particle-burst records, the stage's particles and
// the defeat's explosion rows.
inline constexpr foe_boss_tables kBoss{0x80116208, 0x80116218, 0x80116248, 0x80116260,
                                       0x801161F8, 0x80116200, {{0x80116574}}, 0x80116290};

// ---- Foe_boss_work ---------------------------------------------------------------

constexpr field<uint8_t> kBossMode = kapu::kObjState;        // 0 set-up, 1 main
constexpr field<uint8_t> kBossBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kBossSubState = kapu::kObjSubState;
constexpr field<uint8_t> kBossWave = kapu::kObjSubStep;     // the defeat's waves
constexpr field<uint16_t> kBossSubStateWave = kapu::kObjSubStateStep;
constexpr field<uint8_t> kBossNext{13};                     // next behaviour, from the watch
constexpr field<uint8_t> kBossLink{15};                     // bits other works write
constexpr uint32_t kLinkReady = 0x02;                       // the launched work is ready
constexpr uint32_t kLinkGoOn = 0x04;                        // go on with behaviour 5
constexpr field<int16_t> kBossCircleSpeed{100};             // heading units a frame
constexpr field<int16_t> kBossFacingOffset{102};
constexpr field<uint32_t> kBossCircleWord{100};             // speed and offset in one store
constexpr field<int16_t> kBossHp = stage_common::kWorkHitPoints;
constexpr field<int16_t> kBossFullHp = stage_common::kWorkStartHitPoints;
constexpr field<int16_t> kBossHpBefore{178};
constexpr field<uint16_t> kBossFlags{1088};
constexpr field<int16_t> kBossRandom{1090};
constexpr field<int16_t> kBossTimer{1092};
constexpr field<int16_t> kBossCounter{1094};                // the defeat's counter
constexpr field<int16_t> kBossKnockSum{1098};
constexpr uint32_t kBossPoint = 1100;                       // SVECTOR scratch
constexpr uint32_t kBossBodyRecord = 1108;                  // the body's hit record
constexpr field<uint32_t> kBossBodyHit{kBossBodyRecord};
constexpr uint32_t kBossReceiver = 1124;                    // hit receiver record
constexpr uint32_t kBossBayPolys = 1140;                    // three polygon entries
constexpr field<int16_t> kBossCooldown{1152};
constexpr field<int16_t> kBossTurn{1154};                   // turning part's yaw to the heading
constexpr field<int16_t> kBossAim{1156};
constexpr field<int16_t> kBossWeakHp{1158};
constexpr uint32_t kBossPart3Centre = 1160;
constexpr uint32_t kBossPart3Record = 1168;
constexpr uint32_t kBossPart8Centre = 1176;
constexpr uint32_t kBossPart8Record = 1184;
constexpr uint32_t kBossWorkPoint = 1192;                   // SVECTOR, then the 16.16 point
constexpr uint32_t kBossWorkPoint16 = 1200;
constexpr uint32_t kBossCircleRecordBytes = 24;
constexpr uint32_t kBossHeld = 1216;                        // held by part 3, then part 8
constexpr field<uint32_t> kBossHeld3{1216};
constexpr field<uint32_t> kBossHeld8{1220};
constexpr uint32_t kBossSegmentRecords = 1232;              // six 16-byte hit records
constexpr uint32_t kBossSegments = 6;
constexpr uint32_t kBossEmitters = 1320;                    // two emitter words
constexpr field<uint32_t> kBossEmitterA{1320};
constexpr field<uint32_t> kBossEmitterB{1324};
constexpr field<int16_t> kBossEngineCount{1328};
constexpr field<uint16_t> kBossNotes{1330};                 // engine and message bits
constexpr field<int16_t> kBossFullWeakHp{1332};
constexpr field<int16_t> kBossFlashCount{1334};
constexpr field<int16_t> kBossShownHp{1336};                // body HP at the last body hit

// The model's parts: world position and colour word of part n at +384 + 8n.
constexpr uint32_t kBossParts = 15;
constexpr uint32_t kBossHoldA = 3, kBossHoldB = 8, kBossWeakPart = 11;
inline uint32_t boss_part(uint32_t n) { return kapu::kObjPartPos + 8 * n; }
inline uint32_t boss_part_colour(uint32_t n) { return boss_part(n) + 6; }
inline uint32_t boss_segment_record(uint32_t k) { return kBossSegmentRecords + 16 * k; }
inline uint32_t boss_held(uint32_t part) { return kBossHeld + (part >> 3) * 4; }

// Behaviour flags (+1088).
constexpr uint32_t kBfRequest = 0x0001;
constexpr uint32_t kBfBayOpen = 0x0002;
constexpr uint32_t kBfBodyHits = 0x0004;
constexpr uint32_t kBfKnockSum = 0x0008;
constexpr uint32_t kBfPart8 = 0x0020;
constexpr uint32_t kBfPart3 = 0x0040;
constexpr uint32_t kBfOutsideCone = 0x0080;
constexpr uint32_t kBfFollowUp = 0x0100;
constexpr uint32_t kBfHidden = 0x0200;
constexpr uint32_t kBfPendingA = 0x0400;
constexpr uint32_t kBfSegments = 0x0800;
constexpr uint32_t kBfWeakHits = 0x1000;
constexpr uint32_t kBfWeakFloor = 0x2000;
constexpr uint32_t kBfPendingB = 0x4000;
constexpr uint32_t kBfWeakFell = 0x8000;

// Message and sound bits (+1330).
constexpr uint32_t kNoteEngine = 0x01;

// The class record (bytes of the record the 1444-byte class table names).
constexpr field<uint8_t> kBossClassHp{8};         // body HP / 32
constexpr field<uint8_t> kBossClassKnock{9};      // knock-back threshold
constexpr field<uint8_t> kBossClassHold{10};      // holding parts' damage
constexpr field<uint8_t> kBossClassPendingA{11};
constexpr field<uint8_t> kBossClassDraw{12};
constexpr field<uint8_t> kBossClassSegment{13};   // segments' damage
constexpr field<uint8_t> kBossClassWeakHp{14};    // weak-spot HP / 32
constexpr field<uint8_t> kBossClassPendingB{15};

// The part colours: normal and flashing.
constexpr uint32_t kBossColourNormal = 0x4210;
constexpr uint32_t kBossColourFlash = 0x7FFF;

// The player's lock-on: its byte and the work it holds.
using kapu::kPl0Carrier;
using kapu::kPl0Riding;

// The class record of the foe's class byte.
uint32_t boss_class_record(module_instance* m, uint32_t work);
// Non-zero while the player targets the work.
bool boss_targeted(module_instance* m, uint32_t work);
// Every part colour word set to the colour.
void boss_colour_parts(module_instance* m, uint32_t work, uint32_t colour);

uint32_t Foe_boss_run(module_instance* m, const foe_boss_tables& c, uint32_t work);
uint32_t Foe_boss_init(module_instance* m, const foe_boss_tables& c, uint32_t work);
uint32_t Foe_boss_free(module_instance* m, uint32_t work);
uint32_t Foe_boss_held_follow(module_instance* m, uint32_t work, uint32_t part);
uint32_t Foe_boss_held_spawn(module_instance* m, uint32_t work, uint32_t part);

uint32_t Foe_boss_main(module_instance* m, const foe_boss_tables& c, uint32_t work);
uint32_t Foe_boss_face_check(module_instance* m, uint32_t work);

// The damage routines return 1, as their console entries do.
uint32_t Foe_boss_weak_hit(module_instance* m, const foe_boss_tables& c, uint32_t work);
uint32_t Foe_boss_body_hit(module_instance* m, uint32_t work);

// The attack the player's place calls for (1, 2 or 11), 0 for none.
uint32_t boss_attack_choice(module_instance* m, uint32_t work);

uint32_t Foe_boss_watch(module_instance* m, uint32_t work);
uint32_t Foe_boss_pick_launch(module_instance* m, uint32_t work);
uint32_t Foe_boss_throw(module_instance* m, uint32_t work);
uint32_t Foe_boss_swing(module_instance* m, const foe_boss_tables& c, uint32_t work);

uint32_t Foe_boss_spawn(module_instance* m);
uint32_t Foe_boss_circle(module_instance* m, const foe_boss_tables& c, uint32_t work);
uint32_t Foe_boss_side_swipe(module_instance* m, uint32_t work);
uint32_t Foe_boss_idle(module_instance* m, uint32_t work);

uint32_t Foe_boss_collapse(module_instance* m, uint32_t work);
uint32_t Foe_boss_stumble(module_instance* m, uint32_t work);
uint32_t Foe_boss_throw_pair(module_instance* m, uint32_t work);
uint32_t Foe_boss_defeat(module_instance* m, const foe_boss_tables& c, uint32_t work);

}  // namespace q5_st0a
