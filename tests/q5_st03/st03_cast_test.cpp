// Stage 03's cast figures: the four kinds' start-up and frame, reached
// through their state dispatchers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st03/st03_cast_fixture.h"

namespace st03_cast_test {

using st03_cast_fixture::CastTest;
using st03_cast_fixture::kBehaviour;
using st03_cast_fixture::kWork;

constexpr uint32_t kDispatch1 = 0x8010A594;
constexpr uint32_t kStates1 = 0x80117060;
constexpr uint32_t kInit1 = 0x8010A5D0, kMain1 = 0x8010A788, kRelease1 = 0x8010A8D4;

using field = CastTest::field;
using port_test::expected_call;

// A shown figure's frame after its start-up or behaviour: the random word,
// the behaviour, the animation's tick or start (`anim`), the shadow while
// shown, the solid body of its kind while running or shown.
std::vector<expected_call> frame_calls(expected_call anim, uint32_t solid_kind, bool shadow = true,
                                       bool solid = true) {
  std::vector<expected_call> out = {{"rand"}, {kBehaviour, {kWork}}, anim};
  if (shadow) out.push_back({"func_8002C8CC", {kWork, 48, 512, 0}});
  if (solid) out.push_back({"func_80051B68", {kWork, solid_kind, 0xFFFFFFFFu, 0}});
  return out;
}
const expected_call kTick{"func_80032488", {kWork}};
// The frame's colour and random word (the position, angles and animation
// number it keeps are those the last frame kept).
std::vector<field> frame_fields(std::vector<field> more = {}) {
  more.push_back({350, 2, 0x4210});
  more.push_back({842, 2, 0x1234});
  return more;
}

struct kind_case {
  const char* what;
  uint32_t init;
  uint32_t behaviours;
  uint8_t variant;
  int16_t scale;
  uint32_t collision, data, scratch;
  uint32_t model_key;  // 0 or the address of the variant byte
  uint8_t behaviour;
  uint32_t anim, frame;
  uint16_t solid_kind;
};

// Each kind's start-up: size, records, scratch vector, target point, first
// behaviour and animation, then its first frame with its solid kind.
TEST_F(CastTest, EachKindStartsWithItsRecordsAndFirstBehaviour) {
  const uint32_t v = kWork + 3;
  const kind_case cases[] = {
      {"type 1 variant 0", 0x8010A5D0, 0x8011706C, 0, 471, 0x80117084, 0x80117090, 0x8011CA98, 0, 0, 0, 0, 1},
      {"type 1 variant 1", 0x8010A5D0, 0x8011706C, 1, 471, 0x80117084, 0x80117090, 0x8011CA98, 0, 2, 0, 0, 1},
      {"type 1 variant 2 pose", 0x8010A5D0, 0x8011706C, 2, 471, 0x80117084, 0x80117090, 0x8011CA98, 0, 3, 16, 29, 1},
      {"type 1 variant 4", 0x8010A5D0, 0x8011706C, 4, 471, 0x80117084, 0x80117090, 0x8011CA98, 0, 5, 0, 0, 1},
      {"type 2 keyed", 0x8010C6A8, 0x801170EC, 3, 538, 0x801170F8, 0, 0x8011CAB8, v, 0, 0, 0, 3},
      {"type 2 unkeyed", 0x8010C6A8, 0x801170EC, 0, 538, 0x801170F8, 0, 0x8011CAB8, 0, 0, 0, 0, 3},
      {"type 3 variant", 0x8010D130, 0x80117110, 1, 512, 0x80117128, 0x80117134, 0x8011CAC8, 0, 5, 0, 0, 3},
      {"type 3 plain", 0x8010D130, 0x80117110, 0, 512, 0x80117128, 0x80117134, 0x8011CAC8, 0, 0, 0, 0, 3},
      {"type 4", 0x8010D9A4, 0x8011714C, 2, 471, 0x8011715C, 0, 0x8011CAD8, v, 3, 0, 0, 3},
  };
  for (const kind_case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_work(c.variant);
    poke16(kWork + 86, 1000);
    poke32(kWork + 28, 0x00640000);
    poke32(kWork + 32, 0xFFF60000);
    poke32(kWork + 36, 0x00C80000);
    poke32(kWork + 40, 0x12345678);
    put_words(kWork + 20, {0x000AFFF6, 0x00070014});
    poke16(kWork + 840, 0xFFFF);
    for (uint32_t b = 0; b < 8; ++b) poke8(kWork + 68 + b, 0x55);
    poke32(c.behaviours + 4 * c.behaviour, kBehaviour);
    // The model, the target 256 ahead, the first animation, then the frame.
    std::vector<expected_call> calls = {
        {"func_8002F9C4", {kWork, c.model_key}},
        {"func_8002FFC4", {kWork + 852, c.scratch, 1000, 256, 0, 0}},
        {"func_800322A8", {kWork, c.anim, c.frame}}};
    for (const auto& e : frame_calls(kTick, c.solid_kind)) calls.push_back(e);
    expect_calls(calls);
    // The scale, colour, records and hit points, the angles and speeds
    // cleared, the target point, state 1 with the first behaviour and the
    // animation; the frame keeps the old position (-10, 10, 20), the 16.16
    // one and the angles (heading 1000).
    expect_effect(kWork, frame_fields({{8, 1, 1},
                                       {9, 1, c.behaviour},
                                       {10, 2, 0},
                                       {16, 4, c.data},
                                       {68, 4, 0},
                                       {72, 4, 0},
                                       {84, 2, 0},
                                       {88, 2, 0},
                                       {110, 2, 128},
                                       {120, 4, c.collision},
                                       {176, 2, 128},
                                       {178, 2, 128},
                                       {344, 2, uint16_t(c.scale)},
                                       {346, 2, uint16_t(c.scale)},
                                       {348, 2, uint16_t(c.scale)},
                                       {840, 2, 0},
                                       {852, 4, 0x000AFFF6},
                                       {856, 4, 0x00070014},
                                       {44, 4, 0x000AFFF6},
                                       {48, 4, 0x00070014},
                                       {52, 4, 0x00640000},
                                       {56, 4, 0xFFF60000},
                                       {60, 4, 0x00C80000},
                                       {64, 4, 0x12345678},
                                       {92, 4, 1000u << 16},
                                       {96, 4, 0},
                                       {172, 1, c.anim},
                                       {173, 1, c.anim}}));
    // The type's scratch vector takes the 16.16 position.
    expect_effect(c.scratch, 16, {{0, 4, 0x00640000}, {4, 4, 0xFFF60000}, {8, 4, 0x00C80000},
                                  {12, 4, 0x12345678}});
    call(c.init, kWork);

    EXPECT_EQ(peek8(kWork) & 2u, 2u) << "shown";
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], c.model_key);
    for (uint32_t off : {344u, 346u, 348u}) EXPECT_EQ(int16_t(peek16(kWork + off)), c.scale);
    EXPECT_EQ(peek16(kWork + 350), 0x4210u);
    EXPECT_EQ(peek16(kWork + 840), 0u);
    EXPECT_EQ(peek32(kWork + 120), c.collision);
    EXPECT_EQ(peek32(kWork + 16), c.data);
    EXPECT_EQ(peek16(kWork + 110), 128u);
    EXPECT_EQ(peek16(kWork + 176), 128u);
    EXPECT_EQ(peek16(kWork + 178), 128u);
    EXPECT_EQ(peek16(kWork + 84), 0u);
    EXPECT_EQ(peek16(kWork + 88), 0u);
    EXPECT_EQ(peek32(kWork + 68), 0u);
    EXPECT_EQ(peek32(kWork + 72), 0u);
    // The scratch vector holds the 16.16 position; the target point is the
    // position handed to the move 256 units along the heading.
    EXPECT_EQ(peek32(c.scratch), 0x00640000u);
    EXPECT_EQ(peek32(c.scratch + 12), 0x12345678u);
    EXPECT_EQ(peek32(kWork + 852), 0x000AFFF6u);
    ASSERT_EQ(calls_of("func_8002FFC4").size(), 1u);
    EXPECT_TRUE(args_are(calls_of("func_8002FFC4")[0], {kWork + 852, c.scratch, 1000, 256, 0, 0}));
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(peek16(kWork + 10), 0u);
    ASSERT_GE(calls_of("func_800322A8").size(), 1u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[1], c.anim);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[2], c.frame);
    EXPECT_EQ(called(), std::vector<uint32_t>{kBehaviour}) << "the first frame ran";
    ASSERT_EQ(solids().size(), 1u);
    EXPECT_EQ(solids()[0], c.solid_kind);
  }
}

