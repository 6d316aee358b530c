#include "src/q5_st17/prelude.h"
#include "src/q5_st17/st17_trial.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st17 {

using port::load_u16;
using port::load_u8;
using port::store_u16;
using kapu::kPl00Work;
using kapu::kRideLife;
using kapu::kRideMaxLife;
using kapu::kRoomHookWork;
using kapu::kScriptedHeld;
using kapu::kStageVisitFlags;
using namespace st17;

namespace {

// The count of events the room's event starter has started (the room
// record's step byte): 1..3 pick the trial.
int32_t room_event_count(module_instance* m) {
  return guest_rec{m, kRoomHookWork}.get(field<int8_t>{kapu::kRoomHookStep.offset});
}

// The vehicle's class parameter record (entry 10 of the 960-byte classes).
constexpr uint32_t kVehicleClass = 10;
constexpr field<uint8_t> kVehGaugeMax32{8};
constexpr field<uint8_t> kVehGaugeShown{10};
constexpr field<uint8_t> kVehRefill32{11};
constexpr uint32_t kGaugeShift = 5;

// Works the set-up writes.
constexpr field<uint32_t> kSpawnOwner{808};  // the vehicle's trial work
constexpr field<uint8_t> kTargetsLeft{12};  // the counter's
// The low byte of the adversary's start hit points (the set-up stores a byte).
constexpr field<uint8_t> kAdvStartHitPointsLow{stage_common::kWorkStartHitPoints.offset};
constexpr field<uint32_t> kAdvTrial{960};    // the boss's link back to the trial
constexpr uint32_t kBossClassSubtype = 274;  // class 18, subtype 1
constexpr uint32_t kMoverClass = 15;
constexpr uint32_t kCounterClass = 102;
constexpr uint32_t kCounterTargets = 5;

// Popups of the two adversaries.
struct adversary_form {
  uint32_t class_subtype;
  int32_t heading;
  uint32_t xy;  // x in the low half, y in the high half
  int32_t z;
  uint32_t popup_colour;
  uint32_t popup_value;
};
constexpr adversary_form kAdversaries[2] = {
    {kBossClassSubtype, 0, 0xE6000000, 1536, 0x2C004000, 96},
    {kMoverClass, 1024, 0xF8000000, 2048, 0x2C004080, 80},
};

// The player's place on the vehicle.
constexpr int32_t kRideX = 0, kRideY = -1473, kRideZ = -256;
constexpr uint32_t kRideAngles = 0x08000000;  // heading 2048 in the high half
constexpr uint32_t kPadIgnored = 0x40;
constexpr uint32_t kPadScripted = 0x20;
constexpr uint32_t kScriptedHoldState = 3;

constexpr uint32_t kTrialKeep = 0x20;

// Finale.
constexpr uint32_t kFinaleMusicFade = 16;
constexpr uint32_t kFinaleMessage = 16;
constexpr uint32_t kFinaleSound = 386;
constexpr uint32_t kFinaleVoice = 16;
constexpr uint32_t kSubModeFinale = 10;
// Window 0's open bit in the window mask's top byte.
constexpr uint32_t kWindow0OpenBit = kapu::kMaskWindow0Open >> 24;

uint32_t vehicle_params(module_instance* m) {
  return load_u32(m, load_u32(m, kapu::kClassRecords960) + 4 * kVehicleClass);
}

void set_i16_position(guest_rec& w, int32_t x, int32_t y, int32_t z) {
  w.set(kapu::kObjPosX, uint32_t(x));
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kapu::kObjPosZ, uint32_t(z));
}
void set_16_position(guest_rec& w, int32_t x, int32_t y, int32_t z) {
  w.set(kapu::kObjPos16X, uint32_t(x) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(z) << 16);
}

