// The particle rows effect in q5_st0a and its copies in q5_st0b, q5_st17 and
// the harbour's q5_st0d
// (the carrier's smoke and the ribbons, on its own kind, motion, draw and
// cell tables): the spawners' set-ups and refusals, the rows chosen by hit
// points, enable bits, halves or all, a row's counter filling to 64,
// resets, the draw mask, each motion's birth and frame, retiring after
// frame 300, the sprite words of each style, and the harbour's member step.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace particle_rows_test {

// A copy of the effect: its module, its routines and tables, the second
// spawner (q5_st0a's rows take q5_st0b's) with the module holding it, and
// the member step (no spawner where the module holds none).
struct particle_copy {
  const char* name;
  const port::module_def* module;
  uint32_t spawn, mask_set, main, by_hp, split, by_bits, timed;
  uint32_t move_up_z, move_up_xneg, move_up_xpos, move_up, move_slow;
  uint32_t draw_cell, draw_anim, draw_anim_add;
  uint32_t kinds, motions, draws, cells;
  const port::module_def* spawn2_module;
  uint32_t spawn2;
  uint32_t member;
};
void PrintTo(const particle_copy& c, std::ostream* os) { *os << c.name; }
const particle_copy kCopies[] = {
    {"q5_st0a", &q5_st0a::kModule, 0x80108478, 0x80108624, 0x80108630, 0x8010866C, 0x80108794,
     0x80108958, 0x80108B14, 0x80108C88, 0x80108D90, 0x80108EB8, 0x80108FE0, 0x801090D0,
     0x801091F0, 0x80109294, 0x80109364, 0x80116144, 0x80116154, 0x80116168, 0x80116174,
     &q5_st0b::kModule, 0x80109CB0, 0x80108BDC},
    {"q5_st0b", &q5_st0b::kModule, 0x80109DF4, 0x80109FA0, 0x80109FAC, 0x80109FE8, 0x8010A110,
     0x8010A2D4, 0x8010A490, 0x8010A604, 0x8010A70C, 0x8010A834, 0x8010A95C, 0x8010AA4C,
     0x8010AB6C, 0x8010AC10, 0x8010ACE0, 0x8011B3A8, 0x8011B3B8, 0x8011B3CC, 0x8011B3D8,
     &q5_st0b::kModule, 0x80109CB0, 0x8010A558},
    {"q5_st0d", &q5_st0d::kModule, 0x801085AC, 0x80108758, 0x80108764, 0x801087A0, 0x801088C8,
     0x80108A8C, 0x80108C48, 0x80108DBC, 0x80108EC4, 0x80108FEC, 0x80109114, 0x80109204,
     0x80109324, 0x801093C8, 0x80109498, 0x8010E490, 0x8010E4A0, 0x8010E4B4, 0x8010E4C0,
     &q5_st0d::kModule, 0x80108468, 0x80108D10},
    // Stage 17 holds the rows' routines but neither spawner.
    {"q5_st17", &q5_st17::kModule, 0, 0x80101D04, 0x80101D10, 0x80101D4C, 0x80101E74,
     0x80102038, 0x801021F4, 0x80102368, 0x80102470, 0x80102598, 0x801026C0, 0x801027B0,
     0x801028D0, 0x80102974, 0x80102A44, 0x8011AF14, 0x8011AF24, 0x8011AF38, 0x8011AF44,
     nullptr, 0, 0x801022BC},
};
std::string copy_name(const testing::TestParamInfo<particle_copy>& i) { return i.param.name; }

constexpr uint32_t kWork = 0x801E8000;
constexpr uint32_t kRec = kWork + 136;
constexpr uint32_t kParent = 0x801E9000;
constexpr uint32_t kAnchors = 0x801E9100;
constexpr uint32_t kPrim = 0x801EA000;
// Stand-ins the tables lead to, recorded as calls by address.
constexpr uint32_t kMotionA = 0x801E0100, kMotionB = 0x801E0110, kDrawA = 0x801E0200;
constexpr uint32_t kRideHp = 0x800C1B6C, kRideHpMax = 0x800C1B6E;

uint32_t particle(uint32_t row, uint32_t member) { return kRec + 20 + 128 * row + 16 * member; }

