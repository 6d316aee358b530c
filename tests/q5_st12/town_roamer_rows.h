// The town roamer's two class routines and its look setters, run on one
// stage's copies at their own console addresses: the frame's previous
// position kept, the routine of the subtype or state table called with the
// work, the shadow added only by the subtype form, the part bytes written
// and nothing beside them. A stage's test file instantiates the cases with
// its copy's addresses.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/overlay_harness.h"

namespace town_roamer_rows {

constexpr uint32_t kWork = 0x8009F4C8;  // 960-byte pool, slot 1
constexpr uint8_t kPattern = 0xA7;
// The two routines of each table (the subtype table lies 8 bytes before the
// state table): addresses no module serves, so the calls are recorded with
// their words.
constexpr uint32_t kSubtypeRoutines[] = {0x801A0010, 0x801A0020};
constexpr uint32_t kStateRoutines[] = {0x801A0110, 0x801A0120};

struct roamer_copy {
  const char* stage;
  const port::module_def* module;
  uint32_t main, main2, flight_part, ground_parts;
  uint32_t subtypes, states;
};
inline void PrintTo(const roamer_copy& c, std::ostream* os) { *os << c.stage; }

class TownRoamerRows : public port_test::OverlayTest,
                       public testing::WithParamInterface<roamer_copy> {
 protected:
  TownRoamerRows() : OverlayTest({GetParam().module}) {
    load(GetParam().module);
    answer_import("func_8002C8CC", [](const port_test::import_call&) { return 0u; });
    for (size_t i = 0; i < 2; ++i) {
      poke32(GetParam().subtypes + 4 * i, kSubtypeRoutines[i]);
      poke32(GetParam().states + 4 * i, kStateRoutines[i]);
    }
    fill(kWork, 960, kPattern);
    // The frame's position, 16.16 position and angles: every byte its own.
    for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 20 + i, 0x10 + i);
    for (uint32_t i = 0; i < 8; ++i) poke8(kWork + 84 + i, 0x40 + i);
  }

  // The previous position: +44 from +20, +52 from +28, +60 from +36 and
  // +92 from +84, 8 bytes each.
  void expect_previous_kept() {
    for (uint32_t i = 0; i < 24; ++i) EXPECT_EQ(peek8(kWork + 44 + i), 0x10 + i) << "byte " << i;
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(peek8(kWork + 92 + i), 0x40 + i) << "byte " << i;
  }
  std::vector<uint32_t> routines_called() {
    std::vector<uint32_t> out;
    for (const port_test::address_call& c : address_calls) {
      out.push_back(c.address);
      EXPECT_EQ(c.args[0], kWork);
    }
    return out;
  }
};

// The subtype form picks by +3 and adds the shadow (12, 512, 0) while bit 1
// of +0 is set; the state form picks by +8 and never adds one.
TEST_P(TownRoamerRows, TheClassRoutinesKeepThePositionRunTheirTablesRowAndTheShadow) {
  const struct {
    const char* what;
    bool by_state;
    uint32_t subtype, state, flags;
    uint32_t routine;
    size_t shadows;
  } cases[] = {
      {"walker, drawn", false, 0, 1, 0x02, kSubtypeRoutines[0], 1},
      {"talker, drawn", false, 1, 0, 0xFF, kSubtypeRoutines[1], 1},
      {"talker, not drawn", false, 1, 0, 0xFD, kSubtypeRoutines[1], 0},
      {"in flight, state 1", true, 0, 1, 0x02, kStateRoutines[1], 0},
      {"in flight, state 0", true, 1, 0, 0xFF, kStateRoutines[0], 0},
  };
  const roamer_copy& copy = GetParam();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(kWork + 0, c.flags);
    poke8(kWork + 3, c.subtype);
    poke8(kWork + 8, c.state);
    fill(kWork + 44, 24, kPattern);
    fill(kWork + 92, 8, kPattern);
    address_calls.clear();
    import_calls.clear();
    call(c.by_state ? copy.main2 : copy.main, kWork);
    expect_previous_kept();
    EXPECT_EQ(routines_called(), std::vector<uint32_t>{c.routine});
    const std::vector<port_test::import_call> shadows = calls_of("func_8002C8CC");
    ASSERT_EQ(shadows.size(), c.shadows);
    if (c.shadows) {
      EXPECT_EQ(shadows[0].args[0], kWork);
      EXPECT_EQ(shadows[0].args[1], 12u);
      EXPECT_EQ(shadows[0].args[2], 512u);
      EXPECT_EQ(shadows[0].args[3], 0u);
    }
    EXPECT_EQ(peek8(kWork + 8), c.state);
    EXPECT_EQ(peek8(kWork + 3), c.subtype);
  }
}

// Any non-zero flag hides the parts (0), a zero flag shows them (0xFF); the
// ground setter writes +255 and +259, the flight setter +263, nothing else.
TEST_P(TownRoamerRows, TheLookSettersShowOrHideTheirOwnPartBytes) {
  const roamer_copy& copy = GetParam();
  const struct {
    uint32_t flag, value;
  } flags[] = {{0, 0xFF}, {1, 0}, {0x100, 0}, {0x80000000u, 0}};
  for (const auto& f : flags) {
    for (bool ground : {true, false}) {
      SCOPED_TRACE(testing::Message() << (ground ? "ground" : "flight") << " flag " << std::hex
                                      << f.flag);
      fill(kWork + 248, 24, kPattern);
      call(ground ? copy.ground_parts : copy.flight_part, kWork, f.flag);
      for (uint32_t off = 248; off < 272; ++off) {
        const bool written = ground ? (off == 255 || off == 259) : off == 263;
        EXPECT_EQ(peek8(kWork + off), written ? f.value : kPattern) << "+" << off;
      }
    }
  }
}

}  // namespace town_roamer_rows
