// Downtown's copies of the field families on stage 08's tables: the route
// actor's stops, alerts and draw words, the service points' strike, paid
// refill and abort, and the boxes' content, turns and full pools.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st08/st08_fixture.h"

namespace sets_test {

constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kTextMask = 0x80098A58;
constexpr uint32_t kMessageTable = 0x8008CACC;

// ---- the route actor -------------------------------------------------------------

constexpr uint32_t kActor = 0x8009CF88;  // a 268-byte work
constexpr uint32_t kLinked = 0x8009F108;
constexpr uint32_t kRouteMain = 0x8010ABAC;
constexpr uint32_t kRouteRun = 0x8010B248;

class St08RouteActorTest : public st08_fixture::St08Test {
 protected:
  St08RouteActorTest() {
    record({"func_8002FEA4", "func_80049C24", "Sound_call2", "MojiTaskExec2", "func_8001D648",
            "func_80042238", "func_80042314", "func_8002FFC4", "func_8002F9C4", "RotMatrixYXZ",
            "ScaleMatrix", "func_80051B68", "func_8002C8CC", "func_800302E4"});
    answer_import("func_80031198", [](const port_test::import_call&) { return 1234u; });
    // The actor over what its slot held (the pattern), as its set-up
    // leaves it: alive, mode 1 in behaviour and sub-state 0, not paused (+12
    // 0), upright, accelerating by 2 up to 320, at waypoint 1, the latches
    // and the hint index 0, every link still there.
    fill_pattern(kActor, 268);
    as_allocated(kActor, true);
    poke8(kActor, 1);
    poke8(kActor + 8, 1);
    put_halves(kActor + 84, {0, 0, 0});
    poke16(kActor + 76, 2);
    poke16(kActor + 234, 320);
    poke8(kActor + 236, 1);
    put_words(kActor + 240, {0});
    poke8(kActor + 239, 0);
    for (uint32_t i = 0; i < 4; ++i) poke32(kActor + 204 + 4 * i, kLinked);
    poke8(kLinked, 0x33);
    poke8(kActor + 238, 15);
  }
  std::vector<uint32_t> sounds() const { return args_of("Sound_call2"); }
  std::vector<uint32_t> messages() const { return args_of("MojiTaskExec2", 1); }
  // Off the origin, so that the copies of the place show.
  void place() { put_halves(kActor + 20, {120, -30, 450}); }
  std::vector<field_value> draw_place() {
    return {{172, 2, 120}, {174, 2, 0xFFE2}, {176, 2, 450}, {178, 2, peek16(kActor + 26)}};
  }
};

TEST_F(St08RouteActorTest, FramesReadTheirStateTablesAndMarkTheirDrawWords) {
  const struct {
    uint32_t entry, table, draw;
  } cases[] = {{0x8010A94C, 0x80114000, 0x1000008}, {0x8010B888, 0x80114024, 0x20000008}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::hex);
    import_calls.clear();
    address_calls.clear();
    poke32(c.table + 4, 0x801E0100);
    poke8(kActor + 8, 1);
    poke8(kActor, 1);
    place();
    expect_calls({{0x801E0100, {kActor}},
                  {"RotMatrixYXZ", {kActor + 84, kActor + 140}},
                  {"ScaleMatrix", {kActor + 140, port_test::any_word}},
                  {"func_80051B68", {kActor, 1, uint32_t(-1), c.draw}}});
    // The place (its 16.16 form and the angles) becomes the previous place,
    // and the place the draw position.
    expect_effect(kActor, merged({start_copies(bytes(kActor, 268)), draw_place()}));
    call(c.entry, kActor);
    EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0100});
    EXPECT_EQ(args_of("func_80051B68", 3), std::vector<uint32_t>{c.draw});
  }
}

