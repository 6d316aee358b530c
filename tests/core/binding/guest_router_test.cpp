// Every way guest code is reached by address, with the interpreter seam
// replaced by a recorder: a table of entry points against targets that a
// different step answers (the hook table, the main dispatch, a compiled
// overlay, a served routine, the interpreter, no target), which shows the
// order each entry point tries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "port/core/console/kernel.h"
#include "port/core/console/thread_hooks.h"
#include "tests/core/binding/runtime_fixture.h"

namespace guest_router_test {

using namespace runtime_test;

namespace {

// Targets, each answered by one kind of step.
constexpr uint32_t kHookable = 0x8002FEA4;    // hook table
constexpr uint32_t kCompiled = 0x80030000;    // main dispatch (kMainAdd)
constexpr uint32_t kWeaponEntry = 0x800D8810; // the compiled weapon overlay loaded at 0x800D8800
constexpr uint32_t kStartPad = 0x800802F0;    // served: StartPAD
constexpr uint32_t kPlainCode = 0x8007A060;   // code area, compiled nowhere
constexpr uint32_t kStageWindow = 0x80100040; // overlay window, no overlay loaded
constexpr uint32_t kOdd = 0x80030002;         // no target anywhere but the interpreter

constexpr uint32_t kWeaponLoad = 0x800D8800;
constexpr uint32_t kVsyncCallbackAt = 0x80076CF8;

std::vector<std::string> g_who;

uint32_t hook_body(uint32_t, uint32_t, uint32_t, uint32_t) {
  g_who.push_back("hook");
  return 0;
}
void pad_started(int) { g_who.push_back("served"); }
uint32_t weapon_entry(module_instance* m, uint32_t a0) {
  port::fn_frame f(m);
  g_who.push_back("overlay");
  return 0xA000 + a0;
}
void register_weapon(port::fn_registry& r) {
  r.add_file({PORT_FN(kWeaponEntry, weapon_entry)}, "weapon.cpp");
}

class GuestRouterTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    g_who.clear();
    hook_set_compiled_body(kHookable, hook_body);
    import_devices().pad_set_started = pad_started;

    uint32_t region = overlay_region_base(overlay_index("q5_shl02"));
    def_.name = "q5_shl02";
    def_.register_files = register_weapon;
    for (int i = 0; i < kModuleGlobals - 1; ++i) def_.globals[i] = region + 0x100;
    def_.globals[kModuleGlobals - 1] = 0x80E20000;
    def_.call_by_address = overlay_module_call_by_address;
    for (int i = 0; i < kOverlayCheckWords; ++i) {
      words_[i] = 0x51515100 + uint32_t(i);
      put_u32(kWeaponLoad + 4 * uint32_t(i), words_[i]);
    }
    desc_ = {"q5_shl02", kWeaponLoad, kWeaponEntry + 4, overlay_check_value(words_), &def_};
    ASSERT_TRUE(overlay_install(&desc_));
    overlays_bind(ctx());
  }

  // What answered the call at `address` through `entry`: the step's name,
  // "trap 6" or "declined" (the entry reports that nothing ran).
  std::string run(const std::function<bool(uint32_t)>& entry, uint32_t address) {
    g_who.clear();
    g_interp_calls.clear();
    g_main_sp_seen = 0;
    bool ran = true;
    testing::internal::CaptureStderr();
    try {
      ran = entry(address);
    } catch (const port_test::trap_error& e) {
      testing::internal::GetCapturedStderr();
      return "trap " + std::to_string(e.code);
    }
    testing::internal::GetCapturedStderr();
    if (g_main_sp_seen) g_who.push_back("main");
    for (const interp_call& c : g_interp_calls)
      g_who.push_back(c.address == address ? "interp" : "interp elsewhere");
    if (!ran) g_who.push_back("declined");
    std::string out;
    for (const std::string& w : g_who) out += (out.empty() ? "" : ", ") + w;
    return out;
  }


