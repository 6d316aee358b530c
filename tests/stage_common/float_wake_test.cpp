// The lake's circling float and its water sprites, in q5_st0b (and the
// float's start in q5_st0d): the set-up frame without motion, the heading's
// wrap, no bobbing without a period, the wave's uneven steps and the phase
// wrap; the emitters switching on with the ramp, the ages' cycles and the
// hop, each kind's end, a full sprite list, and stage 0D's freeze; the
// water sprites also on the harbour's copies in q5_st0d, with its own
// distance, size, height and kind tables.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace float_wake_test {

constexpr uint32_t kWork = 0x801E8000;
constexpr uint32_t kParent = 0x801E9000;
constexpr uint32_t kPrims = 0x801EA000;
constexpr uint32_t kWave = 0x800BBCF8;
constexpr uint32_t kStageByte = 0x800C1B60;

// Each stage's set-up binds the float's model through its own import
// (stage 0B's also stores its bob period, 200).
struct float_copy {
  const port::module_def* module;
  uint32_t main, move, look_set;
  const char* bind;
};
const float_copy kFloats[] = {
    {&q5_st0b::kModule, 0x8010ADC4, 0x8010AF98, 0x8010AE94, "func_8002F9C4"},
    {&q5_st0d::kModule, 0x8010957C, 0x80109714, 0x8010964C, "func_8002F9EC"},
};

// A copy of the water sprites: its module, routines and tables.
struct wake_copy {
  const char* name;
  const port::module_def* module;
  uint32_t fx_main, fx_init, wake_step, pair_add, ripple_pair_step, ripple_step;
  uint32_t distance, size, height, kinds;
};
void PrintTo(const wake_copy& c, std::ostream* os) { *os << c.name; }
const wake_copy kWakes[] = {
    {"q5_st0b", &q5_st0b::kModule, 0x80115478, 0x80115530, 0x80115570, 0x80115780, 0x80115A28,
     0x80115E9C, 0x8011BE30, 0x8011BE38, 0x8011BE40, 0x8011BE48},
    {"q5_st0d", &q5_st0d::kModule, 0x8010AF94, 0x8010B04C, 0x8010B08C, 0x8010B29C, 0x8010B544,
     0x8010B9B8, 0x801124A8, 0x801124B0, 0x801124B8, 0x801124C0},
};

