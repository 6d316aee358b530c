// The cross-room scene's script steps: when a line opens and when the
// script moves on, the lines that move on with their window open, the
// turns, the walk-off and its room-change request.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_dialogue_test {

using st06_fixture::kCastSlots;
using st06_fixture::kEventState;

constexpr uint32_t kStepFrames = kEventState + 16;
constexpr uint32_t kMojiMask = 0x80098A58;
constexpr uint32_t kWindow0Open = 0x08000000;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kCastWorks = 0x80180000;  // cast n's work at + 0x400 n

class St06DialogueTest : public st06_fixture::St06Test {
 protected:
  St06DialogueTest() {
    player_written();
    request_written();
    cast_works(kCastWorks, 10);
    record({"func_8001F158", "MojiTaskExec2", "Sound_call"});
    // The spawner fills the record's cast slot with the stand-in work of
    // that slot.
    answer_import("func_8001EAE8", [this](const port_test::import_call& c) {
      const uint32_t slot = peek8(c.args[0]);
      poke32(kCastSlots + 4 * slot, kCastWorks + 0x400 * slot);
      return kCastWorks + 0x400 * slot;
    });
    for (uint32_t n = 0; n < 4; ++n) {
      spawned(n);
      poke32(kCastSlots + 4 * n, kCastWorks + 0x400 * n);
    }
  }
  // Cast n's work as the allocator hands it out and its spawn leaves it,
  // over what the work held: alive, kind and subtype 0.
  void spawned(uint32_t n) {
    fill_pattern(work(n), 960);
    as_allocated(work(n), true);
    poke8(work(n), 1);
  }
  using calls = std::vector<port_test::expected_call>;
  // What a call writes of the player or of a cast member's work, whole.
  struct effect {
    uint32_t at;  // kPlayer or a cast work
    std::vector<field_value> fields;
  };
  using effects = std::vector<effect>;
  // One call of the step at frame t with window 0 open or closed, making
  // the calls `made` and writing only `wrote` of the player and the cast
  // (nothing of them when it is empty).
  void run(uint32_t step, uint32_t t, bool open = false, calls made = {}, effects wrote = {}) {
    poke32(kStepFrames, t);
    poke32(kMojiMask, open ? kWindow0Open | 0x80000000 : 0);
    expect_calls(made);
    std::vector<field_value> player;
    std::vector<std::vector<field_value>> cast(10);
    for (const effect& e : wrote) {
      auto& into = e.at == kPlayer ? player : cast[(e.at - kCastWorks) / 0x400];
      into.insert(into.end(), e.fields.begin(), e.fields.end());
    }
    expect_effect(kPlayer, 1524, player);
    for (uint32_t n = 0; n < 10; ++n) expect_effect(work(n), cast[n]);
    call(step, kEventState);
  }
  // Cast n talks: animation `anim` (the talking one, 8) asked for.
  effect talks(uint32_t n, uint32_t anim = 8) const { return {work(n), {{13, 1, 1}, {14, 1, anim}}}; }
  // The player's animation request.
  static effect player_anim(uint32_t anim) { return {kPlayer, {{1096, 1, anim}}}; }
  // The player placed at (x, y, z) facing f: its event block's position,
  // 16.16 position and facing.
  static std::vector<field_value> player_place(int32_t x, int32_t y, int32_t z, uint32_t f) {
    return {{1064, 4, uint32_t(x) << 16}, {1068, 4, uint32_t(y) << 16},
            {1072, 4, uint32_t(z) << 16}, {1080, 2, uint32_t(x) & 0xFFFF},
            {1082, 2, uint32_t(y) & 0xFFFF}, {1084, 2, uint32_t(z) & 0xFFFF}, {1090, 2, f}};
  }
  // A cast member placed at (x, y, z) facing f.
  static std::vector<field_value> cast_place(int32_t x, int32_t y, int32_t z, uint32_t f) {
    return {{20, 2, uint32_t(x) & 0xFFFF}, {22, 2, uint32_t(y) & 0xFFFF},
            {24, 2, uint32_t(z) & 0xFFFF}, {28, 4, uint32_t(x) << 16},
            {32, 4, uint32_t(y) << 16},    {36, 4, uint32_t(z) << 16}, {86, 2, f}};
  }
  static std::vector<field_value> join(std::initializer_list<std::vector<field_value>> parts) {
    std::vector<field_value> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  // Message `msg` in window 0.
  static port_test::expected_call say(uint32_t msg) { return {"MojiTaskExec2", {0, msg}}; }
  // The script moves on.
  static port_test::expected_call next() { return {"func_8001F158"}; }
  size_t advances() const { return calls_of("func_8001F158").size(); }
  std::vector<uint32_t> messages() const { return args_of("MojiTaskExec2", 1); }
  static uint32_t work(uint32_t n) { return kCastWorks + 0x400 * n; }
  // The player's place (16.16 x, y, z then i16 x, y, z) and facing, each
  // word pattern-filled so a missed write shows.
  void fill_player_place() {
    fill_pattern(kPlayer + 1064, 20);
    fill_pattern(kPlayer + 1090, 2);
    facing_ = peek16(kPlayer + 1090);
    poke8(kPlayer + 1096, 0x5A);
  }
  uint32_t facing_ = 0;  // the facing fill_player_place left
  void expect_player_at(int32_t x, int32_t y, int32_t z, uint16_t facing) {
    expect_svector(kPlayer + 1080, x, y, z);
    EXPECT_EQ(peek_s32(kPlayer + 1064), x * 65536);
    EXPECT_EQ(peek_s32(kPlayer + 1068), y * 65536);
    EXPECT_EQ(peek_s32(kPlayer + 1072), z * 65536);
    EXPECT_EQ(peek16(kPlayer + 1090), facing);
  }
  void expect_cast0_at(int32_t x, int32_t y, int32_t z, uint16_t facing) {
    expect_svector(work(0) + 20, x, y, z);
    EXPECT_EQ(peek_s32(work(0) + 28), x * 65536);
    EXPECT_EQ(peek_s32(work(0) + 32), y * 65536);
    EXPECT_EQ(peek_s32(work(0) + 36), z * 65536);
    EXPECT_EQ(peek16(work(0) + 86), facing);
  }
};

// The opening lines advance at the first call with window 0 closed, also
// entered at frame 0 before their line opened.
TEST_F(St06DialogueTest, OpeningLinesAdvanceWheneverTheWindowIsClosed) {
  const struct {
    uint32_t step, msg, motion;
  } cases[] = {{0x80103F3C, 1, 53}, {0x80104D28, 2, 130}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.msg);
    import_calls.clear();
    run(c.step, 0, false, {next()});
    EXPECT_EQ(advances(), 1u);
    EXPECT_TRUE(messages().empty());
    run(c.step, 1, true, {say(c.msg)}, {player_anim(c.motion)});
    EXPECT_EQ(messages(), std::vector<uint32_t>{c.msg});
    EXPECT_EQ(args_of("MojiTaskExec2", 0), std::vector<uint32_t>{0});
    EXPECT_EQ(peek8(kPlayer + 1096), c.motion);
    EXPECT_EQ(advances(), 1u) << "held while the window is open";
  }
}

