// The square's loiterers in both copies: the set-up on the ground with
// animation 0 started on the first frame, the talk start and the talk's
// states (turn limit an eighth of the angle, the message, the camera and
// the player held until it is back).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"
#include "tests/support/walker_fixture.h"

namespace st06_loiterers_test {

using port_test::walker::kPlayer;
using port_test::walker::kTalkTarget;
using port_test::walker::kWork;

constexpr uint32_t kPlayerAction = 0x800B526D;
constexpr uint32_t kTextFlags = 0x80098A5B;

struct copy_case {
  uint32_t main, init_once, talk, init, talk_start;
  uint32_t routines, zone, point, shadow, message;
};
const copy_case kCopies[] = {
    {0x8010ECE8, 0x8010EDEC, 0x8010EE38, 0x8010EF94, 0x8010F024, 0x801251F0, 0x801251F8, 0x8012BA40, 48, 20},
    {0x8011320C, 0x80113310, 0x8011335C, 0x801134B8, 0x80113548, 0x80125404, 0x8012540C, 0x8012BA78, 80, 19},
};

class St06LoiterersTest : public st06_fixture::St06Records<port_test::WalkerTest> {
 protected:
  St06LoiterersTest() : St06Records({&q5_st06::kModule}) {
    player_written();
    // The two sets' talk points.
    also_writes(0x8012BA40, 12);
    also_writes(0x8012BA78, 12);
    load(&q5_st06::kModule);
    answer_import("MojiTaskExec2", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 0u; });
    // The turn toward the player standing at heading `facing`: the
    // difference, clamped to the limit.
    answer_import("func_80031BEC", [this](const port_test::import_call& c) {
      int32_t d = (facing - int32_t(c.args[2])) & 0xFFF;
      if (d >= 2048) d -= 4096;
      const int32_t lim = int32_t(c.args[3]);
      return uint32_t(d > lim ? lim : d < -lim ? -lim : d);
    });
    as_allocated(kWork, true);
  }
  int32_t facing = 0;
  using calls = std::vector<port_test::expected_call>;
  // The stand-in's turn: toward `facing`, clamped to the limit.
  int32_t turn_to(int32_t heading, int32_t limit) const {
    int32_t d = (facing - heading) & 0xFFF;
    if (d >= 2048) d -= 4096;
    return d > limit ? limit : d < -limit ? -limit : d;
  }
  // One frame of a talk routine: the state's calls, the draw-list entry.
  void talk(uint32_t routine, calls made, const std::vector<field_value>& fields) {
    made.push_back({"func_80051B68", {kWork, 1, 0xFFFFFFFF, 0}});
    expect_calls(made);
    expect_effect(kWork, fields);
    call(routine, kWork);
  }
  // The talk start's calls when addressed: the turn's size, the heading to
  // the figure for the camera on its talk point.
  calls start_calls(const copy_case& c) {
    return {{"func_80031BEC", {kWork + 20, 0x800B51C4, peek16(kWork + 86), 2048}},
            {"func_80031198", {0x800B51C4, kWork + 20}},
            {"func_80039FAC", {c.point, 256, 2048, port_test::any_word}}};
  }
  // The set-up's fields on ground height `y` with the copy's zone.
  std::vector<field_value> set_up(const copy_case& c, int32_t y) {
    return {{0, 1, peek8(kWork) | 2u}, {120, 4, 0}, {344, 4, 0x02000200}, {348, 4, 0x42100200},
            {22, 2, uint16_t(y)}, {176, 4, 0}, {110, 2, 0}, {16, 4, c.zone},
            {172, 2, 0xFF00}, {32, 4, uint32_t(y) << 16}};
  }
};

