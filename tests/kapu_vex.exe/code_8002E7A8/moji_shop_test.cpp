// Shops and item lists: the list menu line, the list builders, picking,
// pricing, buying and selling.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/moji_fixture.h"

namespace moji_shop_test {

using namespace kapu;

namespace {

// Drives the list menu and shop commands on window 0, with lists, prices, flags and money placed
// at their fixed addresses. The commands form a chain: a list command fills kItemList and
// kListCount, a list line shows the entry at top plus line number and scrolls, selecting notes the
// item and whether money falls short, and trading pays and applies it. One flag switches the shop
// between buying and selling. Flags are stored with the highest bit first, so flag n is bit 0x80
// >> (n % 8) of byte n / 8.
constexpr uint32_t kScript = 0x80100000;
constexpr uint32_t kBank = 0x80120000;
constexpr uint32_t kConfirmWindow = 0x80098A64;
constexpr uint32_t kConfirmMessage = 0x80098A65;
constexpr uint32_t kListItemByte = 0x800987F8;
constexpr uint32_t kPrices = 0x8008FD3C;
constexpr uint32_t kKindFirstFlag = 0x80097F64;
constexpr uint32_t kKindEntries = 0x80097F68;
constexpr uint32_t kShopItem = 0x80098930;
constexpr uint32_t kShopShort = 0x80098B6C;
constexpr uint32_t kMoney = 0x800C1B2C;
constexpr uint32_t kLife = 0x800B521E;
constexpr uint32_t kMaxLife = 0x800B5260;
constexpr uint32_t kStock = 0x800C1B8C;
constexpr uint32_t kCapacity = 0x800C1B8D;
constexpr uint32_t kWeaponLevels = 0x800B56AC;
constexpr uint32_t kSellModeByte = 0x800BE3D5;  // flag 750
// 750 is 93 * 8 + 6, and 0x80 >> 6 is 0x02.
constexpr uint32_t kSellModeBit = 0x02;

constexpr uint32_t kDrawListItemAt = 0x80056820;
constexpr uint32_t kShopListAt = 0x80056D10;
constexpr uint32_t kShopSelectAt = 0x8005721C;
constexpr uint32_t kShopTradeAt = 0x800572C8;
constexpr uint32_t kDrawPriceAt = 0x80057574;
constexpr uint32_t kFlagListAt = 0x80057C2C;
constexpr uint32_t kListClearAt = 0x80058DB4;
constexpr uint32_t kOwnedListAt = 0x80058DEC;

class MojiShopTest : public port_test::MojiTest {
 protected:
  MojiShopTest() {
    // Trading changes the money through this import; the trade tests read the amount from its
    // first argument instead of from kMoney.
    answer_import("func_80043294", [](const port_test::import_call&) { return 0u; });
  }
  void on(uint32_t script, uint32_t pressed = 0) {
    open(0, script);
    // Commands that lay out text (list line, price, owned list) move the draw pointer, the others
    // the read pointer, so both must start at the script.
    win(0).set(kMwDrawPtr, script);
    win(0).set(kMwPadPressed, pressed);
    forget_calls();
  }
  port::guest_rec w() { return win(0); }
  uint32_t step(uint32_t address) { return call(address, window(0)); }
  void sell_mode(bool on) { poke8(kSellModeByte, on ? kSellModeBit : 0); }
};

TEST_F(MojiShopTest, AListLineScrollsTheListAndShowsArrowsWhenMoreEntriesExist) {
  using logos = std::vector<std::pair<uint32_t, uint32_t>>;
  struct row {
    const char* name;
    uint32_t count, top, pressed;
    uint32_t top_after;
    std::vector<uint32_t> sounds;
    logos arrows;
    bool killed;
  };
  // Five lines show at once, so the top can reach count - 5. Kind 3 marks entries above and kind 4
  // entries below, and arrows take logos from 0 up: seven entries at top 1 have one hidden on
  // either side and need both, while six at top 1 need just kind 3 on logo 0.
  const row rows[] = {
      {"six entries, down on the last line", 6, 0, kDown, 1, {129}, {{0, 0x20003}}, true},
      {"six entries, down at the end", 6, 1, kDown, 1, {}, {{0, 0x20003}}, true},
      {"six entries, up from top 1", 6, 1, kUp, 0, {129}, {{0, 0x20004}}, true},
      {"seven entries, top 1", 7, 0, kDown, 1, {129}, {{0, 0x20003}, {1, 0x20004}}, true},
      {"five entries never scroll", 5, 0, kDown, 0, {}, {}, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    poke32(kListCount, r.count);
    poke8(kListTop, r.top);
    fill(kLogos, 24, 0);
    put_script(kLogos, {1});
    put_script(kLogos + 12, {1});
    // The last shown line, whose up and down neighbours are the line itself:
    // a move leaves the answer where it is and scrolls the list instead.
    on(put_script(kScript, {kListItem, 0x00, 0x44, kBlank, 0, 0}), r.pressed);
    // Answer and draw item agree, which makes this the selected line; scrolling is decided while
    // that line is laid out.
    w().set(kMwAnswer, 4);
    w().set(kMwDrawItem, 4);
    step(kDrawListItemAt);
    EXPECT_EQ(peek8(kListTop), r.top_after);
    EXPECT_EQ(queued_sound_ids(), r.sounds);
    EXPECT_EQ(logos_shown(), r.arrows);
    // The logos that were up and are not arrows now: down once killed.
    for (uint32_t n = 0; n < 2; ++n) {
      // With five entries the two logos are left up, while the longer lists take down whichever of
      // them is not used as an arrow.
      bool arrow = false;
      for (const auto& a : r.arrows) arrow |= a.first == n;
      if (!arrow) { EXPECT_EQ(peek8(kLogos + 12 * n) == 0, r.killed) << n; }
    }
    EXPECT_EQ(w().get(kMwAnswer), 4u);
    EXPECT_EQ(peek8(kScript + 3), kGlyphCursor);
    EXPECT_EQ(w().get(kMwBrightness), 128u);
  }
}

// Down held on the last shown line scrolls by the repeat step: not while
// the counter is at most 12 (it counts), then once (the counter back at
// 12), with the cursor sound.
TEST_F(MojiShopTest, AHeldDownScrollsTheListByTheRepeatStep) {
  const struct {
    int32_t repeat;
    uint32_t top_after;
    int32_t repeat_after;
  } rows[] = {{0, 0, 1}, {12, 0, 13}, {13, 1, 12}};
  // While Down stays held the counter swings between 12 and 13, so after the first delay the list
  // scrolls on every second step.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.repeat);
    poke32(kListCount, 6);
    poke8(kListTop, 0);
    fill(kLogos, 24, 0);
    on(put_script(kScript, {kListItem, 0x00, 0x44, kBlank, 0, 0}));
    w().set(kMwPadHeld, kDown);
    w().set(kMwAnswer, 4);
    w().set(kMwDrawItem, 4);
    w().set(kMwRepeat, uint32_t(r.repeat));
    step(kDrawListItemAt);
    EXPECT_EQ(peek8(kListTop), r.top_after);
    EXPECT_EQ(w().get(kMwRepeat), r.repeat_after);
    EXPECT_EQ(queued_sound_ids(), r.top_after ? std::vector<uint32_t>{129} : std::vector<uint32_t>{});
    EXPECT_EQ(w().get(kMwAnswer), 4u);
  }
}

TEST_F(MojiShopTest, ALineNamesItsEntryAndKeepsItsCursorWhileTheMenuIsIdle) {
  poke8(kItemList + 5, 9);
  poke8(kListTop, 3);
  poke8(kListItemByte, 0x5C);
  struct row {
    const char* name;
    uint32_t draw_item, kind, extra_flags;
    uint32_t param, cell, brightness;
  };
  const row rows[] = {
      {"selected line", 2, 0, 0, 9, kGlyphCursor, 128},
      {"selected line of an idle menu", 2, 1, kMwMenuIdle, 41, kGlyphCursor, 128},
      {"other line", 1, 0, 0, 0, kCodeBlankCell, 80},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    poke8(kListKind, r.kind);
    poke8(kItemList + 4, 0);
    // The command is followed by the cursor cell and a call whose operand is filled in from
    // kListItemByte. The 0xEE bytes are markers that must be replaced.
    on(put_script(kScript, {kListItem, 0, 0, 0xEE, kCall, 0xEE}));
    w().set(kMwFlags, flags(0) | r.extra_flags);
    w().set(kMwAnswer, 2);
    w().set(kMwDrawItem, r.draw_item);
    step(kDrawListItemAt);
    EXPECT_EQ(peek8(kParamItem), r.param);
    EXPECT_EQ(peek8(kScript + 3), r.cell);
    EXPECT_EQ(peek8(kScript + 5), 0x5Cu);
    EXPECT_EQ(w().get(kMwBrightness), r.brightness);
    EXPECT_EQ(w().get(kMwDrawItem), r.draw_item + 1);
    // The draw pointer stops at the cursor cell, so the cell and the call behind it are laid out
    // next.
    EXPECT_EQ(w().get(kMwDrawPtr), kScript + 3);
  }
}

TEST_F(MojiShopTest, TriangleOnAListLineOpensTheConfirmationWindow) {
  // A bank starts with halfword offsets, one per message, so message 12 has its offset at byte 24.
  poke16(kBank + 2 * 12, 0x60);
  poke8(kConfirmWindow, 2);
  poke8(kConfirmMessage, 12);
  poke32(kListCount, 8);
  poke8(kListTop, 1);
  // Down is pressed together with Triangle, and 8 entries at top 1 would call for both arrows; the
  // confirmation has to win over both.
  on(put_script(kScript, {kListItem, 0, 0x11, kBlank, 0, 0}), kTriangle | kDown);
  w().set(kMwBank, kBank);
  w().set(kMwPadHeld, kDown);
  step(kDrawListItemAt);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{131});
  // Both pad words are emptied, so the same press cannot act again on a later line.
  EXPECT_EQ(w().get(kMwPadPressed), 0u);
  EXPECT_EQ(w().get(kMwPadHeld), 0u);
  EXPECT_EQ(w().get(kMwAnswer), 0u) << "nothing moves";
  EXPECT_TRUE(logos_shown().empty()) << "no arrows while the confirmation opens";
  EXPECT_EQ(flags(2), 0x80000000u);
  EXPECT_EQ(win(2).get(kMwReadPtr), kBank + 0x60);
}

TEST_F(MojiShopTest, TheMaximumLifeUpPriceFollowsTheMaximumLife) {
  for (uint32_t i = 0; i < 8; ++i) poke16(0x8008FE3C + 2 * i, 1000 + i);  // 0x8008FE3C..
  struct row {
    int32_t max_life;
    uint32_t price;  // the halfword at 0x8008FE3C + 2 i reads 1000 + i
  };
  // 128 reads 0x8008FE42, 144 and 160 read 0x8008FE44, 150 reads 0x8008FE46.
  for (const row& r : {row{128, 1003}, row{144, 1004}, row{150, 1005}, row{160, 1004}}) {
    SCOPED_TRACE(r.max_life);
    poke16(kMaxLife, uint32_t(r.max_life));
    // The price of item 35 is written by the list command itself, before anything is selected. 255
    // in each message operand lets the script go on whatever the list's length.
    on(put_script(kScript, {kShopList, 0, 255, 255, 255, 255, 255}));
    step(kShopListAt);
    EXPECT_EQ(peek16(kPrices + 2 * 35), r.price);
  }
}

TEST_F(MojiShopTest, TheCapacityUpPriceFollowsTheCapacityUpTo17) {
  for (uint32_t c = 0; c < 20; ++c) poke16(0x8008FE40 + 2 * c, 500 + c);
  // Item 37's price comes from a table indexed by the capacity but held at 17: capacity 5 gives
  // 505, while 17 and 40 both give 517.
  for (uint32_t capacity : {0u, 5u, 17u, 40u}) {
    SCOPED_TRACE(capacity);
    poke8(kCapacity, capacity);
    on(put_script(kScript, {kShopList, 0, 255, 255, 255, 255, 255}));
    step(kShopListAt);
    EXPECT_EQ(peek16(kPrices + 2 * 37), 500 + (capacity < 17 ? capacity : 17));
  }
}

TEST_F(MojiShopTest, TheShopListsWhatItSellsOrBuysAndJumpsByTheListsLength) {
  // An entry's mask flag lies 128 below its own flag: entry 4 of kind 0 has flag 1348 and mask
  // 1220. Buying lists entries with the flag but without the mask, selling those with both.
  poke16(kKindFirstFlag + 0, 1344);  // kind 0: flags 1344.., masks 1216..
  poke16(kKindFirstFlag + 2, 1024);  // kind 1: flags 1024.., masks 896..
  poke8(kKindEntries + 0, 16);
  poke8(kKindEntries + 1, 64);
  for (uint32_t m = 0; m < 8; ++m) poke32(kSystemList + 4 * m, 0x80160000 + 0x100 * m);
  struct row {
    const char* name;
    uint32_t kind;
    bool sell;
    std::vector<uint32_t> owned, masked;  // entries whose flag / mask flag is set
    uint32_t capacity;
    int32_t max_life;
    std::vector<uint32_t> list;
    uint32_t next;  // message jumped to, or 255: on behind the command
  };
  // For kind 1, entries 3 and 5 are items 35 and 37 (entry + 32), the maximum life and capacity
  // ups. They are offered without any flag set and are both gone at capacity 99 and maximum life
  // 160. When selling kind 1, entries 10 and 40 are left out even with both flags set.
  const row rows[] = {
      {"buy: flags without their mask", 0, false, {1, 4, 9}, {4}, 0, 160, {1, 9}, 5},
      {"buy: nothing", 0, false, {}, {}, 0, 160, {}, 2},
      {"sell: flags with their mask", 0, true, {1, 4, 9}, {4, 9}, 0, 160, {4, 9}, 5},
      {"buy kind 1: the special entries", 1, false, {}, {}, 50, 144, {3, 5}, 5},
      {"buy kind 1: full capacity, top life", 1, false, {}, {}, 99, 160, {}, 2},
      {"sell kind 1: only some entries count", 1, true, {10, 33, 40, 57, 60}, {10, 33, 40, 57, 60},
       0, 160, {33, 57, 60}, 4},
      {"buy: five entries go on", 0, false, {0, 1, 2, 3, 4}, {}, 0, 160, {0, 1, 2, 3, 4}, 255},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // The flags are cleared before sell_mode because the sell switch is itself one of them; the
    // other way round it would be wiped.
    fill(kFlags, 256, 0);
    // The 0xEE fill makes an entry that was never written stand out in the comparison.
    fill(kItemList, 128, 0xEE);
    sell_mode(r.sell);
    uint32_t first = r.kind ? 1024 : 1344;
    auto set_flag = [this](uint32_t n) { poke8(kFlags + n / 8, peek8(kFlags + n / 8) | 0x80 >> (n % 8)); };
    for (uint32_t i : r.owned) set_flag(first + i);
    for (uint32_t i : r.masked) set_flag(first - 128 + i);
    poke8(kListKind, r.kind);
    poke8(kCapacity, r.capacity);
    poke16(kMaxLife, uint32_t(r.max_life));
    poke8(kListTopSaved, 3);
    // Messages: 2 for none, 6 for one, 5 for two, 4 for three, 3 for four.
    on(put_script(kScript, {kShopList, 0, 2, 3, 4, 5, 6}));
    EXPECT_EQ(step(kShopListAt), 1u);
    EXPECT_EQ(peek32(kListCount), r.list.size());
    std::vector<uint32_t> list;
    for (uint32_t i = 0; i < r.list.size(); ++i) list.push_back(peek8(kItemList + i));
    EXPECT_EQ(list, r.list);
    // The scroll position comes back from kListTopSaved, so the list reopens where it was left.
    EXPECT_EQ(peek8(kListTop), 3u);
    uint32_t expected_ptr = r.next == 255 ? kScript + 7 : 0x80160000 + 0x100 * r.next;
    EXPECT_EQ(w().get(kMwReadPtr), expected_ptr);
  }
}

TEST_F(MojiShopTest, ShopListStopsAtTheListsEnd) {
  // Kind 0 is pointed at flag 1024 because kind 1 filters what it sells, which would keep the list
  // from filling up.
  poke16(kKindFirstFlag, 1024);
  poke8(kKindEntries, 200);
  sell_mode(true);
  fill(0x800BE3E8, 0x30, 0xFF);  // flags 1024.. and their masks 896.., all set
  port_test::guard_bytes g = guard({{kItemList, 128}}, 16, 0x3C);
  on(put_script(kScript, {kShopList, 0, 255, 255, 255, 255, 255}));
  step(kShopListAt);
  // 200 entries qualify, but the list has room for 128 bytes: entries 0 to 127 are taken and the
  // guard bytes around it must stay as they were.
  EXPECT_EQ(peek32(kListCount), 128u);
  EXPECT_EQ(peek8(kItemList + 127), 127u);
  EXPECT_TRUE(g.intact());
}

TEST_F(MojiShopTest, SelectingAnItemNotesWhetherTheMoneyFallsShort) {
  // Top 4 plus 2 reaches list entry 6, and its 40 plus 2 gives item 42, whose price is 1000. The
  // answer and the command's operand are both 2 here.
  poke8(kItemList + 6, 40);
  poke8(kListTop, 4);
  poke16(kPrices + 2 * 42, 1000);
  struct row {
    bool sell;
    uint32_t money;
    uint32_t short_of_money;
  };
  // 999 falls short of 1000 and exactly 1000 does not; when selling, even no money at all is
  // enough.
  for (const row& r : {row{false, 999, 1}, row{false, 1000, 0}, row{true, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << r.sell << " " << r.money);
    sell_mode(r.sell);
    poke32(kMoney, r.money);
    on(put_script(kScript, {kShopSelect, 2}));
    w().set(kMwAnswer, 2);
    EXPECT_EQ(step(kShopSelectAt), 1u);
    EXPECT_EQ(peek8(kShopItem), 42u);
    EXPECT_EQ(peek8(kShopShort), r.short_of_money);
    EXPECT_EQ(w().get(kMwReadPtr), kScript + 2);
  }
}

TEST_F(MojiShopTest, SellingPaysAQuarterAndTakesTheItem) {
  poke16(kPrices + 2 * 40, 1000);
  poke8(kShopItem, 40);
  sell_mode(true);
  // Item 40 has flag 1280 + 40 = 1320, the top bit of its byte, so the sale must turn 0xFF into
  // 0x7F and leave the seven neighbours set.
  poke8(kFlags + 1320 / 8, 0xFF);
  poke32(kWeaponLevels, 0x05050505);
  on(put_script(kScript, {kShopTrade}));
  EXPECT_EQ(step(kShopTradeAt), 1u);
  ASSERT_EQ(calls_of("func_80043294").size(), 1u);
  // A quarter of 1000 is added as a positive amount; buying passes the price negated through the
  // same import.
  EXPECT_EQ(calls_of("func_80043294")[0].args[0], 250u);
  EXPECT_EQ(calls_of("func_80043294")[0].args[1], 0u);
  EXPECT_EQ(calls_of("func_80043294")[0].args[2], 0u);
  EXPECT_EQ(peek8(kFlags + 1320 / 8), 0xFFu & ~(0x80u >> (1320 % 8)));
  EXPECT_EQ(peek32(kWeaponLevels), 0u) << "the stats were recomputed (no parts fitted)";
  EXPECT_EQ(w().get(kMwReadPtr), kScript + 1);
}

TEST_F(MojiShopTest, BuyingPaysThePriceAndAppliesTheSpecialItems) {
  struct row {
    const char* name;
    uint32_t id, price;
    uint32_t stock, capacity;
    int32_t max_life, life;
  };
  // From stock 2, capacity 5 and maximum life 128, the reserve leaves stock and capacity at 3, the
  // capacity up raises capacity to 6 and fills the stock to match, and the maximum life up adds 16
  // and refills life from 100 to 144. The plain item changes none of these.
  const row rows[] = {
      {"reserve", 36, 500, 3, 3, 128, 100},
      {"capacity up", 37, 800, 6, 6, 128, 100},
      {"maximum life up", 35, 900, 2, 5, 144, 144},
      {"plain item", 12, 300, 2, 5, 128, 100},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    forget_calls();
    sell_mode(false);
    poke16(kPrices + 2 * r.id, r.price);
    poke8(kShopItem, r.id);
    poke8(kStock, 2);
    poke8(kCapacity, 5);
    poke16(kMaxLife, 128);
    poke16(kLife, 100);
    on(put_script(kScript, {kShopTrade}));
    EXPECT_EQ(step(kShopTradeAt), 1u);
    ASSERT_EQ(calls_of("func_80043294").size(), 1u);
    // The amount is compared as an unsigned word, so a price of 500 appears as 0 - 500 wrapped
    // around.
    EXPECT_EQ(calls_of("func_80043294")[0].args[0], 0u - r.price);
    EXPECT_EQ(peek8(kStock), r.stock);
    EXPECT_EQ(peek8(kCapacity), r.capacity);
    EXPECT_EQ(peek_s16(kMaxLife), r.max_life);
    EXPECT_EQ(peek_s16(kLife), r.life);
    // The item's flag is set for special and plain items alike: item 36 gives flag 1316, bit 0x08
    // of byte 164.
    uint32_t flag = 1280 + r.id;
    EXPECT_TRUE(peek8(kFlags + flag / 8) & (0x80u >> (flag % 8)));
  }
}

TEST_F(MojiShopTest, PriceWritesSevenGlyphsBehindTheCommand) {
  // The price is split by these six powers of ten. Digit d is drawn as glyph 60 + d, and leading
  // zeros as the blank glyph 90.
  put_words(0x8008AF24, {100000, 10000, 1000, 100, 10, 1});
  put_script(0x8008AF3C, {90, 91, 92, 93});
  for (uint32_t d = 0; d < 10; ++d) poke8(0x8008D028 + d, 60 + d);
  poke8(kItemList + 3, 5);
  poke8(kListTop, 1);
  poke16(kPrices + 2 * 5, 1234);
  poke16(kPrices + 2 * 37, 4000);
  struct row {
    uint32_t kind;
    bool sell;
    std::vector<uint8_t> glyphs;
  };
  // The seventh glyph is a fixed zero behind the six digits, so a stored 1234 is shown as 12340.
  // In 308 the inner zero is drawn, since blanking stops at the first digit that is not zero. Kind
  // 1 reads price 5 + 32 = 37, the 4000.
  const row rows[] = {
      {0, false, {90, 90, 61, 62, 63, 64, 60}},
      {0, true, {90, 90, 90, 63, 60, 68, 60}},  // 1234 / 4 = 308
      {1, false, {90, 90, 64, 60, 60, 60, 60}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.kind << " " << r.sell);
    poke8(kListKind, r.kind);
    sell_mode(r.sell);
    on(put_script(kScript, {kPrice, 0, 0, 0, 0, 0, 0, 0}));
    w().set(kMwDrawItem, 3);  // the entry of the line laid out before: 3 + 1 - 1
    step(kDrawPriceAt);
    EXPECT_EQ(bytes(kScript + 1, 7), r.glyphs);
    EXPECT_EQ(w().get(kMwDrawPtr), kScript + 1);
  }
}

TEST_F(MojiShopTest, FlagListListsTheSetFlagsAndJumpsByTheirNumber) {
  for (uint32_t m = 0; m < 256; ++m) poke32(kSystemList + 4 * m, 0x80160000 + 0x10 * m);
  struct row {
    const char* name;
    uint32_t flags;  // byte of flags 792..799
    std::vector<uint32_t> list;
    uint32_t message;
  };
  // 0x90 sets the first and fourth bits, flags 792 and 795, which list as 0 and 3; an 8 is added
  // behind the flags in each case. The message is the byte at the command's address plus the
  // number of set flags, not counting that 8: two flags pick the second operand, 12.
  const row rows[] = {
      {"792 and 795", 0x90, {0, 3, 8}, 12},
      {"all eight", 0xFF, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 255},
      {"none: the command's own code", 0x00, {8}, kFlagList},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    poke8(kFlags + 792 / 8, r.flags);
    poke32(kListCount, 77);
    on(put_script(kScript, {kFlagList, 11, 12, 13, 14, 15, 16, 17, 255}));
    EXPECT_EQ(step(kFlagListAt), 1u);
    std::vector<uint32_t> list;
    for (uint32_t i = 0; i < r.list.size(); ++i) list.push_back(peek8(kItemList + i));
    EXPECT_EQ(list, r.list);
    // The entry count is not this command's business: the 77 from before must still be there.
    EXPECT_EQ(peek32(kListCount), 77u);
    uint32_t expected = r.message == 255 ? kScript + 9 : 0x80160000 + 0x10 * r.message;
    EXPECT_EQ(w().get(kMwReadPtr), expected);
  }
}

TEST_F(MojiShopTest, ClearingAndTheOwnedList) {
  port_test::guard_bytes g = guard({{kItemList, 128}});
  poke8(kListTop, 9);
  on(put_script(kScript, {kListClear}));
  EXPECT_EQ(step(kListClearAt), 1u);
  EXPECT_EQ(peek8(kListTop), 0u);
  EXPECT_EQ(bytes(kItemList, 128), std::vector<uint8_t>(128, 255));
  EXPECT_EQ(w().get(kMwReadPtr), kScript + 1);
  EXPECT_TRUE(g.intact());

  // 0x11 replaces the 255s left by the clear command, so the 255s expected behind the entries must
  // come from the owned list command itself.
  fill(kItemList, 128, 0x11);
  poke8(kFlags + 1344 / 8, 0x41);      // 1345 and 1351
  // Flag 1407 is entry 63, the last of the 64 flags that start at 1344.
  poke8(kFlags + 1407 / 8, 0x01);      // 1407
  step(kOwnedListAt);
  EXPECT_EQ(peek32(kListCount), 3u);
  std::vector<uint8_t> expected(128, 255);
  expected[0] = 1;
  expected[1] = 7;
  expected[2] = 63;
  EXPECT_EQ(bytes(kItemList, 128), expected);
  // This command is part of the text layout, so it steps the draw pointer over its single byte,
  // where the clear command moved the read pointer.
  EXPECT_EQ(w().get(kMwDrawPtr), kScript + 1);
}

}  // namespace

}  // namespace moji_shop_test
