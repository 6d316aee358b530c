// Stage 13's ruin gimmicks at this stage's own addresses: the pressure
// plate's press and hold with the flag its placement names, the door's
// wait for a near player inside its wedge and its swing open, and the
// crumbling block that cracks under its rider.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st13/st13_fixture.h"

namespace st13_gimmicks_test {

using st13_fixture::write;

constexpr uint32_t kWork = 0x800BF118 + 6 * 80;
constexpr uint32_t kWorkBytes = 80;
constexpr uint32_t kPress = 0x80107340, kHold = 0x80107410;
constexpr uint32_t kDoorWait = 0x80106FA8, kDoorOpen = 0x801070D8;

class St13GimmicksTest : public st13_fixture::St13WorkTest {
 protected:
  St13GimmicksTest() { record({"Sound_call2", "func_8003AC9C"}); }
  void fresh() {
    fill_pattern(kWork, kWorkBytes);
    put_halves(kWork + 56, {0x0610, -0x0040, 0x0B30});
    import_calls.clear();
  }
  void run_and_expect(uint32_t address, const std::vector<write>& writes) {
    St13WorkTest::run_and_expect(address, kWork, kWorkBytes, writes);
  }
};

// The press: placements 0, 1 and 2 hold flags 1541, 1542 and 1540, the
// first press of a clear flag sounding 286 at the plate; any other holds
// none. Every press re-arms 128 frames down at scale 16.
TEST_F(St13GimmicksTest, ThePlatePressesAndHoldsItsFlag) {
  const struct {
    uint32_t placement, flag;
    bool already;
  } cases[] = {{0, 1541, false}, {1, 1542, true}, {2, 1540, false}, {7, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.placement);
    for (uint32_t f : {1540u, 1541u, 1542u}) set_flag(f, false);
    if (c.flag) set_flag(c.flag, c.already);
    fresh();
    poke8(kWork + 5, c.placement);
    poke8(kWork + 9, 1);
    std::vector<port_test::expected_call> calls;
    if (c.flag) {
      calls.push_back({"Sce_flag_test", {c.flag}});
      if (!c.already) calls.push_back({"Sound_call2", {286, kWork + 56}});
      calls.push_back({"Sce_flag_on", {c.flag}});
    }
    expect_calls(calls);
    run_and_expect(kPress, {{11, 1, 128}, {9, 1, 2}, {44, 4, 16}});
    if (c.flag) { EXPECT_TRUE(flag(c.flag)); }
    for (uint32_t f : {1540u, 1541u, 1542u})
      if (f != c.flag) { EXPECT_FALSE(flag(f)) << f; }
    const bool sounds = c.flag != 0 && !c.already;
    EXPECT_EQ(args_of("Sound_call2"), sounds ? std::vector<uint32_t>{286} : std::vector<uint32_t>{});
    if (sounds) { EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{kWork + 56}); }
  }

  // The hold counts down, then springs up and lets the flag go.
  set_flag(1542);
  fresh();
  poke8(kWork + 5, 1);
  poke8(kWork + 9, 2);
  poke8(kWork + 11, 5);
  expect_calls({});
  run_and_expect(kHold, {{11, 1, 4}});
  EXPECT_TRUE(flag(1542));
  poke8(kWork + 11, 0);
  expect_calls({{"Sce_flag_off", {1542}}});
  run_and_expect(kHold, {{9, 1, 0}, {44, 4, 4096}});
  EXPECT_FALSE(flag(1542));
}

