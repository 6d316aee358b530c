// The strider's volley, ground wave and bombard, each turning it toward the
// player every frame.
#include "src/q5_st05/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_strider.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjHeading;

constexpr uint32_t kAimExtent = 2;
// This closing sub-state shares its byte with the shell count and the wave's running step, so a
// count that reached 255 would be taken for the closing step. The longest volley counts only to
// 32.
constexpr uint32_t kLastStep = 255;

// The volley.
constexpr uint32_t kWindUpAnim = 64, kFireAnim = 65, kVolleyEndAnim = 66;
// These values go into kStriderPattern, a byte that also holds the jump kind, so the volley must
// write it before its first shell.
constexpr uint32_t kPatternShots = 0, kPatternLobs = 1, kPatternShotsStrong = 2, kPatternLobsStrong = 3;
constexpr uint32_t kShotsVolley = 8, kLobsVolley = 4, kShotsStrongVolley = 32, kLobsStrongVolley = 8;
constexpr uint32_t kStrongTurn = 3;

// The ground wave.
constexpr uint32_t kWaveStartAnim = 8, kWaveAnim = 9, kWaveEndAnim = 10;
constexpr uint32_t kSoundWave = 207;
constexpr field<uint8_t> kSegFlags{0};
constexpr field<uint8_t> kSegSlot{1};
constexpr field<uint16_t> kSegClassSubtype{2};
constexpr uint32_t kSegPoint = 56;
constexpr field<int16_t> kSegX{56};
constexpr field<int16_t> kSegY{58};
constexpr field<int16_t> kSegZ{60};
constexpr field<int16_t> kSegW{62};
constexpr uint32_t kSegFlagsValue = 7, kSegClass = 0xFE80;
// Added to the sub-state, which is already 3 when the first segment is placed: 3 + 4 = 7 steps, or
// 448 units from the strider.
constexpr int32_t kSegAhead = 4;  // steps ahead, 64 units each
constexpr uint32_t kPastPlayer = 512;
constexpr uint32_t kRangeFromStep = 60;
constexpr uint32_t kWallKind = 0xFFFF;
constexpr uint32_t kCellDamage = 400;
// Heights grow downward, so a negative limit means a floor above: -129 stops the wave, -128 does
// not.
constexpr int32_t kFloorTooHigh = -128;

// The bombard.
constexpr uint32_t kBombardAnim = 67;
constexpr uint32_t kBombardKey = 16;
constexpr int32_t kBombEvery = 4, kBombardEnd = 60;
constexpr int32_t kBombRadiusMin = 128;
constexpr uint32_t kBombRadiusBits = 0x3FF;
constexpr int32_t kBombRise = 260;
constexpr uint32_t kBombSpeed = 50;
constexpr uint32_t kSoundLob = 206;
constexpr field<uint8_t> kShellFlags{0};
constexpr field<uint8_t> kShellClass{2};
constexpr field<uint8_t> kShellRoutine{4};
constexpr field<uint8_t> kShellKind{15};

bool phase2(const guest_rec& w) { return (w.get(kStriderFlags) & kStriderPhase2) != 0; }
// St05_strider_fight reads the re-plan bit in the same frame, just after the behaviour returns. It
// then runs the planner and zeroes the sub-state and entry byte, so a behaviour need not reset
// them when it ends.
void finish_when_ended(module_instance* m, const guest_rec& w) {
  if (strider_anim_ended(m, w.addr)) w.set(kStriderFlags, w.get(kStriderFlags) | kStriderReplan);
}
// The flag is how a segment tells St05_strider_ground_wave to stop; the wave tests it right after
// each segment call.
void clear_wave(const guest_rec& w) { w.set(kStriderFlags, w.get(kStriderFlags) & ~kStriderThenWalk); }

}  // namespace

