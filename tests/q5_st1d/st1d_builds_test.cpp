// Stage 1D's builds of the library's families: every row at its address
// with its routine, the dispatchers on the stage's own tables, the event
// scripts, the walker's room that always wakes, the marksman's turn and
// choice, the serpent base's release and death.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/stage_common/sprite_shot_fields.h"
#include "tests/q5_st1d/st1d_fixture.h"

namespace st1d_builds_test {

constexpr uint32_t kWork = 0x80150000;
constexpr uint32_t kRoutine = 0x801E0100;
constexpr uint32_t kStageRoom = 0x800C1B60;
constexpr uint32_t kRoom = 0x800C1B61;

class St1dBuildsTest : public st1d_fixture::St1dTest {
 protected:
  St1dBuildsTest() { declare_work(kWork, 960); }  // the build's 960-byte work
  const port::fn_entry* row(uint32_t address) {
    const port::fn_entry* rows = q5_st1d::kModule.table.sorted();
    for (size_t i = 0; i < q5_st1d::kModule.table.size(); ++i)
      if (rows[i].address == address) return &rows[i];
    return nullptr;
  }
};

// One row per routine, named as this stage names it.
TEST_F(St1dBuildsTest, EachBuildRowStandsAtItsAddressWithItsRoutine) {
  const struct {
    uint32_t address;
    const char* name;
  } cases[] = {
      // placement, effects, event works, ruin boxes
      {0x80110870, "Obj_state_dispatch"}, {0x801108AC, "Obj_place_ctrl"},
      {0x801109A4, "Obj_place_area_check"}, {0x80110E64, "Obj_place_list"},
      {0x80112258, "Obj_state_dispatch"}, {0x80112294, "Fx_common_init"},
      {0x80112524, "Fx_common_fade_grow"}, {0x80112588, "Fx_common_fade_in"},
      {0x8011266C, "Fx_common_shrink"}, {0x801126C0, "Fx_common_fade_widen"},
      {0x80112B18, "Obj_state_dispatch"}, {0x80112B54, "Obj_state3_dispatch"},
      {0x80112B90, "Eve_work_close"}, {0x80112BB0, "St1d_eve_warn"},
      {0x80112D3C, "St1d_eve_tally"}, {0x80112ED0, "St1d_eve_music"},
      {0x80112F64, "Eve_obj80_start"}, {0x80112FD0, "Obj_state3_main_shadow"},
      {0x8011309C, "Ruin_box_init"}, {0x80113238, "Ruin_chest_main"},
      {0x80113670, "Ruin_box_gun_main"}, {0x80113788, "Ruin_box_msg_run"},
      {0x801138E8, "Ruin_box_gun_wait"}, {0x80113958, "Ruin_box_gun_volley"},
      {0x80113A34, "Ruin_box_gun_break"}, {0x80113AAC, "Obj_work960_release"},
      {0x80113ACC, "Ruin_box_has_item"}, {0x80113B18, "Ruin_box_player_at"},
      {0x80113BB0, "Ruin_box_gun_damage"}, {0x80113C18, "Ruin_box_offset"},
      {0x80113CF8, "Ruin_box_gun_shot"},
      // the first walker
      {0x80108498, "Ruin_walker_top"}, {0x80108670, "Ruin_walker_init"},
      {0x80108808, "Ruin_walker_main"}, {0x8010911C, "Obj_work960_release"},
      {0x801095C0, "Ruin_walker_turn_to"}, {0x8010944C, "Ruin_walker_quarter_turn"},
      {0x8010965C, "Ruin_walker_chase"}, {0x80109B00, "Ruin_walker_turn_back"},
      {0x80109C28, "Ruin_walker_alert"}, {0x80109D7C, "Obj_substate_dispatch"},
      {0x8010AC80, "Ruin_walker_step"},
      // the large walker
      {0x8010D0A4, "Ruin_walker_top"}, {0x8010D27C, "Ruin_walker_large_init"},
      {0x8010D424, "Ruin_walker_large_main"}, {0x8010DD38, "Obj_work960_release"},
      {0x8010E838, "Ruin_walker_alert"},
      {0x8010E98C, "Obj_substate_dispatch"}, {0x8010F890, "Ruin_walker_step"},
      // the marksman
      {0x8010B8D0, "Ruin_marksman_frame"}, {0x8010B988, "Ruin_marksman_init"},
      {0x8010BAEC, "Ruin_marksman_main"}, {0x8010BE74, "Obj_work960_release"},
      {0x8010C024, "Ruin_marksman_turn_back"}, {0x8010C070, "Ruin_marksman_attack"},
      {0x8010C55C, "Ruin_marksman_choose_a"}, {0x8010C7B0, "Ruin_marksman_recover"},
      {0x8010C9AC, "Ruin_marksman_fire"},
      // the serpent base
      {0x80107788, "St09_serpent_base_main"}, {0x80107AF0, "St09_serpent_base_init"},
      {0x80107EB8, "St09_serpent_base_sub_main"}, {0x80107F58, "St1d_serpent_base_release"},
      {0x8010802C, "St09_serpent_base_fire"}, {0x801081D0, "St1d_serpent_base_death"},
      // the sprite projectile and shot
      {0x8010F918, "Obj_state_main_savepos"}, {0x8010F9B4, "Sprite_proj_init"},
      {0x8010FB78, "Sprite_proj_fly"}, {0x8010FDE0, "Sprite_proj_end"},
      {0x8010FE4C, "Fx_setup_80_42"}, {0x8010FE8C, "Fx_setup_83"},
      {0x8010FEBC, "Obj_state_dispatch"}, {0x8010FEF8, "Sprite_shot_init"},
      {0x801101C4, "Sprite_shot_fly"}, {0x80110420, "Sprite_shot_fly_facing"},
      {0x80110638, "Sprite_shot_fly_facing"}, {0x80110850, "Obj_work268_release"},
      // the palette animation
      {0x80112730, "Obj_state_dispatch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address);
    const port::fn_entry* r = row(c.address);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r->name), c.name);
  }
  // The two flight entries run the same routine on the same table.
  ASSERT_NE(row(0x80110420), nullptr);
  ASSERT_NE(row(0x80110638), nullptr);
  EXPECT_EQ(row(0x80110420)->fn, row(0x80110638)->fn);
}

