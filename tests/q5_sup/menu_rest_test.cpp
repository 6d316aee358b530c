// Resting in the hub and the item combination by the recipe table, on the
// game's own scenario flags and sound queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_sup/menu_effects.h"
#include "tests/support/overlay_harness.h"

namespace menu_rest_test {

constexpr uint32_t kRest = 0x801DB2AC;
constexpr uint32_t kCombine = 0x801DB43C;
constexpr uint32_t kStepWord = 0x801DC208;
constexpr uint32_t kSubSubState = 0x801DC20B;
constexpr uint32_t kRestTimer = 0x801DC2A9;
constexpr uint32_t kCombined = 0x801DC2AA;
constexpr uint32_t kAnimRequest = 0x801DC29C;
constexpr uint32_t kRecipes = 0x801DBE90;
constexpr uint32_t kSceFlags = 0x800BE378;
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kTextStatus = 0x80098A58;

// Items n are flags 1280 + n; a recipe's result r is flag r + 756.
constexpr uint32_t item(uint32_t n) { return 1280 + n; }
constexpr uint32_t result(uint32_t r) { return r + 756; }
constexpr uint32_t recipe(uint32_t a, uint32_t b, uint32_t c) { return 0xAB000000 | c << 16 | b << 8 | a; }

using menu_effects::writes;

class MenuRestTest : public menu_effects::MenuEffects<port_test::OverlayTest> {
 protected:
  MenuRestTest() : MenuEffects({&q5_sup::kModule}) {
    also_writes(0x801DC208, 0xA4);  // Menu_work, the overlay's work area
    also_writes(0x80098A58, 4);  // the text status word, which the window stand-ins set
    load(&q5_sup::kModule);
    empty_sound_queue();
    answer_import("func_80017C30", [this](const port_test::import_call& c) {
      fades.push_back(c.args[0]);
      return 0u;
    });
    answer_import("MojiTaskExec", [this](const port_test::import_call& c) {
      messages.push_back(c.args[2]);
      poke32(kTextStatus, 0x88000000);
      return 1u;
    });
  }
  void set_flag(uint32_t n) { poke8(kSceFlags + n / 8, peek8(kSceFlags + n / 8) | (0x80u >> (n % 8))); }
  bool flag(uint32_t n) { return (peek8(kSceFlags + n / 8) & (0x80u >> (n % 8))) != 0; }
  // A frame of the rest whose whole effect is `w`, making `calls`.
  void rest(const writes& w, std::vector<port_test::expected_call> calls = {}) {
    expect_writes(w);
    expect_calls(std::move(calls));
    call(kRest);
  }
  std::vector<uint32_t> fades, messages;
};

// The combination's calls for a recipe table and the items held: each
// recipe (up to a first item of 255) tests its items in order up to the
// first one missing; with all held it takes them and sets its
// result; then the outcome's sound (138 made, 139 not). The items are taken
// last first (c, b, then a).
std::vector<port_test::expected_call> combine_calls(const std::vector<uint32_t>& table,
                                                    std::vector<uint32_t> held) {
  std::vector<port_test::expected_call> out;
  bool made = false;
  for (size_t i = 0; i + 1 < table.size() + 1; i += 2) {
    const uint32_t w = table[i];
    if ((w & 0xFF) == 255) break;
    std::vector<uint32_t> items;
    for (uint32_t k = 0; k < 3; ++k)
      if (((w >> (8 * k)) & 0xFF) != 255) items.push_back((w >> (8 * k)) & 0xFF);
    bool all = true;
    for (uint32_t n : items) {
      out.push_back({"Sce_flag_test", {item(n)}});
      if (std::find(held.begin(), held.end(), n) == held.end()) {
        all = false;
        break;
      }
    }
    if (!all) continue;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      const uint32_t n = *it;
      out.push_back({"Sce_flag_off", {item(n)}});
      held.erase(std::find(held.begin(), held.end(), n));
    }
    out.push_back({"Sce_flag_on", {result(table[i + 1])}});
    made = true;
  }
  out.push_back({"Sound_call", {made ? 138u : 139u, port_test::any_word}});
  return out;
}

