// The large field enemy: a heavy ground creature that idles, wanders,
// turns and pauses, jumps down ledges, closes in on or keeps away from a
// noticed player, leaps at it or throws the object it carries, flinches or
// is knocked forward or back by blows and dies in a shower of effects; and
// its pop-up thrower use, which hides in the ground, rises, throws and
// sinks. Each copy runs on its overlay's tables.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/prelude.h"
#include "src/stage_common/enemy_conventions.h"

namespace stage_common {

// A copy's tables: the modes (start-up, control, release), the 19
// behaviours, and the two 5-byte turn-weight rows (odd and even variants).
struct foe_large_tables {
  uint32_t modes;
  uint32_t behaviours;
  uint32_t turns_odd;
  uint32_t turns_even;
};

// ---- the work ------------------------------------------------------------------

constexpr field<uint8_t> kFoeVariant = kapu::kObjSubtype;   // high nibble: start; bit 0: calm
constexpr field<uint8_t> kFoeBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kFoeSubState = kapu::kObjSubState;
constexpr field<uint16_t> kFoeSubStateStep = kapu::kObjSubStateStep;  // +10 and +11
constexpr field<uint8_t> kFoeBounces = kapu::kObjSubStep;
constexpr field<uint8_t> kFoeCarrying{12};  // placement: facing in eighths; high nibble: carries
constexpr field<uint8_t> kFoeRepeat{13};
constexpr field<uint8_t> kFoePartner{14};
constexpr field<int16_t> kFoeStartY = kapu::kObjPrevPosY;  // +46
constexpr field<int16_t> kFoeSpeed = kapu::kObjVelX;
constexpr field<int16_t> kFoeClimb = kapu::kObjVelY;
constexpr field<int16_t> kFoeBounceHeight{76};
constexpr field<int16_t> kFoeBounceTime{78};
constexpr field<uint32_t> kFoeBounceWord{76};
constexpr field<int16_t> kFoeTurnStep{102};
constexpr field<int16_t> kFoeHp = stage_common::kWorkHitPoints;
constexpr field<uint32_t> kFoeDistance = kapu::kObjDistPl0;  // squared, to the player
constexpr field<int16_t> kFoeStartHp = stage_common::kWorkStartHitPoints;
constexpr field<int16_t> kFoeStartHp2{178};
// Its face: the polygon group of part 6.
constexpr field<uint8_t> kFoeFaceGroup = kapu::obj_part_group(6);
constexpr uint32_t kFoeBodyPoints = kapu::kObjPartPos;  // six 8-byte points
constexpr field<uint16_t> kFoeFlags{840};
constexpr field<uint16_t> kFoeRandom{842};
constexpr field<int16_t> kFoeTimer{844};
constexpr field<uint32_t> kFoeTimerWord{844};  // the timer and the blink counter
constexpr field<int16_t> kFoeBlink{846};
constexpr field<uint16_t> kFoePower{848};
constexpr field<int16_t> kFoeStagger{850};
constexpr uint32_t kFoeVolume = 852;
constexpr field<uint32_t> kFoeHit{860};
constexpr uint32_t kFoeHitSource = 868;
constexpr field<uint8_t> kFoeHitSourceFlag{874};
constexpr uint32_t kFoeHitRecord = 876;
constexpr field<uint32_t> kFoeRange{892};
constexpr field<uint32_t> kFoeObject{896};

// Foe_large_flags.
constexpr uint32_t kFoeDone = 0x01;
constexpr uint32_t kFoeVolumeOn = 0x02;
constexpr uint32_t kFoeDamageOn = 0x04;
constexpr uint32_t kFoeReacts = 0x08;
constexpr uint32_t kFoeNoticed = 0x10;
constexpr uint32_t kFoeNoShadow = 0x20;

// The behaviours the family sets.
enum : uint32_t {
  kFoeIdle = 0, kFoeWalk = 1, kFoeChase = 2, kFoeFlee = 3, kFoeTurn = 4, kFoeFace = 5,
  kFoeThrow = 6, kFoeLeap = 7, kFoeDie = 8, kFoeFlinch = 9, kFoeHopForward = 10,
  kFoeHopBack = 11, kFoeLedgeJump = 12, kFoeBusy = 13, kFoeRow14 = 14, kFoeHidden = 15,
  kFoePopup = 16
};

// The carried object (a 268-byte work).
constexpr field<int16_t> kCarriedDirection{100};
constexpr field<uint32_t> kCarriedLaunchH{156};
constexpr field<uint32_t> kCarriedLaunchV{160};
constexpr uint32_t kCarriedMode = 4;

// ---- helpers the states share ------------------------------------------------

// Requests animation n.
void foe_anim(guest_rec& w, uint32_t n);
// Shows or hides the enemy (the drawn bit of byte +0).
void foe_set_drawn(guest_rec& w, bool on);
// Sets the flags' bits (done, reacting again).
void foe_flags_or(guest_rec& w, uint32_t bits);
// The state is done.
void foe_done(guest_rec& w);
// Enters behaviour `behaviour` from its first frame.
void foe_enter(guest_rec& w, uint32_t behaviour);
// The timer lowered by one; true when it fell below 0.
bool foe_tick(guest_rec& w);
// Lets the carried object go in direction d (launch words h and v).
void foe_let_go(module_instance* m, uint32_t work, uint32_t direction, uint32_t h = 32,
                uint32_t v = 16);
// Places an object at the work's x and z, `above` over its y (16.16 too).
void foe_place_object(module_instance* m, uint32_t work, uint32_t object, int32_t above);
// The height moved by n (negative: up), with the 16.16 height when asked.
void foe_raise(guest_rec& w, int32_t n, bool both);
// The position put back to the frame's start.
void foe_restore_start(module_instance* m, uint32_t work);
// The player is in front within `range` turned by `o` (the chase's and the
// flee's attack test); enters the throw or the leap.
bool foe_try_attack(module_instance* m, uint32_t work, int32_t o);

// ---- routines ---------------------------------------------------------------------

// The large foe's frame, each copy on its own tables.
uint32_t Foe_large_frame(module_instance* m, const foe_large_tables& c, uint32_t work);
uint32_t Foe_large_init(module_instance* m, uint32_t work);
uint32_t Foe_large_act(module_instance* m, const foe_large_tables& c, uint32_t work);
uint32_t Foe_large_remove(module_instance* m, uint32_t work);
uint32_t Foe_large_damage(module_instance* m, uint32_t work);
uint32_t Foe_large_pick_turn(module_instance* m, const foe_large_tables& c, uint32_t work);

uint32_t Foe_large_idle(module_instance* m, uint32_t work);
uint32_t Foe_large_walk(module_instance* m, uint32_t work);
uint32_t Foe_large_dash(module_instance* m, uint32_t work);
uint32_t Foe_large_chase(module_instance* m, uint32_t work);
uint32_t Foe_large_flee(module_instance* m, uint32_t work);
uint32_t Foe_large_turn(module_instance* m, uint32_t work);
uint32_t Foe_large_face(module_instance* m, uint32_t work);
uint32_t Foe_large_busy(module_instance* m, uint32_t work);
uint32_t Foe_large_ledge_jump(module_instance* m, uint32_t work);

uint32_t Foe_large_throw(module_instance* m, uint32_t work);
uint32_t Foe_large_leap(module_instance* m, uint32_t work);
uint32_t Foe_large_die(module_instance* m, uint32_t work);
uint32_t Foe_large_flinch(module_instance* m, uint32_t work);
uint32_t Foe_large_hop_forward(module_instance* m, uint32_t work);
uint32_t Foe_large_hop_back(module_instance* m, uint32_t work);

uint32_t Foe_large_hidden(module_instance* m, uint32_t work);
uint32_t Foe_large_popup_throw(module_instance* m, uint32_t work);
uint32_t Foe_large_relay_throw(module_instance* m, uint32_t work);

}  // namespace stage_common
