// Stage 0A's after-fight scene at its console addresses: the set-up's
// hidden player and pause, skipping blocked until the fade has ended, the
// platform's descent and rise, the screen shade's ramps, the ride's cues,
// the reveal, the arrival's message and the finish's camera and windows.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0a_aftermath_test {

constexpr uint32_t kSetup = 0x801011B4;
constexpr uint32_t kPlay = 0x80101394;
constexpr uint32_t kFinish = 0x801014B0;
constexpr uint32_t kSkipUnlock = 0x801015D4;
constexpr uint32_t kRide = 0x8010162C;
constexpr uint32_t kReveal = 0x801018B0;
constexpr uint32_t kArrival = 0x801019B0;
constexpr uint32_t kStep = 0x80101A78;
constexpr uint32_t kShade = 0x80101BB4;
constexpr uint32_t kHeight = 0x8011B5FC;
constexpr uint32_t kSpeed = 0x8011B600;
constexpr uint32_t kShadeCount = 0x8011B604;

constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kFadeRunning = 0x80098A72;
constexpr uint32_t kMojiMask = 0x80098A58;
constexpr uint32_t kMusicFade = 0x80098788;
constexpr uint32_t kPrimNext = 0x1F800070;
constexpr uint32_t kBufferEnv = 0x80098934;
constexpr uint32_t kEnv = 0x80190000;
constexpr uint32_t kPrims = 0x801A0000;
constexpr uint32_t kOtEntry29 = kEnv + 112 + 4 * 29;
// Cast: slot 0 the third figure, 1 and 2 the riders, 4 the platform.
constexpr uint32_t kFigure = 0x800C3580;
constexpr uint32_t kRiderA = 0x8009F108;
constexpr uint32_t kRiderB = 0x8009F4C8;
constexpr uint32_t kPlatform = 0x800BF118;

