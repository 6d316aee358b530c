// The lake's exit scene in q5_st0b: the event routine by frame (the hold
// and its refusal, the scene file by stage, the 23-frame wait, the area
// set-up, fade 10 at the script's end or a skip with no fade running, the
// position following the player, the request for the next stage by
// stage), the four cuts at their frames, the player's scene routines, the
// props and their kinds, and the one-step scene loop.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace exit_scene_test {

constexpr uint32_t kRun = 0x80118D40;
constexpr uint32_t kPlacePlayer = 0x801188B4;
constexpr uint32_t kCastShow = 0x80118978;
constexpr uint32_t kPlayerBlink = 0x80118A74;
constexpr uint32_t kCastsStart = 0x80118B38;
constexpr uint32_t kRoomSwitch = 0x801186E8;
constexpr uint32_t kStand = 0x80118730;
constexpr uint32_t kWalkIn = 0x80118758;
constexpr uint32_t kWalkOut = 0x801187D4;
constexpr uint32_t kPose = 0x80118824;
constexpr uint32_t kPropMain = 0x801185D4;
constexpr uint32_t kSpin = 0x80118580;
constexpr uint32_t kSpinWhenOn = 0x80118594;
constexpr uint32_t kSlide = 0x8011850C;
constexpr uint32_t kRunStep = 0x80100A64;
constexpr uint32_t kAreaSetUp = 0x80118C34;

constexpr uint32_t kPlayerRoutines = 0x80120314;
constexpr uint32_t kPropKinds = 0x8011C42C;
constexpr uint32_t kScript = 0x80120324;
constexpr uint32_t kScriptStep = 0x8011F000;  // a script routine not built here

constexpr uint32_t kEvent = port_test::kStageEventState;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kRequest = 0x800C3558;
constexpr uint32_t kStageByte = 0x800C1B60;
constexpr uint32_t kFadeRunning = 0x80098A72;
constexpr uint32_t kMusicFade = 0x80098788;
constexpr uint32_t kCast0 = 0x801E8000, kCast1 = 0x801E8100, kCast2 = 0x801E8200;
constexpr uint32_t kEffect = 0x801E8400;
constexpr uint32_t kProp = 0x801E8600;

