// The homing shot (q5_shl08) run at its console addresses on a synthetic
// image: the scattered start and its trail history, the link kept or
// dropped, the turn toward the target, the move at the level's speed, the
// end by life or by a touch with its spark, and the four trail lines.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/weapon_fixture.h"

namespace homing_shot_test {

namespace {

using port_test::any_word;
using port_test::expected_call;

// Entries.
constexpr uint32_t kStart = 0x800D8854;
constexpr uint32_t kFly = 0x800D8AE0;
constexpr uint32_t kAttack = 0x800D8E38;
constexpr uint32_t kSparkSpawn = 0x800D8F0C;
constexpr uint32_t kTrailDraw = 0x800D8F98;
// Overlay data.
constexpr uint32_t kSizeRecord = 0x800D90CC;
constexpr uint32_t kSpeeds = 0x800D90D8;
constexpr uint32_t kStateTable = 0x800D90E8;
constexpr uint32_t kSparkSizes = 0x800D90F0;
constexpr uint32_t kColours = 0x800D90F8;
// Weapon 8's level bytes: +0 the spark size, +2 the speed.
constexpr uint32_t kSparkLevel = 0x800B56E4;
constexpr uint32_t kSpeedLevel = 0x800B56E6;

constexpr double kPi = 3.14159265358979323846;

// Three primitives of the frame.
constexpr uint32_t prim(uint32_t k) { return 0x80020000 + 32 * k; }

class HomingShotTest : public port_test::WeaponTest {
 protected:
  HomingShotTest() : WeaponTest(&q5_shl08::kModule, 8) {
    // The trail's packets, each a work the primitive allocator hands out.
    for (uint32_t k = 0; k < 4; ++k) {
      declare_work(prim(k), 32);
      fill_pattern(prim(k), 32);
    }
    answer_import("func_8002F9C4", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8002D4B8", [this](const port_test::import_call&) {
      if (prims.empty()) return 0u;
      const uint32_t p = prims.front();
      prims.pop_front();
      return p;
    });
    answer_import("VectorNormalS", [this](const port_test::import_call& c) {
      const double x = peek_s32(c.args[0]), y = peek_s32(c.args[0] + 4),
                   z = peek_s32(c.args[0] + 8);
      normal_in.push_back({int32_t(x), int32_t(y), int32_t(z)});
      const double len = std::sqrt(x * x + y * y + z * z);
      put_svector(c.args[1], int(std::lround(4096 * x / len)), int(std::lround(4096 * y / len)),
                  int(std::lround(4096 * z / len)));
      return 0u;
    });
    answer_import("OuterProduct12", [this](const port_test::import_call& c) {
      const int64_t ax = peek_s32(c.args[0]), ay = peek_s32(c.args[0] + 4),
                    az = peek_s32(c.args[0] + 8);
      const int64_t bx = peek_s32(c.args[1]), by = peek_s32(c.args[1] + 4),
                    bz = peek_s32(c.args[1] + 8);
      put_vector(c.args[2], int32_t((ay * bz - az * by) >> 12), int32_t((az * bx - ax * bz) >> 12),
                 int32_t((ax * by - ay * bx) >> 12));
      return 0u;
    });
    // The aim's forward vector gets `direction`; any other vector the
    // matrix's product (the turn's cone edges).
    answer_import("ApplyMatrix", [this](const port_test::import_call& c) {
      if (peek_s16(c.args[1]) == 0 && peek_s16(c.args[1] + 2) == 0 &&
          peek_s16(c.args[1] + 4) == -4096) {
        const std::array<int32_t, 3> d = direction.value_or(std::array<int32_t, 3>{0, 0, -4096});
        put_vector(c.args[2], d[0], d[1], d[2]);
        return c.args[2];
      }
      int64_t out[3];
      for (uint32_t i = 0; i < 3; ++i) {
        int64_t s = 0;
        for (uint32_t j = 0; j < 3; ++j)
          s += int64_t(peek_s16(c.args[0] + 2 * (3 * i + j))) * peek_s16(c.args[1] + 2 * j);
        out[i] = s >> 12;
      }
      put_vector(c.args[2], int32_t(out[0]), int32_t(out[1]), int32_t(out[2]));
      return c.args[2];
    });
    map_check(0);
    stats(0x44, 20);
    put_words(kSpeeds, {0x00800064, 0x00000000});  // levels 0..3: 100, 128, 0, 0
    put_words(kSparkSizes, {0x09070503});
    put_words(kColours, {0x00112233, 0x01445566, 0x00778899, 0x00AABBCC, 0x00DDEEFF});
  }

  // A shot in flight at (x, y, z) along the unit direction (dx, dy, dz),
  // its history all at (x, y, z), with `life` frames left.
  void in_flight(int x, int y, int z, int dx, int dy, int dz, int life) {
    flying(kShot, x, y, z, dx, dy, dz, life);
    for (uint32_t k = 0; k < 4; ++k) put_svector(kShot + 212 + 8 * k, x, y, z);
  }
  // Links the shot to slot 2 and its target's point (N, M words).
  void linked(uint32_t n, uint32_t mz) {
    poke8(kShot + 3, 0x80);
    poke8(kShot + 13, 2);
    poke32(kLinkMask, 0xA00000FF);  // slots 0 and 2 taken
    poke32(kShot + 188, n);
    poke32(kShot + 192, mz);
  }
  bool freed() { return peek8(kShot) == 0 && (peek32(kShotPending) & kSlot0Bit) != 0; }
  // The shot's heading in the xz plane, degrees from -z toward +x.
  double degrees() { return std::atan2(peek_s16(kShot + 68), -peek_s16(kShot + 72)) * 180 / kPi; }

