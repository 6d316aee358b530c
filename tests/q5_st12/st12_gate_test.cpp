// The main gate's small objects on q5_st12: the gate mover's set-up and
// moves, the glow emitter's throws and the sprites' fade, the shutter's
// set-up, unfolding wait and unfolding step, and the module's data segment.
// The shutter's dispatch, empty routines and 72-byte release run with their
// families' other copies in tests/stage_common/.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st12_gate_test {

constexpr uint32_t kGlowMain = 0x80101034, kEmitterStep = 0x801010A0, kFadeStep = 0x801011C4;
constexpr uint32_t kMoverMove = 0x801018E8, kMoverMain = 0x801019EC;
constexpr uint32_t kWork = 0x80150000;
constexpr uint32_t kSprite = 0x80150100;

class St12GateTest : public port_test::StageLibraryTest {
 protected:
  St12GateTest() : StageLibraryTest({&q5_st12::kModule}) {
    load(&q5_st12::kModule);
    answer_import("func_80031618", [this](const port_test::import_call&) { return next_work; });
    for (const char* quiet : {"func_80031988", "func_8002F9C4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    by_address = [](const port_test::address_call&) { return 0u; };
    fill_pattern(kWork, 72);
    fill_pattern(kSprite, 72);
    // The gate's 72-byte works: the one under test and the sprite the
    // allocator hands it.
    declare_work(kWork, 72);
    declare_work(kSprite, 72);
  }
  uint32_t next_work = kSprite;
  // A 72-byte work as its slot held it (the kit's pattern) and its
  // allocator hands it out; `alive`: as its creator leaves it, alive.
  void allocated(uint32_t w, bool alive) {
    fill_pattern(w, 72);
    as_allocated(w, false);
    if (alive) poke8(w, 1);
  }

  using fields = std::vector<port_test::GameTest::field_value>;
  // The shutter's matrix +24 as its steps leave it: the identity 3 x 3 part
  // and pad with the height scale at +32 (the translation kept), and `more`.
  static fields identity_scaled(uint32_t scale, fields more) {
    fields out{{24, 2, 4096}, {26, 2, 0}, {28, 2, 0}, {30, 2, 0},    {32, 2, scale},
               {34, 2, 0},    {36, 2, 0}, {38, 2, 0}, {40, 2, 4096}, {42, 2, 0}};
    out.insert(out.end(), more.begin(), more.end());
    return out;
  }
  // A sprite thrown by the emitter of class 9 at (0x32, 0x64, -16): alive
  // and shown, the emitter's subtype, life, colour-step row and texture
  // word, black, the texture corner and size.
  static fields sprite(uint32_t subtype, uint32_t life, uint32_t row, uint32_t texture) {
    return {{0, 1, 3},         {2, 1, 9},       {3, 1, subtype},     {11, 1, life},
            {12, 1, 9},        {13, 1, 1},      {14, 1, row},        {20, 4, texture},
            {24, 4, 0x2E000000}, {28, 2, 0x0032}, {30, 2, 0x0064}, {32, 2, 0xFFF0},
            {34, 4, 0x001060A0}};
  }
};

TEST_F(St12GateTest, TheDataSegmentHoldsTheScaleWordsAndTheShutterTextures) {
  EXPECT_EQ(words(0x808E0000, 4), (std::vector<uint32_t>{0x200, 0x200, 0x200, 0}));
  EXPECT_EQ(words(0x808E0010, 4), (std::vector<uint32_t>{0xB7D0B7E7, 0xE7D0E7E7, 0xA7A0A7B7, 0x87D087E7}));
  EXPECT_EQ(words(0x808E0080, 4), (std::vector<uint32_t>{0xCFFFCFE8, 0xFFFFFFE8, 0xBFCFBFB8, 0x9FFF9FE8}));
}

struct move_case {
  const char* what;
  uint8_t step;
  uint32_t field;  // offset of the i16 moved
  int16_t from;
  int16_t change;  // per frame
  int16_t limit;   // the move ends when the new value passes it
  bool upward;     // passes it upward (above or, for 22, at it) rather than below
  int frames;      // calls until the step is 2
  int16_t end;
};

// Each move changes its field by 2 until it passes its limit; its end
// depends on the start. Every frame writes the field alone, and the step
// 2 of the last frame.
TEST_F(St12GateTest, TheMoverMovesByTwoUntilItPassesItsLimit) {
  const move_case cases[] = {
      {"tilt from 0", 1, 12, 0, -2, -899, false, 450, -900},
      {"tilt from 1", 1, 12, 1, -2, -899, false, 451, -901},
      {"tilt past", 1, 12, -950, -2, -899, false, 1, -952},
      {"rise", 10, 58, 0, 2, 880, true, 440, 880},
      {"sink", 20, 58, 880, -2, 150, false, 366, 148},
      {"left", 21, 56, 0, -2, -149, false, 75, -150},
      {"right", 22, 56, 0, 2, 150, true, 75, 150},
  };
  for (const move_case& c : cases) {
    SCOPED_TRACE(c.what);
    fill_pattern(kWork, 72);
    poke8(kWork + 10, c.step);
    poke16(kWork + c.field, uint16_t(c.from));
    int n = 0;
    int16_t v = c.from;
    while (peek8(kWork + 10) != 2 && n < 1000) {
      v = int16_t(v + c.change);
      const bool ends = c.upward ? v >= c.limit : v < c.limit;
      std::vector<port_test::GameTest::field_value> fields{{c.field, 2, uint16_t(v)}};
      if (ends) fields.push_back({10, 1, 2});
      expect_calls({});
      expect_effect(kWork, fields);
      call(kMoverMove, kWork);
      ++n;
    }
    EXPECT_EQ(n, c.frames);
    EXPECT_EQ(int16_t(peek16(kWork + c.field)), c.end);
    expect_calls({});
    expect_effect(kWork, {});
    call(kMoverMove, kWork);
    EXPECT_EQ(int16_t(peek16(kWork + c.field)), c.end) << "step 2 stays";
  }
  // Step 0 resets the tilt; unknown steps touch nothing.
  poke16(kWork + 12, 77);
  poke8(kWork + 10, 0);
  expect_calls({});
  expect_effect(kWork, {{12, 2, 0}, {10, 1, 1}});
  call(kMoverMove, kWork);
  EXPECT_EQ(peek16(kWork + 12), 0u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  for (uint8_t s : {3, 11, 23}) {
    put_words(kWork + 56, {0x00050006});
    poke16(kWork + 12, 9);
    poke8(kWork + 10, s);
    expect_calls({});
    expect_effect(kWork, {});
    call(kMoverMove, kWork);
    EXPECT_EQ(peek32(kWork + 56), 0x00050006u);
    EXPECT_EQ(peek16(kWork + 12), 9u);
  }
}

// The set-up frame binds the model and sets the colour only; the running
// state builds the matrix from the tilt and the subtype's heading and runs
// the behaviour routine.
TEST_F(St12GateTest, TheMoverSetsUpThenRunsItsSubState) {
  allocated(kWork, true);  // state 0; its matrix what the slot held
  poke8(kWork + 3, 2);
  // The model bound with the address of a byte that holds the subtype.
  expect_calls({{"func_8002F9C4", {kWork, port_test::any_word}}});
  expect_effect(kWork, {{64, 4, 0x808080}, {8, 1, 1}});
  call(kMoverMain, kWork);
  EXPECT_EQ(peek32(kWork + 64), 0x808080u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kWork + 24), pattern_word_at(24)) << "no matrix yet";
  ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_TRUE(address_calls.empty());
  put_words(0x80108B94, {0, 0x801E0100});
  // Subtype 2's heading a quarter turn, the tilt a quarter turn the other
  // way: the matrix is Ry(1024) Rx(-1024).
  put_words(0x80108BA0 + 8, {0x55550400});
  poke16(kWork + 12, uint16_t(-1024));
  poke8(kWork + 9, 1);
  expect_calls({{"RotMatrixYXZ", {port_test::any_word, port_test::any_word}},
                {"MulMatrix", {kWork + 24, port_test::any_word}},
                {0x801E0100u, {kWork}}});
  expect_effect(kWork, {{24, 2, 0},     {26, 2, 0xF000}, {28, 2, 0},
                        {30, 2, 0},     {32, 2, 0},      {34, 2, 0x1000},
                        {36, 2, 0xF000}, {38, 2, 0},     {40, 2, 0},
                        {42, 2, 0},  // the matrix's pad, cleared with the identity
                        {44, 4, 0},     {48, 4, 0},      {52, 4, 0}});
  call(kMoverMain, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0100});
}

// The emitter throws at counter 0 and 16 and releases itself at 16; a
// full pool throws nothing and writes nothing.
TEST_F(St12GateTest, TheEmitterThrowsTwoSpritesAndReleasesItself) {
  // The emitter as placed (subtype 0, counter 0), the sprite's work as the
  // allocator hands it out.
  allocated(kWork, true);
  allocated(kSprite, false);
  put_words(kWork + 28, {0x00640032});
  poke16(kWork + 32, 0xFFF0);
  poke8(kWork + 12, 9);
  poke8(kWork + 14, 7);
  expect_calls({{"func_80031618"}});
  expect_effect(kWork, {{11, 1, 1}});
  expect_effect(kSprite, sprite(0, 78, 7, 0x3D48000E));
  call(kEmitterStep, kWork);
  EXPECT_EQ(peek8(kSprite), 3u);
  EXPECT_EQ(peek8(kSprite + 2), 9u);
  EXPECT_EQ(peek8(kSprite + 12), 9u);
  EXPECT_EQ(peek8(kSprite + 13), 1u);
  EXPECT_EQ(peek8(kSprite + 11), 78u);
  EXPECT_EQ(peek32(kSprite + 20), 0x3D48000Eu);
  EXPECT_EQ(peek32(kSprite + 24), 0x2E000000u);
  EXPECT_EQ(peek32(kSprite + 28), 0x00640032u);
  EXPECT_EQ(peek16(kSprite + 32), 0xFFF0u);
  EXPECT_EQ(peek32(kSprite + 34), 0x001060A0u);
  for (int i = 1; i < 16; ++i) {
    expect_calls({});
    expect_effect(kWork, {{11, 1, uint32_t(i + 1)}});
    call(kEmitterStep, kWork);
  }
  EXPECT_EQ(calls_of("func_80031618").size(), 1u);
  EXPECT_TRUE(calls_of("func_80031988").empty());
  poke8(kWork + 3, 1);
  poke8(kWork + 14, 2);
  allocated(kSprite, false);
  expect_calls({{"func_80031618"}, {"func_80031988", {kWork}}});
  expect_effect(kWork, {{11, 1, 17}});
  expect_effect(kSprite, sprite(1, 240, 2, 0x3D48002E));
  call(kEmitterStep, kWork);
  EXPECT_EQ(calls_of("func_80031618").size(), 2u);
  EXPECT_EQ(calls_of("func_80031988").size(), 1u);
  EXPECT_EQ(peek8(kWork + 11), 17u);
  EXPECT_EQ(peek8(kSprite + 11), 240u);
  EXPECT_EQ(peek32(kSprite + 20), 0x3D48002Eu);
}

TEST_F(St12GateTest, AFullPoolThrowsNoSprite) {
  next_work = 0;
  allocated(kWork, true);
  poke8(kWork + 11, 16);
  fill(0, 48, 0x5A);  // where a sprite at 0 would be set up
  expect_calls({{"func_80031618"}, {"func_80031988", {kWork}}});
  expect_effect(kWork, {{11, 1, 17}});
  call(kEmitterStep, kWork);
  EXPECT_EQ(calls_of("func_80031618").size(), 1u);
  EXPECT_EQ(bytes(0, 48), std::vector<uint8_t>(48, 0x5A));
  EXPECT_EQ(calls_of("func_80031988").size(), 1u);
  EXPECT_EQ(peek8(kWork + 11), 17u);
}

// Short sprites brighten from 63 up, dim from 32 down; long ones brighten
// from 225 up; the state moves on at the end of life.
TEST_F(St12GateTest, TheSpritesFadeByTheirLife) {
  put_words(0x80108B48, {0, 0, 0x10});
  // A sprite as the emitter threw it (+13 1), an emitter (+13 0).
  allocated(kSprite, true);
  poke8(kSprite + 13, 1);
  allocated(kWork, true);
  const struct {
    uint8_t kind, life;
    int32_t change;
  } cases[] = {{0, 78, 0x80}, {0, 63, 0x80}, {0, 62, 0}, {0, 33, 0}, {0, 32, -0x40},
               {1, 225, 0x80}, {1, 224, 0}, {2, 78, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " " << int(c.life));
    poke8(kSprite + 3, c.kind);
    poke8(kSprite + 8, 0);
    poke8(kSprite + 11, c.life);
    poke8(kSprite + 14, 2);
    poke32(kSprite + 24, 0x2E000400);
    expect_calls({});
    expect_effect(kSprite, {{24, 4, uint32_t(0x2E000400 + c.change)}, {11, 1, c.life - 1u}});
    call(kFadeStep, kSprite);
    EXPECT_EQ(peek32(kSprite + 24), uint32_t(0x2E000400 + c.change));
    EXPECT_EQ(peek8(kSprite + 11), c.life - 1u);
  }
  poke8(kSprite + 11, 1);
  expect_calls({});
  expect_effect(kSprite, {{11, 1, 0}, {8, 1, 1}});
  call(kFadeStep, kSprite);
  EXPECT_EQ(peek8(kSprite + 8), 1u);
  // The class routine: a sprite by its state, an emitter by its subtype.
  put_words(0x80108B38, {0, 0x801E0200});
  put_words(0x80108B40, {0, 0x801E0300});
  address_calls.clear();
  poke8(kSprite + 13, 1);
  expect_calls({{0x801E0200u, {kSprite}}});
  expect_effect(kSprite, {});
  call(kGlowMain, kSprite);
  poke8(kWork + 3, 1);
  expect_calls({{0x801E0300u, {kWork}}});
  expect_effect(kWork, {});
  call(kGlowMain, kWork);
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x801E0200, 0x801E0300}));
}

