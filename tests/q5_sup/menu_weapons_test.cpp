// The equip menu's and the upgrade shop's input on the weapon wheel and the
// kind list, and the shop's purchase, on the game's flags, pads, money and
// sound queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_sup/menu_panel_calls.h"
#include "tests/support/overlay_harness.h"

namespace menu_weapons_test {

constexpr uint32_t kEquipInput = 0x801D952C;
constexpr uint32_t kShop = 0x801DAB58;
constexpr uint32_t kShopInput = 0x801D9794;
constexpr uint32_t kUpgradeInput = 0x801D99CC;

constexpr uint32_t kSubSubState = 0x801DC20B;
constexpr uint32_t kCounter = 0x801DC212;
constexpr uint32_t kSelection = 0x801DC268;
constexpr uint32_t kResult = 0x801DC298;
constexpr uint32_t kDirection = 0x801DC29A;
constexpr uint32_t kKindCursor = 0x801DC29E;
constexpr uint32_t kPrice = 0x801DC2A0;
constexpr uint32_t kRefresh = 0x801DC2A4;
constexpr uint32_t kWeaponList = 0x801DC0C8;
constexpr uint32_t kDescriptions = 0x801DC088;
constexpr uint32_t kKindMessages4 = 0x801DC1F4;
constexpr uint32_t kPriceTable = 0x8008D8EC;
constexpr uint32_t kSceFlags = 0x800BE378;
constexpr uint32_t kHeld = 0x800C0C26, kPressed = 0x800C0C2A;
constexpr uint32_t kTextStatus = 0x80098A58;
constexpr uint32_t kMoney = 0x800C1B2C;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kWeaponRecs = 0x800B56A4;
constexpr uint32_t kBufferEnvPtr = 0x80098934;

constexpr uint32_t kUp = 0x0010, kDown = 0x0040, kTriangle = 0x1000, kCross = 0x4000;

std::vector<std::string> with_calls(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using menu_effects::writes;

class MenuWeaponsTest
    : public menu_panel_calls::PanelCalls<menu_effects::MenuEffects<port_test::OverlayTest>> {
 protected:
  MenuWeaponsTest() : PanelCalls({&q5_sup::kModule}) {
    add_record(0x80130000, 0x1200);
    also_writes(0x801DC208, 0xA4);  // Menu_work, the overlay's work area
    also_writes(0x801EE000, 960);  // actor A's work
    also_writes(0x801EE800, 960);  // actor B's work
    also_writes(0x801EF000, 0x1000);  // the panel's 80-byte model records and their spare space
    // The panels carve their packets from the frame's primitive memory (the
    // scratchpad's next-free word) and link them at the buffer record's
    // entry +120 and the scene table's entry +160.
    also_writes(0x1F800070, 4);
    also_writes(0x80130000, 0x1200);
    also_writes(0x80120000 + 120, 4);
    also_writes(0x80124000 + 160, 4);
    also_writes(0x800B51B0, 1524);  // the player, whom the menu places and equips
    load(&q5_sup::kModule);
    for (const char* name :
         {"func_80053AA4", "func_8005C224", "func_8005C24C", "func_80037594", "Obj_work_flag_change",
          "func_8001F5E4", "func_80043294", "func_8002A160", "func_8002FA10", "ScaleMatrix",
          "RotMatrixY", "RotMatrix"})
      answer_import(name, [this, name](const port_test::import_call& c) {
        log.push_back(std::string(name) + " " + std::to_string(c.args[0]));
        return 0u;
      });
    answer_import("MojiTaskExec", [this](const port_test::import_call& c) {
      log.push_back("text " + std::to_string(c.args[0]) + " " + std::to_string(c.args[2]));
      return 1u;
    });
    empty_sound_queue();
    for (uint32_t k = 0; k < 13; ++k) {
      poke16(kWeaponList + 2 * k, k + 1);        // entry k: weapon k + 1
      poke8(kDescriptions + 2 * k, 40 + k);      // its description
    }
    poke32(kBufferEnvPtr, 0x80120000);
    poke32(0x1F80003C, 0x80124000);
    poke32(0x1F800070, 0x80130000);
    fill_pattern(0x80130000, 0x1200);  // a store of 0 shows in the packets
  }
  void own(uint32_t weapon) {
    const uint32_t n = 1216 + weapon;
    poke8(kSceFlags + n / 8, peek8(kSceFlags + n / 8) | (0x80u >> (n % 8)));
  }
  void pads(uint32_t held, uint32_t pressed) {
    poke16(kHeld, held);
    poke16(kPressed, pressed);
  }
  // The calls since the last clear that say what the player reads: texts
  // opened (window, bank, message), windows closed and the message
  // parameters, each with its arguments, in order.
  std::vector<std::string> text_calls() {
    std::vector<std::string> calls;
    for (const port_test::import_call& i : import_calls) {
      if (i.name == "MojiTaskExec")
        calls.push_back(i.name + "(" + std::to_string(i.args[0]) + ", " + std::to_string(i.args[1]) +
                        ", " + std::to_string(i.args[2]) + ")");
      else if (i.name == "func_80053AA4" || i.name == "func_8005C224" || i.name == "func_8005C24C")
        calls.push_back(i.name + "(" + std::to_string(i.args[0]) + ")");
    }
    import_calls.clear();
    return calls;
  }
  std::vector<std::string> take_log() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }
  std::vector<std::string> log;
  static port_test::expected_call owned_test(uint32_t weapon) { return {"Sce_flag_test", {1216 + weapon}}; }
  static port_test::expected_call text(uint32_t message) {
    return {"MojiTaskExec", {0, 0x801E4000, message}};
  }
  // A frame of the shop: its own writes before the panel's display and
  // its writes after it, its own calls, then the panel's display and the
  // calls after it.
  void shop_frame(const writes& before, const writes& after, std::vector<port_test::expected_call> own,
                  const std::vector<port_test::expected_call>& after_calls = {}, int in_place = -1) {
    expect_writes(before + panel_draw_writes(before) + after);
    for (const auto& e : panel_draw_calls(in_place)) own.push_back(e);
    for (const auto& e : after_calls) own.push_back(e);
    expect_calls(own);
    call(kShop);
  }
  // A frame of the shop while its panel is away (the tweens): its writes
  // only, no call.
  void shop_frame_away(const writes& w) {
    expect_writes(w);
    expect_calls({});
    call(kShop);
  }
  // A frame of the equipment screen: its writes before the panel's display
  // (while the panel is up) and after it, its own calls, the display's, the
  // calls after it.
  void equip_frame(const writes& before, const writes& after,
                   std::vector<port_test::expected_call> own, bool panel,
                   const std::vector<port_test::expected_call>& after_calls = {}, int in_place = -1) {
    expect_writes(panel ? before + panel_draw_writes(before) + after : before + after);
    if (panel)
      for (const auto& e : panel_draw_calls(in_place)) own.push_back(e);
    for (const auto& e : after_calls) own.push_back(e);
    expect_calls(own);
    call(0x801D8F68);
  }
  static constexpr uint32_t kAngles = 0x801DC290, kAnim = 0x801DC29C, kHeadingB = 0x801EE800 + 86;
  static constexpr uint32_t kPanelXAt = 0x801DC26C, kWheelScaleAt = 0x801DC270;
  // The wheel moved onto an owned entry: the selection, the counter 16 d,
  // the direction 0, the large model's angles 0.
  static writes onto(uint32_t entry, int32_t d) {
    return {{kSelection, 4, entry}, {kCounter, 2, uint32_t(16 * d) & 0xFFFF}, {kDirection, 2, 0},
            {kAngles, 2, 0}, {kAngles + 2, 2, 0}, {kAngles + 4, 2, 0}};
  }
  // The frames of a screen's tween with actor B turning by `by` a frame;
  // the last moves the sub-sub-state to `next`.
  void turning_frames(uint32_t routine, int n, int32_t by, uint32_t next) {
    for (int i = 0; i < n; ++i) {
      writes w = tween_frame_writes() +
                 writes{{kHeadingB, 2, uint32_t(peek_s16(kHeadingB) + by) & 0xFFFF}};
      if (last_tween_frame()) w.push_back({kSubSubState, 1, next});
      expect_writes(w);
      expect_calls({});
      call(routine);
    }
  }
  // The panel's set-up before it slides in: its place, the wheel's scale
  // (0, 4096, 0), the large model's (256, 256, 256) and angles 0, the
  // records' set-up, the counter 16, sub-sub-state 3.
  writes panel_setup_writes() {
    return writes{{kPanelXAt, 2, uint32_t(-208) & 0xFFFF}, {kPanelXAt + 2, 2, 8},
                  {kWheelScaleAt, 4, 0}, {kWheelScaleAt + 4, 4, 4096}, {kWheelScaleAt + 8, 4, 0},
                  {0x801DC280, 4, 256}, {0x801DC284, 4, 256}, {0x801DC288, 4, 256},
                  {kAngles, 2, 0}, {kAngles + 2, 2, 0}, {kAngles + 4, 2, 0}} +
           panel_init_writes() + writes{{kCounter, 2, 16}, {kSubSubState, 1, 3}};
  }
  // A frame of the slide: the wheel's x and z scale up by 256, the panel 13
  // to the right; once it is in place, `arrived` too.
  writes slide_writes(const writes& arrived) {
    const int32_t x = peek_s16(kPanelXAt) + 13;
    writes w = {{kWheelScaleAt, 4, peek32(kWheelScaleAt) + 256},
                {kWheelScaleAt + 8, 4, peek32(kWheelScaleAt + 8) + 256},
                {kPanelXAt, 2, uint32_t(x) & 0xFFFF}};
    return x >= 0 ? w + arrived : w;
  }
  // The wheel's step onto an owned entry: window 0 closed, its description.
  static std::vector<port_test::expected_call> step_onto(uint32_t weapon, uint32_t description) {
    return {owned_test(weapon), {"func_80053AA4", {0}}, text(description)};
  }
};

// Held down, the wheel moves one entry per 16-frame step and shows each
// weapon's description; at rest with nothing held it stays.
TEST_F(MenuWeaponsTest, HoldingDownMovesTheWheelOneEntryPerSixteenFrameStep) {
  for (uint32_t w = 1; w <= 4; ++w) own(w);
  pads(kDown, 0);
  expect_writes(onto(1, 1));
  expect_calls(step_onto(2, 41));
  call(kEquipInput);
  EXPECT_EQ(peek32(kSelection), 1u);
  EXPECT_EQ(peek_s16(kCounter), 16);
  EXPECT_EQ(peek_s16(kDirection), 0);
  EXPECT_EQ(take_log(), (std::vector<std::string>{"func_80053AA4 0", "text 0 41"}));
  expect_writes({});
  expect_calls({});
  call(kEquipInput);
  EXPECT_EQ(peek32(kSelection), 1u) << "not while the wheel turns";
  poke16(kCounter, 0);
  expect_writes(onto(2, 1));
  expect_calls(step_onto(3, 42));
  call(kEquipInput);
  EXPECT_EQ(peek32(kSelection), 2u);
  pads(kUp | kDown, 0);
  poke16(kCounter, 0);
  expect_writes(onto(3, 1));
  expect_calls(step_onto(4, 43));
  call(kEquipInput);
  EXPECT_EQ(peek32(kSelection), 3u) << "down wins";
  pads(0, 0);
  poke16(kCounter, 0);
  take_log();
  // At rest: the entry's weapon tested (owned: the buttons are read).
  expect_writes({});
  expect_calls({owned_test(4)});
  call(kEquipInput);
  EXPECT_EQ(peek32(kSelection), 3u);
  EXPECT_TRUE(take_log().empty());
}

// With one weapon owned, one press of up turns the wheel over all twelve
// others, a 16-frame step each, and back to it; with none owned where the
// wheel stands, it stays and the buttons are ignored.
TEST_F(MenuWeaponsTest, TheWheelPassesOverWeaponsNotOwned) {
  own(6);  // entry 5
  poke32(kSelection, 5);
  pads(kUp, 0);
  // Each step tests the entry it reaches (weapons 5 down to 1, then 13 down
  // to 6); the owned one ends the turn with its description. A weapon not
  // owned keeps the direction (-1) and turns the wheel on (counter -16).
  expect_writes({{kDirection, 2, 0xFFFF}, {kSelection, 4, 4}, {kCounter, 2, 0xFFF0}});
  expect_calls({owned_test(5)});
  call(kEquipInput);
  pads(0, 0);
  int steps = 1;
  while (peek32(kSelection) != 5 && steps < 20) {
    EXPECT_EQ(peek_s16(kCounter), -16);
    poke16(kCounter, 0);
    const uint32_t next = (peek32(kSelection) + 12) % 13;
    if (next == 5) {
      expect_writes(onto(5, -1));
      expect_calls(step_onto(6, 45));
    } else {
      expect_writes({{kSelection, 4, next}, {kCounter, 2, 0xFFF0}});
      expect_calls({owned_test(next + 1)});
    }
    call(kEquipInput);
    ++steps;
  }
  EXPECT_EQ(steps, 13);
  EXPECT_EQ(peek_s16(kDirection), 0);
  EXPECT_EQ(take_log(), (std::vector<std::string>{"func_80053AA4 0", "text 0 45"}));

  poke32(kSelection, 2);
  poke16(kCounter, 0);
  pads(0, kCross | kTriangle);
  expect_writes({});
  expect_calls({owned_test(3)});
  call(kEquipInput);
  EXPECT_EQ(peek32(kSelection), 2u);
  EXPECT_EQ(peek16(kResult), 0u);
  EXPECT_TRUE(take_log().empty());
}

// Equipping: message 101, sound 136, the equipped byte and the energy; with
// the special weapon in hand also the shots freed, the weapon in use and
// out, and the files queued. Triangle and cross together equip.
TEST_F(MenuWeaponsTest, EquippingInAndOutOfHand) {
  own(8);  // entry 7
  for (const bool in_hand : {false, true}) {
    SCOPED_TRACE(in_hand ? "in hand" : "not in hand");
    empty_sound_queue();
    poke32(kSelection, 7);
    poke16(kResult, 0);
    poke8(kPlayer + 368, 3);   // in use
    poke8(kPlayer + 370, 3);   // equipped
    poke8(kPlayer + 1102, in_hand ? 1 : 0);
    poke8(kPlayer + 1103, 0);
    pads(0, kTriangle | kCross);
    std::vector<port_test::expected_call> calls = {owned_test(8),
                                                   {"func_80053AA4", {0}},
                                                   {"func_80053AA4", {0}},
                                                   text(101),
                                                   {"Sound_call", {136, port_test::any_word}},
                                                   {"func_80037594", {0}}};
    if (in_hand) {
      calls.push_back({"Obj_work_flag_change", {8, 0x80}});
      calls.push_back({"func_8001F5E4", {0}});
    }
    // Result 1 (triangle's 2 replaced), actor B's request, weapon 8
    // equipped; in hand also in use and out.
    writes w = {{kResult, 2, 1}, {kAnim, 2, 8}, {kPlayer + 370, 1, 8}};
    if (in_hand) w = w + writes{{kPlayer + 368, 1, 8}, {kPlayer + 1103, 1, 1}};
    expect_writes(w);
    expect_calls(calls);
    call(kEquipInput);
    EXPECT_EQ(peek16(kResult), 1u);
    EXPECT_EQ(peek8(kPlayer + 370), 8u);
    EXPECT_EQ(peek8(kPlayer + 368), in_hand ? 8u : 3u);
    EXPECT_EQ(peek8(kPlayer + 1103), in_hand ? 1u : 0u);
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{136});
    std::vector<std::string> expected = {"func_80053AA4 0", "func_80053AA4 0", "text 0 101",
                                         "func_80037594 0"};
    if (in_hand) {
      expected.push_back("Obj_work_flag_change 8");
      expected.push_back("func_8001F5E4 0");
    }
    EXPECT_EQ(take_log(), expected);
  }
}

