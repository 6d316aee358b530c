// The stage-library routines q5_st0b carries: each entry under the
// library's name, the dispatchers on this stage's tables, the releases by
// pool and the small adapters, run at their console addresses.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0b_roster_test {

// A 960-byte work and the event state.
constexpr uint32_t kWork = 0x8009FC48;
constexpr uint32_t kEvent = port_test::kStageEventState;
// A routine no module holds: recorded and answered.
constexpr uint32_t kRoutine = 0x801E0100;

// Google Test builds a fresh fixture for each test, so the module is loaded and the routine's
// answer is in place before every body. Loops inside one body share a single fixture, which is why
// some of them clear the recorded calls between cases.
class St0bRosterTest : public port_test::StageLibraryTest {
 protected:
  St0bRosterTest() : StageLibraryTest({&q5_st0b::kModule}) {
    load(&q5_st0b::kModule);
    // The address alone picks the answer: 0x600D for kRoutine, 0 for anything else, whatever the
    // arguments. The tests below look at the recorded calls and not at this value.
    by_address = [](const port_test::address_call& c) { return c.address == kRoutine ? 0x600Du : 0; };
  }
};

// The address is the key. Names repeat, because the stage holds several copies of some routines:
// Npc_wait_then_choose stands at 0x80107AF8, 0x801083E8 and 0x801089A4.
struct row {
  uint32_t entry;
  const char* name;
};

