// Stage 17's effect-owning actor and cut actor frames over their routine
// tables, and the third sequence's room-1 record, called at their own
// entries on works filled with a pattern.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_owner_rows_test {

using std::vector;

constexpr uint32_t kWork = 0x801A4000;
constexpr uint32_t kEvent = 0x800C4C48;
constexpr uint32_t kRoutine = 0x801E0100;
constexpr uint32_t kPl = 0x800B51B0;

// Every test starts from the same pattern-filled work, so a byte the called entry leaves alone
// still reads as pat of its offset, and a test pokes just the fields that steer its case.
class St17OwnerRowsTest : public st17_fixture::St17Test {
 protected:
  St17OwnerRowsTest() {
    declare_work(kWork, 1444);  // a 1444-byte work, outside the pools
    record({"func_80032488", "func_80032538", "func_8001EAE8", "func_80031988"});
    // The distinctive 0x5150 lets the cut actor test show that the entry hands back this import's
    // result.
    answer_import("func_800334C4", [](const port_test::import_call&) { return 0x5150u; });
    for (uint32_t i = 0; i < 1444; ++i) poke8(kWork + i, pat(i));
  }
  // Because 97 is odd, bytes less than 256 apart never match, so a copy taken from the wrong
  // offset shows up. For example pat(20) is 0xCF and pat(44) is 0xE7.
  static uint8_t pat(uint32_t i) { return uint8_t(0x3B + 97 * i); }
};

TEST_F(St17OwnerRowsTest, EffectOwnerRunsItsRoutineAndTicksOnlyWhenItsByteSaysSo) {
  for (uint8_t tick : {uint8_t(0), uint8_t(7)}) {
    SCOPED_TRACE(int(tick));
    // Byte +9 indexes a table of 4-byte routine addresses, so 3 selects the entry at +12, the one
    // poked below.
    poke8(kWork + 9, 3);
    poke8(kWork + 12, tick);
    poke32(0x8011B0A8 + 12, kRoutine);
    // Both logs are emptied on each pass, since the size check of 1 would otherwise count the
    // first pass's call on the second.
    address_calls.clear();
    import_calls.clear();
    vector<port_test::expected_call> calls = {{kRoutine, {kWork, 0}}};
    // The tick is expected for 7 and not for 0, and it comes after the routine.
    if (tick) calls.push_back({"func_80032488", {kWork}});
    expect_calls(calls);
    call(0x80104F38, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(address_calls[0].args[1], 0u);
    EXPECT_EQ(args_of("func_80032488"), tick ? vector<uint32_t>{kWork} : vector<uint32_t>{});
  }
}

TEST_F(St17OwnerRowsTest, CutActorRunsItsRoutineSavesItsPlaceThenPoses) {
  poke8(kWork + 9, 2);
  poke32(0x8011BF78 + 8, kRoutine);
  // Stands in for the table routine and changes x during the call. Before it the halfword at +20
  // is the pattern's 0x30CF, so finding 1234 at +44 proves that the save happens after the routine
  // and not before.
  by_address = [this](const port_test::address_call&) {
    poke16(kWork + 20, 1234);  // the routine moves the actor
    return 0u;
  };
  expect_calls({{kRoutine, {kWork}}, {"func_80032538", {kWork}}, {"func_800334C4", {kWork}}});
  // The routine's x, then the place (+20..+43) kept at +44..+67 and the
  // angles (+84..+91) at +92..+99.
  vector<field_value> fields = {{20, 2, 1234}, {44, 2, 1234}};
  // Starts at 2 because the first two saved bytes are the routine's 1234, already listed, and no
  // longer the pattern.
  for (uint32_t i = 2; i < 24; ++i) fields.push_back({44 + i, 1, pat(20 + i)});
  for (uint32_t i = 0; i < 8; ++i) fields.push_back({92 + i, 1, pat(84 + i)});
  expect_effect(kWork, fields);
  EXPECT_EQ(call(0x8010F724, kWork), 0x5150u);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kRoutine);
  EXPECT_EQ(address_calls[0].args[0], kWork);
  EXPECT_EQ(peek16(kWork + 44), 1234u);  // saved after the routine
  // Three 8-byte groups cover the 24 bytes of the place, and the fourth covers the angles. Source
  // and copy are compared as they stand after the call, so the changed x is included.
  for (uint32_t k = 0; k < 8; ++k) {
    EXPECT_EQ(peek8(kWork + 44 + k), peek8(kWork + 20 + k));
    EXPECT_EQ(peek8(kWork + 52 + k), peek8(kWork + 28 + k));
    EXPECT_EQ(peek8(kWork + 60 + k), peek8(kWork + 36 + k));
    EXPECT_EQ(peek8(kWork + 92 + k), peek8(kWork + 84 + k));
  }
  // This order covers the two imports alone; the routine's place ahead of the save rests on the
  // 1234 check above.
  EXPECT_EQ(import_order({"func_80032538", "func_800334C4"}),
            (vector<std::string>{"func_80032538", "func_800334C4"}));
}

