#include "src/stage_common/field/exit_point.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// The exit point's 268-byte work.
constexpr uint8_t kShownBits = 0x06;
constexpr field<uint8_t> kStep = kapu::kObjBehaviour;  // 0..5
constexpr field<uint8_t> kBobHold{12};                 // 0: the boat set bobs it
constexpr field<int8_t> kExitIndex{13};
constexpr field<uint8_t> kGoesAhead{14};  // 0: refused this time
constexpr field<uint32_t> kData{16};
constexpr field<uint32_t> kColour{180};
constexpr uint32_t kGrey = 0x808080;
// The floating block (work +204): phase, base height.
constexpr field<uint16_t> kBobPhase{0};
constexpr field<int16_t> kBobBase{2};

constexpr uint32_t kNone = 0x7FFFFFFF;
constexpr uint32_t kHarbourStage = 0x0D;

// The player held while the exit is handled.
constexpr uint8_t kHeld = 0x40;
constexpr uint32_t kTextWindow = 0;
constexpr uint8_t kTextOpen = 0x08;
constexpr uint32_t kLeaveFade = 10;

// The destination record.
constexpr field<int16_t> kDestX{0};
constexpr field<int16_t> kDestY{2};
constexpr field<int16_t> kDestZ{4};
constexpr field<int16_t> kDestFacing{6};
constexpr field<uint8_t> kDestRequest{8};
constexpr field<uint8_t> kDestStage{9};
constexpr field<uint8_t> kDestRoom{10};
constexpr uint32_t kNoFade = 255;
constexpr uint32_t kArrivalFade = 2;
constexpr int32_t kUnfadedExit = 4;

enum step : uint32_t { kWaitTalk, kMessage, kWaitMessage, kWaitFade, kRelease, kFinish };

void set_player_held(module_instance* m, bool held) {
  const uint32_t a = port::load_u8(m, kapu::kPl0ActionFlags);
  store_u8(m, kapu::kPl0ActionFlags, held ? (a | kHeld) : (a & ~uint32_t(kHeld)));
}

void end_work(module_instance* m, uint32_t work) {
  func_80052528(m, work);
  func_800318D8(m, work);
}

}  // namespace

// Set-up: shown, its model bound (the harbour's resource table in stage
// 0D), grey, floating at its height, waiting for the talk.
uint32_t Exit_point_init(module_instance* m, const exit_point_tables& c, uint32_t work,
                         uint32_t block) {
  fn_frame f(m);
  guest_rec w{m, work}, b{m, block};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kShownBits);
  if (port::load_u8(m, kapu::kStageByte) == kHarbourStage)
    func_8002F9EC(m, work, 0);
  else
    func_8002F9C4(m, work, 0);
  w.set(kData, c.data);
  w.set(kColour, kGrey);
  w.set(kGoesAhead, 1);
  w.set(kBobHold, 0);
  b.set(kBobPhase, 0);
  b.set(kBobBase, uint32_t(w.get(kapu::kObjPosY)));
  w.set(kapu::kObjVelZ, 0);
  w.set(kWorkVelXY, 0);
  w.set(kStep, kWaitTalk);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// One step a frame: the talk noticed (player held), the message, its end,
// the required flag (refused, or the fade out), the player let go, then
// the flag set and the request written from the destination record.
uint32_t Exit_point_run(module_instance* m, const exit_point_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // QUIRK: the exit index is not checked; one outside 0..4 reads past the
  // tables as the console does.
  const uint32_t at = 4 * uint32_t(w.get(kExitIndex));
  const uint32_t message = load_u32(m, c.messages + at);
  const uint32_t flag_set = load_u32(m, c.flags_set + at);
  const uint32_t destination = load_u32(m, c.destinations + at);
  const uint32_t required = load_u32(m, c.flags_required + at);
  switch (w.get(kStep)) {
    case kWaitTalk:
      if (load_u32(m, kapu::kPl0ExamineTarget) != work) return 0;
      store_u32(m, kapu::kPl0ExamineTarget, 0);
      set_player_held(m, true);
      w.set(kStep, kMessage);
      return 0;
    case kMessage:
      if (message != kNone) MojiTaskExec2(m, kTextWindow, message);
      w.set(kStep, kWaitMessage);
      return 0;
    case kWaitMessage:
      if (message != kNone && (port::load_u8(m, kapu::kTextFlagsByte) & kTextOpen)) return 0;
      if (required == kNone) {
        w.set(kStep, kRelease);
      } else if (Sce_flag_test(m, required)) {
        func_80017C30(m, kLeaveFade);
        w.set(kStep, kWaitFade);
      } else {
        w.set(kStep, kRelease);
        w.set(kGoesAhead, 0);
      }
      return 0;
    case kWaitFade:
      if (port::load_u16(m, kapu::kFadeRunning) != 0) return 0;
      w.set(kStep, kRelease);
      return 0;
    case kRelease:
      set_player_held(m, false);
      w.set(kStep, kFinish);
      return 0;
    case kFinish:
      break;
    default:
      return 0;
  }
  if (flag_set != kNone && (required == kNone || Sce_flag_test(m, required)))
    Sce_flag_on(m, flag_set);
  if (w.get(kGoesAhead) == 0) {
    w.set(kStep, kWaitTalk);
    w.set(kGoesAhead, 1);
    return 0;
  }
  if (destination != kNone) {
    guest_rec d{m, destination}, r{m, kapu::kStageChangeReq};
    r.set(kapu::kScrRequest, d.get(kDestRequest));
    r.set(kapu::kScrStage, d.get(kDestStage));
    r.set(kapu::kScrRoom, d.get(kDestRoom));
    r.set(kapu::kScrTargetX, uint32_t(d.get(kDestX)));
    r.set(kapu::kScrTargetY, uint32_t(d.get(kDestY)));
    r.set(kapu::kScrTargetZ, uint32_t(d.get(kDestZ)));
    r.set(kapu::kScrFacingAfter, uint32_t(d.get(kDestFacing)));
    r.set(kapu::kScrKeepPlace, 0);
    const uint32_t arrival = w.get(kExitIndex) == kUnfadedExit ? kNoFade : kArrivalFade;
    r.set(kapu::kScrFades, arrival | kNoFade << 8);
  }
  end_work(m, work);
  return 0;
}

}  // namespace stage_common