  // The fourth halfwords +218, +226 and +234 of the trail history as
  // `in_flight` leaves them (what the slot held).
  std::array<uint32_t, 3> held_fourths() const { return {left16(218), left16(226), left16(234)}; }
  // The trail history's shift over places that `in_flight` filled at one
  // point: only the fourth halfwords move (the newest takes the spawn's
  // +26).
  std::vector<field_value> shifted_fourths() const {
    return {{218, 2, 1}, {226, 2, left16(218)}, {234, 2, left16(226)}, {242, 2, left16(234)}};
  }
  // What a flight frame leaves in a shot that `in_flight` set at `from`: the
  // life, the previous position (its 16.16 words too, and the copies of the
  // spawn's +26 and of +40..+43), the new position in both forms and its
  // copy +172, the segment's follow word, and the trail history newest first
  // (unstated: all four the previous position), each place 8 bytes: the
  // newest takes +20..+27 (its fourth halfword the spawn's +26), the others
  // the fourth halfwords `fourths` the places before them held.
  std::vector<field_value> moved(std::array<int, 3> from, std::array<int, 3> to, uint32_t life,
                                 std::vector<std::array<int, 3>> trail = {},
                                 std::optional<std::array<uint32_t, 3>> fourths = {}) const {
    const auto h = [](int i) { return uint32_t(i) & 0xFFFF; };
    std::vector<field_value> out = {{11, 1, life}, {50, 2, 1}, {64, 4, left32(40)},
                                    {200, 4, 128}};
    if (trail.empty()) trail.assign(4, from);
    const std::array<uint32_t, 3> f = fourths ? *fourths : held_fourths();
    for (uint32_t k = 0; k < 4; ++k) {
      for (uint32_t i = 0; i < 3; ++i) out.push_back({212 + 8 * k + 2 * i, 2, h(trail[k][i])});
      out.push_back({218 + 8 * k, 2, k == 0 ? 1u : f[k - 1]});
    }
    for (uint32_t i = 0; i < 3; ++i) {
      out.push_back({44 + 2 * i, 2, h(from[i])});
      out.push_back({52 + 4 * i, 4, uint32_t(from[i]) << 16});
      out.push_back({20 + 2 * i, 2, h(to[i])});
      out.push_back({28 + 4 * i, 4, uint32_t(to[i]) << 16});
      out.push_back({172 + 2 * i, 2, h(to[i])});
    }
    return out;
  }

  // What the start leaves in a shot that `spawned` set at `p`: thrown along
  // d with `life`, the model's matrix as the library built and scaled it at
  // +140, the position copied to the previous one, to +172 and to all four
  // places of the trail history, the segment's follow word.
  std::vector<field_value> started(std::array<int, 3> p, std::array<int, 3> d, uint32_t life) {
    const auto h = [](int i) { return uint32_t(i) & 0xFFFF; };
    std::vector<field_value> out = {
        {0, 1, 7},  {6, 1, 0x23},           {8, 1, 1},    {11, 1, life},  {50, 2, 1},
        {64, 4, left32(40)}, {76, 4, 0},   {80, 2, 0},   {120, 4, kSizeRecord},
        {124, 2, 0}, {180, 4, 0x00808080}, {196, 4, 0},  {200, 4, 128}};
    for (uint32_t i = 0; i < 3; ++i) {
      for (uint32_t at : {20u, 44u, 172u, 212u, 220u, 228u, 236u})
        out.push_back({at + 2 * i, 2, h(p[i])});
      out.push_back({52 + 4 * i, 4, uint32_t(p[i]) << 16});
      out.push_back({68 + 2 * i, 2, h(d[i])});
    }
    // the fourth halfwords: the spawn's +26
    for (uint32_t at : {218u, 226u, 234u, 242u}) out.push_back({at, 2, 1});
    EXPECT_EQ(rotation.size(), 18u);
    for (uint32_t i = 0; i + 1 < rotation.size(); i += 2)
      out.push_back({140 + i, 2, uint32_t(rotation[i] | rotation[i + 1] << 8)});
    return out;
  }

  // A trail line as the draw fills its primitive: from the newer point n to
  // the older point o, coloured cn with the shaded line's code 0x52 and co,
  // the draw mode 0xE1000020; +20 is left as it was.
  static std::vector<field_value> line(std::array<int, 3> n, std::array<int, 3> o, uint32_t cn,
                                       uint32_t co) {
    const auto xy = [](std::array<int, 3> p) {
      return uint32_t(p[1]) << 16 | (uint32_t(p[0]) & 0xFFFF);
    };
    return {{0, 4, xy(n)}, {4, 4, cn | 0x52000000}, {8, 4, xy(o)}, {12, 4, co},
            {16, 4, (uint32_t(o[2]) & 0xFFFF) | uint32_t(n[2]) << 16}, {24, 4, 0xE1000020}};
  }
  // The impact spark a touch hands its 72-byte work: class 0x80 subtype 2,
  // flags 5, the level's size, an active volume, at the shot's position.
  static std::vector<field_value> spark(uint32_t size, int x, int y, int z) {
    return {{0, 1, 5}, {2, 2, 640}, {13, 1, size}, {14, 1, 1},
            {56, 2, uint16_t(x)}, {58, 2, uint16_t(y)}, {60, 2, uint16_t(z)}};
  }

