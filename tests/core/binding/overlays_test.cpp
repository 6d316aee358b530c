#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "port/core/runtime/hook_addresses.h"
#include "src/kapu_vex.exe/imports.h"
#include "tests/core/binding/runtime_fixture.h"

namespace overlays_test {

using namespace runtime_test;

namespace {

constexpr uint32_t kWeaponLoad = 0x800D8800;
constexpr uint32_t kWeaponEntry = 0x800D8810;
constexpr uint32_t kWeaponImporter = 0x800D8820;
constexpr uint32_t kWeaponEnd = 0x800D8900;
constexpr uint32_t kStageLoad = 0x80100000;
constexpr uint32_t kStageEntry = 0x80100020;
constexpr uint32_t kMemoryEnd = 0x80E20000;
constexpr uint32_t kOverlayData = 0x100;  // bytes of data at the start of each region
constexpr uint32_t kFrame = 0x10;

// A weapon overlay's imports from the main module, stubs of its own.
namespace weapon_imports {
#define PORT_IMPORT(name, address, words) PORT_IMPORT_DEFINE(overlay_call_main, name, address, words)
PORT_IMPORT(func_8002FEA4, 0x8002FEA4, 4)
PORT_IMPORT(Main_add, 0x80030000, 2)
PORT_IMPORT(VSync, 0x80076A84, 1)
#undef PORT_IMPORT
}  // namespace weapon_imports

uint32_t g_overlay_sp_seen;
uint32_t g_overlay_sp_after_import;

uint32_t weapon_a(module_instance* m, uint32_t a0) {
  port::fn_frame f(m, kFrame);
  g_overlay_sp_seen = m->globals[0];
  return 0xA000 + a0;
}
uint32_t weapon_b(module_instance* m, uint32_t a0) {
  port::fn_frame f(m, kFrame);
  return 0xB000 + a0;
}
// Calls the main module three ways: an import stub of a compiled function, a
// call by address, and the hookable function's stub.
uint32_t weapon_importer(module_instance* m, uint32_t a0) {
  port::fn_frame f(m, kFrame);
  g_overlay_sp_seen = m->globals[0];
  uint32_t sum = weapon_imports::Main_add(m, a0, 1);
  g_overlay_sp_after_import = m->globals[0];
  sum += port::call_address(m, kMainAdd, 100, 0);
  weapon_imports::func_8002FEA4(m, 1, 2, 3, 4);
  return sum;
}
uint32_t stage_fn(module_instance* m) {
  port::fn_frame f(m);
  return 303;
}

void register_weapon_a(port::fn_registry& r) {
  r.add_file({PORT_FN(kWeaponEntry, weapon_a), PORT_FN(kWeaponImporter, weapon_importer)},
             "weapon_a.cpp");
}
void register_weapon_b(port::fn_registry& r) {
  r.add_file({PORT_FN(kWeaponEntry, weapon_b)}, "weapon_b.cpp");
}
void register_stage(port::fn_registry& r) {
  r.add_file({PORT_FN(kStageEntry, stage_fn)}, "stage.cpp");
}

const uint8_t kDataBytes[4] = {0xDE, 0xAD, 0xBE, 0xEF};

// A synthetic overlay whose data and globals sit at the start of its region.
struct synthetic_overlay {
  port::data_segment segment;
  port::module_def def;
  overlay_desc desc;
  uint32_t words[kOverlayCheckWords];

  synthetic_overlay(const char* name, uint32_t load, uint32_t end, void (*files)(port::fn_registry&),
                    uint32_t word_base) {
    uint32_t region = overlay_region_base(overlay_index(name));
    segment = {region, kDataBytes, sizeof kDataBytes};
    def.name = name;
    def.register_files = files;
    def.memory_pages = 0;
    for (int i = 0; i < kModuleGlobals - 1; ++i) def.globals[i] = region + kOverlayData;
    def.globals[kModuleGlobals - 1] = kMemoryEnd;
    def.segments = &segment;
    def.segment_count = 1;
    def.call_by_address = overlay_module_call_by_address;
    for (int i = 0; i < kOverlayCheckWords; ++i) words[i] = word_base + uint32_t(i);
    desc = {name, load, end, overlay_check_value(words), &def};
  }
};

class OverlayTest : public RuntimeTest {
 protected:
  OverlayTest()
      : weapon_a_("q5_shl02", kWeaponLoad, kWeaponEnd, register_weapon_a, 0xA0A0A000),
        weapon_b_("q5_shl03", kWeaponLoad, kWeaponEnd, register_weapon_b, 0xB0B0B000),
        stage_("q5_st03", kStageLoad, kStageEntry + 4, register_stage, 0x03030300) {}

