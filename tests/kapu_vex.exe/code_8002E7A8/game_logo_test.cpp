// Screen logos: setting and killing with and without holding the world,
// the per-frame draw and the sprite lists.
#include <gtest/gtest.h>

#include "tests/support/frame_kit.h"

namespace game_logo_test {

namespace {

// Calls the logo routines by address and checks the four 12-byte records they share, the player's
// run bit and the packets they build. Setting fills a record from its kind's entry and may stop
// the world, drawing hands each active record to its kind's routine, and killing frees a record
// and undoes its hold.
constexpr uint32_t kClearAllAt = 0x80063EF0;
constexpr uint32_t kKillAt = 0x80063F28;
constexpr uint32_t kSetAt = 0x80063FC0;
constexpr uint32_t kDrawAt = 0x80064060;
constexpr uint32_t kSpritesDrawAt = 0x800640F0;

constexpr uint32_t kLogos = 0x800C3528;
constexpr uint32_t kKinds = 0x8008ECDC;
constexpr uint32_t kRoutines = 0x8008DD64;
constexpr uint32_t kDrawOff = 0x80098824;
constexpr uint32_t kTick = 0x1F800002;
constexpr uint32_t kPlayTime = 0x800C1B1C;
constexpr uint32_t kMaxLife = 0x800B5260;
constexpr uint32_t kPresence = 0x8009888C;
constexpr uint32_t kPlayerRun = 0x800B51B6;  // player work +6

constexpr uint32_t kList = 0x80142000;

class GameLogoTest : public port_test::FrameTest {
 protected:
  GameLogoTest() {
    poke32(kPresence, 0x80000000);
    // The bit has to start at 1: a holding set flips it rather than clearing it, so from 0 the
    // first hold would start the player instead.
    poke8(kPlayerRun, 1);  // the player runs: holding logos toggle this bit
    kind(6, 0, 0x1A, kList);
    put_words(kRoutines, {kSpritesDrawAt});
  }
  void kind(uint32_t k, uint32_t routine, uint32_t tpage, uint32_t list) {
    poke8(kKinds + 8 * k, routine);
    poke8(kKinds + 8 * k + 2, tpage);
    poke32(kKinds + 8 * k + 4, list);
  }
  // Sprite entry i of the list at `list`: kind, (x, y), (u, v, clut), (w, h);
  // `last` ends the list after it.
  void sprite(uint32_t list, uint32_t i, uint32_t kind, int32_t x, int32_t y, uint32_t u,
              int32_t w, bool last) {
    // The end mark is byte 17 of a 16-byte entry, which is the kind byte of the next one. Entries
    // must therefore be written in rising order, or the 0 stored here would wipe the kind of an
    // entry already in place.
    uint32_t e = list + 16 * i;
    poke8(e, 0);
    poke8(e + 1, kind);
    poke16(e + 4, uint32_t(x));
    poke16(e + 6, uint32_t(y));
    poke8(e + 8, u);
    poke8(e + 9, 40);
    poke16(e + 10, 0x7F00);
    poke16(e + 12, uint32_t(w));
    poke16(e + 14, 16);
    if (last) poke8(e + 17, 0x80);
    else poke8(e + 17, 0);
  }
  uint32_t running() { return peek8(kPlayerRun) & 1; }
};

TEST_F(GameLogoTest, AHoldingLogoStopsTheObjectsUntilItIsKilled) {
  // The low byte picks kind 6 and bits 16-23 give ordering table slot 2; with bit 31 clear the
  // logo holds the world.
  call(kSetAt, 0, 0x20006);
  EXPECT_EQ(bytes(kLogos, 8), (std::vector<uint8_t>{1, 1, 0, 0, 0x1A, 2, 0, 0}));
  EXPECT_EQ(peek32(kLogos + 8), kList);
  EXPECT_EQ(running(), 0u);
  call(kKillAt, 0);
  EXPECT_EQ(running(), 1u);
  EXPECT_EQ(peek8(kLogos), 0u);
  EXPECT_EQ(peek8(kLogos + 1), 1u);  // hold keeps its value
}

TEST_F(GameLogoTest, ANegativeWordSetsWithoutHolding) {
  // Presetting the hold byte proves that the set writes 0 there and does not merely leave it.
  poke8(kLogos + 12 + 1, 1);
  call(kSetAt, 1, 0x80FF0006);  // bits 8-15 and 24-30 ignored
  EXPECT_EQ(peek8(kLogos + 12), 1u);
  EXPECT_EQ(peek8(kLogos + 12 + 1), 0u);
  EXPECT_EQ(peek8(kLogos + 12 + 5), 0xFFu);
  EXPECT_EQ(running(), 1u);
  // If the kill flipped the bit for a logo that held nothing, this 0 would come back as 1.
  poke8(kPlayerRun, 0);  // stopped by someone else
  call(kKillAt, 1);
  EXPECT_EQ(running(), 0u);  // left alone
}

TEST_F(GameLogoTest, TwoHoldsToggleTwiceAndKillAllLetsEverythingRun) {
  call(kSetAt, 0, 0x20006);
  EXPECT_EQ(running(), 0u);
  call(kSetAt, 1, 0x20006);
  EXPECT_EQ(running(), 1u);  // holds are not counted
  poke8(kPlayerRun, 0);
  // An argument of -1 kills every record. Two holds flipped one by one would take the bit from 0
  // back to 0, so the 1 shows that it is not flipped once per holding record. The hold bytes are
  // cleared here too, unlike in a single kill.
  call(kKillAt, uint32_t(-1));
  EXPECT_EQ(running(), 1u);
  EXPECT_EQ(bytes(kLogos, 48), std::vector<uint8_t>(48, 0));
}

TEST_F(GameLogoTest, ClearAllTouchesOnlyTheRecords) {
  fill(kLogos, 48, 0x33);
  auto g = guard({{kLogos, 48}}, 8, 0x44);
  poke8(kPlayerRun, 0);
  call(kClearAllAt);
  EXPECT_EQ(bytes(kLogos, 48), std::vector<uint8_t>(48, 0));
  EXPECT_TRUE(g.intact());
  // Clearing the records does not let the world run again; killing them all does.
  EXPECT_EQ(running(), 0u);
}

TEST_F(GameLogoTest, OneSpriteListDrawsModeAndOneRectangleInFrontOfItsEntry) {
  sprite(kList, 0, 0, 100, 50, 8, 32, true);
  // The old link is kept because the new packets go in front of it: the last one must point to
  // what the entry held before.
  uint32_t before = peek32(ot_entry(4));
  call(kSetAt, 0, 0x40006);
  call(kDrawAt);
  std::vector<uint32_t> ps = ot_packets(4);
  ASSERT_EQ(ps.size(), 2u);
  EXPECT_EQ(ps[0], kPrimArea);
  EXPECT_EQ(packet_len(ps[0]), 2u);
  EXPECT_EQ(packet_word(ps[0], 1), 0xE100001Au);
  EXPECT_EQ(packet_word(ps[0], 2), 0u);
  EXPECT_EQ(packet_len(ps[1]), 4u);
  EXPECT_EQ(packet_word(ps[1], 1), 0x64808080u);
  EXPECT_EQ(packet_word(ps[1], 2), 50u << 16 | 100u);
  EXPECT_EQ(packet_word(ps[1], 3), 0x7F00u << 16 | 40u << 8 | 8u);
  EXPECT_EQ(packet_word(ps[1], 4), 16u << 16 | 32u);
  EXPECT_EQ(peek32(ps[1]) & 0xFFFFFF, before & 0xFFFFFF);
  // Both packets take 20 bytes of the area, although the mode packet fills only three words, tag
  // included.
  EXPECT_EQ(prim_bytes(), 40u);
}

TEST_F(GameLogoTest, NothingIsDrawnWhileDrawingIsOff) {
  sprite(kList, 0, 0, 1, 2, 3, 4, true);
  call(kSetAt, 0, 0x40006);
  auto before = bytes(kLogos, 48);
  poke32(kDrawOff, 1);
  call(kDrawAt);
  EXPECT_TRUE(ot_packets(4).empty());
  EXPECT_EQ(bytes(kLogos, 48), before);
  poke32(kDrawOff, 0);
  call(kDrawAt);
  EXPECT_EQ(ot_packets(4).size(), 2u);
}

TEST_F(GameLogoTest, LifeWidthSpriteWidensWithTheMaximumLife) {
  sprite(kList, 0, 3, 0, 0, 20, 40, true);
  // Above 80, each started 16 points of maximum life add 5 to the width and take 5 from u. For 97
  // the excess is 17, which counts as two steps: 40 + 10 = 50 and 20 - 10 = 10.
  struct Case {
    int32_t max;
    uint32_t width, u;
  } cases[] = {{80, 40, 20}, {81, 45, 15}, {96, 45, 15}, {97, 50, 10}, {112, 50, 10}};
  call(kSetAt, 0, 0x40006);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max);
    // Links the entry straight to the one below it, which empties the slot; otherwise the packets
    // of the previous case would be counted again.
    poke32(ot_entry(4), ot_entry(3) & 0xFFFFFF);
    poke16(kMaxLife, uint32_t(c.max));
    call(kDrawAt);
    std::vector<uint32_t> ps = ot_packets(4);
    ASSERT_EQ(ps.size(), 2u);
    EXPECT_EQ(packet_word(ps[1], 4) & 0xFFFF, c.width);
    EXPECT_EQ(packet_word(ps[1], 3) & 0xFF, c.u);
  }
}