// The shutter waits for flag 1969 with the player in its cell, then
// shrinks; the shrink raises the v bytes by the stage's steps.
TEST_F(St12GateTest, TheShutterShrinksOnceFlag1969IsSetInItsCell) {
  answer_import("func_80048C60", [](const port_test::import_call&) { return 0x80170000u; });
  // The turn is recorded: it turns a scaled matrix, whose side of the
  // product the library does not fix; the case checks the matrix handed to it.
  for (const char* quiet : {"RotMatrixY", "ScaleMatrix"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  const std::vector<port_test::expected_call> trigger{{"func_80048C60", {kWork + 56}},
                                                      {"func_80048C60", {0x800B51C4}},
                                                      {"Sce_flag_test", {1969}}};
  set_flag(1969, false);
  poke8(kWork + 8, 1);
  expect_calls(trigger);
  expect_effect(kWork, {});
  call(0x801015AC, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  set_flag(1969, true);
  expect_calls(trigger);
  expect_effect(kWork, {{8, 1, 2}, {11, 1, 24}});
  call(0x801015AC, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek8(kWork + 11), 24u);
  const uint32_t polys = 0x80150200;
  fill_pattern(polys, 48);
  const std::vector<uint8_t> before = bytes(polys, 48);
  poke32(kWork + 68, polys);
  poke8(kWork + 12, 1);  // a quarter turn
  also_writes(polys, 48);  // the shutter's polygons, whose v bytes it raises
  // The v steps of entry e, vertex i: 4 e + i + 1.
  for (uint32_t i = 0; i < 16; ++i) poke8(0x80108B84 + i, i + 1);
  expect_calls({{"RotMatrixY", {1 << 10, kWork + 24}}});
  // 23 x 4096 / 24 rounded down is 3925.
  expect_effect(kWork, identity_scaled(3925, {{11, 1, 23}}));
  fields raised;
  for (uint32_t e = 0; e < 4; ++e)
    for (uint32_t i = 0; i < 4; ++i)
      raised.push_back({12 * e + 2 * i + 1, 1, uint8_t(pattern_at(12 * e + 2 * i + 1) + 4 * e + i + 1)});
  expect_effect(polys, 48, raised);
  call(0x80101618, kWork);
  EXPECT_EQ(peek8(kWork + 11), 23u);
  EXPECT_NE(bytes(polys, 48), before) << "v bytes raised";
}

// The shutter opens again only with the player in its cell and flag 1969
// clear: counter 0, next state. The stage's four empty routines touch
// nothing and call nothing.
TEST_F(St12GateTest, TheShutterWaitsForFlag1969ClearAndTheEmptyRoutinesDoNothing) {
  uint32_t player_cell = 5;
  answer_import("func_80048C60", [&player_cell](const port_test::import_call& c) {
    return c.args[0] == 0x800B51C4 ? player_cell : 5u;
  });
  const std::vector<port_test::expected_call> cells{{"func_80048C60", {kWork + 56}},
                                                    {"func_80048C60", {0x800B51C4}}};
  std::vector<port_test::expected_call> trigger = cells;
  trigger.push_back({"Sce_flag_test", {1969}});
  fill_pattern(kWork, 72);
  poke8(kWork + 8, 3);
  set_flag(1969, true);
  expect_calls(trigger);
  expect_effect(kWork, {});
  call(0x80101740, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  set_flag(1969, false);
  player_cell = 6;
  expect_calls(cells);
  expect_effect(kWork, {});
  call(0x80101740, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u) << "the player elsewhere";
  player_cell = 5;
  expect_calls(trigger);
  expect_effect(kWork, {{8, 1, 4}, {11, 1, 0}});
  call(0x80101740, kWork);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_EQ(peek8(kWork + 11), 0u);

  for (uint32_t nop : {0x801018D0u, 0x801018D8u, 0x801018E0u, 0x801019E4u}) {
    SCOPED_TRACE(testing::Message() << std::hex << nop);
    import_calls.clear();
    fill_pattern(kWork, 72);
    expect_calls({});
    expect_effect(kWork, {});
    call(nop, kWork);
    EXPECT_TRUE(pattern_except(kWork, 72, {}));
    EXPECT_TRUE(import_calls.empty());
  }
}

// ---- the shutter ------------------------------------------------------------------------------

class St12ShutterTest : public St12GateTest {
 protected:
  static constexpr uint32_t kEntry = 0x801E2000;
  static constexpr uint32_t kModelWork = 0x80160000;
  St12ShutterTest() {
    // The turn is recorded: grow and shrink turn a scaled matrix, whose side
    // of the product the library does not fix; the cases check the matrix
    // each routine hands it.
    answer_import("RotMatrixY", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8002D22C", [](const port_test::import_call&) { return kEntry; });
    answer_import("func_80048C60", [this](const port_test::import_call& c) {
      return c.args[0] == kWork + 56 ? panel_cell : c.args[0] == 0x800B51C4 ? player_cell : 99u;
    });
    fill_pattern(kWork, 72);
    fill_pattern(kEntry, 48);
    also_writes(kEntry, 48);  // the model's polygon entry, which the shutter binds and textures
  }
  // The 3 x 3 part of the matrix at +24 and its pad, as halfwords.
  std::vector<uint32_t> matrix() {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < 10; ++i) out.push_back(peek16(kWork + 24 + 2 * i));
    return out;
  }
  void expect_rotation(uint32_t quarter_turns) {
    const std::vector<port_test::import_call> r = calls_of("RotMatrixY");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].args[0], quarter_turns << 10);
    EXPECT_EQ(r[0].args[1], kWork + 24);
  }
  uint32_t panel_cell = 5, player_cell = 5;
};

// Drawn, the model of its subtype bound, the matrix turned by its quarter
// turns, grey at half intensity, its polygons' texture words by subtype
// (none above 3).
TEST_F(St12ShutterTest, TheSetUpBindsTurnsAndTexturesItsPolygonsBySubtype) {
  const struct {
    uint32_t subtype;
    std::vector<uint32_t> words;  // at entry +0, +4, +12, +16, +24, +28, +36, +40
  } cases[] = {
      {0, {0xB7D0B7E7, 0xA0D0A0E7, 0xA0FFA0E8, 0xB7FFB7E8, 0xCFD0CFE7, 0xB8D0B8E7, 0xB8FFB8E8,
           0xCFFFCFE8}},
      {1, {0xE7D0E7E7, 0xD0D0D0E7, 0xD0FFD0E8, 0xE7FFE7E8, 0xFFD0FFE7, 0xE8D0E8E7, 0xE8FFE8E8,
           0xFFFFFFE8}},
      {2, {0xA7A0A7B7, 0x90A090B7, 0x90CF90B8, 0xA7CFA7B8, 0xBFA0BFB7, 0xA8A0A8B7, 0xA8CFA8B8,
           0xBFCFBFB8}},
      {3, {0x87D087E7, 0x70D070E7, 0x70FF70E8, 0x87FF87E8, 0x9FD09FE7, 0x88D088E7, 0x88FF88E8,
           0x9FFF9FE8}},
      {4, {}},  // none: the entry keeps what it held
  };
  const uint32_t offsets[] = {0, 4, 12, 16, 24, 28, 36, 40};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "subtype " << c.subtype);
    allocated(kWork, true);  // as placed, alive
    fill_pattern(kEntry, 48);
    poke8(kWork + 3, c.subtype);
    poke8(kWork + 8, 0);
    poke8(kWork + 12, 3);
    poke32(kWork + 20, kModelWork);
    import_calls.clear();
    expect_calls({{"func_8002F9C4", {kWork, kWork + 3}},
                  {"RotMatrixY", {3 << 10, kWork + 24}},
                  {"func_8002D22C", {kModelWork, 0x10000}}});
    expect_effect(kWork, identity_scaled(4096, {{0, 1, 0x07}, {8, 1, 1},
                                                {64, 4, 0x808080}, {68, 4, kEntry}}));
    fields texture;
    if (c.subtype < 4)
      for (uint32_t i = 0; i < 8; ++i) texture.push_back({offsets[i], 4, c.words[i]});
    expect_effect(kEntry, 48, texture);
    call(0x801012F4, kWork);
    EXPECT_EQ(peek8(kWork + 0), 0x07u);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(matrix(), (std::vector<uint32_t>{4096, 0, 0, 0, 4096, 0, 0, 0, 4096, 0}));
    expect_rotation(3);
    EXPECT_EQ(peek32(kWork + 64), 0x808080u);
    EXPECT_EQ(peek32(kWork + 68), kEntry);
    const std::vector<port_test::import_call> bind = calls_of("func_8002F9C4");
    ASSERT_EQ(bind.size(), 1u);
    EXPECT_EQ(bind[0].args[0], kWork);
    EXPECT_EQ(bind[0].args[1], kWork + 3);
    const std::vector<port_test::import_call> entry = calls_of("func_8002D22C");
    ASSERT_EQ(entry.size(), 1u);
    EXPECT_EQ(entry[0].args[0], kModelWork);
    EXPECT_EQ(entry[0].args[1], 0x00010000u);
    for (uint32_t i = 0; i < 8; ++i)
      EXPECT_EQ(peek32(kEntry + offsets[i]), c.words.empty() ? pattern_word_at(offsets[i]) : c.words[i]) << i;
    for (uint32_t off : {8u, 20u, 32u, 44u}) EXPECT_EQ(peek32(kEntry + off), pattern_word_at(off)) << off;
  }
}

