// Particles in q5_st00 and the copies of q5_st02, q5_st03, q5_st0a, q5_st0b,
// q5_st17 and q5_st19, each on its own tables: the emitter's set-up and pre-run, its steps and
// the order of its random words, the particles' life, growth, rise and
// grey, the class routine; the spawner class routine's two instances and
// the fading sprites' spawner and fade.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace particles_test {

namespace {

// A copy: its routines (0 where the module holds none) and its tables.
struct particle_copy {
  const char* name;
  const port::module_def* module;
  uint32_t step, start, free_mode, dispatch, emitter_step, class_run, spawn;
  uint32_t spawner_run, spawner_modes, spawner_kinds;
  uint32_t spawner_run2, spawner2_modes, spawner2_kinds;
  uint32_t fade_emit, fade_step, modes, tints;
};
void PrintTo(const particle_copy& c, std::ostream* os) { *os << c.name; }
const particle_copy kCopies[] = {
    {"q5_st00", &q5_st00::kModule, 0x80116A9C, 0x80116B28, 0x80116B5C, 0x80116B7C, 0x80116BB8,
     0x80116D00, 0x80116D60, 0x80116E68, 0x8011CD60, 0x8011CD68, 0x80117904, 0x8011CDE0,
     0x8011CDE8, 0x80117970, 0x80117A94, 0x8011CD54, 0x8011CDF0},
    {"q5_st0b", &q5_st0b::kModule, 0x80113410, 0x8011349C, 0x80113A40, 0x801134F0, 0x8011352C,
     0x80113674, 0x801136D4, 0x801137DC, 0x8011BC6C, 0x8011BC74, 0, 0, 0, 0x80113848,
     0x8011396C, 0x8011BC60, 0x8011BC7C},
    // Stage 0A holds neither the spawner class routine nor the fading sprites.
    {"q5_st0a", &q5_st0a::kModule, 0x80113988, 0x80113A14, 0x80113A48, 0x80113A68, 0x80113AA4,
     0x80113BEC, 0x80113C4C, 0, 0, 0, 0, 0, 0, 0, 0, 0x80116574, 0},
    // Stage 03 holds only the particles and their emitter's step.
    {"q5_st03", &q5_st03::kModule, 0x8010FA58, 0x8010FAE4, 0x8010FB18, 0x8010FB38, 0x8010FB74,
     0x8010FCBC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x801171D8, 0},
    // Stage 19's emitter spawner is its smoke emitter's.
    {"q5_st19", &q5_st19::kModule, 0x8010E6D8, 0x8010E764, 0x8010E798, 0x8010E7B8, 0x8010E7F4,
     0x8010E93C, 0x8010E99C, 0x8010EAA4, 0x801182F8, 0x80118300, 0, 0, 0, 0x8010EB10, 0x8010EC34,
     0x801182EC, 0x80118308},
    // Stage 17 holds neither this emitter spawner (its burst spawner is
    // another routine), the spawner class routine nor the fading sprites.
    {"q5_st17", &q5_st17::kModule, 0x8010526C, 0x801052F8, 0x8010532C, 0x8010534C, 0x80105388,
     0x801054D0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x8011B0AC, 0},
    // Stage 02's puffs: its burst spawner is this emitter spawner; neither
    // the spawner class routine nor the fading sprites.
    {"q5_st02", &q5_st02::kModule, 0x80104184, 0x80104210, 0x80104244, 0x80104264, 0x801042A0,
     0x801043E8, 0x80104448, 0, 0, 0, 0, 0, 0, 0, 0, 0x80107AB8, 0},
};

constexpr uint32_t kWork72 = 0x800A3B40;  // the 72-byte pool
constexpr uint32_t kMask72 = 0x80098838;
constexpr uint32_t kPos = 0x80180000;

class ParticlesTest : public testing::WithParamInterface<particle_copy>,
                      public port_test::StageLibraryTest {
 protected:
  ParticlesTest()
      : StageLibraryTest({&q5_st00::kModule, &q5_st0a::kModule, &q5_st0b::kModule,
                          &q5_st17::kModule, &q5_st19::kModule, &q5_st03::kModule,
                          &q5_st02::kModule}),
        copy(GetParam()),
        kStep(copy.step),
        kStart(copy.start),
        kFreeMode(copy.free_mode),
        kDispatch(copy.dispatch),
        kEmitterStep(copy.emitter_step),
        kClassRun(copy.class_run),
        kSpawn(copy.spawn),
        kFadeEmit(copy.fade_emit),
        kFadeStep(copy.fade_step),
        kModes(copy.modes),
        kTints(copy.tints) {
    load(copy.module);
    answer_import("rand", [this](const port_test::import_call&) {
      ++rands;
      if (randoms.empty()) return 0u;
      const uint32_t r = randoms.front();
      randoms.pop_front();
      return r;
    });
    // The pool hands out its works in order (as the allocator hands them
    // out: the header cleared, run flags 3, the rest as the slot held it),
    // or none when full.
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (full) return 0u;
      const uint32_t w = work(allocated++);
      as_allocated(w, false);
      return w;
    });
    put_words(kModes, {kStart, kStep, kFreeMode});
    put_words(kMask72, {0xFFFFFFFF, 0xFFFFFFFF});
    put_words(kPos, {uint32_t(uint16_t(-100)) | 40u << 16, 700});
  }
  static uint32_t work(uint32_t n) { return kWork72 + 72 * n; }
  // An emitter from the copy's spawner; stage 17 holds none, so stage 00's
  // makes it (the same work) and this copy's routines run it.
  uint32_t emitter(uint32_t pos, uint32_t size, uint32_t growth, uint32_t count, uint32_t word,
                   uint32_t keep) {
    if (kSpawn != 0) return call(kSpawn, pos, size, growth, count, word, keep);
    load(&q5_st00::kModule);
    const uint32_t e = call(0x80116D60, pos, size, growth, count, word, keep);
    load(copy.module);
    return e;
  }
  // One emission's random words: life, x, z, cell, then the counter.
  void emission(uint32_t life, uint32_t x, uint32_t z, uint32_t cell, uint32_t next) {
    for (uint32_t r : {life, x, z, cell, next}) randoms.push_back(r);
  }

  using calls = std::vector<port_test::expected_call>;
  using fields = std::vector<field_value>;
  // What the allocator's answer clears in the work it hands out.
  static fields allocated_header() {
    return {{2, 2, 0}, {4, 2, 0}, {6, 1, 3}, {7, 1, 0}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}};
  }
  // An emitter at (-100, 40, 700) with its particles' size, growth and
  // word, the kept-through-room-changes bit, its counter after the call.
  static fields emitter_made(uint32_t size, uint32_t growth, uint32_t word, bool keep,
                             uint32_t count) {
    return merged({allocated_header(),
                   {{0, 1, 1},
                    {2, 2, 0},
                    {6, 1, keep ? 0x23u : 0x03u},
                    {11, 1, count},
                    {12, 1, 0},
                    {14, 1, size},
                    {15, 1, growth},
                    {28, 2, uint32_t(-100)},
                    {30, 2, 40},
                    {32, 2, 700},
                    {38, 2, 0},
                    {40, 4, word}}});
  }
  // A particle of emitter e (run flags `flags`, size, growth, word) at
  // x, z with its life and cell u, aged `aged` frames.
  struct particle {
    uint32_t emitter, flags, size, growth, word;
    int32_t x, z;
    uint32_t life, u, aged;
  };
  static fields particle_made(const particle& p) {
    fields f = {{0, 1, p.aged > 0 ? 3u : 1u},
                {3, 1, 1},
                {6, 1, p.flags},
                {12, 1, 0},
                {13, 1, p.life - p.aged},
                {15, 1, p.growth},
                {20, 4, 0x3D48004E},
                {28, 2, uint32_t(p.x)},
                {30, 2, uint32_t(40 + int32_t(p.aged) * int16_t(p.word & 0xFFFF))},
                {32, 2, uint32_t(p.z)},
                {34, 1, p.u},
                {35, 1, 0},
                {36, 2, p.size + p.aged * p.growth},
                {40, 4, p.word},
                {44, 4, p.emitter}};
    if (p.aged > 0) {
      f.push_back({8, 1, 1});
      f.push_back({24, 4, 0x2E000000 + (p.life - p.aged) * 0x010101});
    }
    return merged({allocated_header(), f});
  }
  // An emission's calls: the work, the four random words, the pre-run's
  // start and further steps of the new particle p, the counter's word.
  calls emission_calls(uint32_t p, uint32_t aged) const {
    calls out = {{"func_80031618", {}}, {"rand", {}}, {"rand", {}}, {"rand", {}}, {"rand", {}}};
    for (uint32_t i = 0; i < aged; ++i) out.push_back({i == 0 ? kStart : kStep, {p}});
    out.push_back({"rand", {}});
    return out;
  }
  // Frame `frame` of a particle of size 1, growth 1, vertical speed -2 and
  // life 64 at y 40: its first (the start shows it) or a later step; `end`
  // when its emitter was ended before it.
  void expect_particle_frame(uint32_t p, uint32_t frame, bool end = false) {
    const uint32_t left = end ? 0 : 64 - frame;
    fields f = {{13, 1, left},
                {36, 2, 1 + frame},
                {30, 2, uint32_t(40 - 2 * int32_t(frame))},
                {24, 4, 0x2E000000 + left * 0x010101}};
    uint32_t mode = 1;
    if (frame == 1) f.push_back({0, 1, 3});
    if (left == 0) mode += 1;
    f.push_back({8, 1, mode});
    expect_calls({{frame == 1 ? kStart : kStep, {p}}});
    expect_effect(p, f);
  }

  const particle_copy& copy;
  const uint32_t kStep, kStart, kFreeMode, kDispatch, kEmitterStep, kClassRun, kSpawn;
  const uint32_t kFadeEmit, kFadeStep, kModes, kTints;
  std::deque<uint32_t> randoms;
  uint32_t rands = 0;
  uint32_t allocated = 0;
  bool full = false;
};