// The rest: fade 9, sixty frames once the fade has ended, the combination
// and fade 1, then once that has ended the message of the outcome with actor
// B's request, and the home question again when it has been read.
TEST_F(MenuRestTest, TheRestFadesOutWaitsSixtyFramesCombinesAndSaysSo) {
  for (const bool made : {true, false}) {
    SCOPED_TRACE(made ? "something combined" : "nothing combined");
    fill(kSceFlags, 256, 0);
    fades.clear();
    messages.clear();
    poke32(kStepWord, 0x00020603);
    put_words(kRecipes, {recipe(1, 255, 255), 7, recipe(255, 0, 0)});
    if (made) set_flag(item(1));
    rest({{kSubSubState, 1, 1}}, {{"func_80017C30", {9}}});
    EXPECT_EQ(fades, std::vector<uint32_t>{9});
    poke16(kFadeWord, 0xFFFF);
    rest({});
    EXPECT_EQ(peek8(kSubSubState), 1u) << "waits for the fade";
    poke16(kFadeWord, 0);
    // The timer set to 60, then counted down a frame at a time.
    rest({{kRestTimer, 1, 60}, {kSubSubState, 1, 2}});
    for (uint32_t left = 59; left >= 1; --left) rest({{kRestTimer, 1, left}});
    EXPECT_EQ(peek8(kSubSubState), 2u);
    rest({{kRestTimer, 1, 0}, {kSubSubState, 1, 3}});
    EXPECT_EQ(peek8(kSubSubState), 3u) << "after sixty frames";
    // The combination, then fade 1.
    std::vector<port_test::expected_call> combine =
        combine_calls({recipe(1, 255, 255), 7, recipe(255, 0, 0)},
                      made ? std::vector<uint32_t>{1} : std::vector<uint32_t>{});
    combine.push_back({"func_80017C30", {1}});
    rest({{kCombined, 1, made ? 1u : 0u}, {kSubSubState, 1, 4}}, combine);
    EXPECT_EQ(fades, (std::vector<uint32_t>{9, 1}));
    EXPECT_EQ(flag(result(7)), made);
    poke16(kFadeWord, 1);
    rest({});
    EXPECT_EQ(peek8(kSubSubState), 4u);
    poke16(kFadeWord, 0);
    rest({{kSubSubState, 1, 5}});
    rest(writes{{kAnimRequest, 2, 8}, {kSubSubState, 1, 6}} + text_running(),
         {{"MojiTaskExec", {0, 0x801E4000, made ? 21u : 23u}}});
    EXPECT_EQ(messages, std::vector<uint32_t>{made ? 21u : 23u});
    EXPECT_EQ(peek16(kAnimRequest), 8u);
    rest({});
    EXPECT_EQ(peek8(kSubSubState), 6u);
    poke32(kTextStatus, 0);
    rest({{kSubSubState, 1, 7}});
    rest({{kStepWord, 4, 0x0203}});
    EXPECT_EQ(peek32(kStepWord), 0x0203u);
  }
}

