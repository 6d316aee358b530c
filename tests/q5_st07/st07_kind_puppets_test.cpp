// Stage 07's kind puppets: the set-up on the first frame, the kind table,
// the drifts by the step's frame count, the walkers and the turning walker's
// change of animation, and the shadows.
#include <gtest/gtest.h>

#include <sstream>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st07_kind_puppets_test {

constexpr uint32_t kMain = 0x8010205C;
constexpr uint32_t kInit = 0x8010212C;
constexpr uint32_t kStill = 0x801021DC;
constexpr uint32_t kShadowed = 0x80102238;
constexpr uint32_t kDriftA = 0x801022B8;
constexpr uint32_t kWalk = 0x8010239C;
constexpr uint32_t kDriftB = 0x8010241C;
constexpr uint32_t kWalkLate = 0x80102500;
constexpr uint32_t kWalkTurn = 0x80102590;
constexpr uint32_t kWalkSlow = 0x80102678;

constexpr uint32_t kKindTable = 0x8010663C;
constexpr uint32_t kStepFrames = 0x800C4C58;
constexpr uint32_t kWork = 0x80140000;

class St07KindPuppetTest : public port_test::StageLibraryTest {
 protected:
  St07KindPuppetTest() : StageLibraryTest({&q5_st07::kModule}) {
    load(&q5_st07::kModule);
    answer_import("func_800322A8", [this](const port_test::import_call& c) {
      log.push_back("anim " + std::to_string(c.args[1]));
      return 0u;
    });
    answer_import("func_80032488", [this](const port_test::import_call&) {
      log.push_back("tick");
      return 0u;
    });
    answer_import("func_8002FEA4", [this](const port_test::import_call& c) {
      log.push_back("move " + std::to_string(c.args[1]));
      return 0u;
    });
    answer_import("func_8002C8CC", [this](const port_test::import_call& c) {
      log.push_back("shadow " + std::to_string(c.args[1]) + " " + std::to_string(c.args[2]));
      return 0u;
    });
    answer_import("func_8002F9C4", [this](const port_test::import_call& c) {
      log.push_back("bind " + std::to_string(c.args[1]));
      return 0u;
    });
    answer_import("func_80048E6C", [this](const port_test::import_call&) {
      log.push_back("ground");
      return uint32_t(ground);
    });
    declare_work(kWork, 960);  // the puppet, seeded outside the pools
  }
  // A running figure (set up, its animation started) at step frame t.
  void run(uint32_t entry, int32_t t, uint8_t started = 1) {
    log.clear();
    poke32(kStepFrames, uint32_t(t));
    poke8(kWork + 9, started);
    call(entry, kWork);
  }
  int32_t ground = 0;
  std::vector<std::string> log;

  // The figure over what its work held (the pattern), as the allocator
  // hands it out (state 0) and its spawn leaves it: alive, at
  // (16, -100, -21846) in both forms.
  void spawned() {
    fill_pattern(kWork, 400);
    as_allocated(kWork, true);
    poke8(kWork, 1);
    put_words(kWork + 20, {0xFF9C0010u, 0x0000AAAAu});  // x 16, y -100, z 0xAAAA
    put_words(kWork + 28, {16u << 16, uint32_t(-100) << 16, 0xAAAAu << 16});
  }
  // The first frame's whole effect on the work: the set-up (upright, drawn,
  // on the ground: y + ground in both y fields, behaviour 0, no collision
  // record, scaled and shaded) and state 1, then the frame start's copies
  // of the place and angles the set-up leaves.
  std::vector<field_value> first_frame(uint16_t scale, uint16_t colour) {
    const int32_t y = peek_s16(kWork + 22) + ground;
    const std::vector<field_value> set_up = {
        {0, 1, peek8(kWork) | 2u}, {8, 1, 1},    {9, 1, 0},    {22, 2, uint16_t(y)},
        {32, 4, uint32_t(y) << 16}, {84, 2, 0},  {88, 2, 0},   {120, 4, 0},
        {344, 2, scale},           {346, 2, scale}, {348, 2, scale}, {350, 2, colour}};
    std::vector<uint8_t> b = bytes(kWork, 400);
    for (const field_value& f : set_up)
      for (uint32_t i = 0; i < f.width; ++i) b[f.offset + i] = uint8_t(f.value >> (8 * i));
    return merged({set_up, start_copies(b)});
  }

