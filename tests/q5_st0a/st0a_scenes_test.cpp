// Stage 0A's scene actor and the fight opening scene at their console
// addresses: requested animations and the half turn; the set-up's hold of
// the player, the skip rules, the walk-in's snaps, the finish's frees, the
// foe's creation and the fight's music.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0a_scenes_test {

constexpr uint32_t kActor = 0x8010BCC0;
constexpr uint32_t kScene = 0x80100824;
constexpr uint32_t kSetup = 0x80100860;
constexpr uint32_t kPlay = 0x80100A7C;
constexpr uint32_t kFinish = 0x80100B98;
constexpr uint32_t kWalkIn = 0x80100EF0;
constexpr uint32_t kPoseC = 0x80100E80;
constexpr uint32_t kSteps = 0x80114F50;

constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kScriptedPad = 0x800C0F96;
constexpr uint32_t kPad1Pressed = 0x800C0C2A;
constexpr uint32_t kAlwaysSkip = 0x800C1B6A;
constexpr uint32_t kMojiMask = 0x80098A58;
constexpr uint32_t kMusicFade = 0x80098788;
constexpr uint32_t kCdVolume = 0x800AD146;
// The cast: slot 0 the actor, slot 1 a 1444-byte work, slots 2 and 3
// 960-byte works.
constexpr uint32_t kActorWork = 0x800C3580;
constexpr uint32_t kCast1 = 0x800C3B24;
constexpr uint32_t kCast2 = 0x8009F108;
constexpr uint32_t kCast3 = 0x8009F4C8;
// A record routine no loaded module holds.
constexpr uint32_t kRecordRoutine = 0x801E0100;
constexpr uint32_t kScript = 0x80180000;

class St0aScenesTest : public port_test::StageLibraryTest {
 protected:
  St0aScenesTest() : StageLibraryTest({&q5_st0a::kModule}) {
    // The scenes direct the player (with the scripted held buttons), set
    // the camera path and mode and the CD audio volume.
    also_writes(0x800B51B0, 1524);
    also_writes(0x800C0F96, 2);
    also_writes(0x800BC7F0, 4);
    also_writes(0x800A395C, 1);
    also_writes(0x800AD146, 2);
    load(&q5_st0a::kModule);
    for (const char* quiet :
         {"func_8002F9C4", "func_800322A8", "func_80032488", "func_8001EC0C", "func_8001E6C0",
          "func_8001EAE8", "Obj_work_flag_change", "func_8001D58C", "func_8001D494",
          "func_8003697C", "func_80042314", "func_80039820", "func_8003A264", "MojiTaskExec2",
          "func_8003187C", "func_80031824", "func_8005D620", "func_8001F1DC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031498", [](const port_test::import_call&) { return 0u; });
    fill(kEv, 100, 0);
    poke8(kEv, 1);
    poke8(kEv + 1, 20);
    put_words(kEv + 36, {kActorWork, kCast1, kCast2, kCast3});
    also_writes_works_listed(kEv + 36, 8);  // the scenes direct the event's cast
    poke32(kMojiMask, 0);
    poke8(kMusicFade, 0);
    fill_pattern(kPlayer, 1524);  // a store of 0 in the player shows
  }
  // The player's pose: the 16.16 and the short position, the rotation
  // (0, heading, 0).
  static std::vector<field_value> pose(int16_t x, int16_t y, int16_t z, int16_t heading) {
    return {{1064, 4, uint32_t(uint16_t(x)) << 16}, {1068, 4, uint32_t(uint16_t(y)) << 16},
            {1072, 4, uint32_t(uint16_t(z)) << 16}, {1080, 2, uint16_t(x)},
            {1082, 2, uint16_t(y)},                 {1084, 2, uint16_t(z)},
            {1088, 2, 0},                           {1090, 2, uint16_t(heading)},
            {1092, 2, 0}};
  }
  // The player held for a pose: state 3, sub-state 1, the pose, motion
  // byte 0, and +189 with bit 0x10 (snap to the pose).
  std::vector<field_value> held_at(int16_t x, int16_t y, int16_t z, int16_t heading) {
    std::vector<field_value> f = pose(x, y, z, heading);
    for (const field_value& g : std::vector<field_value>{
             {8, 1, 3}, {9, 1, 1}, {1096, 1, 0}, {189, 1, peek8(kPlayer + 189) | 0x10}})
      f.push_back(g);
    return f;
  }
  // The script timers' frame: the record's frame +16 and the three frame
  // counters +20, +24, +28 each count one on (no record ends here).
  std::vector<field_value> timers(std::vector<field_value> fields) {
    for (const uint32_t at : {16u, 20u, 24u, 28u}) fields.push_back({at, 4, peek32(kEv + at) + 1});
    return fields;
  }
  std::vector<uint32_t> freed(const char* name) const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of(name)) out.push_back(c.args[0]);
    return out;
  }
  void expect_pose(int16_t x, int16_t y, int16_t z, int16_t heading) {
    EXPECT_EQ(words(kPlayer + 1064, 3),
              (std::vector<uint32_t>{uint32_t(uint16_t(x)) << 16, uint32_t(uint16_t(y)) << 16,
                                     uint32_t(uint16_t(z)) << 16}));
    EXPECT_EQ(int16_t(peek16(kPlayer + 1080)), x);
    EXPECT_EQ(int16_t(peek16(kPlayer + 1082)), y);
    EXPECT_EQ(int16_t(peek16(kPlayer + 1084)), z);
    EXPECT_EQ(int16_t(peek16(kPlayer + 1090)), heading);
    EXPECT_EQ(peek16(kPlayer + 1088), 0u);
    EXPECT_EQ(peek16(kPlayer + 1092), 0u);
  }
};

