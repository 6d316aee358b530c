// Stage 1B's events: the carry's request 3 only at request byte 2 and its
// arrival message only at 0, the carry running through with text off, the
// completion record, scene 1's fade-out after its fade-in, and the exit to
// stage 08 that requests a frame after setting flag 557; the hold step
// that fixes the player where it stands and sets the camera, the release
// step, the final scene from its fade-out to the change to stage 1E, and
// the script runners and the carry's dispatcher.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st1b/st1b_fixture.h"

namespace st1b_events_test {

using st1b_fixture::kEventState;
using st1b_fixture::St1bTest;

constexpr uint32_t kReq = 0x800C3558;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kMojiMask = 0x80098A58;
constexpr uint32_t kStatus = 0x800C1B10;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kEye = 0x800BC740;
constexpr uint32_t kAngles = 0x800BC770;

class St1bEventsTest : public St1bTest {
 protected:
  St1bEventsTest() {
    record({"MojiTaskExec2", "func_80039820", "func_80017C30", "func_8001D494", "func_80042314",
            "func_8001E6C0", "func_8001F20C", "func_8001EAE8", "func_8001E068", "func_8001EC0C",
            "func_8001F070", "func_8005D9C4", "Obj_work_flag_change", "func_8001D58C"});
    answer_import("func_80042238", [this](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], kPlayer);
      return held;
    });
    answer_import("func_8001D878", [this](const port_test::import_call&) { return reading; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    event_started(72);
  }
  // One frame of an event routine: its calls and its whole effect on the
  // event state.
  void frame(uint32_t routine, std::vector<port_test::expected_call> calls,
             std::vector<field_value> fields) {
    expect_calls(std::move(calls));
    expect_effect(kEventState, std::move(fields));
    call(routine, kEventState);
  }
  // A change request: the state, stage and room at (x, y, z), facing 0,
  // the placement not kept, the fade halfword (fade-in low, fade-out high).
  void expect_request(uint32_t state, uint32_t stage, uint32_t room, int16_t x, int16_t y, int16_t z,
                      uint32_t fades) {
    expect_effect(kReq, 28, {{8, 2, uint16_t(x)}, {10, 2, uint16_t(y)}, {12, 2, uint16_t(z)}, {18, 2, 0},
                             {20, 1, state}, {21, 1, 0}, {22, 1, stage}, {23, 1, room}, {24, 2, fades}});
  }
  // The carry to room 7: request 1 to stage 0x1B at (193, -1, -257),
  // fade-in 1, fade-out 9.
  void expect_request_room7() { expect_request(1, 0x1B, 7, 193, -1, -257, 0x0901); }
  // The carry's go: request 3 and the camera following the player again.
  void expect_carry_goes() {
    expect_effect(kReq, 28, {{20, 1, 3}});
    expect_effect(0x800A395C, 1, {{0, 1, 1}});
  }
  // The arrival: the player's hold animation and face cells back to 0.
  void expect_arrived() { expect_effect(kPlayer, 1524, {{1096, 1, 0}, {360, 2, 0}}); }
  uint8_t step() { return peek8(kEventState + 4); }
  uint8_t sub() { return peek8(kEventState + 5); }
  uint32_t skip = 0;
  uint32_t held = 1;
  uint32_t reading = 0;
};

// Request 3 only when the byte reads exactly 2; message 45 only at 0.
TEST_F(St1bEventsTest, TheCarryWaitsForTheRequestByte) {
  poke8(kEventState + 5, 3);
  expect_request_room7();
  frame(0x801004B4, {}, {{5, 1, 4}});  // the request to room 7
  EXPECT_EQ(peek8(kReq + 20), 1u);
  EXPECT_EQ(peek8(kReq + 22), 0x1Bu);
  EXPECT_EQ(peek8(kReq + 23), 7u);
  EXPECT_EQ(peek16(kReq + 8), 193u);
  EXPECT_EQ(peek16(kReq + 12), uint16_t(-257));
  EXPECT_EQ(peek16(kReq + 24), 0x0901u);
  EXPECT_EQ(sub(), 4u);
  for (uint8_t byte : {1, 3, 0}) {
    poke8(kReq + 20, byte);
    frame(0x801004B4, {}, {});
    EXPECT_EQ(sub(), 4u) << int(byte);
  }
  poke8(kReq + 20, 2);
  expect_carry_goes();
  frame(0x801004B4, {{"func_80039820"}}, {{5, 1, 5}});
  EXPECT_EQ(peek8(kReq + 20), 3u);
  EXPECT_EQ(peek8(0x800A395C), 1u);
  EXPECT_EQ(sub(), 5u);
  frame(0x801004B4, {}, {});
  EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{});
  poke8(kReq + 20, 0);
  expect_arrived();
  frame(0x801004B4, {{"MojiTaskExec2", {0, 45}}}, {{5, 1, 6}});
  EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{45});
  EXPECT_EQ(sub(), 6u);
}

