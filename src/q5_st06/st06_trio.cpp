// The square's contest: a supervisor keeps seven works in a slot table
// (three principals that take turns and ask for children, four child slots
// filled on request), places them for the opening event and for play,
// grants turns by score every frame, carries out the principals' requests,
// retires finished works and, once none is left, fades the music and sets
// the contest's end flag ten seconds later. Beside it in the same run:
// the shutter's rows and two empty routines.
#include <algorithm>
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/town_props.h"

namespace q5_st06 {

uint32_t St06_trio_rank(module_instance* m, uint32_t work);
uint32_t St06_trio_child_spawn(module_instance* m, uint32_t principal, uint32_t slot,
                               uint32_t kind);

namespace {

using kapu::kEventActive;
using kapu::kSoundCdVolume;
using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u16;
using port::load_u32;
using port::load_u8;
using port::store_u16;
using port::store_u32;
using port::store_u8;

// The supervisor's shared words in the overlay's data.
constexpr uint32_t kSlotMask = 0x8012BAA0;      // u16: bit i while slot i is armed
constexpr uint32_t kRetiredChildren = 0x8012BAA4;  // u8
constexpr uint32_t kStrikes = 0x8012BAA8;       // u8
constexpr uint32_t kSlots = 0x8012BAAC;         // 7 work addresses
constexpr uint32_t kSlotCount = 7, kPrincipals = 3;
constexpr uint32_t kSpawnTable = 0x80125924;  // 16-byte records by slot
constexpr uint32_t kPlaceTable = 0x80125998;  // 16-byte records by slot
constexpr uint32_t kRecordSize = 16;
constexpr uint32_t kLinkedAtSpawn = 5, kLinkedTo = 1;  // slot 5 starts linked to slot 1

// The supervisor work.
constexpr field<uint8_t> kState = kapu::kObjState;
constexpr field<uint8_t> kBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kTurns{15};  // bit i: principal i has a turn
constexpr field<int32_t> kCountdown{20};

// The supervised works.
constexpr uint8_t kPrincipal = 35, kChild = 32;
constexpr field<uint8_t> kRequests{12};
constexpr uint8_t kFinished = 0x01, kAskChild = 0x02, kAskStrike = 0x04, kAskRelease = 0x08;
constexpr uint8_t kPlacedBit = 0x10;
constexpr field<uint8_t> kChildIndex{13};
constexpr field<int16_t> kChildParam{14};
constexpr int16_t kChildParamStart = 256;
constexpr field<uint32_t> kScore = kapu::kObjDistPl0;  // +128
constexpr field<uint32_t> kLink{808};
constexpr field<uint16_t> kTurnFlags{812};
constexpr uint16_t kTurnGranted = 0x0100, kTurnWithheld = 0x0080, kOut = 0x0400;
constexpr field<uint8_t> kKindBits{814};
constexpr field<uint8_t> kKindStage{875};
constexpr uint8_t kChildReleased = 1, kChildStruck = 2;
constexpr uint8_t kIdleState = 4;

constexpr uint32_t kHardChildFlag = 1573;
constexpr uint32_t kOutcomeFlag = 1575;
constexpr uint32_t kEndFlag = 1576;
constexpr uint32_t kOutcomeRetired = 3, kOutcomeMaxStrikes = 2;
constexpr uint32_t kNoTurnsFrom = 18;
constexpr int16_t kFadeVolume = 127;
constexpr uint32_t kFadeSpeed = 16;
constexpr int32_t kFinishFrames = 300;

uint32_t slot(module_instance* m, uint32_t i) { return load_u32(m, kSlots + 4 * i); }
bool armed(module_instance* m, uint32_t i) { return (load_u16(m, kSlotMask) >> i) & 1; }
void arm(module_instance* m, uint32_t i, bool on) {
  const uint32_t mask = load_u16(m, kSlotMask);
  store_u16(m, kSlotMask, on ? (mask | (1u << i)) : (mask & ~(1u << i)));
}

// Position (and its 16.16 copy) and heading from four i16 at `rec`.
void place_at(module_instance* m, const guest_rec& w, uint32_t rec) {
  const int16_t x = int16_t(load_u16(m, rec)), y = int16_t(load_u16(m, rec + 2)),
                z = int16_t(load_u16(m, rec + 4));
  w.set(kapu::kObjPosX, uint32_t(x));
  w.set(kapu::kObjPos16X, uint32_t(x) << 16);
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
  w.set(kapu::kObjPosZ, uint32_t(z));
  w.set(kapu::kObjPos16Z, uint32_t(z) << 16);
  w.set(kapu::kObjHeading, load_u16(m, rec + 6));
}

void unlink(module_instance* m, const guest_rec& w) {
  const uint32_t other = w.get(kLink);
  if (other == 0) return;
  guest_rec{m, other}.set(kLink, 0);
  w.set(kLink, 0);
}

void principal_requests(module_instance* m, const guest_rec& w, uint32_t i, bool no_turns,
                        uint32_t turns) {
  const uint32_t flags = w.get(kTurnFlags) & ~uint32_t(kTurnGranted | kTurnWithheld);
  w.set(kTurnFlags, flags | ((!no_turns && ((turns >> i) & 1)) ? kTurnGranted : kTurnWithheld));

  if (w.get(kRequests) & kAskChild) {
    w.set(kRequests, w.get(kRequests) & ~uint32_t(kAskChild));
    uint32_t kind = 0;
    const uint32_t stage = w.get(kKindStage);
    if (stage >= 2 && stage <= 5 && (w.get(kKindBits) & 3) != 0 &&
        Sce_flag_test(m, kHardChildFlag) == 0)
      kind = 1;
    for (uint32_t t = kPrincipals; t < kSlotCount; ++t)
      if (!armed(m, t)) {
        St06_trio_child_spawn(m, w.addr, t, kind);
        break;
      }
  }
  if (w.get(kRequests) & kAskRelease) {
    w.set(kRequests, w.get(kRequests) & ~uint32_t(kAskRelease));
    if (w.get(kLink) != 0) {
      guest_rec{m, w.get(kLink)}.set(kBehaviour, kChildReleased);
      unlink(m, w);
    }
  }
  if (w.get(kRequests) & kAskStrike) {
    w.set(kRequests, w.get(kRequests) & ~uint32_t(kAskStrike));
    if (w.get(kLink) != 0) guest_rec{m, w.get(kLink)}.set(kBehaviour, kChildStruck);
    store_u8(m, kStrikes, load_u8(m, kStrikes) + 1);
  }
}

}  // namespace

// State 0: spawns the seven works from the spawn table, then waits for the
// opening event to start and to end.
uint32_t St06_trio_spawn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec s{m, work};
  switch (s.get(kBehaviour)) {
    case 0:
      s.set(kBehaviour, 1);
      for (uint32_t i = 0; i < kSlotCount; ++i) {
        const uint32_t a = func_80031418(m);
        // MENDED: the console left a slot's entry as it was when the pool
        // had no work; the entry now holds 0 and the place state skips it
        // (St06TrioTest.AnUnfilledSlotIsNeverArmedOrWritten).
        store_u32(m, kSlots + 4 * i, a);
        if (a == 0) continue;
        guest_rec w{m, a};
        const uint32_t rec = kSpawnTable + kRecordSize * i;
        w.set(kapu::kObjStateWord, 0);
        w.set(kapu::kObjFlags, load_u8(m, rec));
        w.set(kapu::kObjClass, load_u8(m, rec + 1));
        w.set(kapu::kObjRoutine, load_u8(m, rec + 2));
        w.set(kapu::kObjSubtype, load_u8(m, rec + 3));
        w.set(kapu::kObjParam, load_u32(m, rec + 4));
        w.set(kRequests, w.get(kRequests) | kPlacedBit);
        place_at(m, w, rec + 8);
        w.set(kapu::kObjAngleX, 0);
        w.set(kapu::kObjAngleZ, 0);
        w.set(kLink, i == kLinkedAtSpawn ? slot(m, kLinkedTo) : 0);
      }
      break;
    case 1:
      if (load_u8(m, kEventActive) != 0) {
        s.set(kapu::kObjSubStateStep, 0);
        s.set(kBehaviour, 2);
      }
      break;
    case 2:
      if (load_u8(m, kEventActive) == 0) {
        s.set(kapu::kObjSubStateStep, 0);
        s.set(kBehaviour, 0);
        s.set(kState, s.get(kState) + 1);
      }
      break;
    default:
      break;
  }
  return 0;
}

