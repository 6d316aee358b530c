// Stage 14's expanding wave: its velocity by heading, its first step and
// start shape, its life of 63 running frames, its fade, its growing volume
// and its end on a hit.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st14/st14_fixture.h"

namespace st14_wave_test {

using st14_fixture::St14Test;

constexpr uint32_t kWave = 0x8009CF88;  // 268-byte slot 0
constexpr uint32_t kInit = 0x80111FF4, kRun = 0x801121D0, kDispatch = 0x80111FB8;

class St14WaveTest : public St14Test {
 protected:
  static uint32_t quarter(uint32_t angle) {
    const int32_t s[] = {0, 4096, 0, -4096};
    return uint32_t(s[(angle >> 10) & 3]);
  }
  St14WaveTest() {
    record({"func_800341BC", "func_800318D8", "func_8002F9C4", "RotMatrixYXZ"});
    // The sine table at quarter turns.
    answer_import("rsin", [](const port_test::import_call& c) { return quarter(c.args[0]); });
    answer_import("rcos", [](const port_test::import_call& c) { return quarter(c.args[0] + 1024); });
    answer_import("func_80037694", [this](const port_test::import_call&) { return contact; });
    answer_import("ScaleMatrix", [this](const port_test::import_call& c) {
      scales.push_back({peek_s32(c.args[1]), peek_s32(c.args[1] + 4), peek_s32(c.args[1] + 8)});
      return 0u;
    });
    put_words(0x80115ED8, {kInit, kRun});
  }
  // As the ledge jumper leaves it: at (100, -40, 300) with the heading.
  void fire(int heading) {
    allocated(kWave, 268);
    poke8(kWave, 5);
    poke8(kWave + 1, 96);
    poke16(kWave + 2, 40);
    put_halves(kWave + 20, {100, -40, 300});
    poke16(kWave + 102, uint32_t(heading));
  }
  // The set-up's whole effect on a wave fired by fire() with the velocity
  // (vx, 0, vz): shown, its collision record, one step, the copies of the
  // new position (+26 and +40 carried along as the slot held them), grey 128, state 1, the hit record cleared.
  std::vector<field_value> init_fields(int vx, int vz) {
    const uint32_t x = uint32_t(100 + vx), z = uint32_t(300 + vz);
    return {{0, 1, 7},          {8, 1, 1},           {15, 1, 0},
            {20, 2, x},         {22, 2, uint32_t(-40)}, {24, 2, z},
            {28, 4, x << 16},   {32, 4, uint32_t(-40) << 16}, {36, 4, z << 16},
            {44, 2, x},         {46, 2, uint32_t(-40)}, {48, 2, z}, {50, 2, pattern_word_at(26) & 0xFFFF},
            {52, 4, x << 16},   {56, 4, uint32_t(-40) << 16}, {60, 4, z << 16}, {64, 4, pattern_word_at(40)},
            {68, 2, uint32_t(vx)}, {70, 2, 0},        {72, 2, uint32_t(vz)},
            {76, 4, 0},         {80, 2, 0},          {120, 4, 0x80115ECC},
            {172, 2, x},        {174, 2, uint32_t(-40)}, {176, 2, z},
            {180, 4, 0x02808080}, {188, 4, 0}, {192, 4, 0}, {196, 4, 0}, {200, 4, 0}};
  }
  std::vector<uint32_t> volume_sizes() { return args_of("func_800341BC", 1); }
  uint32_t contact = 0;
  std::vector<std::vector<int32_t>> scales;
};

TEST_F(St14WaveTest, TheHeadingGivesAVelocityOf50AndTheFirstStep) {
  const struct {
    int heading;
    int vx, vz;
  } cases[] = {{0, 0, -50}, {1024, -50, 0}, {2048, 0, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    fire(c.heading);
    expect_calls({{"RotMatrixYXZ", {port_test::any_word, kWave + 140}},
                  {"ScaleMatrix", {kWave + 140, port_test::any_word}},
                  {"rsin", {uint32_t(c.heading)}},
                  {"rcos", {uint32_t(c.heading)}},
                  {"func_8002F9C4", {kWave, 0}},
                  {"func_800341BC", {kWave + 20, 64, 0, 0xA000, 96, kWave + 188, 0x08000020, 0, 128}}});
    expect_effect(kWave, init_fields(c.vx, c.vz));
    call(kInit, kWave);
    EXPECT_EQ(peek_s16(kWave + 68), c.vx);
    EXPECT_EQ(peek_s16(kWave + 70), 0);
    EXPECT_EQ(peek_s16(kWave + 72), c.vz);
    expect_svector(kWave + 20, 100 + c.vx, -40, 300 + c.vz);
    EXPECT_EQ(peek_s32(kWave + 28), (100 + c.vx) * 65536);
    EXPECT_EQ(peek_s32(kWave + 32), -40 * 65536);
    EXPECT_EQ(peek_s32(kWave + 36), (300 + c.vz) * 65536);
    expect_svector(kWave + 172, 100 + c.vx, -40, 300 + c.vz);
    expect_svector(kWave + 44, 100 + c.vx, -40, 300 + c.vz);
  }
}

TEST_F(St14WaveTest, TheSetUpShapesBindsAndRegistersItsFirstVolume) {
  fire(0);
  expect_calls({{kInit, {kWave}}});
  expect_effect(kWave, init_fields(0, -50));
  call(kDispatch, kWave);
  EXPECT_EQ(peek32(kWave + 120), 0x80115ECCu);
  EXPECT_EQ(peek8(kWave), 7u);
  EXPECT_EQ(peek32(kWave + 180), 0x02808080u);
  EXPECT_EQ(peek8(kWave + 8), 1u);
  EXPECT_EQ(peek8(kWave + 15), 0u);
  ASSERT_EQ(scales.size(), 1u);
  EXPECT_EQ(scales[0], (std::vector<int32_t>{256, 512, 256}));
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{0});
  const auto volumes = calls_of("func_800341BC");
  ASSERT_EQ(volumes.size(), 1u);
  EXPECT_EQ(volumes[0].args[0], kWave + 20);
  EXPECT_EQ(volumes[0].args[1], 64u);
  EXPECT_EQ(volumes[0].args[3], 0xA000u);
  EXPECT_EQ(volumes[0].args[4], 96u);
  EXPECT_EQ(volumes[0].args[5], kWave + 188);
  EXPECT_EQ(volumes[0].args[6], 0x08000020u);
  EXPECT_EQ(volumes[0].args[8], 128u);
}

// The volume at its own entry: 64 + 3 x the signed frame counter +15, at
// the wave's position with its slot id and hit record; then the 8 bytes at
// +188 and at +196 are cleared and the rest of the work is left as it was.
TEST_F(St14WaveTest, TheVolumeGrowsWithTheSignedFrameCounter) {
  const struct {
    uint8_t counter;
    uint32_t size;
  } cases[] = {{0x10, 112}, {59, 241}, {0xFE, 58}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.counter));
    import_calls.clear();
    fill_pattern(kWave, 268);
    poke8(kWave + 1, 0x6B);
    poke8(kWave + 15, c.counter);
    put_halves(kWave + 20, {1234, -56, 789});
    std::vector<uint32_t> after = words(kWave, 67);
    for (uint32_t i = 188 / 4; i < 204 / 4; ++i) after[i] = 0;
    expect_calls({{"func_800341BC", {kWave + 20, c.size, 0, 0xA000, 0x6B, kWave + 188, 0x08000020, 0, 128}}});
    expect_effect(kWave, {{188, 4, 0}, {192, 4, 0}, {196, 4, 0}, {200, 4, 0}});
    call(0x801123AC, kWave);
    const auto volumes = calls_of("func_800341BC");
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(std::vector<uint32_t>(volumes[0].args.w, volumes[0].args.w + 9),
              (std::vector<uint32_t>{kWave + 20, c.size, 0, 0xA000, 0x6B, kWave + 188, 0x08000020,
                                     0, 128}));
    EXPECT_EQ(words(kWave, 67), after);
  }
}

