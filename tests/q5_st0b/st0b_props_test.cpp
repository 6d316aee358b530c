// Stage 0B's props at their console addresses: the two ramps through their
// dispatchers, the animated prop's start-up and restart, and the exit
// cutscene's set-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0b_props_test {

constexpr uint32_t kWork = 0x8009FC48;  // a 960-byte work

class St0bPropsTest : public port_test::StageLibraryTest {
 protected:
  St0bPropsTest() : StageLibraryTest({&q5_st0b::kModule}) {
    load(&q5_st0b::kModule);
    // The work in a 960-byte slot an earlier work used, as the allocator
    // hands it out; a ramp at rest in behaviour 0, its counter 0.
    as_allocated(kWork, true);
    poke8(kWork + 9, 0);
    poke16(kWork + 56, 0);
    poke16(kWork + 58, 0);
    // The ramps' behaviour tables as the overlay's data holds them.
    put_words(0x8011C40C, {0x801183FC, 0x80118404, 0x80118448, 0x80118450});
    put_words(0x8011C41C, {0x801184B8, 0x801184C0, 0x80118504, 0x8011850C});
  }
  // One frame through `entry` (a dispatcher reaching `routine` by address,
  // or the routine itself): the value, the counter and the behaviour after.
  void ramp(uint32_t entry, uint32_t routine, int value, int count, uint32_t sub) {
    expect_calls(entry == routine ? std::vector<port_test::expected_call>{}
                                  : std::vector<port_test::expected_call>{{routine, {kWork}}});
    expect_effect(kWork, {{56, 2, uint32_t(value)}, {58, 2, uint32_t(count)}, {9, 1, sub}});
    call(entry, kWork);
  }
  int16_t value() { return int16_t(peek16(kWork + 56)); }
  int16_t counter() { return int16_t(peek16(kWork + 58)); }
};

// Kind A: 100 frames out (+200, counter -100) to the far rest, 100 back to
// counter 0 and behaviour 0; rests do nothing.
TEST_F(St0bPropsTest, KindARampsOutAndBackInAHundredFramesEach) {
  poke16(kWork + 56, 30);
  ramp(0x8011847C, 0x801183FC, 30, 0, 0);
  EXPECT_EQ(value(), 30) << "behaviour 0 rests";
  poke8(kWork + 9, 1);
  for (int i = 1; i <= 99; ++i) ramp(0x8011847C, 0x80118404, 30 + 2 * i, -i, 1);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  ramp(0x8011847C, 0x80118404, 230, -100, 2);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(value(), 230);
  EXPECT_EQ(counter(), -100);
  ramp(0x8011847C, 0x80118448, 230, -100, 2);
  EXPECT_EQ(value(), 230) << "behaviour 2 rests";
  poke8(kWork + 9, 3);
  for (int i = 1; i <= 100; ++i) ramp(0x8011847C, 0x80118450, 230 - 2 * i, -100 + i, i == 100 ? 0 : 3);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(value(), 30);
  EXPECT_EQ(counter(), 0);
}

// The ramps count frames: kind A's back ends at counter 0 whatever the
// value; kind B's out ends at counter 100.
TEST_F(St0bPropsTest, RampsEndOnTheirCountersNotTheirValues) {
  struct ramp_case {
    uint32_t entry;
    int16_t value, counter;
    uint8_t sub_after;
    int16_t value_after, counter_after;
  };
  const ramp_case cases[] = {
      {0x80118450, 999, -1, 0, 997, 0},
      {0x80118450, 999, -2, 3, 997, -1},
      {0x801184C0, 0, 99, 2, -2, 100},
      {0x801184C0, 0, 98, 1, -2, 99},
      {0x80118404, 0, -99, 2, 2, -100},
  };
  for (const ramp_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry << std::dec << " " << c.counter);
    poke8(kWork + 9, c.entry == 0x80118450 ? 3 : 1);
    poke16(kWork + 56, uint16_t(c.value));
    poke16(kWork + 58, uint16_t(c.counter));
    ramp(c.entry, c.entry, c.value_after, c.counter_after, c.sub_after);
    EXPECT_EQ(peek8(kWork + 9), c.sub_after);
    EXPECT_EQ(value(), c.value_after);
    EXPECT_EQ(counter(), c.counter_after);
  }
}

TEST_F(St0bPropsTest, KindBRampsDownByTwoAFrame) {
  poke8(kWork + 9, 1);
  for (int i = 1; i <= 100; ++i) ramp(0x8011853C, 0x801184C0, -2 * i, i, i == 100 ? 2 : 1);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(value(), -200);
  EXPECT_EQ(counter(), 100);
}

