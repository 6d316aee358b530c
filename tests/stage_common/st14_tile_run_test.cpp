// Stage 14's copy of the map parts' runner: its mode table read at its own
// address (stage 09's seeded with another routine), and the see-through
// test through the real inline-assembly runner and engine on the sixteen
// site records of stage 14's data area.
#include <gtest/gtest.h>

#include <vector>

#include "port/core/binding/port_asm.h"
#include "port/core/console/gte.h"
#include "tests/stage_common/matrix_standins.h"
#include "tests/stage_common/ruin_fixture.h"

namespace st14_tile_run_test {

using namespace ruin_test;

constexpr uint32_t kRun = 0x801044F8;
constexpr uint32_t kModes = 0x801159C8, kStage09Modes = 0x8011E914;
constexpr uint32_t kSites = 0x8092073C;
constexpr uint32_t kPlayerPos = 0x800B51C4;
constexpr uint32_t kViewMatrix = 0x1F800008;

class St14TileRunTest : public matrix_standins::WithMatrices<RuinTest> {
 protected:
  St14TileRunTest() {
    port_asm_reset_for_tests();
    gte_reset();
    load(&q5_st14::kModule);
    pass_through({"port_asm_run"});
    put_words(kViewMatrix, {4096, 0, 4096, 0, 4096, 0, 0, 0});
    gte_write_control(24, 160u << 16);
    gte_write_control(25, 120u << 16);
    gte_write_control(26, 1000);
    for (uint32_t k = 0; k < 6; ++k) {
      poke32(kModes + 4 * k, kRoutineA);
      poke32(kStage09Modes + 4 * k, kRoutineB);
    }
    part = take(kPool80, 7, 40);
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set_flag(1968, c.lock);
    put_svector(kPlayerPos, c.px, 0, c.pz);
    poke32(part + 64, c.colour ^ 0x02C4C4C4);
    call(kRun, part);
    EXPECT_EQ(peek32(part + 64), c.colour);
  }
  const auto runs = args_of("port_asm_run", 1);
  ASSERT_EQ(runs.size(), 3u * 16);
  for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(runs[k][0], kSites + 16 * k);
  EXPECT_EQ(called(), std::vector<uint32_t>(4, kRoutineA));
}

}  // namespace st14_tile_run_test