// The swing: 80 a frame from 0 (0, 4016, 3936, ...) and open at 3072.
TEST_F(St13GimmicksTest, TheDoorSwingsOpenAQuarterTurn) {
  const struct {
    uint32_t swing;
    std::vector<write> w;
  } cases[] = {
      {0, {{52, 2, 4016}}},
      {3200, {{52, 2, 3120}}},
      {3152, {{52, 2, 3072}, {9, 1, 2}}},
      {3100, {{52, 2, 3072}, {9, 1, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.swing);
    fresh();
    poke8(kWork + 9, 1);
    poke16(kWork + 52, c.swing);
    expect_calls({});
    run_and_expect(kDoorOpen, c.w);
  }
}

// The wait: a player nearer than 900 and inside the wedge of 256 around the
// facing + 1024 opens it: behaviour 1, the open model on its cell, sound 373.
TEST_F(St13GimmicksTest, TheDoorOpensForANearPlayerInItsWedge) {
  const struct {
    uint32_t distance, wedge;
    bool opens;
  } cases[] = {{900, 1, false}, {899, 0, false}, {899, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " " << c.wedge);
    answer_import("func_800302E4", [&](const port_test::import_call&) { return c.distance; });
    std::vector<std::vector<uint32_t>> cones;
    answer_import("func_80031DCC", [&](const port_test::import_call& k) {
      cones.push_back({k.args[1] & 0xFFFF, k.args[2], k.args[3]});
      return c.wedge;
    });
    answer_import("func_80048D08", [](const port_test::import_call&) { return 0x8015C0A8u; });
    fresh();
    poke8(kWork + 9, 0);
    poke8(kWork + 12, 0);
    poke16(kWork + 50, 0x0300);
    // The distance; near, the wedge about the facing + 1024 (0x0700); open:
    // door 0's cell point in room 2's grid takes the open data 0x60302.
    std::vector<port_test::expected_call> calls{{"func_800302E4", {0x800B51C4, kWork + 56}}};
    if (c.distance < 900)
      calls.push_back({"func_80031DCC", {port_test::any_word, 0x0700, 256, 0x800B51CC}});
    if (c.opens)
      calls.insert(calls.end(), {{"func_80048D08", {2, port_test::any_word}},
                                 {"func_8003AC9C", {0x8015C0A8, 0x60302}},
                                 {"Sound_call2", {373, kWork + 56}}});
    expect_calls(calls);
    run_and_expect(kDoorWait, c.opens ? std::vector<write>{{9, 1, 1}} : std::vector<write>{});
    const auto dist = calls_of("func_800302E4");
    ASSERT_EQ(dist.size(), 1u);
    EXPECT_EQ(dist[0].args[0], 0x800B51C4u);
    EXPECT_EQ(dist[0].args[1], kWork + 56);
    if (c.distance < 900) {
      EXPECT_EQ(cones, (std::vector<std::vector<uint32_t>>{{0x0700, 256, 0x800B51CC}}));
    } else {
      EXPECT_TRUE(cones.empty());
    }
    EXPECT_EQ(args_of("Sound_call2"), c.opens ? std::vector<uint32_t>{373} : std::vector<uint32_t>{});
    const auto models = calls_of("func_8003AC9C");
    ASSERT_EQ(models.size(), c.opens ? 1u : 0u);
    if (c.opens) {
      EXPECT_EQ(models[0].args[0], 0x8015C0A8u);
      EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{kWork + 56});
    }
  }
}

// The crumbling block: it cracks (subtype 2, sound 275, 30 frames) when
// the player rides on this very work, and is drawn every frame; once
// cracked it counts down while still drawn.
TEST_F(St13GimmicksTest, TheBlockCracksUnderItsRider) {
  constexpr uint32_t kWait = 0x80106A14, kBreak = 0x80106A9C;
  record({"func_80051B68", "func_8002F9C4"});
  const struct {
    uint32_t ride, rider;
    bool cracks;
  } cases[] = {{0, kWork, false}, {1, kWork + 80, false}, {1, kWork, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ride << " " << c.rider);
    poke8(0x800B5226, c.ride);
    poke32(0x800B5270, c.rider);
    fresh();
    poke8(kWork + 3, 1);
    poke8(kWork + 9, 0);
    std::vector<port_test::expected_call> calls;
    if (c.cracks)
      calls = {{"Sound_call2", {275, kWork + 56}}, {"func_8002F9C4", {kWork, kWork + 3}}};
    calls.push_back({"func_80051B68", {kWork, 5, uint32_t(-1), 0}});
    expect_calls(calls);
    run_and_expect(kWait, c.cracks ? std::vector<write>{{3, 1, 2}, {9, 1, 1}, {13, 1, 30}}
                                   : std::vector<write>{});
    EXPECT_EQ(args_of("Sound_call2"), c.cracks ? std::vector<uint32_t>{275} : std::vector<uint32_t>{});
    const auto binds = calls_of("func_8002F9C4");
    ASSERT_EQ(binds.size(), c.cracks ? 1u : 0u);
    if (c.cracks) {
      EXPECT_EQ(binds[0].args[0], kWork);
      EXPECT_EQ(binds[0].args[1], kWork + 3);
      EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{kWork + 56});
    }
    const auto draws = calls_of("func_80051B68");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args[0], kWork);
    EXPECT_EQ(draws[0].args[1], 5u);
    EXPECT_EQ(int32_t(draws[0].args[2]), -1);
    EXPECT_EQ(draws[0].args[3], 0u);
  }
  fresh();
  poke8(kWork + 9, 1);
  poke8(kWork + 13, 5);
  expect_calls({{"func_80051B68", {kWork, 5, uint32_t(-1), 0}}});
  run_and_expect(kBreak, {{13, 1, 4}});
  EXPECT_EQ(calls_of("func_80051B68").size(), 1u);
}

}  // namespace st13_gimmicks_test
