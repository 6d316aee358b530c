// Stage 03's scenery models: the hover's start-up, bob, travel and rise, the
// talk prop, the model part and the hit predicates.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st03_models_test {

constexpr uint32_t kWork = 0x800A8000;
constexpr uint32_t kHoverInit = 0x8010FF4C, kBob = 0x80110148, kTravel = 0x80110284;
constexpr uint32_t kRise = 0x801103F0;
constexpr uint32_t kTalk = 0x80112240, kPartInit = 0x801132F8;
constexpr uint32_t kHoverBehaviours = 0x801171F0;
constexpr uint32_t kBehaviour = 0x80180000;

class St03ModelsTest : public port_test::StageLibraryTest {
 protected:
  St03ModelsTest() : StageLibraryTest({&q5_st03::kModule}) {
    declare_work(kWork, 268);  // the model's 268-byte work
    load(&q5_st03::kModule);
    for (const char* quiet : {"func_8002F9C4", "func_8002FEA4", "func_80063BC8", "Sound_call",
                              "func_800341BC", "ScaleMatrix", "RotMatrix", "RotMatrixY"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    by_address = [](const port_test::address_call&) { return 0u; };
    // The model over what its work held (the pattern), as its spawn record
    // leaves it: alive, at (-1500, -260, 2300) in both forms.
    fill_pattern(kWork, 268);
    poke8(kWork, 1);
    put_svector(kWork + 20, -1500, -260, 2300);
    put_words(kWork + 28, {uint32_t(-1500) << 16, uint32_t(-260) << 16, 2300u << 16});
  }
  int32_t vspeed() { return int16_t(peek16(kWork + 70)); }
  uint32_t turn = 0;
  // The frame's copies of the position, its 16.16 form and the angles
  // into the previous ones (+44, +52, +60, +92), byte by byte from `at`.
  std::vector<field_value> kept(const std::function<uint32_t(uint32_t)>& at) const {
    std::vector<field_value> out;
    for (uint32_t k = 0; k < 8; ++k) {
      out.push_back({44 + k, 1, at(20 + k)});
      out.push_back({52 + k, 1, at(28 + k)});
      out.push_back({60 + k, 1, at(36 + k)});
      out.push_back({92 + k, 1, at(84 + k)});
    }
    return out;
  }
  static std::vector<field_value> with(std::vector<field_value> a,
                                       const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

// Each dispatcher copy of the stage calls the routine its own table names
// for +8 with the work, and changes nothing itself; the figure's main keeps
// the previous positions, runs its variant's routine (+3) and drops the
// shadow (12, 512) only while drawn; the empty routines do nothing.
TEST_F(St03ModelsTest, EachDispatcherCopyReadsItsOwnTable) {
  constexpr uint32_t kRoutine = 0x801E0000;
  auto pattern = [&]() {
    for (uint32_t i = 0; i < 268; ++i) poke8(kWork + i, uint8_t(0x2B + 5 * i));
  };
  const std::pair<uint32_t, uint32_t> dispatchers[] = {
      {0x8010B930, 0x801170B8}, {0x8010C66C, 0x801170E0}, {0x8010D0F4, 0x80117104},
      {0x8010D968, 0x80117140}, {0x80112C94, 0x80117460}};
  for (const auto& [entry, table] : dispatchers) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    pattern();
    poke8(kWork + 8, 2);
    poke32(table + 8, kRoutine);
    const std::vector<uint8_t> before = bytes(kWork, 268);
    address_calls.clear();
    expect_calls({{kRoutine, {kWork}}});
    expect_effect(kWork, {});
    call(entry, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(bytes(kWork, 268), before);
    poke32(table + 8, 0);
  }

  answer_import("func_8002C8CC", [](const port_test::import_call&) { return 0u; });
  for (const bool drawn : {true, false}) {
    SCOPED_TRACE(drawn ? "drawn" : "hidden");
    pattern();
    poke8(kWork, drawn ? 0x03 : 0x01);
    poke8(kWork + 3, 1);
    poke32(0x801170C4 + 4, kRoutine);
    const std::vector<uint8_t> pos = bytes(kWork + 20, 8), pos16 = bytes(kWork + 28, 16),
                               angles = bytes(kWork + 84, 8);
    address_calls.clear();
    import_calls.clear();
    std::vector<port_test::expected_call> calls = {{kRoutine, {kWork}}};
    if (drawn) calls.push_back({"func_8002C8CC", {kWork, 12, 512, 0}});
    expect_calls(calls);
    expect_effect(kWork, kept([](uint32_t i) { return uint8_t(0x2B + 5 * i); }));
    call(0x8010B96C, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ(bytes(kWork + 44, 8), pos);
    EXPECT_EQ(bytes(kWork + 52, 8), std::vector<uint8_t>(pos16.begin(), pos16.begin() + 8));
    EXPECT_EQ(bytes(kWork + 60, 8), std::vector<uint8_t>(pos16.begin() + 8, pos16.end()));
    EXPECT_EQ(bytes(kWork + 92, 8), angles);
    const auto shadows = calls_of("func_8002C8CC");
    ASSERT_EQ(shadows.size(), drawn ? 1u : 0u);
    if (drawn) {
      EXPECT_EQ(shadows[0].args[0], kWork);
      EXPECT_EQ(shadows[0].args[1], 12u);
      EXPECT_EQ(shadows[0].args[2], 512u);
    }
  }

  for (const uint32_t nop : {0x801048D8u, 0x8011027Cu, 0x801132B4u, 0x801133ACu, 0x801132ACu,
                             0x80104CFCu}) {
    SCOPED_TRACE(testing::Message() << std::hex << nop);
    pattern();
    const std::vector<uint8_t> before = bytes(kWork, 268);
    import_calls.clear();
    address_calls.clear();
    expect_calls({});
    expect_effect(kWork, {});
    call(nop, kWork);
    EXPECT_EQ(bytes(kWork, 268), before);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
}

// The talk prop's main: the previous positions kept, a random word at
// +190, the state routine of 0x80117414, the matrix +140 turned YXZ by +84
// and scaled by 512, and a solid body (1, -1, 0) only while bit 0 is set.
// Its set-up clears its speeds, takes its home, its tables and state 1,
// and runs the prop main (behaviour table 0x80117420) in the same call.
TEST_F(St03ModelsTest, TheTalkPropsMainAndSetUp) {
  constexpr uint32_t kRoutine = 0x801E0000;
  std::vector<uint32_t> scale;
  answer_import("rand", [](const port_test::import_call&) { return 0x1234u; });
  answer_import("RotMatrixYXZ", [](const port_test::import_call&) { return 0u; });
  answer_import("func_80051B68", [](const port_test::import_call&) { return 0u; });
  answer_import("ScaleMatrix", [&](const port_test::import_call& c) {
    EXPECT_EQ(c.args[0], kWork + 140);
    for (uint32_t k = 0; k < 3; ++k) scale.push_back(peek32(c.args[1] + 4 * k));
    return 0u;
  });
  auto pattern = [&]() {
    for (uint32_t i = 0; i < 268; ++i) poke8(kWork + i, uint8_t(0x2B + 5 * i));
  };
  for (const bool solid : {true, false}) {
    SCOPED_TRACE(solid ? "solid" : "not solid");
    pattern();
    poke8(kWork, solid ? 0x07 : 0x06);
    poke8(kWork + 8, 1);
    poke32(0x80117414 + 4, kRoutine);
    const std::vector<uint8_t> pos = bytes(kWork + 20, 24), angles = bytes(kWork + 84, 8);
    scale.clear();
    import_calls.clear();
    address_calls.clear();
    std::vector<port_test::expected_call> calls = {
        {"rand"},
        {kRoutine, {kWork}},
        {"RotMatrixYXZ", {kWork + 84, kWork + 140}},
        {"ScaleMatrix", {kWork + 140, port_test::any_word}}};
    if (solid) calls.push_back({"func_80051B68", {kWork, 1, 0xFFFFFFFF, 0}});
    expect_calls(calls);
    expect_effect(kWork,
                  with(kept([](uint32_t i) { return uint8_t(0x2B + 5 * i); }), {{190, 2, 0x1234}}));
    call(0x80111F98, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(bytes(kWork + 44, 8), std::vector<uint8_t>(pos.begin(), pos.begin() + 8));
    EXPECT_EQ(bytes(kWork + 52, 16), std::vector<uint8_t>(pos.begin() + 8, pos.end()));
    EXPECT_EQ(bytes(kWork + 92, 8), angles);
    EXPECT_EQ(peek16(kWork + 190), 0x1234u);
    ASSERT_EQ(calls_of("RotMatrixYXZ").size(), 1u);
    EXPECT_EQ(calls_of("RotMatrixYXZ")[0].args[0], kWork + 84);
    EXPECT_EQ(calls_of("RotMatrixYXZ")[0].args[1], kWork + 140);
    EXPECT_EQ(scale, (std::vector<uint32_t>{512, 512, 512}));
    const auto bodies = calls_of("func_80051B68");
    ASSERT_EQ(bodies.size(), solid ? 1u : 0u);
    if (solid) {
      EXPECT_EQ((std::vector<uint32_t>{bodies[0].args[0], bodies[0].args[1], bodies[0].args[2],
                                       bodies[0].args[3]}),
                (std::vector<uint32_t>{kWork, 1, 0xFFFFFFFF, 0}));
    }
  }

  pattern();
  poke8(kWork, 0x01);
  poke8(kWork + 9, 2);
  poke32(0x80117420, kRoutine + 0x40);  // behaviour 0: the set-up's word +8 = 1 clears +9
  const std::vector<uint8_t> pos = bytes(kWork + 20, 8);
  std::vector<uint8_t> home_seen;
  by_address = [&](const port_test::address_call&) {
    home_seen = bytes(kWork + 172, 8);
    return 0u;
  };
  scale.clear();
  import_calls.clear();
  address_calls.clear();
  expect_calls({{"func_8002F9C4", {kWork, 0}},
                {"RotMatrixYXZ", {kWork + 84, kWork + 140}},
                {"ScaleMatrix", {kWork + 140, port_test::any_word}},
                {kRoutine + 0x40, {kWork}}});
  // The clears, the home (the position, kept again by the prop main), the
  // flags 0x06, the words +188/+192 cleared, the records, state 1.
  std::vector<field_value> fields = {{0, 1, 0x07},         {8, 4, 1},   {16, 4, 0x80117430},
                                     {68, 4, 0},           {72, 4, 0},  {84, 2, 0},
                                     {88, 2, 0},           {100, 4, 0}, {110, 2, 1024},
                                     {112, 4, 0},          {116, 4, 0}, {120, 4, 0x80117424},
                                     {180, 4, 0x00808080}, {188, 2, 0}, {192, 4, 0}};
  for (uint32_t k = 0; k < 8; ++k) fields.push_back({172 + k, 1, pos[k]});
  expect_effect(kWork, fields);
  call(0x80112098, kWork);
  EXPECT_EQ(home_seen, pos) << "the behaviour runs with the home already taken";
  EXPECT_EQ(peek16(kWork + 84), 0u);
  EXPECT_EQ(bytes(kWork + 112, 8), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(peek32(kWork + 100), 0u);
  EXPECT_EQ(bytes(kWork + 68, 8), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(bytes(kWork + 172, 8), pos);
  EXPECT_EQ(peek16(kWork + 88), 0u);
  EXPECT_EQ(peek8(kWork), 0x07u);
  ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
  EXPECT_EQ(peek32(kWork + 192), 0u);
  EXPECT_EQ(peek16(kWork + 188), 0u);
  EXPECT_EQ(scale, (std::vector<uint32_t>{512, 512, 512}));
  EXPECT_EQ(peek32(kWork + 120), 0x80117424u);
  EXPECT_EQ(peek16(kWork + 110), 1024u);
  EXPECT_EQ(peek32(kWork + 16), 0x80117430u);
  EXPECT_EQ(peek32(kWork + 180), 0x00808080u);
  EXPECT_EQ(peek32(kWork + 8), 1u);
  ASSERT_EQ(address_calls.size(), 1u) << "the prop main's behaviour";
  EXPECT_EQ(address_calls[0].address, kRoutine + 0x40);
}

// Variants 0 to 2 start behaviour 0 or 1 in state 1; a higher variant stays
// in state 0 with its behaviour byte as it was, bound again every frame.
TEST_F(St03ModelsTest, HoverVariantAbove2StaysInStartUp) {
  const struct {
    uint8_t variant, state, behaviour;
  } cases[] = {{0, 1, 0}, {1, 1, 1}, {2, 1, 1}, {3, 0, 7}, {9, 0, 7}};
  poke32(kHoverBehaviours + 4 * 7, kBehaviour);
  poke32(kHoverBehaviours + 4 * 0, kBehaviour);
  poke32(kHoverBehaviours + 4 * 1, kBehaviour);
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.variant));
    import_calls.clear();
    poke8(kWork + 3, c.variant);
    poke8(kWork + 8, 0);
    poke8(kWork + 9, 7);
    // The model of subtype 0 (a zero byte on the stack), the matrix, the
    // behaviour of +9 through the step (no volume: +188 bit 1 clear).
    for (int frame = 0; frame < 2; ++frame) {
      expect_calls({{"func_8002F9C4", {kWork, port_test::any_word}},
                    {"RotMatrix", {kWork + 84, kWork + 140}},
                    {"ScaleMatrix", {kWork + 140, port_test::any_word}},
                    {kBehaviour, {kWork}}});
      // Its home its place (x -1500, y -260, z 2300 and the fourth
      // halfword).
      std::vector<field_value> fields = {
          {0, 1, 7},   {68, 4, 0},  {72, 4, 0},  {84, 2, 0},           {88, 2, 0}, {110, 2, 1024},
          {120, 4, 0}, {172, 2, uint16_t(-1500)}, {174, 2, uint16_t(-260)}, {176, 2, 2300},
          {178, 2, peek16(kWork + 26)}, {180, 4, 0x00808080}, {188, 4, 0}};
      if (c.state == 1) fields = with(fields, {{8, 1, 1}, {9, 1, c.behaviour}, {10, 2, 0}});
      expect_effect(kWork, fields);
      call(kHoverInit, kWork);
    }
    EXPECT_EQ(peek8(kWork + 8), c.state);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(calls_of("func_8002F9C4").size(), 2u);
    EXPECT_EQ(peek8(kWork) & 6u, 6u);
    EXPECT_EQ(peek16(kWork + 110), 1024u);
  }
}

// The bob's first frame: speed -64 plus the acceleration 1 already, so the
// 16.16 height moves by -63 << 12; when the speed comes back to 0 the phase
// changes at once to table entry 1.
TEST_F(St03ModelsTest, BobFirstStepAndPhaseChange) {
  put_words(0x80117200, {0x04FD02FEu});  // -2, 2, -3, 4
  poke8(kWork + 10, 0);  // the behaviour's start
  poke32(kWork + 32, 0x00100000);
  // Each frame the 16.16 height moves by the speed << 12 and the position
  // is taken from it (rounded to the nearest whole unit).
  uint32_t y = 0x00100000;
  const port_test::expected_call convert{"func_80030150", {kWork + 28, kWork + 20}};
  auto height = [&](int32_t speed) {
    y += uint32_t(speed) << 12;
    return std::vector<field_value>{{32, 4, y}, {22, 2, uint16_t((y + 0x8000) >> 16)}};
  };
  expect_calls({convert});
  expect_effect(kWork,
                with(height(-63),
                     {{10, 1, 1}, {192, 2, 64}, {194, 2, 0}, {78, 2, 1}, {70, 2, uint16_t(-63)}}));
  call(kBob, kWork);
  EXPECT_EQ(vspeed(), -63);
  EXPECT_EQ(peek32(kWork + 32), 0x00100000u - (63u << 12));
  EXPECT_EQ(peek16(kWork + 192), 64u);
  poke16(kWork + 70, 0);
  expect_calls({convert});
  expect_effect(kWork,
                with(height(2), {{10, 1, 2}, {192, 2, 31}, {194, 2, 1}, {78, 2, 2}, {70, 2, 2}}));
  call(kBob, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(peek16(kWork + 194), 1u);
  EXPECT_EQ(int16_t(peek16(kWork + 78)), 2);
  EXPECT_EQ(vspeed(), 2);
  EXPECT_EQ(peek16(kWork + 192), 31u);
  for (int32_t f = 1; f <= 31; ++f) {
    SCOPED_TRACE(f);
    expect_calls({convert});
    expect_effect(
        kWork, with(height(2 + 2 * f), {{192, 2, uint32_t(31 - f)}, {70, 2, uint32_t(2 + 2 * f)}}));
    call(kBob, kWork);
  }
  EXPECT_EQ(peek16(kWork + 194), 1u);
  expect_calls({convert});
  expect_effect(kWork,
                with(height(61), {{192, 2, 31}, {194, 2, 2}, {78, 2, uint16_t(-3)}, {70, 2, 61}}));
  call(kBob, kWork);
  EXPECT_EQ(peek16(kWork + 194), 2u) << "32 frames a phase";
  EXPECT_EQ(int16_t(peek16(kWork + 78)), -3);
}

// The travel takes its point and speed from two records, turns by the
// point record's limit and ends below its radius squared.
TEST_F(St03ModelsTest, TravelToARecordsPoint) {
  put_words(0x80117204 + 16 * 2, {uint32_t(500) | uint32_t(uint16_t(-10)) << 16, 800, 81, 48});
  put_words(0x80117204 + 16 * 1, {0, 0x00070000, 0, 0});
  poke8(kWork + 10, 0);  // the behaviour's start
  poke8(kWork + 12, 2);
  poke8(kWork + 13, 1);
  turn = 4;
  poke16(kWork + 86, 4094);
  // Speed 7 of record 1, the target of record 2; the turn by its limit 48
  // takes the heading from 4094 to 2, then the move.
  expect_calls({{"func_80031BEC", {kWork + 20, kWork + 202, 4094, 48}},
                {"func_8002FEA4", {kWork, 7, 0, 0}}});
  expect_effect(
      kWork, {{10, 1, 1}, {68, 2, 7}, {86, 2, 2}, {202, 2, 500}, {204, 2, 0xFFF6}, {206, 2, 800}});
  call(kTravel, kWork);
  EXPECT_EQ(peek16(kWork + 68), 7u);
  EXPECT_EQ(peek16(kWork + 202), 500u);
  EXPECT_EQ(int16_t(peek16(kWork + 204)), -10);
  EXPECT_EQ(peek16(kWork + 206), 800u);
  EXPECT_EQ(peek16(kWork + 86), 2u);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[3], 48u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  const struct {
    int16_t x, z;
    uint8_t sub;
  } cases[] = {{491, 800, 1}, {500, 809, 1}, {492, 800, 2}};
  uint32_t heading = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x * 10000 + c.z);
    poke8(kWork + 10, 1);
    poke16(kWork + 20, uint16_t(c.x));
    poke16(kWork + 24, uint16_t(c.z));
    expect_calls({{"func_80031BEC", {kWork + 20, kWork + 202, heading, 48}},
                  {"func_8002FEA4", {kWork, 7, 0, 0}}});
    heading += 4;
    std::vector<field_value> fields = {{86, 2, heading}};
    if (c.sub == 2) fields.push_back({10, 1, 2});  // inside the radius: 64 below 81
    expect_effect(kWork, fields);
    call(kTravel, kWork);
    EXPECT_EQ(peek8(kWork + 10), c.sub);
  }
}

// The rise lasts 131 frames with sound 342.
TEST_F(St03ModelsTest, RiseLasts131Frames) {
  poke8(kWork + 10, 0);  // the behaviour's start
  int frames = 0;
  uint32_t y = peek32(kWork + 32);
  while (peek8(kWork + 10) < 2 && frames < 200) {
    ++frames;
    SCOPED_TRACE(frames);
    // The speed from -16 by -4 a frame, the height by it << 12, the timer
    // from 130 down; below 0 the rise ends.
    const int32_t speed = -16 - 4 * frames;
    y += uint32_t(speed) << 12;
    std::vector<port_test::expected_call> calls;
    if (frames == 1) calls.push_back({"Sound_call", {342, 0, 0}});
    calls.push_back({"func_80030150", {kWork + 28, kWork + 20}});
    expect_calls(calls);
    std::vector<field_value> fields = {{70, 2, uint16_t(speed)},
                                       {192, 2, uint16_t(130 - frames)},
                                       {32, 4, y},
                                       {22, 2, uint16_t((y + 0x8000) >> 16)}};
    if (frames == 1) fields = with(fields, {{10, 1, 1}, {78, 2, uint16_t(-4)}});
    if (frames == 131) fields.push_back({10, 1, 2});
    expect_effect(kWork, fields);
    call(kRise, kWork);
  }
  EXPECT_EQ(frames, 131);
  ASSERT_EQ(calls_of("Sound_call").size(), 1u);
  EXPECT_EQ(calls_of("Sound_call")[0].args[0], 342u);
  EXPECT_EQ(vspeed(), -16 - 4 * 131);
}

// The talk prop answers only as the talk target, then waits for the
// request to end.
TEST_F(St03ModelsTest, TalkPropAnswersThenWaits) {
  poke8(kWork + 10, 0);  // the behaviour's start
  poke8(kWork + 12, 9);
  poke32(0x800B5334, kWork + 4);
  // Sub-state 0: the counter and speeds cleared, then the wait for the
  // talk target.
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {192, 2, 0}, {68, 4, 0}, {72, 4, 0}});
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_TRUE(calls_of("func_80063BC8").empty());
  poke32(0x800B5334, kWork);
  expect_calls({{"func_80063BC8", {kWork + 20, 0, 0, 9}}});
  expect_effect(kWork, {{10, 1, 2}});
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  ASSERT_EQ(calls_of("func_80063BC8").size(), 1u);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[0], kWork + 20);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[3], 9u);
  poke8(0x800987B0, 1);
  expect_calls({});
  expect_effect(kWork, {});
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  poke8(0x800987B0, 0);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}});
  call(kTalk, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
}

