// Stage 06's spawn groups and direct spawners: members filed by cast index
// with their mask bits, slot calls in state 2 through the class tables, and
// the pair and single actors.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_spawn_groups_test {

using st06_fixture::kCastSlots;

constexpr uint32_t kGroupSpawn = 0x8010214C;
constexpr uint32_t kCallAll = 0x80102238;
constexpr uint32_t kSlotCall = 0x80102288;
constexpr uint32_t kPairSpawn = 0x801010E4;
constexpr uint32_t kObjSpawn = 0x801011D8;
constexpr uint32_t kPairFree = 0x80101294;

constexpr uint32_t kGroups = 0x80123194;
constexpr uint32_t kSlots = 0x8012BE88;
constexpr uint32_t kMask = 0x801228A4;
constexpr uint32_t kPair0 = 0x8012BEC8, kPair1 = 0x8012BECC;
constexpr uint32_t kList = 0x80170000;  // the members' spawn records
constexpr uint32_t kWorks = 0x80180000;  // stand-in works, 0x400 apart

// Class tables: the 960-byte pool's two levels, the 268-byte pool's one.
constexpr uint32_t kTable960 = 0x80171000, kRoutines960 = 0x80171100;
constexpr uint32_t kTable268 = 0x80171200;

class St06GroupsTest : public st06_fixture::St06Test {
 protected:
  St06GroupsTest() {
    group_slots_written();
    also_writes(kPair0, 8);
    cast_works(kWorks, 10);
    also_writes(kCastSlots, 128);  // the cast table the spawner stand-in fills
    // The event spawner stand-in: the work for the record's index, entered
    // in the cast table and marked; a record whose +3 is 0 makes nothing.
    answer_import("func_8001EAE8", [this](const port_test::import_call& c) -> uint32_t {
      const uint32_t rec = c.args[0];
      if (peek8(rec + 3) == 0) return 0;
      const uint32_t w = kWorks + 0x400 * ((rec - kList) / 20);
      poke32(kCastSlots + 4 * peek8(rec), w);
      poke8(w + 6, peek8(w + 6) | 0x20);
      return w;
    });
    put_words(0x1F800058, {kTable960, 0, kTable268});
  }

  void member(uint32_t i, uint32_t cast, uint32_t pool = 0x20) {
    fill(kList + 20 * i, 20, 0);
    poke8(kList + 20 * i, cast);
    poke8(kList + 20 * i + 3, pool);
  }
  void group(uint32_t g, uint32_t count) { put_words(kGroups + 8 * g, {count, kList}); }
  // The next call's slot calls of the slots `called`: each slot's bit off
  // in the mask and, for the works of a kind that runs, state 2.
  void expect_called(const std::vector<uint32_t>& called, bool runs = true) {
    uint32_t mask = peek32(kMask);
    for (const uint32_t n : called) {
      mask &= ~(0x80000000u >> n);
      if (runs) expect_effect(peek32(kSlots + 4 * n), {{8, 1, 2}});
    }
    expect_effect(kMask, 4, {{0, 4, mask}});
  }
  // An actor made from the record r with subtype `subtype`: alive, the
  // record's class, routine, word, place and facing.
  void expect_actor(uint32_t w, uint32_t r, uint32_t subtype) {
    const uint32_t x = peek16(r + 12), y = peek16(r + 14), z = peek16(r + 16);
    // The work as the allocator hands it out, then the record's.
    expect_effect(w, merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0},
                              {116, 4, 0}, {120, 4, 0}},
                             {{0, 1, 1}, {2, 1, peek8(r + 1)}, {3, 1, subtype},
                              {4, 1, peek8(r + 2)}, {12, 4, peek32(r + 8)}, {20, 2, x},
                              {22, 2, y}, {24, 2, z}, {86, 2, peek16(r + 18)}, {28, 4, x << 16},
                              {32, 4, y << 16}, {36, 4, z << 16}}}));
  }
  // A work of the given kind byte (+1) and class, in routine 1.
  uint32_t work(uint32_t i, uint32_t kind, uint32_t cls) {
    const uint32_t w = kWorks + 0x400 * i;
    fill_pattern(w, 0x400);
    as_allocated(w, true);
    poke8(w + 1, kind);
    poke8(w + 2, cls);
    poke8(w + 4, 1);
    return w;
  }
};

