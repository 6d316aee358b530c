// The serpent's frame routine and set-up, on each stage's copy: the mode by its table,
// the animation restarted only on a new request, the two glows at the head,
// the shadow and bite only while shown, and the set-up's fields and links.
#include <gtest/gtest.h>

#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace serpent_body_test {

using namespace ruin_test;
using arg_lists = std::vector<std::vector<uint32_t>>;

// One stage's copy: its frame routine and set-up, the mode table, the
// glows' side offsets, the frame routine's scratch and the collision record.
struct serpent_copy {
  const char* name;
  const port::module_def* module;
  uint32_t main, init, modes, glow_sides, scratch, collision;
};

const serpent_copy kCopies[] = {
    {"Stage09", &q5_st09::kModule, 0x80100DF4, 0x8010116C, 0x8011DDD4, 0x8011DE2C, 0x8011E930,
     0x8011DE20},
    {"Stage1D", &q5_st1d::kModule, 0x80102F24, 0x8010329C, 0x80114BA0, 0x80114BF8, 0x8011A698,
     0x80114BEC},
};

constexpr uint32_t kClassWord = 0x80098844;
constexpr uint32_t kClassTable = 0x801E8000;
constexpr uint32_t kClassRecord = 0x801E8100;
constexpr uint32_t kSerpentClass = 7;

