// The homing projectile on each stage's copy (0B, 10, 17 and 19, each on its own
// kind records and tables): the set-up from the launcher's matrix and
// the kind record, the ends (lifetime 0, a listed hit that still flies its
// frame, the map), the speed used before the acceleration, the homing turn
// and the scaling of far differences, the glow trail, the launch sounds and
// the common effects' starts; the target and the glow by their own
// entries; stages 10's, 17's and 19's sound, blast adapters and idle rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace projectile_test {

// One stage's copy of the projectile: its routines (the two effect set-ups
// only in stages 0B's and 17's, 0 elsewhere; the sound 324 and the blast
// adapters only in stages 10's, 17's and 19's) and its tables.
struct projectile_copy {
  const char* name;
  const port::module_def* module;
  uint32_t init, step, launch_sound, countdown, fx_spawn, setup_8042, setup_83, target_register,
      glow_draw;
  uint32_t kinds, starts, frames, ends, glow_cells;
  uint32_t sound_324, blast_calls[2], idles[2];
};

const projectile_copy kCopies[] = {
    {"Stage0B", &q5_st0b::kModule, 0x8010E8DC, 0x8010EC84, 0x8010F128, 0x8010F160, 0x8010F34C,
     0x8010F9CC, 0x8010FA0C, 0x8010F1F4, 0x8010F3B8, 0x8011B4BC, 0x8011B5F0, 0x8011B5F8,
     0x8011B600, 0x8011B608, 0, {0, 0}, {0, 0}},
    {"Stage10", &q5_st10::kModule, 0x80109AA8, 0x80109E50, 0x8010A2F4, 0x8010A32C, 0x8010A518, 0,
     0, 0x8010A3C0, 0x8010A584, 0x80114748, 0x8011487C, 0x80114884, 0x8011488C, 0x80114894,
     0x8010A2D0, {0x8010A380, 0x8010A3A0}, {0x8010A2C8, 0x8010A324}},
    {"Stage19", &q5_st19::kModule, 0x80108F5C, 0x80109304, 0x801097A8, 0x801097E0, 0x801099CC, 0,
     0, 0x80109874, 0x80109A38, 0x80117EF8, 0x8011802C, 0x80118034, 0x8011803C, 0x80118044,
     0x80109784, {0x80109834, 0x80109854}, {0x8010977C, 0x801097D8}},
    {"Stage17", &q5_st17::kModule, 0x8010FB1C, 0x8010FEC4, 0x80110368, 0x801103A0, 0x8011058C,
     0x80110C0C, 0x80110C4C, 0x80110434, 0x801105F8, 0x8011BF8C, 0x8011C0C0, 0x8011C0C8,
     0x8011C0D0, 0x8011C0D8, 0x80110344, {0x801103F4, 0x80110414}, {0x8011033C, 0x80110398}},
};

constexpr uint32_t kWork = 0x8009CF88;
constexpr uint32_t kEffect = 0x800A3B40;
constexpr uint32_t kTarget = 0x80090000;
constexpr uint32_t kStartRoutine = 0x801E0010;
constexpr uint32_t kFrameRoutine = 0x801E0020;
constexpr uint32_t kEndRoutine = 0x801E0030;

std::vector<uint32_t> arg_words(const port_test::call_words& c, size_t n) {
  return std::vector<uint32_t>(c.w, c.w + n);
}

