// The town props, run at their copies (synthetic images loaded): the
// orbiting prop's circle (stages 12 and 1B), the small model's set-up, pause and visibility,
// and the folding panel's fold and unfold.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace town_props_test {

constexpr uint32_t kWork = 0x800BF118;  // 80-byte pool, slot 0: the panel
constexpr uint32_t kProp = 0x8009CF88;  // 268-byte pool, slot 0: the props' fields reach +219
// Address the tests pick for the panel's polygon data; the panel reaches it through the pointer
// the fixture stores at +68.
constexpr uint32_t kPolygons = 0x801C0000;

// Shared set-up for the prop and panel tests. It names the modules the tests may load and gives
// quiet answers to the calls whose results do not matter, so a test sets up just the answers it
// depends on.
class TownPropsTest : public port_test::StageLibraryTest {
 protected:
  TownPropsTest()
      : StageLibraryTest({&q5_st04::kModule, &q5_st12::kModule, &q5_st1b::kModule,
                          &q5_st03::kModule}) {
    // These answers are defaults: FoldPanelTest's constructor runs after this one and gives
    // RotMatrixY an answer of its own, which also records the panel's height.
    for (const char* r : {"func_8002F9C4", "func_8002F9EC", "func_80051B68", "RotMatrixYXZ",
                          "ScaleMatrix", "RotMatrixY"})
      answer_import(r, [](const port_test::import_call&) { return 0u; });
    by_address = [](const port_test::address_call&) { return 0u; };
  }
};

// ---- the orbiting prop -------------------------------------------------------------------

// Its copies in q5_st12 and q5_st1b.
struct orbit_copy {
  // The stage name goes into failure messages, and main is the one entry that serves both the
  // set-up and the later frames.
  const char* stage;
  const port::module_def* module;
  uint32_t main;
};
const orbit_copy kOrbits[] = {{"12", &q5_st12::kModule, 0x80107B44},
                              {"1B", &q5_st1b::kModule, 0x8010AF9C}};

// The console's sine and cosine, 4096 = 1.
int32_t sine(uint32_t a) { return int32_t(std::lround(4096.0 * std::sin(a * M_PI / 2048.0))); }

