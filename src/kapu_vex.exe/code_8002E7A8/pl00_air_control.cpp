// The control routines of the player's airborne and recovery states: the
// jump control with its ledge grab, the hang's control that lets go when the
// floor comes close, the flinch control's late side jump, and the start of
// a fall.
#include "src/kapu_vex.exe/code_8002E7A8/pl00_states.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

namespace {

constexpr uint32_t kStateLedgeHang = 13;

// Sub-states: the take-off of a jump, the falling part of a jump, the hang
// that may let go, and the part of a flinch that allows a side jump.
constexpr uint32_t kJumpTakeOff = 1;
constexpr uint32_t kJumpFalling = 4;
constexpr uint32_t kHangHolding = 1;
constexpr uint32_t kFlinchLate = 2;

constexpr uint32_t kFireAirborne = 2;  // fire request mode
constexpr uint32_t kJumpDirBack = 2;       // a jump backwards never fires

// Letting go of a ledge: backward drift 42, no vertical speed, in one store.
constexpr uint32_t kLetGoSpeeds = 0x0000FFD6;
// The floor closer than this below the hanging player's feet lets go.
constexpr int32_t kHangFloorGap = 32;

// The ledge grab: the player must be this far above the floor, the wall
// this close along the facing axis, the ledge top within (104, 152) above
// the player; the hang puts the feet 152 below the top.
constexpr int32_t kGrabFloorGap = 48;
constexpr int32_t kGrabWallReach = 64;
constexpr int32_t kGrabTopLow = 104;
constexpr int32_t kGrabTopHigh = 152;
constexpr uint32_t kQuadrantBias = 512;  // half a quarter turn
constexpr uint32_t kQuadrantShift = 10;
constexpr uint32_t kQuadrantMask = 3;

// The grab's frame: the two probe positions (i16 x, y, z, pad).
constexpr uint32_t kProbe0 = 0;
constexpr uint32_t kProbe1 = 8;
constexpr uint32_t kProbeBytes = 8;
constexpr uint32_t kGrabFrameBytes = 16;

// The player's height against the floor: the ground query's low halfword.
int32_t ground_under(module_instance* m, uint32_t w) { return sext16(func_80048E6C(m, w)); }

// Puts the player into the falling part of a jump, airborne, with shots
// allowed and the fall animation.
void fall(module_instance* m, uint32_t w) {
  guest_rec pl{m, w};
  pl.set(kPl00SubParam, kJumpFalling);
  pl.set(kPl00State, kStJump);
  pl.set(kPl00Airborne, 1);
  pl.set(kPl00PrevAirborne, 1);
  Pl00_allow_shots(pl);
  Pl00_anim_req(m, w, kPl00AnimFall, 0, 1);
}

}  // namespace

