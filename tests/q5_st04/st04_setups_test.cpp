// Stage 04's set-ups on the stage's own rows: the townsman, the scene
// actors and the two scene casts stood on the ground under them, the zone
// watcher's companion spawned, the kicked prop made ready; each on a
// pattern-filled work off the origin, the whole work compared with what the
// set-up writes and its calls into the main executable checked with their
// arguments and order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st04_setups_test {

constexpr uint32_t kWork = 0x8009F108 + 960 * 7;

struct F {
  uint32_t off, size, v;
};
using Fs = std::vector<F>;

class St04SetupsTest : public port_test::StageLibraryTest {
 protected:
  St04SetupsTest() : StageLibraryTest({&q5_st04::kModule}) {
    load(&q5_st04::kModule);
    by_address = [](const port_test::address_call&) { return 0u; };
    record({"func_8002F9C4", "func_800322A8", "func_8004B414", "RotMatrixYXZ", "ScaleMatrix",
            "func_800341BC", "func_8002C8CC", "func_8002FFC4"});
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-321); });
  }
  void fresh() {
    fill_pattern(kWork, 960);
    poke8(kWork, 0x41);
    put_halves(kWork + 20, {-1234, 56, 789, 0x2468});
    poke32(kWork + 28, uint32_t(-1234) << 16 | 0x1111);
    poke32(kWork + 32, 56u << 16 | 0x2222);
    poke32(kWork + 36, 789u << 16 | 0x3333);
    import_calls.clear();
    address_calls.clear();
  }
  void expect_work(const std::vector<uint8_t>& before, const Fs& after) {
    std::vector<field_value> fields;
    for (const F& f : after) fields.push_back({f.off, f.size, f.v});
    EXPECT_TRUE(writes_only(kWork, before, fields));
  }
};

// The townsman, the scene townsman and both scene casts: turn limit 128,
// drawn, bound by kind, normal scale and colour, standing on the ground,
// animation 0, behaviour 0; the townsmen keep their own talk records.
TEST_F(St04SetupsTest, TheActorsStandOnTheGround) {
  struct Case {
    const char* what;
    uint32_t init;
    Fs own;  // what differs between them
  };
  const Case cases[] = {
      {"townsman", 0x801051EC, {{176, 4, 0}, {16, 4, 0x8010C98C}}},
      {"scene townsman", 0x80106048, {{176, 4, 0}, {16, 4, 0x8010C9D0}}},
      {"scene cast", 0x80106568, {{176, 2, 0}, {178, 2, 0}}},
      {"second scene cast", 0x80107C24, {{176, 2, 0}, {178, 2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    const std::vector<uint8_t> before = bytes(kWork, 960);
    // Bound by kind, type and subtype; the ground under it; animation 0.
    expect_calls({{"func_8002F9C4", {kWork, kWork + 3}}, {"func_80048E6C", {kWork}},
                  {"func_800322A8", {kWork, 0, 0}}});
    call(c.init, kWork);
    Fs after{{100, 2, 128}, {0, 1, 0x43},        {120, 4, 0},          {344, 2, 0x200},
             {346, 2, 0x200}, {348, 2, 0x200},   {350, 2, 0x4210},     {110, 2, 0},
             {22, 2, uint32_t(-321)}, {32, 4, uint32_t(-321) << 16}, {9, 1, 0}};
    after.insert(after.end(), c.own.begin(), c.own.end());
    expect_work(before, after);
    EXPECT_EQ(args_of("func_8002F9C4", 0), std::vector<uint32_t>{kWork});
    EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{kWork + 3});
    ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 0u);
    EXPECT_EQ(import_order({"func_8002F9C4", "func_800322A8"}),
              (std::vector<std::string>{"func_8002F9C4", "func_800322A8"}));
  }
}

// The zone watcher spawns its companion for this room only; without one
// it tries again the next frame.
TEST_F(St04SetupsTest, TheZoneWatcherSpawnsItsCompanion) {
  constexpr uint32_t kCompanion = 0x800C3580 + 1444 * 3;
  for (bool spawned : {true, false}) {
    SCOPED_TRACE(spawned);
    fresh();
    // The companion over what its slot held, its run flags as the group's
    // spawn leaves them (kept across rooms: 0x20).
    fill_pattern(kCompanion, 16);
    poke8(kCompanion + 6, 0xE7);
    poke8(kWork + 8, 0);
    answer_import("func_8001EAE8", [&](const port_test::import_call&) {
      return spawned ? kCompanion : 0u;
    });
    const std::vector<uint8_t> before = bytes(kWork, 960);
    expect_calls({{"func_8001EAE8", {0x80111D2C}}});
    // The companion kept for this room only: its keep bit 0x20 taken off.
    if (spawned) expect_effect(kCompanion, {{6, 1, 0xC7}});
    call(0x8010A284, kWork);
    EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x80111D2C});
    if (spawned) {
      expect_work(before, {{8, 1, 1}, {28, 4, kCompanion}});
      EXPECT_EQ(peek8(kCompanion + 6), 0xC7u);
    } else {
      expect_work(before, {});
    }
  }
}