 public:
  port_context* main_ctx() { return ctx(); }
  module_instance* overlay() { return overlay_instance(overlay_index("q5_shl02")); }

 protected:
  port::module_def def_{};
  overlay_desc desc_{};
  uint32_t words_[kOverlayCheckWords];
};

struct entry_case {
  const char* entry;
  std::function<bool(GuestRouterTest*, uint32_t)> call;
  // What answers: hookable, compiled, weapon entry, served, plain code,
  // stage window, odd.
  const char* expected[7];
};

TEST_F(GuestRouterTest, EachEntryPointTriesItsOwnOrder) {
  const port_args two = port_args_of(1000, 1);
  const entry_case cases[] = {
      {"port_call_by_address",
       [](GuestRouterTest* t, uint32_t a) { return port_call_by_address(t->main_ctx(), a, 1000, 1, 0), true; },
       {"hook", "main", "overlay", "trap 6", "trap 6", "interp", "trap 6"}},
      {"port_fallback_call",
       [&](GuestRouterTest*, uint32_t a) {
         uint32_t r = 0;
         return port_fallback_call(a, &two, &r) != 0;
       },
       {"hook", "declined", "overlay", "declined", "declined", "interp", "declined"}},
      {"import_dispatch",
       [&](GuestRouterTest* t, uint32_t a) { return import_dispatch(t->main_ctx(), a, "routine", &two), true; },
       {"hook", "interp", "overlay", "served", "interp", "interp", "interp"}},
      {"mods_call",
       [](GuestRouterTest*, uint32_t a) {
         const uint32_t words[2] = {1000, 1};
         return mods_call(a, 2, words), true;
       },
       {"hook", "main", "overlay", "served", "interp", "interp", "interp"}},
      {"port_interp_call_hook",
       [](GuestRouterTest*, uint32_t a) {
         uint32_t words[kArgWords] = {1000, 1};
         uint64_t r = 0;
         return port_interp_call_hook(a, words, &r) != 0;
       },
       {"hook", "main", "declined", "declined", "declined", "declined", "declined"}},
      {"guest_callback_vsync",
       [&](GuestRouterTest* t, uint32_t a) {
         port_args reg = port_args_of(a);
         import_dispatch(t->main_ctx(), kVsyncCallbackAt, "VSyncCallback", &reg);
         guest_callback_vsync();
         return true;
       },
       {"interp", "main", "interp", "interp", "interp", "interp", "interp"}},
      {"port_thread_entry", [](GuestRouterTest*, uint32_t a) { return port_thread_entry(a), true; },
       {"interp", "main", "interp", "interp", "interp", "interp", "interp"}},
      {"overlay_call_main",
       [&](GuestRouterTest* t, uint32_t a) {
         return overlay_call_main(t->overlay()->ctx, a, "routine", &two), true;
       },
       {"hook", "main", "overlay", "served", "interp", "interp", "interp"}},
      {"overlay_call_by_address",
       [](GuestRouterTest* t, uint32_t a) {
         return overlay_call_by_address(t->overlay()->ctx, a, 1000, 1, 0), true;
       },
       {"hook", "main", "overlay", "trap 6", "trap 6", "interp", "trap 6"}},
      {"kernel_run_handler", [](GuestRouterTest*, uint32_t a) { return kernel_run_handler(a), true; },
       {"interp", "interp", "interp", "interp", "interp", "interp", "interp"}},
  };
  const uint32_t targets[7] = {kHookable, kCompiled,  kWeaponEntry, kStartPad,
                               kPlainCode, kStageWindow, kOdd};
  for (const entry_case& c : cases)
    for (int i = 0; i < 7; ++i)
      EXPECT_EQ(run([&](uint32_t a) { return c.call(this, a); }, targets[i]), c.expected[i])
          << c.entry << " at 0x" << std::hex << targets[i];
}

