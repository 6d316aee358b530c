// Stage 03's object groups: a group's objects created into their slots, one
// slot released, the room handlers once a visit, the particle burst and the
// player's scripted action with its positions rounded (also stage 0B's).
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace obj_groups_test {

constexpr uint32_t kActivate = 0x80103AB0;
constexpr uint32_t kSlotCall = 0x80103CC4;
constexpr uint32_t kRoom18 = 0x80100F10;
constexpr uint32_t kRoom26 = 0x8010134C;
constexpr uint32_t kRoom27 = 0x80101390;
constexpr uint32_t kBurst = 0x8010FD1C;
constexpr uint32_t kPosSync = 0x80104A74;
constexpr uint32_t kPosSync2 = 0x80104EBC;

constexpr uint32_t kMask = 0x8011536C;
constexpr uint32_t kTable = 0x80116578;
constexpr uint32_t kSlots = 0x8011CB30;
constexpr uint32_t kCast = 0x800C4C6C;
constexpr uint32_t kLists = 0x80090000;  // spawn-record lists of the test's groups
constexpr uint32_t kHook = port_test::kStageRoomWork;
constexpr uint32_t kWorks = 0x8009F108;  // 960-byte works
constexpr uint32_t kClasses960 = 0x1F800058;
constexpr uint32_t kClasses268 = 0x1F800060;
constexpr uint32_t kParticleModes = 0x801171D8;
constexpr uint32_t kPlayer = 0x800B51B0;

uint32_t work_at(uint32_t i) { return kWorks + 960 * i; }

class GroupsTest : public port_test::StageLibraryTest {
 protected:
  GroupsTest() : StageLibraryTest({&q5_st03::kModule, &q5_st0b::kModule}) {
    load(&q5_st03::kModule);
    // The group slot table: its membership mask and its 32 slot words.
    also_writes(kMask, 4);
    also_writes(kSlots, 128);
    // The spawner's stand-in enters each work in the event's cast table
    // (32 words from +36).
    also_writes(kCast, 128);
    // The spawner: record r makes works_by_record[r] (0: the pool is full)
    // and enters it in the cast table as the console does.
    answer_import("func_8001EAE8", [this](const port_test::import_call& c) {
      const auto it = works_by_record.find(c.args[0]);
      const uint32_t w = it == works_by_record.end() ? 0 : it->second;
      if (w != 0) poke32(kCast + 4 * peek8(c.args[0]), w);
      return w;
    });
  }

  // Group n: records of the given slots at kLists + 0x100 * n, record i
  // making work_at(first_work + i) with all its run flags set.
  void seed_group(uint32_t n, std::vector<uint32_t> slots, uint32_t first_work) {
    const uint32_t list = kLists + 0x100 * n;
    put_words(kTable + 8 * n, {uint32_t(slots.size()), list});
    for (uint32_t i = 0; i < slots.size(); ++i) {
      fill(list + 20 * i, 20, 0x11);
      poke8(list + 20 * i, slots[i]);
      works_by_record[list + 20 * i] = work_at(first_work + i);
      poke8(work_at(first_work + i) + 6, 0xFF);
    }
  }
  // The spawns of group n's records, in list order.
  static std::vector<port_test::expected_call> spawns(uint32_t n, uint32_t count) {
    std::vector<port_test::expected_call> v;
    for (uint32_t i = 0; i < count; ++i) v.push_back({"func_8001EAE8", {kLists + 0x100 * n + 20 * i}});
    return v;
  }
  // The whole effect of an activation that makes the given (slot, work)
  // pairs: the mask holds `mask`, each slot word and the cast entry the
  // spawner fills hold the work, and each work loses bit 0x20 of its run
  // flags (seeded 0xFF).
  void expect_group(std::vector<std::pair<uint32_t, uint32_t>> made, uint32_t mask) {
    expect_effect(kMask, 4, {{0, 4, mask}});
    std::vector<field_value> slots;
    for (const auto& [slot, work] : made) {
      slots.push_back({4 * slot, 4, work});
      expect_effect(work, {{6, 1, 0xDF}});
    }
    expect_effect(kSlots, 128, slots);
    expect_effect(kCast, 128, slots);
  }
  std::vector<uint32_t> spawned() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_8001EAE8")) out.push_back(c.args[0]);
    return out;
  }

  std::map<uint32_t, uint32_t> works_by_record;
};