// With text off no window opens, so every wait for window 0 passes: the
// carry runs through its messages frame by frame.
TEST_F(St1bEventsTest, WithTextOffTheCarryRunsThrough) {
  poke32(kMojiMask, 0);
  poke8(kEventState + 4, 1);
  // Message 10, the player posed and 8 steps of the view, message 11.
  frame(0x801004B4, {{"MojiTaskExec2", {0, 10}}}, {{5, 1, 1}});
  // Carried: held (3, 1) in pose 48 with face cells 0x0C0C, the event's
  // hold bit.
  expect_effect(kPlayer, 1524, {{8, 1, 3}, {9, 1, 1}, {189, 1, peek8(kPlayer + 189) | 0x10u}, {360, 2, 0x0C0C},
                                {1096, 1, 48}});
  frame(0x801004B4, {}, {{5, 1, 2}, {16, 4, 8}});
  // Each step of the view: the angle word down by 0x009A8000, the eye by
  // its three steps; the eighth sets the end values.
  const uint32_t eye_steps[] = {uint32_t(-0x0018C000), 0x00052000, uint32_t(-0x00086000)};
  const auto pan = [&](bool last) {
    std::vector<field_value> eye;
    const uint32_t end[] = {0xFF280000, 0xFF920000, 0xFF890000};
    for (uint32_t k = 0; k < 3; ++k) eye.push_back({4 * k, 4, last ? end[k] : peek32(kEye + 4 * k) + eye_steps[k]});
    expect_effect(kEye, 12, eye);
    expect_effect(kAngles, 12, {{0, 4, last ? 0x0B2C0000u : peek32(kAngles) - 0x009A8000u}});
  };
  for (uint32_t i = 1; i < 8; ++i) {
    pan(false);
    frame(0x801004B4, {}, {{16, 4, 8 - i}});
  }
  pan(true);
  frame(0x801004B4, {{"MojiTaskExec2", {0, 11}}}, {{5, 1, 3}, {16, 4, 0}});
  EXPECT_EQ(sub(), 3u);
  EXPECT_EQ(args_of("MojiTaskExec2", 1), (std::vector<uint32_t>{10, 11}));
  EXPECT_EQ(peek32(0x800BC740), 0xFF280000u);
  EXPECT_EQ(peek32(0x800BC770), 0x0B2C0000u);
  expect_request_room7();
  frame(0x801004B4, {}, {{5, 1, 4}});
  poke8(kReq + 20, 2);
  expect_carry_goes();
  frame(0x801004B4, {{"func_80039820"}}, {{5, 1, 5}});
  poke8(kReq + 20, 0);
  expect_arrived();
  frame(0x801004B4, {{"MojiTaskExec2", {0, 45}}}, {{5, 1, 6}});
  frame(0x801004B4, {}, {{5, 1, 7}});
  frame(0x801004B4, {}, {{4, 1, 2}, {5, 1, 0}});
  EXPECT_EQ(sub(), 0u);
  EXPECT_EQ(step(), 2u);
  EXPECT_EQ(args_of("MojiTaskExec2", 1), (std::vector<uint32_t>{10, 11, 45}));
}