class St0aAftermathTest : public port_test::StageLibraryTest {
 protected:
  St0aAftermathTest() : StageLibraryTest({&q5_st0a::kModule}) {
    // The scene directs the player and sets the camera mode and path and
    // the CD audio volume; it keeps the platform's height, speed and shade count
    // in the stage data; each shade frame carves a tile and its draw mode
    // (80 bytes) from the primitive buffer and links them into entry 29.
    also_writes(kPlayer, 1524);
    also_writes(0x800A395C, 1);
    also_writes(0x800BC7F0, 4);
    also_writes(0x800AD146, 2);
    also_writes(kHeight, kShadeCount + 1 - kHeight);
    also_writes(kPrimNext, 4);
    also_writes(kPrims, 80);
    also_writes(kOtEntry29, 4);
    load(&q5_st0a::kModule);
    for (const char* quiet :
         {"func_8001EC0C", "func_8001E6C0", "func_8001EAE8", "Obj_work_flag_change",
          "func_8001D58C", "func_8001D494", "func_8003697C", "func_80042314", "func_80039820",
          "func_8003A264", "MojiTaskExec2", "func_8003187C", "func_80031824", "func_80031A4C",
          "func_80017C30", "SetDrawMode", "func_80053AA4", "Game_logo_kill", "func_8005D7C0",
          "func_8001F1DC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    fill(kEv, 100, 0);
    poke8(kEv, 1);
    poke8(kEv + 1, 21);
    put_words(kEv + 36, {kFigure, kRiderA, kRiderB, 0, kPlatform, 0, 0});
    also_writes_works_listed(kEv + 36, 8);  // the scenes direct the event's cast
    poke32(kMojiMask, 0);
    poke8(kMusicFade, 0);
    poke16(kFadeRunning, 0);
    poke32(kBufferEnv, kEnv);
    poke32(kOtEntry29, 0x00FFFFFF);
    poke32(kPrimNext, kPrims);
  }
  int32_t height() { return int16_t(peek16(kHeight)); }

  // One write of a call: `width` bytes of `value` at `address`.
  struct put_at {
    uint32_t address, width, value;
  };
  // States the next call's writes, each in the record that holds it (the
  // scene's variables, the shade's two primitives, entry 29, the
  // primitive pointer, the player); later writes of the same bytes replace
  // earlier ones.
  void expect_writes(const std::vector<put_at>& w) {
    const std::pair<uint32_t, uint32_t> records[] = {
        {kHeight, 9}, {kPrims, 80}, {kOtEntry29, 4}, {kPrimNext, 4}, {kPlayer, 1524}};
    std::map<uint32_t, std::map<uint32_t, uint32_t>> bytes_of;  // record -> offset -> byte
    for (const put_at& x : w)
      for (const auto& [at, n] : records)
        if (x.address - at < n)
          for (uint32_t i = 0; i < x.width; ++i)
            bytes_of[at][x.address - at + i] = (x.value >> (8 * i)) & 0xFF;
    for (const auto& [at, n] : records) {
      auto it = bytes_of.find(at);
      if (it == bytes_of.end()) continue;
      std::vector<field_value> fields;
      for (const auto& [offset, v] : it->second) fields.push_back({offset, 1, v});
      expect_effect(at, n, fields);
    }
  }
  // One step of the platform by the bands of heights: the height and
  // speed it leaves; `arrived` gets the result.
  std::vector<put_at> step_writes(bool up, uint32_t* arrived = nullptr) {
    const int32_t h = height(), speed = int16_t(peek16(kSpeed));
    int32_t to = h, v = speed;
    uint32_t done = 0;
    if (!up) {
      if (h >= -1) v = 0, to = -1, done = 1;
      else if (h >= -60) v = 2, to = h + 2;
      else if (h >= -180) v = 4, to = h + 4;
      else if (h >= -360) v = 6, to = h + 6;
      else if (speed > 0) to = h + speed;
      else to = -1, done = 1;
    } else {
      if (h >= 0) to = h - speed;
      else if (h >= -61) v = 2, to = h - 2;
      else if (h >= -181) v = 4, to = h - 4;
      else if (h >= -600) v = 6, to = h - 6;
      else v = 6, done = 1;
    }
    if (arrived) *arrived = done;
    return {{kHeight, 2, uint32_t(to) & 0xFFFF}, {kSpeed, 2, uint32_t(v) & 0xFFFF}};
  }
  // The shade of a frame in mode m: a tile at the next free primitive
  // (0, 0, 320 x 240, length 3, command 0x62, the grey level), the draw
  // mode after it, both linked into entry 29 (the draw mode in front), the
  // pointer 80 on; the darkening and lightening count on. `done` gets
  // whether a ramp is complete.
  std::vector<put_at> shade_writes(uint32_t m, uint32_t* done = nullptr) {
    const uint32_t n = peek8(kShadeCount);
    const uint32_t g = m == 0 ? 2 * (n < 25 ? n : 25) : m == 1 ? 50 : n < 25 ? 50 - 2 * n : 0;
    if (done) *done = m != 1 && n > 24 ? 1 : 0;
    const uint32_t p = peek32(kPrimNext), entry = peek32(kOtEntry29);
    std::vector<put_at> out = {{p, 1, entry & 0xFF}, {p + 1, 2, (entry >> 8) & 0xFFFF},
                               {p + 3, 1, 3},        {p + 4, 1, g},
                               {p + 5, 1, g},        {p + 6, 1, g},
                               {p + 7, 1, 0x62},     {p + 8, 2, 0},
                               {p + 10, 2, 0},       {p + 12, 2, 320},
                               {p + 14, 2, 240},     {p + 40, 1, p & 0xFF},
                               {p + 41, 2, (p >> 8) & 0xFFFF},
                               {kOtEntry29, 4, (entry & 0xFF000000u) | ((p + 40) & 0xFFFFFF)},
                               {kPrimNext, 4, p + 80}};
    if (m != 1 && n != 255) out.push_back({kShadeCount, 1, n + 1});
    return out;
  }
  // Frames of the shade in a mode from a count of 0: the grey of each frame
  // and whether it reported the ramp complete.
  // Every frame's draw mode: subtractive, page 15, in the second primitive.
  port_test::expected_call drawn_mode() const { return {"SetDrawMode", {kPrims + 40, 0, 0, 79, 0}}; }
  void ramp(uint32_t mode, uint32_t frames, std::vector<uint32_t>& greys, std::vector<uint32_t>& done) {
    poke8(kShadeCount, 0);
    greys.clear();
    done.clear();
    for (uint32_t frame = 0; frame < frames; ++frame) {
      poke32(kPrimNext, kPrims);
      expect_writes(shade_writes(mode));
      expect_calls({drawn_mode()});
      done.push_back(call(kShade, mode));
      greys.push_back(peek8(kPrims + 4));
    }
  }
  // The script timers' frame: the record's frame +16 and the three frame
  // counters +20, +24, +28 each count one on (no record ends here).
  std::vector<field_value> timers(std::vector<field_value> fields) {
    for (const uint32_t at : {16u, 20u, 24u, 28u}) fields.push_back({at, 4, peek32(kEv + at) + 1});
    return fields;
  }
};

// Down from -601 at speed 8: 8 a frame to -353, 6 to -179, 4 to -59, 2 to
// -1; the call at -1 reports arrival with speed 0 (120 calls). Up from -1:
// 2, 4, then 6 a frame; the first call at -601 or less arrives without
// moving (stops at -603 after 132 calls).
TEST_F(St0aAftermathTest, ThePlatformDescendsIn120CallsAndRisesTo603In132) {
  poke16(kHeight, uint16_t(-601));
  poke16(kSpeed, 8);
  std::vector<int32_t> heights;
  int calls = 0;
  uint32_t arrived = 0;
  while (arrived == 0 && calls < 300) {
    uint32_t expected = 0;
    expect_writes(step_writes(false, &expected));
    arrived = call(kStep, 0);
    EXPECT_EQ(arrived, expected);
    heights.push_back(height());
    ++calls;
  }
  EXPECT_EQ(calls, 120);
  EXPECT_EQ(heights[0], -593);
  EXPECT_EQ(heights[30], -353);
  EXPECT_EQ(heights[59], -179);
  EXPECT_EQ(heights[89], -59);
  EXPECT_EQ(height(), -1);
  EXPECT_EQ(peek16(kSpeed), 0u);

  calls = 0;
  arrived = 0;
  while (arrived == 0 && calls < 300) {
    uint32_t expected = 0;
    expect_writes(step_writes(true, &expected));
    arrived = call(kStep, 1);
    EXPECT_EQ(arrived, expected);
    ++calls;
  }
  EXPECT_EQ(calls, 132);
  EXPECT_EQ(height(), -603);
  EXPECT_EQ(peek16(kSpeed), 6u);
}

// The darken ramp: grey 2 x count, 50 from the 26th frame, complete on the
// frame the count is 25; the lighten ramp reaches 0 on the same count. Each
// frame a tile and its draw mode (drawn first) go into entry 29.
TEST_F(St0aAftermathTest, TheShadeDarkensTo50In25FramesAndLightensBack) {
  std::vector<uint32_t> greys, done;
  ramp(0, 27, greys, done);
  EXPECT_EQ(greys[0], 0u);
  EXPECT_EQ(greys[24], 48u);
  EXPECT_EQ(greys[25], 50u);
  EXPECT_EQ(done[24], 0u);
  EXPECT_EQ(done[25], 1u);
  EXPECT_EQ(bytes(kPrims + 3, 5), (std::vector<uint8_t>{3, 50, 50, 50, 0x62}));
  EXPECT_EQ(words(kPrims + 8, 2), (std::vector<uint32_t>{0, (240u << 16) | 320u}));
  EXPECT_EQ(peek32(kPrimNext), kPrims + 80);
  const port_test::call_words mode = calls_of("SetDrawMode").back().args;
  EXPECT_EQ(mode[0], kPrims + 40);
  EXPECT_EQ(mode[3], 79u);
  EXPECT_EQ(peek32(kOtEntry29) & 0xFFFFFF, (kPrims + 40) & 0xFFFFFF) << "the draw mode first";
  EXPECT_EQ(peek32(kPrims + 40) & 0xFFFFFF, kPrims & 0xFFFFFF);

  poke32(kPrimNext, kPrims);
  expect_writes(shade_writes(1));
  expect_calls({drawn_mode()});
  EXPECT_EQ(call(kShade, 1), 0u);
  EXPECT_EQ(peek8(kPrims + 4), 50u);
  EXPECT_EQ(peek8(kShadeCount), 27u) << "the hold leaves the count";

  ramp(2, 26, greys, done);
  EXPECT_EQ(greys[0], 50u);
  EXPECT_EQ(greys[24], 2u);
  EXPECT_EQ(greys[25], 0u);
  EXPECT_EQ(done[25], 1u);
  EXPECT_EQ(done[24], 0u);
}

// The set-up hides the player at its spot, pauses 45 frames, then fades
// and queues the scene's sound.
TEST_F(St0aAftermathTest, TheSetUpHidesThePlayerAndPauses) {
  answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
  poke8(kPlayer, 0x07);
  poke8(kPlayer + 189, 0);
  // Phase 0 frees the works and sets the scene's camera and script, and
  // phase 1 takes the player in the same frame; every frame ends with the
  // camera path and the timers.
  expect_calls({{"Obj_work_flag_change", {94u, 128u}},
                {"func_8001E6C0", {0u, 0u, 0u}},
                {"func_80042238", {kPlayer}},
                {"func_8001EC0C"},
                {"func_8001F070"}});
  expect_effect(kEv, timers({{5, 1, 2}, {10, 1, 0x80}, {11, 1, 0}, {12, 4, 0}, {164, 4, 0x801155A4}}));
  // The camera path, the CD audio at full volume, the platform up at speed
  // 8; the player taken: not drawn, state 3 sub-state 1, snap, the pose
  // (-4736, -1, 7808) turned 1024, motion 48.
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x80115558}});
  expect_effect(0x800AD146, 2, {{0, 2, 127}});
  expect_writes({{kHeight, 2, uint32_t(-601) & 0xFFFF}, {kSpeed, 2, 8},
                 {kPlayer, 1, 0x05}, {kPlayer + 8, 1, 3}, {kPlayer + 9, 1, 1}, {kPlayer + 189, 1, 0x10},
                 {kPlayer + 1064, 4, uint32_t(-4736) << 16}, {kPlayer + 1068, 4, 0xFFFF0000},
                 {kPlayer + 1072, 4, 7808u << 16}, {kPlayer + 1080, 2, uint32_t(-4736) & 0xFFFF},
                 {kPlayer + 1082, 2, 0xFFFF}, {kPlayer + 1084, 2, 7808}, {kPlayer + 1088, 2, 0},
                 {kPlayer + 1090, 2, 1024}, {kPlayer + 1092, 2, 0}, {kPlayer + 1096, 1, 48}});
  call(kSetup, kEv);
  EXPECT_EQ(height(), -601);
  EXPECT_EQ(peek16(kSpeed), 8u);
  EXPECT_EQ(peek16(kEv + 10), 0x80u);
  EXPECT_EQ(peek16(0x800AD146), 127u);
  EXPECT_EQ(peek8(kPlayer), 0x05u) << "not drawn";
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer + 189), 0x10u);
  EXPECT_EQ(int16_t(peek16(kPlayer + 1080)), -4736);
  EXPECT_EQ(peek16(kPlayer + 1084), 7808u);
  EXPECT_EQ(peek16(kPlayer + 1090), 1024u);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  int frames = 0;
  while (peek8(kEv + 4) == 0 && frames < 100) {
    // 45 frames counted in +11, then the spawn, fade 7 and the stream;
    // step 1.
    if (frames < 45) {
      expect_calls({{"func_8001EC0C"}, {"func_8001F070"}});
      expect_effect(kEv, timers({{11, 1, uint32_t(frames + 1)}}));
    } else {
      expect_calls({{"func_8001EAE8", {0x801154CC}},
                    {"func_80017C30", {7u}},
                    {"func_8001D58C", {0x20000009u}},
                    {"func_8001EC0C"},
                    {"func_8001F070"}});
      expect_effect(kEv, timers({{4, 1, 1}, {5, 1, 0}, {11, 1, 0}}));
    }
    call(kSetup, kEv);
    ++frames;
  }
  EXPECT_EQ(frames, 46);
  EXPECT_EQ(calls_of("func_80017C30").size(), 1u);
  EXPECT_EQ(calls_of("func_80017C30")[0].args[0], 7u);
  ASSERT_EQ(calls_of("func_8001D58C").size(), 1u);
  EXPECT_EQ(calls_of("func_8001D58C")[0].args[0], 0x20000009u);
  EXPECT_EQ(peek8(kEv + 11), 0u);
}

