#include "src/q5_st19/prelude.h"
#include "src/q5_st19/st19_npc.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/q5_st19/st19_sentry.h"

namespace q5_st19 {
namespace {

using port::load_s16;
using port::load_u16;

// The character's work (960 bytes).
constexpr field<uint8_t> kState = kapu::kObjState;
constexpr field<uint8_t> kSubState = kapu::kObjSubState;  // hop-back step, leap frame
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr field<int16_t> kVStep = kapu::kObjVelY;
constexpr field<int16_t> kVStepChange = kapu::kObjVelZ;
constexpr field<int16_t> kFaceTurnStep{100};
constexpr uint32_t kHome = 840;  // x at +840, z at +844, read as a position
constexpr field<uint32_t> kScriptGroup{852};
constexpr field<uint32_t> kScript{856};
constexpr field<uint8_t> kHits{861};
constexpr field<uint16_t> kTimer{862};
constexpr field<uint32_t> kBlocked{864};
constexpr field<int16_t> kTargetX{868};
constexpr field<int16_t> kTargetZ{870};
constexpr field<int16_t> kChaseRadius{868};
constexpr field<int16_t> kChaseOffsetX{870};
constexpr field<int16_t> kChaseOffsetZ{872};
constexpr field<uint32_t> kTimeline{884};
constexpr field<uint16_t> kTimelineCount{888};
constexpr uint32_t kDone = 1;

// The subtype records: the home box's half-width and half-depth.
constexpr uint32_t kSubtypeRecs = 0x80117C94;
constexpr uint32_t kSubtypeRecBytes = 56;
constexpr field<int16_t> kHomeHalfWidth{48};
constexpr field<int16_t> kHomeHalfDepth{50};
// The script a chaser that left its home box starts again from.
constexpr uint32_t kHomeScript = 0x80117C64;

constexpr uint32_t kNearBox = 100;

// The animation frame record's control bit: hold or loop frame reached.
constexpr uint32_t kAnimHeld = 0x80;
// Turning: a quick turn while animation 2 (running) plays, else slow.
constexpr uint32_t kRunAnim = 2;
constexpr int32_t kRunTurn = 200, kWalkTurn = 32;
constexpr uint32_t kAngleMask = 0xFFF;
constexpr int32_t kArriveDistance = 40;

// Hop back: face the player at once, jump up and back, land, slide back.
constexpr int32_t kTurnAtOnce = 2048;
constexpr uint32_t kHopAnim = 5, kHopLandAnim = 6;
constexpr int16_t kHopVStep = -540, kHopVStepChange = 90;
constexpr uint16_t kHopLandTimer = 20;
constexpr int32_t kHopBackSpeed = -160, kHopSlideSpeed = -32;
enum hop_step : uint32_t { kHopFace = 0, kHopLift, kHopFly, kHopSlide };

// Timeline records: {i16 kind, i16 frames}; kind -1 loops back n records.
constexpr uint32_t kTimelineRecBytes = 4;
constexpr int32_t kTimelineLoop = -1;

// The leap's frames: {frame, speed, vertical step, animation, what else}.
enum class leap_extra { none, ground, airborne, end };
struct leap_frame {
  uint32_t frame;
  int32_t speed;  // kKeep: unchanged
  int32_t vstep;
  int32_t anim;
  leap_extra extra;
};
constexpr int32_t kKeep = 0x10000;
constexpr leap_frame kLeap[] = {
    {0, 480, 0, 9, leap_extra::ground},
    {7, 480, -288, 10, leap_extra::none},
    {8, kKeep, -64, kKeep, leap_extra::none},
    {12, kKeep, -192, kKeep, leap_extra::none},
    {13, kKeep, 368, kKeep, leap_extra::none},
    {15, 176, 0, 11, leap_extra::airborne},
    {26, kKeep, kKeep, kKeep, leap_extra::end},
};

void finish(guest_rec& w) { w.set(kState, kDone); }

// The 16.16 position from the whole-unit one.
void refresh16(guest_rec& w) {
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(uint16_t(w.get(kapu::kObjPosY))) << 16));
  w.set(kapu::kObjPos16X, int32_t(uint32_t(uint16_t(w.get(kapu::kObjPosX))) << 16));
  w.set(kapu::kObjPos16Z, int32_t(uint32_t(uint16_t(w.get(kapu::kObjPosZ))) << 16));
}

int16_t ground_height(module_instance* m, uint32_t work) {
  return int16_t(func_80048E6C(m, work));
}

void ground_snap(module_instance* m, guest_rec& w) {
  w.set(kapu::kObjPosY, ground_height(m, w.addr));
  refresh16(w);
}

void move(module_instance* m, uint32_t work, int32_t forward, int32_t vertical) {
  func_8002FEA4(m, work, uint32_t(forward), uint32_t(vertical), 0);
}

