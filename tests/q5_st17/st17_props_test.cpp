// Stage 17's scene props and minor actors on their frame tables: the
// walker's step before its save, the drift prop's slide and spin-away,
// the spinner on the scene's signal, the timeline props' set-up by cut and
// their motions by the step's frames, the sparks in a short pool, the
// swaying actor's laps, the timed actors and the slide-back thresholds.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_props_test {

using st17_fixture::St17Test;
using port_test::expected_call;

constexpr uint32_t kWalker = 0x80100978, kDrift = 0x80100F10, kSpinner = 0x80102B28;
constexpr uint32_t kSceneInit = 0x80101534, kSparks = 0x80101990;
constexpr uint32_t kBobWobble = 0x801016B4, kMoveA = 0x801017A0, kApproach = 0x80101870;
constexpr uint32_t kSway = 0x80102D3C, kCutStep = 0x80103084, kFxStart = 0x80104F98,
                   kSlideBack = 0x801050C8;
constexpr uint32_t kProp = 0x8009F108;
constexpr uint32_t kSignal = 0x800C4C4F, kCut = 0x800C4C50, kStepFrames = 0x800C4C58;
constexpr uint32_t kFrameCounter = 0x1F800002;
constexpr uint32_t kFx = 0x80180000;
// The prop's work is the first slot of the 960-byte pool, whose id is 32.
constexpr uint32_t kSlot = 32;

class St17PropsTest : public St17Test {
 protected:
  St17PropsTest() {
    // The effects it spawns, 72-byte works outside the pools, over the
    // pattern.
    for (uint32_t k = 0; k < 32; ++k) {
      declare_work(kFx + 72 * k, 72);
      fill_pattern(kFx + 72 * k, 72);
    }
    record({"func_8002F9C4", "func_8002F9EC", "func_800322A8", "func_80032304", "func_80032488",
            "func_80032538", "func_800334C4", "func_80051B68", "func_8002FEA4"});
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (free_works == 0) return 0u;
      --free_works;
      const uint32_t w = kFx + 72 * (given++);
      as_allocated(w, false);  // as the allocator hands it out
      return w;
    });
    fresh_prop();
    poke8(kSignal, 0);
    poke32(kStepFrames, 0);
  }
  // The prop as the event's cast spawn makes it in its slot, over what the
  // slot held: in use, subtype 0, at (100, -20, 300) facing 0x200, its
  // state bytes +8..+19 as the allocator clears them.
  void fresh_prop() {
    fill_pattern(kProp, 960);
    poke8(kProp + 1, kSlot);
    as_cast_spawned(kProp, 0x2D, 0, 100, -20, 300, 0x200);
  }
  // A timeline prop as its set-up leaves it for cut 0: drawn, routine 1,
  // placed at (0, -8000, 0), its third angle 32, its model's scale and
  // colour.
  void timeline_prop_set_up() {
    fresh_prop();
    put_fields(kProp, {{0, 1, 3}, {9, 1, 1}, {20, 4, 0xE0C00000}, {24, 2, 0}, {88, 2, 32},
                       {344, 4, 0x02000200}, {348, 4, 0x42100200}});
  }
  // The old 8-byte groups a prop saves each frame, from the work as it was
  // before the frame: +20 to +44, +28 to +52, +84 to +92, +36 to +60.
  static std::vector<field_value> saved_groups(const std::vector<uint8_t>& before) {
    std::vector<field_value> out;
    for (uint32_t i = 0; i < 24; ++i) out.push_back({44 + i, 1, before[20 + i]});
    for (uint32_t i = 0; i < 8; ++i) out.push_back({92 + i, 1, before[84 + i]});
    return out;
  }
  uint32_t free_works = 0, given = 0;
  // The sparks the prop's spawn makes in the works it is given: spark i of
  // class 26 / 1, alive, owned by the prop's slot, numbered i.
  void expect_sparks(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
      expect_effect(kFx + 72 * i,
                    merged({handed_out(false), {{0, 1, 1}, {2, 2, 0x011A}, {12, 1, kSlot}, {13, 1, i}}}));
  }
  static uint32_t h(int v) { return uint32_t(v) & 0xFFFF; }
  // The model set-up's scale and colour quad.
  static std::vector<field_value> quad() { return {{344, 4, 0x02000200}, {348, 4, 0x42100200}}; }
  static void add(std::vector<field_value>& f, const std::vector<field_value>& more) {
    f.insert(f.end(), more.begin(), more.end());
  }
  // One call of `routine` on the prop with its calls and whole effect.
  void frame(uint32_t routine, std::vector<expected_call> calls, std::vector<field_value> fields) {
    expect_calls(calls);
    expect_effect(kProp, fields);
    call(routine, kProp);
  }
};

