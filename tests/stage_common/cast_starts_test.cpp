// The animation starts of the event casts (once per behaviour, or once and
// then a tick every call) and the scene spawn that repeats while its
// record's word is clear, in every copy.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace cast_starts_test {

namespace {

constexpr uint32_t kWork = 0x8009F108;  // a 960-byte work
constexpr uint32_t kRecord = 0x801E0400;

class CastStartsTest : public port_test::StageLibraryTest {
 protected:
  CastStartsTest()
      : StageLibraryTest({&q5_st00::kModule, &q5_st07::kModule, &q5_st0b::kModule,
                          &q5_st15::kModule, &q5_st16::kModule, &q5_st17::kModule,
                          &q5_st18::kModule, &q5_st19::kModule, &q5_st1a::kModule}) {
    answer_import("func_800322A8", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80032488", [](const port_test::import_call&) { return 0x7Au; });
    answer_import("func_8001EAE8", [](const port_test::import_call&) { return 0x800A0000u; });
  }

  std::vector<uint32_t> started() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_800322A8")) {
      EXPECT_EQ(c.args[0], kWork);
      out.push_back(c.args[1]);
    }
    return out;
  }
};

struct start_row {
  const port::module_def* module;
  uint32_t entry;
  uint32_t anim;
  bool ticks;  // the start-run form: an animation tick in every call
};

// Entered with sub-state 0 a start plays its animation and counts the
// sub-state on; the next call in the same behaviour leaves the animation alone. The start-run
// form ticks the animation in both calls, the first one included.
TEST_F(CastStartsTest, EachStartPlaysItsAnimationOncePerSubState) {
  const start_row rows[] = {
      {&q5_st00::kModule, 0x8010ED88, 0, false}, {&q5_st00::kModule, 0x8010F260, 0, false},
      {&q5_st07::kModule, 0x80102760, 0, false}, {&q5_st07::kModule, 0x80102C80, 0, false},
      {&q5_st07::kModule, 0x80103034, 0, false}, {&q5_st07::kModule, 0x8010351C, 0, false},
      {&q5_st07::kModule, 0x80103F90, 0, false}, {&q5_st0b::kModule, 0x8010E854, 0, false},
      {&q5_st15::kModule, 0x80101A6C, 0, false},
      {&q5_st07::kModule, 0x801027AC, 1, false}, {&q5_st07::kModule, 0x80103568, 1, false},
      {&q5_st07::kModule, 0x801035B4, 1, false}, {&q5_st07::kModule, 0x80103FDC, 1, false},
      {&q5_st07::kModule, 0x80104158, 1, false}, {&q5_st0b::kModule, 0x8010B470, 1, false},
      {&q5_st15::kModule, 0x80101064, 1, false}, {&q5_st15::kModule, 0x801015A0, 1, false},
      {&q5_st18::kModule, 0x801016B8, 1, false},
      {&q5_st07::kModule, 0x80103600, 2, false}, {&q5_st07::kModule, 0x80104028, 2, false},
      {&q5_st07::kModule, 0x801041A4, 2, false}, {&q5_st0b::kModule, 0x8010B288, 2, false},
      {&q5_st15::kModule, 0x801010B0, 2, false}, {&q5_st15::kModule, 0x801015EC, 2, false},
      {&q5_st18::kModule, 0x80101704, 2, false},
      {&q5_st00::kModule, 0x8010EFB8, 19, false}, {&q5_st18::kModule, 0x80100C58, 19, false},
      {&q5_st16::kModule, 0x80101210, 1, true}, {&q5_st19::kModule, 0x80113BDC, 1, true},
      {&q5_st19::kModule, 0x801151B8, 1, true},
  };
  for (const start_row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.module->name << " 0x" << std::hex << r.entry);
    import_calls.clear();
    load(r.module);
    fill(kWork, 960, 0);
    poke8(kWork + 11, 0x5C);
    // The animation started once from the step's first sight, then ticked
    // where the start ticks; the step byte +10 taken.
    std::vector<port_test::expected_call> starts{{"func_800322A8", {kWork, r.anim}}};
    const std::vector<port_test::expected_call> ticks =
        r.ticks ? std::vector<port_test::expected_call>{{"func_80032488", {kWork}}}
                : std::vector<port_test::expected_call>{};
    starts.insert(starts.end(), ticks.begin(), ticks.end());
    expect_calls(starts);
    expect_effect(kWork, {{10, 1, 1}});
    const uint32_t first = call(r.entry, kWork);
    EXPECT_EQ(started(), std::vector<uint32_t>{r.anim});
    EXPECT_EQ(peek8(kWork + 10), 1u);
    EXPECT_EQ(peek8(kWork + 11), 0x5Cu) << "only the step byte counts";
    EXPECT_EQ(calls_of("func_80032488").size(), r.ticks ? 1u : 0u);
    import_calls.clear();
    expect_calls(ticks);
    expect_effect(kWork, {});
    const uint32_t again = call(r.entry, kWork);
    EXPECT_TRUE(started().empty()) << "an equal sub-state step does not restart";
    EXPECT_EQ(peek8(kWork + 10), 1u);
    EXPECT_EQ(calls_of("func_80032488").size(), r.ticks ? 1u : 0u);
    if (r.ticks) {
      EXPECT_EQ(first, 0x7Au);
      EXPECT_EQ(again, 0x7Au);
      EXPECT_EQ(calls_of("func_80032488")[0].args[0], kWork);
    }
  }
}

// Every call spawns from the copy's own record while the word +16 is 0;
// once it is set nothing is spawned.
TEST_F(CastStartsTest, TheSceneSpawnRepeatsWhileItsWordIsClear) {
  const struct {
    const port::module_def* module;
    uint32_t entry;
    uint32_t record;
  } rows[] = {
      {&q5_st17::kModule, 0x801188C0, 0x80121AA8},
      {&q5_st17::kModule, 0x80119700, 0x80122074},
      {&q5_st17::kModule, 0x80119738, 0x80122060},
      {&q5_st1a::kModule, 0x80105DA0, 0x80130610},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.module->name << " 0x" << std::hex << r.entry);
    import_calls.clear();
    load(r.module);
    fill(kRecord, 20, 0);
    for (int i = 0; i < 2; ++i) {
      expect_calls({{"func_8001EAE8", {r.record}}});
      call(r.entry, kRecord);
    }
    const std::vector<port_test::import_call> spawns = calls_of("func_8001EAE8");
    ASSERT_EQ(spawns.size(), 2u);
    EXPECT_EQ(spawns[0].args[0], r.record);
    EXPECT_EQ(spawns[1].args[0], r.record);
    EXPECT_EQ(peek32(kRecord + 16), 0u) << "the spawned work is not kept";
    import_calls.clear();
    poke32(kRecord + 16, 0x00010000);
    expect_calls({});
    call(r.entry, kRecord);
    EXPECT_TRUE(calls_of("func_8001EAE8").empty());
  }
}

}  // namespace

}  // namespace cast_starts_test
