// The routine shapes the ruins families' tables name, each run at its
// console address in its overlay (synthetic images loaded): the mode,
// behaviour and sub-state dispatchers over the families' tables, the step pair
// selector, the release per pool and the empty routine; and the helpers of a
// family's frame (frame-start save, weighted choice, blow direction).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "src/stage_common/enemy_conventions.h"
#include "tests/stage_common/ruin_fixture.h"

namespace enemy_conventions_test {

namespace {

using namespace ruin_test;

class ShapesTest : public RuinTest {};

struct dispatch_case {
  const port::module_def* module;
  uint32_t entry;
  uint32_t byte;  // the state byte it reads
  uint32_t table;
};

// Every dispatcher copy of the ruin gimmicks (modes by +8, behaviours by +9)
// and the walking ruin enemy's sub-state dispatcher (+10).
TEST_F(ShapesTest, EachCopyDispatchesByItsByteThroughItsTable) {
  const dispatch_case cases[] = {
      {&q5_st0e::kModule, 0x80109AE8, 8, 0x801105D4},  // spinning ornament
      {&q5_st0e::kModule, 0x80109DB0, 8, 0x80110624},  // lift
      {&q5_st0e::kModule, 0x8010AC74, 8, 0x80110648},  // crumbling block, both
      {&q5_st0e::kModule, 0x8010B164, 8, 0x80110648},
      {&q5_st0e::kModule, 0x8010AD48, 9, 0x80110654},  // Ruin_crumble_main
      {&q5_st0e::kModule, 0x8010B2FC, 9, 0x80110668},  // door
      {&q5_st13::kModule, 0x80105A20, 8, 0x80117740},
      {&q5_st13::kModule, 0x801068E4, 8, 0x80117764},
      {&q5_st13::kModule, 0x80106DD4, 8, 0x80117764},
      {&q5_st13::kModule, 0x801069B8, 9, 0x80117770},
      {&q5_st13::kModule, 0x80106F6C, 9, 0x80117784},
      {&q5_st14::kModule, 0x80101C28, 8, 0x801154B0},
      {&q5_st14::kModule, 0x80101EF0, 8, 0x80115500},
      {&q5_st14::kModule, 0x80102DB4, 8, 0x80115524},
      {&q5_st14::kModule, 0x801032A4, 8, 0x80115524},
      {&q5_st14::kModule, 0x80102E88, 9, 0x80115530},
      {&q5_st14::kModule, 0x8010343C, 9, 0x80115544},
      {&q5_st09::kModule, 0x8010C5F8, 10, 0x8011E060},  // walker steps
  };
  const uint32_t work = kPool80.work(3);
  by_address = [](const port_test::address_call& c) { return c.address == kRoutineB ? 0x600Du : 0; };
  for (const dispatch_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.module->name << " 0x" << std::hex << c.entry);
    forget_calls();
    fill_pattern(work, 80);
    // The other state bytes pick other rows, so only the right byte leads
    // to kRoutineB.
    poke8(work + 8, 1);
    poke8(work + 9, 1);
    poke8(work + 10, 1);
    poke8(work + c.byte, 2);
    put_words(c.table, {kRoutineA, kRoutineC, kRoutineB, kRoutineC});
    load(c.module);
    expect_calls({{kRoutineB, {work}}});
    expect_effect(work, {});
    EXPECT_EQ(call(c.entry, work), 0x600Du);
    ASSERT_EQ(called(), std::vector<uint32_t>{kRoutineB});
    EXPECT_EQ(address_calls[0].args[0], work);
  }
}

TEST_F(ShapesTest, ARoutineThatChangesItsOwnByteRunsNoSecondRoutine) {
  const uint32_t work = kPool80.work(3);
  load(&q5_st0e::kModule);
  as_allocated(work, false);  // a fresh work: mode 0
  put_words(0x80110624, {kRoutineA, kRoutineB, kRoutineC});
  by_address = [this, work](const port_test::address_call&) {
    poke8(work + 8, 1);
    return 0u;
  };
  expect_calls({{kRoutineA, {work}}});
  expect_effect(work, {{8, 1, 1}});  // the routine's stand-in moves the mode on
  call(0x80109DB0, work);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineA});
  expect_calls({{kRoutineB, {work}}});
  expect_effect(work, {});
  call(0x80109DB0, work);
  EXPECT_EQ(called(), (std::vector<uint32_t>{kRoutineA, kRoutineB}));
}

