// Stage 04's room routines and event routines: the main rooms' groups by
// flags, the approach scene, the flag-511 hand-overs, the stepped script,
// the held pose and the event camera step.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st04_rooms_test {

constexpr uint32_t kGroupsScene = 0x80100594;
constexpr uint32_t kGroupsPick = 0x80100890;
constexpr uint32_t kFlagsOn511 = 0x80101AC4;
constexpr uint32_t kFlagOn511 = 0x80101B24;
constexpr uint32_t kScriptRun = 0x80101B80;
constexpr uint32_t kHeldPose = 0x80101C1C;
constexpr uint32_t kCameraStep = 0x80101E40;

constexpr uint32_t kRoomWork = 0x800989F8;
constexpr uint32_t kGroups = 0x8010C010;
constexpr uint32_t kRecords = 0x80180000;
constexpr uint32_t kWork = 0x8009F108;  // 960-byte works
constexpr uint32_t kClassTable = 0x80181000;
constexpr uint32_t kRoutine = 0x801E0100;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kEvent = 0x800C4C48;
constexpr uint32_t kCameraPath = 0x800BC7F0;
constexpr uint32_t kMask = 0x8010AFBC;
constexpr uint32_t kSlots = 0x80111D98;

class St04RoomsTest : public port_test::StageLibraryTest {
 protected:
  St04RoomsTest() : StageLibraryTest({&q5_st04::kModule}) {
    // The group activations' mask and slot table (a word per mask bit); the
    // scenes direct the player and set the camera path and mode; the cast
    // the approach scene spawns (960-byte works, the spawner's answers).
    also_writes(0x8010AFBC, 4);
    also_writes(0x80111D98, 32 * 4);
    also_writes(0x800B51B0, 1524);
    also_writes(0x800BC7F0, 4);
    also_writes(0x800A395C, 1);
    for (uint32_t k = 0; k < 4; ++k) declare_work(0x80190000 + 0x400 * k, 960);
    load(&q5_st04::kModule);
    // A group spawn returns the 960-byte work of the record's slot.
    answer_import("func_8001EAE8", [this](const port_test::import_call& c) {
      return kWork + 960 * (peek8(c.args[0]) % 16);
    });
    for (const char* quiet : {"func_8001F1DC", "func_8001E6C0", "MojiTaskExec2", "func_80042314",
                              "func_8001EC0C", "func_8001F070"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    by_address = [](const port_test::address_call&) { return 0u; };
    // Group g: one record per slot 1 to 3; every slot's work runs kRoutine.
    for (uint32_t g = 0; g < 60; ++g) {
      const uint32_t list = kRecords + 0x100 * g;
      put_words(kGroups + 8 * g, {3, list});
      for (uint32_t i = 0; i < 3; ++i) poke8(list + 20 * i, 1 + i);
    }
    for (uint32_t s = 0; s < 4; ++s) {
      poke8(kWork + 960 * s + 1, 32);
      poke8(kWork + 960 * s + 2, 2);
      poke8(kWork + 960 * s + 4, 1);
    }
    poke32(0x1F800058, kClassTable);
    poke32(kClassTable + 8, 0x80182000);
    poke32(0x80182000 + 4, kRoutine);
    poke32(kRoomWork + 4, 0);
  }
  void flags(std::initializer_list<uint32_t> on) {
    for (uint32_t n : {1u, 6u, 9u, 12u, 13u, 15u, 22u, 32u, 34u, 70u, 511u, 565u, 1551u, 1552u})
      set_flag(n, false);
    for (uint32_t n : on) set_flag(n, true);
  }
  std::vector<uint32_t> groups() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_8001EAE8"))
      if ((c.args[0] - kRecords) % 0x100 == 0) out.push_back((c.args[0] - kRecords) / 0x100);
    return out;
  }
  // The slots switched to state 2 by a slot call.
  std::vector<uint32_t> slots_called() {
    std::vector<uint32_t> out;
    for (uint32_t s = 1; s < 4; ++s)
      if (peek8(kWork + 960 * s + 8) == 2) out.push_back(s);
    return out;
  }
  void reset() {
    import_calls.clear();
    address_calls.clear();
    for (uint32_t s = 0; s < 4; ++s) poke8(kWork + 960 * s + 8, 0);
  }
  uint32_t step() { return peek8(kRoomWork + 4); }
  // The calls of a group activation (each record of group g spawned) and of
  // a slot call of a marked slot s (its pool class by its slot id, then its
  // class's routine).
  static void activate(std::vector<port_test::expected_call>& calls, uint32_t g) {
    for (uint32_t i = 0; i < 3; ++i) calls.push_back({"func_8001EAE8", {kRecords + 0x100 * g + 20 * i}});
  }
  static void slot_call(std::vector<port_test::expected_call>& calls, uint32_t s) {
    calls.push_back({"func_8002FE74", {32}});  // the id byte the fixture gives every member
    calls.push_back({kRoutine, {kWork + 960 * s}});
  }
  // The writes of a run of group operations (an activation of group g, or
  // a slot call of slot s) in one call: each activation clears the mask,
  // records the works of slots 1 to 3 in the slot table, takes their keep
  // bit (0x20 of +6) off and marks their slots; a slot call of a marked
  // slot switches its work to state 2 and takes its bit.
  struct group_op {
    bool activate;
    uint32_t n;
  };
  static group_op group(uint32_t g) { return {true, g}; }
  static group_op slot(uint32_t s) { return {false, s}; }
  void expect_group_ops(const std::vector<group_op>& ops) {
    uint32_t mask = peek32(kMask);
    std::map<uint32_t, std::vector<field_value>> works;
    std::map<uint32_t, uint32_t> slot_words;
    const auto work_fields = [&](uint32_t w) -> std::vector<field_value>& {
      auto it = works.find(w);
      if (it == works.end()) it = works.emplace(w, std::vector<field_value>{{6, 1, peek8(w + 6)}}).first;
      return it->second;
    };
    for (const group_op& op : ops) {
      if (op.activate) {
        mask = 0;
        for (uint32_t s = 1; s <= 3; ++s) {
          const uint32_t w = kWork + 960 * s;
          work_fields(w)[0].value &= 0xDF;
          slot_words[s] = w;
          mask |= 0x80000000u >> s;
        }
      } else if (mask & (0x80000000u >> op.n)) {
        const uint32_t w = slot_words.count(op.n) ? slot_words[op.n] : peek32(kSlots + 4 * op.n);
        std::vector<field_value>& f = work_fields(w);
        if (f.size() == 1) f.push_back({8, 1, 2});
        mask &= ~(0x80000000u >> op.n);
      }
    }
    for (const auto& [w, f] : works) expect_effect(w, f);
    for (const auto& [s, w] : slot_words) expect_effect(kSlots + 4 * s, 4, {{0, 4, w}});
    if (!ops.empty()) expect_effect(kMask, 4, {{0, 4, mask}});
  }
  static port_test::expected_call test(uint32_t n) { return {"Sce_flag_test", {n}}; }
  static port_test::expected_call on(uint32_t n) { return {"Sce_flag_on", {n}}; }
};

struct scene_start_case {
  const char* what;
  std::vector<uint32_t> flags;
  std::vector<uint32_t> groups;
  std::vector<uint32_t> slots;
  uint32_t step;
};

// The first call: the first flag that holds picks the group (and its slot
// calls); flag 12 also turns 1545-1549 on; flag 13 is set and 22 cleared.
TEST_F(St04RoomsTest, SceneRoomPicksItsGroupByTheFirstFlagThatHolds) {
  answer_import("func_8001EB98", [](const port_test::import_call&) { return 0x80190000u; });
  const scene_start_case cases[] = {
      {"9 and 15: group 4 once, slot 1", {9, 15}, {4}, {1}, 0xFF},
      {"15", {15}, {4}, {}, 0xFF},
      {"6", {6, 1}, {3}, {}, 0xFF},
      {"1", {1, 32}, {33}, {}, 0xFF},
      {"32: slots 2 and 3", {32, 70}, {34}, {2, 3}, 0xFF},
      {"70: the approach scene", {70, 12}, {2}, {}, 10},
      {"12", {12}, {1}, {}, 0xFF},
      {"none", {}, {0}, {}, 0xFF},
  };
  for (const scene_start_case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    flags({22});
    for (uint32_t n : c.flags) set_flag(n, true);
    poke32(kRoomWork + 4, 0);
    const auto has = [&](uint32_t n) {
      return std::find(c.flags.begin(), c.flags.end(), n) != c.flags.end();
    };
    std::vector<port_test::expected_call> calls = {on(13), {"Sce_flag_off", {22}}, test(12)};
    if (has(12))
      for (uint32_t n = 1545; n <= 1549; ++n) calls.push_back(on(n));
    // The first flag that holds decides.
    std::vector<group_op> ops;
    calls.push_back(test(9));
    if (has(9)) {
      activate(calls, 4);
      slot_call(calls, 1);
      ops = {group(4), slot(1)};
    } else if (calls.push_back(test(15)), has(15)) {
      activate(calls, 4);
      ops = {group(4)};
    } else if (calls.push_back(test(6)), has(6)) {
      activate(calls, 3);
      ops = {group(3)};
    } else if (calls.push_back(test(1)), has(1)) {
      activate(calls, 33);
      ops = {group(33)};
    } else if (calls.push_back(test(32)), has(32)) {
      activate(calls, 34);
      slot_call(calls, 2);
      slot_call(calls, 3);
      ops = {group(34), slot(2), slot(3)};
    } else if (calls.push_back(test(70)), has(70)) {
      activate(calls, 2);
      for (uint32_t r : {0x8010C9DCu, 0x8010C9F0u, 0x8010CA04u, 0x8010CA18u})
        calls.push_back({"func_8001EB98", {r}});
      ops = {group(2)};
      // Every cast record answers the same work here: it takes its own
      // position as the followers' goal.
      expect_effect(0x80190000, {{196, 4, peek32(0x80190000 + 20)}, {200, 4, peek32(0x80190000 + 24)}});
    } else {
      calls.push_back(test(12));
      activate(calls, has(12) ? 1 : 0);
      ops = {group(has(12) ? 1 : 0)};
    }
    expect_calls(calls);
    expect_effect(kRoomWork, {{4, 1, c.step}});
    expect_group_ops(ops);
    call(kGroupsScene, kRoomWork);
    EXPECT_EQ(groups(), c.groups);
    EXPECT_EQ(slots_called(), c.slots);
    EXPECT_EQ(step(), c.step);
    EXPECT_TRUE(flag(13));
    EXPECT_FALSE(flag(22));
    const bool f12 = std::find(c.flags.begin(), c.flags.end(), 12u) != c.flags.end();
    for (uint32_t n = 1545; n <= 1549; ++n) {
      EXPECT_EQ(flag(n), f12) << n;
      set_flag(n, false);
    }
    EXPECT_EQ(calls_of("func_8001EB98").size(), c.step == 10 ? 4u : 0u);
  }
}

// Flag 70: the four cast records are spawned; the two followers take the
// first actor's position as their goal; the scene waits while z >= 3584.
TEST_F(St04RoomsTest, ApproachSceneSpawnsItsCastAndWaitsForThePlayer) {
  const uint32_t w[4] = {0x80190000, 0x80190400, 0x80190800, 0x80190C00};
  answer_import("func_8001EB98", [&](const port_test::import_call& c) {
    switch (c.args[0]) {
      case 0x8010C9DC: return w[0];
      case 0x8010C9F0: return w[1];
      case 0x8010CA04: return w[2];
      default: return w[3];
    }
  });
  put_words(w[0] + 20, {0x00640032, 0xFF9C00C8});
  flags({70});
  std::vector<port_test::expected_call> calls = {on(13), {"Sce_flag_off", {22}}};
  for (uint32_t n : {12u, 9u, 15u, 6u, 1u, 32u, 70u}) calls.push_back(test(n));
  activate(calls, 2);
  for (uint32_t r : {0x8010C9DCu, 0x8010C9F0u, 0x8010CA04u, 0x8010CA18u})
    calls.push_back({"func_8001EB98", {r}});
  expect_calls(calls);
  expect_effect(kRoomWork, {{4, 1, 10}});
  expect_group_ops({group(2)});
  for (const uint32_t follower : {w[1], w[2]})
    expect_effect(follower, {{196, 4, 0x00640032}, {200, 4, 0xFF9C00C8}});
  call(kGroupsScene, kRoomWork);
  std::vector<uint32_t> recs;
  for (const port_test::import_call& c : calls_of("func_8001EB98")) recs.push_back(c.args[0]);
  EXPECT_EQ(recs, (std::vector<uint32_t>{0x8010C9DC, 0x8010C9F0, 0x8010CA04, 0x8010CA18}));
  EXPECT_EQ(words(w[1] + 196, 2), (std::vector<uint32_t>{0x00640032, 0xFF9C00C8}));
  EXPECT_EQ(words(w[2] + 196, 2), (std::vector<uint32_t>{0x00640032, 0xFF9C00C8}));
  EXPECT_EQ(words(w[3] + 196, 2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(step(), 10u);
  poke16(kPlayer + 24, 3584);
  expect_calls({});
  expect_effect(kRoomWork, {});
  call(kGroupsScene, kRoomWork);
  EXPECT_EQ(step(), 10u) << "z 3584 is not over the line";
  poke16(kPlayer + 24, uint16_t(-200));
  poke8(kPlayer + 9, 2);
  expect_calls({});
  expect_effect(kRoomWork, {{4, 1, 11}, {5, 1, 1}});  // not arrived by way 1
  call(kGroupsScene, kRoomWork);
  EXPECT_EQ(step(), 11u) << "a negative z is (signed)";
}

// The player's byte +9 on arrival decides the flag; the hold waits for
// func_80042238 and then sets the player's state, motion 48 and word +12.
TEST_F(St04RoomsTest, ApproachSceneHoldsThePlayerAndTellsHowItArrived) {
  const struct {
    uint8_t arrival;
    uint32_t flag;
  } cases[] = {{1, 1551}, {0, 1552}, {2, 1552}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.arrival));
    flags({});
    reset();
    poke8(kRoomWork + 4, 10);
    poke16(kPlayer + 24, 3583);
    poke8(kPlayer + 9, c.arrival);
    expect_calls({});
    expect_effect(kRoomWork, {{4, 1, 11}, {5, 1, c.arrival != 1 ? 1u : 0u}});
    call(kGroupsScene, kRoomWork);
    EXPECT_EQ(step(), 11u);
    uint32_t held = 0;
    answer_import("func_80042238", [&](const port_test::import_call& h) {
      EXPECT_EQ(h.args[0], kPlayer);
      return held;
    });
    expect_calls({{"func_80042238", {kPlayer}}});
    expect_effect(kRoomWork, {});
    call(kGroupsScene, kRoomWork);
    EXPECT_EQ(step(), 11u) << "not held yet";
    EXPECT_FALSE(flag(1551) || flag(1552));
    held = 1;
    poke32(kPlayer + 12, 0x12345678);
    expect_calls({{"func_80042238", {kPlayer}}, on(c.flag)});
    expect_effect(kRoomWork, {{4, 1, 12}});
    // The player held: state 3, sub-state 0, word +12 cleared, motion 48.
    expect_effect(kPlayer, 1524, {{8, 1, 3}, {9, 1, 0}, {12, 4, 0}, {1096, 1, 48}});
    call(kGroupsScene, kRoomWork);
    EXPECT_EQ(step(), 12u);
    EXPECT_EQ(peek8(kPlayer + 8), 3u);
    EXPECT_EQ(peek8(kPlayer + 9), 0u);
    EXPECT_EQ(peek32(kPlayer + 12), 0u);
    EXPECT_EQ(peek8(kPlayer + 1096), 48u);
    EXPECT_TRUE(flag(c.flag));
    EXPECT_EQ(flag(1551) + flag(1552), 1);
  }
}

// State 12 waits while a scene flag is set without flag 32, finishes with
// flag 32 (slots 2 and 3, then group 28) and goes back to 10 once the
// scene has cleared both flags.
TEST_F(St04RoomsTest, ApproachSceneEndsOnFlag32OrWaitsAgain) {
  flags({1551});
  poke32(kRoomWork + 4, 0x000C);
  poke8(kRoomWork + 5, 1);
  expect_calls({test(1551), test(32)});
  expect_effect(kRoomWork, {});
  call(kGroupsScene, kRoomWork);
  EXPECT_EQ(step(), 12u);
  EXPECT_TRUE(groups().empty());
  flags({});
  expect_calls({test(1551), test(1552)});
  expect_effect(kRoomWork, {{4, 2, 10}});
  call(kGroupsScene, kRoomWork);
  EXPECT_EQ(step(), 10u);
  EXPECT_EQ(peek8(kRoomWork + 5), 0u);
  // Group 28 activated after the slot calls: its slots 2 and 3 are marked.
  poke32(kRoomWork + 4, 0x000C);
  std::vector<port_test::expected_call> marking;
  activate(marking, 34);
  expect_calls(marking);
  expect_group_ops({group(34)});
  call(0x80101E68, 34u);  // the slots of group 34 marked as the start left them
  reset();
  flags({1552, 32});
  std::vector<port_test::expected_call> calls = {test(1551), test(1552), test(32)};
  slot_call(calls, 2);
  slot_call(calls, 3);
  activate(calls, 28);
  expect_calls(calls);
  expect_effect(kRoomWork, {{4, 1, 0xFF}});
  expect_group_ops({slot(2), slot(3), group(28)});
  call(kGroupsScene, kRoomWork);
  EXPECT_EQ(slots_called(), (std::vector<uint32_t>{2, 3}));
  EXPECT_EQ(groups(), std::vector<uint32_t>{28});
  EXPECT_EQ(peek32(0x8010AFBC), 0x70000000u) << "the mask holds group 28's slots";
  EXPECT_EQ(step(), 0xFFu);
  reset();
  poke8(kRoomWork + 4, 13);
  expect_calls({});
  expect_effect(kRoomWork, {});
  call(kGroupsScene, kRoomWork);
  EXPECT_TRUE(groups().empty()) << "other states do nothing";
  EXPECT_EQ(step(), 13u);
}

struct pick_case {
  const char* what;
  std::vector<uint32_t> flags;
  std::vector<uint32_t> groups;
  std::vector<uint32_t> slots;
};

// Once a visit: group 7 (slots 1 and 2 with flag 1), 6 or 5, then 54
// while flag 34 is set.
TEST_F(St04RoomsTest, PickRoomActivatesItsGroupsOnce) {
  const pick_case cases[] = {
      {"1 and 34", {1, 34, 70}, {7, 54}, {1, 2}},
      {"70", {70, 12}, {7}, {}},
      {"12", {12}, {6}, {}},
      {"none", {}, {5}, {}},
  };
  for (const pick_case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    flags({});
    for (uint32_t n : c.flags) set_flag(n, true);
    poke32(kRoomWork + 4, 0);
    const auto has = [&](uint32_t n) {
      return std::find(c.flags.begin(), c.flags.end(), n) != c.flags.end();
    };
    std::vector<port_test::expected_call> calls = {test(1)};
    std::vector<group_op> ops;
    if (has(1)) {
      activate(calls, 7);
      slot_call(calls, 1);
      slot_call(calls, 2);
      ops = {group(7), slot(1), slot(2)};
    } else {
      calls.push_back(test(70));
      if (has(70)) {
        activate(calls, 7);
        ops = {group(7)};
      } else {
        calls.push_back(test(12));
        activate(calls, has(12) ? 6 : 5);
        ops = {group(has(12) ? 6 : 5)};
      }
    }
    calls.push_back(test(34));
    if (has(34)) {
      activate(calls, 54);
      ops.push_back(group(54));
    }
    expect_calls(calls);
    expect_effect(kRoomWork, {{4, 1, 0xFF}});
    expect_group_ops(ops);
    call(kGroupsPick, kRoomWork);
    expect_calls({});
    expect_effect(kRoomWork, {});
    call(kGroupsPick, kRoomWork);
    EXPECT_EQ(groups(), c.groups);
    EXPECT_EQ(slots_called(), c.slots);
    EXPECT_EQ(step(), 0xFFu);
  }
  EXPECT_EQ(peek32(0x8010AFBC), 0x70000000u) << "the mask holds the last group's slots";
}

// Flag 565 adds the flag pairs 2018-2023 before 511; 0x80101B24 sets 511
// only.
TEST_F(St04RoomsTest, HandOverRoutinesSetFlag511) {
  for (bool ready : {false, true}) {
    SCOPED_TRACE(ready);
    for (uint32_t n = 2016; n < 2026; ++n) set_flag(n, false);
    flags({});
    set_flag(565, ready);
    std::vector<port_test::expected_call> calls = {{"Sce_flag_test", {565}}};
    if (ready)
      for (uint32_t n = 2018; n <= 2023; ++n) calls.push_back({"Sce_flag_on", {n}});
    calls.push_back({"Sce_flag_on", {511}});
    expect_calls(calls);
    EXPECT_EQ(call(kFlagsOn511, 0u), 0u);
    EXPECT_TRUE(flag(511));
    for (uint32_t n = 2018; n <= 2023; ++n) EXPECT_EQ(flag(n), ready) << n;
    EXPECT_FALSE(flag(2017));
    EXPECT_FALSE(flag(2024));
  }
  flags({565});
  for (uint32_t n = 2016; n < 2026; ++n) set_flag(n, false);
  expect_calls({{"Sce_flag_on", {511}}});
  EXPECT_EQ(call(kFlagOn511, 0u), 0u);
  EXPECT_TRUE(flag(511));
  EXPECT_FALSE(flag(2018));
}

// The stepped script: set up on step 0, then the current record's routine
// every frame (also the first) until a record with cut 0xFF.
TEST_F(St04RoomsTest, ScriptEventRunsItsCurrentRecord) {
  put_words(0x8010BFCC, {0x00100000, kRoutine});
  poke8(kEvent + 6, 0);
  expect_calls({{"func_8001F1DC"}, {"func_8001E6C0", {0, 0, 0}}, {kRoutine, {kEvent}}});
  expect_effect(kEvent, {{6, 1, 1}, {164, 4, 0x8010BFCC}});
  expect_effect(kCameraPath, 4, {{0, 4, 0x8010BFD4}});
  call(kScriptRun, kEvent);
  EXPECT_EQ(calls_of("func_8001F1DC").size(), 1u);
  ASSERT_EQ(calls_of("func_8001E6C0").size(), 1u);
  EXPECT_EQ(calls_of("func_8001E6C0")[0].args[0], 0u);
  EXPECT_EQ(peek32(kCameraPath), 0x8010BFD4u);
  EXPECT_EQ(peek32(kEvent + 164), 0x8010BFCCu);
  EXPECT_EQ(peek8(kEvent + 6), 1u);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kRoutine);
  EXPECT_EQ(address_calls[0].args[0], kEvent);
  expect_calls({{kRoutine, {kEvent}}});
  expect_effect(kEvent, {});
  call(kScriptRun, kEvent);
  EXPECT_EQ(calls_of("func_8001F1DC").size(), 1u) << "set up once";
  EXPECT_EQ(address_calls.size(), 2u);
  poke8(0x8010BFCC, 0xFF);
  expect_calls({});
  expect_effect(kEvent, {});
  call(kScriptRun, kEvent);
  EXPECT_EQ(address_calls.size(), 2u) << "the end record calls nothing";
}

