// The smoke of stage 05 and its copies in stages 0B, 08 and 19 (the puffs)
// and 10 (the rising smoke),
// each on its own tables: the class routine's choice of step, the four emitters'
// spawning (counters, rand draw order, the switch, the full pool) and the
// particles' rise, growth and fade.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace smoke_fx_test {

// A copy: its class routine, the four emitters and particle steps, and
// its two routine tables.
struct smoke_copy {
  const char* name;
  const port::module_def* module;
  uint32_t run;
  std::array<uint32_t, 4> emit, step;
  uint32_t emitters, particles;
};
void PrintTo(const smoke_copy& c, std::ostream* os) { *os << c.name; }
const smoke_copy kCopies[] = {
    {"q5_st05", &q5_st05::kModule, 0x8012CC18, {0x8012CC84, 0x8012CEB8, 0x8012D11C, 0x8012D2F4},
     {0x8012CD7C, 0x8012CFDC, 0x8012D244, 0x8012D420}, 0x80137AB0, 0x80137AC0},
    {"q5_st0b", &q5_st0b::kModule, 0x80113A60, {0x80113ACC, 0x80113D00, 0x80113F64, 0x8011413C},
     {0x80113BC4, 0x80113E24, 0x8011408C, 0x80114268}, 0x8011BC9C, 0x8011BCAC},
    {"q5_st08", &q5_st08::kModule, 0x80110D44, {0x80110DB0, 0x80110FE4, 0x80111248, 0x80111420},
     {0x80110EA8, 0x80111108, 0x80111370, 0x8011154C}, 0x80118054, 0x80118064},
    {"q5_st10", &q5_st10::kModule, 0x8010E264, {0x8010E2D0, 0x8010E504, 0x8010E768, 0x8010E940},
     {0x8010E3C8, 0x8010E628, 0x8010E890, 0x8010EA6C}, 0x80114A60, 0x80114A70},
    {"q5_st19", &q5_st19::kModule, 0x8010ED28, {0x8010ED94, 0x8010EFC8, 0x8010F22C, 0x8010F404},
     {0x8010EE8C, 0x8010F0EC, 0x8010F354, 0x8010F530}, 0x80118328, 0x80118338},
};
constexpr uint32_t kEmitter = 0x800A3B40;
constexpr uint32_t kParticle = 0x800A3B88;

class SmokeFxTest : public testing::WithParamInterface<smoke_copy>,
                    public port_test::StageLibraryTest {
 protected:
  SmokeFxTest()
      : StageLibraryTest({&q5_st05::kModule, &q5_st08::kModule, &q5_st0b::kModule,
                          &q5_st10::kModule, &q5_st19::kModule}),
        copy(GetParam()),
        kRun(copy.run),
        kEmit(copy.emit),
        kStep(copy.step),
        kEmitters(copy.emitters),
        kParticles(copy.particles) {
    load(copy.module);
    answer_import("rand", [this](const port_test::import_call&) {
      EXPECT_FALSE(rands.empty()) << "a rand draw too many";
      const uint32_t v = rands.empty() ? 0 : rands.front();
      if (!rands.empty()) rands.pop_front();
      return v;
    });
    // The pool's allocator: the free work as it hands it out.
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (free_work) as_allocated(free_work, false);
      return free_work;
    });
    answer_import("func_80031988", [](const port_test::import_call&) { return 0u; });
  }

  // An emitter of the kind at (1000, -200, 3000), class 9, pass-on 5, over
  // what its slot held (the kit's pattern) as its allocator handed it; the
  // next slot as the last effect left it.
  void emitter(uint32_t kind, uint32_t counter) {
    fill_pattern(kEmitter, 72);
    as_allocated(kEmitter, false);
    poke8(kEmitter + 0, 1);
    poke8(kEmitter + 2, 9);
    poke8(kEmitter + 3, kind);
    poke8(kEmitter + 9, counter);
    poke8(kEmitter + 12, 5);
    poke16(kEmitter + 28, 1000);
    poke16(kEmitter + 30, uint32_t(-200));
    poke16(kEmitter + 32, 3000);
    fill_pattern(kParticle, 72);
  }

  using calls = std::vector<port_test::expected_call>;
  using fields = std::vector<field_value>;
  // A particle of the emitter's kind: drawn, the emitter's class 9 and
  // pass-on 5, the particle mark, the texture and grey colour, cell 32;
  // its life, place offset and size.
  static fields spawned(uint32_t kind, uint32_t life, int32_t dx, int32_t dy, int32_t dz,
                        uint32_t size) {
    // Over the allocator's header words (class and subtype 0, run flags 3,
    // the words +8, +12, +16 cleared).
    return merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}}, {{0, 1, 3},
            {2, 1, 9},
            {3, 1, kind},
            {12, 1, 5},
            {13, 1, 1},
            {20, 4, 0x3D48004E},
            {24, 4, 0x2E404040},
            {34, 1, 32},
            {14, 1, life},
            {28, 2, uint32_t(1000 + dx) & 0xFFFF},
            {30, 2, uint32_t(-200 + dy) & 0xFFFF},
            {32, 2, uint32_t(3000 + dz) & 0xFFFF},
            {36, 2, size}}});
  }
  static calls draws(size_t n) { return calls(n, {"rand", {}}); }

  bool released(uint32_t work) {
    for (const auto& c : calls_of("func_80031988"))
      if (c.args[0] == work) return true;
    return false;
  }

  const smoke_copy& copy;
  const uint32_t kRun;
  const std::array<uint32_t, 4> kEmit, kStep;
  const uint32_t kEmitters, kParticles;
  std::deque<uint32_t> rands;
  uint32_t free_work = kParticle;
};