TEST_F(St17PropsTest, TheWalkerStepsBeforeItSavesItsPlace) {
  const struct {
    uint8_t direction;
    int dx, dz;
  } cases[] = {{1, 1, 0}, {2, 0, -6}, {3, 0, 2}, {4, 0, 0}};
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.direction));
    put_halves(kProp + 20, {100, 0, 100});
    poke8(kProp + 12, c.direction);
    const std::vector<uint8_t> before = bytes(kProp, 960);
    // The step, then the saved place is the stepped one.
    std::vector<field_value> fields = saved_groups(before);
    add(fields, {{20, 2, h(100 + c.dx)}, {24, 2, h(100 + c.dz)}, {44, 2, h(100 + c.dx)}, {48, 2, h(100 + c.dz)}});
    std::vector<expected_call> calls;
    if (first) {
      // Set up once: drawn, the in-use flag kept.
      calls = {{"func_8002F9C4", {kProp, 0}}, {"func_800322A8", {kProp, 0, 0}}};
      add(fields, quad());
      add(fields, {{0, 1, 0x03}, {10, 1, 1}});
    }
    calls.push_back({"func_80032488", {kProp}});
    frame(kWalker, calls, fields);
    first = false;
  }
}

// The carrier moves -5 a frame along x and takes the actor of cast slot 2
// along; an empty slot is skipped.
TEST_F(St17PropsTest, TheCarrierSkipsAnEmptyCastSlot) {
  record({"func_80053158"});
  std::vector<field_value> fields = saved_groups(bytes(kProp, 960));
  add(fields, quad());
  add(fields, {{0, 1, 3}, {8, 1, 1}, {12, 2, 0}, {68, 4, 0}, {72, 2, 0}, {120, 4, 0}});
  // Animation 0 from its first frame.
  frame(0x8010130C, {{"func_8002F9EC", {kProp, 0}}, {"func_800322A8", {kProp, 0, 0}}}, fields);
  put_halves(kProp + 20, {100, -20, 300});
  poke32(0x800C4C74, 0);
  // 5 back along x, the 16.16 place from the old one; no actor to carry.
  fields = saved_groups(bytes(kProp, 960));
  add(fields, {{20, 2, 95}, {28, 4, 95u << 16}, {32, 4, uint32_t(-20) << 16}, {36, 4, 300u << 16}});
  frame(0x8010130C, {{"func_80032488", {kProp}}}, fields);
  poke32(0x800C4C74, 0x8009F4C8);
  fields = saved_groups(bytes(kProp, 960));
  add(fields, {{20, 2, 90}, {28, 4, 90u << 16}, {32, 4, uint32_t(-20) << 16}, {36, 4, 300u << 16}});
  frame(0x8010130C, {{"func_80053158", {0x8009F4C8, kProp}}, {"func_80032488", {kProp}}}, fields);
}

