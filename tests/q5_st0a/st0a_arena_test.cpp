// Stage 0A's spine, run at its console addresses on a synthetic image: the
// private data block, the room event set-up, the arena's room routine, the
// arena and exit watches, the empty room routines and the prop model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0a_arena_test {

constexpr uint32_t kEventInit = 0x801004E4;
constexpr uint32_t kArenaEvents = 0x8010058C;
constexpr uint32_t kArenaWatch = 0x80114268;
constexpr uint32_t kExitWatch = 0x801143F8;
constexpr uint32_t kPropModel = 0x80114580;

constexpr uint32_t kRoomWork = 0x800989F8;
constexpr uint32_t kStep = kRoomWork + 4;
constexpr uint32_t kProgress = 0x800C1B62;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPlayerX = 0x800B51C4;
constexpr uint32_t kPlayerLife = kPlayer + 110;
constexpr uint32_t kPlayerControl = kPlayer + 189;
constexpr uint32_t kFadeRunning = 0x80098A72;
constexpr uint32_t kMusicFade = 0x80098788;
constexpr uint32_t kMojiMask = 0x80098A58;
constexpr uint32_t kRequest = 0x800C3558;
// The first event work of the pool, the one the allocator's stand-in gives.
constexpr uint32_t kEve = 0x800A2D08;
constexpr uint32_t kProp = 0x800BF118;