// Each case calls main three times: the first call sets the prop up and moves the state byte +8 to
// 1, the next two circle it. The expected place is worked out here with the same fixed-point
// steps, so rounding has to agree to the unit.
TEST_F(TownPropsTest, TheOrbitingPropCirclesItsPlacedPoint) {
  answer_import("rsin", [](const port_test::import_call& c) { return uint32_t(sine(c.args[0])); });
  // A full turn is 4096, so adding 1024, a quarter turn, to the sine's angle gives the cosine.
  answer_import("rcos",
                [](const port_test::import_call& c) { return uint32_t(sine(c.args[0] + 1024)); });
  // The first four columns go into the prop's bytes +13, +14, +15 and +12; heading and step are
  // what the set-up must derive from them. A non-zero reverse turns the heading by half a turn,
  // 1024 to 3072, and negates the step, so speed 64 becomes 0xFFC0 as a halfword.
  struct {
    int8_t radius, speed;
    uint32_t reverse, bank;
    uint32_t heading, step;
  } cases[] = {
      {10, 0, 0, 0, 1024, 0},     // standing at its start point
      {10, 64, 0, 1, 1024, 64},   // the other model bank
      {10, 64, 1, 0, 3072, 0xFFC0},  // the other way about
      {0, 32, 0, 0, 1024, 32},    // spinning at the centre
      {-5, 16, 0, 0, 1024, 16},   // a signed radius
  };
  for (const orbit_copy& copy : kOrbits) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "stage " << copy.stage << " radius " << int(c.radius)
                                      << " speed " << int(c.speed) << " reverse " << c.reverse);
      load(copy.module);
      const uint32_t kOrbit = copy.main;
      // A new prop as its pool hands it out over what the slot held (the
      // kit's pattern), alive, with the pad halfword 0x5C after its place.
      fill_pattern(kProp, 220);
      as_allocated(kProp, true);
      poke8(kProp + 0, 1);
      poke8(kProp + 12, c.bank);
      poke8(kProp + 13, uint8_t(c.radius));
      // The cast keeps the bit pattern, so -5 is stored as 0xFB and the routine has to read it
      // back as a signed byte to reach -50.
      poke8(kProp + 14, uint8_t(c.speed));
      poke8(kProp + 15, c.reverse);
      put_halves(kProp + 20, {1000, -40, 2000, 0x5C});
      // Cleared for each case, because the counts of recorded calls below cover this prop alone.
      import_calls.clear();
      // The radius byte counts in tens of units: 10 gives 100, and -5 gives -50, which puts the
      // prop on the far side of the centre.
      const int32_t r = 10 * c.radius;
      // Negative coordinates are compared as stored halfwords, so -40 becomes 0xFFD8.
      const auto half = [](int32_t v) { return uint32_t(v) & 0xFFFF; };
      // The set-up: at the centre's angle 2048 the prop stands radius
      // before the centre in z; bound from its bank, coloured, state 1,
      // then the common tail (16.16 place, matrix, place copy).
      expect_calls({{"rsin", {2048}},
                    {"rcos", {2048}},
                    {c.bank ? "func_8002F9EC" : "func_8002F9C4", {kProp, 0}},
                    {"RotMatrixYXZ", {kProp + 84, kProp + 140}},
                    {"ScaleMatrix", {kProp + 140, port_test::any_word}}});
      // Entries are offset, width in bytes and value. The centre is kept at +204 because +20 is
      // overwritten with the moving place. At angle 2048 the sine is 0 and the cosine -4096, so
      // radius 100 leaves x at 1000 and puts z at 2000 - 100 = 1900.
      expect_effect(kProp, {{0, 1, 7},
                            {8, 1, 1},
                            {20, 2, 1000},
                            {24, 2, half(2000 - r)},
                            {28, 4, 1000u << 16},
                            {32, 4, uint32_t(-40) << 16},
                            {36, 4, uint32_t(2000 - r) << 16},
                            {84, 2, 0},
                            {86, 2, c.heading},
                            {88, 2, 0},
                            {172, 2, 1000},
                            {174, 2, half(-40)},
                            {176, 2, half(2000 - r)},
                            {178, 2, 0x5C},
                            {180, 4, 0x808080},
                            {204, 2, 1000},
                            {206, 2, half(-40)},
                            {208, 2, 2000},
                            {210, 2, c.step},
                            {212, 2, 2048},
                            {216, 4, uint32_t(r)}});
      EXPECT_EQ(call(kOrbit, kProp), 0u);
      EXPECT_EQ(peek8(kProp + 0), 7u);
      EXPECT_EQ(peek8(kProp + 8), 1u);
      EXPECT_EQ(peek16(kProp + 86), c.heading);
      EXPECT_EQ(peek16(kProp + 210), c.step);
      EXPECT_EQ(peek_s32(kProp + 216), r);
      EXPECT_EQ(peek32(kProp + 180), 0x808080u);
      EXPECT_EQ(calls_of(c.bank ? "func_8002F9EC" : "func_8002F9C4").size(), 1u);
      expect_svector(kProp + 20, 1000, -40, 2000 - r);
      expect_svector(kProp + 204, 1000, -40, 2000);
      EXPECT_EQ(peek_s32(kProp + 36), (2000 - r) << 16);
      // Eight bytes take in the pad halfword as well as the three coordinates, so the copy must
      // carry 0x5C along.
      EXPECT_EQ(bytes(kProp + 172, 8), bytes(kProp + 20, 8));
      // Two frames of circling.
      for (uint32_t frame = 1; frame <= 2; ++frame) {
        // The mask makes the halfword step work in both directions: for 0xFFC0, 2048 + 65472 =
        // 67520, which masks to 1984, the same as going back by 64.
        const uint32_t a = (2048 + frame * c.step) & 0xFFF;
        // The shift rounds towards minus infinity, unlike a division. With radius 100 and angle
        // 2112 the sine is -401, and -40100 >> 12 is -10, so x is 990; dividing by 4096 would give
        // 991.
        const int32_t x = 1000 + ((r * sine(a)) >> 12), z = 2000 + ((r * sine(a + 1024)) >> 12);
        expect_calls({{"rsin", {a}},
                      {"rcos", {a}},
                      {"RotMatrixYXZ", {kProp + 84, kProp + 140}},
                      {"ScaleMatrix", {kProp + 140, port_test::any_word}}});
        // Built before the call, since the copies are expected to hold what the prop's fields
        // contained when the frame began.
        std::vector<field_value> fields = start_copies(bytes(kProp, 268));
        fields.insert(fields.end(), {{20, 2, half(x)},
                                     {24, 2, half(z)},
                                     {28, 4, uint32_t(x) << 16},
                                     {32, 4, uint32_t(-40) << 16},
                                     {36, 4, uint32_t(z) << 16},
                                     {86, 2, (c.heading + frame * c.step) & 0xFFF},
                                     {172, 2, half(x)},
                                     {174, 2, half(-40)},
                                     {176, 2, half(z)},
                                     {178, 2, 0x5C},
                                     {212, 2, a}});
        expect_effect(kProp, fields);
        EXPECT_EQ(call(kOrbit, kProp), 0u);
      }
      const uint32_t angle = (2048 + 2 * c.step) & 0xFFF;
      EXPECT_EQ(peek16(kProp + 212), angle);
      EXPECT_EQ(peek16(kProp + 86), (c.heading + 2 * c.step) & 0xFFF);
      // The centre at +204 is the base each time, not the previous place, so rounding errors do
      // not add up from frame to frame.
      expect_svector(kProp + 20, 1000 + ((sine(angle) * r) >> 12), -40,
                     2000 + ((r * sine(angle + 1024)) >> 12));
      EXPECT_EQ(peek_s32(kProp + 28), int32_t(peek_s16(kProp + 20)) << 16);
      EXPECT_EQ(peek_s32(kProp + 32), -40 << 16);
      EXPECT_EQ(bytes(kProp + 172, 8), bytes(kProp + 20, 8));
      const std::vector<port_test::import_call> scales = calls_of("ScaleMatrix");
      // One scaling from the set-up and one from each of the two circling frames.
      ASSERT_EQ(scales.size(), 3u);
      EXPECT_EQ(scales[0].args[0], kProp + 140);
    }
  }
}