// Skipping is ignored until the skip-unlock record has seen the fade end.
TEST_F(St0aAftermathTest, SkippingWaitsForTheOpeningFade) {
  answer_import("func_8001DE84", [](const port_test::import_call&) { return 1u; });
  const uint32_t script = 0x80180000;
  put_words(script, {0x0A000101, kSkipUnlock});
  poke8(kEv + 4, 1);
  poke8(kEv + 5, 1);
  poke8(kEv + 8, 1);
  poke8(kEv + 10, 0x80);
  poke32(kEv + 164, script);
  poke16(kFadeRunning, 1);
  // The record's routine, the skip request (blocked by bit 7), the camera
  // step and the timer step; the timers each one on.
  const std::vector<port_test::expected_call> calls = {
      {kSkipUnlock, {kEv}}, {"func_8001DE84"}, {"func_8001EC0C"}, {"func_8001F070"}};
  auto timers_on = [this] {
    return std::vector<field_value>{{16, 4, peek32(kEv + 16) + 1},
                                    {20, 4, peek32(kEv + 20) + 1},
                                    {24, 4, peek32(kEv + 24) + 1},
                                    {28, 4, peek32(kEv + 28) + 1}};
  };
  {
    std::vector<field_value> fields = timers_on();
    fields.push_back({6, 1, 0});  // the record's first frame clears the cue byte
    expect_calls(calls);
    expect_effect(kEv, fields);
  }
  call(kPlay, kEv);
  EXPECT_EQ(peek8(kEv + 4), 1u) << "blocked while the fade runs";
  EXPECT_EQ(peek8(kEv + 10), 0x80u);
  poke32(kEv + 16, 1);
  poke16(kFadeRunning, 0);
  {
    // Unblocked (+6 = 1, bit 7 of +10 cleared) and the skip taken: phase 0,
    // the next step.
    std::vector<field_value> fields = timers_on();
    fields.insert(fields.end(), {{6, 1, 1}, {10, 1, 1}, {5, 1, 0}, {4, 1, 2}});
    expect_calls(calls);
    expect_effect(kEv, fields);
  }
  call(kPlay, kEv);
  EXPECT_EQ(peek8(kEv + 6), 1u);
  EXPECT_EQ(peek8(kEv + 10), 1u) << "unblocked and taken";
  EXPECT_EQ(peek8(kEv + 4), 2u);
}

