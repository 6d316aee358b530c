// The carrier on its waypoints: the exit chosen at a waypoint reached, the
// side-road test of the reversing carrier, the advance to a neighbour and
// the reversal of the route.
#include <array>
#include <cstdint>
#include <initializer_list>

#include "src/q5_st05/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_carrier.h"

namespace q5_st05 {
namespace {

constexpr uint32_t kExits = 4;
constexpr uint32_t kExitFlagsInit = 0x801004E0;  // four flag bytes, all clear
constexpr uint32_t kBlockedExit0 = 0x8000;       // exit k: this >> k
constexpr uint32_t kQuadrantHalf = 512, kQuadrantShift = 10;
constexpr uint32_t kPickBits = 3;
constexpr uint32_t kPrefersPlayer = 1;  // the subtype that heads for the player
constexpr uint32_t kAvoidsPlayer = 0;   // the subtype that avoids the player's exit

using exit_flags = std::array<bool, kExits>;

exit_flags fresh_flags(module_instance* m) {
  exit_flags f{};
  for (uint32_t k = 0; k < kExits; ++k) f[k] = port::load_u8(m, kExitFlagsInit + k) != 0;
  return f;
}

uint32_t exit_of(module_instance* m, uint32_t waypoint, uint32_t k) {
  return port::load_u8(m, waypoint + kWpExit.offset + k);
}

// The r-th set flag (r = the random bits modulo the count) in the order 0-3.
uint32_t nth_set(module_instance* m, uint32_t work, const exit_flags& f, uint32_t count) {
  const uint32_t r = (guest_rec{m, work}.get(kCarRandomLow) & kPickBits) % count;
  uint32_t seen = 0;
  for (uint32_t k = 0; k < kExits; ++k) {
    if (!f[k]) continue;
    if (seen == r) return k;
    ++seen;
  }
  return kNoPick;
}

bool qualifies(module_instance* m, uint32_t work, uint32_t waypoint, uint32_t k) {
  guest_rec w{m, work};
  const uint32_t e = exit_of(m, waypoint, k);
  // QUIRK: exit numbers are trusted to be waypoints of the subtype's array.
  return e != kNoExit && e != w.get(kCarCameFrom) && !(w.get(kCarBlocked) & (kBlockedExit0 >> k));
}

uint32_t player_quadrant(module_instance* m, uint32_t work) {
  const uint32_t h = func_80031198(m, work + kapu::kObjPos, kapu::kPl0Pos);
  return ((h + kQuadrantHalf) >> kQuadrantShift) & (kExits - 1);
}

}  // namespace

// The exit taken at the waypoint just reached (4: none qualifies): not a
// dead end, not back where it came from, not blocked; the second carrier
// heads for the player's side, the first avoids it while it can.
uint32_t St05_carrier_pick_exit(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t p = w.get(kCarNext);
  exit_flags flags = fresh_flags(m);
  uint32_t count = 0;
  const uint32_t s = w.get(kCarSubtype);
  if (s == kPrefersPlayer) {
    const uint32_t q = player_quadrant(m, work);
    if (qualifies(m, work, p, q)) {
      flags[q] = true;
      count = 1;
    }
  }
  if (count == 0) {
    for (uint32_t k = 0; k < kExits; ++k) {
      if (!qualifies(m, work, p, k)) continue;
      flags[k] = true;
      ++count;
    }
    if (s == kAvoidsPlayer) {
      const uint32_t q = player_quadrant(m, work);
      if (count > 1 && flags[q]) {
        flags[q] = false;
        --count;
      }
    }
    if (count == 0) {
      w.set(kCarBlocked, 0);
      return kNoPick;
    }
  }
  w.set(kCarBlocked, 0);
  return nth_set(m, work, flags, count);
}

// A side road at the waypoint just reached, taken only where the straight
// road goes on too (4: none); nothing is changed.
uint32_t St05_carrier_side_exit(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t n = w.get(kCarNext);
  const uint32_t d = w.get(kCarDirection);
  exit_flags flags = fresh_flags(m);
  uint32_t count = 0;
  for (uint32_t k : {(d - 1) & (kExits - 1), (d + 1) & (kExits - 1)}) {
    if (exit_of(m, n, k) == kNoExit) continue;
    flags[k] = true;
    ++count;
  }
  if (exit_of(m, n, d) == kNoExit || count == 0) return kNoPick;
  return nth_set(m, work, flags, count);
}

void carrier_advance(module_instance* m, uint32_t work, uint32_t d) {
  guest_rec w{m, work};
  const uint32_t p = w.get(kCarNext);
  w.set(kCarCameFrom, port::load_u8(m, p + kWpNumber.offset));
  w.set(kCarCurrent, p);
  const uint32_t number =
      d == kNoPick ? port::load_u8(m, p + kWpFallback.offset) : exit_of(m, p, d);
  const uint32_t next =
      load_u32(m, kCarRoutes + 4 * w.get(kCarSubtype)) + kWpBytes * number;
  w.set(kCarNext, next);
  guest_rec n{m, next};
  w.set(kCarTargetY, 0);
  w.set(kCarTargetX, uint32_t(n.get(kWpX)));
  w.set(kCarTargetZ, uint32_t(n.get(kWpZ)));
}

// Turns the route around: the waypoint last reached becomes the target and
// the travel direction the opposite one.
uint32_t St05_carrier_reverse_route(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t n = w.get(kCarNext), c = w.get(kCarCurrent);
  w.set(kCarCameFrom, port::load_u8(m, n + kWpNumber.offset));
  guest_rec cur{m, c};
  w.set(kCarTargetX, uint32_t(cur.get(kWpX)));
  w.set(kCarTargetY, 0);
  w.set(kCarTargetZ, uint32_t(cur.get(kWpZ)));
  w.set(kCarDirection, (w.get(kCarDirection) & (kExits - 1)) ^ 2);
  w.set(kCarCurrent, n);
  w.set(kCarNext, c);
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_carrier_nav,
    PORT_FN(0x80115E98, St05_carrier_pick_exit),
    PORT_FN(0x801160F8, St05_carrier_side_exit),
    PORT_FN(0x80116528, St05_carrier_reverse_route))