TEST_F(St03ModelsTest, ModelPartTurnsByItsParameter) {
  poke8(kWork, 0x01);
  poke8(kWork + 12, 3);
  poke8(kWork + 8, 0);
  expect_calls({{"func_8002F9C4", {kWork, kWork + 3}},
                {"ScaleMatrix", {kWork + 24, port_test::any_word}},
                {"RotMatrixY", {96, kWork + 24}}});
  // Drawn with its shadow, the unit matrix without translation (scaled and
  // turned by the recorders, which leave it), the speeds cleared, the
  // colour, state 1.
  std::vector<field_value> fields = {{0, 1, 0x07}, {8, 1, 1}, {64, 4, 0x00808080}, {72, 4, 0},
                                     {76, 4, 0}};
  for (uint32_t i = 0; i < 9; ++i) fields.push_back({24 + 2 * i, 2, i % 4 == 0 ? 4096u : 0u});
  for (uint32_t i = 0; i < 3; ++i) fields.push_back({44 + 4 * i, 4, 0});
  expect_effect(kWork, fields);
  call(kPartInit, kWork);
  EXPECT_EQ(peek8(kWork), 0x07u) << "drawn with its shadow, the other flags kept";
  ASSERT_EQ(calls_of("RotMatrixY").size(), 1u);
  EXPECT_EQ(calls_of("RotMatrixY")[0].args[0], 96u);
  EXPECT_EQ(peek16(kWork + 24), 4096u);
  EXPECT_EQ(peek16(kWork + 32), 4096u);
  EXPECT_EQ(peek16(kWork + 40), 4096u);
  EXPECT_EQ(peek32(kWork + 64), 0x00808080u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kWork + 3);
}

