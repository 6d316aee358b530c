// Stage 15's event cast: the walker, the chained animations, the hold, the
// floaters' wave and drift, the spinning actor and the forward walker.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st15_cast_test {

using port_test::any_word;

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kWalk = 0x80101638;
constexpr uint32_t kAnim8 = 0x80101814;
constexpr uint32_t kAnim10 = 0x80101898;
constexpr uint32_t kRunC = 0x80101B20;
constexpr uint32_t kRunF = 0x80101B94;
constexpr uint32_t kFloatD = 0x80101C90;
constexpr uint32_t kSetupE = 0x80101DF8;
constexpr uint32_t kRunE = 0x80101FA4;
constexpr uint32_t kFrameRec = 0x80170000;

class St15CastTest : public port_test::StageLibraryTest {
 protected:
  St15CastTest() : StageLibraryTest({&q5_st15::kModule}) {
    load(&q5_st15::kModule);
    for (const char* n : {"func_8002F9C4", "func_800322A8", "func_80030150", "func_80032488",
                          "func_8002FEA4", "MulMatrix"})
      answer_import(n, [](const port_test::import_call&) { return 0u; });
    answer_import("rsin", [](const port_test::import_call& c) { return c.args[0] == 1024 ? 4096u : 100u; });
    answer_import("RotMatrixY", [this](const port_test::import_call& c) {
      poke16(c.args[1], 0x1234);
      return c.args[1];
    });
    // The cast's works come from the 960-byte pool: what the allocator
    // clears (state, step, counter, hold, spin) starts at 0, the rest keeps
    // what the slot held.
    as_allocated(kWork, true);
    poke32(kWork + 152, kFrameRec);
  }
  // The slot as the pool holds it free (the kit's pattern, flags 0, slot id
  // 32) and as the allocator hands it out again.
  void fresh() {
    fill_pattern(kWork, 960);
    poke8(kWork, 0);
    poke8(kWork + 1, 32);
    as_allocated(kWork, true);
  }
};

// The walk: animation 3, then 24 steps of 26 forward, then it stands; the
// hold byte does not stop it.
TEST_F(St15CastTest, TheWalkerMakes24StepsAndStops) {
  poke8(kWork + 12, 0x55);
  poke8(kWork + 13, 1);
  expect_calls({{"func_800322A8", {kWork, 3, 0}}});
  expect_effect(kWork, {{10, 1, 1}, {12, 1, 0}});
  call(kWalk, kWork);
  EXPECT_EQ(args_of("func_800322A8", 1), (std::vector<uint32_t>{3}));
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  for (uint32_t i = 0; i < 23; ++i) {
    expect_calls({{"func_8002FEA4", {kWork, 26, 0, 0}}});
    expect_effect(kWork, {{12, 1, i + 1}});
    call(kWalk, kWork);
  }
  EXPECT_EQ(peek8(kWork + 10), 1u);
  expect_calls({{"func_8002FEA4", {kWork, 26, 0, 0}}});
  expect_effect(kWork, {{10, 1, 2}, {12, 1, 24}});
  call(kWalk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  expect_calls({});
  expect_effect(kWork, {});
  call(kWalk, kWork);
  EXPECT_EQ(args_of("func_8002FEA4", 1), std::vector<uint32_t>(24, 26));
}

// The chained animations start the next one on their marker frame only.
TEST_F(St15CastTest, ChainedAnimationsWaitForTheirMarker) {
  struct chain_case {
    uint32_t routine;
    uint8_t step, marker;
    std::vector<uint32_t> started;
    uint8_t step_after;
  };
  const chain_case cases[] = {
      {kAnim8, 0, 4, {8}, 1},   {kAnim8, 1, 3, {}, 1},     {kAnim8, 1, 4, {9}, 2},
      {kAnim8, 2, 4, {}, 2},    {kAnim10, 0, 0, {10}, 1},  {kAnim10, 1, 4, {}, 1},
      {kAnim10, 1, 31, {11}, 2},
  };
  for (const chain_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.routine) + " step " + std::to_string(c.step));
    import_calls.clear();
    poke8(kWork + 10, c.step);
    poke8(kFrameRec, c.marker);
    std::vector<port_test::expected_call> calls;
    for (uint32_t n : c.started) calls.push_back({"func_800322A8", {kWork, n, 0}});
    expect_calls(calls);
    expect_effect(kWork, {{10, 1, c.step_after}});
    call(c.routine, kWork);
    EXPECT_EQ(args_of("func_800322A8", 1), c.started);
    EXPECT_EQ(peek8(kWork + 10), c.step_after);
  }
}

