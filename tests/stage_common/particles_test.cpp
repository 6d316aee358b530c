// Particles in q5_st00 and the copies of q5_st02, q5_st03, q5_st0a, q5_st0b,
// q5_st17 and q5_st19, each on its own tables: the emitter's set-up and pre-run, its steps and
// the order of its random words, the particles' life, growth, rise and
// grey, the class routine; the spawner class routine's two instances and
// the fading sprites' spawner and fade.
#include <gtest/gtest.h>

#include <deque>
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
    // The pool hands out its works in order (each cleared, run flags 3), or
    // none when full.
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (full) return 0u;
      const uint32_t w = work(allocated++);
      fill(w, 72, 0);
      poke8(w + 6, 3);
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
  const uint32_t e = emitter(kPos, 5, 2, 0, 0x0000FFFE, 1);
  ASSERT_EQ(e, work(0));
  EXPECT_EQ(peek8(e), 1u);
  EXPECT_EQ(peek16(e + 2), 0u);
  EXPECT_EQ(peek8(e + 6), 0x23u) << "kept through room changes";
  EXPECT_EQ(peek8(e + 12), 0u);
  EXPECT_EQ(peek8(e + 14), 5u);
  EXPECT_EQ(peek8(e + 15), 2u);
  expect_svector(e + 28, -100, 40, 700);
  EXPECT_EQ(peek16(e + 38), 0u);
  EXPECT_EQ(peek32(e + 40), 0x0000FFFEu);
  EXPECT_EQ(rands, 0u);
  for (int step = 1; step <= 7; ++step) call(kEmitterStep, e);
  EXPECT_EQ(allocated, 1u);
  EXPECT_EQ(rands, 0u);
  emission(0x25, 0x13, 0x2F, 6, 0x0D);
  call(kEmitterStep, e);
  ASSERT_EQ(allocated, 2u);
  const uint32_t p = work(1);
  EXPECT_EQ(peek8(p), 1u);
  EXPECT_EQ(peek8(p + 3), 1u);
  EXPECT_EQ(peek8(p + 6), 0x23u);
  EXPECT_EQ(peek8(p + 8), 0u);
  EXPECT_EQ(peek8(p + 13), 74u) << "(0x25 x 2) AND 14, OR 64";
  EXPECT_EQ(peek8(p + 15), 2u);
  EXPECT_EQ(peek32(p + 20), 0x3D48004Eu);
  expect_svector(p + 28, -100 + 3, 40, 700 + 15);
  EXPECT_EQ(peek16(p + 34), 96u) << "u 96, v 0";
  EXPECT_EQ(peek16(p + 36), 5u);
  EXPECT_EQ(peek32(p + 40), 0x0000FFFEu);
  EXPECT_EQ(peek32(p + 44), e);
  EXPECT_EQ(peek8(e + 11), 1u) << "the next count from the fifth word";
  EXPECT_EQ(rands, 5u);
}

TEST_P(ParticlesTest, TheSpawnFindsNoFreeWork) {
  if (kSpawn == 0) GTEST_SKIP() << copy.name << " holds no emitter spawner";
  full = true;
  EXPECT_EQ(call(kSpawn, kPos, 5, 2, 8, 0, 0), 0u);
  EXPECT_EQ(rands, 0u);
}

// An emitter step that finds the pool full releases nothing, draws no
// random word, and counts on instead of retrying.
TEST_P(ParticlesTest, AFullPoolIsNotRetried) {
  const uint32_t e = emitter(kPos, 5, 2, 0, 0, 0);
  EXPECT_EQ(peek8(e + 6), 0x03u);
  poke8(e + 11, 7);
  full = true;
  call(kEmitterStep, e);
  full = false;
  call(kEmitterStep, e);
  EXPECT_EQ(allocated, 1u);
  EXPECT_EQ(peek8(e + 11), 9u);
  EXPECT_EQ(rands, 0u);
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
    const uint32_t e = call(kSpawn, kPos, 1, 1, c.count, 0x0000FFFE, 0);
    EXPECT_EQ(allocated, 1 + c.particles);
    EXPECT_EQ(peek16(e + 38), 0u);
    const uint32_t first = work(1);
    EXPECT_EQ(peek8(first), 3u);
    EXPECT_EQ(peek8(first + 8), 1u);
    EXPECT_EQ(peek8(first + 13), c.grey);
    EXPECT_EQ(peek_s16(first + 30), 40 - 2 * int32_t(c.count));
    EXPECT_EQ(peek16(first + 36), 1u + c.count);
    EXPECT_EQ(peek32(first + 24), 0x2E000000 + c.grey * 0x010101);
    for (uint32_t n = 2; n <= c.particles; ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(peek8(work(n)), 1u);
      EXPECT_EQ(peek8(work(n) + 8), 0u);
      EXPECT_EQ(peek8(work(n) + 13), 64u);
    }
  }
}

