// Stage 0B's own effects at their console addresses: the water ripples'
// sprites by age, the six-phase sprite's cells, sizes, steps and end, and the
// texture strips' move primitives.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0b_effects_test {

constexpr uint32_t kWork = 0x800A4008;  // slot 17 of the 72-byte pool (72 x 17 past 0x800A3B40)
constexpr uint32_t kSprites = 0x800A6000;  // where the sprite list hands out records

class St0bEffectsTest : public port_test::StageLibraryTest {
 protected:
  St0bEffectsTest() : StageLibraryTest({&q5_st0b::kModule}) {
    load(&q5_st0b::kModule);
    fill_pattern(kWork, 72);
    fill_pattern(kSprites, 0x200);  // a word the ripples leave out shows
    // Quarter turns only: sin and cos of 0, 1024, 2048, 3072.
    answer_import("rsin", [](const port_test::import_call& c) {
      static const std::map<uint32_t, int32_t> s{{0, 0}, {1024, 4096}, {2048, 0}, {3072, -4096}};
      return uint32_t(s.at(c.args[0] & 0xFFF));
    });
    answer_import("rcos", [](const port_test::import_call& c) {
      static const std::map<uint32_t, int32_t> s{{0, 4096}, {1024, 0}, {2048, -4096}, {3072, 0}};
      return uint32_t(s.at(c.args[0] & 0xFFF));
    });
    answer_import("func_8002D464", [this](const port_test::import_call&) {
      if (full) return 0u;
      const uint32_t r = kSprites + 40 * taken++;
      declare_work(r, 40);  // the sprite record this stand-in hands out
      return r;
    });
    // Origin (1000, -50, 2000).
    poke16(kWork + 28, 1000);
    poke16(kWork + 30, uint16_t(-50));
    poke16(kWork + 32, 2000);
  }
  struct sprite {
    int16_t x, y, z;
    uint32_t size;
  };
  sprite sprite_at(uint32_t k) {
    const uint32_t r = kSprites + 40 * k;
    return {int16_t(peek16(r + 8)), int16_t(peek16(r + 10)), int16_t(peek16(r + 16)),
            peek32(r + 24)};
  }
  // The pair's calls at heading h: each sprite takes the drift along the
  // heading and its side (a quarter turn one way, then the other) before
  // its record; the single ripple only the drift.
  static std::vector<port_test::expected_call> pair_calls(uint32_t h, bool second = true) {
    std::vector<port_test::expected_call> calls = {{"rsin", {h}}, {"rcos", {h}}, {"rsin", {h + 1024}},
                                                   {"rcos", {h + 1024}}, {"func_8002D464"}};
    if (second)
      for (port_test::expected_call c : std::vector<port_test::expected_call>{
               {"rsin", {h}}, {"rcos", {h}}, {"rsin", {h + 3072}}, {"rcos", {h + 3072}}, {"func_8002D464"}})
        calls.push_back(c);
    return calls;
  }
  // The next call's whole effect on sprite record k: the ripple's fixed
  // words, the centre (x, y) and z, the size; the tag word +0 is the list's.
  void expect_sprite(uint32_t k, int16_t x, int16_t y, int16_t z, uint32_t size) {
    expect_effect(kSprites + 40 * k, 40,
                  {{4, 4, 0x2EF0A0A0},
                   {8, 2, uint16_t(x)},
                   {10, 2, uint16_t(y)},
                   {12, 4, 0x3D484080},
                   {16, 4, uint16_t(z)},
                   {20, 4, 0x000E409F},
                   {24, 4, size},
                   {28, 4, 0x00005F80},
                   {32, 4, 0},
                   {36, 4, 0x00005F9F}});
  }
  static std::vector<port_test::expected_call> single_calls(uint32_t h) {
    return {{"rsin", {h}}, {"rcos", {h}}, {"func_8002D464"}};
  }
  uint32_t taken = 0;
  bool full = false;
};

struct ripple_case {
  uint32_t age;
  int16_t x1, z1, x2, z2, y;
  uint32_t size;
};