TEST_F(St03ModelsTest, HitPredicates) {
  for (uint32_t hit : {0u, 5u}) {
    answer_import("func_8003648C", [hit](const port_test::import_call&) { return hit; });
    // The hit record +204 asked with the work, nothing written.
    expect_calls({{"func_8003648C", {kWork + 204, kWork}}});
    expect_effect(kWork, {});
    EXPECT_EQ(call(0x80112300, kWork), hit ? 1u : 0u);
    expect_calls({{"func_8003648C", {kWork + 204, kWork}}});
    expect_effect(kWork, {});
    EXPECT_EQ(call(0x80112324, kWork), hit ? 0u : 1u);
    EXPECT_EQ(calls_of("func_8003648C").back().args[0], kWork + 204);
  }
}

// The hover's frame: grey, the old position and angles kept, a random word
// at +190, its state routine (0x801171E4), the matrix turned by RotMatrix and
// scaled by 512, the shadow (128, 512, 0) only while shown, and always the
// solid body (1, -1, 0x01000008), whose answer it returns.
TEST_F(St03ModelsTest, TheHoversFrame) {
  constexpr uint32_t kRoutine = 0x801E0000;
  std::vector<uint32_t> scale;
  answer_import("rand", [](const port_test::import_call&) { return 0x4321u; });
  answer_import("RotMatrix", [](const port_test::import_call&) { return 0u; });
  answer_import("func_80051B68", [](const port_test::import_call&) { return 0x99u; });
  answer_import("func_8002C8CC", [](const port_test::import_call&) { return 0u; });
  answer_import("ScaleMatrix", [&](const port_test::import_call& c) {
    EXPECT_EQ(c.args[0], kWork + 140);
    for (uint32_t k = 0; k < 3; ++k) scale.push_back(peek32(c.args[1] + 4 * k));
    return 0u;
  });
  for (const uint8_t flags : {0x03, 0x01}) {
    SCOPED_TRACE(int(flags));
    for (uint32_t i = 0; i < 268; ++i) poke8(kWork + i, uint8_t(0x31 + 7 * i));
    poke8(kWork, flags);
    poke8(kWork + 8, 2);
    poke32(0x801171E4 + 8, kRoutine);
    const std::vector<uint8_t> pos = bytes(kWork + 20, 24), angles = bytes(kWork + 84, 8);
    scale.clear();
    import_calls.clear();
    address_calls.clear();
    // The random word, the state routine, the matrix, the shadow while
    // shown (bit 1), the solid body.
    std::vector<port_test::expected_call> calls = {
        {"rand"}, {kRoutine, {kWork}}, {"RotMatrix", {kWork + 84, kWork + 140}},
        {"ScaleMatrix", {kWork + 140, port_test::any_word}}};
    if (flags & 2) calls.push_back({"func_8002C8CC", {kWork, 128, 512, 0}});
    calls.push_back({"func_80051B68", {kWork, 1, 0xFFFFFFFFu, 0x01000008}});
    expect_calls(calls);
    const std::vector<uint8_t> before = bytes(kWork, 268);
    EXPECT_EQ(call(0x8010FE24, kWork), 0x99u);
    // Grey, the old position, 16.16 position and angles, the random word.
    std::vector<field_value> fields = {{180, 4, 0x00808080}, {190, 2, 0x4321}};
    const struct { uint32_t from, to; } copies[] = {{20, 44}, {28, 52}, {84, 92}, {36, 60}};
    for (const auto& k : copies)
      for (uint32_t i = 0; i < 8; ++i) fields.push_back({k.to + i, 1, before[k.from + i]});
    EXPECT_TRUE(writes_only(kWork, before, fields));
    EXPECT_EQ(peek32(kWork + 180), 0x00808080u);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ(bytes(kWork + 44, 8), std::vector<uint8_t>(pos.begin(), pos.begin() + 8));
    EXPECT_EQ(bytes(kWork + 52, 16), std::vector<uint8_t>(pos.begin() + 8, pos.end()));
    EXPECT_EQ(bytes(kWork + 92, 8), angles);
    EXPECT_EQ(peek16(kWork + 190), 0x4321u);
    ASSERT_EQ(calls_of("RotMatrix").size(), 1u);
    EXPECT_EQ(calls_of("RotMatrix")[0].args[0], kWork + 84);
    EXPECT_EQ(calls_of("RotMatrix")[0].args[1], kWork + 140);
    EXPECT_EQ(scale, (std::vector<uint32_t>{512, 512, 512}));
    const auto shadows = calls_of("func_8002C8CC");
    ASSERT_EQ(shadows.size(), flags & 2 ? 1u : 0u);
    if (flags & 2) {
      EXPECT_EQ((std::vector<uint32_t>{shadows[0].args[0], shadows[0].args[1], shadows[0].args[2],
                                       shadows[0].args[3]}),
                (std::vector<uint32_t>{kWork, 128, 512, 0}));
    }
    const auto bodies = calls_of("func_80051B68");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{bodies[0].args[0], bodies[0].args[1], bodies[0].args[2],
                                     bodies[0].args[3]}),
              (std::vector<uint32_t>{kWork, 1, 0xFFFFFFFF, 0x01000008}));
  }
}

