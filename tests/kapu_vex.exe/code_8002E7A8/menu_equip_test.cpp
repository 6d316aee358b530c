// The menu's equipment page: the entry actions and the warp.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/kapu_vex.exe/code_8002E7A8/menu_fixture.h"

namespace menu_equip_test {

namespace {

constexpr uint32_t kEquipAt = 0x8005F210;
constexpr uint32_t kToggle2At = 0x8005F9E8;
constexpr uint32_t kEntryFlags = 0x8008DAF4;
constexpr uint32_t kListAnswer = 0x80098B2E;
constexpr uint32_t kStock = 0x800C1B8C;
constexpr uint32_t kOutfit = 0x800B531A;
constexpr uint32_t kOutfitBits = 0x800B531B;
constexpr uint32_t kCount = 0x800B531C;
constexpr uint32_t kStageNo = 0x800C1B60;
constexpr uint32_t kRoomNo = 0x800C1B61;
constexpr uint32_t kWarpAllowed = 0x800C1B88;
constexpr uint32_t kWarpStage = 0x800C1B89;
constexpr uint32_t kWarpRoom = 0x800C1B8A;

class MenuEquipTest : public port_test::MenuTest {
 protected:
  MenuEquipTest() {
    for (uint32_t e = 0; e < 18; ++e) poke8(kEntryFlags + e, e);  // entry e: flag 1312 + e
  }
  void set_flag(uint32_t n, bool on = true) {
    uint32_t a = kFlags + n / 8, bit = 0x80u >> (n & 7);
    poke8(a, on ? (peek8(a) | bit) : (peek8(a) & ~bit));
  }
  void own(uint32_t e) { set_flag(1312 + e); }
  void run() { call(kEquipAt, kMenu); }
  // The list answers entry e: the action's first frame runs.
  void choose(uint32_t e) {
    set_state(3, 2);
    forget_calls();
    poke8(kListAnswer, e);
    answer(e, kWin1Open);
    run();
    poke32(kMask, peek32(kMask) & ~kAnswered);
  }
  // Window 0 closes: the action's last sub-step goes back to the list.
  void close_text() {
    poke32(kMask, peek32(kMask) & ~kWin0Open);
    run();
    EXPECT_EQ(peek32(kMenu), 0x00000203u);
  }
  std::vector<uint32_t> order;
};

TEST_F(MenuEquipTest, OpeningShowsTheListAndItsLogo) {
  set_state(3, 0);
  run();
  EXPECT_EQ(cd_requests(), (std::vector<std::pair<uint32_t, uint32_t>>{{6, 204}}));
  cd_idle();
  run();
  EXPECT_EQ(step(), 2u);
  EXPECT_EQ(message(1), 25);
  EXPECT_EQ(peek8(kLogos), 1u);
  EXPECT_EQ(peek8(kLogos + 5), 2u);
  EXPECT_EQ(peek8(kLogos + 1), 1u);  // holding the world
}

TEST_F(MenuEquipTest, CancelGoesToTheTopMenuAtOnce) {
  set_state(3, 2);
  cd_busy();
  poke16(kPadPressed, kStart);
  run();
  EXPECT_EQ(peek32(kMenu), 0u);
}

TEST_F(MenuEquipTest, ReserveFillsTheLifeFromTheStock) {
  set_flag(1316);
  struct Case {
    int32_t life, max;
    uint32_t stock;
    uint32_t first, answer;
    uint32_t result;  // 0 = no question
    int32_t life_after;
    uint32_t stock_after;
  } cases[] = {
      {37, 64, 1, 66, 0, 68, 48, 0},
      {37, 64, 3, 66, 0, 67, 64, 1},
      {37, 64, 3, 66, 1, 0, 37, 3},
      {64, 64, 3, 64, 0, 0, 64, 3},
      {10, 64, 0, 65, 0, 0, 10, 0},
      {0x113, 0x120, 1, 66, 0, 68, 32, 0},  // base 0x10 (life & 0xF0): 17 missing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.life * 100 + c.stock);
    poke16(kLife, uint32_t(c.life));
    poke16(kMaxLife, uint32_t(c.max));
    poke8(kStock, c.stock);
    choose(0);
    EXPECT_EQ(message(0), int32_t(c.first));
    if (c.first == 66) {
      EXPECT_TRUE(queued_sound_ids().empty());
      EXPECT_EQ(sub_step(), 1u);
      answer(c.answer);
      run();
      if (c.result) { EXPECT_EQ(message(0), int32_t(c.result)); }
    } else {
      EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{130});
    }
    EXPECT_EQ(sub_step(), 2u);
    EXPECT_EQ(peek_s16(kLife), c.life_after);
    EXPECT_EQ(peek8(kStock), c.stock_after);
    close_text();
  }
}

TEST_F(MenuEquipTest, ReserveWithoutItsFlagIsRefused) {
  poke16(kLife, 10);
  poke16(kMaxLife, 64);
  poke8(kStock, 3);
  choose(0);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{131});
  EXPECT_EQ(sub_step(), 2u);
  close_text();
}