class St0aArenaTest : public port_test::StageLibraryTest {
 protected:
  St0aArenaTest() : StageLibraryTest({&q5_st0a::kModule}) {
    // The room routines' step word; the watches hold the player and the
    // exit fills the stage-change request.
    also_writes(port_test::kStageRoomStep, 4);
    also_writes(0x800B51B0, 1524);
    also_writes(0x800C3558, 28);
    load(&q5_st0a::kModule);
    for (const char* quiet : {"func_8001DF10", "func_8001DDE4", "func_8001D854", "func_80017C30",
                              "MojiTaskKill", "MojiTaskExec2", "func_8001DEE4", "func_8001E4C4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    poke16(kPlayerLife, 100);
    poke16(kFadeRunning, 0);
    poke8(kMusicFade, 0);
    poke32(kMojiMask, 0);
  }
  // The allocator hands out the pool's first work (seeded with garbage), or
  // 0 for a full pool.
  void eve_pool(bool full) {
    fill(kEve, 36, 0xEE);
    answer_import("func_800316BC", [full](const port_test::import_call&) {
      return full ? 0u : kEve;
    });
  }
  void watch_at(uint32_t state) {
    fill(kEve, 36, 0);
    poke8(kEve, 1);
    poke8(kEve + 8, state);
  }
};

TEST_F(St0aArenaTest, ThePrivateDataBlockHoldsTheEffectTablesAndTheScaleVector) {
  EXPECT_EQ(bytes(0x807E0000, 8), (std::vector<uint8_t>{0x20, 0x20, 8, 8, 8, 2, 0, 0}));
  EXPECT_EQ(words(0x807E0008, 7), (std::vector<uint32_t>{0x2E000080, 0x2E008000, 0x2E008080, 512,
                                                         512, 512, 0}));
}

// The room start's last step: spawn groups cleared, the room routine
// re-armed, the map parts of the progress byte's record.
TEST_F(St0aArenaTest, TheRoomEventSetUpRearmsTheRoutineAndSetsTheProgressBytesParts) {
  poke8(kProgress, 4);
  poke32(kStep, 0x112233FF);
  expect_calls({{"func_8001DEE4"}, {"func_8001E4C4", {0x80114EE8, 0x80114EF0 + 8 * 4}}});
  expect_effect(kStep, 4, {{0, 4, 0}});  // the routine's step word re-armed
  EXPECT_EQ(call(kEventInit), 0u);
  EXPECT_EQ(peek32(kStep), 0u);
  EXPECT_EQ(calls_of("func_8001DEE4").size(), 1u);
  ASSERT_EQ(calls_of("func_8001E4C4").size(), 1u);
  EXPECT_EQ(calls_of("func_8001E4C4")[0].args[0], 0x80114EE8u);
  EXPECT_EQ(calls_of("func_8001E4C4")[0].args[1], 0x80114EF0u + 8 * 4);
}

struct events_case {
  const char* what;
  uint32_t step;
  bool flag38, flag16, pool_full;
  uint32_t step_after;
  std::vector<uint32_t> groups, events;
  uint32_t watch_class;  // 0: no watch made
  bool gate_on, gate_off;
};

// The arena's room routine, one step per call.
TEST_F(St0aArenaTest, TheArenaRoutineOpensAndClosesTheArenaByFlag) {
  const events_case cases[] = {
      {"flag 38 at entry: nothing", 0, true, false, false, 255, {}, {}, 0, false, false},
      {"entry: the group and the arena watch", 0, false, false, false, 1, {0x80114EB8}, {}, 13,
       false, false},
      {"entry with a full pool: on all the same", 0, false, false, true, 1, {0x80114EB8}, {}, 0,
       false, false},
      {"waiting for the player", 1, false, false, false, 1, {}, {}, 0, false, false},
      {"the player walked in: event 20, gate on", 1, true, false, false, 2, {}, {20}, 0, true,
       false},
      {"the fight runs", 2, true, false, false, 2, {}, {}, 0, false, false},
      {"the arena faded out: event 21, gate off", 2, true, true, false, 3, {}, {21}, 0, false,
       true},
      {"after the scene: the exit watch", 3, true, true, false, 255, {}, {}, 269, false, false},
      {"the exit watch with a full pool", 3, true, true, true, 255, {}, {}, 0, false, false},
      {"done", 255, false, false, false, 255, {}, {}, 0, false, false},
  };
  for (const events_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    eve_pool(c.pool_full);
    set_flag(38, c.flag38);
    set_flag(16, c.flag16);
    const bool gate = c.gate_off;  // the gate stands while the fight runs
    set_flag(2017, gate);
    set_flag(1985, gate);
    poke8(kStep, c.step);
    // Steps 0 and 1 test flag 38, step 2 flag 16; the entry spawns its
    // group and asks for the watch's work, as step 3 does for the exit's;
    // the events start with map-part pair 1 on (alternate on) or off.
    std::vector<port_test::expected_call> calls;
    if (c.step == 0 || c.step == 1) calls.push_back({"Sce_flag_test", {38u}});
    if (c.step == 2) calls.push_back({"Sce_flag_test", {16u}});
    for (const uint32_t g : c.groups) calls.push_back({"func_8001DF10", {g}});
    if ((c.step == 0 && !c.flag38) || c.step == 3) calls.push_back({"func_800316BC"});
    for (const uint32_t e : c.events) calls.push_back({"func_8001DDE4", {e}});
    if (c.gate_on) calls.push_back({"func_8001E460", {1u, 1u, 1u}});
    if (c.gate_off) calls.push_back({"func_8001E460", {1u, 0u, 0u}});
    expect_calls(calls);
    expect_effect(kRoomWork, {{4, 1, c.step_after}});
    // A watch made in the work the allocator hands: alive, its class and
    // subtype, +4 cleared.
    if (c.watch_class != 0) expect_effect(kEve, {{0, 1, 1}, {2, 2, c.watch_class}, {4, 1, 0}});
    EXPECT_EQ(call(kArenaEvents, kRoomWork), 0u);
    EXPECT_EQ(peek8(kStep), c.step_after);
    EXPECT_EQ(args_of("func_8001DF10"), c.groups);
    EXPECT_EQ(args_of("func_8001DDE4"), c.events);
    if (c.watch_class != 0) {
      EXPECT_EQ(peek8(kEve), 1u);
      EXPECT_EQ(peek16(kEve + 2), c.watch_class);
      EXPECT_EQ(peek8(kEve + 4), 0u);
    } else {
      EXPECT_EQ(peek32(kEve), 0xEEEEEEEEu) << "no watch written";
    }
    EXPECT_EQ(flag(2017), c.gate_on || (gate && !c.gate_off));
    EXPECT_EQ(flag(1985), c.gate_on || (gate && !c.gate_off));
  }
}

// The arena watch holds the player at x = -2305 but not at -2304; a player
// with negative life frees the watch and sets no flag.
TEST_F(St0aArenaTest, TheArenaWatchHoldsThePlayerAtTheArenasMouth) {
  struct {
    int16_t x, life;
    uint32_t state_after;
    bool flag38, closed;
  } cases[] = {
      {-2304, 100, 1, false, false},
      {-2305, 100, 2, true, false},
      {-3000, 100, 2, true, false},
      {-2305, -1, 1, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    import_calls.clear();
    set_flag(38, false);
    watch_at(1);
    poke16(kPlayerX, uint16_t(c.x));
    poke16(kPlayerLife, uint16_t(c.life));
    poke8(kPlayerControl, 0x81);
    // Past x -2304 the watch asks for the player: held, it plays sound 16,
    // sets flag 38 and moves to state 2; not held, it closes its work.
    if (c.flag38) {
      expect_calls({{"func_80042208"}, {"func_8001D854", {16}}, {"Sce_flag_on", {38}}});
      expect_effect(kEve, {{8, 1, 2}});
      // Held (the hold marks +1097), no pad input.
      expect_effect(kPlayer, 1524, {{189, 1, 0xC1}, {1097, 1, 1}});
    } else if (c.closed) {
      expect_calls({{"func_80042208"}, {"Close_EVE_WORK", {kEve}}});
      expect_effect(kEve, {{0, 1, 0}});
    } else {
      expect_calls({});
      expect_effect(kEve, {});
    }
    EXPECT_EQ(call(kArenaWatch, kEve), 0u);
    EXPECT_EQ(flag(38), c.flag38);
    EXPECT_EQ(peek8(kEve + 8), c.state_after);
    EXPECT_EQ(peek8(kEve) == 0, c.closed);
    EXPECT_EQ(peek8(kPlayerControl), c.flag38 ? 0xC1u : 0x81u);
    EXPECT_EQ(args_of("func_8001D854"), c.flag38 ? std::vector<uint32_t>{16} : std::vector<uint32_t>{});
  }
}

// From the won fight to flag 16: the windows closed, fade 14 and the music
// fade, sound 161 at counts 0, 5, ..., 45, then both fades awaited.
TEST_F(St0aArenaTest, TheArenaWatchTollsTenTimesAndWaitsForBothFadesAfterTheWin) {
  watch_at(0);
  poke32(kEve + 28, 0x12345678);
  expect_calls({});
  expect_effect(kEve, {{8, 1, 1}, {28, 4, 0}});
  call(kArenaWatch, kEve);
  EXPECT_EQ(peek8(kEve + 8), 1u);
  EXPECT_EQ(peek32(kEve + 28), 0u);

  poke8(kEve + 8, 2);
  set_flag(1540, false);
  expect_calls({{"Sce_flag_test", {1540u}}});
  expect_effect(kEve, {});
  call(kArenaWatch, kEve);
  EXPECT_EQ(peek8(kEve + 8), 2u) << "the fight runs";
  set_flag(1540, true);
  poke8(kPlayerControl, 0);
  expect_calls({{"Sce_flag_test", {1540u}}, {"MojiTaskKill"}});
  expect_effect(kEve, {{8, 1, 3}});
  expect_effect(kPlayer, 1524, {{189, 1, 0x40}});  // no pad input
  call(kArenaWatch, kEve);
  EXPECT_EQ(peek8(kEve + 8), 3u);
  EXPECT_EQ(peek8(kPlayerControl), 0x40u);
  EXPECT_EQ(calls_of("MojiTaskKill").size(), 1u);

  empty_sound_queue();
  std::vector<uint32_t> toll_counts;
  for (uint32_t frame = 0; frame < 46; ++frame) {
    const size_t before = queued_sound_ids().size();
    // The first frame starts fade 14 and the music fade and counts at once;
    // sound 161 at every count that is a multiple of 5; state 5 after 45.
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields = {{28, 4, frame + 1}};
    if (frame == 0) {
      calls = {{"func_80017C30", {14u}}, {"func_8001D854", {16u}}};
      fields.push_back({8, 1, 4});
    }
    if (frame % 5 == 0) calls.push_back({"Sound_call", {161u, 0u, 0u}});
    if (frame == 45) fields.push_back({8, 1, 5});
    expect_calls(calls);
    expect_effect(kEve, fields);
    call(kArenaWatch, kEve);
    if (queued_sound_ids().size() > before) toll_counts.push_back(frame);
    if (frame < 45) {
      EXPECT_EQ(peek8(kEve + 8), 4u) << frame;
    }
  }
  EXPECT_EQ(toll_counts, (std::vector<uint32_t>{0, 5, 10, 15, 20, 25, 30, 35, 40, 45}));
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>(10, 161));
  EXPECT_EQ(peek8(kEve + 8), 5u);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{14});
  EXPECT_EQ(args_of("func_8001D854"), std::vector<uint32_t>{16});

  set_flag(16, false);
  poke16(kFadeRunning, 1);
  expect_calls({});
  expect_effect(kEve, {});
  call(kArenaWatch, kEve);
  poke16(kFadeRunning, 0);
  poke8(kMusicFade, 4);
  expect_calls({});
  expect_effect(kEve, {});
  call(kArenaWatch, kEve);
  EXPECT_FALSE(flag(16)) << "a fade still runs";
  EXPECT_EQ(peek8(kEve), 1u);
  poke8(kMusicFade, 0);
  expect_calls({{"Sce_flag_on", {16u}}, {"Close_EVE_WORK", {kEve}}});
  expect_effect(kEve, {{0, 1, 0}});
  call(kArenaWatch, kEve);
  EXPECT_TRUE(flag(16));
  EXPECT_EQ(peek8(kEve), 0u) << "freed";
}

// The exit watch: x = -1999 triggers, -2000 does not; message 11, fade 10,
// and the change to stage 07 room 05 only once the fade has ended.
TEST_F(St0aArenaTest, TheExitWatchLeadsToStage07Room05AfterFade10) {
  watch_at(0);
  poke16(kPlayerX, uint16_t(-2000));
  expect_calls({});
  expect_effect(kEve, {});
  call(kExitWatch, kEve);
  EXPECT_EQ(peek8(kEve + 8), 0u);
  poke16(kPlayerX, uint16_t(-1999));
  poke8(kPlayerControl, 0);
  expect_calls({{"func_80042208"}});
  expect_effect(kEve, {{8, 1, 1}});
  expect_effect(kPlayer, 1524, {{189, 1, 0x40}, {1097, 1, 1}});  // held, no pad input
  call(kExitWatch, kEve);
  EXPECT_EQ(peek8(kEve + 8), 1u);
  EXPECT_EQ(peek8(kPlayerControl), 0x40u);

  uint32_t takes = 0;
  answer_import("func_80042238", [&takes](const port_test::import_call&) { return takes++ > 0 ? 1u : 0u; });
  expect_calls({{"func_80042238", {kPlayer}}});
  expect_effect(kEve, {});
  call(kExitWatch, kEve);
  EXPECT_EQ(peek8(kEve + 8), 1u) << "the player is not quiet yet";
  poke16(kPlayer + 8, 0xEEEE);
  expect_calls({{"func_80042238", {kPlayer}}});
  expect_effect(kEve, {{8, 1, 2}});
  expect_effect(kPlayer, 1524, {{8, 1, 3}, {9, 1, 0}});  // standing in the scripted state
  call(kExitWatch, kEve);
  EXPECT_EQ(peek8(kEve + 8), 2u);
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer + 9), 0u);

  expect_calls({{"MojiTaskExec2", {0u, 11u}}});
  expect_effect(kEve, {{8, 1, 3}});
  call(kExitWatch, kEve);
  ASSERT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[0], 0u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 11u);
  poke32(kMojiMask, 0x88000000);
  expect_calls({});
  expect_effect(kEve, {});
  call(kExitWatch, kEve);
  EXPECT_TRUE(calls_of("func_80017C30").empty()) << "the window is open";
  poke32(kMojiMask, 0x80000000);
  expect_calls({{"func_80017C30", {10u}}});
  expect_effect(kEve, {{8, 1, 4}});
  call(kExitWatch, kEve);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{10});
  EXPECT_EQ(peek8(kEve + 8), 4u);

  fill(kRequest, 28, 0xEE);
  poke16(kFadeRunning, 1);
  for (int i = 0; i < 2; ++i) {
    expect_calls({});
    expect_effect(kEve, {});
    call(kExitWatch, kEve);
  }
  EXPECT_EQ(peek8(kRequest + 20), 0xEEu) << "no change while the fade runs";
  poke16(kFadeRunning, 0);
  expect_calls({});
  expect_effect(kEve, {{8, 1, 5}});
  call(kExitWatch, kEve);
  EXPECT_EQ(peek8(kEve + 8), 5u);
  EXPECT_EQ(peek8(kRequest + 20), 0xEEu);
  answer_import("func_80042314", [](const port_test::import_call&) { return 0u; });
  expect_calls({{"func_80042314", {kPlayer}}, {"Close_EVE_WORK", {kEve}}});
  expect_effect(kEve, {{0, 1, 0}});
  // The request: stage 07 room 05, target 0, facing 0, fades 0xFF.
  expect_effect(kRequest, 28, {{20, 1, 2}, {22, 1, 7}, {23, 1, 5}, {8, 4, 0}, {12, 2, 0},
                               {18, 2, 0}, {21, 1, 0}, {24, 2, 0xFFFF}});
  call(kExitWatch, kEve);
  EXPECT_EQ(args_of("func_80042314"), std::vector<uint32_t>{kPlayer});
  EXPECT_EQ(bytes(kRequest + 20, 6), (std::vector<uint8_t>{2, 0, 7, 5, 0xFF, 0xFF}));
  EXPECT_EQ(words(kRequest + 8, 1), std::vector<uint32_t>{0});
  EXPECT_EQ(peek16(kRequest + 12), 0u);
  EXPECT_EQ(peek16(kRequest + 18), 0u);
  EXPECT_EQ(peek16(kRequest + 14), 0xEEEEu) << "untouched";
  EXPECT_EQ(peek8(kEve), 0u);
}

