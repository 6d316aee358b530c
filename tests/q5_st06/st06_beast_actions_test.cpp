// The beast's actions: the idle, the leap (capped speed, the flight's move,
// wind-up, landing, settling, the wall), the approach's turn wait, choices
// and move, the spit without a free work, the volley and its spawner, the
// death fall, the ram (its strike's calls, settling and recovery) and the
// impact effect.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_beast_actions_test {

constexpr uint32_t kWork = 0x800C3580 + 1444 * 2;
constexpr uint32_t kSpitObj = 0x8009F108 + 960 * 2;
constexpr uint32_t kLeap = 0x801177D0, kSpit = 0x80117BF0, kRam = 0x801180F8,
                   kApproach = 0x8011837C, kVolleySpawn = 0x801189B4;

class St06BeastActionsTest : public st06_fixture::St06Test {
 protected:
  St06BeastActionsTest() {
    record({"Sound_call2", "func_8002FEA4", "func_8002FFC4", "RotMatrixYXZ", "ScaleMatrix",
            "Swing_Camera2", "func_80037738", "func_80031618", "func_80049C54"});
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80030374", [this](const port_test::import_call&) { return dist; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80037BB4", [this](const port_test::import_call&) { return attr; });
    answer_import("func_80031418", [this](const port_test::import_call&) { return spit; });
    seed_beast(kWork, 96);
  }
  uint32_t turn = 0, dist = 0, attr = 0, spit = kSpitObj;

  // The wall test's calls: the point 2048 ahead along the facing `facing`
  // it has after its turn, the map query between the beast and it, and the
  // cell's attribute when a wall was hit.
  std::vector<port_test::expected_call> wall_calls(uint32_t facing, uint32_t hit) {
    std::vector<port_test::expected_call> c = {
        {"func_8002FFC4", {kWork + 1144, kWork + 1152, facing, 2048, 0, 0}},
        {"func_80049C54", {kWork + 1144, kWork + 20, 0x801258AC, peek8(kWork + 1)}}};
    if (hit != 0) c.push_back({"func_80037BB4", {hit}});
    return c;
  }
  // The approach's target copied to +1168: the home point while homing
  // (flag bit 10), else the player's position.
  std::vector<field_value> target_copy(uint16_t flags) {
    const uint32_t target = flags & 0x400 ? 0x801258B8 : 0x800B51C4;
    return {{1168, 4, peek32(target)}, {1172, 4, peek32(target + 4)}};
  }
  // The spit object as the spit leaves it: routine 0, class 46, alive, at
  // model part 1's world point, start byte 0, with the beast's angles
  // (its facing `facing` after the frame's turn).
  std::vector<field_value> spit_object(uint32_t facing) {
    return {{4, 1, 0},  {2, 1, 46}, {0, 1, 1},
            {20, 4, peek32(kWork + 392)}, {24, 4, peek32(kWork + 396)}, {12, 1, 0},
            {84, 4, peek16(kWork + 84) | facing << 16}, {88, 4, peek32(kWork + 88)}};
  }
  // Volley shot i as the spawner leaves it: alive, aimed at the player's
  // record, class 0 with subtype 3, at the world point of the model part
  // the table names for it.
  std::vector<field_value> shot(uint32_t i) {
    const uint32_t part = kWork + 384 + 8 * peek8(0x801258D4 + i);
    return {{0, 1, 1}, {184, 4, 0x800B5558}, {2, 2, 0x0300}, {20, 2, peek16(part)},
            {22, 2, peek16(part + 2)}, {24, 2, peek16(part + 4)}};
  }
  // A 72-byte effect as its allocator hands it out, then of class 0x80
  // with 0x42, flags 5, mode `mode`, at the 8 bytes from `point`.
  std::vector<field_value> effect_at(uint32_t mode, uint32_t point) {
    return merged({effect_handed(),
                   {{12, 2, mode}, {2, 2, 0x4280}, {0, 1, 5}, {56, 4, peek32(point)},
                    {60, 4, peek32(point + 4)}}});
  }
  static void add(std::vector<field_value>& to, const std::vector<field_value>& more) {
    to.insert(to.end(), more.begin(), more.end());
  }
  static void add(std::vector<port_test::expected_call>& to,
                  const std::vector<port_test::expected_call>& more) {
    to.insert(to.end(), more.begin(), more.end());
  }
  // What the wall test leaves in the work: the position +20, the 16.16 x/y
  // +28 and z and the following word +36 copied to +1144, +1152 and +1160
  // (the projection is a stand-in that moves nothing), and the hit value.
  std::vector<field_value> wall_copies(uint32_t hit) {
    std::vector<field_value> f;
    for (uint32_t k = 0; k < 24; k += 4) f.push_back({1144 + k, 4, peek32(kWork + 20 + k)});
    f.push_back({1212, 4, hit});
    return f;
  }
};

TEST_F(St06BeastActionsTest, LeapSpeedIsDistanceOverFramesLeftCappedAt64) {
  struct row {
    uint32_t dist;
    int16_t frames;
    int32_t speed;
  };
  const row rows[] = {{170, 16, 10}, {65 * 16, 15, 64}, {5000, 0, 64}};
  turn = 0x20;
  put_svector(kWork + 20, 310, 100, -270);
  poke16(0x800B51C6, 400);  // the player's y: height 400 - 100 - 64 = 236
  for (const row& r : rows) {
    SCOPED_TRACE(r.dist);
    dist = r.dist;
    poke8(kWork + 10, 2);
    poke16(kWork + 86, 0xFF0);  // turned by 0x20: 0x010 within 12 bits
    poke16(kWork + 1088, 0x0006);
    poke16(kWork + 1092, uint16_t(r.frames));
    poke16(0x800BBCF8 + 2 * r.frames, 2048);  // wave[frames]: (2048 x 236) >> 12 = 118
    std::vector<port_test::expected_call> made = {
        {"func_80031BEC", {kWork + 20, 0x800B51C4, 0xFF0, 64}},
        {"func_80031198", {0x800B51C4, kWork + 20}},
        {"func_8002FFC4", {kWork + 1144, kWork + 1152, 0, 4352, 0, 0}},
        {"func_80030374", {kWork + 20, kWork + 1144}},
        {"func_8002FEA4", {kWork, uint32_t(r.speed * 16), 118, 0}}};
    for (const auto& c : wall_calls(0x010, 0)) made.push_back(c);
    expect_calls(made);
    std::vector<field_value> fields = wall_copies(0);
    fields.push_back({86, 2, 0x010});
    fields.push_back({76, 2, uint32_t(r.speed)});
    fields.push_back({78, 2, 236});
    if (r.frames == 0) {  // the last frame of the flight: the landing begins
      fields.push_back({1092, 2, 16});
      fields.push_back({10, 1, 3});
      fields.push_back({1088, 2, 0x00E6});
    } else {
      fields.push_back({1092, 2, uint32_t(r.frames - 1)});
    }
    expect_effect(kWork, fields);
    call(kLeap, kWork);
  }
}

