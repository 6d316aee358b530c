#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_runner.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"

namespace q5_st05 {
namespace {

using namespace runner;
using kapu::kObjHeading;
using kapu::kObjPosX;
using kapu::kObjPosY;
using kapu::kObjPosZ;

constexpr uint32_t kWaypoints = 0x801322CC;  // {s8 x, s8 z} x 256
constexpr uint32_t kRoute = 0x801322E4;      // 14 rows: waypoint to drive to, .., to turn toward
constexpr uint32_t kStartRows = 0x8013231C;
constexpr uint32_t kJoltOffsets = 0x80132390;
constexpr uint32_t kLeadMessages = 0x801323A0;
constexpr uint32_t kPartnerMessages = 0x801323A8;
constexpr uint32_t kLastRow = 13;
constexpr int32_t kWaypointUnit = 256, kArrival = 511;
constexpr uint32_t kHeadingMask = 0xFFF;

constexpr uint32_t kDamageKind = 0x08000000, kKnockKind = 0x20000000, kContactKind = 0x02000000;
constexpr uint32_t kHitDamage = 0x00FFFFFF;
constexpr uint32_t kSpinPerHit = 256;
constexpr uint32_t kLeadMessageCount = 6, kPartnerMessageCount = 4;
constexpr uint32_t kBrighten = 28;
constexpr int32_t kContactHeight = 15;
constexpr uint32_t kJoltFrames = 24;
constexpr int32_t kJoltTurnFrom = 9;

constexpr uint32_t kSetupFlags = 0x06;
constexpr uint32_t kAccelStart = 16, kTurnStepStart = 64;
constexpr uint32_t kColourPlain = 0x808080;
constexpr uint32_t kRunState = 1;
constexpr uint32_t kDrawKind = 1, kDrawRunning = 0x1000008;
constexpr uint32_t kVolumeSize = 128, kVolumeMask = 0x8000, kVolumeAttack = 0x08880000, kVolumeMode = 128;
constexpr int32_t kVolumeRise = 80;

// Effects.
constexpr field<uint8_t> kFxFlags{0};
constexpr field<uint16_t> kFxClassSubtype{2};
constexpr field<uint32_t> kFxParamWord{kapu::kFxParam0.offset};  // the four per-class bytes
constexpr field<int16_t> kFxX{28};
constexpr field<int16_t> kFxY{30};
constexpr field<int16_t> kFxZ{32};
constexpr uint32_t kPuffClass = 0x030B, kPuffFlags = 1, kPuffWord = 0x08140000, kPuffCounterStart = 4;  // the emitter's emission counter
constexpr int32_t kPuffRise = 80, kPuffBack = 40;
constexpr uint32_t kPuffCooldown = 8;
constexpr uint32_t kSparkClass = 0x0083, kSparkFlags = 3;
constexpr uint32_t kSparkCooldown = 2;
constexpr int32_t kSparkReach = 100, kSparkNear = 16;

// The waypoint of route row `row`'s byte `which` (0: drive to, 3: turn toward).
void waypoint(module_instance* m, uint32_t row, uint32_t which, int32_t* x, int32_t* z) {
  const uint32_t w = port::load_u8(m, kRoute + 4 * row + which);
  *x = load_s8(m, kWaypoints + 2 * w) * kWaypointUnit;
  *z = load_s8(m, kWaypoints + 2 * w + 1) * kWaypointUnit;
}
// The turn toward the row's waypoint `which`, applied to the heading; the step.
int32_t steer(module_instance* m, const guest_rec& w, uint32_t target, uint32_t which) {
  int32_t x, z;
  waypoint(m, w.get(kRow), which, &x, &z);
  store_u32(m, target, uint32_t(x) & 0xFFFF);
  port::store_u16(m, target + 2, uint32_t(w.get(kObjPosY)));
  store_u32(m, target + 4, uint32_t(z) & 0xFFFF);
  const int32_t s = int32_t(func_80031BEC(m, w.at(kapu::kObjPos), target, uint32_t(w.get(kObjHeading)),
                                          uint32_t(w.get(kTurnStep))));
  w.set(kObjHeading, uint32_t(w.get(kObjHeading) + s) & kHeadingMask);
  return s;
}
// A vector {s, s, s, 0} at `v` and the matrix +140 scaled by it.
void scale_matrix(module_instance* m, uint32_t work, uint32_t v, uint32_t s) {
  store_u32(m, v, s);
  store_u32(m, v + 4, s);
  store_u32(m, v + 8, s);
  store_u32(m, v + 12, 0);
  ScaleMatrix(m, work + kMatrix, v);
}
// The hit volume 80 above the runner, and the hit word cleared.
void hit_volume(module_instance* m, const guest_rec& w, uint32_t vec) {
  copy8(m, w.at(kapu::kObjPos), vec);
  port::store_u16(m, vec + 2, uint32_t(w.get(kObjPosY) - kVolumeRise));
  func_800341BC(m, vec, kVolumeSize, 0, kVolumeMask, w.get(kapu::kObjSlotId), w.at(kHit), kVolumeAttack, 0,
                kVolumeMode);
  w.set(kHit, 0);
}
// The spark's offset on one axis toward the player.
int32_t toward(int32_t player, int32_t own) {
  const int32_t d = int16_t(player - own);
  if (d >= kSparkNear) return kSparkReach;
  if (d < 0) return -kSparkReach;
  return d;
}
// A damaging hit: the message of its turn (unless window 0 is open), the
// lead runner's count, the partner's brightening.
void take_hit(module_instance* m, const guest_rec& w) {
  w.set(kSpin, w.get(kSpin) + kSpinPerHit);
  if (load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) return;
  const int32_t i = w.get(kMessageNo);
  uint32_t message;
  if (w.get(kapu::kObjSubtype) != 0) {
    message = port::load_u8(m, kPartnerMessages + uint32_t(i));
    w.set(kMessageNo, uint32_t((i + 1) % int32_t(kPartnerMessageCount)));
    func_8001E3F0(m, kBrighten);
  } else {
    message = port::load_u8(m, kLeadMessages + uint32_t(i));
    w.set(kMessageNo, uint32_t((i + 1) % int32_t(kLeadMessageCount)));
    w.set(kCount, w.get(kCount) - 1);
    if (w.get(kCount) == 0) {
      w.set(kStop, 1);
      w.set(kBank, 0);
      return;
    }
  }
  if (message != 0) MojiTaskExec2(m, 0, message);
}

}  // namespace

// The work's matrix from its angles and scale.
uint32_t St05_matrix_set(module_instance* m, uint32_t work, uint32_t scale) {
  fn_frame f(m, 16);
  RotMatrixYXZ(m, work + kapu::kObjAngles, work + kMatrix);
  scale_matrix(m, work, f.local(0), scale);
  return 0;
}

// The frame: frame-start copies, the state routine, the hit word cleared.
uint32_t St05_runner_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  save_previous_position(m, work);
  run_state(m, kStates, work, kapu::kObjState.offset);
  guest_rec{m, work}.set(kHit, 0);
  return 0;
}

