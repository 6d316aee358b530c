#include "src/q5_st1d/prelude.h"
#include "src/q5_st1d/st1d_carrier.h"

#include "src/stage_common/imports.h"

namespace q5_st1d {
namespace {

using port::load_s16;
using port::load_u16;
using port::load_u8;

// The carrier's tables: modes by +8, phases by +1083, route steps by +9,
// drop steps by +10, and the route's 10-byte waypoint records.
constexpr uint32_t kCarModes = 0x80114A68;
constexpr uint32_t kCarPhases = 0x80114A74;
constexpr uint32_t kCarRouteSteps = 0x80114AA8;
constexpr uint32_t kCarDropSteps = 0x80114A94;
constexpr uint32_t kRoute = 0x80114AB0;
constexpr uint32_t kRouteRecBytes = 10;
constexpr field<int16_t> kWaypointX{0};
constexpr field<int16_t> kWaypointZ{2};
constexpr field<int16_t> kCentreOffsetX{4};
constexpr field<int16_t> kCentreOffsetZ{6};
constexpr field<uint8_t> kWaypointKind{8};

// Class records: record 72 of the 960-byte table and the carrier's own in
// the 1444-byte table; their hit-point factor, stagger threshold and
// attack byte.
constexpr uint32_t kHitPointRecord = 72;
constexpr field<uint8_t> kRecHitPoints{8};
constexpr field<uint8_t> kRecStagger{9};
constexpr field<uint8_t> kRecAttack{10};
constexpr uint32_t kHitPointsOfRecord72 = 128;
constexpr uint32_t kHitPointsOfOwnRecord = 64;

// Start-up values.
constexpr uint32_t kModelScale = 512;
constexpr uint32_t kTurnRadius = 2560;
constexpr uint32_t kTroopLimit = 7;
constexpr uint32_t kDropDue = 60;
constexpr uint32_t kCompanionClass = 89;
// The companion's placement parameter byte, and its parameter word: the
// carrier's slot id.
constexpr field<uint8_t> kCompanionPlaceParam{5};
constexpr field<int32_t> kCompanionCarrier = kapu::kObjParam;
constexpr uint32_t kGaugeMax = 81;
constexpr uint32_t kGaugeLook = 0x2C580048;
constexpr uint32_t kDeathCountdown = 60;

// Sounds.
constexpr uint32_t kSoundBlowCounts = 160;
constexpr uint32_t kSoundStagger = 162;
constexpr uint32_t kSoundNoEffect = 163;
constexpr uint32_t kSoundEngine = 451;
constexpr uint32_t kFrameEngine = 0x02;  // of the frame flags

constexpr uint32_t kColourNormal = 0x4210;
constexpr uint32_t kColourFlash = 0x7FFF;
constexpr uint32_t kHitDamage = 0x00FFFFFF;

// The hit volumes: reference point, its y raised, where along the facing
// and to the side, radius, hit word and the last registration word.
struct volume {
  uint32_t point;
  int32_t raise, distance, side;
  uint32_t radius, hit_word, last;
};
constexpr volume kVolumes[] = {
    {kCarBodyPoint, 40, -800, 0, 200, kCarHitBody, 128},
    {kCarRearPoint, 120, -2880, 2080, 70, kCarHitRearRight, 128},
    {kCarRearPoint, 120, -2880, -2080, 70, kCarHitRearLeft, 128},
    {kCarRearPoint, 120, -2880, 0, 70, kCarHitRear, 0},
};
constexpr uint32_t kVolumeSide = 0x8000;
constexpr uint32_t kVolumeWord = 0x04080000;
constexpr uint32_t kHitWords[] = {kCarHitRearLeft, kCarHitRearRight, kCarHitRear, kCarHitBody};

// Companion animations: at a turn's start, past 63 and past 255 frames of
// the turn (direction 0, direction 1), and the rest once 320 is reached.
constexpr uint32_t kCompanionRest = 0;
constexpr int32_t kCompanionTimerEnd = 320;
constexpr int32_t kCompanionTimerLast = 255;
constexpr int32_t kCompanionTimerMid = 63;
constexpr int32_t kStraightFacingStep = -15;
constexpr int32_t kTurnStep = 4;

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

uint32_t class_record(module_instance* m, uint32_t table_word, uint32_t cls) {
  return load_u32(m, load_u32(m, table_word) + 4 * cls);
}
uint32_t own_record(module_instance* m, uint32_t work) {
  return class_record(m, kapu::kClassRecords1444, guest_rec{m, work}.get(kapu::kObjClass));
}

// The companion, or 0 when the carrier has none.
uint32_t companion(module_instance* m, guest_rec w) {
  // MENDED: with a full 960-byte pool at start-up the console made no
  // companion and left +1081 at 0, and every frame moved the work of slot 0
  // (and the route restarted its animations) as if it were the companion.
  // The set-up writes 255 then and the carrier skips its companion
  // (St1dCarrierTest.NoCompanionWhenThePoolIsFull).
  const uint32_t slot = w.get(kCarCompanion);
  return slot == kCarNone ? 0 : car_slot_work(m, slot);
}

void companion_anim(module_instance* m, guest_rec w, uint32_t n) {
  if (const uint32_t c = companion(m, w)) car_anim(m, c, n);
}

guest_rec waypoint(module_instance* m, uint32_t index) {
  return guest_rec{m, kRoute + kRouteRecBytes * index};
}

// ---- the drive's waypoint rules ----------------------------------------------

enum class axis : uint8_t { x, z };
enum class act : uint8_t { turn, jump, change_over };
struct waypoint_act {
  act what;
  int32_t angle;   // a turn's (and a change-over's) start angle
  int32_t step;    // a turn's index step
  uint32_t index;  // a jump's index, a change-over's record
};
struct waypoint_rule {
  axis along;
  bool at_least;  // arrived when the position reaches the waypoint from below
  waypoint_act bit0, bit1;
};
constexpr waypoint_act turn(int32_t angle, int32_t step) { return {act::turn, angle, step, 0}; }
constexpr waypoint_act jump(uint32_t index) { return {act::jump, 0, 0, index}; }
constexpr waypoint_act change(uint32_t index, int32_t angle, int32_t step) {
  return {act::change_over, angle, step, index};
}
// By direction (+100 not 0, then 0) and kind.
constexpr waypoint_rule kRules1[8] = {
    {axis::z, true, turn(1024, -1), turn(1024, -1)},
    {axis::z, false, turn(3072, -1), change(15, 1024, -1)},
    {axis::x, false, jump(10), turn(0, -1)},
    {axis::x, true, turn(2048, -1), turn(2048, -1)},
    {axis::x, false, turn(0, 1), turn(0, 1)},
    {axis::x, true, jump(5), turn(2048, 1)},
    {axis::z, true, turn(1024, 1), change(0, 3072, 1)},
    {axis::z, false, turn(3072, 1), turn(3072, 1)},
};
constexpr waypoint_rule kRules0[8] = {
    {axis::x, true, turn(0, 1), turn(0, 1)},
    {axis::x, false, turn(2048, 1), jump(13)},
    {axis::z, true, turn(3072, 1), change(8, 1024, 1)},
    {axis::z, false, turn(1024, 1), turn(1024, 1)},
    {axis::z, true, turn(3072, -1), turn(3072, -1)},
    {axis::z, false, turn(1024, -1), change(7, 3072, -1)},
    {axis::x, true, jump(2), turn(0, -1)},
    {axis::x, false, turn(2048, -1), turn(2048, -1)},
};
constexpr uint32_t kRouteKinds = 8;

void start_turn(module_instance* m, uint32_t work, int32_t angle, int32_t step) {
  guest_rec w{m, work};
  St1d_carrier_corner_snap(m, work);
  w.set(kCarTurnAngle, uint32_t(angle));
  w.set(kCarWaypoint, w.get(kCarWaypoint) + uint32_t(step));  // 8 bits: -1 from 0 is 255
  w.set(kCarRouteStep, w.get(kCarRouteStep) + 1);
  companion_anim(m, w, w.get(kCarRouteDir) != 0 ? 4 : 1);
}

// ---- the turn's end rules -------------------------------------------------------

enum class end_index : uint8_t { back, on, set };
struct turn_end {
  bool below;      // the turn goes on while the angle is below (else above) the limit
  int32_t limit;
  int32_t facing;  // the facing at the end
  end_index index;
  uint32_t set_to;
};
constexpr turn_end kEnds1[8] = {
    {true, 1025, 1024, end_index::back, 0},  {false, 2047, 3072, end_index::back, 0},
    {false, 3071, 0, end_index::set, 7},     {false, 1023, 2048, end_index::back, 0},
    {false, 3071, 0, end_index::on, 0},      {false, 1023, 2048, end_index::set, 8},
    {true, 1025, 1024, end_index::on, 0},    {false, 2047, 3072, end_index::on, 0},
};
constexpr turn_end kEnds0[8] = {
    {true, 1024, 0, end_index::on, 0},       {true, 3073, 2048, end_index::set, 0},
    {false, 3071, 3072, end_index::on, 0},   {true, 2048, 1024, end_index::on, 0},
    {false, 3071, 3072, end_index::back, 0}, {true, 2049, 1024, end_index::back, 0},
    {true, 1025, 0, end_index::set, 15},     {true, 3073, 2048, end_index::back, 0},
};

}  // namespace

void car_anim(module_instance* m, uint32_t work, uint32_t n) {
  guest_rec{m, work}.set(kCarAnim, n);
  func_800322A8(m, work, n, 0);
}

uint32_t car_slot_work(module_instance* m, uint32_t slot) { return func_80036294(m, slot); }

void car_route_step(module_instance* m, uint32_t work) {
  call_address(m, load_u32(m, kCarRouteSteps + 4 * guest_rec{m, work}.get(kCarRouteStep)), work);
}

troop_count car_count_troops(module_instance* m) {
  troop_count n{0, 0};
  for (uint32_t i = 0; i < kapu::kPoolWork960.count; ++i) {
    guest_rec s{m, kapu::kPoolWork960.base + kapu::kPoolWork960.size * i};
    if (s.get(kapu::kObjFlags) == 0) continue;
    const uint32_t cls = s.get(kapu::kObjClass);
    if (cls == 3) ++n.a;
    if (cls == 55) ++n.b;
  }
  return n;
}

// The carrier's frame: the previous position, the random word, its mode.
uint32_t St1d_carrier_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  w.set(kapu::kObjColour, kColourNormal);
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  w.set(kCarRandom, rand(m));
  return call_address(m, load_u32(m, kCarModes + 4 * w.get(kCarMode)), work);
}

