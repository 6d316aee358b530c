// The town route actor's kit: the parameterised suite TownRouteActor over
// one stage's copy (`route_copy`: its kind dispatch, set-up, aim, drive,
// link mask, collision, releases and tables), run at the copy's own console
// addresses: the set-up over a patterned work, the aim at a waypoint, the
// link mask, the drive to a waypoint and past it, the kind dispatch, the
// move's map collision and the 268-byte releases, with the calls into the
// main executable checked with their arguments. Stage 12's and stage 1B's
// copies instantiate it (tests/q5_st12/st12_route_actor_test.cpp,
// tests/q5_st1b/st1b_route_actor_test.cpp).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace town_route_actor {

using port_test::any_word;

constexpr uint32_t kWork = 0x8009D094;  // a 268-byte work (slot 1 of its pool)
constexpr uint8_t kPattern = 0x4E;

struct route_copy {
  const char* stage;
  const port::module_def* module;
  uint32_t kinds_dispatch, kinds;
  uint32_t init, aim, drive, link_mask, collide;
  uint32_t releases[2];
  uint32_t waypoints, animations, word16;
};
inline void PrintTo(const route_copy& c, std::ostream* os) { *os << c.stage; }

class TownRouteActor : public port_test::StageLibraryTest,
                       public testing::WithParamInterface<route_copy> {
 protected:
  TownRouteActor() : StageLibraryTest({GetParam().module}) {
    load(GetParam().module);
    for (const char* quiet : {"func_8002F9C4", "func_8002FEA4", "RotMatrixYXZ", "Sound_call2",
                              "func_800318D8", "func_80037738", "Sce_flag_on"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("ScaleMatrix", [this](const port_test::import_call& c) {
      scale = {peek32(c.args[1]), peek32(c.args[1] + 4), peek32(c.args[1] + 8)};
      return 0u;
    });
    answer_import("func_80031198", [this](const port_test::import_call&) { return heading; });
    answer_import("func_800302E4", [this](const port_test::import_call&) { return distance; });
    answer_import("func_80049C24", [this](const port_test::import_call&) { return hit; });
    fill(kWork, 268, kPattern);
    put_svector(kWork + 20, -2600, 120, 4100);
    import_calls.clear();
  }
  uint32_t waypoint(uint32_t n) const { return GetParam().waypoints + 8 * n; }

  uint32_t heading = 0x1234, distance = 777, hit = 0;
  std::vector<uint32_t> scale;
};

// The set-up writes its fields and the model matrix, then runs the frame's
// main routine, which does nothing while the inactive byte +12 is set.
TEST_P(TownRouteActor, TheSetUpWritesItsFieldsAndTheModelMatrix) {
  const route_copy& copy = GetParam();
  poke8(kWork + 12, 1);
  poke8(kWork + 8, 0);
  std::vector<uint8_t> expected = bytes(kWork, 268);
  auto put = [&](uint32_t off, uint64_t v, uint32_t width) {
    for (uint32_t i = 0; i < width; ++i) expected[off + i] = uint8_t(v >> (8 * i));
  };
  put(8, 1, 1);
  put(9, 0, 1);
  put(16, copy.word16, 4);
  put(68, 0, 8);
  put(76, 2, 2);
  put(84, 0, 4);
  put(88, 0, 2);
  put(100, 0, 4);
  put(110, 1024, 2);
  put(112, 0, 8);
  put(120, copy.animations, 4);
  for (uint32_t i = 0; i < 8; ++i) expected[172 + i] = expected[20 + i];
  put(180, 0x808080, 4);
  put(234, 320, 2);
  put(236, 1, 1);
  put(238, 15, 1);
  put(239, 0, 3);
  put(242, 0, 1);
  expect_calls({{"func_8002F9C4", {kWork, 0}},
                {"RotMatrixYXZ", {kWork + 84, kWork + 140}},
                {"ScaleMatrix", {kWork + 140, any_word}}});
  call(copy.init, kWork);
  EXPECT_TRUE(writes_only(kWork, expected, {}));
  const std::vector<port_test::import_call> bind = calls_of("func_8002F9C4");
  ASSERT_EQ(bind.size(), 1u);
  EXPECT_EQ(bind[0].args[0], kWork);
  EXPECT_EQ(bind[0].args[1], 0u);
  const std::vector<port_test::import_call> rot = calls_of("RotMatrixYXZ");
  ASSERT_EQ(rot.size(), 1u);
  EXPECT_EQ(rot[0].args[0], kWork + 84);
  EXPECT_EQ(rot[0].args[1], kWork + 140);
  ASSERT_EQ(calls_of("ScaleMatrix").size(), 1u);
  EXPECT_EQ(calls_of("ScaleMatrix")[0].args[0], kWork + 140);
  EXPECT_EQ(scale, (std::vector<uint32_t>{512, 512, 512}));
  EXPECT_TRUE(address_calls.empty()) << "inactive: no behaviour runs";
}

TEST_P(TownRouteActor, TheAimHeadsForTheWaypointAndTakesTheLegsLength) {
  for (uint32_t n : {1u, 6u}) {
    SCOPED_TRACE(testing::Message() << "waypoint " << n);
    fill(kWork, 268, kPattern);
    put_svector(kWork + 20, -2600, 120, 4100);
    poke8(kWork + 236, n);
    poke8(kWork + 9, 0);
    import_calls.clear();
    expect_calls({{"func_80031198", {kWork + 20, waypoint(n)}},
                  {"func_800302E4", {waypoint(n - 1), waypoint(n)}}});
    expect_effect(kWork, {{9, 1, 1}, {86, 2, 0x234}, {220, 4, 777}, {224, 4, 777}});
    call(GetParam().aim, kWork);
    EXPECT_EQ(peek16(kWork + 86), 0x234u) << "the heading, modulo 4096";
    EXPECT_EQ(peek8(kWork + 9), 1u);
    EXPECT_EQ(peek32(kWork + 220), 777u);
    EXPECT_EQ(peek32(kWork + 224), 777u);
    const std::vector<port_test::import_call> h = calls_of("func_80031198");
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].args[0], kWork + 20);
    EXPECT_EQ(h[0].args[1], waypoint(n));
    const std::vector<port_test::import_call> d = calls_of("func_800302E4");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].args[0], waypoint(n - 1));
    EXPECT_EQ(d[0].args[1], waypoint(n));
  }
}