  // The calls a log of the fixture's stand-ins stands for, with their words.
  std::vector<port_test::expected_call> as_calls(const std::vector<std::string>& entries) {
    std::vector<port_test::expected_call> out;
    for (const std::string& e : entries) {
      std::istringstream in(e);
      std::string what;
      uint32_t a = 0, b = 0;
      in >> what >> a >> b;
      if (what == "anim") out.push_back({"func_800322A8", {kWork, a, 0}});
      if (what == "tick") out.push_back({"func_80032488", {kWork}});
      if (what == "move") out.push_back({"func_8002FEA4", {kWork, a, 0, 0}});
      if (what == "shadow") out.push_back({"func_8002C8CC", {kWork, a, b, 0}});
      if (what == "bind") out.push_back({"func_8002F9C4", {kWork, a}});
      if (what == "ground") out.push_back({"func_80048E6C", {kWork}});
    }
    return out;
  }
};

// The set-up by its own entry over what the last figure left: upright,
// drawn, bound to model 0, scaled and shaded by its bytes, set on the
// ground (y + g in both y fields), its animation not yet started; the
// heading, the state and the rest of the work keep what they held.
TEST_F(St07KindPuppetTest, TheSetUpByItsOwnEntryWritesOnlyItsFields) {
  struct look_case {
    uint8_t size, shade;
    uint16_t scale, colour;
  };
  for (const look_case& c : {look_case{1, 2, 1024, 0x4210}, look_case{3, 1, 512, 0x318C}}) {
    SCOPED_TRACE(testing::Message() << int(c.size) << "/" << int(c.shade));
    log.clear();
    fill_pattern(kWork, 400);
    put_fields(kWork, {{0, 1, 0x51}, {8, 1, 0}, {14, 1, c.size}, {15, 1, c.shade},
                       {20, 2, 700}, {22, 2, uint16_t(-120)}, {24, 2, 950}, {86, 2, 1536}});
    const std::vector<uint8_t> before = bytes(kWork, 400);
    ground = 45;
    expect_calls(as_calls({"bind 0", "ground"}));
    call(kInit, kWork);
    EXPECT_EQ(log, (std::vector<std::string>{"bind 0", "ground"}));
    ASSERT_EQ(calls_of("func_80048E6C").size(), 1u);
    EXPECT_EQ(calls_of("func_80048E6C")[0].args[0], kWork);
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
    import_calls.clear();
    EXPECT_TRUE(writes_only(kWork, before,
                            {{0, 1, 0x53}, {9, 1, 0}, {22, 2, uint16_t(-75)},
                             {32, 4, uint32_t(-75) << 16}, {84, 2, 0}, {88, 2, 0},
                             {120, 4, 0}, {344, 2, c.scale}, {346, 2, c.scale},
                             {348, 2, c.scale}, {350, 2, c.colour}}));
  }
}

