// The face-actor event and the event that leads to room 05: loading, the
// skip recorded while loading, the steps' sequences, the stage-change
// bytes, the pause, the skip rule and the brightness step.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace face_room5_test {

using st06_fixture::kCastSlots;
using st06_fixture::kEventState;

constexpr uint32_t kFaceEvent = 0x80103710;
constexpr uint32_t kRoom5Event = 0x80103438;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kMusicFade = 0x80098788;
constexpr uint32_t kCastWorks = 0x80180000;
constexpr uint32_t kStepFrames = kEventState + 16;

class St06FaceRoom5Test : public st06_fixture::St06Test {
 protected:
  St06FaceRoom5Test() {
    player_written();
    cameras_written();
    request_written();
    cast_works(kCastWorks, 10);
    // The flags byte and the steps +32 of the background records 0 to 4.
    for (uint32_t k = 0; k < 5; ++k) {
      also_writes(0x800BBA90 + 56 * k, 1);
      also_writes(0x800BBA90 + 56 * k + 32, 4);
    }
    record({"func_8001E6C0", "func_8001EC0C", "func_8001F070", "func_8001F1DC", "func_80017C30",
            "Cd_read_comb", "func_8001D58C", "func_8001D494", "Obj_work_flag_change", "func_8003697C",
            "func_80039820", "func_80031824", "func_8005D7C0", "func_8001E3F0", "Sound_call",
            "func_8001F158"});
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip_ ? 1u : 0u; });
    answer_import("Cd_read_sync2", [this](const port_test::import_call&) { return queued_; });
    answer_import("func_8001D878", [this](const port_test::import_call&) { return reading_ ? 0x20u : 0u; });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8001EAE8", [this](const port_test::import_call& c) {
      const uint32_t slot = peek8(c.args[0]);
      poke32(kCastSlots + 4 * slot, kCastWorks + 0x400 * slot);
      return kCastWorks + 0x400 * slot;
    });
    put_words(0x801239E8, {0x8010374C, 0x80103904, 0x80103998});
    for (uint32_t n = 0; n < 3; ++n) {
      fill_pattern(kCastWorks + 0x400 * n, 0x400);
      poke32(kCastSlots + 4 * n, kCastWorks + 0x400 * n);
    }
    poke16(kFade, 0);
    poke8(kMusicFade, 0);
    poke32(0x80098A58, 0);
  }
  std::vector<uint32_t> fades() const { return args_of("func_80017C30"); }
  uint32_t state() { return peek8(kEventState + 4); }
  using calls = std::vector<port_test::expected_call>;
  // One frame of the face event: its state routine from the table (its own
  // calls not stated here) changing the event state's `fields`.
  void face(const std::vector<field_value>& fields) {
    expect_calls({{peek32(0x801239E8 + 4 * state()), {kEventState}}});
    expect_effect(kEventState, fields);
    call(kFaceEvent, kEventState);
  }
  // One call of the room 05 event or a step routine.
  void run(uint32_t routine, const calls& made, const std::vector<field_value>& fields) {
    expect_calls(made);
    expect_effect(kEventState, fields);
    call(routine, kEventState);
  }

  // Background record k after a call: its flags and motion halfwords.
  void expect_background(uint32_t k, std::vector<field_value> fields) {
    expect_effect(0x800BBA90 + 56 * k, 56, std::move(fields));
  }
  // The immediate change to stage 06 room `room` (request 255, or the
  // byte `request` written over it), at the origin facing 0, no fades.
  void expect_change_to(uint32_t room, uint32_t request = 255) {
    expect_effect(0x800C3558, 28, {{8, 4, 0}, {12, 2, 0}, {18, 2, 0}, {20, 1, request},
                                   {21, 1, 0}, {22, 1, 6}, {23, 1, room}, {24, 2, 0xFFFF}});
  }
  // A cast member placed at (x, y, z) facing f.
  static std::vector<field_value> cast_at(int32_t x, int32_t y, int32_t z, uint32_t f) {
    return {{20, 2, uint32_t(x) & 0xFFFF}, {22, 2, uint32_t(y) & 0xFFFF},
            {24, 2, uint32_t(z) & 0xFFFF}, {28, 4, uint32_t(x) << 16},
            {32, 4, uint32_t(y) << 16},    {36, 4, uint32_t(z) << 16}, {86, 2, f}};
  }

  bool skip_ = false;
  uint32_t queued_ = 0;
  bool reading_ = false;
};

