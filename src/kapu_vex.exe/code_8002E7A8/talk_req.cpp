// Talk requests: stage code files a request for a line of dialogue and the
// field-play frame routine opens the window, keeps the player talking while
// it runs and gives the player back once it has closed.
#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// The request record (12 bytes).
constexpr uint32_t kTalkReqBytes = 12;
constexpr port::field<uint8_t> kTrActive{0};
constexpr port::field<uint8_t> kTrKind{1};
constexpr port::field<uint8_t> kTrState{2};
constexpr port::field<uint16_t> kTrStateWord{2};  // state and the zero byte behind it
constexpr port::field<uint8_t> kTrWindow{4};
constexpr port::field<uint8_t> kTrMessage{5};
constexpr port::field<int16_t> kTrSpare{6};
constexpr port::field<uint32_t> kTrPartner{8};

// Kind bits.
constexpr uint32_t kKindFlagBitInverted = 0x01;  // player flags bit 1 held clear
constexpr uint32_t kKindPlayerUntouched = 0x02;
constexpr uint32_t kKindKeepFlagAtEnd = 0x04;
constexpr uint32_t kKindKeepSubStateAtEnd = 0x08;
constexpr uint32_t kKindHoldPlayer = 0x10;

// States.
constexpr uint32_t kStateTakePlayer = 0;
constexpr uint32_t kStateRunning = 1;
constexpr uint32_t kStateStartUntouched = 2;
constexpr uint32_t kStateRunningUntouched = 3;

// The game's sub-mode: requests are taken in field play only.
constexpr uint32_t kSubModeField = 3;

// The player work.
constexpr port::field<uint8_t> kPlFlags{0};
constexpr uint32_t kPlFlagCanAct = 0x02;
constexpr port::field<uint32_t> kPlTalkTarget{388};
constexpr port::field<uint8_t> kPlHold{1097};
constexpr port::field<uint8_t> kPlTalkByte{1101};
constexpr uint32_t kPlStateTalking = 16;
constexpr uint32_t kPlStateCloseTextA = 11;
constexpr uint32_t kPlStateCloseTextB = 12;

// Mask word per window, tested against Moji_mask.
constexpr uint32_t kWindowMaskWords = 0x8008DD54;

// Holds the player's flags bit 1 opposite to kind bit 0 and closes every
// window when the player has entered state 11 or 12. True once the
// request's window has closed.
bool watch_window(module_instance* m, guest_rec req, guest_rec pl) {
  uint32_t flags = pl.get(kPlFlags) & ~kPlFlagCanAct;
  if (!(req.get(kTrKind) & kKindFlagBitInverted)) flags |= kPlFlagCanAct;
  pl.set(kPlFlags, flags);
  uint32_t state = pl.get(kPl00State);
  if (state == kPlStateCloseTextA || state == kPlStateCloseTextB) MojiTaskKill(m);
  uint32_t mask = load_u32(m, kWindowMaskWords + 4 * req.get(kTrWindow));
  return (load_u32(m, kMojiMask) & mask) == 0;
}

void set_can_act(guest_rec pl) { pl.set(kPlFlags, pl.get(kPlFlags) | kPlFlagCanAct); }

}  // namespace

// Clears the talk request.
uint32_t func_80063BA8(module_instance* m) {
  fn_frame f(m);
  for (uint32_t i = 0; i < kTalkReqBytes; ++i) store_u8(m, kTalkReq + i, 0);
  return 0;
}

// Files a talk request for message `message` in window `window` (field
// play only); a request still running is overwritten.
uint32_t func_80063BC8(module_instance* m, uint32_t partner, uint32_t kind, uint32_t window,
                       uint32_t message) {
  fn_frame f(m);
  if (load_u8(m, kGameStatus) != kSubModeField) return 0;
  guest_rec req{m, kTalkReq};
  req.set(kTrActive, 1);
  req.set(kTrKind, kind);
  req.set(kTrStateWord, kind & kKindPlayerUntouched);
  req.set(kTrWindow, window);
  req.set(kTrMessage, message);
  req.set(kTrSpare, 0);
  req.set(kTrPartner, partner);
  return 0;
}

// Once per field-play frame: opens the requested window, keeps the player
// talking while it runs and gives the player back once it has closed.
uint32_t Talk_request_run(module_instance* m) {
  fn_frame f(m);
  guest_rec req{m, kTalkReq}, pl{m, kPl00Work};
  if (!req.get(kTrActive)) return 0;
  uint32_t kind = req.get(kTrKind);
  switch (req.get(kTrState)) {
    case kStateTakePlayer:
      pl.set(kPl00State, kPlStateTalking);
      pl.set(kPl00SubState, 0);
      pl.set(kPlTalkTarget, 0);
      pl.set(kPlTalkByte, 0);
      req.set(kTrState, kStateRunning);
      MojiTaskExec(m, req.get(kTrWindow), kMojiStageBank, req.get(kTrMessage));
      if (kind & kKindHoldPlayer) pl.set(kPlHold, 1);
      break;
    case kStateRunning:
      if (!watch_window(m, req, pl)) break;
      if (!(kind & kKindKeepFlagAtEnd)) set_can_act(pl);
      if (!(kind & kKindKeepSubStateAtEnd) && pl.get(kPl00State) == kPlStateTalking)
        pl.set(kPl00SubState, pl.get(kPl00SubState) + 1);
      if (kind & kKindHoldPlayer) pl.set(kPlHold, 0);
      req.set(kTrActive, 0);
      break;
    case kStateStartUntouched:
      pl.set(kPlTalkTarget, 0);
      pl.set(kPlTalkByte, 0);
      req.set(kTrState, kStateRunningUntouched);
      MojiTaskExec(m, req.get(kTrWindow), kMojiStageBank, req.get(kTrMessage));
      break;
    case kStateRunningUntouched:
      if (!watch_window(m, req, pl)) break;
      req.set(kTrActive, 0);
      set_can_act(pl);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(talk_req,
    PORT_FN(0x80063BA8, func_80063BA8),
    PORT_FN(0x80063BC8, func_80063BC8),
    PORT_FN(0x80063C30, Talk_request_run))
