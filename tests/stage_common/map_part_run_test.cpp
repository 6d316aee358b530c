// The map parts' runner on the copies of stages 0E, 13, 14 and 1A: each
// reads its mode table at its own address (stage 09's, and the other
// copies', seeded with another routine), and the see-through test runs
// through the real inline-assembly runner and engine on the sixteen site
// records of the copy's own data area.
#include <gtest/gtest.h>

#include <vector>

#include "port/core/binding/port_asm.h"
#include "port/core/console/gte.h"
#include "tests/stage_common/matrix_standins.h"
#include "tests/stage_common/ruin_fixture.h"

namespace map_part_run_test {

using namespace ruin_test;

constexpr uint32_t kStage09Modes = 0x8011E914;

// A copy: its module, the runner, its mode table and its site records.
struct tile_run_copy {
  const port::module_def* module;
  uint32_t run, modes, sites;
};
constexpr tile_run_copy kCopies[] = {
    {&q5_st14::kModule, 0x801044F8, 0x801159C8, 0x8092073C},
    {&q5_st13::kModule, 0x80108530, 0x80117C94, 0x8090073C},
    {&q5_st0e::kModule, 0x8010CE08, 0x80110B24, 0x80860734},
    {&q5_st1a::kModule, 0x80125840, 0x801335A8, 0x809E0E1C},
};
constexpr uint32_t kPlayerPos = 0x800B51C4;
constexpr uint32_t kViewMatrix = 0x1F800008;

class St14TileRunTest : public matrix_standins::WithMatrices<RuinTest> {
 protected:
  St14TileRunTest() {
    port_asm_reset_for_tests();
    gte_reset();
    pass_through({"port_asm_run"});
    put_words(kViewMatrix, {4096, 0, 4096, 0, 4096, 0, 0, 0});
    gte_write_control(24, 160u << 16);
    gte_write_control(25, 120u << 16);
    gte_write_control(26, 1000);
    part = take(kPool80, 7, 40);
  }
  // The copy loaded, its mode table leading to kRoutineA and every other
  // copy's to kRoutineB; a part of subtype 1 in state 1 at (0, 0, 1000).
  void use(const tile_run_copy& c) {
    load(c.module);
    for (uint32_t k = 0; k < 6; ++k) {
      poke32(kStage09Modes + 4 * k, kRoutineB);
      for (const tile_run_copy& o : kCopies) poke32(o.modes + 4 * k, kRoutineB);
      poke32(c.modes + 4 * k, kRoutineA);
    }
    poke8(part + 3, 1);
    poke8(part + 8, 1);
    put_svector(part + 56, 0, 0, 1000);
  }
  ~St14TileRunTest() override { port_asm_reset_for_tests(); }

  uint32_t part = 0;
};

TEST_F(St14TileRunTest, TheTileDimsOnlyWhileThePlayerIsBehindIt) {
  const struct {
    const char* what;
    int32_t px, pz;
    bool lock;
    uint32_t colour;
  } cases[] = {
      {"behind it", 100, 2000, false, 0x02404040},
      {"in front of it", 100, 500, false, 0x00808080},
      {"beside it on screen", -100, 2000, false, 0x00808080},
      {"under the lock", 100, 2000, true, 0x00808080},
  };
  for (const tile_run_copy& copy : kCopies) {
    SCOPED_TRACE(copy.module->name);
    forget_calls();
    use(copy);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      set_flag(1968, c.lock);
      put_svector(kPlayerPos, c.px, 0, c.pz);
      poke32(part + 64, c.colour ^ 0x02C4C4C4);
      // The mode's routine, the lock's flag; without the lock the side
      // point (-512, 0, 0) turned by a half turn plus the part's quarter
      // turns (0 here) on the frame, and the sixteen sites in turn.
      std::vector<port_test::expected_call> calls = {{kRoutineA, {part}},
                                                     {"Sce_flag_test", {1968}}};
      if (!c.lock) {
        calls.push_back({"RotMatrixY", {2048, port_test::any_word}});
        calls.push_back({"ApplyMatrix", {port_test::any_word, port_test::any_word, port_test::any_word}});
        for (uint32_t k = 0; k < 16; ++k)
          calls.push_back({"port_asm_run", {copy.sites + 16 * k, port_test::any_word}});
      }
      expect_calls(calls);
      expect_effect(part, {{64, 4, c.colour}});
      call(copy.run, part);
      EXPECT_EQ(peek32(part + 64), c.colour);
    }
    const auto runs = args_of("port_asm_run", 1);
    ASSERT_EQ(runs.size(), 3u * 16);
    for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(runs[k][0], copy.sites + 16 * k);
    EXPECT_EQ(called(), std::vector<uint32_t>(4, kRoutineA));
  }
}

}  // namespace map_part_run_test
