// The lake swimmer: start-up from its placement bytes, the run (10/10:
// 8 to 160, distance by speed >> 4) and its skips (+12/+13 = 0), the
// behaviour changes, hits, the emerge's 17 frames from y = 0, the first
// attack after 45 frames, the spit's 48-frame sweep, the volley, the leave
// and the die's sink speeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0b/st0b_fixture.h"

namespace lake_swimmer_test {

constexpr uint32_t kMain = 0x8010B4BC;
constexpr uint32_t kInit = 0x8010B6D8;
constexpr uint32_t kColourSet = 0x8010B8D4;
constexpr uint32_t kAct = 0x8010B914;
constexpr uint32_t kDamage = 0x8010BAFC;
constexpr uint32_t kSwim = 0x8010BBA0;
constexpr uint32_t kBob = 0x8010BE88;
constexpr uint32_t kEmerge = 0x8010BED8;
constexpr uint32_t kWatch = 0x8010C060;
constexpr uint32_t kVolley = 0x8010C264;
constexpr uint32_t kSpit = 0x8010C3B0;
constexpr uint32_t kLeave = 0x8010C69C;
constexpr uint32_t kDie = 0x8010C8C0;
constexpr uint32_t kRelease = 0x8010CC38;

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kExt = kWork + 776;
constexpr uint32_t kFx = 0x800A3B40;
constexpr uint32_t kShot = 0x8009CF88;
constexpr uint32_t kTables = 0x801E0000;

class LakeSwimmerTest : public st0b_fixture::St0bTest {
 protected:
  LakeSwimmerTest() {
    also_writes(0x1F800140, 8);  // the pose scratch's angle entry of the spitter's head (part 3)
    record({"func_80036478", "func_8002F9C4", "func_8002FEA4", "Sound_call2", "func_80032538",
            "func_80032304", "func_8003346C", "func_80032488", "func_800322A8", "func_80030058",
            "func_80030150", "func_800341BC", "func_80036470", "RotMatrixYXZ", "ScaleMatrix",
            "func_80031824", "rand", "func_80031BEC"});
    answer_import("func_80031618", [this](const port_test::import_call&) { return fx_answer; });
    answer_import("func_80031518", [this](const port_test::import_call&) { return shot_answer; });
    answer_import("func_800364B0", [this](const port_test::import_call&) { return in_zone; });
    answer_import("func_8003648C", [this](const port_test::import_call&) { return in_zone; });
    answer_import("func_800310CC", [this](const port_test::import_call&) { return head_to_player; });
    // The swimmer as the lake battle's spawner places it in a 960-byte
    // slot an earlier work used: the kit's pattern, the slot id, the
    // header the allocator clears, running (+0 = 1), class 44.
    fill_pattern(kWork, 960);
    poke8(kWork + 1, 32);
    as_allocated(kWork, true);
    fill_pattern(kFx, 72 * 3);  // the effects and shots the stand-ins hand out
    fill_pattern(kShot, 268);
    poke8(kWork, 1);
    poke8(kWork + 2, 44);
    poke32(0x80098844 + 4 * 44, 0x80170000);
    poke8(0x80170000 + 8, 6);  // 24 hit points
    for (uint32_t i = 0; i < 5; ++i) poke32(0x8011B410 + 4 * i, kTables + 4 * i);
    for (uint32_t i = 0; i < 3; ++i) poke32(0x8011B404 + 4 * i, kTables + 0x100 + 4 * i);
  }
  uint32_t flags() { return peek16(kWork + 796); }
  // The four part records at depth y, x and z off the origin (their colour
  // halfwords as the last frame left them).
  void parts_at(int y) {
    for (int k = 0; k < 4; ++k) put_halves(kWork + 384 + 8 * uint32_t(k), {100 + k, y, -200 - k});
  }
  // The start-up from placement bytes all 0 at heading 0 and y 0 (on the
  // water line), stated whole (StartUpFromThePlacementBytes states the
  // others): no run, no circle, cooldown 45, the swimmer 256 under water.
  void start_plain() {
    poke32(kWork + 12, 0);
    poke16(kWork + 22, 0);
    poke16(kWork + 86, 0);
    expect_calls({{"func_80036478", {kWork + 836, 10, 0}}, {"func_8002F9C4", {kWork, kWork + 3}}});
    expect_effect(kWork, {{8, 4, 1}, {22, 2, 256}, {32, 4, 256u << 16}, {68, 2, 0},
                          {100, 4, 0}, {120, 4, 0}, {110, 2, 24}, {176, 2, 24}, {178, 2, 24},
                          {172, 1, 0}, {173, 1, 0xFF}, {344, 2, 512}, {346, 2, 512},
                          {348, 2, 512}, {350, 2, 0x4210}, {796, 2, 0x0008}, {800, 2, 0},
                          {802, 2, 0x800}, {804, 2, 0}, {806, 2, 0}, {808, 2, 0}, {810, 2, 0},
                          {812, 4, 45}, {816, 2, 0}, {828, 4, 0}, {832, 4, 0}});
    call(kInit, kWork, kExt);
  }
  uint32_t fx_answer = 0;
  uint32_t shot_answer = 0;
  uint32_t in_zone = 0;
  uint32_t head_to_player = 0;
};

TEST_F(LakeSwimmerTest, StartUpFromThePlacementBytes) {
  const struct {
    uint32_t b12, b13, b14, b15;
    int top, run, kind, frames, delay;
    uint32_t flags;
  } cases[] = {
      {10, 10, 0, 3, 160, 1000, 0, 0, 60, 0x0008},
      {0xFE, 5, 5, 0, -32, 500, 1, 512, 0, 0x0088},
      {1, 1, 2, 0xFF, 16, 100, 2, 256, -20, 0x0108},
  };
  for (const auto& c : cases) {
    poke32(kWork + 12, c.b12 | c.b13 << 8 | c.b14 << 16 | c.b15 << 24);
    put_halves(kWork + 20, {300, 0, -500});  // on the water line
    poke16(kWork + 86, 100);
    fill_pattern(kWork + 344, 6);  // the scale an earlier case's start-up wrote, gone
    expect_calls({{"func_80036478", {kWork + 836, 10, 0}}, {"func_8002F9C4", {kWork, kWork + 3}}});
    expect_effect(kWork, {{8, 4, 1},  // mode 1, behaviour, step and swim step 0
                          {22, 2, 256}, {32, 4, 256u << 16},
                          {68, 2, 0}, {100, 4, 0}, {120, 4, 0},
                          {110, 2, 24}, {176, 2, 24}, {178, 2, 24},
                          {172, 1, 0}, {173, 1, 0xFF},
                          {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210},
                          {796, 2, c.flags},
                          {800, 2, 0}, {802, 2, 0x864},
                          {804, 2, uint32_t(c.run) & 0xFFFF}, {806, 2, uint32_t(c.top) & 0xFFFF},
                          {808, 2, uint32_t(c.kind)}, {810, 2, uint32_t(c.frames)},
                          {812, 4, 45}, {816, 2, uint32_t(c.delay) & 0xFFFF},
                          {828, 4, 0}, {832, 4, 0}});
    call(kInit, kWork, kExt);
    EXPECT_EQ(words(kWork + 344, 1), std::vector<uint32_t>{0x02000200u}) << "scale 512";
    EXPECT_EQ(peek16(kWork + 348), 0x200u);
    EXPECT_EQ(peek_s16(kWork + 806), c.top);
    EXPECT_EQ(peek_s16(kWork + 804), c.run);
    EXPECT_EQ(peek_s16(kWork + 808), c.kind);
    EXPECT_EQ(peek_s16(kWork + 810), c.frames);
    EXPECT_EQ(peek_s16(kWork + 816), c.delay);
    EXPECT_EQ(flags(), c.flags);
    EXPECT_EQ(peek16(kWork + 802), 100u ^ 0x800u);
    EXPECT_EQ(peek32(kWork + 812), 45u) << "cooldown 45, bob phase 0";
    EXPECT_EQ(peek_s16(kWork + 22), 256) << "under water";
    EXPECT_EQ(peek32(kWork + 32), 256u << 16);
    EXPECT_EQ(peek32(kWork + 8), 1u);
    EXPECT_EQ(peek16(kWork + 110), 24u);
    EXPECT_EQ(peek16(kWork + 176), 24u);
  }
}

TEST_F(LakeSwimmerTest, RunOf10By10AcceleratesTo160) {
  poke8(kWork + 11, 0);
  poke16(kWork + 796, 0x0008);  // as the start-up leaves it without a circle
  poke16(kWork + 806, 160);
  poke16(kWork + 804, 1000);
  // The start: speed 8, the run, and two wakes asked for (none free).
  expect_calls({{"func_80031618"}, {"func_80031618"}});
  expect_effect(kWork, {{11, 1, 1}, {68, 2, 8}});
  call(kSwim, kWork, kExt);
  std::vector<int> speeds{peek_s16(kWork + 68)};
  std::vector<int> left{peek_s16(kWork + 804)};
  // Each run frame: 8 faster up to the top, the move, the distance less
  // speed >> 4; at 0 or less (no circle) the braking.
  int speed = 8, distance = 1000;
  while (peek8(kWork + 11) == 1 && speeds.size() < 200) {
    speed = speed < 160 ? speed + 8 : 160;
    distance -= speed >> 4;
    expect_calls({{"func_8002FEA4", {kWork, uint32_t(speed), 0, 0}}});
    expect_effect(kWork, {{11, 1, distance <= 0 ? 3u : 1u}, {68, 2, uint32_t(speed)},
                          {804, 2, uint32_t(distance) & 0xFFFF}});
    call(kSwim, kWork, kExt);
    speeds.push_back(peek_s16(kWork + 68));
    left.push_back(peek_s16(kWork + 804));
  }
  EXPECT_EQ(std::vector<int>(speeds.begin(), speeds.begin() + 3), (std::vector<int>{8, 16, 24}));
  EXPECT_EQ(speeds[19], 160);
  EXPECT_EQ(speeds[25], 160);
  EXPECT_EQ(left[0], 1000) << "nothing on the first frame";
  EXPECT_EQ(left[25] - left[26], 10);
  EXPECT_EQ(peek8(kWork + 11), 3u) << "no circle: braking";
}

TEST_F(LakeSwimmerTest, ZeroPlacementSkipsTheRun) {
  const struct {
    uint32_t circle_flag;
    uint32_t step;
    uint32_t flags_after;
    uint32_t speed;
  } cases[] = {{0, 4, 0x0201, 0}, {0x0080, 2, 0x00C0, 251}};
  for (const auto& c : cases) {
    poke16(kWork + 806, 0);
    poke16(kWork + 804, 1000);
    poke8(kWork + 11, 0);
    poke16(kWork + 796, 0x0040 | c.circle_flag);
    poke16(kWork + 808, 1);
    fx_answer = 0;
    // A circle asks for the two wakes; the full pool skips both.
    if (c.circle_flag != 0)
      expect_calls({{"func_80031618"}, {"func_80031618"}});
    else
      expect_calls({});
    expect_effect(kWork, {{11, 1, c.step}, {68, 2, c.speed}, {796, 2, c.flags_after}});
    call(kSwim, kWork, kExt);
    EXPECT_EQ(peek8(kWork + 11), c.step);
    EXPECT_EQ(flags(), c.flags_after) << "wake made and cleared";
  }
  EXPECT_EQ(peek16(kWork + 68), 251u);
}

// After the run the circle: its speed and turn by the kind, the heading up
// with 0x0080 and down with 0x0100, kept to 12 bits, one frame fewer each
// frame; then braking by 16 after each move, and the end.
TEST_F(LakeSwimmerTest, TheCircleTurnsByItsKindThenBrakes) {
  const struct {
    uint32_t kind, circle_flag, heading;
    int speed;
    uint32_t headings[2];
    int brake_moves;
  } cases[] = {
      {1, 0x0080, 4095, 251, {1, 3}, 16},
      {2, 0x0100, 4, 151, {4092, 4084}, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    import_calls.clear();
    poke8(kWork + 11, 1);
    poke16(kWork + 68, 160);
    poke16(kWork + 806, 160);
    poke16(kWork + 804, 10);
    poke16(kWork + 808, c.kind);
    poke16(kWork + 810, 2);
    poke16(kWork + 86, c.heading);
    poke16(kWork + 796, 0x0042 | c.circle_flag);
    // The run's last frame: 10 units left, 10 a frame at top speed.
    auto moves_at = [this](int speed) {
      expect_calls({{"func_8002FEA4", {kWork, uint32_t(speed), 0, 0}}});
    };
    moves_at(160);
    expect_effect(kWork, {{11, 1, 2}, {68, 2, uint32_t(c.speed)}, {804, 2, 0}});
    call(kSwim, kWork, kExt);
    EXPECT_EQ(peek8(kWork + 11), 2u);
    EXPECT_EQ(peek_s16(kWork + 68), c.speed);
    EXPECT_EQ(peek_s16(kWork + 804), 0);
    EXPECT_EQ(peek16(kWork + 86), c.heading) << "no turn on the run's frame";
    for (uint32_t i = 0; i < 2; ++i) {
      poke16(kWork + 68, 7);  // the circle sets its own speed
      moves_at(c.speed);
      expect_effect(kWork, {{68, 2, uint32_t(c.speed)}, {86, 2, c.headings[i]}, {810, 2, 1 - i}});
      call(kSwim, kWork, kExt);
      EXPECT_EQ(peek16(kWork + 86), c.headings[i]);
      EXPECT_EQ(peek_s16(kWork + 810), int(1 - i));
      EXPECT_EQ(peek_s16(kWork + 68), c.speed);
    }
    expect_calls({});
    expect_effect(kWork, {{11, 1, 3}});
    call(kSwim, kWork, kExt);
    EXPECT_EQ(peek8(kWork + 11), 3u) << "no frames left";
    EXPECT_EQ(peek16(kWork + 86), c.headings[1]);
    const size_t moves_before = calls_of("func_8002FEA4").size();
    EXPECT_EQ(moves_before, 3u);
    // Braking: a move at the speed, then 16 less; below 1 the end.
    int frames = 0;
    int speed = c.speed;
    while (peek8(kWork + 11) == 3 && frames < 40) {
      if (speed >= 1) {
        moves_at(speed);
        speed -= 16;
        expect_effect(kWork, {{68, 2, uint32_t(speed) & 0xFFFF}});
      } else {
        expect_calls({});
        expect_effect(kWork, {{11, 1, 4}});
      }
      call(kSwim, kWork, kExt);
      ++frames;
    }
    const auto moves = calls_of("func_8002FEA4");
    ASSERT_EQ(int(moves.size() - moves_before), c.brake_moves);
    EXPECT_EQ(frames, c.brake_moves + 1);
    for (size_t i = 0; i < moves.size(); ++i) {
      const int expected = i == 0 ? 160 : i < 3 ? c.speed : c.speed - 16 * int(i - 3);
      EXPECT_EQ(moves[i].args[0], kWork);
      EXPECT_EQ(int32_t(moves[i].args[1]), expected) << i;
      EXPECT_EQ(moves[i].args[2], 0u);
      EXPECT_EQ(moves[i].args[3], 0u);
    }
    EXPECT_EQ(peek_s16(kWork + 68), c.speed - 16 * c.brake_moves);
    expect_calls({});
    expect_effect(kWork, {{796, 2, 0x0203u | c.circle_flag}});
    call(kSwim, kWork, kExt);
    EXPECT_EQ(flags(), 0x0203u | c.circle_flag);
  }
  // A run that ends without a circle brakes; a circle with no frames brakes
  // at once.
  poke8(kWork + 11, 1);
  poke16(kWork + 68, 160);
  poke16(kWork + 804, 10);
  poke16(kWork + 796, 0x0040);
  expect_calls({{"func_8002FEA4", {kWork, 160, 0, 0}}});
  expect_effect(kWork, {{11, 1, 3}, {804, 2, 0}});
  call(kSwim, kWork, kExt);
  EXPECT_EQ(peek8(kWork + 11), 3u);
  poke8(kWork + 11, 2);
  poke16(kWork + 810, 0);
  poke16(kWork + 808, 1);
  poke16(kWork + 86, 100);
  import_calls.clear();
  expect_calls({});
  expect_effect(kWork, {{11, 1, 3}, {68, 2, 251}});
  call(kSwim, kWork, kExt);
  EXPECT_EQ(peek8(kWork + 11), 3u);
  EXPECT_EQ(peek16(kWork + 86), 100u);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty());
}

// A swim phase that starts makes two wake works (subtypes 0 and 2) tied to
// the swimmer's slot; a failed allocation skips only its own wake. Past
// step 4 the swim does nothing.
TEST_F(LakeSwimmerTest, TheRunStartsWithTwoWakes) {
  const struct {
    std::vector<uint32_t> works;
    std::vector<uint32_t> made;
  } cases[] = {{{kFx, kFx + 72}, {kFx, kFx + 72}}, {{0, kFx + 72}, {kFx + 72}}};
  for (const auto& c : cases) {
    size_t next = 0;
    answer_import("func_80031618", [&](const port_test::import_call&) {
      return next < c.works.size() ? c.works[next++] : 0u;
    });
    fill_pattern(kFx, 144);
    const std::vector<uint8_t> before = bytes(kFx, 144);
    poke8(kWork + 1, 0x27);
    poke8(kWork + 11, 0);
    poke16(kWork + 806, 160);
    poke16(kWork + 804, 1000);
    poke16(kWork + 796, 0x0042);
    // The wakes' works are stated whole below.
    expect_calls({{"func_80031618"}, {"func_80031618"}});
    expect_effect(kWork, {{11, 1, 1}, {68, 2, 8}, {796, 2, 0x0042}});
    call(kSwim, kWork, kExt);
    EXPECT_EQ(next, 2u);
    EXPECT_EQ(peek8(kWork + 11), 1u);
    EXPECT_EQ(peek16(kWork + 68), 8u);
    EXPECT_EQ(flags(), 0x0042u) << "the wake bit cleared";
    for (uint32_t i = 0; i < 2; ++i) {
      const uint32_t fx = kFx + 72 * i;
      const std::vector<uint8_t> old(before.begin() + 72 * i, before.begin() + 72 * (i + 1));
      const bool made = std::find(c.made.begin(), c.made.end(), fx) != c.made.end();
      if (made) {
        EXPECT_TRUE(writes_only(fx, old, {{0, 1, 1}, {2, 1, 21}, {3, 1, 2 * i}, {12, 1, 0x27},
                                          {13, 1, 1}}));
      }
      else
        EXPECT_TRUE(writes_only(fx, old, {}));
    }
  }
  poke8(kWork + 11, 5);
  poke16(kWork + 68, 40);
  poke16(kWork + 796, 0x0042);
  import_calls.clear();
  expect_calls({});
  expect_effect(kWork, {});
  call(kSwim, kWork, kExt);
  EXPECT_EQ(peek8(kWork + 11), 5u);
  EXPECT_EQ(peek16(kWork + 68), 40u);
  EXPECT_EQ(flags(), 0x0042u);
  EXPECT_TRUE(import_calls.empty());
}

// The animation number before the behaviour: 1 back to 0 at its end, 0 to
// 1 for an attacking volley swimmer, either to 2 when dying; the others
// stay. Swimming and hits run only while 0x0002 is set.
TEST_F(LakeSwimmerTest, TheActChoosesTheAnimationAndRunsTheSwimWhileActive) {
  const struct {
    uint32_t anim, end, subtype, flags, anim_after;
  } cases[] = {
      {1, 0xFF, 0, 0x0000, 0}, {1, 0xFE, 0, 0x0000, 1}, {0, 0x00, 1, 0x0004, 1},
      {0, 0x00, 0, 0x0004, 0}, {0, 0x00, 1, 0x0000, 0}, {1, 0xFF, 1, 0x0004, 0},
      {1, 0xFF, 0, 0x0800, 2}, {0, 0x00, 1, 0x0804, 2}, {1, 0x00, 0, 0x0800, 2},
      {3, 0xFF, 1, 0x0804, 3}, {2, 0xFF, 0, 0x0000, 2},
  };
  for (const auto& c : cases) {
    poke8(kWork + 9, 0);
    poke8(kWork + 172, c.anim);
    poke8(kWork + 167, c.end);
    poke8(kWork + 3, c.subtype);
    poke16(kWork + 796, c.flags);
    expect_calls({{kTables, {kWork, kExt}}});
    expect_effect(kWork, {{172, 1, c.anim_after}});
    call(kAct, kWork, kExt);
    EXPECT_EQ(peek8(kWork + 172), c.anim_after)
        << c.anim << " " << c.end << " " << c.subtype << " " << c.flags;
  }
  const struct {
    uint32_t flags;
    std::vector<uint32_t> moves, sounds;
  } active[] = {{0x0042, {20}, {163}}, {0x0040, {}, {}}, {0x0002, {}, {163}}};
  for (const auto& a : active) {
    import_calls.clear();
    address_calls.clear();
    poke8(kWork + 3, 0);
    poke8(kWork + 11, 3);
    poke16(kWork + 68, 20);
    poke16(kWork + 796, a.flags);
    poke32(kWork + 828, 5);
    // The braking swim's move, the kind-less hit's sound at the attack
    // point, then behaviour 0's routine.
    std::vector<port_test::expected_call> calls;
    for (uint32_t v : a.moves) calls.push_back({"func_8002FEA4", {kWork, v, 0, 0}});
    for (uint32_t id : a.sounds) calls.push_back({"Sound_call2", {id, kWork + 820}});
    calls.push_back({kTables, {kWork, kExt}});
    expect_calls(calls);
    if (a.moves.empty()) expect_effect(kWork, {});
    else expect_effect(kWork, {{68, 2, 4}});
    call(kAct, kWork, kExt);
    EXPECT_EQ(args_of("func_8002FEA4", 1), a.moves) << a.flags;
    EXPECT_EQ(args_of("Sound_call2"), a.sounds);
    EXPECT_EQ(called(), std::vector<uint32_t>{kTables}) << "behaviour 0's routine";
  }
}

// The frame's animation: an attacking head spitter advances or restarts
// its animation without the part matrices, turns its head part against the
// body and builds the matrices; every other swimmer does both in one call.
TEST_F(LakeSwimmerTest, TheFrameTurnsTheSpittersHead) {
  const struct {
    uint32_t subtype, flags;
    bool restart;
    std::vector<const char*> calls;
  } cases[] = {
      {0, 0x0004, false, {"func_80032538", "func_8003346C"}},
      {0, 0x0004, true, {"func_80032304", "func_8003346C"}},
      {0, 0x0000, false, {"func_80032488"}},
      {0, 0x0000, true, {"func_800322A8"}},
      {1, 0x0004, false, {"func_80032488"}},
      {1, 0x0004, true, {"func_800322A8"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.subtype << " " << c.flags << " " << c.restart);
    import_calls.clear();
    poke8(kWork + 3, c.subtype);
    poke8(kWork + 8, 1);
    poke8(kWork + 172, 4);
    poke16(kWork + 796, c.flags);
    poke16(kWork + 86, 0x0900);  // the head's rest value: 0x100
    poke16(kWork + 802, 0x0140);
    poke16(0x1F800142, 0x5A5A);
    put_halves(kWork + 20, {0x123, -20, 0x456});
    // The rounded displacement the recorded func_80030150 leaves in place.
    put_halves(kWork + 820, {5, 7, -9});
    // The mode routine changes the animation number when the case says so.
    by_address = [this, restart = c.restart](const port_test::address_call&) {
      if (restart) poke8(kWork + 172, 6);
      return 0u;
    };
    std::vector<port_test::expected_call> calls = {{"rand"}, {kTables + 0x104, {kWork, kExt}}};
    for (const char* name : c.calls) {
      if (c.restart && name != std::string("func_8003346C"))
        calls.push_back({name, {kWork, 6, 0}});
      else
        calls.push_back({name, {kWork}});
    }
    calls.push_back({"func_80030058", {port_test::any_word, 0x900, 1024, 0, 0}});
    calls.push_back({"func_80030150", {port_test::any_word, kWork + 820}});
    calls.push_back(
        {"func_800341BC", {kWork + 820, 256, 0, 0x8000, 32, kWork + 828, 0x4880000, 0, 0}});
    expect_calls(calls);
    // The history with the previous heading, the animation numbers, the
    // colour (subtype 1 colours its parts), the attack point: the
    // displacement moved to the work's x and z, 128 above it, the hit
    // word.
    std::vector<field_value> frame = merged({start_copies(bytes(kWork, 960)),
                                             {{94, 2, 0x900},
                                              {172, 1, c.restart ? 6u : 4u},
                                              {173, 1, 4},
                                              {820, 2, 5 + 0x123},
                                              {822, 2, uint32_t(-20 - 128) & 0xFFFF},
                                              {824, 2, uint32_t(-9 + 0x456)},
                                              {798, 2, 0},
                                              {828, 4, 0}}});
    if (c.subtype == 0) {
      frame.push_back({350, 2, 0x4210});
    } else {
      for (field_value f : std::vector<field_value>{
               {350, 2, 0}, {390, 2, 0x4210}, {398, 2, 0x4210}, {406, 2, 0x4210}, {414, 2, 0}})
        frame.push_back(f);
    }
    expect_effect(kWork, frame);
    // The head's y angle of the pose scratch (0x5A5A: left alone).
    expect_effect(0x1F800140, 8, {{2, 2, c.subtype == 0 && c.flags == 0x0004 ? 0x040u : 0x5A5Au}});
    call(kMain, kWork);
    const std::vector<std::string> anim = import_order(
        {"func_80032538", "func_80032304", "func_8003346C", "func_80032488", "func_800322A8"});
    EXPECT_EQ(anim, std::vector<std::string>(c.calls.begin(), c.calls.end()));
    EXPECT_EQ(peek8(kWork + 173), 4u);
    const std::string first = c.calls[0];
    EXPECT_EQ(calls_of(first)[0].args[0], kWork);
    if (c.restart) {
      EXPECT_EQ(calls_of(first)[0].args[1], 6u);
      EXPECT_EQ(calls_of(first)[0].args[2], 0u);
    }
    if (c.subtype == 0 && c.flags == 0x0004) {
      EXPECT_EQ(peek16(0x1F800142), 0x040u);
      EXPECT_EQ(args_of("func_8003346C"), std::vector<uint32_t>{kWork});
    } else {
      EXPECT_EQ(peek16(0x1F800142), 0x5A5Au);
    }
  }
}

TEST_F(LakeSwimmerTest, BehaviourChanges) {
  const struct {
    uint32_t behaviour, flags, next, mode;
  } cases[] = {
      {1, 0x0801, 4, 1}, {1, 0x0201, 3, 1}, {1, 0x0005, 2, 1}, {1, 0x0001, 1, 1},
      {2, 0x0801, 4, 1}, {2, 0x0201, 3, 1}, {2, 0x0001, 1, 1}, {3, 0x0001, 4, 1},
      {3, 0x0401, 0, 2}, {4, 0x0001, 0, 2}, {0, 0x0001, 0, 1},
  };
  poke8(kWork + 172, 0);  // swimming: animation 0
  for (const auto& c : cases) {
    poke8(kWork + 8, 1);
    poke8(kWork + 9, c.behaviour);
    poke8(kWork + 10, 7);
    poke16(kWork + 796, c.flags);
    poke16(kWork + 812, 0);
    expect_calls({{kTables + 4 * c.behaviour, {kWork, kExt}}});
    // The first row's dying bit turns the animation to 2, which then stays.
    std::vector<field_value> fields = {{8, 1, c.mode}, {9, 1, c.next}, {10, 1, 0}, {172, 1, 2}};
    if (c.behaviour == 2 && c.next == 1)
      fields.insert(fields.end(), {{796, 2, (c.flags & ~1u) | 8}, {812, 2, 45}});
    else
      fields.push_back({796, 2, c.flags & ~1u});
    expect_effect(kWork, fields);
    call(kAct, kWork, kExt);
    EXPECT_EQ(peek8(kWork + 9), c.next) << c.behaviour << " " << c.flags;
    EXPECT_EQ(peek8(kWork + 8), c.mode);
    EXPECT_EQ(peek8(kWork + 10), 0u);
    EXPECT_EQ(flags() & 1, 0u);
    if (c.behaviour == 2 && c.next == 1) {
      EXPECT_EQ(peek16(kWork + 812), 45u);
      EXPECT_EQ(flags() & 8, 8u);
    }
  }
}

TEST_F(LakeSwimmerTest, HitsByKindAndDamage) {
  const struct {
    uint32_t hit;
    int hp;
    std::vector<uint32_t> sounds;
    uint32_t flags;
  } cases[] = {
      {0x18000000, 24, {}, 0x0076},
      {0x00000005, 24, {163}, 0x0076},
      {0x08000005, 19, {160}, 0x0076},
      {0x10000018, 0, {160}, 0x0841},
  };
  for (const auto& c : cases) {
    import_calls.clear();
    poke16(kWork + 110, 24);
    poke16(kWork + 796, 0x0076);
    poke32(kWork + 828, c.hit);
    std::vector<port_test::expected_call> calls;
    for (uint32_t id : c.sounds) calls.push_back({"Sound_call2", {id, kWork + 820}});
    expect_calls(calls);
    // A kinded hit keeps the hit points before it in +178 and flashes white.
    if (c.hit & 0x18000000 && c.hit & 0xFFFFFF)
      expect_effect(kWork, {{110, 2, uint32_t(c.hp) & 0xFFFF}, {178, 2, 24}, {350, 2, 0x7FFF},
                            {796, 2, c.flags}});
    else
      expect_effect(kWork, {{110, 2, 24}, {796, 2, c.flags}});
    call(kDamage, kWork, kExt);
    EXPECT_EQ(peek_s16(kWork + 110), c.hp) << std::hex << c.hit;
    EXPECT_EQ(args_of("Sound_call2"), c.sounds);
    EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>(c.sounds.size(), kWork + 820))
        << "at the attack point";
    EXPECT_EQ(flags(), c.flags);
  }
  EXPECT_EQ(peek16(kWork + 350), 0x7FFFu) << "the flash of subtype 0";
  poke8(kWork + 3, 1);
  expect_calls({});
  expect_effect(kWork, {{350, 2, 0}, {390, 2, 0x1234}, {398, 2, 0x1234}, {406, 2, 0x1234},
                        {414, 2, 0}});
  call(kColourSet, kWork, 0x1234);
  EXPECT_EQ(peek16(kWork + 350), 0u);
  EXPECT_EQ(peek16(kWork + 390), 0x1234u);
  EXPECT_EQ(peek16(kWork + 406), 0x1234u);
  EXPECT_EQ(peek16(kWork + 414), 0u);
}

TEST_F(LakeSwimmerTest, SurfacesOnThe17thFrameFromY0) {
  fx_answer = kFx;
  poke16(kWork + 20, 0x0123);
  poke16(kWork + 24, uint16_t(-0x0456));
  parts_at(0);
  start_plain();
  poke8(kWork + 0, 1);
  // Each frame the four parts (at depth 0 here) take the emerge tint 0x8210
  // and the model colour 0; the first frame shows the swimmer, makes the
  // splash with its sound; the swimmer rises 16 a frame until above 0.
  int frames = 0;
  while (peek8(kWork + 9) == 0 && frames < 40) {
    ++frames;
    const int y = 256 - 16 * frames;
    std::vector<field_value> fields = {{390, 2, 0x8210}, {398, 2, 0x8210}, {406, 2, 0x8210},
                                       {414, 2, 0x8210}};
    if (y >= 0) {
      fields.insert(fields.end(), {{22, 2, uint32_t(y)}, {32, 4, uint32_t(y) << 16}, {350, 2, 0}});
    } else {
      fields.insert(fields.end(), {{9, 1, 1}, {10, 1, 0}, {22, 2, 0xFFFF}, {32, 4, 0xFFFF0000},
                                   {350, 2, 0x4210}, {796, 2, 0x004A}});
    }
    if (frames == 1) {
      fields.insert(fields.end(), {{0, 1, 3}, {10, 1, 1}, {780, 4, kFx}});
      expect_calls({{"func_80031618"}, {"Sound_call2", {329, kWork + 20}}});
      // The splash: alive and drawn, class 16 subtype 5, at the swimmer's
      // x and z on the surface.
      expect_effect(kFx, {{0, 1, 5}, {2, 1, 16}, {3, 1, 5}, {56, 2, 0x0123}, {58, 2, 0},
                          {60, 2, uint16_t(-0x0456)}});
    } else {
      expect_calls({});
    }
    expect_effect(kWork, fields);
    call(kEmerge, kWork, kExt);
  }
  EXPECT_EQ(frames, 17);
  EXPECT_EQ(peek_s16(kWork + 22), -1);
  EXPECT_EQ(flags() & 0x42, 0x42u);
  EXPECT_EQ(peek8(kWork) & 2, 2u);
  EXPECT_EQ(peek16(kFx + 2), 0x0510u);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{329});
}

