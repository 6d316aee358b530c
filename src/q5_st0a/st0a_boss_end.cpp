// The large foe's collapse and stumble, its paired throw and its defeat.
#include <initializer_list>

#include "src/q5_st0a/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/q5_st0a/st0a_boss.h"

namespace q5_st0a {
namespace {

constexpr uint32_t kAnimEnded = 0x80;

// The camera swing of the cue frames: strength 16 from 1024 to 8192 units.
constexpr int32_t kSwingStrength = 16;
constexpr uint32_t kSwingNear = 1024, kSwingFar = 8192;
constexpr uint32_t kSoundCue = 337;
constexpr uint32_t kSoundToll = 161, kSoundKnock = 162;
constexpr int16_t kCooldown = 120;

// The collapse's and stumble's animations.
constexpr uint32_t kAnimFall = 12, kAnimDown = 8, kAnimRise = 11;

// The paired throw.
constexpr uint32_t kThrowTurn = 16;
constexpr uint32_t kAnimReach = 13, kAnimThrow = 14, kAnimAfter = 15;
constexpr field<uint8_t> kHeldReady{12};
constexpr uint32_t kLetGo = 128;

// The defeat: message 8 in window 0, messages 1-6 never after; the
// explosions (four waves of eight directions, the first after 6 frames,
// then every 3), 208 units ahead and 32 up per count; flag 1540, the
// hand-over to behaviour 9, the foe hidden; the colour blink.
constexpr uint32_t kDefeatWindow = 0, kDefeatMessage = 8;
constexpr uint32_t kAllMessagesShown = 0x7E;
constexpr uint32_t kStepTimerFirst = 5;  // timer 5, counter 0 in one word
constexpr field<uint32_t> kTimerCounter{1092};
constexpr int16_t kExplosionSpacing = 2;
constexpr int32_t kExplosionForward = 3328;
constexpr int32_t kExplosionRise = -512;
constexpr uint32_t kDirectionStep = 9;  // counter << 9: eighths of a turn
constexpr uint32_t kExplosionRow = 8;
constexpr int16_t kCountsPerWave = 7;
constexpr uint32_t kWaves = 4;
constexpr uint32_t kExplosionClass = 0x4180;
constexpr uint32_t kExplosionFlags = 5;
constexpr field<uint16_t> kFxParam{12};
constexpr uint32_t kFxPos = 56;
constexpr uint32_t kVolumesOffKeep = 0xF7FD;
constexpr uint32_t kFlagFightWon = 1540;
constexpr uint32_t kBhAfterDefeat = 9;
constexpr uint32_t kBlinkMask = 15, kBlinkHalf = 8;

bool anim_ended(guest_rec& w) { return (w.get(kapu::kObjAnimControl) & kAnimEnded) != 0; }
void request(guest_rec& w) { w.set(kBossFlags, w.get(kBossFlags) | kBfRequest); }

void cue_shake(module_instance* m, guest_rec& w, uint32_t work) {
  if (w.get(kapu::kObjAnimEvent) == 0) return;
  Sound_call2(m, kSoundCue, work + kapu::kObjPos);
  Swing_Camera2(m, kSwingStrength, kSwingNear, kSwingFar, work + kapu::kObjPos);
}

// The collapse (with its damage, white body and cooldown) or the stumble.
void fall_steps(module_instance* m, uint32_t work, bool collapse) {
  guest_rec w{m, work};
  switch (w.get(kBossSubState)) {
    case 0:
      w.set(kapu::kObjAnimNumber, kAnimFall);
      w.set(kBossSubState, 1);
      break;
    case 1:
      if (!anim_ended(w)) break;
      w.set(kapu::kObjAnimNumber, kAnimDown);
      w.set(kBossSubState, 2);
      if (collapse) {
        Sound_call2(m, kSoundToll, work + kapu::kObjPos);
        Sound_call2(m, kSoundKnock, work + kapu::kObjPos);
        w.set(kBossFlags, w.get(kBossFlags) | kBfPendingA);
      }
      break;
    case 2:
      cue_shake(m, w, work);
      if (anim_ended(w)) {
        w.set(kapu::kObjAnimNumber, kAnimRise);
        w.set(kBossSubState, 3);
      }
      if (collapse) boss_colour_parts(m, work, kBossColourFlash);
      break;
    case 3:
      if (!anim_ended(w)) break;
      if (collapse) w.set(kBossCooldown, uint32_t(kCooldown));
      request(w);
      break;
    default:
      break;
  }
}

bool held_ready(module_instance* m, guest_rec& w, field<uint32_t> slot) {
  return guest_rec{m, w.get(slot)}.get(kHeldReady) != 0;
}

// One explosion of the chain; its 72-byte work left out when the pool is
// full, the counter and wave going on all the same.
void explode(module_instance* m, const foe_boss_tables& c, guest_rec& w, uint32_t work) {
  for (uint32_t i = 0; i < kBossCircleRecordBytes; i += 4)
    store_u32(m, work + kBossWorkPoint + i, load_u32(m, work + kapu::kObjPos + i));
  const int32_t count = w.get(kBossCounter);
  func_8002FFC4(m, work + kBossWorkPoint, work + kBossWorkPoint16,
                uint32_t(w.get(kapu::kObjHeading)), uint32_t(kExplosionForward),
                uint32_t(count * kExplosionRise), 0);
  guest_rec row{m, c.explosions + kExplosionRow * w.get(kBossWave)};
  func_8002FFC4(m, work + kBossWorkPoint, work + kBossWorkPoint16, uint32_t(count) << kDirectionStep,
                uint32_t(row.get(kapu::kSvX)), uint32_t(row.get(kapu::kSvY)), 0);
  const uint32_t e = func_80031618(m);
  if (e != 0) {
    guest_rec x{m, e};
    x.set(kFxParam, 1);
    x.set(kapu::kObjClassSubtype, kExplosionClass);
    x.set(kapu::kObjFlags, kExplosionFlags);
    kapu::fx_copy8(m, work + kBossWorkPoint, e + kFxPos);
  }
  if (count + 1 > kCountsPerWave) {
    w.set(kBossWave, w.get(kBossWave) + 1);
    if (w.get(kBossWave) == kWaves) {
      w.set(kapu::kObjAnimNumber, kAnimDown);
      w.set(kBossSubState, w.get(kBossSubState) + 1);
      w.set(kBossFlags, w.get(kBossFlags) & kVolumesOffKeep);
    }
    w.set(kBossCounter, 0);
  } else {
    w.set(kBossCounter, uint32_t(count + 1));
  }
  w.set(kBossTimer, uint32_t(kExplosionSpacing));
}

}  // namespace

// The boss collapses: three animations with sound and camera swing, then the end request.
uint32_t Foe_boss_collapse(module_instance* m, uint32_t work) {
  fn_frame f(m);
  fall_steps(m, work, true);
  return 0;
}

// The boss stumbles: the collapse's steps without sounds or damage.
uint32_t Foe_boss_stumble(module_instance* m, uint32_t work) {
  fn_frame f(m);
  fall_steps(m, work, false);
  return 0;
}

// QUIRK: a held work that never becomes ready keeps the throw waiting, and
// the release flips bit 7 of the ready byte rather than setting it.
uint32_t Foe_boss_throw_pair(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kBossSubState);
  if (sub_state >= 1 && sub_state <= 4) {
    const uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
    const uint32_t r = func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos, heading, kThrowTurn);
    w.set(kapu::kObjHeading, (heading + r) & 0xFFF);
    w.set(kBossTurn, (uint32_t(w.get(kBossTurn)) - r) & 0xFFF);
  }
  auto throw_now = [&] {
    w.set(kapu::kObjAnimNumber, kAnimThrow);
    w.set(kBossSubState, 5);
  };
  switch (sub_state) {
    case 0:
      w.set(kBossSubState, 1);
      w.set(kapu::kObjAnimNumber, kAnimReach);
      break;
    case 1: {
      if (!anim_ended(w)) break;
      Foe_boss_held_spawn(m, work, kBossHoldA);
      Foe_boss_held_spawn(m, work, kBossHoldB);
      const bool a = w.get(kBossHeld3) != 0, b = w.get(kBossHeld8) != 0;
      if (a && b) {
        w.set(kBossSubState, 2);
      } else if (a) {
        w.set(kBossSubState, 3);
      } else if (b) {
        w.set(kBossSubState, 4);
      } else {
        w.set(kapu::kObjAnimNumber, kAnimAfter);
        w.set(kBossSubState, 6);
      }
      break;
    }
    case 2:
      if (held_ready(m, w, kBossHeld3) && held_ready(m, w, kBossHeld8)) throw_now();
      break;
    case 3:
      if (held_ready(m, w, kBossHeld3)) throw_now();
      break;
    case 4:
      if (held_ready(m, w, kBossHeld8)) throw_now();
      break;
    case 5:
      if (!anim_ended(w)) break;
      w.set(kBossSubState, 6);
      w.set(kapu::kObjAnimNumber, kAnimAfter);
      for (const field<uint32_t> slot : {kBossHeld3, kBossHeld8}) {
        const uint32_t held = w.get(slot);
        if (held == 0) continue;
        guest_rec h{m, held};
        h.set(kHeldReady, h.get(kHeldReady) + kLetGo);
        w.set(slot, 0);
      }
      break;
    case 6:
      if (!anim_ended(w)) break;
      w.set(kBossCooldown, uint32_t(kCooldown));
      request(w);
      break;
    default:
      break;
  }
  return 0;
}

