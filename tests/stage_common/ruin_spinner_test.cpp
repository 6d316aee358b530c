// The spinning ornament in its copies: the main ornament's seven effect
// works and every ornament's part, full pools, the turn, and what the
// release frees.
#include <gtest/gtest.h>

#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace ruin_spinner_test {

namespace {

using namespace ruin_test;

struct spinner_copy {
  const port::module_def* module;
  uint32_t init, turn, free, scale, effects;
};
const spinner_copy kSpinner0E{&q5_st0e::kModule, 0x80109B24, 0x80109C8C, 0x80109D00, 0x801105C4,
                              0x80110D58};
const spinner_copy kSpinner14{&q5_st14::kModule, 0x80101C64, 0x80101DCC, 0x80101E40, 0x801154A0,
                              0x801162E0};

constexpr uint32_t kOrnamentSlot = 12;
constexpr uint32_t kOrnamentId = 224 + kOrnamentSlot;

class SpinnerTest : public RuinTest {
 protected:
  uint32_t ornament(const spinner_copy& c, uint32_t subtype) {
    load(c.module);
    also_writes(c.effects, 28);  // the copy's table of the seven effect works
    // Placed over the pattern, as its allocator hands the slot out.
    const uint32_t w = take_patterned(kPool80, kOrnamentSlot, kOrnamentId);
    put_fields(w, allocated(kPool80));
    poke8(w, 1);
    poke8(w + 2, 30);
    poke8(w + 3, subtype);
    put_svector(w + 56, 10, 20, 30);
    return w;
  }
  // 72-byte works in slots from 40 up, running, named by the effect table.
  void effects_elsewhere(const spinner_copy& c) {
    for (uint32_t i = 0; i < 7; ++i) {
      const uint32_t e = take(kPool72, 40 + i, 168 + i);
      poke8(e, 1);
      poke32(c.effects + 4 * i, e);
    }
  }
  bool effect_freed(uint32_t slot) { return released(kPool72, slot); }
  // The set-up's calls: the model (work, its subtype byte), the main
  // ornament's seven effect works, the part's 80-byte work and, when one
  // was free, its model. Its whole effect: the ornament's, the part's, and
  // for the main ornament the effect works in the 72-byte slots `effects`
  // (-1: the pool gave none) with the copy's table naming them (0 for
  // none).
  void expect_set_up(const spinner_copy& c, uint32_t w, bool main, uint32_t part,
                     std::vector<int> effects = {0, 1, 2, 3, 4, 5, 6}) {
    if (main) {
      std::vector<field_value> table;
      for (uint32_t i = 0; i < 7; ++i) {
        const uint32_t e = effects[i] < 0 ? 0 : kPool72.work(uint32_t(effects[i]));
        table.push_back({4 * i, 4, e});
        // Class 24 of subtype 0, alive, the ornament's slot id, over the
        // allocator's header.
        if (e) expect_effect(e, merged({allocated(kPool72), {{0, 1, 1}, {2, 2, 24}, {12, 1, kOrnamentId}}}));
      }
      expect_effect(c.effects, 28, table);
    }
    if (part) {
      // The part: the ornament's flags (after its set-up's), class and
      // place, subtype 1, +12 and +76 cleared, its colour, running (mode 1)
      // without a set-up, over the allocator's header.
      std::vector<field_value> pf = {{0, 1, peek8(w) | 6u}, {2, 1, peek8(w + 2)}, {3, 1, 1},
                                     {8, 1, 1},             {12, 4, 0},          {64, 4, 0x2C808080},
                                     {76, 4, 0}};
      for (uint32_t i = 0; i < 6; ++i) pf.push_back({56 + i, 1, peek8(w + 56 + i)});
      expect_effect(part, merged({allocated(kPool80), pf}));
    }
    expect_set_up(w, main, part);
  }
  void expect_set_up(uint32_t w, bool main, uint32_t part) {
    std::vector<port_test::expected_call> calls = {{"func_8002F9C4", {w, w + 3}}};
    if (main)
      for (int i = 0; i < 7; ++i) calls.push_back({"func_80031618", {}});
    calls.push_back({"func_80031734", {}});
    if (part) calls.push_back({"func_8002F9C4", {part, part + 3}});
    expect_calls(calls);
    // Drawn and lit (+0 bits 1 and 2), running (mode 1), its colour word;
    // the part's address and +13 when it got one.
    std::vector<field_value> f = {{0, 1, 7}, {8, 1, 1}, {64, 4, 0x02808080}, {76, 4, 0}};
    if (part) f.insert(f.end(), {{13, 1, 1}, {72, 4, part}});
    expect_effect(w, f);
  }
};

TEST_F(SpinnerTest, AMainOrnamentPlacesSevenEffectsAndItsPart) {
  for (const spinner_copy* c : {&kSpinner0E, &kSpinner14}) {
    SCOPED_TRACE(c->module->name);
    forget_calls();
    for (uint32_t a : {kPool72.mask, kPool72.mask + 4, kPool80.mask}) poke32(a, 0);
    const uint32_t w = ornament(*c, 0);
    expect_set_up(*c, w, true, kPool80.work(0));
    call(c->init, w);
    for (uint32_t i = 0; i < 7; ++i) {
      const uint32_t e = kPool72.work(i);
      EXPECT_EQ(peek32(c->effects + 4 * i), e) << i;
      EXPECT_EQ(peek16(e + 2), 24u);
      EXPECT_EQ(peek8(e), 1u);
      EXPECT_EQ(peek8(e + 12), kOrnamentId);
    }
    EXPECT_EQ(peek32(kPool72.mask), 0xFE000000u);
    const uint32_t part = kPool80.work(0);
    EXPECT_EQ(peek32(w + 72), part);
    EXPECT_EQ(peek8(w + 13), 1u);
    EXPECT_EQ(peek8(part), 7u);  // the ornament's flags after its set-up's
    EXPECT_EQ(peek8(part + 2), 30u);
    EXPECT_EQ(peek8(part + 3), 1u);
    EXPECT_EQ(peek32(part + 12), 0u);
    expect_svector(part + 56, 10, 20, 30);
    EXPECT_EQ(peek32(part + 76), 0u);
    EXPECT_EQ(peek32(part + 64), 0x2C808080u);
    EXPECT_EQ(peek8(part + 8), 1u);  // running without a set-up
    EXPECT_EQ(args_of("func_8002F9C4", 2),
              (std::vector<std::vector<uint32_t>>{{w, w + 3}, {part, part + 3}}));
    EXPECT_EQ(peek8(w + 8), 1u);
    EXPECT_EQ(peek32(w + 64), 0x02808080u);
    EXPECT_EQ(peek32(w + 76), 0u);
    EXPECT_EQ(peek8(w) & 6, 6u);
  }
}

TEST_F(SpinnerTest, AnotherSubtypePlacesItsPartOnly) {
  effects_elsewhere(kSpinner14);
  const std::vector<uint32_t> table = words(kSpinner14.effects, 7);
  const uint32_t w = ornament(kSpinner14, 1);
  expect_set_up(kSpinner14, w, false, kPool80.work(0));
  call(kSpinner14.init, w);
  EXPECT_EQ(peek32(kPool72.mask), 0u);
  EXPECT_EQ(words(kSpinner14.effects, 7), table);
  EXPECT_EQ(peek32(w + 72), kPool80.work(0));
  EXPECT_EQ(peek8(w + 13), 1u);
}

// MENDED: an effect the full pool could not give leaves 0 in the table, not
// the last ornament's stale entry, and the release frees only what was
// placed; without a part the release frees the ornament alone.
TEST_F(SpinnerTest, FullPoolsLeaveNothingStaleToFree) {
  effects_elsewhere(kSpinner0E);
  poke32(kPool72.mask, 0xFFFFFFFF & ~slot_bit(10) & ~slot_bit(11) & ~slot_bit(12));
  poke32(kPool72.mask + 4, 0xFFFFFFFF);
  const uint32_t w = ornament(kSpinner0E, 0);
  const uint32_t stale_part = kPool80.work(2);
  poke8(stale_part, 1);
  poke32(w + 72, stale_part);
  poke32(kPool80.mask, 0xFFFFFFFF);
  expect_set_up(kSpinner0E, w, true, 0, {10, 11, 12, -1, -1, -1, -1});
  call(kSpinner0E.init, w);
  EXPECT_EQ(words(kSpinner0E.effects, 7),
            (std::vector<uint32_t>{kPool72.work(10), kPool72.work(11), kPool72.work(12), 0, 0, 0,
                                   0}));
  EXPECT_EQ(peek8(w + 13), 0u);
  EXPECT_EQ(peek32(w + 72), stale_part);
  // Its own release; no part (+13 clear); the three effect works it got.
  expect_calls({{"func_80031A4C", {w}}, {"func_80031988", {kPool72.work(10)}},
                {"func_80031988", {kPool72.work(11)}}, {"func_80031988", {kPool72.work(12)}}});
  expect_effect(w, {{0, 1, 0}});
  call(kSpinner0E.free, w);
  EXPECT_TRUE(released(kPool80, kOrnamentSlot));
  EXPECT_EQ(peek8(stale_part), 1u);
  EXPECT_EQ(calls_of("func_80031988").size(), 3u);
  for (uint32_t slot : {10u, 11u, 12u}) EXPECT_TRUE(effect_freed(slot)) << slot;
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(peek8(kPool72.work(40 + i)), 1u) << i;
}

// MENDED: an ornament other than the main one frees itself and its part,
// never the works the effect table names.
TEST_F(SpinnerTest, OnlyTheMainOrnamentFreesTheEffects) {
  effects_elsewhere(kSpinner14);
  const uint32_t w = ornament(kSpinner14, 1);
  expect_set_up(kSpinner14, w, false, kPool80.work(0));
  call(kSpinner14.init, w);
  const uint32_t part = peek32(w + 72);
  expect_calls({{"func_80031A4C", {w}}, {"func_80031A4C", {part}}});
  expect_effect(w, {{0, 1, 0}});
  call(kSpinner14.free, w);
  EXPECT_TRUE(released(kPool80, kOrnamentSlot));
  EXPECT_TRUE(released(kPool80, (part - kPool80.base) / 80));
  EXPECT_TRUE(calls_of("func_80031988").empty());
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(peek8(kPool72.work(40 + i)), 1u) << i;
}

TEST_F(SpinnerTest, TheMainOrnamentsReleaseFreesItsPartAndItsSevenEffects) {
  const uint32_t w = ornament(kSpinner0E, 0);
  expect_set_up(kSpinner0E, w, true, kPool80.work(0));
  call(kSpinner0E.init, w);
  {
    std::vector<port_test::expected_call> calls = {{"func_80031A4C", {w}},
                                                   {"func_80031A4C", {kPool80.work(0)}}};
    for (uint32_t i = 0; i < 7; ++i) calls.push_back({"func_80031988", {kPool72.work(i)}});
    expect_calls(calls);
  }
  expect_effect(w, {{0, 1, 0}});
  call(kSpinner0E.free, w);
  EXPECT_TRUE(released(kPool80, kOrnamentSlot));
  EXPECT_TRUE(released(kPool80, 0));
  for (uint32_t slot = 0; slot < 7; ++slot) EXPECT_TRUE(effect_freed(slot)) << slot;
}

// Each frame the matrix is the identity turned about y by the angle, which
// grows 32 a frame without limit, and scaled by the copy's vector.
TEST_F(SpinnerTest, TheOrnamentTurns32AFrameAboutY) {
  for (const spinner_copy* c : {&kSpinner0E, &kSpinner14}) {
    SCOPED_TRACE(c->module->name);
    forget_calls();
    const uint32_t w = ornament(*c, 0);
    poke8(w + 8, 1);
    poke32(w + 76, 4090);
    fill(w + 24, 32, 0xEE);
    put_words(c->scale, {6144, 2048, 4096, 0});  // the copy's scale vector
    std::vector<uint32_t> matrix;
    answer_import("RotMatrixY", [&](const port_test::import_call& r) {
      matrix = words(r.args[1], 8);
      return 0u;
    });
    // The angle up 32, the matrix +24 reset to the unit one and turned
    // about y (recorded here), then scaled by the copy's vector.
    expect_calls({{"RotMatrixY", {4122u, w + 24}}, {"ScaleMatrix", {w + 24, c->scale}}});
    expect_effect(w, {{24, 4, 6144}, {28, 4, 0}, {32, 4, 2048}, {36, 4, 0}, {40, 4, 4096},
                      {44, 4, 0}, {48, 4, 0}, {52, 4, 0}, {76, 4, 4122}});
    call(c->turn, w);
    EXPECT_EQ(peek32(w + 76), 4122u);
    EXPECT_EQ(args_of("RotMatrixY", 2), (std::vector<std::vector<uint32_t>>{{4122, w + 24}}));
    EXPECT_EQ(matrix, (std::vector<uint32_t>{4096, 0, 4096, 0, 4096, 0, 0, 0}));
    EXPECT_EQ(args_of("ScaleMatrix", 2), (std::vector<std::vector<uint32_t>>{{w + 24, c->scale}}));
    EXPECT_TRUE(calls_of("func_80051B68").empty());
  }
}

}  // namespace

}  // namespace ruin_spinner_test