// The set-up: at the subtype's start row on the ground, its heading kept,
// drawn with its model, running from route row 0.
uint32_t St05_runner_init(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kSetupFlags);
  port::clear_bytes(m, f.local(0), 16);
  const guest_rec row{m, kStartRows + 8 * w.get(kapu::kObjSubtype)};
  const int32_t x = row.get(kapu::kSvX), y = row.get(kapu::kSvY), z = row.get(kapu::kSvZ);
  w.set(kObjPosX, uint32_t(x));
  w.set(kObjPosY, uint32_t(y));
  w.set(kObjPosZ, uint32_t(z));
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kSpin, 0);
  store_u32(m, work + kapu::kObjAccelY.offset, 0);
  store_u32(m, work + kapu::kObjVel, 0);
  w.set(kapu::kObjVelZ, 0);
  w.set(kapu::kObjPos16X, uint32_t(x) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
  w.set(kAccel, kAccelStart);
  w.set(kTurnStep, kTurnStepStart);
  w.set(kapu::kObjPos16Z, uint32_t(z) << 16);
  w.set(kObjPosY, func_8004920C(m, work + kapu::kObjPos));
  copy8(m, work + kapu::kObjPos, work + kDrawPos);
  RotMatrix(m, work + kapu::kObjAngles, work + kMatrix);
  scale_matrix(m, work, f.local(0), kScale);
  w.set(kColour, kColourPlain);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  w.set(kapu::kObjStateWord, kRunState);
  return 0;
}