// Equipped in hand, the weapon is put in use and is out only when its id is
// above 0 (signed byte): an id of 0 or one of 0x80 and up is put in use but
// not out.
TEST_F(MenuWeaponsTest, AnEquippedIdOfZeroOrBelowIsNotOut) {
  const struct {
    uint32_t id;
    uint32_t out;
  } cases[] = {{8, 1}, {1, 1}, {0, 0}, {0x80, 0}, {0xFF, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    empty_sound_queue();
    poke16(kWeaponList + 2 * 7, c.id);
    own(c.id);
    poke32(kSelection, 7);
    poke16(kResult, 0);
    poke8(kPlayer + 368, 3);   // in use
    poke8(kPlayer + 370, 3);   // equipped
    poke8(kPlayer + 1102, 1);  // in hand
    poke8(kPlayer + 1103, c.out ? 0 : 1);
    pads(0, kCross);
    expect_writes({{kResult, 2, 1}, {kAnim, 2, 8}, {kPlayer + 370, 1, c.id}, {kPlayer + 368, 1, c.id},
                   {kPlayer + 1103, 1, c.out}});
    expect_calls({owned_test(c.id), {"func_80053AA4", {0}}, text(101),
                  {"Sound_call", {136, port_test::any_word}}, {"func_80037594", {0}},
                  {"Obj_work_flag_change", {8, 0x80}}, {"func_8001F5E4", {0}}});
    call(kEquipInput);
    EXPECT_EQ(peek16(kResult), 1u);
    EXPECT_EQ(peek8(kPlayer + 370), c.id);
    EXPECT_EQ(peek8(kPlayer + 368), c.id);
    EXPECT_EQ(peek8(kPlayer + 1103), c.out);
    take_log();
  }
}

// The kind list: shown again (refresh) with the cursor kept and kind 0's
// price; up at kind 0 goes to kind 4, down at kind 4 to kind 0, each with
// its kind's message and the next level's price (ten times the table's).
TEST_F(MenuWeaponsTest, TheKindCursorWrapsAndShowsEachKindsPrice) {
  own(3);
  poke32(kSelection, 2);
  poke8(kWeaponRecs + 8 * 3 + 0, 1);  // kind 0 at level 1
  poke8(kWeaponRecs + 8 * 3 + 4, 2);  // kind 4 at level 2
  poke16(kPriceTable + 40 * 2 + 0 + 2 * 1, 25);
  poke16(kPriceTable + 40 * 2 + 32 + 2 * 2, 70);
  poke8(kKindMessages4 + 2, 160);
  poke16(kRefresh, 1);
  pads(0, kUp);
  // Each showing: window 0 closed, the price as the message's number, the
  // kind's message.
  const auto shown = [](uint32_t amount, uint32_t message) {
    return std::vector<port_test::expected_call>{
        {"func_80053AA4", {0}}, {"func_8005C224", {amount}}, text(message)};
  };
  expect_writes({});
  expect_calls(shown(250, 153));
  call(kUpgradeInput);
  EXPECT_EQ(peek_s16(kKindCursor), 0);
  EXPECT_EQ(take_log(), (std::vector<std::string>{"func_80053AA4 0", "func_8005C224 250", "text 0 153"}));
  poke16(kRefresh, 0);
  expect_writes({{kKindCursor, 2, 4}});
  expect_calls(shown(700, 160));
  call(kUpgradeInput);
  EXPECT_EQ(peek_s16(kKindCursor), 4);
  EXPECT_EQ(take_log(), (std::vector<std::string>{"func_80053AA4 0", "func_8005C224 700", "text 0 160"}));
  pads(0, kDown);
  expect_writes({{kKindCursor, 2, 0}});
  expect_calls(shown(250, 153));
  call(kUpgradeInput);
  EXPECT_EQ(peek_s16(kKindCursor), 0);
  pads(0, 0);
  expect_writes({});
  expect_calls({});
  call(kUpgradeInput);
  take_log();
  expect_writes({});
  expect_calls({});
  call(kUpgradeInput);
  EXPECT_TRUE(take_log().empty()) << "no move, no message";
}

// Each kind on the list shows its own message with the next level's price
// (ten times the table's, read at the weapon's level of that kind): kinds 0,
// 2 and 3 fixed messages 153, 156 and 157, kinds 1 and 4 the messages of the
// wheel entry's rows. Weapon 6 (entry 5) has every kind at another level,
// and the rows of the entries beside it hold other messages.
TEST_F(MenuWeaponsTest, EachKindShowsItsOwnMessageAndPrice) {
  own(6);
  poke32(kSelection, 5);
  const uint32_t levels[5] = {1, 2, 3, 0, 2};
  for (uint32_t kind = 0; kind < 5; ++kind) {
    poke8(kWeaponRecs + 8 * 6 + kind, levels[kind]);
    for (uint32_t level = 0; level < 4; ++level)
      poke16(kPriceTable + 40 * 5 + 8 * kind + 2 * level, 90 + 10 * kind + level);
  }
  for (uint32_t entry = 4; entry < 7; ++entry) {
    poke8(0x801DC1E4 + entry, 170 + entry);
    poke8(kKindMessages4 + entry, 180 + entry);
  }
  poke16(kRefresh, 0);
  poke16(kKindCursor, 0);
  poke32(kTextStatus, 0);
  const struct {
    uint32_t pressed, kind, amount, message;
  } steps[] = {
      {kDown, 1, 1020, 175}, {kDown, 2, 1130, 156}, {kDown, 3, 1200, 157},
      {kDown, 4, 1320, 185}, {kDown, 0, 910, 153},  {kUp, 4, 1320, 185},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.kind);
    pads(0, s.pressed);
    expect_writes({{kKindCursor, 2, s.kind}});
    expect_calls({{"func_80053AA4", {0u}},
                  {"func_8005C224", {s.amount}},
                  {"MojiTaskExec", {0u, 0x801E4000u, s.message}}});
    call(kUpgradeInput);
    EXPECT_EQ(peek_s16(kKindCursor), int32_t(s.kind));
  }
}

