// Stage 19's effect works: the plumes' and props' cut windows (start cut
// at least, end cut equal in the shown state), the puffs' ages and sprites
// (a puff without a primitive skipped), and the drift emitter's particles
// on its ages 0, 8, 16 and their steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"

namespace st19_effects_test {

constexpr uint32_t kWork = 0x800A3000;
constexpr uint32_t kPlumeInit = 0x8010FB3C, kPlumeWait = 0x8010FBF4, kPlumeShow = 0x8010FC58;
constexpr uint32_t kPlumeDraw = 0x8010FCD4, kPropWait = 0x8010FFB0, kPropEnd = 0x8010FFF8;
constexpr uint32_t kDriftEmit = 0x801100AC, kDriftPart = 0x80110220;
constexpr uint32_t kCut = 0x800C4C50;
constexpr uint32_t kPrims = 0x80190000;
constexpr uint32_t kParticle = 0x800A3100;

class St19EffectsTest : public st19_fixture::St19Test {
 protected:
  St19EffectsTest() {
    // The effect and the particle it spawns are 72-byte works outside the pools.
    declare_work(kWork, 72);
    declare_work(kParticle, 72);
    // The primitive buffer the packet allocator hands out, 40-byte packets
    // in order from kPrims.
    declare_work(kPrims, 40 * 128);
    // The effect over what its record held (the pattern), as the
    // allocator hands it out, in use.
    fill_pattern(kWork, 72);
    as_allocated(kWork, false);
    poke8(kWork, 1);
    record({"func_80031988", "rsin"});
    answer_import("func_8002D464", [this](const port_test::import_call&) {
      const uint32_t p = next_prim;
      if (next_prim != 0) next_prim += 40;
      return p;
    });
    // The 72-byte allocator hands out its work as it does in the game.
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (spawn != 0) as_allocated(spawn, false);
      return spawn;
    });
    answer_import("rand", [](const port_test::import_call&) { return 0xFFFFu; });
  }
  uint32_t next_prim = kPrims;
  uint32_t spawn = kParticle;
  // A draw's calls: per puff the sway sine at `sway`, the puff's sine at
  // its new age times 8, and its sprite.
  static std::vector<port_test::expected_call> draw_calls(uint32_t sway, const std::vector<uint32_t>& ages) {
    std::vector<port_test::expected_call> calls;
    for (uint32_t a : ages) {
      calls.push_back({"rsin", {sway}});
      calls.push_back({"rsin", {a * 8}});
      calls.push_back({"func_8002D464"});
    }
    return calls;
  }
};

TEST_F(St19EffectsTest, PlumesAndPropsShowFromTheirStartCutUntilTheirEndCut) {
  poke8(kWork + 12, 1);
  put_halves(0x8011835C + 2, {0x0905});      // plume 1: cuts 5 to 9
  put_halves(0x80118370 + 2, {0x0C07});      // prop 1: cuts 7 to 12
  put_halves(0x80118388 + 6, {100, -20, 300});
  std::vector<field_value> init = {{8, 4, 1},  {13, 1, 1},     {14, 1, 4},   {15, 1, 0},
                                   {28, 2, 100}, {30, 2, 0xFFEC}, {32, 2, 300}, {36, 2, 8}};
  for (uint32_t i = 0; i < 16; ++i) init.push_back({40 + 2 * i, 1, 8 * i});  // age bytes 0, 8, ..., 120
  expect_calls({});
  expect_effect(kWork, init);
  call(kPlumeInit, kWork);
  EXPECT_EQ(bytes(kWork + 8, 8), (std::vector<uint8_t>{1, 0, 0, 0, 1, 1, 4, 0}));
  EXPECT_EQ(int16_t(peek16(kWork + 30)), -20);
  EXPECT_EQ(peek8(kWork + 40 + 2 * 15), 120u);
  const struct {
    uint32_t cut, plume_state;
    uint32_t prop;
  } waits[] = {{4, 1, 0x80000000}, {5, 2, 0x80000000}, {255, 2, 0x06}};
  for (const auto& c : waits) {
    SCOPED_TRACE(c.cut);
    poke8(kCut, c.cut);
    poke8(kWork + 8, 1);
    poke8(kWork + 0, 0);
    expect_calls({});
    expect_effect(kWork, {{8, 1, c.plume_state}});
    call(kPlumeWait, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.plume_state);
    expect_calls({});
    if (c.prop == 0x06) {
      expect_effect(kWork, {{0, 1, 6}, {8, 1, 2}});  // shown (bit values 2 and 4), state 2
    } else {
      expect_effect(kWork, {});
    }
    EXPECT_EQ(call(kPropWait, kWork), c.prop);
  }
  for (uint32_t c : {8u, 10u, 9u}) {
    poke8(kCut, c);
    // The puffs' draw is the draw cases' to state; here the release on the end cut.
    if (c == 9) {
      expect_calls({{"func_80031988", {kWork}}}, {"rsin", "func_8002D464"});
    } else {
      expect_calls({}, {"rsin", "func_8002D464"});
    }
    effects_not_stated("the show frames' puffs are the draw cases' to state");
    call(kPlumeShow, kWork);
  }
  poke8(kCut, 12);
  expect_calls({{"func_80031988", {kWork}}});
  call(kPropEnd, kWork);
  EXPECT_EQ(calls_of("func_80031988").size(), 2u) << "on cuts 9 and 12 only";
}

