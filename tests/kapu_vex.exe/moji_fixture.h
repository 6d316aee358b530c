// Script kit for tests of the text windows: the two handler tables seeded
// with real handler pairs under the command codes below (the game's own
// assignment of codes is disc data; codes 213, 232, 234 and 237 keep the
// meaning their handlers give them), scripts written into guest memory, the
// five window records, the pad, the sounds and CD requests the windows
// queue read back from the two queues, and the calls they make by address
// (logos) from the recorded calls.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "tests/support/frame_kit.h"

namespace port_test {

class MojiTest : public FrameTest {
 protected:
  // The voice stops queued so far: sub-command requests (command 2) for
  // sub-command 1, as their a, b, c words.
  std::vector<::port_test::call_words> voice_stops() {
    std::vector<::port_test::call_words> out;
    for (uint32_t at = kCdQueue; at < peek32(kCdQueueWritePtr); at += 16) {
      if (peek32(at) != 2 || peek32(at + 8) != 1) continue;
      ::port_test::call_words w{};
      for (uint32_t i = 0; i < 3; ++i) w.w[i] = peek32(at + 4 + 4 * i);
      out.push_back(w);
    }
    return out;
  }

  // The game's addresses, as literals.
  static constexpr uint32_t kWindows = 0x800BB6B8;
  static constexpr uint32_t kWindowSize = 196;
  static constexpr uint32_t kMask = 0x80098A58;
  static constexpr uint32_t kAnswers = 0x80098B2C;
  static constexpr uint32_t kResult = 0x80098B30;
  static constexpr uint32_t kFrameCount = 0x80098960;
  static constexpr uint32_t kDrawOff = 0x80098824;
  static constexpr uint32_t kRunTable = 0x8008A91C;   // + 4 code
  static constexpr uint32_t kDrawTable = 0x8008AAC4;  // + 4 code
  static constexpr uint32_t kWidths = 0x8008AE7C;
  static constexpr uint32_t kCluts = 0x80097F30;
  static constexpr uint32_t kAreas = 0x80097F50;
  static constexpr uint32_t kStyleOpenTable = 0x8008AAC0;
  static constexpr uint32_t kStyleDrawTable = 0x8008AAE4;
  static constexpr uint32_t kStyleStepTable = 0x8008AB08;
  static constexpr uint32_t kSystemList = 0x8008CACC;
  static constexpr uint32_t kVarTable = 0x8008D0D4;
  static constexpr uint32_t kPadHeld = 0x800C0C26;
  static constexpr uint32_t kPadPressed = 0x800C0C2A;
  static constexpr uint32_t kItemList = 0x800BE2F8;
  static constexpr uint32_t kListCount = 0x800989A8;
  static constexpr uint32_t kListTop = 0x8009899C;
  static constexpr uint32_t kListTopSaved = 0x800988F4;
  static constexpr uint32_t kListKind = 0x80098850;
  static constexpr uint32_t kListMark = 0x80098851;
  static constexpr uint32_t kParamItem = 0x80098830;
  static constexpr uint32_t kParamRecord = 0x800989D4;
  static constexpr uint32_t kFlags = 0x800BE378;
  static constexpr uint32_t kSubMode = 0x800C1B10;
  static constexpr uint32_t kLogos = 0x800C3528;
  // The sound request queue (20-byte requests: id at +2, words A and B at
  // +4 and +8) and its write pointer.
  static constexpr uint32_t kSoundQueue = 0x800BE4F8;
  static constexpr uint32_t kSoundQueueWritePtr = 0x80098938;
  // Routines of other subsystems, reached by address.
  static constexpr uint32_t kXaLastId = 0x800989B8;  // the last clip id queued
  // The CD request queue (16-byte requests) and its write pointer: the
  // windows queue their data file and their voice stops there.
  static constexpr uint32_t kCdQueue = 0x800A3A40;
  static constexpr uint32_t kCdQueueWritePtr = 0x800989A4;
  // The logo kinds' sprite lists: kind k's list is seeded at kLogoKindLists + k,
  // so a logo record tells which kind was set (logos_shown).
  static constexpr uint32_t kLogoKinds = 0x8008ECDC;
  static constexpr uint32_t kLogoKindLists = 0x80170000;
  // Functions under test.
  static constexpr uint32_t kMojiInitAt = 0x80053788;
  static constexpr uint32_t kMojiTaskExecAt = 0x8005382C;
  static constexpr uint32_t kMojiTaskExec2At = 0x80053A08;
  static constexpr uint32_t kMojiTaskKillAt = 0x80053A30;
  static constexpr uint32_t kMojiCloseAt = 0x80053AA4;
  static constexpr uint32_t kUpdateAt = 0x80053B40;

