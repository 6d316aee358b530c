// The main gate's town actors: each routine of the roamers, the route
// escort, the townspeople and the swinging model answers at its console
// address under its name; the roamer's distance zones, the escort's two
// frame forms, its hand-over to stage 3 and the townspeople's idle wait,
// run on this stage's tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "src/kapu_vex.exe/main/fades.h"
#include "tests/q5_st12/st12_fixture.h"

namespace st12_town_test {

using st12_fixture::St12Test;

constexpr uint32_t kWork = 0x801C0000;

// The module's table is built when the fixture loads the module.
class St12TownRows : public St12Test {};

TEST_F(St12TownRows, EachTownActorRoutineHasOneEntryUnderItsName) {
  std::multimap<uint32_t, std::string> entries;
  const port::fn_entry* rows = q5_st12::kModule.table.sorted();
  for (size_t i = 0; i < q5_st12::kModule.table.size(); ++i)
    entries.emplace(rows[i].address, rows[i].name);
  const struct {
    uint32_t address;
    const char* name;
  } expected[] = {
      // The townspeople.
      {0x80101B08, "Obj_state_dispatch2"},
      {0x80101B44, "Npc_town_init"},
      {0x80101D04, "Npc_town_main"},
      {0x80101EC0, "Obj_free960"},
      {0x80101EE0, "Obj_substate_dispatch2"},
      {0x80101F1C, "Npc_town_idle_pick"},
      {0x80101F8C, "Npc_town_gesture_start"},
      {0x80102000, "Npc_town_gesture_wait"},
      {0x80102068, "Npc_town_gesture_end"},
      {0x80102084, "Obj_substate_dispatch2"},
      {0x801020C0, "Npc_town_line_setup"},
      {0x80102118, "Npc_town_line_pick"},
      {0x8010227C, "Npc_town_line_walk"},
      {0x80102360, "Npc_town_wait_pick"},
      {0x80102388, "Npc_town_line_turn"},
      {0x80102404, "Npc_town_turn_wait"},
      {0x80102480, "Npc_town_wait_gesture"},
      {0x801024E4, "Npc_town_gesture_turn"},
      {0x801025CC, "Npc_town_turn_home"},
      {0x80102688, "Npc_town_blocked_wait"},
      {0x8010272C, "Npc_town_anim_end_turn"},
      {0x80102770, "Obj_substate_dispatch2"},
      {0x801027AC, "Npc_town_route_setup"},
      {0x801027E0, "Npc_town_route_pick"},
      {0x8010294C, "Npc_town_route_walk"},
      {0x80102B20, "Npc_town_route_arc"},
      {0x80102C50, "Npc_town_wait_pick"},
      {0x80102C78, "Npc_town_route_turn"},
      {0x80102D20, "Npc_town_route_blocked"},
      {0x80102DAC, "Obj_substate_dispatch2"},
      {0x80102DE8, "Npc_town_area_setup"},
      {0x80102E44, "Npc_town_area_pick"},
      {0x8010306C, "Npc_town_area_walk"},
      {0x8010320C, "Npc_town_wait_pick"},
      {0x80103234, "Npc_town_area_circle"},
      {0x801032DC, "Npc_town_area_turn"},
      {0x80103340, "Npc_town_area_turn_back"},
      {0x80103390, "Npc_town_talk_dispatch"},
      {0x801033CC, "Npc_town_talk_start"},
      {0x801034B8, "Npc_town_talk_face"},
      {0x8010358C, "Npc_town_talk_face2"},
      {0x80103630, "Npc_town_facing_substate"},
      {0x801036B4, "Npc_town_talk_end"},
      {0x80103778, "Npc_town_talk_dispatch"},
      {0x801037B4, "Npc_town_talk_start"},
      {0x801038A0, "Npc_town_talk_face"},
      {0x80103974, "Npc_town_talk_end"},
      {0x80103A38, "Npc_town_talk_dispatch"},
      {0x80103A74, "Npc_town_talk_start2"},
      {0x80103BC8, "Npc_town_talk_turn_anim"},
      {0x80103C18, "Npc_town_talk_restore"},
      {0x80103C7C, "Npc_town_talk_dispatch"},
      {0x80103CB8, "Npc_town_talk_cam_start"},
      {0x80103E18, "Npc_town_talk_cam_wait"},
      {0x80103EA0, "Npc_town_talk_cam_face"},
      {0x80103F58, "Npc_town_talk_repeat"},
      {0x80103FB0, "Npc_town_talk_cam_end"},
      {0x80104084, "Npc_town_talk_dispatch"},
      {0x801040C0, "Npc_town_talk_pose_start"},
      {0x801041A8, "Npc_town_talk_pose_face"},
      {0x80104228, "Npc_town_talk_pose_end"},
      {0x801042C8, "Npc_town_talk_check"},
      {0x80104330, "Npc_gesture_anim"},
      {0x801043D0, "Npc_stand_anim"},
      {0x801043E0, "Npc_walk_anim"},
      {0x80104420, "Npc_town_speed_get"},
      {0x80104470, "Npc_player_near"},
      // The roamers.
      {0x80104518, "Roamer_town_main"},
      {0x801045E4, "Roamer_town_init"},
      {0x801046B8, "Roamer_town_step"},
      {0x80104AF8, "Roamer_town_talker"},
      {0x80104C60, "Npc_turn_step_set"},
      {0x80104CE8, "Roamer_town_watch_player"},
      {0x80104DB0, "Roamer_town_pose3_set"},
      {0x80104DD0, "Roamer_town_pose_set"},
      {0x80104DF8, "Npc_talk_face_start"},
      {0x80104F28, "Roamer_town_rand_turn"},
      {0x80104F9C, "Npc_move_or_vanish"},
      {0x8010500C, "Npc_hop_fall_step"},
      {0x80105070, "Roamer_town_main2"},
      {0x8010510C, "Roamer_town_hop_start"},
      {0x801051A0, "Npc_hop_land_step"},
      // The route escort and its linked works.
      {0x80106798, "Obj_subtype_dispatch"},
      {0x801067D4, "Route_actor_town_frame"},
      {0x8010691C, "Route_actor_town_init"},
      {0x80106A34, "Route_actor_town_main"},
      {0x80106BFC, "Obj_free268"},
      {0x80106C1C, "Route_actor_town_leave"},
      {0x80106D50, "Route_actor_town_aim_waypoint"},
      {0x80106DC8, "Route_actor_town_walk"},
      {0x80106F28, "Route_actor_town_walk2"},
      {0x801070D0, "Route_actor_town_run"},
      {0x801074DC, "Route_actor_town_turn_walk"},
      {0x80107668, "Route_actor_town_link_mask"},
      {0x80107710, "Route_actor_town_frame"},
      {0x80107858, "Route_actor_town_link_init"},
      {0x80107910, "Route_actor_town_link_talk"},
      {0x80107A68, "Route_actor_town_link_talk2"},
      {0x80107B24, "Obj_free268"},
      // The swinging model.
      {0x80107B44, "Town_swing_model"},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(testing::Message() << std::hex << e.address);
    ASSERT_EQ(entries.count(e.address), 1u);
    EXPECT_EQ(entries.find(e.address)->second, e.name);
  }
}

class St12RoamerTest : public St12Test {
 protected:
  St12RoamerTest() { declare_work(kWork, 960); }  // the roamer's 960-byte work
};

// The player's distance picks the roamer's state: nearer than 400 the
// take-off wait (4), nearer than 600 the walk away (3), else walking (1).
TEST_F(St12RoamerTest, DistanceZonesPickTheState) {
  const struct {
    int32_t distance;
    uint32_t state;
    uint32_t after;
  } cases[] = {
      {399, 1, 4}, {400, 1, 3}, {599, 4, 3}, {600, 3, 1}, {600, 4, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " from state " << c.state);
    answer_import("func_80030254", [&](const port_test::import_call&) { return uint32_t(c.distance); });
    record({"func_800322A8"});
    fill_pattern(kWork, 960);
    poke8(kWork + 8, c.state);
    std::vector<port_test::expected_call> calls{{"func_80030254", {0x800B51B0, kWork}}};
    std::vector<field_value> fields{{8, 1, c.after}};
    if (c.after != 4) {
      // The walk (animation 1) or the walk away (2) in the ground look.
      calls.push_back({"func_800322A8", {kWork, c.after == 3 ? 2u : 1u, 0}});
      fields.insert(fields.end(), {{255, 1, 0xFF}, {259, 1, 0xFF}, {263, 1, 0}});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(0x80104CE8, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.after);
  }
}

class St12RouteLeaveTest : public St12Test {
 protected:
  static constexpr uint32_t kRequest = 0x800C3558;
  static constexpr uint32_t kTextFlags = 0x80098A5B;

  void SetUp() override {
    St12Test::SetUp();
    record({"func_80017C30", "func_80042314"});
    // The route actor's 268-byte work.
    declare_work(kWork, 268);
  }
};

// Behaviour 0 fades (type 10) and goes on; an open text window holds it.
TEST_F(St12RouteLeaveTest, FadesFirstUnlessTheTextWindowIsOpen) {
  const struct {
    uint32_t text_flags;
    uint32_t sub_after;
    size_t fades;
  } cases[] = {{0x00, 1, 1}, {0x08, 0, 0}, {0xF7, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.text_flags);
    import_calls.clear();
    poke8(kTextFlags, c.text_flags);
    poke8(kWork + 9, 0);
    if (c.fades) {
      expect_calls({{"func_80017C30", {10}}});
      expect_effect(kWork, {{9, 1, 1}});
    } else {
      expect_calls({});
      expect_effect(kWork, {});
    }
    call(0x80106C1C, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.sub_after);
    ASSERT_EQ(calls_of("func_80017C30").size(), c.fades);
    if (c.fades) {
      EXPECT_EQ(calls_of("func_80017C30")[0].args[0], 10u);
    }
  }
}

// Behaviour 1 asks for stage 3, room 1 at (-3232, -1, 1536) facing 3072.
TEST_F(St12RouteLeaveTest, AsksForStage3Room1) {
  poke8(kWork + 9, 1);
  expect_calls({});
  expect_effect(kWork, {{9, 1, 2}});
  // Request 1 with its point and facing, the placement not kept, fade types
  // 2 out and 255 in; the travel point's stage 3 and room 1.
  expect_effect(kRequest, 28, {{8, 2, 0xF360}, {10, 2, 0xFFFF}, {12, 2, 1536}, {18, 2, 3072}, {20, 1, 1},
                               {21, 1, 0}, {22, 1, 3}, {23, 1, 1}, {24, 1, 2}, {25, 1, 255}});
  expect_effect(0x800C1B89, 2, {{0, 1, 3}, {1, 1, 1}});
  call(0x80106C1C, kWork);
  EXPECT_EQ(peek8(kRequest + 20), 1u);
  EXPECT_EQ(peek8(kRequest + 22), 3u);
  EXPECT_EQ(peek8(kRequest + 23), 1u);
  EXPECT_EQ(peek16(kRequest + 8), 0xF360u);  // -3232
  EXPECT_EQ(peek16(kRequest + 10), 0xFFFFu);
  EXPECT_EQ(peek16(kRequest + 12), 1536u);
  EXPECT_EQ(peek16(kRequest + 18), 3072u);
  EXPECT_EQ(peek8(kRequest + 21), 0u);
  EXPECT_EQ(peek8(kRequest + 24), 2u);
  EXPECT_EQ(peek8(kRequest + 25), 255u);
  EXPECT_EQ(peek16(0x800C1B89), 259u);
  EXPECT_EQ(peek8(kWork + 9), 2u);
}

// From behaviour 2 on, the player is released only once the main module
// has made the request 2 and no fade runs.
TEST_F(St12RouteLeaveTest, ReleasesThePlayerAtRequest2AfterTheFade) {
  const struct {
    uint32_t sub;
    uint32_t request;
    uint32_t fading;
    uint32_t request_after;
    size_t releases;
  } cases[] = {
      {2, 1, 0, 1, 0}, {2, 2, 1, 2, 0}, {2, 2, 0, 3, 1}, {3, 2, 0, 3, 1}, {2, 3, 0, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sub << " " << c.request << " " << c.fading);
    import_calls.clear();
    poke8(kWork + 9, c.sub);
    poke8(kRequest + 20, c.request);
    poke16(kapu::kFadeRunning, c.fading);
    if (c.releases)
      expect_calls({{"func_80042314", {0x800B51B0}}});
    else
      expect_calls({});
    expect_effect(kWork, {});
    // The player's release moves the request on to 3.
    expect_effect(kRequest, 28, c.request_after != c.request
                                    ? std::vector<field_value>{{20, 1, c.request_after}}
                                    : std::vector<field_value>{});
    call(0x80106C1C, kWork);
    EXPECT_EQ(peek8(kRequest + 20), c.request_after);
    EXPECT_EQ(calls_of("func_80042314").size(), c.releases);
    EXPECT_EQ(peek8(kWork + 9), c.sub);
  }
}

class St12RouteFrameTest : public St12Test {
 protected:
  static constexpr uint32_t kStateRoutine = 0x801FF000;  // no routine of the module

  void SetUp() override {
    St12Test::SetUp();
    declare_work(kWork, 268);  // the route actor's 268-byte work
    record({"func_80051B68", "func_8002C8CC"});
    // The scale factors read back; the matrix scaled column j by factor j.
    answer_import("ScaleMatrix", [this](const port_test::import_call& c) {
      for (uint32_t i = 0; i < 3; ++i) scale.push_back(peek32(c.args[1] + 4 * i));
      for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j) {
          const uint32_t a = c.args[0] + 6 * i + 2 * j;
          poke16(a, uint16_t((int32_t(int16_t(peek16(a))) * int32_t(scale[j])) >> 12));
        }
      return 0u;
    });
  }
  std::vector<uint32_t> scale;
};

// Both entries run the state routine of their own table, scale the matrix
// by 512 on each axis, enter the work in the contact list with their hit
// word when flag bit 0 is set and cast the shadow (260, 512, 1) when bit 1
// is.
TEST_F(St12RouteFrameTest, EachFormRunsItsTableAndEntersItsHitWord) {
  const struct {
    uint32_t entry;
    uint32_t table;
    uint32_t flags;
    uint32_t hit_word;  // 0: not entered
    bool shadow;
  } cases[] = {
      {0x801067D4, 0x801093FC, 3, 0x01000008, true},
      {0x80107710, 0x80109420, 3, 0x20000008, true},
      {0x801067D4, 0x801093FC, 2, 0, true},
      {0x80107710, 0x80109420, 1, 0x20000008, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry << " flags " << c.flags);
    import_calls.clear();
    address_calls.clear();
    scale.clear();
    poke32(0x801093FC + 4 * 2, 0);
    poke32(0x80109420 + 4 * 2, 0);
    poke32(c.table + 4 * 2, kStateRoutine);
    fill_pattern(kWork, 268);
    poke8(kWork, c.flags);
    poke8(kWork + 8, 2);
    // The position, its 16.16 copy and the word after it, and the angles
    // (a half turn about Y, a quarter about X).
    put_words(kWork + 20, {0x00110012, 0x7E7D0013, 0x00120000, 0x00110000, 0x00130000,
                           0x12345678});
    put_halves(kWork + 84, {1024, 2048, 0, 0x77});
    std::vector<port_test::expected_call> calls{
        {kStateRoutine, {kWork}},
        {"RotMatrixYXZ", {kWork + 84, kWork + 140}},
        {"ScaleMatrix", {kWork + 140, port_test::any_word}}};
    if (c.hit_word) calls.push_back({"func_80051B68", {kWork, 1, 0xFFFFFFFF, c.hit_word}});
    if (c.shadow) calls.push_back({"func_8002C8CC", {kWork, 260, 512, 1}});
    expect_calls(calls);
    // The old position, 16.16 position, angles and 16.16 z with the word
    // after it; the matrix Ry(2048) Rx(1024) scaled by 512 / 4096; the home.
    expect_effect(kWork, {{44, 4, 0x00110012},  {48, 4, 0x7E7D0013},  {52, 4, 0x00120000},
                          {56, 4, 0x00110000},  {92, 4, 0x08000400},  {96, 4, 0x00770000},
                          {60, 4, 0x00130000},  {64, 4, 0x12345678},  {140, 2, 0xFE00},
                          {142, 2, 0},          {144, 2, 0},          {146, 2, 0},
                          {148, 2, 0},          {150, 2, 0xFE00},     {152, 2, 0},
                          {154, 2, 0xFE00},     {156, 2, 0},          {172, 4, 0x00110012},
                          {176, 4, 0x7E7D0013}});
    call(c.entry, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kStateRoutine);
    EXPECT_EQ(scale, (std::vector<uint32_t>{512, 512, 512}));
    const auto contacts = calls_of("func_80051B68");
    if (c.hit_word) {
      ASSERT_EQ(contacts.size(), 1u);
      EXPECT_EQ(contacts[0].args[0], kWork);
      EXPECT_EQ(contacts[0].args[1], 1u);
      EXPECT_EQ(contacts[0].args[2], 0xFFFFFFFFu);
      EXPECT_EQ(contacts[0].args[3], c.hit_word);
    } else {
      EXPECT_TRUE(contacts.empty());
    }
    const auto shadows = calls_of("func_8002C8CC");
    ASSERT_EQ(shadows.size(), c.shadow ? 1u : 0u);
    if (c.shadow) {
      EXPECT_EQ(shadows[0].args[1], 260u);
      EXPECT_EQ(shadows[0].args[2], 512u);
      EXPECT_EQ(shadows[0].args[3], 1u);
    }
  }
}

class St12NpcIdleTest : public St12Test {
 protected:
  static constexpr uint32_t kIdleWaits = 0x80109180;