// The ride: the shade from frame 20, the platform down with its riders 84
// above it (cue 3 on the ground), cue 4 at frame 180, the rise from 520.
TEST_F(St0aAftermathTest, ThePlatformRideCuesTheScene) {
  for (uint32_t w : {kFigure, kRiderA, kRiderB}) fill(w, 40, 0);
  fill(kPlatform, 80, 0);
  poke16(kHeight, uint16_t(-601));
  poke16(kSpeed, 8);
  poke8(kShadeCount, 0x37);
  int32_t frame = 0;
  // The cue byte by record frame: 1 at frame 20, 2 once the shade has
  // darkened (25 frames on, at 46), 3 when the descent's 120 steps arrive
  // (at 166), 4 at frame 180, 5 at frame 520.
  const auto cue = [](int32_t f) {
    return f < 20 ? 0u : f < 46 ? 1u : f < 166 ? 2u : f < 180 ? 3u : f < 520 ? 4u : 5u;
  };
  // The ride's frame by its cue byte: the shade, the platform's steps and
  // the riders' and figure's heights, and last the platform's height.
  auto ride_writes = [&](int32_t f) {
    std::vector<put_at> w;
    std::vector<field_value> riders, figure;
    const uint32_t c = f == 0 ? 0 : peek8(kEv + 6);
    uint32_t result = 0;
    auto shade = [&](uint32_t m) {
      for (const put_at& x : shade_writes(m, &result)) w.push_back(x);
    };
    auto step = [&](bool up) {
      for (const put_at& x : step_writes(up, &result)) w.push_back(x);
    };
    auto y_of = [](int32_t y) {
      return std::vector<field_value>{{22, 2, uint32_t(y) & 0xFFFF}, {32, 4, uint32_t(y) << 16}};
    };
    int32_t h = height();
    if (c == 0 && f == 20) w.push_back({kShadeCount, 1, 0});
    if (c == 1) shade(0);
    if (c >= 2) {
      shade(1);
      if (c == 2) {
        step(false);
        h = int16_t(w[w.size() - 2].value);  // the height the step left
        riders = y_of(h - 84);
      } else if (c == 5) {
        step(true);
        h = int16_t(w[w.size() - 2].value);
        riders = y_of(h - 52);
        figure = y_of(h);
      }
    }
    expect_writes(w);
    expect_effect(kRiderA, riders);
    expect_effect(kRiderB, riders);
    expect_effect(kFigure, figure);
    expect_effect(kPlatform, {{58, 2, uint32_t(h) & 0xFFFF}});
  };
  auto run = [&](int32_t until) {
    for (; frame <= until; ++frame) {
      poke32(kEv + 16, uint32_t(frame));
      poke32(kPrimNext, kPrims);
      ride_writes(frame);
      // The first frame spawns the platform and the riders; from frame 21
      // every frame draws the shade.
      if (frame == 0)
        expect_calls({{"func_8001EAE8", {0x8011551C}},
                      {"func_8001EAE8", {0x801154E0}},
                      {"func_8001EAE8", {0x801154F4}}});
      else if (frame <= 20)
        expect_calls({});
      else
        expect_calls({drawn_mode()});
      expect_effect(kEv, {{6, 1, cue(frame)}});
      call(kRide, kEv);
    }
  };
  run(0);
  EXPECT_EQ(calls_of("func_8001EAE8").size(), 3u);
  EXPECT_EQ(calls_of("func_8001EAE8")[0].args[0], 0x8011551Cu);
  run(19);
  EXPECT_TRUE(calls_of("SetDrawMode").empty()) << "no shade before frame 20";
  run(20);
  EXPECT_EQ(peek8(kEv + 6), 1u);
  EXPECT_EQ(peek8(kShadeCount), 0u) << "the darkening starts from 0";
  run(46);
  EXPECT_EQ(peek8(kEv + 6), 2u) << "darkened";
  run(60);
  EXPECT_EQ(int16_t(peek16(kRiderA + 22)), height() - 84);
  EXPECT_EQ(int16_t(peek16(kPlatform + 58)), height());
  run(179);
  EXPECT_EQ(peek8(kEv + 6), 3u);
  EXPECT_EQ(height(), -1);
  run(180);
  EXPECT_EQ(peek8(kEv + 6), 4u);
  run(520);
  EXPECT_EQ(peek8(kEv + 6), 5u);
  run(521);
  EXPECT_EQ(int16_t(peek16(kFigure + 22)), height());
  EXPECT_EQ(int16_t(peek16(kRiderA + 22)), height() - 52);
  EXPECT_EQ(int16_t(peek16(kRiderB + 22)), height() - 52);
  EXPECT_EQ(height(), -3);
}

