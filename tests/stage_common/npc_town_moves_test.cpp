// The town people's moving behaviours, run through q5_st04's step
// dispatchers with the step tables seeded with the real step addresses
// (synthetic image loaded; `rand` scripted): idle and pacing, shuttle and
// wander, and the choice steps of q5_st04, q5_st06, q5_st0F and q5_st12 at
// their own rows.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/matrix_standins.h"
#include "tests/support/stage_library_test.h"

namespace npc_town_moves_test {

constexpr uint32_t kWork = 0x8009F4C8;  // 960-byte pool, slot 1
constexpr uint32_t kWalkSpeeds = 0x8010C6C0;
constexpr uint32_t kPlayerX = 0x800B51C4;
constexpr uint32_t kPlayerZ = 0x800B51C8;

// The dispatchers and their step tables with the steps.
constexpr uint32_t kIdle = 0x80102534;
constexpr uint32_t kPace = 0x801026D8;
constexpr uint32_t kShuttle = 0x80102DC4;
constexpr uint32_t kWander = 0x80103400;
struct steps {
  uint32_t table;
  std::vector<uint32_t> routines;
};
const steps kStepTables[] = {
    {0x8010C76C, {0x80102570, 0x801025E0, 0x80102654, 0x801026BC}},
    {0x8010C7BC,
     {0x80102714, 0x8010276C, 0x801028D0, 0x801029B4, 0x801029DC, 0x80102A58, 0x80102AD4,
      0x80102B38, 0x80102C20, 0x80102CDC, 0x80102D80}},
    {0x8010C858, {0x80102E00, 0x80102E34, 0x80102FA0, 0x80103174, 0x801032A4, 0x801032CC, 0x80103374}},
    {0x8010C8B4, {0x8010343C, 0x80103498, 0x801036C0, 0x80103860, 0x80103888, 0x80103930, 0x80103994}},
};

// The walks ask the overlay's compiled nearness test, which reads the
// player's seeded position; its point ahead comes from the matrix stand-ins.
class NpcTownMovesTest : public matrix_standins::WithMatrices<port_test::StageLibraryTest> {
 protected:
  NpcTownMovesTest()
      : WithMatrices(std::vector<const port::module_def*>{&q5_st04::kModule, &q5_st06::kModule,
                                                         &q5_st0f::kModule, &q5_st12::kModule}) {
    answer_import("rand", [this](const port_test::import_call&) {
      EXPECT_FALSE(draws.empty()) << "an unscripted rand";
      if (draws.empty()) return 0u;
      const uint32_t r = draws.front();
      draws.pop_front();
      return r;
    });
    // The difference target - heading, wrapped to -2048..2047, limited to
    // the rate either way.
    answer_import("func_80031D5C", [](const port_test::import_call& c) {
      int32_t d = ((int32_t(c.args[0]) - int32_t(c.args[1])) & 0xFFF);
      if (d >= 2048) d -= 4096;
      const int32_t r = int16_t(c.args[2]);
      if (d > r) d = r;
      if (d < -r) d = -r;
      return uint32_t(d);
    });
    // A step moves the person by the test's step.
    answer_import("func_8002FEA4", [this](const port_test::import_call&) {
      poke16(kWork + 20, peek16(kWork + 20) + step_x);
      poke16(kWork + 24, peek16(kWork + 24) + step_z);
      return 0u;
    });
    load(&q5_st04::kModule);
    for (const steps& s : kStepTables)
      for (size_t i = 0; i < s.routines.size(); ++i) poke32(s.table + 4 * i, s.routines[i]);
    poke8(kWalkSpeeds + 40, 24);
    poke8(kWalkSpeeds + 42, 20);
    poke8(kWalkSpeeds + 73, 18);
  }