// Mode 0: the model, hit points from two class records, the route's start,
// armour on, the companion work and the HUD gauge.
uint32_t St1d_carrier_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kCarAnim, 0);
  w.set(kCarMode, 1);
  w.set(kapu::kObjScaleX, kModelScale);
  w.set(kapu::kObjScaleY, kModelScale);
  w.set(kapu::kObjScaleZ, kModelScale);
  w.set(kapu::kObjColour, 0);
  func_800322A8(m, work, 0, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjColour, kColourNormal);

  guest_rec own{m, own_record(m, work)};
  guest_rec shared{m, class_record(m, kapu::kClassRecords960, kHitPointRecord)};
  const uint32_t hp = kHitPointsOfRecord72 * shared.get(kRecHitPoints) +
                      kHitPointsOfOwnRecord * own.get(kRecHitPoints);
  w.set(kCarPrevHitPoints, hp);
  w.set(kCarStartHitPoints, hp);
  w.set(kCarHitPoints, hp);

  w.set(kCarTurnRadius, kTurnRadius);
  w.set(kCarCompanionTimer, 0);
  w.set(kCarChosen, kCarNone);
  w.set(kCarPhase, kCarCruising);
  w.set(kCarPartner0Slot, kCarNone);
  w.set(kCarPartner1Slot, kCarNone);
  w.set(kCarState, w.get(kCarState) | kCarArmoured);
  w.set(kCarTroopLimit, kTroopLimit);
  w.set(kCarDropTimer, kDropDue);
  w.set(kCarSpeed, kCarDrivingSpeed);
  w.set(kCarWaypoint, 0);
  w.set(kCarTurnCentreY, 0);
  w.set(kCarRouteDir, 0);
  w.set(kCarAttack, own.get(kRecAttack));

  const uint32_t c = func_80031418(m);
  if (c != 0) {
    guest_rec k{m, c};
    w.set(kCarCompanion, k.get(kapu::kObjSlotId));
    k.set(kapu::kObjClass, kCompanionClass);
    k.set(kapu::kObjSubtype, 0);
    k.set(kapu::kObjRoutine, 0);
    k.set(kCompanionPlaceParam, 0);
    k.set(kapu::kObjFlags, 1);
    k.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading)));
    k.set(kCompanionCarrier, w.get(kapu::kObjSlotId));  // +13..+15 cleared with it
    copy8(m, work + kapu::kObjPos, c + kapu::kObjPos);
    k.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPosX)) << 16);
    k.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
    k.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPosZ)) << 16);
  } else {
    w.set(kCarCompanion, kCarNone);  // see companion()
  }

  func_8005D620(m, work, 0, 0, kGaugeMax, kGaugeLook);
  for (uint32_t h : kHitWords) store_u32(m, work + h, 0);
  return 0;
}

