// Stage 17's boss parts: damage by hit kind and part state, points 10 and
// 11 feeding parts 0 and 1, part 9 opened by the final phase, the totals
// and the defeat, destroyed parts' effects and regrowth, the glow colours
// and the announcement sequencer.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_boss_parts_test {

constexpr uint32_t kDamage = 0x8010DD10, kPartsUpdate = 0x8010E164, kAnnounce = 0x8010E660,
                   kColours = 0x8010EBC0;
constexpr uint32_t kWork = 0x8009A000;
constexpr uint32_t kExt = kWork + 960;
// The ribbons: the nine-row one a 1444-byte work, the six-row one a 960-byte work.
constexpr uint32_t kRibbon9 = 0x800C3580 + 1444, kRibbon6 = 0x8009F108 + 960 * 4;
constexpr uint32_t kFx = 0x800A3B40;
constexpr uint32_t kMojiMask = 0x80098A58;
constexpr uint32_t kMessages = 0x8011BED0;

class St17BossPartsTest : public st17_fixture::St17Test {
 protected:
  St17BossPartsTest() {
    declare_work(kWork, 1444);  // the boss: a 1444-byte work (extension at +960), outside the pools
    record({"Sound_call2", "MojiTaskExec2", "func_80053AA4", "func_8001D494"});
    // The 72-byte allocator hands out its work as it does in the game.
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (pool != 0) as_allocated(pool, false);
      return pool;
    });
    // The boss over the pattern, with what the routines read seeded: no
    // hit in the parts' hit records, the fight flags, the announcement
    // bytes, the sequencer, the glow and the frame counter clear.
    fill_pattern(kWork, 1444);
    fill(kExt + 208, 96, 0);
    poke16(kExt + 20, 0);
    poke8(kExt + 31, 0);
    fill(kExt + 319, 3, 0);
    poke16(kExt + 322, 0);
    poke8(kWork + 11, 0);
    seed_ribbon_cells();
    fill(kExt + 304, 12, 0xFF);
    const int hp[] = {64, 80, 96, 32, 32, 32, 32, 32, 32, 48, 64, 80};
    for (uint32_t p = 0; p < 12; ++p) {
      poke16(kExt + 160 + 2 * p, uint16_t(hp[p]));
      poke16(kExt + 184 + 2 * p, uint16_t(hp[p]));
    }
    poke16(kWork + 110, 288);
    poke32(kExt + 12, kRibbon9);
    poke32(kExt + 16, kRibbon6);
    also_writes_works_listed(kExt + 12, 2);  // the parts mark their cells in the ribbons
  }
  // The ribbons' cell bytes +12 and +13 with other bits set than the
  // parts': the rest of each ribbon keeps the pool's pattern.
  void seed_ribbon_cells() {
    for (uint32_t r : {kRibbon9, kRibbon6}) {
      poke8(r + 12, 0xA8);
      poke8(r + 13, 0x50);
    }
  }
  void hit(uint32_t p, uint32_t word) { poke32(kExt + 208 + 8 * p, word); }
  int hp(uint32_t p) { return peek_s16(kExt + 160 + 2 * p); }
  uint32_t state(uint32_t p) { return peek8(kExt + 304 + p); }
  uint32_t point(uint32_t p) { return kExt + 32 + 8 * p; }
  uint32_t pool = 0;
};