// State 2 slides x by exactly 12 with a clean 16.16 x; state 4 from zeroed
// counters reaches -810 on both speeds after 60 frames and has turned
// -192 after 64.
TEST_F(St17PropsTest, TheDriftPropSlidesAndSpinsAway) {
  const std::vector<expected_call> draw = {{"func_80051B68", {kProp, 1, uint32_t(-1), 0}}};
  // The set-up: speeds -270, animation 1 started at once from frame 46.
  std::vector<field_value> fields = saved_groups(bytes(kProp, 960));
  add(fields, quad());
  add(fields, {{0, 1, 3}, {8, 1, 1}, {12, 2, 0}, {68, 2, h(-270)}, {72, 2, h(-270)}, {120, 4, 0},
               {172, 1, 1}, {173, 1, 1}});
  frame(kDrift, {{"func_8002F9EC", {kProp, 0}}, {"func_800322A8", {kProp, 1, 46}}, draw[0]}, fields);
  // State 2 slides x by exactly 12 with a clean 16.16 x.
  poke8(kProp + 8, 2);
  put_halves(kProp + 20, {30, 0, 0});
  poke32(kProp + 28, 0x001E8000);
  fields = saved_groups(bytes(kProp, 960));
  add(fields, {{20, 2, 42}, {28, 4, 0x002A0000}});
  frame(kDrift, {{"func_80032488", {kProp}}, draw[0]}, fields);
  // State 4 from zeroed counters: -3 a turn for 64 frames, -9 on both
  // speeds for 60, a move every frame, the animation posed.
  poke8(kProp + 8, 4);
  poke16(kProp + 88, 1000);
  int fwd = -270, side = -270, angle = 1000;
  for (uint32_t i = 0; i < 70; ++i) {
    SCOPED_TRACE(i);
    fields = saved_groups(bytes(kProp, 960));
    if (i < 64) add(fields, {{12, 1, i + 1}, {88, 2, h(angle -= 3)}});
    if (i < 60) {
      fwd -= 9, side -= 9;
      add(fields, {{13, 1, i + 1}, {68, 2, h(fwd)}, {72, 2, h(side)}});
    }
    frame(kDrift,
          {{"func_8002FEA4", {kProp, uint32_t(fwd), 0, uint32_t(side)}}, {"func_80032538", {kProp}},
           {"func_800334C4", {kProp}}, draw[0]},
          fields);
  }
  EXPECT_EQ(fwd, -810);
  EXPECT_EQ(angle, 1000 - 192);
}

