// Small rows that several of stages 12 to 1E carry, each called at its own
// entry with its module loaded: the idle rows (empty states, steps and room
// routines: they return 0 and leave the work, the calls into the main module
// and the calls by address alone), the dispatchers over each stage's tables
// and the event works that claim an 80-byte work.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace small_rows_test {

struct idle_rows {
  const char* name;
  const port::module_def* module;
  std::vector<uint32_t> entries;
};

const idle_rows kIdleRows[] = {
    {"q5_st14", &q5_st14::kModule, {0x801010A0}},
    {"q5_st15", &q5_st15::kModule, {0x801002B0, 0x80101B8C}},
    {"q5_st16", &q5_st16::kModule,
     {0x80100320, 0x80100A74, 0x80100F60, 0x801010CC, 0x801017F4, 0x801017FC, 0x80101CE0}},
    {"q5_st17", &q5_st17::kModule,
     {0x80100704, 0x80100760, 0x80100768, 0x80100770, 0x8011864C, 0x80118654, 0x801188B0, 0x801188B8,
      0x801192B4, 0x801192BC, 0x80119770, 0x80119BD4, 0x8011A2F4, 0x80114D30}},
    {"q5_st18", &q5_st18::kModule, {0x80100290}},
    {"q5_st19", &q5_st19::kModule, {0x8010094C, 0x80110AB8, 0x80115310, 0x80115318, 0x80115320, 0x801153D4}},
    {"q5_st19", &q5_st19::kModule, {0x8010C880, 0x8010C888}},
    {"q5_st1a", &q5_st1a::kModule, {0x80100CA4, 0x80100CAC, 0x80100CB4}},
    {"q5_st1a", &q5_st1a::kModule,
     {0x80100C54, 0x80100C8C, 0x80100C94, 0x80100C9C, 0x80100CBC, 0x80100CC4, 0x80100CCC, 0x80100DB8,
      0x801013D4, 0x80101494, 0x8010149C, 0x801015E4, 0x801015EC, 0x801015F4, 0x801015FC, 0x80101604,
      0x801017F4, 0x801017FC, 0x80101804, 0x8010180C, 0x80101814, 0x8010181C, 0x80101824, 0x80101884,
      0x8010188C, 0x80101894, 0x8010194C, 0x80101DB8, 0x80102198, 0x801021A0, 0x80102288, 0x80104370,
      0x8010578C, 0x80105794, 0x80105BA8, 0x80106010, 0x80106620, 0x8012369C, 0x80127F14, 0x8012A6C4,
      0x8012A6CC}},
    {"q5_st1b", &q5_st1b::kModule,
     {0x8010021C, 0x80100224, 0x80100CE4, 0x80100CEC, 0x80100CF4, 0x80100D68, 0x80100D70, 0x80100E5C,
      0x80100F34}},
    {"q5_st1e", &q5_st1e::kModule, {0x80103D34}},
    {"q5_st19", &q5_st19::kModule, {0x801073C4}},
    // Stage 12's shutter's and stage 1B's fold panel's empty routines.
    {"q5_st12", &q5_st12::kModule, {0x801018D0, 0x801018D8, 0x801018E0, 0x801019E4}},
    {"q5_st1b", &q5_st1b::kModule, {0x8010B890, 0x8010B898}},
};

class St14To1eSmallRowsTest : public port_test::StageLibraryTest {
 protected:
  St14To1eSmallRowsTest()
      : StageLibraryTest({&q5_st14::kModule, &q5_st15::kModule, &q5_st16::kModule, &q5_st17::kModule,
                          &q5_st18::kModule, &q5_st19::kModule, &q5_st1a::kModule, &q5_st1b::kModule, &q5_st1d::kModule,
                          &q5_st1e::kModule, &q5_st13::kModule, &q5_st12::kModule}) {}
};

constexpr uint32_t kWork = 0x801A2000;
constexpr uint32_t kBytes = 0x600;