// Waypoints 5, 7 and 10 with their linked work already gone: the actor
// re-aims in the same frame, without stopping (no sound 381).
TEST_F(St08RouteActorTest, ALinkGoneBeforeTheStopReAimsAtOnce) {
  for (uint32_t n : {5u, 7u, 10u}) {
    SCOPED_TRACE(n);
    import_calls.clear();
    poke8(kActor + 236, n);
    poke8(kActor + 9, 3);
    poke8(kActor + 10, 0);
    poke16(kActor + 68, 300);
    poke8(kActor + 238, 0);
    // Aimed at waypoint n (records of 8 bytes from 0x80114034), the leg
    // from n - 1; waypoint 10 also starts its event.
    const uint32_t record = 0x80114034 + 8 * n;
    std::vector<port_test::expected_call> calls{{"func_80031198", {kActor + 20, record}},
                                                {"func_800302E4", {record - 8, record}}};
    if (n == 10) calls.push_back({"func_8001D648", {0x140009}});
    expect_calls(calls);
    expect_effect(kActor, {{9, 1, 1}, {86, 2, 1234}, {220, 4, 0}, {224, 4, 0}});
    call(kRouteRun, kActor);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(peek8(kActor + 9), 1u);
    EXPECT_EQ(peek16(kActor + 86), 1234u);
    EXPECT_EQ(peek16(kActor + 68), 300u);
  }
}

// Message 21 once when the life falls below half; the alerts of the
// table's bytes 0, 1, 2 and the third again.
TEST_F(St08RouteActorTest, AlertsRunInTheTablesOrderAndMessage21Once) {
  poke32(0x80114010, 0x801E0100);  // behaviour 0: a routine of the disc
  put_words(0x801140A4, {0x00333231});
  window(false);
  poke16(kPlayer + 176, 101);
  poke16(kPlayer + 110, 49);
  expect_calls({{0x801E0100, {kActor}}, {"MojiTaskExec2", {0, 21}}});
  expect_effect(kActor, {{240, 1, 1}});  // shown once
  call(kRouteMain, kActor);
  expect_calls({{0x801E0100, {kActor}}});
  expect_effect(kActor, {});
  call(kRouteMain, kActor);
  EXPECT_EQ(messages(), std::vector<uint32_t>{21});
  import_calls.clear();
  poke16(kPlayer + 110, 60);
  for (uint32_t episode = 0; episode < 4; ++episode) {
    poke8(kPlayer + 113, 0x80);
    const uint32_t shown = episode < 2 ? episode : 2;  // the byte index stops at 2
    expect_calls({{0x801E0100, {kActor}}, {"MojiTaskExec2", {0, 0x31 + shown}}});
    expect_effect(kActor, {{241, 1, 1}, {242, 1, shown < 2 ? shown + 1 : 2}});
    call(kRouteMain, kActor);
    expect_calls({{0x801E0100, {kActor}}});
    expect_effect(kActor, {});
    call(kRouteMain, kActor);
    poke8(kPlayer + 113, 0x00);
    expect_calls({{0x801E0100, {kActor}}});
    expect_effect(kActor, {{241, 1, 0}});
    call(kRouteMain, kActor);
  }
  EXPECT_EQ(messages(), (std::vector<uint32_t>{0x31, 0x32, 0x33, 0x33}));
}

TEST_F(St08RouteActorTest, StartUpsStoreStage08sTables) {
  // A new actor over what its slot held, as the allocator hands it out and
  // its spawn leaves it: alive, mode 0.
  fill_pattern(kActor, 268);
  as_allocated(kActor, true);
  poke8(kActor, 1);
  place();
  expect_calls({{"func_8002F9C4", {kActor, 0}}});
  std::vector<field_value> fields = draw_place();
  fields.insert(fields.end(), {{0, 1, 7},          {8, 1, 1},           {10, 1, 0},
                               {16, 4, 0x801140B4}, {68, 4, 0},          {72, 4, 0},
                               {84, 2, 0},          {88, 2, 0},          {100, 4, 0},
                               {112, 4, 0},         {116, 4, 0},         {120, 4, 0x801140A8},
                               {180, 4, 0x808080}});
  expect_effect(kActor, fields);
  call(0x8010B9D0, kActor);
  EXPECT_EQ(peek32(kActor + 120), 0x801140A8u);
  EXPECT_EQ(peek32(kActor + 16), 0x801140B4u);
}

