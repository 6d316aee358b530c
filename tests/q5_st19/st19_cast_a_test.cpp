// Stage 19's first cast actor: the main routine's order (state, history,
// pose or tick, face step), the face scripts' hold and restart codes, the
// set-up once at step 0, the walks along z and cues on exact frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"

namespace st19_cast_a_test {

constexpr uint32_t kWork = 0x800C3580;  // a 1444-byte work (slot 0 of its pool)
constexpr uint32_t kMain = 0x80113048, kSetup = 0x80113134, kWalkIn = 0x801131F0;
constexpr uint32_t kAnim4 = 0x8011327C, kAnim11At155 = 0x80113874, kWalkFast = 0x80113930;
constexpr uint32_t kStates = 0x80119858;
constexpr uint32_t kScriptsA = 0x80119AE0, kScriptsB = 0x80119B60;
constexpr uint32_t kStepFrame = 0x800C4C58;
constexpr uint32_t kBlock = kWork + 1248;
constexpr uint32_t kScript = 0x80118800;

class St19CastATest : public st19_fixture::St19Test {
 protected:
  St19CastATest() {
    // The actor as the event's cast spawn makes it of the work the pool
    // hands out, over what the slot held: class 3, off the origin.
    as_cast_spawned(kWork, 3, 0, 340, -25, -610, 600);
    // Its face pair as the set-up starts it: cells 0, shown cells -1,
    // indexes 0, script 0 of each table.
    put_halves(kBlock, {0, -1, 0, 0, -1, 0});
    put_words(kBlock + 12, {0x8011A000, 0x8011B000});
    record({"func_800322A8", "func_8002F9C4", "func_80032488", "func_80033A28", "func_8003346C",
            "func_8002D404", "func_8002D320"});
    for (uint32_t n = 0; n < 32; ++n) {
      poke32(kScriptsA + 4 * n, 0x8011A000 + n);
      poke32(kScriptsB + 4 * n, 0x8011B000 + n);
    }
  }
  // The face pair started last: the numbers of its two scripts.
  std::vector<uint32_t> pair() { return {peek32(kBlock + 12) - 0x8011A000, peek32(kBlock + 16) - 0x8011B000}; }
  int16_t z() { return int16_t(peek16(kWork + 24)); }
  std::vector<uint32_t> anims() { return args_of("func_800322A8", 1); }
  // The face block after pair n started: cells 0, shown cells -1, indexes
  // 0, script n of each table.
  static std::vector<field_value> pair_block(uint32_t n, std::vector<field_value> more = {}) {
    std::vector<field_value> f = {{1248, 2, 0},      {1250, 2, 0xFFFF}, {1252, 2, 0},
                                  {1254, 2, 0},      {1256, 2, 0xFFFF}, {1258, 2, 0},
                                  {1260, 4, 0x8011A000 + n}, {1264, 4, 0x8011B000 + n}};
    for (const field_value& m : more) f.push_back(m);
    return f;
  }
};

TEST_F(St19CastATest, MainRunsTheStateKeepsHistoryThenPosesOrTicks) {
  put_halves(kBlock, {0, 0, 0, 0, 0, 0});  // cells 0, shown
  poke8(kWork + 9, 3);
  poke32(kStates + 12, 0x801E0000);
  by_address = [this](const port_test::address_call&) {
    poke16(kWork + 20, 77);  // the state moves the actor
    return 0u;
  };
  for (uint32_t hold : {1u, 0u}) {
    SCOPED_TRACE(hold);
    import_calls.clear();
    poke8(kWork + 13, hold);
    if (hold) {
      expect_calls({{0x801E0000u, {kWork}}, {"func_80033A28", {kWork}}, {"func_8003346C", {kWork}}});
    } else {
      expect_calls({{0x801E0000u, {kWork}}, {"func_80032488", {kWork}}});
    }
    // The state's x (the stand-in's store), the start copies taken after
    // it, and the face indexes stepped over empty scripts (cells 0 as
    // shown: no edit).
    std::vector<uint8_t> moved = bytes(kWork, 1444);
    moved[20] = 77;
    moved[21] = 0;
    expect_effect(kWork, merged({start_copies(moved), {{20, 2, 77}, {44, 2, 77}, {1252, 2, 2 - hold},
                                                       {1258, 2, 2 - hold}}}));
    call(kMain, kWork);
    EXPECT_EQ(peek16(kWork + 44), 77u) << "the history is taken after the state";
    EXPECT_EQ(import_order({"func_80033A28", "func_8003346C", "func_80032488"}),
              hold ? (std::vector<std::string>{"func_80033A28", "func_8003346C"})
                   : (std::vector<std::string>{"func_80032488"}));
  }
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x801E0000, 0x801E0000}));
}

