// q5_st1a's rows of the stage library's families: every entry of the
// warden's stream and bolts, the turning tiles' modes, the arcs, the
// placement, the common effects, the NPC set, the hopper, the shield, the
// field families and the palette animation under its name; each dispatcher
// through this stage's table; the sprite shot's colour rows by flag bit 3;
// the aimed shot's two heading entries alike; the turning tiles' class
// routine through its sixteen records in order, and its spawner.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "port/core/runtime/module.h"
#include "tests/q5_st1a/st1a_foes_fixture.h"

namespace st1a_copy_rows_test {

constexpr uint32_t kPool960 = 0x8009F108, kPool960Mask = 0x800987E8;
constexpr uint32_t kPool268 = 0x8009CF88, kPool268Mask = 0x800987CC;
constexpr uint32_t kPool80 = 0x800BF118, kPool80Mask = 0x800989CC;
constexpr uint32_t kRoutine = 0x801E0200;  // no loaded overlay holds it

class St1aCopyRowsTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  // Slot n of a pool taken, its work cleared but for byte 0 (in use).
  uint32_t take(uint32_t base, uint32_t mask, uint32_t n, uint32_t size) {
    poke32(mask, peek32(mask) | (0x80000000u >> n));
    fill(base + size * n, size, 0);
    poke8(base + size * n, 1);
    return base + size * n;
  }
};