// Emitters (+13 = 0) take the emitter table's routine by kind, particles
// the particle table's (a particle of kind 2 too: +13 picks the table).
TEST_P(SmokeFxTest, TheClassRoutineCallsTheStepOfTheKind) {
  for (uint32_t k = 0; k < 4; ++k) {
    poke32(kEmitters + 4 * k, 0x801E0000 + 16 * k);
    poke32(kParticles + 4 * k, 0x801E1000 + 16 * k);
  }
  emitter(2, 0);
  expect_calls({{0x801E0020u, {kEmitter}}});
  expect_effect(kEmitter, {});
  call(kRun, kEmitter);
  poke8(kEmitter + 13, 1);
  poke8(kEmitter + 3, 3);
  expect_calls({{0x801E1030u, {kEmitter}}});
  expect_effect(kEmitter, {});
  call(kRun, kEmitter);
  poke8(kEmitter + 3, 2);
  expect_calls({{0x801E1020u, {kEmitter}}});
  expect_effect(kEmitter, {});
  call(kRun, kEmitter);
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x801E0020, 0x801E1030, 0x801E1020}));
}

// Kind 0 from counter 0: a puff (life 8, at the emitter, size 1 + draw) on
// every frame the counter is a multiple of 4, the counter stepping by the
// last draw & 1; at 7 the emitter releases itself without drawing.
TEST_P(SmokeFxTest, KindZeroPuffsOnCountersZeroAndFour) {
  emitter(0, 0);
  // (spawned, size draw, step draw, counter after)
  const struct {
    bool spawns;
    uint32_t size_draw, step_draw, counter;
  } frames[] = {{true, 1, 2, 0}, {true, 0, 3, 1}, {false, 0, 1, 2}, {false, 0, 1, 3},
                {false, 0, 1, 4}, {true, 3, 1, 5}, {false, 0, 5, 6}, {false, 0, 1, 7}};
  int spawned_puffs = 0;
  for (const auto& fr : frames) {
    SCOPED_TRACE(fr.counter);
    import_calls.clear();
    rands.clear();
    if (fr.spawns) rands.push_back(fr.size_draw);
    rands.push_back(fr.step_draw);
    calls expected;
    if (fr.spawns) expected = {{"func_80031618", {}}, {"rand", {}}};
    expected.push_back({"rand", {}});
    expect_calls(expected);
    expect_effect(kEmitter, {{9, 1, fr.counter}});
    // A puff of life 8 at the emitter, size 1 + the draw's low bit.
    expect_effect(kParticle, 72,
                  fr.spawns ? spawned(0, 8, 0, 0, 0, 1 + (fr.size_draw & 1)) : fields{});
    call(kEmit[0], kEmitter);
    if (fr.spawns) ++spawned_puffs;
  }
  EXPECT_EQ(spawned_puffs, 3);
  // At 7 it releases itself without drawing.
  expect_calls({{"func_80031988", {kEmitter}}});
  expect_effect(kEmitter, {});
  call(kEmit[0], kEmitter);
}