// The reveal draws the player again and lifts the shade; the arrival shows
// message 40 at frame 30 and plays motion 129 from frame 50 to its hold.
TEST_F(St0aAftermathTest, TheRevealAndTheArrival) {
  poke8(kPlayer, 0x05);
  poke32(kEv + 16, 0);
  poke8(kShadeCount, 0x37);
  // The first frame (slots 5 and 6 empty here) starts the lightening shade
  // and moves the cue byte to 1 in the same frame: motion 128, +360 1536,
  // drawn again, the count from 0.
  expect_calls({drawn_mode()});
  expect_effect(kEv, {{6, 1, 1}});
  poke8(kShadeCount, 0);
  std::vector<put_at> reveal = shade_writes(2);
  poke8(kShadeCount, 0x37);
  reveal.push_back({kPlayer + 1096, 1, 128});
  reveal.push_back({kPlayer + 360, 2, 1536});
  reveal.push_back({kPlayer, 1, 0x07});
  expect_writes(reveal);
  call(kReveal, kEv);
  EXPECT_EQ(peek8(kPlayer), 0x07u);
  EXPECT_EQ(peek8(kPlayer + 1096), 128u);
  EXPECT_EQ(peek16(kPlayer + 360), 1536u);
  EXPECT_EQ(peek8(kShadeCount), 1u);
  EXPECT_EQ(peek8(kEv + 6), 1u);

  // Frame 0 clears the cue byte (slot 3 empty), frame 30 shows message 40,
  // frame 50 starts the arrival motion (cue 1).
  for (int32_t frame : {0, 30, 50}) {
    poke32(kEv + 16, uint32_t(frame));
    if (frame == 30)
      expect_calls({{"MojiTaskExec2", {0, 40}}});
    else
      expect_calls({});
    expect_effect(kEv, frame == 30 ? std::vector<field_value>{}
                                   : std::vector<field_value>{{6, 1, frame == 0 ? 0u : 1u}});
    // Frame 50: motion 129, +360 cleared.
    expect_writes(frame == 50 ? std::vector<put_at>{{kPlayer + 1096, 1, 129}, {kPlayer + 360, 2, 0}}
                              : std::vector<put_at>{});
    call(kArrival, kEv);
  }
  ASSERT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 40u);
  EXPECT_EQ(peek8(kPlayer + 1096), 129u);
  EXPECT_EQ(peek16(kPlayer + 360), 0u);
  poke8(kPlayer + 167, 0x80);
  expect_effect(kEv, {});
  call(kArrival, kEv);
  EXPECT_EQ(peek8(kEv + 6), 1u);
  poke8(kPlayer + 167, 0xFF);
  expect_effect(kEv, {{6, 1, 2}});
  expect_writes({{kPlayer + 1096, 1, 0}});  // the hold reached: motion 0
  call(kArrival, kEv);
  EXPECT_EQ(peek8(kPlayer + 1096), 0u);
  EXPECT_EQ(peek8(kEv + 6), 2u);
}