  void SetUp() override {
    RuntimeTest::SetUp();
    unsetenv("PORT_OVERLAY_NATIVE");
    install_and_bind();
  }
  void TearDown() override {
    unsetenv("PORT_OVERLAY_NATIVE");
    RuntimeTest::TearDown();
  }

  void install_and_bind() {
    overlays_reset_for_tests();
    ASSERT_TRUE(overlay_install(&weapon_a_.desc));
    ASSERT_TRUE(overlay_install(&weapon_b_.desc));
    ASSERT_TRUE(overlay_install(&stage_.desc));
    overlays_bind(ctx());
  }

  // The game loading an overlay: its first words appear in RAM.
  void load(const synthetic_overlay& o) {
    for (int i = 0; i < kOverlayCheckWords; ++i) put_u32(o.desc.load_address + 4 * uint32_t(i), o.words[i]);
  }

  synthetic_overlay weapon_a_, weapon_b_, stage_;
};

TEST(OverlayCheck, WordWiseFnv1aOverSixteenWords) {
  uint32_t words[kOverlayCheckWords] = {};
  EXPECT_EQ(overlay_check_value(words), 0x88201fb960ff6465ull);
  for (uint32_t i = 0; i < kOverlayCheckWords; ++i) words[i] = i;
  EXPECT_EQ(overlay_check_value(words), 0x7c84dc9477851775ull);
}

TEST(OverlayTable, RegionsFollowTheTableOrder) {
  struct row {
    const char* name;
    int index;
    uint32_t region;
  };
  const row rows[] = {
      {"q5_shl04", 0, 0x80520000}, {"q5_shl02", 1, 0x80540000}, {"q5_shl0d", 8, 0x80620000},
      {"q5_shl0a", 11, 0x80680000}, {"q5_st00", 12, 0x806A0000}, {"q5_st1e", 42, 0x80A60000},
      {"q5_sup", 43, 0x80A80000},
  };
  for (const row& r : rows) {
    EXPECT_EQ(overlay_index(r.name), r.index) << r.name;
    EXPECT_STREQ(overlay_name(r.index), r.name);
    EXPECT_EQ(overlay_region_base(r.index), r.region) << r.name;
  }
  EXPECT_EQ(overlay_index("q5_shl01"), -1);
  overlay_desc stray = {"q5_st1f", 0x80100000, 0x80100004, 0, nullptr};
  EXPECT_FALSE(overlay_install(&stray));
}

TEST_F(OverlayTest, WeaponOverlaysSwitchByTheWordsInMemory) {
  load(weapon_a_);
  EXPECT_EQ(port_call_by_address(ctx(), kWeaponEntry, 5, 0, 0), 0xA005u);
  load(weapon_b_);
  EXPECT_EQ(port_call_by_address(ctx(), kWeaponEntry, 5, 0, 0), 0xB005u);
  load(weapon_a_);
  EXPECT_EQ(port_call_by_address(ctx(), kWeaponEntry, 6, 0, 0), 0xA006u);
  EXPECT_TRUE(g_interp_calls.empty());

  // One word differs: no compiled overlay stands for this code.
  put_u32(kWeaponLoad + 60, 0);
  uint32_t result = 0;
  port_args args;
  EXPECT_EQ(overlay_call(kWeaponEntry, &args, &result), 0);
  EXPECT_EQ(port_call_by_address(ctx(), kWeaponEntry, 7, 0, 0), 0x8810u);
  ASSERT_EQ(g_interp_calls.size(), 1u);
  EXPECT_EQ(g_interp_calls[0].args[0], 7u);
}

// Two stage files that begin alike give their modules one check value; each
// module serves only its own routines, so a call goes to the module that has
// the called address, whichever comes first in the table.
constexpr uint32_t kFirstOnly = kStageLoad + 0x40, kSecondOnly = kStageLoad + 0x80;
uint32_t first_alike(module_instance* m, uint32_t a0) {
  port::fn_frame f(m);
  return 0x1000 + a0;
}
uint32_t second_alike(module_instance* m, uint32_t a0) {
  port::fn_frame f(m);
  return 0x2000 + a0;
}
void register_first_alike(port::fn_registry& r) {
  r.add_file({PORT_FN(kFirstOnly, first_alike)}, "first.cpp");
}
void register_second_alike(port::fn_registry& r) {
  r.add_file({PORT_FN(kSecondOnly, second_alike)}, "second.cpp");
}

TEST_F(OverlayTest, ModulesThatBeginAlikeEachServeTheirOwnRoutines) {
  synthetic_overlay first("q5_st01", kStageLoad, kSecondOnly + 4, register_first_alike, 0x0C0C0C00);
  synthetic_overlay second("q5_st02", kStageLoad, kSecondOnly + 4, register_second_alike, 0x0C0C0C00);
  ASSERT_EQ(first.desc.check, second.desc.check);
  overlays_reset_for_tests();
  ASSERT_TRUE(overlay_install(&first.desc));
  ASSERT_TRUE(overlay_install(&second.desc));
  overlays_bind(ctx());
  load(second);

  testing::internal::CaptureStderr();
  EXPECT_EQ(port_call_by_address(ctx(), kSecondOnly, 7, 0, 0), 0x2007u);
  EXPECT_EQ(port_call_by_address(ctx(), kFirstOnly, 8, 0, 0), 0x1008u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: game64: running compiled q5_st02 overlay\n"
            "port: game64: running compiled q5_st01 overlay\n");
  EXPECT_TRUE(g_interp_calls.empty());

  // An address neither serves still runs on the interpreter.
  EXPECT_EQ(port_call_by_address(ctx(), kStageLoad + 0x60, 9, 0, 0), 0x0060u);
  ASSERT_EQ(g_interp_calls.size(), 1u);
  EXPECT_EQ(g_interp_calls[0].args[0], 9u);
}

// Two stage files that begin alike, whose modules both have a routine at
// 0x8010037C: the code in RAM past the 16 words tells which module runs.
// Their images are 0x380 bytes (to the shared routine's end); they differ
// from word 16 on and in their last word.
constexpr uint32_t kShared = kStageLoad + 0x37C, kAlikeEnd = kShared + 4;
constexpr uint32_t kAlikeWords = (kAlikeEnd - kStageLoad) / 4;
constexpr uint32_t kAlikeHead = 0x0E0E0E00;
uint32_t g_alike_calls;
uint32_t room_init3(module_instance* m, uint32_t a0) {
  port::fn_frame f(m);
  ++g_alike_calls;
  return 0xA000 + a0;
}
uint32_t table_set(module_instance* m, uint32_t a0) {
  port::fn_frame f(m);
  ++g_alike_calls;
  return 0xB000 + a0;
}
void register_room_init3(port::fn_registry& r) { r.add_file({PORT_FN(kShared, room_init3)}, "a.cpp"); }
void register_table_set(port::fn_registry& r) { r.add_file({PORT_FN(kShared, table_set)}, "b.cpp"); }

// An image of kAlikeWords words: the shared head, then words of its own.
std::vector<uint32_t> alike_image(uint32_t own) {
  std::vector<uint32_t> w(kAlikeWords);
  for (uint32_t i = 0; i < kAlikeWords; ++i) w[i] = i < 16 ? kAlikeHead + i : own + i * 0x10001u;
  return w;
}

class AlikeOverlayTest : public OverlayTest {
 protected:
  AlikeOverlayTest()
      : first_("q5_st0a", kStageLoad, kAlikeEnd, register_room_init3, kAlikeHead),
        second_("q5_st0b", kStageLoad, kAlikeEnd, register_table_set, kAlikeHead),
        first_image_(alike_image(0xA1000000)),
        second_image_(alike_image(0xB2000000)) {}
  void SetUp() override {
    OverlayTest::SetUp();
    overlays_reset_for_tests();
    ASSERT_TRUE(overlay_install(&weapon_a_.desc));
    ASSERT_TRUE(overlay_install(&first_.desc));
    ASSERT_TRUE(overlay_install(&second_.desc));
    overlay_tell_apart({{overlay_index("q5_st0a"), first_image_},
                        {overlay_index("q5_st0b"), second_image_}});
    overlays_bind(ctx());
    g_alike_calls = 0;
  }
  void load_image(const std::vector<uint32_t>& words, size_t from = 0, size_t to = kAlikeWords) {
    for (size_t i = from; i < to; ++i) put_u32(kStageLoad + 4 * uint32_t(i), words[i]);
  }
  // Each image loaded whole in turn, and what a call to the shared address
  // then runs.
  void expect_runs(std::initializer_list<std::pair<const std::vector<uint32_t>*, char>> steps) {
    int n = 0;
    for (const auto& [image, runs] : steps) {
      SCOPED_TRACE("load " + std::to_string(++n));
      load_image(*image);
      EXPECT_EQ(shared_call(), runs);
    }
  }
  // What a call to the shared address ran: 'a', 'b' or 'i' (the interpreter).
  char shared_call() {
    const size_t interpreted = g_interp_calls.size();
    const uint32_t r = port_call_by_address(ctx(), kShared, 5, 0, 0);
    if (g_interp_calls.size() > interpreted) return r == (kShared & 0xFFFF) ? 'i' : '?';
    return r == 0xA005 ? 'a' : r == 0xB005 ? 'b' : '?';
  }

