// Stage 17's library rows past its boss: every routine has one entry at its
// console address under its name, the dispatchers run the routines of the
// stage's own tables, and the families read the stage's tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_library_rows_test {

// The module is installed, so that its table of entries is built.
using St17LibraryRows = st17_fixture::St17Test;

TEST_F(St17LibraryRows, EachRoutineHasOneEntryUnderItsName) {
  std::multimap<uint32_t, std::string> entries;
  const port::fn_entry* rows = q5_st17::kModule.table.sorted();
  for (size_t i = 0; i < q5_st17::kModule.table.size(); ++i)
    entries.emplace(rows[i].address, rows[i].name);
  const struct {
    uint32_t address;
    const char* name;
  } expected[] = {
      {0x8010FAE0, "Obj_state_dispatch"},
      {0x8010FB1C, "Projectile_init"},
      {0x8010FEC4, "Projectile_fly"},
      {0x8011033C, "St17_idle_a"},
      {0x80110344, "Obj_sound_324"},
      {0x80110368, "Projectile_sound_start"},
      {0x80110398, "St17_idle_b"},
      {0x801103A0, "Projectile_sound_timer"},
      {0x801103F4, "St17_fx_80_42_entry_a"},
      {0x80110414, "St17_fx_80_42_entry_b"},
      {0x80110434, "Projectile_target_register"},
      {0x8011058C, "Fx_spawn_80_42"},
      {0x801105F8, "Projectile_glow_draw"},
      {0x801106D8, "Obj_state_main_savepos"},
      {0x80110774, "Lob_shot_init"},
      {0x80110938, "Lob_shot_step"},
      {0x80110BA0, "Lob_shot_end"},
      {0x80110C0C, "Fx_setup_80_42b"},
      {0x80110C4C, "Fx_setup_83b"},
      {0x80110C7C, "Obj_state_dispatch"},
      {0x80110CB8, "Shot_init"},
      {0x80110DAC, "Shot_charge"},
      {0x80110E58, "Shot_fly"},
      {0x80111298, "Shot_burst"},
      {0x8011134C, "Shot_aim_player"},
      {0x8011142C, "Shot_draw_trail"},
      {0x801114E4, "Shot_draw_ring"},
      {0x80111780, "Shot_draw_burst"},
      {0x80112874, "Obj_state_dispatch_draw2"},
      {0x801128C4, "Held_object_launch"},
      {0x80112CCC, "Held_object_fly"},
      {0x80112E44, "Held_object_attack_register"},
      {0x80112F88, "Held_object_fx_spawn"},
      {0x80113088, "Obj_state3_dispatch"},
      {0x801130C4, "St17_puff_step"},
      {0x80113234, "St17_fx41_emitter_ypos"},
      {0x8011338C, "St17_fx41_emitter_xneg"},
      {0x80113528, "St17_fx41_emitter_xpos"},
      {0x801136C4, "St17_fx41_emitter_zneg"},
      {0x8011381C, "Obj_state3_dispatch"},
      {0x80113858, "Obj_state_dispatch"},
      {0x80113894, "St17_joint_flash_init"},
      {0x80113A70, "St17_joint_flash_wait"},
      {0x80113A9C, "St17_joint_flash_screen"},
      {0x80113AF4, "St17_joint_flash_anim"},
      {0x80113BA4, "St17_joint_flash_end"},
      {0x80113BE0, "Obj_state_dispatch"},
      {0x80113C1C, "St17_burst_init"},
      {0x80113C84, "St17_burst_wait"},
      {0x80113EC8, "St17_burst_flash"},
      {0x80113FBC, "St17_burst_fade"},
      {0x80114060, "St17_burst_sparks_draw"},
      {0x80114250, "St17_screen_flash_draw"},
      {0x80114374, "Obj_state_dispatch"},
      {0x8011A710, "Obj_state4_dispatch"},
  };
  for (const auto& e : expected) {
    ASSERT_EQ(entries.count(e.address), 1u) << std::hex << e.address;
    EXPECT_EQ(entries.find(e.address)->second, e.name) << std::hex << e.address;
  }
}

constexpr uint32_t kWork = 0x800A3B40;
constexpr uint32_t kShot = 0x8009CF88;
constexpr uint32_t kElsewhere = 0x801E0100;

class St17LibraryRowsTest : public st17_fixture::St17Test {
 protected:
  St17LibraryRowsTest() {
    record({"func_8002CA10", "func_80037738", "func_80049C24", "func_80051BAC", "func_800318D8"});
  }
};