class ParticleRowsBase : public port_test::StageLibraryTest {
 protected:
  explicit ParticleRowsBase(const port::module_def* module)
      : StageLibraryTest({&q5_st0a::kModule, &q5_st0b::kModule, &q5_st0d::kModule,
                          &q5_st17::kModule}) {
    load(module);
    answer_import("func_80031418", [this](const port_test::import_call&) { return pool; });
    answer_import("func_80031824", [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [this](const port_test::import_call&) { return random; });
    answer_import("func_8002D464", [this](const port_test::import_call&) { return prim; });
    poke8(kParent + 1, 0x35);
    spawned();
    // The 960-byte work the allocator stand-in hands out, and the 40-byte
    // primitive the primitive stand-in hands out, both seeded off the pools.
    declare_work(kWork, 960);
    declare_work(kPrim, 40);
  }
  // The effect's work as the spawner leaves a kind-1 effect, over what the
  // slot held (the kit's pattern): flags 1, class 18, kind 1, routine 0,
  // the enable bits clear; particle routine 1, draw mask 63, the creator's
  // slot id 0x35, six rows at counter 7, draw routine 1, the frame counter
  // 0, colour 0x2E404040, every particle free on its row's anchor.
  void spawned() {
    fill_pattern(kWork, 960);
    put_fields(kWork, {{0, 1, 1}, {2, 1, 18}, {3, 1, 1}, {4, 1, 0}, {12, 4, 0}});
    put_fields(kRec, {{0, 1, 1}, {1, 1, 63}, {2, 1, 0x35}, {3, 1, 6}, {11, 1, 1}, {12, 4, 0},
                      {16, 4, 0x2E404040}});
    for (uint32_t n = 0; n < 6; ++n) {
      poke8(kRec + 4 + n, 7);
      for (uint32_t m = 0; m < 8; ++m) put_words(particle(n, m), {kAnchors + 8 * n, 0});
    }
  }
  std::vector<uint32_t> calls_to(uint32_t address, uint32_t arg) const {
    std::vector<uint32_t> out;
    for (const port_test::address_call& c : address_calls)
      if (c.address == address) out.push_back(c.args[arg]);
    return out;
  }
  std::vector<uint32_t> counters(uint32_t rows) {
    std::vector<uint32_t> out;
    for (uint32_t n = 0; n < rows; ++n) out.push_back(peek8(kRec + 4 + n));
    return out;
  }

  using calls = std::vector<port_test::expected_call>;
  using fields = std::vector<field_value>;
  // The record's fields at their offsets in the work.
  static constexpr uint32_t kR = kRec - kWork;
  // Row n of a fresh effect: its counter 7, every member on the row's
  // anchor, free.
  static fields fresh_rows(uint32_t rows) {
    fields f;
    for (uint32_t n = 0; n < rows; ++n) {
      f.push_back({kR + 4 + n, 1, 7});
      for (uint32_t m = 0; m < 8; ++m) {
        f.push_back({particle(n, m) - kWork, 4, kAnchors + 8 * n});
        f.push_back({particle(n, m) - kWork + 4, 4, 0});
      }
    }
    return f;
  }
  // The particle (row 0, member 0)'s fields at their offsets in the work.
  static constexpr uint32_t kP = 156;

  uint32_t pool = kWork;
  uint32_t random = 0;
  uint32_t prim = kPrim;
};

class ParticleRowsTest : public testing::WithParamInterface<particle_copy>,
                         public ParticleRowsBase {
 protected:
  ParticleRowsTest()
      : ParticleRowsBase(GetParam().module),
        copy(GetParam()),
        kSpawn(copy.spawn),
        kSpawn2(copy.spawn2),
        kMaskSet(copy.mask_set),
        kMain(copy.main),
        kByHp(copy.by_hp),
        kSplit(copy.split),
        kByBits(copy.by_bits),
        kTimed(copy.timed),
        kMoveUpZ(copy.move_up_z),
        kMoveUpXneg(copy.move_up_xneg),
        kMoveUpXpos(copy.move_up_xpos),
        kMoveUp(copy.move_up),
        kMoveSlow(copy.move_slow),
        kDrawCell(copy.draw_cell),
        kDrawAnim(copy.draw_anim),
        kDrawAnimAdd(copy.draw_anim_add),
        kKinds(copy.kinds),
        kMotions(copy.motions),
        kDraws(copy.draws),
        kCells(copy.cells) {}
  // Rows run through the stand-in motion and drawer.
  void stand_ins() {
    put_words(kMotions, {kMotionA, kMotionA, kMotionB});
    put_words(kDraws, {kDrawA});
  }

  const particle_copy& copy;
  const uint32_t kSpawn, kSpawn2, kMaskSet, kMain, kByHp, kSplit, kByBits, kTimed;
  const uint32_t kMoveUpZ, kMoveUpXneg, kMoveUpXpos, kMoveUp, kMoveSlow;
  const uint32_t kDrawCell, kDrawAnim, kDrawAnimAdd;
  const uint32_t kKinds, kMotions, kDraws, kCells;
};

// Kinds 0, 1 and 3 set up their motion, drawer, colour and rows, every
// particle free on its row's anchor; other kinds give the work back.
TEST_P(ParticleRowsTest, TheSpawnerSetsUpItsKindsAndRefusesOthers) {
  if (kSpawn == 0) GTEST_SKIP() << copy.name << " holds no spawner";
  struct kind_case {
    uint32_t kind, motion, draw, rows, colour;
  };
  const kind_case kinds[] = {{0, 0, 1, 3, 0x2E808080}, {1, 1, 1, 6, 0x2E404040}, {3, 4, 2, 6, 0x2E404040}};
  for (const kind_case& k : kinds) {
    SCOPED_TRACE(k.kind);
    fill_pattern(kWork, 960);
    expect_calls({{"func_80031418", {}}});
    // Rows past the count untouched.
    fields f = {{0, 1, 1},
                {2, 1, 18},
                {3, 1, k.kind},
                {4, 1, 0},
                {12, 4, 0},
                {kR, 1, k.motion},
                {kR + 1, 1, 63},
                {kR + 2, 1, 0x35},
                {kR + 3, 1, k.rows},
                {kR + 11, 1, k.draw},
                {kR + 12, 4, 0},
                {kR + 16, 4, k.colour}};
    for (field_value v : fresh_rows(k.rows)) f.push_back(v);
    expect_effect(kWork, 960, f);
    EXPECT_EQ(call(kSpawn, kParent, k.kind, kAnchors), kWork);
  }
  for (uint32_t kind : {2u, 4u}) {
    SCOPED_TRACE(kind);
    fill_pattern(kWork, 960);
    // The header written, then the work given back.
    expect_calls({{"func_80031418", {}}, {"func_80031824", {kWork}}});
    expect_effect(kWork, 960, {{0, 1, 1}, {2, 1, 18}, {3, 1, kind}, {4, 1, 0}, {12, 4, 0}});
    EXPECT_EQ(call(kSpawn, kParent, kind, kAnchors), 0u);
  }
  fill_pattern(kWork, 960);
  pool = 0;
  expect_calls({{"func_80031418", {}}});
  expect_effect(kWork, 960, {});
  EXPECT_EQ(call(kSpawn, kParent, 0, kAnchors), 0u);
}

// The second spawner: kind 2 with 1 to 6 rows, kept across room changes;
// a row count outside gives the work back.
TEST_P(ParticleRowsTest, TheSecondSpawnerMakesTimedRowsThatOutliveTheRoom) {
  if (kSpawn2 == 0) GTEST_SKIP() << copy.name << " holds no second spawner";
  load(copy.spawn2_module);
  fill_pattern(kWork, 960);
  poke8(kWork + 6, 0x01);
  expect_calls({{"func_80031418", {}}});
  fields f = {{0, 1, 1},
              {2, 2, 0x0212},
              {4, 1, 0},
              {6, 1, 0x21},
              {12, 4, 0},
              {16, 4, 0},
              {kR, 2, 0x3F03},
              {kR + 2, 1, 0x35},
              {kR + 3, 1, 3},
              {kR + 11, 1, 0},
              {kR + 12, 4, 0},
              {kR + 16, 4, 0x2E808080}};
  for (field_value v : fresh_rows(3)) f.push_back(v);
  expect_effect(kWork, 960, f);
  EXPECT_EQ(call(kSpawn2, kParent, 0x103, kAnchors), kWork) << "the low byte counts";
  for (uint32_t rows : {0u, 7u}) {
    SCOPED_TRACE(rows);
    fill_pattern(kWork, 960);
    expect_calls({{"func_80031418", {}}, {"func_80031824", {kWork}}});
    expect_effect(kWork, 960, {});
    EXPECT_EQ(call(kSpawn2, kParent, rows, kAnchors), 0u);
  }
}

// Rows by hit points (maximum 100): three at 25, two at 50, one at 75,
// none at 76; the others are neither run nor reset.
TEST_P(ParticleRowsTest, HitPointsChooseTheRows) {
  stand_ins();
  poke8(kRec + 1, 0);  // no row drawn
  struct hp_case {
    int32_t hp;
    uint32_t rows;
  };
  const hp_case cases[] = {{25, 3}, {50, 2}, {75, 1}, {76, 0}, {-5, 3}};
  for (const hp_case& h : cases) {
    SCOPED_TRACE(h.hp);
    address_calls.clear();
    for (uint32_t n = 0; n < 6; ++n) poke8(kRec + 4 + n, 8);
    poke16(kRideHp, uint32_t(h.hp));
    poke16(kRideHpMax, 100);
    calls expected;
    fields f;
    for (uint32_t n = 0; n < h.rows; ++n) {
      expected.push_back({kMotionA, {kRec, particle(n, 0)}});  // the mask draws none
      f.push_back({kR + 4 + n, 1, 9});
    }
    expect_calls(expected);
    expect_effect(kWork, f);
    call(kByHp, kWork, kRec);
  }
}

// A row at 63 runs seven particles and reaches 64; at 64 all eight run and
// the counter stays; below 8 nothing runs. Switched off, a row below 8 is
// left alone and one at 8 or more restarts at 7 with its particles free.
TEST_P(ParticleRowsTest, ARowFillsUpAndResets) {
  stand_ins();
  poke8(kRec + 3, 3);
  poke8(kRec + 1, 0);
  poke8(kRec + 11, 0);  // the stand-in drawer's
  poke8(kWork + 12, 0b001);
  poke8(kRec + 4, 63);
  poke8(kRec + 5, 5);
  poke8(kRec + 6, 8);
  for (uint32_t m = 0; m < 8; ++m) {
    poke32(particle(1, m) + 4, 0x12345678);
    poke32(particle(2, m) + 4, 0x12345678);
  }
  // Row 0 runs seven members and reaches 64 (the draw mask is clear); row
  // 1, off below 8, is left; row 2, off at 8, restarts at 7, all free.
  calls expected;
  for (uint32_t m = 0; m < 7; ++m) expected.push_back({kMotionA, {kRec, particle(0, m)}});
  expect_calls(expected);
  fields f = {{kR + 4, 1, 64}, {kR + 6, 1, 7}};
  for (uint32_t m = 0; m < 8; ++m) f.push_back({particle(2, m) - kWork + 4, 4, 0});
  expect_effect(kWork, f);
  call(kByBits, kWork, kRec);

  expect_calls({});
  expect_effect(kWork, {{kR + 1, 1, 1}});  // six rows of mask
  call(kMaskSet, kWork, 0xC1);
  poke32(kRec + 16, 0x2E404040);
  // At 64 all eight run, each drawn with the record's colour; it stays.
  expected.clear();
  for (uint32_t m = 0; m < 8; ++m) {
    expected.push_back({kMotionA, {kRec, particle(0, m)}});
    expected.push_back({kDrawA, {particle(0, m), 0x2E404040}});
  }
  expect_calls(expected);
  expect_effect(kWork, {});
  call(kByBits, kWork, kRec);

  // No rows: nothing at all.
  poke8(kRec + 3, 0);
  poke8(kRec + 6, 9);
  expect_calls({});
  expect_effect(kWork, {});
  call(kByBits, kWork, kRec);
}

// The split kind runs rows 0-2 on motion 1 by byte +12 and rows 3-5 on
// motion 2 by byte +13; the timed kind runs all six rows whatever the row
// count and counts the frame; the frame routine picks the kind's routine.
TEST_P(ParticleRowsTest, SplitAndTimedRowsAndTheKindTable) {
  stand_ins();
  poke8(kRec + 1, 0);  // no row drawn
  for (uint32_t n = 0; n < 6; ++n) poke8(kRec + 4 + n, 8);
  poke8(kWork + 12, 0b101);
  poke8(kWork + 13, 0b010);
  for (uint32_t n = 0; n < 6; ++n) poke32(particle(n, 3) + 4, 0x01020304);
  expect_calls({{kMotionA, {kRec, particle(0, 0)}},
                {kMotionA, {kRec, particle(2, 0)}},
                {kMotionB, {kRec, particle(4, 0)}}});
  // The motion index 1 for rows 0-2, then 2; the rows switched off
  // restart at 7 with their particles free.
  fields f = {{kR, 1, 2},       {kR + 4, 1, 9}, {kR + 5, 1, 7},
              {kR + 6, 1, 9},   {kR + 7, 1, 7}, {kR + 8, 1, 9},
              {kR + 9, 1, 7}};
  for (uint32_t n : {1u, 3u, 5u}) f.push_back({particle(n, 3) - kWork + 4, 4, 0});
  expect_effect(kWork, f);
  call(kSplit, kWork, kRec);

  for (uint32_t n = 0; n < 6; ++n) poke8(kRec + 4 + n, 8);
  poke8(kRec, 0);
  poke8(kRec + 3, 2);
  poke32(kRec + 12, 300);
  calls all;
  fields timed = {{kR + 12, 4, 301}};
  for (uint32_t n = 0; n < 6; ++n) {
    all.push_back({kMotionA, {kRec, particle(n, 0)}});
    timed.push_back({kR + 4 + n, 1, 9});
  }
  expect_calls(all);
  expect_effect(kWork, timed);
  call(kTimed, kWork, kRec);

  put_words(kKinds, {0x801E0300, 0x801E0310, 0x801E0320, 0x801E0330});
  poke8(kWork + 3, 2);
  expect_calls({{0x801E0320u, {kWork, kRec}}});
  expect_effect(kWork, {});
  call(kMain, kWork);
}

// Each motion's birth at the anchor (100, -50, 200) and its frame from
// (1000, 2000, 3000), age 10, life 20, size 30, with rand 0x2D6B.
TEST_P(ParticleRowsTest, EachMotionBornAndAlive) {
  struct motion_case {
    uint32_t routine;
    int32_t life, size, x, y, z;            // born
    int32_t age, a_size, a_x, a_y, a_z;     // after a frame alive
  };
  const motion_case cases[] = {
      {kMoveUpZ, 61, 62, 78, -50, 179, 12, 32, 1000, 1989, 3018},
      {kMoveUpXneg, 61, 191, 74, -50, 178, 11, 33, 985, 1986, 3022},
      {kMoveUpXpos, 61, 194, 122, -50, 147, 11, 33, 1015, 1986, 3022},
      {kMoveUp, 61, 62, 78, -50, 179, 12, 32, 1000, 1989, 3000},
      {kMoveSlow, 61, 7, 98, -51, 199, 11, 30, 1000, 1999, 3000},
  };
  random = 0x2D6B;
  poke16(kAnchors, 100);
  poke16(kAnchors + 2, uint32_t(-50));
  poke16(kAnchors + 4, 200);
  const uint32_t p = particle(0, 0);
  for (const motion_case& c : cases) {
    SCOPED_TRACE(c.routine);
    import_calls.clear();
    fill_pattern(p, 16);
    poke32(p, kAnchors);
    poke8(p + 4, 0);  // free
    poke8(p + 5, 9);
    // Born: state 1, the age cleared, life, size and place from the anchor.
    expect_calls({{"rand", {}}});
    expect_effect(kWork, {{kP + 4, 2, 1},
                          {kP + 6, 2, uint32_t(c.life)},
                          {kP + 8, 2, uint32_t(c.size)},
                          {kP + 10, 2, uint32_t(c.x) & 0xFFFF},
                          {kP + 12, 2, uint32_t(c.y) & 0xFFFF},
                          {kP + 14, 2, uint32_t(c.z) & 0xFFFF}});
    call(c.routine, kRec, p);

    poke8(p + 5, 10);
    poke16(p + 6, 20);
    poke16(p + 8, 30);
    poke16(p + 10, 1000);
    poke16(p + 12, 2000);
    poke16(p + 14, 3000);
    expect_calls({{"rand", {}}});
    expect_effect(kWork, {{kP + 4, 1, 1},
                          {kP + 5, 1, uint32_t(c.age)},
                          {kP + 6, 2, 19},
                          {kP + 8, 2, uint32_t(c.a_size)},
                          {kP + 10, 2, uint32_t(c.a_x)},
                          {kP + 12, 2, uint32_t(c.a_y)},
                          {kP + 14, 2, uint32_t(c.a_z)}});
    call(c.routine, kRec, p);
  }
}

// A life running out frees the particle; the slow motion retires it after
// frame 300 instead, and then leaves it (and the additive drawer skips
// it); the other motions move any non-zero state.
TEST_P(ParticleRowsTest, LivesEndAndTheSlowMotionRetires) {
  const uint32_t p = particle(0, 0);
  struct end_case {
    uint32_t routine, state;
    int32_t frames;
    uint32_t after;
  };
  const end_case cases[] = {{kMoveSlow, 1, 300, 0}, {kMoveSlow, 1, 301, 2}, {kMoveUp, 1, 301, 0},
                            {kMoveUp, 2, 301, 0}};
  for (const end_case& e : cases) {
    SCOPED_TRACE(e.frames);
    // A particle aged 3, of half-size 16, at (0x123, 0x40, -0x456), on its
    // last frame of life.
    fill_pattern(p, 16);
    poke32(p, kAnchors);
    poke8(p + 4, e.state);
    poke8(p + 5, 3);
    poke16(p + 6, 1);
    put_halves(p + 8, {16, 0x123, 0x40, -0x456});
    poke32(kRec + 12, uint32_t(e.frames));
    // The frame's ageing and move (the draw 0): the slow motion ages by 1
    // and rises 1, the other by 2, grows 2 and rises 8; the life ends.
    const bool slow = e.routine == kMoveSlow;
    expect_calls({{"rand", {}}});
    expect_effect(kWork, {{kP + 4, 1, e.after},
                          {kP + 5, 1, slow ? 4u : 5u},
                          {kP + 6, 2, 0},
                          {kP + 8, 2, slow ? 16u : 18u},
                          {kP + 12, 2, slow ? 0x3Fu : 0x38u}});
    call(e.routine, kRec, p);
  }
  fill_pattern(p, 16);
  poke32(p, kAnchors);
  poke8(p + 4, 2);
  poke16(p + 6, 5);
  expect_calls({{"rand", {}}});
  expect_effect(kWork, {});  // a retired particle stays
  call(kMoveSlow, kRec, p);
  expect_calls({});  // and the additive drawer skips it
  call(kDrawAnimAdd, p, 0x2E404040);
}

// The sprite words of each style: colour dimmed by the age, position, z
// sign-extended, size zero-extended, no depth cueing, the cell of life / 4
// (64 -> entry 16, 3 -> entry 0).
TEST_P(ParticleRowsTest, SpritesDrawEachStyle) {
  const uint32_t p = particle(0, 0);
  poke8(kCells, 0x20);
  poke8(kCells + 16, 0x60);
  fill_pattern(p, 16);
  poke32(p, kAnchors);
  poke8(p + 4, 1);
  poke8(p + 5, 4);
  poke16(p + 6, 64);
  poke16(p + 8, 0x8001);
  poke16(p + 10, uint32_t(-3));
  poke16(p + 12, 5);
  poke16(p + 14, uint32_t(-7));
  struct style_case {
    uint32_t routine, life, uv0, uv1, uv2, uv3;
  };
  std::vector<style_case> cases = {
      {kDrawCell, 64, 0x3D480040, 0x004E005F, 0x1F40, 0x1F5F},
      {kDrawAnim, 64, 0x3D480060, 0x004E007F, 0x1F60, 0x1F7F},
      {kDrawAnimAdd, 64, 0x3D480060, 0x002E007F, 0x1F60, 0x1F7F},
      {kDrawAnim, 3, 0x3D480020, 0x004E003F, 0x1F20, 0x1F3F},
  };
  // Stage 17 carries the plain drawer a second time, among its trails' rows.
  if (GetParam().module == &q5_st17::kModule)
    cases.push_back({0x80106848, 64, 0x3D480040, 0x004E005F, 0x1F40, 0x1F5F});
  for (const style_case& s : cases) {
    SCOPED_TRACE(s.routine);
    fill_pattern(kPrim, 40);
    poke16(p + 6, s.life);
    expect_calls({{"func_8002D464", {}}});
    expect_effect(kWork, {});
    expect_effect(kPrim, {{4, 4, 0x2E7C7C7C},
                          {8, 4, 0x0005FFFD},
                          {12, 4, s.uv0},
                          {16, 4, 0xFFFFFFF9},
                          {20, 4, s.uv1},
                          {24, 4, 0x8001},
                          {28, 4, s.uv2},
                          {32, 4, 8},
                          {36, 4, s.uv3}});
    call(s.routine, p, 0x2E808080);
  }
  prim = 0;
  fill_pattern(kPrim, 40);
  expect_calls({{"func_8002D464", {}}});
  expect_effect(kWork, {});  // no room: nothing drawn, nothing written
  call(kDrawAnim, p, 0x2E808080);
  EXPECT_TRUE(pattern_except(kPrim, 40, {}));
}

INSTANTIATE_TEST_SUITE_P(Copies, ParticleRowsTest, testing::ValuesIn(kCopies), copy_name);

// The harbour's member step: its row's motion on the particle, then the
// drawer with the record's colour only when the row's draw-mask bit is set.
class ParticleMemberTest : public ParticleRowsTest {};

TEST_P(ParticleMemberTest, AMemberRunsItsMotionAndDrawsWhenItsRowIsMasked) {
  stand_ins();
  poke8(kRec, 2);    // motion 2: kMotionB
  poke8(kRec + 11, 0);
  poke32(kRec + 16, 0x2E303030);
  const struct {
    uint32_t mask, row, member;
    bool draws;
  } cases[] = {{0b000100, 2, 5, true}, {0b000100, 3, 1, false}, {0b100000, 5, 7, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    address_calls.clear();
    poke8(kRec + 1, c.mask);
    calls expected = {{kMotionB, {kRec, particle(c.row, c.member)}}};
    if (c.draws) expected.push_back({kDrawA, {particle(c.row, c.member), 0x2E303030}});
    expect_calls(expected);
    expect_effect(kWork, {});
    call(copy.member, kRec, c.row, c.member);
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, ParticleMemberTest, testing::ValuesIn(kCopies), copy_name);

class ParticleKindTableTest : public ParticleRowsBase {
 protected:
  ParticleKindTableTest() : ParticleRowsBase(&q5_st0a::kModule) {}
};

// Every copy's frame routine runs the kind routine from its own kind
// table with (work, record).
TEST_F(ParticleKindTableTest, EachCopyReadsItsOwnKindTable) {
  struct copy_case {
    const port::module_def* module;
    uint32_t main, kinds;
  };
  const copy_case copies[] = {{&q5_st0a::kModule, 0x80108630, 0x80116144},
                              {&q5_st0b::kModule, 0x80109FAC, 0x8011B3A8},
                              {&q5_st0d::kModule, 0x80108764, 0x8010E490},
                              {&q5_st17::kModule, 0x80101D10, 0x8011AF14},
                              {&q5_st17::kModule, 0x80105D04, 0x8011B4FC}};
  for (const copy_case& c : copies) {
    SCOPED_TRACE(c.main);
    load(c.module);
    address_calls.clear();
    put_words(c.kinds, {0x801E0300, 0x801E0310, 0x801E0320, 0x801E0330});
    poke8(kWork + 3, 3);
    expect_calls({{0x801E0330u, {kWork, kRec}}});
    expect_effect(kWork, {});
    call(c.main, kWork);
    EXPECT_EQ(calls_to(0x801E0330, 0), std::vector<uint32_t>{kWork});
    EXPECT_EQ(calls_to(0x801E0330, 1), std::vector<uint32_t>{kRec});
  }
}

}  // namespace particle_rows_test