// ---- the small model ------------------------------------------------------------------------

// Its copies: stage 04's small model and stage 03's cruiser, each on its own
// state, behaviour and collision tables.
struct mini_copy {
  // main is called once a frame and runs init or run out of the states table; pause is the one
  // entry put in the behaviours table. collision is the address the set-up has to store at +120.
  const char* name;
  const port::module_def* module;
  uint32_t main, init, run, pause, states, behaviours, collision;
};
const mini_copy kMinis[] = {
    {"04", &q5_st04::kModule, 0x80107CB8, 0x80107DB0, 0x80107EB0, 0x80107F80, 0x8010CAAC,
     0x8010CAB8, 0x8010CAC0},
    {"03", &q5_st03::kModule, 0x801104C0, 0x801105B8, 0x801106B8, 0x80110788, 0x80117254,
     0x80117260, 0x80117268},
};

// One run follows the model through its set-up, a whole pause and the start of the next pause,
// with flag 4 turned on part of the way through and off again at the end.
TEST_F(TownPropsTest, TheSmallModelPausesThirtyFramesAndIsDrawnOnlyAfterFlag4) {
  for (const mini_copy& cp : kMinis) {
    SCOPED_TRACE(cp.name);
    const uint32_t kMiniMain = cp.main, kMiniInit = cp.init, kMiniRun = cp.run, kMiniPause = cp.pause;
    const uint32_t kMiniStates = cp.states, kMiniBehaviours = cp.behaviours;
    import_calls.clear();
    load(cp.module);
    // The state byte +8 indexes this table: 0 picks init, and 1, which init leaves behind, picks
    // run.
    put_words(kMiniStates, {kMiniInit, kMiniRun});
    put_words(kMiniBehaviours, {kMiniPause});
    // The answer below holds this by reference, so changing it in the middle of the loop changes
    // what the very next frame sees.
    bool flag4 = false;
    answer_import("Sce_flag_test", [&](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], 4u);
      return uint32_t(flag4);
    });
    answer_import("rand", [](const port_test::import_call&) { return 0x2345u; });
    fill_pattern(kProp, 200);
    poke8(kProp + 0, 1);
    // The word covers four bytes at once, state +8, behaviour +9, step +10 and +11, so the model
    // starts from zero in all of them.
    put_words(kProp + 8, {0});
    poke8(kProp + 12, 13);
    put_svector(kProp + 20, 10, 20, 30);
    // Every frame: the random word, the state routine, the matrix scaled
    // to an eighth and the draw request; the place copies at its start and,
    // from the state routines, the position kept in +172.
    const auto frame_calls = [&](uint32_t state) {
      return std::vector<port_test::expected_call>{
          {"rand"},
          {state, {kProp}},
          {"RotMatrixYXZ", {kProp + 84, kProp + 140}},
          {"ScaleMatrix", {kProp + 140, port_test::any_word}},
          {"func_80051B68", {kProp, 1, 0xFFFFFFFF, 0x01000008}}};
    };
    // Reads the prop's present bytes, so it has to be called afresh before each frame; a list kept
    // from an earlier frame would expect old copies.
    const auto frame_effect = [&](const std::vector<field_value>& own) {
      std::vector<field_value> f = start_copies(bytes(kProp, 268));
      f.insert(f.end(), {{190, 2, 0x2345}, {172, 4, peek32(kProp + 20)}, {176, 4, peek32(kProp + 24)}});
      f.insert(f.end(), own.begin(), own.end());
      return f;
    };
    expect_calls(frame_calls(kMiniInit));
    // The status byte goes from 1 to 5, with bit 1 still clear, so the model is not yet shown. The
    // word 1 at +8 sets the state to 1 and the three bytes after it to 0.
    expect_effect(kProp, frame_effect({{84, 4, 0},
                                {88, 4, 0},
                                {112, 4, 0},
                                {116, 4, 0},
                                {100, 4, 0},
                                {68, 4, 0},
                                {72, 4, 0},
                                {0, 1, 5},
                                {86, 2, 2560},
                                {192, 4, 0},
                                {188, 2, 0},
                                {120, 4, cp.collision},
                                {110, 2, 1024},
                                {16, 4, 0},
                                {180, 4, 0x808080},
                                {8, 4, 1}}));
    EXPECT_EQ(call(kMiniMain, kProp), 0u);
    EXPECT_EQ(peek16(kProp + 86), 2560u) << "(13 & 7) x 512";
    EXPECT_EQ(peek32(kProp + 8), 1u) << "state 1, behaviour 0, step 0";
    EXPECT_EQ(peek8(kProp + 0), 5u);
    EXPECT_EQ(peek32(kProp + 120), cp.collision);
    EXPECT_EQ(peek16(kProp + 110), 1024u);
    EXPECT_EQ(peek32(kProp + 180), 0x808080u);
    EXPECT_EQ(peek32(kProp + 192), 0u);
    EXPECT_EQ(peek16(kProp + 190), 0x2345u);
    const std::vector<port_test::import_call> draws = calls_of("func_80051B68");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(std::vector<uint32_t>({draws[0].args[1], draws[0].args[2], draws[0].args[3]}),
              (std::vector<uint32_t>{1, 0xFFFFFFFF, 0x01000008}));

    expect_calls(frame_calls(kMiniRun));
    // The frame that sets the pause up already leaves 29 in the counter at +192 and moves the step
    // at +10 to 1.
    expect_effect(kProp, frame_effect({{68, 4, 0}, {10, 1, 1}, {192, 2, 29}, {72, 2, 0}}));
    EXPECT_EQ(call(kMiniMain, kProp), 0u);  // the pause's set-up frame
    EXPECT_EQ(peek8(kProp + 10), 1u);
    EXPECT_EQ(peek16(kProp + 192), 29u);
    for (uint32_t frame = 1; frame <= 30; ++frame) {
      SCOPED_TRACE(testing::Message() << "frame " << frame << " after the set-up");
      // Frames 1 to 9 run with the flag clear, which shows that the pause counts down whether or
      // not the model is shown.
      if (frame == 10) flag4 = true;
      expect_calls(frame_calls(kMiniRun));
      // The count reaches 0 at frame 29 but the pause goes on; at frame 30 it drops to -1, stored
      // as 0xFFFF, and that ends it.
      std::vector<field_value> own = {{192, 2, (29 - frame) & 0xFFFF}};
      if (frame >= 10) own.push_back({0, 1, 7});
      // The end of the pause clears behaviour, step and +11 within the same frame, so the next
      // call starts the pause from its set-up again.
      if (frame == 30) own.insert(own.end(), {{188, 2, 0}, {9, 1, 0}, {10, 1, 0}, {11, 1, 0}});
      expect_effect(kProp, frame_effect(own));
      EXPECT_EQ(call(kMiniMain, kProp), 0u);
      EXPECT_EQ(peek8(kProp + 0) & 2, frame >= 10 ? 2u : 0u) << "shown once flag 4 is set";
      if (frame < 30) {
        EXPECT_EQ(peek8(kProp + 10), 1u);
      }
    }
    EXPECT_EQ(peek8(kProp + 9), 0u);
    EXPECT_EQ(peek8(kProp + 10), 0u) << "the restart served in the frame it was asked";
    EXPECT_EQ(peek16(kProp + 188) & 1, 0u);
    // The effect expected below holds no write to +0: bit 1, once set, is not taken back when the
    // flag clears.
    flag4 = false;
    expect_calls(frame_calls(kMiniRun));
    expect_effect(kProp, frame_effect({{68, 4, 0}, {10, 1, 1}, {192, 2, 29}, {72, 2, 0}}));
    EXPECT_EQ(call(kMiniMain, kProp), 0u);
    EXPECT_EQ(peek8(kProp + 0) & 2, 2u) << "stays shown";
    EXPECT_EQ(peek8(kProp + 10), 1u) << "the pause again";
  }
}

