// The aimed and straight enemy shot on each stage's copy (09, 13, 14, 1D,
// 1A's aimed shot and stage 0A's bolt, each with its own frame table): the launch by subtype, the
// aimed flight with its frames and trail, the flight along the heading in
// both compiled copies, the end by lifetime, and the impact picture.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace enemy_shot_test {

namespace {

// One stage's copy of the shot: its launch, aimed flight, the two compiled
// flights along the heading, and its frame table.
struct shot_copy {
  const char* name;
  const port::module_def* module;
  uint32_t init, fly, facing, facing2, frames;
  // The hit predicates stages 14 and 1A keep beside their shots (0 elsewhere).
  uint32_t hit_check, hit_check_not;
};

const shot_copy kCopies[] = {
    {"Stage09", &q5_st09::kModule, 0x80113A3C, 0x80113D08, 0x80113F64, 0x8011417C, 0x8011E2D0},
    {"Stage13", &q5_st13::kModule, 0x80102E40, 0x8010310C, 0x80103368, 0x80103580, 0x801175A4},
    {"Stage14", &q5_st14::kModule, 0x80110970, 0x80110C3C, 0x80110E98, 0x801110B0, 0x80115E88,
     0x801112E8, 0x8011130C},
    {"Stage1D", &q5_st1d::kModule, 0x8010FEF8, 0x801101C4, 0x80110420, 0x80110638, 0x80114F1C},
    {"Stage0A", &q5_st0a::kModule, 0x801127FC, 0x80112AC8, 0x80112D24, 0x80112F3C, 0x80116558},
    {"Stage1A", &q5_st1a::kModule, 0x8011FCE0, 0x8011FFAC, 0x80120208, 0x80120420, 0x801330A4,
     0x80120658, 0x8012067C},
};

constexpr uint32_t kWork = 0x8009CF88;  // slot 0 of the 268-byte pool, id 96
constexpr uint32_t kMask268 = 0x800987CC;
constexpr uint32_t kWork72 = 0x800A3B40;
constexpr uint32_t kMask72 = 0x80098838;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPlayerHitY = 0x800B559A;

class EnemyShotTest : public port_test::StageLibraryTest,
                      public testing::WithParamInterface<shot_copy> {
 protected:
  EnemyShotTest()
      : StageLibraryTest({GetParam().module}),
        kInit(GetParam().init),
        kFly(GetParam().fly),
        kFacing(GetParam().facing),
        kFacing2(GetParam().facing2),
        kFrames(GetParam().frames) {
    load(GetParam().module);
    put_words(kFrames, {0x21E0 | 0x23E2u << 16, 0x25E4 | 0x27E6u << 16});
    for (const char* quiet : {"func_800341BC", "Sound_call2", "func_8002FEA4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80049C24", [this](const port_test::import_call&) { return contact; });
    answer_import("func_80030254", [this](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], kWork);
      EXPECT_EQ(c.args[1], kPlayer);
      return distance;
    });
    poke16(kPlayerHitY, uint32_t(-140));
  }
  // The shot as the firing object leaves it, at (100, -50, 300).
  void fire(uint32_t subtype, int32_t speed = 0) {
    fill(kWork, 268, 0);
    poke32(kMask268, 0x80000000);
    poke8(kWork, 1);
    poke8(kWork + 1, 96);
    poke8(kWork + 3, subtype);
    poke8(kWork + 12, uint32_t(speed));
    put_words(kWork + 28, {100u << 16, uint32_t(-50) << 16, 300u << 16});
    poke16(kWork + 100, 1024);
    poke32(kWork + 156, 0x12345678);
  }
  std::vector<uint32_t> sounds() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("Sound_call2")) out.push_back(c.args[0]);
    return out;
  }
  uint32_t volumes() const { return uint32_t(calls_of("func_800341BC").size()); }

  using calls = std::vector<port_test::expected_call>;
  using fields = std::vector<field_value>;
  // The launch's calls for a subtype: the aim (the heading's sine and
  // cosine, the distance to player 0) for 0 and 3, the map move, the
  // release when it touched, the launch sound at the shot.
  calls launch_calls(uint32_t subtype, bool released = false) const {
    calls out;
    if (subtype == 0 || subtype == 3)
      out = {{"rsin", {1024}}, {"rcos", {1024}}, {"func_80030254", {kWork, kPlayer}}};
    out.push_back({"func_80049C24", {kWork}});
    if (released) out.push_back({"func_800318D8", {kWork}});
    out.push_back({"Sound_call2", {431, kWork + 20}});
    return out;
  }
  // The launch of fire()'s shot at (100, -50, 300): the place from its
  // 16.16 words, the sprite (texture, colour, place, cell (0xE0, 0x20),
  // size), the flags 0x23, the previous copies, the damage, the cleared
  // words; then by subtype the aimed velocity and 120 frames, or the
  // heading's speeds and 60 frames.
  static fields launch_fields(uint32_t subtype, int32_t speed = 0) {
    const bool big = subtype == 3;
    fields f = {{0, 1, 0x23},
                {16, 4, 0},
                {20, 2, 100},
                {22, 2, uint32_t(-50)},
                {24, 2, 300},
                {44, 2, 100},
                {46, 2, uint32_t(-50)},
                {48, 2, 300},
                {50, 2, 0},
                {52, 4, 100u << 16},
                {56, 4, uint32_t(-50) << 16},
                {60, 4, 300u << 16},
                {64, 4, 0},
                {120, 4, 0},
                {136, 4, 0x3D08000E},
                {140, 4, big ? 0x2C8080FFu : 0x2C808080u},
                {144, 2, 100},
                {146, 2, uint32_t(-50)},
                {148, 2, 300},
                {150, 1, 0xE0},
                {151, 1, 0x20},
                {152, 2, big ? 48u : 32u},
                {154, 2, 0},
                {13, 1, big ? 40u : 20u},
                {156, 4, 0}};
    fields more;
    if (subtype == 0 || subtype == 3) {
      // x = (4096 x -9) >> 10, z = 0; y = (-140 + 50) / ((180 + 36) / 36).
      more = {{14, 1, 0},  {8, 1, 1},  {9, 1, 0},  {10, 1, 0},
              {11, 1, 120}, {68, 2, uint32_t(-36)}, {70, 2, uint32_t(-15)}, {72, 2, 0},
              {76, 2, 0},  {78, 2, 0},  {80, 2, 0}};
    } else if (subtype == 1 || subtype == 2) {
      more = {{84, 2, 0},  {88, 2, 0},  {76, 2, 0},  {78, 2, 0},  {80, 2, 0},
              {68, 2, subtype == 1 ? 512u : uint32_t(speed * 16) & 0xFFFF},
              {70, 2, 0},  {72, 2, 0},  {14, 1, 0},  {8, 1, subtype + 1},
              {9, 1, 0},   {10, 1, 0},  {11, 1, 60}, {86, 2, 1024}};
    }
    return merged({f, more});
  }
  // fire() and its launch, stated.
  void launched(uint32_t subtype, int32_t speed = 0) {
    fire(subtype, speed);
    expect_calls(launch_calls(subtype));
    expect_effect(kWork, launch_fields(subtype, speed));
    call(kInit, kWork);
  }
  // The attack volume: at the shot, the sprite's size + 16, flags 0xA000,
  // the slot id, the result record, damage 20 with bit 27, mark 128.
  calls volume_call(uint32_t size) const {
    return {{"func_800341BC",
             {kWork + 20, size + 16, 0, 0xA000, 96, kWork + 156, 20 | 0x08000000, 0, 128}}};
  }
  // A trail effect in the 72-byte pool's first slot (pattern-filled, as the
  // pool holds it) at the previous frame's sprite place: the allocator's
  // cleared header, class 15, subtype 4, flags 1.
  void trail_slot() {
    fill_pattern(kWork72, 72);
    poke8(kWork72, 0);
    poke8(kWork72 + 1, 128);
    poke32(kMask72, 0);
  }
  void expect_trail(int32_t x, int32_t y, int32_t z) {
    expect_effect(kWork72, 72,
                  merged({{{2, 2, 0}, {4, 2, 0}, {6, 1, 3}, {7, 1, 0}, {8, 4, 0}, {12, 4, 0},
                           {16, 4, 0}},
                          {{0, 1, 1}, {2, 1, 15}, {3, 1, 4}, {12, 1, 0}, {28, 2, uint32_t(x)},
                           {30, 2, uint32_t(y)}, {32, 2, uint32_t(z)}}}));
  }

  const uint32_t kInit, kFly, kFacing, kFacing2, kFrames;
  uint32_t contact = 0;
  uint32_t distance = 180;
};