// A link bit stays set while its work's first byte reads 0x33; a cleared
// bit is never set again; the mask's other bits are left alone.
TEST_P(TownRouteActor, TheLinkMaskDropsTheLinksThatAreGone) {
  constexpr uint32_t kLinks = 0x8009E000;
  const uint8_t firsts[] = {0x33, 0x00, 0x33, 0x34};
  for (uint32_t n = 0; n < 4; ++n) {
    poke8(kLinks + 0x100 * n, firsts[n]);
    poke32(kWork + 204 + 4 * n, kLinks + 0x100 * n);
  }
  poke8(kWork + 238, 0xFB);
  expect_effect(kWork, {{238, 1, 0xF1}});
  call(GetParam().link_mask, kWork);
  EXPECT_EQ(peek8(kWork + 238), 0xF1u);
}

// The drive: the speed steps toward the top speed, the move, and past the
// waypoint the turn toward the next one (or, past waypoint 12, the brake).
TEST_P(TownRouteActor, TheDriveMovesUntilItPassesTheWaypoint) {
  const route_copy& copy = GetParam();
  const struct {
    const char* what;
    uint32_t speed, target, distance;
    uint32_t speed_after, waypoint_after, behaviour_after;
  } cases[] = {
      {"closing in", 318, 3, 500, 320, 3, 1},
      {"at top speed", 320, 3, 500, 320, 3, 1},
      {"passed: turn", 320, 3, 700, 320, 4, 2},
      {"passed waypoint 12: brake", 320, 12, 700, 320, 13, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill(kWork, 268, kPattern);
    put_svector(kWork + 20, -2600, 120, 4100);
    poke16(kWork + 68, c.speed);
    poke16(kWork + 76, 2);
    poke16(kWork + 234, 320);
    poke16(kWork + 86, 3900);
    poke8(kWork + 236, c.target);
    poke8(kWork + 9, 1);
    poke32(kWork + 220, 600);
    distance = c.distance;
    heading = 200;
    import_calls.clear();
    std::vector<port_test::expected_call> calls = {
        {"func_8002FEA4", {kWork, c.speed_after, 0, 0}},
        {"func_80049C24", {kWork}},
        {"func_800302E4", {kWork + 20, waypoint(c.target)}}};
    std::vector<field_value> fields = {
        {68, 2, c.speed_after}, {220, 4, c.distance}, {224, 4, 600}};
    if (c.behaviour_after == 2) {
      calls.push_back({"func_80031198", {kWork + 20, waypoint(c.target + 1)}});
      fields.insert(fields.end(), {{236, 1, c.waypoint_after},
                                   {9, 1, 2},
                                   {228, 2, 200},
                                   {230, 2, 396},
                                   {232, 2, 198}});
    } else if (c.behaviour_after == 3) {
      calls.push_back({"Sound_call2", {384, kWork + 20}});
      fields.insert(fields.end(), {{236, 1, c.waypoint_after}, {9, 1, 3}, {76, 2, 512}});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(copy.drive, kWork);
    EXPECT_EQ(peek16(kWork + 68), c.speed_after);
    const std::vector<port_test::import_call> moves = calls_of("func_8002FEA4");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].args[0], kWork);
    EXPECT_EQ(moves[0].args[1], c.speed_after);
    ASSERT_EQ(calls_of("func_80049C24").size(), 1u) << "the move collides with the map";
    EXPECT_EQ(peek32(kWork + 224), 600u);
    EXPECT_EQ(peek32(kWork + 220), c.distance);
    EXPECT_EQ(calls_of("func_800302E4")[0].args[0], kWork + 20);
    EXPECT_EQ(calls_of("func_800302E4")[0].args[1], waypoint(c.target));
    EXPECT_EQ(peek8(kWork + 236), c.waypoint_after);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour_after);
    if (c.behaviour_after == 2) {
      EXPECT_EQ(calls_of("func_80031198")[0].args[1], waypoint(c.target + 1));
      EXPECT_EQ(peek16(kWork + 228), 200u);
      EXPECT_EQ(peek16(kWork + 230), 396u) << "3900 to 200 the short way";
      EXPECT_EQ(peek16(kWork + 232), 198u);
    } else if (c.behaviour_after == 3) {
      EXPECT_EQ(peek16(kWork + 76), 512u);
      ASSERT_EQ(calls_of("Sound_call2").size(), 1u);
      EXPECT_EQ(calls_of("Sound_call2")[0].args[0], 384u);
      EXPECT_EQ(calls_of("Sound_call2")[0].args[1], kWork + 20);
    } else {
      EXPECT_EQ(peek16(kWork + 228), 0x4E4Eu);
      EXPECT_TRUE(calls_of("Sound_call2").empty());
    }
  }
}