// The second drift prop's states on a pattern-filled work: the set-up,
// the animation in place, the sideways move, the turn away with its two
// counters on both sides of their limits, the posed animation, nothing in
// an unknown state; the draw list entry in every state; +173 keeps +172.
TEST_F(St17PropsTest, TheSecondDriftPropMovesTurnsAwayAndPoses) {
  const struct {
    const char* what;
    uint8_t state, count12, count13;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
  } rows[] = {
      {"set-up", 0, 5, 5,
       {{"func_8002F9EC", {kProp, 0}}, {"func_800322A8", {kProp, 1, 46}}},
       {{0, 1, 0x93}, {8, 1, 1}, {68, 2, 0}, {72, 2, 192}, {120, 4, 0},
        {344, 4, 0x02000200}, {348, 4, 0x42100200}}},
      {"in place", 1, 5, 5, {{"func_80032488", {kProp}}}, {}},
      {"sideways", 2, 5, 5, {{"func_8002FEA4", {kProp, 40, 0, uint32_t(-25)}},
                             {"func_80032488", {kProp}}}, {}},
      {"turning, both counters running", 3, 63, 59,
       {{"func_8002FEA4", {kProp, 32, 0, uint32_t(-9)}}, {"func_80032538", {kProp}},
        {"func_800334C4", {kProp}}},
       {{12, 1, 64}, {13, 1, 60}, {68, 2, 32}, {72, 2, uint16_t(-9)}, {88, 2, 0x0E13}}},
      {"turning, both counters done", 3, 64, 60,
       {{"func_8002FEA4", {kProp, 40, 0, uint32_t(-25)}}, {"func_80032538", {kProp}},
        {"func_800334C4", {kProp}}},
       {}},
      {"posed", 4, 5, 5, {{"func_80032538", {kProp}}, {"func_800334C4", {kProp}}}, {}},
      {"state 5", 5, 5, 5, {}, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    fill_pattern(kProp, 960);
    put_fields(kProp, {{0, 1, 0x91}, {8, 1, r.state}, {12, 1, r.count12}, {13, 1, r.count13},
                       {68, 2, 40}, {72, 2, uint16_t(-25)}, {88, 2, 0x0E10}});
    const std::vector<uint8_t> before = bytes(kProp, 960);
    std::vector<port_test::expected_call> calls = r.calls;
    calls.push_back({"func_80051B68", {kProp, 1, uint32_t(-1), 0}});
    expect_calls(calls);
    call(0x80101130, kProp);
    std::vector<field_value> writes = saved_groups(before);
    writes.push_back({173, 1, before[172]});
    writes.insert(writes.end(), r.writes.begin(), r.writes.end());
    EXPECT_TRUE(writes_only(kProp, before, writes));
  }
}

// The first drift prop waits in states 1 and 3 and any unknown one: only
// its animation runs, a tick when +172 equals +173, else animation 1
// from frame 46 with +173 taking +172; the carrier's state 2 only
// animates and its unknown states do nothing; the spinner past state 6
// keeps its angle and animates posed.
TEST_F(St17PropsTest, ThePropsWaitingStatesOnlyAnimate) {
  const struct {
    const char* what;
    uint32_t routine;
    uint8_t state, anim, prev;
    std::vector<port_test::expected_call> calls;
    bool copies_anim, takes_anim;
  } rows[] = {
      {"drift prop, state 1", kDrift, 1, 3, 3,
       {{"func_80032488", {kProp}}, {"func_80051B68", {kProp, 1, uint32_t(-1), 0}}}, false,
       false},
      {"drift prop, state 3", kDrift, 3, 3, 3,
       {{"func_80032488", {kProp}}, {"func_80051B68", {kProp, 1, uint32_t(-1), 0}}}, false,
       false},
      {"drift prop, state 5, a new animation", kDrift, 5, 3, 7,
       {{"func_800322A8", {kProp, 1, 46}}, {"func_80051B68", {kProp, 1, uint32_t(-1), 0}}},
       false, true},
      {"carrier, state 2", 0x8010130C, 2, 3, 7, {{"func_80032488", {kProp}}}, false, false},
      {"carrier, state 3", 0x8010130C, 3, 3, 7, {}, false, false},
      {"spinner, state 7", kSpinner, 7, 3, 7,
       {{"func_80032538", {kProp}}, {"func_800334C4", {kProp}}}, true, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    fill_pattern(kProp, 960);
    put_fields(kProp, {{8, 1, r.state}, {172, 1, r.anim}, {173, 1, r.prev}});
    const std::vector<uint8_t> before = bytes(kProp, 960);
    expect_calls(r.calls);
    call(r.routine, kProp);
    std::vector<field_value> writes = saved_groups(before);
    if (r.copies_anim || r.takes_anim) writes.push_back({173, 1, r.anim});
    EXPECT_TRUE(writes_only(kProp, before, writes));
  }
}

// The spinner goes on only when the signal names its next state; state 3
// holds its angle at 500.
TEST_F(St17PropsTest, TheSpinnerFollowsTheSignalOnly) {
  const std::vector<expected_call> posed = {{"func_80032538", {kProp}}, {"func_800334C4", {kProp}}};
  // The set-up: the first model (subtype 1), angle -319, animation 0 posed;
  // drawn, the in-use flag kept.
  std::vector<field_value> fields = saved_groups(bytes(kProp, 960));
  add(fields, quad());
  add(fields, {{0, 1, 0x03}, {3, 1, 1}, {8, 1, 1}, {88, 2, h(-319)}, {120, 4, 0}, {172, 1, 0}, {173, 1, 0xFF}});
  frame(kSpinner,
        {{"func_8002F9C4", {kProp, kProp + 3}}, {"func_80032304", {kProp, 0, 0}}, {"func_800334C4", {kProp}}},
        fields);
  for (uint32_t sig : {0u, 2u, 3u, 4u}) {
    SCOPED_TRACE(sig);
    poke8(kSignal, sig);
    const std::vector<uint8_t> before = bytes(kProp, 960);
    fields = saved_groups(before);
    fields.push_back({173, 1, before[172]});
    frame(kSpinner, posed, fields);
  }
  const struct {
    uint32_t signal, state;
    int angle;
  } steps[] = {{1, 2, -319}, {0, 2, -256}, {2, 3, -193}, {3, 4, 500}, {0, 4, 329},
               {4, 5, 158},  {4, 6, -13},  {4, 6, -184}};
  for (const auto& st : steps) {
    SCOPED_TRACE(testing::Message() << st.signal << " " << st.state);
    poke8(kSignal, st.signal);
    const std::vector<uint8_t> before = bytes(kProp, 960);
    fields = saved_groups(before);
    std::vector<expected_call> calls = posed;
    if (before[8] == 5) {
      // State 5: the second model (subtype 0) set up again, animation 0 posed.
      calls = {{"func_8002F9C4", {kProp, kProp + 3}}, {"func_80032304", {kProp, 0, 0}}, {"func_800334C4", {kProp}}};
      add(fields, quad());
      add(fields, {{3, 1, 0}, {120, 4, 0}, {172, 1, 0}, {173, 1, 0xFF}});
    } else {
      fields.push_back({173, 1, before[172]});
    }
    add(fields, {{8, 1, st.state}, {88, 2, h(st.angle)}});
    frame(kSpinner, calls, fields);
  }
}

TEST_F(St17PropsTest, TheTimelinePropSetsUpByTheCut) {
  free_works = 30;
  const struct {
    uint8_t cut;
    int angle;
    uint32_t routine, sparks;
  } cases[] = {{0, 32, 1, 0}, {5, 7, 2, 24}, {7, 7, 3, 24}, {10, 64, 4, 0}, {3, 7, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.cut));
    fresh_prop();
    poke16(kProp + 88, 7);  // a third angle apart from the cuts' own, to show which keep it
    poke8(kCut, c.cut);
    free_works = 30;
    given = 0;
    std::vector<expected_call> calls;
    for (uint32_t k = 0; k < c.sparks; ++k) calls.push_back({"func_80031618"});
    calls.push_back({"func_8002F9EC", {kProp, kProp + 3}});
    calls.push_back({"func_800322A8", {kProp, 0, 0}});
    std::vector<field_value> fields = quad();
    add(fields, {{0, 1, 3}, {9, 1, c.routine}, {20, 4, 0xE0C00000}, {24, 2, 0}, {88, 2, h(c.angle)}});
    expect_sparks(c.sparks);
    frame(kSceneInit, calls, fields);
    EXPECT_EQ(given, c.sparks);
  }
}

// With 20 free works only 20 sparks exist, numbered as they were asked.
TEST_F(St17PropsTest, SparksFillAShortPoolAndSkipNumbers) {
  free_works = 20;
  expect_sparks(20);
  frame(kSparks, std::vector<expected_call>(24, expected_call{"func_80031618"}), {});
  EXPECT_EQ(given, 20u);
  EXPECT_EQ(free_works, 0u);
  EXPECT_EQ(peek16(kFx + 2), 0x011Au);
  EXPECT_EQ(peek8(kFx), 1u);
  EXPECT_EQ(peek8(kFx + 12), kSlot);
  EXPECT_EQ(peek8(kFx + 13), 0u);
  EXPECT_EQ(peek8(kFx + 72 * 19 + 13), 19u);
}

TEST_F(St17PropsTest, TimelineMotionsFollowTheStepsFrames) {
  put_words(0x8011AF0C, {0x00020001, 0x00040003});
  poke16(kFrameCounter, 0);
  poke16(0x800BBCF8, 0x0C00);  // wave(0) = 3
  // The prop as its set-up left it, its counter +12 as the allocator
  // cleared it. The wobble counts up only at exactly t = 10; each frame y
  // rises by the wave and, while counting, the angle turns by the wobble
  // table's entry.
  timeline_prop_set_up();
  const struct {
    int t;
    uint32_t count;
    int y, angle;
  } wobble[] = {{10, 1, -7997, 33}, {11, 1, -7994, 34}, {12, 1, -7991, 35}, {25, 0, -7988, 35}};
  for (const auto& c : wobble) {
    SCOPED_TRACE(c.t);
    poke32(kStepFrames, uint32_t(c.t));
    frame(kBobWobble, {}, {{12, 1, c.count}, {22, 2, h(c.y)}, {88, 2, h(c.angle)}});
  }
  const struct {
    int t, turn, dx;
  } move_a[] = {{23, -4, 0}, {24, 6, 10}, {55, 6, 10}, {56, 0, 20}};
  for (const auto& c : move_a) {
    SCOPED_TRACE(c.t);
    timeline_prop_set_up();
    poke32(kStepFrames, uint32_t(c.t));
    frame(kMoveA, {}, {{88, 2, h(32 + c.turn)}, {20, 2, h(c.dx)}});
  }
  // Placed on the first call without a step (its heading and third angle
  // cleared); the step on the next.
  timeline_prop_set_up();
  frame(kApproach, {}, {{84, 2, 0}, {86, 2, 0}, {88, 2, 0}, {20, 4, 0xF8300000}, {10, 1, 1}, {24, 2, h(-1232)}});
  frame(kApproach, {}, {{24, 2, h(-1264)}});
}

// Entry 56 first, 57 next; laps 0 and 1 wrap after 67; lap 2 runs to 102
// and that frame sets state 2.
TEST_F(St17PropsTest, TheSwayingActorRunsItsLaps) {
  for (uint32_t i = 0; i < 103; ++i) poke16(0x8011AF58 + 2 * i, 1000 + i);
  const std::vector<expected_call> tick_posed = {{"func_80032538", {kProp}}, {"func_800334C4", {kProp}}};
  // The set-up and entry 56; animation 0 started posed; drawn, the in-use
  // flag kept.
  std::vector<uint8_t> before = bytes(kProp, 960);
  std::vector<field_value> fields = saved_groups(before);
  add(fields, quad());
  add(fields, {{0, 1, 0x03}, {3, 1, 1}, {8, 1, 1}, {12, 2, 0x0100}, {14, 1, 57}, {15, 1, 0}, {88, 2, h(1056 - 546)},
               {120, 4, 0}, {172, 1, 0}, {173, 1, 0xFF}});
  frame(kSway,
        {{"func_8002F9C4", {kProp, kProp + 3}}, {"func_80032304", {kProp, 0, 0}}, {"func_800334C4", {kProp}}},
        fields);
  // Entries 57 to 67 (lap 0), 0 to 67 (lap 1), 0 to 102 (lap 2): one a
  // frame, posed ticks; the frame of entry 102 sets state 2.
  uint32_t index = 57, lap = 0;
  for (int n = 0; n < 11 + 68 + 103; ++n) {
    SCOPED_TRACE(n);
    before = bytes(kProp, 960);
    fields = saved_groups(before);
    fields.push_back({173, 1, before[172]});
    fields.push_back({88, 2, h(int(1000 + index) - 546)});
    uint32_t next = index + 1;
    if (lap < 2 && next == 68) {
      next = 0;
      ++lap;
      fields.push_back({15, 1, lap});
    }
    if (lap >= 2 && next == 103) fields.push_back({8, 1, 2});
    fields.push_back({14, 1, next});
    frame(kSway, tick_posed, fields);
    index = next;
  }
  EXPECT_EQ(peek8(kProp + 8), 2u);
  // State 2: animation 8 from frame 0, unposed.
  before = bytes(kProp, 960);
  fields = saved_groups(before);
  add(fields, {{173, 1, before[172]}, {12, 2, 0}, {172, 1, 8}, {8, 1, 3}});
  frame(kSway, {{"func_800322A8", {kProp, 8, 0}}}, fields);
  before = bytes(kProp, 960);
  fields = saved_groups(before);
  fields.push_back({173, 1, before[172]});
  frame(kSway, {{"func_80032488", {kProp}}}, fields);
  // Frame marker 8: the second model, animation 8 from frame 8.
  poke8(kProp + 164, 8);
  before = bytes(kProp, 960);
  fields = saved_groups(before);
  add(fields, quad());
  add(fields, {{3, 1, 0}, {8, 1, 4}, {12, 1, 8}, {120, 4, 0}, {172, 1, 8}, {173, 1, 0xFF}});
  frame(kSway, {{"func_8002F9C4", {kProp, kProp + 3}}, {"func_800322A8", {kProp, 8, 8}}}, fields);
}

// State 2 with animation 8 already asked for keeps it running (a tick, no
// start); states 4 and above only tick, with the posing flag's tick when
// it is set.
TEST_F(St17PropsTest, TheSwayingActorKeepsARunningAnimationAndLaterOnlyTicks) {
  const struct {
    uint8_t state, anim, posing;
    std::vector<port_test::expected_call> calls;
    uint8_t state_after;
  } cases[] = {
      {2, 8, 1, {{"func_80032488", {kProp}}}, 3},
      {4, 3, 0, {{"func_80032488", {kProp}}}, 4},
      {200, 3, 1, {{"func_80032538", {kProp}}, {"func_800334C4", {kProp}}}, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.state));
    poke8(kProp + 8, c.state);
    poke8(kProp + 172, c.anim);
    poke8(kProp + 13, c.posing);
    poke8(kProp + 12, 5);
    const std::vector<uint8_t> before = bytes(kProp, 960);
    std::vector<field_value> fields = saved_groups(before);
    fields.push_back({173, 1, c.anim});
    if (c.state == 2) add(fields, {{12, 2, 0}, {172, 1, 8}, {8, 1, 3}});
    frame(kSway, c.calls, fields);
  }
}

