// Process start-up: the command line, the default paths, the settings, the
// window and sound, the disc, the boot stage, the main executable and the
// call of the game's root loop.
#pragma once

#include <cstdint>
#include <string>

#include "port/core/runtime/module.h"
#include "port/core/base/settings.h"
#include "port/core/binding/psx_exe.h"

namespace port {

constexpr const char kPrefFolderName[] = "BoltoSkyriftRecomp";  // organisation and application
constexpr const char kWindowTitle[] = "Bolto Skyrift Recomp";
constexpr int kDefaultWindowScale = 2;
constexpr size_t kPathSize = 1024;
constexpr uint32_t kDefaultGp = 0x80097864;    // when the executable's header holds 0
constexpr uint32_t kBootVblankLimit = 4500;    // the boot stage's 75 seconds

// What the command line asked for. Paths point into argv; null when the
// option was not given.
struct command_line {
  const char* main_path = nullptr;  // the last bare word
  const char* boot_path = nullptr;  // --shim
  const char* disc = nullptr;       // --disc
  const char* wav = nullptr;        // --wav
  const char* script = nullptr;     // --script
  const char* card1 = nullptr;      // --card1
  const char* mods = nullptr;       // "vanilla" (--vanilla) or the --mods list
  const char* dump = nullptr;       // --dump
  const char* dump_at = nullptr;    // --dump-at
  bool run_boot = true;             // cleared by --skip-boot
  bool trace_imports = false;       // --trace-imports
  bool vblanks_given = false;
  uint32_t vblanks = 0;             // --vblanks, read as atoi does
};

// 0 when the command line was read; 2 for an option without its value
// (silently) or an unknown option ("game64: unknown option %s").
int startup_parse_command_line(int argc, char** argv, command_line* out);

// The pieces of the run that start-up calls, in its order. Each is wired in
// by the subsystem that provides it. An empty entry is a piece this build
// does not have: the optional ones (configuration and resets of subsystems
// that do not exist) are skipped; a missing window, disc import, CD image,
// boot runner, script reader, sound recorder or root loop ends start-up with
// status 1 and a line saying what this build has not got.
struct startup_services {
  // The per-user base folder, ending with a separator; 0, or -1 for none
  // (then `out` holds the reason, naming the folder, when one is known).
  int (*base_folder)(std::string* out) = nullptr;
  const module_def* main_module = nullptr;
  // The program's compiled overlays, installed into their rows of the
  // overlay table before the runtime is bound.
  const module_def* const* overlay_modules = nullptr;
  size_t overlay_module_count = 0;

  // `named`: the player gave the folder (--disc).
  void (*disc_import_set_folder)(const char* folder, int named) = nullptr;
  void (*import_trace_set)(bool on) = nullptr;
  card_slot_set_path_fn card_slot_set_path = nullptr;
  // 1: the start-up menu must ask; 0: decided; negative: bad selection.
  int (*mods_init)(const char* selection) = nullptr;
  int (*video_start)(const char* title, int default_scale) = nullptr;
  // Why the window could not be opened, in the window library's words.
  const char* (*video_start_failure)() = nullptr;
  void (*video_set_vram_view)(int on) = nullptr;
  int (*audio_open)() = nullptr;
  void (*startup_menu_run)() = nullptr;
  int (*disc_import_ensure)(const char* location) = nullptr;
  int (*cd_image_open)(const char* location) = nullptr;
  void (*mods_select_cards)(int card1_given, int card2_given) = nullptr;
  // Loads both card slots as they are now configured, so that a card path
  // the slots cannot use is reported at start-up.
  void (*card_slots_load)() = nullptr;
  // Shows a fatal reason in a message box over the open window.
  void (*fatal_box)(const char* reason) = nullptr;

  // The boot stage.
  void (*boot_memory_create)(module_instance* boot) = nullptr;
  int (*boot_run)(module_instance* boot) = nullptr;
  void (*boot_memory_release)(module_instance* boot) = nullptr;
  void (*kernel_clear_callbacks)() = nullptr;
  void (*cd_reset_state)() = nullptr;
  void (*hwreg_reset)() = nullptr;
  void (*mdec_reset)() = nullptr;
  void (*vblank_clock_reset)() = nullptr;

  int (*script_load)(const char* path) = nullptr;
  int (*wav_open)(const char* path) = nullptr;
  // Check values of the compiled overlays from the disc, over the main
  // executable just loaded.
  void (*overlay_checks)(const psx_header* header) = nullptr;
  void (*mips_cpu_set_gp)(uint32_t gp) = nullptr;
  uint8_t* (*kernel_tables_init)(uint32_t gp) = nullptr;
  void (*runtime_bind)(port_context* ctx) = nullptr;
  void (*mods_activate)() = nullptr;
  void (*gpu_reset)() = nullptr;
  void (*gte_reset)() = nullptr;
  void (*spu_reset)() = nullptr;
  uint32_t (*main_frame_loop)(module_instance* m) = nullptr;
};
startup_services& startup_steps();


// Opens the window. 0, or -1 when it cannot be opened.
int window_start(const char* title, int default_scale);

// Runs the boot executable until it hands over to the main executable.
// 1 when it ran, 0 when it cannot be loaded (or this build cannot run it).
int startup_boot_shim(const char* boot_path);

// The whole start-up and the game; the process's exit status.
int startup_main(int argc, char** argv);

}  // namespace port
