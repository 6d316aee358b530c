// The ruin of stage 14's scenes: the boss-intro director keeping a skip
// asked for while it prepares, the play's cues against the record's frame
// count, an endless last record, the face scene's play and end, the boss's
// spawn, empty cast slots, and the intro actor's behaviours.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st14/st14_fixture.h"

namespace st14_scenes_test {

using st14_fixture::St14Test;

constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kActor = 0x800C3580;   // a 1444-byte work
constexpr uint32_t kMember = 0x800C3B24;  // the next one
constexpr uint32_t kBossSlot = 0x800C40C8;  // the one after
constexpr uint32_t kFacePlay = 0x8010098C, kFaceEnd = 0x80100A54;
constexpr uint32_t kDirector = 0x80100D00, kIntroPlay = 0x80100EF0, kIntroEnd = 0x80100F7C;
constexpr uint32_t kCueB = 0x80101024, kEmpty = 0x801010A0, kCueA = 0x801010A8;
constexpr uint32_t kSpawn = 0x801010F4;
constexpr uint32_t kPose = 0x8010E800, kRise = 0x8010E8A0, kAnim1 = 0x8010E8C8;
constexpr uint32_t kSink = 0x8010E934, kPath = 0x8010E95C;
constexpr uint32_t kScript = 0x801153F4;
constexpr uint32_t kFade = 0x80098A72;

class St14ScenesTest : public St14Test {
 protected:
  St14ScenesTest() {
    // The scenes direct the player and set the camera path and mode.
    also_writes(0x800B51B0, 1524);
    also_writes(0x800BC7F0, 4);
    also_writes(0x800A395C, 1);
    record({"func_8001EC0C", "func_80042314", "func_8001D494", "func_8003697C", "func_80039820",
            "Obj_work_flag_change", "func_8001E3F0", "func_8001D854", "func_80017C30",
            "func_8003187C", "func_8001E6C0", "func_8001EAE8", "func_8001D58C", "Sound_call",
            "func_8005D620", "func_8002F9C4", "func_800322A8"});
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8001D878", [](const port_test::import_call&) { return 1u; });
    answer_import("func_80031498", [this](const port_test::import_call&) { return boss; });
    event_started(37);
    allocated(kActor, 1444);
    allocated(kMember, 1444);
    also_writes_works_listed(kEv + 36, 8);  // the scenes direct the event's cast
    poke16(kFade, 0);
    poke8(0x80098788, 0);
  }
  // The director's calls at each step (with no screen fade running):
  // hold and music, pause and spawn, the file, the disc, the timers; each
  // with the camera and timers past the first, and the skip test last.
  static std::vector<port_test::expected_call> director_calls(int step) {
    const port_test::expected_call camera = {"func_8001EC0C"}, timers = {"func_8001F070"},
                                   skip_test = {"func_8001DE84"};
    switch (step) {
      case 0:
        return {{"func_80042238", {0x800B51B0}}, {"func_8001D854", {16}}, skip_test};
      case 1:
        return {{"Obj_work_flag_change", {16, 128}}, {"Obj_work_flag_change", {86, 5}},
                {"Obj_work_flag_change", {40, 128}}, {"func_8001E6C0", {0, 0, 0}},
                {"func_8001EAE8", {0x80115250}},     camera, timers, skip_test};
      case 2:
        return {{"func_8001D58C", {0x2000001B}}, camera, timers, skip_test};
      case 3:
        return {{"func_8001D878"}, camera, timers, skip_test};
      default:
        return {{"func_8001F1DC"}, camera, timers, skip_test};
    }
  }
  // The director's five steps; `skip_at` asks for a skip in that step.
  void direct(int skip_at = -1) {
    effects_not_stated("the director's steps run the event core's timer count (func_8001F070) on the event state");
    for (int step = 0; step < 5; ++step) {
      SCOPED_TRACE(step);
      skip = step == skip_at ? 1 : 0;
      expect_calls(director_calls(step));
      call(kDirector, kEv);
    }
    skip = 0;
  }
  // A play frame: the record's cue, the skip test, then the camera and
  // timers (an end or a skip advances first).
  static std::vector<port_test::expected_call> with_camera(std::vector<port_test::expected_call> calls) {
    calls.push_back({"func_8001EC0C"});
    calls.push_back({"func_8001F070"});
    return calls;
  }
  // The intro's end: play restored, the actor (when there is one) replaced
  // by the boss with its popup (when a work is free), the sound request.
  std::vector<port_test::expected_call> intro_end_calls(bool actor) {
    std::vector<port_test::expected_call> calls = {{"func_8001D494", {0, 1, 0}},
                                                   {"Obj_work_flag_change", {86, 10}}};
    if (actor) calls.push_back({"func_8003187C", {kActor}});
    calls.push_back({"func_80031498"});
    if (boss) calls.push_back({"func_8005D620", {boss, 0, 0, 81, 28800}});
    for (port_test::expected_call c : std::vector<port_test::expected_call>{
             {"func_80042314", {0x800B51B0}}, {"func_8003697C", {0}}, {"func_80039820"}, {"Sound_call", {40, 0, 0}}})
      calls.push_back(c);
    return calls;
  }
  void play(uint32_t cue) {
    expect_calls({{cue, {kEv}}, {"func_8001DE84"}, {"func_8001EC0C"}, {"func_8001F070"}});
    call(kIntroPlay, kEv);
  }
  uint32_t skip = 0;
  uint32_t boss = 0;
  // A script record: cut 1, sub-cut 0, its length, its cue.
  void put_record(uint32_t a, int length, uint32_t cue) { put_words(a, {uint32_t(length) << 16 | 1, cue}); }
};

// A skip asked for during the preparation is kept through its last step
// (the preparation's 128 dropped) and ends the play on its first frame.
TEST_F(St14ScenesTest, SkipDuringTheDirectorEndsThePlayAtOnce) {
  put_record(kScript, 500, kEmpty);
  poke8(0x800B51B0, 0x5F);
  direct(2);
  EXPECT_EQ(peek8(kEv + 4), 1u);
  EXPECT_EQ(peek8(kEv + 5), 0u);
  EXPECT_EQ(peek8(kEv + 10), 1u);
  EXPECT_EQ(peek8(0x800B51B0), 0x5Cu) << "the player hidden, its other flags kept";
  EXPECT_EQ(peek32(kEv + 164), kScript);
  EXPECT_EQ(peek32(0x800BC7F0), 0x801152B4u);
  EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x80115250});
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x2000001B});
  EXPECT_EQ(args_of("Obj_work_flag_change"), (std::vector<uint32_t>{16, 86, 40}));
  EXPECT_EQ(args_of("Obj_work_flag_change", 1), (std::vector<uint32_t>{128, 5, 128}));
  skip = 0;
  play(kEmpty);
  EXPECT_EQ(peek8(kEv + 4), 2u);
  EXPECT_TRUE(calls_of("func_80017C30").empty()) << "no screen fade";
}