TEST_F(St1aCopyRowsTest, EveryRowShowsItsRoutinesName) {
  const struct {
    uint32_t address;
    const char* name;
  } rows[] = {
      // The NPC set and the three empty routines.
      {0x80100CA4, "Obj_nop"}, {0x80100CAC, "Obj_nop"}, {0x80100CB4, "Obj_nop"},
      {0x80109540, "Obj_state_dispatch"}, {0x8010957C, "Npc_init"}, {0x8010973C, "Npc_main"},
      {0x801098F8, "Obj_free_self"}, {0x80109918, "Obj_substate_dispatch"},
      {0x80109954, "Npc_idle_start"}, {0x801099C4, "Npc_idle_wait"},
      {0x80109A38, "Npc_idle_anim_end"}, {0x80109AA0, "Npc_anim_end_reset"},
      {0x80109ABC, "Obj_substate_dispatch"}, {0x80109AF8, "Npc_walk_start"},
      {0x80109B50, "Npc_wander_pick"}, {0x80109CB4, "Npc_walk_step"},
      {0x80109D98, "Npc_timer_substate1"}, {0x80109DC0, "Npc_turn_leg"},
      {0x80109E3C, "Npc_turn_then_wait"}, {0x80109EB8, "Npc_wait_idle_anim"},
      {0x80109F1C, "Npc_patrol_resume"}, {0x8010A004, "Npc_turn_home"},
      {0x8010A0C0, "Npc_patrol_wait_check"}, {0x8010A164, "Npc_anim_end_walk"},
      {0x8010A1A8, "Obj_substate_dispatch"}, {0x8010A1E4, "Npc_roam_start"},
      {0x8010A218, "Npc_roam_pick"}, {0x8010A384, "Npc_roam_step"}, {0x8010A558, "Npc_arc_step"},
      {0x8010A688, "Npc_timer_substate1"}, {0x8010A6B0, "Npc_turn_step_limit"},
      {0x8010A758, "Npc_roam_wait_check"}, {0x8010A7E4, "Obj_substate_dispatch"},
      {0x8010A820, "Npc_zone_start"}, {0x8010A87C, "Npc_zone_pick"}, {0x8010AAA4, "Npc_zone_step"},
      {0x8010AC44, "Npc_timer_substate1"}, {0x8010AC6C, "Npc_circle_step"},
      {0x8010AD14, "Npc_turn_resume"}, {0x8010AD78, "Npc_turn_about"},
      {0x8010ADC8, "Npc_talk_step_dispatch"}, {0x8010AE04, "Npc_talk_begin"},
      {0x8010AEF0, "Npc_talk_face"}, {0x8010AFC4, "Npc_talk_face_anim"},
      {0x8010B068, "Npc_facing_substate"}, {0x8010B0EC, "Npc_talk_turn_back"},
      {0x8010B1B0, "Npc_talk_step_dispatch"}, {0x8010B1EC, "Npc_talk_begin"},
      {0x8010B2D8, "Npc_talk_face"}, {0x8010B3AC, "Npc_talk_turn_back"},
      {0x8010B470, "Npc_talk_step_dispatch"}, {0x8010B4AC, "Npc_talk_begin_near"},
      {0x8010B600, "Npc_talk_wait_end"}, {0x8010B650, "Npc_talk_anim_end"},
      {0x8010B6B4, "Npc_talk_step_dispatch"}, {0x8010B6F0, "Npc_talk_begin_camera"},
      {0x8010B850, "Npc_talk_camera_wait"}, {0x8010B8D8, "Npc_talk_camera_end"},
      {0x8010B990, "Npc_talk_message_220"}, {0x8010B9E8, "Npc_talk_camera_turn_back"},
      {0x8010BABC, "Npc_talk_step_dispatch"}, {0x8010BAF8, "Npc_talk_begin_anim8"},
      {0x8010BBE0, "Npc_talk_wait_anim9"}, {0x8010BC60, "Npc_talk_anim_turn_back"},
      {0x8010BD00, "Npc_talk_check"}, {0x8010BD68, "Npc_kind_idle_anim"},
      {0x8010BE08, "Npc_kind_is_17"}, {0x8010BE18, "Npc_kind_walks"},
      {0x8010BE58, "Npc_kind_speed"}, {0x8010BEA8, "Npc_player_near"},
      // The hopper.
      {0x8010D7AC, "Obj_state_dispatch"}, {0x8010D7E8, "Ruin_hopper_init"},
      {0x8010D914, "Ruin_hopper_main"}, {0x8010DA60, "Ruin_hopper_damage"},
      {0x8010DC90, "Ruin_hopper_knock"}, {0x8010DD24, "Ruin_hopper_attack"},
      {0x8010DDAC, "Ruin_hopper_ground"}, {0x8010DEA4, "Ruin_hopper_land_check"},
      {0x8010DEDC, "Ruin_hopper_idle_run"}, {0x8010DF28, "Ruin_hopper_walk_run"},
      {0x8010DFB8, "Ruin_hopper_turn_run"}, {0x8010E01C, "Ruin_hopper_chase_run"},
      {0x8010E100, "Obj_substate_dispatch"}, {0x8010E13C, "Ruin_hopper_dash_windup"},
      {0x8010E21C, "Ruin_hopper_dash_run"}, {0x8010E354, "Ruin_hopper_dash_wait"},
      {0x8010E390, "Ruin_hopper_back_run"}, {0x8010E430, "Obj_step_pair_select"},
      {0x8010E470, "Ruin_hopper_jump_start"}, {0x8010E4F0, "Ruin_hopper_jump_run"},
      {0x8010E564, "Ruin_hopper_wall_stop"}, {0x8010E588, "Ruin_hopper_move"},
      {0x8010E5D8, "Obj_nop"}, {0x8010E5E0, "Ruin_hopper_idle_set"},
      {0x8010E5F8, "Ruin_hopper_walk_set"}, {0x8010E624, "Ruin_hopper_turn_set"},
      {0x8010E658, "Ruin_hopper_back_set"}, {0x8010E688, "Obj_free_self"},
      // The shield.
      {0x8010E6A8, "Ruin_shield_main"}, {0x8010E9E4, "Ruin_shield_init"},
      {0x8010EB74, "Ruin_shield_watch"}, {0x8010EC5C, "Ruin_shield_attack_mode"},
      {0x8010ECF0, "Ruin_shield_attack_begin"}, {0x8010ED2C, "Ruin_shield_aim_check"},
      {0x8010EDBC, "Ruin_shield_aim_turn"}, {0x8010EE8C, "Ruin_shield_fire"},
      {0x8010EF90, "Ruin_shield_fire_end"}, {0x8010EFB8, "Ruin_shield_attack_loop"},
      {0x8010EFFC, "Ruin_shield_guard_mode"}, {0x8010F0A4, "Ruin_shield_guard_raise"},
      {0x8010F0D8, "Ruin_shield_guard_hold"}, {0x8010F11C, "Ruin_shield_guard_lower"},
      {0x8010F148, "Ruin_shield_guard_broken"}, {0x8010F248, "Obj_state9_dispatch"},
      {0x8010F284, "Ruin_shield_knock_start"}, {0x8010F2CC, "Ruin_shield_knock_flight"},
      {0x8010F3E0, "Ruin_shield_knock_land"}, {0x8010F4FC, "Ruin_shield_knock_recover"},
      {0x8010F5C8, "Ruin_shield_walk_mode"}, {0x8010F6CC, "Ruin_shield_walk_start"},
      {0x8010F744, "Ruin_shield_walk_plan"}, {0x8010F9A8, "Ruin_shield_walk_run"},
      {0x8010FAB0, "Ruin_shield_walk_end"}, {0x8010FADC, "Ruin_shield_die"},
      {0x8010FB10, "Ruin_shield_damage"}, {0x8010FC90, "Ruin_shield_guard_hit"},
      // The field families and the warden's stream.
      {0x8011F4DC, "Obj_state_main_savepos"}, {0x8011F578, "Sprite_shot_init"},
      {0x8011F73C, "Sprite_shot_run"}, {0x8011F9A4, "Sprite_shot_end"},
      {0x8011FA10, "Fx_setup_80_42"}, {0x8011FA50, "Fx_setup_83"},
      {0x8011FA80, "Obj_state_dispatch"}, {0x8011FABC, "Ruin_warden_shot_init"},
      {0x8011FB90, "Ruin_warden_shot_emit"}, {0x8011FC74, "Ruin_warden_shot_wait"},
      {0x8011FCA4, "Obj_state_dispatch"}, {0x8011FCE0, "Aimed_shot_init"},
      {0x8011FFAC, "Aimed_shot_fly_vec"}, {0x80120208, "Aimed_shot_fly_head"},
      {0x80120420, "Aimed_shot_fly_head"}, {0x80120638, "Aimed_shot_release"},
      {0x80120658, "Hover_foe_is_hit"}, {0x8012067C, "Hover_foe_not_hit"},
      {0x801206A0, "Hover_foe_init"}, {0x801207A0, "Hover_foe_wander"},
      {0x80120950, "Hover_foe_chase"}, {0x80120C54, "Hover_foe_die"},
      {0x80120D40, "Hover_foe_mode"}, {0x80120E50, "Hover_foe_release"},
      {0x80120E70, "Hover_foe_main"},
      // The placement.
      {0x80124024, "Obj_state_dispatch"}, {0x80124060, "Obj_place_ctrl"},
      {0x80124158, "Obj_place_area_check"}, {0x80124618, "Obj_place_list"},
      // The turning tiles and the map parts' spawner.
      {0x80125840, "Rot_tile_gte_run"}, {0x80125B34, "Rot_tile_show"},
      {0x80125B50, "Rot_tile_wait_step"}, {0x80125BC4, "Rot_tile_turn_out"},
      {0x80125C88, "Rot_tile_wait_leave"}, {0x80125DB4, "Rot_tile_turn_back"},
      {0x80125E54, "Rot_tile_restore"}, {0x80125E80, "Map_part_obj_spawn"},
      // The common effects.
      {0x801284A4, "Obj_state_dispatch"}, {0x801284E0, "Fx_common_init"},
      {0x80128770, "Fx_common_flash"}, {0x801287D4, "Fx_common_grow"},
      {0x801288B8, "Fx_common_shrink"}, {0x8012890C, "Fx_common_fade_grow"},
      // The bolts, the arcs and the class-28 dispatchers.
      {0x8012897C, "Obj_state3_dispatch"}, {0x801289B8, "Obj_state_dispatch"},
      {0x801289F4, "Ruin_warden_bolt_init"}, {0x80128B28, "Ruin_warden_bolt_run"},
      {0x80128D9C, "Ruin_warden_bolt_end"}, {0x80128DE0, "Obj_state_dispatch"},
      {0x80128E1C, "Fx_arc_setup"}, {0x80128F2C, "Fx_arc_run"},
      {0x8012928C, "Fx_arc_release"}, {0x801292AC, "Fx_arc_line_add"},
      {0x801293A4, "Obj_state3_dispatch"}, {0x801293E0, "Obj_state_dispatch"},
      // The class-28 effects' other dispatchers and their releases.
      {0x801295A0, "Obj_free_self"}, {0x801295C0, "Obj_state_dispatch"},
      {0x801296F4, "Obj_free_self"}, {0x80129810, "Obj_state_dispatch"},
      {0x80129A04, "Obj_free_self"}, {0x80129A24, "Obj_state_dispatch"},
      {0x80129D28, "Obj_state_dispatch"},
      // The palette animation.
      {0x8012B4FC, "Obj_state_dispatch"}, {0x8012B538, "Clut_anim_work"},
      {0x8012B5D4, "Clut_anim_run"}, {0x8012B63C, "Clut_anim_apply"},
      {0x8012B830, "Clut_anim_step"},
  };
  const port::dispatch_table& t = q5_st1a::kModule.table;
  ASSERT_TRUE(t.built());
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.address);
    const port::fn_entry* e = t.find(r.address);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::string(e->name), r.name);
  }
}

