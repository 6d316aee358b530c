// The ruin gunner's hop-back on q5_st14's and q5_st09's hop tables: five
// hops with a landing sound each, a wall stopping one hop's slide, the
// 18-frame turn toward the player and the end flags, a gunner without hit
// points staying down; and the player area test of q5_st14 and q5_st1a.
#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"
#include "tests/support/stage_library_test.h"

namespace hop_back_test {

using namespace ruin_test;

constexpr uint32_t kHopBack14 = 0x80107208, kHopTable14 = 0x80115AC4;
constexpr uint32_t kHopBack09 = 0x80104838, kHopTable09 = 0x8011DE80;
constexpr uint32_t kFloor = 0x1000, kWall = 0x0100;

class HopBackTest : public RuinTest {
 protected:
  HopBackTest() {
    load(&q5_st14::kModule);
    // Five hops {duration, apex}.
    put_bytes(kHopTable14, {6, 3, 5, 2, 4, 2, 3, 1, 2, 1});
    gunner = take(kPool960, 4, 9);
    poke16(gunner + 110, 40);
    poke16(gunner + 808, 0x0F);
    poke16(gunner + 816, 77);
    answer_import("func_8004B414", [this](const port_test::import_call&) {
      const uint32_t r = collisions.empty() ? kFloor : collisions.front();
      if (!collisions.empty()) collisions.erase(collisions.begin());
      return r;
    });
    answer_import("func_8002FEA4", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 100u; });
  }
  void put_bytes(uint32_t a, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) poke8(a++, b);
  }
  // The (forward, vertical) of each move.
  std::vector<std::vector<int32_t>> moves() const {
    std::vector<std::vector<int32_t>> out;
    for (const auto& c : calls_of("func_8002FEA4"))
      out.push_back({int32_t(c.args[1]), int32_t(c.args[2])});
    return out;
  }
  uint32_t gunner = 0;
  std::vector<uint32_t> collisions;  // this frame's map results, then landings
};

// Landing in every frame: five hops, each with sound 222, animations 7..11,
// each hop's first move from its own duration and apex; then 18 turning
// frames and the end bits 0x09.
TEST_F(HopBackTest, FiveHopsThenAnEighteenFrameTurn) {
  // Hop n's only frame: t = duration − 1, the vertical speed (apex − t) · 8,
  // the landing, the next hop's animation and duration (the fifth: the
  // 18-frame lie-down, animation 17, step 3).
  const struct {
    int32_t speed;
    uint32_t index, anim, count, step;
  } hops[] = {{(3 - 5) * 8, 2, 8, 5, 1},
              {(2 - 4) * 8, 4, 9, 4, 1},
              {(2 - 3) * 8, 6, 10, 3, 1},
              {(1 - 2) * 8, 8, 11, 2, 1},
              {(1 - 1) * 8, 10, 17, 18, 3}};
  std::vector<uint32_t> anims;
  for (const auto& h : hops) {
    expect_calls({{"func_8002FEA4", {gunner, uint32_t(-256), uint32_t(h.speed * 16), 0u}},
                  {"func_8004B414", {gunner}},
                  {"Sound_call2", {222u, gunner + 20}}});
    std::vector<field_value> effect{{10, 1, h.step},       {11, 1, h.index},
                                    {68, 2, 0xFFF0},       {70, 2, uint32_t(h.speed) & 0xFFFF},
                                    {172, 1, h.anim},      {812, 2, h.count},
                                    {880, 4, kFloor}};
    // The entry clears +816 and bit 3 of +808; each next hop sets bit 3 again.
    if (h.index == 2) effect.push_back({816, 2, 0});
    if (h.step == 1) effect.push_back({808, 2, 0x0F});
    expect_effect(gunner, effect);
    call(kHopBack14, gunner);
    if (h.index == 2) {
      EXPECT_EQ(peek16(gunner + 816), 0u);
      EXPECT_EQ(peek16(gunner + 808) & 0x0F, 0x0Fu);  // 0x08 cleared, then set for the next hop
    }
    anims.push_back(peek8(gunner + 172));
  }
  EXPECT_EQ(anims, (std::vector<uint32_t>{8, 9, 10, 11, 17}));
  // Hop k's only frame: (apex − (duration − 1)) · 8, in sixteenths.
  EXPECT_EQ(moves(), (std::vector<std::vector<int32_t>>{{-256, (3 - 5) * 128},
                                                        {-256, (2 - 4) * 128},
                                                        {-256, (2 - 3) * 128},
                                                        {-256, (1 - 2) * 128},
                                                        {-256, (1 - 1) * 128}}));
  EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>(5, {222, gunner + 20})));
  EXPECT_EQ(peek8(gunner + 10), 3u);
  EXPECT_EQ(peek8(gunner + 11), 10u);
  EXPECT_EQ(peek_s16(gunner + 812), 18);

  poke16(gunner + 808, 0);
  poke16(gunner + 86, 4000);
  for (uint32_t i = 0; i < 18; ++i) {
    const uint32_t heading = (4000 + 100 * i) & 0xFFF;
    expect_calls({{"func_80031BEC", {gunner + 20, 0x800B51C4u, heading, 128u}}});
    expect_effect(gunner, {{812, 2, 17 - i}, {876, 2, 100}, {86, 2, (heading + 100) & 0xFFF}});
    call(kHopBack14, gunner);
  }
  EXPECT_EQ(calls_of("func_80031BEC").size(), 18u);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[1], 0x800B51C4u);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[3], 128u);
  EXPECT_EQ(peek16(gunner + 86), (4000u + 18 * 100) & 0xFFF);
  EXPECT_EQ(peek_s16(gunner + 876), 100);
  EXPECT_EQ(peek16(gunner + 808), 0u);
  expect_calls({});
  expect_effect(gunner, {{812, 2, 0xFFFF}, {808, 2, 0x09}});
  call(kHopBack14, gunner);
  EXPECT_EQ(peek16(gunner + 808), 0x09u);
  EXPECT_EQ(calls_of("func_80031BEC").size(), 18u);
}

