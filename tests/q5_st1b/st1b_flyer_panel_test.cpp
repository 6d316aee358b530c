// Stage 1B's town flyer rows (its set-up over a patterned work, its main and
// its 960-byte release) and its fold panel's state dispatch and empty
// routines, at their own console addresses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st1b/st1b_fixture.h"

namespace st1b_flyer_panel_test {

using st1b_fixture::St1bTest;

constexpr uint32_t kWork = 0x801C0000;

class St1bFlyerPanelTest : public St1bTest {
 protected:
  St1bFlyerPanelTest() {
    record({"func_8002F9C4", "func_800322A8", "func_8002C8CC", "func_80032488", "func_80031824"});
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 500u; });
    answer_import("rand", [this](const port_test::import_call&) {
      EXPECT_FALSE(draws.empty()) << "an unscripted rand";
      if (draws.empty()) return 0u;
      const uint32_t r = draws.front();
      draws.erase(draws.begin());
      return r;
    });
    by_address = [](const port_test::address_call&) { return 0u; };
    fill(kWork, 960, 0x57);
    put_svector(kWork + 20, 1700, 0x5757, -600);
    import_calls.clear();
  }
  std::vector<uint32_t> draws;
};

// 100 above the ground (500), speed 16, size 384, home where it starts,
// drift (rand & 15) - 8 and an odd timer from the second draw.
TEST_F(St1bFlyerPanelTest, TheFlyersSetUpWritesItsFieldsOverAPatternedWork) {
  poke8(kWork + 0, 0x55);
  poke8(kWork + 8, 0);
  draws = {0x1235, 0x1234};
  std::vector<uint8_t> expected = bytes(kWork, 960);
  auto put = [&](uint32_t off, uint64_t v, uint32_t width) {
    for (uint32_t i = 0; i < width; ++i) expected[off + i] = uint8_t(v >> (8 * i));
  };
  put(0, 0x57, 1);
  put(8, 1, 1);
  put(11, 0, 1);
  put(22, 400, 2);
  put(32, 400u << 16, 4);
  put(68, 16, 4);
  put(72, 0, 2);
  put(84, 0, 4);
  put(88, 0, 4);  // the words +84 and +88: every angle and the pad after them
  put(100, 128, 2);
  put(102, 0xFFFD, 2);
  put(110, 0, 2);
  put(120, 0, 4);
  put(176, 0, 4);
  put(344, 384, 2);
  put(346, 384, 2);
  put(348, 384, 2);
  put(350, 0x4210, 2);
  put(844, 0x35, 2);
  put(868, 1700, 2);
  put(870, 400, 2);
  put(872, uint16_t(-600), 2);
  put(874, 0x5757, 2);
  call(0x80107334, kWork);
  const std::vector<uint8_t> after = bytes(kWork, 960);
  std::vector<uint32_t> wrong;  // the offsets that differ
  for (uint32_t i = 0; i < 960; ++i)
    if (after[i] != expected[i]) wrong.push_back(i);
  EXPECT_EQ(wrong, std::vector<uint32_t>{});
  EXPECT_TRUE(draws.empty());
  std::vector<std::string> order;
  for (const port_test::import_call& c : import_calls)
    if (c.name != "rand") order.push_back(c.name);
  EXPECT_EQ(order, (std::vector<std::string>{"func_8002F9C4", "func_80048E6C", "func_800322A8"}));
}

// The main: previous frame, the state routine of +8, the shadow of size 12
// while drawn, the animation held one frame after a start (+11).
TEST_F(St1bFlyerPanelTest, TheFlyersMainRunsItsStateShadowAndAnimationGate) {
  const uint32_t routines[] = {0x801E8000, 0x801E8100};
  poke32(0x8010E7C0, routines[0]);
  poke32(0x8010E7C4, routines[1]);
  const struct {
    uint32_t state, flags, gate;
    size_t shadows, ticks;
    uint32_t gate_after;
  } cases[] = {{1, 0x02, 1, 1, 1, 1}, {0, 0xFD, 0, 0, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state);
    fill(kWork, 960, 0x57);
    for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 20 + i, 0x90 + i);
    for (uint32_t i = 0; i < 8; ++i) poke8(kWork + 84 + i, 0x30 + i);
    poke8(kWork + 0, c.flags);
    poke8(kWork + 8, c.state);
    poke8(kWork + 11, c.gate);
    import_calls.clear();
    address_calls.clear();
    call(0x80107244, kWork);
    for (uint32_t i = 0; i < 24; ++i) EXPECT_EQ(peek8(kWork + 44 + i), 0x90 + i) << "+" << 44 + i;
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(peek8(kWork + 92 + i), 0x30 + i) << "+" << 92 + i;
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, routines[c.state]);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    const std::vector<port_test::import_call> shadows = calls_of("func_8002C8CC");
    ASSERT_EQ(shadows.size(), c.shadows);
    if (c.shadows) {
      EXPECT_EQ(shadows[0].args[0], kWork);
      EXPECT_EQ(shadows[0].args[1], 12u);
      EXPECT_EQ(shadows[0].args[2], 512u);
      EXPECT_EQ(shadows[0].args[3], 0u);
    }
    EXPECT_EQ(calls_of("func_80032488").size(), c.ticks);
    EXPECT_EQ(peek8(kWork + 11), c.gate_after);
  }
}

// The panel's dispatch calls the routine of +8; the empty routines change
// nothing; the flyer's release hands the work back to the 960-byte pool.
TEST_F(St1bFlyerPanelTest, ThePanelsDispatchTheEmptyRoutinesAndTheFlyersRelease) {
  const uint32_t routines[] = {0x801E0400, 0x801E0500, 0x801E0600, 0x801E0700, 0x801E0800};
  for (uint32_t i = 0; i < 5; ++i) poke32(0x8010EB24 + 4 * i, routines[i]);
  for (uint32_t state : {0u, 3u, 4u}) {
    poke8(kWork + 8, state);
    address_calls.clear();
    call(0x8010B278, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, routines[state]);
    EXPECT_EQ(address_calls[0].args[0], kWork);
  }
  for (uint32_t nop : {0x8010B890u, 0x8010B898u}) {
    SCOPED_TRACE(testing::Message() << std::hex << nop);
    const std::vector<uint8_t> before = bytes(kWork, 960);
    import_calls.clear();
    address_calls.clear();
    EXPECT_EQ(call(nop, kWork), 0u);
    EXPECT_EQ(bytes(kWork, 960), before);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
  import_calls.clear();
  call(0x8010756C, kWork);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWork});
}

}  // namespace st1b_flyer_panel_test