// The flight's move carries the forward speed x 16 and the wave's share of
// the height to the player; its last frame lands with the limbs on, a wall
// met on the way turns it to the ram's wait with only the animation on.
TEST_F(St06BeastActionsTest, TheLeapsFlightMovesAlongTheWaveAndEndsByWallOrTime) {
  const struct {
    const char* what;
    uint32_t wall;
    int16_t frames;
    uint32_t sub, flags;
    int32_t counter;
  } rows[] = {
      {"mid-flight", 0, 3, 2, 0x0006, 2},
      {"the last frame", 0, 0, 3, 0x00E6, 16},
      {"a wall ahead", 0x8021, 0, 5, 0x0026, 0},
  };
  answer_import("func_80031198", [](const port_test::import_call&) { return 0x1234u; });
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    answer_import("func_80049C54", [&](const port_test::import_call&) { return r.wall; });
    attr = r.wall ? 3 : 0;
    dist = 170;
    turn = uint32_t(-0x30);
    poke8(kWork + 10, 2);
    poke16(kWork + 86, 0x020);  // turned by -0x30: 0xFF0 within 12 bits
    poke16(kWork + 1088, 0x0006);
    poke16(kWork + 1092, uint16_t(r.frames));
    put_svector(kWork + 20, -150, 100, 480);
    poke16(0x800B51C6, 400);                   // the player's y
    poke16(0x800BBCF8 + 2 * r.frames, 2048);   // wave[frames]
    // Speed min(170 / (frames + 1), 64); height 400 - 100 - 64 = 236; the
    // point beyond the player, along the heading from it to the beast
    // (0x234 within 12 bits), then the wall test's own.
    const uint32_t speed = r.frames == 3 ? 42 : 64;
    std::vector<port_test::expected_call> made = {
        {"func_80031BEC", {kWork + 20, 0x800B51C4, 0x020, 64}},
        {"func_80031198", {0x800B51C4, kWork + 20}},
        {"func_8002FFC4", {kWork + 1144, kWork + 1152, 0x234, 4352, 0, 0}},
        {"func_80030374", {kWork + 20, kWork + 1144}},
        {"func_8002FEA4", {kWork, speed * 16, 118, 0}}};
    for (const auto& c : wall_calls(0xFF0, r.wall)) made.push_back(c);
    expect_calls(made);
    std::vector<field_value> fields = wall_copies(r.wall);
    fields.push_back({86, 2, 0xFF0});
    fields.push_back({76, 2, speed});
    fields.push_back({78, 2, 236});
    fields.push_back({10, 1, r.sub});
    fields.push_back({1088, 2, r.flags});
    fields.push_back({1092, 2, uint32_t(r.counter)});
    expect_effect(kWork, fields);
    call(kLeap, kWork);
  }
}

// The approach's move: speed + 256 forward, the wave's fifth share plus the
// height term (ground - y - 8 x wall frames - 512, clamped to 128 beyond
// 64) vertically; a wall contact ends the homing and counts its frames.
TEST_F(St06BeastActionsTest, TheApproachMovesForwardAndHoversOverTheGround) {
  const struct {
    const char* what;
    uint16_t flags;
    uint8_t contact;
    int16_t y, walls;
    int32_t lift, walls_after;
    uint16_t flags_after;
  } rows[] = {
      {"open ground", 0x0026, 0x00, -560, 3, 48, 0, 0x0026},
      {"too low", 0x0026, 0x00, -300, 0, -128, 0, 0x0026},
      {"too high", 0x0026, 0x00, -900, 0, 128, 0, 0x0026},
      {"homing into a wall", 0x0426, 0x02, -560, 3, 16, 4, 0x0026},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    import_calls.clear();
    poke8(kWork + 10, 2);
    poke16(kWork + 1100, 5);  // paused: no choice
    poke16(kWork + 1088, r.flags);
    poke8(kWork + 1209, r.contact);
    poke16(kWork + 1216, uint16_t(r.walls));
    poke16(kWork + 22, uint16_t(r.y));
    poke16(kWork + 76, 40);
    poke16(kWork + 1092, 5);
    poke16(0x800BBCF8 + 10, 1000);  // wave[5]: (1000 x 5) >> 7 = 39
    poke16(kWork + 86, 0x321);
    std::vector<port_test::expected_call> made = {
        {"func_80031BEC", {kWork + 20, kWork + 1168, 0x321, 32}}};
    add(made, wall_calls(0x321, 0));
    made.push_back({"func_80048E6C", {kWork}});
    made.push_back({"func_8002FEA4", {kWork, 296, uint32_t(39 + r.lift), 0}});
    expect_calls(made);
    std::vector<field_value> fields = target_copy(r.flags);
    add(fields, wall_copies(0));
    add(fields, {{78, 2, uint32_t(r.lift)}, {1216, 2, uint32_t(r.walls_after)},
                 {1088, 2, r.flags_after}, {1092, 2, 6}, {76, 2, 56}});
    expect_effect(kWork, fields);
    call(kApproach, kWork);
    EXPECT_EQ(peek_s16(kWork + 78), r.lift);
    EXPECT_EQ(peek_s16(kWork + 1216), r.walls_after);
    EXPECT_EQ(peek16(kWork + 1088), r.flags_after);
    EXPECT_EQ(args_of("func_8002FEA4", 0), std::vector<uint32_t>{kWork});
    EXPECT_EQ(args_of("func_8002FEA4", 1), std::vector<uint32_t>{296});
    EXPECT_EQ(args_of("func_8002FEA4", 2), std::vector<uint32_t>{uint32_t(39 + r.lift)});
    EXPECT_EQ(args_of("func_8002FEA4", 3), std::vector<uint32_t>{0});
    EXPECT_EQ(peek_s16(kWork + 1092), 6);
    EXPECT_EQ(peek_s16(kWork + 76), 56);
  }
}

TEST_F(St06BeastActionsTest, ApproachWaitsOnlyWhileItsTurnStepIsPlus96) {
  struct row {
    uint32_t turn;
    uint8_t sub_after;
  };
  const row rows[] = {{96, 1}, {uint32_t(-96), 2}, {95, 2}};
  for (const row& r : rows) {
    turn = r.turn;
    poke8(kWork + 10, 1);
    poke16(kWork + 1090, 0);
    poke16(kWork + 86, 0x7C0);
    expect_calls({{"func_80031BEC", {kWork + 20, kWork + 1168, 0x7C0, 96}}});
    std::vector<field_value> fields = target_copy(0x0026);
    add(fields, {{86, 2, (0x7C0 + r.turn) & 0xFFF}, {10, 1, r.sub_after}});
    if (r.sub_after == 2) fields.push_back({1092, 2, 0});
    expect_effect(kWork, fields);
    call(kApproach, kWork);
    EXPECT_EQ(peek8(kWork + 10), r.sub_after);
  }
}