TEST_F(St0aArenaTest, TheExitWatchFreesItselfForAPlayerWithNegativeLife) {
  watch_at(0);
  poke16(kPlayerX, uint16_t(-1000));
  poke16(kPlayerLife, uint16_t(-5));
  fill(kRequest, 28, 0xEE);
  // Not held: the watch closes its own work.
  expect_calls({{"func_80042208"}, {"Close_EVE_WORK", {kEve}}});
  expect_effect(kEve, {{0, 1, 0}});
  call(kExitWatch, kEve);
  EXPECT_EQ(peek8(kEve), 0u);
  EXPECT_EQ(peek8(kEve + 8), 0u);
  EXPECT_EQ(peek8(kRequest + 20), 0xEEu);
}

// The empty room routines touch nothing.
TEST_F(St0aArenaTest, TheEmptyRoomRoutinesDoNothing) {
  poke8(kStep, 0);
  for (uint32_t entry : {0x80100584u, 0x801006D4u, 0x801006DCu, 0x801006E4u, 0x801006ECu}) {
    SCOPED_TRACE(entry);
    EXPECT_EQ(call(entry, kRoomWork), 0u);
    EXPECT_EQ(peek8(kStep), 0u);
    EXPECT_TRUE(import_calls.empty());
  }
}

// The prop model binds its model once; every frame its matrix is the
// identity scaled by 1/8; only subtype 0 casts a shadow.
TEST_F(St0aArenaTest, ThePropModelSetsUpOnceAndScalesItsMatrixByAnEighth) {
  answer_import("func_8002F9EC", [](const port_test::import_call&) { return 1u; });
  answer_import("func_8002CA10", [](const port_test::import_call&) { return 0u; });
  answer_import("ScaleMatrix", [this](const port_test::import_call& c) {
    EXPECT_EQ(words(c.args[1], 4), (std::vector<uint32_t>{512, 512, 512, 0}));
    for (uint32_t i = 0; i < 9; ++i)
      EXPECT_EQ(int16_t(peek16(c.args[0] + 2 * i)), i % 4 == 0 ? 4096 : 0) << i;
    EXPECT_EQ(words(c.args[0] + 20, 3), (std::vector<uint32_t>{0, 0, 0}));
    return 0u;
  });
  for (uint32_t subtype : {0u, 1u}) {
    SCOPED_TRACE(subtype);
    import_calls.clear();
    fill(kProp, 80, 0xEE);
    poke8(kProp, 1);
    poke8(kProp + 3, subtype);
    poke8(kProp + 8, 0);
    // The set-up (flags 6, model by the subtype byte, colour, state 1),
    // the identity matrix at +24 scaled by the private vector (a local on
    // the stack), and the shadow of subtype 0.
    std::vector<port_test::expected_call> calls = {{"func_8002F9EC", {kProp, kProp + 3}},
                                                   {"ScaleMatrix", {kProp + 24, port_test::any_word}}};
    if (subtype == 0) calls.push_back({"func_8002CA10", {kProp + 56, 320, 512, 0}});
    std::vector<field_value> fields = {{0, 1, 7}, {8, 1, 1}, {64, 4, 0x808080}};
    for (uint32_t i = 0; i < 10; ++i) fields.push_back({24 + 2 * i, 2, i % 4 == 0 && i < 9 ? 4096u : 0u});
    for (uint32_t i = 0; i < 3; ++i) fields.push_back({44 + 4 * i, 4, 0});
    expect_calls(calls);
    expect_effect(kProp, fields);
    call(kPropModel, kProp);
    EXPECT_EQ(peek8(kProp), 7u);
    EXPECT_EQ(peek8(kProp + 8), 1u);
    EXPECT_EQ(peek32(kProp + 64), 0x808080u);
    ASSERT_EQ(calls_of("func_8002F9EC").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9EC")[0].args[1], kProp + 3);
    ASSERT_EQ(calls_of("ScaleMatrix").size(), 1u);
    EXPECT_EQ(calls_of("ScaleMatrix")[0].args[0], kProp + 24);
    EXPECT_EQ(calls_of("func_8002CA10").size(), subtype == 0 ? 1u : 0u);
    if (subtype == 0) {
      EXPECT_EQ(calls_of("func_8002CA10")[0].args[0], kProp + 56);
      EXPECT_EQ(calls_of("func_8002CA10")[0].args[1], 320u);
      EXPECT_EQ(calls_of("func_8002CA10")[0].args[2], 512u);
    }
    poke32(kProp + 64, 0x1234);
    calls.erase(calls.begin());
    expect_calls(calls);
    expect_effect(kProp, {});
    call(kPropModel, kProp);
    EXPECT_EQ(calls_of("func_8002F9EC").size(), 1u) << "set up once";
    EXPECT_EQ(peek32(kProp + 64), 0x1234u);
  }
}

// The two watches past their last states do nothing.
TEST_F(St0aArenaTest, TheWatchesPastTheirLastStatesDoNothing) {
  for (const uint32_t entry : {kArenaWatch, kExitWatch}) {
    SCOPED_TRACE(entry);
    expect_unchanged(kEve, 36, [&] { poke8(kEve + 8, 6); }, {}, [&] { call(entry, kEve); });
  }
}

}  // namespace st0a_arena_test
