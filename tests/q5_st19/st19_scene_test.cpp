// The old city factory's long event scene: the step routines (the held
// player's walk and place, footsteps, the global face channels, the cast
// cues, the signed camera shake, the room switches, the effect pair) and
// the phases (set-up, play, the reload part-way through and the finish).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"
#include "tests/q5_st19/st19_scene_model.h"

namespace st19_scene_test {

using st19_fixture::kCastSlots;
using st19_fixture::kEventState;

constexpr uint32_t kPl = 0x800B51B0;
constexpr uint32_t kPoseX = kPl + 1080, kPoseY = kPl + 1082, kPoseZ = kPl + 1084;
constexpr uint32_t kPoseWordX = kPl + 1064, kPoseWordZ = kPl + 1072;
constexpr uint32_t kMotion = kPl + 1096;
constexpr uint32_t kFaceCells = kPl + 360;
constexpr uint32_t kT = kEventState + 16;
constexpr uint32_t kShakeFlag = kEventState + 6;
constexpr uint32_t kCameraY = 0x800BC7D4;
constexpr uint32_t kShakeTable = 0x80118E88;
constexpr uint32_t kFrameCounter = 0x1F800002;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kChannels = 0x8011F4B8;
constexpr uint32_t kScriptWords = 0x8011F4C0;
constexpr uint32_t kScripts = 0x80150000;
constexpr uint32_t kPairSlots = 0x8011F4A8;
constexpr uint32_t kWork72 = 0x800A3B40;
constexpr uint32_t kWork72Mask = 0x80098838;
constexpr uint32_t kCastWork = 0x80160000;
constexpr uint32_t kCastWork2 = 0x80160800;
constexpr uint32_t kReq = 0x800C3558;

// Steps.
constexpr uint32_t kPlayerEnter = 0x801108C8, kWalkFaces = 0x801109C0;
constexpr uint32_t kCastSpawn = 0x80110BD0, kCastB2 = 0x80110C88, kCastB9 = 0x80111024;
constexpr uint32_t kShakeStart = 0x8011125C, kShakeRoom0 = 0x801113C4, kShakeRoom1 = 0x80111458;
constexpr uint32_t kShakeWalk = 0x80111634, kShakeEnd = 0x80111A78, kReload = 0x801117A8;
// Phases.
constexpr uint32_t kDispatch = 0x801103A0, kSetup = 0x801103DC, kPlay = 0x80110630;
constexpr uint32_t kFinish = 0x801106C4;
constexpr uint32_t kElsewhere = 0x801E0100;  // a step routine nothing serves

class St19SceneTest : public st19_fixture::St19Test {
 protected:
  St19SceneTest() {
    declare_cast_works();
    declare_scene_records();
    also_writes(0x800B5224, 1);  // the player work's byte +116, cleared by the hold
    empty_sound_queue();
    record({"func_80017C30", "func_8001DE84", "func_8001EC0C", "func_8001F070", "func_8001F1DC",
            "func_8001D58C", "func_8001D878", "Cd_read_comb", "Cd_read_sync2", "func_8001D494",
            "Obj_work_flag_change", "func_80042238", "func_80042314", "func_8001B314",
            "func_8001E6C0", "func_8001EAE8", "func_8003697C", "func_80039820", "func_8003786C",
            "func_80031824", "func_8003187C", "func_8001F158", "Sound_call"});
    answer_import("rand", [this](const port_test::import_call&) { return random; });
    // Both global channels play script bytes 7, 9, 126 (hold).
    put_words(kScripts, {0x007E0907});
    put_words(kScriptWords, {kScripts, kScripts});
  }
  void at(uint32_t t) { poke32(kT, t); }
  // A routine's frame as the scene model plays it, with the stand-ins'
  // answers `ans`: its whole effects on the scene records, the event state,
  // the cast works and the works it takes are stated before the call.
  using model = st19_scene_model::memory_model<St19SceneTest>;
  st19_scene_model::answers ans{};
  model start() { return model{this, ans}; }
  void expect_model(const model& md) {
    std::vector<std::pair<uint32_t, uint32_t>> areas = scene_records();
    areas.insert(areas.end(), {{0x800B5224, 1}, {kEventState, 168}, {0x80160000, 960},
                               {0x80160800, 960}, {0x80161000, 960}});
    areas.insert(areas.end(), md.taken.begin(), md.taken.end());
    for (const auto& [a, n] : areas) expect_effect(a, n, md.changed_in<field_value>(a, n));
  }
  void step(uint32_t entry, uint32_t t) {
    at(t);
    ans.random = random;
    model md = start();
    if (!st19_scene_model::main_step(md, entry)) ADD_FAILURE() << "no model of " << std::hex << entry;
    expect_model(md);
    call(entry, kEventState);
  }
  // A phase routine's (or the reload's) frame.
  void run(uint32_t routine) {
    model md = start();
    if (routine == kSetup) st19_scene_model::setup(md);
    if (routine == kPlay) st19_scene_model::play(md);
    if (routine == kFinish) st19_scene_model::finish(md);
    if (routine == kReload) st19_scene_model::reload(md);
    expect_model(md);
    call(routine, kEventState);
  }
  uint32_t random = 1;
};

// Frame 235 places and shows the player at x -447; every other frame moves
// it 3; footsteps from frame 240 on every 16th frame; the faces step.
TEST_F(St19SceneTest, ThePlayerEntersBy3AFrameAndIsPlacedAtFrame235) {
  struct {
    uint32_t t;
    int32_t x;
    bool shown;
    std::vector<uint32_t> sounds;
  } cases[] = {{0, 103, false, {}}, {234, 103, false, {}}, {235, -447, true, {}},
               {236, 103, false, {}}, {240, 103, false, {144}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "t " << c.t);
    empty_sound_queue();
    poke16(kPoseX, 100);
    poke8(kPl, 1);
    if (c.sounds.empty()) expect_calls({});
    else expect_calls({{"Sound_call2", {144, 0x800B55E8}}});  // a footstep at the pose
    expect_effect(kEventState, {});
    step(kPlayerEnter, c.t);
    EXPECT_EQ(peek_s16(kPoseX), c.x);
    EXPECT_EQ(peek_s32(kPoseWordX), c.x * 65536);
    EXPECT_EQ(peek8(kPl), c.shown ? 3u : 1u);
    EXPECT_EQ(queued_sound_ids(), c.sounds);
    EXPECT_EQ(peek8(kFaceCells), 9u);
    if (c.t == 235) {
      EXPECT_EQ(peek8(kMotion), 128u);
      EXPECT_EQ(peek_s16(kPoseY), 0);
      EXPECT_EQ(peek_s16(kPoseZ), 100);
      EXPECT_EQ(peek_s16(kPl + 1090), 3072);
    }
  }
}

// The walk starts at -850, is at -846 after its first frame, which sounds a
// footstep and starts face pair 1 on both channels.
TEST_F(St19SceneTest, TheWalkStartsAtMinus850AndSteps4) {
  put_words(0x80118FCC + 4, {kScripts});
  put_words(0x80119034 + 4, {kScripts + 16});
  put_words(kScripts + 16, {0x7E030201});
  expect_calls({{"Sound_call2", {144, 0x800B55E8}}});
  expect_effect(kEventState, {});
  step(kWalkFaces, 0);
  EXPECT_EQ(peek_s16(kPoseX), -846);
  EXPECT_EQ(peek_s32(kPoseWordX), -846 * 65536);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{144});
  EXPECT_EQ(peek32(kScriptWords), kScripts);
  EXPECT_EQ(peek32(kScriptWords + 4), kScripts + 16);
  EXPECT_EQ(peek8(kFaceCells), 9u) << "script A from its start, one step";
  EXPECT_EQ(peek8(kFaceCells + 1), 2u) << "script B from its start, one step";
}

