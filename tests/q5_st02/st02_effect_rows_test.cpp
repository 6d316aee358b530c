// Stage 02's small effects on the stage's own rows: the attached-effect
// spawner, the rising puff, the effect that follows its target and the
// puffs' release, each on a pattern-filled 72-byte work, the whole work
// compared with what it writes and its releases checked with their
// arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st02_effect_rows_test {

constexpr uint32_t kFx = 0x800A3B40 + 72 * 5;
constexpr uint32_t kTarget = 0x8009F108 + 960 * 2;

struct F {
  uint32_t off, size, v;
};
using Fs = std::vector<F>;

class St02EffectRowsTest : public port_test::StageLibraryTest {
 protected:
  St02EffectRowsTest() : StageLibraryTest({&q5_st02::kModule}) {
    load(&q5_st02::kModule);
    by_address = [](const port_test::address_call&) { return 0u; };
    record({"func_80031988"}, 0x5A);
    answer_import("rand", [this](const port_test::import_call&) {
      return draws.empty() ? 0u : draws[std::min(next_draw++, draws.size() - 1)];
    });
    answer_import("func_80031618", [this](const port_test::import_call&) { return free_work; });
  }
  void fresh() {
    fill_pattern(kFx, 72);
    poke8(kFx, 0x41);
    import_calls.clear();
  }
  std::vector<uint8_t> want(const Fs& after) {
    std::vector<uint8_t> w = bytes(kFx, 72);
    for (const F& f : after)
      for (uint32_t b = 0; b < f.size; ++b) w[f.off + b] = uint8_t(f.v >> (8 * b));
    return w;
  }
  // The whole effect of the next call on the work: these fields, nothing else.
  void effect(const Fs& after) {
    std::vector<field_value> fields;
    for (const F& f : after) fields.push_back({f.off, f.size, f.v});
    expect_effect(kFx, fields);
  }
  std::vector<uint32_t> draws;
  size_t next_draw = 0;
  uint32_t free_work = 0;
};

// The spawner fills the work it is given and returns it, or returns 0.
TEST_F(St02EffectRowsTest, TheAttachedSpawnerFillsItsWork) {
  fresh();
  free_work = kFx;
  const Fs filled{{48, 2, uint32_t(-300)}, {44, 2, 1200}, {40, 4, kTarget}, {13, 1, 0},
                  {3, 1, 9},          {2, 1, 6},     {0, 1, 1},        {46, 2, uint32_t(-45)}};
  const std::vector<uint8_t> w = want(filled);
  effect(filled);
  expect_calls({{"func_80031618"}});
  EXPECT_EQ(call(0x801052F4, kTarget, 1200u, uint32_t(-45), uint32_t(-300), 9u), kFx);
  EXPECT_TRUE(bytes(kFx, 72) == w);

  fresh();
  free_work = 0;
  const std::vector<uint8_t> untouched = bytes(kFx, 72);
  expect_calls({{"func_80031618"}});
  EXPECT_EQ(call(0x801052F4, kTarget, 1200u, 0u, 0u, 9u), 0u);
  EXPECT_TRUE(bytes(kFx, 72) == untouched);
}

// The rising puff: set up from two draws on its first frame, then rising 8
// and growing 8 a frame while its level fades; released at level 0.
TEST_F(St02EffectRowsTest, ThePuffRisesAndFades) {
  fresh();
  poke8(kFx + 8, 0);
  put_halves(kFx + 30, {-20});
  draws = {0x13, 0x27};
  const Fs set_up{{20, 4, 0x3D48004E}, {0, 1, 0x43},  {36, 2, 24},
                  {35, 1, 0},          {34, 1, 128},  {8, 1, 1},
                  {38, 2, 0x2680},     {30, 2, uint32_t(-28)}, {24, 4, 0x2E262626}};
  const std::vector<uint8_t> first = want(set_up);
  effect(set_up);
  expect_calls({{"rand"}, {"rand"}});
  call(0x80105464, kFx);
  EXPECT_TRUE(bytes(kFx, 72) == first);
  EXPECT_TRUE(calls_of("func_80031988").empty());

  const Fs risen{{36, 2, 32}, {30, 2, uint32_t(-36)}, {38, 2, 0x2600}, {24, 4, 0x2E262626}};
  const std::vector<uint8_t> second = want(risen);
  effect(risen);
  call(0x80105464, kFx);
  EXPECT_TRUE(bytes(kFx, 72) == second);

  // The last frame still rises and grows before the release.
  poke16(kFx + 38, 0x80);
  effect({{36, 2, 40}, {30, 2, uint32_t(-44)}});
  expect_calls({{"func_80031988", {kFx}}});
  call(0x80105464, kFx);
  EXPECT_EQ(args_of("func_80031988"), std::vector<uint32_t>{kFx});
  EXPECT_EQ(peek16(kFx + 38), 0x80u) << "the level is left as it was";
}

// The follower sits at its target's position plus its offsets, every frame
// including its first; state 2 releases it.
TEST_F(St02EffectRowsTest, TheFollowerSitsOnItsTarget) {
  poke32(kTarget + 28, (500u << 16) | 0x7777);
  poke32(kTarget + 32, (uint32_t(-60) << 16) | 0x7777);
  poke32(kTarget + 36, (2000u << 16) | 0x7777);
  struct {
    uint8_t state;
    Fs after;
    bool released;
  } cases[] = {
      {0,
       {{34, 4, 0x0064A000}, {8, 1, 1}, {20, 4, 0x3C80000F}, {24, 4, 0x2E808080}, {0, 1, 0x43},
        {28, 2, 500 + 1000}, {30, 2, uint32_t(-60 - 7)}, {32, 2, 2000 - 500}},
       false},
      {1, {{28, 2, 500 + 1000}, {30, 2, uint32_t(-60 - 7)}, {32, 2, 2000 - 500}}, false},
      {2, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.state));
    fresh();
    poke8(kFx + 8, c.state);
    poke32(kFx + 40, kTarget);
    poke32(kFx + 44, 1000);
    poke32(kFx + 48, uint32_t(-7));
    poke32(kFx + 52, uint32_t(-500));
    const std::vector<uint8_t> w = want(c.after);
    effect(c.after);
    if (c.released)
      expect_calls({{"func_80031988", {kFx}}});
    call(0x8010554C, kFx);
    EXPECT_TRUE(bytes(kFx, 72) == w);
    EXPECT_EQ(args_of("func_80031988"), c.released ? std::vector<uint32_t>{kFx} : std::vector<uint32_t>{});
  }
}

// The puffs' release state hands the work back and returns what the
// release returned.
TEST_F(St02EffectRowsTest, ThePuffsReleaseStateFreesTheWork) {
  fresh();
  expect_calls({{"func_80031988", {kFx}}});
  EXPECT_EQ(call(0x80104244, kFx), 0x5Au);
  EXPECT_EQ(args_of("func_80031988"), std::vector<uint32_t>{kFx});
}

}  // namespace st02_effect_rows_test