// A particle of life 64 shows grey 63 on its first step and ends on its
// 64th, black; one whose emitter has been ended ends on its next step.
TEST_P(ParticlesTest, AParticleLivesItsLifeOrEndsWithItsEmitter) {
  const uint32_t e = emitter(kPos, 1, 1, 0, 0x0000FFFE, 0);
  poke8(e + 11, 7);
  emission(0, 0, 0, 0, 0);
  call(kEmitterStep, e);
  const uint32_t p = work(1);
  call(kDispatch, p);
  EXPECT_EQ(peek8(p), 3u);
  EXPECT_EQ(peek32(p + 24), 0x2E3F3F3Fu);
  EXPECT_EQ(peek8(p + 8), 1u);
  for (uint32_t frame = 2; frame <= 64; ++frame) {
    call(kDispatch, p);
    EXPECT_EQ(peek8(p + 8), frame < 64 ? 1u : 2u) << "frame " << frame;
  }
  EXPECT_EQ(peek32(p + 24), 0x2E000000u);
  EXPECT_EQ(peek16(p + 36), 1u + 64);
  EXPECT_EQ(peek_s16(p + 30), 40 - 2 * 64);
  // The same with its emitter ended after two frames.
  poke8(e + 11, 7);
  emission(0, 0, 0, 0, 0);
  call(kEmitterStep, e);
  const uint32_t q = work(2);
  call(kDispatch, q);
  call(kDispatch, q);
  poke8(e + 8, 2);
  call(kDispatch, q);
  EXPECT_EQ(peek8(q + 8), 2u);
  EXPECT_EQ(peek8(q + 13), 0u);
  EXPECT_EQ(peek32(q + 24), 0x2E000000u);
}

// The class routine: a particle runs its mode (2: the stage's freeing
// routine), an ended emitter is freed, another emitter steps.
TEST_P(ParticlesTest, TheClassRoutineTellsParticlesFromEmitters) {
  const uint32_t e = emitter(kPos, 1, 1, 0, 0, 0);
  call(kClassRun, e);
  EXPECT_EQ(peek8(e + 11), 1u);
  poke8(work(5), 3);
  poke8(work(5) + 3, 1);
  poke8(work(5) + 8, 2);
  call(kClassRun, work(5));
  EXPECT_TRUE(address_calls.empty());
  EXPECT_EQ(peek8(work(5)), 0u) << "freed by the stage's release row";
  poke8(e + 8, 2);
  call(kClassRun, e);
  EXPECT_EQ(peek8(e), 0u) << "freed";
  EXPECT_EQ(peek8(e + 11), 1u);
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
    call(c.entry, w);
    poke8(w + 13, 1);
    poke8(w + 8, 1);
    call(c.entry, w);
    ASSERT_EQ(address_calls.size(), 2u);
    EXPECT_EQ(address_calls[0].address, 0x801E0030u);
    EXPECT_EQ(address_calls[1].address, 0x801E0010u);
    EXPECT_EQ(address_calls[1].args[0], w);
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
    std::vector<uint32_t> made_at;
    for (uint32_t age = 0; age <= 16; ++age) {
      full = c.full_at_first && age == 0;
      const uint32_t before = allocated;
      call(kFadeEmit, a);
      if (allocated != before) made_at.push_back(age);
      EXPECT_EQ(peek8(a) == 0, age == 16) << "age " << age;
    }
    full = false;
    EXPECT_EQ(made_at, c.full_at_first ? std::vector<uint32_t>{16} : (std::vector<uint32_t>{0, 16}));
    const uint32_t p = work(1);
    EXPECT_EQ(peek8(p), 3u);
    EXPECT_EQ(peek8(p + 2), 9u);
    EXPECT_EQ(peek8(p + 3), c.kind);
    EXPECT_EQ(peek8(p + 8), 0u);
    EXPECT_EQ(peek8(p + 11), c.life);
    EXPECT_EQ(peek8(p + 12), 9u);
    EXPECT_EQ(peek8(p + 13), 1u);
    EXPECT_EQ(peek8(p + 14), c.tint);
    EXPECT_EQ(peek32(p + 20), c.texture);
    EXPECT_EQ(peek32(p + 24), 0x2E000000u);
    expect_svector(p + 28, -100, 40, 700);
    EXPECT_EQ(peek32(p + 32) >> 16, 0x60A0u);
    EXPECT_EQ(peek32(p + 36), 16u);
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

INSTANTIATE_TEST_SUITE_P(Copies, ParticlesTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<particle_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace

}  // namespace particles_test