// A type-1 variant above 4 writes no state and starts no animation: it stays
// in its start-up, which runs its frame (behaviour +9 as it was).
TEST_F(CastTest, Type1VariantAbove4StaysInStartUp) {
  fresh_work(5);
  poke32(0x8011706C, kBehaviour);
  // The set-up (no model key, the target 256 ahead from the scratch
  // vector), no state or animation, then the main's frame.
  expect_calls({{"func_8002F9C4", {kWork, 0}},
                {"func_8002FFC4", {kWork + 852, 0x8011CA98, 0, 256, 0, 0}},
                {"rand"},
                {kBehaviour, {kWork}},
                {"func_80032488", {kWork}},
                {"func_8002C8CC", {kWork, 48, 512, 0}},
                {"func_80051B68", {kWork, 1, 0xFFFFFFFFu, 0}}});
  // The target point from the place; the type's scratch vector takes the
  // 16.16 place.
  std::vector<field> fields = {{344, 2, 471}, {346, 2, 471}, {348, 2, 471}, {350, 2, 0x4210},
                               {176, 2, 128}, {178, 2, 128}, {110, 2, 128}, {120, 4, 0x80117084},
                               {16, 4, 0x80117090}, {842, 2, 0x1234}};
  for (uint32_t i = 0; i < 8; ++i) fields.push_back({852 + i, 1, peek8(kWork + 20 + i)});
  expect_effect(kWork, fields);
  std::vector<field> scratch;
  for (uint32_t i = 0; i < 16; ++i) scratch.push_back({i, 1, peek8(kWork + 28 + i)});
  expect_effect(0x8011CA98, 16, scratch);
  call(kInit1, kWork);
  EXPECT_EQ(peek8(kWork + 8), 0u);
  EXPECT_EQ(called(), std::vector<uint32_t>{kBehaviour});
  for (const port_test::import_call& c : calls_of("func_800322A8"))
    EXPECT_NE(c.args[2], 29u) << "no start-up animation";
}

