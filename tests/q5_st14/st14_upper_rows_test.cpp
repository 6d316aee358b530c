// The upper range of stage 14's module: each dispatcher row reads this
// stage's table, the Kickable's second frame set, the sprite shot's two
// heading entries alike, the releases by their pools, the idle and turn
// setters the hopper's walk reaches, and the module's last entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st14/st14_fixture.h"

namespace st14_upper_rows_test {

using st14_fixture::St14Test;

constexpr uint32_t kWork = 0x8009F108;  // 960-byte slot 0
constexpr uint32_t kShot = 0x8009CF88;  // 268-byte slot 0
constexpr uint32_t kHere = 0x80190000, kThere = 0x80190100;

class St14UpperRowsTest : public St14Test {
 protected:
  St14UpperRowsTest() {
    empty_sound_queue();
    allocated(kWork, 960);
  }
};

TEST_F(St14UpperRowsTest, EachDispatcherReadsStage14sTable) {
  const struct {
    const char* what;
    uint32_t row, here, first, byte;
  } cases[] = {
      {"hopper attack sub-states", 0x8010C02C, 0x80115C10, 0x8011E0D8, 10},
      {"sprite shot", 0x80110934, 0x80115E74, 0x8011E2BC, 8},
      {"expanding wave", 0x80111FB8, 0x80115ED8, 0x800D90EC, 8},
      {"palette animation", 0x80112428, 0x801161A8, 0x801189D4, 8},
      {"texture flow", 0x80112810, 0x801161EC, 0x8011E3AC, 8},
      {"area hints", 0x80112C00, 0x801161F4, 0x80118C48, 8},
      {"area hint behaviours", 0x80112D70, 0x80116200, 0x80118C60, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    allocated(kWork, 960);
    address_calls.clear();
    poke8(kWork + c.byte, 1);
    put_words(c.here, {0, kHere});
    put_words(c.first, {0, kThere});
    expect_calls({{kHere, {kWork}}});
    expect_effect(kWork, {});
    call(c.row, kWork);
    EXPECT_EQ(called(), std::vector<uint32_t>{kHere});
  }
}

// The rest state's sprite cell: frame 2 of the first set at 0x80115E30,
// of the second set 24 bytes further for a subtype with bit 7.
TEST_F(St14UpperRowsTest, TheKickableTakesTheSecondFrameSetWithBit7) {
  for (uint32_t f = 0; f < 12; ++f) {
    poke8(0x80115E30 + 4 * f, (f < 6 ? 0x10 : 0x90) + f % 6);
    poke8(0x80115E30 + 4 * f + 2, (f < 6 ? 0x20 : 0xA0) + f % 6);
  }
  const struct {
    uint8_t subtype;
    uint32_t u, v;
  } cases[] = {{0x00, 0x12, 0x22}, {0x80, 0x92, 0xA2}, {0x81, 0x92, 0xA2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.subtype));
    allocated(kShot, 268);
    poke8(kShot + 3, c.subtype);
    poke8(kShot + 15, 2);
    put_words(kShot + 28, {40u << 16, uint32_t(-30) << 16, 60u << 16});  // at (40, -30, 60)
    expect_calls({{"func_80030150", {kShot + 28, kShot + 20}}});
    // Cleared hit and riding words, the draw data, the place rounded from
    // its 16.16 form and the previous positions (+26 and +40 carried along),
    // the display point y - 16, the cell, size 32, drawn.
    expect_effect(kShot, {{0, 1, 2},
                          {20, 2, 40}, {22, 2, uint16_t(-30)}, {24, 2, 60},
                          {44, 2, 40}, {46, 2, uint16_t(-30)}, {48, 2, 60},
                          {50, 2, pattern_word_at(26) & 0xFFFF},
                          {52, 4, 40u << 16}, {56, 4, uint32_t(-30) << 16}, {60, 4, 60u << 16},
                          {64, 4, pattern_word_at(40)},
                          {118, 1, 0}, {124, 2, 0},
                          {136, 4, 0x3D48000E},
                          {140, 4, 0x2C808080},
                          {144, 2, 40},
                          {146, 2, uint16_t(-46)},
                          {148, 2, 60},
                          {150, 1, c.u},
                          {151, 1, c.v},
                          {152, 2, 32}});
    call(0x801103C4, kShot);
    EXPECT_EQ(peek8(kShot + 150), c.u);
    EXPECT_EQ(peek8(kShot + 151), c.v);
  }
}

// States 2 and 3 of the sprite shot run the same flight: the same work
// after the same frame, on this stage's frame bytes.
TEST_F(St14UpperRowsTest, BothHeadingEntriesFlyAlike) {
  put_words(0x80115E88, {0x21E0 | 0x23E2u << 16, 0x25E4 | 0x27E6u << 16});
  record({"func_800341BC", "Sound_call2", "func_8002FEA4", "func_80049C24", "func_80030150",
          "func_80030254", "func_800318D8"});
  std::vector<std::vector<uint8_t>> after;
  std::vector<size_t> volumes;
  const uint32_t rows[2] = {0x80110E98u, 0x801110B0u};
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t row = rows[i];
    // In flight as its set-up and earlier frames left it over the pattern:
    // at (100, -50, 300) in both forms, size 32, damage 20, its turn 0 and
    // no hit word.
    allocated(kShot, 268);
    put_halves(kShot + 144, {7, uint16_t(-8), 9});  // where the sprite stood
    import_calls.clear();
    poke8(kShot, 1);
    poke8(kShot + 1, 96);
    poke8(kShot + 8, 2);
    poke8(kShot + 13, 20);
    put_halves(kShot + 20, {100, -50, 300});
    put_words(kShot + 28, {100u << 16, uint32_t(-50) << 16, 300u << 16});
    poke16(kShot + 152, 32);
    poke16(kShot + 154, 0);
    poke32(kShot + 156, 0);
    poke16(kShot + 100, 1024);
    poke8(kShot + 10, 2);
    // Moved along its heading by the recorded mover; the trail count at 0
    // asks for a trail work (the first free 72-byte slot: 0, then 1 while
    // the first trail lives), then the map test and the hit volume.
    expect_calls({{"func_8002FEA4", {kShot}},
                  {"func_80031618", {}},
                  {"func_80049C24", {kShot}},
                  {"func_800341BC", {kShot + 20, 32 + 16, 0, 0xA000}}});
    // Frame byte 2 steps to 4 (cell 0xE4, 0x25), the life counts down from
    // 0, the trail count restarts at 2, the previous positions are the old
    // ones (+26 and +40 carried along), the sprite stands at the place, the
    // spin steps by 8.
    expect_effect(kShot, {{10, 1, 4},
                          {11, 1, 0xFF},
                          {14, 1, 2},
                          {44, 2, 100},
                          {46, 2, uint16_t(-50)},
                          {48, 2, 300},
                          {50, 2, pattern_word_at(26) & 0xFFFF},
                          {52, 4, 100u << 16},
                          {56, 4, uint32_t(-50) << 16},
                          {60, 4, 300u << 16},
                          {64, 4, pattern_word_at(40)},
                          {144, 2, 100},
                          {146, 2, uint16_t(-50)},
                          {148, 2, 300},
                          {150, 1, 0xE4},
                          {151, 1, 0x25},
                          {154, 2, 8}});
    // The trail as its allocator hands it out: alive, class 15 subtype 4,
    // its parameter 0, where the shot's sprite stood.
    expect_effect(0x800A3B40 + 72 * i, {{0, 1, 0x01}, {2, 1, 15}, {3, 1, 4}, {4, 4, 0x30000}, {8, 4, 0},
                                        {12, 4, 0}, {16, 4, 0}, {28, 2, 7}, {30, 2, uint16_t(-8)},
                                        {32, 2, 9}});
    call(row, kShot);
    after.push_back(bytes(kShot, 268));
    volumes.push_back(calls_of("func_800341BC").size());
  }
  EXPECT_EQ(after[0], after[1]);
  EXPECT_EQ(volumes[0], volumes[1]);
}