class ExitSceneTest : public port_test::StageLibraryTest {
 protected:
  ExitSceneTest() : StageLibraryTest({&q5_st0b::kModule}) {
    load(&q5_st0b::kModule);
    // The exit hides and releases the player (its flags byte) and fills the
    // stage-change request.
    writes_player_state();
    writes_stage_change_request();
    for (const char* quiet : {"func_8001D854", "func_8001B314", "func_8001D58C", "func_80017C30",
                              "func_8001EC0C", "func_8001F070", "func_8001D494", "func_80042314",
                              "func_80030150", "func_8002F9C4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [this](const port_test::import_call&) { return hold; });
    answer_import("func_8001D878", [this](const port_test::import_call&) { return read_done; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return free_work; });
    // The event state, the player and the three casts over the pattern.
    fill_pattern(kEvent, 168);
    fill_pattern(kPlayer, 1100);
    fill(kRequest, 28, 0xAA);
    fill_pattern(kCast0, 768);
    // The player's scene routine: standing, not yet called.
    poke8(kPlayer + 12, 0);
    poke8(kPlayer + 13, 0);
    poke32(kEvent + 36, kCast0);
    poke32(kEvent + 40, kCast1);
    poke32(kEvent + 44, kCast2);
    poke32(kEvent + 164, kScript);
    // The event's three cast works (seeded off the pools, 256 bytes apart),
    // which the scene starts, shows and blinks through its cast slots, and
    // the 72-byte effect work the pool stand-in hands out.
    for (uint32_t cast : {kCast0, kCast1, kCast2}) declare_work(cast, 256);
    also_writes_works_listed(kEvent + 36, 3);
    declare_work(kEffect, 72);
    declare_work(kProp, 72);  // a scene prop, a 72-byte work seeded off the pools
    // The scene walks the held player out and poses it (the hold record,
    // the pose byte, the face cells +360/+361).
    writes_player_hold();
    also_writes(kPlayer + 360, 2);
    put_words(kScript, {0x00100000, kScriptStep});
    put_words(kPlayerRoutines, {kStand, kWalkIn, kWalkOut, kPose});
    poke8(kStageByte, 0x0B);
  }
  void run() { call(kRun, kEvent); }
  // One frame of the event routine: the calls it makes and its whole
  // effect on the event state.
  void frame(std::vector<port_test::expected_call> calls,
             std::vector<field_value> event) {
    expect_calls(std::move(calls));
    expect_effect(kEvent, std::move(event));
    run();
  }
  // One frame of a cut: its calls, and its whole effects on the event
  // state (none) and on cast 0.
  void cut(uint32_t routine, std::vector<port_test::expected_call> calls,
           std::vector<field_value> cast0) {
    expect_calls(std::move(calls));
    expect_effect(kEvent, {});
    expect_effect(kCast0, std::move(cast0));
    call(routine, kEvent);
  }
  // The scene's frame work: the script record's routine (none once the
  // script has ended), the player's scene routine and its two positions
  // converted to halfwords, the camera path and the timers.
  static std::vector<port_test::expected_call> play_calls(uint32_t routine, bool script = true) {
    std::vector<port_test::expected_call> calls;
    if (script) calls.push_back({kScriptStep, {kEvent}});
    calls.push_back({routine, {kPlayer}});
    calls.push_back({"func_80030150", {kPlayer + 1064, kPlayer + 1080}});
    calls.push_back({"func_80030150", {kPlayer + 28, kPlayer + 20}});
    calls.push_back({"func_8001EC0C"});
    calls.push_back({"func_8001F070"});
    return calls;
  }
  // The stage-change request as a room switch leaves it: immediate (255),
  // +13 cleared, the stage and room, no fade either way.
  void expect_room_switch(uint32_t stage, uint32_t room) {
    expect_effect(kRequest + 8, 18,
                  {{12, 1, 0xFF}, {13, 1, 0}, {14, 1, stage}, {15, 1, room}, {16, 1, 0xFF}, {17, 1, 0xFF}});
  }
  // The request for the next stage: from the lake stage 0x14 at (256, -1,
  // -29440) facing 0, from anywhere else stage 0x0E at (-3179, -385, 2816)
  // facing 1024; room 0, with fades (2), arriving with fade 2, leaving
  // unfaded.
  void expect_next_stage(uint32_t from) {
    const bool lake = from == 0x0B;
    expect_effect(kRequest + 8, 18,
                  {{0, 2, lake ? 256u : uint32_t(-3179) & 0xFFFF},
                   {2, 2, lake ? 0xFFFFu : uint32_t(-385) & 0xFFFF},
                   {4, 2, lake ? uint32_t(-29440) & 0xFFFF : 2816u},
                   {10, 2, lake ? 0u : 1024u},
                   {12, 1, 2},
                   {13, 1, 0},
                   {14, 1, lake ? 0x14u : 0x0Eu},
                   {15, 1, 0},
                   {16, 1, 2},
                   {17, 1, 0xFF}});
  }
  // The standing routine's first call: its sub-state 1, motion 0.
  void expect_stand_set_up() {
    expect_effect(kPlayer + 13, 1, {{0, 1, 1}});
    expect_effect(kPlayer + 1096, 1, {{0, 1, 0}});
  }
  uint32_t step() { return peek8(kEvent + 4); }
  void at_frame(int32_t f) { poke32(kEvent + 16, uint32_t(f)); }
  uint32_t hold = 1, read_done = 0, skip = 0, free_work = kEffect;
};

// Step 0 retries a refused hold; once held, the music fades (16), the
// voices are keyed off and the scene file is read by stage; the drive's
// report starts the 23-frame wait, whose end leads to the area set-up.
TEST_F(ExitSceneTest, HoldFileAndWait) {
  struct stage_case {
    uint32_t stage, file;
  };
  for (const stage_case& s : {stage_case{0x0B, 0x20010013}, stage_case{0x0C, 0x2000000E}}) {
    SCOPED_TRACE(s.stage);
    import_calls.clear();
    poke8(kEvent + 4, 0);
    poke8(kStageByte, s.stage);
    hold = 0;
    for (int n = 0; n < 2; ++n) {
      SCOPED_TRACE("refused");
      frame({{"func_80042238", {kPlayer}}}, {});
    }
    hold = 1;
    frame({{"func_80042238", {kPlayer}},
           {"func_8001D854", {16u}},
           {"func_8001B314"},
           {"func_8001D58C", {s.file}}},
          {{4, 1, 1}});
    read_done = 0;
    frame({{"func_8001D878"}}, {});  // the drive has not reported
    read_done = 1;
    frame({{"func_8001D878"}}, {{4, 1, 2}, {12, 4, 23}});
    for (uint32_t n = 1; n < 23; ++n) {
      SCOPED_TRACE(n);
      frame({}, {{12, 4, 23 - n}});  // 22 frames of the wait
    }
    frame({}, {{4, 1, 3}, {12, 4, 0}});  // no set-up in the wait's last frame
    // The area set-up runs compiled: it clears the room's stage works and
    // points the event at the cutscene's first step; then the scene's
    // first frame.
    std::vector<port_test::expected_call> calls = {{kAreaSetUp, {kEvent}},
                                                   {"func_8001DE84"}};
    for (const port_test::expected_call& c : play_calls(kStand)) calls.push_back(c);
    // The set-up puts the player under script control (state 3, 1, its
    // scene routine 0 with the word +12 cleared), the event camera in its
    // mode 3 on the cutscene's path by stage; then the standing routine's
    // first call.
    expect_effect(kPlayer + 8, 3, {{0, 1, 3}, {1, 1, 1}});
    expect_effect(kPlayer + 12, 4, {{0, 1, 0}, {1, 1, 1}, {2, 2, 0}});
    expect_effect(kPlayer + 1096, 1, {{0, 1, 0}});
    expect_effect(0x800A395C, 1, {{0, 1, 3}});
    expect_effect(0x800BC7F0, 4, {{0, 4, s.stage == 0x0B ? 0x80120214u : 0x80120114u}});
    frame(calls, {{4, 1, 4}});
    ASSERT_EQ(calls_of("Obj_work_flag_change").size(), 1u);
    EXPECT_EQ(calls_of("Obj_work_flag_change")[0].args[0], 0x56u);
    EXPECT_EQ(peek32(kEvent + 164), kScript);
  }
}

// Fade 10 starts only with no fade running, at the script's end or on a
// skip; a skip during a fade is acted on once the fade has ended.
TEST_F(ExitSceneTest, FadeTenAtTheScriptsEndOrASkip) {
  struct fade_case {
    uint32_t fading, record_cut, skip;
    bool asks_skip;  // the skip is asked only with no fade running and the script not ended
    bool fades;
  };
  const fade_case cases[] = {{0, 0, 0, true, false},   {0, 255, 0, false, true},
                             {0, 0, 1, true, true},    {1, 255, 1, false, false},
                             {1, 0, 1, false, false}};
  for (const fade_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fading << " " << c.record_cut << " " << c.skip);
    poke8(kEvent + 4, 4);
    poke16(kFadeRunning, c.fading);
    poke8(kScript, c.record_cut);
    skip = c.skip;
    std::vector<port_test::expected_call> calls;
    if (c.asks_skip) calls.push_back({"func_8001DE84"});
    if (c.fades) calls.push_back({"func_80017C30", {10u}});
    // The scene plays on; once fade 10 has started (its stand-in runs no
    // fade) the next stage is asked for in the same frame.
    for (const port_test::expected_call& p : play_calls(kStand)) calls.push_back(p);
    if (c.fades) calls.insert(calls.end(), {{"func_8001D494", {0u, 1u, 0u}}, {"func_80042314", {kPlayer}}});
    expect_stand_set_up();
    if (c.fades) {
      // The next stage asked for; the player alive again.
      expect_next_stage(0x0B);
      expect_effect(kPlayer, 1, {{0, 1, peek8(kPlayer) | 1u}});
    }
    frame(calls, c.fades ? std::vector<field_value>{{0, 1, 0}, {4, 1, 5}} : std::vector<field_value>{});
  }
}

// After the fades the next stage is requested: stage 0x14 from the lake,
// stage 0x0E from anywhere else, arriving with fade 2, leaving unfaded; the
// event ends and the player is shown and let go.
TEST_F(ExitSceneTest, TheRequestWaitsForBothFades) {
  struct stage_case {
    uint32_t stage;
    std::vector<uint32_t> block;  // the request block from +8, as words
  };
  const stage_case cases[] = {
      {0x0B, {0xFFFF0100, 0xAAAA8D00, 0x0000AAAA, 0x00140002, 0xAAAAFF02}},
      {0x0C, {0xFE7FF395, 0xAAAA0B00, 0x0400AAAA, 0x000E0002, 0xAAAAFF02}}};
  for (const stage_case& s : cases) {
    SCOPED_TRACE(s.stage);
    import_calls.clear();
    fill(kRequest, 28, 0xAA);
    poke8(kRequest + 20, 0);
    poke8(kStageByte, s.stage);
    poke8(kEvent, 1);
    poke8(kEvent + 4, 5);
    poke8(kPlayer, 0x02);
    poke16(kFadeRunning, 1);
    expect_stand_set_up();
    frame(play_calls(kStand), {});
    poke16(kFadeRunning, 0);
    poke8(kMusicFade, 0x04);
    frame(play_calls(kStand), {});
    EXPECT_EQ(peek8(kRequest + 20), 0u) << "a fade still runs";
    EXPECT_EQ(peek8(kEvent), 1u);
    poke8(kMusicFade, 0);
    std::vector<port_test::expected_call> calls = play_calls(kStand);
    calls.insert(calls.end(), {{"func_8001D494", {0u, 1u, 0u}}, {"func_80042314", {kPlayer}}});
    expect_next_stage(s.stage);
    expect_effect(kPlayer, 1, {{0, 1, 0x03}});
    frame(calls, {{0, 1, 0}});
    EXPECT_EQ(words(kRequest + 8, 5), s.block);
    EXPECT_EQ(peek8(kEvent), 0u);
    EXPECT_EQ(peek8(kPlayer), 0x03u);
    ASSERT_EQ(calls_of("func_8001D494").size(), 1u);
    const port_test::call_words a = calls_of("func_8001D494")[0].args;
    EXPECT_EQ(a[0], 0u);
    EXPECT_EQ(a[1], 1u);
    EXPECT_EQ(a[2], 0u);
    ASSERT_EQ(calls_of("func_80042314").size(), 1u);
    EXPECT_EQ(calls_of("func_80042314")[0].args[0], kPlayer);
  }
}

// While a room switch is pending (255) the request block's position and
// facing follow the player every frame; otherwise they are left alone.
TEST_F(ExitSceneTest, ThePositionFollowsThePlayerWhileASwitchIsPending) {
  poke8(kEvent + 4, 5);
  poke16(kFadeRunning, 1);
  put_words(kPlayer + 1064, {0x01230000, 0xFFF00000, 0x00450000});
  poke16(kPlayer + 1090, 3000);
  poke8(kRequest + 20, 255);
  expect_stand_set_up();
  // The request's place and facing the player's.
  expect_effect(kRequest + 8, 18, {{0, 2, 0x0123}, {2, 2, 0xFFF0}, {4, 2, 0x0045}, {10, 2, 3000}});
  frame(play_calls(kStand), {});
  EXPECT_EQ(words(kRequest + 8, 3), (std::vector<uint32_t>{0xFFF00123, 0xAAAA0045, 0x0BB8AAAA}));
  put_words(kPlayer + 1064, {0x00100000});
  poke8(kRequest + 20, 0);
  frame(play_calls(kStand), {});
  EXPECT_EQ(peek16(kRequest + 8), 0x0123u) << "no switch pending";
}

// Each cut switches rooms without a fade at its first frame (the room by
// stage) and acts at its own frames.
TEST_F(ExitSceneTest, TheCutsSwitchRoomsAtTheirFirstFrame) {
  struct room_case {
    uint32_t routine, stage, room;
  };
  const room_case cases[] = {{kPlacePlayer, 0x0B, 2}, {kPlacePlayer, 0x0C, 0},
                             {kCastShow, 0x0B, 6},    {kCastShow, 0x0C, 1},
                             {kPlayerBlink, 0x0B, 2}, {kPlayerBlink, 0x0C, 0},
                             {kCastsStart, 0x0B, 7},  {kCastsStart, 0x0C, 2}};
  for (const room_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << c.stage);
    fill(kRequest, 28, 0xAA);
    poke8(kStageByte, c.stage);
    at_frame(0);
    expect_room_switch(c.stage, c.room);
    // Each cut's own first frame: the player placed facing 2048; cast 0
    // shown; cast 0 hidden and the player's scene routine 3; casts 1 and 2
    // shown and the player at the origin with its routine 0.
    const bool lake = c.stage == 0x0B;
    if (c.routine == kPlacePlayer)
      expect_effect(kPlayer + 1064, 33,
                    {{0, 4, lake ? 0xFE000000u : 0x0C000000u},
                     {4, 4, lake ? 0xFEFF0000u : 0xFFFF0000u},
                     {8, 4, lake ? 0xFE000000u : 0x14000000u},
                     {26, 2, 2048}});
    if (c.routine == kCastShow) expect_effect(kCast0, {{0, 1, peek8(kCast0) | 2u}});
    if (c.routine == kPlayerBlink) {
      expect_effect(kCast0, {{0, 1, peek8(kCast0) & ~2u}});
      expect_effect(kPlayer + 12, 4, {{0, 1, 3}, {1, 1, 0}});
    }
    if (c.routine == kCastsStart) {
      expect_effect(kCast1, {{0, 1, peek8(kCast1) | 2u}});
      expect_effect(kCast2, {{0, 1, peek8(kCast2) | 2u}});
      expect_effect(kPlayer + 1064, 33, {{0, 4, 0}, {4, 4, 0}, {8, 4, 0}});
      expect_effect(kPlayer + 12, 4, {{0, 1, 0}, {1, 1, 0}});
    }
    call(c.routine, kEvent);
    EXPECT_EQ(words(kRequest + 20, 2), (std::vector<uint32_t>{0x000000FF | c.stage << 16 | c.room << 24,
                                                             0xAAAAFFFF}));
    fill(kRequest, 28, 0xAA);
    at_frame(1);
    // Only the blink acts at frame 1: the player no longer alive.
    if (c.routine == kPlayerBlink) expect_effect(kPlayer, 1, {{0, 1, peek8(kPlayer) & ~1u}});
    call(c.routine, kEvent);
    EXPECT_EQ(peek8(kRequest + 20), 0xAAu) << "only at frame 0";
  }
  fill(kRequest, 28, 0xAA);
  poke8(kStageByte, 0x0D);
  expect_room_switch(0x0D, 9);
  call(kRoomSwitch, 9);
  EXPECT_EQ(words(kRequest + 20, 2), (std::vector<uint32_t>{0x090D00FF, 0xAAAAFFFF}));
  EXPECT_EQ(peek16(kRequest + 8), 0xAAAAu) << "the position is the player's";
}