TEST_F(St17PropsTest, TimedActorsFollowTheEventTimer) {
  // Animation 2 restarts at 20 and 80, 3 at 100; a tick every frame.
  const struct {
    uint32_t t;
    int anim;
  } steps[] = {{19, -1}, {20, 2}, {50, -1}, {80, 2}, {100, 3}};
  for (const auto& st : steps) {
    SCOPED_TRACE(st.t);
    poke32(kStepFrames, st.t);
    std::vector<expected_call> calls;
    if (st.anim >= 0) calls.push_back({"func_800322A8", {kProp, uint32_t(st.anim), 0}});
    calls.push_back({"func_80032488", {kProp}});
    frame(kCutStep, calls, {});
  }
  free_works = 4;
  poke32(kStepFrames, 15);
  poke8(kProp + 9, 5);  // not the set-up byte
  // Set up once with four of the six effects; the count of frames at 15.
  std::vector<expected_call> calls = {{"func_8002F9C4", {kProp, 0}}, {"func_800322A8", {kProp, 0, 0}}};
  for (int k = 0; k < 6; ++k) calls.push_back({"func_80031618"});
  std::vector<field_value> fields = quad();
  add(fields, {{0, 1, 3}, {10, 1, 1}, {12, 1, 1}});
  // The four effects given: class 26 / 0, alive, owned by the actor's slot,
  // numbered 1, 1, 2, 2 in allocation order.
  const uint32_t numbers[] = {1, 1, 2, 2};
  for (uint32_t i = 0; i < 4; ++i)
    expect_effect(kFx + 72 * i,
                  merged({handed_out(false), {{0, 1, 1}, {2, 2, 26}, {12, 1, kSlot}, {13, 1, numbers[i]}}}));
  frame(kFxStart, calls, fields);
  frame(kFxStart, {}, {{12, 1, 2}});
  EXPECT_EQ(given, 4u);
  EXPECT_EQ(peek8(kFx + 72 * 2 + 13), 2u);
  EXPECT_EQ(peek8(kFx + 72 * 3 + 13), 2u);
  EXPECT_EQ(peek16(kFx + 2), 26u);
}

