// The special weapon page: prompt, use switch, browsing and the stat bars.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/menu_fixture.h"

namespace menu_weapons_test {

namespace {

// Steps the special weapon page, page 5 of the menu, through its handler. Step 0 queues the file,
// 1 opens the prompt, 2 takes its answer, 3 browses the list in window 1, 4 shows a description, 5
// waits to go back to the prompt and 6 leaves once the CD queue is idle. While browsing, the list
// entry is kept at kMenu + 4 and the owned weapon under it at kMenu + 5. Five eight-byte bar
// records start at kMenu + 16, with the target in byte 1 and the missing mark in byte 6.
constexpr uint32_t kWeaponsAt = 0x80060618;
constexpr uint32_t kTargetsAt = 0x80061840;
constexpr uint32_t kUseSwitch = 0x800B55FF;
constexpr uint32_t kPermission = 0x800B55FE;
constexpr uint32_t kParamItem = 0x80098830;
constexpr uint32_t kWindow1Answer = 0x80098B2D;
constexpr uint32_t kStatRows = 0x8008DB08;
constexpr uint32_t kStatTable = 0x8008D7E8;

class MenuWeaponsTest : public port_test::MenuTest {
 protected:
  // The fixed answer for 0x80037604 keeps the energy display out of ordering-table entry 2, so
  // packet counts there depend on the stat bars alone.
  MenuWeaponsTest() {
    by_address = [](const port_test::address_call& c) {
      return c.address == 0x80037604 ? 32767u : 0u;  // no energy shown
    };
  }
  // Flags are stored highest bit first. Weapon 6 is flag 1222, that is byte 152 and bit 0x02. The
  // whole byte is written, so owning a second weapon from the same group of eight would drop the
  // first.
  void own(uint32_t w) { poke8(kFlags + (1216 + w) / 8, 0x80u >> ((1216 + w) & 7)); }
  void run() { call(kWeaponsAt, kMenu); }
  // Weapon id w: stat row `row`, levels all `level`, stat values 10 + 4k + l
  // except stat 2 missing.
  void stats(uint32_t w, uint32_t row, uint32_t level) {
    // A weapon reaches its values through a row number, and a row is 20 bytes: five stats of four
    // levels. In row 2, stat 1 at level 1 is 10 + 4 + 1 = 15.
    poke16(kStatRows + 2 * w, row);
    for (uint32_t k = 0; k < 5; ++k) {
      poke8(0x800B56A4 + 8 * w + k, level);
      for (uint32_t l = 0; l < 4; ++l) poke8(kStatTable + 20 * row + 4 * k + l, 10 + 4 * k + l);
    }
    // Offset 8 is where stat 2 starts, and 255 at the chosen level marks it as missing.
    poke8(kStatTable + 20 * row + 8 + level, 255);
  }
  // Logo records are 12 bytes long, and the word at offset 8 tells which kind row was used.
  uint32_t logo_kind_of(uint32_t n) { return peek32(kLogos + 12 * n + 8); }
};

TEST_F(MenuWeaponsTest, UseSwitch) {
  // The order of the checks shows in the messages. No equipped weapon gives 97 even with
  // permission, then a permission of 0 or below, read as a signed byte, gives 96. After that the
  // switch toggles: off clears the weapon in use, on copies the equipped one.
  struct Case {
    uint32_t equipped;
    int32_t permission;
    uint32_t switch_before;
    uint32_t message, switch_after, in_use_after;
  } cases[] = {
      {0, 1, 0, 97, 0, 9},
      {5, 0, 0, 96, 0, 9},
      {5, -1, 0, 96, 0, 9},
      {5, 1, 1, 95, 0, 0},
      {5, 1, 0, 94, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    set_state(5, 2);
    poke8(kEquipped, c.equipped);
    poke8(kPermission, uint32_t(c.permission));
    poke8(kUseSwitch, c.switch_before);
    // 9 matches no weapon in the cases, so the refused ones can show that the weapon in use was
    // left alone.
    poke8(kInUse, 9);
    poke8(kParamItem, 0);
    answer(1);
    run();
    EXPECT_EQ(message(0), int32_t(c.message));
    EXPECT_EQ(peek8(kUseSwitch), c.switch_after);
    EXPECT_EQ(peek8(kInUse), c.in_use_after);
    EXPECT_EQ(step(), 5u);
    EXPECT_EQ(peek8(kEquipped), c.equipped);
    // Put in use, the item parameter names the weapon (0x80 + its id).
    EXPECT_EQ(peek8(kParamItem), c.message == 94 ? 0x85u : 0u);
  }
  // Back to the prompt once window 0 closes.
  poke32(kMask, kWin1Open);
  run();
  EXPECT_EQ(peek32(kMenu), 0x00000105u);
}

TEST_F(MenuWeaponsTest, OpeningShowsPromptListAndLogos) {
  stats(0, 1, 0);
  set_state(5, 0);
  // A leftover weapon id, which step 0 must clear.
  poke8(kMenu + 5, 7);
  run();
  EXPECT_EQ(peek8(kMenu + 5), 0u);
  EXPECT_EQ(cd_requests(), (std::vector<std::pair<uint32_t, uint32_t>>{{6, 205}}));
  cd_idle();
  poke8(kEquipped, 0);
  poke8(kInUse, 0);
  for (uint32_t k = 0; k < 4; ++k) poke32(kLogoKinds + 8 * (k + 0x16), 0x80170000 + k);
  run();
  EXPECT_EQ(step(), 2u);
  EXPECT_EQ(message(0), 93);
  EXPECT_EQ(message(1), 47);
  for (uint32_t n = 0; n < 4; ++n) EXPECT_EQ(peek8(kLogos + 12 * n), 1u) << n;
  // Row 1, stat 0 at level 0 is 10 + 0 + 0, so the bars already have their target when the list
  // opens.
  EXPECT_EQ(peek8(0x800A38F0 + 16 + 1), 10u);  // weapon 0's first stat
  // With the list still open only the prompt is reopened.
  set_state(5, 1);
  cd_idle();
  poke8(kInUse, 3);
  // Window 1 stays open from the run before. Had the list been opened again, the cleared logos
  // would be back.
  fill(kLogos, 48, 0);
  run();
  // With a weapon in use the prompt is message 92 instead of 93.
  EXPECT_EQ(message(0), 92);
  EXPECT_EQ(peek8(kLogos), 0u);
}

TEST_F(MenuWeaponsTest, PromptAnswers) {
  set_state(5, 2);
  answer(0);
  run();
  EXPECT_EQ(step(), 3u);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{130});

  set_state(5, 2);
  forget_calls();
  // Links entry 2 straight to entry 1, dropping packets drawn by earlier runs. The mask keeps the
  // 24-bit address and leaves the length byte at zero.
  poke32(ot_entry(2), ot_entry(1) & 0xFFFFFF);
  fill(kLogos, 48, 1);
  answer(2);
  run();
  EXPECT_EQ(step(), 6u);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{131});
  EXPECT_EQ(bytes(kLogos, 48), std::vector<uint8_t>(48, 0));
  EXPECT_EQ(cd_requests(), (std::vector<std::pair<uint32_t, uint32_t>>{{6, 22}}));
  poke32(ot_entry(2), ot_entry(1) & 0xFFFFFF);
  run();
  EXPECT_TRUE(ot_packets(2).empty());  // no bars while closing
  // Page 5, step 6: the request made on leaving is still queued, so the page may not close yet.
  EXPECT_EQ(peek32(kMenu), 0x00000605u);
  cd_idle();
  run();
  EXPECT_EQ(peek32(kMenu), 0u);