// The fast-finish mark below 324000 frames, or at any time in mode 2; the
// count stops at 0xFFFF.
TEST_F(St1bEventsTest, TheFinalSceneRecordsTheCompletion) {
  struct {
    uint32_t time;
    uint8_t mode;
    uint16_t count, count_after;
    uint16_t mark_after;
  } cases[] = {
      {323999, 0, 4, 5, 1}, {324000, 0, 4, 5, 7}, {324000, 2, 0xFFFE, 0xFFFF, 1},
      {900000, 1, 0xFFFF, 0xFFFF, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.time << " " << int(c.mode));
    poke32(kStatus + 0x0C, c.time);
    poke8(kStatus + 0x5B, c.mode);
    poke16(kStatus + 0x18, c.count);
    poke16(kStatus + 0x1A, 7);
    // The spawn groups once, the camera point, the script and its camera
    // path, the six spawn records.
    std::vector<port_test::expected_call> calls{{"func_8001E068"},
                                                {"func_8001E6C0", {0, 0, 0}},
                                                {"func_8001F20C", {0x8010DF28, 0x8010DDC8}}};
    for (uint32_t i = 0; i < 6; ++i) calls.push_back({"func_8001EAE8", {0x8010DEB0 + 20 * i}});
    expect_calls(calls);
    // The last finish time, the count and the fast-finish mark.
    expect_effect(kStatus + 0x14, 8, {{0, 4, c.time}, {4, 2, c.count_after}, {6, 2, c.mark_after}});
    call(0x801021BC);
    EXPECT_EQ(peek16(kStatus + 0x18), c.count_after);
    EXPECT_EQ(peek32(kStatus + 0x14), c.time);
    EXPECT_EQ(peek16(kStatus + 0x1A), c.mark_after);
  }
  EXPECT_EQ(args_of("func_8001F20C", 0).back(), 0x8010DF28u);
  EXPECT_EQ(args_of("func_8001F20C", 1).back(), 0x8010DDC8u);
  EXPECT_EQ(args_of("func_8001EAE8").size(), 6u * 4);
  const auto groups = calls_of("func_8001E6C0");
  ASSERT_EQ(groups.size(), 4u) << "once a set-up";
  for (const auto& g : groups)
    EXPECT_EQ(std::vector<uint32_t>({g.args[0], g.args[1], g.args[2]}), (std::vector<uint32_t>{0, 0, 0}));
}