// Set up on the ground, animation 0 starts on the first frame and is then
// only stepped; the standing subtype sets up once.
TEST_F(St06LoiterersTest, AnimationZeroStartsOnTheFirstFrame) {
  for (const copy_case& c : kCopies) {
    SCOPED_TRACE(testing::Message() << std::hex << c.main);
    as_allocated(kWork, true);
    import_calls.clear();
    ground = -30;
    poke8(kWork + 3, 1);
    poke32(c.routines + 4, c.init_once);
    std::vector<field_value> f = start_copies(bytes(kWork, 960));
    for (const auto& x : set_up(c, -30)) f.push_back(x);
    f.insert(f.end(), {{8, 1, 1}, {173, 1, 0}});
    expect_calls({{c.init_once, {kWork}}, {"func_800322A8", {kWork, 0, 0}},
                  {"func_8002C8CC", {kWork, c.shadow, 512, 0}}});
    expect_effect(kWork, f);
    call(c.main, kWork);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek_s16(kWork + 22), -30);
    EXPECT_EQ(peek32(kWork + 32), uint32_t(-30) << 16);
    EXPECT_EQ(peek32(kWork + 16), c.zone);
    ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 0u);
    EXPECT_FALSE(called("func_80032488"));
    ASSERT_EQ(calls_of("func_8002C8CC").size(), 1u);
    EXPECT_EQ(calls_of("func_8002C8CC")[0].args[1], c.shadow);
    EXPECT_EQ(peek8(kWork + 173), 0u);
    EXPECT_FALSE(called("func_80051B68")) << "the standing subtype is not listed";
    import_calls.clear();
    expect_calls({{c.init_once, {kWork}}, {"func_80032488", {kWork}},
                  {"func_8002C8CC", {kWork, c.shadow, 512, 0}}});
    expect_effect(kWork, start_copies(bytes(kWork, 960)));
    call(c.main, kWork);
    EXPECT_TRUE(calls_of("func_800322A8").empty());
    EXPECT_TRUE(called("func_80032488"));
    EXPECT_FALSE(called("func_8002F9C4")) << "set up once";
  }
}

