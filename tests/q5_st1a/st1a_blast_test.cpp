// Stage 1A's blasts: the drop landing at y >= 0 (sound 505, its cloud, the
// fade) and following the player 8 or 9 steps by level, the rise ending
// at -2002, the fade's colour levels, the skim's trail and its end over
// ground at -18, and the contact volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/q5_st1a/st1a_fixture.h"
#include "tests/q5_st1a/st1a_work_model.h"

namespace st1a_blast_test {

using namespace st1a_test;

constexpr uint32_t kClass = 0x8012192C, kInit = 0x80121968, kMove = 0x80121C14,
                   kFade = 0x80121ED4, kSkim = 0x801220D0, kSpark = 0x80122064;
constexpr uint32_t kStates = 0x8013310C, kSpeeds = 0x801330F0, kSkimFactor = 0x801330F4,
                   kAccels = 0x801330F8, kLimits = 0x80133100;
constexpr uint32_t kFx = 0x800A3B40 + 72 * 20;

class St1aBlastTest : public St1aTest {
 protected:
  St1aBlastTest() {
    put_words(kStates, {kInit, kMove, kFade, kSkim});
    // Speeds -100 (rise) and 0 (drop), accelerations -10 and 20, limits
    // -400 and 300.
    put_words(kSpeeds, {uint32_t(uint16_t(-100))});
    put_words(kAccels, {uint32_t(uint16_t(-10)) | 20u << 16});
    put_words(kLimits, {uint32_t(uint16_t(-400)) | 300u << 16});
    poke16(kSkimFactor, 512);
    blast = take(kPool268, 7, 70);
    poke8(blast, 1);
    poke8(blast + 2, 50);
    answer_import("rand", [](const port_test::import_call&) { return 0x23u; });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (fx != 0) as_allocated(fx, false);
      return fx;
    });
    answer_import("func_800318D8", [](const port_test::import_call&) { return 0u; });
    poke8(kLevelByte, 0);
  }
  void place(uint32_t subtype, int32_t x, int32_t y, int32_t z) {
    poke8(blast + 3, subtype);
    poke8(blast + 8, 0);
    put_svector(blast + 20, x, y, z);
  }
  int32_t y() { return peek_s16(blast + 22); }
  uint32_t blast = 0, fx = kFx;
  // The ground height the skim's stand-in answers (set by the skim's case).
  int32_t skim_ground = 0;

  // A swell effect as the landing and the trail hand it over: the
  // allocator's header, kind bytes +13/+14, flags 5, class 29 subtype 2, at
  // the given place.
  static std::vector<field_value> swell(uint32_t b13, uint32_t b14, int32_t x, int32_t y,
                                        int32_t z) {
    return merged({handed(),
                   {{13, 1, b13}, {14, 1, b14}, {0, 1, 5}, {2, 1, 29}, {3, 1, 2},
                    {56, 2, uint32_t(x) & 0xFFFF}, {58, 2, uint32_t(y) & 0xFFFF},
                    {60, 2, uint32_t(z) & 0xFFFF}}});
  }

  // One call as the blast plays it, run on a copy of the work
  // with the stand-ins' answers (rand 0x23, the 72-byte work `fx`): its
  // calls and its whole effect on the blast. Through the class routine the
  // state routine is the call's own call and its calls are its own.
  void run(uint32_t routine) {
    using port_test::expected_call;
    st1a_work_model::work_model<St1aBlastTest> work{this, bytes(blast, 268)};
    std::vector<uint8_t>& w = work.w;
    const std::vector<uint8_t> before = w;
    std::vector<expected_call> calls;
    uint32_t state_routine = routine;
    if (routine == kClass) {
      state_routine = peek32(kStates + 4 * w[8]);
      calls.push_back({state_routine, {blast}});
    }
    std::vector<expected_call> inner;
    // The swell the step hands over, when the allocator answers a work.
    std::vector<field_value> effect;
    bool handed = false;
    const auto copy_block = [&]() {
      for (uint32_t i = 0; i < 8; ++i) {
        w[52 + i] = w[28 + i];
        w[44 + i] = w[20 + i];
        w[60 + i] = w[36 + i];
      }
    };
    const auto spin = [&](uint32_t angle) {
      for (uint32_t k = 0; k < 9; ++k) work.s16(140 + 2 * k, k % 4 == 0 ? 512 : 0);
      inner.push_back({"RotMatrixY", {angle & 0xFFFF, blast + 140}});
      inner.push_back({"ScaleMatrix", {blast + 140, port_test::any_word}});
    };
    const auto volume = [&]() {
      inner.push_back({"func_800341BC", {blast + 20, 64, 0, 0xA000, w[1], blast + 196, 0x04000040, 0, 128}});
      work.s32(196, 0);
    };
    const uint32_t sub = w[3];
    if (state_routine == kInit) {
      const auto place_16 = [&]() {
        for (uint32_t k = 0; k < 3; ++k) {
          work.s32(28 + 4 * k, uint32_t(work.g16(20 + 2 * k)) << 16);
          work.s16(172 + 2 * k, work.g16(20 + 2 * k));
        }
      };
      if (sub > 1) {
        work.s16(70, 0);
        const int32_t factor = peek_s16(kSkimFactor);
        work.s16(68, (work.g16(68) * factor) >> 8);
        work.s16(72, (work.g16(72) * factor) >> 8);
        work.s32(120, 0x801330E4);
        for (uint32_t o = 188; o < 204; o += 4) work.s32(o, 0);
        work.s16(80, 0);
        work.s32(76, 0);
        place_16();
        copy_block();
        w[8] = 3;
      } else {
        for (uint32_t o = 188; o < 204; o += 4) work.s32(o, 0);
        work.s32(120, 0x801330E4);
        w[0] |= 0x06;
        inner.push_back({"func_8002F9C4", {blast, 0x80133108}});
        work.s16(68, 0);
        work.s16(110, 0);
        work.s16(76, 0);
        work.s16(72, 0);
        work.s16(70, peek_s16(kSpeeds + 2 * sub));
        work.s16(78, peek_s16(kAccels + 2 * sub));
        place_16();
        work.s16(80, 0);
        copy_block();
        work.s32(180, 0x02808080);
        w[8] += 1;
        inner.push_back({"rand", {}});
        w[9] = 0x23 & 15;
        spin((0x23 & 15) * 256);
        volume();
      }
    } else if (state_routine == kMove) {
      if (sub != 0 && work.g16(22) >= 0) {
        inner.push_back({"Sound_call2", {505, blast + 20}});
        w[10] = 8;
        w[8] += 1;
        inner.push_back({"func_80031618", {}});
        handed = true;
        effect = swell(1, 1, work.g16(20), work.g16(22), work.g16(24));
      } else if (sub == 0 && work.g16(22) <= -2002) {
        w[10] = 8;
        w[8] += 1;
      }
      copy_block();
      int32_t v = int16_t(work.g16(70) + work.g16(78));
      const int32_t limit = peek_s16(kLimits + 2 * sub);
      if (sub == 0 ? v < limit : v > limit) v = limit;
      work.s16(70, v);
      work.s16(20, work.g16(30));
      work.s16(172, work.g16(30));
      work.s16(24, work.g16(38));
      work.s16(176, work.g16(38));
      work.s32(32, work.g32(32) + uint32_t(v * 1024));
      work.s16(22, work.g16(34));
      work.s16(174, work.g16(34));
      const int32_t g = int16_t(work.g16(110) + 256);
      work.s16(110, g > 0 ? g : 0);
      if (sub != 0 && g <= (peek8(kLevelByte) >= 2 ? 2304 : 2048)) {
        work.s32(32, work.g32(32) + 0x400000);
        work.s32(28, uint32_t(peek16(kPlX)) << 16);
        work.s32(36, uint32_t(peek16(kPlZ)) << 16);
      }
      const uint32_t c = w[9];
      w[9] = uint8_t(c + 1);
      if (g > 4096) work.s16(110, 4096);
      spin(c * 256 + 256);
      volume();
    } else if (state_routine == kFade) {
      const uint32_t t = w[10];
      w[10] = uint8_t(t - 1);
      if (t == 1) inner.push_back({"func_800318D8", {blast}});
      const uint32_t c = w[9];
      w[9] = uint8_t(c + 1);
      const int32_t scale = std::clamp(work.g16(110) - 512, 0, 4096);
      work.s16(110, scale);
      spin(c * 256 + 256);
      if (sub == 0) work.s16(174, work.g16(174) - 128);
      const uint32_t level = uint32_t(scale) >> 5;
      work.s32(180, 0x02000000 | level << 16 | level << 8 | level);
    } else if (state_routine == kSkim) {
      inner.push_back({"func_80048EA4", {blast + 20, 0, 0, 0xFFFF}});
      if (skim_ground <= -18) {
        inner.push_back({"func_800318D8", {blast}});
      } else {
        copy_block();
        work.s32(28, work.g32(28) + (uint32_t(work.g16(68)) << 12));
        work.s32(32, work.g32(32) + (uint32_t(work.g16(70)) << 12));
        work.s32(36, work.g32(36) + (uint32_t(work.g16(72)) << 12));
        for (uint32_t k = 0; k < 3; ++k) {
          work.s16(20 + 2 * k, work.g16(30 + 4 * k));
          work.s16(172 + 2 * k, work.g16(30 + 4 * k));
        }
        inner.push_back({"func_80031618", {}});
        handed = true;
        effect = swell(0, sub != 2, work.g16(20), work.g16(22), work.g16(24));
      }
    }
    if (routine != kClass) calls = inner;
    const std::vector<field_value> writes = st1a_work_model::changed<field_value>(before, w);
    expect_calls(calls);
    expect_effect(blast, writes);
    if (handed && fx != 0) expect_effect(fx, effect);
    call(routine, blast);
  }
};