  std::deque<uint32_t> prims;
  std::vector<std::array<int32_t, 3>> normal_in;
};

// The segment's calls: weapon 8's damage (0x44), then the segment of size
// 48 from the position back to the copy of the previous one.
std::vector<expected_call> attack_calls(uint32_t group, uint32_t damage = 0x44) {
  constexpr uint32_t kShotWork = 0x800BFB20;
  return {{"func_800375D4", {0x800B51B0, 8}},
          {"func_8003430C", {kShotWork + 20, 48, any_word, 48, 512, group, 16, kShotWork + 196,
                             0x88000000 | damage, 0, 128}}};
}
// A flight frame's calls with the touch check first, `between` (the link's
// calls) before the move, then the segment and the trail's four primitives.
std::vector<expected_call> flight_calls(std::vector<expected_call> between = {}) {
  std::vector<expected_call> out = {{"func_80037694", {0x800BFB20, 32}}};
  out.insert(out.end(), between.begin(), between.end());
  for (const expected_call& c : attack_calls(0x4000)) out.push_back(c);
  for (int k = 0; k < 4; ++k) out.push_back({"func_8002D4B8"});
  return out;
}

// The start's calls: the pitch and the two scatter rands, the model's
// matrix at +140 built, applied to the forward vector and scaled, the
// model bound, `link` (the link's release), the life (stat 2 of weapon 8),
// the first segment and sound 301.
std::vector<expected_call> start_calls(std::vector<expected_call> link = {}) {
  constexpr uint32_t kShotWork = 0x800BFB20;
  std::vector<expected_call> out = {{"func_80039B80"},
                                    {"rand"},
                                    {"rand"},
                                    {"RotMatrixYXZ", {any_word, kShotWork + 140}},
                                    {"ApplyMatrix", {kShotWork + 140, any_word, any_word}},
                                    {"ScaleMatrix", {kShotWork + 140, any_word}},
                                    {"func_8002F9C4", {kShotWork, 0}}};
  out.insert(out.end(), link.begin(), link.end());
  out.push_back({"func_80037634", {0x800B51B0, 8}});
  for (const expected_call& c : attack_calls(0x4000)) out.push_back(c);
  out.push_back({"Sound_call2", {301, kShotWork + 20}});
  return out;
}

// The turn's calls: the direction to the target, then the turn of +68
// toward it by at most 15 degrees (sin 1060, cos 0x0F746EA4).
const std::vector<expected_call> kTurnCalls = {
    {"VectorNormalS", {any_word, any_word}},
    {"func_80033F04", {any_word, any_word, 0x800BFB20 + 68, 1060, 0x0F746EA4}}};

// ---- start ------------------------------------------------------------------------------

TEST_F(HomingShotTest, StartScattersTheAimAndFillsTheTrailHistory) {
  struct scatter_case {
    uint32_t r1, r2;
    int pitch, heading;
  };
  const scatter_case cases[] = {{0, 7, 92, 0x23A}, {3, 4, 98, 0x234}, {8, 15, 92, 0x23A}};
  poke8(kAimFlag, 1);
  poke32(kAimPitch, 100);
  direction = {1000, -2000, -3000};
  for (const scatter_case& c : cases) {
    SCOPED_TRACE(c.r1);
    rands = {c.r1, c.r2};
    angles.clear();
    scales.clear();
    matrices.clear();
    poke32(kHitCount, 0);
    empty_sound_queue();
    poke32(kLinkMask, 0xA00000FF);
    spawned(kShot, 100, -50, 200, 0x1234);
    poke8(kShot + 13, 2);
    const std::vector<uint8_t> before = bytes(kShot, 268);
    expect_calls(start_calls());
    call(kStart, kShot);
    EXPECT_TRUE(writes_only(kShot, before, started({100, -50, 200}, {1000, -2000, -3000}, 20)));

    EXPECT_EQ(angles, (std::vector<std::array<int32_t, 3>>{{c.pitch, c.heading, 0}}));
    EXPECT_EQ(matrices, std::vector<uint32_t>{kShot + 140});
    EXPECT_EQ(scales, (std::vector<std::array<int32_t, 3>>{{512, 512, 512}}));
    expect_svector(kShot + 68, 1000, -2000, -3000);
    EXPECT_EQ(peek8(kShot), 0x07u);
    EXPECT_EQ(peek8(kShot + 6), 0x23u);
    EXPECT_EQ(peek8(kShot + 8), 1u);
    EXPECT_EQ(peek8(kShot + 11), 20u) << "life = stat 2";
    EXPECT_EQ(peek32(kLinkMask), 0xA00000FFu) << "the start gives back no slot";
    EXPECT_EQ(peek32(kShot + 120), kSizeRecord);
    EXPECT_EQ(peek16(kShot + 124), 0u);
    EXPECT_EQ(words(kShot + 76, 2), (std::vector<uint32_t>{0, left32(80) & 0xFFFF0000}));
    expect_svector(kShot + 20, 100, -50, 200);
    expect_svector(kShot + 172, 100, -50, 200);
    EXPECT_EQ(bytes(kShot + 52, 16), bytes(kShot + 28, 16));
    for (uint32_t at : {44u, 212u, 220u, 228u, 236u})
      EXPECT_EQ(bytes(kShot + at, 8), bytes(kShot + 20, 8)) << at;
    EXPECT_EQ(peek32(kShot + 180), 0x00808080u);
    EXPECT_EQ(calls_of("func_8002F9C4").back().args[0], kShot);
    EXPECT_EQ(calls_of("func_8002F9C4").back().args[1], 0u);
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{301});
    // The first segment: here back to here, size 48, weapon 8's damage.
    ASSERT_EQ(peek32(kHitCount), 2u);
    EXPECT_EQ(peek16(kHitList + 6), 0x420Cu);
    EXPECT_EQ(peek32(kHitWords), 0x88000044u);
  }
}