// A request held for three frames restarts that animation each frame; 0xFF
// lets it run.
TEST_F(St0aScenesTest, TheSceneActorHoldsARequestedAnimationUntilReleased) {
  fill(kActorWork, 1444, 0);
  // The set-up: drawn flags, model, counter and request, scale and colour,
  // state 1, animation 0 from its first frame.
  expect_calls({{"func_8002F9C4", {kActorWork, 0}}, {"func_800322A8", {kActorWork, 0, 0}}});
  expect_effect(kActorWork, {{0, 1, 0x42},     {1280, 2, 0},   {172, 1, 0},   {173, 1, 0xFF},
                             {120, 4, 0},      {344, 2, 640},  {346, 2, 640}, {348, 2, 640},
                             {350, 2, 0x4210}, {8, 1, 1}});
  call(kActor, kActorWork);
  EXPECT_EQ(peek8(kActorWork + 8), 1u);
  EXPECT_EQ(peek8(kActorWork) & 0x42, 0x42u);
  EXPECT_EQ(words(kActorWork + 344, 2), (std::vector<uint32_t>{0x02800280, 0x42100280}));
  import_calls.clear();
  poke8(kActorWork + 172, 5);
  for (int i = 0; i < 3; ++i) {
    expect_calls({{"func_800322A8", {kActorWork, 5, 0}}});
    expect_effect(kActorWork, {{173, 1, 0xFF}});
    call(kActor, kActorWork);
  }
  ASSERT_EQ(calls_of("func_800322A8").size(), 3u);
  for (const port_test::import_call& c : calls_of("func_800322A8")) EXPECT_EQ(c.args[1], 5u);
  EXPECT_EQ(peek8(kActorWork + 173), 0xFFu);
  poke8(kActorWork + 172, 0xFF);
  expect_calls({{"func_80032488", {kActorWork}}});
  expect_effect(kActorWork, {{173, 1, 0xFF}});
  call(kActor, kActorWork);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
}

// The actor's first frame keeps the frame's start (place, 16.16 place with
// the word after it, angles, animation) and sets itself up: drawn and
// bound, sizes 640, colour 0x4210, animation 0 started once, no ground
// record, then waiting for requests.
TEST_F(St0aScenesTest, TheSceneActorsSetUpOnAPatternedWork) {
  on_both_patterns([&] {
    fill_pattern(kActorWork, 1444);
    poke8(kActorWork + 8, 0);
    const std::vector<uint8_t> before = bytes(kActorWork, 1444);
    auto word = [&](uint32_t at) {
      return uint32_t(before[at]) | uint32_t(before[at + 1]) << 8 | uint32_t(before[at + 2]) << 16 |
             uint32_t(before[at + 3]) << 24;
    };
    std::vector<field_value> writes = {
        {0, 1, uint32_t(before[0] | 0x42)}, {8, 1, 1},        {120, 4, 0},
        {172, 1, 0},                        {173, 1, 0xFF},   {344, 2, 640},
        {346, 2, 640},                      {348, 2, 640},    {350, 2, 0x4210},
        {1280, 2, 0}};
    // The frame's start: 20 -> 44, 28..43 -> 52..67, 84 -> 92.
    for (const auto& [from, to] : {std::pair<uint32_t, uint32_t>{20, 44}, {24, 48}, {28, 52},
                                   {32, 56}, {36, 60}, {40, 64}, {84, 92}, {88, 96}})
      writes.push_back({to, 4, word(from)});
    expect_calls({{"func_8002F9C4", {kActorWork, 0}}, {"func_800322A8", {kActorWork, 0, 0}}});
    call(kActor, kActorWork);
    EXPECT_TRUE(writes_only(kActorWork, before, writes));
  });
}