// The player placed by stage, facing 2048, walking in from frame 10.
TEST_F(ExitSceneTest, PlacePlayer) {
  struct place_case {
    uint32_t stage;
    std::vector<uint32_t> place;
  };
  const place_case cases[] = {{0x0B, {0xFE000000, 0xFEFF0000, 0xFE000000}},
                              {0x0C, {0x0C000000, 0xFFFF0000, 0x14000000}}};
  for (const place_case& c : cases) {
    poke8(kStageByte, c.stage);
    poke8(kPlayer + 12, 3);
    poke8(kPlayer + 13, 1);
    at_frame(0);
    expect_room_switch(c.stage, c.stage == 0x0B ? 2 : 0);
    expect_effect(kPlayer + 1064, 33, {{0, 4, c.place[0]}, {4, 4, c.place[1]}, {8, 4, c.place[2]},
                                       {26, 2, 2048}});
    call(kPlacePlayer, kEvent);
    EXPECT_EQ(words(kPlayer + 1064, 3), c.place);
    EXPECT_EQ(peek16(kPlayer + 1090), 2048u);
    EXPECT_EQ(peek8(kPlayer + 12), 3u);
    at_frame(10);
    expect_effect(kPlayer + 12, 4, {{0, 1, 1}, {1, 1, 0}});  // walking in, from its start
    call(kPlacePlayer, kEvent);
    EXPECT_EQ(peek8(kPlayer + 12), 1u);
    EXPECT_EQ(peek8(kPlayer + 13), 0u);
  }
}