// A linked shot keeps its slot while its target showed a volume this frame
// (any non-zero word of the point); a point of all zeros drops the link.
TEST_F(HomingShotTest, StartDropsTheLinkOfATargetThatShowedNoVolume) {
  struct link_case {
    const char* name;
    uint32_t marks, n, mz;
    uint32_t new_marks, mask;
  };
  const link_case cases[] = {
      {"no point", 0x80, 0, 0, 0, 0x800000FF},
      {"a point at x 1", 0x80, 0x00000001, 0, 0x80, 0xA00000FF},
      {"a point at z 5", 0x80, 0, 0x00000005, 0x80, 0xA00000FF},
      {"only the fourth halfword", 0x80, 0, 0x00010000, 0x80, 0xA00000FF},
      {"not linked", 0, 0, 0, 0, 0xA00000FF},
  };
  for (const link_case& c : cases) {
    SCOPED_TRACE(c.name);
    spawned(kShot, 30, -40, 50, 0);
    linked(c.n, c.mz);
    poke8(kShot + 3, c.marks);
    const std::vector<uint8_t> before = bytes(kShot, 268);
    const bool drops = c.marks != c.new_marks;
    expect_calls(start_calls(drops ? std::vector<expected_call>{{"func_800354E0", {2}}}
                                   : std::vector<expected_call>{}));
    call(kStart, kShot);
    std::vector<field_value> effect = started({30, -40, 50}, {0, 0, -4096}, 20);
    if (drops) effect.push_back({3, 1, 0});
    EXPECT_TRUE(writes_only(kShot, before, effect));
    EXPECT_EQ(peek8(kShot + 3), c.new_marks);
    EXPECT_EQ(peek32(kLinkMask), c.mask);
  }
}

// ---- flight -----------------------------------------------------------------------------

// A life of L: L moves, freed in the flight frame after them, where it is,
// without a spark; the main entry runs start and flight with the pass entry.
TEST_F(HomingShotTest, TheLifeEndsTheShotSilently) {
  stats(0x44, 3);
  direction = {4096, 0, 0};
  poke32(kStateTable, kStart);
  poke32(kStateTable + 4, kFly);
  spawned(kShot, 30, -40, 50, 0);
  poke32(kShotPending, 0);
  effects_not_stated(
      "the hit list and the sound queue that the states fill through the table are the main "
      "executable's; StartScattersTheAimAndFillsTheTrailHistory and TheShotMovesAtItsLevelsSpeed "
      "state a start and a flight frame whole");
  const std::vector<uint8_t> before = bytes(kShot, 268);
  // Each frame: the state's routine by its table, then the solid pass's entry.
  expect_calls({{kStart, {kShot}}, {"func_80051BAC", {kShot}}});
  call(kMainEntry, kShot);
  EXPECT_TRUE(writes_only(kShot, before, started({30, -40, 50}, {4096, 0, 0}, 3)));
  // The trail history after flight frame i: the places left, newest first
  // (the start filled every fourth halfword with the spawn's +26).
  const auto trail = [](int i) {
    std::vector<std::array<int, 3>> t(4, {30, -40, 50});
    for (int k = 0; k < i; ++k) t[k] = {30 + 100 * (i - 1 - k), -40, 50};
    return t;
  };
  for (int i = 1; i <= 3; ++i) {
    expect_calls({{kFly, {kShot}}, {"func_80051BAC", {kShot}}});
    expect_effect(kShot, moved({30 + 100 * (i - 1), -40, 50}, {30 + 100 * i, -40, 50}, uint32_t(3 - i),
                               trail(i), std::array<uint32_t, 3>{1, 1, 1}));
    call(kMainEntry, kShot);
    ASSERT_FALSE(freed()) << i;
    EXPECT_EQ(peek_s16(kShot + 20), 30 + 100 * i);
  }
  expect_calls({{kFly, {kShot}}, {"func_80051BAC", {kShot}}});
  std::vector<field_value> last = {{0, 1, 0}, {11, 1, 0xFF}, {44, 2, 330}, {52, 4, 330 << 16}};
  for (uint32_t k = 0; k < 4; ++k) last.push_back({212 + 8 * k, 2, uint32_t(trail(4)[k][0])});
  expect_effect(kShot, last);
  call(kMainEntry, kShot);
  EXPECT_TRUE(freed());
  EXPECT_EQ(peek_s16(kShot + 20), 330) << "no move in the last frame";
  EXPECT_EQ(peek8(kShot + 11), 255u);
  EXPECT_TRUE(calls_of("func_80031618").empty()) << "no spark";
  EXPECT_EQ(calls_of("func_80051BAC").size(), 5u);
}