  synthetic_overlay first_, second_;
  std::vector<uint32_t> first_image_, second_image_;
};

// The game loads one file after the other, each whole, in address order;
// neither load changes the 16 words.
TEST_F(AlikeOverlayTest, TheModuleWhoseFileIsInMemoryRuns) {
  // The second's file runs its module, though the first comes first in the
  // table.
  expect_runs({{&second_image_, 'b'}, {&first_image_, 'a'}, {&second_image_, 'b'}});
  EXPECT_EQ(shared_call(), 'b');
  EXPECT_EQ(g_alike_calls, 4u);
  EXPECT_TRUE(g_interp_calls.empty());

  // Code that begins as both do but is neither's: the interpreter.
  std::vector<uint32_t> neither = second_image_;
  neither[100] ^= 1;
  expect_runs({{&first_image_, 'a'}, {&neither, 'i'}, {&first_image_, 'a'}, {&second_image_, 'b'}});
  // The comparison is made once a load: a word changed later between the
  // words that tell the files apart does not make the code another's.
  put_u32(kStageLoad + 4 * 100, neither[100]);
  EXPECT_EQ(shared_call(), 'b');

  // Rows outside the group keep their rule.
  load(weapon_a_);
  EXPECT_EQ(port_call_by_address(ctx(), kWeaponEntry, 5, 0, 0), 0xA005u);
}

// A call while the next file streams in (the first sector's words over the
// other file's) runs nothing compiled; once the file is all in, its module
// runs. The same when the image is written up to its last word but one, and
// for files whose second halves agree (whose last words tell them nothing).
TEST_F(AlikeOverlayTest, AFileHalfLoadedOverTheOtherRunsNoModule) {
  std::vector<uint32_t> first_agreeing = first_image_;
  std::copy(second_image_.begin() + kAlikeWords / 2, second_image_.end(),
            first_agreeing.begin() + kAlikeWords / 2);
  struct pair_case {
    const char* name;
    const std::vector<uint32_t>* first;
    size_t stops[3];
  };
  const pair_case cases[] = {
      {"files apart to their ends", &first_image_, {16 + 1, kAlikeWords / 2, kAlikeWords - 1}},
      {"files whose second halves agree", &first_agreeing, {16 + 1, kAlikeWords / 4, kAlikeWords / 2 - 1}},
  };
  for (const pair_case& c : cases) {
    overlay_tell_apart({{overlay_index("q5_st0a"), *c.first}, {overlay_index("q5_st0b"), second_image_}});
    for (size_t stop : c.stops) {
      SCOPED_TRACE(std::string(c.name) + ", stopped at word " + std::to_string(stop));
      load_image(*c.first);
      ASSERT_EQ(shared_call(), 'a');
      load_image(second_image_, 0, stop);
      EXPECT_EQ(shared_call(), 'i');
      load_image(second_image_, stop);
      EXPECT_EQ(shared_call(), 'b');
    }
  }
}

// A row whose image ends short of its end never runs, though its words
// still tell the other file from it. A row of another load address handed
// over alone runs only when its whole image is in RAM.
TEST_F(AlikeOverlayTest, AnImageShortOfItsRowsEndIsNeverTheOneInMemory) {
  std::vector<uint32_t> short_first(first_image_.begin(), first_image_.end() - 1);
  std::vector<uint32_t> weapon((kWeaponEnd - kWeaponLoad) >> 2, 0);
  std::copy(weapon_a_.words, weapon_a_.words + 16, weapon.begin());
  overlay_tell_apart({{overlay_index("q5_st0a"), short_first},
                      {overlay_index("q5_st0b"), second_image_},
                      {overlay_index("q5_shl02"), weapon}});
  expect_runs({{&second_image_, 'b'}, {&first_image_, 'i'}, {&second_image_, 'b'}});
  load(weapon_a_);
  EXPECT_EQ(port_call_by_address(ctx(), kWeaponEntry, 5, 0, 0), 0xA005u);
  put_u32(kWeaponEnd - 4, 1);
  EXPECT_EQ(port_call_by_address(ctx(), kWeaponEntry, 5, 0, 0), 0x8810u) << "the interpreter";
}

// The running line is written before the module's first call returns: a
// trap inside the call finds it written.
constexpr uint32_t kTrapping = kStageLoad + 0x100;
uint32_t trapping_fn(module_instance* m) {
  port::fn_frame f(m);
  port::trap(1);
}
void register_trapping(port::fn_registry& r) {
  r.add_file({PORT_FN(kTrapping, trapping_fn)}, "trapping.cpp");
}

TEST_F(OverlayTest, TheRunningLineComesBeforeTheFirstCallReturns) {
  synthetic_overlay trapping("q5_st05", kStageLoad, kTrapping + 4, register_trapping, 0x05050500);
  overlays_reset_for_tests();
  ASSERT_TRUE(overlay_install(&trapping.desc));
  overlays_bind(ctx());
  load(trapping);
  testing::internal::CaptureStderr();
  EXPECT_TRAP(1, port_call_by_address(ctx(), kTrapping, 0, 0, 0));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "port: game64: running compiled q5_st05 overlay\n");
}

TEST_F(OverlayTest, AnAddressThatIsNotAnEntryRunsOnTheInterpreter) {
  load(weapon_a_);
  EXPECT_EQ(port_call_by_address(ctx(), kWeaponEntry + 4, 1, 0, 0), 0x8814u);
  EXPECT_EQ(port_call_by_address(ctx(), kWeaponEnd, 1, 0, 0), 0x8900u);
  EXPECT_EQ(g_interp_calls.size(), 2u);
}

TEST_F(OverlayTest, TheRunningCompiledLineComesOncePerOverlay) {
  load(stage_);
  load(weapon_a_);
  testing::internal::CaptureStderr();
  EXPECT_EQ(port_call_by_address(ctx(), kStageEntry, 0, 0, 0), 303u);
  EXPECT_EQ(port_call_by_address(ctx(), kStageEntry, 0, 0, 0), 303u);
  port_call_by_address(ctx(), kWeaponEntry, 0, 0, 0);
  port_call_by_address(ctx(), kWeaponEntry, 0, 0, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: game64: running compiled q5_st03 overlay\n"
            "port: game64: running compiled q5_shl02 overlay\n");
}

TEST_F(OverlayTest, OnlyExactlyZeroSwitchesCompiledOverlaysOff) {
  struct env_case {
    const char* value;  // null: unset
    bool compiled;
  };
  const env_case cases[] = {{nullptr, true}, {"0", false}, {"00", true}, {"1", true}, {"", true}};
  for (const env_case& c : cases) {
    if (c.value)
      setenv("PORT_OVERLAY_NATIVE", c.value, 1);
    else
      unsetenv("PORT_OVERLAY_NATIVE");
    install_and_bind();
    load(weapon_a_);
    g_interp_calls.clear();
    uint32_t r = port_call_by_address(ctx(), kWeaponEntry, 1, 0, 0);
    EXPECT_EQ(r, c.compiled ? 0xA001u : 0x8810u) << (c.value ? c.value : "unset");
    EXPECT_EQ(g_interp_calls.size(), c.compiled ? 0u : 1u) << (c.value ? c.value : "unset");
    EXPECT_EQ(overlay_instance(overlay_index("q5_shl02")) != nullptr, c.compiled);
  }
}

TEST_F(OverlayTest, InstancesShareMainMemoryAndKeepTheirLayoutInTheirRegion) {
  module_instance* inst = overlay_instance(overlay_index("q5_shl02"));
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->memory, m()->memory);
  EXPECT_EQ(module_memory_get(inst), m()->memory);
  EXPECT_EQ(inst->ctx->main, m());
  EXPECT_EQ(inst->ctx->fallback, port_fallback_call);
  EXPECT_EQ(inst->ctx->caller_sp, &inst->globals[0]);
  EXPECT_EQ(inst->globals[0], 0x80540000u + kOverlayData);
  EXPECT_EQ(inst->globals[kModuleGlobals - 1], kMemoryEnd);
  EXPECT_EQ(memcmp(host(0x80540000), kDataBytes, sizeof kDataBytes), 0);
  EXPECT_EQ(memcmp(host(0x80560000), kDataBytes, sizeof kDataBytes), 0) << "q5_shl03's region";
  EXPECT_EQ(overlay_instance(overlay_index("q5_st00")), nullptr) << "not installed";
}

