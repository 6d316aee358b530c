// The sentinel's centre warp: the fade-out greys and the move to the
// centre, the camera swings growing every third frame while it is away
// and reappears with dust between them, the reappearing spin by the
// player's side and the wait for its parts.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"

namespace st1a_sentinel_centre_warp_test {

constexpr uint32_t kCentreWarp = 0x8011A8A8;
constexpr uint32_t kWork = 0x800C3580 + 1444 * 2;
constexpr uint32_t kDust = 0x800A3B40;
constexpr uint32_t kWave = 0x800BBCF8;

class St1aSentinelCentreWarpTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  St1aSentinelCentreWarpTest() {
    fill(kWork, 1444, 0);
    poke8(kWork, 3);
    fill(kWave, 128, 0);
    fill_pattern(kDust, 72);
    record({"func_8002FEA4", "func_80030150", "Swing_Camera2"});
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 40u; });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (dust) as_allocated(dust, false);
      return dust;
    });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 0x1400u; });
    answer_import("rand", [](const port_test::import_call&) { return 0x0110u; });
  }
  std::vector<uint32_t> colours() {
    std::vector<uint32_t> out;
    for (uint32_t j = 0; j < 16; ++j) out.push_back(peek16(kWork + 390 + 8 * j));
    return out;
  }
  uint32_t dust = kDust, turn = 0;

  // One frame of the warp as the game plays it, from what the
  // sentinel holds before the frame and the stand-ins' answers (ground 40,
  // rand 0x0110, the facing 0x1400, the turn `turn`): the calls it makes and
  // its whole effect on the work, stated before the call.
  void expect_frame() {
    using port_test::expected_call;
    std::vector<expected_call> calls;
    std::map<uint32_t, field_value> put;
    const auto set = [&](uint32_t at, uint32_t width, uint32_t value) {
      put[at] = {at, width, width == 4 ? value : value & ((1u << (8 * width)) - 1)};
    };
    const auto wave_hi = [&](int32_t k) { return int32_t(int8_t(peek8(kWave + 2 * k + 1))); };
    const uint32_t here = kWork + 20, player = 0x800B51C4;
    uint32_t step = peek8(kWork + 10), flags = peek16(kWork + 1088), b15 = peek8(kWork + 15);
    uint32_t b0 = peek8(kWork);
    int32_t c = peek_s16(kWork + 1092), d = peek_s16(kWork + 1094);
    int32_t heading = peek_s16(kWork + 86), speed = peek_s16(kWork + 102);
    int32_t accel = peek_s16(kWork + 100), height = peek_s16(kWork + 1168);
    const int32_t y = peek_s16(kWork + 22);
    const auto move = [&](int32_t rise) {
      calls.push_back({"func_80048E6C", {kWork}});
      calls.push_back({"func_8002FEA4", {kWork, 0, uint32_t(rise), 0}});
    };
    const auto make_dust = [&]() {
      calls.push_back({"func_80031618", {}});
      // x, y and z in turn: a fresh rand for x, the ground for y, one for z.
      if (dust) {
        calls.insert(calls.end(), {{"rand", {}}, {"func_80048E6C", {kWork}}, {"rand", {}}});
        // Class 29 subtype 66, flags 5, kinds 1 and 1, at the sentinel's x
        // and z moved by (rand & 0xFF) - 128 (the stand-in's 0x0110), on the
        // ground (40).
        expect_effect(dust, merged({handed(),
                                    {{0, 1, 5}, {2, 1, 29}, {3, 1, 66}, {12, 1, 1}, {13, 1, 1},
                                     {14, 1, 0}, {56, 2, uint32_t(peek_s16(kWork + 20) - 112) & 0xFFFF},
                                     {58, 2, 40}, {60, 2, uint32_t(peek_s16(kWork + 24) - 112) & 0xFFFF}}}));
      }
    };
    const auto swing = [&]() {
      if (c % 3 == 0) {
        set(1094, 2, uint32_t(++d));
        calls.push_back({"Swing_Camera2", {uint32_t(d), 2048, 3072, here}});
      }
    };
    const auto colours = [&](uint32_t value) {
      for (uint32_t j = 0; j < 16; ++j) set(390 + 8 * j, 2, value);
    };
    switch (step) {
      case 0:
        set(1168, 2, uint32_t(-384));
        set(10, 1, 1);
        set(172, 1, 0);
        set(1092, 2, 16);
        set(1088, 2, flags | 0x20);
        set(1096, 2, peek8(peek32(peek32(0x8009884C) + 4 * peek8(kWork + 2)) + 14));
        set(1170, 1, 0);
        set(1171, 1, 0);
        break;
      case 1: {
        const int32_t offset = y - (40 + height);
        set(78, 2, uint32_t(offset));
        move(int32_t(peek_s16(kWave + 2 * (32 + c))) * offset >> 12);
        set(1092, 2, uint32_t(c - 1));
        if (c - 1 < 0) {
          set(172, 1, 13);
          set(10, 1, 2);
          calls.push_back({"func_80031BEC", {here, player, uint32_t(heading), 2048}});
          const bool left = int32_t(turn) < 0;
          set(1171, 1, 2);
          set(1168, 2, 96);
          set(1092, 2, 16);
          set(102, 2, uint32_t(left ? -64 : 64));
          set(1088, 2, flags & ~2u);
          set(100, 2, uint32_t(left ? -16 : 16));
          calls.push_back({"Sound_call2", {476, here}});
        }
        break;
      }
      case 2: {
        set(86, 2, uint32_t(heading + speed) & 0xFFF);
        set(102, 2, uint32_t(speed + accel));
        const int32_t offset = 40 + height - y;
        set(78, 2, uint32_t(offset));
        move(wave_hi(c) + offset);
        set(15, 1, b15 | 0x02);
        set(1092, 2, uint32_t(c - 1));
        colours(0x8000 + (uint32_t(c) & 31) * 0x421);
        if (c - 1 < 0) {
          set(1092, 2, 64);
          set(1094, 2, 0);
          set(28, 4, 0);
          set(32, 4, uint32_t(-65) << 16);
          set(36, 4, 1024u << 16);
          calls.push_back({"func_80030150", {kWork + 28, kWork + 20}});
          set(0, 1, b0 & ~2u);
          set(10, 1, 3);
          calls.push_back({"Sound_call2", {477, here}});
        }
        break;
      }
      case 3:
      case 4: {
        if (step == 3) {
          swing();
          if ((d & 1) == 0) make_dust();
          set(1092, 2, uint32_t(c - 1));
          if (c - 1 >= 0) break;
          // Back at the centre: seen again, facing the player, spinning by
          // the side the turn to the player takes; the fade-in starts.
          set(172, 1, 11);
          height = -256;
          set(1168, 2, uint32_t(height));
          c = 16;
          set(1092, 2, 16);
          set(0, 1, b0 | 2);
          step = 4;
          set(10, 1, 4);
          calls.push_back({"func_80031198", {here, player}});
          heading = 0x1400 & 0xFFF;
          set(86, 2, uint32_t(heading));
          b15 |= 0x04;
          set(15, 1, b15);
          calls.push_back({"func_80031BEC", {here, player, uint32_t(heading), 2048}});
          const bool left = int32_t(turn) < 0;
          speed = left ? -128 : 128;
          accel = left ? -16 : 16;
          set(102, 2, uint32_t(speed));
          set(100, 2, uint32_t(accel));
          calls.push_back({"Sound_call2", {522, here}});
          calls.push_back({"Sound_call2", {478, here}});
        }
        swing();
        if ((d & 3) == 0) make_dust();
        set(86, 2, uint32_t(heading + speed) & 0xFFF);
        set(102, 2, uint32_t(speed - accel));
        const int32_t offset = 40 + height - y;
        set(78, 2, uint32_t(offset));
        move(wave_hi(c) + offset);
        set(1092, 2, uint32_t(c - 1));
        colours(0x8000 + uint32_t(16 - c) * 0x421);
        if (c - 1 < 0) {
          set(10, 1, 5);
          set(1088, 2, flags | 2);
          set(15, 1, (b15 & 0xE7) | 0x08);
          calls.push_back({"Sound_call2", {479, here}});
        }
        break;
      }
      case 5:
        if (b15 & 0x10) {
          set(172, 1, 12);
          set(10, 1, 6);
          set(15, 1, b15 & ~0x10u);
          if (peek_s16(kWork + 1210) <= 0) {
            set(1208, 2, 60);
            set(1210, 2, 1);
            calls.push_back({"Sound_call2", {488, here}});
          }
        }
        break;
      case 6:
        if (peek8(kWork + 167) & 0x80) set(1088, 2, flags | 1);
        break;
    }
    std::vector<field_value> writes;
    for (const auto& [at, f] : put) writes.push_back(f);
    expect_calls(calls);
    expect_effect(kWork, writes);
  }
  void warp_frame() {
    expect_frame();
    call(kCentreWarp, kWork);
  }
};

