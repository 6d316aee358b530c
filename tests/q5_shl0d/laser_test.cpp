// The laser (q5_shl0d) run at its console addresses on a synthetic image:
// the beam's start, growth to 64 steps, its cut at a wall with sparks every
// fourth frame, the segments along it and their tail, the touched test and
// the held frame's ends.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/weapon_fixture.h"

namespace laser_test {

namespace {

constexpr uint32_t kStart = 0x800D8840;
constexpr uint32_t kHold = 0x800D8988;
constexpr uint32_t kHoldEnded = 0x800D8A6C;
constexpr uint32_t kAttack = 0x800D8D08;
constexpr uint32_t kWallCheck = 0x800D9010;
constexpr uint32_t kTouched = 0x800D91FC;
constexpr uint32_t kStepLengths = 0x800D9258;
constexpr uint32_t kModelSteps = 0x800D9260;
constexpr uint32_t kRadii = 0x800D9268;
constexpr uint32_t kWidths = 0x800D9288;
constexpr uint32_t kSizeRecord = 0x800D92A8;
constexpr uint32_t kStateTable = 0x800D92B4;

constexpr uint32_t kHeld = 0x800B52CC, kButtonMask = 0x800B52EC;
constexpr uint32_t kFacing = 0x800B5206;
constexpr uint32_t kMuzzle = 0x800B5578;
constexpr uint32_t kEnergy = 0x800B5712;
constexpr uint32_t kFrameCounter = 0x1F800002;

using port_test::any_word;
using port_test::expected_call;

class LaserTest : public port_test::WeaponTest {
 protected:
  using field = field_value;
  LaserTest() : WeaponTest(&q5_shl0d::kModule, 13) {
    answer_import("func_8002F9C4", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8004324C", [this](const port_test::import_call&) { return arm_fires; });
    answer_import("func_80049C54", [this](const port_test::import_call& c) {
      ++wall_tests;
      EXPECT_EQ(c.args[2], kSizeRecord);
      EXPECT_EQ(c.args[3], 0xFFFFu);
      return wall_tests == wall_at ? 0x1234u : 0u;
    });
    // Level 0: steps of 10 units, model 3 per step, radius 20, width 4096;
    // level 2: 16, -2, 28, 2048.
    put_words(kStepLengths, {0x00100A0A});
    put_words(kModelSteps, {0x00FE0303});
    put_words(kRadii, {20, 24, 28});
    put_words(kWidths, {4096, 3072, 2048});
    put_svector(kMuzzle, 100, 200, 300);
    poke16(kHeld, 0x0840);
    poke16(kButtonMask, 0x0040);
    poke16(kEnergy, 0x7FFF);
    poke16(kFacing, 0);
    poke16(kFrameCounter, 1);
    stats(7, 0);
  }
  // The aim's calls on the beam's matrix +140: the pitch, the rotation, the
  // unit scale, the direction, the beam's scale.
  static std::vector<expected_call> aim_calls() {
    return {{"func_80039B80"},
            {"RotMatrixYXZ", {any_word, kShot + 140}},
            {"ScaleMatrix", {kShot + 140, any_word}},
            {"ApplyMatrix", {kShot + 140, any_word, any_word}},
            {"ScaleMatrix", {kShot + 140, any_word}}};
  }
  // The segments of a beam of `length` steps: a full one per eight steps
  // (at most eight), then the tail; radius 20 and damage 7 of level 0
  // unless stated.
  static std::vector<expected_call> segment_calls(uint32_t length, uint32_t radius = 20,
                                                  uint32_t word = 0x08000007) {
    std::vector<expected_call> out;
    uint32_t k = 0;
    for (; k < length / 8 && k < 8; ++k)
      out.push_back({"func_8003430C", {any_word, radius, any_word, radius, 512, 0x4000, 16,
                                       kShot + 204 + 8 * k, word, 0, 128}});
    if (k < 8 && (length & 7) != 0)
      out.push_back({"func_8003430C", {any_word, radius, any_word, radius, 512, 0x4000, 16,
                                       kShot + 204 + 8 * k, word, 0, 128}});
    return out;
  }
  static std::vector<expected_call> wall_calls(uint32_t tests) {
    return std::vector<expected_call>(
        tests, expected_call("func_80049C54", {any_word, any_word, kSizeRecord, 0xFFFF}));
  }
  static void append(std::vector<expected_call>& a, const std::vector<expected_call>& b) {
    a.insert(a.end(), b.begin(), b.end());
  }
  // The aim's fields for a step of `step` units: the start 30 in front of
  // the muzzle at (100, 200, 270), the previous position the same (with the
  // spawn's +26 and what the slot held at +40), the step toward -z; the matrix as the library's rotation and scales left
  // it; the segments' records cleared.
  std::vector<field> aimed_fields(uint32_t step) {
    std::vector<field> out = {{20, 2, 100}, {22, 2, 200}, {24, 2, 270},
                              {28, 4, 100 << 16}, {32, 4, 200 << 16}, {36, 4, 270 << 16},
                              {44, 2, 100}, {46, 2, 200}, {48, 2, 270}, {50, 2, 1},
                              {52, 4, 100 << 16}, {56, 4, 200 << 16}, {60, 4, 270 << 16},
                              {64, 4, left32(40)},
                              {68, 2, 0}, {70, 2, 0}, {72, 2, uint32_t(-256 * int(step)) & 0xFFFF},
                              {172, 2, 100}, {174, 2, 200}, {176, 2, 270}};
    EXPECT_EQ(rotation.size(), 18u);
    for (uint32_t k = 0; k + 1 < rotation.size(); k += 2)
      out.push_back({140 + k, 2, uint32_t(rotation[k] | rotation[k + 1] << 8)});
    for (uint32_t k = 0; k < 64; k += 4) out.push_back({204 + k, 4, 0});
    return out;
  }
  // The start's calls and whole effect for the level's step, model step,
  // radius and width, the link slot +13 `link`.
  void start_beam(uint32_t link, uint32_t step, uint32_t model, uint32_t radius,
                  uint32_t width) {
    std::vector<expected_call> calls = {{"func_800354E0", {link}},
                                        {"func_800375D4", {0x800B51B0, 13}}};
    append(calls, aim_calls());
    calls.push_back({"func_8002F9C4", {kShot, 0}});
    append(calls, segment_calls(8, radius));
    calls.push_back({"Sound_call2", {310, kShot + 20}});
    expect_calls(calls);
    const std::vector<uint8_t> before = bytes(kShot, 268);
    call(kStart, kShot);
    std::vector<field> fields = aimed_fields(step);
    for (const field& f : std::vector<field>{
             {0, 1, 0x07}, {6, 1, 0x23}, {8, 4, 1}, {12, 4, 0}, {120, 4, kSizeRecord},
             {180, 4, 0x02808080}, {189, 1, 8}, {190, 1, model}, {191, 1, step},
             {192, 4, radius}, {196, 4, 7}, {200, 4, width}})
      fields.push_back(f);
    EXPECT_TRUE(writes_only(kShot, before, fields));
  }
  // The started beam (level 0): its start 30 in front of the muzzle at
  // (100, 200, 270), a step of 10 toward -z.
  void started() {
    direction = std::array<int32_t, 3>{0, 0, -4096};
    spawned(kShot, 100, 200, 300, 0);  // at the muzzle
    start_beam(0, 10, 3, 20, 4096);
    wall_tests = 0;
  }
  // A held frame of the level-0 beam with button, arm and energy: `tests`
  // wall tests (a spark's allocation after the last), the beam `length`
  // steps long; its calls and whole effect.
  void held_frame(uint32_t tests, uint32_t length, bool spark = false) {
    std::vector<expected_call> calls = {{"func_8004324C", {0x800B51B0}}};
    append(calls, wall_calls(tests));
    if (spark) calls.push_back({"func_80031618"});
    append(calls, aim_calls());
    append(calls, segment_calls(length));
    expect_calls(calls);
    const std::vector<uint8_t> before = bytes(kShot, 268);
    call(kHold, kShot);
    std::vector<field> fields = aimed_fields(10);
    fields.push_back({189, 1, length});
    EXPECT_TRUE(writes_only(kShot, before, fields));
  }
  uint32_t hit_entries() { return peek32(kHitCount); }
  uint32_t arm_fires = 1;
  uint32_t wall_tests = 0, wall_at = 0;
};

TEST_F(LaserTest, StartAimsTheBeamAndRegistersItsFirstSegment) {
  direction = std::array<int32_t, 3>{0, 0, -4096};  // the library's forward vector for the aim
  poke8(kWeaponRecs + 8 * 13 + 2, 2);
  poke8(kAimFlag, 1);
  poke32(kAimPitch, 40);
  poke16(kFacing, 0x1234);
  poke16(kFrameCounter, 0x13);
  poke32(kLinkMask, 0x810000FF);
  spawned(kShot, 100, 200, 300, 0x1234);  // at the muzzle
  poke8(kShot + 13, 7);
  start_beam(7, 16, 0xFE, 28, 2048);
  EXPECT_EQ(peek32(kLinkMask), 0x800000FFu);
  EXPECT_EQ(words(kShot + 8, 2), (std::vector<uint32_t>{1, 0}));
  EXPECT_EQ(peek8(kShot), 0x07u);
  EXPECT_EQ(peek8(kShot + 6), 0x23u);
  EXPECT_EQ(peek8(kShot + 189), 8u);
  EXPECT_EQ(peek8(kShot + 190), 0xFEu);
  EXPECT_EQ(peek8(kShot + 191), 16u);
  EXPECT_EQ(peek32(kShot + 192), 28u);
  EXPECT_EQ(peek32(kShot + 196), 7u);
  EXPECT_EQ(peek32(kShot + 200), 2048u);
  EXPECT_EQ(peek32(kShot + 180), 0x02808080u);
  EXPECT_EQ(peek32(kShot + 120), kSizeRecord);
  EXPECT_EQ(angles, (std::vector<std::array<int32_t, 3>>{{40, 0x234, 0x300}}));
  EXPECT_EQ(scales, (std::vector<std::array<int32_t, 3>>{{4096, 4096, 4096}, {2048, 2048, -16}}));
  expect_svector(kShot + 20, 100, 200, 270);
  expect_svector(kShot + 172, 100, 200, 270);
  expect_svector(kShot + 68, 0, 0, -4096);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{310});
  EXPECT_EQ(words(kShot + 204, 16), std::vector<uint32_t>(16, 0));
  // One full segment: step 6 back to step 1 of 16 units each, radius 28.
  ASSERT_EQ(hit_entries(), 2u);
  expect_svector(kHitList, 100, 200, 270 - 96);
  expect_svector(kHitList + 12, 100, 200, 270 - 16);
  EXPECT_EQ(peek16(kHitList + 6), 0x4207u);
  EXPECT_EQ(peek32(kHitWords), 0x08000007u);
  EXPECT_EQ(peek32(kHitList + 8) & 0x7FFFFF, (kShot + 204) & 0x7FFFFF);
}

// 8, 16, ..., 64 over the start and seven held frames, then 64; a segment
// per eight steps, the model as long as the beam.
TEST_F(LaserTest, TheBeamGrowsByEightStepsAFrameToSixtyFour) {
  started();
  const uint32_t lengths[] = {16, 24, 32, 40, 48, 56, 64, 64, 64};
  for (uint32_t length : lengths) {
    SCOPED_TRACE(length);
    scales.clear();
    poke32(kHitCount, 0);
    held_frame(length, length);
    EXPECT_EQ(peek8(kShot + 189), length);
    EXPECT_EQ(hit_entries(), 2 * (length / 8));
    EXPECT_EQ(scales.back(), (std::array<int32_t, 3>{4096, 4096, 3 * int32_t(length)}));
    EXPECT_EQ(wall_tests, length) << "every step of the grown beam is tested";
    wall_tests = 0;
  }
}

// Cut to 60 and free again: 68 for one frame (eight full segments, no
// tail, the model 68 long), then 64; a wall that stays cuts it each frame.
TEST_F(LaserTest, ABeamCutToSixtyGrowsToSixtyEightOnceThenSixtyFour) {
  started();
  poke8(kShot + 189, 60);
  poke32(kHitCount, 0);
  held_frame(68, 68);
  EXPECT_EQ(peek8(kShot + 189), 68u);
  EXPECT_EQ(hit_entries(), 16u);
  EXPECT_EQ(scales.back(), (std::array<int32_t, 3>{4096, 4096, 3 * 68}));
  held_frame(64, 64);
  EXPECT_EQ(peek8(kShot + 189), 64u);
  for (int frame = 0; frame < 2; ++frame) {
    wall_tests = 0;
    wall_at = 60;
    held_frame(60, 60);  // the frame counter 1: no spark
    EXPECT_EQ(peek8(kShot + 189), 60u);
  }
}

// The segments of a beam of r steps: steps 8k + 6 back to 8k + 1, then a
// tail from step 8Q + (r & 7) back to 8Q; none for a multiple of 8.
TEST_F(LaserTest, SegmentsCoverEachGroupOfEightAndATail) {
  struct segment_case {
    uint32_t length;
    std::vector<std::array<int, 2>> segments;  // far and near step
  };
  const segment_case cases[] = {
      {13, {{6, 1}, {13, 8}}},
      {1, {{1, 0}}},
      {16, {{6, 1}, {14, 9}}},
      {71, {{6, 1}, {14, 9}, {22, 17}, {30, 25}, {38, 33}, {46, 41}, {54, 49}, {62, 57}}},
  };
  started();
  for (const segment_case& c : cases) {
    SCOPED_TRACE(c.length);
    poke8(kShot + 189, c.length);
    fill_pattern(kShot + 204, 64);  // what the last hit step left in the records
    poke32(kHitCount, 0);
    expect_calls(segment_calls(c.length));
    std::vector<field> cleared;
    for (uint32_t k = 0; k < c.segments.size(); ++k) {
      cleared.push_back({204 + 8 * k, 4, 0});
      cleared.push_back({208 + 8 * k, 4, 0});
    }
    expect_effect(kShot, cleared);
    call(kAttack, kShot);
    ASSERT_EQ(hit_entries(), 2 * c.segments.size());
    for (uint32_t k = 0; k < c.segments.size(); ++k) {
      SCOPED_TRACE(k);
      expect_svector(kHitList + 24 * k, 100, 200, 270 - 10 * c.segments[k][0]);
      expect_svector(kHitList + 24 * k + 12, 100, 200, 270 - 10 * c.segments[k][1]);
      EXPECT_EQ(peek32(kHitList + 24 * k + 8) & 0x7FFFFF, (kShot + 204 + 8 * k) & 0x7FFFFF);
      EXPECT_EQ(words(kShot + 204 + 8 * k, 2), (std::vector<uint32_t>{0, 0}));
    }
    if (c.segments.size() < 8) {
      EXPECT_EQ(peek32(kShot + 204 + 8 * c.segments.size()), pattern_word_at(8 * uint32_t(c.segments.size())));
    }
  }
}

// The first step that meets a wall is the new length (1 for the first
// step); a spark at its start in frames whose counter is a multiple of 4.
TEST_F(LaserTest, AWallCutsTheBeamAndSparksEveryFourthFrame) {
  struct wall_case {
    uint32_t counter, wall_at, length;
    bool asked;  // a 72-byte work asked for
    bool free;   // and one free
  };
  // The last row: a sparking frame with no free 72-byte work; the beam is
  // still cut at the wall.
  const wall_case cases[] = {{4, 3, 3, true, true},   {5, 3, 3, false, true}, {8, 1, 1, true, true},
                             {6, 0, 0, false, true}, {12, 2, 2, true, false}};
  for (const wall_case& c : cases) {
    SCOPED_TRACE(c.counter);
    started();
    poke8(kShot + 189, 16);
    poke16(kFrameCounter, c.counter);
    wall_at = c.wall_at;
    fill_pattern(kFx, 72);
    fx = c.free ? kFx : 0;
    const bool spark = c.asked && c.free;
    std::vector<expected_call> calls = wall_calls(c.wall_at ? c.wall_at : 16);
    if (c.asked) calls.push_back({"func_80031618"});
    expect_calls(calls);
    expect_effect(kShot, {});
    // The spark (class 0x8A subtype 1, in use) at the start of the step
    // that met the wall, 10 units a step from (100, 200, 270).
    if (spark)
      expect_effect(kFx, {{0, 1, 1}, {2, 1, 0x8A}, {3, 1, 1}, {28, 2, 100}, {30, 2, 200},
                          {32, 2, 270 - 10 * (c.wall_at - 1)}});
    EXPECT_EQ(call(kWallCheck, kShot), c.length);
    EXPECT_EQ(wall_tests, c.wall_at ? c.wall_at : 16u);
    EXPECT_EQ(peek16(kFx + 2), spark ? 0x018Au : pattern_word_at(2) & 0xFFFF);
    if (!spark) {
      EXPECT_TRUE(pattern_except(kFx, 72, {})) << "no spark";
    }
    if (spark) {
      EXPECT_EQ(peek8(kFx), 1u);
      expect_svector(kFx + 28, 100, 200, 270 - 10 * int(c.wall_at - 1));
    }
  }
  // A wall at the first step leaves a beam of one step: only the tail.
  started();
  wall_at = 1;
  poke32(kHitCount, 0);
  fx = kFx;
  poke16(kFrameCounter, 6);
  held_frame(1, 1);  // counter 6: no spark
  EXPECT_EQ(peek8(kShot + 189), 1u);
  EXPECT_EQ(hit_entries(), 2u);
}

// Touched: kind bits in a full segment's record; the tail's is not read.
TEST_F(LaserTest, TouchedLooksAtTheFullSegmentsOnly) {
  struct touched_case {
    uint32_t length, record, word, result;
  };
  const touched_case cases[] = {
      {13, 0, 0x01000000, 1}, {13, 0, 0x00FFFFFF, 0}, {13, 1, 0x01000000, 0},
      {64, 7, 0x80000000, 1}, {7, 0, 0x01000000, 0},
  };
  started();
  for (const touched_case& c : cases) {
    poke8(kShot + 189, c.length);
    // The records as the frame's attack cleared them, then the one word
    // the hit step wrote.
    fill(kShot + 204, 64, 0);
    poke32(kShot + 204 + 8 * c.record, c.word);
    expect_calls({});
    expect_effect(kShot, {});
    EXPECT_EQ(call(kTouched, kShot), c.result) << c.length << " " << c.record;
  }
}

// The held frame ends with sound 311 when the button or the arm lets go or
// the energy is 0; otherwise a unit is spent (none of 0x7FFF).
TEST_F(LaserTest, TheHeldFrameEndsByButtonArmOrEnergy) {
  struct end_case {
    const char* what;
    uint32_t held, arm, energy;
    bool ends;
    uint32_t energy_after;
  };
  const end_case cases[] = {
      {"held", 0x0840, 1, 5, false, 4},          {"released", 0x0800, 1, 5, true, 5},
      {"arm stopped", 0x0840, 0, 5, true, 5},    {"energy out", 0x0840, 1, 0, true, 0},
      {"unlimited", 0x0840, 1, 0x7FFF, false, 0x7FFF},
  };
  for (const end_case& c : cases) {
    SCOPED_TRACE(c.what);
    started();
    poke16(kHeld, c.held);
    arm_fires = c.arm;
    poke16(kEnergy, c.energy);
    empty_sound_queue();
    expect_effect(kEnergy, 2, {{0, 2, c.energy_after}});
    if (c.ends) {
      std::vector<expected_call> calls;
      if (c.held == 0x0840) calls.push_back({"func_8004324C", {0x800B51B0}});
      if (c.held == 0x0840 && c.arm == 1) append(calls, wall_calls(16));
      calls.push_back({"Sound_call2", {311, kShot + 20}});
      calls.push_back({"func_80031930", {kShot}});
      expect_calls(calls);
      expect_effect(kShot, {{0, 1, 0}, {189, 1, 16}});  // grown before the end's tests
      call(kHold, kShot);
    } else {
      held_frame(16, 16);
    }
    EXPECT_EQ(peek8(kShot) == 0, c.ends);
    EXPECT_EQ(queued_sound_ids(), c.ends ? std::vector<uint32_t>{311} : std::vector<uint32_t>{});
  }
}

TEST_F(LaserTest, TheHoldTestAndTheMainEntry) {
  poke16(kHeld, 0x0800);
  expect_calls({});  // the arm is asked only while the button is held
  EXPECT_EQ(call(kHoldEnded), 1u);
  poke16(kHeld, 0x0840);
  expect_calls({{"func_8004324C", {0x800B51B0}}});
  EXPECT_EQ(call(kHoldEnded), 0u);
  calls_not_stated("the start's and the held frame's cases state their calls");
  effects_not_stated("the start's and the held frame's cases state their effects");
  run_main_entry(kStateTable, kStart, kHold, 2);
  EXPECT_EQ(peek8(kShot + 189), 16u);
  EXPECT_TRUE(calls_of("func_80051BAC").empty());
}

}  // namespace

}  // namespace laser_test