// Frames 1 to 63 run; the 64th call releases it. Grey 128 up to n = 48,
// then 120 at 49 down by 8 to 8 at 63; volumes 64 + 3n up to n = 59; the
// width 512 + 32n.
TEST_F(St14WaveTest, ItLives63FramesFadingFrom48WithItsVolumeTo59) {
  fire(0);
  calls_not_stated("the set-up's calls are the first case's");
  expect_effect(kWave, init_fields(0, -50));
  call(kInit, kWave);
  import_calls.clear();
  scales.clear();
  std::vector<uint32_t> grey;
  for (int n = 1; n <= 63; ++n) {
    // One frame: the map test, the turn and the width, the volume up to 59;
    // the counter, the colour, a step of -50 on z and the previous copies.
    std::vector<port_test::expected_call> calls = {{"func_80037694", {kWave, 0}},
                                                   {"RotMatrixYXZ", {port_test::any_word, kWave + 140}},
                                                   {"ScaleMatrix", {kWave + 140, port_test::any_word}}};
    if (n <= 59) calls.push_back({"func_800341BC", {kWave + 20, uint32_t(64 + 3 * n)}});
    const uint32_t level = n < 48 ? 0x80u : uint32_t(8 * (64 - n));
    const uint32_t z_was = uint32_t(300 - 50 * n), z = uint32_t(300 - 50 * (n + 1));
    expect_effect(kWave, {{15, 1, uint32_t(n)},
                          {180, 4, 0x02000000u | level * 0x010101u},
                          {24, 2, z},
                          {36, 4, z << 16},
                          {176, 2, z},
                          {48, 2, z_was},
                          {60, 4, z_was << 16}});
    call(kRun, kWave);
    grey.push_back(peek32(kWave + 180));
  }
  EXPECT_TRUE(calls_of("func_800318D8").empty());
  EXPECT_EQ(grey[46], 0x02808080u);  // n = 47
  EXPECT_EQ(grey[47], 0x02808080u);  // n = 48
  EXPECT_EQ(grey[48], 0x02787878u);  // n = 49
  EXPECT_EQ(grey[62], 0x02080808u);  // n = 63
  const std::vector<uint32_t> sizes = volume_sizes();
  ASSERT_EQ(sizes.size(), 59u);
  EXPECT_EQ(sizes.front(), 67u);
  EXPECT_EQ(sizes.back(), 241u);
  ASSERT_EQ(scales.size(), 63u);
  EXPECT_EQ(scales[0], (std::vector<int32_t>{544, 512, 544}));
  EXPECT_EQ(scales[62], (std::vector<int32_t>{2528, 512, 2528}));
  expect_svector(kWave + 20, 100, -40, 300 - 50 * 64);
  expect_calls({{"func_80037694", {kWave, 0}}, {"func_800318D8", {kWave}}});
  expect_effect(kWave, {{15, 1, 64}});
  call(kRun, kWave);
  EXPECT_EQ(args_of("func_800318D8"), std::vector<uint32_t>{kWave});
}

TEST_F(St14WaveTest, AHitOrAContactReleasesItBeforeItMoves) {
  fire(0);
  calls_not_stated("the set-up's calls are the first case's");
  expect_effect(kWave, init_fields(0, -50));
  call(kInit, kWave);
  import_calls.clear();
  contact = 1;
  expect_effect(kWave, {});
  call(kRun, kWave);
  EXPECT_EQ(args_of("func_800318D8"), std::vector<uint32_t>{kWave});
  EXPECT_EQ(peek8(kWave + 15), 0u);
  expect_svector(kWave + 20, 100, -40, 250);
  EXPECT_TRUE(volume_sizes().empty());
}

}  // namespace st14_wave_test