// State 1: clears the counters and re-places every work for play.
uint32_t St06_trio_place(module_instance* m, uint32_t work) {
  fn_frame f(m);
  store_u8(m, kRetiredChildren, 0);
  store_u8(m, kStrikes, 0);
  store_u16(m, kSlotMask, 0);
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    const uint32_t a = slot(m, i);
    // MENDED: see St06_trio_spawn (St06TrioTest.AnUnfilledSlotIsNeverArmedOrWritten).
    if (a == 0) continue;
    arm(m, i, true);
    guest_rec w{m, a};
    const uint32_t rec = kPlaceTable + kRecordSize * i;
    w.set(kapu::kObjStateWord, 0);
    w.set(kapu::kObjParam, load_u32(m, rec));
    place_at(m, w, rec + 4);
    w.set(kapu::kObjAngleX, 0);
    w.set(kapu::kObjAngleZ, 0);
    w.set(kLink, 0);
  }
  guest_rec s{m, work};
  s.set(kState, s.get(kState) + 1);
  return 0;
}

// State 2: grants turns, carries out requests and retires finished works;
// moves on once no slot is armed.
uint32_t St06_trio_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec s{m, work};
  const bool no_turns = St06_trio_rank(m, work) != 0;
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    if (!armed(m, i)) continue;
    guest_rec w{m, slot(m, i)};
    if (w.get(kapu::kObjClass) == kPrincipal)
      principal_requests(m, w, i, no_turns, s.get(kTurns));
    if ((w.get(kRequests) & kFinished) && w.get(kapu::kObjFlags) != 0) {
      w.set(kapu::kObjFlags, 0);
      unlink(m, w);
      if (w.get(kapu::kObjClass) == kChild)
        store_u8(m, kRetiredChildren, load_u8(m, kRetiredChildren) + 1);
      if (i >= kPrincipals) func_80031824(m, w.addr);
      arm(m, i, false);
    }
  }
  if (load_u8(m, kRetiredChildren) == kOutcomeRetired && load_u8(m, kStrikes) <= kOutcomeMaxStrikes)
    Sce_flag_on(m, kOutcomeFlag);
  if (load_u16(m, kSlotMask) == 0) {
    s.set(kBehaviour, 0);
    s.set(kState, s.get(kState) + 1);
  }
  return 0;
}

