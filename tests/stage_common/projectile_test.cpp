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
  // its target at (100, 200, 5000), over what its slot held (the kit's
  // pattern): the pad halfword 0x5C after its place and the word 0x77
  // after the 16.16 place, its hit result clear, its trail points T[i]
  // (10 (i + 1), -4 (i + 1), 300 - 10 (i + 1), 0x11 (i + 1)).
  static int32_t trail(uint32_t i, uint32_t axis) {
    const int32_t n = int32_t(i + 1);
    return axis == 0 ? 10 * n : axis == 1 ? -4 * n : axis == 2 ? 300 - 10 * n : 0x11 * n;
  }
  void flying() {
    fill_pattern(kWork, 268);
    poke8(kWork + 0, 0x07);
    poke8(kWork + 1, 0x62);
    poke8(kWork + 3, 2);
    poke8(kWork + 8, 1);
    poke8(kWork + 11, 5);
    poke16(kWork + 20, 100);
    poke16(kWork + 22, 200);
    poke16(kWork + 24, 300);
    poke16(kWork + 26, 0x5C);
    put_words(kWork + 28, {100u << 16, 200u << 16, 300u << 16, 0x77});
    poke16(kWork + 110, 60);
    put_halves(kWork + 204, {0, 0, 4096});
    poke32(kWork + 196, 0);
    poke32(kWork + 184, kTarget);
    poke16(kTarget, 100);
    poke16(kTarget + 2, 200);
    poke16(kTarget + 4, 5000);
    for (uint32_t i = 0; i < 4; ++i)
      put_halves(kWork + 212 + 8 * i, {trail(i, 0), trail(i, 1), trail(i, 2), trail(i, 3)});
    import_calls.clear();
    address_calls.clear();
  }

  using calls = std::vector<port_test::expected_call>;
  using fields = std::vector<field_value>;
  static fields plus(fields a, const fields& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  // The target point's registration: the position with radius 24, flags
  // 0x8000, the slot id 0x62, the result word +196, the hit word
  // 0x040A0000 + 7 and mark 128.
  calls target_call() const {
    return {{"func_800341BC", {kWork + 20, 24, 0, 0x8000, 0x62, kWork + 196, 0x040A0007, 0, 128}}};
  }
  // The kind's end routine and the release of the work.
  calls end_calls() const { return {{kEndRoutine, {kWork}}, {"func_800318D8", {kWork}}}; }
  // One flight frame of the flying() projectile from its end test to its
  // frame routine: the ends the hit test takes first, the homing from the
  // current direction with the record's turn and threshold, the facing of
  // the velocity v, the target point, four glow sprites.
  calls flight_calls(const int32_t v[3], const calls& ends = {}) const {
    calls out = {{"func_80037694", {kWork, 9}}};
    out.insert(out.end(), ends.begin(), ends.end());
    const calls rest = {
        {"VectorNormalS", {port_test::any_word, port_test::any_word}},
        {"func_80033F04", {port_test::any_word, port_test::any_word, kWork + 204, 357, 0x0FEC0000}},
        {"SquareRoot0", {uint32_t(v[2] * v[2] + v[0] * v[0])}},
        {"ratan2", {uint32_t(v[1]), 0}},  // the square root's stand-in answers 0
        {"ratan2", {uint32_t(v[0]), uint32_t(v[2])}},
        {"RotMatrixYXZ", {port_test::any_word, kWork + 140}},
        {"ScaleMatrix", {kWork + 140, port_test::any_word}}};
    out.insert(out.end(), rest.begin(), rest.end());
    const calls target = target_call();
    out.insert(out.end(), target.begin(), target.end());
    for (int i = 0; i < 4; ++i) out.push_back({"func_8002D464", {}});
    out.push_back({kFrameRoutine, {kWork}});
    return out;
  }
  // What every frame of the flying() projectile keeps first: the previous
  // copies of its place at (100, 200, 300) with the pad and the word after
  // them, the trail shifted with the place newest, the lifetime counted
  // down from 5.
  static fields frame_start(uint32_t life) {
    fields f = {{44, 2, 100},        {46, 2, 200},        {48, 2, 300},        {50, 2, 0x5C},
                {52, 4, 100u << 16}, {56, 4, 200u << 16}, {60, 4, 300u << 16}, {64, 4, 0x77},
                {212, 2, 100},       {214, 2, 200},       {216, 2, 300},       {218, 2, 0x5C},
                {11, 1, life}};
    for (uint32_t i = 0; i < 3; ++i)
      for (uint32_t axis = 0; axis < 4; ++axis)
        f.push_back({220 + 8 * i + 2 * axis, 2, uint32_t(trail(i, axis)) & 0xFFFF});
    return f;
  }
  // The rest of a flown frame: the new direction d, the velocity v at the
  // speed before the acceleration, the speed after it, the move by v x 256
  // in 16.16 with the halfwords and their copy, the hit result cleared.
  static fields flown(const int32_t d[3], const int32_t v[3], uint32_t speed) {
    const uint32_t x16 = (100u << 16) + uint32_t(v[0] * 256), y16 = (200u << 16) + uint32_t(v[1] * 256),
                   z16 = (300u << 16) + uint32_t(v[2] * 256);
    return {{204, 2, uint32_t(d[0])}, {206, 2, uint32_t(d[1])}, {208, 2, uint32_t(d[2])},
            {68, 2, uint32_t(v[0])},  {70, 2, uint32_t(v[1])},  {72, 2, uint32_t(v[2])},
            {110, 2, speed},          {28, 4, x16},             {32, 4, y16},
            {36, 4, z16},             {20, 2, x16 >> 16},       {22, 2, y16 >> 16},
            {24, 2, z16 >> 16},       {172, 2, x16 >> 16},      {174, 2, y16 >> 16},
            {176, 2, z16 >> 16},      {196, 4, 0}};
  }
  // A glow sprite at trail point T[i] with its cell (u, v).
  void expect_trail_sprite(uint32_t sprite, uint32_t i, uint32_t u, uint32_t v) {
    expect_sprite(sprite, (uint32_t(trail(i, 1)) << 16) | (uint32_t(trail(i, 0)) & 0xFFFF),
                  (uint32_t(trail(i, 3)) << 16) | (uint32_t(trail(i, 2)) & 0xFFFF), u, v);
  }
  // A glow sprite at a trail point (x, y, z, spare) with its cell (u, v).
  void expect_sprite(uint32_t sprite, uint32_t xy, uint32_t zs, uint32_t u, uint32_t v) {
    expect_effect(sprite, 40,
                  {{4, 4, 0x2E808080},
                   {8, 4, xy},
                   {12, 4, (v << 8) + u + 0x3D480000},
                   {16, 4, zs},
                   {20, 4, (v << 8) | (u + 31) | 0x002E0000},
                   {24, 4, 20},
                   {28, 4, ((v + 31) << 8) | u},
                   {36, 4, ((v + 31) << 8) | (u + 31)}});
  }
  // The four glow sprites of a flown frame of flying(): the trail after the
  // shift, (100, 200, 300) with its pad, then T[0], T[1], T[2], cells 0x20
  // x i apart.
  void expect_flight_sprites() {
    expect_sprite(0x80080000, 100 | 200 << 16, 0x5Cu << 16 | 300, 0x00, 0x20);
    expect_trail_sprite(0x80080040, 0, 0x40, 0x60);
    expect_trail_sprite(0x80080080, 1, 0x80, 0xA0);
    expect_trail_sprite(0x800800C0, 2, 0xC0, 0xE0);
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
  // A new projectile over what its slot held (the kit's pattern), the pad
  // halfword 0x5C after its place and the word 0x77 after the 16.16 place.
  fill_pattern(kWork, 268);
  poke16(kWork + 26, 0x5C);
  poke32(kWork + 40, 0x77);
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
  calls expected = {{"ApplyMatrix", {kWork + 140, port_test::any_word, port_test::any_word}},
                    {"VectorNormal", {port_test::any_word, port_test::any_word}},
                    {"func_8002F9C4", {kWork, kRecord + 1}}};
  for (const auto& c : target_call()) expected.push_back(c);
  expected.push_back({kStartRoutine, {kWork}});
  expect_calls(expected);
  // The flags with bits 1 and 2, state 1, lifetime 5; the 16.16 place and
  // its previous copies (the spare halfword +26 and the word +40 keep what
  // the work held); speed, velocity and the acceleration's share; the
  // record's map part; the place's copy and the colour; +188..+203
  // cleared; the direction with its spare 0; the four trail points at the
  // place.
  fields set_up = {{0, 1, 0x07},
                   {2, 1, 0},
                   {8, 1, 1},
                   {11, 1, 5},
                   {28, 4, 100u << 16},
                   {32, 4, uint32_t(-200 * 65536)},
                   {36, 4, 300u << 16},
                   {44, 2, 100},
                   {46, 2, uint32_t(-200)},
                   {48, 2, 300},
                   {50, 2, 0x5C},
                   {52, 4, 100u << 16},
                   {56, 4, uint32_t(-200 * 65536)},
                   {60, 4, 300u << 16},
                   {64, 4, 0x77},
                   {68, 2, 3840},
                   {70, 2, uint32_t(-7680)},
                   {72, 2, 11520},
                   {76, 2, 192},
                   {78, 2, uint32_t(-384)},
                   {80, 2, 576},
                   {110, 2, 60},
                   {120, 4, kRecord + 16},
                   {172, 2, 100},
                   {174, 2, uint32_t(-200)},
                   {176, 2, 300},
                   {180, 4, 0x808080},
                   {188, 4, 0},
                   {192, 4, 0},
                   {196, 4, 0},
                   {200, 4, 0},
                   {204, 2, 1024},
                   {206, 2, uint32_t(-2048)},
                   {208, 2, 3072},
                   {210, 2, 0}};
  for (uint32_t at : {212u, 220u, 228u, 236u}) {
    set_up.push_back({at, 2, 100});
    set_up.push_back({at + 2, 2, uint32_t(-200)});
    set_up.push_back({at + 4, 2, 300});
    set_up.push_back({at + 6, 2, 0x5C});
  }
  expect_effect(kWork, set_up);
  call(kInit, kWork);
  EXPECT_EQ(class_while_binding, 0x91u);
}

// Lifetime 0: the step that finds it runs the end routine and releases the
// work without moving it; the map ends it at once too (before the trail).
TEST_P(ProjectileTest, LifetimeZeroAndTheMapEndItAtOnce) {
  poke8(kWork + 11, 0);
  calls ends = {{"func_80037694", {kWork, 9}}};
  for (const auto& c : end_calls()) ends.push_back(c);
  expect_calls(ends);
  // The copies and the trail take this frame's place; the lifetime counted
  // past 0; nothing moves.
  expect_effect(kWork, frame_start(0xFF));
  call(kStep, kWork);

  flying();
  touched = 1;
  expect_calls(ends);
  expect_effect(kWork, {});  // the map ends it before the trail
  call(kStep, kWork);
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
  const int32_t ahead[3] = {0, 0, 4096}, velocity[3] = {0, 0, 60 * 4096 >> 4};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hit);
    flying();
    poke8(kWork + 11, c.life);
    poke32(kWork + 196, c.hit);
    touched = 0x7FFF;
    sprites = {0x80080000, 0x80080040, 0x80080080, 0x800800C0};
    const calls ends = c.releases > 0 ? end_calls() : calls{};
    if (c.life == 0) {
      calls both = {{"func_80037694", {kWork, 9}}};
      for (const auto& e : ends) both.push_back(e);
      for (const auto& e : end_calls()) both.push_back(e);
      expect_calls(both);
      expect_effect(kWork, frame_start(0xFF));  // the hit result stays
    } else {
      expect_calls(flight_calls(velocity, ends));
      expect_effect(kWork, plus(frame_start(c.life - 1), flown(ahead, velocity, 62)));
      expect_flight_sprites();
    }
    call(kStep, kWork);
    EXPECT_EQ(called(), c.routines);
  }
}

