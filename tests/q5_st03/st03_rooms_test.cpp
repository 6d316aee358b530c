// Stage 03's room and scenario handlers: event 8's two room routines, the
// player boxes, the event-28 watch, the hand-over routines, the emitters'
// placing and the phase objects.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st03_rooms_test {

constexpr uint32_t kGroup17 = 0x8010093C;
constexpr uint32_t kEvent8a = 0x80100990;
constexpr uint32_t kEvent8b = 0x80100BF8;
constexpr uint32_t kEvent28Watch = 0x80100F54;
constexpr uint32_t kClass9Spawn = 0x80101064;
constexpr uint32_t kGroups19And37 = 0x801010C8;
constexpr uint32_t kFlagsOn = 0x80101704;
constexpr uint32_t kFlagsOn3 = 0x801017D8;
constexpr uint32_t kFlagsOn2 = 0x80101778;
constexpr uint32_t kFlagOn511 = 0x801018F8;
constexpr uint32_t kEmittersSpawn = 0x80101918;
constexpr uint32_t kPhaseSet = 0x80101B70;

constexpr uint32_t kRoomWork = 0x800989F8;
constexpr uint32_t kRoomByte = 0x800C1B61;
constexpr uint32_t kVariant = 0x800C4C4C;
constexpr uint32_t kCast0 = 0x800C4C6C;
constexpr uint32_t kPlayerX = 0x800B51C4, kPlayerZ = 0x800B51C8;
constexpr uint32_t kGroups = 0x80116578;
constexpr uint32_t kMask = 0x8011536C;
constexpr uint32_t kStageLoads = 0x800C1B72;
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kSlots = 0x8011CB30;    // the group slots' works
constexpr uint32_t kMarker = 0x801152E0;   // the emitters placed
constexpr uint32_t kEmitters = 0x8011CA70;

