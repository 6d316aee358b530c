// Stage 17's small 72-byte effects: the smoke puff's life, the four blast
// emitters' regions and lifetimes, the joint flash's delay, screen flash and
// burst cells, and the spark burst's delay, placement, sound and sparks.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_flashes_test {

using port_test::expected_call;

constexpr uint32_t kPuff = 0x801130C4;
constexpr uint32_t kEmitYpos = 0x80113234, kEmitXneg = 0x8011338C, kEmitXpos = 0x80113528,
                   kEmitZneg = 0x801136C4;
constexpr uint32_t kJointInit = 0x80113894, kJointWait = 0x80113A70, kJointScreen = 0x80113A9C,
                   kJointAnim = 0x80113AF4, kJointEnd = 0x80113BA4;
constexpr uint32_t kJointDispatch = 0x80113858, kJointStates = 0x8011C290;
constexpr uint32_t kBurstDispatch = 0x80113BE0, kBurstStates = 0x8011C2B0;
constexpr uint32_t kBurstInit = 0x80113C1C, kBurstWait = 0x80113C84, kBurstFlash = 0x80113EC8,
                   kBurstFade = 0x80113FBC, kSparksDraw = 0x80114060;
constexpr uint32_t kPuffCells = 0x8011C264, kJointCells = 0x8011C270, kJointOffsets = 0x8011C2A0;
constexpr uint32_t kWork = 0x800A3B40;
constexpr uint32_t kBlast = 0x800A3B88;
constexpr uint32_t kSource = 0x80140000;
constexpr uint32_t kTarget = 0x8009F108;
constexpr uint32_t kPrimNext = 0x1F800070;
constexpr uint32_t kPrimArea = 0x80150000;
constexpr uint32_t kBufferEnv = 0x80098934;
constexpr uint32_t kEnv = 0x80160000;
constexpr uint32_t kEventCut = 0x800C4C50;

class St17FlashesTest : public st17_fixture::St17Test {
 protected:
  St17FlashesTest() {
    declare_primitive_memory(kPrimArea, kEnv);
    record({"func_80031988", "SetDrawMode", "Sound_call"});
    answer_import("rand", [this](const port_test::import_call&) {
      if (rands.empty()) return 0u;
      const uint32_t r = rands.front();
      rands.pop_front();
      return r;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      const uint32_t a = next72 < free72.size() ? free72[next72++] : 0u;
      // A given work comes as its allocator hands it out.
      if (a != 0) as_allocated(a, false);
      return a;
    });
    answer_import("func_8002D464", [this](const port_test::import_call&) {
      return next_sprite < sprites.size() ? sprites[next_sprite++] : 0u;
    });
    answer_import("func_80036294", [](const port_test::import_call&) { return kTarget; });
    answer_import("rsin", [this](const port_test::import_call& c) { return trig(sines, c.args[0]); });
    answer_import("rcos", [this](const port_test::import_call& c) { return trig(cosines, c.args[0]); });
    // kWork is the first slot of the 72-byte pool, which holds what its
    // last work left (the pattern); each case makes its work there.
  }
  static uint32_t trig(const std::map<uint32_t, int32_t>& t, uint32_t a) {
    const auto i = t.find(a & 0xFFF);
    return uint32_t(i == t.end() ? 0 : i->second);
  }
  size_t releases() const { return calls_of("func_80031988").size(); }

