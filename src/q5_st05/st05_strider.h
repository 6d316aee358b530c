// Stage 05's four-legged strider: the large enemy of the city streets. A
// 1444-byte work with a 14-part model (body, four legs of three segments,
// the flashing part 13) that fights in an arena its own data describes:
// sixteen rectangles of 512-unit cells (the first three its regions 0-2)
// and four points it jumps and walks between. The fight state runs one
// behaviour a frame from the behaviour table; a behaviour that has ended
// sets the re-plan bit and the planner picks the next. Subtypes 1 and 2
// are scripted forms that stay in the scene state.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st05/prelude.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st05 {

// ---- the stage's data ----------------------------------------------------------
constexpr uint32_t kStriderStates = 0x80131988;      // 4 routines by +8
constexpr uint32_t kStriderBehaviours = 0x80131998;  // 12 routines by +9
constexpr uint32_t kStriderGroundProbe = 0x801319C8;
constexpr uint32_t kStriderRects = 0x801319D4;  // 16 x {x low, z low, x high, z high}, signed
constexpr uint32_t kStriderPoints = 0x80131A14;  // 4 x {x, y, z, half-leg frames}
constexpr uint32_t kStriderAttacks = 0x80131A34;  // 6 bands x 4 behaviours
constexpr uint32_t kStriderPartPicks = 0x80131A4C;  // 12 parts, in order of blowing off
constexpr uint32_t kStriderPointBytes = 8;
constexpr uint32_t kStriderRectCount = 16;
constexpr uint32_t kStriderRegionCount = 3;
constexpr uint32_t kStriderNoRect = 16, kStriderNoRegion = 3;
constexpr int32_t kStriderCellShift = 9;
constexpr field<int16_t> kPointX{0};
constexpr field<int16_t> kPointZ{4};
constexpr field<int16_t> kPointFrames{6};

// ---- the work --------------------------------------------------------------------
constexpr field<uint8_t> kStriderState = kapu::kObjState;
constexpr field<uint8_t> kStriderBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kStriderSubState = kapu::kObjSubState;
constexpr field<uint8_t> kStriderEntered = kapu::kObjSubStep;
constexpr field<uint16_t> kStriderSubStateStep = kapu::kObjSubStateStep;  // with the entry byte
constexpr field<uint32_t> kStriderStateWord = kapu::kObjStateWord;
constexpr field<uint8_t> kStriderPlace{12};
constexpr field<int16_t> kStriderSpeed = kapu::kObjVelX;  // +68
constexpr field<uint32_t> kStriderSpeeds{68};             // forward and vertical
constexpr field<int16_t> kStriderRise = kapu::kObjVelY;   // +70
constexpr field<int16_t> kStriderSide = kapu::kObjVelZ;   // +72
constexpr field<int16_t> kStriderSpin{82};
constexpr field<int16_t> kStriderLife = stage_common::kWorkHitPoints;
constexpr field<uint8_t> kStriderAirborne = kapu::kObjAirborne;  // +116
constexpr field<uint32_t> kStriderProbe = kapu::kObjGroundRec;  // +120
constexpr field<int16_t> kStriderLifeMax = stage_common::kWorkStartHitPoints;
constexpr field<int16_t> kStriderLifeBefore{178};
constexpr uint32_t kStriderAim = kapu::kObjTarget;  // +196, the reference point
constexpr uint32_t kStriderParts = kapu::kObjPartPos;  // part n at +384 + 8 n
constexpr uint32_t kStriderPartCount = 14;
constexpr field<uint16_t> kStriderFlags{1088};
constexpr field<uint16_t> kStriderRandom{1090};
constexpr field<int16_t> kStriderCounter{1092};
constexpr field<uint16_t> kStriderHitKind{1096};
constexpr field<int16_t> kStriderLegDamage{1098};
constexpr uint32_t kStriderHits = 1104;  // volume k's hit record at +1104 + 16 k
constexpr uint32_t kStriderHitCount = 9;
constexpr uint32_t kStriderSight = 1248;
constexpr uint32_t kStriderScratch = 1264;
constexpr uint32_t kStriderLegStart = 1272;
constexpr field<int16_t> kStriderStartX{1272};
constexpr field<int16_t> kStriderStartZ{1276};
constexpr field<int16_t> kStriderStartHeading{1278};
constexpr uint32_t kStriderLegTarget = 1280;
constexpr field<int16_t> kStriderTargetX{1280};
constexpr field<int16_t> kStriderTargetZ{1284};
constexpr field<int16_t> kStriderTargetHeading{1286};
constexpr uint32_t kStriderExtents = 1288;
constexpr field<int16_t> kStriderExtent0{1288};
constexpr field<uint32_t> kStriderExtents01{1288};
constexpr field<uint32_t> kStriderExtents12{1290};
constexpr field<int16_t> kStriderExtent2{1292};
constexpr uint32_t kStriderBoxResult = 1296;
constexpr field<uint32_t> kStriderDistance{1312};
constexpr field<int16_t> kStriderLobRange{1318};
constexpr field<uint8_t> kStriderPattern{1320};  // jump kind, shell pattern
constexpr field<uint8_t> kStriderShots{1321};    // volley length, spin option
constexpr field<uint8_t> kStriderVolleyA{1322};
constexpr field<uint8_t> kStriderVolleyB{1323};
constexpr field<uint16_t> kStriderVolleys{1322};
constexpr field<uint8_t> kStriderPlayerRect{1324};
constexpr field<uint8_t> kStriderRegion{1325};
constexpr field<uint8_t> kStriderTargetPoint{1326};
constexpr field<uint8_t> kStriderTurnSign{1327};