// Mode 1: the hits of last frame (only the rear opening hurts, and only
// while the armour is off), the phase's routine, the companion and the four
// hit volumes, the engine sound and one animation tick.
uint32_t St1d_carrier_act(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t state = w.get(kCarState);
  const uint32_t pos = work + kapu::kObjPos;
  bool flash = false;
  auto ignored_hits = [&](std::initializer_list<uint32_t> words) {
    for (uint32_t h : words)
      if ((load_u32(m, work + h) & kHitDamage) != 0) Sound_call2(m, kSoundNoEffect, pos);
  };
  if ((state & kCarArmoured) != 0) {
    if (w.get(kCarFlash) != 0) {
      w.set(kCarFlash, w.get(kCarFlash) - 1);
      flash = true;
    } else {
      ignored_hits({kCarHitBody, kCarHitRear, kCarHitRearRight, kCarHitRearLeft});
    }
  } else if (load_u16(m, work + kCarHitRear) != 0) {
    const int32_t hp = w.get(kCarHitPoints);
    const uint32_t damage = load_u16(m, work + kCarHitRear);
    w.set(kCarPrevHitPoints, uint32_t(hp));
    const int16_t left = int16_t(hp - int32_t(damage));
    w.set(kCarHitPoints, uint32_t(left));
    // QUIRK: exactly 0 hit points left keeps the carrier going.
    if (left < 0) {
      w.set(kCarCompanionTimer, kDeathCountdown);
      w.set(kCarDropSubState, 0);
      w.set(kCarPhase, kCarDying);
    } else {
      const uint32_t sum = (w.get(kCarDamageSum) + damage) & 0xFFFF;
      w.set(kCarDamageSum, sum);
      if (sum < guest_rec{m, own_record(m, work)}.get(kRecStagger)) {
        Sound_call2(m, kSoundBlowCounts, pos);
      } else {
        w.set(kCarDamageSum, 0);
        w.set(kCarState, state | kCarStaggerDue);
        Sound_call2(m, kSoundStagger, pos);
      }
    }
    flash = true;
  } else {
    ignored_hits({kCarHitBody, kCarHitRearRight, kCarHitRearLeft});
  }
  if (flash) w.set(kapu::kObjColour, kColourFlash);

  uint32_t phase = w.get(kCarPhase);
  if (phase != kCarDying && (w.get(kCarState) & kCarStaggerDue) != 0) {
    phase = kCarStaggered;
    w.set(kCarPhase, phase);
  }
  call_address(m, load_u32(m, kCarPhases + 4 * phase), work);

  if (w.get(kCarPhase) != kCarDying) {
    if (const uint32_t c = companion(m, w)) {
      copy8(m, work + kapu::kObjAngles, c + kapu::kObjAngles);
      copy8(m, work + kapu::kObjPos, c + kapu::kObjPos);
    }
    guest_rec p{m, work + kCarWorkPoint};
    for (const volume& v : kVolumes) {
      guest_rec ref{m, work + v.point};
      const int32_t x = ref.get(kapu::kSvX), y = ref.get(kapu::kSvY) + v.raise,
                    z = ref.get(kapu::kSvZ);
      p.set(kapu::kSvX, uint32_t(x));
      p.set(kapu::kSvY, uint32_t(y));
      p.set(kapu::kSvZ, uint32_t(z));
      guest_rec p16{m, work + kCarWorkPoint16};
      p16.set(kapu::kVecX, uint32_t(x) << 16);
      p16.set(kapu::kVecY, uint32_t(y) << 16);
      p16.set(kapu::kVecZ, uint32_t(z) << 16);
      func_8002FFC4(m, work + kCarWorkPoint, work + kCarWorkPoint16,
                    uint32_t(w.get(kapu::kObjHeading)) & port::kAngleMask, uint32_t(v.distance), 0,
                    uint32_t(v.side));
      func_800341BC(m, work + kCarWorkPoint, v.radius, 0, kVolumeSide, w.get(kapu::kObjSlotId),
                    work + v.hit_word, kVolumeWord | uint32_t(w.get(kCarAttack)), 0, v.last);
    }
    if ((w.get(kCarState) & kCarHalted) == 0 && (w.get(kCarFrameFlags) & kFrameEngine) != 0)
      Sound_call2(m, kSoundEngine, pos);
  }
  func_80032488(m, work);
  for (uint32_t h : kHitWords) store_u32(m, work + h, 0);
  return 0;
}