// The mask is emptied first, also for a group without records; the records
// are spawned in list order, each work kept in the slot of its byte +0,
// marked, and made to end with the room (bit 0x20 of +6 only).
TEST_F(GroupsTest, AGroupFillsItsSlotsInOrder) {
  poke32(kMask, 0xFFFFFFFF);
  put_words(kTable + 8 * 4, {0, kLists});
  expect_calls({});
  expect_effect(kMask, 4, {{0, 4, 0}});
  call(kActivate, 4);
  EXPECT_EQ(peek32(kMask), 0u);
  EXPECT_TRUE(spawned().empty());

  seed_group(9, {3, 0, 31}, 0);
  expect_calls(spawns(9, 3));
  expect_group({{3, work_at(0)}, {0, work_at(1)}, {31, work_at(2)}}, 0x90000001);
  call(kActivate, 9);
  EXPECT_EQ(spawned(), (std::vector<uint32_t>{kLists + 0x900, kLists + 0x914, kLists + 0x928}));
  EXPECT_EQ(peek32(kMask), 0x80000000u | 0x10000000u | 1u);
  EXPECT_EQ(peek32(kSlots + 4 * 3), work_at(0));
  EXPECT_EQ(peek32(kSlots + 4 * 0), work_at(1));
  EXPECT_EQ(peek32(kSlots + 4 * 31), work_at(2));
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(peek8(work_at(i) + 6), 0xDFu);
}

// A second group forgets the first one's slots without releasing them and
// overwrites the slot numbers it reuses.
TEST_F(GroupsTest, ANewGroupForgetsTheOldOne) {
  seed_group(1, {2, 5}, 0);
  seed_group(2, {5, 7}, 2);
  expect_calls(spawns(1, 2));
  expect_group({{2, work_at(0)}, {5, work_at(1)}}, (0x80000000u >> 2) | (0x80000000u >> 5));
  call(kActivate, 1);
  expect_calls(spawns(2, 2));
  expect_group({{5, work_at(2)}, {7, work_at(3)}}, (0x80000000u >> 5) | (0x80000000u >> 7));
  call(kActivate, 2);
  EXPECT_EQ(peek32(kMask), (0x80000000u >> 5) | (0x80000000u >> 7));
  EXPECT_EQ(peek32(kSlots + 4 * 5), work_at(2));
  EXPECT_EQ(peek32(kSlots + 4 * 7), work_at(3));
  EXPECT_EQ(peek32(kSlots + 4 * 2), work_at(0)) << "the old slot is only unmarked";
  EXPECT_TRUE(address_calls.empty()) << "nothing is released";
}

// A record whose spawn fails leaves its slot unmarked and changes nothing
// through the cast entry's older work; the records after it still spawn.
TEST_F(GroupsTest, AFailedSpawnLeavesItsSlotAlone) {
  seed_group(6, {4, 8, 9}, 0);
  works_by_record[kLists + 0x614] = 0;
  const uint32_t stale = work_at(5);
  poke32(kCast + 4 * 8, stale);
  poke8(stale + 6, 0xFF);
  poke32(kSlots + 4 * 8, 0x12345678);
  expect_calls(spawns(6, 3));
  expect_group({{4, work_at(0)}, {9, work_at(2)}}, (0x80000000u >> 4) | (0x80000000u >> 9));
  call(kActivate, 6);
  EXPECT_EQ(spawned().size(), 3u);
  EXPECT_EQ(peek32(kMask), (0x80000000u >> 4) | (0x80000000u >> 9));
  EXPECT_EQ(peek32(kSlots + 4 * 8), 0x12345678u);
  EXPECT_EQ(peek8(stale + 6), 0xFFu);
  EXPECT_EQ(peek32(kSlots + 4 * 9), work_at(2));
}