// Without a skip the preparation's flags end as 0 and the play goes on;
// a last record of length -1 never ends by itself.
TEST_F(St14ScenesTest, EndlessLastRecordHoldsThePlay) {
  put_record(kScript, -1, kEmpty);
  direct();
  EXPECT_EQ(peek8(kEv + 10), 0u);
  for (int frame = 0; frame < 40; ++frame) play(kEmpty);
  EXPECT_EQ(peek8(kEv + 4), 1u);
  EXPECT_EQ(peek32(kEv + 164), kScript);
  skip = 1;
  play(kEmpty);
  EXPECT_EQ(peek8(kEv + 4), 2u);
}

// The first record starts at frame 1 (the director counts one frame after
// resetting the timers), so its cue at frame 0 never acts; a later record
// starts at 0.
TEST_F(St14ScenesTest, CueAtFrameZeroActsOnlyInALaterRecord) {
  poke8(kActor + 14, 1);
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first);
    event_started(37);
    poke32(kEv + 36, kActor);
    poke8(kActor + 9, 0);
    if (first) {
      put_record(kScript, 50, kCueA);
    } else {
      put_record(kScript, 2, kEmpty);
      put_record(kScript + 8, 50, kCueA);
    }
    direct();
    EXPECT_EQ(peek_s32(kEv + 16), 1);
    play(first ? kCueA : kEmpty);
    play(kCueA);
    EXPECT_EQ(peek8(kActor + 9), first ? 0u : 3u);
  }
}