TEST_F(St19EffectsTest, PuffsAgeTo128ThenRestartAndAreDrawnAsFadingRisingSprites) {
  put_halves(kWork + 28, {100, -20, 300});
  poke8(kWork + 14, 0);  // sway phase 0
  for (uint32_t i = 0; i < 16; ++i) poke8(kWork + 40 + 2 * i, i == 0 ? 127 : i == 1 ? 128 : 0);
  std::vector<uint32_t> ages(16, 1);
  ages[0] = 128;
  ages[1] = 0;
  expect_calls(draw_calls(0, ages));
  std::vector<field_value> aged;
  for (uint32_t i = 0; i < 16; ++i) aged.push_back({40 + 2 * i, 1, ages[i]});
  expect_effect(kWork, aged);
  // Each puff's sprite, in order from kPrims: at phase 0 and with the sines
  // answered 0 the sway is 0, so x stays 100; y climbs 4 a unit per age,
  // the grey fades one step every 8 ages, the size grows by half an age.
  std::vector<field_value> sprites;
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t a = ages[i], p = 40 * i;
    for (const field_value& f :
         std::vector<field_value>{{p + 4, 4, 0x2E000000 | (0x404040 - (a >> 3) * 0x040404)},
                                  {p + 8, 4, uint32_t(uint16_t(-20 - 4 * int32_t(a))) << 16 | 100},
                                  {p + 12, 4, 0x3D480040}, {p + 16, 4, 300}, {p + 20, 4, 0x002E005F},
                                  {p + 24, 4, a / 2 + 20}, {p + 28, 4, 8000}, {p + 32, 4, 0},
                                  {p + 36, 4, 0x1F5F}})
      sprites.push_back(f);
  }
  expect_effect(kPrims, sprites);
  call(kPlumeDraw, kWork);
  EXPECT_EQ(peek8(kWork + 40), 128u);
  EXPECT_EQ(peek8(kWork + 42), 0u);
  // Puff 0 at age 128: fully dark, size 84, 512 units up.
  EXPECT_EQ(words(kPrims + 4, 9),
            (std::vector<uint32_t>{0x2E000000, uint32_t(uint16_t(-20 - 512)) << 16 | 100, 0x3D480040,
                                   300, 0x002E005F, 84, 8000, 0, 0x1F5F}));
  // Puff 1 at age 0: grey 0x40, size 20, at the foot.
  EXPECT_EQ(peek32(kPrims + 40 + 4), 0x2E404040u);
  EXPECT_EQ(peek32(kPrims + 40 + 8), uint32_t(uint16_t(-20)) << 16 | 100);
}

TEST_F(St19EffectsTest, PlumeSkipsAPuffWithoutAPrimitive) {
  next_prim = 0;
  fill(0x80000000, 64, 0x5A);
  poke8(kWork + 14, 0);  // sway phase 0, every puff at the foot
  for (uint32_t i = 0; i < 16; ++i) poke8(kWork + 40 + 2 * i, 0);
  expect_calls(draw_calls(0, std::vector<uint32_t>(16, 1)));
  std::vector<field_value> aged;
  for (uint32_t i = 0; i < 16; ++i) aged.push_back({40 + 2 * i, 1, 1});
  expect_effect(kWork, aged);
  call(kPlumeDraw, kWork);
  EXPECT_EQ(calls_of("func_8002D464").size(), 16u);
  EXPECT_EQ(bytes(0x80000000, 4), (std::vector<uint8_t>{0x5A, 0x5A, 0x5A, 0x5A}));
  EXPECT_EQ(peek8(kWork + 40 + 2 * 3), 1u) << "the puffs still age";
}

