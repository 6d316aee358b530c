// An overlay's description built from its steps: the common part (name,
// files, imports past the stand-in row, folders, load address, every layout
// global at the region's base and the memory's end last), then each of the
// module's own steps in order: a data block with the layout past it, data
// segments alone, a built layout, a stack pointer, inline-assembly sites.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_module.h"

namespace overlay_module_steps_test {

namespace {

void no_files(port::fn_registry&) {}
void no_sites(port::asm_site_list&) {}
uint32_t stub(module_instance*, const uint32_t*) { return 0; }

const port::import_stub_info kRows[] = {
    {},
    {"Sce_a", 0x8001DA8C, 2, &stub},
    {"Sce_b", 0x8001DCD0, 0, &stub},
};
const char* const kFolders[] = {"q5_st2f", "q5_st2f_1A2B4"};

// A 13-byte block of a pattern (odd length, so an end rounded to words or a
// size taken from elsewhere shows), placed off the region's base.
constexpr uint8_t kBytes[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                              0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD};
const port::data_segment kTwoSegments[] = {
    {0x80A40010, kBytes, 5},
    {0x80A40100, kBytes + 5, 8},
};
constexpr uint32_t kBuilt[] = {0x80A40060, 0x80A40000, 0x80A4005C, 0x80A40064,
                               0x80A40068, 0x80A4006C, 0x80A40070};

constexpr uint32_t kLoad = 0x80100000;
constexpr uint32_t kRegion = 0x80A40000;

template <typename... Steps>
constexpr port::module_def described(Steps... steps) {
  return overlay::describe("q5_st2f", kLoad, kRegion, no_files, kRows, kFolders, steps...);
}

void expect_globals(const port::module_def& d, std::initializer_list<uint32_t> want) {
  ASSERT_EQ(want.size(), size_t(kModuleGlobals));
  int i = 0;
  for (uint32_t w : want) {
    EXPECT_EQ(d.globals[i], w) << "global " << i;
    ++i;
  }
}

TEST(OverlayModuleSteps, TheCommonPartNamesTheModuleAndSkipsTheStandInImportRow) {
  const port::module_def d = described();
  EXPECT_STREQ(d.name, "q5_st2f");
  EXPECT_EQ(d.register_files, &no_files);
  EXPECT_EQ(d.load_address, 0x80100000u);
  EXPECT_EQ(d.memory_pages, 0u);
  ASSERT_EQ(d.import_count, 2u);
  EXPECT_STREQ(d.imports[0].name, "Sce_a");
  EXPECT_EQ(d.imports[0].address, 0x8001DA8Cu);
  EXPECT_EQ(d.imports[1].address, 0x8001DCD0u);
  ASSERT_EQ(d.folder_count, 2u);
  EXPECT_STREQ(d.folders[1], "q5_st2f_1A2B4");
  EXPECT_EQ(d.segment_count, 0u);
  EXPECT_EQ(d.register_sites, nullptr);
  expect_globals(d, {0x80A40000, 0x80A40000, 0x80A40000, 0x80A40000, 0x80A40000, 0x80A40000,
                     0x80A40000, 0x80E20000});
}

TEST(OverlayModuleSteps, ABlockLiesAtItsAddressAndTheLayoutStartsPastIt) {
  const port::module_def d = described(overlay::block<0x80A40024, kBytes>);
  ASSERT_EQ(d.segment_count, 1u);
  EXPECT_EQ(d.segments[0].address, 0x80A40024u);
  EXPECT_EQ(d.segments[0].size, 13u);
  EXPECT_EQ(d.segments[0].bytes, kBytes);
  expect_globals(d, {0x80A40031, 0x80A40031, 0x80A40031, 0x80A40031, 0x80A40031, 0x80A40031,
                     0x80A40031, 0x80E20000});
}

TEST(OverlayModuleSteps, LaterStepsOverrideEarlierOnesAndTheMemoryEndStays) {
  struct step_case {
    const char* what;
    port::module_def d;
    uint32_t globals[kModuleGlobals];
  };
  const step_case cases[] = {
      {"a stack above a block",
       described(overlay::block<0x80A40024, kBytes>, overlay::stack_at<0x80A40040>),
       {0x80A40040, 0x80A40031, 0x80A40031, 0x80A40031, 0x80A40031, 0x80A40031, 0x80A40031,
        0x80E20000}},
      {"a built layout",
       described(overlay::segments<kTwoSegments>, overlay::layout<kBuilt>),
       {0x80A40060, 0x80A40000, 0x80A4005C, 0x80A40064, 0x80A40068, 0x80A4006C, 0x80A40070,
        0x80E20000}},
      {"segments alone keep the region's base",
       described(overlay::segments<kTwoSegments>),
       {0x80A40000, 0x80A40000, 0x80A40000, 0x80A40000, 0x80A40000, 0x80A40000, 0x80A40000,
        0x80E20000}},
      {"a layout end after a stack replaces it",
       described(overlay::stack_at<0x80A40040>, overlay::layout_at<0x80A41234>),
       {0x80A41234, 0x80A41234, 0x80A41234, 0x80A41234, 0x80A41234, 0x80A41234, 0x80A41234,
        0x80E20000}},
  };
  for (const step_case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < kModuleGlobals; ++i) EXPECT_EQ(c.d.globals[i], c.globals[i]) << i;
  }
}

TEST(OverlayModuleSteps, SegmentsAndSitesKeepEveryPlaceTheyName) {
  const port::module_def d =
      described(overlay::segments<kTwoSegments>,
                overlay::sites<no_sites, 0x80A412CC, 0x80A415CC, 0x80A40200>);
  ASSERT_EQ(d.segment_count, 2u);
  EXPECT_EQ(d.segments[1].address, 0x80A40100u);
  EXPECT_EQ(d.segments[1].size, 8u);
  EXPECT_EQ(d.segments[1].bytes[0], 0x66);
  EXPECT_EQ(d.register_sites, &no_sites);
  EXPECT_EQ(d.site_area.base, 0x80A412CCu);
  EXPECT_EQ(d.site_area.end, 0x80A415CCu);
  EXPECT_EQ(d.site_area.text_base, 0x80A40200u);
}

}  // namespace

}  // namespace overlay_module_steps_test
