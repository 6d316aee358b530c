/*
 * Drives start-up from the command line to the main loop with its outside pieces replaced by
 * fakes, and checks exit status, standard error and the order of steps. The fakes sit in the
 * global table that startup_steps() returns; they append to g_trace, and g_fail picks the one that
 * reports failure. Settings, run options, guest memory and the loading of executables are the real
 * code, working in a temporary folder. SetUp fills the table and the folder, a test then changes
 * what it needs, and run() comes last. Table tests repeat TearDown and SetUp for each row, because
 * nearly all of this state is global.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "port/core/runtime/guest_memory.h"
#include "port/core/base/log.h"
#include "port/core/base/run_options.h"
#include "port/core/base/settings.h"
#include "port/core/app/startup.h"
#include "port/core/binding/overlays.h"
#include "port/devices/memcard.h"
#include "tests/support/test_kit.h"

namespace startup_test {

using namespace port;
using port_test::temp_dir;
namespace fs = std::filesystem;

namespace {

// ---- fakes of the pieces start-up calls, recording the order ----------------

std::vector<std::string> g_trace;
std::string g_fail;          // the fake that reports failure
std::string g_base;          // what the base-folder query returns
// What fake_mods_init returns: -1 makes start-up end with status 2, 1 makes it run the menu, and 0
// goes on without the menu.
int g_mods_result = 0;
run_options g_boot_options;  // the run options while the boot executable ran
uint32_t g_loaded_word = 0;  // first text word of the main executable, seen by the root loop
// Set by the fake main loop: whether the current guest memory was the main module's own while the
// loop ran.
bool g_memory_current = false;

void note(const std::string& s) { g_trace.push_back(s); }
// Compares the whole name, so "video_start without a reason" does not also set off the plain
// "video_start" failure.
bool failing(const char* name) { return g_fail == name; }
std::string hex(uint32_t v) {
  char b[16];
  snprintf(b, sizeof b, "0x%08X", v);
  return b;
}

// Stands for a base-folder query that succeeds: the folder goes out through the pointer and 0 is
// returned. failing_base further down is the opposite, using the same pointer for the reason.
int fake_base(std::string* out) {
  *out = g_base;
  return 0;
}
// The trace entry ends in " named" when start-up says that the player chose the folder.
void fake_disc_folder(const char* f, int named) {
  note(std::string("disc_import_set_folder ") + f + (named ? " named" : ""));
}
void fake_trace(bool on) { note("import_trace_set " + std::to_string(int(on))); }
// A null path is written as "(none)", since a std::string cannot be built from a null pointer. The
// last number is the create flag; with default settings slot 0 gets 1 and slot 1 gets 0.
void fake_card(int slot, const char* path, int create) {
  note("card_slot_set_path " + std::to_string(slot) + " " + (path ? path : "(none)") + " " +
       std::to_string(create));
}
int fake_mods_init(const char* sel) {
  note(std::string("mods_init ") + (sel ? sel : "(none)"));
  return g_mods_result;
}
std::string g_video_failure;  // what the window says when it cannot be opened
// Can fail in two ways: with a reason, which is both printed and kept for
// fake_video_start_failure, or with none at all. The reason is cleared first so that one from an
// earlier run in the same test is not reported again.
int fake_video_start(const char* title, int scale) {
  note(std::string("video_start ") + title + " " + std::to_string(scale));
  g_video_failure.clear();
  if (failing("video_start without a reason")) return -1;
  if (!failing("video_start")) return 0;
  g_video_failure = "SDL_Init: No available video device";
  fprintf(stderr, "%s\n", g_video_failure.c_str());
  return -1;
}
const char* fake_video_start_failure() { return g_video_failure.c_str(); }
void fake_vram_view(int on) { note("video_set_vram_view " + std::to_string(on)); }
int fake_audio_open() {
  note("audio_open");
  return failing("audio_open") ? -1 : 0;
}
void fake_menu() { note("startup_menu_run"); }
int fake_disc_ensure(const char* loc) {
  note(std::string("disc_import_ensure ") + loc);
  return failing("disc_import_ensure") ? -1 : 0;
}
// Reports its failure through port_log, whereas the script and WAV fakes print straight to
// standard error. The failure table expects the line in the fatal box in both cases, with `port: `
// in front only for this one.
int fake_cd_open(const char* loc) {
  note(std::string("cd_image_open ") + loc);
  if (!failing("cd_image_open")) return 0;
  port_log("CD: cannot open %s/missing.bin", loc);
  return -1;
}
void fake_select_cards(int c1, int c2) {
  note("mods_select_cards " + std::to_string(c1) + " " + std::to_string(c2));
}
void fake_cards_load() { note("card_slots_load"); }
std::vector<std::string> g_boxes;  // what the fatal box showed
void fake_fatal_box(const char* reason) { g_boxes.push_back(reason); }
// Gives the boot module real memory and makes it current, as the executable is really loaded into
// it. The run options are copied here and not in fake_boot_run, so they are recorded even when the
// boot executable is missing and boot_run is never reached.
void fake_boot_create(module_instance* boot) {
  note("boot_memory_create");
  g_boot_options = options();
  guest_memory_allocate(&boot->own_memory, kBootMemoryPages);
  boot->memory = &boot->own_memory;
  guest_memory_set(boot->memory->data, boot->memory->size);
}
int fake_boot_run(module_instance*) {
  note("boot_run");
  return 1;
}
// Clears the current memory before freeing it, so that the global pointer does not outlive the
// buffer.
void fake_boot_release(module_instance* boot) {
  note("boot_memory_release");
  guest_memory_set(nullptr, 0);
  guest_memory_free(&boot->own_memory);
}
void fake_kernel_clear() { note("kernel_clear_callbacks"); }
void fake_cd_reset() { note("cd_reset_state"); }
void fake_hwreg_reset() { note("hwreg_reset"); }
void fake_mdec_reset() { note("mdec_reset"); }
void fake_clock_reset() { note("vblank_clock_reset"); }
int fake_script(const char* p) {
  note(std::string("script_load ") + p);
  if (!failing("script_load")) return 0;
  fprintf(stderr, "%s: No such file or directory\n", p);
  return -1;
}
int fake_wav(const char* p) {
  note(std::string("wav_open ") + p);
  if (!failing("wav_open")) return 0;
  fprintf(stderr, "%s: Permission denied\n", p);
  return -1;
}
void fake_set_gp(uint32_t gp) { note("mips_cpu_set_gp " + hex(gp)); }
// The null result is enough for these tests: a full run passes with it.
uint8_t* fake_tables(uint32_t gp) {
  note("kernel_tables_init " + hex(gp));
  return nullptr;
}
// Besides its own entry, this lists the overlays installed at the moment of binding. Their lines
// follow "runtime_bind" directly in the trace, and the overlay test depends on that position.
// Overlay indexes without a descriptor add nothing.
void fake_bind(port_context* ctx) {
  note(ctx->main && ctx->main->ctx == ctx ? "runtime_bind" : "runtime_bind (wrong context)");
  for (int i = 0; i < kOverlayCount; ++i)
    if (const overlay_desc* d = overlay_descriptor(i))
      note(std::string("installed ") + d->name + " " + hex(d->load_address) + "-" +
           hex(d->end_address));
}
void fake_mods_activate() { note("mods_activate"); }
void fake_gpu_reset() { note("gpu_reset"); }
void fake_gte_reset() { note("gte_reset"); }
void fake_spu_reset() { note("spu_reset"); }
// Looks at the memory from inside the loop, because start-up lets it go as soon as the loop
// returns. 0x80010000 is where the first word of the executable's text is expected.
uint32_t fake_main_loop(module_instance* m) {
  note("Main_frame_loop");
  g_memory_current = guest_memory_base() == m->memory->data;
  g_loaded_word = load_u32(m, 0x80010000);
  return 0;
}

// Fills in the function pointers only. The main module and the overlay list keep their initial
// values, so SetUp adds the module and the overlay test adds its list.
startup_services all_fakes() {
  startup_services s;
  s.base_folder = fake_base;
  s.disc_import_set_folder = fake_disc_folder;
  s.import_trace_set = fake_trace;
  s.card_slot_set_path = fake_card;
  s.mods_init = fake_mods_init;
  s.video_start = fake_video_start;
  s.video_start_failure = fake_video_start_failure;
  s.video_set_vram_view = fake_vram_view;
  s.audio_open = fake_audio_open;
  s.startup_menu_run = fake_menu;
  s.disc_import_ensure = fake_disc_ensure;
  s.cd_image_open = fake_cd_open;
  s.mods_select_cards = fake_select_cards;
  s.card_slots_load = fake_cards_load;
  s.fatal_box = fake_fatal_box;
  s.boot_memory_create = fake_boot_create;
  s.boot_run = fake_boot_run;
  s.boot_memory_release = fake_boot_release;
  s.kernel_clear_callbacks = fake_kernel_clear;
  s.cd_reset_state = fake_cd_reset;
  s.hwreg_reset = fake_hwreg_reset;
  s.mdec_reset = fake_mdec_reset;
  s.vblank_clock_reset = fake_clock_reset;
  s.script_load = fake_script;
  s.wav_open = fake_wav;
  s.mips_cpu_set_gp = fake_set_gp;
  s.kernel_tables_init = fake_tables;
  s.runtime_bind = fake_bind;
  s.mods_activate = fake_mods_activate;
  s.gpu_reset = fake_gpu_reset;
  s.gte_reset = fake_gte_reset;
  s.spu_reset = fake_spu_reset;
  s.main_frame_loop = fake_main_loop;
  return s;
}

constexpr uint32_t kTextWord = 0x27BDFFE8;

// Builds an executable whose text is the single word kTextWord, stored low byte first: E8 FF BD
// 27. A 32-bit load from the text's start must give the same word back, which is how the full run
// proves that the file was loaded.
std::vector<uint8_t> exe_with_gp(uint32_t gp) {
  port_test::psx_exe_spec spec;
  spec.gp = gp;
  spec.text = {uint8_t(kTextWord), uint8_t(kTextWord >> 8), uint8_t(kTextWord >> 16),
               uint8_t(kTextWord >> 24)};
  return port_test::make_psx_exe(spec);
}

// Start-up over fakes, with the base folder in a temporary folder that
// holds both executables and an empty config.ini.
class StartupTest : public ::testing::Test {
 protected:
  StartupTest() : module_({}) {}

  // Also called between the rows of a table, so it must clear whatever the row before has set.
  // Anything a test changes in the steps table, the globals or the files has to be set after this
  // call.
  void SetUp() override {
    settings_reset_for_tests();
    options() = {};
    g_trace.clear();
    g_boxes.clear();
    g_fail.clear();
    g_mods_result = 0;
    g_loaded_word = 0;
    g_memory_current = false;
    // The separator at the end belongs to the base, as paths are made by plain joining:
    // base("disc") needs no slash of its own.
    g_base = dir_.path().string() + "/";
    // The temporary folder lasts for the whole test and not for one row, so leftovers go first,
    // such as a folder that a row has put in the place of config.ini.
    for (const auto& e : fs::directory_iterator(dir_.path())) fs::remove_all(e.path());
    fs::create_directories(base("game"));
    dir_.write("game/KAPU_VEX.EXE", exe_with_gp(0));
    dir_.write("game/SLZX_871.42", exe_with_gp(0));
    fs::create_directories(config_folder());
    // With an empty config.ini already there, start-up does not write one and does not say so,
    // which lets the tests compare standard error exactly.
    dir_.write(config_file_name(), "");
    startup_services& s = startup_steps();
    s = all_fakes();
    // Has to follow the assignment of the fakes, which would otherwise overwrite it.
    s.main_module = module_.def();
  }
  // Empties the steps table and lets go of the guest memory pointer, so that nothing from this
  // fixture's module stays reachable. Table tests call it at the top of each row, the first
  // included, to undo the SetUp that googletest has already run.
  void TearDown() override {
    startup_steps() = {};
    log_reset_for_tests();
    options() = {};
    settings_reset_for_tests();
    guest_memory_set(nullptr, 0);
  }

  std::string base(const std::string& rest) const { return g_base + rest; }
  std::string config_folder() const { return g_base + "bolto-skyrift"; }
  // config.ini within the test folder; the settings reach it as
  // "<base>bolto-skyrift/config.ini", the base ending with a separator.
  static std::string config_file_name() { return "bolto-skyrift/config.ini"; }
  std::string config() const { return g_base + config_file_name(); }

  // Puts a program name in front as argv[0], runs start-up and keeps its standard error in err_
  // until the next call. The cast is there because startup_main takes the char** of a main
  // function.
  int run(std::vector<const char*> args) {
    args.insert(args.begin(), "bolto-skyrift");
    testing::internal::CaptureStderr();
    int status = startup_main(int(args.size()), const_cast<char**>(args.data()));
    err_ = testing::internal::GetCapturedStderr();
    return status;
  }

  // Matches a whole entry, arguments included; tests that know only the step's name compare
  // prefixes instead.
  bool traced(const std::string& entry) const {
    for (const std::string& t : g_trace) {
      if (t == entry) return true;
    }
    return false;
  }

  temp_dir dir_;
  port_test::test_module module_;
  std::string err_;
};

// A card path whose folder does not exist is named at start-up, whether it
// comes from config.ini or from --card1; the slot starts with a new card.
TEST_F(StartupTest, CardPathsInFoldersThatDoNotExistAreNamed) {
  // A relative path in config.ini is taken from the folder of config.ini and not from the base,
  // which is why the message names bolto-skyrift/nowhere.
  dir_.write(config_file_name(), "[cards]\nslot1 = nowhere/card1.mcd\n");
  const std::string card = base("gone/card.mcd");
  ASSERT_EQ(run({"--card1", card.c_str()}), 0);
  EXPECT_NE(err_.find("port: config.ini: [cards] slot1 = nowhere/card1.mcd is in a folder that "
                      "does not exist (" + base("bolto-skyrift/nowhere") +
                      "); the slot starts with a new card\n"),
            std::string::npos)
      << err_;
  EXPECT_NE(err_.find("port: --card1 " + card + " is in a folder that does not exist (" +
                      base("gone") + "); the slot starts with a new card\n"),
            std::string::npos)
      << err_;
  // The complaint does not stop the run: the path still reaches the slot, with the create flag
  // set.
  EXPECT_TRUE(traced("card_slot_set_path 0 " + card + " 1"));
}

// Compares the whole trace, so a step that is added, dropped or moved fails here first. The three
// chip resets appear twice, once before the boot executable and once before the main loop, so the
// second program does not start from what the first left behind. The pointer 0x80097864 is the
// value used when the executable's header has 0.
TEST_F(StartupTest, AFullRunCallsEveryStepInOrder) {
  ASSERT_EQ(run({}), 0);
  const std::string disc = base("disc");
  const std::string cards = g_base + "bolto-skyrift/";
  const std::vector<std::string> expected = {
      "disc_import_set_folder " + disc,
      "card_slot_set_path 0 " + cards + "card1.mcd 1",
      "card_slot_set_path 1 " + cards + "card2.mcd 0",
      "mods_init (none)",
      "video_start Bolto Skyrift Recomp 2",
      "video_set_vram_view 0",
      "audio_open",
      "disc_import_ensure " + disc,
      "cd_image_open " + disc,
      "mods_select_cards 0 0",
      "card_slots_load",
      "boot_memory_create",
      "gpu_reset",
      "gte_reset",
      "spu_reset",
      "boot_run",
      "kernel_clear_callbacks",
      "cd_reset_state",
      "hwreg_reset",
      "mdec_reset",
      "boot_memory_release",
      "vblank_clock_reset",
      "mips_cpu_set_gp 0x80097864",
      "kernel_tables_init 0x80097864",
      "runtime_bind",
      "mods_activate",
      "gpu_reset",
      "gte_reset",
      "spu_reset",
      "Main_frame_loop",
  };
  EXPECT_EQ(g_trace, expected);
  EXPECT_EQ(err_, "port: game64: starting KAPU_VEX.EXE in the same process\n");
  // The root loop ran on the loaded executable in the current memory, and the
  // memory is let go after it.
  EXPECT_TRUE(g_memory_current);
  EXPECT_EQ(g_loaded_word, kTextWord);
  EXPECT_EQ(guest_memory_base(), nullptr);
  // Run options of the run; those of the boot stage were put back.
  const run_options& o = options();
  EXPECT_TRUE(o.game_paced);
  EXPECT_TRUE(o.realtime_pacing);
  EXPECT_EQ(o.vblank_limit, 0u);
  EXPECT_FALSE(o.vblank_limit_asked);
}

struct failure_case {
  const char* name;
  std::vector<const char*> args;
  const char* fail;           // the fake that fails, or ""
  int mods_result;
  // Spoils the files after SetUp and before the run; null leaves them alone. It is a plain
  // function pointer, so its lambdas cannot capture the fixture and are handed the base folder
  // instead.
  void (*prepare)(const std::string& base);
  int status;
  std::string err;            // with "@" standing for the base folder
  std::string last;           // the last step reached, "@" as above
  std::string box = "";       // what the fatal box shows ("": none), "@" as above
};

// Puts the base folder in for each "@". As g_base ends with a separator, "@disc" becomes the disc
// folder below it. The search starts over after each replacement, so the base folder itself must
// hold no "@" for the loop to end.
std::string with_base(std::string s) {
  for (size_t at; (at = s.find('@')) != std::string::npos;) s.replace(at, 1, g_base);
  return s;
}

TEST_F(StartupTest, EachFailingStepEndsWithItsStatusAndMessage) {
  // The rows follow the order of start-up, and `last` shows how far each got. With the boot
  // executable missing the trace still runs to vblank_clock_reset, because the boot stage cleans
  // up after a failed load too. A --wav path that cannot work already stops the run after
  // audio_open, before the disc is touched; a failure of wav_open itself comes only once the main
  // executable is being started.
  const failure_case cases[] = {
      {"settings cannot be read", {}, "", 0,
       [](const std::string& b) {
         // A folder under the name of the settings file gives a read error, whereas a missing file
         // would just be written anew.
         fs::remove(b + "bolto-skyrift/config.ini");
         fs::create_directory(b + "bolto-skyrift/config.ini");
       },
       1, "port: cannot read @bolto-skyrift/config.ini: Is a directory\n",
       "disc_import_set_folder @disc"},
      {"bad mods selection", {"--mods", "nope"}, "", -1, nullptr, 2, "", "mods_init nope"},
      {"no window", {}, "video_start", 0, nullptr, 1,
       "SDL_Init: No available video device\n"
       "game64: the window cannot be opened: SDL_Init: No available video device\n",
       "video_start Bolto Skyrift Recomp 2"},
      // The line before the window's start (the settings file just written)
      // is not taken for its reason.
      {"no window, without a reason", {}, "video_start without a reason", 0,
       [](const std::string& b) { fs::remove(b + "bolto-skyrift/config.ini"); }, 1,
       "port: wrote the default settings to @bolto-skyrift/config.ini\n"
       "game64: the window cannot be opened: the window library gave no reason\n",
       "video_start Bolto Skyrift Recomp 2"},
      {"disc import fails", {}, "disc_import_ensure", 0, nullptr, 1, "",
       "disc_import_ensure @disc"},
      {"CD image fails", {"--disc", "/x"}, "cd_image_open", 0, nullptr, 1,
       "port: CD: cannot open /x/missing.bin\n", "cd_image_open /x",
       "port: CD: cannot open /x/missing.bin"},
      {"boot executable missing", {}, "", 0,
       [](const std::string& b) { fs::remove(b + "game/SLZX_871.42"); }, 1,
       "psx_mem: cannot open @game/SLZX_871.42: No such file or directory\n",
       "vblank_clock_reset", "psx_mem: cannot open @game/SLZX_871.42: No such file or directory"},
      {"script fails", {"--script", "s.txt"}, "script_load", 0, nullptr, 1,
       "port: game64: starting KAPU_VEX.EXE in the same process\ns.txt: No such file or "
       "directory\n",
       "script_load s.txt", "s.txt: No such file or directory"},
      {"main executable missing", {"--skip-boot"}, "", 0,
       [](const std::string& b) { fs::remove(b + "game/KAPU_VEX.EXE"); }, 1,
       "psx_mem: cannot open @game/KAPU_VEX.EXE: No such file or directory\n",
       "card_slots_load", "psx_mem: cannot open @game/KAPU_VEX.EXE: No such file or directory"},
      {"WAV file fails", {"--skip-boot", "--wav", "out.wav"}, "wav_open", 0, nullptr, 1,
       "out.wav: Permission denied\n", "wav_open out.wav", "out.wav: Permission denied"},
      {"WAV path unusable", {"--wav", "/no/such/folder/out.wav"}, "", 0, nullptr, 1,
       "/no/such/folder/out.wav: No such file or directory\n", "audio_open",
       "/no/such/folder/out.wav: No such file or directory"},
      {"WAV path is a folder", {"--wav", "/"}, "", 0, nullptr, 1, "/: Is a directory\n",
       "audio_open", "/: Is a directory"},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // Set after SetUp, which clears both values.
    g_fail = c.fail;
    g_mods_result = c.mods_result;
    if (c.prepare) c.prepare(g_base);
    EXPECT_EQ(run(c.args), c.status);
    EXPECT_EQ(err_, with_base(c.err));
    // Guards the back() call below, which has no meaning on an empty vector.
    ASSERT_FALSE(g_trace.empty());
    EXPECT_EQ(g_trace.back(), with_base(c.last));
    // Holds for the late failures too, where guest memory has already been in use.
    EXPECT_EQ(guest_memory_base(), nullptr);
    // Once the window is open a failing step's line is shown in the box;
    // the disc import shows its own boxes.
    EXPECT_EQ(g_boxes, c.box.empty() ? std::vector<std::string>{}
                                     : std::vector<std::string>{with_base(c.box)});
  }
}

// The card store's own loading at start-up: a card path that is a folder or
// not a 128 KiB file is said before the game runs, and the slot stays empty.
TEST_F(StartupTest, CardPathsTheSlotsCannotUseAreReportedAtStartUp) {
  // Puts the real card functions in place of the two fakes, so the messages below come from the
  // card store itself.
  startup_steps().card_slot_set_path = card_slot_set_path;
  startup_steps().card_slots_load = card_slots_load;
  fs::create_directories(base("cards/folder.mcd"));
  dir_.write("cards/short.mcd", std::string(1000, 'x'));
  dir_.write(config_file_name(), "[cards]\nslot1 = " + base("cards/folder.mcd") +
                                     "\nslot2 = " + base("cards/short.mcd") + "\n");
  // Status 0: a card that cannot be used does not keep the game from starting.
  EXPECT_EQ(run({"--skip-boot"}), 0);
  EXPECT_EQ(err_, with_base("port: memory card: @cards/folder.mcd is a folder, not a 128 KB raw "
                            "card image: slot left empty\n"
                            "port: memory card: @cards/short.mcd is not a 128 KB raw card image: "
                            "slot left empty\n"));
  EXPECT_EQ(card_slot_present(0), 0);
  EXPECT_EQ(card_slot_present(1), 0);
  // The card store keeps its slots outside the fixture, and neither SetUp nor TearDown clears
  // them.
  card_slots_reset_for_tests();
}

// In each row the run must still reach the main loop with status 0. Muted sound differs from a
// missing device: audio_open is not called at all, and nothing is printed.
TEST_F(StartupTest, StepsThatDoNotStopTheRun) {
  struct {
    const char* name;
    const char* fail;
    int mods_result;
    const char* config;
    const char* err;
    const char* present;  // a step that runs
    const char* absent;   // a step that does not
  } cases[] = {
      {"no audio device", "audio_open", 0, "", "port: no audio device: running silent\n",
       "disc_import_ensure", nullptr},
      {"muted", "", 0, "[audio]\nmute = yes\n", "", "disc_import_ensure", "audio_open"},
      {"the menu asks", "", 1, "", "", "startup_menu_run", nullptr},
      {"decided without the menu", "", 0, "", "", nullptr, "startup_menu_run"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    g_fail = c.fail;
    g_mods_result = c.mods_result;
    // Replaces the empty settings file that SetUp has just written.
    dir_.write(config_file_name(), c.config);
    EXPECT_EQ(run({"--skip-boot"}), 0);
    EXPECT_EQ(err_, c.err);
    EXPECT_EQ(g_trace.back(), "Main_frame_loop");
    // Looks at the start of an entry, since steps such as disc_import_ensure have their arguments
    // after the name.
    auto has_prefix = [](const char* p) {
      for (const std::string& t : g_trace) {
        if (t.rfind(p, 0) == 0) return true;
      }
      return false;
    };
    if (c.present) {
      EXPECT_TRUE(has_prefix(c.present));
    }
    if (c.absent) {
      EXPECT_FALSE(has_prefix(c.absent));
    }
  }
  // The menu comes after the sound and before the disc.
  auto at = [](const char* entry) {
    // Gives the position of the first entry with this start, or the length of the trace when there
    // is none.
    for (size_t i = 0; i < g_trace.size(); ++i) {
      if (g_trace[i].rfind(entry, 0) == 0) return i;
    }
    return g_trace.size();
  };
  TearDown();
  SetUp();
  g_mods_result = 1;
  ASSERT_EQ(run({"--skip-boot"}), 0);
  EXPECT_LT(at("audio_open"), at("startup_menu_run"));
  EXPECT_LT(at("startup_menu_run"), at("disc_import_ensure"));
}

// Two stage overlays of the program, one with a single entry.
uint32_t some_entry(module_instance*) { return 0; }
// The single entry at 0x80100048 fixes the overlay's end: 0x80100048 + 4 = 0x8010004C.
void one_entry(port::fn_registry& r) { r.add_file({PORT_FN(0x80100048, some_entry)}, "a.cpp"); }
// An array needs at least one element, so having no imports is written as one empty row.
const port::import_stub_info kNoImports[] = {{}};
const char* const kFolders[] = {"stage"};
const port::module_def kStageA =
    port::overlay_module("q5_st02", 0x80100000, 0x806E0000, one_entry, kNoImports, kFolders);
const port::module_def kStageB =
    port::overlay_module("q5_st1e", 0x80100000, 0x80A60000, nullptr, kNoImports, kFolders);
// Its name has no row in the overlay table, which start-up must refuse.
const port::module_def kNoRow =
    port::overlay_module("q5_st1f", 0x80100000, 0x80A80000, nullptr, kNoImports, kFolders);

TEST_F(StartupTest, TheProgramsOverlaysAreInstalledBeforeBinding) {
  const port::module_def* const overlays[] = {&kStageA, &kStageB};
  startup_steps().overlay_modules = overlays;
  startup_steps().overlay_module_count = 2;
  // Installed overlays are kept outside the fixture, so the test clears them before it starts and
  // again at its end.
  overlays_reset_for_tests();
  ASSERT_EQ(run({"--skip-boot"}), 0);
  auto it = std::find(g_trace.begin(), g_trace.end(), "runtime_bind");
  ASSERT_NE(it, g_trace.end());
  // Takes the two entries after "runtime_bind", where fake_bind lists the overlays. Both modules
  // load at the same address, so this also shows that two overlays sharing one address are
  // accepted.
  EXPECT_EQ(std::vector<std::string>(it + 1, it + 3),
            (std::vector<std::string>{"installed q5_st02 0x80100000-0x8010004C",
                                      "installed q5_st1e 0x80100000-0x80100000"}))
      << "the end is the highest entry + 4 (the load address for none)";

  // The first module is a good one, so the refusal must come from checking the second. The run has
  // to end before binding.
  const port::module_def* const stray[] = {&kStageA, &kNoRow};
  TearDown();
  SetUp();
  // The list is given again because TearDown has emptied the steps table.
  startup_steps().overlay_modules = stray;
  startup_steps().overlay_module_count = 2;
  EXPECT_EQ(run({"--skip-boot"}), 1);
  EXPECT_EQ(err_, "port: game64: no overlay row for the module q5_st1f\n");
  EXPECT_FALSE(traced("runtime_bind"));
  overlays_reset_for_tests();
}

TEST_F(StartupTest, CommandLineOptionsReachTheirSteps) {
  const std::string boot = base("other-boot.exe");
  const std::string main_exe = base("other-main.exe");
  dir_.write("other-boot.exe", exe_with_gp(0));
  // The pointer in this header differs from the default, so seeing 0x8009A000 in the trace proves
  // that the executable named last on the command line was the one loaded.
  dir_.write("other-main.exe", exe_with_gp(0x8009A000));
  ASSERT_EQ(run({"--trace-imports", "--disc", "/d/game.cue", "--shim", boot.c_str(), "--card1",
                 "/c/one.mcd", "--vanilla", "--vblanks", "900", "--dump", "v.ppm", "--dump-at",
                 "5,6", "--script", "s.txt", "--wav", "w.wav", main_exe.c_str()}),
            0);
  // The cue sheet is split up: its folder goes to the import and the sheet itself to the CD image.
  // The 1 in mods_select_cards marks the first card as chosen on the command line.
  for (const char* entry : {"import_trace_set 1", "card_slot_set_path 0 /c/one.mcd 1",
                            "mods_init vanilla", "disc_import_ensure /d",
                            "cd_image_open /d/game.cue", "mods_select_cards 1 0", "boot_run",
                            "script_load s.txt", "wav_open w.wav",
                            "mips_cpu_set_gp 0x8009A000"}) {
    EXPECT_TRUE(traced(entry)) << entry;
  }
  // --card1 comes after the [cards] slots, so it wins for slot 0.
  EXPECT_EQ(g_trace[2].rfind("card_slot_set_path 0 ", 0), 0u);
  EXPECT_EQ(g_trace[3].rfind("card_slot_set_path 1 ", 0), 0u);
  EXPECT_EQ(g_trace[4], "card_slot_set_path 0 /c/one.mcd 1");
  const run_options& o = options();
  EXPECT_EQ(o.vblank_limit, 900u);
  EXPECT_TRUE(o.vblank_limit_asked) << "--vblanks's limit ends the run without a box";
  EXPECT_STREQ(o.dump_path, "v.ppm");
  EXPECT_STREQ(o.dump_at, "5,6");
  // The boot stage ran with its own limit, which --vblanks did not ask for,
  // and without pictures.
  EXPECT_EQ(g_boot_options.vblank_limit, kBootVblankLimit);
  EXPECT_FALSE(g_boot_options.vblank_limit_asked);
  EXPECT_EQ(g_boot_options.dump_path, nullptr);
  EXPECT_EQ(g_boot_options.dump_at, nullptr);
}

// The executables are looked for in a `game` folder next to the disc folder, not inside it. For
// other/disc/Game.CUE the sheet's name is cut off first, leaving other/disc, and its neighbour is
// other/game. The sheet is recognised with its ending in capitals too, and separators at the end
// of a folder are dropped.
TEST_F(StartupTest, TheDiscLocationNamesOneFolderAndTheExecutablesLieBesideIt) {
  struct {
    const char* name;
    std::vector<std::string> args;
    std::string folder;  // what the import is given
    std::string sheet;   // what the CD image opens
    std::string game;    // where both executables are loaded from
  } cases[] = {
      {"default", {}, base("disc"), base("disc"), base("game")},
      {"folder", {"--disc", base("other/disc")}, base("other/disc"), base("other/disc"),
       base("other/game")},
      {"cue sheet", {"--disc", base("other/disc/Game.CUE")}, base("other/disc"),
       base("other/disc/Game.CUE"), base("other/game")},
      {"trailing separators", {"--disc", base("other/disc//")}, base("other/disc"),
       base("other/disc"), base("other/game")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // Removes the usual folder so that the executables can be found only where the row puts them.
    // The new folder is made after that, because in the default row it is the same one.
    fs::remove_all(base("game"));
    fs::create_directories(c.game);
    const std::vector<uint8_t> exe = exe_with_gp(0);
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the run reads it.
    std::ofstream(c.game + "/KAPU_VEX.EXE", std::ios::binary)
        .write(reinterpret_cast<const char*>(exe.data()), std::streamsize(exe.size()));
    std::ofstream(c.game + "/SLZX_871.42", std::ios::binary)
        .write(reinterpret_cast<const char*>(exe.data()), std::streamsize(exe.size()));
    std::vector<const char*> args;
    for (const std::string& a : c.args) args.push_back(a.c_str());
    ASSERT_EQ(run(args), 0) << err_;
    // A folder the player named is told to the import as such.
    EXPECT_EQ(g_trace[0], "disc_import_set_folder " + c.folder + (c.args.empty() ? "" : " named"));
    EXPECT_TRUE(traced("disc_import_ensure " + c.folder));
    EXPECT_TRUE(traced("cd_image_open " + c.sheet));
    EXPECT_TRUE(traced("boot_run"));
    EXPECT_TRUE(traced("Main_frame_loop"));
  }
}

// A global pointer of 0 in the header means the built-in 0x80097864; another value is used as it
// stands. Both steps that take the pointer must get the same one.
TEST_F(StartupTest, GlobalPointerFromTheHeader) {
  struct {
    uint32_t header_gp;
    const char* expected;
  } cases[] = {{0, "0x80097864"}, {0x8009A000, "0x8009A000"}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    dir_.write("game/KAPU_VEX.EXE", exe_with_gp(c.header_gp));
    ASSERT_EQ(run({"--skip-boot"}), 0);
    EXPECT_TRUE(traced(std::string("mips_cpu_set_gp ") + c.expected)) << c.expected;
    EXPECT_TRUE(traced(std::string("kernel_tables_init ") + c.expected)) << c.expected;
  }
}

TEST_F(StartupTest, TheBaseFolderGoesToTheSettingsNotToTheEnvironment) {
  // Without the settings folder start-up has to write a new config.ini, and where it lands shows
  // which folder was used.
  fs::remove_all(config_folder());
  const char* saved_config = getenv("XDG_CONFIG_HOME");
  const char* saved_data = getenv("XDG_DATA_HOME");
  // Copies the values, because setenv may invalidate what getenv returned. After this the old
  // pointers serve only to tell whether a variable was set.
  const std::string keep_config = saved_config ? saved_config : "";
  const std::string keep_data = saved_data ? saved_data : "";
  setenv("XDG_CONFIG_HOME", "/elsewhere/config", 1);
  setenv("XDG_DATA_HOME", "/elsewhere/data", 1);

  int status = run({"--skip-boot"});
  EXPECT_STREQ(getenv("XDG_CONFIG_HOME"), "/elsewhere/config");
  EXPECT_STREQ(getenv("XDG_DATA_HOME"), "/elsewhere/data");
  saved_config ? setenv("XDG_CONFIG_HOME", keep_config.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
  saved_data ? setenv("XDG_DATA_HOME", keep_data.c_str(), 1) : unsetenv("XDG_DATA_HOME");

  // Checked only after the environment is put back, since a failing ASSERT leaves the test at once
  // and would leave the changed variables to later tests.
  ASSERT_EQ(status, 0);
  EXPECT_EQ(err_, "port: wrote the default settings to " + config() + "\n");
  EXPECT_STREQ(settings_path(), config().c_str());
  EXPECT_TRUE(fs::exists(config()));
  EXPECT_EQ(g_trace[1], "card_slot_set_path 0 " + g_base + "bolto-skyrift/card1.mcd 1");
}

// With no base-folder query, the disc folder is just "disc", relative to the current folder, and
// the settings go to XDG_CONFIG_HOME.
TEST_F(StartupTest, WithoutABaseFolderThePathsAreRelative) {
  startup_steps().base_folder = nullptr;
  // Settings from the environment's folders, kept inside the test folder.
  const std::string cfg = dir_.file("cfg");
  const char* saved = getenv("XDG_CONFIG_HOME");
  const std::string keep = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", cfg.c_str(), 1);
  int status = run({"--skip-boot", "main.exe"});
  saved ? setenv("XDG_CONFIG_HOME", keep.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(status, 1);  // main.exe is not there
  EXPECT_EQ(g_trace[0], "disc_import_set_folder disc");
  EXPECT_TRUE(traced("disc_import_ensure disc"));
  EXPECT_STREQ(settings_path(), (cfg + "/bolto-skyrift/config.ini").c_str());
}

// The preference folder as the library reports it, and the XDG_DATA_HOME
// that the library saw when asked.
std::string g_base_failure;
std::string g_data_home_seen;
// Fails the way the library would: -1, with the reason in the place of the folder. It notes
// XDG_DATA_HOME while being called, because start-up may have changed the variable by then.
int failing_base(std::string* out) {
  const char* d = getenv("XDG_DATA_HOME");
  g_data_home_seen = d ? d : "(unset)";
  *out = g_base_failure;
  return -1;
}

TEST_F(StartupTest, APreferenceFolderThatCannotBeMadeIsSaidInOneLine) {
  struct row {
    const char* reason;  // what the library says
    const char* line;
  };
  const row rows[] = {
      {"Couldn't create directory '/d/BoltoSkyriftRecomp': 'Not a directory'",
       "port: no preference folder (Couldn't create directory '/d/BoltoSkyriftRecomp': 'Not a "
       "directory'); settings and data use the XDG and home folders\n"},
      {"", "port: no preference folder (no reason given); settings and data use the XDG and home "
           "folders\n"},
  };
  const std::string cfg = dir_.file("cfg");
  const char* saved = getenv("XDG_CONFIG_HOME");
  const std::string keep = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", cfg.c_str(), 1);
  for (const row& r : rows) {
    SCOPED_TRACE(r.reason);
    // Clears just the settings and the trace, as the rest of the fixture can stay the same from
    // row to row.
    settings_reset_for_tests();
    g_trace.clear();
    g_base_failure = r.reason;
    startup_steps().base_folder = failing_base;
    // The status is left unchecked: main.exe does not exist, so the run ends early, after the
    // steps that matter here.
    run({"--skip-boot", "main.exe"});
    // The line comes first, then the settings from the other folder.
    EXPECT_EQ(err_.substr(0, err_.find('\n') + 1), r.line);
    EXPECT_STREQ(settings_path(), (cfg + "/bolto-skyrift/config.ini").c_str());
    EXPECT_EQ(g_trace[0], "disc_import_set_folder disc");  // the paths are relative
  }
  saved ? setenv("XDG_CONFIG_HOME", keep.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
}

// Follows the XDG base directory rules, by which an empty or relative path is to be ignored.
// Start-up must take such a value out of the environment before it asks the library, and must pass
// an absolute one on unchanged.
TEST_F(StartupTest, AnEmptyOrRelativeDataHomeCountsAsUnset) {
  struct row {
    const char* value;  // null: unset
    const char* seen;   // what the library sees
  };
  const row rows[] = {
      {"", "(unset)"},
      {"relative/data", "(unset)"},
      {nullptr, "(unset)"},
      {"/abs/data", "/abs/data"},
  };
  const char* saved = getenv("XDG_DATA_HOME");
  const std::string keep = saved ? saved : "";
  for (const row& r : rows) {
    SCOPED_TRACE(r.value ? r.value : "unset");
    settings_reset_for_tests();
    r.value ? setenv("XDG_DATA_HOME", r.value, 1) : unsetenv("XDG_DATA_HOME");
    startup_steps().base_folder = failing_base;
    run({"--skip-boot", "main.exe"});
    EXPECT_EQ(g_data_home_seen, r.seen);
  }
  saved ? setenv("XDG_DATA_HOME", keep.c_str(), 1) : unsetenv("XDG_DATA_HOME");
}

// A null entry in the steps table means that the build lacks the piece. Where the run cannot do
// without it, or the player asked for it with an option, start-up names it and ends with status 1.
// Missing sound only makes the run silent, and the pieces of the last row are passed over without
// a word.
TEST_F(StartupTest, PiecesThisBuildHasNotGot) {
  struct {
    const char* name;
    void (*remove)(startup_services& s);
    std::vector<const char*> args;
    int status;
    const char* err;
  } cases[] = {
      {"window", [](startup_services& s) { s.video_start = nullptr; }, {}, 1,
       "game64: this build has no window support\n"},
      {"audio", [](startup_services& s) { s.audio_open = nullptr; }, {"--skip-boot"}, 0,
       "port: no audio device: running silent\n"},
      {"disc import", [](startup_services& s) { s.disc_import_ensure = nullptr; }, {}, 1,
       "game64: this build has no disc import yet\n"},
      {"CD image", [](startup_services& s) { s.cd_image_open = nullptr; }, {}, 1,
       "game64: this build has no CD image reader yet\n"},
      {"script reader", [](startup_services& s) { s.script_load = nullptr; },
       {"--skip-boot", "--script", "s.txt"}, 1, "game64: this build has no input-script reader yet\n"},
      {"sound recorder", [](startup_services& s) { s.wav_open = nullptr; },
       {"--skip-boot", "--wav", "w.wav"}, 1, "game64: this build has no sound recorder yet\n"},
      {"root loop", [](startup_services& s) { s.main_frame_loop = nullptr; }, {"--skip-boot"}, 1,
       "game64: this build has no compiled Main_frame_loop yet\n"},
      {"optional pieces", [](startup_services& s) {
         s.disc_import_set_folder = nullptr;
         s.import_trace_set = nullptr;
         s.card_slot_set_path = nullptr;
         s.mods_init = nullptr;
         s.video_set_vram_view = nullptr;
         s.mods_select_cards = nullptr;
         s.mips_cpu_set_gp = nullptr;
         s.kernel_tables_init = nullptr;
         s.runtime_bind = nullptr;
         s.mods_activate = nullptr;
         s.gpu_reset = s.gte_reset = s.spu_reset = nullptr;
       },
       {"--skip-boot", "--trace-imports", "--card1", "c.mcd"}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // Comes after SetUp, which would otherwise put the fake back.
    c.remove(startup_steps());
    EXPECT_EQ(run(c.args), c.status);
    EXPECT_EQ(err_, c.err);
    EXPECT_EQ(guest_memory_base(), nullptr);
  }
}

// ---- the boot stage on its own ------------------------------------------------

TEST_F(StartupTest, BootStageRestoresTheRunOptionsWhetherOrNotItRan) {
  // What the boot stage does on its way out, in this order, whether or not the executable could be
  // loaded.
  const std::vector<std::string> resets = {"kernel_clear_callbacks", "cd_reset_state",
                                           "hwreg_reset", "mdec_reset", "boot_memory_release",
                                           "vblank_clock_reset"};
  struct {
    const char* name;
    bool present;
    int result;
    const char* err;
  } cases[] = {
      {"boot executable present", true, 1,
       "port: game64: starting KAPU_VEX.EXE in the same process\n"},
      {"boot executable missing", false, 0,
       "psx_mem: cannot open @game/SLZX_871.42: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (!c.present) fs::remove(base("game/SLZX_871.42"));
    // A reference to the global options, so the checks after the call see what the boot stage put
    // back.
    run_options& o = options();
    // Filled by position, so the order of the fields in run_options matters. All values differ
    // from those of the boot stage, or a missing restore would go unnoticed.
    o = {77, "end.ppm", "10,20", true, true, true};
    testing::internal::CaptureStderr();
    EXPECT_EQ(startup_boot_shim(base("game/SLZX_871.42").c_str()), c.result);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), with_base(c.err));

    std::vector<std::string> expected = {"boot_memory_create"};
    // Without the executable the stage goes from making the memory straight to the clean-up: the
    // chips are reset only once the load has worked.
    if (c.present) {
      for (const char* s : {"gpu_reset", "gte_reset", "spu_reset", "boot_run"}) {
        expected.push_back(s);
      }
    }
    expected.insert(expected.end(), resets.begin(), resets.end());
    EXPECT_EQ(g_trace, expected);
    EXPECT_EQ(g_boot_options.vblank_limit, kBootVblankLimit);
    EXPECT_EQ(g_boot_options.dump_path, nullptr);
    EXPECT_EQ(g_boot_options.dump_at, nullptr);
    EXPECT_FALSE(g_boot_options.vblank_limit_asked);
    EXPECT_EQ(o.vblank_limit, 77u);
    EXPECT_TRUE(o.vblank_limit_asked);
    EXPECT_STREQ(o.dump_path, "end.ppm");
    EXPECT_STREQ(o.dump_at, "10,20");
    EXPECT_EQ(guest_memory_base(), nullptr);
  }
}

}  // namespace

}  // namespace startup_test