// Cast 0 shown, the effect at frame 5 (none without a free work), cast 0
// switched on at 114 and off at 172.
TEST_F(ExitSceneTest, CastShow) {
  poke8(kCast0, 0x01);
  at_frame(0);
  expect_room_switch(0x0B, 6);
  cut(kCastShow, {}, {{0, 1, 0x03}});
  fill_pattern(kEffect, 72);
  at_frame(5);
  // A 72-byte effect: running, class 5, its parameters 5 and 2, at
  // (133, -366, -200).
  expect_effect(kEffect, {{0, 1, 1}, {2, 1, 5}, {12, 2, 5}, {14, 1, 2}, {28, 4, 0xFE920085},
                          {32, 2, 0xFF38}});
  cut(kCastShow, {{"func_80031618"}}, {});
  EXPECT_EQ(peek_s16(kEffect + 28), 133);
  EXPECT_EQ(peek_s16(kEffect + 30), -366);
  EXPECT_EQ(peek_s16(kEffect + 32), -200);
  free_work = 0;
  import_calls.clear();
  cut(kCastShow, {{"func_80031618"}}, {});
  EXPECT_EQ(calls_of("func_80031618").size(), 1u) << "no work free: nothing spawned";
  at_frame(114);
  cut(kCastShow, {}, {{9, 1, 1}});
  at_frame(171);
  cut(kCastShow, {}, {});
  at_frame(172);
  cut(kCastShow, {}, {{9, 1, 0}});
}