TEST_F(St06DialogueTest, TimedLinesMoveOnAtFrame52WithTheWindowOpen) {
  for (uint32_t step : {0x80103F98u, 0x80104D84u}) {
    import_calls.clear();
    // The first set's line 5 opens at 31, the second set's line 7.
    run(step, 31, true, {say(step == 0x80103F98u ? 5 : 7)});
    run(step, 41, true, {}, {player_anim(45)});
    EXPECT_EQ(peek8(kPlayer + 1096), 45u);
    run(step, 51, false);
    EXPECT_EQ(advances(), 0u);
    run(step, 52, true, {next()});
    EXPECT_EQ(advances(), 1u);
  }
  EXPECT_EQ(messages(), std::vector<uint32_t>{7});
}

// Spoken lines: the cast member, its animation, the message; the frames
// of the line and of the wait.
TEST_F(St06DialogueTest, SpokenLinesTalkOnTheirFrameAndWaitForTheWindow) {
  const struct {
    uint32_t step, who, msg, talk_at, wait_from, anim;
  } cases[] = {
      {0x80104654, 1, 55, 31, 51, 8}, {0x8010483C, 1, 58, 16, 32, 8}, {0x801048C4, 2, 59, 16, 32, 8},
      {0x80104B74, 2, 62, 16, 32, 8}, {0x80104C98, 2, 64, 16, 32, 8}, {0x80104FE8, 0, 8, 31, 51, 8},
      {0x80105548, 1, 55, 31, 51, 8}, {0x80105730, 1, 66, 16, 32, 8}, {0x801057B8, 2, 67, 16, 32, 8},
      {0x80105A68, 2, 62, 16, 32, 8}, {0x80105B8C, 2, 64, 16, 32, 8}, {0x801055D0, 0, 56, 16, 32, 8},
      {0x80105680, 2, 65, 16, 32, 8}, {0x801046DC, 0, 56, 16, 32, 8}, {0x8010478C, 2, 57, 16, 32, 8},
      {0x80104BFC, 1, 63, 16, 32, 8}, {0x80105AF0, 1, 63, 16, 32, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.step);
    import_calls.clear();
    poke8(work(c.who) + 13, 0);
    run(c.step, c.talk_at - 1);
    EXPECT_TRUE(messages().empty());
    run(c.step, c.talk_at, true, {say(c.msg)}, {talks(c.who, c.anim)});
    EXPECT_EQ(messages(), std::vector<uint32_t>{c.msg});
    EXPECT_EQ(peek8(work(c.who) + 14), c.anim);
    EXPECT_EQ(peek8(work(c.who) + 13), 1u);
    run(c.step, c.wait_from - 1, false);
    run(c.step, c.wait_from, true);
    EXPECT_EQ(advances(), 0u);
    run(c.step, c.wait_from + 5, false, {next()});
    EXPECT_EQ(advances(), 1u);
  }
}

