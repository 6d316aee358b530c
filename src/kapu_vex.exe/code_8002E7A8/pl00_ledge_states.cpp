// The player at the edge of a floor: pushed off an edge the collision
// reports (state 10), and hanging from a ledge grabbed in a jump (state 13),
// following its height, climbing up or letting go.
#include "src/kapu_vex.exe/code_8002E7A8/pl00_air_states.h"

#include "src/kapu_vex.exe/code_8002E7A8/collision.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_states.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/vec_math.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// The push off an edge per push code 1..8: x and z in whole units, and the
// drop that goes with every one of them.
struct Edge_push {
  int32_t dx, dz;
};
constexpr Edge_push kEdgePushes[8] = {
    {0, -24}, {0, 24}, {24, 0}, {-24, 0}, {12, -12}, {-12, 12}, {-12, -12}, {12, 12},
};
constexpr uint32_t kEdgePushFirst = 1;
constexpr uint32_t kEdgePushCount = 8;
constexpr int32_t kEdgePushDrop = 32;
constexpr uint32_t kSmokeAtPosition = 0;  // Pl00_foot_smoke kind

// The ground record's body extents: x low and high at +0 and +2, z low and
// high at +4 and +6.
constexpr uint32_t kExtentX = 0;
constexpr uint32_t kExtentZ = 4;

// The hang: the probe height above the player, the largest step the ledge
// may make under the hands, and the climb.
constexpr int32_t kHangDepth = 152;
constexpr int32_t kHangFollowLimit = 31;
constexpr uint32_t kQuarterBias = 512;
constexpr uint32_t kFacingAlongX = 0x400;   // bit 10 of the rounded facing
constexpr uint32_t kFacingHighShift = 11;   // bit 11: toward the higher side
constexpr uint32_t kClimbFlags = 0x0202;    // airborne and its previous value: climbing
constexpr int32_t kClimbLiftScale = 32;
constexpr int32_t kClimbLiftBias = 4720;
constexpr int32_t kClimbOverForward = 80;
constexpr int32_t kClimbOverUp = -432;
constexpr uint32_t kClimbOverWord = 0xFE500050;  // word +68: forward 80, vertical -432
constexpr int32_t kLetGoBack = -42;
constexpr uint32_t kLetGoWord = 0x0000FFD6;      // word +68: forward -42, vertical 0
constexpr uint32_t kSubLetGo = 6;
constexpr uint32_t kSoundGrab = 159;

// Animations.
constexpr uint32_t kAnimLand = 19;
constexpr uint32_t kAnimGrab = 29;
constexpr uint32_t kAnimHang = 30;
constexpr uint32_t kAnimClimb = 31;

// The probe point: an SVECTOR in the hang routine's frame.
constexpr uint32_t kProbeBytes = 8;

// Hanging: lets go on back; otherwise follows the ledge's height under the
// hands (or falls when it is lost) and starts the climb on forward.
void hang(module_instance* m, uint32_t w, uint32_t probe) {
  guest_rec pl{m, w}, p{m, probe};
  const uint32_t h = pl.get(kPl00Held);
  if (h & pl.get(kPl00BtnBack)) {
    pl.set(kPl00SubState, kSubLetGo);
    return;
  }
  // The probe reaches past the body's edge on the side the body faces.
  store_u32(m, probe, load_u32(m, w + kPl00Pos));
  store_u32(m, probe + 4, load_u32(m, w + kPl00Pos + 4));
  const uint32_t a = uint32_t(pl.get(kPl00Heading) - pl.get(kPl00HeadOffset)) + kQuarterBias;
  const uint32_t e = (a >> kFacingHighShift) & 1;
  const uint32_t r = pl.get(kPl00GroundRec);
  const int32_t edge = 2 * int32_t(e) - 1;
  if (a & kFacingAlongX)
    p.set(kSvX, uint32_t(pl.get(kPl00PosX) + load_s16(m, r + kExtentX + 2 * e) + edge));
  else
    p.set(kSvZ, uint32_t(pl.get(kPl00PosZ) + load_s16(m, r + kExtentZ + 2 * e) + edge));
  const int32_t y = pl.get(kPl00PosY);
  p.set(kSvY, uint32_t(y - kHangDepth));
  const int32_t g = int32_t(func_80048EA4(m, probe, 0, 0, pl.get(kPl00SlotId)));
  const int32_t l = g + kHangDepth;
  if (abs32(l - y) > kHangFollowLimit) {
    Pl00_fall_start(m, w);
    return;
  }
  pl.set(kPl00PosY, uint32_t(l));
  pl.set(kPl00Pos16Y, uint32_t(l) << kPosFractionBits);
  if (!(h & pl.get(kPl00BtnForward))) return;
  pl.set(kPl00Riding, 0);
  pl.set(kPl00AirborneBoth, kClimbFlags);
  pl.set(kPl00SideSpeed, 0);
  pl.set(kPl00Speed, 0);
  Pl00_sub_add(pl, 1);
  pl.set(kPl00VSpeed,
         uint32_t(kClimbLiftScale * g - kClimbLiftScale * pl.get(kPl00PrevPosY) + kClimbLiftBias));
  Pl00_anim_req(m, w, kAnimClimb, 0, 0);
}

}  // namespace

