// Stage 03's members of the shared families: the kind predicates, the
// texture-animation work's start-up, the event camera step and the
// dispatchers on this stage's tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st03_members_test {

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kRoutine = 0x80180000;

class St03MembersTest : public port_test::StageLibraryTest {
 protected:
  St03MembersTest() : StageLibraryTest({&q5_st03::kModule}) {
    load(&q5_st03::kModule);
    by_address = [](const port_test::address_call&) { return 0x600Du; };
  }
};

struct predicate_case {
  uint32_t entry, kind, result;
};

TEST_F(St03MembersTest, KindPredicates) {
  const predicate_case cases[] = {
      {0x8010A44C, 16, 0}, {0x8010A44C, 17, 1}, {0x8010A44C, 18, 0},
      {0x8010A45C, 56, 1}, {0x8010A45C, 57, 0}, {0x8010A45C, 75, 1},
      {0x8010A45C, 76, 0}, {0x8010A45C, 77, 0}, {0x8010A45C, 78, 1},
  };
  for (const predicate_case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(call(c.entry, c.kind), c.result);
  }
}

struct anim_case {
  uint8_t kind;
  uint8_t list;
};

// The sheet of the kind is looked up; kinds 0 and 2 take lists 0 and 3, the
// others list 1, whose first entry's frame count is loaded.
TEST_F(St03MembersTest, EveAnimStartsOnTheKindsFrameList) {
  answer_import("func_8003AC24", [](const port_test::import_call& c) { return c.args[0] + 0x1000; });
  put_words(0x8011C804, {0x50, 0x51, 0x52, 0x53, 0x54});
  put_words(0x8011C8C0, {0x80190000, 0x80190010, 0x80190020, 0x80190030});
  for (uint32_t l = 0; l < 4; ++l) poke8(0x80190000 + 16 * l, 10 + l);
  const anim_case cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 1}, {4, 1}};
  for (const anim_case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    for (uint32_t a = 0; a < 36; a += 4) poke32(kWork + a, 0xFFFFFFFF);
    poke8(kWork + 3, c.kind);
    poke8(kWork + 8, 0);
    // The sheet of its kind, the list and its first frame count, running.
    expect_calls({{"func_8003AC24", {0x50u + c.kind}}});
    expect_effect(
        kWork,
        {{8, 1, 1}, {12, 1, c.list}, {13, 1, 0}, {14, 1, 10u + c.list}, {32, 4, 0x1050u + c.kind}});
    call(0x801137E4, kWork);
    EXPECT_EQ(peek32(kWork + 32), 0x1050u + c.kind);
    EXPECT_EQ(peek8(kWork + 12), c.list);
    EXPECT_EQ(peek8(kWork + 13), 0u);
    EXPECT_EQ(peek8(kWork + 14), 10u + c.list);
    EXPECT_EQ(peek8(kWork + 8), 1u);
  }
}

// A sheet not in the directory frees the work in its first frame.
TEST_F(St03MembersTest, EveAnimWithoutItsSheetFreesItself) {
  answer_import("func_8003AC24", [](const port_test::import_call&) { return 0u; });
  answer_import("Close_EVE_WORK", [](const port_test::import_call&) { return 0u; });
  poke8(kWork + 8, 0);
  poke8(kWork + 12, 0x77);
  // The sheet of its kind looked up (none: 0 kept in +32), the work closed.
  expect_calls({{"func_8003AC24", {peek32(0x8011C804 + 4 * peek8(kWork + 3))}},
                {"Close_EVE_WORK", {kWork}}});
  expect_effect(kWork, {{32, 4, 0}});
  call(0x801137E4, kWork);
  ASSERT_EQ(calls_of("Close_EVE_WORK").size(), 1u);
  EXPECT_EQ(calls_of("Close_EVE_WORK")[0].args[0], kWork);
  EXPECT_EQ(peek8(kWork + 8), 0u);
  EXPECT_EQ(peek8(kWork + 12), 0x77u);
}

TEST_F(St03MembersTest, EventCameraStepPlaysThePathThenTheTimers) {
  answer_import("func_8001EC0C", [](const port_test::import_call&) { return 0u; });
  answer_import("func_8001F070", [](const port_test::import_call&) { return 0u; });
  expect_calls({{"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(0x800C4C48, {});
  call(0x80103A88, 0x800C4C48);
  std::vector<std::string> names;
  for (const port_test::import_call& c : import_calls) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"func_8001EC0C", "func_8001F070"}));
}

struct dispatch_case {
  uint32_t entry, byte, table;
};

// Each dispatcher row runs the routine its byte selects in its table.
TEST_F(St03MembersTest, DispatchersReadThisStagesTables) {
  const dispatch_case cases[] = {
      {0x80110BEC, 3, 0x8011734C},  // route actors by variant
      {0x80113D7C, 8, 0x8011CA5C},
      {0x801140BC, 8, 0x8011CA64},
      {0x8010FB38, 8, 0x801171D8},  // particles
      {0x801132BC, 8, 0x8011748C},  // model parts
  };
  for (const dispatch_case& c : cases) {
    SCOPED_TRACE(c.entry);
    address_calls.clear();
    fill_pattern(kWork, 16);
    poke8(kWork + c.byte, 2);
    poke32(c.table + 8, kRoutine);
    expect_calls({{kRoutine, {kWork}}});
    expect_effect(kWork, {});
    EXPECT_EQ(call(c.entry, kWork), 0x600Du);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
  }
}

struct release_case {
  uint32_t entry;
  const char* pool_release;
};

TEST_F(St03MembersTest, ReleasesFreeTheirPools) {
  const release_case cases[] = {
      {0x80107F3C, "func_80031824"}, {0x8010E800, "func_80031824"},
      {0x80111050, "func_800318D8"}, {0x80111F78, "func_800318D8"},
      {0x8010FB18, "func_80031988"},
  };
  for (const release_case& c : cases) {
    SCOPED_TRACE(c.entry);
    import_calls.clear();
    answer_import(c.pool_release, [](const port_test::import_call&) { return 0u; });
    expect_calls({{c.pool_release, {kWork}}});
    expect_effect(kWork, {});
    call(c.entry, kWork);
    ASSERT_EQ(calls_of(c.pool_release).size(), 1u);
    EXPECT_EQ(calls_of(c.pool_release)[0].args[0], kWork);
  }
}

}  // namespace st03_members_test