// State 3 turns half about while backing 256 units, once: entered again
// without a reset, or at a count of 64, it only animates.
TEST_F(St0aScenesTest, TheSceneActorTurnsHalfAboutOnce) {
  fill(kActorWork, 1444, 0);
  expect_calls({{"func_8002F9C4", {kActorWork, 0}}, {"func_800322A8", {kActorWork, 0, 0}}});
  expect_effect(kActorWork, {{0, 1, 0x42},     {1280, 2, 0},   {172, 1, 0},   {173, 1, 0xFF},
                             {120, 4, 0},      {344, 2, 640},  {346, 2, 640}, {348, 2, 640},
                             {350, 2, 0x4210}, {8, 1, 1}});
  call(kActor, kActorWork);
  // One frame of the turn or past it: the kept values first, then below
  // 64 frames 32 more heading and 4 less x; the counter; the animation.
  auto frame = [this] {
    const std::vector<uint8_t> at = bytes(kActorWork, 1444);
    std::map<uint32_t, uint32_t> out;
    for (uint32_t i = 0; i < 24; ++i) out[44 + i] = at[20 + i];
    for (uint32_t i = 0; i < 8; ++i) out[92 + i] = at[84 + i];
    out[173] = at[172];
    std::vector<field_value> stores;
    const uint32_t counter = peek16(kActorWork + 1280);
    if (peek8(kActorWork + 8) == 3) {
      if (int16_t(counter) < 64) {
        const uint32_t x = (peek16(kActorWork + 20) - 4) & 0xFFFF;
        stores.push_back({86, 2, (peek16(kActorWork + 86) + 32) & 0xFFFF});
        stores.push_back({20, 2, x});
        stores.push_back({28, 4, x << 16});
      }
      stores.push_back({1280, 2, (counter + 1) & 0xFFFF});
    }
    for (const field_value& f : stores)
      for (uint32_t b = 0; b < f.width; ++b) out[f.offset + b] = (f.value >> (8 * b)) & 0xFF;
    std::vector<field_value> fields;
    for (const auto& [offset, value] : out) fields.push_back({offset, 1, value});
    expect_calls({{"func_80032488", {kActorWork}}});
    expect_effect(kActorWork, fields);
    call(kActor, kActorWork);
  };
  poke8(kActorWork + 8, 3);
  poke16(kActorWork + 86, 100);
  poke16(kActorWork + 20, 1000);
  poke8(kActorWork + 172, 0x17);
  for (int i = 0; i < 70; ++i) frame();
  EXPECT_EQ(peek16(kActorWork + 86), 2148u);
  EXPECT_EQ(peek16(kActorWork + 20), 744u);
  EXPECT_EQ(peek32(kActorWork + 28), 744u << 16);
  EXPECT_EQ(peek16(kActorWork + 1280), 70u);
  poke8(kActorWork + 8, 2);
  frame();
  poke8(kActorWork + 8, 3);
  frame();
  EXPECT_EQ(peek16(kActorWork + 86), 2148u) << "no second turn";
}

// The scene routine reaches the step table's routine by +4.
TEST_F(St0aScenesTest, TheSceneRoutineRunsItsStep) {
  poke32(kSteps + 8, kRecordRoutine);
  poke8(kEv + 4, 2);
  expect_calls({{kRecordRoutine, {kEv}}});
  call(kScene, kEv);
  ASSERT_EQ(called(), std::vector<uint32_t>{kRecordRoutine});
  EXPECT_EQ(address_calls[0].args[0], kEv);
}