// Each dispatcher calls word [its byte] of this stage's table with the work.
TEST_F(St1aCopyRowsTest, EachDispatcherReadsThisStagesTable) {
  const struct {
    const char* what;
    uint32_t entry, table, byte;
  } cases[] = {
      {"NPC states", 0x80109540, 0x80131B90, 8},
      {"NPC idle", 0x80109918, 0x80131BC0, 10},
      {"NPC walk", 0x80109ABC, 0x80131C10, 10},
      {"NPC roam", 0x8010A1A8, 0x80131CAC, 10},
      {"NPC zone", 0x8010A7E4, 0x80131D08, 10},
      {"NPC talk", 0x8010ADC8, 0x80131D74, 843},
      {"NPC talk 5", 0x8010B1B0, 0x80131D84, 843},
      {"NPC near talk", 0x8010B470, 0x80131D90, 843},
      {"NPC camera talk", 0x8010B6B4, 0x80131DA8, 843},
      {"NPC pose talk", 0x8010BABC, 0x80131DBC, 843},
      {"hopper modes", 0x8010D7AC, 0x80131E44, 8},
      {"hopper dash", 0x8010E100, 0x80131E80, 10},
      {"shield knock-back", 0x8010F248, 0x80131EDC, 9},
      {"sprite shot", 0x8011F4DC, 0x80133078, 8},
      {"warden shot", 0x8011FA80, 0x80133084, 8},
      {"aimed shot", 0x8011FCA4, 0x80133090, 8},
      {"placement", 0x80124024, 0x801331A8, 8},
      {"common effects", 0x801284A4, 0x80138CC8, 8},
      {"bolt subtypes", 0x8012897C, 0x80138CF8, 3},
      {"bolt states", 0x801289B8, 0x80138CFC, 8},
      {"arcs", 0x80128DE0, 0x80138D18, 8},
      {"class 28 subtypes", 0x801293A4, 0x80138D74, 3},
      {"squash puff", 0x801293E0, 0x80138D88, 8},
      {"glow rows", 0x801295C0, 0x80138D94, 8},
      {"step glow", 0x80129810, 0x80138DA4, 8},
      {"attached glow", 0x80129A24, 0x80138DB0, 8},
      {"cast glow", 0x80129D28, 0x80138DBC, 8},
      {"palette", 0x8012B4FC, 0x801396BC, 8},
  };
  const uint32_t work = take(kPool960, kPool960Mask, 3, 960);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    address_calls.clear();
    fill(work + 2, 12, 0);
    poke8(work + 843, 0);
    poke8(work + c.byte, 2);
    poke32(c.table + 8, kRoutine);
    expect_calls({{kRoutine, {work}}});
    expect_effect(work, {});
    call(c.entry, work);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ(address_calls[0].args[0], work);
  }
}