  void SetUp() override {
    St12Test::SetUp();
    declare_work(kWork, 960);  // the townsperson's 960-byte work
    for (uint32_t i = 0; i < 64; ++i) poke8(kIdleWaits + i, i + 1);
    poke8(kIdleWaits + 0, 0);
    poke8(kIdleWaits + 16 + 3, 200);
  }
};

// The wait is row (+14 & 3), column (rand & 15) of the table, unsigned;
// kind 17 stands with animation 1, the others with 0; the step goes on.
TEST_F(St12NpcIdleTest, PicksTheWaitByRowAndRand) {
  const struct {
    uint32_t kind;
    uint32_t param;
    uint32_t rand;
    uint32_t anim;
    uint32_t wait;
  } cases[] = {
      {17, 5, 0x13, 1, 200},
      {3, 4, 0x20, 0, 0},
      {16, 0xFF, 0xFF, 0, 64},
      {17, 2, 0x7FF1, 1, 34},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.param << " " << c.rand);
    answer_import("rand", [&](const port_test::import_call&) { return c.rand; });
    poke8(kWork + 2, c.kind);
    poke8(kWork + 14, c.param);
    poke8(kWork + 10, 0);
    poke8(kWork + 172, 0x55);
    poke16(kWork + 848, 0xFFFF);
    expect_calls({{"rand"}});
    expect_effect(kWork, {{172, 1, c.anim}, {848, 2, c.wait}, {10, 1, 1}});
    call(0x80101F1C, kWork);
    EXPECT_EQ(peek8(kWork + 172), c.anim);
    EXPECT_EQ(peek16(kWork + 848), c.wait);
    EXPECT_EQ(peek8(kWork + 10), 1u);
  }
}

}  // namespace st12_town_test
