#include "src/q5_st00/prelude.h"
#include "src/q5_st00/st00_giant.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_giant_part.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;
using kapu::kObjHeading;

// The set-up.
constexpr uint32_t kPartFlagsAtSetUp = 0x25;
constexpr uint32_t kPartClass = 10;
constexpr uint32_t kPartJoints[2] = {2, 4};
constexpr uint32_t kFirstPartStart = 64;
constexpr uint32_t kFirstPartParam3Value = 1;
constexpr uint32_t kGiantHitWords = 1268;  // +1268..+1275
constexpr uint32_t kGiantTimers = 1252;    // +1252..+1259
constexpr uint32_t kFlagsAtSetUp =
    kGiantDamageable | kGiantKnockable | kGiantBody | kGiantAnimate;  // 30
constexpr uint32_t kClassRowBytes = 16;
constexpr field<uint8_t> kGiantRowHitPoints{8};  // in units of 32
constexpr field<uint8_t> kGiantRowZoneKind{15};
constexpr uint32_t kHitPointUnit = 32;
constexpr int32_t kZoneAim = -96;
constexpr uint32_t kActiveStart = 0x0001;   // state word: mode 1, behaviour 0
constexpr uint32_t kDormantStart = 0x0E04;  // mode 4, behaviour 14
constexpr uint32_t kActiveMark = 255;
constexpr uint32_t kGaugeKind = 81;
constexpr uint32_t kGaugeColour = 0x203050;

// Behaviours and animations.
constexpr uint32_t kIdle = 0, kRush = 2, kTurn = 3, kPathWalk = 9, kHandOver = 10,
                   kLeaveArena = 11, kFar = 12, kNearArena = 13, kNear = 6;
constexpr uint32_t kAnimStand = 0, kAnimWalk = 1, kAnimRush = 2, kAnimStagger = 4;

// Distances (squared, +128) and cones.
constexpr uint32_t kNearDistance = 819200;
constexpr uint32_t kReach = 0x48000;
constexpr uint32_t kPatrolRange = 0x200001;
constexpr uint32_t kNarrowCone = 128, kWideCone = 1024;
constexpr uint32_t kWholeCone = 2048;

// Moves.
constexpr int16_t kApproachTime = 80;
constexpr int16_t kRushTime = 60;
constexpr int16_t kStaggerTime = 27;
constexpr int16_t kPathTime = 32;
constexpr uint32_t kTurnStep = 32;
constexpr int32_t kWalk = 256, kRun = 512, kStaggerUnit = 8;
constexpr int32_t kLargestStep = 32;
constexpr uint32_t kWalls = 0xF00;
constexpr uint32_t kFootstepMask = 3;  // of +164: footstep frames have both bits clear
constexpr uint32_t kSoundStep = 200, kSoundFootfall = 194;
constexpr uint32_t kFootfall = 1;      // the frame parameter +166
constexpr uint32_t kReachedPlayer = 0x02000000;
constexpr int32_t kSwing = 30;
constexpr uint32_t kSwingNear = 2000, kSwingFar = 5000;
constexpr uint32_t kDustPuffs = 3;
constexpr uint32_t kDustClass = 0x4280;  // common effect class 0x80, kind 0x42
constexpr uint32_t kDustFlags = 5;
constexpr uint32_t kDustPos = 56;
constexpr field<int16_t> kDustPosY = kapu::kSvY.within(kDustPos);
constexpr int32_t kSecondTriggerShift = 512;
constexpr int16_t kHeadingNorth = 0, kHeadingSouth = 2048;
constexpr int16_t kFirstPathPoints = 3, kSecondPathPoints = 1;

// Box fields.
constexpr field<int16_t> kBoxX0{0}, kBoxZ0{2}, kBoxWidth{4}, kBoxDepth{6};

constexpr field<uint8_t> kFrameMarker = kapu::kObjAnimPose;
constexpr field<uint8_t> kFrameParam = kapu::kObjAnimEvent;