// The step pair selector: the entry routine on step 0, the running routine
// on any other step; it leaves the step to the routine. Stage 14's jump
// pair is compiled: on the ground the entry takes off (step 1, speed 64,
// gravity 32, rising 160) and moves once; the running routine moves while
// airborne and turns the hopper once it has landed.
TEST_F(ShapesTest, TheSelectorRunsTheEntryOnStep0AndTheRunningRoutineAfter) {
  const uint32_t work = kPool960.work(2);
  answer_import("func_8002FEA4", [](const port_test::import_call&) { return 0u; });
  const struct {
    uint32_t step, airborne;
    uint32_t step_after, sub_state_after;
    int forward, vertical;
  } cases[] = {{0, 0, 1, 1, 64, -160 + 32}, {3, 1, 3, 1, 64, 32}, {255, 0, 0, 2, 64, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    forget_calls();
    load(&q5_st14::kModule);
    // Over what the slot held (the kit's pattern), moving forward at 64 with
    // no vertical speed.
    fill_pattern(work, 960);
    put_halves(work + 68, {64, 0});
    poke8(work + 9, 1);
    poke8(work + 10, c.step);
    poke8(work + 116, c.airborne);
    poke16(work + 78, c.airborne ? 32 : 0);
    // The selector itself only picks: the pair's stores are the hopper
    // family's cases' to state (stage 14 carries a copy of its pair).
    effects_not_stated("the jump pair is a copy of the hopper family, stated by its own cases");
    expect_calls({{c.step == 0 ? 0x8010C39Cu : 0x8010C41Cu, {work}}});
    call(0x8010C35C, work);
    EXPECT_EQ(peek8(work + 10), c.step_after);
    EXPECT_EQ(peek8(work + 9), c.sub_state_after);
    EXPECT_EQ(peek_s16(work + 68), c.forward);
    EXPECT_EQ(peek_s16(work + 70), c.vertical);
    EXPECT_EQ(calls_of("func_8002FEA4").size(), c.sub_state_after == 1 ? 1u : 0u);
  }
}

// The event works' pool: 16 works of 36 bytes.
constexpr pool kPoolEve{0x800A2D08, 36, 0x800987EC, 0x80098818};

// Every overlay that carries a release row of the table below.
class ReleaseRowsTest : public RuinTest {
 protected:
  ReleaseRowsTest()
      : RuinTest({&q5_st06::kModule, &q5_st07::kModule, &q5_st08::kModule, &q5_st09::kModule,
                  &q5_st0a::kModule, &q5_st0e::kModule, &q5_st12::kModule, &q5_st13::kModule,
                  &q5_st14::kModule, &q5_st1b::kModule, &q5_st1d::kModule}) {}
  // The mask words of a pool: two for the 72-byte pool's 64 slots.
  static uint32_t banks(const pool& p) { return p.base == kPool72.base ? 2 : 1; }
  // The main executable's free routine of each pool.
  static const char* service(const pool& p) {
    if (p.base == kPool960.base) return "func_80031824";
    if (p.base == kPool1444.base) return "func_8003187C";
    if (p.base == kPool268.base) return "func_800318D8";
    if (p.base == kPool72.base) return "func_80031988";
    if (p.base == kPool80.base) return "func_80031A4C";
    return "Close_EVE_WORK";
  }
};

// Each release row gives the work back to its own pool through that pool's
// free routine, called once with the work: its slot pending release and
// byte +0 cleared, nothing else of the work's first 64 bytes touched, no
// other pool's slot marked. The 72-byte pool's second bank of 32 takes its
// masks' second words.
TEST_F(ReleaseRowsTest, EachReleaseGivesTheWorkBackToItsPool) {
  const struct {
    const port::module_def* module;
    uint32_t entry;
    const pool& p;
    uint32_t slot;
  } cases[] = {
      {&q5_st09::kModule, 0x8010B998, kPool960, 2},
      {&q5_st13::kModule, 0x80101D1C, kPool1444, 2},
      {&q5_st09::kModule, 0x80116BB8, kPool268, 2},
      {&q5_st0e::kModule, 0x8010E2B4, kPool72, 2},
      {&q5_st0e::kModule, 0x8010A284, kPool80, 2},  // the gimmicks' releases
      {&q5_st0e::kModule, 0x8010AD84, kPool80, 2},
      {&q5_st0e::kModule, 0x8010B4A4, kPool80, 2},
      {&q5_st0e::kModule, 0x8010B6A8, kPool80, 2},
      {&q5_st0e::kModule, 0x8010BC44, kPool80, 2},
      {&q5_st13::kModule, 0x80105EF4, kPool80, 2},
      {&q5_st13::kModule, 0x801069F4, kPool80, 2},
      {&q5_st13::kModule, 0x80107114, kPool80, 2},
      {&q5_st13::kModule, 0x80107318, kPool80, 2},
      {&q5_st13::kModule, 0x801078B4, kPool80, 2},
      {&q5_st14::kModule, 0x801023C4, kPool80, 2},
      {&q5_st14::kModule, 0x80102EC4, kPool80, 2},
      {&q5_st14::kModule, 0x801035E4, kPool80, 2},
      {&q5_st14::kModule, 0x801037E8, kPool80, 2},
      {&q5_st14::kModule, 0x80103D84, kPool80, 2},
      // Stage 08's talker and its grid movers' two releases.
      {&q5_st08::kModule, 0x8010857C, kPool960, 2},
      {&q5_st08::kModule, 0x80109B1C, kPool268, 2},
      {&q5_st08::kModule, 0x8010A8F0, kPool268, 2},
      // Stage 06's scene prop, stage 07's and stage 14's effect works (the
      // second bank and the last slot of the 72-byte pool among them), stage
      // 0A's bolt, stage 0E's area message and stage 1D's event work, stage
      // 1B's talker and stage 1D's sprite shot.
      {&q5_st06::kModule, 0x80118E90, kPool80, 31},
      {&q5_st07::kModule, 0x80104CD4, kPool72, 40},
      {&q5_st07::kModule, 0x80104DF0, kPool72, 63},
      {&q5_st14::kModule, 0x8010583C, kPool72, 5},
      {&q5_st14::kModule, 0x80105D08, kPool72, 33},
      {&q5_st0a::kModule, 0x80113154, kPool268, 31},
      {&q5_st0e::kModule, 0x8010E880, kPoolEve, 15},
      {&q5_st1d::kModule, 0x80112B90, kPoolEve, 6},
      {&q5_st1b::kModule, 0x80109028, kPool1444, 3},
      {&q5_st1d::kModule, 0x80110850, kPool268, 17},
      // Stage 13's talking character, box and walker; stage 1D's gunner,
      // walker, attachment, marksman, attachment holder, large walker, box
      // and door.
      {&q5_st13::kModule, 0x801092CC, kPool960, 4},
      {&q5_st13::kModule, 0x8010C400, kPool960, 5},
      {&q5_st13::kModule, 0x8010D3E8, kPool960, 6},
      {&q5_st1d::kModule, 0x80105B78, kPool960, 1},
      {&q5_st1d::kModule, 0x8010911C, kPool960, 3},
      {&q5_st1d::kModule, 0x8010B5B4, kPool960, 7},
      {&q5_st1d::kModule, 0x8010BE74, kPool960, 9},
      {&q5_st1d::kModule, 0x8010D084, kPool960, 10},
      {&q5_st1d::kModule, 0x8010DD38, kPool960, 11},
      {&q5_st1d::kModule, 0x80113AAC, kPool960, 12},
      {&q5_st1d::kModule, 0x80111D4C, kPool80, 7},
      // Stage 12's shutter (a 72-byte work) and stage 1B's town flyer.
      {&q5_st12::kModule, 0x80101298, kPool72, 3},
      {&q5_st1b::kModule, 0x8010756C, kPool960, 2},
  };
  const pool* pools[] = {&kPool960, &kPool1444, &kPool268, &kPool72, &kPool80, &kPoolEve};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.module->name << " 0x" << std::hex << c.entry);
    forget_calls();
    for (const pool* p : pools) {
      for (uint32_t bank = 0; bank < banks(*p); ++bank) {
        poke32(p->mask + 4 * bank, 0);
        poke32(p->pending + 4 * bank, 0);
      }
    }
    const uint32_t work = take_patterned(c.p, c.slot);
    const uint32_t kept = std::min(c.p.size, 64u) - 2;
    poke8(work, 3);
    const std::vector<uint8_t> rest = bytes(work + 2, kept);
    load(c.module);
    expect_calls({{service(c.p), {work}}});
    expect_effect(work, {{0, 1, 0}});  // the free routine clears byte +0
    EXPECT_EQ(call(c.entry, work), 0u);
    EXPECT_TRUE(released(c.p, c.slot));
    EXPECT_EQ(bytes(work + 2, kept), rest);
    for (const pool* p : pools) {
      for (uint32_t bank = 0; bank < banks(*p); ++bank) {
        const uint32_t want = p == &c.p && bank == c.slot / 32 ? slot_bit(c.slot % 32) : 0;
        EXPECT_EQ(peek32(p->pending + 4 * bank), want) << std::hex << p->base << " bank " << bank;
      }
    }
  }
}