TEST_F(HomingShotTest, LifeZeroFreesTheShotAndItsLink) {
  struct life_case {
    bool linked;
    uint32_t mask;
  };
  const life_case cases[] = {{true, 0x800000FF}, {false, 0xA00000FF}};
  for (const life_case& c : cases) {
    SCOPED_TRACE(c.linked);
    in_flight(10, 20, 30, 0, 0, -4096, 0);
    linked(0x00010001, 1);
    if (!c.linked) poke8(kShot + 3, 0);
    poke32(kShotPending, 0);
    poke32(kHitCount, 0);
    std::vector<expected_call> calls = {{"func_80037694", {kShot, 32}},
                                        {"func_80031930", {kShot}}};
    if (c.linked) calls.push_back({"func_800354E0", {2}});
    expect_calls(calls);
    // The previous position and the trail history are kept before the life
    // runs out; no move.
    expect_effect(kShot, merged({{{0, 1, 0}, {11, 1, 0xFF},
                                  {44, 2, 10}, {46, 2, 20}, {48, 2, 30}, {50, 2, 1},
                                  {52, 4, 10 << 16}, {56, 4, 20 << 16}, {60, 4, 30 << 16},
                                  {64, 4, left32(40)}},
                                 shifted_fourths()}));
    call(kFly, kShot);
    EXPECT_TRUE(freed());
    EXPECT_EQ(peek32(kLinkMask), c.mask);
    expect_svector(kShot + 20, 10, 20, 30);
    EXPECT_EQ(peek32(kHitCount), 0u);
  }
}

// A touch frees the shot with a spark of its level and gives back its slot;
// the frame still moves it, registers its segment and draws its trail.
TEST_F(HomingShotTest, ATouchEndsTheShotWithASpark) {
  struct touch_case {
    const char* name;
    uint32_t map, contact;
    int level;
    uint32_t fx, spark;
  };
  const touch_case cases[] = {
      {"map contact, level 0", 1, 0, 0, kFx, 3},
      {"solid contact, level 2", 0, 8, 2, kFx, 7},
      {"hit, no free work", 0x7FFF, 0, 0, 0, 0},
  };
  for (const touch_case& c : cases) {
    SCOPED_TRACE(c.name);
    map_check(c.map);
    poke8(kSparkLevel, uint32_t(c.level));
    poke16(kRows + 16, 0x66);  // level 2's damage
    fx = c.fx;
    fill_pattern(kFx, 72);
    fill_pattern(prim(0), 32);
    // The spark where the shot was touched, before its last move; the
    // trail's one line from the moved shot back to where it was.
    if (c.spark != 0) expect_effect(kFx, spark(c.spark, 10, 20, 30));
    expect_effect(prim(0), line({110, 20, 30}, {10, 20, 30}, 0x01445566, 0x00112233));
    in_flight(10, 20, 30, 4096, 0, 0, 5);
    linked(0x00140064, 0x0000001E);  // (100, 20, 30): straight ahead
    poke16(kShot + 124, c.contact);
    poke32(kShotPending, 0);
    poke32(kHitCount, 0);
    prims = {prim(0)};
    // Freed, the slot given back and the spark tried first; then the frame
    // goes on: the turn (straight ahead: the direction kept), the move at
    // 100, the segment and the trail.
    std::vector<expected_call> calls = {{"func_80037694", {kShot, 32}},
                                        {"func_80031930", {kShot}},
                                        {"func_800354E0", {2}},
                                        {"func_80031618"}};
    calls.insert(calls.end(), kTurnCalls.begin(), kTurnCalls.end());
    // The damage is stat 0 at the level byte that sizes the spark.
    for (const expected_call& a : attack_calls(0x4000, c.level == 2 ? 0x66 : 0x44))
      calls.push_back(a);
    for (int k = 0; k < 4; ++k) calls.push_back({"func_8002D4B8"});
    expect_calls(calls);
    std::vector<field_value> effect = moved({10, 20, 30}, {110, 20, 30}, 4);
    effect.push_back({0, 1, 0});
    effect.push_back({68, 2, 4096});
    expect_effect(kShot, effect);
    call(kFly, kShot);
    EXPECT_TRUE(freed());
    EXPECT_EQ(peek32(kLinkMask), 0x800000FFu);
    expect_svector(kShot + 20, 110, 20, 30);
    EXPECT_EQ(peek32(kHitCount), 2u);
    EXPECT_TRUE(prims.empty()) << "the trail is drawn";
    if (c.spark == 0) {
      EXPECT_EQ(peek8(kFx), pattern_at(0));
      continue;
    }
    EXPECT_EQ(peek8(kFx), 5u);
    EXPECT_EQ(peek16(kFx + 2), 0x0280u);
    EXPECT_EQ(peek8(kFx + 13), c.spark);
    EXPECT_EQ(peek8(kFx + 14), 1u);
    expect_svector(kFx + 56, 10, 20, 30);
    EXPECT_EQ(peek16(kFx + 62), pattern_word_at(62) & 0xFFFF);
  }
  for (const port_test::import_call& c : calls_of("func_80037694")) EXPECT_EQ(c.args[1], 32u);
}