  std::deque<uint32_t> rands;
  std::vector<uint32_t> free72;
  size_t next72 = 0;
  std::vector<uint32_t> sprites;
  size_t next_sprite = 0;
  std::map<uint32_t, int32_t> sines{{0, 0}}, cosines{{0, 4096}};
  using field_value = port_test::GameTest::field_value;
  // One spark's calls: its elevation's cosine, a primitive, and with one
  // the azimuth's cosine, the elevation's sine and the azimuth's sine.
  static void add_spark(std::vector<expected_call>& c, uint32_t a, uint32_t e, bool prim) {
    c.push_back({"rcos", {e}});
    c.push_back({"func_8002D464"});
    if (!prim) return;
    c.push_back({"rcos", {a}});
    c.push_back({"rsin", {e}});
    c.push_back({"rsin", {a}});
  }
  static uint32_t h(int v) { return uint32_t(v) & 0xFFFF; }
  // A spark's sprite primitive: the grey of its brightness step, its
  // world point, its cell and half-size.
  static std::vector<field_value> spark(uint32_t step, int x, int y, int z, uint32_t size) {
    return {{4, 4, 0x2E000000u + ((6 * step) & 0xFF) * 0x010101u},
            {8, 4, h(x) | h(y) << 16},
            {12, 4, 0x3D480040},
            {16, 4, uint32_t(z)},
            {20, 4, 0x004E005F},
            {24, 4, size},
            {28, 4, 0x1F40},
            {32, 4, 0},
            {36, 4, 0x1F5F}};
  }
  // The common blast an emitter drops: alive (bit 2), class 0x80 /
  // subtype 0x41, +13 = 2, at the source (x, y, z, its spare halfword 77).
  static std::vector<field_value> blast(int x, int y, int z) {
    return merged({handed_out(false),
                   {{0, 1, 5}, {2, 2, 0x4180}, {13, 1, 2}, {56, 2, h(x)}, {58, 2, h(y)}, {60, 2, h(z)}, {62, 2, 77}}});
  }
  // The work the stage code makes for an effect of class/subtype halfword
  // `class_subtype`: handed out by the allocator over what the slot held,
  // then alive (+0 = 1).
  void created(uint16_t class_subtype) {
    fill_pattern(kWork, 72);
    as_allocated(kWork, false);
    poke8(kWork, 1);
    poke16(kWork + 2, class_subtype);
  }
  // An emitter as its creator makes it: class 0x14 of subtype 1 to 4 (in
  // the order of the four emitter routines), its age +14 0 as the
  // allocator leaves it, on the source.
  void fresh_emitter(uint32_t emitter) {
    const uint32_t sub = emitter == kEmitYpos ? 1 : emitter == kEmitXneg ? 2 : emitter == kEmitXpos ? 3 : 4;
    created(uint16_t(0x14 | sub << 8));
    poke32(kWork + 68, kSource);
    put_halves(kSource, {1000, -2000, 3000, 77});
  }
  // A joint flash as its creator makes it: class 0x1A subtype 1, for
  // joint 3 of the work in slot 9.
  void joint_flash_created() {
    created(0x011A);
    poke8(kWork + 12, 9);
    poke8(kWork + 13, 3);
  }
  // A spark burst as its set-up leaves it for spawn parameter `p`, with
  // the delay counter +13 at `delay`: class 0x1A subtype 0, its parent in
  // slot 9.
  void burst_waiting(uint32_t p, uint32_t delay) {
    created(0x001A);
    poke8(kWork + 12, 9);
    put_fields(kWork, {{8, 1, 1}, {9, 1, 0}, {10, 1, 0}, {11, 1, p}, {13, 1, delay}, {14, 1, 16}, {15, 1, 0}});
    poke32(kWork + 20, 0x3D08002E);
    poke32(kWork + 24, 0x2EC0C0C0);
    poke16(kWork + 34, 0x60E0);
  }
  // A spark burst shown at (x, y, z) as its wait leaves it, its flash
  // drawn (+0 = 3) at size 50 in state 2, then at spark age `age`, flash
  // counter `flash` and brightness step `step`; spark j's azimuth and
  // elevation indexes are dirs[j].
  void burst_shown(int x, int y, int z, uint32_t age, uint32_t flash, uint32_t step,
                   const std::vector<std::pair<uint8_t, uint8_t>>& dirs) {
    burst_waiting(0, 0);
    put_fields(kWork, {{0, 1, 3}, {8, 1, 2}, {13, 1, age}, {14, 1, flash}, {15, 1, step}, {36, 2, 50}});
    put_halves(kWork + 28, {x, y, z});
    for (uint32_t j = 0; j < 12; ++j) {
      poke8(kWork + 40 + 2 * j, dirs[j].first);
      poke8(kWork + 41 + 2 * j, dirs[j].second);
    }
  }
};

// The puff is set up and stepped in its first call; twelve updates take it
// from size 98 to 120 and grey 0x78 to 0x20; the thirteenth call releases it.
TEST_F(St17FlashesTest, PuffRisesGrowsFadesAndIsReleasedOnItsThirteenthCall) {
  for (uint32_t k = 0; k < 6; ++k) poke16(kPuffCells + 2 * k, 0x1000 + k);
  // The puff as its creator makes it: class 0x14 subtype 0, at its place.
  created(0x0014);
  put_halves(kWork + 28, {100, 200, 300});
  rands = {2, 3};
  // The set-up and the first step: rises by (2 & 7) + 6, drifts by (3 & 7)
  // + 12.
  expect_calls({{"rand"}, {"rand"}});
  expect_effect(kWork, {{0, 1, 3}, {8, 1, 1}, {12, 1, 1}, {13, 1, 0}, {20, 4, 0x3D48000E}, {24, 4, 0x2E787878},
                        {30, 2, 192}, {32, 2, 315}, {34, 2, 0x1000}, {36, 2, 98}});
  call(kPuff, kWork);
  // Each next step with random words 0: up 6, on 12, 2 larger, 8 darker,
  // the cell of age / 2.
  int y = 192, z = 315;
  uint32_t grey = 0x78, size = 98;
  for (uint32_t age = 1; age < 12; ++age) {
    SCOPED_TRACE(age);
    y -= 6, z += 12, grey -= 8, size += 2;
    const uint32_t cell = (age >> 1) % 6;
    expect_calls({{"rand"}, {"rand"}});
    expect_effect(kWork, {{12, 1, age + 1}, {13, 1, cell}, {34, 2, 0x1000 + cell}, {30, 2, h(y)}, {32, 2, h(z)},
                          {36, 2, size}, {24, 4, 0x2E000000u | grey * 0x010101u}});
    call(kPuff, kWork);
  }
  EXPECT_EQ(size, 120u);
  EXPECT_EQ(grey, 0x20u);
  expect_calls({{"func_80031988", {kWork}}});
  expect_effect(kWork, {});
  call(kPuff, kWork);
}