// The held pose: nothing until the player is held; then placed, posed and
// message 0; motion 50 at the 11th call of step 1, a wait of 16-47 after
// each motion, and the end once the windows have closed.
TEST_F(St04RoomsTest, HeldPoseLoopsItsMotionUntilTheWindowsClose) {
  uint32_t held = 0, random = 5;
  answer_import("func_80042238", [&](const port_test::import_call&) { return held; });
  answer_import("rand", [&](const port_test::import_call&) { return random; });
  put_words(0x8010BFD8, {0x00100000, kRoutine});
  poke8(kEvent, 1);
  poke8(kEvent + 6, 0);
  poke8(kPlayer + 167, 0);
  const port_test::expected_call hold{"func_80042238", {kPlayer}}, record{kRoutine, {kEvent}};
  expect_calls({hold});
  expect_effect(kEvent, {});
  call(kHeldPose, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 0u);
  EXPECT_TRUE(address_calls.empty());
  EXPECT_TRUE(calls_of("MojiTaskExec2").empty());

  held = 1;
  poke32(0x80098A58, 0x80000000);  // a window open
  poke16(kPlayer + 1094, 0x5A5A);
  expect_calls({hold, {"func_8001F1DC"}, {"func_8001E6C0", {0, 0, 0}},
                {"func_80030150", {0x800B55D8, 0x800B55E8}}, {"MojiTaskExec2", {1, 0}}, record});
  expect_effect(kEvent, {{6, 1, 1}, {164, 4, 0x8010BFD8}, {12, 4, 10}});
  expect_effect(kCameraPath, 4, {{0, 4, 0x8010BFE8}});
  // The player: state 3 sub-state 1, the held bit, placed at (-32, -1,
  // 304) in 16.16 and in halfwords, the three angles cleared, motion 48.
  expect_effect(kPlayer, 1524,
                {{8, 2, 0x0103},
                 {189, 1, peek8(kPlayer + 189) | 0x10},
                 {1064, 4, 0xFFE00000},
                 {1068, 4, 0xFFFF0000},
                 {1072, 4, 0x01300000},
                 {1080, 2, 0xFFE0},
                 {1082, 2, 0xFFFF},
                 {1084, 2, 304},
                 {1088, 2, 0},
                 {1090, 2, 0},
                 {1092, 2, 0},
                 {1096, 1, 48}});
  call(kHeldPose, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 1u);
  EXPECT_EQ(peek32(kCameraPath), 0x8010BFE8u);
  EXPECT_EQ(peek32(kEvent + 164), 0x8010BFD8u);
  EXPECT_EQ(peek16(kPlayer + 8), 0x0103u);
  EXPECT_EQ(words(kPlayer + 1064, 3), (std::vector<uint32_t>{0xFFE00000, 0xFFFF0000, 0x01300000}));
  EXPECT_EQ(peek16(kPlayer + 1080), uint16_t(-32));
  EXPECT_EQ(peek16(kPlayer + 1082), uint16_t(-1));
  EXPECT_EQ(peek16(kPlayer + 1084), 304u);
  EXPECT_EQ(words(kPlayer + 1088, 1), std::vector<uint32_t>{0});
  EXPECT_EQ(peek16(kPlayer + 1092), 0u);
  EXPECT_EQ(peek16(kPlayer + 1094), 0x5A5Au) << "only the three angles cleared";
  EXPECT_TRUE(peek8(kPlayer + 189) & 0x10);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  ASSERT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[0], 1u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 0u);
  EXPECT_EQ(address_calls.size(), 1u) << "the record runs in the call that set step 1";

  for (int i = 1; i <= 10; ++i) {
    expect_calls({record});
    expect_effect(kEvent, {{12, 4, uint32_t(10 - i)}});
    call(kHeldPose, kEvent);
    ASSERT_EQ(peek8(kPlayer + 1096), 48u) << "call " << i;
  }
  expect_calls({record});
  expect_effect(kEvent, {{12, 4, 0xFFFFFFFF}, {6, 1, 2}});
  expect_effect(kPlayer, 1524, {{1096, 1, 50}});
  call(kHeldPose, kEvent);
  EXPECT_EQ(peek8(kPlayer + 1096), 50u) << "the 11th call";
  EXPECT_EQ(peek8(kEvent + 6), 2u);
  expect_calls({record});
  expect_effect(kEvent, {});
  call(kHeldPose, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 2u) << "the motion has not ended";
  poke8(kPlayer + 167, 0x80);
  random = 0xFFFFFFE5;  // & 31 = 5
  expect_calls({{"rand"}, record});
  expect_effect(kEvent, {{12, 4, 21}, {6, 1, 1}});
  call(kHeldPose, kEvent);
  EXPECT_EQ(peek8(kEvent + 6), 1u);
  EXPECT_EQ(peek32(kEvent + 12), 21u);
  EXPECT_EQ(peek8(kEvent), 1u) << "the window is still open";
  EXPECT_TRUE(calls_of("func_80042314").empty());

  poke32(0x80098A58, 0x7FFFFFFF);
  poke8(0x800A395C, 3);
  // The windows closed: the event ends (its active byte), the player freed.
  expect_calls({{"func_80042314", {kPlayer}}, record});
  expect_effect(kEvent, {{12, 4, 20}, {0, 1, 0}});
  expect_effect(0x800A395C, 1, {{0, 1, 1}});  // the camera mode
  call(kHeldPose, kEvent);
  EXPECT_EQ(peek8(kEvent), 0u);
  EXPECT_EQ(peek8(0x800A395C), 1u);
  ASSERT_EQ(calls_of("func_80042314").size(), 1u);
  EXPECT_EQ(calls_of("func_80042314")[0].args[0], kPlayer);
}

// The camera step plays the path, then advances the timers and script.
TEST_F(St04RoomsTest, CameraStepPlaysThePathThenAdvances) {
  expect_calls({{"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(kEvent, {});
  call(kCameraStep, kEvent);
  ASSERT_EQ(import_calls.size(), 2u);
  EXPECT_EQ(import_calls[0].name, std::string("func_8001EC0C"));
  EXPECT_EQ(import_calls[1].name, std::string("func_8001F070"));
}

}  // namespace st04_rooms_test