// Mode 2: the carrier's work is released.
uint32_t St1d_carrier_free(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return func_8003187C(m, work);
}

// Phase 0: counts the live soldiers; a due drop halts the carrier and runs
// the drop's step, else the route's step runs and, while fewer soldiers
// live than the limit (raised when a partner is gone), the drop comes due.
uint32_t St1d_carrier_cruise(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const troop_count n = car_count_troops(m);
  if (w.get(kCarDropTimer) == int32_t(kDropDue)) {
    w.set(kCarState, w.get(kCarState) | kCarHalted);
    call_address(m, load_u32(m, kCarDropSteps + 4 * w.get(kCarDropSubState)), work);
    return 0;
  }
  car_route_step(m, work);
  if (w.get(kCarPartner0) < 0)
    w.set(kCarTroopLimit, 9);
  else if (w.get(kCarPartner1) < 0)
    w.set(kCarTroopLimit, 8);
  if (n.a + n.b < w.get(kCarTroopLimit)) w.set(kCarDropTimer, w.get(kCarDropTimer) + 1);
  return 0;
}

// Route step 0: drives straight on at its speed until the waypoint is
// reached, where it turns, jumps to another record or changes over to the
// route's other reading by the waypoint's kind and the random bit.
uint32_t St1d_carrier_drive(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if ((w.get(kCarState) & kCarHalted) != 0) return 0;
  func_8002FEA4(m, work, uint32_t(w.get(kCarSpeed) * 16), 0, 0);
  const int32_t g = w.get(kCarCompanionTimer);
  if (g == kCompanionTimerEnd) {
    w.set(kCarCompanionTimer, 0);
    companion_anim(m, w, kCompanionRest);
  } else if (g > kCompanionTimerLast && g < kCompanionTimerEnd) {
    w.set(kCarCompanionTimer, uint32_t(g + 1));
  }
  if (w.get(kCarRouteDir) != 0) w.set(kCarFacingStep, uint32_t(kStraightFacingStep));

  guest_rec rec = waypoint(m, w.get(kCarWaypoint));
  const uint32_t kind = rec.get(kWaypointKind);
  // QUIRK: a waypoint kind above 7 is never reached; the carrier drives on.
  if (kind >= kRouteKinds) return 0;
  const waypoint_rule& r = (w.get(kCarRouteDir) != 0 ? kRules1 : kRules0)[kind];
  const int32_t at = r.along == axis::x ? w.get(kapu::kObjPosX) : w.get(kapu::kObjPosZ);
  const int32_t mark = r.along == axis::x ? rec.get(kWaypointX) : rec.get(kWaypointZ);
  if (r.at_least ? at < mark : at > mark) return 0;
  const waypoint_act& a = (w.get(kCarRandom) & 1) != 0 ? r.bit1 : r.bit0;
  switch (a.what) {
    case act::jump:
      w.set(kCarWaypoint, a.index);
      break;
    case act::change_over:
      w.set(kCarWaypoint, a.index);
      w.set(kCarRouteDir, w.get(kCarRouteDir) != 0 ? 0 : 1);
      start_turn(m, work, a.angle, a.step);
      break;
    case act::turn:
      start_turn(m, work, a.angle, a.step);
      break;
  }
  return 0;
}