class ProjectileTest : public port_test::StageLibraryTest,
                       public testing::WithParamInterface<projectile_copy> {
 protected:
  ProjectileTest()
      : StageLibraryTest({GetParam().module}),
        cp(GetParam()),
        kInit(cp.init),
        kStep(cp.step),
        kLaunchSound(cp.launch_sound),
        kCountdown(cp.countdown),
        kFxSpawn(cp.fx_spawn),
        kFxSetup8042(cp.setup_8042),
        kFxSetup83(cp.setup_83),
        kRecord(cp.kinds + 44 * 2),  // kind 2
        kStarts(cp.starts),
        kFrames(cp.frames),
        kEnds(cp.ends),
        kGlowCells(cp.glow_cells) {
    load(cp.module);
    // Kind 2: model class 0x91, subtype 0x22, speed 60, acceleration 3,
    // top 62, turn and threshold words, routine index 1, radius 24,
    // lifetime 5, hit kind 7, map damage 9, ending hits 0x30000000.
    fill(kRecord, 44, 0);
    poke8(kRecord + 0, 0x91);
    poke8(kRecord + 1, 0x22);
    poke16(kRecord + 2, 60);
    poke16(kRecord + 4, 3);
    poke16(kRecord + 6, 62);
    poke32(kRecord + 8, 357);
    poke32(kRecord + 12, 0x0FEC0000);
    poke8(kRecord + 28, 1);
    poke8(kRecord + 31, 24);
    poke8(kRecord + 32, 5);
    poke8(kRecord + 33, 7);
    poke8(kRecord + 34, 9);
    poke32(kRecord + 36, 0x30000000);
    poke32(kStarts + 4, kStartRoutine);
    poke32(kFrames + 4, kFrameRoutine);
    poke32(kEnds + 4, kEndRoutine);
    for (uint32_t i = 0; i < 8; ++i) poke8(kGlowCells + i, 0x20 * i);
    answer_import("VectorNormal", [](const port_test::import_call&) { return 0u; });
    answer_import("ApplyMatrix", [](const port_test::import_call&) { return 0u; });
    answer_import("VectorNormalS", [this](const port_test::import_call& c) {
      normalised = {int32_t(peek32(c.args[0])), int32_t(peek32(c.args[0] + 4)),
                    int32_t(peek32(c.args[0] + 8))};
      poke16(c.args[1], 0);
      poke16(c.args[1] + 2, 0);
      poke16(c.args[1] + 4, 4096);
      return 0u;
    });
    answer_import("func_80033F04", [this](const port_test::import_call& c) {
      poke16(c.args[0], uint32_t(turned[0]));
      poke16(c.args[0] + 2, uint32_t(turned[1]));
      poke16(c.args[0] + 4, uint32_t(turned[2]));
      return 0u;
    });
    answer_import("func_8002F9C4", [this](const port_test::import_call&) {
      class_while_binding = peek8(kWork + 2);
      return 0u;
    });
    answer_import("func_80037694", [this](const port_test::import_call&) { return touched; });
    answer_import("func_8002D464", [this](const port_test::import_call&) {
      const uint32_t s = sprites.empty() ? 0 : sprites.front();
      if (!sprites.empty()) sprites.erase(sprites.begin());
      if (s != 0) declare_work(s, 40);  // the 40-byte primitive it hands out
      return s;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
    for (const char* quiet : {"func_800341BC", "func_800318D8", "Sound_call2", "RotMatrixYXZ",
                              "ScaleMatrix", "ratan2", "SquareRoot0"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    flying();
  }

  // A flying kind-2 projectile at (100, 200, 300) heading +z, speed 60,
  // its target at (100, 200, 5000).
  void flying() {
    fill(kWork, 268, 0);
    poke8(kWork + 0, 0x07);
    poke8(kWork + 1, 0x62);
    poke8(kWork + 3, 2);
    poke8(kWork + 8, 1);
    poke8(kWork + 11, 5);
    poke16(kWork + 20, 100);
    poke16(kWork + 22, 200);
    poke16(kWork + 24, 300);
    poke32(kWork + 28, 100u << 16);
    poke32(kWork + 32, 200u << 16);
    poke32(kWork + 36, 300u << 16);
    poke16(kWork + 110, 60);
    poke16(kWork + 208, 4096);
    poke32(kWork + 184, kTarget);
    poke16(kTarget, 100);
    poke16(kTarget + 2, 200);
    poke16(kTarget + 4, 5000);
    for (uint32_t i = 0; i < 4; ++i) poke16(kWork + 212 + 8 * i, 10 * (i + 1));
    import_calls.clear();
    address_calls.clear();
  }

  const projectile_copy& cp;
  const uint32_t kInit, kStep, kLaunchSound, kCountdown, kFxSpawn, kFxSetup8042, kFxSetup83;
  const uint32_t kRecord, kStarts, kFrames, kEnds, kGlowCells;
  std::vector<int32_t> normalised;
  int32_t turned[3] = {0, 0, 4096};
  uint32_t class_while_binding = 0;
  uint32_t touched = 0;
  std::vector<uint32_t> sprites{0x80080000, 0x80080040, 0x80080080, 0x800800C0};
  uint32_t effect = kEffect;
};

// State 0: the launcher's matrix turned on (0, 0, -4096) and normalised
// gives the direction; speed 60 x direction >> 4 and the acceleration's
// share; the model under the record's class; the trail, copies and
// previous position at the start; lifetime 5; the target point; the
// start routine of index 1.
TEST_P(ProjectileTest, TheSetUpTakesItsKindRecord) {
  fill(kWork, 268, 0x55);
  poke8(kWork + 0, 0x01);
  poke8(kWork + 1, 0x62);
  poke16(kWork + 2, 0x0200);
  poke8(kWork + 8, 0);
  poke16(kWork + 20, 100);
  poke16(kWork + 22, uint32_t(-200));
  poke16(kWork + 24, 300);
  answer_import("VectorNormal", [this](const port_test::import_call& c) {
    EXPECT_EQ(arg_words(calls_of("ApplyMatrix")[0].args, 1)[0], kWork + 140);
    poke32(c.args[1], 1024);
    poke32(c.args[1] + 4, uint32_t(-2048));
    poke32(c.args[1] + 8, 3072);
    return 0u;
  });
  call(kInit, kWork);
  EXPECT_EQ(peek8(kWork + 0), 0x07u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kWork + 120), kRecord + 16);
  for (uint32_t a = 188; a < 204; a += 4) EXPECT_EQ(peek32(kWork + a), 0u) << a;
  EXPECT_EQ((std::vector<int32_t>{peek_s16(kWork + 204), peek_s16(kWork + 206),
                                  peek_s16(kWork + 208), peek_s16(kWork + 210)}),
            (std::vector<int32_t>{1024, -2048, 3072, 0}));
  EXPECT_EQ(peek_s16(kWork + 110), 60);
  EXPECT_EQ((std::vector<int32_t>{peek_s16(kWork + 68), peek_s16(kWork + 70), peek_s16(kWork + 72)}),
            (std::vector<int32_t>{3840, -7680, 11520}));
  EXPECT_EQ((std::vector<int32_t>{peek_s16(kWork + 76), peek_s16(kWork + 78), peek_s16(kWork + 80)}),
            (std::vector<int32_t>{192, -384, 576}));
  EXPECT_EQ(class_while_binding, 0x91u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kRecord + 1);
  EXPECT_EQ(peek8(kWork + 2), 0u);
  EXPECT_EQ(int32_t(peek32(kWork + 32)), -200 * 65536);
  for (uint32_t at : {172u, 212u, 220u, 228u, 236u, 44u}) {
    EXPECT_EQ(peek_s16(kWork + at), 100) << at;
    EXPECT_EQ(peek_s16(kWork + at + 2), -200) << at;
    EXPECT_EQ(peek_s16(kWork + at + 4), 300) << at;
  }
  EXPECT_EQ(peek32(kWork + 52), 100u << 16);
  EXPECT_EQ(peek32(kWork + 180), 0x808080u);
  EXPECT_EQ(peek8(kWork + 11), 5u);
  const auto target = calls_of("func_800341BC");
  ASSERT_EQ(target.size(), 1u);
  EXPECT_EQ(arg_words(target[0].args, 9), (std::vector<uint32_t>{kWork + 20, 24, 0, 0x8000, 0x62,
                                                              kWork + 196, 0x040A0007, 0, 128}));
  EXPECT_EQ(called(), std::vector<uint32_t>{kStartRoutine});
}

// Lifetime 0: the step that finds it runs the end routine and releases the
// work without moving it; the map ends it at once too (before the trail).
TEST_P(ProjectileTest, LifetimeZeroAndTheMapEndItAtOnce) {
  poke8(kWork + 11, 0);
  call(kStep, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{kEndRoutine});
  EXPECT_EQ(calls_of("func_800318D8").size(), 1u);
  EXPECT_EQ(peek_s16(kWork + 212), 100);  // the trail took this frame's point
  EXPECT_EQ(peek32(kWork + 36), 300u << 16);
  EXPECT_TRUE(calls_of("func_800341BC").empty());

  flying();
  touched = 1;
  call(kStep, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{kEndRoutine});
  EXPECT_EQ(calls_of("func_800318D8").size(), 1u);
  EXPECT_EQ(peek_s16(kWork + 212), 10);
  EXPECT_EQ(peek8(kWork + 11), 5u);
  EXPECT_EQ(arg_words(calls_of("func_80037694")[0].args, 2), (std::vector<uint32_t>{kWork, 9}));
}

// A hit of a listed kind ends it, but the frame still moves it, registers
// its point, draws the glow and runs the frame routine; an unlisted kind
// does nothing; a listed hit in the last frame runs the end twice.
TEST_P(ProjectileTest, AListedHitEndsAfterTheFramesFlight) {
  const struct {
    uint32_t hit, life;
    std::vector<uint32_t> routines;
    size_t releases;
  } cases[] = {
      {0x10000005, 5, {kEndRoutine, kFrameRoutine}, 1},
      {0x40000005, 5, {kFrameRoutine}, 0},
      {0x20000005, 0, {kEndRoutine, kEndRoutine}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hit);
    flying();
    poke8(kWork + 11, c.life);
    poke32(kWork + 196, c.hit);
    touched = 0x7FFF;
    sprites = {0x80080000, 0x80080040, 0x80080080, 0x800800C0};
    call(kStep, kWork);
    EXPECT_EQ(called(), c.routines);
    EXPECT_EQ(calls_of("func_800318D8").size(), c.releases);
    if (c.life == 0) continue;
    EXPECT_EQ(peek_s16(kWork + 24), 360);
    EXPECT_EQ(calls_of("func_800341BC").size(), 1u);
    EXPECT_EQ(calls_of("func_8002D464").size(), 4u);
    EXPECT_EQ(peek32(kWork + 196), 0u);
  }
}

// The velocity takes the speed before this frame's acceleration; the speed
// then rises by 3 to its top of 62 and stays there.
TEST_P(ProjectileTest, TheSpeedIsUsedBeforeItRises) {
  const int32_t before[] = {60, 62, 62};
  for (int32_t speed : before) {
    SCOPED_TRACE(speed);
    call(kStep, kWork);
    EXPECT_EQ(peek_s16(kWork + 72), speed * 4096 >> 4);
  }
  EXPECT_EQ(peek_s16(kWork + 110), 62);
  EXPECT_EQ(peek8(kWork + 11), 2u);
}

// A speed above the top still moves it this frame, then drops to the top.
TEST_P(ProjectileTest, ASpeedAboveTheTopDropsToItAfterTheFrame) {
  poke16(kWork + 110, 90);
  call(kStep, kWork);
  EXPECT_EQ(peek_s16(kWork + 72), 90 * 4096 >> 4);
  EXPECT_EQ(peek_s16(kWork + 110), 62);
  EXPECT_EQ(called(), std::vector<uint32_t>{kFrameRoutine});
}

// The homing: the difference to the target (scaled by 1/4 when any axis
// is beyond 26750) normalised, turned from the current direction by the
// steering routine with the record's turn and threshold, kept as the new
// direction; the trail shifted, newest first.
TEST_P(ProjectileTest, TheHomingTurnsTowardTheTarget) {
  const struct {
    int32_t tx, ty, tz;
    std::vector<int32_t> v;
  } cases[] = {
      {26850, 200, 300, {26750, 0, 0}},
      {26851, 192, 303, {6687, -2, 0}},
      {26850, 200, 296, {26750, 0, -4}},
      {26851, 200, 296, {6687, 0, -1}},
      {100, -26651, 300, {0, -6713, 0}},
  };
  turned[0] = 1000;
  turned[1] = -500;
  turned[2] = 3900;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tx);
    flying();
    poke16(kTarget, uint32_t(c.tx));
    poke16(kTarget + 2, uint32_t(c.ty));
    poke16(kTarget + 4, uint32_t(c.tz));
    call(kStep, kWork);
    EXPECT_EQ(normalised, c.v);
    const auto steer = calls_of("func_80033F04");
    ASSERT_EQ(steer.size(), 1u);
    EXPECT_EQ(arg_words(steer[0].args, 5)[2], kWork + 204);
    EXPECT_EQ(steer[0].args[3], 357u);
    EXPECT_EQ(steer[0].args[4], 0x0FEC0000u);
    EXPECT_EQ(peek_s16(kWork + 204), 1000);
    EXPECT_EQ(peek_s16(kWork + 206), -500);
    EXPECT_EQ(peek_s16(kWork + 208), 3900);
    EXPECT_EQ(peek_s16(kWork + 68), 60 * 1000 >> 4);
    EXPECT_EQ((std::vector<int32_t>{peek_s16(kWork + 212), peek_s16(kWork + 220),
                                    peek_s16(kWork + 228), peek_s16(kWork + 236)}),
              (std::vector<int32_t>{100, 10, 20, 30}));
  }
}

// Four glow sprites along the trail with their cells; a full list leaves
// one out and the rest are drawn.
TEST_P(ProjectileTest, TheGlowTrailSkipsASpriteTheListCannotGive) {
  sprites = {0x80080000, 0, 0x80080080, 0x800800C0};
  fill(0x80080000, 0x100, 0xEE);
  call(kStep, kWork);
  // The trail after the shift: the old position, then 10, 20, 30.
  const struct {
    uint32_t sprite, x, u, v;
  } drawn[] = {{0x80080000, 100, 0x00, 0x20}, {0x80080080, 20, 0x80, 0xA0},
               {0x800800C0, 30, 0xC0, 0xE0}};
  for (const auto& d : drawn) {
    SCOPED_TRACE(d.x);
    EXPECT_EQ(peek32(d.sprite + 4), 0x2E808080u);
    EXPECT_EQ(peek16(d.sprite + 8), d.x);
    EXPECT_EQ(peek32(d.sprite + 12), (d.v << 8) + d.u + 0x3D480000);
    EXPECT_EQ(peek32(d.sprite + 20), (d.v << 8) | (d.u + 31) | 0x002E0000);
    EXPECT_EQ(peek32(d.sprite + 24), 20u);
    EXPECT_EQ(peek32(d.sprite + 28), ((d.v + 31) << 8) | d.u);
    EXPECT_EQ(peek32(d.sprite + 36), ((d.v + 31) << 8) | (d.u + 31));
  }
  EXPECT_EQ(peek32(0x80080000 + 16) & 0xFFFF, 300u);
  EXPECT_EQ(peek16(0x80080040 + 8), 0xEEEEu);  // the skipped record is untouched
  EXPECT_EQ(calls_of("func_8002D464").size(), 4u);
}

// The launch sound (321) with a countdown of 10; sound 322 on the tenth
// countdown frame, then silence.
TEST_P(ProjectileTest, TheCountdownSoundPlaysOnTheTenthFrame) {
  call(kLaunchSound, kWork);
  auto sounds = calls_of("Sound_call2");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(arg_words(sounds[0].args, 2), (std::vector<uint32_t>{321, kWork + 20}));
  EXPECT_EQ(peek8(kWork + 12), 10u);
  for (int frame = 1; frame <= 12; ++frame) {
    import_calls.clear();
    call(kCountdown, kWork);
    EXPECT_EQ(calls_of("Sound_call2").size(), frame == 10 ? 1u : 0u) << frame;
  }
  EXPECT_EQ(peek8(kWork + 12), 0u);
}

// The blast start (0x4280, flags 5, at the work) unless the pool is full;
// the two set-ups of a given effect work.
TEST_P(ProjectileTest, TheCommonEffectsStartAtTheWork) {
  fill(kEffect, 72, 0);
  call(kFxSpawn, kWork);
  EXPECT_EQ(peek16(kEffect + 2), 0x4280u);
  EXPECT_EQ(peek8(kEffect + 0), 5u);
  EXPECT_EQ(peek_s16(kEffect + 56), 100);
  EXPECT_EQ(peek_s16(kEffect + 58), 200);
  EXPECT_EQ(peek_s16(kEffect + 60), 300);
  fill(kEffect, 72, 0);
  effect = 0;
  call(kFxSpawn, kWork);
  EXPECT_EQ(peek16(kEffect + 2), 0u);

  if (kFxSetup8042 == 0) return;  // this copy has no set-ups of its own
  call(kFxSetup8042, kWork, kEffect);
  EXPECT_EQ(peek16(kEffect + 2), 0x4280u);
  EXPECT_EQ(peek8(kEffect + 0), 7u);
  EXPECT_EQ(peek_s16(kEffect + 58), 200);
  fill(kEffect, 72, 0);
  call(kFxSetup83, kWork, kEffect);
  EXPECT_EQ(peek16(kEffect + 2), 131u);
  EXPECT_EQ(peek8(kEffect + 0), 3u);
  EXPECT_EQ(peek_s16(kEffect + 28), 100);
  EXPECT_EQ(peek_s16(kEffect + 30), -1);
  EXPECT_EQ(peek_s16(kEffect + 32), 300);
}

// The target by its own entry: the position with the record's radius (24),
// flags 0x8000, the slot id, the result word +196 and the kind 0x040A0000 +
// 7, mark 128; the result word is then cleared for the frame's hits.
TEST_P(ProjectileTest, TheTargetIsOfferedWithTheKindsRadiusAndStrength) {
  poke32(kWork + 196, 0xC0FFEE);
  call(cp.target_register, kWork);
  const port_test::call_words t = calls_of("func_800341BC").at(0).args;
  EXPECT_EQ(arg_words(t, 9), (std::vector<uint32_t>{kWork + 20, 24, 0, 0x8000, 0x62, kWork + 196,
                                                     0x040A0007, 0, 128}));
  EXPECT_EQ(peek32(kWork + 196), 0u);
}

// The glow by its own entry: the four trail points newest first, each with
// its pair of the copy's texture table.
TEST_P(ProjectileTest, TheGlowByItsEntryDrawsTheFourTrailPoints) {
  fill(0x80080000, 0x100, 0xEE);
  call(cp.glow_draw, kWork);
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const uint32_t sprite = 0x80080000 + 0x40 * i, u = 0x40 * i, v = 0x40 * i + 0x20;
    EXPECT_EQ(peek16(sprite + 8), 10 * (i + 1));
    EXPECT_EQ(peek32(sprite + 12), (v << 8) + u + 0x3D480000);
    EXPECT_EQ(peek32(sprite + 36), ((v + 31) << 8) | (u + 31));
  }
}

