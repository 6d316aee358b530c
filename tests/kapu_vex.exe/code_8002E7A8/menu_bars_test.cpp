// The parts page and the stat bars: targets, caps, animation and drawing.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/menu_fixture.h"

namespace menu_bars_test {

namespace {

constexpr uint32_t kPartsAt = 0x800600CC;
constexpr uint32_t kRestartAt = 0x80060248;
constexpr uint32_t kStepAt = 0x800602A4;
// Not kUpdateAt: inside the tests that name is the text system's frame
// routine of the fixture.
constexpr uint32_t kBarsUpdateAt = 0x800605DC;
constexpr uint32_t kTargetsAt = 0x8006147C;
constexpr uint32_t kAddAAt = 0x80061640;
constexpr uint32_t kAddBAt = 0x80061740;
constexpr uint32_t kPartBarAt = 0x80061A2C;
constexpr uint32_t kWeaponBarAt = 0x80061C50;

constexpr uint32_t kPartRows = 0x8008FE5C;
constexpr uint32_t kSlotCursor = 0x80098B2D;
constexpr uint32_t kCandidate = 0x80098B31;

class MenuBarsTest : public port_test::MenuTest {
 protected:
  MenuBarsTest() {
    // Parts 1 to 4: (stat 0, 1, 2, 3).
    part(1, 3, 1, 0, 2);
    part(2, 3, 0, 1, 2);
    part(3, 2, 0, 0, 1);
    part(4, 0, 5, 0, 0);
  }
  void part(uint32_t id, uint32_t s0, uint32_t s1, uint32_t s2, uint32_t s3) {
    uint32_t r = kPartRows + 8 * id;
    poke8(r, s0);
    poke8(r + 1, s1);
    poke8(r + 2, s2);
    poke8(r + 3, s3);
  }
  void third_slot(bool on) {
    poke8(0x800BE41C, on ? 0x02 : 0x00);  // flag 1318
  }
  uint32_t row(uint32_t k) { return kMenu + 16 + 8 * k; }
  std::vector<uint32_t> targets(uint32_t offset) {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < 4; ++k) out.push_back(peek8(row(k) + offset));
    return out;
  }
  std::vector<uint32_t> a() { return targets(1); }
  std::vector<uint32_t> b() { return targets(4); }
};

TEST_F(MenuBarsTest, TargetsAreCappedPerRow) {
  third_slot(true);
  put_words(kSlots, {0x00030201});
  poke32(kMask, kWin0Open);
  call(kTargetsAt, kMenu);
  EXPECT_EQ(a(), (std::vector<uint32_t>{70, 10, 10, 40}));
  EXPECT_EQ(b(), (std::vector<uint32_t>{70, 10, 10, 40}));
  third_slot(false);
  call(kTargetsAt, kMenu);
  EXPECT_EQ(a(), (std::vector<uint32_t>{60, 10, 10, 40}));
}

TEST_F(MenuBarsTest, BarBFollowsTheCursor) {
  third_slot(false);
  put_words(kSlots, {0x00000201});
  poke8(kSlotCursor, 1);
  poke8(kCandidate, 4);
  // The slot list decides: bar b leaves out the slot under the cursor.
  poke32(kMask, 0);
  poke32(kResult, 0x10000);
  call(kTargetsAt, kMenu);
  EXPECT_EQ(a(), (std::vector<uint32_t>{60, 10, 10, 40}));
  EXPECT_EQ(b(), (std::vector<uint32_t>{30, 10, 0, 20}));
  // The part list: bar b shows the candidate in the cursor's slot.
  poke32(kResult, 4u << 8);  // the candidate byte
  call(kTargetsAt, kMenu);
  EXPECT_EQ(b(), (std::vector<uint32_t>{30, 60, 0, 20}));
  // An empty candidate leaves the slot out.
  poke8(kCandidate, 0);
  call(kTargetsAt, kMenu);
  EXPECT_EQ(b(), (std::vector<uint32_t>{30, 10, 0, 20}));
}

TEST_F(MenuBarsTest, AddingWrapsAsABeforeTheCap) {
  part(5, 25, 0, 0, 0);
  poke8(row(0) + 1, 10);
  call(kAddAAt, kMenu, 4);  // 10 + 250 wraps to 4
  EXPECT_EQ(peek8(row(0) + 1), 4u);
  call(kAddBAt, kMenu, 3);
  EXPECT_EQ(peek8(row(1) + 4), 50u);
}

TEST_F(MenuBarsTest, AnimationQuartersAndARestartFromTheDrawnValues) {
  poke8(row(0) + 1, 40);  // target a
  poke8(row(0) + 4, 8);   // target b
  call(kRestartAt, kMenu);
  EXPECT_EQ(peek8(kMenu + 6), 3u);
  std::vector<uint32_t> seen;
  for (int k = 0; k < 2; ++k) {
    call(kStepAt, kMenu, 0);
    seen.push_back(peek8(row(0) + 2));
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{10, 20}));
  EXPECT_EQ(peek8(row(0) + 5), 4u);
  // Restart mid-way with a new target: from 20 down to 0.
  poke8(row(0) + 1, 0);
  call(kRestartAt, kMenu);
  EXPECT_EQ(peek8(row(0)), 20u);
  seen.clear();
  for (int k = 0; k < 5; ++k) {
    call(kStepAt, kMenu, 0);
    seen.push_back(peek8(row(0) + 2));
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{15, 10, 5, 0, 0}));
  EXPECT_EQ(peek8(kMenu + 6), 0u);
}