TEST_F(St06BeastActionsTest, ApproachChoosesByDistanceHitsAndSpits) {
  struct row {
    uint16_t flags;
    uint32_t distance;
    int16_t spits;
    uint8_t next;  // 9: nothing chosen
  };
  const row rows[] = {
      {0x0026, 0x7FFFF, 0, 1},   {0x0026, 0x80000, 0, 9},   {0x0426, 0x7FFFF, 0, 9},
      {0x0126, 0x80000, 0, 2},   {0x0126, 0x1FFFFF, 1, 2},  {0x0126, 0x200000, 0, 3},
      {0x0126, 0x80000, 2, 3},   {0x0126, 0xFFFFFFFF, 0, 3}, {0x0526, 0x7FFFF, 0, 9},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.distance);
    poke8(kWork + 10, 2);
    poke8(kWork + 13, 9);
    poke16(kWork + 1088, r.flags);
    poke32(kWork + 128, r.distance);
    poke16(kWork + 1224, uint16_t(r.spits));
    poke16(kWork + 1100, 0);
    poke16(kWork + 86, 0x7C0);
    poke16(kWork + 22, uint16_t(-560));  // 560 - 512 = 48 above the ground
    poke16(kWork + 76, 40);
    poke16(kWork + 1092, 5);
    poke16(0x800BBCF8 + 10, 1000);  // wave[5]: (1000 x 5) >> 7 = 39
    std::vector<port_test::expected_call> made = {
        {"func_80031BEC", {kWork + 20, kWork + 1168, 0x7C0, 32}}};
    std::vector<field_value> fields = target_copy(r.flags);
    fields.push_back({86, 2, 0x7C0});
    if (r.next == 9) {  // no choice: the stride
      add(made, wall_calls(0x7C0, 0));
      made.push_back({"func_80048E6C", {kWork}});
      made.push_back({"func_8002FEA4", {kWork, 296, 39 + 48, 0}});
      add(fields, wall_copies(0));
      add(fields, {{78, 2, 48}, {1216, 2, 0}, {1092, 2, 6}, {76, 2, 56}});
    } else {
      add(fields, {{13, 1, r.next}, {1088, 2, r.flags | 1u}});
    }
    expect_calls(made);
    expect_effect(kWork, fields);
    call(kApproach, kWork);
    EXPECT_EQ(peek8(kWork + 13), r.next);
    EXPECT_EQ(peek16(kWork + 1088) & 1, r.next == 9 ? 0u : 1u);
  }
}

// The approach's first frame: animation 0, speed 0, the model animated,
// and its turn at once; a turned beast with the random word's bit 0 and no
// pause chooses the volley; in its stride a damageable wall ahead chooses
// the ram.
TEST_F(St06BeastActionsTest, TheApproachStartsTurnsAndChoosesTheVolleyOrTheRam) {
  const struct {
    uint16_t random, pause;
    uint8_t sub_after, next;
  } starts[] = {{1, 0, 1, 3}, {3, 0, 1, 3}, {1, 5, 2, 9}, {2, 0, 2, 9}};
  for (const auto& c : starts) {
    SCOPED_TRACE(testing::Message() << c.random << " " << c.pause);
    turn = 10;
    poke8(kWork + 10, 0);
    poke8(kWork + 13, 9);
    poke8(kWork + 172, 7);
    poke16(kWork + 76, 99);
    poke16(kWork + 1088, 0x0006);
    poke16(kWork + 1090, c.random);
    poke16(kWork + 1100, c.pause);
    poke16(kWork + 1092, 33);
    poke16(kWork + 86, 4090);
    expect_calls({{"func_80031BEC", {kWork + 20, kWork + 1168, 4090, 96}}});
    std::vector<field_value> fields = target_copy(0x0006);
    add(fields, {{86, 2, 4}, {172, 1, 0}, {76, 2, 0}, {10, 1, c.next == 3 ? 1u : c.sub_after},
                 {13, 1, c.next}, {1088, 2, c.next == 3 ? 0x0027u : 0x0026u},
                 {1092, 2, c.next == 3 ? 33u : 0u}});
    expect_effect(kWork, fields);
    call(kApproach, kWork);
    EXPECT_EQ(peek16(kWork + 86), 4u) << "turned by 10 within 12 bits";
    EXPECT_EQ(peek8(kWork + 172), 0u);
    EXPECT_EQ(peek16(kWork + 76), 0u);
    EXPECT_EQ(peek8(kWork + 10), c.next == 3 ? 1u : c.sub_after);
    EXPECT_EQ(peek8(kWork + 13), c.next);
    EXPECT_EQ(peek16(kWork + 1088), c.next == 3 ? 0x0027u : 0x0026u);
    EXPECT_EQ(peek16(kWork + 1092), c.next == 3 ? 33u : 0u);
  }
  // In the stride, the pause keeps the choices away; a wall ahead rams.
  import_calls.clear();
  answer_import("func_80049C54", [](const port_test::import_call&) { return 0x55u; });
  attr = 2;
  poke8(kWork + 10, 2);
  poke8(kWork + 13, 9);
  poke16(kWork + 1088, 0x0126);
  poke16(kWork + 1100, 4);
  poke16(kWork + 1218, 0);
  std::vector<port_test::expected_call> made = {
      {"func_80031BEC", {kWork + 20, kWork + 1168, 4, 32}}};
  add(made, wall_calls(14, 0x55));
  expect_calls(made);
  std::vector<field_value> fields = target_copy(0x0126);
  add(fields, wall_copies(0x55));
  add(fields, {{86, 2, 14}, {13, 1, 5}, {1088, 2, 0x0127}});
  expect_effect(kWork, fields);
  call(kApproach, kWork);
  EXPECT_EQ(peek8(kWork + 13), 5u);
  EXPECT_EQ(peek16(kWork + 1088), 0x0127u);
  EXPECT_EQ(peek32(kWork + 1212), 0x55u);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty()) << "no step once it has chosen";
}

