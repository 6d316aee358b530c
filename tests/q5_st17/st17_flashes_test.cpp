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
      return next72 < free72.size() ? free72[next72++] : 0u;
    });
    answer_import("func_8002D464", [this](const port_test::import_call&) {
      return next_sprite < sprites.size() ? sprites[next_sprite++] : 0u;
    });
    answer_import("func_80036294", [](const port_test::import_call&) { return kTarget; });
    answer_import("rsin", [this](const port_test::import_call& c) { return trig(sines, c.args[0]); });
    answer_import("rcos", [this](const port_test::import_call& c) { return trig(cosines, c.args[0]); });
    fill(kWork, 72, 0);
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
};

// The puff is set up and stepped in its first call; twelve updates take it
// from size 98 to 120 and grey 0x78 to 0x20; the thirteenth call releases it.
TEST_F(St17FlashesTest, PuffRisesGrowsFadesAndIsReleasedOnItsThirteenthCall) {
  for (uint32_t k = 0; k < 6; ++k) poke16(kPuffCells + 2 * k, 0x1000 + k);
  put_halves(kWork + 28, {100, 200, 300});
  rands = {2, 3};
  call(kPuff, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork) & 2, 2u);
  EXPECT_EQ(peek32(kWork + 20), 0x3D48000Eu);
  EXPECT_EQ(peek32(kWork + 24), 0x2E787878u);
  EXPECT_EQ(peek16(kWork + 36), 98u);
  EXPECT_EQ(peek8(kWork + 12), 1u);
  EXPECT_EQ(peek16(kWork + 34), 0x1000u);
  EXPECT_EQ(peek_s16(kWork + 30), 192) << "rises by (2 & 7) + 6";
  EXPECT_EQ(peek_s16(kWork + 32), 315) << "drifts by (3 & 7) + 12";
  const struct {
    uint32_t age_before, cell;
  } cells[] = {{1, 0}, {2, 1}, {5, 2}, {11, 5}};
  for (uint32_t age = 1; age < 12; ++age) {
    call(kPuff, kWork);
    for (const auto& c : cells)
      if (c.age_before == age) {
        EXPECT_EQ(peek8(kWork + 13), c.cell) << age;
        EXPECT_EQ(peek16(kWork + 34), 0x1000u + c.cell) << age;
      }
  }
  EXPECT_EQ(peek16(kWork + 36), 120u);
  EXPECT_EQ(peek32(kWork + 24), 0x2E202020u);
  EXPECT_EQ(releases(), 0u);
  call(kPuff, kWork);
  EXPECT_EQ(args_of("func_80031988"), std::vector<uint32_t>{kWork});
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
    fill(kWork, 72, 0);
    fill(kBlast, 72, 0);
    poke32(kWork + 68, kSource);
    put_halves(kSource, {1000, -2000, 3000, 77});
    free72 = {kBlast};
    next72 = 0;
    rands = {c.r};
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
  const struct {
    uint32_t emitter;
    bool pool;
    size_t frames, drops;
  } cases[] = {{kEmitYpos, true, 41, 9},  {kEmitXneg, true, 41, 9}, {kEmitXpos, false, 41, 0},
               {kEmitZneg, true, 51, 11}, {kEmitZneg, false, 51, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.emitter << " " << c.pool);
    import_calls.clear();
    fill(kWork, 72, 0);
    poke32(kWork + 68, kSource);
    free72.assign(c.pool ? 20 : 0, kBlast);
    next72 = 0;
    size_t frames = 0;
    while (releases() == 0 && frames < 60) {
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
  poke8(kWork, 1);
  poke16(kWork + 2, 0x011A);
  poke8(kWork + 12, 9);
  poke8(kWork + 13, 3);
  poke8(kWork + 9, 0xAA);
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
    call(0x80114250, cases[k].level);
    const uint32_t p = kPrimArea + 80 * k;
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
  poke8(kWork + 8, 2);
  poke32(kWork + 40, 4);
  const uint32_t greys[] = {128, 96, 64, 32};
  for (uint32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(peek8(kWork) & 2, 0u);
    call(kJointScreen, kWork);
    const uint32_t p = kPrimArea + 80 * k;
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
  poke8(kWork + 8, 3);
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
  while (peek8(kWork + 8) == 3 && frame < 40) {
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
  call(kJointEnd, kWork);
  EXPECT_EQ(releases(), 0u);
  call(kJointEnd, kWork);
  EXPECT_EQ(args_of("func_80031988"), std::vector<uint32_t>{kWork});
}

// The burst's delay is p x 6 + 8 frames in a byte.
TEST_F(St17FlashesTest, SparkBurstDelayWrapsInAByte) {
  const struct {
    uint32_t p, frames;
  } cases[] = {{0, 8}, {1, 14}, {3, 26}, {41, 254}, {42, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p);
    fill(kWork, 72, 0);
    poke8(kWork, 1);
    poke16(kWork + 2, 26);
    poke8(kWork + 13, c.p);
    poke8(kWork + 9, 0xAA);
    poke32(kBurstStates, kBurstInit);
    call(kBurstDispatch, kWork);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek8(kWork + 9), 0u);
    EXPECT_EQ(peek8(kWork + 11), c.p);
    EXPECT_EQ(peek32(kWork + 20), 0x3D08002Eu);
    EXPECT_EQ(peek32(kWork + 24), 0x2EC0C0C0u);
    EXPECT_EQ(peek8(kWork + 14), 16u);
    EXPECT_EQ(peek16(kWork + 34), 0x60E0u);
    uint32_t frames = 0;
    while (peek8(kWork + 8) == 1 && frames < 300) {
      call(kBurstWait, kWork);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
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
    fill(kWork, 72, 0);
    poke8(kEventCut, uint8_t(c.cut));
    poke8(kWork + 8, 1);
    poke8(kWork + 13, 1);
    poke8(kWork + 11, 0);
    rands = {1, 2};
    for (uint32_t j = 0; j < 12; ++j) {
      rands.push_back(0x20 + j);
      rands.push_back(j);
    }
    rands.push_back(0x30);
    import_calls.clear();
    call(kBurstWait, kWork);
    EXPECT_EQ(peek8(kWork + 8), 2u);
    EXPECT_EQ(peek8(kWork) & 2, 2u);
    EXPECT_EQ(peek16(kWork + 36), c.size);
    EXPECT_EQ(peek_s16(kWork + 28), c.x);
    EXPECT_EQ(peek_s16(kWork + 30), c.y);
    EXPECT_EQ(peek_s16(kWork + 32), c.z);
    EXPECT_EQ(peek8(kWork + 40), 0u);
    EXPECT_EQ(peek8(kWork + 41), 12u);
    EXPECT_EQ(peek8(kWork + 62), 11u);
    EXPECT_EQ(peek8(kWork + 63), 15u);
    EXPECT_EQ(args_of("Sound_call"), std::vector<uint32_t>{164}) << "even p, r & 15 = 0";
  }
}

TEST_F(St17FlashesTest, SparkBurstSoundByParameterAndRand) {
  const struct {
    uint32_t p, r;
    std::vector<uint32_t> sounds;
  } cases[] = {{1, 2, {165}}, {1, 3, {164}}, {2, 16, {164}}, {2, 1, {}}, {0, 8, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p << " " << c.r);
    fill(kWork, 72, 0);
    poke8(kWork + 8, 1);
    poke8(kWork + 13, 1);
    poke8(kWork + 11, uint8_t(c.p));
    rands.assign(26, 0);
    rands.push_back(c.r);
    import_calls.clear();
    call(kBurstWait, kWork);
    EXPECT_EQ(args_of("Sound_call"), c.sounds);
  }
}

// Sixteen flash frames dim the flash and brighten the sparks, sixteen fade
// frames dim them again, drifting +10 in x; then the work is released.
TEST_F(St17FlashesTest, SparkBurstFlashesFadesAndIsReleased) {
  sprites.assign(1000, kPrimArea);
  poke8(kEventCut, 0);
  poke8(kWork, 3);
  poke8(kWork + 8, 2);
  poke8(kWork + 14, 16);
  poke16(kWork + 28, 100);
  poke16(kWork + 36, 50);
  uint32_t frames = 0;
  while (peek8(kWork + 8) == 2 && frames < 40) {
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
  poke8(kWork + 40, 2);
  poke8(kWork + 41, 14);
  for (uint32_t j = 1; j < 12; ++j) poke8(kWork + 41 + 2 * j, 12);
  put_halves(kWork + 28, {100, 200, 300});
  poke8(kWork + 13, 10);
  poke8(kWork + 15, 5);
  const struct {
    uint32_t cut, size;
  } cases[] = {{0, 90}, {7, 140}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cut);
    poke8(kEventCut, uint8_t(c.cut));
    sprites = {0, kSpriteA, kSpriteB};
    next_sprite = 0;
    fill(kPrimArea, 80, 0);
    call(kSparksDraw, kWork);
    EXPECT_EQ(next_sprite, 3u);
    // Spark 0 found no record; spark 1 (azimuth 0, elevation 1536): H = 0,
    // y = 200 + (3000 x 120 >> 12).
    EXPECT_EQ(peek32(kSpriteA + 4), 0x2E1E1E1Eu);
    EXPECT_EQ(peek32(kSpriteA + 8), uint32_t(100 | (287 << 16)));
    EXPECT_EQ(peek32(kSpriteA + 12), 0x3D480040u);
    EXPECT_EQ(peek32(kSpriteA + 16), 300u);
    EXPECT_EQ(peek32(kSpriteA + 20), 0x004E005Fu);
    EXPECT_EQ(peek32(kSpriteA + 24), c.size);
    EXPECT_EQ(peek32(kSpriteA + 28), 0x1F40u);
    EXPECT_EQ(peek32(kSpriteA + 32), 0u);
    EXPECT_EQ(peek32(kSpriteA + 36), 0x1F5Fu);
    EXPECT_EQ(peek32(kSpriteB + 24), c.size);
  }
  // Spark 0 with a record: H = 2048 x 120 x 16 >> 16 = 60; x = 100 + 60,
  // y = 200 + (1000 x 120 >> 12) = 229, z = 300 + (2048 x 60 >> 12) = 330.
  poke8(kEventCut, 0);
  sprites = {kSpriteA};
  next_sprite = 0;
  call(kSparksDraw, kWork);
  EXPECT_EQ(peek32(kSpriteA + 8), uint32_t(160 | (229 << 16)));
  EXPECT_EQ(peek32(kSpriteA + 16), 330u);
}

}  // namespace st17_flashes_test
