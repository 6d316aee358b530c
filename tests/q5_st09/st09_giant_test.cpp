// Stage 09's ruin giant: its set-up (parts, hit points, the arena or the
// guarded start with its gauge, a full pool giving it up) and its rows on
// this stage's tables.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace st09_giant_test {

using namespace ruin_test;

constexpr uint32_t kMain = 0x8010FBB8;
constexpr uint32_t kInit = 0x8010FD88;
constexpr uint32_t kAct = 0x80110018;
constexpr uint32_t kModes = 0x8011E154;
constexpr uint32_t kSubs = 0x8011E168;

constexpr uint32_t kClassWord = 0x8009884C;
constexpr uint32_t kClassTable = 0x801E8000;
constexpr uint32_t kClassArray = 0x801E8100;
constexpr uint32_t kClass = 3;

class St09GiantTest : public RuinTest {
 protected:
  St09GiantTest() : RuinTest({&q5_st09::kModule}) {
    load(&q5_st09::kModule);
    giant = take(kPool1444, 1, 0x41);
    poke8(giant, 1);
    poke8(giant + 2, kClass);
    poke32(kClassWord, kClassTable);
    poke32(kClassTable + 4 * kClass, kClassArray);
    // Subtypes 0 and 1: hit points 5 x 32 and 6 x 32, receiver size 0x30.
    put_words(kClassArray, {0, 0, 5, 0x30000000, 0, 0, 6, 0x30000000});
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (parts.empty()) return 0u;
      const uint32_t v = parts.front();
      parts.pop_front();
      return v;
    });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-20); });
    for (const char* quiet : {"func_800322A8", "func_8005D620", "func_80036478"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  // The set-up's whole effect on the giant: its flags byte, the word +8,
  // the ground -20, hit points 32 x the class's, the two part words, the
  // cleared fields, sizes and colour.
  void expect_set_up(uint32_t flags, uint32_t word8, uint32_t hp, uint32_t gauge, uint32_t a,
                     uint32_t b) {
    expect_effect(giant, {{0, 1, flags},         {8, 4, word8},        {16, 4, 0},
                          {22, 2, 0xFFEC},       {32, 4, 0xFFEC0000},  {84, 2, 0},
                          {88, 2, 0},            {100, 4, 0},          {110, 2, hp},
                          {120, 4, 0x8011E1A4},  {176, 2, hp},         {178, 2, hp},
                          {263, 1, gauge},       {344, 2, 512},        {346, 2, 512},
                          {348, 2, 512},         {350, 2, 0x4210},     {1248, 2, 30},
                          {1252, 4, 0},          {1256, 4, 0},         {1268, 4, 0},
                          {1272, 4, 0},          {1300, 4, a},         {1304, 4, b}});
  }
  // A part work of the 268-byte pool taken for the giant, patterned but
  // for its slot id.
  uint32_t part_work(uint32_t n, uint32_t slot_id) {
    const uint32_t w = take(kPool268, n, slot_id);
    fill_pattern(w, 268);
    poke8(w + 1, slot_id);
    return w;
  }
  // The first part as the set-up fills it: flags 0x25 (0 once released),
  // class 10 subtype 0, the giant's slot 0x41, joint 2, +14 0x40, +15 1.
  static std::vector<field_value> first_part(uint32_t flags = 0x25) {
    return {{0, 1, flags}, {2, 1, 10}, {3, 1, 0}, {12, 1, 0x41}, {13, 1, 2}, {14, 1, 0x40}, {15, 1, 1}};
  }
  // The second: class 10 subtype 1, joint 4, +14 1 unless the giant is the
  // arena's (subtype 0).
  static std::vector<field_value> second_part(uint32_t giant_subtype) {
    return {{0, 1, 0x25}, {2, 1, 10}, {3, 1, 1}, {12, 1, 0x41}, {13, 1, 4},
            {14, 1, giant_subtype != 0 ? 1u : 0u}};
  }
  uint32_t giant = 0;
  std::deque<uint32_t> parts;
};

// Subtype 0 starts the arena fight (mode 4, behaviour 14, animation 1)
// without a gauge; another subtype mode 1 with animation 0 and its gauge.
// Both parts ride on joints 2 and 4; hit points are 32 x the class's.
TEST_F(St09GiantTest, TheSetUpStartsByItsSubtype) {
  for (uint32_t subtype : {0u, 1u}) {
    SCOPED_TRACE(subtype);
    forget_calls();
    const uint32_t a = part_work(4, 0x64), b = part_work(5, 0x65);
    parts = {a, b};
    expect_effect(a, first_part());
    expect_effect(b, second_part(subtype));
    poke8(giant + 3, subtype);
    poke8(giant + 263, 0);
    std::vector<port_test::expected_call> calls{
        {"func_80031518"}, {"func_80031518"}, {"func_8002F9C4", {giant, 0}},
        {"func_80036478", {giant + 1284, 0x30, uint32_t(-96)}}, {"func_80048E6C", {giant}},
        {"func_800322A8", {giant, subtype == 0 ? 1u : 0u, 0}}};
    if (subtype != 0) calls.push_back({"func_8005D620", {giant, 0, 0, 81, 0x203050}});
    expect_calls(calls);
    expect_set_up(3, subtype == 0 ? 0x0E04 : 1, (5 + subtype) * 32, subtype == 0 ? 0 : 255, a, b);
    call(kInit, giant);
    EXPECT_EQ(words(giant + 1300, 2), (std::vector<uint32_t>{a, b}));
    EXPECT_EQ(bytes(a, 4), (std::vector<uint8_t>{0x25, 0x64, 10, 0}));
    EXPECT_EQ(bytes(a + 12, 4), (std::vector<uint8_t>{0x41, 2, 0x40, 1}));
    EXPECT_EQ(bytes(b + 2, 2), (std::vector<uint8_t>{10, 1}));
    EXPECT_EQ(bytes(b + 12, 3), (std::vector<uint8_t>{0x41, 4, uint8_t(subtype)}));
    EXPECT_EQ(peek8(b + 15), pattern_at(15)) << "+15 of the second part not written";
    EXPECT_EQ(peek16(giant + 110), (5u + subtype) * 32);
    EXPECT_EQ(peek16(giant + 178), (5u + subtype) * 32);
    EXPECT_EQ(peek16(giant + 1248), 30u);
    EXPECT_EQ(peek32(giant + 120), 0x8011E1A4u);
    EXPECT_EQ(int16_t(peek16(giant + 22)), -20);
    EXPECT_EQ(peek16(giant + 350), 0x4210u);
    if (subtype == 0) {
      EXPECT_EQ(peek32(giant + 8), 0x0E04u);
      EXPECT_EQ(args_of("func_800322A8", 3)[0], (std::vector<uint32_t>{giant, 1, 0}));
      EXPECT_TRUE(calls_of("func_8005D620").empty());
      EXPECT_EQ(peek8(giant + 263), 0u);
    } else {
      EXPECT_EQ(peek32(giant + 8), 0x0001u);
      EXPECT_EQ(args_of("func_800322A8", 3)[0], (std::vector<uint32_t>{giant, 0, 0}));
      EXPECT_EQ(args_of("func_8005D620", 5),
                (std::vector<std::vector<uint32_t>>{{giant, 0, 0, 81, 0x203050}}));
      EXPECT_EQ(peek8(giant + 263), 255u);
    }
  }
}

// A full 268-byte pool: without the first part the giant releases itself;
// without the second it releases itself and the first part. The release
// takes effect after the frame: the set-up goes on.
TEST_F(St09GiantTest, AFullPartPoolGivesTheGiantUp) {
  const uint32_t a = part_work(4, 0x64);
  parts = {a};
  expect_effect(a, first_part(0));  // filled, then released with the giant
  // The common part of the set-up's calls, after the allocations.
  const std::vector<port_test::expected_call> rest{
      {"func_8002F9C4", {giant, 0}}, {"func_80036478", {giant + 1284, 0x30, uint32_t(-96)}},
      {"func_80048E6C", {giant}}, {"func_800322A8", {giant, 1, 0}}};
  std::vector<port_test::expected_call> calls{
      {"func_80031518"}, {"func_80031518"}, {"func_8003187C", {giant}}, {"func_800318D8", {a}}};
  calls.insert(calls.end(), rest.begin(), rest.end());
  expect_calls(calls);
  // The release clears the flags byte; the set-up goes on and sets bit 1.
  expect_set_up(2, 0x0E04, 160, 0, a, 0);
  call(kInit, giant);
  EXPECT_EQ(peek32(kPool1444.pending), slot_bit(1));
  EXPECT_TRUE(released(kPool268, 4));
  EXPECT_EQ(peek32(giant + 1304), 0u);

  poke32(kPool1444.pending, 0);
  poke8(giant, 1);
  parts = {};
  calls = {{"func_80031518"}, {"func_8003187C", {giant}}, {"func_80031518"},
           {"func_8003187C", {giant}}};
  calls.insert(calls.end(), rest.begin(), rest.end());
  expect_calls(calls);
  expect_set_up(2, 0x0E04, 160, 0, 0, 0);
  call(kInit, giant);
  EXPECT_EQ(peek32(kPool1444.pending), slot_bit(1));
  EXPECT_EQ(words(giant + 1300, 2), (std::vector<uint32_t>{0, 0}));
}

// The frame runs this stage's mode table, the act its behaviour table.
TEST_F(St09GiantTest, TheRowsReadThisStagesTables) {
  for (const char* quiet : {"rand", "func_80032488", "func_80033A28", "func_8003346C",
                            "func_8002C8CC", "func_8003648C", "func_80032538"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  poke8(giant + 8, 3);
  poke32(kModes + 12, kRoutineB);
  // The random word, the mode's routine, the model posed and its part
  // matrices built; the colour word set.
  expect_calls({{"rand"}, {kRoutineB, {giant}}, {"func_80033A28", {giant}},
                {"func_8003346C", {giant}}});
  expect_effect(giant, {{350, 2, 0x4210}});
  call(kMain, giant);
  ASSERT_FALSE(address_calls.empty());
  EXPECT_EQ(address_calls[0].address, kRoutineB);

  forget_calls();
  poke8(giant + 8, 1);
  poke8(giant + 9, 5);
  poke32(kSubs + 20, kRoutineC);
  expect_calls({{"func_8003648C", {giant + 1284, giant}}, {kRoutineC, {giant}}});
  expect_effect(giant, {});
  call(kAct, giant);
  ASSERT_FALSE(address_calls.empty());
  EXPECT_EQ(address_calls[0].address, kRoutineC);
}

}  // namespace st09_giant_test