class FloatWakeBase : public port_test::StageLibraryTest {
 protected:
  explicit FloatWakeBase(const port::module_def* module)
      : StageLibraryTest({&q5_st0b::kModule, &q5_st0d::kModule}) {
    load(module);
    // Sine and cosine exact at the quarter turns, 2048 elsewhere.
    answer_import("rsin", [](const port_test::import_call& c) {
      static const std::map<uint32_t, int32_t> q{{0, 0}, {1024, 4096}, {2048, 0}, {3072, -4096}};
      const auto it = q.find(c.args[0]);
      return uint32_t(it == q.end() ? 2048 : it->second);
    });
    answer_import("rcos", [](const port_test::import_call& c) {
      static const std::map<uint32_t, int32_t> q{{0, 4096}, {1024, 0}, {2048, -4096}, {3072, 0}};
      const auto it = q.find(c.args[0]);
      return uint32_t(it == q.end() ? 2048 : it->second);
    });
    answer_import("func_8002D464", [this](const port_test::import_call&) {
      const uint32_t n = sprites++;
      if (n == full_at) return 0u;
      declare_work(kPrims + 40 * n, 40);  // the 40-byte primitive it hands out
      return kPrims + 40 * n;
    });
    answer_import("func_80036294", [](const port_test::import_call&) { return kParent; });
    for (const char* quiet :
         {"func_8002FEA4", "func_800322A8", "func_80032488", "func_8002F9C4", "func_8002F9EC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // The works and the primitives as the last ones left them (the kit's
    // pattern).
    fill_pattern(kWork, 960);
    fill_pattern(kParent, 96);
    fill_pattern(kPrims, 40 * 16);
  }

  // A parent at (1000, -200, 3000), alive, moving, facing `heading`.
  void parent(uint32_t heading, uint32_t speed = 64, uint32_t flags = 1) {
    poke8(kParent, flags);
    poke16(kParent + 20, 1000);
    poke16(kParent + 22, uint32_t(-200));
    poke16(kParent + 24, 3000);
    poke16(kParent + 68, speed);
    poke16(kParent + 86, heading);
  }
  // A running effect of `kind` (mode `mode`) with its ramp at `ramp`, on
  // parent slot 0, its emitters as the set-up leaves them (all off, ages
  // 0).
  void effect(uint32_t kind, uint32_t mode, uint32_t ramp) {
    poke8(kWork, 1);
    poke8(kWork + 3, kind);
    poke8(kWork + 8, 1);
    poke8(kWork + 12, 0);
    poke8(kWork + 13, mode);
    poke8(kWork + 15, ramp);
    fill(kWork + 40, 32, 0);
  }
  std::vector<uint32_t> emitters_on(uint32_t count) {
    std::vector<uint32_t> out;
    for (uint32_t j = 0; j < count; ++j) out.push_back(peek8(kWork + 40 + 2 * j) & 1);
    return out;
  }
  std::vector<uint32_t> address_args(uint32_t address, uint32_t arg) const {
    std::vector<uint32_t> out;
    for (const port_test::address_call& c : address_calls)
      if (c.address == address) out.push_back(c.args[arg]);
    return out;
  }

  uint32_t sprites = 0;
  uint32_t full_at = ~0u;
};

// The float's cases: stage 0B's copy (and stage 0D's float start).
class FloatTest : public FloatWakeBase {
 protected:
  FloatTest() : FloatWakeBase(&q5_st0b::kModule) {
    declare_work(kWork, 960);  // the float, a 960-byte work seeded off the pools
  }
};

// The water sprites' cases, on each copy.
class FloatWakeTest : public testing::WithParamInterface<wake_copy>, public FloatWakeBase {
 protected:
  FloatWakeTest()
      : FloatWakeBase(GetParam().module),
        kFxMain(GetParam().fx_main),
        kFxInit(GetParam().fx_init),
        kWakeStep(GetParam().wake_step),
        kPairAdd(GetParam().pair_add),
        kRipplePairStep(GetParam().ripple_pair_step),
        kRippleStep(GetParam().ripple_step),
        kDistance(GetParam().distance),
        kSize(GetParam().size),
        kHeight(GetParam().height),
        kKinds(GetParam().kinds) {
    declare_work(kWork, 72);  // the effect, a 72-byte work seeded off the pools
  }

  using calls = std::vector<port_test::expected_call>;
  using fields = std::vector<field_value>;
  static void add(calls& to, const calls& more) { to.insert(to.end(), more.begin(), more.end()); }
  // One wake pair's calls (heading b, age c): the hop's sine through age
  // 16, then each side's sprite and its angle's sine and cosine.
  // A side whose sprite the list cannot give is skipped.
  static calls pair_calls(uint32_t b, uint32_t c, bool first_refused = false) {
    calls out;
    if (c <= 16) out.push_back({"rsin", {(c & 31) << 7}});
    bool first = true;
    for (uint32_t a : {(b + 1024 + 16 * c) & 0xFFF, (b - 1024 - 16 * c) & 0xFFF}) {
      out.push_back({"func_8002D464", {}});
      if (!(first && first_refused)) {
        out.push_back({"rsin", {a}});
        out.push_back({"rcos", {a}});
      }
      first = false;
    }
    return out;
  }
  // One ripple pair's calls: for each side the heading's sine and cosine,
  // the side's, then the sprite.
  static calls ripple_pair_calls(uint32_t h) {
    calls out;
    for (uint32_t side : {(h + 1024) & 0xFFF, (h - 1024) & 0xFFF}) {
      add(out, {{"rsin", {h}}, {"rcos", {h}}, {"rsin", {side}}, {"rcos", {side}},
                {"func_8002D464", {}}});
    }
    return out;
  }
  static calls ripple_calls(uint32_t h) {
    return {{"rsin", {h}}, {"rcos", {h}}, {"func_8002D464", {}}};
  }
  // The emitters as a running step finds and leaves them: on bits, ages,
  // the ramp counter.
  struct emitters {
    uint32_t on[6] = {}, age[6] = {}, ramp = 0;
  };
  // One running frame of a kind that does not end (the parent slot 0 found
  // first, the point's sine and cosine of angle `a`, each emitter in turn),
  // its calls and the emitter bytes it leaves; `e` is advanced.
  // The stand-ins' sine and cosine: exact at the quarter turns, 2048
  // elsewhere.
  static int32_t sine(uint32_t a) {
    return a == 1024 ? 4096 : a == 3072 ? -4096 : a == 0 || a == 2048 ? 0 : 2048;
  }
  static int32_t cosine(uint32_t a) {
    return a == 0 ? 4096 : a == 2048 ? -4096 : a == 1024 || a == 3072 ? 0 : 2048;
  }
  // One emitter's sprites in a frame: its kind, the angle handed on, its
  // age.
  struct draw {
    uint32_t kind, angle, age;
  };
  // A water sprite (the common texture and colour) at (x, y, z) with its
  // half-size, the n-th record handed out: a wake sprite stores z in the
  // low half of +16 only (the drawer reads no more), a ripple the whole
  // word, sign-extended, as a sprite record holds it.
  void expect_water_sprite(uint32_t n, int32_t x, int32_t y, int32_t z, uint32_t size,
                           bool z_word = false) {
    expect_effect(kPrims + 40 * n, 40,
                  {{4, 4, 0x2EF0A0A0}, {8, 2, uint32_t(x) & 0xFFFF}, {10, 2, uint32_t(y) & 0xFFFF},
                   {12, 4, 0x3D484080},
                   z_word ? field_value{16, 4, uint32_t(z)} : field_value{16, 2, uint32_t(z) & 0xFFFF},
                   {20, 4, 0x000E409F}, {24, 4, size}, {28, 4, 0x5F80}, {32, 4, 0}, {36, 4, 0x5F9F}});
  }
  // The sprites of the emitters' draws, from the n-th record on, around the
  // emitter point (x0, y0, z0): a wake pair swings out 15 a step at right
  // angles to its angle, hops (40 at its peak) through age 16 and shrinks
  // by 2 from `half`; a ripple pair stands 100 to either side and a single
  // ripple on the point, both drifting 30 a step along the angle, sinking
  // 4, from half-sizes 128 and 64 less 4 a step. `skipped` sprites are the
  // ones the list refuses. Returns the number of records taken.
  uint32_t expect_draws(uint32_t n, const std::vector<draw>& draws, int32_t x0, int32_t y0,
                        int32_t z0, uint32_t half, const std::vector<uint32_t>& skipped = {}) {
    bool ripple = false;
    auto sprite = [&](int32_t x, int32_t y, int32_t z, uint32_t size) {
      bool refused = false;
      for (uint32_t k : skipped) refused = refused || k == n;
      if (!refused) expect_water_sprite(n, x, y, z, size, ripple);
      ++n;
    };
    for (const draw& d : draws) {
      const int32_t c = int32_t(d.age);
      ripple = d.kind != 0;
      if (d.kind == 0) {
        const int32_t hop = c <= 16 ? (sine(uint32_t(c & 31) << 7) * 40) >> 12 : 0;
        for (uint32_t a : {(d.angle + 1024 + 16 * d.age) & 0xFFF, (d.angle - 1024 - 16 * d.age) & 0xFFF})
          sprite(x0 + ((c * 15 * sine(a)) >> 12), y0 - hop, z0 + ((c * 15 * cosine(a)) >> 12),
                 half - 2 * d.age);
      } else if (d.kind == 1) {
        for (uint32_t side : {(d.angle + 1024) & 0xFFF, (d.angle - 1024) & 0xFFF})
          sprite(x0 + ((sine(d.angle) * 30 * c) >> 12) + ((sine(side) * 100) >> 12), y0 + 4 * c,
                 z0 + ((cosine(d.angle) * 30 * c) >> 12) + ((cosine(side) * 100) >> 12),
                 128 - 4 * d.age);
      } else {
        sprite(x0 + ((sine(d.angle) * 30 * c) >> 12), y0 + 4 * c,
               z0 + ((cosine(d.angle) * 30 * c) >> 12), 64 - 4 * d.age);
      }
    }
    return n;
  }
  static void running_frame(uint32_t kind, uint32_t a, emitters& e, calls* out, fields* f,
                            std::vector<draw>* draws = nullptr) {
    out->push_back({"func_80036294", {0}});
    if (e.ramp <= 63) ++e.ramp;
    f->push_back({15, 1, e.ramp});
    out->push_back({"rsin", {a}});
    out->push_back({"rcos", {a}});
    const uint32_t count = kind == 2 ? 4 : 6, cycle = kind == 0 ? 25 : kind == 1 ? 13 : 9;
    for (uint32_t j = 0; j < count; ++j) {
      if (e.on[j]) {
        add(*out, kind == 0 ? pair_calls(a, e.age[j])
                            : kind == 1 ? ripple_pair_calls(a) : ripple_calls(a));
        if (draws) draws->push_back({kind, a, e.age[j]});
        e.age[j] = (e.age[j] + 1) % cycle;
        f->push_back({41 + 2 * j, 1, e.age[j]});
      } else {
        const bool on = kind == 0 ? j < e.ramp >> 2 : kind == 1 ? j < e.ramp >> 1 : e.ramp > 2 * j + 1;
        if (on) {
          e.on[j] = 1;
          f->push_back({40 + 2 * j, 1, 1});
        }
      }
    }
  }

  const uint32_t kFxMain, kFxInit, kWakeStep, kPairAdd, kRipplePairStep, kRippleStep;
  const uint32_t kDistance, kSize, kHeight, kKinds;
};

// The first frame copies the previous position and angles, runs the
// stage's set-up on the bob block and starts animation 0, without moving;
// the second frame moves and ticks the animation.
TEST_F(FloatTest, TheFloatsFirstFrameOnlySetsUp) {
  for (const float_copy& c : kFloats) {
    SCOPED_TRACE(c.main);
    load(c.module);
    import_calls.clear();
    address_calls.clear();
    // A new float (state 0) over what its slot held (the kit's pattern).
    fill_pattern(kWork, 960);
    poke8(kWork + 8, 0);
    put_words(kWork + 20, {0x00110022, 0x00000033});
    put_words(kWork + 28, {0x00220000, 0x00330000, 0x00440000});
    put_words(kWork + 84, {0x01000200, 0x00000300});
    // The stage's set-up on the bob block (by address), then animation 0.
    expect_calls({{c.look_set, {kWork, kWork + 840}}, {"func_800322A8", {kWork, 0, 0}}});
    effects_not_stated("the first frame's look set-up writes the work; that routine's own cases "
                       "state it");
    call(c.main, kWork);
    EXPECT_EQ(words(kWork + 44, 2), (std::vector<uint32_t>{0x00110022, 0x00000033}));
    EXPECT_EQ(words(kWork + 52, 3), (std::vector<uint32_t>{0x00220000, 0x00330000, 0x00440000}));
    EXPECT_EQ(words(kWork + 92, 2), (std::vector<uint32_t>{0x01000200, 0x00000300}));
    // The set-up runs compiled, once, on the bob block.
    EXPECT_TRUE(address_calls.empty());
    if (c.module == &q5_st0b::kModule) { EXPECT_EQ(peek16(kWork + 840 + 4), 200u); }
    ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 0u);
    EXPECT_TRUE(calls_of("func_8002FEA4").empty()) << "no motion on the set-up frame";
    EXPECT_EQ(peek8(kWork + 8), 1u);

    poke16(kWork + 840, 320);
    expect_calls({{"func_8002FEA4", {kWork, 320, 0, 0}}, {"func_80032488", {kWork}}});
    call(c.main, kWork);
    ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 320u);
    EXPECT_EQ(calls_of("func_8002FEA4")[0].args[2], 0u);
    EXPECT_EQ(calls_of("func_80032488").size(), 1u);
    EXPECT_EQ(calls_of(c.bind).size(), 1u) << "the set-up ran once";
  }
}