// Triangle on the kind list backs out: the next sub-sub-state, result 2,
// the main window closed.
TEST_F(MenuWeaponsTest, TriangleOnTheKindListBacksOut) {
  own(3);
  poke32(kSelection, 2);
  poke8(kSubSubState, 5);
  poke16(kResult, 0);
  pads(0, kTriangle);
  expect_writes({{kSubSubState, 1, 6}, {kResult, 2, 2}});
  expect_calls({{"func_80053AA4", {0}}});
  call(kUpgradeInput);
  EXPECT_EQ(peek8(kSubSubState), 6u);
  EXPECT_EQ(peek16(kResult), 2u);
  EXPECT_EQ(take_log(), std::vector<std::string>{"func_80053AA4 0"});
}

// Accepting a price once its message waits for a button: money equal to it
// is enough (price kept, message 134, result 3); one less is too little
// (message 133, result 1); before the wait, cross does nothing.
TEST_F(MenuWeaponsTest, APriceEqualToTheMoneyIsAffordable) {
  own(3);
  poke32(kSelection, 2);
  poke16(kPriceTable + 40 * 2, 25);  // kind 0, level 0: 250
  // Start (0x0008) accepts as cross does; neither, or a held button only,
  // accepts nothing.
  const struct {
    uint32_t money, status, held, pressed;
    uint32_t result;
    std::vector<std::string> log;
  } cases[] = {
      {250, 0x08020000, 0, kCross, 3, {"func_80053AA4 0", "text 0 134"}},
      {249, 0x08020000, 0, kCross, 1, {"func_80053AA4 0", "text 0 133"}},
      {250, 0x08000000, 0, kCross, 0, {}},
      {250, 0x08020000, 0, 0x0008, 3, {"func_80053AA4 0", "text 0 134"}},
      {249, 0x08020000, 0, 0x0008, 1, {"func_80053AA4 0", "text 0 133"}},
      {250, 0x08020000, kCross | 0x0008, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.money << ", pressed " << c.pressed);
    poke32(kMoney, c.money);
    poke32(kPrice, 0);
    poke16(kResult, 0);
    poke32(kTextStatus, c.status);
    pads(c.held, c.pressed);
    // Waiting for a button: window 0 closed, the money tested against the
    // price (-250), the outcome's message.
    if (c.status == 0x08020000 && c.pressed != 0)
      expect_calls({{"func_80053AA4", {0}},
                    {"func_8004327C", {uint32_t(-250)}},
                    text(c.result == 3 ? 134 : 133)});
    else
      expect_calls({});
    // Accepted: the price kept, result 3; too little: result 1; either way
    // actor B's request.
    if (c.result == 3)
      expect_writes({{kPrice, 4, 250}, {kResult, 2, 3}, {kAnim, 2, 8}});
    else if (c.result == 1)
      expect_writes({{kResult, 2, 1}, {kAnim, 2, 8}});
    else
      expect_writes({});
    call(kUpgradeInput);
    EXPECT_EQ(peek16(kResult), c.result);
    EXPECT_EQ(peek32(kPrice), c.result == 3 ? 250u : 0u);
    EXPECT_EQ(take_log(), c.log);
  }
}