// The set-up waits while the player is busy, then poses it at the start.
TEST_F(St0aScenesTest, TheSetUpHoldsThePlayerAtTheStart) {
  uint32_t quiet = 0;
  answer_import("func_80042238", [&quiet](const port_test::import_call&) { return quiet; });
  const std::vector<port_test::expected_call> tail = {{"func_8001EC0C"}, {"func_8001F070"}};
  const auto with_tail = [&tail](std::vector<port_test::expected_call> calls) {
    calls.insert(calls.end(), tail.begin(), tail.end());
    return calls;
  };
  // Phase 0: the event camera at the origin, the set-up's script, the
  // 960-byte and 268-byte works freed, the first two spawns; phase 1 finds
  // the player busy.
  expect_calls(with_tail({{"func_8001E6C0", {0u, 0u, 0u}},
                          {"Obj_work_flag_change", {10u, 128u}},
                          {"func_8001EAE8", {0x80114F5C}},
                          {"func_8001EAE8", {0x80114F70}},
                          {"func_80042238", {0x800B51B0}}}));
  expect_effect(kEv, timers({{5, 1, 1}, {12, 4, 0}, {164, 4, 0x80115034}}));
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x80114FE8}});  // the set-up's camera path
  call(kSetup, kEv);
  EXPECT_EQ(peek8(kEv + 5), 1u) << "the player is busy";
  EXPECT_EQ(calls_of("func_8001EAE8").size(), 2u);
  EXPECT_EQ(calls_of("Obj_work_flag_change").size(), 1u);
  quiet = 1;
  poke8(kPlayer + 189, 0);
  expect_calls(with_tail({{"func_80042238", {0x800B51B0}}}));
  expect_effect(kEv, timers({{5, 1, 2}}));
  expect_effect(kPlayer, 1524, held_at(-3328, -1537, 9728, 0));
  call(kSetup, kEv);
  EXPECT_EQ(peek8(kEv + 5), 2u);
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer + 9), 1u);
  expect_pose(-3328, -1537, 9728, 0);
  EXPECT_EQ(peek8(kPlayer + 189), 0x10u);
  expect_calls(with_tail({{"func_8001EAE8", {0x80114F84}},
                          {"func_8001EAE8", {0x80114F98}},
                          {"func_8001EAE8", {0x80114FAC}},
                          {"func_8001EAE8", {0x80114FC0}},
                          {"func_8001EAE8", {0x80114FD4}}}));
  expect_effect(kEv, timers({{5, 1, 3}}));
  expect_effect(kPlayer, 1524, {{9, 1, 2}});  // out of the hold
  call(kSetup, kEv);
  EXPECT_EQ(calls_of("func_8001EAE8").size(), 7u);
  EXPECT_EQ(peek8(kPlayer + 9), 2u);
  poke16(kScriptedPad, 0x1234);
  // Phase 3: cue 0, skipping blocked, the scene's streamed sound; step 1.
  expect_calls(with_tail({{"func_8001D58C", {0x2000000Au}}}));
  expect_effect(kEv, timers({{4, 1, 1}, {5, 1, 0}, {6, 1, 0}, {10, 1, 0x80}, {11, 1, 0}}));
  expect_effect(kPlayer, 1524, {{189, 1, 0x30}});  // moved by the scripted pad
  expect_effect(kScriptedPad, 2, {{0, 2, 0}});
  call(kSetup, kEv);
  EXPECT_EQ(peek16(kScriptedPad), 0u);
  EXPECT_EQ(peek8(kPlayer + 189), 0x30u);
  EXPECT_EQ(peek16(kEv + 10), 0x80u);
  EXPECT_EQ(peek8(kEv + 4), 1u);
  EXPECT_EQ(peek8(kEv + 5), 0u);
  ASSERT_EQ(calls_of("func_8001D58C").size(), 1u);
  EXPECT_EQ(calls_of("func_8001D58C")[0].args[0], 0x2000000Au);
}

// A first viewing cannot be skipped unless every event may be; a seen one
// can. A skip ends the script after the record's routine.
TEST_F(St0aScenesTest, AFirstViewingIsNotSkippableUnlessEveryEventIs) {
  struct {
    const char* what;
    bool seen, always, start;
    bool skipped;
  } cases[] = {
      {"first viewing", false, false, true, false},
      {"first viewing, always skippable", false, true, true, true},
      {"seen", true, false, true, true},
      {"seen, no START", true, false, false, false},
  };
  put_words(kScript, {0x0A000101, kRecordRoutine, 0x0A0000FF, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    address_calls.clear();
    set_flag(916, c.seen);
    poke8(kAlwaysSkip, c.always ? 1 : 0);
    poke8(kPad1Pressed, c.start ? 0x08 : 0);
    poke8(kEv + 4, 1);
    poke8(kEv + 5, 1);
    poke8(kEv + 8, 1);
    poke8(kEv + 10, 0);
    poke32(kEv + 164, kScript);
    // The skip test, the record's routine, the camera path, the timers; a
    // skip taken ends the step.
    expect_calls({{"func_8001DE84"},
                  {kRecordRoutine, {kEv}},
                  {"func_8001EC0C"},
                  {"func_8001F070"}});
    expect_effect(kEv, timers(c.skipped ? std::vector<field_value>{{4, 1, 2}, {5, 1, 0}, {10, 1, 1}}
                                        : std::vector<field_value>{{4, 1, 1}, {5, 1, 1}, {10, 1, 0}}));
    call(kPlay, kEv);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRecordRoutine});
    EXPECT_EQ(peek8(kEv + 10), c.skipped ? 1u : 0u);
    EXPECT_EQ(peek8(kEv + 4), c.skipped ? 2u : 1u);
  }
}