TEST_F(St06GroupsTest, GroupFilesEachMadeMemberUnderItsCastIndex) {
  group(3, 4);
  member(0, 2);
  member(1, 7);
  member(2, 9, 0);  // the spawner makes nothing: no slot, no bit
  member(3, 7);     // the same cast index: the later member keeps the slot
  poke32(kSlots + 4 * 9, 0xDEAD);
  poke32(kMask, 0x00000001);
  for (uint32_t i = 0; i < 4; ++i) poke8(kWorks + 0x400 * i + 6, 0x21);
  // The cast table as the spawner stand-in fills it (slot 7 twice), the
  // slot words, the mask's two bits, the spawner's mark off in each work.
  expect_effect(kCastSlots, 128, {{4 * 2, 4, kWorks}, {4 * 7, 4, kWorks + 0xC00}});
  expect_effect(kSlots, 128, {{4 * 2, 4, kWorks}, {4 * 7, 4, kWorks + 0xC00}});
  expect_effect(kMask, 4, {{0, 4, 0x00000001u | (0x80000000u >> 2) | (0x80000000u >> 7)}});
  for (const uint32_t i : {0u, 1u, 3u}) expect_effect(kWorks + 0x400 * i, {{6, 1, 0x01}});
  expect_calls({{"func_8001EAE8", {kList}},
                {"func_8001EAE8", {kList + 20}},
                {"func_8001EAE8", {kList + 40}},
                {"func_8001EAE8", {kList + 60}}});
  call(kGroupSpawn, 3);
  EXPECT_EQ(calls_of("func_8001EAE8").size(), 4u);
  EXPECT_EQ(peek32(kMask), 0x00000001u | (0x80000000u >> 2) | (0x80000000u >> 7));
  EXPECT_EQ(peek32(kSlots + 8), kWorks);
  EXPECT_EQ(peek32(kSlots + 28), kWorks + 0xC00);
  EXPECT_EQ(peek32(kSlots + 36), 0xDEADu);
  EXPECT_EQ(peek8(kWorks + 6), 0x01u) << "the spawner's mark cleared";
  EXPECT_EQ(peek8(kWorks + 0xC00 + 6), 0x01u);

  // Calling slot 7 reaches only the later member.
  work(3, 0x22, 5);
  work(1, 0x22, 5);
  poke32(kTable960 + 20, kRoutines960);
  poke32(kRoutines960 + 4, 0x801E0100);
  expect_calls({{"func_8002FE74", {0x22}}, {0x801E0100u, {kWorks + 0xC00}}});
  expect_called({7});
  call(kSlotCall, 7);
  ASSERT_EQ(called(), std::vector<uint32_t>{0x801E0100});
  EXPECT_EQ(address_calls[0].args[0], kWorks + 0xC00);
  EXPECT_EQ(peek8(kWorks + 0xC00 + 8), 2u);
  EXPECT_EQ(peek8(kWorks + 0x400 + 8), 0u);
}

TEST_F(St06GroupsTest, GroupOfNoMembersLeavesTheMaskAlone) {
  group(1, 0);
  member(0, 4);
  poke32(kMask, 0x12345678);
  expect_calls({});
  call(kGroupSpawn, 1);
  EXPECT_TRUE(calls_of("func_8001EAE8").empty());
  EXPECT_EQ(peek32(kMask), 0x12345678u);
}