// A wall stops the slide for the rest of the hop; the next hop slides again.
// The hop goes on past its duration, falling ever faster, until it lands.
TEST_F(HopBackTest, AWallStopsOneHopAndAHopEndsOnlyOnLanding) {
  collisions = {0, kWall, 0, 0, 0, 0, 0, kFloor};
  // Each frame's count t, vertical speed, forward move and map result.
  const struct {
    int32_t t, speed, forward;
    uint32_t hit;
  } frames[] = {{5, (3 - 5) * 8, -256, 0}, {4, (3 - 4) * 8, -256, kWall}, {3, 0, 0, 0},
                {2, (3 - 2) * 8, 0, 0},    {1, (3 - 1) * 8, 0, 0},         {0, 3 * 8, 0, 0},
                {-1, (3 + 1) * 8, 0, 0}};
  for (size_t i = 0; i < std::size(frames); ++i) {
    const auto& f = frames[i];
    expect_calls({{"func_8002FEA4", {gunner, uint32_t(f.forward), uint32_t(f.speed * 16), 0u}},
                  {"func_8004B414", {gunner}}});
    std::vector<field_value> effect{{812, 2, uint32_t(f.t) & 0xFFFF},
                                    {70, 2, uint32_t(f.speed) & 0xFFFF},
                                    {880, 4, f.hit}};
    if (i == 0) {
      effect.insert(effect.end(),
                    {{10, 1, 1}, {68, 2, 0xFFF0}, {172, 1, 7}, {808, 2, 0x07}, {816, 2, 0}});
    }
    if (f.hit == kWall) effect.push_back({68, 2, 0});
    expect_effect(gunner, effect);
    call(kHopBack14, gunner);
  }
  // Past its duration: step 2, and the landing starts the second hop.
  expect_calls({{"func_8002FEA4", {gunner, 0u, uint32_t((3 + 2) * 128), 0u}},
                {"func_8004B414", {gunner}},
                {"Sound_call2", {222u, gunner + 20}}});
  expect_effect(gunner, {{10, 1, 1},
                         {11, 1, 2},
                         {68, 2, 0xFFF0},
                         {70, 2, (3 + 2) * 8},
                         {172, 1, 8},
                         {808, 2, 0x0F},
                         {812, 2, 5},
                         {880, 4, kFloor}});
  call(kHopBack14, gunner);
  expect_calls({{"func_8002FEA4", {gunner, uint32_t(-256), uint32_t((2 - 4) * 128), 0u}},
                {"func_8004B414", {gunner}},
                {"Sound_call2", {222u, gunner + 20}}});
  expect_effect(gunner, {{10, 1, 1},
                         {11, 1, 4},
                         {68, 2, 0xFFF0},
                         {70, 2, uint32_t((2 - 4) * 8) & 0xFFFF},
                         {172, 1, 9},
                         {808, 2, 0x0F},
                         {812, 2, 4},
                         {880, 4, kFloor}});
  call(kHopBack14, gunner);
  const std::vector<std::vector<int32_t>> expected{
      {-256, (3 - 5) * 128}, {-256, (3 - 4) * 128}, {0, (3 - 3) * 128},  {0, (3 - 2) * 128},
      {0, (3 - 1) * 128},    {0, (3 - 0) * 128},    {0, (3 + 1) * 128},  {0, (3 + 2) * 128},
      {-256, (2 - 4) * 128}};
  EXPECT_EQ(moves(), expected);
  EXPECT_EQ(peek8(gunner + 11), 4u);
  EXPECT_EQ(sounds().size(), 2u);
}