TEST_F(LakeSwimmerTest, FirstAttackOnlyAfter45Frames) {
  start_plain();
  in_zone = 1;
  poke8(kWork + 9, 1);
  // The bob (the sine table's 0 here: y -1) and its phase each frame; the
  // cooldown with the attack record off for 45 frames; then the zone test
  // and the head's turn side (0: the left bit 0x0020).
  int frames = 0;
  while ((flags() & 0x4) == 0 && frames < 60) {
    ++frames;
    const uint32_t k = uint32_t(frames);
    std::vector<field_value> fields = {{22, 2, 0xFFFF}, {32, 4, 0xFFFF0000}, {814, 2, k}};
    if (k == 1) fields.insert(fields.end(), {{10, 1, 1}, {800, 2, 0}, {802, 2, 0x800}});
    if (k <= 45) {
      fields.push_back({812, 2, 45 - k});
      if (k == 45) fields.insert(fields.end(), {{796, 2, 0}, {800, 2, 0}});
      expect_calls({{"func_80036470", {kWork + 836}}});
    } else {
      fields.insert(fields.end(), {{796, 2, 0x0025}, {800, 2, 0}});
      expect_calls({{"func_800364B0", {kWork + 836, kWork, 0x800}},
                    {"func_80031BEC", {kWork + 20, 0x800B51C4, 0x800, 2048}}});
    }
    expect_effect(kWork, fields);
    call(kWatch, kWork, kExt);
  }
  EXPECT_EQ(frames, 46) << "45 cooldown frames, the test on the next";
  EXPECT_EQ(args_of("func_80036470"), std::vector<uint32_t>(45, kWork + 836))
      << "the attack record switched off";
  const auto zone = calls_of("func_800364B0");
  ASSERT_FALSE(zone.empty());
  EXPECT_EQ(zone.back().args[0], kWork + 836);
  EXPECT_EQ(zone.back().args[1], kWork);
}

