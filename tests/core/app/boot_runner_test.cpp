// The boot runner and the boot bindings, with a test boot module whose
// Boot_main a test writes: the run through the real boot shim, LoadExec's
// three outcomes, the callback registrations and their adapters, LoadImage's
// checks and the bindings that run the executable's own routines.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

#include "port/core/app/boot_bindings.h"
#include "port/core/app/boot_runner.h"
#include "port/core/app/startup.h"
#include "port/core/base/log.h"
#include "port/core/base/run_options.h"
#include "port/core/binding/imports.h"
#include "port/core/console/hwreg.h"
#include "port/core/console/kernel.h"
#include "port/core/console/mips_cpu.h"
#include "port/core/console/vblank.h"
#include "tests/support/clock_fixture.h"
#include "tests/support/mips_asm.h"
#include "tests/support/test_kit.h"

namespace boot_runner_test {

using namespace port;

namespace {

// ---- the test boot module ---------------------------------------------------------

struct callback_run {
  // Written as a literal by each fake, so a test can tell from the record which routine of the
  // module was reached.
  uint32_t address;
  uint32_t a0, a1;
  // A copy taken during the call, so a later delivery into the same guest area cannot change what
  // a test compares.
  std::vector<uint8_t> area;  // the 8 bytes at a1 when it ran
};
std::vector<callback_run> g_callback_runs;
// What Boot_main does in the current test. The lambdas capture the test's locals by reference, so
// a body must not outlive its test; SetUp empties it before the next one.
std::function<void(module_instance*)> g_main_body;

// Goes through load_u8 for each byte and so takes guest addresses, not host pointers.
std::vector<uint8_t> guest_bytes(module_instance* m, uint32_t address, uint32_t n) {
  std::vector<uint8_t> out;
  for (uint32_t i = 0; i < n; ++i) out.push_back(uint8_t(load_u8(m, address + i)));
  return out;
}

// With no body set it returns 0 at once, which stands for a Boot_main that comes back without
// calling LoadExec.
uint32_t fake_boot_main(module_instance* m) {
  if (g_main_body) g_main_body(m);
  return 0;
}
// The blank callback takes no arguments, so its record holds zeros and an empty area.
uint32_t fake_vsync_callback(module_instance* m) {
  g_callback_runs.push_back({0x80010C18, 0, 0, {}});
  return 0;
}
// Here result is a guest address, not the host pointer the device passed in; the adapter under
// test has to have placed the eight bytes there before this runs.
uint32_t fake_cd_sync_callback(module_instance* m, uint32_t status, uint32_t result) {
  g_callback_runs.push_back({0x800118CC, status, result, guest_bytes(m, result, 8)});
  return 0;
}
uint32_t fake_cd_ready_callback(module_instance* m, uint32_t status, uint32_t result) {
  g_callback_runs.push_back({0x80011A64, status, result, guest_bytes(m, result, 8)});
  return 0;
}

// Built on first use and shared by all tests. Its three rows carry the addresses that the callback
// registrations accept, so the adapters have a routine to run.
port_test::test_module& test_boot_module() {
  static port_test::test_module module(
      {PORT_FN(0x80010C18, fake_vsync_callback), PORT_FN(0x800118CC, fake_cd_sync_callback),
       PORT_FN(0x80011A64, fake_cd_ready_callback)},
      "boot test", kBootMemoryPages);
  return module;
}

// ---- recording device entries ---------------------------------------------------------

cd_callback_fn g_cd_sync_fn = nullptr;
cd_callback_fn g_cd_ready_fn = nullptr;
std::vector<std::string> g_device_calls;
const uint8_t* g_loaded_rect = nullptr;
const uint8_t* g_loaded_pixels = nullptr;

// Swaps in the new host function and hands back the one it replaces: the first registration gets
// null, a repeated one or a removal gets the adapter.
cd_callback_fn fake_cd_sync_callback_entry(cd_callback_fn fn) {
  g_device_calls.push_back(fn ? "cd_sync_callback adapter" : "cd_sync_callback none");
  return std::exchange(g_cd_sync_fn, fn);
}
cd_callback_fn fake_cd_ready_callback_entry(cd_callback_fn fn) {
  g_device_calls.push_back(fn ? "cd_ready_callback adapter" : "cd_ready_callback none");
  return std::exchange(g_cd_ready_fn, fn);
}
// Draws nothing and only keeps the two host pointers, which a test compares with guest_ptr of the
// addresses it passed.
uint32_t fake_load_image(void* rect, void* pixels) {
  g_loaded_rect = static_cast<const uint8_t*>(rect);
  g_loaded_pixels = static_cast<const uint8_t*>(pixels);
  return 0;
}

// ---- start-up steps around the boot stage ----------------------------------------------

std::vector<std::string> g_steps;
// The three note functions record their name and then do the real work, so a test can check the
// order of the steps and also the state they leave behind.
void note_kernel_clear() {
  g_steps.push_back("kernel_clear_callbacks");
  kernel_clear_callbacks();
}
void note_hwreg_reset() {
  g_steps.push_back("hwreg_reset");
  hwreg_reset();
}
void note_clock_reset() {
  g_steps.push_back("vblank_clock_reset");
  vblank_clock_reset();
}

// Where the tests write the path that they then pass to LoadExec by address.
constexpr uint32_t kPathAddress = 0x80059B24;
// Passed as LoadExec's stack argument; the expected log lines repeat it as 0x801FFF00.
constexpr uint32_t kExecStack = 0x801FFF00;

// The loop runs to i == s.size() so that the terminating zero is stored too: for "AB" it stores
// 'A', 'B' and 0. Without it the guest string would run on into whatever memory follows.
void put_string(module_instance* m, uint32_t address, const std::string& s) {
  for (size_t i = 0; i <= s.size(); ++i)
    store_u8(m, address + uint32_t(i), i < s.size() ? uint8_t(s[i]) : 0);
}

class BootRunnerTest : public clock_test::ClockTest {
 protected:
  // Puts every piece of process-wide state the tests touch back to a known start, after the base
  // fixture has set up the clock. Tables are emptied first and then filled, so an entry left by an
  // earlier test cannot remain.
  void SetUp() override {
    ClockTest::SetUp();
    kernel_events_reset_for_tests();
    mips_native_reset_for_tests();
    mips_cpu_set_call_hook(nullptr);
    hwreg_reset();
    this_thread_runtime() = {};
    g_callback_runs.clear();
    g_device_calls.clear();
    g_steps.clear();
    g_main_body = nullptr;
    g_cd_sync_fn = g_cd_ready_fn = nullptr;
    g_loaded_rect = g_loaded_pixels = nullptr;
    import_devices() = {};
    import_devices().cd_sync_callback = fake_cd_sync_callback_entry;
    import_devices().cd_ready_callback = fake_cd_ready_callback_entry;
    import_devices().gpu_load_image = fake_load_image;
    // Pairs the module's table with the host function that plays Boot_main. It has to be
    // registered before a test creates an instance or enters the shim.
    boot_set_module({test_boot_module().def(), fake_boot_main});

    // Memory creation, the run and the release are the real routines; the three resets go through
    // the noting wrappers. Thus the shim is tested together with the runner.
    startup_services& s = startup_steps();
    s = {};
    s.boot_memory_create = boot_memory_create;
    s.boot_run = boot_run;
    s.boot_memory_release = boot_memory_release;
    s.kernel_clear_callbacks = note_kernel_clear;
    s.hwreg_reset = note_hwreg_reset;
    s.vblank_clock_reset = note_clock_reset;

    // The file only has to load. Sixty-four zero bytes of text will do, because fake_boot_main
    // runs in place of the executable's own entry.
    port_test::psx_exe_spec exe;
    exe.text = std::vector<uint8_t>(64, 0);
    boot_path_ = dir_.write("SLZX_871.42", port_test::make_psx_exe(exe));
  }
  // A run through the shim has already released its instance, so boot_instance() is null and the
  // release is skipped. After create() the instance is still there and has to be released here,
  // before the tables it was made from are emptied.
  void TearDown() override {
    if (boot_instance()) boot_memory_release(&inst_);
    guest_memory_set(nullptr, 0);
    startup_steps() = {};
    import_devices() = {};
    boot_set_module({});
    kernel_events_reset_for_tests();
    mips_native_reset_for_tests();
    this_thread_runtime() = {};
    ClockTest::TearDown();
  }