// The velocity takes the speed before this frame's acceleration; the speed
// then rises by 3, below the top of 62, up to it, and stays there.
TEST_P(ProjectileTest, TheSpeedIsUsedBeforeItRises) {
  const struct {
    int32_t speed;
    uint32_t after;
  } rows[] = {{50, 53}, {60, 62}, {62, 62}};
  const int32_t ahead[3] = {0, 0, 4096};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.speed);
    flying();
    poke16(kWork + 110, uint32_t(r.speed));
    const int32_t velocity[3] = {0, 0, r.speed * 4096 >> 4};
    fill_pattern(0x80080000, 0x100);
    sprites = {0x80080000, 0x80080040, 0x80080080, 0x800800C0};  // the list has room again
    expect_calls(flight_calls(velocity));
    expect_effect(kWork, plus(frame_start(4), flown(ahead, velocity, r.after)));
    expect_flight_sprites();
    call(kStep, kWork);
  }
}

// A speed above the top still moves it this frame, then drops to the top.
TEST_P(ProjectileTest, ASpeedAboveTheTopDropsToItAfterTheFrame) {
  poke16(kWork + 110, 90);
  fill_pattern(0x80080000, 0x100);
  const int32_t ahead[3] = {0, 0, 4096}, velocity[3] = {0, 0, 90 * 4096 >> 4};
  expect_calls(flight_calls(velocity));
  expect_effect(kWork, plus(frame_start(4), flown(ahead, velocity, 62)));
  expect_flight_sprites();
  call(kStep, kWork);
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
    const int32_t velocity[3] = {60 * 1000 >> 4, 60 * -500 >> 4, 60 * 3900 >> 4};
    fill_pattern(0x80080000, 0x100);
    sprites = {0x80080000, 0x80080040, 0x80080080, 0x800800C0};  // the list has room again
    expect_calls(flight_calls(velocity));
    expect_effect(kWork, plus(frame_start(4), flown(turned, velocity, 62)));
    expect_flight_sprites();
    call(kStep, kWork);
    EXPECT_EQ(normalised, c.v);
    // The steering routine is handed the normalised difference.
    const auto steer = calls_of("func_80033F04");
    ASSERT_EQ(steer.size(), 1u);
    EXPECT_EQ(steer[0].args[1], calls_of("VectorNormalS").at(0).args[1]);
  }
}