// The type-1 dispatcher picks by the state byte +8 (not byte +4): a work in
// state 1 runs the frame; state 2 releases it.
TEST_F(CastTest, Type1DispatcherSelectsByStateByte) {
  put_words(kStates1, {kInit1, kMain1, kRelease1});
  poke32(0x8011706C, kBehaviour);
  fresh_work(0);
  poke8(kWork + 8, 1);
  poke8(kWork + 4, 0);
  // State 1: the main's frame (its own calls are its case's): the colour
  // and the random word.
  expect_calls({{kMain1, {kWork}}});
  expect_effect(kWork, {{350, 2, 0x4210}, {842, 2, 0x1234}});
  // Its solid entry of kind 1 at the list's start: {work, 1, -1, 0}, the
  // write pointer past it.
  expect_effect(st03_cast_fixture::kSolidList, 12,
                {{0, 4, kWork}, {4, 2, 1}, {6, 2, 0xFFFF}, {8, 4, 0}});
  expect_effect(st03_cast_fixture::kSolidListEnd, 4, {{0, 4, st03_cast_fixture::kSolidList + 12}});
  call(kDispatch1, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{kBehaviour});
  EXPECT_TRUE(calls_of("func_8002F9C4").empty()) << "no start-up";
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);

  answer_import("func_80031824", [](const port_test::import_call&) { return 0u; });
  poke8(kWork + 8, 2);
  expect_calls({{kRelease1, {kWork}}});
  expect_effect(kWork, {});  // the release is scripted here
  call(kDispatch1, kWork);
  ASSERT_EQ(calls_of("func_80031824").size(), 1u);
  EXPECT_EQ(calls_of("func_80031824")[0].args[0], kWork);
}

struct anim_case {
  const char* what;
  uint8_t before, wanted;
  bool restarted;
};

// The animation the behaviour asks for: the same number goes on a tick, a new
// one starts at frame 0 in the same frame.
TEST_F(CastTest, AnimationRestartsOnlyOnANewNumber) {
  const anim_case cases[] = {
      {"same", 8, 8, false},
      {"new", 8, 1, true},
      {"back to 0", 8, 0, true},
  };
  poke32(0x801170EC, kBehaviour);
  for (const anim_case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_work(0);
    poke8(kWork + 8, 1);
    poke8(kWork + 172, c.before);
    behaviour = [&] { poke8(kWork + 172, c.wanted); };
    expect_calls(
        frame_calls(c.restarted ? expected_call{"func_800322A8", {kWork, c.wanted, 0}} : kTick, 3));
    // The behaviour's animation (the stand-in's store) and the one before.
    expect_effect(kWork, frame_fields({{172, 1, c.wanted}, {173, 1, c.before}}));
    call(0x8010C7E8, kWork);
    EXPECT_EQ(peek8(kWork + 173), c.before);
    if (c.restarted) {
      ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
      EXPECT_TRUE(args_are(calls_of("func_800322A8")[0], {kWork, c.wanted, 0}));
      EXPECT_TRUE(calls_of("func_80032488").empty());
    } else {
      EXPECT_TRUE(calls_of("func_800322A8").empty());
      EXPECT_EQ(calls_of("func_80032488").size(), 1u);
    }
  }
}