// Each dispatcher runs the routine its own table names for its byte.
TEST_F(St1dBuildsTest, EachDispatcherReadsItsOwnTable) {
  const struct {
    uint32_t dispatcher, table, byte;
  } cases[] = {
      {0x80110870, 0x80114F24, 8},  {0x80112258, 0x801152A0, 8}, {0x80112B18, 0x80115584, 8},
      {0x80112B54, 0x8011558C, 3},  {0x80112730, 0x8011557C, 8}, {0x8010FEBC, 0x80114F08, 8},
      {0x80109D7C, 0x80114D14, 10}, {0x8010E98C, 0x80114EA8, 10},
  };
  by_address = [](const port_test::address_call&) { return 0u; };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.dispatcher);
    address_calls.clear();
    fill_pattern(kWork, 36);
    put_words(c.table, {0, 0, kRoutine});
    poke8(kWork + c.byte, 2);
    expect_calls({{kRoutine, {kWork}}});
    expect_effect(kWork, {});
    call(c.dispatcher, kWork);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
  }
}

// ---- the event scripts ----------------------------------------------------------

constexpr uint32_t kWarn = 0x80112BB0, kTally = 0x80112D3C, kMusic = 0x80112ED0;
constexpr uint32_t kMoji = 0x80098A58;
constexpr uint32_t kWindow4 = 0x08000000u >> 4, kWindow0 = 0x08000000u;
constexpr uint32_t kRoomFlag = 1200, kMusicFlag = 1201;

class St1dEventTest : public St1dBuildsTest {
 protected:
  St1dEventTest() {
    record({"MojiTaskExec2", "func_8001D854", "func_8001D974"});
    poke8(kRoom, 1);
    poke32(0x801155A0 + 4, kRoomFlag);
    poke32(0x801155B8 + 4, kMusicFlag);
    poke16(0x80115598 + 2, uint16_t(-100));
    put_words(0x801155AC, {1210, 1211, 1212});
    poke32(kMoji, 0);
    fresh();
  }
  // The event work over what its slot held, as the allocator hands it out
  // and its placement leaves it: alive, state 0 at step 0.
  void fresh() {
    fill_pattern(kWork, 36);
    as_allocated(kWork, false);
    poke8(kWork, 1);
  }
  using fields = std::vector<field_value>;
  // One frame of a script: the calls it makes and its whole effect on the
  // event work.
  void frame(uint32_t script, std::vector<port_test::expected_call> calls, fields effect) {
    expect_calls(calls);
    expect_effect(kWork, effect);
    call(script, kWork);
  }
  uint32_t step() { return peek8(kWork + 9); }
  uint32_t state() { return peek8(kWork + 8); }
  std::vector<uint32_t> messages() { return args_of("MojiTaskExec2", 1); }
};

TEST_F(St1dEventTest, TheWarningSpeaksOnceBelowTheLimitThenWhenTheRoomIsCleared) {
  poke16(0x800B51C8, uint16_t(-100));  // on the limit: no message
  frame(kWarn, {{"Sce_flag_test", {100}}}, {{9, 1, 1}});
  frame(kWarn, {}, {});
  EXPECT_EQ(step(), 1u);
  EXPECT_TRUE(messages().empty());
  poke16(0x800B51C8, uint16_t(-101));
  frame(kWarn, {{"MojiTaskExec2", {4, 1}}, {"Sce_flag_on", {100}}}, {{9, 1, 2}});
  EXPECT_EQ(messages(), std::vector<uint32_t>{1});
  EXPECT_EQ(args_of("MojiTaskExec2", 0), std::vector<uint32_t>{4});
  EXPECT_TRUE(flag(100));
  poke32(kMoji, kWindow4);
  frame(kWarn, {}, {});
  EXPECT_EQ(step(), 2u) << "waits while window 4 is open";
  poke32(kMoji, 0);
  frame(kWarn, {}, {{9, 1, 3}});
  frame(kWarn, {{"Sce_flag_test", {kRoomFlag}}}, {});
  EXPECT_EQ(step(), 3u) << "waits for the room's flag";
  set_flag(kRoomFlag);
  frame(kWarn, {{"Sce_flag_test", {kRoomFlag}}}, {{9, 1, 4}});
  frame(kWarn, {{"MojiTaskExec2", {4, 3}}}, {{9, 1, 5}});
  EXPECT_EQ(messages(), (std::vector<uint32_t>{1, 3}));
  frame(kWarn, {}, {{8, 1, 1}});
  EXPECT_EQ(state(), 1u);
}

