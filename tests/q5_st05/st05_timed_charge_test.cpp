// Stage 05's timed charge: the count, the pick-up, going off by variant,
// the pick-up's steps and the pair check of the two variants' flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_timed_charge_test {

constexpr uint32_t kInit = 0x8012A96C;
constexpr uint32_t kWait = 0x8012AA30;
constexpr uint32_t kEvent = 0x8012AB24;
constexpr uint32_t kPairCheck = 0x8012AFA0;
constexpr uint32_t kTargets = 0x80137820;
constexpr uint32_t kCameraPoints = 0x80137840;
constexpr uint32_t kWork = 0x800BF118;
constexpr uint32_t kFx = 0x800A3B40;
constexpr uint32_t kTalkTarget = 0x800B5334;

class TimedChargeTest : public st05_stage::St05Test {
 protected:
  TimedChargeTest() : St05Test() {
    load(&q5_st05::kModule);
    player_written();
    cameras_written();
    also_writes(0x800C1B88, 1);  // the marker switch of the type-17 placements
    // The charge as its placement leaves it in an 80-byte slot an earlier
    // work used, off the origin, and the effect work as the allocator hands
    // it out: the kit's pattern, the slot ids, the header words the
    // allocators clear.
    fill_pattern(kWork, 80);
    poke8(kWork + 1, 224);
    as_allocated(kWork, false);
    put_svector(kWork + 56, 1200, -90, -2400);
    fill_pattern(kFx, 72);
    poke8(kFx + 1, 128);
    as_allocated(kFx, false);
    for (const char* quiet :
         {"func_8002F9C4", "ScaleMatrix", "func_800341BC", "func_8001E6C0", "Sound_call",
          "func_80037738", "func_80063BC8", "func_80039820", "func_80042314", "func_80031A4C",
          "func_8001E3F0", "func_8001E390"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048EA4", [](const port_test::import_call&) { return uint32_t(-100); });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8003A13C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048C60",
                  [](const port_test::import_call& c) { return c.args[0] & 0xFFFF; });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (fx.empty()) return 0u;
      const uint32_t r = fx.front();
      fx.pop_front();
      return r;
    });
    for (uint32_t n : {1397u, 1398u, 1648u, 1649u, 1650u, 517u, 518u}) set_flag(n, false);
  }
  static port_test::expected_call test(uint32_t n) { return {"Sce_flag_test", {n}}; }
  static port_test::expected_call flag_on(uint32_t n) { return {"Sce_flag_on", {n}}; }
  static port_test::expected_call flag_off(uint32_t n) { return {"Sce_flag_off", {n}}; }
  // The hit volume by which the player addresses the object.
  static port_test::expected_call volume() {
    return {"func_800341BC",
            {kWork + 56, 40u, 0u, 0x8000u, 224u, kWork + 72, 0x4000000u, 0u, 128u}};
  }
  static port_test::expected_call message(uint32_t n) {
    return {"func_80063BC8", {kWork + 56, 2u, 0u, n}};
  }
  // The pair check with both variants' flags set and flags 1397 and 1398
  // as given: the brightness step, the flag group, the story flags.
  static std::vector<port_test::expected_call> pair_done(bool a, bool b) {
    std::vector<port_test::expected_call> calls{test(1649), test(1650), test(1397), test(1398)};
    if (a && b) {
      calls.insert(calls.end(), {{"func_8001E3F0", {8u}}, {"func_8001E390", {741u}}});
    } else {
      calls.insert(
          calls.end(),
          {{"func_8001E3F0", {a || b ? 4u : 5u}}, flag_on(517), {"func_8001E390", {742u}}});
    }
    calls.insert(calls.end(), {flag_off(2016), flag_off(566), flag_on(518)});
    return calls;
  }
  const port_test::expected_call hold{"func_80042238", {0x800B51B0}};
  const port_test::expected_call camera_moving{"func_8003A13C"};
  std::deque<uint32_t> fx = {kFx};
};

