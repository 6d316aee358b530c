// Stage 0A's shooter, flyer and arc shot copies read the stage's tables:
// the shooter's model table by room, the bob offset by the frame counter's
// low three bits, the arc shot's frames from the table its kind bit 3
// picks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0a_flyer_shot_test {

constexpr uint32_t kFlyerMoveStep = 0x8010BB90;
constexpr uint32_t kFlyerMain = 0x8010B848;
constexpr uint32_t kArcShotInit = 0x8010FD54;
constexpr uint32_t kArcShotMain = 0x8010FCB8;
constexpr uint32_t kBob = 0x801161E8;
constexpr uint32_t kFlyerStates = 0x801161D8;
constexpr uint32_t kArcShotStates = 0x801163EC;
constexpr uint32_t kFrames = 0x801163D4;
constexpr uint32_t kFramesAlt = 0x801163E0;
constexpr uint32_t kFrameCounter = 0x1F800002;
constexpr uint32_t kFlyer = 0x8009F108;
constexpr uint32_t kShot = 0x8009CF88;
constexpr uint32_t kElsewhere = 0x801E0100;

class St0aFlyerShotTest : public port_test::StageLibraryTest {
 protected:
  St0aFlyerShotTest() : StageLibraryTest({&q5_st0a::kModule}) {
    load(&q5_st0a::kModule);
    for (const char* quiet : {"func_8002FEA4", "func_80031824", "func_80048DAC", "func_800341BC",
                              "func_80037738", "func_8002CA10", "func_80049C24", "func_8002C8CC",
                              "func_80032488", "func_800322A8"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 1000u; });
  }
};

// The bob offsets of 0x801161E8 repeat every 8 frames: counts that differ
// only above bit 2 give the same height.
TEST_F(St0aFlyerShotTest, TheFlyersBobRepeatsEveryEightFrames) {
  for (uint32_t i = 0; i < 8; ++i) poke16(kBob + 2 * i, 10 * i);
  for (const uint32_t counter : {0x0005u, 0x000Du, 0x1235u, 0x0002u}) {
    SCOPED_TRACE(counter);
    fill_pattern(kFlyer, 960);
    poke16(kFlyer + 22, 700);
    poke16(kFlyer + 68, 48);
    poke16(kFlyer + 70, 5);
    poke16(kFrameCounter, counter);
    // The move by the speeds, the map check, the ground 1000 under it: 700
    // lies in the band, so only the bob is added.
    expect_calls({{"func_8002FEA4", {kFlyer, 48, 5, 0}},
                  {"func_80048DAC", {kFlyer + 20}},
                  {"func_80048E6C", {kFlyer}}});
    expect_effect(kFlyer, {{22, 2, 700 + 10 * (counter & 7)}});
    call(kFlyerMoveStep, kFlyer);
    EXPECT_EQ(peek_s16(kFlyer + 22), 700 + 10 * int32_t(counter & 7));
  }
  fill_pattern(kFlyer, 960);
  poke8(kFlyer, 0x01);
  poke8(kFlyer + 8, 2);
  poke8(kFlyer + 11, 0);
  poke32(kFlyerStates + 8, kElsewhere);
  // The kept position (+44..+67 from +20..+43, +92..+99 from +84..+91), the
  // mode's routine, no shadow while not drawn, and the first frame's +11.
  {
    const std::vector<uint8_t> before = bytes(kFlyer, 960);
    std::vector<field_value> kept = {{11, 1, 1}};
    for (uint32_t i = 0; i < 24; ++i) kept.push_back({44 + i, 1, before[20 + i]});
    for (uint32_t i = 0; i < 8; ++i) kept.push_back({92 + i, 1, before[84 + i]});
    expect_calls({{kElsewhere, {kFlyer}}});
    expect_effect(kFlyer, kept);
  }
  call(kFlyerMain, kFlyer);
  ASSERT_FALSE(address_calls.empty());
  EXPECT_EQ(address_calls[0].address, kElsewhere);
}

