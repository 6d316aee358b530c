#include "port/core/app/startup.h"

#include "port/core/console/hwreg.h"
#include "port/core/binding/imports.h"
#include "port/core/binding/overlays.h"
#include "port/core/console/kernel.h"
#include "port/core/console/mips_cpu.h"
#include "port/core/console/gte.h"
#include "port/core/console/vblank.h"


#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "port/core/runtime/guest_memory.h"
#include "port/core/base/compat.h"
#include "port/core/base/log.h"
#include "port/core/base/stderr_last_line.h"
#include "port/core/base/run_options.h"
#include "port/core/binding/psx_exe.h"
#include "port/frontend/disc_folder.h"

namespace port {
namespace {

startup_services g_services;

// Options that take no value.
enum class flag { ignored, trace_imports, vanilla, skip_boot };
struct flag_option {
  const char* name;
  flag what;
};
constexpr flag_option kFlags[] = {
    {"--headless", flag::ignored},           {"--deterministic", flag::ignored},
    {"--window", flag::ignored},             {"--trace-imports", flag::trace_imports},
    {"--vanilla", flag::vanilla},            {"--skip-boot", flag::skip_boot},
};

// Options with a value that is kept as it is.
struct value_option {
  const char* name;
  const char* command_line::*field;
};
constexpr value_option kValueOptions[] = {
    {"--disc", &command_line::disc},       {"--dump", &command_line::dump},
    {"--dump-at", &command_line::dump_at}, {"--shim", &command_line::boot_path},
    {"--wav", &command_line::wav},         {"--card1", &command_line::card1},
    {"--mods", &command_line::mods},       {"--script", &command_line::script},
};

const flag_option* find_flag(const char* arg) {
  for (const flag_option& f : kFlags) {
    if (strcmp(arg, f.name) == 0) return &f;
  }
  return nullptr;
}

// A piece of the run that this build has not got.
int not_in_this_build(const char* what) {
  fprintf(stderr, "game64: this build has no %s yet\n", what);
  return 1;
}

void call(void (*fn)()) {
  if (fn) fn();
}

void release_main(module_instance* inst) {
  guest_memory_set(nullptr, 0);
  module_free(inst);
}

// A start-up step failed after printing its own one-line reason: once the
// window is open the player sees that line in the fatal box as well.
int failed(int status = 1) {
  show_fatal_box(stderr_last_line().c_str());
  return status;
}

// Whether the --wav file can be made, tried before the menu and the boot
// stage so that a bad path ends the run at once (the recording itself
// starts with the main executable). The file system is left as it was.
bool wav_path_usable(const char* path) {
  struct stat st;
  const bool existed = stat(path, &st) == 0;
  FILE* f = fopen(path, "ab");
  if (!f) {
    perror(path);
    return false;
  }
  fclose(f);
  if (!existed) remove(path);
  return true;
}

}  // namespace

startup_services& startup_steps() { return g_services; }

int startup_parse_command_line(int argc, char** argv, command_line* out) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] != '-') {
      out->main_path = arg;
      continue;
    }
    if (const flag_option* f = find_flag(arg)) {
      switch (f->what) {
        case flag::ignored:
          break;
        case flag::trace_imports:
          out->trace_imports = true;
          break;
        case flag::vanilla:
          out->mods = "vanilla";
          break;
        case flag::skip_boot:
          out->run_boot = false;
          break;
      }
      continue;
    }
    // Every other option takes the next argument, whatever its name.
    if (i + 1 >= argc) return 2;
    const char* value = argv[++i];
    if (strcmp(arg, "--vblanks") == 0) {
      out->vblanks = uint32_t(atoi(value));
      out->vblanks_given = true;
      continue;
    }
    bool known = false;
    for (const value_option& o : kValueOptions) {
      if (strcmp(arg, o.name) == 0) {
        out->*o.field = value;
        known = true;
        break;
      }
    }
    if (!known) {
      fprintf(stderr, "game64: unknown option %s\n", arg);
      return 2;
    }
  }
  return 0;
}

int window_start(const char* title, int default_scale) {
  const startup_services& s = g_services;
  if (!s.video_start || s.video_start(title, default_scale) != 0) return -1;
  if (s.video_set_vram_view) s.video_set_vram_view(0);
  return 0;
}