// The swap: on the record's first frame the figure, both riders and the
// platform are freed each by its pool's call, three records spawned and the
// cue cleared; every frame the props in slots 5 and 6 rise 5. The stand
// record on its first frame only: cue cleared, motion 48.
TEST_F(St0aAftermathTest, TheSwapRaisesThePropsAndTheStandRecordStandsThePlayer) {
  constexpr uint32_t kPropA = 0x800BF168, kPropB = 0x800BF1B8;
  put_words(kEv + 56, {kPropA, kPropB});
  poke16(kPropA + 58, uint16_t(-300));
  poke16(kPropB + 58, 40);
  poke8(kEv + 6, 0x5A);
  poke32(kEv + 16, 0);
  expect_calls({{"func_8003187C", {kFigure}},
                {"func_80031824", {kRiderA}},
                {"func_80031824", {kRiderB}},
                {"func_80031A4C", {kPlatform}},
                {"func_8001EAE8", {0x80115508}},
                {"func_8001EAE8", {0x80115530}},
                {"func_8001EAE8", {0x80115544}}});
  expect_effect(kEv, {{6, 1, 0}});  // the event state's cue byte +6 cleared
  expect_effect(kPropA, {{58, 2, uint32_t(-305) & 0xFFFF}});  // each prop 5 up
  expect_effect(kPropB, {{58, 2, 35}});
  call(0x801017F0, kEv);
  auto args = [this](const char* name) {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of(name)) out.push_back(c.args[0]);
    return out;
  };
  EXPECT_EQ(args("func_8003187C"), std::vector<uint32_t>{kFigure});
  EXPECT_EQ(args("func_80031824"), (std::vector<uint32_t>{kRiderA, kRiderB}));
  EXPECT_EQ(args("func_80031A4C"), std::vector<uint32_t>{kPlatform});
  EXPECT_EQ(args("func_8001EAE8"), (std::vector<uint32_t>{0x80115508, 0x80115530, 0x80115544}));
  EXPECT_EQ(peek8(kEv + 6), 0u);
  EXPECT_EQ(peek_s16(kPropA + 58), -305);
  EXPECT_EQ(peek_s16(kPropB + 58), 35);
  import_calls.clear();
  poke8(kEv + 6, 0x5A);
  poke32(kEv + 16, 1);
  expect_calls({});
  expect_effect(kEv, {});
  expect_effect(kPropA, {{58, 2, uint32_t(-310) & 0xFFFF}});
  expect_effect(kPropB, {{58, 2, 30}});
  call(0x801017F0, kEv);
  EXPECT_TRUE(import_calls.empty());
  EXPECT_EQ(peek8(kEv + 6), 0x5Au);
  EXPECT_EQ(peek_s16(kPropA + 58), -310);
  EXPECT_EQ(peek_s16(kPropB + 58), 30);

  poke8(kPlayer + 1096, 0x5A);
  expect_effect(kEv, {});
  call(0x8010198C, kEv);
  EXPECT_EQ(peek8(kPlayer + 1096), 0x5Au);
  EXPECT_EQ(peek8(kEv + 6), 0x5Au);
  poke32(kEv + 16, 0);
  expect_effect(kEv, {{6, 1, 0}});
  expect_writes({{kPlayer + 1096, 1, 48}});
  call(0x8010198C, kEv);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  EXPECT_EQ(peek8(kEv + 6), 0u);
}