// The spit's first frame and its last: animation 4, one more spit and its
// sound; after the object's signal the end of animation 6 pauses 60 and
// finishes; past it nothing. Past their last sub-states the leap, the volley
// and the ram do nothing either.
TEST_F(St06BeastActionsTest, TheSpitStartsWithItsSoundAndEndsWithItsPause) {
  poke8(kWork + 10, 0);
  poke16(kWork + 1224, 1);
  poke16(kWork + 1088, 0x0006);
  expect_calls({{"Sound_call2", {321, kWork + 20}}});
  expect_effect(kWork, {{172, 1, 4}, {10, 1, 1}, {1224, 2, 2}, {1088, 2, 0x0026}});
  call(kSpit, kWork);
  EXPECT_EQ(peek8(kWork + 172), 4u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek16(kWork + 1224), 2u);
  EXPECT_EQ(peek16(kWork + 1088), 0x0026u);
  poke8(kWork + 10, 3);
  poke8(kWork + 167, 0x7F);
  poke16(kWork + 1100, 0);
  expect_calls({});
  expect_effect(kWork, {});
  call(kSpit, kWork);
  EXPECT_EQ(peek16(kWork + 1088) & 1, 0u);
  EXPECT_EQ(peek16(kWork + 1100), 0u);
  poke8(kWork + 167, 0x80);
  expect_calls({});
  expect_effect(kWork, {{1100, 2, 60}, {1088, 2, 0x0027}});
  call(kSpit, kWork);
  EXPECT_EQ(peek16(kWork + 1088) & 1, 1u);
  EXPECT_EQ(peek16(kWork + 1100), 60u);
  for (const auto& r : {std::pair<uint32_t, uint8_t>{kSpit, 4}, {kLeap, 6}, {0x80117DF4, 4},
                        {kRam, 5}}) {
    SCOPED_TRACE(testing::Message() << std::hex << r.first);
    import_calls.clear();
    poke8(kWork + 10, r.second);
    poke8(kWork + 166, 1);
    poke16(kWork + 1088, 0x0026);
    poke16(kWork + 1092, 7);
    expect_calls({});
    expect_effect(kWork, {});
    call(r.first, kWork);
    EXPECT_EQ(peek8(kWork + 10), r.second);
    EXPECT_EQ(peek16(kWork + 1088), 0x0026u);
    EXPECT_EQ(peek16(kWork + 1092), 7u);
    EXPECT_TRUE(import_calls.empty());
  }
}

// The charge's cue before its animation ends: a wall ahead takes the
// strike (and the charge goes on), else the recovery begins.
TEST_F(St06BeastActionsTest, TheChargesCueStrikesAWallOrRecovers) {
  poke8(kWork + 2, 3);
  poke32(0x8009884C, 0x801E4000);
  poke32(0x801E4000 + 4 * 3, 0x801E4100);
  poke8(0x801E4100 + 11, 0x19);
  const struct {
    uint32_t hit;
    uint16_t flags;
    uint8_t sub_after, anim_after;
    size_t strikes;
  } rows[] = {{0x40, 0x0026, 1, 8, 1}, {0, 0x0026, 3, 10, 0}, {0x40, 0x0826, 3, 10, 0}};
  for (const auto& r : rows) {
    import_calls.clear();
    answer_import("func_80049C54", [&](const port_test::import_call&) { return r.hit; });
    attr = 3;
    poke8(kWork + 10, 1);
    poke8(kWork + 166, 2);
    poke8(kWork + 167, 0);
    poke8(kWork + 172, 8);
    poke16(kWork + 1218, 0);
    poke16(kWork + 1088, r.flags);
    poke16(kWork + 86, 0x200);
    // A wall is tested only when the beast was not hit in this frame; one
    // met shakes the camera, damages its cell by the class's value and
    // asks for the impact effect (none free here).
    std::vector<port_test::expected_call> made;
    std::vector<field_value> fields = {{10, 1, r.sub_after}, {172, 1, r.anim_after}};
    if ((r.flags & 0x800) == 0) {
      add(made, wall_calls(0x200, r.hit));
      add(fields, wall_copies(r.hit));
    }
    if (r.strikes) {
      add(made, {{"Swing_Camera2", {16, 1024, 8192, kWork + 20}},
                 {"func_80037738", {r.hit, 0x19}},
                 {"func_80031618"}});
    }
    expect_calls(made);
    expect_effect(kWork, fields);
    call(kRam, kWork);
    EXPECT_EQ(peek8(kWork + 10), r.sub_after) << r.hit << " " << r.flags;
    EXPECT_EQ(peek8(kWork + 172), r.anim_after);
    EXPECT_EQ(calls_of("Swing_Camera2").size(), r.strikes);
    EXPECT_EQ(args_of("func_80037738", 1),
              r.strikes ? std::vector<uint32_t>{0x19} : std::vector<uint32_t>{});
  }
  // Not on a cue frame: it waits for one.
  import_calls.clear();
  poke8(kWork + 10, 1);
  poke8(kWork + 166, 0);
  expect_calls({});
  expect_effect(kWork, {});
  call(kRam, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_TRUE(calls_of("func_80049C54").empty());
}

TEST_F(St06BeastActionsTest, SpitWithoutAWorkEndsAfterItsAnimation) {
  poke32(kWork + 1220, kSpitObj);  // an object recorded earlier
  poke8(kSpitObj + 12, 0);
  spit = 0;
  poke8(kWork + 10, 1);
  poke8(kWork + 166, 0);
  poke8(kWork + 167, 0x80);
  poke16(kWork + 86, 0xFFE);
  turn = 5;
  expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, 0xFFE, 64}}, {"func_80031418"}});
  expect_effect(kWork, {{86, 2, 3}, {1220, 4, 0}, {172, 1, 5}, {10, 1, 2}});
  call(kSpit, kWork);
  EXPECT_EQ(peek32(kWork + 1220), 0u);
  EXPECT_EQ(peek8(kWork + 172), 5u);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  poke8(kWork + 167, 0);
  expect_calls({});
  expect_effect(kWork, {});
  call(kSpit, kWork);
  EXPECT_EQ(peek16(kWork + 1088) & 1, 0u);
  poke8(kWork + 167, 0x80);
  expect_calls({});
  expect_effect(kWork, {{1100, 2, 60}, {1088, 2, 0x0027}});
  call(kSpit, kWork);
  EXPECT_EQ(peek16(kWork + 1088) & 1, 1u);
  EXPECT_EQ(peek_s16(kWork + 1100), 60);
}