class St03RoomsTest : public port_test::StageLibraryTest {
 protected:
  St03RoomsTest() : StageLibraryTest({&q5_st03::kModule}) {
    // The room routines start events (the event record and its cast), keep
    // the stage-load count, the group activations' mask and slot table and
    // the emitters' word and table in the stage data.
    also_writes(port_test::kStageEventState, port_test::kStageEventStateBytes);
    also_writes(0x800C1B72, 2);
    also_writes(0x8011536C, 4);
    also_writes(0x8011CB30, 32 * 4);
    also_writes(0x801152E0, 4);
    also_writes(0x8011CA70, 4 * 4);
    load(&q5_st03::kModule);
    for (const char* quiet : {"func_8001DDE4", "MojiTaskExec2", "func_8001EB98", "func_80031824"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // The event start clears the variant byte, as the real one does.
    answer_import("func_8001DDE4", [this](const port_test::import_call&) {
      poke8(kVariant, 0xEE);
      return 0u;
    });
    answer_import("func_8001EAE8", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031618", [](const port_test::import_call&) { return 0u; });
    for (uint32_t g = 0; g < 40; ++g) put_words(kGroups + 8 * g, {0, 0});
    poke32(kRoomWork + 4, 0);
    by_address = [](const port_test::address_call&) { return 0u; };
  }
  void flags(std::initializer_list<uint32_t> on) {
    for (uint32_t n : {0u, 1u, 2u, 3u, 4u, 6u, 12u, 13u, 14u, 23u, 26u, 34u, 69u, 70u, 1540u, 1541u, 1546u})
      set_flag(n, false);
    for (uint32_t n : on) set_flag(n, true);
  }
  uint32_t step() { return peek8(kRoomWork + 4); }
  std::vector<uint32_t> events() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_8001DDE4")) out.push_back(c.args[0]);
    return out;
  }
  // The groups activated, told by the group rows their count words are read
  // from: each group g gets one record whose slot is g % 32 and spawns none.
  std::vector<uint32_t> groups() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_8001EAE8"))
      out.push_back((c.args[0] - 0x80180000) / 20);
    return out;
  }
  void give_groups_records() {
    for (uint32_t g = 0; g < 40; ++g) put_words(kGroups + 8 * g, {1, 0x80180000 + 20 * g});
  }
  // One call of a room routine on the room work: the calls it makes (the
  // story flags it reads among them) and the room work after it.
  void room(uint32_t entry, std::vector<port_test::expected_call> calls,
            std::vector<field_value> fields) {
    expect_calls(std::move(calls));
    expect_effect(kRoomWork, std::move(fields));
    call(entry, kRoomWork);
  }
  // The spawn of group g's one record.
  static port_test::expected_call group(uint32_t g) {
    return {"func_8001EAE8", {0x80180000 + 20 * g}};
  }
  static port_test::expected_call starts(uint32_t event) { return {"func_8001DDE4", {event}}; }
  // The event record after the next call: the variant byte (+4) written
  // after the event's start, the rest as it was.
  void expect_variant(uint32_t variant) {
    expect_effect(port_test::kStageEventState, port_test::kStageEventStateBytes, {{4, 1, variant}});
  }
  // A spawned group member's run flags after the activation: not kept
  // across a room change (bit 0x20 cleared), the rest as it holds now.
  void expect_not_kept(uint32_t work) { expect_effect(work, {{6, 1, peek8(work + 6) & ~0x20u}}); }
  static std::vector<port_test::expected_call> calls(
      std::initializer_list<std::vector<port_test::expected_call>> parts) {
    std::vector<port_test::expected_call> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
};

using port_test::expected_call;

struct event8a_case {
  const char* what;
  std::vector<uint32_t> flags;
  uint32_t group;
  uint8_t step;
  std::vector<uint32_t> events;
  int emitter_set;  // -1: none placed
};

// The first call: the first matching flag's group, step and emitter set;
// without flag 3 event 8 variant 0 starts.
TEST_F(St03RoomsTest, Event8aSetsTheRoomUpByTheStorysFlags) {
  give_groups_records();
  const event8a_case cases[] = {
      {"12 and 0: group 5 only", {12, 0}, 5, 0xFF, {}, -1},
      {"14: group 4, set 1", {14}, 4, 0xFF, {}, 1},
      {"13", {13}, 3, 0xFF, {}, 1},
      {"0", {0}, 2, 0xFF, {}, 0},
      {"4 waits at step 2", {4}, 1, 2, {}, 0},
      {"3 seen", {3}, 0, 1, {}, 0},
      {"first visit", {}, 0, 1, {8}, 0},
  };
  for (const event8a_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    flags({});
    for (uint32_t n : c.flags) set_flag(n, true);
    poke32(kRoomWork + 4, 0);
    poke32(kMarker, 0);
    put_words(kEmitters, {1, 1, 1, 1});
    poke8(kVariant, 0x77);
    // The flags in the order 12, 14, 13, 0, 4, 3 up to the first set one.
    std::vector<expected_call> calls;
    for (uint32_t f : {12u, 14u, 13u, 0u, 4u, 3u}) {
      calls.push_back({"Sce_flag_test", {f}});
      if (flag(f)) break;
    }
    // The row's group and event, then its emitters.
    calls.push_back(group(c.group));
    for (uint32_t e : c.events) calls.push_back(starts(e));
    if (c.emitter_set >= 0)
      for (int k = 0; k < 4; ++k) calls.push_back({"func_80031618"});
    // The variant after an event's start; the emitters placed (none free
    // here: their words 0) and marked.
    if (c.events.empty())
      expect_effect(port_test::kStageEventState, port_test::kStageEventStateBytes, {});
    else
      expect_variant(0);
    if (c.emitter_set >= 0) {
      expect_effect(kMarker, 4, {{0, 4, 1}});
      expect_effect(kEmitters, 16, {{0, 4, 0}, {4, 4, 0}, {8, 4, 0}, {12, 4, 0}});
    } else {
      expect_effect(kMarker, 4, {});
      expect_effect(kEmitters, 16, {});
    }
    room(kEvent8a, calls, {{4, 1, c.step}});
    EXPECT_EQ(groups(), std::vector<uint32_t>{c.group});
    EXPECT_EQ(step(), c.step);
    EXPECT_EQ(events(), c.events);
    EXPECT_EQ(peek8(kVariant), c.events.empty() ? 0x77u : 0u) << "the variant after the start";
    EXPECT_EQ(peek32(0x801152E0), c.emitter_set >= 0 ? 1u : 0u);
    if (c.emitter_set >= 0) {
      EXPECT_EQ(calls_of("func_80031618").size(), 4u) << "four emitters asked for";
    }
  }
}

struct box_case {
  int16_t x, z;
  bool inside;
};

// Step 1: with flag 3 the player's 512-unit cell in the box starts variant
// 1 once; cells before the origin or at its far edges are outside.
TEST_F(St03RoomsTest, Event8aStartsVariant1InsideTheBox) {
  put_words(0x80114F2C, {0x0302FEFE});  // x0 -2, z0 -2, width 2, depth 3
  const box_case cases[] = {
      {-1024, -1024, true}, {-1, -1, true}, {-1025, 0, false}, {0, -1024, false},
      {-1024, 511, true},   {-1024, 512, false},
  };
  for (const box_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
    import_calls.clear();
    flags({3});
    poke8(kRoomWork + 4, 1);
    poke16(kPlayerX, uint16_t(c.x));
    poke16(kPlayerZ, uint16_t(c.z));
    // Flag 3 set, 4 and 1541 clear: the box.
    const std::vector<expected_call> reads = {
        {"Sce_flag_test", {3}}, {"Sce_flag_test", {4}}, {"Sce_flag_test", {1541}}};
    if (c.inside) expect_variant(1);
    room(kEvent8a, c.inside ? calls({reads, {starts(8), {"Sce_flag_on", {1541}}}}) : reads, {});
    EXPECT_EQ(events(), c.inside ? std::vector<uint32_t>{8} : std::vector<uint32_t>{});
    EXPECT_EQ(flag(1541), c.inside);
    EXPECT_EQ(step(), 1u);
    if (c.inside) {
      EXPECT_EQ(peek8(kVariant), 1u);
      import_calls.clear();
      room(kEvent8a, reads, {});
      EXPECT_TRUE(events().empty()) << "once";
    }
  }
  flags({3, 4});
  room(kEvent8a, {{"Sce_flag_test", {3}}, {"Sce_flag_test", {4}}}, {{4, 1, 2}});
  EXPECT_EQ(step(), 2u);
  flags({1540});
  import_calls.clear();
  expect_variant(2);
  room(kEvent8a,
       {{"Sce_flag_test", {0}}, {"Sce_flag_test", {1540}}, {"Sce_flag_off", {1540}}, starts(8)},
       {});
  EXPECT_EQ(events(), std::vector<uint32_t>{8});
  EXPECT_EQ(peek8(kVariant), 2u);
  EXPECT_FALSE(flag(1540));
  flags({0});
  room(kEvent8a, {{"Sce_flag_test", {0}}}, {{4, 1, 3}});
  EXPECT_EQ(step(), 3u);
}

struct event8b_case {
  const char* what;
  std::vector<uint32_t> flags;
  std::vector<uint32_t> groups;
  uint8_t step;
  std::vector<uint32_t> events;
  bool flag1546;
  std::vector<uint32_t> reads;  // the flags read up to the row that acts, in order
};

TEST_F(St03RoomsTest, Event8bSetsTheRoomUpByTheStorysFlags) {
  give_groups_records();
  const event8b_case cases[] = {
      {"6", {6, 23}, {16}, 0xFF, {}, false, {6}},
      {"23", {23, 1, 2}, {12}, 2, {}, false, {6, 23}},
      {"1 and 2: variant 3", {1, 2, 26}, {}, 2, {8}, false, {6, 23, 1, 2}},
      {"26", {26, 12}, {10}, 0xFF, {}, false, {6, 23, 1, 26}},
      {"12", {12}, {9}, 0xFF, {}, false, {6, 23, 1, 26, 12}},
      {"14", {14}, {8}, 0xFF, {}, false, {6, 23, 1, 26, 12, 14}},
      {"13", {13}, {7}, 0xFF, {}, true, {6, 23, 1, 26, 12, 14, 13}},
      {"none", {}, {6}, 0xFF, {}, true, {6, 23, 1, 26, 12, 14, 13}},
  };
  for (const event8b_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    flags({});
    for (uint32_t n : c.flags) set_flag(n, true);
    poke32(kRoomWork + 4, 0);
    std::vector<expected_call> calls;
    for (uint32_t f : c.reads) calls.push_back({"Sce_flag_test", {f}});
    for (uint32_t g : c.groups) calls.push_back(group(g));
    if (c.groups == std::vector<uint32_t>{9}) calls.push_back({"Sce_flag_test", {34}});
    for (uint32_t e : c.events) calls.push_back(starts(e));
    if (c.flag1546) calls.push_back({"Sce_flag_on", {1546}});
    if (!c.events.empty()) expect_variant(3);
    room(kEvent8b, calls, {{4, 1, c.step}});
    EXPECT_EQ(groups(), c.groups);
    EXPECT_EQ(step(), c.step);
    EXPECT_EQ(events(), c.events);
    EXPECT_EQ(flag(1546), c.flag1546);
  }
  // Step 2: flag 1540 starts variant 4 once; flag 6 ends the routine.
  flags({1540});
  poke8(kRoomWork + 4, 2);
  import_calls.clear();
  expect_variant(4);
  room(kEvent8b,
       {{"Sce_flag_test", {6}}, {"Sce_flag_test", {1540}}, {"Sce_flag_off", {1540}}, starts(8)},
       {});
  room(kEvent8b, {{"Sce_flag_test", {6}}, {"Sce_flag_test", {1540}}}, {});
  EXPECT_EQ(events(), std::vector<uint32_t>{8});
  EXPECT_EQ(peek8(kVariant), 4u);
  flags({6});
  room(kEvent8b, {{"Sce_flag_test", {6}}}, {{4, 1, 0xFF}});
  EXPECT_EQ(step(), 0xFFu);
}

// Step 4 keeps cast slot 0 over event 96's start; step 5 waits for flag
// 69, releases a live slot-0 work only, starts event 97 and sets flag 70.
TEST_F(St03RoomsTest, Event8bCarriesTheCastIntoEvents96And97) {
  answer_import("func_8001DDE4", [this](const port_test::import_call&) {
    fill(kCast0, 64, 0);
    return 0u;
  });
  poke8(kRoomWork + 4, 4);
  poke32(kCast0, kWork);
  room(kEvent8b, {starts(96)}, {{4, 1, 5}});
  EXPECT_EQ(peek32(kCast0), kWork);
  EXPECT_EQ(step(), 5u);
  EXPECT_EQ(events(), std::vector<uint32_t>{96});
  flags({});
  room(kEvent8b, {{"Sce_flag_test", {69}}}, {});
  EXPECT_EQ(step(), 5u);
  for (const auto& [slot, alive, releases] :
       {std::tuple{kWork, 1u, 1u}, std::tuple{kWork, 0u, 0u}, std::tuple{0u, 0u, 0u}}) {
    import_calls.clear();
    flags({69});
    poke8(kRoomWork + 4, 5);
    poke32(kCast0, slot);
    poke8(kWork, alive);
    std::vector<expected_call> calls = {{"Sce_flag_test", {69}}};
    if (releases) calls.push_back({"func_80031824", {kWork}});
    calls.push_back(starts(97));
    calls.push_back({"Sce_flag_on", {70}});
    // Event 97's start clears the cast table: cast slot 0 empty.
    expect_effect(port_test::kStageEventState, port_test::kStageEventStateBytes,
                  slot ? std::vector<field_value>{{36, 4, 0}} : std::vector<field_value>{});
    room(kEvent8b, calls, {{4, 1, 0xFF}});
    EXPECT_EQ(calls_of("func_80031824").size(), releases);
    EXPECT_EQ(events(), std::vector<uint32_t>{97});
    EXPECT_TRUE(flag(70));
    EXPECT_EQ(step(), 0xFFu);
  }
}

// Group 20 and the watch in the same call; event 28 once the player's
// 256-unit cell is in the box while 44 is set and 45, 38 and 46 are clear.
TEST_F(St03RoomsTest, TheWatchStartsEvent28InItsBox) {
  put_words(0x80114F30, {0x0101FF05});  // x0 5, z0 -1, 1 x 1
  for (uint32_t n : {38u, 44u, 45u, 46u}) set_flag(n, false);
  set_flag(44, true);
  poke16(kPlayerX, 5 * 256 + 10);
  poke16(kPlayerZ, uint16_t(-200));
  // The watch's flags: 44 set, 45 and 38 clear, then 46 not yet set.
  const std::vector<expected_call> watch = {{"Sce_flag_test", {44}},
                                            {"Sce_flag_test", {45}},
                                            {"Sce_flag_test", {38}},
                                            {"Sce_flag_test", {46}}};
  expect_variant(0xEE);  // what the event's start leaves there
  room(kEvent28Watch, calls({watch, {starts(28), {"Sce_flag_on", {46}}}}), {{4, 1, 1}});
  EXPECT_EQ(events(), std::vector<uint32_t>{28});
  EXPECT_TRUE(flag(46));
  EXPECT_EQ(step(), 1u);
  room(kEvent28Watch, watch, {{4, 1, 0xFF}});
  EXPECT_EQ(step(), 0xFFu) << "flag 46 ends it";
  import_calls.clear();
  set_flag(46, false);
  poke8(kRoomWork + 4, 1);
  poke16(kPlayerX, 6 * 256);
  room(kEvent28Watch, watch, {});
  EXPECT_TRUE(events().empty());
  set_flag(45, true);
  room(kEvent28Watch, {{"Sce_flag_test", {44}}, {"Sce_flag_test", {45}}}, {{4, 1, 0xFF}});
  EXPECT_EQ(step(), 0xFFu);
}

// The hand-over: at 0xFF nothing (511 stays clear); on the first call with
// 565 the four flag pairs; the copies hand over whatever the step.
TEST_F(St03RoomsTest, TheHandOverRoutinesSetFlag511) {
  struct {
    uint32_t entry;
    uint8_t step;
    bool f565;
    bool f511, pairs;
  } cases[] = {{kFlagsOn, 0xFF, true, false, false}, {kFlagsOn, 0, true, true, true},
               {kFlagsOn, 0, false, true, false},    {kFlagsOn, 2, true, true, false},
               {kFlagsOn3, 0xFF, true, true, false}, {kFlagsOn3, 0, true, true, true},
               {kFlagsOn2, 0xFF, true, true, false}, {kFlagsOn2, 0, true, true, true},
               {kFlagsOn2, 0, false, true, false},
               // Flag 511 only, whatever the step and flag 565.
               {kFlagOn511, 0, true, true, false},   {kFlagOn511, 0xFF, false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry << " " << int(c.step) << " " << c.f565);
    for (uint32_t n : {511u, 2018u, 2019u, 2020u, 2024u}) set_flag(n, false);
    set_flag(565, c.f565);
    poke8(kRoomWork + 4, c.step);
    // At step 0 the pairs' flag 565 is read; the four pairs when it is set;
    // then the hand-over's flag 511.
    std::vector<expected_call> calls;
    if (c.entry != kFlagOn511 && c.step == 0) calls.push_back({"Sce_flag_test", {565}});
    if (c.pairs)
      for (uint32_t f : {2018u, 2019u, 2020u, 2024u}) calls.push_back({"Sce_flag_on", {f}});
    if (c.f511) calls.push_back({"Sce_flag_on", {511}});
    expect_calls(calls);
    expect_effect(kRoomWork, {});
    EXPECT_EQ(call(c.entry, kRoomWork), 0u);
    EXPECT_EQ(flag(511), c.f511);
    EXPECT_EQ(flag(2018) && flag(2019) && flag(2020) && flag(2024), c.pairs);
  }
}

struct phase_case {
  const char* what;
  bool f570, f571;
  uint16_t loads;
  uint8_t room;
  bool f570_after, f571_after;
  uint16_t loads_after;
  uint32_t spawned_from, count;
};

// The phase moves on after 11, 21 and 31 stage loads; the records of the
// phase as read are spawned, room 8's from its own list.
TEST_F(St03RoomsTest, ThePhaseObjectsFollowTheStageLoads) {
  put_words(0x80115364, {0x04030201, 0x08070605});
  const phase_case cases[] = {
      {"p 0, T 10", false, false, 10, 0, false, false, 10, 0x801151F0, 1},
      {"p 0, T 11", false, false, 11, 0, true, false, 0, 0x801151F0, 1},
      {"p 1, T 21", true, false, 21, 0, false, true, 0, 0x801151F0, 2},
      {"p 2, T 31", false, true, 40, 3, true, true, 0, 0x801151F0, 3},
      {"p 3 only spawns", true, true, 500, 0, true, true, 500, 0x801151F0, 4},
      {"room 8, p 1", true, false, 0, 8, true, false, 0, 0x80115290, 6},
  };
  for (const phase_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    set_flag(570, c.f570);
    set_flag(571, c.f571);
    poke16(kStageLoads, c.loads);
    poke8(kRoomByte, c.room);
    // The phase's two flags read; an advance sets both anew (570 first);
    // then the spawns of the phase's records.
    std::vector<expected_call> calls = {{"Sce_flag_test", {571}}, {"Sce_flag_test", {570}}};
    if (c.loads_after != c.loads) {
      calls.push_back({c.f570_after ? "Sce_flag_on" : "Sce_flag_off", {570}});
      calls.push_back({c.f571_after ? "Sce_flag_on" : "Sce_flag_off", {571}});
    }
    for (uint32_t i = 0; i < c.count; ++i)
      calls.push_back({"func_8001EB98", {c.spawned_from + 20 * i}});
    expect_calls(calls);
    expect_effect(kStageLoads, 2, {{0, 2, c.loads_after}});
    call(kPhaseSet);
    EXPECT_EQ(flag(570), c.f570_after);
    EXPECT_EQ(flag(571), c.f571_after);
    EXPECT_EQ(peek16(kStageLoads), c.loads_after);
    const auto spawns = calls_of("func_8001EB98");
    ASSERT_EQ(spawns.size(), c.count);
    for (uint32_t i = 0; i < c.count; ++i) EXPECT_EQ(spawns[i].args[0], c.spawned_from + 20 * i);
  }
}

// The one-shots: group 17 waits while flag 2 is set; two groups leave the
// second's slots in the mask; the class-9 work is made once.
TEST_F(St03RoomsTest, TheOneShotsActOncePerVisit) {
  give_groups_records();
  answer_import("func_8001EAE8", [](const port_test::import_call& c) {
    return 0x8009F108u + 960 * ((c.args[0] - 0x80180000) / 20 % 8);
  });
  for (uint32_t g = 0; g < 40; ++g) poke8(0x80180000 + 20 * g, g % 32);
  set_flag(2, true);
  room(kGroup17, {{"Sce_flag_test", {2}}}, {});
  EXPECT_EQ(step(), 0u);
  set_flag(2, false);
  // Group 17's one record in slot 17: its work (slot 1 of the pool) in the
  // slot table and alone in the mask.
  const auto work_of = [](uint32_t g) { return 0x8009F108u + 960 * (g % 8); };
  expect_effect(kMask, 4, {{0, 4, 0x80000000u >> 17}});
  expect_effect(kSlots, 128, {{4 * 17, 4, work_of(17)}});
  expect_not_kept(work_of(17));
  room(kGroup17, {{"Sce_flag_test", {2}}, group(17)}, {{4, 1, 0xFF}});
  EXPECT_EQ(step(), 0xFFu);
  EXPECT_EQ(groups(), std::vector<uint32_t>{17});

  for (uint32_t entry : {kGroups19And37, 0x80101160u}) {  // the room's two copies
    SCOPED_TRACE(entry);
    poke32(kRoomWork + 4, 0);
    poke32(kMask, 0);
    import_calls.clear();
    // Slots 19 and 5 take their works; only group 37's slot 5 stays in the
    // mask.
    expect_effect(kMask, 4, {{0, 4, 0x80000000u >> 5}});
    expect_effect(kSlots, 128, {{4 * 19, 4, work_of(19)}, {4 * 5, 4, work_of(37)}});
    expect_not_kept(work_of(19));
    expect_not_kept(work_of(37));
    room(entry, {group(19), group(37)}, {{4, 1, 0xFF}});
    EXPECT_EQ(groups(), (std::vector<uint32_t>{19, 37}));
    EXPECT_EQ(peek32(kMask), 0x80000000u >> 5);
  }

  poke32(kRoomWork + 4, 0);
  // The slot free, as the pool keeps it: flags 0, its slot id, the rest
  // what its last work left.
  fill_pattern(kWork, 16);
  poke8(kWork, 0);
  poke8(kWork + 1, 0x20);
  answer_import("func_80031418", [this](const port_test::import_call&) {
    as_allocated(kWork, true);
    return kWork;
  });
  // Handed out (class cleared, run flags 3, the header words cleared), then
  // alive, class 9, routine 2.
  expect_effect(kWork, {{0, 1, 1}, {2, 2, 9}, {4, 4, 0x00030002}, {8, 4, 0}, {12, 4, 0},
                        {16, 4, 0}, {116, 4, 0}, {120, 4, 0}});
  room(kClass9Spawn, {{"func_80031418"}}, {{4, 1, 0xFF}});
  room(kClass9Spawn, {}, {});
  EXPECT_EQ(calls_of("func_80031418").size(), 1u);
  EXPECT_EQ(bytes(kWork, 5), (std::vector<uint8_t>{1, 0x20, 9, 0, 2}));
  EXPECT_EQ(step(), 0xFFu);
}

// Every one-group trigger of the rooms activates its own group once a
// visit: nothing unless the room step is 0, then its group and step 255.
// The empty routines between them leave the room record alone.
TEST_F(St03RoomsTest, EachOneGroupTriggerActivatesItsOwnGroup) {
  give_groups_records();
  const std::pair<uint32_t, uint32_t> triggers[] = {
      {0x80100ECC, 22}, {0x80100F10, 18}, {0x80101114, 21}, {0x801011AC, 21}, {0x801011F0, 23},
      {0x80101234, 24}, {0x80101278, 25}, {0x801012C4, 19}, {0x80101308, 21}, {0x8010134C, 26},
      {0x80101390, 27}, {0x801013D4, 28}, {0x80101418, 29}, {0x8010145C, 30}, {0x801014A0, 31},
      {0x801014E4, 32}, {0x80101528, 33}, {0x8010156C, 34}, {0x801015B0, 35}, {0x801015F4, 36},
      {0x80101638, 34}, {0x8010167C, 35}, {0x801016C0, 36},
  };
  for (const auto& [entry, group] : triggers) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    for (const uint32_t done : {1u, 0x80u, 0xFFu}) {
      import_calls.clear();
      poke8(kRoomWork + 4, done);
      room(entry, {}, {});
      EXPECT_TRUE(groups().empty());
      EXPECT_EQ(step(), done);
    }
    import_calls.clear();
    poke8(kRoomWork + 4, 0);
    room(entry, {St03RoomsTest::group(group)}, {{4, 1, 0xFF}});
    EXPECT_EQ(groups(), std::vector<uint32_t>{group});
    EXPECT_EQ(step(), 0xFFu);
  }
  for (const uint32_t nop : {0x80101158u, 0x801012BCu}) {
    SCOPED_TRACE(testing::Message() << std::hex << nop);
    for (uint32_t i = 0; i < 16; ++i) poke8(kRoomWork + i, uint8_t(0x5C + 9 * i));
    poke8(kRoomWork + 4, 0);
    const std::vector<uint8_t> before = bytes(kRoomWork, 16);
    import_calls.clear();
    room(nop, {}, {});
    EXPECT_EQ(bytes(kRoomWork, 16), before);
    EXPECT_TRUE(import_calls.empty());
  }
}

// The placing: a full pool stores 0 for that emitter; a set other than 0
// or 1 places none but still marks.
TEST_F(St03RoomsTest, TheEmittersAreStoredAsPlaced) {
  std::vector<uint32_t> free = {0x800A3B40, 0, 0x800A3B40 + 72 * 2, 0x800A3B40 + 72 * 3};
  size_t next = 0;
  answer_import("func_80031618", [&](const port_test::import_call&) {
    const uint32_t w = free[next++ % 4];
    if (w) as_allocated(w, false);
    return w;
  });
  put_words(0x8011CA70, {1, 1, 1, 1});
  // Set 1's records: emitter i at (100 + i, -20 - i, 300 + i), bytes 5 + i
  // and 7 + i, no pre-run, value 0x1000 + i.
  for (uint32_t i = 0; i < 4; ++i)
    put_words(0x80115188 + 16 * i, {((uint32_t(-20 - int32_t(i)) & 0xFFFF) << 16) | (100 + i),
                                    300 + i, ((7 + i) << 8) | (5 + i), 0x1000 + i});
  // One 72-byte work asked for each of the four emitters.
  expect_calls({{"func_80031618"}, {"func_80031618"}, {"func_80031618"}, {"func_80031618"}});
  // Each placed emitter as handed out, then alive, class 0, its bytes,
  // place, count and value; not kept across a room change.
  for (uint32_t i : {0u, 2u, 3u})
    expect_effect(free[i], {{0, 1, 1},  {2, 2, 0},
                            {4, 4, 0x00030000},
                            {8, 4, 0},  {12, 2, 0}, {14, 1, 5 + i}, {15, 1, 7 + i}, {16, 4, 0},
                            {28, 2, 100 + i}, {30, 2, uint32_t(-20 - int32_t(i)) & 0xFFFF},
                            {32, 2, 300 + i}, {38, 2, 0}, {40, 4, 0x1000 + i}});
  expect_effect(kEmitters, 16, {{0, 4, free[0]}, {4, 4, 0}, {8, 4, free[2]}, {12, 4, free[3]}});
  expect_effect(kMarker, 4, {{0, 4, 1}});
  call(kEmittersSpawn, 1u);
  EXPECT_EQ(words(0x8011CA70, 4), free);
  EXPECT_EQ(peek32(0x801152E0), 1u);
  EXPECT_EQ(peek16(0x800A3B40 + 28), peek16(0x80115188));
  import_calls.clear();
  poke32(0x801152E0, 0);
  expect_calls({});
  expect_effect(kMarker, 4, {{0, 4, 1}});
  call(kEmittersSpawn, 2u);
  EXPECT_TRUE(calls_of("func_80031618").empty());
  EXPECT_EQ(peek32(0x801152E0), 1u);
}

// Flag 12 with flag 34 and without flag 69: group 9, its slot 0 ended at
// once and the extra work spawned, not kept across a room change; with
// flag 69 neither.
TEST_F(St03RoomsTest, Event8bSpawnsTheExtraWorkUntilEvent96HasRun) {
  constexpr uint32_t kExtra = 0x8009F108 + 960 * 6;
  constexpr uint32_t kGroup9Record = 0x80180000;  // group 9's one record: slot 0
  put_words(kGroups + 8 * 9, {1, kGroup9Record});
  poke8(kGroup9Record, 0);
  answer_import("func_8001EAE8", [](const port_test::import_call& c) {
    return c.args[0] == 0x80116754 ? kExtra : c.args[0] == kGroup9Record ? kWork : 0u;
  });
  also_writes_work(kWork);  // group 9's member, ended at once
  answer_import("func_8002FE74", [](const port_test::import_call&) { return 0u; });
  for (const bool after96 : {false, true}) {
    SCOPED_TRACE(after96);
    import_calls.clear();
    flags({12, 34});
    set_flag(69, after96);
    poke32(kRoomWork + 4, 0);
    poke8(kWork + 1, 0x47);
    // The extra work over what its slot held, its run flags as the spawn
    // leaves them (kept across rooms: 0x20).
    fill_pattern(kExtra, 960);
    poke8(kExtra + 6, 0x23);
    // Group 9 (its member ended at once), and before event 96 the extra work.
    std::vector<expected_call> calls;
    for (uint32_t f : {6u, 23u, 1u, 26u, 12u}) calls.push_back({"Sce_flag_test", {f}});
    calls.push_back({"func_8001EAE8", {kGroup9Record}});
    calls.push_back({"Sce_flag_test", {34}});
    calls.push_back({"Sce_flag_test", {69}});
    if (!after96) {
      calls.push_back({"func_8002FE74", {0x47}});
      calls.push_back({"func_8001EAE8", {0x80116754}});
    }
    // Group 9's member in slot 0, not kept across a room change; before
    // event 96 it is ended at once (its mask bit cleared again) and the
    // extra work, not kept either, is made.
    expect_not_kept(kWork);
    expect_effect(kSlots, 128, {{0, 4, kWork}});
    expect_effect(kMask, 4, {{0, 4, after96 ? 0x80000000u : 0u}});
    expect_effect(kExtra, after96 ? std::vector<field_value>{} : std::vector<field_value>{{6, 1, 0x03}});
    room(kEvent8b, calls, {{4, 1, 0xFF}});
    EXPECT_EQ(step(), 0xFFu);
    const std::vector<uint32_t> spawned =
        after96 ? std::vector<uint32_t>{kGroup9Record}
                : std::vector<uint32_t>{kGroup9Record, 0x80116754};
    EXPECT_EQ(args_of("func_8001EAE8"), spawned);
    EXPECT_EQ(args_of("func_8002FE74"), after96 ? std::vector<uint32_t>{}
                                                : std::vector<uint32_t>{0x47});
    EXPECT_EQ(peek8(kExtra + 6), after96 ? 0x23u : 0x03u);
  }
}

// Step 3 waits for flag 26, then message 103, the group's members ended
// and group 10; steps 1 and above 5, and the first routine's steps above
// 3, do nothing.
TEST_F(St03RoomsTest, Event8bsStep3AndTheStepsThatDoNothing) {
  give_groups_records();
  answer_import("func_8002FE74", [](const port_test::import_call&) { return 0u; });
  flags({});
  poke8(kRoomWork + 4, 3);
  expect_calls({{"Sce_flag_test", {26}}});
  call(kEvent8b, kRoomWork);
  EXPECT_EQ(step(), 3u);
  flags({26});
  poke32(kMask, 0x80000000u);
  poke32(0x8011CB30, kWork);
  poke8(kWork + 1, 0x47);
  expect_calls({{"Sce_flag_test", {26}}, {"MojiTaskExec2", {0, 103}}, {"func_8002FE74", {0x47}},
                {"func_8001EAE8", {0x80180000 + 20 * 10}}});
  expect_effect(kRoomWork, {{4, 1, 0xFF}});
  // Slot 0 ended and unmarked; group 10 spawns none here.
  expect_effect(kMask, 4, {{0, 4, 0}});
  call(kEvent8b, kRoomWork);
  EXPECT_EQ(step(), 0xFFu);
  for (const auto& [entry, idle] : {std::pair<uint32_t, uint8_t>{kEvent8b, 1}, {kEvent8b, 6},
                                    {kEvent8a, 4}}) {
    SCOPED_TRACE(int(idle));
    poke8(kRoomWork + 4, idle);
    expect_calls({});
    expect_effect(kRoomWork, {});
    call(entry, kRoomWork);
    EXPECT_EQ(step(), idle);
  }
}

}  // namespace st03_rooms_test