TEST_P(EnemyShotTest, TheLaunchBySubtype) {
  const struct {
    const char* what;
    uint32_t subtype;
    int32_t speed;
    uint32_t state, lifetime;
    int32_t vx, vy, vz;
    uint32_t colour, size, damage;
  } cases[] = {
      {"aimed", 0, 0, 1, 120, -36, -15, 0, 0x2C808080, 32, 20},
      {"aimed, big", 3, 0, 1, 120, -36, -15, 0, 0x2C8080FF, 48, 40},
      {"straight", 1, 0, 2, 60, 512, 0, 0, 0x2C808080, 32, 20},
      {"placed speed, backward", 2, -2, 3, 60, -32, 0, 0, 0x2C808080, 32, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fire(c.subtype, c.speed);
    put_words(kWork + 84, {0x11112222, 0x3333});
    poke16(kWork + 76, 0x0505);
    poke16(kWork + 78, 0x0606);
    poke16(kWork + 80, 0x0707);
    expect_calls(launch_calls(c.subtype));
    expect_effect(kWork, launch_fields(c.subtype, c.speed));
    call(kInit, kWork);
    expect_svector(kWork + 68, c.vx, c.vy, c.vz);
    EXPECT_EQ(peek8(kWork + 8), c.state);
    EXPECT_EQ(peek8(kWork + 11), c.lifetime);
    EXPECT_EQ(peek32(kWork + 140), c.colour);
    EXPECT_EQ(peek16(kWork + 152), c.size);
    EXPECT_EQ(peek8(kWork + 13), c.damage);
  }
}

// QUIRK kept: another subtype stays in state 0 and launches (and sounds)
// again on every frame.
TEST_P(EnemyShotTest, AnotherSubtypeLaunchesAgainEachFrame) {
  fire(4);
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    expect_calls(launch_calls(4));
    expect_effect(kWork, launch_fields(4));  // the state stays 0
    call(kInit, kWork);
  }
}