uint32_t flags(guest_rec w) { return uint16_t(w.get(kGiantFlags)); }
void set_flags(guest_rec w, uint32_t f) { w.set(kGiantFlags, int16_t(f)); }

// A new behaviour: the sub-state and +11 cleared, then the behaviour.
void enter(guest_rec w, uint32_t behaviour) {
  w.set(kObjSubStateStep, 0);
  w.set(kObjBehaviour, behaviour);
}
void keep_anim(guest_rec w) { w.set(kObjAnimNumber, w.get(kObjAnimPrev)); }
// A turn toward the player first, then `next`.
void turn_then(guest_rec w, uint32_t next) {
  w.set(kGiantPlanned, next);
  enter(w, kTurn);
}

bool player_ahead(module_instance* m, uint32_t work, uint32_t cone) {
  return func_80031DCC(m, work + kapu::kObjPos16, uint32_t(guest_rec{m, work}.get(kObjHeading)),
                       cone, player_pos16(), port::load_u16(m, kapu::kPl0Facing),
                       kWholeCone) != 0;
}
bool player_behind(module_instance* m, uint32_t work) {
  return func_80031E60(m, player_pos16(), port::load_u16(m, kapu::kPl0Facing), kWholeCone,
                       work + kapu::kObjPos16, uint32_t(guest_rec{m, work}.get(kObjHeading)),
                       kWideCone) != 0;
}

// Box tests on (x, z), the differences taken as unsigned; the inclusive
// boxes also hold their far edges.
bool in_box(module_instance* m, uint32_t box, int32_t x, int32_t z, bool far_edges) {
  guest_rec b{m, box};
  const uint32_t dx = uint32_t(x - b.get(kBoxX0)), dz = uint32_t(z - b.get(kBoxZ0));
  const uint32_t w = uint32_t(int32_t(b.get(kBoxWidth))), d = uint32_t(int32_t(b.get(kBoxDepth)));
  return far_edges ? dx <= w && dz <= d : dx < w && dz < d;
}
bool player_in_box(module_instance* m, uint32_t box, bool far_edges) {
  return in_box(m, box, port::load_s16(m, kapu::kPl00Work + kapu::kObjPosX.offset),
                port::load_s16(m, kapu::kPl00Work + kapu::kObjPosZ.offset), far_edges);
}

void set_ground(guest_rec w, int32_t y) {
  w.set(kapu::kObjPosY, int16_t(y));
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(y) << 16));
}
// Onto the ground under the giant; true when that is a step of more than
// 32 from where the frame began.
bool follow_ground(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const int32_t y = int32_t(func_80048E6C(m, work));
  set_ground(w, y);
  const int32_t dy = y - w.get(kapu::kObjPrevPosY);
  return dy > kLargestStep || dy < -kLargestStep;
}
uint32_t move(module_instance* m, uint32_t work, int32_t forward) {
  func_8002FEA4(m, work, uint32_t(forward), 0, 0);
  return func_8004B414(m, work);
}
void footstep(module_instance* m, uint32_t work) {
  if ((guest_rec{m, work}.get(kFrameMarker) & kFootstepMask) == 0)
    Sound_call2(m, kSoundStep, work + kapu::kObjPos);
}

// The first frame of a behaviour: its animation, sub-state 1, no body attack.
bool first_frame(guest_rec w, uint32_t anim) {
  if (w.get(kObjSubState) != 0) return false;
  w.set(kObjAnimNumber, anim);
  w.set(kObjSubState, 1);
  w.set(kGiantPower, 0);
  return true;
}