  // Pad bits.
  static constexpr uint32_t kUp = 0x10, kRight = 0x20, kDown = 0x40, kLeft = 0x80;
  static constexpr uint32_t kStart = 0x8, kTriangle = 0x1000, kCross = 0x4000;

  // Command codes of the kit's tables.
  enum : uint8_t {
    kCall = 132,
    kReturn,
    kNewline,
    kColour,
    kSpeed,
    kWait,
    kNewPage = 139,
    kSlide,
    kClose,
    kWaitButton,
    kWaitWindow,
    kVoice,
    kWaitVoice,
    kSound,
    kItem,
    kToggle,
    kListItem,
    kChoice,
    kInfoAnswer,
    kInfoList,
    kInfoListMenu,
    kInfoPart,
    kInfoSlot,
    kMarkValue,
    kIfFlag,
    kIfRoom,
    kIfRefill,
    kOpenWindow,
    kFlagOn,
    kFlagOff,
    kSetVar,
    kTalkCamera,
    kCameraBack,
    kLogo,
    kStyle,
    kStyleStep,
    kStyleHide,
    kNothing,
    kRefillLife,
    kRefillWeapon,
    kLifeHoldClear,
    kGoto,
    kCallParamText,
    kGetItem,
    kCallText,
    kCallListText,
    kCallFlagText,
    kCallItemName,
    kCallPartName,
    kOtSlot,
    kPen,
    kGridItem,
    kGridChoice,
    kGridListItem,
    kGridListChoice,
    kOpenOnAnswer,
    kOpenOnVar,
    kAnswerToItem,
    kShopList,
    kShopSelect,
    kShopTrade,
    kPrice,
    kFlagList,
    kListClear,
    kOwnedList,
    kNewlineGap,
    kBrightness,
    kMovePen,
    kGeometry,
    kSilentOn,
    kSilentOff,
    kNoSkipOn,
    kNoSkipOff,
    kRandomGoto = 213,
    kChoiceOfList = 232,
    kChoiceOfSorts = 234,
    kBlank = 237,
  };

  MojiTest();

  // Gives code `code` the run-time and draw-time handlers at those addresses.
  void set_handlers(uint32_t code, uint32_t run, uint32_t draw) {
    poke32(kRunTable + 4 * code, run);
    poke32(kDrawTable + 4 * code, draw);
  }
  // Writes script bytes from `address`; returns `address`.
  uint32_t put_script(uint32_t address, std::initializer_list<uint32_t> bytes) {
    uint32_t a = address;
    for (uint32_t b : bytes) poke8(a++, b);
    return address;
  }

  static uint32_t window(uint32_t n) { return kWindows + kWindowSize * n; }
  port::guest_rec win(uint32_t n) { return rec(window(n)); }
  uint32_t flags(uint32_t n) { return win(n).get(kapu::kMwFlags); }

  // Opens window n on the raw script at `script` (as MojiTaskExec does).
  uint32_t open(uint32_t n, uint32_t script) { return call(kMojiTaskExecAt, n, script, 255); }
  // Runs one frame of the text windows.
  void frame() { call(kUpdateAt); }
  void pad(uint32_t held, uint32_t pressed) {
    poke16(kPadHeld, held);
    poke16(kPadPressed, pressed);
  }