  // A person of the class at (1000, 50, -2000), home there, heading 512,
  // over what its slot held (the kit's pattern), as its set-up leaves it:
  // state 1, step 0, still, its angles, timer and leg words cleared, the
  // pad after its place copied into its home, ready to talk within 5000,
  // no animation asked for or at its end.
  void place(uint32_t cls, uint32_t flags = 0) {
    fill_pattern(kWork, 960);
    poke8(kWork + 2, cls);
    poke8(kWork + 13, flags);
    put_fields(kWork, {{8, 1, 1}, {9, 1, flags & 7}, {10, 1, 0}, {68, 2, 0}, {70, 2, 0},
                       {72, 2, 0}, {84, 2, 0}, {88, 2, 0}, {110, 2, 0}, {167, 1, 0},
                       {172, 2, 0}, {840, 2, 2}, {848, 2, 0}, {860, 2, 0}, {862, 2, 0},
                       {864, 2, 0}, {866, 2, 0}, {868, 2, 0}, {870, 2, 0}, {872, 2, 5000}});
    put_halves(kWork + 20, {1000, 50, -2000, 0x5C});
    put_halves(kWork + 852, {1000, 50, -2000, 0x5C});
    poke16(kWork + 86, 512);
    poke16(kWork + 850, 512);
    player_ahead(false);
  }
  // The walks' test looks 64 units ahead with half size 100: for the person
  // at (1000, -2000) facing 512 (an eighth turn from -z toward -x) that
  // point is (954, -2046) in whole units. Not ahead, the player stands 200
  // units behind the person.
  void player_ahead(bool ahead) {
    poke16(kPlayerX, ahead ? 954 : 1000);
    poke16(kPlayerZ, uint32_t(ahead ? -2046 : -1800));
  }
  void at_step(uint32_t s) { poke8(kWork + 10, s); }
  uint32_t step() { return peek8(kWork + 10); }
  uint32_t anim() { return peek8(kWork + 172); }
  void anim_ends(bool ended) { poke8(kWork + 167, ended ? 0x80 : 0x00); }
  uint32_t moves() { return uint32_t(calls_of("func_8002FEA4").size()); }

  // One frame through a dispatcher: it calls the step its table holds for
  // the current sub-state with the work, and the whole effect on the work.
  void frame(uint32_t dispatcher, std::vector<field_value> fields) {
    const size_t t = dispatcher == kIdle    ? 0
                     : dispatcher == kPace  ? 1
                     : dispatcher == kShuttle ? 2
                                              : 3;
    expect_calls({{kStepTables[t].routines.at(step()), {kWork}}});
    expect_effect(kWork, std::move(fields));
    EXPECT_EQ(call(dispatcher, kWork), 0u);
  }
  // One call of a step itself: its draws and its whole effect.
  void step_frame(uint32_t routine, size_t draws_made, std::vector<field_value> fields) {
    expect_calls(std::vector<port_test::expected_call>(draws_made, {"rand", {}}));
    expect_effect(kWork, std::move(fields));
    EXPECT_EQ(call(routine, kWork), 0u);
  }