// Turns the heading toward the position at `target` by at most `step`;
// the turn taken.
int16_t turn_toward(module_instance* m, guest_rec& w, uint32_t target, int32_t step) {
  const int32_t heading = w.get(kapu::kObjHeading);
  const int16_t turn = int16_t(func_80031BEC(m, w.at(kapu::kObjPos), target, uint32_t(heading),
                                             uint32_t(step)));
  w.set(kapu::kObjHeading, int16_t((heading + turn) & kAngleMask));
  return turn;
}

int32_t walk_turn(guest_rec& w) {
  return w.get(kapu::kObjAnimNumber) == kRunAnim ? kRunTurn : kWalkTurn;
}

bool in_box(module_instance* m, uint32_t a, uint32_t b, int32_t w, int32_t d) {
  return St19_box_near(m, a, b, uint32_t(w), uint32_t(d)) != 0;
}

// Ends the behaviour when the last move was blocked or the player is near.
void end_if_blocked_or_near(module_instance* m, guest_rec& w) {
  if (w.get(kBlocked) != 0 || in_box(m, kapu::kPl0Pos, w.at(kapu::kObjPos), kNearBox, kNearBox))
    finish(w);
}

// Counts the 16-bit timer down; true on the frame it reaches 0.
// QUIRK: a timer started at 0 wraps and runs 65536 frames.
bool timer_ran_out(guest_rec& w) {
  const uint32_t t = w.get(kTimer);
  w.set(kTimer, uint16_t(t - 1));
  return t == 1;
}

bool anim_held(guest_rec& w) { return (w.get(kapu::kObjAnimControl) & kAnimHeld) != 0; }

}  // namespace

// The townsperson waits out its timer.
uint32_t St19_npc_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (timer_ran_out(w)) finish(w);
  return 0;
}

// Counts its frames up; from its second frame it paces the timeline and
// ends once the animation holds.
uint32_t St19_npc_animate(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t t = w.get(kTimer);
  w.set(kTimer, uint16_t(t + 1));
  if (t == 0) return 0;
  St19_npc_timeline_step(m, work);
  if (anim_held(w)) finish(w);
  return 0;
}

// Walks toward the point (+868, 0, +870) until within 40 on both axes.
uint32_t St19_npc_walk_to(module_instance* m, uint32_t work) {
  fn_frame f(m, 8);
  guest_rec w{m, work};
  guest_rec target{m, f.local(0)};
  target.set(kapu::kSvX, w.get(kTargetX));
  target.set(kapu::kSvY, int16_t(0));
  target.set(kapu::kSvZ, w.get(kTargetZ));
  turn_toward(m, w, target.addr, walk_turn(w));
  ground_snap(m, w);
  move(m, work, w.get(kSpeed), 0);
  const int32_t dx = w.get(kapu::kObjPosX) - target.get(kapu::kSvX);
  const int32_t dz = w.get(kapu::kObjPosZ) - target.get(kapu::kSvZ);
  if (dx >= -kArriveDistance && dx <= kArriveDistance && dz >= -kArriveDistance &&
      dz <= kArriveDistance)
    finish(w);
  end_if_blocked_or_near(m, w);
  return 0;
}

// Walks straight on for the timer's frames.
uint32_t St19_npc_walk_timed(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  ground_snap(m, w);
  move(m, work, w.get(kSpeed), 0);
  if (timer_ran_out(w)) finish(w);
  end_if_blocked_or_near(m, w);
  return 0;
}

// Faces the player, hops up and back, lands and slides back until the
// landing animation holds.
uint32_t St19_npc_hop_back(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kSubState)) {
    case kHopFace:
      turn_toward(m, w, kapu::kPl0Pos, kTurnAtOnce);
      w.set(kapu::kObjAnimNumber, kHopAnim);
      w.set(kVStep, kHopVStep);
      w.set(kVStepChange, kHopVStepChange);
      if (w.get(kHits) != 0) w.set(kHits, w.get(kHits) - 1);
      w.set(kSubState, kHopLift);
      break;
    case kHopLift:
      w.set(kSubState, kHopFly);
      w.set(kapu::kObjPosY, int16_t(w.get(kapu::kObjPosY) - 1));
      refresh16(w);
      break;
    case kHopFly: {
      const int16_t ground = ground_height(m, work);
      if (w.get(kapu::kObjPosY) >= ground) {
        w.set(kapu::kObjAnimNumber, kHopLandAnim);
        w.set(kVStep, int16_t(0));
        w.set(kVStepChange, int16_t(0));
        w.set(kTimer, kHopLandTimer);
        w.set(kapu::kObjPosY, ground);
        refresh16(w);
        w.set(kSubState, kHopSlide);
      }
      move(m, work, kHopBackSpeed, w.get(kVStep));
      if (w.get(kapu::kObjPosY) >= 0) w.set(kapu::kObjPosY, int16_t(-1));
      refresh16(w);
      w.set(kVStep, int16_t(w.get(kVStep) + w.get(kVStepChange)));
      break;
    }
    case kHopSlide:
      ground_snap(m, w);
      move(m, work, kHopSlideSpeed, 0);
      if (anim_held(w)) finish(w);
      break;
    default:
      break;
  }
  return 0;
}