struct reset_case {
  const char* what;
  uint32_t main, behaviours;
  uint8_t behaviour_after;
};

// A reset request is applied after the behaviour ran: its writes to +10/+11
// (and +9 except for type 3) are overwritten, and the bit is cleared.
TEST_F(CastTest, ResetRequestAfterTheBehaviour) {
  const reset_case cases[] = {
      {"type 1", 0x8010A788, 0x8011706C, 0},
      {"type 2", 0x8010C7E8, 0x801170EC, 0},
      {"type 3 keeps +9", 0x8010D268, 0x80117110, 6},
      {"type 4", 0x8010DAE8, 0x8011714C, 0},
  };
  for (const reset_case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_work(0);
    poke8(kWork + 8, 1);
    poke8(kWork + 9, 2);
    poke32(c.behaviours + 8, kBehaviour);
    poke16(kWork + 840, 0x0003);
    behaviour = [&] {
      poke8(kWork + 9, 6);
      poke8(kWork + 10, 4);
      poke8(kWork + 11, 9);
    };
    expect_calls(frame_calls(kTick, c.main == 0x8010A788 ? 1 : 3));
    expect_effect(
        kWork, frame_fields({{9, 1, c.behaviour_after}, {10, 1, 0}, {11, 1, 0}, {840, 2, 0x0002}}));
    call(c.main, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour_after);
    EXPECT_EQ(peek8(kWork + 10), 0u);
    EXPECT_EQ(peek8(kWork + 11), 0u);
    EXPECT_EQ(peek16(kWork + 840), 0x0002u) << "only the reset bit cleared";
  }
}

// A figure neither running nor shown drops no shadow and takes no solid
// entry; a shown one does both.
TEST_F(CastTest, ShadowAndSolidOnlyWhileShownOrRunning) {
  poke32(0x8011714C, kBehaviour);
  for (uint8_t flags : {0x00, 0x01, 0x02}) {
    SCOPED_TRACE(int(flags));
    fresh_work(0);
    poke8(kWork, flags);
    poke8(kWork + 8, 1);
    // The entry is always asked for; the solid-body list takes none for a
    // figure neither running nor shown.
    expect_calls(frame_calls(kTick, 3, flags == 0x02));
    expect_effect(kWork, frame_fields());
    call(0x8010DAE8, kWork);
    EXPECT_EQ(calls_of("func_8002C8CC").size(), flags == 0x02 ? 1u : 0u);
    if (flags == 0x02) {
      EXPECT_TRUE(args_are(calls_of("func_8002C8CC")[0], {kWork, 48, 512, 0}));
    }
    EXPECT_EQ(solids().size(), flags == 0 ? 0u : 1u);
  }
}

// The frame keeps the old position and angles, a fresh random word and the
// colour.
TEST_F(CastTest, FrameKeepsOldPositionAndRandomWord) {
  poke32(0x80117110, kBehaviour);
  fresh_work(0);
  poke8(kWork + 8, 1);
  put_words(kWork + 20, {0x11112222, 0x33334444});
  put_words(kWork + 28, {1, 2, 3, 4});
  put_words(kWork + 84, {0x05550666, 0x07770888});
  poke16(kWork + 350, 0);
  expect_calls({{"rand"},
                {kBehaviour, {kWork}},
                {"func_80032488", {kWork}},
                {"func_8002C8CC", {kWork, 48, 512, 0}},
                {"func_80051B68", {kWork, 3, 0xFFFFFFFFu, 0}}});
  // The previous position, 16.16 position and angles, the random word, the
  // colour.
  expect_effect(kWork, {{44, 4, 0x11112222}, {48, 4, 0x33334444}, {52, 4, 1}, {56, 4, 2},
                        {60, 4, 3}, {64, 4, 4}, {92, 4, 0x05550666}, {96, 4, 0x07770888},
                        {842, 2, 0x1234}, {350, 2, 0x4210}});
  call(0x8010D268, kWork);
  EXPECT_EQ(peek32(kWork + 44), 0x11112222u);
  EXPECT_EQ(peek32(kWork + 48), 0x33334444u);
  EXPECT_EQ(peek32(kWork + 52), 1u);
  EXPECT_EQ(peek32(kWork + 60), 3u);
  EXPECT_EQ(peek32(kWork + 64), 4u);
  EXPECT_EQ(peek32(kWork + 92), 0x05550666u);
  EXPECT_EQ(peek16(kWork + 842), 0x1234u);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
}

}  // namespace st03_cast_test