// The set-up, then the count: b frames, then 61 per period; a count of 0
// goes off on the first frame; flag 1648 holds the count.
TEST_F(TimedChargeTest, TheCountRunsOutAfterBPlusSixtyOneA) {
  // The matrix: identity (the scaling is the stand-in's to leave), no
  // translation; 10 above the ground at -100.
  expect_effect(kWork, {{0, 1, peek8(kWork) | 6u},
                        {8, 1, 1},
                        {9, 1, 0},
                        {16, 4, 0x80137760},
                        {24, 4, 0x1000},
                        {28, 4, 0},
                        {32, 4, 0x1000},
                        {36, 4, 0},
                        {40, 4, 0x1000},  // the last entry and the matrix's pad
                        {44, 4, 0},
                        {48, 4, 0},
                        {52, 4, 0},
                        {58, 2, uint16_t(-110)},
                        {64, 4, 0x808080},
                        {72, 4, 0},
                        {76, 4, 0}});
  // The scale vector lies in the routine's frame.
  expect_calls({{"func_8002F9C4", {kWork, 0u}},
                {"ScaleMatrix", {kWork + 24, port_test::any_word}},
                {"func_80048EA4", {kWork + 56, 0u, 0u, 224u}}});
  call(kInit, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek_s16(kWork + 58), -110);
  EXPECT_EQ(peek32(kWork + 64), 0x808080u);
  EXPECT_EQ(peek8(kWork) & 6, 6u);
  struct {
    uint32_t a, b;
    int frames;
  } cases[] = {{0, 0, 1}, {0, 5, 6}, {2, 3, 3 + 122 + 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a * 100 + c.b);
    set_flag(1648, false);
    poke8(kWork + 8, 1);
    poke8(kWork + 12, c.a);
    poke8(kWork + 13, c.b);
    effects_not_stated("a run of the count: TheWaitOneFrameEach states its single frames");
    int frames = 0;
    while (peek8(kWork + 8) == 1 && frames < 300) {
      const bool last = peek8(kWork + 12) == 0 && peek8(kWork + 13) == 0;
      if (last)
        expect_calls({test(1648), flag_on(1648)});
      else
        expect_calls({test(1648), volume()});
      call(kWait, kWork);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(peek8(kWork + 8), 2u);  // on to the next state
    EXPECT_EQ(peek8(kWork + 9), 0u);
    EXPECT_TRUE(flag(1648));
  }
  poke8(kWork + 8, 1);
  poke8(kWork + 13, 4);
  expect_calls({test(1648), volume()});
  call(kWait, kWork);
  EXPECT_EQ(peek8(kWork + 13), 4u);  // held by flag 1648
  // Addressed: the pick-up, even while another event runs.
  poke32(kTalkTarget, kWork);
  expect_calls({test(1648), flag_on(1648)});
  call(kWait, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek8(kWork + 9), 10u);
}

// Going off by variant: the cell under it or variant 2's target, the
// variant's flag, the message 62 or 65; a full pool waits in step 4.
TEST_F(TimedChargeTest, GoingOffByVariant) {
  // The cell query answers with its point's address: the point is told by it.
  struct {
    uint32_t variant;
    std::vector<uint32_t> cells;
    bool one, two;
    uint32_t message;
    std::vector<port_test::expected_call> damage;  // the map damage, the flag, the pair check
  } cases[] = {{0, {0xF0000 | ((kWork + 56) & 0xFFFF)}, false, false, 62,
                {{"func_80048C60", {kWork + 56}},
                 {"func_80037738", {0xF0000 | ((kWork + 56) & 0xFFFF), 10000u}},
                 test(1649)}},
               {1, {0xF0000 | ((kWork + 56) & 0xFFFF)}, true, false, 65,
                {{"func_80048C60", {kWork + 56}},
                 {"func_80037738", {0xF0000 | ((kWork + 56) & 0xFFFF), 10000u}},
                 flag_on(1649), test(1649), test(1650)}},
               {2, {0xF0000 | ((kTargets + 8) & 0xFFFF)}, false, true, 65,
                {{"func_80048C60", {kTargets + 8}},
                 {"func_80037738", {0xF0000 | ((kTargets + 8) & 0xFFFF), 10000u}},
                 flag_on(1650), test(1649)}},
               {3, {}, false, false, 65, {test(1649)}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    set_flag(1649, false);
    set_flag(1650, false);
    poke8(kWork + 3, c.variant);
    poke8(kWork + 14, 1);
    poke8(kWork + 9, 4);
    poke8(kWork, 7);
    put_svector(kWork + 56, 10, -20, 30);
    fx.clear();
    import_calls.clear();
    expect_effect(kWork, {});
    expect_calls({{"func_80031618"}});
    call(kEvent, kWork);
    EXPECT_EQ(peek8(kWork + 9), 4u);  // no effect work: it waits
    EXPECT_TRUE(calls_of("Sound_call").empty());
    fx = {kFx};
    expect_effect(kWork, {{0, 1, 5}, {9, 1, 5}, {68, 4, kFx}});
    // The effect: class 0x80 subtype 0x41, flags 5, at the charge's place
    // 50 higher.
    expect_effect(kFx, merged({{{0, 1, 5}, {2, 2, 0x4180}},
                               {{56, 4, peek32(kWork + 56)}, {60, 4, peek32(kWork + 60)}},
                               {{58, 2, uint16_t(peek_s16(kWork + 58) - 50)}}}));
    std::vector<port_test::expected_call> calls{{"func_80031618"}, {"Sound_call", {164u, 0u, 0u}}};
    calls.insert(calls.end(), c.damage.begin(), c.damage.end());
    expect_calls(calls);
    call(kEvent, kWork);
    EXPECT_EQ(peek8(kWork + 9), 5u);
    EXPECT_EQ(peek16(kFx + 2), 0x4180u);
    EXPECT_EQ(peek_s16(kFx + 58), -70);
    EXPECT_EQ(peek32(kWork + 68), kFx);
    EXPECT_EQ(peek8(kWork) & 2, 0u);
    EXPECT_EQ(args_of("Sound_call", 0), std::vector<uint32_t>{164});
    EXPECT_EQ(args_of("func_80037738", 0), c.cells);
    EXPECT_EQ(flag(1649), c.one);
    EXPECT_EQ(flag(1650), c.two);
    poke8(kFx, 1);
    expect_effect(kWork, {});
    expect_calls({});
    call(kEvent, kWork);
    EXPECT_EQ(peek8(kWork + 9), 5u);
    poke8(kFx, 0);
    expect_effect(kWork, {{9, 1, 6}});
    expect_calls({message(c.message)});
    call(kEvent, kWork);
    EXPECT_EQ(args_of("func_80063BC8", 3), std::vector<uint32_t>{c.message});
  }
}

// The camera: the object's point and the variant's camera point, << 16.
// After the going-off message the camera follows the player again once the
// talk request is over; steps 8 and 9 and those past 15 do nothing.
TEST_F(TimedChargeTest, TheCameraComesBackAfterTheMessage) {
  poke8(kWork + 8, 2);
  poke8(kWork + 9, 6);
  poke8(0x800987B0, 1);
  poke8(0x800A395C, 7);
  expect_effect(kWork, {});
  expect_calls({});
  call(kEvent, kWork);
  EXPECT_EQ(peek8(kWork + 9), 6u);
  EXPECT_EQ(peek8(0x800A395C), 7u);
  poke8(0x800987B0, 0);
  expect_effect(kWork, {{9, 1, 7}});
  expect_effect(0x800A395A, 3, {{2, 1, 1}});  // the camera mode: follow
  expect_calls({{"func_80039820"}});
  call(kEvent, kWork);
  EXPECT_EQ(peek8(kWork + 9), 7u);
  EXPECT_EQ(peek8(0x800A395C), 1u);
  for (uint32_t step : {8u, 9u, 16u}) {
    poke8(kWork + 9, step);
    expect_effect(kWork, {});
    expect_calls({});
    call(kEvent, kWork);
    EXPECT_EQ(peek8(kWork + 9), step);
  }
}

TEST_F(TimedChargeTest, TheCameraPoints) {
  poke8(kWork + 3, 1);
  poke8(kWork + 14, 2);
  put_svector(kWork + 56, 10, -20, 30);
  put_svector(kCameraPoints + 32 + 16, 100, -200, 300);
  poke8(kWork + 9, 0);
  expect_effect(kWork, {{9, 1, 1}});
  expect_calls({hold, camera_moving});
  call(kEvent, kWork);
  expect_effect(kWork, {{9, 1, 2}});
  // The event camera from the charge's place to the variant's point 2.
  expect_effect(0x800BC740, 12,
                {{0, 4, 10u << 16}, {4, 4, uint32_t(-20) << 16}, {8, 4, 30u << 16}});
  expect_effect(0x800BC770, 12,
                {{0, 4, 100u << 16}, {4, 4, uint32_t(-200) << 16}, {8, 4, 300u << 16}});
  expect_calls({{"func_8001E6C0", {0u, 0u, 0u}}});
  call(kEvent, kWork);
  EXPECT_EQ(peek32(0x800BC740), 10u << 16);
  EXPECT_EQ(peek32(0x800BC744), uint32_t(-20) << 16);
  EXPECT_EQ(peek32(0x800BC770), 100u << 16);
  EXPECT_EQ(peek32(0x800BC778), 300u << 16);
  expect_effect(kWork, {{9, 1, 3}, {12, 1, 30}});
  expect_calls({camera_moving});
  call(kEvent, kWork);
  EXPECT_EQ(peek8(kWork + 12), 30u);
  for (uint32_t left = 29; left > 0; --left) {
    expect_effect(kWork, {{12, 1, left}});
    expect_calls({});
    call(kEvent, kWork);
  }
  EXPECT_EQ(peek8(kWork + 9), 3u);
  expect_effect(kWork, {{9, 1, 4}, {12, 1, 0}});
  expect_calls({});
  call(kEvent, kWork);
  EXPECT_EQ(peek8(kWork + 9), 4u);
}

// The pick-up: the player's lift and carry motions, the object vanishing
// after 16 frames, message 63 or 64, the variant's flag after the window.
TEST_F(TimedChargeTest, ThePickUp) {
  poke8(kWork + 3, 2);
  poke8(kWork + 9, 10);
  poke8(kWork, 7);
  set_flag(1649, true);
  expect_effect(kWork, {{9, 1, 11}});
  // The held player: state 3, sub-state 0, the word +12 cleared, motion 48.
  expect_effect(0x800B51B0, 1100, {{8, 1, 3}, {9, 1, 0}, {12, 4, 0}, {1096, 1, 48}});
  expect_calls({hold});
  call(kEvent, kWork);
  EXPECT_EQ(peek8(0x800B55F8), 48u);
  expect_effect(kWork, {{9, 1, 12}, {12, 1, 16}});
  expect_effect(0x800B51B0, 1100, {{1096, 1, 52}});
  expect_calls({});
  call(kEvent, kWork);
  EXPECT_EQ(peek8(0x800B55F8), 52u);
  for (uint32_t left = 15; left > 0; --left) {
    expect_effect(kWork, {{12, 1, left}});
    expect_calls({});
    call(kEvent, kWork);
  }
  EXPECT_EQ(peek8(kWork) & 2, 2u);
  expect_effect(kWork, {{0, 1, 5}, {12, 1, 0}});
  expect_calls({});
  call(kEvent, kWork);
  EXPECT_EQ(peek8(kWork) & 2, 0u);
  EXPECT_EQ(peek8(kWork + 9), 12u);
  poke8(0x800B5257, 0x80);
  expect_effect(kWork, {{9, 1, 13}});
  expect_calls({});
  call(kEvent, kWork);
  expect_effect(kWork, {{9, 1, 14}});
  expect_calls({test(1649), message(64)});
  call(kEvent, kWork);
  EXPECT_EQ(args_of("func_80063BC8", 3), std::vector<uint32_t>{64});
  poke32(0x80098A58, 0x08000000);
  expect_effect(kWork, {});
  expect_calls({});
  call(kEvent, kWork);
  EXPECT_FALSE(flag(1650));
  poke32(0x80098A58, 0);
  expect_effect(kWork, {{9, 1, 15}});
  expect_effect(0x800C1B88, 1, {{0, 1, 1}});  // the pair completed
  std::vector<port_test::expected_call> taken{flag_on(1650)};
  const std::vector<port_test::expected_call> pair = pair_done(false, false);
  taken.insert(taken.end(), pair.begin(), pair.end());
  expect_calls(taken);
  call(kEvent, kWork);
  EXPECT_TRUE(flag(1650));
  EXPECT_TRUE(flag(518));  // the pair completed
  expect_effect(kWork, {{9, 1, 16}});
  expect_effect(0x800B51B0, 1, {{0, 1, peek8(0x800B51B0) | 2u}});  // the player drawn again
  expect_calls({camera_moving, {"func_80042314", {0x800B51B0}}, {"func_80031A4C", {kWork}},
                flag_off(1648)});
  call(kEvent, kWork);
  EXPECT_EQ(args_of("func_80031A4C", 0), std::vector<uint32_t>{kWork});
  EXPECT_FALSE(flag(1648));
}

// Once the pick-up's message has closed, only the variant's own flag is
// raised: 1649 for variant 1, 1650 for variant 2, neither for another.
TEST_F(TimedChargeTest, ThePickUpRaisesOnlyItsVariantsFlag) {
  for (uint32_t variant : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(variant);
    poke8(kWork + 3, variant);
    poke8(kWork + 8, 2);
    poke8(kWork + 9, 14);
    poke32(0x80098A58, 0);
    set_flag(1649, false);
    set_flag(1650, false);
    // The pair check after the variant's flag: only one of the two is set.
    const std::vector<port_test::expected_call> calls[] = {
        {test(1649)},
        {flag_on(1649), test(1649), test(1650)},
        {flag_on(1650), test(1649)},
        {test(1649)}};
    expect_effect(kWork, {{9, 1, 15}});
    expect_calls(calls[variant]);
    call(kEvent, kWork);
    EXPECT_EQ(flag(1649), variant == 1);
    EXPECT_EQ(flag(1650), variant == 2);
  }
}

// The pair check acts whenever both flags are set, again and again; its
// brightness by flags 1397 and 1398.
TEST_F(TimedChargeTest, ThePairCheckRepeats) {
  expect_calls({test(1649)});
  EXPECT_EQ(call(kPairCheck), 0u);
  set_flag(1649, true);
  expect_calls({test(1649), test(1650)});
  EXPECT_EQ(call(kPairCheck), 0u);
  set_flag(1650, true);
  struct {
    bool a, b;
    uint32_t brightness, group;
    bool else_flag;
  } cases[] = {
      {true, true, 8, 741, false}, {true, false, 4, 742, true}, {false, false, 5, 742, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.brightness);
    set_flag(1397, c.a);
    set_flag(1398, c.b);
    set_flag(517, false);
    import_calls.clear();
    expect_effect(0x800C1B88, 1, {{0, 1, 1}});
    expect_calls(pair_done(c.a, c.b));
    EXPECT_EQ(call(kPairCheck), 1u);
    EXPECT_EQ(args_of("func_8001E3F0", 0), std::vector<uint32_t>{c.brightness});
    EXPECT_EQ(args_of("func_8001E390", 0), std::vector<uint32_t>{c.group});
    EXPECT_EQ(flag(517), c.else_flag);
    EXPECT_TRUE(flag(518));
    EXPECT_EQ(peek8(0x800C1B88), 1u);
  }
}

// Single frames of the count over a pattern-filled work: whole periods
// +12 and frames +13, flag 1648 holding the count, the pick-up when the
// player addresses the object.
TEST_F(TimedChargeTest, TheWaitOneFrameEach) {
  const struct {
    const char* what;
    uint8_t periods, frames;
    bool held, addressed;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
  } cases[] = {
      {"a frame of the period", 2, 5, false, false, {test(1648), volume()}, {{13, 1, 4}}},
      {"the next period", 2, 0, false, false, {test(1648), volume()}, {{12, 1, 1}, {13, 1, 60}}},
      {"run out: goes off", 0, 0, false, false, {test(1648), flag_on(1648)},
       {{8, 1, 2}, {9, 1, 0}}},
      {"held by flag 1648", 0, 4, true, false, {test(1648), volume()}, {}},
      {"addressed: the pick-up", 2, 5, false, true, {test(1648), flag_on(1648)},
       {{8, 1, 2}, {9, 1, 10}, {13, 1, 4}}},
      {"addressed while held", 0, 0, true, true, {test(1648), flag_on(1648)},
       {{8, 1, 2}, {9, 1, 10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    on_both_patterns([&] {
      fill_pattern(kWork, 80);
      poke8(kWork + 1, 224);
      poke8(kWork + 8, 1);
      poke8(kWork + 12, c.periods);
      poke8(kWork + 13, c.frames);
      set_flag(1648, c.held);
      poke32(kTalkTarget, c.addressed ? kWork : 0x8009F108);
      expect_effect(kWork, c.writes);
      expect_calls(c.calls);
      call(kWait, kWork);
    });
  }
}

}  // namespace st05_timed_charge_test