TEST_F(MenuEquipTest, OutfitSwitches) {
  struct Case {
    uint32_t entry, outfit, bits, count;
    uint32_t question, result;
    uint32_t outfit_after, bits_after, count_after;
  } cases[] = {
      {1, 0, 0, 0, 50, 60, 1, 0, 0},  {1, 1, 0, 0, 51, 61, 0, 0, 0},
      {2, 0, 1, 0, 56, 62, 0, 3, 0},  {2, 0, 3, 0, 57, 63, 0, 1, 0},
      {3, 0, 2, 0, 52, 54, 0, 3, 0},  {3, 0, 3, 0, 53, 55, 0, 2, 0},
      {4, 0, 0, 0, 72, 74, 0, 0, 0},  {4, 0, 0, 2, 73, 75, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry * 100 + c.question);
    own(c.entry);
    poke8(kOutfit, c.outfit);
    poke8(kOutfitBits, c.bits);
    poke8(kCount, c.count);
    choose(c.entry);
    EXPECT_TRUE(queued_sound_ids().empty());
    EXPECT_EQ(message(0), int32_t(c.question));
    answer(0);
    run();
    EXPECT_EQ(message(0), int32_t(c.result));
    EXPECT_EQ(peek8(kOutfit), c.outfit_after);
    EXPECT_EQ(peek8(kOutfitBits), c.bits_after);
    EXPECT_EQ(peek8(kCount), c.count_after);
    close_text();
  }
  // Entry 4 counts the set flags among 1338-1340; another answer changes nothing.
  set_flag(1338);
  set_flag(1340);
  poke8(kCount, 0);
  choose(4);
  answer(0);
  run();
  EXPECT_EQ(peek8(kCount), 2u);
  close_text();
  choose(4);
  answer(1);
  run();
  EXPECT_EQ(peek8(kCount), 2u);
  EXPECT_EQ(sub_step(), 2u);
}

TEST_F(MenuEquipTest, UnownedSwitchIsRefused) {
  choose(2);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{131});
  EXPECT_EQ(sub_step(), 2u);
  close_text();
}

TEST_F(MenuEquipTest, SecondSwitchActionFlipsBit1WithoutAQuestion) {
  own(6);
  set_state(3, 3, 0);
  poke8(kMenu + 4, 6);
  poke8(kOutfitBits, 2);
  call(kToggle2At, kMenu);
  EXPECT_EQ(message(0), 63);
  EXPECT_EQ(peek8(kOutfitBits), 0u);
  EXPECT_EQ(sub_step(), 1u);
  close_text();
}

