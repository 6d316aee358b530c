// The breakable ruin block of stages 00 and 09: set-up by subtype, the damage step (the
// damaging kinds only), the four breaking calls with their colours, growth
// and effect work, the burst and flag order by subtype, and the growth
// vector that carries over from one break to the next; the stage's frame
// with its flash, damage and hit volume by the behaviour bits.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace ruin_breakable_test {

using namespace ruin_test;
using port_test::expected_call;

// A copy's routines (its damage entry and what it answers) and tables: the
// stage's frame runs the block's behaviour routine from `behaviours` and
// registers its volume with the flag and owner words by subtype >> 4.
struct breakable_copy {
  const char* name;
  const port::module_def* module;
  uint32_t top, init, brk, damage, main;
  uint32_t damage_result;
  uint32_t modes, growth, behaviours, volume_flags, volume_owners;
};
void PrintTo(const breakable_copy& c, std::ostream* os) { *os << c.name; }
const breakable_copy kCopies[] = {
    {"q5_st00", &q5_st00::kModule, 0x80113EE0, 0x80113F2C, 0x80114170, 0x80114370, 0x80113FEC, 0,
     0x8011CAE4, 0x8011CB08, 0x8011CAF0, 0x8011CB00, 0x8011CAF8},
    {"q5_st09", &q5_st09::kModule, 0x80118B30, 0x80118B7C, 0x80118DC0, 0x80118FC0, 0x80118C3C, 1,
     0x8011E4D8, 0x8011E4FC, 0x8011E4E4, 0x8011E4F4, 0x8011E4EC},
};
constexpr uint32_t kEffect = 0x800A3B40 + 72 * 5;

class BreakableTest : public RuinTest, public testing::WithParamInterface<breakable_copy> {
 protected:
  BreakableTest()
      : copy(GetParam()),
        kTop(copy.top),
        kInit(copy.init),
        kBreak(copy.brk),
        kDamage(copy.damage),
        kMain(copy.main),
        kModes(copy.modes),
        kGrowth(copy.growth),
        kBehaviours(copy.behaviours) {
    load(copy.module);
    also_writes(copy.growth, 12);  // the swelling's scale vector, three words
    put_words(kModes, {kInit, kMain});
    put_words(kBehaviours, {kRoutineA, kRoutineB});
    answer_import("rand", [](const port_test::import_call&) { return 0u; });
    put_words(kGrowth, {4096, 4096, 4096});
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
    answer_import("func_80047228", [](const port_test::import_call&) { return 0u; });
  }

