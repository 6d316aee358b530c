// Every screen of the hub in the running game, as the compiled menu
// module runs it: a save continued in stage 0's room 1 (the player owns the
// power shot and carries the rest's two items), the hub's door, then one
// screen after another from the hub's first question: the home menu, talk,
// the weapon question, the equip screen (the power shot equipped), the
// shop and its upgrade kinds (one level bought), the rest (the items
// combined), travel back to the room the hub was entered from (the stage
// loaded again and the hub opened there anew), the save menu and the
// goodbye, back in the room. Each screen's windows show their frames and
// texts at the places the disc's messages put them.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "port/devices/pads.h"
#include "tests/e2e/hub_player.h"
#include "tests/e2e/overlay_watch.h"
#include "tests/support/synthetic_disc/synthetic_disc.h"
#include "tests/support/synthetic_disc/synthetic_menu.h"
#include "tests/support/synthetic_disc/synthetic_save.h"
#include "tests/support/synthetic_disc/synthetic_stage00.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace e2e {
namespace hub_screens_test {

namespace {

constexpr uint32_t kStageLoads = 0x800C1B72;     // +1 per stage load
constexpr uint32_t kEquipped = 0x800B5322;       // the equipped special weapon
constexpr uint32_t kWeaponLevels = 0x800B56A4;   // 8 bytes by weapon id: level by kind
constexpr uint32_t kMoney = 0x800C1B2C;
constexpr uint32_t kSceFlags = 0x800BE378;
constexpr uint32_t kTextStatus = 0x80098A58;
constexpr uint32_t kKindListLive = 0x20000;     // window 1's grid decides while window 0 is open
constexpr uint32_t kWheelCounter = 0x801DC212;
constexpr uint32_t kTriangle = 0x1000;
constexpr uint32_t kPowerShot = synthetic::kHubWheelFirstWeapon;
constexpr uint16_t kItemFlags[2] = {1280 + synthetic::kHubRecipe[0], 1280 + synthetic::kHubRecipe[1]};

struct place {
  int x, y;
};
// Glyph k of line n of a window: its block covers x + 1 + 12k .. x + 9 +
// 12k, y + 1 + 12n .. y + 10 + 12n; the frame's top edge lies one pixel
// above its margin of 4.
place glyph(const synthetic::card_window& w, int line, int k) {
  return {w.x + 4 + 12 * k, w.y + 5 + 12 * line};
}
place top_edge(const synthetic::card_window& w) { return {w.x + 36, w.y - 5}; }

// The weapon panel once slid in (its left edge at x 0, its top at y 8):
// its three pieces, the name label, the five gauges' rows (the power
// shot's levels: 20 pixels from x 54), a point 26 pixels along the first
// row (inside a 40-pixel gauge, outside a 20-pixel one) and one 46 along
// (inside 60 only).
constexpr place kPanelPieces[3] = {{60, 50}, {165, 60}, {30, 150}};
constexpr place kNameLabel = {60, 92};
constexpr place kGaugeRows[5] = {{60, 108}, {60, 120}, {60, 132}, {60, 144}, {60, 156}};
constexpr place kGauge40 = {80, 108}, kGauge60 = {100, 108};

// One screen of the run: it is up while `up` holds; `settle` frames into
// it the run takes its picture at `points` (and `look` whatever else),
// then the player's buttons come from `act` until the screen is left.
struct screen {
  const char* name;
  std::function<bool()> up;
  uint32_t settle;
  std::vector<place> points;
  std::vector<uint16_t> expected;
  std::function<uint32_t(uint32_t frame)> act;
  std::function<void()> look = [] {};
};

class HubScreensTest : public HubPlayerTest {
 protected:
  static uint32_t hub_sub() { return peek8(kHubMenu + 2); }
  static uint32_t hub_subsub() { return peek8(kHubMenu + 3); }
  static uint32_t window(uint32_t w) { return peek32(kWindows + 196 * w); }
  // Window w's menu waits for the player (latched, not idle).
  static bool waits(uint32_t w) { return (window(w) & 0x81400800) == 0x81000800; }
  static bool flag(uint32_t n) { return peek8(kSceFlags + n / 8) & (0x80 >> (n % 8)); }
  static bool wheel_still() { return peek16(kWheelCounter) == 0; }