void spawn_vehicle(module_instance* m, uint32_t trial, uint32_t params) {
  const uint32_t vehicle = func_80031418(m);
  // MENDED: the console left an earlier trial's vehicle in the global when
  // no work was free, and later steps wrote through it; the global now holds
  // 0 (St17TrialTest.FullPoolsLeaveZeroGlobals).
  store_u32(m, kTrialVehicle, vehicle);
  if (vehicle == 0) return;
  guest_rec v{m, vehicle};
  guest_rec w{m, trial};
  v.set(kapu::kObjRoutine, 1);
  v.set(kapu::kObjClass, kVehicleClass);
  v.set(kapu::kObjFlags, 1);
  v.set(kapu::kObjSubtype, w.get(kTrialVariant));
  set_i16_position(v, 0, -1024, 0);
  set_16_position(v, 0, -1024, 0);
  store_u32(m, vehicle + kapu::kObjAngles, 0);
  store_u32(m, vehicle + kapu::kObjAngles + 4, 0);
  store_u32(m, vehicle + kapu::kObjVel, 0);
  store_u32(m, vehicle + kapu::kObjVel + 4, 0);
  save_previous_position(m, vehicle);
  v.set(kSpawnOwner, trial);
  v.set(kVehAnimStart, 255);
  const int32_t max = int16_t(load_u16(m, kRideMaxLife));
  if (w.get(kTrialVariant) == 0) {
    v.set(kVehAnimRequest, 0);
    v.set(kVehPose, 0);
    store_u16(m, kRideLife, uint32_t(max));
  } else {
    v.set(kVehAnimRequest, 1);
    v.set(kVehPose, 46);
    const int32_t life = int16_t(load_u16(m, kRideLife)) +
                         int32_t(load_u8(m, params + kVehRefill32.offset)) * 32;
    store_u16(m, kRideLife, uint32_t(life < max ? life : max));
  }
}

void spawn_counter(module_instance* m) {
  const uint32_t counter = func_80031418(m);
  // MENDED: 0 when the pool is full, as the vehicle (St17TrialTest.FullPoolsLeaveZeroGlobals).
  store_u32(m, kTrialCounter, counter);
  if (counter == 0) return;
  guest_rec c{m, counter};
  store_u32(m, counter + kapu::kObjPos, 0xF4000000);
  c.set(kapu::kObjPosZ, 12400);
  c.set(kapu::kObjPos16Z, 0x30700000);
  store_u32(m, counter + kapu::kObjAngles, 0);
  store_u32(m, counter + kapu::kObjAngles + 4, 0);
  c.set(kapu::kObjFlags, 1);
  c.set(kapu::kObjClassSubtype, kCounterClass);
  store_u32(m, counter + kapu::kObjVel, 0);
  store_u32(m, counter + kapu::kObjVel + 4, 0);
  c.set(kapu::kObjPos16X, 0);
  c.set(kapu::kObjPos16Y, 0xF4000000);
  save_previous_position(m, counter);
  c.set(kTargetsLeft, kCounterTargets);
}

void spawn_adversary(module_instance* m, uint32_t trial, uint32_t variant) {
  const uint32_t adversary = func_80031498(m);
  // MENDED: 0 when the pool is full, as the vehicle (St17TrialTest.FullPoolsLeaveZeroGlobals).
  store_u32(m, kTrialAdversary, adversary);
  if (adversary == 0) return;
  const adversary_form& f = kAdversaries[variant - 1];
  guest_rec a{m, adversary};
  a.set(kapu::kObjFlags, 1);
  a.set(kapu::kObjClassSubtype, f.class_subtype);
  a.set(kAdvStartHitPointsLow, 0);
  a.set(kapu::kObjHeading, uint32_t(f.heading));
  store_u32(m, adversary + kapu::kObjPos, f.xy);
  a.set(stage_common::kWorkHitPoints, 0);
  a.set(kapu::kObjPosZ, uint32_t(f.z));
  func_8005D620(m, adversary, 0, 0, f.popup_value, f.popup_colour);
  set_16_position(a, a.get(kapu::kObjPosX), a.get(kapu::kObjPosY), a.get(kapu::kObjPosZ));
  a.set(kapu::kObjAngleX, 0);
  a.set(kapu::kObjAngleZ, 0);
  a.set(kapu::kObjRoutine, 0);
  store_u32(m, adversary + kapu::kObjVel, 0);
  store_u32(m, adversary + kapu::kObjVel + 4, 0);
  save_previous_position(m, adversary);
  if (f.class_subtype == kBossClassSubtype) a.set(kAdvTrial, trial);
}

// The player on the vehicle: position, heading 2048, linked to the vehicle,
// alive and visible.
void place_player(module_instance* m) {
  guest_rec p{m, kPl00Work};
  set_i16_position(p, kRideX, kRideY, kRideZ);
  set_16_position(p, kRideX, kRideY, kRideZ);
  store_u32(m, kPl00Work + kapu::kObjAngles, kRideAngles);
  p.set(kapu::kObjAngleZ, 0);
  save_previous_position(m, kPl00Work);
  p.set(kapu::kPl00Riding, 1);
  p.set(kapu::kPl00Airborne, 0);
  p.set(kapu::kPl00Carrier, load_u32(m, kTrialVehicle));
  p.set(kapu::kPl00Flags, p.get(kapu::kPl00Flags) | 3);
}

}  // namespace