TEST_F(St1dEventTest, WithFlag100SetTheWarningSkipsItsFirstMessage) {
  const struct {
    bool room_flag;
    uint32_t step, state;
  } cases[] = {{false, 3, 0}, {true, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room_flag);
    fresh();
    set_flag(100);
    set_flag(kRoomFlag, c.room_flag);
    frame(kWarn, {{"Sce_flag_test", {100}}, {"Sce_flag_test", {kRoomFlag}}},
          c.room_flag ? fields{{8, 1, 1}} : fields{{9, 1, 3}});
    EXPECT_EQ(step(), c.step);
    EXPECT_EQ(state(), c.state);
  }
  EXPECT_TRUE(messages().empty());
}

TEST_F(St1dEventTest, TheTallyCountsTheThreeRoomsAfterWindow0Closes) {
  const struct {
    std::vector<uint32_t> set;
    uint32_t message;
    bool all;
  } cases[] = {{{}, 3, false}, {{1211}, 4, false}, {{1210, 1212}, 5, false},
               {{1210, 1211, 1212}, 6, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    import_calls.clear();
    fresh();
    for (uint32_t n : {1210u, 1211u, 1212u, 43u}) set_flag(n, false);
    for (uint32_t n : c.set) set_flag(n);
    set_flag(kRoomFlag, false);
    frame(kTally, {{"Sce_flag_test", {kRoomFlag}}}, {{9, 1, 1}});
    set_flag(kRoomFlag);
    frame(kTally, {{"Sce_flag_test", {kRoomFlag}}}, {{9, 1, 2}});
    poke32(kMoji, kWindow0);
    frame(kTally, {}, {});
    frame(kTally, {}, {});
    EXPECT_EQ(step(), 2u) << "window 0 is open";
    EXPECT_TRUE(messages().empty());
    poke32(kMoji, 0);
    frame(kTally, {}, {{9, 1, 3}});
    std::vector<port_test::expected_call> count{{"Sce_flag_test", {1210}},
                                                {"Sce_flag_test", {1211}},
                                                {"Sce_flag_test", {1212}},
                                                {"MojiTaskExec2", {4, c.message}}};
    if (c.all) count.insert(count.end(), {{"Sce_flag_on", {43}}, {"func_8001D974"}});
    frame(kTally, count, {{9, 1, 4}});
    EXPECT_EQ(messages(), std::vector<uint32_t>{c.message});
    EXPECT_EQ(args_of("MojiTaskExec2", 0), std::vector<uint32_t>{4});
    EXPECT_EQ(flag(43), c.all);
    EXPECT_EQ(calls_of("func_8001D974").size(), c.all ? 1u : 0u);
    frame(kTally, {}, {{8, 1, 1}});
    EXPECT_EQ(state(), 1u);
  }
}

TEST_F(St1dEventTest, ATallyOfAClearedRoomEndsAtOnceWithoutAMessage) {
  set_flag(kRoomFlag);
  frame(kTally, {{"Sce_flag_test", {kRoomFlag}}}, {{8, 1, 1}});
  EXPECT_EQ(state(), 1u);
  EXPECT_TRUE(messages().empty());
}

TEST_F(St1dEventTest, TheMusicFadesOnceTheRoomIsClearedAndEndsWhenNoFadeIsPending) {
  frame(kMusic, {{"Sce_flag_test", {kMusicFlag}}}, {});
  EXPECT_TRUE(calls_of("func_8001D854").empty());
  set_flag(kMusicFlag);
  poke8(0x80098788, 0x10);  // another fade still running
  frame(kMusic, {{"Sce_flag_test", {kMusicFlag}}, {"func_8001D854", {16}}}, {{9, 1, 1}});
  EXPECT_EQ(args_of("func_8001D854"), std::vector<uint32_t>{16});
  frame(kMusic, {}, {});
  EXPECT_EQ(state(), 0u);
  poke8(0x80098788, 0);
  frame(kMusic, {}, {{8, 1, 1}});
  EXPECT_EQ(state(), 1u);
  EXPECT_EQ(calls_of("func_8001D854").size(), 1u);
}

// ---- the walker -----------------------------------------------------------------

// A waiting walker wakes near the player, and in room 2 at any distance.
TEST_F(St1dBuildsTest, TheWalkerInRoom2WakesAtAnyDistance) {
  record({"func_800322A8", "func_80032488"});
  const struct {
    uint32_t stage_room, distance;
    bool wakes;
  } cases[] = {{0x021D, 0xFFFFFFFF, true}, {0x011D, 0x80000, true}, {0x011D, 0x80001, false},
               {0x031D, 0x7FFFFFFF, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.stage_room << " " << c.distance);
    import_calls.clear();
    fill_pattern(kWork, 960);
    poke8(kWork + 8, 3);
    poke16(kStageRoom, c.stage_room);
    poke32(kWork + 128, c.distance);
    if (c.wakes) {
      // Mode 1, behaviour 5, sub-state 0, animation 6 and bit 6 of +202.
      expect_calls({{"func_800322A8", {kWork, 6, 0}}});
      expect_effect(kWork, {{8, 1, 1}, {9, 1, 5}, {10, 1, 0}, {172, 1, 6},
                            {202, 1, peek8(kWork + 202) | 0x40u}});
    } else {
      expect_calls({{"func_80032488", {kWork}}});
      expect_effect(kWork, {});
    }
    call(0x8010913C, kWork);
    if (c.wakes) {
      EXPECT_EQ(peek16(kWork + 8), 0x0501u) << "mode 1, behaviour 5";
      EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{6});
      EXPECT_TRUE(calls_of("func_80032488").empty());
    } else {
      EXPECT_EQ(peek8(kWork + 8), 3u);
      EXPECT_EQ(calls_of("func_80032488").size(), 1u);
    }
  }
}