TEST_F(St19EffectsTest, EmitterSpawnsOnAges0And8And16WhileSwitchedOn) {
  poke8(kWork + 2, 40);
  poke8(kWork + 3, 1);
  poke8(kWork + 12, 1);
  const uint32_t rec = 0x801184B0 + 16 * 3;
  put_halves(rec, {1000, -50, 2000, 0});
  put_words(rec + 8, {0x02FE0106, 0x0F0703F1});  // size 6, speeds 1, -2, 2, growth -15
  expect_calls({});
  expect_effect(kWork, {});
  call(kDriftEmit, kWork);
  EXPECT_TRUE(calls_of("func_80031618").empty()) << "switched off: not even the age moves";
  EXPECT_EQ(peek8(kWork + 9), 0u);
  poke8(kWork + 15, 1);
  for (uint32_t i = 0; i < 17; ++i) {
    if (i % 8 == 0) {
      expect_calls({{"func_80031618"}, {"rand"}, {"rand"}});
      // The particle: the emitter's class, subtype, variant and switch,
      // life 64, at the record's x and z less 127 (the answered rand's
      // low 7 bits), its y, size 6.
      expect_effect(kParticle, merged({handed(), {{0, 1, 3}, {2, 1, 40}, {3, 1, 1}, {12, 1, 1},
                                                    {13, 1, 1}, {14, 1, 64}, {15, 1, 1},
                                                    {20, 4, 0x3D48000E}, {24, 4, 0x2E808080},
                                                    {28, 2, 1000 - 127}, {30, 2, 0xFFCE},
                                                    {32, 2, 2000 - 127}, {34, 2, 64}, {36, 2, 6}}}));
    } else {
      expect_calls({});
    }
    expect_effect(kWork, {{9, 1, i + 1}});
    call(kDriftEmit, kWork);
  }
  EXPECT_EQ(calls_of("func_80031618").size(), 3u);
  EXPECT_EQ(bytes(kParticle, 4), (std::vector<uint8_t>{3, 0, 40, 1}));
  EXPECT_EQ(bytes(kParticle + 12, 4), (std::vector<uint8_t>{1, 1, 64, 1}));
  EXPECT_EQ(words(kParticle + 20, 2), (std::vector<uint32_t>{0x3D48000E, 0x2E808080}));
  EXPECT_EQ(int16_t(peek16(kParticle + 28)), 1000 - 127);
  EXPECT_EQ(int16_t(peek16(kParticle + 30)), -50);
  EXPECT_EQ(int16_t(peek16(kParticle + 32)), 2000 - 127);
  EXPECT_EQ(int16_t(peek16(kParticle + 36)), 6);

  // A particle's step: x + 1 + (3 & rand), y - (-2 + (7 & rand)), z + 2 + (15 & rand).
  expect_calls({{"rand"}, {"rand"}, {"rand"}});
  expect_effect(kParticle, {{14, 1, 63}, {24, 4, 0x2E7F7F7F}, {28, 2, 877}, {30, 2, 0xFFC9}, {32, 2, 1890},
                            {36, 2, 0xFFF7}});
  call(kDriftPart, kParticle);
  EXPECT_EQ(int16_t(peek16(kParticle + 28)), 1000 - 127 + 4);
  EXPECT_EQ(int16_t(peek16(kParticle + 30)), -55);
  EXPECT_EQ(int16_t(peek16(kParticle + 32)), 2000 - 127 + 17);
  EXPECT_EQ(peek32(kParticle + 24), 0x2E7F7F7Fu);
  EXPECT_EQ(peek8(kParticle + 14), 63u);
  EXPECT_EQ(int16_t(peek16(kParticle + 36)), -9);
  poke8(kParticle + 14, 0);
  expect_calls({{"func_80031988", {kParticle}}});
  expect_effect(kParticle, {});
  call(kDriftPart, kParticle);
  EXPECT_EQ(args_of("func_80031988"), std::vector<uint32_t>{kParticle});
}

}  // namespace st19_effects_test