// No hit points: the entry clears 0x04 and 0x08, all five hops still come,
// the fifth landing sets 0x01 and there is no turn.
TEST_F(HopBackTest, AGunnerWithoutHitPointsStaysDown) {
  poke16(gunner + 110, 0);
  collisions = {kWall};  // the entry frame does not land
  expect_calls({{"func_8002FEA4", {gunner, uint32_t(-256), uint32_t((3 - 5) * 128), 0u}},
                {"func_8004B414", {gunner}}});
  expect_effect(gunner, {{10, 1, 1},
                         {68, 2, 0},
                         {70, 2, uint32_t((3 - 5) * 8) & 0xFFFF},
                         {172, 1, 7},
                         {808, 2, 0x03},
                         {812, 2, 5},
                         {816, 2, 0},
                         {880, 4, kWall}});
  call(kHopBack14, gunner);
  EXPECT_EQ(peek16(gunner + 808), 0x03u);
  // The five landings; the wall left the first hop without a slide.
  const struct {
    int32_t t, speed, forward;
    uint32_t index, anim, count;
  } hops[] = {{4, (3 - 4) * 8, 0, 2, 8, 5},      {4, (2 - 4) * 8, -256, 4, 9, 4},
              {3, (2 - 3) * 8, -256, 6, 10, 3},  {2, (1 - 2) * 8, -256, 8, 11, 2},
              {1, (1 - 1) * 8, -256, 10, 11, 1}};
  for (const auto& h : hops) {
    expect_calls({{"func_8002FEA4", {gunner, uint32_t(h.forward), uint32_t(h.speed * 16), 0u}},
                  {"func_8004B414", {gunner}},
                  {"Sound_call2", {222u, gunner + 20}}});
    std::vector<field_value> effect{{11, 1, h.index},
                                    {70, 2, uint32_t(h.speed) & 0xFFFF},
                                    {812, 2, h.count},
                                    {880, 4, kFloor}};
    if (h.index < 10) {
      effect.insert(effect.end(), {{10, 1, 1}, {68, 2, 0xFFF0}, {172, 1, h.anim}, {808, 2, 0x0B}});
    } else {
      effect.push_back({808, 2, 0x0B});  // the action is over
    }
    expect_effect(gunner, effect);
    call(kHopBack14, gunner);
  }
  EXPECT_EQ(peek16(gunner + 808), 0x0Bu);
  EXPECT_EQ(peek8(gunner + 172), 11u);
  EXPECT_EQ(peek8(gunner + 10), 1u);
  EXPECT_EQ(sounds().size(), 5u);
  // A frame more, before the act routine moves on, is one more hop frame on
  // the byte past the table (seeded here), and again no turn.
  poke8(kHopTable14 + 11, 5);
  expect_calls({{"func_8002FEA4", {gunner, uint32_t(-256), uint32_t(5 * 128), 0u}},
                {"func_8004B414", {gunner}},
                {"Sound_call2", {222u, gunner + 20}}});
  expect_effect(gunner, {{11, 1, 12}, {70, 2, 5 * 8}, {812, 2, 0}, {808, 2, 0x0B}});
  call(kHopBack14, gunner);
  EXPECT_TRUE(calls_of("func_80031BEC").empty());
}