// A slot call runs a 960-byte work's routine (two levels: class +2, then
// routine +4) or a 268-byte work's (one level) once in mode 2; any other
// work only loses its mark; an unmarked slot does nothing.
TEST_F(GroupsTest, ASlotCallReleasesItsWorkOnce) {
  struct {
    uint32_t kind;
    uint32_t routine;  // 0: none runs
  } cases[] = {{0x20, 0x801E0100}, {0x60, 0x801E0200}, {0xE0, 0}, {0xA0, 0}};
  const uint32_t w = work_at(1);
  also_writes_work(w);  // the work of slot 6, which the slot call wakes
  put_words(0x80090000, {0, 0, 0x80090100});              // the 960-byte classes
  put_words(0x80090100, {0, 0, 0, 0x801E0100});           // class 2's routines
  put_words(0x80090200, {0, 0, 0x801E0200});              // the 268-byte classes
  poke32(kClasses960, 0x80090000);
  poke32(kClasses268, 0x80090200);
  std::vector<uint32_t> modes;
  by_address = [&](const port_test::address_call& c) {
    modes.push_back(peek8(c.args[0] + 8));
    return 0u;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    address_calls.clear();
    modes.clear();
    fill_pattern(w, 960);
    poke8(w + 1, c.kind);
    poke8(w + 2, 2);
    poke8(w + 4, 3);
    poke8(w + 8, 1);
    poke32(kSlots + 4 * 6, w);
    poke32(kMask, (0x80000000u >> 6) | 1u);
    // The work's kind, then its routine where its pool's class has one.
    std::vector<port_test::expected_call> calls = {{"func_8002FE74", {c.kind}}};
    if (c.routine) calls.push_back({c.routine, {w}});
    expect_calls(calls);
    // A 960- or 268-byte work goes to mode 2; any other keeps its mode.
    expect_effect(w, c.routine ? std::vector<field_value>{{8, 1, 2}} : std::vector<field_value>{});
    expect_effect(kMask, 4, {{0, 4, 1}});
    call(kSlotCall, 6);
    EXPECT_EQ(peek32(kMask), 1u);
    if (c.routine) {
      ASSERT_EQ(called(), (std::vector<uint32_t>{c.routine}));
      EXPECT_EQ(address_calls[0].args[0], w);
      EXPECT_EQ(modes, (std::vector<uint32_t>{2}));
    } else {
      EXPECT_TRUE(called().empty());
      EXPECT_EQ(peek8(w + 8), 1u);
    }
  }
  address_calls.clear();
  poke8(w + 1, 0x20);
  poke32(kMask, 0x80000000u >> 7);
  expect_calls({});
  call(kSlotCall, 6);
  EXPECT_TRUE(called().empty());
  EXPECT_EQ(peek32(kMask), 0x80000000u >> 7);
}

// Each room handler activates its group while the hook's step is 0 and
// marks it 255; a cleared step (the next room entry) activates it again.
TEST_F(GroupsTest, RoomHandlersActivateOncePerVisit) {
  struct {
    uint32_t entry, group;
  } cases[] = {{kRoom18, 18}, {kRoom26, 26}, {kRoom27, 27}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    works_by_record.clear();
    seed_group(c.group, {c.group - 10}, 0);
    import_calls.clear();
    poke32(kMask, 0);
    poke8(kHook + 4, 0);
    expect_calls(spawns(c.group, 1));
    expect_effect(kHook, {{4, 1, 255}});
    expect_group({{c.group - 10, work_at(0)}}, 0x80000000u >> (c.group - 10));
    call(c.entry, kHook);
    EXPECT_EQ(spawned(), (std::vector<uint32_t>{kLists + 0x100 * c.group}));
    EXPECT_EQ(peek8(kHook + 4), 255u);
    EXPECT_EQ(peek32(kMask), 0x80000000u >> (c.group - 10));
    expect_calls({});
    expect_effect(kHook, {});
    call(c.entry, kHook);
    EXPECT_EQ(spawned().size(), 1u);
    poke8(kHook + 4, 0);
    expect_calls(spawns(c.group, 1));
    expect_effect(kHook, {{4, 1, 255}});
    expect_group({{c.group - 10, work_at(0)}}, 0x80000000u >> (c.group - 10));
    call(c.entry, kHook);
    EXPECT_EQ(spawned().size(), 2u);
    EXPECT_EQ(peek8(kHook + 4), 255u);
  }
}