TEST_F(OverlayTest, AllModulesRunOnOneGuestStack) {
  load(weapon_a_);
  const uint32_t main_sp = m()->globals[0];
  module_instance* inst = overlay_instance(overlay_index("q5_shl02"));
  const uint32_t own_sp = inst->globals[0];

  EXPECT_EQ(port_call_by_address(ctx(), kWeaponEntry, 0, 0, 0), 0xA000u);
  EXPECT_EQ(g_overlay_sp_seen, main_sp - kFrame) << "the overlay's frame is on the main stack";
  EXPECT_EQ(m()->globals[0], main_sp);
  EXPECT_EQ(inst->globals[0], own_sp);

  // The overlay calls back into the main module: main runs on the same stack.
  hook_set_compiled_body(port::kHookMoveAlongHeading, [](uint32_t, uint32_t, uint32_t, uint32_t) {
    return 0u;
  });
  EXPECT_EQ(port_call_by_address(ctx(), kWeaponImporter, 41, 0, 0), 42u + 100u);
  EXPECT_EQ(g_overlay_sp_seen, main_sp - kFrame);
  EXPECT_EQ(g_main_sp_seen, main_sp - kFrame);
  EXPECT_EQ(g_overlay_sp_after_import, main_sp - kFrame);
  EXPECT_EQ(m()->globals[0], main_sp);
  EXPECT_EQ(inst->globals[0], own_sp);
}

