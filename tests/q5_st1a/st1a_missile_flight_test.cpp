// Stage 1A's missile flight, burst and effects: the contact frame still
// spawning its puff and homing, the 26750 quartering of a far target, the
// end on the 60th frame, the burst's fan (3 or 5 by level, none below
// y -30) and fade, the attack word by level, the flash, the puff and the
// fog change (length 0 releases at once).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/q5_st1a/st1a_fixture.h"

namespace st1a_missile_flight_test {

using namespace st1a_test;

constexpr uint32_t kFly = 0x801226E4, kBurst = 0x80122A24, kFlash = 0x80122D44,
                   kPuff = 0x80122DA4, kFog = 0x80122DEC, kFog2 = 0x80122FA0;
constexpr uint32_t kAccel = 0x8013312C, kLimit = 0x80133130, kFan = 0x80133160;
constexpr uint32_t kTarget = 0x800B5558;

class St1aMissileFlightTest : public St1aTest {
 protected:
  St1aMissileFlightTest() {
    poke16(kAccel, 10);
    poke16(kLimit, 100);
    put_words(kFan, {uint32_t(uint16_t(-200)) | 0u << 16, 200u | uint32_t(uint16_t(-400)) << 16, 400});
    missile = take(kPool268, 11, 33);
    poke8(missile, 1);
    poke16(missile + 2, 0x0133);
    poke8(missile + 8, 5);
    poke32(missile + 184, kTarget);
    poke16(missile + 110, 64);
    poke16(missile + 178, 200);
    put_svector(missile + 204, 0, 0, 4096);
    for (const char* name : {"RotMatrixYXZ", "ratan2", "func_800318D8", "func_80036A88"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80037694", [this](const port_test::import_call&) { return contact; });
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (works.empty()) return 0u;
      const uint32_t w = works.front();
      works.erase(works.begin());
      as_allocated(w, true);
      return w;
    });
    answer_import("VectorNormalS", [this](const port_test::import_call& c) {
      put_svector(c.args[1], 0, 0, 4096);
      return 0u;
    });
    answer_import("func_80033F04", [this](const port_test::import_call& c) {
      put_svector(c.args[0], 0, 0, 4096);
      return 0u;
    });
    answer_import("rsin", [](const port_test::import_call& c) { return c.args[0]; });
    answer_import("rcos", [](const port_test::import_call& c) { return c.args[0] + 1; });
    poke8(kLevelByte, 0);
  }
  uint32_t missile = 0, contact = 0;
  std::vector<uint32_t> works;