// A silent emitter: its fields from the arguments, no random word; its
// first particle comes on its eighth step, made from five random words in
// order (life, x, z, cell, the next count).
TEST_P(ParticlesTest, AnEmitterReleasesItsFirstParticleOnItsEighthStep) {
  // Kept through room changes (run flags 0x23).
  expect_calls({{"func_80031618", {}}});
  expect_effect(work(0), 72, emitter_made(5, 2, 0x0000FFFE, true, 0));
  const uint32_t e = emitter(kPos, 5, 2, 0, 0x0000FFFE, 1);
  ASSERT_EQ(e, work(0));
  for (uint32_t step = 1; step <= 7; ++step) {
    SCOPED_TRACE(step);
    expect_calls({});
    expect_effect(e, {{11, 1, step}});
    call(kEmitterStep, e);
  }
  emission(0x25, 0x13, 0x2F, 6, 0x0D);
  const uint32_t p = work(1);
  expect_calls(emission_calls(p, 0));
  expect_effect(e, {{11, 1, 1}});  // the next count from the fifth word
  // Life (0x25 x 2) AND 14, OR 64; x + 3, z + 15; cell u 96, v 0.
  expect_effect(p, 72, particle_made({e, 0x23, 5, 2, 0x0000FFFE, -100 + 3, 700 + 15, 74, 96, 0}));
  call(kEmitterStep, e);
  EXPECT_EQ(allocated, 2u);
}

