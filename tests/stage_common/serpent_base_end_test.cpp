// The serpent base's death and release, on each stage's copy: the hop and its two
// effects, the burst made even from a full pool, the serpent sent on in
// mode 4, and what a bare base or one without its serpent releases; and
// the dispatch that clears the hit word after the state's routine.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace serpent_base_end_test {

using namespace ruin_test;

// One stage's copy: the base's release and death, and (stage 09 alone)
// the dispatch that clears the hit word with its routine table.
struct base_copy {
  const char* name;
  const port::module_def* module;
  uint32_t release, die, hit_clear, hit_clear_states;
};

const base_copy kCopies[] = {
    {"Stage09", &q5_st09::kModule, 0x8010779C, 0x80107A14, 0x80107CDC, 0x8011DF34},
    {"Stage1D", &q5_st1d::kModule, 0x80107F58, 0x801081D0, 0, 0},
};
constexpr uint32_t kLink = 15;

class SerpentBaseEndTest : public RuinTest, public testing::WithParamInterface<base_copy> {
 protected:
  SerpentBaseEndTest() : c_(GetParam()) {
    load(c_.module);
    base = take(kPool960, 7, 0x27);
    serpent = take(kPool960, 8, 0x28);
    for (uint32_t i = 0; i < 4; ++i) {
      glows[i] = take(kPool72, 10 + i, 0x8A + i);
      poke8(glows[i], 1);
      poke32(base + 888 + 4 * i, glows[i]);
    }
    poke8(base, 3);
    poke8(serpent, 1);
    poke8(serpent + 8, 1);
    poke32(base + 884, serpent);
    also_writes_works_listed(base + 884, 5);  // the base's serpent and orbiting glows
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (effects.empty()) return 0u;
      const uint32_t v = effects.front();
      effects.pop_front();
      return v;
    });
    for (const char* quiet : {"func_8002FEA4", "func_8004B414", "func_80047148"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  // Released: base, orbiting glows, serpent, head glows.
  std::vector<bool> released_set() {
    return {released(kPool960, 7), released(kPool72, 10) && released(kPool72, 11),
            released(kPool960, 8), released(kPool72, 12) && released(kPool72, 13)};
  }

  using calls = std::vector<port_test::expected_call>;
  using fields = std::vector<field_value>;
  // The release by the link bits: the base; unless it is bare (bit 6) its
  // orbiting glows; unless its serpent is gone too (bit 1) the serpent and
  // its eyes. Each released work's byte +0 cleared.
  calls release_calls(uint32_t link, bool state_effects = true) {
    calls out = {{"func_80031824", {base}}};
    if (state_effects) expect_effect(base, {{0, 1, 0}});
    if (link & 0x40) return out;
    for (uint32_t i : {0u, 1u}) {
      out.push_back({"func_80031988", {glows[i]}});
      if (state_effects) expect_effect(glows[i], {{0, 1, 0}});
    }
    if (link & 0x02) return out;
    out.push_back({"func_80031824", {serpent}});
    if (state_effects) expect_effect(serpent, {{0, 1, 0}});
    for (uint32_t i : {2u, 3u}) {
      out.push_back({"func_80031988", {glows[i]}});
      if (state_effects) expect_effect(glows[i], {{0, 1, 0}});
    }
    return out;
  }

  const base_copy& c_;
  uint32_t base = 0, serpent = 0, glows[4] = {};
  std::deque<uint32_t> effects;
};

// The release ends the set but for what the base's link bits exclude.
TEST_P(SerpentBaseEndTest, TheReleaseEndsTheSetButWhatItsLinkExcludes) {
  const struct {
    uint32_t link;
    std::vector<bool> released;
  } cases[] = {{0x00, {true, true, true, true}},
               {0x40, {true, false, false, false}},
               {0x02, {true, true, false, false}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    poke32(kPool960.pending, 0);
    poke32(kPool72.pending, 0);
    poke8(base, 3);
    poke8(serpent, 1);
    for (uint32_t g : glows) poke8(g, 1);
    poke8(base + kLink, c.link);
    expect_calls(release_calls(c.link));
    call(c_.release, base);
    EXPECT_EQ(released_set(), c.released);
  }
}

struct die_case {
  const char* what;
  uint32_t link;
  bool pool_free;
  uint32_t serpent_mode;
  std::vector<bool> released;
};

// The death frame by frame: ten hop frames (30 up, 3 less each), the large
// blast at the body on the first, the small one at part 1, the burst and
// the broken bit on the eleventh; then the release by the link bits, or the
// serpent alone in mode 4 with the base waiting.
TEST_P(SerpentBaseEndTest, TheDeathHopsBlastsAndHandsOverTheSerpent) {
  const die_case cases[] = {
      {"with its serpent", 0x00, true, 4, {false, false, false, false}},
      {"a full effect pool", 0x00, false, 4, {false, false, false, false}},
      {"bare", 0x40, true, 1, {true, false, false, false}},
      {"serpent gone", 0x02, true, 1, {true, true, false, false}},
  };
  for (const die_case& c : cases) {
    SCOPED_TRACE(c.what);
    forget_calls();
    poke32(kPool960.pending, 0);
    poke32(kPool72.pending, 0);
    poke8(base, 3);
    poke8(base + 9, 1);
    poke16(base + 10, 0);
    poke8(base + kLink, c.link);
    poke16(base + 808, 0x0006);
    poke16(base + 816, 0x44);
    poke8(serpent + 8, 1);
    put_words(base + 384, {0x00020001, 0x00000003, 0x00050004, 0x00000006});
    const uint32_t fx_a = take(kPool72, 20, 0x94), fx_b = take(kPool72, 21, 0x95);
    effects.clear();
    if (c.pool_free) effects = {fx_a, fx_b};

    for (int32_t frame = 0; frame < 11; ++frame) {
      SCOPED_TRACE(frame);
      calls expected;
      fields f;
      if (frame == 0) {
        // Step 0: gravity 3, step 1, rise 30; the large blast at the body
        // (part 0); no bite, not drawn, the hit cleared, dead, 9 frames.
        expected.push_back({"func_80031618", {}});
        if (c.pool_free)
          expect_effect(fx_a, {{0, 1, 5}, {2, 2, 0x4180}, {56, 4, 0x00020001}, {60, 4, 3}});
        for (field_value v : fields{{78, 2, 3}, {10, 1, 1}, {816, 2, 0}, {251, 1, 255},
                                    {812, 2, 9}, {808, 2, 0x000A}})
          f.push_back(v);
      } else if (frame < 10) {
        f.push_back({812, 2, uint32_t(9 - frame)});
      }
      if (frame < 10) {
        // The hop at the frame's rise, slowed by 3.
        expected.push_back({"func_8002FEA4", {base, 0, uint32_t((-30 + 3 * frame) * 16), 0}});
        expected.push_back({"func_8004B414", {base}});
        f.push_back({70, 2, uint32_t(-30 + 3 * (frame + 1)) & 0xFFFF});
      } else {
        // The eleventh: step 2, no shadow, no more glow restarts; the small
        // blast at part 1, the burst; the serpent to its mode 4 unless it is
        // gone or missing; then the release by the link bits.
        expected.push_back({"func_80031618", {}});
        if (c.pool_free)
          expect_effect(fx_b, {{0, 1, 5}, {2, 2, 0x4080}, {56, 4, 0x00050004}, {60, 4, 6}});
        expected.push_back({"func_80047148", {base, base + 384}});
        for (field_value v : fields{{812, 2, 0xFFFF}, {10, 1, 2}, {kLink, 1, c.link | 4}})
          f.push_back(v);
        if ((c.link & 0x42) == 0) {
          expect_effect(serpent, {{8, 1, 4}});
          f.push_back({0, 1, 1});
        } else {
          for (const auto& r : release_calls(c.link, false)) expected.push_back(r);
          f.push_back({0, 1, 0});
          for (uint32_t i : {0u, 1u})
            if ((c.link & 0x40) == 0) expect_effect(glows[i], {{0, 1, 0}});
        }
      }
      expect_calls(expected);
      expect_effect(base, f);
      call(c_.die, base);
    }
    const auto moves = args_of("func_8002FEA4", 3);
    ASSERT_EQ(moves.size(), 10u);
    for (uint32_t i = 0; i < 10; ++i)
      EXPECT_EQ(int32_t(moves[i][2]), (-30 + 3 * int32_t(i)) * 16) << i;
    EXPECT_EQ(peek8(base + 10), 2u);
    EXPECT_EQ(peek8(base) & 2, 0u) << "no shadow";
    EXPECT_EQ(peek8(base + kLink) & 4, 4u) << "no more glow restarts";
    EXPECT_EQ(args_of("func_80047148", 2), (std::vector<std::vector<uint32_t>>{{base, base + 384}}));
    if (c.pool_free) {
      EXPECT_EQ(peek16(fx_a + 2), 0x4180u);
      EXPECT_EQ(peek8(fx_a), 5u);
      EXPECT_EQ(words(fx_a + 56, 2), (std::vector<uint32_t>{0x00020001, 0x00000003}));
      EXPECT_EQ(peek16(fx_b + 2), 0x4080u);
      EXPECT_EQ(words(fx_b + 56, 2), (std::vector<uint32_t>{0x00050004, 0x00000006}));
    }
    EXPECT_EQ(peek8(serpent + 8), c.serpent_mode);
    EXPECT_EQ(released_set(), c.released);
    // A waiting base stays in its last step (a released one releases again,
    // its works already cleared).
    expect_calls((c.link & 0x42) != 0 ? release_calls(c.link, false) : calls{});
    expect_effect(base, {});
    call(c_.die, base);
    EXPECT_EQ(released_set(), c.released);
  }
}

// The state's routine by +8, then the hit word +860 cleared.
TEST_P(SerpentBaseEndTest, TheHitClearingDispatchRunsTheStateThenClearsTheHit) {
  if (c_.hit_clear == 0) GTEST_SKIP() << "stage 09's dispatch alone";
  poke8(base + 8, 2);
  poke32(c_.hit_clear_states + 8, kRoutineA);
  poke32(base + 860, 0x38000005);
  by_address = [this](const port_test::address_call&) {
    EXPECT_EQ(peek32(base + 860), 0x38000005u) << "the routine still sees the hit";
    return 0u;
  };
  expect_calls({{kRoutineA, {base}}});
  expect_effect(base, {{860, 4, 0}});
  call(c_.hit_clear, base);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineA});
  EXPECT_EQ(peek32(base + 860), 0u);
}

INSTANTIATE_TEST_SUITE_P(EachStage, SerpentBaseEndTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<base_copy>& i) {
                           return std::string(i.param.name);
                         });

// The death has no step past 2: the base, its serpent and glows are left
// as they are.
TEST_P(SerpentBaseEndTest, TheDeathIgnoresStepsPastItsLast) {
  forget_calls();
  poke8(base + 9, 1);
  poke8(base + 10, 3);
  expect_calls({});
  expect_effect(base, {});
  call(c_.die, base);
  EXPECT_EQ(released_set(), (std::vector<bool>{false, false, false, false}));
}

}  // namespace serpent_base_end_test