// ---- the marksman ---------------------------------------------------------------

TEST_F(St1dBuildsTest, TheMarksmanTurnsBackIn64StepsOf32) {
  const struct {
    uint32_t side;
    int32_t target;
  } cases[] = {{0, 2048}, {1, 2048}, {0, 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.side << " " << c.target);
    fill_pattern(kWork, 960);
    poke8(kWork + 9, 1);
    poke8(kWork + 12, c.side);
    poke16(kWork + 86, 0);  // facing 0 as the turn starts
    poke16(kWork + 940, uint32_t(c.target));
    poke16(kWork + 472, 77);
    const int steps = c.side == 0 ? c.target / 32 : (4096 - c.target) / 32;
    for (int i = 0; i < steps; ++i) {
      const int32_t heading = (c.side == 0 ? 32 * (i + 1) : 4096 - 32 * (i + 1)) & 0xFFF;
      expect_calls({});
      expect_effect(kWork, {{86, 2, uint32_t(heading)}});
      call(0x8010C024, kWork);
    }
    EXPECT_EQ(peek_s16(kWork + 86), c.target);
    EXPECT_EQ(peek8(kWork + 9), 1u) << "still turning on the step that arrives";
    expect_calls({});
    expect_effect(kWork, {{472, 2, 0}, {9, 1, 0}});
    call(0x8010C024, kWork);
    EXPECT_EQ(peek8(kWork + 9), 0u);
    EXPECT_EQ(peek16(kWork + 472), 0u);
  }
}

TEST_F(St1dBuildsTest, TheMarksmansFirstChoiceWaitsForTheRunningPhase) {
  record({"func_800322A8"});
  const struct {
    uint32_t phase_before, random, phase, anim;
  } cases[] = {{2, 0, 2, 0}, {0, 0, 1, 2}, {0, 1, 2, 3}, {0, 4, 2, 3}, {0, 5, 3, 6},
               {0, 0xFFF7, 3, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phase_before << " " << c.random);
    import_calls.clear();
    fill_pattern(kWork, 960);
    poke8(kWork + 11, c.phase_before);
    poke16(kWork + 946, c.random);
    if (c.phase_before != 0) {
      expect_calls({});
      expect_effect(kWork, {});
    } else {
      expect_calls({{"func_800322A8", {kWork, c.anim, 0}}});
      expect_effect(kWork, {{14, 1, 0}, {476, 1, 0}, {11, 1, c.phase}, {172, 1, c.anim},
                            {173, 1, c.anim}});
    }
    call(0x8010C55C, kWork);
    EXPECT_EQ(peek8(kWork + 11), c.phase);
    if (c.phase_before != 0) {
      EXPECT_TRUE(calls_of("func_800322A8").empty());
      continue;
    }
    EXPECT_EQ(peek8(kWork + 172), c.anim);
    EXPECT_EQ(peek8(kWork + 173), c.anim);
    EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{c.anim});
  }
}