// The burst: an emitter at the point with its b, c, count, word and keep
// bit, run count steps at once; count 0 runs none, 8 releases a particle
// aged 8 steps; a full pool answers 0 and writes nothing.
TEST_F(GroupsTest, AParticleBurstPreRunsItsEmitter) {
  constexpr uint32_t kEmitter = 0x800A3B40, kParticle = 0x800A3B88, kPos = 0x80090000;
  std::deque<uint32_t> free_works;
  answer_import("func_80031618", [&](const port_test::import_call&) {
    const uint32_t w = free_works.empty() ? 0 : free_works.front();
    if (!free_works.empty()) free_works.pop_front();
    return w;
  });
  answer_import("rand", [](const port_test::import_call&) { return 0x21u; });
  put_words(kParticleModes, {0x801E0300, 0x801E0304, 0x801E0308});
  put_words(kPos, {0xFFF00064, 0x00000200});
  struct {
    uint32_t count, keep;
  } cases[] = {{0, 1}, {8, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    address_calls.clear();
    // Both works as the pool hands them out, over the pattern.
    fill_pattern(kEmitter, 144);
    as_allocated(kEmitter, false);
    as_allocated(kParticle, false);
    poke8(kEmitter + 6, c.keep ? 0x41 : 0x61);
    free_works = {kEmitter, kParticle};
    // The emitter; on its eighth pre-run step the particle with its four
    // draws, aged by the particle's routine once per pre-run step, and the
    // counter's draw.
    std::vector<port_test::expected_call> calls = {{"func_80031618"}};
    if (c.count == 8) {
      calls.insert(calls.end(), {{"func_80031618"}, {"rand"}, {"rand"}, {"rand"}, {"rand"}});
      for (int k = 0; k < 8; ++k) calls.push_back({0x801E0300u, {kParticle}});
      calls.push_back({"rand"});
    }
    expect_calls(calls);
    // The emitter's fields; the pre-run's eighth step counts +11 to 8, then
    // draws it again (0x21 & 3) and clears the count +38.
    std::vector<field_value> emitter = {{0, 1, 1},   {2, 2, 0},    {6, 1, c.keep ? 0x61u : 0x41u},
                                        {12, 1, 0},  {14, 1, 5},   {15, 1, 6},
                                        {28, 2, 100}, {30, 2, 0xFFF0}, {32, 2, 512},
                                        {38, 2, 0},  {40, 4, 0xFFFE1234}};
    if (c.count == 8) {
      emitter.push_back({11, 1, 1});
      // The particle: life ((0x21 * 2) & 14) | 64, x and z 1 beside the
      // emitter, cell u (1 * 32) + 32, the emitter's size, growth, flags and
      // word, and the emitter's address.
      expect_effect(kParticle, {{0, 1, 1},    {3, 1, 1},     {6, 1, 0x41},       {12, 1, 0},
                                {13, 1, 66},  {15, 1, 6},    {20, 4, 0x3D48004E}, {28, 2, 101},
                                {30, 2, 0xFFF0}, {32, 2, 513}, {34, 1, 64},       {35, 1, 0},
                                {36, 2, 5},   {40, 4, 0xFFFE1234}, {44, 4, kEmitter}});
    }
    expect_effect(kEmitter, emitter);
    EXPECT_EQ(call(kBurst, kPos, 5, 6, c.count, 0xFFFE1234, c.keep), kEmitter);
    EXPECT_EQ(peek8(kEmitter), 1u);
    EXPECT_EQ(peek16(kEmitter + 2), 0u);
    EXPECT_EQ(peek8(kEmitter + 6), c.keep ? 0x61u : 0x41u);
    EXPECT_EQ(peek8(kEmitter + 12), 0u);
    EXPECT_EQ(peek8(kEmitter + 14), 5u);
    EXPECT_EQ(peek8(kEmitter + 15), 6u);
    expect_svector(kEmitter + 28, 100, -16, 512);
    EXPECT_EQ(peek32(kEmitter + 40), 0xFFFE1234u);
    if (c.count == 0) {
      EXPECT_EQ(free_works.size(), 1u) << "no particle yet";
      EXPECT_EQ(peek8(kEmitter + 11), 0u);
      EXPECT_EQ(peek16(kEmitter + 38), 0u);
      EXPECT_TRUE(called().empty());
    } else {
      EXPECT_TRUE(free_works.empty()) << "one particle on the eighth step";
      EXPECT_EQ(called(), std::vector<uint32_t>(8, 0x801E0300)) << "aged 8 steps";
      EXPECT_EQ(peek16(kEmitter + 38), 0u);
      EXPECT_EQ(peek8(kEmitter + 11), 1u) << "counting again from rand & 3";
    }
  }
  fill_pattern(kEmitter, 72);
  free_works.clear();
  expect_calls({{"func_80031618"}});
  EXPECT_EQ(call(kBurst, kPos, 5, 6, 8, 0, 1), 0u);
  EXPECT_TRUE(pattern_except(kEmitter, 72, {}));
}

// The scripted action of the player's byte +12 runs first (each copy on its
// own table), then both 16.16 vectors are rounded: (v + 0x8000) >> 16.
TEST_F(GroupsTest, PositionSyncRoundsAfterTheAction) {
  // Stage 03's two copies and stage 0B's (the exit scene's player routines).
  struct {
    const port::module_def* module;
    uint32_t entry, table;
  } copies[] = {{&q5_st03::kModule, kPosSync, 0x80116790},
                {&q5_st03::kModule, kPosSync2, 0x80116860},
                {&q5_st0b::kModule, 0x80118854, 0x80120314}};
  for (const auto& copy : copies) {
    SCOPED_TRACE(copy.entry);
    load(copy.module);
    address_calls.clear();
    // The player as the frames left it (the kit's pattern), its rounded
    // place +1080 at 0x4321 before the rounding.
    fill_pattern(kPlayer, 1100);
    poke16(kPlayer + 1080, 0x4321);
    poke8(kPlayer + 12, 3);
    poke32(copy.table + 12, 0x801E0400);
    put_vector(kPlayer + 1064, 0x8000, 0x7FFF, -0x8000);
    put_vector(kPlayer + 28, -0x8001, 0x12348000, -0x10000);
    std::vector<int32_t> seen;
    by_address = [&](const port_test::address_call&) {
      seen.push_back(peek_s16(kPlayer + 1080));
      return 0u;
    };
    expect_calls({{0x801E0400u, {kPlayer}},
                  {"func_80030150", {kPlayer + 1064, kPlayer + 1080}},
                  {"func_80030150", {kPlayer + 28, kPlayer + 20}}});
    call(copy.entry, kPlayer);
    ASSERT_EQ(called(), (std::vector<uint32_t>{0x801E0400}));
    EXPECT_EQ(address_calls[0].args[0], kPlayer);
    EXPECT_EQ(seen, (std::vector<int32_t>{0x4321})) << "the action runs before the rounding";
    expect_svector(kPlayer + 1080, 1, 0, 0);
    expect_svector(kPlayer + 20, -1, 0x1235, -1);
  }
}

}  // namespace obj_groups_test