// A leap of fixed frames: run-up, rise, fall, land; ends on its 27th frame.
uint32_t St19_npc_leap(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t frame = w.get(kSubState);
  for (const leap_frame& l : kLeap) {
    if (l.frame != frame) continue;
    if (l.speed != kKeep) w.set(kSpeed, int16_t(l.speed));
    if (l.vstep != kKeep) w.set(kVStep, int16_t(l.vstep));
    if (l.anim != kKeep) w.set(kapu::kObjAnimNumber, uint32_t(l.anim));
    switch (l.extra) {
      case leap_extra::ground:
        ground_snap(m, w);
        break;
      case leap_extra::airborne:
        w.set(kapu::kObjPosY, int16_t(-1));
        refresh16(w);
        break;
      case leap_extra::end:
        finish(w);
        ground_snap(m, w);
        break;
      case leap_extra::none:
        break;
    }
  }
  w.set(kSubState, frame + 1);
  move(m, work, w.get(kSpeed), w.get(kVStep));
  return 0;
}

// Turns toward the player by the turn step; ends when no turn is left.
uint32_t St19_npc_face_player(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (turn_toward(m, w, kapu::kPl0Pos, w.get(kFaceTurnStep)) == 0) finish(w);
  return 0;
}

// Runs toward a point beside the player until within the radius; leaving
// the home box sends the character back to its home script.
uint32_t St19_npc_chase(module_instance* m, uint32_t work) {
  fn_frame f(m, 8);
  guest_rec w{m, work};
  guest_rec target{m, f.local(0)};
  guest_rec player{m, kapu::kPl0Pos};
  target.set(kapu::kSvX, int16_t(player.get(kapu::kSvX) + w.get(kChaseOffsetX)));
  target.set(kapu::kSvY, player.get(kapu::kSvY));
  target.set(kapu::kSvZ, int16_t(player.get(kapu::kSvZ) + w.get(kChaseOffsetZ)));
  turn_toward(m, w, target.addr, walk_turn(w));
  ground_snap(m, w);
  move(m, work, w.get(kSpeed), 0);
  St19_npc_timeline_step(m, work);
  // The squares in 32-bit arithmetic, wrapping as the console's do.
  const uint32_t dx = uint32_t(w.get(kapu::kObjPosX) - target.get(kapu::kSvX));
  const uint32_t dz = uint32_t(w.get(kapu::kObjPosZ) - target.get(kapu::kSvZ));
  const uint32_t r = uint32_t(w.get(kChaseRadius));
  if (int32_t(dx * dx + dz * dz) < int32_t(r * r)) {
    finish(w);
    return 0;
  }
  const uint32_t rec = kSubtypeRecs + kSubtypeRecBytes * w.get(kapu::kObjSubtype);
  guest_rec home{m, rec};
  if (!in_box(m, w.at(kapu::kObjPos), work + kHome, home.get(kHomeHalfWidth),
              home.get(kHomeHalfDepth))) {
    finish(w);
    w.set(kScript, kHomeScript);
    w.set(kScriptGroup, rec);
  }
  return 0;
}

// Counts the record's frames down; at 0 moves to the next record, whose
// frames it takes; a loop mark after it sends the pointer back.
// QUIRK: a counter at 0 wraps and holds the record 65535 more frames.
uint32_t St19_npc_timeline_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint16_t count = uint16_t(w.get(kTimelineCount) - 1);
  w.set(kTimelineCount, count);
  if (count != 0) return 0;
  const uint32_t rec = w.get(kTimeline);
  const uint32_t next = rec + kTimelineRecBytes;
  w.set(kTimeline, next);
  w.set(kTimelineCount, load_u16(m, rec + 2));
  if (load_s16(m, next) == kTimelineLoop)
    w.set(kTimeline, next - kTimelineRecBytes * load_u16(m, next + 2));
  return 0;
}

}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_npc,
    PORT_FN(0x80108044, St19_npc_wait),
    PORT_FN(0x8010806C, St19_npc_animate),
    PORT_FN(0x801080C0, St19_npc_walk_to),
    PORT_FN(0x80108270, St19_npc_walk_timed),
    PORT_FN(0x80108374, St19_npc_hop_back),
    PORT_FN(0x801085A4, St19_npc_leap),
    PORT_FN(0x801086F0, St19_npc_face_player),
    PORT_FN(0x80108750, St19_npc_chase),
    PORT_FN(0x80108D18, St19_npc_timeline_step))