// ---- the folding panel -------------------------------------------------------------------

constexpr uint32_t kFoldWait = 0x80108CAC;
// The panel's state byte +8 goes round 1, 2, 3, 4 and back to 1: the fold's wait, its step, the
// unfold's wait, its step. The tests call each routine directly and set the state by hand.
constexpr uint32_t kFoldStep = 0x80108D18;
constexpr uint32_t kUnfoldWait = 0x80108E40;
constexpr uint32_t kUnfoldStep = 0x80108EAC;
// Sixteen bytes, one for each V byte, giving how far it moves in a frame.
constexpr uint32_t kVSteps = 0x8010CBD4;
// Offsets of the V bytes: 1, 3, 5 and 7 within each 12-byte polygon, so the second polygon's start
// at 12 + 1 = 13.
constexpr uint32_t kVBytes[] = {1, 3, 5, 7, 13, 15, 17, 19, 25, 27, 29, 31, 37, 39, 41, 43};

// Loads stage 04 and builds one panel with its polygons. The flag and the two cells are members
// that the answers read at call time, so a test changes what the panel sees by assigning to them.
class FoldPanelTest : public TownPropsTest {
 protected:
  FoldPanelTest() {
    load(&q5_st04::kModule);
    answer_import("Sce_flag_test", [this](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], 1969u);
      return uint32_t(flag);
    });
    answer_import("func_80048C60", [this](const port_test::import_call& c) {
      // The argument tells the two lookups apart: the panel's own point lies at +56, and other
      // addresses count as the player's.
      return c.args[0] == kWork + 56 ? point_cell : player_cell;
    });
    answer_import("RotMatrixY", [this](const port_test::import_call& c) {
      // The turn comes from the facing byte +12, set to 3 below: three quarter turns of 1024.
      EXPECT_EQ(c.args[0], 3u * 1024);
      // Read while the call is being made, so it proves that the height is in the matrix before
      // the matrix is turned.
      heights.push_back(peek16(kWork + 32));
      return 0u;
    });
    fill_pattern(kWork, 80);
    poke8(kWork + 8, 1);
    poke8(kWork + 12, 3);
    poke32(kWork + 68, kPolygons);
    fill_pattern(kPolygons, 48);
    // The panel's four 12-byte polygons, which it folds through its +68.
    declare_work(kPolygons, 48);
    also_writes_works_listed(kWork + 68, 1);
    for (uint32_t i = 0; i < 16; ++i) {
      // Sixteen different steps, so a V byte moved by its neighbour's step would show.
      poke8(kVSteps + i, i + 1);
      // Starting near the top of a byte makes the sums overflow: with step 16, 0xF0 becomes 0x00
      // in the first frame, so wrapping is tested too.
      poke8(kPolygons + kVBytes[i], 0xF0);
    }
  }
  bool flag = true;
  uint32_t point_cell = 7, player_cell = 7;
  std::vector<uint32_t> heights;
};