// The entry and the rise, one frame each on a pattern-filled sentinel:
// the entry's height -384, animation 0 and counter 16, the motion-table
// flag and the action's contact power (class record byte 14); the rise
// eases toward 384 above the ground by Wave_table[32 + counter] (here
// 2048 and 4096 of 4096) and, once the counter goes below 0, turns to the
// sink: animation 13, collision index 2, height 96, counter 16, the spin
// by the player's side (a negative turn: -64 and -16), the attack volume
// off and sound 476.
TEST_F(St1aSentinelCentreWarpTest, TheEntryAndTheRiseOneFrameEach) {
  poke32(0x8009884C, 0x80190000);
  poke32(0x80190000 + 4 * 4, 0x80190100);
  poke8(0x80190100 + 14, 0x37);
  poke16(kWave + 2 * 37, 2048);
  poke16(kWave + 2 * 32, 4096);
  const struct {
    const char* what;
    uint8_t step;
    int counter;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
  } rows[] = {
      {"entry", 0, 9, {},
       {{1168, 2, uint16_t(-384)}, {10, 1, 1}, {172, 1, 0}, {1092, 2, 16}, {1088, 2, 0x0062},
        {1096, 2, 0x37}, {1170, 1, 0}, {1171, 1, 0}}},
      {"rising", 1, 5,
       {{"func_80048E6C", {kWork}}, {"func_8002FEA4", {kWork, 0, 122, 0}}},
       {{78, 2, 244}, {1092, 2, 4}}},
      {"risen", 1, 0,
       {{"func_80048E6C", {kWork}},
        {"func_8002FEA4", {kWork, 0, 244, 0}},
        {"func_80031BEC", {kWork + 20, 0x800B51C4, 0x0400, 2048}},
        {"Sound_call2", {476, kWork + 20}}},
       {{78, 2, 244}, {172, 1, 13}, {10, 1, 2}, {1171, 1, 2}, {1168, 2, 96}, {1092, 2, 16},
        {102, 2, uint16_t(-64)}, {100, 2, uint16_t(-16)}, {1088, 2, 0x0040}}},
  };
  turn = 0xFFFFFFF0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    fill_pattern(kWork, 1444);
    put_fields(kWork, {{2, 1, 4}, {10, 1, r.step}, {22, 2, uint16_t(-100)}, {86, 2, 0x0400},
                       {1088, 2, 0x0042}, {1092, 2, uint16_t(r.counter)},
                       {1168, 2, uint16_t(-384)}});
    const std::vector<uint8_t> before = bytes(kWork, 1444);
    expect_calls(r.calls);
    call(kCentreWarp, kWork);
    EXPECT_TRUE(writes_only(kWork, before, r.writes));
  }
}

