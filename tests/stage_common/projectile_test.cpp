// Stage 0B's homing projectile: the set-up from the launcher's matrix and
// the kind record, the ends (lifetime 0, a listed hit that still flies its
// frame, the map), the speed used before the acceleration, the homing turn
// and the scaling of far differences, the glow trail, the launch sounds and
// the common effects' starts.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/stage_library_test.h"

namespace projectile_test {

constexpr uint32_t kInit = 0x8010E8DC;
constexpr uint32_t kStep = 0x8010EC84;
constexpr uint32_t kLaunchSound = 0x8010F128;
constexpr uint32_t kCountdown = 0x8010F160;
constexpr uint32_t kFxSpawn = 0x8010F34C;
constexpr uint32_t kFxSetup8042 = 0x8010F9CC;
constexpr uint32_t kFxSetup83 = 0x8010FA0C;
constexpr uint32_t kRecord = 0x8011B4BC + 44 * 2;  // kind 2
constexpr uint32_t kStarts = 0x8011B5F0;
constexpr uint32_t kFrames = 0x8011B5F8;
constexpr uint32_t kEnds = 0x8011B600;
constexpr uint32_t kGlowCells = 0x8011B608;
constexpr uint32_t kWork = 0x8009CF88;
constexpr uint32_t kEffect = 0x800A3B40;
constexpr uint32_t kTarget = 0x80090000;
constexpr uint32_t kStartRoutine = 0x801E0010;
constexpr uint32_t kFrameRoutine = 0x801E0020;
constexpr uint32_t kEndRoutine = 0x801E0030;

std::vector<uint32_t> arg_words(const port_test::call_words& c, size_t n) {
  return std::vector<uint32_t>(c.w, c.w + n);
}

class ProjectileTest : public stage_test::StageLibraryTest {
 protected:
  ProjectileTest() : StageLibraryTest({&q5_st0b::kModule}) {
    load(&q5_st0b::kModule);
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
TEST_F(ProjectileTest, TheSetUpTakesItsKindRecord) {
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
TEST_F(ProjectileTest, LifetimeZeroAndTheMapEndItAtOnce) {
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
TEST_F(ProjectileTest, AListedHitEndsAfterTheFramesFlight) {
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
TEST_F(ProjectileTest, TheSpeedIsUsedBeforeItRises) {
  const int32_t before[] = {60, 62, 62};
  for (int32_t speed : before) {
    SCOPED_TRACE(speed);
    call(kStep, kWork);
    EXPECT_EQ(peek_s16(kWork + 72), speed * 4096 >> 4);
  }
  EXPECT_EQ(peek_s16(kWork + 110), 62);
  EXPECT_EQ(peek8(kWork + 11), 2u);
}

// The homing: the difference to the target (scaled by 1/4 when any axis
// is beyond 26750) normalised, turned from the current direction by the
// steering routine with the record's turn and threshold, kept as the new
// direction; the trail shifted, newest first.
TEST_F(ProjectileTest, TheHomingTurnsTowardTheTarget) {
  const struct {
    int32_t tx, ty, tz;
    std::vector<int32_t> v;
  } cases[] = {
      {26850, 200, 300, {26750, 0, 0}},
      {26851, 192, 303, {6687, -2, 0}},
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
TEST_F(ProjectileTest, TheGlowTrailSkipsASpriteTheListCannotGive) {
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
  EXPECT_EQ(calls_of("func_8002D464").size(), 4u);
}

// The launch sound (321) with a countdown of 10; sound 322 on the tenth
// countdown frame, then silence.
TEST_F(ProjectileTest, TheCountdownSoundPlaysOnTheTenthFrame) {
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
TEST_F(ProjectileTest, TheCommonEffectsStartAtTheWork) {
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

}  // namespace projectile_test