// The second switch action refuses an entry not owned (sound 131, the
// bits kept) and, like an owned one, goes back to the list once the text
// window has closed.
TEST_F(MenuEquipTest, SecondSwitchActionRefusesAnUnownedEntryThenGoesBack) {
  set_state(3, 3, 0);
  poke8(kMenu + 4, 6);
  poke8(kOutfitBits, 2);
  forget_calls();
  call(kToggle2At, kMenu);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{131});
  EXPECT_EQ(peek8(kOutfitBits), 2u);
  EXPECT_EQ(sub_step(), 1u);
  poke32(kMask, peek32(kMask) | kWin0Open);
  call(kToggle2At, kMenu);
  EXPECT_EQ(sub_step(), 1u) << "waits for the window";
  poke32(kMask, peek32(kMask) & ~kWin0Open);
  call(kToggle2At, kMenu);
  EXPECT_EQ(peek32(kMenu), 0x00000203u);
}

// A warp refused (no warp in this room, message 78) waits for its text
// window, then goes back to the list.
TEST_F(MenuEquipTest, ARefusedWarpGoesBackOnceItsTextCloses) {
  own(12);
  poke8(kWarpAllowed, 1);
  poke8(kStageNo, 0x0A);
  poke8(kRoomNo, 0);
  choose(12);
  run();
  EXPECT_EQ(message(0), 78);
  EXPECT_EQ(sub_step(), 2u);
  poke32(kMask, peek32(kMask) | kWin0Open);
  run();
  EXPECT_EQ(sub_step(), 2u) << "waits for the window";
  close_text();
}

TEST_F(MenuEquipTest, Descriptions) {
  struct Case {
    uint32_t entry, message;
  } cases[] = {{5, 69}, {6, 70}, {8, 70}, {9, 71}, {13, 71}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    own(c.entry);
    choose(c.entry);
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{130});
    EXPECT_EQ(message(0), int32_t(c.message));
    EXPECT_EQ(peek8(kMenu + 5), c.message);
    close_text();
  }
  choose(7);  // not owned
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{131});
  close_text();
  // Entries 14-17: any of three flags from the entry's own.
  choose(15);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{131});
  close_text();
  set_flag(1312 + 15 + 2);
  choose(15);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{130});
  EXPECT_EQ(message(0), 71);
  close_text();
}

TEST_F(MenuEquipTest, EquipAnswerAbove17GoesBackToTheList) {
  choose(18);
  EXPECT_EQ(peek32(kMenu), 0x00000203u);
  EXPECT_EQ(peek8(kMenu + 4), 18u);
}

TEST_F(MenuEquipTest, WarpRows) {
  own(12);
  struct Case {
    uint32_t allowed, stage;
    uint32_t room;
    std::vector<uint32_t> flags;
    uint32_t message;
    uint32_t to_stage, to_room;
  } cases[] = {
      {1, 0x08, 3, {795}, 79, 0, 0},     {1, 0x08, 5, {795}, 77, 0x08, 0},
      {1, 0x08, 2, {}, 79, 0, 0},        {1, 0x0A, 0, {}, 78, 0, 0},
      {0, 0x05, 0, {793}, 79, 0, 0},     {1, 0x05, 9, {793}, 77, 0x05, 0},
      {1, 0x03, 2, {792}, 77, 0x03, 1},  {1, 0x1B, 0, {792, 85}, 77, 0x1B, 1},
      {1, 0x03, 3, {792}, 79, 0, 0},     {1, 0x0F, 1, {794}, 77, 0x06, 0},
      {1, 0x0C, 1, {796}, 79, 0, 0},     {1, 0x12, 4, {799}, 77, 0x12, 0},
      {1, 0x19, 2, {797}, 77, 0x19, 3},  {1, 0x19, 1, {797}, 79, 0, 0},
      {1, 0x19, 0x80, {797}, 79, 0, 0},  // room -128 as a signed byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage * 1000 + c.room);
    for (uint32_t n : {85u, 792u, 793u, 794u, 795u, 796u, 797u, 799u}) set_flag(n, false);
    for (uint32_t n : c.flags) set_flag(n);
    poke8(kWarpAllowed, c.allowed);
    poke8(kStageNo, c.stage);
    poke8(kRoomNo, c.room);
    poke8(kWarpStage, 0);
    poke8(kWarpRoom, 0);
    choose(12);
    EXPECT_EQ(message(0), 76);
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{130});
    run();  // the next frame, without waiting for the window
    EXPECT_EQ(message(0), int32_t(c.message));
    EXPECT_EQ(sub_step(), c.message == 77 ? 3u : 2u);
    EXPECT_EQ(peek8(kWarpStage), c.to_stage);
    EXPECT_EQ(peek8(kWarpRoom), c.to_room);
  }
  // Not owned: refused, back to the list at once.
  set_flag(1312 + 12, false);
  choose(12);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{131});
  EXPECT_EQ(peek32(kMenu), 0x00000203u);
}