// Kind 0x20 through two levels, 0x60 through one; 0x40 (a 1444-byte work)
// and a clear bit call nothing. Every call clears the slot's bit.
TEST_F(St06GroupsTest, SlotCallRunsTheWorkInState2ByItsKind) {
  const struct {
    const char* what;
    uint32_t kind;
    bool bit;
    std::vector<uint32_t> calls;
    uint32_t state;
  } cases[] = {
      {"960-byte work", 0x25, true, {0x801E0100}, 2},
      {"268-byte work", 0x61, true, {0x801E0200}, 2},
      {"other kind: freed without a call", 0x41, true, {}, 9},
      {"bit clear, word set", 0x25, false, {}, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    address_calls.clear();
    const uint32_t w = work(0, c.kind, 3);
    poke8(w + 8, 9);
    poke32(kTable960 + 12, kRoutines960);
    poke32(kRoutines960 + 4, 0x801E0100);
    poke32(kTable268 + 12, 0x801E0200);
    poke32(kSlots + 4 * 6, w);
    poke32(kMask, (c.bit ? 0x80000000u >> 6 : 0) | 1);
    // The kind classified (only when the slot's bit is set), then the
    // routine with the work.
    std::vector<port_test::expected_call> calls;
    if (c.bit) calls.push_back({"func_8002FE74", {c.kind}});
    for (uint32_t routine : c.calls) calls.push_back({routine, {w}});
    expect_calls(calls);
    if (c.bit) expect_called({6}, !c.calls.empty());
    call(kSlotCall, 6);
    EXPECT_EQ(called(), c.calls);
    EXPECT_EQ(peek8(w + 8), c.state);
    EXPECT_EQ(peek32(kMask), 1u);
  }
}

TEST_F(St06GroupsTest, CallAllGoesUpToTheHighestOccupiedSlot) {
  by_address = [this](const port_test::address_call& a) { return peek8(a.args[0] + 2); };
  expect_calls({});
  call(kCallAll);
  EXPECT_TRUE(address_calls.empty()) << "an empty mask calls nothing";

  poke32(kTable960 + 4 * 2, kRoutines960);
  poke32(kTable960 + 4 * 5, kRoutines960);
  poke32(kRoutines960 + 4, 0x801E0100);
  poke32(kSlots + 8, work(2, 0x20, 2));
  poke32(kSlots + 20, work(5, 0x20, 5));
  for (uint32_t n : {0u, 1u, 3u, 4u}) poke32(kSlots + 4 * n, work(n, 0x20, 2));
  poke32(kMask, (0x80000000u >> 2) | (0x80000000u >> 5));
  expect_calls({{"func_8002FE74", {0x20}},
                {0x801E0100u, {kWorks + 0x800}},
                {"func_8002FE74", {0x20}},
                {0x801E0100u, {kWorks + 0x1400}}});
  expect_called({2, 5});
  call(kCallAll);
  ASSERT_EQ(address_calls.size(), 2u);
  EXPECT_EQ(address_calls[0].args[0], kWorks + 0x800);
  EXPECT_EQ(address_calls[1].args[0], kWorks + 0x1400);
  EXPECT_EQ(peek32(kMask), 0u);
  EXPECT_EQ(peek8(kWorks + 8), 0u) << "slot 0 has no bit";
}

// Records: class 12, routine 3, subtype 4, word 0x11223344 at +8, position
// (-300, 40, 5000) facing 1024.
TEST_F(St06GroupsTest, PairAndSingleActorsTakeTheirRecords) {
  constexpr uint32_t kRec = 0x80172000;
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t r = kRec + 20 * i;
    fill(r, 20, 0);
    poke8(r + 1, 12 + i);
    poke8(r + 2, 3);
    poke8(r + 4, 4);
    poke32(r + 8, 0x11223344);
    put_words(r + 12, {0x0028FED4, 0x04001388});
  }
  std::vector<uint32_t> gives = {kWorks, 0};
  answer_import("func_80031418", [this, &gives](const port_test::import_call&) {
    const uint32_t w = gives.front();
    gives.erase(gives.begin());
    if (w) as_allocated(w, true);
    return w;
  });
  // The two works' slots as their last works left them: free, their ids.
  for (uint32_t k = 0; k < 2; ++k) {
    fill_pattern(kWorks + 0x400 * k, 0x400);
    poke8(kWorks + 0x400 * k, 0);
    poke8(kWorks + 0x400 * k + 1, 0x21 + k);
  }
  poke32(kPair1, 0xBAD);
  expect_calls({{"func_80031418"}, {"func_80031418"}});
  expect_effect(kPair0, 8, {{0, 4, kWorks}, {4, 4, 0}});
  expect_actor(kWorks, kRec, 1);
  call(kPairSpawn, kRec);
  EXPECT_EQ(calls_of("func_80031418").size(), 2u) << "the second is tried too";
  EXPECT_EQ(peek32(kPair0), kWorks);
  EXPECT_EQ(peek32(kPair1), 0u) << "a work the pool could not give";
  EXPECT_EQ(bytes(kWorks, 5), (std::vector<uint8_t>{1, 0x21, 12, 1, 3}));
  EXPECT_EQ(peek8(kWorks + 6), 3u) << "the run flags are the allocator's";
  EXPECT_EQ(peek32(kWorks + 12), 0x11223344u);
  expect_svector(kWorks + 20, -300, 40, 5000);
  EXPECT_EQ(peek16(kWorks + 86), 1024u);
  expect_vector(kWorks + 28, -300 * 65536, 40 * 65536, 5000 * 65536);
  EXPECT_EQ(peek32(kCastSlots), 0u) << "no cast slot";

  gives = {kWorks + 0x400};
  expect_calls({{"func_80031418"}});
  expect_actor(kWorks + 0x400, kRec + 20, 4);
  call(kObjSpawn, kRec + 20);
  EXPECT_EQ(bytes(kWorks + 0x400, 5), (std::vector<uint8_t>{1, 0x22, 13, 4, 3})) << "subtype from +4";
  gives = {0};
  expect_calls({{"func_80031418"}});
  call(kObjSpawn, kRec);  // the pool is full: nothing

  import_calls.clear();
  record({"func_80031824"});
  poke32(kPair0, 0);
  poke32(kPair1, kWorks + 0x400);
  expect_calls({{"func_80031824", {kWorks + 0x400}}});
  call(kPairFree);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWorks + 0x400});
}

}  // namespace st06_spawn_groups_test