TEST_F(HomingShotTest, ATouchInTheLastFrameOfLifeFreesTwice) {
  map_check(1);
  in_flight(7, -8, 9, 4096, 0, 0, 0);
  linked(1, 1);
  fill_pattern(kFx, 72);
  expect_effect(kFx, spark(3, 7, -8, 9));  // level 0's size
  expect_calls({{"func_80037694", {kShot, 32}},
                {"func_80031930", {kShot}},
                {"func_800354E0", {2}},
                {"func_80031618"},
                {"func_80031930", {kShot}},
                {"func_800354E0", {2}}});
  expect_effect(kShot, merged({{{0, 1, 0}, {11, 1, 0xFF},
                                {44, 2, 7}, {46, 2, 0xFFF8}, {48, 2, 9}, {50, 2, 1},
                                {52, 4, 7 << 16}, {56, 4, uint32_t(-8) << 16}, {60, 4, 9 << 16},
                                {64, 4, left32(40)}},
                               shifted_fourths()}));
  call(kFly, kShot);
  EXPECT_EQ(calls_of("func_80031930").size(), 2u);
  EXPECT_EQ(calls_of("func_800354E0").size(), 2u);
  EXPECT_EQ(peek32(kLinkMask), 0x800000FFu);
  EXPECT_EQ(peek8(kFx), 5u) << "one spark";
  expect_svector(kShot + 20, 7, -8, 9);
}

// The level's speed along the unit direction: L units a frame.
TEST_F(HomingShotTest, TheShotMovesAtItsLevelsSpeed) {
  struct speed_case {
    int level;
    std::array<int, 3> dir, pos;
  };
  const speed_case cases[] = {
      {0, {4096, 0, 0}, {110, 20, 30}},
      {1, {0, -4096, 0}, {10, -108, 30}},
      {0, {2048, 0, -2048}, {60, 20, -20}},
      {2, {4096, 0, 0}, {10, 20, 30}},
  };
  for (const speed_case& c : cases) {
    SCOPED_TRACE(c.level);
    poke8(kSpeedLevel, uint32_t(c.level));
    in_flight(10, 20, 30, c.dir[0], c.dir[1], c.dir[2], 5);
    expect_calls(flight_calls());
    expect_effect(kShot, moved({10, 20, 30}, c.pos, 4));
    call(kFly, kShot);
    expect_svector(kShot + 20, c.pos[0], c.pos[1], c.pos[2]);
    expect_svector(kShot + 172, c.pos[0], c.pos[1], c.pos[2]);
    expect_svector(kShot + 44, 10, 20, 30);
    EXPECT_EQ(peek8(kShot + 11), 4u);
  }
}

// ---- steering ---------------------------------------------------------------------------

TEST_F(HomingShotTest, AShotWithoutALinkFliesStraight) {
  in_flight(30, -40, 50, 0, 0, -4096, 5);
  poke32(kShot + 188, 0x00000FA0);  // a point that is no target's
  poke32(kShot + 192, 0);
  std::array<uint32_t, 3> fourths = held_fourths();
  for (int i = 0; i < 3; ++i) {
    expect_calls(flight_calls());
    // The history moves back a place a frame behind the place left, with
    // its fourth halfwords.
    std::vector<std::array<int, 3>> trail(4, {30, -40, 50});
    for (int k = 0; k <= i; ++k) trail[k] = {30, -40, 50 - 100 * (i - k)};
    expect_effect(kShot, moved({30, -40, 50 - 100 * i}, {30, -40, 50 - 100 * (i + 1)}, uint32_t(4 - i),
                               trail, fourths));
    call(kFly, kShot);
    fourths = {1, fourths[0], fourths[1]};
  }
  expect_svector(kShot + 68, 0, 0, -4096);
  EXPECT_TRUE(calls_of("func_80033F04").empty());
  EXPECT_EQ(peek_s16(kShot + 24), 50 - 300);
}

// A target that registered no volume this frame (point all zeros) drops the
// link; the shot goes on straight.
TEST_F(HomingShotTest, ATargetWithoutAPointDropsTheLink) {
  in_flight(30, -40, 50, 0, 0, -4096, 5);
  linked(0, 0);
  expect_calls(flight_calls({{"func_800354E0", {2}}}));
  std::vector<field_value> effect = moved({30, -40, 50}, {30, -40, -50}, 4);
  effect.push_back({3, 1, 0});
  expect_effect(kShot, effect);
  call(kFly, kShot);
  EXPECT_EQ(peek8(kShot + 3), 0u);
  EXPECT_EQ(peek32(kLinkMask), 0x800000FFu);
  expect_svector(kShot + 68, 0, 0, -4096);
  EXPECT_TRUE(calls_of("func_80033F04").empty());
  EXPECT_EQ(peek_s16(kShot + 24), -50);
}