// A conversation: turn of angle A in 8 frames when A is a multiple of 8,
// else 9; below 8 no turn at all; the message when facing and the camera
// settled; the player held until the camera is back.
TEST_F(St06LoiterersTest, TheTalkTurnsInEightOrNineFramesAndHoldsThePlayer) {
  struct {
    int32_t angle;
    int frames;
  } cases[] = {{800, 8}, {803, 9}, {-400, 8}, {7, 0}};
  for (const copy_case& c : kCopies) {
    for (const auto& a : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << c.talk << std::dec << " angle " << a.angle);
      as_allocated(kWork, true);
      import_calls.clear();
      poke8(kWork + 8, 1);
      poke16(kWork + 86, 100);
      facing = (100 + a.angle) & 0xFFF;
      put_svector(kWork + 384, 1, 2, 3);
      poke8(kPlayer, 0x03);
      poke8(kPlayerAction, 0x00);
      poke32(kTalkTarget, kWork);
      // The talk target taken back, the player hidden and held, the talk
      // point above part 0.
      expect_player({{388, 4, 0}, {0, 1, 0x01}, {189, 1, 0x80}});
      expect_effect(c.point, 12, {{0, 4, 1}, {4, 4, uint32_t(-30)}, {8, 4, 3}});
      talk(c.talk, start_calls(c),
           {{100, 2, uint32_t((a.angle < 0 ? -a.angle : a.angle) >> 3)}, {8, 1, 2}});
      EXPECT_EQ(peek8(kWork + 8), 2u);
      EXPECT_EQ(peek8(kPlayerAction), 0x80u);
      EXPECT_EQ(peek8(kPlayer), 0x01u);
      EXPECT_EQ(words(c.point, 3), (std::vector<uint32_t>{1, uint32_t(-30), 3}));
      EXPECT_EQ(peek16(kWork + 100), uint32_t((a.angle < 0 ? -a.angle : a.angle) >> 3));
      int frames = 0;
      while (peek8(kWork + 8) == 2 && frames < 20) {
        const uint32_t before = peek16(kWork + 86);
        // Turned by the clamped step; facing, once the camera has settled,
        // the message and the talk animation.
        const int32_t t = turn_to(int32_t(before), peek_s16(kWork + 100));
        calls made = {{"func_80031BEC", {kWork + 20, 0x800B51C4, before, peek16(kWork + 100)}}};
        std::vector<field_value> f = {{86, 2, (before + uint32_t(t)) & 0xFFF}};
        if (t == 0) {
          made.push_back({"func_8003A13C"});
          made.push_back({"MojiTaskExec2", {0, c.message}});
          f.insert(f.end(), {{172, 1, 8}, {8, 1, 3}});
        }
        talk(c.talk, made, f);
        if (peek16(kWork + 86) != before) ++frames;
      }
      EXPECT_EQ(frames, a.frames);
      EXPECT_EQ(peek8(kWork + 8), 3u);
      EXPECT_EQ(peek16(kWork + 86), a.frames ? uint32_t(facing) : 100u);
      ASSERT_EQ(calls_of("MojiTaskExec2").size(), 1u);
      EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], c.message);
      EXPECT_EQ(peek8(kWork + 172), 8u);
      poke8(kTextFlags, 0x08);
      talk(c.talk, {}, {});
      EXPECT_EQ(peek8(kWork + 8), 3u);
      poke8(kTextFlags, 0x00);
      talk(c.talk, {{"func_80039E18"}}, {{8, 1, 4}});
      EXPECT_EQ(peek8(kWork + 8), 4u);
      EXPECT_TRUE(called("func_80039E18"));
      camera_moving = 1;
      talk(c.talk, {{"func_8003A13C"}}, {});
      EXPECT_EQ(peek8(kPlayerAction), 0x80u) << "held while the camera returns";
      camera_moving = 0;
      expect_player({{0, 1, 0x03}, {189, 1, 0x00}});  // shown and free again
      talk(c.talk, {{"func_8003A13C"}}, {{8, 1, 1}});
      EXPECT_EQ(peek8(kWork + 8), 1u);
      EXPECT_EQ(peek8(kPlayerAction), 0x00u);
      EXPECT_EQ(peek8(kPlayer), 0x03u);
    }
  }
}