// The finish frees cast slots 1-3 only after a skip that came before the
// walk-in; it poses the player at the end, creates the foe (a full pool:
// none, and the scene goes on), shows message 10 and starts the fight's
// music once the window is closed and no music fade runs.
TEST_F(St0aScenesTest, TheFinishFreesTheCastOnceAndStartsTheFight) {
  struct {
    uint32_t skip, own;
    bool frees;
  } cases[] = {{1, 0, true}, {1, 1, false}, {0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.own);
    import_calls.clear();
    poke8(kEv + 4, 2);
    poke8(kEv + 5, 0);
    poke8(kEv + 10, c.skip);
    poke8(kEv + 11, c.own);
    // Slots 1-3 freed after an early skip; view distance 0, the stream
    // stopped; phase 1.
    std::vector<port_test::expected_call> calls;
    if (c.frees)
      calls = {{"func_8003187C", {kCast1}}, {"func_80031824", {kCast2}}, {"func_80031824", {kCast3}}};
    calls.push_back({"func_8003697C"});
    calls.push_back({"func_8001D494", {0u, 1u, 0u}});
    expect_calls(calls);
    expect_effect(kEv, {{5, 1, 1}});
    expect_effect(kPlayer, 1524, held_at(-3328, -1, 6656, 1024));
    call(kFinish, kEv);
    EXPECT_EQ(freed("func_8003187C"), c.frees ? std::vector<uint32_t>{kCast1} : std::vector<uint32_t>{});
    EXPECT_EQ(freed("func_80031824"),
              c.frees ? (std::vector<uint32_t>{kCast2, kCast3}) : std::vector<uint32_t>{});
    expect_pose(-3328, -1, 6656, 1024);
    EXPECT_EQ(peek8(kEv + 5), 1u);
  }
  import_calls.clear();
  // The player released, the stored camera (no skip), the foe asked for
  // (the pool full), slot 0 freed, message 10; phase 2.
  expect_calls({{"func_80042314", {0x800B51B0}},
                {"func_8003A264"},
                {"func_80031498"},
                {"func_8003187C", {kActorWork}},
                {"MojiTaskExec2", {0u, 10u}}});
  expect_effect(kEv, {{5, 1, 2}});
  expect_effect(0x800A395C, 1, {{0, 1, 1}});  // the camera mode
  call(kFinish, kEv);
  EXPECT_EQ(calls_of("func_80031498").size(), 1u) << "the foe asked for";
  EXPECT_TRUE(calls_of("func_8005D620").empty()) << "a full pool: no foe";
  EXPECT_EQ(freed("func_8003187C"), std::vector<uint32_t>{kActorWork});
  EXPECT_EQ(calls_of("func_8003A264").size(), 1u);
  EXPECT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  EXPECT_EQ(peek8(kEv + 5), 2u);
  poke32(kMojiMask, 0x88000000);
  expect_calls({});
  expect_effect(kEv, {});
  call(kFinish, kEv);
  EXPECT_EQ(peek8(kEv + 5), 2u);
  poke32(kMojiMask, 0);
  expect_calls({});
  expect_effect(kEv, {{5, 1, 3}});
  call(kFinish, kEv);
  poke8(kMusicFade, 1);
  empty_sound_queue();
  expect_calls({});
  expect_effect(kEv, {});
  call(kFinish, kEv);
  EXPECT_EQ(peek8(kEv), 1u) << "a music fade runs";
  poke8(kMusicFade, 0);
  // The fight's music 12 at volume 115; the event ends.
  expect_calls({{"Sound_call", {12u, 0u, 0u}}});
  expect_effect(kEv, {{0, 1, 0}});
  expect_effect(kCdVolume, 2, {{0, 2, 115}});
  call(kFinish, kEv);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{12});
  EXPECT_EQ(peek16(kCdVolume), 115u);
  EXPECT_EQ(peek8(kEv), 0u);
}