TEST_F(FoldPanelTest, TheWaitsNeedThePlayerInThePanelsCellAndTheFlag) {
  // In the same cell, a set flag folds and a clear flag unfolds; in different cells neither
  // happens. Two zero cells count as equal, so that case folds.
  struct {
    uint32_t point, player;
    bool flag;
    bool folds, unfolds;
  } cases[] = {
      {7, 7, true, true, false}, {7, 7, false, false, true}, {7, 8, true, false, false},
      {7, 8, false, false, false}, {0, 0, true, true, false},  // both off the grid
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point << " " << c.player << " " << c.flag);
    point_cell = c.point;
    player_cell = c.player;
    flag = c.flag;
    poke8(kWork + 8, 1);
    // 9 is neither 24 nor 0, the values the waits store, so a counter written when it should not
    // be is noticed.
    poke8(kWork + 11, 9);
    // The panel's cell and the player's, and in the same cell flag 1969.
    std::vector<port_test::expected_call> looks{{"func_80048C60", {kWork + 56}},
                                                {"func_80048C60", {0x800B51C4}}};
    // The flag is asked for after the cells have matched, so with 7 and 8 the call must not appear
    // at all.
    if (c.point == c.player) looks.push_back({"Sce_flag_test", {1969}});
    expect_calls(looks);
    // Folding counts down from 24 and unfolding counts up from 0, so each wait sets the counter
    // its step routine starts from.
    expect_effect(kWork, c.folds ? std::vector<field_value>{{8, 1, 2}, {11, 1, 24}}
                                 : std::vector<field_value>{});
    EXPECT_EQ(call(kFoldWait, kWork), 0u);
    EXPECT_EQ(peek8(kWork + 8), c.folds ? 2u : 1u);
    EXPECT_EQ(peek8(kWork + 11), c.folds ? 24u : 9u);
    poke8(kWork + 8, 3);
    poke8(kWork + 11, 9);
    expect_calls(looks);
    expect_effect(kWork, c.unfolds ? std::vector<field_value>{{8, 1, 4}, {11, 1, 0}}
                                   : std::vector<field_value>{});
    EXPECT_EQ(call(kUnfoldWait, kWork), 0u);
    EXPECT_EQ(peek8(kWork + 8), c.unfolds ? 4u : 3u);
    EXPECT_EQ(peek8(kWork + 11), c.unfolds ? 0u : 9u);
  }
}

