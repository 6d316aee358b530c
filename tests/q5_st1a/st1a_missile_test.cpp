// Stage 1A's missile class: the set-up's sorting of the subtypes (0xFB and
// 0x7F are missiles), the charge growing 16 a frame for 29 frames at the
// owner's launch point, the launch toward the player point (one frame of
// charge gives scale 16), and the matrix's spin and heading.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/q5_st1a/st1a_fixture.h"

namespace st1a_missile_test {

using namespace st1a_test;

constexpr uint32_t kClass = 0x8012222C, kInit = 0x80122268, kCharge = 0x80122448,
                   kMatrix = 0x80122CC8;
constexpr uint32_t kStates = 0x80133134, kCollision = 0x8013311C, kSpeed = 0x80133128,
                   kAccel = 0x8013312C;
constexpr uint32_t kOwner = 0x800C3580 + 1444 * 3;
constexpr uint32_t kTarget = 0x800B5558;

class St1aMissileTest : public St1aTest {
 protected:
  St1aMissileTest() {
    put_words(kStates, {kInit, kCharge});
    poke16(kSpeed, 64);
    poke16(kAccel, uint16_t(-32));
    missile = take(kPool268, 9, 90);
    poke8(missile, 1);
    poke16(missile + 2, 0x0133);
    poke32(missile + 212, kOwner);
    poke32(missile + 184, kTarget);
    put_svector(kOwner + 504, 100, -300, 50);
    for (const char* name : {"RotMatrixYXZ", "func_80036B00"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
    answer_import("ratan2", [](const port_test::import_call& c) {
      return uint32_t(int32_t(c.args[0]) == 0 && int32_t(c.args[1]) == 0 ? 0 : 1024);
    });
    answer_import("VectorNormalS", [this](const port_test::import_call& c) {
      put_svector(c.args[1], 0, 0, 4096);
      return 0u;
    });
  }
  uint32_t missile = 0;

  static uint32_t word_of(const std::vector<uint8_t>& b, uint32_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
  }
  // The missile at its owner's launch point (owner +504, 8 bytes): the
  // place, its 16.16 form and its second copy.
  std::vector<field_value> at_launch_point() {
    const uint32_t x = peek16(kOwner + 504), y = peek16(kOwner + 506), z = peek16(kOwner + 508);
    return {{20, 4, peek32(kOwner + 504)}, {24, 4, peek32(kOwner + 508)},
            {172, 2, x}, {174, 2, y}, {176, 2, z},
            {28, 4, x << 16}, {32, 4, y << 16}, {36, 4, z << 16}};
  }
  // The missile's set-up over the work's bytes `b` before it: the collision
  // record, the cleared hit groups, shown, at the launch point with scale 0,
  // state 1 and one spin; the matrix scaled by 0.
  std::vector<field_value> missile_init(const std::vector<uint8_t>& b) {
    std::vector<field_value> out = at_launch_point();
    const uint32_t x = peek16(kOwner + 504), y = peek16(kOwner + 506), z = peek16(kOwner + 508);
    out.insert(out.end(), {{0, 1, uint32_t(b[0] | 0x06)}, {8, 1, 1}, {11, 1, uint8_t(b[11] + 1)},
                           {120, 4, kCollision}, {188, 4, 0}, {192, 4, 0}, {196, 4, 0},
                           {200, 4, 0}, {44, 4, peek32(kOwner + 504)}, {48, 4, peek32(kOwner + 508)},
                           {52, 4, x << 16}, {56, 4, y << 16}, {60, 4, z << 16},
                           {64, 4, word_of(b, 40)}, {178, 2, 0}, {180, 4, 0x02808080}});
    for (uint32_t k = 0; k < 18; k += 2) out.push_back({140 + k, 2, 0});
    return out;
  }
  // One charge frame's start: the old place, 16.16 x, y and z kept.
  static std::vector<field_value> charge_copies(const std::vector<uint8_t>& b) {
    std::vector<field_value> out;
    for (uint32_t k = 0; k < 8; k += 4)
      out.insert(out.end(), {{44 + k, 4, word_of(b, 20 + k)}, {52 + k, 4, word_of(b, 28 + k)},
                             {60 + k, 4, word_of(b, 36 + k)}});
    return out;
  }
};

TEST_F(St1aMissileTest, SetUpSortsTheSubtypes) {
  const struct {
    uint32_t subtype, state;
  } cases[] = {{0xFC, 10}, {0xFD, 9}, {0xFE, 8}, {0xFF, 7}, {0xFB, 1}, {0x7F, 1}, {1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    forget_calls();
    poke8(missile + 3, c.subtype);
    poke8(missile + 8, 0);
    poke8(missile, 1);
    const std::vector<uint8_t> before = bytes(missile, 268);
    std::vector<field_value> writes;
    switch (c.subtype) {
      case 0xFC: writes = {{8, 1, 10}}; break;  // the fog read answers nothing here
      case 0xFD: writes = {{8, 1, 9}}; break;
      case 0xFE: writes = {{8, 1, 8}, {10, 1, 0}, {11, 1, 16}}; break;
      case 0xFF: writes = {{8, 1, 7}, {0, 1, 0x27}, {11, 1, 128}, {180, 4, 0x02808080}}; break;
      default: writes = missile_init(before);
    }
    // The class routine runs state 0's routine from the table.
    expect_calls({{kInit, {missile}}});
    expect_effect(missile, writes);
    call(kClass, missile);
    EXPECT_EQ(peek8(missile + 8), c.state);
    EXPECT_EQ(calls_of("Sound_call2").size(), c.state == 1 ? 1u : 0u);
    if (c.state == 1) { EXPECT_EQ(peek8(missile), 0x07u) << "the missile is shown"; }
  }
  EXPECT_EQ(leading_args("func_8002F9C4", 2)[0], (std::vector<uint32_t>{missile, missile + 3}));
  EXPECT_EQ(peek32(missile + 120), kCollision);
  expect_svector(missile + 20, 100, -300, 50);
  expect_svector(missile + 44, 100, -300, 50);
  EXPECT_EQ(peek_s32(missile + 32), -300 * 65536);
  EXPECT_EQ(peek16(missile + 178), 0u);
  EXPECT_EQ(peek16(missile + 68), 0u);
  EXPECT_EQ(peek16(missile + 72), 0u);
  EXPECT_EQ(leading_args("Sound_call2", 2)[0], (std::vector<uint32_t>{500, missile + 20}));
  // The effects' own starts.
  poke8(missile + 3, 0xFE);
  poke8(missile + 8, 0);
  poke8(missile + 10, 0x5A);
  expect_effect(missile, {{8, 1, 8}, {10, 1, 0}, {11, 1, 16}});
  call(kInit, missile);
  EXPECT_EQ(peek8(missile + 10), 0u);
  EXPECT_EQ(peek8(missile + 11), 16u);
  poke8(missile + 3, 0xFF);
  poke8(missile + 8, 0);
  poke8(missile, 1);
  poke32(missile + 180, 0);
  expect_effect(missile, {{8, 1, 7}, {0, 1, 0x27}, {11, 1, 128}, {180, 4, 0x02808080}});
  call(kInit, missile);
  EXPECT_EQ(peek8(missile + 11), 128u);
  EXPECT_EQ(peek8(missile) & 0x26, 0x26u);
  poke8(missile + 3, 0xFC);
  poke8(missile + 8, 0);
  forget_calls();
  // The current fog read into +44 (answered without a store here).
  expect_calls({{"func_80036B00", {missile + 44}}});
  expect_effect(missile, {{8, 1, 10}});
  call(kInit, missile);
  EXPECT_EQ(leading_args("func_80036B00", 1), (std::vector<std::vector<uint32_t>>{{missile + 44}}));
}

// 16 a frame while the counter is below 30: 464 after 29 frames and still
// after 40; the position follows the launch point.
TEST_F(St1aMissileTest, TheChargeGrowsTo464AndFollowsTheLaunchPoint) {
  poke8(missile + 3, 1);
  expect_calls({{kInit, {missile}}});
  expect_effect(missile, missile_init(bytes(missile, 268)));
  call(kClass, missile);
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    put_svector(kOwner + 504, 100 + i, -300, 50);
    const std::vector<uint8_t> before = bytes(missile, 268);
    std::vector<field_value> writes = charge_copies(before);
    const std::vector<field_value> place = at_launch_point();
    writes.insert(writes.end(), place.begin(), place.end());
    writes.insert(writes.end(), {{10, 1, uint32_t(i + 1)},
                                 {11, 1, uint8_t(before[11] + 1)},
                                 {178, 2, uint32_t(16 * std::min(i + 1, 29))}});
    // The class routine runs state 1's routine; the matrix stays scaled to 0.
    expect_calls({{kCharge, {missile}}});
    expect_effect(missile, writes);
    call(kClass, missile);
  }
  EXPECT_EQ(peek_s16(missile + 178), 464);
  EXPECT_EQ(peek8(missile + 10), 40u);
  EXPECT_EQ(peek8(missile + 8), 1u);
  expect_svector(missile + 20, 139, -300, 50);
  expect_svector(missile + 172, 139, -300, 50);
  EXPECT_EQ(peek_s32(missile + 28), 139 * 65536);
}

// Launched in its first charge frame: scale 16, sound 501, state 5, the
// direction to the player point, speed and acceleration from the data.
TEST_F(St1aMissileTest, ALaunchInTheFirstFrameFliesAtScale16) {
  poke8(missile + 3, 1);
  expect_calls({{kInit, {missile}}});
  expect_effect(missile, missile_init(bytes(missile, 268)));
  call(kClass, missile);
  poke8(missile + 12, 1);
  poke16(missile + 74, 0x5A5A);
  put_svector(kTarget, 100, -300, 950);
  const std::vector<uint8_t> before = bytes(missile, 268);
  std::vector<field_value> writes = charge_copies(before);
  const std::vector<field_value> place = at_launch_point();
  writes.insert(writes.end(), place.begin(), place.end());
  // The direction (0, 0, 4096) kept at +204 with the halfword after it,
  // velocity and acceleration from it by the speed 64 and -32.
  writes.insert(writes.end(), {{8, 1, 5}, {10, 1, 0}, {11, 1, uint8_t(before[11] + 1)},
                               {12, 1, 0}, {178, 2, 16}, {204, 2, 0}, {206, 2, 0},
                               {208, 2, 4096}, {210, 2, 0x5A5A}, {110, 2, 64},
                               {68, 2, 0}, {70, 2, 0}, {72, 2, 16384},
                               {76, 2, 0}, {78, 2, 0}, {80, 2, uint16_t(-8192)}});
  expect_calls({{kCharge, {missile}}});
  expect_effect(missile, writes);
  call(kClass, missile);
  EXPECT_EQ(peek_s16(missile + 178), 16);
  EXPECT_EQ(peek8(missile + 8), 5u);
  EXPECT_EQ(peek8(missile + 10), 0u);
  EXPECT_EQ(peek8(missile + 12), 0u);
  EXPECT_EQ(leading_args("Sound_call2", 2).back(), (std::vector<uint32_t>{501, missile + 20}));
  const auto normal = calls_of("VectorNormalS");
  ASSERT_EQ(normal.size(), 1u);
  EXPECT_EQ(words(normal[0].args[0], 3), (std::vector<uint32_t>{0, 0, 900}));
  expect_svector(missile + 204, 0, 0, 4096);
  EXPECT_EQ(peek16(missile + 110), 64u);
  expect_svector(missile + 68, 0, 0, 16384);    // 4096 × 64 / 16
  expect_svector(missile + 76, 0, 0, -8192);    // 4096 × -32 / 16
}

TEST_F(St1aMissileTest, TheMatrixSpinsByTheCounterAndTurnsToTheHeading) {
  const struct {
    uint32_t spin;
    int16_t vx, vz;
    uint32_t pitch, heading;
  } cases[] = {{200, 0, 0, 25600, 2048}, {255, 5, 9, 32640, 3072}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spin);
    poke8(missile + 11, c.spin);
    poke16(missile + 68, uint16_t(c.vx));
    poke16(missile + 72, uint16_t(c.vz));
    poke16(missile + 178, 300);
    std::vector<uint32_t> angles;
    answer_import("RotMatrixYXZ", [&](const port_test::import_call& k) {
      angles = {peek16(k.args[0]), peek16(k.args[0] + 2), peek16(k.args[0] + 4)};
      EXPECT_EQ(k.args[1], missile + 140);
      return 0u;
    });
    std::vector<int32_t> scale;
    answer_import("ScaleMatrix", [&](const port_test::import_call& k) {
      scale = {peek_s32(k.args[1]), peek_s32(k.args[1] + 4), peek_s32(k.args[1] + 8)};
      return 0u;
    });
    // The angles and the scale lie on the routine's frame.
    expect_calls({{"ratan2", {uint32_t(int32_t(c.vx)), uint32_t(int32_t(c.vz))}},
                  {"RotMatrixYXZ", {port_test::any_word, missile + 140}},
                  {"ScaleMatrix", {missile + 140, port_test::any_word}}});
    call(kMatrix, missile);
    EXPECT_EQ(angles, (std::vector<uint32_t>{c.pitch, c.heading, 0}));
    EXPECT_EQ(scale, (std::vector<int32_t>{300, 300, 300}));
    answer_import("RotMatrixYXZ", [](const port_test::import_call&) { return 0u; });
    answer_import("ScaleMatrix", [](const port_test::import_call&) { return 0u; });
  }
}

}  // namespace st1a_missile_test