TEST_F(St06FaceRoom5Test, FaceEventLoadsAndASkipHeldMeanwhileEndsItAtOnce) {
  put_words(0x80123EF0, {0x00050003, 0x0000FFF9});
  poke8(kEventState + 4, 0);
  poke8(kEventState + 5, 0);
  // The loading camera list; background record 0 from the stage's values.
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x80123A30}});
  expect_background(0, {{0, 1, 3}, {32, 2, 5}, {34, 2, 0xFFF9}});
  face({{12, 4, 0}, {10, 1, 128}, {164, 4, 0x80123E70}, {5, 1, 1}});
  EXPECT_EQ(peek8(kEventState + 10), 128u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x80123A30u);
  EXPECT_EQ(peek8(0x800BBA90), 3u);
  EXPECT_EQ(peek16(0x800BBA90 + 32), 5u);
  EXPECT_EQ(peek_s16(0x800BBA90 + 34), -7);
  face({{5, 1, 2}});
  EXPECT_EQ(fades(), std::vector<uint32_t>{3});
  EXPECT_EQ(args_of("Cd_read_comb"), std::vector<uint32_t>{98});
  queued_ = 1;
  skip_ = true;
  face({{10, 1, 129}});
  EXPECT_TRUE(calls_of("func_8001D58C").empty()) << "waits for the CD queue";
  EXPECT_EQ(peek8(kEventState + 10), 129u);
  queued_ = 0;
  skip_ = false;
  face({{5, 1, 3}});
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x20000007});
  reading_ = true;
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x80123A80}});  // the playing camera list
  face({{5, 1, 0}, {164, 4, 0x80123E80}, {10, 1, 1}, {4, 1, 1}});
  EXPECT_EQ(state(), 1u);
  EXPECT_EQ(peek8(kEventState + 10), 1u) << "the skip seen while loading is kept";
  EXPECT_EQ(peek32(kEventState + 164), 0x80123E80u);
  EXPECT_EQ(calls_of("func_8001F070").size(), 5u);

  // Playing: the first step routine runs once, then the skip (fade 8).
  poke8(kEventState + 8, 0);
  poke32(0x80123E84, 0x801E0100);
  face({{5, 1, 0}, {4, 1, 2}});
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0100});
  EXPECT_EQ(fades(), (std::vector<uint32_t>{3, 8}));
  EXPECT_EQ(state(), 2u);

  // Ending: waits for the fade; the camera and timers go on while +10 is
  // not 0.
  poke16(kFade, 1);
  const size_t timers = calls_of("func_8001F070").size();
  face({});
  EXPECT_EQ(calls_of("func_8001F070").size(), timers + 1);
  EXPECT_TRUE(calls_of("Obj_work_flag_change").empty());
  poke16(kFade, 0);
  fill(0x800C3558, 28, 0xEE);
  // The camera behind the player; the change to room 02 by the full path
  // (request 2), no fades.
  expect_effect(0x800A395C, 1, {{0, 1, 1}});
  expect_change_to(2, 2);
  face({{5, 1, 1}});
  EXPECT_EQ(args_of("Obj_work_flag_change"), std::vector<uint32_t>{126});
  EXPECT_EQ(bytes(0x800C3560, 6), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bytes(0x800C356C, 6), (std::vector<uint8_t>{2, 0, 6, 2, 255, 255}));
  poke8(kEventState, 1);
  poke8(0x800BBA90, 0x10);  // background model 0 neither moving nor drawn
  expect_background(0, {{0, 1, 0x13}});
  face({{0, 1, 0}});
  EXPECT_EQ(peek8(kEventState), 0u);
  EXPECT_EQ(peek8(0x800BBA90), 0x13u) << "moving and drawn again, its other bits kept";
}

TEST_F(St06FaceRoom5Test, FaceEventEndsWithFade20WhenTheScriptRunsOut) {
  poke8(kEventState + 4, 1);
  poke8(kEventState + 10, 0);
  poke8(kEventState + 8, 255);
  poke8(kEventState + 5, 3);
  face({{5, 1, 0}, {4, 1, 2}});
  EXPECT_TRUE(address_calls.empty());
  EXPECT_EQ(fades(), std::vector<uint32_t>{20});
  EXPECT_EQ(state(), 2u);
  poke16(kFade, 1);
  const size_t timers = calls_of("func_8001F070").size();
  face({});
  EXPECT_EQ(calls_of("func_8001F070").size(), timers) << "no camera without a loading skip";
}