// The other kinds' draws in order: kind 1 z, x, y, size; kinds 2 and 3
// life, x, z, size (the switch or rise passed on); then the counter step.
TEST_P(SmokeFxTest, EachKindDrawsInItsOrder) {
  const struct {
    uint32_t kind, counter, base_life, sw;
    std::deque<uint32_t> draws;
    int32_t life, dx, dy, dz, size;
    uint32_t counter_after;
  } cases[] = {
      {1, 32, 0, 0, {1, 2, 3, 5, 6}, 16, 2, 3, 1, 3, 34},
      {2, 248, 0, 1, {0x13, 100, 200, 0x47, 7}, 61, -100, 0, -72, 227, 251},
      {3, 4, 40, 6, {3, 50, 70, 0x25, 2}, 37, -50, 0, -6, 165, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    emitter(c.kind, c.counter);
    poke8(kEmitter + 14, c.base_life);
    poke8(kEmitter + 15, c.sw);
    rands = c.draws;
    calls expected = {{"func_80031618", {}}};
    for (const auto& d : draws(5)) expected.push_back(d);
    expect_calls(expected);
    expect_effect(kEmitter, {{9, 1, c.counter_after}});
    fields f = spawned(c.kind, uint32_t(c.life), c.dx, c.dy, c.dz, uint32_t(c.size));
    if (c.kind >= 2) f.push_back({15, 1, c.sw});  // the switch or rise passed on
    expect_effect(kParticle, 72, f);
    call(kEmit[c.kind], kEmitter);
  }
}

// A kind-2 emitter switched off draws nothing and keeps its counter; the
// ends of kinds 1 (48) and 3 (7); a full pool skips the spawn and its draws
// but not the counter step.
TEST_P(SmokeFxTest, SwitchEndsAndAFullPool) {
  emitter(2, 8);
  poke8(kEmitter + 15, 0);
  expect_unchanged(kEmitter, 72, [this] {
    emitter(2, 8);
    poke8(kEmitter + 15, 0);
  }, {}, [this] { call(kEmit[2], kEmitter); });

  for (uint32_t kind : {1u, 3u}) {
    SCOPED_TRACE(kind);
    import_calls.clear();
    emitter(kind, kind == 1 ? 47 : 6);
    rands = {1};
    expect_calls({{"rand", {}}});  // no spawn value: only the step's draw
    expect_effect(kEmitter, {{9, 1, kind == 1 ? 48u : 7u}});
    call(kEmit[kind], kEmitter);
    expect_calls({{"func_80031988", {kEmitter}}});
    expect_effect(kEmitter, {});
    call(kEmit[kind], kEmitter);
  }

  import_calls.clear();
  free_work = 0;
  emitter(3, 0);
  rands = {1};
  expect_calls({{"func_80031618", {}}, {"rand", {}}});
  expect_effect(kEmitter, {{9, 1, 1}});
  expect_effect(kParticle, 72, {});
  call(kEmit[3], kEmitter);
}

// A kind-0 puff over its 8 frames (draws all 0): it rises 12, grows 4,
// fades to 0x2E303030 and +34 steps at lives 6 and 3; released on the
// ninth.
TEST_P(SmokeFxTest, AKindZeroPuffFadesOverEightFrames) {
  // A puff as its emitter leaves it over what the slot held (the kit's
  // pattern), off the origin.
  fill_pattern(kParticle, 72);
  put_halves(kParticle + 28, {0x180, 0, -0x240});
  poke8(kParticle + 3, 0);
  poke8(kParticle + 13, 1);
  poke8(kParticle + 14, 8);
  poke32(kParticle + 24, 0x2E404040);
  poke8(kParticle + 34, 32);
  poke16(kParticle + 30, 100);
  poke16(kParticle + 36, 2);
  // Each frame with life L before it: +34 up 32 when L % 3 is 0, y by
  // -2 + (L & 1), the size up 1 when L is even, a life less, the colour
  // down 0x020202.
  int32_t y = 100;
  uint32_t size = 2, cell = 32;
  for (uint32_t frame = 0; frame < 8; ++frame) {
    SCOPED_TRACE(frame);
    const uint32_t life = 8 - frame;
    rands = {0, 0, 0};
    if (life % 3 == 0) cell += 32;
    y += -2 + int32_t(life & 1);
    if (life % 2 == 0) ++size;
    expect_calls(draws(3));
    expect_effect(kParticle, {{34, 1, cell},
                              {30, 2, uint32_t(y) & 0xFFFF},
                              {36, 2, size},
                              {14, 1, life - 1},
                              {24, 4, 0x2E404040 - (frame + 1) * 0x020202}});
    call(kStep[0], kParticle);
  }
  EXPECT_EQ(peek32(kParticle + 24), 0x2E303030u);
  EXPECT_EQ(peek_s16(kParticle + 30), 88);
  EXPECT_EQ(peek16(kParticle + 36), 6u);
  EXPECT_EQ(peek8(kParticle + 34), 96u);
  // Released on the ninth.
  expect_calls({{"func_80031988", {kParticle}}});
  expect_effect(kParticle, {});
  call(kStep[0], kParticle);
}

// A short kind-0 puff (life 8) shows cells 32, 64 and 96 in turn and is
// released once; a cell that reads negative as a signed byte (0x80) never
// steps.
TEST_P(SmokeFxTest, AShortPuffStepsItsCellTwiceUnlessItReadsNegative) {
  const struct {
    uint8_t cell;
    std::vector<uint32_t> shown;
  } cases[] = {{32, {32, 64, 96}}, {0x80, {0x80}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.cell));
    import_calls.clear();
    fill_pattern(kParticle, 72);
    put_halves(kParticle + 28, {0x180, 100, -0x240});
    poke8(kParticle + 0, 3);
    poke8(kParticle + 13, 1);
    poke8(kParticle + 14, 8);
    poke8(kParticle + 34, c.cell);
    poke32(kParticle + 24, 0x2E404040);
    std::vector<uint32_t> shown{peek8(kParticle + 34)};
    calls_not_stated("a life's run of frames; the single frames are stated by "
                     "AKindZeroPuffFadesOverEightFrames");
    effects_not_stated("a life's run of frames; the single frames are stated by "
                       "AKindZeroPuffFadesOverEightFrames");
    for (int frame = 0; frame < 12 && !released(kParticle); ++frame) {
      rands = {0, 0, 0};
      call(kStep[0], kParticle);
      if (peek8(kParticle + 34) != shown.back()) shown.push_back(peek8(kParticle + 34));
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(calls_of("func_80031988").size(), 1u);
  }
}

// Kinds 1 to 3 in one frame; a kind-3 particle whose life came out 0 or
// below (a base below 16) is released on its first step.
TEST_P(SmokeFxTest, ParticleStepsOfTheOtherKinds) {
  const struct {
    uint32_t kind;
    int32_t life;
    std::deque<uint32_t> draws;
    int32_t dx, dy, dz, dsize, fade34;
    uint32_t colour;
  } cases[] = {
      {1, 12, {1, 1, 1}, 1, -3, 1, 1, 64, 0x2E3E3E3E},
      {1, 7, {0, 1, 0}, 0, -1, 1, 0, 32, 0x2E3E3E3E},
      {2, 5, {3, 5, 7}, -3, -17, -5, 2, 32, 0x2E3F3F3F},
      {3, 5, {1, 2, 3}, -1, -9, -2, 2, 32, 0x2E3F3F3F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " life " << c.life);
    // A particle as its emitter leaves it over what the slot held (the
    // kit's pattern), at (0x180, 100, -0x240).
    fill_pattern(kParticle, 72);
    put_halves(kParticle + 28, {0x180, 100, -0x240});
    poke8(kParticle + 3, c.kind);
    poke8(kParticle + 13, 1);
    poke8(kParticle + 14, uint32_t(c.life));
    poke8(kParticle + 15, 6);
    poke32(kParticle + 24, 0x2E404040);
    poke8(kParticle + 34, 32);
    poke16(kParticle + 36, 10);
    rands = c.draws;
    expect_calls(draws(3));
    expect_effect(kParticle, {{28, 2, uint32_t(0x180 + c.dx) & 0xFFFF},
                              {30, 2, uint32_t(100 + c.dy) & 0xFFFF},
                              {32, 2, uint32_t(-0x240 + c.dz) & 0xFFFF},
                              {36, 2, uint32_t(10 + c.dsize)},
                              {34, 1, uint32_t(c.fade34)},
                              {14, 1, uint32_t(c.life - 1)},
                              {24, 4, c.colour}});
    call(kStep[c.kind], kParticle);
  }
  for (uint32_t life : {0u, 0xFEu}) {
    SCOPED_TRACE(life);
    import_calls.clear();
    poke8(kParticle + 14, life);
    expect_calls({{"func_80031988", {kParticle}}});  // released, no draw
    expect_effect(kParticle, {});
    call(kStep[3], kParticle);
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, SmokeFxTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<smoke_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace smoke_fx_test