// The spit fires once its turn step is within -63..63 and its animation has
// ended.
TEST_F(St06BeastActionsTest, TheSpitFiresOnlyWhenAimed) {
  // The cue frame (+166) sounds 340 whether or not the spit fires.
  const struct {
    uint32_t turn, control, cue;
    bool fires;
  } cases[] = {{63, 0x80, 0, true},  {uint32_t(-63), 0x80, 1, true}, {64, 0x80, 1, false},
               {uint32_t(-64), 0x80, 0, false}, {0, 0x7F, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int32_t(c.turn) << " " << c.control << " " << c.cue);
    import_calls.clear();
    turn = c.turn;
    poke8(kWork + 10, 1);
    poke8(kWork + 166, c.cue);
    poke8(kWork + 167, c.control);
    poke32(kWork + 1220, 0x5A5A5A5A);
    poke16(kWork + 86, 0x040);
    std::vector<port_test::expected_call> made;
    if (c.cue) made.push_back({"Sound_call2", {340, kWork + 20}});
    made.push_back({"func_80031BEC", {kWork + 20, 0x800B51C4, 0x040, 64}});
    std::vector<field_value> fields = {{86, 2, (0x040 + c.turn) & 0xFFF}};
    if (c.fires) {
      made.push_back({"func_80031418"});
      add(fields, {{1220, 4, kSpitObj}, {172, 1, 5}, {10, 1, 2}});
      expect_effect(kSpitObj, spit_object((0x040 + c.turn) & 0xFFF));
    }
    expect_calls(made);
    expect_effect(kWork, fields);
    call(kSpit, kWork);
    EXPECT_EQ(args_of("Sound_call2"), c.cue ? std::vector<uint32_t>{340} : std::vector<uint32_t>{});
    EXPECT_EQ(args_of("Sound_call2", 1), c.cue ? std::vector<uint32_t>{kWork + 20} : std::vector<uint32_t>{});
    EXPECT_EQ(calls_of("func_80031418").size(), c.fires ? 1u : 0u);
    EXPECT_EQ(peek8(kWork + 10), c.fires ? 2u : 1u);
    EXPECT_EQ(peek32(kWork + 1220), c.fires ? kSpitObj : 0x5A5A5A5Au);
  }
}

TEST_F(St06BeastActionsTest, SpitPlacesItsObjectAndWaitsForItsSignal) {
  put_words(kWork + 392, {0x00200010, 0x30});
  put_words(kWork + 84, {0x02340123, 0x00000FED});
  poke8(kWork + 10, 1);
  poke8(kWork + 166, 0);
  poke8(kWork + 167, 0x80);
  poke16(kWork + 86, 0x234);
  expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, 0x234, 64}}, {"func_80031418"}});
  expect_effect(kWork, {{1220, 4, kSpitObj}, {172, 1, 5}, {10, 1, 2}});
  // The object: routine byte 0, class 46, flags 1, at model part 1's
  // world point, start byte 0, with the beast's angles.
  expect_effect(kSpitObj, {{4, 1, 0}, {2, 1, 46}, {0, 1, 1}, {20, 4, 0x00200010}, {24, 4, 0x30},
                           {12, 1, 0}, {84, 4, 0x02340123}, {88, 4, 0x00000FED}});
  call(kSpit, kWork);
  EXPECT_EQ(peek32(kWork + 1220), kSpitObj);
  EXPECT_EQ(peek8(kSpitObj + 2), 46u);
  EXPECT_EQ(peek_s16(kSpitObj + 22), 32);
  expect_calls({});
  expect_effect(kWork, {});
  call(kSpit, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  poke8(kSpitObj + 12, 1);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 3}, {172, 1, 6}});
  call(kSpit, kWork);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(peek8(kWork + 172), 6u);
}

TEST_F(St06BeastActionsTest, RamCueWithoutAWallOrWhenHitGoesToRecovery) {
  struct row {
    uint16_t flags;
    uint32_t hit;
    uint8_t sub_after;
    size_t strikes;
  };
  const row rows[] = {{0x0026, 0x40, 2, 1}, {0x0026, 0, 3, 0}, {0x0826, 0x40, 3, 0}};
  for (const row& r : rows) {
    import_calls.clear();
    answer_import("func_80049C54", [&](const port_test::import_call&) { return r.hit; });
    attr = 3;
    poke8(kWork + 10, 2);
    poke8(kWork + 166, 1);
    poke16(kWork + 1218, 0);
    poke16(kWork + 1088, r.flags);
    poke8(kWork + 2, 3);
    poke32(0x8009884C, 0x801E4000);
    poke32(0x801E4000 + 4 * 3, 0x801E4100);
    poke8(0x801E4100 + 11, 0x27);
    put_svector(kWork + 20, 610, -480, 220);
    poke16(kWork + 86, 0x300);
    std::vector<port_test::expected_call> made;
    std::vector<field_value> fields;
    if ((r.flags & 0x800) == 0) {
      add(made, wall_calls(0x300, r.hit));
      add(fields, wall_copies(r.hit));
    }
    if (r.strikes) {
      add(made, {{"Swing_Camera2", {16, 1024, 8192, kWork + 20}},
                 {"func_80037738", {r.hit, 0x27}},
                 {"func_80031618"}});
    } else {
      add(fields, {{10, 1, 3}, {172, 1, 10}, {1092, 2, 16}, {1088, 2, r.flags | 0xC0u}});
    }
    expect_calls(made);
    expect_effect(kWork, fields);
    call(kRam, kWork);
    EXPECT_EQ(peek8(kWork + 10), r.sub_after);
    EXPECT_EQ(calls_of("Swing_Camera2").size(), r.strikes);
    if (r.strikes != 0) {
      // The camera shakes at the beast, the wall's cell takes the class's
      // damage, the impact effect is asked for.
      const port_test::call_words shake = calls_of("Swing_Camera2")[0].args;
      EXPECT_EQ(std::vector<uint32_t>(shake.w, shake.w + 4),
                (std::vector<uint32_t>{16, 1024, 8192, kWork + 20}));
      EXPECT_EQ(args_of("func_80037738", 0), std::vector<uint32_t>{r.hit});
      EXPECT_EQ(args_of("func_80037738", 1), std::vector<uint32_t>{0x27});
      EXPECT_EQ(calls_of("func_80031618").size(), 1u);
    }
    if (r.sub_after == 3) { EXPECT_EQ(peek16(kWork + 1088) & 0xC0, 0xC0u); }
  }
}

TEST_F(St06BeastActionsTest, VolleySkipsAMissingProjectile) {
  std::vector<uint32_t> works = {0x8009CF88, 0, 0x8009CF88 + 268 * 2, 0x8009CF88 + 268 * 3,
                                 0x8009CF88 + 268 * 4, 0x8009CF88 + 268 * 5};
  size_t next = 0;
  answer_import("func_80031518", [&](const port_test::import_call&) {
    if (works[next] != 0) as_allocated(works[next], true);
    return works[next++];
  });
  put_words(0x801258D4, {0x03020100, 0x00000504});
  put_words(0x801258C8, {0x00200010, 0x00400030, 0x00600050});
  poke16(kWork + 86, 100);
  poke16(kWork + 84, 0xFF0);  // pitched: the shots' pitch adds it, wrapped
  poke32(kWork + 1164, 0x5A5A5A5A);
  poke32(kWork + 1140, 0x5A5A5A5A);
  // Six allocations; each work given has its turn and its scale built
  // from the beast's scratch angles and scale vector.
  std::vector<port_test::expected_call> made;
  for (uint32_t i = 0; i < works.size(); ++i) {
    const uint32_t w = works[i];
    made.push_back({"func_80031518"});
    if (w == 0) continue;
    // Handed out by the pool (the header cleared, run flags 3) and set up.
    expect_effect(w, merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0},
                              {116, 4, 0}, {120, 4, 0}},
                             shot(i)}));
    made.push_back({"RotMatrixYXZ", {kWork + 1144, w + 140}});
    made.push_back({"ScaleMatrix", {w + 140, kWork + 1152}});
  }
  expect_calls(made);
  // The last shot's angles (pitch 0x50, yaw 100 + 1024 + 2048) and the
  // scale 512 on every axis.
  expect_effect(kWork, {{1144, 2, 0x050}, {1146, 2, 100 + 1024 + 2048}, {1148, 4, 0},
                        {1152, 4, 512}, {1156, 4, 512}, {1160, 4, 512}, {1164, 4, 0}});
  call(kVolleySpawn, kWork);
  EXPECT_EQ(words(kWork + 1152, 4), (std::vector<uint32_t>{512, 512, 512, 0})) << "the scale";
  EXPECT_EQ(peek32(kWork + 1140), 0x5A5A5A5Au);
  EXPECT_EQ(next, 6u);
  EXPECT_EQ(calls_of("RotMatrixYXZ").size(), 5u);
  EXPECT_EQ(peek16(0x8009CF88 + 268 * 5 + 2), 0x0300u);
  EXPECT_EQ(peek32(0x8009CF88 + 268 * 5 + 184), 0x800B5558u);
  EXPECT_EQ(peek16(kWork + 1146), 100u + 1024 + 2048);  // the last shot's yaw
  EXPECT_EQ(peek16(kWork + 1144), 0x050u);  // (0x60 + 0xFF0) & 0xFFF
}