  std::deque<uint32_t> draws;
  int32_t step_x = 0, step_z = 0;
};

// ---- idle ----------------------------------------------------------------------------------

TEST_F(NpcTownMovesTest, IdleWaitsAndGesturesByClass) {
  struct {
    uint32_t cls;
    uint32_t gesture, hold;
    bool second_gesture;
  } cases[] = {{73, 8, 120, true}, {40, 8, 1, false}, {42, 9, 1, false}, {17, 1, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.cls);
    place(c.cls);
    poke8(kWork + 14, 0x06);  // row 2 of the wait table
    poke8(0x8010C77C + 32 + 5, 3);
    draws = {5};
    // Stand (class 17's stand animation is 1).
    frame(kIdle, {{172, 1, c.cls == 17 ? 1u : 0u}, {848, 2, 3}, {10, 1, 1}});
    frame(kIdle, {{848, 2, 2}});
    frame(kIdle, {{848, 2, 1}});
    frame(kIdle, {{848, 2, c.hold}, {172, 1, c.gesture}, {10, 1, 2}});
    anim_ends(true);
    // The hold runs before the end is watched.
    for (uint32_t f = 1; f < c.hold; ++f) frame(kIdle, {{848, 2, c.hold - f}});
    if (c.second_gesture) {
      frame(kIdle, {{848, 2, 0}, {172, 1, 9}, {10, 1, 3}});
      anim_ends(false);
      frame(kIdle, {});
      anim_ends(true);
      frame(kIdle, {{10, 1, 0}});
    } else {
      frame(kIdle, {{848, 2, 0}, {10, 1, 0}});
    }
  }
}

TEST_F(NpcTownMovesTest, ACounterOfZeroWrapsInsteadOfEnding) {
  for (uint32_t wait : {0x801029B4u, 0x801032A4u, 0x80103860u}) {
    SCOPED_TRACE(testing::Message() << std::hex << wait);
    place(40);
    at_step(3);
    poke16(kWork + 848, 0);
    step_frame(wait, 0, {{848, 2, 0xFFFF}});  // 65535 frames to go
    poke16(kWork + 848, 1);
    step_frame(wait, 0, {{848, 2, 0}, {10, 1, 1}});
  }
}

// ---- pacing --------------------------------------------------------------------------------

TEST_F(NpcTownMovesTest, PacingChoosesByItsFlagsRowAndTurnsBackOnlyOnceTheLegBegan) {
  struct {
    uint32_t flags, choice;
    int32_t left, direction;
    uint32_t step_after, anim_after, frames_table;
    int32_t target;
  } cases[] = {
      {0x00, 0, 40, 0, 2, 1, 0x8010C828, -1},    // walk on
      {0x10, 1, 40, 0, 3, 0, 0x8010C838, -1},    // stand
      {0x20, 2, 40, 0, 1, 7, 0x8010C828, -1},    // turn back before the leg began: ignored
      {0x30, 2, 39, 0, 4, 1, 0x8010C848, 2560},  // outbound: face home
      {0x30, 2, 10, 1, 4, 1, 0x8010C848, 512},   // homebound: face out
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " choice " << c.choice << " left "
                                    << c.left);
    place(40, c.flags | 1);
    poke8(kWork + 172, 7);
    poke8(kWork + 14, 5);
    // Step 0: the leg of 40 frames, at the walk speed of the class.
    frame(kPace, {{860, 2, 0}, {862, 2, 40}, {870, 2, 40}, {70, 2, 0}, {68, 2, 24}, {10, 1, 1}});
    poke16(kWork + 862, uint32_t(c.left));
    poke16(kWork + 860, uint32_t(c.direction));
    poke16(kWork + 100, 0x7777);
    poke8(0x8010C7E8 + c.flags + 9, c.choice);
    poke8(c.frames_table + 4, 33);
    draws = {9, 4};
    // A new counter either way.
    std::vector<field_value> f = {{10, 1, c.step_after}, {172, 1, c.anim_after}, {848, 2, 33}};
    if (c.choice == 0) f.push_back({68, 2, 24});
    if (c.target >= 0) f.push_back({100, 2, uint32_t(c.target)});
    frame(kPace, f);
    EXPECT_EQ(step(), c.step_after);
    EXPECT_EQ(anim(), c.anim_after);
    EXPECT_EQ(peek16(kWork + 848), 33u) << "a new counter either way";
    EXPECT_EQ(peek_s16(kWork + 100), c.target < 0 ? 0x7777 : c.target);
  }
}

TEST_F(NpcTownMovesTest, ALegEndsLookingAboutAndSnapsHomeOnlyAfterTheHomeboundLeg) {
  for (int32_t direction : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "direction " << direction);
    place(40);
    poke8(kWork + 15, 0x4C);  // look 4 at the far end, 12 at home
    poke16(kWork + 870, 40);
    poke16(kWork + 862, 1);
    poke16(kWork + 848, 9);
    poke16(kWork + 860, uint32_t(direction));
    at_step(2);
    frame(kPace, {{862, 2, 0}, {100, 2, direction ? 3072u : 1024u}, {10, 1, 5}});
    // Walked off the line: the snap puts it back only at home (the home's
    // pad halfword with it).
    put_halves(kWork + 20, {1013, 50, -1990, 0x11});
    poke16(kWork + 86, 2000);
    poke16(kWork + 100, 2000);
    at_step(8);
    std::vector<field_value> f = {{10, 1, 1}, {860, 2, uint32_t(1 - direction)}};
    if (direction) {
      f.insert(f.end(), {{20, 2, 1000}, {22, 2, 50}, {24, 2, uint32_t(-2000) & 0xFFFF}, {26, 2, 0x5C},
                         {86, 2, 512}, {28, 4, 1000u << 16}, {32, 4, 50u << 16},
                         {36, 4, uint32_t(-2000) << 16}});
    }
    frame(kPace, f);
    EXPECT_EQ(peek_s16(kWork + 860), 1 - direction);
    if (direction) {
      expect_svector(kWork + 20, 1000, 50, -2000);
      EXPECT_EQ(peek_s32(kWork + 28), 1000 << 16);
      EXPECT_EQ(peek_s32(kWork + 36), -2000 * 65536);
      EXPECT_EQ(peek16(kWork + 86), 512u);
    } else {
      expect_svector(kWork + 20, 1013, 50, -1990);
      EXPECT_EQ(peek16(kWork + 86), 2000u);
    }
  }
}

