// Stage 19's second scene: its step routines called at their own entries on
// their frames, with the three cast works and the player filled with a
// pattern: which cast slot takes which behaviour and step, who is shown or
// hidden, the player's place and motion, and the face scripts started and
// stepped.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"
#include "tests/q5_st19/st19_scene_model.h"

namespace st19_event2_steps_test {

using st19_fixture::kCastSlots;
using st19_fixture::kEventState;
using std::vector;

constexpr uint32_t kPl = 0x800B51B0;
// This address, 0x800B55D8, and the one 16 bytes on, 0x800B55E8, are the two arguments of
// func_80030150: the 16.16 words it fills and the halfwords it fills them from.
constexpr uint32_t kPoseWordX = kPl + 1064;
constexpr uint32_t kMotion = kPl + 1096;
constexpr uint32_t kFaceCells = kPl + 360;
constexpr uint32_t kT = kEventState + 16;
// The block holds channel A's script pointer at +0 and B's at +4, then three bytes for each
// channel, A from +8 and B from +11. The middle byte is the cell shown and the last the index into
// the script.
constexpr uint32_t kFaceBlock = 0x8011F4CC;
constexpr uint32_t kTableA = 0x801196B0, kTableB = 0x801197A8;
constexpr uint32_t kScripts = 0x80150000;
// Lies past both script ranges, which end below kScripts + 0x900, so a pointer still equal to it
// proves that no start took place.
constexpr uint32_t kOldScript = kScripts + 0xF00;
// Entry 0 is a filler so that the index is the slot number; the loops run from 1 to 3.
constexpr uint32_t kCast[4] = {0, 0x80160000, 0x80160800, 0x80161000};
// Marks a value the call must leave alone. Zero cannot serve, because step 0, hidden (0) and
// script 0 are all real expectations.
constexpr int kKeep = INT_MIN;

uint32_t script_a(uint32_t n) { return kScripts + 0x40 * n; }
uint32_t script_b(uint32_t n) { return kScripts + 0x600 + 0x40 * n; }

// One cast work after the call: behaviour is its byte +9, step its byte +10, and shown is bit
// value 2 of its byte +0.
struct slot_expect {
  int behaviour = kKeep, step = kKeep, shown = kKeep;
};

// One call of one routine at frame t. Here a and b are the script numbers started on face channels
// A and B, and faces says whether the routine also steps the channels, which it may do on a frame
// with no start.
struct step2_case {
  const char* name;
  uint32_t routine;
  int32_t t;
  uint8_t flags;  // byte +0 of the three cast works before the call
  slot_expect slot[4];
  int x = kKeep, motion = kKeep, a = kKeep, b = kKeep;
  bool faces = false;
};

constexpr uint32_t kPlace = 0x80112328, kCast1B4 = 0x8011251C, kFaces2 = 0x80112544;
constexpr uint32_t kCastB10_2 = 0x801126CC, kCast1B11 = 0x80112738, kFaces3_4 = 0x801128E8;
constexpr uint32_t kCastB15_7_3 = 0x801129C8, kCast2B8 = 0x80112A10, kCast1B16 = 0x80112A38;
constexpr uint32_t kCast2B9 = 0x80112A60, kCastB17_4 = 0x80112A88, kCast2B10 = 0x80112ADC;
constexpr uint32_t kCastB18_11_5 = 0x80112B04;

// A new behaviour comes with step 0, so both bytes are checked; step_to leaves the behaviour byte
// at its pattern.
slot_expect to(int b) { return {b, 0, kKeep}; }
slot_expect step_to(int s) { return {kKeep, s, kKeep}; }

// Rows a frame after a cue, such as 11 after 10, expect nothing, so a cue that fires on a range of
// frames fails. Flags of 0x5B have bit value 2 set where a hide is expected and 0x59 has it clear
// where a show is, so either one changes the byte.
const step2_case kCases[] = {
    {"place at 0", kPlace, 0, 0x5B, {{}, to(1), {kKeep, kKeep, 0}, {kKeep, kKeep, 0}}, 260},
    {"place at 10", kPlace, 10, 0x5B, {{}, to(1), {}, {}}},
    {"place at 30", kPlace, 30, 0x5B, {{}, to(2), {}, {}}},
    {"place at 11", kPlace, 11, 0x5B, {{}, {}, {}, {}}},
    {"cast 1 to 4 at 0", kCast1B4, 0, 0x59, {{}, to(4), {}, {}}},
    {"cast 1 to 4 at 1", kCast1B4, 1, 0x59, {{}, {}, {}, {}}},
    {"faces 2 at 10", kFaces2, 10, 0x59, {}, kKeep, kKeep, 2, kKeep, true},
    {"faces 2 at 25", kFaces2, 25, 0x59, {}, kKeep, 131, kKeep, 2, true},
    {"faces 2 at 11", kFaces2, 11, 0x59, {}, kKeep, kKeep, kKeep, kKeep, true},
    {"b10 and b2 at 0", kCastB10_2, 0, 0x59, {{}, to(10), {2, 0, 1}, {}}},
    {"b10 and b2 at 5", kCastB10_2, 5, 0x59, {{}, step_to(2), step_to(2), {}}},
    {"cast 1 to 11 at 0", kCast1B11, 0, 0x59, {{}, to(11), {}, {}}},
    {"cast 1 to 11 at 10", kCast1B11, 10, 0x59, {{}, step_to(2), {}, {}}},
    {"faces 3, 4 at 0", kFaces3_4, 0, 0x59, {}, kKeep, 128, kKeep, kKeep, true},
    {"faces 3, 4 at 1", kFaces3_4, 1, 0x59, {}, kKeep, kKeep, 3, 0, true},
    {"faces 3, 4 at 10", kFaces3_4, 10, 0x59, {}, kKeep, kKeep, 4, kKeep, true},
    {"faces 3, 4 at 40", kFaces3_4, 40, 0x59, {}, kKeep, 132, kKeep, 4, true},
    {"faces 3, 4 at 400", kFaces3_4, 400, 0x59, {{}, to(15), to(7), to(3)}, kKeep, kKeep, kKeep, kKeep,
     true},
    {"b15, b7, b3 at 0", kCastB15_7_3, 0, 0x59, {{}, to(15), to(7), to(3)}},
    {"b15, b7, b3 at 1", kCastB15_7_3, 1, 0x59, {}},
    {"cast 2 to 8", kCast2B8, 0, 0x59, {{}, {}, to(8), {}}},
    {"cast 1 to 16", kCast1B16, 0, 0x59, {{}, to(16), {}, {}}},
    {"cast 2 to 9", kCast2B9, 0, 0x59, {{}, {}, to(9), {}}},
    {"cast 2 to 10", kCast2B10, 0, 0x59, {{}, {}, to(10), {}}},
    {"cast 2 to 10 later", kCast2B10, 2, 0x59, {}},
    {"b17 and b4 at 0", kCastB17_4, 0, 0x59, {{}, to(17), {}, to(4)}},
    {"b17 and b4 at 110", kCastB17_4, 110, 0x59, {{}, {}, {}, step_to(2)}},
    {"b18, b11, b5 at 0", kCastB18_11_5, 0, 0x59, {{}, to(18), to(11), to(5)}},
    {"b18, b11, b5 at 160", kCastB18_11_5, 160, 0x59, {{}, step_to(1), step_to(3), {}}},
    {"b18, b11, b5 at 185", kCastB18_11_5, 185, 0x59, {{}, step_to(2), step_to(1), {}}},
    {"b18, b11, b5 at 200", kCastB18_11_5, 200, 0x59, {{}, {}, {}, step_to(2)}},
    {"b18, b11, b5 at 230", kCastB18_11_5, 230, 0x59, {{}, {}, {}, to(5)}},
};

class St19Event2StepsTest : public st19_fixture::St19Test {
 protected:
  St19Event2StepsTest() {
    declare_cast_works();
    declare_scene_records();
    // Twelve entries cover each script number the tests start, the highest being 7. The second
    // cells differ, 9 in A and 11 in B, so a mix-up of the channels shows.
    for (uint32_t n = 0; n < 12; ++n) {
      poke32(kTableA + 4 * n, script_a(n));
      poke32(kTableB + 4 * n, script_b(n));
      put_words(script_a(n), {0x007E0907});  // 7, 9, 126
      put_words(script_b(n), {0x007E0B08});  // 8, 11, 126
    }
    put_words(kOldScript, {0x007E0605});  // 5, 6, 126
  }
  // Slot and offset both enter the value, so a write to the wrong work shows. Bytes 9 and 10 come
  // to 129 and 136 for slot 1 and stay above 128 for the others, clear of the expected behaviours
  // and steps, which end at 18.
  static uint8_t pat(uint32_t k, uint32_t i) { return uint8_t(0x17 * k + 0x2B + 7 * i); }
  // Must run before each case, since the checks compare untouched bytes with this fill. The pose x
  // is set to -1000 in both its forms, halfword and 16.16 word, so that they agree before the
  // call.
  void fresh(uint8_t flags) {
    for (uint32_t i = 0; i < 1440; ++i) poke8(kPl + i, uint8_t(0x4B + 19 * i));
    poke16(kPl + 1080, uint16_t(-1000));
    poke32(kPoseWordX, uint32_t(-1000) << 16);
    for (uint32_t k = 1; k <= 3; ++k) {
      for (uint32_t i = 0; i < 64; ++i) poke8(kCast[k] + i, pat(k, i));
      poke8(kCast[k], flags);
      poke32(kCastSlots + 4 * k, kCast[k]);
    }
    // Both channels on the old script's cell 6 (index 1): a start shows
    // in every byte it writes.
    put_words(kFaceBlock, {kOldScript, kOldScript, 0x06010606});
    poke16(kFaceBlock + 12, 0x0106);
  }
  // The scene model's frame of what `play` does, stated before `run` calls
  // the routine.
  using model = st19_scene_model::memory_model<St19Event2StepsTest>;
  // The order matters: play works out the expected frame from the same memory the routine is about
  // to start from, so run has to come last.
  template <class Play, class Run>
  void modelled(Play play, Run run) {
    model md{this, {}};
    play(md);
    expect_scene(md);
    run();
  }
};

TEST_F(St19Event2StepsTest, EachStepCuesTheCastThePlayerAndTheFacesOnItsFrames) {
  for (const step2_case& c : kCases) {
    SCOPED_TRACE(c.name);
    fresh(c.flags);
    const uint8_t motion_before = peek8(kMotion);
    // Drops the calls of the cases before, or the placement in the first row would still be found
    // by the checks of later rows.
    import_calls.clear();
    poke32(kT, uint32_t(c.t));
    // A pose placement fills the 16.16 words from the pose halfwords.
    if (c.x != kKeep) expect_calls({{"func_80030150", {0x800B55D8, 0x800B55E8}}});
    modelled([&](model& md) {
      if (!st19_scene_model::event2_step(md, c.routine)) ADD_FAILURE() << "no model";
    }, [&] { call(c.routine, kEventState); });
    for (uint32_t k = 1; k <= 3; ++k) {
      SCOPED_TRACE(testing::Message() << "cast slot " << k);
      const slot_expect& e = c.slot[k];
      EXPECT_EQ(peek8(kCast[k] + 9), e.behaviour == kKeep ? pat(k, 9) : uint32_t(e.behaviour));
      EXPECT_EQ(peek8(kCast[k] + 10), e.step == kKeep ? pat(k, 10) : uint32_t(e.step));
      // Only bit value 2 may change: a hide turns 0x5B into 0x59 and a show turns 0x59 into 0x5B.
      const uint32_t flags = e.shown == kKeep ? c.flags : e.shown ? (c.flags | 2u) : (c.flags & ~2u);
      EXPECT_EQ(peek8(kCast[k]), flags);
      // Bytes 8 and 11 border the behaviour and step, so a store that is too wide or off by one is
      // caught here.
      EXPECT_EQ(peek8(kCast[k] + 8), pat(k, 8));
      EXPECT_EQ(peek8(kCast[k] + 11), pat(k, 11));
    }
    if (c.x == kKeep) {
      EXPECT_EQ(peek32(kPoseWordX), uint32_t(-1000) << 16);
      EXPECT_TRUE(calls_of("func_80030150").empty());
    } else {
      EXPECT_EQ(peek32(kPoseWordX), uint32_t(c.x) << 16);
      // A list of one value also proves that the placement was made exactly once.
      EXPECT_EQ(args_of("func_80030150", 0), vector<uint32_t>{0x800B55D8});
      EXPECT_EQ(args_of("func_80030150", 1), vector<uint32_t>{0x800B55E8});
    }
    EXPECT_EQ(peek8(kMotion), c.motion == kKeep ? motion_before : uint32_t(c.motion));
    EXPECT_EQ(peek32(kFaceBlock), c.a == kKeep ? kOldScript : script_a(uint32_t(c.a)));
    EXPECT_EQ(peek32(kFaceBlock + 4), c.b == kKeep ? kOldScript : script_b(uint32_t(c.b)));
    if (c.faces) {
      // A start and the step after it fall in the same call, so the second cell of the new script,
      // 9, is already in the player. With no start the old script is held by its 126 and the step
      // writes its cell 6.
      EXPECT_EQ(peek8(kFaceCells), c.a == kKeep ? 6u : 9u);
      EXPECT_EQ(peek8(kFaceCells + 1), c.b == kKeep ? 6u : 11u);
    } else {
      // A routine that does not step the faces leaves the fill, 3 and 22 here, which differs from
      // the cells 6, 9 and 11.
      EXPECT_EQ(peek8(kFaceCells), uint8_t(0x4B + 19 * 360));
      EXPECT_EQ(peek8(kFaceCells + 1), uint8_t(0x4B + 19 * 361));
    }
  }
}

TEST_F(St19Event2StepsTest, PlayerFaceStartsAndStepAtTheirOwnEntries) {
  fresh(0x59);
  poke8(kFaceBlock + 8, 0x44);
  modelled([](model& md) { md.player_start(0, 5); }, [this] { call(0x80111E84, 5); });
  EXPECT_EQ(peek32(kFaceBlock), script_a(5));
  // Read low byte first, this is 0 at +8, over the 0x44 put there, and 0xFF at +9, which is no
  // cell of the script, so the next step has a change to apply.
  EXPECT_EQ(peek16(kFaceBlock + 8), 0xFF00u);
  EXPECT_EQ(peek8(kFaceBlock + 10), 0u);
  EXPECT_EQ(peek32(kFaceBlock + 4), kOldScript);
  EXPECT_EQ(bytes(kFaceBlock + 11, 3), (std::vector<uint8_t>{6, 6, 1})) << "channel B kept";
  modelled([](model& md) { md.player_start(1, 7); }, [this] { call(0x80111EC0, 7); });
  EXPECT_EQ(peek32(kFaceBlock + 4), script_b(7));
  EXPECT_EQ(peek8(kFaceBlock + 11), 0u);
  EXPECT_EQ(peek8(kFaceBlock + 12), 0xFFu);
  EXPECT_EQ(peek8(kFaceBlock + 13), 0u);
  // Both channels move from index 0 to 1, so the player gets 9 and 11 and not the first cells 7
  // and 8.
  modelled([](model& md) { md.player_faces(); }, [this] { call(0x80111EFC); });
  EXPECT_EQ(peek8(kFaceCells), 9u);
  EXPECT_EQ(peek8(kFaceCells + 1), 11u);
  EXPECT_EQ(peek8(kFaceBlock + 10), 1u);
  EXPECT_EQ(peek8(kFaceBlock + 13), 1u);
  modelled([](model& md) { md.player_faces(); }, [this] { call(0x80111EFC); });  // both held on their 126
  // The entry after index 1 is 126, so the index stays where it is and the cell remains 9.
  EXPECT_EQ(peek8(kFaceBlock + 10), 1u);
  EXPECT_EQ(peek8(kFaceCells), 9u);
}

}  // namespace st19_event2_steps_test