// Both sets' line 60 (first set, second set).
TEST_F(St06DialogueTest, Line60TurnsThePlayerAndCast0Apart) {
  for (uint32_t step : {0x8010494Cu, 0x80105840u}) {
    SCOPED_TRACE(testing::Message() << std::hex << step);
    import_calls.clear();
    poke16(kPlayer + 1090, 100);
    poke16(work(0) + 86, 3000);
    for (uint32_t t = 0; t <= 74; ++t) {
      // Sound 396 at 16, sound 397 and the line at 31, on at 74 (closed).
      calls made;
      effects wrote;
      if (t == 16) made = {{"Sound_call", {396}}};
      if (t == 31) {
        // Cast 3 talks; cast 0 and the player start their turns.
        made = {{"Sound_call", {397}}, say(60)};
        wrote = {talks(3), {work(0), {{13, 1, 1}, {14, 1, 1}}}, player_anim(12)};
      }
      if (t >= 32 && t <= 62)  // both turn by 64 a frame, apart
        wrote = {{kPlayer, {{1090, 2, 100 + 64 * (t - 31)}}}, {work(0), {{86, 2, 3000 - 64 * (t - 31)}}}};
      if (t == 63) wrote = {{work(0), {{13, 1, 1}, {14, 1, 0}}}, player_anim(48)};
      if (t == 74) made = {next()};
      run(step, t, t != 74, made, wrote);
    }
    EXPECT_EQ(peek16(kPlayer + 1090), 100u + 1984u);
    EXPECT_EQ(peek16(work(0) + 86), 3000u - 1984u);
    EXPECT_EQ(args_of("Sound_call"), (std::vector<uint32_t>{396, 397}));
    EXPECT_EQ(messages(), std::vector<uint32_t>{60});
    EXPECT_EQ(peek8(work(3) + 14), 8u);
    EXPECT_EQ(peek8(work(0) + 14), 0u) << "animation 0 again at frame 63";
    EXPECT_EQ(peek8(kPlayer + 1096), 48u);
    EXPECT_EQ(advances(), 1u);
  }
}

