#include "src/q5_st04/prelude.h"
#include "src/q5_st04/st04_scene_cast.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/stage_common/imports.h"
#include "src/q5_st04/st04_townsmen.h"

namespace q5_st04 {

using port::load_u8;
using port::store_u16;

namespace {

using kapu::kObjHeading;
using kapu::kObjState;

constexpr field<int16_t> kTurnStep{100};
constexpr field<uint8_t> kAnimGate{9};
// A byte, so a wait loaded here can be at most 255 frames.
constexpr field<uint8_t> kCount{10};
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
// The bare offset gives the turn helper an address to aim at; the three fields below write the
// same halfwords.
constexpr uint32_t kExit = 196;
constexpr field<int16_t> kExitX{196}, kExitY{198}, kExitZ{200};
constexpr uint8_t kDrawn = kapu::kObjFlagDrawn;

// The scene's flags.
constexpr uint32_t kFlagStart = 1551, kFlagLine72 = 1553, kFlagLine73 = 1554, kFlagLine74 = 1555,
                   kFlagLine75 = 1556, kFlagLine76 = 1557, kFlagLeaving = 32, kFlagSkipped = 1560;

// Steps of the lead (A) and the partner (B).
enum lead_step : uint32_t {
  // The order of the values matters: the START test compares with kLeadCamera, so each step
  // numbered above it can be skipped.
  kLeadInit = 0, kLeadWait = 1, kLeadCamera = 20, kLeadLine72 = 21, kLeadLine72Wait = 22,
  kLeadLine77 = 23, kLeadLine77Wait = 24, kLeadTurn = 25, kLeadPause = 26, kLeadWalk = 27,
  kLeadHidden = 28, kLeadEnd = 29,
};
enum partner_step : uint32_t {
  kPartnerInit = 0, kPartnerWait = 1, kPartnerLine73 = 20, kPartnerLine73Wait = 21,
  kPartnerLine75 = 22, kPartnerLine75Wait = 23, kPartnerTurn = 24, kPartnerWalk = 25,
  kPartnerGone = 26,
};

// The scene camera's eye and angles (whole units; stored << 16).
constexpr int32_t kEye[3] = {-3560, -200, 3035};
constexpr int32_t kAngles[3] = {0, 384, 512};
constexpr uint32_t kCameraFollow = 1;
// Headings wrap at 4096, so 2048 is half a circle, the largest turn ever needed. As a limit it
// lets the helper return the whole angle at once.
constexpr int32_t kFullTurn = 2048;
constexpr uint32_t kPlayerPose = 48;
constexpr int32_t kLeadExit[3] = {-3256, -1, 4381};
constexpr int32_t kPartnerExit[3] = {-3456, -1, 4381};
constexpr int16_t kPlayerPlace[3] = {-3600, -1, 3600};
constexpr int32_t kWalkSpeed = 320;
constexpr uint32_t kAnimWalk = 2;
// A count of n comes true on the nth call. The lead's 60 therefore gives 59 walking frames, and
// the 60th hides it.
constexpr uint32_t kLeadPauseFrames = 20, kLeadWalkFrames = 60, kLeadHiddenFrames = 30,
                   kPartnerWalkFrames = 40;
constexpr uint32_t kWindow0 = 0;

bool flag(module_instance* m, uint32_t n) { return Sce_flag_test(m, n) != 0; }
bool line_over(module_instance* m) { return load_u8(m, kapu::kTalkReq) == 0; }

void set_exit(guest_rec& w, const int32_t (&p)[3]) {
  w.set(kExitX, p[0]);
  w.set(kExitY, p[1]);
  w.set(kExitZ, p[2]);
}

// Turns toward the exit by at most +100; true once facing it.
bool turn_to_exit(module_instance* m, guest_rec& w) {
  const int32_t s = int32_t(func_80031BEC(m, w.addr + kapu::kObjPos, w.addr + kExit,
                                          uint32_t(w.get(kObjHeading)), uint32_t(w.get(kTurnStep))));
  // The mask keeps the heading in 0 to 4095 in both directions: 4050 + 100 becomes 54, and 50 -
  // 100 becomes 4046.
  w.set(kObjHeading, (w.get(kObjHeading) + s) & 0xFFF);
  return s == 0;
}

// Counts +10 down; true when it reaches 0.
bool count_down(guest_rec& w) {
  // Load the count before the first call: from 0 it wraps to 255 and needs 256 calls to come true.
  const uint32_t k = (w.get(kCount) - 1) & 0xFF;
  w.set(kCount, k);
  return k == 0;
}

void set_player_drawn(module_instance* m, bool on) {
  const uint32_t b = load_u8(m, kapu::kPl00Work);
  store_u8(m, kapu::kPl00Work, on ? (b | kDrawn) : (b & ~kDrawn));
}

// The scene camera and the player turned toward the lead.
void start_camera(module_instance* m, uint32_t work) {
  func_8001E6C0(m, 0, 0, 0);
  for (uint32_t i = 0; i < 3; ++i) {
    // The cast to unsigned comes before the shift, so a negative coordinate such as -3560 keeps
    // its bit pattern in the upper half of the word.
    store_u32(m, kapu::kEventCameraEye + 4 * i, uint32_t(kEye[i]) << 16);
    store_u32(m, kapu::kEventCamera + kapu::kEcAngles + 4 * i, uint32_t(kAngles[i]) << 16);
  }
  guest_rec pl{m, kapu::kPl00Work};
  const int32_t a = int32_t(func_80031BEC(m, kapu::kPl0Pos, work + kapu::kObjPos,
                                          uint32_t(pl.get(kObjHeading)), kFullTurn));
  pl.set(kapu::kPl00HoldAnim, kPlayerPose);
  // The angle is measured from the player's kObjHeading but added to kPlCarryHeading; the heading
  // it was measured from is not written here.
  pl.set(kapu::kPlCarryHeading, (pl.get(kapu::kPlCarryHeading) + a) & 0xFFF);
}

}  // namespace

// Actor A: the scene's camera and its first and last lines, then its walk
// away; START (once the scene was seen) skips to the end, which gives the
// camera and the player back.
uint32_t St04_scene_lead(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // START is not even polled until the camera step has run, so a skip always has a scene camera to
  // undo. The new step is handled by the switch below in the same frame.
  if (w.get(kObjState) > kLeadCamera && func_8001DE84(m) != 0) {
    Sce_flag_on(m, kFlagSkipped);
    // The lead's turn step would have raised this flag, and a skip jumps over that step.
    Sce_flag_on(m, kFlagLeaving);
    func_80053AA4(m, kWindow0);
    w.set(kObjState, kLeadEnd);
  }
  switch (w.get(kObjState)) {
    case kLeadInit:
      St04_scene_cast_init(m, work);
      w.set(kObjState, kLeadWait);
      break;
    case kLeadWait:
      if (flag(m, kFlagStart)) {
        set_exit(w, kLeadExit);
        w.set(kObjState, kLeadCamera);
      }
      break;
    case kLeadCamera:
      start_camera(m, work);
      w.set(kObjState, kLeadLine72);
      break;
    case kLeadLine72:
      // No step is set here: the move to kLeadLine72Wait is left to st04_speak_line, and the case
      // runs again each frame until the step changes. The other speaking steps of both actors work
      // the same way.
      if (func_8003A13C(m) == 0) st04_speak_line(m, work, 72);
      break;
    case kLeadLine72Wait:
      if (line_over(m)) {
        Sce_flag_on(m, kFlagLine72);
        w.set(kObjState, kLeadLine77);
      }
      break;
    case kLeadLine77:
      // QUIRK: without flag 1557 (no townsman to say line 76) the lead waits
      // here for good, the player held under the scene camera.
      if (flag(m, kFlagLine76)) st04_speak_line(m, work, 77);
      break;
    case kLeadLine77Wait:
      if (line_over(m)) w.set(kObjState, kLeadTurn);
      break;
    case kLeadTurn:
      if (turn_to_exit(m, w)) {
        w.set(kCount, kLeadPauseFrames);
        w.set(kSpeed, kWalkSpeed);
        w.set(kObjState, kLeadPause);
        // The partner may turn from here on, so it is already moving while the lead stands through
        // its 20-frame pause.
        Sce_flag_on(m, kFlagLeaving);
      }
      break;
    case kLeadPause:
      if (count_down(w)) {
        func_800322A8(m, work, kAnimWalk, 0);
        w.set(kAnimGate, 0);
        w.set(kCount, kLeadWalkFrames);
        w.set(kObjState, kLeadWalk);
      }
      break;
    case kLeadWalk:
      if (!count_down(w)) {
        st04_walk_frame(m, work);
      } else {
        w.set(kCount, kLeadHiddenFrames);
        w.set(kObjState, kLeadHidden);
        // Only the drawn bit goes. The object keeps running for 30 more frames, since the final
        // step still has to return the camera and the player.
        w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) & ~kDrawn);
      }
      break;
    case kLeadHidden:
      if (count_down(w)) w.set(kObjState, kLeadEnd);
      break;
    case kLeadEnd:
      // While this is non-zero the step stays at kLeadEnd and the whole hand-back is tried again
      // next frame.
      if (func_8003A13C(m) == 0) {
        guest_rec{m, kapu::kCameraWork}.set(kapu::kCamMode, kCameraFollow);
        func_80039820(m);
        func_80042314(m, kapu::kPl00Work);
        set_player_drawn(m, true);
        func_80031824(m, work);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Actor B: places the held player, speaks its two lines after A's and the
// townsman's, and walks away once A leaves; gone at once on a skip.
uint32_t St04_scene_partner(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Tested before the switch, so a skip ends the partner from whichever step it is in, even before
  // its set-up.
  if (flag(m, kFlagSkipped)) {
    w.set(kObjState, kPartnerGone);
    func_80031824(m, work);
    return 0;
  }
  switch (w.get(kObjState)) {
    case kPartnerInit:
      St04_scene_cast_init(m, work);
      w.set(kObjState, kPartnerWait);
      break;
    case kPartnerWait:
      if (flag(m, kFlagStart)) {
        // The place is kept in two forms that must agree: words with the value in the upper half,
        // 4 bytes apart, and plain halfwords, 2 bytes apart.
        for (uint32_t i = 0; i < 3; ++i) {
          store_u32(m, kapu::kPl00Work + kapu::kPl00PlacePos16 + 4 * i, uint32_t(int32_t(kPlayerPlace[i])) << 16);
          store_u16(m, kapu::kPl00Work + kapu::kPl00PlacePos + 2 * i, uint16_t(kPlayerPlace[i]));
        }
        set_exit(w, kPartnerExit);
        w.set(kObjState, kPartnerLine73);
      }
      break;
    case kPartnerLine73:
      if (flag(m, kFlagLine72)) st04_speak_line(m, work, 73);
      break;
    case kPartnerLine73Wait:
      if (line_over(m)) {
        Sce_flag_on(m, kFlagLine73);
        w.set(kObjState, kPartnerLine75);
      }
      break;
    case kPartnerLine75:
      if (flag(m, kFlagLine74)) st04_speak_line(m, work, 75);
      break;
    case kPartnerLine75Wait:
      if (line_over(m)) {
        Sce_flag_on(m, kFlagLine75);
        w.set(kObjState, kPartnerTurn);
      }
      break;
    case kPartnerTurn:
      // The flag is tested first, so the partner does not turn at all until the lead is leaving.
      if (flag(m, kFlagLeaving) && turn_to_exit(m, w)) {
        func_800322A8(m, work, kAnimWalk, 0);
        w.set(kAnimGate, 1);
        w.set(kCount, kPartnerWalkFrames);
        w.set(kSpeed, kWalkSpeed);
        w.set(kObjState, kPartnerWalk);
      }
      break;
    case kPartnerWalk:
      // With a count of 40 it walks 39 frames; the 40th only changes the step, and kPartnerGone
      // acts on the next call.
      if (count_down(w))
        w.set(kObjState, kPartnerGone);
      else
        st04_walk_frame(m, work);
      break;
    case kPartnerGone:
      func_80031824(m, work);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st04

using namespace q5_st04;

// Both addresses are also listed in st04_scene_cast_copies.cpp, so a change to one has to be made
// in both tables.
PORT_GAME_FILE(st04_scene_cast,
    PORT_FN(0x801061D8, St04_scene_lead),
    PORT_FN(0x80107990, St04_scene_partner))
