// The boot executable SLZX_871.42 as a compiled module (module `boot`): it
// shows the splash picture, plays the intro movie, shows a caption and
// hands over to the main executable with LoadExec.
#pragma once

#include "src/boot/prelude.h"

namespace boot {

extern const port::module_def kModule;

constexpr uint32_t kStackTop = 0x80210000;  // the boot instance's initial sp

// Start-up and the frame loop; ends only through LoadExec.
uint32_t Boot_main(module_instance* m);

// Call through a guest function pointer: the step and request routines by
// their addresses; any other address is trap 5.
uint32_t Boot_call(module_instance* m, uint32_t address, const port_args* args);

// Callbacks.
uint32_t Boot_vsync_callback(module_instance* m);
uint32_t Boot_cd_sync_callback(module_instance* m, uint32_t status, uint32_t result);
uint32_t Boot_cd_ready_callback(module_instance* m, uint32_t status, uint32_t result);
uint32_t Movie_dct_out_callback(module_instance* m);

// Step and request routines.
uint32_t Boot_step_nop(module_instance* m);
uint32_t Boot_movie_play(module_instance* m);
uint32_t Boot_splash_fade(module_instance* m);
uint32_t Boot_step_wait_queue(module_instance* m);
uint32_t Boot_step_movie(module_instance* m);
uint32_t Boot_step_exec(module_instance* m);

// Internal routines.
uint32_t Boot_splash_setup(module_instance* m);
uint32_t Boot_display_setup(module_instance* m, uint32_t mode);
uint32_t Boot_pad_read(module_instance* m, uint32_t record);
uint32_t Boot_cd_stop(module_instance* m);
uint32_t Boot_cd_volume(module_instance* m, uint32_t volume);
uint32_t Boot_movie_frame_ready(module_instance* m, uint32_t payload_out, uint32_t frame_out);
uint32_t Boot_request_push(module_instance* m, uint32_t a, uint32_t b, uint32_t c);
uint32_t Boot_request_pop(module_instance* m);

// One CD command with its parameter block: waits until the drive takes
// commands, then issues it until it is accepted.
void cd_command(module_instance* m, uint32_t command, uint32_t param);

}  // namespace boot