// One drop per emitter with a chosen rand: the blast is a class 0x80,
// subtype 0x41 effect at the source moved into the emitter's region.
TEST_F(St17FlashesTest, EmittersDropTheBlastInTheirRegions) {
  const struct {
    uint32_t emitter, r;
    int dx, dy, dz;
  } cases[] = {
      {kEmitYpos, 0x1235, 141, 1006, 72},   {kEmitYpos, 0x0000, 0, 1024, 0},
      {kEmitYpos, 0x00C4, -49, 1024, -3},   {kEmitXneg, 0x1235, -627, 312, -252},
      {kEmitXneg, 0x07FC, -1279, 353, 255}, {kEmitXpos, 0x1235, 627, 312, -252},
      {kEmitXpos, 0x07FC, 1279, 353, 255},  {kEmitXpos, 0x7FFF, 513, 129, 225},
      {kEmitZneg, 0x1235, 141, 72, -622},   {kEmitZneg, 0x7FFF, 511, 511, -513},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.emitter << " " << c.r);
    fresh_emitter(c.emitter);
    fill_pattern(kBlast, 72);
    free72 = {kBlast};
    next72 = 0;
    rands = {c.r};
    expect_calls({{"func_80031618"}, {"rand"}});
    expect_effect(kWork, {{14, 1, 1}});
    expect_effect(kBlast, blast(1000 + c.dx, -2000 + c.dy, 3000 + c.dz));
    call(c.emitter, kWork);
    EXPECT_EQ(peek8(kBlast), 5u);
    EXPECT_EQ(peek16(kBlast + 2), 0x4180u);
    EXPECT_EQ(peek8(kBlast + 13), 2u);
    EXPECT_EQ(peek_s16(kBlast + 56), 1000 + c.dx);
    EXPECT_EQ(peek_s16(kBlast + 58), -2000 + c.dy);
    EXPECT_EQ(peek_s16(kBlast + 60), 3000 + c.dz);
    EXPECT_EQ(peek16(kBlast + 62), 77u);
    EXPECT_EQ(peek8(kWork + 14), 1u);
  }
}

// Drops at ages 0, 5, ... up to the last age, released in the frame of the
// last drop; a full pool drops nothing but the emitter still ages out.
TEST_F(St17FlashesTest, EmittersLiveFortyOneOrFiftyOneFramesPoolOrNot) {
  // Each row: the emitter, a free pool, the frames and drops, and where a
  // drop with rand 0 lands from the source.
  const struct {
    uint32_t emitter;
    bool pool;
    size_t frames, drops;
    int dx, dy, dz;
  } cases[] = {{kEmitYpos, true, 41, 9, 0, 1024, 0},      {kEmitXneg, true, 41, 9, -768, -384, -256},
               {kEmitXpos, false, 41, 0, 768, -384, -256}, {kEmitZneg, true, 51, 11, 0, 0, -640},
               {kEmitZneg, false, 51, 0, 0, 0, -640}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.emitter << " " << c.pool);
    import_calls.clear();
    fresh_emitter(c.emitter);
    fill_pattern(kBlast, 72);
    free72.assign(c.pool ? 20 : 0, kBlast);
    next72 = 0;
    size_t frames = 0;
    const uint32_t last = c.frames - 1;
    while (releases() == 0 && frames < 60) {
      // A drop every fifth age (with its random word when a work is free),
      // the age on, the release at the last age.
      std::vector<expected_call> calls;
      if (frames % 5 == 0) {
        calls.push_back({"func_80031618"});
        if (c.pool) calls.push_back({"rand"});
      }
      if (frames == last) calls.push_back({"func_80031988", {kWork}});
      expect_calls(calls);
      expect_effect(kWork, {{14, 1, uint32_t(frames + 1)}});
      if (frames % 5 == 0 && c.pool) expect_effect(kBlast, blast(1000 + c.dx, -2000 + c.dy, 3000 + c.dz));
      call(c.emitter, kWork);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(next72, c.drops);
    EXPECT_EQ(calls_of("func_80031618").size(), c.pool ? c.drops : c.frames / 5 + 1);
  }
}

