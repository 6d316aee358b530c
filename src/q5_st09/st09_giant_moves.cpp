// Stage 09's giant: its entrance from either trigger, turning to face the
// player within a cone, and the areas it tests the player against.
#include <cstdlib>

#include "src/q5_st09/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_giant.h"
#include "src/q5_st09/st09_giant.h"

namespace q5_st09 {
namespace {

using kapu::kObjPos;
using kapu::kPl00Work;

constexpr field<int16_t> kGiantKnockSpeed = kapu::kObjVelX;
constexpr field<uint8_t> kGiantHitTop{1271};  // bit 1: the player's body touched it
constexpr uint32_t kTouchedPlayer = 0x02;

// Behaviour numbers.
constexpr uint32_t kMoveOutside = 0, kMoveWalk = 1, kMoveCharge = 2, kMoveTurn = 3, kMoveNear = 6,
                   kMoveRouteNext = 9, kMoveRoute = 10, kMoveLeftArena = 11, kMoveFar = 12,
                   kMoveNearArena = 13;

constexpr uint32_t kAnimWalk = 1, kAnimCharge = 2, kAnimKnock = 4;
// The entrance: waiting, then walking in from either trigger's start.
constexpr uint32_t kAnimWait = 0, kAnimEntryWalk = 2;
constexpr uint32_t kEntryPointA = 3, kEntryPointB = 1;
constexpr uint32_t kEntryHeadingA = 0, kEntryHeadingB = 2048;
constexpr int32_t kEntryShiftB = 512;
constexpr int32_t kEntryLegFrames = 32;
constexpr int32_t kWalkFrames = 80, kChargeTime = 60, kKnockFrames = 27;
constexpr int32_t kWalkSpeed = 256, kChargeSpeed = 512, kKnockScale = 8;
constexpr uint32_t kWalkTurn = 32;
constexpr uint32_t kNear = 819200;       // of the squared distance
constexpr uint32_t kFar = 0x200000;
constexpr uint32_t kChargeNear = 0x48000;
constexpr uint32_t kFaceCone = 128, kWideCone = 1024, kAnyFacing = 2048, kPassedCone = 1024;
constexpr int32_t kLedge = 33;
constexpr uint32_t kWallBits = 0xF00;
constexpr uint32_t kFootstepBits = 3;
constexpr uint32_t kSoundFootstep = 200, kSoundStamp = 194;
constexpr uint32_t kStampEvent = 1;
constexpr uint32_t kShakeStrength = 30, kShakeNear = 2000, kShakeFar = 5000;
constexpr uint32_t kDustClassWord = 0x4280;  // class 0x80, type 0x42
constexpr uint32_t kDustFlags = 5;
constexpr field<uint16_t> kFxClassWord{2};
constexpr uint32_t kDustPos = 56;
constexpr field<int16_t> kDustY{58};
constexpr uint32_t kDustCount = 3;

constexpr field<int16_t> kRectX0{0}, kRectZ0{2}, kRectWidth{4}, kRectDepth{6};

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

void keep_anim(guest_rec w) { w.set(kapu::kObjAnimNumber, w.get(kapu::kObjAnimPrev)); }

void switch_to(guest_rec w, uint32_t behaviour) {
  w.set(kObjBehaviour, behaviour);
  w.set(kObjSubStateStep, 0);
}

void turn_then(guest_rec w, uint32_t behaviour) {
  w.set(kGiantPlanned, behaviour);
  switch_to(w, kMoveTurn);
}

// Facing test: the player within +-cone of the heading.
bool facing_player(module_instance* m, guest_rec w, uint32_t work, uint32_t cone) {
  guest_rec pl{m, kPl00Work};
  return func_80031DCC(m, work + kapu::kObjPos16, uint32_t(w.get(kapu::kObjHeading)), cone,
                       player_pos16(), uint32_t(pl.get(kapu::kObjHeading)), kAnyFacing) != 0;
}

// Straight to `sub` when facing the player within `cone`, else by the turn.
void face_then(module_instance* m, guest_rec w, uint32_t work, uint32_t cone, uint32_t behaviour) {
  if (facing_player(m, w, work, cone))
    switch_to(w, behaviour);
  else
    turn_then(w, behaviour);
}

struct moved {
  bool ledge, wall;
};

moved move_step(module_instance* m, guest_rec w, uint32_t work, int32_t speed) {
  func_8002FEA4(m, work, uint32_t(speed), 0, 0);
  const uint32_t hit = func_8004B414(m, work);
  const int32_t g = int32_t(func_80048E6C(m, work));
  w.set(kapu::kObjPosY, uint32_t(g));
  w.set(kapu::kObjPos16Y, uint32_t(g) << 16);
  return {std::abs(g - w.get(kapu::kObjPrevPosY)) >= kLedge, (hit & kWallBits) != 0};
}

void footstep(module_instance* m, guest_rec w, uint32_t work) {
  if ((w.get(kapu::kObjAnimPose) & kFootstepBits) == 0) Sound_call2(m, kSoundFootstep, work + kObjPos);
}

// A point in a rectangle: the differences compared unsigned, with or
// without its far edges.
bool in_rect(module_instance* m, uint32_t rect, int32_t x, int32_t z, bool far_edges) {
  guest_rec r{m, rect};
  const uint32_t dx = uint32_t(x - r.get(kRectX0)), dz = uint32_t(z - r.get(kRectZ0));
  const uint32_t width = uint32_t(r.get(kRectWidth)), depth = uint32_t(r.get(kRectDepth));
  return far_edges ? dx <= width && dz <= depth : dx < width && dz < depth;
}

bool first_frame(guest_rec w, uint32_t anim) {
  const uint32_t sub_state = w.get(kObjSubState);
  if (sub_state > 1) return false;
  if (sub_state == 0) {
    w.set(kapu::kObjAnimNumber, anim);
    w.set(kObjSubState, 1);
    w.set(kGiantPower, 0);
  }
  return true;
}

}  // namespace

// Walks toward the player (turning at most 32) for 80 frames, then charges;
// close to the player it attacks (behaviour 6); a ledge or a wall sends it
// into the turn and a new walk.
uint32_t St09_giant_walk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const bool first = w.get(kObjSubState) == 0;
  if (!first_frame(w, kAnimWalk)) return 0;
  if (first) w.set(kGiantTimer, uint32_t(kWalkFrames));
  if (w.get(kWorkPlayerDist) < kNear) {
    keep_anim(w);
    face_then(m, w, work, kFaceCone, kMoveNear);
    return 0;
  }
  const int32_t t = int16_t(w.get(kGiantTimer) - 1);
  w.set(kGiantTimer, uint32_t(t));
  if (t < 0) {
    face_then(m, w, work, kFaceCone, kMoveCharge);
    w.set(kGiantReload, uint32_t(kChargeTime));
  }
  const uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
  const uint32_t d = func_80031BEC(m, work + kObjPos, kPl00Work + kObjPos, heading, kWalkTurn);
  w.set(kapu::kObjHeading, (heading + d) & port::kAngleMask);
  const moved mv = move_step(m, w, work, kWalkSpeed);
  footstep(m, w, work);
  if (mv.ledge || mv.wall) {
    turn_then(w, kMoveWalk);
    keep_anim(w);
    if (mv.ledge) restore_frame_start(m, work);
  }
  return 0;
}

