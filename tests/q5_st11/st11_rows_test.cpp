// Stage 11's module: every routine of the stage has one entry at its
// console address, under its name, and nothing else has one.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "tests/q5_st11/st11_fixture.h"

namespace st11_rows_test {

// The module is installed, so that its table of entries is built.
using St11Rows = st11_fixture::St11Test;

// The check runs in both directions: each listed routine is looked up in the module's table, then
// each table entry is looked up among the listed addresses. Either pass alone would leave a gap,
// since the first can't see a surplus entry and the second can't see a missing one. Adding, moving
// or renaming a routine of the stage therefore means changing the list here as well.
TEST_F(St11Rows, EachRoutineHasOneEntryUnderItsName) {
  // A multimap keeps two entries that share an address. A plain map would drop the second one, and
  // the count of exactly 1 asked for below could then never catch a duplicate.
  std::multimap<uint32_t, std::string> entries;
  const port::fn_entry* rows = q5_st11::kModule.table.sorted();
  // The table's own order has no effect on the result, because the multimap orders the copies by
  // address itself.
  for (size_t i = 0; i < q5_st11::kModule.table.size(); ++i)
    entries.emplace(rows[i].address, rows[i].name);
  // The address is what identifies a row, since names repeat: Map_part_trigger3 stands at five
  // addresses and Obj_release_self at four. A search by name would not tell such copies apart.
  const struct {
    uint32_t address;
    const char* name;
  } expected[] = {
      {0x801000B4, "Stage_table_set"},
      {0x8010011C, "Stage_room_init3"},
      {0x80100284, "Stage_room_event_init2"},
      {0x801002D0, "Stage_room_hook2"},
      {0x80100370, "Map_part_trigger3"},
      {0x801003C4, "St11_group_swap_trigger"},
      {0x80100428, "Map_part_trigger3"},
      {0x8010047C, "Map_part_trigger3"},
      {0x801004D0, "Map_part_trigger3"},
      {0x80100524, "Map_part_trigger3"},
      {0x80100578, "St11_room_cast_setup"},
      {0x801005F4, "Obj_state_dispatch_hitclear"},
      {0x80100640, "Foe_grunt_init"},
      {0x801007CC, "Foe_grunt_main"},
      {0x80100A50, "Obj_release_self"},
      {0x80100A70, "Foe_grunt_wait"},
      {0x80100ADC, "Foe_grunt_leap_forward"},
      {0x80100CAC, "Foe_grunt_leap_back"},
      {0x80100EA4, "Foe_grunt_death"},
      {0x80101218, "Foe_grunt_walk_away"},
      {0x8010139C, "Foe_grunt_damage"},
      {0x801015F4, "Obj_state_dispatch"},
      {0x80101630, "Npc_init"},
      {0x801017F0, "Npc_main"},
      {0x801019AC, "Obj_release_self"},
      {0x801019CC, "Obj_substate_dispatch"},
      {0x80101A08, "Npc_idle_start"},
      {0x80101A78, "Npc_idle_wait"},
      {0x80101AEC, "Npc_idle_act"},
      {0x80101B54, "Npc_idle_act_end"},
      {0x80101B70, "Obj_substate_dispatch"},
      {0x80101BAC, "Npc_pace_start"},
      {0x80101C04, "Npc_pace_choose"},
      {0x80101D68, "Npc_pace_walk"},
      {0x80101E4C, "Npc_wait_timer"},
      {0x80101E74, "Npc_pace_turn_back"},
      {0x80101EF0, "Npc_pace_end_turn"},
      {0x80101F6C, "Npc_pace_end_pause"},
      {0x80101FD0, "Npc_pace_end_act"},
      {0x801020B8, "Npc_pace_end_return"},
      {0x80102174, "Npc_pace_blocked"},
      {0x80102218, "Npc_pace_act_end"},
      {0x8010225C, "Obj_substate_dispatch"},
      {0x80102298, "Npc_loop_start"},
      {0x801022CC, "Npc_loop_choose"},
      {0x80102438, "Npc_loop_walk"},
      {0x8010260C, "Npc_loop_arc"},
      {0x8010273C, "Npc_wait_timer"},
      {0x80102764, "Npc_loop_turn"},
      {0x8010280C, "Npc_loop_blocked"},
      {0x80102898, "Obj_substate_dispatch"},
      {0x801028D4, "Npc_wander_start"},
      {0x80102930, "St11_npc_wander_choose"},
      {0x80102B58, "Npc_wander_walk"},
      {0x80102CF8, "Npc_wait_timer"},
      {0x80102D20, "Npc_wander_circle"},
      {0x80102DC8, "Npc_turn_to_heading"},
      {0x80102E2C, "Npc_turn_away"},
      {0x80102E7C, "Npc_talk_dispatch"},
      {0x80102EB8, "Npc_talk_begin"},
      {0x80102FA4, "Npc_talk_wait"},
      {0x80103078, "Npc_talk_gesture"},
      {0x8010311C, "Npc_facing_substate"},
      {0x801031A0, "Npc_talk_end"},
      {0x80103264, "Npc_talk_dispatch"},
      {0x801032A0, "Npc_talk_begin"},
      {0x8010338C, "Npc_talk_wait"},
      {0x80103460, "Npc_talk_end"},
      {0x80103524, "Npc_talk_dispatch"},
      {0x80103560, "Npc_talk_begin_glance"},
      {0x801036B4, "Npc_talk_glance_wait"},
      {0x80103704, "Npc_talk_glance_end"},
      {0x80103768, "Npc_talk_dispatch"},
      {0x801037A4, "Npc_talk_begin_camera"},
      {0x80103904, "Npc_talk_camera_wait"},
      {0x8010398C, "Npc_talk_camera_listen"},
      {0x80103A44, "Npc_talk_camera_resume"},
      {0x80103A9C, "Npc_talk_camera_end"},
      {0x80103B70, "Npc_talk_dispatch"},
      {0x80103BAC, "Npc_talk_begin_pose"},
      {0x80103C94, "Npc_talk_pose_wait"},
      {0x80103D14, "Npc_talk_pose_end"},
      {0x80103DB4, "Npc_talk_check"},
      {0x80103E1C, "Npc_action_anim"},
      {0x80103EBC, "Npc_stand_anim"},
      {0x80103ECC, "Npc_walk_anim"},
      {0x80103F0C, "Npc_walk_speed"},
      {0x80103F5C, "Npc_player_near"},
      {0x80104004, "Obj_state3_main_shadow"},
      {0x801040D0, "Roamer_init"},
      {0x801041A4, "Roamer_main"},
      {0x801045E4, "Roamer_talk_main"},
      {0x8010474C, "Npc_turn_step_set"},
      {0x801047D4, "Roamer_watch_player"},
      {0x8010489C, "Roamer_display_c_set"},
      {0x801048BC, "Roamer_display_ab_set"},
      {0x801048E4, "Npc_talk_face_start"},
      {0x80104A14, "Roamer_rand_turn"},
      {0x80104A88, "Npc_move_or_vanish"},
      {0x80104AF8, "Roamer_tumble_step"},
      {0x80104B5C, "St11_state_main_savepos"},
      {0x80104BF8, "Roamer_fly_init"},
      {0x80104C8C, "Roamer_fly_away"},
      {0x80104D04, "Foe_shooter_main"},
      {0x80104DB4, "Foe_shooter_init"},
      {0x80104F20, "Foe_shooter_act"},
      {0x80105214, "Obj_release_self"},
      {0x80105234, "Foe_shooter_mode_set"},
      {0x80105298, "Foe_shooter_approach"},
      {0x801057C8, "Foe_shooter_chase"},
      {0x801058E8, "Foe_shooter_fire"},
      {0x80105C0C, "Foe_shooter_back_off"},
      {0x80105CE0, "Foe_shooter_knockback"},
      {0x80105E6C, "Foe_shooter_die"},
      {0x80105F7C, "Foe_shooter_aim"},
      {0x80106174, "Foe_shooter_fire_pair"},
      {0x80106394, "Foe_shooter2_main"},
      {0x80106558, "Foe_shooter2_init"},
      {0x80106694, "Foe_shooter2_act"},
      {0x801067A0, "Obj_release_self"},
      {0x801067C0, "Foe_shooter2_watch"},
      {0x80106964, "Foe_shooter2_fire"},
      {0x80106C30, "Foe_shooter2_pause"},
      {0x80106D00, "Foe_shooter2_die"},
      {0x80106E04, "Foe_shooter2_aim"},
      {0x80106FCC, "Foe_shooter2_aim_step"},
      {0x80107024, "Foe_shooter2_aim_step2"},
      {0x8010707C, "Foe_shooter2_aim_step3"},
      {0x801070C0, "Foe_shooter2_aim_step4"},
      {0x80107104, "Obj_state_main_savepos"},
      {0x801071A0, "Lob_shot_init"},
      {0x80107364, "Lob_shot_fly"},
      {0x801075CC, "Lob_shot_end"},
      {0x80107638, "Fx_setup_80_42"},
      {0x80107678, "Fx_setup_83"},
      {0x801076A8, "Obj_state_dispatch_draw2"},
      {0x801076F8, "Straight_shot_init"},
      {0x80107B00, "Straight_shot_fly"},
      {0x80107C78, "Straight_shot_attack_register"},
      {0x80107DBC, "Straight_shot_fx_spawn"},
      {0x80107EBC, "Obj_state_dispatch"},
      {0x80107EF8, "Fx_common_setup"},
      {0x80108188, "Fx_common_fade"},
      {0x801081EC, "Fx_common_glow"},
      {0x801082D0, "Fx_common_shrink"},
      {0x80108324, "Fx_common_expand"},
      {0x80108394, "Obj_state_dispatch"},
      {0x801083D0, "Flag_model_init"},
      {0x80108688, "Flag_model_wait_set"},
      {0x801086F4, "Flag_model_shrink"},
      {0x8010881C, "Flag_model_wait_clear"},
      {0x80108888, "Flag_model_grow"},
      {0x801089BC, "Obj_state_dispatch_hitclear2"},
      {0x80108A08, "Pickup_init"},
      {0x80108CB8, "Pickup_wait"},
      {0x80108DA4, "Pickup_take"},
      {0x80109034, "Pickup_sprite_anim"},
      {0x80109050, "Obj_state_dispatch"},
      {0x8010908C, "Obj_drawmove_init"},
      {0x801090A8, "Obj_drawmove_set4"},
  };
  // Collects the addresses the list accounts for, so that the reverse pass below can pick out the
  // table entries that are left over.
  std::set<uint32_t> named;
  for (const auto& e : expected) {
    // The same two checks run for every row, so a failure needs the address to show which row it
    // belongs to. It prints in hex without a prefix, for example 801000b4 for the first row.
    SCOPED_TRACE(testing::Message() << std::hex << e.address);
    named.insert(e.address);
    // This has to be an ASSERT, because the next line dereferences the result of find, which is
    // the end iterator when the address has no entry. A count of 2 stops here too, as find could
    // then return either of the two names. The ASSERT leaves the whole test body, so after such a
    // failure the later rows and the reverse pass are not run.
    ASSERT_EQ(entries.count(e.address), 1u);
    // The stored side is a std::string, so this compares the text of the names and not two
    // pointers. A wrong name fails without stopping the loop, so one run reports all the wrong
    // names up to the first bad count.
    EXPECT_EQ(entries.find(e.address)->second, e.name);
  }
  // The two empty routines after the flag model, and nothing else.
  const std::set<uint32_t> empty = {0x801089AC, 0x801089B4};
  // An unlisted address passes only if it is one of the two in the empty set: an entry at
  // 0x801089AC is accepted, while one at 0x80100000 would fail and print its address and name.
  // Being an EXPECT, it goes on to report each stray entry in a single run.
  for (const auto& [address, name] : entries)
    if (!named.count(address)) { EXPECT_TRUE(empty.count(address)) << std::hex << address << " " << name; }
  // The loop above merely tolerates the two empty routines and would pass with both absent or
  // entered twice. This one requires exactly one entry for each, though their names are not
  // compared with anything. When the whole test passes, the table holds the listed rows plus these
  // two.
  for (uint32_t address : empty) EXPECT_EQ(entries.count(address), 1u) << std::hex << address;
}

}  // namespace st11_rows_test