// The trial's director.
uint32_t St17_trial_ctrl(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kTrialStep) == 0) {
    if (load_u8(m, kapu::kEventState) != 0) return 0;
    store_u16(m, kStageVisitFlags, 0);  // the trial-won mark
    w.set(kapu::kObjRunFlags, w.get(kapu::kObjRunFlags) | kTrialKeep);
    const int32_t v = room_event_count(m) - 1;
    if (v < 0 || v > 2) {
      w.set(kTrialState, 3);
      return 0;
    }
    w.set(kTrialFrames, 0);
    w.set(kTrialVariant, uint32_t(v));
    w.set(kTrialSubState, 0);
    w.set(kTrialWarnStep, 0);
    w.set(kTrialStep, 1);
  }
  call_address(m, load_u32(m, kTrialVariants + 4 * w.get(kTrialVariant)), work);
  return 0;
}

// Spawns the trial's vehicle and opponents.
uint32_t St17_trial_cast_spawn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t params = vehicle_params(m);
  store_u16(m, kRideMaxLife, load_u8(m, params + kVehGaugeMax32.offset) << kGaugeShift);
  spawn_vehicle(m, work, params);
  func_8005D844(m, 0, 0, load_u8(m, params + kVehGaugeShown.offset));
  const uint32_t variant = guest_rec{m, work}.get(kTrialVariant);
  if (variant == 0) {
    spawn_counter(m);
  } else {
    spawn_adversary(m, work, variant);
  }
  return 0;
}

// Places the trial's cast and the player, then the trial starts.
uint32_t St17_trial_place(module_instance* m, uint32_t work) {
  fn_frame f(m);
  St17_trial_cast_spawn(m, work);
  place_player(m);
  guest_rec{m, work}.set(kapu::kObjStateWord, 1);
  return 0;
}

// The trial's set-up, taking over the player in stages.
uint32_t St17_trial_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec p{m, kPl00Work};
  switch (w.get(kTrialSubState)) {
    case 0:
      St17_trial_cast_spawn(m, work);
      place_player(m);
      p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kPadIgnored);
      w.set(kTrialSubState, 1);
      break;
    case 1:
      if (func_80042238(m, kPl00Work) == 0) break;
      p.set(kapu::kPl00Mode, kScriptedHoldState);
      p.set(kapu::kPl00State, 0);
      w.set(kTrialSubState, 2);
      break;
    case 2:
      p.set(kapu::kPl00State, p.get(kapu::kPl00State) + 1);
      w.set(kTrialSubState, 3);
      break;
    case 3:
      store_u16(m, kScriptedHeld, 0);
      p.set(kapu::kPl00ActionFlags, (p.get(kapu::kPl00ActionFlags) & 0x9F) | kPadScripted);
      w.set(kapu::kObjStateWord, 1);
      break;
    default:
      break;
  }
  return 0;
}

// The last message and the end of the stage.
uint32_t St17_finale_message(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec p{m, kPl00Work};
  const bool window0_open = (load_u8(m, kapu::kTextFlagsByte) & kWindow0OpenBit) != 0;
  if (w.get(kTrialStep) == 0) {
    Pl00_shot_enable_off(m, kPl00Work);
    p.set(kapu::kPl00SceneHold, 1);
    p.set(kapu::kPl00ShotEnable, 0);
    func_8001D854(m, kFinaleMusicFade);
    if (window0_open) {
      func_80053AA4(m, 0);
      func_8001D494(m, 0, 1, 0);
    }
    MojiTaskExec2(m, 0, kFinaleMessage);
    w.set(kTrialStep, 1);
    return 0;
  }
  if (w.get(kTrialStep) != 1 || window0_open) return 0;
  Sound_call(m, kFinaleSound, 0, 0);
  Sound_key_off_voice(m, kFinaleVoice);
  kapu::game_status(m).set(kapu::kStatusSubModeStep, kSubModeFinale);
  w.set(kapu::kObjStateWord, 3);
  return 0;
}

namespace {

// The second place routine is the same code as the first.
constexpr auto St17_trial_place2 = St17_trial_place;

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_trial,
    PORT_FN(0x80114DD0, St17_trial_ctrl),
    PORT_FN(0x80114F00, St17_finale_message),
    PORT_FN(0x80115034, St17_trial_setup),
    PORT_FN(0x80115274, St17_trial_place),
    PORT_FN(0x801153D0, St17_trial_place2),
    PORT_FN(0x80115C24, St17_trial_cast_spawn))