// Damage needs a hit kind (bit 27 or 28) and an intact part; each hit on
// parts 2..8 sounds at its point and flashes its colour word white, and a
// lost part marks its ribbon cell.
TEST_F(St17BossPartsTest, DamageNeedsAHitKindAndAnIntactPart) {
  const struct {
    uint32_t part, word, state;
    int hp_after;
    uint32_t state_after, sound;
    uint32_t ribbon, bits;
  } cases[] = {
      {3, 0x00000010, 0xFF, 32, 0xFF, 155, 0, 0},
      {3, 0x08000010, 0xFF, 16, 0xFF, 160, 0, 0},
      {3, 0x10000020, 0xFF, 0, 0, 160, kRibbon6 + 12, 0xA9},
      {5, 0x10000030, 0xFF, 0, 0, 160, kRibbon6 + 12, 0xAC},
      {3, 0x08000010, 0x05, 32, 0x05, 155, 0, 0},
      {7, 0x18000040, 0xFF, 0, 0, 160, kRibbon6 + 13, 0x52},
      {2, 0x08000100, 0xFF, 0, 0, 160, kRibbon9 + 12, 0xA9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.part << " " << std::hex << c.word);
    seed_ribbon_cells();
    poke16(kExt + 160 + 2 * c.part, c.part == 2 ? 96 : 32);
    poke8(kExt + 304 + c.part, uint8_t(c.state));
    poke16(kWork + 390 + 8 * (c.part + 1), 0x4210);
    hit(c.part, c.word);
    import_calls.clear();
    expect_calls({{"Sound_call2", {c.sound, point(c.part)}}});
    // The part's hit points, state and colour word; +178 keeps the old
    // total and +110 is HP0 + HP9 + HP1 + HP2 (64 + 48 + 80 + HP2).
    expect_effect(kWork, {{960 + 160 + 2 * c.part, 2, uint32_t(c.hp_after)},
                          {960 + 304 + c.part, 1, c.state_after},
                          {390 + 8 * (c.part + 1), 2, c.sound == 160 ? 0x7FFFu : 0x4210u},
                          {178, 2, 288},
                          {110, 2, c.part == 2 ? 192u : 288u}});
    // A lost part's cell bit in its ribbon, nothing else there.
    for (uint32_t r : {kRibbon9, kRibbon6})
      expect_effect(r, c.ribbon - r < 16 ? std::vector<field_value>{{c.ribbon - r, 1, c.bits}}
                                         : std::vector<field_value>{});
    call(kDamage, kWork, kExt);
    hit(c.part, 0);
    EXPECT_EQ(hp(c.part), c.hp_after);
    EXPECT_EQ(state(c.part), c.state_after);
    EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{c.sound});
    EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{point(c.part)});
    EXPECT_EQ(peek16(kWork + 390 + 8 * (c.part + 1)), c.sound == 160 ? 0x7FFFu : 0x4210u);
    if (c.ribbon) {
      EXPECT_EQ(peek8(c.ribbon), c.bits);
    }
    poke8(kExt + 304 + c.part, 0xFF);
  }
}

// Points 10 and 11 hurt parts 0 and 1 and mirror their hit points; when
// both of a pair are hit the later one counts; the sound is at point 10 or
// 11 and the part's colour word turns white.
TEST_F(St17BossPartsTest, PointsTenAndElevenShareTheMainParts) {
  hit(10, 0x08000005);
  expect_calls({{"Sound_call2", {160, point(10)}}});
  expect_effect(kWork, {{1120, 2, 59}, {1140, 2, 59}, {398, 2, 0x7FFF}, {178, 2, 288}, {110, 2, 283}});
  call(kDamage, kWork, kExt);
  EXPECT_EQ(hp(0), 59);
  EXPECT_EQ(hp(10), 59);
  EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{point(10)});
  EXPECT_EQ(peek16(kWork + 398), 0x7FFFu);
  EXPECT_EQ(peek_s16(kWork + 178), 288);
  EXPECT_EQ(peek_s16(kWork + 110), 283);

  hit(0, 0x08000003);
  hit(10, 0x08000007);
  expect_calls({{"Sound_call2", {160, point(10)}}});
  expect_effect(kWork, {{1120, 2, 52}, {1140, 2, 52}, {398, 2, 0x7FFF}, {178, 2, 283}, {110, 2, 276}});
  call(kDamage, kWork, kExt);
  EXPECT_EQ(hp(0), 52) << "the hit on point 10 counts";

  hit(0, 0);
  hit(10, 0);
  hit(11, 0x10000100);
  expect_calls({{"Sound_call2", {160, point(11)}}});
  expect_effect(kWork, {{1122, 2, 0}, {1142, 2, 0}, {1265, 1, 0}, {1275, 1, 0},
                        {406, 2, 0x7FFF}, {178, 2, 276}, {110, 2, 196}});
  expect_effect(kRibbon9, {{12, 1, 0xAC}});  // part 1's cell, bit 2
  expect_effect(kRibbon6, {});
  call(kDamage, kWork, kExt);
  EXPECT_EQ(hp(1), 0);
  EXPECT_EQ(hp(11), 0);
  EXPECT_EQ(state(1), 0u);
  EXPECT_EQ(state(11), 0u);
  EXPECT_EQ(peek8(kRibbon9 + 12), 0xACu);
  EXPECT_EQ(peek16(kWork + 406), 0x7FFFu);
}

