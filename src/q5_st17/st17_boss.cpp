#include "src/q5_st17/prelude.h"
#include "src/q5_st17/st17_boss.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/field/particle_rows.h"
#include "src/stage_common/imports.h"
#include "src/q5_st17/st17_particle_rows9.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17 {
namespace {

// The kind, state and phase tables (overlay data), and the body point
// offsets {dx, dy, dz, hit size} of the sixteen points.
constexpr uint32_t kKindTable = 0x8011BE00;
constexpr uint32_t kStateTable = 0x8011BE08;
constexpr uint32_t kPhaseTable = 0x8011BE14;
constexpr uint32_t kPointOffsets = 0x8011BE40;
constexpr uint32_t kBodyPoints = 16;

// The boss's work.
constexpr uint8_t kBossDrawFlags = 0x42;
constexpr field<uint8_t> kExitDone{12};
constexpr field<int16_t> kTotalHitPoints{110};
constexpr field<uint32_t> kAnimTable{120};
constexpr field<uint8_t> kAnimNumber = kapu::kObjAnimNumber;
constexpr field<uint8_t> kAnimPrev = kapu::kObjAnimPrev;
constexpr field<int16_t> kTotalCopy{176};
constexpr field<int16_t> kTotalBefore{178};
constexpr uint32_t kModelScale = 344;
constexpr int16_t kScale = 3072;
constexpr field<int16_t> kModelColour{350};
constexpr uint8_t kAnimForceStart = 0xFF;
constexpr uint32_t kPartCount = 12;
constexpr uint32_t kColourNormal = 0x4210;

// The extension record (e = work + 960).
constexpr field<uint32_t> kExtChildren{4};  // two words
constexpr field<uint32_t> kExtRibbon9{12};
constexpr field<uint32_t> kExtRibbon6{16};
constexpr field<uint16_t> kExtFlags{20};
constexpr field<int16_t> kExtRandom{22};
constexpr field<int16_t> kExtFrame{24};
constexpr field<uint32_t> kExtFrameBob{24};  // the script frame and the bob counter
constexpr field<uint8_t> kExtShotParam{30};
constexpr field<uint8_t> kExtGlow{31};
constexpr uint32_t kExtPoints = 32;
constexpr uint32_t kExtRibbon6Points = 56;
constexpr uint32_t kExtHitPoints = 160;
constexpr uint32_t kExtStartHitPoints = 184;
constexpr uint32_t kExtHitRecords = 208;
constexpr uint32_t kExtPartStates = 304;
constexpr uint32_t kExtCounts = 316;  // phase entries, announcement bytes, frame counter
constexpr uint32_t kExtCountsBytes = 8;
constexpr field<int16_t> kExtBossFrame{322};
constexpr field<uint32_t> kExtShotsFired{324};
constexpr uint32_t kExtHitRecord = 328;
constexpr uint8_t kPartIntact = 0xFF;

// Fight flags.
constexpr uint32_t kFlagDone = 0x001, kFlagDamage = 0x002, kFlagReposition = 0x004;
constexpr uint32_t kFlagOutcome7 = 0x008, kFlagOutcome8 = 0x010, kFlagOutcome9 = 0x020;
constexpr uint32_t kFlagDefeated = 0x040;
constexpr uint32_t kFlagsKeptAtChange = 0xFFC6;
constexpr uint32_t kAnnounceOpening = 0x01;
constexpr field<uint8_t> kExtAnnounceRequests{320};
constexpr uint32_t kLastPhase = 10;
constexpr uint32_t kGlowStep = 2, kGlowMask = 31;

// The class parameter record: part hit points / 16 by part, and the shot
// parameter.
constexpr uint8_t kPartHitPointBytes[kPartCount] = {10, 11, 12, 13, 13, 13, 13, 13, 13, 8, 10, 11};
constexpr uint32_t kHitPointShift = 4;
constexpr field<uint8_t> kClassShotParam{9};
constexpr uint32_t kTotalParts[] = {0, 9, 1, 2};

enum boss_state : uint32_t { kFight = 1, kExit = 2 };

// The places the opening and exit flights snap to.
struct point3 {
  int16_t x, y, z;
};
constexpr point3 kIntroFirstStop{0, -6656, -1536};
constexpr point3 kIntroSecondStop{0, -3072, 6144};
constexpr point3 kExitStop{-4096, -1024, 1024};

int16_t ext16(module_instance* m, uint32_t e, uint32_t offset, uint32_t p) {
  return port::load_s16(m, e + offset + 2 * p);
}

uint32_t flags(module_instance* m, uint32_t e) { return guest_rec{m, e}.get(kExtFlags); }
void set_flags(module_instance* m, uint32_t e, uint32_t f) {
  guest_rec{m, e}.set(kExtFlags, uint16_t(f));
}

void set_accel(guest_rec& w, int16_t x, int16_t y, int16_t z) {
  w.set(kapu::kObjAccelX, x);
  w.set(kapu::kObjAccelY, y);
  w.set(kapu::kObjAccelZ, z);
}

void place(guest_rec& w, const point3& p) {
  w.set(kapu::kObjPosX, p.x);
  w.set(kapu::kObjPosY, p.y);
  w.set(kapu::kObjPosZ, p.z);
}

// Velocity from acceleration and position from velocity, x, z, then y.
void integrate(guest_rec& w) {
  w.set(kapu::kObjVelX, int16_t(w.get(kapu::kObjVelX) + w.get(kapu::kObjAccelX)));
  w.set(kapu::kObjPosX, int16_t(w.get(kapu::kObjPosX) + w.get(kapu::kObjVelX)));
  w.set(kapu::kObjVelZ, int16_t(w.get(kapu::kObjVelZ) + w.get(kapu::kObjAccelZ)));
  w.set(kapu::kObjPosZ, int16_t(w.get(kapu::kObjPosZ) + w.get(kapu::kObjVelZ)));
  w.set(kapu::kObjVelY, int16_t(w.get(kapu::kObjVelY) + w.get(kapu::kObjAccelY)));
  w.set(kapu::kObjPosY, int16_t(w.get(kapu::kObjPosY) + w.get(kapu::kObjVelY)));
}

void rewrite_mirrors(guest_rec& w) {
  w.set(kapu::kObjPos16X, int32_t(uint32_t(int32_t(w.get(kapu::kObjPosX))) << 16));
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(int32_t(w.get(kapu::kObjPosY))) << 16));
  w.set(kapu::kObjPos16Z, int32_t(uint32_t(int32_t(w.get(kapu::kObjPosZ))) << 16));
}