int startup_boot_shim(const char* boot_path) {
  const startup_services& s = g_services;
  run_options& options = port::options();
  const run_options saved = options;
  options.dump_path = nullptr;
  options.dump_at = nullptr;
  options.vblank_limit = kBootVblankLimit;
  options.vblank_limit_asked = false;

  module_instance boot{};
  s.boot_memory_create(&boot);
  bool ran = false;
  if (psx_mem(boot_path, nullptr) == 0) {
    call(s.gpu_reset);
    call(s.gte_reset);
    call(s.spu_reset);
    ran = s.boot_run(&boot) != 0;
  }
  // Whatever happened, the main executable starts from power-on states.
  call(s.kernel_clear_callbacks);
  call(s.cd_reset_state);
  call(s.hwreg_reset);
  call(s.mdec_reset);
  s.boot_memory_release(&boot);
  call(s.vblank_clock_reset);

  options = saved;
  if (ran) port_log("game64: starting KAPU_VEX.EXE in the same process");
  return ran ? 1 : 0;
}

int startup_main(int argc, char** argv) {
  const startup_services& s = g_services;
  run_options& options = port::options();

  // A closed standard-error pipe must not end the run at its first line,
  // nor a recording that meets the file-size limit.
  compat_ignore_write_signals();
  // Ctrl+C and SIGTERM end the run at any point: in order once the frame
  // loop looks at its events, at once before that (the disc import).
  compat_stop_signals_install();
  // Each failing step prints its reason as its last line; with the window
  // open, that line is shown to the player.
  stderr_keep_last_line();
  end_uncaught_exceptions_as_faults();

  options.game_paced = true;

  // The base folder goes to the settings store directly; the environment's
  // XDG_CONFIG_HOME and XDG_DATA_HOME stay as they are for other libraries
  // and child processes. Only an XDG_DATA_HOME that is empty or relative,
  // which the XDG rules say to ignore, is removed first, so that the
  // preference folder is not made at the root or in the working folder.
  const char* data_home = getenv("XDG_DATA_HOME");
  if (data_home && data_home[0] != '/') compat_unsetenv("XDG_DATA_HOME");
  std::string base;
  bool have_base = false;
  if (s.base_folder) {
    have_base = s.base_folder(&base) == 0;
    if (!have_base) {
      // Settings and data then come from other folders: say so, or the
      // player's settings seem lost.
      port_log("no preference folder (%s); settings and data use the XDG and home folders",
               base.empty() ? "no reason given" : base.c_str());
      base.clear();
    }
  }
  char disc_path[kPathSize];
  snprintf(disc_path, sizeof disc_path, "%sdisc", base.c_str());
  settings_set_base_folder(have_base ? base.c_str() : nullptr);

  command_line cl;
  if (int status = startup_parse_command_line(argc, argv, &cl)) return status;
  // One disc folder for the start-up menu and the import: --disc names it
  // (a cue sheet standing for its folder). The executables' default paths
  // lie in the game folder beside it, where the import puts them; for the
  // default disc folder that is "%sgame".
  const std::string disc = cl.disc ? disc_location_folder(cl.disc) : std::string(disc_path);
  if (s.disc_import_set_folder) s.disc_import_set_folder(disc.c_str(), cl.disc ? 1 : 0);
  const std::string game = disc_game_folder(disc.c_str());
  char main_path[kPathSize], boot_path[kPathSize];
  snprintf(main_path, sizeof main_path, "%s/KAPU_VEX.EXE", game.c_str());
  snprintf(boot_path, sizeof boot_path, "%s/SLZX_871.42", game.c_str());
  if (cl.trace_imports && s.import_trace_set) s.import_trace_set(true);
  if (cl.dump) options.dump_path = cl.dump;
  if (cl.dump_at) options.dump_at = cl.dump_at;

  options.realtime_pacing = true;
  options.vblank_limit = cl.vblanks_given ? cl.vblanks : 0;
  options.vblank_limit_asked = cl.vblanks_given;

  if (settings_load(nullptr, 1) != 0) return 1;

  settings_set_card_slot_function(s.card_slot_set_path);
  settings_load_cards();
  if (cl.card1 && s.card_slot_set_path) {
    // MENDED: a --card1 path in a folder that does not exist was not named,
    // though the same path in config.ini is.
    settings_name_missing_card_folder((std::string("--card1 ") + cl.card1).c_str(), cl.card1, 1);
    s.card_slot_set_path(0, cl.card1, 1);
  }

  int mods = s.mods_init ? s.mods_init(cl.mods) : 0;
  if (mods < 0) return 2;

  if (!s.video_start) {
    fprintf(stderr, "game64: this build has no window support\n");
    return 1;
  }
  if (window_start(kWindowTitle, kDefaultWindowScale) != 0) {
    // MENDED: the reason was read back from the last line on standard
    // error, which names whatever was printed before when the window fails
    // without a line of its own (the settings file just written). The
    // window gives its reason to start-up.
    const char* why = s.video_start_failure ? s.video_start_failure() : nullptr;
    fprintf(stderr, "game64: the window cannot be opened: %s\n",
            why && *why ? why : "the window library gave no reason");
    return 1;
  }
  set_fatal_box(s.fatal_box);

  if (!settings_get_bool("audio", "mute", 0)) {
    if (!s.audio_open || s.audio_open() != 0) port_log("no audio device: running silent");
  }
  if (cl.wav && !wav_path_usable(cl.wav)) return failed();

  if (mods == 1 && s.startup_menu_run) s.startup_menu_run();

  if (!s.disc_import_ensure) return failed(not_in_this_build("disc import"));
  // The import has shown its own box when it gives up or the player quits.
  if (s.disc_import_ensure(disc.c_str()) != 0) return 1;
  if (!s.cd_image_open) return failed(not_in_this_build("CD image reader"));
  // A cue sheet named by --disc is the one opened; a folder opens its first.
  const bool disc_is_sheet = cl.disc && disc_location_is_sheet(cl.disc);
  if (s.cd_image_open(disc_is_sheet ? cl.disc : disc.c_str()) != 0) return failed();

  if (s.mods_select_cards) s.mods_select_cards(cl.card1 != nullptr, 0);
  call(s.card_slots_load);

  if (cl.run_boot && !startup_boot_shim(cl.boot_path ? cl.boot_path : boot_path)) return failed();

  if (cl.script) {
    if (!s.script_load) return failed(not_in_this_build("input-script reader"));
    if (s.script_load(cl.script) != 0) return failed();
  }

  if (!s.main_module) return failed(not_in_this_build("main executable module"));
  // The run's context and the main instance live in this frame for the
  // whole run.
  port_context ctx{};
  module_instance inst{};
  ctx.main = &inst;
  module_instantiate(&inst, s.main_module, &ctx);
  guest_memory_set(inst.memory->data, inst.memory->size);

  psx_header header{};
  if (psx_mem(cl.main_path ? cl.main_path : main_path, &header) != 0) {
    release_main(&inst);
    return failed();
  }
  if (cl.wav) {
    int opened = s.wav_open ? s.wav_open(cl.wav) : not_in_this_build("sound recorder");
    if (opened != 0) {
      release_main(&inst);
      return failed();
    }
  }

  for (size_t i = 0; i < s.overlay_module_count; ++i) {
    if (!overlay_install_module(s.overlay_modules[i])) {
      port_log("game64: no overlay row for the module %s", s.overlay_modules[i]->name);
      release_main(&inst);
      return 1;
    }
  }
  if (s.overlay_checks) s.overlay_checks(&header);

  uint32_t gp = header.gp ? header.gp : kDefaultGp;
  if (s.mips_cpu_set_gp) s.mips_cpu_set_gp(gp);
  if (s.kernel_tables_init) s.kernel_tables_init(gp);

  if (s.runtime_bind) s.runtime_bind(&ctx);

  call(s.mods_activate);
  call(s.gpu_reset);
  call(s.gte_reset);
  call(s.spu_reset);

  if (!s.main_frame_loop) {
    release_main(&inst);
    return failed(not_in_this_build("compiled Main_frame_loop"));
  }
  s.main_frame_loop(&inst);

  release_main(&inst);
  return 0;
}

}  // namespace port