// The end of the fight: the defeat message, a chain of 32 explosions over
// the foe, its fall animations while the message stays, then flag 1540,
// the foe hidden and its popup removed. The model blinks white throughout.
uint32_t Foe_boss_defeat(module_instance* m, const foe_boss_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kBossSubState)) {
    case 0:
      w.set(kapu::kObjAnimNumber, kAnimFall);
      w.set(kBossSubStateWave, 1);
      w.set(kTimerCounter, kStepTimerFirst);
      MojiTaskExec2(m, kDefeatWindow, kDefeatMessage);
      w.set(kBossNotes, w.get(kBossNotes) | kAllMessagesShown);
      break;
    case 1: {
      const int16_t t = int16_t(w.get(kBossTimer) - 1);
      w.set(kBossTimer, uint32_t(t));
      if (t < 0) explode(m, c, w, work);
      break;
    }
    case 2:
      cue_shake(m, w, work);
      if (anim_ended(w)) {
        w.set(kapu::kObjAnimNumber, 9);
        w.set(kBossSubState, 3);
      }
      break;
    case 3:
      if ((load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) != 0) {
        if (anim_ended(w)) {
          w.set(kBossSubState, 2);
          w.set(kapu::kObjAnimNumber, kAnimDown);
        }
        break;
      }
      w.set(kBossBehaviour, kBhAfterDefeat);
      Sce_flag_on(m, kFlagFightWon);
      func_80052528(m, work);
      w.set(kBossFlags, kBfHidden);
      func_8005D6E8(m, work);
      break;
    default:
      break;
  }
  const int32_t blink = w.get(kBossFlashCount);
  w.set(kBossFlashCount, uint32_t(blink + 1) & kBlinkMask);
  w.set(kapu::kObjColour, blink < int32_t(kBlinkHalf) ? kBossColourNormal : kBossColourFlash);
  return 0;
}

}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(st0a_boss_end,
    PORT_FN(0x8010DAA8, Foe_boss_collapse),
    PORT_FN(0x8010DC08, Foe_boss_stumble),
    PORT_LIB_FN(0x8010E254, Foe_boss_defeat, kBoss),
    PORT_FN(0x8010E590, Foe_boss_throw_pair))