// A skipped scene ends with the follow camera behind the player, a played
// one with the stored camera; a closed window 0 leaves the logos alone.
TEST_F(St0aAftermathTest, TheFinishReturnsTheCameraByHowTheSceneEnded) {
  struct {
    uint32_t skip, mask;
    const char* camera;
    bool closes;
  } cases[] = {{1, 0, "func_80039820", false}, {0, 0x88000000, "func_8003A264", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.camera);
    import_calls.clear();
    poke8(kEv, 1);
    poke8(kEv + 5, 0);
    poke8(kEv + 10, c.skip);
    poke32(kMojiMask, c.mask);
    poke8(kMusicFade, 1);
    // Phase 0: the works freed, view distance 0, the stream stopped, an open
    // window closed with the logos; phase 1: the player released, the
    // camera by how the scene ended; phase 2 waits for the music fade.
    std::vector<port_test::expected_call> first = {{"Obj_work_flag_change", {342u, 128u}},
                                                   {"func_8003697C"},
                                                   {"func_8001D494", {0u, 1u, 0u}}};
    if (c.closes) {
      first.push_back({"func_80053AA4", {0u}});
      first.push_back({"Game_logo_kill", {0xFFFFFFFFu}});
    }
    expect_calls(first);
    expect_effect(kEv, {{5, 1, 1}});
    call(kFinish, kEv);
    expect_calls({{"func_80042314", {kPlayer}}, {c.camera}});
    expect_effect(kEv, {{5, 1, 2}});
    expect_effect(0x800A395C, 1, {{0, 1, 1}});  // the camera mode
    call(kFinish, kEv);
    expect_calls({});
    expect_effect(kEv, {});
    call(kFinish, kEv);
    EXPECT_EQ(calls_of(c.camera).size(), 1u);
    EXPECT_EQ(calls_of("func_80039820").size() + calls_of("func_8003A264").size(), 1u);
    EXPECT_EQ(calls_of("Game_logo_kill").size(), c.closes ? 1u : 0u);
    EXPECT_EQ(calls_of("func_80053AA4").size(), c.closes ? 1u : 0u);
    EXPECT_EQ(calls_of("Obj_work_flag_change")[0].args[0], 342u);
    EXPECT_EQ(peek8(kEv), 1u) << "a music fade runs";
    poke8(kMusicFade, 0);
    expect_calls({});
    expect_effect(kEv, {{0, 1, 0}});
    call(kFinish, kEv);
    EXPECT_EQ(peek8(kEv), 0u);
  }
  // The camera's phase alone never ends the event, even with no fade running.
  poke8(kEv, 1);
  poke8(kEv + 5, 1);
  poke8(kMusicFade, 0);
  expect_calls({{"func_80042314", {kPlayer}}, {"func_8003A264"}});
  expect_effect(kEv, {{5, 1, 2}});
  expect_effect(0x800A395C, 1, {{0, 1, 1}});
  call(kFinish, kEv);
  EXPECT_EQ(peek8(kEv), 1u);
  EXPECT_EQ(peek8(kEv + 5), 2u);
}