  // A block in slot n of the 80-byte pool, set up, in behaviour 0.
  uint32_t block(uint32_t n, uint32_t subtype, int32_t place_flag = 1600) {
    const uint32_t w = take_patterned(kPool80, n, 224 + n);
    poke8(w, 1);
    poke8(w + 3, subtype);
    put_svector(w + 56, 300, -64, -700);
    poke16(w + 62, uint32_t(place_flag));
    fill(w + 8, 4, 0xEE);    // the mode word the set-up writes
    fill(w + 24, 32, 0xEE);  // the matrix, the bits, the random and hit words
    // The model bound without a subtype, then the stage's frame by address.
    expect_calls({{"func_8002F9C4", {w, 0u}}, {kMain, {w}}});
    // The identity matrix, drawn at its position, damageable with a volume
    // and the flash ended every frame, the plain colour, mode 1, the
    // placement's flag and the hit points by subtype; the frame's random
    // word (0).
    expect_effect(w, {{0, 1, 7},     {8, 4, 1},    {24, 4, 4096}, {28, 4, 0},
                      {32, 4, 4096}, {36, 4, 0},   {40, 4, 4096}, {44, 2, 14},
                      {46, 2, 0},    {48, 4, 0},   {52, 4, 0},    {64, 4, 0x00808080},
                      {68, 2, subtype < 16 ? 160u : 34u},
                      {70, 2, uint32_t(place_flag) & 0xFFFF}});
    call(kInit, w);
    return w;
  }
  // One breaking call as the block finds it. Step 0 (with step 1 at once):
  // the flash ended, the links to the block cleared, an effect work asked
  // for (the burst's mark, 128 above the block, when one is free), then
  // 0x2E808080 darkened once and the growth by 40. Step 2: darker and the
  // growth by 20 per count (60, 80); at count 4 the block is freed and
  // bursts by its subtype's low nibble (row 2 for 1 with the flag after,
  // the flag first for 2, the random word's low bit but for 1).
  void expect_break_call(uint32_t w) {
    const uint32_t step = peek8(w + 10), count = peek8(w + 12);
    const uint32_t grown = peek32(kGrowth) + (step == 0 ? 40 : (count + 1) * 20);
    const uint32_t diagonal = uint32_t((int64_t(peek_s16(w + 24)) * grown) >> 12);
    const expected_call scale{"ScaleMatrix", {w + 24, kGrowth}};
    if (step == 0) {
      expect_calls({{"func_80052528", {w}}, {"func_80031618"}, scale});
      if (effect) {
        expect_effect(effect, {{0, 1, 5},   {2, 2, 0x4280},  {56, 2, 300},
                               {58, 2, uint32_t(-192) & 0xFFFF}, {60, 2, uint32_t(-700) & 0xFFFF},
                               {62, 2, peek16(w + 62)}});
      }
      expect_effect(w, {{10, 1, 2}, {12, 1, 2}, {24, 2, diagonal}, {32, 2, diagonal},
                        {40, 2, diagonal}, {44, 2, peek16(w + 44) & ~8u},
                        {64, 4, 0x2E606060}});
      expect_effect(kGrowth, 12, {{0, 4, grown}, {4, 4, grown}, {8, 4, grown}});
      return;
    }
    if (count < 4) {
      expect_effect(kGrowth, 12, {{0, 4, grown}, {4, 4, grown}, {8, 4, grown}});
      expect_calls({scale});
      expect_effect(w, {{12, 1, count + 1}, {24, 2, diagonal}, {32, 2, diagonal},
                        {40, 2, diagonal}, {64, 4, peek32(w + 64) - 0x00202020}});
      return;
    }
    const uint32_t nibble = peek8(w + 3) & 15, flag_number = peek16(w + 70);
    const expected_call burst{"func_80047228", {w, w + 56, nibble == 1 ? 2u : peek16(w + 46) & 1}};
    std::vector<expected_call> calls = {{"func_80031A4C", {w}}};
    if (nibble == 2) calls.push_back({"Sce_flag_on", {flag_number}});
    calls.push_back(burst);
    if (nibble == 1) calls.push_back({"Sce_flag_on", {flag_number}});
    expect_calls(calls);
    expect_effect(w, {{0, 1, 0}, {12, 1, 5}});
  }
  // The names of the calls of interest, in order.
  std::vector<std::string> order() const {
    std::vector<std::string> out;
    for (const port_test::import_call& c : import_calls)
      if (c.name == "Sce_flag_on" || c.name == "func_80047228") out.push_back(c.name);
    return out;
  }

  const breakable_copy copy;
  const uint32_t kTop, kInit, kBreak, kDamage, kMain, kModes, kGrowth, kBehaviours;
  uint32_t effect = kEffect;
};

TEST_P(BreakableTest, SetUpGivesHitPointsBySubtypeAndRunsTheStagesFrameOnce) {
  const struct {
    uint32_t subtype;
    int32_t hit_points;
  } cases[] = {{0, 160}, {15, 160}, {16, 34}, {0x21, 34}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    forget_calls();
    const uint32_t w = block(2, c.subtype, 1777);
    EXPECT_EQ(peek_s16(w + 68), c.hit_points);
    EXPECT_EQ(peek_s16(w + 70), 1777);
    EXPECT_EQ(peek16(w + 44), 14u);
    EXPECT_EQ(peek32(w + 64), 0x00808080u);
    EXPECT_EQ(peek32(w + 8), 1u);
    EXPECT_EQ(peek8(w) & 6, 6u);
    EXPECT_EQ(words(w + 24, 5), (std::vector<uint32_t>{4096, 0, 4096, 0, 4096}));
    EXPECT_EQ(args_of("func_8002F9C4", 2), (std::vector<std::vector<uint32_t>>{{w, 0}}));
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineA});  // the stage's frame, once
  }
}