// The shake table's entries are signed at every strength: 1 shifts by 16,
// 2 by 17, one half by 15; the flagged shakes only while e+6 is set.
TEST_F(St19SceneTest, TheCameraShakesBySignedEntriesAtThreeStrengths) {
  struct {
    const char* what;
    uint32_t entry;
    uint32_t flag;
    uint32_t expected;
  } cases[] = {
      {"strength 2", kShakeRoom0, 0, uint32_t(-3 * 131072)},
      {"strength 1", kShakeRoom1, 0, uint32_t(-3 * 65536)},
      {"half, flagged", kShakeEnd, 1, uint32_t(-3 * 32768)},
      {"half, no flag", kShakeEnd, 0, 0x5A5A5A5A},
      {"start, flagged", kShakeStart, 1, uint32_t(-3 * 65536)},
      {"start, no flag", kShakeStart, 0, 0x5A5A5A5A},
  };
  put_halves(kShakeTable, {9, 9, -3, 9});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    poke16(kFrameCounter, 0x0106);  // entry 2
    poke8(kShakeFlag, c.flag);
    poke32(kCameraY, 0x5A5A5A5A);
    step(c.entry, 3);
    EXPECT_EQ(peek32(kCameraY), c.expected);
  }
}

// Frame 0 of the shake's end releases every 72-byte work and spawns the
// new pair (subtype 2) in the same frame; frame 70 ends the shake at 0.
TEST_F(St19SceneTest, TheShakesEndReleasesTheEffectsAndSpawnsANewPair) {
  poke32(kWork72Mask, 0);  // the pool's first works free, over what their last works left
  poke8(kShakeFlag, 1);
  // Every 72-byte work released, then pair 2's two works.
  expect_calls({{"Obj_work_flag_change", {96, 128}}, {"func_80031618"}, {"func_80031618"}});
  expect_effect(kEventState, {});
  step(kShakeEnd, 0);
  ASSERT_EQ(calls_of("Obj_work_flag_change").size(), 1u);
  EXPECT_EQ(args_of("Obj_work_flag_change", 0), std::vector<uint32_t>{96});
  EXPECT_EQ(args_of("Obj_work_flag_change", 1), std::vector<uint32_t>{128});
  EXPECT_EQ(peek32(kPairSlots), kWork72);
  EXPECT_EQ(peek32(kPairSlots + 4), kWork72 + 72);
  for (uint32_t k = 0; k < 2; ++k) {
    const uint32_t fx = kWork72 + 72 * k;
    EXPECT_EQ(peek8(fx), 1u);
    EXPECT_EQ(peek8(fx + 2), 31u);
    EXPECT_EQ(peek8(fx + 3), 2u);
    EXPECT_EQ(peek8(fx + 9), k);
    EXPECT_EQ(peek8(fx + 12), k);
    EXPECT_EQ(peek8(fx + 15), 1u);
  }
  put_halves(kShakeTable, {-3, -3, -3, -3});
  expect_calls({});
  expect_effect(kEventState, {{6, 1, 0}});
  step(kShakeEnd, 70);
  EXPECT_EQ(peek8(kShakeFlag), 0u);
  EXPECT_EQ(peek32(kCameraY), 0u);
}