TEST_F(NpcTownMovesTest, APacerBlockedEarlyInALegWaitsOnLaterItTurnsBack) {
  struct {
    int32_t left;
    bool still_there;
    uint32_t step_after, frames;
  } cases[] = {{35, true, 9, 60}, {34, true, 4, 1}, {10, false, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "left " << c.left);
    place(40);
    poke16(kWork + 870, 40);
    poke16(kWork + 862, uint32_t(c.left));
    poke16(kWork + 862 - 2, 0);
    poke16(kWork + 848, 9);
    at_step(2);
    player_ahead(true);
    frame(kPace, {{862, 2, uint32_t(c.left - 1)}, {848, 2, 60}, {172, 1, 0}, {10, 1, 9}});
    EXPECT_EQ(peek16(kWork + 848), 60u);
    EXPECT_EQ(anim(), 0u);
    poke16(kWork + 848, 1);
    poke16(kWork + 862, uint32_t(c.left));  // 40 - left frames of the leg walked
    player_ahead(c.still_there);
    std::vector<field_value> f = {{848, 2, c.step_after == 9 ? 60u : 0u}};
    if (c.step_after != 9) f.push_back({10, 1, c.step_after});
    if (c.step_after == 4) f.insert(f.end(), {{172, 1, 1}, {100, 2, 2560}});
    frame(kPace, f);
    EXPECT_EQ(step(), c.step_after);
    EXPECT_EQ(peek16(kWork + 848), c.step_after == 9 ? 60u : 0u);
    if (c.step_after == 4) {
      EXPECT_EQ(anim(), 1u);
      EXPECT_EQ(peek16(kWork + 100), 2560u);
    }
  }
}

// ---- shuttle -------------------------------------------------------------------------------

TEST_F(NpcTownMovesTest, TheUTurnArcKeepsItsSenseTheLongWay) {
  struct {
    uint32_t sense;
    uint32_t target;
    uint32_t heading_after;
  } cases[] = {
      {0, 700, 612},   // toward the target with the arc's sense
      {0, 300, 612},   // target behind the sense: turned away from it
      {1, 300, 412},
      {1, 700, 412},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sense " << c.sense << " target " << c.target);
    place(40);
    poke8(kWork + 15, 100);
    poke16(kWork + 866, c.sense);
    poke16(kWork + 100, c.target);
    poke16(kWork + 848, 9);
    at_step(3);
    import_calls.clear();
    frame(kShuttle, {{86, 2, c.heading_after}, {848, 2, 8}});
    EXPECT_EQ(peek16(kWork + 86), c.heading_after);
    EXPECT_EQ(moves(), 1u);
    EXPECT_EQ(step(), 3u);
    EXPECT_EQ(peek16(kWork + 848), 8u);
  }
  // Blocked on the arc: frozen.
  place(40);
  poke8(kWork + 15, 100);
  poke16(kWork + 100, 700);
  poke16(kWork + 848, 9);
  at_step(3);
  player_ahead(true);
  import_calls.clear();
  frame(kShuttle, {{848, 2, 60}, {172, 1, 0}, {10, 1, 6}});
  EXPECT_EQ(peek16(kWork + 86), 512u);
  EXPECT_EQ(moves(), 0u);
  EXPECT_EQ(step(), 6u);
  EXPECT_EQ(peek16(kWork + 848), 60u);
  // The arc done: a new leg the other way.
  place(40);
  poke16(kWork + 100, 512);
  poke16(kWork + 870, 48);
  poke16(kWork + 862, 1);
  at_step(3);
  frame(kShuttle, {{864, 2, 48}, {860, 2, 1}, {862, 2, 0}, {10, 1, 1}});
  EXPECT_EQ(std::vector<uint32_t>({peek16(kWork + 860), peek16(kWork + 862), peek16(kWork + 864)}),
            (std::vector<uint32_t>{1, 0, 48}));
  EXPECT_EQ(step(), 1u);
}

