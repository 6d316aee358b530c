// Skating: the start, the run-up to skating speed, skating steered by the
// direction and side buttons with turn sparks and smoke at the feet, and
// the brake back to standing; and the smoke puff set up at a foot.
#include "src/kapu_vex.exe/code_8002E7A8/pl00_states.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Sub-states of the skate state.
constexpr uint32_t kSkateStartSub = 0;
constexpr uint32_t kSkateLandedSub = 1;
constexpr uint32_t kSkateRunUpSub = 2;
constexpr uint32_t kSkateAccelSub = 3;
constexpr uint32_t kSkatingSub = 4;
constexpr uint32_t kSkateBrakeSub = 5;

constexpr uint32_t kAnimSkateStart = 56;
constexpr uint32_t kAnimSkateStraight = 57;
constexpr uint32_t kAnimSkateBrake = 58;
constexpr uint32_t kAnimSkateLeanPositive = 60;
constexpr uint32_t kAnimSkateLeanNegative = 61;

constexpr uint32_t kSoundSkateRun = 140;
constexpr uint32_t kSoundSkateBrake = 142;
constexpr uint32_t kSoundSkateGlide = 143;

// Speeds and turning: cruising with no direction held, forward, back.
constexpr int32_t kSkateRunUpSpeed = 832;
struct Skate_gait {
  uint32_t turn;
  int32_t side, forward;
};
constexpr Skate_gait kCruise{24, 256, 832};
constexpr Skate_gait kForward{16, 192, 1024};
constexpr Skate_gait kBack{32, 320, 640};
constexpr int32_t kSideTurnSpeed = 64;
constexpr int32_t kBrakeStep = 40;
constexpr uint32_t kBrakeTurn = 32;

constexpr uint32_t kTurnNone = 0;
constexpr uint32_t kTurnPositive = 1;
constexpr uint32_t kTurnNegative = 2;
constexpr uint32_t kAbilitySkating = 2;  // bit 1 of +363

// Effects of the 72-byte pool: the turn sparks on either side and the smoke
// puff at a foot.
constexpr uint32_t kEffectSparkTurn1 = 137;          // class 137, subtype 0
constexpr uint32_t kEffectSparkTurn3 = 137 | 1 << 8;  // class 137, subtype 1
constexpr uint32_t kEffectRun = 1;
constexpr uint32_t kEffectSmoke = 131;
constexpr uint32_t kSmokeRunDraw = 3;
constexpr int32_t kSmokeLift = 16;

// Smoke sources.
constexpr uint32_t kSmokeAtPlayer = 0;
constexpr uint32_t kSmokeAtPart14 = 1;
constexpr uint32_t kSmokeAtPart11 = 2;

// Starts effect `kind` (class and subtype) in a 72-byte work when one is free.
void spawn_effect(module_instance* m, uint32_t kind) {
  const uint32_t e = func_80031618(m);
  if (e == 0) return;
  guest_rec fx{m, e};
  fx.set(kObjClassSubtype, kind);
  fx.set(kObjFlags, kEffectRun);
}

void smoke_at(module_instance* m, uint32_t w, uint32_t kind) {
  const uint32_t e = func_80031618(m);
  if (e) Pl00_foot_smoke(m, w, e, kind);
}

// Skating proper: gait by the direction buttons, the lean by the side
// buttons, the animation and its glide sound, the move, and the brake when
// the skate button is let go or skating is no longer allowed.
void skate(module_instance* m, uint32_t w, uint32_t held) {
  guest_rec pl{m, w};
  const Skate_gait* g = &kCruise;
  if (held & (pl.get(kPl00BtnForward) | pl.get(kPl00BtnBack)))
    g = (held & pl.get(kPl00BtnForward)) ? &kForward : &kBack;
  uint32_t c = Pl00_turn_by_pad(m, w, g->turn, g->turn);
  pl.set(kPl00SideSpeed, uint32_t(g->side));
  pl.set(kPl00Speed, uint32_t(g->forward));
  if (g == &kBack) {
    smoke_at(m, w, kSmokeAtPart14);
    smoke_at(m, w, kSmokeAtPart11);
  }

  const uint32_t turn1 = pl.get(kPl00BtnTurn1), turn3 = pl.get(kPl00BtnTurn3);
  const uint32_t side3 = pl.get(kPl00BtnSide3);
  if (Pl00_one_held(held, side3 | pl.get(kPl00BtnSide1))) {
    int32_t lean;
    if (held & side3) {
      pl.set(kPl00SideSpeed, uint32_t(-pl.get(kPl00SideSpeed)));
      if (c == kTurnNone) c = kTurnPositive;
      lean = kSideTurnSpeed;
    } else {
      if (c == kTurnNone) c = kTurnNegative;
      lean = -kSideTurnSpeed;
    }
    if (!(held & (turn1 | turn3))) pl.set(kPl00TurnSpeed, uint32_t(lean));
  } else {
    pl.set(kPl00SideSpeed, 0);
  }

  if (c == kTurnPositive) {
    Pl00_anim_req(m, w, kAnimSkateLeanPositive, 0, 0);
    if (held & turn1) Sound_call(m, kSoundSkateGlide, 0, 0);
  } else if (c == kTurnNegative) {
    Pl00_anim_req(m, w, kAnimSkateLeanNegative, 0, 0);
    if (held & turn3) Sound_call(m, kSoundSkateGlide, 0, 0);
  } else {
    Pl00_anim_req(m, w, kAnimSkateStraight, 0, 0);
    Sound_call(m, kSoundSkateGlide, 0, 0);
  }

  Pl00_move(m, w, uint32_t(pl.get(kPl00Speed)), 0, uint32_t(pl.get(kPl00SideSpeed)));
  pl.set(kPl00Moving, 1);

  if ((held & pl.get(kPl00BtnDash)) && (pl.get(kPl00AbilityU) & kAbilitySkating)) return;
  Sound_call(m, kSoundSkateBrake, 0, 0);
  Sound_call(m, kSoundSkateGlide, 0, 0);
  Pl00_anim_req(m, w, kAnimSkateBrake, 0, 0);
  pl.set(kPl00SubState, pl.get(kPl00SubState) + 1);
}

}  // namespace