// The next phase after `phase` ends with the flags `f`; an unchanged phase
// restarts.
uint32_t next_phase(uint32_t phase, uint32_t f) {
  const bool defeated = (f & kFlagDefeated) != 0;
  switch (phase) {
    case 0:
      return 9;
    case 1:
    case 6:
      return defeated ? 4 : 8;
    case 2:
    case 4:
      return defeated ? 10 : 9;
    case 3:
    case 5:
      return defeated ? 2 : 7;
    case 7:
      if (defeated) return 2;
      if (f & kFlagOutcome8) return 1;
      if (f & kFlagOutcome9) return 2;
      return phase;
    case 8:
      if (defeated) return 4;
      if (f & kFlagOutcome7) return 3;
      if (f & kFlagOutcome9) return 4;
      return phase;
    case 9:
      if (defeated) return 10;
      if (f & kFlagOutcome7) return 5;
      if (f & kFlagOutcome8) return 6;
      return phase;
    default:
      return phase;
  }
}

// A flight script's frame: the accelerations it sets (kKeep leaves an
// axis), x times the side sign where `sided`.
constexpr int8_t kKeep = 99;
struct script_frame {
  int16_t frame;
  int8_t x, y, z;
  bool sided;
};
constexpr script_frame kPath13[] = {
    {0, 0, -1, kKeep, false},      {16, kKeep, 0, kKeep, false},  {116, 1, kKeep, kKeep, true},
    {132, 0, kKeep, kKeep, false}, {364, kKeep, 1, kKeep, false}, {396, kKeep, 0, kKeep, false},
    {628, -1, kKeep, kKeep, true}, {644, 0, kKeep, kKeep, false}, {744, kKeep, -1, kKeep, false},
};
constexpr int32_t kPath13Frames = 760;
constexpr int32_t kPath13Reposition = 380;
constexpr script_frame kPath24[] = {
    {0, kKeep, kKeep, 1, false},   {16, kKeep, kKeep, 0, false},  {172, 1, kKeep, kKeep, true},
    {188, 0, kKeep, kKeep, false}, {288, kKeep, -1, -1, false},   {304, kKeep, 0, 0, false},
    {428, -1, 1, kKeep, true},
};
constexpr script_frame kPath56[] = {
    {0, 1, 1, kKeep, true},        {16, 0, 0, kKeep, false},      {140, kKeep, -1, -1, false},
    {156, kKeep, 0, 0, false},     {256, -1, kKeep, kKeep, true}, {272, 0, kKeep, kKeep, false},
    {428, kKeep, kKeep, 1, false},
};
constexpr int32_t kPathRunFrames = 444;
constexpr point3 kCentreStation{0, -3072, 6144};
constexpr int16_t kStationX = 4096, kStationY = -832, kSideStationZ = 1536;
constexpr point3 kSecondLeg{0, -6656, 0};

