// The arena boss's rush: it turns to where the player stood, rises,
// charges straight on until it leaves the inner octagon, then turns its
// back to the centre and backs into the middle of the floor.
#include "src/q5_st1a/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st1a/st1a_boss.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"

namespace q5_st1a {
namespace st1a_boss {
namespace {

constexpr uint32_t kKeyHeights = 0x80132F10;  // u8 per key frame
constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint32_t kTurnLimit = 128, kSteerLimit = 32;
constexpr int16_t kSteerFrames = 10;
constexpr uint32_t kAnimLastKey = 0x80;  // of byte +167
constexpr uint32_t kRequest = 1;

constexpr uint32_t kSoundRoar = 508, kSoundRise = 491, kSoundCharge = 492, kSoundWall = 493;
// This is a mask for rand, not a count: the roar plays only when both low bits are clear, about
// one time in four.
constexpr uint32_t kRoarChance = 3;
constexpr int32_t kChargeSpeed = 1024, kBackSpeed = -480;
constexpr int16_t kAttackCharge = 1;
// Smaller y is higher. The climb snaps to kHoverY once it passes kAboveHover: from -40 a step
// gives -50, which is kept, and the next gives -60, which becomes -51. From then on -61 becomes
// -51 again, so the height holds.
constexpr int32_t kClimb = 10, kAboveHover = -50, kHoverY = -51;
constexpr int32_t kCentreZ = 1024;

// The charge's sparks: 72-byte works of class 29, from part 11 or 15 by
// the frame's parity.
constexpr uint32_t kSparkFlags = 5, kSparkClass = 29, kSparkSubtype = 34;
constexpr uint32_t kSparkPos = 56;
constexpr int16_t kSparkY = -31;
constexpr uint32_t kPartLeft = 11, kPartRight = 15;

// The values are stored in the work's sub-state, and boss_aim reaches kFace by adding one to kAim,
// so those two must stay adjacent.
enum rush_step : uint32_t { kAim = 0, kFace, kRise, kWindUp, kCharge, kStop, kTurnAway, kBack, kEnd };

bool anim_ended(guest_rec w) { return boss_anim_ended(w); }
void anim(guest_rec w, uint32_t n) { boss_anim(w, n); }
void sound(module_instance* m, uint32_t id, uint32_t work) { boss_sound(m, id, work); }
uint32_t turn_to(module_instance* m, guest_rec w, uint32_t to, uint32_t limit) {
  return boss_turn_to(m, w, to, limit);
}
void set_y(guest_rec w, int32_t y) { boss_set_y(w, y); }

void spark(module_instance* m, uint32_t work) {
  // With no free work the spark is skipped for this frame and the charge goes on.
  const uint32_t p = func_80031618(m);
  if (p == 0) return;
  guest_rec s{m, p};
  s.set(kapu::kObjFlags, kSparkFlags);
  s.set(kapu::kObjClass, kSparkClass);
  s.set(kapu::kObjSubtype, kSparkSubtype);
  s.set(kapu::kFxParam1, 0);
  s.set(kapu::kFxParam2, 1);
  const uint32_t part = (port::load_u16(m, kapu::kFrameCounter) & 1) ? kPartLeft : kPartRight;
  const uint32_t from = work + kapu::kObjPartPos + 8 * part;
  store_u32(m, p + kSparkPos, load_u32(m, from));
  store_u32(m, p + kSparkPos + 4, load_u32(m, from + 4));
  // Must follow the two word copies: the first word carries x and y together, so an earlier store
  // here would be overwritten by the part's own y.
  port::store_u16(m, p + kSparkPos + 2, uint16_t(kSparkY));
}

}  // namespace

bool boss_anim_ended(guest_rec w) { return (w.get(kapu::kObjAnimControl) & kAnimLastKey) != 0; }
// The animation number sits in the high half and the request bit in the low half, so animation 3
// is written as 0x30001.
void boss_anim(guest_rec w, uint32_t n) { w.set(kBsAnimWord, (n << 16) | kRequest); }
void boss_sound(module_instance* m, uint32_t id, uint32_t work) {
  Sound_call2(m, id, work + kapu::kObjPos);
}
// Returns the turn just applied, so zero tells the caller that the heading needed no more change.
// The sum is stored unmasked; a 16-bit wrap does no harm because 65536 is a multiple of the
// 4096-unit circle and readers here mask it.
uint32_t boss_turn_to(module_instance* m, guest_rec w, uint32_t to, uint32_t limit) {
  const uint32_t turn = func_80031BEC(m, w.addr + kapu::kObjPos, to,
                                     uint32_t(w.get(kapu::kObjHeading)) & kAngleMask, limit);
  w.set(kapu::kObjHeading, int16_t(w.get(kapu::kObjHeading) + int32_t(turn)));
  return turn;
}
void boss_set_y(guest_rec w, int32_t y) {
  w.set(kapu::kObjPosY, int16_t(y));
  // The same height in 16.16 form, with the fraction cleared; -51 becomes 0xFFCD0000. Both forms
  // must be written together or they would disagree.
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(y) << 16));
}
void boss_key_height(module_instance* m, guest_rec w, uint32_t table) {
  // The byte is unsigned and is added on every call, so y accumulates 0 to 255 a frame, in the
  // opposite direction to the kClimb subtraction in kTurnAway.
  boss_set_y(w, w.get(kapu::kObjPosY) + int32_t(port::load_u8(m, table + w.get(kapu::kObjAnimPose))));
}
void boss_aim(module_instance* m, guest_rec w) {
  // A snapshot of the player's position, so kFace turns to where the player stood even if they
  // move on.
  store_u32(m, w.addr + kBsTarget, load_u32(m, kapu::kPl0Pos));
  store_u32(m, w.addr + kBsTarget + 4, load_u32(m, kapu::kPl0Pos + 4));
  w.set(kapu::kObjSubState, w.get(kapu::kObjSubState) + 1);
}
void boss_end(guest_rec w) {
  w.set(kBsCounter, 0);
  w.set(kapu::kObjBehaviour, 1);
  w.set(kapu::kObjSubState, 0);
}