TEST_F(St17OwnerRowsTest, Sequence3Room1RecordHidesSpawnsMovesToRoom1ThenAddsTheAnimatorParent) {
  constexpr uint32_t kCast0 = 0x801A6000, kCast1 = 0x801A6800, kEve = 0x800A3B40 + 72 * 4;
  declare_scene_records();
  declare_work(kCast0, 1444);  // the cast, 1444-byte works outside the pools
  declare_work(kCast1, 1444);
  also_writes_works_listed(kEvent + 36, 2);
  poke32(kEvent + 36, kCast0);
  poke32(kEvent + 40, kCast1);
  // These start values all have bit 0x02 set, and hiding clears just that bit: 0x57 becomes 0x55,
  // 0x5A becomes 0x58 and the player's 0x63 becomes 0x61.
  poke8(kCast0, 0x57);
  poke8(kCast1, 0x5A);
  poke8(kPl, 0x63);
  // Any nonzero value would do here, so that the clearing to 0 can be seen.
  poke8(kPl + 1096, 44);
  // The player's hold place (321, -654, 987), heading 0x3A0.
  put_halves(kPl + 1080, {321, -654, 987});
  // The heading sits in the upper half of this word, and the hop record receives it as the
  // halfword 0x03A0 at +10.
  poke32(kPl + 1088, 0x03A00000);
  // The word at +16 of the event selects the record's step: 0 hides, spawns and hops, and 1, set
  // further down, adds the parent.
  poke32(kEvent + 16, 0);
  expect_calls({{"func_8001EAE8", {0x80122010}}, {"func_8001EAE8", {0x80122024}}});
  // The player and both cast hidden, the player's +1096 cleared; the hop
  // to room 1 at the player's place and facing, no fades.
  expect_effect(kPl, 1524, {{0, 1, 0x61}, {1096, 1, 0}});
  expect_effect(kCast0, {{0, 1, 0x55}});
  expect_effect(kCast1, {{0, 1, 0x58}});
  // The first word packs x in the low half and y in the high half: 321 is 0x0141 and -654 is
  // 0xFD72, giving 0xFD720141.
  expect_effect(0x800C3560, 18, {{0, 4, 321u | (uint32_t(-654) & 0xFFFF) << 16}, {4, 2, 987}, {10, 2, 0x03A0},
                                 {12, 2, 0x00FF}, {14, 1, 0x17}, {15, 1, 1}, {16, 2, 0xFFFF}});
  call(0x801192C4, kEvent);
  EXPECT_EQ(peek8(kPl), 0x61u);
  EXPECT_EQ(peek8(kPl + 1096), 0u);
  EXPECT_EQ(peek8(kCast0), 0x55u);
  EXPECT_EQ(peek8(kCast1), 0x58u);
  EXPECT_EQ(args_of("func_8001EAE8"), (vector<uint32_t>{0x80122010, 0x80122024}));
  EXPECT_EQ(peek8(0x800C356C), 0xFFu);
  EXPECT_EQ(peek8(0x800C356E), 0x17u);
  EXPECT_EQ(peek8(0x800C356F), 1u);
  EXPECT_TRUE(calls_of("func_800316BC").empty());

  // The ramp from 0xA8 differs from each expected result: +0 holds 0xA8 before it becomes 1, +2
  // holds 0xAA before 6, and +15 holds 0xB7 before 0. Byte +3 must keep its 0xAB.
  for (uint32_t i = 0; i < 72; ++i) poke8(kEve + i, uint8_t(0xA8 + i));
  answer_import("func_800316BC", [](const port_test::import_call&) { return kEve; });
  // Without this, step 0's two spawn calls would still be in the log and the check that step 1
  // spawns nothing would fail.
  import_calls.clear();
  poke32(kEvent + 16, 1);
  expect_calls({{"func_800316BC"}});
  // The animator's parent: an event work of class 6, alive, +15 cleared.
  expect_effect(kEve, {{0, 1, 1}, {2, 1, 6}, {15, 1, 0}});
  // Step 1 must leave the player alone, so the hidden flag and the cleared +1096 carry over from
  // step 0.
  expect_effect(kPl, 1524, {});
  call(0x801192C4, kEvent);
  EXPECT_EQ(peek8(kEve + 15), 0u);
  EXPECT_EQ(peek8(kEve + 2), 6u);
  EXPECT_EQ(peek8(kEve), 1u);
  EXPECT_EQ(peek8(kEve + 3), uint8_t(0xA8 + 3));
  EXPECT_TRUE(calls_of("func_8001EAE8").empty());
  EXPECT_EQ(peek8(kPl + 1096), 0u);
}