// The ledge grab: a player falling beside a wall whose level top lies
// between 104 and 152 units above it is put into the ledge hang, facing
// the wall; 1 when it was, else 0.
uint32_t Pl00_ledge_grab(module_instance* m, uint32_t w) {
  fn_frame f(m, kGrabFrameBytes);
  guest_rec pl{m, w};
  if (pl.get(kPl00Airborne) == 0 || pl.get(kPl00VSpeed) < 1) return 0;
  guest_rec body{m, pl.get(kPl00GroundRec)};
  const int32_t y = pl.get(kPl00PosY);
  if (ground_under(m, w) - body.get(kExtYHi) - kGrabFloorGap < y) return 0;

  const int32_t wall = int32_t(Obj_wall_limit_ahead(m, w));
  const uint32_t h = (uint32_t(pl.get(kPl00Heading)) & 0xFFFF) -
                     (uint32_t(pl.get(kPl00HeadOffset)) & 0xFFFF) + kQuadrantBias;
  const uint32_t q = (h >> kQuadrantShift) & kQuadrantMask;

  const uint32_t p0 = f.local(kProbe0), p1 = f.local(kProbe1);
  for (uint32_t k = 0; k < kProbeBytes; k += 2) {
    store_u16(m, p0 + k, load_u16(m, w + kPl00Pos + k));
    store_u16(m, p1 + k, load_u16(m, w + kPl00Pos + k));
  }
  guest_rec probe0{m, p0}, probe1{m, p1}, coll{m, kCollArea};
  const int32_t x = pl.get(kPl00PosX), z = pl.get(kPl00PosZ);
  int32_t a, dx = 0, dz = 0;
  if (q & 1) {
    // Facing along x: the probes at the body's two z edges, just past the wall.
    probe1.set(kSvZ, z + body.get(kExtZLo));
    probe0.set(kSvZ, z + body.get(kExtZHi));
    a = wall - coll.get(kCollX);
    const int32_t px = q == 1 ? x + a + body.get(kExtXLo) - 1 : x + a + body.get(kExtXHi) + 1;
    probe0.set(kSvX, px);
    probe1.set(kSvX, px);
    dx = a;
  } else {
    // Facing along z: the probes at the body's two x edges.
    probe1.set(kSvX, x + body.get(kExtXLo));
    probe0.set(kSvX, x + body.get(kExtXHi));
    a = wall - coll.get(kCollZ);
    const int32_t pz = q == 0 ? z + a + body.get(kExtZLo) - 1 : z + a + body.get(kExtZHi) + 1;
    probe0.set(kSvZ, pz);
    probe1.set(kSvZ, pz);
    dz = a;
  }
  if (a > kGrabWallReach || a < -kGrabWallReach) return 0;

  probe0.set(kSvY, y - kGrabTopHigh);
  probe1.set(kSvY, y - kGrabTopHigh);
  const uint32_t kind = pl.get(kPl00SlotId);
  const int32_t top1 = sext16(func_80048EA4(m, p1, 0, 0, kind));
  const int32_t top0 = sext16(func_80048EA4(m, p0, 0, 0, kind));
  if (top1 != top0) return 0;
  if (!(y - kGrabTopHigh < top1 && top1 < y - kGrabTopLow)) return 0;

  pl.set(kPl00HeadOffset, 0);
  pl.set(kPl00Quadrant, 0);
  const int32_t hang_y = top1 + kGrabTopHigh;
  pl.set(kPl00PosY, hang_y);
  pl.set(kPl00Pos16Y, int32_t(uint32_t(hang_y) << kPosFractionBits));
  pl.set(kPl00PosX, x + dx);
  pl.set(kPl00PosZ, z + dz);
  pl.set(kPl00Heading, q << kQuadrantShift);
  Camera_req_add(m, kCamReqHang);
  pl.set(kPl00SubParam, q << 8);
  pl.set(kPl00State, kStateLedgeHang);
  return 1;
}

// The jump's control (standing jump and jump from movement): the ledge
// grab, a side jump at take-off, and airborne shots unless jumping back.
uint32_t Pl00_control_jump(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  if (Pl00_ledge_grab(m, w)) return 0;
  if (pl.get(kPl00Airborne) == 0 && pl.get(kPl00SubState) == kJumpTakeOff &&
      Pl00_try_air_side_jump(m, w))
    return 0;
  if (pl.get(kPl00Quadrant) != kJumpDirBack) Pl00_fire_request(m, w, kFireAirborne);
  return 0;
}

// The hang's control: lets go of the ledge, falling with a little backward
// drift, once the floor is less than 32 units below the hanging feet.
uint32_t Pl00_control_hang(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  if (pl.get(kPl00SubState) != kHangHolding) return 0;
  guest_rec body{m, pl.get(kPl00GroundRec)};
  if (ground_under(m, w) - (body.get(kExtYHi) + kHangFloorGap) >= pl.get(kPl00PosY)) return 0;
  pl.set(kPl00SideSpeed, 0);
  pl.set(kPl00SpeedWord, kLetGoSpeeds);
  fall(m, w);
  return 0;
}

// The flinch's control: a side jump on a jump press late in the flinch.
uint32_t Pl00_control_flinch(module_instance* m, uint32_t w) {
  fn_frame f(m);
  if (guest_rec{m, w}.get(kPl00SubState) == kFlinchLate) Pl00_try_side_jump(m, w);
  return 0;
}

// Puts the player into a fall (the falling part of a standing jump) with
// its speeds unchanged.
uint32_t Pl00_fall_start(module_instance* m, uint32_t w) {
  fn_frame f(m);
  fall(m, w);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pl00_air_control,
    PORT_FN(0x8003EE68, Pl00_fall_start),
    PORT_FN(0x800400B8, Pl00_control_jump),
    PORT_FN(0x80040140, Pl00_control_flinch),
    PORT_FN(0x80040178, Pl00_control_hang),
    PORT_FN(0x80040818, Pl00_ledge_grab))