TEST_F(St14To1eSmallRowsTest, EachIdleRowReturnsZeroAndTouchesNothing) {
  for (const idle_rows& r : kIdleRows) {
    load(r.module);
    for (uint32_t entry : r.entries) {
      SCOPED_TRACE(testing::Message() << r.name << " 0x" << std::hex << entry);
      for (uint32_t i = 0; i < kBytes; ++i) poke8(kWork + i, uint8_t(0x3C + 29 * i));
      import_calls.clear();
      address_calls.clear();
      EXPECT_EQ(call(entry, kWork, 0x800C4C48, kWork + 1248), 0u);
      EXPECT_TRUE(import_calls.empty());
      EXPECT_TRUE(address_calls.empty());
      uint32_t changed = 0;
      for (uint32_t i = 0; i < kBytes; ++i)
        if (peek8(kWork + i) != uint8_t(0x3C + 29 * i)) ++changed;
      EXPECT_EQ(changed, 0u);
    }
  }
}

// The dispatchers of stages 14 to 1E: each runs the routine its byte (+3
// subtype, +8 state, +9 behaviour, +10 step) selects from its own table,
// with the work, and returns that routine's result.
TEST_F(St14To1eSmallRowsTest, EachDispatcherRunsTheRoutineOfItsByteFromItsTable) {
  const struct {
    const char* name;
    const port::module_def* module;
    uint32_t entry, byte, table;
  } rows[] = {
      {"q5_st14 boss states", &q5_st14::kModule, 0x8010E9DC, 8, 0x80115DB0},
      {"q5_st14 boss leap steps", &q5_st14::kModule, 0x8010F5AC, 10, 0x80115E10},
      {"q5_st17 cut actor", &q5_st17::kModule, 0x80102FD8, 9, 0x8011B028},
      {"q5_st17 mover states", &q5_st17::kModule, 0x8010A4F4, 8, 0x8011BCD4},
      {"q5_st17 mover swoop steps", &q5_st17::kModule, 0x8010B0F4, 10, 0x8011BD1C},
      {"q5_st19 cast B", &q5_st19::kModule, 0x801141B8, 9, 0x80119D20},
      {"q5_st19 cast C", &q5_st19::kModule, 0x80114BA0, 9, 0x80119D50},
      {"q5_st19 cast E", &q5_st19::kModule, 0x80115888, 9, 0x8011A3A8},
      {"q5_st1a event works", &q5_st1a::kModule, 0x8012B920, 3, 0x801396CC},
      {"q5_st1d attachment cycle", &q5_st1d::kModule, 0x8010B6BC, 10, 0x80114D68},
  };
  constexpr uint32_t kAt = 0x801A4000, kRoutine = 0x801E0200;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    load(r.module);
    for (uint32_t i = 0; i < 16; ++i) poke8(kAt + i, uint8_t(0x90 + i));
    poke8(kAt + r.byte, 2);
    for (uint32_t k = 0; k < 3; ++k) poke32(r.table + 4 * k, kRoutine + 0x10 * k);
    address_calls.clear();
    by_address = [](const port_test::address_call& c) { return c.address ^ 0x5A; };
    expect_calls({{kRoutine + 0x20, {kAt}}});
    EXPECT_EQ(call(r.entry, kAt), (kRoutine + 0x20) ^ 0x5A);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine + 0x20);
    EXPECT_EQ(address_calls[0].args[0], kAt);
  }
}

// Stage 1B's one-field steps: the state set to 1 and nothing else; the
// idle gesture's end clears +10 only once the animation has ended (bit 7
// of +167). Every other byte of a pattern-filled work is kept.
TEST_F(St14To1eSmallRowsTest, OneFieldStepsWriteOnlyTheirField) {
  const struct {
    const char* what;
    uint32_t entry;
    uint8_t byte167;
    uint32_t field;
    uint8_t value;
  } cases[] = {
      {"state set to 1", 0x8010C1FC, 0x00, 8, 1},
      {"gesture ended: +10 cleared", 0x80109104, 0x80, 10, 0},
      {"gesture running: nothing", 0x80109104, 0x7F, 10, uint8_t(0x3C + 29 * 10)},
  };
  load(&q5_st1b::kModule);
  declare_work(kWork, kBytes);  // the work off the pools, every byte of it compared
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t i = 0; i < kBytes; ++i) poke8(kWork + i, uint8_t(0x3C + 29 * i));
    poke8(kWork + 167, c.byte167);
    std::vector<uint8_t> after = bytes(kWork, kBytes);
    after[c.field] = c.value;
    import_calls.clear();
    address_calls.clear();
    expect_calls({});
    call(c.entry, kWork);
    EXPECT_EQ(bytes(kWork, kBytes), after);
    EXPECT_TRUE(writes_only(kWork, after, {})) << "the whole work";
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
}