// The walk out releases the two machines, puts the player into room 0 at
// place 2 of the room switch and moves z 24 a frame up to frame 99; from
// frame 81 the ground rumbles on one frame in eight.
TEST_F(St19SceneTest, TheWalkOutSwitchesToRoom0AndWalks24AFrame) {
  poke32(kCastSlots + 8, kCastWork);
  poke32(kCastSlots + 12, kCastWork2);
  expect_calls({{"func_80031824", {kCastWork}}, {"func_80031824", {kCastWork2}}});
  expect_effect(kEventState, {});
  step(kShakeWalk, 0);
  EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{kCastWork, kCastWork2}));
  EXPECT_EQ(peek_s16(kPoseZ), -3306);
  EXPECT_EQ(peek_s32(kPoseWordZ), -3306 * 65536);
  EXPECT_EQ(peek8(kMotion), 1u);
  EXPECT_EQ(peek8(kReq + 20), 255u);
  EXPECT_EQ(peek8(kReq + 21), 0u);
  EXPECT_EQ(peek8(kReq + 22), 0x19u);
  EXPECT_EQ(peek8(kReq + 23), 0u);
  EXPECT_EQ(peek16(kReq + 24), 0xFFFFu);
  EXPECT_EQ(peek_s16(kReq + 8), -3200);
  EXPECT_EQ(peek_s16(kReq + 10), 0);
  EXPECT_EQ(peek_s16(kReq + 12), -2200);
  EXPECT_EQ(peek_s16(kReq + 18), 2048);

  struct {
    uint32_t t;
    uint32_t random;
    int32_t z;
    size_t rumbles;
  } cases[] = {{80, 8, -906, 0}, {81, 8, -906, 1}, {81, 9, -906, 0}, {99, 0, -906, 1},
               {100, 0, -930, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "t " << c.t);
    import_calls.clear();
    poke16(kPoseZ, uint16_t(-930));
    random = c.random;
    // From frame 81 a rand draw each frame; a rumble when its low 3 bits
    // are 0.
    if (c.t < 81) expect_calls({});
    else if (c.rumbles) expect_calls({{"rand"}, {"Sound_call", {161, 0, 0}}});
    else expect_calls({{"rand"}});
    expect_effect(kEventState, {});
    step(kShakeWalk, c.t);
    EXPECT_EQ(peek_s16(kPoseZ), c.z);
    EXPECT_EQ(calls_of("Sound_call").size(), c.rumbles);
  }
}

// The room switch takes its place from the module's own table; y is 0.
TEST_F(St19SceneTest, TheRoomSwitchPlacesThePlayerFromTheModulesTable) {
  struct {
    uint32_t n, room;
    int32_t x, z, facing;
  } cases[] = {{0, 0, 0, 0, 0}, {1, 1, -340, 200, 2048}, {2, 3, -3200, -2200, 2048}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "place " << c.n);
    fill(kReq, 28, 0x77);
    {
      model md = start();
      md.room_switch(c.n, c.room);
      expect_model(md);
    }
    call(0x80111B1C, c.n, c.room);
    EXPECT_EQ(peek8(kReq + 20), 255u);
    EXPECT_EQ(peek8(kReq + 21), 0u);
    EXPECT_EQ(peek8(kReq + 22), 0x19u);
    EXPECT_EQ(peek8(kReq + 23), c.room);
    EXPECT_EQ(peek16(kReq + 24), 0xFFFFu);
    EXPECT_EQ(peek_s16(kReq + 8), c.x);
    EXPECT_EQ(peek_s16(kReq + 10), 0);
    EXPECT_EQ(peek_s16(kReq + 12), c.z);
    EXPECT_EQ(peek_s16(kReq + 18), c.facing);
  }
}

// The finish's object at its own row: a 960-byte work of class 65 at
// (-1000, -1, -2460) facing 1024, its other header fields cleared; with the
// pool full nothing is written.
TEST_F(St19SceneTest, TheFinishPlacesItsObjectOrNothingWithThePoolFull) {
  constexpr uint32_t kObj = 0x8009F108 + 960 * 5;
  for (const bool free : {true, false}) {
    SCOPED_TRACE(free ? "free" : "full");
    fill_pattern(kObj, 960);
    answer_import("func_80031418", [free](const port_test::import_call&) { return free ? kObj : 0u; });
    expect_calls({{"func_80031418"}});
    call(0x80111D50);
    if (free) {
      EXPECT_TRUE(pattern_except(kObj, 960,
                                 {{0, 1, 1}, {2, 1, 65}, {3, 1, 0}, {4, 1, 0}, {12, 4, 0},
                                  {20, 2, uint32_t(-1000) & 0xFFFF}, {22, 2, 0xFFFF},
                                  {24, 2, uint32_t(-2460) & 0xFFFF}, {28, 4, uint32_t(-1000) << 16},
                                  {32, 4, uint32_t(-1) << 16}, {36, 4, uint32_t(-2460) << 16},
                                  {86, 2, 1024}}));
    } else {
      EXPECT_TRUE(pattern_except(kObj, 960, {}));
    }
  }
}

// A pair whose first work the pool refuses still gets its second; the
// refused slot holds 0.
TEST_F(St19SceneTest, APairSpawnTriesTheSecondWorkAfterARefusal) {
  std::vector<uint32_t> answers = {0, kWork72 + 72};
  answer_import("func_80031618", [&](const port_test::import_call&) {
    const uint32_t a = answers.front();
    answers.erase(answers.begin());
    return a;
  });
  fill_pattern(kWork72 + 72, 72);
  poke32(kPairSlots, 0xDEADBEEF);
  expect_calls({{"func_80031618"}, {"func_80031618"}});
  // The refused slot 0, the second work (the stand-in writes no header):
  // kind 1, class 31 subtype 7, flags 1, behaviour 1 from step 0.
  expect_effect(kPairSlots, 8, {{0, 4, 0}, {4, 4, kWork72 + 72}});
  expect_effect(kWork72 + 72, {{12, 1, 1}, {13, 1, 0}, {14, 1, 0}, {15, 1, 1}, {3, 1, 7}, {2, 1, 31},
                               {0, 1, 1}, {9, 1, 1}, {10, 1, 0}});
  call(0x80111DE4, 7);
  EXPECT_EQ(peek32(kPairSlots), 0u);
  EXPECT_EQ(peek32(kPairSlots + 4), kWork72 + 72);
  EXPECT_EQ(peek8(kWork72 + 72 + 3), 7u);
  EXPECT_EQ(peek8(kWork72 + 72 + 9), 1u);
  EXPECT_EQ(peek8(kWork72 + 72 + 12), 1u);
}

