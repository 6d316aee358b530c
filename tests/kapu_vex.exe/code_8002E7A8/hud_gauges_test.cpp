// Object gauges and the stage gauge: taking and freeing slots, and the
// pixels of their drawing.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/hud_fixture.h"

namespace hud_gauges_test {

namespace {

// Calls the gauge routines by address and checks both the records they leave in memory and the
// quads they add to the ordering table. A show call takes a record and stores place, style and
// target. The test then writes the value and maximum the gauge measures, and a draw call on the
// record's address turns them into quads. Since a show stores no life, those halfwords must be in
// place before the draw. The object gauges share three slots and a count, while the stage gauge
// has a record of its own.
constexpr uint32_t kShowAt = 0x8005D620;
constexpr uint32_t kShowPlainAt = 0x8005D574;
constexpr uint32_t kRemoveAt = 0x8005D6E8;
constexpr uint32_t kRemoveAllAt = 0x8005D7C0;
constexpr uint32_t kStageShowAt = 0x8005D844;
constexpr uint32_t kStageRemoveAt = 0x8005D87C;
constexpr uint32_t kObjDrawAt = 0x8005CEFC;
constexpr uint32_t kStageDrawAt = 0x8005D0FC;

constexpr uint32_t kObjA = 0x80140000;
constexpr uint32_t kObjB = 0x80140400;
constexpr uint32_t kStageValue = 0x800C1B6C;
constexpr uint32_t kStageMax = 0x800C1B6E;

class HudGaugesTest : public port_test::HudTest {
 protected:
  // The heights differ within a set because the fill and edge quads take the gauge's own colour,
  // which hides the descriptor's code word. In set 1 a height of 9 then means sprite 3 (6 + 3) and
  // 10 means sprite 4.
  HudGaugesTest() {
    put_sprites(0x8008D688, 5, 0x500);  // colour set 0
    put_sprites(0x8008D6EC, 5, 0x510);  // colour set 1
    put_sprites(0x8008D750, 5, 0x600);  // stage gauge
    for (uint32_t k = 0; k < 5; ++k) {
      poke16(0x8008D6EC + 20 * k + 10, 6 + k);  // heights 6..10 in set 1
      poke16(0x8008D750 + 20 * k + 10, 4 + k);  // stage heights 4..8
    }
  }
  // Valid for k 0 to 2. Records are 36 bytes apart, so slot(3) would be 0x800BBDC0 + 108 =
  // 0x800BBE2C, the stage gauge's record.
  uint32_t slot(uint32_t k) { return kSlot1 + 36 * k; }
  void life_of(uint32_t obj, int32_t life, int32_t max) {
    poke16(obj + 110, uint32_t(life));
    poke16(obj + 176, uint32_t(max));
  }
};

TEST_F(HudGaugesTest, ThreeGaugesStackAndAFourthIsRefused) {
  life_of(kObjA, 10, 10);
  // The arguments are object, x offset, y offset, style and colour. The fourth call finds no free
  // slot and must leave the count at 3.
  for (uint32_t k = 0; k < 4; ++k) call(kShowAt, kObjA + 0x100 * k, 0, 20 * k, 0, 0x7080);
  EXPECT_EQ(peek32(kGaugeCount), 3u);
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(peek8(slot(k)), 3u);
    EXPECT_EQ(peek8(slot(k) + 13), 1u);
    EXPECT_EQ(peek_s16(slot(k) + 26), int32_t(20 * k));
    EXPECT_EQ(peek32(slot(k) + 16), 0x7080u);
    EXPECT_EQ(peek32(slot(k) + 32), kObjA + 0x100 * k);
  }
  for (uint32_t k = 0; k < 3; ++k) {
    life_of(kObjA + 0x100 * k, 10, 10);
    new_frame();
    call(kObjDrawAt, slot(k));
    quad q = quads()[0];
    EXPECT_EQ(q.code & 0xFFF, 0x500u);
    EXPECT_EQ(q.x, 288);
    EXPECT_EQ(q.y, int32_t(16 + 20 * k));
  }
  // Three draws leave 4 and not 12: the word marks that a gauge was drawn and does not count them.
  EXPECT_EQ(peek32(kDrawn), 4u);
}

// One pixel stands for 32 life: 320 / 32 gives the frame its width t = 10, and 100 / 32 = 3.1 is
// rounded up to 4. The right end stays at x, so more life moves the edge to the left.
TEST_F(HudGaugesTest, Style0x51WithLife100Of320Fills4PixelsInA10PixelFrame) {
  call(kShowAt, kObjA, 0, 0, 0x51, 0x203050);
  life_of(kObjA, 100, 320);
  call(kObjDrawAt, slot(0));
  std::vector<quad> q = quads();
  ASSERT_EQ(q.size(), 5u);
  // G0 at x, G1 at x - t, G3 (filled) 4 wide from x - 3, G4 (edge) at x - 4,
  // G2 (frame) t wide from x - t.
  EXPECT_EQ(q[0].code, 0x2C000510u);
  EXPECT_EQ(q[0].x, 288);
  EXPECT_EQ(q[1].code, 0x2C000511u);
  EXPECT_EQ(q[1].x, 278);
  EXPECT_EQ(q[2].code, 0x2C203050u);
  EXPECT_EQ(q[2].x, 285);
  EXPECT_EQ(q[2].w, 4);
  EXPECT_EQ(q[2].h, 9);
  EXPECT_EQ(q[3].code, 0x2C203050u);
  EXPECT_EQ(q[3].x, 284);
  EXPECT_EQ(q[3].w, 1);
  EXPECT_EQ(q[3].h, 10);
  EXPECT_EQ(q[4].code, 0x2C000512u);
  EXPECT_EQ(q[4].x, 278);
  EXPECT_EQ(q[4].w, 10);
  EXPECT_EQ(q[4].h, 8);
}

TEST_F(HudGaugesTest, NoLifeDrawsOnlyTheFrame) {
  call(kShowAt, kObjA, 0, 0, 0x51, 0x203050);
  // A negative life must count as empty and not turn into a huge unsigned width.
  for (int32_t life : {0, -5}) {
    new_frame();
    life_of(kObjA, life, 320);
    call(kObjDrawAt, slot(0));
    EXPECT_EQ(ids(), (std::vector<uint32_t>{0x510, 0x511, 0x512}));
  }
}

TEST_F(HudGaugesTest, TheColourlessShowKeepsTheSlotsColour) {
  poke32(slot(0) + 16, 0x123456);
  call(kShowPlainAt, kObjA, 4, 6, 0x60);
  EXPECT_EQ(peek32(slot(0) + 16), 0x123456u);
  EXPECT_EQ(peek8(slot(0) + 12), 0x60u);
  EXPECT_EQ(peek_s16(slot(0) + 24), 4);
}

TEST_F(HudGaugesTest, RemovingFreesTheFirstSlotOfTheObjectOnly) {
  call(kShowAt, kObjA, 0, 0, 0, 1);
  call(kShowAt, kObjA, 0, 20, 0, 2);
  call(kShowAt, kObjB, 0, 40, 0, 3);
  call(kRemoveAt, kObjA);
  EXPECT_EQ(peek32(kGaugeCount), 2u);
  EXPECT_EQ(bytes(slot(0), 32), std::vector<uint8_t>(32, 0));
  EXPECT_EQ(peek32(slot(0) + 32), kObjA);  // the target stays
  EXPECT_EQ(peek8(slot(1)), 3u);
  // Slot 0 still holds kObjA as its target, so the search has to skip free slots to reach slot 1.
  call(kRemoveAt, kObjA);
  EXPECT_EQ(peek8(slot(1)), 0u);
  call(kRemoveAt, 0x80149999);  // no gauge: nothing
  EXPECT_EQ(peek32(kGaugeCount), 1u);
  // A freed slot is taken again first.
  call(kShowAt, kObjB, 0, 0, 0, 4);
  EXPECT_EQ(peek32(slot(0) + 16), 4u);
}

TEST_F(HudGaugesTest, ClearingAllFreesEverySlotButKeepsTheTargets) {
  for (uint32_t k = 0; k < 3; ++k) call(kShowAt, kObjA + 0x100 * k, 0, 0, 0, 5);
  // The stage record starts right behind the third slot, so a clear that runs too far would wipe
  // this pattern.
  fill(0x800BBE2C, 36, 0x77);
  call(kRemoveAllAt);
  EXPECT_EQ(peek32(kGaugeCount), 0u);
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(bytes(slot(k), 32), std::vector<uint8_t>(32, 0));
    EXPECT_EQ(peek32(slot(k) + 32), kObjA + 0x100 * k);
  }
  EXPECT_EQ(peek8(0x800BBE2C), 0x77u);
}