  // The boot stage through the shim; its standard error is kept in err_.
  int run_shim(const std::string& path) {
    // The capture has to be ended on both ways out: gtest allows one stderr capture at a time, so
    // a stop that passed through here with it open would break the next capture. The text is kept
    // before the exception goes on.
    testing::internal::CaptureStderr();
    int result = -1;
    try {
      result = startup_boot_shim(path.c_str());
    } catch (...) {
      err_ = testing::internal::GetCapturedStderr();
      throw;
    }
    err_ = testing::internal::GetCapturedStderr();
    return result;
  }

  // A boot instance of the test module without the shim, for calling
  // bindings directly.
  module_instance* create() {
    // Uses the fixture's own inst_, so that TearDown can release it even when an assertion ends
    // the test early.
    boot_memory_create(&inst_);
    return &inst_;
  }

  port_test::temp_dir dir_;
  std::string boot_path_;
  std::string err_;
  module_instance inst_{};
};

// ---- the run through the shim ----------------------------------------------------------

TEST_F(BootRunnerTest, LoadExecOfTheMainExecutableReturnsToTheShim) {
  // Values that differ from those of the boot stage, so the checks below can tell options that
  // were replaced and put back from options that were never touched.
  options() = {77, "end.ppm", "10,20", true, false};
  run_options inside{};
  bool guard_ran = false;
  bool clock_stopped_at_unwind = false;
  uint32_t depth_at_exec = 0;

  // A guard object whose destructor runs while LoadExec unwinds to the
  // runner; by then the clock must already be stopped.
  struct guard {
    bool* ran;
    bool* stopped;
    // vblank_deliver() gave 1 while the clock ran, so 0 here means that it was stopped before the
    // unwind reached this frame.
    ~guard() {
      *ran = true;
      *stopped = vblank_deliver() == 0;
    }
  };
  g_main_body = [&](module_instance* m) {
    inside = options();
    fn_frame outer(m, 16);
    kernel_reset_callback();  // the clock runs, as after the executable's ResetCallback
    // An ASSERT inside the lambda returns from the lambda only; Boot_main would then come back
    // normally, and the checks after the run would report the missing LoadExec.
    ASSERT_EQ(vblank_deliver(), 1);
    // Declared between the two frames: the unwind leaves inner, runs this destructor, then leaves
    // outer.
    guard g{&guard_ran, &clock_stopped_at_unwind};
    fn_frame inner(m);
    // Read while outer and inner are both open, hence the expected minimum of 2. The depth of 0
    // after the run shows that the unwind closed them again.
    depth_at_exec = this_thread_runtime().depth;
    put_string(m, kPathAddress, "cdrom:\\KAPU_VEX.EXE;1");
    LoadExec(m, kPathAddress, kExecStack, 0);
    // Reached only if LoadExec returns to its caller instead of unwinding to the runner.
    ADD_FAILURE() << "LoadExec came back";
  };

  EXPECT_EQ(run_shim(boot_path_), 1);
  EXPECT_EQ(err_,
            "port: LoadExec(cdrom:\\KAPU_VEX.EXE;1), stack 0x801FFF00\n"
            "port: game64: starting KAPU_VEX.EXE in the same process\n");
  EXPECT_GE(depth_at_exec, 2u);
  EXPECT_EQ(this_thread_runtime().depth, 0u);
  EXPECT_TRUE(guard_ran);
  EXPECT_TRUE(clock_stopped_at_unwind);
  EXPECT_EQ(vblank_deliver(), 0);

  // Inside: no pictures and the boot stage's own limit; after: all restored.
  EXPECT_EQ(inside.vblank_limit, 4500u);
  EXPECT_EQ(inside.dump_path, nullptr);
  EXPECT_EQ(inside.dump_at, nullptr);
  EXPECT_EQ(options().vblank_limit, 77u);
  EXPECT_STREQ(options().dump_path, "end.ppm");
  EXPECT_STREQ(options().dump_at, "10,20");
  EXPECT_EQ(g_steps, (std::vector<std::string>{"kernel_clear_callbacks", "hwreg_reset",
                                               "vblank_clock_reset"}));
  // The shim has released the boot memory by the time it returns, so neither a guest base nor an
  // instance is left for the next stage.
  EXPECT_EQ(guest_memory_base(), nullptr);
  EXPECT_EQ(boot_instance(), nullptr);
  EXPECT_FALSE(boot_run_armed());
}

TEST_F(BootRunnerTest, BootMainRunsOnItsOwnMemoryAndStackAndMayReturn) {
  module_instance* seen = nullptr;
  bool armed = false;
  g_main_body = [&](module_instance* m) {
    seen = m;
    armed = boot_run_armed();
    EXPECT_EQ(m->globals[0], 0x80210000u);
    // This number works as an end address: the LoadImage refusals below use 0x8041FFFC, four bytes
    // under it, for a RECT that does not fit.
    EXPECT_EQ(m->memory->size, 0x80420000u);
    EXPECT_EQ(guest_memory_base(), m->memory->data);
    EXPECT_EQ(boot_instance(), m);
    // The interpreter uses the boot executable's table: LoadImage's row.
    EXPECT_NE(mips_native_find(0x80016DEC), nullptr);
  };
  // Coming back from Boot_main gives the same status 1 as LoadExec of the main executable; only
  // the LoadExec line is absent from the log.
  EXPECT_EQ(run_shim(boot_path_), 1);
  EXPECT_NE(seen, nullptr);
  EXPECT_TRUE(armed);
  EXPECT_FALSE(boot_run_armed());
  // The same lookup found a row during the run, so the boot executable's table is in force for the
  // stage only.
  EXPECT_EQ(mips_native_find(0x80016DEC), nullptr);
  EXPECT_EQ(err_, "port: game64: starting KAPU_VEX.EXE in the same process\n");
}

TEST_F(BootRunnerTest, LoadExecInsideACriticalSectionLeavesInterruptsUnmasked) {
  g_main_body = [&](module_instance* m) {
    // Masked and deliberately not restored: LoadExec leaves the body for good, so the code that
    // would normally unmask never runs.
    vblank_mask_interrupts();
    put_string(m, kPathAddress, "cdrom:\\KAPU_VEX.EXE;1");
    LoadExec(m, kPathAddress, kExecStack, 0);
  };
  EXPECT_EQ(run_shim(boot_path_), 1);
  // The call returns the earlier mask state, so 0 means nothing was left masked. It also masks by
  // itself, which the next line takes back.
  EXPECT_EQ(vblank_mask_interrupts(), 0);
  vblank_restore_interrupts(0);
}

TEST_F(BootRunnerTest, AMissingBootFileEndsTheStageAfterItsResets) {
  options() = {77, "end.ppm", "10,20", true, false};
  bool ran = false;
  g_main_body = [&](module_instance*) { ran = true; };
  const std::string missing = dir_.file("missing.42");
  // Status 0 tells this apart from a stage that ran, which gives 1. The three resets still happen
  // and the options are put back, although Boot_main was never entered.
  EXPECT_EQ(run_shim(missing), 0);
  EXPECT_FALSE(ran);
  EXPECT_EQ(err_, "psx_mem: cannot open " + missing + ": No such file or directory\n");
  EXPECT_EQ(g_steps, (std::vector<std::string>{"kernel_clear_callbacks", "hwreg_reset",
                                               "vblank_clock_reset"}));
  EXPECT_EQ(options().vblank_limit, 77u);
  EXPECT_STREQ(options().dump_path, "end.ppm");
  EXPECT_EQ(guest_memory_base(), nullptr);
  EXPECT_EQ(boot_instance(), nullptr);
}

// ---- LoadExec's refusals ------------------------------------------------------------------

TEST_F(BootRunnerTest, LoadExecOfAnythingElseStopsTheRun) {
  // The target has to match exactly, letter case included. A null guest pointer must not be read
  // as a string; it is logged as (null) and refused like any other wrong path.
  struct {
    const char* name;
    const char* path;  // null: a null guest pointer
    const char* shown;
  } cases[] = {
      {"another executable", "cdrom:\\OTHER.EXE;1", "cdrom:\\OTHER.EXE;1"},
      {"the right name in other case", "cdrom:\\kapu_vex.exe;1", "cdrom:\\kapu_vex.exe;1"},
      {"a null path", nullptr, "(null)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log_reset_for_tests();
    // Without the shim nobody else releases the memory, so each case creates its own instance and
    // releases it at the end of the loop body, before the next create().
    module_instance* m = create();
    g_main_body = [&](module_instance* b) {
      uint32_t path = 0;
      if (c.path) {
        put_string(b, kPathAddress, c.path);
        path = kPathAddress;
      }
      LoadExec(b, path, kExecStack, 0);
    };
    testing::internal::CaptureStderr();
    EXPECT_STOP(1, boot_run(m));
    std::string err = testing::internal::GetCapturedStderr();
    // rfind with position 0 matches only at the start of the text, so this checks the beginning
    // and leaves the rest of the stop report open.
    EXPECT_EQ(err.rfind(std::string("port: LoadExec(") + c.shown + "), stack 0x801FFF00\n"
                        "port: stopping (unexpected LoadExec target)",
                        0),
              0u)
        << err;
    // The stop left boot_run by unwinding, and the runner must be disarmed on that way out as
    // well.
    EXPECT_FALSE(boot_run_armed());
    boot_memory_release(m);
  }
}

// The path is the accepted one, but boot_run is not active, so there is no runner to unwind to.
// LoadExec then stops the run with status 0, not with the 1 used for an unexpected target.
TEST_F(BootRunnerTest, LoadExecOutsideTheBootStageEndsTheRunNormally) {
  module_instance* m = create();
  put_string(m, kPathAddress, "cdrom:\\KAPU_VEX.EXE;1");
  testing::internal::CaptureStderr();
  EXPECT_STOP(0, LoadExec(m, kPathAddress, kExecStack, 0));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("port: LoadExec(cdrom:\\KAPU_VEX.EXE;1), stack 0x801FFF00\n"
                      "port: stopping (boot shim reached LoadExec)",
                      0),
            0u)
      << err;
}

// ---- callbacks --------------------------------------------------------------------------

TEST_F(BootRunnerTest, EachRegistrationAcceptsItsOneRoutineOrNone) {
  // The wrong address for each CD registration is the other one's valid routine, so a check that
  // accepted any known callback would fail here. The VSync case is four bytes past the right
  // address.
  struct {
    const char* name;
    uint32_t (*registration)(module_instance*, uint32_t);
    uint32_t wrong;
    const char* message;
  } cases[] = {
      {"VSyncCallback", boot_import_VSyncCallback, 0x80010C1C,
       "port: unexpected boot callback 0x80010C1C (expected 0x80010C18)\n"},
      {"CdSyncCallback", boot_import_CdSyncCallback, 0x80011A64,
       "port: unexpected boot callback 0x80011A64 (expected 0x800118CC)\n"},
      {"CdReadyCallback", boot_import_CdReadyCallback, 0x800118CC,
       "port: unexpected boot callback 0x800118CC (expected 0x80011A64)\n"},
  };
  module_instance* m = create();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log_reset_for_tests();
    // Removing a callback that was never there is silent.
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.registration(m, 0), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStderr();
    EXPECT_STOP(1, c.registration(m, c.wrong));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind(std::string(c.message) + "port: stopping (invalid boot callback)", 0),
              0u)
        << err;
  }
}