// The walk-in: walk while z >= 6656, snap at 6655 with heading 0; turn
// while the heading is at most 1024, snap at 1025 with 1024; then hand the
// player back and block its pad. Its first frame frees slots 1-3 and marks
// it; frames 0 and 50 advance the actor.
TEST_F(St0aScenesTest, TheWalkInSnapsToZ6656AndHeading1024) {
  poke16(kPlayer + 292, 0x1000);
  poke16(kPlayer + 298, 0x0020);
  fill(kActorWork, 16, 0);
  poke8(kEv + 6, 0);
  poke32(kEv + 16, 0);
  poke16(kPlayer + 24, 6656);
  // The record's first frame frees cast slots 1 to 3 and marks +11.
  expect_calls({{"func_8003187C", {kCast1}}, {"func_80031824", {kCast2}}, {"func_80031824", {kCast3}}});
  expect_effect(kEv, {{11, 1, 1}});
  expect_effect(kScriptedPad, 2, {{0, 2, 0x1000}});  // the walk's button mask
  expect_effect(kActorWork, {{8, 1, 1}});            // frame 0: slot 0 advances
  call(kWalkIn, kEv);
  EXPECT_EQ(peek16(kScriptedPad), 0x1000u);
  EXPECT_EQ(peek8(kEv + 11), 1u);
  EXPECT_EQ(freed("func_8003187C"), std::vector<uint32_t>{kCast1});
  EXPECT_EQ(peek8(kActorWork + 8), 1u);
  poke32(kEv + 16, 1);
  poke16(kPlayer + 24, 6655);
  poke8(kPlayer + 189, 0x20);
  // Each snap and step moves the cue byte +6 on by one.
  expect_calls({});
  expect_effect(kEv, {{6, 1, 1}});
  expect_effect(kScriptedPad, 2, {{0, 2, 0}});
  std::vector<field_value> snap = pose(-3328, -1, 6656, 0);
  snap.push_back({189, 1, 0x30});
  expect_effect(kPlayer, 1524, snap);
  call(kWalkIn, kEv);
  EXPECT_EQ(peek16(kScriptedPad), 0u);
  EXPECT_EQ(peek8(kEv + 6), 1u);
  expect_pose(-3328, -1, 6656, 0);
  EXPECT_EQ(peek8(kPlayer + 189), 0x30u);
  EXPECT_EQ(freed("func_8003187C").size(), 1u) << "freed once";
  poke16(kPlayer + 86, 0x1000 + 1024);
  expect_effect(kEv, {});
  expect_effect(kScriptedPad, 2, {{0, 2, 0x0020}});  // the turn's button mask
  call(kWalkIn, kEv);
  EXPECT_EQ(peek16(kScriptedPad), 0x0020u) << "masked, 1024 still turns";
  poke16(kPlayer + 86, 1025);
  expect_effect(kEv, {{6, 1, 2}});
  expect_effect(kScriptedPad, 2, {{0, 2, 0}});
  snap = pose(-3328, -1, 6656, 1024);
  snap.push_back({189, 1, 0x30});
  expect_effect(kPlayer, 1524, snap);
  call(kWalkIn, kEv);
  expect_pose(-3328, -1, 6656, 1024);
  EXPECT_EQ(peek8(kEv + 6), 2u);
  poke8(kPlayer + 9, 1);
  expect_effect(kEv, {{6, 1, 3}});
  expect_effect(kPlayer, 1524, {{9, 1, 2}});  // back to free play
  call(kWalkIn, kEv);
  EXPECT_EQ(peek8(kPlayer + 9), 2u);
  EXPECT_EQ(peek8(kEv + 6), 3u);
  expect_effect(kEv, {});
  call(kWalkIn, kEv);
  EXPECT_EQ(peek8(kEv + 6), 3u) << "the player's sub-state is not 0 yet";
  poke8(kPlayer + 9, 0);
  poke8(kPlayer + 189, 0xB1);
  poke32(kEv + 16, 50);
  expect_effect(kEv, {{6, 1, 4}});
  expect_effect(kPlayer, 1524, {{189, 1, 0xD1}});  // (0xB1 & 0x9F) | 0x40
  expect_effect(kActorWork, {{8, 1, 2}});    // frame 50: slot 0 advances
  call(kWalkIn, kEv);
  EXPECT_EQ(peek8(kEv + 6), 4u);
  EXPECT_EQ(peek8(kPlayer + 189), 0xD1u);
  EXPECT_EQ(peek8(kActorWork + 8), 2u) << "frame 50";
}