// Script A: 5, 6, hold; script B: 8, 9, restart. The channels start on
// entry 0, shown as nothing.
TEST_F(St19CastATest, FaceHoldKeepsTheCellAndRestartShowsEntry0) {
  put_halves(kScript, {5, 6, 0x3FFF});
  put_halves(kScript + 16, {8, 9, 0x7FFF});
  put_halves(kBlock, {0, -1, 0, 0, -1, 0});
  put_words(kBlock + 12, {kScript, kScript + 16});
  poke32(kStates, 0x801E0000);      // state 0
  poke32(kWork + 136, 0x80170400);  // the model data the face edits go to
  const uint32_t kM = 0x80170400;
  const std::vector<std::vector<port_test::expected_call>> edits = {
      {{"func_8002D404", {6, 51, 55, 5}}, {"func_8002D320", {kM, 0x0010000F, 0}},
       {"func_8002D404", {9, 51, 55, 5}}, {"func_8002D320", {kM, 0x00120011, 0}}},
      {{"func_8002D404", {8, 51, 55, 5}}, {"func_8002D320", {kM, 0x00120011, 0}}},
      {{"func_8002D404", {9, 51, 55, 5}}, {"func_8002D320", {kM, 0x00120011, 0}}}};
  const std::vector<std::vector<field_value>> blocks = {
      {{1248, 2, 6}, {1250, 2, 6}, {1252, 2, 1}, {1254, 2, 9}, {1256, 2, 9}, {1258, 2, 1}},
      {{1254, 2, 8}, {1256, 2, 8}, {1258, 2, 0}},
      {{1254, 2, 9}, {1256, 2, 9}, {1258, 2, 1}}};
  std::vector<uint32_t> a, b;
  for (int frame = 0; frame < 3; ++frame) {
    std::vector<port_test::expected_call> calls = {{0x801E0000u, {kWork}}, {"func_80032488", {kWork}}};
    for (const auto& e : edits[frame]) calls.push_back(e);
    expect_calls(calls);
    expect_effect(kWork, merged({start_copies(bytes(kWork, 1444)), blocks[frame]}));  // with the history
    call(kMain, kWork);
    a.push_back(peek16(kBlock));
    b.push_back(peek16(kBlock + 6));
  }
  EXPECT_EQ(a, (std::vector<uint32_t>{6, 6, 6}));
  EXPECT_EQ(b, (std::vector<uint32_t>{9, 8, 9}));
  // A changed cell once, B every frame; the grid is 51 x 55 of 5 columns.
  EXPECT_EQ(args_of("func_8002D320", 1),
            (std::vector<uint32_t>{0x0010000F, 0x00120011, 0x00120011, 0x00120011}));
  EXPECT_EQ(args_of("func_8002D404", 1), (std::vector<uint32_t>(4, 51)));
  EXPECT_EQ(args_of("func_8002D404", 3), (std::vector<uint32_t>(4, 5)));
}