// The turn wraps within the full circle; without a positive period the
// height stays and nothing divides.
TEST_F(FloatTest, TheFloatTurnsRoundAndKeepsItsHeightWithoutAPeriod) {
  struct turn_case {
    int32_t heading, turn, period;
    uint32_t expected;
  };
  const turn_case cases[] = {{4090, 16, 0, 10}, {5, -16, 0, 4085}, {100, 16, -3, 116}};
  for (const float_copy& c : kFloats)
  for (const turn_case& t : cases) {
    SCOPED_TRACE(testing::Message() << c.module->name << " " << t.heading);
    load(c.module);
    // Circling at 0x40 over what the work held (the kit's pattern).
    fill_pattern(kWork, 960);
    poke16(kWork + 86, uint32_t(t.heading));
    poke16(kWork + 22, 700);
    poke32(kWork + 32, 0x02BC8000);
    poke16(kWork + 840, 0x40);
    poke16(kWork + 840 + 4, uint32_t(t.period));
    poke16(kWork + 840 + 6, uint32_t(t.turn));
    poke16(kWork + 840 + 8, 5);
    // The move forward only, the turn wrapped; no height, the phase holds.
    expect_calls({{"func_8002FEA4", {kWork, 0x40, 0, 0}}});
    expect_effect(kWork, {{86, 2, t.expected}});
    call(c.move, kWork, kWork + 840);
  }
}

