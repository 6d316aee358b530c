// Resting in the hub: the screen fades out, sixty frames pass, the held
// items are combined by the recipe table, the screen fades in and a message
// says whether anything was made.
#include <cstdint>

#include "src/kapu_vex.exe/main/fades.h"
#include "src/q5_sup/imports.h"
#include "src/q5_sup/menu.h"

namespace q5_sup {
namespace {

using port::fn_frame;
using port::load_u32;
using port::load_u8;
using port::store_u32;
using port::store_u8;

constexpr uint32_t kFadeOut = 9;
constexpr uint32_t kFadeIn = 1;
constexpr uint32_t kRestFrames = 60;
constexpr uint32_t kMessageCombined = 21;
constexpr uint32_t kMessageNothingCombined = 23;

// Recipes: {u32 items a, b, c in its low three bytes, i32 result}; 255 for
// b or c needs fewer items, 255 for a ends the table. Item n is scenario
// flag 1280 + n; the result is flag result + 756.
constexpr uint32_t kRecipeTable = 0x801DBE90;
constexpr uint32_t kRecipeBytes = 8;
constexpr uint32_t kRecipeResult = 4;
constexpr uint32_t kNoItem = 255;
constexpr uint32_t kItemFlags = 1280;
constexpr uint32_t kResultFlagBase = 756;
constexpr uint32_t kSoundCombined = 138;
constexpr uint32_t kSoundNothingCombined = 139;

bool holds(module_instance* m, uint32_t item) { return Sce_flag_test(m, kItemFlags + item) != 0; }
void consume(module_instance* m, uint32_t item) { Sce_flag_off(m, kItemFlags + item); }

}  // namespace

// One frame of the rest: fade out, sixty frames, the items combined, fade
// in, the message of the outcome, then the home question again.
uint32_t Menu_rest(module_instance* m) {
  fn_frame f(m);
  const uint32_t step = load_u8(m, kSubSubState);
  switch (step) {
    case 0:
      func_80017C30(m, kFadeOut);
      store_u8(m, kSubSubState, 1);
      break;
    case 1:
      if (port::load_s16(m, kapu::kFadeRunning) == 0) {
        store_u8(m, kRestTimer, kRestFrames);
        store_u8(m, kSubSubState, 2);
      }
      break;
    case 2: {
      const uint32_t c = load_u8(m, kRestTimer);
      store_u8(m, kRestTimer, c - 1);
      if (c == 1) store_u8(m, kSubSubState, 3);
      break;
    }
    case 3:
      store_u8(m, kCombined, Menu_item_combine(m));
      func_80017C30(m, kFadeIn);
      store_u8(m, kSubSubState, 4);
      break;
    case 4:
      if (port::load_s16(m, kapu::kFadeRunning) == 0) store_u8(m, kSubSubState, 5);
      break;
    case 5:
      open_text(m, kMainWindow,
                load_u8(m, kCombined) != 0 ? kMessageCombined : kMessageNothingCombined);
      actor_b_talks(m);
      store_u8(m, kSubSubState, 6);
      break;
    case 6:
      if (text_ended(m)) store_u8(m, kSubSubState, 7);
      break;
    case 7:
      store_u32(m, kStepWord, kStepWordAskAgain);
      break;
  }
  return 0;
}

// One pass over the recipes in table order: a recipe whose items are all
// held consumes them and sets its result flag; later recipes see what
// earlier ones changed. Plays the sound of the outcome; 1 when anything
// was made.
uint32_t Menu_item_combine(module_instance* m) {
  fn_frame f(m);
  uint32_t made = 0;
  for (uint32_t r = kRecipeTable;; r += kRecipeBytes) {
    const uint32_t items = load_u32(m, r);
    const uint32_t a = items & 0xFF, b = (items >> 8) & 0xFF, c = (items >> 16) & 0xFF;
    if (a == kNoItem) break;
    if (!holds(m, a)) continue;
    bool applies = false;
    if (b == kNoItem && c == kNoItem) {
      applies = true;
    } else if (c == kNoItem) {
      if (holds(m, b)) {
        consume(m, b);
        applies = true;
      }
    } else if (holds(m, b) && holds(m, c)) {
      consume(m, c);
      consume(m, b);
      applies = true;
    }
    if (!applies) continue;
    consume(m, a);
    Sce_flag_on(m, load_u32(m, r + kRecipeResult) + kResultFlagBase);
    made = 1;
  }
  play_sound(m, made ? kSoundCombined : kSoundNothingCombined, kSoundParamsZero, 0);
  return made;
}

}  // namespace q5_sup

using namespace q5_sup;

PORT_GAME_FILE(menu_rest,
    PORT_FN(0x801DB2AC, Menu_rest),
    PORT_FN(0x801DB43C, Menu_item_combine))