// State 3: fades the music out, then 300 frames later sets the end flag
// and releases the supervisor.
uint32_t St06_trio_finish(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec s{m, work};
  if (s.get(kBehaviour) == 0) {
    store_u16(m, kSoundCdVolume, uint16_t(kFadeVolume));
    func_8001D854(m, kFadeSpeed);
    s.set(kCountdown, uint32_t(kFinishFrames));
    s.set(kBehaviour, s.get(kBehaviour) + 1);
    return 0;
  }
  const int32_t left = s.get(kCountdown) - 1;
  s.set(kCountdown, uint32_t(left));
  if (left == 0) {
    Sce_flag_on(m, kEndFlag);
    func_80031A4C(m, work);
  }
  return 0;
}

// A child for principal `principal` in slot `slot`, of kind `kind`, placed
// on the principal and linked to it both ways.
uint32_t St06_trio_child_spawn(module_instance* m, uint32_t principal, uint32_t slot_index,
                               uint32_t kind) {
  fn_frame f(m);
  const uint32_t a = func_80031418(m);
  if (a == 0) return 0;
  store_u32(m, kSlots + 4 * slot_index, a);
  arm(m, slot_index, true);
  guest_rec c{m, a}, p{m, principal};
  c.set(kRequests, kAskChild);
  c.set(kapu::kObjClass, kChild);
  c.set(kapu::kObjFlags, 1);
  c.set(kapu::kObjRoutine, 0);
  c.set(kLink, principal);
  c.set(kChildParam, uint32_t(kChildParamStart));
  c.set(kChildIndex, slot_index - kPrincipals);
  c.set(kapu::kObjSubtype, kind);
  p.set(kLink, a);
  for (uint32_t k = 0; k < 3; ++k) {
    store_u16(m, a + kapu::kObjPos + 2 * k, load_u16(m, principal + kapu::kObjPos + 2 * k));
    store_u32(m, a + kapu::kObjPos16 + 4 * k, load_u32(m, principal + kapu::kObjPos16 + 4 * k));
  }
  c.set(kapu::kObjAngleZ, 0);
  c.set(kapu::kObjHeading, p.get(kapu::kObjHeading));
  c.set(kapu::kObjAngleX, 0);
  return 0;
}