// One of the giant's parts in a fresh 268-byte work, or 0.
uint32_t make_part(module_instance* m, guest_rec giant, uint32_t kind) {
  const uint32_t p = func_80031518(m);
  if (p == 0) return 0;
  guest_rec part{m, p};
  part.set(kapu::kObjFlags, kPartFlagsAtSetUp);
  part.set(kapu::kObjClass, kPartClass);
  part.set(kapu::kObjSubtype, kind);
  part.set(kPartParentSlot, giant.get(kapu::kObjSlotId));
  part.set(kPartJoint, int8_t(kPartJoints[kind]));
  if (kind == 0) {
    part.set(kPartStartFlags, kFirstPartStart);
    part.set(kapu::kObjParamByte3, kFirstPartParam3Value);
  } else {
    part.set(kPartStartFlags, giant.get(kapu::kObjSubtype) != 0 ? kPartStartHidden : 0);
  }
  return p;
}

// The dust of a footfall: per offset a puff on the ground that far ahead,
// the giant put back to the frame's start after each.
void footfall(module_instance* m, const st00_giant_tables& c, uint32_t work) {
  for (uint32_t k = 0; k < kDustPuffs; ++k) {
    const uint32_t e = func_80031618(m);
    if (e == 0) continue;
    guest_rec fx{m, e};
    fx.set(kapu::kObjClassSubtype, kDustClass);
    fx.set(kapu::kObjFlags, kDustFlags);
    func_8002FEA4(m, work, uint32_t(int32_t(port::load_s16(m, c.dust + 2 * k))), 0, 0);
    copy8(m, work + kapu::kObjPos, e + kDustPos);
    fx.set(kDustPosY, int16_t(func_80048E6C(m, work)));
    restore_frame_start(m, work);
  }
  Swing_Camera2(m, uint32_t(kSwing), kSwingNear, kSwingFar, work + kapu::kObjPos);
  Sound_call2(m, kSoundFootfall, work + kapu::kObjPos);
}

}  // namespace

// Mode 0: the two parts, the body's set-up from the class record, the
// giant on the ground, then the active start (gauge shown) or the dormant
// one. A part that finds no free work releases the giant (and the first
// part); the rest of the set-up still runs.
uint32_t Ruin_giant_init(module_instance* m, const st00_giant_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t first = make_part(m, w, 0);
  w.set(kGiantPart0, first);
  if (first == 0) func_8003187C(m, work);
  const uint32_t second = make_part(m, w, 1);
  w.set(kGiantPart1, second);
  if (second == 0) {
    func_8003187C(m, work);
    if (w.get(kGiantPart0) != 0) func_800318D8(m, w.get(kGiantPart0));
  }
  w.set(kRuinTurnWord, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  port::clear_bytes(m, work + kGiantHitWords, 8);
  port::clear_bytes(m, work + kGiantTimers, 8);
  set_flags(w, kFlagsAtSetUp);
  w.set(kapu::kObjScaleX, int16_t(kRuinScaleNormal));
  w.set(kapu::kObjScaleY, int16_t(kRuinScaleNormal));
  w.set(kapu::kObjScaleZ, int16_t(kRuinScaleNormal));
  const uint32_t records = load_u32(m, load_u32(m, kapu::kClassRecords1444) +
                                          4 * w.get(kapu::kObjClass));
  guest_rec row{m, records + kClassRowBytes * w.get(kapu::kObjSubtype)};
  func_80036478(m, work + kGiantTargetRecord, row.get(kGiantRowZoneKind), uint32_t(kZoneAim));
  w.set(kWorkCollRecord, c.animation);
  w.set(kapu::kObjExamineBox, 0);
  const int16_t hit_points = int16_t(row.get(kGiantRowHitPoints) * kHitPointUnit);
  w.set(kWorkHitPoints, hit_points);
  w.set(kWorkStartHitPoints, hit_points);
  w.set(kRuinPrevHitPoints, hit_points);
  set_ground(w, int32_t(func_80048E6C(m, work)));
  if (w.get(kapu::kObjSubtype) != 0) {
    w.set(kapu::kObjStateWord, kActiveStart);
    w.set(kGiantActive, kActiveMark);
    func_800322A8(m, work, kAnimStand, 0);
    func_8005D620(m, work, 0, 0, kGaugeKind, kGaugeColour);
  } else {
    w.set(kapu::kObjStateWord, kDormantStart);
    func_800322A8(m, work, kAnimWalk, 0);
  }
  w.set(kapu::kObjColour, kRuinColourNormal);
  return 0;
}

// Behaviour 1: walks at the player, turning 32 a frame, for 80 frames,
// then rushes; a near player, a step or a wall end the walk.
uint32_t Ruin_giant_approach(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (first_frame(w, kAnimWalk)) w.set(kGiantTimer, kApproachTime);
  if (w.get(kWorkPlayerDist) < kNearDistance) {
    keep_anim(w);
    if (player_ahead(m, work, kNarrowCone)) {
      enter(w, kNear);
    } else {
      turn_then(w, kNear);
    }
    return 0;
  }
  const int16_t t = int16_t(w.get(kGiantTimer) - 1);
  w.set(kGiantTimer, t);
  if (t < 0) {
    if (player_ahead(m, work, kNarrowCone)) {
      enter(w, kRush);
    } else {
      turn_then(w, kRush);
    }
    w.set(kGiantReload, kRushTime);
  }
  const int32_t d = int32_t(func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos,
                                           uint32_t(w.get(kObjHeading)), kTurnStep));
  w.set(kObjHeading, int16_t((uint32_t(w.get(kObjHeading)) + uint32_t(d)) & port::kAngleMask));
  const uint32_t r = move(m, work, kWalk);
  footstep(m, work);
  if (follow_ground(m, work)) {
    turn_then(w, 1);
    keep_anim(w);
    restore_frame_start(m, work);
  } else if (r & kWalls) {
    turn_then(w, 1);
    keep_anim(w);
  }
  return 0;
}

