// The old city factory's second event scene: holding the player with its
// weapons saved, the skip that only counts without a fade, the finish that
// places and re-arms the player before letting go and asks for room 3, the
// set-up's works, the player's face channels and the cue lists of the steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"
#include "tests/q5_st19/st19_scene_model.h"

namespace st19_event2_test {

using st19_fixture::kCastSlots;
using st19_fixture::kEventState;

constexpr uint32_t kPl = 0x800B51B0;
constexpr uint32_t kPoseX = kPl + 1080;
constexpr uint32_t kPoseWordX = kPl + 1064, kPoseWordY = kPl + 1068, kPoseWordZ = kPl + 1072;
constexpr uint32_t kMotion = kPl + 1096;
constexpr uint32_t kWeapons = kPl + 368;
constexpr uint32_t kFaceCells = kPl + 360;
constexpr uint32_t kSaveA = 0x8011F4DC, kSaveB = 0x8011F4E0;
constexpr uint32_t kT = kEventState + 16;
constexpr uint32_t kRunStep = kEventState + 4;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kMusicFade = 0x80098788;
constexpr uint32_t kReq = 0x800C3558;
constexpr uint32_t kWork72 = 0x800A3B40;
constexpr uint32_t kWork72Mask = 0x80098838;
constexpr uint32_t kScripts = 0x80150000;
constexpr uint32_t kScriptRecord = 0x80150100;
constexpr uint32_t kElsewhere = 0x801E0100;
constexpr uint32_t kCast1 = 0x80160000, kCast2 = 0x80160800, kCast3 = 0x80161000;
constexpr uint32_t kFaceBlock = 0x8011F4CC;
constexpr uint32_t kOldScript = kScripts + 0x80;  // the face script both channels run before

constexpr uint32_t kRun = 0x80112D00, kSetUp = 0x80112BD8;
constexpr uint32_t kAlternate = 0x80112048, kFaces0 = 0x801123F8, kBackOff = 0x80112464;
constexpr uint32_t kCast1B8 = 0x801125AC, kCastB12_14 = 0x8011277C;

class St19Event2Test : public st19_fixture::St19Test {
 protected:
  St19Event2Test() {
    declare_cast_works();
    declare_scene_records();
    record({"func_80017C30", "func_8001DE84", "func_8001EC0C", "func_8001F070", "func_8001D58C",
            "func_8001D878", "Cd_read_sync2", "func_8001D494", "Obj_work_flag_change",
            "func_80042238", "func_8001E6C0", "func_8001EAE8", "func_8001E3F0", "MojiTaskKill",
            "func_8001F580"});
    // The records the scene writes hold the pattern, so that a store of 0
    // or a clear left out shows; the face channels run a script of their
    // own (cells 5, 6, held on 126) at its cell 6.
    for (const auto& [a, n] : scene_records()) fill_pattern(a, n);
    put_words(kOldScript, {0x007E0605});
    put_words(kFaceBlock, {kOldScript, kOldScript, 0x06010606});
    poke16(kFaceBlock + 12, 0x0106);
    answer_import("func_80042314", [this](const port_test::import_call&) {
      pose_at_release = {peek_s32(kPoseWordX), peek_s32(kPoseWordY), peek_s32(kPoseWordZ),
                         int32_t(peek8(kWeapons)), int32_t(peek8(kWeapons + 1))};
      return 0u;
    });
  }
  // A step routine's frame and a run or set-up frame as the scene model
  // plays them, with the stand-ins' answers `ans`: their whole effects on
  // the scene records, the event state, the cast works and the works they
  // take are stated before the call.
  using model = st19_scene_model::memory_model<St19Event2Test>;
  st19_scene_model::answers ans{};
  void step(uint32_t entry, uint32_t t) {
    poke32(kT, t);
    model md{this, ans};
    if (!st19_scene_model::event2_step(md, entry)) ADD_FAILURE() << "no model of " << std::hex << entry;
    expect_scene(md);
    call(entry, kEventState);
  }
  void run(uint32_t routine) {
    model md{this, ans};
    if (routine == kRun) st19_scene_model::event2_run(md);
    if (routine == kSetUp) st19_scene_model::event2_setup(md);
    expect_scene(md);
    call(routine, kEventState);
  }
  std::vector<int32_t> pose_at_release;
};

// Step 0 waits for the music's fade-out, then holds the player at
// (560, -1, 380) facing 1024 with its weapons saved and put away.
TEST_F(St19Event2Test, TheHoldWaitsForTheMusicThenSavesTheWeapons) {
  answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
  ans.held = 1;
  poke8(kWeapons, 3);
  poke8(kWeapons + 1, 5);
  poke8(kPl + 189, 0x41);
  poke8(kMusicFade, 1);
  expect_calls({});
  expect_effect(kEventState, {});
  run(kRun);
  EXPECT_EQ(peek8(kRunStep), 0u);
  EXPECT_TRUE(calls_of("func_80042238").empty());

  poke8(kMusicFade, 0);
  // Held: the pose made whole, brightness 15, the event camera at the
  // origin, the works released and the windows closed.
  expect_calls({{"func_80042238", {kPl}},
                {"func_80030150", {0x800B55D8, 0x800B55E8}},
                {"func_8001E3F0", {15}},
                {"func_8001E6C0", {0, 0, 0}},
                {"Obj_work_flag_change", {86, 128}},
                {"MojiTaskKill"}});
  expect_effect(kEventState, {{4, 1, 1}});
  run(kRun);
  EXPECT_EQ(peek8(kRunStep), 1u);
  EXPECT_EQ(peek32(kSaveA), 3u);
  EXPECT_EQ(peek32(kSaveB), 5u);
  EXPECT_EQ(peek16(kWeapons), 0u);
  EXPECT_EQ(peek_s32(kPoseWordX), 560 * 65536);
  EXPECT_EQ(peek_s32(kPoseWordY), -65536);
  EXPECT_EQ(peek_s16(kPoseX), 560);
  EXPECT_EQ(peek32(kPl + 1088), 0x04000000u);
  EXPECT_EQ(peek16(kPl + 1092), 0u);
  EXPECT_EQ(peek8(kMotion), 48u);
  EXPECT_EQ(peek8(kPl + 8), 3u);
  EXPECT_EQ(peek8(kPl + 189), 0x51u) << "placed once, the other action bits kept";
  EXPECT_EQ(args_of("Obj_work_flag_change"), std::vector<uint32_t>{86});
}

// From the hold to the play: the data file 182 queued, the wait for the CD
// queue and the stream 0x20010014, the wait for the drive, five frames of
// countdown, then fade 5 with the player drawn, the set-up and the play in
// the same frame. Steps 8, 9 and those above 10 do nothing.
TEST_F(St19Event2Test, TheRunLoadsWaitsCountsDownAndStartsThePlay) {
  ans.queued = 1;
  ans.reading = 0;
  answer_import("Cd_read_sync2", [this](const port_test::import_call&) { return ans.queued; });
  answer_import("func_8001D878", [this](const port_test::import_call&) { return ans.reading; });
  poke8(kRunStep, 1);
  poke32(kEventState + 12, 0x77);
  expect_calls({{"func_8001F580", {182, 1, 1}}});
  expect_effect(kEventState, {{4, 1, 2}});
  run(kRun);
  EXPECT_EQ(peek8(kRunStep), 2u);
  expect_calls({{"Cd_read_sync2"}});
  expect_effect(kEventState, {});
  run(kRun);
  EXPECT_EQ(peek8(kRunStep), 2u);
  ans.queued = 0;
  expect_calls({{"Cd_read_sync2"}, {"func_8001D58C", {0x20010014}}});
  expect_effect(kEventState, {{4, 1, 3}});
  run(kRun);
  EXPECT_EQ(peek8(kRunStep), 3u);
  expect_calls({{"func_8001D878"}});
  expect_effect(kEventState, {});
  run(kRun);
  EXPECT_EQ(peek8(kRunStep), 3u);
  EXPECT_EQ(peek32(kEventState + 12), 0x77u);
  ans.reading = 1;
  expect_calls({{"func_8001D878"}});
  expect_effect(kEventState, {{4, 1, 4}, {12, 4, 5}});
  run(kRun);
  EXPECT_EQ(peek8(kRunStep), 4u);
  EXPECT_EQ(peek_s32(kEventState + 12), 5);
  int frames = 0;
  while (peek8(kRunStep) == 4 && frames < 10) {
    expect_calls({});
    const uint32_t left = uint32_t(4 - frames);
    if (left) expect_effect(kEventState, {{12, 4, left}});
    else expect_effect(kEventState, {{12, 4, 0}, {4, 1, 5}});
    run(kRun);
    ++frames;
  }
  EXPECT_EQ(frames, 5);
  EXPECT_EQ(peek8(kRunStep), 5u);
  EXPECT_EQ(peek_s32(kEventState + 12), 0);

  put_words(0x801197C0, {0x00640102, kElsewhere});  // the scene script's first step
  poke16(kFade, 0);
  poke8(kPl, 0x01);
  import_calls.clear();
  address_calls.clear();
  // Fade 5, then the set-up (21 works asked for, the three cast records),
  // then the play's first frame.
  std::vector<port_test::expected_call> calls = {{"func_80017C30", {5}}};
  for (int i = 0; i < 21; ++i) calls.push_back({"func_80031618"});
  calls.insert(calls.end(), {{"func_8001EAE8", {0x8011909C}},
                             {"func_8001EAE8", {0x801190B0}},
                             {"func_8001EAE8", {0x801190C4}},
                             {"func_8001DE84"},
                             {kElsewhere, {kEventState}},
                             {"func_8001EC0C"},
                             {"func_8001F070"}});
  expect_calls(calls);
  expect_effect(kEventState, {{4, 1, 7}, {164, 4, 0x801197C0}});
  run(kRun);
  ASSERT_FALSE(import_calls.empty());
  EXPECT_EQ(import_calls[0].name, "func_80017C30");
  EXPECT_EQ(import_calls[0].args[0], 5u);
  EXPECT_EQ(peek8(kPl), 0x03u);
  EXPECT_EQ(peek8(kRunStep), 7u);
  EXPECT_EQ(calls_of("func_8001EC0C").size(), 1u);
  EXPECT_EQ(calls_of("func_8001F070").size(), 1u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x801190D8u) << "the set-up ran in the same frame";
  EXPECT_EQ(args_of("func_8001EAE8"), (std::vector<uint32_t>{0x8011909C, 0x801190B0, 0x801190C4}));

  for (uint8_t step : {8, 9, 11, 200}) {
    SCOPED_TRACE(int(step));
    poke8(kRunStep, step);
    expect_calls({});
    expect_effect(kEventState, {});
    run(kRun);
    EXPECT_EQ(peek8(kRunStep), step);
  }
}

// While a fade runs the script plays but cannot be skipped; without one
// the skip starts fade 11. The frame's step routine runs either way.
TEST_F(St19Event2Test, ASkipCountsOnlyWithoutAFade) {
  answer_import("func_8001DE84", [](const port_test::import_call&) { return 1u; });
  ans.skip = 1;
  put_words(kScriptRecord, {0x00640102, kElsewhere});
  for (uint32_t fade : {1u, 0u}) {
    SCOPED_TRACE(testing::Message() << "fade " << fade);
    import_calls.clear();
    address_calls.clear();
    poke8(kRunStep, 7);
    poke8(kEventState + 8, 2);
    poke32(kEventState + 164, kScriptRecord);
    poke16(kFade, fade);
    // The play frame; without a fade the skip's fade 11, and, the fade
    // test being on the same halfword, the finish in the same call.
    const std::vector<port_test::expected_call> play = {
        {kElsewhere, {kEventState}}, {"func_8001EC0C"}, {"func_8001F070"}};
    std::vector<port_test::expected_call> calls;
    if (!fade) calls.insert(calls.end(), {{"func_8001DE84"}, {"func_80017C30", {11}}});
    calls.insert(calls.end(), play.begin(), play.end());
    if (!fade)
      calls.insert(calls.end(), {{"func_80030150", {0x800B55D8, 0x800B55E8}},
                                 {"Obj_work_flag_change", {86, 128}},
                                 {"func_8001D494", {0, 1, 0}},
                                 {"func_80042314", {kPl}}});
    expect_calls(calls);
    if (fade) expect_effect(kEventState, {});
    else expect_effect(kEventState, {{0, 1, 0}, {4, 1, 10}});
    run(kRun);
    EXPECT_EQ(peek8(kRunStep), fade ? 7u : 10u);
    EXPECT_EQ(args_of("func_80017C30"), fade ? std::vector<uint32_t>{} : std::vector<uint32_t>{11});
    EXPECT_EQ(called(), std::vector<uint32_t>{kElsewhere});
    EXPECT_EQ(calls_of("func_8001F070").size(), 1u);
  }
}

// Once the fade is over the finish asks for room 3 with fades 2 and none,
// ends the event and gives the player back at (260, -1, 380) with its
// weapons before the hold is released.
TEST_F(St19Event2Test, TheFinishPlacesAndRearmsThePlayerBeforeLettingGo) {
  put_words(kScriptRecord, {0x006401FF, kElsewhere});
  poke8(kEventState, 1);
  poke8(kRunStep, 10);
  poke8(kEventState + 8, 255);
  poke32(kEventState + 164, kScriptRecord);
  poke32(kSaveA, 3);
  poke32(kSaveB, 5);
  put_words(kPl + 1088, {0x04000123, 0x00000345});
  poke16(kFade, 0);
  expect_calls({{"func_8001EC0C"},
                {"func_8001F070"},
                {"func_80030150", {0x800B55D8, 0x800B55E8}},
                {"Obj_work_flag_change", {86, 128}},
                {"func_8001D494", {0, 1, 0}},
                {"func_80042314", {kPl}}});
  expect_effect(kEventState, {{0, 1, 0}});
  run(kRun);
  EXPECT_EQ(words(kPl + 1088, 2), (std::vector<uint32_t>{0, 0})) << "facing reset";
  EXPECT_EQ(peek8(kEventState), 0u);
  EXPECT_EQ(peek8(kReq + 20), 2u);
  EXPECT_EQ(peek8(kReq + 22), 0x19u);
  EXPECT_EQ(peek8(kReq + 23), 3u);
  EXPECT_EQ(peek32(kReq + 8), 0u);
  EXPECT_EQ(peek16(kReq + 24), 0xFF02u);
  EXPECT_EQ(pose_at_release, (std::vector<int32_t>{260 * 65536, -65536, 380 * 65536, 3, 5}));
  EXPECT_EQ(peek_s16(kPoseX), 260);
  EXPECT_TRUE(called().empty()) << "cut 255: no step routine";
}

// Nine plume sources and twelve props; a missing work skips only itself.
TEST_F(St19Event2Test, TheSetUpSpawnsPlumesPropsAndTheCast) {
  poke32(kWork72Mask, 0x00800000);  // slot 8 taken
  poke32(kWork72Mask + 4, 0);
  std::vector<port_test::expected_call> calls;
  for (int i = 0; i < 21; ++i) calls.push_back({"func_80031618"});
  calls.insert(calls.end(), {{"func_8001EAE8", {0x8011909C}},
                             {"func_8001EAE8", {0x801190B0}},
                             {"func_8001EAE8", {0x801190C4}}});
  expect_calls(calls);
  expect_effect(kEventState, {{164, 4, 0x801197C0}});
  run(kSetUp);
  EXPECT_EQ(peek32(0x800BC7F0), 0x801190D8u);
  EXPECT_EQ(peek32(kEventState + 164), 0x801197C0u);
  EXPECT_EQ(peek16(kWork72 + 72 * 7 + 2), 27u);
  EXPECT_EQ(peek8(kWork72 + 72 * 9 + 12), 8u) << "the ninth source past the taken slot";
  EXPECT_EQ(peek16(kWork72 + 72 * 10 + 2), 0x011Bu);
  EXPECT_EQ(peek8(kWork72 + 72 * 21 + 12), 11u);
  EXPECT_EQ(args_of("func_8001EAE8"), (std::vector<uint32_t>{0x8011909C, 0x801190B0, 0x801190C4}));
}

// The back-off moves x by -3 in frames 0 to 11 (36 in all), not at 12.
TEST_F(St19Event2Test, TheBackOffMoves36UnitsOverFrames0To11) {
  for (uint32_t w : {kCast1, kCast2, kCast3}) fill_pattern(w, 0x120);
  put_words(kCastSlots + 4, {kCast1, kCast2, kCast3});
  put_words(kPoseWordX, {260u << 16, uint32_t(-1) << 16, 380u << 16});
  for (uint32_t t = 0; t <= 12; ++t) {
    // Each move makes the pose whole from the 16.16 words.
    if (t < 12) expect_calls({{"func_80030150", {0x800B55D8, 0x800B55E8}}});
    else expect_calls({});
    expect_effect(kEventState, {});
    step(kBackOff, t);
    if (t == 0) {
      EXPECT_EQ(peek8(kMotion), 129u);
      EXPECT_EQ(peek16(kCast1 + 9), 3u) << "cast 1 to behaviour 3, step 0";
    }
  }
  EXPECT_EQ(peek_s32(kPoseWordX), 224 * 65536);
  EXPECT_EQ(peek_s16(kPoseX), 224);
  EXPECT_EQ(peek_s16(kPoseX + 2), -1);
  EXPECT_EQ(peek_s16(kPoseX + 4), 380);
  EXPECT_EQ(peek8(kMotion), 130u);
}

// A start shows nothing (0xFF) so the step applies the cell; the player's
// cell bytes take both channels.
TEST_F(St19Event2Test, TheFaceChannelsStartAndStepIntoThePlayer) {
  put_words(kScripts, {0x7E030201, 0x7F080706});
  put_words(0x801196B0, {kScripts});
  put_words(0x801197A8, {kScripts + 4});
  step(kFaces0, 0);
  EXPECT_EQ(peek32(0x8011F4CC), kScripts);
  EXPECT_EQ(peek32(0x8011F4D0), kScripts + 4);
  EXPECT_EQ(peek8(kFaceCells), 2u);
  EXPECT_EQ(peek8(kFaceCells + 1), 7u);
  step(kFaces0, 1);
  EXPECT_EQ(peek8(kFaceCells), 3u);
  EXPECT_EQ(peek8(kFaceCells + 1), 8u);
  step(kFaces0, 2);
  EXPECT_EQ(peek8(kFaceCells), 3u) << "126 holds channel A";
  EXPECT_EQ(peek8(kFaceCells + 1), 6u) << "127 sends channel B back to its start";
}

// Cues act on their exact frame: a state halfword (behaviour and step), a
// behaviour alone, a step alone, shows and the two bytes of slot 1. In the
// halfwords below a byte 0xEE stands for one the cue leaves as the work held
// it.
TEST_F(St19Event2Test, CuesActOnTheirExactFrame) {
  struct {
    uint32_t entry;
    uint32_t t;
    uint32_t work;
    uint32_t offset;
    uint32_t expected;
  } cases[] = {
      {kCast1B8, 170, kCast1, 9, 0x0208},   {kCast1B8, 169, kCast1, 9, 0xEEEE},
      {kCast1B8, 182, kCast1, 280, 0xEE15}, {kCast1B8, 182, kCast1, 268, 0xEE14},
      {kCast1B8, 220, kCast1, 268, 0xEE05}, {kAlternate, 0, kCast2, 9, 0xEE00},
      {kAlternate, 0, kCast3, 0, 0xEEEE},   {kAlternate, 40, kCast2, 9, 0x0001},
      {kAlternate, 170, kCast1, 9, 0xEEEE}, {kCastB12_14, 85, kCast3, 9, 0x02EE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry << std::dec << " t " << c.t << " +"
                                    << c.offset);
    for (uint32_t w : {kCast1, kCast2, kCast3}) fill_pattern(w, 0x120);
    put_words(kCastSlots + 4, {kCast1, kCast2, kCast3});
    step(c.entry, c.t);
    const uint32_t lo = (c.expected & 0xFF) == 0xEE ? pattern_at(c.offset) : c.expected & 0xFF;
    const uint32_t hi = (c.expected >> 8) == 0xEE ? pattern_at(c.offset + 1) : c.expected >> 8;
    EXPECT_EQ(peek16(c.work + c.offset), lo | hi << 8);
  }
}

// A cue whose slot is empty (its spawn failed) is skipped; the harness
// fails any write into low memory.
TEST_F(St19Event2Test, CuesLeaveEmptyCastSlotsAlone) {
  fill_pattern(kCast3, 16);
  poke8(kCast3, 0x01);  // in use
  put_words(kCastSlots + 4, {0, 0, kCast3});
  step(kCastB12_14, 0);
  EXPECT_EQ(peek16(kCast3 + 9), 1u);
  EXPECT_EQ(peek8(kCast3), 3u);  // shown: bit value 2 over its flags
}

}  // namespace st19_event2_test
