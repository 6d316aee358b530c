// Stage 05's cast walker: its set-up as class 12, the stand's part records
// 6, 7, 6, 7, 6, the walk and spin, a mode above 2, and the animation held
// while animating is off.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_cast_walker_test {

constexpr uint32_t kMain = 0x80110850;
constexpr uint32_t kStates = 0x80131358;
constexpr uint32_t kWork = 0x800C3580;  // a 1444-byte work (slot 0 of its pool)

class St05CastWalkerTest : public st05_stage::St05Test {
 protected:
  St05CastWalkerTest() : St05Test() {
    load(&q5_st05::kModule);
    spawned();
    put_words(kStates, {0x80110970, 0x80110A00, 0x80110B78});
    for (const char* quiet :
         {"func_8002F9C4", "func_80032488", "func_8002C8CC", "func_8002FEA4", "rand"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_800322A8", [this](const port_test::import_call& c) {
      poke8(kWork + 172, c.args[1]);
      return 0u;
    });
  }
  // The walker as the scene's spawn leaves it in a 1444-byte slot an
  // earlier work used: the allocator's cleared header (state 0, not yet
  // set up), running, placed off the origin facing 0x100.
  void spawned() {
    used_slot(kWork, 1444);
    poke8(kWork, 1);
    put_svector(kWork + 20, -2100, -60, 900);
    poke16(kWork + 86, 0x100);
  }
  std::vector<int32_t> speeds() const {
    std::vector<int32_t> out;
    for (const port_test::import_call& c : calls_of("func_8002FEA4"))
      out.push_back(int32_t(c.args[1]));
    return out;
  }
};

// The set-up binds class 0's model and leaves class 12; in the stand the
// part record runs 6, 7, 6, 7, 6 at counts 4, 9, 14 and 19, then stays 6.
TEST_F(St05CastWalkerTest, TheStandFlicksItsPartTwice) {
  calls_not_stated("a run of frames: TheRoutinesOneFrameEach states each frame's calls");
  effects_not_stated("a run of frames: TheRoutinesOneFrameEach states each frame's effects");
  poke8(kWork + 2, 5);
  poke8(kWork + 10, 1);
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 2), 12u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  std::vector<uint32_t> records;
  for (int i = 0; i < 30; ++i) {
    call(kMain, kWork);
    if (records.empty() || records.back() != peek8(kWork + 272))
      records.push_back(peek8(kWork + 272));
  }
  EXPECT_EQ(records, (std::vector<uint32_t>{6, 7, 6, 7, 6}));
  EXPECT_TRUE(calls_of("func_8002FEA4").empty());
}

// The set-up over a filled work: drawn (flag bit 1 added), scales 512,
// counter, control word, +100 and the tilt angles cleared; every frame
// keeps a random word in +842.
TEST_F(St05CastWalkerTest, TheSetUpClearsItsFieldsAndTheFrameKeepsARandomWord) {
  fill_pattern(kWork, 1444);
  poke8(kWork + 0, 0x11);
  poke8(kWork + 8, 0);
  answer_import("rand", [](const port_test::import_call&) { return 0x6A5Bu; });
  // The frame's own calls; the set-up's effects are TheRoutinesOneFrameEach's.
  expect_calls({{"rand"}, {0x80110970u, {kWork}}, {"func_800322A8", {kWork, 9u, 0u}},
                {"func_8002C8CC", {kWork, 48u, 512u, 0u}}});
  effects_not_stated(
      "the set-up's fields are checked below; TheRoutinesOneFrameEach states them whole");
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 0), 0x13u);
  EXPECT_EQ(peek16(kWork + 842), 0x6A5Bu);
  expect_svector(kWork + 344, 512, 512, 512);
  EXPECT_EQ(peek32(kWork + 844), 0u);
  EXPECT_EQ(peek16(kWork + 840), 1u);
  EXPECT_EQ(peek32(kWork + 100), 0u);
  EXPECT_EQ(peek_s16(kWork + 84), 0);
  EXPECT_EQ(peek_s16(kWork + 88), 0);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  ASSERT_FALSE(calls_of("func_8002F9C4").empty());
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
}