// Heading 0 runs along +z; the pair's sides lie along x.
TEST_F(St0bEffectsTest, ThePairDriftsSinksAndShrinksWithAge) {
  const ripple_case cases[] = {
      {0, 1100, 2000, 900, 2000, -50, 128},
      {12, 1100, 2360, 900, 2360, -2, 80},
      {32, 1100, 2960, 900, 2960, 78, 0},
  };
  for (const ripple_case& c : cases) {
    SCOPED_TRACE(c.age);
    taken = 0;
    expect_calls(pair_calls(0));
    expect_sprite(0, c.x1, c.y, c.z1, c.size);
    expect_sprite(1, c.x2, c.y, c.z2, c.size);
    call(0x80115BCC, kWork, 0, c.age);
    ASSERT_EQ(taken, 2u);
    const sprite a = sprite_at(0), b = sprite_at(1);
    EXPECT_EQ(a.x, c.x1);
    EXPECT_EQ(a.z, c.z1);
    EXPECT_EQ(b.x, c.x2);
    EXPECT_EQ(b.z, c.z2);
    EXPECT_EQ(a.y, c.y);
    EXPECT_EQ(b.y, c.y);
    EXPECT_EQ(a.size, c.size);
    EXPECT_EQ(b.size, c.size);
  }
  EXPECT_EQ(words(kSprites + 4, 9),
            (std::vector<uint32_t>{0x2EF0A0A0, (uint32_t(uint16_t(78)) << 16) | 1100, 0x3D484080,
                                   2960, 0x000E409F, 0, 0x00005F80, 0, 0x00005F9F}));
}

TEST_F(St0bEffectsTest, TheSingleRippleDriftsOnItsHeading) {
  const ripple_case cases[] = {
      {0, 1000, 2000, 0, 0, -50, 64},
      {12, 1000, 2360, 0, 0, -2, 16},
      {16, 1000, 2480, 0, 0, 14, 0},
  };
  for (const ripple_case& c : cases) {
    SCOPED_TRACE(c.age);
    taken = 0;
    expect_calls(single_calls(0));
    expect_sprite(0, c.x1, c.y, c.z1, c.size);
    call(0x8011602C, kWork, 0, c.age);
    ASSERT_EQ(taken, 1u);
    EXPECT_EQ(sprite_at(0).x, c.x1);
    EXPECT_EQ(sprite_at(0).z, c.z1);
    EXPECT_EQ(sprite_at(0).y, c.y);
    EXPECT_EQ(sprite_at(0).size, c.size);
  }
  // Heading 1024 runs along +x.
  taken = 0;
  expect_calls(single_calls(1024));
  expect_sprite(0, 1300, -10, 2000, 24);  // age 10: 40 lower, size 64 - 40
  call(0x8011602C, kWork, 1024, 10);
  EXPECT_EQ(sprite_at(0).x, 1300);
  EXPECT_EQ(sprite_at(0).z, 2000);
}

// A full sprite list hands out no record: nothing is written.
TEST_F(St0bEffectsTest, AFullSpriteListSkipsTheSprites) {
  full = true;
  fill(0, 64, 0x77);
  expect_calls(pair_calls(0));
  call(0x80115BCC, kWork, 0, 3);
  expect_calls(single_calls(0));
  call(0x8011602C, kWork, 0, 3);
  EXPECT_EQ(bytes(0, 64), std::vector<uint8_t>(64, 0x77));
}