TEST_F(St1aBlastTest, SetUpBindsTheModelSpinsAndRegisters) {
  place(0, 10, -20, 30);
  run(kClass);
  EXPECT_EQ(peek8(blast + 8), 1u);
  EXPECT_EQ(peek8(blast + 2), 50u);
  EXPECT_EQ(peek8(blast) & 6, 6u);
  EXPECT_EQ(leading_args("func_8002F9C4", 2)[0], (std::vector<uint32_t>{blast, 0x80133108}));
  EXPECT_EQ(peek_s16(blast + 70), -100);
  EXPECT_EQ(peek_s16(blast + 78), -10);
  EXPECT_EQ(peek_s32(blast + 32), -20 * 65536);
  EXPECT_EQ(peek32(blast + 180), 0x02808080u);
  EXPECT_EQ(peek8(blast + 9), 3u);
  EXPECT_EQ(leading_args("RotMatrixY", 2)[0], (std::vector<uint32_t>{768, blast + 140}));
  EXPECT_EQ(peek16(blast + 140), 512u);
  EXPECT_EQ(leading_args("func_800341BC", 9)[0],
            (std::vector<uint32_t>{blast + 20, 64, 0, 0xA000, 70, blast + 196, 0x04000040, 0, 128}));
}

// The drop: landing tested on the previous position (y >= 0), then still
// one move; it follows the player while its scale is at most 2048 (2304 at
// level 2): 8 steps, or 9.
TEST_F(St1aBlastTest, TheDropFollowsThePlayerThenLandsAtZero) {
  const struct {
    uint32_t level, follow_steps;
  } cases[] = {{0, 8}, {1, 8}, {2, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    poke8(kLevelByte, c.level);
    put_svector(kPlX, 300, -500, 700);
    place(1, 300, -1500, 700);
    run(kInit);
    uint32_t follows = 0, falls = 0;
    for (int i = 0; i < 12; ++i) {
      put_svector(kPlX, 300 + 10 * (i + 1), -500, 750);
      const int32_t before = peek_s32(blast + 32);
      run(kMove);
      const int32_t fall = peek_s32(blast + 32) - before;
      if (fall >= 0x400000) ++follows;
      else if (fall > 0) ++falls;
    }
    EXPECT_EQ(follows, c.follow_steps);
    EXPECT_EQ(falls, 12 - c.follow_steps) << "it falls by its speed once it stops following";
    EXPECT_EQ(peek_s16(blast + 24), 750) << "it took the player's z";
    EXPECT_EQ(peek_s16(blast + 110), 3072);
  }
  // Landing: sound 505, the cloud, the fade; it still moves once.
  forget_calls();
  place(1, 5, 0, 6);
  run(kInit);
  run(kMove);
  EXPECT_EQ(peek8(blast + 8), 2u);
  EXPECT_EQ(peek8(blast + 10), 8u);
  EXPECT_EQ(leading_args("Sound_call2", 2), (std::vector<std::vector<uint32_t>>{{505, blast + 20}}));
  EXPECT_EQ(peek8(kFx), 5u);
  EXPECT_EQ(peek8(kFx + 2), 29u);
  EXPECT_EQ(peek8(kFx + 3), 2u);
  EXPECT_EQ(peek8(kFx + 13), 1u);
  EXPECT_EQ(peek8(kFx + 14), 1u);
  expect_svector(kFx + 56, 5, 0, 6);
  EXPECT_EQ(peek_s16(blast + 110), 256);
}

TEST_F(St1aBlastTest, TheRiseEndsAtMinus2002) {
  const struct {
    int32_t y;
    uint32_t state;
  } cases[] = {{-2001, 1}, {-2002, 2}, {-3000, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    place(0, 0, c.y, 0);
    run(kInit);
    run(kMove);
    EXPECT_EQ(peek8(blast + 8), c.state);
  }
  // The velocity is held at its least value.
  place(0, 0, 0, 0);
  run(kInit);
  poke16(blast + 70, uint16_t(-395));
  run(kMove);
  EXPECT_EQ(peek_s16(blast + 70), -400);
}

TEST_F(St1aBlastTest, TheFadeDimsByScaleAndReleasesOnItsEighthFrame) {
  place(0, 0, -2100, 0);
  run(kInit);
  poke8(blast + 8, 2);
  poke8(blast + 10, 8);
  poke16(blast + 110, 4096 + 512);
  poke16(blast + 174, 100);
  std::vector<uint32_t> colours;
  for (int i = 0; i < 9; ++i) {
    run(kFade);
    colours.push_back(peek32(blast + 180));
  }
  EXPECT_EQ(colours, (std::vector<uint32_t>{0x02808080, 0x02707070, 0x02606060, 0x02505050,
                                            0x02404040, 0x02303030, 0x02202020, 0x02101010,
                                            0x02000000}));
  EXPECT_EQ(leading_args("func_800318D8", 1), (std::vector<std::vector<uint32_t>>{{blast}}));
  EXPECT_EQ(peek_s16(blast + 174), 100 - 9 * 128);
}

// The skim: 1/16 of its scaled direction a frame, a cloud each frame (row
// 1 for subtypes above 2), released where the ground is at -18 or above.
TEST_F(St1aBlastTest, TheSkimLaysCloudsUntilTheGroundRises) {
  const struct {
    uint32_t subtype, damage_row;
  } cases[] = {{2, 0}, {3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    forget_calls();
    place(c.subtype, 100, -2, 200);
    poke16(blast + 68, 4096);
    poke16(blast + 70, 77);
    poke16(blast + 72, uint16_t(-2048));
    run(kClass);
    EXPECT_EQ(peek8(blast + 8), 3u);
    EXPECT_EQ(peek_s16(blast + 68), 8192);
    EXPECT_EQ(peek_s16(blast + 72), -4096);
    EXPECT_EQ(peek16(blast + 70), 0u);
    int32_t ground = -17;
    answer_import("func_80048EA4", [&](const port_test::import_call&) { return uint32_t(ground); });
    skim_ground = ground;
    run(kClass);
    expect_svector(blast + 20, 100 + 512, -2, 200 - 256);
    EXPECT_EQ(peek8(kFx + 2), 29u);
    EXPECT_EQ(peek8(kFx + 13), 0u);
    EXPECT_EQ(peek8(kFx + 14), c.damage_row);
    expect_svector(kFx + 56, 612, -2, -56);
    ground = -18;
    skim_ground = ground;
    run(kClass);
    EXPECT_EQ(leading_args("func_800318D8", 1), (std::vector<std::vector<uint32_t>>{{blast}}));
    expect_svector(blast + 20, 612, -2, -56);
    answer_import("func_80048EA4", [](const port_test::import_call&) { return 0u; });
    skim_ground = 0;
  }
  EXPECT_TRUE(calls_of("func_800341BC").empty());
}

// The contact volume at its own row: the same volume as the set-up's, at
// the position, then the hit record (+196) cleared; nothing else written.
TEST_F(St1aBlastTest, TheHitVolumeRowRegistersAndClearsTheRecord) {
  fill_pattern(blast + 2, 266);
  put_svector(blast + 20, -40, -700, 1234);
  poke32(blast + 196, 0x08000011);
  std::vector<uint8_t> after = bytes(blast, 268);
  for (uint32_t i = 0; i < 4; ++i) after[196 + i] = 0;
  const uint32_t slot = peek8(blast + 1);
  expect_calls({{"func_800341BC", {blast + 20, 64, 0, 0xA000, slot, blast + 196, 0x04000040, 0, 128}}});
  expect_effect(blast, {{196, 4, 0}});
  call(0x80122000, blast);
  EXPECT_EQ(leading_args("func_800341BC", 9),
            (std::vector<std::vector<uint32_t>>{
                {blast + 20, 64, 0, 0xA000, slot, blast + 196, 0x04000040, 0, 128}}));
  EXPECT_EQ(bytes(blast, 268), after);
}

// The blast's spark and the missile's (one body, two rows): a common
// effect at the work's position, nothing of the work changed; none with the
// pool full.
TEST_F(St1aBlastTest, TheSparkIsACommonEffectAtThePosition) {
  for (const uint32_t entry : {kSpark, 0x80122C5Cu}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    fx = kFx;
    put_svector(blast + 20, 1, -2, 3);
    const std::vector<uint8_t> work = bytes(blast, 268);
    expect_calls({{"func_80031618", {}}});
    expect_effect(blast, {});
    // The spark: the allocator's header, class 128 subtype 2, flags 5, at
    // the blast's place.
    expect_effect(kFx, merged({handed(), {{2, 2, 0x0280}, {0, 1, 5}, {56, 2, 1},
                                            {58, 2, uint16_t(-2)}, {60, 2, 3}}}));
    call(entry, blast);
    EXPECT_EQ(peek16(kFx + 2), 0x0280u);
    EXPECT_EQ(peek8(kFx), 5u);
    expect_svector(kFx + 56, 1, -2, 3);
    EXPECT_EQ(bytes(blast, 268), work);
    fx = 0;
    fill(kFx, 72, 0x3C);
    expect_calls({{"func_80031618", {}}});
    expect_effect(blast, {});
    call(entry, blast);
    EXPECT_EQ(bytes(kFx, 72), std::vector<uint8_t>(72, 0x3C));
  }
}

}  // namespace st1a_blast_test