TEST_F(GameLogoTest, BlinkingSpritesFollowTheFrameCounterAndThePlayTime) {
  sprite(kList, 0, 0, 1, 0, 0, 8, false);
  sprite(kList, 1, 1, 2, 0, 0, 8, false);
  sprite(kList, 2, 2, 3, 0, 0, 8, true);
  call(kSetAt, 0, 0x40006);
  // Kind 1 hides while bit 4 of the tick is set, so at 16 to 31. Kind 2 works in spans of 15 play
  // time units and hides in the odd ones: 29 / 15 = 1 hides it, 30 / 15 = 2 shows it.
  struct Case {
    uint32_t tick, play;
    std::vector<uint32_t> xs;
  } cases[] = {
      {0, 0, {1, 2, 3}},   {15, 14, {1, 2, 3}}, {16, 15, {1}},
      {31, 29, {1}},       {32, 30, {1, 2, 3}}, {47, 44, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tick);
    poke32(ot_entry(4), ot_entry(3) & 0xFFFFFF);
    poke16(kTick, c.tick);
    poke32(kPlayTime, c.play);
    uint32_t start = peek32(kPrimNext);
    call(kDrawAt);
    std::vector<uint32_t> ps = ot_packets(4);
    std::vector<uint32_t> xs;
    // Packet 0 is the drawing mode, so the sprites start at 1.
    for (size_t k = 1; k < ps.size(); ++k) xs.push_back(packet_word(ps[k], 2) & 0xFFFF);
    EXPECT_EQ(xs, c.xs);
    // A hidden sprite takes no packet space: with one of three visible the area grows by 40 bytes,
    // not 80.
    EXPECT_EQ(peek32(kPrimNext) - start, 20u * (1 + c.xs.size()));
  }
}