TEST_P(ParticlesTest, TheSpawnFindsNoFreeWork) {
  if (kSpawn == 0) GTEST_SKIP() << copy.name << " holds no emitter spawner";
  full = true;
  expect_calls({{"func_80031618", {}}});
  expect_effect(work(0), 72, {});
  EXPECT_EQ(call(kSpawn, kPos, 5, 2, 8, 0, 0), 0u);
}

// An emitter step that finds the pool full releases nothing, draws no
// random word, and counts on instead of retrying.
TEST_P(ParticlesTest, AFullPoolIsNotRetried) {
  expect_calls({{"func_80031618", {}}});
  expect_effect(work(0), 72, emitter_made(5, 2, 0, false, 0));
  const uint32_t e = emitter(kPos, 5, 2, 0, 0, 0);
  poke8(e + 11, 7);
  full = true;
  expect_calls({{"func_80031618", {}}});
  expect_effect(e, {{11, 1, 8}});
  call(kEmitterStep, e);
  full = false;
  expect_calls({});
  expect_effect(e, {{11, 1, 9}});
  call(kEmitterStep, e);
  EXPECT_EQ(allocated, 1u);
}

// A pre-run of n steps releases the first particle during the set-up, aged
// n frames; a pre-run of 20 releases two more, unaged, 5 to 8 steps apart.
TEST_P(ParticlesTest, APreRunAgesOnlyTheFirstParticle) {
  if (kSpawn == 0) GTEST_SKIP() << copy.name << " holds no emitter spawner";
  const struct {
    uint32_t count;
    uint32_t particles;
    uint32_t grey;  // the first particle's life left
  } cases[] = {{8, 1, 56}, {20, 3, 44}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    allocated = 0;
    rands = 0;
    randoms.clear();
    for (int i = 0; i < 3; ++i) emission(0, 0, 0, 0, 3);
    // The emissions on the 8th step and then every 8 - 3 steps; the
    // counter left after the last of the n steps.
    calls expected = {{"func_80031618", {}}};
    uint32_t counter = 0, made = 0;
    for (uint32_t step = 1; step <= c.count; ++step) {
      if (counter++ != 7) continue;
      ++made;
      const calls one = emission_calls(work(made), made == 1 ? c.count : 0);
      expected.insert(expected.end(), one.begin(), one.end());
      counter = 3;
    }
    ASSERT_EQ(made, c.particles);
    expect_calls(expected);
    expect_effect(work(0), 72, emitter_made(1, 1, 0x0000FFFE, false, c.count == 8 ? 3 : 5));
    // The first particle aged n frames (its grey is the life left), the
    // later ones as released.
    expect_effect(work(1), 72, particle_made({work(0), 3, 1, 1, 0x0000FFFE, -100, 700, 64, 32, c.count}));
    for (uint32_t n = 2; n <= c.particles; ++n)
      expect_effect(work(n), 72, particle_made({work(0), 3, 1, 1, 0x0000FFFE, -100, 700, 64, 32, 0}));
    call(kSpawn, kPos, 1, 1, c.count, 0x0000FFFE, 0);
    EXPECT_EQ(allocated, 1 + c.particles);
    EXPECT_EQ(peek8(work(1) + 13), c.grey);
  }
}