// State 1: the behaviour, the stop chains or the hits and the jolt, the
// move, the spun matrix, the draw entry and the hit volume.
uint32_t St05_runner_run(module_instance* m, uint32_t work) {
  fn_frame f(m, 32);
  guest_rec w{m, work};
  const uint32_t scale = f.local(0), vec = f.local(16);
  port::clear_bytes(m, scale, 32);
  run_state(m, kBehaviours, work, kBehaviour.offset);
  const bool lead = w.get(kapu::kObjSubtype) == 0;
  if (w.get(kStop) != 0 && lead) {
    run_state(m, kStopSteps, work, kStop.offset);
    St05_runner_step_dispatch(m, work);
  } else {
    const uint32_t h = w.get(kHit);
    if ((h & (kDamageKind | kKnockKind)) == kDamageKind && (h & kHitDamage) != 0) take_hit(m, w);
    const uint32_t j = w.get(kJolt);
    if (j != 0) {
      if (int8_t(j) >= kJoltTurnFrom) {
        w.set(kObjHeading, uint32_t(w.get(kObjHeading) + port::load_s16(m, kJoltOffsets + 2 * (j & 7))));
        St05_runner_puff(m, work, kSpark);
      }
      w.set(kJolt, j - 1);
    } else if ((w.get(kHit) & kContactKind) != 0) {
      const int32_t dy = port::load_s16(m, kapu::kPl0PosY) - w.get(kObjPosY);
      if ((dy < 0 ? -dy : dy) <= kContactHeight) {
        bool stops = false;
        if (lead) {
          w.set(kCount, w.get(kCount) - 1);
          stops = w.get(kCount) == 0;
        }
        if (stops) {
          w.set(kStop, 1);
          w.set(kBank, 0);
        } else {
          w.set(kJolt, kJoltFrames);
        }
        Sound_call2(m, kSoundContact, work + kapu::kObjPos);
      }
    }
  }
  func_8002FEA4(m, work, uint32_t(w.get(kSpeed)), 0, 0);
  copy8(m, work + kapu::kObjPos, work + kDrawPos);
  const int32_t heading = w.get(kObjHeading);
  w.set(kObjHeading, uint32_t(heading) + (w.get(kSpin) & kHeadingMask));
  RotMatrixYXZ(m, work + kapu::kObjAngles, work + kMatrix);
  scale_matrix(m, work, scale, kScale);
  w.set(kObjHeading, uint32_t(heading));
  const uint32_t decay = uint32_t(w.get(kTurnStep));
  w.set(kSpin, w.get(kSpin) < decay ? 0 : w.get(kSpin) - decay);
  func_80051B68(m, work, kDrawKind, uint32_t(-1), kDrawRunning);
  hit_volume(m, w, vec);
  return 0;
}

// Stopped: drawn and hittable only.
uint32_t St05_runner_draw(module_instance* m, uint32_t work) {
  fn_frame f(m, 8);
  func_80051B68(m, work, kDrawKind, uint32_t(-1), 0);
  hit_volume(m, guest_rec{m, work}, f.local(0));
  return 0;
}