TEST_F(ShapesTest, TheEmptyRowsDoNothing) {
  const struct {
    const port::module_def* module;
    uint32_t entry;
  } cases[] = {{&q5_st0e::kModule, 0x8010B49C}, {&q5_st0e::kModule, 0x8010B6C8},
               {&q5_st13::kModule, 0x8010710C}, {&q5_st13::kModule, 0x80107338},
               {&q5_st14::kModule, 0x801035DC}, {&q5_st14::kModule, 0x80103808},
               {&q5_st0e::kModule, 0x8010B1A0}};
  const uint32_t work = kPool80.work(4);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.module->name << " 0x" << std::hex << c.entry);
    forget_calls();
    fill_pattern(work, 80);
    load(c.module);
    call(c.entry, work);
    EXPECT_TRUE(pattern_except(work, 80, {}));
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
}

// r = random & 15 against the running sums of the row; the default when no
// sum exceeds r.
TEST_F(ShapesTest, AWeightedChoiceTakesTheFirstRunningSumAboveTheRandomNibble) {
  constexpr uint32_t kRow = 0x801E2000;
  constexpr uint32_t kDefault = 9;
  const struct {
    std::vector<uint8_t> row;
    std::vector<uint32_t> picks;  // by r = 0..15
  } cases[] = {
      {{16}, std::vector<uint32_t>(16, 0)},
      {{0, 0, 0, 0, 0}, std::vector<uint32_t>(16, kDefault)},
      {{3, 5, 8}, {0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}},
  };
  for (const auto& c : cases) {
    fill(kRow, 8, 0xFF);  // bytes past the row are not read
    for (uint32_t i = 0; i < c.row.size(); ++i) poke8(kRow + i, c.row[i]);
    std::vector<uint32_t> picks;
    for (uint32_t r = 0; r < 16; ++r)
      picks.push_back(stage_common::weighted_choice(m(), 0x7FF0 | r, kRow,
                                                    uint32_t(c.row.size()), kDefault));
    EXPECT_EQ(picks, c.picks) << "row of " << c.row.size();
  }
}