// The idle stands in animation 0 once; the volley turns to the player,
// fires its six projectiles at its animation's end and pauses 90.
TEST_F(St06BeastActionsTest, TheIdleStandsAndTheVolleyFiresThenPauses) {
  constexpr uint32_t kIdle = 0x801177A4, kVolley = 0x80117DF4;
  const struct {
    const char* what;
    uint32_t routine, sub;
    uint32_t turn, control;
    uint32_t sub_after, anim;
    uint16_t flags_after;
    size_t spawned;
  } rows[] = {
      {"idle, first call", kIdle, 0, 0, 0, 1, 0, 0x0026, 0},
      {"idle, later", kIdle, 1, 0, 0x80, 1, 0x44, 0x0006, 0},
      {"volley, first call", kVolley, 0, 0, 0, 1, 1, 0x0026, 0},
      {"volley, turning", kVolley, 1, 64, 0x80, 1, 0x44, 0x0006, 0},
      {"volley, turned, playing", kVolley, 1, uint32_t(-63), 0x10, 1, 0x44, 0x0006, 0},
      {"volley, turned, ended", kVolley, 1, uint32_t(-63), 0x80, 2, 2, 0x0006, 0},
      {"volley, fired at the end", kVolley, 2, 0, 0x80, 3, 3, 0x0006, 6},
      {"volley, firing", kVolley, 2, 0, 0x10, 2, 0x44, 0x0006, 0},
      {"volley, done", kVolley, 3, 0, 0x80, 3, 0x44, 0x0007, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    size_t taken = 0;
    answer_import("func_80031518", [&](const port_test::import_call&) {
      return 0x8009CF88u + 268u * uint32_t(taken++);
    });
    turn = r.turn;
    import_calls.clear();
    poke8(kWork + 10, r.sub);
    poke8(kWork + 167, r.control);
    poke8(kWork + 172, 0x44);
    poke16(kWork + 1088, 0x0006);
    poke16(kWork + 1224, 2);
    poke16(kWork + 1100, 0);
    poke16(kWork + 86, 0x100);
    std::vector<port_test::expected_call> made;
    std::vector<field_value> fields = {{10, 1, r.sub_after}, {172, 1, r.anim},
                                       {1088, 2, r.flags_after},
                                       {1100, 2, r.flags_after & 1 ? 90u : 0u}};
    if (r.routine == kVolley && r.sub == 0) fields.push_back({1224, 2, 0});
    if (r.routine == kVolley && r.sub == 1) {
      made.push_back({"func_80031BEC", {kWork + 20, 0x800B51C4, 0x100, 64}});
      fields.push_back({86, 2, (0x100 + r.turn) & 0xFFF});
    }
    if (r.spawned) {
      // Six shots; the scratch angles and scale are the last one's: pitch
      // the table's sixth offset (the beast unpitched), yaw 0x100 + 1024 +
      // 2048.
      for (uint32_t k = 0; k < 6; ++k) {
        const uint32_t w = 0x8009CF88u + 268u * k;
        expect_effect(w, shot(k));
        add(made, {{"func_80031518"},
                   {"RotMatrixYXZ", {kWork + 1144, w + 140}},
                   {"ScaleMatrix", {w + 140, kWork + 1152}}});
      }
      add(fields, {{1144, 2, peek16(0x801258C8 + 10) & 0xFFF}, {1146, 2, 0xD00}, {1148, 4, 0},
                   {1152, 4, 512}, {1156, 4, 512}, {1160, 4, 512}, {1164, 4, 0}});
    }
    expect_calls(made);
    expect_effect(kWork, fields);
    call(r.routine, kWork);
    EXPECT_EQ(peek8(kWork + 10), r.sub_after);
    EXPECT_EQ(peek8(kWork + 172), r.anim);
    EXPECT_EQ(peek16(kWork + 1088), r.flags_after);
    EXPECT_EQ(taken, r.spawned);
    if (r.routine == kVolley && r.sub == 0) {
      EXPECT_EQ(peek16(kWork + 1224), 0u);
    }
    EXPECT_EQ(peek16(kWork + 1100), r.flags_after & 1 ? 90u : 0u);
  }
}

// The death fall: animation 11, then the fall slowing its drift by half a
// frame and dropping faster by 16 a frame; animation 12 once 11 ends; on
// landing the dust effect at its feet and the end.
TEST_F(St06BeastActionsTest, TheFallDropsFasterAndRaisesDustOnLanding) {
  constexpr uint32_t kFall = 0x80117F4C, kDust = 0x800A3B40;
  answer_import("func_80031618", [this](const port_test::import_call&) {
    effect_allocated(kDust);
    return kDust;
  });
  effect_slot_free(kDust);
  import_calls.clear();
  put_svector(kWork + 20, 830, -440, -260);
  poke8(kWork + 10, 0);
  poke16(kWork + 1088, 0x0006);
  poke32(kWork + 120, 0x12345678);
  expect_calls({});
  expect_effect(kWork, {{172, 1, 11}, {10, 1, 1}, {120, 4, 0}, {1092, 2, 16}, {78, 2, 16},
                        {1088, 2, 0x0026}});
  call(kFall, kWork);
  EXPECT_EQ(peek8(kWork + 172), 11u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek32(kWork + 120), 0u);
  EXPECT_EQ(peek_s16(kWork + 1092), 16);
  EXPECT_EQ(peek_s16(kWork + 78), 16);
  EXPECT_EQ(peek16(kWork + 1088), 0x0026u);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty());

  // In the air: drift 100 and -60 halved, the drop 30 + 16, then 32.
  poke16(kWork + 68, 100);
  poke16(kWork + 72, uint16_t(-60));
  poke16(kWork + 70, 30);
  poke8(kWork + 167, 0x80);
  poke8(kWork + 1209, 0x0F);
  expect_calls({{"func_8002FEA4", {kWork, 50, 46, uint32_t(-30)}}});
  expect_effect(kWork, {{68, 2, 50}, {72, 2, uint16_t(-30)}, {70, 2, 46}, {78, 2, 32},
                        {1092, 2, 15}, {172, 1, 12}});
  call(kFall, kWork);
  EXPECT_EQ(args_of("func_8002FEA4", 1), std::vector<uint32_t>{50});
  EXPECT_EQ(args_of("func_8002FEA4", 2), std::vector<uint32_t>{46});
  EXPECT_EQ(args_of("func_8002FEA4", 3), std::vector<uint32_t>{uint32_t(-30)});
  EXPECT_EQ(peek_s16(kWork + 78), 32);
  EXPECT_EQ(peek_s16(kWork + 1092), 15);
  EXPECT_EQ(peek8(kWork + 172), 12u);
  EXPECT_EQ(peek8(kWork + 10), 1u);

  // Landed: no move, the dust, the end.
  import_calls.clear();
  poke8(kWork + 1209, 0x10);
  // Still falling: drift 25 and -15, the drop 46 + 32, then 48.
  expect_calls({{"func_80031618"}});
  expect_effect(kWork, {{68, 2, 25}, {72, 2, uint16_t(-15)}, {70, 2, 78}, {78, 2, 48},
                        {1092, 2, 14}, {1088, 2, 0x0027}});
  expect_effect(kDust, effect_at(0x0201, kWork + 20));  // the dust at its feet
  call(kFall, kWork);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty());
  EXPECT_EQ(peek16(kWork + 1088) & 1, 1u);
  EXPECT_EQ(peek16(kDust + 12), 0x0201u);
  EXPECT_EQ(peek16(kDust + 2), 0x4280u);
  EXPECT_EQ(peek8(kDust), 5u);
  EXPECT_EQ(bytes(kDust + 56, 8), bytes(kWork + 20, 8));
}