// Joint 3's flash: placed at the joint plus its offset turned by the
// joint's matrix, waiting 190 frames; the dispatcher reads stage 17's state
// table.
TEST_F(St17FlashesTest, JointFlashSitsAtItsJointAndWaitsTenFramesAJoint) {
  std::vector<uint32_t> matrix_seen;
  answer_import("ApplyMatrix", [&](const port_test::import_call& c) {
    for (uint32_t i = 0; i < 32; i += 4) matrix_seen.push_back(peek32(c.args[0] + i));
    EXPECT_EQ(peek_s16(c.args[1]), -40);
    EXPECT_EQ(peek_s16(c.args[1] + 2), 0);
    EXPECT_EQ(peek_s16(c.args[1] + 4), 60);
    poke32(c.args[2], 5);
    poke32(c.args[2] + 4, uint32_t(-6));
    poke32(c.args[2] + 8, 7);
    return c.args[2];
  });
  for (uint32_t i = 0; i < 32; i += 4) poke32(kTarget + 488 + 32 * 3 + i, 0x11110000 + i);
  put_halves(kTarget + 384 + 8 * 3, {300, -400, 500});
  put_halves(kJointOffsets + 4 * 3, {-40, 60});
  for (uint32_t k = 0; k < 12; ++k) poke16(kJointCells + 2 * k, 0x2000 + k);
  poke32(kJointStates, kJointInit);
  joint_flash_created();
  // A byte the set-up clears, set to show it.
  poke8(kWork + 9, 0xAA);
  expect_calls({{kJointInit, {kWork}}});
  expect_effect(kWork, {{6, 1, 0x23}, {8, 4, 1}, {14, 1, 2}, {15, 1, 0}, {20, 4, 0x3D080029}, {24, 4, 0x2E404040},
                        {28, 2, 305}, {30, 2, h(-406)}, {32, 2, 507}, {34, 2, 0x2000}, {36, 2, 48}, {40, 4, 190}});
  call(kJointDispatch, kWork);
  EXPECT_EQ(args_of("func_80036294"), std::vector<uint32_t>{9});
  ASSERT_EQ(matrix_seen.size(), 8u);
  EXPECT_EQ(matrix_seen[7], 0x1111001Cu);
  EXPECT_EQ(peek32(kWork + 8), 1u);
  EXPECT_EQ(peek32(kWork + 20), 0x3D080029u);
  EXPECT_EQ(peek32(kWork + 24), 0x2E404040u);
  EXPECT_EQ(peek8(kWork + 14), 2u);
  EXPECT_EQ(peek8(kWork + 15), 0u);
  EXPECT_EQ(peek8(kWork + 6) & 0x20, 0x20u);
  EXPECT_EQ(peek16(kWork + 34), 0x2000u);
  EXPECT_EQ(peek16(kWork + 36), 48u);
  EXPECT_EQ(peek_s32(kWork + 40), 190);
  EXPECT_EQ(peek_s16(kWork + 28), 305);
  EXPECT_EQ(peek_s16(kWork + 30), -406);
  EXPECT_EQ(peek_s16(kWork + 32), 507);

  const struct {
    int32_t timer;
    uint32_t frames;
  } waits[] = {{160, 160}, {190, 190}, {1, 1}};
  for (const auto& c : waits) {
    SCOPED_TRACE(c.timer);
    poke8(kWork + 8, 1);
    poke32(kWork + 40, uint32_t(c.timer));
    uint32_t frames = 0;
    while (peek8(kWork + 8) == 1 && frames < 400) {
      const int32_t t = peek_s32(kWork + 40);
      expect_calls({});
      expect_effect(kWork, t == 1 ? std::vector<field_value>{{40, 4, 4}, {8, 1, 2}}
                                  : std::vector<field_value>{{40, 4, uint32_t(t - 1)}});
      call(kJointWait, kWork);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(peek8(kWork + 8), 2u);
    EXPECT_EQ(peek_s32(kWork + 40), 4);
  }
}

// The screen flash at its own row: level n adds a grey of n x 32 (low
// byte) over the whole picture, under its draw mode, in entry 29.
TEST_F(St17FlashesTest, TheScreenFlashRowDrawsTheGreyOfItsLevel) {
  const struct {
    uint32_t level, grey;
  } cases[] = {{1, 32}, {3, 96}, {4, 128}, {9, 32}};
  poke32(kBufferEnv, kEnv);
  poke32(kEnv + 116, 0x00ABCDEF);
  poke32(kPrimNext, kPrimArea);
  for (uint32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(cases[k].level);
    fill_pattern(kWork, 72);
    const uint32_t p = kPrimArea + 80 * k;
    expect_calls({{"SetDrawMode", {kPrimArea + 80 * k + 40, 0, 0, 47, 0}}});
    expect_screen_tile(p, kEnv, k == 0 ? 0x00ABCDEF : p - 40, cases[k].grey * 0x010101u);
    call(0x80114250, cases[k].level);
    EXPECT_EQ(peek32(kPrimNext), p + 80);
    EXPECT_EQ(peek8(p + 4), cases[k].grey);
    EXPECT_EQ(peek8(p + 5), cases[k].grey);
    EXPECT_EQ(peek8(p + 6), cases[k].grey);
    EXPECT_EQ(peek8(p + 7), 0x62u);
    EXPECT_EQ(peek32(p + 12), 0x00F00140u);
    EXPECT_EQ(peek32(kEnv + 116) & 0xFFFFFF, (p + 40) & 0xFFFFFF);
    EXPECT_TRUE(pattern_except(kWork, 72, {}));
  }
}

// Four frames of screen flash at levels 4, 3, 2, 1: an added grey tile over
// the whole picture under a draw mode, 80 bytes of primitives a frame, both
// in entry 29 of the ordering table; the burst sprite shows from the last.
TEST_F(St17FlashesTest, ScreenFlashCoversFourFramesWithFallingLevels) {
  poke32(kBufferEnv, kEnv);
  poke32(kEnv + 116, 0x00ABCDEF);
  poke32(kPrimNext, kPrimArea);
  // The flash as its wait leaves it: state 2, level 4.
  joint_flash_created();
  poke8(kWork + 8, 2);
  poke32(kWork + 40, 4);
  const uint32_t greys[] = {128, 96, 64, 32};
  for (uint32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(peek8(kWork) & 2, 0u);
    const uint32_t p = kPrimArea + 80 * k;
    expect_calls({{"SetDrawMode", {p + 40, 0, 0, 47, 0}}});
    expect_effect(kWork, k == 3 ? std::vector<field_value>{{40, 4, 0}, {8, 1, 3}, {0, 1, 3}}
                                : std::vector<field_value>{{40, 4, 3 - k}});
    expect_screen_tile(p, kEnv, k == 0 ? 0x00ABCDEF : p - 40, greys[k] * 0x010101u);
    call(kJointScreen, kWork);
    EXPECT_EQ(peek32(kPrimNext), p + 80);
    EXPECT_EQ(peek8(p + 3), 3u);
    EXPECT_EQ(peek8(p + 4), greys[k]);
    EXPECT_EQ(peek8(p + 5), greys[k]);
    EXPECT_EQ(peek8(p + 6), greys[k]);
    EXPECT_EQ(peek8(p + 7), 0x62u);
    EXPECT_EQ(peek32(p + 8), 0u);
    EXPECT_EQ(peek32(p + 12), 0x00F00140u);
    const auto mode = calls_of("SetDrawMode").back().args;
    EXPECT_EQ(mode[0], p + 40);
    EXPECT_EQ(mode[1], 0u);
    EXPECT_EQ(mode[2], 0u);
    EXPECT_EQ(mode[3], 47u);
    EXPECT_EQ(mode[4], 0u);
    EXPECT_EQ(peek32(kEnv + 116) & 0xFFFFFF, (p + 40) & 0xFFFFFF) << "the draw mode goes first";
    EXPECT_EQ(peek32(p + 40) & 0xFFFFFF, p & 0xFFFFFF);
  }
  EXPECT_EQ(peek8(kEnv + 119), 0u);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  EXPECT_EQ(peek8(kWork) & 2, 2u);
}

// The burst sprite: a cell every two frames; cell 1 changes the texture
// only, cell 2 also the grey; at cell 11 (22 frames, size 70) it ends, and
// two frames later the work is released.
TEST_F(St17FlashesTest, JointBurstCellsTextureAndGreyThenRelease) {
  for (uint32_t k = 0; k < 12; ++k) poke16(kJointCells + 2 * k, 0x2000 + k);
  // The flash as its screen flash leaves it: shown, state 3, cell 0.
  joint_flash_created();
  poke8(kWork, 3);
  poke8(kWork + 8, 3);
  poke8(kWork + 15, 0);
  poke8(kWork + 14, 2);
  poke32(kWork + 20, 0x3D080029);
  poke32(kWork + 24, 0x2E404040);
  poke16(kWork + 34, 0x2000);
  poke16(kWork + 36, 48);
  const struct {
    uint32_t frame, cell, texture, prim;
  } steps[] = {{1, 0, 0x3D080029, 0x2E404040},
               {2, 1, 0x3D480009, 0x2E404040},
               {4, 2, 0x3D480009, 0x2E808080},
               {21, 10, 0x3D480009, 0x2E808080}};
  uint32_t frame = 0;
  uint32_t timer = 2, cell = 0, size = 48;
  while (peek8(kWork + 8) == 3 && frame < 40) {
    // The cell timer; on its end the next cell (the texture word from cell
    // 1, full colour from cell 2); one larger; state 4 at cell 11.
    std::vector<field_value> fields;
    if (timer == 1) {
      fields = {{14, 1, 2}, {15, 1, cell + 1}, {34, 2, 0x2000 + cell + 1}, {20, 4, 0x3D480009}};
      if (cell == 1) fields.push_back({24, 4, 0x2E808080});
      ++cell;
      timer = 2;
    } else {
      fields = {{14, 1, --timer}};
    }
    fields.push_back({36, 2, ++size});
    if (cell == 11) fields.push_back({8, 1, 4});
    expect_calls({});
    expect_effect(kWork, fields);
    call(kJointAnim, kWork);
    ++frame;
    for (const auto& s : steps)
      if (s.frame == frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(peek8(kWork + 15), s.cell);
        EXPECT_EQ(peek16(kWork + 34), 0x2000u + s.cell);
        EXPECT_EQ(peek32(kWork + 20), s.texture);
        EXPECT_EQ(peek32(kWork + 24), s.prim);
      }
  }
  EXPECT_EQ(frame, 22u);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_EQ(peek8(kWork + 15), 11u);
  EXPECT_EQ(peek16(kWork + 36), 70u);
  expect_calls({});
  expect_effect(kWork, {{14, 1, 1}});
  call(kJointEnd, kWork);
  expect_calls({{"func_80031988", {kWork}}});
  expect_effect(kWork, {{14, 1, 0}});
  call(kJointEnd, kWork);
}

// The burst's delay is p x 6 + 8 frames in a byte.
TEST_F(St17FlashesTest, SparkBurstDelayWrapsInAByte) {
  const struct {
    uint32_t p, frames;
  } cases[] = {{0, 8}, {1, 14}, {3, 26}, {41, 254}, {42, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p);
    // The burst as its creator makes it: class 0x1A subtype 0, its
    // parent's slot, the spawn parameter in +13.
    created(0x001A);
    poke8(kWork + 12, 9);
    poke8(kWork + 13, c.p);
    // Bytes the set-up clears, set to show it.
    poke8(kWork + 9, 0xAA);
    poke8(kWork + 10, 0xAA);
    poke32(kBurstStates, kBurstInit);
    expect_calls({{kBurstInit, {kWork}}});
    expect_effect(kWork, {{8, 1, 1}, {9, 1, 0}, {10, 1, 0}, {11, 1, c.p}, {13, 1, (c.p * 6 + 8) & 0xFF},
                          {14, 1, 16}, {15, 1, 0}, {20, 4, 0x3D08002E}, {24, 4, 0x2EC0C0C0}, {34, 2, 0x60E0}});
    call(kBurstDispatch, kWork);
    // The delay counts down a frame at a time; the frame that reaches 0 is
    // the show-up, the show-up cases' to state.
    uint32_t frames = 0;
    while (peek8(kWork + 13) != 1 && frames < 300) {
      expect_calls({});
      expect_effect(kWork, {{13, 1, peek8(kWork + 13) - 1}});
      call(kBurstWait, kWork);
      ++frames;
    }
    EXPECT_EQ(frames + 1, c.frames);
  }
}

// The burst shows up around its parent: out 1200 (or 1600 in cut 7) on the
// drawn azimuth and elevation, with its spark directions and maybe a sound.
TEST_F(St17FlashesTest, SparkBurstShowsUpAroundItsParent) {
  put_halves(kTarget + 20, {1000, -500, 2000});
  // Elevation 1664 + 2 x 128 = 1920 and azimuth 1024 + 64 = 1088; cut 7:
  // elevation 1536 + 256 = 1792, azimuth 64.
  sines = {{0, 0}, {1920, 1600}, {1792, 2048}, {1088, 4096}, {64, 100}};
  cosines = {{0, 4096}, {1920, -512}, {1792, 4096}, {1088, 0}, {64, 4096}};
  const struct {
    uint32_t cut, size;
    int x, y, z;
  } cases[] = {{0, 50, 1000, -32, 1850}, {7, 100, 2600, 300, 2039}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cut);
    poke8(kEventCut, uint8_t(c.cut));
    burst_waiting(0, 1);
    rands = {1, 2};
    for (uint32_t j = 0; j < 12; ++j) {
      rands.push_back(0x20 + j);
      rands.push_back(j);
    }
    rands.push_back(0x30);
    const uint32_t e = c.cut == 7 ? 1792 : 1920, a = c.cut == 7 ? 64 : 1088;
    std::vector<expected_call> calls = {{"rand"}, {"rand"}, {"rsin", {e}}, {"rcos", {e}}, {"func_80036294", {9}},
                                        {"rcos", {a}}, {"rsin", {a}}};
    for (uint32_t j = 0; j < 24; ++j) calls.push_back({"rand"});
    calls.push_back({"rand"});
    calls.push_back({"Sound_call", {164}});  // even p, r & 15 = 0
    // The spark directions: azimuth j, elevation (j & 7) + 12.
    std::vector<field_value> fields = {{8, 1, 2}, {0, 1, 3}, {13, 1, 0}, {36, 2, c.size},
                                       {28, 2, h(c.x)}, {30, 2, h(c.y)}, {32, 2, h(c.z)}};
    for (uint32_t j = 0; j < 12; ++j) {
      fields.push_back({40 + 2 * j, 1, j});
      fields.push_back({41 + 2 * j, 1, (j & 7) + 12});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kBurstWait, kWork);
  }
}