// The confirmation answered with anything but "yes": once window 0 has
// closed the kind list opens again (message 132, refreshed), nothing is
// bought or paid; while the window is open the shop waits.
TEST_F(MenuWeaponsTest, AConfirmationAnsweredNoGoesBackToTheKindList) {
  own(3);
  poke32(kSelection, 2);
  poke16(kKindCursor, 1);
  poke8(kWeaponRecs + 8 * 3 + 1, 2);
  poke32(kPrice, 300);
  poke32(kMoney, 1000);
  poke8(kSubSubState, 7);
  poke16(kRefresh, 0);
  poke32(kTextStatus, 0x08000001);  // window 0 open, answer 1
  shop_frame({}, {}, {});
  EXPECT_EQ(peek8(kSubSubState), 7u);
  poke32(kTextStatus, 0x00000001);
  text_calls();
  // The kind list's question again in window 1, after the display.
  shop_frame({}, {{kSubSubState, 1, 5}, {kRefresh, 2, 1}}, {},
             {{"MojiTaskExec", {1, 0x801E4000, 132}}});
  EXPECT_EQ(peek8(kSubSubState), 5u);
  EXPECT_EQ(peek16(kRefresh), 1u);
  EXPECT_EQ(text_calls(),
            std::vector<std::string>{"MojiTaskExec(1, " + std::to_string(0x801E4000) + ", 132)"});
  EXPECT_EQ(peek8(kWeaponRecs + 8 * 3 + 1), 2u);
  EXPECT_EQ(peek32(kMoney), 1000u);
  EXPECT_TRUE(calls_of("func_80043294").empty());
  EXPECT_TRUE(queued_sound_ids().empty());
}