// The first frame sets the figure up (upright, drawn, bound, scaled and
// shaded, set on the ground) and later frames do not; every frame keeps
// its frame start and runs the routine of its kind.
TEST_F(St07KindPuppetTest, TheFirstFrameSetsUpAndEveryFrameRunsTheKind) {
  spawned();
  poke16(kWork + 84, 300);
  poke16(kWork + 86, 1024);
  poke16(kWork + 88, 200);
  poke32(kWork + 120, 0xDEAD);
  poke8(kWork + 12, 3);
  poke32(kKindTable + 12, 0x80160000);
  ground = 30;
  // The set-up, then the frame start's copies (+20, +28, +84 and +36 to
  // +44, +52, +92 and +60), then the kind's routine.
  std::vector<port_test::expected_call> first = as_calls({"bind 0", "ground"});
  first.push_back({0x80160000, {kWork}});
  expect_calls(first);
  // On the ground 30 under it: y -70, its 16.16 form from it; the copies
  // (the previous y -70, heading 1024, no tilt).
  expect_effect(kWork, first_frame(512, 0x4210));
  call(kMain, kWork);
  EXPECT_EQ(log, (std::vector<std::string>{"bind 0", "ground"}));
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 0), 3u);
  EXPECT_EQ(peek16(kWork + 22), uint16_t(-70));
  EXPECT_EQ(peek32(kWork + 32), uint32_t(-70 * 65536));
  EXPECT_EQ(peek32(kWork + 84), 1024u << 16);
  EXPECT_EQ(peek16(kWork + 88), 0u);
  EXPECT_EQ(peek32(kWork + 120), 0u);
  EXPECT_EQ(peek16(kWork + 52 - 8 + 2), uint16_t(-70)) << "the frame start is kept after the set-up";
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x80160000u);
  EXPECT_EQ(address_calls[0].args[0], kWork);

  log.clear();
  poke16(kWork + 22, 5);
  expect_calls({{0x80160000, {kWork}}});
  expect_effect(kWork, {{46, 2, 5}});
  call(kMain, kWork);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(peek16(kWork + 22), 5u) << "the ground is added once";
  EXPECT_EQ(address_calls.size(), 2u);
}

// Size 1 scales 1024, any other 512; shade 1 is the dark colour.
TEST_F(St07KindPuppetTest, SizeAndShadeBytesChooseScaleAndColour) {
  struct look_case {
    uint8_t size, shade;
    uint16_t scale, colour;
  };
  const look_case cases[] = {{1, 1, 1024, 0x318C}, {0, 0, 512, 0x4210}, {2, 1, 512, 0x318C},
                             {1, 2, 1024, 0x4210}};
  for (const look_case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.size) << "/" << int(c.shade));
    spawned();
    poke8(kWork + 14, c.size);
    poke8(kWork + 15, c.shade);
    poke32(kKindTable, 0x80160000);
    std::vector<port_test::expected_call> want = as_calls({"bind 0", "ground"});
    want.push_back({0x80160000, {kWork}});
    expect_calls(want);
    expect_effect(kWork, first_frame(c.scale, c.colour));
    call(kMain, kWork);
    EXPECT_EQ(peek16(kWork + 344), c.scale);
    EXPECT_EQ(peek16(kWork + 346), c.scale);
    EXPECT_EQ(peek16(kWork + 348), c.scale);
    EXPECT_EQ(peek16(kWork + 350), c.colour);
  }
}

// A drift figure spawned on frame 30 of a step moves ten frames by the
// second rule only; from frame 40 it stands.
TEST_F(St07KindPuppetTest, ADriftSpawnedLateInTheStepMovesOnlyByItsSecondRule) {
  struct drift_case {
    uint32_t entry;
    int32_t from, to;
    int32_t dx, dz, dx16, dz16;
  };
  const drift_case cases[] = {
      {kDriftA, 30, 45, 10, -10, 10 * 0x19581, -10 * 0x19581},
      {kDriftA, 0, 0, 0, -3, 0, -0x39581},
      {kDriftA, 19, 20, 1, -4, 0x19581, -0x39581 - 0x19581},
      {kDriftB, 30, 45, 0, -10, 0, -10 * 0x19581},
      {kDriftB, 18, 18, -3, -3, -0x39581, -0x39581},
  };
  for (const drift_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry << std::dec << " " << c.from);
    // Set up at (300, -40, -500) in both forms.
    fill_pattern(kWork, 400);
    put_halves(kWork + 20, {300, -40, -500});
    put_words(kWork + 28, {300u << 16, uint32_t(-40) << 16, uint32_t(-500) << 16});
    // Each frame's move by its rule, the animation tick and the shadow.
    int32_t x = 300, z = -500, x16 = 300 << 16, z16 = -500 * 65536;
    const bool a = c.entry == kDriftA;
    for (int32_t t = c.from; t <= c.to; ++t) {
      if (t < 20) {
        z -= 3, z16 -= 0x39581;
        if (!a) x -= 3, x16 -= 0x39581;
      } else if (t <= 39) {
        z -= 1, z16 -= 0x19581;
        if (a) x += 1, x16 += 0x19581;
      }
      expect_calls(as_calls({"tick", a ? "shadow 40 512" : "shadow 80 512"}));
      expect_effect(kWork, {{20, 2, uint16_t(x)}, {24, 2, uint16_t(z)}, {28, 4, uint32_t(x16)},
                            {36, 4, uint32_t(z16)}});
      run(c.entry, t);
    }
    EXPECT_EQ(int16_t(peek16(kWork + 20)), 300 + c.dx);
    EXPECT_EQ(int16_t(peek16(kWork + 24)), -500 + c.dz);
    EXPECT_EQ(int32_t(peek32(kWork + 28)), (300 << 16) + c.dx16);
    EXPECT_EQ(int32_t(peek32(kWork + 36)), -500 * 65536 + c.dz16);
  }
}