TEST_F(St14ScenesTest, IntroCuesMoveTheActorAtTheirFrames) {
  poke32(kEv + 36, kActor);
  const struct {
    uint32_t cue;
    int32_t t;
    std::vector<uint8_t> want;  // +9, +10, +13, +14
  } cases[] = {
      {kCueA, 0, {3, 7, 5, 0}},   {kCueA, 100, {4, 7, 0, 5}}, {kCueA, 1, {9, 7, 5, 5}},
      {kCueB, 235, {1, 7, 0, 0}}, {kCueB, 335, {9, 7, 6, 6}}, {kCueB, 355, {2, 0, 5, 5}},
      {kCueB, 100, {9, 7, 5, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.cue << " " << std::dec << c.t);
    put_words(kActor + 8, {0x00070900, 0x00050500});
    poke32(kEv + 16, uint32_t(c.t));
    expect_effect(kEv, {});
    expect_effect(kActor, {{9, 1, c.want[0]}, {10, 1, c.want[1]}, {13, 1, c.want[2]}, {14, 1, c.want[3]}});
    call(c.cue, kEv);
    EXPECT_EQ((std::vector<uint8_t>{uint8_t(peek8(kActor + 9)), uint8_t(peek8(kActor + 10)),
                                    uint8_t(peek8(kActor + 13)), uint8_t(peek8(kActor + 14))}),
              c.want);
  }
}

// Empty cast slots are written through nowhere: the cues, the face scene's
// leaving member, the end routines' releases; the boss still comes and
// the event still ends.
TEST_F(St14ScenesTest, EmptyCastSlotsAreSkipped) {
  fill(0x80000000, 16, 0x5A);  // the null page: a guard for stores through empty slots
  for (uint32_t cue : {kCueA, kCueB}) {
    for (int32_t t : {0, 100, 235, 335, 355}) {
      poke32(kEv + 16, uint32_t(t));
      expect_calls({});
      expect_effect(kEv, {});
      call(cue, kEv);
    }
  }
  poke8(kEv + 10, 3);
  poke8(kEv + 8, 1);
  poke32(kEv + 164, kScript);
  put_record(kScript, 50, kEmpty);
  effects_not_stated("the face scene's frames run the event core's timer count (func_8001F070) on the event state");
  expect_calls(with_camera({{kEmpty, {kEv}}, {"func_80017C30", {8}}}));
  call(kFacePlay, kEv);
  expect_calls(with_camera({}));
  call(kFaceEnd, kEv);
  EXPECT_EQ(bytes(0x80000000, 16), std::vector<uint8_t>(16, 0x5A));
  boss = kBossSlot;
  poke8(kEv, 1);
  expect_calls(intro_end_calls(false));
  call(kIntroEnd, kEv);
  EXPECT_TRUE(calls_of("func_8003187C").empty());
  EXPECT_EQ(peek8(boss + 2), 23u);
  EXPECT_EQ(peek8(kEv), 0u);
}

// The boss at x -260, y 0, z -5600, class 23, state 0, with its popup; no
// free work leaves it out and the event ends all the same.
TEST_F(St14ScenesTest, BossSpawnPlacesItOrFindsNoWork) {
  boss = kBossSlot;
  allocated(boss, 1444);  // as the scripted allocator hands it out
  expect_calls({{"func_80031498"}, {"func_8005D620", {boss, 0, 0, 81, 28800}}});
  expect_effect(boss, {{0, 1, 1}, {2, 1, 23}, {3, 1, 0}, {4, 1, 0}, {8, 1, 0}, {12, 4, 0},
                       {20, 2, uint32_t(-260)}, {22, 2, 0}, {24, 2, uint32_t(-5600)},
                       {28, 4, 0xFEFC0000}, {32, 4, 0}, {36, 4, 0xEA200000}});
  call(kSpawn);
  EXPECT_EQ(peek8(boss), 1u);
  EXPECT_EQ(peek16(boss + 2), 23u);
  EXPECT_EQ(peek8(boss + 4), 0u);
  EXPECT_EQ(peek8(boss + 8), 0u);
  EXPECT_EQ(peek32(boss + 12), 0u);
  EXPECT_EQ(peek_s16(boss + 20), -260);
  EXPECT_EQ(peek_s16(boss + 22), 0);
  EXPECT_EQ(peek_s16(boss + 24), -5600);
  EXPECT_EQ(words(boss + 28, 3), (std::vector<uint32_t>{0xFEFC0000, 0, 0xEA200000}));
  ASSERT_EQ(calls_of("func_8005D620").size(), 1u);
  EXPECT_EQ(calls_of("func_8005D620")[0].args[0], boss);
  EXPECT_EQ(calls_of("func_8005D620")[0].args[3], 81u);
  EXPECT_EQ(calls_of("func_8005D620")[0].args[4], 28800u);
  boss = 0;
  import_calls.clear();
  poke8(kEv, 1);
  poke32(kEv + 36, kActor);
  expect_calls(intro_end_calls(true));
  expect_effect(kEv, {{0, 1, 0}});
  // The player back (alive and shown), the camera following it.
  expect_effect(0x800B51B0, 1524, {{0, 1, peek8(0x800B51B0) | 0x03u}});
  expect_effect(0x800A395C, 1, {{0, 1, 1}});
  call(kIntroEnd, kEv);
  EXPECT_TRUE(calls_of("func_8005D620").empty());
  EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{kActor});
  EXPECT_EQ(args_of("Sound_call"), std::vector<uint32_t>{40});
  ASSERT_EQ(calls_of("func_8001D494").size(), 1u);
  EXPECT_EQ((std::vector<uint32_t>{calls_of("func_8001D494")[0].args[0],
                                   calls_of("func_8001D494")[0].args[1],
                                   calls_of("func_8001D494")[0].args[2]}),
            (std::vector<uint32_t>{0, 1, 0}));
  EXPECT_EQ(peek8(kEv), 0u);
}