TEST_F(LakeSwimmerTest, SpitWithoutLineUpSweeps48FramesAndTurnsBack) {
  poke16(kWork + 86, 0x800);  // rest heading 0
  poke16(kWork + 802, 0);
  poke8(kWork + 10, 0);
  poke16(kWork + 800, 0);  // as the watch leaves the counter
  poke16(kWork + 796, 0x0015);
  head_to_player = 2048;
  // The head turns 32 a frame and is compared with the heading to the
  // player (from its point on the stack) 48 times; then the turn back.
  int frames = 0;
  while (peek8(kWork + 10) == 0 && frames < 60) {
    ++frames;
    const uint32_t k = uint32_t(frames);
    if (k <= 48) {
      expect_calls({{"func_800310CC", {port_test::any_word, 0x800B51CC}}});
      expect_effect(kWork, {{800, 2, k}, {802, 2, 32 * k}});
    } else {
      expect_calls({});
      expect_effect(kWork, {{10, 1, 2}, {800, 2, 0}});
    }
    call(kSpit, kWork, kExt);
  }
  EXPECT_EQ(frames, 49);
  EXPECT_EQ(peek16(kWork + 802), (48u * 32u) & 0xFFF);
  EXPECT_TRUE(calls_of("func_80031518").empty()) << "no spit";
  uint32_t head = 48 * 32;
  while (peek8(kWork + 10) == 2 && frames < 200) {
    head -= 32;
    expect_calls({});
    if (head > 31) expect_effect(kWork, {{802, 2, head}});
    else expect_effect(kWork, {{802, 2, 0}, {10, 1, 3}});
    call(kSpit, kWork, kExt);
    ++frames;
  }
  EXPECT_EQ(peek16(kWork + 802), 0u);
  expect_calls({});
  expect_effect(kWork, {{796, 2, 0x0001}});
  call(kSpit, kWork, kExt);
  EXPECT_EQ(flags(), 0x0001u);
}