// The arena giant: the player in the route rectangle starts the route; out
// of the arena the giant stops; near it attacks, far (once the cooldown
// has run out) it attacks from afar; else it walks straight on inside its
// walk rectangle.
uint32_t St09_giant_arena_walk(module_instance* m, const st09_giant_moves& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!first_frame(w, kAnimWalk)) return 0;
  guest_rec pl{m, kPl00Work};
  const int32_t px = pl.get(kapu::kObjPosX), pz = pl.get(kapu::kObjPosZ);
  if (in_rect(m, c.route_rect, px, pz, false)) {
    w.set(kGiantPlanned, kMoveRouteNext);
    switch_to(w, kMoveRoute);
    return 0;
  }
  if (!in_rect(m, c.arena_rect, px, pz, true)) {
    switch_to(w, kMoveOutside);
    keep_anim(w);
    return 0;
  }
  if (w.get(kWorkPlayerDist) < kNear) {
    keep_anim(w);
    face_then(m, w, work, kFaceCone, kMoveNearArena);
    return 0;
  }
  if (w.get(kWorkPlayerDist) > kFar && w.get(kGiantLaunchCooldown) == 0) {
    face_then(m, w, work, kWideCone, kMoveFar);
    return 0;
  }
  move_step(m, w, work, kWalkSpeed);
  footstep(m, w, work);
  if (!in_rect(m, c.walk_rect, w.get(kapu::kObjPosX), w.get(kapu::kObjPosZ), true)) {
    switch_to(w, kMoveLeftArena);
    restore_frame_start(m, work);
  }
  return 0;
}

