// Stage 10's copies of the library families read the stage's own data: the
// flyer's bob table and its release off the grid, the lob shot's frame
// tables, the common effects' private bytes, the rising particles' routine
// tables by emitter or particle, and the flag model's texture squares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st10_library_test {

constexpr uint32_t kFlyerMoveStep = 0x80108834;
constexpr uint32_t kFlyerMain = 0x801084EC;
constexpr uint32_t kBob = 0x801146F8;
constexpr uint32_t kFlyerModes = 0x801146E8;
constexpr uint32_t kLobShotInit = 0x8010A700;
constexpr uint32_t kLobShotMain = 0x8010A664;
constexpr uint32_t kLobShotStates = 0x801148C0;
constexpr uint32_t kFrames = 0x801148A8, kFramesAlt = 0x801148B4;
constexpr uint32_t kFrameCounter = 0x1F800002;
constexpr uint32_t kFlyer = 0x8009F108;
constexpr uint32_t kShot = 0x8009CF88;
constexpr uint32_t kFx = 0x800A3B40;
constexpr uint32_t kElsewhere = 0x801E0100;

class St10LibraryTest : public port_test::StageLibraryTest {
 protected:
  St10LibraryTest() : StageLibraryTest({&q5_st10::kModule}) {
    load(&q5_st10::kModule);
    for (const char* quiet : {"func_8002FEA4", "func_80031824", "func_800341BC", "func_80037738",
                              "func_8002CA10", "func_80049C24", "func_8002C8CC", "func_80032488",
                              "func_800322A8", "func_80031988", "func_8002F9C4", "RotMatrixY"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048DAC", [this](const port_test::import_call&) { return off_grid; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 1000u; });
  }
  uint32_t off_grid = 0;
};

TEST_F(St10LibraryTest, FlyerBobsByTheFrameCounterAndLeavesTheGridWithoutAHeightWrite) {
  for (uint32_t i = 0; i < 8; ++i) poke16(kBob + 2 * i, 10 * i);
  const struct {
    uint32_t counter, off_grid;
    int32_t y;
    bool released;
  } cases[] = {{0x0005, 0, 750, false}, {0x000D, 0, 750, false}, {0x1232, 0, 720, false},
               {0x0005, 1, 700, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    import_calls.clear();
    fill(kFlyer, 960, 0);
    poke16(kFlyer + 22, 700);
    poke32(kFlyer + 32, 0x02BC0000);
    poke16(kFrameCounter, c.counter);
    off_grid = c.off_grid;
    call(kFlyerMoveStep, kFlyer);
    EXPECT_EQ(peek_s16(kFlyer + 22), c.y);
    EXPECT_EQ(peek32(kFlyer + 32), 0x02BC0000u);  // the 16.16 y is never clamped
    EXPECT_EQ(calls_of("func_80031824").size(), c.released ? 1u : 0u);
  }
  poke8(kFlyer + 8, 2);
  poke32(kFlyerModes + 8, kElsewhere);
  call(kFlyerMain, kFlyer);
  ASSERT_FALSE(address_calls.empty());
  EXPECT_EQ(address_calls[0].address, kElsewhere);
}

TEST_F(St10LibraryTest, LobShotFramesFromTheTableItsFlagBit3Picks) {
  for (uint32_t k = 0; k < 6; ++k) {
    poke16(kFrames + 2 * k, 0x1110);
    poke16(kFramesAlt + 2 * k, 0xC080);
  }
  const struct {
    uint32_t flags, frame, size;
  } cases[] = {{0x03, 0x1110, 16}, {0x0B, 0xC080, 16}, {0x01, 0x1110, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    fill(kShot, 268, 0);
    poke8(kShot, 1);
    poke8(kShot + 15, c.flags);
    call(kLobShotInit, kShot);
    EXPECT_EQ(peek16(kShot + 150), c.frame);
    EXPECT_EQ(peek16(kShot + 152), c.size);
  }
  poke8(kShot + 8, 2);
  poke32(kLobShotStates + 8, kElsewhere);
  call(kLobShotMain, kShot);
  ASSERT_FALSE(address_calls.empty());
  EXPECT_EQ(address_calls.back().address, kElsewhere);
}

TEST_F(St10LibraryTest, CommonEffectsReadTheModulesPrivateBytes) {
  const struct {
    uint32_t kind, size, growth;
  } rings[] = {{0, 32, 8}, {1, 32, 8}, {2, 8, 2}};
  for (const auto& c : rings) {
    SCOPED_TRACE(c.kind);
    fill(kFx, 72, 0);
    poke8(kFx + 3, 3);
    poke8(kFx + 12, c.kind);
    call(0x8010EB64, kFx);
    EXPECT_EQ(peek16(kFx + 36), c.size);
    EXPECT_EQ(peek8(kFx + 12), c.growth);
    EXPECT_EQ(peek8(kFx + 8), 4u);
    EXPECT_EQ(peek8(kFx + 9), 12u);
  }
  const struct {
    uint32_t kind, colour, step;
  } glows[] = {{0, 0x2E000080, 0x0008}, {1, 0x2E008000, 0x0800}, {2, 0x2E008080, 0x0808}};
  for (const auto& c : glows) {
    SCOPED_TRACE(c.kind);
    fill(kFx, 72, 0);
    poke8(kFx, 1);
    poke8(kFx + 12, c.kind);
    call(0x8010EE58, kFx);
    EXPECT_EQ(peek16(kFx + 38), c.step);
    EXPECT_EQ(peek16(kFx + 36), 6u);
    EXPECT_EQ(peek32(kFx + 24), c.colour + c.step);
  }
  // Subtype 0: size 48, then 56 and 64 while dimming, released on the third call.
  fill(kFx, 72, 0);
  poke8(kFx, 1);
  call(0x8010EB64, kFx);
  EXPECT_EQ(peek16(kFx + 36), 48u);
  EXPECT_EQ(peek32(kFx + 24), 0x2E808080u);
  for (uint32_t size : {56u, 64u}) {
    call(0x8010EDF4, kFx);
    EXPECT_EQ(peek16(kFx + 36), size);
  }
  EXPECT_EQ(peek32(kFx + 24), 0x2E404040u);
  EXPECT_TRUE(calls_of("func_80031988").empty());
  call(0x8010EDF4, kFx);
  EXPECT_EQ(calls_of("func_80031988").size(), 1u);
  // The class routine runs the state of +8 from 0x80114A80.
  address_calls.clear();
  poke8(kFx + 8, 3);
  poke32(0x80114A80 + 12, kElsewhere);
  call(0x8010EB28, kFx);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kElsewhere);
}

TEST_F(St10LibraryTest, RisingParticlesRunTheEmitterOrParticleRoutineOfTheirKind) {
  const struct {
    uint32_t particle, kind, table;
  } cases[] = {{0, 2, 0x80114A60}, {1, 2, 0x80114A70}, {1, 3, 0x80114A70}};
  for (const auto& c : cases) {
    address_calls.clear();
    fill(kFx, 72, 0);
    poke8(kFx + 3, c.kind);
    poke8(kFx + 13, c.particle);
    poke32(c.table + 4 * c.kind, kElsewhere + 4 * c.kind);
    call(0x8010E264, kFx);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kElsewhere + 4 * c.kind);
  }
}

TEST_F(St10LibraryTest, FlagModelTakesItsSubtypesTextureSquare) {
  constexpr uint32_t kPolygons = 0x800A1000;
  answer_import("func_8002D22C", [](const port_test::import_call&) { return kPolygons; });
  const struct {
    uint32_t subtype, u0, v0;
  } cases[] = {{0, 208, 160}, {1, 208, 208}, {2, 160, 144}, {3, 208, 112}};
  const uint32_t entries[] = {0, 4, 12, 16, 24, 28, 36, 40};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    fill(kPolygons, 48, 0);
    fill(0x800A2000, 80, 0);
    poke8(0x800A2000 + 3, c.subtype);
    call(0x8010B79C, 0x800A2000);
    uint32_t umin = 255, umax = 0, vmin = 255, vmax = 0;
    for (uint32_t e : entries)
      for (uint32_t pair = 0; pair < 4; pair += 2) {
        umin = std::min(umin, peek8(kPolygons + e + pair));
        umax = std::max(umax, peek8(kPolygons + e + pair));
        vmin = std::min(vmin, peek8(kPolygons + e + pair + 1));
        vmax = std::max(vmax, peek8(kPolygons + e + pair + 1));
      }
    EXPECT_EQ(umin, c.u0);
    EXPECT_EQ(umax, c.u0 + 47);
    EXPECT_EQ(vmin, c.v0);
    EXPECT_EQ(vmax, c.v0 + 47);
  }
  // A subtype above 3 keeps the model's own words.
  fill(kPolygons, 48, 0x5A);
  fill(0x800A2000, 80, 0);
  poke8(0x800A2000 + 3, 4);
  call(0x8010B79C, 0x800A2000);
  EXPECT_EQ(peek32(kPolygons), 0x5A5A5A5Au);
}

// A short particle (life 8) shows 32, 64 and 96 in turn before it goes; a
// cell offset that reads negative as a signed byte no longer steps.
TEST_F(St10LibraryTest, ShortRisingParticleStepsItsCellTwice) {
  answer_import("rand", [](const port_test::import_call&) { return 0u; });
  const struct {
    uint8_t cell;
    std::vector<uint32_t> shown;
  } cases[] = {{32, {32, 64, 96}}, {0x80, {0x80}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    import_calls.clear();
    fill(kFx, 72, 0);
    poke8(kFx + 0, 3);
    poke8(kFx + 13, 1);
    poke8(kFx + 14, 8);
    poke8(kFx + 34, c.cell);
    poke32(kFx + 24, 0x2E404040);
    std::vector<uint32_t> shown{peek8(kFx + 34)};
    for (int frame = 0; frame < 12 && calls_of("func_80031988").empty(); ++frame) {
      call(0x8010E3C8, kFx);
      if (peek8(kFx + 34) != shown.back()) shown.push_back(peek8(kFx + 34));
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(calls_of("func_80031988").size(), 1u);
  }
}

// Subtypes 2 and 4 start at 40 and shrink by 8 (2 dims by 16 a frame, 4
// keeps its colour), released on the sixth call; subtype 3 of colour kind
// 2 grows by 2 for twelve frames and goes on the thirteenth.
TEST_F(St10LibraryTest, CommonEffectsShrinkAndExpandToTheirRelease) {
  const struct {
    uint32_t subtype, kind, routine;
    int calls_to_release;
    uint32_t size_after_first;
    uint32_t colour_after_first;
  } cases[] = {
      {2, 0, 0x8010EF3C, 6, 32, 0x2E000070},
      {4, 0, 0x8010EF3C, 6, 32, 0x2E000080},
      {3, 2, 0x8010EF90, 13, 10, 0x2E767676},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    import_calls.clear();
    fill(kFx, 72, 0);
    poke8(kFx, 1);
    poke8(kFx + 3, c.subtype);
    poke8(kFx + 12, c.kind);
    call(0x8010EB64, kFx);
    int calls = 0;
    while (calls_of("func_80031988").empty() && calls < 20) {
      call(c.routine, kFx);
      if (++calls == 1) {
        EXPECT_EQ(peek16(kFx + 36), c.size_after_first);
        EXPECT_EQ(peek32(kFx + 24), c.colour_after_first);
      }
    }
    EXPECT_EQ(calls, c.calls_to_release);
  }
}

}  // namespace st10_library_test