// The playing state on an ordinary frame: the record's step routine, then
// the camera path and the timers, and the state stays; with +10 at 1 (a
// skip seen while loading) the same frame fades out (type 8) instead.
TEST_F(St06FaceRoom5Test, FaceEventPlaysItsStepsUntilASkip) {
  constexpr uint32_t kPlay = 0x80103904, kStepRoutine = 0x801E0200;
  const struct {
    uint8_t skip_bits;
    std::vector<port_test::expected_call> calls;
    uint32_t state_after;
  } cases[] = {
      {0,
       {{kStepRoutine, {kEventState}}, {"func_8001DE84"}, {"func_8001EC0C"}, {"func_8001F070"}},
       1},
      {1,
       {{kStepRoutine, {kEventState}},
        {"func_8001DE84"},
        {"func_80017C30", {8u}},
        {"func_8001EC0C"},
        {"func_8001F070"}},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.skip_bits));
    poke8(kEventState + 4, 1);
    poke8(kEventState + 5, 7);
    poke8(kEventState + 8, 3);
    poke8(kEventState + 10, c.skip_bits);
    poke32(kEventState + 164, 0x80123E80);
    poke32(0x80123E84, kStepRoutine);
    expect_calls(c.calls);
    // Without a skip the state stays 1; a skip ends it (state 2,
    // its step cleared).
    expect_effect(kEventState, {{4, 1, c.state_after}, {5, 1, c.state_after == 2 ? 0u : 7u}});
    call(kPlay, kEventState);
    EXPECT_EQ(state(), c.state_after);
    EXPECT_EQ(peek8(kEventState + 5), c.state_after == 2 ? 0u : 7u);
  }
}

TEST_F(St06FaceRoom5Test, FaceStepsChooseSequencesAndHoldTheBody) {
  const uint32_t face = kCastWorks + 0x400;
  // Before each call: sequence 9 at step 7 of it, hold 9. A chosen
  // sequence restarts (+10 = 0).
  const struct {
    uint32_t step, t, seq, seq_step, hold;
  } cases[] = {
      {0x80103A8C, 1, 1, 0, 9},     {0x80103B0C, 0, 2, 0, 9},   {0x80103B0C, 50, 9, 7, 0},
      {0x80103B0C, 120, 3, 0, 0},   {0x80103B0C, 450, 4, 0, 0}, {0x80103B98, 0, 5, 0, 9},
      {0x80103BE4, 30, 7, 0, 0},    {0x80103CD8, 0, 9, 0, 10},  {0x80103CD8, 110, 9, 7, 0},
      {0x80103CD8, 250, 11, 0, 0},  {0x80103E20, 400, 16, 0, 0}, {0x80103E20, 399, 9, 7, 9},
      {0x80103EA4, 80, 18, 0, 0},   {0x80103DC8, 0, 12, 0, 0},  {0x80103DC8, 1, 9, 7, 9},
      {0x80103DF4, 0, 13, 0, 0},    {0x80103DF4, 1, 9, 7, 9},   {0x80103C34, 0, 8, 0, 9},
      {0x80103C34, 1, 9, 7, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.step << std::dec << " at " << c.t);
    poke32(kCastSlots + 4, face);
    poke32(kCastSlots + 8, kCastWorks + 0x800);
    poke8(face + 9, 9);
    poke8(face + 10, 7);
    poke8(face + 13, 9);
    poke32(kStepFrames, c.t);
    // Sequence 9's first frame releases cast 2; sequence 8's spawns it.
    calls made;
    if (c.step == 0x80103CD8 && c.t == 0) made.push_back({"func_80031824", {kCastWorks + 0x800}});
    if (c.step == 0x80103C34 && c.t == 0) made.push_back({"func_8001EAE8", {0x80123A1C}});
    expect_effect(face, {{9, 1, c.seq}, {10, 1, c.seq_step}, {13, 1, c.hold}});
    run(c.step, made, {});
    EXPECT_EQ(peek8(face + 9), c.seq);
    EXPECT_EQ(peek8(face + 10), c.seq_step);
    EXPECT_EQ(peek8(face + 13), c.hold);
  }
}