// The hover's step at its own entry: the behaviour of +9 from its table,
// the position copied home (+172), only with bit 1 of +188 one hit volume
// at the position; then the flag word +188..+191 is cleared.
TEST_F(St03ModelsTest, TheHoverStepRunsItsBehaviourAndOffersItsVolume) {
  for (const uint8_t hit : {0x02, 0xFD}) {
    SCOPED_TRACE(int(hit));
    fill_pattern(kWork, 268);
    put_fields(kWork, {{1, 1, 0x44}, {9, 1, 3}, {188, 1, hit}});
    poke32(kHoverBehaviours + 12, kBehaviour);
    const std::vector<uint8_t> before = bytes(kWork, 268);
    import_calls.clear();
    address_calls.clear();
    std::vector<port_test::expected_call> calls = {{kBehaviour, {kWork}}};
    if (hit & 2)
      calls.push_back({"func_800341BC", {kWork + 20, 0x30, 0, 0x8000, 0x44, kWork + 188, 0x0500000A, 0,
                                         0x80}});
    expect_calls(calls);
    call(0x8011006C, kWork);
    ASSERT_EQ(called(), std::vector<uint32_t>{kBehaviour});
    EXPECT_EQ(address_calls[0].args[0], kWork);
    std::vector<field_value> writes = {{188, 4, 0}};
    for (uint32_t i = 0; i < 8; ++i) writes.push_back({172 + i, 1, before[20 + i]});
    const auto volumes = calls_of("func_800341BC");
    if (hit & 2) {
      ASSERT_EQ(volumes.size(), 1u);
      const port_test::import_call& v = volumes[0];
      EXPECT_EQ((std::vector<uint32_t>{v.args[0], v.args[1], v.args[2], v.args[3], v.args[4],
                                       v.args[5], v.args[6], v.args[7], v.args[8]}),
                (std::vector<uint32_t>{kWork + 20, 0x30, 0, 0x8000, 0x44, kWork + 188, 0x0500000A,
                                       0, 0x80}));
    } else {
      EXPECT_TRUE(volumes.empty());
    }
    EXPECT_TRUE(writes_only(kWork, before, writes));
  }
}