// A marksman of subtype 16 or more starts without leave to wander; the
// body's collision record is the stage's.
TEST_F(St1dBuildsTest, AMarksmanOfSubtype16OrMoreStartsWithoutWandering) {
  record({"func_8002F9C4", "func_80036478", "func_800322A8", "func_8004B414"});
  poke32(0x80098844, 0x80160000);
  poke32(0x80160000 + 4 * 0x50, 0x80160400);
  put_words(0x80160400, {0, 0, 0x00070002});  // hit points 2 x 32, hit kind 7
  const struct {
    uint32_t subtype, flags;
  } cases[] = {{0, 0x28}, {15, 0x28}, {16, 0x08}, {0x21, 0x08}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    // Over what its slot held, as the allocator hands it out (mode 0) and
    // its placement leaves it: flags 1, class 0x50, the subtype, heading
    // 0x340.
    fill_pattern(kWork, 960);
    as_allocated(kWork, true);
    poke8(kWork, 1);
    poke8(kWork + 2, 0x50);
    poke8(kWork + 3, c.subtype);
    poke16(kWork + 86, 0x340);
    expect_calls({{"func_8002F9C4", {kWork, kWork + 15}},
                  {"func_80036478", {kWork + 864, 7u, uint32_t(-96)}},
                  {"func_800322A8", {kWork, 0u, 0u}},
                  {"func_8004B414", {kWork}}});
    // Drawn, upright, the sub-model of the subtype's low bits, its counters
    // cleared, the scales, the state bits, the hit kind, the colour, on the
    // ground, mode 1 in behaviour 0, this stage's collision record, the
    // animation numbers 0, speed 320, the hit points, the map contact (the
    // recorder's 0) and the heading turned about.
    expect_effect(kWork, {{0, 1, 0x03},  {84, 2, 0},     {88, 2, 0},       {15, 1, c.subtype & 15},
                          {848, 4, 0},   {852, 4, 0},    {344, 2, 512},    {346, 2, 512},
                          {348, 2, 512}, {942, 2, 0},    {472, 2, 0},      {948, 1, c.flags},
                          {115, 1, 7},   {350, 2, 0x4210}, {116, 1, 0},    {8, 1, 1},
                          {9, 1, 0},     {120, 4, 0x80114E20}, {172, 1, 0}, {173, 1, 0},
                          {68, 2, 320},  {110, 2, 64},   {176, 2, 64},     {178, 2, 64},
                          {936, 4, 0},   {940, 2, 0xB40}});
    call(0x8010B988, kWork);
    EXPECT_EQ(peek8(kWork + 948) & 0x28, c.flags);
    EXPECT_EQ(peek32(kWork + 120), 0x80114E20u);
  }
}

// ---- the serpent base -----------------------------------------------------------

constexpr uint32_t kChild = 0x80151000;

class St1dBaseTest : public St1dBuildsTest {
 protected:
  St1dBaseTest() {
    also_writes(kChild, 960);  // the base's child serpent, which it directs
    record({"func_80031824", "func_80031988", "func_80031618", "func_8002FEA4",
            "func_8004B414", "func_80047148"});
    fill_pattern(kWork, 960);
    fill_pattern(kChild, 960);
    put_words(kWork + 884, {kChild, 0x800A3B40, 0x800A3B88, 0x800A3BD0, 0x800A3C18});
    also_writes_works_listed(kWork + 884, 5);  // the base runs its serpent and glows
  }
};

TEST_F(St1dBaseTest, TheReleaseTakesWhatTheFlagsSayStillLives) {
  const struct {
    uint32_t flags;
    std::vector<uint32_t> works960, works72;
  } cases[] = {
      {0x40, {kWork}, {}},
      {0x02, {kWork}, {0x800A3B40, 0x800A3B88}},
      {0x00, {kWork, kChild}, {0x800A3B40, 0x800A3B88, 0x800A3BD0, 0x800A3C18}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    import_calls.clear();
    poke8(kWork + 15, c.flags);
    std::vector<port_test::expected_call> calls;
    for (uint32_t w : c.works960) {
      calls.push_back({"func_80031824", {w}});
      if (w == kWork)
        for (size_t i = 0; i < c.works72.size() && i < 2; ++i)
          calls.push_back({"func_80031988", {c.works72[i]}});
    }
    for (size_t i = 2; i < c.works72.size(); ++i) calls.push_back({"func_80031988", {c.works72[i]}});
    expect_calls(calls);
    expect_effect(kWork, {});
    call(0x80107F58, kWork);
    EXPECT_EQ(args_of("func_80031824"), c.works960);
    EXPECT_EQ(args_of("func_80031988"), c.works72);
  }
}

TEST_F(St1dBaseTest, TheDeathRunsWithAFullPoolAndSendsTheChildOnAlone) {
  // A live base with its living child (flags +15 clear), its hit volume
  // registered (+808 bit 2), its death entered at the first step.
  poke8(kWork + 0, 0x03);
  poke8(kWork + 15, 0);
  poke16(kWork + 808, 0x04);
  poke8(kWork + 10, 0);
  // pool full: no effect work, the hop and the burst still happen. The
  // first frame: gravity 3, step 1, vertical speed -30 (then 3 added), the
  // hit and draw bits off, the hop timer 9.
  expect_calls({{"func_80031618"},
                {"func_8002FEA4", {kWork, 0, uint32_t(-30 * 16), 0}},
                {"func_8004B414", {kWork}}});
  expect_effect(kWork, {{78, 2, 3},     {10, 1, 1},   {70, 2, uint16_t(-27)}, {251, 1, 255},
                        {816, 2, 0},    {812, 2, 9},  {808, 2, 8}});
  call(0x801081D0, kWork);
  // Nine more moving frames: the timer counts down to 0, the speed up by 3.
  for (int frame = 1; frame < 10; ++frame) {
    const int32_t v = -30 + 3 * frame;
    expect_calls({{"func_8002FEA4", {kWork, 0, uint32_t(v * 16), 0}},
                  {"func_8004B414", {kWork}}});
    expect_effect(kWork, {{812, 2, uint32_t(9 - frame)}, {70, 2, uint16_t(v + 3)}});
    call(0x801081D0, kWork);
  }
  // The eleventh: step 2, shown no more, the second effect tried, the burst
  // at +384 and the child's death mode; it then waits for the child.
  expect_calls({{"func_80031618"}, {"func_80047148", {kWork, kWork + 384}}});
  expect_effect(kWork, {{812, 2, 0xFFFF}, {10, 1, 2}, {0, 1, 0x01}, {15, 1, 0x04}});
  expect_effect(kChild, 960, {{8, 1, 4}});
  call(0x801081D0, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(calls_of("func_80031618").size(), 2u) << "one try for each effect";
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 10u) << "ten moving frames";
  EXPECT_EQ(args_of("func_80047148", 1), std::vector<uint32_t>{kWork + 384});
  EXPECT_EQ(peek8(kChild + 8), 4u) << "the living child takes its own death";
  EXPECT_EQ(peek8(kWork + 15) & 0x04, 0x04u);
  EXPECT_EQ(peek8(kWork + 0) & 0x02, 0u);
  EXPECT_TRUE(calls_of("func_80031824").empty()) << "waits for the child";
  poke8(kWork + 15, peek8(kWork + 15) | 0x02);
  expect_calls({{"func_80031824", {kWork}},
                {"func_80031988", {0x800A3B40}},
                {"func_80031988", {0x800A3B88}}});
  expect_effect(kWork, {});
  call(0x801081D0, kWork);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWork});
  EXPECT_EQ(args_of("func_80031988"), (std::vector<uint32_t>{0x800A3B40, 0x800A3B88}));
}

