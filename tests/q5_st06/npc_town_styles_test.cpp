// The town people's steps bound on stage 06: the five talk dispatchers on
// their own tables, the wait bound twice, and a look-around wait that tests
// the player through the stage's own nearness test.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace npc_town_styles_test {

constexpr uint32_t kWork = 0x80160000;

class St06NpcTownStylesTest : public st06_fixture::St06Test {
 protected:
  St06NpcTownStylesTest() { declare_work(kWork, 960); }  // the townsperson, outside the pools
};

TEST_F(St06NpcTownStylesTest, FiveTalkDispatchersReadTheirOwnTables) {
  struct row {
    uint32_t entry, table;
  };
  const row rows[] = {{0x8010ABD0, 0x801250DC}, {0x8010AFB8, 0x801250EC},
                      {0x8010B278, 0x801250F8}, {0x8010B4BC, 0x80125110},
                      {0x8010B8C4, 0x80125124}, {0x8010A5EC, 0x80125070}};
  uint32_t routine = 0x8012F000;
  for (const row& r : rows) {
    SCOPED_TRACE(r.entry);
    address_calls.clear();
    const uint32_t byte = r.entry == 0x8010A5EC ? 10 : 843;
    poke8(kWork + byte, 2);
    poke32(r.table + 8, routine);
    expect_calls({{routine, {kWork}}});
    expect_effect(kWork, {});
    call(r.entry, kWork);
    EXPECT_EQ(called(), std::vector<uint32_t>{routine});
    routine += 0x10;
  }
}

TEST_F(St06NpcTownStylesTest, TheWaitIsBoundTwice) {
  for (uint32_t entry : {0x8010A490u, 0x8010AA4Cu}) {
    SCOPED_TRACE(entry);
    poke8(kWork + 10, 4);
    poke16(kWork + 848, 2);
    expect_calls({});
    expect_effect(kWork, {{848, 2, 1}});
    call(entry, kWork);
    EXPECT_EQ(peek8(kWork + 10), 4u);
    // Its last frame: sub-state 1.
    expect_calls({});
    expect_effect(kWork, {{10, 1, 1}, {848, 2, 0}});
    call(entry, kWork);
    EXPECT_EQ(peek8(kWork + 10), 1u);
  }
}

TEST_F(St06NpcTownStylesTest, LookWaitTurnsAwayOnlyWithThePlayerAhead) {
  struct row {
    int16_t player_z;
    uint8_t sub;
    int16_t timer;
  };
  // 64 x 16 units ahead toward -z (the offset's stand-in), the box 100
  // either side.
  answer_import("func_80030058", [this](const port_test::import_call& c) {
    poke32(c.args[0] + 8, uint32_t(-1024) << 16);
    return 0u;
  });
  const row rows[] = {{-1024, 5, 100}, {-1124, 1, 0}, {-924, 5, 100}, {-923, 1, 0}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.player_z);
    poke16(kWork + 20, 0);
    poke16(kWork + 24, 0);
    poke16(kWork + 86, 0);
    poke8(kWork + 2, 5);
    poke8(kWork + 10, 2);
    poke16(kWork + 848, 1);
    poke32(0x800B51C4, 0);
    poke32(0x800B51C8, uint32_t(int32_t(r.player_z)));
    // The nearness test 64 x 16 ahead, box 100; with the player there a
    // wait of 100, motion 1 (kind 5), sub-state 5, the reverse heading.
    expect_calls({{0x8010BCB0u, {kWork, 64, 100}}});
    if (r.sub == 5) {
      expect_effect(kWork, {{10, 1, 5}, {172, 1, 1}, {848, 2, 100}, {868, 2, 2048}});
    } else {
      expect_effect(kWork, {{10, 1, 1}, {848, 2, 0}});
    }
    call(0x8010A560, kWork);
    EXPECT_EQ(peek8(kWork + 10), r.sub);
    EXPECT_EQ(peek_s16(kWork + 848), r.timer);
    if (r.sub == 5) {
      EXPECT_EQ(peek8(kWork + 172), 1u);
      EXPECT_EQ(peek16(kWork + 868), 2048u);
    }
  }
}

}  // namespace npc_town_styles_test