// A particle of life 64 shows grey 63 on its first step and ends on its
// 64th, black; one whose emitter has been ended ends on its next step.
TEST_P(ParticlesTest, AParticleLivesItsLifeOrEndsWithItsEmitter) {
  expect_calls({{"func_80031618", {}}});
  expect_effect(work(0), 72, emitter_made(1, 1, 0x0000FFFE, false, 0));
  const uint32_t e = emitter(kPos, 1, 1, 0, 0x0000FFFE, 0);
  poke8(e + 11, 7);
  emission(0, 0, 0, 0, 0);
  const uint32_t p = work(1);
  expect_calls(emission_calls(p, 0));
  expect_effect(e, {{11, 1, 0}});
  expect_effect(p, 72, particle_made({e, 3, 1, 1, 0x0000FFFE, -100, 700, 64, 32, 0}));
  call(kEmitterStep, e);
  // Grey 63 on the first frame; black and ended (mode 2) on the 64th.
  for (uint32_t frame = 1; frame <= 64; ++frame) {
    SCOPED_TRACE(frame);
    expect_particle_frame(p, frame);
    call(kDispatch, p);
  }
  EXPECT_EQ(peek32(p + 24), 0x2E000000u);
  // The same with its emitter ended after two frames.
  poke8(e + 11, 7);
  emission(0, 0, 0, 0, 0);
  const uint32_t q = work(2);
  expect_calls(emission_calls(q, 0));
  expect_effect(e, {{11, 1, 0}});
  expect_effect(q, 72, particle_made({e, 3, 1, 1, 0x0000FFFE, -100, 700, 64, 32, 0}));
  call(kEmitterStep, e);
  expect_particle_frame(q, 1);
  call(kDispatch, q);
  expect_particle_frame(q, 2);
  call(kDispatch, q);
  poke8(e + 8, 2);
  expect_particle_frame(q, 3, true);
  call(kDispatch, q);
}