// ---- the sprite projectile -----------------------------------------------------

// Its first frame comes from the second table with bit 0x08, the first
// without; with bit 0x01 clear it keeps the fixed texture place.
TEST_F(St1dBuildsTest, TheProjectilesFramesComeFromTheTableItsKindNames) {
  record({"func_800341BC", "func_80049C24"});
  put_words(0x80114EE4, {0x00001211});
  put_words(0x80114EF0, {0x00002221});
  const uint32_t u = stage_common::kShotSprU.offset, v = stage_common::kShotSprV.offset;
  const struct {
    uint32_t kind, u, v;
  } cases[] = {{0x01, 0x11, 0x12}, {0x09, 0x21, 0x22}, {0x00, 0x40, 0x80}, {0x08, 0x40, 0x80}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Over what its slot held, as the allocator hands it out (state 0) and
    // its maker leaves it: alive, its slot id 0x6A, the kind.
    fill_pattern(kWork, 268);
    as_allocated(kWork, true);
    poke8(kWork, 1);
    poke8(kWork + 1, 0x6A);
    poke8(kWork + 15, c.kind);
    put_halves(kWork + 20, {0x123, -0x45, 0x678});
    // Its hit volume (size 32, class byte 4) and the map test, which finds
    // no contact: the next state.
    expect_calls({{"func_800341BC", {kWork + 20, 32, 0, 0xA000, 0x6A, kWork + 188, 0x8000004, 0, 128}},
                  {"func_80049C24", {kWork}}});
    const bool lit = (c.kind & 0x01) != 0;
    // The hit word, the collision record and word +16 cleared.
    expect_effect(kWork, {{0, 1, 0x23},
                          {16, 4, 0},
                          {120, 4, 0},
                          {154, 2, 0},
                          {188, 4, 0},
                          {8, 1, 1},
                          {11, 1, 240},
                          {14, 1, 4},
                          {136, 4, lit ? 0x3D48000Eu : 0x3D08000Eu},
                          {140, 4, 0x2C808080},
                          {144, 2, 0x123},
                          {146, 2, uint16_t(-0x45)},
                          {148, 2, 0x678},
                          {u, 1, c.u},
                          {v, 1, c.v},
                          {152, 2, 32}});
    call(0x8010F9B4, kWork);
    EXPECT_EQ(peek8(kWork + u), c.u);
    EXPECT_EQ(peek8(kWork + v), c.v);
  }
}

// ---- the palette animation ------------------------------------------------------

constexpr uint32_t kEveWork = 0x800A2D08;  // event work slot 0
constexpr uint32_t kClut = 0x800AD168;

class St1dPaletteTest : public St1dBuildsTest {
 protected:
  St1dPaletteTest() {
    record({"func_800176DC", "Close_EVE_WORK"});
    fill_pattern(kEveWork, 36);
    poke8(kEveWork + 3, 2);
    poke32(0x8011546C + 8, 0x801E4000);
    put_halves(0x801154D8 + 12, {64, 40, 0});  // colours 64.., 40 of them, copied
    // {column, row, duration, control}: entries 0 and 1 of a frame, entry 2
    // of 127 frames, entry 3 jumps to entry 1.
    put_words(0x801E4000, {0x00010200, 0x00010300, 0x007F0400, 0x81010500});
  }
  uint32_t entry() { return (peek32(kEveWork + 32) - 0x801E4000) / 4; }
  // The set-up: the script's first entry (row 2, 1 frame), then at once the
  // step to entry 1 (row 3, 1 frame), state 1.
  void set_up() {
    expect_calls({});
    expect_effect(kEveWork, {{8, 1, 1},
                             {12, 1, 1},
                             {13, 1, 0},
                             {20, 4, kClut + 512 * 2},
                             {24, 4, kClut + 512 * 3},
                             {28, 4, 0x801E4000},
                             {32, 4, 0x801E4004}});
    call(0x8011276C, kEveWork);
    EXPECT_EQ(entry(), 1u) << "the set-up moves on at once";
    EXPECT_EQ(peek8(kEveWork + 8), 1u);
  }
};

