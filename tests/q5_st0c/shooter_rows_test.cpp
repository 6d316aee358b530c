// The forest's shooter rows not reached through the first shooter's modes:
// both class routines through this stage's state tables, the second
// shooter's four pitch steps, its reload and the two releases.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0c/st0c_fixture.h"

namespace shooter_rows_test {

// The seventh 960-byte slot counted from 0x8009F108 (index 6), at 0x800A0788.
constexpr uint32_t kWork = 0x8009F108 + 960 * 6;
constexpr uint32_t kRoutine = 0x801E0800;  // no loaded overlay holds it

class St0cShooterRowsTest : public st0c_fixture::St0cTest {
 protected:
  St0cShooterRowsTest() {
    // func_8002C8CC is recorded so that its absence can be checked: an undrawn work must not reach
    // it.
    record({"func_80017684", "func_8003346C", "func_8002C8CC", "func_80031824"});
  }
  // Fills n bytes with seed + 23 * i, wrapping at 256. As 23 is odd, any 256 bytes in a row all
  // differ, so a copy from the wrong offset, or one not made, shows up in the comparisons.
  void pattern(uint32_t a, uint32_t n, uint8_t seed) {
    for (uint32_t i = 0; i < n; ++i) poke8(a + i, uint8_t(seed + 23 * i));
  }
};

// When b and c are close, the first two entries store b and the last two leave the pitch alone.
// Otherwise the first steps c by 32 away from b (1000, 900 gives 868) and the second steps c
// towards b (932), while the third steps b away from c (1032) and the fourth steps b towards c
// (968).
TEST_F(St0cShooterRowsTest, TheFourPitchStepsMoveAtMost32TheirOwnWay) {
  const struct {
    uint32_t entry;
    int32_t b, c;
    int32_t pitch;  // -1: unchanged
  } cases[] = {
      {0x80108690, 1000, 980, 1000}, {0x80108690, 1000, 900, 868},  {0x80108690, 900, 1000, 1032},
      {0x801086E8, 1000, 990, 1000}, {0x801086E8, 1000, 900, 932},  {0x801086E8, 900, 1000, 968},
      {0x80108740, 1000, 980, -1},   {0x80108740, 1000, 900, 1032}, {0x80108740, 900, 1000, 868},
      {0x80108784, 1000, 990, -1},   {0x80108784, 1000, 900, 968},  {0x80108784, 900, 1000, 932},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry << std::dec << " " << c.b << " " << c.c);
    pattern(kWork, 960, 0x3E);
    // 0x0ABC is none of the expected pitches, so a store and an untouched field can be told apart.
    poke16(kWork + 808, 0x0ABC);
    const std::vector<uint8_t> before = bytes(kWork, 960);
    expect_effect(kWork, c.pitch >= 0 ? std::vector<field_value>{{808, 2, uint32_t(c.pitch)}}
                                      : std::vector<field_value>{});
    call(c.entry, kWork, c.b, c.c);
    std::vector<uint8_t> expect = before;
    if (c.pitch >= 0) {
      // The pitch is stored low byte first: 868 is 0x0364, so +808 holds 0x64 and +809 holds 0x03.
      expect[808] = uint8_t(c.pitch);
      expect[809] = uint8_t(c.pitch >> 8);
    }
    EXPECT_EQ(bytes(kWork, 960), expect);
  }
}