// A 268-byte work of the pool for the cases that guard its neighbours.
constexpr uint32_t kPoolWork = 0x8009CF88 + 268 * 2;

// The bob's rise: while the speed is not 0 the acceleration adds to it and
// the height follows; at 0 the phase changes at once.
TEST_F(St03ModelsTest, TheBobsRiseAddsItsAccelerationUntilTheSpeedIs0) {
  answer_import("func_80030150", [](const port_test::import_call&) { return 0u; });
  on_both_patterns([&] {
    fill_pattern(kPoolWork, 268);
    poke8(kPoolWork + 10, 1);
    poke16(kPoolWork + 70, uint16_t(-20));
    poke16(kPoolWork + 78, 3);
    poke32(kPoolWork + 32, 0x00400000);
    const std::vector<uint8_t> before = bytes(kPoolWork, 268);
    expect_calls({{"func_80030150", {kPoolWork + 28, kPoolWork + 20}}});
    call(kBob, kPoolWork);
    EXPECT_TRUE(writes_only(kPoolWork, before,
                            {{70, 2, uint16_t(-17)}, {32, 4, 0x00400000u - (17u << 12)}}));
  });
}

// Past their last sub-states the hover's behaviours and the talk prop's
// talk do nothing.
TEST_F(St03ModelsTest, LaterSubStatesDoNothing) {
  for (const auto& [entry, sub] : {std::pair<uint32_t, uint8_t>{kBob, 3}, {kTravel, 2},
                                   {kRise, 2}, {kTalk, 3}}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    expect_unchanged(
        kPoolWork, 268,
        [&] {
          poke8(kPoolWork + 10, sub);
          poke32(0x800B5334, kPoolWork);
        },
        {}, [&] { call(entry, kPoolWork); });
  }
}

}  // namespace st03_models_test