  // One flight frame's calls and whole effect on the missile, from what it
  // holds before the frame, with the stand-ins' unit vectors (0, 0, 4096)
  // for the aim and the new direction; `contact` says the frame's contact
  // ends the flight.
  void expect_fly(bool ended_by_contact) {
    const std::vector<uint8_t> b = bytes(missile, 268);
    const auto w32 = [&](uint32_t o) {
      return uint32_t(b[o]) | uint32_t(b[o + 1]) << 8 | uint32_t(b[o + 2]) << 16 |
             uint32_t(b[o + 3]) << 24;
    };
    const auto s16 = [&](uint32_t o) { return int32_t(int16_t(b[o] | b[o + 1] << 8)); };
    uint32_t state = b[8], b9 = b[9], b10 = b[10], b11 = b[11];
    if (ended_by_contact) {
      state += 1;
      b9 = b10 = b11 = 0;
    }
    using port_test::any_word;
    std::vector<port_test::expected_call> calls = {{"func_80037694", {missile, 0}}};
    if ((b10 & 7) == 0) {
      calls.push_back({"func_80031518", {}});
      // The trail puff: class 0x33 subtype -2, flags 1, its position copy
      // the missile's place before the move.
      if (!works.empty()) {
        std::vector<field_value> puff = {{2, 2, 0xFE33}, {0, 1, 1}};
        for (uint32_t i = 0; i < 8; ++i) puff.push_back({172 + i, 1, b[20 + i]});
        expect_effect(works.front(), merged({handed(true), puff}));
      }
    }
    std::vector<field_value> out = {{52, 4, w32(28)}, {56, 4, w32(32)}, {44, 4, w32(20)},
                                    {48, 4, w32(24)}, {60, 4, w32(36)}, {64, 4, w32(40)}};
    uint32_t t = b10 + 1;
    int32_t vx = s16(68), vy = s16(70), vz = s16(72);
    if (t <= 59) {
      if (t <= 9) {
        calls.push_back({"VectorNormalS", {any_word, any_word}});
        calls.push_back({"func_80033F04", {any_word, any_word, missile + 204, 357, 267413978}});
        const int32_t speed = s16(110);
        vx = 0;
        vy = 0;
        vz = int16_t(4096 * speed >> 4);
        out.insert(out.end(), {{204, 2, 0}, {206, 2, 0}, {208, 2, 4096}, {210, 2, 0},
                               {68, 2, 0}, {70, 2, 0}, {72, 2, uint16_t(vz)},
                               {110, 2, uint32_t(std::min(speed + 10, 100))}});
      }
      const uint32_t x = w32(28) + (uint32_t(vx) << 8), y = w32(32) + (uint32_t(vy) << 8),
                     z = w32(36) + (uint32_t(vz) << 8);
      out.insert(out.end(), {{28, 4, x}, {32, 4, y}, {36, 4, z}, {20, 2, x >> 16},
                             {22, 2, y >> 16}, {24, 2, z >> 16}, {172, 2, x >> 16},
                             {174, 2, y >> 16}, {176, 2, z >> 16}});
    } else {
      state += 1;
      b9 = b11 = 0;
      t = 0;
    }
    out.insert(out.end(), {{8, 1, state}, {9, 1, b9}, {10, 1, t}, {11, 1, uint8_t(b11 + 1)},
                           {196, 4, 0}});
    // The matrix from the velocity (its turn and scale answered without
    // stores here) and the attack volume of half the scale.
    calls.insert(calls.end(),
                 {{"ratan2", {uint32_t(vx), uint32_t(vz)}},
                  {"RotMatrixYXZ", {any_word, missile + 140}},
                  {"ScaleMatrix", {missile + 140, any_word}},
                  {"func_800341BC", {missile + 20, uint32_t(s16(178) / 2), 0, 0xA000, b[1],
                                     missile + 196, 0x040A0040, 0, 128}}});
    expect_calls(calls);
    expect_effect(missile, out);
  }
};

// Contact: the burst follows, but this frame still spawns a puff (the count
// reset), homes once and registers the volume.
TEST_F(St1aMissileFlightTest, AContactFrameStillPuffsHomesAndRegisters) {
  const uint32_t puff = kPool268.work(20);
  works = {puff};
  poke8(missile + 10, 4);
  poke8(missile + 11, 9);
  put_svector(missile + 20, 10, -100, 20);
  poke32(missile + 28, 10u << 16);
  poke32(missile + 32, uint32_t(-100) << 16);
  poke32(missile + 36, 20u << 16);
  contact = 5;
  const std::vector<uint8_t> puff_place = bytes(puff + 20, 8);
  expect_fly(true);
  call(kFly, missile);
  EXPECT_EQ(peek8(missile + 8), 6u);
  EXPECT_EQ(peek16(puff + 2), 0xFE33u);
  EXPECT_EQ(peek8(puff), 1u);
  expect_svector(puff + 172, 10, -100, 20);
  EXPECT_EQ(bytes(puff + 20, 8), puff_place) << "the puff's own place is not set";
  EXPECT_EQ(peek8(missile + 10), 1u);
  EXPECT_EQ(peek8(missile + 11), 1u);
  EXPECT_EQ(peek_s16(missile + 72), 4096 * 64 / 16);
  expect_svector(missile + 20, 10, -100, 20 + 64);
  EXPECT_EQ(peek16(missile + 110), 74u);
  EXPECT_EQ(leading_args("func_800341BC", 9)[0],
            (std::vector<uint32_t>{missile + 20, 100, 0, 0xA000, 33, missile + 196, 0x040A0040, 0, 128}));
  // A contact of 0x7FFF without a touch on record does not end the flight.
  poke8(missile + 8, 5);
  contact = 0x7FFF;
  poke32(missile + 196, 0x00FFFFFF);
  expect_fly(false);
  call(kFly, missile);
  EXPECT_EQ(peek8(missile + 8), 5u);
}

TEST_F(St1aMissileFlightTest, AFarTargetIsQuarteredBeforeNormalising) {
  const struct {
    int32_t dx;
    std::vector<int32_t> vector;
  } cases[] = {{26750, {26750, 0, 0}}, {26751, {6687, 0, 0}}, {-26751, {-6688, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    forget_calls();
    poke8(missile + 10, 1);
    put_svector(missile + 20, 0, 0, 0);
    put_svector(kTarget, c.dx, 0, 0);
    expect_fly(false);
    call(kFly, missile);
    const auto normal = calls_of("VectorNormalS");
    ASSERT_EQ(normal.size(), 1u);
    EXPECT_EQ(peek_s32(normal[0].args[0]), c.vector[0]);
  }
}

// Straight from frame 10 to 59 with the stored velocity; the 60th frame
// starts the burst; the speed stops at its limit.
TEST_F(St1aMissileFlightTest, TheFlightEndsOnItsSixtiethFrame) {
  poke16(missile + 110, 95);
  put_svector(missile + 20, 30, -40, 50);
  put_words(missile + 28, {30u << 16 | 0x1234, uint32_t(-40) << 16, 50u << 16 | 0x8000});
  for (int i = 0; i < 9; ++i) {
    expect_fly(false);
    call(kFly, missile);
  }
  EXPECT_EQ(peek16(missile + 110), 100u);
  EXPECT_EQ(calls_of("VectorNormalS").size(), 9u);
  for (int i = 0; i < 50; ++i) {
    expect_fly(false);
    call(kFly, missile);
  }
  EXPECT_EQ(peek8(missile + 8), 5u);
  EXPECT_EQ(calls_of("VectorNormalS").size(), 9u);
  expect_fly(false);
  call(kFly, missile);
  EXPECT_EQ(peek8(missile + 8), 6u);
  EXPECT_EQ(calls_of("func_80031518").size(), 8u);  // a puff every 8 frames
}

TEST_F(St1aMissileFlightTest, TheBurstThrowsItsFanByLevelAboveYMinus30) {
  const struct {
    uint32_t level;
    int32_t y;
    uint32_t blasts;
  } cases[] = {{0, -30, 3}, {1, 0, 3}, {2, -30, 5}, {2, -31, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level * 100 - c.y);
    forget_calls();
    poke8(kLevelByte, c.level);
    put_svector(missile + 20, 7, c.y, 9);
    poke8(missile + 9, 0);
    works.clear();
    for (uint32_t k = 0; k < 5; ++k) works.push_back(kPool268.work(20 + k));
    // The first frame: the sound and the fan of blasts from the heading to
    // the player (answered 0 here), each turned by its offset.
    std::vector<port_test::expected_call> calls;
    if (c.blasts) {
      const int32_t dx = peek_s16(0x800B51C4) - 7, dz = peek_s16(0x800B51C8) - 9;
      calls = {{"Sound_call2", {502, missile + 20}}, {"ratan2", {uint32_t(dx), uint32_t(dz)}}};
      const int32_t fan[] = {-200, 0, 200, -400, 400};
      for (uint32_t k = 0; k < c.blasts; ++k) {
        calls.insert(calls.end(), {{"func_80031518", {}}, {"rsin", {uint32_t(fan[k])}},
                                   {"rcos", {uint32_t(fan[k])}}});
        // A skimming blast (class 0x32 subtype 3), flags 1, along the fan's
        // angle (the stand-ins' sine b, cosine b + 1), at the burst's place.
        std::vector<field_value> blast = {{2, 2, 0x0332}, {0, 1, 1},
                                          {68, 2, uint32_t(fan[k]) & 0xFFFF}, {70, 2, 0},
                                          {72, 2, uint32_t(fan[k] + 1) & 0xFFFF}};
        for (uint32_t i = 0; i < 8; ++i) blast.push_back({20 + i, 1, peek8(missile + 20 + i)});
        expect_effect(works[k], merged({handed(true), blast}));
      }
    }
    expect_calls(calls);
    expect_effect(missile, {{9, 1, 1}, {10, 1, 16}, {180, 4, 0x02808080}});
    call(kBurst, missile);
    EXPECT_EQ(calls_of("func_80031518").size(), c.blasts);
    EXPECT_EQ(calls_of("Sound_call2").size(), c.blasts ? 1u : 0u);
    EXPECT_EQ(peek32(missile + 180), 0x02808080u);
    EXPECT_EQ(peek8(missile + 10), 16u);
    const int16_t fan[] = {-200, 0, 200, -400, 400};
    for (uint32_t k = 0; k < c.blasts; ++k) {
      const uint32_t b = kPool268.work(20 + k);
      EXPECT_EQ(peek16(b + 2), 0x0332u);
      EXPECT_EQ(peek8(b), 1u);
      EXPECT_EQ(peek_s16(b + 68), fan[k]);
      EXPECT_EQ(peek_s16(b + 72), fan[k] + 1);
      expect_svector(b + 20, 7, c.y, 9);
    }
  }
  // The fade: 16 more frames, released on the last, its colour written.
  for (uint32_t left = 15; left + 1 > 0; --left) {
    if (left == 0) expect_calls({{"func_800318D8", {missile}}});
    expect_effect(missile, {{10, 1, left}, {180, 4, left * 0x080808 | 0x02000000}});
    call(kBurst, missile);
  }
  EXPECT_EQ(peek32(missile + 180), 0x02000000u);
  EXPECT_EQ(calls_of("func_800318D8").size(), 1u);
  // Level 2's volume.
  forget_calls();
  poke32(missile + 196, 0x01020304);
  expect_calls({{"func_800341BC", {missile + 20, 100, 0, 0xA000, 33, missile + 196, 0x040A0060, 0,
                                   128}}});
  expect_effect(missile, {{196, 4, 0}});
  call(0x80122BC8, missile);
  EXPECT_EQ(calls_of("func_800341BC")[0].args[6], 0x040A0060u);
}

TEST_F(St1aMissileFlightTest, FlashPuffAndFogRunTheirFrames) {
  poke8(missile + 11, 128);
  std::vector<uint32_t> colours;
  for (uint32_t grey : {96u, 64u, 32u, 0u}) {
    if (grey == 0) {
      expect_calls({{"func_800318D8", {missile}}});
      expect_effect(missile, {{11, 1, 0}});
    } else {
      expect_effect(missile, {{11, 1, grey}, {180, 4, grey * 0x010101 | 0x02000000}});
    }
    call(kFlash, missile);
    colours.push_back(peek32(missile + 180));
  }
  EXPECT_EQ(colours, (std::vector<uint32_t>{0x02606060, 0x02404040, 0x02202020, 0x02202020}));
  EXPECT_EQ(calls_of("func_800318D8").size(), 1u);
  forget_calls();
  poke16(missile + 10, 4096);
  int frames = 0;
  while (calls_of("func_800318D8").empty() && frames < 40) {
    const uint32_t grown = peek8(missile + 11) + 8;
    if (grown >= 240) expect_calls({{"func_800318D8", {missile}}});
    expect_effect(missile, {{10, 1, uint8_t(peek8(missile + 10) + 8)}, {11, 1, uint8_t(grown)}});
    call(kPuff, missile);
    ++frames;
  }
  EXPECT_EQ(frames, 28);
  // The fog change: length 0 releases at once; length 2 runs 3 frames.
  for (uint32_t routine : {kFog, kFog2}) {
    forget_calls();
    poke8(missile + 10, 0);
    poke8(missile + 11, 0);
    expect_calls({{"func_800318D8", {missile}}});
    expect_effect(missile, {});
    call(routine, missile);
    EXPECT_TRUE(calls_of("func_80036A88").empty());
    EXPECT_EQ(calls_of("func_800318D8").size(), 1u);
    forget_calls();
    poke8(missile + 11, 2);
    put_svector(missile + 20, 100, 50, 0);
    poke16(missile + 26, 3000);
    put_svector(missile + 44, 0, 150, 9);
    poke16(missile + 50, 1000);
    const std::vector<std::vector<uint32_t>> steps = {{0, 150, 9, 1000}, {50, 100, 4, 2000},
                                                      {100, 50, 0, 3000}};
    for (uint32_t k = 0; k < 3; ++k) {
      std::vector<port_test::expected_call> calls = {
          {"func_80036A88", {steps[k][0], steps[k][1], steps[k][2], steps[k][3]}}};
      if (k == 2) calls.push_back({"func_800318D8", {missile}});
      expect_calls(calls);
      expect_effect(missile, {{10, 1, k + 1}});
      call(routine, missile);
    }
    EXPECT_EQ(leading_args("func_80036A88", 4),
              (std::vector<std::vector<uint32_t>>{{0, 150, 9, 1000}, {50, 100, 4, 2000}, {100, 50, 0, 3000}}));
    EXPECT_EQ(calls_of("func_800318D8").size(), 1u);
  }
}

}  // namespace st1a_missile_flight_test