// The rush: facing its target the boss rises, winds up and charges straight
// on (steering at first) until it leaves the arena, then stops, turns away
// climbing back to its hover height and flies back toward the centre.
uint32_t St1a_boss_rush(module_instance* m, uint32_t work) {
  fn_frame f(m, 8);
  guest_rec w{m, work};
  const uint32_t away = f.local(0);
  // kTurnAway fills only the first three halfwords; this keeps the fourth zero.
  port::clear_bytes(m, away, 8);
  const uint32_t sub_state = w.get(kapu::kObjSubState);
  switch (sub_state) {
    case kFace:
      if (turn_to(m, w, work + kBsTarget, kTurnLimit) != 0) break;
      anim(w, 1);
      if ((rand(m) & kRoarChance) == 0) sound(m, kSoundRoar, work);
      sound(m, kSoundRise, work);
      w.set(kapu::kObjSubState, kRise);
      break;
    case kRise: {
      // Tracks the live player position, unlike kFace, and ignores the result: only the
      // animation's end moves this step on.
      turn_to(m, w, kapu::kPl0Pos, kTurnLimit);
      boss_key_height(m, w, kKeyHeights);
      if (!anim_ended(w)) break;
      anim(w, 2);
      w.set(kapu::kObjSubState, kWindUp);
      break;
    }
    case kWindUp:
      if (!anim_ended(w)) break;
      sound(m, kSoundCharge, work);
      w.set(kBsRushFrame, 0);
      // Stays set for the whole charge, including the frame that leaves the arena, and is cleared
      // on the next call by kStop.
      w.set(kBsAttackIndex, kAttackCharge);
      anim(w, 3);
      w.set(kapu::kObjSubState, kCharge);
      break;
    case kCharge:
      w.set(kBsRushFrame, int16_t(w.get(kBsRushFrame) + 1));
      // The counter is raised before the test, so steering happens on frames 1 to 9; after that
      // the heading is fixed.
      if (w.get(kBsRushFrame) < kSteerFrames) turn_to(m, w, kapu::kPl0Pos, kSteerLimit);
      func_8002FEA4(m, work, uint32_t(kChargeSpeed), 0, 0);
      // Tested after the move, so it judges the new position. The spark below still spawns on the
      // frame that ends the charge.
      if (St1a_arena_point_inside(m, work + kapu::kObjPos) == 0) {
        sound(m, kSoundWall, work);
        w.set(kapu::kObjSubState, kStop);
      }
      spark(m, work);
      break;
    case kStop:
      w.set(kBsAttackIndex, 0);
      anim(w, 4);
      w.set(kapu::kObjSubState, kTurnAway);
      break;
    case kTurnAway: {
      int32_t y = w.get(kapu::kObjPosY) - kClimb;
      if (y < kAboveHover) y = kHoverY;
      set_y(w, y);
      // Mirrors the centre (0, 1024) through the boss, so facing this point means facing directly
      // away from the centre. At x 300, z 2000 the point is (600, 2976): 300 and 976 further out,
      // just as the centre is 300 and 976 the other way.
      port::store_u16(m, away, uint16_t(2 * w.get(kapu::kObjPosX)));
      port::store_u16(m, away + 2, uint16_t(y));
      port::store_u16(m, away + 4, uint16_t(2 * w.get(kapu::kObjPosZ) - kCentreZ));
      const uint32_t turn = func_80031BEC(m, work + kapu::kObjPos, away,
                                          uint32_t(w.get(kapu::kObjHeading)) & kAngleMask,
                                          kTurnLimit);
      // All three must hold on the same call: animation over, no turn left and hover height
      // reached. Until then the boss keeps turning and climbing.
      if (anim_ended(w) && turn == 0 && y == kHoverY) {
        // The request bit alone asks for animation 0.
        w.set(kBsAnimWord, kRequest);
        w.set(kapu::kObjSubState, kBack);
      } else {
        w.set(kapu::kObjHeading, int16_t(w.get(kapu::kObjHeading) + int32_t(turn)));
      }
      break;
    }
    case kBack:
      // The boss has its back to the centre, so a negative speed along its heading carries it
      // inward.
      func_8002FEA4(m, work, uint32_t(kBackSpeed), 0, 0);
      if (St1a_arena_point_near_centre(m, work + kapu::kObjPos) != 0)
        w.set(kapu::kObjSubState, kEnd);
      break;
    case kEnd:
      boss_end(w);
      break;
    default:  // step 0, or any step past the end: aim at the player
      boss_aim(m, w);
      break;
  }
  return 0;
}

}  // namespace st1a_boss
}  // namespace q5_st1a

using namespace q5_st1a::st1a_boss;

PORT_GAME_FILE(st1a_boss_rush,
    PORT_FN(0x8011CE4C, St1a_boss_rush))