// A wind-up, then 4, 8 or 32 shells by the pattern the two volley
// sequences give (every fourth of a sequence and all in phase 2 strong).
uint32_t St05_strider_volley(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kStriderSubState);
  // The entry frame only chooses the animation. St05_strider_main starts it after the state
  // routine returns, so until then the ended byte still belongs to the previous animation and must
  // not be tested here.
  if (w.get(kStriderEntered) == 0) {
    w.set(kObjAnimNumber, sub_state == 0 ? kWindUpAnim : sub_state == kLastStep ? kVolleyEndAnim : kFireAnim);
    w.set(kStriderEntered, 1);
  } else if (sub_state == 0) {
    if (strider_anim_ended(m, work)) {
      // The 16-bit write sets the sub-state to 1 and clears the entry byte together, so the next
      // frame enters the firing step.
      w.set(kStriderSubStateStep, 1);
      uint32_t pattern, shots;
      // Bit 0 of the frame's random word chooses shots or lobs, each with its own turn counter.
      // For shots, turns 0, 1 and 2 give 8 shells and turn 3 gives 32, then (3 + 1) & 3 returns to
      // 0. The counter advances in phase 2 as well.
      if (w.get(kStriderRandom) & 1) {
        const uint32_t h = w.get(kStriderVolleyA);
        const bool strong = h == kStrongTurn || phase2(w);
        pattern = strong ? kPatternShotsStrong : kPatternShots;
        shots = strong ? kShotsStrongVolley : kShotsVolley;
        w.set(kStriderVolleyA, (h + 1) & 3);
      } else {
        const uint32_t h = w.get(kStriderVolleyB);
        const bool strong = h == kStrongTurn || phase2(w);
        pattern = strong ? kPatternLobsStrong : kPatternLobs;
        shots = strong ? kLobsStrongVolley : kLobsVolley;
        w.set(kStriderVolleyB, (h + 1) & 3);
      }
      w.set(kStriderPattern, pattern);
      w.set(kStriderShots, shots);
    }
  } else if (sub_state == kLastStep) {
    finish_when_ended(m, w);
  } else if (w.get(kStriderPattern) == kPatternShotsStrong || strider_anim_ended(m, work)) {
    w.set(kStriderLobRange, 0);
    St05_strider_fire_shell(m, work);
    // The main routine compares this byte with the animation number after the state routine. 0xFF
    // makes them differ, so animation 65 restarts from pose 0 although its number has not changed.
    w.set(kapu::kObjAnimPrev, 0xFF);
    w.set(kStriderEntered, 0);
    // The sub-state is the number of the shell just fired. With 8 shots, shell 7 leads to 8, and
    // shell 8 leads to the closing step.
    w.set(kStriderSubState, sub_state < w.get(kStriderShots) ? sub_state + 1 : kLastStep);
  }
  return St05_strider_face_player(m, work, kAimExtent, phase2(w) ? 24 : 8);
}

// A line of ground effects running out along the heading, a segment every
// second frame, until it passes the player or meets a wall or high floor.
uint32_t St05_strider_ground_wave(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kStriderSubState);
  if (w.get(kStriderEntered) == 0) {
    // Sub-state 1 meets a clear entry byte once per wave, so the sound plays once; later steps
    // raise the sub-state but leave the entry byte set.
    if (sub_state == 1) Sound_call2(m, kSoundWave, work + kapu::kObjPos);
    w.set(kObjAnimNumber, sub_state == 0 ? kWaveStartAnim : sub_state == kLastStep ? kWaveEndAnim : kWaveAnim);
    w.set(kStriderEntered, 1);
  } else if (sub_state == 0) {
    if (strider_anim_ended(m, work)) {
      w.set(kStriderSubStateStep, 1);
      w.set(kStriderCounter, 0);
      w.set(kStriderFlags, w.get(kStriderFlags) | kStriderThenWalk);
    }
  } else if (sub_state == kLastStep) {
    finish_when_ended(m, w);
  } else {
    w.set(kStriderSubState, sub_state + 1);
    const int32_t n = w.get(kStriderCounter);
    w.set(kStriderCounter, uint32_t(n + 1));
    // The counter starts at 0, so the first running frame places nothing and odd counts place
    // segments. The sub-state rises every frame, which puts successive segments 128 units apart.
    if (n & 1) {
      St05_strider_wave_segment(m, work);
      if (!(w.get(kStriderFlags) & kStriderThenWalk)) w.set(kStriderSubStateStep, kLastStep);
    }
  }
  return St05_strider_face_player(m, work, kAimExtent, phase2(w) ? 6 : 2);
}

// One segment of the wave, 64 units per step ahead; it stops the wave past
// the player (after step 60), at a wall (damaging a breakable cell) or at a
// floor more than 128 units up.
uint32_t St05_strider_wave_segment(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t seg = func_80031618(m);
  // Without a free segment this step is skipped along with its stop tests, and the wave goes on.
  if (seg == 0) return 0;
  guest_rec s{m, seg};
  s.set(kSegClassSubtype, kSegClass);
  s.set(kSegFlags, kSegFlagsValue);
  // Half of the 4096-unit circle is added, which negates both sine and cosine. At heading 0 and k
  // = 7, z changes by (-4096 * 7) >> 6 = -448 and x stays.
  const uint32_t a = uint32_t(w.get(kObjHeading) + 2048);
  const int32_t c = int32_t(rcos(m, a)), sn = int32_t(rsin(m, a));
  const int32_t k = int32_t(w.get(kStriderSubState)) + kSegAhead;
  s.set(kSegW, 0);
  s.set(kSegY, uint32_t(-1));
  s.set(kSegZ, uint32_t(w.get(kapu::kObjPosZ) + ((c * k) >> 6)));
  s.set(kSegX, uint32_t(w.get(kapu::kObjPosX) + ((sn * k) >> 6)));
  const uint32_t d = func_800302E4(m, work + kapu::kObjPos, seg + kSegPoint);
  // With the player 3000 units away, sub-state 61 reaches 65 * 64 = 4160, beyond 3512, and ends
  // the wave. The segment stays placed and still tests its cell below.
  if (w.get(kStriderDistance) + kPastPlayer < d && w.get(kStriderSubState) > kRangeFromStep) clear_wave(w);
  const uint32_t hit = func_80049C54(m, seg + kSegPoint, seg + kSegPoint, 0, kWallKind);
  if (hit == 0) return 0;
  // The floor height is read only for a hit cell whose low 16 bits here are zero; a breakable one
  // takes damage and stops the wave regardless of height.
  if (func_80037BB4(m, hit) & 0xFFFF) {
    func_80037738(m, hit, kCellDamage);
    clear_wave(w);
  } else if (int32_t(func_80048EA4(m, seg + kSegPoint, 0, 0, s.get(kSegSlot))) < kFloorTooHigh) {
    clear_wave(w);
  }
  return 0;
}