  // The player's answer to window w's menu: the cursor moved to `item`,
  // then cross, on every other frame while the menu waits.
  static std::function<uint32_t(uint32_t)> pick(uint32_t w, uint32_t item) {
    return [w, item](uint32_t f) -> uint32_t {
      if (f % 2 || !waits(w)) return 0;
      return answer(w) < item ? kHubDown : answer(w) > item ? kHubUp : kHubCross;
    };
  }
  // A button pressed on every other frame while `still` holds.
  static std::function<uint32_t(uint32_t)> press(uint32_t button, std::function<bool()> still) {
    return [button, still](uint32_t f) -> uint32_t { return f % 2 || !still() ? 0 : button; };
  }
  static std::function<uint32_t(uint32_t)> wait() {
    return [](uint32_t) -> uint32_t { return 0; };
  }
};

// The weapon question and its list in window 1 (the cursor on its first
// item).
std::vector<place> weapon_question_points() {
  using synthetic::kHubWeaponListWindow, synthetic::kHubWindow;
  return {glyph(kHubWindow, 0, 0),          glyph(kHubWindow, 0, 1),
          top_edge(kHubWindow),             glyph(kHubWeaponListWindow, 0, 0),
          glyph(kHubWeaponListWindow, 0, 1), glyph(kHubWeaponListWindow, 1, 0),
          glyph(kHubWeaponListWindow, 2, 0), top_edge(kHubWeaponListWindow)};
}

TEST_F(HubScreensTest, EveryHubScreenOpensDrawsAndLeavesBackToTheRoom) {
  using namespace synthetic;
  saved_game game;
  game.stage = 0;
  game.room = 1;
  game.x = kHubPlaces[0].x;
  game.y = kHubPlaces[0].y;
  game.z = kHubPlaces[0].z;
  game.flags = {uint16_t(1216 + kPowerShot), kItemFlags[0], kItemFlags[1]};
  game.money = 80;
  home_.write("card1.mcd", card_with_saves({game}));
  overlay_watch watch;

  const uint16_t edge = 0x7FFF, black = 0;
  const uint16_t cursor = font(96);
  // What the run saw besides the pictures.
  struct {
    uint32_t equipped = 0xFF, level_bought = 0xFF, money_bought = 0xFF;
    bool items_before = false, items_after = true, made_after = false;
    uint32_t loads_before = 0, loads_after = 0, travel_stage = 0xFF, travel_room = 0xFF;
    uint32_t stage = 0xFF, room = 0xFF;
    bool reloaded = false;
  } seen;

  const std::vector<screen> screens = {
      {"the first question", [] { return hub_step() == 1 && waits(0); }, 4,
       {glyph(kHubWindow, 0, 0), glyph(kHubWindow, 0, 1), glyph(kHubWindow, 0, 2),
        glyph(kHubWindow, 1, 0), glyph(kHubWindow, 1, 1), glyph(kHubWindow, 2, 0),
        glyph(kHubWindow, 2, 1), top_edge(kHubWindow)},
       {cursor, font('S'), font('A'), dim('L'), dim('E'), dim('M'), dim('E'), edge},
       pick(0, 2),
       [&] {
         seen.items_before = flag(kItemFlags[0]) && flag(kItemFlags[1]);
         seen.loads_before = peek16(kStageLoads);
       }},
      {"the home menu", [] { return hub_step() == 3 && hub_state() == 3 && waits(0); }, 4,
       {glyph(kHubHomeWindow, 0, 0), glyph(kHubHomeWindow, 0, 1), glyph(kHubHomeWindow, 1, 0),
        glyph(kHubHomeWindow, 1, 1), glyph(kHubHomeWindow, 2, 0), glyph(kHubHomeWindow, 3, 0),
        glyph(kHubHomeWindow, 4, 0), top_edge(kHubHomeWindow)},
       {cursor, font('T'), dim('W'), dim('E'), dim('R'), dim('T'), dim('L'), edge},
       pick(0, 0)},
      {"talk", [] { return hub_step() == 3 && hub_state() == 4 && hub_sub() == 1; }, 20,
       {glyph(kHubWindow, 0, 0), glyph(kHubWindow, 0, 1), glyph(kHubWindow, 0, 4), top_edge(kHubWindow)},
       {font('H'), font('E'), font('O'), edge},
       [](uint32_t) -> uint32_t { return kHubCross; }},
      {"the home menu again", [] { return hub_step() == 3 && hub_state() == 3 && waits(0); }, 4,
       {glyph(kHubHomeWindow, 0, 0), glyph(kHubHomeWindow, 0, 1)}, {cursor, font('T')}, pick(0, 1)},
      {"the weapon question", [] { return hub_state() == 5 && hub_sub() == 1 && waits(1); }, 4,
       weapon_question_points(),
       {font('W'), font('E'), edge, cursor, font('E'), dim('S'), dim('B'), edge}, pick(1, 0)},
      {"the equip screen",
       [] { return hub_sub() == 2 && hub_subsub() == 4 && wheel_still(); }, 20,
       {kPanelPieces[0], kPanelPieces[1], kPanelPieces[2], kNameLabel, kGaugeRows[0], kGaugeRows[1],
        kGaugeRows[2], kGaugeRows[3], kGaugeRows[4], kGauge40, glyph(kHubPanelWindow, 0, 0),
        glyph(kHubPanelWindow, 0, 4), top_edge(kHubPanelWindow)},
       {kHubPanelColour, kHubPanelColour, kHubPanelColour, kHubNameColour, kHubGaugeColour,
        kHubGaugeColour, kHubGaugeColour, kHubGaugeColour, kHubGaugeColour, black, font('E'),
        font('P'), edge},
       press(kHubCross, [] { return hub_subsub() == 4; })},
      {"the weapon equipped", [] { return hub_sub() == 2 && hub_subsub() == 6; }, 16,
       {glyph(kHubPanelWindow, 0, 0), glyph(kHubPanelWindow, 0, 7), kPanelPieces[0]},
       {font('E'), font('D'), kHubPanelColour}, wait(), [&] { seen.equipped = peek8(kEquipped); }},
      {"the weapon question again", [] { return hub_state() == 5 && hub_sub() == 1 && waits(1); },
       4, {glyph(kHubWeaponListWindow, 0, 0)}, {cursor}, pick(1, 1)},
      {"the shop", [] { return hub_sub() == 3 && hub_subsub() == 4 && wheel_still(); }, 20,
       {kPanelPieces[0], kNameLabel, kGaugeRows[0], kGauge40, glyph(kHubPanelWindow, 0, 0),
        glyph(kHubPanelWindow, 0, 1), glyph(kHubShopListWindow, 0, 0),
        glyph(kHubShopListWindow, 0, 3), top_edge(kHubShopListWindow), glyph(kHubHelpWindow, 0, 0),
        glyph(kHubHelpWindow, 0, 7), glyph(kHubHelpWindow, 0, 12), top_edge(kHubHelpWindow)},
       {kHubPanelColour, kHubNameColour, kHubGaugeColour, black, font('W'), font('H'), font('S'),
        font('P'), edge, font('T'), font('E'), font('K'), edge},
       press(kHubCross, [] { return hub_subsub() == 4; })},
      {"the upgrade kinds",
       [] { return hub_sub() == 3 && hub_subsub() == 5 && (peek32(kTextStatus) & kKindListLive); },
       20,
       {glyph(kHubPanelWindow, 0, 0), glyph(kHubPanelWindow, 0, 4), glyph(kHubShopListWindow, 0, 0),
        glyph(kHubShopListWindow, 0, 1), glyph(kHubShopListWindow, 1, 0),
        glyph(kHubShopListWindow, 4, 0), kGaugeRows[0], kGauge40, kGauge60},
       // The kinds' list shows no cursor while window 0 is open; the first
       // kind is the selected one. The first row previews the next level
       // (40) over the current one.
       {font('P'), font('E'), font('P'), font('O'), dim('S'), dim('C'), kHubGaugeColour,
        kHubGaugeColour, black},
       press(kHubCross, [] { return hub_subsub() == 5; })},
      {"the price question", [] { return hub_sub() == 3 && hub_subsub() == 7 && waits(0); }, 4,
       {glyph(kHubPanelWindow, 0, 0), glyph(kHubPanelWindow, 0, 1), glyph(kHubPanelWindow, 1, 0),
        glyph(kHubPanelWindow, 1, 1), glyph(kHubPanelWindow, 2, 0)},
       {font('B'), font('U'), cursor, font('Y'), dim('N')}, pick(0, 0)},
      {"the level bought", [] { return hub_sub() == 3 && hub_subsub() == 9; }, 12,
       {glyph(kHubPanelWindow, 0, 0), glyph(kHubPanelWindow, 0, 5)}, {font('B'), font('T')}, wait(),
       [&] {
         seen.level_bought = peek8(kWeaponLevels + 8 * kPowerShot);
         seen.money_bought = peek32(kMoney);
       }},
      {"the upgrade kinds again",
       [] { return hub_sub() == 3 && hub_subsub() == 5 && (peek32(kTextStatus) & kKindListLive); },
       20, {kGaugeRows[0], kGauge40, kGauge60}, {kHubGaugeColour, kHubGaugeColour, kHubGaugeColour},
       press(kTriangle, [] { return hub_subsub() == 5; })},
      {"the shop again", [] { return hub_sub() == 3 && hub_subsub() == 4 && wheel_still(); }, 20,
       {kGaugeRows[0], kGauge40, kGauge60}, {kHubGaugeColour, kHubGaugeColour, black},
       press(kTriangle, [] { return hub_subsub() == 4; })},
      {"the weapon question, leaving", [] { return hub_state() == 5 && hub_sub() == 1 && waits(1); },
       4, {glyph(kHubWeaponListWindow, 2, 0)}, {dim('B')}, pick(1, 2)},
      {"the home menu, to rest", [] { return hub_step() == 3 && hub_state() == 3 && waits(0); }, 4,
       {}, {}, pick(0, 2)},
      {"the rest question", [] { return hub_state() == 6 && hub_sub() == 1 && waits(0); }, 4,
       {glyph(kHubWindow, 0, 0), glyph(kHubWindow, 0, 1), glyph(kHubWindow, 1, 0), top_edge(kHubWindow)},
       {cursor, font('R'), dim('B'), edge}, pick(0, 0)},
      // The rest's sixty frames behind the fade's black.
      {"resting", [] { return hub_state() == 6 && hub_sub() == 2 && hub_subsub() == 2; }, 20,
       {{160, 120}, {8, 8}, {312, 232}, kPanelPieces[0]}, {black, black, black, black}, wait()},
      {"rested", [] { return hub_state() == 6 && hub_sub() == 2 && hub_subsub() == 6; }, 20,
       {glyph(kHubWindow, 0, 0), glyph(kHubWindow, 0, 7), top_edge(kHubWindow)},
       {font('C'), font('D'), edge}, wait(), [&] {
         seen.items_after = flag(kItemFlags[0]) || flag(kItemFlags[1]);
         seen.made_after = flag(kHubRecipeFlag);
       }},
      {"the home menu, to travel", [] { return hub_step() == 3 && hub_state() == 3 && waits(0); }, 4,
       {}, {}, pick(0, 3)},
      {"travel", [] { return hub_state() == 7 && hub_sub() == 1 && waits(0); }, 4,
       {glyph(kHubTravelWindow, 0, 0), glyph(kHubTravelWindow, 0, 1), glyph(kHubTravelWindow, 7, 0),
        glyph(kHubTravelWindow, 8, 0), glyph(kHubTravelWindow, 9, 0), glyph(kHubTravelWindow, 9, 3),
        top_edge(kHubTravelWindow)},
       {cursor, font('F'), dim('G'), dim('B'), dim('H'), dim('E'), edge}, pick(0, 9)},
      // The stage loaded again while the hub ran: the game reloads the menu
      // overlay for the place travelled to.
      {"travelled", [] { return sub() == 5 && step() == 3; }, 1, {}, {}, wait(), [&] {
         seen.reloaded = true;
         seen.travel_stage = peek8(kGameStatus + 0x50);
         seen.travel_room = peek8(kGameStatus + 0x51);
         seen.loads_after = peek16(kStageLoads);
       }},
      {"the first question there", [] { return hub_step() == 1 && waits(0); }, 4,
       {glyph(kHubWindow, 2, 0)}, {dim('M')}, pick(0, 0)},
      {"the save menu", [] { return hub_step() == 4 && hub_state() == 3 && waits(0); }, 4,
       {glyph(kHubWindow, 0, 0), glyph(kHubWindow, 1, 0), glyph(kHubWindow, 1, 1),
        glyph(kHubWindow, 3, 0), top_edge(kHubWindow)},
       {dim('H'), cursor, font('S'), dim('B'), edge}, pick(0, 3)},
      {"the first question, leaving", [] { return hub_step() == 1 && waits(0); }, 4, {}, {},
       pick(0, 1)},
      {"the goodbye", [] { return hub_step() == 2 && (window(0) & 0x80000000); }, 6,
       {glyph(kHubWindow, 0, 0), glyph(kHubWindow, 0, 1), glyph(kHubWindow, 0, 2)},
       {font('B'), font('Y'), font('E')}, wait()},
      {"the room", [] { return sub() == 3 && step() == 2 && calm(); }, 10, {}, {}, wait(), [&] {
         seen.stage = peek8(kGameStatus + 0x50);
         seen.room = peek8(kGameStatus + 0x51);
         close_window();
       }},
  };

  std::vector<std::vector<uint16_t>> pictures(screens.size());
  std::vector<uint16_t> room;
  size_t at = 0;
  uint32_t up_for = 0;
  bool loaded = false, door = false, pictured = false;
  const int status = run(
      {"--vblanks", "9000", "--card1", home_.file("card1.mcd")},
      title_menu(1, [&](uint32_t f) -> uint32_t {
        if (!loaded) {
          if (peek8(kCardWork + 4) == 3) loaded = true;
          return card_screen(f, false);
        }
        // In the room: a few frames of play, then the hub's door.
        if (!door) {
          if (sub() == 5) {
            door = true;
          } else {
            if (sub() != 3 || step() != 2 || !calm() || ++up_for < 10) return 0;
            return kHubDoorButtons;
          }
          up_for = 0;
        }
        const screen& s = screens[at];
        if (!s.up()) {
          if (pictured) {
            ++at;
            up_for = 0;
            pictured = false;
          }
          return 0;
        }
        if (!pictured) {
          if (++up_for < s.settle) return 0;
          for (place p : s.points) pictures[at].push_back(shown(p.x, p.y));
          s.look();
          if (at + 1 == screens.size()) room = room1_picture();
          pictured = true;
        }
        return s.act(f);
      }));
  ASSERT_EQ(status, 0) << "at " << screens[std::min(at, screens.size() - 1)].name << "\n" << err_;
  ASSERT_EQ(at, screens.size() - 1) << "the run stopped at " << screens[at].name << "\n" << err_;
  EXPECT_NE(err_.find("game64: running compiled q5_sup overlay"), std::string::npos) << err_;
  EXPECT_EQ(overlay_watch::foreign(), "") << "overlay code on the interpreter";
  for (size_t i = 0; i < screens.size(); ++i)
    EXPECT_EQ(pictures[i], screens[i].expected) << screens[i].name;

  // The equip screen equipped the power shot; the shop raised its first
  // kind to level 1 for ten times the price (80 - 50); the rest turned the
  // two items into the recipe's.
  EXPECT_EQ(seen.equipped, kPowerShot);
  EXPECT_EQ(seen.level_bought, 1u);
  EXPECT_EQ(seen.money_bought, 30u);
  EXPECT_TRUE(seen.items_before);
  EXPECT_FALSE(seen.items_after);
  EXPECT_TRUE(seen.made_after);
  // Travel to the hub's own room (the tenth answer) loaded stage 0's room
  // 1 again, once.
  EXPECT_TRUE(seen.reloaded);
  EXPECT_EQ(seen.travel_stage, 0u);
  EXPECT_EQ(seen.travel_room, 1u);
  EXPECT_EQ(seen.loads_after, seen.loads_before + 1);
  // Back in the room after the goodbye, drawn as a fresh entry shows it.
  EXPECT_EQ(seen.stage, 0u);
  EXPECT_EQ(seen.room, 1u);
  EXPECT_EQ(room, room1_expected());
}

}  // namespace

}  // namespace hub_screens_test
}  // namespace e2e