TEST_F(St17FlashesTest, SparkBurstSoundByParameterAndRand) {
  const struct {
    uint32_t p, r;
    std::vector<uint32_t> sounds;
  } cases[] = {{1, 2, {165}}, {1, 3, {164}}, {2, 16, {164}}, {2, 1, {}}, {0, 8, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p << " " << c.r);
    burst_waiting(c.p, 1);
    rands.assign(26, 0);
    rands.push_back(c.r);
    poke8(kEventCut, 0);
    // Azimuth 1024 and elevation 1664 (sine and cosine 0 here): at the
    // parent; every spark on azimuth 0 and elevation 12.
    std::vector<expected_call> calls = {{"rand"}, {"rand"}, {"rsin", {1664}}, {"rcos", {1664}}, {"func_80036294", {9}},
                                        {"rcos", {1024}}, {"rsin", {1024}}};
    for (uint32_t j = 0; j < 25; ++j) calls.push_back({"rand"});
    for (uint32_t sound : c.sounds) calls.push_back({"Sound_call", {sound}});
    std::vector<field_value> fields = {{8, 1, 2}, {0, 1, 3}, {13, 1, 0}, {36, 2, 50},
                                       {28, 2, peek16(kTarget + 20)}, {30, 2, peek16(kTarget + 22)},
                                       {32, 2, peek16(kTarget + 24)}};
    for (uint32_t j = 0; j < 12; ++j) {
      fields.push_back({40 + 2 * j, 1, 0});
      fields.push_back({41 + 2 * j, 1, 12});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kBurstWait, kWork);
  }
}