// Each release row hands its work to its pool's release routine.
TEST_F(St1aCopyRowsTest, EachReleaseRowFreesItsPoolsWork) {
  const struct {
    uint32_t entry;
    const char* release;
  } cases[] = {
      {0x801098F8, "func_80031824"}, {0x8010E688, "func_80031824"},
      {0x80120638, "func_800318D8"}, {0x80120E50, "func_800318D8"},
      {0x8012928C, "func_80031988"}, {0x801295A0, "func_80031988"},
      {0x801296F4, "func_80031988"}, {0x80129A04, "func_80031988"},
      {0x80107930, "func_80031824"}, {0x8010D448, "func_80031824"},  // gunner, box
      {0x8011057C, "func_80031824"}, {0x8012367C, "func_800318D8"},  // marksman, boss part
      {0x80127F1C, "func_80031A4C"},                                  // the gate's 80-byte works
  };
  record({"func_80031824", "func_800318D8", "func_80031988", "func_80031A4C"});
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    expect_calls({{c.release, {0x80187000u}}});
    call(c.entry, 0x80187000u);
  }
}

// A colour-cycling sprite shot takes its first cell from the row at
// 0x80133060, with flag bit 3 from the row at 0x8013306C.
TEST_F(St1aCopyRowsTest, FlagBit3SelectsTheSecondColourRow) {
  calls_not_stated("this stage's copy of the lobbed sprite shot; its family test states its calls");
  effects_not_stated("this stage's copy of the lobbed sprite shot; its family test states its effects");
  record({"func_800341BC", "func_80049C24"});
  poke16(0x80133060, 0x2211);
  poke16(0x8013306C, 0x4433);
  const uint32_t shot = take(kPool268, kPool268Mask, 2, 268);
  const struct {
    uint32_t flags, u, v;
  } cases[] = {{0x01, 0x11, 0x22}, {0x09, 0x33, 0x44}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    poke8(shot + 15, c.flags);
    call(0x8011F578, shot);
    EXPECT_EQ(peek8(shot + 150), c.u);
    EXPECT_EQ(peek8(shot + 151), c.v);
  }
}