// Over a period of 200 the wave's index steps unevenly (entry 0 held four
// frames, entry 1 three); the height is base + entry * amplitude >> 12,
// rounded down, its fraction cleared; the phase wraps from 199 to 0.
TEST_F(FloatTest, TheFloatRidesTheWaveAndWrapsItsPhase) {
  for (const float_copy& c : kFloats) {
  SCOPED_TRACE(c.module->name);
  load(c.module);
  for (uint32_t i = 0; i < 64; ++i) poke16(kWave + 2 * i, i);
  poke16(kWave + 2 * 63, uint32_t(-100));
  // Circling at 0x40 without a turn, heading 0x234, its phase at 0, over
  // what the work held (the kit's pattern).
  fill_pattern(kWork, 960);
  poke32(kWork + 32, 0x1234);
  poke16(kWork + 840, 0x40);
  poke16(kWork + 840 + 2, 4096);  // amplitude: one unit per table step
  poke16(kWork + 840 + 4, 200);  // period
  poke16(kWork + 840 + 6, 0);
  poke16(kWork + 840 + 8, 0);
  poke16(kWork + 86, 0x234);
  poke16(kWork + 840 + 10, 300);
  std::vector<uint32_t> heights;
  const uint32_t expected[] = {300, 300, 300, 300, 301, 301, 301, 302};
  for (uint32_t frame = 0; frame < 8; ++frame) {
    SCOPED_TRACE(frame);
    expect_calls({{"func_8002FEA4", {kWork, 0x40, 0, 0}}});
    expect_effect(kWork, {{22, 2, expected[frame]}, {32, 4, expected[frame] << 16},
                          {840 + 8, 2, frame + 1}});
    call(c.move, kWork, kWork + 840);
    heights.push_back(peek16(kWork + 22));
  }

  poke16(kWork + 840 + 2, 50);
  poke16(kWork + 840 + 8, 199);
  // 300 + (-100 * 50 >> 12): -5000 / 4096 rounded down; the phase wraps.
  expect_calls({{"func_8002FEA4", {kWork, 0x40, 0, 0}}});
  expect_effect(kWork, {{22, 2, 298}, {32, 4, 298u << 16}, {840 + 8, 2, 0}});
  call(c.move, kWork, kWork + 840);
  }
}