TEST_F(BootRunnerTest, CdRegistrationsReportWhetherACallbackWasInstalled) {
  module_instance* m = create();
  struct {
    const char* name;
    uint32_t (*registration)(module_instance*, uint32_t);
    uint32_t routine;
    // The fake device's slot that this registration has to fill and, on removal, set back to null.
    cd_callback_fn* installed;
  } cases[] = {
      {"CdSyncCallback", boot_import_CdSyncCallback, 0x800118CC, &g_cd_sync_fn},
      {"CdReadyCallback", boot_import_CdReadyCallback, 0x80011A64, &g_cd_ready_fn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The four calls return 0, the routine, the routine and 0: each answer describes the state
    // before the call. So a repeated registration and the first removal both report the routine's
    // guest address.
    EXPECT_EQ(c.registration(m, c.routine), 0u);
    EXPECT_NE(*c.installed, nullptr);
    EXPECT_EQ(c.registration(m, c.routine), c.routine);
    EXPECT_EQ(c.registration(m, 0), c.routine);
    EXPECT_EQ(*c.installed, nullptr);
    EXPECT_EQ(c.registration(m, 0), 0u);
  }
}

TEST_F(BootRunnerTest, CdAdaptersLeaveTheResultBytesInTheirOwnAreas) {
  module_instance* m = create();
  boot_import_CdSyncCallback(m, 0x800118CC);
  boot_import_CdReadyCallback(m, 0x80011A64);
  const uint8_t sync_bytes[8] = {2, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
  const uint8_t ready_bytes[8] = {1, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};
  // Ready is delivered before sync so that the area must follow from the kind of callback and not
  // from the order of arrival. The status 0x101 arrives as 0x101 & 0xFF = 1.
  g_cd_ready_fn(0x101, ready_bytes);  // only the status's low byte reaches the routine
  g_cd_sync_fn(2, sync_bytes);
  ASSERT_EQ(g_callback_runs.size(), 2u);
  EXPECT_EQ(g_callback_runs[0].address, 0x80011A64u);
  EXPECT_EQ(g_callback_runs[0].a0, 1u);
  // The ready area starts eight bytes after the sync area at 0x80218000, so the two results lie
  // side by side without overlapping.
  EXPECT_EQ(g_callback_runs[0].a1, 0x80218008u);
  EXPECT_EQ(g_callback_runs[0].area, std::vector<uint8_t>(ready_bytes, ready_bytes + 8));
  EXPECT_EQ(g_callback_runs[1].address, 0x800118CCu);
  EXPECT_EQ(g_callback_runs[1].a0, 2u);
  EXPECT_EQ(g_callback_runs[1].a1, 0x80218000u);
  EXPECT_EQ(g_callback_runs[1].area, std::vector<uint8_t>(sync_bytes, sync_bytes + 8));
  // Neither delivery touched the other's area.
  EXPECT_EQ(guest_bytes(m, 0x80218000, 8), std::vector<uint8_t>(sync_bytes, sync_bytes + 8));
  EXPECT_EQ(guest_bytes(m, 0x80218008, 8), std::vector<uint8_t>(ready_bytes, ready_bytes + 8));
}

TEST_F(BootRunnerTest, TheVsyncAdapterRunsAtEveryBlankUntilRemoved) {
  module_instance* m = create();
  // The clock has to run before blanks can be delivered. The callback is registered before the
  // first one, so the number of runs equals the blank count.
  kernel_reset_callback();
  EXPECT_EQ(boot_import_VSyncCallback(m, 0x80010C18), 0u);
  deliver_until(3);
  EXPECT_EQ(g_callback_runs.size(), 3u);
  EXPECT_EQ(boot_import_VSyncCallback(m, 0), 0x80010C18u);
  // Two more blanks pass, the fourth and the fifth, and the count of runs stays at 3.
  deliver_until(5);
  EXPECT_EQ(g_callback_runs.size(), 3u);
}

// ---- bindings -------------------------------------------------------------------------------

TEST_F(BootRunnerTest, TheBindingList) {
  struct row {
    const char* name;
    uint32_t address;  // 0: served by the host
    uint32_t words;
  };
  // Compared by index, so the order of the rows counts as well as their content: a binding that
  // has moved fails here just like one that is missing.
  const row expected[] = {
      {"boot_import_LoadImage", 0, 2},
      {"boot_import_SetDrawMode", 0x80017A34, 5},
      {"boot_import_CdInit", 0, 0},
      {"boot_import_ResetCallback", 0, 0},
      {"boot_import_StartPAD", 0, 0},
      {"boot_import_pad_stop", 0, 0},
      {"boot_import_nop", 0, 0},
      {"boot_import_busy_poll", 0, 0},
      {"boot_import_vblank_idle", 0, 0},
      {"boot_import_sound_start", 0x8001A864, 0},
      {"boot_import_sound_stop", 0x8001B6E8, 0},
      {"boot_import_ChangeClearPAD", 0, 1},
      {"boot_import_DrawOTag", 0, 1},
      {"boot_import_SetDispMask", 0, 1},
      {"boot_import_mdec_reset", 0x800196FC, 1},
      {"boot_import_mdec_out_callback", 0x800199A0, 1},
      {"boot_import_CdMix", 0, 1},
      {"boot_import_CdReset", 0, 1},
      {"boot_import_DrawSync", 0, 1},
      {"boot_import_ResetGraph", 0, 1},
      {"boot_import_VSync", 0, 1},
      {"boot_import_800133AC", 0x800133AC, 1},
      {"boot_import_PutDispEnv", 0, 1},
      {"boot_import_PutDrawEnv", 0, 1},
      {"boot_import_CdGetSector", 0, 2},
      {"boot_import_CdIntToPos", 0x80013AEC, 2},
      {"boot_import_CdSync", 0, 2},
      {"boot_import_clear_otag", 0, 2},
      {"boot_import_mdec_in", 0x80019868, 2},
      {"boot_import_mdec_out", 0x800198E4, 2},
      {"boot_import_mdec_vlc", 0x80019E90, 2},
      {"boot_import_CdControl", 0, 3},
      {"boot_import_CdControlB", 0, 3},
      {"boot_import_SsSetSerialAttr", 0x8001B7A4, 3},
      {"boot_import_SsSetSerialVol", 0x8001BBCC, 3},
      {"boot_import_clear_image", 0, 4},
      {"boot_import_InitPAD", 0, 4},
      {"boot_import_SetDefDispEnv", 0x80015F38, 5},
      {"boot_import_SetDefDrawEnv", 0x80015E80, 5},
      {"boot_import_VSyncCallback", 0, 1},
      {"boot_import_CdSyncCallback", 0, 1},
      {"boot_import_CdReadyCallback", 0, 1},
      {"LoadExec", 0, 3},
  };
  // Has to be an ASSERT: with a shorter table the loop below would read past its end.
  ASSERT_EQ(kBootBindingCount, std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_STREQ(kBootBindings[i].name, expected[i].name);
    EXPECT_EQ(kBootBindings[i].address, expected[i].address);
    EXPECT_EQ(kBootBindings[i].words, expected[i].words);
  }
}

TEST_F(BootRunnerTest, InterpretedBindingsReachTheirRoutineWithTheirWords) {
  using namespace mips_asm;
  constexpr uint32_t kSeen = 0x80108000;  // 8 argument words as the routine saw them
  module_instance* m = create();
  int checked = 0;
  for (const boot_binding_info& b : kBootBindings) {
    // Host-served rows have no guest routine to interpret.
    if (b.address == 0) continue;
    SCOPED_TRACE(b.name);
    ++checked;
    // The routine stores a0-a3 and the four stack argument words, and
    // returns a mark of its own address.
    code c(b.address);
    c << li(t0, kSeen) << sw(a0, 0, t0) << sw(a1, 4, t0) << sw(a2, 8, t0) << sw(a3, 12, t0);
    // In the MIPS calling convention the caller keeps sp+0 to sp+15 for a0-a3, so the fifth word
    // lies at sp+16. Storing to the same offsets makes the words contiguous at kSeen.
    for (int i = 0; i < 4; ++i) c << lw(t1, 16 + 4 * i, sp) << sw(t1, 16 + 4 * i, t0);
    // The mark differs for each routine: 0x80017A34 returns 0xDA5B206E. A binding that ran another
    // routine would show a wrong result. The nop fills the delay slot of jr.
    c << li(v0, b.address ^ 0x5A5A5A5A) << jr(ra) << nop;
    c.place();
    // Neither an argument nor zero, so a word the routine failed to store cannot pass for one that
    // arrived as 0.
    for (uint32_t i = 0; i < 8; ++i) store_u32(m, kSeen + 4 * i, 0xEEEEEEEE);

    // Every word is filled, also those beyond the binding's count, so passing on too many would
    // show. A row with two words must deliver 0x100 and 0x101 and then six zeros.
    uint32_t words[16] = {};
    for (uint32_t i = 0; i < 16; ++i) words[i] = 0x100 + i;
    EXPECT_EQ(b.fn(m, words), b.address ^ 0x5A5A5A5A);
    for (uint32_t i = 0; i < 8; ++i)
      EXPECT_EQ(load_u32(m, kSeen + 4 * i), i < b.words ? 0x100 + i : 0u) << "word " << i;
  }
  // The number of rows with a non-zero address in the list above; without this check a loop that
  // skipped every row would pass.
  EXPECT_EQ(checked, 14);
}

TEST_F(BootRunnerTest, LoadImageHandsTheCheckedAreasToTheGraphicsLibrary) {
  module_instance* m = create();
  constexpr uint32_t kRect = 0x80100000, kPixels = 0x80110000;
  // Width is at offset 4 and height at 6. 1024 by 512 is the largest size accepted: the refusals
  // below include 1025 and 513.
  store_u16(m, kRect + 4, 1024);
  store_u16(m, kRect + 6, 512);
  EXPECT_EQ(boot_import_LoadImage(m, kRect, kPixels), 0u);
  // Equal pointers show that the library gets the guest memory itself, not a copy.
  EXPECT_EQ(g_loaded_rect, guest_ptr(kRect));
  EXPECT_EQ(g_loaded_pixels, guest_ptr(kPixels));
}

TEST_F(BootRunnerTest, LoadImageOfABadRectangleStopsAtOnce) {
  // Each case breaks one rule. At two bytes a pixel, 256 by 2 needs 0x400 bytes, and from
  // 0x8041FE04 that ends at 0x80420204, past 0x80420000. A RECT takes eight bytes, so one at
  // 0x8041FFFC would end at 0x80420004.
  struct {
    const char* name;
    uint32_t rect;
    int16_t w, h;
    uint32_t pixels;
  } cases[] = {
      {"width 0", 0x80100000, 0, 1, 0x80110000},
      {"width 1025", 0x80100000, 1025, 1, 0x80110000},
      {"height 513", 0x80100000, 16, 513, 0x80110000},
      {"pixels past the memory's end", 0x80100000, 256, 2, 0x8041FE00 + 4},
      {"no pixels", 0x80100000, 16, 1, 0},
      {"RECT past the memory's end", 0x8041FFFC, 16, 1, 0x80110000},
      {"no RECT", 0, 16, 1, 0x80110000},
  };
  module_instance* m = create();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The other two RECT addresses are themselves what is refused, so nothing is written there.
    if (c.rect == 0x80100000) {
      store_u16(m, c.rect + 4, uint16_t(c.w));
      store_u16(m, c.rect + 6, uint16_t(c.h));
    }
    // This refusal ends the process instead of unwinding like a stop, so it needs a death test,
    // which runs the call in a child process. The pattern is a regular expression, hence the
    // escaped parenthesis.
    EXPECT_DEATH(boot_import_LoadImage(m, c.rect, c.pixels),
                 "^boot_import_LoadImage: bad rectangle \\(RECT at 0x");
  }
  EXPECT_EQ(g_loaded_rect, nullptr);
}

TEST_F(BootRunnerTest, AnEmptyDeviceEntryNamesTheBindingAndStops) {
  module_instance* m = create();
  // Removes the entries SetUp installed. An empty entry must lead to a message with both the
  // binding's and the device routine's name, not to a call through a null pointer.
  import_devices() = {};
  testing::internal::CaptureStderr();
  EXPECT_STOP(1, boot_import_CdInit(m));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("port: import: boot_import_CdInit needs the host routine cd_init, which "
                      "is not built yet\nport: stopping (host routine not built)",
                      0),
            0u)
      << err;
}

}  // namespace

}  // namespace boot_runner_test