// The runner sets off (behaviour 1).
uint32_t St05_runner_go(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec{m, work}.set(kBehaviour, 1);
  return 0;
}

// Speeds up to 768 toward the row's waypoint; within 511 on both axes it
// turns toward the next.
uint32_t St05_runner_drive(module_instance* m, uint32_t work) {
  fn_frame f(m, 8);
  guest_rec w{m, work};
  const int32_t speed = int16_t(w.get(kSpeed) + w.get(kAccel));
  w.set(kSpeed, uint32_t(speed > int32_t(kMaxSpeed) ? int32_t(kMaxSpeed) : speed));
  steer(m, w, f.local(0), 0);
  if (St05_runner_at_waypoint(m, work) == 1) w.set(kBehaviour, 2);
  return 0;
}

// 1 within 511 of the row's waypoint on x and on z.
uint32_t St05_runner_at_waypoint(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  int32_t x, z;
  waypoint(m, w.get(kRow), 0, &x, &z);
  const int32_t dx = x - w.get(kObjPosX), dz = z - w.get(kObjPosZ);
  return ((dx < 0 ? -dx : dx) <= kArrival && (dz < 0 ? -dz : dz) <= kArrival) ? 1 : 0;
}

// Turns toward the row's next waypoint; facing it, drives on with the next
// row (13 wraps to 0).
uint32_t St05_runner_turn(module_instance* m, uint32_t work) {
  fn_frame f(m, 8);
  guest_rec w{m, work};
  if (steer(m, w, f.local(0), 3) != 0) return 0;
  w.set(kBehaviour, 1);
  const uint32_t next = w.get(kRow) + 1;
  w.set(kRow, next > kLastRow ? 0 : next);
  return 0;
}

// A puff of smoke (flag 1) or a spark toward the player (flag 0), each with
// its cooldown; nothing while the cooldown runs or no effect work is free.
uint32_t St05_runner_puff(module_instance* m, uint32_t work, uint32_t flag) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t c = w.get(kCooldown);
  if (c != 0) {
    w.set(kCooldown, c - 1);
    return 0;
  }
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  guest_rec e{m, fx};
  const int32_t x = w.get(kObjPosX), y = w.get(kObjPosY), z = w.get(kObjPosZ);
  uint32_t cooldown;
  if (flag == kPuff) {
    e.set(kFxParamWord, kPuffWord);
    e.set(kFxClassSubtype, kPuffClass);
    e.set(kFxFlags, kPuffFlags);
    e.set(kFxX, uint32_t(x));
    e.set(kFxY, uint32_t(y - kPuffRise));
    e.set(kapu::kFxBehaviour, kPuffCounterStart);
    e.set(kFxZ, uint32_t(z - kPuffBack));
    cooldown = kPuffCooldown;
  } else {
    e.set(kFxClassSubtype, kSparkClass);
    e.set(kFxFlags, kSparkFlags);
    e.set(kFxX, uint32_t(x + toward(port::load_s16(m, kapu::kPl0Pos), x)));
    e.set(kFxY, uint32_t(y - kPuffRise));
    e.set(kFxZ, uint32_t(z + toward(port::load_s16(m, kapu::kPl0PosZ), z)));
    cooldown = kSparkCooldown;
  }
  w.set(kCooldown, cooldown);
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_runner,
    PORT_FN(0x80124E28, St05_matrix_set),
    PORT_FN(0x80125678, St05_runner_main),
    PORT_FN(0x80125724, St05_runner_init),
    PORT_FN(0x80125880, St05_runner_run),
    PORT_FN(0x80125C8C, St05_runner_draw),
    PORT_FN(0x80125D5C, St05_runner_go),
    PORT_FN(0x80125D68, St05_runner_drive),
    PORT_FN(0x80125E58, St05_runner_turn),
    PORT_FN(0x80125F34, St05_runner_at_waypoint),
    PORT_FN(0x801267B0, St05_runner_puff))