// Four glow sprites along the trail with their cells; a full list leaves
// one out and the rest are drawn.
TEST_P(ProjectileTest, TheGlowTrailSkipsASpriteTheListCannotGive) {
  sprites = {0x80080000, 0, 0x80080080, 0x800800C0};
  fill_pattern(0x80080000, 0x100);
  const int32_t ahead[3] = {0, 0, 4096}, velocity[3] = {0, 0, 60 * 4096 >> 4};
  expect_calls(flight_calls(velocity));
  expect_effect(kWork, plus(frame_start(4), flown(ahead, velocity, 62)));
  // The trail after the shift: the old position, then 10, 20, 30; the
  // second cell's sprite is left out.
  expect_sprite(0x80080000, 100 | 200 << 16, 0x5Cu << 16 | 300, 0x00, 0x20);
  expect_trail_sprite(0x80080080, 1, 0x80, 0xA0);
  expect_trail_sprite(0x800800C0, 2, 0xC0, 0xE0);
  const std::vector<uint8_t> skipped = bytes(0x80080040, 0x40);
  call(kStep, kWork);
  EXPECT_EQ(bytes(0x80080040, 0x40), skipped);  // the skipped record
}

// The launch sound (321) with a countdown of 10; sound 322 on the tenth
// countdown frame, then silence.
TEST_P(ProjectileTest, TheCountdownSoundPlaysOnTheTenthFrame) {
  expect_calls({{"Sound_call2", {321, kWork + 20}}});
  expect_effect(kWork, {{12, 1, 10}});
  call(kLaunchSound, kWork);
  for (uint32_t frame = 1; frame <= 12; ++frame) {
    SCOPED_TRACE(frame);
    if (frame == 10)
      expect_calls({{"Sound_call2", {322, kWork + 20}}});
    else
      expect_calls({});
    expect_effect(kWork, frame <= 10 ? fields{{12, 1, 10 - frame}} : fields{});
    call(kCountdown, kWork);
  }
}