uint32_t g_override_calls;
uint32_t count_override(uint32_t, uint32_t, uint32_t, uint32_t) { return ++g_override_calls; }

TEST_F(OverlayTest, OverlayImportsReachTheHookTableAndCarryTheirOwnNames) {
  g_override_calls = 0;
  hook_set_override(port::kHookMoveAlongHeading, count_override);
  module_instance* inst = overlay_instance(overlay_index("q5_shl02"));
  EXPECT_EQ(weapon_imports::func_8002FEA4(inst, 1, 2, 3, 4), 0u);
  EXPECT_EQ(kapu::func_8002FEA4(m(), 1, 2, 3, 4), 0u);
  EXPECT_EQ(g_override_calls, 2u) << "both imports reach the same override";

  static const char* seen_name;
  import_set_test_responder([](uint32_t, const char* name, const port_args*, uint32_t* r) {
    seen_name = name;
    *r = 8;
    return 1;
  });
  EXPECT_EQ(weapon_imports::VSync(inst, 0), 8u);
  const char* overlay_name_ptr = seen_name;
  EXPECT_EQ(kapu::VSync(m(), 0), 8u);
  EXPECT_STREQ(overlay_name_ptr, seen_name);
  EXPECT_NE(overlay_name_ptr, seen_name) << "each module has its own name string";
}