// One step of the platform by the table of heights: each band's speed on
// both sides of its bounds, and the two arrivals.
TEST_F(St0aAftermathTest, ThePlatformsStepByItsHeightBands) {
  const struct {
    uint32_t up;
    int16_t h, speed;
    int16_t h_after, speed_after;
    uint32_t arrived;
  } cases[] = {
      {0, 0, 5, -1, 0, 1},       {0, -1, 5, -1, 0, 1},      {0, -2, 5, 0, 2, 0},
      {0, -60, 5, -58, 2, 0},    {0, -61, 5, -57, 4, 0},    {0, -180, 5, -176, 4, 0},
      {0, -181, 5, -175, 6, 0},  {0, -360, 5, -354, 6, 0},  {0, -361, 8, -353, 8, 0},
      {0, -361, 0, -1, 0, 1},    {0, -500, -3, -1, -3, 1},  {1, 0, 5, -5, 5, 0},
      {1, 7, 5, 2, 5, 0},        {1, -1, 5, -3, 2, 0},      {1, -61, 5, -63, 2, 0},
      {1, -62, 5, -66, 4, 0},    {1, -181, 5, -185, 4, 0},  {1, -182, 5, -188, 6, 0},
      {1, -600, 5, -606, 6, 0},  {1, -601, 5, -601, 6, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.up ? "up from " : "down from ") << c.h << " at "
                                    << c.speed);
    poke16(kHeight, uint16_t(c.h));
    poke16(kSpeed, uint16_t(c.speed));
    expect_writes({{kHeight, 2, uint16_t(c.h_after)}, {kSpeed, 2, uint16_t(c.speed_after)}});
    EXPECT_EQ(call(kStep, c.up), c.arrived);
    EXPECT_EQ(height(), c.h_after);
    EXPECT_EQ(int16_t(peek16(kSpeed)), c.speed_after);
  }
}

// Past their last phases and cues the set-up, the finish, the ride and the
// arrival's talk do nothing of their own.
TEST_F(St0aAftermathTest, LaterPhasesAndCuesDoNothing) {
  answer_import("func_8001F070", [](const port_test::import_call&) { return 0u; });
  const struct {
    const char* what;
    uint32_t entry;
    uint8_t phase, cue;
    int32_t frame;
    std::vector<port_test::expected_call> calls;
  } cases[] = {
      {"the set-up's phase 3", kSetup, 3, 0, 5, {{"func_8001EC0C"}, {"func_8001F070"}}},
      {"the finish's phase 3", kFinish, 3, 0, 5, {}},
      // The ride past its cues still holds the shade (its tile's draw mode)
      // and stands the platform at its height.
      {"the ride's cue 9", kRide, 0, 9, 5, {{"SetDrawMode"}}},
      {"the talk's cue 2", kArrival, 0, 2, 5, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(kEv + 4, 2);
    poke8(kEv + 5, c.phase);
    poke8(kEv + 6, c.cue);
    poke32(kEv + 16, uint32_t(c.frame));
    poke16(kHeight, uint16_t(-300));
    const std::vector<uint8_t> ev = bytes(kEv, 100);
    expect_calls(c.calls);
    // The ride holds the shade and stands the platform at -300.
    if (c.entry == kRide) {
      expect_writes(shade_writes(1));
      expect_effect(kPlatform, {{58, 2, uint32_t(-300) & 0xFFFF}});
    }
    call(c.entry, kEv);
    EXPECT_EQ(bytes(kEv, 100), ev);
  }
}

}  // namespace st0a_aftermath_test
