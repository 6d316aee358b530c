// Stage 10's module, this share: its layout, the grunt's damage entry that
// reports 1, the stage 05 flag routine that sets nothing here, and the
// roamers' vanish and shared camera point.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st10/st10_fixture.h"

namespace st10_module_test {

using port_test::any_word;

using st10_fixture::St10Test;

TEST_F(St10Test, AnAddressInsideARoutineIsNotServed) {
  EXPECT_EQ(q5_st10::kModule.import_count, 117u) << "the routines of the main module it calls, abs among them";
  // 4 bytes into a routine nothing answers: the call is left to the
  // interpreter's stand-in.
  expect_calls({{0x80100AE0u, {0}}});
  call(0x80100ADC + 4);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x80100AE0});
}

TEST_F(St10Test, AnotherStagesCodeAtTheSlotReachesNoEntry) {
  const auto other = image_words(1000);
  for (uint32_t i = 0; i < 16; ++i) poke32(0x80100000 + 4 * i, other[i]);
  set_flag(511, false);
  expect_calls({{0x80100B94u, {st10_fixture::kRoomWork}}});
  call(0x80100B94, st10_fixture::kRoomWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x80100B94});
  EXPECT_FALSE(flag(511));
}

TEST_F(St10Test, StationFlagOnlyInStage05Room01) {
  const struct {
    uint16_t stage_room;
    uint32_t station, offset;
    bool sets;
  } cases[] = {{0x0010, 1, 2, false}, {0x0110, 1, 2, false}, {0x0105, 1, 2, true},
               {0x0005, 1, 2, false}};
  for (const auto& c : cases) {
    set_flag(1665 + 6, false);
    poke16(0x800C1B60, c.stage_room);
    if (c.sets)
      expect_calls({{"Sce_flag_on", {1665 + 4 * c.station + c.offset}}});
    else
      expect_calls({});
    call(0x8010CBD0, c.station, c.offset);
    EXPECT_EQ(flag(1671), c.sets) << std::hex << c.stage_room;
  }
}

TEST_F(St10Test, GruntDamageEntryReportsOne) {
  record({"Sound_call2", "func_800341BC", "func_8003648C", "func_800322A8", "func_80031824"});
  const uint32_t work = 0x8009F108;  // 960-byte pool, slot 0
  fill_pattern(work, 960);
  poke32(work + 860, 0);  // no hit word this frame: the damage step does nothing
  EXPECT_EQ(call(0x801020E0, work), 1u);
}

// A flying roamer whose move takes it off the map grid is released in its
// own frame and steps no animation; inside the grid it moves on and
// animates. Two talking roamers share the one talk camera point.
TEST_F(St10Test, RoamerLeavingTheGridIsReleasedAndEndsItsFrame) {
  const uint32_t work = 0x8009F108;  // 960-byte pool, slot 0
  record({"func_8002FEA4", "func_80031824", "func_80032488", "func_8004B414"});
  answer_import("func_80048E6C", [](const port_test::import_call&) { return 0u; });
  for (uint32_t outside : {1u, 0u}) {
    import_calls.clear();
    answer_import("func_80048DAC", [outside](const port_test::import_call&) { return outside; });
    fill_pattern(work, 960);
    poke16(work + 22, uint16_t(-100));
    poke16(work + 68, 30);  // flying on at 30
    poke16(work + 70, 40);  // rising at 40
    // The ground, the vertical speed lowered by 16, the move and the grid
    // test; off the grid the release, inside it the move's end and the
    // animation's step.
    std::vector<port_test::expected_call> calls = {{"func_80048E6C", {work}},
                                                   {"func_8002FEA4", {work, 30, 24}},
                                                   {"func_80048DAC", {work + 20}}};
    if (outside)
      calls.push_back({"func_80031824", {work}});
    else {
      calls.push_back({"func_8004B414", {work}});
      calls.push_back({"func_80032488", {work}});
    }
    expect_calls(calls);
    expect_effect(work, {{70, 2, 24}});
    call(0x80106074, work);
    EXPECT_EQ(calls_of("func_80031824").size(), outside) << outside;
    EXPECT_EQ(calls_of("func_80032488").size(), 1 - outside) << outside;
    EXPECT_EQ(calls_of("func_8004B414").size(), 1 - outside) << outside;
  }
}