  // The calls made to the routine at `address`, in order (all argument
  // words).
  std::vector<::port_test::call_words> calls_to(uint32_t address) const {
    std::vector<::port_test::call_words> out;
    for (const address_call& c : address_calls)
      if (c.address == address) out.push_back(c.args);
    return out;
  }
  // The sounds queued so far, in order, as their id (sign-extended), A and
  // B words.
  std::vector<::port_test::call_words> queued_sounds() {
    std::vector<::port_test::call_words> out;
    for (uint32_t at = kSoundQueue; at < peek32(kSoundQueueWritePtr); at += 20) {
      ::port_test::call_words w{};
      w.w[0] = uint32_t(peek_s16(at + 2));
      w.w[1] = peek32(at + 4);
      w.w[2] = peek32(at + 8);
      out.push_back(w);
    }
    return out;
  }
  // The logos set since their records were cleared, as (record, packed
  // word of the set): the kind, ordering-table entry << 16, bit 31 without
  // holding.
  std::vector<std::pair<uint32_t, uint32_t>> logos_shown() {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (uint32_t n = 0; n < 4; ++n) {
      uint32_t r = kLogos + 12 * n, list = peek32(r + 8);
      if (!peek8(r) || list < kLogoKindLists || list > kLogoKindLists + 255) continue;
      out.push_back({n, (peek8(r + 1) ? 0u : 0x80000000u) | peek8(r + 5) << 16 |
                            (list - kLogoKindLists)});
    }
    return out;
  }
  void forget_calls() {
    address_calls.clear();
    import_calls.clear();
    poke32(kCdQueueWritePtr, kCdQueue);
    empty_sound_queue();
  }
};

// The kit's handler pairs (console addresses of the game's handlers).
inline MojiTest::MojiTest() {
  poke32(kCdQueueWritePtr, kCdQueue);  // an empty CD request queue
  empty_sound_queue();
  for (uint32_t k = 0; k < 256; ++k) poke32(kLogoKinds + 8 * k + 4, kLogoKindLists + k);
  constexpr uint32_t kDrawSkip1 = 0x800542FC, kDrawSkip2 = 0x80054310, kDrawSkip3 = 0x80054324,
                     kDrawSkip4 = 0x80054338, kDrawSkip5 = 0x8005434C, kDrawSkip7 = 0x80054374,
                     kDrawSkip9 = 0x80054388, kDrawSkip11 = 0x8005439C;
  constexpr uint32_t kCmdSkip1 = 0x800543B0, kCmdSkip2 = 0x800543C8, kCmdSkip3 = 0x800543E0,
                     kCmdSkip5 = 0x800543F8;
  struct pair {
    uint32_t code, run, draw;
  };
  const pair pairs[] = {
      {kCall, 0x8005497C, 0x80054A04},
      {kReturn, 0x80054A84, 0x80054AB4},
      {kNewline, 0x8005457C, 0x8005459C},
      {kColour, kCmdSkip2, 0x80054694},
      {kSpeed, 0x800546B0, kDrawSkip3},
      {kWait, 0x80054700, kDrawSkip3},
      {kNewPage, 0x800545C8, kDrawSkip3},
      {kSlide, 0x800554E4, kDrawSkip3},
      {kClose, 0x80054450, kDrawSkip3},
      {kWaitButton, 0x80055688, kDrawSkip1},
      {kWaitWindow, 0x80054804, kDrawSkip2},
      {kVoice, 0x800548C4, kDrawSkip5},
      {kWaitVoice, 0x800557B8, kDrawSkip3},
      {kSound, 0x80054874, kDrawSkip3},
      {kItem, 0x80054BB4, 0x80054BEC},
      {kToggle, 0x80055CC4, 0x80055CFC},
      {kListItem, 0x80056778, 0x80056820},
      {kChoice, 0x80054E54, 0x80055304},
      {kInfoAnswer, kCmdSkip3, 0x800564C8},
      {kInfoList, kCmdSkip3, 0x80056558},
      {kInfoListMenu, kCmdSkip3, 0x800563A8},
      {kInfoPart, kCmdSkip3, 0x80056610},
      {kInfoSlot, kCmdSkip3, 0x800566CC},
      {kMarkValue, kCmdSkip3, 0x800560D0},
      {kIfFlag, 0x80055438, kDrawSkip5},
      {kIfRoom, 0x80055A78, kDrawSkip5},
      {kIfRefill, 0x80056280, kDrawSkip5},
      {kOpenWindow, 0x80055344, kDrawSkip3},
      {kFlagOn, 0x800553A8, kDrawSkip3},
      {kFlagOff, 0x800553F0, kDrawSkip3},
      {kSetVar, 0x80055C80, kDrawSkip3},
      {kTalkCamera, 0x80055868, kDrawSkip11},
      {kCameraBack, 0x80055C1C, kDrawSkip1},
      {kLogo, 0x80055B14, kDrawSkip9},
      {kStyle, 0x80054ADC, kDrawSkip3},
      {kStyleStep, 0x80054B4C, kDrawSkip1},
      {kStyleHide, 0x80055BB0, kDrawSkip1},
      {kNothing, 0x80054BAC, kDrawSkip1},
      {kRefillLife, 0x8005619C, kDrawSkip1},
      {kRefillWeapon, 0x800561E8, kDrawSkip1},
      {kLifeHoldClear, 0x80056234, kDrawSkip1},
      {kGoto, 0x80057408, 0x8005753C},
      {kCallParamText, 0x800576C4, 0x80057708},
      {kGetItem, 0x80057A24, 0x80057A94},
      {kCallText, 0x80057AD0, 0x80057B24},
      {kCallListText, 0x80057D00, 0x80057D60},
      {kCallFlagText, 0x80058C28, 0x80058CC8},
      {kCallItemName, 0x800594CC, 0x80059530},
      {kCallPartName, 0x8005958C, kDrawSkip3},
      {kOtSlot, 0x80058C08, kDrawSkip2},
      {kPen, kCmdSkip5, 0x80058D64},
      {kGridItem, 0x80058788, 0x800587F8},
      {kGridChoice, 0x80058AEC, kDrawSkip1},
      {kGridListItem, 0x80058EA0, 0x80058F18},
      {kGridListChoice, 0x800592FC, kDrawSkip1},
      {kOpenOnAnswer, 0x800570B0, kDrawSkip4},
      {kOpenOnVar, 0x80057184, kDrawSkip5},
      {kAnswerToItem, 0x80057DB8, kDrawSkip1},
      {kShopList, 0x80056D10, kDrawSkip7},
      {kShopSelect, 0x8005721C, kDrawSkip2},
      {kShopTrade, 0x800572C8, kDrawSkip1},
      {kPrice, kCmdSkip1, 0x80057574},
      {kFlagList, 0x80057C2C, kDrawSkip9},
      {kListClear, 0x80058DB4, kDrawSkip1},
      {kOwnedList, kCmdSkip1, 0x80058DEC},
      {kNewlineGap, 0x80056128, 0x80056148},
      {kBrightness, kCmdSkip2, 0x80056180},
      {kMovePen, kCmdSkip3, 0x800555F4},
      {kGeometry, 0x80054798, kDrawSkip7},
      {kSilentOn, 0x8005563C, kDrawSkip1},
      {kSilentOff, 0x80055660, kDrawSkip1},
      {kNoSkipOn, 0x80054B88, kDrawSkip1},
      {kNoSkipOff, 0x8005531C, kDrawSkip1},
      {kRandomGoto, 0x80057408, 0x8005753C},
      {kChoiceOfList, 0x80054E54, 0x80055304},
      {kChoiceOfSorts, 0x80054E54, 0x80055304},
      {kBlank, kCmdSkip1, kDrawSkip1},
  };
  for (const pair& p : pairs) set_handlers(p.code, p.run, p.draw);
  // Each record's window number, as the start-up reset leaves it.
  for (uint32_t n = 0; n < 5; ++n) win(n).set(kapu::kMwNumber, n);
}

}  // namespace port_test