class SerpentBodyTest : public RuinTest, public testing::WithParamInterface<serpent_copy> {
 protected:
  SerpentBodyTest()
      : main_(GetParam().main),
        init_(GetParam().init),
        modes_(GetParam().modes),
        glow_sides_(GetParam().glow_sides),
        scratch_(GetParam().scratch) {
    load(GetParam().module);
    work = take(kPool960, 6, 0x26);
    owner = take(kPool960, 7, 0x27);
    glow_a = take(kPool72, 10, 0x8A);
    glow_b = take(kPool72, 11, 0x8B);
    poke8(work + 2, kSerpentClass);
    poke32(work + 876, glow_a);
    poke32(work + 880, glow_b);
    also_writes_works_listed(work + 872, 3);  // the serpent moves its owner and glows
    also_writes(scratch_, 24);  // where it saves its position placing the glows
    also_writes(0x1F80013A, 2);  // a part angle of the scratchpad pose it sets
    for (uint32_t i = 0; i < 5; ++i) poke32(modes_ + 4 * i, kRoutineA + 0x10 * i);
    answer_import("rand", [](const port_test::import_call&) { return 0x1234u; });
    // The move: x by the side speed, y by the vertical one, in whole units.
    answer_import("func_8002FEA4", [this](const port_test::import_call& c) {
      moves.push_back({peek16(c.args[0] + 20), peek16(c.args[0] + 22), peek16(c.args[0] + 24),
                       peek32(c.args[0] + 28), peek32(c.args[0] + 36), peek16(c.args[0] + 86),
                       c.args[1], c.args[2], c.args[3]});
      poke16(c.args[0] + 20, peek16(c.args[0] + 20) + int16_t(c.args[3]) / 16);
      poke16(c.args[0] + 22, peek16(c.args[0] + 22) + int32_t(c.args[2]) / 16);
      return 0u;
    });
    for (const char* quiet : {"func_80032538", "func_80032304", "func_8003346C", "func_8002C8CC",
                              "func_800322A8"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  struct move {
    uint32_t x, y, z, x16, z16, heading, speed, vertical, side;
  };

  using calls = std::vector<port_test::expected_call>;
  using fields = std::vector<field_value>;
  // A frame's calls: the random word, the mode's routine by address, the
  // animation (advanced, or the new request started), the part matrices,
  // the shadow when shown, the two glow passes' moves (up 32 and to each
  // side), the bite when shown and armed.
  calls frame_calls(uint32_t mode, bool restart, uint32_t requested, bool shadow, bool bite) const {
    calls out = {{"rand", {}}, {kRoutineA + 0x10 * mode, {work}}};
    if (restart)
      out.push_back({"func_80032304", {work, requested, 0}});
    else
      out.push_back({"func_80032538", {work}});
    out.push_back({"func_8003346C", {work}});
    if (shadow) out.push_back({"func_8002C8CC", {work, 48, 512, 0}});
    out.push_back({"func_8002FEA4", {work, 0, uint32_t(-512), uint32_t(-160)}});
    out.push_back({"func_8002FEA4", {work, 0, uint32_t(-512), 320}});
    if (bite)
      out.push_back({"func_800341BC", {work + 820, 80, 0, 0x8000, 0x26, work + 828, 0x04880102,
                                       0x800000, 0}});
    return out;
  }
  // The glows at the head point (x, y, z) moved 32 up and by their sides
  // (-160 and 320 sixteenths across, x here).
  void expect_glows(int32_t x, int32_t y, int32_t z) {
    expect_effect(glow_a, {{28, 2, uint32_t(x - 10) & 0xFFFF}, {30, 2, uint32_t(y - 32) & 0xFFFF},
                           {32, 2, uint32_t(z) & 0xFFFF}});
    expect_effect(glow_b, {{28, 2, uint32_t(x + 20) & 0xFFFF}, {30, 2, uint32_t(y - 32) & 0xFFFF},
                           {32, 2, uint32_t(z) & 0xFFFF}});
  }

  const uint32_t main_, init_, modes_, glow_sides_, scratch_;
  uint32_t work = 0, owner = 0, glow_a = 0, glow_b = 0;
  std::vector<move> moves;
};

// The mode byte picks the routine; the random word is new; an unchanged
// request advances the running animation, a new one starts at frame 0.
TEST_P(SerpentBodyTest, TheAnimationRestartsOnlyWhenTheRequestChanges) {
  const struct {
    const char* what;
    uint32_t before, requested;
    bool restart;
  } cases[] = {{"same number again", 5, 5, false}, {"a new number", 5, 9, true},
               {"back to 0", 3, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget_calls();
    poke8(work + 8, 2);
    poke8(work + 172, c.before);
    poke8(work + 173, 0xEE);
    poke16(glow_sides_, uint32_t(-160));
    poke16(glow_sides_ + 2, 320);
    const uint32_t requested = c.requested;
    by_address = [this, requested](const port_test::address_call&) {
      EXPECT_EQ(peek8(work + 173), peek8(work + 172)) << "the request kept before the mode";
      EXPECT_EQ(peek16(work + 810), 0x1234u);
      poke8(work + 172, requested);
      return 0u;
    };
    expect_calls(frame_calls(2, c.restart, c.requested, false, false));
    // The request kept, the colour, the random word, the mode's new
    // request, the pass counter; the glows beside the head at the origin.
    expect_effect(work, {{173, 1, c.before},
                         {350, 2, 0x4210},
                         {810, 2, 0x1234},
                         {172, 1, c.requested},
                         {884, 4, 2},
                         {828, 4, 0}});
    expect_glows(0, 0, 0);
    call(main_, work);
  }
}

// Each glow: the work at the head point (+400) in whole and 16.16 units,
// turned by the head's yaw, moved 32 up and by its side offset; the glow
// takes that point; the serpent's own position and heading come back.
TEST_P(SerpentBodyTest, TheGlowsFollowTheHeadAndTheSerpentStaysPut) {
  poke16(work + 20, 100);
  poke16(work + 22, 200);
  poke16(work + 24, 300);
  put_words(work + 28, {100u << 16, 200u << 16, 300u << 16, 0x77});
  poke16(work + 86, 4000);
  poke16(work + 868, 200);  // with the heading: 4200 & 0xFFF = 104
  poke16(work + 400, 500);
  poke16(work + 402, uint32_t(-60));
  poke16(work + 404, 700);
  poke16(glow_sides_, uint32_t(-160));
  poke16(glow_sides_ + 2, 320);
  expect_calls(frame_calls(0, false, 0, false, false));
  // The previous copies, the colour, the random word, the heading saved in
  // +100, the pass counter; the serpent's own place and heading come back.
  expect_effect(work, {{44, 2, 100},
                       {46, 2, 200},
                       {48, 2, 300},
                       {52, 4, 100u << 16},
                       {56, 4, 200u << 16},
                       {60, 4, 300u << 16},
                       {64, 4, 0x77},
                       {94, 2, 4000},
                       {100, 2, 4000},
                       {350, 2, 0x4210},
                       {810, 2, 0x1234},
                       {884, 4, 2}});
  expect_glows(500, -60, 700);
  // The head's yaw for the posing in the scratchpad; the serpent's place
  // (+20, +28, +36, 8 bytes each) kept in the stage's scratch while it
  // moves to the glows' points.
  expect_effect(0x1F80013A, 2, {{0, 2, 200}});
  {
    std::vector<field_value> kept;
    for (uint32_t i = 0; i < 24; ++i) kept.push_back({i, 1, peek8(work + 20 + i)});
    expect_effect(scratch_, 24, kept);
  }
  call(main_, work);

  ASSERT_EQ(moves.size(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(moves[i].x, 500u);
    EXPECT_EQ(int16_t(moves[i].y), -60);
    EXPECT_EQ(moves[i].z, 700u);
    EXPECT_EQ(moves[i].x16, 500u << 16);
    EXPECT_EQ(moves[i].z16, 700u << 16);
    EXPECT_EQ(moves[i].heading, 104u);
    EXPECT_EQ(moves[i].speed, 0u);
    EXPECT_EQ(int32_t(moves[i].vertical), -512);
  }
  EXPECT_EQ(int32_t(moves[0].side), -160);
  EXPECT_EQ(int32_t(moves[1].side), 320);
  EXPECT_EQ(int16_t(peek16(glow_a + 28)), 490);
  EXPECT_EQ(int16_t(peek16(glow_a + 30)), -92);
  EXPECT_EQ(peek16(glow_a + 32), 700u);
  EXPECT_EQ(peek16(glow_b + 28), 520u);
  EXPECT_EQ(int16_t(peek16(glow_b + 30)), -92);

  EXPECT_EQ(peek16(work + 20), 100u);
  EXPECT_EQ(peek16(work + 22), 200u);
  EXPECT_EQ(peek16(work + 24), 300u);
  EXPECT_EQ(words(work + 28, 4), (std::vector<uint32_t>{100u << 16, 200u << 16, 300u << 16, 0x77}));
  EXPECT_EQ(peek16(work + 86), 4000u);
  EXPECT_EQ(peek32(work + 884), 2u) << "the pass counter";
  EXPECT_EQ(peek16(scratch_), 100u) << "the position kept in the stage's scratch";
}

// Shadow only while shown; the bite only while shown with +808 bit 2, at the
// body point 30 lower, carrying the attack value; the hit word is cleared
// on every frame.
TEST_P(SerpentBodyTest, ShadowAndBiteOnlyWhileShown) {
  const struct {
    uint32_t flags0, flags808;
    bool shadow, bite;
  } cases[] = {{3, 4, true, true}, {3, 0, true, false}, {1, 4, false, false}, {1, 0xFFFB, false, false}};
  poke16(work + 384, 11);
  poke16(work + 386, uint32_t(-40));
  poke16(work + 388, 33);
  poke16(work + 390, 0x5A5A);
  poke16(work + 816, 0x0102);
  poke16(glow_sides_, uint32_t(-160));
  poke16(glow_sides_ + 2, 320);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags0 * 0x10000 + c.flags808);
    forget_calls();
    poke8(work, c.flags0);
    poke16(work + 808, c.flags808);
    poke32(work + 828, 0x38000010);
    fill(work + 820, 8, 0);
    expect_calls(frame_calls(0, false, 0, c.shadow, c.bite));
    // The bite's centre: part 0 with its y 30 lower.
    fields f = {{350, 2, 0x4210}, {810, 2, 0x1234}, {884, 4, 2}, {828, 4, 0}};
    if (c.bite)
      for (field_value v : fields{{820, 2, 11}, {822, 2, uint32_t(-10) & 0xFFFF}, {824, 2, 33},
                                  {826, 2, 0x5A5A}})
        f.push_back(v);
    expect_effect(work, f);
    expect_glows(0, 0, 0);
    call(main_, work);
    EXPECT_EQ(args_of("func_8002C8CC", 4), (c.shadow ? arg_lists{{work, 48, 512, 0}} : arg_lists{}));
    if (c.bite) {
      ASSERT_EQ(args_of("func_800341BC", 9).size(), 1u);
      EXPECT_EQ(args_of("func_800341BC", 9)[0],
                (std::vector<uint32_t>{work + 820, 80, 0, 0x8000, 0x26, work + 828, 0x04880102,
                                       0x800000, 0}));
      EXPECT_EQ(peek16(work + 820), 11u);
      EXPECT_EQ(int16_t(peek16(work + 822)), -10);
      EXPECT_EQ(peek16(work + 824), 33u);
    } else {
      EXPECT_TRUE(calls_of("func_800341BC").empty());
    }
    EXPECT_EQ(peek32(work + 828), 0u);
  }
}

// The set-up: shown, model bound, flags 38, scale 512, the receiver of the
// class's kind, timers cleared, 4 dying frames, owner and its two glows
// linked by slot id, collision record, mode 1 behaviour 0, 16 x the
// class's hit points, animation 0 and the normal colour.
TEST_P(SerpentBodyTest, TheSetUpFillsTheWorkAndLinksTheOwner) {
  fill(work + 68, 8, 0xAB);
  poke32(work + 100, 0x11112222);
  poke16(work + 84, 9);
  poke16(work + 88, 9);
  fill(work + 812, 8, 0xCD);
  fill(work + 828, 8, 0xCD);
  put_words(work + 860, {0x00050006});
  poke16(work + 868, 77);
  poke32(work + 16, 0x12345678);
  put_words(work + 8, {0x00030402});
  poke8(work + 13, 0x27);
  poke8(owner + 13, 0x8A);
  poke8(owner + 14, 0x8B);
  poke32(work + 876, 0);
  poke32(work + 880, 0);
  poke32(kClassWord, kClassTable);
  poke32(kClassTable + 4 * kSerpentClass, kClassRecord);
  put_words(kClassRecord, {0, 0, 0x00000005, 0x21000000});  // hit points 5, kind 0x21
  poke8(work, 1);
  // The receiver record is the main executable's to fill (its own cases);
  // here its call carries the class's kind.
  answer_import("func_80036478", [](const port_test::import_call&) { return 0u; });
  expect_calls({{"func_8002F9C4", {work, 0}},
                {"func_80036478", {work + 844, 0x21, uint32_t(-96)}},
                {"func_80036294", {0x27}},
                {"func_80036294", {0x8A}},
                {"func_80036294", {0x8B}},
                {"func_800322A8", {work, 0, 0}}});
  // Scale 512 on all three axes, the normal colour at the end; the owner
  // and its two glows linked by slot id; 16 x the class's hit points.
  expect_effect(work, {{0, 1, 3},        {100, 4, 0},          {84, 2, 0},
                       {88, 2, 0},       {68, 4, 0},           {72, 4, 0},
                       {828, 4, 0},      {832, 4, 0},          {812, 4, 0},
                       {816, 4, 0},      {808, 2, 38},         {344, 4, 0x02000200},
                       {348, 4, 0x42100200}, {868, 2, 0},      {860, 4, 0},
                       {864, 2, 4},      {872, 4, owner},      {876, 4, glow_a},
                       {880, 4, glow_b}, {120, 4, GetParam().collision},
                       {16, 4, 0},       {8, 4, 1},            {110, 2, 80},
                       {176, 2, 80},     {178, 2, 80}});
  call(init_, work);
}

INSTANTIATE_TEST_SUITE_P(EachStage, SerpentBodyTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<serpent_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace serpent_body_test