// Set-up clears the ramp and the emitters and sets the state word to 1.
TEST_P(FloatWakeTest, TheEffectsSetUpClearsItsEmitters) {
  fill_pattern(kWork, 80);
  expect_calls({});
  fields f = {{15, 1, 0}, {8, 4, 1}};
  for (uint32_t at = 40; at < 72; at += 4) f.push_back({at, 4, 0});
  expect_effect(kWork, f);
  call(kFxInit, kWork);
  EXPECT_EQ(peek8(kWork + 72), pattern_at(72)) << "nothing past the work";
}

// Wake emitter j switches on in the frame the ramp reaches 4(j + 1) and
// draws its first pair in the next; the point lies the mode's distance
// behind the parent and the mode's height above it.
TEST_P(FloatWakeTest, WakeEmittersSwitchOnWithTheRamp) {
  put_words(kDistance, {200, 0});
  put_words(kSize, {100, 0});
  put_words(kHeight, {0xABCD001E, 0});
  parent(0x1000);
  effect(0, 0, 0);
  std::vector<uint32_t> drawn;
  emitters e;
  for (int frame = 1; frame <= 25; ++frame) {
    SCOPED_TRACE(frame);
    sprites = 0;
    // Behind the parent facing 0 (0x1000 & 0xFFF): angle 0x800.
    calls expected;
    fields f;
    std::vector<draw> draws;
    running_frame(0, 0x800, e, &expected, &f, &draws);
    if (frame == 1) {
      f.push_back({28, 2, 1000});
      f.push_back({30, 2, uint32_t(-230) & 0xFFFF});
      f.push_back({32, 2, 2800});
    }
    expect_draws(0, draws, 1000, -230, 2800, 100);
    expect_calls(expected);
    expect_effect(kWork, f);
    call(kWakeStep, kWork);
    drawn.push_back(sprites);
  }
  EXPECT_EQ(drawn, (std::vector<uint32_t>{0, 0, 0, 0, 2, 2, 2, 2, 4, 4, 4, 4, 6,
                                          6, 6, 6, 8, 8, 8, 8, 10, 10, 10, 10, 12}));
  EXPECT_EQ(peek8(kWork + 15), 25u);
  EXPECT_EQ(peek_s16(kWork + 28), 1000) << "rsin 2048 = 0";
  EXPECT_EQ(peek_s16(kWork + 30), -230) << "30 above";
  EXPECT_EQ(peek_s16(kWork + 32), 2800) << "200 behind a parent facing 0";
}