// ---- the service points -------------------------------------------------------------

constexpr uint32_t kPoint = 0x800BF118;

class St08ServicePointTest : public st08_fixture::St08Test {
 protected:
  St08ServicePointTest() {
    also_writes(0x800B5334, 4);  // the player's talk target word, which the dialogue clears
    for (uint32_t n = 200; n <= 220; ++n) poke32(kMessageTable + 4 * n, 0x80200000 + n);
    answer_import("func_80031EF0", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8004327C", [this](const port_test::import_call& c) {
      return uint32_t(money_ + int32_t(c.args[0]));
    });
    answer_import("func_8003A13C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8004324C", [](const port_test::import_call&) { return 0u; });
    // The turn of the identity matrix is the geometry kit's, from its angle.
    record({"func_80051B68", "func_800341BC", "func_8002F9C4", "func_80031A4C",
            "MojiTaskExec", "MojiTaskKill", "func_80043294", "func_80043340", "Sound_call2",
            "func_8001E3F0", "func_8001E390"});
    poke16(0x800C1B60, 0x0208);
    fill_pattern(kPoint, 80);
    put_words(kPoint, {0x00010007, 0, 0x00000001});
    poke8(kPoint + 12, 0);  // as its set-up leaves it
    poke8(kPoint + 13, 2);
  }
  std::vector<uint32_t> messages() {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("MojiTaskExec")) out.push_back(c.args[1] - 0x80200000);
    return out;
  }
  int32_t money_ = 100;
};

TEST_F(St08ServicePointTest, AStrikeFromAnywhereGoesToTheVanishing) {
  poke32(kTalkTarget, 0);
  poke32(kPoint + 72, 0x80000010);
  // Not in the player's front cone (the test answers 0): the strike's bit
  // 31 alone decides.
  expect_calls({{"func_80031EF0", {kPoint + 56, 0xC00, 511, kPlayer + 20}}});
  expect_effect(kPoint, {{8, 1, 2}, {9, 1, 3}, {10, 1, 30}, {12, 1, 8}});
  call(0x8010D3BC, kPoint);
  EXPECT_EQ(peek8(kPoint + 8), 2u);
  EXPECT_EQ(peek8(kPoint + 9), 3u);
  EXPECT_EQ(peek8(kPoint + 10), 30u);
  EXPECT_EQ(peek8(kPoint + 12) & 0x08, 0x08u);
}

TEST_F(St08ServicePointTest, TooLittleMoneyShows207WithoutARefill) {
  poke32(kTextMask, 0);
  money_ = 9;
  poke8(kPoint + 8, 2);
  poke8(kPoint + 10, 3);
  expect_calls({{"func_8004327C", {uint32_t(-10)}},
                {"MojiTaskExec", {0, 0x80200000 + 207, uint32_t(-1)}}});
  expect_effect(kPoint, {{10, 1, 20}});
  call(0x8010D600, kPoint);
  EXPECT_EQ(messages(), std::vector<uint32_t>{207});
  EXPECT_TRUE(calls_of("func_80043294").empty());
  EXPECT_TRUE(calls_of("func_80043340").empty());
}

TEST_F(St08ServicePointTest, ThePlayersBehaviour11Or12EndsTheDialogue) {
  for (uint32_t behaviour : {11u, 12u}) {
    SCOPED_TRACE(behaviour);
    import_calls.clear();
    poke8(kPlayer + 9, behaviour);
    poke32(kTalkTarget, kPoint);
    poke8(kPoint + 8, 2);
    poke8(kPoint + 10, 20);
    expect_calls({{"MojiTaskKill"}});
    expect_effect(kPoint, {{8, 1, 1}, {10, 1, 0}});
    expect_effect(kTalkTarget, 4, {{0, 4, 0}});  // the talk target cleared
    call(0x8010D600, kPoint);
    EXPECT_EQ(calls_of("MojiTaskKill").size(), 1u);
    EXPECT_EQ(peek32(kTalkTarget), 0u);
    EXPECT_EQ(peek8(kPoint + 8), 1u);
  }
}

