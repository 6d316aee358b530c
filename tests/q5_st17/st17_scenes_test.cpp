// Stage 17's scene sequences: the moving-background scene's opening, script
// and closing phases with the skip latch, the background pose set, and the
// stage-exit scene's skip lock, exit request and weapon.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_scenes_test {

using st17_fixture::St17Test;
using port_test::expected_call;

constexpr uint32_t kSeq1 = 0x80116AC8, kPoseSet = 0x80117BEC, kSeq4 = 0x8011A710;
constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kBg0 = 0x800BBA90, kBg1 = 0x800BBAC8;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kReq = 0x800C3558;
constexpr uint32_t kCamPath = 0x800BC7F0;
constexpr uint32_t kScriptA = 0x80160000;  // script records the tests lay out
constexpr uint32_t kRecordRoutine = 0x80170000;
constexpr uint32_t kLock = 0x80122B98, kSavedWeapon = 0x80122B9C;

class St17ScenesTest : public St17Test {
 protected:
  St17ScenesTest() {
    declare_scene_records();
    record({"Obj_work_flag_change", "func_8001E6C0", "func_8001EAE8", "func_8001D58C",
            "func_8001F1DC", "func_8001EC0C", "func_8001F070", "func_80017C30", "func_8001D494",
            "func_8003697C", "func_80039820", "func_80042314", "func_8001D974", "Sce_flag_on"});
    answer_import("func_80042238", [this](const port_test::import_call&) { return taken; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    answer_import("func_8001D878", [this](const port_test::import_call&) { return reading; });
    // The event as its start leaves it (its number is the main data's).
    event_state_started(5);
    // The player, background records 0 and 1 and the stage-change request
    // over the pattern; the player's flags and action byte with none of
    // the bits the scenes set or clear (bits 0 and 1, 0x10 and 0x40).
    fill_pattern(kPlayer, 1524);
    poke8(kPlayer, 0xA4);
    poke8(kPlayer + 189, 0xA5);
    fill_pattern(kBg0, 112);
    fill_pattern(kReq, 28);
    poke16(kFade, 0);
    put_words(0x80121230, {0x80116B04, 0x80116D94, 0x80116E28});
    put_words(0x80122A7C, {0x8011A2FC, 0x8011A44C, 0x8011A574});
    // Pose table entries 0 and 1.
    put_halves(0x801219C8, {-300, 7, 9, 0, 500, 11, 13, 0});
  }
  uint32_t phase_step() { return peek8(kEv + 4) * 16 + peek8(kEv + 5); }
  void at(uint32_t phase, uint32_t step) {
    poke8(kEv + 4, phase);
    poke8(kEv + 5, step);
  }
  // The script phase's current record: cut byte and routine.
  void script_record(uint8_t cut) {
    poke32(kEv + 164, kScriptA);
    poke32(kScriptA + 4, kRecordRoutine);
    poke8(kEv + 8, cut);
  }
  uint32_t taken = 0, skip = 0, reading = 0;
  static uint32_t h(int v) { return uint32_t(v) & 0xFFFF; }
  // Pose (x, x speed, y speed) set into the background record whose bytes
  // were `before`: x and its 16.16 word, the previous x/y pair and 16.16
  // words copied from the new ones, the two speeds; y and the flags kept.
  static std::vector<field_value> posed(int x, int xs, int ys, const std::vector<uint8_t>& before) {
    const uint32_t y = uint32_t(before[14]) | uint32_t(before[15]) << 8;
    const uint32_t y32 = uint32_t(before[8]) | uint32_t(before[9]) << 8 | uint32_t(before[10]) << 16 |
                         uint32_t(before[11]) << 24;
    return {{12, 2, h(x)},         {4, 4, uint32_t(x) << 16}, {24, 4, h(x) | y << 16},
            {16, 4, uint32_t(x) << 16}, {20, 4, y32},          {32, 2, h(xs)},
            {34, 2, h(ys)}};
  }
  // The opening's first step on the two background records: poses 0 and 1
  // (x -300 and 500), their x speeds then 0, both shown (flags 3).
  void expect_backgrounds_placed() {
    expect_effect(kBg0, 56, merged({posed(-300, 7, 9, bytes(kBg0, 56)), {{0, 1, 3}, {32, 2, 0}}}));
    expect_effect(kBg1, 56, merged({posed(500, 11, 13, bytes(kBg1, 56)), {{0, 1, 3}, {32, 2, 0}}}));
  }
  // The script's start: record 0 drifting at 140, record 1 at -60.
  void expect_backgrounds_moving() {
    expect_effect(kBg0, 56, {{32, 2, 140}});
    expect_effect(kBg1, 56, {{32, 2, h(-60)}});
  }
  // The opening's hold: state 3 / 1, motion 48, +118 and +116 clear, the
  // hold place 0 in both forms (the i16 z as the word +1084 with its
  // pad), no turn, action bit 0x10, hidden.
  std::vector<field_value> opening_hold() {
    return {{8, 1, 3},     {9, 1, 1},     {1096, 1, 48},  {118, 1, 0},   {116, 1, 0},
            {1064, 4, 0},  {1068, 4, 0},  {1072, 4, 0},   {1080, 2, 0},  {1082, 2, 0},
            {1084, 4, 0},  {1088, 2, 0},  {1090, 2, 0},   {1092, 2, 0},
            {189, 1, peek8(kPlayer + 189) | 0x10u}, {0, 1, peek8(kPlayer) & ~2u}};
  }
  // One call of a sequence's dispatcher: its one call (the phase routine by
  // address), the phase routine's calls beneath it and the event state's
  // whole effect.
  void run(uint32_t dispatcher, uint32_t phase, std::vector<field_value> fields,
           const std::vector<expected_call>& beneath) {
    expect_calls({{phase, {kEv}}});
    expect_effect(kEv, fields);
    call(dispatcher, kEv);
    expect_beneath(beneath);
  }
  // A frame's tail after its step: the skip test (where the phase makes
  // it), the camera path and the timers.
  static std::vector<expected_call> tail(bool skip_test = true) {
    std::vector<expected_call> out;
    if (skip_test) out.push_back({"func_8001DE84"});
    out.push_back({"func_8001EC0C"});
    out.push_back({"func_8001F070"});
    return out;
  }
  static std::vector<expected_call> then(std::vector<expected_call> a,
                                         const std::vector<expected_call>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The moving-background scene's first step: the stage's works freed, the
  // event camera at the origin, the two actors spawned.
  static std::vector<expected_call> open1_clears() {
    return {{"Obj_work_flag_change", {94, 128}},
            {"func_8001E6C0", {0, 0, 0}},
            {"func_8001EAE8", {0x8012123C}},
            {"func_8001EAE8", {0x80121250}}};
  }
  static constexpr uint32_t kOpen1 = 0x80116B04, kScript1 = 0x80116D94, kClose1 = 0x80116E28;
  static constexpr uint32_t kOpen4 = 0x8011A2FC, kScript4 = 0x8011A44C, kLeave4 = 0x8011A574;
};

// ---- the moving-background scene -------------------------------------------------

TEST_F(St17ScenesTest, PoseSetPlacesWithoutInterpolation) {
  fill_pattern(kBg1, 56);  // what the record held
  const std::vector<uint8_t> before = bytes(kBg1, 56);
  expect_calls({});
  expect_effect(kBg1, 56, posed(500, 11, 13, bytes(kBg1, 56)));
  call(kPoseSet, 1, 1);
  EXPECT_EQ(peek_s16(kBg1 + 12), 500);
  EXPECT_EQ(peek32(kBg1 + 4), 500u << 16);
  EXPECT_EQ(peek32(kBg1 + 24), peek32(kBg1 + 12)) << "previous pair = current";
  EXPECT_EQ(words(kBg1 + 16, 2), words(kBg1 + 4, 2));
  EXPECT_EQ(peek16(kBg1 + 32), 11u);
  EXPECT_EQ(peek16(kBg1 + 34), 13u);
  EXPECT_EQ(peek8(kBg1), before[0]) << "flags kept";
  EXPECT_EQ(bytes(kBg1 + 8, 4), std::vector<uint8_t>(before.begin() + 8, before.begin() + 12)) << "y kept";
}

// Each row: phase/step before, what the frame needs (player taken, fade
// running, CD reading), phase/step after.
TEST_F(St17ScenesTest, OpeningStepsWaitForPlayerFadeAndDrive) {
  // The event state's fields each frame writes (the step's own and the
  // phase/step it leaves); step 3's +10 keeps only the earlier request.
  // Besides: the camera path it sets (0: none), whether it places the
  // backgrounds, holds the player or starts the backgrounds moving, and
  // the step's calls before the frame's tail (the player taken into the
  // hold, the stream queued, the drive asked, the script's timers reset).
  const std::vector<expected_call> take = {{"func_80042238", {kPlayer}}};
  const struct {
    uint32_t from;
    uint32_t taken, fade, reading;
    uint32_t to;
    std::vector<field_value> fields;
    uint32_t path;
    bool placed, held, moving;
    std::vector<expected_call> calls;
  } cases[] = {
      {0x00, 0, 0, 0, 0x01, {{10, 1, 0x80}, {12, 1, 0}, {164, 4, 0x801218D0}}, 0x80121318,
       true, false, false, open1_clears()},
      {0x01, 0, 0, 0, 0x01, {}, 0, false, false, false, take},
      {0x01, 1, 0, 0, 0x02, {}, 0, false, true, false, take},
      {0x02, 0, 1, 0, 0x02, {}, 0, false, false, false, {}},
      {0x02, 0, 0, 0, 0x03, {}, 0, false, false, false, {{"func_8001D58C", {0x20010002}}}},
      {0x03, 0, 0, 0, 0x03, {}, 0, false, false, false, {{"func_8001D878"}}},
      {0x03, 0, 0, 1, 0x10, {{6, 1, 0}, {7, 1, 0}, {10, 1, 0}, {164, 4, 0x801218E0}}, 0x80121368,
       false, false, true, {{"func_8001D878"}, {"func_8001F1DC"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.from);
    at(c.from >> 4, c.from & 15);
    taken = c.taken;
    reading = c.reading;
    poke16(kFade, c.fade);
    std::vector<field_value> fields = c.fields;
    fields.push_back({4, 1, c.to >> 4});
    fields.push_back({5, 1, c.to & 15});
    expect_effect(kCamPath, 4, c.path ? std::vector<field_value>{{0, 4, c.path}} : std::vector<field_value>{});
    if (c.placed) expect_backgrounds_placed();
    else if (c.moving) expect_backgrounds_moving();
    else {
      expect_effect(kBg0, 56, {});
      expect_effect(kBg1, 56, {});
    }
    expect_effect(kPlayer, 1524, c.held ? opening_hold() : std::vector<field_value>{});
    run(kSeq1, kOpen1, fields, then(c.calls, tail()));
  }
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x20010002});
  EXPECT_EQ(peek32(kCamPath), 0x80121368u);
  EXPECT_EQ(peek32(kEv + 164), 0x801218E0u);
  EXPECT_EQ(peek16(kBg0 + 32), 140u);
  EXPECT_EQ(peek_s16(kBg1 + 32), -60);
}

TEST_F(St17ScenesTest, OpeningClearsTheStageAndHoldsThePlayer) {
  poke8(kPlayer, 0xA7);  // alive and shown
  poke8(kEv + 12, 9);
  expect_effect(kCamPath, 4, {{0, 4, 0x80121318}});
  expect_backgrounds_placed();
  expect_effect(kPlayer, 1524, {});
  run(kSeq1, kOpen1, {{5, 1, 1}, {10, 1, 0x80}, {12, 1, 0}, {164, 4, 0x801218D0}},
      then(open1_clears(), tail()));
  EXPECT_EQ(args_of("Obj_work_flag_change", 0), std::vector<uint32_t>{94});
  EXPECT_EQ(args_of("Obj_work_flag_change", 1), std::vector<uint32_t>{128});
  EXPECT_EQ(args_of("func_8001EAE8"), (std::vector<uint32_t>{0x8012123C, 0x80121250}));
  EXPECT_EQ(peek8(kEv + 10), 0x80u);
  EXPECT_EQ(peek32(kCamPath), 0x80121318u);
  EXPECT_EQ(peek32(kEv + 164), 0x801218D0u);
  EXPECT_EQ(peek_s16(kBg0 + 12), -300);
  EXPECT_EQ(peek8(kBg0), 3u);
  EXPECT_EQ(peek8(kBg1), 3u);
  EXPECT_EQ(peek16(kBg0 + 32), 0u);
  taken = 1;
  expect_effect(kPlayer, 1524, opening_hold());
  run(kSeq1, kOpen1, {{5, 1, 2}}, then({{"func_80042238", {kPlayer}}}, tail()));
  EXPECT_EQ(bytes(kPlayer + 8, 2), (std::vector<uint8_t>{3, 1}));
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  EXPECT_EQ(peek8(kPlayer + 189), 0xB5u);
  EXPECT_EQ(peek8(kPlayer), 0xA5u);
}

TEST_F(St17ScenesTest, SkipDuringTheOpeningEndsTheScriptOnItsFirstFrame) {
  at(0, 3);
  poke8(kEv + 10, 0x80);  // as the opening's first step leaves it
  skip = 1;
  // Blocked: remembered only; the drive not yet reading.
  run(kSeq1, kOpen1, {{10, 1, 0x81}}, then({{"func_8001D878"}}, tail()));
  reading = 1;
  skip = 0;
  // Unblocked, the request kept.
  expect_effect(kCamPath, 4, {{0, 4, 0x80121368}});
  expect_backgrounds_moving();
  run(kSeq1, kOpen1, {{4, 1, 1}, {5, 1, 0}, {6, 1, 0}, {7, 1, 0}, {10, 1, 1}, {164, 4, 0x801218E0}},
      then({{"func_8001D878"}, {"func_8001F1DC"}}, tail()));
  script_record(2);
  // The record runs once first, then the fade of the skip.
  expect_calls({{kRecordRoutine, {kEv}}, {"func_8001DE84"}, {"func_80017C30", {8}}, {"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(kEv, {{4, 1, 2}, {5, 1, 0}});
  call(kScript1, kEv);
}

TEST_F(St17ScenesTest, ScriptRunsRecordsUntilCutFFThenFades20) {
  at(1, 0);
  script_record(3);
  run(kSeq1, kScript1, {}, then({{kRecordRoutine, {kEv}}}, tail()));
  expect_calls({{kRecordRoutine, {kEv}}, {"func_8001DE84"}, {"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(kEv, {});
  call(kScript1, kEv);
  poke8(kEv + 8, 0xFF);
  run(kSeq1, kScript1, {{4, 1, 2}, {5, 1, 0}}, then({{"func_80017C30", {20}}}, tail(false)));
  at(1, 0);
  // No record at cut 0xFF.
  expect_calls({{"func_80017C30", {20}}, {"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(kEv, {{4, 1, 2}, {5, 1, 0}});
  call(kScript1, kEv);
}

TEST_F(St17ScenesTest, CloseWaitsForTheFadeThenRequestsRoom3AndEnds) {
  at(2, 0);
  poke16(kFade, 1);
  expect_calls({});  // +10 is 0: no camera step
  expect_effect(kEv, {});
  call(kClose1, kEv);
  poke16(kFade, 0);
  poke8(kEv + 10, 1);
  poke8(kBg0, 3);
  // Both backgrounds off; the player held at (0, -1473, 0) facing 2048
  // with no motion, face cells 0 and action bit 0x10; the follow camera.
  expect_effect(kBg0, 56, {{0, 1, 0}});
  expect_effect(kBg1, 56, {{0, 1, 0}});
  expect_effect(kPlayer, 1524,
                {{8, 1, 3},           {9, 1, 1},      {1064, 4, 0},    {1068, 4, 0xFA3F0000},
                 {1072, 4, 0},        {1080, 4, 0xFA3F0000}, {1084, 4, 0}, {1088, 2, 0},
                 {1090, 2, 2048},     {1092, 2, 0},   {1096, 1, 0},    {360, 1, 0},
                 {361, 1, 0},         {189, 1, 0xB5}});
  expect_effect(0x800A395C, 1, {{0, 1, 1}});
  // The works freed, CD request 2, the view distance, the follow camera;
  // +10 set, the camera path and the timers.
  run(kSeq1, kClose1, {{5, 1, 1}},
      then({{"Obj_work_flag_change", {94, 128}},
            {"func_8001D494", {0, 1, 0}},
            {"func_8003697C"},
            {"func_80039820"}},
           tail(false)));
  EXPECT_EQ(peek8(kBg0), 0u);
  EXPECT_EQ(peek32(kPlayer + 1068), 0xFA3F0000u);
  EXPECT_EQ(peek32(kPlayer + 1080), 0xFA3F0000u);
  EXPECT_EQ(peek16(kPlayer + 1090), 2048u);
  EXPECT_EQ(peek8(0x800A395C), 1u);
  EXPECT_EQ(calls_of("func_8001EC0C").size(), 1u);
  poke8(kPlayer, 0xA7);
  // Released: +118 clear, action bit 0x40, flags bits 0 and 1 clear.
  expect_effect(kPlayer, 1524, {{118, 1, 0}, {189, 1, 0xF5}, {0, 1, 0xA4}});
  run(kSeq1, kClose1, {{5, 1, 2}}, then({{"func_80042314", {kPlayer}}}, tail(false)));
  EXPECT_EQ(peek8(kPlayer), 0xA4u);
  EXPECT_EQ(peek8(kPlayer + 189) & 0x50, 0x50u);
  // The in-place change to room 3 at (0, -1473, 0) facing 2048, no fades.
  expect_effect(kReq + 8, 18, {{0, 4, 0xFA3F0000}, {4, 2, 0}, {10, 2, 2048}, {12, 1, 0xFF}, {13, 1, 0},
                               {14, 1, 0x17}, {15, 1, 3}, {16, 2, 0xFFFF}});
  // The event ends in the frame of the request.
  run(kSeq1, kClose1, {{0, 1, 0}}, tail(false));
  EXPECT_EQ(bytes(kReq + 20, 4), (std::vector<uint8_t>{0xFF, 0, 0x17, 3}));
  EXPECT_EQ(peek32(kReq + 8), 0xFA3F0000u);
  EXPECT_EQ(peek16(kReq + 18), 2048u);
  EXPECT_EQ(peek16(kReq + 24), 0xFFFFu);
}

// ---- the stage-exit scene ----------------------------------------------------------

TEST_F(St17ScenesTest, ExitSceneRunsToStage1BRoom8AndRestoresTheWeapon) {
  poke8(kPlayer + 368, 5);
  poke8(kPlayer, 0xA7);  // alive and shown
  poke8(kEv + 12, 9);
  // Hidden, its weapon kept aside and cleared; the opening's camera path.
  expect_effect(kPlayer, 1524, {{0, 1, 0xA5}, {368, 1, 0}});
  expect_effect(kSavedWeapon, 1, {{0, 1, 5}});
  expect_effect(kCamPath, 4, {{0, 4, 0x80122768}});
  // Every work freed, the event camera at the origin, the actor spawned;
  // the camera path and the timers (no skip test in this phase).
  run(kSeq4, kOpen4, {{5, 1, 1}, {12, 1, 0}, {164, 4, 0x801227C4}},
      then({{"Obj_work_flag_change", {126, 128}},
            {"func_8001E6C0", {0, 0, 0}},
            {"func_8001EAE8", {0x801226DC}}},
           tail(false)));
  EXPECT_EQ(peek8(kSavedWeapon), 5u);
  EXPECT_EQ(peek8(kPlayer + 368), 0u);
  EXPECT_EQ(peek8(kPlayer), 0xA5u);
  EXPECT_EQ(args_of("Obj_work_flag_change", 0), std::vector<uint32_t>{126});
  EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x801226DC});
  taken = 1;
  run(kSeq4, kOpen4, {{5, 1, 2}},
      then({{"func_80042238", {kPlayer}}, {"func_80017C30", {1}}}, tail(false)));
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{1});
  poke32(kLock, 0x80);
  poke8(kEv + 6, 3);
  poke8(kEv + 7, 3);
  expect_effect(kLock, 4, {{0, 4, 0}});
  run(kSeq4, kOpen4, {{4, 1, 1}, {5, 1, 0}, {6, 1, 0}, {7, 1, 0}},
      then({{"func_8001D58C", {0x20010005}}}, tail(false)));
  EXPECT_EQ(peek32(kLock), 0u);
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x20010005});
  reading = 1;
  expect_effect(kCamPath, 4, {{0, 4, 0x801227D4}});
  run(kSeq4, kScript4, {{5, 1, 1}, {164, 4, 0x80122A34}},
      {{"func_8001EC0C"}, {"func_8001D878"}, {"func_8001F1DC"}, {"func_8001F070"}});
  EXPECT_EQ(peek32(kCamPath), 0x801227D4u);
  poke8(kPlayer + 368, 2);  // changed meanwhile
  poke8(kEv + 8, 0xFF);
  run(kSeq4, kScript4, {{4, 1, 2}, {5, 1, 0}}, tail(false));
  run(kSeq4, kLeave4, {{5, 1, 1}}, {{"func_8001D494", {0, 1, 0}}});
  EXPECT_EQ(args_of("func_8001D494", 1), std::vector<uint32_t>{1});
  // To stage 0x1B room 8 at (112, -1, 216) facing 3072, fades 10 out and
  // 2 in, with the handshake.
  expect_effect(kReq + 8, 18, {{0, 4, 0xFFFF0070}, {4, 2, 216}, {10, 2, 3072}, {12, 1, 1}, {13, 1, 0},
                               {14, 1, 0x1B}, {15, 1, 8}, {16, 2, 0x0A02}});
  run(kSeq4, kLeave4, {{5, 1, 2}}, {});
  EXPECT_EQ(bytes(kReq + 20, 6), (std::vector<uint8_t>{1, 0, 0x1B, 8, 0x02, 0x0A}));
  EXPECT_EQ(peek32(kReq + 8), 0xFFFF0070u);
  EXPECT_EQ(peek16(kReq + 12), 216u);
  EXPECT_EQ(peek16(kReq + 18), 3072u);
  run(kSeq4, kLeave4, {}, {});  // waits for the stage mode's 2
  run(kSeq4, kLeave4, {}, {});
  EXPECT_TRUE(calls_of("Sce_flag_on").empty());
  poke8(kReq + 20, 2);
  // Back in play: face cells 0, alive and shown, the weapon of the start;
  // the follow camera; the request on to 3.
  expect_effect(kPlayer, 1524, {{360, 1, 0}, {361, 1, 0}, {0, 1, 0xA7}, {368, 1, 5}});
  expect_effect(0x800A395C, 1, {{0, 1, 1}});
  expect_effect(kReq + 8, 18, {{12, 1, 3}});
  // The view distance, the player let go, the follow camera, the stage
  // mode's go-ahead, the scenario flag.
  run(kSeq4, kLeave4, {{0, 1, 0}},
      {{"func_8003697C"},
       {"func_80042314", {kPlayer}},
       {"func_80039820"},
       {"func_8001D974"},
       {"Sce_flag_on", {42}}});
  EXPECT_EQ(peek8(kReq + 20), 3u);
  EXPECT_EQ(peek8(kPlayer + 368), 5u) << "the weapon of the start";
  EXPECT_EQ(peek8(kPlayer) & 3, 3u);
  EXPECT_EQ(args_of("Sce_flag_on"), std::vector<uint32_t>{42});
  EXPECT_EQ(peek8(kEv), 0u);
}

// Each row: the lock byte, the skip request, the phase/step after; the
// record runs in every row.
TEST_F(St17ScenesTest, ExitSceneSkipHonoursTheLock) {
  const struct {
    uint32_t lock, skip, to, lock_after;
  } cases[] = {{0x80, 1, 0x11, 0x80}, {0x00, 1, 0x20, 1}, {0x00, 0, 0x11, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lock << " " << c.skip);
    at(1, 1);
    script_record(4);
    poke32(kLock, c.lock);
    skip = c.skip;
    const std::vector<field_value> fields =
        c.to == 0x20 ? std::vector<field_value>{{4, 1, 2}, {5, 1, 0}} : std::vector<field_value>{};
    expect_effect(kLock, 4, {{0, 4, c.lock_after}});
    run(kSeq4, kScript4, fields, then({{"func_8001DE84"}, {kRecordRoutine, {kEv}}}, tail(false)));
    EXPECT_EQ(peek32(kLock), c.lock_after);
    // The phase's own: the skip test, the record (also on a skip), the
    // camera step, the timers.
    at(1, 1);
    poke32(kLock, c.lock);
    expect_calls({{"func_8001DE84"}, {kRecordRoutine, {kEv}}, {"func_8001EC0C"}, {"func_8001F070"}});
    expect_effect(kEv, fields);
    expect_effect(kLock, 4, {{0, 4, c.lock_after}});
    call(kScript4, kEv);
  }
}

// The sequences' opening, script and closing routines stop at their last
// step: one past it changes nothing of the event and makes only the calls
// of the frame's tail (the skip test, the camera path, the timers), the
// skip byte +10 non-zero.
TEST_F(St17ScenesTest, TheSequenceStepsPastTheirLastDoNothing) {
  const std::vector<port_test::expected_call> skip_camera = {
      {"func_8001DE84"}, {"func_8001EC0C"}, {"func_8001F070"}};
  const std::vector<port_test::expected_call> camera = {{"func_8001EC0C"}, {"func_8001F070"}};
  const struct {
    const char* what;
    uint32_t routine;
    std::vector<port_test::expected_call> tail;
  } rows[] = {{"seq 1 open", 0x80116B04, skip_camera},
              {"seq 1 close, skip byte set", 0x80116E28, camera},
              {"seq 2 open", 0x80117CEC, skip_camera},
              {"seq 2 close", 0x801180B4, {}},
              {"seq 3 open", 0x80118CD0, skip_camera},
              {"seq 3 script", 0x80118EC0, {{"func_8001DE84"}, {"func_8001F070"}}},
              {"seq 3 close", 0x80119068, {}},
              {"seq 4 open", 0x8011A2FC, camera},
              {"seq 4 script", 0x8011A44C, {{"func_8001F070"}}},
              {"seq 4 leave", 0x8011A574, {}}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    for (uint32_t i = 0; i < 168; ++i) poke8(kEv + i, uint8_t(0x13 + 7 * i));
    for (uint32_t k = 0; k < 16; ++k) poke32(kEv + 36 + 4 * k, 0);
    poke8(kEv + 5, 9);
    poke16(kFade, 0);
    const std::vector<uint8_t> before = bytes(kEv, 168);
    expect_calls(r.tail);
    call(r.routine, kEv);
    EXPECT_EQ(bytes(kEv, 168), before);
  }
}

}  // namespace st17_scenes_test
