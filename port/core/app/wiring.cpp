/*
 * Connects the program's parts by storing function addresses in shared service structs, so that
 * start-up, the import layer, the vblank clock, the frame end and the window code call one another
 * through those structs. wire_all runs the wiring functions, and each of them sets fields that no
 * other one sets, which leaves their order free. The second half checks the result: a table names
 * the structs, and wire_list_empty walks their fields and reports those still null or zero. Wiring
 * has to come before startup_main, which reads its steps from startup_steps().
 */
#include "port/core/app/wiring.h"

#include <string>
#include <string_view>
#include <type_traits>

#include "port/core/app/boot_runner.h"
#include "port/core/app/frame_end.h"
#include "port/core/app/overlay_checks.h"
#include "port/core/app/script.h"
#include "port/core/base/log.h"
#include "port/core/base/struct_fields.h"
#include "port/core/binding/imports.h"
#include "port/core/binding/runtime_bind.h"
#include "port/core/console/gte.h"
#include "port/core/console/hwreg.h"
#include "port/core/console/kernel.h"
#include "port/core/console/mips_cpu.h"
#include "port/core/console/vblank.h"
#include "port/devices/cd_drive.h"
#include "port/devices/cd_image.h"
#include "port/devices/mdec.h"
#include "port/devices/gpu.h"
#include "port/devices/memcard.h"
#include "port/devices/memcard_calls.h"
#include "port/devices/pads.h"
#include "port/devices/spu.h"
#include "port/frontend/audio.h"
#include "port/frontend/bindings.h"
#include "port/frontend/disc_import.h"
#include "port/frontend/input.h"
#include "port/frontend/message_box.h"
#include "port/frontend/mods.h"
#include "port/frontend/mods_panel.h"
#include "port/frontend/pref_path.h"
#include "port/frontend/start_screen.h"
#include "port/frontend/startup_menu.h"
#include "port/frontend/video.h"