// Behaviour 2: runs on for the rush time; ends when it runs out, when the
// body reached the player or the player is within reach; a step or a wall
// turns it with the time left kept; each footfall shakes the camera.
uint32_t Ruin_giant_rush(module_instance* m, const st00_giant_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int16_t from = first_frame(w, kAnimRush) ? w.get(kGiantReload) : w.get(kGiantTimer);
  const int16_t t = int16_t(from - 1);
  w.set(kGiantTimer, t);
  if (t < 0 || (w.get(kGiantHitWord) & kReachedPlayer) || w.get(kWorkPlayerDist) < kReach) {
    set_flags(w, flags(w) | kGiantFinished);
    return 0;
  }
  const uint32_t r = move(m, work, kRun);
  const bool step = follow_ground(m, work);
  if (step || (r & kWalls)) {
    turn_then(w, kRush);
    keep_anim(w);
    if (step) restore_frame_start(m, work);
    w.set(kGiantReload, w.get(kGiantTimer));
  } else if (player_behind(m, work)) {
    turn_then(w, 1);
    keep_anim(w);
    w.set(kGiantReload, w.get(kGiantTimer));
  } else if (w.get(kFrameParam) == kFootfall) {
    footfall(m, c, work);
  }
  return 0;
}

// Behaviour 4: 28 frames knocked back by +68, after which blows count
// toward a stagger again.
uint32_t Ruin_giant_stagger(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (first_frame(w, kAnimStagger)) {
    w.set(kapu::kObjVelX, 0);
    w.set(kGiantTimer, kStaggerTime);
    set_flags(w, flags(w) & ~kGiantKnockable);
  } else {
    const int16_t t = int16_t(w.get(kGiantTimer) - 1);
    w.set(kGiantTimer, t);
    if (t <= 0) set_flags(w, flags(w) | kGiantFinished | kGiantKnockable);
  }
  move(m, work, kStaggerUnit * w.get(kapu::kObjVelX));
  if (follow_ground(m, work)) restore_frame_start(m, work);
  return 0;
}