TEST_F(LakeSwimmerTest, SpitFiresOnceWhenTheHeadLinesUp) {
  shot_answer = kShot;
  poke16(kWork + 86, 0x800);
  poke16(kWork + 802, 100);
  poke16(kWork + 796, 0x0015);
  poke8(kWork + 10, 0);
  poke16(kWork + 800, 0);  // as the watch leaves the counter
  put_halves(kWork + 408, {0x0123, -0x0145, 0x0267, 0x7F7F});  // the head
  // The head's point as the aim hands it on (16.16 words), the turn's
  // angles and the scale vector as the fire frame hands them on.
  std::vector<uint32_t> aim, angles, scale;
  answer_import("func_800310CC", [&](const port_test::import_call& c) {
    aim = words(c.args[0], 3);
    return 140u;
  });
  answer_import("RotMatrixYXZ", [&](const port_test::import_call& c) {
    angles = {peek16(c.args[0]), peek16(c.args[0] + 2), peek16(c.args[0] + 4)};
    return 0u;
  });
  answer_import("ScaleMatrix", [&](const port_test::import_call& c) {
    scale = words(c.args[1], 3);
    return 0u;
  });
  // The shot as the 268-byte allocator hands it out of its slot.
  poke8(kShot + 1, 96);
  as_allocated(kShot, true);
  // Within 32 of the heading to the player (140) after one turn to 132.
  expect_calls({{"func_800310CC", {port_test::any_word, 0x800B51CC}}});
  expect_effect(kWork, {{10, 1, 1}, {802, 2, 132}});
  call(kSpit, kWork, kExt);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(aim, (std::vector<uint32_t>{0x01230000, uint32_t(-0x0145 * 65536), 0x02670000}));
  // The first fire frame makes the shot, its matrix from the angles and
  // scale on the stack, and the sound at the head; 60 frames in all.
  for (uint32_t i = 1; i <= 60; ++i) {
    if (i == 1) {
      expect_calls({{"func_80031518"},
                    {"RotMatrixYXZ", {port_test::any_word, kShot + 140}},
                    {"ScaleMatrix", {kShot + 140, port_test::any_word}},
                    {"Sound_call2", {332, kWork + 408}}});
      // The shot: alive, class and subtype 0, 40 above the head, homing on
      // the player's target point (the recorded matrix calls write nothing).
      expect_effect(kShot, {{0, 1, 1}, {2, 1, 0}, {3, 1, 0}, {20, 2, 0x0123},
                            {22, 2, uint16_t(-0x0145 - 40)}, {24, 2, 0x0267},
                            {184, 4, 0x800B5558}});
    } else {
      expect_calls({});
    }
    if (i < 60) expect_effect(kWork, {{800, 2, i}});
    else expect_effect(kWork, {{800, 2, 0}, {10, 1, 2}});
    call(kSpit, kWork, kExt);
  }
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(calls_of("func_80031518").size(), 1u);
  EXPECT_EQ(bytes(kShot, 4), (std::vector<uint8_t>{1, 96, 0, 0})) << "flags, slot id, class and subtype";
  EXPECT_EQ(peek_s16(kShot + 20), 0x0123);
  EXPECT_EQ(peek_s16(kShot + 22), -0x0145 - 40);
  EXPECT_EQ(peek_s16(kShot + 24), 0x0267);
  EXPECT_EQ(angles, (std::vector<uint32_t>{0, 132, 0})) << "about y by the head's heading";
  EXPECT_EQ(scale, (std::vector<uint32_t>{512, 512, 512}));
  EXPECT_EQ(peek32(kShot + 184), 0x800B5558u);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{332});
}