TEST_P(BreakableTest, OnlyDamagingKindsCostHitPoints) {
  const struct {
    const char* what;
    uint32_t subtype, hit;
    int32_t hit_points;
    uint32_t sub_state, colour;
    std::vector<std::vector<uint32_t>> sounds;  // ids only
  } cases[] = {
      {"damage 40 of kind 0x04000000 breaks 34", 16, 0x04000028, -6, 1, 0x00FFFFFF, {{162}}},
      {"kind without damage", 16, 0x04000000, 34, 0, 0x00808080, {}},
      {"damage without kind", 16, 10, 34, 0, 0x00808080, {{163}}},
      {"damage 40 of kind 0x10000000", 0, 0x10000028, 120, 0, 0x00FFFFFF, {{160}}},
      {"kind 0x20000000 alone is no damaging kind", 0, 0x20000028, 160, 0, 0x00808080, {{163}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t w = block(2, c.subtype);
    poke16(w + 10, 0x0303);
    poke32(w + 48, c.hit);
    forget_calls();
    std::vector<expected_call> calls;
    for (const auto& id : c.sounds) calls.push_back({"Sound_call2", {id[0], w + 56}});
    expect_calls(calls);
    // A damaging hit costs its damage and flashes; at 0 or less the block
    // breaks: sub-state cleared, behaviour 1, no more damage taken.
    std::vector<field_value> fields;
    if (c.colour != 0x00808080u) {
      fields = {{64, 4, c.colour}, {68, 2, uint32_t(c.hit_points) & 0xFFFF}};
      if (c.sub_state) fields.insert(fields.end(), {{9, 1, 1}, {10, 2, 0}, {44, 2, 12}});
    }
    expect_effect(w, fields);
    EXPECT_EQ(call(kDamage, w), copy.damage_result);
    EXPECT_EQ(peek_s16(w + 68), c.hit_points);
    EXPECT_EQ(peek8(w + 9), c.sub_state);
    EXPECT_EQ(peek16(w + 10), c.sub_state ? 0u : 0x0303u);
    EXPECT_EQ(peek16(w + 44), c.sub_state ? 12u : 14u);
    EXPECT_EQ(peek32(w + 64), c.colour);
    std::vector<std::vector<uint32_t>> ids;
    for (const auto& s : sounds()) {
      ids.push_back({s[0]});
      EXPECT_EQ(s[1], w + 56);
    }
    EXPECT_EQ(ids, c.sounds);
  }
}

// The top routine runs the mode routine and then clears the hit word.
TEST_P(BreakableTest, TheTopClearsTheHitWordAfterTheModeRoutine) {
  const uint32_t w = block(2, 0);
  poke32(w + 48, 0x08000005);
  forget_calls();
  // The mode's routine (the stage's frame: the hit costs 5 and flashes),
  // then the hit word cleared.
  expect_calls({{kMain, {w}}});
  expect_effect(w, {{48, 4, 0}, {64, 4, 0x00FFFFFF}, {68, 2, 155}});
  expect_queued_sound(160, w + 56);  // the stage's frame, reached by address: a plain hit
  call(kTop, w);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineA});
  EXPECT_EQ(peek32(w + 48), 0u);
}

// A break: 0x2E606060 with growth +40, 0x2E404040 (+60), 0x2E202020
// (+80), freed with its burst on the fourth call; the effect work stays
// at the block, 128 higher.
TEST_P(BreakableTest, ABreakSwellsDarkensThreeTimesAndIsFreedOnTheFourthCall) {
  const uint32_t w = block(2, 0x03);
  poke8(w + 9, 1);
  poke16(w + 46, 0x0101);
  fill_pattern(kEffect, 72);
  std::vector<uint32_t> colours, growth;
  for (int i = 0; i < 3; ++i) {
    expect_break_call(w);
    call(kBreak, w);
    colours.push_back(peek32(w + 64));
    growth.push_back(peek32(kGrowth));
    EXPECT_EQ(words(kGrowth, 3), std::vector<uint32_t>(3, growth.back()));
    EXPECT_FALSE(released(kPool80, 2));
  }
  EXPECT_EQ(colours, (std::vector<uint32_t>{0x2E606060, 0x2E404040, 0x2E202020}));
  EXPECT_EQ(growth, (std::vector<uint32_t>{4136, 4196, 4276}));
  EXPECT_EQ(args_of("ScaleMatrix", 2), std::vector<std::vector<uint32_t>>(3, {w + 24, kGrowth}));
  EXPECT_EQ(peek16(w + 44) & 8, 0u);
  EXPECT_EQ(args_of("func_80052528", 1), (std::vector<std::vector<uint32_t>>{{w}}));
  EXPECT_EQ(peek16(kEffect + 2), 0x4280u);
  EXPECT_EQ(peek8(kEffect), 5u);
  EXPECT_EQ(std::vector<int32_t>({peek_s16(kEffect + 56), peek_s16(kEffect + 58),
                                  peek_s16(kEffect + 60)}),
            (std::vector<int32_t>{300, -192, -700}));
  EXPECT_TRUE(calls_of("func_80047228").empty());
  expect_break_call(w);
  call(kBreak, w);
  EXPECT_TRUE(released(kPool80, 2));
  EXPECT_EQ(args_of("func_80047228", 3), (std::vector<std::vector<uint32_t>>{{w, w + 56, 1}}));
}