// The face scene's first cut on its frame 0: the backdrop's first record
// off, cast 0 freed and spawned again, and room 03 entered at once.
TEST_F(St06FaceRoom5Test, TheFirstCutRespawnsCast0InRoom03) {
  fill_pattern(0x800BBA90, 2 * 56);
  const std::vector<uint8_t> records = bytes(0x800BBA90, 2 * 56);
  fill(0x800C3558, 28, 0xEE);
  poke8(0x80123A08, 0);
  poke32(kStepFrames, 0);
  expect_calls({{"func_80031824", {kCastWorks}}, {"func_8001EAE8", {0x80123A08}}});
  expect_background(0, {{0, 1, 0}});
  expect_background(1, {});
  expect_change_to(3);  // room 03 at once
  call(0x80103A8C, kEventState);
  EXPECT_EQ(peek8(0x800BBA90), 0u);
  EXPECT_EQ(peek8(0x800BBA91), records[1]);
  EXPECT_EQ(peek8(0x800BBA90 + 56), records[56]) << "record 1 is left alone";
  EXPECT_EQ(bytes(0x800C356C, 6), (std::vector<uint8_t>{255, 0, 6, 3, 255, 255}));
  poke32(kStepFrames, 2);
  fill(0x800C3558, 28, 0xEE);
  expect_calls({});
  expect_effect(0x800C3558, 28, {});
  call(0x80103A8C, kEventState);
  EXPECT_EQ(peek8(0x800C356C), 0xEEu);
}

TEST_F(St06FaceRoom5Test, StageChangeToWritesAnImmediateChangeWithoutFades) {
  fill(0x800C3558, 28, 0xEE);
  expect_change_to(3);
  call(0x80103ED0, 3);
  EXPECT_EQ(bytes(0x800C3560, 6), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(peek16(0x800C356A), 0u);
  EXPECT_EQ(bytes(0x800C356C, 6), (std::vector<uint8_t>{255, 0, 6, 3, 255, 255}));
  EXPECT_EQ(peek16(0x800C3566), 0xEEEEu);
}

// State 4 with the script run out (cut 255) goes to state 5 at once: no
// skip test, no fade, no step routine and no camera or timers. State
// values past 6 do nothing.
TEST_F(St06FaceRoom5Test, Room5EventLeavesItsScriptWhenItRunsOut) {
  poke8(kEventState + 4, 4);
  poke8(kEventState + 8, 255);
  poke8(kEventState + 10, 1);
  skip_ = true;
  expect_calls({});
  expect_effect(kEventState, {{4, 1, 5}});
  call(kRoom5Event, kEventState);
  EXPECT_EQ(state(), 5u);
  for (uint8_t s : {7, 255}) {
    SCOPED_TRACE(int(s));
    expect_unchanged(
        kEventState, 168, [&] { poke8(kEventState + 4, s); }, {},
        [&] { call(kRoom5Event, kEventState); });
  }
}

TEST_F(St06FaceRoom5Test, Room5EventPausesAfterTheCdReadAndSkipsOnlyThen) {
  poke8(kEventState + 4, 0);
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x80123944}});
  run(kRoom5Event, {{"func_8001E6C0", {0, 0, 0}}, {"Obj_work_flag_change", {86, 128}}},
      {{12, 4, 0}, {164, 4, 0x801239C0}, {10, 1, 0}, {11, 1, 0}, {4, 1, 1}});
  EXPECT_EQ(args_of("Obj_work_flag_change"), std::vector<uint32_t>{86});
  EXPECT_EQ(peek32(kEventState + 164), 0x801239C0u);
  poke8(kPlayer + 1096, 0x5A);
  expect_player({{8, 1, 3}, {9, 1, 0}, {1096, 1, 0}});  // held, no animation asked
  run(kRoom5Event,
      {{"func_80042238", {kPlayer}}, {"func_8001EAE8", {0x80123908}},
       {"func_8001EAE8", {0x80123930}}, {"func_8001D58C", {0x2000000B}}},
      {{4, 1, 2}});
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x2000000B});
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  run(kRoom5Event, {{"func_8001D878"}}, {});
  EXPECT_EQ(state(), 2u) << "waits for the drive";
  reading_ = true;
  run(kRoom5Event, {{"func_8001D878"}, {"func_8005D7C0"}}, {{10, 1, 1}, {12, 4, 0}, {4, 1, 3}});
  EXPECT_EQ(state(), 3u);
  EXPECT_EQ(peek8(kEventState + 10), 1u);
  poke8(kPlayer, 3);
  poke8(kEventState + 8, 0);
  poke32(kEventState + 164, 0x80172000);
  poke32(0x80172004, 0x801E0100);
  address_calls.clear();
  int calls = 0;
  while (state() == 3 && calls < 100) {
    // The pause counts to 32; its last frame shows the player and spawns.
    const uint32_t n = peek32(kEventState + 12) + 1;
    if (n == 32) {
      expect_player({{0, 1, 0x01}});  // bit 1 flipped
      run(kRoom5Event, {{"func_8001EAE8", {0x8012391C}}}, {{12, 4, n}, {4, 1, 4}});
    } else {
      run(kRoom5Event, {}, {{12, 4, n}});
    }
    ++calls;
  }
  EXPECT_EQ(calls, 32);
  EXPECT_EQ(peek8(kPlayer), 1u) << "bit 1 flipped";
  EXPECT_TRUE(called().empty()) << "the script starts on the next frame";

  // Skips: refused during a screen or music fade (the script plays that
  // frame), taken otherwise with fade 10.
  poke8(kEventState + 8, 0);
  poke32(kEventState + 164, 0x80172000);
  poke32(0x80172004, 0x801E0100);
  skip_ = true;
  for (bool music : {false, true}) {
    address_calls.clear();
    poke16(kFade, music ? 0 : 1);
    poke8(kMusicFade, music ? 1 : 0);
    run(kRoom5Event,
        {{"func_8001DE84"}, {0x801E0100u, {kEventState}}, {"func_8001EC0C"}, {"func_8001F070"}},
        {});
    EXPECT_EQ(state(), 4u);
    EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0100});
  }
  poke16(kFade, 0);
  poke8(kMusicFade, 0);
  run(kRoom5Event, {{"func_8001DE84"}, {"func_80017C30", {10}}}, {{4, 1, 5}});
  EXPECT_EQ(state(), 5u);
  EXPECT_EQ(fades(), std::vector<uint32_t>{10});
}