// Stage 1A's event works end by closing themselves and pass the close's
// result on; stage 1D's room start ends by clearing the room routines' step
// word.
TEST_F(St14To1eSmallRowsTest, EventWorkReleaseAndRoomStepClear) {
  constexpr uint32_t kEve = 0x801A3000;
  load(&q5_st1a::kModule);
  answer_import("Close_EVE_WORK", [](const port_test::import_call&) { return 0x77u; });
  expect_calls({{"Close_EVE_WORK", {kEve}}});
  EXPECT_EQ(call(0x8012B95C, kEve), 0x77u);
  ASSERT_EQ(calls_of("Close_EVE_WORK").size(), 1u);
  EXPECT_EQ(calls_of("Close_EVE_WORK")[0].args[0], kEve);

  load(&q5_st1d::kModule);
  put_words(0x800989F8, {0x11111111, 0x22222222, 0x33333333});
  also_writes(port_test::kStageRoomStep, 4);  // the room routines' step word
  expect_calls({});
  expect_effect(port_test::kStageRoomStep, 4, {{0, 4, 0}});
  call(0x80100460);
  EXPECT_EQ(peek32(0x800989FC), 0u);
  EXPECT_EQ(peek32(0x800989F8), 0x11111111u);
  EXPECT_EQ(peek32(0x80098A00), 0x33333333u);
}

// The event works that claim one 80-byte work for their stage, in each
// stage that carries one.
TEST_F(St14To1eSmallRowsTest, EachClaimRowTakesTheHighestFreeSlotAndClosesItself) {
  const struct {
    const char* name;
    const port::module_def* module;
    uint32_t entry;
  } rows[] = {{"q5_st14", &q5_st14::kModule, 0x80113338},
              {"q5_st1a", &q5_st1a::kModule, 0x8012C2EC},
              {"q5_st1d", &q5_st1d::kModule, 0x80112F64},
              {"q5_st13", &q5_st13::kModule, 0x80115268}};
  constexpr uint32_t kEve = 0x801A3000, kClaimed = 0x800BF118 + 80 * 20;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    load(r.module);
    for (uint32_t i = 0; i < 80; ++i) poke8(kClaimed + i, uint8_t(0x5C + i));
    import_calls.clear();
    answer_import("func_800317AC", [](const port_test::import_call& c) { return c.args[0] == 20 ? kClaimed : 0u; });
    answer_import("Close_EVE_WORK", [](const port_test::import_call&) { return 0x77u; });
    // The slots from the highest down to the first free one (20), then
    // the close.
    std::vector<port_test::expected_call> claims;
    for (uint32_t slot = 31; slot >= 20; --slot) claims.push_back({"func_800317AC", {slot}});
    claims.push_back({"Close_EVE_WORK", {kEve}});
    expect_calls(claims);
    // The claimed work started: class 0, flags 1; the rest as the slot held.
    expect_effect(kClaimed, {{0, 1, 1}, {2, 1, 0}});
    EXPECT_EQ(call(r.entry, kEve), 0x77u);
    std::vector<uint32_t> tried;
    for (const auto& c : calls_of("func_800317AC")) tried.push_back(c.args[0]);
    EXPECT_EQ(tried, (std::vector<uint32_t>{31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20}));
    EXPECT_EQ(peek8(kClaimed + 2), 0u);
    EXPECT_EQ(peek8(kClaimed), 1u);
    EXPECT_EQ(peek8(kClaimed + 3), uint8_t(0x5C + 3));
    ASSERT_EQ(calls_of("Close_EVE_WORK").size(), 1u);
    EXPECT_EQ(calls_of("Close_EVE_WORK")[0].args[0], kEve);
  }
}

}  // namespace small_rows_test