// The arena patrol: hands over when the player reaches the start box,
// gives up when the player leaves the arena, faces a near player, walks
// inside its box while the player is not far (or its counter runs), else
// goes for the far player.
uint32_t Ruin_giant_patrol(module_instance* m, const st00_giant_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  first_frame(w, kAnimWalk);
  if (player_in_box(m, c.start_box, false)) {
    w.set(kGiantPlanned, kPathWalk);
    enter(w, kHandOver);
    return 0;
  }
  if (!player_in_box(m, c.arena_box, true)) {
    enter(w, kIdle);
    keep_anim(w);
    return 0;
  }
  const uint32_t d = w.get(kWorkPlayerDist);
  if (d < kNearDistance) {
    keep_anim(w);
    if (player_ahead(m, work, kNarrowCone)) {
      enter(w, kNearArena);
    } else {
      turn_then(w, kNearArena);
    }
    return 0;
  }
  if (d < kPatrolRange || w.get(kGiantLaunchCooldown) != 0) {
    move(m, work, kWalk);
    footstep(m, work);
    follow_ground(m, work);
    if (!in_box(m, c.walk_box, w.get(kapu::kObjPosX), w.get(kapu::kObjPosZ), true)) {
      enter(w, kLeaveArena);
      restore_frame_start(m, work);
    }
    return 0;
  }
  if (player_ahead(m, work, kWideCone)) {
    enter(w, kFar);
  } else {
    turn_then(w, kFar);
  }
  return 0;
}

// Behaviour 14, the dormant start: stands until the player enters one of
// the two trigger boxes, then walks that box's path (behaviour 9 from its
// step 1), from the second box 512 further along z and facing 2048.
uint32_t Ruin_giant_wait_trigger(module_instance* m, const st00_giant_tables& c,
                                 uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  first_frame(w, kAnimStand);
  uint32_t path;
  int16_t points, heading;
  if (player_in_box(m, c.trigger1, false)) {
    path = c.path1;
    points = kFirstPathPoints;
    heading = kHeadingNorth;
  } else if (player_in_box(m, c.trigger2, false)) {
    const int16_t z = int16_t(w.get(kapu::kObjPosZ) + kSecondTriggerShift);
    w.set(kapu::kObjPosZ, z);
    w.set(kapu::kObjPos16Z, int32_t(uint32_t(int32_t(z)) << 16));
    path = c.path2;
    points = kSecondPathPoints;
    heading = kHeadingSouth;
  } else {
    return 0;
  }
  w.set(kObjAnimNumber, kAnimRush);
  w.set(kObjBehaviour, kPathWalk);
  w.set(kObjSubState, 1);
  w.set(kGiantPath, path);
  w.set(kGiantPathPoints, points);
  w.set(kObjHeading, heading);
  w.set(kGiantTimer, kPathTime);
  set_flags(w, flags(w) & ~kGiantKnockable);
  return 0;
}

namespace {

// The animation table; the start, walk and arena boxes; the two trigger
// boxes with their paths; the footfall's dust offsets.
constexpr st00_giant_tables kGiantOwn{0x8011C0A4, 0x8011C0B4, 0x8011C0C0,
                                      0x8011C12C, 0x8011C138, 0x8011C0C8,
                                      0x8011C144, 0x8011C0F8, 0x8011C14C};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_giant,
    PORT_LIB_FN(0x801078B8, Ruin_giant_init, kGiantOwn),
    PORT_FN(0x80107FAC, Ruin_giant_approach),
    PORT_LIB_FN(0x80108220, Ruin_giant_patrol, kGiantOwn),
    PORT_LIB_FN(0x801084D4, Ruin_giant_rush, kGiantOwn),
    PORT_FN(0x80109038, Ruin_giant_stagger),
    PORT_LIB_FN(0x8010A2D4, Ruin_giant_wait_trigger, kGiantOwn))
