// The arena boss's jump: it follows the player until take-off, leaps in a
// 20-frame arc onto its target and lands with a camera shake; near the
// centre the attack ends with afterimages while it rises, farther out it
// leaps again, and after a second such landing to the centre.
#include "src/q5_st1a/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st1a/st1a_boss.h"

namespace q5_st1a {
namespace st1a_boss {
namespace {

constexpr uint32_t kKeyHeights = 0x80132F20;  // u8 per key frame
constexpr uint32_t kTurnLimit = 128;
constexpr field<int32_t> kBsLandings{1252};  // the word; its low half counts
constexpr field<int16_t> kBsLandingCount{1252};
constexpr uint32_t kBsTakeOff = 1256;
constexpr uint32_t kBsToCentre = 1264;  // VECTOR
constexpr field<int16_t> kBsJumpFrame{1280};
constexpr uint32_t kBsPart15Matrix = 1056;

constexpr uint32_t kLastFollowKey = 15, kTakeOffKey = 16, kLastAfterimageKey = 23;
constexpr int32_t kFlightFrames = 20;
constexpr int32_t kArcA = 7 * 65536, kArcB = 0x8C0000, kArcC = 65536;
constexpr int32_t kPullNum = 25, kPullShift = 10;  // 100 units of a 4096 unit vector
constexpr int32_t kCentreZ = 1024;
constexpr uint32_t kCentreTargetXY = 0xFFFF0000;  // x 0, y -1
constexpr uint32_t kRoarChance = 3;
constexpr uint32_t kSoundRoar = 512, kSoundTakeOff = 494, kSoundLandCentre = 496,
                   kSoundLandOut = 495;
constexpr int32_t kShakeAmount = 40;
constexpr uint32_t kShakeNear = 100, kShakeFar = 4000;
constexpr int16_t kAttackLanding = 2;
constexpr int32_t kClimb = -5;
constexpr uint32_t kResumeAnim = 0x10000001;  // animation 0 from frame record 16

// The afterimage of part 15: a 268-byte work of class 51.
constexpr uint32_t kImageClass = 51, kImageSubtype = 255;
constexpr uint32_t kImageModel = 136, kImageVector = 172, kImageMatrix = 140;
constexpr field<int16_t> kImagePart{178};
constexpr uint32_t kPart15 = 15;
constexpr uint32_t kMatrixBytes = 32;

enum jump_step : uint32_t {
  kTarget = 1, kFace, kLeap, kLandedCentre, kLandedOut, kLandedOutAgain, kEnd = 15
};

void copy_bytes(module_instance* m, uint32_t from, uint32_t to, uint32_t n) {
  for (uint32_t i = 0; i < n; i += 4) store_u32(m, to + i, load_u32(m, from + i));
}

// The player's position, or outside the outer octagon that position
// pulled 100 units toward the centre.
void choose_target(module_instance* m, guest_rec w, uint32_t unit) {
  const uint32_t target = w.addr + kBsTarget;
  if (St1a_arena_point_inside_outer(m, kapu::kPl0Pos) != 0) {
    copy_bytes(m, kapu::kPl0Pos, target, 8);
    return;
  }
  const int32_t px = port::load_s16(m, kapu::kPl0Pos), py = port::load_s16(m, kapu::kPl0Pos + 2),
                pz = port::load_s16(m, kapu::kPl0Pos + 4);
  const uint32_t v = w.addr + kBsToCentre;
  store_u32(m, v, uint32_t(-px));
  store_u32(m, v + 4, uint32_t(py));
  store_u32(m, v + 8, uint32_t(kCentreZ - pz));
  VectorNormalS(m, v, unit);
  const int32_t p[3] = {px, py, pz};
  for (uint32_t i = 0; i < 3; ++i)
    port::store_u16(m, target + 2 * i,
                    uint16_t(p[i] + ((port::load_s16(m, unit + 2 * i) * kPullNum) >> kPullShift)));
}

void afterimage(module_instance* m, uint32_t work) {
  const uint32_t p = func_80031518(m);
  if (p == 0) return;
  guest_rec a{m, p};
  a.set(kapu::kObjClass, kImageClass);
  a.set(kapu::kObjSubtype, kImageSubtype);
  a.set(kapu::kObjFlags, 1);
  store_u32(m, p + kImageModel, load_u32(m, work + kImageModel));
  copy_bytes(m, work + kapu::kObjPartPos + 8 * kPart15, p + kImageVector, 8);
  a.set(kImagePart, int16_t(kPart15));
  copy_bytes(m, work + kBsPart15Matrix, p + kImageMatrix, kMatrixBytes);
}

void land(module_instance* m, guest_rec w) {
  const uint32_t work = w.addr;
  const int32_t c = w.get(kBsLandingCount);
  w.set(kBsLandingCount, int16_t(c + 1));
  const bool centre = St1a_arena_point_near_centre(m, work + kapu::kObjPos) != 0;
  boss_sound(m, centre ? kSoundLandCentre : kSoundLandOut, work);
  boss_anim(w, centre ? 18 : 19);
  Swing_Camera2(m, kShakeAmount, kShakeNear, kShakeFar, work + kapu::kObjPos);
  w.set(kBsAttackIndex, kAttackLanding);
  w.set(kapu::kObjSubState, centre ? kLandedCentre : c == 1 ? kLandedOutAgain : kLandedOut);
}

// The arc: 7t^2 - 140t - 1 high, straight from the take-off point to the
// target over 20 frames.
void fly(module_instance* m, guest_rec w) {
  const int32_t t = w.get(kBsJumpFrame);
  const uint32_t y16 = (uint32_t(kArcA) * uint32_t(t) - uint32_t(kArcB)) * uint32_t(t) -
                       uint32_t(kArcC);
  const int32_t x0 = port::load_s16(m, w.addr + kBsTakeOff);
  const int32_t z0 = port::load_s16(m, w.addr + kBsTakeOff + 4);
  const int32_t tx = port::load_s16(m, w.addr + kBsTarget);
  const int32_t tz = port::load_s16(m, w.addr + kBsTarget + 4);
  const int32_t x = (x0 * (kFlightFrames - t) + tx * t) / kFlightFrames;
  const int32_t z = (z0 * (kFlightFrames - t) + tz * t) / kFlightFrames;
  w.set(kapu::kObjPos16Y, int32_t(y16));
  w.set(kapu::kObjPos16X, int32_t(uint32_t(x) << 16));
  store_u32(m, w.addr + kapu::kObjPos16 + 8, uint32_t(z) << 16);
  w.set(kapu::kObjPosY, int16_t(y16 >> 16));
}

}  // namespace

// The jump: the boss takes the player's position as its target, leaps while
// its early keys follow the target, flies to it and lands; landed at the
// centre it rises and ends, landed outside it chooses a new target (or the
// centre) and leaps again.
uint32_t St1a_boss_jump(module_instance* m, uint32_t work) {
  fn_frame f(m, 8);
  guest_rec w{m, work};
  const uint32_t unit = f.local(0);
  port::clear_bytes(m, unit, 8);
  const uint32_t sub_state = w.get(kapu::kObjSubState);
  switch (sub_state) {
    case kTarget:
      copy_bytes(m, kapu::kPl0Pos, work + kBsTarget, 8);
      w.set(kapu::kObjSubState, kFace);
      break;
    case kFace:
      if (boss_turn_to(m, w, work + kBsTarget, kTurnLimit) != 0) break;
      if ((rand(m) & kRoarChance) == 0) boss_sound(m, kSoundRoar, work);
      boss_anim(w, 17);
      w.set(kapu::kObjSubState, kLeap);
      break;
    case kLeap: {
      const uint32_t k = w.get(kapu::kObjAnimPose);
      if (k <= kLastFollowKey) {
        choose_target(m, w, unit);
        boss_key_height(m, w, kKeyHeights);
        boss_turn_to(m, w, work + kBsTarget, kTurnLimit);
        break;
      }
      boss_turn_to(m, w, kapu::kPl0Pos, kTurnLimit);
      if (k == kTakeOffKey) {
        boss_sound(m, kSoundTakeOff, work);
        w.set(kBsJumpFrame, 0);
        copy_bytes(m, work + kapu::kObjPos, work + kBsTakeOff, 8);
        break;
      }
      w.set(kBsJumpFrame, int16_t(w.get(kBsJumpFrame) + 1));
      if (w.get(kBsJumpFrame) == kFlightFrames) land(m, w);
      fly(m, w);
      break;
    }
    case kLandedCentre:
      if (w.get(kapu::kObjAnimPose) <= kLastAfterimageKey) afterimage(m, work);
      if (St1a_boss_rise(m, work, uint32_t(kClimb)) != 0 && boss_anim_ended(w)) {
        w.set(kBsAttackIndex, 0);
        w.set(kBsAnimWord, 1);
        w.set(kapu::kObjSubState, kEnd);
      }
      break;
    case kLandedOut:
    case kLandedOutAgain:
      if (sub_state == kLandedOut) {
        choose_target(m, w, unit);
      } else {
        store_u32(m, work + kBsTarget, kCentreTargetXY);
        port::store_u16(m, work + kBsTarget + 4, uint16_t(kCentreZ));
      }
      boss_turn_to(m, w, work + kBsTarget, kTurnLimit);
      St1a_boss_rise(m, work, 0);
      if (!boss_anim_ended(w)) break;
      w.set(kBsAnimWord, kResumeAnim);
      w.set(kapu::kObjSubState, kLeap);
      break;
    case kEnd:
      boss_end(w);
      break;
    default:
      if (sub_state > kLandedOutAgain && sub_state < kEnd) break;  // steps 7 to 14
      w.set(kBsLandings, 0);
      w.set(kapu::kObjSubState, kTarget);
      break;
  }
  return 0;
}

}  // namespace st1a_boss
}  // namespace q5_st1a

using namespace q5_st1a::st1a_boss;

PORT_GAME_FILE(st1a_boss_jump,
    PORT_FN(0x8011D240, St1a_boss_jump))