// Scene 1's fade 10 comes only once fade 2 has finished; a skip while the
// fade runs does nothing.
TEST_F(St1bEventsTest, Scene1FadesOutOnlyAfterItsFadeIn) {
  constexpr uint32_t kScript = 0x801E0000;
  poke32(kEventState + 164, kScript);
  poke8(kScript, 0);
  poke32(kScript + 4, 0x801E4000);  // the cut routine
  poke8(kPlayer, 0x83);
  constexpr uint32_t kDirector = 0x80101CB0;
  // Held: placed, hidden, the scene's file queued. The place (-3648, -1,
  // -135) in both forms, facing 2048.
  expect_effect(kPlayer, 1524, {{0, 1, 0x81}, {8, 1, 3}, {9, 1, 1}, {1064, 4, uint32_t(-3648) << 16},
                                {1068, 4, 0xFFFF0000}, {1072, 4, uint32_t(-135) << 16}, {1080, 2, uint16_t(-3648)},
                                {1082, 2, 0xFFFF}, {1084, 2, uint16_t(-135)}, {1090, 2, 2048}});
  frame(kDirector, {{"func_80042238", {kPlayer}}, {"func_8001D58C", {0x20010009}}}, {{4, 1, 1}});
  EXPECT_EQ(peek8(kPlayer), 0x81u) << "hidden for the scene";
  frame(kDirector, {}, {{4, 1, 2}, {12, 4, 50}});
  for (uint32_t i = 1; i < 50; ++i) frame(kDirector, {}, {{12, 4, 50 - i}});
  EXPECT_EQ(step(), 2u);
  frame(kDirector, {{"func_80017C30", {2}}}, {{4, 1, 3}, {12, 4, 0}});
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{2});
  EXPECT_EQ(step(), 3u);
  poke16(kFade, 1);  // fade 2 runs
  skip = 1;
  // The set-up: camera point, script and path, the seven records (the
  // seventh begins at the script), then the script's cut, the camera path
  // and the timers; the fade runs, so no skip test.
  {
    std::vector<port_test::expected_call> calls{{"func_8001E6C0", {0, 0, 0}},
                                                {"func_8001F20C", {0x8010DD68, 0x8010DB10}}};
    for (uint32_t i = 0; i < 7; ++i) calls.push_back({"func_8001EAE8", {0x8010DCF0 + 20 * i}});
    calls.insert(calls.end(), {{0x801E4000u, {kEventState}}, {"func_8001EC0C"}, {"func_8001F070"}});
    frame(kDirector, calls, {{4, 1, 4}});
  }
  EXPECT_EQ(step(), 4u);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{2});
  poke16(kFade, 0);
  // The skip: fade 10, the frame's cut, then the end: the voice, the
  // camera, the player shown and released, its life, the gauges, the
  // stage's works freed.
  poke16(kPlayer + 176, 96);  // the full life
  expect_effect(0x800A395C, 1, {{0, 1, 1}});
  expect_effect(kPlayer, 1524, {{0, 1, 0x83}, {110, 2, 96}});
  frame(kDirector,
        {{"func_8001DE84"}, {"func_80017C30", {10}}, {0x801E4000u, {kEventState}},
         {"func_8001EC0C"}, {"func_8001F070"}, {"func_8001D494", {0, 1, 0}}, {"func_80039820"},
         {"func_80042314", {kPlayer}}, {"func_8005D9C4"}, {"Obj_work_flag_change", {86, 128}}},
        {{4, 1, 6}});
  EXPECT_EQ(args_of("func_80017C30"), (std::vector<uint32_t>{2, 10}));
  // The answered fade leaves the fade halfword at 0, so the scene ends in
  // the same call.
  EXPECT_EQ(step(), 6u);
  EXPECT_EQ(calls_of("func_80042314").size(), 1u);
  EXPECT_EQ(peek8(kPlayer), 0x83u) << "shown again";
  frame(kDirector, {}, {{0, 1, 0}});
  EXPECT_EQ(peek8(kEventState), 0u);
}

// Flag 557 once the fade-out is over; the request a frame later.
TEST_F(St1bEventsTest, TheExitTo08SetsItsFlagThenRequests) {
  set_flag(557, false);
  frame(0x8010026C, {{"func_80017C30", {10}}}, {{4, 1, 1}});
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{10});
  poke16(kFade, 1);
  frame(0x8010026C, {}, {});
  EXPECT_FALSE(flag(557));
  poke16(kFade, 0);
  poke8(kReq + 20, 0);
  frame(0x8010026C, {{"Sce_flag_on", {557}}}, {{4, 1, 2}});
  EXPECT_TRUE(flag(557));
  EXPECT_EQ(peek8(kReq + 20), 0u);
  // Request 2 to stage 08 room 1 at (-256, -1, 128), fade-in 2 and no
  // fade-out.
  expect_request(2, 0x08, 1, -256, -1, 128, 0xFF02);
  frame(0x8010026C, {}, {{0, 1, 0}});
  EXPECT_EQ(peek8(kReq + 20), 2u);
  EXPECT_EQ(peek8(kReq + 22), 0x08u);
  EXPECT_EQ(peek8(kReq + 23), 1u);
  EXPECT_EQ(peek16(kReq + 8), uint16_t(-256));
  EXPECT_EQ(peek16(kReq + 10), 0xFFFFu);
  EXPECT_EQ(peek16(kReq + 12), 128u);
  EXPECT_EQ(peek16(kReq + 24), 0xFF02u);
  EXPECT_EQ(peek8(kEventState), 0u);
}