TEST_F(HopBackTest, EachCopyReadsItsOwnHopTable) {
  const struct {
    const port::module_def* module;
    uint32_t routine, table;
  } copies[] = {{&q5_st14::kModule, kHopBack14, kHopTable14},
                {&q5_st09::kModule, kHopBack09, kHopTable09}};
  for (const auto& c : copies) {
    SCOPED_TRACE(c.routine);
    load(c.module);
    put_bytes(c.table, {9, 7});
    fill(gunner + 8, 4, 0);
    forget_calls();
    collisions = {0};
    expect_calls({{"func_8002FEA4", {gunner, uint32_t(-256), uint32_t((7 - 8) * 128), 0u}},
                  {"func_8004B414", {gunner}}});
    expect_effect(gunner, {{10, 1, 1},
                           {68, 2, 0xFFF0},
                           {70, 2, uint32_t((7 - 8) * 8) & 0xFFFF},
                           {172, 1, 7},
                           {808, 2, 0x07},
                           {812, 2, 8},
                           {816, 2, 0},
                           {880, 4, 0}});
    call(c.routine, gunner);
    EXPECT_EQ(moves(), (std::vector<std::vector<int32_t>>{{-256, (7 - 8) * 128}}));
    EXPECT_EQ(peek_s16(gunner + 812), 8);
    EXPECT_EQ(peek8(gunner + 172), 7u);
  }
}

class PlayerAreaTest : public port_test::StageLibraryTest {
 protected:
  PlayerAreaTest() : StageLibraryTest({&q5_st14::kModule, &q5_st1a::kModule}) {}
};

TEST_F(PlayerAreaTest, ThePlayersCellInsideTheRectangle) {
  const uint32_t record = 0x80114FF8;
  const struct {
    const char* what;
    int8_t x0, z0;
    uint8_t width, depth;
    int16_t x, z;
    uint32_t inside;
  } cases[] = {
      {"inside", 2, 3, 2, 2, 3 * 512 + 10, 4 * 512 + 511, 1},
      {"first cell", 2, 3, 1, 1, 2 * 512, 3 * 512, 1},
      {"right of it", 2, 3, 2, 2, 4 * 512, 3 * 512, 0},
      {"behind it", 2, 3, 2, 2, 2 * 512, 5 * 512, 0},
      {"left of origin", 2, 3, 100, 100, 1 * 512 + 511, 3 * 512, 0},
      {"above origin", 2, 3, 100, 100, 2 * 512, 2 * 512 + 511, 0},
      {"width 0", 2, 3, 0, 5, 2 * 512, 3 * 512, 0},
      {"depth 0", 2, 3, 5, 0, 2 * 512, 3 * 512, 0},
      {"negative cell", -1, -2, 1, 1, -1, -512 - 512, 1},
      {"negative outside", -1, -2, 1, 1, -513, -1024, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [module, routine] :
         {std::pair{&q5_st14::kModule, 0x801006DCu}, std::pair{&q5_st1a::kModule, 0x8012C1C0u}}) {
      load(module);
      poke8(record, uint8_t(c.x0));
      poke8(record + 1, uint8_t(c.z0));
      poke8(record + 2, c.width);
      poke8(record + 3, c.depth);
      poke16(kPlX, uint16_t(c.x));
      poke16(kPlZ, uint16_t(c.z));
      EXPECT_EQ(call(routine, record), c.inside);
    }
  }
}

}  // namespace hop_back_test