// The turning walker: its first frame only starts its animation; it walks
// over frames 81 to 138 and frame 125 starts animation 19 instead of a tick.
TEST_F(St07KindPuppetTest, TheTurningWalkerChangesAnimationAtFrame125) {
  struct turn_case {
    int32_t t;
    uint8_t started;
    std::vector<std::string> log;
  };
  const turn_case cases[] = {
      {100, 0, {"anim 7", "shadow 40 512"}},
      {80, 1, {"tick", "shadow 40 512"}},
      {81, 1, {"move 128", "tick", "shadow 40 512"}},
      {124, 1, {"move 128", "tick", "shadow 40 512"}},
      {125, 1, {"move 128", "anim 19", "shadow 40 512"}},
      {126, 1, {"move 128", "tick", "shadow 40 512"}},
      {138, 1, {"move 128", "tick", "shadow 40 512"}},
      {139, 1, {"tick", "shadow 40 512"}},
  };
  for (const turn_case& c : cases) {
    SCOPED_TRACE(c.t);
    poke8(kWork + 13, 7);
    expect_calls(as_calls(c.log));
    expect_effect(kWork, c.started == 0 ? std::vector<port_test::GameTest::field_value>{{9, 1, 1}}
                                        : std::vector<port_test::GameTest::field_value>{});
    run(kWalkTurn, c.t, c.started);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(peek8(kWork + 9), 1u);
  }
}

// The other kinds: what each does before its animation step and which
// shadow it casts; the large shadowed figure casts 80.
TEST_F(St07KindPuppetTest, EachKindMovesAndCastsItsShadow) {
  struct kind_case {
    const char* what;
    uint32_t entry;
    int32_t t;
    int16_t scale;
    std::vector<std::string> log;
  };
  const kind_case cases[] = {
      {"still", kStill, 0, 512, {"tick"}},
      {"shadowed, normal", kShadowed, 0, 512, {"tick", "shadow 40 512"}},
      {"shadowed, large", kShadowed, 0, 1024, {"tick", "shadow 80 512"}},
      {"walk", kWalk, 500, 512, {"move 128", "tick", "shadow 40 512"}},
      {"walk late, frame 75", kWalkLate, 75, 512, {"tick", "shadow 80 512"}},
      {"walk late, frame 76", kWalkLate, 76, 512, {"move 256", "tick", "shadow 80 512"}},
      {"walk slow", kWalkSlow, 0, 512, {"move 64", "tick", "shadow 40 512"}},
      {"drift a", kDriftA, 50, 512, {"tick", "shadow 40 512"}},
      {"drift b", kDriftB, 50, 512, {"tick", "shadow 80 512"}},
  };
  for (const kind_case& c : cases) {
    SCOPED_TRACE(c.what);
    poke16(kWork + 344, uint16_t(c.scale));
    expect_calls(as_calls(c.log));
    run(c.entry, c.t);
    EXPECT_EQ(log, c.log);
  }
  // A figure whose animation has not started starts its own first.
  poke8(kWork + 13, 4);
  expect_calls(as_calls({"anim 4"}));
  expect_effect(kWork, {{9, 1, 1}});
  run(kStill, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"anim 4"}));
  EXPECT_EQ(peek8(kWork + 9), 1u);
}

}  // namespace st07_kind_puppets_test