// The check runs from the rows to the module: every row must be found in the module's table under
// the same name. A module entry that no row lists is not looked at, so a new library routine needs
// its own row here to be covered.
TEST_F(St0bRosterTest, EveryLibraryRowIsAnEntryUnderItsLibraryName) {
  const row rows[] = {
      {0x801072A0, "Obj_state_dispatch"},
      {0x801072DC, "Npc_init"},
      {0x8010749C, "Npc_main"},
      {0x80107658, "Obj_work960_release"},
      {0x80107678, "Obj_substate_dispatch"},
      {0x801076B4, "Npc_idle_setup"},
      {0x80107724, "Npc_idle_gesture_start"},
      {0x80107798, "Npc_idle_gesture_end"},
      {0x80107800, "Npc_idle_anim_end"},
      {0x8010781C, "Obj_substate_dispatch"},
      {0x80107858, "Npc_shuttle_setup"},
      {0x801078B0, "Npc_shuttle_choose"},
      {0x80107A14, "Npc_shuttle_walk"},
      {0x80107AF8, "Npc_wait_then_choose"},
      {0x80107B20, "Npc_shuttle_turn_back"},
      {0x80107B9C, "Npc_shuttle_turn_look"},
      {0x80107C18, "Npc_shuttle_gesture_start"},
      {0x80107C7C, "Npc_shuttle_gesture_end"},
      {0x80107D64, "Npc_shuttle_turn_leg"},
      {0x80107E20, "Npc_shuttle_blocked"},
      {0x80107EC4, "Npc_shuttle_anim9_end"},
      {0x80107F08, "Obj_substate_dispatch"},
      {0x80107F44, "Npc_loop_setup"},
      {0x80107F78, "Npc_loop_choose2"},
      {0x801080E4, "Npc_loop_straight"},
      {0x801082B8, "Npc_loop_curve"},
      {0x801083E8, "Npc_wait_then_choose"},
      {0x80108410, "Npc_loop_turn_around"},
      {0x801084B8, "Npc_loop_blocked"},
      {0x80108544, "Obj_substate_dispatch"},
      {0x80108580, "Npc_wander_setup"},
      {0x801085DC, "Npc_wander_choose2"},
      {0x80108804, "Npc_wander_walk"},
      {0x801089A4, "Npc_wait_then_choose"},
      {0x801089CC, "Npc_wander_circle"},
      {0x80108A74, "Npc_wander_turn"},
      {0x80108AD8, "Npc_wander_blocked"},
      {0x80108B28, "Npc_talk_step_dispatch"},
      {0x80108B64, "Npc_talk_begin"},
      {0x80108C50, "Npc_talk_listen"},
      {0x80108D24, "Npc_talk_gesture"},
      {0x80108DC8, "Npc_facing_substate"},
      {0x80108E4C, "Npc_talk_turn_back"},
      {0x80108F10, "Npc_talk_step_dispatch"},
      {0x80108F4C, "Npc_talk_begin"},
      {0x80109038, "Npc_talk_listen"},
      {0x8010910C, "Npc_talk_turn_back"},
      {0x801091D0, "Npc_talk_step_dispatch"},
      {0x8010920C, "Npc_talk_fixed_begin"},
      {0x80109360, "Npc_talk_fixed_listen"},
      {0x801093B0, "Npc_talk_fixed_end"},
      {0x80109414, "Npc_talk_step_dispatch"},
      {0x80109450, "Npc_talk_cam_begin"},
      {0x801095B0, "Npc_talk_cam_open"},
      {0x80109638, "Npc_talk_cam_listen"},
      {0x801096F0, "Npc_talk_cam_resume"},
      {0x80109748, "Npc_talk_cam_end"},
      {0x8010981C, "Npc_talk_step_dispatch"},
      {0x80109858, "Npc_talk_pose_begin"},
      {0x80109940, "Npc_talk_pose_listen"},
      {0x801099C0, "Npc_talk_pose_end"},
      {0x80109A60, "Npc_talk_check"},
      {0x80109AC8, "Npc_gesture_anim"},
      {0x80109B68, "Npc_stand_anim"},
      {0x80109B78, "Npc_walk_anim"},
      {0x80109BB8, "Npc_move_speed"},
      {0x80109C08, "Npc_player_near"},
      {0x8011083C, "Kickable_main"},
      {0x80110964, "Kickable_launch"},
      {0x80110B5C, "Kickable_flight"},
      {0x80110DD0, "Kickable_vanish"},
      {0x80110EDC, "Kickable_landed"},
      {0x80111170, "Kickable_rest"},
      {0x801112BC, "Kickable_fly"},
      {0x80111558, "Kickable_velocity_step"},
      {0x8011164C, "Kickable_spark_setup"},
      {0x801116A4, "Kickable_debris_setup"},
      {0x8010FA3C, "Obj_state_dispatch"},
      {0x8010FA78, "Shot_init"},
      {0x8010FB6C, "Shot_charge"},
      {0x8010FC18, "Shot_fly"},
      {0x80110058, "Shot_burst"},
      {0x8011010C, "Shot_aim_player"},
      {0x801101EC, "Shot_draw_trail"},
      {0x801102A4, "Shot_draw_ring"},
      {0x80110540, "Shot_draw_burst"},
      {0x8010F498, "Obj_state_main_savepos"},
      {0x8010F534, "Lob_shot_init"},
      {0x8010F6F8, "Lob_shot_fly"},
      {0x8010F960, "Lob_shot_burst"},
      {0x80113410, "Particle_step"},
      {0x8011349C, "Particle_start"},
      {0x801134D0, "Obj_work960_release"},
      {0x801134F0, "Obj_state_dispatch"},
      {0x8011352C, "Particle_emitter_step"},
      {0x80113674, "Particle_class_run"},
      {0x801136D4, "Particle_burst_spawn2"},
      {0x801137DC, "Particle_spawner_run"},
      {0x80113848, "Particle_fade_emit"},
      {0x8011396C, "Particle_fade_step"},
      {0x80113A40, "Obj_work72_release"},
      {0x80113A60, "Smoke_fx_run"},
      {0x80113ACC, "Smoke_fx_emit0"},
      {0x80113BC4, "Smoke_fx_step0"},
      {0x80113D00, "Smoke_fx_emit1"},
      {0x80113E24, "Smoke_fx_step1"},
      {0x80113F64, "Smoke_fx_emit2"},
      {0x8011408C, "Smoke_fx_step2"},
      {0x8011413C, "Smoke_fx_emit3"},
      {0x80114268, "Smoke_fx_step3"},
      {0x80114324, "Obj_state_dispatch"},
      {0x80114360, "Fx_common_init"},
      {0x801145F0, "Fx_common_flash"},
      {0x80114738, "Fx_common_shrink"},
      {0x8011478C, "Fx_common_fade_grow"},
      {0x80100808, "Obj_state4_dispatch"},
      {0x80101234, "Obj_state4_dispatch"},
      {0x80102234, "Obj_state4_dispatch"},
      {0x801024DC, "Event_fade_wait_run"},
      {0x801026E4, "Event_step_next_cut"},
      {0x80103238, "Obj_routine_empty"},
      {0x80103BC0, "Obj_routine_empty"},
      {0x80107298, "Obj_routine_empty"},
      {0x8010CC58, "Obj_state_dispatch"},
      {0x8010CEA0, "Obj_work960_release"},
      {0x8010CEC0, "Obj_anim0_step_start"},
      {0x8010D6AC, "Obj_fire_twin_shots"},
      {0x8010E34C, "Obj_work960_release"},
      {0x8010E8A0, "Obj_state_dispatch"},
      {0x8010F0FC, "Obj_nop"},
      {0x8010F104, "Obj_sound_324"},
      {0x8010F158, "Obj_nop"},
      {0x8010F1B4, "Fx_spawn_80_42_call"},
      {0x8010F1D4, "Fx_spawn_80_42_call2"},
      {0x801116E0, "Obj_state_dispatch"},
      {0x80115048, "Obj_work72_release"},
      {0x801154F4, "Obj_state_dispatch"},
      {0x80115760, "Obj_work72_release"},
      {0x801159EC, "Obj_state_dispatch"},
      {0x80115E60, "Obj_state_dispatch"},
      {0x80116134, "Obj_state_dispatch"},
      {0x80116304, "Obj_state_dispatch"},
      {0x801166EC, "Obj_state_dispatch"},
      {0x80116A2C, "Obj_state9_dispatch"},
      {0x80117ED0, "Obj_state_dispatch"},
      {0x801183FC, "Obj_routine_empty"},
      {0x80118448, "Obj_routine_empty"},
      {0x8011847C, "Obj_state9_dispatch"},
      {0x801184B8, "Obj_routine_empty"},
      {0x80118504, "Obj_routine_empty"},
      {0x8011853C, "Obj_state9_dispatch"},
      {0x80118578, "Obj_routine_empty"},
      {0x80118854, "Obj_state_pos_sync"},
  };
  // Names are held as std::string so that the comparison with a row's const char* is by text and
  // not by pointer.
  std::map<uint32_t, std::string> table;
  const port::fn_entry* sorted = q5_st0b::kModule.table.sorted();
  // Assigning through the map keeps one name per address, so the count tested below is 0 or 1 and
  // tells only whether the address is present.
  for (size_t i = 0; i < q5_st0b::kModule.table.size(); ++i)
    table[sorted[i].address] = sorted[i].name;
  for (const row& r : rows) {
    // This has to be fatal and come before the name check, since table[r.entry] on a missing
    // address would insert an empty name and report a mismatch instead of a missing entry.
    ASSERT_EQ(table.count(r.entry), 1u) << std::hex << r.entry;
    EXPECT_EQ(table[r.entry], r.name) << std::hex << r.entry;
  }
}