// Cast slot 1's third pose moves it in height as well, on the record's
// first frame only.
TEST_F(St0aScenesTest, TheCastPosesPlaceSlot1OnTheFirstFrame) {
  // y -1: left as it was (short and 16.16).
  const struct {
    uint32_t routine;
    int16_t x, y, z;
    uint16_t heading;
  } poses[] = {{0x80100DE8, -5048, -1, 6584, 1280},
               {0x80100E34, -5120, -1, 6656, 1280},
               {kPoseC, -5120, -740, 6656, 2304}};
  for (const auto& p : poses) {
    SCOPED_TRACE(testing::Message() << std::hex << p.routine);
    fill(kCast1, 100, 0x5A);
    poke32(kEv + 16, 1);
    expect_effect(kCast1, {});
    call(p.routine, kEv);
    EXPECT_EQ(bytes(kCast1, 100), std::vector<uint8_t>(100, 0x5A));
    poke32(kEv + 16, 0);
    std::vector<field_value> placed = {{20, 2, uint16_t(p.x)},
                                       {24, 2, uint16_t(p.z)},
                                       {28, 4, uint32_t(uint16_t(p.x)) << 16},
                                       {36, 4, uint32_t(uint16_t(p.z)) << 16},
                                       {86, 2, p.heading}};
    if (p.y != -1) {
      placed.push_back({22, 2, uint16_t(p.y)});
      placed.push_back({32, 4, uint32_t(uint16_t(p.y)) << 16});
    }
    expect_effect(kCast1, placed);
    call(p.routine, kEv);
    const int16_t y = p.y == -1 ? int16_t(0x5A5A) : p.y;
    expect_svector(kCast1 + 20, p.x, y, p.z);
    EXPECT_EQ(words(kCast1 + 28, 3),
              (std::vector<uint32_t>{uint32_t(uint16_t(p.x)) << 16,
                                     p.y == -1 ? 0x5A5A5A5Au : uint32_t(uint16_t(p.y)) << 16,
                                     uint32_t(uint16_t(p.z)) << 16}));
    EXPECT_EQ(peek16(kCast1 + 86), p.heading);
    EXPECT_EQ(peek16(kCast1 + 84), 0x5A5Au);
  }
}

