// The large foe's watching, throwing and circling swing.
#include <cstdlib>

#include "src/q5_st0a/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/q5_st0a/st0a_boss.h"

namespace q5_st0a {
namespace {

constexpr uint32_t kAnimEnded = 0x80;

// The watch: 60 frames at most; the choices by where the player stands.
constexpr int16_t kWatchFrames = 60;
constexpr int32_t kLevelRange = 512;
constexpr uint32_t kLevelTurn = 128, kHighTurn = 1536;
constexpr uint32_t kNear = 0x200000, kMiddle = 0x1200000;
constexpr uint32_t kChoiceHigh = 1, kChoiceNear = 2, kChoiceMiddle = 11;
constexpr uint32_t kLaunchA = 3, kLaunchB = 4;

// The throw.
constexpr uint32_t kThrowTurn = 16;
constexpr int16_t kThrowHold = 14;
constexpr int16_t kThrowCooldown = 120;
constexpr uint32_t kLetGo = 128;
constexpr field<uint8_t> kHeldReady{12};

// The swing: the circle's radius (1280 units), its sound, the part-volume
// flags per half, the turns of its three sweeps.
constexpr int32_t kCircleRadius = 20480;
constexpr uint32_t kSoundSwing = 252;
constexpr uint32_t kPartVolumes = kBfPart3 | kBfPart8;
constexpr int16_t kSwingCooldown = 90;

uint32_t anim_ended(guest_rec& w) { return w.get(kapu::kObjAnimControl) & kAnimEnded; }

// Counts the timer down; true on the frame it was 1.
bool timer_ends(guest_rec& w) {
  const int16_t t = w.get(kBossTimer);
  w.set(kBossTimer, uint32_t(t - 1));
  return t == 1;
}

void request(guest_rec& w) { w.set(kBossFlags, w.get(kBossFlags) | kBfRequest); }

// Turns toward the player by at most 16, the turning part keeping its
// world direction.
void throw_turn(module_instance* m, guest_rec& w, uint32_t work) {
  const uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
  const uint32_t t = func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos, heading, kThrowTurn);
  w.set(kapu::kObjHeading, (heading + t) & 0xFFF);
  w.set(kBossTurn, (uint32_t(w.get(kBossTurn)) - t) & 0xFFF);
}

}  // namespace

// The attack the player's place calls for: level with the foe and within
// 127 of its heading, 2 when near and 11 at middle range; well above or
// below it and within 1535, 1; 0 for none.
uint32_t boss_attack_choice(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const int32_t dy = std::abs(w.get(kapu::kObjPosY) - int32_t(port::load_s16(m, kapu::kPl0Pos + 2)));
  const uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
  if (dy < kLevelRange) {
    const int32_t t = int32_t(func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos, heading, kLevelTurn));
    if (std::abs(t) > int32_t(kLevelTurn) - 1) return 0;
    const uint32_t d = w.get(kapu::kObjDistPl0);
    if (d < kNear) return kChoiceNear;
    return d < kMiddle ? kChoiceMiddle : 0;
  }
  const int32_t t = int32_t(func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos, heading, kHighTurn));
  return std::abs(t) < int32_t(kHighTurn) ? kChoiceHigh : 0;
}

// The boss waits and chooses its next behaviour from where the player stands.
uint32_t Foe_boss_watch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kBossSubState) == 0) {
    w.set(kapu::kObjAnimNumber, 0);
    w.set(kBossSubState, 1);
    w.set(kBossTimer, uint32_t(kWatchFrames));
  }
  if (w.get(kBossSubState) != 1) return 0;
  const int16_t t = int16_t(w.get(kBossTimer) - 1);
  w.set(kBossTimer, uint32_t(t));
  uint32_t choice = 0;
  if (t < 0)
    choice = Foe_boss_pick_launch(m, work);
  else if (!boss_targeted(m, work) && w.get(kBossCooldown) == 0)
    choice = boss_attack_choice(m, work);
  if (choice == 0) return 0;
  w.set(kBossNext, choice);
  request(w);
  w.set(kBossAim, (uint32_t(w.get(kBossTurn)) + uint32_t(w.get(kapu::kObjHeading))) & 0xFFF);
  return 0;
}

// Launch 4 with chance 9/16, or 3/8 while the player targets the foe.
uint32_t Foe_boss_pick_launch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t r = uint32_t(guest_rec{m, work}.get(kBossRandom));
  if (boss_targeted(m, work)) return (r & 14) < 6 ? kLaunchB : kLaunchA;
  return (r & 15) < 9 ? kLaunchB : kLaunchA;
}