TEST_F(MenuBarsTest, PartBarsAndTheirFullLabel) {
  struct Case {
    int32_t y;
    uint32_t value, bar;
    int32_t label_x;  // 0 = none
  } cases[] = {
      {40, 70, 0, 227}, {60, 70, 0, 227}, {70, 40, 0, 213}, {70, 70, 0, 0},
      {40, 40, 0, 0},   {40, 70, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y * 1000 + c.value * 10 + c.bar);
    poke32(ot_entry(2), ot_entry(1) & 0xFFFFFF);
    call(kPartBarAt, 203, uint32_t(c.y), c.value, c.bar);
    std::vector<uint32_t> ps = ot_packets(2);
    ASSERT_EQ(ps.size(), c.label_x ? 3u : 2u);
    int32_t yb = c.y + 2 * int32_t(c.bar);
    uint32_t vb = 144 + 8 * c.bar;
    uint32_t body = ps[0], cap = ps[1];
    EXPECT_EQ(packet_word(body, 1), 0x2C808080u);
    EXPECT_EQ(peek_s16(body + 8), 203);
    EXPECT_EQ(peek_s16(body + 10), yb);
    EXPECT_EQ(peek_s16(body + 32), 203 + int32_t(c.value) + 6);
    EXPECT_EQ(peek_s16(body + 34), yb + 5);
    EXPECT_EQ(peek8(body + 12), 96u);
    EXPECT_EQ(peek8(body + 13), vb);
    EXPECT_EQ(peek8(body + 36), 97u);
    EXPECT_EQ(peek8(body + 37), vb + 5);
    EXPECT_EQ(peek16(body + 14), 0x3E83u);
    EXPECT_EQ(peek16(body + 22), 12u);
    EXPECT_EQ(peek_s16(cap + 8), 203 + int32_t(c.value) + 6);
    EXPECT_EQ(peek_s16(cap + 32), 203 + int32_t(c.value) + 10);
    EXPECT_EQ(peek8(cap + 12), 111u);
    EXPECT_EQ(peek8(cap + 36), 115u);
    if (c.label_x) {
      EXPECT_EQ(packet_word(ps[2], 1), 0x64808080u);
      EXPECT_EQ(peek_s16(ps[2] + 8), c.label_x);
      EXPECT_EQ(peek_s16(ps[2] + 10), c.y);
      EXPECT_EQ(peek8(ps[2] + 12), 40u);
      EXPECT_EQ(peek8(ps[2] + 13), 240u);
      EXPECT_EQ(packet_word(ps[2], 4), 6u << 16 | 24u);
    }
  }
}

TEST_F(MenuBarsTest, WeaponBarsAndTheMissingValueLabel) {
  call(kWeaponBarAt, 164, 158, 88, 1);
  std::vector<uint32_t> ps = ot_packets(2);
  ASSERT_EQ(ps.size(), 3u);
  EXPECT_EQ(peek_s16(ps[0] + 32), 164 + 88);
  EXPECT_EQ(peek_s16(ps[0] + 34), 166);
  EXPECT_EQ(peek8(ps[0] + 12), 72u);
  EXPECT_EQ(peek8(ps[1] + 36), 80u);
  EXPECT_EQ(peek8(ps[1] + 37), 152u);
  EXPECT_EQ(peek_s16(ps[2] + 8), 188);
  EXPECT_EQ(packet_word(ps[2], 4), 8u << 16 | 40u);
  EXPECT_EQ(peek8(ps[2] + 13), 248u);
  EXPECT_EQ(prim_bytes(), 100u);
  poke32(ot_entry(2), ot_entry(1) & 0xFFFFFF);
  call(kWeaponBarAt, 164, 158, 88, 0);
  EXPECT_EQ(ot_packets(2).size(), 2u);
}