enum flight_step : uint32_t { kFlightStart = 0, kFlying = 1, kSecondLegStep = 2 };

// The side sign: +1 in phases 1, 2 and 6, -1 in the others.
int32_t side_sign(guest_rec& w) {
  const uint32_t phase = w.get(kapu::kObjBehaviour);
  return (phase == 1 || phase == 2 || phase == 6) ? 1 : -1;
}

// Sets the accelerations of script frame `n`, if it has any.
template <size_t N>
void script_step(guest_rec& w, const script_frame (&script)[N], int32_t n) {
  const int32_t s = side_sign(w);
  for (const script_frame& f : script) {
    if (f.frame != n) continue;
    if (f.x != kKeep) w.set(kapu::kObjAccelX, int16_t(f.sided ? f.x * s : f.x));
    if (f.y != kKeep) w.set(kapu::kObjAccelY, int16_t(f.y));
    if (f.z != kKeep) w.set(kapu::kObjAccelZ, int16_t(f.z));
  }
}

// The first frame of a flight phase: script from frame 0, no acceleration.
void flight_start(guest_rec& w, guest_rec& e) {
  if (w.get(kapu::kObjSubState) != kFlightStart) return;
  e.set(kExtFrame, 0);
  set_accel(w, 0, 0, 0);
  w.set(kapu::kObjSubState, kFlying);
}

// One frame of a 444-frame script; at its end the phase is done with a
// reposition and no acceleration.
template <size_t N>
void path_run_script(module_instance* m, uint32_t work, uint32_t ext,
                     const script_frame (&script)[N]) {
  guest_rec w{m, work};
  guest_rec e{m, ext};
  const int32_t n = e.get(kExtFrame);
  if (n < kPathRunFrames) {
    script_step(w, script, n);
    e.set(kExtFrame, int16_t(n + 1));
    return;
  }
  e.set(kExtFrame, 0);
  set_flags(m, ext, flags(m, ext) | kFlagDone | kFlagReposition);
  set_accel(w, 0, 0, 0);
}

}  // namespace

// The class routine: the slider or the boss by subtype, with the work and
// its extension.
uint32_t St17_boss_kind_dispatch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t kind = guest_rec{m, work}.get(kapu::kObjSubtype);
  call_address(m, load_u32(m, kKindTable + 4 * kind), work, work + kSt17BossExt);
  return 0;
}

// One frame of the boss: last frame's copies, the frame's random word, the
// part colours, the state routine, the animation and the frame counter.
uint32_t St17_boss_main(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec e{m, ext};
  save_previous_position(m, work);
  w.set(kAnimPrev, w.get(kAnimNumber));
  e.set(kExtRandom, int16_t(rand(m)));
  St17_boss_part_colours(m, work, ext, kPartCount, kColourNormal);
  call_address(m, load_u32(m, kStateTable + 4 * w.get(kapu::kObjState)), work, ext);
  if (w.get(kAnimNumber) == w.get(kAnimPrev))
    func_80032488(m, work);
  else
    func_800322A8(m, work, w.get(kAnimNumber), 0);
  e.set(kExtBossFrame, int16_t(e.get(kExtBossFrame) + 1));
  return 0;
}