TEST_F(NpcTownMovesTest, ATurnAboutFlipsTheArcSenseAndGivesTheRestOfTheLeg) {
  for (uint32_t due : {0u, 1u}) {
    SCOPED_TRACE(testing::Message() << "U-turn due " << due);
    place(40);
    poke16(kWork + 868, 512);
    poke16(kWork + 848, 30);
    poke16(kWork + 866, 1);
    poke16(kWork + 870, 48);
    poke16(kWork + 864, 20);
    poke16(kWork + 862, due);
    at_step(5);
    frame(kShuttle, {{86, 2, 512}, {860, 2, due}, {10, 1, 1}, {866, 2, 0}, {864, 2, 29}});
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(peek16(kWork + 866), 0u);
    EXPECT_EQ(peek16(kWork + 864), 29u) << "48 - 20 + 1";
    EXPECT_EQ(peek16(kWork + 860), due);
  }
  // Still turning, at the counter's rate.
  place(40);
  poke16(kWork + 868, 2000);
  poke16(kWork + 848, 30);
  at_step(5);
  frame(kShuttle, {{86, 2, 542}});
  EXPECT_EQ(peek16(kWork + 86), 542u);
  EXPECT_EQ(step(), 5u);
}

// ---- wander --------------------------------------------------------------------------------

TEST_F(NpcTownMovesTest, AWandererBouncesOffTheRectanglesEdges) {
  struct {
    int32_t dx, dz;
    uint32_t heading;
    int32_t x, z;
    uint32_t target, frames, step_after;
  } cases[] = {
      {0, 0, 512, 1000, -2000, 0xEEEE, 19, 2},
      {90, 0, 0, 1080, -2000, 4096, 29, 5},           // x only: unmasked mirror
      {-90, 0, 1024, 920, -2000, 3072, 29, 5},
      {90, 70, 512, 1080, -1952, 1536, 39, 5},        // both: the z mirror kept
      {0, -70, 3000, 1000, -2048, 3144, 29, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "step (" << c.dx << ", " << c.dz << ")");
    place(40);
    poke16(kWork + 86, c.heading);
    poke16(kWork + 860, 80);
    poke16(kWork + 862, 48);
    poke16(kWork + 848, 20);
    poke16(kWork + 100, 0xEEEE);
    at_step(2);
    step_x = c.dx;
    step_z = c.dz;
    // The step's move is the routine's own store.
    std::vector<field_value> f = {{20, 2, uint32_t(c.x) & 0xFFFF}, {24, 2, uint32_t(c.z) & 0xFFFF},
                                  {28, 4, uint32_t(c.x) << 16}, {32, 4, 50u << 16},
                                  {36, 4, uint32_t(c.z) << 16}, {100, 2, c.target},
                                  {848, 2, c.frames}};
    if (c.step_after == 5) f.insert(f.end(), {{10, 1, 5}, {870, 2, 2}});
    frame(kWander, f);
    expect_svector(kWork + 20, c.x, 50, c.z);
    EXPECT_EQ(peek_s32(kWork + 28), c.x * 65536);
    EXPECT_EQ(peek_s32(kWork + 36), c.z * 65536);
    EXPECT_EQ(peek_s32(kWork + 32), 50 << 16);
    EXPECT_EQ(peek16(kWork + 100), c.target);
    EXPECT_EQ(peek16(kWork + 848), c.frames);
    EXPECT_EQ(step(), c.step_after);
    if (c.step_after == 5) {
      EXPECT_EQ(peek16(kWork + 870), 2u);
    }
  }
}

