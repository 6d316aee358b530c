// The arena boss's ranged attacks: ground shots laid under its part 11 on
// the even key frames of one swing, and a held projectile at its part 15
// released at the player on key frame 9.
#include "src/q5_st1a/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st1a/st1a_boss.h"

namespace q5_st1a {
namespace st1a_boss {
namespace {

constexpr uint32_t kKeyHeights = 0x80132F3C;  // u8 per key frame
constexpr uint32_t kTurnLimit = 128;
constexpr int32_t kClimb = -5;

constexpr uint32_t kPartShots = 11;
constexpr uint32_t kShotClass = 50, kShotSubtype = 3;
constexpr int16_t kShotFloorY = -2;
constexpr uint32_t kShotDirection = 68;  // SVECTOR, unit 4096
constexpr uint32_t kFirstShotKey = 2, kLastShotKey = 10;
constexpr uint32_t kSoundAim = 497, kSoundSwing = 511, kSoundSwing2 = 498, kSoundShot = 499;

constexpr uint32_t kHeldClass = 51, kHeldSubtype = 1;
constexpr uint32_t kHeldParent = 212, kHeldAim = 184;
constexpr field<uint8_t> kHeldRelease{12};
constexpr uint32_t kReleaseKey = 9;
constexpr uint32_t kSoundRelease = 509;

enum shots_step : uint32_t { kFace = 1, kRaise, kSwing, kRecover, kClimbBack };
enum held_step : uint32_t { kHeldFace = 1, kHold, kThrow, kHeldEnd };

void ground_shot(module_instance* m, guest_rec w, uint32_t direction) {
  const uint32_t p = func_80031518(m);
  if (p == 0) return;
  guest_rec s{m, p};
  s.set(kapu::kObjClass, kShotClass);
  s.set(kapu::kObjSubtype, kShotSubtype);
  s.set(kapu::kObjFlags, 1);
  const uint32_t part = w.addr + kapu::kObjPartPos + 8 * kPartShots;
  store_u32(m, p + kapu::kObjPos, load_u32(m, part));
  store_u32(m, p + kapu::kObjPos + 4, load_u32(m, part + 4));
  s.set(kapu::kObjPosY, kShotFloorY);
  store_u32(m, direction, uint32_t(port::load_s16(m, part) - w.get(kapu::kObjPosX)));
  store_u32(m, direction + 4, 0);
  store_u32(m, direction + 8, uint32_t(port::load_s16(m, part + 4) - w.get(kapu::kObjPosZ)));
  VectorNormalS(m, direction, p + kShotDirection);
}

}  // namespace

// State 4, the ground shots: the boss turns to its target, rises with its
// keys and swings, firing a ground shot on every even key of the swing,
// then recovers and climbs back before it aims again.
uint32_t St1a_boss_ground_shots(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  const uint32_t direction = f.local(0);
  port::clear_bytes(m, direction, 16);
  switch (w.get(kapu::kObjSubState)) {
    case kFace:
      if (boss_turn_to(m, w, work + kBsTarget, kTurnLimit) != 0) break;
      boss_sound(m, kSoundAim, work);
      boss_anim(w, 5);
      w.set(kapu::kObjSubState, kRaise);
      break;
    case kRaise:
      boss_turn_to(m, w, kapu::kPl0Pos, kTurnLimit);
      boss_key_height(m, w, kKeyHeights);
      if (!boss_anim_ended(w)) break;
      boss_sound(m, kSoundSwing, work);
      boss_sound(m, kSoundSwing2, work);
      boss_anim(w, 6);
      w.set(kapu::kObjSubState, kSwing);
      break;
    case kSwing: {
      const uint32_t k = w.get(kapu::kObjAnimPose);
      if (k == kFirstShotKey) boss_sound(m, kSoundShot, work);
      if ((k & 1) == 0 && k >= kFirstShotKey && k <= kLastShotKey) ground_shot(m, w, direction);
      if (!boss_anim_ended(w)) break;
      boss_anim(w, 7);
      w.set(kapu::kObjSubState, kRecover);
      break;
    }
    case kRecover:
      if (!boss_anim_ended(w)) break;
      w.set(kapu::kObjSubState, kClimbBack);
      w.set(kBsAnimWord, 1);
      break;
    case kClimbBack:
      if (St1a_boss_rise(m, work, uint32_t(kClimb)) != 0) boss_end(w);
      break;
    case 6:
    case 7:
    case 8:
      break;
    default:
      boss_aim(m, w);
      break;
  }
  return 0;
}

// State 5, the held shot: facing its target the boss takes up a shot work
// (a 268-byte work that follows it and aims at the player), turns to the
// player while it holds it and lets it go on the throw's release key.
uint32_t St1a_boss_held_shot(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjSubState)) {
    case kHeldFace: {
      if (boss_turn_to(m, w, work + kBsTarget, kTurnLimit) != 0) break;
      boss_anim(w, 15);
      w.set(kapu::kObjSubState, kHold);
      const uint32_t p = func_80031518(m);
      if (p != 0) {
        guest_rec s{m, p};
        s.set(kapu::kObjClass, kHeldClass);
        s.set(kapu::kObjSubtype, kHeldSubtype);
        s.set(kapu::kObjFlags, 1);
        store_u32(m, p + kHeldParent, work);
        store_u32(m, p + kHeldAim, kapu::kPl0ModelPoint);
      }
      w.set(kBsHeldShot, p);
      break;
    }
    case kHold:
      boss_turn_to(m, w, kapu::kPl0Pos, kTurnLimit);
      if (!boss_anim_ended(w)) break;
      boss_anim(w, 16);
      w.set(kapu::kObjSubState, kThrow);
      break;
    case kThrow:
      if (w.get(kapu::kObjAnimPose) == kReleaseKey) {
        boss_sound(m, kSoundRelease, work);
        if (w.get(kBsHeldShot) != 0) guest_rec{m, w.get(kBsHeldShot)}.set(kHeldRelease, 1);
      }
      if (!boss_anim_ended(w)) break;
      w.set(kBsAnimWord, 1);
      w.set(kapu::kObjSubState, kHeldEnd);
      break;
    case kHeldEnd:
      boss_end(w);
      break;
    case 5:
    case 6:
    case 7:
    case 8:
      break;
    default:
      boss_aim(m, w);
      break;
  }
  return 0;
}

}  // namespace st1a_boss
}  // namespace q5_st1a

using namespace q5_st1a::st1a_boss;

PORT_GAME_FILE(st1a_boss_shots,
    PORT_FN(0x8011DA38, St1a_boss_ground_shots),
    PORT_FN(0x8011DCD8, St1a_boss_held_shot))