// The impact effect at model part 5 on cue 1, else at part 10.
TEST_F(St06BeastActionsTest, TheImpactEffectSitsOnThePartOfItsCue) {
  constexpr uint32_t kImpact = 0x801187D4, kFx = 0x800A3B40;
  answer_import("func_80031618", [this](const port_test::import_call&) {
    effect_allocated(kFx);
    return kFx;
  });
  put_svector(kWork + 424, 111, -222, 333);
  put_svector(kWork + 464, -444, 555, -666);
  for (const uint32_t cue : {1u, 2u}) {
    SCOPED_TRACE(cue);
    effect_slot_free(kFx);
    poke8(kWork + 166, cue);
    expect_calls({{"func_80031618"}});
    expect_effect(kWork, {});
    expect_effect(kFx, effect_at(0x0101, kWork + (cue == 1 ? 424 : 464)));
    call(kImpact, kWork);
    EXPECT_EQ(peek16(kFx + 12), 0x0101u);
    EXPECT_EQ(peek16(kFx + 2), 0x4280u);
    EXPECT_EQ(peek8(kFx), 5u);
    EXPECT_EQ(bytes(kFx + 56, 8), bytes(kWork + (cue == 1 ? 424 : 464), 8));
  }
}

// The leap's other steps: the wind-up of 31 frames with sound 253, the
// landing with sound 254 on its cue frame and the limbs off at its end,
// the settling toward the player (or home while homing) along the wave
// for 17 frames, and the wall's wait; both end with a pause of 30.
TEST_F(St06BeastActionsTest, TheLeapWindsUpLandsSettlesAndHandsOver) {
  constexpr uint32_t kHome = 0x801258B8;
  put_words(kHome, {0x00110022, 0x00000033});
  put_words(0x800B51C4, {0x02BC01F4, 0x00000320});
  for (uint32_t k = 32; k < 40; ++k) poke16(0x800BBCF8 + 2 * k, 0);
  poke16(0x800BBCF8 + 2 * 32, 1000);  // wave[32 + 0]
  poke16(0x800BBCF8 + 2 * 37, 2000);  // wave[32 + 5]
  const struct {
    const char* what;
    uint32_t sub, cue, control;
    uint16_t flags;
    int16_t counter;
    uint32_t sub_after, anim, next;
    uint16_t flags_after;
    int32_t counter_after, pause;
    std::vector<uint32_t> sounds;
    bool settles;
  } rows[] = {
      {"wind-up starts", 0, 0, 0, 0x0006, 9, 1, 7, 0x77, 0x0026, 29, 0, {253}, false},
      {"winding up", 1, 0, 0, 0x0026, 5, 1, 0x44, 0x77, 0x0026, 4, 0, {}, false},
      {"wound up", 1, 0, 0, 0x0026, 0, 2, 0x44, 0x77, 0x0006, 16, 0, {}, false},
      {"landing cue", 3, 1, 0x10, 0x00E6, 5, 3, 0x44, 0x77, 0x00E6, 5, 0, {254}, false},
      {"landed", 3, 0, 0x80, 0x00E6, 5, 4, 0, 0x77, 0x0026, 16, 0, {}, false},
      {"settling", 4, 0, 0, 0x0026, 5, 4, 0x44, 0x77, 0x0026, 4, 0, {}, true},
      {"settled", 4, 0, 0, 0x0026, 0, 4, 0x44, 6, 0x0027, -1, 30, {}, true},
      {"settled homing", 4, 0, 0, 0x0426, 0, 4, 0x44, 6, 0x0427, -1, 30, {}, true},
      {"at the wall, playing", 5, 0, 0x10, 0x0026, 5, 5, 0x44, 0x77, 0x0026, 5, 0, {}, false},
      {"at the wall, ended", 5, 0, 0x80, 0x0026, 5, 5, 0x44, 5, 0x0027, 5, 30, {}, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    import_calls.clear();
    poke8(kWork + 10, r.sub);
    poke8(kWork + 13, 0x77);
    poke8(kWork + 166, r.cue);
    poke8(kWork + 167, r.control);
    poke8(kWork + 172, 0x44);
    poke16(kWork + 1088, r.flags);
    poke16(kWork + 1092, uint16_t(r.counter));
    poke16(kWork + 1100, 0);
    poke16(kWork + 1224, 2);
    poke16(kWork + 22, uint16_t(-500));
    fill_pattern(kWork + 1168, 8);  // the target point the last settling left
    poke16(kWork + 86, 0x123);
    std::vector<port_test::expected_call> made;
    for (const uint32_t id : r.sounds) made.push_back({"Sound_call2", {id, kWork + 20}});
    std::vector<field_value> fields = {
        {10, 1, r.sub_after}, {172, 1, r.anim},     {13, 1, r.next},
        {1088, 2, r.flags_after}, {1092, 2, uint32_t(r.counter_after)}, {1100, 2, uint32_t(r.pause)}};
    if (r.sub == 0) fields.push_back({1224, 2, 0});
    if (r.settles) {
      const uint32_t target = r.flags & 0x400 ? kHome : 0x800B51C4;
      made.push_back({"func_80031BEC", {kWork + 20, kWork + 1168, 0x123, 32}});
      made.push_back({"func_80048E6C", {kWork}});
      made.push_back({"func_8002FEA4", {kWork, 0, r.counter == 5 ? 255u : 127u, 0}});
      fields.push_back({1168, 4, peek32(target)});
      fields.push_back({1172, 4, peek32(target + 4)});
      fields.push_back({78, 2, 524});
    }
    expect_calls(made);
    expect_effect(kWork, fields);
    call(kLeap, kWork);
    EXPECT_EQ(peek8(kWork + 10), r.sub_after);
    EXPECT_EQ(peek8(kWork + 172), r.anim);
    EXPECT_EQ(peek8(kWork + 13), r.next);
    EXPECT_EQ(peek16(kWork + 1088), r.flags_after);
    EXPECT_EQ(peek_s16(kWork + 1092), r.counter_after);
    EXPECT_EQ(peek16(kWork + 1100), uint32_t(r.pause));
    EXPECT_EQ(args_of("Sound_call2", 0), r.sounds);
    if (!r.sounds.empty()) {
      EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>(r.sounds.size(), kWork + 20));
    }
    if (r.sub == 0) {
      EXPECT_EQ(peek16(kWork + 1224), 0u);
    }
    if (r.settles) {
      // Height term -500 + 1024 - ground 0 = 524; wave[32 + counter]:
      // (1000 x 524) >> 12 = 127 at 0, (2000 x 524) >> 12 = 255 at 5.
      EXPECT_EQ(peek_s16(kWork + 78), 524);
      EXPECT_EQ(args_of("func_8002FEA4", 1), std::vector<uint32_t>{0});
      EXPECT_EQ(args_of("func_8002FEA4", 2), std::vector<uint32_t>{r.counter == 5 ? 255u : 127u});
      EXPECT_EQ(bytes(kWork + 1168, 8), bytes(r.flags & 0x400 ? kHome : 0x800B51C4, 8));
      ASSERT_EQ(calls_of("func_80031BEC").size(), 1u);
      EXPECT_EQ(calls_of("func_80031BEC")[0].args[1], kWork + 1168);
      EXPECT_EQ(calls_of("func_80031BEC")[0].args[3], 32u);
    } else {
      EXPECT_TRUE(calls_of("func_8002FEA4").empty());
    }
  }
}