// The spit's shot is turned about y by the head's heading and scaled to
// 512 on every axis: at a quarter turn the matrix holds only +-512 off the
// diagonal of x and z, and 512 for y.
TEST_F(LakeSwimmerTest, TheSpitsShotIsTurnedByTheHeadAndScaled) {
  geometry.install(this, m());  // the computing stand-ins, not the recorder
  shot_answer = kShot;
  poke16(kWork + 86, 0x800);
  poke16(kWork + 802, 1024 - 32);
  poke16(kWork + 796, 0x0015);
  poke8(kWork + 10, 0);
  poke16(kWork + 800, 5);  // a sweep under way
  put_halves(kWork + 408, {0x10, 0x20, 0x30});  // the head
  head_to_player = 1024;
  // The shot as the 268-byte allocator hands it out of its slot, its
  // matrix what the slot held.
  poke8(kShot + 1, 96);
  as_allocated(kShot, true);
  // The aim: the head turns 32 onto the player's heading and lines up.
  expect_calls({{"func_800310CC", {port_test::any_word, 0x800B51CC}}});
  expect_effect(kWork, {{10, 1, 1}, {800, 2, 0}, {802, 2, 1024}});
  call(kSpit, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek16(kWork + 802), 1024u);
  // The first fire frame makes the shot, turns and scales its matrix, and
  // sounds 332 at the head.
  expect_calls({{"func_80031518"},
                {"RotMatrixYXZ", {port_test::any_word, kShot + 140}},
                {"ScaleMatrix", {kShot + 140, port_test::any_word}},
                {"Sound_call2", {332, kWork + 408}}});
  expect_effect(kWork, {{800, 2, 1}});
  // The shot at the head (0x10, 0x20, 0x30) less 40, its matrix the turn
  // about y by a quarter ([c 0 s; 0 1 0; -s 0 c]) scaled to 512.
  expect_effect(kShot, {{0, 1, 1}, {2, 1, 0}, {3, 1, 0}, {20, 2, 0x10}, {22, 2, uint16_t(0x20 - 40)},
                        {24, 2, 0x30}, {140, 2, 0}, {142, 2, 0}, {144, 2, 512}, {146, 2, 0},
                        {148, 2, 512}, {150, 2, 0}, {152, 2, uint16_t(-512)}, {154, 2, 0},
                        {156, 2, 0}, {184, 4, 0x800B5558}});
  call(kSpit, kWork);
  const int32_t m00 = peek_s16(kShot + 140), m01 = peek_s16(kShot + 142),
                m02 = peek_s16(kShot + 144), m10 = peek_s16(kShot + 146),
                m11 = peek_s16(kShot + 148), m12 = peek_s16(kShot + 150),
                m20 = peek_s16(kShot + 152), m21 = peek_s16(kShot + 154),
                m22 = peek_s16(kShot + 156);
  EXPECT_EQ(m00, 0);
  EXPECT_EQ(m22, 0);
  EXPECT_EQ(m11, 512);
  EXPECT_EQ(m01, 0);
  EXPECT_EQ(m10, 0);
  EXPECT_EQ(m12, 0);
  EXPECT_EQ(m21, 0);
  EXPECT_EQ(m02 < 0 ? -m02 : m02, 512);
  EXPECT_EQ(m20, -m02);
}