// Folded, it waits for the player in its cell with flag 1969 clear.
TEST_F(St12ShutterTest, TheUnfoldingWaitsForThePlayerInItsCellWithTheFlagClear) {
  const struct {
    uint32_t panel, player;
    bool flag;
    uint32_t state_after, counter_after;
  } cases[] = {
      {5, 5, false, 4, 0},
      {5, 6, false, 3, 0xFFFF},  // 0xFFFF: the counter as the work held it
      {5, 5, true, 3, 0xFFFF},
      {0, 0, false, 4, 0},  // both outside the grid
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.panel << " " << c.player << " " << c.flag);
    fill_pattern(kWork, 72);
    poke8(kWork + 8, 3);
    put_svector(kWork + 56, -700, 30, 1400);
    panel_cell = c.panel;
    player_cell = c.player;
    set_flag(1969, c.flag);
    std::vector<port_test::expected_call> calls{{"func_80048C60", {kWork + 56}},
                                                {"func_80048C60", {0x800B51C4}}};
    if (c.panel == c.player) calls.push_back({"Sce_flag_test", {1969}});
    expect_calls(calls);
    expect_effect(kWork, c.state_after == 4 ? fields{{8, 1, 4}, {11, 1, 0}} : fields{});
    call(0x80101740, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.state_after);
    EXPECT_EQ(peek8(kWork + 11), c.counter_after == 0xFFFF ? pattern_at(11) : c.counter_after);
  }
}