// The vector to the target from the last position, quartered when a
// component lies beyond +-26750, so a far target is steered toward as a
// near one; the turn is asked for at most 15 degrees.
TEST_F(HomingShotTest, TheTurnAimsAtTheTargetsPointFromTheLastPosition) {
  struct aim_case {
    const char* name;
    std::array<int, 3> target;
    std::array<int32_t, 3> to_target;
  };
  const aim_case cases[] = {
      {"near", {1100, 150, -1700}, {1000, -50, -2000}},
      {"26750 on x is near", {26850, 200, 300}, {26750, 0, 0}},
      {"26751 on x is far", {26851, 196, 300}, {6687, -1, 0}},
      {"far below on y", {100, -26551, 299}, {0, -6688, -1}},
  };
  poke8(kSpeedLevel, 2);  // standing still
  for (const aim_case& c : cases) {
    SCOPED_TRACE(c.name);
    in_flight(100, 200, 300, 0, 0, -4096, 5);
    linked((uint32_t(c.target[1]) << 16) | (uint32_t(c.target[0]) & 0xFFFF),
           uint32_t(c.target[2]) & 0xFFFF);
    normal_in.clear();
    answer_import("func_80033F04", [this](const port_test::import_call& t) {
      EXPECT_EQ(t.args[2], kShot + 68);
      EXPECT_EQ(t.args[3], 1060u);
      EXPECT_EQ(t.args[4], 0x0F746EA4u);
      put_svector(t.args[0], 1, 2, 3);
      return t.args[0];
    });
    expect_calls(flight_calls(kTurnCalls));
    std::vector<field_value> effect = moved({100, 200, 300}, {100, 200, 300}, 4);
    for (const field_value& f : std::vector<field_value>{{68, 2, 1}, {70, 2, 2}, {72, 2, 3}})
      effect.push_back(f);
    expect_effect(kShot, effect);
    call(kFly, kShot);
    EXPECT_EQ(normal_in, (std::vector<std::array<int32_t, 3>>{c.to_target}));
    expect_svector(kShot + 68, 1, 2, 3);
    EXPECT_EQ(peek8(kShot + 3), 0x80u);
  }
}

// A target 10 degrees off the flight is met at once (the cone clamp hands
// back the target's direction).
TEST_F(HomingShotTest, TenDegreesAreClosedInOneFrame) {
  poke8(kSpeedLevel, 2);
  in_flight(30, -40, 50, 0, 0, -4096, 5);
  // 20000 away, 10 degrees to +x: (3473, 0, -19696) from the shot.
  linked(uint32_t(-40) << 16 | uint32_t(30 + 3473), uint32_t(50 - 19696) & 0xFFFF);
  expect_calls(flight_calls(kTurnCalls));
  std::vector<field_value> effect = moved({30, -40, 50}, {30, -40, 50}, 4);
  for (const field_value& f : std::vector<field_value>{{68, 2, 711}, {70, 2, 0}, {72, 2, 0xF03E}})
    effect.push_back(f);
  expect_effect(kShot, effect);
  call(kFly, kShot);
  expect_svector(kShot + 68, 711, 0, -4034);
}

// The landed turn toward a target whose direction stays fixed: a gap over
// 15 degrees turns by atan(tan 15 x sin gap), as the cone's side vector is
// only sin gap long, so 40 degrees go 9.77, 7.68, 5.86, 4.40 (gaps 30.23,
// 22.55, 16.68, 12.28) and the fifth frame, within 15, meets the target.
TEST_F(HomingShotTest, FortyDegreesAreClosedInFiveFrames) {
  poke8(kSpeedLevel, 2);
  in_flight(30, -40, 50, 0, 0, -4096, 5);
  const double target = 40 * kPi / 180;
  linked(uint32_t(-40) << 16 | uint32_t(30 + std::lround(20000 * std::sin(target))),
         uint32_t(50 + std::lround(-20000 * std::cos(target))) & 0xFFFF);
  const double expected[] = {9.77, 17.46, 23.32, 27.72, 40};
  uint32_t life = 5;
  std::array<uint32_t, 3> fourths = held_fourths();
  for (double e : expected) {
    const std::vector<uint8_t> before = bytes(kShot, 268);
    expect_calls(flight_calls(kTurnCalls));
    call(kFly, kShot);
    EXPECT_NEAR(degrees(), e, 0.1);
    // Standing still: but for the turned direction (its angle checked
    // above, in the xz plane), the frame's fields as any flight frame's.
    std::vector<field_value> effect = moved({30, -40, 50}, {30, -40, 50}, --life, {}, fourths);
    for (const field_value& f : std::vector<field_value>{
             {68, 2, peek16(kShot + 68)}, {70, 2, 0}, {72, 2, peek16(kShot + 72)}})
      effect.push_back(f);
    EXPECT_TRUE(writes_only(kShot, before, effect));
    fourths = {1, fourths[0], fourths[1]};
  }
  EXPECT_EQ(calls_of("OuterProduct12").size(), 8u) << "two per turn that is clamped";
}

// ---- attack, spark, trail ---------------------------------------------------------------