class St0bAnimPropTest : public St0bPropsTest {
 protected:
  St0bAnimPropTest() {
    also_writes(0x80120350, 16);  // the prop's moved position vector in the stage data
    for (const char* quiet : {"func_8002F9C4", "func_80032488", "func_8002FFC4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // Starting an animation records its number in +172.
    answer_import("func_800322A8", [this](const port_test::import_call& c) {
      poke8(c.args[0] + 172, c.args[1]);
      return 0u;
    });
    answer_import("rand", [](const port_test::import_call&) { return 0x1234u; });
    // Behaviour 0: the module's animation-0 step start.
    poke32(0x8011B438, 0x8010CEC0);
  }
  static std::vector<field_value> with(std::vector<field_value> a, const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

// Start-up: the look, the point ahead, mode 1, animation 0 started and
// ticked once in the same frame.
TEST_F(St0bAnimPropTest, StartUpStartsAnimationZeroAndTicksItOnce) {
  fill_pattern(kWork, 960);  // a store of 0 and a field left alone both show
  put_svector(kWork + 20, 10, 20, 30);
  poke16(kWork + 26, 0x0B0B);
  put_words(kWork + 28, {0x000A0000, 0x00140000, 0x001E0000, 7});
  poke16(kWork + 86, 0x321);
  poke16(kWork + 84, 0x0123);
  poke16(kWork + 88, 0x0345);
  poke32(kWork + 120, 5);
  poke32(kWork + 16, 6);
  poke16(kWork + 840, 0xFFFF);
  poke8(kWork + 172, 9);
  poke8(kWork + 10, 0);  // the work as its spawner leaves it: step 0
  fill_pattern(0x80120350, 16);
  expect_calls({{"func_8002F9C4", {kWork, 0}},
                {"func_8002FFC4", {kWork + 852, 0x80120350, 0x321, 256}},
                {"func_800322A8", {kWork, 0, 0}},
                {"rand"},
                {0x8010CEC0, {kWork}},
                {"func_80032488", {kWork}}});
  // The vector: the work's 16.16 position and the word after it (the
  // recorded mover leaves it).
  expect_effect(0x80120350, 16,
                {{0, 4, 0x000A0000}, {4, 4, 0x00140000}, {8, 4, 0x001E0000}, {12, 4, 7}});
  std::vector<uint8_t> before = bytes(kWork, 960);
  // The frame's copies take the angles as the start-up cleared them.
  std::vector<uint8_t> cleared = before;
  for (uint32_t at : {84u, 85u, 88u, 89u}) cleared[at] = 0;
  call(0x8010CC94, kWork);
  // Mode 1 at behaviour 0 (its step 1), the look, the point ahead (the
  // recorded mover leaves the place), the cleared words and angles, the
  // random word, animation 0 in both numbers, and the frame's copies.
  EXPECT_TRUE(writes_only(kWork, before,
                          merged({start_copies(cleared),
                                  {{8, 4, 0x00010001}, {16, 4, 0}, {68, 4, 0}, {72, 4, 0},
                                   {84, 2, 0}, {88, 2, 0}, {110, 2, 0}, {120, 4, 0},
                                   {172, 1, 0}, {173, 1, 0}, {176, 4, 0}, {344, 4, 0x02000200},
                                   {348, 4, 0x42100200}, {840, 2, 0}, {842, 2, 0x1234},
                                   {844, 4, 0}, {852, 2, 10}, {854, 2, 20}, {856, 2, 30},
                                   {858, 2, 0x0B0B}}})));
  EXPECT_EQ(words(0x80120350, 4), (std::vector<uint32_t>{0x000A0000, 0x00140000, 0x001E0000, 7}));
  ASSERT_EQ(calls_of("func_8002FFC4").size(), 1u);
  const auto ahead = calls_of("func_8002FFC4")[0];
  EXPECT_EQ(ahead.args[0], kWork + 852);
  EXPECT_EQ(ahead.args[1], 0x80120350u);
  EXPECT_EQ(ahead.args[2], 0x321u);
  EXPECT_EQ(ahead.args[3], 256u);
  expect_svector(kWork + 852, 10, 20, 30);
  EXPECT_EQ(bytes(kWork + 8, 4), (std::vector<uint8_t>{1, 0, 1, 0}));
  EXPECT_EQ(bytes(kWork + 68, 8), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(peek32(kWork + 120), 0u);
  EXPECT_EQ(peek32(kWork + 16), 0u);
  EXPECT_EQ(peek16(kWork + 840), 0u);
  EXPECT_EQ(peek16(kWork + 842), 0x1234u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 0u);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
  EXPECT_EQ(peek8(kWork + 172), 0u);
}

// Flag 0x0001 reruns the behaviour's step 0 next frame; an animation that
// is already 0 keeps ticking, another one restarts at 0.
TEST_F(St0bAnimPropTest, TheRestartFlagRunsStepZeroAgain) {
  for (const uint8_t anim : {0, 4}) {
    SCOPED_TRACE(int(anim));
    import_calls.clear();
    poke8(kWork + 8, 1);
    poke8(kWork + 9, 0);  // the only behaviour, as the start-up leaves it
    poke8(kWork + 10, 1);
    poke8(kWork + 172, anim);
    poke16(kWork + 840, 0x0003);
    put_words(kWork + 20, {0x00220011, 0x00440033, 0x11110000, 0x22220000, 0x33330000, 0x4444});
    put_words(kWork + 84, {0x06660555, 0x00000777});
    expect_calls({{"rand"}, {0x8010CEC0, {kWork}}, {"func_80032488", {kWork}}});
    std::vector<uint8_t> before = bytes(kWork, 960);
    call(0x8010CD90, kWork);
    // The restart: behaviour 0 from step 0, the flag cleared.
    EXPECT_TRUE(writes_only(kWork, before,
                            with(start_copies(before), {{9, 1, 0}, {10, 2, 0}, {173, 1, anim}, {840, 2, 2},
                                                  {842, 2, 0x1234}})));
    EXPECT_EQ(words(kWork + 44, 6), words(kWork + 20, 6)) << "the previous place and 16.16 place";
    EXPECT_EQ(words(kWork + 92, 2), (std::vector<uint32_t>{0x06660555, 0x00000777}));
    EXPECT_EQ(peek16(kWork + 840), 0x0002u);
    EXPECT_EQ(peek8(kWork + 10), 0u);
    if (anim == 0)
      expect_calls({{"rand"}, {0x8010CEC0, {kWork}}, {"func_80032488", {kWork}}});
    else
      expect_calls({{"rand"}, {0x8010CEC0, {kWork}}, {"func_800322A8", {kWork, 0, 0}}});
    before = bytes(kWork, 960);
    call(0x8010CD90, kWork);
    // Step 0 again: animation 0 and step 1.
    EXPECT_TRUE(writes_only(kWork, before, with(start_copies(before), {{10, 1, 1}, {172, 1, 0}})));
    EXPECT_EQ(peek8(kWork + 10), 1u);
    EXPECT_EQ(peek8(kWork + 172), 0u);
    const size_t restarts = calls_of("func_800322A8").size();
    EXPECT_EQ(restarts, anim == 0 ? 0u : 1u);
    EXPECT_EQ(calls_of("func_80032488").size(), anim == 0 ? 2u : 1u);
  }
}

class St0bExitSetupTest : public St0bPropsTest {
 protected:
  St0bExitSetupTest() {
    // The set-up scripts the player and sets the camera path.
    also_writes(0x800B51B0, 1524);
    also_writes(0x800BC7F0, 4);
    for (const char* quiet : {"func_8001E6C0", "Obj_work_flag_change"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_8001EAE8", [](const port_test::import_call& c) {
      return c.args[0] == 0x801200D8u + 40 ? 0u : 0x800A0000u;
    });
  }
};

TEST_F(St0bExitSetupTest, TheSetUpClearsTheRoomSpawnsTheTenObjectsAndScriptsThePlayer) {
  for (const uint32_t stage : {0x0Bu, 0x0Cu}) {
    SCOPED_TRACE(stage);
    import_calls.clear();
    poke8(0x800C1B60, stage);
    fill_pattern(0x800B51B8, 8);
    std::vector<port_test::expected_call> calls = {{"func_8001E6C0", {0, 0, 0}},
                                                   {"Obj_work_flag_change", {0x56, 0x80}}};
    for (uint32_t k = 0; k < 10; ++k) calls.push_back({"func_8001EAE8", {0x801200D8 + 20 * k}});
    expect_calls(calls);
    expect_effect(kWork, {{164, 4, 0x80120324}});  // the cutscene's step list
    // The player's state bytes +8 = 3, +9 = 1 and word +12 = 0; the camera
    // key-frame list of the stage.
    fill_pattern(0x800BC7F0, 4);
    poke32(0x800B51BC, 0xA5A5A5A5);
    expect_effect(0x800B51B0, 1524, {{8, 1, 3}, {9, 1, 1}, {12, 4, 0}});
    expect_effect(0x800BC7F0, 4, {{0, 4, stage == 0x0B ? 0x80120214u : 0x80120114u}});
    call(0x80118C34, kWork);
    const auto camera = calls_of("func_8001E6C0");
    ASSERT_EQ(camera.size(), 1u);
    EXPECT_EQ(std::vector<uint32_t>(camera[0].args.w, camera[0].args.w + 3),
              (std::vector<uint32_t>{0, 0, 0}));
    ASSERT_EQ(calls_of("Obj_work_flag_change").size(), 1u);
    EXPECT_EQ(calls_of("Obj_work_flag_change")[0].args[0], 0x56u);
    EXPECT_EQ(calls_of("Obj_work_flag_change")[0].args[1], 0x80u);
    EXPECT_EQ(peek32(0x800BC7F0), stage == 0x0B ? 0x80120214u : 0x80120114u);
    EXPECT_EQ(peek32(kWork + 164), 0x80120324u);
    std::vector<uint32_t> spawned;
    for (const auto& c : calls_of("func_8001EAE8")) spawned.push_back(c.args[0]);
    std::vector<uint32_t> want;
    for (uint32_t k = 0; k < 10; ++k) want.push_back(0x801200D8 + 20 * k);
    EXPECT_EQ(spawned, want) << "a refused record is passed over";
    // The bytes +10 and +11 keep what they held.
    const uint8_t p2 = port_test::pattern_byte(2), p3 = port_test::pattern_byte(3);
    EXPECT_EQ(bytes(0x800B51B8, 8), (std::vector<uint8_t>{3, 1, p2, p3, 0, 0, 0, 0}));
  }
}

}  // namespace st0b_props_test
