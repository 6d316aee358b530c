// Stage 19's copies of the library families: every row at its address under
// the catalogue's name, each dispatcher on the stage's own table, and the
// frame routines calling the state, mode or kind routine of their table.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"

namespace st19_library_rows_test {

using st19_fixture::St19Test;

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kRoutine = 0x801E0100;  // no loaded overlay holds it

class St19LibraryRowsTest : public St19Test {
 protected:
  // Every routine the module imports from the main executable answers 0.
  St19LibraryRowsTest() {
    const port::module_def& m = q5_st19::kModule;
    for (size_t i = 0; i < m.import_count; ++i)
      if (m.imports[i].name != nullptr)
        answer_import(m.imports[i].name, [](const port_test::import_call&) { return 0u; });
  }
};

TEST_F(St19LibraryRowsTest, EveryRowOfTheFamiliesCarriesItsCatalogueName) {
  const struct {
    uint32_t address;
    const char* name;
  } rows[] = {
      {0x80100E74, "Obj_state_dispatch"}, {0x80100EB0, "Npc_init"}, {0x80101070, "Npc_main"},
      {0x8010122C, "Obj_free_wrapper"}, {0x8010124C, "Obj_substate_dispatch"},
      {0x80101288, "Npc_stand_init"}, {0x801012F8, "Npc_stand_wait"},
      {0x8010136C, "Npc_stand_gesture"}, {0x801013D4, "Npc_stand_gesture_end"},
      {0x801013F0, "Obj_substate_dispatch"}, {0x8010142C, "Npc_pace_init"},
      {0x80101484, "Npc_pace_choose"}, {0x801015E8, "Npc_pace_walk"},
      {0x801016CC, "Npc_timer_wait"}, {0x801016F4, "Npc_pace_turn_back"},
      {0x80101770, "Npc_pace_turn_end"}, {0x801017EC, "Npc_pace_look"},
      {0x80101850, "Npc_pace_look_end"}, {0x80101938, "Npc_pace_turn_home"},
      {0x801019F4, "Npc_pace_meet_player"}, {0x80101A98, "Npc_pace_gesture_end"},
      {0x80101ADC, "Obj_substate_dispatch"}, {0x80101B18, "Npc_loop_init"},
      {0x80101B4C, "Npc_loop_choose"}, {0x80101CB8, "Npc_loop_walk"}, {0x80101E8C, "Npc_loop_arc"},
      {0x80101FBC, "Npc_timer_wait"}, {0x80101FE4, "Npc_loop_turn"},
      {0x8010208C, "Npc_loop_meet_player"}, {0x80102118, "Obj_substate_dispatch"},
      {0x80102154, "Npc_box_init"}, {0x801021B0, "Npc_box_choose"}, {0x80103634, "Npc_talk_check"},
      {0x8010369C, "Npc_gesture_anim"}, {0x8010373C, "Npc_is_kind17"},
      {0x8010374C, "Npc_walk_anim"}, {0x8010378C, "Npc_kind_speed"},
      {0x801037DC, "Npc_player_near"}, {0x801023D8, "Npc_box_walk"},
      {0x80102578, "Npc_timer_wait"}, {0x801025A0, "Npc_circle_walk"},
      {0x80102648, "Npc_turn_to_heading"}, {0x801026AC, "Npc_turn_around"},
      {0x801026FC, "Npc_talk_step_dispatch"}, {0x80102738, "Npc_talk_begin"},
      {0x80102824, "Npc_talk_face"}, {0x801028F8, "Npc_talk_anim_play"},
      {0x8010299C, "Npc_facing_substate"}, {0x80102A20, "Npc_talk_turn_back"},
      {0x80102AE4, "Npc_talk_step_dispatch"}, {0x80102B20, "Npc_talk_begin"},
      {0x80102C0C, "Npc_talk_face"}, {0x80102CE0, "Npc_talk_turn_back"},
      {0x80102DA4, "Npc_talk_step_dispatch"}, {0x80102DE0, "Npc_talk_begin_front_test"},
      {0x80102F34, "Npc_talk_end_anim"}, {0x80102F84, "Npc_talk_anim_done"},
      {0x80102FE8, "Npc_talk_step_dispatch"}, {0x80103024, "Npc_cam_talk_begin"},
      {0x80103184, "Npc_cam_talk_request"}, {0x8010320C, "Npc_cam_talk_wait"},
      {0x801032C4, "Npc_cam_talk_resume"}, {0x8010331C, "Npc_cam_talk_end"},
      {0x801033F0, "Npc_talk_step_dispatch"}, {0x8010342C, "Npc_talk8_begin"},
      {0x80103514, "Npc_talk8_wait"}, {0x80103594, "Npc_talk8_end"},
      {0x8010AEBC, "Obj_state3_dispatch"}, {0x8010AEF8, "Route_actor_frame"},
      {0x8010B040, "Route_actor_init"}, {0x8010B158, "Route_actor_main"},
      {0x8010B320, "Obj_free_wrapper"}, {0x8010B340, "Stage_exit_to_03_01"},
      {0x8010B474, "Route_actor_aim_waypoint"}, {0x8010B4EC, "Route_actor_drive"},
      {0x8010B64C, "Route_actor_turn"}, {0x8010B7F4, "Route_actor_run"},
      {0x8010BC00, "Route_actor_reverse"}, {0x8010BD20, "Obj_collide_flags_sound"},
      {0x8010BD8C, "Route_actor_link_mask"}, {0x8010BE34, "Route_actor_frame2"},
      {0x8010BF7C, "Route_actor_init2"}, {0x8010C034, "Route_actor_face_prompt"},
      {0x8010C18C, "Route_actor_talk"}, {0x8010C248, "Obj_free_wrapper"},
      {0x8010C890, "Service_point_main"}, {0x8010C950, "Service_point_init"},
      {0x8010CAAC, "Service_point_idle"}, {0x8010CB64, "Obj_state9_dispatch"},
      {0x8010CBA0, "Service_point_reply"}, {0x8010CCF0, "Service_point_paid_refill"},
      {0x8010CFF8, "Service_point_hit"}, {0x8010D578, "Service_point_front_test"},
      {0x8010D5C4, "Service_point_reply_pick"}, {0x8010D62C, "Sce_flag_pair_cycle"},
      {0x8010D6D8, "St05_talk_flag_on"}, {0x8010D718, "Obj_state_dispatch"},
      {0x8010D754, "Box_init"}, {0x8010D804, "Box_main"}, {0x8010D8D4, "Box_break"},
      {0x8010D950, "Obj_state9_dispatch"}, {0x8010D98C, "Box_idle"}, {0x8010DA30, "Box_open"},
      {0x8010DC10, "Box_spin"}, {0x8010DDB4, "Box_init_with_lid"}, {0x8010DE8C, "Box_wobble"},
      {0x8010DF18, "Box_lid_run"}, {0x8010E110, "Box_has_content"},
      {0x8010E198, "Box2_init_parts"}, {0x8010E260, "Box2_main"}, {0x8010E320, "Box2_init"},
      {0x8010E3C4, "Box2_idle"}, {0x8010E404, "Box2_open"}, {0x8010E5F0, "Box_break"},
      {0x8010E66C, "Box2_has_content"}, {0x80108F20, "Obj_state_dispatch"},
      {0x80108F5C, "Projectile_init"}, {0x80109304, "Projectile_fly"}, {0x8010977C, "Obj_nop"},
      {0x80109784, "Obj_sound324"}, {0x801097A8, "Projectile_start_sound"},
      {0x801097D8, "Obj_nop"}, {0x801097E0, "Projectile_countdown_sound"},
      {0x80109834, "Work_forward"}, {0x80109854, "Work_forward"},
      {0x80109874, "Projectile_target_register"}, {0x8010991C, "Obj_face_velocity"},
      {0x801099CC, "Fx_spawn_80_42"}, {0x80109A38, "Projectile_glow_draw"},
      {0x8010A0BC, "Obj_state_dispatch"}, {0x8010A0F8, "Shot_init"}, {0x8010A1EC, "Shot_charge"},
      {0x8010A298, "Shot_fly"}, {0x8010A6D8, "Shot_burst"}, {0x8010A78C, "Shot_aim_player"},
      {0x8010A86C, "Shot_draw_trail"}, {0x8010A924, "Shot_draw_ring"},
      {0x8010ABC0, "Shot_draw_burst"}, {0x80109B18, "Obj_state_main_savepos"},
      {0x80109BB4, "Drop_shot_init"}, {0x80109D78, "Drop_shot_fall"},
      {0x80109FE0, "Drop_shot_end"}, {0x8010A04C, "Fx_setup_80_42b"}, {0x8010A08C, "Fx_setup_83b"},
      {0x8010E6D8, "Particle_step"}, {0x8010E764, "Particle_start"},
      {0x8010E798, "Obj_free_wrapper"}, {0x8010E7B8, "Obj_state_dispatch"},
      {0x8010E7F4, "Particle_emitter_step"}, {0x8010E93C, "Particle_emitter_run"},
      {0x8010EAA4, "Particle_glow_run"}, {0x8010EB10, "Particle_glow_emit"},
      {0x8010EC34, "Particle_glow_fade"}, {0x8010ED08, "Obj_free_wrapper"},
      {0x8010ED28, "Fx_puff_run"}, {0x8010ED94, "Fx_puff_emit_a"}, {0x8010EE8C, "Fx_puff_part_a"},
      {0x8010EFC8, "Fx_puff_emit_b"}, {0x8010F0EC, "Fx_puff_part_b"},
      {0x8010F22C, "Fx_puff_emit_c"}, {0x8010F354, "Fx_puff_part_c"},
      {0x8010F404, "Fx_puff_emit_d"}, {0x8010F530, "Fx_puff_part_d"},
      {0x8010F5EC, "Obj_state_dispatch"}, {0x8010F628, "Fx_common_init"},
      {0x8010F8B8, "Fx_common_fade"}, {0x8010F91C, "Fx_common_glow"},
      {0x8010FA00, "Fx_common_shrink"}, {0x8010FA54, "Fx_common_timer_fade"},
      {0x8010FAC4, "Obj_state3_dispatch"}, {0x8010FB00, "Obj_state_dispatch"},
      {0x8010C268, "Obj_state_dispatch"}, {0x8010C2A4, "Cell_panel_init"},
      {0x8010C55C, "Cell_panel_wait_on"}, {0x8010C5C8, "Cell_panel_fold"},
      {0x8010C6F0, "Cell_panel_wait_off"}, {0x8010C75C, "Cell_panel_unfold"},
      {0x8010C880, "Obj_nop"}, {0x8010C888, "Obj_nop"},
  };
  std::map<uint32_t, std::string> bound;
  const port::fn_entry* sorted = q5_st19::kModule.table.sorted();
  for (size_t i = 0; i < q5_st19::kModule.table.size(); ++i)
    bound[sorted[i].address] = sorted[i].name;
  for (const auto& r : rows) {
    ASSERT_EQ(bound.count(r.address), 1u) << std::hex << r.address;
    EXPECT_EQ(bound[r.address], r.name) << std::hex << r.address;
  }
  // The emitter start between the particles' rows is registered once, by
  // the factory machine's share, under its library name.
  EXPECT_EQ(bound[0x8010E99C], "Particle_burst_spawn2");
}

// Each dispatcher calls the word of its own table that its byte selects.
TEST_F(St19LibraryRowsTest, EachDispatcherReadsItsStageTable) {
  const struct {
    uint32_t entry, byte, table;
  } cases[] = {
      {0x80100E74, 8, 0x80117794},   {0x8010124C, 10, 0x801177C4},  {0x801013F0, 10, 0x80117814},
      {0x80101ADC, 10, 0x801178B0},  {0x80102118, 10, 0x8011790C},  {0x801026FC, 843, 0x80117978},
      {0x80102AE4, 843, 0x80117988}, {0x80102DA4, 843, 0x80117994}, {0x80102FE8, 843, 0x801179AC},
      {0x801033F0, 843, 0x801179C0}, {0x80108F20, 8, 0x8011804C},   {0x80109B18, 8, 0x80118070},
      {0x8010A0BC, 8, 0x80118094},   {0x8010AEBC, 3, 0x80118164},   {0x8010C268, 8, 0x8011822C},
      {0x8010CB64, 9, 0x80118264},   {0x8010D718, 8, 0x80118290},   {0x8010D950, 9, 0x801182A8},
      {0x8010E7B8, 8, 0x801182EC},   {0x8010F5EC, 8, 0x80118348},   {0x8010FAC4, 3, 0x80118480},
      {0x8010FB00, 8, 0x80118488},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    fill_pattern(kWork, 960);  // a work over what its slot held
    as_allocated(kWork, true);
    poke8(kWork + c.byte, 2);
    poke32(c.table + 8, kRoutine);
    address_calls.clear();
    expect_calls({{kRoutine, {kWork}}});
    // The state dispatcher that keeps the position first takes the frame's
    // start copies.
    if (c.entry == 0x80109B18) expect_effect(kWork, start_copies(bytes(kWork, 960)));
    call(c.entry, kWork);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
  }
}

// The frame routines run the routine of their table by the work's byte:
// the townsperson's behaviour, the route actor's two frames and its modes,
// the service point's and both boxes' states, the box kinds, the glow
// works by state or subtype, the puffs by emitter or particle.
TEST_F(St19LibraryRowsTest, EachFrameRoutineReadsItsStageTable) {
  const struct {
    uint32_t entry, byte, value, table;
    uint32_t other_byte, other_value;
    std::vector<field_value> effect;  // what the frame writes to a zero work beside the call
  } cases[] = {
      {0x80101070, 9, 2, 0x801177A0, 872, 100, {{350, 2, 0x4210}}},  // the player within 100 of the figure; its colour
      {0x8010AEF8, 8, 3, 0x8011816C, 0, 0},
      {0x8010BE34, 8, 3, 0x80118190, 0, 0},
      {0x8010B158, 9, 4, 0x8011817C, 0, 0},
      {0x8010C890, 8, 2, 0x80118258, 0, 0},
      {0x8010D804, 3, 1, 0x8011829C, 0, 0},
      {0x8010E260, 8, 3, 0x801182D0, 0, 0},
      {0x8010EAA4, 8, 1, 0x801182F8, 13, 1},
      {0x8010EAA4, 3, 1, 0x80118300, 0, 0},
      {0x8010ED28, 3, 2, 0x80118328, 0, 0},
      {0x8010ED28, 3, 2, 0x80118338, 13, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry << " " << c.table);
    // A work of zeros: each frame routine takes its plainest path (the
    // player at its place, no talk, no shadow, no drawing, the history and
    // the ground unchanged), so that only its table's routine shows; the
    // families' own cases run these frames over patterned works.
    fill(kWork, 960, 0);
    poke8(kWork + c.byte, c.value);
    if (c.other_byte == 872) {
      poke16(kWork + c.other_byte, c.other_value);
    } else if (c.other_byte != 0) {
      poke8(kWork + c.other_byte, c.other_value);
    }
    poke32(c.table + 4 * c.value, kRoutine);
    address_calls.clear();
    // The frames' ground, animation, turn and draw calls are stated by their
    // families' cases; here only the routine of the table.
    expect_calls({{kRoutine, {kWork}}}, {"func_80030058", "func_80048E6C", "func_80032488", "func_80051B68",
                                         "RotMatrixYXZ", "ScaleMatrix", "func_800341BC"});
    expect_effect(kWork, c.effect);
    call(c.entry, kWork);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
  }
}

}  // namespace st19_library_rows_test