// The kicked prop: drawn and bound, lying on its side facing its placement,
// still, its matrix built and scaled, settled on the ground once.
TEST_F(St04SetupsTest, TheKickedPropIsMadeReady) {
  fresh();
  poke8(kWork + 8, 0);
  poke8(kWork + 15, 0x2B);
  const std::vector<uint8_t> before = bytes(kWork, 960);
  expect_calls({{"func_8002F9C4", {kWork, 0}},
                {"RotMatrixYXZ", {kWork + 84, kWork + 140}},
                {"ScaleMatrix", {kWork + 140, port_test::any_word}},
                {"func_8004B414", {kWork}}});
  call(0x8010849C, kWork);
  Fs after{{0, 1, 0x47},      {88, 2, 0},     {84, 2, 1024},   {86, 2, 0x2B0},
           {80, 2, 0},        {76, 4, 0},     {72, 2, 0},      {68, 4, 0},
           {100, 4, 0x00800200}, {180, 4, 0x00808080}, {120, 4, 0x8010CBA4}, {116, 1, 0},
           {8, 1, 1}};
  for (uint32_t i = 188; i < 204; ++i) after.push_back({i, 1, 0});
  // The matrix: identity, no translation (the recorded turn writes nothing).
  const uint16_t id[9] = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096};
  for (uint32_t i = 0; i < 9; ++i) after.push_back({140 + 2 * i, 2, id[i]});
  for (uint32_t i = 0; i < 3; ++i) after.push_back({160 + 4 * i, 4, 0});
  after.push_back({158, 2, 0});  // the matrix record's pad, stored with the record
  // The old positions from the current ones.
  for (uint32_t i = 0; i < 8; ++i) {
    after.push_back({52 + i, 1, before[28 + i]});
    after.push_back({60 + i, 1, before[36 + i]});
    after.push_back({44 + i, 1, before[20 + i]});
  }
  expect_work(before, after);
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{0});
  ASSERT_EQ(calls_of("RotMatrixYXZ").size(), 1u);
  EXPECT_EQ(calls_of("RotMatrixYXZ")[0].args[0], kWork + 84);
  EXPECT_EQ(calls_of("RotMatrixYXZ")[0].args[1], kWork + 140);
  ASSERT_EQ(calls_of("ScaleMatrix").size(), 1u);
  EXPECT_EQ(calls_of("ScaleMatrix")[0].args[0], kWork + 140);
  EXPECT_EQ(args_of("func_8004B414"), std::vector<uint32_t>{kWork});
  EXPECT_EQ(import_order({"RotMatrixYXZ", "ScaleMatrix", "func_8004B414"}),
            (std::vector<std::string>{"RotMatrixYXZ", "ScaleMatrix", "func_8004B414"}));
}

// The kicked prop's frame: its state routine, then the hit word cleared, the
// position kept as home, the hit volume and the shadow.
TEST_F(St04SetupsTest, TheKickedPropsFrameRegistersItsVolumeAndShadow) {
  fresh();
  poke8(kWork + 1, 0x17);
  poke8(kWork + 8, 2);
  poke32(0x8010CBB0 + 8, 0x801E0100);
  expect_calls({{0x801E0100, {kWork}},
                {"func_800341BC", {kWork + 20, 0x20, 0, 0x8000, 0x17, kWork + 188, 0x04000000, 0, 0x80}},
                {"func_8002C8CC", {kWork, 20, 512, 0}}});
  // The hit word cleared, the position kept as home.
  expect_effect(kWork, {{188, 4, 0}, {172, 2, uint16_t(-1234)}, {174, 2, 56}, {176, 2, 789},
                        {178, 2, 0x2468}});
  call(0x801083E4, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x801E0100u);
  EXPECT_EQ(address_calls[0].args[0], kWork);
  EXPECT_EQ(peek32(kWork + 188), 0u);
  EXPECT_EQ(bytes(kWork + 172, 8), bytes(kWork + 20, 8));
  ASSERT_EQ(calls_of("func_800341BC").size(), 1u);
  const port_test::import_call v = calls_of("func_800341BC")[0];
  const uint32_t want[9] = {kWork + 20, 0x20, 0, 0x8000, 0x17, kWork + 188, 0x04000000, 0, 0x80};
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(v.args[i], want[i]) << i;
  ASSERT_EQ(calls_of("func_8002C8CC").size(), 1u);
  const port_test::import_call s = calls_of("func_8002C8CC")[0];
  EXPECT_EQ(s.args[0], kWork);
  EXPECT_EQ(s.args[1], 20u);
  EXPECT_EQ(s.args[2], 512u);
  EXPECT_EQ(s.args[3], 0u);
}

}  // namespace st04_setups_test