// Each dispatcher runs the routine its own table of stage 17 names for the
// byte it reads.
TEST_F(St17LibraryRowsTest, DispatchersReadTheStagesTables) {
  const struct {
    uint32_t dispatcher, table, byte;
  } cases[] = {{0x8010FAE0, 0x8011C0E0, 8}, {0x80110C7C, 0x8011C128, 8},
               {0x80112874, 0x8011C248, 8}, {0x80113088, 0x8011C250, 3},
               {0x8011381C, 0x8011C288, 3}, {0x80113858, 0x8011C290, 8},
               {0x80113BE0, 0x8011C2B0, 8}, {0x80114374, 0x8011C588, 8},
               {0x8011A710, 0x80122A7C, 4}, {0x801106D8, 0x8011C104, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.dispatcher);
    // A 268-byte work over what its slot held, as the allocator hands it
    // out.
    fill_pattern(kShot, 268);
    as_allocated(kShot, true);
    poke8(kShot + c.byte, 2);
    poke32(c.table + 8, kElsewhere + c.byte);
    address_calls.clear();
    std::vector<port_test::expected_call> calls = {{kElsewhere + c.byte, {kShot}}};
    if (c.dispatcher == 0x80112874) calls.push_back({"func_80051BAC", {kShot}});  // then draws the work
    expect_calls(calls);
    // The state dispatcher that keeps the position first takes the frame's
    // start copies.
    if (c.dispatcher == 0x801106D8) expect_effect(kShot, start_copies(bytes(kShot, 268)));
    call(c.dispatcher, kShot);
    ASSERT_FALSE(address_calls.empty());
    EXPECT_EQ(address_calls.front().address, kElsewhere + c.byte);
  }
}

// The lob shot's cells come from the stage's two tables, picked by option
// bit 3.
TEST_F(St17LibraryRowsTest, LobShotCellsFromTheStagesTables) {
  for (uint32_t k = 0; k < 6; ++k) {
    poke16(0x8011C0EC + 2 * k, 0x1110);
    poke16(0x8011C0F8 + 2 * k, 0xC080);
  }
  const struct {
    uint32_t flags, frame;
  } cases[] = {{0x03, 0x1110}, {0x0B, 0xC080}};
  // The shot's set-up is the lob shot family's, whose test states its calls
  // and whole effect on this stage's copy; here only the stage's tables.
  calls_not_stated("the lob shot family's test states the set-up's calls on this copy");
  effects_not_stated("the lob shot family's test states the set-up's whole effect on this copy");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    fill_pattern(kShot, 268);
    as_allocated(kShot, true);
    poke8(kShot, 1);
    poke8(kShot + 15, c.flags);
    call(0x80110774, kShot);
    EXPECT_EQ(peek16(kShot + 150), c.frame);
  }
}

// The launch sound arms a ten-frame timer and queues sound 321 at the
// work; the two blast entries start the common blast at the work.
TEST_F(St17LibraryRowsTest, SoundStartAndBlastEntries) {
  record({"Sound_call2"});
  fill_pattern(kShot, 268);
  as_allocated(kShot, true);
  poke8(kShot, 1);
  put_halves(kShot + 20, {11, -22, 33});
  expect_calls({{"Sound_call2", {321, kShot + 20}}});
  expect_effect(kShot, {{12, 1, 10}});
  call(0x80110368, kShot);
  EXPECT_EQ(peek8(kShot + 12), 10u);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{321});
  EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{kShot + 20});
  answer_import("func_80031618", [this](const port_test::import_call&) {
    as_allocated(kWork, false);  // as the allocator hands it out
    return kWork;
  });
  for (uint32_t entry : {0x801103F4u, 0x80110414u}) {
    SCOPED_TRACE(entry);
    fill_pattern(kWork, 72);
    expect_calls({{"func_80031618"}});
    // The blast: class 0x80 / 0x42, flags 5, at the work's place.
    expect_effect(kWork, merged({handed_out(false), {{0, 1, 5},
                                                     {2, 2, 0x4280},
                                                     {56, 2, 11},
                                                     {58, 2, uint32_t(-22) & 0xFFFF},
                                                     {60, 2, 33}}}));
    call(entry, kShot);
    EXPECT_EQ(peek8(kWork), 5u);
    EXPECT_EQ(peek_s16(kWork + 58), -22);
    EXPECT_EQ(peek16(kWork + 2), 0x4280u) << "class 0x80, subtype 0x42";
  }
}

}  // namespace st17_library_rows_test