// Frame 10 of the shake's start throws two sparks at z 29 and -32; the
// shake flag counts up at frame 60.
TEST_F(St19SceneTest, TheShakesStartThrowsTwoSparksAndRaisesTheFlagAt60) {
  poke32(kWork72Mask, 0);  // the pool's first works free, over what their last works left
  expect_calls({{"func_80031618"}, {"func_80031618"}});
  expect_effect(kEventState, {});
  step(kShakeStart, 10);
  const int32_t zs[] = {29, -32};
  for (uint32_t k = 0; k < 2; ++k) {
    const uint32_t fx = kWork72 + 72 * k;
    EXPECT_EQ(peek8(fx), 1u);
    EXPECT_EQ(peek8(fx + 2), 5u);
    EXPECT_EQ(peek8(fx + 12), 5u);
    EXPECT_EQ(peek8(fx + 14), 2u);
    EXPECT_EQ(peek_s16(fx + 28), 450);
    EXPECT_EQ(peek_s16(fx + 30), -622);
    EXPECT_EQ(peek_s16(fx + 32), zs[k]);
  }
  EXPECT_EQ(peek8(kShakeFlag), 0u);
  expect_calls({});
  expect_effect(kEventState, {{6, 1, 1}});
  step(kShakeStart, 60);
  EXPECT_EQ(peek8(kShakeFlag), 1u);
}

// The steps' cast cues at their frames, on four pattern-filled cast works
// of the 960-byte pool: a cue writes the halfword +9 (behaviour, step 0),
// hide clears bit 2 of +0; the spawns, the player's pose and motion and
// the room switches with their records; nothing else of a cast work.
TEST_F(St19SceneTest, TheStepsCastCuesAtTheirFrames) {
  constexpr uint32_t kCasts = 0x8009F108 + 4 * 960;  // slots 4 to 7
  put_halves(0x809C0014, {-100, 0, -200, 1024, -300, 0, -400, 2048});
  also_writes_works_listed(kCastSlots, 4);  // the steps direct the event's cast
  const struct {
    const char* what;
    uint32_t entry, t;
    std::vector<port_test::expected_call> calls;
    std::vector<std::vector<field_value>> casts;  // per slot 0..3
    int room;                                     // -1: no switch
  } rows[] = {
      {"cast spawn at 58", kCastSpawn, 58, {{"func_8001EAE8", {0x8011851C}}},
       {{{9, 2, 0}}, {}, {}, {}}, -1},
      {"cast spawn at 57", kCastSpawn, 57, {}, {{}, {}, {}, {}}, -1},
      {"behaviour 9 at 0", kCastB9, 0, {{"func_8001EAE8", {0x80118530}}},
       {{{9, 2, 9}}, {}, {}, {}}, -1},
      {"behaviour 9 at 1", kCastB9, 1, {}, {{}, {}, {}, {}}, -1},
      {"shake start at 0", kShakeStart, 0, {}, {{}, {}, {{9, 2, 2}}, {{9, 2, 2}}}, -1},
      {"room 0 at 0", kShakeRoom0, 0, {}, {{}, {}, {{0, 1, 0xB5}}, {{0, 1, 0xB5}}}, 0},
      {"room 0 at 1", kShakeRoom0, 1, {}, {{}, {}, {}, {}}, -1},
      {"room 1 at 0", kShakeRoom1, 0, {}, {{}, {}, {}, {}}, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    for (uint32_t k = 0; k < 4; ++k) {
      fill_pattern(kCasts + 960 * k, 960);
      poke8(kCasts + 960 * k, 0xB7);
      poke32(kCastSlots + 4 * k, kCasts + 960 * k);
    }
    for (uint32_t i = 0; i < 24; ++i) poke8(kReq + i, 0x66);
    poke16(kPl + 1084, 7);
    poke8(kMotion, 0x44);
    expect_calls(r.calls, {"func_80031618", "func_8002D404", "func_8002D320"});
    step(r.entry, r.t);
    for (uint32_t k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      std::vector<field_value> fields = {{0, 1, 0xB7}};
      for (const auto& f : r.casts[k]) fields.push_back(f);
      EXPECT_TRUE(pattern_except(kCasts + 960 * k, 960, fields));
    }
    if (r.room < 0) {
      EXPECT_EQ(peek8(kReq + 20), 0x66u);
    } else {
      EXPECT_EQ(peek8(kReq + 20), 255u);
      EXPECT_EQ(peek8(kReq + 22), 0x19u);
      EXPECT_EQ(peek8(kReq + 23), uint32_t(r.room));
      EXPECT_EQ(peek8(kReq + 21), 0u);
      EXPECT_EQ(peek16(kReq + 24), 0xFFFFu);
      EXPECT_EQ(peek_s16(kReq + 8), r.room == 0 ? -100 : -300);
      EXPECT_EQ(peek_s16(kReq + 10), 0);
      EXPECT_EQ(peek_s16(kReq + 12), r.room == 0 ? -200 : -400);
      EXPECT_EQ(peek_s16(kReq + 18), r.room == 0 ? 1024 : 2048);
    }
    if (r.entry == kCastB9 && r.t == 0) {
      EXPECT_EQ(peek_s16(kPl + 1084), 300);
      EXPECT_EQ(peek_s32(kPl + 1072), 300 * 65536);
      EXPECT_EQ(peek8(kMotion), 132u);
    } else if (r.entry == kShakeRoom1 && r.t == 0) {
      EXPECT_EQ(peek8(kMotion), 137u);
    } else {
      EXPECT_EQ(peek8(kMotion), 0x44u);
    }
  }
}

// A cue or release that finds its cast slot empty (a spawn that failed)
// leaves it alone; the harness fails any write into low memory.
TEST_F(St19SceneTest, StepsLeaveEmptyCastSlotsAlone) {
  expect_calls({});
  expect_effect(kEventState, {});
  step(kCastB2, 0);
  EXPECT_EQ(peek_s16(kPoseY), -5);

  fill_pattern(kCastWork, 16);
  poke32(kCastSlots + 8, kCastWork);
  expect_calls({});
  expect_effect(kEventState, {});
  step(kCastSpawn, 0);
  EXPECT_EQ(peek8(kCastWork + 9), 1u);
  EXPECT_EQ(peek8(kCastWork + 10), 0u);

  expect_calls({});
  expect_effect(kEventState, {});
  step(kCastB9, 610);
  EXPECT_TRUE(calls_of("func_8003187C").empty());
  poke32(kCastSlots + 4, kCastWork);
  expect_calls({{"func_8003187C", {kCastWork}}});
  expect_effect(kEventState, {});
  step(kCastB9, 610);
  EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{kCastWork});

  expect_calls({{"func_80031824", {kCastWork}}});
  expect_effect(kEventState, {});
  step(kShakeWalk, 0);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kCastWork}) << "slot 3 is empty";
}