// Part 9 is hurt only with fight flag bit 7; its loss raises bit 8, marks
// announcements 4..6 shown and flashes the whole model.
TEST_F(St17BossPartsTest, PartNineOnlyOnceOpened) {
  hit(9, 0x08000100);
  expect_calls({{"Sound_call2", {155, point(9)}}});
  expect_effect(kWork, {{178, 2, 288}, {110, 2, 288}});
  call(kDamage, kWork, kExt);
  EXPECT_EQ(hp(9), 48);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{155});
  EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{point(9)});
  poke16(kExt + 20, 0x0082);
  import_calls.clear();
  expect_calls({{"Sound_call2", {160, point(9)}}});
  {
    std::vector<field_value> fields = {{960 + 160 + 18, 2, 0}, {960 + 304 + 9, 1, 0}, {960 + 20, 2, 0x0182},
                                       {960 + 321, 1, 0x70},   {178, 2, 288},        {110, 2, 240}};
    for (uint32_t k = 0; k < 12; ++k) fields.push_back({390 + 8 * k, 2, 0x7FFF});
    expect_effect(kWork, fields);
  }
  call(kDamage, kWork, kExt);
  EXPECT_EQ(hp(9), 0);
  EXPECT_EQ(state(9), 0u);
  EXPECT_EQ(peek16(kExt + 20), 0x0182u);
  EXPECT_EQ(peek8(kExt + 321), 0x70u);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{160});
  for (uint32_t k = 0; k < 12; ++k) EXPECT_EQ(peek16(kWork + 390 + 8 * k), 0x7FFFu) << k;
  EXPECT_EQ(peek_s16(kWork + 110), 240);
}

// A changed total while announcement 0 is shown and 1 is not asks for 1;
// the damage pass that sees parts 0, 1 and 2 all handled raises the defeat
// and marks announcements 0..3 shown.
TEST_F(St17BossPartsTest, TotalsAnnouncementOneAndTheDefeat) {
  const struct {
    uint32_t shown_before, shown_after, requests;
  } cases[] = {{0x01, 0x05, 0x02}, {0x03, 0x03, 0x00}, {0x00, 0x00, 0x00}};
  uint32_t i = 0;  // each row takes one more point off parts 4 and 2
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown_before);
    poke8(kExt + 321, uint8_t(c.shown_before));
    poke8(kExt + 320, 0);
    hit(4, 0x08000001);
    expect_calls({{"Sound_call2", {160, point(4)}}});
    expect_effect(kWork, {{960 + 160 + 8, 2, 31 - i}, {390 + 40, 2, 0x7FFF}, {178, 2, 288 - i}, {110, 2, 288 - i}});
    call(kDamage, kWork, kExt);
    EXPECT_EQ(peek8(kExt + 321), c.shown_before) << "part 4 is no main part: the total stays";
    EXPECT_EQ(peek8(kExt + 320), 0u);
    hit(4, 0);
    hit(2, 0x08000001);
    expect_calls({{"Sound_call2", {160, point(2)}}});
    expect_effect(kWork, {{960 + 160 + 4, 2, 95 - i},
                          {390 + 24, 2, 0x7FFF},
                          {178, 2, 288 - i},
                          {110, 2, 287 - i},
                          {960 + 320, 1, c.requests},
                          {960 + 321, 1, c.shown_after}});
    call(kDamage, kWork, kExt);
    ++i;
    hit(2, 0);
    EXPECT_EQ(peek8(kExt + 321), c.shown_after);
    EXPECT_EQ(peek8(kExt + 320), c.requests);
  }
  poke8(kExt + 304, 1);
  poke8(kExt + 305, 1);
  poke8(kExt + 306, 0);
  poke8(kExt + 321, 0);
  // No hit: the totals only (64 + 48 + 80 + 93).
  expect_calls({});
  expect_effect(kWork, {{178, 2, 285}, {110, 2, 285}});
  call(kDamage, kWork, kExt);
  EXPECT_EQ(peek16(kExt + 20) & 0x40, 0u) << "part 2 not yet handled";
  poke8(kExt + 306, 1);
  expect_calls({});
  expect_effect(kWork, {{178, 2, 285}, {110, 2, 285}, {960 + 20, 2, 0x40}, {960 + 321, 1, 0x0F}});
  call(kDamage, kWork, kExt);
  EXPECT_EQ(peek16(kExt + 20) & 0x40, 0x40u);
  EXPECT_EQ(peek8(kExt + 321), 0x0Fu);
}

