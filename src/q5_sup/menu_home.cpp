// The hub's two menus: the home menu (talk, weapons, rest, travel) and the
// save menu that opens the memory-card screen, with their short branches.
#include <cstdint>

#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_sup/imports.h"
#include "src/q5_sup/menu.h"

namespace q5_sup {
namespace {

using port::fn_frame;
using port::load_s16;
using port::load_u8;
using port::store_u32;
using port::store_u8;

constexpr uint32_t kMessageHome = 5;
constexpr uint32_t kMessageTalk = 10;
constexpr uint32_t kMessageWeaponQuestion = 15;
constexpr uint32_t kMessageWeaponList = 16;
constexpr uint32_t kMessageRest = 20;
constexpr uint32_t kMessageSave = 143;
constexpr uint32_t kListWindow = 1;

// The home menu's states.
enum home_state : uint32_t {
  kHomeTurnToB = 0,
  kHomeTweenToB = 1,
  kHomeAsk = 2,
  kHomeAnswer = 3,
  kHomeTalk = 4,
  kHomeWeapons = 5,
  kHomeRest = 6,
  kHomeTravel = 7,
  kHomeLeaveAnswer = 8,
  kHomeTurnHome = 9,
  kHomeTweenHome = 10,
  kHomeDone = 11,
};
constexpr uint32_t kHomeAnswers = 5;  // talk, weapons, rest, travel, leave
// The hub with no travel: its travel answer leaves as the last answer does.
constexpr uint32_t kNoTravelRoom = 0x0B13;

// The save menu's states and answers.
enum save_state : uint32_t {
  kSaveTurnToA = 0,
  kSaveTweenToA = 1,
  kSaveAsk = 2,
  kSaveAnswer = 3,
  kSaveCards = 4,
  kSaveTurnHome = 9,
  kSaveTweenHome = 10,
  kSaveDone = 11,
};
constexpr uint32_t kSaveAnswerCards = 1;
constexpr uint32_t kSaveAnswerLeave = 3;

constexpr uint32_t kCardScreenStep = 1;  // the card screen's argument: one frame of it

uint32_t state(module_instance* m) { return load_u8(m, kState); }
void set_state(module_instance* m, uint32_t s) { store_u8(m, kState, s); }
uint32_t sub_state(module_instance* m) { return load_u8(m, kSubState); }
void set_sub_state(module_instance* m, uint32_t s) { store_u8(m, kSubState, s); }

// A branch's question: its answer n goes to sub-state n + 2 while n is one
// of the `answers` listed; any other answer asks the question again.
void branch_answer(module_instance* m, uint32_t answers) {
  if (!text_ended(m)) return;
  const uint32_t answer = text_answer(m);
  set_sub_state(m, answer < answers ? answer + 2 : 0);
}

}  // namespace

// The home menu: turns the view to actor B, asks its question and runs the
// branch of the answer until the branch hands back; leaving turns the view
// home and moves to step 1. The scene is drawn every frame unless a travel
// has just loaded another stage.
uint32_t Menu_home_main(module_instance* m) {
  fn_frame f(m);
  switch (state(m)) {
    case kHomeTurnToB:
      start_tween(m, actor_b_view(m));
      set_state(m, kHomeTweenToB);
      break;
    case kHomeTweenToB:
      if (tween_step(m)) set_state(m, kHomeAsk);
      break;
    case kHomeAsk:
      open_text(m, kMainWindow, kMessageHome);
      actor_b_talks(m);
      set_state(m, kHomeAnswer);
      break;
    case kHomeAnswer:
      if (text_ended(m)) {
        // Answers past the five listed ask again rather than entering a
        // state by their number.
        const uint32_t answer = text_answer(m);
        set_state(m, answer < kHomeAnswers ? kHomeTalk + answer : kHomeAsk);
      }
      break;
    case kHomeTalk:
      Menu_talk(m);
      break;
    case kHomeWeapons:
      Menu_weapon_menu(m);
      break;
    case kHomeRest:
      Menu_rest_menu(m);
      break;
    case kHomeTravel:
      if (port::load_u16(m, kapu::kStageRoomWord) == kNoTravelRoom)
        set_state(m, kHomeTurnHome);
      else
        Menu_travel(m);
      break;
    case kHomeTurnHome:
      start_tween(m, home_view());
      set_state(m, kHomeTweenHome);
      break;
    case kHomeTweenHome:
      if (tween_step(m)) set_state(m, kHomeDone);
      break;
    case kHomeDone:
      store_u32(m, kStepWord, kStepWordLeft);
      break;
    default:  // the leave answer (8), and states past the table
      set_state(m, (state(m) + 1) & 0xFF);
      break;
  }
  if (load_s16(m, kReturnHalf) >= 0) Menu_draw(m);
  return 0;
}

// Talking: actor B's message, then back to the home question.
uint32_t Menu_talk(module_instance* m) {
  fn_frame f(m);
  switch (sub_state(m)) {
    case 0:
      open_text(m, kMainWindow, kMessageTalk);
      actor_b_talks(m);
      set_sub_state(m, 1);
      break;
    case 1:
      if (text_ended(m)) set_sub_state(m, 2);
      break;
    case 2:
      set_sub_state(m, 3);
      break;
    case 3:
      store_u32(m, kStepWord, kStepWordAskAgain);
      break;
  }
  return 0;
}

// The weapons branch: its question and list, then the equip menu, the shop
// or back to the home question.
uint32_t Menu_weapon_menu(module_instance* m) {
  fn_frame f(m);
  switch (sub_state(m)) {
    case 0:
      open_text(m, kMainWindow, kMessageWeaponQuestion);
      open_text(m, kListWindow, kMessageWeaponList);
      actor_b_talks(m);
      set_sub_state(m, 1);
      break;
    case 1:
      branch_answer(m, 3);  // equip, shop, back
      break;
    case 2:
      Menu_equip(m);
      break;
    case 3:
      Menu_shop(m);
      break;
    case 4:
      store_u32(m, kStepWord, kStepWordAskAgain);
      break;
  }
  return 0;
}

// The rest branch: its question, then the rest or back to the home question.
uint32_t Menu_rest_menu(module_instance* m) {
  fn_frame f(m);
  switch (sub_state(m)) {
    case 0:
      open_text(m, kMainWindow, kMessageRest);
      actor_b_talks(m);
      set_sub_state(m, 1);
      break;
    case 1:
      branch_answer(m, 2);  // rest, back
      break;
    case 2:
      Menu_rest(m);
      break;
    case 3:
      store_u32(m, kStepWord, kStepWordAskAgain);
      break;
  }
  return 0;
}

// The save menu: turns the view to actor A, asks its question and opens the
// card screen until the player leaves; then the view turns home and the menu
// moves to step 1.
uint32_t Menu_save_main(module_instance* m) {
  fn_frame f(m);
  switch (state(m)) {
    case kSaveTurnToA:
      start_tween(m, actor_a_view(m));
      set_state(m, kSaveTweenToA);
      break;
    case kSaveTweenToA:
      if (tween_step(m)) set_state(m, kSaveAsk);
      break;
    case kSaveAsk:
      open_text(m, kMainWindow, kMessageSave);
      set_state(m, kSaveAnswer);
      break;
    case kSaveAnswer:
      if (text_ended(m)) {
        const uint32_t answer = text_answer(m);
        set_state(m, answer == kSaveAnswerLeave  ? kSaveTurnHome
                     : answer == kSaveAnswerCards ? kSaveCards
                                                  : kSaveAsk);
      }
      break;
    case kSaveCards:
      Menu_card_screen(m);
      break;
    case kSaveTurnHome:
      start_tween(m, home_view());
      set_state(m, kSaveTweenHome);
      break;
    case kSaveTweenHome:
      if (tween_step(m)) set_state(m, kSaveDone);
      break;
    case kSaveDone:
      store_u32(m, kStepWord, kStepWordLeft);
      break;
  }
  return Menu_draw(m);
}

// The memory-card screen, one frame of it a call; once it has finished, all
// text windows close and the save menu asks again.
uint32_t Menu_card_screen(module_instance* m) {
  fn_frame f(m);
  switch (sub_state(m)) {
    case 0:
      set_sub_state(m, sub_state(m) + func_800665FC(m, kCardScreenStep));
      break;
    case 1:
      MojiTaskKill(m);
      set_state(m, kSaveAsk);
      set_sub_state(m, 0);
      break;
  }
  return 0;
}

}  // namespace q5_sup

using namespace q5_sup;

PORT_GAME_FILE(menu_home,
    PORT_FN(0x801D8824, Menu_home_main),
    PORT_FN(0x801D8DC0, Menu_talk),
    PORT_FN(0x801D8E84, Menu_weapon_menu),
    PORT_FN(0x801DB1E0, Menu_rest_menu),
    PORT_FN(0x801DB8F8, Menu_save_main),
    PORT_FN(0x801DBBE0, Menu_card_screen))