namespace port {

// The same constant serves as organisation and application name. The status passes straight
// through: on a failure startup_main logs what is in `out` as the reason, then clears it.
int startup_sdl_base_folder(std::string* out) {
  return frontend_pref_path(kPrefFolderName, kPrefFolderName, out);
}

// main_module, the overlay list and main_frame_loop are not set here. They have to be filled in
// separately, because startup_main returns 1 when main_module or main_frame_loop is null.
void wire_startup_steps(startup_services* s) {
  s->base_folder = startup_sdl_base_folder;
  s->runtime_bind = port_runtime_bind;
  s->kernel_clear_callbacks = kernel_clear_callbacks;
  s->vblank_clock_reset = vblank_clock_reset;
  s->kernel_tables_init = kernel_tables_init;
  s->hwreg_reset = hwreg_reset;
  s->mips_cpu_set_gp = mips_cpu_set_gp;
  s->gte_reset = gte_reset;
  s->gpu_reset = gpu_reset;
  s->import_trace_set = import_set_trace;
  s->video_start = video_start;
  s->video_start_failure = video_start_failure;
  s->video_set_vram_view = video_set_vram_view;
  s->audio_open = audio_open;
  s->wav_open = wav_open;
  // startup_main uses this entry twice: it hands it to the settings store before
  // settings_load_cards, then calls it directly for --card1, so the command line's path is set
  // last.
  s->card_slot_set_path = card_slot_set_path;
  s->script_load = script_load;
  // startup_boot_shim calls these three without a null test, unlike the resets around them, so
  // they must be set whenever the boot stage runs.
  s->boot_memory_create = boot_memory_create;
  s->boot_run = boot_run;
  s->boot_memory_release = boot_memory_release;
  s->cd_image_open = cd_image_open;
  s->cd_reset_state = cd_reset_state;
  s->disc_import_set_folder = disc_import_set_folder;
  s->disc_import_ensure = disc_import_ensure;
  s->overlay_checks = overlay_checks_from_disc;
  s->spu_reset = spu_reset;
  s->mdec_reset = mdec_reset;
  s->mods_init = mods_init;
  s->mods_select_cards = mods_select_cards;
  s->card_slots_load = card_slots_load;
  s->fatal_box = message_box_fatal;
  s->mods_activate = mods_activate;
  s->startup_menu_run = startup_menu_run;
}

// The sound processor and the movie decoder behind the I/O registers; the
// sound processor's mix behind the sound output.
void wire_spu_and_mdec() {
  audio_device_services().spu_mix = spu_mix;
  // This must stay a reference: assignments to a copy would be lost when the function returns.
  hwreg_devices& d = hwreg_device_models();
  d.spu_read_register = spu_read_register;
  d.spu_write_register = spu_write_register;
  d.spu_dma_write = spu_dma_write;
  d.spu_dma_read = spu_dma_read;
  d.mdec_read_data = mdec_read_data;
  d.mdec_read_status = mdec_read_status;
  d.mdec_write_command = mdec_write_command;
  d.mdec_write_control = mdec_write_control;
  d.mdec_dma_in = mdec_dma_in;
  d.mdec_dma_out = mdec_dma_out;
}

// The import struct is shared with the GPU, CD and pad wiring. Each sets its own fields and none
// clears the struct, so a call here leaves the others' entries alone.
void wire_memory_cards() {
  import_device_services& d = import_devices();
  d.card_bu_init = card_bu_init;
  d.card_info = card_info;
  d.card_load = card_load;
  d.card_write = card_write;
  d.card_new_card = card_new_card;
  d.card_clear = card_clear;
  d.card_func_8007FC88 = card_func_8007FC88;
  d.card_func_8007FCE0 = card_func_8007FCE0;
  d.card_file_open = card_file_open;
  d.card_file_read = card_file_read;
  d.card_file_write = card_file_write;
  d.card_file_close = card_file_close;
  d.card_format = card_format;
  d.card_firstfile = card_firstfile;
  d.card_nextfile = card_nextfile;
  d.pc_open = pc_open;
  d.pc_func_8007699C = pc_func_8007699C;
  d.pc_read = pc_read;
}

void wire_clock_and_frame_end() {
  vblank_device_services().frame_count_reset = port_frame_count_reset;
  // The stop steps are filled from three places: here, wire_gpu for the display report, and
  // wire_frontend for closing the recording and the window.
  stop_services& s = stop_steps();
  s.clock_stop = vblank_clock_stop_at_exit;
  s.frames = port_frame_count;
  s.vblanks = vblank_count;
  s.vram_write_ppm = vram_write_ppm;
  s.off_game_thread = vblank_on_watchdog_thread;
}

void wire_gpu() {
  import_device_services& d = import_devices();
  d.gpu_reset_graph = gpu_reset_graph;
  d.gpu_set_disp_mask = gpu_set_disp_mask;
  d.gpu_draw_sync = gpu_draw_sync;
  // Function pointer types must match exactly, even where the arguments would convert, so a lambda
  // without captures adapts the call to the entry's signature.
  d.gpu_load_image = [](void* rect, void* pixels) { return gpu_load_image(rect, pixels); };
  d.gpu_clear_otag_r = gpu_clear_otag_r;
  d.gpu_draw_otag = gpu_draw_otag;
  d.gpu_put_draw_env = gpu_put_draw_env;
  d.gpu_put_disp_env = gpu_put_disp_env;
  d.gpu_set_state_addr = gpu_set_state_addr;
  // The boot executable's forward table and screen clear.
  d.gpu_clear_otag = gpu_clear_otag;
  // The colour parts arrive as 32-bit values and only their low 8 bits are kept: 0x180 becomes
  // 0x80.
  d.gpu_clear_image = [](void* rect, uint32_t r, uint32_t g, uint32_t b) {
    return gpu_clear_image(rect, uint8_t(r), uint8_t(g), uint8_t(b));
  };
  mips_native_set_load_image(
      [](const uint8_t* rect, const uint8_t* pixels) { return gpu_load_image(rect, pixels); });
  gpu_device_services().frame_end = port_frame_end;
  frame_end_device_services().gpu_clear_counters = gpu_clear_counters;
  frame_end_device_services().gpu_get_vram = gpu_get_vram;
  stop_steps().display = gpu_report_display;
  vblank_device_services().display_enable_clear = gpu_display_enable_clear;
  // Copies the display state field by field, so the window code needs only its own video_display
  // type. A field added to that struct needs a line here too, or it keeps whatever the caller had
  // in it.
  video_device_services().display = [](video_display* out) {
    const gpu_display_state& d = gpu_get_display();
    out->x = d.x;
    out->y = d.y;
    out->width = d.width;
    out->height = d.height;
    out->rgb24 = d.rgb24;
  };
}

void wire_frontend() {
  frame_end_device_services().video_present = video_present;
  vblank_device_services().audio_mix_vblank = audio_mix_vblank;
  vblank_device_services().wav_drain = wav_drain;
  stop_steps().wav_close = wav_close;
  stop_steps().video_shutdown = video_shutdown;
  // The picture comes from the GPU's VRAM, through the frame end's entry.
  video_device_services().vram = [] {
    // Looked up at each call, not at wiring time: wire_all runs wire_frontend before wire_gpu, so
    // the entry is still null at this point. Until it is set, the picture source is null.
    const uint16_t* (*vram)() = frame_end_device_services().gpu_get_vram;
    return vram ? vram() : nullptr;
  };
  video_device_services().input_bindings_load = input_bindings_load;
  video_device_services().input_close_gamepads = input_close_gamepads;
  video_device_services().start_screen_shown = start_screen_shown;
  video_device_services().start_screen_draw = start_screen_draw;
  input_window_services& hot_keys = input_window();
  hot_keys.video_fullscreen = video_fullscreen;
  hot_keys.video_set_fullscreen = video_set_fullscreen;
  hot_keys.video_vram_view = video_vram_view;
  hot_keys.video_set_vram_view = video_set_vram_view;
  hot_keys.video_request_redraw = video_request_redraw;
}

void wire_cd_drive() {
  import_device_services& d = import_devices();
  d.cd_init = cd_init;
  d.cd_reset = cd_reset;
  d.cd_sync = cd_sync;
  d.cd_sync_callback = cd_sync_callback;
  d.cd_ready_callback = cd_ready_callback;
  d.cd_control = cd_control;
  d.cd_control_b = cd_control_b;
  d.cd_mix = cd_mix;
  d.cd_get_sector = cd_get_sector;
  vblank_device_services().cd_vblank_tick = cd_vblank_tick;
}

namespace {

// The frame end's entry takes no arguments, so this supplies the live pad records on each call and
// passes the result back.
int poll_live_pads() { return input_poll_events(pad_live_records()); }

}  // namespace

void wire_pads_and_input() {
  import_devices().pad_init = pad_init;
  import_devices().pad_set_started = pad_set_started;
  vblank_device_services().pad_poll_vblank = pad_poll_vblank;
  vblank_device_services().pads_started = pads_started;
  frame_end_device_services().input_poll_events = poll_live_pads;
}

void wire_mods() {
  frame_end_device_services().mods_panel_frame = mods_panel_frame;
  pad_device_services().mods_pad_filter = mods_pad_filter;
}

// `s` should be startup_steps(): startup_main reads that struct, and wire_list_empty checks it,
// whatever struct is passed here.
void wire_all(startup_services* s) {
  wire_startup_steps(s);
  wire_clock_and_frame_end();
  wire_spu_and_mdec();
  wire_cd_drive();
  wire_memory_cards();
  wire_pads_and_input();
  wire_frontend();
  wire_gpu();
  wire_mods();
}

namespace {

// Entries a build may leave empty: their struct's user has its own default.
constexpr std::string_view kMayStayEmpty[] = {
    "video_device_services.now_ms",  // the FPS clock: SDL's ticks
};

// The match is exact on "accessor.field". Renaming either one without changing the list makes the
// entry count as empty again.
bool may_stay_empty(std::string_view name) {
  for (std::string_view n : kMayStayEmpty)
    if (n == name) return true;
  return false;
}

// A field that is not a pointer counts as empty when it equals its type's zero value, so an
// overlay_module_count of 0 is reported like a null function.
template <class T>
bool is_set(const T& field) {
  if constexpr (std::is_pointer_v<T>)
    return field != nullptr;
  else
    return field != T{};
}

// Lists the empty entries of one struct, every field of it.
template <class S>
int list_empty_of(const char* owner, const S& s, void (*line)(const char*, void*),
                  void* context) {
  int empty = 0;
  fields::each(s, [&](std::string_view field, const auto& value) {
    // The string lives only for this visit, so a `line` callback that wants to keep the name must
    // copy it.
    std::string name = std::string(owner) + "." + std::string(field);
    if (is_set(value) || may_stay_empty(name)) return;
    ++empty;
    if (line) line(name.c_str(), context);
  });
  return empty;
}

// The accessor's name becomes the struct's label in reports. sizeof does not evaluate its operand,
// and the lambdas call the accessor only when they are run, so building the table touches no
// service struct and a check sees the values of that moment.
#define WIRED(owner)                                                                  \
  wired_struct {                                                                      \
    #owner, [] { return static_cast<void*>(&owner()); }, sizeof(owner()),             \
        [](void (*line)(const char*, void*), void* context) {                        \
          return list_empty_of(#owner, owner(), line, context);                       \
        }                                                                             \
  }

// A new service struct needs a row here, or its empty entries go unreported.
const wired_struct kWired[] = {
    WIRED(startup_steps),
    WIRED(import_devices),
    WIRED(hwreg_device_models),
    WIRED(vblank_device_services),
    WIRED(frame_end_device_services),
    WIRED(gpu_device_services),
    WIRED(pad_device_services),
    WIRED(input_window),
    WIRED(stop_steps),
    WIRED(video_device_services),
    WIRED(audio_device_services),
};

#undef WIRED

}  // namespace

std::span<const wired_struct> wired_structs() { return kWired; }

// Returns the number of empty entries over the whole table, leaving out those that may stay empty;
// 0 means the wiring is complete. `line` may be null for a bare count, and `context` is handed to
// it unchanged.
int wire_list_empty(void (*line)(const char* name, void* context), void* context) {
  int empty = 0;
  for (const wired_struct& w : kWired) empty += w.list_empty(line, context);
  return empty;
}

}  // namespace port