// The burst and flag by the subtype's low nibble.
TEST_P(BreakableTest, TheLowNibbleOrdersTheBurstAndTheFlag) {
  const struct {
    uint32_t subtype, random;
    std::vector<std::string> order;
    uint32_t row;
  } cases[] = {{0x21, 0, {"func_80047228", "Sce_flag_on"}, 2},
               {0x02, 1, {"Sce_flag_on", "func_80047228"}, 1},
               {0x02, 2, {"Sce_flag_on", "func_80047228"}, 0},
               {0x03, 1, {"func_80047228"}, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    fill(kFlagBytes, 256, 0);
    const uint32_t w = block(2, c.subtype, 1650);
    poke8(w + 9, 1);
    poke16(w + 46, c.random);
    effect = 0;  // no free 72-byte work: the break goes on
    for (int i = 0; i < 3; ++i) {
      expect_break_call(w);
      call(kBreak, w);
    }
    forget_calls();
    expect_break_call(w);
    call(kBreak, w);
    EXPECT_EQ(order(), c.order);
    EXPECT_EQ(args_of("func_80047228", 3)[0][2], c.row);
    EXPECT_EQ(flag(1650), c.order.size() == 2);
  }
}

// The growth vector is the stage's: a second break swells from where the
// first one left it.
TEST_P(BreakableTest, ASecondBreakGrowsFromTheFirstsVector) {
  const uint32_t a = block(2, 0), b = block(3, 0);
  poke8(a + 9, 1);
  poke8(b + 9, 1);
  for (int i = 0; i < 4; ++i) {
    expect_break_call(a);
    call(kBreak, a);
  }
  EXPECT_EQ(peek32(kGrowth), 4276u);
  expect_break_call(b);
  call(kBreak, b);
  EXPECT_EQ(peek32(kGrowth), 4316u);
  EXPECT_EQ(peek32(b + 64), 0x2E606060u);
}

// The stage's frame: with bit 0x8 the flash lasts until the next frame;
// without 0x2 hits are ignored, without 0x4 no volume is registered; the
// volume sits 128 above the block with the words of its subtype's kind.
TEST_P(BreakableTest, TheFrameFlashesOneFrameAndObeysTheBehaviourBits) {
  put_words(copy.volume_flags, {0x11, 0x22});
  put_words(copy.volume_owners, {0x33, 0x44});
  const struct {
    uint32_t bits;
    bool damaged, registered;
  } cases[] = {{14, true, true}, {12, false, true}, {10, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    const uint32_t w = block(2, 0x10);
    poke16(w + 44, c.bits);
    poke32(w + 48, 0x10000005);
    forget_calls();
    // The random word, the damage step (sound 160) with bit 0x2, the
    // behaviour's routine, the draw-list entry, the volume with bit 0x4;
    // the flash set after the plain colour.
    const expected_call random{"rand"}, sub_state{kRoutineA, {w}},
        draw{"func_80051B68", {w, 5u, uint32_t(-1), 0u}},
        volume{"func_800341BC", {w + 56, 160u, 0u, 0x22u, 226u, w + 48, 0x44u, 0u, 128u}};
    std::vector<expected_call> calls = {random};
    if (c.damaged) calls.push_back({"Sound_call2", {160u, w + 56}});
    calls.insert(calls.end(), {sub_state, draw});
    if (c.registered) calls.push_back(volume);
    expect_calls(calls);
    if (c.damaged) {
      expect_effect(w, {{46, 2, 0}, {64, 4, 0x00FFFFFF}, {68, 2, 29}});
    } else {
      expect_effect(w, {{46, 2, 0}});
    }
    call(kMain, w);
    EXPECT_EQ(peek_s16(w + 68), c.damaged ? 29 : 34);
    EXPECT_EQ(peek32(w + 64), c.damaged ? 0x00FFFFFFu : 0x00808080u);
    const auto volumes = args_of("func_800341BC", 9);
    if (c.registered) {
      ASSERT_EQ(volumes.size(), 1u);
      EXPECT_EQ(volumes[0], (std::vector<uint32_t>{w + 56, 160, 0, 0x22, 226, w + 48, 0x44, 0, 128}));
    } else {
      EXPECT_TRUE(volumes.empty());
    }
    EXPECT_EQ(peek_s16(w + 58), -64) << "back at its place";
    poke32(w + 48, 0);
    calls = {random, sub_state, draw};
    if (c.registered) calls.push_back(volume);
    expect_calls(calls);
    expect_effect(w, {{48, 4, 0}, {64, 4, 0x00808080}});
    call(kMain, w);
    EXPECT_EQ(peek32(w + 64), 0x00808080u) << "the flash is over";
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, BreakableTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<breakable_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace ruin_breakable_test