// Start-up: model, part hit points from the class record, body points,
// ribbons, fight flags (damage pass on) and the fight state.
uint32_t St17_boss_init(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec e{m, ext};
  w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | kBossDrawFlags));
  func_8002F9EC(m, work, 0);
  for (uint32_t i = 0; i < 3; ++i) port::store_u16(m, work + kModelScale + 2 * i, uint16_t(kScale));
  w.set(kModelColour, 0);
  const uint32_t record =
      load_u32(m, load_u32(m, kapu::kClassRecords960) + 4 * w.get(kapu::kObjClass));
  for (uint32_t p = 0; p < kPartCount; ++p) {
    const uint16_t hp = uint16_t(port::load_u8(m, record + kPartHitPointBytes[p]) << kHitPointShift);
    port::store_u16(m, ext + kExtStartHitPoints + 2 * p, hp);
    port::store_u16(m, ext + kExtHitPoints + 2 * p, hp);
    port::clear_bytes(m, ext + kExtHitRecords + 8 * p, 8);
    store_u8(m, ext + kExtPartStates + p, kPartIntact);
  }
  int32_t total = 0;
  for (uint32_t p : kTotalParts) total += ext16(m, ext, kExtHitPoints, p);
  w.set(kTotalHitPoints, int16_t(total));
  w.set(kTotalCopy, int16_t(total));
  w.set(kTotalBefore, int16_t(total));
  St17_boss_part_colours(m, work, ext, kPartCount, kColourNormal);
  for (uint32_t k = 0; k < kBodyPoints; ++k) {
    const uint32_t offset = kPointOffsets + 8 * k;
    const uint32_t point = ext + kExtPoints + 8 * k;
    port::store_u16(m, point, uint16_t(w.get(kapu::kObjPosX) + port::load_s16(m, offset)));
    port::store_u16(m, point + 2, uint16_t(w.get(kapu::kObjPosY) + port::load_s16(m, offset + 2)));
    port::store_u16(m, point + 4, uint16_t(w.get(kapu::kObjPosZ) + port::load_s16(m, offset + 4)));
  }
  e.set(kExtShotParam, guest_rec{m, record}.get(kClassShotParam));
  e.set(kExtRibbon9, st17::St17_ribbon9_spawn(m, work, 0, ext + kExtPoints));
  // The six-row ribbon is the library's row spawner.
  e.set(kExtRibbon6, Particle_rows_spawn(m, work, 1, ext + kExtRibbon6Points));
  e.set(kExtFrameBob, 0);
  e.set(kExtFlags, uint16_t(kFlagDamage));
  e.set(kExtGlow, 0);
  port::clear_bytes(m, ext + kExtChildren.offset, 8);
  e.set(kExtShotsFired, 0);
  port::clear_bytes(m, ext + kExtCounts, kExtCountsBytes);
  func_80036478(m, ext + kExtHitRecord, 0, 0);
  port::clear_bytes(m, work + kapu::kObjVel, 6);
  set_accel(w, 0, 0, 0);
  w.set(kExitDone, 0);
  w.set(kAnimTable, 0);
  w.set(kAnimNumber, 0);
  w.set(kAnimPrev, kAnimForceStart);
  w.set(kapu::kObjStateWord, kFight);
  return 0;
}