// The blast start (0x4280, flags 5, at the work) unless the pool is full;
// the two set-ups of a given effect work.
TEST_P(ProjectileTest, TheCommonEffectsStartAtTheWork) {
  poke16(kWork + 26, 0x1234);  // the spare halfword after the place
  fill_pattern(kEffect, 72);
  expect_calls({{"func_80031618", {}}});
  expect_effect(kWork, {});
  expect_effect(kEffect, {{0, 1, 5}, {2, 2, 0x4280}, {56, 2, 100}, {58, 2, 200}, {60, 2, 300}});
  call(kFxSpawn, kWork);
  fill_pattern(kEffect, 72);
  effect = 0;
  expect_calls({{"func_80031618", {}}});
  expect_effect(kWork, {});
  call(kFxSpawn, kWork);
  EXPECT_TRUE(pattern_except(kEffect, 72, {}));

  if (kFxSetup8042 == 0) return;  // this copy has no set-ups of its own
  fill_pattern(kEffect, 72);
  expect_effect(kWork, {});
  expect_effect(kEffect, {{0, 1, 7}, {2, 2, 0x4280}, {56, 2, 100}, {58, 2, 200}, {60, 2, 300},
                          {62, 2, 0x1234}});
  call(kFxSetup8042, kWork, kEffect);
  fill_pattern(kEffect, 72);
  expect_effect(kWork, {});
  expect_effect(kEffect, {{0, 1, 3}, {2, 2, 131}, {28, 2, 100}, {30, 2, 0xFFFF}, {32, 2, 300}});
  call(kFxSetup83, kWork, kEffect);
}