class St0bSprite6Test : public St0bEffectsTest {
 protected:
  St0bSprite6Test() {
    for (const char* quiet : {"Sound_call2", "func_80031988"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    for (uint32_t p = 0; p < 6; ++p) {
      poke8(0x8011BE78 + 2 * p, 16 * p);
      poke8(0x8011BE78 + 2 * p + 1, 16 * p + 1);
    }
    for (uint32_t i = 0; i < 16; ++i) poke8(0x8011BE8C + i, 10 + 2 * i);
  }
  void lengths(std::vector<uint8_t> l) {
    for (uint32_t p = 0; p < 6; ++p) poke8(0x8011BE84 + p, l[p]);
    length = l;
  }
  // The set-up's whole effect, run in state 0 with the sound byte given:
  // drawn (bit 1 of the flags set), state 1 in phase 0 (cell 0, 1, size 10,
  // its length), the sprite words, the base height's byte.
  void init(uint32_t sounds, uint32_t y) {
    poke8(kWork + 8, 0);
    poke8(kWork + 12, sounds);
    expect_calls(sounds ? std::vector<port_test::expected_call>{{"Sound_call2", {155, kWork + 28}}}
                        : std::vector<port_test::expected_call>{});
    expect_effect(kWork, {{0, 1, peek8(kWork) | 2u}, {8, 1, 1}, {9, 1, 0}, {10, 1, 0}, {11, 1, length[0]},
                          {13, 1, y & 0xFF}, {20, 4, 0x3DC8000A}, {24, 4, 0x2E808080}, {34, 1, 0},
                          {35, 1, 1}, {36, 2, 10}});
    call(0x80116170, kWork);
  }
  // One step as the sprite's rules give it from the work's counters: the
  // frame counted, the phase's frames counted down, at a phase's end the
  // next phase's cell, size by the frame counter and height, or the release
  // after phase 5.
  void step() {
    const uint32_t b = (peek8(kWork + 9) + 1) & 0xFF, left = peek8(kWork + 11);
    std::vector<field_value> fields = {{9, 1, b}, {11, 1, (left - 1) & 0xFF}};
    std::vector<port_test::expected_call> calls;
    if (left == 1) {
      const uint32_t e = peek8(kWork + 10) + 1;
      fields.push_back({10, 1, e});
      if (e > 5) {
        calls.push_back({"func_80031988", {kWork}});
      } else {
        const uint32_t size = 10 + 2 * b;
        fields.push_back({11, 1, length[e]});
        fields.push_back({34, 1, 16 * e});
        fields.push_back({35, 1, 16 * e + 1});
        fields.push_back({36, 2, size});
        fields.push_back({30, 2, uint32_t(int8_t(peek8(kWork + 13)) - int32_t(size / 2))});
      }
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(0x80116228, kWork);
  }
  // The sprite as its spawner leaves it in a 72-byte slot an earlier work
  // used: the allocator's cleared header, the place off the origin, the
  // sound byte.
  void spawned(uint32_t sounds, int32_t y) {
    fill_pattern(kWork, 72);
    as_allocated(kWork, false);
    put_svector(kWork + 28, 150, y, 260);
    poke8(kWork + 12, sounds);
  }
  std::vector<uint8_t> length;
};

TEST_F(St0bSprite6Test, InitShowsPhaseZeroDrawnAndSoundsWhenAsked) {
  lengths({3, 1, 1, 1, 1, 1});
  for (const uint32_t sounds : {0u, 1u}) {
    SCOPED_TRACE(sounds);
    spawned(sounds, -20);
    import_calls.clear();
    init(sounds, uint16_t(-20));
    EXPECT_EQ(peek32(kWork + 20), 0x3DC8000Au);
    EXPECT_EQ(peek32(kWork + 24), 0x2E808080u);
    EXPECT_EQ(peek8(kWork) & 2, 2u);
    EXPECT_EQ(bytes(kWork + 8, 6), (std::vector<uint8_t>{1, 0, 0, 3, uint8_t(sounds), 0xEC}));
    EXPECT_EQ(bytes(kWork + 34, 2), (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(peek16(kWork + 36), 10u);
    const auto s = calls_of("Sound_call2");
    ASSERT_EQ(s.size(), sounds);
    if (sounds) {
      EXPECT_EQ(s[0].args[0], 155u);
      EXPECT_EQ(s[0].args[1], kWork + 28);
    }
  }
}

// The size at a phase change comes from the frame counter: with phases of
// one frame it is the phase's, with longer phases it is not.
TEST_F(St0bSprite6Test, SizesFollowTheFrameCounterAndTheSixthPhaseFreesTheWork) {
  struct run_case {
    std::vector<uint8_t> lengths;
    std::vector<uint32_t> size_index;  // after each phase change
  };
  const run_case cases[] = {
      {{1, 1, 1, 1, 1, 1}, {1, 2, 3, 4, 5}},
      {{2, 3, 1, 1, 2, 1}, {2, 5, 6, 7, 9}},
  };
  for (const run_case& c : cases) {
    spawned(0, 40);
    import_calls.clear();
    lengths(c.lengths);
    init(0, 40);
    std::vector<uint32_t> seen;
    uint32_t frames = 0;
    while (calls_of("func_80031988").empty() && frames < 40) {
      const uint32_t phase = peek8(kWork + 10);
      step();
      ++frames;
      if (peek8(kWork + 10) != phase && peek8(kWork + 10) <= 5) {
        const uint32_t size = peek16(kWork + 36);
        seen.push_back((size - 10) / 2);
        EXPECT_EQ(int16_t(peek16(kWork + 30)), int16_t(40 - int32_t(size / 2)));
        EXPECT_EQ(peek8(kWork + 34), 16u * peek8(kWork + 10));
        EXPECT_EQ(peek8(kWork + 35), 16u * peek8(kWork + 10) + 1);
      }
    }
    EXPECT_EQ(seen, c.size_index);
    uint32_t total = 0;
    for (uint8_t l : c.lengths) total += l;
    EXPECT_EQ(frames, total);
    ASSERT_EQ(calls_of("func_80031988").size(), 1u);
    EXPECT_EQ(calls_of("func_80031988")[0].args[0], kWork);
  }
}

// A step over a pattern-filled work writes its counters and, at a phase
// change, the phase's cell, size and height; the step that ends phase 5
// frees the work and writes nothing more.
TEST_F(St0bSprite6Test, AStepWritesItsFieldsAndTheLastOnlyFreesTheWork) {
  lengths({1, 1, 1, 4, 1, 1});
  const struct {
    const char* what;
    uint32_t frames, phase, left;
    std::vector<field_value> written;
    bool freed;
  } cases[] = {
      {"within a phase", 7, 2, 3, {{9, 1, 8}, {11, 1, 2}}, false},
      {"into phase 3", 7, 2, 1,
       {{9, 1, 8}, {10, 1, 3}, {11, 1, 4}, {34, 1, 48}, {35, 1, 49}, {36, 2, 26},
        {30, 2, uint16_t(40 - 13)}},
       false},
      {"past phase 5", 7, 5, 1, {{9, 1, 8}, {10, 1, 6}, {11, 1, 0}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    fill_pattern(kWork, 72);
    put_fields(kWork, {{8, 1, 1}, {9, 1, c.frames}, {10, 1, c.phase}, {11, 1, c.left},
                       {13, 1, 40}});
    const std::vector<uint8_t> before = bytes(kWork, 72);
    expect_calls(c.freed ? std::vector<port_test::expected_call>{{"func_80031988", {kWork}}}
                         : std::vector<port_test::expected_call>{});
    call(0x80116228, kWork);
    EXPECT_TRUE(writes_only(kWork, before, c.written));
    EXPECT_EQ(calls_of("func_80031988").size(), c.freed ? 1u : 0u);
  }
}

// QUIRK kept: the height is rebuilt from one byte of the starting y.
TEST_F(St0bSprite6Test, TheBaseHeightKeepsOnlyItsLowByte) {
  lengths({1, 1, 1, 1, 1, 1});
  poke16(kWork + 30, 300);  // 0x12C: low byte 44
  init(0, 300);
  expect_calls({});
  expect_effect(kWork, {{9, 1, 1}, {10, 1, 1}, {11, 1, 1}, {30, 2, 44 - 12 / 2}, {34, 1, 16},
                        {35, 1, 17}, {36, 2, 12}});
  call(0x80116228, kWork);
  EXPECT_EQ(int16_t(peek16(kWork + 30)), int16_t(44 - 12 / 2));
}

class St0bStripTest : public St0bEffectsTest {
 protected:
  static constexpr uint32_t kPrims = 0x800B0000;
  static constexpr uint32_t kEnv = 0x800B4000;
  St0bStripTest() {
    // The moves the strip carves from the primitive buffer (the next-free
    // word and the test's 1 KB) and links into the current record's entry.
    also_writes(0x1F800070, 4);
    also_writes(kPrims, 0x400);
    also_writes(kEnv + 0x88, 4);
    fill_pattern(kPrims, 0x400);
    fill_pattern(kEnv, 0x100);
    poke32(0x1F800070, kPrims);
    poke32(0x80098934, kEnv);
    answer_import("SetDrawMove", [this](const port_test::import_call& c) {
      moves.push_back({c.args[0], int16_t(peek16(c.args[1])), int16_t(peek16(c.args[1] + 2)),
                       int16_t(peek16(c.args[1] + 4)), int16_t(peek16(c.args[1] + 6)),
                       int32_t(c.args[2]), int32_t(c.args[3])});
      poke8(c.args[0] + 3, 5);
      return 0u;
    });
  }
  // One step's moves by the strips' rules from their offsets (+10..+13):
  // the source's lower part to the destination's top, and with an offset
  // its first rows to the destination's bottom, the offset stepping down by
  // 2 (strips 1, 3) or 1 (2, 4), back to 62 or 31 at 0; each move takes the
  // next 24 bytes from kPrims and is linked at the ordering table's entry
  // 34 (its tag word the entry's next pointer under its length byte 5, the
  // stand-in's; the entry its address under the entry's own top byte).
  void step() {
    struct strip {
      int32_t sx, sy, w, h, dx, dy, step, top;
    };
    const strip strips[] = {{720, 320, 16, 64, 720, 256, 2, 62},
                            {712, 288, 8, 32, 712, 256, 1, 31},
                            {880, 320, 16, 64, 880, 256, 2, 62},
                            {872, 352, 8, 32, 872, 320, 1, 31}};
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields, prims;
    uint32_t prim = peek32(0x1F800070), entry = peek32(kEnv + 136);
    const auto link = [&] {
      prims.push_back({prim - kPrims, 4, (entry & 0xFFFFFF) | 0x05000000});
      entry = (entry & 0xFF000000) | (prim & 0xFFFFFF);
      prim += 24;
    };
    for (uint32_t k = 0; k < 4; ++k) {
      const strip& t = strips[k];
      int32_t o = peek8(kWork + 10 + k);
      calls.push_back({"SetDrawMove", {prim, port_test::any_word, uint32_t(t.dx), uint32_t(t.dy)}});
      link();
      if (o != 0) {
        calls.push_back({"SetDrawMove", {prim, port_test::any_word, uint32_t(t.dx), uint32_t(t.sy - o)}});
        link();
        o -= t.step;
      } else {
        o = t.top;
      }
      fields.push_back({10 + k, 1, uint32_t(o)});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    expect_effect(kPrims, 0x400, prims);
    expect_effect(0x1F800070, 4, {{0, 4, prim}});
    expect_effect(kEnv + 136, 4, {{0, 4, entry}});
    call(0x80117F30, kWork);
  }
  struct move {
    uint32_t prim;
    int16_t x, y, w, h;
    int32_t dx, dy;
    bool operator==(const move&) const = default;
  };
  std::vector<move> moves;
};

TEST_F(St0bStripTest, OffsetZeroQueuesOneMoveAStripAndRestartsAtTheTop) {
  poke8(kWork + 8, 0);  // the dispatcher runs the set-up in state 0; the
                        // counters hold what the slot held
  expect_calls({});
  expect_effect(kWork, {{8, 1, 1}, {9, 4, 0}, {13, 1, 0}});
  call(0x80117F0C, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(bytes(kWork + 9, 5), (std::vector<uint8_t>{0, 0, 0, 0, 0})) << "all four offsets 0";
  step();
  const std::vector<move> want = {
      {kPrims, 720, 320, 16, 64, 720, 256},
      {kPrims + 24, 712, 288, 8, 32, 712, 256},
      {kPrims + 48, 880, 320, 16, 64, 880, 256},
      {kPrims + 72, 872, 352, 8, 32, 872, 320},
  };
  EXPECT_EQ(moves, want);
  EXPECT_EQ(bytes(kWork + 10, 4), (std::vector<uint8_t>{62, 31, 62, 31}));
  EXPECT_EQ(peek32(0x1F800070), kPrims + 96);
  // Linked into the entry at +136 of the buffer record, the last one first.
  EXPECT_EQ(peek32(kEnv + 136) & 0xFFFFFF, (kPrims + 72) & 0xFFFFFF);
  EXPECT_EQ(peek32(kPrims + 72) & 0xFFFFFF, (kPrims + 48) & 0xFFFFFF);
  EXPECT_EQ(peek8(kPrims + 75), 5u) << "the length byte stays";
}

TEST_F(St0bStripTest, AnOffsetSplitsTheStripIntoTwoMovesAndStepsDown) {
  poke8(kWork + 10, 2);
  poke8(kWork + 11, 5);
  poke8(kWork + 12, 62);
  poke8(kWork + 13, 1);
  step();
  ASSERT_EQ(moves.size(), 8u);
  EXPECT_EQ(moves[0], (move{kPrims, 720, 322, 16, 62, 720, 256}));
  EXPECT_EQ(moves[1], (move{kPrims + 24, 720, 320, 16, 2, 720, 318}));
  EXPECT_EQ(moves[2], (move{kPrims + 48, 712, 293, 8, 27, 712, 256}));
  EXPECT_EQ(moves[3], (move{kPrims + 72, 712, 288, 8, 5, 712, 283}));
  EXPECT_EQ(moves[6], (move{kPrims + 144, 872, 353, 8, 31, 872, 320}));
  EXPECT_EQ(moves[7], (move{kPrims + 168, 872, 352, 8, 1, 872, 351}));
  EXPECT_EQ(bytes(kWork + 10, 4), (std::vector<uint8_t>{0, 4, 60, 0}));
}

TEST_F(St0bStripTest, EveryStripRepeatsAfterThirtyTwoFrames) {
  poke8(kWork + 8, 0);  // the dispatcher runs the set-up in state 0
  expect_calls({});
  expect_effect(kWork, {{8, 1, 1}, {9, 4, 0}, {13, 1, 0}});
  call(0x80117F0C, kWork);
  for (int i = 0; i < 32; ++i) {
    poke32(0x1F800070, kPrims);
    step();
  }
  EXPECT_EQ(bytes(kWork + 10, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
}

}  // namespace st0b_effects_test