// The class routine: a particle runs its mode (2: the stage's freeing
// routine), an ended emitter is freed, another emitter steps.
TEST_P(ParticlesTest, TheClassRoutineTellsParticlesFromEmitters) {
  expect_calls({{"func_80031618", {}}});
  expect_effect(work(0), 72, emitter_made(1, 1, 0, false, 0));
  const uint32_t e = emitter(kPos, 1, 1, 0, 0, 0);
  expect_calls({});
  expect_effect(e, {{11, 1, 1}});
  call(kClassRun, e);
  poke8(work(5), 3);
  poke8(work(5) + 3, 1);
  poke8(work(5) + 8, 2);
  // Freed by the stage's release row (mode 2 of the particle table), reached
  // by address: the release clears +0 and marks slot 5 in the pending mask
  // of slots 0 to 31 (0x800988C8).
  poke32(0x800988C8, 0);
  expect_calls({{kFreeMode, {work(5)}}});
  expect_effect(work(5), {{0, 1, 0}});
  expect_effect(0x800988C8, 4, {{0, 4, 0x80000000u >> 5}});
  call(kClassRun, work(5));
  EXPECT_TRUE(address_calls.empty());
  poke8(e + 8, 2);
  expect_calls({{"func_80031988", {e}}});
  expect_effect(e, {{0, 1, 0}});  // freed, its counter kept
  call(kClassRun, e);
}

// Both instances of the spawner class routine: a spawner (+13 = 0) by its
// kind, a child by its mode, each on its own tables.
TEST_P(ParticlesTest, TheSpawnerRoutineTellsSpawnersFromChildren) {
  if (copy.spawner_run == 0) GTEST_SKIP() << copy.name << " holds no spawner class routine";
  const struct {
    uint32_t entry, modes, kinds;
  } cases[] = {{copy.spawner_run, copy.spawner_modes, copy.spawner_kinds},
                {copy.spawner_run2, copy.spawner2_modes, copy.spawner2_kinds}};
  const uint32_t w = work(0);
  for (const auto& c : cases) {
    if (c.entry == 0) continue;  // stages 0B and 19 hold one instance
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    put_words(c.modes, {0x801E0000, 0x801E0010});
    put_words(c.kinds, {0x801E0020, 0x801E0030});
    address_calls.clear();
    poke8(w + 3, 1);
    poke8(w + 8, 0);
    poke8(w + 13, 0);
    expect_calls({{0x801E0030u, {w}}});  // a spawner: kind 1's routine
    expect_effect(w, {});
    call(c.entry, w);
    poke8(w + 13, 1);
    poke8(w + 8, 1);
    expect_calls({{0x801E0010u, {w}}});  // a child: mode 1's routine
    expect_effect(w, {});
    call(c.entry, w);
    ASSERT_EQ(address_calls.size(), 2u);
  }
}

// The fading sprites' spawner makes a child at its ages 0 and 16 and is
// freed at 16; a full pool skips a child, not the ageing.
TEST_P(ParticlesTest, TheFadeSpawnerMakesTwoChildrenAndEnds) {
  if (kFadeStep == 0) GTEST_SKIP() << copy.name << " holds no fading sprites";
  const struct {
    uint32_t kind, tint;
    bool full_at_first;
    uint32_t life, texture;
  } cases[] = {
      {0, 7, false, 78, 0x3D48000E},
      {1, 2, false, 240, 0x3D48002E},
      {0, 2, true, 78, 0x3D48002E},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " tint " << c.tint);
    allocated = 1;
    const uint32_t a = work(0);
    fill(a, 72 * 4, 0);
    poke8(a, 1);
    poke8(a + 3, c.kind);
    poke8(a + 12, 9);
    poke8(a + 14, c.tint);
    put_words(a + 28, {uint32_t(uint16_t(-100)) | 40u << 16, 700});
    // A child: drawn, class and +12 the spawner's 9, its kind and tint,
    // the spawner's place, cell (0xA0, 0x60), size 16, black, its
    // texture and life.
    const fields child = merged({allocated_header(),
                                 {{0, 1, 3},
                                  {2, 1, 9},
                                  {3, 1, c.kind},
                                  {11, 1, c.life},
                                  {12, 1, 9},
                                  {13, 1, 1},
                                  {14, 1, c.tint},
                                  {20, 4, c.texture},
                                  {24, 4, 0x2E000000},
                                  {28, 2, uint32_t(-100)},
                                  {30, 2, 40},
                                  {32, 2, 700},
                                  {34, 4, 0x001060A0}}});
    std::vector<uint32_t> made_at;
    for (uint32_t age = 0; age <= 16; ++age) {
      SCOPED_TRACE(age);
      full = c.full_at_first && age == 0;
      const uint32_t before = allocated;
      calls expected;
      if (age % 16 == 0) expected.push_back({"func_80031618", {}});
      if (age == 16) expected.push_back({"func_80031988", {a}});  // freed at 16
      expect_calls(expected);
      expect_effect(a, age == 16 ? fields{{0, 1, 0}, {11, 1, 17}} : fields{{11, 1, age + 1}});
      if (age % 16 == 0 && !full) expect_effect(work(allocated), 72, child);
      call(kFadeEmit, a);
      if (allocated != before) made_at.push_back(age);
    }
    full = false;
    EXPECT_EQ(made_at, c.full_at_first ? std::vector<uint32_t>{16} : (std::vector<uint32_t>{0, 16}));
  }
}