// The offset counts from the start of the block passed to the dispatcher: 4 into the event state,
// or 8, 9, 10 or 843 into the work. The event flag also sets how many bytes of that block are
// patterned.
struct dispatch_case {
  uint32_t entry;
  uint32_t byte;  // the work's byte that picks the routine
  uint32_t table;
  bool event;     // dispatched on the event state (+4)
};

// Each case puts 3 in the selecting byte and kRoutine in entry 3 of the table, then expects that
// one call with the work as its argument. For 0x80107678 the byte is at 0x8009FC52 and the entry
// at 0x8011B1A0 + 12 = 0x8011B1AC. A dispatcher that read another byte or another table would not
// arrive at kRoutine.
TEST_F(St0bRosterTest, EachDispatcherRunsTheRoutineOfItsOwnTable) {
  const dispatch_case cases[] = {
      {0x80100808, 4, 0x801198A0, true},    {0x80101234, 4, 0x80119D08, true},
      {0x80102234, 4, 0x8011A2E8, true},    {0x801072A0, 8, 0x8011B170, false},
      {0x80107678, 10, 0x8011B1A0, false},  {0x8010781C, 10, 0x8011B1F0, false},
      {0x80107F08, 10, 0x8011B28C, false},  {0x80108544, 10, 0x8011B2E8, false},
      {0x80108B28, 843, 0x8011B354, false}, {0x80108F10, 843, 0x8011B364, false},
      {0x801091D0, 843, 0x8011B370, false}, {0x80109414, 843, 0x8011B388, false},
      {0x8010981C, 843, 0x8011B39C, false}, {0x8010CC58, 8, 0x8011B42C, false},
      {0x8010E8A0, 8, 0x8011B610, false},   {0x8010FA3C, 8, 0x8011B658, false},
      {0x801116E0, 8, 0x8011B76C, false},   {0x801134F0, 8, 0x8011BC60, false},
      {0x80114324, 8, 0x8011BCBC, false},   {0x801154F4, 8, 0x8011BE54, false},
      {0x801159EC, 8, 0x8011BE60, false},   {0x80115E60, 8, 0x8011BE6C, false},
      {0x80116134, 8, 0x8011BE94, false},   {0x80116304, 8, 0x8011C164, false},
      {0x801166EC, 8, 0x8011C16C, false},   {0x80116A2C, 9, 0x8011C178, false},
      {0x80117ED0, 8, 0x8011C404, false},   {0x8011847C, 9, 0x8011C40C, false},
      {0x8011853C, 9, 0x8011C41C, false},
  };
  for (const dispatch_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    const uint32_t work = c.event ? kEvent : kWork;
    // The pattern goes in before the selecting byte, which it would otherwise overwrite.
    fill_pattern(work, c.event ? port_test::kStageEventStateBytes : 960);
    // This clears eight entries. Some tables lie closer together than that, as 0x8011B354 and
    // 0x8011B364 do, so the start of the next table can be cleared too. Each case therefore writes
    // its own entry after the fill and just before its call.
    fill(c.table, 32, 0);  // no routine but the one the byte picks
    poke8(work + c.byte, 3);
    poke32(c.table + 4 * 3, kRoutine);
    // The record is kept across calls, so without this the list compared below would still hold
    // the earlier cases' routines.
    address_calls.clear();
    expect_calls({{kRoutine, {work}}});
    // An empty field list means the dispatcher may change nothing in the block, the selecting byte
    // included.
    expect_effect(work, {});
    call(c.entry, work);
    // Fatal, because the next line indexes the first recorded call.
    ASSERT_EQ(called(), std::vector<uint32_t>{kRoutine});
    EXPECT_EQ(address_calls[0].args[0], work);
  }
}

