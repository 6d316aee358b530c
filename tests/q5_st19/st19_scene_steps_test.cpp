// The old city factory's long scene: the step routines that place the held
// player, change its motion, start the global face pairs and move cast
// slot 0 on, each called at its own entry on its frames, with the player
// and the cast work filled with a pattern; and the shaking steps that show
// the cast and spawn the effect pair.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"
#include "tests/q5_st19/st19_scene_model.h"

namespace st19_scene_steps_test {

using st19_fixture::kCastSlots;
using st19_fixture::kEventState;
using std::vector;

constexpr uint32_t kPl = 0x800B51B0;
// The pose is held twice: halfwords at +1080, +1082 and +1084, and 16.16 words at +1064, +1068 and
// +1072. A step that places the player must store both, so -200 goes in as the halfword -200 and
// the word -200 * 65536.
constexpr uint32_t kPoseX = kPl + 1080, kPoseY = kPl + 1082, kPoseZ = kPl + 1084;
constexpr uint32_t kPoseWordX = kPl + 1064, kPoseWordY = kPl + 1068, kPoseWordZ = kPl + 1072;
constexpr uint32_t kMotion = kPl + 1096;
constexpr uint32_t kFaceCells = kPl + 360;
// The event's frame count, which the steps compare with their frame numbers.
constexpr uint32_t kT = kEventState + 16;
// Two script pointers, channel A then channel B. The eight bytes just below them hold the
// channels' state: cell, shown cell and index for A at -8 to -6, and the same for B at -5 to -3.
constexpr uint32_t kScriptWords = 0x8011F4C0;
constexpr uint32_t kTableA = 0x80118FCC, kTableB = 0x80119034;
constexpr uint32_t kScripts = 0x80150000;
constexpr uint32_t kCastWork = 0x80160000;
constexpr uint32_t kCastWork3 = 0x80160800;
constexpr uint32_t kCameraY = 0x800BC7D4;
constexpr uint32_t kShakeTable = 0x80118E88;
constexpr uint32_t kFrameCounter = 0x1F800002;
// Marks a column the step must leave alone. Zero could not serve, since face pair 0 is a real
// expectation in the "cast B10 at 0" row.
constexpr int kKeep = INT_MIN;

// Scripts stand 0x40 bytes apart, with the B bank 0x800 above the A bank. Numbers 0 to 25 end
// below +0x680 in each bank, clear of the earlier pair that fresh() puts at +0x7C0 and +0xFC0.
uint32_t script_a(uint32_t n) { return kScripts + 0x40 * n; }
uint32_t script_b(uint32_t n) { return kScripts + 0x800 + 0x40 * n; }

// One call of a step and what it must leave: pose halfwords, motion byte, number of the face pair
// started, and behaviour number given to cast slot 0. The footstep flag expects sound 144; the
// faces flag says whether the step advances the face channels and writes the player's two cells.
struct step_case {
  const char* name;
  uint32_t routine;
  int32_t t;
  int x, y, z, motion, pair, cast0;
  bool footstep, faces;
};

// Entries are named by the face pairs they start or by the behaviour (B) they give cast slot 0.
// Some do both: kFaces10to12 also gives behaviour 3 at frame 0.
constexpr uint32_t kFaces5to8 = 0x80110AC0, kFace10 = 0x80110CCC, kFaces10to12 = 0x80110D14;
constexpr uint32_t kCastB4 = 0x80110DAC, kFace14 = 0x80110DF0, kFaces15to17 = 0x80110E44;
constexpr uint32_t kCastB6 = 0x80110F00, kFaces17to18 = 0x80110F44, kCastB8 = 0x80110FE0;
constexpr uint32_t kCastB10 = 0x801110B4, kCastB11to12 = 0x80111144, kFaces20to25 = 0x8011119C;
constexpr uint32_t kCastB13 = 0x8011122C;

// Beside the frames on which a step acts stand quiet ones, such as 16, 129 and 1, where a wrong
// comparison would show as an unexpected store.
const step_case kSteps[] = {
    {"faces 5-8 at 0", kFaces5to8, 0, -200, kKeep, kKeep, 129, 5, kKeep, false, true},
    {"faces 5-8 at 2", kFaces5to8, 2, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, true, true},
    {"faces 5-8 at 8", kFaces5to8, 8, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, true, true},
    {"faces 5-8 at 10", kFaces5to8, 10, kKeep, kKeep, kKeep, kKeep, 6, kKeep, false, true},
    {"faces 5-8 at 40", kFaces5to8, 40, kKeep, kKeep, kKeep, kKeep, 7, kKeep, false, true},
    {"faces 5-8 at 58", kFaces5to8, 58, kKeep, kKeep, kKeep, kKeep, 5, kKeep, false, true},
    {"faces 5-8 at 110", kFaces5to8, 110, kKeep, kKeep, kKeep, 130, 8, kKeep, false, true},
    {"faces 5-8 at 16", kFaces5to8, 16, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, false, true},
    {"face 10 at 0", kFace10, 0, kKeep, kKeep, kKeep, 131, 10, kKeep, false, true},
    {"face 10 at 1", kFace10, 1, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, false, true},
    {"faces 10-12 at 0", kFaces10to12, 0, kKeep, kKeep, kKeep, kKeep, 10, 3, false, true},
    {"faces 10-12 at 10", kFaces10to12, 10, kKeep, kKeep, kKeep, 132, 11, kKeep, false, true},
    {"faces 10-12 at 20", kFaces10to12, 20, kKeep, kKeep, kKeep, kKeep, 12, kKeep, false, true},
    {"cast B4 at 0", kCastB4, 0, -300, kKeep, kKeep, kKeep, kKeep, 4, false, false},
    {"cast B4 at 1", kCastB4, 1, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, false, false},
    {"face 14 at 0", kFace14, 0, -180, kKeep, kKeep, kKeep, 14, kKeep, false, true},
    {"faces 15-17 at 5", kFaces15to17, 5, kKeep, -7, kKeep, 133, 15, 5, false, true},
    {"faces 15-17 at 0", kFaces15to17, 0, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, false, true},
    {"faces 15-17 at 10", kFaces15to17, 10, kKeep, kKeep, kKeep, kKeep, 16, kKeep, false, true},
    {"faces 15-17 at 92", kFaces15to17, 92, kKeep, kKeep, kKeep, kKeep, 17, kKeep, false, true},
    {"cast B6 at 0", kCastB6, 0, -300, kKeep, kKeep, kKeep, kKeep, 6, false, false},
    {"faces 17-18 at 0", kFaces17to18, 0, -180, kKeep, kKeep, 134, 17, 7, false, true},
    {"faces 17-18 at 20", kFaces17to18, 20, kKeep, kKeep, kKeep, kKeep, 18, kKeep, false, true},
    {"cast B8 at 0", kCastB8, 0, -300, kKeep, kKeep, kKeep, kKeep, 8, false, false},
    {"cast B10 at 0", kCastB10, 0, -240, kKeep, 100, kKeep, 0, 10, false, true},
    {"cast B10 at 3", kCastB10, 3, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, false, true},
    {"cast B11-12 at 0", kCastB11to12, 0, kKeep, kKeep, kKeep, kKeep, kKeep, 11, false, false},
    {"cast B11-12 at 130", kCastB11to12, 130, kKeep, kKeep, kKeep, kKeep, kKeep, 12, false, false},
    {"cast B11-12 at 129", kCastB11to12, 129, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, false, false},
    {"faces 20-25 at 0", kFaces20to25, 0, kKeep, kKeep, kKeep, 135, 20, kKeep, false, true},
    {"faces 20-25 at 24", kFaces20to25, 24, kKeep, kKeep, kKeep, kKeep, 25, kKeep, false, true},
    {"faces 20-25 at 74", kFaces20to25, 74, kKeep, kKeep, kKeep, kKeep, 21, kKeep, false, true},
    {"faces 20-25 at 100", kFaces20to25, 100, kKeep, kKeep, kKeep, kKeep, 21, kKeep, false, true},
    {"cast B13 at 0", kCastB13, 0, kKeep, kKeep, kKeep, kKeep, kKeep, 13, false, false},
    {"cast B13 at 1", kCastB13, 1, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, false, false},
};

class St19SceneStepsTest : public st19_fixture::St19Test {
 protected:
  St19SceneStepsTest() {
    declare_cast_works();
    declare_scene_records();
    empty_sound_queue();
    record({"func_80031618"});
    // Both tables need 26 entries because the highest pair a step starts is 25.
    for (uint32_t n = 0; n < 26; ++n) {
      poke32(kTableA + 4 * n, script_a(n));
      poke32(kTableB + 4 * n, script_b(n));
      // The bytes lie low first. A started channel has index 0, so its first step moves to the
      // second byte: 9 here and 11 in channel B. The differing values reveal swapped channels, and
      // 126 then holds the cell.
      put_words(script_a(n), {0x007E0907});  // 7, 9, 126
      put_words(script_b(n), {0x007E0B08});  // 8, 11, 126
    }
  }
  // Restores the starting state before a case. The patterns make stray stores visible: cast bytes
  // +9 and +10 start as 0xDB and 0xD8, so the cleared step byte can be told from an untouched one.
  // The pose halfwords are set after the fill, which would otherwise overwrite them; their 16.16
  // words keep the pattern and do not match them.
  void fresh() {
    for (uint32_t i = 0; i < 1440; ++i) poke8(kPl + i, uint8_t(0x4B + 19 * i));
    for (uint32_t i = 0; i < 64; ++i) poke8(kCastWork + i, uint8_t(0xD2 ^ i));
    for (uint32_t i = 0; i < 64; ++i) poke8(kCastWork3 + i, uint8_t(0x96 ^ i));
    poke16(kPoseX, uint16_t(-1000));
    poke16(kPoseY, 20);
    poke16(kPoseZ, 3000);
    put_words(kScriptWords, {kScripts + 0x7C0, kScripts + 0xFC0});
    put_words(kScripts + 0x7C0, {0x007E0605});  // the pair before: 5, 6, 126
    put_words(kScripts + 0xFC0, {0x007E0605});
    poke32(kScriptWords - 8, 0);  // both channels at index 0
    poke32(kScriptWords - 4, 0);
    poke32(kCastSlots, kCastWork);
  }
  // The step's frame as the scene model plays it: its whole effects on the
  // scene records, the event state, the cast works and the works it takes
  // are stated before the call.
  using model = st19_scene_model::memory_model<St19SceneStepsTest>;
  st19_scene_model::answers ans{};
  // Turns the model's frame into expectations, area by area, listing the bytes whose value differs
  // from memory now. It must therefore run before the real call changes that memory. Works the
  // model took are added as areas of their own.
  void state(const model& md, std::vector<std::pair<uint32_t, uint32_t>> more = {}) {
    std::vector<std::pair<uint32_t, uint32_t>> areas = scene_records();
    areas.insert(areas.end(), {{kEventState, 168}, {0x80160000, 960}, {0x80160800, 960},
                               {0x80161000, 960}});
    areas.insert(areas.end(), md.taken.begin(), md.taken.end());
    areas.insert(areas.end(), more.begin(), more.end());
    for (const auto& [a, n] : areas) expect_effect(a, n, md.changed_in<field_value>(a, n));
  }
  // The order matters: the frame count is stored first because the model reads it, and the model
  // reads live memory, so it has to finish before the routine runs. An entry the model does not
  // know records a failure, yet the call is still made.
  void step(uint32_t entry, int32_t t) {
    poke32(kT, uint32_t(t));
    model md{this, ans};
    if (!st19_scene_model::main_step(md, entry)) ADD_FAILURE() << "no model of " << std::hex << entry;
    state(md);
    call(entry, kEventState);
  }
};

TEST_F(St19SceneStepsTest, EachStepPlacesMovesStartsPairsAndCuesTheCastOnItsFrames) {
  for (const step_case& c : kSteps) {
    SCOPED_TRACE(c.name);
    fresh();
    const uint8_t motion_before = peek8(kMotion);
    // Kept from before the step because fresh() leaves the pattern in this word, so it cannot be
    // worked out from the halfword 20.
    const uint32_t word_y = peek32(kPoseWordY);
    // Without this, sound 144 from an earlier row would still be queued when a silent row is
    // checked.
    empty_sound_queue();
    if (c.footstep) expect_calls({{"Sound_call2", {144, kPoseX}}});  // at the player's pose halfwords
    step(c.routine, c.t);
    EXPECT_EQ(peek_s16(kPoseX), c.x == kKeep ? -1000 : c.x);
    EXPECT_EQ(peek_s16(kPoseY), c.y == kKeep ? 20 : c.y);
    EXPECT_EQ(peek_s16(kPoseZ), c.z == kKeep ? 3000 : c.z);
    if (c.x != kKeep) {
      EXPECT_EQ(peek_s32(kPoseWordX), c.x * 65536);
    }
    if (c.z != kKeep) {
      EXPECT_EQ(peek_s32(kPoseWordZ), c.z * 65536);
    }
    EXPECT_EQ(peek32(kPoseWordY), c.y == kKeep ? word_y : uint32_t(c.y * 65536));
    EXPECT_EQ(peek8(kMotion), c.motion == kKeep ? motion_before : uint32_t(c.motion));
    if (c.pair == kKeep) {
      // With no new pair started, both pointers must still lead to the scripts that fresh()
      // installed.
      EXPECT_EQ(peek32(kScriptWords), kScripts + 0x7C0);
      EXPECT_EQ(peek32(kScriptWords + 4), kScripts + 0xFC0);
    } else {
      EXPECT_EQ(peek32(kScriptWords), script_a(uint32_t(c.pair)));
      EXPECT_EQ(peek32(kScriptWords + 4), script_b(uint32_t(c.pair)));
    }
    if (c.faces) {
      // A new pair shows its second cells; the old one holds on 6.
      EXPECT_EQ(peek8(kFaceCells), c.pair == kKeep ? 6u : 9u);
      EXPECT_EQ(peek8(kFaceCells + 1), c.pair == kKeep ? 6u : 11u);
    } else {
      // A step without faces leaves the fill pattern, 3 and 22 here, which matches none of the
      // script cells 6, 9 and 11.
      EXPECT_EQ(peek8(kFaceCells), uint8_t(0x4B + 19 * 360));
      EXPECT_EQ(peek8(kFaceCells + 1), uint8_t(0x4B + 19 * 361));
    }
    EXPECT_EQ(peek8(kCastWork + 9), c.cast0 == kKeep ? uint32_t(0xD2 ^ 9) : uint32_t(c.cast0));
    EXPECT_EQ(peek8(kCastWork + 10), c.cast0 == kKeep ? uint32_t(0xD2 ^ 10) : 0u);
    EXPECT_EQ(queued_sound_ids(), c.footstep ? vector<uint32_t>{144} : vector<uint32_t>{});
    if (c.footstep) {  // sounded at the player's place as it stands after the step
      // Each word read covers two halfwords: x and y together here, then z with the halfword after
      // it.
      EXPECT_EQ(peek32(0x800BE4F8 + 4), peek32(kPoseX));
      EXPECT_EQ(peek32(0x800BE4F8 + 8), peek32(kPoseZ));
    }
  }
}

TEST_F(St19SceneStepsTest, GlobalPairStartClearsBothChannelsAndTakesItsScripts) {
  // Eight bytes are filled but the start clears six, so the last two should keep 0x5A.
  put_words(0x8011F4B8, {0xA5A5A5A5, 0x5A5A5A5A});
  {
    model md{this, ans};
    md.global_start(7);
    state(md);
  }
  // This entry takes the pair number as its argument, not the event state as the steps do.
  call(0x80111C08, 7);
  EXPECT_EQ(peek32(kScriptWords), script_a(7));
  EXPECT_EQ(peek32(kScriptWords + 4), script_b(7));
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(peek8(0x8011F4B8 + i), 0u) << i;
}

TEST_F(St19SceneStepsTest, CastStepsPassOverAnEmptySlot) {
  for (uint32_t routine : {kCastB4, kCastB11to12, kCastB13}) {
    fresh();
    // Must follow fresh(), which fills the slot again. A zero slot has no work to cue, so the work
    // it used to point at keeps its pattern.
    poke32(kCastSlots, 0);
    step(routine, 0);
    EXPECT_EQ(peek8(kCastWork + 9), uint32_t(0xD2 ^ 9));
  }
}

TEST_F(St19SceneStepsTest, ShakingShowStepShowsCasts2And3AndMovesThemOn) {
  put_halves(kShakeTable, {5, -3, 7, -9});
  fresh();
  // fresh() has also pointed slot 0 at this work. The sharing does no harm because this step cues
  // slots 2 and 3 alone.
  poke32(kCastSlots + 8, kCastWork);
  poke32(kCastSlots + 12, kCastWork3);
  poke8(kCastWork, 0x51);   // hidden
  poke8(kCastWork3, 0x01);
  // The low two bits of the counter pick the shake entry: 0x1235 & 3 is 1. The entry is signed and
  // shifted left by 17, so -3 becomes -393216.
  poke16(kFrameCounter, 0x1235);  // entry 1: -3
  step(0x80111564, 0);
  EXPECT_EQ(peek8(kCastWork), 0x53u);
  EXPECT_EQ(peek8(kCastWork3), 0x03u);
  EXPECT_EQ(peek8(kCastWork + 9), 1u);
  EXPECT_EQ(peek8(kCastWork3 + 9), 1u);
  EXPECT_EQ(peek32(kCameraY), uint32_t(-3 * 131072));
  poke16(kFrameCounter, 0x1236);  // entry 2: 7
  step(0x80111564, 60);
  // Frame 60 cues slot 2 alone, so slot 3 stays at behaviour 1.
  EXPECT_EQ(peek8(kCastWork + 9), 3u);
  EXPECT_EQ(peek8(kCastWork3 + 9), 1u);
  EXPECT_EQ(peek32(kCameraY), uint32_t(7 * 131072));
  // One frame later nothing is cued again, which shows the test is for equality with 60 and not
  // for having passed it.
  step(0x80111564, 61);
  EXPECT_EQ(peek8(kCastWork + 9), 3u);
}

TEST_F(St19SceneStepsTest, PairStepSpawnsThePairOfSubtype1AtFrame1) {
  put_halves(kShakeTable, {5, -3, 7, -9});
  fresh();
  poke32(kCastSlots + 8, kCastWork);
  poke32(kCastSlots + 12, kCastWork3);
  constexpr uint32_t kFx1 = 0x801A8000, kFx2 = 0x801A8100;
  declare_work(kFx1, 72);  // the pair's two 72-byte works, outside the pools
  declare_work(kFx2, 72);
  for (uint32_t i = 0; i < 72; ++i) {
    // The patterns run from 0x3A to 0x81 and from 0x7C to 0xC3, so none of the values expected
    // below (0, 1 and 31) can be there beforehand.
    poke8(kFx1 + i, uint8_t(0x3A + i));
    poke8(kFx2 + i, uint8_t(0x7C + i));
  }
  uint32_t n = 0;
  answer_import("func_80031618", [&](const port_test::import_call&) { return n++ == 0 ? kFx1 : kFx2; });
  // The model must hand out the same two works, in the same order, as the answered import;
  // otherwise it would search the pool masks and predict stores at other addresses.
  ans.scripted72 = true;
  ans.alloc72 = {kFx1, kFx2};
  poke16(kFrameCounter, 3);  // entry 3: -9
  // Frame 0 shakes the camera but takes no work, hence the count of 0. The expected allocator
  // calls are stated after it, for frame 1.
  step(0x801119DC, 0);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(peek32(kCameraY), uint32_t(-9 * 131072));
  expect_calls({{"func_80031618"}, {"func_80031618"}});
  step(0x801119DC, 1);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(peek32(0x8011F4A8), kFx1);
  EXPECT_EQ(peek32(0x8011F4AC), kFx2);
  for (uint32_t w : {kFx1, kFx2}) {
    // The pair differs only in this index, stored at both +12 and +9.
    const uint32_t second = w == kFx2 ? 1 : 0;
    SCOPED_TRACE(second);
    EXPECT_EQ(peek8(w + 12), second);
    EXPECT_EQ(peek8(w + 13), 0u);
    EXPECT_EQ(peek8(w + 14), 0u);
    EXPECT_EQ(peek8(w + 15), 1u);
    EXPECT_EQ(peek8(w + 3), 1u);
    EXPECT_EQ(peek8(w + 2), 31u);
    EXPECT_EQ(peek8(w + 0), 1u);
    EXPECT_EQ(peek8(w + 9), second);
    EXPECT_EQ(peek8(w + 10), 0u);
  }
  EXPECT_EQ(peek8(kCastWork + 9), 5u);
  EXPECT_EQ(peek8(kCastWork3 + 9), 5u);
}

}  // namespace st19_scene_steps_test