// The ramp stops at 64; an emitter at age 24 draws it and starts again at 0.
TEST_P(FloatWakeTest, WakeAgesCycleAndTheRampStopsAt64) {
  put_words(kSize, {100, 0});
  put_words(kDistance, {0, 0});
  put_words(kHeight, {0, 0});
  parent(0);
  effect(0, 0, 64);
  poke8(kWork + 40, 1);
  poke8(kWork + 41, 24);
  emitters e;
  e.on[0] = 1;
  e.age[0] = 24;
  e.ramp = 64;
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    calls expected;
    fields f;
    std::vector<draw> draws;
    sprites = 0;
    running_frame(0, 0x800, e, &expected, &f, &draws);
    if (frame == 0)
      for (field_value v : fields{{28, 2, 1000}, {30, 2, uint32_t(-200) & 0xFFFF}, {32, 2, 3000}})
        f.push_back(v);
    expect_draws(0, draws, 1000, -200, 3000, 100);
    expect_calls(expected);
    expect_effect(kWork, f);
    call(kWakeStep, kWork);
    if (frame == 0) {
      EXPECT_EQ(peek8(kWork + 15), 64u);
      EXPECT_EQ(peek8(kWork + 41), 0u);
      EXPECT_EQ(peek32(kPrims + 24), 52u) << "100 - 2 x 24";
    }
  }
  EXPECT_EQ(peek8(kWork + 41), 1u);
}

// A wake pair: both sprites at right angles swinging 16 per age, moving out
// 15 per age, the hop (peak 40 at age 8) only through age 16, the fixed
// texture words; a sprite the list has no room for is skipped.
TEST_P(FloatWakeTest, WakePairsSpreadHopAndShrink) {
  put_words(kSize, {100, 0});
  poke8(kWork + 13, 0);  // mode 0
  poke16(kWork + 28, 1000);
  poke16(kWork + 30, uint32_t(-200));
  poke16(kWork + 32, 3000);
  expect_calls(pair_calls(0, 0));
  expect_effect(kWork, {});
  expect_draws(0, {{0, 0, 0}}, 1000, -200, 3000, 100);
  call(kPairAdd, kWork, 0, 0);
  EXPECT_EQ(peek32(kPrims), pattern_word_at(0)) << "the link tag is the drawer's";
  EXPECT_EQ(words(kPrims + 4, 3), (std::vector<uint32_t>{0x2EF0A0A0, 0xFF3803E8, 0x3D484080}));
  EXPECT_EQ(peek16(kPrims + 16), 3000u);
  EXPECT_EQ(peek16(kPrims + 18), uint32_t(pattern_at(18)) | uint32_t(pattern_at(19)) << 8)
      << "z in the low half only";
  EXPECT_EQ(words(kPrims + 20, 5), (std::vector<uint32_t>{0x000E409F, 100, 0x5F80, 0, 0x5F9F}));
  EXPECT_EQ(peek32(kPrims + 40 + 8), 0xFF3803E8u);

  struct age_case {
    uint32_t age;
    int32_t y, x;
    uint32_t size;
  };
  // Beyond the quarter turns the stand-in sine is 2048: 15 c x 2048 >> 12.
  const age_case cases[] = {{8, -240, 1060, 84}, {16, -200, 1120, 68}, {24, -200, 1180, 52}};
  for (const age_case& a : cases) {
    SCOPED_TRACE(a.age);
    sprites = 0;
    import_calls.clear();
    expect_calls(pair_calls(0, a.age));
    expect_effect(kWork, {});
    expect_draws(0, {{0, 0, a.age}}, 1000, -200, 3000, 100);
    call(kPairAdd, kWork, 0, a.age);
    EXPECT_EQ(peek_s16(kPrims + 10), a.y);
    EXPECT_EQ(peek_s16(kPrims + 8), a.x);
    EXPECT_EQ(peek32(kPrims + 24), a.size);
    const auto sines = calls_of("rsin");
    ASSERT_FALSE(sines.empty());
    EXPECT_EQ(sines.back().args[0], (0u - 1024 - 16 * a.age) & 0xFFF) << "the second side";
  }

  sprites = 0;
  full_at = 0;
  fill_pattern(kPrims, 80);
  expect_calls(pair_calls(1024, 0, true));
  expect_effect(kWork, {});
  expect_draws(0, {{0, 1024, 0}}, 1000, -200, 3000, 100, {0});  // the first refused
  call(kPairAdd, kWork, 1024, 0);
  EXPECT_EQ(sprites, 2u);
  EXPECT_EQ(peek32(kPrims + 40 + 4), 0x2EF0A0A0u) << "the second sprite is still drawn";
}