TEST_F(GameLogoTest, AllSpritesHiddenLinksTheModePacketAlone) {
  sprite(kList, 0, 1, 1, 0, 0, 8, true);
  poke16(kTick, 16);
  call(kSetAt, 0, 0x40006);
  call(kDrawAt);
  std::vector<uint32_t> ps = ot_packets(4);
  ASSERT_EQ(ps.size(), 1u);
  EXPECT_EQ(packet_len(ps[0]), 2u);
  EXPECT_EQ(prim_bytes(), 20u);
}

TEST_F(GameLogoTest, RecordZeroIsDrawnOverTheOthersInTheSameSlot) {
  sprite(kList, 0, 0, 10, 0, 0, 8, true);
  sprite(kList + 0x100, 0, 0, 20, 0, 0, 8, true);
  kind(7, 1, 0x1B, kList + 0x100);
  // Kind 7 uses routine 1, so the second table entry must lead to the sprite routine as well.
  put_words(kRoutines, {kSpritesDrawAt, kSpritesDrawAt});
  call(kSetAt, 0, 0x80030006);
  call(kSetAt, 1, 0x80030007);
  call(kDrawAt);
  // Records are drawn from 0 upwards and each links its packets in front of the earlier ones.
  // Record 0 therefore ends up last in the chain and is painted over record 1.
  std::vector<uint32_t> ps = ot_packets(3);
  ASSERT_EQ(ps.size(), 4u);
  EXPECT_EQ(packet_word(ps[0], 1), 0xE100001Bu);
  EXPECT_EQ(packet_word(ps[1], 2), 20u);
  EXPECT_EQ(packet_word(ps[2], 1), 0xE100001Au);
  EXPECT_EQ(packet_word(ps[3], 2), 10u);
}

TEST_F(GameLogoTest, TheDrawCallsEachActiveRecordsRoutine) {
  // These addresses only need to be told apart: the harness logs the calls in address_calls, with
  // the record as first argument. Record 2 uses routine 1, while record 3 is inactive and must be
  // passed over.
  put_words(kRoutines, {0x80170000, 0x80170100});
  poke8(kLogos + 24, 1);
  poke8(kLogos + 24 + 2, 1);
  poke8(kLogos + 36, 0);
  poke8(kLogos, 1);
  call(kDrawAt);
  std::vector<uint32_t> got;
  for (const auto& c : address_calls) got.push_back(c.address), got.push_back(c.args[0]);
  EXPECT_EQ(got, (std::vector<uint32_t>{0x80170000, kLogos, 0x80170100, kLogos + 24}));
}

}  // namespace

}  // namespace game_logo_test