// The warp's hand-overs and the fade-in's middle: the fade-out's end takes
// the i16 position from the 16.16 one; the reappearance signals 0x04 and
// aims 256 above the ground; half-way in, grey 8; the fade-in's end turns
// the attack volume on, signals 0x08 over the part report and plays 479.
TEST_F(St1aSentinelCentreWarpTest, TheWarpsHandOversAndTheFadeInsMiddle) {
  dust = 0;
  poke8(kWork + 10, 2);
  poke16(kWork + 1092, 0);
  warp_frame();
  ASSERT_EQ(calls_of("func_80030150").size(), 1u);
  EXPECT_EQ(calls_of("func_80030150")[0].args[0], kWork + 28);
  EXPECT_EQ(calls_of("func_80030150")[0].args[1], kWork + 20);

  poke8(kWork + 10, 3);
  poke16(kWork + 1092, 0);
  poke8(kWork + 15, 0x10);
  warp_frame();
  EXPECT_EQ(peek8(kWork + 10), 4u);
  EXPECT_EQ(peek_s16(kWork + 1168), -256);
  EXPECT_EQ(peek8(kWork + 15), 0x14u);

  poke16(kWork + 1092, 8);
  warp_frame();
  EXPECT_EQ(colours(), std::vector<uint32_t>(16, 0xA108)) << "grey 8 of 16";

  import_calls.clear();
  poke16(kWork + 1092, 0);
  poke8(kWork + 15, 0x17);
  poke16(kWork + 1088, 0x0020);
  warp_frame();
  EXPECT_EQ(peek8(kWork + 10), 5u);
  EXPECT_EQ(peek8(kWork + 15), 0x0Fu);
  EXPECT_EQ(peek16(kWork + 1088), 0x0022u);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{479});
}

TEST_F(St1aSentinelCentreWarpTest, TheFadeOutRunsFromGrey16To0AndMovesToTheCentre) {
  poke8(kWork + 10, 2);
  poke16(kWork + 1092, 16);
  poke16(kWork + 102, 64);
  poke16(kWork + 100, 16);
  warp_frame();
  EXPECT_EQ(colours(), std::vector<uint32_t>(16, 0xC210));
  EXPECT_EQ(peek8(kWork + 15) & 0x02u, 0x02u);
  EXPECT_EQ(peek16(kWork + 86), 64u);
  for (int frame = 2; frame <= 16; ++frame) warp_frame();
  EXPECT_EQ(peek8(kWork + 10), 2u);
  warp_frame();
  EXPECT_EQ(colours(), std::vector<uint32_t>(16, 0x8000));
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(peek8(kWork) & 0x02u, 0u) << "unseen";
  EXPECT_EQ(words(kWork + 28, 3), (std::vector<uint32_t>{0, 0xFFBF0000, 0x04000000}));
  EXPECT_EQ(peek16(kWork + 1092), 64u);
  EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{477}));
}