// From key 16 of its animation, a bomb every fourth frame (15 of them),
// ending on count 61.
uint32_t St05_strider_bombard(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kStriderEntered) == 0) {
    w.set(kObjAnimNumber, kBombardAnim);
    w.set(kStriderEntered, 1);
  } else if (w.get(kStriderSubState) == 0) {
    if (w.get(kapu::kObjAnimPose) == kBombardKey) {
      // Only the sub-state byte is written, so the entry byte stays set and the animation runs on
      // without a restart.
      w.set(kStriderSubState, 1);
      w.set(kStriderCounter, 0);
    }
  } else if (w.get(kStriderSubState) == 1) {
    const int32_t n = int16_t(w.get(kStriderCounter) + 1);
    w.set(kStriderCounter, uint32_t(n));
    // Counts 4, 8 and so on to 60 each lob a bomb; count 61 then takes the branch below and ends
    // the behaviour.
    if (n % kBombEvery == 0) {
      St05_strider_bomb_lob(m, work);
      if (w.get(kStriderCounter) > kBombardEnd)
        w.set(kStriderFlags, w.get(kStriderFlags) | kStriderReplan);
    } else if (n - 1 >= kBombardEnd && n - 1 <= 0x7FFE) {
      w.set(kStriderFlags, w.get(kStriderFlags) | kStriderReplan);
    }
  }
  return St05_strider_face_player(m, work, kAimExtent, phase2(w) ? 16 : 4);
}

// A bomb lobbed at a random point 128 to 1151 units around the player, at
// the player's own height.
uint32_t St05_strider_bomb_lob(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t bomb = func_80031518(m);
  // A failed allocation loses this bomb and its sound; the bombard's count still advances, so it
  // is not made up later.
  if (bomb == 0) return 0;
  guest_rec b{m, bomb};
  b.set(kShellKind, 1);
  b.set(kShellRoutine, 0);
  b.set(kShellClass, 1);
  b.set(kShellFlags, 3);
  const uint32_t r = w.get(kStriderRandom);
  const int32_t c = int32_t(rcos(m, r & 0xFFF)), s = int32_t(rsin(m, r & 0xFFF));
  // Angle and radius come from overlapping bits of one random word. For 0x1000 the angle is 0 and
  // the radius 256 + 128 = 384, so the aim is the player's z plus 384.
  const int32_t radius = int32_t((r >> 4) & kBombRadiusBits) + kBombRadiusMin;
  guest_rec aim{m, work + kStriderAim};
  aim.set(kapu::kSvX, uint32_t(port::load_s16(m, kapu::kPl0Pos) + ((s * radius) >> 12)));
  aim.set(kapu::kSvY, uint32_t(port::load_s16(m, kapu::kPl0PosY)));
  aim.set(kapu::kSvZ, uint32_t(port::load_s16(m, kapu::kPl0PosZ) + ((c * radius) >> 12)));
  guest_rec body{m, strider_part(work, 0)};
  // Positions here are 16.16 fixed point. Converting to unsigned before the shift keeps negative
  // coordinates intact: -2 becomes 0xFFFE0000.
  b.set(kapu::kObjPos16X, uint32_t(body.get(kapu::kSvX)) << 16);
  b.set(kapu::kObjPos16Y, uint32_t(body.get(kapu::kSvY) - kBombRise) << 16);
  b.set(kapu::kObjPos16Z, uint32_t(body.get(kapu::kSvZ)) << 16);
  func_80030150(m, bomb + kapu::kObjPos16, bomb + kapu::kObjPos);
  // The launch call below is given kPl00Work rather than the aim point, so the random point must
  // be in kPl0Target before it. Only x, y and z are copied, and the previous target is not
  // restored here.
  for (uint32_t i = 0; i < 3; ++i)
    port::store_u16(m, kapu::kPl0Target + 2 * i, port::load_u16(m, work + kStriderAim + 2 * i));
  func_80030934(m, bomb, kapu::kPl00Work, kBombSpeed, 0);
  Sound_call2(m, kSoundLob, work + kapu::kObjPos);
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_strider_attacks,
    PORT_FN(0x8011BCF4, St05_strider_volley),
    PORT_FN(0x8011BF0C, St05_strider_ground_wave),
    PORT_FN(0x8011C09C, St05_strider_bombard),
    PORT_FN(0x8011CC64, St05_strider_wave_segment),
    PORT_FN(0x8011CE1C, St05_strider_bomb_lob))