// func_80031F84's answer below 0x10000 is the blow's heading; above, its low
// 12 bits reversed.
TEST_F(ShapesTest, ABlowsDirectionIsTheAngleOrItsLow12BitsReversed) {
  const uint32_t work = kPool960.work(1), receiver = work + 820;
  for (const auto& c : {std::pair<uint32_t, uint32_t>{0x7FF, 0x7FF}, {0x10123, 0x923}}) {
    forget_calls();
    answer_import("func_80031F84", [&c](const port_test::import_call&) { return c.first; });
    EXPECT_EQ(stage_common::blow_direction(overlay(&q5_st09::kModule), work, receiver, 1000),
              c.second);
    EXPECT_EQ(args_of("func_80031F84", 4),
              (std::vector<std::vector<uint32_t>>{{work + 20, receiver + 8, 1000, 0}}));
  }
}

TEST_F(ShapesTest, TheFrameStartKeepsPositionAnglesAndWhatTheFamilyAsks) {
  const uint32_t work = kPool960.work(1);
  const struct {
    stage_common::frame_start_keep keep;
    bool anim_kept, airborne_kept;
  } cases[] = {{{}, true, false}, {{false, true}, false, true}, {{true, true}, true, true}};
  for (const auto& c : cases) {
    fill_pattern(work, 960);
    for (uint32_t i = 0; i < 24; ++i) poke8(work + 20 + i, i);
    for (uint32_t i = 0; i < 8; ++i) poke8(work + 84 + i, 0x80 + i);
    poke8(work + 172, 0x44);
    poke8(work + 116, 0x22);
    stage_common::save_frame_start(m(), work, c.keep);
    EXPECT_EQ(bytes(work + 44, 24), bytes(work + 20, 24));
    EXPECT_EQ(bytes(work + 92, 8), bytes(work + 84, 8));
    // The copies the family asks for, the bytes it does not left as they
    // were.
    EXPECT_EQ(peek8(work + 173), c.anim_kept ? 0x44u : uint32_t(pattern_at(173)));
    EXPECT_EQ(peek8(work + 117), c.airborne_kept ? 0x22u : uint32_t(pattern_at(117)));
    EXPECT_EQ(peek8(work + 68), uint32_t(pattern_at(68)));  // the speeds after the blocks stay
  }
}

}  // namespace

}  // namespace enemy_conventions_test