TEST_F(St08ServicePointTest, OutsideStage05Room01EveryPointStartsFresh) {
  set_flag(1665 + 8);
  poke8(kPoint + 8, 0);
  expect_calls({{"func_8002F9C4", {kPoint, kPoint + 3}}, {"RotMatrixY", {0, kPoint + 24}}});
  // The identity turned by 0, the strike words cleared, colour 0x808080,
  // +15 = 40, no talk flags, the stage's block, running.
  expect_effect(kPoint, {{8, 1, 1},          {9, 1, 0},          {10, 1, 0},
                         {12, 1, 0},         {15, 1, 40},        {16, 4, 0x80114144},
                         {24, 2, 4096},      {26, 2, 0},         {28, 2, 0},
                         {30, 2, 0},         {32, 2, 4096},      {34, 2, 0},
                         {36, 2, 0},         {38, 2, 0},         {40, 2, 4096},
                         {42, 2, 0},         {44, 4, 0},         {48, 4, 0},
                         {52, 4, 0},         {64, 4, 0x808080},  {72, 4, 0},
                         {76, 4, 0}});
  call(0x8010D260, kPoint);
  EXPECT_EQ(peek32(kPoint + 16), 0x80114144u);
  EXPECT_TRUE(calls_of("func_80031A4C").empty());
  EXPECT_EQ(peek8(kPoint + 8), 1u);
}

// The talk flag entry sets 1665 + 4a + b only in stage 05 room 01, so on
// stage 08 it sets nothing.
TEST_F(St08ServicePointTest, TheTalkFlagEntrySetsAFlagOnlyInStage05Room01) {
  const struct {
    uint32_t stage_room;
    int32_t flag;
  } cases[] = {{0x0105, 1670}, {0x0108, -1}, {0x0208, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage_room);
    fill(0x800BE378 + 1664 / 8, 4, 0);
    poke16(0x800C1B60, c.stage_room);
    if (c.flag > 0)
      expect_calls({{"Sce_flag_on", {uint32_t(c.flag)}}});
    else
      expect_calls({});
    call(0x8010DFE8, 1, 1);
    for (int32_t n = 1664; n < 1680; ++n) EXPECT_EQ(flag(uint32_t(n)), n == c.flag) << n;
  }
}

// ---- the boxes ----------------------------------------------------------------------

constexpr uint32_t kBox = 0x800BF118 + 80 * 2;