// Away 65 frames and back 17, the first of them shared: swings 1..28, one
// every third frame, dust in step 3 while their count is even (first frame
// included), in step 4 while it is a multiple of 4.
TEST_F(St1aSentinelCentreWarpTest, SwingsGrowWhileAwayWithDustBetweenThem) {
  poke8(kWork + 10, 3);
  poke16(kWork + 1092, 64);
  poke16(kWork + 20, 5);
  poke16(kWork + 24, 1024);
  warp_frame();
  EXPECT_EQ(calls_of("Swing_Camera2").size(), 0u);
  EXPECT_EQ(calls_of("func_80031618").size(), 1u);
  EXPECT_EQ(peek8(kDust), 5u);
  EXPECT_EQ(peek8(kDust + 2), 29u);
  EXPECT_EQ(peek8(kDust + 3), 66u);
  EXPECT_EQ(words(kDust + 12, 1), std::vector<uint32_t>{0x00000101u});
  EXPECT_EQ(peek_s16(kDust + 56), -107);
  EXPECT_EQ(peek_s16(kDust + 58), 40);
  EXPECT_EQ(peek_s16(kDust + 60), 912);
  for (int frame = 2; frame <= 64; ++frame) warp_frame();
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(calls_of("func_80031618").size(), 31u);
  warp_frame();
  EXPECT_EQ(peek8(kWork + 10), 4u);
  EXPECT_EQ(calls_of("func_80031618").size(), 32u);
  for (int frame = 2; frame <= 17; ++frame) warp_frame();
  EXPECT_EQ(peek8(kWork + 10), 5u);
  EXPECT_EQ(calls_of("func_80031618").size(), 36u);
  std::vector<uint32_t> strengths;
  for (uint32_t s = 1; s <= 28; ++s) strengths.push_back(s);
  EXPECT_EQ(args_of("Swing_Camera2"), strengths);
  EXPECT_EQ(args_of("Swing_Camera2", 1)[0], 2048u);
  EXPECT_EQ(args_of("Swing_Camera2", 2)[0], 3072u);
  EXPECT_EQ(colours(), std::vector<uint32_t>(16, 0xC210));
  EXPECT_EQ(peek16(kWork + 1088) & 0x02u, 0x02u) << "attack volume on";
  EXPECT_EQ(peek8(kWork + 15) & 0x08u, 0x08u);
}

TEST_F(St1aSentinelCentreWarpTest, ItReappearsFacingThePlayerSpinningByItsSide) {
  const struct {
    uint32_t turn;
    int32_t speed, step;
  } cases[] = {{0xFFFFFFFB, -128, -16}, {0, 128, 16}, {5, 128, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turn);
    turn = c.turn;
    dust = 0;
    poke8(kWork + 10, 3);
    poke16(kWork + 1092, 0);
    poke8(kWork, 1);
    import_calls.clear();
    warp_frame();
    EXPECT_EQ(peek8(kWork + 10), 4u);
    EXPECT_EQ(peek8(kWork) & 0x02u, 0x02u);
    EXPECT_EQ(peek8(kWork + 172), 11u);
    EXPECT_EQ(colours(), std::vector<uint32_t>(16, 0x8000)) << "the fade-in's first frame";
    // The spin applied once: heading 0x400 + speed, then slowed by the step.
    EXPECT_EQ(peek16(kWork + 86), uint32_t((0x400 + c.speed) & 0xFFF));
    EXPECT_EQ(peek_s16(kWork + 102), c.speed - c.step);
    EXPECT_EQ(peek_s16(kWork + 100), c.step);
    EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{522, 478}));
  }
}

TEST_F(St1aSentinelCentreWarpTest, ItEndsAfterItsPartsReportAndTheLastAnimation) {
  poke8(kWork + 10, 5);
  warp_frame();
  EXPECT_EQ(peek8(kWork + 10), 5u);
  poke8(kWork + 15, 0x10);
  poke16(kWork + 1210, 0);
  warp_frame();
  EXPECT_EQ(peek8(kWork + 10), 6u);
  EXPECT_EQ(peek8(kWork + 172), 12u);
  EXPECT_EQ(peek8(kWork + 15), 0u);
  EXPECT_EQ(peek16(kWork + 1210), 1u);
  EXPECT_EQ(peek16(kWork + 1208), 60u);
  EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{488}));
  warp_frame();
  EXPECT_EQ(peek16(kWork + 1088) & 1u, 0u);
  poke8(kWork + 167, 0x80);
  warp_frame();
  EXPECT_EQ(peek16(kWork + 1088) & 1u, 1u);
}

}  // namespace st1a_sentinel_centre_warp_test