// Thresholds 7680 + 944 per index at speeds -20 + 4 per index; below the
// threshold the speed rises by 8 a frame, -7 to -1 stop at once; index 5
// never changes its speed.
TEST_F(St17PropsTest, TheSlideBackActorStopsAtItsIndexsPoint) {
  const struct {
    int index, threshold, speed;
  } cases[] = {{0, 7680, -20}, {1, 8624, -16}, {2, 9568, -12}, {3, 10512, -8}, {4, 11456, -4}};
  auto setup_fields = [](const std::vector<uint8_t>& before) {
    std::vector<field_value> f = saved_groups(before);
    add(f, {{0, 1, 0x43}, {8, 1, 1}, {9, 1, 0}, {120, 4, 0}, {172, 1, 0}, {173, 1, 0xFF}, {344, 2, 3072},
            {346, 2, 3072}, {348, 2, 3072}, {350, 2, 0x4210}});
    return f;
  };
  const std::vector<expected_call> setup_calls = {{"func_8002F9C4", {kProp, 0}}, {"func_800322A8", {kProp, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    fresh_prop();
    poke8(kProp + 12, uint32_t(c.index));
    poke16(kProp + 24, uint32_t(c.threshold + 1));
    // Beyond the point: the index's speed.
    int z = c.threshold + 1 + c.speed;
    std::vector<field_value> fields = setup_fields(bytes(kProp, 960));
    add(fields, {{72, 2, h(c.speed)}, {24, 2, h(z)}, {36, 4, uint32_t(z) << 16}});
    frame(kSlideBack, setup_calls, fields);
    // At or below it: 8 slower a frame, -7 to -1 stopped at once.
    const int speed = c.speed >= -8 ? 0 : c.speed + 8;
    z += speed;
    const std::vector<uint8_t> before = bytes(kProp, 960);
    fields = saved_groups(before);
    add(fields, {{173, 1, before[172]}, {72, 2, h(speed)}, {24, 2, h(z)}, {36, 4, uint32_t(z) << 16}});
    frame(kSlideBack, {{"func_80032488", {kProp}}}, fields);
  }
  // Index 5 never changes its speed.
  fresh_prop();
  poke8(kProp + 12, 5);
  poke16(kProp + 24, 20000);
  std::vector<field_value> fields = setup_fields(bytes(kProp, 960));
  add(fields, {{72, 2, 0}, {36, 4, 20000u << 16}});
  frame(kSlideBack, setup_calls, fields);
}

}  // namespace st17_props_test