// Sixteen flash frames dim the flash and brighten the sparks, sixteen fade
// frames dim them again, drifting +10 in x; then the work is released.
TEST_F(St17FlashesTest, SparkBurstFlashesFadesAndIsReleased) {
  sprites.assign(1000, kPrimArea);
  fill_pattern(kPrimArea, 40);
  poke8(kEventCut, 0);
  // The burst just shown at (100, -40, 70), its sparks all on azimuth 0
  // and elevation index 12 (angle 1536: sine 2896, cosine -2896).
  burst_shown(100, -40, 70, 0, 16, 0, std::vector<std::pair<uint8_t, uint8_t>>(12, {0, 12}));
  sines[1536] = 2896;
  cosines[1536] = -2896;
  // A spark at radius r = age x 2 + 100 lies (r x -2896 x 16 >> 16) along
  // x and (2896 r >> 12) along y from the burst.
  const auto out_x = [](int age) { return (-2896 * (2 * age + 100) * 16) >> 16; };
  const auto out_y = [](int age) { return (2896 * (2 * age + 100)) >> 12; };
  uint32_t frames = 0;
  // Every frame: 10 on in x, the flash counter down, 8 larger, the age and
  // the spark step up, the grey of the counter; the twelve sparks (all on
  // one direction here); the flash ends at 0.
  std::vector<expected_call> sparks;
  for (uint32_t j = 0; j < 12; ++j) add_spark(sparks, 0, 1536, true);
  while (peek8(kWork + 8) == 2 && frames < 40) {
    std::vector<expected_call> calls = {{"rcos", {0}}, {"rsin", {0}}};
    calls.insert(calls.end(), sparks.begin(), sparks.end());
    const uint32_t n = frames + 1;
    std::vector<field_value> fields = {{28, 2, 100 + 10 * n}, {14, 1, 16 - n}, {36, 2, 50 + 8 * n},
                                       {13, 1, n}, {15, 1, n}, {24, 4, 0x2E000000u + (16 - n) * 0x0C0C0Cu}};
    if (n == 16) {
      fields.push_back({8, 1, 3});
      fields.push_back({0, 1, 1});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    // Each spark on the same sprite: out from the drifted burst at age n,
    // brightness step n, half-size n + 80.
    expect_effect(kPrimArea, 40, spark(n, 100 + 10 * int(n) + out_x(int(n)), -40 + out_y(int(n)), 70, n + 80));
    call(kBurstFlash, kWork);
    ++frames;
    if (frames == 1) {
      EXPECT_EQ(peek32(kWork + 24), 0x2EB4B4B4u);
      EXPECT_EQ(peek32(kPrimArea + 4), 0x2E060606u);
    }
  }
  EXPECT_EQ(frames, 16u);
  EXPECT_EQ(peek8(kWork) & 2, 0u);
  EXPECT_EQ(peek16(kWork + 36), 178u);
  EXPECT_EQ(peek32(kWork + 24), 0x2E000000u);
  EXPECT_EQ(peek8(kWork + 15), 16u);
  EXPECT_EQ(peek32(kPrimArea + 4), 0x2E606060u) << "96 at the brightest";
  EXPECT_EQ(next_sprite, 16u * 12);
  frames = 0;
  while (releases() == 0 && frames < 40) {
    const uint32_t n = frames + 1;
    std::vector<expected_call> calls = {{"rcos", {0}}, {"rsin", {0}}};
    calls.insert(calls.end(), sparks.begin(), sparks.end());
    if (n == 16) calls.push_back({"func_80031988", {kWork}});
    expect_calls(calls);
    expect_effect(kWork, {{28, 2, 260 + 10 * n}, {13, 1, 16 + n}, {15, 1, 16 - n}});
    expect_effect(kPrimArea, 40,
                  spark(16 - n, 260 + 10 * int(n) + out_x(int(16 + n)), -40 + out_y(int(16 + n)), 70, 16 + n + 80));
    call(kBurstFade, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 16u);
  EXPECT_EQ(peek_s16(kWork + 28), 420);
  EXPECT_EQ(peek8(kWork + 13), 32u);
  EXPECT_EQ(peek32(kPrimArea + 4), 0x2E000000u);
}

// A spark's sprite: its point on its direction at radius age x 2 + 100,
// its cells, and its half-size (+50 in cut 7); a missing record skips only
// that spark.
TEST_F(St17FlashesTest, SparksSkipASpriteWithNoRecordLeft) {
  constexpr uint32_t kSpriteA = kPrimArea, kSpriteB = kPrimArea + 40;
  // Spark 0 on azimuth 2 x 128 and elevation 14 x 128; the rest on
  // azimuth 0 and elevation 12 x 128.
  sines = {{0, 0}, {256, 2048}, {1792, 1000}, {1536, 3000}};
  cosines = {{0, 4096}, {256, 4096}, {1792, 2048}, {1536, 0}};
  std::vector<std::pair<uint8_t, uint8_t>> dirs(12, {0, 12});
  dirs[0] = {2, 14};
  // Five frames into the fade: age 21, brightness step 11, the flash
  // ended (counter 0, not drawn, state 3).
  burst_shown(100, 200, 300, 21, 0, 11, dirs);
  put_fields(kWork, {{0, 1, 1}, {8, 1, 3}});
  const struct {
    uint32_t cut, size;
  } cases[] = {{0, 101}, {7, 151}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cut);
    poke8(kEventCut, uint8_t(c.cut));
    sprites = {0, kSpriteA, kSpriteB};
    next_sprite = 0;
    fill_pattern(kPrimArea, 80);
    std::vector<expected_call> calls;
    add_spark(calls, 256, 1792, false);
    for (uint32_t j = 1; j < 12; ++j) add_spark(calls, 0, 1536, j < 3);
    expect_calls(calls);
    expect_effect(kWork, {});
    // Sparks 1 and 2 on the same direction: the same sprite.
    expect_effect(kSpriteA, 40, spark(11, 100, 304, 300, c.size));
    expect_effect(kSpriteB, 40, spark(11, 100, 304, 300, c.size));
    call(kSparksDraw, kWork);
    EXPECT_EQ(next_sprite, 3u);
    // Spark 0 found no record; spark 1 (azimuth 0, elevation 1536): H = 0,
    // y = 200 + (3000 x 142 >> 12).
    EXPECT_EQ(peek32(kSpriteA + 4), 0x2E424242u);
    EXPECT_EQ(peek32(kSpriteA + 8), uint32_t(100 | (304 << 16)));
    EXPECT_EQ(peek32(kSpriteA + 12), 0x3D480040u);
    EXPECT_EQ(peek32(kSpriteA + 16), 300u);
    EXPECT_EQ(peek32(kSpriteA + 20), 0x004E005Fu);
    EXPECT_EQ(peek32(kSpriteA + 24), c.size);
    EXPECT_EQ(peek32(kSpriteA + 28), 0x1F40u);
    EXPECT_EQ(peek32(kSpriteA + 32), 0u);
    EXPECT_EQ(peek32(kSpriteA + 36), 0x1F5Fu);
    EXPECT_EQ(peek32(kSpriteB + 24), c.size);
  }
  // Spark 0 with a record: H = 2048 x 142 x 16 >> 16 = 71; x = 100 + 71,
  // y = 200 + (1000 x 142 >> 12) = 234, z = 300 + (2048 x 71 >> 12) = 335.
  poke8(kEventCut, 0);
  sprites = {kSpriteA};
  next_sprite = 0;
  std::vector<expected_call> calls;
  add_spark(calls, 256, 1792, true);
  for (uint32_t j = 1; j < 12; ++j) add_spark(calls, 0, 1536, false);
  expect_calls(calls);
  expect_effect(kWork, {});
  expect_effect(kSpriteA, 40, spark(11, 171, 234, 335, 101));
  call(kSparksDraw, kWork);
  EXPECT_EQ(peek32(kSpriteA + 8), uint32_t(171 | (234 << 16)));
  EXPECT_EQ(peek32(kSpriteA + 16), 335u);
}

}  // namespace st17_flashes_test