TEST_F(St06FaceRoom5Test, Room5EventRefusesASkipBeforeTheCdRead) {
  poke8(kEventState + 4, 4);
  poke8(kEventState + 10, 0);
  poke8(kEventState + 8, 0);
  poke32(kEventState + 164, 0x80172000);
  poke32(0x80172004, 0x801E0100);
  skip_ = true;
  // The skip is asked for but refused (+10 is 0): the script's frame, the
  // camera path and the timers.
  expect_calls({{"func_8001DE84"}, {0x801E0100u, {kEventState}}, {"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(kEventState, {});
  call(kRoom5Event, kEventState);
  EXPECT_EQ(state(), 4u);
  EXPECT_TRUE(fades().empty());
}

TEST_F(St06FaceRoom5Test, Room5EventBrightensOnlyWithFlag1577ClearAndLeavesForRoom05) {
  for (bool second : {false, true}) {
    SCOPED_TRACE(second);
    import_calls.clear();
    set_flag(1577, second);
    poke8(kEventState + 4, 5);
    calls made = {{"func_80039820"}, {"Sce_flag_test", {1577}}};
    if (!second) made.push_back({"func_8001E3F0", {18}});
    expect_effect(0x800A395C, 1, {{0, 1, 1}});  // the camera behind the player
    run(kRoom5Event, made, {{4, 1, 6}});
    EXPECT_EQ(state(), 6u);
    EXPECT_EQ(args_of("func_8001E3F0"), second ? std::vector<uint32_t>{} : std::vector<uint32_t>{18});
  }
  poke32(0x80098A58, 0x88000000);
  run(kRoom5Event, {}, {});
  EXPECT_EQ(state(), 6u) << "waits for window 0";
  poke32(0x80098A58, 0);
  fill(0x800C3558, 28, 0xEE);
  poke8(kPlayer, 0xFF);
  poke8(kPlayer + 9, 4);
  poke8(kEventState, 1);
  import_calls.clear();
  // Room 05 at once with arrival fade 2 (the block's place kept); the
  // player hidden and let go, its state's sub-state on, byte +118 cleared.
  expect_effect(0x800C3558, 28, {{20, 1, 255}, {21, 1, 0}, {22, 1, 6}, {23, 1, 5}, {24, 2, 0xFF02}});
  expect_player({{0, 1, 0xFC}, {9, 1, 5}, {118, 1, 0}});
  run(kRoom5Event,
      {{"func_8001D494", {0, 1, 0}}, {"func_80039820"}, {"Obj_work_flag_change", {86, 128}}},
      {{0, 1, 0}});
  const auto text = calls_of("func_8001D494");
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(std::vector<uint32_t>(text[0].args.w, text[0].args.w + 3),
            (std::vector<uint32_t>{0, 1, 0}));
  EXPECT_EQ(bytes(0x800C356C, 6), (std::vector<uint8_t>{255, 0, 6, 5, 2, 255}));
  EXPECT_EQ(peek16(0x800C3560), 0xEEEEu) << "the position is left alone";
  EXPECT_EQ(peek8(kPlayer), 0xFCu);
  EXPECT_EQ(peek8(kPlayer + 9), 5u);
  EXPECT_EQ(peek8(kEventState), 0u);
}

TEST_F(St06FaceRoom5Test, Room5StepsReadTheCdAndPlaceTheCast) {
  poke8(kEventState + 6, 0);
  poke8(kMusicFade, 1);
  run(0x8010305C, {}, {});
  EXPECT_TRUE(calls_of("Sound_call").empty());
  poke8(kMusicFade, 0);
  run(0x8010305C, {{"Sound_call", {10, 0, 0}}}, {{6, 1, 1}});
  EXPECT_EQ(args_of("Sound_call"), std::vector<uint32_t>{10});
  poke32(kStepFrames, 100);
  run(0x8010305C, {{"Cd_read_sync2"}}, {});
  EXPECT_TRUE(calls_of("func_8001D58C").empty()) << "only above frame 100";
  poke32(kStepFrames, 101);
  run(0x8010305C, {{"Cd_read_sync2"}, {"func_8001D58C", {0x20000013}}}, {{6, 1, 2}});
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x20000013});
  reading_ = true;
  run(0x8010305C, {{"func_8001D878"}, {"func_8001F158"}}, {{6, 1, 0}});
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);
  EXPECT_EQ(peek8(kEventState + 6), 0u);

  poke32(kStepFrames, 0);
  expect_effect(kCastWorks, cast_at(-1760, -1600, 8400, 3968));
  run(0x80103164, {}, {});
  expect_svector(kCastWorks + 20, -1760, -1600, 8400);
  EXPECT_EQ(peek_s32(kCastWorks + 36), 8400 * 65536);
  EXPECT_EQ(peek16(kCastWorks + 86), 3968u);
  poke8(kEventState + 10, 0x81);
  poke32(kStepFrames, 2);
  run(0x8010313C, {}, {{10, 1, 1}});
  EXPECT_EQ(peek8(kEventState + 10), 1u);
  poke32(kStepFrames, 59);
  expect_effect(kCastWorks + 0x800, {{8, 1, 1}});  // cast 2 state 1
  expect_effect(kCastWorks + 0x400, {{8, 1, 4}});  // cast 1 state 4
  run(0x80103280, {}, {});
  EXPECT_EQ(peek8(kCastWorks + 0x800 + 8), 1u);
  EXPECT_EQ(peek8(kCastWorks + 0x400 + 8), 4u);
}