// Each unfolding frame grows the height by 4096 / 24 and takes the V bytes
// back by the stage's steps; past 23 it returns to state 1.
TEST_F(St12ShutterTest, TheUnfoldingGrowsTheHeightAndSlidesTheTextureBack) {
  constexpr uint32_t kSteps = 0x80108B84;
  for (uint32_t i = 0; i < 16; ++i) poke8(kSteps + i, i + 1);
  const uint32_t v_offsets[] = {1, 3, 5, 7, 13, 15, 17, 19, 25, 27, 29, 31, 37, 39, 41, 43};
  const struct {
    uint32_t counter;
    uint32_t counter_after, state_after, scale;
    bool steps;
  } cases[] = {
      {0, 1, 4, 170, true},
      {11, 12, 4, 2048, true},
      {23, 24, 4, 4096, true},
      {24, 24, 1, 0, false},
      {200, 200, 1, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "counter " << c.counter);
    fill_pattern(kWork, 72);
    fill_pattern(kEntry, 48);
    poke8(kWork + 8, 4);
    poke8(kWork + 11, c.counter);
    poke8(kWork + 12, 1);
    poke32(kWork + 68, kEntry);
    import_calls.clear();
    fields v;
    if (c.steps) {
      expect_calls({{"RotMatrixY", {1 << 10, kWork + 24}}});
      expect_effect(kWork, identity_scaled(c.scale, {{11, 1, c.counter_after}}));
      for (uint32_t i = 0; i < 16; ++i)
        v.push_back({v_offsets[i], 1, uint8_t(pattern_at(v_offsets[i]) - (i + 1))});
    } else {
      expect_calls({});
      expect_effect(kWork, {{8, 1, 1}});
    }
    expect_effect(kEntry, 48, v);
    call(0x801017AC, kWork);
    EXPECT_EQ(peek8(kWork + 11), c.counter_after);
    EXPECT_EQ(peek8(kWork + 8), c.state_after);
    if (c.steps) {
      EXPECT_EQ(matrix(), (std::vector<uint32_t>{4096, 0, 0, 0, c.scale, 0, 0, 0, 4096, 0}));
      expect_rotation(1);
    } else {
      EXPECT_EQ(peek16(kWork + 32), pattern_word_at(32) & 0xFFFF);
      EXPECT_TRUE(calls_of("RotMatrixY").empty());
    }
    std::vector<uint8_t> expected;
    for (uint32_t i = 0; i < 48; ++i) expected.push_back(pattern_at(i));
    if (c.steps)
      for (uint32_t i = 0; i < 16; ++i) expected[v_offsets[i]] = uint8_t(pattern_at(v_offsets[i]) - (i + 1));
    EXPECT_EQ(bytes(kEntry, 48), expected);
  }
}

}  // namespace st12_gate_test