// The skate state: start, run-up, skating and braking back to standing.
// A turn button pressed while up to speed throws sparks to its side.
uint32_t Pl00_move_state(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  const uint32_t held = pl.get(kPl00Held);
  const uint32_t pressed = pl.get(kPl00Pressed);
  switch (pl.get(kPl00SubState)) {
    case kSkateStartSub:
      pl.set(kPl00Shot, pl.get(kPl00Shot) | kShotMovingBit);
      Pl00_anim_req(m, w, kAnimSkateStart, 0, 0);
      pl.set(kPl00SkateCount, pl.get(kPl00SkateCount) + 1);
      pl.set(kPl00SubState, pl.get(kPl00SubState) + 2);
      break;
    case kSkateLandedSub:
      if (held & pl.get(kPl00BtnTurn1)) spawn_effect(m, kEffectSparkTurn1);
      if (held & pl.get(kPl00BtnTurn3)) spawn_effect(m, kEffectSparkTurn3);
      pl.set(kPl00SubState, pl.get(kPl00SubState) + 1);
      [[fallthrough]];
    case kSkateRunUpSub:
      if (pl.get(kPl00FrameEvent) == 0) {
        pl.set(kPl00SkateCount, pl.get(kPl00SkateCount) + 1);
        break;
      }
      pl.set(kPl00Speed, uint32_t(kSkateRunUpSpeed));
      pl.set(kPl00SubState, kSkateAccelSub);
      [[fallthrough]];
    case kSkateAccelSub:
      if (!Pl00_anim_ended(pl)) {
        Pl00_move(m, w, uint32_t(pl.get(kPl00Speed)), 0, 0);
        break;
      }
      Sound_call(m, kSoundSkateRun, 0, 0);
      pl.set(kPl00SubState, pl.get(kPl00SubState) + 1);
      [[fallthrough]];
    case kSkatingSub:
      skate(m, w, held);
      break;
    case kSkateBrakeSub:
      // QUIRK: the brake lowers the speed by 40 every frame until the brake
      // animation ends, below zero as well (the player slides backwards).
      pl.set(kPl00Speed, uint32_t(pl.get(kPl00Speed) - kBrakeStep));
      Pl00_turn_by_pad(m, w, kBrakeTurn, kBrakeTurn);
      Pl00_move(m, w, uint32_t(pl.get(kPl00Speed)), 0, 0);
      if (Pl00_anim_ended(pl)) {
        pl.set(kPl00SkateCount, 0);
        pl.set(kPl00Speed, 0);
        pl.set(kPl00SubParam, 0);
        pl.set(kPl00State, kStStand);
      }
      return 0;
    default:
      return 0;
  }
  const uint32_t sub = pl.get(kPl00SubState);
  if (sub == kSkateAccelSub || sub == kSkatingSub) {
    if (pressed & pl.get(kPl00BtnTurn3)) spawn_effect(m, kEffectSparkTurn3);
    if (pressed & pl.get(kPl00BtnTurn1)) spawn_effect(m, kEffectSparkTurn1);
  }
  return 0;
}

// Sets up effect work e as a smoke puff at the player's position (kind 0)
// or at one of its feet (kind 1 part 14, kind 2 part 11), a little lower.
uint32_t Pl00_foot_smoke(module_instance* m, uint32_t w, uint32_t effect, uint32_t kind) {
  fn_frame f(m);
  guest_rec fx{m, effect};
  fx.set(kObjClassSubtype, kEffectSmoke);
  fx.set(kObjFlags, kSmokeRunDraw);
  uint32_t source;
  if (kind == kSmokeAtPart11) source = w + kPl00FootPart11;
  else if (kind == kSmokeAtPart14) source = w + kPl00FootPart14;
  else if (kind == kSmokeAtPlayer) source = w + kPl00Pos;
  else return 0;
  guest_rec src{m, source}, at{m, effect + kSmallPos};
  at.set(kSvX, uint32_t(src.get(kSvX)));
  at.set(kSvY, uint32_t(src.get(kSvY) + kSmokeLift));
  at.set(kSvZ, uint32_t(src.get(kSvZ)));
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pl00_skate,
    PORT_HOOK_BODY(0x8003D1E0, Pl00_move_state),
    PORT_FN(0x80042528, Pl00_foot_smoke))
