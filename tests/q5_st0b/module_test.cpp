// The lake stage's module as the game finds it: its 92 bytes of private
// data and its globals, its entries inside its code range, and calls that
// no entry binds (below the first entry, or with another stage loaded)
// going on to the interpreter.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "port/core/binding/overlays.h"
#include "tests/q5_st0b/st0b_fixture.h"

namespace module_test {

using st0b_fixture::St0bTest;

TEST_F(St0bTest, PrivateDataHoldsSparkPointsAltitudesEffectBytesAndColours) {
  std::vector<int16_t> points;
  for (uint32_t i = 0; i < 32; ++i) points.push_back(int16_t(peek16(0x80800000 + 2 * i)));
  EXPECT_EQ(points, (std::vector<int16_t>{-184, -100, -500, 0, 100,  -700, 200,  0,
                                          220,  -120, -10,  0, -180, -200, 250,  0,
                                          130,  -150, -300, 0, -220, -420, -220, 0,
                                          -200, -400, -300, 0, -41,  -800, 120,  0}));
  std::vector<int16_t> heights;
  for (uint32_t i = 0; i < 5; ++i) heights.push_back(int16_t(peek16(0x80800040 + 2 * i)));
  EXPECT_EQ(heights, (std::vector<int16_t>{-2197, -3000, -3400, -2800, -3500}));
  EXPECT_EQ(bytes(0x8080004A, 6), (std::vector<uint8_t>{0x20, 0x20, 0x08, 0x08, 0x08, 0x02}));
  EXPECT_EQ(words(0x80800050, 3), (std::vector<uint32_t>{0x2E000080, 0x2E008000, 0x2E008080}));
  EXPECT_EQ(bytes(0x8080005C, 4), (std::vector<uint8_t>{0, 0, 0, 0})) << "92 bytes, no more";
}

TEST_F(St0bTest, GlobalsStartAsTheOverlayWasBuilt) {
  const port::module_def& d = q5_st0b::kModule;
  EXPECT_EQ(std::vector<uint32_t>(d.globals, d.globals + 8),
            (std::vector<uint32_t>{0x80800060, 0x80800000, 0x8080005C, 0x80800060, 0x80800060,
                                   0x80800000, 0x80800060, 0x80E20000}));
}

TEST_F(St0bTest, EntriesLieInTheCodeRangeOnceEach) {
  const port::fn_entry* rows = q5_st0b::kModule.table.sorted();
  std::set<uint32_t> seen;
  for (size_t i = 0; i < q5_st0b::kModule.table.size(); ++i) {
    EXPECT_GE(rows[i].address, 0x8010037Cu);
    EXPECT_LE(rows[i].address, 0x80118D40u);
    EXPECT_TRUE(seen.insert(rows[i].address).second) << std::hex << rows[i].address;
  }
  EXPECT_EQ(q5_st0b::kModule.table.size(), 433u) << "one entry per routine of the stage";
  EXPECT_EQ(overlay_descriptor(overlay_index("q5_st0b"))->end_address, 0x80118D44u);
}

TEST_F(St0bTest, CallsNoEntryBindsGoOnToTheInterpreter) {
  for (uint32_t a : {0x80100000u, 0x80100378u}) {
    address_calls.clear();
    expect_calls({{a, {}}});
    call(a);
    EXPECT_EQ(called(), std::vector<uint32_t>{a}) << std::hex << a;
  }
  // Another stage's code at the load address: even the start-up entry is
  // not this module's.
  const std::array<uint32_t, 16> other = image_words(0x0A);
  for (uint32_t i = 0; i < 16; ++i) poke32(0x80100000 + 4 * i, other[i]);
  address_calls.clear();
  fill_pattern(0x1F800058, 24);
  expect_calls({{0x8010037C, {}}});
  call(0x8010037C);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x8010037C});
  EXPECT_TRUE(pattern_except(0x1F800058, 24, {})) << "the room's words are not installed";
}

}  // namespace module_test

namespace module_test {

// Two routines that each take a frame, the outer calling the inner by
// address: the inner frame lies below the outer one, and the stack pointer
// is back where it was afterwards.
TEST_F(St0bTest, NestedFramesRestoreTheStackPointer) {
  constexpr uint32_t kSwimmer = 0x8009F108;
  // The swimmer's bytes are not this case's (its own cases state them on a
  // patterned work): a cleared work keeps the frames' path plain.
  fill(kSwimmer, 960, 0);
  poke8(kSwimmer + 8, 1);
  poke32(0x8011B404 + 4, 0x8010C3B0);  // mode 1: the spit, as a test of frames
  record({"Sound_call2", "func_80032488", "func_800322A8", "func_80030058", "func_80030150",
          "func_800341BC"});
  uint32_t outer = 0, inner = 0;
  answer_import("rand", [&](const port_test::import_call&) {
    outer = m()->globals[0];  // the stack pointer handed over from inside the swimmer's frame
    return 0u;
  });
  answer_import("func_800310CC", [&](const port_test::import_call& c) {
    inner = c.args[0];
    return 0u;
  });
  const uint32_t sp = m()->globals[0];
  calls_not_stated("a test of the frames: the swimmer's and the spit's calls are their own cases'");
  effects_not_stated("a test of the frames: the swimmer's and the spit's fields are their own cases'");
  call(0x8010B4BC, kSwimmer);
  EXPECT_LT(outer, sp);
  EXPECT_EQ(inner, outer - 32) << "the spit's 32 bytes below the swimmer's frame";
  EXPECT_EQ(m()->globals[0], sp);
}

}  // namespace module_test