// Route step 1: turns about the corner four units of angle a frame until
// the waypoint's end angle is passed, then stands on the waypoint facing
// along the next run.
uint32_t St1d_carrier_turn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if ((w.get(kCarState) & kCarHalted) != 0) return 0;
  const bool dir1 = w.get(kCarRouteDir) != 0;
  const int32_t u = dir1 ? -kTurnStep : kTurnStep;
  w.set(kCarFacingStep, uint32_t(u));
  const int32_t timer = w.get(kCarCompanionTimer);
  w.set(kCarCompanionTimer, uint32_t(timer + 1));
  w.set(kCarTurnAngle, uint32_t(w.get(kCarTurnAngle) + u) & port::kAngleMask);
  if (timer == kCompanionTimerMid) companion_anim(m, w, dir1 ? 5 : 2);
  if (timer == kCompanionTimerLast) companion_anim(m, w, dir1 ? 6 : 3);

  const uint32_t kind = waypoint(m, w.get(kCarWaypoint)).get(kWaypointKind);
  // QUIRK: met by the turn, a kind above 7 leaves the carrier on the arc.
  if (kind >= kRouteKinds) return 0;
  const turn_end& e = (dir1 ? kEnds1 : kEnds0)[kind];
  const int32_t angle = w.get(kCarTurnAngle);
  if (e.below ? angle < e.limit : angle > e.limit) {
    St1d_carrier_arc_step(m, work);
    return 0;
  }
  St1d_carrier_node_snap(m, work);
  w.set(kapu::kObjHeading, uint32_t(e.facing));
  switch (e.index) {
    case end_index::back:
      w.set(kCarWaypoint, w.get(kCarWaypoint) - 1);
      break;
    case end_index::on:
      w.set(kCarWaypoint, w.get(kCarWaypoint) + 1);
      break;
    case end_index::set:
      w.set(kCarWaypoint, e.set_to);
      break;
  }
  w.set(kCarRouteStep, w.get(kCarRouteStep) - 1);
  return 0;
}