// One fight frame: damage, parts, the phase, the phase change, the hit
// volumes, the announcements and the glow pulse.
uint32_t St17_boss_fight(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec e{m, ext};
  if (flags(m, ext) & kFlagDamage) St17_boss_damage(m, work, ext);
  St17_boss_parts_update(m, work, ext);
  call_address(m, load_u32(m, kPhaseTable + 4 * w.get(kapu::kObjBehaviour)), work, ext);
  const uint32_t fl = flags(m, ext);
  if (fl & kFlagDone) {
    const uint32_t phase = w.get(kapu::kObjBehaviour);
    // QUIRK: a phase above 10 never changes; only its step and the flags
    // are cleared.
    if (phase <= kLastPhase) {
      if (phase == kLastPhase) {
        w.set(kapu::kObjState, kExit);
        w.set(kapu::kObjBehaviour, 0);
      } else {
        w.set(kapu::kObjBehaviour, uint8_t(next_phase(phase, fl)));
      }
    }
    w.set(kapu::kObjSubState, 0);
    set_flags(m, ext, fl & kFlagsKeptAtChange);
  }
  if (fl & kFlagDamage) St17_boss_hit_volumes(m, work, ext);
  St17_boss_announce(m, work, ext);
  e.set(kExtGlow, uint8_t((e.get(kExtGlow) + kGlowStep) & kGlowMask));
  return 0;
}

// The exit flight: a scripted climb and turn away; byte +12 tells the
// trial at its frame 16.
uint32_t St17_boss_exit(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec e{m, ext};
  if (w.get(kapu::kObjBehaviour) == 0) {
    e.set(kExtFrame, 0);
    set_accel(w, 0, 0, 0);
    w.set(kapu::kObjBehaviour, 1);
  }
  if (w.get(kapu::kObjBehaviour) == 1) {
    const int32_t c = e.get(kExtFrame);
    switch (c) {
      case 0:
        w.set(kapu::kObjAccelX, -1);
        w.set(kapu::kObjAccelY, -1);
        break;
      case 16:
        w.set(kExitDone, 1);
        w.set(kapu::kObjAccelX, 0);
        w.set(kapu::kObjAccelY, 0);
        break;
      case 48:
        w.set(kapu::kObjAccelY, 1);
        break;
      case 64:
        w.set(kapu::kObjAccelY, 0);
        break;
      case 136:
        w.set(kapu::kObjAccelZ, -1);
        break;
      default:
        break;
    }
    if (c < 508) {
      e.set(kExtFrame, int16_t(c + 1));
    } else {
      e.set(kExtFrame, 0);
      set_accel(w, 0, 0, 0);
      w.set(kapu::kObjBehaviour, 2);
    }
  }
  integrate(w);
  if (flags(m, ext) & kFlagReposition) {
    place(w, kExitStop);
    set_flags(m, ext, flags(m, ext) & ~kFlagReposition);
  }
  rewrite_mirrors(w);
  return 0;
}

// The opening phase: two scripted passes, each ending in a reposition; the
// second ends the phase and asks for the first announcement.
uint32_t St17_boss_intro(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec e{m, ext};
  const uint32_t sub_state = w.get(kapu::kObjSubState);
  const int32_t c = e.get(kExtFrame);
  if (sub_state == 0) {
    e.set(kExtFrame, 0);
    set_accel(w, 0, 0, 0);
    w.set(kapu::kObjSubState, 1);
  } else if (sub_state == 1) {
    if (c == 0) w.set(kapu::kObjAccelZ, -1);
    if (c == 16) w.set(kapu::kObjAccelZ, 0);
    if (c == 192) w.set(kapu::kObjAccelZ, 1);
    if (c < 208) {
      e.set(kExtFrame, int16_t(c + 1));
    } else {
      e.set(kExtFrame, 0);
      set_flags(m, ext, flags(m, ext) | kFlagReposition);
      set_accel(w, 0, 0, 0);
    }
  } else if (sub_state == 2) {
    if (c == 0) w.set(kapu::kObjAccelZ, 1);
    if (c == 16) w.set(kapu::kObjAccelZ, 0);
    if (c == 256) w.set(kapu::kObjAccelY, 1);
    if (c == 272) w.set(kapu::kObjAccelY, 0);
    if (c == 480) {
      w.set(kapu::kObjAccelY, -1);
      w.set(kapu::kObjAccelZ, -1);
    }
    if (c < 496) {
      e.set(kExtFrame, int16_t(c + 1));
    } else {
      e.set(kExtFrame, 0);
      set_flags(m, ext, flags(m, ext) | kFlagDone | kFlagReposition);
      set_accel(w, 0, 0, 0);
      e.set(kExtAnnounceRequests, uint8_t(e.get(kExtAnnounceRequests) | kAnnounceOpening));
    }
  }
  integrate(w);
  if (flags(m, ext) & kFlagReposition) {
    if (w.get(kapu::kObjSubState) == 1) {
      w.set(kapu::kObjSubState, 2);
      place(w, kIntroFirstStop);
    } else {
      place(w, kIntroSecondStop);
    }
    set_flags(m, ext, flags(m, ext) & ~kFlagReposition);
  }
  rewrite_mirrors(w);
  return 0;
}