TEST_F(GuestRouterTest, ResultsComeFromTheStepThatAnswered) {
  EXPECT_EQ(port_call_by_address(ctx(), kHookable, 1, 2, 3), 0u) << "a hooked call gives 0";
  EXPECT_EQ(port_call_by_address(ctx(), kCompiled, 20, 22, 0), 42u);
  EXPECT_EQ(port_call_by_address(ctx(), kWeaponEntry, 5, 0, 0), 0xA005u);
  EXPECT_EQ(port_call_by_address(ctx(), kStageWindow, 5, 0, 0), 0x0040u)
      << "the interpreter's low word only";
  EXPECT_EQ(port_call_by_address(ctx(), 0x801EFFFC, 6, 0, 0), 0xFFFCu) << "the window's last word";
  ASSERT_EQ(g_interp_calls.size(), 2u);
  EXPECT_EQ(g_interp_calls[0].args[0], 5u);
  const port_args nine = port_args_of(9);
  EXPECT_EQ(import_dispatch(ctx(), kWeaponEntry, "routine", &nine), 0xA009u)
      << "an import into the loaded overlay runs it compiled";
  // One word of the loaded overlay changes: its entry now runs on the
  // interpreter, by address and as an import.
  put_u32(kWeaponLoad + 60, 0);
  EXPECT_EQ(port_call_by_address(ctx(), kWeaponEntry, 7, 0, 0), 0x8810u);
  EXPECT_EQ(import_dispatch(ctx(), kWeaponEntry, "routine", &nine), 0x8810u);
  EXPECT_EQ(g_interp_calls.size(), 4u);
}

// A test's answer to an overlay's call into main comes before the main
// dispatch; declined, the call goes on as usual. No other order asks it.
TEST_F(GuestRouterTest, AnOverlaysTestAnswerComesBeforeTheMainDispatch) {
  static std::vector<std::string> asked;
  asked.clear();
  overlay_set_test_answer([](uint32_t address, const char* name, const port_args* args,
                             uint32_t* result) {
    asked.push_back(name);
    if (address != kCompiled) return 0;
    *result = 500 + args->w[0];
    return 1;
  });
  const port_args two = port_args_of(1000, 1);
  EXPECT_EQ(run([&](uint32_t a) { return overlay_call_main(overlay()->ctx, a, "routine", &two), true; },
                kCompiled),
            "");
  EXPECT_EQ(overlay_call_main(overlay()->ctx, kCompiled, "routine", &two), 1500u);
  EXPECT_EQ(run([&](uint32_t a) { return overlay_call_main(overlay()->ctx, a, "routine", &two), true; },
                kStartPad),
            "served")
      << "declined: the import dispatcher serves it";
  EXPECT_EQ(asked, (std::vector<std::string>{"routine", "routine", "routine"}));
  EXPECT_EQ(run([](uint32_t a) { return port_call_by_address(port_context_get(), a, 1000, 1, 0), true; },
                kCompiled),
            "main");
  EXPECT_EQ(run([&](uint32_t a) { return import_dispatch(ctx(), a, "routine", &two), true; },
                kCompiled),
            "interp");
  EXPECT_EQ(asked.size(), 3u) << "only an overlay's calls into main ask it";
}

TEST_F(GuestRouterTest, BeforeBindingTheKernelRunsHandlersAndEntriesWithoutTheRouter) {
  port_thread_set_entry_runner(nullptr);
  kernel_set_guest_runner(nullptr);
  port_interp_set_runner(nullptr);
  // A compiled thread entry still runs compiled; nothing reaches the seam.
  port_interp_set_runner(recording_interpreter);
  EXPECT_EQ(port_thread_entry(kCompiled), 0u);
  EXPECT_NE(g_main_sp_seen, 0u);
  EXPECT_TRUE(g_interp_calls.empty());
}

}  // namespace

}  // namespace guest_router_test