TEST_F(MenuEquipTest, WarpLoadsTheTargetAndSwitchesToTheWarpSubMode) {
  own(12);
  set_flag(793);
  poke8(kWarpAllowed, 1);
  poke8(kStageNo, 0x05);
  poke8(kRoomNo, 4);
  choose(12);
  run();
  EXPECT_EQ(sub_step(), 3u);
  forget_calls();
  run();  // window 0 still open
  EXPECT_TRUE(address_calls.empty());
  poke32(kMask, 0);
  poke8(0x80098788, 0);
  // A fade is running already: the warp's fade request leaves it alone.
  poke16(0x80098A72, 1);
  run();
  EXPECT_EQ(sub_step(), 4u);
  EXPECT_EQ(peek16(0x80098A72), 1u);
  EXPECT_EQ(peek8(kStageNo), 0x05u);
  EXPECT_EQ(peek8(kRoomNo), 0u);
  EXPECT_EQ(peek8(0x80098788), 16u);
  // The cell-state store (0x8003B140) has landed: it runs in the dispatch.
  EXPECT_TRUE(address_calls.empty());

  forget_calls();
  poke8(0x80098788, 0);                // the music fade has run out
  fill(0x80098AF8, 32, 0xFF);          // no music slot open
  answer_import("SpuSetKey", [this](const port_test::import_call& c) {
    EXPECT_EQ(c.args[1], 0xFF8000u);
    order.push_back(0x5);
    return 0u;
  });
  uint32_t music_hook_arg = 0;
  by_address = [&](const port_test::address_call& c) {
    order.push_back(c.address);
    if (c.address == 0x80127000) music_hook_arg = c.args[0];
    return 0u;
  };
  // The routines the music change and the loaders reach through the game's
  // tables: the music hook of the requested stage (0, at 0x800823A0), stage
  // 5's hook (0x8008980C), its set-up (0x80089714) and its rooms' set-up
  // (0x80089790).
  poke32(0x800823A0, 0x80127000);
  poke32(0x8008980C + 4 * 5, 0x80126000);
  poke32(0x80089714 + 4 * 5, 0x80124000);
  poke32(0x80089790 + 4 * 5, 0x80125000);
  poke8(0x80098959, 0x01);
  run();
  // The fade wait keys the voices off, then the warp's own key-off; then the
  // music change runs the music hook (asking for the requested stage, 1),
  // the stage load runs the stage's hook and set-up, the room load the hook
  // again and the room's set-up. Empty table entries (0) are left out.
  order.erase(std::remove(order.begin(), order.end(), 0u), order.end());
  EXPECT_EQ(order, (std::vector<uint32_t>{0x5, 0x5, 0x80127000, 0x80126000, 0x80124000, 0x80126000,
                                          0x80125000}));
  EXPECT_EQ(music_hook_arg, 1u);
  EXPECT_EQ(peek8(0x80098788), 16u) << "the new stage has no music list: the music fades out";
  EXPECT_EQ(peek8(0x80098959), 0x09u);
  EXPECT_EQ(peek8(0x800C1B10), 5u);
  EXPECT_EQ(peek8(0x800C1B11), 2u);
}

}  // namespace

}  // namespace menu_equip_test