TEST_F(St10Test, TwoTalkingRoamersShareOneCameraPoint) {
  record({"func_80039FAC"});
  // The turn toward the player: 64 for the first roamer, -64 for the second
  // (its size is taken); the heading from the player to the work by the
  // work's address.
  answer_import("func_80031BEC", [](const port_test::import_call& c) {
    return c.args[0] == 0x8009F108u + 20 ? 64u : uint32_t(-64);
  });
  answer_import("func_80031198", [](const port_test::import_call& c) {
    return (c.args[1] >> 4) & 0x7FF;
  });
  poke32(0x800A396C, 0x5EED);  // the camera word handed on
  // The talk sets the player's talk target and action byte and the stage's
  // one talk camera point (x, y, z words at 0x80114A94).
  writes_player_talk_target();
  also_writes(0x800B526D, 1);
  also_writes(0x80114A94, 12);
  for (uint32_t work : {0x8009F108u, 0x8009F108u + 960}) {  // 960-byte pool, slots 0 and 1
    poke16(work + 384, uint16_t(work >> 8));
    poke16(work + 386, 100);
    poke16(work + 388, 7);
    poke32(0x800B5334, work);
    expect_calls({{"func_80031BEC", {work + 20, 0x800B51C4, any_word, 2048}},
                  {"func_80031198", {0x800B51C4, work + 20}},
                  {"func_80039FAC", {0x80114A94, 256, (((work + 20) >> 4) & 0x7FF) + 2048, 0x5EED}}});
    expect_effect(work, {{100, 2, 8}});
    // The talk target answered, the player held for the talk (bit 0x40),
    // the camera point 32 above the model point (x, y - 32, z words).
    expect_effect(0x800B5334, 4, {{0, 4, 0}});
    expect_effect(0x800B526D, 1, {{0, 1, peek8(0x800B526D) | 0x40u}});
    expect_effect(0x80114A94, 12, {{0, 4, (work >> 8) & 0xFFFF}, {4, 4, 100 - 32}, {8, 4, 7}});
    EXPECT_EQ(call(0x80105CCC, work), 1u);
    EXPECT_EQ(peek32(0x80114A94), (work >> 8) & 0xFFFF);
    EXPECT_EQ(peek_s32(0x80114A98), 100 - 32);
    EXPECT_EQ(peek32(0x80114A9C), 7u);
  }
  EXPECT_EQ(args_of("func_80039FAC"), (std::vector<uint32_t>{0x80114A94, 0x80114A94}));
}

// A struck station's shower is placed at the station's x plus the row of
// 0x8011493C chosen by its facing (+3 & 3).
TEST_F(St10Test, StationShowerIsOffsetByFacing) {
  const uint32_t station = 0x800BF118, shower = 0x800A3B40;  // 80- and 72-byte pools, slot 0
  answer_import("func_80031618", [](const port_test::import_call&) { return shower; });
  for (uint32_t r = 0; r < 4; ++r) poke32(0x8011493C + 4 * r, uint16_t(int16_t(10 * r - 15)));
  const struct {
    uint8_t type;
    int16_t x;
  } cases[] = {{0, 1000 - 15}, {1, 1000 - 5}, {2, 1000 + 5}, {7, 1000 + 15}};
  for (const auto& c : cases) {
    fill_pattern(station, 80);
    fill_pattern(shower, 72);
    poke8(station + 3, c.type);
    poke8(station + 10, 21);  // the shower step of the struck sequence
    poke16(station + 56, 1000);
    poke16(station + 58, 300);
    poke16(station + 60, 40);
    // The shower's work, then the next step with a count of 2.
    expect_calls({{"func_80031618"}});
    expect_effect(station, {{10, 1, 22}, {14, 1, 2}});
    // One of the shower's class-11 type-3 works, in use, 200 above the
    // station at its facing's offset.
    expect_effect(shower, {{0, 1, 1}, {2, 2, 779}, {9, 1, 4}, {12, 4, 0x08140000},
                           {28, 2, uint16_t(c.x)}, {30, 2, 100}, {32, 2, 40}});
    call(0x8010C4F0, station);
    EXPECT_EQ(peek_s16(shower + 28), c.x) << int(c.type);
    EXPECT_EQ(peek_s16(shower + 30), 300 - 200) << int(c.type);
    EXPECT_EQ(peek_s16(shower + 32), 40) << int(c.type);
  }
}

}  // namespace st10_module_test