// Destroyed parts throw off their effect and are handled (also with the
// pool full); the lost count of handled main parts asks for announcements
// 3 and 4 one frame later.
TEST_F(St17BossPartsTest, DestroyedPartsEffectsAndLossAnnouncements) {
  put_halves(point(0), {1, 2, 3, 4});
  put_halves(point(4), {5, 6, 7, 8});
  const struct {
    uint32_t part;
    uint32_t flags, class_subtype;
    uint32_t source;
  } cases[] = {{0, 1, 0x0214, 0}, {1, 1, 0x0314, 1}, {2, 1, 0x0114, 2}, {9, 1, 0x0414, 9},
               {4, 5, 0x4180, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    fill_pattern(kFx, 72);
    fill(kExt + 304, 12, 0xFF);
    poke8(kExt + 304 + c.part, 0);
    pool = kFx;
    import_calls.clear();
    std::vector<port_test::expected_call> calls = {{"func_80031618"}};
    std::vector<field_value> fields = {{960 + 304 + c.part, 1, 1}};
    if (c.part == 4) {
      calls.push_back({"Sound_call2", {161, point(4)}});
      fields.push_back({255 + 16, 1, 0xFF});  // the outer part's mark byte
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    // The effect as the part's row sets it up: class 20 follows the point
    // through its address, the common class 128 / 0x41 takes a copy of it.
    if (c.part == 4)
      expect_effect(kFx, merged({handed_out(false), {{0, 1, 5}, {2, 2, c.class_subtype}, {4, 1, 0}, {13, 1, 1},
                                                     {56, 4, 0x00060005}, {60, 4, 0x00080007}}}));
    else
      expect_effect(kFx, merged({handed_out(false), {{0, 1, 1}, {2, 2, c.class_subtype}, {4, 1, 0}, {14, 1, 0},
                                                     {68, 4, point(c.source)}}}));
    call(kPartsUpdate, kWork, kExt);
    EXPECT_EQ(state(c.part), 1u);
    EXPECT_EQ(peek8(kFx), c.flags);
    EXPECT_EQ(peek16(kFx + 2), c.class_subtype);
    EXPECT_EQ(peek8(kFx + 4), 0u);
    if (c.part == 4) {
      EXPECT_EQ(peek8(kFx + 13), 1u);
      EXPECT_EQ(peek32(kFx + 56), 0x00060005u);
      EXPECT_EQ(peek8(kWork + 255 + 16), 0xFFu);
      EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{161});
    } else {
      EXPECT_EQ(peek8(kFx + 14), 0u);
      EXPECT_EQ(peek32(kFx + 68), point(c.source));
    }
  }
  // With the pool full the part is handled all the same.
  pool = 0;
  fill(kExt + 304, 12, 0xFF);
  poke8(kExt + 304, 0);
  expect_calls({{"func_80031618"}});
  expect_effect(kWork, {{960 + 304, 1, 1}});
  call(kPartsUpdate, kWork, kExt);
  EXPECT_EQ(state(0), 1u);
  EXPECT_EQ(peek8(kExt + 320), 0u) << "lost this frame: counted from the next";
  expect_calls({});
  expect_effect(kWork, {{960 + 320, 1, 0x08}});
  call(kPartsUpdate, kWork, kExt);
  EXPECT_EQ(peek8(kExt + 320), 0x08u);
  poke8(kExt + 305, 1);
  poke8(kExt + 320, 0);
  expect_calls({});
  expect_effect(kWork, {});
  call(kPartsUpdate, kWork, kExt);
  EXPECT_EQ(peek8(kExt + 320), 0u) << "two lost";
  poke8(kExt + 306, 1);
  expect_calls({});
  expect_effect(kWork, {{960 + 320, 1, 0x10}});
  call(kPartsUpdate, kWork, kExt);
  EXPECT_EQ(peek8(kExt + 320), 0x10u);
  poke8(kExt + 320, 0);
  poke8(kExt + 321, 0x10);
  expect_calls({});
  expect_effect(kWork, {});
  call(kPartsUpdate, kWork, kExt);
  EXPECT_EQ(peek8(kExt + 320), 0u) << "already shown";
}

// Outer parts count back on odd boss frames only; the one that reaches
// 0xFF regrows its hit points and clears its mark and ribbon cell.
TEST_F(St17BossPartsTest, OuterPartsRegrowOnOddFrames) {
  poke8(kExt + 304 + 6, 0xFE);
  poke8(kExt + 304 + 7, 0x02);
  poke16(kExt + 160 + 12, 0);
  poke8(kWork + 255 + 24, 0xFF);
  poke8(kRibbon6 + 13, 0x07);
  poke16(kExt + 322, 10);
  expect_calls({});
  expect_effect(kWork, {});
  call(kPartsUpdate, kWork, kExt);
  EXPECT_EQ(state(6), 0xFEu);
  EXPECT_EQ(state(7), 0x02u);
  poke16(kExt + 322, 11);
  expect_calls({});
  // The boss's part 6 regrows: state 0xFF, its mark byte +279 cleared, its starting
  // hit points back; part 7 counts on.
  expect_effect(kWork, {{960 + 304 + 6, 1, 0xFF}, {960 + 304 + 7, 1, 0x03}, {255 + 24, 1, 0}, {960 + 160 + 12, 2, 32}});
  expect_effect(kRibbon6, {{13, 1, 0x06}});  // part 6's cell, bit 0, cleared
  expect_effect(kRibbon9, {});
  call(kPartsUpdate, kWork, kExt);
  EXPECT_EQ(state(6), 0xFFu);
  EXPECT_EQ(state(7), 0x03u);
  EXPECT_EQ(hp(6), 32);
  EXPECT_EQ(peek8(kWork + 255 + 24), 0u);
  EXPECT_EQ(peek8(kRibbon6 + 13), 0x06u);
  poke32(kExt + 16, 0);
  poke8(kExt + 304 + 8, 0xFE);
  expect_calls({});
  expect_effect(kWork, {{960 + 304 + 7, 1, 0x04}, {960 + 304 + 8, 1, 0xFF}, {255 + 32, 1, 0}, {960 + 160 + 16, 2, 32}});
  call(kPartsUpdate, kWork, kExt);
  EXPECT_EQ(state(8), 0xFFu) << "no ribbon: nothing written through 0";
}

// The lost main parts glow blue on the pulse while the boss lives; c = 9
// colours all words, another c only part c's word.
TEST_F(St17BossPartsTest, PartColoursGlowOnLostMainParts) {
  const struct {
    int total, hp0;
    uint32_t glow, word1;
  } cases[] = {{288, 64, 6, 0x1234}, {288, 0, 6, 0x4216}, {288, 0, 20, 0x421B},
               {288, 0, 0, 0x4210},  {0, 0, 6, 0x1234},   {288, -3, 30, 0x4211}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.total << " " << c.hp0 << " " << c.glow);
    poke16(kWork + 110, uint16_t(c.total));
    poke16(kExt + 160, uint16_t(c.hp0));
    poke8(kExt + 31, uint8_t(c.glow));
    std::vector<field_value> words;  // part 0's word (k = 1) glows or not; parts 1 and 2 live
    for (uint32_t k = 0; k < 12; ++k) words.push_back({390 + 8 * k, 2, k == 1 ? c.word1 : 0x1234u});
    expect_effect(kWork, words);
    call(kColours, kWork, kExt, 12, 0x1234);
    EXPECT_EQ(peek16(kWork + 398), c.word1);
    EXPECT_EQ(peek16(kWork + 390), 0x1234u);
    EXPECT_EQ(peek16(kWork + 406), 0x1234u);
  }
  {
    std::vector<field_value> words;
    for (uint32_t k = 0; k < 12; ++k) words.push_back({390 + 8 * k, 2, 0x0101});
    expect_effect(kWork, words);
  }
  call(kColours, kWork, kExt, 9, 0x0101);
  for (uint32_t k = 0; k < 12; ++k) EXPECT_EQ(peek16(kWork + 390 + 8 * k), 0x0101u) << k;
  expect_effect(kWork, {{438, 2, 0x7FFF}});  // +398 + 8 * 5
  call(kColours, kWork, kExt, 5, 0x7FFF);
  EXPECT_EQ(peek16(kWork + 438), 0x7FFFu);
  EXPECT_EQ(peek16(kWork + 430), 0x0101u);
}