struct face_case {
  const char* what;
  uint8_t cut, flags;
  uint32_t skip;
  std::vector<uint32_t> fades;
  bool member_leaves;
  uint32_t routine;
};

TEST_F(St14ScenesTest, FaceScenePlayFadesByHowItEnds) {
  const face_case cases[] = {
      {"goes on", 1, 2, 0, {}, false, 1},
      {"script ended", 255, 2, 0, {10}, false, 2},
      {"skip, member gone", 1, 1, 1, {8}, false, 2},
      {"skip, member there", 1, 3 & 2, 1, {8}, true, 2},
      {"skipped while preparing", 1, 3, 0, {8}, true, 2},
  };
  put_record(kScript, 50, kEmpty);
  for (const face_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    poke8(kEv + 4, 1);
    poke8(kEv + 8, c.cut);
    poke8(kEv + 10, c.flags);
    poke32(kEv + 164, kScript);
    poke32(kEv + 40, kMember);
    poke8(kMember + 8, 1);
    skip = c.skip;
    std::vector<port_test::expected_call> calls;
    if (c.cut != 255) calls.push_back({kEmpty, {kEv}});
    if (c.cut != 255 && c.flags != 3) calls.push_back({"func_8001DE84"});
    for (uint32_t f : c.fades) calls.push_back({"func_80017C30", {f}});
    expect_calls(with_camera(calls));
    effects_not_stated("the face scene's frames run the event core's timer count (func_8001F070) on the event state");
    call(kFacePlay, kEv);
    EXPECT_EQ(args_of("func_80017C30"), c.fades);
    EXPECT_EQ(peek8(kMember + 8), c.member_leaves ? 2u : 1u);
    EXPECT_EQ(peek8(kEv + 4), c.routine);
    EXPECT_EQ(calls_of("func_8001EC0C").size(), 1u);
  }
}

