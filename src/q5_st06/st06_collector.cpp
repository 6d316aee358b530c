// The fund collector: a talking figure of the square that asks the player
// for money for the six funds or one fixed payment of 1500, reads the
// answers and the entered amount from the text system, adds the amount to
// the fund's counter and takes it from the player's money.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st06/st06_townspeople.h"

namespace q5_st06 {

uint32_t St06_fund_check(module_instance* m);

namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;
using port::load_u8;
using port::store_u32;

// A fund: its counter, its goal (a fixed one, or a unit times a status
// byte), and the stage record whose state 3 closes it (stage 0: none).
struct fund {
  uint32_t counter;
  uint32_t goal;
  uint32_t goal_count;  // 0: the goal is fixed
  uint32_t stage, record;
};
constexpr fund kFunds[] = {
    {0x800C1B38, 500, 0, 6, 517},        {0x800C1B3C, 200, 0, 6, 252},
    {0x800C1B40, 250, 0, 6, 288},        {0x800C1B44, 200, 0, 5, 38},
    {0x800C1B4C, 180, 0x800C1B77, 0, 0}, {0x800C1B48, 150, 0x800C1B76, 0, 0},
};
constexpr uint32_t kFundCount = 6;
constexpr uint32_t kFlagFundOpen = 573;  // + the fund
constexpr uint32_t kRecordClosed = 3;

constexpr field<uint8_t> kSubtype = kapu::kObjSubtype;
constexpr uint8_t kReduced = 0x80;
constexpr field<uint8_t> kStep = kapu::kObjBehaviour;
constexpr field<uint8_t> kTalking{11};
constexpr field<uint8_t> kRestartAnim{13};
constexpr field<uint8_t> kRestartWhich{14};
constexpr field<int16_t> kHomeHeading = kapu::kObjPrevAngleY;

using kapu::kMojiAmount;  // the number the player entered
constexpr uint32_t kFlagAsked = 562, kFlagPaidFixed = 563;
constexpr int32_t kFixedPayment = 1500;
constexpr uint32_t kNoMoney = 0xFFFFFFFF;
constexpr uint32_t kAnimTalk = 8, kAnimListen = 1, kAnimRest = 0;
constexpr uint32_t kTalkWindow = 0;

// Conversation steps.
constexpr uint8_t kStepOpenFunds = 0, kStepMenu = 1, kStepAmount = 2, kStepOpenNone = 8,
                  kStepFixed = 9, kStepReduced = 10, kStepEnd = 255;
constexpr uint8_t kMenuLeave = 6;
constexpr uint8_t kStateTalk = 3, kStateTurnBack = 4, kStateWait = 1;

// Messages.
constexpr uint32_t kMsgAskFunds = 101, kMsgAskFundsAgain = 102, kMsgAskNone = 96,
                   kMsgAskNoneAgain = 97, kMsgReducedFunds = 72, kMsgReducedNone = 124,
                   kMsgNoMoney = 104, kMsgMenu = 88, kMsgDecline = 99, kMsgFixed = 103,
                   kMsgFundFirst = 108, kMsgThanks = 115, kMsgNoneDecline = 98,
                   kMsgFixedDecline = 106, kMsgFixedPaid = 105, kMsgReducedDecline = 87;

uint32_t goal_of(module_instance* m, const fund& f) {
  return f.goal_count != 0 ? f.goal * load_u8(m, f.goal_count) : f.goal;
}

bool open(module_instance* m, const fund& f) {
  if (f.stage != 0 && func_8003B2D4(m, f.stage, f.record) == kRecordClosed) return false;
  return load_u32(m, f.counter) != goal_of(m, f);
}

// Opens message n in window 0 and asks for the talk animation.
void say(module_instance* m, guest_rec& w, uint32_t n) {
  MojiTaskExec2(m, kTalkWindow, n);
  w.set(kRestartAnim, 1);
  w.set(kRestartWhich, kAnimTalk);
}

// The first answer to the opening question: the fund menu, unless the
// player has no money at all.
void offer_menu(module_instance* m, guest_rec& w) {
  if (func_8004327C(m, kNoMoney) == kNoMoney) {
    say(m, w, kMsgNoMoney);
    w.set(kStep, kStepEnd);
  } else {
    say(m, w, kMsgMenu);
    w.set(kStep, kStepMenu);
  }
}

void offer_fixed(module_instance* m, guest_rec& w) {
  func_8005C224(m, kFixedPayment);
  say(m, w, kMsgFixed);
  w.set(kStep, kStepFixed);
}

// One conversation step; false when the frame ends without the animation
// step.
bool talk_step(module_instance* m, guest_rec& w) {
  const uint8_t step = w.get(kStep);
  if (load_u32(m, kapu::kMojiMask) & kapu::kMaskAnyOpen) return true;
  const uint8_t a = load_u8(m, kapu::kMojiAnswerByte);
  switch (step) {
    case kStepOpenFunds:
      if (a == 0) offer_menu(m, w);
      if (a == 1) {
        say(m, w, kMsgDecline);
        w.set(kStep, kStepEnd);
      }
      if (a == 2) offer_fixed(m, w);
      return true;
    case kStepMenu:
      if (a == kMenuLeave) {
        w.set(kStep, kStepEnd);
        return false;
      }
      // QUIRK: an answer above the menu's opens the message past the
      // amount messages with no parameter set; the game's menu offers none.
      if (a < kMenuLeave) {
        const fund& f = kFunds[a];
        func_8005C224(m, goal_of(m, f) - load_u32(m, f.counter));
      }
      say(m, w, kMsgFundFirst + a);
      w.set(kStep, uint8_t(a + kStepAmount));
      return true;
    case kStepOpenNone:
      if (a == 0) {
        say(m, w, kMsgNoneDecline);
        w.set(kStep, kStepEnd);
      }
      if (a == 1) {
        say(m, w, kMsgDecline);
        w.set(kStep, kStepEnd);
      }
      if (a == 2) offer_fixed(m, w);
      return true;
    case kStepFixed:
      if (a != 0) {
        say(m, w, kMsgFixedDecline);
      } else if (func_8004327C(m, uint32_t(-kFixedPayment)) == kNoMoney) {
        say(m, w, kMsgNoMoney);
      } else {
        say(m, w, kMsgFixedPaid);
        func_80043294(m, uint32_t(-kFixedPayment), 0, 1);
        Sce_flag_on(m, kFlagPaidFixed);
      }
      w.set(kStep, kStepEnd);
      return true;
    case kStepReduced:
      if (a == 0) offer_menu(m, w);
      if (a == 1) {
        say(m, w, kMsgReducedDecline);
        w.set(kStep, kStepEnd);
      }
      return true;
    case kStepEnd:
      func_80039E18(m);
      w.set(kRestartAnim, 1);
      w.set(kRestartWhich, kAnimListen);
      w.set(kapu::kObjState, kStateTurnBack);
      return true;
    default:
      break;
  }
  if (step >= kStepAmount && step < kStepAmount + kFundCount) {
    const fund& f = kFunds[step - kStepAmount];
    const uint32_t v = load_u32(m, kMojiAmount);
    if (v != 0) {
      store_u32(m, f.counter, load_u32(m, f.counter) + v);
      func_80043294(m, uint32_t(-int32_t(v)), 0, 1);
      say(m, w, kMsgThanks);
    }
    w.set(kStep, kStepEnd);
    w.set(kRestartAnim, 1);
    w.set(kRestartWhich, kAnimTalk);
  }
  return true;
}

}  // namespace