// Each kind's end: the state moves on before anything else that frame.
TEST_P(FloatWakeTest, EachKindEndsOnItsOwnRule) {
  struct end_case {
    uint32_t routine, kind, mode, flags, speed;
    bool ends;
  };
  const end_case cases[] = {
      {kWakeStep, 0, 0, 0, 64, true},       {kWakeStep, 0, 0, 1, 0, false},
      {kWakeStep, 0, 1, 1, 0, true},        {kWakeStep, 0, 1, 0, 64, false},
      {kWakeStep, 0, 2, 0, 0, false},       {kRipplePairStep, 1, 0, 0, 64, true},
      {kRipplePairStep, 1, 0, 1, 0, false}, {kRippleStep, 2, 0, 1, 0, true},
      {kRippleStep, 2, 0, 0, 64, false},
  };
  for (const end_case& e : cases) {
    SCOPED_TRACE(testing::Message() << e.routine << " mode " << e.mode << " flags " << e.flags);
    sprites = 0;
    address_calls.clear();
    fill_pattern(kWork, 72);
    put_words(kDistance, {0, 0});
    put_words(kHeight, {0, 0});
    parent(0, e.speed, e.flags);
    effect(e.kind, e.mode, 10);
    poke8(kWork + 40, 1);
    calls expected;
    fields f;
    if (e.ends) {
      // The state moves on before anything else that frame.
      expected = {{"func_80036294", {0}}};
      f = {{8, 1, 2}};
    } else {
      emitters m;
      m.on[0] = 1;
      m.ramp = 10;
      std::vector<draw> draws;
      running_frame(e.kind, e.kind == 0 ? 0x800 : 0, m, &expected, &f, &draws);
      // The point beside the parent facing 0: behind it by 0, or 500 and
      // 96 up, or 320 and 16 up ahead. The wake's half-size by its mode is
      // 0 (its table unseeded).
      const int32_t ahead = e.kind == 0 ? 0 : e.kind == 1 ? 500 : 320;
      const int32_t up = e.kind == 0 ? 0 : e.kind == 1 ? 96 : 16;
      expect_draws(0, draws, 1000, -200 - up, 3000 + ahead, 0);
      f.push_back({28, 2, 1000});
      f.push_back({30, 2, uint32_t(-200 - up) & 0xFFFF});
      f.push_back({32, 2, uint32_t(3000 + ahead)});
    }
    expect_calls(expected);
    expect_effect(kWork, f);
    call(e.routine, kWork);
    EXPECT_EQ(sprites + address_calls.size() > 0, !e.ends);
  }
}