// The attack behaviour bobs, then by subtype: subtype 0 tests its zone with
// the head's heading and spits; the others test the plain zone and fire
// the volley (at pose 9).
TEST_F(LakeSwimmerTest, TheAttackBobsThenSpitsOrVolleysBySubtype) {
  for (uint8_t subtype : {0, 2}) {
    SCOPED_TRACE(int(subtype));
    import_calls.clear();
    shot_answer = kShot;
    poke8(kWork + 3, subtype);
    poke16(kWork + 814, 16);  // the sine table's quarter: y = (4096 x 5 >> 12) - 1
    poke16(0x800BBCF8 + 2 * 16, 4096);
    poke16(kWork + 86, 0x800);
    poke16(kWork + 802, 100);
    poke16(kWork + 796, 0x0015);
    poke8(kWork + 10, 0);
    poke16(kWork + 800, 0);  // as the watch's zone test leaves the counter
    poke8(kWork + 164, 9);
    head_to_player = 140;
    // The bob to y = 4; the spit's aim turns the head 32 onto 140 and lines
    // up; the volley sees pose 9.
    if (subtype == 0) {
      expect_calls({{"func_800364B0", {kWork + 836, kWork, 100}},
                    {"func_800310CC", {port_test::any_word, 0x800B51CC}}});
      expect_effect(kWork, {{10, 1, 1}, {22, 2, 4}, {32, 4, 0x00040000}, {800, 2, 0},
                            {802, 2, 132}, {814, 2, 17}});
    } else {
      expect_calls({{"func_8003648C", {kWork + 836, kWork}}});
      expect_effect(kWork, {{10, 1, 1}, {22, 2, 4}, {32, 4, 0x00040000}, {814, 2, 17}});
    }
    call(0x8010C1EC, kWork, kExt);
    EXPECT_EQ(peek_s16(kWork + 22), 4);
    EXPECT_EQ(peek32(kWork + 32), 4u << 16);
    EXPECT_EQ(peek16(kWork + 814), 17u);
    if (subtype == 0) {
      ASSERT_EQ(calls_of("func_800364B0").size(), 1u);
      EXPECT_EQ(calls_of("func_800364B0")[0].args[0], kWork + 836);
      EXPECT_EQ(calls_of("func_800364B0")[0].args[1], kWork);
      EXPECT_EQ(calls_of("func_800364B0")[0].args[2], 100u);
      EXPECT_TRUE(calls_of("func_8003648C").empty());
      EXPECT_EQ(peek8(kWork + 10), 1u) << "the spit lined up";
    } else {
      ASSERT_EQ(calls_of("func_8003648C").size(), 1u);
      EXPECT_EQ(calls_of("func_8003648C")[0].args[0], kWork + 836);
      EXPECT_EQ(calls_of("func_8003648C")[0].args[1], kWork);
      EXPECT_TRUE(calls_of("func_800364B0").empty());
      EXPECT_EQ(peek8(kWork + 10), 1u) << "the volley's pose came";
    }
  }
}

TEST_F(LakeSwimmerTest, VolleyFiresTwoOrbsAtPose9WithUnwrappedHeadings) {
  // The orbs in two 268-byte slots as their allocator hands them out.
  constexpr uint32_t kOrb2 = kShot + 268;
  fill_pattern(kOrb2, 268);
  poke8(kShot + 1, 96);
  poke8(kOrb2 + 1, 97);
  as_allocated(kShot, true);
  as_allocated(kOrb2, true);
  std::vector<uint32_t> orbs = {kShot, kOrb2};
  answer_import("func_80031518", [&](const port_test::import_call&) {
    if (orbs.empty()) return 0u;
    const uint32_t o = orbs.front();
    orbs.erase(orbs.begin());
    return o;
  });
  poke16(kWork + 86, 100);
  put_words(kWork + 20, {0x00370123, 0x5A5AFE20});
  poke8(kWork + 164, 8);
  expect_calls({});
  expect_effect(kWork, {});
  call(kVolley, kWork, kExt);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  poke8(kWork + 164, 9);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}});
  call(kVolley, kWork, kExt);
  expect_calls({{"func_80031518"}, {"func_80031518"}, {"Sound_call2", {330, kWork + 20}}});
  expect_effect(kWork, {{10, 1, 2}});
  // Each orb alive, class 32, at the swimmer's place with its pad, the
  // first's heading 100 - 256 (not wrapped to 12 bits), the second's 100 +
  // 256.
  expect_effect(kShot, {{0, 1, 1}, {2, 1, 32}, {20, 4, 0x00370123}, {24, 4, 0x5A5AFE20},
                        {86, 2, uint16_t(-156)}});
  expect_effect(kOrb2, {{0, 1, 1}, {2, 1, 32}, {20, 4, 0x00370123}, {24, 4, 0x5A5AFE20},
                        {86, 2, 356}});
  call(kVolley, kWork, kExt);
  EXPECT_EQ(calls_of("func_80031518").size(), 2u);
  EXPECT_EQ(peek8(kShot + 2), 32u);
  EXPECT_EQ(peek_s16(kShot + 86), -156) << "the first orb's";
  EXPECT_EQ(peek_s16(kOrb2 + 86), 356) << "the second orb's";
  EXPECT_EQ(words(kShot + 20, 2), (std::vector<uint32_t>{0x00370123, 0x5A5AFE20}))
      << "at the swimmer's place";
  poke16(kWork + 796, 0x0005);
  poke8(kWork + 167, 0xFF);
  expect_calls({});
  expect_effect(kWork, {{796, 2, 0x0001}});
  call(kVolley, kWork, kExt);
  EXPECT_EQ(flags(), 0x0001u);
  shot_answer = 0;
  poke8(kWork + 10, 1);
  poke16(kWork + 86, 0);
  expect_calls({{"func_80031518"}, {"func_80031518"}, {"Sound_call2", {330, kWork + 20}}});
  expect_effect(kWork, {{10, 1, 2}});
  call(kVolley, kWork, kExt);
  EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{330, 330})) << "sound either way";
}