// Each release frees its work to its own pool.
TEST_F(St0bRosterTest, EachReleaseFreesItsWorkToItsOwnPool) {
  struct release_case {
    uint32_t entry;
    const char* pool_release;
  };
  const release_case cases[] = {
      {0x80107658, "func_80031824"}, {0x8010CEA0, "func_80031824"},
      {0x8010E34C, "func_80031824"}, {0x801134D0, "func_80031824"},
      {0x80113A40, "func_80031988"}, {0x80115048, "func_80031988"},
      {0x80115760, "func_80031988"},
  };
  // Both pools are answered in every case, so a release that went to the wrong one is recorded and
  // fails on the name.
  for (const char* name : {"func_80031824", "func_80031988"})
    answer_import(name, [](const port_test::import_call&) { return 0u; });
  for (const release_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    import_calls.clear();
    expect_calls({{c.pool_release, {kWork}}});
    call(c.entry, kWork);
    ASSERT_EQ(import_calls.size(), 1u);
    EXPECT_EQ(import_calls[0].name, c.pool_release);
    EXPECT_EQ(import_calls[0].args[0], kWork);
  }
}

TEST_F(St0bRosterTest, EmptyRoutinesDoNothing) {
  // The pattern is laid once and the call records are not cleared in the loop. A write or call by
  // one entry therefore also fails the entries after it; the first trace reported is the one to
  // look at.
  fill_pattern(kWork, 960);
  for (const uint32_t entry : {0x80103238u, 0x80103BC0u, 0x80107298u, 0x8010F0FCu, 0x8010F158u,
                               0x801183FCu, 0x80118448u, 0x801184B8u, 0x80118504u, 0x80118578u}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    call(entry, kWork);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
    EXPECT_TRUE(pattern_except(kWork, 960, {}));
  }
}

// The second argument is the address of the position inside the work, 0x8009FC48 + 20 =
// 0x8009FC5C, and not the coordinates themselves.
TEST_F(St0bRosterTest, TheSoundAdapterPlays324AtTheWork) {
  answer_import("Sound_call2", [](const port_test::import_call&) { return 0u; });
  expect_calls({{"Sound_call2", {324, kWork + 20}}});
  expect_effect(kWork, {});
  call(0x8010F104, kWork);
  ASSERT_EQ(calls_of("Sound_call2").size(), 1u);
  EXPECT_EQ(calls_of("Sound_call2")[0].args[0], 324u);
  EXPECT_EQ(calls_of("Sound_call2")[0].args[1], kWork + 20);
}