// Ripple pairs 500 ahead and 96 up, emitters on at ramp 2, 4, .. 12, ages
// 0..12; single ripples 320 ahead and 16 up, emitters on at 2, 4, 6, 8.
TEST_P(FloatWakeTest, RipplesRunAheadOfTheirParent) {
  parent(1024);
  effect(1, 0, 0);
  std::vector<std::vector<uint32_t>> on;
  emitters e;
  for (int frame = 1; frame <= 12; ++frame) {
    SCOPED_TRACE(frame);
    calls expected;
    fields f;
    std::vector<draw> draws;
    running_frame(1, 1024, e, &expected, &f, &draws);
    if (frame == 1)
      for (field_value v : fields{{28, 2, 1500}, {30, 2, uint32_t(-296) & 0xFFFF}, {32, 2, 3000}})
        f.push_back(v);
    expect_draws(sprites, draws, 1500, -296, 3000, 0);
    expect_calls(expected);
    expect_effect(kWork, f);
    call(kRipplePairStep, kWork);
    if (frame % 2 == 0) on.push_back(emitters_on(6));
  }
  EXPECT_EQ(on, (std::vector<std::vector<uint32_t>>{{1, 0, 0, 0, 0, 0},
                                                    {1, 1, 0, 0, 0, 0},
                                                    {1, 1, 1, 0, 0, 0},
                                                    {1, 1, 1, 1, 0, 0},
                                                    {1, 1, 1, 1, 1, 0},
                                                    {1, 1, 1, 1, 1, 1}}));
  EXPECT_EQ(peek_s16(kWork + 28), 1500);
  EXPECT_EQ(peek_s16(kWork + 30), -296);
  EXPECT_EQ(peek_s16(kWork + 32), 3000);
  // Emitter j draws from frame 2(j + 1) + 1: 10 + 8 + 6 + 4 + 2 pairs, each
  // two sprites across heading 1024 (100 to either side along z), sized
  // 128 - 4 x age.
  ASSERT_EQ(sprites, 60u);
  std::vector<uint32_t> ages;
  for (uint32_t n = 0; n < 60; n += 2) {
    EXPECT_EQ(peek_s16(kPrims + 40 * n + 16), 3000 - 100) << n;
    EXPECT_EQ(peek_s16(kPrims + 40 * (n + 1) + 16), 3000 + 100) << n;
    ages.push_back((128 - peek32(kPrims + 40 * n + 24)) / 4);
  }
  EXPECT_EQ(std::vector<uint32_t>(ages.end() - 5, ages.end()), (std::vector<uint32_t>{9, 7, 5, 3, 1}));
  poke8(kWork + 41, 12);
  e.age[0] = 12;
  {
    calls expected;
    fields f;
    std::vector<draw> draws;
    running_frame(1, 1024, e, &expected, &f, &draws);
    expect_draws(sprites, draws, 1500, -296, 3000, 0);
    expect_calls(expected);
    expect_effect(kWork, f);
  }
  call(kRipplePairStep, kWork);
  EXPECT_EQ(peek8(kWork + 41), 0u) << "ages 0..12";

  address_calls.clear();
  fill_pattern(kWork, 72);
  parent(0);
  effect(2, 0, 0);
  on.clear();
  emitters single;
  for (int frame = 1; frame <= 8; ++frame) {
    SCOPED_TRACE(frame);
    calls expected;
    fields f;
    std::vector<draw> draws;
    running_frame(2, 0, single, &expected, &f, &draws);
    if (frame == 1)
      for (field_value v : fields{{28, 2, 1000}, {30, 2, uint32_t(-216) & 0xFFFF}, {32, 2, 3320}})
        f.push_back(v);
    expect_draws(sprites, draws, 1000, -216, 3320, 0);
    expect_calls(expected);
    expect_effect(kWork, f);
    call(kRippleStep, kWork);
    on.push_back(emitters_on(6));
  }
  EXPECT_EQ(on, (std::vector<std::vector<uint32_t>>{{0, 0, 0, 0, 0, 0},
                                                    {1, 0, 0, 0, 0, 0},
                                                    {1, 0, 0, 0, 0, 0},
                                                    {1, 1, 0, 0, 0, 0},
                                                    {1, 1, 0, 0, 0, 0},
                                                    {1, 1, 1, 0, 0, 0},
                                                    {1, 1, 1, 0, 0, 0},
                                                    {1, 1, 1, 1, 0, 0}}));
  EXPECT_EQ(peek_s16(kWork + 30), -216);
  EXPECT_EQ(peek_s16(kWork + 32), 3320);
  poke8(kWork + 41, 8);
  single.age[0] = 8;
  {
    calls expected;
    fields f;
    std::vector<draw> draws;
    running_frame(2, 0, single, &expected, &f, &draws);
    expect_draws(sprites, draws, 1000, -216, 3320, 0);
    expect_calls(expected);
    expect_effect(kWork, f);
  }
  const uint32_t first = sprites;
  call(kRippleStep, kWork);
  EXPECT_EQ(peek8(kWork + 41), 0u) << "ages 0..8";
  // The first single ripple of the frame is 8 old: size 64 - 32.
  ASSERT_GT(sprites, first);
  EXPECT_EQ(peek32(kPrims + 40 * first + 24), 32u);
}

// The frame runs the kind's routine from the kind table, except in stage
// 0x0D while the parent's byte +12 is 0.
TEST_P(FloatWakeTest, StageHarbourFreezesEffectsOfAPausedParent) {
  put_words(kKinds, {0x801E0010, 0x801E0020, 0x801E0030});
  struct freeze_case {
    uint32_t stage, pause;
    bool runs;
  };
  const freeze_case cases[] = {{0x0D, 0, false}, {0x0D, 1, true}, {0x0B, 0, true}};
  for (const freeze_case& f : cases) {
    SCOPED_TRACE(f.stage * 10 + f.pause);
    address_calls.clear();
    parent(0);
    poke8(kParent + 12, f.pause);
    effect(2, 0, 0);
    poke8(kWork + 12, 7);
    poke8(kStageByte, f.stage);
    calls expected = {{"func_80036294", {7}}};
    if (f.runs) expected.push_back({0x801E0030u, {kWork}});
    expect_calls(expected);
    expect_effect(kWork, {});
    call(kFxMain, kWork);
    EXPECT_EQ(address_args(0x801E0030, 0), f.runs ? std::vector<uint32_t>{kWork} : std::vector<uint32_t>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, FloatWakeTest, testing::ValuesIn(kWakes),
                         [](const testing::TestParamInfo<wake_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace float_wake_test