// Marks every open fund (flags 573 to 578); 1 when any is open. It never
// clears a flag.
uint32_t St06_fund_check(module_instance* m) {
  fn_frame f(m);
  uint32_t any = 0;
  for (uint32_t i = 0; i < kFundCount; ++i) {
    if (!open(m, kFunds[i])) continue;
    Sce_flag_on(m, kFlagFundOpen + i);
    any = 1;
  }
  return any;
}

// State 2: turns to the player, then asks the opening question that fits
// the open funds and the flags.
uint32_t St06_collector_ask(module_instance* m, const talker_set& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!talker_turned_to(m, work, port::load_u16(m, c.target_heading))) return 0;
  const bool any = St06_fund_check(m) != 0;
  if (!(w.get(kSubtype) & kReduced)) {
    const bool again = Sce_flag_test(m, kFlagAsked) != 0 && Sce_flag_test(m, kFlagPaidFixed) == 0;
    if (any) {
      MojiTaskExec2(m, kTalkWindow, again ? kMsgAskFundsAgain : kMsgAskFunds);
      w.set(kStep, kStepOpenFunds);
    } else {
      MojiTaskExec2(m, kTalkWindow, again ? kMsgAskNoneAgain : kMsgAskNone);
      w.set(kStep, kStepOpenNone);
    }
  } else if (any) {
    MojiTaskExec2(m, kTalkWindow, kMsgReducedFunds);
    w.set(kStep, kStepReduced);
  } else {
    MojiTaskExec2(m, kTalkWindow, kMsgReducedNone);
    w.set(kStep, kStepEnd);
  }
  func_800322A8(m, work, kAnimTalk, 0);
  w.set(kRestartAnim, 1);
  w.set(kRestartWhich, kAnimTalk);
  w.set(kTalking, 1);
  w.set(kapu::kObjState, kStateTalk);
  return 0;
}

// State 3: the conversation's step once no window runs, then the
// animation.
uint32_t St06_collector_talk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (talk_step(m, w)) talker_idle_step(m, work);
  return 0;
}

// State 4: turns back home, lets the player go and clears the fund flags.
uint32_t St06_collector_turn_back(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!talker_turned_to(m, work, uint32_t(w.get(kHomeHeading)))) return 0;
  func_800322A8(m, work, kAnimRest, 0);
  w.set(kTalking, 0);
  talker_release_player(m);
  for (uint32_t i = 0; i < kFundCount; ++i) Sce_flag_off(m, kFlagFundOpen + i);
  w.set(kapu::kObjState, kStateWait);
  return 0;
}

namespace {

// The collector's tables: routine by subtype (low four bits), states, talk
// zone, conversation heading; the conversation byte +11.
constexpr talker_set kCollector{0x801251E0, 0, 0x801251CC, 0, 0x801251E4, 0x8012BA38, 512, 0, 15, 11};

}  // namespace

constexpr auto St06_collector_main = St06_talker_main;
constexpr auto St06_collector_dispatch = St06_talker_talk_dispatch;
constexpr auto St06_collector_init = St06_talker_talk_init;
constexpr auto St06_collector_wait = St06_talker_wait;

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_collector,
    PORT_LIB_FN(0x8010E048, St06_collector_main, kCollector),
    PORT_LIB_FN(0x8010E0E0, St06_collector_dispatch, kCollector),
    PORT_LIB_FN(0x8010E11C, St06_collector_wait, kCollector),
    PORT_LIB_FN(0x8010E234, St06_collector_init, kCollector),
    PORT_LIB_FN(0x8010E34C, St06_collector_ask, kCollector),
    PORT_FN(0x8010E4C4, St06_collector_talk),
    PORT_FN(0x8010EA84, St06_collector_turn_back),
    PORT_FN(0x8010EB68, St06_fund_check))
