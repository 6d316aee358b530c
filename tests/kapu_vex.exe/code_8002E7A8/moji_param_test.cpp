// Message parameters, the item message opener and the number glyphs.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/moji_fixture.h"

namespace moji_param_test {

using namespace kapu;

namespace {

// Checks how message parameters are stored and shown, by calling guest routines on small tables
// planted in memory. The setters write a value to a fixed address, the item message opener stores
// its parameter and then opens a window on a script chosen by kind, and the glyph routines turn
// numbers into digit codes in a buffer. Bytes preset to 0xEE show what a routine left alone.
constexpr uint32_t kItemMessageIndex = 0x8008AF40;
constexpr uint32_t kParamAmount = 0x80098AF4;
constexpr uint32_t kParamTime = 0x800989E0;
constexpr uint32_t kParamCount = 0x800989EC;
constexpr uint32_t kDivisors = 0x8008AF24;
constexpr uint32_t kFills = 0x8008AF3C;
constexpr uint32_t kDigits = 0x8008D028;
constexpr uint32_t kNumberStarted = 0x800986F0;

constexpr uint32_t kItemMessageAt = 0x8005C150;
constexpr uint32_t kNumberGlyphsAt = 0x8005BF10;
constexpr uint32_t kTimeGlyphsAt = 0x8005BFC0;
constexpr uint32_t kTwoDigitsAt = 0x8005C0E4;
constexpr uint32_t kOut = 0x80100000;

class MojiParamTest : public port_test::MojiTest {
 protected:
  MojiParamTest() {
    // The tables get values that are easy to tell apart: digit d becomes glyph 60 + d and fill
    // style s becomes 90 + s, so an expected byte names its source.
    put_words(kDivisors, {100000, 10000, 1000, 100, 10, 1});
    put_script(kFills, {90, 91, 92, 93});
    for (uint32_t d = 0; d < 10; ++d) poke8(kDigits + d, 60 + d);
  }
};

TEST_F(MojiParamTest, ItemMessagesOpenTheKindsScriptAfterStoringTheParameter) {
  poke16(kItemMessageIndex + 2 * 9, 20);  // item 9: messages from list entry 20
  // The three scripts of an item lie in the order kind 2, 0, 1. Kind 0 therefore opens list entry
  // 21, kind 1 entry 22 and kind 2 entry 20.
  put_words(kSystemList + 4 * 20, {0x80150200, 0x80150000, 0x80150100});  // kinds 2, 0, 1
  struct row {
    const char* name;
    uint32_t kind;
    uint32_t script;  // 0: nothing opens
    uint32_t item, amount;
  };
  // Kind 0 stores the low byte of 0x1234 as the item, kind 1 the whole value as the amount, and
  // kind 2 stores nothing but still opens. Kind 3 does neither and returns 0.
  const row rows[] = {
      {"kind 0", 0, 0x80150000, 0x34, 0},
      {"kind 1", 1, 0x80150100, 0xEE, 0x1234},
      {"kind 2", 2, 0x80150200, 0xEE, 0},
      {"kind 3", 3, 0, 0xEE, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    poke8(kParamItem, 0xEE);
    poke32(kParamAmount, 0);
    win(2).set(kMwFlags, 0);
    EXPECT_EQ(call(kItemMessageAt, 9, r.kind, 0x1234, 2), r.script ? 1u : 0u);
    EXPECT_EQ(peek8(kParamItem), r.item);
    EXPECT_EQ(peek32(kParamAmount), r.amount);
    if (!r.script) {
      EXPECT_EQ(flags(2), 0u);
      continue;
    }
    EXPECT_EQ(flags(2), 0x80000000u);
    EXPECT_EQ(win(2).get(kMwReadPtr), r.script);
    EXPECT_EQ(win(2).get(kMwBank), 0u);
  }
}

TEST_F(MojiParamTest, WhileTextIsOffTheParameterIsStoredButNothingOpens) {
  poke32(kDrawOff, 1);
  // The value is stored before the test for text being off, so the item changes although the call
  // returns 0.
  EXPECT_EQ(call(kItemMessageAt, 0, 0, 0x77, 1), 0u);
  EXPECT_EQ(peek8(kParamItem), 0x77u);
  EXPECT_EQ(flags(1), 0u);
}

TEST_F(MojiParamTest, SettersStoreTheirParameter) {
  struct row {
    uint32_t address, param, bytes;
  };
  const row rows[] = {{0x8005C218, 0x80098830, 1}, {0x8005C224, kParamAmount, 4},
                      {0x8005C230, kParamTime, 4}, {0x8005C23C, kParamCount, 4},
                      {0x8005C24C, 0x800989D4, 1}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.address);
    // Only the bytes of the parameter may change. A one-byte setter keeps the low byte, 0x21 of
    // 0x87654321, and must not spill into its neighbours.
    port_test::guard_bytes g = guard({{r.param, r.bytes}});
    call(r.address, 0x87654321);
    EXPECT_EQ(r.bytes == 1 ? peek8(r.param) : peek32(r.param), r.bytes == 1 ? 0x21u : 0x87654321u);
    EXPECT_TRUE(g.intact());
  }
  // The menu code's copy of the item setter, which has no address of its own.
  port_test::guard_bytes g = guard({{0x80098830, 1}});
  EXPECT_EQ(kapu::Moji_param_item_set(m(), 0x87654321), 0u);
  EXPECT_EQ(peek8(0x80098830), 0x21u);
  EXPECT_TRUE(g.intact());
}

TEST_F(MojiParamTest, GlyphRoutinesWriteDigitsAsGlyphCodes) {
  struct row {
    const char* name;
    uint32_t address;
    std::vector<uint32_t> args;
    std::vector<uint8_t> out;  // 0xEE: left as it was
  };
  // Time counts 30 frames a second: 1799 is 0 minutes, 59 seconds and 29 frames, and 29 * 100 / 30
  // gives 96 hundredths. The separators at offsets 1 and 4 are not written. Two digits use glyph
  // 79 for a leading zero. A number fills its leading columns but keeps inner zeros, as in 305,
  // and gets a fixed 0 as seventh glyph, so 0 is six fills and that 0.
  const row rows[] = {
      {"time 1799", kTimeGlyphsAt, {1799}, {60, 0xEE, 65, 69, 0xEE, 69, 66}},
      {"time 1800", kTimeGlyphsAt, {1800}, {61, 0xEE, 60, 60, 0xEE, 60, 60}},
      {"two digits 7", kTwoDigitsAt, {7}, {79, 67, 0xEE}},
      {"two digits 70", kTwoDigitsAt, {70}, {67, 60, 0xEE}},
      {"number 0, fill style 2", kNumberGlyphsAt, {2, 0}, {92, 92, 92, 92, 92, 92, 60, 0xEE}},
      {"number 305", kNumberGlyphsAt, {0, 305}, {90, 90, 90, 63, 60, 65, 60, 0xEE}},
      {"number 999999", kNumberGlyphsAt, {1, 999999}, {69, 69, 69, 69, 69, 69, 60, 0xEE}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    fill(kOut, 8, 0xEE);
    if (r.args.size() == 1)
      call(r.address, r.args[0], kOut);
    else
      call(r.address, r.args[0], r.args[1], kOut);
    EXPECT_EQ(bytes(kOut, uint32_t(r.out.size())), r.out);
    // The started flag has to be back at 0 after each call, or the next number would print its
    // leading zeros.
    EXPECT_EQ(peek32(kNumberStarted), 0u);
  }
}

}  // namespace

}  // namespace moji_param_test