TEST_F(FoldPanelTest, AFoldTakes24FramesDownToNothingAndTheUnfoldTakesItBack) {
  poke8(kWork + 8, 2);
  poke8(kWork + 11, 24);
  player_cell = 99;  // leaving the cell does not stop the fold
  const uint32_t u0 = peek8(kPolygons + 0), u9 = peek8(kPolygons + 9);
  // One frame: the counter, the identity with its height m11 turned by
  // the facing, each V byte by its step (added folding, taken unfolding).
  std::vector<uint8_t> v_bytes(16, 0xF0);
  // counter is the value the frame leaves at +11, and the height is derived from it with integer
  // division: 23 x 4096 / 24 = 3925. v_bytes is carried from call to call, so frames must be run
  // in order.
  const auto fold_frame = [&](uint32_t entry, uint32_t counter, int sign) {
    expect_calls({{"RotMatrixY", {3 * 1024, kWork + 24}}});
    expect_effect(kWork, {{11, 1, counter},
                          {24, 2, 4096}, {26, 2, 0}, {28, 2, 0}, {30, 2, 0},
                          {32, 2, counter * 4096 / 24},
                          {34, 2, 0}, {36, 2, 0}, {38, 2, 0}, {40, 2, 4096}, {42, 2, 0}});
    std::vector<field_value> vs;
    for (uint32_t i = 0; i < 16; ++i) {
      v_bytes[i] = uint8_t(v_bytes[i] + sign * int(i + 1));
      vs.push_back({kVBytes[i], 1, v_bytes[i]});
    }
    expect_effect(kPolygons, vs);
    EXPECT_EQ(call(entry, kWork), 0u);
  };
  // The counter is unsigned: after the pass with 0 it wraps to the largest value, counter + 1 is
  // then 0 and the loop stops, having run 24 frames from 23 down to 0.
  for (uint32_t counter = 23; counter + 1 > 0; --counter) fold_frame(kFoldStep, counter, 1);
  // The step routine never looks up a cell, which is why the player's move to cell 99 has no
  // effect.
  EXPECT_TRUE(calls_of("func_80048C60").empty());
  ASSERT_EQ(heights.size(), 24u);
  EXPECT_EQ(heights.front(), 3925u);
  EXPECT_EQ(heights[12], 1877u) << "11 x 4096 / 24";
  EXPECT_EQ(heights.back(), 0u);
  // Reaching 0 does not change the state by itself; that takes one more call, which writes the
  // state byte and leaves matrix and polygons alone.
  EXPECT_EQ(peek8(kWork + 8), 2u);
  expect_calls({});
  expect_effect(kWork, {{8, 1, 3}});
  expect_effect(kPolygons, {});
  EXPECT_EQ(call(kFoldStep, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 3u) << "the frame that finds the counter at 0";
  EXPECT_EQ(heights.size(), 24u);
  // The whole movement is 24 steps modulo 256: the last byte gets 0xF0 + 24 x 16 = 624, which is
  // stored as 112.
  for (uint32_t i = 0; i < 16; ++i)
    EXPECT_EQ(peek8(kPolygons + kVBytes[i]), (0xF0 + 24 * (i + 1)) & 0xFF) << "V byte " << i;
  EXPECT_EQ(peek8(kPolygons + 0), u0) << "U bytes untouched";
  EXPECT_EQ(peek8(kPolygons + 9), u9);
  EXPECT_EQ(peek16(kWork + 24), 4096u);
  EXPECT_EQ(peek16(kWork + 40), 4096u);
  EXPECT_EQ(peek16(kWork + 26), 0u);

  heights.clear();
  // Goes straight to the unfolding state without its wait; the counter is still 0 from the fold,
  // as the wait would have left it.
  poke8(kWork + 8, 4);
  // Here the counter rises before the height is worked out, so the first frame gives 1 x 4096 / 24
  // = 170 and the last the full 4096.
  for (uint32_t counter = 1; counter <= 24; ++counter) fold_frame(kUnfoldStep, counter, -1);
  ASSERT_EQ(heights.size(), 24u);
  EXPECT_EQ(heights.front(), 170u);
  EXPECT_EQ(heights[11], 2048u);
  EXPECT_EQ(heights.back(), 4096u);
  EXPECT_EQ(peek8(kWork + 11), 24u);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  expect_calls({});
  // As with the fold, a further call finds the counter at its end, 24, and returns the panel to
  // the first wait.
  expect_effect(kWork, {{8, 1, 1}});
  expect_effect(kPolygons, {});
  EXPECT_EQ(call(kUnfoldStep, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  // Taking off the same 24 steps undoes the additions exactly, even for bytes that wrapped, since
  // both work modulo 256.
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(peek8(kPolygons + kVBytes[i]), 0xF0u) << "V byte " << i;
}

}  // namespace town_props_test