// Which principals have a turn this frame (supervisor +15) and the HUD
// mode; 1 once 18 children have been retired (no turns any more).
uint32_t St06_trio_rank(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec s{m, work};
  uint32_t turns = 0, outs = 0;
  uint32_t score[kPrincipals] = {0, 0, 0};
  bool active = false;
  for (uint32_t i = 0; i < kPrincipals; ++i) {
    if (!armed(m, i)) continue;
    guest_rec w{m, slot(m, i)};
    if (w.get(kTurnFlags) & kOut) {
      turns |= 1u << i;
      ++outs;
    } else {
      score[i] = w.get(kScore);
      active = true;
    }
  }
  if (outs < 2) {
    uint32_t n = outs;
    for (uint32_t i = kPrincipals; i < kSlotCount; ++i) {
      if (!armed(m, i)) continue;
      guest_rec w{m, slot(m, i)};
      if (!(w.get(kapu::kObjState) == kIdleState && w.get(kBehaviour) == 0)) ++n;
    }
    if (n == 3)
      turns |= score[2] > std::max(score[0], score[1]) ? 4 : (score[0] <= score[1] ? 2 : 1);
    else if (n < 3)
      turns = score[2] < std::min(score[0], score[1]) ? 3 : (score[0] >= score[1] ? 5 : 6);
  }
  s.set(kTurns, turns);
  if (active)
    func_8005D4D4(m);
  else
    func_8005D4E8(m);
  return load_u8(m, kRetiredChildren) >= kNoTurnsFrom ? 1 : 0;
}

namespace {

using namespace stage_common;

// The shutter's routines by state and the supervisor's four states.
constexpr state_table kShutterStates{0x801258E8};
constexpr state_table kTrioStates{0x80125914};
// The shutter's 16 v steps.
constexpr fold_steps kShutterSteps{0x80125904};

constexpr auto Shutter_wait_up = Panel_fold_wait;
constexpr auto Shutter_raise = Panel_fold_step;
constexpr auto Shutter_wait_down = Panel_unfold_wait;
constexpr auto Shutter_lower = Panel_unfold_step;

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_trio,
    PORT_LIB_FN(0x80118EB0, Obj_state_dispatch2, kShutterStates),
    PORT_FN(0x801191A4, Shutter_wait_up),
    PORT_LIB_FN(0x80119210, Shutter_raise, kShutterSteps),
    PORT_FN(0x80119338, Shutter_wait_down),
    PORT_LIB_FN(0x801193A4, Shutter_lower, kShutterSteps),
    PORT_FN(0x801194C8, Obj_nop),
    PORT_FN(0x801194D0, Obj_nop),
    PORT_LIB_FN(0x801194D8, Obj_state_dispatch2, kTrioStates),
    PORT_FN(0x80119514, St06_trio_spawn),
    PORT_FN(0x801196E8, St06_trio_place),
    PORT_FN(0x801197D0, St06_trio_run),
    PORT_FN(0x80119AF8, St06_trio_finish),
    PORT_FN(0x80119B78, St06_trio_child_spawn),
    PORT_FN(0x80119C8C, St06_trio_rank))