// Runs straight ahead at 512 for the charge time; it ends at the time's
// end, on touching the player or close to the player; a ledge, a wall or
// having run past the player turns it (keeping the time left); stamp frames
// raise three dust puffs ahead, shake the camera and sound.
uint32_t St09_giant_charge(module_instance* m, const st09_giant_moves& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const bool first = w.get(kObjSubState) == 0;
  if (!first_frame(w, kAnimCharge)) return 0;
  const int32_t t = int16_t((first ? w.get(kGiantReload) : w.get(kGiantTimer)) - 1);
  w.set(kGiantTimer, uint32_t(t));
  if (t < 0 || (w.get(kGiantHitTop) & kTouchedPlayer) != 0 || w.get(kWorkPlayerDist) < kChargeNear) {
    w.set(kGiantFlags, uint32_t(w.get(kGiantFlags)) | kGiantFinished);
    return 0;
  }
  const moved mv = move_step(m, w, work, kChargeSpeed);
  guest_rec pl{m, kPl00Work};
  const bool passed = !mv.ledge && !mv.wall &&
                      func_80031E60(m, player_pos16(), uint32_t(pl.get(kapu::kObjHeading)),
                                    kAnyFacing, work + kapu::kObjPos16,
                                    uint32_t(w.get(kapu::kObjHeading)), kPassedCone) != 0;
  if (mv.ledge || mv.wall || passed) {
    turn_then(w, passed ? kMoveWalk : kMoveCharge);
    keep_anim(w);
    if (mv.ledge) restore_frame_start(m, work);
    w.set(kGiantReload, uint32_t(w.get(kGiantTimer)));
    return 0;
  }
  if (w.get(kapu::kObjAnimEvent) != kStampEvent) return 0;
  for (uint32_t i = 0; i < kDustCount; ++i) {
    const uint32_t fx = func_80031618(m);
    if (fx == 0) continue;
    guest_rec p{m, fx};
    p.set(kFxClassWord, kDustClassWord);
    p.set(kapu::kObjFlags, kDustFlags);
    func_8002FEA4(m, work, uint32_t(port::load_s16(m, c.dust + 2 * i)), 0, 0);
    copy8(m, work + kObjPos, fx + kDustPos);
    p.set(kDustY, func_80048E6C(m, work));
    restore_frame_start(m, work);
  }
  Swing_Camera2(m, kShakeStrength, kShakeNear, kShakeFar, work + kObjPos);
  Sound_call2(m, kSoundStamp, work + kObjPos);
  return 0;
}

// 28 frames of the knock-back (no new one meanwhile), moving at +68 x 8
// with a ledge putting it back; then knock-backs are allowed again.
uint32_t St09_giant_knockback(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const bool first = w.get(kObjSubState) == 0;
  if (!first_frame(w, kAnimKnock)) return 0;
  if (first) {
    w.set(kGiantKnockSpeed, 0);
    w.set(kGiantTimer, uint32_t(kKnockFrames));
    w.set(kGiantFlags, uint32_t(w.get(kGiantFlags)) & ~kGiantKnockable);
  } else {
    const int32_t t = int16_t(w.get(kGiantTimer) - 1);
    w.set(kGiantTimer, uint32_t(t));
    if (t <= 0) w.set(kGiantFlags, uint32_t(w.get(kGiantFlags)) | kGiantFinished | kGiantKnockable);
  }
  if (move_step(m, w, work, w.get(kGiantKnockSpeed) * kKnockScale).ledge)
    restore_frame_start(m, work);
  return 0;
}

// The giant waits out of sight until the player steps into one of the two
// trigger rectangles (the first wins when both hold the player); each
// starts the route walk at its own route, point and heading, the second
// half a cell further on.
uint32_t Ruin_giant_area_wait(module_instance* m, const st09_giant_entrance& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!first_frame(w, kAnimWait)) return 0;
  guest_rec pl{m, kPl00Work};
  const int32_t px = pl.get(kapu::kObjPosX), pz = pl.get(kapu::kObjPosZ);
  struct start {
    uint32_t rect, route;
    int32_t shift_z;
    uint32_t point, heading;
  };
  const start starts[] = {{c.rect_a, c.route_a, 0, kEntryPointA, kEntryHeadingA},
                          {c.rect_b, c.route_b, kEntryShiftB, kEntryPointB, kEntryHeadingB}};
  for (const start& s : starts) {
    if (!in_rect(m, s.rect, px, pz, false)) continue;
    w.set(kapu::kObjAnimNumber, kAnimEntryWalk);
    w.set(kObjBehaviour, kMoveRouteNext);
    w.set(kObjSubState, 1);
    if (s.shift_z != 0) {
      const int32_t z = int16_t(w.get(kapu::kObjPosZ) + s.shift_z);
      w.set(kapu::kObjPosZ, uint32_t(z));
      w.set(kapu::kObjPos16Z, z << 16);
    }
    w.set(kGiantRouteIndex, s.point);
    w.set(kGiantTimer, kEntryLegFrames);
    w.set(kGiantRoute, s.route);
    w.set(kapu::kObjHeading, s.heading);
    w.set(kGiantFlags, uint32_t(w.get(kGiantFlags)) & ~kGiantKnockable);
    return 0;
  }
  return 0;
}

namespace {

// The route, walk and arena rectangles and the charge's dust distances.
constexpr st09_giant_moves kGiantMoves{0x8011E1B4, 0x8011E1C0, 0x8011E22C, 0x8011E24C};

// The entrance's two trigger rectangles and the route each starts.
constexpr st09_giant_entrance kGiantEntrance{0x8011E238, 0x8011E244, 0x8011E1C8, 0x8011E1F8};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(st09_giant_moves,
    PORT_FN(0x8011047C, St09_giant_walk),
    PORT_LIB_FN(0x801106F0, St09_giant_arena_walk, kGiantMoves),
    PORT_LIB_FN(0x801109A4, St09_giant_charge, kGiantMoves),
    PORT_FN(0x80111508, St09_giant_knockback),
    PORT_LIB_FN(0x801127A4, Ruin_giant_area_wait, kGiantEntrance))