// A copied slot takes whole blocks of 16 colours (40 gives 32) of the entry
// that has just ended, only in the frame of the change.
TEST_F(St1dPaletteTest, ACopiedSlotTakesWholeBlocksAtEachChange) {
  set_up();
  expect_calls({});
  expect_effect(kEveWork, {{13, 1, 1}});
  call(0x80112808, kEveWork);
  EXPECT_TRUE(calls_of("func_800176DC").empty());
  // Entry 1 ends: entry 2 (row 4, 127 frames) begins and entry 1's colours
  // are copied, 40 colours as two blocks of 16.
  expect_calls({{"func_800176DC", {kClut + 512 * 3, kClut + 2 * 64, 2}}});
  expect_effect(kEveWork, {{13, 1, 0}, {12, 1, 127}, {20, 4, kClut + 512 * 3},
                           {24, 4, kClut + 512 * 4}, {32, 4, 0x801E4008}});
  call(0x80112808, kEveWork);
  EXPECT_EQ(entry(), 2u);
  ASSERT_EQ(calls_of("func_800176DC").size(), 1u);
  EXPECT_EQ(args_of("func_800176DC", 0), std::vector<uint32_t>{kClut + 512 * 3});
  EXPECT_EQ(args_of("func_800176DC", 1), std::vector<uint32_t>{kClut + 2 * 64});
  EXPECT_EQ(args_of("func_800176DC", 2), std::vector<uint32_t>{2});
}

// A duration of 127 never ends: the counter wraps to -128 and never exceeds
// it; a jump counts from the script's first entry.
TEST_F(St1dPaletteTest, Duration127CyclesAndAJumpCountsFromTheFirstEntry) {
  set_up();
  expect_calls({});
  expect_effect(kEveWork, {{13, 1, 1}});
  call(0x80112808, kEveWork);
  expect_calls({{"func_800176DC", {kClut + 512 * 3, kClut + 2 * 64, 2}}});
  expect_effect(kEveWork, {{13, 1, 0}, {12, 1, 127}, {20, 4, kClut + 512 * 3},
                           {24, 4, kClut + 512 * 4}, {32, 4, 0x801E4008}});
  call(0x80112808, kEveWork);
  ASSERT_EQ(entry(), 2u);
  poke8(kEveWork + 13, 127);
  expect_calls({});
  expect_effect(kEveWork, {{13, 1, 0x80}});
  call(0x80112808, kEveWork);
  EXPECT_EQ(peek8(kEveWork + 13), 0x80u);
  EXPECT_EQ(entry(), 2u);
  poke8(kEveWork + 12, 1);  // let entry 2 end, then entry 3's jump
  poke8(kEveWork + 13, 1);
  expect_calls({{"func_800176DC", {kClut + 512 * 4, kClut + 2 * 64, 2}}});
  expect_effect(kEveWork, {{13, 1, 0}, {12, 1, 1}, {20, 4, kClut + 512 * 4},
                           {24, 4, kClut + 512 * 5}, {32, 4, 0x801E400C}});
  call(0x80112808, kEveWork);
  EXPECT_EQ(entry(), 3u);
  poke8(kEveWork + 13, 1);
  expect_calls({{"func_800176DC", {kClut + 512 * 5, kClut + 2 * 64, 2}}});
  expect_effect(kEveWork, {{13, 1, 0}, {12, 1, 1}, {20, 4, kClut + 512 * 5},
                           {24, 4, kClut + 512 * 3}, {32, 4, 0x801E4004}});
  call(0x80112808, kEveWork);
  EXPECT_EQ(entry(), 1u);
  EXPECT_TRUE(calls_of("Close_EVE_WORK").empty());
}

// ---- the gunner ----------------------------------------------------------------

TEST_F(St1dBuildsTest, AGunnersShotWithAFullPoolStoresNoWork) {
  record({"Sound_call2", "func_80031518", "func_8002F9C4"});
  fill_pattern(kWork, 960);
  poke32(kWork + 884, 0x12345678);
  expect_calls({{"func_80031518"}});
  expect_effect(kWork, {{884, 4, 0}});
  call(0x8010738C, kWork);
  EXPECT_EQ(peek32(kWork + 884), 0u);
  EXPECT_EQ(calls_of("func_80031518").size(), 1u);
}

TEST_F(St1dBuildsTest, Bit6OfTheSubtypePicksTheSecondHopTable) {
  record({"Sound_call2", "func_800322A8", "func_80032488", "func_8002FEA4", "func_8002FFC4",
          "func_8004B414", "func_80048E6C", "func_80030150"});
  const struct {
    uint32_t subtype, table;
  } cases[] = {{0x00, 0x80114C58}, {0x3F, 0x80114C58}, {0x40, 0x80114C64}, {0xC1, 0x80114C64}};
  // The hop's moves, collision and stores are the gunner family's cases' to
  // state on this stage's copy; this case checks which table it keeps.
  calls_not_stated("the gunner family's cases state the hop's calls");
  effects_not_stated("the gunner family's cases state the hop's stores");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    // As the allocator hands it out (the hop at its first step).
    fill_pattern(kWork, 960);
    as_allocated(kWork, true);
    poke8(kWork + 3, c.subtype);
    call(0x80106BA0, kWork);
    EXPECT_EQ(peek32(kWork + 868), c.table);
  }
}