// The end waits for a screen fade, but steps camera and timers while the
// scene flags are not 0; its last step sets flag 1321 and ends the event.
TEST_F(St14ScenesTest, FaceSceneEndWaitsForTheFadeAndEndsWithFlag1321) {
  set_flag(1321, false);
  poke32(kEv + 36, kActor);
  poke8(kEv, 1);
  poke8(kEv + 10, 2);
  poke16(kFade, 1);
  effects_not_stated("the face scene's frames run the event core's timer count (func_8001F070) on the event state");
  expect_calls(with_camera({}));
  call(kFaceEnd, kEv);
  EXPECT_EQ(peek8(kEv + 5), 0u);
  EXPECT_EQ(calls_of("func_8001EC0C").size(), 1u);
  poke16(kFade, 0);
  expect_calls(with_camera({{"func_8003187C", {kActor}}}));
  call(kFaceEnd, kEv);
  expect_calls(with_camera({{"func_8001D494", {0, 1, 0}},
                            {"func_8003697C", {0}},
                            {"func_80039820"},
                            {"func_80042314", {0x800B51B0}}}));
  call(kFaceEnd, kEv);
  expect_calls(with_camera({{"Obj_work_flag_change", {86, 10}},
                            {"Sce_flag_on", {1321}},
                            {"func_8001E3F0", {14}},
                            {"func_8001D854", {32}},
                            {"func_80017C30", {2}}}));
  call(kFaceEnd, kEv);
  EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{kActor});
  EXPECT_EQ(peek8(0x800A395C), 1u);
  EXPECT_EQ(peek8(0x800B51B0) & 3, 3u);
  EXPECT_TRUE(flag(1321));
  EXPECT_EQ(args_of("func_8001E3F0"), std::vector<uint32_t>{14});
  EXPECT_EQ(args_of("func_8001D854"), std::vector<uint32_t>{32});
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{2});
  EXPECT_EQ(args_of("Obj_work_flag_change", 1), std::vector<uint32_t>{10});
  EXPECT_EQ(peek8(kEv), 0u);
  EXPECT_EQ(peek8(kEv + 5), 2u);
}

// The face scene's end and the intro's director past their last steps:
// nothing changes; the end calls nothing once its scene flags are clear,
// the director only asks for a skip.
TEST_F(St14ScenesTest, TheScenesStepsPastTheirLastDoNothing) {
  const struct {
    const char* what;
    uint32_t routine;
    std::vector<port_test::expected_call> calls;
  } rows[] = {{"face scene end", kFaceEnd, {}},
              {"intro director", kDirector, {{"func_8001DE84"}}}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    for (uint32_t i = 0; i < 168; ++i) poke8(kEv + i, uint8_t(0x11 + 7 * i));
    poke8(kEv + 5, 9);
    poke8(kEv + 10, 0);
    for (uint32_t k = 0; k < 8; ++k) poke32(kEv + 36 + 4 * k, 0);
    const std::vector<uint8_t> before = bytes(kEv, 168);
    expect_calls(r.calls);
    call(r.routine, kEv);
    EXPECT_EQ(bytes(kEv, 168), before);
  }
}

// ---- the intro actor ----