// The four releases hand the work to their pool's routine; the hopper's
// empty routine does nothing; Hint_test_true answers 1 for any work.
TEST_F(St14UpperRowsTest, ReleasesGoToTheirPoolsAndTheTrueTestAnswers1) {
  record({"func_80031824", "func_800318D8", "Close_EVE_WORK"});
  const struct {
    uint32_t row;
    const char* release;
  } cases[] = {{0x8010C5B4, "func_80031824"},
               {0x801112C8, "func_800318D8"},
               {0x80111AE0, "func_800318D8"},
               {0x80112DAC, "Close_EVE_WORK"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.release);
    import_calls.clear();
    expect_calls({{c.release, {kWork}}});
    call(c.row, kWork);
    EXPECT_EQ(args_of(c.release), std::vector<uint32_t>{kWork});
    EXPECT_EQ(import_calls.size(), 1u);
  }
  import_calls.clear();
  auto g = guard({{kWork, 960}});
  expect_calls({});
  call(0x8010C504, kWork);
  EXPECT_TRUE(import_calls.empty());
  EXPECT_TRUE(g.intact());
  for (uint32_t w : {kWork, 0u, kShot}) EXPECT_EQ(call(0x80113330, w), 1u);
}

// The setters at 0x8010C50C and 0x8010C550 that the other share's walk
// calls: idle (animation 0, behaviour 0, timer 256) and turn (animation
// 1, behaviour 2, the opposite heading as target).
TEST_F(St14UpperRowsTest, TheIdleAndTurnSettersAnswerAtTheirAddresses) {
  poke8(kWork + 172, 3);
  poke16(kWork + 9, 0x0101);
  expect_effect(kWork, {{9, 1, 0}, {10, 1, 0}, {172, 1, 0}, {892, 2, 256}});
  call(0x8010C50C, kWork);
  EXPECT_EQ(peek8(kWork + 172), 0u);
  EXPECT_EQ(peek16(kWork + 9), 0u);
  EXPECT_EQ(peek16(kWork + 892), 256u);
  allocated(kWork, 960);
  poke16(kWork + 86, 0x1300);
  poke16(kWork + 9, 0x0101);
  expect_effect(kWork, {{9, 1, 2}, {10, 1, 0}, {172, 1, 1}, {900, 2, 0xB00}});
  call(0x8010C550, kWork);
  EXPECT_EQ(peek8(kWork + 172), 1u);
  EXPECT_EQ(peek16(kWork + 9), 2u);
  EXPECT_EQ(peek16(kWork + 900), 0xB00u);
}

TEST_F(St14UpperRowsTest, TheLastEntryIsThePlacementStartBeforeTheModuleEnd) {
  const port::fn_entry* rows = q5_st14::kModule.table.sorted();
  const size_t n = q5_st14::kModule.table.size();
  ASSERT_GT(n, 0u);
  EXPECT_EQ(rows[n - 1].address, 0x80113338u);
  EXPECT_EQ(std::string(rows[n - 1].name), "Eve_obj80_start");
  for (uint32_t a : {0x8010BEE4u, 0x8010C50Cu, 0x8010C550u, 0x8010FA90u, 0x80110E98u, 0x801110B0u,
                     0x80111B00u, 0x80111C7Cu, 0x80111FB8u, 0x80112428u, 0x80112C00u, 0x80113330u}) {
    bool found = false;
    for (size_t i = 0; i < n; ++i) found = found || rows[i].address == a;
    EXPECT_TRUE(found) << std::hex << a;
  }
}

}  // namespace st14_upper_rows_test