// The purchase after the confirmation's "yes": the kind's level raised, the
// price paid, the energy refilled, message 135 and sound 137; then back to
// the kind list once window 0 has closed.
TEST_F(MenuWeaponsTest, APurchaseRaisesTheLevelAndPays) {
  own(3);
  poke32(kSelection, 2);
  poke16(kKindCursor, 1);
  poke8(kWeaponRecs + 8 * 3 + 1, 2);
  poke32(kPrice, 300);
  poke8(kSubSubState, 7);
  poke32(kTextStatus, 0);  // window 0 closed, answer 0
  shop_frame({}, {{kSubSubState, 1, 8}}, {});
  EXPECT_EQ(peek8(kSubSubState), 8u);
  take_log();
  // The level raised before the display; the price paid; after the display
  // the energy refilled, message 135 and sound 137.
  shop_frame({{kWeaponRecs + 8 * 3 + 1, 1, 3}}, {{kSubSubState, 1, 9}},
             {{"func_80043294", {uint32_t(-300)}}},
             {{"func_80037594", {0}}, text(135), {"Sound_call", {137, port_test::any_word}}});
  EXPECT_EQ(peek8(kWeaponRecs + 8 * 3 + 1), 3u);
  const std::vector<std::string> l = take_log();
  EXPECT_NE(std::find(l.begin(), l.end(), "func_80043294 " + std::to_string(uint32_t(-300))), l.end());
  EXPECT_NE(std::find(l.begin(), l.end(), "func_80037594 0"), l.end());
  EXPECT_EQ(l.back(), "text 0 135");
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{137});
  EXPECT_EQ(peek8(kSubSubState), 9u);
  poke32(kTextStatus, 0x08000000);
  shop_frame({}, {}, {});
  EXPECT_EQ(peek8(kSubSubState), 9u) << "window 0 still open";
  poke32(kTextStatus, 0);
  take_log();
  shop_frame({}, {{kSubSubState, 1, 5}, {kRefresh, 2, 1}}, {},
             {{"MojiTaskExec", {1, 0x801E4000, 132}}});
  EXPECT_EQ(peek8(kSubSubState), 5u);
  EXPECT_EQ(peek16(kRefresh), 1u);
  std::vector<std::string> texts;
  for (const std::string& e : take_log())
    if (e.rfind("text", 0) == 0) texts.push_back(e);
  EXPECT_EQ(texts, std::vector<std::string>{"text 1 132"});
}

// The equip screen's frames: the tween to the panel with actor B turning,
// the panel's set-up and its sixteen-frame slide ending in message 100,
// input only once the CD queue is empty, and after an equip the wait for the
// text, the tween back and the weapon question again.
TEST_F(MenuWeaponsTest, TheEquipScreenOpensWaitsForTheCdAndCloses) {
  constexpr uint32_t kEquip = 0x801D8F68;
  constexpr uint32_t kActorBHeading = 0x801EE800 + 86;
  bool cd_busy = true;
  answer_import("Cd_read_sync2", [&](const port_test::import_call&) { return cd_busy ? 1u : 0u; });
  own(1);
  poke16(kActorBHeading, 100);
  poke32(0x801DC208, 0x00000203);
  // The tween to the panel, actor B turning: nothing called.
  equip_frame(tween_start_writes(panel_view()) + writes{{kSubSubState, 1, 1}}, {}, {}, false);
  turning_frames(kEquip, 16, 36, 2);
  EXPECT_EQ(peek8(kSubSubState), 2u);
  EXPECT_EQ(peek_s16(kActorBHeading), 100 + 16 * 36);
  // The panel's set-up.
  expect_writes(panel_setup_writes());
  expect_calls(panel_init_calls());
  call(kEquip);
  EXPECT_EQ(peek_s16(0x801DC26C), -208);
  EXPECT_EQ(peek16(0x801DC26E), 8u);
  EXPECT_EQ(words(0x801DC270, 3), (std::vector<uint32_t>{0, 4096, 0}));
  EXPECT_EQ(words(0x801DC280, 3), (std::vector<uint32_t>{256, 256, 256}));
  EXPECT_EQ(peek_s16(kCounter), 16);
  take_log();
  // The slide, the panel shown; its end opens message 100 with actor B's
  // request and result 0.
  const writes arrived = {{kSubSubState, 1, 4}, {kAnim, 2, 8}, {kResult, 2, 0}};
  for (int i = 0; i < 15; ++i) equip_frame(slide_writes(arrived), {}, {}, true);
  EXPECT_EQ(peek8(kSubSubState), 3u);
  equip_frame(slide_writes(arrived), {}, {text(100)}, true, {}, 1);  // the slide's last step puts it in place
  EXPECT_EQ(peek8(kSubSubState), 4u);
  EXPECT_EQ(words(0x801DC270, 3), (std::vector<uint32_t>{4096, 4096, 4096}));
  std::vector<std::string> texts;
  for (const std::string& e : take_log())
    if (e.rfind("text", 0) == 0) texts.push_back(e);
  EXPECT_EQ(texts, std::vector<std::string>{"text 0 100"});

  poke16(kCounter, 0);
  pads(0, kCross);
  equip_frame({}, {}, {{"Cd_read_sync2"}}, true);
  EXPECT_EQ(peek16(kResult), 0u) << "no input while the CD queue is busy";
  cd_busy = false;
  // Cross equips weapon 1 (entry 0): message 101, sound 136, the energy.
  equip_frame({{kResult, 2, 1}, {kAnim, 2, 8}, {kPlayer + 370, 1, 1}}, {},
              {{"Cd_read_sync2"}, owned_test(1), {"func_80053AA4", {0}}, text(101), {"Sound_call", {136, port_test::any_word}}, {"func_80037594", {0}}},
              true);
  EXPECT_EQ(peek16(kResult), 1u);
  equip_frame({{kSubSubState, 1, 6}}, {}, {{"Cd_read_sync2"}}, true);
  EXPECT_EQ(peek8(kSubSubState), 6u);
  poke32(kTextStatus, 0x88000000);
  equip_frame({}, {}, {}, true);
  EXPECT_EQ(peek8(kSubSubState), 6u);
  poke32(kTextStatus, 0);
  equip_frame({}, {{kSubSubState, 1, 7}}, {}, true);
  equip_frame(tween_start_writes(actor_b_view()) + writes{{kSubSubState, 1, 8}}, {}, {}, false);
  turning_frames(kEquip, 16, -36, 9);
  EXPECT_EQ(peek8(kSubSubState), 9u);
  EXPECT_EQ(peek_s16(kActorBHeading), 100);
  equip_frame({{0x801DC208, 4, 0x0503}}, {}, {}, false);
  EXPECT_EQ(peek32(0x801DC208), 0x0503u);
}

// Backing out of the equip wheel: once the CD queue is idle the wheel takes
// no more input and the panel closes (the sixteen-frame tween back to actor
// B, turning it back) and the weapon branch's question follows; nothing is
// equipped and no text opens. Sub-sub-state 5 only moves on to 6.
TEST_F(MenuWeaponsTest, BackingOutOfTheEquipWheelClosesThePanel) {
  constexpr uint32_t kEquip = 0x801D8F68;
  constexpr uint32_t kActorBHeading = 0x801EE800 + 86;
  constexpr uint32_t kEquipped = 0x800B5322;
  answer_import("Cd_read_sync2", [](const port_test::import_call&) { return 0u; });
  own(1);
  poke16(kActorBHeading, 100 + 16 * 36);
  poke8(kEquipped, 9);
  poke32(0x801DC208, 0x04000203);
  poke16(kResult, 2);
  pads(0, kCross);
  poke16(kCounter, 0);
  // The CD queue idle: the wheel's result 2 (backing out) closes the panel.
  equip_frame({{kSubSubState, 1, 7}}, {}, {{"Cd_read_sync2"}}, true);
  EXPECT_EQ(peek8(kSubSubState), 7u);
  EXPECT_EQ(peek16(kResult), 2u);
  equip_frame(tween_start_writes(actor_b_view()) + writes{{kSubSubState, 1, 8}}, {}, {}, false);
  EXPECT_EQ(peek8(kSubSubState), 8u);
  turning_frames(kEquip, 16, -36, 9);
  EXPECT_EQ(peek8(kSubSubState), 9u);
  EXPECT_EQ(peek_s16(kActorBHeading), 100);
  equip_frame({{0x801DC208, 4, 0x0503}}, {}, {}, false);
  EXPECT_EQ(peek32(0x801DC208), 0x0503u);
  EXPECT_EQ(peek8(kEquipped), 9u);
  EXPECT_TRUE(text_calls().empty());
  EXPECT_TRUE(queued_sound_ids().empty());

  poke32(0x801DC208, 0x05000203);
  expect_writes({{kSubSubState, 1, 6}});
  expect_calls({});
  call(kEquip);
  EXPECT_EQ(peek32(0x801DC208), 0x06000203u);
}