// The stage's empty room hooks and record routines: nothing written,
// nothing called.
TEST_F(St0aScenesTest, TheEmptyRoutinesDoNothing) {
  for (uint32_t nop : {0x80100584u, 0x801006D4u, 0x801006DCu, 0x801006E4u, 0x801006ECu, 0x80100DD0u,
                       0x80100DD8u, 0x80100DE0u, 0x80100EE0u, 0x80100EE8u}) {
    SCOPED_TRACE(testing::Message() << std::hex << nop);
    import_calls.clear();
    address_calls.clear();
    fill(kEv, 168, 0x5A);
    call(nop, kEv);
    EXPECT_EQ(bytes(kEv, 168), std::vector<uint8_t>(168, 0x5A));
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
}

// Each scene's play (the fight's opening and the after-fight scene) runs
// its camera path until the streamed sound is read, then its scene's path
// and script from their start: the opening lets skipping go at once, the
// after-fight scene first clears the HUD popups and keeps skipping blocked.
TEST_F(St0aScenesTest, EachPlayStartsItsSceneOnceTheSoundIsRead) {
  struct play_copy {
    const char* what;
    uint32_t entry, path, script;
    bool opening;
  };
  uint32_t reading = 0;
  answer_import("func_8001D878", [&](const port_test::import_call&) { return reading; });
  answer_import("func_8001DE84", [](const port_test::import_call&) { return 0u; });
  answer_import("func_8001F070", [](const port_test::import_call&) { return 0u; });
  answer_import("func_8005D7C0", [](const port_test::import_call&) { return 0u; });
  for (const play_copy& c : {play_copy{"the opening", kPlay, 0, 0, true},
                             play_copy{"the after-fight scene", 0x80101394, 0x801155B4,
                                       0x801158BC, false}}) {
    for (const uint32_t r : {0u, 1u}) {
      SCOPED_TRACE(testing::Message() << c.what << (r ? ", read" : ", not read yet"));
      reading = r;
      poke8(kEv + 4, 1);
      poke8(kEv + 5, 0);
      poke8(kEv + 10, 0x80);
      poke32(0x800BC7F0, 0x5A5A5A5A);
      poke32(kEv + 164, 0x5A5A5A5A);
      std::vector<port_test::expected_call> calls;
      if (c.opening) calls.push_back({"func_8001DE84"});
      calls.push_back({"func_8001EC0C"});
      calls.push_back({"func_8001D878"});
      if (r && !c.opening) calls.push_back({"func_8005D7C0"});
      if (r) calls.push_back({"func_8001F1DC"});
      calls.push_back({"func_8001F070"});
      expect_calls(calls);
      // Once the sound is read: phase 1, the scene's script, and the
      // opening lets skipping in.
      std::vector<field_value> fields;
      if (r) {
        fields = {{5, 1, 1}, {164, 4, c.opening ? 0x80115470u : c.script}};
        if (c.opening) fields.push_back({10, 1, 0x00});
      }
      expect_effect(kEv, fields);
      // Once read, the scene's camera path.
      expect_effect(0x800BC7F0, 4,
                    r ? std::vector<field_value>{{0, 4, c.opening ? 0x80115044u : c.path}}
                      : std::vector<field_value>{});
      call(c.entry, kEv);
      EXPECT_EQ(peek8(kEv + 5), r);
      EXPECT_EQ(peek8(kEv + 10), r && c.opening ? 0u : 0x80u);
      EXPECT_EQ(peek32(0x800BC7F0) == 0x5A5A5A5Au, r == 0);
      EXPECT_EQ(peek32(kEv + 164) == 0x5A5A5A5Au, r == 0);
      if (r && !c.opening) {
        EXPECT_EQ(peek32(0x800BC7F0), c.path);
        EXPECT_EQ(peek32(kEv + 164), c.script);
      }
    }
  }
}

// Past their last phases and cues the set-up, the play, the finish and the
// walk-in do nothing of their own.
TEST_F(St0aScenesTest, LaterPhasesAndCuesDoNothing) {
  answer_import("func_8001DE84", [](const port_test::import_call&) { return 0u; });
  answer_import("func_8001F070", [](const port_test::import_call&) { return 0u; });
  const struct {
    const char* what;
    uint32_t entry;
    uint8_t phase, cue;
    std::vector<port_test::expected_call> calls;
  } cases[] = {
      {"the set-up's phase 4", kSetup, 4, 0, {{"func_8001EC0C"}, {"func_8001F070"}}},
      {"the play's phase 2", kPlay, 2, 0, {{"func_8001DE84"}, {"func_8001F070"}}},
      {"the finish's phase 4", kFinish, 4, 0, {}},
      {"the walk-in's cue 5", kWalkIn, 0, 5, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(kEv + 5, c.phase);
    poke8(kEv + 6, c.cue);
    poke32(kEv + 16, 7);
    poke16(kScriptedPad, 0x1234);
    const std::vector<uint8_t> ev = bytes(kEv, 100);
    expect_calls(c.calls);
    // The walk-in clears the scripted pad every frame; nothing else moves.
    expect_effect(kScriptedPad, 2,
                  c.entry == kWalkIn ? std::vector<field_value>{{0, 2, 0}} : std::vector<field_value>{});
    expect_effect(kPlayer, 1524, {});
    call(c.entry, kEv);
    EXPECT_EQ(bytes(kEv, 100), ev);
  }
}

// After a skip the finish hands the camera straight back behind the
// player instead of returning to the stored camera.
TEST_F(St0aScenesTest, AfterASkipTheCameraIsCutBackBehindThePlayer) {
  for (const uint8_t skip : {0, 1}) {
    SCOPED_TRACE(int(skip));
    import_calls.clear();
    poke8(kEv + 4, 2);
    poke8(kEv + 5, 1);
    poke8(kEv + 10, skip);
    // The player released, the camera by the skip, the foe's spawn (its
    // pool answers full here), cast slot 0 freed, message 10; phase 2.
    expect_calls({{"func_80042314", {0x800B51B0}},
                  {skip ? "func_80039820" : "func_8003A264"},
                  {"func_80031498"},
                  {"func_8003187C", {kActorWork}},
                  {"MojiTaskExec2", {0, 10}}});
    expect_effect(kEv, {{5, 1, 2}});
    expect_effect(0x800A395C, 1, {{0, 1, 1}});  // the camera mode
    call(kFinish, kEv);
    EXPECT_EQ(calls_of("func_80039820").size(), skip ? 1u : 0u);
    EXPECT_EQ(calls_of("func_8003A264").size(), skip ? 0u : 1u);
    EXPECT_EQ(peek8(0x800A395C), 1u);
    EXPECT_EQ(peek8(kEv + 5), 2u);
  }
}

}  // namespace st0a_scenes_test