// Kind 0 fades in over 16 frames by 8 tint steps, holds, and fades out
// over its last 32 by 4, ending black; kind 1 fades in and stays; another
// kind keeps black. Each ends (mode 1) on its life's last frame.
TEST_P(ParticlesTest, TheFadingSpritesColourOverItsLife) {
  if (kFadeStep == 0) GTEST_SKIP() << copy.name << " holds no fading sprites";
  put_words(kTints, {0x010101, 0x010001});
  const struct {
    uint32_t kind, tint, life;
    std::vector<std::pair<uint32_t, uint32_t>> colour_after;  // {frame, code word}
  } cases[] = {
      {0, 0, 78, {{1, 0x2E080808}, {16, 0x2E808080}, {46, 0x2E808080}, {47, 0x2E7C7C7C}, {78, 0x2E000000}}},
      {1, 1, 240, {{1, 0x2E080008}, {16, 0x2E800080}, {17, 0x2E800080}, {240, 0x2E800080}}},
      {2, 0, 240, {{1, 0x2E000000}, {240, 0x2E000000}}},
  };
  const uint32_t p = work(1);
  effects_not_stated("a run of every frame of a life; the single frames are stated by "
                     "TheFadingSpritesStepAtTheirLimits");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    poke8(p, 3);
    poke8(p + 3, c.kind);
    poke8(p + 8, 0);
    poke8(p + 11, c.life);
    poke8(p + 14, c.tint);
    poke32(p + 24, 0x2E000000);
    size_t next = 0;
    for (uint32_t frame = 1; frame <= c.life; ++frame) {
      call(kFadeStep, p);
      if (next < c.colour_after.size() && c.colour_after[next].first == frame) {
        EXPECT_EQ(peek32(p + 24), c.colour_after[next].second) << "frame " << frame;
        ++next;
      }
      EXPECT_EQ(peek8(p + 8), frame < c.life ? 0u : 1u) << "frame " << frame;
    }
  }
}

// One frame of a fading sprite on each side of its limits: kind 1 adds 8
// tint steps while its life is above 224; kind 0 adds 8 above 62, keeps
// its colour down to 33 and takes 4 from 32 on; other kinds keep it; the
// life counts down and its last frame ends it (mode 1).
TEST_P(ParticlesTest, TheFadingSpritesStepAtTheirLimits) {
  if (kFadeStep == 0) GTEST_SKIP() << copy.name << " holds no fading sprites";
  put_words(kTints, {0x010101, 0x010001});
  const struct {
    uint32_t kind, tint, life, colour, after, mode;
  } rows[] = {
      {1, 1, 225, 0x2E000000, 0x2E080008, 0}, {1, 1, 224, 0x2E800080, 0x2E800080, 0},
      {1, 0, 1, 0x2E808080, 0x2E808080, 1},   {0, 0, 63, 0x2E000000, 0x2E080808, 0},
      {0, 0, 62, 0x2E808080, 0x2E808080, 0},  {0, 0, 33, 0x2E808080, 0x2E808080, 0},
      {0, 0, 32, 0x2E808080, 0x2E7C7C7C, 0},  {0, 0, 1, 0x2E040404, 0x2E000000, 1},
      {2, 0, 100, 0x2E000000, 0x2E000000, 0}, {0, 1, 63, 0x2E102030, 0x2E182038, 0},
  };
  const uint32_t p = work(1);
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "kind " << r.kind << " life " << r.life);
    fill_pattern(p, 72);
    poke8(p, 3);
    poke8(p + 3, r.kind);
    poke8(p + 8, 0);
    poke8(p + 11, r.life);
    poke8(p + 14, r.tint);
    poke32(p + 24, r.colour);
    expect_calls({});
    expect_effect(p, {{8, 1, r.mode}, {11, 1, r.life - 1}, {24, 4, r.after}});
    call(kFadeStep, p);
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, ParticlesTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<particle_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace

}  // namespace particles_test