// The shop's wheel input on a pattern-filled work area: each case seeds
// the wheel's fields and the pads, and expects the fields the input
// writes (every other byte of the work area keeps its pattern), the calls
// it makes with their arguments, in order, and no sound and nothing
// equipped. Entry k holds weapon 13 - k, so an entry read as a weapon id
// (or the reverse) shows; weapon 7 (entry 6) has kind 0 at level 2, whose
// price is 37 tenths, and every other level, kind and row differs.
TEST_F(MenuWeaponsTest, TheShopWheelMovesChoosesAndBacksOut) {
  constexpr uint32_t kWork = 0x801DC208, kWorkBytes = 0xA4;
  constexpr uint32_t kAngles = 0x801DC290, kAnimRequest = 0x801DC29C;
  constexpr uint32_t kBank = 0x801E4000;
  constexpr uint32_t kEquipBytes = 0x800B5320;  // in use, out, equipped, ...
  constexpr uint32_t kStart = 0x0008;
  for (uint32_t k = 0; k < 13; ++k) poke16(kWeaponList + 2 * k, 13 - k);
  for (uint32_t w : {7u, 8u, 1u, 13u}) own(w);  // entries 6, 5, 12 and 0
  for (uint32_t w = 1; w <= 13; ++w)
    for (uint32_t kind = 0; kind < 5; ++kind) poke8(kWeaponRecs + 8 * w + kind, 3);
  for (uint32_t kind = 1; kind < 5; ++kind) poke8(kWeaponRecs + 8 * 7 + kind, 1);
  poke8(kWeaponRecs + 8 * 7, 2);
  for (uint32_t i = 0; i < 20; ++i) poke16(kPriceTable + 40 * 6 + 2 * i, 100 + i);
  poke16(kPriceTable + 40 * 6 + 2 * 2, 37);  // entry 6, kind 0, level 2
  poke16(kPriceTable + 40 * 7 + 2 * 2, 55);  // the row of entry 7 (or of weapon 7)

  using F = port_test::GameTest::field_value;
  auto at = [](uint32_t field) { return field - kWork; };
  const uint32_t counter = at(kCounter), selection = at(kSelection), direction = at(kDirection),
                 result = at(kResult), step = at(kSubSubState), anim = at(kAnimRequest);
  const std::vector<F> angles_cleared = {{at(kAngles), 2, 0}, {at(kAngles) + 2, 2, 0},
                                         {at(kAngles) + 4, 2, 0}};
  auto with = [](std::vector<F> a, const std::vector<F>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::string text = "MojiTaskExec(0, " + std::to_string(kBank) + ", ";
  const std::vector<std::string> question = {"func_80053AA4(0)", "func_8005C24C(6)", text + "131)"};
  const std::vector<std::string> chosen = {"func_80053AA4(0)", "func_8005C224(370)", text + "153)"};
  struct wheel_case {
    const char* what;
    uint32_t counter, selection, direction, step, held, pressed;
    std::vector<F> writes;
    std::vector<std::string> calls;
  };
  const wheel_case cases[] = {
      {"the wheel still turns: nothing", 0xFFF0, 5, 1, 4, kDown, kCross | kTriangle, {}, {}},
      {"down onto an owned weapon", 0, 5, 0, 4, kDown, 0,
       with({{selection, 4, 6}, {counter, 2, 16}, {direction, 2, 0}}, angles_cleared), question},
      {"up from entry 0 wraps to entry 12", 0, 0, 0, 4, kUp, 0,
       with({{selection, 4, 12}, {counter, 2, 0xFFF0}, {direction, 2, 0}}, angles_cleared),
       {"func_80053AA4(0)", "func_8005C24C(12)", text + "131)"}},
      {"down from entry 12 wraps onto entry 0", 0, 12, 0, 4, kDown, 0,
       with({{selection, 4, 0}, {counter, 2, 16}, {direction, 2, 0}}, angles_cleared),
       {"func_80053AA4(0)", "func_8005C24C(0)", text + "131)"}},
      {"onto a weapon not owned: turns on, the direction kept, buttons ignored", 0, 3, 0, 4,
       kDown, kCross | kTriangle, {{selection, 4, 4}, {counter, 2, 16}, {direction, 2, 1}}, {}},
      {"the kept direction turns on by itself onto an owned weapon", 0, 7, 0xFFFF, 4, 0, 0,
       with({{selection, 4, 6}, {counter, 2, 0xFFF0}, {direction, 2, 0}}, angles_cleared),
       question},
      {"at rest on an owned weapon, nothing pressed", 0, 6, 0, 4, 0, 0, {{selection, 4, 6}}, {}},
      {"triangle backs out", 0, 6, 0, 4, 0, kTriangle,
       {{selection, 4, 6}, {result, 2, 2}, {step, 1, 5}}, {"func_80053AA4(0)", "func_80053AA4(1)"}},
      {"cross chooses: kind 0's price at the weapon's level", 0, 6, 0, 4, 0, kCross,
       {{selection, 4, 6}, {result, 2, 1}, {anim, 2, 8}}, chosen},
      {"start chooses as cross does", 0, 6, 0, 4, 0, kStart,
       {{selection, 4, 6}, {result, 2, 1}, {anim, 2, 8}}, chosen},
      {"triangle and cross together: triangle first, then the choice", 0, 6, 0, 7, 0,
       kTriangle | kCross, {{selection, 4, 6}, {result, 2, 1}, {step, 1, 8}, {anim, 2, 8}},
       with_calls({"func_80053AA4(0)", "func_80053AA4(1)"}, chosen)},
      {"a move and a choice in one frame: the new entry's price", 0, 5, 0, 4, kDown, kCross,
       with({{selection, 4, 6}, {counter, 2, 16}, {direction, 2, 0}, {result, 2, 1}, {anim, 2, 8}},
            angles_cleared),
       with_calls(question, chosen)},
  };
  for (const wheel_case& c : cases) {
    SCOPED_TRACE(c.what);
    fill_pattern(kWork, kWorkBytes);
    put_fields(kWork, {{counter, 2, c.counter}, {selection, 4, c.selection},
                       {direction, 2, c.direction}, {step, 1, c.step}});
    const std::vector<uint8_t> before = bytes(kWork, kWorkBytes);
    fill_pattern(kEquipBytes, 4);
    pads(c.held, c.pressed);
    empty_sound_queue();
    import_calls.clear();
    // The case's calls, in order (the owned-weapon tests of the entries are
    // the wheel's to make and left out).
    std::vector<port_test::expected_call> calls;
    for (const std::string& e : c.calls) {
      const std::string name = e.substr(0, e.find('('));
      port_test::expected_call x(name.c_str());
      for (size_t at = e.find('(') + 1; at < e.size() && e[at] != ')';) {
        const size_t end = e.find_first_of(",)", at);
        x.args.push_back(uint32_t(std::stoul(e.substr(at, end - at))));
        at = e[end] == ',' ? end + 2 : end;
      }
      calls.push_back(x);
    }
    expect_calls(calls, {"Sce_flag_test"});
    call(kShopInput);
    EXPECT_TRUE(writes_only(kWork, before, c.writes));
    std::vector<std::string> others;
    for (const port_test::import_call& i : import_calls)
      if (i.name != "Sce_flag_test" && i.name != "MojiTaskExec" && i.name != "func_80053AA4" &&
          i.name != "func_8005C224" && i.name != "func_8005C24C")
        others.push_back(i.name);
    EXPECT_TRUE(others.empty()) << testing::PrintToString(others);
    EXPECT_EQ(text_calls(), c.calls);
    EXPECT_TRUE(queued_sound_ids().empty()) << "no sound";
    EXPECT_TRUE(pattern_except(kEquipBytes, 4, {})) << "nothing equipped";
  }
}

// The shop's frames around its wheel: the tween to the panel with actor B
// turning, the panel's set-up and slide ending in the shop's question
// (message 131 over the list 130, the selection as its parameter); on the
// wheel window 3 shows message 2 every frame; cross chooses and opens the
// kind list (message 132, cursor 0, shown again once); triangle on the
// kind list goes back to the wheel and its question; triangle on the
// wheel closes window 3, turns the view back and hands back to the weapon
// question.
TEST_F(MenuWeaponsTest, TheShopOpensRunsItsWheelAndKindListAndCloses) {
  constexpr uint32_t kActorBHeading = 0x801EE800 + 86;
  constexpr uint32_t kStepWord = 0x801DC208;
  constexpr uint32_t kAnimRequest = 0x801DC29C;
  constexpr uint32_t kEquipped = kPlayer + 370;
  auto text = [](uint32_t window, uint32_t message) {
    return "MojiTaskExec(" + std::to_string(window) + ", " + std::to_string(0x801E4000) + ", " +
           std::to_string(message) + ")";
  };
  const std::vector<std::string> question = {"func_8005C24C(6)", text(0, 131), text(1, 130)};
  own(7);                                      // entry 6
  poke8(kEquipped, 7);
  poke16(0x801DC0A4 + 2 * 7, 6);               // weapon 7's wheel entry
  poke8(kWeaponRecs + 8 * 7, 1);               // kind 0 at level 1
  poke16(kPriceTable + 40 * 6 + 2 * 1, 42);
  poke16(kActorBHeading, 200);
  poke32(kStepWord, 0x00030503);               // the weapon branch's sub-state 3, the shop at 0
  poke16(kKindCursor, 3);
  pads(0, 0);

  shop_frame_away(tween_start_writes(panel_view()) + writes{{kSubSubState, 1, 1}});
  turning_frames(kShop, 16, 36, 2);
  EXPECT_EQ(peek8(kSubSubState), 2u);
  EXPECT_EQ(peek_s16(kActorBHeading), 200 + 16 * 36);
  expect_writes(panel_setup_writes());
  expect_calls(panel_init_calls());
  call(kShop);
  EXPECT_EQ(peek8(kSubSubState), 3u);
  EXPECT_EQ(peek_s16(0x801DC26C), -208);
  EXPECT_EQ(peek32(kSelection), 6u) << "the panel starts on the equipped weapon";
  text_calls();
  // The slide; at its end sub-sub-state 4, actor B's request, result 0.
  const writes arrived = {{kSubSubState, 1, 4}, {kAnim, 2, 8}, {kResult, 2, 0}};
  for (int i = 0; i < 15; ++i) shop_frame(slide_writes(arrived), {}, {});
  EXPECT_EQ(peek8(kSubSubState), 3u);
  EXPECT_TRUE(text_calls().empty());
  poke16(kResult, 5);
  // The slide's end: the shop's question over the list, the selection its
  // parameter.
  shop_frame(slide_writes(arrived), {},
             {{"func_8005C24C", {6}}, {"MojiTaskExec", {0, 0x801E4000, 131}}, {"MojiTaskExec", {1, 0x801E4000, 130}}}, {}, 1);
  EXPECT_EQ(peek8(kSubSubState), 4u);
  EXPECT_EQ(text_calls(), question);
  EXPECT_EQ(peek16(kAnimRequest), 8u);
  EXPECT_EQ(peek16(kResult), 0u);
  EXPECT_EQ(peek_s16(kCounter), 0) << "the wheel at rest as the panel is in place";

  // The wheel: cross chooses the weapon, and the kind list opens.
  pads(0, kCross);
  // The choice (result 1, actor B's request) before the display; after it
  // the kind list: sub-sub-state 5, refreshed, the result and cursor 0.
  shop_frame({{kResult, 2, 1}, {kAnim, 2, 8}},
             {{kSubSubState, 1, 5}, {kRefresh, 2, 1}, {kResult, 2, 0}, {kKindCursor, 2, 0}},
             {{"MojiTaskExec", {3, 0x801E4000, 2}}, owned_test(7), {"func_80053AA4", {0}},
              {"func_8005C224", {420}}, {"MojiTaskExec", {0, 0x801E4000, 153}}},
             {{"MojiTaskExec", {1, 0x801E4000, 132}}});
  EXPECT_EQ(text_calls(), (std::vector<std::string>{text(3, 2), "func_80053AA4(0)", "func_8005C224(420)",
                                                    text(0, 153), text(1, 132)}));
  EXPECT_EQ(peek8(kSubSubState), 5u);
  EXPECT_EQ(peek16(kResult), 0u);
  EXPECT_EQ(peek16(kKindCursor), 0u);
  EXPECT_EQ(peek16(kRefresh), 1u);
  // The kind list's first frame shows kind 0's price once.
  pads(0, 0);
  shop_frame({{kRefresh, 2, 0}}, {},
             {{"func_80053AA4", {0}}, {"func_8005C224", {420}}, {"MojiTaskExec", {0, 0x801E4000, 153}}});
  EXPECT_EQ(text_calls(), (std::vector<std::string>{"func_80053AA4(0)", "func_8005C224(420)", text(0, 153)}));
  EXPECT_EQ(peek16(kRefresh), 0u);
  shop_frame({}, {}, {});
  EXPECT_TRUE(text_calls().empty());
  // Triangle: back to the wheel and its question (result 2 before the
  // display, then the question's request, result 0, sub-sub-state 4).
  poke16(kAnimRequest, 0);
  pads(0, kTriangle);
  shop_frame({{kSubSubState, 1, 6}, {kResult, 2, 2}},
             {{kAnim, 2, 8}, {kResult, 2, 0}, {kSubSubState, 1, 4}}, {{"func_80053AA4", {0}}},
             {{"func_8005C24C", {6}}, {"MojiTaskExec", {0, 0x801E4000, 131}},
              {"MojiTaskExec", {1, 0x801E4000, 130}}});
  std::vector<std::string> back = {"func_80053AA4(0)"};
  back.insert(back.end(), question.begin(), question.end());
  EXPECT_EQ(text_calls(), back);
  EXPECT_EQ(peek8(kSubSubState), 4u);
  EXPECT_EQ(peek16(kResult), 0u);
  EXPECT_EQ(peek16(kAnimRequest), 8u);
  // A wheel frame with nothing pressed: window 3 again, no choice, no back.
  pads(0, 0);
  shop_frame({}, {}, {{"MojiTaskExec", {3, 0x801E4000, 2}}, owned_test(7)});
  EXPECT_EQ(text_calls(), std::vector<std::string>{text(3, 2)});
  EXPECT_EQ(peek8(kSubSubState), 4u);
  EXPECT_EQ(peek16(kResult), 0u);
  EXPECT_EQ(peek16(kKindCursor), 0u);
  EXPECT_EQ(peek16(kRefresh), 0u);
  // Triangle on the wheel leaves the shop in the same frame.
  pads(0, kTriangle);
  // Result 2 and the next sub-sub-state before the display; after it
  // result 0 and sub-sub-state 10.
  shop_frame({{kResult, 2, 2}, {kSubSubState, 1, 5}}, {{kResult, 2, 0}, {kSubSubState, 1, 10}},
             {{"MojiTaskExec", {3, 0x801E4000, 2}}, owned_test(7), {"func_80053AA4", {0}},
              {"func_80053AA4", {1}}});
  EXPECT_EQ(text_calls(), (std::vector<std::string>{text(3, 2), "func_80053AA4(0)", "func_80053AA4(1)"}));
  EXPECT_EQ(peek8(kSubSubState), 10u);
  EXPECT_EQ(peek16(kResult), 0u);
  pads(0, 0);
  expect_writes(tween_start_writes(actor_b_view()) + writes{{kSubSubState, 1, 11}});
  expect_calls({{"func_80053AA4", {3}}});
  call(kShop);
  EXPECT_EQ(text_calls(), std::vector<std::string>{"func_80053AA4(3)"});
  EXPECT_EQ(peek8(kSubSubState), 11u);
  turning_frames(kShop, 16, -36, 12);
  EXPECT_EQ(peek8(kSubSubState), 12u);
  EXPECT_EQ(peek_s16(kActorBHeading), 200);
  shop_frame_away({{kStepWord, 4, 0x0503}});
  EXPECT_EQ(peek32(kStepWord), 0x0503u);
}

// The kind list's confirmation, once the price message waits for a
// button: money enough goes to the confirmation (the price kept), too
// little to its message; either way the list window closes. After too
// little money the kind list opens again once window 0 has closed.
TEST_F(MenuWeaponsTest, TheKindListGoesToTheConfirmationOrSaysTheMoneyIsTooLittle) {
  auto text = [](uint32_t window, uint32_t message) {
    return "MojiTaskExec(" + std::to_string(window) + ", " + std::to_string(0x801E4000) + ", " +
           std::to_string(message) + ")";
  };
  own(7);  // entry 6
  poke8(kWeaponRecs + 8 * 7 + 2, 2);           // kind 2 at level 2
  poke16(kPriceTable + 40 * 6 + 16 + 2 * 2, 31);
  const struct {
    uint32_t money, step;
    std::string message;
  } cases[] = {{310, 7, text(0, 134)}, {309, 6, text(0, 133)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.money);
    poke32(kSelection, 6);
    poke16(kKindCursor, 2);
    poke16(kRefresh, 0);
    poke16(kResult, 0);
    poke32(kPrice, 0);
    poke8(kSubSubState, 5);
    poke32(kMoney, c.money);
    poke32(kTextStatus, 0x88020000);  // window 0's price message waits for a button
    pads(0, kCross);
    text_calls();
    // The money tested against the price (-310) and the outcome's message,
    // then the display, then the list window closed.
    // Accepted: the price kept and result 3, else result 1, with actor B's
    // request and the refresh cleared before the display; after it result 0
    // and the outcome's sub-sub-state.
    writes input = {{kResult, 2, c.step == 7 ? 3u : 1u}, {kAnim, 2, 8}, {kRefresh, 2, 0}};
    if (c.step == 7) input.push_back({kPrice, 4, 310});
    shop_frame(input, {{kResult, 2, 0}, {kSubSubState, 1, c.step}},
               {{"func_80053AA4", {0}},
                {"func_8004327C", {uint32_t(-310)}},
                {"MojiTaskExec", {0, 0x801E4000, c.step == 7 ? 134u : 133u}}},
               {{"func_80053AA4", {1}}});
    EXPECT_EQ(peek8(kSubSubState), c.step);
    EXPECT_EQ(peek16(kResult), 0u);
    EXPECT_EQ(peek32(kPrice), c.step == 7 ? 310u : 0u);
    EXPECT_EQ(text_calls(), (std::vector<std::string>{"func_80053AA4(0)", c.message, "func_80053AA4(1)"}));
  }
  pads(0, 0);
  poke32(kTextStatus, 0x88000000);
  shop_frame({}, {}, {});
  EXPECT_EQ(peek8(kSubSubState), 6u) << "window 0 still open";
  poke32(kTextStatus, 0);
  text_calls();
  shop_frame({}, {{kSubSubState, 1, 5}, {kRefresh, 2, 1}}, {},
             {{"MojiTaskExec", {1, 0x801E4000, 132}}});
  EXPECT_EQ(peek8(kSubSubState), 5u);
  EXPECT_EQ(peek16(kRefresh), 1u);
  EXPECT_EQ(text_calls(), std::vector<std::string>{text(1, 132)});
}

// The shop's sub-sub-states above 12 do nothing.
TEST_F(MenuWeaponsTest, ShopStepsAboveTwelveDoNothing) {
  constexpr uint32_t kStepWord = 0x801DC208;
  for (const uint32_t step : {13u, 14u, 255u}) {
    SCOPED_TRACE(step);
    poke32(kStepWord, 0x00030503 | step << 24);
    poke16(kResult, 2);
    pads(0, kCross | kTriangle);
    const std::vector<uint8_t> before = bytes(kStepWord, 0xA4);
    expect_calls({});
    call(kShop);
    EXPECT_EQ(bytes(kStepWord, 0xA4), before);
  }
}

}  // namespace menu_weapons_test