TEST_F(St06DialogueTest, Line61RepeatsItsStopUntilTheWindowCloses) {
  // From frame 86 each call stops cast 3 again: animation 0 asked for,
  // speed 0.
  const effect stops{work(3), {{13, 1, 1}, {14, 1, 0}, {68, 2, 0}}};
  for (uint32_t step : {0x80104AACu, 0x801059A0u}) {
    SCOPED_TRACE(testing::Message() << std::hex << step);
    import_calls.clear();
    // Cast 3 steps forward in animation 1 at 60.
    run(step, 16, false, {say(61)}, {{work(3), {{13, 1, 1}, {14, 1, 1}, {68, 2, 60}}}});
    EXPECT_EQ(peek16(work(3) + 68), 60u);
    EXPECT_EQ(peek8(work(3) + 14), 1u);
    EXPECT_EQ(messages(), std::vector<uint32_t>{61});
    for (uint32_t t : {86u, 87u, 88u}) {
      poke8(work(3) + 13, 0);
      poke16(work(3) + 68, 60);
      run(step, t, true, {}, {stops});
      EXPECT_EQ(peek8(work(3) + 13), 1u) << t;
      EXPECT_EQ(peek8(work(3) + 14), 0u);
      EXPECT_EQ(peek16(work(3) + 68), 0u);
    }
    EXPECT_EQ(advances(), 0u);
    run(step, 86, false, {}, {stops});
    EXPECT_EQ(advances(), 0u) << "not before frame 87";
    run(step, 87, false, {next()}, {stops});
    EXPECT_EQ(advances(), 1u);
  }
}

// A first frame that shows cast 0 (line 56 of both sets) or the player
// (line 57 and its second-set partner, line 65) again: bit 1 of its flags,
// the other bits kept.
TEST_F(St06DialogueTest, ShownLinesShowTheirFigureOnTheFirstFrame) {
  const struct {
    uint32_t step;
    bool player;
  } cases[] = {{0x801046DC, false}, {0x801055D0, false}, {0x8010478C, true}, {0x80105680, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.step);
    const uint32_t shown = c.player ? kPlayer : work(0), other = c.player ? work(0) : kPlayer;
    poke8(shown, 0x41);
    poke8(other, 0x41);
    run(c.step, 0);
    EXPECT_EQ(peek8(shown), 0x41u) << "not before frame 1";
    run(c.step, 1, false, {}, {{shown, {{0, 1, 0x43}}}});
    EXPECT_EQ(peek8(shown), 0x43u);
    EXPECT_EQ(peek8(other), 0x41u);
  }
}

// Line 63 of both sets hides the player as it moves on; line 63 is also in
// the table of spoken lines above.
TEST_F(St06DialogueTest, Line63HidesThePlayerWhenTheWindowCloses) {
  for (uint32_t step : {0x80104BFCu, 0x80105AF0u}) {
    SCOPED_TRACE(testing::Message() << std::hex << step);
    import_calls.clear();
    poke8(kPlayer, 0x83);
    run(step, 33, true);
    EXPECT_EQ(peek8(kPlayer), 0x83u);
    EXPECT_EQ(advances(), 0u);
    run(step, 34, false, {next()}, {{kPlayer, {{0, 1, 0x81}}}});
    EXPECT_EQ(peek8(kPlayer), 0x81u);
    EXPECT_EQ(advances(), 1u);
  }
}

// Cast 0 enters on frame 30 only, in both sets: spawned from its record,
// the moving variant, animation 0 asked for, facing 2048.
TEST_F(St06DialogueTest, CastEnterSpawnsCast0OnFrame30) {
  for (uint32_t step : {0x8010400Cu, 0x80104DF8u}) {
    SCOPED_TRACE(testing::Message() << std::hex << step);
    import_calls.clear();
    spawned(0);
    const uint32_t state = peek8(work(0) + 8);
    poke8(0x80123EFC, 0);
    for (uint32_t t : {29u, 31u}) run(step, t);
    EXPECT_TRUE(calls_of("func_8001EAE8").empty());
    EXPECT_EQ(advances(), 0u);
    // The moving variant, animation 0 asked for, facing 2048.
    run(step, 30, false, {{"func_8001EAE8", {0x80123EFC}}, next()},
        {{work(0), {{3, 1, 0}, {13, 1, 1}, {14, 1, 0}, {86, 2, 2048}}}});
    EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x80123EFC});
    EXPECT_EQ(peek8(work(0) + 3), 0u);
    EXPECT_EQ(peek8(work(0) + 14), 0u);
    EXPECT_EQ(peek8(work(0) + 13), 1u);
    EXPECT_EQ(peek16(work(0) + 86), 2048u);
    EXPECT_EQ(peek8(work(0) + 8), state) << "the state is left alone";
    EXPECT_EQ(advances(), 1u);
  }
}

