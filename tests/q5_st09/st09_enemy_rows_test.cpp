// Stage 09's smaller enemy routines on the stage's own rows: the serpent's
// still pose and its release, the burrower's flinch, the floater's wall
// reaction, the giant's exit and the end of its second launch, each on a
// pattern-filled work with the whole work compared with what it writes and
// the releases checked with their arguments and order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st09_enemy_rows_test {

constexpr uint32_t kWork = 0x800C3580 + 1444 * 2;  // room for the giant's 1444 bytes
constexpr uint32_t kBytes = 1444;

struct F {
  uint32_t off, size, v;
};
using Fs = std::vector<F>;

class St09EnemyRowsTest : public port_test::StageLibraryTest {
 protected:
  St09EnemyRowsTest() : StageLibraryTest({&q5_st09::kModule}) {
    load(&q5_st09::kModule);
    by_address = [](const port_test::address_call&) { return 0u; };
    record({"func_80031824", "func_80031988", "func_8003187C", "func_800318D8", "func_800322A8"});
  }
  void fresh() {
    for (uint32_t i = 0; i < kBytes; ++i) poke8(kWork + i, 0x80u | ((23 + i * 37u) & 0x7Fu));
    poke8(kWork, 3);
    import_calls.clear();
    address_calls.clear();
  }
  void set(const Fs& fs) {
    for (const F& f : fs)
      for (uint32_t b = 0; b < f.size; ++b) poke8(kWork + f.off + b, f.v >> (8 * b));
  }
};

// Each routine's writes, and only those.
TEST_F(St09EnemyRowsTest, EachRoutineWritesWhatItsStepCalls) {
  struct Case {
    const char* what;
    uint32_t routine;
    Fs before, after;
  };
  // The previous-position block +44..+67 holds its own pattern; the wall
  // puts it back over +20..+43.
  Fs wall_after{{9, 1, 1}, {10, 1, 0}, {214, 2, 0x0A34 ^ 0x800}};
  const Case cases[] = {
      {"serpent still, first frame", 0x80101E84, {{10, 1, 0}, {172, 1, 9}, {816, 2, 0x1234}},
       {{172, 1, 0}, {816, 2, 0}, {10, 1, 1}}},
      {"serpent still, later", 0x80101E84, {{10, 1, 1}}, {}},
      {"burrower flinch, first frame", 0x801063A4, {{10, 1, 0}, {840, 2, 0x00AF}},
       {{172, 1, 2}, {10, 1, 1}, {848, 2, 0}, {844, 2, 3}, {840, 2, 0x00A7}}},
      {"burrower flinch, counting", 0x801063A4, {{10, 1, 1}, {844, 2, 1}, {840, 2, 0x00A0}},
       {{844, 2, 0}}},
      {"burrower flinch, over", 0x801063A4, {{10, 1, 1}, {844, 2, 0}, {840, 2, 0x00A0}},
       {{844, 2, 0xFFFF}, {840, 2, 0x00A9}}},
      {"giant second launch, step 4 running", 0x8011243C, {{10, 2, 4}, {1252, 2, 5}},
       {{1252, 2, 4}}},
      {"giant second launch, step 4 over", 0x8011243C,
       {{10, 2, 4}, {1252, 2, 0}, {1248, 2, 0x0019}},
       {{1252, 2, 0xFFFF}, {13, 1, 8}, {9, 1, 10}, {10, 2, 0}, {1308, 2, 120}, {1254, 2, 60},
        {1248, 2, 0x001D}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    set(c.before);
    std::vector<uint8_t> want = bytes(kWork, kBytes);
    for (const F& f : c.after)
      for (uint32_t b = 0; b < f.size; ++b) want[f.off + b] = uint8_t(f.v >> (8 * b));
    const std::vector<uint8_t> was = bytes(kWork, kBytes);
    std::vector<field_value> fields;
    for (const F& f : c.after) fields.push_back({f.off, f.size, f.v});
    expect_calls({});
    call(c.routine, kWork);
    EXPECT_TRUE(writes_only(kWork, was, fields));
    const std::vector<uint8_t> got = bytes(kWork, kBytes);
    for (uint32_t i = 0; i < kBytes; ++i)
      if (got[i] != want[i]) {
        ADD_FAILURE() << "work +" << i << ": " << int(got[i]) << ", meant " << int(want[i]);
        break;
      }
  }
  // The floater's wall: the previous position back, facing about.
  fresh();
  poke16(kWork + 86, 0xFA34);
  std::vector<uint8_t> want = bytes(kWork, kBytes);
  for (uint32_t i = 0; i < 24; ++i) want[20 + i] = want[44 + i];
  for (const F& f : wall_after)
    for (uint32_t b = 0; b < f.size; ++b) want[f.off + b] = uint8_t(f.v >> (8 * b));
  const std::vector<uint8_t> was = bytes(kWork, kBytes);
  std::vector<field_value> fields;
  for (const F& f : wall_after) fields.push_back({f.off, f.size, f.v});
  for (uint32_t i = 0; i < 24; ++i) fields.push_back({20 + i, 1, was[44 + i]});
  expect_calls({});
  call(0x8011650C, kWork);
  EXPECT_TRUE(writes_only(kWork, was, fields));
  EXPECT_TRUE(bytes(kWork, kBytes) == want);
  EXPECT_EQ(peek16(kWork + 214), 0x0234u);
}

// The serpent's release frees its work and its two eye glows; the giant's
// exit frees the giant, then part 0, then part 1.
TEST_F(St09EnemyRowsTest, ReleasesFreeEveryWorkInOrder) {
  fresh();
  poke32(kWork + 876, 0x800A3B40 + 72 * 3);
  poke32(kWork + 880, 0x800A3B40 + 72 * 7);
  expect_calls({{"func_80031824", {kWork}},
                {"func_80031988", {0x800A3B40 + 72 * 3}},
                {"func_80031988", {0x800A3B40 + 72 * 7}}});
  expect_effect(kWork, {});
  call(0x80101740, kWork);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWork});
  EXPECT_EQ(args_of("func_80031988"),
            (std::vector<uint32_t>{0x800A3B40 + 72 * 3, 0x800A3B40 + 72 * 7}));
  EXPECT_EQ(import_order({"func_80031824", "func_80031988"}),
            (std::vector<std::string>{"func_80031824", "func_80031988", "func_80031988"}));

  fresh();
  poke32(kWork + 1300, 0x8009CF88 + 268 * 4);
  poke32(kWork + 1304, 0x8009CF88 + 268 * 5);
  expect_calls({{"func_8003187C", {kWork}},
                {"func_800318D8", {0x8009CF88 + 268 * 4}},
                {"func_800318D8", {0x8009CF88 + 268 * 5}}});
  expect_effect(kWork, {});
  call(0x801103D0, kWork);
  EXPECT_EQ(import_order({"func_8003187C", "func_800318D8"}),
            (std::vector<std::string>{"func_8003187C", "func_800318D8", "func_800318D8"}));
  EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{kWork});
  EXPECT_EQ(args_of("func_800318D8"),
            (std::vector<uint32_t>{0x8009CF88 + 268 * 4, 0x8009CF88 + 268 * 5}));
}

}  // namespace st09_enemy_rows_test
