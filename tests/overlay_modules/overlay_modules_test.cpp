// The overlay modules of the program as start-up installs them: where each
// loads and keeps its globals, its entries and end, its map; which compiled
// overlay a call into a shared load address reaches; and the import names
// of library copies in the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "port/core/binding/imports.h"
#include "port/core/binding/overlays.h"
#include "port/core/runtime/function_map.h"
#include "src/overlay_modules.h"
#include "tests/support/overlay_harness.h"

namespace overlay_modules_test {

namespace {

constexpr uint32_t kShotWork = 0x800BFB20;
constexpr uint32_t kRoutineA = 0x801E0100;
constexpr uint32_t kRoutineB = 0x801E0200;
constexpr uint32_t kClassTableWords = 0x1F800058;
constexpr uint32_t kRoomWork = 0x800989F8;

// The weapon modules' regions (their private data areas); a stage NN's is
// 0x806A0000 + 0x20000 x NN.
struct weapon_region {
  const char* name;
  uint32_t region;
};
constexpr weapon_region kWeaponRegions[] = {
    {"q5_shl02", 0x80540000}, {"q5_shl03", 0x80560000}, {"q5_shl04", 0x80520000},
    {"q5_shl05", 0x80580000}, {"q5_shl06", 0x805A0000}, {"q5_shl07", 0x805C0000},
    {"q5_shl08", 0x805E0000}, {"q5_shl09", 0x80600000}, {"q5_shl0a", 0x80680000},
    {"q5_shl0b", 0x80660000}, {"q5_shl0c", 0x80640000}, {"q5_shl0d", 0x80620000},
};

uint32_t expected_region(const std::string& name) {
  for (const weapon_region& w : kWeaponRegions)
    if (name == w.name) return w.region;
  if (name == "q5_sup") return 0x80A80000;
  return 0x806A0000 + 0x20000 * uint32_t(std::stoul(name.substr(5), nullptr, 16));
}

std::vector<const port::module_def*> every_overlay() {
  return {overlay_modules::kAll, overlay_modules::kAll + overlay_modules::kCount};
}

class OverlayModulesTest : public port_test::OverlayTest {
 protected:
  OverlayModulesTest()
      : OverlayTest({&q5_shl04::kModule, &q5_shl0c::kModule, &q5_st02::kModule,
                     &q5_st07::kModule}) {}
};

// Every module of the program, installed and bound as start-up does.
class AllOverlaysTest : public port_test::OverlayTest {
 protected:
  AllOverlaysTest() : OverlayTest(every_overlay()) {}
};

TEST_F(AllOverlaysTest, EveryModuleLoadsWhereItsKindLoadsAndKeepsItsGlobalsInItsRegion) {
  ASSERT_EQ(overlay_modules::kCount, 44u);
  for (const port::module_def* def : every_overlay()) {
    SCOPED_TRACE(def->name);
    const std::string name = def->name;
    const bool weapon = name.rfind("q5_shl", 0) == 0;
    const uint32_t load = weapon ? 0x800D8800 : name == "q5_sup" ? 0x801D8000 : 0x80100000;
    const uint32_t window_end = weapon ? 0x800F0000 : 0x801F0000;
    EXPECT_EQ(def->load_address, load);
    const int row = overlay_index(def->name);
    ASSERT_GE(row, 0);
    EXPECT_EQ(overlay_modules::kAll[row], def) << "the list keeps the table's order";

    // Entries in the window, ascending without a duplicate; the end one past
    // the highest (the load address for none); no fault of the map.
    const overlay_desc* d = overlay_descriptor(row);
    ASSERT_NE(d, nullptr);
    const port::fn_entry* rows = def->table.sorted();
    for (size_t i = 0; i < def->table.size(); ++i) {
      EXPECT_GE(rows[i].address, load);
      EXPECT_LT(rows[i].address, window_end);
      if (i > 0) {
        EXPECT_GT(rows[i].address, rows[i - 1].address);
      }
    }
    EXPECT_EQ(d->end_address,
              def->table.size() ? rows[def->table.size() - 1].address + 4 : load);
    EXPECT_EQ(port::function_map_faults(def), std::vector<std::string>{});

    // Globals at the region's base or past its data, the last the memory's
    // end; its data bytes copied into the region.
    const uint32_t region = expected_region(name);
    module_instance* inst = overlay(def);
    ASSERT_NE(inst, nullptr);
    uint32_t data_end = region;
    for (size_t i = 0; i < def->segment_count; ++i) {
      const port::data_segment& s = def->segments[i];
      EXPECT_GE(s.address, region);
      EXPECT_EQ(bytes(s.address, s.size), std::vector<uint8_t>(s.bytes, s.bytes + s.size));
      data_end = std::max(data_end, s.address + s.size);
    }
    for (int i = 0; i < kModuleGlobals - 1; ++i) {
      if (inst->globals[i] != region) { EXPECT_GE(inst->globals[i], data_end) << "global " << i; }
      EXPECT_LT(inst->globals[i], region + 0x20000) << "global " << i;
    }
    if (def->segment_count == 0) {
      EXPECT_EQ(inst->globals[0], region);
    }
    EXPECT_EQ(inst->globals[kModuleGlobals - 1], 0x80E20000u);
  }
}

// Two weapon modules at one load address: the one whose image is loaded
// answers 0x800D8804, each on its own state table.
TEST_F(OverlayModulesTest, TheLoadedWeaponModuleAnswersItsEntryOnItsTable) {
  poke32(0x800D90EC + 4, kRoutineA);  // q5_shl0c's table
  poke32(0x800D8C44 + 4, kRoutineB);  // q5_shl04's table
  poke8(kShotWork + 8, 1);
  load(&q5_shl0c::kModule);
  expect_calls({{kRoutineA, {kShotWork}}});
  call(0x800D8804, kShotWork);
  load(&q5_shl04::kModule);
  expect_calls({{kRoutineB, {kShotWork}}});
  call(0x800D8804, kShotWork);
  load(&q5_shl0c::kModule);
  expect_calls({{kRoutineA, {kShotWork}}});
  call(0x800D8804, kShotWork);
  ASSERT_EQ(address_calls.size(), 3u);
  EXPECT_EQ(address_calls[0].address, kRoutineA);
  EXPECT_EQ(address_calls[1].address, kRoutineB);
  EXPECT_EQ(address_calls[2].address, kRoutineA);
}

// Each stage's start-up writes its six class tables' addresses into the
// scratch words, and nothing else.
TEST_F(OverlayModulesTest, TheLoadedStageAnswersItsStartUp) {
  load(&q5_st02::kModule);
  fill_pattern(kClassTableWords, 24);
  expect_calls({});
  expect_effect(kClassTableWords, 24,
                {{0, 4, 0x801067A4}, {4, 4, 0x80106844}, {8, 4, 0x80106864},
                 {12, 4, 0x80106868}, {16, 4, 0x8010688C}, {20, 4, 0x801068A8}});
  call(0x80100048);
  load(&q5_st07::kModule);
  expect_calls({});
  expect_effect(kClassTableWords, 24,
                {{0, 4, 0x801054D4}, {4, 4, 0x80105584}, {8, 4, 0x801055B4},
                 {12, 4, 0x801055B8}, {16, 4, 0x801055F0}, {20, 4, 0x80105604}});
  call(0x80100048);
  EXPECT_TRUE(address_calls.empty());
}

// Where no compiled overlay stands for the code in memory, the call goes on
// to the interpreter (here: recorded as a call nothing served).
TEST_F(OverlayModulesTest, WithoutAMatchingOverlayTheCallReachesTheInterpreter) {
  enum class way { loaded, other_image, unset_row, compiled_off, past_the_end };
  const struct {
    const char* what;
    way how;
  } cases[] = {
      {"the loaded image", way::loaded},        {"a different image", way::other_image},
      {"an unset row", way::unset_row},         {"compiled overlays off", way::compiled_off},
      {"past the end", way::past_the_end},
  };
  const uint32_t end = overlay_descriptor(overlay_index("q5_st07"))->end_address;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t address = c.how == way::past_the_end ? end : 0x80100048;
    address_calls.clear();
    if (c.how == way::compiled_off) setenv("PORT_OVERLAY_NATIVE", "0", 1);
    rebind();
    unsetenv("PORT_OVERLAY_NATIVE");
    load(&q5_st07::kModule);
    if (c.how == way::other_image) poke32(0x80100000 + 60, 0x0BADC0DE);
    if (c.how == way::unset_row) overlay_unset_check(overlay_index("q5_st07"));
    fill(kClassTableWords, 24, 0);
    const bool compiled = c.how == way::loaded;
    if (compiled) {
      expect_calls({});
      also_writes(kClassTableWords, 24,
                  port_test::unstated{"the stage start-up's own test states the class table"});
    } else {
      expect_calls({{address, {}}});  // the call itself, handed on
    }
    call(address);
    forget_also_writes();
    EXPECT_EQ(peek32(kClassTableWords), compiled ? 0x801054D4u : 0u);
    ASSERT_EQ(address_calls.size(), compiled ? 0u : 1u);
    if (!compiled) {
      EXPECT_EQ(address_calls[0].address, address);
    }
  }
}

// A main module without compiled functions: every import of the overlays
// reaches the import dispatcher and its trace.
const port_test::test_module& bare_main() {
  static const port_test::test_module m({}, "bare main");
  return m;
}

uint32_t blank_seven() { return 7; }

class OverlayTraceTest : public port_test::OverlayTest {
 protected:
  OverlayTraceTest() : OverlayTest({&q5_st08::kModule, &q5_st0a::kModule}, bare_main().def()) {
    import_trace_reset();
    import_set_trace_clock(blank_seven);
    import_set_trace(true);
  }
  ~OverlayTraceTest() override {
    import_set_trace(false);
    import_set_trace_clock(nullptr);
    import_trace_reset();
  }
};

// The library copies call through their own module's stub: one first-call
// line for two copies in q5_st08, another for the copy in q5_st0a.
TEST_F(OverlayTraceTest, EachModulesCopiesCallThroughTheModulesOwnStub) {
  answer_import("func_8001DF10", [](const port_test::import_call&) { return 0u; });
  testing::internal::CaptureStderr();
  // Each spawns its stage's group and marks the room's work done.
  declare_work(kRoomWork, 12);
  load(&q5_st08::kModule);
  for (const auto& [entry, group] :
       {std::pair{0x80100A48u, 0x80112F90u}, std::pair{0x80100B48u, 0x80112F70u}}) {
    poke8(kRoomWork + 4, 0);
    expect_calls({{"func_8001DF10", {group}}});
    expect_effect(kRoomWork, {{4, 1, 255}});
    call(entry, kRoomWork);
  }
  load(&q5_st0a::kModule);
  poke8(kRoomWork + 4, 0);
  expect_calls({{"func_8001DF10", {0x80114EC8u}}});
  expect_effect(kRoomWork, {{4, 1, 255}});
  call(0x801006F4, kRoomWork);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: game64: running compiled q5_st08 overlay\n"
            "port: import: first call to func_8001DF10 at blank 7\n"
            "port: game64: running compiled q5_st0a overlay\n"
            "port: import: first call to func_8001DF10 at blank 7\n");
  ASSERT_EQ(calls_of("func_8001DF10").size(), 3u);
}

}  // namespace

}  // namespace overlay_modules_test