// State 10: pushed off the edge the collision reports (+11 the push code),
// a step outward and down each frame the report lasts, with dust; then a
// landing.
uint32_t Pl00_ledge_push_act(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  switch (pl.get(kPl00SubState)) {
    case 0: {
      const uint32_t k = pl.get(kPl00Param) - kEdgePushFirst;
      if (k < kEdgePushCount) {
        const Edge_push& d = kEdgePushes[k];
        pl.set(kPl00Pos16X, uint32_t(pl.get(kPl00Pos16X)) + (uint32_t(d.dx) << kPosFractionBits));
        pl.set(kPl00Pos16Z, uint32_t(pl.get(kPl00Pos16Z)) + (uint32_t(d.dz) << kPosFractionBits));
        pl.set(kPl00Pos16Y,
               uint32_t(pl.get(kPl00Pos16Y)) + (uint32_t(kEdgePushDrop) << kPosFractionBits));
      }
      if (uint32_t e = func_80031618(m)) Pl00_foot_smoke(m, w, e, kSmokeAtPosition);
      func_80030150(m, w + kPl00Pos16, w + kPl00Pos);
      Pl00_anim_req(m, w, kPl00AnimFall, 0, 0);
      pl.set(kPl00SideSpeed, 0);
      pl.set(kPl00SpeedWord, 0);
      break;
    }
    case 1:
      Pl00_anim_req(m, w, kAnimLand, 0, 1);
      Pl00_sub_add(pl, 1);
      break;
    case 2:
      if (Pl00_anim_ended(pl)) pl.set(kPl00StateSub, kLandingStateSub);
      break;
    default:
      break;
  }
  return 0;
}

// State 13: grabbing a ledge, hanging from it (following its height, letting
// go on back, climbing on forward), the climb over the top and its landing,
// and letting go into a fall.
uint32_t Pl00_ledge_hang_act(module_instance* m, uint32_t w) {
  fn_frame f(m, kProbeBytes);
  guest_rec pl{m, w};
  switch (pl.get(kPl00SubState)) {
    case 0:
      Pl00_shot_enable_off(m, w);
      Pl00_anim_req(m, w, kAnimGrab, 0, 0);
      Sound_call(m, kSoundGrab, 0, 0);
      pl.set(kPl00Moving, 0);
      pl.set(kPl00TurnSpeed, 0);
      pl.set(kPl00SkateCount, 0);
      Pl00_sub_add(pl, 1);
      break;
    case 1:
      if (!Pl00_anim_ended(pl)) break;
      Pl00_anim_req(m, w, kAnimHang, 0, 0);
      Pl00_sub_add(pl, 1);
      break;
    case 2:
      hang(m, w, f.local(0));
      break;
    case 3:
      Pl00_move(m, w, 0, uint32_t(pl.get(kPl00VSpeed)), 0);
      if (pl.get(kPl00FrameEvent) == kFrameEventEnd) Pl00_sub_add(pl, 1);
      break;
    case 4:
      pl.set(kPl00SideSpeed, 0);
      pl.set(kPl00SpeedWord, kClimbOverWord);
      Pl00_move(m, w, uint32_t(kClimbOverForward), uint32_t(kClimbOverUp), 0);
      Pl00_sub_add(pl, 1);
      break;
    case 5:
      pl.set(kPl00VSpeed, uint32_t(pl.get(kPl00VSpeed) + kPl00Gravity));
      Pl00_move(m, w, uint32_t(pl.get(kPl00Speed)), uint32_t(pl.get(kPl00VSpeed)), 0);
      if (pl.get(kPl00Airborne) == 0) {
        Pl00_anim_req(m, w, kAnimLand, 0, 1);
        Sound_call(m, kSoundLanding, 0, 0);
        pl.set(kPl00StateSub, kLandingStateSub);
      }
      if (Pl00_anim_ended(pl)) Pl00_fall_start(m, w);
      break;
    case kSubLetGo:
      pl.set(kPl00SideSpeed, 0);
      pl.set(kPl00SpeedWord, kLetGoWord);
      Pl00_move(m, w, uint32_t(kLetGoBack), 0, 0);
      Pl00_fall_start(m, w);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pl00_ledge_states,
    PORT_FN(0x8003E4A8, Pl00_ledge_push_act),
    PORT_FN(0x8003EB08, Pl00_ledge_hang_act))