// The recipes, one pass in table order: the items each needs, consumed when
// it applies (a missing second item leaves the first held; an item an
// earlier recipe consumed is missing for a later one), the result flag set,
// the sound of the outcome and 1 when anything was made.
TEST_F(MenuRestTest, RecipesConsumeTheirItemsAndSetTheirResultsInOnePass) {
  const struct {
    const char* what;
    std::vector<uint32_t> table;
    std::vector<uint32_t> held;
    uint32_t made;
    std::vector<uint32_t> held_after;
    std::vector<uint32_t> results_set;
  } cases[] = {
      {"no held item starts a recipe", {recipe(1, 255, 255), 7, recipe(255, 0, 0)}, {2}, 0, {2}, {}},
      {"the table ends at once", {recipe(255, 1, 2), 7}, {1, 2}, 0, {1, 2}, {}},
      {"one item", {recipe(1, 255, 255), 7, recipe(255, 0, 0)}, {1, 3}, 1, {3}, {7}},
      {"a missing second item", {recipe(1, 2, 255), 7, recipe(255, 0, 0)}, {1}, 0, {1}, {}},
      {"two items", {recipe(1, 2, 255), 7, recipe(255, 0, 0)}, {1, 2}, 1, {}, {7}},
      {"three items, the third missing", {recipe(1, 2, 3), 7, recipe(255, 0, 0)}, {1, 2}, 0, {1, 2}, {}},
      {"three items, the second missing", {recipe(1, 2, 3), 7, recipe(255, 0, 0)}, {1, 3}, 0, {1, 3}, {}},
      {"three items", {recipe(1, 2, 3), 9, recipe(255, 0, 0)}, {1, 2, 3, 4}, 1, {4}, {9}},
      {"an item consumed earlier",
       {recipe(1, 2, 255), 7, recipe(2, 255, 255), 8, recipe(4, 255, 255), 10, recipe(255, 0, 0)},
       {1, 2, 4},
       1,
       {},
       {7, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill(kSceFlags, 256, 0);
    empty_sound_queue();
    fill(kRecipes, 64, 0xFF);
    for (size_t i = 0; i < c.table.size(); ++i) poke32(kRecipes + 4 * uint32_t(i), c.table[i]);
    for (uint32_t n : c.held) set_flag(item(n));
    expect_calls(combine_calls(c.table, c.held));
    EXPECT_EQ(call(kCombine), c.made);
    for (uint32_t n = 1; n <= 4; ++n) {
      const bool held = std::find(c.held_after.begin(), c.held_after.end(), n) != c.held_after.end();
      EXPECT_EQ(flag(item(n)), held) << "item " << n;
    }
    for (uint32_t r : {7u, 8u, 9u, 10u}) {
      const bool set = std::find(c.results_set.begin(), c.results_set.end(), r) != c.results_set.end();
      EXPECT_EQ(flag(result(r)), set) << "result " << r;
    }
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{c.made ? 138u : 139u});
  }
}

// A record with a third item but a second of 255: the 255 is no "fewer
// items" mark there, so flag 1280 + 255 is tested as the second item and,
// when set, taken with the others.
TEST_F(MenuRestTest, AThirdItemMakesA255SecondItemAFlagToTest) {
  const struct {
    const char* what;
    bool flag_255;
    uint32_t made;
  } cases[] = {{"flag 1535 clear", false, 0}, {"flag 1535 set", true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill(kSceFlags, 256, 0);
    empty_sound_queue();
    fill(kRecipes, 64, 0xFF);
    put_words(kRecipes, {recipe(1, 255, 3), 7, recipe(255, 0, 0)});
    set_flag(item(1));
    set_flag(item(3));
    if (c.flag_255) set_flag(1535);
    std::vector<port_test::expected_call> calls = {{"Sce_flag_test", {1281}}, {"Sce_flag_test", {1535}}};
    if (c.flag_255) {
      const std::vector<port_test::expected_call> taken = {
          {"Sce_flag_test", {1283}}, {"Sce_flag_off", {1283}}, {"Sce_flag_off", {1535}},
          {"Sce_flag_off", {1281}}, {"Sce_flag_on", {763}}};
      calls.insert(calls.end(), taken.begin(), taken.end());
    }
    calls.push_back({"Sound_call", {c.made ? 138u : 139u, port_test::any_word}});
    expect_calls(calls);
    EXPECT_EQ(call(kCombine), c.made);
    EXPECT_EQ(flag(item(1)), !c.flag_255);
    EXPECT_EQ(flag(item(3)), !c.flag_255);
    EXPECT_FALSE(flag(1535));
    EXPECT_EQ(flag(763), c.flag_255);
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{c.made ? 138u : 139u});
  }
}

// The rest's sub-sub-states past 7 do nothing.
TEST_F(MenuRestTest, SubSubStatesPastSevenDoNothing) {
  for (const uint32_t step : {8u, 9u, 255u}) {
    SCOPED_TRACE(step);
    const uint32_t word = 0x00020603 | step << 24;
    poke32(kStepWord, word);
    poke16(kFadeWord, 0);
    poke32(kTextStatus, 0);
    const std::vector<uint8_t> before = bytes(0x801DC208, 0xA4);
    expect_calls({});
    call(kRest);
    EXPECT_EQ(bytes(0x801DC208, 0xA4), before);
  }
}

}  // namespace menu_rest_test