TEST_F(St0cShooterRowsTest, BothClassRoutinesRunTheirStateTablesAndClearTheirHitWords) {
  const struct {
    const char* what;
    uint32_t entry, table, hit;
  } cases[] = {{"first", 0x801063C8, 0x8010D674, 752}, {"second", 0x80107A58, 0x8010D69C, 816}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pattern(kWork, 960, 0x5A);
    poke8(kWork, 0x01);  // not drawn: no shadow
    // State 1 selects the middle word of the three-entry table written below; its neighbours are
    // different addresses, so a wrong index would call something other than kRoutine.
    poke8(kWork + 8, 1);
    poke8(kWork + 874, 0x00);
    poke32(kWork + c.hit, 0x87654321);
    put_words(c.table, {0x801E0000, kRoutine, 0x801E0010});
    const std::vector<uint8_t> pos = bytes(kWork + 20, 24);
    // Both logs are emptied for each case, since the size checks below count one run only.
    address_calls.clear();
    import_calls.clear();
    std::vector<port_test::expected_call> calls = {{kRoutine, {kWork}}};
    // Only the second class routine makes these two calls, and they follow its state routine.
    if (c.entry == 0x80107A58) {
      calls.push_back({"func_80017684", {kWork + 784, 0x1F800120, 8}});
      calls.push_back({"func_8003346C", {kWork}});
    }
    expect_calls(calls);
    // The previous position (+20..+43 into +44..+67), the angles into
    // +92..+99 (the body's +84..+91 for the first, the head's +800..+807 for
    // the second), the colour and the hit word cleared.
    const std::vector<uint8_t> before = bytes(kWork, 960);
    std::vector<field_value> f = {{350, 2, 0x4210}, {c.hit, 4, 0}};
    // Listed byte by byte from the snapshot taken before the call, so the history must hold the
    // position as the frame began.
    for (uint32_t i = 0; i < 24; ++i) f.push_back({44 + i, 1, before[20 + i]});
    for (uint32_t i = 0; i < 8; ++i) f.push_back({92 + i, 1, before[(c.entry == 0x80107A58 ? 800 : 84) + i]});
    call(c.entry, kWork);
    EXPECT_TRUE(writes_only(kWork, before, f));
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(peek16(kWork + 350), 0x4210u);
    EXPECT_EQ(bytes(kWork + 44, 24), pos);
    EXPECT_EQ(peek32(kWork + c.hit), 0u);
    EXPECT_TRUE(calls_of("func_8002C8CC").empty());
    if (c.entry == 0x80107A58) {
      ASSERT_EQ(calls_of("func_80017684").size(), 1u);
      const auto copy = calls_of("func_80017684")[0];
      EXPECT_EQ((std::vector<uint32_t>{copy.args[0], copy.args[1], copy.args[2]}),
                (std::vector<uint32_t>{kWork + 784, 0x1F800120, 8}));
      EXPECT_EQ(args_of("func_8003346C"), std::vector<uint32_t>{kWork});
    }
  }
}

// The wait is tested before it is counted: a wait of 1 drops to 0 and stays in mode 2, and only a
// frame that starts at 0 leaves it. With shots left it returns to mode 1; with none it goes to
// mode 0, sets the cooldown to 60 and refills the shots to 3.
TEST_F(St0cShooterRowsTest, TheReloadCountsDownToZeroThenFiresAgainOrCoolsDown) {
  const struct {
    uint8_t wait, shots;
    uint8_t wait_after, mode_after;
    int cooldown;  // -1: unchanged
  } cases[] = {{5, 2, 4, 2, -1}, {1, 2, 0, 2, -1}, {0, 2, 0, 1, -1}, {0, 0, 0, 0, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.wait) << " " << int(c.shots));
    pattern(kWork, 960, 0x71);
    poke8(kWork + 9, 2);
    poke8(kWork + 874, 0x00);  // neither detected nor hit: no aiming
    poke8(kWork + 878, c.wait);
    poke8(kWork + 877, c.shots);
    // The pattern leaves 37 here, not 60, so an unwanted cooldown store would be noticed.
    const uint32_t cooldown = peek8(kWork + 876);
    std::vector<field_value> f = {{878, 1, c.wait_after}, {9, 1, c.mode_after}};
    if (c.cooldown >= 0) {
      f.push_back({876, 1, uint32_t(c.cooldown)});
      f.push_back({877, 1, 3});
    }
    expect_effect(kWork, f);
    call(0x801082F4, kWork);
    EXPECT_EQ(peek8(kWork + 878), c.wait_after);
    EXPECT_EQ(peek8(kWork + 9), c.mode_after);
    EXPECT_EQ(peek8(kWork + 876), c.cooldown < 0 ? cooldown : uint32_t(c.cooldown));
    if (c.cooldown >= 0) {
      EXPECT_EQ(peek8(kWork + 877), 3u);
    }
  }
}

TEST_F(St0cShooterRowsTest, BothReleasesFreeTheWork) {
  for (uint32_t entry : {0x801068D8u, 0x80107E64u}) {
    import_calls.clear();
    expect_calls({{"func_80031824", {kWork}}});
    expect_effect(kWork, {});  // the release is the pool's
    call(entry, kWork);
    EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWork}) << std::hex << entry;
  }
}

}  // namespace shooter_rows_test