TEST_F(St17OwnerRowsTest, TimedEventActorSetUpScalesBindsAndStartsAnimation1) {
  record({"func_8002F9C4", "func_800322A8"});
  // Bit 0x02 starts clear and set-up turns it on, 0x41 becoming 0x43, the same bit that the room-1
  // record clears to hide a work.
  poke8(kWork, 0x41);
  poke8(kWork + 9, 0);
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 1, 0}}});
  expect_effect(kWork, {{0, 1, 0x43}, {9, 1, 1}, {344, 4, 0x02000200}, {348, 4, 0x42100200}});
  call(0x80103014, kWork);
  EXPECT_EQ(peek32(kWork + 344), 0x02000200u);
  EXPECT_EQ(peek32(kWork + 348), 0x42100200u);
  EXPECT_EQ(peek8(kWork), 0x43u);
  ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
  ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
  const port_test::import_call s = calls_of("func_800322A8")[0];
  EXPECT_EQ((vector<uint32_t>{s.args[0], s.args[1], s.args[2]}), (vector<uint32_t>{kWork, 1, 0}));
  EXPECT_EQ(peek8(kWork + 9), 1u);
  // The neighbour of the advanced state byte keeps its pattern, so the write to +9 does not spill
  // downwards.
  EXPECT_EQ(peek8(kWork + 8), pat(8));
}

TEST_F(St17OwnerRowsTest, ParticlesRunTheirStateAndReleaseThemselves) {
  constexpr uint32_t kFx = 0x800A3B40 + 72 * 6;
  expect_calls({{"func_80031988", {kFx}}});
  // This entry passes the work straight to the release import, while the one called below goes
  // through a routine table.
  call(0x8010532C, kFx);
  ASSERT_EQ(calls_of("func_80031988").size(), 1u);
  EXPECT_EQ(calls_of("func_80031988")[0].args[0], kFx);
  // Here byte +8, not +9, is the index: 1 picks the second of the three addresses, 0x801E0010. The
  // addresses all differ, so a wrong index would be seen.
  poke8(kFx + 8, 1);
  put_words(0x8011B0AC, {0x801E0000, 0x801E0010, 0x801E0020});
  expect_calls({{0x801E0010u, {kFx}}});
  call(0x8010534C, kFx);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x801E0010u);
  EXPECT_EQ(address_calls[0].args[0], kFx);
}

}  // namespace st17_owner_rows_test