// Cast 0 walks up at speed 320 from frame 1, stops at 91 and, once the
// window is closed, the two are placed face to face.
TEST_F(St06DialogueTest, CastApproachWalksCast0UpAndPlacesThePair) {
  for (uint32_t step : {0x80104084u, 0x80104E70u}) {
    SCOPED_TRACE(testing::Message() << std::hex << step);
    import_calls.clear();
    spawned(0);
    fill_player_place();
    // Walking at 320 in animation 2, state 2.
    run(step, 1, true, {}, {{work(0), {{8, 1, 2}, {13, 1, 1}, {14, 1, 2}, {68, 2, 320}}}});
    EXPECT_EQ(peek16(work(0) + 68), 320u);
    EXPECT_EQ(peek8(work(0) + 14), 2u);
    EXPECT_EQ(peek8(work(0) + 13), 1u);
    EXPECT_EQ(peek8(work(0) + 8), 2u);
    run(step, 90, false);
    EXPECT_EQ(peek16(work(0) + 68), 320u) << "walks on before frame 91";
    EXPECT_EQ(advances(), 0u);
    run(step, 91, true, {}, {{work(0), {{68, 2, 0}}}});
    EXPECT_EQ(peek16(work(0) + 68), 0u);
    EXPECT_EQ(advances(), 0u) << "waits for the window";
    EXPECT_EQ(peek16(kPlayer + 1090), facing_);
    poke16(work(0) + 68, 77);
    poke8(work(0) + 13, 0);
    run(step, 95, false, {next()},
        {{kPlayer, join({player_place(809, -769, 1176, 1270), {{1096, 1, 48}}})},
         {work(0), join({cast_place(718, -769, 1216, 3318), {{13, 1, 1}, {14, 1, 0}, {68, 2, 0}}})}});
    expect_player_at(809, -769, 1176, 1270);
    EXPECT_EQ(peek8(kPlayer + 1096), 48u);
    expect_cast0_at(718, -769, 1216, 3318);
    EXPECT_EQ(peek8(work(0) + 14), 0u);
    EXPECT_EQ(peek8(work(0) + 13), 1u);
    EXPECT_EQ(peek16(work(0) + 68), 0u);
    EXPECT_EQ(advances(), 1u);
  }
}

// The line before the walk-off (line 6 of the first set; line 10 of the
// second, shouted in animation 18), then the pair placed side by side,
// walking.
TEST_F(St06DialogueTest, LineBeforeTheWalkOffPlacesThePairSideBySide) {
  const struct {
    uint32_t step, anim, msg;
  } cases[] = {{0x801041FC, 8, 6}, {0x801050EC, 18, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.msg);
    import_calls.clear();
    spawned(0);
    fill_player_place();
    run(c.step, 30);
    EXPECT_TRUE(messages().empty());
    run(c.step, 31, true, {say(c.msg)}, {talks(0, c.anim)});
    EXPECT_EQ(messages(), std::vector<uint32_t>{c.msg});
    EXPECT_EQ(args_of("MojiTaskExec2", 0), std::vector<uint32_t>{0});
    EXPECT_EQ(peek8(work(0) + 14), c.anim);
    EXPECT_EQ(peek8(work(0) + 13), 1u);
    run(c.step, 50, false);
    run(c.step, 51, true);
    EXPECT_EQ(advances(), 0u);
    EXPECT_EQ(peek16(kPlayer + 1090), facing_);
    poke8(work(0) + 13, 0);
    run(c.step, 52, false, {next()},
        {{kPlayer, join({player_place(617, -769, 898, 2048), {{1096, 1, 12}}})},
         {work(0), join({cast_place(417, -769, 901, 2048), {{13, 1, 1}, {14, 1, 1}}})}});
    expect_player_at(617, -769, 898, 2048);
    EXPECT_EQ(peek8(kPlayer + 1096), 12u);
    expect_cast0_at(417, -769, 901, 2048);
    EXPECT_EQ(peek8(work(0) + 14), 1u);
    EXPECT_EQ(peek8(work(0) + 13), 1u);
    EXPECT_EQ(advances(), 1u);
  }
}

