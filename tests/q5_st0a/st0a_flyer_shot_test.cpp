// Stage 0A's shooter, flyer and arc shot copies read the stage's tables:
// the shooter's model table by room, the bob offset by the frame counter's
// low three bits, the arc shot's frames from the table its kind bit 3
// picks.
#include <gtest/gtest.h>

#include <cstdint>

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
    fill(kFlyer, 960, 0);
    poke16(kFlyer + 22, 700);
    poke16(kFrameCounter, counter);
    call(kFlyerMoveStep, kFlyer);
    EXPECT_EQ(peek_s16(kFlyer + 22), 700 + 10 * int32_t(counter & 7));
  }
  poke8(kFlyer + 8, 2);
  poke32(kFlyerStates + 8, kElsewhere);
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
    fill(kShot, 268, 0);
    poke8(kShot, 1);
    poke8(kShot + 15, kind);
    call(kArcShotInit, kShot);
    EXPECT_EQ(peek16(kShot + 150), kind == 0x09 ? 0xC080u : 0x1110u);
  }
  poke8(kShot + 8, 3);
  poke32(kArcShotStates + 12, kElsewhere);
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
    fill(kFlyer, 960, 0);
    poke8(kStageByte, c.stage);
    poke8(kStageByte + 1, c.room);
    call(kShooterInit, kFlyer);
    EXPECT_EQ(calls_of("func_8002F9EC").size() + calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of(c.binder).size(), 1u);
    EXPECT_EQ(peek32(kFlyer + 120), 0x80116188u);
  }
}

}  // namespace st0a_flyer_shot_test