// Actors C's and D's class routines set up once, then run the behaviour
// of their own tables; held (+13) they neither move nor animate, though the
// behaviour still runs.
TEST_F(St15CastTest, TheHoldFreezesPositionAndAnimationOnly) {
  const struct {
    const char* actor;
    uint32_t run, behaviours, setup, main;
  } actors[] = {{"C", kRunC, 0x80102EAC, 0x801019D0, 0x80101AB8},
                {"D", 0x80101DB4, 0x80102EBC, 0x80101C40, 0x80101D4C}};
  for (const auto& a : actors) {
    SCOPED_TRACE(a.actor);
    import_calls.clear();
    fresh();
    poke32(kWork + 152, kFrameRec);
    for (const auto& o : actors) poke32(o.behaviours, 0x801E0100);
    poke32(a.behaviours, 0x80101A20);  // behaviour 0: animation 16
    poke8(kWork + 13, 1);
    expect_calls({{a.setup, {kWork}}, {a.main, {kWork}}});
    expect_effect(kWork, {{8, 1, 1}, {10, 1, 1}, {344, 4, 0x02000200}, {348, 4, 0x42100200}});
    call(a.run, kWork);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
    EXPECT_EQ(args_of("func_800322A8", 1), (std::vector<uint32_t>{16}));
    EXPECT_EQ(peek8(kWork + 10), 1u);
    EXPECT_TRUE(calls_of("func_80030150").empty());
    EXPECT_TRUE(calls_of("func_80032488").empty());
    poke8(kWork + 13, 0);
    expect_calls({{a.main, {kWork}}});
    expect_effect(kWork, {});
    call(a.run, kWork);
    EXPECT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_80030150").size(), 1u);
    EXPECT_EQ(calls_of("func_80032488").size(), 1u);
    EXPECT_TRUE(address_calls.empty());
  }
}