TEST_F(HomingShotTest, TheSegmentRunsBackToThePreviousPositionInTheOwnersGroup) {
  in_flight(5, 6, 7, 0, 0, 0, 5);
  put_svector(kShot + 44, 1, 2, 3);
  poke16(kShot + 50, 0x7777);
  poke8(kShot + 12, 1);
  expect_calls(attack_calls(0x6000));
  expect_effect(kShot, {{200, 4, 128}});
  call(kAttack, kShot);
  expect_svector(kHitList, 5, 6, 7);
  EXPECT_EQ(peek16(kHitList + 6), 0x620Cu);
  expect_svector(kHitList + 12, 1, 2, 3);
  EXPECT_EQ(peek32(kHitWords), 0x88000044u);
}

TEST_F(HomingShotTest, TheSparkTakesTheLevelsSize) {
  poke8(kSparkLevel, 3);
  in_flight(-5, 6, -7, 0, 0, 0, 5);
  fill_pattern(kFx, 72);
  expect_calls({{"func_80031618"}});
  expect_effect(kShot, {});
  expect_effect(kFx, spark(9, -5, 6, -7));
  call(kSparkSpawn, kShot);
  EXPECT_EQ(peek8(kFx), 5u);
  EXPECT_EQ(peek8(kFx + 13), 9u);
  expect_svector(kFx + 56, -5, 6, -7);
}

// Lines k = 0..3 from point k to point k + 1 (the shot, then the history),
// coloured c(k+1) | 0x52000000 to ck; a line without a primitive is left out.
TEST_F(HomingShotTest, TheTrailDrawsFourFadingLines) {
  in_flight(1, 2, 3, 0, 0, 0, 5);
  put_svector(kShot + 212, 11, 12, 13);
  put_svector(kShot + 220, 21, 22, 23);
  put_svector(kShot + 228, 31, -32, 33);
  put_svector(kShot + 236, 41, 42, -43);
  for (uint32_t k = 0; k < 3; ++k) fill_pattern(prim(k), 32);
  prims = {prim(0), 0, prim(1), prim(2)};
  expect_calls({{"func_8002D4B8"}, {"func_8002D4B8"}, {"func_8002D4B8"}, {"func_8002D4B8"}});
  expect_effect(kShot, {});
  expect_effect(prim(0), line({1, 2, 3}, {11, 12, 13}, 0x01445566, 0x00112233));
  expect_effect(prim(1), line({21, 22, 23}, {31, -32, 33}, 0x00AABBCC, 0x00778899));
  expect_effect(prim(2), line({31, -32, 33}, {41, 42, -43}, 0x00DDEEFF, 0x00AABBCC));
  call(kTrailDraw, kShot);
  const uint32_t kept = pattern_word_at(20);  // +20 is not written
  EXPECT_EQ(words(prim(0), 7), (std::vector<uint32_t>{0x00020001, 0x53445566, 0x000C000B,
                                                       0x00112233, 0x0003000D, kept,
                                                       0xE1000020}));
  EXPECT_EQ(words(prim(1), 7), (std::vector<uint32_t>{0x00160015, 0x52AABBCC, 0xFFE0001F,
                                                       0x00778899, 0x00170021, kept,
                                                       0xE1000020}));
  EXPECT_EQ(words(prim(2), 7), (std::vector<uint32_t>{0xFFE0001F, 0x52DDEEFF, 0x002A0029,
                                                       0x00AABBCC, 0x0021FFD5, kept,
                                                       0xE1000020}));
  EXPECT_EQ(calls_of("func_8002D4B8").size(), 4u);
}

// In the first flight frame three of the four lines still have no length.
TEST_F(HomingShotTest, TheFirstFlightFramesTrailFromTheStart) {
  direction = {4096, 0, 0};
  spawned(kShot, 5, -6, 7, 0);
  const std::vector<uint8_t> before = bytes(kShot, 268);
  expect_calls(start_calls());
  call(kStart, kShot);
  EXPECT_TRUE(writes_only(kShot, before, started({5, -6, 7}, {4096, 0, 0}, 20)));
  for (uint32_t k = 0; k < 4; ++k) fill_pattern(prim(k), 32);
  prims = {prim(0), prim(1), prim(2), prim(3)};
  expect_calls(flight_calls());
  expect_effect(kShot, moved({5, -6, 7}, {105, -6, 7}, 19, {}, std::array<uint32_t, 3>{1, 1, 1}));
  // The moved shot back to the start, then three lines at the start.
  const uint32_t colours[] = {0x00112233, 0x01445566, 0x00778899, 0x00AABBCC, 0x00DDEEFF};
  expect_effect(prim(0), line({105, -6, 7}, {5, -6, 7}, colours[1], colours[0]));
  for (uint32_t k = 1; k < 4; ++k)
    expect_effect(prim(k), line({5, -6, 7}, {5, -6, 7}, colours[k + 1], colours[k]));
  call(kFly, kShot);
  EXPECT_EQ(peek32(prim(0)), 0xFFFA0069u);
  EXPECT_EQ(peek32(prim(0) + 8), 0xFFFA0005u);
  for (uint32_t k = 1; k < 4; ++k) {
    EXPECT_EQ(peek32(prim(k)), 0xFFFA0005u) << k;
    EXPECT_EQ(peek32(prim(k) + 8), 0xFFFA0005u) << k;
  }
}

}  // namespace

}  // namespace homing_shot_test