TEST_P(EnemyShotTest, AShotLaunchedIntoAWallIsReleasedYetSounds) {
  fire(0);
  contact = 0x0100;
  expect_calls(launch_calls(0, true));
  expect_effect(kWork, merged({launch_fields(0), {{0, 1, 0}}}));
  call(kInit, kWork);
}

// The aimed flight: the previous position kept, a whole-unit move, the
// frame step cycling 2, 4, 6, 0, the sprite turning, a trail effect at
// the previous frame's sprite every other frame from the first, and the
// attack volume 16 larger than the sprite.
TEST_P(EnemyShotTest, TheAimedFlightMovesAndLeavesATrail) {
  launched(0);
  poke16(kWork + 76, 2);  // added to the x speed
  poke16(kWork + 80, 0);
  const struct {
    uint32_t step, uv;
    bool trail;
    uint32_t counter;
  } frames[] = {{2, 0x23E2, true, 2}, {4, 0x25E4, false, 1}, {6, 0x27E6, true, 2},
                {0, 0x21E0, false, 1}, {2, 0x23E2, true, 2}};
  for (uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(testing::Message() << "flight frame " << i + 1);
    trail_slot();
    const int32_t x = 100 - 34 * int32_t(i), y = -50 - 15 * int32_t(i);
    calls expected = {{"func_80030150", {kWork + 28}}};  // the place from the 16.16 words
    if (frames[i].trail) expected.push_back({"func_80031618", {}});
    expected.push_back({"func_80049C24", {kWork}});
    for (const auto& v : volume_call(32)) expected.push_back(v);
    expect_calls(expected);
    // The previous copies, a frame less, the frame step and its cell, the
    // turn of the sprite, the whole-unit move (x by -36 + 2, y by -15),
    // the trail counter, the sprite at the new place.
    expect_effect(kWork, {{44, 2, uint32_t(x)},
                          {46, 2, uint32_t(y)},
                          {52, 4, uint32_t(x) << 16},
                          {56, 4, uint32_t(y) << 16},
                          {11, 1, 119 - i},
                          {10, 1, frames[i].step},
                          {150, 2, frames[i].uv},
                          {154, 2, 8 * (i + 1)},
                          {28, 4, uint32_t(x - 34) << 16},
                          {32, 4, uint32_t(y - 15) << 16},
                          {20, 2, uint32_t(x - 34)},
                          {22, 2, uint32_t(y - 15)},
                          {14, 1, frames[i].counter},
                          {144, 2, uint32_t(x - 34)},
                          {146, 2, uint32_t(y - 15)}});
    if (frames[i].trail)
      expect_trail(x, y, 300);
    else
      expect_effect(kWork72, 72, {});
    call(kFly, kWork);
  }
}