TEST_F(NpcTownMovesTest, WanderChoicesByClassRowAndTheInnerHalfOfTheRectangle) {
  struct {
    uint32_t cls, flags;
    int32_t x;
    uint32_t choice;
    std::deque<uint32_t> draws;
    uint32_t step_after, anim_after, speed;
  } cases[] = {
      {40, 0, 1000, 2, {3, 1}, 4, 2, 24},      // circle in the inner half
      {40, 0, 1041, 2, {3, 1}, 1, 7, 0},       // outside it: dropped
      {40, 0, 1039, 2, {3, 1}, 4, 2, 24},
      {42, 0, 1000, 1, {3, 1}, 3, 0, 0},       // class 42's row
      {40, 0, 1000, 0, {3, 6, 1}, 2, 1, 24},   // walks
      {40, 0, 1000, 0, {3, 7, 1}, 2, 2, 384},  // runs by the table
      {40, 8, 1000, 0, {3, 1}, 2, 2, 384},     // runs by its flag: no second draw
      {40, 0, 1000, 3, {3, 0x1ABC, 1}, 5, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.cls << " x " << c.x << " choice " << c.choice);
    place(c.cls, c.flags);
    poke16(kWork + 20, uint32_t(c.x));
    poke16(kWork + 860, 80);
    poke16(kWork + 862, 48);
    poke8(kWork + 172, 7);
    const uint32_t row = c.cls == 42 ? 16 : 0;
    fill(0x8010C8D0, 32, 9);
    poke8(0x8010C8D0 + row + 3, c.choice);
    poke8(0x8010C8F0 + 6, 0);
    poke8(0x8010C8F0 + 7, 1);
    poke8(0x8010C910 + 1, 44);
    draws = c.draws;
    at_step(1);
    std::vector<field_value> f = {
        {10, 1, c.step_after}, {172, 1, c.anim_after}, {68, 2, c.speed}, {848, 2, 44}};
    if (c.choice == 3) f.insert(f.end(), {{100, 2, 0xABC}, {870, 2, 1}});
    frame(kWander, f);
    EXPECT_TRUE(draws.empty());
    EXPECT_EQ(step(), c.step_after);
    EXPECT_EQ(anim(), c.anim_after);
    EXPECT_EQ(peek16(kWork + 68), c.speed);
    EXPECT_EQ(peek16(kWork + 848), 44u);
    if (c.choice == 3) {
      EXPECT_EQ(peek16(kWork + 100), 0xABCu);
      EXPECT_EQ(peek16(kWork + 870), 1u);
    }
  }
}

TEST_F(NpcTownMovesTest, AWandererAheadOfThePlayerStopsClass42TurnsAway) {
  for (uint32_t cls : {40u, 42u}) {
    place(cls);
    at_step(2);
    player_ahead(true);
    import_calls.clear();
    if (cls == 42)
      frame(kWander, {{864, 2, 2}, {866, 2, 0}, {10, 1, 6}});
    else
      frame(kWander, {{10, 1, 1}});
    EXPECT_EQ(moves(), 0u);
    EXPECT_EQ(step(), cls == 42 ? 6u : 1u);
  }
  frame(kWander, {{100, 2, 2560}, {870, 2, 1}, {172, 1, 1}, {10, 1, 5}});  // step 6
  EXPECT_EQ(step(), 5u);
  EXPECT_EQ(peek16(kWork + 100), 2560u);
  EXPECT_EQ(peek16(kWork + 870), 1u);
}

// ---- the separately built choices -------------------------------------------------------------

TEST_F(NpcTownMovesTest, TheOtherChoiceStepsReadTheirOwnTables) {
  struct {
    const port::module_def* module;
    uint32_t address, walk_speeds, choices, runs, frames;
    bool wander;
  } cases[] = {
      {&q5_st06::kModule, 0x8010A020, 0x80124E7C, 0x80125030, 0, 0x80125040, false},
      {&q5_st06::kModule, 0x8010A684, 0x80124E7C, 0x8012508C, 0x801250AC, 0x801250CC, true},
      {&q5_st12::kModule, 0x80102E44, 0x801090C4, 0x801092D4, 0x801092F4, 0x80109314, true},
      {&q5_st12::kModule, 0x80102118, 0x801090C4, 0x801091EC, 0, 0x8010922C, false},
      {&q5_st12::kModule, 0x801027E0, 0x801090C4, 0x80109278, 0, 0x80109288, false},
      {&q5_st04::kModule, 0x80102E34, 0x8010C6C0, 0x8010C874, 0, 0x8010C884, false},
      {&q5_st0f::kModule, 0x80101584, 0x80105E40, 0x80105F68, 0, 0x80105FA8, false},
      {&q5_st0f::kModule, 0x80101C4C, 0x80105E40, 0x80105FF4, 0, 0x80106004, false},
      {&q5_st0f::kModule, 0x801022B0, 0x80105E40, 0x80106050, 0x80106070, 0x80106090, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address);
    load(c.module);
    place(40);
    poke8(c.walk_speeds + 40, 28);
    poke8(c.choices + 2, 0);
    poke8(c.frames + 3, 55);
    if (c.runs) poke8(c.runs + 4, 0);
    draws = c.wander ? std::deque<uint32_t>{2, 4, 3} : std::deque<uint32_t>{2, 3};
    step_frame(c.address, c.wander ? 3 : 2, {{10, 1, 2}, {172, 1, 1}, {68, 2, 28}, {848, 2, 55}});
    EXPECT_EQ(step(), 2u);
    EXPECT_EQ(anim(), 1u);
    EXPECT_EQ(peek16(kWork + 68), 28u);
    EXPECT_EQ(peek16(kWork + 848), 55u);
  }
}