// The ram's other steps: the charge's start, its end going to the cue
// step, the settling for 17 frames, and the recovery that ends the action
// (the homing bit kept while the homing timer runs).
TEST_F(St06BeastActionsTest, TheRamChargesSettlesAndRecovers) {
  for (uint32_t k = 32; k < 40; ++k) poke16(0x800BBCF8 + 2 * k, 0);
  poke16(0x800BBCF8 + 2 * 35, 3000);  // wave[32 + 3]
  const struct {
    const char* what;
    uint32_t sub, control;
    uint16_t flags, homing;
    int16_t counter;
    uint32_t sub_after, anim;
    uint16_t flags_after;
    int32_t counter_after;
    bool settles;
  } rows[] = {
      {"charge", 0, 0, 0x0006, 0, 3, 1, 8, 0x0026, 3, false},
      {"charge ended", 1, 0x80, 0x0026, 0, 3, 2, 9, 0x0026, 3, false},
      {"settling", 3, 0, 0x00E6, 0, 3, 3, 0x44, 0x00E6, 2, true},
      {"settled", 3, 0, 0x00E6, 0, 0, 4, 0x44, 0x00E6, -1, true},
      {"recovering", 4, 0x10, 0x0CE6, 0, 3, 4, 0x44, 0x0CE6, 3, false},
      {"recovered", 4, 0x80, 0x0CE6, 0, 3, 4, 0x44, 0x0027, 3, false},
      {"recovered, homing on", 4, 0x80, 0x0CE6, 9, 3, 4, 0x44, 0x0427, 3, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    import_calls.clear();
    poke8(kWork + 10, r.sub);
    poke8(kWork + 166, 0);
    poke8(kWork + 167, r.control);
    poke8(kWork + 172, 0x44);
    poke16(kWork + 1088, r.flags);
    poke16(kWork + 1102, r.homing);
    poke16(kWork + 1092, uint16_t(r.counter));
    poke16(kWork + 22, uint16_t(-300));
    poke16(kWork + 86, 0x456);
    const bool turns = r.sub >= 3;
    std::vector<port_test::expected_call> made;
    std::vector<field_value> fields = {{10, 1, r.sub_after},
                                       {172, 1, r.anim},
                                       {1088, 2, r.flags_after},
                                       {1092, 2, uint32_t(r.counter_after)}};
    if (turns) made.push_back({"func_80031BEC", {kWork + 20, 0x800B51C4, 0x456, 32}});
    if (r.settles) {
      made.push_back({"func_80048E6C", {kWork}});
      made.push_back({"func_8002FEA4", {kWork, 0, r.counter == 3 ? 530u : 0u, 0}});
      fields.push_back({78, 2, 724});
    }
    expect_calls(made);
    expect_effect(kWork, fields);
    call(kRam, kWork);
    EXPECT_EQ(peek8(kWork + 10), r.sub_after);
    EXPECT_EQ(peek8(kWork + 172), r.anim);
    EXPECT_EQ(peek16(kWork + 1088), r.flags_after);
    EXPECT_EQ(peek_s16(kWork + 1092), r.counter_after);
    if (r.settles) {
      // -300 + 1024 - ground 0 = 724; (3000 x 724) >> 12 = 530 at 3, 0 at 0.
      EXPECT_EQ(peek_s16(kWork + 78), 724);
      EXPECT_EQ(args_of("func_8002FEA4", 1), std::vector<uint32_t>{0});
      EXPECT_EQ(args_of("func_8002FEA4", 2), std::vector<uint32_t>{r.counter == 3 ? 530u : 0u});
    } else {
      EXPECT_TRUE(calls_of("func_8002FEA4").empty());
    }
    ASSERT_EQ(calls_of("func_80031BEC").size(), turns ? 1u : 0u);
    if (turns) {
      EXPECT_EQ(calls_of("func_80031BEC")[0].args[1], 0x800B51C4u);
      EXPECT_EQ(calls_of("func_80031BEC")[0].args[3], 32u);
    }
  }
}

}  // namespace st06_beast_actions_test
