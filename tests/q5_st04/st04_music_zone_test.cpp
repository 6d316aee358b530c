// Stage 04's music object and zone watch: which talk picks a piece, the
// choice that skips it, the button that ends it and the volume after the
// fade; the zone's box, its companion's sub-state and the open window.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st04_music_zone_test {

constexpr uint32_t kPick = 0x80109FE8;
constexpr uint32_t kPlay = 0x8010A044;
constexpr uint32_t kWatch = 0x8010A2D4;
constexpr uint32_t kScene = 0x8010A32C;
constexpr uint32_t kWork = 0x800BF118;
constexpr uint32_t kCompanion = 0x8009F108;
constexpr uint32_t kTalkReq = 0x800987B0;
constexpr uint32_t kMask = 0x80098A58;
constexpr uint32_t kFade = 0x80098788;
constexpr uint32_t kVolume = 0x800AD146;

class St04MusicZoneTest : public port_test::StageLibraryTest {
 protected:
  St04MusicZoneTest() : StageLibraryTest({&q5_st04::kModule}) {
    // The piece holds and frees the player (its talk target too) and sets
    // the CD audio volume.
    also_writes(0x800B51B0, 1524);
    also_writes(0x800AD146, 2);
    load(&q5_st04::kModule);
    for (const char* quiet : {"func_8001D854", "func_8001D58C", "MojiTaskExec2", "func_80053AA4",
                              "func_80042314", "func_8001E3F0"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8003A13C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8001D878", [this](const port_test::import_call&) { return reading; });
    // Message 3 names piece 2; message 4 none.
    put_words(0x80111CE0, {0x02000000, 0, 0, 0});
    put_words(0x80111CF0 + 8, {0x20010005});
    poke8(0x80111D0C + 2, 90);
    as_allocated(kWork, false);
  }
  uint32_t reading = 0;
};

// Messages 16 and up, or a table byte of 0, start nothing.
TEST_F(St04MusicZoneTest, OnlyATalkNamingAPieceStartsIt) {
  const struct {
    uint8_t active, message;
    uint8_t state;
  } cases[] = {{1, 3, 2}, {1, 4, 1}, {1, 16, 1}, {1, 0x13, 1}, {0, 3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.message));
    poke8(kWork + 8, 1);
    poke8(kTalkReq, c.active);
    poke8(kTalkReq + 5, c.message);
    // A talk of message 15 or below takes its piece byte into +12; a piece
    // starts the play from step 0 with +15 cleared.
    std::vector<field_value> effect;
    if (c.active && c.message <= 15) effect.push_back({12, 1, c.message == 3 ? 2u : 0u});
    if (c.state == 2) {
      effect.push_back({15, 1, 0});
      effect.push_back({8, 1, 2});
      effect.push_back({9, 1, 0});
    }
    expect_calls({});
    expect_effect(kWork, effect);
    call(kPick, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.state);
  }
}

// A choice skips the piece: no fade, no read, released at step 10.
TEST_F(St04MusicZoneTest, AChoiceInTheMessageSkipsThePiece) {
  poke8(kWork + 8, 2);
  poke8(kWork + 12, 2);
  poke32(kMask, 0x00000001);
  // The hold, the pose, the choice (to step 10), the player given back.
  const std::vector<port_test::expected_call> calls[] = {
      {{"func_80042238", {0x800B51B0}}}, {}, {},
      {{"func_8003A13C"}, {"func_80042314", {0x800B51B0}}}};
  const std::vector<field_value> effects[] = {
      {{9, 1, 1}}, {{9, 1, 2}}, {{9, 1, 10}}, {{8, 1, 1}, {9, 1, 0}}};
  for (int i = 0; i < 4; ++i) {
    expect_calls(calls[i]);
    expect_effect(kWork, effects[i]);
    // The player: held (state 3, sub-state 0, word +12), posed (48); at the
    // end drawn again with its talk target taken.
    if (i == 0) expect_effect(0x800B51B0, 1524, {{8, 1, 3}, {9, 1, 0}, {12, 4, 0}});
    if (i == 1) expect_effect(0x800B51B0, 1524, {{1096, 1, 48}});
    if (i == 3) expect_effect(0x800B51B0, 1524, {{0, 1, peek8(0x800B51B0) | 0x02}, {388, 4, 0}});
    call(kPlay, kWork);
  }
  EXPECT_TRUE(calls_of("func_8001D854").empty());
  EXPECT_TRUE(calls_of("func_8001D58C").empty());
  EXPECT_EQ(calls_of("func_80042314").size(), 1u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
}

// The piece plays at its volume until a button; the volume returns to 127
// only after the speed-64 fade.
TEST_F(St04MusicZoneTest, AButtonEndsThePieceAndTheVolumeReturnsAfterTheFade) {
  poke8(kWork + 8, 2);
  poke8(kWork + 12, 2);
  poke32(kMask, 0);
  // Each frame's calls and the step it leaves in +9.
  const auto frame = [&](std::vector<port_test::expected_call> calls, uint32_t next) {
    expect_calls(calls);
    expect_effect(kWork, {{9, 1, next}});
    call(kPlay, kWork);
  };
  expect_effect(0x800B51B0, 1524, {{8, 1, 3}, {9, 1, 0}, {12, 4, 0}});
  frame({{"func_80042238", {0x800B51B0}}}, 1);  // the hold
  expect_effect(0x800B51B0, 1524, {{1096, 1, 48}});
  frame({}, 2);                                 // the pose
  frame({{"func_8001D854", {16}}}, 3);           // the fade out
  poke8(kFade, 1);
  frame({}, 3);
  EXPECT_TRUE(calls_of("func_8001D58C").empty()) << "waits for the fade";
  poke8(kFade, 0);
  expect_effect(kVolume, 2, {{0, 2, 90}});  // the piece's volume
  frame({{"MojiTaskExec2", {0, 11}}, {"func_8001D58C", {0x20010005}}}, 4);
  EXPECT_EQ(peek16(kVolume), 90u);
  ASSERT_EQ(calls_of("func_8001D58C").size(), 1u);
  EXPECT_EQ(calls_of("func_8001D58C")[0].args[0], 0x20010005u);
  reading = 1;
  poke32(kMask, 0x08000000);
  frame({{"func_8001D878"}}, 5);
  frame({{"func_8001D878"}}, 5);
  EXPECT_EQ(peek8(kWork + 9), 5u) << "playing";
  poke16(0x800C0C26, 0x0040);
  expect_effect(0x800B51B0, 1524, {{1096, 1, 49}});
  frame({{"func_80053AA4", {0}}, {"func_8001D854", {64}}}, 6);
  EXPECT_EQ(peek8(kWork + 9), 6u);
  EXPECT_EQ(calls_of("func_8001D854").back().args[0], 64u);
  poke8(kFade, 1);
  frame({}, 6);
  EXPECT_EQ(peek16(kVolume), 90u);
  poke8(kFade, 0);
  expect_effect(kVolume, 2, {{0, 2, 127}});
  frame({}, 7);
  EXPECT_EQ(peek16(kVolume), 127u);
}

// The box includes its faces; a companion not in sub-state 0 does not
// start the scene; an open window delays the hold.
TEST_F(St04MusicZoneTest, TheZoneWatchStartsItsSceneOnceTheCompanionIsInside) {
  put_words(0x80111D40, {0x00640064, 0x00000064});  // max 100, 100, 100
  put_words(0x80111D48, {0x0000FF9C, 0x0000FF9C});  // min -100, 0, -100
  poke32(kWork + 28, kCompanion);
  const struct {
    int16_t x, y, z;
    uint8_t sub;
    bool starts;
  } cases[] = {{100, 0, -100, 0, true}, {-100, 100, 100, 0, true}, {101, 0, 0, 0, false},
               {0, -1, 0, 0, false},    {0, 50, 0, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
    poke8(kWork + 8, 1);
    put_svector(kCompanion + 20, c.x, c.y, c.z);
    poke8(kCompanion + 10, c.sub);
    expect_calls({});
    expect_effect(kWork, c.starts ? std::vector<field_value>{{8, 1, 2}} : std::vector<field_value>{});
    call(kWatch, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.starts ? 2u : 1u);
  }
  poke8(kWork + 9, 0);
  poke32(kMask, 0x04000000);  // window 1 open
  expect_calls({});
  expect_effect(kWork, {});
  call(kScene, kWork);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  poke32(kMask, 0);
  expect_calls({});
  expect_effect(kWork, {{9, 1, 1}});
  call(kScene, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
}

// The box test by its own entry: inside with every bound included, out by
// one unit past any face (signed comparisons), on a box off the origin.
TEST_F(St04MusicZoneTest, TheZoneTestIncludesItsBoundsOnEveryAxis) {
  put_halves(0x80111D40, {-200, 40, 3000});   // maximum
  put_halves(0x80111D48, {-900, -60, 2500});  // minimum
  struct box_case {
    int x, y, z;
    uint32_t inside;
  };
  const box_case cases[] = {
      {-500, 0, 2700, 1},  {-900, -60, 2500, 1}, {-200, 40, 3000, 1}, {-901, 0, 2700, 0},
      {-199, 0, 2700, 0},  {-500, -61, 2700, 0}, {-500, 41, 2700, 0}, {-500, 0, 2499, 0},
      {-500, 0, 3001, 0},  {500, 0, 2700, 0},
  };
  for (const box_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
    put_svector(kCompanion + 20, c.x, c.y, c.z);
    EXPECT_EQ(call(0x8010A484, kCompanion), c.inside);
  }
}

constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPad = 0x800C0C26;

class St04MusicZoneStepsTest : public St04MusicZoneTest {
 protected:
  // One frame of the music object's play or the zone watch's scene: the step
  // it starts in, what it finds (the hold, the window mask word, the fade, the
  // CD read, the pad, the camera, the player's motion byte), its calls, the
  // step and state it leaves and what it writes in the player.
  struct scene_step {
    const char* what;
    uint8_t step;
    bool hold = true;
    uint32_t mask = 0;
    bool fading = false, reads = false, pressed = false, moving = false, at_end = false;
    std::vector<port_test::expected_call> calls = {};
    uint8_t next = 0, state = 2;
    std::vector<field_value> player = {};
    bool drawn = false;  // the player's drawn bit set
    uint16_t volume = 0x5A5A;
  };
  void run_steps(uint32_t entry, const std::vector<scene_step>& rows) {
    bool hold = true, moving = false;
    answer_import("func_80042238", [&](const port_test::import_call&) { return hold ? 1u : 0u; });
    answer_import("func_8003A13C", [&](const port_test::import_call&) { return moving ? 1u : 0u; });
    for (const scene_step& r : rows) {
      SCOPED_TRACE(r.what);
      on_both_patterns([&] {
        fill_pattern(kWork, 80);
        poke8(kWork + 8, 2);
        poke8(kWork + 9, r.step);
        poke8(kWork + 12, 2);
        fill_pattern(kPlayer, 1100);
        poke8(kPlayer + 167, r.at_end ? 0x80 : 0x7F);
        poke32(kMask, r.mask);
        poke8(kFade, r.fading ? 1 : 0);
        poke16(kPad, r.pressed ? 0x0040 : 0);
        poke16(kVolume, 0x5A5A);
        hold = r.hold;
        moving = r.moving;
        reading = r.reads ? 1 : 0;
        const std::vector<uint8_t> work = bytes(kWork, 80), player = bytes(kPlayer, 1100);
        expect_calls(r.calls);
        if (r.volume != 0x5A5A) expect_effect(kVolume, 2, {{0, 2, r.volume}});
        call(entry, kWork);
        EXPECT_TRUE(writes_only(kWork, work, {{8, 1, r.state}, {9, 1, r.next}}));
        std::vector<field_value> player_writes = r.player;
        if (r.drawn) player_writes.push_back({0, 1, uint32_t(player[0] | 0x02)});
        EXPECT_TRUE(writes_only(kPlayer, player, player_writes));
        EXPECT_EQ(peek16(kVolume), r.volume);
      });
    }
  }
  static std::vector<field_value> held() {
    return {{8, 1, 3}, {9, 1, 0}, {12, 4, 0}};
  }
};

constexpr uint32_t kWindow0Open = 0x08000000;

// The music object's play, step by step: the hold, the choice, the fades,
// the piece's read and its end by a button, the window or the read.
TEST_F(St04MusicZoneStepsTest, ThePiecePlaysStepByStep) {
  const port_test::expected_call reading_test{"func_8001D878"};
  const port_test::expected_call ending[] = {{"func_80053AA4", {0}}, {"func_8001D854", {64}}};
  run_steps(kPlay, {
      {.what = "step 0, the hold refused", .step = 0, .hold = false,
       .calls = {{"func_80042238", {kPlayer}}}, .next = 0},
      {.what = "step 0 holds the player", .step = 0, .calls = {{"func_80042238", {kPlayer}}},
       .next = 1, .player = held()},
      {.what = "step 1", .step = 1, .next = 2, .player = {{1096, 1, 48}}},
      {.what = "step 2 waits for the window", .step = 2, .mask = kWindow0Open, .next = 2},
      {.what = "step 2 fades out", .step = 2, .mask = 0xF7FFFF00u,
       .calls = {{"func_8001D854", {16}}}, .next = 3},
      {.what = "step 2 after a choice", .step = 2, .mask = 0x00000001, .next = 10},
      {.what = "step 3 waits for the fade", .step = 3, .fading = true, .next = 3},
      {.what = "step 3 plays the piece", .step = 3,
       .calls = {{"MojiTaskExec2", {0, 11}}, {"func_8001D58C", {0x20010005}}}, .next = 4,
       .volume = 90},
      {.what = "step 4 waits for the read", .step = 4, .calls = {reading_test}, .next = 4},
      {.what = "step 4", .step = 4, .reads = true, .calls = {reading_test}, .next = 5},
      {.what = "step 5 while it plays", .step = 5, .mask = kWindow0Open, .reads = true,
       .calls = {reading_test}, .next = 5},
      {.what = "step 5 on a button", .step = 5, .mask = kWindow0Open, .reads = true,
       .pressed = true, .calls = {ending[0], ending[1]}, .next = 6, .player = {{1096, 1, 49}}},
      {.what = "step 5 when the window closed", .step = 5, .reads = true,
       .calls = {ending[0], ending[1]}, .next = 6, .player = {{1096, 1, 49}}},
      {.what = "step 5 when the read ended", .step = 5, .mask = kWindow0Open,
       .calls = {reading_test, ending[0], ending[1]}, .next = 6, .player = {{1096, 1, 49}}},
      {.what = "step 6 waits for the fade", .step = 6, .fading = true, .next = 6},
      {.what = "step 6 restores the volume", .step = 6, .next = 7, .volume = 127},
      {.what = "step 7", .step = 7, .calls = {{"func_8001D854", {32}}}, .next = 10},
      {.what = "step 10 waits for the camera", .step = 10, .moving = true,
       .calls = {{"func_8003A13C"}}, .next = 10},
      {.what = "step 10 gives the player back", .step = 10,
       .calls = {{"func_8003A13C"}, {"func_80042314", {kPlayer}}}, .next = 0, .state = 1,
       .player = {{388, 4, 0}}, .drawn = true},
      {.what = "step 11 does nothing", .step = 11, .next = 11},
  });
}

// The zone's scene, step by step: the wait for windows 0 to 4, the hold,
// pose 53 and message 210, message 211 once the pose has played and the
// window closed, the release with brightness step 26.
TEST_F(St04MusicZoneStepsTest, TheZoneScenePlaysStepByStep) {
  run_steps(kScene, {
      {.what = "step 0 waits for window 4", .step = 0, .mask = 0x00800000, .next = 0},
      {.what = "step 0 waits for window 0", .step = 0, .mask = 0x08000000, .next = 0},
      {.what = "step 0 with the other windows open", .step = 0, .mask = 0xF07FFFFFu, .next = 1},
      {.what = "step 1, the hold refused", .step = 1, .hold = false,
       .calls = {{"func_80042238", {kPlayer}}}, .next = 1},
      {.what = "step 1 holds the player", .step = 1, .calls = {{"func_80042238", {kPlayer}}},
       .next = 2, .player = held()},
      {.what = "step 2", .step = 2, .next = 3, .player = {{1096, 1, 48}}},
      {.what = "step 3: message 210", .step = 3, .calls = {{"MojiTaskExec2", {0, 210}}},
       .next = 4, .player = {{1096, 1, 53}}},
      {.what = "step 4 while the pose plays", .step = 4, .next = 4},
      {.what = "step 4 while the window is open", .step = 4, .mask = kWindow0Open,
       .at_end = true, .next = 4},
      {.what = "step 4: message 211", .step = 4, .at_end = true,
       .calls = {{"MojiTaskExec2", {0, 211}}}, .next = 5},
      {.what = "step 5 waits for the window", .step = 5, .mask = kWindow0Open, .next = 5},
      {.what = "step 5", .step = 5, .next = 6},
      {.what = "step 6 waits for the camera", .step = 6, .moving = true,
       .calls = {{"func_8003A13C"}}, .next = 6},
      {.what = "step 6 lets the player go", .step = 6,
       .calls = {{"func_8003A13C"}, {"func_80042314", {kPlayer}}, {"func_8001E3F0", {26}}},
       .next = 7, .drawn = true},
      {.what = "step 7 does nothing", .step = 7, .next = 7},
  });
}

}  // namespace st04_music_zone_test