TEST_F(St19CastATest, SetUpRunsOnceAtStep0) {
  poke8(kWork + 10, 1);
  poke8(kWork + 0, 0x01);
  expect_calls({});
  expect_effect(kWork, {});
  call(kSetup, kWork);
  EXPECT_TRUE(import_calls.empty()) << "a step byte set: nothing at all";
  EXPECT_EQ(peek8(kWork + 0), 0x01u);
  EXPECT_EQ(peek8(kWork + 9), 0u);

  poke8(kWork + 10, 0);
  poke8(kWork + 3, 4);
  put_halves(kWork + 84, {7, 7, 7});
  expect_calls({{"func_8002F9C4", {kWork, kWork + 3}}, {"func_800322A8", {kWork, 2, 0}}});
  expect_effect(kWork, pair_block(0, {{0, 1, 0x03},    {9, 1, 1},      {10, 1, 1},     {13, 1, 0},
                                      {14, 1, 1},      {84, 4, 0},     {88, 2, 0},     {344, 2, 512},
                                      {346, 2, 512},   {348, 2, 512},  {350, 2, 0x4210}}));
  call(kSetup, kWork);
  EXPECT_EQ(peek8(kWork + 0), 0x03u);
  EXPECT_EQ(bytes(kWork + 8, 7), (std::vector<uint8_t>{0, 1, 1, 0, 0, 0, 1}));  // state, step, hold, walk
  EXPECT_EQ(words(kWork + 84, 1), (std::vector<uint32_t>{0}));
  EXPECT_EQ(peek16(kWork + 88), 0u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(args_of("func_8002F9C4", 1), (std::vector<uint32_t>{kWork + 3}));
  EXPECT_EQ(anims(), (std::vector<uint32_t>{2}));
  EXPECT_EQ(pair(), (std::vector<uint32_t>{0, 0}));
}

TEST_F(St19CastATest, WalksAlongZWhileCountedAndStopInTheCueFrame) {
  // The fast walk moves in its first call.
  expect_calls({{"func_800322A8", {kWork, 1, 0}}});
  expect_effect(kWork, pair_block(31, {{10, 1, 1}, {13, 1, 0}, {14, 1, 1}, {20, 4, 60}, {24, 2, 142},
                                       {86, 2, 0}, {276, 1, 7}}));
  call(kWalkFast, kWork);
  EXPECT_EQ(z(), 142);
  EXPECT_EQ(int16_t(peek16(kWork + 20)), 60);
  EXPECT_EQ(anims(), (std::vector<uint32_t>{1}));
  EXPECT_EQ(peek8(kWork + 276), 7u);
  EXPECT_EQ(pair(), (std::vector<uint32_t>{31, 31}));
  expect_calls({});
  expect_effect(kWork, {{24, 2, 134}});
  call(kWalkFast, kWork);
  EXPECT_EQ(z(), 134) << "the placement only at step 0";

  // The walk-in, walk count 1 from the set-up: 3 a frame until t = 90.
  const struct {
    uint32_t t;
    int16_t z;
    std::vector<uint32_t> anims;
    std::vector<field_value> effect;
  } frames[] = {{89, 131, {}, {{24, 2, 131}}},
                {155, 128, {3}, {{24, 2, 128}}},
                {90, 128, {}, pair_block(1, {{14, 1, 0}})},
                {91, 128, {}, {}}};
  import_calls.clear();
  poke16(kWork + 24, 134);
  for (const auto& f : frames) {
    SCOPED_TRACE(f.t);
    import_calls.clear();
    poke32(kStepFrame, f.t);
    std::vector<port_test::expected_call> calls;
    for (uint32_t n : f.anims) calls.push_back({"func_800322A8", {kWork, n, 0}});
    expect_calls(calls);
    expect_effect(kWork, f.effect);
    call(kWalkIn, kWork);
    EXPECT_EQ(z(), f.z);
    EXPECT_EQ(anims(), f.anims);
  }
  EXPECT_EQ(pair(), (std::vector<uint32_t>{1, 1})) << "pair 1 at t = 90";
}

TEST_F(St19CastATest, CuesFireOnlyOnTheirExactFrameAndSkipThePlacementPastStep0) {
  poke8(kWork + 13, 1);
  for (uint32_t t : {154u, 156u, 0x10000u + 155u}) {
    poke32(kStepFrame, t);
    expect_calls({});
    expect_effect(kWork, {});
    call(kAnim11At155, kWork);
  }
  EXPECT_TRUE(import_calls.empty());
  EXPECT_EQ(peek8(kWork + 13), 1u) << "held until the cue";
  poke32(kStepFrame, 155);
  expect_calls({{"func_800322A8", {kWork, 11, 0}}});
  expect_effect(kWork, pair_block(27, {{13, 1, 0}, {276, 1, 20}}));
  call(kAnim11At155, kWork);
  EXPECT_EQ(anims(), (std::vector<uint32_t>{11}));
  EXPECT_EQ(peek8(kWork + 276), 20u);
  EXPECT_EQ(pair(), (std::vector<uint32_t>{27, 27}));
  EXPECT_EQ(peek8(kWork + 13), 0u);

  // Step 1 on entry: no placement or start, the cue still runs.
  import_calls.clear();
  poke8(kWork + 10, 1);
  poke32(kStepFrame, 22);
  expect_calls({});
  expect_effect(kWork, pair_block(7));
  call(kAnim4, kWork);
  EXPECT_TRUE(anims().empty());
  EXPECT_EQ(peek16(kWork + 86), 600u);  // as spawned
  EXPECT_EQ(pair(), (std::vector<uint32_t>{7, 7}));
  poke8(kWork + 10, 0);
  poke32(kStepFrame, 0);
  expect_calls({{"func_800322A8", {kWork, 4, 0}}});
  expect_effect(kWork, pair_block(4, {{10, 1, 1}, {13, 1, 0}, {20, 2, 0xFF9C}, {24, 2, 100}, {86, 2, 1024},
                                      {264, 1, 19}}));
  call(kAnim4, kWork);
  EXPECT_EQ(anims(), (std::vector<uint32_t>{4}));
  EXPECT_EQ(peek16(kWork + 86), 1024u);
  EXPECT_EQ(int16_t(peek16(kWork + 20)), -100);
  EXPECT_EQ(z(), 100);
  EXPECT_EQ(peek8(kWork + 264), 19u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
}

}  // namespace st19_cast_a_test