// Phases 1 and 3: out to the far side, a snap to (0, -6656) at frame 380
// and back to the side station (s x 4096, -832) at frame 760; z is kept.
uint32_t St17_boss_path13(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec e{m, ext};
  flight_start(w, e);
  const int32_t n = e.get(kExtFrame);
  if (n < kPath13Frames) {
    script_step(w, kPath13, n);
    if (n == kPath13Reposition) set_flags(m, ext, flags(m, ext) | kFlagReposition);
    e.set(kExtFrame, int16_t(n + 1));
  } else {
    e.set(kExtFrame, 0);
    set_flags(m, ext, flags(m, ext) | kFlagDone | kFlagReposition);
    w.set(kapu::kObjAccelX, 0);
    w.set(kapu::kObjAccelY, 0);
  }
  // QUIRK: velocity left from the phase before is kept; only the snaps put
  // the boss back on its stations.
  integrate(w);
  if (flags(m, ext) & kFlagReposition) {
    if (w.get(kapu::kObjSubState) == kFlying) {
      w.set(kapu::kObjSubState, kSecondLegStep);
      w.set(kapu::kObjPosX, kSecondLeg.x);
      w.set(kapu::kObjPosY, kSecondLeg.y);
    } else {
      w.set(kapu::kObjPosX, int16_t(side_sign(w) * kStationX));
      w.set(kapu::kObjPosY, kStationY);
    }
    set_flags(m, ext, flags(m, ext) & ~kFlagReposition);
  }
  rewrite_mirrors(w);
  return 0;
}

// Phases 2, 4, 5 and 6: the phase's 444-frame script, the motion step and
// the snap onto the station at the script's end.
uint32_t St17_boss_path_run(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec e{m, ext};
  flight_start(w, e);
  const uint32_t phase = w.get(kapu::kObjBehaviour);
  const bool to_centre = phase == 2 || phase == 4;
  if (to_centre)
    St17_boss_path24_script(m, work, ext);
  else
    St17_boss_path56_script(m, work, ext);
  integrate(w);
  if (flags(m, ext) & kFlagReposition) {
    place(w, to_centre ? kCentreStation
                       : point3{int16_t(side_sign(w) * kStationX), kStationY, kSideStationZ});
    set_flags(m, ext, flags(m, ext) & ~kFlagReposition);
  }
  rewrite_mirrors(w);
  return 0;
}

// One frame of the flight to the centre station (phases 2 and 4).
uint32_t St17_boss_path24_script(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  path_run_script(m, work, ext, kPath24);
  return 0;
}

// One frame of the flight to a side station (phases 5 and 6).
uint32_t St17_boss_path56_script(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  path_run_script(m, work, ext, kPath56);
  return 0;
}

}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_boss,
    PORT_FN(0x8010C6A0, St17_boss_kind_dispatch),
    PORT_FN(0x8010C880, St17_boss_main),
    PORT_FN(0x8010C994, St17_boss_init),
    PORT_FN(0x8010CC54, St17_boss_fight),
    PORT_FN(0x8010CE88, St17_boss_exit),
    PORT_FN(0x8010D04C, St17_boss_intro),
    PORT_FN(0x8010D2CC, St17_boss_path13),
    PORT_FN(0x8010D534, St17_boss_path_run),
    PORT_FN(0x8010E7F8, St17_boss_path24_script),
    PORT_FN(0x8010E924, St17_boss_path56_script))