// Stages 10's and 19's small routines: sound 324 at the work, the two
// adapters that start the common blast at the work, and the idle rows.
TEST_P(ProjectileTest, TheSoundAndBlastAdaptersAndIdleRows) {
  if (cp.sound_324 == 0) GTEST_SKIP() << "stage 0B has none of these";
  call(cp.sound_324, kWork);
  const port_test::call_words snd = calls_of("Sound_call2").at(0).args;
  EXPECT_EQ(arg_words(snd, 2), (std::vector<uint32_t>{324, kWork + 20}));
  for (uint32_t entry : cp.blast_calls) {
    SCOPED_TRACE(entry);
    fill(kEffect, 72, 0x44);
    call(entry, kWork);
    EXPECT_EQ(peek16(kEffect + 2), 0x4280u);
    EXPECT_EQ(peek8(kEffect + 0), 5u);
    EXPECT_EQ(peek_s16(kEffect + 56), 100);
    EXPECT_EQ(peek_s16(kEffect + 58), 200);
    EXPECT_EQ(peek_s16(kEffect + 60), 300);
  }
  for (uint32_t entry : cp.idles) {
    SCOPED_TRACE(entry);
    import_calls.clear();
    const std::vector<uint8_t> before = bytes(kWork, 268);
    EXPECT_EQ(call(entry, kWork), 0u);
    EXPECT_EQ(bytes(kWork, 268), before);
    EXPECT_TRUE(import_calls.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(EachStage, ProjectileTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<projectile_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace projectile_test