// Line 9: the player's talking motion, then the line; moves on from frame
// 51 when the window is closed.
TEST_F(St06DialogueTest, Line9IsThePlayersOwn) {
  poke8(kPlayer + 1096, 0x5A);
  run(0x80105070, 30);
  EXPECT_EQ(peek8(kPlayer + 1096), 0x5Au);
  run(0x80105070, 31, true, {say(9)}, {player_anim(50)});
  EXPECT_EQ(peek8(kPlayer + 1096), 50u);
  EXPECT_EQ(messages(), std::vector<uint32_t>{9});
  EXPECT_EQ(args_of("MojiTaskExec2", 0), std::vector<uint32_t>{0});
  run(0x80105070, 50, false);
  run(0x80105070, 51, true);
  EXPECT_EQ(advances(), 0u);
  run(0x80105070, 52, false, {next()});
  EXPECT_EQ(advances(), 1u);
}

TEST_F(St06DialogueTest, TheLastStepMovesOnAtOnce) {
  run(0x80105C14, 0, true, {next()});
  EXPECT_EQ(advances(), 1u);
  EXPECT_TRUE(messages().empty());
}

// The walk-off: z + 5 a call; at frame 150 the change to room 1 or 4 with
// no arrival fade and departure fade 10, the skip withdrawn.
TEST_F(St06DialogueTest, WalkOffMovesThePlayerAndAsksForTheRoomChange) {
  const struct {
    uint32_t step, room;
  } cases[] = {{0x80104344, 1}, {0x80105234, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    import_calls.clear();
    poke32(kPlayer + 1072, uint32_t(1000) << 16);
    poke32(0x800C3558 + 8, 0x11112222);
    poke8(0x800C356C, 0);
    put_words(0x800C356C, {0xAAAAAA00, 0xBBBB});
    poke8(kEventState + 10, 1);
    poke8(kEventState + 11, 0);
    for (uint32_t t = 1; t <= 150; ++t) {
      // The event state changes only at 150: the skip withdrawn.
      if (t < 150) {
        expect_effect(kEventState, {});
      } else {
        expect_effect(kEventState, {{10, 1, 0}, {11, 1, 1}});
        // The request: 1, stage 6, the room, the flag 0; fades 255 and 10.
        expect_effect(0x800C3560, 18, {{12, 1, 1}, {13, 1, 0}, {14, 1, 6}, {15, 1, c.room},
                                       {16, 2, 0x0AFF}});
      }
      // The player 5 on in z each call; cast 0 walks on at 64 from the first.
      effects wrote = {{kPlayer, {{1072, 4, (1000 + 5 * t) << 16}, {1084, 2, 1000 + 5 * t}}}};
      if (t == 1) wrote.push_back({work(0), {{68, 2, 64}}});
      run(c.step, t, false, t == 150 ? calls{next()} : calls{}, wrote);
    }
    EXPECT_EQ(peek_s32(kPlayer + 1072), (1000 + 750) * 65536);
    EXPECT_EQ(peek16(kPlayer + 1084), 1750u);
    EXPECT_EQ(peek16(work(0) + 68), 64u);
    EXPECT_EQ(bytes(0x800C356C, 6), (std::vector<uint8_t>{1, 0, 6, uint8_t(c.room), 0xFF, 10}));
    EXPECT_EQ(peek32(0x800C3558 + 8), 0x11112222u) << "the position is left alone";
    EXPECT_EQ(peek8(kEventState + 10), 0u);
    EXPECT_EQ(peek8(kEventState + 11), 1u);
    EXPECT_EQ(advances(), 1u);
  }
}

TEST_F(St06DialogueTest, GroupSetUpActsOnFrame0AndGatherWakesTheCast) {
  const struct {
    uint32_t setup, gather;
  } sets[] = {{0x801043FC, 0x801045B4}, {0x801052F0, 0x801054A8}};
  for (const auto& g : sets) {
    SCOPED_TRACE(testing::Message() << std::hex << g.setup);
    import_calls.clear();
    fill_player_place();
    for (uint32_t n = 1; n <= 3; ++n) spawned(n);
    run(g.setup, 1);
    EXPECT_TRUE(calls_of("func_8001EAE8").empty());
    spawned(0);
    poke8(0x80123EFC, 0);
    poke8(0x80123F10, 1);
    poke8(0x80123F24, 2);
    poke8(0x80123F38, 3);
    // The player and cast 0 placed side by side facing 2048; casts 1 and 2
    // facing 0, cast 3 2048, all standing.
    run(g.setup, 0, false,
        {{"func_8001EAE8", {0x80123EFC}}, {"func_8001EAE8", {0x80123F10}},
         {"func_8001EAE8", {0x80123F24}}, {"func_8001EAE8", {0x80123F38}}},
        {{kPlayer, join({player_place(-78, -1, -81, 2048), {{1096, 1, 48}}})},
         {work(0), join({cast_place(81, -1, -81, 2048), {{3, 1, 0}, {13, 1, 1}, {14, 1, 0}, {68, 2, 0}}})},
         {work(1), {{68, 2, 0}, {86, 2, 0}}},
         {work(2), {{68, 2, 0}, {86, 2, 0}}},
         {work(3), {{68, 2, 0}, {86, 2, 2048}}}});
    EXPECT_EQ(args_of("func_8001EAE8"),
              (std::vector<uint32_t>{0x80123EFC, 0x80123F10, 0x80123F24, 0x80123F38}));
    expect_player_at(-78, -1, -81, 2048);
    EXPECT_EQ(peek8(kPlayer + 1096), 48u);
    expect_cast0_at(81, -1, -81, 2048);
    EXPECT_EQ(peek8(work(0) + 3), 0u);
    EXPECT_EQ(peek8(work(0) + 14), 0u);
    EXPECT_EQ(peek8(work(0) + 13), 1u);
    EXPECT_EQ(peek16(work(0) + 68), 0u);
    for (uint32_t n = 1; n <= 3; ++n) EXPECT_EQ(peek16(work(n) + 68), 0u) << n;
    EXPECT_EQ(peek16(work(1) + 86), 0u);
    EXPECT_EQ(peek16(work(2) + 86), 0u);
    EXPECT_EQ(peek16(work(3) + 86), 2048u);
    EXPECT_EQ(advances(), 0u) << "never advances";

    // Gather: cast 1 in state 1 sends casts 1 to 3 walking; frame 61 moves
    // on and hides the player and cast 0.
    for (uint32_t n = 1; n <= 3; ++n) poke8(work(n) + 8, 1);
    poke8(kPlayer, 3);
    poke8(work(0), 3);
    // Casts 1 to 3 to state 2; the player and cast 0 hidden.
    run(g.gather, 61, false, {next()},
        {{kPlayer, {{0, 1, 1}}}, {work(0), {{0, 1, 1}}}, {work(1), {{8, 1, 2}}},
         {work(2), {{8, 1, 2}}}, {work(3), {{8, 1, 2}}}});
    EXPECT_EQ(bytes(work(1) + 8, 1), std::vector<uint8_t>{2});
    EXPECT_EQ(peek8(work(3) + 8), 2u);
    EXPECT_EQ(advances(), 1u);
    EXPECT_EQ(peek8(kPlayer), 1u);
    EXPECT_EQ(peek8(work(0)), 1u);
    // Cast 1 in any other state leaves the cast as they are.
    import_calls.clear();
    poke8(work(1) + 8, 0);
    poke8(work(2) + 8, 1);
    run(g.gather, 60);
    EXPECT_EQ(peek8(work(2) + 8), 1u);
    EXPECT_EQ(advances(), 0u);
  }
}

}  // namespace st06_dialogue_test