// Sequence 8's step also brings in cast 2 and sets background records 1 to
// 4 from the stage's layer values; record 0 and record 5 are left alone.
TEST_F(St06FaceRoom5Test, Seq08StepSpawnsCast2AndSetsTheLayers) {
  fill_pattern(0x800BBA90, 6 * 56);
  const std::vector<uint8_t> records = bytes(0x800BBA90, 6 * 56);
  poke8(0x80123EF6, 0x03);
  poke16(0x80123EF8, uint16_t(-85));
  poke16(0x80123EFA, 37);
  poke8(0x80123A1C, 2);
  poke32(kStepFrames, 1);
  expect_calls({});
  call(0x80103C34, kEventState);
  EXPECT_TRUE(calls_of("func_8001EAE8").empty());
  EXPECT_EQ(peek8(0x800BBAC8), records[56]);
  poke32(kStepFrames, 0);
  expect_calls({{"func_8001EAE8", {0x80123A1C}}});
  for (uint32_t k = 1; k <= 4; ++k) expect_background(k, {{0, 1, 0x03}, {32, 2, 0xFFAB}, {34, 2, 37}});
  expect_effect(kCastWorks + 0x400, {{9, 1, 8}, {10, 1, 0}});  // sequence 8 on the face actor
  call(0x80103C34, kEventState);
  EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x80123A1C});
  for (uint32_t rec : {0x800BBAC8u, 0x800BBB00u, 0x800BBB38u, 0x800BBB70u}) {
    SCOPED_TRACE(testing::Message() << std::hex << rec);
    EXPECT_EQ(peek8(rec), 0x03u);
    EXPECT_EQ(peek_s16(rec + 32), -85);
    EXPECT_EQ(peek_s16(rec + 34), 37);
    EXPECT_EQ(peek8(rec + 1), records[rec + 1 - 0x800BBA90]);
  }
  EXPECT_EQ(peek8(0x800BBA90), records[0]);
  EXPECT_EQ(peek16(0x800BBA90 + 32), records[32] | records[33] << 8);
  EXPECT_EQ(peek8(0x800BBBA8), records[5 * 56]);
}