TEST_F(LakeSwimmerTest, LeaveWaitsForThePlayerToMoveOff) {
  parts_at(0);
  put_halves(kWork + 20, {0x0321, 0, -0x0654, 0x0A0B});
  poke8(kWork + 10, 0);
  poke16(kWork + 22, 0xFFFF);  // at the surface, as the bob leaves it
  poke32(kWork + 32, 0xFFFF0000);
  poke16(kWork + 816, 1);
  poke16(kWork + 796, 0x0002);
  poke32(kWork + 128, 0x240000);
  // The parts lie at depth 0, above their thresholds: the leave tint's
  // plain colour on each, the model colour 0.
  const std::vector<field_value> tint = {
      {350, 2, 0}, {390, 2, 0x4210}, {398, 2, 0x4210}, {406, 2, 0x4210}, {414, 2, 0x4210}};
  auto with_tint = [&tint](std::vector<field_value> f) {
    f.insert(f.end(), tint.begin(), tint.end());
    return f;
  };
  // The delay's last frame: no tint yet.
  expect_calls({});
  expect_effect(kWork, {{68, 4, 0}, {816, 2, 0}});
  call(kLeave, kWork, kExt);
  for (int i = 0; i < 4; ++i) {
    expect_calls({});
    expect_effect(kWork, with_tint({{10, 1, 1}, {68, 4, 0}}));
    call(kLeave, kWork, kExt);
  }
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(flags(), 0x0002u) << "hit handling stays on";
  poke32(kWork + 128, 0x240001);
  poke16(kWork + 22, 590);
  expect_calls({});
  expect_effect(kWork, with_tint({{10, 1, 2}, {22, 2, 608}, {32, 4, 608u << 16}, {70, 2, 18},
                                  {796, 2, 0x0400}}));
  call(kLeave, kWork, kExt);
  EXPECT_EQ(flags(), 0x0400u);
  EXPECT_EQ(peek_s16(kWork + 22), 608);
  // The splash without a sound: alive and drawn, class 16 subtype 5, at
  // the swimmer's x and z on the surface; then step 3 at once: deep
  // enough.
  fx_answer = kFx;
  expect_calls({{"func_80031618"}});
  expect_effect(kWork, with_tint({{10, 1, 3}, {22, 2, 626}, {32, 4, 626u << 16},
                                  {780, 4, kFx}, {796, 2, 0x0401}}));
  expect_effect(kFx, {{0, 1, 5}, {2, 1, 16}, {3, 1, 5}, {56, 2, 0x0321}, {58, 2, 0},
                      {60, 2, uint16_t(-0x0654)}});
  call(kLeave, kWork, kExt);
  EXPECT_EQ(flags() & 1, 1u);
  // A full pool: its address 0.
  fx_answer = 0;
  poke8(kWork + 10, 2);
  poke16(kWork + 22, 590);
  poke16(kWork + 796, 0x0400);
  expect_calls({{"func_80031618"}});
  expect_effect(kWork, with_tint({{10, 1, 3}, {22, 2, 608}, {32, 4, 608u << 16},
                                  {780, 4, 0}}));
  call(kLeave, kWork, kExt);
  EXPECT_EQ(peek32(kWork + 780), 0u);
  // The dive ends from depth 601 on, not before.
  for (const auto& [y, decide] : {std::pair{600, 0u}, std::pair{601, 1u}}) {
    SCOPED_TRACE(y);
    poke8(kWork + 10, 3);
    poke16(kWork + 796, 0x0400);
    poke16(kWork + 22, uint32_t(y));
    expect_calls({});
    expect_effect(kWork, with_tint({{22, 2, uint32_t(y) + 18}, {32, 4, (uint32_t(y) + 18) << 16},
                                    {796, 2, 0x0400 | decide}}));
    call(kLeave, kWork, kExt);
    EXPECT_EQ(flags() & 1, decide);
  }
}

TEST_F(LakeSwimmerTest, DieSinksAt8ThenAt16ForGood) {
  also_writes_works_listed(kWork + 780, 3);  // the sink effects it holds and fades
  // Three 72-byte works asked for: the second finds the pool full.
  std::vector<uint32_t> given = {kFx, 0, kFx + 144};
  answer_import("func_80031618", [&](const port_test::import_call&) {
    if (given.empty()) return 0u;
    const uint32_t fx = given.front();
    given.erase(given.begin());
    return fx;
  });
  put_halves(kWork + 20, {0x0321, 0, uint16_t(-0x0654), 0x0A0B});
  poke16(kWork + 22, 0);
  poke32(kWork + 32, 0);
  parts_at(0);
  poke8(kWork + 10, 0);
  poke16(kWork + 796, 0x0800);  // dying
  // The parts lie at depth 0, not below 32: the die tint's plain colour on
  // each, the model colour 0; every frame then sinks by the vertical speed.
  auto with_tint = [](std::vector<field_value> f) {
    for (field_value c : std::vector<field_value>{
             {350, 2, 0}, {390, 2, 0x4210}, {398, 2, 0x4210}, {406, 2, 0x4210}, {414, 2, 0x4210}})
      f.push_back(c);
    return f;
  };
  expect_calls({{"func_80031618"},
                {"func_80031618"},
                {"func_80031618"},
                {"Sound_call2", {333, kWork + 20}}});
  expect_effect(kWork, with_tint({{10, 1, 1}, {68, 4, 0}, {780, 4, kFx}, {784, 4, 0},
                                  {788, 4, kFx + 144}}));
  // The sink effects made: alive and drawn, class 16, subtypes 2 and 4 by
  // their place in the list, at the swimmer's place with its pad; the
  // slot between them untouched.
  const std::vector<uint8_t> between = bytes(kFx + 72, 72);
  expect_effect(kFx, {{0, 1, 5}, {2, 1, 16}, {3, 1, 2}, {56, 4, peek32(kWork + 20)},
                      {60, 4, peek32(kWork + 24)}});
  expect_effect(kFx + 144, {{0, 1, 5}, {2, 1, 16}, {3, 1, 4}, {56, 4, peek32(kWork + 20)},
                            {60, 4, peek32(kWork + 24)}});
  call(kDie, kWork, kExt);
  EXPECT_EQ(bytes(kFx + 72, 72), between);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{333});
  poke8(kWork + 167, 0xFF);
  poke32(kWork + 128, 0x240001);
  expect_calls({{"Sound_call2", {334, kWork + 20}}});
  expect_effect(kWork, with_tint({{10, 1, 2}, {70, 2, 8}, {22, 2, 8}, {32, 4, 8u << 16}}));
  call(kDie, kWork, kExt);
  EXPECT_EQ(peek_s16(kWork + 70), 8);
  EXPECT_EQ(peek_s16(kWork + 22), 8);
  expect_calls({});
  expect_effect(kWork, with_tint({{22, 2, 16}, {32, 4, 16u << 16}}));
  call(kDie, kWork, kExt);
  EXPECT_EQ(peek_s16(kWork + 70), 8);
  poke32(kWork + 128, 0x100);
  expect_calls({});
  expect_effect(kWork, with_tint({{70, 2, 16}, {22, 2, 32}, {32, 4, 32u << 16}}));
  call(kDie, kWork, kExt);
  EXPECT_EQ(peek_s16(kWork + 70), 16);
  poke32(kWork + 128, 0x240001);
  expect_calls({});
  expect_effect(kWork, with_tint({{22, 2, 48}, {32, 4, 48u << 16}}));
  call(kDie, kWork, kExt);
  EXPECT_EQ(peek_s16(kWork + 70), 16);
  poke16(kWork + 22, 450);
  expect_calls({});
  expect_effect(kWork, with_tint({{22, 2, 466}, {32, 4, 466u << 16}}));
  // The hold at depth 450 on each effect made.
  expect_effect(kFx, {{8, 1, 4}, {10, 1, (76800 - 128 * 450) / 600}});
  expect_effect(kFx + 144, {{8, 1, 4}, {10, 1, (76800 - 128 * 450) / 600}});
  call(kDie, kWork, kExt);
  EXPECT_EQ(peek8(kFx + 8), 4u);
  EXPECT_EQ(peek8(kFx + 10), uint32_t((76800 - 128 * 450) / 600));
  poke16(kWork + 22, 601);
  expect_calls({});
  expect_effect(kWork, with_tint({{10, 1, 3}, {22, 2, 617}, {32, 4, 617u << 16}}));
  call(kDie, kWork, kExt);
  expect_calls({});
  expect_effect(kWork, with_tint({{796, 2, 0x0801}, {22, 2, 633}, {32, 4, 633u << 16}}));
  expect_effect(kFx, {{8, 1, 5}, {9, 1, 0}, {10, 1, 16}});
  expect_effect(kFx + 144, {{8, 1, 5}, {9, 1, 0}, {10, 1, 16}});
  call(kDie, kWork, kExt);
  EXPECT_EQ(bytes(kFx + 8, 3), (std::vector<uint8_t>{5, 0, 16}));
  EXPECT_EQ(bytes(kFx + 152, 3), (std::vector<uint8_t>{5, 0, 16}));
  EXPECT_EQ(bytes(kFx + 72, 72), between);
  EXPECT_EQ(flags() & 1, 1u);
}