// Stands the carrier on its waypoint and puts the turn's centre at the
// waypoint's corner offset.
uint32_t St1d_carrier_corner_snap(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec rec = waypoint(m, w.get(kCarWaypoint));
  const int32_t x = rec.get(kWaypointX), z = rec.get(kWaypointZ);
  w.set(kapu::kObjPosX, uint32_t(x));
  w.set(kapu::kObjPosZ, uint32_t(z));
  w.set(kapu::kObjPos16X, uint32_t(x) << 16);
  w.set(kapu::kObjPos16Y, load_u16(m, work + kapu::kObjPosY.offset) << 16);
  w.set(kCarTurnCentreX, uint32_t(x + rec.get(kCentreOffsetX)));
  w.set(kCarTurnCentreZ, uint32_t(z + rec.get(kCentreOffsetZ)));
  return 0;
}

// One frame along the turn's arc about its centre.
uint32_t St1d_carrier_arc_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjHeading,
        uint32_t(w.get(kapu::kObjHeading) + w.get(kCarFacingStep)) & port::kAngleMask);
  const int32_t radius = w.get(kCarTurnRadius);
  const uint32_t angle = uint32_t(w.get(kCarTurnAngle));
  w.set(kapu::kObjPosX, uint32_t(w.get(kCarTurnCentreX) + ((radius * int32_t(rsin(m, angle))) >> 12)));
  w.set(kapu::kObjPos16X, load_u16(m, work + kapu::kObjPosX.offset) << 16);
  w.set(kapu::kObjPos16Y, load_u16(m, work + kapu::kObjPosY.offset) << 16);
  w.set(kapu::kObjPosZ, uint32_t(w.get(kCarTurnCentreZ) + ((radius * int32_t(rcos(m, angle))) >> 12)));
  w.set(kapu::kObjPos16Z, load_u16(m, work + kapu::kObjPosZ.offset) << 16);
  return 0;
}

// Stands the carrier on its waypoint at the end of a turn.
uint32_t St1d_carrier_node_snap(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec rec = waypoint(m, w.get(kCarWaypoint));
  const int32_t x = rec.get(kWaypointX), z = rec.get(kWaypointZ);
  w.set(kapu::kObjPosX, uint32_t(x));
  w.set(kapu::kObjPosZ, uint32_t(z));
  w.set(kapu::kObjPos16X, uint32_t(x) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(z) << 16);
  return 0;
}

}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(st1d_carrier,
    PORT_FN(0x8010068C, St1d_carrier_main),
    PORT_FN(0x80100720, St1d_carrier_init),
    PORT_FN(0x80100920, St1d_carrier_act),
    PORT_FN(0x80100E38, St1d_carrier_free),
    PORT_FN(0x80100E58, St1d_carrier_cruise),
    PORT_FN(0x8010101C, St1d_carrier_drive),
    PORT_FN(0x80101904, St1d_carrier_turn),
    PORT_FN(0x80102D5C, St1d_carrier_corner_snap),
    PORT_FN(0x80102E10, St1d_carrier_arc_step),
    PORT_FN(0x80102EC0, St1d_carrier_node_snap))