// The lifetime's last frame releases the shot without moving it and
// registers no volume; a wall or a hit on the player shows the impact
// picture and goes to the releasing state.
TEST_P(EnemyShotTest, TheFlightEndsByLifetimeWallOrPlayer) {
  const struct {
    const char* what;
    uint32_t lifetime, contact, hit_top;
    bool released, impact;
  } cases[] = {
      {"lifetime", 1, 0, 0, true, false},
      {"wall", 50, 0x0200, 0, false, true},
      {"player", 50, 0, 0x02, false, true},
      {"lifetime and wall", 1, 0x0200, 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    launched(0);
    poke8(kWork + 11, c.lifetime);
    poke8(kWork + 159, c.hit_top);
    contact = c.contact;
    trail_slot();
    // No attack volume in any of them.
    calls expected;
    fields f = {{11, 1, c.lifetime - 1}, {156, 4, 0}};
    if (c.released) {
      // Released where it was, no move and no trail.
      expected.push_back({"func_800318D8", {kWork}});
      f.push_back({0, 1, 0});
    } else {
      // The frame's flight: step 2's cell, the move by (-36, -15), a trail.
      expected.push_back({"func_80030150", {kWork + 28}});
      expected.push_back({"func_80031618", {}});
      for (field_value v : fields{{10, 1, 2},
                                  {154, 2, 8},
                                  {28, 4, 64u << 16},
                                  {32, 4, uint32_t(-65) << 16},
                                  {20, 2, 64},
                                  {22, 2, uint32_t(-65)},
                                  {14, 1, 2},
                                  {144, 2, 64},
                                  {146, 2, uint32_t(-65)}})
        f.push_back(v);
    }
    expected.push_back({"func_80049C24", {kWork}});
    if (c.impact) {
      f.push_back({8, 1, 4});
      f.push_back({150, 2, 0x4000});  // the impact picture
    }
    expect_calls(expected);
    expect_effect(kWork, merged({f}));
    if (c.released)
      expect_effect(kWork72, 72, {});
    else
      expect_trail(100, -50, 300);
    call(kFly, kWork);
    contact = 0;
  }
}

// Both copies of the flight along the heading move by the forward,
// vertical and side speeds in sixteenths.
TEST_P(EnemyShotTest, BothHeadingFlightsMoveAlongTheHeading) {
  for (uint32_t entry : {kFacing, kFacing2}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    launched(2, -2);
    poke16(kWork + 70, 3);
    poke16(kWork + 72, uint32_t(-5));
    trail_slot();
    calls expected = {{"func_8002FEA4", {kWork, uint32_t(-32), 3, uint32_t(-5)}},
                      {"func_80031618", {}},
                      {"func_80049C24", {kWork}}};
    for (const auto& v : volume_call(32)) expected.push_back(v);
    expect_calls(expected);
    // The move's stand-in leaves the place: the frame's step and cell, the
    // turn, a frame less, the first trail at the place.
    expect_effect(kWork, {{11, 1, 59}, {10, 1, 2}, {150, 2, 0x23E2}, {154, 2, 8}, {14, 1, 2}});
    expect_trail(100, -50, 300);
    call(entry, kWork);
  }
}

// The hit predicates: the hit record at +204 asked of the work; the first
// answers 1 when it reports a hit, the second when it does not.
TEST_P(EnemyShotTest, TheHitPredicatesAskTheHitRecord) {
  if (GetParam().hit_check == 0) GTEST_SKIP() << "only stages 14 and 1A keep them here";
  for (uint32_t answer : {0u, 1u, 0x80u}) {
    SCOPED_TRACE(answer);
    answer_import("func_8003648C", [answer](const port_test::import_call&) { return answer; });
    import_calls.clear();
    expect_calls({{"func_8003648C", {kWork + 204, kWork}}});
    expect_effect(kWork, {});
    EXPECT_EQ(call(GetParam().hit_check, kWork), answer != 0 ? 1u : 0u);
    expect_calls({{"func_8003648C", {kWork + 204, kWork}}});
    expect_effect(kWork, {});
    EXPECT_EQ(call(GetParam().hit_check_not, kWork), answer != 0 ? 0u : 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(EachStage, EnemyShotTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<shot_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace

}  // namespace enemy_shot_test