TEST_F(MenuBarsTest, StepDrawsFourPairsOrFiveWeaponBarsAndTheEnergy) {
  call(kStepAt, kMenu, 0);
  EXPECT_EQ(ot_packets(2).size(), 16u);
  poke32(ot_entry(2), ot_entry(1) & 0xFFFFFF);
  poke8(kMenu + 5, 3);
  // Weapon 3 has no energy (stat 1 = 32767): no energy display.
  poke32(0x80089EAC + 12, 0x80141000);
  poke16(0x80141002, 32767);
  call(kStepAt, kMenu, 1);
  EXPECT_EQ(ot_packets(2).size(), 10u);
  // Each bar goes in front of the entry: the last row is drawn first.
  EXPECT_EQ(peek_s16(ot_packets(2)[0] + 10), 198);
  EXPECT_EQ(peek_s16(ot_packets(2).back() + 10), 158);
}

TEST_F(MenuBarsTest, PartsPageClosesOnAnswer2OnlyWhileWindow0IsOpen) {
  set_state(4, 2);
  poke32(kMask, kAnswered | kWin0Open | 2);
  call(kPartsAt, kMenu);
  EXPECT_EQ(step(), 3u);
  EXPECT_EQ(cd_requests(), (std::vector<std::pair<uint32_t, uint32_t>>{{6, 22}}));
  EXPECT_TRUE(ot_packets(2).empty());

  set_state(4, 2);
  forget_calls();
  poke32(kMask, kAnswered | 2);
  call(kPartsAt, kMenu);
  EXPECT_EQ(step(), 2u);
  EXPECT_EQ(ot_packets(2).size(), 16u);
}

TEST_F(MenuBarsTest, PartsPageRestartsTheBarsWhenACursorMoves) {
  struct Case {
    uint32_t mask, result;
    bool restart;
  } cases[] = {
      {0, 0x10000 | 0x40000, true}, {0, 0x10000 | 0x80000, false}, {0, 0x80000, true},
      {0, 0x40000, false},          {kWin0Open, 0x80000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result + c.mask);
    set_state(4, 2);
    poke8(kMenu + 6, 0);
    poke32(kMask, c.mask);
    poke32(kResult, c.result);
    call(kPartsAt, kMenu);
    EXPECT_EQ(peek8(kMenu + 6), c.restart ? 2u : 0u);  // 3, then one step
  }
}

TEST_F(MenuBarsTest, PartsPageOpensMessage29WithItsLogoAndBars) {
  set_state(4, 0);
  call(kPartsAt, kMenu);
  EXPECT_EQ(cd_requests(), (std::vector<std::pair<uint32_t, uint32_t>>{{6, 205}}));
  cd_idle();
  put_words(kSlots, {0x00000001});
  call(kPartsAt, kMenu);
  EXPECT_EQ(step(), 2u);
  EXPECT_EQ(message(0), 29);
  EXPECT_EQ(peek8(kLogos + 24), 1u);
  EXPECT_EQ(peek8(kLogos + 24 + 5), 2u);
  EXPECT_EQ(peek8(kMenu + 16 + 2), 30u);  // bars drawn at their targets
  call(kBarsUpdateAt);
  EXPECT_EQ(peek8(kMenu + 16 + 2), 30u);
}

// The parts page's bars of a frame, by its own address on the menu record:
// bar a the fitted parts 1 and 2, bar b with part 4 (the candidate) in
// place of the part under the cursor (slot 1), both drawn at their targets
// (no animation running): four pairs of bars and the full-value label of
// bar a's last row (40 at y 70).
TEST_F(MenuBarsTest, TheBarsUpdateSetsTheTargetsAndDrawsTheBars) {
  set_state(4, 2);
  poke8(kMenu + 6, 0);
  third_slot(false);
  put_words(kSlots, {0x00030201});  // slots 1, 2 and (locked) 3
  poke32(kMask, 0);
  poke32(kResult, 0);
  poke8(kSlotCursor, 1);
  poke8(kCandidate, 4);
  call(kBarsUpdateAt);
  EXPECT_EQ(a(), (std::vector<uint32_t>{60, 10, 10, 40}));
  EXPECT_EQ(b(), (std::vector<uint32_t>{30, 60, 0, 20}));
  EXPECT_EQ(targets(2), a()) << "bar a drawn at its targets";
  EXPECT_EQ(targets(5), b()) << "bar b drawn at its targets";
  EXPECT_EQ(ot_packets(2).size(), 17u);
}

}  // namespace

}  // namespace menu_bars_test