// The depth tint of the four parts: the emerge darkens below the surface
// by y / 32; the leave below each part's threshold and the die below 32
// by (y - 106) / 16 rounded toward zero, which brightens past 31 above
// depth 106. Past their last steps the routines only tint (and sink).
TEST_F(LakeSwimmerTest, TheDepthTintOfTheParts) {
  put_halves(0x8011B424, {50, 121, 600, 700});
  const struct {
    uint32_t routine, step;
    int y[4];
    uint32_t colour[4];
  } cases[] = {
      {kEmerge, 2, {0, 1, 32, 992}, {0x8210, 0xFDEF, 0xF9EF, 0x8000}},
      {kEmerge, 2, {-5, 31, 991, 2000}, {0x8210, 0xFDEF, 0x8400, 0x8000}},
      {kLeave, 1, {60, 122, 602, 700}, {0x8610, 0xF9EF, 0x8000, 0x4210}},
      {kLeave, 4, {50, 121, 601, 2000}, {0x4210, 0x4210, 0x8400, 0x8000}},
      {kDie, 1, {32, 33, 121, 602}, {0x4210, 0x8E31, 0xFDEF, 0x8000}},
      {kDie, 4, {-40, 106, 122, 5000}, {0x4210, 0xFDEF, 0xF9EF, 0x8000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << c.step);
    import_calls.clear();
    fill_pattern(kWork, 960);
    poke8(kWork + 10, c.step);
    poke8(kWork + 167, 0);         // the death animation still runs
    poke32(kWork + 128, 0x100);    // the player near
    poke16(kWork + 22, 77);
    poke16(kWork + 70, 3);
    for (uint32_t k = 0; k < 4; ++k) poke16(kWork + 384 + 8 * k + 2, uint32_t(c.y[k]));
    const std::vector<uint8_t> before = bytes(kWork, 960);
    call(c.routine, kWork, kExt);
    std::vector<field_value> fields;
    for (uint32_t k = 0; k < 4; ++k) fields.push_back({384 + 8 * k + 6, 2, c.colour[k]});
    fields.push_back({350, 2, 0});
    if (c.routine != kEmerge) {
      fields.push_back({22, 2, 80});
      fields.push_back({32, 4, 80u << 16});
    }
    EXPECT_TRUE(writes_only(kWork, before, fields));
    EXPECT_TRUE(import_calls.empty());
  }
}

// A volley swimmer in its zone starts an attack when its counter's low 4
// bits and the random halfword's low 2 bits are all 0; the counter runs
// only while the player is in the zone.
TEST_F(LakeSwimmerTest, TheVolleySwimmerAttacksOnItsRhythm) {
  const struct {
    uint32_t counter, random, zone, flags_after, counter_after;
  } cases[] = {
      {0, 4, 1, 0x0005, 1},  {16, 0x7FF8, 1, 0x0005, 17}, {1, 0, 1, 0, 2},
      {15, 0, 1, 0, 16},     {0, 1, 1, 0, 1},            {0, 2, 1, 0, 1},
      {0, 0, 0, 0, 0},       {32, 0, 0, 0, 32},
  };
  uint32_t phase = 0;  // the bob's phase (the sine table's 0 here: y -1)
  poke16(kWork + 814, 0);  // as the start-up leaves it
  for (const auto& c : cases) {
    poke8(kWork + 3, 1);
    poke8(kWork + 10, 1);
    poke16(kWork + 796, 0);
    poke16(kWork + 800, c.counter);
    poke16(kWork + 798, c.random);
    in_zone = c.zone;
    import_calls.clear();
    ++phase;
    expect_calls({{"func_8003648C", {kWork + 836, kWork}}});
    expect_effect(kWork, {{22, 2, 0xFFFF}, {32, 4, 0xFFFF0000}, {796, 2, c.flags_after},
                          {800, 2, c.counter_after}, {814, 2, phase}});
    call(kWatch, kWork, kExt);
    EXPECT_EQ(flags(), c.flags_after) << c.counter << " " << c.random << " " << c.zone;
    EXPECT_EQ(peek16(kWork + 800), c.counter_after);
    ASSERT_EQ(calls_of("func_8003648C").size(), 1u);
    EXPECT_EQ(calls_of("func_8003648C")[0].args[0], kExt + 60);
    EXPECT_EQ(calls_of("func_8003648C")[0].args[1], kWork);
    EXPECT_TRUE(calls_of("func_800364B0").empty());
  }
  // Past its steps the volley does nothing; so does the spit past step 3.
  for (uint32_t routine : {kVolley, kSpit}) {
    poke8(kWork + 10, routine == kVolley ? 3 : 4);
    poke16(kWork + 796, 0x0015);
    poke8(kWork + 167, 0xFF);
    import_calls.clear();
    expect_calls({});
    expect_effect(kWork, {});
    call(routine, kWork, kExt);
    EXPECT_EQ(flags(), 0x0015u);
    EXPECT_TRUE(import_calls.empty());
  }
}

TEST_F(LakeSwimmerTest, FrameRunsTheModeAndRegistersTheTarget) {
  // The frame's start keeps the previous position and angles.
  for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 20 + i, 0x30 + i);
  for (uint32_t i = 0; i < 8; ++i) poke8(kWork + 84 + i, 0x70 + i);
  const std::vector<uint8_t> pos = bytes(kWork + 20, 24), angles = bytes(kWork + 84, 8);
  poke8(kWork + 8, 1);
  poke32(kWork + 828, 0x123);
  poke16(kWork + 796, 0x0400);
  put_halves(kWork + 820, {5, 7, -9});
  const uint32_t anim = peek8(kWork + 172);
  // The attack point 64 units ahead (the displacement is the recorded
  // routines' to fill: what they leave in place here): x, y - 128, z of
  // the work.
  expect_calls({{"rand"},
                {kTables + 0x104, {kWork, kExt}},
                {"func_80032488", {kWork}},
                {"func_80030058", {port_test::any_word, 0x7372, 1024, 0, 0}},
                {"func_80030150", {port_test::any_word, kWork + 820}},
                {"func_800341BC",
                 {kWork + 820, 256, 0, 0x8000, 32, kWork + 828, 0x4880000, 0, 128}}});
  std::vector<field_value> frame;
  for (uint32_t i = 0; i < 24; ++i) frame.push_back({44 + i, 1, 0x30 + i});
  for (uint32_t i = 0; i < 8; ++i) frame.push_back({92 + i, 1, 0x70 + i});
  for (field_value f : std::vector<field_value>{
           {173, 1, anim}, {350, 2, 0x4210}, {798, 2, 0}, {820, 2, 0x3135}, {822, 2, 0x32B2},
           {824, 2, 0x352B}, {828, 4, 0}})
    frame.push_back(f);
  expect_effect(kWork, frame);
  call(kMain, kWork);
  EXPECT_EQ(bytes(kWork + 44, 24), pos);
  EXPECT_EQ(bytes(kWork + 92, 8), angles);
  EXPECT_EQ(called(), std::vector<uint32_t>{kTables + 0x104});
  const auto reg = calls_of("func_800341BC");
  ASSERT_EQ(reg.size(), 1u);
  EXPECT_EQ(reg[0].args[1], 256u);
  EXPECT_EQ(reg[0].args[6], 0x4880000u);
  EXPECT_EQ(reg[0].args[8], 128u);
  EXPECT_EQ(peek32(kWork + 828), 0u);
  expect_calls({{"func_80031824", {kWork}}});
  expect_effect(kWork, {});
  call(kRelease, kWork);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWork});
  // The bob: -6 .. 4 over 64 frames.
  poke16(0x800BBCF8 + 2 * 16, 4096);
  poke16(kWork + 814, 16);
  expect_calls({});
  expect_effect(kWork, {{22, 2, 4}, {32, 4, 0x00040000}, {814, 2, 17}});
  call(kBob, kWork, kExt);
  EXPECT_EQ(peek_s16(kWork + 22), 4);
  EXPECT_EQ(peek16(kWork + 814), 17u);
}

}  // namespace lake_swimmer_test