// ---- the phases --------------------------------------------------------------

// A skip asked in phase 0 survives the set-up's mask, so the play ends in
// its first frame after one step call, with fade 10.
TEST_F(St19SceneTest, ASkipInTheSetUpEndsThePlayAfterOneStep) {
  put_words(0x80118510, {kSetup, kPlay, kFinish});
  answer_import("func_8001D878", [](const port_test::import_call&) { return 1u; });
  ans.reading = 1;
  poke8(kEventState + 4, 0);
  poke8(kEventState + 5, 3);
  poke8(kEventState + 10, 0x81);
  // The phase's routine by address; its last step: the main script, the
  // skip kept through the mask.
  expect_calls({{kSetup, {kEventState}}});
  expect_effect(kEventState, {{4, 1, 1}, {5, 1, 0}, {6, 1, 0}, {7, 1, 0}, {10, 1, 1},
                              {164, 4, 0x80118DA8}});
  {
    model md = start();
    st19_scene_model::setup(md);
    expect_model(md);
  }
  call(kDispatch, kEventState);
  EXPECT_EQ(peek8(kEventState + 4), 1u);
  EXPECT_EQ(peek8(kEventState + 10), 1u);
  EXPECT_EQ(peek32(kEventState + 164), 0x80118DA8u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x801185BCu);

  put_words(0x80118DA8, {0x00640102, kElsewhere});
  poke8(kEventState + 8, 1);
  expect_calls({{kPlay, {kEventState}}});
  expect_effect(kEventState, {{4, 1, 2}, {5, 1, 0}});
  {
    model md = start();
    st19_scene_model::play(md);
    expect_model(md);
  }
  call(kDispatch, kEventState);
  EXPECT_EQ(called(), std::vector<uint32_t>{kElsewhere});
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{10});
  EXPECT_EQ(peek8(kEventState + 4), 2u);
  EXPECT_EQ(peek8(kEventState + 5), 0u);
}

