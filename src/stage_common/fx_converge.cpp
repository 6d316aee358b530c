#include "src/stage_common/fx_converge.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// Starting a streak: its direction, wait, length, speed and distance.
constexpr uint32_t kAzimuthMask = 31;
constexpr uint32_t kPolarMask = 15;
constexpr uint32_t kWaitMask = 63;
constexpr uint32_t kLengthMask = 31;
constexpr uint32_t kDistanceMask = 63;
constexpr uint32_t kAzimuthUnit = 128;
constexpr uint32_t kPolarUnit = 256;
constexpr uint32_t kRowSize = 8;

// Flying: arrival, the slowest speed, the fade.
constexpr int32_t kArrival = 8;
constexpr uint32_t kSlowest = 2;
constexpr int32_t kFadeFrom = 24;
constexpr int32_t kFadeOffset = 8;

// The line primitive.
constexpr field<uint32_t> kLineOuterXY{0};
constexpr field<uint32_t> kLineColour0{4};
constexpr field<uint32_t> kLineInnerXY{8};
constexpr field<uint32_t> kLineColour1{12};
constexpr field<uint32_t> kLineZs{16};
constexpr field<uint32_t> kLineDrawMode{24};
constexpr uint32_t kShadedLineAdditive = 0x52000000;
constexpr uint32_t kOuterColour = 0x00010101;
constexpr uint32_t kDrawModeAdditive = 0xE1000020;
constexpr uint32_t kTintBase = 6;
constexpr uint32_t kTintMask = 7;

// The run's frame: the two ends as SVECTORs.
constexpr uint32_t kInnerLocal = 16;
constexpr uint32_t kOuterLocal = 24;
constexpr uint32_t kRunFrame = 40;

uint32_t streak(uint32_t work, uint32_t k) { return work + kConvergeStreaks + kConvergeStreakSize * k; }

void start_streak(module_instance* m, const fx_converge_tables& c, uint32_t work, uint32_t s) {
  guest_rec r{m, s};
  guest_rec row{m, c.params + kRowSize * guest_rec{m, work}.get(kapu::kObjSubtype)};
  r.set(kStreakAzimuth, rand(m) & kAzimuthMask);
  r.set(kStreakPolar, rand(m) & kPolarMask);
  r.set(kStreakWait, (rand(m) & kWaitMask) + 1);
  r.set(kStreakLength, row.get(kConvergeRowLength) + (rand(m) & kLengthMask));
  r.set(kStreakSpeed, row.get(kConvergeRowSpeed));
  r.set(kStreakDistance, uint32_t(row.get(kConvergeRowDistance)) + (rand(m) & kDistanceMask));
}

int32_t s16(int32_t v) { return int16_t(uint16_t(v)); }

// The point at distance `r` along the streak's direction from the centre.
void place(module_instance* m, uint32_t point, const int32_t centre[3], int32_t r, int32_t sa,
           int32_t ca, int32_t sb, int32_t cb) {
  guest_rec p{m, point};
  const int32_t u = s16((sb * r) >> 12);
  p.set(kapu::kSvX, uint32_t(centre[0] + ((u * sa) >> 12)));
  p.set(kapu::kSvY, uint32_t(centre[1] + ((cb * r) >> 12)));
  p.set(kapu::kSvZ, uint32_t(centre[2] + ((u * ca) >> 12)));
}

}  // namespace

// The converging streaks' set-up: mode 1 and the four streaks started.
uint32_t Fx_converge_setup(module_instance* m, const fx_converge_tables& c, uint32_t work) {
  fn_frame f(m);
  for (uint32_t b = 13; b <= 15; ++b) store_u8(m, work + b, 0);
  store_u32(m, work + kapu::kObjState.offset, 1);  // mode 1, the other state bytes cleared
  for (uint32_t k = 0; k < kConvergeStreakCount; ++k) start_streak(m, c, work, streak(work, k));
  return 0;
}

// The converging streaks' frame: each streak past its wait is drawn as a
// line between two points on its direction toward the anchor's centre,
// brighter as it closes in, slows every other frame, moves in by its speed
// and starts again from afar once it arrives.
uint32_t Fx_converge_run(module_instance* m, const fx_converge_tables& c, uint32_t work) {
  fn_frame f(m, kRunFrame);
  const uint32_t anchor = func_80036294(m, uint32_t(guest_rec{m, work}.get(kConvergeAnchor)));
  const int32_t centre[3] = {port::load_s16(m, anchor + kapu::kSmallPos2),
                             port::load_s16(m, anchor + kapu::kSmallPos2 + 2),
                             port::load_s16(m, anchor + kapu::kSmallPos2 + 4)};
  const uint32_t inner = f.local(kInnerLocal), outer = f.local(kOuterLocal);
  for (uint32_t k = 0; k < kConvergeStreakCount; ++k) {
    guest_rec s{m, streak(work, k)};
    const uint32_t wait = s.get(kStreakWait);
    if (wait != 0) {
      s.set(kStreakWait, wait - 1);
      continue;
    }
    const int32_t r = s.get(kStreakDistance), d = s.get(kStreakLength);
    const int32_t sa = s16(rsin(m, s.get(kStreakAzimuth) * kAzimuthUnit));
    const int32_t ca = s16(rcos(m, s.get(kStreakAzimuth) * kAzimuthUnit));
    const int32_t sb = s16(rsin(m, s.get(kStreakPolar) * kPolarUnit));
    const int32_t cb = s16(rcos(m, s.get(kStreakPolar) * kPolarUnit));
    place(m, inner, centre, r, sa, ca, sb, cb);
    place(m, outer, centre, s16(r + d), sa, ca, sb, cb);
    const uint32_t intensity = uint32_t((r < kFadeFrom ? r : kFadeFrom) - kFadeOffset) & 0xFF;
    Fx_converge_line_add(m, work, inner, outer, intensity);
    uint32_t speed = s.get(kStreakSpeed);
    // QUIRK: a speed below 2 goes on falling and wraps from 0 to 255.
    if ((port::load_u16(m, kapu::kFrameCounter) & 1) && speed != kSlowest) {
      speed = (speed - 1) & 0xFF;
      s.set(kStreakSpeed, speed);
    }
    const int32_t next = s16(r - int32_t(speed));
    s.set(kStreakDistance, uint32_t(next));
    if (next < kArrival) start_streak(m, c, work, streak(work, k));
  }
  return 0;
}

// Adds one streak from point A to point B at the given intensity.
uint32_t Fx_converge_line_add(module_instance* m, uint32_t work, uint32_t inner, uint32_t outer,
                              uint32_t intensity) {
  fn_frame f(m);
  (void)work;
  const uint32_t r1 = rand(m), r2 = rand(m), r3 = rand(m);
  const uint32_t p = func_8002D4B8(m);
  if (p == 0) return 0;
  guest_rec line{m, p};
  line.set(kLineColour1, kOuterColour);
  line.set(kLineDrawMode, kDrawModeAdditive);
  line.set(kLineOuterXY, load_u32(m, outer));
  line.set(kLineInnerXY, load_u32(m, inner));
  line.set(kLineZs, (uint32_t(port::load_u16(m, outer + kapu::kSvZ.offset)) << 16) |
                        port::load_u16(m, inner + kapu::kSvZ.offset));
  auto tint = [intensity](uint32_t r) { return (intensity * (kTintBase + (r & kTintMask))) & 0xFF; };
  line.set(kLineColour0, kShadedLineAdditive | tint(r1) << 16 | tint(r2) << 8 | tint(r3));
  return 0;
}

}  // namespace stage_common