// The room 05 steps that place and direct the cast: each acts on its
// frames only; place_near also shows the player.
TEST_F(St06FaceRoom5Test, Room5StepsDirectTheCastOnTheirFrames) {
  const uint32_t c0 = kCastWorks, c1 = kCastWorks + 0x400;
  const struct {
    uint32_t step, t, c0_state, c1_state;
    bool fade;
  } cases[] = {
      {0x80103240, 0, 2, 0x5A, false},  {0x80103240, 89, 1, 0x5A, false}, {0x80103240, 88, 0x5A, 0x5A, false},
      {0x80103304, 0, 4, 2, false},     {0x80103304, 59, 0x5A, 0x5A, true}, {0x80103304, 89, 1, 0x5A, false},
      {0x80103304, 60, 0x5A, 0x5A, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.step << std::dec << " at " << c.t);
    import_calls.clear();
    poke8(c0 + 8, 0x5A);
    poke8(c1 + 8, 0x5A);
    poke32(kStepFrames, c.t);
    if (c.fade) {
      expect_calls({{"func_80017C30", {10}}});
    } else {
      expect_calls({});
    }
    expect_effect(c0, c.c0_state != 0x5A ? std::vector<field_value>{{8, 1, c.c0_state}}
                                         : std::vector<field_value>{});
    expect_effect(c1, c.c1_state != 0x5A ? std::vector<field_value>{{8, 1, c.c1_state}}
                                         : std::vector<field_value>{});
    call(c.step, kEventState);
    EXPECT_EQ(peek8(c0 + 8), c.c0_state);
    EXPECT_EQ(peek8(c1 + 8), c.c1_state);
    EXPECT_EQ(fades(), c.fade ? std::vector<uint32_t>{10} : std::vector<uint32_t>{});
  }

  fill_pattern(c0, 0x400);
  const uint32_t facing = peek16(c0 + 86);
  poke8(kPlayer, 0x41);
  poke32(kStepFrames, 1);
  expect_calls({});
  call(0x801031C4, kEventState);
  EXPECT_EQ(peek8(kPlayer), 0x41u);
  EXPECT_EQ(peek16(c0 + 86), facing);
  poke32(kStepFrames, 0);
  expect_calls({});
  expect_player({{0, 1, 0x43}});
  expect_effect(c0, cast_at(512, -1800, 2048, 0));
  call(0x801031C4, kEventState);
  EXPECT_EQ(peek8(kPlayer), 0x43u);
  expect_svector(c0 + 20, 512, -1800, 2048);
  EXPECT_EQ(peek_s32(c0 + 28), 512 * 65536);
  EXPECT_EQ(peek_s32(c0 + 32), -1800 * 65536);
  EXPECT_EQ(peek_s32(c0 + 36), 2048 * 65536);
  EXPECT_EQ(peek16(c0 + 86), 0u);
}

}  // namespace face_room5_test