// The walk moves at 192 from its set-up; the spin turns 256 a frame; a mode
// above 2 stands in animation 9; a switch from the stand to the walk
// without a new set-up walks at speed 0.
TEST_F(St05CastWalkerTest, TheModesWalkSpinAndStand) {
  calls_not_stated("a run of frames: TheRoutinesOneFrameEach states each frame's calls");
  effects_not_stated("a run of frames: TheRoutinesOneFrameEach states each frame's effects");
  struct {
    uint32_t mode;
    std::vector<int32_t> moves;
    uint32_t heading;
  } cases[] = {{0, {192, 192, 192}, 0x100}, {2, {}, 0x100 + 512}, {3, {}, 0x100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    import_calls.clear();
    spawned();
    poke8(kWork + 10, c.mode);
    for (int i = 0; i < 4; ++i) call(kMain, kWork);
    EXPECT_EQ(speeds(), c.moves);
    EXPECT_EQ(peek16(kWork + 86), c.heading);
    EXPECT_EQ(peek8(kWork + 172), 9u);
  }
  import_calls.clear();
  spawned();
  poke8(kWork + 10, 1);
  call(kMain, kWork);
  call(kMain, kWork);
  poke8(kWork + 10, 0);
  call(kMain, kWork);
  EXPECT_EQ(speeds(), (std::vector<int32_t>{0}));
}

// With animating off the animation restarts at the frame record of +164
// every frame instead of advancing.
TEST_F(St05CastWalkerTest, AnimatingOffHoldsTheFrameRecord) {
  calls_not_stated("a run of frames: TheRoutinesOneFrameEach states each frame's calls");
  effects_not_stated("a run of frames: TheRoutinesOneFrameEach states each frame's effects");
  poke8(kWork + 10, 3);
  call(kMain, kWork);
  call(kMain, kWork);
  poke16(kWork + 840, 0);
  poke8(kWork + 164, 5);
  import_calls.clear();
  call(kMain, kWork);
  EXPECT_TRUE(calls_of("func_80032488").empty());
  ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 5u);
}