TEST_F(HudGaugesTest, StageGaugeOfValue5AtScale0StartsOnePixelLeft) {
  fill(kStage, 36, 0x55);
  call(kStageShowAt, 3, 4, 0);
  EXPECT_EQ(peek8(kStage), 3u);
  EXPECT_EQ(peek8(kStage + 12), 0u);
  EXPECT_EQ(peek8(kStage + 13), 1u);
  // A set byte +14 makes a display draw at the place in its record; it is zeroed here so that the
  // fixed place applies.
  poke8(kStage + 14, 0);
  poke16(kStageValue, 5);
  poke16(kStageMax, 40);
  call(kStageDrawAt, kStage);
  std::vector<quad> q = quads();
  ASSERT_EQ(q.size(), 5u);
  // Place (0, 24) + (3, 4).
  EXPECT_EQ(q[0].x, 3);
  EXPECT_EQ(q[0].y, 28);
  EXPECT_EQ(q[1].x, 43);
  EXPECT_EQ(q[2].code & 0xFFF, 0x603u);
  // The fill covers x 2 to 6 and the edge sits at 2 + 5 = 7. This gauge grows to the right, the
  // opposite way to an object's.
  EXPECT_EQ(q[2].x, 2);
  EXPECT_EQ(q[2].w, 5);
  EXPECT_EQ(q[2].h, 7);
  EXPECT_EQ(q[3].x, 7);
  EXPECT_EQ(q[3].w, 1);
  EXPECT_EQ(q[3].h, 8);
  EXPECT_EQ(q[4].x, 3);
  EXPECT_EQ(q[4].w, 40);
  EXPECT_EQ(q[4].h, 6);
  EXPECT_EQ(peek32(kDrawn), 4u);

  call(kStageRemoveAt);
  EXPECT_EQ(bytes(kStage, 32), std::vector<uint8_t>(32, 0));
  EXPECT_EQ(bytes(kStage + 32, 4), std::vector<uint8_t>(4, 0x55));
}

TEST_F(HudGaugesTest, StageGaugeAtScale2RoundsItsValueUp) {
  // 0x22 & 31 is 2, so a pixel stands for 4: the value 9 / 4 = 2.25 becomes 3 pixels and the
  // maximum 64 / 4 a frame of 16.
  call(kStageShowAt, 0, 0, 0x22);  // scale: low 5 bits
  poke16(kStageValue, 9);
  poke16(kStageMax, 64);
  call(kStageDrawAt, kStage);
  std::vector<quad> q = quads();
  ASSERT_EQ(q.size(), 5u);
  EXPECT_EQ(q[1].x, 16);
  EXPECT_EQ(q[2].w, 3);
  EXPECT_EQ(q[4].w, 16);
}

}  // namespace

}  // namespace hud_gauges_test