// +1088.
constexpr uint32_t kStriderReplan = 0x0001;
constexpr uint32_t kStriderDamageOn = 0x0002;
constexpr uint32_t kStriderLegCounts = 0x0004;
constexpr uint32_t kStriderVolumesOn = 0x0008;
constexpr uint32_t kStriderAnimRuns = 0x0010;
constexpr uint32_t kStriderThenWalk = 0x0040;  // also: the ground wave runs
constexpr uint32_t kStriderFootShadows = 0x0080;
constexpr uint32_t kStriderBodyShadow = 0x0100;
constexpr uint32_t kStriderPhase1 = 0x0200;
constexpr uint32_t kStriderPhase2 = 0x0400;

// The behaviours the planner and the damage handler name.
constexpr uint32_t kStriderDelay = 0, kStriderDecide = 1, kStriderWalkTo = 3, kStriderJumpTo = 5;
constexpr uint32_t kStriderStandAttack = 9, kStriderStaggers = 10, kStriderDies = 11;

constexpr uint32_t kStriderColourPlain = 0x4210;
constexpr uint32_t kStriderColourFlash = 0x7FFF;
constexpr uint32_t kStriderColourDark = 0x2108;
constexpr uint32_t kStriderAnimEnded = 255;  // +167 holding on the last record

// Part n's point.
inline uint32_t strider_part(uint32_t work, uint32_t n) { return work + kStriderParts + 8 * n; }
// Every part's colour.
void strider_colour_parts(module_instance* m, uint32_t work, uint32_t colour);
// Whether the animation holds on its last record.
bool strider_anim_ended(module_instance* m, uint32_t work);
// The class record of the work's class byte (1444-byte works' table).
uint32_t strider_class_record(module_instance* m, uint32_t work);
// A leg to point p that lands facing the player: start = position, target
// = point p with the heading from it to the player, short jump.
void strider_leg_to_point(module_instance* m, uint32_t work, uint32_t p);

// ---- frame, set-up, fight, release (class and state tables) ----------------------
uint32_t St05_strider_main(module_instance* m, uint32_t work);
uint32_t St05_strider_init(module_instance* m, uint32_t work);
uint32_t St05_strider_fight(module_instance* m, uint32_t work);

// ---- shared actions and movements -------------------------------------------------
uint32_t St05_strider_face_player(module_instance* m, uint32_t work, uint32_t e0, uint32_t step);
uint32_t St05_strider_foot_dust(module_instance* m, uint32_t work);
uint32_t St05_strider_fire_shell(module_instance* m, uint32_t work);
uint32_t St05_strider_shell_flash(module_instance* m, uint32_t shell, uint32_t flag);
uint32_t St05_strider_walk(module_instance* m, uint32_t work);
uint32_t St05_strider_jump(module_instance* m, uint32_t work);
uint32_t St05_strider_spin_attack(module_instance* m, uint32_t work);

// ---- hit volumes and damage ---------------------------------------------------------
uint32_t St05_strider_hit_volumes(module_instance* m, uint32_t work);
uint32_t St05_strider_damage(module_instance* m, uint32_t work);

// ---- stagger and death ------------------------------------------------------------
uint32_t St05_strider_stagger(module_instance* m, uint32_t work);
uint32_t St05_strider_death(module_instance* m, uint32_t work);

// ---- planner ---------------------------------------------------------------------
uint32_t St05_strider_wait(module_instance* m, uint32_t work);
uint32_t St05_strider_think(module_instance* m, uint32_t work);
uint32_t St05_strider_plan(module_instance* m, uint32_t work);
uint32_t St05_strider_pick_point(module_instance* m, uint32_t work);
uint32_t St05_strider_pick_attack(module_instance* m, uint32_t work);

// ---- scene state -------------------------------------------------------------------
uint32_t St05_strider_scene(module_instance* m, uint32_t work);

// ---- volley, ground wave, bombard ---------------------------------------------------
uint32_t St05_strider_volley(module_instance* m, uint32_t work);
uint32_t St05_strider_ground_wave(module_instance* m, uint32_t work);
uint32_t St05_strider_wave_segment(module_instance* m, uint32_t work);
uint32_t St05_strider_bombard(module_instance* m, uint32_t work);
uint32_t St05_strider_bomb_lob(module_instance* m, uint32_t work);

}  // namespace q5_st05