// Cast 0 hidden and the player posed; the player not drawn from frame 1
// to frame 20.
TEST_F(ExitSceneTest, PlayerBlink) {
  poke8(kCast0, 0x03);
  poke8(kPlayer, 0x03);
  poke8(kPlayer + 13, 1);
  at_frame(0);
  expect_room_switch(0x0B, 2);
  expect_effect(kPlayer + 12, 4, {{0, 1, 3}, {1, 1, 0}});
  cut(kPlayerBlink, {}, {{0, 1, 0x01}});
  EXPECT_EQ(peek8(kCast0), 0x01u);
  EXPECT_EQ(peek8(kPlayer + 12), 3u);
  EXPECT_EQ(peek8(kPlayer + 13), 0u);
  EXPECT_EQ(peek8(kPlayer), 0x03u);
  at_frame(1);
  expect_effect(kPlayer, 1, {{0, 1, 0x02}});
  cut(kPlayerBlink, {}, {});
  EXPECT_EQ(peek8(kPlayer), 0x02u);
  at_frame(20);
  expect_effect(kPlayer, 1, {{0, 1, 0x03}});
  cut(kPlayerBlink, {}, {});
  EXPECT_EQ(peek8(kPlayer), 0x03u);
}

// Casts 1 and 2 shown and the player at the origin standing by; the casts
// step on at frame 15, the player walks out at 70.
TEST_F(ExitSceneTest, CastsStart) {
  put_words(kPlayer + 1064, {0x10000, 0x20000, 0x30000});
  poke8(kPlayer + 12, 3);
  poke8(kCast1 + 9, 4);
  poke8(kCast2 + 9, 0);
  // Cast 1 running, cast 2 not: bit 1 is set beside what the byte holds.
  poke8(kCast1, 0x01);
  poke8(kCast2, 0x00);
  at_frame(0);
  // Casts 1 and 2 shown; cast 0 left alone; the player at the origin with
  // its scene routine 0 from its start.
  expect_effect(kCast1, {{0, 1, 0x03}});
  expect_effect(kCast2, {{0, 1, 0x02}});
  expect_room_switch(0x0B, 7);
  expect_effect(kPlayer + 1064, 33, {{0, 4, 0}, {4, 4, 0}, {8, 4, 0}});
  expect_effect(kPlayer + 12, 4, {{0, 1, 0}, {1, 1, 0}});
  cut(kCastsStart, {}, {});
  EXPECT_EQ(peek8(kCast1), 0x03u);
  EXPECT_EQ(peek8(kCast2), 0x02u);
  EXPECT_EQ(words(kPlayer + 1064, 3), (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(peek8(kPlayer + 12), 0u);
  at_frame(15);
  expect_effect(kCast1, {{9, 1, 5}});
  expect_effect(kCast2, {{9, 1, 1}});
  cut(kCastsStart, {}, {});
  EXPECT_EQ(peek8(kCast1 + 9), 5u);
  EXPECT_EQ(peek8(kCast2 + 9), 1u);
  at_frame(70);
  expect_effect(kCast1, {});
  expect_effect(kCast2, {});
  expect_effect(kPlayer + 12, 4, {{0, 1, 2}, {1, 1, 0}});  // walking out
  cut(kCastsStart, {}, {});
  EXPECT_EQ(peek8(kPlayer + 12), 2u);
  EXPECT_EQ(peek8(kPlayer + 13), 0u);
}

// An empty cast slot (0) is skipped: nothing is written through it.
TEST_F(ExitSceneTest, AnEmptyCastSlotIsSkipped) {
  poke32(kEvent + 36, 0);
  poke32(kEvent + 40, 0);
  poke8(kCast2 + 9, 0);
  effects_not_stated("the cuts' frames are stated by TheCutsSwitchRoomsAtTheirFirstFrame, "
                     "CastShow, PlayerBlink and CastsStart; this case shows nothing is written "
                     "through an empty cast slot");
  const std::vector<uint32_t> low = words(0, 4);
  for (int32_t f : {0, 15, 114, 172}) {
    at_frame(f);
    call(kCastShow, kEvent);
    call(kPlayerBlink, kEvent);
    call(kCastsStart, kEvent);
  }
  EXPECT_EQ(words(0, 4), low);
  EXPECT_EQ(peek8(kCast2 + 9), 1u) << "cast 2 still steps on";
}

// Walk-in: motion 13, then 30 frames of 5.0 towards negative z (150.0 in
// all), then routine 0; run through the scene frame's routine table.
TEST_F(ExitSceneTest, WalkInMovesExactly150) {
  poke8(kEvent + 4, 5);
  poke16(kFadeRunning, 1);
  poke8(kEvent + 8, 255);  // no script record
  poke8(kPlayer + 12, 1);
  poke32(kPlayer + 1072, 0x00640000);
  // The first call: motion 13, its sub-state 1 and its count 0.
  expect_effect(kPlayer + 12, 4, {{1, 1, 1}, {2, 1, 0}});
  expect_effect(kPlayer + 1096, 1, {{0, 1, 13}});
  frame(play_calls(kWalkIn, false), {});
  EXPECT_EQ(peek8(kPlayer + 1096), 13u);
  EXPECT_EQ(peek32(kPlayer + 1072), 0x00640000u) << "no motion at the first call";
  for (int n = 1; n < 30; ++n) {
    SCOPED_TRACE(n);
    // Counted, 5.0 further toward negative z.
    expect_effect(kPlayer + 14, 1, {{0, 1, uint32_t(n)}});
    expect_effect(kPlayer + 1072, 4, {{0, 4, uint32_t(100 - 5 * n) << 16}});
    frame(play_calls(kWalkIn, false), {});
  }
  EXPECT_EQ(peek8(kPlayer + 12), 1u);
  EXPECT_EQ(peek8(kPlayer + 14), 29u);
  // The 30th: 150.0 in all, then routine 0 from its start.
  expect_effect(kPlayer + 12, 4, {{0, 1, 0}, {1, 1, 0}, {2, 1, 30}});
  expect_effect(kPlayer + 1072, 4, {{0, 4, uint32_t(100 - 150) << 16}});
  frame(play_calls(kWalkIn, false), {});
  EXPECT_EQ(peek32(kPlayer + 1072), uint32_t(100 - 150) << 16);
  EXPECT_EQ(peek8(kPlayer + 12), 0u);
  EXPECT_EQ(peek8(kPlayer + 13), 0u);
  expect_stand_set_up();
  frame(play_calls(kStand, false), {});
  EXPECT_EQ(peek8(kPlayer + 1096), 0u) << "standing";
  EXPECT_EQ(peek8(kPlayer + 13), 1u);
  EXPECT_EQ(peek32(kPlayer + 1072), uint32_t(-50) << 16);
}

// Walk-out (motion 12, +5.0 a frame without end) and the pose (motion 128,
// +360 cleared), each set up once.
TEST_F(ExitSceneTest, WalkOutAndPose) {
  poke32(kPlayer + 1072, 0);
  // Set up once (sub-state 1, motion 12), then 5.0 toward positive z a call.
  expect_effect(kPlayer + 13, 1, {{0, 1, 1}});
  expect_effect(kPlayer + 1096, 1, {{0, 1, 12}});
  call(kWalkOut, kPlayer);
  EXPECT_EQ(peek8(kPlayer + 1096), 12u);
  EXPECT_EQ(peek8(kPlayer + 13), 1u);
  for (int n = 0; n < 40; ++n) {
    expect_effect(kPlayer + 1072, 4, {{0, 4, uint32_t(5 * (n + 1)) << 16}});
    call(kWalkOut, kPlayer);
  }
  EXPECT_EQ(peek32(kPlayer + 1072), 200u << 16);
  poke8(kPlayer + 13, 0);
  poke16(kPlayer + 360, 0x1234);
  expect_effect(kPlayer + 360, 2, {{0, 2, 0}});
  expect_effect(kPlayer + 1096, 1, {{0, 1, 128}});
  expect_effect(kPlayer + 13, 1, {{0, 1, 1}});
  call(kPose, kPlayer);
  EXPECT_EQ(peek16(kPlayer + 360), 0u);
  EXPECT_EQ(peek8(kPlayer + 1096), 128u);
  EXPECT_EQ(peek8(kPlayer + 13), 1u);
  poke8(kPlayer + 1096, 7);
  call(kPose, kPlayer);
  EXPECT_EQ(peek8(kPlayer + 1096), 7u) << "set up once";
}

// A prop's set-up (once), its kind routine every frame, and its matrix
// scaled by 1.0 and turned about z by its angle.
TEST_F(ExitSceneTest, PropSetUpKindAndMatrix) {
  put_words(kPropKinds, {kSlide, kSpin, kSpinWhenOn});
  // The turn by the angle 117 the spin leaves: sine 731, cosine 4030.
  geometry.sine(117, 731);
  geometry.sine(117 + 1024, 4030);
  fill_pattern(kProp, 72);
  poke8(kProp, 0x02);
  poke8(kProp + 3, 1);
  poke8(kProp + 8, 0);
  poke16(kProp + 12, 100);
  poke16(kProp + 16, 0x5555);
  // Set up: bit 2, grey, +16 cleared, running; spun once; the matrix the
  // turn about z with no translation.
  expect_calls({{"func_8002F9C4", {kProp, kProp + 3}},
                {kSpin, {kProp}},
                {"ScaleMatrix", {kProp + 24, port_test::any_word}},
                {"RotMatrixZ", {117u, port_test::any_word}},
                {"MulMatrix", {kProp + 24, port_test::any_word}}});
  expect_effect(kProp, {{0, 1, 0x06}, {8, 1, 1}, {12, 2, 117}, {16, 2, 0},
                        {24, 2, 4030}, {26, 2, uint32_t(-731) & 0xFFFF}, {28, 2, 0},
                        {30, 2, 731}, {32, 2, 4030}, {34, 2, 0},
                        {36, 2, 0}, {38, 2, 0}, {40, 2, 4096}, {42, 2, 0},
                        {44, 4, 0}, {48, 4, 0}, {52, 4, 0}, {64, 4, 0x808080}});
  call(kPropMain, kProp);
  ASSERT_EQ(calls_of("RotMatrixZ").size(), 1u);
  const uint32_t rotation = calls_of("RotMatrixZ")[0].args[1];
  ASSERT_EQ(calls_of("ScaleMatrix").size(), 1u);
  EXPECT_EQ(words(calls_of("ScaleMatrix")[0].args[1], 3),
            (std::vector<uint32_t>{4096, 4096, 4096}));
  ASSERT_EQ(calls_of("MulMatrix").size(), 1u);
  EXPECT_EQ(calls_of("MulMatrix")[0].args[1], rotation);
  EXPECT_EQ(words(rotation, 5), (std::vector<uint32_t>{0xFD250FBE, 0x02DB0000, 0x00000FBE, 0,
                                                       0x1000}))
      << "the turn built on an identity";
  // Set up once: the next frame spins again and builds the matrix again.
  poke16(kProp + 16, 9);
  geometry.sine(134, 837);
  geometry.sine(134 + 1024, 4010);
  expect_calls({{kSpin, {kProp}},
                {"ScaleMatrix", {kProp + 24, port_test::any_word}},
                {"RotMatrixZ", {134u, port_test::any_word}},
                {"MulMatrix", {kProp + 24, port_test::any_word}}});
  expect_effect(kProp, {{12, 2, 134}, {24, 2, 4010}, {26, 2, uint32_t(-837) & 0xFFFF},
                        {30, 2, 837}, {32, 2, 4010}});
  call(kPropMain, kProp);
  EXPECT_EQ(peek16(kProp + 16), 9u);
}

// The kinds: spin (17 a frame), spin while switched on, and the slide that
// switches off on the frame +56 reaches 0.
TEST_F(ExitSceneTest, PropKinds) {
  struct kind_case {
    const char* what;
    uint32_t routine;
    std::vector<field_value> seed, effect;
  };
  const kind_case cases[] = {
      {"spin", kSpin, {{12, 2, 4090}}, {{12, 2, 4107}}},
      {"spin, switched off", kSpinWhenOn, {{9, 1, 0}, {12, 2, 4107}}, {}},
      {"spin, switched on", kSpinWhenOn, {{9, 1, 1}, {12, 2, 4107}}, {{12, 2, 4124}}},
      {"slide", kSlide, {{9, 1, 1}, {56, 2, 0xFFFC}, {58, 2, 10}}, {{56, 2, 0xFFFE}, {58, 2, 9}}},
      {"slide to 0", kSlide, {{9, 1, 1}, {56, 2, 0xFFFE}, {58, 2, 9}},
       {{9, 1, 0}, {56, 2, 0}, {58, 2, 8}}},
      {"slide past 0: only the frame it becomes 0", kSlide, {{9, 1, 1}, {56, 2, 0}, {58, 2, 8}},
       {{56, 2, 2}, {58, 2, 7}}},
  };
  for (const kind_case& c : cases) {
    SCOPED_TRACE(c.what);
    fill_pattern(kProp, 72);
    put_fields(kProp, c.seed);
    expect_calls({});
    expect_effect(kProp, c.effect);
    call(c.routine, kProp);
  }
}

// The one-step loop: the script runs; a skip or an end request fades with
// 8, the script's end with 20 (without running it); then +5 cleared and
// the step advanced. The camera and timers run in every case.
TEST_F(ExitSceneTest, EventSceneRunStep) {
  struct step_case {
    uint32_t cut, skip, end_now;
    int32_t fade;  // -1: none
  };
  const step_case cases[] = {
      {0, 0, 0, -1}, {0, 1, 0, 8}, {0, 0, 1, 8}, {0, 0, 2, -1}, {255, 0, 0, 20}, {255, 1, 1, 20}};
  for (const step_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cut << " " << c.skip << " " << c.end_now);
    poke8(kEvent + 4, 3);
    poke8(kEvent + 5, 7);
    poke8(kEvent + 8, c.cut);
    poke8(kEvent + 10, c.end_now);
    skip = c.skip;
    // The script record and the skip test (none once the script has
    // ended), the fade, then the camera and the timers.
    std::vector<port_test::expected_call> calls;
    if (c.cut != 255) calls.insert(calls.end(), {{kScriptStep, {kEvent}}, {"func_8001DE84"}});
    if (c.fade >= 0) calls.push_back({"func_80017C30", {uint32_t(c.fade)}});
    calls.insert(calls.end(), {{"func_8001EC0C"}, {"func_8001F070"}});
    expect_calls(calls);
    expect_effect(kEvent, c.fade < 0 ? std::vector<field_value>{}
                                     : std::vector<field_value>{{4, 1, 4}, {5, 1, 0}});
    call(kRunStep, kEvent);
  }
}

}  // namespace exit_scene_test