// One frame of each routine on a pattern-filled work: the calls with their
// words and every field written (the animation stand-in writes the
// started animation into +172).
TEST_F(St05CastWalkerTest, TheRoutinesOneFrameEach) {
  using fields = std::vector<port_test::GameTest::field_value>;
  constexpr uint32_t kStub = 0x801E0100;  // the test's state routine
  constexpr uint32_t kInit = 0x80110970, kMove = 0x80110A00;
  answer_import("rand", [](const port_test::import_call&) { return 0x6A5Bu; });
  const port_test::expected_call shadow{"func_8002C8CC", {kWork, 48u, 512u, 0u}};

  // The class routine: colour, the animation kept, the previous place,
  // the random word, the state routine, then the animation by +172, +173
  // and the animate bit, and the shadow.
  const struct {
    const char* what;
    uint8_t animate, record;
    bool new_animation;  // the state routine asks for animation 4
    port_test::expected_call anim;
  } frames[] = {
      {"animating: one tick", 0x01, 5, false, {"func_80032488", {kWork}}},
      {"animating off: restarted at the record of +164", 0x00, 5, false,
       {"func_800322A8", {kWork, 3u, 5u}}},
      {"a new animation starts at frame 0", 0x01, 5, true, {"func_800322A8", {kWork, 4u, 0u}}},
  };
  for (const auto& c : frames) {
    SCOPED_TRACE(c.what);
    on_both_patterns([&] {
      fill_pattern(kWork, 1444);
      poke8(kWork + 8, 1);
      poke32(kStates + 4, kStub);
      poke8(kWork + 172, 3);
      poke8(kWork + 164, c.record);
      poke8(kWork + 840, c.animate);
      by_address = [&](const port_test::address_call&) {
        if (c.new_animation) poke8(kWork + 172, 4);
        return 0u;
      };
      fields writes = start_copies(bytes(kWork, 1444));
      const fields own = {{173, 1, 3},
                          {172, 1, c.new_animation ? 4u : 3u},
                          {350, 2, 0x4210},
                          {842, 2, 0x6A5B}};
      writes.insert(writes.end(), own.begin(), own.end());
      expect_effect(kWork, writes);
      expect_calls({{"rand"}, {kStub, {kWork}}, c.anim, shadow});
      call(kMain, kWork);
    });
  }
  by_address = nullptr;

  // The set-up: class 0 while binding, then 12; drawn; scales, counter,
  // animate bit, +100 and the tilt cleared; animation 9; state 1.
  on_both_patterns([&] {
    fill_pattern(kWork, 1444);
    poke8(kWork + 0, 0x11);
    poke8(kWork + 2, 5);
    poke8(kWork + 8, 0);
    expect_effect(kWork, {{0, 1, 0x13},
                          {2, 1, 12},
                          {8, 1, 1},
                          {84, 2, 0},
                          {88, 2, 0},
                          {100, 4, 0},
                          {172, 1, 9},
                          {344, 2, 512},
                          {346, 2, 512},
                          {348, 2, 512},
                          {840, 2, 1},
                          {844, 4, 0}});
    expect_calls({{"func_8002F9C4", {kWork, 0u}}, {"func_800322A8", {kWork, 9u, 0u}}});
    call(kInit, kWork);
  });

  // The move: the set-up by mode on the first call, then the count and
  // the mode's step.
  const struct {
    const char* what;
    uint8_t mode, done;
    uint16_t count, speed, heading;
    std::vector<port_test::expected_call> calls;
    fields writes;
  } moves[] = {
      {"set-up, walk",
       0,
       0,
       30,
       77,
       0x123,
       {{"func_8002FEA4", {kWork, 192u, 0u, 0u}}},
       {{11, 1, 1}, {844, 2, 0}, {272, 1, 7}, {172, 1, 9}, {68, 2, 192}}},
      {"set-up, stand",
       1,
       0,
       30,
       77,
       0x123,
       {},
       {{11, 1, 1}, {844, 2, 0}, {272, 1, 6}, {172, 1, 0}, {68, 2, 0}}},
      {"set-up, spin",
       2,
       0,
       30,
       77,
       0x123,
       {},
       {{11, 1, 1}, {844, 2, 0}, {272, 1, 7}, {172, 1, 9}}},
      {"set-up, mode 3", 3, 0, 30, 77, 0x123, {}, {{11, 1, 1}, {844, 2, 0}}},
      {"walk", 0, 1, 7, 150, 0x123, {{"func_8002FEA4", {kWork, 150u, 0u, 0u}}}, {{844, 2, 8}}},
      {"spin past a whole turn", 2, 1, 7, 77, 0xF80, {}, {{844, 2, 8}, {86, 2, 0x080}}},
      {"stand, count 4", 1, 1, 4, 77, 0x123, {}, {{844, 2, 5}, {272, 1, 7}}},
      {"stand, count 9", 1, 1, 9, 77, 0x123, {}, {{844, 2, 10}, {272, 1, 6}}},
      {"stand, count 14", 1, 1, 14, 77, 0x123, {}, {{844, 2, 15}, {272, 1, 7}}},
      {"stand, count 19", 1, 1, 19, 77, 0x123, {}, {{844, 2, 20}, {272, 1, 6}}},
      {"stand, count 5", 1, 1, 5, 77, 0x123, {}, {{844, 2, 6}}},
      {"mode 5 only counts", 5, 1, 5, 77, 0x123, {}, {{844, 2, 6}}},
  };
  for (const auto& c : moves) {
    SCOPED_TRACE(c.what);
    on_both_patterns([&] {
      fill_pattern(kWork, 1444);
      poke8(kWork + 8, 1);
      poke8(kWork + 10, c.mode);
      poke8(kWork + 11, c.done);
      poke16(kWork + 844, c.count);
      poke16(kWork + 68, c.speed);
      poke16(kWork + 86, c.heading);
      expect_effect(kWork, c.writes);
      expect_calls(c.calls);
      call(kMove, kWork);
    });
  }
}

}  // namespace st05_cast_walker_test