// The aimed shot's two heading entries: the same frame cell from
// 0x801330A4, the same move along the heading, the same work afterwards.
TEST_F(St1aCopyRowsTest, BothHeadingEntriesFlyAlike) {
  calls_not_stated("this stage's copy of the aimed enemy shot; its family test states its calls");
  effects_not_stated("this stage's copy of the aimed enemy shot; its family test states its effects");
  record({"func_8002FEA4", "func_80031618", "func_80049C24", "func_800341BC", "func_800318D8"});
  put_words(0x801330A4, {0x44332211, 0x88776655});
  const uint32_t a = take(kPool268, kPool268Mask, 2, 268);
  const uint32_t b = take(kPool268, kPool268Mask, 4, 268);
  for (uint32_t w : {a, b}) {
    poke8(w + 11, 30);   // lifetime
    poke8(w + 10, 2);    // frame step
    poke16(w + 68, 96);  // forward speed
    poke8(w + 1, 7);
  }
  call(0x80120208, a);
  call(0x80120420, b);
  EXPECT_EQ(bytes(a, 268), bytes(b, 268));
  EXPECT_EQ(peek8(a + 150), 0x55u);
  EXPECT_EQ(peek8(a + 151), 0x66u);
  const auto moves = calls_of("func_8002FEA4");
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].args[0], a);
  EXPECT_EQ(moves[1].args[0], b);
  EXPECT_EQ(moves[0].args[1], 96u);
  EXPECT_EQ(moves[1].args[1], 96u);
}

// The hopper's jump pair through its selector: step 0 on the ground takes
// off (forward 64, moved at a rise of -224 when flung over in behaviour 6,
// gravity 32 added after the move, step 1); a later step flies on.
TEST_F(St1aCopyRowsTest, TheHoppersJumpPairRunsItsRoutines) {
  calls_not_stated("this stage's copy of the ruin hopper; its family test states its calls");
  effects_not_stated("this stage's copy of the ruin hopper; its family test states its effects");
  record({"func_8002FEA4"});
  const uint32_t hopper = take(kPool960, kPool960Mask, 3, 960);
  poke8(hopper + 9, 6);
  call(0x8010E430, hopper);
  EXPECT_EQ(peek8(hopper + 10), 1u);
  EXPECT_EQ(peek_s16(hopper + 68), 64);
  EXPECT_EQ(peek_s16(hopper + 70), -224 + 32);
  EXPECT_EQ(peek_s16(hopper + 78), 32);
  poke8(hopper + 116, 1);
  call(0x8010E430, hopper);
  EXPECT_EQ(peek8(hopper + 10), 1u);
  EXPECT_EQ(peek8(hopper + 9), 6u);
  const auto moves = calls_of("func_8002FEA4");
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].args[0], hopper);
  EXPECT_EQ(int32_t(moves[0].args[2]), -224);
}

// The class routine of the map parts: a part runs its mode through the
// table at 0x801335A8, then the sixteen blocks of its see-through test
// through the records 0x809E0E1C .. 0x809E0F0C in order; subtype 255 runs
// the spawner on the list at 0x80133458 (stage byte 255: nothing) and
// releases itself.
TEST_F(St1aCopyRowsTest, TheTileRoutineRunsItsRecordsInOrderAndTheSpawnerOnce) {
  calls_not_stated("this stage's copy of the map parts' class routine; its family test states its calls");
  effects_not_stated("this stage's copy of the map parts' class routine; its family test states its effects");
  record({"port_asm_run", "RotMatrixY", "ApplyMatrix", "Sce_flag_test", "func_80031A4C",
          "func_80031734", "func_80048C60"});
  const uint32_t part = take(kPool80, kPool80Mask, 5, 80);
  poke8(part + 3, 1);
  poke8(part + 8, 1);
  poke32(0x801335A8 + 4, kRoutine);
  call(0x80125840, part);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kRoutine);
  const auto runs = args_of("port_asm_run");
  ASSERT_EQ(runs.size(), 16u);
  for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(runs[k], 0x809E0E1C + 16 * k) << k;

  import_calls.clear();
  address_calls.clear();
  poke8(part + 3, 255);
  poke8(0x80133458, 255);
  call(0x80125840, part);
  EXPECT_TRUE(address_calls.empty());
  EXPECT_TRUE(calls_of("port_asm_run").empty());
  EXPECT_TRUE(calls_of("func_80031734").empty());
  EXPECT_EQ(args_of("func_80031A4C"), std::vector<uint32_t>{part});
}

}  // namespace st1a_copy_rows_test