// Facing already, the talk still waits for the camera transition.
TEST_F(St06LoiterersTest, TheTurnWaitsForTheCamera) {
  const copy_case& c = kCopies[0];
  poke8(kWork + 8, 2);
  poke16(kWork + 86, 1500);
  poke16(kWork + 100, 64);  // the turn limit the talk start set
  facing = 1500;
  camera_moving = 1;
  import_calls.clear();
  talk(c.talk, {{"func_80031BEC", {kWork + 20, kPlayer + 20, 1500, 64}}, {"func_8003A13C"}},
       {{86, 2, 1500}});
  EXPECT_EQ(peek8(kWork + 8), 2u);
  // The turn from the loiterer toward the player, by its limit.
  ASSERT_EQ(calls_of("func_80031BEC").size(), 1u);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[0], kWork + 20);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[1], kPlayer + 20);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[2], 1500u);
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[3], 64u);
  camera_moving = 0;
  talk(c.talk, {{"func_80031BEC", {kWork + 20, kPlayer + 20, 1500, 64}}, {"func_8003A13C"},
                {"MojiTaskExec2", {0, c.message}}},
       {{86, 2, 1500}, {172, 1, 8}, {8, 1, 3}});
  EXPECT_EQ(peek8(kWork + 8), 3u);
  // Not addressed: no talk.
  poke8(kWork + 8, 1);
  poke32(kTalkTarget, 0);
  expect_calls({});
  expect_effect(kWork, {});
  EXPECT_EQ(call(c.talk_start, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
}

// Each copy's set-up and talk start called at their own addresses: the
// model on the ground with the copy's zone; the talk taken up only when the
// player addressed this work, with a turn limit of an eighth of the angle.
TEST_F(St06LoiterersTest, EachCopysSetUpAndTalkStartAtTheirAddresses) {
  for (const copy_case& c : kCopies) {
    SCOPED_TRACE(testing::Message() << std::hex << c.init);
    // As the allocator and the placement leave the work over what the slot
    // held.
    fill_pattern(kWork, 960);
    as_allocated(kWork, true);
    poke8(kWork, 0x41);
    const uint32_t state = peek8(kWork + 8);
    import_calls.clear();
    ground = -44;
    expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}}});
    expect_effect(kWork, set_up(c, -44));
    call(c.init, kWork);
    EXPECT_EQ(peek8(kWork), 0x43u);
    EXPECT_EQ(peek_s16(kWork + 22), -44);
    EXPECT_EQ(peek32(kWork + 32), uint32_t(-44) << 16);
    EXPECT_EQ(peek32(kWork + 16), c.zone);
    EXPECT_EQ(peek8(kWork + 8), state) << "the state is the caller's";
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);

    poke16(kWork + 86, 100);
    facing = 100 + 808;
    poke32(kTalkTarget, kWork + 960);
    expect_calls({});
    expect_effect(kWork, {});
    EXPECT_EQ(call(c.talk_start, kWork), 0u);
    EXPECT_EQ(peek32(kTalkTarget), kWork + 960);
    poke32(kTalkTarget, kWork);
    poke8(kPlayer, 0x03);
    expect_calls(start_calls(c));
    expect_effect(kWork, {{100, 2, 101}});
    expect_player({{388, 4, 0}, player_bits(0, 0, 2), player_bits(189, 0x80)});
    expect_effect(c.point, 12, {{0, 4, uint32_t(peek_s16(kWork + 384))},
                                {4, 4, uint32_t(peek_s16(kWork + 386) - 32)},
                                {8, 4, uint32_t(peek_s16(kWork + 388))}});
    EXPECT_EQ(call(c.talk_start, kWork), 1u);
    EXPECT_EQ(peek32(kTalkTarget), 0u);
    EXPECT_EQ(peek8(kPlayer) & 0x02u, 0u);
    EXPECT_EQ(peek16(kWork + 100), 101u);
  }
}

// The talking subtype's first frame is its set-up (the whole of it, and
// nothing else) and leaves it listening; past state 4 only the draw-list
// entry is made. Both copies.
TEST_F(St06LoiterersTest, TheTalkersFirstFrameIsItsSetUp) {
  for (const copy_case& c : kCopies) {
    SCOPED_TRACE(testing::Message() << std::hex << c.talk);
    fill_pattern(kWork, 960);
    poke8(kWork, 0x01);
    poke8(kWork + 8, 0);
    ground = 300;
    const std::vector<uint8_t> before = bytes(kWork, 960);
    expect_calls({{"func_8002F9C4", {kWork, 0}},
                  {"func_80048E6C", {kWork}},
                  {"func_80051B68", {kWork, 1, uint32_t(-1), 0}}});
    call(c.talk, kWork);
    EXPECT_TRUE(writes_only(kWork, before,
                            {{0, 1, 0x03}, {8, 1, 1}, {120, 4, 0}, {344, 4, 0x02000200},
                             {348, 4, 0x42100200}, {22, 2, 300}, {176, 4, 0}, {110, 2, 0},
                             {16, 4, c.zone}, {172, 2, 0xFF00}, {32, 4, 300u << 16}}));
    for (uint32_t state : {5u, 200u}) {
      poke8(kWork + 8, state);
      expect_calls({{"func_80051B68", {kWork, 1, uint32_t(-1), 0}}});
      expect_effect(kWork, {});
      call(c.talk, kWork);
      EXPECT_EQ(peek8(kWork + 8), state);
    }
  }
}

}  // namespace st06_loiterers_test