TEST_F(OverlayTest, OverlayCallByAddressHandsTheStackOver) {
  module_instance* inst = overlay_instance(overlay_index("q5_shl02"));
  const uint32_t own_sp = inst->globals[0];
  EXPECT_EQ(overlay_call_by_address(inst->ctx, kMainAdd, 1, 2, 0), 3u);
  EXPECT_EQ(g_main_sp_seen, own_sp) << "main ran on the overlay's stack";
  EXPECT_EQ(inst->globals[0], own_sp);
  EXPECT_EQ(overlay_call_by_address(inst->ctx, 0x80100044, 1, 2, 0), 0x0044u)
      << "the main context's fallback: an overlay window address with no match interprets";
}

// A module of the build installed by name: its row's end follows from its
// entries, and it is selected only once its row has a check value.
TEST_F(OverlayTest, AnInstalledModuleWaitsForItsCheckValue) {
  static const port::import_stub_info no_imports[] = {{}};
  static const char* const folders[] = {"q5_st03"};
  static const port::module_def stage =
      port::overlay_module("q5_st03", kStageLoad, 0x80700000, register_stage, no_imports, folders);
  overlays_reset_for_tests();
  ASSERT_TRUE(overlay_install_module(&stage));
  const overlay_desc* d = overlay_descriptor(overlay_index("q5_st03"));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->load_address, kStageLoad);
  EXPECT_EQ(d->end_address, kStageEntry + 4);
  uint64_t check = 0;
  EXPECT_FALSE(overlay_check_of(overlay_index("q5_st03"), &check));
  overlays_bind(ctx());
  load(stage_);
  EXPECT_EQ(port_call_by_address(ctx(), kStageEntry, 0, 0, 0), 0x0020u) << "the interpreter";
  overlay_set_check(overlay_index("q5_st03"), stage_.desc.check);
  EXPECT_EQ(port_call_by_address(ctx(), kStageEntry, 0, 0, 0), 303u);
}

using OverlayDeathTest = OverlayTest;

TEST_F(OverlayDeathTest, AnOverlayThatOutgrowsItsRegionAbortsAtBinding) {
  overlays_reset_for_tests();
  weapon_a_.def.globals[0] = 0x80560000 + 4;  // a stack top past the region
  overlay_install(&weapon_a_.desc);
  EXPECT_DEATH(overlays_bind(ctx()),
               literal("game64: overlay q5_shl02 does not fit its region 0x80540000-0x80560000"));

  static uint8_t big[kOverlayRegionBytes + 1];
  synthetic_overlay fat("q5_st00", kStageLoad, kStageEntry + 4, register_stage, 0);
  fat.segment = {0x806A0000, big, sizeof big};
  overlays_reset_for_tests();
  overlay_install(&fat.desc);
  EXPECT_DEATH(overlays_bind(ctx()),
               literal("game64: overlay q5_st00 does not fit its region 0x806A0000-0x806C0000"));
}

}  // namespace

}  // namespace overlays_test