  set_state(5, 2);
  // An answer outside 0 to 2 leaves the prompt waiting at step 2.
  answer(3);
  run();
  EXPECT_EQ(step(), 2u);
}

TEST_F(MenuWeaponsTest, BrowsingAnOwnedWeaponShowsItsPictureBarsAndMark) {
  stats(6, 2, 1);
  own(6);
  poke8(kEquipped, 6);
  set_state(5, 3);
  poke8(kWindow1Answer, 5);  // entry 5 = weapon 6
  poke32(kMask, kWin1Open);
  // Gives each kind row a second word naming its own number, so the logo's word reveals the row
  // picked.
  for (uint32_t k = 0; k < 64; ++k) poke32(kLogoKinds + 8 * k + 4, 0x80170000 + k);
  run();
  EXPECT_EQ(peek8(kMenu + 4), 5u);
  EXPECT_EQ(peek8(kMenu + 5), 6u);
  EXPECT_EQ(logo_kind_of(1), 0x80170000u + 0x0E);
  EXPECT_EQ(logo_kind_of(0), 0x80170000u + 0x1C);
  EXPECT_EQ(peek8(kLogos), 1u);
  std::vector<uint32_t> t, nv;
  for (uint32_t k = 0; k < 5; ++k) {
    t.push_back(peek8(kMenu + 16 + 8 * k + 1));
    nv.push_back(peek8(kMenu + 16 + 8 * k + 6));
  }
  // At level 1 the row holds 11, 15, 19, 23, 27, but stat 2 was set to 255. Its target becomes 88
  // and its missing mark 1.
  EXPECT_EQ(t, (std::vector<uint32_t>{11, 15, 88, 23, 27}));
  EXPECT_EQ(nv, (std::vector<uint32_t>{0, 0, 1, 0, 0}));
  // Another weapon equipped: the mark goes.
  poke8(kEquipped, 2);
  run();
  EXPECT_EQ(peek8(kLogos), 0u);
  // Confirming an owned weapon shows its description.
  answer(5, kWin1Open);
  run();
  EXPECT_EQ(message(0), 233);
  EXPECT_EQ(step(), 4u);
  // Window 0 no longer counts as open, so the description step hands back to browsing, step 3.
  poke32(kMask, kWin1Open);
  run();
  EXPECT_EQ(peek32(kMenu), 0x00000305u);
}

TEST_F(MenuWeaponsTest, AnUnownedCursorShowsNothing) {
  // Weapon 4 has stat values but is not owned, so zero targets below cannot come from an empty
  // table.
  stats(4, 1, 0);
  set_state(5, 3);
  // Old bar contents, to show that moving onto an unowned entry clears both the target and the
  // missing mark.
  poke8(kMenu + 16 + 1, 50);
  poke8(kMenu + 16 + 6, 1);
  poke8(kWindow1Answer, 3);
  poke32(kMask, kWin1Open);
  for (uint32_t k = 0; k < 64; ++k) poke32(kLogoKinds + 8 * k + 4, 0x80170000 + k);
  poke8(kLogos, 1);
  run();
  EXPECT_EQ(peek8(kMenu + 5), 0u);
  EXPECT_EQ(logo_kind_of(1), 0x80170000u + 0x16);
  EXPECT_EQ(peek8(kLogos), 0u);
  EXPECT_EQ(peek8(kMenu + 16 + 1), 0u);
  EXPECT_EQ(peek8(kMenu + 16 + 6), 0u);
  // Two packets for each of the five bars, which are still drawn when empty.
  EXPECT_EQ(ot_packets(2).size(), 10u);  // five empty bars, no energy
  // Confirming an unowned entry plays 131 and keeps browsing, with no description.
  answer(3, kWin1Open);
  run();
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{131});
  EXPECT_EQ(step(), 3u);
}