// QUIRK: a held work that never becomes ready (its byte +12 stays 0) keeps
// the throw waiting in step 2.
uint32_t Foe_boss_throw(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kBossSubState)) {
    case 0:
      w.set(kBossSubState, 1);
      w.set(kapu::kObjAnimNumber, 2);
      break;
    case 1:
      throw_turn(m, w, work);
      if (anim_ended(w) == 0) break;
      w.set(kapu::kObjAnimNumber, 3);
      w.set(kBossSubState, 2);
      Foe_boss_held_spawn(m, work, kBossHoldA);
      break;
    case 2: {
      throw_turn(m, w, work);
      const uint32_t held = w.get(kBossHeld3);
      if (held == 0) {
        w.set(kapu::kObjAnimNumber, 4);
        w.set(kBossSubState, 4);
      } else if (guest_rec{m, held}.get(kHeldReady) != 0) {
        w.set(kapu::kObjAnimNumber, 4);
        w.set(kBossTimer, uint32_t(kThrowHold));
        w.set(kBossSubState, 3);
      }
      break;
    }
    case 3:
      if (!timer_ends(w)) break;
      w.set(kBossSubState, 4);
      {
        guest_rec h{m, w.get(kBossHeld3)};
        h.set(kHeldReady, h.get(kHeldReady) + kLetGo);
      }
      w.set(kBossHeld3, 0);
      break;
    case 4:
      if (anim_ended(w) == 0) break;
      w.set(kBossCooldown, uint32_t(kThrowCooldown));
      request(w);
      break;
    default:
      break;
  }
  return 0;
}

// Moves along the arena's circle by the circling speed, the turning part
// facing along it, and sweeps the rest of the model to and fro: first with
// part 8's volume live, then with part 3's; the heading ends where it began.
uint32_t Foe_boss_swing(module_instance* m, const foe_boss_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  for (uint32_t i = 0; i < kBossCircleRecordBytes; i += 4)
    store_u32(m, work + kBossWorkPoint + i, load_u32(m, c.circle + i));
  const uint32_t b = func_80031198(m, c.circle, work + kapu::kObjPos);
  const uint32_t along = b + uint32_t(w.get(kBossCircleSpeed));
  func_8002FFC4(m, work + kBossWorkPoint, work + kBossWorkPoint16, along & 0xFFF,
                uint32_t(kCircleRadius), 0, 0);
  for (uint32_t i = 0; i < kBossCircleRecordBytes; i += 4)
    store_u32(m, work + kapu::kObjPos + i, load_u32(m, work + kBossWorkPoint + i));
  w.set(kBossNotes, w.get(kBossNotes) | kNoteEngine);
  const uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
  const uint32_t q = (along + uint32_t(w.get(kBossFacingOffset)) - heading) & 0xFFF;
  w.set(kBossTurn, q);
  // One frame of a sweep: the rest of the model turns by `turn`, the
  // turning part keeps facing along the circle.
  auto sweep = [&](int32_t turn) {
    w.set(kBossTurn, (q - uint32_t(turn)) & 0xFFF);
    w.set(kapu::kObjHeading, (heading + uint32_t(turn)) & 0xFFF);
  };
  switch (w.get(kBossSubState)) {
    case 0:
      w.set(kBossSubState, 1);
      w.set(kapu::kObjAnimNumber, 5);
      w.set(kBossTimer, 7);
      w.set(kBossFlags, (w.get(kBossFlags) & ~kPartVolumes) | kBfPart8);
      Sound_call2(m, kSoundSwing, work + kapu::kObjPos);
      break;
    case 1:
      if (!timer_ends(w)) break;
      w.set(kBossTimer, 14);
      w.set(kBossSubState, 2);
      break;
    case 2:
      if (timer_ends(w)) {
        w.set(kBossTimer, 16);
        w.set(kBossSubState, 3);
        w.set(kBossFlags, (w.get(kBossFlags) & ~kPartVolumes) | kBfPart3);
        Sound_call2(m, kSoundSwing, work + kapu::kObjPos);
      }
      sweep(30);
      break;
    case 3: {
      int32_t turn = -53;
      if (timer_ends(w)) {
        w.set(kBossTimer, 10);
        w.set(kBossSubState, 4);
        turn -= 2;
      }
      sweep(turn);
      break;
    }
    case 4:
      if (timer_ends(w)) w.set(kBossSubState, 5);
      sweep(43);
      break;
    case 5:
      if (anim_ended(w) == 0) break;
      w.set(kBossCooldown, uint32_t(kSwingCooldown));
      w.set(kBossFlags, (w.get(kBossFlags) & ~kPartVolumes) | kBfRequest);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(st0a_boss_moves,
    PORT_FN(0x8010CBBC, Foe_boss_watch),
    PORT_FN(0x8010CE0C, Foe_boss_throw),
    PORT_LIB_FN(0x8010CFE8, Foe_boss_swing, kBoss),
    PORT_FN(0x8010E95C, Foe_boss_pick_launch))