// The shuttle's choice, on both built forms (stage 04's and stage 06's,
// each on its own tables): turn about (the walk animation, step 5, facing
// the reverse heading, the turn frames), stand (the stand animation, step
// 4, the standing frames), go on (step 2 at the leg's start, else 3; a
// runner runs at 384 in animation 2), or any other choice (step 1 kept,
// the go-on frames).
TEST_F(NpcTownMovesTest, TheShuttlesChoiceTurnsStandsGoesOnOrWaits) {
  const struct {
    const port::module_def* module;
    uint32_t address, choices, first, second, third;
  } copies[] = {{&q5_st04::kModule, 0x80102E34, 0x8010C874, 0x8010C884, 0x8010C894, 0x8010C8A4},
                {&q5_st06::kModule, 0x8010A020, 0x80125030, 0x80125040, 0x80125050, 0x80125060}};
  const struct {
    const char* what;
    uint32_t choice, flags, leg_left;
    uint32_t step_after, anim_after, speed_after, frames_from;  // 0 first, 1 second, 2 third
    int32_t about;  // -1: +868 kept
  } cases[] = {
      {"turn about", 2, 0, 0, 5, 1, 0x7777, 2, (0x1234 & 0xFFF) ^ 0x800},
      {"stand", 1, 0, 0, 4, 0, 0x7777, 1, -1},
      {"go on at the leg's start", 0, 0, 0, 2, 1, 24, 0, -1},
      {"go on within the leg", 0, 0, 7, 3, 1, 24, 0, -1},
      {"run on", 0, 0x08, 0, 2, 2, 384, 0, -1},
      {"another choice", 3, 0, 0, 1, 7, 0x7777, 0, -1},
  };
  for (const auto& cp : copies) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << cp.address << " " << c.what);
      load(cp.module);
      place(40, c.flags);
      poke8(kWalkSpeeds + 40, 24);
      poke8(0x80124E7C + 40, 24);
      at_step(1);
      poke8(kWork + 172, 7);
      poke16(kWork + 68, 0x7777);
      poke16(kWork + 86, 0x1234);
      poke16(kWork + 862, c.leg_left);
      poke16(kWork + 868, 0x5555);
      poke8(cp.choices + 6, c.choice);
      const uint32_t tables[] = {cp.first, cp.second, cp.third};
      for (uint32_t t = 0; t < 3; ++t) poke8(tables[t] + 9, 10 + t);
      draws = {0x36, 0x29};  // choice 6, frames entry 9
      step_frame(cp.address, 2,
                 {{10, 1, c.step_after},
                  {172, 1, c.anim_after},
                  {68, 2, c.speed_after},
                  {848, 2, 10 + c.frames_from},
                  {868, 2, c.about < 0 ? 0x5555u : uint32_t(c.about)}});
      EXPECT_EQ(step(), c.step_after);
      EXPECT_EQ(anim(), c.anim_after);
      EXPECT_EQ(peek16(kWork + 68), c.speed_after);
      EXPECT_EQ(peek16(kWork + 848), 10 + c.frames_from);
      EXPECT_EQ(peek16(kWork + 868), c.about < 0 ? 0x5555u : uint32_t(c.about));
      EXPECT_TRUE(draws.empty());
    }
  }
}

}  // namespace npc_town_moves_test