// The lowest pending announcement waits for window 4 and shows its
// message once; one marked shown while waiting closes the window instead;
// after all seven the sequencer stops.
TEST_F(St17BossPartsTest, AnnouncementsInOrderOnceEach) {
  for (uint32_t n = 0; n < 7; ++n) poke8(kMessages + n, uint8_t(n == 3 ? -5 : 40 + n));
  poke8(kExt + 320, 0x18);
  expect_calls({});
  expect_effect(kWork, {{11, 1, 1}, {960 + 319, 1, 3}});
  call(kAnnounce, kWork, kExt);
  EXPECT_EQ(peek8(kWork + 11), 1u);
  EXPECT_EQ(peek8(kExt + 319), 3u);
  poke32(kMojiMask, 0x00800000);
  expect_calls({});
  expect_effect(kWork, {});
  call(kAnnounce, kWork, kExt);
  EXPECT_EQ(peek8(kWork + 11), 1u) << "waits for the window";
  poke32(kMojiMask, 0);
  expect_calls({{"MojiTaskExec2", {4, uint32_t(-5)}}});
  expect_effect(kWork, {{11, 1, 2}, {960 + 321, 1, 0x08}});
  call(kAnnounce, kWork, kExt);
  EXPECT_EQ(args_of("MojiTaskExec2"), std::vector<uint32_t>{4});
  EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{uint32_t(-5)});
  EXPECT_EQ(peek8(kExt + 321), 0x08u);
  EXPECT_EQ(peek8(kWork + 11), 2u);
  expect_calls({});
  expect_effect(kWork, {{11, 1, 0}});
  call(kAnnounce, kWork, kExt);
  EXPECT_EQ(peek8(kWork + 11), 0u);
  expect_calls({});
  expect_effect(kWork, {{11, 1, 1}, {960 + 319, 1, 4}});
  call(kAnnounce, kWork, kExt);
  EXPECT_EQ(peek8(kExt + 319), 4u);

  // Announcement 4 marked shown while window 4 is open: closed, no message.
  poke32(kMojiMask, 0x00800000);
  poke8(kExt + 321, 0x18);
  import_calls.clear();
  expect_calls({{"func_80053AA4", {4}}, {"func_8001D494", {port_test::any_word, 1}}});
  expect_effect(kWork, {{11, 1, 0}});
  call(kAnnounce, kWork, kExt);
  EXPECT_EQ(args_of("func_80053AA4"), std::vector<uint32_t>{4});
  EXPECT_EQ(args_of("func_8001D494", 1), std::vector<uint32_t>{1});
  EXPECT_TRUE(calls_of("MojiTaskExec2").empty());
  EXPECT_EQ(peek8(kWork + 11), 0u);

  // The defeat's marks leave a pending 3 unshown.
  poke8(kExt + 320, 0x08);
  poke8(kExt + 321, 0x0F);
  expect_calls({});
  expect_effect(kWork, {{960 + 319, 1, 7}});
  call(kAnnounce, kWork, kExt);
  EXPECT_EQ(peek8(kExt + 319), 7u);
  EXPECT_EQ(peek8(kWork + 11), 0u);
  poke8(kExt + 321, 127);
  expect_calls({});
  expect_effect(kWork, {{11, 1, 3}});
  call(kAnnounce, kWork, kExt);
  EXPECT_EQ(peek8(kWork + 11), 3u);
}

}  // namespace st17_boss_parts_test