// The player is held where it stands: its place is its position, facing
// 2860; the camera looks from (-18, -151, -52) at angle 4096.
TEST_F(St1bEventsTest, TheHoldStepFixesThePlayerWhereItStandsAndSetsTheCamera) {
  fill_pattern(kPlayer, 1524);
  fill_pattern(kEye, 12);
  fill_pattern(kAngles, 12);
  put_svector(kPlayer + 20, -3100, -40, 777);
  fill_pattern(kEventState + 5, 3);  // what the earlier steps left
  poke8(kEventState + 4, 0);
  held = 0;
  const std::vector<uint8_t> before = bytes(kPlayer, 1100);
  expect_effect(kPlayer, 1524, {});
  frame(0x80100378, {{"func_80042238", {kPlayer}}}, {});
  EXPECT_EQ(bytes(kPlayer, 1100), before) << "not held yet: nothing changes";
  EXPECT_EQ(step(), 0u);
  EXPECT_TRUE(calls_of("func_8001E6C0").empty());

  held = 1;
  // Held (3, 1) with the event's hold bit, placed where it stands (both
  // forms), not turned, facing 2860; the event camera's eye and angles.
  expect_effect(kPlayer, 1524, {{8, 1, 3}, {9, 1, 1}, {189, 1, pattern_at(189) | 0x10u}, {1064, 4, 0xF3E40000},
                                {1068, 4, 0xFFD80000}, {1072, 4, 0x03090000}, {1080, 2, uint16_t(-3100)},
                                {1082, 2, uint16_t(-40)}, {1084, 2, 777}, {1088, 2, 0}, {1090, 2, 2860},
                                {1092, 2, 0}});
  expect_effect(kEye, 12, {{0, 4, 0xFFEE0000}, {4, 4, 0xFF690000}, {8, 4, 0xFFCC0000}});
  expect_effect(kAngles, 12, {{0, 4, 0x10000000}, {4, 4, 0}, {8, 4, 0}});
  frame(0x80100378, {{"func_80042238", {kPlayer}}, {"func_8001E6C0", {0, 0, 0}}},
        {{4, 1, 1}, {5, 1, 0}, {6, 1, 0}, {7, 1, 0}});
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer + 9), 1u);
  EXPECT_EQ(peek8(kPlayer + 189), pattern_at(189) | 0x10u);
  expect_svector(kPlayer + 1080, -3100, -40, 777);
  EXPECT_EQ(peek16(kPlayer + 1088), 0u);
  EXPECT_EQ(peek32(kPlayer + 1064), 0xF3E40000u);
  EXPECT_EQ(peek32(kPlayer + 1068), 0xFFD80000u);
  EXPECT_EQ(peek32(kPlayer + 1072), 0x03090000u);
  EXPECT_EQ(peek16(kPlayer + 1090), 2860u);
  EXPECT_EQ(peek16(kPlayer + 1092), 0u);
  expect_svector(kPlayer + 20, -3100, -40, 777);
  // Only the three halfwords and words of the place are written.
  EXPECT_EQ(peek16(kPlayer + 1086), pattern_word_at(1086) & 0xFFFFu);
  EXPECT_EQ(peek32(kPlayer + 1076), pattern_word_at(1076));
  ASSERT_EQ(calls_of("func_8001E6C0").size(), 1u);
  EXPECT_EQ(calls_of("func_8001E6C0")[0].args[0], 0u);
  EXPECT_EQ(calls_of("func_8001E6C0")[0].args[1], 0u);
  EXPECT_EQ(calls_of("func_8001E6C0")[0].args[2], 0u);
  EXPECT_EQ(std::vector<uint32_t>({peek32(kEye), peek32(kEye + 4), peek32(kEye + 8)}),
            (std::vector<uint32_t>{0xFFEE0000, 0xFF690000, 0xFFCC0000}));
  EXPECT_EQ(std::vector<uint32_t>({peek32(kAngles), peek32(kAngles + 4), peek32(kAngles + 8)}),
            (std::vector<uint32_t>{0x10000000, 0, 0}));
  EXPECT_EQ(std::vector<uint32_t>({peek8(kEventState + 5), peek8(kEventState + 6),
                                   peek8(kEventState + 7)}),
            (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(peek8(kEventState), 1u);
}

TEST_F(St1bEventsTest, TheReleaseStepFreesThePlayerStopsTheVoiceAndEndsTheEvent) {
  poke8(kEventState + 4, 2);
  frame(0x80100724, {{"func_80042314", {kPlayer}}, {"func_8001D494", {0, 1, 0}}}, {{0, 1, 0}});
  EXPECT_EQ(import_order({"func_80042314", "func_8001D494"}),
            (std::vector<std::string>{"func_80042314", "func_8001D494"}));
  EXPECT_EQ(args_of("func_80042314"), std::vector<uint32_t>{kPlayer});
  EXPECT_EQ(args_of("func_8001D494", 0), std::vector<uint32_t>{0});
  EXPECT_EQ(args_of("func_8001D494", 1), std::vector<uint32_t>{1});
  EXPECT_EQ(args_of("func_8001D494", 2), std::vector<uint32_t>{0});
  EXPECT_EQ(peek8(kEventState), 0u);
  EXPECT_EQ(step(), 2u);
}

// Fade 10; the player hidden once held and the file queued; 20 frames
// after the drive reads, fade 2; the scene until its script ends, fade 11,
// then the change to stage 1E room 0 without fades.
TEST_F(St1bEventsTest, TheFinalSceneRunsFromItsFadeOutToTheChangeToStage1E) {
  constexpr uint32_t kScript = 0x801E0000;
  constexpr uint32_t kCut = 0x801E4000;
  poke32(kEventState + 164, kScript);
  poke8(kScript, 3);
  poke32(kScript + 4, kCut);
  poke8(kPlayer, 0xFF);
  fill_pattern(kReq, 28);
  auto director = [&](std::vector<port_test::expected_call> calls, std::vector<field_value> fields) {
    frame(0x801022D4, std::move(calls), std::move(fields));
  };

  director({{"func_80017C30", {10}}}, {{4, 1, 1}});
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{10});
  EXPECT_EQ(step(), 1u);
  held = 0;
  director({{"func_80042238", {kPlayer}}}, {});
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(peek8(kPlayer), 0xFFu);
  held = 1;
  expect_effect(kPlayer, 1524, {{0, 1, 0xFC}});  // neither alive nor drawn
  director({{"func_80042238", {kPlayer}}, {"Obj_work_flag_change", {86, 128}},
            {"func_8001D58C", {0x20000020}}},
           {{4, 1, 2}});
  EXPECT_EQ(peek8(kPlayer), 0xFCu) << "neither alive nor drawn";
  EXPECT_EQ(args_of("Obj_work_flag_change", 0), std::vector<uint32_t>{86});
  EXPECT_EQ(args_of("Obj_work_flag_change", 1), std::vector<uint32_t>{128});
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x20000020});
  EXPECT_EQ(step(), 2u);
  director({{"func_8001D878"}}, {});
  EXPECT_EQ(step(), 2u) << "the drive is not reading yet";
  reading = 1;
  director({{"func_8001D878"}}, {{4, 1, 3}, {12, 4, 20}});
  EXPECT_EQ(peek32(kEventState + 12), 20u);
  EXPECT_EQ(step(), 3u);
  for (uint32_t f = 1; f < 20; ++f) director({}, {{12, 4, 20 - f}});
  EXPECT_EQ(step(), 3u);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{10});
  director({{"func_80017C30", {2}}}, {{4, 1, 4}, {12, 4, 0}});
  EXPECT_EQ(args_of("func_80017C30"), (std::vector<uint32_t>{10, 2}));
  EXPECT_EQ(step(), 4u);

  // Set up and the scene's first frame in one call, while fade 2 runs.
  poke16(kFade, 1);
  address_calls.clear();
  import_calls.clear();
  // The set-up's completion record: a play time of 1000 frames, the count
  // from 3, the fast-finish mark.
  poke32(kStatus + 0x0C, 1000);
  poke8(kStatus + 0x5B, 0);
  poke16(kStatus + 0x18, 3);
  poke16(kStatus + 0x1A, 0);
  expect_effect(kStatus + 0x14, 8, {{0, 4, 1000}, {4, 2, 4}, {6, 2, 1}});
  {
    std::vector<port_test::expected_call> calls{{"func_8001E068"},
                                                {"func_8001E6C0", {0, 0, 0}},
                                                {"func_8001F20C", {0x8010DF28, 0x8010DDC8}}};
    for (uint32_t i = 0; i < 6; ++i) calls.push_back({"func_8001EAE8", {0x8010DEB0 + 20 * i}});
    calls.insert(calls.end(), {{kCut, {kEventState}}, {"func_8001EC0C"}, {"func_8001F070"}});
    director(calls, {{4, 1, 5}});
  }
  EXPECT_EQ(step(), 5u);
  EXPECT_EQ(args_of("func_8001F20C", 0), std::vector<uint32_t>{0x8010DF28});
  EXPECT_EQ(args_of("func_8001F20C", 1), std::vector<uint32_t>{0x8010DDC8});
  EXPECT_EQ(args_of("func_8001EAE8"),
            (std::vector<uint32_t>{0x8010DEB0, 0x8010DEC4, 0x8010DED8, 0x8010DEEC, 0x8010DF00,
                                   0x8010DF14}));
  EXPECT_EQ(import_order({"func_8001F20C", "func_8001EC0C", "func_8001F070"}),
            (std::vector<std::string>{"func_8001F20C", "func_8001EC0C", "func_8001F070"}));
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kCut);
  EXPECT_EQ(address_calls[0].args[0], kEventState);
  EXPECT_EQ(peek8(kReq + 20), pattern_at(20));

  // The script ends while the fade runs: no fade 11 yet.
  poke8(kScript, 255);
  poke8(kEventState + 8, 255);
  director({{"func_8001EC0C"}, {"func_8001F070"}}, {});
  EXPECT_EQ(step(), 5u);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{});
  poke16(kFade, 0);
  address_calls.clear();
  import_calls.clear();
  // Request 2 to stage 0x1E room 0 at the origin, no fades; the player
  // alive again.
  expect_request(2, 0x1E, 0, 0, 0, 0, 0xFFFF);
  expect_effect(kPlayer, 1524, {{0, 1, 0xFD}});
  director({{"func_80017C30", {11}}, {"func_8001EC0C"}, {"func_8001F070"},
            {"func_8001D494", {0, 1, 0}}, {"func_80042314", {kPlayer}}},
           {{0, 1, 0}, {4, 1, 6}});
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{11});
  EXPECT_TRUE(address_calls.empty()) << "the ended script calls no cut";
  EXPECT_EQ(step(), 6u);
  EXPECT_EQ(peek8(kEventState), 0u);
  EXPECT_EQ(peek8(kReq + 20), 2u);
  EXPECT_EQ(peek8(kReq + 21), 0u);
  EXPECT_EQ(peek8(kReq + 22), 0x1Eu);
  EXPECT_EQ(peek8(kReq + 23), 0u);
  EXPECT_EQ(peek16(kReq + 8), 0u);
  EXPECT_EQ(peek16(kReq + 10), 0u);
  EXPECT_EQ(peek16(kReq + 12), 0u);
  EXPECT_EQ(peek16(kReq + 18), 0u);
  EXPECT_EQ(peek16(kReq + 24), 0xFFFFu);
  EXPECT_EQ(peek8(kPlayer), 0xFDu) << "alive again, still not drawn";
  EXPECT_EQ(import_order({"func_80017C30", "func_8001EC0C", "func_8001F070", "func_8001D494",
                          "func_80042314"}),
            (std::vector<std::string>{"func_80017C30", "func_8001EC0C", "func_8001F070",
                                      "func_8001D494", "func_80042314"}));
  EXPECT_EQ(args_of("func_80042314"), std::vector<uint32_t>{kPlayer});
}