TEST_F(MenuWeaponsTest, Entry13AndCancelReturnToThePrompt) {
  // Entry 13 is the way back within the list and sounds as a choice, 130. Triangle does the same
  // from another entry but sounds 131. Both go through step 5.
  set_state(5, 3);
  poke8(kWindow1Answer, 13);
  answer(13, kWin1Open);
  run();
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{130});
  EXPECT_EQ(step(), 5u);

  set_state(5, 3);
  forget_calls();
  poke8(kWindow1Answer, 0);
  poke32(kMask, kWin1Open);
  poke16(kPadPressed, kTriangle);
  run();
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{131});
  EXPECT_EQ(step(), 5u);
}

TEST_F(MenuWeaponsTest, ACursorMoveRestartsTheBars) {
  set_state(5, 3);
  // Bit 18 of the result word reports the cursor move, and the page must answer it by setting
  // kMenu + 6 to 2.
  poke32(kResult, 0x40000);
  poke32(kMask, kWin1Open);
  run();
  EXPECT_EQ(peek8(kMenu + 6), 2u);
}

TEST_F(MenuWeaponsTest, TargetsForANegativeIdAreCleared) {
  // All 40 bytes start at 9, so byte 2 still being 9 proves that a negative id clears the target
  // and missing mark without wiping the records.
  fill(kMenu + 16, 40, 9);
  call(kTargetsAt, kMenu, uint32_t(-1));
  for (uint32_t k = 0; k < 5; ++k) {
    EXPECT_EQ(peek8(kMenu + 16 + 8 * k + 1), 0u);
    EXPECT_EQ(peek8(kMenu + 16 + 8 * k + 6), 0u);
    EXPECT_EQ(peek8(kMenu + 16 + 8 * k + 2), 9u);
  }
}

}  // namespace

}  // namespace menu_weapons_test
