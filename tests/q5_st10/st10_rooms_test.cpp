// Stage 10's room routines of this share: the room-start spawners by their
// flags with the hand-over to the room-event routines, and the marker
// one-shots once per room entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st10/st10_fixture.h"

namespace st10_rooms_test {

using st10_fixture::kRoomStep;
using st10_fixture::kRoomWork;

class St10RoomsTest : public st10_fixture::St10Test {
 protected:
  St10RoomsTest() { record({"func_8001EB98", "func_8001DF10"}); }
};

TEST_F(St10RoomsTest, StorySpawnNeedsAFreshVisitFlag539AndNot553) {
  const struct {
    uint32_t marker;
    bool f539, f553, spawns;
  } cases[] = {
      {0, true, false, true}, {0, false, false, false}, {0, true, true, false},
      {255, true, false, false},
  };
  for (const auto& c : cases) {
    import_calls.clear();
    poke32(kRoomStep, c.marker);
    set_flag(539, c.f539);
    set_flag(553, c.f553);
    set_flag(511, false);
    // At the room's start (step 0): flag 539, then 553; the story object
    // when 539 is set and 553 clear; flag 511 in every frame.
    std::vector<port_test::expected_call> calls;
    if (c.marker == 0) {
      calls.push_back({"Sce_flag_test", {539}});
      if (c.f539) calls.push_back({"Sce_flag_test", {553}});
    }
    if (c.spawns) calls.push_back({"func_8001EB98", {0x801149C0}});
    calls.push_back({"Sce_flag_on", {511}});
    expect_calls(calls);
    expect_effect(kRoomWork, {});
    EXPECT_EQ(call(0x80100ADC, kRoomWork), 0u);
    EXPECT_EQ(args_of("func_8001EB98"),
              c.spawns ? std::vector<uint32_t>{0x801149C0} : std::vector<uint32_t>{});
    EXPECT_TRUE(flag(511));
  }
}

TEST_F(St10RoomsTest, HutSpawnPlacesThreeObjectsInOrderUnderFlag30) {
  for (bool f30 : {false, true}) {
    import_calls.clear();
    set_flag(30, f30);
    set_flag(511, false);
    std::vector<port_test::expected_call> calls = {{"Sce_flag_test", {30}}};
    if (f30)
      for (uint32_t r : {0x801100FCu, 0x80110110u, 0x80110124u}) calls.push_back({"func_8001EB98", {r}});
    calls.push_back({"Sce_flag_on", {511}});
    expect_calls(calls);
    expect_effect(kRoomWork, {});
    call(0x80100B38, kRoomWork);
    EXPECT_EQ(args_of("func_8001EB98"),
              f30 ? (std::vector<uint32_t>{0x801100FC, 0x80110110, 0x80110124})
                  : std::vector<uint32_t>{});
    EXPECT_TRUE(flag(511));
  }
  for (uint32_t a : {0x80100B94u, 0x80100BB4u}) {
    set_flag(511, false);
    expect_calls({{"Sce_flag_on", {511}}});
    expect_effect(kRoomWork, {});
    EXPECT_EQ(call(a, kRoomWork), 0u);
    EXPECT_TRUE(flag(511)) << std::hex << a;
  }
}

TEST_F(St10RoomsTest, MarkerOneShotsActOncePerEntry) {
  const struct {
    uint32_t entry;
    std::vector<uint32_t> group;
  } cases[] = {{0x80100A28, {}}, {0x80100A44, {0x80110074}}, {0x80100A90, {0x8011007C}}};
  for (const auto& c : cases) {
    for (int entry = 0; entry < 2; ++entry) {
      import_calls.clear();
      poke32(kRoomStep, 0);  // the room entry clears the marker
      for (int frame = 0; frame < 3; ++frame) {
        // The first frame spawns the group (if any) and marks the step 255;
        // the later ones do nothing.
        std::vector<port_test::expected_call> calls;
        if (frame == 0)
          for (uint32_t g : c.group) calls.push_back({"func_8001DF10", {g}});
        expect_calls(calls);
        if (frame == 0)
          expect_effect(kRoomWork, {{4, 4, 255}});
        else
          expect_effect(kRoomWork, {});
        call(c.entry, kRoomWork);
      }
      EXPECT_EQ(args_of("func_8001DF10"), c.group) << std::hex << c.entry;
      EXPECT_EQ(peek8(kRoomStep), 255u);
    }
  }
}

// The one-shot spawners: on the first frame of a room visit (byte +4 still 0)
// each spawns its own group and counts the byte up; later frames do nothing.
TEST_F(St10RoomsTest, OneShotSpawnersSpawnTheirGroupOnTheFirstFrameOnly) {
  const struct {
    uint32_t entry, group;
  } cases[] = {{0x80100840, 0x8011005C}, {0x80100894, 0x80110084}, {0x801008E8, 0x80110054}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    import_calls.clear();
    fill_pattern(kRoomWork, 16);
    poke8(kRoomStep, 0);
    const std::vector<uint8_t> before = bytes(kRoomWork, 16);
    expect_calls({{"func_8001DF10", {c.group}}});
    EXPECT_EQ(call(c.entry, kRoomWork), 0u);
    EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{c.group});
    EXPECT_TRUE(writes_only(kRoomWork, before, {{4, 1, 1}}));
    expect_calls({});
    expect_effect(kRoomWork, {});
    call(c.entry, kRoomWork);
    EXPECT_EQ(calls_of("func_8001DF10").size(), 1u);
    EXPECT_EQ(peek8(kRoomStep), 1u);
  }
}

}  // namespace st10_rooms_test