// Each of the three script runners calls the current record's cut routine
// with the event state, unless the script has ended (cut 255); the carry's
// dispatcher calls its step routine by +4.
TEST_F(St1bEventsTest, TheScriptRunnersAndTheCarrysDispatcherCallTheirRoutines) {
  constexpr uint32_t kScript = 0x801E0000;
  poke32(kEventState + 164, kScript + 16);
  poke32(kScript + 16 + 4, 0x801E5500);
  for (uint32_t runner : {0x8010022Cu, 0x80101C70u, 0x80102294u}) {
    for (uint32_t cut : {0u, 7u, 255u}) {
      SCOPED_TRACE(testing::Message() << std::hex << runner << " cut " << std::dec << cut);
      poke8(kEventState + 8, cut);
      address_calls.clear();
      frame(runner,
            cut == 255 ? std::vector<port_test::expected_call>{}
                       : std::vector<port_test::expected_call>{{0x801E5500u, {kEventState}}},
            {});
      if (cut == 255) {
        EXPECT_TRUE(address_calls.empty());
      } else {
        ASSERT_EQ(address_calls.size(), 1u);
        EXPECT_EQ(address_calls[0].address, 0x801E5500u);
        EXPECT_EQ(address_calls[0].args[0], kEventState);
      }
    }
  }
  for (uint32_t i = 0; i < 3; ++i) poke32(0x8010C574 + 4 * i, 0x801E5600 + 0x10 * i);
  for (uint32_t s : {0u, 1u, 2u}) {
    poke8(kEventState + 4, s);
    address_calls.clear();
    frame(0x8010076C, {{0x801E5600 + 0x10 * s, {kEventState}}}, {});
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, 0x801E5600 + 0x10 * s);
    EXPECT_EQ(address_calls[0].args[0], kEventState);
  }
}

// The event directors, the exit and the room's event routine stop at their
// last step: one past it changes nothing and calls nothing.
TEST_F(St1bEventsTest, TheDirectorsPastTheirLastStepDoNothing) {
  const struct {
    const char* what;
    uint32_t routine, record, step_at;
  } rows[] = {
      {"exit to stage 08", 0x8010026C, kEventState, 4},
      {"room 7's transfer", 0x801004B4, kEventState, 5},
      {"scene director", 0x80101CB0, kEventState, 4},
      {"final scene director", 0x801022D4, kEventState, 4},
      {"events 72 and 73", 0x80100B84, 0x800989F8, 4},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    for (uint32_t i = 0; i < 40; ++i) poke8(r.record + i, uint8_t(0x21 + 3 * i));
    poke8(r.record + r.step_at, 9);
    poke16(kFade, 0);
    const std::vector<uint8_t> before = bytes(r.record, 40);
    expect_calls({});
    call(r.routine, r.record);
    EXPECT_EQ(bytes(r.record, 40), before);
  }
}

}  // namespace st1b_events_test
