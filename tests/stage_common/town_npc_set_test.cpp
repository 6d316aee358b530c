// The town NPC set as the forest's second visit and the museum carry it:
// each copy of the set, at its address in its module, reads its own
// module's table (state, step and talk-step routines, the behaviour table,
// the record the set-up stores, the walk speeds, the shadow records, the
// idle waits and the choice and wait tables of patrol, line walk and roam).
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace town_npc_set_test {

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kMarker = 0x801E0100;  // a routine no module serves
constexpr uint32_t kPlayerX = 0x800B51C4, kPlayerZ = 0x800B51C8;
constexpr uint32_t kTalkTarget = 0x800B5334;

// What a row's probe seeds and looks at.
enum class probe {
  dispatch,   // the routine of the work's byte from the table
  behaviour,  // the frame's behaviour routine by +9
  shadow,     // the frame's shadow words by kind
  record,     // the set-up's record at +16
  speed,      // the walk speed of a kind
  idle_wait,  // the idle start's wait by +14
  choice,     // a choice step's first choice table, then its wait table
};

struct row {
  const port::module_def* module;
  uint32_t address;
  probe kind;
  uint32_t table;
  uint32_t offset;  // dispatch: the index byte; shadow: the behaviour table;
                    // choice: the wait table
  uint8_t choice_byte;  // choice: the choice that picks that wait table
  uint8_t step_after;   // choice: the step it goes to
};

const port::module_def* const B = &q5_st1b::kModule;
const port::module_def* const C = &q5_st1c::kModule;

const row kRows[] = {
    // The class states, the four behaviours' steps, the five talks' steps.
    {B, 0x801024E4, probe::dispatch, 0x8010E4B4, 8, 0, 0},
    {C, 0x801003E8, probe::dispatch, 0x80104228, 8, 0, 0},
    {B, 0x801028BC, probe::dispatch, 0x8010E4E4, 10, 0, 0},
    {C, 0x801007C0, probe::dispatch, 0x80104258, 10, 0, 0},
    {B, 0x80102A60, probe::dispatch, 0x8010E534, 10, 0, 0},
    {C, 0x80100964, probe::dispatch, 0x801042A8, 10, 0, 0},
    {B, 0x8010314C, probe::dispatch, 0x8010E5D0, 10, 0, 0},
    {C, 0x80101050, probe::dispatch, 0x80104344, 10, 0, 0},
    {B, 0x80103788, probe::dispatch, 0x8010E62C, 10, 0, 0},
    {C, 0x8010168C, probe::dispatch, 0x801043A0, 10, 0, 0},
    {B, 0x80103D6C, probe::dispatch, 0x8010E698, 843, 0, 0},
    {C, 0x80101C70, probe::dispatch, 0x8010440C, 843, 0, 0},
    {B, 0x80104154, probe::dispatch, 0x8010E6A8, 843, 0, 0},
    {C, 0x80102058, probe::dispatch, 0x8010441C, 843, 0, 0},
    {B, 0x80104414, probe::dispatch, 0x8010E6B4, 843, 0, 0},
    {C, 0x80102318, probe::dispatch, 0x80104428, 843, 0, 0},
    {B, 0x80104658, probe::dispatch, 0x8010E6CC, 843, 0, 0},
    {C, 0x8010255C, probe::dispatch, 0x80104440, 843, 0, 0},
    {B, 0x80104A60, probe::dispatch, 0x8010E6E0, 843, 0, 0},
    {C, 0x80102964, probe::dispatch, 0x80104454, 843, 0, 0},
    // The frame, the set-up, the speeds, the idle waits.
    {B, 0x801026E0, probe::behaviour, 0x8010E4C0, 0, 0, 0},
    {C, 0x801005E4, probe::behaviour, 0x80104234, 0, 0, 0},
    {B, 0x801026E0, probe::shadow, 0x8010DF58, 0x8010E4C0, 0, 0},
    {C, 0x801005E4, probe::shadow, 0x80103CCC, 0x80104234, 0, 0},
    {B, 0x80102520, probe::record, 0x8010E4A8, 0, 0, 0},
    {C, 0x80100424, probe::record, 0x8010421C, 0, 0, 0},
    {B, 0x80104DFC, probe::speed, 0x8010E438, 0, 0, 0},
    {C, 0x80102D00, probe::speed, 0x801041AC, 0, 0, 0},
    {B, 0x801028F8, probe::idle_wait, 0x8010E4F4, 0, 0, 0},
    {C, 0x801007FC, probe::idle_wait, 0x80104268, 0, 0, 0},
    // Patrol: stand takes the second wait table and goes to step 3.
    {B, 0x80102AF4, probe::choice, 0x8010E560, 0x8010E5B0, 1, 3},
    {C, 0x801009F8, probe::choice, 0x801042D4, 0x80104324, 1, 3},
    // Line walk: stand, step 4, the second wait table.
    {B, 0x801031BC, probe::choice, 0x8010E5EC, 0x8010E60C, 1, 4},
    {C, 0x801010C0, probe::choice, 0x80104360, 0x80104380, 1, 4},
    // Roam: stand, step 3, its one wait table.
    {B, 0x80103820, probe::choice, 0x8010E648, 0x8010E688, 1, 3},
    {C, 0x80101724, probe::choice, 0x801043BC, 0x801043FC, 1, 3},
};

class TownNpcSetTest : public port_test::StageLibraryTest {
 protected:
  TownNpcSetTest() : StageLibraryTest({&q5_st1b::kModule, &q5_st1c::kModule}) {
    answer_import("rand", [this](const port_test::import_call&) {
      const uint32_t r = draws.empty() ? 0u : draws.front();
      if (!draws.empty()) draws.pop_front();
      return r;
    });
    answer_import("func_80030058", [this](const port_test::import_call& c) {
      fill(c.args[0], 12, 0);
      return 0u;
    });
    for (const char* quiet : {"func_80048E6C", "func_80032488", "func_800322A8", "func_8002C8CC",
                              "func_80051B68", "func_8002FEA4", "func_8002F9C4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  void fresh_work() {
    fill_pattern(kWork, 960);  // what the slot held
    poke8(kWork + 0, 2);  // drawn
    put_svector(kWork + 20, 0x300, 40, -0x280);
    poke8(kWork + 9, 0);       // behaviour 0
    poke8(kWork + 13, 0);      // no placement flags
    poke16(kWork + 172, 0);    // animation 0 running
    poke16(kWork + 872, 5000);
    poke16(kWork + 840, 2);
    poke32(kTalkTarget, 0);
    // The player on the person.
    poke16(kPlayerX, 0x300);
    poke16(kPlayerZ, uint32_t(-0x280));
    address_calls.clear();
    import_calls.clear();
  }
  // The copy's player box test.
  static uint32_t near(const row& r) { return r.module == B ? 0x80104E4Cu : 0x80102D50u; }
  std::deque<uint32_t> draws;
};

TEST_F(TownNpcSetTest, EachCopyReadsItsOwnModulesTable) {
  for (const row& r : kRows) {
    SCOPED_TRACE(testing::Message() << r.module->name << " 0x" << std::hex << r.address);
    load(r.module);
    fresh_work();
    draws.clear();
    switch (r.kind) {
      case probe::dispatch:
        poke8(kWork + r.offset, 2);
        poke32(r.table + 8, kMarker);
        expect_calls({{kMarker, {kWork}}});
        expect_effect(kWork, {});
        call(r.address, kWork);
        EXPECT_EQ(called(), std::vector<uint32_t>{kMarker});
        break;
      case probe::behaviour:
        poke8(kWork + 9, 3);
        poke32(r.table + 12, kMarker);
        // The player stands on the person: near; behaviour 3; ground,
        // animation on, shadow (its words are the shadow probe's), drawn
        // with mode 1 while it may be addressed.
        expect_calls({{near(r), {kWork, 0, 5000}},
                      {kMarker, {kWork}},
                      {"func_80048E6C", {kWork}},
                      {"func_80032488", {kWork}},
                      {"func_8002C8CC", {kWork}},
                      {"func_80051B68", {kWork, 1, uint32_t(-1), 0}}});
        // Its frame's start copies, grey, on the ground (0).
        expect_effect(kWork, merged({start_copies(bytes(kWork, 960)),
                                     {{350, 2, 0x4210}, {22, 2, 0}, {32, 4, 0}}}));
        call(r.address, kWork);
        EXPECT_EQ(called(), std::vector<uint32_t>{kMarker});
        break;
      case probe::shadow: {
        poke8(kWork + 2, 5);
        poke32(r.offset, kMarker);
        poke32(r.table + 60, 48);
        poke32(r.table + 64, 683);
        poke32(r.table + 68, 7);
        expect_calls({{near(r), {kWork, 0, 5000}},
                      {kMarker, {kWork}},
                      {"func_80048E6C", {kWork}},
                      {"func_80032488", {kWork}},
                      {"func_8002C8CC", {kWork, 48, 683, 7}},
                      {"func_80051B68", {kWork, 1, uint32_t(-1), 0}}});
        // Its frame's start copies, grey, on the ground (0).
        expect_effect(kWork, merged({start_copies(bytes(kWork, 960)),
                                     {{350, 2, 0x4210}, {22, 2, 0}, {32, 4, 0}}}));
        call(r.address, kWork);
        const auto shadows = calls_of("func_8002C8CC");
        ASSERT_EQ(shadows.size(), 1u);
        EXPECT_EQ(shadows[0].args[1], 48u);
        EXPECT_EQ(shadows[0].args[2], 683u);
        EXPECT_EQ(shadows[0].args[3], 7u);
        break;
      }
      case probe::record:
        poke16(kPlayerX, 20000);  // out of reach: the frame after the set-up does nothing
        // No model number; facing 0x1C0 with the pad halfword 0x5C after its
        // place.
        poke8(kWork + 3, 0);
        poke16(kWork + 86, 0x1C0);
        poke16(kWork + 26, 0x5C);
        // Model bound without a model number, animation 0, then the frame's
        // reach test alone; the speeds, angles, life, words +120 and +176
        // and the timer cleared, the home its place and facing.
        expect_calls({{"func_8002F9C4", {kWork, 0}},
                      {"func_800322A8", {kWork, 0, 0}},
                      {near(r), {kWork, 0, 5000}}});
        expect_effect(kWork, {{0, 1, 2},
                              {8, 1, 1},
                              {9, 1, 0},
                              {10, 1, 0},
                              {11, 1, 0},
                              {16, 4, r.table},
                              {344, 2, 512},
                              {346, 2, 512},
                              {348, 2, 512},
                              {350, 2, 0x4210},
                              {840, 2, 2},
                              {848, 2, 0},
                              {850, 2, 0x1C0},
                              {872, 2, 5000},
                              {68, 2, 0},
                              {72, 2, 0},
                              {84, 2, 0},
                              {88, 2, 0},
                              {110, 2, 0},
                              {120, 4, 0},
                              {176, 4, 0},
                              {852, 2, 0x300},
                              {854, 2, 40},
                              {856, 2, uint32_t(-0x280) & 0xFFFF},
                              {858, 2, 0x5C}});
        call(r.address, kWork);
        EXPECT_EQ(peek32(kWork + 16), r.table);
        EXPECT_EQ(peek8(kWork + 8), 1u);
        break;
      case probe::speed:
        poke8(kWork + 2, 9);
        poke8(r.table + 9, 24);
        expect_calls({});
        expect_effect(kWork, {});
        EXPECT_EQ(call(r.address, kWork, 1), 24u);
        break;
      case probe::idle_wait:
        poke8(kWork + 14, 2);  // row 2 of the waits
        poke8(r.table + 0x20 + 5, 77);
        draws = {5};
        expect_calls({{"rand", {}}});
        expect_effect(kWork, {{10, 1, 1}, {172, 1, 0}, {848, 2, 77}});
        call(r.address, kWork);
        EXPECT_EQ(peek16(kWork + 848), 77u);
        EXPECT_EQ(peek8(kWork + 10), 1u);
        break;
      case probe::choice:
        poke8(kWork + 10, 1);
        poke8(r.table + 6, r.choice_byte);
        poke8(r.offset + 11, 91);
        draws = {6, 11, 11};
        expect_calls({{"rand", {}}, {"rand", {}}});
        expect_effect(kWork, {{10, 1, r.step_after}, {172, 1, 0}, {848, 2, 91}});
        call(r.address, kWork);
        EXPECT_EQ(peek8(kWork + 10), r.step_after);
        EXPECT_EQ(peek16(kWork + 848), 91u);
        break;
    }
  }
}

}  // namespace town_npc_set_test