// Kind bit 3 reads the second frame table only; the shot's main routine
// runs its state from 0x801163EC.
TEST_F(St0aFlyerShotTest, TheArcShotsSecondFrameTableByKindBit3) {
  for (uint32_t k = 0; k < 6; ++k) {
    poke16(kFrames + 2 * k, 0x1110);
    poke16(kFramesAlt + 2 * k, 0xC080);
  }
  for (const uint32_t kind : {0x01u, 0x09u}) {
    SCOPED_TRACE(kind);
    fill_pattern(kShot, 268);
    poke8(kShot, 1);
    poke8(kShot + 1, 0x27);
    poke8(kShot + 8, 0);
    poke8(kShot + 15, kind);
    put_svector(kShot + 20, -310, 45, 620);
    // A textured quad from the kind's frame table, at the position; the
    // large size 32 with damage 4; life 240; its volume, one map step.
    expect_calls({{"func_800341BC", {kShot + 20, 32, 0, 40960, 0x27, kShot + 188, 0x08000004, 0, 128}},
                  {"func_80049C24", {kShot}}});
    expect_effect(kShot, {{0, 1, 0x23},
                          {154, 2, 0},
                          {150, 2, kind == 0x09 ? 0xC080u : 0x1110u},
                          {140, 4, 0x2C808080},
                          {136, 4, 0x3D48000E},
                          {144, 2, uint32_t(-310) & 0xFFFF},
                          {146, 2, 45},
                          {148, 2, 620},
                          {152, 2, 32},
                          {14, 1, 4},
                          {188, 4, 0},
                          {120, 4, 0},
                          {16, 4, 0},
                          {11, 1, 240},
                          {8, 1, 1}});
    call(kArcShotInit, kShot);
    EXPECT_EQ(peek16(kShot + 150), kind == 0x09 ? 0xC080u : 0x1110u);
  }
  poke8(kShot + 8, 3);
  poke32(kArcShotStates + 12, kElsewhere);
  {
    const std::vector<uint8_t> before = bytes(kShot, 268);
    std::vector<field_value> kept;
    for (uint32_t i = 0; i < 24; ++i) kept.push_back({44 + i, 1, before[20 + i]});
    for (uint32_t i = 0; i < 8; ++i) kept.push_back({92 + i, 1, before[84 + i]});
    expect_calls({{kElsewhere, {kShot}}});
    expect_effect(kShot, kept);
  }
  call(kArcShotMain, kShot);
  ASSERT_FALSE(address_calls.empty());
  EXPECT_EQ(address_calls.back().address, kElsewhere);
}

// In room 0 of stage 0A the first shooter type binds its model from the
// 0x80190000 table (func_8002F9EC), in the other rooms from 0x8016C000.
TEST_F(St0aFlyerShotTest, TheShooterBindsItsModelByRoom) {
  constexpr uint32_t kShooterInit = 0x801094F8;
  constexpr uint32_t kStageByte = 0x800C1B60;
  poke32(0x80098844, 0x80181000);
  poke32(0x80181000, 0x80181100);
  for (const char* quiet : {"func_8002F9EC", "func_8002F9C4", "func_80036478", "func_80032304",
                            "func_8003346C", "rand", "func_80032538", "func_800341BC"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  struct room_case {
    uint32_t stage, room;
    const char* binder;
  };
  for (const room_case& c : {room_case{0x0A, 0, "func_8002F9EC"}, room_case{0x0A, 1, "func_8002F9C4"}}) {
    SCOPED_TRACE(c.room);
    import_calls.clear();
    fill_pattern(kFlyer, 960);
    poke8(kFlyer, 0x01);
    poke8(kFlyer + 2, 0);
    poke8(kFlyer + 3, 0);
    poke8(0x80181100 + 8, 3);
    poke8(kStageByte, c.stage);
    poke8(kStageByte + 1, c.room);
    expect_calls({{c.binder, {kFlyer, 0}},
                  {"func_80036478", {kFlyer + 768, 11, uint32_t(-96)}},
                  {"func_80032304", {kFlyer, 0, 0}},
                  {"func_8003346C", {kFlyer}}});
    // Class 0's hit points 3 x 16 into +110, +176 and +178.
    expect_effect(kFlyer, {{0, 1, 0x03},      {84, 2, 0},     {88, 2, 0},    {818, 1, 0x08},
                           {344, 2, 768},     {346, 2, 768},  {348, 2, 768}, {350, 2, 0x4210},
                           {812, 2, 0},       {784, 4, 0x00090002},          {788, 2, 4},
                           {827, 2, 0},       {824, 1, 0},    {752, 4, 0},   {756, 4, 0},
                           {822, 1, 0},       {816, 2, 0},    {808, 2, 0},   {810, 2, 0},
                           {110, 2, 48},      {176, 2, 48},   {178, 2, 48},  {172, 2, 0},
                           {120, 4, 0x80116188}, {116, 1, 0}, {8, 2, 1}});
    call(kShooterInit, kFlyer);
    EXPECT_EQ(calls_of("func_8002F9EC").size() + calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of(c.binder).size(), 1u);
    EXPECT_EQ(peek32(kFlyer + 120), 0x80116188u);
  }
}

}  // namespace st0a_flyer_shot_test