TEST_F(St14ScenesTest, IntroActorPosesOnceFrozenAndHeld) {
  expect_calls({{"func_8002F9C4", {kActor, kActor + 3}}, {"func_800322A8", {kActor, 0, 0}}});
  // Drawn, facing 2048, scale 512 and colour 0x4210, frozen and held, step 1.
  expect_effect(kActor, {{0, 1, 2}, {10, 1, 1}, {13, 1, 1}, {14, 1, 1}, {86, 2, 2048},
                         {344, 4, 0x02000200}, {348, 4, 0x42100200}});
  call(kPose, kActor);
  expect_calls({});
  expect_effect(kActor, {});
  call(kPose, kActor);
  EXPECT_EQ(peek8(kActor) & 2, 2u);
  EXPECT_EQ(peek_s16(kActor + 86), 2048);
  EXPECT_EQ(words(kActor + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(peek8(kActor + 13), 1u);
  EXPECT_EQ(peek8(kActor + 14), 1u);
  EXPECT_EQ(peek8(kActor + 10), 1u);
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{kActor + 3});
  EXPECT_EQ(calls_of("func_800322A8").size(), 1u);
}

// Rising and sinking move only while not held and leave the freeze alone.
TEST_F(St14ScenesTest, IntroActorRisesAndSinksOnlyUnheld) {
  const struct {
    uint32_t routine;
    uint8_t held;
    int want_y;
  } cases[] = {{kRise, 0, 94}, {kRise, 1, 100}, {kSink, 0, 103}, {kSink, 2, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want_y);
    poke16(kActor + 22, 100);
    poke8(kActor + 13, 4);
    poke8(kActor + 14, c.held);
    expect_calls({});
    expect_effect(kActor, {{22, 2, uint32_t(c.want_y)}});
    call(c.routine, kActor);
    EXPECT_EQ(peek_s16(kActor + 22), c.want_y);
    EXPECT_EQ(peek8(kActor + 13), 4u);
  }
}

// Animation 1 stops on key 86 by growing the freeze byte, which wraps to
// 0 after 256 such frames.
TEST_F(St14ScenesTest, IntroActorFreezeWrapsAt256) {
  poke8(kActor + 164, 86);
  poke8(kActor + 13, 9);
  expect_calls({{"func_800322A8", {kActor, 1, 0}}});
  expect_effect(kActor, {{10, 1, 1}, {13, 1, 1}});
  call(kAnim1, kActor);
  EXPECT_EQ(peek8(kActor + 13), 1u) << "cleared, then key 86 on the first frame";
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{1});
  for (int i = 0; i < 254; ++i) {
    expect_calls({});
    expect_effect(kActor, {{13, 1, uint32_t(i + 2)}});
    call(kAnim1, kActor);
  }
  EXPECT_EQ(peek8(kActor + 13), 255u);
  expect_calls({});
  expect_effect(kActor, {{13, 1, 0}});
  call(kAnim1, kActor);
  EXPECT_EQ(peek8(kActor + 13), 0u);
  poke8(kActor + 164, 87);
  expect_calls({});
  expect_effect(kActor, {});
  call(kAnim1, kActor);
  EXPECT_EQ(peek8(kActor + 13), 0u);
  EXPECT_EQ(calls_of("func_800322A8").size(), 1u);
}

TEST_F(St14ScenesTest, IntroActorPathFollowsTheKey) {
  const struct {
    uint8_t key;
    int dy, dz;
  } cases[] = {{0, 5, 11},   {93, 5, 11},  {94, -1, 11}, {102, -1, 11},
               {103, -1, -16}, {110, -1, -16}, {111, 0, 0}, {255, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.key));
    poke16(kActor + 22, 100);
    poke16(kActor + 24, 200);
    poke8(kActor + 164, c.key);
    poke8(kActor + 13, 1);
    expect_calls({});
    expect_effect(kActor, {{22, 2, uint32_t(100 + c.dy)}, {24, 2, uint32_t(200 + c.dz)}});
    call(kPath, kActor);
    EXPECT_EQ(peek_s16(kActor + 22), 100 + c.dy);
    EXPECT_EQ(peek_s16(kActor + 24), 200 + c.dz);
  }
}

}  // namespace st14_scenes_test
