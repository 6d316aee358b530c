// The one place where the host's pieces are connected: every services
// struct (start-up steps, import devices, I/O-register device models, clock
// devices, frame end, GPU, pads, window keys, stop report, presentation,
// sound output) is filled here with what this build has, and the entries
// still empty can be listed.
#pragma once

#include <cstddef>
#include <span>

#include "port/core/app/startup.h"

namespace port {

// The per-user base folder of the program (the windowing library's
// preference folder), ending with a separator; 0, or -1 for none.
int startup_sdl_base_folder(std::string* out);

// Fills the start-up steps this build has.
void wire_startup_steps(startup_services* s);
// The clock's and the frame end's entries of the stop report (clock stop,
// frame and blank counts, VRAM picture, which thread may close the window)
// and the clock's own use of the frame counter.
void wire_clock_and_frame_end();
// The sound processor's and the movie decoder's entries of the I/O register
// model (ports and DMA channels 0, 1 and 4), and the sound output's mix.
void wire_spu_and_mdec();
// The graphics library: its import routines, the boot LoadImage row, its
// frame-end, stop-report, clock and presentation entries, and its own frame
// end.
void wire_gpu();
// The window, sound output and recorder in the frame end, the clock, the
// stop report, and what the presentation reads.
void wire_frontend();
// The memory-card and development-host entries of the import devices.
void wire_memory_cards();
// The pads (InitPAD, StartPAD, the blank's replies) and the input poll at
// frame end over the two live pad records.
void wire_pads_and_input();
// The CD drive's library calls and its per-blank engine.
void wire_cd_drive();
// The mod panel at the frame end and the mods' pad filter in the blank's
// pad delivery.
void wire_mods();
// Everything above, plus every device entry this build has. Called once by
// the process entry before start-up.
void wire_all(startup_services* s);

// One services struct the wiring fills: its accessor's name, the struct
// itself and its size, and the listing of its empty entries (every field,
// named by the compiler: a field added to the struct is listed with no
// further edit).
struct wired_struct {
  const char* name;
  void* (*object)();
  size_t bytes;
  int (*list_empty)(void (*line)(const char* name, void* context), void* context);
};
// Every services struct the wiring fills, in a fixed order. The test seams
// (`disc_import_seams()`, `startup_menu_seams()`, `message_box_seam()`) are
// not among them: their defaults are the real services.
std::span<const wired_struct> wired_structs();

// Calls `line` with "struct.entry" for every entry of the wired structs
// that is still empty (an entry whose user has a default of its own,
// `video_device_services.now_ms`, may stay empty), in a fixed order;
// returns how many there are.
int wire_list_empty(void (*line)(const char* name, void* context), void* context);

}  // namespace port