// The move's map test: a touched cell is damaged by 0x8000, flags 48 and
// 796 rise and sound 383 plays; no contact, nothing.
TEST_P(TownRouteActor, AMapContactDamagesTheCellSetsTheFlagsAndPlaysTheSound) {
  for (uint32_t contact : {0u, 0x80170040u}) {
    SCOPED_TRACE(testing::Message() << std::hex << contact);
    hit = contact;
    import_calls.clear();
    if (contact)
      expect_calls({{"func_80049C24", {kWork}},
                    {"func_80037738", {contact, 0x8000}},
                    {"Sce_flag_on", {48}},
                    {"Sce_flag_on", {796}},
                    {"Sound_call2", {383, kWork + 20}}});
    else
      expect_calls({{"func_80049C24", {kWork}}});
    expect_effect(kWork, {});
    call(GetParam().collide, kWork);
    ASSERT_EQ(calls_of("func_80049C24").size(), 1u);
    EXPECT_EQ(calls_of("func_80049C24")[0].args[0], kWork);
    if (contact) {
      ASSERT_EQ(calls_of("func_80037738").size(), 1u);
      EXPECT_EQ(calls_of("func_80037738")[0].args[0], contact);
      EXPECT_EQ(calls_of("func_80037738")[0].args[1], 0x8000u);
      std::vector<uint32_t> flags;
      for (const port_test::import_call& f : calls_of("Sce_flag_on")) flags.push_back(f.args[0]);
      EXPECT_EQ(flags, (std::vector<uint32_t>{48, 796}));
      ASSERT_EQ(calls_of("Sound_call2").size(), 1u);
      EXPECT_EQ(calls_of("Sound_call2")[0].args[0], 383u);
      EXPECT_EQ(calls_of("Sound_call2")[0].args[1], kWork + 20);
    } else {
      EXPECT_TRUE(calls_of("func_80037738").empty());
      EXPECT_TRUE(calls_of("Sce_flag_on").empty());
      EXPECT_TRUE(calls_of("Sound_call2").empty());
    }
  }
}

TEST_P(TownRouteActor, TheKindDispatchAndBothReleases) {
  const route_copy& copy = GetParam();
  poke32(copy.kinds, 0x801AA000);
  poke32(copy.kinds + 4, 0x801AA100);
  for (uint32_t kind : {0u, 1u}) {
    poke8(kWork + 3, kind);
    address_calls.clear();
    expect_calls({{kind ? 0x801AA100u : 0x801AA000u, {kWork}}});
    call(copy.kinds_dispatch, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kind ? 0x801AA100u : 0x801AA000u);
    EXPECT_EQ(address_calls[0].args[0], kWork);
  }
  for (uint32_t release : copy.releases) {
    import_calls.clear();
    expect_calls({{"func_800318D8", {kWork}}});
    call(release, kWork);
    ASSERT_EQ(calls_of("func_800318D8").size(), 1u);
    EXPECT_EQ(calls_of("func_800318D8")[0].args[0], kWork);
  }
}

}  // namespace town_route_actor