// The event's set-up, finish and reload, one step a frame: what each step
// waits for (a fade, the held state, the drive, the CD queue), the calls it
// makes with their words in order, its step, skip byte and file mark after;
// a step past the last only runs the tail.
TEST_F(St19SceneTest, TheEventsPhasesWaitThenStepOnOneFrameEach) {
  const std::vector<port_test::expected_call> setup_tail = {
      {"func_8001DE84"}, {"func_8001EC0C"}, {"func_8001F070"}};
  const std::vector<port_test::expected_call> timing = {{"func_8001EC0C"}, {"func_8001F070"}};
  const std::vector<port_test::expected_call> reload_tail = {{"func_8001DE84"}};
  const auto then = [](std::vector<port_test::expected_call> a,
                       const std::vector<port_test::expected_call>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const struct {
    const char* what;
    uint32_t routine;
    uint8_t step;
    uint16_t fade;
    uint32_t reading, queued, held;
    uint8_t skip, mark;
    std::vector<port_test::expected_call> calls;
    uint8_t step_after, skip_after, mark_after;
  } rows[] = {
      {"set-up, step 0", kSetup, 0, 0, 0, 0, 0, 0x41, 7,
       then({{"Obj_work_flag_change", {126, 128}},
             {"func_8001B314"},
             {"func_8001E6C0", {0, 0, 0}},
             {"func_8001EAE8", {0x80118544}},
             {"func_8001EAE8", {0x80118558}}},
            setup_tail),
       1, 0x80, 0},
      {"set-up, step 1, not held yet", kSetup, 1, 0, 0, 0, 0, 0x80, 0,
       then({{"func_80042238", {kPl}}}, setup_tail), 1, 0x80, 0},
      {"set-up, step 2, a fade running", kSetup, 2, 1, 0, 0, 0, 0x80, 0, setup_tail, 2, 0x80,
       0},
      {"set-up, step 2", kSetup, 2, 0, 0, 0, 0, 0x80, 0,
       then({{"func_8001D58C", {0x20000019}}}, setup_tail), 3, 0x80, 0},
      {"set-up, step 3, not reading yet", kSetup, 3, 0, 0, 0, 0, 0x80, 0,
       then({{"func_8001D878"}}, setup_tail), 3, 0x80, 0},
      {"set-up, step 4", kSetup, 4, 0, 1, 1, 1, 0x80, 0, setup_tail, 4, 0x80, 0},
      {"finish, step 0, a fade running", kFinish, 0, 1, 0, 0, 0, 0, 0, {}, 0, 0, 0},
      {"finish, step 0", kFinish, 0, 0, 0, 0, 0, 0x81, 0,
       then({{"func_8001D494", {0, 1, 0}}, {"Obj_work_flag_change", {126, 128}}}, timing), 1,
       0x81, 0},
      {"finish, step 1", kFinish, 1, 0, 0, 0, 0, 0, 0, {{"func_80042314", {kPl}}}, 2, 0, 0},
      {"finish, step 6", kFinish, 6, 0, 0, 0, 0, 0x80, 0, timing, 6, 0x80, 0},
      {"reload, step 0, a fade running", kReload, 0, 1, 0, 0, 0, 0, 0, reload_tail, 0, 0, 0},
      {"reload, step 0", kReload, 0, 0, 0, 0, 0, 0x01, 0,
       then({{"func_8001D494", {0, 1, 0}}, {"Obj_work_flag_change", {94, 128}},
             {"Cd_read_comb", {181}}},
            reload_tail),
       1, 0x80, 0},
      {"reload, step 1, requests queued", kReload, 1, 0, 0, 1, 0, 0x80, 0,
       then({{"Cd_read_sync2"}}, reload_tail), 1, 0x80, 0},
      {"reload, step 1", kReload, 1, 0, 0, 0, 0, 0x80, 0,
       then({{"Cd_read_sync2"}, {"func_8001D58C", {0x2000001C}}}, reload_tail), 2, 0x80, 1},
      {"reload, step 2, not reading yet", kReload, 2, 0, 0, 0, 0, 0x80, 1,
       then({{"func_8001D878"}}, reload_tail), 2, 0x80, 1},
      {"reload, step 3, a fade running", kReload, 3, 1, 0, 0, 0, 0x81, 1, reload_tail, 3, 0x81,
       1},
      {"reload, step 3", kReload, 3, 0, 0, 0, 0, 0x83, 1, reload_tail, 4, 0x01, 1},
      {"reload, step 5", kReload, 5, 0, 1, 1, 1, 0x80, 1, reload_tail, 5, 0x80, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    answer_import("func_8001D878", [&](const port_test::import_call&) { return r.reading; });
    answer_import("Cd_read_sync2", [&](const port_test::import_call&) { return r.queued; });
    answer_import("func_80042238", [&](const port_test::import_call&) { return r.held; });
    ans.reading = r.reading;
    ans.queued = r.queued;
    ans.held = r.held;
    poke16(kFade, r.fade);
    poke8(kEventState + 5, r.step);
    poke8(kEventState + 10, r.skip);
    poke8(kEventState + 11, r.mark);
    poke32(kEventState + 16, 77);
    expect_calls(r.calls);
    std::vector<field_value> fields = {
        {5, 1, r.step_after}, {10, 1, r.skip_after}, {11, 1, r.mark_after},
        {16, 4, r.routine == kReload && r.step == 3 && r.fade == 0 ? 0u : 77u}};
    if (r.routine == kSetup && r.step == 0) fields.insert(fields.end(), {{12, 4, 0}, {164, 4, 0x80118D98}});
    expect_effect(kEventState, fields);
    run(r.routine);
    EXPECT_EQ(peek8(kEventState + 5), r.step_after);
    EXPECT_EQ(peek8(kEventState + 10), r.skip_after);
    EXPECT_EQ(peek8(kEventState + 11), r.mark_after);
    EXPECT_EQ(peek32(kEventState + 16), r.routine == kReload && r.step == 3 && r.fade == 0 ? 0u : 77u);
  }
}

// Once the drive reads, the set-up's last step clears the event's bytes +5
// (the step) and +7 before the main script takes over.
TEST_F(St19SceneTest, TheSetUpsLastStepClearsTheStepAndByte7) {
  answer_import("func_8001D878", [](const port_test::import_call&) { return 1u; });
  ans.reading = 1;
  poke16(kFade, 0);
  poke8(kEventState + 5, 3);
  poke8(kEventState + 7, 0x5A);
  poke8(kEventState + 10, 0x80);
  expect_calls({{"func_8001D878"}, {"func_8001F1DC"}, {"func_8001DE84"}, {"func_8001EC0C"},
                {"func_8001F070"}});
  expect_effect(kEventState, {{4, 1, 1}, {5, 1, 0}, {6, 1, 0}, {7, 1, 0}, {10, 1, 0},
                              {164, 4, 0x80118DA8}});
  run(kSetup);
  EXPECT_EQ(peek8(kEventState + 5), 0u);
  EXPECT_EQ(peek8(kEventState + 7), 0u);
}

// The set-up's step 0 clears the event's word +12, starts the set-up's
// camera path and script; step 1, once the player is held, poses it at
// the origin undrawn and held; the finish's step 1 gives it back drawn.
TEST_F(St19SceneTest, TheSetUpHoldsAndPosesThePlayerAndTheFinishGivesItBack) {
  poke32(kEventState + 12, 0x12345678);
  poke8(kEventState + 5, 0);
  const std::vector<port_test::expected_call> tail = {
      {"func_8001DE84"}, {"func_8001EC0C"}, {"func_8001F070"}};
  std::vector<port_test::expected_call> calls = {{"Obj_work_flag_change", {126, 128}},
                                                 {"func_8001B314"},
                                                 {"func_8001E6C0", {0, 0, 0}},
                                                 {"func_8001EAE8", {0x80118544}},
                                                 {"func_8001EAE8", {0x80118558}}};
  calls.insert(calls.end(), tail.begin(), tail.end());
  expect_calls(calls);
  expect_effect(kEventState, {{5, 1, 1}, {10, 1, 0x80}, {11, 1, 0}, {12, 4, 0},
                              {164, 4, 0x80118D98}});
  run(kSetup);
  EXPECT_EQ(peek32(kEventState + 12), 0u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x8011856Cu);
  EXPECT_EQ(peek32(kEventState + 164), 0x80118D98u);

  answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
  ans.held = 1;
  for (uint32_t i = 1064; i < 1096; ++i) poke8(kPl + i, 0x5A);
  put_fields(kPl, {{0, 1, 0x07}, {8, 1, 0}, {9, 1, 0}, {116, 1, 9}, {118, 1, 9},
                   {189, 1, 0x21}, {1096, 1, 255}});
  calls = {{"func_80042238", {kPl}}};
  calls.insert(calls.end(), tail.begin(), tail.end());
  expect_calls(calls);
  expect_effect(kEventState, {{5, 1, 2}});
  run(kSetup);
  EXPECT_EQ(peek8(kEventState + 5), 2u);
  EXPECT_EQ(peek8(kPl), 0x05u);
  EXPECT_EQ(peek8(kPl + 8), 3u);
  EXPECT_EQ(peek8(kPl + 9), 1u);
  EXPECT_EQ(peek8(kPl + 116), 0u);
  EXPECT_EQ(peek8(kPl + 118), 0u);
  EXPECT_EQ(peek8(kPl + 189), 0x31u);
  EXPECT_EQ(peek8(kMotion), 48u);
  EXPECT_EQ(bytes(kPl + 1064, 12), std::vector<uint8_t>(12, 0));
  EXPECT_EQ(bytes(kPl + 1080, 6), std::vector<uint8_t>(6, 0));
  EXPECT_EQ(bytes(kPl + 1088, 6), std::vector<uint8_t>(6, 0));

  poke8(kEventState + 5, 1);
  poke8(kPl + 118, 7);
  // The skip byte is 0x80 from the set-up: the finish's tail runs.
  expect_calls({{"func_80042314", {kPl}}, {"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(kEventState, {{5, 1, 2}});
  run(kFinish);
  EXPECT_EQ(peek8(kPl), 0x07u);
  EXPECT_EQ(peek8(kPl + 118), 0u);
}

// The play's ordinary frame: the step's routine with the event state, no
// skip asked, the camera path and timers; the phase stays.
TEST_F(St19SceneTest, ThePlayRunsTheStepsRoutineAndTheTimers) {
  put_words(0x80118DA8, {0x00640102, kElsewhere});
  poke32(kEventState + 164, 0x80118DA8);
  poke8(kEventState + 4, 1);
  poke8(kEventState + 8, 1);
  poke8(kEventState + 10, 0x81);
  expect_calls({{kElsewhere, {kEventState}}, {"func_8001DE84"}, {"func_8001EC0C"},
                {"func_8001F070"}});
  run(kPlay);
  EXPECT_EQ(peek8(kEventState + 4), 1u);
}

// At the script's cut 255 the play calls no step and fades out.
TEST_F(St19SceneTest, TheScriptsEndGoesStraightToTheFinish) {
  put_words(0x80118DA8, {0x006401FF, kElsewhere});
  poke32(kEventState + 164, 0x80118DA8);
  poke8(kEventState + 4, 1);
  poke8(kEventState + 8, 255);
  expect_calls({{"func_80017C30", {10}}});
  expect_effect(kEventState, {{4, 1, 2}, {5, 1, 0}});
  run(kPlay);
  EXPECT_TRUE(called().empty());
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{10});
  EXPECT_EQ(peek8(kEventState + 4), 2u);
  EXPECT_TRUE(calls_of("func_8001F070").empty());
}

// A skip during the reload leaves 0x81 in the skip byte; the play ends on
// its own test that frame.
TEST_F(St19SceneTest, ASkipDuringTheReloadLeaves0x81) {
  answer_import("func_8001DE84", [](const port_test::import_call&) { return 1u; });
  ans.skip = 1;
  poke8(kEventState + 5, 0);
  poke8(kEventState + 10, 0);
  expect_calls({{"func_8001D494", {0, 1, 0}},
                {"Obj_work_flag_change", {94, 128}},
                {"Cd_read_comb", {181}},
                {"func_8001DE84"}});
  expect_effect(kEventState, {{5, 1, 1}, {10, 1, 0x81}});
  run(kReload);
  EXPECT_EQ(peek8(kEventState + 10), 0x81u);
  EXPECT_EQ(args_of("Cd_read_comb"), std::vector<uint32_t>{181});
  EXPECT_EQ(peek8(kEventState + 5), 1u);
}

// The reload's third step spawns the cast again, places the player and
// spawns pair 0; its last step waits for frame 140 of its own count.
TEST_F(St19SceneTest, TheReloadPlacesThePlayerAndMovesTheScriptOnAt140) {
  answer_import("func_8001D878", [](const port_test::import_call&) { return 1u; });
  ans.reading = 1;
  poke32(kWork72Mask, 0);
  poke8(kEventState + 5, 2);
  std::vector<port_test::expected_call> calls = {{"func_8001D878"},
                                                 {"func_8001EAE8", {0x80118544}},
                                                 {"func_8001EAE8", {0x80118558}}};
  for (uint32_t cell : {27u, 28u, 29u, 37u, 38u, 39u}) calls.push_back({"func_8003786C", {cell}});
  calls.insert(calls.end(), {{"func_80031618"}, {"func_80031618"}, {"func_80017C30", {6}},
                             {"func_8001DE84"}});
  expect_calls(calls);
  expect_effect(kEventState, {{5, 1, 3}});
  run(kReload);
  EXPECT_EQ(args_of("func_8001EAE8"), (std::vector<uint32_t>{0x80118544, 0x80118558}));
  EXPECT_EQ(peek_s16(kPoseX), -3000);
  EXPECT_EQ(peek_s16(kPoseZ), -2560);
  EXPECT_EQ(peek_s32(kPoseWordX), -3000 * 65536);
  EXPECT_EQ(peek_s32(kPoseWordZ), -2560 * 65536);
  EXPECT_EQ(peek_s16(kPl + 1090), 3072);
  EXPECT_EQ(args_of("func_8003786C"), (std::vector<uint32_t>{27, 28, 29, 37, 38, 39}));
  EXPECT_EQ(peek8(kWork72 + 3), 0u);
  EXPECT_EQ(peek8(kWork72 + 2), 31u);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{6});
  EXPECT_EQ(peek8(kEventState + 5), 3u);

  poke8(kEventState + 5, 4);
  for (uint32_t t : {139u, 140u}) {
    at(t);
    if (t == 139) {
      expect_calls({{"func_8001DE84"}});
      expect_effect(kEventState, {});
    } else {
      expect_calls({{"func_8001F158"}, {"Obj_work_flag_change", {96, 128}}, {"func_8001DE84"}});
      expect_effect(kEventState, {{5, 1, 0}});
    }
    run(kReload);
  }
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);
  EXPECT_EQ(peek8(kEventState + 5), 0u);
}

// After the reload loaded file 181 the finish neither loads it again nor
// waits for the queue.
TEST_F(St19SceneTest, TheFinishLoadsTheRoomFileOnlyWithoutTheReload) {
  for (uint32_t mark : {0u, 1u}) {
    SCOPED_TRACE(testing::Message() << "mark " << mark);
    import_calls.clear();
    poke8(kEventState + 11, mark);
    poke8(kEventState + 5, 2);
    if (mark) expect_calls({});
    else expect_calls({{"Cd_read_comb", {181}}});
    expect_effect(kEventState, {{5, 1, 3}});
    run(kFinish);
    if (mark) expect_calls({});
    else expect_calls({{"Cd_read_sync2"}});
    expect_effect(kEventState, {{5, 1, 4}});
    run(kFinish);
    EXPECT_EQ(calls_of("Cd_read_comb").size(), mark ? 0u : 1u);
    EXPECT_EQ(calls_of("Cd_read_sync2").size(), mark ? 0u : 1u);
    EXPECT_EQ(peek8(kEventState + 5), 4u);
  }
}

// Step 4 asks for the room change to room 0 at once; step 5, in the new
// room, clears the cells, leaves the object and ends the event.
TEST_F(St19SceneTest, TheFinishMovesThePlayerIntoRoom0AndEndsTheEvent) {
  poke8(kEventState, 1);
  poke8(kEventState + 5, 4);
  expect_calls({{"func_8003697C"}, {"func_80039820"}});
  expect_effect(kEventState, {{5, 1, 5}});
  run(kFinish);
  EXPECT_EQ(peek8(kReq + 20), 255u);
  EXPECT_EQ(peek8(kReq + 22), 0x19u);
  EXPECT_EQ(peek8(kReq + 23), 0u);
  EXPECT_EQ(peek_s16(kReq + 8), -3300);
  EXPECT_EQ(peek_s16(kReq + 10), -1);
  EXPECT_EQ(peek_s16(kReq + 12), -2460);
  EXPECT_EQ(peek_s16(kReq + 18), 3072);
  EXPECT_EQ(peek16(kReq + 24), 0xFFFFu);
  EXPECT_EQ(peek8(0x800A395C), 1u);
  EXPECT_TRUE(calls_of("func_8001EC0C").empty()) << "no skip: no camera path in the finish";

  poke32(0x800987E8, 0);
  std::vector<port_test::expected_call> calls;
  for (uint32_t cell : {27u, 28u, 29u, 37u, 38u, 39u}) calls.push_back({"func_8003786C", {cell}});
  calls.insert(calls.end(), {{"func_80031418"}, {"Sound_call", {38, 0, 0}}, {"func_80017C30", {2}}});
  expect_calls(calls);
  expect_effect(kEventState, {{0, 1, 0}});
  run(kFinish);
  EXPECT_EQ(peek8(kEventState), 0u);
  EXPECT_EQ(args_of("Sound_call"), std::vector<uint32_t>{38});
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{2});
  EXPECT_EQ(args_of("func_8003786C"), (std::vector<uint32_t>{27, 28, 29, 37, 38, 39}));
  const uint32_t left = 0x8009F108;
  EXPECT_EQ(peek8(left + 2), 65u);
  EXPECT_EQ(peek_s16(left + 20), -1000);
  EXPECT_EQ(peek_s16(left + 22), -1);
  EXPECT_EQ(peek_s32(left + 36), -2460 * 65536);
  EXPECT_EQ(peek_s16(left + 86), 1024);
}

}  // namespace st19_scene_test
