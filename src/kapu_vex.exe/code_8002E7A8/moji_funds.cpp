// Fund commands of the message scripts: the list of money funds still short
// of their targets with a message chosen by their number, each listed
// fund's text called with the missing sum printed into the script; also a
// jump by screen brightness and a wide space.
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"

#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Funds 0..3: word, fixed target and listing flag.
struct fund {
  uint32_t word;
  uint32_t target;
  uint32_t flag;
};
constexpr fund kFlaggedFunds[4] = {
    {kFundWords, 500, 573}, {kFundWords + 4, 200, 574}, {kFundWords + 8, 250, 575}, {kFundWords + 12, 200, 576}};
// Funds 5 and 4 (listed in that order): word and target per multiplier unit.
constexpr uint32_t kFund5Word = 0x800C1B48, kFund5Unit = 150, kFund5Multiplier = 0x800C1B76;
constexpr uint32_t kFund4Word = 0x800C1B4C, kFund4Unit = 180, kFund4Multiplier = 0x800C1B77;
constexpr uint32_t kFund5 = 5, kFund4 = 4, kFundListEnd = 6;

// The printed sum's targets (game data) and where each fund's word lies.
constexpr uint32_t kFundTargets = 0x8008AF00;
constexpr uint32_t kFundFirstScaled = 4;
// A base for indexing only (also used as kDamageTotal, the word that lies there).
constexpr uint32_t kScaledFundWordTop = 0x800C1B5C;   // word of fund f at this - 4 f
constexpr uint32_t kScaledMultiplierTop = 0x800C1B7B; // multiplier of fund f at this - f
constexpr uint32_t kFundTexts = 0x8008CE5C;
constexpr uint32_t kFillMoney = 0;
constexpr uint32_t kSumAt = 7;  // script offset of the printed sum

constexpr uint32_t kNoJump = 255;
constexpr int32_t kWideSpace = 12;

uint32_t list_at(module_instance* m, uint32_t e) { return load_u8(m, kMojiItemList + e); }

// Jump to message `message` of the window's bank: read and page pointers
// move there; colours and items stay.
void bank_jump(module_instance* m, uint32_t w, uint32_t message) {
  guest_rec r{m, w};
  r.set(kMwMessage, message);
  uint32_t a = moji_message_address(m, w, message);
  r.set(kMwPagePtr, a);
  r.set(kMwReadPtr, a);
}

uint32_t fund_text(module_instance* m, uint32_t e) {
  return load_u32(m, kFundTexts + 4 * list_at(m, e));
}

}  // namespace

// Lists the funds short of their targets and jumps to message b + 6 - count.
uint32_t Moji_cmd_fund_list(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t b = moji_u8(m, r.get(kMwReadPtr), 1);
  uint32_t c = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    const fund& fd = kFlaggedFunds[i];
    if (Sce_flag_test(m, fd.flag) && load_u32(m, fd.word) != fd.target)
      store_u8(m, kMojiItemList + c++, i);
  }
  if (load_u32(m, kFund5Word) != kFund5Unit * load_u8(m, kFund5Multiplier))
    store_u8(m, kMojiItemList + c++, kFund5);
  if (load_u32(m, kFund4Word) != kFund4Unit * load_u8(m, kFund4Multiplier))
    store_u8(m, kMojiItemList + c++, kFund4);
  store_u8(m, kMojiItemList + c, kFundListEnd);
  r.set(kMwColour, 0);
  r.set(kMwPageColour, 0);
  r.set(kMwItems, 0);
  bank_jump(m, w, (b - c + 6) & 0xFF);
  return 1;
}

// Prints the missing sum of listed fund e into the script and calls its text.
uint32_t Moji_cmd_fund_call(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t rp = r.get(kMwReadPtr);
  uint32_t e = moji_u8(m, rp, 1);
  uint32_t fd = list_at(m, e);
  // QUIRK: the list position is not bounded; the end mark 6 reads as a
  // scaled fund.
  uint32_t target = load_u32(m, kFundTargets + 4 * fd);
  uint32_t word = kFundWords + 4 * fd;
  if (fd >= kFundFirstScaled) {
    target *= load_u8(m, kScaledMultiplierTop - fd);
    word = kScaledFundWordTop - 4 * fd;
  }
  Moji_number_glyphs(m, kFillMoney, target - load_u32(m, word), rp + kSumAt);
  moji_call(m, w, moji_side::run, fund_text(m, e), 2);
  return 1;
}

// Draws listed fund e's text (its sum already printed by the run pass).
uint32_t Moji_draw_fund_call(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t e = moji_u8(m, r.get(kMwDrawPtr), 1);
  moji_call(m, w, moji_side::draw, fund_text(m, e), 2);
  return 0;
}

// Jumps by the screen brightness: message `in` when lo <= brightness <= hi,
// else `out`; 255 goes on behind the command.
uint32_t Moji_cmd_if_brightness(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t rp = r.get(kMwReadPtr);
  int32_t g = load_s16(m, kBrightness);
  int32_t lo = int32_t(moji_u8(m, rp, 1)), hi = int32_t(moji_u8(m, rp, 2));
  uint32_t message = moji_u8(m, rp, lo <= g && g <= hi ? 3 : 4);
  if (message == kNoJump) r.set(kMwReadPtr, rp + 5);
  else bank_jump(m, w, message);
  return 1;
}

// Leaves a gap one font cell wide.
uint32_t Moji_draw_wide_space(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  r.set(kMwPenX, r.get(kMwPenX) + kWideSpace);
  r.set(kMwDrawPtr, r.get(kMwDrawPtr) + 1);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(moji_funds,
    PORT_FN(0x80059B44, Moji_cmd_fund_list),
    PORT_FN(0x80059D20, Moji_cmd_fund_call),
    PORT_FN(0x80059E24, Moji_draw_fund_call),
    PORT_FN(0x8005A598, Moji_cmd_if_brightness),
    PORT_FN(0x8005A858, Moji_draw_wide_space))