class St08BoxTest : public st08_fixture::St08Test {
 protected:
  St08BoxTest() {
    empty_sound_queue();
    // The turn of the identity matrix is the geometry kit's, from its angle.
    for (const char* r : {"func_8002F9C4", "func_80051B68", "func_800341BC"})
      answer_import(r, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031734", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031418", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031618", [](const port_test::import_call&) { return 0u; });
    record({"func_80031A4C", "Sound_call2"});
    fill_pattern(kBox, 80);
    put_words(kBox, {0x00090207, 0, 0x3C000001});
    poke8(kBox + 12, 5);
    put_svector(kBox + 56, 100, -100, 300);
    // As the set-up leaves it: the gating flag moved out of +62 (none here),
    // the colour and the strike words.
    poke16(kBox + 62, 0);
    put_words(kBox + 64, {0x808080, 0, 0, 0});
  }
};

TEST_F(St08BoxTest, NothingToGiveWhenGatedTakenEmptyOrTheTrap) {
  const struct {
    const char* what;
    uint32_t kind, item, gate;
    bool taken;
    uint32_t box, box2;
  } cases[] = {
      {"plain", 2, 7, 0, false, 1, 1},   {"trap: kind 1 value 16", 1, 16, 0, false, 0, 1},
      {"gate closed", 2, 7, 600, false, 0, 0}, {"taken: flag 1024 + 5", 2, 7, 0, true, 0, 0},
      {"value 0xFF", 0, 255, 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(kBox + 13, c.kind);
    poke8(kBox + 14, c.item);
    poke32(kBox + 68, c.gate);
    set_flag(600, false);
    set_flag(1024 + 5, c.taken);
    // The trap answers at once; a gate is read before the taken flag and
    // ends the test when closed.
    const std::vector<port_test::expected_call> tests{{"Sce_flag_test", {c.gate ? c.gate : 1029}}};
    expect_calls(c.kind == 1 && c.item == 16 ? std::vector<port_test::expected_call>{} : tests);
    expect_effect(kBox, {});
    EXPECT_EQ(call(0x8010EA20, kBox), c.box);
    expect_calls(tests);
    expect_effect(kBox, {});
    EXPECT_EQ(call(0x8010EF7C, kBox), c.box2);
  }
}

// The first kind turns by the signed facing x 64, the second by x 1024;
// each stores its own stage table.
TEST_F(St08BoxTest, SetUpsTurnBy64Or1024AndStoreTheirTables) {
  const struct {
    uint32_t entry, table;
    int32_t angle;
  } cases[] = {{0x8010E064, 0x80114184, -64}, {0x8010EC30, 0x801141B0, 255 * 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::hex);
    import_calls.clear();
    put_words(kBox, {0x00090201, 0, 0});
    poke8(kBox + 15, 0xFF);
    poke16(kBox + 62, 600);
    expect_calls({{"func_8002F9C4", {kBox, kBox + 3}}, {"RotMatrixY", {uint32_t(c.angle), kBox + 24}}});
    // The identity turned about y by the angle (the kit's rotation), the
    // gating flag 600 moved from +62 to +68, the strike words cleared, colour
    // 0x808080, the stage's table, running.
    port_test::geometry_kit::mat3 turn;
    geometry.sine(-64, -401);
    geometry.sine(-64 + 1024, 4076);
    geometry.rotation_y(c.angle, turn);
    std::vector<field_value> fields{{0, 1, 7},          {8, 1, 1},  {16, 4, c.table},
                                    {42, 2, 0},         {44, 4, 0}, {48, 4, 0},
                                    {52, 4, 0},         {62, 2, 0}, {64, 4, 0x808080},
                                    {68, 4, 600},       {72, 4, 0}, {76, 4, 0}};
    for (uint32_t i = 0; i < 9; ++i)
      fields.push_back({24 + 2 * i, 2, uint32_t(turn[i / 3][i % 3]) & 0xFFFF});
    expect_effect(kBox, fields);
    call(c.entry, kBox);
    EXPECT_EQ(peek32(kBox + 16), c.table);
    EXPECT_EQ(args_of("RotMatrixY"), std::vector<uint32_t>{uint32_t(c.angle)});
  }
}

// No free 80-byte work: the lid is not made, the box stays closed and
// sound 317 still plays; no free 72-byte work: the burst waits and the box
// stays (both entries of the burst).
TEST_F(St08BoxTest, FullPoolsLeaveTheBoxInPlace) {
  poke8(kBox + 14, 255);  // nothing to give: the strike throws the lid
  poke32(kTalkTarget, 0);
  poke32(kBox + 72, 0x20000000);
  expect_calls({{"Sce_flag_test", {1029}}, {"func_80031734"}, {"Sound_call2", {317, kBox + 56}}});
  expect_effect(kBox, {});
  call(0x8010E29C, kBox);
  EXPECT_EQ(peek8(kBox + 3), 0u);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{317});
  for (uint32_t burst : {0x8010E1E4u, 0x8010EF00u}) {
    expect_calls({{"func_80031618"}});
    expect_effect(kBox, {});
    call(burst, kBox);
    EXPECT_TRUE(calls_of("func_80031A4C").empty());
  }
}

// ---- the townspeople and strollers ------------------------------------------------

constexpr uint32_t kPerson = 0x8009F108;  // a 960-byte work

class St08PeopleTest : public st08_fixture::St08Test {
 protected:
  St08PeopleTest() {
    record({"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002C8CC", "func_80051B68",
            "func_80048E6C", "func_80030058"});
    // A new work of the 960-byte pool's first slot as the allocator and its
    // placement leave it: alive, kind and subtype 0, far from the player.
    fill_pattern(kPerson, 960);
    as_allocated(kPerson, true);
    poke8(kPerson, 1);
    poke8(kPerson + 1, 0x20);
    poke8(kPerson + 13, 0);
    put_halves(kPerson + 20, {0x7E00, 0x7F00, 0x7D00, 0});
    poke16(kPerson + 86, 0x400);
  }
};

TEST_F(St08PeopleTest, TheCharactersStartUpAndDispatchOnStage08sTables) {
  poke32(0x80113874 + 4, 0x801E0100);
  poke8(kPerson + 8, 1);
  expect_calls({{0x801E0100, {kPerson}}});
  expect_effect(kPerson, {});
  call(0x80102B94, kPerson);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0100});
  poke8(kPerson + 8, 0);
  // The set-up, then the frame, which ends at once: the point ahead of the
  // work is far from the player.
  expect_calls({{"func_8002F9C4", {kPerson, 0}},
                {"func_800322A8", {kPerson, 0, 0}},
                {"func_80030058", {port_test::any_word}}});
  // Drawn, running with behaviour 0, the stage's block, size 512 and colour
  // 0x4210, +840 = 2, home (0x7E00, 0x7F00, 0x7D00) facing 0x400, range 5000,
  // the speeds, timers and sub-state cleared.
  expect_effect(kPerson, {{0, 1, 3},           {8, 1, 1},        {9, 1, 0},
                          {10, 2, 0},          {16, 4, 0x80113868}, {68, 2, 0},
                          {72, 2, 0},          {84, 2, 0},       {88, 2, 0},
                          {110, 2, 0},         {120, 4, 0},      {176, 4, 0},
                          {344, 2, 512},       {346, 2, 512},    {348, 2, 512},
                          {350, 2, 0x4210},    {840, 2, 2},      {848, 2, 0},
                          {850, 2, 0x400},     {852, 2, 0x7E00}, {854, 2, 0x7F00},
                          {856, 2, 0x7D00},    {858, 2, 0},      {872, 2, 5000}});
  call(0x80102BD0, kPerson);
  EXPECT_EQ(peek32(kPerson + 16), 0x80113868u);
  EXPECT_EQ(peek8(kPerson + 8), 1u);
}