// The base's frame by its flags: a standalone base places no glows; a base
// whose child is gone still places them; the one-shot reset of the glows
// unless the death has begun; nothing but the shadow while bit 0 is clear.
TEST_F(St1dBaseTest, TheFramesFlagsDecideGlowsResetsAndVolume) {
  record({"func_8003346C", "func_8002C8CC", "func_800341BC", "func_80017684", "rand"});
  by_address = [](const port_test::address_call&) { return 0u; };
  put_words(0x80114C7C, {kRoutine, kRoutine, kRoutine});
  put_halves(0x80114CA0, {300, 600});
  // The glow placement keeps the base's place in the module's scratch words
  // while it moves the base, and puts it back.
  also_writes(0x8011A6B0, 24, port_test::unstated{"the glow placement's save of the base's place"});
  // The base as its set-up and its frames leave it: in mode 1, slot id
  // 0x2B, power 0, the glows' heading offset 0, at (-1500, -260, 2300).
  poke8(kWork + 1, 0x2B);
  poke8(kWork + 8, 1);
  poke16(kWork + 816, 0);
  poke16(kWork + 878, 0);
  put_svector(kWork + 20, -1500, -260, 2300);
  const struct {
    uint32_t flags0, flags15;
    size_t moves;
    uint32_t glow_sub, flags15_after;
    bool volume;
  } cases[] = {
      {0x03, 0x40, 0, 7, 0x40, true},  {0x03, 0x02, 2, 7, 0x02, true},
      {0x03, 0x03, 2, 0, 0x02, true},  {0x03, 0x07, 2, 7, 0x06, true},
      {0x02, 0x02, 0, 7, 0x02, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags0 << " " << c.flags15);
    import_calls.clear();
    poke8(kWork + 0, c.flags0);
    poke8(kWork + 15, c.flags15);
    poke16(kWork + 808, 0x04);
    poke32(kWork + 828, 55);
    for (uint32_t glow : {0x800A3B40u, 0x800A3B88u}) {
      fill_pattern(glow, 72);
      poke8(glow + 9, 7);
    }
    // The frame: the random word, the mode's routine, the block handed on,
    // the part matrices, the shadow; while bit 0 holds the volume (slot id
    // 0 of this declared work, power 0) and, unless bit 6 says there are
    // none, the two glows placed 2208 up at their distances.
    std::vector<port_test::expected_call> calls{{"rand", {}},
                                                {kRoutine, {kWork}},
                                                {"func_80017684", {kWork + 860, 0x1F800120u, 6u}},
                                                {"func_8003346C", {kWork}},
                                                {"func_8002C8CC", {kWork, 48u, 512u, 0u}}};
    if (c.volume)
      calls.push_back({"func_800341BC", {kWork + 820, 80u, 0u, 0x8000u, 0x2Bu, kWork + 828,
                                         0x04880000u, 0x00800000u, 0u}});
    if (c.moves) {
      calls.push_back({"func_8002FEA4", {kWork, 300u, uint32_t(-2208), 0u}});
      calls.push_back({"func_8002FEA4", {kWork, 600u, uint32_t(-2208), 0u}});
    }
    expect_calls(calls);
    // The frame's start (the animation number and the place kept), the
    // colour, the random word (the recorder's 0), the volume's point (part
    // 1's) when it is registered.
    const std::vector<uint8_t> before = bytes(kWork, 960);
    std::vector<field_value> base = merged({start_copies(before),
                                            {{173, 1, before[172]}, {350, 2, 0x4210}, {810, 2, 0},
                                             {828, 4, 0}, {15, 1, c.flags15_after}}});
    if (c.volume)
      for (uint32_t i = 0; i < 8; ++i) base.push_back({820 + i, 1, before[392 + i]});
    expect_effect(kWork, base);
    // The reset sends both glows back to their behaviour 0; placed, each
    // lies at the base's place (the move's stand-in leaves it).
    for (uint32_t glow : {0x800A3B40u, 0x800A3B88u}) {
      std::vector<field_value> g;
      if (c.glow_sub != 7) g.push_back({9, 1, c.glow_sub});
      if (c.moves) g.insert(g.end(), {{28, 2, uint16_t(-1500)}, {30, 2, uint16_t(-260)}, {32, 2, 2300}});
      expect_effect(glow, g);
    }
    call(0x80107788, kWork);
    EXPECT_EQ(args_of("func_8002FEA4", 1),
              c.moves ? (std::vector<uint32_t>{300, 600}) : std::vector<uint32_t>{});
    EXPECT_EQ(peek8(0x800A3B40 + 9), c.glow_sub);
    EXPECT_EQ(peek8(0x800A3B88 + 9), c.glow_sub);
    EXPECT_EQ(peek8(kWork + 15), c.flags15_after);
    EXPECT_EQ(calls_of("func_800341BC").empty(), !c.volume);
    EXPECT_EQ(peek32(kWork + 828), 0u);
  }
}

}  // namespace st1d_builds_test