// Actor B's class routine: the walker's set-up once (model, size 512,
// colour 0x4210, both cue pointers on the list 0x80102E04, animation 0,
// state 1), then in every call the behaviour of its table by +9, the
// position and the animation tick.
TEST_F(St15CastTest, TheWalkersClassRoutineSetsUpOnceThenRunsItsBehaviour) {
  constexpr uint32_t kBehaviour = 0x801E0100;
  fresh();
  poke32(kWork + 152, kFrameRec);
  poke8(kWork + 9, 2);
  put_words(0x80102E88, {0x801E0000, 0x801E0040, kBehaviour});
  put_words(0x8010851C, {0x5EED5EED, 0x5EED5EED});
  poke16(0x800C4C50, 0);  // the event's cut
  poke32(0x800C4C64, 0);  // and frame
  expect_calls({{0x80101524u, {kWork}}, {0x8010191Cu, {kWork}}});
  expect_effect(kWork, {{8, 1, 1}, {344, 4, 0x02000200}, {348, 4, 0x42100200}});
  // Actor B's two cue pointers: set to the list's start, then each channel
  // takes the list's first cue (cut 0, frame 0, as the event stands) and
  // steps on by its 6 bytes.
  expect_effect(0x8010851C, 8, {{0, 4, 0x80102E04 + 6}, {4, 4, 0x80102E04 + 6}});
  call(0x8010198C, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  // The channel runner, after the behaviour, steps both pointers on from
  // the list's start by one cue.
  const std::vector<uint32_t> cues = words(0x8010851C, 2);
  EXPECT_EQ(cues[0], cues[1]);
  EXPECT_GT(cues[0], 0x80102E04u);
  EXPECT_LE(cues[0], 0x80102E04u + 8);
  EXPECT_EQ(args_of("func_800322A8", 1), (std::vector<uint32_t>{0}));
  EXPECT_EQ(args_of("func_8002F9C4", 0), (std::vector<uint32_t>{kWork}));
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kBehaviour);
  EXPECT_EQ(address_calls[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_80030150").size(), 1u);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
  // Both channels at a list's end (a cue whose first byte is 255).
  constexpr uint32_t kListEnd = 0x801E0200;
  poke8(kListEnd, 255);
  put_words(0x8010851C, {kListEnd, kListEnd});
  expect_calls({{0x8010191Cu, {kWork}}});
  expect_effect(kWork, {});
  expect_effect(0x8010851C, 8, {});  // set up once: the list is not restarted
  call(0x8010198C, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(words(0x8010851C, 2), (std::vector<uint32_t>{kListEnd, kListEnd}));
  EXPECT_EQ(address_calls.size(), 2u);
  EXPECT_EQ(calls_of("func_8002F9C4").size(), 1u);
}

// The float: the phase counts on and is read signed (x 32 into rsin), y is
// the sine times 160, and step 2 drifts one unit a frame along -z.
TEST_F(St15CastTest, TheFloaterWavesAndDriftsInStep2) {
  struct float_case {
    uint8_t step, phase;
    uint32_t angle;
    int32_t z_after, y_after;
    uint8_t step_after;
  };
  const float_case cases[] = {
      {1, 0x1F, 1024, 0x50000, 4096 * 160, 1},
      {2, 0x1F, 1024, 0x40000, 4096 * 160, 2},
      {2, 0x7F, 0xFFFFF000, 0x40000, 100 * 160, 2},
      {0, 0x00, 32, 0x50000, 100 * 160, 1},
  };
  for (const float_case& c : cases) {
    SCOPED_TRACE(int(c.phase));
    import_calls.clear();
    poke8(kWork + 10, c.step);
    poke8(kWork + 12, c.phase);
    poke32(kWork + 36, 0x50000);
    poke32(kWork + 32, 0x12345);
    std::vector<port_test::expected_call> calls;
    if (c.step == 0) calls.push_back({"func_800322A8", {kWork, 1, 0}});
    calls.push_back({"rsin", {c.angle}});
    expect_calls(calls);
    expect_effect(kWork, {{10, 1, c.step_after},
                          {12, 1, uint32_t(c.phase + 1)},
                          {32, 4, uint32_t(c.y_after)},
                          {36, 4, uint32_t(c.z_after)}});
    call(kFloatD, kWork);
    EXPECT_EQ(args_of("rsin", 0), (std::vector<uint32_t>{c.angle}));
    EXPECT_EQ(int32_t(peek32(kWork + 36)), c.z_after);
    EXPECT_EQ(int32_t(peek32(kWork + 32)), c.y_after);
    EXPECT_EQ(peek8(kWork + 10), c.step_after);
  }
}

// The spinning actor's set-up colours, and its spin: +4 a frame, wrapped
// at 16 bits and taken signed; both matrices multiplied by the same turn.
TEST_F(St15CastTest, TheSpinWrapsAndTurnsBothMatrices) {
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 0, 0}}});
  expect_effect(kWork, {{8, 1, 1},
                        {14, 2, 0},
                        {344, 4, 0x02000200},
                        {348, 4, 0x00000200},
                        {390, 2, 0x4210},
                        {398, 2, 0x4210},
                        {406, 2, 0x4210},
                        {414, 2, 0xC210},
                        {422, 2, 0x4210},
                        {430, 2, 0x4210}});
  call(kSetupE, kWork);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x00000200}));
  for (uint32_t off : {390u, 398u, 406u, 422u, 430u}) EXPECT_EQ(peek16(kWork + off), 0x4210u) << off;
  EXPECT_EQ(peek16(kWork + 414), 0xC210u);
  EXPECT_EQ(peek8(kWork + 8), 1u);

  poke32(0x80102EC0, 0x80101E80);
  poke8(kWork + 10, 1);
  poke16(kWork + 14, 0x7FFE);
  import_calls.clear();
  // The float's phase counts 0 to 1, y = rsin(32) x 160; the spin +4 wraps.
  expect_calls({{0x80101F3Cu, {kWork}},
                {"RotMatrixY", {0xFFFF8002, any_word}},
                {"MulMatrix", {kWork + 584, any_word}},
                {"MulMatrix", {kWork + 648, any_word}}});
  expect_effect(kWork, {{12, 1, 1}, {14, 2, 0x8002}, {32, 4, 100 * 160}});
  call(kRunE, kWork);
  EXPECT_EQ(peek16(kWork + 14), 0x8002u);
  EXPECT_EQ(args_of("RotMatrixY", 0), (std::vector<uint32_t>{0xFFFF8002}));
  const std::vector<port_test::import_call> mul = calls_of("MulMatrix");
  ASSERT_EQ(mul.size(), 2u);
  EXPECT_EQ(mul[0].args[0], kWork + 584);
  EXPECT_EQ(mul[1].args[0], kWork + 648);
  EXPECT_NE(mul[0].args[1], mul[1].args[1]);
  EXPECT_EQ(peek16(mul[0].args[1]), 0x1234u);
  EXPECT_EQ(peek16(mul[1].args[1]), 0x1234u);
}

// Actor F: set up at size 200, then 16 units forward every frame, held or
// not.
TEST_F(St15CastTest, TheForwardWalkerIsNeverHeld) {
  poke32(0x80102EB4, 0x80101B64);
  poke8(kWork + 13, 1);
  expect_calls({{"func_8002F9C4", {kWork, 0}},
                {"func_800322A8", {kWork, 0, 0}},
                {0x80101B64u, {kWork}},
                {"func_80030150", {kWork + 28, kWork + 20}},
                {"func_80032488", {kWork}}});
  expect_effect(kWork, {{8, 1, 1}, {344, 4, 0x00C800C8}, {348, 4, 0x421000C8}});
  call(kRunF, kWork);
  expect_calls({{0x80101B64u, {kWork}},
                {"func_80030150", {kWork + 28, kWork + 20}},
                {"func_80032488", {kWork}}});
  expect_effect(kWork, {});
  call(kRunF, kWork);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x00C800C8, 0x421000C8}));
  EXPECT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(args_of("func_8002FEA4", 1), (std::vector<uint32_t>{256, 256}));
  EXPECT_EQ(calls_of("func_80030150").size(), 2u);
  EXPECT_EQ(calls_of("func_80032488").size(), 2u);
}

}  // namespace st15_cast_test