// The target by its own entry: the position with the record's radius (24),
// flags 0x8000, the slot id, the result word +196 and the kind 0x040A0000 +
// 7, mark 128; the result word is then cleared for the frame's hits.
TEST_P(ProjectileTest, TheTargetIsOfferedWithTheKindsRadiusAndStrength) {
  poke32(kWork + 196, 0xC0FFEE);
  expect_calls(target_call());
  expect_effect(kWork, {{196, 4, 0}});
  call(cp.target_register, kWork);
}

// The glow by its own entry: the four trail points newest first, each with
// its pair of the copy's texture table.
TEST_P(ProjectileTest, TheGlowByItsEntryDrawsTheFourTrailPoints) {
  fill_pattern(0x80080000, 0x100);
  calls four;
  for (int i = 0; i < 4; ++i) four.push_back({"func_8002D464", {}});
  expect_calls(four);
  expect_effect(kWork, {});
  expect_trail_sprite(0x80080000, 0, 0x00, 0x20);
  expect_trail_sprite(0x80080040, 1, 0x40, 0x60);
  expect_trail_sprite(0x80080080, 2, 0x80, 0xA0);
  expect_trail_sprite(0x800800C0, 3, 0xC0, 0xE0);
  call(cp.glow_draw, kWork);
}

// Stages 10's and 19's small routines: sound 324 at the work, the two
// adapters that start the common blast at the work, and the idle rows.
TEST_P(ProjectileTest, TheSoundAndBlastAdaptersAndIdleRows) {
  if (cp.sound_324 == 0) GTEST_SKIP() << "stage 0B has none of these";
  expect_calls({{"Sound_call2", {324, kWork + 20}}});
  expect_effect(kWork, {});
  call(cp.sound_324, kWork);
  for (uint32_t entry : cp.blast_calls) {
    SCOPED_TRACE(entry);
    fill_pattern(kEffect, 72);
    expect_calls({{"func_80031618", {}}});
    expect_effect(kWork, {});
    expect_effect(kEffect, {{0, 1, 5}, {2, 2, 0x4280}, {56, 2, 100}, {58, 2, 200}, {60, 2, 300}});
    call(entry, kWork);
  }
  for (uint32_t entry : cp.idles) {
    SCOPED_TRACE(entry);
    expect_unchanged(kWork, 268, [] {}, {}, [&] { EXPECT_EQ(call(entry, kWork), 0u); });
  }
}

INSTANTIATE_TEST_SUITE_P(EachStage, ProjectileTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<projectile_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace projectile_test
