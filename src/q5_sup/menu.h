// The menu overlay's memory: its work area Menu_work, the tables that come
// with its image, its two actors and its message bank, and the routines its
// steps share.
#pragma once

#include <cstdint>

#include "port/core/runtime/game.h"

namespace q5_sup {

// Menu_work (0x801DC208-0x801DC2AB). Its first word is the step word: the
// bytes step, state, sub-state and sub-sub-state, low to high, read and
// written singly, and replaced as one word where a routine moves to a new
// step with all its states 0.
constexpr uint32_t kMenuWork = 0x801DC208;
constexpr uint32_t kMenuWorkLastWord = 0x801DC2A8;  // the last word the start-up clears
constexpr uint32_t kStepWord = kMenuWork;
constexpr uint32_t kStep = kMenuWork;           // u8: index into the step table
constexpr uint32_t kState = kMenuWork + 1;      // u8: state of the current step routine
constexpr uint32_t kSubState = kMenuWork + 2;   // u8: state of a home-menu branch
constexpr uint32_t kSubSubState = kMenuWork + 3;  // u8: state of a sub-menu
// Step words the menus move to.
constexpr uint32_t kStepWordLeft = 0x0001;       // step 1: the menu is left
constexpr uint32_t kStepWordAskAgain = 0x0203;   // step 3, state 2: the home menu asks again
constexpr uint32_t kStepWordWeapons = 0x0503;    // step 3, state 5: back to the weapon question
// The weapon branch's sub-states of the equip menu and the shop.
constexpr uint32_t kEquipSubState = 2;
constexpr uint32_t kShopSubState = 3;
constexpr uint32_t kReturnHalf = 0x801DC210;    // i16: what a frame hands back to the game
constexpr uint32_t kTweenCounter = 0x801DC212;  // i16: frames of the view's tween left (16 down)
constexpr uint32_t kView = 0x801DC214;          // Menu_view: seven words (x, y, z, -, distance, yaw, pitch)
constexpr uint32_t kTweenStart = 0x801DC230;    // the view when the tween began
constexpr uint32_t kTweenTarget = 0x801DC24C;   // where the tween ends, laid out as the view
constexpr uint32_t kSelection = 0x801DC268;     // i32: weapon list index; in travel the answer
constexpr uint32_t kPanelX = 0x801DC26C;        // i16: the weapon panel's left edge (slides in)
constexpr uint32_t kPanelY = 0x801DC26E;        // i16: its top
constexpr uint32_t kWheelScale = 0x801DC270;    // 3 x i32: the wheel's scale vector
constexpr uint32_t kLargeScale = 0x801DC280;    // 3 x i32: the large model's scale vector
constexpr uint32_t kLargeAngles = 0x801DC290;   // 3 x i16: the large model's angles
constexpr uint32_t kResult = 0x801DC298;        // i16: a sub-menu's result
constexpr uint32_t kDirection = 0x801DC29A;     // i16: the wheel's step direction
constexpr uint32_t kAnimRequest = 0x801DC29C;   // i16: actor B's next animation (0 none)
constexpr uint32_t kKindCursor = 0x801DC29E;    // i16: the shop's upgrade kind 0-4
constexpr uint32_t kPrice = 0x801DC2A0;         // i32: the chosen upgrade's price
constexpr uint32_t kRefresh = 0x801DC2A4;       // i16: the shop's kind list shows its message again
constexpr uint32_t kRestTimer = 0x801DC2A9;     // u8: the rest's sixty frames
constexpr uint32_t kCombined = 0x801DC2AA;      // u8: whether the rest combined anything
constexpr uint32_t kReturnByte = 0x801DC2A8;    // u8: what the return step hands back

// Menu_view's words, by offset.
constexpr uint32_t kViewX = 0, kViewY = 4, kViewZ = 8, kViewDistance = 16, kViewYaw = 20,
                   kViewPitch = 24;

// Tables of the image (disc data).
constexpr uint32_t kStepTable = 0x801DC174;    // u32 routine per step byte
constexpr uint32_t kChoiceSteps = 0x801DC190;  // u32 step word per answer to the first question
constexpr uint32_t kActorARoutines = 0x801DC19C;  // u32 per actor A's state byte
constexpr uint32_t kActorBRoutines = 0x801DC1A8;  // u32 per actor B's state byte
constexpr uint32_t kStageIndex = 0x801DC138;   // i8 per stage: placement record, travel location

// The scene's two actors, 960-byte object works of the overlay's own.
constexpr uint32_t kActorA = 0x801EE000;
constexpr uint32_t kActorB = 0x801EE800;
// The weapon panel's model records and the space after them, cleared at start.
constexpr uint32_t kPanelRecords = 0x801EF000;
constexpr uint32_t kPanelLastWord = 0x801EFFFC;

// Parameter blocks of the menu's sounds. The sound queue reads a block when
// the frame's requests are drained, after the routine that queued it has
// returned, so they lie in the module's private area rather than in a frame
// of the guest stack: {1, 0}, and eight bytes of zeros.
constexpr uint32_t kSoundParamsOne = 0x80A80000;
constexpr uint32_t kSoundParamsZero = 0x80A80008;
// Queues a sound with one of those blocks, written first.
void play_sound(module_instance* m, uint32_t id, uint32_t params, uint32_t first_word);

// The overlay's message bank, and the text windows the menus open.
constexpr uint32_t kMessageBank = 0x801E4000;
constexpr uint32_t kMainWindow = 0;

// The text status word: negative while a message script still runs; its
// low byte is the entry picked in the last choice.
bool text_ended(module_instance* m);
uint32_t text_answer(module_instance* m);
// Opens text window `window` on a message of the overlay's bank.
void open_text(module_instance* m, uint32_t window, uint32_t message);
// Asks actor B to play its talking animation (8) next.
void actor_b_talks(module_instance* m);

// Per-frame drawing of the scene, called by most steps after their work.
uint32_t Menu_draw(module_instance* m);

// The view a tween ends at: target point, distance and angles.
struct view_target {
  int32_t x, y, z;
  int32_t distance, yaw, pitch;
};
// Starts a 16-frame tween of the view from where it is to `t`.
void start_tween(module_instance* m, const view_target& t);
// One frame of a running tween, as the menus step it: counts the counter
// down and moves the view; true in the tween's last frame.
bool tween_step(module_instance* m);

// The views the menus tween to: home, actor B, actor A.
view_target home_view();
view_target actor_b_view(module_instance* m);
view_target actor_a_view(module_instance* m);
view_target weapon_panel_view(module_instance* m);

uint32_t Menu_bg_view_draw(module_instance* m);
uint32_t Menu_view_tween(module_instance* m);
uint32_t Menu_view_preset(module_instance* m, uint32_t n);
uint32_t Menu_player_place(module_instance* m, uint32_t n);

uint32_t Menu_talk(module_instance* m);
uint32_t Menu_weapon_menu(module_instance* m);
uint32_t Menu_rest_menu(module_instance* m);
uint32_t Menu_card_screen(module_instance* m);
uint32_t Menu_rest(module_instance* m);
uint32_t Menu_item_combine(module_instance* m);
uint32_t Menu_travel(module_instance* m);
uint32_t Menu_travel_go(module_instance* m);
uint32_t Menu_panel_init(module_instance* m);
uint32_t Menu_panel_draw(module_instance* m);
uint32_t Menu_gauge_draw(module_instance* m, uint32_t a, uint32_t row, uint32_t preview);
uint32_t Menu_equip(module_instance* m);
uint32_t Menu_equip_input(module_instance* m);
uint32_t Menu_shop(module_instance* m);
uint32_t Menu_shop_input(module_instance* m);
uint32_t Menu_upgrade_input(module_instance* m);

}  // namespace q5_sup