// Both blast adapters set a free 72-byte work up as the common blast at
// the work's position.
TEST_F(St0bRosterTest, BothBlastAdaptersSpawnTheBlastAtTheWork) {
  constexpr uint32_t kEffect = 0x800A3CA8;  // slot 5 of the 72-byte pool
  // Both adapters are handed the same slot, so it has to be prepared again on each pass, or the
  // second would find the first one's results already there.
  answer_import("func_80031618", [](const port_test::import_call&) { return kEffect; });
  for (const uint32_t entry : {0x8010F1B4u, 0x8010F1D4u}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    // The effect as the allocator hands it out of a slot an earlier work
    // used: the kit's pattern, the slot id, the cleared header.
    fill_pattern(kEffect, 72);
    poke8(kEffect + 1, 133);
    as_allocated(kEffect, false);
    // The three values differ in size and sign so that swapped axes show. The -200 is stored in 16
    // bits as 65336, hence the casts in the checks.
    put_svector(kWork + 20, 100, -200, 300);
    expect_calls({{"func_80031618"}});
    expect_effect(kWork, {});
    // Class 0x80 of subtype 0x42, shown, at the work's place.
    expect_effect(kEffect, {{0, 1, 5}, {2, 2, 0x4280}, {56, 2, 100}, {58, 2, uint16_t(-200)}, {60, 2, 300}});
    call(entry, kWork);
    // Read as a little-endian halfword, 0x4280 is the class 0x80 at +2 and the subtype 0x42 at +3.
    EXPECT_EQ(peek16(kEffect + 2), 0x4280u);
    EXPECT_EQ(peek8(kEffect + 0), 5u);
    EXPECT_EQ(peek16(kEffect + 56), 100u);
    EXPECT_EQ(peek16(kEffect + 58), uint16_t(-200));
    EXPECT_EQ(peek16(kEffect + 60), 300u);
  }
}

TEST_F(St0bRosterTest, TheNextCutStepOnlyAdvancesTheScript) {
  answer_import("func_8001F158", [](const port_test::import_call&) { return 0u; });
  expect_calls({{"func_8001F158"}});
  expect_effect(kEvent, {});
  call(0x801026E4, kEvent);
  ASSERT_EQ(import_calls.size(), 1u);
  EXPECT_EQ(import_calls[0].name, "func_8001F158");
}

}  // namespace st0b_roster_test

namespace st0b_roster_test {

// The talking character's start-up names this module's 12-byte table
// (0x8011B164) in its work and goes on into its frame.
TEST_F(St0bRosterTest, TheCharactersStartUpNamesThisModulesTable) {
  for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_80030058"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  // The character as its placement leaves it in a 960-byte slot an earlier
  // work used: the allocator's cleared header over what the slot held,
  // placed off the origin with its heading.
  as_allocated(kWork, true);
  put_svector(kWork + 20, 300, -40, 500);
  // A heading other than 0 shows that the 0x400 expected in the func_80030058 call was read from
  // +86 of the work.
  poke16(kWork + 86, 0x400);
  // The gap to the character is 19700 in x and 19500 in z.
  put_svector(0x800B51B0 + 20, 20000, 0, 20000);  // player 0 far away
  // The nearness test turns no displacement ahead along the heading.
  expect_calls({{"func_8002F9C4", {kWork, 0}},
                {"func_800322A8", {kWork, 0}},
                {"func_80030058", {port_test::any_word, 0x400, 0}}});
  effects_not_stated("the character's other set-up fields are the talking townsfolk family's cases', run on this copy too");
  call(0x801072DC, kWork);
  // The table's 12 bytes end at 0x8011B170, where the table of the dispatcher at 0x801072A0
  // begins.
  EXPECT_EQ(peek32(kWork + 16), 0x8011B164u);
  // In the dispatch cases above, +8 is the byte 0x801072A0 selects by, so a 1 there picks the
  // entry at 0x8011B174.
  EXPECT_EQ(peek8(kWork + 8), 1u);
}

}  // namespace st0b_roster_test