// The stroller's start-up: its size from the table by byte +14, the
// animation table and the data block of stage 08.
TEST_F(St08PeopleTest, StrollersStartWithStage08sSizesAndTables) {
  put_words(0x80113B80, {0x01800100});  // sizes 256, 384
  poke8(kPerson + 14, 1);
  expect_calls({{"func_8002F9C4", {kPerson, 0}},
                {"func_80048E6C", {kPerson}},
                {"func_800322A8", {kPerson, 1, 0}}});
  // Subtype 0: animation 1 and state 1; on the ground (the stand-in's 0)
  // with its home there; size 384 by byte +14 = 1, turn speed 64.
  expect_effect(kPerson, {{0, 1, 3},          {8, 4, 1},           {14, 2, 0},
                          {16, 4, 0x80113B68}, {22, 2, 0},          {32, 4, 0},
                          {68, 4, 0},         {72, 2, 0},          {84, 4, 0},
                          {88, 2, 0},         {100, 2, 64},        {110, 2, 0},
                          {116, 1, 0},        {120, 4, 0x80113B74}, {176, 4, 0},
                          {344, 2, 384},      {346, 2, 384},       {348, 2, 384},
                          {350, 2, 0x4210},   {840, 2, 0},         {848, 4, 0x7FFFFFFF},
                          {852, 4, 0},        {856, 4, 0},         {876, 2, 0x7E00},
                          {878, 2, 0},        {880, 2, 0x7D00},    {882, 2, 0}});
  call(0x8010876C, kPerson);
  EXPECT_EQ(peek16(kPerson + 344), 384u);
  EXPECT_EQ(peek32(kPerson + 120), 0x80113B74u);
  EXPECT_EQ(peek32(kPerson + 16), 0x80113B68u);
  EXPECT_EQ(peek16(kPerson + 100), 64u);
}

}  // namespace sets_test
