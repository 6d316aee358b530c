// The mods that change what the player owns: the weapon switch page,
// unlocking every weapon and buster part, and the money multiplier.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/core/binding/hooks.h"
#include "port/devices/pads.h"
#include "port/frontend/mods.h"
#include "port/frontend/mods_impl.h"
#include "port/frontend/text_screen.h"
#include "tests/frontend/mods/mods_fixture.h"

namespace weapons_test {

using namespace mods_test;

namespace {

constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kWeaponStat1 = 0x80037604;
constexpr uint32_t kRefill = 0x80037594;
constexpr uint32_t kFlagChange = 0x8002EE90;
constexpr uint32_t kSceFlagOn = 0x8001DA8C;
constexpr uint32_t kMoney = 0x80043294;

constexpr uint32_t kInUse = 0x800B5320;
constexpr uint32_t kEquipped = 0x800B5322;
constexpr uint32_t kShot = 0x800B5324;
constexpr uint32_t kUsable = 0x800B55FE;
constexpr uint32_t kOut = 0x800B55FF;
constexpr uint32_t kEquippedParts = 0x800B5600;
constexpr uint32_t kPartList = 0x800B5604;
constexpr uint32_t kMenuScreen = 0x800A38F0;

uint32_t record(int w) { return 0x800B56A4 + 8 * uint32_t(w); }

// The page in the panel: its rows below the four description lines.
constexpr int kFirst = 13, kLast = 24;

class WeaponsTest : public ModsTest {
 protected:
  void SetUp() override {
    ModsTest::SetUp();
    g_answers[kWeaponStat1] = [](const std::vector<uint32_t>& w) { return 100 + w[1]; };
  }
  void flag_on(uint32_t n) { poke8(0x800BE378 + n / 8, peek8(0x800BE378 + n / 8) | 0x80 >> (n & 7)); }
  bool flag(uint32_t n) { return (peek8(0x800BE378 + n / 8) & 0x80 >> (n & 7)) != 0; }
  mod_record* sw() { return mod_find("weapon_switch"); }
  std::string input(uint16_t presses, int32_t* result = nullptr) {
    return stderr_of([&] {
      int32_t r = sw()->page_input(sw(), presses);
      if (result) *result = r;
    });
  }
  std::string draw(bool focused = true) {
    text_screen_clear(text_screen_get());
    sw()->page_draw(sw(), text_screen_get(), kFirst, kLast, focused ? 1 : 0);
    return screen_log();
  }
  // The text of a screen row from column 4, without the blanks around it.
  static std::string screen_row(int row) {
    const text_screen* s = text_screen_get();
    std::string text;
    for (int c = 4; c < 40; ++c) text += s->chars[row][c] ? s->chars[row][c] : ' ';
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
  }
  // The last row of the page.
  std::string message() {
    draw();
    const text_screen* s = text_screen_get();
    std::string row(s->chars[kLast] + 4, s->chars[kLast] + 40);
    return row.substr(0, row.find_last_not_of(std::string(" \0", 2)) + 1);
  }
  uint8_t message_colour() { return text_screen_get()->colours[kLast][4]; }
  // Weapons 2 and 7 owned, 7 equipped and out, outside a town, pause menu
  // at its top screen.
  void set_owned() {
    flag_on(1216 + 2);
    flag_on(1216 + 7);
    poke8(record(2) + 1, 4);
    poke16(record(2) + 6, 30);
    poke8(record(7) + 1, 1);
    poke16(record(7) + 6, 50);
    poke8(kEquipped, 7);
    poke8(kInUse, 7);
    poke8(kOut, 1);
    poke8(kUsable, 1);
    poke8(kMenuScreen, 1);
  }
};

TEST_F(WeaponsTest, ThePageListsOwnedWeaponsWithTheirEnergy) {
  start_modded("weapon_switch");
  set_owned();
  poke8(kOut, 0);
  // The rows a player chooses from (refill and the list) two rows apart.
  EXPECT_EQ(draw(), expected_log({
                        {13, {{4, "Equipped: Roziru Riz"}}},
                        {14, {{14, "(put away)"}}},
                        {16, {{4, "> Refill energy"}, {27, "Off"}}},
                        {18, {{4, "    Vuvezo Rav"}}},
                        {20, {{4, "    Zovedar Azeziv"}, {27, "    30/-1"}}},
                        {22, {{4, "  * Roziru Riz"}, {27, "   50/107"}}},
                        {24, {{4, "Cross: equip  (* equipped)"}}},
                    }));
  const text_screen* s = text_screen_get();
  EXPECT_EQ(s->colours[13][4], 2);
  EXPECT_EQ(s->colours[14][14], 1);
  EXPECT_EQ(s->colours[16][4], 3);
  EXPECT_EQ(s->colours[16][27], 5);
  EXPECT_EQ(s->colours[22][33], 1);
  EXPECT_EQ(s->colours[24][4], 1);
  // Only weapons at levels 0-3 have a full energy to ask for.
  EXPECT_EQ(g_calls, (std::vector<game_call>{{kWeaponStat1, {kPlayer, 7, 0, 0}}}));

  // On the third weapon, refill on, the weapon out: no "(put away)".
  input(kPadDown);
  input(kPadDown);
  input(kPadDown);
  sw()->options[0].current = 1;
  poke8(kOut, 1);
  std::string screen = draw();
  EXPECT_EQ(screen.find("(put away)"), std::string::npos);
  EXPECT_NE(screen.find("  | " + std::string(4, ' ') + "  Refill energy" + std::string(8, ' ') +
                        "On\n"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("> * Roziru Riz"), std::string::npos) << screen;
  EXPECT_EQ(text_screen_get()->colours[16][27], 4);
  EXPECT_EQ(text_screen_get()->colours[22][4], 3);

  // Only the plain arm.
  port::mods_reset_for_tests();
  start_modded("weapon_switch");
  poke8(0x800BE410, 0);
  poke8(0x800BE411, 0);
  poke8(kEquipped, 0);
  EXPECT_EQ(draw(false), expected_log({
                             {13, {{4, "Equipped: Vuvezo Rav"}}},
                             {16, {{4, "  Refill energy"}, {27, "Off"}}},
                             {18, {{4, "  * Vuvezo Rav"}}},
                             {24, {{4, "No special weapons yet"}}},
                         }));

  // Switched off.
  stderr_of([&] { mod_set_enabled(sw(), 0); });
  EXPECT_EQ(draw(), expected_log({{13, {{4, "Switch it on to change weapons."}}}}));
  int32_t result = -1;
  input(kPadUp, &result);
  EXPECT_EQ(result, 1);
}

TEST_F(WeaponsTest, TheListScrollsAndHandsTheFocusBack) {
  start_modded("weapon_switch");
  set_owned();
  for (int w = 2; w <= 13; ++w) flag_on(1216 + w);  // all twelve and the arm: 13 entries
  for (int i = 0; i < 20; ++i) input(kPadDown);
  // Three rows of the list (18, 20, 22): the last three of the thirteen
  // entries (the arm, then weapons 2..13), weapons 11..13; "^" above them
  // says that the list goes on upwards.
  EXPECT_EQ(draw(), expected_log({
                        {13, {{4, "Equipped: Roziru Riz"}}},
                        {16, {{4, "  Refill energy"}, {27, "Off"}}},
                        {17, {{35, "^"}}},
                        {18, {{4, "    Zuzade Zuzo"}, {27, "    0/111"}}},
                        {20, {{4, "    Vozide Rar"}, {27, "    0/112"}}},
                        {22, {{4, ">   Vediruz Odivo"}, {27, "    0/113"}}},
                        {24, {{4, "Cross: equip  (* equipped)"}}},
                    }));
  EXPECT_EQ(text_screen_selected_row(text_screen_get()), 22);
  // Up through the list: it scrolls back one entry at a time.
  for (int i = 0; i < 3; ++i) input(kPadUp);
  const std::string screen = draw();
  EXPECT_NE(screen.find("  | " + std::string(4, ' ') + ">   Razuz Ivurazo"), std::string::npos)
      << screen;
  EXPECT_EQ(text_screen_selected_row(text_screen_get()), 18);
  // Entries above and below: both marks, pale, in the blank rows beside the
  // list.
  EXPECT_EQ(screen_row(17), "^");
  EXPECT_EQ(screen_row(23), "v");
  EXPECT_EQ(text_screen_get()->colours[17][35], 1);
  EXPECT_EQ(text_screen_get()->colours[23][35], 1);
  // At the top of the list only "v"; on the refill row the list stays.
  for (int i = 0; i < 9; ++i) input(kPadUp);
  draw();
  EXPECT_EQ(screen_row(17), "");
  EXPECT_EQ(screen_row(23), "v");
  input(kPadUp);
  draw();
  EXPECT_EQ(text_screen_selected_row(text_screen_get()), 16);
  EXPECT_EQ(screen_row(17), "");
  EXPECT_EQ(screen_row(23), "v");
  EXPECT_NE(screen_log().find("    Vuvezo Rav"), std::string::npos);
  int32_t result = -1;
  input(kPadUp, &result);
  EXPECT_EQ(result, 1);

  // Three entries fit: no mark at all.
  port::mods_reset_for_tests();
  start_modded("weapon_switch");
  poke8(0x800BE410, 0);
  poke8(0x800BE411, 0);
  set_owned();
  draw();
  EXPECT_EQ(screen_row(17), "");
  EXPECT_EQ(screen_row(23), "");
  // A fourth does not: "v".
  flag_on(1216 + 9);
  draw();
  EXPECT_EQ(screen_row(17), "");
  EXPECT_EQ(screen_row(23), "v");
}

// Wherever the focus is, the row it marks has a blank row above and below
// it, so the selection bar (its row and a line on either side) covers no
// other text; every text of the page stays in the page's rows. A list mark
// may stand in such a row, at column 35: "^" is drawn above its cell's last
// line and "v" below its first, which the bar's lines cover.
TEST_F(WeaponsTest, ChoosableRowsStandApart) {
  start_modded("weapon_switch");
  set_owned();
  for (int w = 2; w <= 13; ++w) flag_on(1216 + w);
  poke8(kOut, 0);
  auto blank_row = [](int row) {
    const text_screen* s = text_screen_get();
    for (int c = 0; c < 40; ++c)
      if (s->chars[row][c] != 0 && s->chars[row][c] != ' ' &&
          !(c == 35 && (s->chars[row][c] == '^' || s->chars[row][c] == 'v')))
        return false;
    return true;
  };
  for (int selection = 0; selection <= 13; ++selection) {
    SCOPED_TRACE(selection);
    draw();
    const int row = text_screen_selected_row(text_screen_get());
    ASSERT_GE(row, kFirst);
    ASSERT_LE(row, kLast - 2);
    EXPECT_TRUE(blank_row(row - 1));
    EXPECT_TRUE(blank_row(row + 1));
    for (int r = 0; r < 30; ++r)
      if (r < kFirst || r > kLast) { EXPECT_TRUE(blank_row(r)) << "row " << r; }
    input(kPadDown);
  }
}

TEST_F(WeaponsTest, CrossOnAWeaponEquipsItOrSaysWhyNot) {
  start_modded("weapon_switch");
  struct {
    const char* what;
    int w;
    uint32_t setup_address;  // a byte set before the cross (0: none)
    uint32_t setup_value;
    bool refill;
    std::string message;
    uint8_t colour;
    uint32_t equipped, in_use, out;
    std::vector<game_call> calls;
    std::string log;
  } cases[] = {
      {"not owned", 5, 0, 0, false, "Not owned", 5, 7, 7, 1, {}, ""},
      {"not at the top screen", 2, kMenuScreen, 4, false,
       "Go back to the top menu first", 5, 7, 7, 1, {}, ""},
      {"a shot under way", 2, kShot, 64, false,
       "A shot is on its way: try again", 5, 7, 7, 1, {}, ""},
      {"already equipped", 7, 0, 0, false, "Already equipped", 1, 7, 7, 1, {}, ""},
      {"in a town", 2, kUsable, 0, false,
       "Equipped: usable outside towns", 4, 2, 7, 1, {},
       "port: weapon_switch: equipped 2 (Zovedar Azeziv), was 7; in use 7, out 1, energy 30\n"},
      {"refill on the same weapon", 7, 0, 0, true, "Equipped: loads when you unpause", 4, 7, 7,
       1, {{kRefill, {0, 0, 0, 0}}, {kFlagChange, {8, 128, 0, 0}}},
       "port: weapon_switch: equipped 7 (Roziru Riz), was 7; in use 7, out 1, energy 50\n"},
      {"another weapon", 2, 0, 0, false, "Equipped: loads when you unpause", 4, 2, 2, 1,
       {{kFlagChange, {8, 128, 0, 0}}},
       "port: weapon_switch: equipped 2 (Zovedar Azeziv), was 7; in use 2, out 1, energy 30\n"},
      {"the plain arm", 0, kShot, 63, false,
       "Equipped: loads when you unpause", 4, 0, 0, 0, {{kFlagChange, {8, 128, 0, 0}}},
       "port: weapon_switch: equipped 0 (Vuvezo Rav), was 7; in use 0, out 0, energy 0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set_owned();
    poke8(kShot, 0);
    if (c.setup_address) poke8(c.setup_address, c.setup_value);
    sw()->options[0].current = c.refill ? 1 : 0;
    g_calls.clear();
    std::string log = stderr_of([&] { mods::weapon_switch_equip(c.w); });
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(g_calls, c.calls);
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(message_colour(), c.colour);
    EXPECT_EQ(peek8(kEquipped), c.equipped);
    EXPECT_EQ(peek8(kInUse), c.in_use);
    EXPECT_EQ(peek8(kOut), c.out);
    // A d-pad press clears the message.
    input(kPadDown);
    input(kPadUp);
    EXPECT_EQ(message(), "Cross: equip  (* equipped)");
  }
}

TEST_F(WeaponsTest, TheRefillRowFlipsAndWritesItsOption) {
  start_modded("weapon_switch");
  set_owned();
  EXPECT_EQ(input(kPadCross), "") << "written without a log line";
  EXPECT_EQ(sw()->options[0].current, 1);
  EXPECT_NE(config_file().find("weapon_switch.refill = On"), std::string::npos);
  input(kPadLeft);
  EXPECT_EQ(sw()->options[0].current, 0);
  EXPECT_NE(config_file().find("weapon_switch.refill = Off"), std::string::npos);
  // Circle on a weapon row equips it, through the list.
  input(kPadDown);
  input(kPadDown);
  input(kPadCircle);
  EXPECT_EQ(peek8(kEquipped), 2u);
}

class UnlockAllTest : public WeaponsTest {
 protected:
  // One blank's pad hooks.
  std::string blank() {
    return stderr_of([] {
      pad_record r;
      pad_record_reset(&r);
      mods_pad_filter(&r);
    });
  }
};

TEST_F(UnlockAllTest, AFirstPassPlansAndAppliesEverything) {
  start_modded("unlock_all");
  set_in_play();
  g_answers[kWeaponStat1] = [](const std::vector<uint32_t>& w) { return w[1] == 9 ? 0u : 200 + w[1]; };
  flag_on(1216 + 2);
  flag_on(1216 + 3);
  for (int w = 2; w <= 13; ++w)
    for (uint32_t i = 0; i < 8; ++i) poke8(record(w) + i, 0x77);
  // Inventory: parts 1, 5 equipped; 2, 3 listed. Flags: parts 1, 2 and 4.
  const uint8_t equipped[] = {1, 0, 5};
  for (int i = 0; i < 3; ++i) poke8(kEquippedParts + i, equipped[i]);
  poke8(kPartList + 0, 2);
  poke8(kPartList + 1, 3);
  flag_on(1280 + 0);
  flag_on(1280 + 1);
  flag_on(1280 + 3);

  EXPECT_EQ(blank(), "port: unlock_all: unlocked 10 special weapons and 30 Buster Parts\n");

  for (int w = 2; w <= 13; ++w) {
    SCOPED_TRACE(w);
    EXPECT_TRUE(flag(1216 + w));
    if (w <= 3) {
      EXPECT_EQ(peek32(record(w)), 0x77777777u) << "owned weapons untouched";
      continue;
    }
    EXPECT_EQ(peek32(record(w)), 0u);
    EXPECT_EQ(peek16(record(w) + 4), 0u);
    EXPECT_EQ(peek16(record(w) + 6), w == 9 ? 0u : 200u + w);
  }
  // Parts in the inventory with their flag clear: both flags set directly.
  for (uint32_t m : {2u, 4u}) {
    EXPECT_TRUE(flag(1280 + m)) << m;
    EXPECT_TRUE(flag(1408 + m)) << m;
  }
  EXPECT_FALSE(flag(1408 + 0)) << "a part already flagged is left alone";
  // Part 4 is flagged but not held: it goes into the first free byte.
  EXPECT_EQ(peek8(kPartList + 2), 4u);
  EXPECT_EQ(peek8(kPartList + 3), 0u);
  // The others are given through the game's flag routine.
  std::vector<game_call> expected;
  for (uint32_t w = 4; w <= 13; ++w) expected.push_back({kWeaponStat1, {kPlayer, w, 0, 0}});
  for (uint32_t m = 5; m < 32; ++m) expected.push_back({kSceFlagOn, {1280 + m, 0, 0, 0}});
  EXPECT_EQ(g_calls, expected);
}

TEST_F(UnlockAllTest, PassesRunEveryThirtyBlanksInPlay) {
  start_modded("unlock_all");
  // Nothing in play: the first blank's pass is skipped.
  EXPECT_EQ(blank(), "");
  EXPECT_TRUE(g_calls.empty());
  set_in_play();
  for (int i = 0; i < 29; ++i) EXPECT_EQ(blank(), "") << i;
  EXPECT_NE(blank(), "") << "the 30th blank runs a pass";
  // Everything owned and listed now (the fake flag routine lists nothing,
  // so list the given parts as the game would).
  for (uint32_t m = 0; m < 32; ++m) {
    flag_on(1280 + m);
    poke8(kPartList + m, m + 1);
  }
  for (int i = 0; i < 3; ++i) poke8(kEquippedParts + i, 0);
  g_calls.clear();
  for (int i = 0; i < 60; ++i) EXPECT_EQ(blank(), "");
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(UnlockAllTest, BadPartDataWarnsOnceAndChangesNothing) {
  struct {
    const char* what;
    uint32_t address;
    uint32_t value;
  } cases[] = {
      {"a part number of 40 in the list", kPartList + 7, 40},
      {"a part number of 33 equipped", kEquippedParts + 1, 33},
      {"part 3 twice", kPartList + 5, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    port::mods_reset_for_tests();
    start_modded("unlock_all");
    set_in_play();
    for (uint32_t a = 0x800BE378; a < 0x800BE478; ++a) poke8(a, 0);
    for (uint32_t i = 0; i < 32; ++i) poke8(kPartList + i, 0);
    for (uint32_t i = 0; i < 3; ++i) poke8(kEquippedParts + i, 0);
    poke8(kPartList + 0, 3);
    poke8(c.address, c.value);
    EXPECT_EQ(blank(), "port: unlock_all: part data looks wrong; changing nothing\n");
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(flag(1216 + 2));
    for (int i = 0; i < 29; ++i) blank();
    EXPECT_EQ(blank(), "") << "once until switched again";
    stderr_of([] {
      mod_set_enabled(mod_find("unlock_all"), 0);
      mod_set_enabled(mod_find("unlock_all"), 1);
    });
    EXPECT_EQ(blank(), "port: unlock_all: part data looks wrong; changing nothing\n");
  }
}

TEST_F(WeaponsTest, DorinMultiplierMultipliesGainsOnly) {
  start_modded("dorin_multiplier");
  struct {
    int option;  // 2x, 5x
    uint32_t amount, skip, which;
    uint32_t out;
  } cases[] = {
      {1, 250000, 0, 0, 999999},  {1, 10, 0, 1, 50},          {1, uint32_t(-10), 0, 0, uint32_t(-10)},
      {1, 10, 1, 0, 10},          {0, 10, 0, 0, 20},          {0, 0, 0, 0, 0},
      {0, 0x7FFFFFFF, 0, 0, 999999}, {0, 499999, 0, 0, 999998},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.amount << " " << c.skip);
    mod_find("dorin_multiplier")->options[0].current = c.option;
    g_calls.clear();
    const uint32_t w[3] = {c.amount, c.skip, c.which};
    mods_call(kMoney, 3, w);
    EXPECT_EQ(g_calls, (std::vector<game_call>{{kMoney, {c.out, c.skip, c.which, 0}}}));
  }
  stderr_of([] { mod_set_enabled(mod_find("dorin_multiplier"), 0); });
  g_calls.clear();
  const uint32_t w[3] = {10, 0, 0};
  mods_call(kMoney, 3, w);
  EXPECT_EQ(g_calls, (std::vector<game_call>{{kMoney, {10, 0, 0, 0}}}));
}

}  // namespace

}  // namespace weapons_test
